// Line output to the printer (recording fake), the screen pager (a scripted pager) and a text
// file, the choice of the unit and the list-font check.
#include "../common/Heimordner.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "platform/printer/RecordingPrinter.h"
#include "records/dienste/Zeilenausgabe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <deque>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/vfs.h>

using namespace velto;

namespace {

// A screen pager that keeps its page and answers each showing from a queue.
struct TestSeite : Seitenanzeige {
    VlGlobal& g;
    QStringList seite;
    QList<QStringList> gezeigt;
    std::deque<int> antworten; // 0 Weiter, 1 Abbruch; empty: Weiter
    int* gemacht;
    TestSeite(VlGlobal& g, int* gemacht) : g(g), gemacht(gemacht) { ++*gemacht; }
    void zeileAnhaengen(const QString& z) override { seite << z; }
    void leeren() override { seite.clear(); }
    bool seiteZeigen() override
    {
        gezeigt << seite;
        const int antwort = antworten.empty() ? 0 : antworten.front();
        if (!antworten.empty())
            antworten.pop_front();
        return antwort == 0;
    }
};

struct Ausgabe : ::testing::Test {
    VlGlobal g;
    RecordingPrinterGuard drucker;
    ScriptedDialogsGuard dialoge;
    int seitenGemacht = 0;
    std::deque<int> antworten;
    TestSeite* seite = nullptr; // the pager alive at the moment
    velto::test::Heimordner heim; // where the proposed output files lie (~/Zeugnisse/)

    void SetUp() override
    {
        AusgabeZustand(g).DrckScrFabrik = [this](VlGlobal& gl) {
            auto s = std::make_shared<TestSeite>(gl, &seitenGemacht);
            s->antworten = antworten;
            seite = s.get();
            return s;
        };
        drucker->setFontName(QStringLiteral("Liberation Mono"));
        drucker->setFontSize(10); // 120 twips a character: 80 on 17 cm
    }
    QString zeugnisOrdner() const { return heim.pfad() + "/Zeugnisse/"; }
    static QString zeile(const QString& text, int breite = ListenZeilenBreite)
    {
        return text.leftJustified(breite, QLatin1Char(' '));
    }
    static QString seitenende(int breite = ListenZeilenBreite) { return zeile(QString(QChar(12)) + "Rest", breite); }
};

QByteArray dateiInhalt(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

} // namespace

// A line wider than the printer's 80 characters wraps on the printer, losing nothing; the
// screen and the file take it whole.
TEST_F(Ausgabe, ListLineWrapsAtThePrintableWidthOnThePrinterOnly)
{
    const QString lang = QString(100, QLatin1Char('x')) + QString(50, QLatin1Char('y'));
    QString z = lang;
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
    EXPECT_EQ(ListenZeileAusgeben(g, z), 0);
    QStringList gedruckt;
    for (const RecordingPrinter::Event& e : drucker->texts())
        gedruckt << e.text;
    const QString einzug(ListenFortsetzungEinzug, QLatin1Char(' '));
    EXPECT_EQ(gedruckt, (QStringList{lang.left(80), einzug + lang.mid(80, 64), einzug + lang.mid(144)}));
    EXPECT_EQ(z, QString(150, QLatin1Char(' ')));

    z = lang;
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitBildschirm;
    EXPECT_EQ(ListenZeileAusgeben(g, z), 0);
    ASSERT_TRUE(seite);
    EXPECT_EQ(seite->seite, QStringList{lang});
}

// A page-end line, unit by unit: the printer starts a page, the pager shows its page and
// empties it, the text file gets nothing. The rest of the line is dropped everywhere.
TEST_F(Ausgabe, PageEndPerUnit)
{
    struct Fall {
        qint16 einheit;
        int neueSeiten;
        int gezeigt;
    } faelle[] = {{EinheitDrucker, 1, 0}, {EinheitBildschirm, 0, 1}, {EinheitDatei, 0, 0}};
    QTemporaryDir dir;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.einheit);
        drucker->events.clear();
        AusgabeZustand(g).AusgabeGeraet[1] = f.einheit;
        if (f.einheit == EinheitDatei) {
            dialoge->answerFile(dir.filePath("ff.txt"));
            ASSERT_EQ(DrckwahlOk(g, EinheitDatei), 0);
        }
        QString a = zeile("vorher");
        QString ff = seitenende();
        QString b = zeile("nachher");
        EXPECT_EQ(ListenZeileAusgeben(g, a), 0);
        EXPECT_EQ(ListenZeileAusgeben(g, ff), 0);
        EXPECT_EQ(ff, QString(150, QLatin1Char(' ')));
        EXPECT_EQ(ListenZeileAusgeben(g, b), 0);
        EXPECT_EQ(drucker->pagesStarted(), f.neueSeiten);
        if (f.einheit == EinheitDrucker) {
            ASSERT_EQ(drucker->texts().size(), 2);
            EXPECT_EQ(drucker->texts()[1].page, 2);
        }
        if (f.einheit == EinheitBildschirm) {
            ASSERT_EQ(seite->gezeigt.size(), f.gezeigt);
            EXPECT_EQ(seite->gezeigt[0], QStringList{zeile("vorher")});
            EXPECT_EQ(seite->seite, QStringList{zeile("nachher")}); // a fresh page, same window
            EXPECT_EQ(seitenGemacht, 1);
        }
        if (f.einheit == EinheitDatei) {
            ASSERT_TRUE(AusgabeAbschliessen(g));
            EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[3], 0);
            const QByteArray inhalt = dateiInhalt(dir.filePath("ff.txt"));
            EXPECT_FALSE(inhalt.contains('\f'));
            EXPECT_EQ(inhalt, (zeile("vorher") + "\r\n" + zeile("nachher") + "\r\n").toLatin1());
        }
        AusgabeAbschliessen(g);
    }
}

