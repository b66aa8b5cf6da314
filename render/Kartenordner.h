#pragma once
// The class's documents folder after a run of cards into PDF files: for the pupils the run went
// over, it holds exactly the cards this run made. Any other card of those pupils (another
// report kind, another list position, another family name) is moved into a folder of the run
// beside them ("ältere_<date>_<time>"), never left beside the new ones (whoever collects the
// folder would print it) and never lost; a card of another pupil that stands where a new card
// goes is moved aside as well, never written over. No link is followed in doing so.
//
// Which pupil a card is of is not read from its name: two pupils of a class may bear one
// family name, the class's order changes between runs, and the administration suite's next
// export may spell a name anew. Each card records whom it was made for, in its PDF's document
// information (KartenVermerk): the pupil number the suite gives him, which stays his through
// all of that, and his names and birth date, by which a pupil without a number (one added in
// this program) is known and by which the messages name him. A card is nobody's by guess: one
// that records no one (made before cards recorded their pupils), or a pupil no longer in the
// class, is no card of any pupil of the class and goes aside when the run is over; one whom
// several pupils of the class answer goes aside once the run went over all of them, else it
// stays and is said.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velto {
struct VlGlobal;
struct SchuelerSatz;
}

namespace velto::render {

// The file name of a card: "<kind>_<class>_<pos>_<family name>.pdf", the parts trimmed, the
// whole made safe (SicherName).
QString KartenDateiName(const QString& art, const QString& klasse, int pos, const QString& familie);

// Whom a card was made for, as his record told it then.
struct KartenSchueler {
    qint32 nummer = 0; // SCHUELERNR: the suite's pupil number; 0 for a pupil without one
    QString klasse, familie, vornamen, rufname, geburtsdatum; // trimmed
};
KartenSchueler KartenSchuelerAus(const SchuelerSatz& s);
// Whether a card made for `karte` is a card of the pupil `schueler`: by the number when the
// card records one (a name may change, the number does not); else by family name, first names,
// call name and birth date, each alike as a person reads it.
bool KarteVon(const KartenSchueler& karte, const KartenSchueler& schueler);
// Whether a card that records no number was made for `schueler` under another family name: his
// first names, call name and birth date alike, none of them empty. It decides only where no
// pupil of the class is the card's by KarteVon and exactly one is by this.
bool KarteVonUmbenannt(const KartenSchueler& karte, const KartenSchueler& schueler);
// How the messages name him: class, family name, call name (as SchuelerBezeichnung does).
QString KartenSchuelerName(const KartenSchueler& s);

// The entry of a card's PDF document information that records its pupil: its name and value.
inline constexpr char KartenVermerkName[] = "VeltoSchueler";
QString KartenVermerk(const KartenSchueler& s);
// The pupil the end of a card's PDF records (the document information is written last): the
// last such entry; nullopt when there is none or it cannot be read whole.
std::optional<KartenSchueler> KartenVermerkLesen(const QByteArray& pdfEnde);
// How many bytes of a card's end are read for it.
inline constexpr qint64 KartenVermerkBereich = 64 * 1024;

// A pupil of the class as it stands, at his list position.
struct KlassenPlatz {
    int pos = 0;
    KartenSchueler schueler;
};

// Whose card, among the class as it stands, a card is.
struct KartenBesitz {
    enum Art {
        Schueler,      // the pupil at `pos`
        Unvermerkt,    // the card records no one (made before cards recorded their pupils, or not by this program)
        NichtInKlasse, // no pupil of the class is the one it records
        Mehrdeutig     // more than one pupil of the class answers its record
    };
    Art art = Unvermerkt;
    int pos = 0;         // the pupil's list position (Schueler), else 0
    QList<int> plaetze;  // the list positions of every pupil that answers its record
};
KartenBesitz KartenBesitzer(const std::optional<KartenSchueler>& vermerk, const std::vector<KlassenPlatz>& klasse);

// Whether a file name has the form of a card of `klasse` (KartenDateiName of any kind,
// position and family).
bool IstKartenName(const QString& datei, const QString& klasse);

// What became of one older card, told under the pupil it was made for.
struct KartenNotiz {
    std::optional<KartenSchueler> fuer; // nullopt: the card records no one
    QString text;                        // one sentence
    bool verschoben = false;             // moved into the run's folder of older cards
    bool eindeutig = true;               // `fuer` is one pupil (not several of the class at once)
    bool geblieben = false;              // an older card that stays in the class's folder
};

// One run of cards into PDF files over one or more classes.
class KartenordnerLauf {
public:
    // `zeit` names the run's folder of older cards.
    explicit KartenordnerLauf(const QDateTime& zeit = QDateTime::currentDateTime());
    ~KartenordnerLauf();
    KartenordnerLauf(const KartenordnerLauf&) = delete;
    KartenordnerLauf& operator=(const KartenordnerLauf&) = delete;

    // Before the card of the current pupil (AktSchueler, AktKlasse, at list position druckPos)
    // is written as `name` into his class's folder (which is there): an older card at that name
    // that is not his (another pupil's, or one that records no one) is moved aside first and
    // told under its own pupil. False, with *fehler, when it cannot be moved: the new card is
    // then not to be written.
    bool platzMachen(VlGlobal& g, qint16 druckPos, const QString& name, QString* fehler);

    // After the card job of the pupil at list position druckPos (AktSchueler, AktKlasse and the
    // current pupil list are his): `gemacht` is the name of the card the job wrote, empty when
    // it made none. Moves his other cards out of the class's folder and tells, one sentence
    // each, what became of every one of them, and of his cards moved aside for another's
    // (and of a folder the run cannot look into).
    QList<KartenNotiz> schuelerFertig(VlGlobal& g, qint16 druckPos, const QString& gemacht);

    // Once, when the run is over: the cards in a folder of the run that are no pupil's of the
    // class (they record no one, or a pupil not in it) go aside, and those several pupils of the
    // run answer; then what is left to tell, each under the pupil its card was made for: his
    // cards moved aside for another's when the run did not reach him, the cards moved now, and
    // those that stay.
    QList<KartenNotiz> laufEnde();

private:
    struct Ordner;
    Ordner& ordnerFuer(VlGlobal& g);
    bool erfassen(VlGlobal& g, Ordner& o, QList<KartenNotiz>* texte);
    bool beiseite(Ordner& o, const QString& datei, QString* fehler);
    QDateTime m_zeit;
    std::map<QString, std::unique_ptr<Ordner>> m_ordner;
    std::vector<QString> m_folge; // the folders in the order the run met them
};

} // namespace velto::render
