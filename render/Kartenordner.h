#pragma once
// The class's documents folder after a run of cards into PDF files: for the pupils the run went
// over, it holds exactly the cards this run made. Any other card of those pupils (another
// report kind, another list position, another family name) is moved into a folder of the run
// beside them ("ältere_<date>_<time>"), never left beside the new ones (whoever collects the
// folder would print it) and never lost. No link is followed in doing so.
//
// Which pupil a file is a card of is read from its name alone, as the program names cards
// ("<kind>_<class>_<pos>_<family name>.pdf", KartenDateiName), against the class's pupil list
// as it stands: a file that names a pupil of the class at his position is his; else one that
// names the family of exactly one pupil of the class is his (a card from before the class's
// order changed); else one under a family no pupil of the class bears is the card of the pupil
// now at its position (a card from before his name was corrected). A file of another class, of
// another form, or whose family more than one pupil bears, is no one's and is left alone.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velto {
struct VlGlobal;
}

namespace velto::render {

// The file name of a card: "<kind>_<class>_<pos>_<family name>.pdf", the parts trimmed, the
// whole made safe (SicherName).
QString KartenDateiName(const QString& art, const QString& klasse, int pos, const QString& familie);

// A pupil of the class as the card names read him.
struct KlassenPlatz {
    int pos = 0;
    QString familie; // as it stands in his card's name
};

// The list position of the pupil in `klasse` (as KartenDateiName writes it) whose card the file
// `datei` is, by the rules above; nullopt for a file that is no one's.
std::optional<int> KartenBesitzer(const QString& datei, const QString& klasse, const std::vector<KlassenPlatz>& schueler);

// One run of cards into PDF files over one or more classes.
class KartenordnerLauf {
public:
    // `zeit` names the run's folder of older cards.
    explicit KartenordnerLauf(const QDateTime& zeit = QDateTime::currentDateTime());
    ~KartenordnerLauf();
    KartenordnerLauf(const KartenordnerLauf&) = delete;
    KartenordnerLauf& operator=(const KartenordnerLauf&) = delete;

    // After the card job of the pupil at list position druckPos (AktSchueler, AktKlasse and the
    // current pupil list are his): `gemacht` is the name of the card the job wrote, empty when
    // it made none. Moves his other cards out of the class's folder and tells, one sentence
    // each, what became of every one of them (and of a folder the run cannot look into).
    QStringList schuelerFertig(VlGlobal& g, qint16 druckPos, const QString& gemacht);

private:
    struct Ordner;
    QDateTime m_zeit;
    std::map<QString, std::unique_ptr<Ordner>> m_ordner;
};

} // namespace velto::render