TEST_F(Ausgabe, PagerCancelReturnsMinusOneAndClosesThePager)
{
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitBildschirm;
    antworten = {0, 1}; // Weiter, then Abbruch
    QString z = zeile("eins");
    QString ff = seitenende();
    ASSERT_EQ(ListenZeileAusgeben(g, z), 0);
    EXPECT_EQ(ListenZeileAusgeben(g, ff), 0);
    z = zeile("zwei");
    ff = seitenende();
    ASSERT_EQ(ListenZeileAusgeben(g, z), 0);
    EXPECT_EQ(ListenZeileAusgeben(g, ff), -1);
    EXPECT_EQ(ff, seitenende()); // left as it was
    EXPECT_FALSE(AusgabeZustand(g).DrckScr);     // closed
}

TEST_F(Ausgabe, PositionedLinesOnThePrinter)
{
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
    g.ZgnRandOben = 1;    // 567 twips
    g.ZgnRandLinks = 0.5; // 283.5 twips
    AusgabeZustand(g).DruckSchriftGroesse = 18;

    // DruckY set by the caller before each line: same height for the same DruckY.
    QString z = zeile("Zeugnis", ZeugnisZeilenBreite);
    AusgabeZustand(g).DruckX = 100;
    AusgabeZustand(g).DruckY = 1000;
    ASSERT_EQ(ZeugnisZeileAusgeben(g, z), 0);
    EXPECT_EQ(z, QString(80, QLatin1Char(' ')));
    z = zeile("Name");
    AusgabeZustand(g).DruckX = 2000;
    AusgabeZustand(g).DruckY = 1000;
    ASSERT_EQ(ZeugnisZeileAusgeben(g, z), 0);
    // Not set again: one more top margin further down.
    z = zeile("weiter");
    ASSERT_EQ(ZeugnisZeileAusgeben(g, z), 0);

    const auto t = drucker->texts();
    ASSERT_EQ(t.size(), 3);
    EXPECT_DOUBLE_EQ(t[0].y, 1567);
    EXPECT_DOUBLE_EQ(t[1].y, 1567);
    EXPECT_DOUBLE_EQ(t[2].y, 2134);
    EXPECT_DOUBLE_EQ(AusgabeZustand(g).DruckY, 2134);
    EXPECT_DOUBLE_EQ(t[0].x, 383.5);
    EXPECT_DOUBLE_EQ(t[1].x, 2283.5);
    // 18 points for the first line only.
    EXPECT_EQ(t[0].size, 18);
    EXPECT_EQ(t[1].size, 12);
    EXPECT_EQ(t[2].size, 12);
    EXPECT_EQ(AusgabeZustand(g).DruckSchriftGroesse, 12);
    // A page-end line is printed like any other on the printer: pages are the caller's.
    EXPECT_EQ(drucker->pagesStarted(), 0);
}

