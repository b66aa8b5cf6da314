// A restore and a read-back take only a whole data set: what an archive brings is unpacked beside
// the folder it goes into, checked there as a load checks a data set (each index and class list
// against the records it names, the class directory's classes, the personal remark lines the
// pupils name), and only then put in place. A backup of the program's own with one file emptied or
// cut, as a worn stick or an interrupted copy leaves it, is refused naming the file, the data
// folder and the data set it replaces stay as they were, and nothing is reported restored. The
// folder a restore goes into is opened once from the folder above it, never through a link at its
// name, whatever is put there after the look at it.
#include "../common/Prozessausgabe.h"
#include "../common/RohArchiv.h"
#include "Dateistand.h"
#include "entry/DemoUmgebung.h"
#include "platform/journal/Datenordner.h"
#include "platform/volumes/Volumes.h"
#include "platform/zip/ZipArchiv.h"
#include "records/Saetze.h"
#include "records/testing/DemoDatensatz.h"
#include "reporttext/Bempers.h"
#include "shell/Datensatzdateien.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Transport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velto;
using velto::test::lesen;
using velto::test::stand;

namespace {

using Eintraege = QList<QPair<QByteArray, QByteArray>>;

const QString Erfolg = QStringLiteral("Zeugnisdaten wurden für die Arbeit mit Velto nach: ");

// The demo data set whose pupil Fuchs keeps his own text as personal remark lines, loaded, with a
// stick for the archives.
class GanzerDatensatz : public ::testing::Test {
protected:
    velto::testing::DemoUmgebung d{QStringLiteral("Demodaten_RS")};
    ScriptedVolumesGuard medien;
    TransportUmgebung u;
    QString stick, daten, oben;

    void SetUp() override
    {
        ASSERT_TRUE(d.bereit) << d.dialoge->lastMessage().text.toStdString();
        stick = d.tmp.filePath("stick/");
        QDir().mkpath(stick);
        medien.list = {Volume{stick, "STICK", VolumeType::Removable}};
        u.jetzt = [] { return QDateTime(QDate(2025, 9, 3), QTime(14, 5)); };
        daten = d.g.DatPfad;
        oben = QFileInfo(QDir::cleanPath(daten)).absolutePath();
    }
    void TearDown() override { AnwesenheitAbmelden(d.g); }

    // The data set packed as "Daten sichern" packs it, entry by entry.
    Eintraege gesichert()
    {
        const QString archiv = stick + "Sicherung.zip";
        EXPECT_TRUE(DatensatzPacken(d.g, archiv, u)) << d.dialoge->lastMessage().text.toStdString();
        d.dialoge->clear();
        Eintraege e;
        ZipArchiv z;
        EXPECT_EQ(z.ArchivOeffnen(archiv), ZipOk);
        for (const ZipEintrag& x : z.Eintraege()) {
            QByteArray inhalt;
            EXPECT_EQ(z.EintragLesen(x.name, inhalt, quint64(1) << 26), ZipOk);
            e << qMakePair(x.name.toUtf8(), inhalt);
        }
        return e;
    }

