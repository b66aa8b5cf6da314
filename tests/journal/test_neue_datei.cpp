// The program's own temporary files are made as new files only: whatever someone planted at the
// name (a link to a file elsewhere, a link to nothing, a file, a folder) refuses the create with
// nothing written through it; a created file gets the umask's rights (and in a folder several
// accounts share, the rights of the file it stands for or of the folder); the names cannot be
// foretold from the ones before. The side files and the journal of a change are made so.
#include "journal/FesteNamen.h"
#include "journal/AmPfad.h"
#include "tests/common/KurzerOrdner.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Journal.h"
#include "platform/journal/Sperre.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <dlfcn.h>
#include <functional>
#include <vector>

using namespace velto;
using velto::test::FesteNamen;

namespace {

void datei(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

QByteArray summe(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return "<fehlt>";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// What stands at a path, a link as a link.
QString art(const QString& pfad)
{
    const QFileInfo fi(pfad);
    if (fi.isSymLink())
        return "-> " + fi.symLinkTarget();
    if (fi.isDir())
        return "<ordner>";
    return fi.exists() ? QString::fromLatin1(summe(pfad)) : "<nichts>";
}

// The names in `ordner`, hidden ones included.
QStringList namenIn(const QString& ordner)
{
    return QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(NeueDatei, WasAmNamenStehtLehntAbOhneHindurchZuSchreiben)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString aussen = tmp.filePath("aussen");
    const QString ordner = tmp.filePath("daten");
    QDir().mkpath(aussen);
    QDir().mkpath(ordner);
    const QString fremd = aussen + "/Noten.DAT";
    const QString nirgends = aussen + "/gibt-es-nicht";

    struct Fall {
        const char* was;
        std::function<void(const QString& name)> legen;
        const char* meldung; // part of the refusal besides the path
    };
    const Fall faelle[] = {
        {"Verknüpfung auf eine Datei", [&](const QString& n) { QFile::link(fremd, n); }, "Verknüpfung auf"},
        {"Verknüpfung ins Leere", [&](const QString& n) { QFile::link(nirgends, n); }, "Verknüpfung auf"},
        {"Verknüpfung auf einen Ordner", [&](const QString& n) { QFile::link(aussen, n); }, "Verknüpfung auf"},
        {"Datei", [&](const QString& n) { datei(n, "frueher"); }, "schon eine Datei"},
        {"Ordner", [&](const QString& n) { QDir().mkdir(n); }, "schon eine Datei oder ein Ordner"},
    };
    for (const Fall& f : faelle) {
        for (const bool schreiben : {false, true}) {
            SCOPED_TRACE(testing::Message() << f.was << (schreiben ? ", schreiben" : ", öffnen"));
            datei(fremd, "fremde Noten");
            QFile::remove(nirgends);
            const QString name = ordner + "/.velto-tmp-geplant";
            QFile::remove(name);
            QDir().rmdir(name);
            f.legen(name);
            const QString vorher = art(name);
            const QByteArray fremdVorher = summe(fremd);

            QString fehler;
            if (schreiben) {
                EXPECT_FALSE(test::NeuSchreibenAm(name, "neuer Inhalt", &fehler));
            } else {
                const int fd = test::NeuOeffnenAm(name, &fehler);
                EXPECT_LT(fd, 0);
                if (fd >= 0)
                    ::close(fd);
            }
            EXPECT_TRUE(fehler.contains(QDir::toNativeSeparators(name)) && fehler.contains(f.meldung))
                << fehler.toStdString();
            EXPECT_EQ(art(name), vorher);
            EXPECT_EQ(summe(fremd), fremdVorher);
            EXPECT_FALSE(QFileInfo::exists(nirgends));
            EXPECT_EQ(QDir(aussen).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{"Noten.DAT"});
        }
    }
}

TEST(NeueDatei, AngelegtMitDenRechtenDerUmask)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const struct {
        mode_t umask, rechte;
    } faelle[] = {{022, 0644}, {027, 0640}, {077, 0600}, {002, 0664}};
    int n = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << std::oct << f.umask);
        const mode_t alt = ::umask(f.umask);
        const QString offen = tmp.filePath(QString("offen%1").arg(n));
        const QString geschrieben = tmp.filePath(QString("geschrieben%1").arg(n++));
        const int fd = test::NeuOeffnenAm(offen);
        const bool ok = test::NeuSchreibenAm(geschrieben, "x");
        ::umask(alt);
        ASSERT_GE(fd, 0);
        ::close(fd);
        ASSERT_TRUE(ok);
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(offen).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, f.rechte);
        ASSERT_EQ(::lstat(QFile::encodeName(geschrieben).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, f.rechte);
    }
}

TEST(NeueDatei, SchreibtGanzUndMeldetDenOrdnerBeiFehlern)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString pfad = tmp.filePath("neu.bin");
    QByteArray inhalt(200000, 'a');
    inhalt[123456] = 'b';
    ASSERT_TRUE(test::NeuSchreibenAm(pfad, inhalt));
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), inhalt);

    // A folder that is not there: the message names it, as for every write of a change.
    QString fehler;
    EXPECT_FALSE(test::NeuSchreibenAm(tmp.filePath("fehlt/neu.bin"), "x", &fehler));
    EXPECT_EQ(fehler, OrdnerFehlerText(tmp.filePath("fehlt"), ENOENT));
    EXPECT_TRUE(NeueDateiAnlegen(OffenerOrdner::oeffnen(tmp.filePath("fehlt")), "x", &fehler).isEmpty());
    EXPECT_EQ(fehler, OrdnerFehlerText(tmp.filePath("fehlt"), ENOENT));

    // A file where a folder is to be made is named as such, not by the system's error number.
    ASSERT_TRUE(test::NeuSchreibenAm(tmp.filePath("datei"), "x"));
    fehler.clear();
    EXPECT_FALSE(bool(OrdnerOeffnenOderAnlegen(tmp.filePath("datei"), &fehler)));
    EXPECT_TRUE(fehler.contains(QStringLiteral("an seiner Stelle steht eine Datei."))) << qPrintable(fehler);
}