TEST_F(Ausgabe, PositionedLinesOnTheScreenGetAFreshPagerPerPage)
{
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitBildschirm;
    QString z = zeile("eins", 80);
    QString ff = seitenende(80);
    ASSERT_EQ(ZeugnisZeileAusgeben(g, z), 0);
    ASSERT_EQ(ZeugnisZeileAusgeben(g, ff), 0);
    EXPECT_EQ(ff, QString(80, QLatin1Char(' ')));
    EXPECT_FALSE(AusgabeZustand(g).DrckScr);
    z = zeile("zwei", 80);
    ASSERT_EQ(ZeugnisZeileAusgeben(g, z), 0);
    EXPECT_EQ(seitenGemacht, 2);
    EXPECT_EQ(seite->seite, QStringList{zeile("zwei", 80)});
}

TEST_F(Ausgabe, UnknownUnitLeavesTheLine)
{
    AusgabeZustand(g).AusgabeGeraet[1] = 7;
    QString z = "abc";
    EXPECT_EQ(ListenZeileAusgeben(g, z), 0);
    EXPECT_EQ(ZeugnisZeileAusgeben(g, z), 0);
    EXPECT_EQ(z, "abc");
}

TEST_F(Ausgabe, PrinterFailureIsReportedAndStopsTheJob)
{
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
    drucker->failDrawing = true;
    QString z = zeile("x");
    EXPECT_EQ(ListenZeileAusgeben(g, z), -1);
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_TRUE(dialoge->lastMessage().text.startsWith("Fehler beim Druck"));
    z = zeile("x", 80);
    EXPECT_EQ(ZeugnisZeileAusgeben(g, z), -1);
}

TEST_F(Ausgabe, FileWriteFailureAsksAndStopsOnCancel)
{
    QTemporaryDir dir;
    dialoge->answerFile(dir.filePath("liste.txt"));
    ASSERT_EQ(DrckwahlOk(g, EinheitDatei), 0);
    const qint16 nr = AusgabeZustand(g).AusgabeGeraet[3];
    g.Dateien.schliessen(nr); // the file is gone from under the job
    dialoge->answerMessage(MsgAnswer::Cancel);
    QString z = zeile("x");
    EXPECT_EQ(ListenZeileAusgeben(g, z), -1);
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_EQ(dialoge->lastMessage().title, "Disk Error");
}

