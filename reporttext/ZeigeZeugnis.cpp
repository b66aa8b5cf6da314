/*
 * Chooses the report-entry window that fits a pupil and runs the loop that opens such windows one
 * after another. ZeugnisFensterWaehlen turns school type, grade, subject-table code, report kind
 * and cohort into a ZeugnisWahl; its VlGlobal overload first reads these from the current school
 * and pupil records. ZeigeZeugnis looks up the chosen window's opener in a ZeugnisFensterRegister
 * and calls it. When the window hands back a move, it reads the next pupil through a SchuelerLeser
 * and chooses again. The register also keeps each window's field names and pre-fill readers, and
 * VorbelegungsDatei writes a pre-fill as an RTF remark file.
 */
#include "reporttext/ZeigeZeugnis.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/Formats.h"
#include "records/dienste/LadeDaten.h"
#include "records/VlGlobal.h"
#include "reporttext/Textwerk.h"

#include <QTextCursor>

namespace velto {

QString ZeugnisFensterName(ZeugnisFenster f)
{
    switch (f) {
    case ZeugnisFenster::Keins: return QString();
    case ZeugnisFenster::ZeugnGJ: return QStringLiteral("ZeugnGJ");
    case ZeugnisFenster::Zeugnis_G_ZZ12_JZ1: return QStringLiteral("Zeugnis_G_ZZ12_JZ1");
    case ZeugnisFenster::Zeugnis_G_ZZ3_JZ34: return QStringLiteral("Zeugnis_G_ZZ3_JZ34");
    case ZeugnisFenster::Zeugnis_G_UZ4: return QStringLiteral("Zeugnis_G_UZ4");
    case ZeugnisFenster::Info_4: return QStringLiteral("Info_4");
    case ZeugnisFenster::ZeugnGJ3: return QStringLiteral("ZeugnGJ3");
    case ZeugnisFenster::ZeugnGU4: return QStringLiteral("ZeugnGU4");
    case ZeugnisFenster::ZeugnGJ1: return QStringLiteral("ZeugnGJ1");
    case ZeugnisFenster::ZeugnGB: return QStringLiteral("ZeugnGB");
    case ZeugnisFenster::ZeugnGW: return QStringLiteral("ZeugnGW");
    case ZeugnisFenster::ZeugnLB3: return QStringLiteral("ZeugnLB3");
    case ZeugnisFenster::ZeugnGJ2: return QStringLiteral("ZeugnGJ2");
    case ZeugnisFenster::ZeugnLB57: return QStringLiteral("ZeugnLB57");
    case ZeugnisFenster::ZeugnJ: return QStringLiteral("ZeugnJ");
    }
    // Reached only for a value that matches no enumerator, such as an integer cast to the enum.
    return QString();
}

bool IstEinstellungsFenster(ZeugnisFenster f)
{
    return f == ZeugnisFenster::Zeugnis_G_ZZ12_JZ1 || f == ZeugnisFenster::Zeugnis_G_ZZ3_JZ34
        || f == ZeugnisFenster::Zeugnis_G_UZ4;
}

bool SchuljahrAb(const QString& schuljahr, int jahrgangsstufe)
{
    // Example: "2014/15" at grade 3 gives 2014 - 3 = 2011, which is not above 2011, so the earlier
    // cohort; at grade 1 it gives 2013, so the later one.
    return textwerk::val(schuljahr.left(4)) - jahrgangsstufe > 2011;
}

bool SchuljahrAb(const VlGlobal& g, int jahrgangsstufe)
{
    return SchuljahrAb(g.AktSchule.text(SchulSatz::S_SCHULJAHR), jahrgangsstufe);
}

ZeugnisWahl ZeugnisFensterWaehlen(const QString& schulart, int stufe, const QString& fsp, const QString& art,
                                  bool spaeterJahrgang, qint16 seite)
{
    using F = ZeugnisFenster;
    ZeugnisWahl w;
    // The three lambdas fill the shared w and return a copy of it. laden sets only the window, so
    // abschnitt stays empty and seite 0; einstellung passes the page on; mitSeitenwechsel turns
    // the caller's page 1 into zweiteSeite.
    auto einstellung = [&](F f, const char* abschnitt) {
        w.fenster = f;
        w.abschnitt = QString::fromLatin1(abschnitt);
        w.seite = seite;
        return w;
    };
    auto laden = [&](F f) {
        w.fenster = f;
        return w;
    };
    auto mitSeitenwechsel = [&](F f) {
        w.fenster = f;
        w.zweiteSeite = seite == 1;
        return w;
    };

    // The track is characters 2 and 3 of the code: "1LB" gives "LB". A shorter code yields a
    // shorter or empty track, which matches no branch.
    const QString zweig = fsp.mid(1, 2);
    const bool J = art == QLatin1String("J");
    const bool Z = art == QLatin1String("Z");
    const bool U = art == QLatin1String("U");

    // Checked before the school type, so table "000" selects ZeugnGJ for every school.
    if (fsp == QLatin1String("000"))
        return laden(F::ZeugnGJ);

    if (schulart == QLatin1String("VS")) {
        // Grade 2 with kind "J" stays in the same window but is laid out from a different settings
        // section.
        if (stufe <= 2)
            return einstellung(F::Zeugnis_G_ZZ12_JZ1, J && stufe == 2 ? "Zeugnis_G_JZ2" : "Zeugnis_G_ZZ12_JZ1");
        if (stufe <= 4) {
            if (spaeterJahrgang) {
                if (U)
                    return einstellung(F::Zeugnis_G_UZ4, "Zeugnis_G_UZ4");
                // The grade-4 interim information goes to Info_4 in both cohorts.
                if (Z && stufe == 4)
                    return laden(F::Info_4);
                return einstellung(F::Zeugnis_G_ZZ3_JZ34, "Zeugnis_G_ZZ3_JZ34");
            }
            if (U)
                return mitSeitenwechsel(F::ZeugnGU4);
            if (Z && stufe == 4)
                return laden(F::Info_4);
            return mitSeitenwechsel(F::ZeugnGJ3);
        }
        return laden(F::ZeugnJ);
    }

    if (schulart == QLatin1String("SVS")) {
        if (zweig == QLatin1String("GB"))
            return laden(F::ZeugnGB);
        if (zweig == QLatin1String("GW"))
            return laden(F::ZeugnGW);
        const bool lb = zweig == QLatin1String("LB");
        if (stufe <= 2) {
            if (lb && ((J && (stufe == 1 || stufe == 2)) || Z))
                return laden(F::ZeugnGJ1);
            // Returning w unchanged means Keins: the loop ends without showing anything.
            return w;
        }
        if (stufe <= 4) {
            if (lb && (Z || J))
                return laden(F::ZeugnLB3);
            return w;
        }
        if (stufe <= 9) {
            // In grades 5 to 9, these kinds get a window only in the learning-support track; SVS
            // grades above 9 fall through to ZeugnJ.
            if (Z || J || art == QLatin1String("A") || art == QLatin1String("E"))
                return lb ? laden(F::ZeugnLB57) : w;
            if (U)
                return laden(F::ZeugnJ);
            return w;
        }
    }
    return laden(F::ZeugnJ);
}

ZeugnisWahl ZeugnisFensterWaehlen(const VlGlobal& g, const QString& fsp, const QString& art, qint16 seite)
{
    const QString schulart = g.AktSchule.text(SchulSatz::S_SCHULART).trimmed();
    const int stufe = g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE);
    // The school year is read only for primary grades 3 and 4 outside table "000", the only case
    // in which the choice looks at the cohort.
    const bool spaeter = schulart == QLatin1String("VS") && (stufe == 3 || stufe == 4) && fsp != QLatin1String("000")
        ? SchuljahrAb(g, stufe)
        : false;
    return ZeugnisFensterWaehlen(schulart, stufe, fsp, art, spaeter, seite);
}