TEST(NeueDatei, NamenSindNichtVorherzusagen)
{
    // Each position of the name part takes many values: a counter or a clock in it would keep
    // most positions the same from one name to the next.
    constexpr int anzahl = 2000;
    QSet<QString> teile;
    QList<QSet<QChar>> jeStelle(20);
    for (int i = 0; i < anzahl; ++i) {
        const QString t = UnerratbarerNamensTeil();
        ASSERT_EQ(t.size(), 20) << t.toStdString();
        for (qsizetype k = 0; k < t.size(); ++k) {
            ASSERT_TRUE(t[k].isDigit() || (t[k] >= 'a' && t[k] <= 'z')) << t.toStdString();
            jeStelle[k].insert(t[k]);
        }
        teile.insert(t);
    }
    EXPECT_EQ(teile.size(), anzahl);
    for (qsizetype k = 0; k < 20; ++k)
        EXPECT_GE(jeStelle[k].size(), 30) << "Stelle " << k;

    // A side file's name: whose it is, then the unguessable part, then the name it stands for.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const OffenerOrdner ordner = OffenerOrdner::oeffnen(tmp.path());
    const QString a = NeueDateiAnlegen(ordner, "Z26_1234_151125.ZIP.part");
    const QString b = NeueDateiAnlegen(ordner, "Z26_1234_151125.ZIP.part");
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_NE(a, b);
    for (const QString& p : {a, b}) {
        const QString name = QFileInfo(p).fileName();
        EXPECT_TRUE(name.startsWith(AustauschNebenPraefix + JournalKennung() + "-")) << name.toStdString();
        EXPECT_TRUE(name.endsWith("-Z26_1234_151125.ZIP.part")) << name.toStdString();
        EXPECT_TRUE(IstAustauschDatei(name));
        EXPECT_EQ(QFileInfo(p).size(), 0);
        EXPECT_FALSE(QFileInfo(p).isSymLink());
    }
}

