// The performance balance and grade-average lists of a Gymnasium, a primary and a vocational
// class to text files against golden files, and the run over classes: pupils who have left,
// one head per class, the start pupil, a refused grade level, the subject codes over the grade
// columns and the gifted-pupil list.
#include "../common/Heimordner.h"
#include "../common/KeineDatei.h"
#include "PdfPapier.h"
#include "PdfRaender.h"
#include "render/GuiUmgebung.h"
#include "editor/EditorZustand.h"
#include "reporttext/Stapeldruck.h"
#include "render/Vorlagen.h"
#include "lists/Begabte.h"
#include "lists/BemerkDokument.h"
#include "records/dienste/Klassen.h"
#include "records/Saetze.h"
#include "records/Texte.h"
#include "reporttext/Bemerkungsdateien.h"
#include "lists/Klassenlauf.h"
#include "lists/Klassenlisten.h"
#include "lists/Listenformat.h"
#include "lists/Listenkopf.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/printer/RecordingPrinter.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Zeilenausgabe.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/testing/DatensatzBauer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <optional>
#include <tuple>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

// The remark document is a rich-text document, which needs the offscreen GUI application.
const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

namespace {

// A report-data string with grades, compulsory electives (groups of code and grade),
// elective grades, class goal, sport exemption, own-remark flag and legal-note key.
QString zd(QChar art, const QString& fsp, const QString& noten, const QString& wpfl = QString(),
           const QString& wf = QString(), QChar ziel = '-', QChar sport = ' ', QChar eigen = 'N',
           const QString& lrs = QString())
{
    QString z = DatensatzBauer::leereZeugnisdaten(art, fsp);
    auto setze = [&z](ZTeil t, const QString& v) {
        z.replace(t.pos - 1, t.len, v.leftJustified(t.len, QLatin1Char(v.isEmpty() ? ' ' : '.'), true));
    };
    setze(SchuelerSatz::Z_NOTEN, noten.leftJustified(30, '.'));
    setze(SchuelerSatz::Z_NOTEN_WPFL, wpfl.leftJustified(16, ' '));
    setze(SchuelerSatz::Z_NOTEN_WF, wf.leftJustified(4, ' '));
    setze(SchuelerSatz::Z_KLASSENZIEL, QString(ziel));
    setze(SchuelerSatz::Z_SPORTBEFR, QString(sport));
    setze(SchuelerSatz::Z_EIGENEBEM1, QString(eigen));
    setze(SchuelerSatz::Z_ART, lrs.leftJustified(3, ' '));
    return z;
}

const QStringList kGyFaecher = {"R", "D", "L", "Gr", "E", "F", "M", "Ph", "Ch", "Bi", "G", "Ek",
                                "Sk", "Eth", "WiR", "KuE", "Mus", "S"};

class Listen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        QDir(tmp.path()).mkpath("daten");
        g.DatPfad = tmp.path() + "/daten/";
        g.PrgPfad = g.DatPfad;
        drucker->setFontName("Liberation Mono");
    }
    void schule(DatensatzBauer& b, const QString& art)
    {
        b.schule().setText(SchulSatz::S_SCHULART, art);
        b.schule().setText(SchulSatz::S_AMTL_BEZ1, QString::fromUtf8("Staatliche Schule am Mühlbach"));
        b.schule().setText(SchulSatz::S_SCHULJAHR, "2026/27");
        b.schule().setText(SchulSatz::S_ZEUGNISDATUM, "24072027");
    }
    void laden(const DatensatzBauer& b)
    {
        ASSERT_TRUE(b.schreiben(g.DatPfad));
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    }
    void inDatei(const QString& ziel)
    {
        dialogs->answerFile(ziel);
        DrckwahlOk(g, EinheitDatei);
        ASSERT_GT(AusgabeZustand(g).AusgabeGeraet[3], 0);
    }
    LaufEnde lauf(KlassenJobNr nr, const QList<int>& klassen, int start = 1)
    {
        std::unique_ptr<KlassenJob> job = JobFuer(nr, kartenDienst());
        LaufAuswahl a;
        a.klassen = klassen;
        a.startSchueler = start;
        return KlassenLauf(g, a, *job, abbruch);
    }
    // The messages of the test but the one that names a written text file.
    QStringList ohneDateihinweis()
    {
        QStringList texte;
        for (const MessageRequest& m : dialogs->messages())
            if (!m.text.startsWith("Die Ausgabe steht in der Datei"))
                texte << m.text;
        return texte;
    }
    static QByteArray bytes(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void vergleiche(const QString& ziel, const QString& golden)
    {
        const QString pfad = QDir(qEnvironmentVariable("VELTO_SOURCE_DIR")).filePath("tests/lists/golden/" + golden);
        if (qEnvironmentVariableIsSet("VELTO_GOLDEN_NEU")) {
            QFile f(pfad);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes(ziel));
        }
        EXPECT_EQ(bytes(ziel), bytes(pfad)) << golden.toStdString();
    }
    // A VS class 7a of two pupils, loaded.
    void klasseMitZweiSchuelern()
    {
        DatensatzBauer b;
        schule(b, "VS");
        b.klasse("7a", 7);
        b.schueler("7a", "Alt", "Anna", "W");
        b.schueler("7a", "Bach", "Ben", "M");
        laden(b);
    }
    // Both lists of class 1 into one file each.
    void beideListen(const QString& name)
    {
        for (auto [nr, teil] : {std::pair{KlassenJobNr::Leistungsbilanz, "bilanz"},
                                std::pair{KlassenJobNr::Notendurchschnitte, "schnitt"}}) {
            const QString datei = name + "_" + teil + ".txt";
            const QString ziel = tmp.filePath(datei);
            inDatei(ziel);
            EXPECT_EQ(lauf(nr, {1}), LaufEnde::Fertig) << datei.toStdString();
            EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[3], 0);
            // The end of the run names the file where it lies.
            ASSERT_FALSE(dialogs->messages().isEmpty());
            EXPECT_EQ(dialogs->messages().last().text, "Die Ausgabe steht in der Datei\r\n" + ziel);
            vergleiche(ziel, datei);
        }
    }

    // A class 10a of one pupil of each report kind in `arten` whose every column is filled (a
    // name longer than its column, every grade, three electives, an average of four
    // characters, twelve characters of compulsory electives, a legal-note key of three), loaded.
    void breitesteKlasse(const char* schulart, const QString& arten)
    {
        DatensatzBauer b;
        schule(b, schulart);
        b.faecherspiegel("000", "ohne", kGyFaecher);
        b.klasse("10a", 10);
        for (QChar art : arten) {
            SchuelerSatz* s = b.schueler("10a", "Ameisenbaerfreund", "Maximilian", "M");
            s->setText(SchuelerSatz::ZEUGNISDATEN, zd(art, "000", QString(30, '2').replace(4, 1, "3"),
                                                      "Ita3Fra2Spa1Lat2", "1234", '-', 'B', 'J', "LRS"));
            s->setText(SchuelerSatz::VORANGESTELLT, "von");
            for (SchuelerSatz::Feld w : {SchuelerSatz::WAHLFACH1, SchuelerSatz::WAHLFACH2, SchuelerSatz::WAHLFACH3,
                                         SchuelerSatz::WAHLFACH4})
                s->setText(w, "Inf");
        }
        laden(b);
    }
    // The lines of the list of class 1 as it writes them into a text file, without trailing
    // blanks; `breiteste` the widest of them, the dashed rules aside.
    QStringList alsText(KlassenJobNr nr, int& breiteste)
    {
        const QString ziel = tmp.filePath("liste.txt");
        inDatei(ziel);
        EXPECT_EQ(lauf(nr, {1}), LaufEnde::Fertig);
        QStringList zeilen = QString::fromLatin1(bytes(ziel)).split("\r\n");
        if (!zeilen.isEmpty() && zeilen.last().isEmpty())
            zeilen.removeLast(); // after the last line break
        breiteste = 0;
        for (QString& z : zeilen) {
            while (z.endsWith(' '))
                z.chop(1);
            if (z.count('-') != z.size())
                breiteste = std::max(breiteste, int(z.size()));
        }
        return zeilen;
    }

    QTemporaryDir tmp;
    VlGlobal g;
    qint16 abbruch = 0; // the stop flag of the last run
    ScriptedDialogsGuard dialogs;
    RecordingPrinterGuard drucker;
    velto::test::Heimordner heim; // the text files are proposed in ~/Zeugnisse/
};

} // namespace

TEST_F(Listen, GymnasiumClassMatchesTheGoldenLists)
{
    DatensatzBauer b;
    schule(b, "GY");
    FspSatz& fsp = b.faecherspiegel("G10", "Gymnasium 10", kGyFaecher);
    fsp.setGewicht(3, "0"); // L not counted
    b.faecherspiegel("000", "ohne", {"D"});
    KlassenSatz* k = b.klasse("10a", 10);
    k->setText(KlassenSatz::K_LEITUNG, "Huber");
    k->setText(KlassenSatz::K_ZEUGNISDATUM, "20072027");
    SchuelerSatz* s = b.schueler("10a", "Ameisenbaerfreund", "Maximilian", "M"); // 28 characters
    s->setText(SchuelerSatz::ZEUGNISDATEN, zd('J', "G10", "22522222222222222222", "Ita3Fra.", "", '-', 'B', 'J', "LR"));
    s->setText(SchuelerSatz::WAHLFACH2, "Chr");
    s->setText(SchuelerSatz::VORANGESTELLT, "von");
    s = b.schueler("10a", QString::fromUtf8("Bäck"), QString::fromUtf8("Zoë"), "W");
    s->setText(SchuelerSatz::ZEUGNISDATEN, zd('J', "G10", "1k-2313", "", "", 'N', ' ', 'N'));
    s->setText(SchuelerSatz::ZEUGNISDATUM, "19072027");
    s = b.schueler("10a", "Weg", "Gegangen", "M");
    s->setZahl(SchuelerSatz::AUSTRITT, 1); // left: in neither list
    s = b.schueler("10a", "Ohne", "Noten", "M");
    s->setText(SchuelerSatz::ZEUGNISDATEN, zd('J', "XYZ", "")); // unknown table: "000" used
    laden(b);
    beideListen("gy");
    // The missing table, once in each list: the pupil gets a head of "000"'s codes.
    EXPECT_EQ(ohneDateihinweis().size(), 2);
}