// A text file the user chose is written beside and put in its place whole at the end of the
// job: while the lines are written, and after a job whose write failed, it holds what it held;
// a link put at its name meanwhile is refused at the end and nothing is written through it.
TEST_F(Ausgabe, TheChosenTextFileIsReplacedWholeAtTheEndOrNotAtAll)
{
    const struct {
        const char* was;
        bool schreibfehler; // a line cannot be written, and the user gives up
        bool link;          // a link out is put at the chosen name while the job runs
        bool ersetzt;
    } faelle[] = {
        {"the job ends", false, false, true},
        {"a write fails", true, false, false},
        {"a link at the name", false, true, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        QTemporaryDir dir;
        const QString ziel = dir.filePath("liste.txt");
        const QString draussen = dir.filePath("draussen.txt");
        {
            QFile alt(ziel);
            ASSERT_TRUE(alt.open(QIODevice::WriteOnly) && alt.write("ALT\r\n") == 5);
            QFile d(draussen);
            ASSERT_TRUE(d.open(QIODevice::WriteOnly) && d.write("FREMD") == 5);
        }
        dialoge->clear();
        dialoge->answerFile(ziel);
        ASSERT_EQ(DrckwahlOk(g, EinheitDatei), 0);
        QString z = zeile("eins");
        ASSERT_EQ(ListenZeileAusgeben(g, z), 0);
        EXPECT_EQ(dateiInhalt(ziel), "ALT\r\n"); // midway
        if (f.schreibfehler) {
            g.Dateien.schliessen(AusgabeZustand(g).AusgabeGeraet[3]);
            dialoge->answerMessage(MsgAnswer::Cancel);
            z = zeile("zwei");
            EXPECT_EQ(ListenZeileAusgeben(g, z), -1);
            EXPECT_FALSE(dialoge->lastMessage().text.contains(QStringLiteral("ausgabe.pdf")))
                << dialoge->lastMessage().text.toStdString(); // the working file is no one's business
        }
        if (f.link) {
            ASSERT_TRUE(QFile::remove(ziel));
            ASSERT_TRUE(QFile::link(draussen, ziel));
        }
        EXPECT_EQ(AusgabeAbschliessen(g), !f.link);
        EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[3], 0);
        if (f.ersetzt)
            EXPECT_EQ(dateiInhalt(ziel), (zeile("eins") + "\r\n").toLatin1());
        else if (!f.link)
            EXPECT_EQ(dateiInhalt(ziel), "ALT\r\n");
        EXPECT_EQ(dateiInhalt(draussen), "FREMD");
        if (f.link)
            EXPECT_TRUE(dialoge->lastMessage().text.contains(QString::fromUtf8("Verknüpfung"))) << dialoge->lastMessage().text.toStdString();
    }
}

// A whole list job to a text file: Windows-1252, CR LF, no form feeds, lines kept whole.
TEST_F(Ausgabe, TextFileMatchesTheGoldenFile)
{
    QTemporaryDir dir;
    const QString ziel = dir.filePath("Notenliste.txt");
    dialoge->answerFile(ziel);
    ASSERT_EQ(DrckwahlOk(g, EinheitDatei), 0);
    ASSERT_EQ(AusgabeZustand(g).AusgabeGeraet[1], EinheitDatei);
    ASSERT_GT(AusgabeZustand(g).AusgabeGeraet[3], 0);

    auto setze = [](QString& z, int spalte, const QString& text) { z.replace(spalte - 1, text.size(), text); };
    QString z(ListenZeilenBreite, QLatin1Char(' '));
    setze(z, 1, "Notenübersicht Klasse 5a");
    setze(z, 60, "Schuljahr 2016/17");
    ASSERT_EQ(ListenZeileAusgeben(g, z), 0);
    ASSERT_EQ(ListenZeileAusgeben(g, z), 0); // an empty line
    const QStringList namen{"Müller, Jörg", "Weiß, Änne", "Öztürk, Ümit"};
    const QStringList noten{"1 2 2 3", "2 1 1 2", "3 3 2 4"};
    for (int i = 0; i < namen.size(); ++i) {
        setze(z, 1, QString::number(i + 1));
        setze(z, 5, namen[i]);
        setze(z, 40, noten[i]);
        setze(z, 146, "Ende");
        ASSERT_EQ(ListenZeileAusgeben(g, z), 0);
    }
    setze(z, 1, QString(QChar(12)) + "Seite 2 beginnt");
    ASSERT_EQ(ListenZeileAusgeben(g, z), 0);
    setze(z, 1, "Durchschnitt");
    setze(z, 40, "2,17");
    ASSERT_EQ(ListenZeileAusgeben(g, z), 0);
    ASSERT_TRUE(AusgabeAbschliessen(g));

    const QString golden = QDir(qEnvironmentVariable("VELTO_SOURCE_DIR")).filePath("tests/output/golden/notenliste.txt");
    EXPECT_EQ(dateiInhalt(ziel), dateiInhalt(golden));
}