    // What the folder above the data folder holds, by name: no folder of the restore is left in it.
    QStringList nebenan() const
    {
        return QDir(oben).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The boxes of the last step, one text.
    QString boxen()
    {
        QStringList t;
        for (const MessageRequest& m : d.dialoge->messages())
            t << m.text;
        return t.join(QStringLiteral(" | "));
    }
};

Eintraege geaendert(const Eintraege& ganz, const QByteArray& name, const std::function<std::optional<QByteArray>(QByteArray)>& wie)
{
    Eintraege out;
    for (const auto& e : ganz) {
        if (e.first.compare(name, Qt::CaseInsensitive) != 0) {
            out << e;
            continue;
        }
        if (const std::optional<QByteArray> neu = wie(e.second))
            out << qMakePair(e.first, *neu);
    }
    return out;
}

} // namespace

// Each file every data set needs, and the personal remark lines a pupil names, emptied or cut in
// half in the program's own backup: the restore into the data folder is refused naming the file,
// the data folder stays byte for byte as it was, no copy of it or folder of the unpack is left
// beside it, and no box says the data were restored; into a new folder the same, and the folder
// is not left behind. The sound backup is restored whole, and a set without personal remark lines
// whose archive never had their file gets it as a load makes it, empty.
TEST_F(GanzerDatensatz, ARestoreTakesOnlyAWholeDataSet)
{
    const Eintraege ganz = gesichert();
    const auto leer = [](QByteArray) -> std::optional<QByteArray> { return QByteArray(); };
    const auto halb = [](QByteArray b) -> std::optional<QByteArray> { return b.left(b.size() / 2); };
    const auto weg = [](QByteArray) -> std::optional<QByteArray> { return std::nullopt; };
    const struct {
        const char* datei;
        const char* wie;
        std::function<std::optional<QByteArray>(QByteArray)> aendern;
    } faelle[] = {
        {"ALDATZ.DAT", "emptied", leer},   {"ALDATZ.DAT", "cut in half", halb},
        {"KLAVERN.PNT", "emptied", leer},  {"KLAVERN.PNT", "cut in half", halb},
        {"KLALISTN.PNT", "emptied", leer}, {"KLALISTN.PNT", "cut in half", halb},
        {"DZSN.DAT", "emptied", leer},     {"DZSN.DAT", "cut in half", halb},
        {"DZSN.PNT", "emptied", leer},     {"DZSN.PNT", "cut in half", halb},
        {"BEMPERS.DAT", "emptied", leer},  {"BEMPERS.DAT", "cut in half", halb},
        {"BEMPERS.DAT", "left out", weg},
    };
    const QMap<QString, QByteArray> vorher = stand(daten);
    const QStringList nebenVorher = nebenan();
    const QString archiv = stick + "Kaputt.zip";
    int n = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.datei) + " " + f.wie);
        ASSERT_TRUE(test::rohArchiv(archiv, geaendert(ganz, f.datei, f.aendern)));
        for (const bool inDenDatenordner : {true, false}) {
            SCOPED_TRACE(inDenDatenordner ? "into the data folder" : "into a new folder");
            d.dialoge->clear();
            d.dialoge->answerMessage(MsgAnswer::Ok);
            const QString neu = d.tmp.filePath(QStringLiteral("neu%1/Daten").arg(++n));
            QString ordner = inDenDatenordner ? daten : neu;
            EXPECT_EQ(DatensatzEntpacken(d.g, archiv, ordner, u), EntpackErgebnis::Fehler) << qPrintable(boxen());
            ASSERT_FALSE(d.dialoge->messages().isEmpty());
            for (const MessageRequest& m : d.dialoge->messages())
                EXPECT_FALSE(m.text.startsWith(Erfolg)) << qPrintable(m.text);
            const MessageRequest letzte = d.dialoge->lastMessage();
            EXPECT_EQ(letzte.icon, MsgIcon::Critical);
            EXPECT_TRUE(letzte.text.contains(QString::fromLatin1(f.datei))) << qPrintable(letzte.text);
            EXPECT_TRUE(stand(daten) == vorher);
            EXPECT_EQ(nebenan(), nebenVorher);
            EXPECT_FALSE(QFileInfo::exists(neu));
            EXPECT_TRUE(d.g.DatensatzGeladen);
            EXPECT_EQ(QDir::cleanPath(d.g.DatPfad), QDir::cleanPath(daten));
        }
    }

    // A set whose pupils name no personal remark line, its archive without their file: restored,
    // with the file made empty as a load makes it.
    const Eintraege ohneZeilen = geaendert(
        geaendert(ganz, "DZSN.DAT",
                  [](QByteArray b) -> std::optional<QByteArray> {
                      for (qsizetype s = 0; s + SchuelerSatz::Laenge <= b.size(); s += SchuelerSatz::Laenge)
                          for (const int slot : BempersSlots(b.mid(s, SchuelerSatz::Laenge))) {
                              b[s + slot] = ' ';
                              b[s + slot + 1] = ' ';
                          }
                      return b;
                  }),
        "BEMPERS.DAT", weg);
    ASSERT_TRUE(test::rohArchiv(archiv, ohneZeilen));
    d.dialoge->clear();
    QString ordner = d.tmp.filePath("ohneZeilen/Daten");
    ASSERT_EQ(DatensatzEntpacken(d.g, archiv, ordner, u), EntpackErgebnis::Entpackt) << qPrintable(boxen());
    const QString zeilen = d.tmp.filePath("ohneZeilen/Daten/BEMPERS.DAT");
    EXPECT_TRUE(QFileInfo(zeilen).isFile());
    EXPECT_EQ(QFileInfo(zeilen).size(), 0);

    // The sound backup, back into the data folder: every file as the archive holds it.
    const QString gut = stick + "Sicherung.zip";
    d.dialoge->clear();
    d.dialoge->answerMessage(MsgAnswer::Ok);
    ordner = daten;
    ASSERT_EQ(DatensatzEntpacken(d.g, gut, ordner, u), EntpackErgebnis::Entpackt) << qPrintable(boxen());
    EXPECT_TRUE(d.dialoge->lastMessage().text.startsWith(Erfolg)) << qPrintable(boxen());
    const QMap<QString, QByteArray> danach = stand(daten);
    for (const auto& e : ganz)
        EXPECT_EQ(danach.value(QString::fromUtf8(e.first)), e.second) << e.first.constData();
}