// A grade on a slot where the pupil's subject table names no subject (blank, "-  ", past its
// subjects), or with his table missing, stands on no card: the card refuses it, and the
// averages leave it out and say so on a line under the pupil's. The message about a missing
// table names whose it is.
TEST_F(Listen, NotenOhneFachZaehlenNichtImSchnitt)
{
    DatensatzBauer b;
    schule(b, "VS");
    FspSatz& fsp = b.faecherspiegel("V07", "Mittelschule 7", {"R", "D", "M", "HSU", "S", "Mu", "Ku", "We", "E", "Gr", "-", "Ch"});
    fsp.setFach(10, "   ");
    fsp.setFach(11, "-  ");
    b.faecherspiegel("000", "ohne", {"D"});
    b.klasse("07A", 7)->setText(KlassenSatz::K_LEITUNG, "Maier");
    // Slots 10 (blank), 11 ("-  "), 13 and 15 (past the table's subjects) hold grades no card
    // shows; 12 (Ch) is a subject's.
    b.schueler("07A", "Kurz", "Eva", "W")->setText(SchuelerSatz::ZEUGNISDATEN, zd('Z', "V07", "2222123226636.6"));
    // The same grades where the table has subjects: the average Eva's must be.
    b.schueler("07A", "Mitte", "Max", "M")->setText(SchuelerSatz::ZEUGNISDATEN, zd('Z', "V07", "222212322..3"));
    // A table the index does not hold: no grade of his stands on a card.
    b.schueler("07A", "Lang", "Jonas", "M")->setText(SchuelerSatz::ZEUGNISDATEN, zd('Z', "XYZ", "2222"));
    laden(b);
    int breiteste = 0;
    const QStringList zeilen = alsText(KlassenJobNr::Notendurchschnitte, breiteste);
    const auto zeileVon = [&](const QString& name) {
        for (qsizetype i = 0; i < zeilen.size(); ++i)
            if (zeilen.at(i).startsWith(name))
                return i;
        return qsizetype(-1);
    };
    const qsizetype eva = zeileVon("Kurz Eva"), max = zeileVon("Mitte Max"), jonas = zeileVon("Lang Jonas");
    ASSERT_GE(eva, 0);
    ASSERT_GE(max, 0);
    ASSERT_GE(jonas, 0);
    const auto schnitt = [&](qsizetype i) { return zeilen.at(i).split(' ', Qt::SkipEmptyParts).last(); };
    EXPECT_EQ(schnitt(eva), schnitt(max)) << zeilen.join("\n").toStdString();
    EXPECT_EQ(zeilen.value(eva + 1).trimmed(), QString::fromUtf8("ohne Fach, nicht gezählt: Platz 10,11,13,15"));
    EXPECT_FALSE(zeilen.value(max + 1).contains("ohne Fach"));
    EXPECT_TRUE(zeilen.at(jonas).endsWith("----")) << zeilen.at(jonas).toStdString();
    EXPECT_EQ(zeilen.value(jonas + 1).trimmed(), QString::fromUtf8("ohne Fach, nicht gezählt: Platz 1-4"));
    EXPECT_LE(breiteste, ListenBreite("VS", ListenJob::Notendurchschnitte));
    QStringList fehlt;
    for (const QString& m : ohneDateihinweis())
        if (m.startsWith(QString::fromUtf8("Schüler hat keinen Fächerspiegel!")))
            fehlt << m;
    ASSERT_FALSE(fehlt.isEmpty());
    for (const QString& m : fehlt)
        EXPECT_EQ(m, QString::fromUtf8("Schüler hat keinen Fächerspiegel!\r\n07A Lang, Jonas: Fächerspiegel „XYZ“"));
}

TEST_F(Listen, PrimaryClassLeavesOutEachPupilsOwnSportColumn)
{
    DatensatzBauer b;
    schule(b, "VS");
    QStringList vs = {"R", "D", "M", "HSU", "S", "Mu", "Ku", "We", "E"};
    b.faecherspiegel("V07", "Mittelschule 7", vs);
    // The second pupil's table has Sport elsewhere and a weight 0 that does not matter here.
    QStringList anders = {"R", "D", "M", "E", "HSU", "Mu", "Ku", "S", "We"};
    b.faecherspiegel("V7B", "Mittelschule 7 b", anders).setGewicht(1, "0");
    b.faecherspiegel("000", "ohne", {"D"});
    b.klasse("07A", 7)->setText(KlassenSatz::K_LEITUNG, "Maier");
    SchuelerSatz* s = b.schueler("07A", "Kurz", "Eva", "W");
    s->setText(SchuelerSatz::ZEUGNISDATEN, zd('Z', "V07", "2222622222222222226", "", "", 'G', ' ', 'J', "L"));
    s = b.schueler("07A", "Lang", "Jonas", "M");
    s->setText(SchuelerSatz::ZEUGNISDATEN, zd('Z', "V7B", "1111111611", "", "", 'S'));
    s->setText(SchuelerSatz::WAHLFACH1, "Inf");
    s->setText(SchuelerSatz::WAHLFACH3, "Chr");
    s->setText(SchuelerSatz::ZEUGNISDATEN, zd('Z', "V7B", "1111111611", "", "2 3", 'S'));
    laden(b);
    beideListen("vs");
}

TEST_F(Listen, VocationalClassMatchesTheGoldenLists)
{
    DatensatzBauer b;
    schule(b, "BS");
    FspSatz& f = b.faecherspiegel("B11", "Berufsschule", {"R", "D", "Sk", "BWL", "Rw", "IT", "Eng", "S"});
    f.setGewicht(8, "0");
    b.faecherspiegel("000", "ohne", {"D"});
    b.klasse("BK11", 11)->setText(KlassenSatz::K_LEITUNG, "Schmid");
    SchuelerSatz* s = b.schueler("BK11", "Gruber", "Lena", "W");
    s->setText(SchuelerSatz::ZEUGNISDATEN, zd('A', "B11", "2343212455.......3", "", "", 'A'));
    s = b.schueler("BK11", "Yilmaz", "Can", "M");
    s->setText(SchuelerSatz::ZEUGNISDATEN, zd('E', "B11", "kkkkkkkk", "", "", 'P'));
    laden(b);
    beideListen("bs");
}

// The pupil's own codes head the grade columns of a Gymnasium; codes beyond the grade columns
// run on into the captions after them. A Realschule's head keeps the standard table's codes.
TEST_F(Listen, TheHeadNamesTheSubjectsOfThePupilsOwnTable)
{
    QStringList lang;
    for (int i = 1; i <= 22; ++i)
        lang << QString("X%1").arg(i);
    const struct {
        const char* schulart;
        QStringList faecher;
        const char* zeile1; // heading row 1 from column 10
        const char* zeile2;
    } faelle[] = {
        {"RS", {"Rel", "D", "E", "F", "M"}, "FACH: :R E D:E F M:I P C:", "      :e t  :     :n h h:"},
        // 22 subjects over 20 columns: the captions beside the grades stay whole.
        {"GY", lang, "FACH: :X X X:X X X:X X X:X X X:X X X:X X X:X X:Gefähr  :S:", "      :1 2 3:4 5 6:7 8 9:1 1 1"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.schulart);
        DatensatzBauer b;
        schule(b, f.schulart);
        b.faecherspiegel("T01", "Tabelle", f.faecher);
        b.faecherspiegel("000", "ohne", {"D"});
        b.klasse("7a", 7);
        b.schueler("7a", "Alt", "Anna", "W")->setText(SchuelerSatz::ZEUGNISDATEN, zd('J', "T01", "2222"));
        laden(b);
        const QString ziel = tmp.filePath(QString("kopf_%1.txt").arg(f.schulart));
        inDatei(ziel);
        ASSERT_EQ(lauf(KlassenJobNr::Leistungsbilanz, {1}), LaufEnde::Fertig);
        const QStringList zeilen = QString::fromLatin1(bytes(ziel)).split("\r\n");
        const qsizetype kopf = zeilen.indexOf(QRegularExpression(" {9}FACH:.*"));
        ASSERT_GE(kopf, 0);
        EXPECT_TRUE(zeilen[kopf].mid(9).startsWith(QString::fromUtf8(f.zeile1))) << zeilen[kopf].toStdString();
        EXPECT_TRUE(zeilen[kopf + 1].mid(9).startsWith(QString::fromUtf8(f.zeile2))) << zeilen[kopf + 1].toStdString();
    }
}

// A Realschule class of a leaving report (25 grade columns) and a discharge report (27): each
// pupil's line stands under a head of his own columns, in both lists.
TEST_F(Listen, MixedGradeColumnsGetAHeadEach)
{
    DatensatzBauer b;
    schule(b, "RS");
    b.faecherspiegel("000", "ohne", {"Rel", "D", "E"});
    b.klasse("10b", 10);
    for (const char* name : {"Abgang", "Entlassen", "Auch"}) {
        const QChar art = QString(name) == "Entlassen" ? 'E' : 'A';
        b.schueler("10b", name, "X", "W")->setText(SchuelerSatz::ZEUGNISDATEN, zd(art, "000", "222", "", "", '-'));
    }
    laden(b);
    // The class goal of the balance stands under "Gefähr", the electives of the averages under
    // "Weitere".
    for (auto [nr, spalte, wert] : {std::tuple{KlassenJobNr::Leistungsbilanz, "Gef", "ja"},
                                    std::tuple{KlassenJobNr::Notendurchschnitte, "Weitere", "...."}}) {
        SCOPED_TRACE(spalte);
        const QString ziel = tmp.filePath("gemischt.txt");
        inDatei(ziel);
        ASSERT_EQ(lauf(nr, {1}), LaufEnde::Fertig);
        const QStringList zeilen = QString::fromLatin1(bytes(ziel)).split("\r\n");
        EXPECT_EQ(zeilen.filter("KLASSE :").size(), 3);
        qsizetype kopf = -1;
        int gefunden = 0;
        for (const QString& z : zeilen) {
            if (z.startsWith("         FACH:"))
                kopf = z.indexOf(spalte);
            if (z.startsWith("Abgang") || z.startsWith("Entlassen") || z.startsWith("Auch")) {
                ++gefunden;
                EXPECT_EQ(z.indexOf(wert), kopf) << z.toStdString();
            }
        }
        EXPECT_EQ(gefunden, 3);
    }
}