TEST_F(Ausgabe, ChoiceWindowOk)
{
    // Printer: the font dialog preselects the list font in DruckSchriftGroesse; cancelling it
    // keeps the preselection.
    AusgabeZustand(g).DruckSchriftGroesse = 9;
    EXPECT_EQ(DrckwahlOk(g, EinheitDrucker), 0);
    EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[1], EinheitDrucker);
    ASSERT_EQ(dialoge->calls.size(), 1);
    EXPECT_EQ(dialoge->calls[0].font.family, "Liberation Mono");
    EXPECT_EQ(dialoge->calls[0].font.pointSize, 9);
    EXPECT_EQ(drucker->fontName(), "Liberation Mono");
    EXPECT_EQ(drucker->fontSize(), 9);

    FontChoice c;
    c.accepted = true;
    c.family = "Arial";
    c.pointSize = 11;
    dialoge->answerFont(c);
    DrckwahlOk(g, EinheitDrucker);
    EXPECT_EQ(drucker->fontName(), "Arial");
    EXPECT_EQ(drucker->fontSize(), 11);
    EXPECT_EQ(AusgabeZustand(g).DruckSchriftGroesse, 9);

    EXPECT_EQ(DrckwahlOk(g, EinheitBildschirm), 0);
    EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[1], EinheitBildschirm);

    // A cancelled save dialog: no file, Rueckgabe 1, no error box.
    dialoge->clear();
    EXPECT_EQ(DrckwahlOk(g, EinheitDatei), 1);
    EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[3], 0);
    EXPECT_TRUE(dialoge->messages().isEmpty());

    // A file that cannot be opened: the file-error box, then Rueckgabe 1.
    dialoge->answerFile("/proc/velto-gibt-es-nicht/liste.txt");
    dialoge->answerMessage(MsgAnswer::Cancel);
    EXPECT_EQ(DrckwahlOk(g, EinheitDatei), 1);
    EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[3], 0);
    EXPECT_EQ(dialoge->lastMessage().title, "Disk Error");

}