// The side files and the journal of a change, and the run's own folder its new content waits in:
// a link planted at the name of any of them refuses
// the change, reported with the link, and neither the file it leads to nor the data change.
TEST(NeueDatei, EineVerknuepfungAmNamenEinerNebendateiHaeltDieAenderungAuf)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString ordner = QDir::cleanPath(tmp.filePath("daten"));
    const QString fremd = tmp.filePath("Noten.DAT");
    QDir().mkpath(ordner);
    const FesteNamen fest;
    const QString kennung = JournalKennung();
    const auto neben = [&](const QString& name) { return ordner + "/.velto-tmp-" + kennung + "-fest-" + name; };
    ASSERT_EQ(NebenDateiName("A.DAT.neu"), ".velto-tmp-" + kennung + "-fest-A.DAT.neu");

    struct Fall {
        const char* was;
        QString geplant;
        std::function<bool(QString*)> lauf;
    };
    const Fall faelle[] = {
        // New content waits in the run's own folder: a link where that folder is made is refused.
        {"neue Fassung einer Datei", neben("lauf"),
         [&](QString* f) {
             DateiAustausch a;
             a.ersetzen(ordner + "/A.DAT", "neu A");
             return a.ausfuehren(f);
         }},
        {"Protokoll eines Austauschs", neben(JournalName(false) + ".tmp"),
         [&](QString* f) {
             DateiAustausch a;
             a.ersetzen(ordner + "/A.DAT", "neu A");
             a.ersetzen(ordner + "/B.DAT", "neu B");
             const bool ok = a.ausfuehren(f);
             a.abschliessen();
             return ok;
         }},
        {"aufbewahrte Fassung", neben("A.DAT.alt"),
         [&](QString* f) {
             AenderungsKlammer klammer(ordner, "Test");
             return klammer.beginnen(QStringList{ordner + "/A.DAT"}, f) && klammer.abschliessen();
         }},
        {"angelegte Datei", neben("lauf"),
         [&](QString* f) {
             AenderungsKlammer klammer(ordner, "Test");
             return klammer.beginnen(QStringList{ordner + "/NEU.DAT"}, f) && klammer.abschliessen();
         }},
        {"Protokoll einer Änderung an Ort und Stelle", neben(JournalName(true) + ".tmp"),
         [&](QString* f) {
             AenderungsKlammer klammer(ordner, "Test");
             return klammer.beginnen(QStringList{ordner + "/A.DAT"}, f) && klammer.abschliessen();
         }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        for (const QString& n : QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(ordner + "/" + n);
        datei(ordner + "/A.DAT", "alt A");
        datei(ordner + "/B.DAT", "alt B");
        datei(fremd, "fremde Noten");
        ASSERT_TRUE(QFile::link(fremd, f.geplant));

        QString fehler;
        EXPECT_FALSE(f.lauf(&fehler));
        EXPECT_TRUE(fehler.contains(QDir::toNativeSeparators(f.geplant)) && fehler.contains("Verknüpfung"))
            << fehler.toStdString();
        QFile n(fremd);
        ASSERT_TRUE(n.open(QIODevice::ReadOnly));
        EXPECT_EQ(n.readAll(), "fremde Noten");
        EXPECT_EQ(summe(ordner + "/A.DAT"), QCryptographicHash::hash("alt A", QCryptographicHash::Sha256).toHex());
        EXPECT_EQ(summe(ordner + "/B.DAT"), QCryptographicHash::hash("alt B", QCryptographicHash::Sha256).toHex());
        EXPECT_FALSE(QFileInfo::exists(ordner + "/NEU.DAT"));
        EXPECT_TRUE(AlleJournale(ordner).isEmpty());
    }
}

namespace {

mode_t modus(const QString& pfad)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(pfad).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// The file system without second names for a file (a share that has none): a change in place
// then copies the file it keeps.
class OhneZweitnamen : public Dateizugriff {
public:
    bool verknuepfen(const QString&, const QString&, QString* fehler) override
    {
        if (fehler)
            *fehler = QStringLiteral("keine Verknüpfungen");
        return false;
    }
};

// The umask of the process for as long as it lives.
struct Umask {
    explicit Umask(mode_t m) : vorher(::umask(m)) {}
    ~Umask() { ::umask(vorher); }
    mode_t vorher;
};

} // namespace

// Several accounts on one data folder: a file a change writes takes the rights of the file it
// replaces, whatever the umask of the account that writes, in every way a change writes one (a
// swap, a whole file written in place, a file put back from the copy that kept it); a file with
// no predecessor has the umask's rights, and in a group-writable folder the group's rights
// besides, as the journal of the change has them, so that every account of the group can take a
// killed change back.
TEST(NeueDatei, EineDateiDerAenderungHatDieRechteDerErsetztenUndDesOrdners)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    enum class Weg { Austausch, KlammerGanz, ZurueckAusKopie, ZurueckAusZweitnamen, Neu, Journal, Satzdatei };
    const struct Fall {
        const char* was;
        Weg weg;
        mode_t maske;
        mode_t ordner;  // the folder's rights
        mode_t vorher;  // the file's rights before the change; 0: none there
        mode_t erwartet;
    } faelle[] = {
        {"swap, umask 077, replacing a group's file", Weg::Austausch, 077, 0755, 0664, 0664},
        {"swap, umask 022, replacing a file only its owner reads", Weg::Austausch, 022, 0755, 0600, 0600},
        {"swap, umask 002, replacing a read-only file", Weg::Austausch, 002, 0755, 0444, 0444},
        {"written whole in place, umask 077", Weg::KlammerGanz, 077, 0755, 0664, 0664},
        {"written whole in place, umask 022", Weg::KlammerGanz, 022, 02775, 0640, 0640},
        {"taken back from its copy, umask 077", Weg::ZurueckAusKopie, 077, 0755, 0664, 0664},
        {"taken back from its copy, umask 022", Weg::ZurueckAusKopie, 022, 0755, 0660, 0660},
        {"taken back from its second name, umask 077", Weg::ZurueckAusZweitnamen, 077, 0755, 0664, 0664},
        {"new, umask 077, group-writable folder", Weg::Neu, 077, 02775, 0, 0660},
        {"new, umask 022, group-writable folder", Weg::Neu, 022, 02770, 0, 0664},
        {"new, umask 077, a folder of its owner", Weg::Neu, 077, 0755, 0, 0600},
        {"new, umask 022, a folder of its owner", Weg::Neu, 022, 0700, 0, 0644},
        {"journal, umask 077, group-writable folder", Weg::Journal, 077, 02775, 0, 0660},
        {"journal, umask 077, a folder of its owner", Weg::Journal, 077, 0700, 0, 0600},
        {"record file made by its open, umask 077, group-writable folder", Weg::Satzdatei, 077, 02775, 0, 0660},
        {"record file opened, umask 077", Weg::Satzdatei, 077, 02775, 0644, 0644},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const QString ordner = tmp.filePath(QString::number(n++));
        ASSERT_TRUE(QDir().mkpath(ordner));
        ASSERT_EQ(::chmod(QFile::encodeName(ordner).constData(), f.ordner), 0);
        const QString ziel = ordner + "/DZSN.DAT";
        if (f.vorher) {
            datei(ziel, "alt");
            ASSERT_EQ(::chmod(QFile::encodeName(ziel).constData(), f.vorher), 0);
        }
        const Umask maske(f.maske);
        mode_t gesehen = mode_t(-1);
        switch (f.weg) {
        case Weg::Austausch: {
            DateiAustausch a;
            a.ersetzen(ziel, "neu");
            a.ersetzen(ordner + "/DZSN.PNT", "neu"); // two files: with a journal
            ASSERT_TRUE(a.ausfuehren());
            a.abschliessen();
            break;
        }
        case Weg::KlammerGanz: {
            AenderungsKlammer k(ordner, "ganz");
            ASSERT_TRUE(k.beginnen(QStringList{ziel}));
            ASSERT_TRUE(k.schreiben(ziel, "neu"));
            ASSERT_TRUE(k.abschliessen());
            break;
        }
        case Weg::ZurueckAusKopie:
        case Weg::ZurueckAusZweitnamen: {
            OhneZweitnamen ohne;
            AenderungsKlammer k(ordner, "zurück", f.weg == Weg::ZurueckAusKopie ? &ohne : nullptr);
            ASSERT_TRUE(k.beginnen(QList<KlammerTeil>{{ziel, -1, 0, QByteArray("neu")}}));
            ASSERT_TRUE(k.schreiben(ziel, "neu"));
            ASSERT_TRUE(k.zuruecknehmen());
            ASSERT_EQ(summe(ziel), QCryptographicHash::hash("alt", QCryptographicHash::Sha256).toHex());
            break;
        }
        case Weg::Neu: {
            AenderungsKlammer k(ordner, "neu");
            ASSERT_TRUE(k.beginnen(QStringList{ziel}));
            ASSERT_TRUE(k.schreiben(ziel, "neu"));
            ASSERT_TRUE(k.abschliessen());
            break;
        }
        case Weg::Journal: {
            AenderungsKlammer k(ordner, "journal");
            ASSERT_TRUE(k.beginnen(QStringList{ziel}));
            gesehen = modus(ordner + "/" + JournalName(true));
            ASSERT_TRUE(k.zuruecknehmen());
            break;
        }
        case Weg::Satzdatei: {
            const int fd = GewoehnlicheDateiOeffnen(ziel, O_RDWR | O_CREAT);
            ASSERT_GE(fd, 0);
            ::close(fd);
            break;
        }
        }
        EXPECT_EQ(f.weg == Weg::Journal ? gesehen : modus(ziel), f.erwartet)
            << std::oct << (f.weg == Weg::Journal ? gesehen : modus(ziel));
        for (const QString& rest : QDir(ordner).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(IstAustauschDatei(rest)) << qPrintable(rest);
    }
}

// A plain file opened without waiting is handed on as an ordinary descriptor: it waits as any
// file does, and keeps the access and status it was asked for (appending among them).
TEST(GewoehnlicheDatei, WirdAlsGewoehnlicherDeskriptorWeitergegeben)
{
    QTemporaryDir tmp;
    const QString pfad = tmp.filePath(QStringLiteral("DZSN.DAT"));
    datei(pfad, "abc");
    struct Fall {
        int flags;
        int zugriff;
        bool anhaengen;
    };
    for (const Fall& f : {Fall{O_RDONLY, O_RDONLY, false}, Fall{O_RDWR, O_RDWR, false},
                          Fall{O_WRONLY | O_APPEND, O_WRONLY, true}, Fall{O_RDWR | O_CREAT, O_RDWR, false}}) {
        SCOPED_TRACE(f.flags);
        const int fd = GewoehnlicheDateiOeffnen(pfad, f.flags);
        ASSERT_GE(fd, 0);
        const int fl = ::fcntl(fd, F_GETFL);
        EXPECT_EQ(fl & O_NONBLOCK, 0);
        EXPECT_EQ(fl & O_ACCMODE, f.zugriff);
        EXPECT_EQ((fl & O_APPEND) != 0, f.anhaengen);
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        ::close(fd);
    }
}

namespace {

// The staff's group, two of its accounts' ids and a group they are not in.
constexpr gid_t kKollegium = 4300;
constexpr uid_t kLehrerin = 4301;
constexpr gid_t kFremdeGruppe = 4310;

// Runs `tun` in a process of its own as the account `uid` (its own group `uid` first, the
// staff's group beside it) with the umask `maske`; as the administrator itself for uid 0.
// True when `tun` returned true there.
bool alsKonto(uid_t uid, mode_t maske, const std::function<bool()>& tun)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::umask(maske);
        const gid_t gruppen[] = {kKollegium};
        if (uid != 0
            && (::setgroups(1, gruppen) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0))
            ::_exit(97);
        ::_exit(tun() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Stand {
    mode_t modus = 0;
    uid_t besitzer = 0;
    gid_t gruppe = 0;
    bool operator==(const Stand&) const = default;
};
Stand stand(const QString& pfad)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(pfad).constData(), &st) != 0)
        return Stand{mode_t(-1), uid_t(-1), gid_t(-1)};
    return Stand{mode_t(st.st_mode & 07777), st.st_uid, st.st_gid};
}
std::ostream& operator<<(std::ostream& os, const Stand& s)
{
    return os << std::oct << s.modus << std::dec << " " << s.besitzer << ":" << s.gruppe;
}