// --- Register and loop ---

void ZeugnisFensterRegister::anmelden(ZeugnisFenster f, FensterOeffner oeffner)
{
    // Keins is never stored. A null opener removes the entry instead of being stored, so a
    // non-null result of oeffner always points to a callable function.
    if (f == ZeugnisFenster::Keins)
        return;
    if (oeffner)
        m_oeffner[f] = std::move(oeffner);
    else
        m_oeffner.erase(f);
}

void ZeugnisFensterRegister::abmelden(ZeugnisFenster f) { m_oeffner.erase(f); }

bool ZeugnisFensterRegister::angemeldet(ZeugnisFenster f) const { return m_oeffner.count(f) != 0; }

const FensterOeffner* ZeugnisFensterRegister::oeffner(ZeugnisFenster f) const
{
    auto it = m_oeffner.find(f);
    return it == m_oeffner.end() ? nullptr : &it->second;
}

void ZeugnisFensterRegister::feldNamenAnmelden(ZeugnisFenster f, std::map<int, QString> namen)
{
    // Replaces the window's whole name map; it does not merge with the previous one.
    m_feldNamen[f] = std::move(namen);
}

QString ZeugnisFensterRegister::feldName(ZeugnisFenster f, int nr) const
{
    const auto it = m_feldNamen.find(f);
    if (it == m_feldNamen.end())
        return QString();
    const auto feld = it->second.find(nr);
    return feld == it->second.end() ? QString() : feld->second;
}