// Both lists of a pupil whose every column is filled (a name longer than its column, every
// grade, three electives, an average of four characters, twelve characters of compulsory
// electives, a legal-note key of three), at every school type and report kind with their own
// columns, on the A4 sheet of the PDF file in place of a printer and on a narrower printer,
// in the font the print menu chooses: every line reaches the paper whole, the dashed rules
// aside, which run to its edge. The font is made smaller only where the list does not fit,
// and is the menu's again after the run.
TEST_F(Listen, EveryFigureOfTheWidestRowStaysInsideThePaper)
{
    const struct {
        const char* schulart;
        QString arten; // one pupil of each: a Realschule's leaving reports have fewer columns
    } faelle[] = {{"GY", "J"}, {"RS", "AZ"}, {"VS", "J"}, {"SVS", "J"}, {"BS", "A"}};
    const struct {
        const char* name;
        double breite; // printable width in twips
    } papiere[] = {{"A4 PDF", (210 - 2 * 11) * 1440 / 25.4}, {"17 cm", 17 * 567}};
    for (const auto& f : faelle) {
        breitesteKlasse(f.schulart, f.arten);
        for (KlassenJobNr nr : {KlassenJobNr::Leistungsbilanz, KlassenJobNr::Notendurchschnitte}) {
            int breiteste = 0;
            QStringList zeilen;
            for (const QString& z : alsText(nr, breiteste))
                if (!z.isEmpty() && z.count('-') != z.size())
                    zeilen << z;
            EXPECT_TRUE(zeilen.filter(QRegularExpression(",\\d\\d$")).size() > 0
                        || nr == KlassenJobNr::Leistungsbilanz);
            // The width the font is fitted to is that of the widest line: a list exactly as wide
            // as the paper keeps its font.
            EXPECT_EQ(breiteste, ListenBreite(f.schulart, nr == KlassenJobNr::Leistungsbilanz
                                                             ? ListenJob::Leistungsbilanz
                                                             : ListenJob::Notendurchschnitte));
            // The print menu's font: 10 points for the averages and a Gymnasium's balance, else 9.
            const double schrift =
                nr == KlassenJobNr::Notendurchschnitte || QString(f.schulart) == "GY" ? 10 : 9;
            for (const auto& p : papiere) {
                SCOPED_TRACE(QStringLiteral("%1 %2 job %3 on %4")
                                 .arg(f.schulart, f.arten)
                                 .arg(int(nr))
                                 .arg(p.name)
                                 .toStdString());
                drucker->width = p.breite;
                drucker->setFontSize(schrift);
                drucker->events.clear();
                AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
                ASSERT_EQ(lauf(nr, {1}), LaufEnde::Fertig);
                QStringList gedruckt;
                bool kleiner = false;
                for (const RecordingPrinter::Event& e : drucker->texts()) {
                    QString t = e.text;
                    while (t.endsWith(' '))
                        t.chop(1);
                    if (!t.isEmpty() && t.count('-') != t.size())
                        gedruckt << t;
                    kleiner = kleiner || e.size < schrift;
                }
                EXPECT_EQ(gedruckt, zeilen);
                // 0.6 em a character of the fixed-pitch font: 12 twips a point.
                EXPECT_EQ(kleiner, p.breite / (schrift * 12) < breiteste) << breiteste;
                EXPECT_EQ(drucker->fontSize(), schrift);
            }
        }
    }
}

namespace {

// The figures of list lines in their order: what stands between blanks and colons. The dashed
// rules, which run to the paper's edge, hold none.
QStringList figuren(const QStringList& zeilen)
{
    static const QRegularExpression trenner(QStringLiteral("[ :]+"));
    QStringList aus;
    for (const QString& z : zeilen)
        if (z.count('-') + z.count(' ') != z.size())
            aus += z.split(trenner, Qt::SkipEmptyParts);
    return aus;
}

// Where the pupils' averages (bilanz: their compulsory electives) stand, counted from the
// column of their heading ("Durch-", "Weit") in the head above them.
QList<qsizetype> versaetze(const QStringList& zeilen, bool bilanz)
{
    const QString kopf = bilanz ? QStringLiteral("Weit") : QStringLiteral("Durch-");
    const QRegularExpression wert(bilanz ? QStringLiteral("Ita3") : QStringLiteral("\\d,\\d\\d"));
    qsizetype spalte = -1;
    QList<qsizetype> aus;
    for (const QString& z : zeilen) {
        if (z.contains(kopf))
            spalte = z.indexOf(kopf);
        if (const QRegularExpressionMatch m = wert.match(z); m.hasMatch())
            aus << m.capturedStart() - spalte;
    }
    return aus;
}

} // namespace

// The Realschule's lists at their widest (a pupil of each report kind, every column filled)
// on paper of 105, 120 and 130 mm, and on paper exactly as wide as the widest line in the
// menu's font and in the smallest font, and one twip narrower: every figure of every line,
// the head's included, reaches the page in the order of the list, inside the paper. The font
// is made smaller only where the widest line does not fit; the lines wrap only where it does
// not fit in the smallest font, and a wrapped figure keeps its place beside its heading.
TEST_F(Listen, NarrowPaperLosesNoFigure)
{
    breitesteKlasse("RS", "AZ");
    const double mm = 1440 / 25.4;
    enum Breite { Papier, Genau, Schmaler, GenauKlein, SchmalerKlein };
    const struct {
        const char* name;
        Breite art;
        double papier; // mm, for Papier
        bool kleinerSchnitt, umbruchSchnitt; // the averages: a smaller font, wrapped lines
        bool kleinerBilanz, umbruchBilanz;   // the balance
    } faelle[] = {
        {"105 mm", Papier, 105, true, true, true, true},
        {"120 mm", Papier, 120, true, true, true, true},
        {"130 mm", Papier, 130, true, false, true, true},
        {"exactly the widest line", Genau, 0, false, false, false, false},
        {"a twip narrower", Schmaler, 0, true, false, true, false},
        {"exactly the widest line in the smallest font", GenauKlein, 0, true, false, true, false},
        {"a twip narrower in the smallest font", SchmalerKlein, 0, true, true, true, true},
    };
    for (KlassenJobNr nr : {KlassenJobNr::Notendurchschnitte, KlassenJobNr::Leistungsbilanz}) {
        const bool bilanz = nr == KlassenJobNr::Leistungsbilanz;
        int breiteste = 0;
        const QStringList zeilen = alsText(nr, breiteste);
        const QStringList erwartet = figuren(zeilen);
        ASSERT_TRUE(erwartet.contains("2026/27"));
        ASSERT_EQ(versaetze(zeilen, bilanz).size(), 2);
        EXPECT_EQ(breiteste, ListenBreite("RS", bilanz ? ListenJob::Leistungsbilanz : ListenJob::Notendurchschnitte));
        const double schrift = bilanz ? 9 : 10; // the print menu's font
        for (const auto& f : faelle) {
            SCOPED_TRACE(QStringLiteral("%1 on %2").arg(bilanz ? "balance" : "averages", f.name).toStdString());
            // A character's width at a size, as the paper's device measures it.
            auto zeichen = [](double groesse) {
                velto::test::PdfPapier messung(QString(), 10000);
                messung.setFontSize(groesse);
                return messung.textWidth("a");
            };
            double breite = (f.papier - 2 * velto::test::PdfPapier::Rand / mm) * mm;
            if (f.art != Papier)
                breite = breiteste * zeichen(f.art == Genau || f.art == Schmaler ? schrift : ListenKleinsteSchrift)
                    - (f.art == Schmaler || f.art == SchmalerKlein ? 1 : 0);
            const QString pdf = tmp.filePath("schmal.pdf");
            QFile::remove(pdf);
            {
                velto::test::PdfPapier papier(pdf, breite);
                setPrinter(&papier);
                const auto zurueck = qScopeGuard([this] { setPrinter(&*drucker); });
                papier.setFontSize(schrift);
                AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
                ASSERT_EQ(lauf(nr, {1}), LaufEnde::Fertig);
                EXPECT_EQ(papier.fontSize(), schrift);
                QStringList gedruckt;
                double groesse = schrift;
                for (const velto::test::PdfPapier::Text& t : papier.texte) {
                    gedruckt << t.text;
                    groesse = std::min(groesse, t.size);
                }
                EXPECT_EQ(figuren(gedruckt), erwartet);
                EXPECT_EQ(groesse < schrift, bilanz ? f.kleinerBilanz : f.kleinerSchnitt) << groesse;
                EXPECT_EQ(gedruckt.size() > zeilen.size(), bilanz ? f.umbruchBilanz : f.umbruchSchnitt);
                // A wrapped average stands where it stands beside "Durch-" in the list, wrapped
                // compulsory electives beside "Weit".
                EXPECT_EQ(versaetze(gedruckt, bilanz), versaetze(zeilen, bilanz));
            }
            const QString verletzt = velto::test::RaenderVerletzt(pdf, 0.6);
            EXPECT_TRUE(verletzt.isEmpty()) << verletzt.toStdString();
            // VELTO_BILDER=<folder> keeps each list's PDF there, to look at by hand.
            if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !bilder.isEmpty()) {
                QDir().mkpath(bilder);
                const QString name = QStringLiteral("%1/%2_%3.pdf").arg(bilder, bilanz ? "Leistungsbilanz" : "Notendurchschnitte",
                                                                         QString(f.name).replace(' ', '_'));
                QFile::remove(name);
                EXPECT_TRUE(QFile::copy(pdf, name));
            }
        }
    }
}