// The whole-set check on its own, over a folder: a record file of one record more than whole, a
// class list naming a pupil beyond the pupils' file, a line a pupil names beyond the personal
// remark lines, and what stands at a data set's name as a folder are each named; the sound folder
// has nothing.
TEST_F(GanzerDatensatz, TheCheckNamesEachFileAndWhatIsWrongWithIt)
{
    const QString ordner = d.tmp.filePath("pruefung/");
    const auto kopieren = [&] {
        QDir(ordner).removeRecursively();
        QDir().mkpath(ordner);
        for (const QFileInfo& fi : QDir(daten).entryInfoList(QDir::Files))
            if (IstDatensatzDatei(fi.fileName()))
                ASSERT_TRUE(QFile::copy(fi.filePath(), ordner + fi.fileName()));
    };
    const auto befund = [&] { return DatensatzPruefen(OffenerOrdner::oeffnen(ordner)); };
    kopieren();
    EXPECT_EQ(befund().maengel, QStringList{});
    EXPECT_FALSE(befund().zeilenAnlegen);

    const QByteArray klassen = lesen(ordner + "KLALISTN.PNT");
    const QByteArray schueler = lesen(ordner + "DZSN.DAT");
    const qint64 saetze = schueler.size() / SchuelerSatz::Laenge;
    const QString zeilenName = QStringLiteral("BEMPERS.DAT");
    const struct {
        const char* was;
        std::function<void()> tun;
        QString zeile;
    } faelle[] = {
        {"a pupils' file whose last record is cut",
         [&] { test::DateiSchreiben(ordner + "DZSN.DAT", schueler.chopped(SchuelerSatz::Laenge / 2)); },
         QStringLiteral("DZSN.DAT: ihre Länge (%1 Bytes) ist kein Vielfaches von %2")
             .arg(schueler.size() - SchuelerSatz::Laenge / 2)
             .arg(SchuelerSatz::Laenge)},
        {"a pupils' file holding more than its index counts",
         [&] { test::DateiSchreiben(ordner + "DZSN.DAT", schueler + QByteArray(SchuelerSatz::Laenge, ' ')); },
         QStringLiteral("DZSN.DAT: größer als %1 Bytes").arg(schueler.size())},
        {"a pupils' file one record short",
         [&] { test::DateiSchreiben(ordner + "DZSN.DAT", schueler.left(schueler.size() - SchuelerSatz::Laenge)); },
         QStringLiteral("die Datei DZSN.DAT hat nur %1 Sätze").arg(saetze - 1)},
        {"an empty school record file", [&] { test::DateiSchreiben(ordner + "ALDATZ.DAT", QByteArray()); },
         QStringLiteral("ALDATZ.DAT: sie ist leer, der Schulsatz fehlt")},
        {"the subjects' file one record short",
         [&] {
             const QByteArray faecher = lesen(ordner + "Faecher.DAT");
             test::DateiSchreiben(ordner + "Faecher.DAT", faecher.chopped(FachSatz::Laenge));
         },
         QStringLiteral("Faecher.PNT: Eintrag")},
        {"a class list naming a pupil beyond the pupils' file",
         [&] {
             KlassenSatz k;
             ASSERT_TRUE(k.setRoh(klassen.left(KlassenSatz::Laenge)));
             k.setSatzNr(1, int(saetze) + 5);
             test::DateiSchreiben(ordner + "KLALISTN.PNT", k.roh() + klassen.mid(KlassenSatz::Laenge));
         },
         QStringLiteral("KLALISTN.PNT: die Klasse %1 nennt als Schüler 1 den Satz %2, die Datei DZSN.DAT hat nur %3 Sätze")
             .arg([&] {
                 KlassenSatz k;
                 k.setRoh(klassen.left(KlassenSatz::Laenge));
                 return k.wert(KlassenSatz::K_NAME).trimmed();
             }())
             .arg(saetze + 5)
             .arg(saetze)},
        {"the personal remark lines without the last",
         [&] { test::DateiSchreiben(ordner + zeilenName, lesen(daten + zeilenName).chopped(BempersSatz::Laenge)); },
         zeilenName + QStringLiteral(": Fuchs, Paul der Klasse 7a nennt ihren Satz 3, sie hat nur 2 Sätze")},
        {"a folder at the personal remark lines",
         [&] {
             QFile::remove(ordner + zeilenName);
             QDir().mkpath(ordner + zeilenName);
         },
         zeilenName + QStringLiteral(": keine gewöhnliche Datei, sondern ein Ordner")},
        {"a folder at the class records",
         [&] {
             QFile::remove(ordner + "KLALISTN.PNT");
             QDir().mkpath(ordner + "KLALISTN.PNT");
         },
         QStringLiteral("KLALISTN.PNT: keine gewöhnliche Datei, sondern ein Ordner")},
    };
    ASSERT_FALSE(klassen.isEmpty());
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        kopieren();
        f.tun();
        const QString gesagt = befund().maengel.join(QStringLiteral(" | "));
        EXPECT_TRUE(gesagt.contains(f.zeile)) << qPrintable(gesagt);
    }
}

