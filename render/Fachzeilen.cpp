#include "render/Fachzeilen.h"

#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/ZeugnisDienste.h"
#include "render/Vorlagen.h"
#include "render/ZeugnisDrucken.h"
#include "render/Zeugnistexte.h"
#include "platform/richtext/TextFlow.h"
#include "reporttext/Nachschlagen.h"
#include "reporttext/Textwerk.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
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

bool FachcodePasst(const QStringList& codes, const QString& code)
{
    const QString c = trim(code);
    for (const QString& z : codes)
        if (trim(z).compare(c, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const QStringList& NotenTabellenNamen()
{
    static const QStringList namen{QStringLiteral("Mathematik"), QStringLiteral("Heimat- und Sachunterricht"),
                                   QStringLiteral("Werken und Gestalten"), QStringLiteral("Kunst"),
                                   QStringLiteral("Musik"), QStringLiteral("Sport")};
    return namen;
}

QStringList KartenFaecher(ZeugnisKontext& k, int* anzahl)
{
    if (anzahl)
        *anzahl = k.FspAnzahl;
    if (!k.FspFaecher.isEmpty())
        return k.FspFaecher;
    // The start data of grades 1 and 2 leave the subject table unread; their grade table
    // takes the grades by slot all the same, and their captions name its German subject.
    QString code = k.teil(2);
    const int pos = SucheFspSt(k.g, code);
    FspSatz fsp;
    if (pos < 1 || !SatzAnStelle(k.g, ZeigerArt::FspSt, pos, fsp))
        return k.FspFaecher;
    const FspFaecher f = FspStFaecher(fsp, k.g.AktSchule);
    if (anzahl)
        *anzahl = f.anzahl;
    return f.codes;
}

QString Berichtsname(ZeugnisKontext& k, const QString& code)
{
    const int pos = FachIndex(k.g, code);
    if (pos < 1)
        return QString();
    QString z1, z2;
    FachBezeichnung(k.g, pos, k.teil(1), z1, z2);
    return trim(z1);
}

namespace {

// The report name of a subject code, or the code itself.
QString fachName(ZeugnisKontext& k, const QString& code)
{
    const QString n = Berichtsname(k, code);
    return n.isEmpty() ? trim(code) : n;
}

bool gleicherName(const QString& a, const QString& b)
{
    return !trim(a).isEmpty() && trim(a).compare(trim(b), Qt::CaseInsensitive) == 0;
}

// The card's fixed lines: the named subjects of the Gymnasium and Realschule cards, the grade
// table of a per-field card with grade marks, or line 1 (religion) of a card whose other lines
// the table names.
enum class Zeilenart { Benannt, NotenTabelle, NurReligion };

Zeilenart zeilenart(const ZeugnisKontext& k, const Vorlage& v)
{
    if (!v.faecher.isEmpty())
        return Zeilenart::Benannt;
    if (!k.wahl.dreiBemerkBloecke && k.wahl.notenMarken && !v.ohneNoten)
        return Zeilenart::NotenTabelle;
    return Zeilenart::NurReligion;
}

// The names a fixed line goes by: first the name it prints whatever the pupil's table holds
// (the template's name, the grade table's wording, the usual word for religion and German),
// then the subject file's names of the codes the line stands for.
QStringList zeilenNamen(ZeugnisKontext& k, const Vorlage& v, int i)
{
    static const QRegularExpression marke(QStringLiteral("\\s*\\(?«[^»]*»\\)?"));
    QStringList namen;
    if (i <= v.faecher.size())
        namen << QString(v.faecher.at(i - 1)).remove(marke).trimmed();
    else if (i == 1)
        namen << QStringLiteral("Religionslehre") << QStringLiteral("Ethik");
    else if (i == 2)
        namen << QStringLiteral("Deutsch") << QStringLiteral("Deutsch als Zweitsprache");
    else if (i - 3 < NotenTabellenNamen().size())
        namen << NotenTabellenNamen().at(i - 3);
    for (const QString& c : v.fachcodes.value(i - 1))
        if (const QString n = Berichtsname(k, c); !n.isEmpty() && !namen.contains(n, Qt::CaseInsensitive))
            namen << n;
    return namen;
}

// Whether a slot's subject is the subject of fixed line i: by one of the line's codes, or by
// its name in the subject file, which is the line's name (a school's own code for it).
bool stehtFuer(ZeugnisKontext& k, const Vorlage& v, int i, const QString& code)
{
    if (i > v.fachcodes.size() || v.fachcodes.at(i - 1).isEmpty() || FachcodePasst(v.fachcodes.at(i - 1), code))
        return true;
    const QString name = Berichtsname(k, code);
    for (const QString& n : zeilenNamen(k, v, i))
        if (gleicherName(n, name))
            return true;
    return false;
}

QString falscheZeile(ZeugnisKontext& k, const Vorlage& v, int i, const QString& code, const QStringList& faecher,
                     int zeilen)
{
    const QStringList& codes = v.fachcodes.at(i - 1);
    QString text = QString::fromUtf8("Zeile %1 der Vorlage („%2“, Kürzel %3) steht nicht für „%4“ (%5), das der "
                                     "Fächerspiegel dort hat")
                       .arg(i)
                       .arg(zeilenNamen(k, v, i).value(0), codes.join(QStringLiteral(", ")), fachName(k, code), code);
    // The order is right and only the codes differ when the slot's subject stands for no
    // other line and the table holds no subject of this line anywhere: the school codes the
    // subject otherwise.
    bool andereZeile = false;
    for (int z = 1; z <= zeilen && z <= v.fachcodes.size(); ++z)
        andereZeile = andereZeile || (z != i && !v.fachcodes.at(z - 1).isEmpty() && stehtFuer(k, v, z, code));
    bool zeilenFachDa = false;
    for (const QString& c : faecher)
        zeilenFachDa = zeilenFachDa || (!trim(c).isEmpty() && FachcodePasst(codes, c));
    if (!andereZeile && !zeilenFachDa)
        text += QString::fromUtf8(" – die Reihenfolge stimmt, nur die Kürzel weichen ab: die Schule führt das "
                                  "Fach unter „%1“; die Fächerdatei nennt es nicht „%2“, und die Vorlagentabelle "
                                  "(Zeugnisse/Vorlagen.txt, fachcodes=) kennt das Kürzel für diese Zeile nicht")
                    .arg(code, zeilenNamen(k, v, i).value(0));
    return text;
}

} // namespace

QString DeutschFach(ZeugnisKontext& k)
{
    if (!k.wahl.dreiBemerkBloecke && k.wahl.notenMarken) {
        // The grade table prints slot 2's grade on the German line: its name is that subject's.
        int anzahl = 0;
        const QStringList faecher = KartenFaecher(k, &anzahl);
        if (anzahl >= 2 && faecher.size() >= 2 && !trim(faecher.at(1)).isEmpty())
            return trim(faecher.at(1));
    }
    if (k.Schulart == QLatin1String("VS")) {
        const QString c = Zeichen(trim(k.teil(2)), 3);
        if (c == QLatin1String("D") || c == QLatin1String("Z"))
            return c == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("DZ");
    } else {
        const qsizetype l = trim(k.g.AktSchueler.text(SchuelerSatz::AUSBILDUNGSR)).size();
        if (l == 2 || l == 3)
            return l == 2 ? QStringLiteral("D") : QStringLiteral("DZ");
    }
    // Neither the table's key nor the track says: the German subject the table holds, if any.
    int anzahl = 0;
    const QStringList faecher = KartenFaecher(k, &anzahl);
    for (int i = 1; i <= anzahl && i <= faecher.size(); ++i)
        if (FachcodePasst({QStringLiteral("D"), QStringLiteral("DZ")}, faecher.at(i - 1)))
            return trim(faecher.at(i - 1));
    return QString();
}

QString DeutschName(ZeugnisKontext& k)
{
    const QString code = DeutschFach(k);
    const QString name = code.isEmpty() ? QString() : Berichtsname(k, code);
    if (!name.isEmpty() || code.isEmpty())
        return name;
    return code == QLatin1String("D") ? QStringLiteral("Deutsch")
           : code == QLatin1String("DZ") ? QStringLiteral("Deutsch als Zweitsprache")
                                         : code;
}

QString ReligionName(ZeugnisKontext& k)
{
    const bool ethik = trim(k.g.AktSchueler.text(SchuelerSatz::RELIGION_ETHIK)) == QLatin1String("Eth");
    if (const QString n = Berichtsname(k, ethik ? QStringLiteral("Eth") : QStringLiteral("Rel")); !n.isEmpty())
        return n;
    const QString erster = trim(KartenFaecher(k).value(0));
    if (!erster.isEmpty() && erster != QLatin1String("R/E"))
        if (const QString n = Berichtsname(k, erster); !n.isEmpty())
            return n;
    return ethik ? QStringLiteral("Ethik") : QStringLiteral("Religionslehre");
}

bool TraegtFussnote(const richtext::TextFlow& text, int sterne)
{
    const QString anfang = QString(sterne, QLatin1Char('*')) + QLatin1Char(')');
    for (QTextBlock b = text.qt()->begin(); b.isValid(); b = b.next())
        if (b.text().trimmed().startsWith(anfang))
            return true;
    return false;
}

QStringList FachzeilenAbweichungen(ZeugnisKontext& k, const Vorlage& v)
{
    QStringList aus;
    if (v.fachcodes.isEmpty())
        return aus;
    // The lines of the card and the slots the renderer reads: the Gymnasium and Realschule
    // cards have one line per named subject; the per-field cards with grade marks the eight
    // lines of their grade table, under fixed names; the others the lines of their row,
    // named from the table but for line 1, which is religion or ethics. A transfer report of
    // grade 4 prints no more than the first eight slots, whatever its lines.
    const Zeilenart art = zeilenart(k, v);
    int zeilen = art == Zeilenart::Benannt        ? int(v.faecher.size())
                 : art == Zeilenart::NotenTabelle ? NotenTabellenZeilen
                                                  : k.wahl.fachzeilen;
    const bool uebertritt4 = art != Zeilenart::Benannt && k.teil(1) == QLatin1String("U")
                             && k.g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE) == 4;
    if (uebertritt4)
        zeilen = std::min(zeilen, 8);
    int anzahl = 0;
    const QStringList faecher = KartenFaecher(k, &anzahl);
    const QString noten = k.teil(3);
    for (int i = 1; i <= anzahl && i <= faecher.size(); ++i) {
        const QString code = trim(faecher.at(i - 1));
        if (code.isEmpty())
            continue;
        if (i <= zeilen) {
            if (art == Zeilenart::NurReligion && i > 1)
                continue;
            if (!stehtFuer(k, v, i, code))
                aus << falscheZeile(k, v, i, code, faecher.mid(0, anzahl), zeilen);
        } else if (const QString c = Zeichen(noten, i); !c.isEmpty() && IstBenotet(c.at(0))) {
            const QString warum = uebertritt4
                                      ? QString::fromUtf8("das Übertrittszeugnis der Jahrgangsstufe 4 druckt nur die "
                                                          "ersten 8 Plätze des Fächerspiegels")
                                      : QString::fromUtf8("die Vorlage hat %1 Fächerzeilen").arg(zeilen);
            aus << QString::fromUtf8("„%1“ (%2) hat eine Note, aber keine Zeile auf der Vorlage: das Fach steht "
                                     "auf Platz %3 des Fächerspiegels, %4")
                       .arg(fachName(k, code), code)
                       .arg(i)
                       .arg(warum);
        }
    }
    return aus;
}

} // namespace velto::render