void setzen(const QString& pfad, const Stand& s)
{
    ASSERT_EQ(::lchown(QFile::encodeName(pfad).constData(), s.besitzer, s.gruppe), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(pfad).constData(), s.modus), 0);
}

class Konten : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as other accounts needs the administrator";
        ASSERT_TRUE(tmp.isValid());
    }
    // The other accounts reach it whatever folder TMPDIR lies in.
    const test::OrdnerFuerAlle tmp;
};

} // namespace

// Every folder the program makes takes the rights of the folder it is made in, whatever the
// umask of the account that makes it: a folder of the staff's group stays writable by the whole
// group, an account's own folder stays its own, and a folder the account cannot give the group
// of the folder above gets no more for its group than for everybody. The administrator's folder
// belongs to the owner of the folder it is made in. Each folder missing on the way is made so.
TEST_F(Konten, AFolderTakesTheRightsOfTheFolderItIsMadeIn)
{
    const struct Fall {
        const char* was;
        uid_t wer;
        mode_t maske;
        Stand oben;     // the folder it is made in
        Stand erwartet; // each folder made
    } faelle[] = {
        {"the staff's setgid folder, umask 077", kLehrerin, 077, {02775, 0, kKollegium}, {02775, kLehrerin, kKollegium}},
        {"the staff's setgid folder, umask 022", kLehrerin, 022, {02775, 0, kKollegium}, {02775, kLehrerin, kKollegium}},
        {"the staff's folder without setgid, umask 077", kLehrerin, 077, {0775, 0, kKollegium}, {0775, kLehrerin, kKollegium}},
        {"the staff's folder closed to others, umask 022", kLehrerin, 022, {02770, 0, kKollegium}, {02770, kLehrerin, kKollegium}},
        {"the account's own folder, umask 022", kLehrerin, 022, {0700, kLehrerin, kLehrerin}, {0700, kLehrerin, kLehrerin}},
        {"the account's own folder readable by all, umask 077", kLehrerin, 077, {0755, kLehrerin, kLehrerin}, {0755, kLehrerin, kLehrerin}},
        {"a folder open to all of a group it is not in", kLehrerin, 077, {01773, 0, kFremdeGruppe}, {01733, kLehrerin, kLehrerin}},
        {"the administrator in a teacher's folder", 0, 077, {02775, kLehrerin, kKollegium}, {02775, kLehrerin, kKollegium}},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const QString oben = tmp.filePath(QString::number(n++));
        ASSERT_TRUE(QDir().mkdir(oben));
        setzen(oben, f.oben);
        const QString tief = oben + "/sicherungen/Hilfsdateien_1";
        ASSERT_TRUE(alsKonto(f.wer, f.maske, [&] { return bool(OrdnerOeffnenOderAnlegen(tief)); }));
        EXPECT_EQ(stand(oben + "/sicherungen"), f.erwartet);
        EXPECT_EQ(stand(tief), f.erwartet);
        // A folder of its own beside, and one made in an open folder.
        QString eigener;
        ASSERT_TRUE(alsKonto(f.wer, f.maske, [&] {
            const OffenerOrdner e = OffenerOrdner::neuIn(OffenerOrdner::oeffnen(oben), "lauf-");
            return e && ::rename(QFile::encodeName(e.pfad()).constData(), QFile::encodeName(oben + "/eigen").constData()) == 0;
        }));
        EXPECT_EQ(stand(oben + "/eigen"), f.erwartet);
        // A folder there already stays as it is; one that cannot be made is named.
        EXPECT_TRUE(bool(OrdnerOeffnenOderAnlegen(tief)));
        ASSERT_EQ(::chmod(QFile::encodeName(oben).constData(), 0555), 0);
        QString fehler;
        EXPECT_FALSE(alsKonto(f.wer == 0 ? kLehrerin : f.wer, f.maske, [&] { return bool(OrdnerOeffnenOderAnlegen(oben + "/neu", &fehler)); }));
    }
}

