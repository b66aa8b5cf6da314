/*
 * The display-free rules of the editor window: a fixed toolbar list, and enabling states derived
 * from one TxZustand snapshot. Closing runs in three steps: SchliessFrageFuer picks the question,
 * SchliessMeldung builds its box, and SchliessAntwort maps the user's answer to a step. Header and
 * footer kinds are handled as bit values. The file filters, the format taken from a name's ending
 * and the proposed Save As names complete the rules.
 */
#include "editor/TxWordLogik.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/Ausgabe.h"
#include "platform/richtext/Document.h"
#include "records/Dateinamen.h"
#include "records/dienste/Pfade.h"
#include "records/VlGlobal.h"

#include <QFileInfo>

namespace velto {

const QList<TxKnopf>& TxWordKnoepfe()
{
    // Built once on the first call; the returned reference stays valid afterwards. Only the last
    // three buttons start disabled.
    static const QList<TxKnopf> knoepfe{
        {QStringLiteral("Save"), QStringLiteral("Speichern als Dokument..."), true},
        {QStringLiteral("Open"), QStringLiteral("Öffnen"), true},
        {QStringLiteral("Print"), QStringLiteral("Drucken"), true},
        {QStringLiteral("Preview"), QStringLiteral("Seitenansicht"), true},
        {QStringLiteral("Cut"), QStringLiteral("Ausschneiden"), true},
        {QStringLiteral("Copy"), QStringLiteral("Kopieren"), true},
        {QStringLiteral("Paste"), QStringLiteral("Einfügen"), true},
        {QStringLiteral("Undo"), QStringLiteral("Rückgängig"), true},
        {QStringLiteral("Redo"), QStringLiteral("Wiederherstellen"), true},
        {QStringLiteral("Find"), QStringLiteral("Suchen"), true},
        {QStringLiteral("BemSave"), QStringLiteral("Bemerkungen in Bemerkungsdateien speichern"), false},
        {QStringLiteral("HeaderProperties"), QStringLiteral("Kopf- und Fußzeileneigenschaften"), false},
        {QStringLiteral("SwitchBetweenHeaderAndFooter"),
         QStringLiteral("Zwischen Kopf- und Fußzeilen hin- und herschalten"), false},
    };
    return knoepfe;
}

TxKnopfStand ToolbarRegeln(const TxZustand& z)
{
    TxKnopfStand s;
    // Visible: Save, Print, Preview and Find are on, Cut and Copy follow the selection, Paste the
    // clipboard, and Undo and Redo follow their codes. Hidden: the same nine are all off. Other
    // keys never enter the map, so the caller leaves those buttons as they are.
    if (z.sichtbar) {
        for (const char* k : {"Save", "Print", "Preview", "Find"})
            s.knoepfe[QString::fromLatin1(k)] = true;
        s.knoepfe[QStringLiteral("Cut")] = z.kannKopieren;
        s.knoepfe[QStringLiteral("Copy")] = z.kannKopieren;
        s.knoepfe[QStringLiteral("Paste")] = z.kannEinfuegen;
        s.knoepfe[QStringLiteral("Undo")] = z.undoArt != 0;
        s.knoepfe[QStringLiteral("Redo")] = z.redoArt != 0;
    } else {
        for (const char* k : {"Save", "Cut", "Copy", "Paste", "Print", "Preview", "Find", "Undo", "Redo"})
            s.knoepfe[QString::fromLatin1(k)] = false;
    }
    // This overrides both branches: a visible window with undoArt 3 but no name still gets Undo
    // off. The menu optionals are set only here, so with a name they stay empty.
    if (!z.hatName) {
        s.knoepfe[QStringLiteral("Undo")] = false;
        s.knoepfe[QStringLiteral("Redo")] = false;
        s.menueRueckgaengig = false;
        s.menueWiederholen = false;
    }
    return s;
}

TxBearbeitenStand BearbeitenRegeln(const TxZustand& z)
{
    TxBearbeitenStand s;
    s.rueckgaengig = z.hatName && z.undoArt != 0;
    s.wiederholen = z.hatName && z.redoArt != 0;
    s.ausschneiden = z.kannKopieren;
    s.kopieren = z.kannKopieren;
    s.einfuegen = z.kannEinfuegen;
    return s;
}

// Checks run in order: an unchanged text closes silently; a named one always asks to save, even
// with the warning turned off; an unnamed one warns only while keineVorschauWarnung is 0.
SchliessFrage SchliessFrageFuer(const QString& dokumentName, qint16 txGeaendert, qint16 keineVorschauWarnung)
{
    if (txGeaendert == 0)
        return SchliessFrage::Keine;
    if (!dokumentName.isEmpty())
        return SchliessFrage::Speichern;
    if (keineVorschauWarnung == 0)
        return SchliessFrage::Vorschauwarnung;
    return SchliessFrage::Keine;
}

MessageRequest SchliessMeldung(SchliessFrage frage, const QString& dokumentName)
{
    MessageRequest m;
    m.title = TxWordTitel;
    m.buttons = MsgButtons::YesNoCancel;
    if (frage == SchliessFrage::Speichern) {
        m.text = QStringLiteral("Der Text in [") + dokumentName
                 + QStringLiteral("] wurde geändert.\r\nWollen Sie die Änderungen speichern?");
        m.icon = MsgIcon::Warning;
    } else {
        m.text = QStringLiteral("Änderungen werden nicht gespeichert!\r\nWarnung in Zukunft unterlassen?");
        m.icon = MsgIcon::Information;
        // "Ja" and "Nein" both close and drop the text; Return must keep it.
        m.defaultButton = 3;
    }
    return m;
}

// Keine closes whatever the answer is. Yes saves for Speichern but turns the warning off for
// Vorschauwarnung. An answer other than Yes, No or Cancel keeps the window open.
SchliessSchritt SchliessAntwort(SchliessFrage frage, MsgAnswer antwort)
{
    if (frage == SchliessFrage::Keine)
        return SchliessSchritt::Schliessen;
    if (antwort == MsgAnswer::Cancel)
        return SchliessSchritt::OffenLassen;
    if (antwort == MsgAnswer::No)
        return SchliessSchritt::Schliessen;
    if (antwort == MsgAnswer::Yes)
        return frage == SchliessFrage::Speichern ? SchliessSchritt::SpeichernDannSchliessen
                                                 : SchliessSchritt::WarnungAbstellen;
    return SchliessSchritt::OffenLassen;
}

MessageRequest OeffnenMeldung(const QString& dokumentName)
{
    MessageRequest m;
    m.title = TxWordTitel;
    m.buttons = MsgButtons::YesNoCancel;
    m.icon = MsgIcon::Warning;
    // With name "Brief": "Der Text in [Brief] wurde geändert." followed by the save question on a
    // new line.
    m.text = (dokumentName.isEmpty() ? QStringLiteral("Der Text wurde geändert.")
                                     : QStringLiteral("Der Text in [") + dokumentName
                                           + QStringLiteral("] wurde geändert."))
             + QStringLiteral("\r\nWollen Sie die Änderungen speichern?");
    return m;
}

KopfFussBeginn KopfFussBeginnen(int kopfFussArten)
{
    using namespace richtext::kopffuss;
    KopfFussBeginn b;
    // A kind set of 0 becomes header plus footer; the first-page header wins whenever its bit is
    // in the set.
    b.arten = kopfFussArten == 0 ? Kopf | Fuss : kopfFussArten;
    b.art = (b.arten & KopfErsteSeite) ? KopfErsteSeite : Kopf;
    return b;
}

int KopfFussWechsel(int kopfFussAktiv)
{
    using namespace richtext::kopffuss;
    switch (kopfFussAktiv) {
    case Kopf: return Fuss;
    case Fuss: return Kopf;
    case KopfErsteSeite: return FussErsteSeite;
    case FussErsteSeite: return KopfErsteSeite;
    default: return kopfFussAktiv;
    }
}

QString RtfFilter() { return QStringLiteral("Rich Text Format (*.rtf)"); }
QString OeffnenFilter() { return RtfFilter(); }
QString SpeichernFilter() { return QStringLiteral("Rich Text Format (*.rtf);;PDF Format (*.pdf)"); }

// The suffix is the part after the last dot, so "a.b.RTF" gives "rtf" and FormatRtf, while "a.txt"
// or a name without a dot gives 0.
int FormatAusDateiname(const QString& name)
{
    const QString endung = QFileInfo(name).suffix().toLower();
    if (endung == QStringLiteral("rtf"))
        return richtext::FormatRtf;
    if (endung == QStringLiteral("pdf"))
        return richtext::FormatPdf;
    return 0;
}

// "Zeugnis" with FormatPdf becomes "Zeugnis.pdf". Any other format gets ".rtf". "Zeugnis.rtf"
// stays as it is, whatever format was chosen.
QString DateinameMitEndung(const QString& name, int format)
{
    if (name.isEmpty() || FormatAusDateiname(name) != 0)
        return name;
    return name + (format == richtext::FormatPdf ? QStringLiteral(".pdf") : QStringLiteral(".rtf"));
}

QString DokumentBasisname(const VlGlobal& g, qint16 druckPos)
{
    const QString klasse = g.AktKlasse.wert(KlassenSatz::K_NAME);
    const QString art = g.ZeugnisTeile[1];
    const QString familie = g.AktSchueler.wert(SchuelerSatz::FAMILIENNAME);
    // The whole joined string goes through SicherName, not each field alone.
    return SicherName(art + QLatin1Char('_') + klasse + QLatin1Char('_') + QString::number(druckPos) + QLatin1Char('_')
                      + familie);
}

std::optional<QString> DokumentVorschlag(const VlGlobal& g, qint16 druckPos)
{
    const QString klasse = g.AktKlasse.wert(KlassenSatz::K_NAME);
    const QString name = SicherName(QStringLiteral("Zeugnisdokument_") + klasse);
    // The class's documents folder in the data folder, made never through a link: a link
    // there is named and nothing is proposed in it.
    const AusgabeOrdner ordner = AusgabeOrdner::oeffnen(g.DatPfad, name, true);
    // On failure the reason from the folder is shown and no name is proposed.
    if (!ordner) {
        msgBox(QStringLiteral("Fehler bei Erstellen des Verzeichnisses auf dem Ziellaufwerk.\r\n") + ordner.fehler(),
               QStringLiteral("SETUP"), MsgIcon::Warning);
        return std::nullopt;
    }
    // The folder name is the one just opened, so the proposal lies inside it.
    return MitSchraegstrich(g.DatPfad) + name + QLatin1Char('/') + DokumentBasisname(g, druckPos);
}

} // namespace velto
