#pragma once
// The output of a filled card and the card job a class batch runs per pupil: mode 1 shows
// the card in the editor window and writes edited remarks back, mode 2 saves it as a PDF
// document, mode 3 prints it on blank report forms. Printer and preview are reached through
// the job's ports, so that a batch runs headless in tests.
#include "platform/richtext/Document.h"
#include "render/ZeugnisDrucken.h"

#include <QString>
#include <functional>

namespace velto {
class Dateizugriff;
}

namespace velto::render {

class KartenordnerLauf;
struct Laufbericht;

// What the caller of a card job decides.
struct DruckAuftrag {
    int seitenWahl = 0;   // blank forms: 0 both pages, 1 page 1 only, 2 page 2 only
    bool duplex = false;  // the class print dialog's "Duplexdrucker verwenden"
    // Own-text flags of the calling entry window for the write-back of the upper and the
    // lower remark block ("eigene Bemerkungen", "selber erstellen").
    bool eigeneBem = false;
    bool selberErstellen = false;
    // Prints pages von..bis of the card; duplex is asked for the job only and the printer's
    // setting is restored afterwards. Empty: the editor window's print on the default printer.
    std::function<richtext::Result(richtext::Document&, int von, int bis, bool duplex)> drucker;
    // Shows the card of the pupil at list position druckPos for editing and returns -1 when
    // the user handed it back. Empty: the editor window.
    std::function<int(ZeugnisDokument&, qint16 druckPos)> vorschau;
    // Batch notes collected here (shown once at the end by the caller); empty: per card.
    QStringList* hinweisSammlung = nullptr;
    // Cards of a batch not made for their subject lines (shown once at the end by the
    // caller); empty: the message per card.
    QStringList* nichtErstellt = nullptr;
    // The run's cards in the class folders (a class run keeps one over all its pupils);
    // empty: the PDF job is a run of its own pupil.
    KartenordnerLauf* kartenordner = nullptr;
    // The run's list, pupil by pupil: each card job adds the row of its pupil (the caller
    // adds, at the end, what the run's card folders have left to tell).
    Laufbericht* laufbericht = nullptr;
};

// The folder and the file of a card's PDF: DatPfad "Zeugnisdokument_<class>/" and
// "<kind>_<class>_<pos>_<name>.pdf", the name parts made safe. PdfOrdnerName: the folder's
// name alone.
QString PdfOrdnerName(const VlGlobal& g);
QString PdfOrdner(const VlGlobal& g);
QString PdfDatei(const VlGlobal& g, const QString& art, int druckPos);

// The page range of a blank-form print: all pages, or the chosen one of a two-page card.
std::pair<int, int> Seitenbereich(int seiten, int seitenWahl);

// The outputs, each on a filled context. False: the card failed (message shown, the batch
// flag DruckLaeuft reset, the pupil not listed in PdfListe); or, in a batch, the card as
// filled is refused for the output (too long, too costly to draw), or a link or folder stands
// at its file's name: the pupil's, so the cause goes to k.abgelehnt and neither a message nor
// the batch flag stops the run. A fault of the disk or the printer, and a documents folder
// that is a link (or behind one), stop the run as a failed print. The PDF is written as an
// output file (platform/journal/Ausgabe.h): new beside its place, renamed in, never through a
// link. Each card records in its PDF the pupil it is made for (KartenVermerk); an older card
// of another pupil, or one that records no one, that stands at its name is moved aside first
// by `lauf` (the card is refused when that fails), never written over. Without a `lauf` the
// card is a run of its own, whose moves are told in a message.
bool PdfAusgeben(ZeugnisKontext& k, KartenordnerLauf* lauf = nullptr);
bool FormularDrucken(ZeugnisKontext& k, const DruckAuftrag& a);
bool VorschauZeigen(ZeugnisKontext& k, const DruckAuftrag& a);

// Writes the edited remark cells of the card back into the pupil's remark files (see the
// rules in the implementation): every file as one journalled change under the data set's
// write lock (platform/journal/Austausch.h), so that after a failure or a kill all of them
// are as before or all new; a load that finishes or takes back an interrupted write-back
// names the pupil. False with *fehler when it could not be written; nothing changed then.
// fs: the file operations (tests); nullptr for the file system.
bool BemerkungenZurueckschreiben(ZeugnisKontext& k, bool eigeneBem, bool selberErstellen, QString* fehler = nullptr,
                                 Dateizugriff* fs = nullptr);

// The steps for ZeugnisDrucken: the remark step and the output of the job.
ZeugnisSchritte SchritteFuer(const DruckAuftrag& a);

// One card job of a batch or a preview: renders the current pupil (read by the caller with
// SchuelerLesen) at list position druckPos. A card refused for what is the pupil's (see
// ZeugnisStatus::FaecherUnpassend) is named with its cause in the list of cards not made
// (a.nichtErstellt), Abbruch 0, and the batch goes on. After a PDF job the pupil's other cards
// in the class's folder, and his older card under the name of one the job did not make, are
// moved aside (KartenordnerLauf); what became of each is told on his line of that list when
// his card was not made, else among the batch notes (a.hinweisSammlung); without them in a
// message. With a.laufbericht, the pupil's row goes there as well.
struct ZeugnisJobErgebnis {
    ZeugnisStatus status = ZeugnisStatus::Abgebrochen;
    qint16 abbruch = 0;
    bool erledigt = false; // saved or printed: counted as done
};
ZeugnisJobErgebnis ZeugnisJob(VlGlobal& g, int modus, qint16 druckPos, const DruckAuftrag& a = {});

} // namespace velto::render