// The read-back of a class archive whose entry at the name of a file it reads is a folder (the
// personal remark lines, a pupil's remark file, the pupils' file): refused naming the entry,
// before anything is asked or written; the data folder stays as it was.
TEST_F(GanzerDatensatz, AReadBackRefusesAFolderAtEachMemberItReads)
{
    const QString klasse = stick + "Klasse.zip";
    ASSERT_TRUE(KlasseAusgeben(d.g, 1, klasse, u)) << d.dialoge->lastMessage().text.toStdString();
    Eintraege ganz;
    {
        ZipArchiv z;
        ASSERT_EQ(z.ArchivOeffnen(klasse), ZipOk);
        for (const ZipEintrag& x : z.Eintraege()) {
            QByteArray inhalt;
            ASSERT_EQ(z.EintragLesen(x.name, inhalt, quint64(1) << 26), ZipOk);
            ganz << qMakePair(x.name.toUtf8(), inhalt);
        }
    }
    QByteArray bemerkung;
    for (const auto& e : ganz)
        if (IstBemerkungsdateiForm(QString::fromUtf8(e.first)))
            bemerkung = e.first;
    ASSERT_FALSE(bemerkung.isEmpty()) << "the class exported holds no remark file";
    const QMap<QString, QByteArray> vorher = stand(daten);
    const QString archiv = stick + "Ordner.zip";
    for (const QByteArray& name : {QByteArray("BEMPERS.DAT"), bemerkung, QByteArray("DZSN.DAT")}) {
        SCOPED_TRACE(name.constData());
        Eintraege e = geaendert(ganz, name, [](QByteArray) -> std::optional<QByteArray> { return std::nullopt; });
        e << qMakePair(name + "/", QByteArray());
        ASSERT_TRUE(test::rohArchiv(archiv, e));
        d.dialoge->clear();
        EXPECT_FALSE(KlassenArchivEinlesen(d.g, archiv, u));
        ASSERT_EQ(d.dialoge->messages().size(), 1) << qPrintable(boxen());
        EXPECT_TRUE(d.dialoge->lastMessage().text.contains(QString::fromUtf8(name) + ": im Archiv ein Ordner, keine Datei"))
            << qPrintable(boxen());
        EXPECT_EQ(d.dialoge->lastMessage().icon, MsgIcon::Critical);
        EXPECT_TRUE(stand(daten) == vorher);
    }
    // The pupils' file cut in half: what the archive brought is checked before the class is
    // taken, and refused naming it.
    ASSERT_TRUE(test::rohArchiv(archiv, geaendert(ganz, "DZSN.DAT", [](QByteArray b) -> std::optional<QByteArray> {
                                    return b.left(b.size() / 2);
                                })));
    d.dialoge->clear();
    EXPECT_FALSE(KlassenArchivEinlesen(d.g, archiv, u));
    EXPECT_TRUE(d.dialoge->lastMessage().text.contains(QStringLiteral("keinen vollständigen Datenbestand")))
        << qPrintable(boxen());
    EXPECT_TRUE(d.dialoge->lastMessage().text.contains(QStringLiteral("die Datei DZSN.DAT hat nur"))) << qPrintable(boxen());
    EXPECT_TRUE(stand(daten) == vorher);
    // A class folder read back, with a folder at the personal remark lines: named.
    const QString klassenOrdner = d.tmp.filePath("klasse/");
    QDir().mkpath(klassenOrdner);
    for (const auto& e : ganz)
        if (e.first != "BEMPERS.DAT")
            ASSERT_TRUE(test::DateiSchreiben(klassenOrdner + QString::fromUtf8(e.first), e.second));
    ASSERT_TRUE(QDir().mkpath(klassenOrdner + "BEMPERS.DAT"));
    d.dialoge->clear();
    EXPECT_FALSE(KlassenOrdnerEinlesen(d.g, klassenOrdner, u));
    EXPECT_TRUE(d.dialoge->lastMessage().text.contains(QStringLiteral("BEMPERS.DAT: keine gewöhnliche Datei, sondern ein Ordner")))
        << qPrintable(boxen());
    EXPECT_TRUE(stand(daten) == vorher);
}

