// The files of the program folder the cards are made from (the template table, the settings
// file, a template) put out of use every way a folder can hold them: a named pipe, a link to
// /dev/zero, a folder, a socket, a link that leads nowhere, nothing, and the file cut short.
// A class run and a preview stop with one message that names the file and what stands there,
// before any card is begun: no card is made, and none is refused for another cause.
#include "GuiUmgebung.h"

#include "Klasse8b.h"
#include "common/KeineDatei.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/printer/RecordingPrinter.h"
#include "records/Dateinamen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/VlGlobal.h"
#include "render/Vorlagen.h"
#include "render/VorlagenWahl.h"
#include "render/ZeugnisAusgabe.h"
#include "reporttext/Stapeldruck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <time.h>

using namespace velto;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

QString u(const char* s) { return QString::fromUtf8(s); }

// Words of the system's own error texts that must never stand in a message.
bool englisch(const QString& text)
{
    for (const char* w : {"No such", "not a directory", "Is a directory", "Permission", "denied", "Too many", "No device",
                          "Input/output", "Success", "Unknown error", "file or directory"})
        if (text.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

// A file of the program folder put back whole after a case.
void zurueck(const QString& pfad, const QByteArray& ganz)
{
    const QFileInfo da(pfad);
    if (da.isDir() && !da.isSymLink())
        ASSERT_TRUE(QDir(pfad).removeRecursively());
    else
        QFile::remove(pfad);
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(ganz), ganz.size());
}

QByteArray inhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The class 8b of three pupils on a copy of the program folder as the build wrote it (the
// templates with their table, the settings).
class ProgrammdateienLauf : public ::testing::Test {
protected:
    ScriptedDialogsGuard dialoge;
    RecordingPrinterGuard drucker; // the run's closing steps end the printer's job
    velto::testing::Klasse8b k;
    QString prg;

    void SetUp() override
    {
        ASSERT_TRUE(k.bauen({{"Ott"}, {"Lang"}, {"Berg"}}));
        prg = k.dir.path() + u("/prg/");
        const QString geliefert = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
        ASSERT_TRUE(QDir().mkpath(prg + u("Zeugnisse")));
        for (const QString& n : QDir(geliefert + u("Zeugnisse")).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(geliefert + u("Zeugnisse/") + n, prg + u("Zeugnisse/") + n));
        ASSERT_TRUE(QFile::copy(geliefert + u("F_Einstellung.txt"), prg + u("F_Einstellung.txt")));
        k.g->PrgPfad = prg;
    }

    // The class run to PDF: its end and the cards it made.
    LaufEnde lauf(int* karten)
    {
        k.g->zustand<Stapeldruck>().PdfListe.clear();
        const LaufEnde ende = k.lauf();
        *karten = int(k.g->zustand<Stapeldruck>().PdfListe.count(u("\r\n")));
        return ende;
    }

    // The preview of the first pupil: how often it was shown.
    int vorschau()
    {
        VlGlobal& g = *k.g;
        TextListe liste;
        SchuelerInListe(g, 1, liste);
        g.KlSchuelerPos = 1;
        SchuelerLesen(g, 1);
        render::DruckAuftrag a;
        int gezeigt = 0;
        a.vorschau = [&gezeigt](render::ZeugnisDokument&, qint16) {
            ++gezeigt;
            return -1;
        };
        render::ZeugnisJob(g, 1, 1, a);
        return gezeigt;
    }
};

TEST_F(ProgrammdateienLauf, EineUnbrauchbareProgrammdateiHaeltLaufUndVorschauMitEinerMeldung)
{
    // Whole, the run makes every card and the preview shows one.
    int karten = 0;
    ASSERT_EQ(lauf(&karten), LaufEnde::Fertig) << dialoge->messages().size();
    ASSERT_EQ(karten, 3);
    ASSERT_EQ(vorschau(), 1);
    ASSERT_TRUE(render::ProgrammdateienFehler(prg).isEmpty()) << render::ProgrammdateienFehler(prg).toStdString();

    using Art = velto::test::KeineDatei;
    struct Art2 {
        const char* was;
        std::function<bool(const QString& pfad)> legen;
        QString gesagt; // what the message says of the file
    };
    // Cut at the end of a line near its middle, as a copy that broke off leaves it.
    const auto kurz = [](const QString& pfad) {
        QFile f(pfad);
        if (!f.open(QIODevice::ReadWrite))
            return false;
        const QByteArray inhalt = f.readAll();
        return f.resize(inhalt.lastIndexOf('\n', inhalt.size() / 2) + 1);
    };
    const auto art = [](Art a) { return [a](const QString& pfad) { return velto::test::KeineDateiLegen(pfad, a); }; };
    const QList<Art2> arten = {
        {"a named pipe", art(Art::Pipe), velto::test::KeineDateiWort(Art::Pipe)},
        {"a link to /dev/zero", art(Art::NullGeraet), velto::test::KeineDateiWort(Art::NullGeraet)},
        {"a folder", art(Art::Ordner), velto::test::KeineDateiWort(Art::Ordner)},
        {"a socket", art(Art::Socket), velto::test::KeineDateiWort(Art::Socket)},
        {"a link that leads nowhere",
         [this](const QString& pfad) { return QFile::remove(pfad) && QFile::link(prg + u("weg"), pfad); },
         u("eine Verknüpfung auf ") + prg + u("weg, die ins Leere führt")},
        {"nothing", [](const QString& pfad) { return QFile::remove(pfad); }, u("nicht vorhanden")},
        {"cut short", kurz, u("unvollständig")},
    };
    for (const char* datei : {"Zeugnisse/Vorlagen.txt", "F_Einstellung.txt"}) {
        const QString pfad = prg + u(datei);
        const QByteArray ganz = inhalt(pfad);
        ASSERT_FALSE(ganz.isEmpty()) << datei;
        for (const Art2& a : arten) {
            SCOPED_TRACE(std::string(datei) + ", " + a.was);
            ASSERT_TRUE(a.legen(pfad));
            const QString zeile = QDir::toNativeSeparators(pfad) + u(": ") + a.gesagt;

            dialoge->clear();
            int karten = -1;
            EXPECT_EQ(lauf(&karten), LaufEnde::Abgebrochen);
            EXPECT_EQ(karten, 0);
            ASSERT_EQ(dialoge->messages().size(), 1) << dialoge->lastMessage().text.toStdString();
            const QString text = dialoge->lastMessage().text;
            EXPECT_TRUE(text.contains(zeile)) << text.toStdString();
            EXPECT_TRUE(text.contains(u("Bitte spielen Sie die Datei aus der Programminstallation wieder ein.")));
            EXPECT_EQ(dialoge->lastMessage().icon, MsgIcon::Critical);
            EXPECT_FALSE(englisch(text)) << text.toStdString();

            dialoge->clear();
            EXPECT_EQ(vorschau(), 0);
            ASSERT_EQ(dialoge->messages().size(), 1);
            EXPECT_EQ(dialoge->lastMessage().text, text);

            // Put back whole: the next run makes every card again.
            zurueck(pfad, ganz);
            dialoge->clear();
            ASSERT_EQ(lauf(&karten), LaufEnde::Fertig);
            EXPECT_EQ(karten, 3);
        }
    }
}

// A class run of several cards asks for the program folder's files once, at its first card;
// the later cards take the run's answer.
TEST_F(ProgrammdateienLauf, EinLaufFragtEinmalNachDenProgrammdateien)
{
    const quint64 vorher = render::ProgrammdateienGefragt();
    int karten = 0;
    ASSERT_EQ(lauf(&karten), LaufEnde::Fertig) << dialoge->lastMessage().text.toStdString();
    ASSERT_EQ(karten, 3);
    EXPECT_EQ(render::ProgrammdateienGefragt() - vorher, 1u);
}

// Asked again while neither file changed (a card outside a class run asks before each card),
// the answer is the one given before and the files are not read again. Any change of either is
// read at the next ask: a section renamed in place with the file's size and time put back as
// they were, the file put back, another file of the same content and time put at its name, its
// rights changed, and the template table cut short.
TEST_F(ProgrammdateienLauf, DieAntwortGiltBisSichEineDerDateienAendert)
{
    const QString einstellungen = prg + u("F_Einstellung.txt");
    const QString tabelle = prg + u("Zeugnisse/Vorlagen.txt");
    const QByteArray ganz = inhalt(einstellungen);
    // The answer and how often the files were read for it.
    const auto fragen = [this](quint64* gelesen) {
        const quint64 vorher = render::ProgrammdateienGelesen();
        const QString antwort = render::ProgrammdateienFehler(prg);
        *gelesen = render::ProgrammdateienGelesen() - vorher;
        return antwort;
    };
    // The answer as it is kept once the clock the file system stamps changes with has gone
    // more than two seconds past the files' last change (a file changed that recently may
    // change again unseen where the file system stamps coarsely, and is read again): asked
    // again, it is given without a read.
    const auto gehalten = [&] {
        for (;;) {
            struct timespec jetzt {};
            ::clock_gettime(CLOCK_REALTIME_COARSE, &jetzt);
            bool vorbei = true;
            for (const QString& pfad : {einstellungen, tabelle}) {
                struct stat st {};
                if (::stat(QFile::encodeName(pfad).constData(), &st) == 0 && st.st_ctim.tv_sec >= jetzt.tv_sec - 2)
                    vorbei = false;
            }
            if (vorbei)
                break;
            QThread::msleep(50);
        }
        quint64 gelesen = 0;
        const QString antwort = fragen(&gelesen);
        EXPECT_EQ(fragen(&gelesen), antwort);
        EXPECT_EQ(gelesen, 0u);
        return antwort;
    };
    quint64 gelesen = 0;
    ASSERT_EQ(gehalten(), QString());

    // A section the table names, renamed in place: the same size and, put back, the same time.
    const render::VorlagenTabelle* t = render::ProgrammVorlagenTabelle(prg);
    ASSERT_TRUE(t);
    QString abschnitt;
    for (const render::Vorlage& v : t->vorlagen)
        for (const render::VorlagenZeile& z : v.zeilen)
            if (abschnitt.isEmpty() && !z.abschnitt.isEmpty())
                abschnitt = z.abschnitt;
    ASSERT_FALSE(abschnitt.isEmpty());
    const qsizetype stelle = ganz.indexOf("[" + abschnitt.toLatin1() + "]");
    ASSERT_GE(stelle, 0);
    QByteArray umbenannt = ganz;
    umbenannt[stelle + 1] = umbenannt.at(stelle + 1) == 'Q' ? 'X' : 'Q';
    struct stat vorher {};
    ASSERT_EQ(::stat(QFile::encodeName(einstellungen).constData(), &vorher), 0);
    const auto schreiben = [&](const QString& pfad, const QByteArray& text) {
        QFile f(pfad);
        const struct timespec zeiten[2] = {vorher.st_atim, vorher.st_mtim};
        return f.open(QIODevice::ReadWrite) && f.write(text) == text.size() && f.flush()
            && ::utimensat(AT_FDCWD, QFile::encodeName(pfad).constData(), zeiten, 0) == 0;
    };
    ASSERT_TRUE(schreiben(einstellungen, umbenannt));
    const QString antwort = fragen(&gelesen);
    EXPECT_TRUE(antwort.contains(u("der Abschnitt [%1] fehlt darin").arg(abschnitt))) << antwort.toStdString();
    EXPECT_EQ(gelesen, 1u);
    EXPECT_EQ(gehalten(), antwort);

    // Put back, in place and at its time; asked again twice a moment later, past the tick of
    // the change, it is still read each time: a file system that stamps in whole seconds or two would give a
    // change made now the stamps seen at the first ask.
    ASSERT_TRUE(schreiben(einstellungen, ganz));
    EXPECT_EQ(fragen(&gelesen), QString());
    EXPECT_EQ(gelesen, 1u);
    for (int mal = 0; mal < 2; ++mal) {
        QThread::msleep(100);
        EXPECT_EQ(fragen(&gelesen), QString());
    }
    struct stat gerade {};
    ASSERT_EQ(::stat(QFile::encodeName(einstellungen).constData(), &gerade), 0);
    struct timespec nun {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &nun);
    if (gerade.st_ctim.tv_sec >= nun.tv_sec - 2) // not when the machine held the test that long
        EXPECT_EQ(gelesen, 1u);
    EXPECT_EQ(gehalten(), QString());

    // Another file of the same content and time put at its name.
    {
        QFile f(einstellungen + u(".neu"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(schreiben(einstellungen + u(".neu"), ganz));
    ASSERT_EQ(::rename(QFile::encodeName(einstellungen + u(".neu")).constData(), QFile::encodeName(einstellungen).constData()), 0);
    EXPECT_EQ(fragen(&gelesen), QString());
    EXPECT_EQ(gelesen, 1u);
    EXPECT_EQ(gehalten(), QString());

    // Its rights changed.
    ASSERT_EQ(::chmod(QFile::encodeName(einstellungen).constData(), 0444), 0);
    EXPECT_EQ(fragen(&gelesen), QString());
    EXPECT_EQ(gelesen, 1u);
    EXPECT_EQ(gehalten(), QString());

    // Changed twice within one tick of the clock the file system stamps changes with, asked in
    // between: the second change leaves size, times and node as the first left them, and is
    // read all the same. (Where the file system stamps finer than that clock, the two changes
    // never look alike.)
    const auto zustandZeit = [&] {
        struct stat st {};
        ::stat(QFile::encodeName(einstellungen).constData(), &st);
        return std::pair(qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec));
    };
    bool imSelbenTakt = false;
    for (int versuch = 0; versuch < 20 && !imSelbenTakt; ++versuch) {
        ASSERT_TRUE(schreiben(einstellungen, umbenannt));
        const auto erst = zustandZeit();
        EXPECT_TRUE(fragen(&gelesen).contains(u("der Abschnitt [%1] fehlt darin").arg(abschnitt)));
        ASSERT_TRUE(schreiben(einstellungen, ganz));
        imSelbenTakt = zustandZeit() == erst;
        EXPECT_EQ(fragen(&gelesen), QString()) << versuch;
    }

    // The template table cut short, then put back.
    const QByteArray tabelleGanz = inhalt(tabelle);
    {
        QFile f(tabelle);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(tabelleGanz.lastIndexOf('\n', tabelleGanz.size() / 2) + 1));
    }
    const QString gekuerzt = fragen(&gelesen);
    EXPECT_TRUE(gekuerzt.contains(QDir::toNativeSeparators(tabelle) + u(": unvollständig"))) << gekuerzt.toStdString();
    EXPECT_EQ(gelesen, 1u);
    zurueck(tabelle, tabelleGanz);
    EXPECT_EQ(fragen(&gelesen), QString());
    EXPECT_EQ(gelesen, 1u);
}

// A template cut short or not there as a file stops the run at its first card with the one
// message that names it; no card is made.
TEST_F(ProgrammdateienLauf, EineUnbrauchbareVorlageHaeltDenLaufMitEinerMeldung)
{
    int karten = 0;
    // The template of the class's cards, as the choice gives it.
    render::VorlagenEingabe e;
    e.schulart = u("VS");
    e.formular = u("FORM_");
    e.art = u("J");
    e.code = u("3RD");
    e.stufe = 8;
    e.schuljahr = u("2024/25");
    const auto wahl = render::VorlagenWahl(e, render::ProgrammVorlagenTabelle(prg));
    ASSERT_TRUE(wahl.has_value());
    const QString pfad = prg + u("Zeugnisse/") + wahl->vorlagenname;
    const QByteArray ganz = inhalt(pfad);
    ASSERT_FALSE(ganz.isEmpty()) << pfad.toStdString();
    using Art = velto::test::KeineDatei;
    struct Fall {
        const char* was;
        std::function<bool()> legen;
        QString gesagt;
    };
    const Fall faelle[] = {
        {"a named pipe", [&] { return velto::test::KeineDateiLegen(pfad, Art::Pipe); },
         u(" ist ") + velto::test::KeineDateiWort(Art::Pipe)},
        {"a link to /dev/zero", [&] { return velto::test::KeineDateiLegen(pfad, Art::NullGeraet); },
         u(" ist ") + velto::test::KeineDateiWort(Art::NullGeraet)},
        {"a folder", [&] { return velto::test::KeineDateiLegen(pfad, Art::Ordner); },
         u(" ist ") + velto::test::KeineDateiWort(Art::Ordner)},
        {"a link that leads nowhere", [&] { return QFile::remove(pfad) && QFile::link(prg + u("weg"), pfad); },
         u(" ist eine Verknüpfung auf ") + prg + u("weg, die ins Leere führt")},
        {"nothing", [&] { return QFile::remove(pfad); }, u(" nicht vorhanden")},
        {"cut short",
         [&] {
             QFile f(pfad);
             return f.open(QIODevice::ReadWrite) && f.resize(f.size() / 2);
         },
         u(" kann nicht gelesen werden")},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.was);
        ASSERT_TRUE(c.legen());
        dialoge->clear();
        karten = -1;
        EXPECT_EQ(lauf(&karten), LaufEnde::Abgebrochen);
        EXPECT_EQ(karten, 0);
        ASSERT_EQ(dialoge->messages().size(), 1) << dialoge->lastMessage().text.toStdString();
        EXPECT_TRUE(dialoge->lastMessage().text.startsWith(u("Zeugnisvorlage: ") + pfad + c.gesagt))
            << dialoge->lastMessage().text.toStdString();
        EXPECT_FALSE(englisch(dialoge->lastMessage().text)) << dialoge->lastMessage().text.toStdString();
        zurueck(pfad, ganz);
    }
}

} // namespace
