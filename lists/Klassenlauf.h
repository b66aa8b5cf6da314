#pragma once
// The run behind the class selection: over the chosen classes (every pupil from a start
// pupil on) or over chosen pupils of one class, handing each pupil who has not left to the
// job of the run, and ending the output when the run is over.
//
// Every job is a KlassenJob; the list jobs live here, the card jobs (PDF, blank forms,
// labels) come from the renderer through KartenDienst.
#include "records/VlGlobal.h"
#include "render/ZeugnisAusgabe.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace velto {

// Job numbers as the menu hands them to the class selection.
enum class KlassenJobNr : qint16 {
    Zeilendruck = 0, Etiketten = 1, Notendurchschnitte = 2, Leistungsbilanz = 3, Bemerkungen = 4,
    Vorschau = 5, Pdf = 6, Blanko = 7, Modus4 = 8
};

// One job of a run. The pupil has been read (AktSchueler, ZeugnisTeile) when schueler() is
// called; `erster` is true at the first pupil of each class and the job clears it when it
// printed its head. `abbruch` is the run's stop flag: 0 when a pupil is handed over; a job
// that sets it to -1 stops the run.
class KlassenJob {
public:
    virtual ~KlassenJob() = default;
    // The pupil's grade level may not suit the job: the message text and title, or empty.
    virtual QString ungeeignet(const VlGlobal&, QString& /*titel*/) const { return QString(); }
    // The work for the pupil at list position druckPos. `alle`: the run goes over whole
    // classes. False when the job failed (it has told the user).
    virtual bool schueler(VlGlobal& g, bool& erster, bool alle, qint16 druckPos, qint16& abbruch) = 0;
    // After each class of a run over whole classes (also after a stopped pupil loop).
    virtual bool klassenende(VlGlobal&, qint16& /*abbruch*/) { return true; }
    // True when the run is to end at once without its closing steps (a card job whose
    // printing failed while single pupils are printed).
    virtual bool sofortEnde(const VlGlobal&, bool /*alle*/) const { return false; }
    // True when the run ends after this class end although classes remain (the remark
    // document shown on the screen).
    virtual bool beendet() const { return false; }
    // The line for the progress label after the pupil, empty for none.
    virtual QString fertigText() const { return QString(); }
    // Once when the run is over, however it ended: what the job collected over the run.
    virtual void laufende(VlGlobal&) {}
};

// The card jobs the renderer offers; the class selection calls them per pupil. Each may set
// abbruch to -1; a failed print clears g.DruckLaeuft.
class KartenDienst {
public:
    virtual ~KartenDienst() = default;
    // modus 0 line print, 1 preview, 2 PDF, 3 blank form, 4 renderer mode 4. `auftrag` holds
    // what the class selection chose for the run: the page choice and duplex of the blank
    // forms (its ports are empty: the service brings its own printer and preview).
    virtual void zeugnisDrucken(VlGlobal& g, qint16 modus, qint16& pos, qint16& abbruch,
                                const render::DruckAuftrag& auftrag) = 0;
    // Remark labels; `zaehler` counts the label slots used on the current page.
    virtual void bemerkListe(VlGlobal& g, qint16& pos, qint16& abbruch, qint16& zaehler) = 0;
    // A new printer page (end of a class for the labels).
    virtual void neueSeite(VlGlobal&) {}
};

// The text of the stand-in until the renderer's card jobs are connected.
QString NichtVerfuegbarMeldung();

// A stand-in that tells "Diese Funktion ist noch nicht verfügbar." once per run and stops it.
class KartenDienstFehlt : public KartenDienst {
public:
    void zeugnisDrucken(VlGlobal& g, qint16 modus, qint16& pos, qint16& abbruch,
                        const render::DruckAuftrag& auftrag) override;
    void bemerkListe(VlGlobal& g, qint16& pos, qint16& abbruch, qint16& zaehler) override;
};

// The card service used by the class selection; a KartenDienstFehlt until one is installed.
KartenDienst& kartenDienst();
void setKartenDienst(std::shared_ptr<KartenDienst> dienst);

// What was chosen: modus 1 the classes at directory positions `klassen` (ascending), the
// first from pupil `startSchueler`; modus 0 the pupils at positions `schueler` of the current
// pupil list.
struct LaufAuswahl {
    int modus = 1;
    QList<int> klassen;
    int startSchueler = 1;
    QList<int> schueler;
};

enum class LaufEnde {
    Fertig,      // every chosen pupil was handed to the job; the output is ended
    Abgebrochen, // a job or the user stopped the run; the output is ended, abbruch is -1
    Fehler,      // a job or a read failed; the output is ended, abbruch is -1
    Offen        // the run ended at once without closing steps (the window stays open);
                 // abbruch as the job left it
};

// The progress line: before a pupil's work the class (8 characters as stored) and name of
// the pupil, after it the job's fertigText(). Answers false when the user asked to stop the
// run (heeded before the pupil's work).
using LaufFortschritt = std::function<bool(const QString& zeile)>;

// How far the run has come, for a progress bar: `erledigt` of `gesamt` (over several classes
// each class counts alike and its pupils share its part). Told before each pupil's line and
// when a class, or the chosen pupils, are done.
using LaufStand = std::function<void(int erledigt, int gesamt)>;

// Runs the job over the chosen pupils. Pupils who have left are skipped. Whatever ends the
// run, except Offen, the closing steps end the output (printer job ended, text file closed).
// abbruch: 0 after a finished run, -1 after a stopped or failed one. The run reads each card
// template once (render::VorlagenVorrat) and a pupil's subject table only when its code is
// not the previous pupil's (ListenTabellenLauf).
LaufEnde KlassenLauf(VlGlobal& g, const LaufAuswahl& a, KlassenJob& job, qint16& abbruch,
                     const LaufFortschritt& fortschritt = {}, const LaufStand& stand = {});

// The refusal the run would meet at the first pupil it hands to the job (a run over whole
// classes only): its message and title, or empty when that pupil suits the job or none is
// there. Asked before the run asks for a file, so that a class the job does not suit costs
// the user no question. Reads the classes and pupils it passes over.
QString ErsterVerweigert(VlGlobal& g, const LaufAuswahl& a, const KlassenJob& job, QString& titel);

// What the class selection has chosen for the cards, asked before each pupil: its choices
// may change while a run goes on. Empty: the default order.
using AuftragQuelle = std::function<render::DruckAuftrag(VlGlobal&)>;

// The job of a number; the card jobs use `karten` and hand it the order of `auftrag` with
// every pupil. nullptr for an unknown number.
std::unique_ptr<KlassenJob> JobFuer(KlassenJobNr nr, KartenDienst& karten, AuftragQuelle auftrag = {});

// The pupil line of the progress label.
QString FortschrittZeile(const VlGlobal& g);

// What the class lists written on the printer are called in the names of their files
// ("Leistungsbilanz"); empty for the jobs that do not print lines or documents there.
QString ListenAuftrag(int job);

// The name of the one PDF file that stands in for the printer in a run over the classes
// (names as the class list shows them, in its order): the job and every class, "_" between
// them ("Bemerkungen_5/1_5/2"); more than LaufNameKlassen classes are named by the first and
// the last ("Bemerkungen_5/1_bis_9/2"). The file name is made safe where it is proposed.
constexpr int LaufNameKlassen = 6;
QString LaufDateiname(const QString& auftrag, const QStringList& klassen);

// After a run of cards into PDF files: how many went into which folder, from the folder of
// each card of the run (empty for a card that was not saved as a file).
QString PdfLaufText(const QStringList& ordner);

} // namespace velto