// The folder a restore goes into, looked at for a link and then exchanged for one to another data
// set before it is opened (the first time the restore asks the time, after that look): the
// restore is refused naming the link, and the other data set stays byte for byte as it was, an
// empty folder put there as much as a folder that was missing.
TEST_F(GanzerDatensatz, ALinkPutAtTheTargetAfterItsLookIsNeverWrittenThrough)
{
    gesichert();
    const QString archiv = stick + "Sicherung.zip";
    // Another data set, where the link leads.
    const QString anderer = d.tmp.filePath("anderer");
    QDir().mkpath(anderer);
    for (const QFileInfo& fi : QDir(daten).entryInfoList(QDir::Files))
        if (IstDatensatzDatei(fi.fileName()))
            ASSERT_TRUE(QFile::copy(fi.filePath(), anderer + "/" + fi.fileName()));
    test::DateiSchreiben(anderer + "/DZSN.DAT", lesen(anderer + "/DZSN.DAT").replace("Fuchs", "Furch"));
    const QMap<QString, QByteArray> andererVorher = stand(anderer);
    for (const bool daWarEinOrdner : {true, false}) {
        SCOPED_TRACE(daWarEinOrdner ? "an empty folder exchanged" : "a link put where no folder was");
        const QString ziel = d.tmp.filePath(daWarEinOrdner ? "leer" : "fehlt");
        if (daWarEinOrdner)
            ASSERT_TRUE(QDir().mkpath(ziel));
        int gefragt = 0;
        const std::function<QDateTime()> uhr = u.jetzt;
        u.jetzt = [&] {
            if (gefragt++ == 0) {
                if (daWarEinOrdner)
                    EXPECT_TRUE(QDir().rmdir(ziel));
                EXPECT_TRUE(QFile::link(anderer, ziel));
            }
            return uhr();
        };
        d.dialoge->clear();
        QString ordner = ziel;
        EXPECT_EQ(DatensatzEntpacken(d.g, archiv, ordner, u), EntpackErgebnis::Fehler);
        u.jetzt = uhr;
        EXPECT_GT(gefragt, 0);
        EXPECT_TRUE(stand(anderer) == andererVorher);
        ASSERT_FALSE(d.dialoge->messages().isEmpty());
        // Named as the open met it, not by the look before.
        EXPECT_TRUE(d.dialoge->lastMessage().text.contains(QStringLiteral("Verknüpfung"))) << qPrintable(boxen());
        EXPECT_FALSE(d.dialoge->lastMessage().text.contains(ZielVerknuepfungText(ziel))) << qPrintable(boxen());
        for (const MessageRequest& m : d.dialoge->messages())
            EXPECT_FALSE(m.text.startsWith(Erfolg)) << qPrintable(m.text);
        EXPECT_TRUE(QFileInfo(ziel).isSymLink());
        EXPECT_EQ(QDir::cleanPath(d.g.DatPfad), QDir::cleanPath(daten));
    }
}