// What an account may not make is named with the folder, its owner and rights, and the way.
TEST_F(Konten, AFolderTheAccountMayNotMakeIsNamedWithTheOwnerAndRightsOfItsFolder)
{
    const QString oben = tmp.filePath("daten");
    ASSERT_TRUE(QDir().mkdir(oben));
    setzen(oben, {02755, kLehrerin + 1, kKollegium});
    const QString text = tmp.filePath("fehler");
    datei(text, "");
    ASSERT_EQ(::chmod(QFile::encodeName(text).constData(), 0666), 0);
    ASSERT_TRUE(alsKonto(kLehrerin, 022, [&] {
        QString f;
        const bool ok = bool(OrdnerOeffnenOderAnlegen(oben + "/tempaq", &f));
        QFile aus(text);
        return !ok && aus.open(QIODevice::WriteOnly) && aus.write(f.toUtf8()) >= 0;
    }));
    QFile aus(text);
    ASSERT_TRUE(aus.open(QIODevice::ReadOnly));
    const QString fehler = QString::fromUtf8(aus.readAll());
    EXPECT_TRUE(fehler.contains(QDir::toNativeSeparators(oben + "/tempaq")) && fehler.contains("dem Benutzer 4302")
                && fehler.contains("rwxr-xr-x") && fehler.contains("Koordinator"))
        << qPrintable(fehler);
}

// A lock file left by a program killed while it held the lock, in the staff's folder (group
// writable, closed to others), is taken again by a colleague of the staff's group, whatever the
// umask of the account that made it: the data set is not refused until someone repairs it.
TEST_F(Konten, ALockLeftInTheStaffsFolderIsTakenByAColleague)
{
    const QString ordner = tmp.filePath("daten");
    ASSERT_TRUE(QDir().mkdir(ordner));
    setzen(ordner, {02770, 0, kKollegium});
    const QString kennung = QStringLiteral("liegengeblieben");
    // Killed while holding the lock: the file stays at its name.
    ASSERT_TRUE(alsKonto(kLehrerin, 077, [&] {
        const JournalSperre sperre(ordner, kennung);
        if (sperre.gehalten())
            ::_exit(0);
        return false;
    }));
    const QString datei = QDir(ordner).filePath(JournalSperrName(kennung));
    const Stand liegt = stand(datei);
    EXPECT_EQ(liegt, (Stand{0664, kLehrerin, kKollegium}));
    EXPECT_TRUE(alsKonto(kLehrerin + 1, 022, [&] {
        const JournalSperre sperre(ordner, kennung, JournalSperre::Versuchen);
        return sperre.gehalten();
    })) << liegt;
}

