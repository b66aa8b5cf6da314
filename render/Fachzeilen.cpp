#include "render/Fachzeilen.h"

#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/ZeugnisDienste.h"
#include "render/Vorlagen.h"
#include "render/ZeugnisDrucken.h"
#include "render/Zeugnistexte.h"
#include "reporttext/Nachschlagen.h"
#include "reporttext/Textwerk.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <optional>

namespace velto::render {

using textwerk::trim;

const Vorlage* ProgrammVorlage(const QString& prgPfad, const QString& datei)
{
    const VorlagenTabelle* t = ProgrammVorlagenTabelle(prgPfad);
    return t ? t->finde(datei) : nullptr;
}

bool IstBenotet(QChar c)
{
    return (c >= QLatin1Char('1') && c <= QLatin1Char('6')) || QStringLiteral("kKiI").contains(c);
}

namespace {

// The report name of a subject code, or the code itself.
QString fachName(ZeugnisKontext& k, const QString& code)
{
    const int pos = FachIndex(k.g, code);
    if (pos < 1)
        return code;
    QString z1, z2;
    FachBezeichnung(k.g, pos, k.teil(1), z1, z2);
    return trim(z1).isEmpty() ? code : trim(z1);
}

// The name a fixed line prints, without the marks that stand in it.
QString zeilenName(ZeugnisKontext& k, const Vorlage& v, int i)
{
    static const QRegularExpression marke(QStringLiteral("\\s*\\(?«[^»]*»\\)?"));
    if (i <= v.faecher.size())
        return QString(v.faecher.at(i - 1)).remove(marke).trimmed();
    return fachName(k, v.fachcodes.at(i - 1).value(0));
}

bool passt(const QStringList& codes, const QString& code)
{
    for (const QString& c : codes)
        if (c.compare(code, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QStringList FachzeilenAbweichungen(ZeugnisKontext& k, const Vorlage& v)
{
    QStringList aus;
    if (v.fachcodes.isEmpty())
        return aus;
    // The lines of the card and the slots the renderer reads: the Gymnasium and Realschule
    // cards have one line per named subject; the per-field cards with grade marks the eight
    // lines of their grade table, under fixed names; the others the lines of their row,
    // filled from the slots up to the last used one (8 on a grade-4 transfer report), named
    // from the table but for line 1, which is religion or ethics.
    const bool fest = !v.faecher.isEmpty();
    const bool notenTabelle = !fest && !k.wahl.dreiBemerkBloecke && k.wahl.notenMarken && !v.ohneNoten;
    const bool nurReligion = !fest && !notenTabelle;
    const int zeilen = fest ? int(v.faecher.size()) : notenTabelle ? NotenTabellenZeilen : k.wahl.fachzeilen;
    int anzahl = k.FspAnzahl;
    QStringList faecher = k.FspFaecher;
    if (notenTabelle && faecher.isEmpty()) {
        // The start data of grades 1 and 2 leave the subject table unread; their grade table
        // takes the grades by slot all the same.
        QString code = k.teil(2);
        const int pos = SucheFspSt(k.g, code);
        FspSatz fsp;
        if (pos >= 1 && SatzAnStelle(k.g, ZeigerArt::FspSt, pos, fsp)) {
            const FspFaecher f = FspStFaecher(fsp, k.g.AktSchule);
            faecher = f.codes;
            anzahl = f.anzahl;
        }
    }
    if (!fest && k.teil(1) == QLatin1String("U") && k.g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE) == 4)
        anzahl = 8;
    const QString noten = k.teil(3);
    for (int i = 1; i <= anzahl && i <= faecher.size(); ++i) {
        const QString code = trim(faecher.at(i - 1));
        if (code.isEmpty())
            continue;
        if (i <= zeilen) {
            if (nurReligion && i > 1)
                continue;
            if (i <= v.fachcodes.size() && !v.fachcodes.at(i - 1).isEmpty() && !passt(v.fachcodes.at(i - 1), code))
                aus << QString::fromUtf8("Zeile %1 der Vorlage steht für „%2“, der Fächerspiegel hat dort „%3“ (%4)")
                           .arg(i)
                           .arg(zeilenName(k, v, i), fachName(k, code), code);
        } else if (const QString c = Zeichen(noten, i); !c.isEmpty() && IstBenotet(c.at(0))) {
            aus << QString::fromUtf8("„%1“ (%2) hat eine Note, aber keine Zeile auf der Vorlage")
                       .arg(fachName(k, code), code);
        }
    }
    return aus;
}

} // namespace velto::render
