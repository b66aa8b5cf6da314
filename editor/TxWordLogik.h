#pragma once
// The rules of the editor window TxWord that need no display: its toolbar, the enabling
// rules of toolbar and edit menu, the closing questions, header and footer switching, and
// the names and formats of Save As.
#include "platform/dialogs/Dialogs.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace velto {

struct VlGlobal;

// ---- toolbar

struct TxKnopf {
    QString schluessel; // "Save", "Open", ...
    QString tipp;       // tool tip
    bool anfangsAktiv;  // enabled when the window opens
};

// The buttons of Toolbar1 in their order.
const QList<TxKnopf>& TxWordKnoepfe();

// What the toolbar refresh knows.
struct TxZustand {
    bool sichtbar = false;
    bool kannKopieren = false;
    bool kannEinfuegen = false;
    int undoArt = 0;
    int redoArt = 0;
    bool hatName = false; // DokumentName is not empty
};

// What the refresh sets: the buttons it touches ("Open", "BemSave", "HeaderProperties" and
// "SwitchBetweenHeaderAndFooter" never), and the undo and redo menu entries when it touches
// them (only to disable them for a document without name).
struct TxKnopfStand {
    QMap<QString, bool> knoepfe;
    std::optional<bool> menueRueckgaengig;
    std::optional<bool> menueWiederholen;
};
TxKnopfStand ToolbarRegeln(const TxZustand& z);

// The "&Bearbeiten" menu when it opens: undo and redo enabled while their code is not 0
// (never for a document without name), cut and copy while text is selected, paste while
// the clipboard holds something to paste.
struct TxBearbeitenStand {
    bool rueckgaengig = false;
    bool wiederholen = false;
    bool ausschneiden = false;
    bool kopieren = false;
    bool einfuegen = false;
};
TxBearbeitenStand BearbeitenRegeln(const TxZustand& z);

// ---- closing

inline const QString TxWordTitel = QStringLiteral("Velto");

enum class SchliessFrage {
    Keine,            // close without a question
    Speichern,        // a document from a file changed: save it?
    Vorschauwarnung,  // a document without name changed: the changes are not kept
};
SchliessFrage SchliessFrageFuer(const QString& dokumentName, qint16 txGeaendert, qint16 keineVorschauWarnung);
// The message box of a question (Yes, No, Cancel; title "Velto").
MessageRequest SchliessMeldung(SchliessFrage frage, const QString& dokumentName);

enum class SchliessSchritt {
    OffenLassen,          // Cancel
    Schliessen,           // close as it is
    SpeichernDannSchliessen, // ask for a name and save as RTF; close only when that worked
    WarnungAbstellen,     // KeineVorschauWarnung := 1, write the print settings, close
};
SchliessSchritt SchliessAntwort(SchliessFrage frage, MsgAnswer antwort);

// Before Open replaces a changed document: "Der Text in [name] wurde geändert." (or "Der
// Text wurde geändert." without a name) and "Wollen Sie die Änderungen speichern?".
MessageRequest OeffnenMeldung(const QString& dokumentName);

// ---- headers and footers

// Clicking the unchecked entry "K&opf- und Fußzeilen": the header kinds afterwards (header
// and footer when the document had none) and the kind to edit (the first-page header when
// there is one, else the header).
struct KopfFussBeginn {
    int arten = 0;
    int art = 0;
};
KopfFussBeginn KopfFussBeginnen(int kopfFussArten);
// The button "SwitchBetweenHeaderAndFooter": 1 and 4, 2 and 8 change places; any other
// value stays.
int KopfFussWechsel(int kopfFussAktiv);

// ---- files

// Open: "Rich Text Format (*.rtf)"; Save As: RTF, then PDF.
QString OeffnenFilter();
QString SpeichernFilter();
QString RtfFilter();
// The format a file name asks for by its ending (without regard to case): 5 for ".rtf",
// 12 for ".pdf", 0 for any other ending.
int FormatAusDateiname(const QString& name);
// A chosen name whose ending is neither ".rtf" nor ".pdf" gets the extension of the chosen
// format (5 RTF, 12 PDF).
QString DateinameMitEndung(const QString& name, int format);

// The name Save As proposes for a report card: the data folder, the folder
// "Zeugnisdokument_" & class, then report kind, class, list position and family name
// joined by "_", without extension; the list position is druckPos. Names from record fields go through SicherName, so
// "/" becomes "-" and nothing leaves the data folder. The folder is created first, never
// through a link (with the message of PfadAnlegen and the reason, which names a link in the
// way, on failure); nullopt when it cannot be made.
std::optional<QString> DokumentVorschlag(const VlGlobal& g, qint16 druckPos);
// The file name of that proposal alone ("J_5-1_3_Muster"), made without creating anything.
QString DokumentBasisname(const VlGlobal& g, qint16 druckPos);

} // namespace velto
