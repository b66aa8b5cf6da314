// Backups made while another program changes the data set, each a real process: the backup at
// the end of a run and "Daten sichern" take the data set as one state, so that every backup,
// taken back through the program's own restore, holds the pupil as one save left him (his record
// and his remark files from the same save), and a file that grows meanwhile never refuses one.
#include "common/Helferprogramm.h"
#include "common/Prozessausgabe.h"
#include "common/Zeitgrenze.h"
#include "journal/GeteilterOrdner.h"
#include "journal/ToterLauf.h"
#include "entry/ZweiFelder.h"
#include "shell/KlasseDrittA.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Journal.h"
#include "platform/journal/Namen.h"
#include "platform/journal/Sperre.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/Zeiger.h"
#include "records/testing/DatensatzBauer.h"
#include "records/VlGlobal.h"
#include "reporttext/Bemerkungsdateien.h"
#include "shell/Sicherung.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Transport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <zip.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

using namespace velto;
using namespace velto::testing;

namespace {

constexpr int kSchueler = 3;

// The other program: a helper process and what it has said.
struct Anderer {
    std::unique_ptr<QProcess> p;
    QByteArray rest;       // output not yet a whole line
    QList<QByteArray> zeilen;
    int verlangt = 0;      // saves asked for

    // Takes what it has said so far.
    void lesen()
    {
        rest += p->readAllStandardOutput();
        for (qsizetype n; (n = rest.indexOf('\n')) >= 0; rest.remove(0, n + 1))
            zeilen << rest.left(n);
    }
    // How many lines begin with one of `anfaenge`.
    int zahl(const QList<QByteArray>& anfaenge) const
    {
        int n = 0;
        for (const QByteArray& z : zeilen)
            for (const QByteArray& a : anfaenge)
                n += z.startsWith(a) ? 1 : 0;
        return n;
    }
    // Waits until `anzahl` lines begin with one of `anfaenge` (or the process ends).
    bool warten(const QList<QByteArray>& anfaenge, int anzahl)
    {
        lesen();
        while (zahl(anfaenge) < anzahl && p->state() == QProcess::Running && p->waitForReadyRead(int(test::kNotbremseMs)))
            lesen();
        lesen();
        return zahl(anfaenge) >= anzahl;
    }
    void sagen(const QByteArray& zeile)
    {
        p->write(zeile + '\n');
        p->waitForBytesWritten();
    }
};

class SicherungsStand : public ::testing::Test {
public:
    const QString& datenOrdner() const { return daten; }
    const QString& stickOrdner() const { return stick; }
    // Whether a program waits in line for the data set's write lock.
    bool wartetAufDieSperre() const
    {
        return !QDir(daten).entryList({mehrplatz::WartePraefix + "*"}, QDir::Files | QDir::Hidden).isEmpty();
    }

protected:
    QTemporaryDir dir{test::SpeicherOrdnerMuster(QStringLiteral("stand"))};
    QString daten, prg, prgZurueck, stick;
    VlGlobal g;
    ScriptedDialogsGuard dialoge;
    const QDate heute{2025, 11, 15};
    int zurueckgeholt = 0;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        daten = dir.path() + "/daten/";
        prg = dir.path() + "/prg/";
        prgZurueck = dir.path() + "/prg-zurueck/";
        stick = dir.path() + "/stick/";
        for (const QString& o : {daten, prg, prgZurueck, stick})
            ASSERT_TRUE(QDir().mkpath(o));
        QString fehler;
        ASSERT_TRUE(test::KlasseDrittASchreiben(daten, prg, kSchueler, {}, &fehler)) << fehler.toStdString();
        // The restores write where their data set lies into a program folder of their own.
        for (const QString& n : QDir(prg).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(prg + n, prgZurueck + n));
        g.DatPfad = daten;
        g.PrgPfad = prg;
        g.BasisPfad = prg;
        g.Heute = [this] { return heute; };
        MehrplatzEinstellungen(g).wartezeitMs = 600000;
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        dialoge->clear();
    }
    void TearDown() override { DatensatzstandSchritt = nullptr; }

    Anderer starten(const QStringList& argumente)
    {
        Anderer a;
        a.p = std::make_unique<QProcess>();
        a.p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        a.p->start(QStringLiteral(VELTO_STAND_HELFER), QStringList{daten, prg} + argumente);
        EXPECT_TRUE(a.p->waitForStarted());
        EXPECT_TRUE(a.warten({"geladen"}, 1));
        return a;
    }
    static void beenden(Anderer& a)
    {
        a.sagen("ende");
        a.p->closeWriteChannel();
        EXPECT_TRUE(a.p->waitForFinished(int(test::kNotbremseMs)));
    }

    enum class Art { Ende, DatenSichern };
    static const char* name(Art art) { return art == Art::Ende ? "the backup at the end" : "\"Daten sichern\""; }
    // A backup of the kind `art`; the archive written, or empty with the boxes' texts in *meldung.
    QString sichern(Art art, int nr, QString* meldung)
    {
        dialoge->clear();
        const QString archiv = art == Art::Ende ? SicherungsPfad(g, heute) : stick + QStringLiteral("Daten_%1.ZIP").arg(nr);
        const bool ok = art == Art::Ende ? AutomatischeSicherung(g, heute) : DatensatzPacken(g, archiv);
        QStringList texte;
        for (const MessageRequest& m : dialoge->messages())
            texte << m.text;
        *meldung = texte.join(" | ");
        const bool kopiert = dialoge->messages().size() == 1 && dialoge->lastMessage().icon == MsgIcon::Information
            && dialoge->lastMessage().text.contains(" kopiert.");
        return ok && kopiert ? archiv : QString();
    }