// The folder a restore goes into replaced while the archive is unpacked (moved away, an empty
// folder put at its name): the files go into the folder opened, which is no longer at its name,
// and the restore says so; it is not reported restored, and the folder at the name stays empty.
TEST_F(GanzerDatensatz, ATargetReplacedWhileItIsUnpackedIsNoRestore)
{
    gesichert();
    const QString archiv = stick + "Sicherung.zip";
    const QString ziel = d.tmp.filePath("ziel");
    ASSERT_TRUE(QDir().mkpath(ziel));
    bool ersetzt = false;
    u.fortschritt = [&](ZipArchiv&) {
        if (ersetzt)
            return;
        ersetzt = true;
        ASSERT_TRUE(QDir().rename(ziel, ziel + ".weg"));
        ASSERT_TRUE(QDir().mkpath(ziel));
    };
    d.dialoge->clear();
    QString ordner = ziel;
    EXPECT_EQ(DatensatzEntpacken(d.g, archiv, ordner, u), EntpackErgebnis::Fehler);
    u.fortschritt = {};
    EXPECT_TRUE(ersetzt);
    for (const MessageRequest& m : d.dialoge->messages())
        EXPECT_FALSE(m.text.startsWith(Erfolg)) << qPrintable(m.text);
    EXPECT_TRUE(d.dialoge->lastMessage().text.contains(QStringLiteral("verschoben"))) << qPrintable(boxen());
    EXPECT_EQ(stand(ziel), (QMap<QString, QByteArray>{}));
    EXPECT_EQ(QDir::cleanPath(d.g.DatPfad), QDir::cleanPath(daten));
}

// An archive that holds the files of a data set only in a subfolder: the files every data set
// needs are missing at its top, and the restore is refused naming each, before anything is asked.
TEST_F(GanzerDatensatz, DataFilesInASubfolderAreNoDataSet)
{
    Eintraege unten;
    for (const auto& e : gesichert())
        unten << qMakePair("Daten/" + e.first, e.second);
    // An archive of this program names its data set by a school record at its top.
    unten << qMakePair(QByteArray("ALDATZ.DAT"), lesen(daten + "ALDATZ.DAT"));
    const QString archiv = stick + "Unterordner.zip";
    ASSERT_TRUE(test::rohArchiv(archiv, unten));
    const QMap<QString, QByteArray> vorher = stand(daten);
    d.dialoge->clear();
    QString ordner = daten;
    EXPECT_EQ(DatensatzEntpacken(d.g, archiv, ordner, u), EntpackErgebnis::Fehler);
    ASSERT_EQ(d.dialoge->messages().size(), 1) << qPrintable(boxen());
    for (const char* n : {"KLAVERN.PNT", "KLALISTN.PNT", "DZSN.DAT", "DZSN.PNT"})
        EXPECT_TRUE(d.dialoge->lastMessage().text.contains(QString::fromLatin1(n) + ": im Archiv nicht enthalten"))
            << qPrintable(boxen());
    EXPECT_TRUE(stand(daten) == vorher);
}