// On paper whose printable width is exactly n characters of the fixed-pitch font, as the
// printer's device measures them, a line holds n characters; on paper a twip narrower, n - 1.
// The width comes from the page's measure in millimetres, which is a hair off the twips.
TEST_F(Listen, ALineExactlyAsWideAsThePaperFits)
{
    for (double groesse : {ListenKleinsteSchrift, 9.0, 10.0}) {
        velto::test::PdfPapier messung(QString(), 10000);
        messung.setFontSize(groesse);
        const double zeichen = messung.textWidth("a");
        for (int n = 40; n <= ListenZeilenBreite; ++n) {
            for (int weniger : {0, 1}) {
                velto::test::PdfPapier papier(QString(), n * zeichen - weniger);
                papier.setFontSize(groesse);
                EXPECT_EQ(ZeichenJeZeile(papier), n - weniger) << groesse << " pt, " << n << " characters";
            }
        }
    }
}

// Fitting a list to the paper never makes the font larger: a font chosen below the smallest
// stays, and the lines wrap.
TEST_F(Listen, FittingNeverEnlargesTheFont)
{
    drucker->width = 50 * 60; // fifty characters of 5 points
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
    for (double groesse : {5.0, 5.5}) {
        drucker->setFontSize(groesse);
        AusgabeZustand(g).ListenSammeln = false;
        EXPECT_EQ(ListenSchriftEinpassen(g, 90), 0) << groesse;
        EXPECT_EQ(drucker->fontSize(), groesse);
        EXPECT_TRUE(AusgabeZustand(g).ListenSammeln) << groesse;
    }
}

// A wrapped line near the foot of a page goes whole to the next page, so a continuation never
// stands without the name above it; a line that fits takes the last line of the page.
TEST_F(Listen, AWrappedLineStaysOnOnePage)
{
    drucker->setFontSize(10);
    drucker->width = 10 * 120;  // ten characters
    drucker->height = 3 * 240;  // three lines
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
    for (const char* text : {"eins", "zwei", "aaaa bbbb cccc", "drei", "vier", "fuenf"}) {
        QString z = QString::fromLatin1(text).leftJustified(ListenZeilenBreite);
        ASSERT_EQ(ListenZeileAusgeben(g, z), 0);
    }
    QStringList seiten;
    for (const RecordingPrinter::Event& e : drucker->texts()) {
        QString t = e.text;
        while (t.endsWith(' '))
            t.chop(1);
        seiten << QStringLiteral("%1 %2").arg(e.page).arg(t);
    }
    EXPECT_EQ(seiten, (QStringList{"1 eins", "1 zwei", "2 aaaa bbbb", "2      cccc", "2 drei", "3 vier", "3 fuenf"}));
}

// Lines a list collected for wrapping together that no page end followed (a run that ended
// early) are printed when the output ends, none lost.
TEST_F(Listen, CollectedLinesArePrintedWhenTheOutputEnds)
{
    drucker->setFontSize(10);
    drucker->width = 10 * 120;
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
    AusgabeZustand(g).ListenSammeln = true;
    for (const char* text : {"eins", "zwei drei vier"}) {
        QString z = QString::fromLatin1(text).leftJustified(ListenZeilenBreite);
        ASSERT_EQ(ListenZeileAusgeben(g, z), 0);
    }
    EXPECT_TRUE(drucker->texts().isEmpty());
    EXPECT_TRUE(AusgabeAbschliessen(g));
    QStringList gedruckt;
    for (const RecordingPrinter::Event& e : drucker->texts())
        gedruckt << e.text;
    EXPECT_EQ(gedruckt, (QStringList{"eins", "zwei drei", "     vier"}));
    EXPECT_FALSE(AusgabeZustand(g).ListenSammeln);
}

// A class of interim reports with annual and discharge reports among them: each pupil of both
// lists stands under a head that names his own report kind.
TEST_F(Listen, EachPupilStandsUnderTheHeadOfHisReportKind)
{
    DatensatzBauer b;
    schule(b, "RS");
    b.faecherspiegel("000", "ohne", {"Rel", "D", "E"});
    b.klasse("9c", 9);
    const struct {
        const char* name;
        QChar art;
        const char* wort;
    } schueler[] = {{"Arm", 'Z', "ZWISCHENZEUGNIS"},
                    {"Berg", 'Z', "ZWISCHENZEUGNIS"},
                    {"Cramer", 'J', "JAHRESZEUGNIS"},
                    {"Dietz", 'E', "ENTLASSUNGZEUGNIS"},
                    {"Ernst", 'Z', "ZWISCHENZEUGNIS"}};
    for (const auto& p : schueler)
        b.schueler("9c", p.name, "X", "W")->setText(SchuelerSatz::ZEUGNISDATEN, zd(p.art, "000", "222", "", "", '-'));
    laden(b);
    for (KlassenJobNr nr : {KlassenJobNr::Leistungsbilanz, KlassenJobNr::Notendurchschnitte}) {
        SCOPED_TRACE(int(nr));
        const QString ziel = tmp.filePath("arten.txt");
        inDatei(ziel);
        ASSERT_EQ(lauf(nr, {1}), LaufEnde::Fertig);
        const QStringList zeilen = QString::fromLatin1(bytes(ziel)).split("\r\n");
        EXPECT_EQ(zeilen.filter("KLASSENLEITER").size(), 4);
        QString kopf;
        int gefunden = 0;
        for (const QString& z : zeilen) {
            if (z.startsWith("KLASSENLEITER"))
                kopf = z.mid(60).trimmed();
            for (const auto& p : schueler)
                if (z.startsWith(QString(p.name) + " X")) {
                    ++gefunden;
                    EXPECT_EQ(kopf, QString(p.wort)) << p.name;
                }
        }
        EXPECT_EQ(gefunden, 5);
    }
}