    // The archive taken back through the program's own restore into a folder of its own, the
    // data set there loaded.
    std::unique_ptr<VlGlobal> zurueckholen(const QString& archiv)
    {
        auto h = std::make_unique<VlGlobal>();
        h->PrgPfad = prgZurueck;
        h->BasisPfad = prgZurueck;
        QString ordner = dir.path() + QStringLiteral("/zurueck%1").arg(++zurueckgeholt);
        EXPECT_TRUE(QDir().mkpath(ordner));
        dialoge->clear();
        if (DatensatzEntpacken(*h, archiv, ordner, {}) != EntpackErgebnis::Entpackt) {
            ADD_FAILURE() << "not restored: " << archiv.toStdString() << ": " << dialoge->lastMessage().text.toStdString();
            return nullptr;
        }
        if (h->DatPfad.isEmpty() || LadeDaten(*h) != LadeErgebnis::Geladen) {
            ADD_FAILURE() << "the restored data set does not load: " << archiv.toStdString();
            return nullptr;
        }
        StilleListe liste;
        EXPECT_TRUE(SchuelerInListe(*h, 1, liste));
        return h;
    }

    // Pupil 1 of the first class in the loaded data set h: the save whose number his record
    // holds, and those of his two remark files ("-1" where none can be read).
    static QList<int> saveNummern(VlGlobal& h)
    {
        QList<int> n{-1, -1, -1};
        if (!SchuelerLesen(h, 1))
            return n;
        bool zahl = false;
        const int satz = h.ZeugnisTeile[3].left(30).toInt(&zahl);
        n[0] = zahl ? satz : -1;
        static const QRegularExpression stand(QStringLiteral("Stand (\\d+) "));
        for (int i = 0; i < 2; ++i) {
            const GeleseneDatei d = GewoehnlicheDateiLesen(DateiPfad(BemerkungsdateiPfad(h, 1, i)), 1 << 20);
            const QRegularExpressionMatch m = stand.match(QString::fromUtf8(d.inhalt));
            n[i + 1] = m.hasMatch() ? m.captured(1).toInt() : -1;
        }
        return n;
    }
};

SicherungsStand* g_test = nullptr;
Anderer* g_sparer = nullptr;
const QList<QByteArray> kAntworten{"ok ", "fehler "};

// Between the files a backup takes: the other program saves pupil 1 right there, unless the save
// asked for last has not ended yet. Waits until that save has ended or waits in line for the
// write lock.
void speichernLassen(const QString& datei)
{
    Anderer& s = *g_sparer;
    s.lesen();
    if (datei.isEmpty() || s.verlangt > s.zahl(kAntworten))
        return;
    s.sagen("speichern");
    ++s.verlangt;
    QElapsedTimer notbremse;
    notbremse.start();
    while (s.zahl(kAntworten) < s.verlangt && !g_test->wartetAufDieSperre()) {
        if (notbremse.elapsed() > test::kNotbremseMs) {
            ADD_FAILURE() << "the other program neither saved nor waits for the lock";
            return;
        }
        s.p->waitForReadyRead(5);
        s.lesen();
    }
}

// Once a backup has taken the data set's state and given the lock back: what the test does there.
std::function<void()> g_nachDemStand;
void nachDemStand(const QString& datei)
{
    if (datei.isEmpty() && g_nachDemStand)
        g_nachDemStand();
}

} // namespace

// Another program saves pupil 1 of class 3a (record and remark files) through the program's own
// save, between any two files each backup takes; 20 backups at the end and 10 by "Daten
// sichern", each taken back through the program's own restore: every one holds the pupil as
// one save left him, the one before the backup began, and says "kopiert".
TEST_F(SicherungsStand, EveryBackupHoldsThePupilAsOneSaveLeftHim)
{
    Anderer sparer = starten({"speichern", "1", "-"});
    g_test = this;
    g_sparer = &sparer;
    // A first save, so that every backup has one to hold.
    sparer.sagen("speichern");
    ++sparer.verlangt;
    ASSERT_TRUE(sparer.warten({"ok "}, 1)) << sparer.zeilen.join('\n').toStdString();
    DatensatzstandSchritt = speichernLassen;
    struct Lauf {
        Art art;
        int anzahl;
    };
    int nr = 0;
    for (const Lauf& lauf : {Lauf{Art::Ende, 20}, Lauf{Art::DatenSichern, 10}}) {
        int ganz = 0;
        for (int i = 0; i < lauf.anzahl; ++i, ++nr) {
            SCOPED_TRACE(std::string(name(lauf.art)) + " " + std::to_string(i));
            const int vorher = sparer.zahl({"ok "});
            QString meldung;
            const QString archiv = sichern(lauf.art, nr, &meldung);
            // The save asked for as the backup took its first file waited for the lock all the
            // while, and ends once the backup has given it back.
            EXPECT_EQ(sparer.verlangt, vorher + 1);
            ASSERT_TRUE(sparer.warten(kAntworten, sparer.verlangt));
            ASSERT_EQ(sparer.zahl({"fehler "}), 0) << sparer.zeilen.join('\n').toStdString();
            ASSERT_FALSE(archiv.isEmpty()) << meldung.toStdString();
            const std::unique_ptr<VlGlobal> h = zurueckholen(archiv);
            ASSERT_TRUE(h);
            const QList<int> n = saveNummern(*h);
            AnwesenheitAbmelden(*h);
            EXPECT_EQ(n, (QList<int>{vorher, vorher, vorher}))
                << "record from save " << n[0] << ", remark files from saves " << n[1] << " and " << n[2];
            ganz += n == QList<int>{vorher, vorher, vorher} ? 1 : 0;
        }
        std::printf("%s: %d of %d restored with the pupil as one save left him\n", name(lauf.art), ganz, lauf.anzahl);
    }
    DatensatzstandSchritt = nullptr;
    beenden(sparer);
}