// What a restore unpacks waits beside the folder it goes into, in a folder of the run only this
// account can enter (not in the folder, not with the rights of the folder above), and each file
// comes into the folder with the rights a new file there takes (the group's where the folder
// gives them); nothing of the unpack is left. The read-back unpacks into a run folder only this
// account can enter as well.
TEST_F(GanzerDatensatz, WhatIsUnpackedWaitsWhereOnlyThisAccountReachesIt)
{
    gesichert();
    const QString archiv = stick + "Sicherung.zip";
    const QString eltern = d.tmp.filePath("eltern");
    ASSERT_TRUE(QDir().mkpath(eltern));
    ASSERT_EQ(::chmod(QFile::encodeName(eltern).constData(), 02775), 0);
    const QString ziel = eltern + "/Daten";
    const auto nebenOrdner = [](const QString& ordner) {
        return QDir(ordner).entryList({AustauschNebenPraefix + "*-entpacken"}, QDir::Dirs | QDir::Hidden);
    };
    int gesehen = 0;
    u.fortschritt = [&](ZipArchiv&) {
        if (gesehen++ > 0)
            return;
        const QStringList daneben = nebenOrdner(eltern);
        ASSERT_EQ(daneben.size(), 1) << qPrintable(QDir(eltern).entryList(QDir::AllEntries | QDir::Hidden).join(' '));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(eltern + "/" + daneben.first()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode_t(0700));
        EXPECT_EQ(nebenOrdner(ziel), QStringList{});
    };
    d.dialoge->clear();
    QString ordner = ziel;
    ASSERT_EQ(DatensatzEntpacken(d.g, archiv, ordner, u), EntpackErgebnis::Entpackt) << qPrintable(boxen());
    u.fortschritt = {};
    EXPECT_GT(gesehen, 0);
    EXPECT_EQ(nebenOrdner(eltern), QStringList{});
    EXPECT_EQ(nebenOrdner(ziel), QStringList{});
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ziel + "/DZSN.DAT").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0060, mode_t(0060)) << std::oct << st.st_mode;

    // The read-back's run folder.
    const QString klasse = stick + "Klasse.zip";
    ASSERT_TRUE(KlasseAusgeben(d.g, 1, klasse, u)) << qPrintable(boxen());
    const QString tempaq = KlassenArbeitsordner(d.g);
    mode_t lauf = 0;
    u.fortschritt = [&](ZipArchiv&) {
        if (lauf != 0)
            return;
        const QStringList laeufe = QDir(tempaq).entryList({"lauf-*"}, QDir::Dirs | QDir::Hidden);
        ASSERT_EQ(laeufe.size(), 1);
        struct stat l {};
        ASSERT_EQ(::stat(QFile::encodeName(tempaq + laeufe.first()).constData(), &l), 0);
        lauf = l.st_mode & 07777;
    };
    d.dialoge->clear();
    KlassenArchivEinlesen(d.g, klasse, u);
    u.fortschritt = {};
    EXPECT_EQ(lauf, mode_t(0700));
}

// An account that may write in the folder a restore goes into but not in the folder above it
// (a share that lets it write in its data folder alone): the unpack waits in that folder instead,
// where only this account can enter it, and the data set is restored. Acting as another account
// needs the administrator.
TEST_F(GanzerDatensatz, WhereNothingCanBeMadeBesideTheFolderTheUnpackWaitsInIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another account needs the administrator";
    gesichert();
    // In a folder the other account reaches whatever folder the tests run below.
    QTemporaryDir geteilt(QStringLiteral("/tmp/velto-geteilt-XXXXXX"));
    ASSERT_TRUE(geteilt.isValid());
    const QString archiv = geteilt.filePath("Sicherung.zip");
    ASSERT_TRUE(QFile::copy(stick + "Sicherung.zip", archiv));
    const QString eltern = geteilt.filePath("schule");
    const QString ziel = eltern + "/Daten";
    const QString prg = geteilt.filePath("prg/");
    ASSERT_TRUE(QDir().mkpath(ziel) && QDir().mkpath(prg));
    for (const QString& o : {geteilt.path(), eltern, prg})
        ASSERT_EQ(::chmod(QFile::encodeName(o).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(archiv).constData(), 0644), 0);
    ASSERT_EQ(::chown(QFile::encodeName(ziel).constData(), 4302, 4302), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(4302, 4302, 4302) != 0 || ::setresuid(4302, 4302, 4302) != 0)
            ::_exit(97);
        VlGlobal lehrer;
        lehrer.PrgPfad = lehrer.BasisPfad = prg;
        QString ordner = ziel;
        d.dialoge->clear();
        const EntpackErgebnis e = DatensatzEntpacken(lehrer, archiv, ordner, u);
        if (e != EntpackErgebnis::Entpackt)
            std::fprintf(stderr, "%s\n", qPrintable(boxen()));
        ::_exit(e == EntpackErgebnis::Entpackt ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(lesen(ziel + "/DZSN.DAT"), lesen(daten + "DZSN.DAT"));
    EXPECT_EQ(QDir(eltern).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Daten"});
    EXPECT_EQ(QDir(ziel).entryList({AustauschNebenPraefix + "*"}, QDir::AllEntries | QDir::Hidden), QStringList{});
}
