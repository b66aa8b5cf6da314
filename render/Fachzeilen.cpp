#include "render/Fachzeilen.h"

#include "records/Dateinamen.h"
#include "records/VlGlobal.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/ZeugnisDienste.h"
#include "render/Vorlagen.h"
#include "render/ZeugnisDrucken.h"
#include "render/Zeugnistexte.h"
#include "platform/richtext/TextFlow.h"
#include "reporttext/Nachschlagen.h"
#include "reporttext/Noten.h"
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

// ---------------------------------------------------------------- the finished card

namespace velto::render {

QMap<int, int> WahlfaecherAufFestenZeilen(ZeugnisKontext& k)
{
    QMap<int, int> aus;
    const Vorlage* v = ProgrammVorlage(MitSchraegstrich(k.g.PrgPfad), k.wahl.vorlagenname);
    if (!v || v->faecher.isEmpty())
        return aus;
    static const SchuelerSatz::Feld wahlfach[4] = {SchuelerSatz::WAHLFACH1, SchuelerSatz::WAHLFACH2,
                                                   SchuelerSatz::WAHLFACH3, SchuelerSatz::WAHLFACH4};
    int anzahl = 0;
    const QStringList tabelle = KartenFaecher(k, &anzahl);
    for (int j = 1; j <= 4; ++j) {
        const QString code = trim(k.g.AktSchueler.text(wahlfach[j - 1]));
        const QString note = Zeichen(k.teil(5), j);
        if (code.isEmpty() || note.isEmpty() || !IstBenotet(note.at(0)) || FachLesen(k.g, code) < 1
            || k.g.AktFach.text(FachSatz::F_BESONDERHEIT) != QLatin1String("N"))
            continue;
        for (int i = 1; i <= v->faecher.size() && i <= v->fachcodes.size(); ++i) {
            if (aus.contains(i) || !FachcodePasst(v->fachcodes.at(i - 1), code))
                continue;
            const QString zeichen = i <= anzahl && !trim(tabelle.value(i - 1)).isEmpty() ? Zeichen(k.teil(3), i) : QString();
            if (zeichen.isEmpty() || !IstBenotet(zeichen.at(0)))
                aus.insert(i, j);
            break;
        }
    }
    return aus;
}

QStringList NotenFormen(const VlGlobal& g, QChar zeichen, const QString& art)
{
    QStringList formen;
    if (!IstBenotet(zeichen))
        return formen;
    const auto hinzu = [&](const QString& f) {
        const QString t = trim(f);
        if (!t.isEmpty() && !formen.contains(t))
            formen << t;
    };
    for (const bool ziffer : {false, true})
        hinzu(NotenTextAus(g.NotenWorte, QString(zeichen), art, ziffer));
    if (zeichen.isDigit()) {
        // Either form of a digit grade, whatever the card's kind prints on its lines.
        const QString& wort = g.NotenWorte[size_t(zeichen.digitValue())];
        hinzu(wort.left(3));
        hinzu(wort.mid(3));
    } else if (zeichen == u'k' || zeichen == u'K') {
        hinzu(QStringLiteral("keine Note"));
    }
    return formen;
}

namespace {

// A word standing alone: no letter or digit touches it, and a digit is no part of a number
// ("2" in "2,00").
QRegularExpression ganzesWort(const QString& wort)
{
    return QRegularExpression(QStringLiteral("(?<![\\p{L}\\p{N}])") + QRegularExpression::escape(wort)
                                  + QStringLiteral("(?![\\p{L}\\p{N}]|[,.]\\p{N})"),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

QStringList saetze(const QString& text)
{
    static const QRegularExpression ende(QStringLiteral("(?<=[.!?])\\s+|[\\n\\r\\x{2028}\\x{2029}]"));
    return text.split(ende, Qt::SkipEmptyParts);
}

// The grade words that hold another one ("sehr gut" holds "gut").
const QStringList& notenWorte()
{
    static const QStringList worte = [] {
        QStringList w;
        for (const QString& n : NotenWorteTexte())
            if (const QString t = trim(n.mid(3)); !t.isEmpty() && !t.startsWith(QLatin1Char('-')))
                w << t;
        w << QStringLiteral("keine Note");
        return w;
    }();
    return worte;
}

bool nenntNote(QString satz, const QString& note)
{
    for (const QString& laenger : notenWorte())
        if (laenger.size() > note.size() && laenger.contains(note, Qt::CaseInsensitive))
            satz.replace(ganzesWort(laenger), QStringLiteral(" "));
    return ganzesWort(note).match(satz).hasMatch();
}

} // namespace

bool NenntFachMitNote(const QString& text, const QStringList& namen, const QStringList& noten)
{
    // The optional hyphens a laid-out remark carries (character 31, or the soft hyphen) part
    // no word.
    QString ohneTrennung = text;
    ohneTrennung.remove(QChar(31));
    ohneTrennung.remove(QChar(0x00AD));
    for (const QString& satz : saetze(ohneTrennung)) {
        bool fach = false;
        for (const QString& n : namen)
            fach = fach || (!trim(n).isEmpty() && ganzesWort(trim(n)).match(satz).hasMatch());
        if (!fach)
            continue;
        for (const QString& note : noten)
            if (nenntNote(satz, note))
                return true;
    }
    return false;
}

namespace {

// A subject name as a grade line prints it, without the confession in brackets and the
// footnote marks after it, blanks made single.
QString zeilenFach(QString s)
{
    static const QRegularExpression zusatz(QStringLiteral("\\s*(\\([^)]*\\)|\\*+)\\s*$"));
    s.remove(QChar(31));
    s.remove(QChar(0x00AD));
    s = s.simplified();
    for (QString vorher; vorher != s;) {
        vorher = s;
        s.remove(zusatz);
    }
    return s.trimmed();
}

bool nurStriche(const QString& s)
{
    const QString t = s.trimmed();
    return t.isEmpty() || t.count(QLatin1Char('-')) == t.size();
}

// One graded subject of the pupil and where the data put it.
struct Benotet {
    QString code;
    QStringList namen;
    QStringList noten; // the grade's printed forms; the first is named in a refusal
    QString wo;
};

// A grade line of the card: a subject cell and the grade cell beside it.
struct Notenzeile {
    QString fach, note;
};

// The rows of the card's tables read in pairs of cells (subject, grade, subject, grade): the
// grade tables of every template.
QList<Notenzeile> notenzeilen(const richtext::TextFlow& f)
{
    QList<Notenzeile> aus;
    for (int t = 1; t <= f.tableCount(); ++t) {
        const int spalten = f.tableColumns(t);
        if (spalten < 2 || spalten % 2 != 0)
            continue;
        for (int r = 1; r <= f.tableRows(t); ++r)
            for (int c = 1; c + 1 <= spalten; c += 2)
                aus << Notenzeile{f.cellText(t, r, c), f.cellText(t, r, c + 1).trimmed()};
    }
    return aus;
}

bool nameGleich(const QStringList& namen, const QString& fach)
{
    for (const QString& n : namen)
        if (gleicherName(zeilenFach(n), fach))
            return true;
    return false;
}

// The subject file's names of a code: the report names of both kinds and the code itself.
QStringList dateiNamen(ZeugnisKontext& k, const QString& code)
{
    QStringList namen;
    const auto hinzu = [&](const QString& n) {
        if (!trim(n).isEmpty() && !namen.contains(trim(n), Qt::CaseInsensitive))
            namen << trim(n);
    };
    hinzu(Berichtsname(k, code));
    if (FachLesen(k.g, code) >= 1) {
        hinzu(k.g.AktFach.text(FachSatz::F_ZZ_ZEILE1));
        hinzu(k.g.AktFach.text(FachSatz::F_JZ_ZEILE1));
    }
    hinzu(code);
    return namen;
}

} // namespace

QStringList KartenInhaltAbweichungen(ZeugnisKontext& k, const Vorlage* v)
{
    QStringList aus;
    const bool gyRs = k.Schulart == QLatin1String("GY") || k.Schulart == QLatin1String("RS");
    // Grades stand on the grade lines of a block card and in the grade table of a per-field
    // card with grade marks; a per-field card without them is a verbal report.
    const bool mitNoten = gyRs
                          || (k.wahl.dreiBemerkBloecke
                                  ? k.wahl.notenMarken || k.wahl.fachzeilen > 0 || k.wahl.zweigzeilen > 0
                                        || k.wahl.zusatzzeilen > 0
                                  : k.wahl.notenMarken);
    if (!mitNoten || (v && v->ohneNoten))
        return aus;
    const QString art = k.teil(1);

    // The pupil's graded subjects, from his data alone.
    QList<Benotet> faecher;
    int anzahl = 0;
    const QStringList tabelle = KartenFaecher(k, &anzahl);
    const Zeilenart zart = v ? zeilenart(k, *v) : Zeilenart::NurReligion;
    const int feste = !v                               ? 0
                      : zart == Zeilenart::Benannt      ? int(v->faecher.size())
                      : zart == Zeilenart::NotenTabelle ? NotenTabellenZeilen
                                                        : 1;
    const int plaetze = gyRs ? 30 : 23; // a primary table's grade characters 24 to 30 are letter marks
    for (int i = 1; i <= anzahl && i <= tabelle.size() && i <= plaetze; ++i) {
        const QString code = trim(tabelle.at(i - 1));
        const QString c = Zeichen(k.teil(3), i);
        if (code.isEmpty() || c.isEmpty() || !IstBenotet(c.at(0)))
            continue;
        Benotet b{code, dateiNamen(k, code), NotenFormen(k.g, c.at(0), art),
                  QString::fromUtf8("Platz %1 des Fächerspiegels").arg(i)};
        if (i <= feste)
            b.namen << zeilenNamen(k, *v, i);
        if (i == 1)
            b.namen << ReligionName(k);
        if (code == QLatin1String("R/E"))
            b.namen << dateiNamen(k, QStringLiteral("Rel")) << dateiNamen(k, QStringLiteral("Eth"));
        if (i == 2 && zart == Zeilenart::NotenTabelle)
            b.namen << DeutschName(k);
        faecher << b;
    }
    for (const Wahlplatz& p : Wahlpflichtplaetze(k))
        if (IstBenotet(p.note))
            faecher << Benotet{p.code, dateiNamen(k, p.code), NotenFormen(k.g, p.note, art),
                               QString::fromUtf8("Platz %1 der Wahlpflichtfächer").arg(p.platz)};
    static const SchuelerSatz::Feld wahlfach[4] = {SchuelerSatz::WAHLFACH1, SchuelerSatz::WAHLFACH2,
                                                   SchuelerSatz::WAHLFACH3, SchuelerSatz::WAHLFACH4};
    const QMap<int, int> aufFesterZeile = WahlfaecherAufFestenZeilen(k);
    for (int i = 1; i <= 4; ++i) {
        const QString code = trim(k.g.AktSchueler.text(wahlfach[i - 1]));
        const QString c = Zeichen(k.teil(5), i);
        // Only the electives the subject file marks "N" have grades; the others are courses
        // whose success the remark words.
        if (code.isEmpty() || c.isEmpty() || !IstBenotet(c.at(0)) || FachLesen(k.g, code) < 1
            || k.g.AktFach.text(FachSatz::F_BESONDERHEIT) != QLatin1String("N"))
            continue;
        Benotet b{code, dateiNamen(k, code), NotenFormen(k.g, c.at(0), art), QStringLiteral("Wahlfach %1").arg(i)};
        if (v && aufFesterZeile.values().contains(i))
            b.namen << zeilenNamen(k, *v, aufFesterZeile.key(i));
        faecher << b;
    }

    // The card as laid out: its grade lines, and its paragraphs for the sentences.
    const richtext::TextFlow& f = k.dok.dokument().body();
    const QList<Notenzeile> zeilen = notenzeilen(f);
    QString text;
    for (QTextBlock b = f.qt()->begin(); b.isValid(); b = b.next())
        text += b.text() + QLatin1Char('\n');

    // Every grade any line could print, for the lines that print one without a subject.
    QStringList alleNoten;
    for (const QChar c : QStringLiteral("123456ki"))
        alleNoten << NotenFormen(k.g, c, art);
    for (const Notenzeile& z : zeilen)
        if (alleNoten.contains(z.note) && nurStriche(z.fach))
            aus << QString::fromUtf8("eine Zeile druckt die Note „%1“ ohne ein Fach daneben").arg(z.note);

    for (const Benotet& b : std::as_const(faecher)) {
        int aufZeilen = 0;
        QStringList anders; // what the subject's lines show in place of its grade
        for (const Notenzeile& z : zeilen) {
            if (!nameGleich(b.namen, zeilenFach(z.fach)))
                continue;
            if (b.noten.contains(z.note))
                ++aufZeilen;
            else
                anders << (z.note.isEmpty() ? QStringLiteral("nichts") : QStringLiteral("„%1“").arg(z.note));
        }
        // Subjects of the same name and grade may stand on as many lines as there are of them.
        int gleiche = 0;
        for (const Benotet& o : std::as_const(faecher))
            gleiche += o.noten == b.noten && nameGleich(o.namen, zeilenFach(b.namen.value(0))) ? 1 : 0;
        const QString wer = QString::fromUtf8("„%1“ (%2, %3) mit der Note „%4“")
                                .arg(b.namen.value(0), b.code, b.wo, b.noten.value(0));
        if (aufZeilen > std::max(1, gleiche)) {
            aus << wer + QString::fromUtf8(" steht %1-mal auf dem Zeugnis").arg(aufZeilen);
            continue;
        }
        if (aufZeilen >= 1 || NenntFachMitNote(text, b.namen, b.noten))
            continue;
        aus << wer
                   + (anders.isEmpty() ? QString::fromUtf8(" steht nicht auf dem Zeugnis")
                                       : QString::fromUtf8(" steht nicht auf dem Zeugnis, seine Zeile zeigt %1")
                                             .arg(anders.join(QStringLiteral(", "))));
    }
    return aus;
}

} // namespace velto::render