// A place that cannot take the text file is refused as it is chosen, before the job runs: the
// file-error box says why, and its Retry opens the save dialog again where the user was (the
// folder chosen, where it is one, and the name typed); a place that takes it is then taken,
// and the file of the program's own that tried the folder is gone from it. Cancel ends the
// choice. The folder that takes nothing is /sys, which refuses every new file to every
// account, the system's administrator too (a folder without write rights does not refuse him).
TEST_F(Ausgabe, APlaceThatCannotTakeTheFileIsRefusedAsItIsChosen)
{
    struct statfs sys {};
    const bool sysfs = ::statfs("/sys", &sys) == 0 && sys.f_type == SYSFS_MAGIC;
    QTemporaryDir dir;
    const QString draussen = dir.filePath("draussen.txt");
    {
        QFile d(draussen);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly) && d.write("FREMD") == 5);
        QFile datei(dir.filePath("datei"));
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    }
    const QString lang = dir.filePath(QString(240, QLatin1Char('x')) + ".txt");
    ASSERT_TRUE(QFile::link(draussen, dir.filePath("link.txt")));
    const struct Fall {
        const char* was;
        QString platz;
        QString grund;      // what the box says of it
        QString nochmal;    // the folder the dialog opens in again
        bool moeglich = true;
    } faelle[] = {
        {"a folder that takes no new file", "/sys/liste.txt", "Im Ordner /sys kann nicht geschrieben werden: ", "/sys/",
         sysfs},
        // The output is written beside its name under a longer one first.
        {"a name too long for the file written beside it", lang,
         "Im Ordner " + dir.path() + " kann nicht geschrieben werden: ", dir.path() + "/"},
        {"a file where the folder should be", dir.filePath("datei/liste.txt"), dir.filePath("datei"), zeugnisOrdner()},
        {"a link at the name", dir.filePath("link.txt"), QString::fromUtf8("Verknüpfung"), dir.path() + "/"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        if (!f.moeglich) {
            std::printf("not tried here (/sys is no sysfs): %s\n", f.was);
            continue;
        }
        QTemporaryDir gut;
        const QString ziel = gut.filePath("liste.txt");
        dialoge->clear();
        dialoge->answerFile(f.platz);
        dialoge->answerMessage(MsgAnswer::Retry);
        dialoge->answerFile(ziel);
        ASSERT_EQ(DrckwahlOk(g, EinheitDatei), 0);
        ASSERT_EQ(dialoge->messages().size(), 1);
        const MessageRequest m = dialoge->lastMessage();
        EXPECT_EQ(m.title, "Disk Error");
        EXPECT_EQ(m.buttons, MsgButtons::RetryCancel);
        EXPECT_TRUE(m.text.contains(f.grund)) << m.text.toStdString();
        EXPECT_TRUE(m.text.endsWith(QString::fromUtf8("Wiederholen lässt Sie den Ort der Datei neu wählen.")))
            << m.text.toStdString();
        ASSERT_EQ(dialoge->fileRequests().size(), 2);
        EXPECT_EQ(dialoge->fileRequests()[1].directory, f.nochmal);
        EXPECT_EQ(dialoge->fileRequests()[1].fileName, QFileInfo(f.platz).fileName());
        EXPECT_GT(AusgabeZustand(g).AusgabeGeraet[3], 0);
        // Nothing of the program's is left in the folder taken, nor where it was refused.
        EXPECT_TRUE(QDir(gut.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  (QStringList{"datei", "draussen.txt", "link.txt"}));
        QString z = zeile("Alt Anna");
        ASSERT_EQ(ListenZeileAusgeben(g, z), 0);
        ASSERT_TRUE(AusgabeAbschliessen(g));
        EXPECT_EQ(dateiInhalt(ziel).trimmed(), "Alt Anna");
        EXPECT_EQ(dateiInhalt(draussen), "FREMD");
    }

    // Cancelled: no file, and the job does not run.
    dialoge->clear();
    dialoge->answerFile(lang);
    dialoge->answerMessage(MsgAnswer::Cancel);
    EXPECT_EQ(DrckwahlOk(g, EinheitDatei), 1);
    EXPECT_EQ(AusgabeZustand(g).AusgabeGeraet[3], 0);
    EXPECT_EQ(dialoge->fileRequests().size(), 1);
    EXPECT_EQ(dialoge->messages().size(), 1);
}

// "Datei": the name proposed in ~/Zeugnisse/ after the job, text files first; the end of the
// job names the file where it lies, but not a file that got no line.
TEST_F(Ausgabe, TextFileIsProposedAndNamedAtTheEnd)
{
    AusgabeZustand(g).Auftrag = "Leistungsbilanz";
    const QString ziel = zeugnisOrdner() + "Leistungsbilanz.txt";
    dialoge->answerFile(ziel);
    ASSERT_EQ(DrckwahlOk(g, EinheitDatei), 0);
    ASSERT_EQ(dialoge->fileRequests().size(), 1);
    const FileRequest r = dialoge->fileRequests()[0];
    EXPECT_EQ(r.directory, zeugnisOrdner());
    EXPECT_TRUE(QDir(zeugnisOrdner()).exists());
    EXPECT_EQ(r.fileName, "Leistungsbilanz.txt");
    EXPECT_EQ(r.filter, "Text-Dateien (*.txt);;Alle Dateien (*)");
    EXPECT_TRUE(r.confirmOverwrite);
    QString z = zeile("Alt Anna");
    ASSERT_EQ(ListenZeileAusgeben(g, z), 0);
    ASSERT_TRUE(AusgabeAbschliessen(g));
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_EQ(dialoge->lastMessage().text, "Die Ausgabe steht in der Datei\r\n" + ziel);
    EXPECT_EQ(dialoge->lastMessage().icon, MsgIcon::Information);
    EXPECT_TRUE(AusgabeZustand(g).Auftrag.isEmpty());

    // A job without a name, left before its first line.
    dialoge->clear();
    dialoge->answerFile(zeugnisOrdner() + "leer.txt");
    ASSERT_EQ(DrckwahlOk(g, EinheitDatei), 0);
    EXPECT_EQ(dialoge->fileRequests()[0].fileName, "Liste.txt");
    ASSERT_TRUE(AusgabeAbschliessen(g));
    EXPECT_TRUE(dialoge->messages().isEmpty());
}

// Where ~/Zeugnisse/ cannot be made (a file stands at its name), the output to a file and the
// PDF file of a run without a printer say why in the words of the one folder helper, and the
// dialog opens in the home folder: cancelled, nothing is written or named; a file chosen there
// is written and named.
TEST_F(Ausgabe, AnOwnFolderThatCannotBeMadeIsToldAndTheDialogOpensAtHome)
{
    {
        QFile f(heim.pfad() + "/Zeugnisse");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString warum;
    ASSERT_FALSE(bool(OrdnerOeffnenOderAnlegen(zeugnisOrdner(), &warum)));
    const QString zuhause = heim.pfad() + "/";
    const struct Fall {
        const char* was;
        QString titel;      // of the dialog and the message
        QString antwort;    // the file chosen, empty: cancelled
        bool pdf;
    } faelle[] = {
        {"Datei, cancelled", "Ausgabe in Datei", "", false},
        {"Datei, a file chosen at home", "Ausgabe in Datei", zuhause + "Leistungsbilanz.txt", false},
        {"no printer, cancelled", "Kein Drucker vorhanden: Ausgabe als PDF-Datei speichern", "", true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        dialoge->clear();
        drucker->name = f.pdf ? QString() : QStringLiteral("Testdrucker");
        AusgabeZustand(g).Auftrag = "Leistungsbilanz";
        if (!f.antwort.isEmpty())
            dialoge->answerFile(f.antwort);
        bool gemacht = false;
        if (f.pdf) {
            AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
            gemacht = PdfStattDrucker(g, "Leistungsbilanz", false);
        } else {
            gemacht = DrckwahlOk(g, EinheitDatei) == 0;
        }
        ASSERT_EQ(dialoge->messages().size(), 1);
        EXPECT_EQ(dialoge->lastMessage().text, warum);
        EXPECT_EQ(dialoge->lastMessage().title, f.titel);
        EXPECT_EQ(dialoge->lastMessage().icon, MsgIcon::Warning);
        ASSERT_EQ(dialoge->fileRequests().size(), 1);
        EXPECT_EQ(dialoge->fileRequests()[0].directory, zuhause);
        EXPECT_EQ(gemacht, !f.antwort.isEmpty());
        if (gemacht) {
            QString z = zeile("Alt Anna");
            ASSERT_EQ(ListenZeileAusgeben(g, z), 0);
        }
        ASSERT_TRUE(AusgabeAbschliessen(g));
        if (gemacht) {
            EXPECT_EQ(dialoge->lastMessage().text, "Die Ausgabe steht in der Datei\r\n" + f.antwort);
            EXPECT_EQ(dateiInhalt(f.antwort).trimmed(), "Alt Anna");
        } else {
            EXPECT_EQ(dialoge->messages().size(), 1);
        }
        EXPECT_FALSE(QFileInfo(zeugnisOrdner()).isDir());
    }
}

// Without a printer a run on the printer goes into one PDF file, asked for at its first line
// (proposed in ~/Zeugnisse/ after the job) and named at its end. Declined, the run's lines
// fail without asking again; the next run asks anew. With a printer nothing is asked.
TEST_F(Ausgabe, WithoutAPrinterARunGoesIntoOnePdfFile)
{
    drucker->name.clear();
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
    AusgabeZustand(g).Auftrag = "Notendurchschnitte 5/1";
    const QString pdf = zeugnisOrdner() + "Notendurchschnitte 5-1.pdf";
    dialoge->answerFile(zeugnisOrdner() + "Notendurchschnitte 5-1"); // the suffix is added
    for (const char* text : {"Alt Anna", "Bach Ben"}) {
        QString z = zeile(text);
        ASSERT_EQ(ListenZeileAusgeben(g, z), 0);
    }
    ASSERT_EQ(dialoge->fileRequests().size(), 1);
    const FileRequest r = dialoge->fileRequests()[0];
    EXPECT_EQ(r.title, "Kein Drucker vorhanden: Ausgabe als PDF-Datei speichern");
    EXPECT_EQ(r.directory, zeugnisOrdner());
    EXPECT_EQ(r.fileName, "Notendurchschnitte 5-1.pdf");
    EXPECT_EQ(r.filter, "PDF-Dateien (*.pdf)");
    EXPECT_EQ(drucker->pdfOutput(), pdf);
    EXPECT_FALSE(drucker->pdfFullPage);
    EXPECT_EQ(drucker->texts().size(), 2);
    EXPECT_TRUE(dialoge->messages().isEmpty());
    ASSERT_TRUE(AusgabeAbschliessen(g));
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_EQ(dialoge->lastMessage().text, "Kein Drucker vorhanden: die Ausgabe steht in der PDF-Datei\r\n" + pdf);
    EXPECT_EQ(dialoge->lastMessage().title, "Ausgabe als PDF-Datei");
    EXPECT_TRUE(drucker->pdfOutput().isEmpty());
    EXPECT_TRUE(drucker->deviceName().isEmpty());

    // Declined: every line fails, asked once, nothing told at the end.
    dialoge->clear();
    for (int i = 0; i < 3; ++i) {
        QString z = zeile("Alt Anna");
        EXPECT_EQ(ListenZeileAusgeben(g, z), -1);
    }
    EXPECT_EQ(dialoge->fileRequests().size(), 1);
    ASSERT_TRUE(AusgabeAbschliessen(g));
    EXPECT_TRUE(dialoge->messages().isEmpty());
    // The next run asks again; a sheet laid out from its edge gets a page without border.
    ASSERT_TRUE(PdfStattDrucker(g, "Etiketten", true) == false);
    EXPECT_EQ(dialoge->fileRequests().size(), 2);
    AusgabeAbschliessen(g);
    dialoge->answerFile(zeugnisOrdner() + "Etiketten.pdf");
    ASSERT_TRUE(PdfStattDrucker(g, "Etiketten", true));
    EXPECT_TRUE(drucker->pdfFullPage);
    AusgabeAbschliessen(g);

    // A printer: nothing asked.
    dialoge->clear();
    drucker->name = "Testdrucker";
    QString z = zeile("Alt Anna");
    ASSERT_EQ(ListenZeileAusgeben(g, z), 0);
    ASSERT_TRUE(AusgabeAbschliessen(g));
    EXPECT_TRUE(dialoge->calls.isEmpty());
}

TEST_F(Ausgabe, ListFont)
{
    struct Fall {
        QStringList fonts;
        QString erwartet;
    } faelle[] = {
        {{"Arial", "Liberation Mono"}, "Liberation Mono"},
        {{"Liberation Mono", "Courier New"}, "Courier New"},
        {{"Courier", "Liberation Sans", "courier new"}, ""},
        {{}, ""},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(ListenSchriftart(f.fonts), f.erwartet) << f.fonts.join(",").toStdString();

    drucker->setFontName("Arial");
    EXPECT_TRUE(CourierPruefen(g));
    EXPECT_EQ(drucker->fontName(), "Liberation Mono");
    EXPECT_TRUE(dialoge->messages().isEmpty());

    drucker->fontList = {"Arial", "Liberation Sans"};
    EXPECT_FALSE(CourierPruefen(g));
    ASSERT_EQ(dialoge->messages().size(), 1);
    const MessageRequest m = dialoge->lastMessage();
    EXPECT_EQ(m.text, "Druckerschriftart Courier New nicht installiert!\r\nInstallieren!");
    EXPECT_EQ(m.title, "Drucker");
    EXPECT_EQ(m.icon, MsgIcon::Critical);
}
