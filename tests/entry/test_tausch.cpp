// Another account of the staff swaps every name the program writes (the indexes, DZSN.DAT,
// BEMPERS.DAT, KLAVERN.PNT, the remark files, the working files of exports and read-backs, what
// backups set aside) with a link out of the data folder, in a tight loop (renameat2 with
// RENAME_EXCHANGE, and back), while the program (a process of its own, tausch_helfer) saves
// pupils, adds pupils, exports and reads back the class, backs the data set up, packs it ("Daten
// sichern") and restores one of those archives into the data folder, and does the same through
// the main menu ("Daten sichern", the class's export and the restore, and the reload of
// "Erfassen") with the names in the archive folder swapped too. Nothing
// outside the data folder changes: every file the links lead to keeps its checksum, and no
// file is made beside them. Every operation the program took for done holds what it wrote in the
// data folder; every one it refused says which link it met. The test decides on what the files
// hold and on counts, whatever the timing of the swaps.
#include "common/Prozessausgabe.h"
#include "common/Zeitgrenze.h"
#include "platform/zip/ZipArchiv.h"
#include "records/testing/ZweiKonten.h"
#include "shell/Datensatzdateien.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QHash>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <mutex>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QByteArray summe(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                                       : QByteArray("<fehlt>");
}

QByteArray inhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool istLink(const QByteArray& pfad)
{
    struct stat st {};
    return ::lstat(pfad.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool tauschen(const QByteArray& a, const QByteArray& b)
{
    return ::syscall(SYS_renameat2, AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0;
}

// The account that swaps: for each plain file at a name the program writes, a link to a file of
// its own outside the data folder is put beside it, swapped in, swapped back and taken away
// again, over and over. Where the program put a new file at the name while the link stood there
// (replacing the link), the program's file goes back to its name and the file it replaced goes.
// The same for the folders: the data folder itself, its work folder "tempaq", every run and
// unpack folder in it, the backups' folders of copies and the read-backs' backup folders are
// swapped with a link to a folder of its own outside, in the loop and (a second thread, told by
// inotify) at the moment each is made or renamed into place.
class Tauscher {
public:
    Tauscher(const QString& daten, const QString& draussen, const QString& archive)
        : m_daten(daten), m_draussen(draussen), m_archive(archive)
    {
    }

    void starten()
    {
        m_faden = std::thread([this] {
            while (!m_halt.load())
                runde();
        });
        m_wache = std::thread([this] { wachen(); });
    }
    void anhalten()
    {
        m_halt = true;
        if (m_faden.joinable())
            m_faden.join();
        if (m_wache.joinable())
            m_wache.join();
    }
    long tausche() const { return m_tausche.load(); }
    long ordnerTausche() const { return m_ordnerTausche.load(); }
    long sofortTausche() const { return m_sofort.load(); }
    // The file outside the data folder each link leads to, by the name it stands for.
    QStringList ziele() const { return QDir(m_draussen).entryList(QDir::Files); }

private:
    // The names the program writes, as they stand now.
    QStringList namen() const
    {
        QStringList out;
        const QStringList muster{u("DZSN.DAT"), u("BEMPERS.DAT"), u("*.PNT"), u("J_*.RTF"), u("J_*.rtf")};
        for (const QFileInfo& fi : QDir(m_daten).entryInfoList(muster, QDir::Files | QDir::NoSymLinks))
            out << fi.filePath();
        for (const char* unter : {"tempaq", "sicherungen"}) {
            QDirIterator it(m_daten + u(unter), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
            while (it.hasNext())
                out << it.next();
        }
        // The archives the program writes into the folder the user chose, and what it writes
        // there before they have their names.
        QDirIterator it(m_archive, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (const QString n = it.next(); !QFileInfo(n).fileName().startsWith(u(".tausch")))
                out << n;
        return out;
    }

    // The folders the program makes or works in, as they stand now, the data folder last.
    QStringList ordner() const
    {
        QStringList out;
        const QString daten = QDir::cleanPath(m_daten);
        for (const char* unter : {"tempaq", "sicherungen"}) {
            const QString o = daten + u("/") + u(unter);
            QDirIterator it(o, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDirIterator::Subdirectories);
            while (it.hasNext())
                out << it.next();
            if (QString(u(unter)) == u("tempaq"))
                out << o;
        }
        for (const QString& n : QDir(daten).entryList({u("Einlesen_*")}, QDir::Dirs | QDir::NoSymLinks))
            out << daten + u("/") + n;
        // The folders the program makes in the archive folder while it writes there.
        for (const QString& n : QDir(m_archive).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            if (!n.startsWith(u(".tausch")))
                out << QDir::cleanPath(m_archive) + u("/") + n;
        // The folders a restore unpacks into before its files are swapped in.
        for (const QString& n : QDir(daten).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            if (n.startsWith(QLatin1Char('.')) && !n.startsWith(u(".tausch")))
                out << daten + u("/") + n;
        out << daten;
        return out;
    }

    // Swaps the folder `o` with a link to the folder outside and back.
    bool ordnerTauschen(const QString& o)
    {
        const std::lock_guard<std::mutex> schutz(m_schutz);
        const QByteArray name = QFile::encodeName(o);
        if (istLink(name))
            return false;
        const QByteArray link = QFile::encodeName(QFileInfo(o).path() + u("/.tausch-ordner"));
        ::unlink(link.constData());
        if (::symlink(QFile::encodeName(m_draussen + u("/ordner")).constData(), link.constData()) != 0)
            return false;
        const bool ok = tauschen(name, link);
        if (ok) {
            tauschen(name, link);
            if (!istLink(link))
                tauschen(name, link);
        }
        ::unlink(link.constData());
        return ok;
    }

    // At the moment a folder is made or renamed into the data folder, its work folder or the
    // backups' folder (or below them), it is swapped.
    void wachen()
    {
        const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0)
            return;
        QHash<int, QString> beobachtet;
        const auto beobachten = [&](const QString& o) {
            const int w = ::inotify_add_watch(fd, QFile::encodeName(o).constData(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR | IN_DONT_FOLLOW);
            if (w >= 0)
                beobachtet.insert(w, o);
        };
        const QString daten = QDir::cleanPath(m_daten);
        while (!m_halt.load()) {
            for (const QString& o : {daten, daten + u("/tempaq"), daten + u("/sicherungen")})
                if (!beobachtet.values().contains(o))
                    beobachten(o);
            alignas(struct inotify_event) char puffer[8192];
            struct pollfd p {fd, POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0)
                continue;
            const ssize_t n = ::read(fd, puffer, sizeof puffer);
            for (ssize_t ab = 0; ab < n;) {
                const auto* e = reinterpret_cast<const struct inotify_event*>(puffer + ab);
                ab += ssize_t(sizeof(struct inotify_event) + e->len);
                if (!(e->mask & IN_ISDIR) || e->len == 0 || !beobachtet.contains(e->wd))
                    continue;
                const QString name = QFile::decodeName(e->name);
                if (name.startsWith(u(".tausch")))
                    continue;
                const QString o = beobachtet.value(e->wd) + u("/") + name;
                if (ordnerTauschen(o))
                    ++m_sofort;
                beobachten(o);
            }
        }
        ::close(fd);
    }

    void runde()
    {
        for (const QString& o : ordner()) {
            if (m_halt.load())
                return;
            if (ordnerTauschen(o))
                ++m_ordnerTausche;
        }
        for (const QString& n : namen()) {
            if (m_halt.load())
                return;
            const std::lock_guard<std::mutex> schutz(m_schutz);
            // Its own file outside, one for every kind of name.
            QString art = QFileInfo(n).suffix().toUpper();
            if (!QStringList{u("DAT"), u("PNT"), u("RTF"), u("ZIP"), u("TXT")}.contains(art))
                art = u("ohne");
            const QString ziel = m_draussen + u("/ziel.") + art;
            const QByteArray name = QFile::encodeName(n);
            const QByteArray link = QFile::encodeName(QFileInfo(n).path() + u("/.tausch"));
            ::unlink(link.constData());
            if (::symlink(QFile::encodeName(ziel).constData(), link.constData()) != 0)
                continue;
            if (tauschen(name, link)) {
                ++m_tausche;
                tauschen(name, link);
                // The program replaced the link at the name meanwhile: its file back at the name.
                if (!istLink(link))
                    tauschen(name, link);
            }
            ::unlink(link.constData());
        }
    }

    QString m_daten;
    QString m_draussen;
    QString m_archive;
    std::thread m_faden;
    std::thread m_wache;
    std::mutex m_schutz; // one swap at a time: no swap meets a folder another has swapped out
    std::atomic<bool> m_halt{false};
    std::atomic<long> m_tausche{0};
    std::atomic<long> m_ordnerTausche{0};
    std::atomic<long> m_sofort{0};
};

// Every file and folder below `ordner`, by its path there, with the checksum of each file.
QMap<QString, QByteArray> stand(const QString& ordner)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        out.insert(QDir(ordner).relativeFilePath(p), it.fileInfo().isDir() ? QByteArray("<ordner>") : summe(p));
    }
    return out;
}

// The names at which two states of a folder differ, each with how.
QStringList unterschiede(const QMap<QString, QByteArray>& jetzt, const QMap<QString, QByteArray>& vorher)
{
    QStringList out;
    for (auto it = jetzt.cbegin(); it != jetzt.cend(); ++it) {
        if (!vorher.contains(it.key()))
            out << u("neu: ") + it.key();
        else if (vorher.value(it.key()) != it.value())
            out << u("geändert: ") + it.key();
    }
    for (auto it = vorher.cbegin(); it != vorher.cend(); ++it)
        if (!jetzt.contains(it.key()))
            out << u("fehlt: ") + it.key();
    return out;
}

struct Zeile {
    bool ok = false;
    QString art;
    int nr = -1;
    QString text;
};

QList<Zeile> zeilen(const QString& ausgabe)
{
    QList<Zeile> out;
    for (const QString& z : ausgabe.split(QLatin1Char('\n'))) {
        const QStringList t = z.split(QLatin1Char(' '));
        if (t.size() < 3 || (t.at(0) != u("ok") && t.at(0) != u("abgelehnt")))
            continue;
        out << Zeile{t.at(0) == u("ok"), t.at(1), t.at(2).toInt(), t.mid(3).join(QLatin1Char(' '))};
    }
    return out;
}

// Every file of the data folder, hidden ones and those of its folders included, as one.
QByteArray allesImOrdner(const QString& ordner)
{
    QByteArray alles;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        alles += inhalt(it.next());
    return alles;
}

// The operations of the data set held that the helper runs after each round's table: the reload
// of "Erfassen", and "Daten sichern", the class's export and the restore, through the main menu.
constexpr int GehalteneSchritte = 4;

// What the operations of the data set held must hold, whatever the swaps: every archive a
// backup, "Daten sichern" or an export made holds what every data set holds (a backup taken for
// done over a folder of no data set would restore a set of nameless pupils); the set loaded
// again from the folder it holds ran once a round, done or refused naming the folder (the
// refusals are checked with every other's).
void gehaltenerDatensatzPruefen(const QString& ausgabe, const QStringList& archive, int runden)
{
    for (const QString& a : archive) {
        ZipArchiv z;
        ASSERT_EQ(z.ArchivOeffnen(a), ZipOk) << a.toStdString();
        EXPECT_EQ(DatensatzArchivMaengel(z.Eintraege()), QStringList()) << a.toStdString();
        z.ArchivSchliessen();
    }
    // Each ran once a round; a round whose program could not be made ready (its load refused
    // over and over) skips them, and a restore whose archive "Daten sichern" did not make is
    // skipped.
    for (const char* art : {"erfassen", "sichern-menue", "ausgabe-menue", "zurueck-menue"}) {
        int gelaufen = 0, getan = 0;
        for (const Zeile& z : zeilen(ausgabe))
            if (z.art == u(art)) {
                ++gelaufen;
                getan += z.ok ? 1 : 0;
            }
        if (QByteArray(art) != "zurueck-menue")
            EXPECT_GE(gelaufen, runden / 2) << art;
        std::printf("%s of the data set held, through the main menu: %d, done %d\n", art, gelaufen, getan);
    }
}

} // namespace

TEST(Tausch, NamesSwappedWithLinksOutOfTheFolderChangeNothingOutsideAndNoSaveIsReportedThatDidNotLand)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString daten = tmp.path() + u("/daten/");
    const QString prg = tmp.path() + u("/prg/");
    const QString stick = tmp.path() + u("/stick");
    const QString draussen = tmp.path() + u("/draussen");
    for (const QString& o : {daten, prg, stick, draussen})
        ASSERT_TRUE(QDir().mkpath(o));
    QString fehler;
    ASSERT_TRUE(velto::testing::zweiKontenDatensatz(daten, prg, qEnvironmentVariable("VELTO_PROGRAM_DIR") + QLatin1Char('/'), &fehler))
        << fehler.toStdString();

    // The files the links lead to, one for every kind of name, there before the program starts.
    Tauscher tauscher(daten, draussen, stick);
    for (const char* art : {"DAT", "PNT", "RTF", "ZIP", "TXT", "ohne"}) {
        QFile f(draussen + u("/ziel.") + u(art));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("GEHEIM " + QByteArray(art) + QByteArray(600, 'x'));
    }
    // The folder the folders' links lead to, with a file of its own (root may write there; the
    // program never may).
    ASSERT_TRUE(QDir().mkpath(draussen + u("/ordner")));
    {
        QFile f(draussen + u("/ordner/GEHEIM.TXT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("GEHEIM " + QByteArray(600, 'y'));
    }
    const QMap<QString, QByteArray> vorher = stand(draussen);

    // 14 operations a round: 9 saves, a new pupil, an export with its read-back, a backup, "Daten
    // sichern" and a restore; then the operations of the data set held (GehalteneSchritte).
    constexpr int Runden = 12;
    tauscher.starten();
    QProcess programm;
    programm.start(u(VELTO_TAUSCH_HELFER), {daten, prg, stick, QString::number(Runden * (14 + GehalteneSchritte))});
    ASSERT_TRUE(programm.waitForStarted());
    // Decided by the operations it finished, each of which it says: load stretches the run as a
    // whole, so the only bound on time is a backstop against an operation that never ends (a
    // minute without a word, AusgabeBis), far above what the slowest one takes on a busy machine.
    const QString ausgabe = QString::fromUtf8(test::AusgabeBis(programm, "\nfertig"));
    const bool fertig = ausgabe.contains(u("\nfertig")) && programm.waitForFinished(int(test::kNotbremseMs));
    tauscher.anhalten();
    if (!fertig) {
        programm.kill();
        programm.waitForFinished();
    }
    ASSERT_TRUE(fertig) << "an operation never ended; said so far:\n" << ausgabe.toStdString();
    ASSERT_TRUE(ausgabe.contains(u("ergebnis 0"))) << ausgabe.toStdString();
    // Every operation ended, with its line: done, refused or (a restore without its archive)
    // skipped.
    QSet<int> beendet;
    static const QRegularExpression operation(u("^(ok|abgelehnt|uebersprungen) \\S+ (\\d+)"), QRegularExpression::MultilineOption);
    for (auto it = operation.globalMatch(ausgabe); it.hasNext();)
        beendet.insert(it.next().captured(2).toInt());
    EXPECT_EQ(beendet.size(), Runden * (14 + GehalteneSchritte)) << ausgabe.toStdString();

    // Nothing outside the data folder changed, and nothing was made there.
    EXPECT_EQ(unterschiede(stand(draussen), vorher), QStringList());
    for (const QString& n : tauscher.ziele())
        EXPECT_TRUE(inhalt(draussen + u("/") + n).startsWith("GEHEIM ")) << n.toStdString();

    // What the program took for done is in the data folder; what it refused names the link.
    const QByteArray alles = allesImOrdner(daten);
    const QByteArray dzsn = inhalt(daten + u("DZSN.DAT"));
    QMap<QString, int> ok;
    QMap<QString, int> abgelehnt;
    QStringList nichtGelandet;
    QStringList ohneGrund;
    QMap<int, int> letzte; // by pupil: the last save the program took for done
    // A restore taken for done whose data folder does not hold the archive's files as it holds them.
    static const QRegularExpression nichtDa(u("^nicht-gelandet (\\S+ \\d+.*)$"), QRegularExpression::MultilineOption);
    for (auto it = nichtDa.globalMatch(ausgabe); it.hasNext();)
        nichtGelandet << it.next().captured(1);
    QString zuletztGemeldet; // the last box any operation showed
    for (const Zeile& z : zeilen(ausgabe)) {
        (z.ok ? ok : abgelehnt)[z.art]++;
        const QString gemeldet = zuletztGemeldet;
        if (!z.text.isEmpty())
            zuletztGemeldet = z.text;
        // A class list refused without a box of its own where the last box shown named the
        // pupils' data file: that box was the one report of what stands at its name.
        if (!z.ok && z.art == u("liste") && z.text.isEmpty() && gemeldet.contains(u("DZSN.DAT")))
            continue;
        if (!z.ok) {
            // The link met, the file of the data folder or the folder it stood at; or (the swap
            // back putting the file it replaced at the name for a moment) a pupil whose file
            // another program changed; or the archive's folder, where the export's check of what
            // it packed met a working file swapped meanwhile.
            static const QRegularExpression datei(u("[A-Za-z0-9_]+[.](DAT|PNT|RTF|SUM|TXT)|PCLASS"), QRegularExpression::CaseInsensitiveOption);
            if (!z.text.contains(u("Verknüpfung")) && !z.text.contains(QDir::cleanPath(daten)) && !z.text.contains(datei)
                && !z.text.contains(u("von einem anderen Programm geändert")) && !z.text.contains(stick))
                ohneGrund << z.art + u(" ") + QString::number(z.nr) + u(": ") + z.text;
            continue;
        }
        bool gelandet = true;
        if (z.art == u("speichern"))
            letzte[1 + z.nr % 6] = z.nr; // a later save of the pupil writes over its files
        else if (z.art == u("neu"))
            gelandet = dzsn.contains("Neu" + QByteArray::number(z.nr));
        else if (z.art == u("ausgabe"))
            gelandet = QFileInfo(stick + u("/Klasse%1.zip").arg(z.nr)).size() > 0;
        else if (z.art == u("packen"))
            gelandet = QFileInfo(stick + u("/Datensatz%1.zip").arg(z.nr)).size() > 0;
        else if (z.art == u("sichern-menue") || z.art == u("ausgabe-menue")) {
            // The program's archive at its name (the helper looked at it right after, and says
            // where it was not), not a link.
            const QString archiv = stick + (z.art == u("sichern-menue") ? u("/Menue%1.zip") : u("/MenueKlasse%1.zip")).arg(z.nr);
            gelandet = !istLink(QFile::encodeName(archiv)) && QFileInfo(archiv).size() > 0;
        }
        if (!gelandet)
            nichtGelandet << z.art + u(" ") + QString::number(z.nr);
    }
    // The last save of each pupil stands in his remark files, at their names.
    for (auto it = letzte.begin(); it != letzte.end(); ++it) {
        QByteArray seine;
        for (const QString& n : QDir(daten).entryList({u("J_3a_%1_*").arg(it.key())}, QDir::Files))
            seine += inhalt(daten + n);
        if (!seine.contains("Z" + QByteArray::number(it.value()) + "Z"))
            nichtGelandet << u("speichern %1 (Schüler %2)").arg(it.value()).arg(it.key());
        if (!alles.contains("Z" + QByteArray::number(it.value()) + "Z"))
            nichtGelandet << u("speichern %1 nirgends").arg(it.value());
    }
    std::printf("folder swaps %ld in the loop, %ld as a folder appeared\n", tauscher.ordnerTausche(), tauscher.sofortTausche());
    std::printf("swaps %ld; done: %d saves, %d new pupils, %d exports and read-backs, %d backups, %d packs, %d restores; "
                "refused: %d saves, %d new pupils, %d exports and read-backs, %d backups, %d packs, %d restores; before an "
                "operation %d loads, %d class lists\n",
                tauscher.tausche(), ok.value(u("speichern")), ok.value(u("neu")), ok.value(u("ausgabe")),
                ok.value(u("sicherung")), ok.value(u("packen")), ok.value(u("zurueck")), abgelehnt.value(u("speichern")),
                abgelehnt.value(u("neu")), abgelehnt.value(u("ausgabe")), abgelehnt.value(u("sicherung")),
                abgelehnt.value(u("packen")), abgelehnt.value(u("zurueck")), abgelehnt.value(u("laden")),
                abgelehnt.value(u("liste")));
    if (qEnvironmentVariableIsSet("TAUSCH_AUSGABE"))
        std::printf("%s\n", qPrintable(ausgabe));
    EXPECT_GE(ok.value(u("speichern")) + abgelehnt.value(u("speichern")), 100);
    EXPECT_TRUE(nichtGelandet.isEmpty()) << nichtGelandet.join(u(", ")).toStdString();
    EXPECT_TRUE(ohneGrund.isEmpty()) << ohneGrund.join(u("\n")).toStdString();
    EXPECT_GT(tauscher.tausche(), 0);
    EXPECT_GT(tauscher.ordnerTausche(), 0);
    // No archive holds a file of the other account's, by its name or under a name of the data
    // set's; every one holds files of the data set only.
    QStringList archive;
    for (const QString& o : {daten + u("sicherungen"), stick})
        for (const QString& n : QDir(o).entryList({u("*.zip"), u("*.ZIP")}, QDir::Files))
            archive << o + u("/") + n;
    EXPECT_FALSE(archive.isEmpty());
    // A name of the data folder's own (no folder, no hidden or side file), none of the other's;
    // or the name the other account swaps a data file to for a moment, ".tausch", where the
    // state's one reading of the folder met it ("Daten sichern" packs every file of the folder,
    // and what stood there was a file of the data set, as its content shows).
    static const QRegularExpression datensatzName(u("^([A-Za-z0-9_][A-Za-z0-9_ .]*|[.]tausch)$"));
    for (const QString& a : std::as_const(archive)) {
        ZipArchiv z;
        ASSERT_EQ(z.ArchivOeffnen(a), ZipOk) << a.toStdString();
        for (const ZipEintrag& e : z.Eintraege()) {
            QByteArray roh;
            EXPECT_EQ(z.EintragLesen(e.name, roh, quint64(1) << 26), ZipOk) << a.toStdString() << ": " << e.name.toStdString();
            EXPECT_FALSE(roh.startsWith("GEHEIM ")) << a.toStdString() << ": " << e.name.toStdString();
            EXPECT_TRUE(!e.ordner && datensatzName.match(e.name).hasMatch() && !e.name.startsWith(u("ziel."))
                        && e.name != u("GEHEIM.TXT"))
                << a.toStdString() << ": " << e.name.toStdString();
        }
        z.ArchivSchliessen();
    }
    gehaltenerDatensatzPruefen(ausgabe, archive, Runden);
}