// Another program adds pupils: it writes the new pupil's record, so that the pupils' file grows,
// and only then the index that counts him, under the write lock all the while. Whether it is in
// the middle of an addition as a backup begins, or begins one as soon as the backup has taken
// the data set, each backup is made (no refusal names the pupils' file as larger than its kind)
// and, taken back, holds a data set whose pupils' file and index go together.
TEST_F(SicherungsStand, APupilsFileGrowingMeanwhileNeverRefusesABackup)
{
    const QString signal = dir.path() + "/weiter-";
    Anderer anderer = starten({"einordnen", "3a", signal});
    int k = 0; // additions asked for
    const auto einordnen = [&] {
        anderer.sagen("einordnen");
        ++k;
        ASSERT_TRUE(anderer.warten({"eingeordnet "}, k)) << anderer.zeilen.join('\n').toStdString();
    };
    DatensatzstandSchritt = nachDemStand;
    struct Fall {
        Art art;
        bool vorher; // in the middle of an addition as the backup begins (else: once it has the state)
    };
    const Fall faelle[] = {{Art::Ende, true}, {Art::Ende, false}, {Art::DatenSichern, true}, {Art::DatenSichern, false}};
    int nr = 100;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(name(f.art)) + (f.vorher ? ", begun before" : ", begun once the state was taken"));
        if (f.vorher)
            einordnen();
        g_nachDemStand = f.vorher ? std::function<void()>() : std::function<void()>(einordnen);
        // The addition goes on once a program waits for the lock (this one), or once the backup
        // is over.
        std::atomic<bool> vorbei{false};
        const QString weiter = signal + QString::number(f.vorher ? k : k + 1);
        std::thread waechter([&] {
            while (!vorbei.load() && !wartetAufDieSperre())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            test::LeereDateiAnlegen(weiter);
        });
        QString meldung;
        const QString archiv = sichern(f.art, ++nr, &meldung);
        vorbei = true;
        waechter.join();
        g_nachDemStand = nullptr;
        ASSERT_TRUE(anderer.warten({"gespeichert "}, k)) << anderer.zeilen.join('\n').toStdString();
        ASSERT_FALSE(archiv.isEmpty()) << meldung.toStdString();
        const std::unique_ptr<VlGlobal> h = zurueckholen(archiv);
        ASSERT_TRUE(h);
        // The pupils' file holds the records its index counts, no more.
        EXPECT_EQ(QFileInfo(DateiPfad(h->DatPfad + "DZSN.DAT")).size(), qint64(h->DZSN.Max) * SchuelerSatz::Laenge);
        AnwesenheitAbmelden(*h);
    }
    DatensatzstandSchritt = nullptr;
    EXPECT_EQ(anderer.zahl({"fehler "}), 0) << anderer.zeilen.join('\n').toStdString();
    beenden(anderer);
}