// Where a change's files are to be set aside into a "sicherungen" the account may not write,
// the message the user gets names that folder with its owner and rights and the way, as the
// folder's own making would; side files of a change whose journal is gone touched no data
// file, and the message says so rather than that the data may be half changed.
TEST_F(Konten, SettingAsideIntoAFolderTheAccountMayNotWriteNamesItsOwnerAndRights)
{
    const struct Fall {
        const char* was;
        std::function<QString(const QString& ordner)> beiseite; // the message the user gets
        const char* auch;                                         // said besides, or nullptr
        const char* nie;                                          // never said, or nullptr
    } faelle[] = {
        {"side files of a change without its journal, set aside on load",
         [](const QString& ordner) { return JournalMeldung(JournalWiederherstellen(ordner), ordner); },
         "die Daten sind unverändert", "teilweise"},
        {"the change of a damaged journal",
         [](const QString& ordner) {
             QString fehler;
             const QString ziel = JournalAbgelehntOrdner(ordner, JournalDateiName);
             return JournalAblegen(StandardDateizugriff(), ordner, {AustauschNebenPraefix + QStringLiteral("1-0-Eins.DAT.neu")},
                                   JournalDateiName, nullptr, ziel, &fehler)
                 ? QString()
                 : fehler;
         },
         nullptr, nullptr},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const QString ordner = tmp.filePath(QString::number(n++));
        ASSERT_TRUE(QDir().mkdir(ordner));
        setzen(ordner, {02775, 0, kKollegium});
        datei(ordner + "/Eins.DAT", "alt eins");
        datei(ordner + "/" + AustauschNebenPraefix + "1-0-Eins.DAT.neu", "halb");
        const QString sicherungen = ordner + "/sicherungen";
        ASSERT_TRUE(QDir().mkdir(sicherungen));
        setzen(sicherungen, {0555, kLehrerin + 1, kKollegium});
        const QString text = tmp.filePath(QString("meldung%1").arg(n));
        datei(text, "");
        ASSERT_EQ(::chmod(QFile::encodeName(text).constData(), 0666), 0);
        ASSERT_TRUE(alsKonto(kLehrerin, 022, [&] {
            QFile aus(text);
            return aus.open(QIODevice::WriteOnly) && aus.write(f.beiseite(ordner).toUtf8()) >= 0;
        }));
        QFile aus(text);
        ASSERT_TRUE(aus.open(QIODevice::ReadOnly));
        const QString meldung = QString::fromUtf8(aus.readAll());
        EXPECT_TRUE(meldung.contains(QDir::toNativeSeparators(sicherungen)) && meldung.contains("dem Benutzer 4302")
                    && meldung.contains("r-xr-xr-x") && meldung.contains("Koordinator"))
            << qPrintable(meldung);
        if (f.auch)
            EXPECT_TRUE(meldung.contains(QString::fromUtf8(f.auch))) << qPrintable(meldung);
        if (f.nie)
            EXPECT_FALSE(meldung.contains(QString::fromUtf8(f.nie))) << qPrintable(meldung);
        EXPECT_TRUE(QFileInfo::exists(ordner + "/" + AustauschNebenPraefix + "1-0-Eins.DAT.neu"));
    }
}

// The rights a change, and the one writer of whole files (an index, the class directory, a
// read-back's mark, a report set aside), give the files they write where several accounts share
// the data folder: the administrator's write keeps each replaced file's owner; a file whose
// group the writer cannot give it never keeps group rights in the writer's own group; a file
// an account of umask 077 replaces on a share without setgid stays the staff's; a file with no
// predecessor in a group-writable folder without setgid takes the folder's group and group
// rights. Nothing but the file stays in the folder.
TEST_F(Konten, AChangeGivesItsFilesTheOwnerGroupAndRightsTheyStandFor)
{
    const struct Fall {
        const char* was;
        uid_t wer;
        mode_t maske;
        Stand ordner;
        Stand vorher; // modus 0: no file there
        Stand erwartet;
    } faelle[] = {
        {"the administrator replaces a teacher's file", 0, 022, {02775, 0, kKollegium}, {0664, kLehrerin, kKollegium},
         {0664, kLehrerin, kKollegium}},
        {"a file of a group the writer is not in", kLehrerin, 022, {0755, kLehrerin, kLehrerin},
         {0660, kLehrerin, kFremdeGruppe}, {0600, kLehrerin, kLehrerin}},
        {"a file of a group the writer is not in, readable by all", kLehrerin, 077, {0755, kLehrerin, kLehrerin},
         {0664, kLehrerin, kFremdeGruppe}, {0644, kLehrerin, kLehrerin}},
        {"no file before, the staff's folder without setgid", kLehrerin, 077, {0775, 0, kKollegium}, {0, 0, 0},
         {0660, kLehrerin, kKollegium}},
        {"no file before, the staff's folder without setgid, umask 022", kLehrerin, 022, {0775, 0, kKollegium},
         {0, 0, 0}, {0664, kLehrerin, kKollegium}},
        {"the staff's file, folder without setgid, umask 077", kLehrerin, 077, {0775, 0, kKollegium},
         {0660, kLehrerin + 1, kKollegium}, {0660, kLehrerin, kKollegium}},
        {"the staff's file readable by all, folder without setgid, umask 077", kLehrerin, 077, {0775, 0, kKollegium},
         {0664, kLehrerin + 1, kKollegium}, {0664, kLehrerin, kKollegium}},
        {"no file before, the account's own folder, umask 077", kLehrerin, 077, {0755, kLehrerin, kLehrerin}, {0, 0, 0},
         {0600, kLehrerin, kLehrerin}},
    };
    const struct Schreiber {
        const char* was;
        std::function<bool(const QString& ordner, const QString& ziel)> schreiben;
    } schreiber[] = {
        {"a change",
         [](const QString& ordner, const QString& ziel) {
             DateiAustausch a;
             a.ersetzen(ziel, "neu");
             a.ersetzen(ordner + "/DZSN.PNT", "neu"); // two files: with a journal
             if (!a.ausfuehren())
                 return false;
             a.abschliessen();
             return true;
         }},
        {"a whole write", [](const QString&, const QString& ziel) { return test::GanzErsetzenAm(ziel, "neu"); }},
    };
    int n = 0;
    for (const Schreiber& w : schreiber) {
        SCOPED_TRACE(w.was);
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.was);
            const QString ordner = tmp.filePath(QString::number(n++));
            ASSERT_TRUE(QDir().mkdir(ordner));
            setzen(ordner, f.ordner);
            const QString ziel = ordner + "/DZSN.DAT";
            if (f.vorher.modus) {
                datei(ziel, "alt");
                setzen(ziel, f.vorher);
            }
            ASSERT_TRUE(alsKonto(f.wer, f.maske, [&] { return w.schreiben(ordner, ziel); }));
            EXPECT_EQ(summe(ziel), QCryptographicHash::hash("neu", QCryptographicHash::Sha256).toHex());
            EXPECT_EQ(stand(ziel), f.erwartet);
            QStringList sonst = namenIn(ordner);
            sonst.removeAll("DZSN.DAT");
            sonst.removeAll("DZSN.PNT");
            EXPECT_EQ(sonst, QStringList{});
        }
    }
}