// Pupils of one class with subject tables in different slot orders: every grade of both lists
// stands under its own subject's code, read down the three head rows above the pupil's line.
TEST_F(Listen, EveryGradeStandsUnderItsOwnSubjectsCode)
{
    const struct {
        const char* schulart;
        QStringList erste, zweite; // two tables: same subjects, other order
    } faelle[] = {
        {"VS", {"R", "D", "M", "HSU", "S", "Mu", "Ku", "We", "E"}, {"R", "D", "M", "E", "HSU", "Mu", "Ku", "S", "We"}},
        {"GY", kGyFaecher, {"Eth", "D", "L", "E", "F", "M", "Ph", "Ch", "Bi", "G", "Ek", "Sk", "WiR", "KuE", "Mus", "S"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.schulart);
        DatensatzBauer b;
        schule(b, f.schulart);
        b.faecherspiegel("T01", "erste", f.erste);
        b.faecherspiegel("T02", "zweite", f.zweite);
        b.faecherspiegel("000", "ohne", {"D"});
        b.klasse("7a", 7);
        const struct {
            const char* name;
            const char* fsp;
        } schueler[] = {{"Aal", "T01"}, {"Bach", "T02"}, {"Cohn", "T02"}, {"Dorn", "T01"}};
        for (const auto& s : schueler)
            b.schueler("7a", s.name, "X", "W")->setText(SchuelerSatz::ZEUGNISDATEN, zd('J', s.fsp, "123456123456123456"));
        laden(b);
        for (KlassenJobNr nr : {KlassenJobNr::Leistungsbilanz, KlassenJobNr::Notendurchschnitte}) {
            SCOPED_TRACE(int(nr));
            const QString ziel = tmp.filePath("reihenfolge.txt");
            inDatei(ziel);
            ASSERT_EQ(lauf(nr, {1}), LaufEnde::Fertig);
            const QStringList zeilen = QString::fromLatin1(bytes(ziel)).split("\r\n");
            qsizetype kopf = -1;
            int gefunden = 0;
            for (qsizetype z = 0; z < zeilen.size(); ++z) {
                if (zeilen[z].startsWith("         FACH:"))
                    kopf = z;
                for (const auto& s : schueler) {
                    if (!zeilen[z].startsWith(QString(s.name) + " X"))
                        continue;
                    ++gefunden;
                    ASSERT_GE(kopf, 0);
                    const QStringList& codes = QString(s.fsp) == "T01" ? f.erste : f.zweite;
                    for (int i = 1; i <= codes.size(); ++i) {
                        QString code;
                        for (int r = 0; r < 3; ++r)
                            code += zeilen[kopf + r].mid(2 * i + 14, 1);
                        EXPECT_EQ(code.trimmed(), codes[i - 1]) << s.name << " slot " << i;
                    }
                }
            }
            EXPECT_EQ(gefunden, 4);
        }
    }
}

// Both lists look a pupil's subject table up in the index, and decode its subjects, only
// when its code is not the previous pupil's, and his report form only when its code is not:
// a class of tables A A B A reads and decodes three times per run, of forms F F F G twice,
// and the next run afresh.
TEST_F(Listen, ListsReadASubjectTableAndFormOnlyWhenTheirCodeChanges)
{
    DatensatzBauer b;
    schule(b, "GY");
    b.faecherspiegel("T01", "erste", kGyFaecher);
    b.faecherspiegel("T02", "zweite", {"D", "M"});
    b.faecherspiegel("000", "ohne", {"D"});
    b.klasse("7a", 7);
    const struct {
        const char* name;
        const char* fsp;
        const char* formular;
    } schueler[] = {{"Aal", "T01", "GYJ"}, {"Bach", "T01", "GYJ"}, {"Cohn", "T02", "GYJ"}, {"Dorn", "T01", "GYJ2"}};
    for (const auto& s : schueler) {
        SchuelerSatz* p = b.schueler("7a", s.name, "X", "W");
        p->setText(SchuelerSatz::ZEUGNISDATEN, zd('J', s.fsp, "1234561234"));
        p->setText(SchuelerSatz::FORMULAR, s.formular);
    }
    laden(b);
    for (KlassenJobNr nr : {KlassenJobNr::Leistungsbilanz, KlassenJobNr::Notendurchschnitte}) {
        SCOPED_TRACE(int(nr));
        for (int lauf = 1; lauf <= 2; ++lauf) {
            inDatei(tmp.filePath("tabellen.txt"));
            const quint64 tabellen = ListenTabellenGelesen();
            const quint64 entschluesselt = ListenTabellenEntschluesselt();
            const quint64 formen = ListenFormenGelesen();
            ASSERT_EQ(this->lauf(nr, {1}), LaufEnde::Fertig);
            EXPECT_EQ(ListenTabellenGelesen() - tabellen, 3u) << lauf;
            EXPECT_EQ(ListenTabellenEntschluesselt() - entschluesselt, 3u) << lauf;
            EXPECT_EQ(ListenFormenGelesen() - formen, 2u) << lauf;
        }
    }
}

// The averages list takes a table's slots (which hold a subject, which weigh nothing) once per
// table of the run, not for every pupil: a class of eight pupils per table reads as many slot
// fields as a class of one pupil per table over the same tables.
TEST_F(Listen, AveragesListReadsATablesSlotsOncePerTableNotPerPupil)
{
    DatensatzBauer b;
    schule(b, "GY");
    b.faecherspiegel("T01", "erste", kGyFaecher);
    b.faecherspiegel("T02", "zweite", {"D", "M"});
    b.faecherspiegel("000", "ohne", {"D"});
    const struct {
        const char* klasse;
        int jeTabelle;
    } klassen[] = {{"7a", 1}, {"7b", 8}};
    for (const auto& k : klassen) {
        b.klasse(k.klasse, 7);
        for (const char* fsp : {"T01", "T02"})
            for (int i = 0; i < k.jeTabelle; ++i) {
                SchuelerSatz* p = b.schueler(k.klasse, QStringLiteral("%1_%2").arg(fsp).arg(i, 2, 10, QLatin1Char('0')),
                                             "X", "W");
                p->setText(SchuelerSatz::ZEUGNISDATEN, zd('J', fsp, "1234561234"));
                p->setText(SchuelerSatz::FORMULAR, "GYJ");
            }
    }
    laden(b);
    quint64 gelesen[2] = {};
    for (int klasse = 1; klasse <= 2; ++klasse) {
        inDatei(tmp.filePath(QStringLiteral("schnitt%1.txt").arg(klasse)));
        const quint64 vorher = FspSlotsGelesen();
        ASSERT_EQ(lauf(KlassenJobNr::Notendurchschnitte, {klasse}), LaufEnde::Fertig);
        gelesen[klasse - 1] = FspSlotsGelesen() - vorher;
    }
    EXPECT_GT(gelesen[0], 0u);
    EXPECT_EQ(gelesen[1], gelesen[0]);
}

// The electives on the balance's second line: each with the grade of its own slot of report
// part 5, whichever slots before it are empty.
TEST_F(Listen, BalanceGivesEachElectiveTheGradeOfItsSlot)
{
    const struct {
        QStringList wahlfaecher; // WAHLFACH1 to 4
        const char* noten;       // report part 5
        const char* zeile;       // from "Wahlf: " on
    } faelle[] = {
        {{"Inf", "", "Chr", ""}, "2 3 ", "Wahlf: Inf2 Chr3 "},
        {{"", "Chr", "", ""}, " 1  ", "Wahlf: Chr1 "},
        {{"", "", "", "Orc"}, "   4", "Wahlf: Orc4 "},
        {{"Inf", "Chr", "Orc", "Thea"}, "1234", "Wahlf: Inf1 Chr2 Orc3 The4 "},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.zeile);
        DatensatzBauer b;
        schule(b, "VS");
        b.faecherspiegel("000", "ohne", {"D"});
        b.klasse("7a", 7);
        SchuelerSatz* s = b.schueler("7a", "Alt", "Anna", "W");
        s->setText(SchuelerSatz::ZEUGNISDATEN, zd('J', "000", "2", "", f.noten));
        const SchuelerSatz::Feld felder[] = {SchuelerSatz::WAHLFACH1, SchuelerSatz::WAHLFACH2, SchuelerSatz::WAHLFACH3,
                                             SchuelerSatz::WAHLFACH4};
        for (int i = 0; i < 4; ++i)
            s->setText(felder[i], f.wahlfaecher[i]);
        laden(b);
        const QString ziel = tmp.filePath("wahlfach.txt");
        inDatei(ziel);
        ASSERT_EQ(lauf(KlassenJobNr::Leistungsbilanz, {1}), LaufEnde::Fertig);
        const QStringList zeilen = QString::fromLatin1(bytes(ziel)).split("\r\n");
        const qsizetype z = zeilen.indexOf(QRegularExpression("Alt Anna.*"));
        ASSERT_GE(z, 0);
        EXPECT_EQ(zeilen[z + 1].mid(22, qsizetype(strlen(f.zeile))), QString(f.zeile)) << zeilen[z + 1].toStdString();
    }
}

TEST_F(Listen, EveryClassGetsItsHeadAndTheFirstStartsAtTheChosenPupil)
{
    DatensatzBauer b;
    schule(b, "GY");
    b.faecherspiegel("000", "ohne", kGyFaecher);
    for (const char* k : {"9a", "9b"}) {
        b.klasse(k, 9);
        for (const char* n : {"Anna", "Berta", "Clara"})
            b.schueler(k, QString::fromLatin1(k).toUpper(), n, "W")
                ->setText(SchuelerSatz::ZEUGNISDATEN, zd('J', "000", "2222"));
    }
    laden(b);
    const QString ziel = tmp.filePath("zwei.txt");
    inDatei(ziel);
    EXPECT_EQ(lauf(KlassenJobNr::Notendurchschnitte, {1, 2}, 3), LaufEnde::Fertig);
    const QString text = QString::fromLatin1(bytes(ziel));
    EXPECT_EQ(text.count("KLASSE :"), 2);
    EXPECT_FALSE(text.contains("9A Anna"));
    EXPECT_FALSE(text.contains("9A Berta"));
    EXPECT_TRUE(text.contains("9A Clara"));
    for (const char* n : {"9B Anna", "9B Berta", "9B Clara"})
        EXPECT_TRUE(text.contains(n)) << n;
}

TEST_F(Listen, RefusedGradeLevelStopsTheRunAndClosesTheFile)
{
    DatensatzBauer b;
    schule(b, "VS");
    b.faecherspiegel("000", "ohne", {"D", "M"});
    b.klasse("7a", 7);
    b.schueler("7a", "Alt", "Anna", "W")->setText(SchuelerSatz::ZEUGNISDATEN, zd('J', "000", "22"));
    b.klasse("2a", 2);
    b.schueler("2a", "Jung", "Jan", "M");
    b.klasse("8a", 8);
    b.schueler("8a", "Spaet", "Sepp", "M");
    laden(b);
    const QString ziel = tmp.filePath("stopp.txt");
    inDatei(ziel);
    EXPECT_EQ(lauf(KlassenJobNr::Leistungsbilanz, {1, 2, 3}), LaufEnde::Abgebrochen);
    EXPECT_EQ(abbruch, -1);
    EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[3], 0); // the text file is closed
    ASSERT_FALSE(ohneDateihinweis().isEmpty());
    EXPECT_EQ(ohneDateihinweis().last(), QString::fromUtf8("Nicht geeignet für 1./2. Jahrgangsstufe!"));
    const QString text = QString::fromLatin1(bytes(ziel));
    EXPECT_TRUE(text.contains("Alt Anna"));
    EXPECT_FALSE(text.contains("Spaet"));
}

TEST_F(Listen, CardJobsTellTheyAreNotAvailableAndStop)
{
    klasseMitZweiSchuelern();
    g.zustand<Stapeldruck>().DruckLaeuft = -1;
    EXPECT_EQ(lauf(KlassenJobNr::Pdf, {1}), LaufEnde::Fehler);
    EXPECT_EQ(abbruch, -1);
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->messages().at(0).text, NichtVerfuegbarMeldung());
}

// A card job asks for the class selection's choices before each pupil and hands them on.
TEST_F(Listen, CardJobsTakeTheChoicesAsTheyAreAtEachPupil)
{
    klasseMitZweiSchuelern();
    struct Dienst : KartenDienst {
        QList<int> wahl;
        void zeugnisDrucken(VlGlobal&, qint16 modus, qint16&, qint16&, const render::DruckAuftrag& a) override
        {
            wahl << modus * 10 + a.seitenWahl;
        }
        void bemerkListe(VlGlobal&, qint16&, qint16&, qint16&) override {}
    } dienst;
    int gefragt = 0;
    const auto job = JobFuer(KlassenJobNr::Blanko, dienst, [&gefragt](VlGlobal&) {
        render::DruckAuftrag a;
        a.seitenWahl = ++gefragt;
        return a;
    });
    g.zustand<Stapeldruck>().DruckLaeuft = -1;
    LaufAuswahl a;
    a.klassen = {1};
    EXPECT_EQ(KlassenLauf(g, a, *job, abbruch), LaufEnde::Fertig);
    EXPECT_EQ(dienst.wahl, (QList<int>{31, 32}));
}