void ZeugnisFensterRegister::vorgabenAnmelden(ZeugnisFenster f, FeldVorgabenLeser leser)
{
    if (leser)
        m_vorgaben[f] = std::move(leser);
    else
        m_vorgaben.erase(f);
}

std::optional<FeldVorgaben> ZeugnisFensterRegister::vorgaben(VlGlobal& g, const ZeugnisWahl& wahl) const
{
    const auto it = m_vorgaben.find(wahl.fenster);
    if (it == m_vorgaben.end())
        return std::nullopt;
    return it->second(g, wahl);
}

QByteArray VorbelegungsDatei(const FeldForm& form, const QString& text)
{
    richtext::Document doc;
    doc.setPapierBreite(form.papierBreite);
    doc.setPapierHoehe(form.papierHoehe);
    richtext::TextFlow& flow = doc.body();
    // The font goes onto the empty field and its paragraph, which the text then takes.
    richtext::CharAttributes a;
    if (!form.schrift.isEmpty())
        a.family = form.schrift;
    if (form.schriftGroesse > 0)
        a.pointSize = form.schriftGroesse;
    // Clearing first leaves one empty paragraph; the font is set on its block format, so the text
    // set afterwards takes that font.
    flow.setText(QString());
    if (a.family || a.pointSize) {
        QTextCursor c(flow.qt());
        QTextCharFormat f = c.blockCharFormat();
        richtext::applyCharAttributes(f, a);
        c.setBlockCharFormat(f);
    }
    flow.setText(text);
    const QString t = flow.text();
    // The flow's text can end in a line end after setText; it is cut so that the file holds none.
    if (t.endsWith(QLatin1Char('\n')))
        flow.replaceRange(int(t.size()) - 1, 1, QString());
    return richtext::rtfOf(doc);
}

ZeugnisFensterRegister& zeugnisFensterRegister()
{
    // Constructed on the first call and shared by every later caller.
    static ZeugnisFensterRegister r;
    return r;
}

QString NochNichtErfassbarText()
{
    return QString::fromUtf8("Diese Zeugnisart kann noch nicht erfasst werden.");
}

bool ZeigeZeugnis(VlGlobal& g, const ZeugnisFensterRegister& fenster, const SchuelerLeser& lesen,
                  const QString& fsp, const QString& art, qint16& seite)
{
    SchuelerWahl aktuell{fsp, art};
    // One pass per window opened. The page a window moves on from becomes the page of the next
    // choice.
    for (;;) {
        const ZeugnisWahl wahl = ZeugnisFensterWaehlen(g, aktuell.fsp, aktuell.art, seite);
        if (wahl.fenster == ZeugnisFenster::Keins)
            return true;
        const FensterOeffner* oeffner = fenster.oeffner(wahl.fenster);
        if (!oeffner) {
            // An unregistered kind is reported once, and the loop ends with true as if the window
            // had closed.
            msgBox(NochNichtErfassbarText(), QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Information);
            return true;
        }
        const FensterErgebnis e = (*oeffner)(g, wahl);
        if (!e.weiter)
            return true;
        // The page is stored before the pupil is read, so the caller keeps it even when the read
        // fails.
        seite = e.seite;
        SchuelerWahl naechster;
        // A missing reader, or a pupil that cannot be read, ends the loop normally.
        if (!lesen || !lesen(g, e.listenPos, naechster))
            return true;
        aktuell = naechster;
    }
}

bool SchuelerAnPosition(VlGlobal& g, int listenPos, SchuelerWahl& wahl)
{
    // The position must fit a positive qint16; otherwise the current position stays unchanged and
    // nothing is read.
    if (listenPos < 1 || listenPos > 32767 || !SchuelerLesen(g, static_cast<qint16>(listenPos)))
        return false;
    g.KlSchuelerPos = static_cast<qint16>(listenPos);
    // Part 2 of the report data is the subject-table code and part 1 the report kind.
    wahl.fsp = g.ZeugnisTeile[2];
    wahl.art = g.ZeugnisTeile[1];
    return true;
}

bool ZeigeZeugnis(VlGlobal& g, const QString& fsp, const QString& art, qint16& seite)
{
    // Uses the process-wide register and the class-list reader.
    return ZeigeZeugnis(g, zeugnisFensterRegister(), SchuelerAnPosition, fsp, art, seite);
}

} // namespace velto
