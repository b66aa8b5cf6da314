#include "lists/BemerkDokument.h"

#include "lists/Listenformat.h"

#include "editor/Textmarken.h"
#include "editor/TrenneText.h"
#include "platform/dialogs/Dialogs.h"
#include "records/Dateinamen.h"
#include "records/dienste/Feldpruefung.h"
#include "reporttext/Leermarke.h"
#include "records/dienste/Zeiger.h"
#include "render/ZeugnisBemerkungen.h"
#include "render/ZeugnisDrucken.h"
#include "render/Zeugnistexte.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Formular.h"
#include "reporttext/Nachschlagen.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/journal/Journal.h"

#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>

namespace velto {

namespace {

void markeSetzen(richtext::Document& d, const QString& name, const QString& text)
{
    const int id = SucheTextmarke(d.body(), name);
    // Record fields come padded with blanks, which would push a centred line off the middle.
    if (id != 0)
        d.body().setFeldText(id, textwerk::trim(text));
}

// A scratch block: the pupil's own remark file, or the text given, hyphenated and justified;
// the text closes with the empty-field mark, one blank after the text. A text with nothing
// to say beside the mark, by the mark's own rule, leaves the mark alone.
void blockAusText(VlGlobal& g, richtext::Document& block, const QString& text)
{
    const QString mitMarke = textwerk::trim(text) + QLatin1Char(' ') + Leermarke;
    block.body().setText(IstLeermarke(mitMarke) ? QString(Leermarke) : mitMarke);
    TrenneText(g, block);
    richtext::ParaAttributes p;
    p.alignment = richtext::Alignment::Justify;
    block.body().setParaAttributes(0, block.body().length(), p);
}

// A pupil without a remark file gets the empty-field mark; one whose file is there but cannot
// be read (damaged, beyond what a remark can hold, or no plain file) gets a line that names the
// file and why, so that no remark goes missing from the document unsaid.
void blockAusDatei(richtext::Document& block, const QString& pfad)
{
    if (pfad.isEmpty() || !AustauschPfadDa(pfad)) {
        block.body().setText(Leermarke);
        return;
    }
    if (const richtext::Result r = DateiLaden(block, pfad); !r) {
        block.body().setText(QStringLiteral("Bemerkungsdatei ") + QFileInfo(pfad).fileName()
                             + QStringLiteral(" kann nicht gelesen werden: ") + r.error);
    }
}

} // namespace

QString KlassenMarke(const QString& klasse)
{
    QString k = klasse.trimmed();
    if (k.startsWith(QLatin1Char('0')))
        k.remove(0, 1);
    return k.toLower();
}

QString BemerkName(const QString& familienname, const QString& rufname)
{
    const QString name = familienname.trimmed() + QLatin1Char(' ') + rufname.trimmed();
    const int erste = name.indexOf(QLatin1Char(' '));
    const int zweite = erste < 0 ? -1 : name.indexOf(QLatin1Char(' '), erste + 1);
    return zweite < 0 ? name : name.left(zweite);
}

QString BemerkDokument::VorlagenPfad(const VlGlobal& g)
{
    return DateiPfad(MitSchraegstrich(g.PrgPfad) + QStringLiteral("Zeugnisse/BemerkForm.rtf"));
}

namespace {

// Whether the school's pupils get two remark blocks (and a computed lower remark).
bool zweiBloeckeFuer(const VlGlobal& g)
{
    const QString schulart = g.AktSchule.text(SchulSatz::S_SCHULART).trimmed();
    return schulart == QLatin1String("GY") || schulart == QLatin1String("RS") || schulart == QLatin1String("VS")
        || schulart == QLatin1String("SVS");
}

} // namespace

void BemerkDokument::klasseBeginnen(VlGlobal& g, qint16& abbruch)
{
    m_zweiBloecke = zweiBloeckeFuer(g);
    if (m_zweiBloecke) {
        // Each class takes its own form's line counts; a form not in the file falls back to
        // the defaults, never to the previous class's counts.
        const QString code = render::FormularBemerkZeilen(g, g.AktZForm, m_oben, m_unten);
        render::BemerkFeldMasse(code, m_oben, m_unten);
    }
    const QString vorlage = VorlagenPfad(g);
    // A pipe, a device, a folder or a link out of the program folder at the template's name is
    // named for what it is.
    if (const QString fehlt = render::VorlageFehltGrund(vorlage); !fehlt.isEmpty()) {
        msgBox(QStringLiteral("Zeugnisvorlage: ") + vorlage + fehlt,
               QStringLiteral("Daten nach Word"), MsgIcon::Critical);
        abbruch = -1;
        return;
    }
    m_dok = std::make_unique<richtext::Document>();
    // The page with the template's margins: the names and remarks appended later take them.
    // The load opens only a plain file and never waits on what stands there; its cause is told.
    if (const richtext::Result r = DateiLaden(*m_dok, vorlage, richtext::FormatRtf, -1, richtext::PageGeometry::Stored);
        !r) {
        msgBox(QStringLiteral("Zeugnisvorlage: ") + vorlage + QStringLiteral(" nicht lesbar! Abbruch!") + QStringLiteral("\r\n")
                   + r.error,
               QStringLiteral("Daten nach Word"), MsgIcon::Critical);
        abbruch = -1;
        return;
    }
    {
        QTextCursor ende(m_dok->body().qt());
        ende.movePosition(QTextCursor::End);
        m_nameFormat = ende.charFormat();
    }
    const SchulSatz& s = g.AktSchule;
    const KlassenSatz& k = g.AktKlasse;
    markeSetzen(*m_dok, QStringLiteral("Schulname"), s.text(SchulSatz::S_AMTL_BEZ1));
    markeSetzen(*m_dok, QStringLiteral("Schuljahr"), s.text(SchulSatz::S_SCHULJAHR));
    markeSetzen(*m_dok, QStringLiteral("Klasse"), KlassenMarke(g.AktSchueler.text(SchuelerSatz::KLASSE)));
    const QString geschl = k.text(KlassenSatz::K_LEITER_GESCHL);
    markeSetzen(*m_dok, QStringLiteral("KL_ER_IN"),
                geschl == QLatin1String("M")   ? QStringLiteral("Klassenleiter")
                : geschl == QLatin1String("W") ? QStringLiteral("Klassenleiterin")
                                               : QStringLiteral("Klassenleiter/in"));
    const QString leitung = k.text(KlassenSatz::K_LEITUNG).trimmed();
    const QString titel = k.text(KlassenSatz::K_LEITUNG_TITEL).trimmed();
    markeSetzen(*m_dok, QStringLiteral("KL_UNTERZ"),
                !leitung.isEmpty() && !titel.isEmpty() ? leitung + QStringLiteral(", ") + titel : leitung);
    markeSetzen(*m_dok, QStringLiteral("Datum"), DatumPunkteKopie(s.text(SchulSatz::S_ZEUGNISDATUM)));
    const QString art = g.ZeugnisTeile[1];
    const QString artWort = ZeugnisartWort(art);
    markeSetzen(*m_dok, QStringLiteral("Zeugnisart"), artWort);
}

void BemerkDokument::anhaengen(const QString& text)
{
    richtext::TextFlow& f = m_dok->body();
    f.replaceRange(f.length(), 0, text);
}

void BemerkDokument::nameAnhaengen(const QString& text)
{
    QTextCursor ende(m_dok->body().qt());
    ende.movePosition(QTextCursor::End);
    ende.insertText(text, m_nameFormat);
}

void BemerkDokument::blockAnhaengen(richtext::Document& block)
{
    ladeRtf(*m_dok, rtfOf(block), m_dok->body().length());
    anhaengen(QStringLiteral("\n"));
}

void BemerkDokument::BemerkNachWord(VlGlobal& g, qint16 druckPos, bool& erster, qint16& abbruch)
{
    // The computed lower remark reads the template table: a program folder that cannot serve
    // stops the document before the pupil is begun; the document asks once.
    if (!m_programmdateienDienen && zweiBloeckeFuer(g) && g.ZeugnisTeile[14] == QLatin1String("N")) {
        if (!render::ProgrammdateienDienen(g, abbruch, render::ProgrammdateienFuer::Bemerkungsdokument))
            return;
        m_programmdateienDienen = true;
    }
    if (erster) {
        klasseBeginnen(g, abbruch);
        if (abbruch != 0)
            return;
        erster = false;
    }
    const SchuelerSatz& s = g.AktSchueler;
    nameAnhaengen(BemerkName(s.text(SchuelerSatz::FAMILIENNAME), s.text(SchuelerSatz::RUFNAME)) + QLatin1Char('\n')
                  + QString(50, QLatin1Char('-')) + QLatin1Char('\n'));
    if (m_zweiBloecke) {
        richtext::Document oben;
        if (g.ZeugnisTeile[8] == QLatin1String("N")) {
            QString text;
            int anzahl = 0;
            // The pupil's own form bounds his modules, as on his card: a class may mix forms.
            render::BausteineZuText(g, g.ZeugnisTeile[10], render::ObereBausteinPlaetze(g) - 1, text, anzahl);
            blockAusText(g, oben, text);
        } else {
            blockAusDatei(oben, BemerkungsdateiPfad(g, druckPos, 1));
        }
        blockAnhaengen(oben);
        richtext::Document unten;
        if (g.ZeugnisTeile[14] == QLatin1String("N")) {
            // As the card prints it: electives on lines of their own are not remarks.
            const QString text = render::BerechneteUntereBemerkung(g, g.ZeugnisTeile[5], render::EigeneWahlfachZeilen(g));
            blockAusText(g, unten, text);
        } else {
            blockAusDatei(unten, BemerkungsdateiPfad(g, druckPos, 0));
        }
        blockAnhaengen(unten);
        // A special school's card has a third remark, always from its own file.
        const QString dritte = BemerkungsdateiPfad(g, druckPos, 2);
        if (g.AktSchule.text(SchulSatz::S_SCHULART).trimmed() == QLatin1String("SVS") && AustauschPfadDa(dritte)) {
            richtext::Document block;
            blockAusDatei(block, dritte);
            blockAnhaengen(block);
        }
    } else {
        richtext::Document einzig;
        blockAusDatei(einzig, BemerkungsdateiPfad(g, druckPos, 0));
        blockAnhaengen(einzig);
    }
}

} // namespace velto