TEST_F(Listen, GiftedListOfGradeLevelTen)
{
    DatensatzBauer b;
    schule(b, "GY");
    b.klasse("9a", 9);
    b.schueler("9a", "Neun", "Nina", "W")->setText(SchuelerSatz::ZEUGNISDATEN, zd('J', "000", "1111"));
    const double noten[] = {1.2, 1.5, 1.8, 1.8, 1.8, 2.0, 2.5, 3.0, 3.5, 4.0};
    const char* klassen[] = {"10a", "10b"};
    for (const char* k : klassen)
        b.klasse(k, 10);
    int i = 0;
    for (double n : noten) {
        // Ten grades averaging n: tenths as a mix of two neighbouring digits.
        const int zehntel = int(std::lround(n * 10));
        const int unten = zehntel / 10;
        const int hoch = zehntel % 10;
        QString s = QString(hoch, QChar('0' + unten + 1)) + QString(10 - hoch, QChar('0' + unten));
        b.schueler(klassen[i % 2], QString::fromUtf8("Schüler%1").arg(i, 2, 10, QChar('0')), "X", "M")
            ->setText(SchuelerSatz::ZEUGNISDATEN, zd('J', "000", s));
        ++i;
    }
    b.schueler("10b", "Ohne", "Note", "W"); // counted, not ranked
    b.schueler("10b", "Weg", "Weg", "W")->setZahl(SchuelerSatz::AUSTRITT, 1);
    b.klasse("11a", 11);
    b.schueler("11a", "Elf", "Eli", "M")->setText(SchuelerSatz::ZEUGNISDATEN, zd('J', "000", "1111"));
    laden(b);
    const QString ziel = tmp.filePath("begabte_10.txt");
    inDatei(ziel);
    EXPECT_TRUE(BegabtenLauf(g, 10));
    EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[3], 0);
    vergleiche(ziel, "begabte_10.txt");

    // No class of grade 12 and nobody at all: the list still comes, without a crash.
    const QString leer = tmp.filePath("begabte_11.txt");
    inDatei(leer);
    EXPECT_TRUE(BegabtenLauf(g, 11));
    const QString leerText = QString::fromLatin1(bytes(leer));
    EXPECT_TRUE(leerText.contains("Klasse 11a bis Klasse 11a"));
    inDatei(leer);
    EXPECT_TRUE(BegabtenLauf(g, 12));
    EXPECT_TRUE(QString::fromLatin1(bytes(leer)).contains("Gesamtzahl ........................: 0"));

    // On a printer too narrow for a ranked pupil's line (place, name, average and the line to
    // sign on) in the menu's font, the list of grade 10 comes whole in a smaller font, which is
    // the menu's again after the run. The dashed rules run to the paper's edge.
    const auto ohneStriche = [](const QStringList& roh) {
        QStringList aus;
        for (QString z : roh) {
            while (z.endsWith(' '))
                z.chop(1);
            if (!z.isEmpty() && z.count('-') != z.size())
                aus << z;
        }
        return aus;
    };
    const QStringList zeilen = ohneStriche(QString::fromLatin1(bytes(ziel)).split("\r\n"));
    drucker->width = 12 * 567;
    drucker->setFontSize(10);
    drucker->events.clear();
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
    EXPECT_TRUE(BegabtenLauf(g, 10));
    QStringList roh;
    bool kleiner = false;
    for (const RecordingPrinter::Event& e : drucker->texts()) {
        roh << e.text;
        kleiner = kleiner || e.size < 10;
    }
    EXPECT_EQ(ohneStriche(roh), zeilen);
    EXPECT_TRUE(kleiner);
    EXPECT_EQ(drucker->fontSize(), 10);
}

namespace {

// The files of the program folder in g.PrgPfad; false when they are not built.
bool programmdateienBereit(const VlGlobal& g, std::initializer_list<const char*> dateien)
{
    const QDir geliefert(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
    QDir(g.PrgPfad).mkpath("Zeugnisse");
    for (const char* datei : dateien)
        if (!QFile::exists(geliefert.filePath(datei)) || !QFile::copy(geliefert.filePath(datei), g.PrgPfad + datei))
            return false;
    return true;
}

// The template table and the settings every program folder ships.
bool tabelleBereit(const VlGlobal& g) { return programmdateienBereit(g, {"Zeugnisse/Vorlagen.txt", "F_Einstellung.txt"}); }

// The template of the program folder, with the table and settings beside it.
bool vorlageBereit(const VlGlobal& g) { return tabelleBereit(g) && programmdateienBereit(g, {"Zeugnisse/BemerkForm.rtf"}); }

void bemerkungSchreiben(const VlGlobal& g, int pos, int feld, const QByteArray& text)
{
    QFile f(BemerkungsdateiPfad(g, pos, feld));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi " + text + "\\par}");
}

// The remark document of the first class, its pupils in list order; `unten`: a lower remark
// file written for each pupil first (none when empty).
void bemerkDokumentBauen(VlGlobal& g, BemerkDokument& d, const QByteArray& unten = {})
{
    qint16 n = 0;
    KlOrdnung o;
    ASSERT_TRUE(KlListeLesen(g, 1, n, o, g.KlListeCodes));
    ASSERT_GT(n, 0);
    g.KlSchuelerAnz = n;
    bool erster = true;
    for (qint16 pos = 1; pos <= n; ++pos) {
        g.KlSchuelerSatzNr[pos] = g.KlListeCodes[pos];
        ASSERT_TRUE(SchuelerLesen(g, pos));
        if (!unten.isEmpty())
            bemerkungSchreiben(g, pos, 0, unten);
        qint16 abbruch = 0;
        d.BemerkNachWord(g, pos, erster, abbruch);
        ASSERT_EQ(abbruch, 0);
    }
    ASSERT_FALSE(erster);
}

} // namespace