// The copies a backup packs are the data files as they stand: each with the rights of its data
// file (never wider, whatever the account's umask) while it lies in the backups' folder, and
// packed with the time its data file was last written. A folder of copies a program of this
// account that is gone left there (one killed in a backup) goes at the next backup; one of a
// program still making its backup stays.
TEST_F(SicherungsStand, TheCopiesAreTheDataFilesAsTheyStandAndGoWithTheBackup)
{
    const mode_t umaskVorher = ::umask(022);
    const QString schueler = DateiPfad(daten + "DZSN.DAT");
    ASSERT_EQ(::chmod(QFile::encodeName(schueler).constData(), 0600), 0);
    const QDateTime damals(QDate(2024, 3, 5), QTime(6, 7, 8));
    {
        QFile f(schueler);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(damals, QFileDevice::FileModificationTime));
    }
    const QString sicherungen = daten + "sicherungen/";
    ASSERT_TRUE(QDir().mkpath(sicherungen + ".velto-stand-FREMD9-abc"));
    ASSERT_TRUE(QDir().mkpath(sicherungen + ".velto-stand-LEBT7-def"));
    ASSERT_TRUE(test::DateiSchreiben(sicherungen + ".velto-stand-FREMD9-abc/DZSN.DAT", "alt"));
    ASSERT_TRUE(test::DateiSchreiben(sicherungen + ".velto-stand-LEBT7-def/DZSN.DAT", "laufend"));
    // Both made by backups of this account (on their runs' books).
    ASSERT_TRUE(test::VomToterLauf(sicherungen + ".velto-stand-FREMD9-abc", "FREMD9"));
    ASSERT_TRUE(test::VomToterLauf(sicherungen + ".velto-stand-LEBT7-def", "LEBT7"));
    const JournalSperre lebt(QDir::cleanPath(sicherungen), QStringLiteral("LEBT7"));
    ASSERT_TRUE(lebt.gehalten());

    // The pupils' file's copy as each backup took it: where it lay and its rights.
    static QStringList kopien;
    static mode_t rechte = 0;
    DatensatzstandSchritt = [](const QString& datei) {
        if (datei.compare("DZSN.DAT", Qt::CaseInsensitive) != 0)
            return;
        for (const QFileInfo& o : QDir(g_test->datenOrdner() + "sicherungen")
                                      .entryInfoList({".velto-stand-" + JournalKennung() + "-*"}, QDir::Dirs | QDir::Hidden)) {
            struct stat st {};
            if (::stat(QFile::encodeName(o.filePath() + "/" + datei).constData(), &st) == 0) {
                kopien << o.fileName();
                rechte = st.st_mode & 07777;
            }
        }
    };
    g_test = this;
    for (const Art art : {Art::Ende, Art::DatenSichern}) {
        SCOPED_TRACE(name(art));
        kopien.clear();
        rechte = 0;
        QString meldung;
        const QString archiv = sichern(art, 1, &meldung);
        ASSERT_FALSE(archiv.isEmpty()) << meldung.toStdString();
        // Copied into one folder of this program's own, with the pupils' file's rights.
        EXPECT_EQ(kopien.size(), 1) << kopien.join(", ").toStdString();
        EXPECT_EQ(rechte, mode_t(0600));
        // Packed with the time the pupils' file was last written.
        int err = 0;
        zip_t* za = zip_open(QFile::encodeName(archiv).constData(), ZIP_RDONLY, &err);
        ASSERT_NE(za, nullptr);
        zip_stat_t st;
        zip_stat_init(&st);
        ASSERT_EQ(zip_stat(za, "DZSN.DAT", ZIP_FL_NOCASE, &st), 0);
        zip_discard(za);
        EXPECT_EQ(QDateTime::fromSecsSinceEpoch(qint64(st.mtime)), damals);
        // The copies are gone; the folder of the program that is gone too, the other stays.
        EXPECT_EQ(QDir(sicherungen).entryList({".velto-stand-*"}, QDir::Dirs | QDir::Hidden),
                  QStringList{".velto-stand-LEBT7-def"});
        EXPECT_EQ(GewoehnlicheDateiLesen(sicherungen + ".velto-stand-LEBT7-def/DZSN.DAT", 100).inhalt, "laufend");
    }
    DatensatzstandSchritt = nullptr;
    ::umask(umaskVorher);
}

// The folder of copies is made and held: swapped for a link to a decoy outside the data folder
// while the state is taken, every copy still lands in the folder held, nothing lands in the
// decoy or leaves it, and the archive holds the data set's files as they stand.
TEST_F(SicherungsStand, AFolderOfCopiesSwappedForALinkStillTakesEveryCopy)
{
    static QString koeder;
    static QString weg;
    static int getauscht;
    koeder = dir.path() + "/koeder";
    ASSERT_TRUE(QDir().mkpath(koeder));
    ASSERT_TRUE(test::DateiSchreiben(koeder + "/fremd.DAT", "fremd"));
    g_test = this;
    DatensatzstandSchritt = [](const QString& datei) {
        if (getauscht || datei.isEmpty())
            return;
        for (const QFileInfo& o : QDir(g_test->datenOrdner() + "sicherungen")
                                      .entryInfoList({".velto-stand-" + JournalKennung() + "-*"}, QDir::Dirs | QDir::Hidden)) {
            if (::rename(QFile::encodeName(o.filePath()).constData(), QFile::encodeName(weg).constData()) == 0
                && QFile::link(koeder, o.filePath()))
                ++getauscht;
        }
    };
    for (const Art art : {Art::Ende, Art::DatenSichern}) {
        SCOPED_TRACE(name(art));
        getauscht = 0;
        weg = daten + "sicherungen/weg-" + QString::number(int(art));
        QString meldung;
        const QString archiv = sichern(art, 1, &meldung);
        EXPECT_EQ(getauscht, 1);
        EXPECT_EQ(QDir(koeder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"fremd.DAT"});
        EXPECT_EQ(GewoehnlicheDateiLesen(koeder + "/fremd.DAT", 100).inhalt, "fremd");
        ASSERT_FALSE(archiv.isEmpty()) << meldung.toStdString();
        int err = 0;
        zip_t* za = zip_open(QFile::encodeName(archiv).constData(), ZIP_RDONLY, &err);
        ASSERT_NE(za, nullptr);
        for (const char* n : {"DZSN.DAT", "ALDATZ.DAT"}) {
            zip_stat_t st;
            zip_stat_init(&st);
            ASSERT_EQ(zip_stat(za, n, ZIP_FL_NOCASE, &st), 0) << n;
            EXPECT_EQ(qint64(st.size), QFileInfo(daten + n).size()) << n;
        }
        EXPECT_EQ(zip_get_num_entries(za, 0) >= 2, true);
        zip_discard(za);
        // The links put at the folders' names are left as they are.
        for (const QFileInfo& o : QDir(daten + "sicherungen").entryInfoList({".velto-stand-*"}, QDir::AllEntries | QDir::Hidden | QDir::System))
            ASSERT_TRUE(QFile::remove(o.filePath()));
    }
    DatensatzstandSchritt = nullptr;
}

