// The program's own temporary files are made as new files only: whatever someone planted at the
// name (a link to a file elsewhere, a link to nothing, a file, a folder) refuses the create with
// nothing written through it; a created file gets the umask's rights; the names cannot be
// foretold from the ones before. The side files and the journal of a change are made so.
#include "journal/FesteNamen.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/Journal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
                EXPECT_FALSE(NeueDateiSchreiben(name, "neuer Inhalt", &fehler));
            } else {
                const int fd = NeueDateiOeffnen(name, &fehler);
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
        const int fd = NeueDateiOeffnen(offen);
        const bool ok = NeueDateiSchreiben(geschrieben, "x");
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
    ASSERT_TRUE(NeueDateiSchreiben(pfad, inhalt));
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), inhalt);

    // A folder that is not there: the message names it, as for every write of a change.
    QString fehler;
    EXPECT_FALSE(NeueDateiSchreiben(tmp.filePath("fehlt/neu.bin"), "x", &fehler));
    EXPECT_EQ(fehler, OrdnerFehlerText(tmp.filePath("fehlt"), ENOENT));
    EXPECT_TRUE(NeueDateiAnlegen(tmp.filePath("fehlt"), "x", &fehler).isEmpty());
    EXPECT_EQ(fehler, OrdnerFehlerText(tmp.filePath("fehlt"), ENOENT));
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
    const QString a = NeueDateiAnlegen(tmp.path(), "Z26_1234_151125.ZIP.part");
    const QString b = NeueDateiAnlegen(tmp.path(), "Z26_1234_151125.ZIP.part");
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

// The side files and the journal of a change: a link planted at the name of any of them refuses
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
        {"neue Fassung einer Datei", neben("A.DAT.neu"),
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
        {"angelegte Datei", neben("NEU.DAT.neu"),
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