TEST_F(Listen, RemarkDocumentOfTwoBlocksAndOfOneField)
{
    if (!vorlageBereit(g))
        GTEST_SKIP() << "the program folder's templates are not built";
    for (const char* schulart : {"GY", "BS"}) {
        SCOPED_TRACE(schulart);
        DatensatzBauer b;
        schule(b, schulart);
        b.faecherspiegel("000", "ohne", {"D"});
        KlassenSatz* k = b.klasse("05a", 10);
        k->setText(KlassenSatz::K_LEITUNG, "Huber");
        k->setText(KlassenSatz::K_LEITUNG_TITEL, "StR");
        k->setText(KlassenSatz::K_LEITER_GESCHL, "W");
        QString zdaten = zd('U', "000", "2");
        zdaten[SchuelerSatz::Z_EIGENEBEM2.pos - 1] = 'J';
        b.schueler("05a", "Meier", "Anna Lena", "W")->setText(SchuelerSatz::ZEUGNISDATEN, zdaten.replace(56, 1, "J"));
        laden(b);
        BemerkDokument d;
        ASSERT_NO_FATAL_FAILURE(bemerkDokumentBauen(g, d, "Untere Bemerkung"));
        const QString text = d.dokument().body().text();
        EXPECT_TRUE(text.contains("Klassenleiterin"));
        EXPECT_TRUE(text.contains("Huber, StR"));
        // The padded record field is trimmed, so the centred line sits in the middle.
        EXPECT_TRUE(text.contains(QString::fromUtf8("Staatliche Schule am Mühlbach\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains("ZEUGNIS"));
        EXPECT_TRUE(text.contains("5a"));
        EXPECT_TRUE(text.contains("Meier Anna\n" + QString(50, '-')));
        EXPECT_FALSE(text.contains("Anna Lena"));
        EXPECT_TRUE(text.contains("Untere Bemerkung"));
        // Two blocks: the own upper remark without its file stands as "-/-".
        EXPECT_EQ(text.contains("-/-"), QString(schulart) == "GY");
        EXPECT_EQ(d.zweiBloecke(), QString(schulart) == "GY");
    }
}

// The template of the remark document where it is not there as a plain file, or cannot be
// read: the document is not begun, and the one message names the template and what stands at
// its name or why it was not read. Nothing there is waited on: a pipe is never opened, a link
// to /dev/zero never read.
TEST_F(Listen, RemarkDocumentNamesWhatStandsAtItsTemplate)
{
    DatensatzBauer b;
    schule(b, "GY");
    b.faecherspiegel("000", "ohne", {"D"});
    b.klasse("05a", 10);
    b.schueler("05a", "Meier", "Anna", "W")->setText(SchuelerSatz::ZEUGNISDATEN, zd('U', "000", "2"));
    laden(b);
    if (!tabelleBereit(g))
        GTEST_SKIP() << "the program folder's files are not built";
    const QString vorlage = BemerkDokument::VorlagenPfad(g);
    using Art = test::KeineDatei;
    struct Fall {
        const char* was;
        std::function<bool()> legen;
        QString ende; // what the message says after the template's path
    };
    const auto art = [&](Art a) { return [&vorlage, a] { return test::KeineDateiLegen(vorlage, a); }; };
    const auto ist = [](Art a) { return " ist " + test::KeineDateiWort(a) + "! Abbruch!"; };
    const Fall faelle[] = {
        {"a named pipe", art(Art::Pipe), ist(Art::Pipe)},
        {"a link to /dev/zero", art(Art::NullGeraet), ist(Art::NullGeraet)},
        {"a folder", art(Art::Ordner), ist(Art::Ordner)},
        {"a socket", art(Art::Socket), ist(Art::Socket)},
        {"nothing", [] { return true; }, " nicht vorhanden! Abbruch!"},
        {"a link that leads nowhere", [&] { return QFile::link(g.PrgPfad + "weg.rtf", vorlage); },
         " ist eine Verknüpfung auf " + g.PrgPfad + "weg.rtf, die ins Leere führt! Abbruch!"},
        {"a file that is no RTF",
         [&] {
             QFile f(vorlage);
             return f.open(QIODevice::WriteOnly) && f.write("kein RTF") == 8;
         },
         " nicht lesbar! Abbruch!\r\n"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        if (QFileInfo(vorlage).isDir() && !QFileInfo(vorlage).isSymLink())
            ASSERT_TRUE(QDir(vorlage).removeRecursively());
        else
            QFile::remove(vorlage);
        ASSERT_TRUE(f.legen());
        dialogs->clear();
        BemerkDokument d;
        KlOrdnung o;
        qint16 n = 0;
        ASSERT_TRUE(KlListeLesen(g, 1, n, o, g.KlListeCodes));
        ASSERT_EQ(n, 1);
        g.KlSchuelerAnz = n;
        g.KlSchuelerSatzNr[1] = g.KlListeCodes[1];
        ASSERT_TRUE(SchuelerLesen(g, 1));
        bool erster = true;
        qint16 abbruch = 0;
        d.BemerkNachWord(g, 1, erster, abbruch);
        EXPECT_EQ(abbruch, -1);
        EXPECT_TRUE(erster);
        ASSERT_EQ(dialogs->messages().size(), 1);
        const MessageRequest m = dialogs->messages().first();
        EXPECT_EQ(m.icon, MsgIcon::Critical);
        EXPECT_TRUE(m.text.startsWith("Zeugnisvorlage: " + vorlage + f.ende)) << m.text.toStdString();
        // A template that cannot be read says why after the line.
        if (f.ende.endsWith("\r\n"))
            EXPECT_GT(m.text.size(), ("Zeugnisvorlage: " + vorlage + f.ende).size() + 10) << m.text.toStdString();
        else
            EXPECT_EQ(m.text, "Zeugnisvorlage: " + vorlage + f.ende);
    }
}

// The computed lower remark on the document is the card's: every line, the last included, and
// an elective with a line of its own only where the card has no such line (the Gymnasium card
// has none, so its grade stands in the remark).
TEST_F(Listen, RemarkDocumentHasTheComputedLowerRemarkOfTheCard)
{
    if (!vorlageBereit(g))
        GTEST_SKIP() << "the program folder's templates are not built";
    DatensatzBauer b;
    schule(b, "GY");
    b.faecherspiegel("000", "ohne", {"D"});
    b.fach("10", "Chr", "Chor").setText(FachSatz::F_BESONDERHEIT, "N");
    b.klasse("07a", 7)->setText(KlassenSatz::K_LEITUNG, "Huber");
    SchuelerSatz* s = b.schueler("07a", "Meier", "Anna", "W");
    s->setText(SchuelerSatz::ZEUGNISDATEN, zd('J', "000", "2", "", "1", 'A'));
    s->setText(SchuelerSatz::WAHLFACH1, "Chr");
    s->setText(SchuelerSatz::FORMULAR, "GY_J_");
    laden(b);
    ASSERT_TRUE(LadeFaecher(g));
    BemerkDokument d;
    ASSERT_NO_FATAL_FAILURE(bemerkDokumentBauen(g, d));
    const QString text = d.dokument().body().text();
    EXPECT_TRUE(text.contains("Wahlunterricht Chor : Note sehr gut.")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Im nächsten Schuljahr kann Notenausgleich nicht mehr zugebilligt werden.")))
        << text.toStdString();
}

// The computed lower remark reads the template table: a table that cannot serve stops the
// document at its first pupil with the one message that names it; no document is begun.
TEST_F(Listen, RemarkDocumentStopsWhenTheTemplateTableCannotServe)
{
    if (!vorlageBereit(g))
        GTEST_SKIP() << "the program folder's templates are not built";
    DatensatzBauer b;
    schule(b, "GY");
    b.faecherspiegel("000", "ohne", {"D"});
    b.klasse("07a", 7)->setText(KlassenSatz::K_LEITUNG, "Huber");
    for (const char* name : {"Meier", "Berg"}) {
        SchuelerSatz* s = b.schueler("07a", name, "Anna", "W");
        s->setText(SchuelerSatz::ZEUGNISDATEN, zd('J', "000", "2", "", "1", 'A'));
        s->setText(SchuelerSatz::FORMULAR, "GY_J_");
    }
    laden(b);
    ASSERT_TRUE(LadeFaecher(g));
    const QString tabelle = g.PrgPfad + "Zeugnisse/Vorlagen.txt";
    const QString ganz = tabelle + ".ganz";
    ASSERT_TRUE(QFile::rename(tabelle, ganz));
    using Art = test::KeineDatei;
    struct Fall {
        const char* was;
        std::function<bool()> legen;
        QString gesagt;
    };
    const Fall faelle[] = {
        {"nothing", [] { return true; }, "nicht vorhanden"},
        {"a named pipe", [&] { return test::KeineDateiLegen(tabelle, Art::Pipe); }, test::KeineDateiWort(Art::Pipe)},
        {"a link to /dev/zero", [&] { return test::KeineDateiLegen(tabelle, Art::NullGeraet); },
         test::KeineDateiWort(Art::NullGeraet)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        QFile::remove(tabelle);
        ASSERT_TRUE(f.legen());
        dialogs->clear();
        KlOrdnung o;
        qint16 n = 0;
        ASSERT_TRUE(KlListeLesen(g, 1, n, o, g.KlListeCodes));
        ASSERT_EQ(n, 2);
        g.KlSchuelerAnz = n;
        BemerkDokument d;
        bool erster = true;
        qint16 abbruch = 0;
        for (qint16 pos = 1; pos <= n && abbruch == 0; ++pos) {
            g.KlSchuelerSatzNr[pos] = g.KlListeCodes[pos];
            ASSERT_TRUE(SchuelerLesen(g, pos));
            ASSERT_EQ(g.ZeugnisTeile[14], "N");
            d.BemerkNachWord(g, pos, erster, abbruch);
        }
        EXPECT_EQ(abbruch, -1);
        EXPECT_TRUE(erster); // no document begun
        ASSERT_EQ(dialogs->messages().size(), 1);
        EXPECT_TRUE(dialogs->lastMessage().text.contains(QDir::toNativeSeparators(tabelle) + ": " + f.gesagt))
            << dialogs->lastMessage().text.toStdString();
    }
    // Whole again, the document is made; it asks for the files once for its two pupils.
    QFile::remove(tabelle);
    ASSERT_TRUE(QFile::rename(ganz, tabelle));
    dialogs->clear();
    BemerkDokument d;
    const quint64 vorher = render::ProgrammdateienGefragt();
    ASSERT_NO_FATAL_FAILURE(bemerkDokumentBauen(g, d));
    EXPECT_EQ(render::ProgrammdateienGefragt() - vorher, 1u);
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

// Label sheets with the computed lower remark read the template table: one that cannot serve
// stops the run once, before the first label, whichever pupil would be the first to need it;
// sheets of the pupils' own remarks only never ask for it.
TEST_F(Listen, LabelSheetsStopBeforeTheFirstLabelWhenTheTemplateTableCannotServe)
{
    klasseMitZweiSchuelern();
    struct Dienst : KartenDienst {
        int etiketten = 0;
        void zeugnisDrucken(VlGlobal&, qint16, qint16&, qint16&, const render::DruckAuftrag&) override {}
        void bemerkListe(VlGlobal&, qint16&, qint16&, qint16&) override { ++etiketten; }
    } dienst;
    const QString prg = tmp.filePath("prg/");
    ASSERT_TRUE(QDir().mkpath(prg + "Zeugnisse"));
    g.PrgPfad = prg; // a program folder without its template table
    for (const int geraet : {-1, 0}) {
        SCOPED_TRACE(geraet);
        AusgabeZustand(g).AusgabeGeraet[5] = geraet;
        dialogs->clear();
        dienst.etiketten = 0;
        const auto job = JobFuer(KlassenJobNr::Etiketten, dienst);
        LaufAuswahl a;
        a.klassen = {1};
        const LaufEnde ende = KlassenLauf(g, a, *job, abbruch);
        if (geraet == -1) {
            EXPECT_NE(ende, LaufEnde::Fertig);
            EXPECT_EQ(dienst.etiketten, 0);
            ASSERT_EQ(dialogs->messages().size(), 1);
            EXPECT_TRUE(dialogs->lastMessage().text.contains(QDir::toNativeSeparators(prg + "Zeugnisse/Vorlagen.txt")))
                << dialogs->lastMessage().text.toStdString();
        } else {
            EXPECT_EQ(ende, LaufEnde::Fertig);
            EXPECT_EQ(dienst.etiketten, 2);
            EXPECT_TRUE(dialogs->messages().isEmpty());
        }
    }
}

// Each pupil's upper remark of text modules takes as many modules as his own report form
// has room for, as his card does, whatever form the first pupil of the class has.
TEST_F(Listen, RemarkDocumentTakesEachPupilsModulesByHisOwnForm)
{
    if (!vorlageBereit(g))
        GTEST_SKIP() << "the program folder's templates are not built";
    DatensatzBauer b;
    schule(b, "GY");
    b.faecherspiegel("000", "ohne", {"D"});
    b.formular("GY_K", "kurz").setZahl(ZFormSatz::ZF_BEM_OBEN, 1);
    b.formular("GY_L", "lang").setZahl(ZFormSatz::ZF_BEM_OBEN, 5);
    for (int i = 1; i <= 6; ++i)
        b.baustein(QString("B%1").arg(i), "G1", QString("Er kann %1.").arg(i), QString("Sie kann %1.").arg(i), "", "");
    b.klasse("07a", 7)->setText(KlassenSatz::K_LEITUNG, "Huber");
    QString liste;
    for (int i = 1; i <= 6; ++i)
        liste += IntZuStr(i) + "0";
    liste = liste.leftJustified(108, ' ');
    for (const char* form : {"GY_K", "GY_L", "GY_K"}) {
        QString zdaten = zd('J', "000", "2");
        zdaten.replace(SchuelerSatz::Z_BEM1LISTE.pos - 1, 108, form == QString("GY_K") ? liste.left(6).leftJustified(108, ' ') : liste);
        SchuelerSatz* s = b.schueler("07a", form, "Anna", "W");
        s->setText(SchuelerSatz::ZEUGNISDATEN, zdaten);
        s->setText(SchuelerSatz::FORMULAR, form);
    }
    laden(b);
    BemerkDokument d;
    ASSERT_NO_FATAL_FAILURE(bemerkDokumentBauen(g, d));
    const QString text = d.dokument().body().text().simplified();
    EXPECT_TRUE(text.contains("GY_K Anna " + QString(50, '-') + " Sie kann 1. Sie kann 2."));
    EXPECT_TRUE(text.contains("GY_L Anna " + QString(50, '-')
                              + " Sie kann 1. Sie kann 2. Sie kann 3. Sie kann 4. Sie kann 5. Sie kann 6."))
        << text.toStdString();
}

// The upper remark of text modules closes with the empty-field mark; a text with nothing
// beside the mark, by the mark's own rule (blanks only around it), is the mark alone, a line
// break is text of its own, as on the card.
TEST_F(Listen, RemarkDocumentLeavesTheMarkAloneByTheMarksOwnRule)
{
    if (!vorlageBereit(g))
        GTEST_SKIP() << "the program folder's templates are not built";
    const struct {
        const char* baustein;
        const char* block; // the upper block between the pupil's dashes and the lower block
    } faelle[] = {
        {"Sie kann 1.", "Sie kann 1. -/-"},
        {"   ", "-/-"},
        {"\n", "\n -/-"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.baustein);
        DatensatzBauer b;
        schule(b, "GY");
        b.faecherspiegel("000", "ohne", {"D"});
        b.formular("GY_L", "lang").setZahl(ZFormSatz::ZF_BEM_OBEN, 5);
        b.baustein("B1", "G1", f.baustein, f.baustein, "", "");
        b.klasse("07a", 7)->setText(KlassenSatz::K_LEITUNG, "Huber");
        QString zdaten = zd('J', "000", "2");
        zdaten.replace(SchuelerSatz::Z_BEM1LISTE.pos - 1, 108, (IntZuStr(1) + "0").leftJustified(108, ' '));
        SchuelerSatz* s = b.schueler("07a", "Ott", "Anna", "W");
        s->setText(SchuelerSatz::ZEUGNISDATEN, zdaten);
        s->setText(SchuelerSatz::FORMULAR, "GY_L");
        laden(b);
        BemerkDokument d;
        ASSERT_NO_FATAL_FAILURE(bemerkDokumentBauen(g, d));
        const QString text = d.dokument().body().text();
        const QString nachStrichen = text.section(QString(50, '-') + "\n", 1);
        EXPECT_TRUE(nachStrichen.startsWith(QString::fromUtf8(f.block) + "\n")) << text.toStdString();
    }
}

// A special school's card carries a third remark from its own file: the document has it
// after the lower remark, whole, its RTF escapes decoded; a pupil without one gets no block.
TEST_F(Listen, RemarkDocumentOfASpecialSchoolHasTheThirdRemark)
{
    if (!vorlageBereit(g))
        GTEST_SKIP() << "the program folder's templates are not built";
    DatensatzBauer b;
    schule(b, "SVS");
    b.faecherspiegel("000", "ohne", {"D"});
    b.klasse("07a", 7)->setText(KlassenSatz::K_LEITUNG, "Huber");
    for (const char* name : {"Erste", "Zweite"}) {
        QString zdaten = zd('J', "000", "2", "", "", '-', ' ', 'J');
        zdaten[SchuelerSatz::Z_EIGENEBEM2.pos - 1] = 'J';
        b.schueler("07a", name, "Anna", "W")->setText(SchuelerSatz::ZEUGNISDATEN, zdaten);
    }
    laden(b);
    qint16 n = 0;
    KlOrdnung o;
    ASSERT_TRUE(KlListeLesen(g, 1, n, o, g.KlListeCodes));
    g.KlSchuelerAnz = n;
    BemerkDokument d;
    bool erster = true;
    for (qint16 pos = 1; pos <= n; ++pos) {
        g.KlSchuelerSatzNr[pos] = g.KlListeCodes[pos];
        ASSERT_TRUE(SchuelerLesen(g, pos));
        bemerkungSchreiben(g, pos, 1, "Obere.");
        bemerkungSchreiben(g, pos, 0, "Untere.");
        if (pos == 1)
            bemerkungSchreiben(g, pos, 2, "Dritte {\\b Bemerkung} \\'fcber \\{alles\\}.");
        qint16 abbruch = 0;
        d.BemerkNachWord(g, pos, erster, abbruch);
        ASSERT_EQ(abbruch, 0);
    }
    const QString text = d.dokument().body().text().simplified();
    const QString strich = QString(50, '-');
    EXPECT_TRUE(text.contains("Erste Anna " + strich + QString::fromUtf8(" Obere. Untere. Dritte Bemerkung über {alles}. Zweite Anna ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("Zweite Anna " + strich + " Obere. Untere.")) << text.toStdString();
}

// A pupil's remark file that is there but cannot be read (no plain file, no RTF) is named in
// the document with why, never shown as the empty mark; one that is not there is the mark.
TEST_F(Listen, RemarkDocumentNamesARemarkFileItCannotRead)
{
    if (!vorlageBereit(g))
        GTEST_SKIP() << "the program folder's templates are not built";
    DatensatzBauer b;
    schule(b, "BS");
    b.faecherspiegel("000", "ohne", {"D"});
    b.klasse("05a", 10);
    b.schueler("05a", "Meier", "Anna", "W")->setText(SchuelerSatz::ZEUGNISDATEN, zd('U', "000", "2"));
    laden(b);
    using Art = test::KeineDatei;
    struct Fall {
        const char* was;
        std::optional<Art> art; // else a file that is no RTF; `fehlt`: nothing at the name
        bool fehlt;
    };
    const Fall faelle[] = {
        {"a named pipe", Art::Pipe, false},
        {"a link to /dev/zero", Art::NullGeraet, false},
        {"a file that is no RTF", std::nullopt, false},
        {"nothing", std::nullopt, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        qint16 n = 0;
        KlOrdnung o;
        ASSERT_TRUE(KlListeLesen(g, 1, n, o, g.KlListeCodes));
        g.KlSchuelerAnz = n;
        g.KlSchuelerSatzNr[1] = g.KlListeCodes[1];
        ASSERT_TRUE(SchuelerLesen(g, 1));
        const QString pfad = BemerkungsdateiPfad(g, 1, 0);
        QFile::remove(pfad);
        if (f.art)
            ASSERT_TRUE(test::KeineDateiLegen(pfad, *f.art));
        else if (!f.fehlt) {
            QFile datei(pfad);
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
            datei.write("kein RTF");
        }
        BemerkDokument d;
        bool erster = true;
        qint16 abbruch = 0;
        d.BemerkNachWord(g, 1, erster, abbruch);
        ASSERT_EQ(abbruch, 0);
        const QString text = d.dokument().body().text();
        const QString genannt = "Bemerkungsdatei " + QFileInfo(pfad).fileName() + " kann nicht gelesen werden: ";
        EXPECT_EQ(text.contains(genannt), !f.fehlt) << text.toStdString();
        EXPECT_EQ(text.contains("-/-"), f.fehlt) << text.toStdString();
    }
}

// Every pupil's name line and dashes have the template's last characters, whatever stood
// before them: the template's heading for the first pupil, a remark in a large font for the next.
TEST_F(Listen, RemarkDocumentNamesAllLookAlike)
{
    if (!vorlageBereit(g))
        GTEST_SKIP() << "the program folder's templates are not built";
    DatensatzBauer b;
    schule(b, "GY");
    b.faecherspiegel("000", "ohne", {"D"});
    b.klasse("07a", 7)->setText(KlassenSatz::K_LEITUNG, "Huber");
    for (const char* name : {"Meier", "Zorn", "Abel"}) {
        QString zdaten = zd('J', "000", "2");
        zdaten[SchuelerSatz::Z_EIGENEBEM2.pos - 1] = 'J';
        b.schueler("07a", name, "Anna", "W")->setText(SchuelerSatz::ZEUGNISDATEN, zdaten);
    }
    laden(b);
    BemerkDokument d;
    ASSERT_NO_FATAL_FAILURE(bemerkDokumentBauen(g, d, "{\\fs44\\b Gro\\'dfe Bemerkung}"));
    int zeilen = 0;
    for (QTextBlock block = d.dokument().body().qt()->begin(); block.isValid(); block = block.next()) {
        if (!block.text().endsWith(" Anna") && block.text() != QString(50, '-'))
            continue;
        ++zeilen;
        const QTextCharFormat f = QTextCursor(block).charFormat();
        SCOPED_TRACE(block.text().toStdString());
        EXPECT_EQ(f.fontPointSize(), 11.0);
        EXPECT_FALSE(f.font().bold());
    }
    EXPECT_EQ(zeilen, 6);
}

namespace {

struct AbbrechendeSeite : Seitenanzeige {
    VlGlobal& g;
    int* gezeigt;
    AbbrechendeSeite(VlGlobal& g, int* gezeigt) : g(g), gezeigt(gezeigt) {}
    void zeileAnhaengen(const QString&) override {}
    void leeren() override {}
    bool seiteZeigen() override
    {
        ++*gezeigt;
        return false; // "&Abbruch"
    }
};

} // namespace

TEST_F(Listen, CancelInTheScreenPagerStopsAfterTheClass)
{
    DatensatzBauer b;
    schule(b, "VS");
    b.faecherspiegel("000", "ohne", {"D", "M"});
    for (const char* k : {"7a", "8a"}) {
        b.klasse(k, 7);
        b.schueler(k, "Alt", "Anna", "W")->setText(SchuelerSatz::ZEUGNISDATEN, zd('J', "000", "22"));
    }
    laden(b);
    int gezeigt = 0;
    AusgabeZustand(g).DrckScrFabrik = [&gezeigt](VlGlobal& gl) { return std::make_shared<AbbrechendeSeite>(gl, &gezeigt); };
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitBildschirm;
    EXPECT_EQ(lauf(KlassenJobNr::Notendurchschnitte, {1, 2}), LaufEnde::Abgebrochen);
    EXPECT_EQ(abbruch, -1);
    EXPECT_EQ(gezeigt, 1); // the second class never comes
}