// What a whole write leaves where it cannot write: the old file as it was, no side file. A file
// set read-only is refused as it stands; a link in the folder stays, its file replaced.
TEST(NeueDatei, EinGanzErsetzterLaesstBeiFehlernDasAlteUndFolgtDerVerknuepfung)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString ordner = tmp.path();
    const QString ziel = ordner + "/KLAVERN.PNT";
    datei(ziel, "alt");
    const QByteArray alt = summe(ziel);
    QString fehler;
    // A folder where the new content would stand.
    ASSERT_TRUE(QDir().mkdir(ordner + "/Ordner.PNT"));
    EXPECT_FALSE(test::GanzErsetzenAm(ordner + "/Ordner.PNT", "neu", &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    // A folder that is not there: named.
    EXPECT_FALSE(test::GanzErsetzenAm(ordner + "/fehlt/KLAVERN.PNT", "neu", &fehler));
    EXPECT_EQ(fehler, OrdnerFehlerText(ordner + "/fehlt", ENOENT));
    EXPECT_EQ(namenIn(ordner), (QStringList{"KLAVERN.PNT", "Ordner.PNT"}));
    // The link stays a link; the file it leads to has the new content.
    ASSERT_TRUE(QFile::link("KLAVERN.PNT", ordner + "/Verweis.PNT"));
    ASSERT_TRUE(test::GanzErsetzenAm(ordner + "/Verweis.PNT", "neu", &fehler)) << qPrintable(fehler);
    EXPECT_TRUE(QFileInfo(ordner + "/Verweis.PNT").isSymLink());
    EXPECT_EQ(summe(ziel), QCryptographicHash::hash("neu", QCryptographicHash::Sha256).toHex());
    EXPECT_NE(summe(ziel), alt);
    EXPECT_EQ(namenIn(ordner), (QStringList{"KLAVERN.PNT", "Ordner.PNT", "Verweis.PNT"}));
}

// A chain of links is never followed by a writer, even where every link stays in the folder:
// the write is refused with its reason, and the links and the file at the chain's end stay.
TEST(NeueDatei, EinGanzErsetzterFolgtKeinerKetteVonVerknuepfungen)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString ordner = tmp.path();
    const QString ziel = ordner + "/KLAVERN.PNT";
    datei(ziel, "alt");
    ASSERT_TRUE(QFile::link("KLAVERN.PNT", ordner + "/Verweis.PNT"));
    ASSERT_TRUE(QFile::link("Verweis.PNT", ordner + "/Kette.PNT"));
    QString fehler;
    EXPECT_FALSE(test::GanzErsetzenAm(ordner + "/Kette.PNT", "neu", &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_EQ(summe(ziel), QCryptographicHash::hash("alt", QCryptographicHash::Sha256).toHex());
    EXPECT_TRUE(QFileInfo(ordner + "/Verweis.PNT").isSymLink());
    EXPECT_TRUE(QFileInfo(ordner + "/Kette.PNT").isSymLink());
    EXPECT_EQ(namenIn(ordner), (QStringList{"KLAVERN.PNT", "Kette.PNT", "Verweis.PNT"}));
}

// A file the user set read-only is not replaced by an account that may not write it.
TEST_F(Konten, AWholeFileTheAccountMayNotWriteStaysAsItIs)
{
    const QString ordner = tmp.filePath("daten");
    ASSERT_TRUE(QDir().mkdir(ordner));
    setzen(ordner, {0775, 0, kKollegium});
    const QString ziel = ordner + "/DZSN.PNT";
    datei(ziel, "alt");
    setzen(ziel, {0444, kLehrerin, kKollegium});
    EXPECT_FALSE(alsKonto(kLehrerin, 022, [&] { return test::GanzErsetzenAm(ziel, "neu"); }));
    EXPECT_EQ(summe(ziel), QCryptographicHash::hash("alt", QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(stand(ziel), (Stand{0444, kLehrerin, kKollegium}));
    EXPECT_EQ(namenIn(ordner), QStringList{"DZSN.PNT"});
}

// A program killed while it makes a folder (after making it, after giving it its rights) leaves
// no folder at the name, let alone one only its account may use: at most a side folder under a
// name of its own, which every account of the group may remove (and the next run of its own
// account removes); the other account then makes the folder with the staff's rights. A folder
// another program put at the name meanwhile is the one: the own goes, the other stays as it is.
TEST_F(Konten, AFolderMakerKilledOnTheWayLeavesNoFolderOthersCannotUse)
{
    const QString daten = tmp.filePath("daten");
    ASSERT_TRUE(QDir().mkdir(daten));
    setzen(daten, {0775, 0, kKollegium});
    const QString ziel = daten + "/sicherungen";
    for (const NeuSchritt schritt : {NeuSchritt::OrdnerAngelegt, NeuSchritt::OrdnerRechteGegeben}) {
        SCOPED_TRACE(int(schritt));
        EXPECT_FALSE(alsKonto(kLehrerin, 077, [&] {
            setNeuSchrittHaken([schritt](NeuSchritt s, const QString&) {
                if (s == schritt)
                    ::_exit(3);
            });
            return bool(OrdnerOeffnenOderAnlegen(ziel));
        }));
        EXPECT_FALSE(QFileInfo::exists(ziel));
        const QStringList reste = namenIn(daten);
        ASSERT_EQ(reste.size(), 1) << qPrintable(reste.join(' '));
        EXPECT_TRUE(IstWerdenderOrdner(reste.first())) << qPrintable(reste.first());
        // The other account may remove it (the program of that account leaves it: it is not its
        // account's; the next run of the account that made it removes it).
        EXPECT_TRUE(alsKonto(kLehrerin + 1, 022, [&] { return QDir(daten).rmdir(reste.first()); }));
        EXPECT_EQ(namenIn(daten), QStringList{});
        ASSERT_TRUE(alsKonto(kLehrerin + 1, 022, [&] { return bool(OrdnerOeffnenOderAnlegen(ziel)); }));
        EXPECT_EQ(stand(ziel), (Stand{0775, kLehrerin + 1, kKollegium}));
        ASSERT_TRUE(QDir(ziel).removeRecursively());
    }
    // Another program's folder at the name between the own's rights and its place.
    ASSERT_TRUE(alsKonto(kLehrerin, 077, [&] {
        setNeuSchrittHaken([&](NeuSchritt s, const QString&) {
            if (s == NeuSchritt::OrdnerRechteGegeben)
                ::mkdir(QFile::encodeName(ziel).constData(), 0700);
        });
        errno = 0;
        const bool neu = test::NeuerOrdnerAm(ziel) == 0;
        const int nr = errno;
        return !neu && nr == EEXIST && bool(OrdnerOeffnenOderAnlegen(ziel));
    }));
    EXPECT_EQ(stand(ziel), (Stand{0700, kLehrerin, kLehrerin}));
    EXPECT_EQ(namenIn(daten), QStringList{"sicherungen"});
}

// A side name removed between its making and its place (by another program's sweep that took
// this one for gone): the file or folder is made again under a new one, and stands.
TEST(NeueDatei, EinWeggeraeumterNebennameWirdNeuGemacht)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    int weg = 0;
    // The side name of the step `nur` (a whole file's new content written; a folder given its
    // rights) taken away the first time.
    const auto wegraeumen = [&weg](NeuSchritt nur) {
        setNeuSchrittHaken([&weg, nur](NeuSchritt s, const QString& neben) {
            if (s != nur)
                return;
            EXPECT_TRUE(IstAustauschDatei(QFileInfo(neben).fileName())) << qPrintable(neben);
            if (weg++ == 0)
                EXPECT_TRUE(QFile::remove(neben) || QDir().rmdir(neben)) << qPrintable(neben);
        });
    };
    QString fehler;
    wegraeumen(NeuSchritt::ErsatzGeschrieben);
    EXPECT_TRUE(test::GanzErsetzenAm(tmp.filePath("DZSN.PNT"), "neu", &fehler)) << qPrintable(fehler);
    EXPECT_EQ(weg, 2);
    weg = 0;
    wegraeumen(NeuSchritt::OrdnerRechteGegeben);
    EXPECT_TRUE(bool(OrdnerOeffnenOderAnlegen(tmp.filePath("sicherungen"), &fehler))) << qPrintable(fehler);
    EXPECT_EQ(weg, 2);
    setNeuSchrittHaken({});
    EXPECT_EQ(summe(tmp.filePath("DZSN.PNT")), QCryptographicHash::hash("neu", QCryptographicHash::Sha256).toHex());
    EXPECT_TRUE(QFileInfo(tmp.filePath("sicherungen")).isDir());
    EXPECT_EQ(namenIn(tmp.path()), (QStringList{"DZSN.PNT", "sicherungen"}));
}

namespace {

// A file system without RENAME_NOREPLACE (a network share, an older kernel): renameat2 with
// flags fails with EINVAL while armed. `dazwischen`, where set, is what another program puts
// at the target's name just before (the race the fall-back must lose safely).
std::atomic<bool> g_ohneNoreplace{false};
std::function<void(int ordnerFd, const char* nach)> g_dazwischen;

} // namespace

extern "C" int renameat2(int vonOrdner, const char* von, int nachOrdner, const char* nach, unsigned int flags)
{
    static const auto echt
        = reinterpret_cast<int (*)(int, const char*, int, const char*, unsigned int)>(::dlsym(RTLD_NEXT, "renameat2"));
    if (g_ohneNoreplace.load() && flags != 0) {
        if (g_dazwischen)
            g_dazwischen(nachOrdner, nach);
        errno = EINVAL;
        return -1;
    }
    return echt(vonOrdner, von, nachOrdner, nach, flags);
}

// Where the file system cannot rename without replacing, a file made under the name of a file
// being made takes its name by a second name, which fails where anything stands there: a file
// another program put at the name meanwhile stays as it is, and the first name goes either way,
// so nothing half made is left.
TEST(NeueDatei, OhneUmbenennenOhneErsetzenWirdNichtsErsetztUndNichtsBleibtLiegen)
{
    setOhneNamenAnlegen(false);
    g_ohneNoreplace = true;
    const struct Fall {
        const char* was;
        bool andererDazwischen;
    } faelle[] = {{"nothing at the name", false}, {"another program's file put at the name meanwhile", true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QString ziel = tmp.filePath("neu.txt");
        g_dazwischen = f.andererDazwischen ? [](int ordnerFd, const char* nach) {
            const int fd = ::openat(ordnerFd, nach, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) {
                EXPECT_EQ(::write(fd, "fremd", 5), 5);
                ::close(fd);
            }
        } : std::function<void(int, const char*)>();
        QString fehler;
        EXPECT_EQ(test::NeuSchreibenAm(ziel, "neu", &fehler), !f.andererDazwischen) << qPrintable(fehler);
        g_dazwischen = nullptr;
        EXPECT_EQ(summe(ziel), QCryptographicHash::hash(f.andererDazwischen ? "fremd" : "neu", QCryptographicHash::Sha256).toHex());
        EXPECT_EQ(namenIn(tmp.path()), QStringList{"neu.txt"});
    }
    g_ohneNoreplace = false;
    setOhneNamenAnlegen(true);
}