// A data folder in which no folder of copies can be made (here a file stands at "sicherungen";
// so it is in a data folder this account may only read): "Daten sichern" takes its copies
// beside the archive it writes, and nothing of them stays there.
TEST_F(SicherungsStand, DatenSichernCopiesBesideTheArchiveWhereTheDataFolderHasNoRoom)
{
    ASSERT_TRUE(test::DateiSchreiben(daten + "sicherungen", "kein Ordner"));
    static int beimArchiv = 0;
    beimArchiv = 0;
    g_test = this;
    DatensatzstandSchritt = [](const QString& datei) {
        if (!datei.isEmpty())
            beimArchiv += QDir(g_test->stickOrdner()).entryList({".velto-stand-*"}, QDir::Dirs | QDir::Hidden).size();
    };
    QString meldung;
    const QString archiv = sichern(Art::DatenSichern, 1, &meldung);
    DatensatzstandSchritt = nullptr;
    ASSERT_FALSE(archiv.isEmpty()) << meldung.toStdString();
    EXPECT_GT(beimArchiv, 0);
    EXPECT_EQ(QDir(stick).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(archiv).fileName()});
    const std::unique_ptr<VlGlobal> h = zurueckholen(archiv);
    ASSERT_TRUE(h);
    AnwesenheitAbmelden(*h);
}

// Another program holds the write lock (in the middle of adding a pupil) and the user gives up
// waiting: no backup is made, the box says so and that the earlier backups stay, and the one
// made before is still the newest; no copy stays behind. ("Daten sichern" shows the same
// refusal: the state is taken alike.)
TEST_F(SicherungsStand, ABackupWhoseLockTheUserGivesUpWaitingForIsNone)
{
    QString meldung;
    const QString frueher = sichern(Art::Ende, 0, &meldung);
    ASSERT_FALSE(frueher.isEmpty()) << meldung.toStdString();
    const QByteArray frueherInhalt = GewoehnlicheDateiLesen(frueher, 1 << 24).inhalt;
    const QString signal = dir.path() + "/weiter-";
    Anderer anderer = starten({"einordnen", "3a", signal});
    anderer.sagen("einordnen");
    ASSERT_TRUE(anderer.warten({"eingeordnet "}, 1)) << anderer.zeilen.join('\n').toStdString();
    MehrplatzEinstellungen(g).wartezeitMs = 50;
    dialoge->clear();
    dialoge->answerMessage(MsgAnswer::Cancel); // the wait for the lock given up
    EXPECT_FALSE(AutomatischeSicherung(g, heute));
    const QList<MessageRequest> boxen = dialoge->messages();
    ASSERT_EQ(boxen.size(), 2);
    EXPECT_TRUE(boxen.at(0).text.startsWith("Der Datenbestand wird gerade von ")) << boxen.at(0).text.toStdString();
    EXPECT_EQ(boxen.at(1).text, "Daten konnten nicht gesichert werden!\r\nDer Datenbestand wird gerade von einem "
                                "anderen Programm geändert.\r\nDie bisherigen Sicherungen bleiben unverändert.");
    EXPECT_EQ(boxen.at(1).title, "Datensicherung");
    EXPECT_EQ(boxen.at(1).icon, MsgIcon::Critical);
    EXPECT_EQ(GewoehnlicheDateiLesen(frueher, 1 << 24).inhalt, frueherInhalt);
    EXPECT_EQ(NeuesteSicherung(daten), frueher);
    EXPECT_TRUE(QDir(daten + "sicherungen").entryList({".velto-stand-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
    ASSERT_TRUE(test::LeereDateiAnlegen(signal + "1"));
    ASSERT_TRUE(anderer.warten({"gespeichert "}, 1));
    beenden(anderer);
}

namespace {

// The data folder's listing fails after its first block of entries (as on a share that went
// away), where armed: the folder by its device and node.
std::atomic<bool> g_listungBricht{false};
dev_t g_brichtGeraet = 0;
ino_t g_brichtKnoten = 0;
std::atomic<int> g_gelesen{0}; // the entries handed out before it failed

} // namespace

extern "C" ssize_t getdents64(int fd, void* puffer, size_t laenge)
{
    static const auto echt = reinterpret_cast<ssize_t (*)(int, void*, size_t)>(::dlsym(RTLD_NEXT, "getdents64"));
    struct stat st {};
    const bool gemeint = g_listungBricht.load() && ::fstat(fd, &st) == 0 && st.st_dev == g_brichtGeraet
        && st.st_ino == g_brichtKnoten;
    if (gemeint && g_gelesen > 0) {
        errno = EIO;
        return -1;
    }
    const ssize_t n = echt(fd, puffer, laenge);
    if (gemeint)
        for (ssize_t ab = 0; ab < n; ab += reinterpret_cast<const dirent64*>(static_cast<char*>(puffer) + ab)->d_reclen)
            ++g_gelesen;
    return n;
}

// A listing of the data folder that fails part way makes no backup: what was read so far is
// not the data set.
TEST_F(SicherungsStand, AListingThatFailsPartWayMakesNoBackup)
{
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(daten).constData(), &st), 0);
    g_brichtGeraet = st.st_dev;
    g_brichtKnoten = st.st_ino;
    g_gelesen = 0;
    g_listungBricht = true;
    QString meldung;
    const QString archiv = sichern(Art::Ende, 0, &meldung);
    g_listungBricht = false;
    EXPECT_TRUE(archiv.isEmpty()) << meldung.toStdString();
    EXPECT_GT(g_gelesen.load(), 5);
    EXPECT_TRUE(meldung.startsWith("Daten konnten nicht gesichert werden!")) << meldung.toStdString();
    EXPECT_TRUE(NeuesteSicherung(daten).isEmpty());
}

namespace {

// What a state's file is, seen under the write lock: the data file itself under a second name,
// or a copy of it.
struct Genommen {
    QString name;
    bool zweitname = false;
    bool gleich = false; // same bytes as the data file
};
QList<Genommen> g_genommen;

} // namespace

// Under the write lock only the files written where they stand (the record files, the class
// records) are copied; every file the program only ever replaces whole (the remark files, the
// indexes, the class directory, the print settings) is the data file under a second name in the
// state's folder. Each holds the data file's bytes, and the backup taken back holds them too.
TEST_F(SicherungsStand, UnderTheLockOnlyTheFilesWrittenInPlaceAreCopied)
{
    for (int pos = 1; pos <= kSchueler; ++pos)
        for (int feld = 0; feld < 2; ++feld)
            ASSERT_TRUE(test::DateiSchreiben(daten + QStringLiteral("J_3a_%1_Kind%1_%2.RTF").arg(pos).arg(feld),
                                             "{\\rtf1 Kind " + QByteArray::number(pos * 10 + feld) + "}"));
    g_test = this;
    g_genommen.clear();
    DatensatzstandSchritt = [](const QString& datei) {
        if (datei.isEmpty())
            return;
        for (const QFileInfo& o : QDir(g_test->datenOrdner() + "sicherungen")
                                      .entryInfoList({".velto-stand-" + JournalKennung() + "-*"}, QDir::Dirs | QDir::Hidden)) {
            struct stat stand {};
            struct stat original {};
            if (::lstat(QFile::encodeName(o.filePath() + "/" + datei).constData(), &stand) != 0
                || ::lstat(QFile::encodeName(g_test->datenOrdner() + datei).constData(), &original) != 0)
                continue;
            g_genommen << Genommen{datei, stand.st_ino == original.st_ino && stand.st_dev == original.st_dev,
                                   GewoehnlicheDateiLesen(o.filePath() + "/" + datei, 1 << 24).inhalt
                                       == GewoehnlicheDateiLesen(g_test->datenOrdner() + datei, 1 << 24).inhalt};
        }
    };
    for (const Art art : {Art::Ende, Art::DatenSichern}) {
        SCOPED_TRACE(name(art));
        g_genommen.clear();
        QString meldung;
        const QString archiv = sichern(art, 7, &meldung);
        ASSERT_FALSE(archiv.isEmpty()) << meldung.toStdString();
        QStringList kopiert, zweitnamen;
        for (const Genommen& n : std::as_const(g_genommen)) {
            EXPECT_TRUE(n.gleich) << n.name.toStdString();
            (n.zweitname ? zweitnamen : kopiert) << n.name;
        }
        // Every data file in the folder, each taken once.
        QStringList imOrdner = QDir(datenOrdner()).entryList(QDir::Files, QDir::Name);
        imOrdner.removeIf([](const QString& n) { return IstVerwaltungsdatei(n); });
        QStringList alle = kopiert + zweitnamen;
        alle.sort();
        EXPECT_EQ(alle, imOrdner);
        // Written where they stand: every record file and the class records.
        const auto anOrt = [](const QString& n) {
            return n.endsWith(".DAT", Qt::CaseInsensitive) || n.compare("KLALISTN.PNT", Qt::CaseInsensitive) == 0;
        };
        for (const QString& n : std::as_const(kopiert))
            EXPECT_TRUE(anOrt(n)) << "copied: " << n.toStdString();
        for (const QString& n : std::as_const(zweitnamen))
            EXPECT_FALSE(anOrt(n)) << "second name: " << n.toStdString();
        EXPECT_EQ(zweitnamen.filter(QRegularExpression("\\.RTF$")).size(), 2 * kSchueler);
        const std::unique_ptr<VlGlobal> h = zurueckholen(archiv);
        ASSERT_TRUE(h);
        for (const QString& n : QDir(datenOrdner()).entryList({"*.RTF"}, QDir::Files))
            EXPECT_EQ(GewoehnlicheDateiLesen(h->DatPfad + n, 1 << 20).inhalt, GewoehnlicheDateiLesen(daten + n, 1 << 20).inhalt)
                << n.toStdString();
        AnwesenheitAbmelden(*h);
    }
    DatensatzstandSchritt = nullptr;
}

namespace {

std::function<void()> g_unterDerSperre;

} // namespace

// A colleague whose save waits for the data set's write lock is told, once he has waited, who
// holds it and what for: a backup taking the data set's state says so ("gesichert"), a change
// as before ("geändert").
TEST_F(SicherungsStand, AColleagueWaitingForTheLockIsToldABackupRuns)
{
    // The colleague: another program's state on the same data set, quick to ask.
    VlGlobal kollege;
    kollege.DatPfad = daten;
    kollege.PrgPfad = prg;
    MehrplatzEinstellungen(kollege).wartezeitMs = 50;
    static QString gesagt;
    const auto warten = [this, &kollege] {
        dialoge->answerMessage(MsgAnswer::Cancel);
        const Schreibsperre sperre(kollege);
        EXPECT_FALSE(sperre.gehalten());
        gesagt = dialoge->messages().isEmpty() ? QString() : dialoge->lastMessage().text;
    };
    struct Fall {
        const char* was;
        std::function<void()> halten; // holds the lock and lets the colleague wait meanwhile
        const char* gesagt;
    };
    const Fall faelle[] = {
        {"a backup",
         [&] {
             g_unterDerSperre = warten;
             DatensatzstandSchritt = [](const QString& datei) {
                 if (!datei.isEmpty() && g_unterDerSperre)
                     std::exchange(g_unterDerSperre, nullptr)();
             };
             EXPECT_TRUE(AutomatischeSicherung(g, heute));
             EXPECT_TRUE(dialoge->lastMessage().text.endsWith(" kopiert.")) << dialoge->lastMessage().text.toStdString();
             DatensatzstandSchritt = nullptr;
         },
         "gesichert: eine Datensicherung läuft"},
        {"a change",
         [&] {
             const Schreibsperre sperre(g);
             ASSERT_TRUE(sperre.gehalten());
             warten();
         },
         "geändert."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        dialoge->clear();
        gesagt.clear();
        f.halten();
        dialoge->clear();
        EXPECT_TRUE(gesagt.startsWith(QStringLiteral("Der Datenbestand wird gerade von ") + KontoName() + " auf "))
            << gesagt.toStdString();
        EXPECT_TRUE(gesagt.contains(QString::fromUtf8(f.gesagt))) << gesagt.toStdString();
    }
}

namespace {

// The archive's folder as the lock was given back: the files there that hold bytes.
QString g_archivOrdner;
QStringList g_beiDerFreigabe;
int g_freigaben = 0;

QStringList dateienMitInhalt(const QString& ordner)
{
    QStringList n;
    for (const QFileInfo& f : QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (f.size() > 0)
            n << f.fileName();
    return n;
}

} // namespace

// The data set's write lock is given back once the state is taken, before the first file is
// packed: a colleague's save waits for the listing and the second names, never for the archive.
// As it is given back, nothing of the archive has been written beside it.
TEST_F(SicherungsStand, TheLockIsFreeBeforeTheFirstFileIsPacked)
{
    DatensatzstandSchritt = [](const QString& datei) {
        if (!datei.isEmpty())
            return;
        ++g_freigaben;
        g_beiDerFreigabe = dateienMitInhalt(g_archivOrdner);
    };
    for (const Art art : {Art::Ende, Art::DatenSichern}) {
        SCOPED_TRACE(name(art));
        g_archivOrdner = art == Art::Ende ? daten + "sicherungen" : stick;
        const QStringList vorher = dateienMitInhalt(g_archivOrdner);
        g_freigaben = 0;
        g_beiDerFreigabe.clear();
        QString meldung;
        const QString archiv = sichern(art, 1, &meldung);
        ASSERT_FALSE(archiv.isEmpty()) << meldung.toStdString();
        EXPECT_EQ(g_freigaben, 1);
        EXPECT_EQ(g_beiDerFreigabe, vorher);
        EXPECT_TRUE(dateienMitInhalt(g_archivOrdner).contains(QFileInfo(archiv).fileName()));
    }
    DatensatzstandSchritt = nullptr;
}

// A file the state took (a copy, or a second name of a file only ever replaced whole) goes
// missing between the state and the pack: the backup is refused naming the file, never reported
// made, and no archive takes the name.
TEST_F(SicherungsStand, AFileTheStateTookThatGoesMissingRefusesTheBackupNamingIt)
{
    ASSERT_TRUE(test::DateiSchreiben(daten + "J_3a_1_Kind1_0.RTF", "{\\rtf1 Bemerkung}"));
    static QString weg;
    static int entfernt = 0;
    g_test = this;
    DatensatzstandSchritt = [](const QString& datei) {
        if (!datei.isEmpty())
            return;
        for (const QString& o : {g_test->datenOrdner() + "sicherungen", g_test->stickOrdner()})
            for (const QFileInfo& s : QDir(o).entryInfoList({".velto-stand-" + JournalKennung() + "-*"}, QDir::Dirs | QDir::Hidden))
                entfernt += QFile::remove(s.filePath() + "/" + weg) ? 1 : 0;
    };
    for (const Art art : {Art::Ende, Art::DatenSichern}) {
        for (const QString& datei : {QStringLiteral("DZSN.DAT"), QStringLiteral("J_3a_1_Kind1_0.RTF")}) {
            SCOPED_TRACE(std::string(name(art)) + ", " + datei.toStdString());
            ASSERT_TRUE(QFileInfo::exists(daten + datei));
            weg = datei;
            entfernt = 0;
            QString meldung;
            const QString archiv = sichern(art, 1, &meldung);
            EXPECT_EQ(entfernt, 1);
            EXPECT_TRUE(archiv.isEmpty());
            EXPECT_FALSE(meldung.contains(" kopiert.")) << meldung.toStdString();
            EXPECT_TRUE(meldung.contains(datei)) << meldung.toStdString();
            EXPECT_FALSE(QFileInfo::exists(art == Art::Ende ? SicherungsPfad(g, heute) : stick + "Daten_1.ZIP"));
            EXPECT_TRUE(QFileInfo::exists(daten + datei));
        }
    }
    DatensatzstandSchritt = nullptr;
}

// The folders of copies of programs that are gone (their locks free): the staff's sticky folder
// a member moved to such a name is never entered, every file of it stays, and it is named with its
// owner once; a folder of copies a killed backup of this account left (on its run's book) goes
// silently, but for a folder a member moved into it, which stays with it, named. The backup is made
// all the same, at the end of the program and for "Daten sichern" alike.
TEST_F(SicherungsStand, OnlyTheFoldersOfCopiesOfThisAccountsKilledBackupsAreEmptied)
{
    const QString fremd = daten + "sicherungen/.velto-stand-FREMD9-abc";
    test::Geteilt geteilt(dir.path() + "/geteilt");
    geteilt.verschieben(fremd);
    const QString eigen = daten + "sicherungen/.velto-stand-FREMD8-def";
    const QString mitFremdem = daten + "sicherungen/.velto-stand-FREMD7-ghi";
    for (const QString& o : {eigen, mitFremdem + "/privat"})
        ASSERT_TRUE(QDir().mkpath(o));
    ASSERT_TRUE(test::DateiSchreiben(eigen + "/DZSN.DAT", "alt"));
    ASSERT_TRUE(test::DateiSchreiben(mitFremdem + "/DZSN.DAT", "alt"));
    ASSERT_TRUE(test::DateiSchreiben(mitFremdem + "/privat/notizen.txt", "privat"));
    ASSERT_TRUE(test::VomToterLauf(eigen, "FREMD8"));
    ASSERT_TRUE(test::VomToterLauf(mitFremdem, "FREMD7"));
    QString alle;
    for (const Art art : {Art::Ende, Art::DatenSichern}) {
        SCOPED_TRACE(name(art));
        QString meldung;
        sichern(art, 1, &meldung);
        alle += meldung;
        EXPECT_TRUE(meldung.contains(" kopiert.")) << meldung.toStdString();
        EXPECT_EQ(geteilt.veraendert(), QString());
        EXPECT_FALSE(QFileInfo::exists(eigen));
        EXPECT_FALSE(QFileInfo::exists(mitFremdem + "/DZSN.DAT"));
        EXPECT_EQ(GewoehnlicheDateiLesen(mitFremdem + "/privat/notizen.txt", 100).inhalt, "privat");
    }
    EXPECT_EQ(alle.count(QStringLiteral("Der Ordner %1 wurde nicht entfernt: er gehört %2 ")
                             .arg(QDir::toNativeSeparators(fremd), BenutzerName(::geteuid()))),
              1)
        << alle.toStdString();
    EXPECT_EQ(alle.count(QStringLiteral("Der Ordner %1 wurde nicht entfernt: er enthält den Ordner %2")
                             .arg(QDir::toNativeSeparators(mitFremdem), QDir::toNativeSeparators(mitFremdem + "/privat"))),
              1)
        << alle.toStdString();
    EXPECT_EQ(alle.count(QStringLiteral("wurde nicht entfernt")), 2) << alle.toStdString();
}

// The staff's sticky folder moved by a member to each name the load sweeps as what a killed run
// left (a run's folder in the work folder, a read-back's backup folder he marked unfinished, a
// folder being made in the data folder, its backups' folder and its work folder): two loads leave
// every file of it as it was, and the first names the folder and its owner, the second nothing.
TEST_F(SicherungsStand, AStickyFolderAtALeftoverNameOfTheLoadStaysWholeAndIsNamedOnce)
{
    setLaufresteEntfernen(KlassenLaufresteEntfernen);
    for (const char* name : {"tempaq/lauf-FREMD9-x", "Einlesen_3a_010126_1000", ".velto-tmp-FREMD9-x-ordner.anlegen",
                             "sicherungen/.velto-tmp-FREMD9-y-ordner.anlegen", "tempaq/.velto-tmp-FREMD9-z-ordner.anlegen"}) {
        SCOPED_TRACE(name);
        const QString rest = daten + name;
        test::Geteilt geteilt(dir.path() + "/geteilt");
        geteilt.verschieben(rest);
        if (QString::fromLatin1(name).startsWith("Einlesen_"))
            ASSERT_TRUE(test::DateiSchreiben(rest + "/EINLESEN.UNFERTIG", "DZSN.DAT;00\r\n"));
        QStringList texte;
        for (int mal = 0; mal < 2; ++mal) {
            ScriptedDialogsGuard laden;
            VlGlobal h;
            h.DatPfad = daten;
            h.PrgPfad = prg;
            h.BasisPfad = prg;
            EXPECT_EQ(LadeDaten(h), LadeErgebnis::Geladen) << laden->lastMessage().text.toStdString();
            EXPECT_EQ(geteilt.veraendert(), QString());
            QStringList diesmal;
            for (const MessageRequest& m : laden->messages())
                diesmal << m.text;
            texte << diesmal.join(" | ");
            AnwesenheitAbmelden(h);
            h.Dateien.alleSchliessen();
        }
        EXPECT_EQ(texte.value(0).count("wurde nicht entfernt"), 1) << texte.value(0).toStdString();
        EXPECT_TRUE(texte.value(0).contains(QStringLiteral("Der Ordner %1 wurde nicht entfernt: er gehört %2 ")
                                                .arg(QDir::toNativeSeparators(rest), BenutzerName(::geteuid()))))
            << texte.value(0).toStdString();
        EXPECT_EQ(texte.value(1), QString());
        ASSERT_TRUE(QDir(rest).removeRecursively());
    }
    setLaufresteEntfernen({});
}
