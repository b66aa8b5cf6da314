// The end of a run: the backup archive's name and contents, the deletion of empty data files,
// the backup that fails without costing the earlier one, and the medium that is gone.
#include "common/KeineDatei.h"
#include "common/Ordnerstand.h"
#include "common/RohArchiv.h"
#include "journal/Absturz.h"
#include "journal/FesteNamen.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/Sperre.h"
#include "platform/zip/ZipArchiv.h"
#include "records/dienste/Mehrplatz.h"
#include "records/DateiOeffnen.h"
#include "records/dienste/LadeDaten.h"
#include "records/VlGlobal.h"
#include "records/dienste/DruckEinst.h"
#include "records/Pruefung.h"
#include "records/Zeigerliste.h"
#include "reporttext/Bemerkungsdateien.h"
#include "shell/Datensatzdateien.h"
#include "shell/Sicherung.h"
#include "shell/ShellFixture.h"
#include "transport/Transport.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velto;
using namespace velto::testing;

using velto::test::FesteNamen;

TEST(SicherungsName, ByPeriodSchoolNumberAndDate)
{
    struct Case { const char* jahr; const char* nummer; QDate heute; const char* name; };
    const Case cases[] = {
        {"2025/26", "1234", QDate(2025, 11, 15), "Z26_1234_151125.ZIP"},
        {"2025/26", "1234", QDate(2026, 6, 15), "J26_1234_150626.ZIP"},
        {"2025/26", "1234", QDate(2026, 4, 30), "Z26_1234_300426.ZIP"},
        {"2025/26", "1234", QDate(2025, 9, 1), "J26_1234_010925.ZIP"},
        {"2025/26", "1234", QDate(2025, 9, 30), "J26_1234_300925.ZIP"},
        {"2025/26", "1234", QDate(2025, 10, 1), "Z26_1234_011025.ZIP"}, // the interim period begins
        {"2025/26", "12  ", QDate(2025, 11, 15), "Z26_12  _151125.ZIP"}, // blanks kept
        {"2025/26", "1/34", QDate(2025, 11, 15), "Z26_1-34_151125.ZIP"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SicherungsName(c.jahr, c.nummer, c.heute), QString::fromUtf8(c.name)) << c.name;
    // Record fields can never move the archive out of its folder.
    const QString boese = SicherungsName("/..", "..\\.", QDate(2025, 11, 15));
    EXPECT_FALSE(boese.contains('/'));
    EXPECT_FALSE(boese.contains('\\'));
    EXPECT_FALSE(boese.contains(".."));
    EXPECT_TRUE(boese.endsWith(".ZIP"));
}

TEST(SicherungsName, EmptyFileListHasNineteenNames)
{
    EXPECT_EQ(LeereDateienNamen().size(), 19);
    EXPECT_EQ(LeereDateienNamen().first(), "ALDATZ.DAT");
    EXPECT_EQ(LeereDateienNamen().last(), "BEMERK.DAT");
}

namespace {

class SicherungTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString prg, dat;
    VlGlobal g;
    ScriptedDialogsGuard dialoge;
    const QDate heute{2025, 11, 15};

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(datensatzLaden(g, tmp.path(), heute)) << dialoge->lastMessage().text.toStdString();
        prg = g.PrgPfad;
        dat = g.DatPfad;
        dialoge->clear();
    }
    QString archiv() const { return dat + "sicherungen/Z26_1234_151125.ZIP"; }
    QStringList eintraege(const QString& pfad)
    {
        ZipArchiv z;
        QStringList out;
        if (z.ArchivOeffnen(pfad) != ZipOk)
            return {"<kein Archiv>"};
        for (const ZipEintrag& e : z.Eintraege())
            out << e.name;
        out.sort();
        return out;
    }
    QByteArray inhalt(const QString& name) const
    {
        QFile f(dat + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
    }
    // Abel's remark file written, then today's backup made at the end of the run.
    void gesichert()
    {
        ASSERT_TRUE(schreibeDatei(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 alt}"));
        g.AutoSicherung = 1;
        Herunterfahren(g);
        ASSERT_TRUE(QFileInfo::exists(archiv()));
    }
    // A save killed before its journal went, left by a program run that has ended (token
    // "FREMD9"): the remark file and ALDATZ.DAT new, the journal damaged, the kept copies there.
    // Gives the journal's name.
    QString abgelehnteSpeicherung()
    {
        const QByteArray aldatz = inhalt("ALDATZ.DAT");
        QMap<QString, QByteArray> reste;
        {
            AenderungsKlammer k(QDir::cleanPath(dat), QStringLiteral("Zeugnis speichern (Abel)"));
            EXPECT_TRUE(k.beginnen(QStringList{dat + "J_4a_01_Abel_1.rtf", dat + "ALDATZ.DAT"}));
            EXPECT_TRUE(k.schreiben(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 neu}"));
            EXPECT_TRUE(k.schreiben(dat + "ALDATZ.DAT", QByteArray(aldatz.size(), 'x')));
            for (const QString& n : QDir(dat).entryList(QDir::Files | QDir::Hidden))
                if (IstAustauschDatei(n))
                    reste.insert(QString(n).replace(JournalKennung(), "FREMD9"),
                                 inhalt(n).replace(JournalKennung().toUtf8(), "FREMD9"));
            EXPECT_TRUE(k.abschliessen());
        }
        const QString journal = JournalName(true, "FREMD9");
        EXPECT_TRUE(reste.contains(journal));
        reste[journal][reste[journal].indexOf("\nb\t") + 4] ^= 0x04;
        for (auto it = reste.begin(); it != reste.end(); ++it)
            EXPECT_TRUE(schreibeDatei(dat + it.key(), it.value()));
        return journal;
    }
    // Every file below "sicherungen/<ordner>" by its path there.
    QMap<QString, QByteArray> abgelegt(const QString& ordner)
    {
        QMap<QString, QByteArray> m;
        const QString wurzel = dat + "sicherungen/" + ordner;
        QDirIterator it(wurzel, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            m.insert(QDir(wurzel).relativeFilePath(p), liesDatei(p));
        }
        return m;
    }
    // The folders of refused changes set aside that hold anything.
    QStringList beiseiteOrdner()
    {
        QStringList out;
        for (const QString& o : QDir(dat + "sicherungen").entryList({"Abgelehnte_Aenderung_*"}, QDir::Dirs))
            if (!abgelegt(o).isEmpty())
                out << o;
        return out;
    }
    // Where the journal `journal` and the kept copies of its change go when it is set aside,
    // with their content: readable names, never the hidden ones of the data folder.
    static QMap<QString, QByteArray> lesbar(const QMap<QString, QByteArray>& nebendateien, const QString& journal)
    {
        QMap<QString, QByteArray> m;
        for (auto it = nebendateien.begin(); it != nebendateien.end(); ++it) {
            if (it.key() == journal)
                m.insert("Protokoll_der_Aenderung.txt", it.value());
            else if (it.key().endsWith(".alt"))
                m.insert("Stand_vor_der_Aenderung/" + it.key().section('-', 4).chopped(4), it.value());
        }
        return m;
    }
    // The data files: this program's presence file and locks are not data.
    QStringList dateienImDatenordner()
    {
        QStringList out;
        for (const QString& n : QDir(dat).entryList(QDir::Files, QDir::Name))
            if (!IstVerwaltungsdatei(n))
                out << n;
        return out;
    }
};

} // namespace

TEST_F(SicherungTest, BackupHoldsEveryFileOfTheDataFolderFlat)
{
    ASSERT_TRUE(schreibeDatei(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 x}"));
    QDir().mkpath(dat + "Zeugnisdokument_4a");
    ASSERT_TRUE(schreibeDatei(dat + "Zeugnisdokument_4a/Abel.pdf", "%PDF"));
    g.AutoSicherung = 1;
    // This program's presence file and the write lock, which it holds here around the backup,
    // are not data.
    ASSERT_EQ(QDir(dat).entryList({"*" + mehrplatz::AnwesenheitEndung}, QDir::Files).size(), 1);
    const QStringList vorher = dateienImDatenordner();
    {
        const Schreibsperre sperre(g);
        ASSERT_TRUE(sperre);
        ASSERT_TRUE(QFileInfo::exists(dat + mehrplatz::SperrDatei));
        Herunterfahren(g);
    }

    ASSERT_TRUE(QFileInfo::exists(archiv()));
    QStringList erwartet = vorher;
    erwartet.sort();
    EXPECT_EQ(eintraege(archiv()), erwartet);
    // The end of the run takes this program's presence away.
    EXPECT_EQ(QDir(dat).entryList({"*" + mehrplatz::AnwesenheitEndung}, QDir::Files).size(), 0);
    EXPECT_TRUE(eintraege(archiv()).contains("J_4a_01_Abel_1.rtf"));
    EXPECT_TRUE(QFileInfo(prg + "sicherungen").isDir());
    EXPECT_EQ(QDir(dat + "sicherungen").entryList(QDir::Files | QDir::Hidden), QStringList{"Z26_1234_151125.ZIP"});
    ASSERT_EQ(dialoge->messages().size(), 1);
    const MessageRequest m = dialoge->lastMessage();
    EXPECT_EQ(m.text, "Zeugnisdaten wurden zur Sicherung nach\r\n" + archiv() + " kopiert.");
    EXPECT_EQ(m.title, "Datensicherung");
    EXPECT_EQ(m.icon, MsgIcon::Information);
    EXPECT_EQ(g.Dateien.FreeFile(), 1); // all files closed

    // A second exit on the same day replaces the archive; earlier backups are not packed.
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    QFile::remove(dat + "J_4a_01_Abel_1.rtf");
    Herunterfahren(g);
    EXPECT_FALSE(eintraege(archiv()).contains("J_4a_01_Abel_1.rtf"));
    EXPECT_FALSE(eintraege(archiv()).contains("Z26_1234_151125.ZIP"));
}

TEST_F(SicherungTest, NoArchiveWhenAutomaticBackupIsOff)
{
    g.AutoSicherung = 0;
    ASSERT_EQ(QFileInfo(dat + "ZForm.DAT").size(), 0); // the data set has no report forms
    Herunterfahren(g);
    EXPECT_FALSE(QFileInfo::exists(dat + "sicherungen"));
    EXPECT_FALSE(QFileInfo::exists(prg + "sicherungen"));
    EXPECT_TRUE(dialoge->messages().isEmpty());
    // Empty data files are removed all the same.
    EXPECT_FALSE(DateiVorhanden(dat + "ZFORM.DAT"));
    EXPECT_TRUE(DateiVorhanden(dat + "ALDATZ.DAT"));
}

TEST_F(SicherungTest, OnlyEmptyListedFilesAreDeleted)
{
    g.Dateien.alleSchliessen();
    // Empty in the fixture: no subject tables, fixed texts or report forms.
    for (const char* n : {"FspSt.DAT", "FspSt.PNT", "FTexte.DAT", "FTexte.PNT", "ZForm.DAT", "ZForm.PNT"})
        ASSERT_EQ(QFileInfo(dat + n).size(), 0) << n;
    ASSERT_TRUE(QFile::remove(dat + "Trenn.DAT"));
    ASSERT_TRUE(QFile::remove(dat + "Trenn.PNT"));
    ASSERT_TRUE(schreibeDatei(dat + "trenn.dat", ""));    // listed, empty, in other letter case
    ASSERT_TRUE(schreibeDatei(dat + "PCLASS", ""));       // not listed, empty
    ASSERT_TRUE(schreibeDatei(dat + "leer.rtf", ""));     // not listed, empty
    ASSERT_GT(QFileInfo(dat + "BEMPERS.DAT").size(), 0);  // listed, not empty
    QDir().mkpath(dat + "sub");
    ASSERT_TRUE(schreibeDatei(dat + "sub/DZSN.DAT", "")); // a listed name, but in a subfolder

    LeereDateienLoeschen(g);

    EXPECT_EQ(dateienImDatenordner(),
              (QStringList{"ALDATZ.DAT", "BEMPERS.DAT", "Bemerk.DAT", "Bemerk.PNT", "BemerkSl.PNT", "DZSN.DAT",
                           "DZSN.PNT", "Faecher.DAT", "Faecher.PNT", "KLALISTN.PNT", "KLAVERN.PNT", "PCLASS",
                           "leer.rtf"}));
    EXPECT_TRUE(QFileInfo::exists(dat + "sub/DZSN.DAT"));
}

TEST_F(SicherungTest, FailedBackupKeepsTheEarlierArchiveAndStillClosesTheFiles)
{
    g.AutoSicherung = 1;
    QDir().mkpath(dat + "sicherungen");
    ASSERT_TRUE(schreibeDatei(archiv(), "frueheres Archiv"));
    // No new file can be made in the backup folder: with the name parts fixed, a folder stands
    // at every name the backup would create there (the run's own folder it packs in among them).
    const FesteNamen fest;
    for (const QString& n : {QString("probe"), QString("Z26_1234_151125.ZIP.part"), QString("lauf")})
        QDir().mkpath(dat + "sicherungen/" + NebenDateiName(n) + "/x");
    const qint16 schule = g.DateiNrALDATZ;
    ASSERT_TRUE(g.Dateien.istOffen(schule));

    Herunterfahren(g);

    EXPECT_EQ(liesDatei(archiv()), "frueheres Archiv");
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_EQ(dialoge->lastMessage().text,
              "Datenträger ist schreibgeschützt!\r\nSchreibschutz entfernen und nochmal versuchen!");
    EXPECT_EQ(dialoge->lastMessage().title, "Datentransport");
    EXPECT_EQ(dialoge->lastMessage().icon, MsgIcon::Critical);
    // The closing steps ran all the same.
    EXPECT_FALSE(g.Dateien.istOffen(schule));
    EXPECT_FALSE(DateiVorhanden(dat + "ZForm.DAT"));
}

// Something other than a plain file at a data file's name (a pipe, a link to /dev/zero, a
// socket, a folder): the backup would lack that file, so none is written, and the message names
// each such file with what stands there. Today's earlier archive, which is whole, stays the one
// a restore takes. Nothing at those names is opened or waited on. At a name that is no data
// file's, the same thing is no business of the backup's.
TEST_F(SicherungTest, ADataFileThatIsNoPlainFileRefusesTheBackupByName)
{
    using Art = test::KeineDatei;
    ASSERT_TRUE(schreibeDatei(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 Abel}"));
    g.AutoSicherung = 1;
    ASSERT_TRUE(AutomatischeSicherung(g, heute));
    const QByteArray frueher = liesDatei(archiv());
    ASSERT_FALSE(frueher.isEmpty());
    struct An {
        const char* name;
        Art art;
    };
    struct Fall {
        const char* was;
        QList<An> an;
    };
    const Fall faelle[] = {
        {"a pipe at the pupils' file", {{"BEMPERS.DAT", Art::Pipe}}},
        {"a link to /dev/zero at a remark file", {{"J_4a_01_Abel_1.rtf", Art::NullGeraet}}},
        {"a socket at an index", {{"DZSN.PNT", Art::Socket}}},
        {"a folder at the print settings", {{"PCLASS", Art::Ordner}}},
        {"a pipe and a link to /dev/zero", {{"Bemerk.DAT", Art::Pipe}, {"KLAVERN.PNT", Art::NullGeraet}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        QMap<QString, QByteArray> vorher;
        for (const An& a : f.an) {
            vorher.insert(a.name, liesDatei(dat + a.name));
            ASSERT_TRUE(test::KeineDateiLegen(dat + a.name, a.art));
        }
        dialoge->clear();
        EXPECT_FALSE(AutomatischeSicherung(g, heute));
        ASSERT_EQ(dialoge->messages().size(), 1);
        const MessageRequest m = dialoge->lastMessage();
        EXPECT_EQ(m.icon, MsgIcon::Critical);
        EXPECT_EQ(m.title, "Datensicherung");
        EXPECT_TRUE(m.text.startsWith("Daten konnten nicht gesichert werden!")) << m.text.toStdString();
        for (const An& a : f.an)
            EXPECT_TRUE(m.text.contains(QString(a.name) + ": " + test::KeineDateiWort(a.art))) << m.text.toStdString();
        // Only those: one line each.
        EXPECT_EQ(m.text.count(QString::fromUtf8(": keine gewöhnliche Datei")), f.an.size()) << m.text.toStdString();
        // The earlier archive unchanged, no part of a new one left.
        EXPECT_EQ(liesDatei(archiv()), frueher);
        EXPECT_EQ(QDir(dat + "sicherungen").entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{"Z26_1234_151125.ZIP"});
        EXPECT_EQ(NeuesteSicherung(dat), archiv());
        for (auto it = vorher.cbegin(); it != vorher.cend(); ++it) {
            const QString pfad = dat + it.key();
            if (QFileInfo(pfad).isDir() && !QFileInfo(pfad).isSymLink())
                ASSERT_TRUE(QDir(pfad).removeRecursively());
            else
                ASSERT_TRUE(QFile::remove(pfad));
            ASSERT_TRUE(schreibeDatei(pfad, it.value()));
        }
    }
    // A pipe at a name no data file has is not the data set's: the backup is made without it.
    ASSERT_TRUE(test::KeineDateiLegen(dat + "notizen", Art::Pipe));
    dialoge->clear();
    EXPECT_TRUE(AutomatischeSicherung(g, heute));
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_EQ(dialoge->lastMessage().icon, MsgIcon::Information);
    EXPECT_TRUE(eintraege(archiv()).contains("J_4a_01_Abel_1.rtf"));
    EXPECT_FALSE(eintraege(archiv()).contains("notizen"));
}

// A data file larger than its restore takes a file of its kind (a remark file beyond what the
// program reads as a remark, a sparse file of a gigabyte) would make the backup one that cannot
// be taken back: none is written, the message names the file with the bound it passes, and the
// earlier backup stays the newest. Nothing of it is packed.
TEST_F(SicherungTest, AFileOverItsKindsBoundRefusesTheBackupByName)
{
    ASSERT_TRUE(schreibeDatei(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 Abel}"));
    g.AutoSicherung = 1;
    ASSERT_TRUE(AutomatischeSicherung(g, heute));
    const QByteArray frueher = liesDatei(archiv());
    ASSERT_FALSE(frueher.isEmpty());
    for (const qint64 groesse : {BemerkungsdateiHoechstens() + 1, qint64(1) << 30}) {
        SCOPED_TRACE(groesse);
        {
            QFile f(dat + "J_4a_01_Abel_1.rtf");
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.resize(groesse));
        }
        dialoge->clear();
        EXPECT_FALSE(AutomatischeSicherung(g, heute));
        ASSERT_EQ(dialoge->messages().size(), 1);
        const MessageRequest m = dialoge->lastMessage();
        EXPECT_EQ(m.icon, MsgIcon::Critical);
        EXPECT_TRUE(m.text.startsWith("Daten konnten nicht gesichert werden!")) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(QStringLiteral("J_4a_01_Abel_1.rtf: größer als %1 Bytes").arg(BemerkungsdateiHoechstens())))
            << m.text.toStdString();
        EXPECT_TRUE(m.text.endsWith("Die bisherigen Sicherungen bleiben unverändert.")) << m.text.toStdString();
        EXPECT_EQ(liesDatei(archiv()), frueher);
        EXPECT_EQ(QDir(dat + "sicherungen").entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{"Z26_1234_151125.ZIP"});
        EXPECT_EQ(NeuesteSicherung(dat), archiv());
    }
    // At the bound, of nothing but zeros: within what a file of its kind holds, however densely
    // it packs, so its restore takes it back; the finished archive, checked as the restore checks
    // it, is the newest backup.
    {
        QFile f(dat + "J_4a_01_Abel_1.rtf");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(BemerkungsdateiHoechstens()));
    }
    dialoge->clear();
    EXPECT_TRUE(AutomatischeSicherung(g, heute)) << dialoge->lastMessage().text.toStdString();
    EXPECT_NE(liesDatei(archiv()), frueher);
    EXPECT_EQ(QString(), SicherungNichtRueckholbar(archiv(), archiv(), dat));
    // A remark as a teacher writes it: backed up again.
    ASSERT_TRUE(QFile::remove(dat + "J_4a_01_Abel_1.rtf"));
    ASSERT_TRUE(schreibeDatei(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 Abel Eva}"));
    dialoge->clear();
    EXPECT_TRUE(AutomatischeSicherung(g, heute)) << dialoge->lastMessage().text.toStdString();
    EXPECT_NE(liesDatei(archiv()), frueher);
}

// "Daten sichern" packs the data set where the user chose and is held to what its restore
// takes as the shut-down backup is: a file over its kind's bound refuses the packing before it
// begins, told naming the file, and no success is; a remark file of zeros at the bound, which
// its restore takes, is packed however densely.
TEST_F(SicherungTest, DatenSichernRefusesWhatItsRestoreWouldRefuseByName)
{
    const QString stick = tmp.path() + "/stick/";
    ASSERT_TRUE(QDir().mkpath(stick));
    const QString gepackt = stick + "Z26_1234_4a.ZIP";
    ASSERT_TRUE(schreibeDatei(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 Abel}"));
    ASSERT_TRUE(DatensatzPacken(g, gepackt));
    const QByteArray frueher = liesDatei(gepackt);
    ASSERT_FALSE(frueher.isEmpty());
    ASSERT_EQ(NeuesteSicherung(dat), gepackt);

    struct Fall {
        const char* was;
        qint64 groesse;
        bool gefragt; // whether the archive there is offered for replacing first
        QString grund;
    };
    // The archive there is offered for replacing before the data set is held for its state.
    const Fall faelle[] = {
        {"over the bound", BemerkungsdateiHoechstens() + 1, true,
         QStringLiteral("J_4a_01_Abel_1.rtf: größer als %1 Bytes").arg(BemerkungsdateiHoechstens())},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        {
            QFile datei(dat + "J_4a_01_Abel_1.rtf");
            ASSERT_TRUE(datei.open(QIODevice::ReadWrite));
            ASSERT_TRUE(datei.resize(0));
            ASSERT_TRUE(datei.resize(f.groesse));
        }
        dialoge->clear();
        if (f.gefragt)
            dialoge->answerMessage(MsgAnswer::Yes); // the archive there may be replaced
        EXPECT_FALSE(DatensatzPacken(g, gepackt));
        const QList<MessageRequest> boxen = dialoge->messages();
        ASSERT_EQ(boxen.size(), f.gefragt ? 2 : 1);
        for (const MessageRequest& b : boxen) {
            EXPECT_NE(b.icon, MsgIcon::Information) << b.text.toStdString();
            EXPECT_FALSE(b.text.contains("kopiert")) << b.text.toStdString();
        }
        const MessageRequest m = boxen.last();
        EXPECT_EQ(m.icon, MsgIcon::Critical);
        EXPECT_EQ(m.title, "Datensicherung");
        EXPECT_TRUE(m.text.startsWith("Daten konnten nicht gesichert werden!")) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(f.grund)) << m.text.toStdString();
        EXPECT_TRUE(m.text.endsWith("Die bisherigen Sicherungen bleiben unverändert.")) << m.text.toStdString();
        // The earlier archive as it was, no part of the new one beside it, still the newest.
        EXPECT_EQ(liesDatei(gepackt), frueher);
        EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Z26_1234_4a.ZIP"});
        EXPECT_EQ(NeuesteSicherung(dat), gepackt);
    }
    // Zeros at the bound: packed.
    {
        QFile datei(dat + "J_4a_01_Abel_1.rtf");
        ASSERT_TRUE(datei.open(QIODevice::ReadWrite));
        ASSERT_TRUE(datei.resize(0));
        ASSERT_TRUE(datei.resize(BemerkungsdateiHoechstens()));
    }
    dialoge->clear();
    dialoge->answerMessage(MsgAnswer::Yes);
    EXPECT_TRUE(DatensatzPacken(g, gepackt)) << dialoge->lastMessage().text.toStdString();
    EXPECT_NE(liesDatei(gepackt), frueher);
    // A remark as a teacher writes it: packed again.
    ASSERT_TRUE(QFile::remove(dat + "J_4a_01_Abel_1.rtf"));
    ASSERT_TRUE(schreibeDatei(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 Abel Eva}"));
    dialoge->clear();
    dialoge->answerMessage(MsgAnswer::Yes);
    EXPECT_TRUE(DatensatzPacken(g, gepackt)) << dialoge->lastMessage().text.toStdString();
    EXPECT_EQ(dialoge->lastMessage().icon, MsgIcon::Information);
    EXPECT_NE(liesDatei(gepackt), frueher);
}

// Something that is no archive stands under the day's name (a folder, a pipe): the backup says
// what stands there before it takes anything, and leaves it as it is; no part is left beside it.
TEST_F(SicherungTest, ArchiveThatCannotTakeItsNameIsReportedWithWhatStandsThere)
{
    struct Fall {
        const char* was;
        std::function<bool(const QString&)> hinstellen;
        QString steht; // how the message names it
    };
    const Fall faelle[] = {
        {"a folder", [](const QString& p) { return QDir().mkpath(p + "/belegt"); }, QStringLiteral("ein Ordner")},
        {"a pipe", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         QStringLiteral("benannte Pipe")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        dialoge->clear();
        g.AutoSicherung = 1;
        QDir().mkpath(dat + "sicherungen");
        QDir(archiv()).removeRecursively();
        QFile::remove(archiv());
        ASSERT_TRUE(f.hinstellen(archiv()));
        Herunterfahren(g);
        ASSERT_EQ(dialoge->messages().size(), 1);
        const QString text = dialoge->lastMessage().text;
        EXPECT_TRUE(text.startsWith("Daten konnten nicht gesichert werden!\r\nDie Datei " + archiv())) << qPrintable(text);
        EXPECT_TRUE(text.contains(f.steht)) << qPrintable(text);
        EXPECT_FALSE(text.contains("Fehlernummer")) << qPrintable(text);
        EXPECT_EQ(dialoge->lastMessage().title, "Datensicherung");
        EXPECT_EQ(QDir(dat + "sicherungen").entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"Z26_1234_151125.ZIP"});
        EXPECT_EQ(g.Dateien.FreeFile(), 1);
    }
}

// The backup's part file is written under a name no one can guess: a link planted at the name
// it had before (the archive's with ".part") is left alone and the backup is made; one planted
// at the very name it writes (known here through fixed name parts) refuses the backup, the
// user is told, and the file the link leads to keeps its content.
TEST_F(SicherungTest, ALinkAtThePartFileIsNeverWrittenThrough)
{
    g.AutoSicherung = 1;
    QDir().mkpath(dat + "sicherungen");
    const QString fremd = tmp.path() + "/fremd/Noten.DAT";
    QDir().mkpath(tmp.path() + "/fremd");
    ASSERT_TRUE(schreibeDatei(fremd, "fremde Noten"));
    const QByteArray fremdVorher = QCryptographicHash::hash(liesDatei(fremd), QCryptographicHash::Sha256);
    const auto fremdGleich = [&] {
        return QCryptographicHash::hash(liesDatei(fremd), QCryptographicHash::Sha256) == fremdVorher;
    };

    ASSERT_TRUE(QFile::link(fremd, archiv() + ".part"));
    Herunterfahren(g);
    EXPECT_TRUE(fremdGleich());
    EXPECT_TRUE(QFileInfo(archiv() + ".part").isSymLink());
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_EQ(dialoge->lastMessage().icon, MsgIcon::Information);
    EXPECT_FALSE(eintraege(archiv()).isEmpty());

    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    dialoge->clear();
    ASSERT_TRUE(QFile::remove(archiv()));
    // The part is packed in the run's own folder beside the archive: a link where that folder is
    // made (its name known, the name parts fixed) refuses the backup, named.
    const FesteNamen fest;
    const QString teil = dat + "sicherungen/" + NebenDateiName("lauf");
    ASSERT_TRUE(QFile::link(fremd, teil));
    Herunterfahren(g);
    EXPECT_TRUE(fremdGleich());
    EXPECT_TRUE(QFileInfo(teil).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(archiv()));
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_TRUE(dialoge->lastMessage().text.contains(teil)
                && dialoge->lastMessage().text.contains("Verknüpfung auf " + fremd))
        << dialoge->lastMessage().text.toStdString();
    EXPECT_EQ(dialoge->lastMessage().icon, MsgIcon::Critical);
    // The closing steps ran all the same.
    EXPECT_EQ(g.Dateien.FreeFile(), 1);
}

namespace {

// Answers message boxes through a function, so a test can act when one is shown.
class HandelndeDialoge : public ScriptedDialogs {
public:
    std::function<MsgAnswer(const MessageRequest&)> handeln;
    MsgAnswer message(const MessageRequest& r) override
    {
        ScriptedDialogs::message(r);
        return handeln ? handeln(r) : MsgAnswer::Ok;
    }
};

} // namespace

TEST_F(SicherungTest, MissingMediumIsAskedForAgain)
{
    g.AutoSicherung = 0;
    g.Dateien.alleSchliessen();
    const QString weg = tmp.path() + "/herausgenommen";
    ASSERT_TRUE(QDir().rename(dat.chopped(1), weg));

    HandelndeDialoge d;
    setDialogs(&d);
    int gefragt = 0;
    d.handeln = [&](const MessageRequest& r) {
        EXPECT_EQ(r.text, "Datendiskette ist nicht mehr in Laufwerk " + dat + "\r\nBitte wieder einlegen!");
        EXPECT_EQ(r.title, "Externes Zeugnisprogramm");
        EXPECT_EQ(r.icon, MsgIcon::Warning);
        EXPECT_EQ(r.buttons, MsgButtons::OkCancel);
        // The first time the medium is still out; then it is put back.
        if (++gefragt == 2)
            QDir().rename(weg, dat.chopped(1));
        return MsgAnswer::Ok;
    };
    Herunterfahren(g);
    setDialogs(&dialoge.dialogs());
    EXPECT_EQ(gefragt, 2);
    EXPECT_FALSE(DateiVorhanden(dat + "ZForm.DAT"));
    EXPECT_TRUE(DateiVorhanden(dat + "ALDATZ.DAT"));
}

TEST_F(SicherungTest, MissingMediumCanBeGivenUp)
{
    g.AutoSicherung = 0;
    const qint16 schule = g.DateiNrALDATZ;
    const QString weg = tmp.path() + "/herausgenommen";
    ASSERT_TRUE(QDir().rename(dat.chopped(1), weg));
    dialoge->answerMessage(MsgAnswer::Cancel);
    Herunterfahren(g);
    EXPECT_EQ(dialoge->messages().size(), 1);
    EXPECT_FALSE(g.Dateien.istOffen(schule));
    // Given up: nothing was deleted.
    EXPECT_TRUE(QFileInfo::exists(weg + "/ZForm.DAT"));
}

// The refusal's second way out: the last backup restored in place of the data files as one
// change, without the data set opened otherwise; the refused journal and its kept copies are
// moved aside, not deleted, and the data set then opens as the backup holds it.
TEST_F(SicherungTest, ARefusedJournalsWayOutRestoresTheLastBackup)
{
    ASSERT_NO_FATAL_FAILURE(gesichert());
    const QByteArray aldatz = inhalt("ALDATZ.DAT");
    const QString journal = abgelehnteSpeicherung();
    QMap<QString, QByteArray> reste;
    for (const QString& n : QDir(dat).entryList(QDir::Files | QDir::Hidden))
        if (IstAustauschDatei(n))
            reste.insert(n, inhalt(n));
    ASSERT_TRUE(reste.contains(journal));

    SicherungsAuswegEinrichten();
    dialoge->clear();
    dialoge->answerMessage(MsgAnswer::No); // "Letzte Sicherung zurückholen"
    VlGlobal h;
    h.PrgPfad = prg;
    h.BasisPfad = prg;
    h.DatPfad = dat;
    EXPECT_EQ(LadeDaten(h), LadeErgebnis::Geladen);
    const QList<MessageRequest> meldungen = dialoge->messages();
    for (qsizetype i = 0; i < meldungen.size(); ++i)
        EXPECT_EQ(meldungen.at(i).icon == MsgIcon::Critical, i == 0) << qPrintable(meldungen.at(i).text);
    ASSERT_GE(dialoge->messages().size(), 2) << qPrintable(dialoge->lastMessage().text);
    const MessageRequest frage = dialoge->messages().first();
    EXPECT_EQ(frage.captions, (QStringList{"Aufbewahrte Fassungen zurücklegen", "Letzte Sicherung zurückholen", "Beenden"}));
    // The backup by name, and the remark file of the change by its pupil with what it holds.
    EXPECT_TRUE(frage.text.contains("Z26_1234_151125.ZIP")
                && frage.text.contains("So stehen ihre Daten jetzt:\r\nAbel, Klasse 4a: ganz wie von der Änderung geschrieben."))
        << qPrintable(frage.text);
    ASSERT_GE(dialoge->messages().size(), 2);
    EXPECT_TRUE(dialoge->messages().at(1).text.contains("zurückgeholt")) << qPrintable(dialoge->messages().at(1).text);

    EXPECT_EQ(inhalt("J_4a_01_Abel_1.rtf"), "{\\rtf1 alt}");
    EXPECT_EQ(inhalt("ALDATZ.DAT"), aldatz);
    EXPECT_TRUE(AlleJournale(dat).isEmpty());
    const QStringList beiseite = beiseiteOrdner();
    ASSERT_EQ(beiseite.size(), 1);
    const QMap<QString, QByteArray> aufbewahrt = abgelegt(beiseite.first());
    EXPECT_EQ(aufbewahrt, lesbar(reste, journal));
    EXPECT_EQ(aufbewahrt.value("Stand_vor_der_Aenderung/J_4a_01_Abel_1.rtf"), "{\\rtf1 alt}");
    EXPECT_EQ(aufbewahrt.value("Stand_vor_der_Aenderung/ALDATZ.DAT"), aldatz);
    EXPECT_TRUE(JournalNebendateien(dat, "FREMD9").isEmpty());
}

// Two backups of different age: the way out restores the newest, whatever their names, and
// says which one it restored.
TEST_F(SicherungTest, TheWayOutRestoresTheNewestOfSeveralBackups)
{
    ASSERT_TRUE(schreibeDatei(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 neuer}"));
    g.AutoSicherung = 1;
    Herunterfahren(g);
    const QString neu = archiv();
    ASSERT_TRUE(QFileInfo::exists(neu));
    // The older one is named by a later day: only its time tells it apart.
    ASSERT_TRUE(schreibeDatei(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 aelter}"));
    g.Heute = [] { return QDate(2025, 11, 20); };
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    Herunterfahren(g);
    const QString alt = dat + "sicherungen/Z26_1234_201125.ZIP";
    ASSERT_TRUE(QFileInfo::exists(alt));
    {
        QFile f(alt);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(schreibeDatei(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 jetzt}"));
    const QString journal = abgelehnteSpeicherung();

    QString meldung;
    ASSERT_TRUE(SicherungStattAenderung(QDir::cleanPath(dat), journal, &meldung)) << qPrintable(meldung);
    EXPECT_EQ(inhalt("J_4a_01_Abel_1.rtf"), "{\\rtf1 neuer}");
    EXPECT_TRUE(meldung.contains(QFileInfo(neu).fileName())) << qPrintable(meldung);
    EXPECT_FALSE(meldung.contains(QFileInfo(alt).fileName())) << qPrintable(meldung);
}

// A file of the refused change saved since (neither its state before nor what the change wrote)
// is kept beside the change's copies before the backup replaces it.
TEST_F(SicherungTest, TheWayOutKeepsAFileSavedSinceBesideTheChange)
{
    ASSERT_TRUE(schreibeDatei(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 gesichert}"));
    g.AutoSicherung = 1;
    Herunterfahren(g);
    ASSERT_TRUE(QFileInfo::exists(archiv()));
    const QString journal = abgelehnteSpeicherung();
    ASSERT_TRUE(schreibeDatei(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 seither}"));

    QString meldung;
    ASSERT_TRUE(SicherungStattAenderung(QDir::cleanPath(dat), journal, &meldung)) << qPrintable(meldung);
    EXPECT_EQ(inhalt("J_4a_01_Abel_1.rtf"), "{\\rtf1 gesichert}");
    const QStringList beiseite = beiseiteOrdner();
    ASSERT_EQ(beiseite.size(), 1);
    EXPECT_EQ(abgelegt(beiseite.first()).value("Seither_geaendert/J_4a_01_Abel_1.rtf"), "{\\rtf1 seither}");
}

// The backup way out takes back only the files a data set holds: another file the archive
// holds is not written, and another file of the folder is none of its business.
TEST_F(SicherungTest, TheBackupWayOutWritesOnlyTheFilesOfADataSet)
{
    ASSERT_TRUE(schreibeDatei(dat + "Notizen.txt", "aus der Sicherung"));
    ASSERT_TRUE(schreibeDatei(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 gesichert}"));
    g.AutoSicherung = 1;
    Herunterfahren(g);
    ASSERT_TRUE(QFileInfo::exists(archiv()));
    ASSERT_TRUE(QFile::remove(dat + "Notizen.txt"));
    ASSERT_TRUE(schreibeDatei(dat + "Liesmich.txt", "danach"));
    ASSERT_TRUE(schreibeDatei(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 jetzt}"));
    const QString journal = abgelehnteSpeicherung();

    QString meldung;
    ASSERT_TRUE(SicherungStattAenderung(QDir::cleanPath(dat), journal, &meldung)) << qPrintable(meldung);
    EXPECT_EQ(inhalt("J_4a_01_Abel_1.rtf"), "{\\rtf1 gesichert}");
    EXPECT_FALSE(QFileInfo::exists(dat + "Notizen.txt"));
    EXPECT_EQ(inhalt("Liesmich.txt"), "danach");
}

// Each way out that moves the refused change (the backup restored instead of it, and the change
// set aside) killed at each of its steps: right after the kill every kept copy lies either in
// place beside its journal or in "sicherungen", never deleted; the data set opened again with
// the same way out taken runs it to its end, and the refused change then lies in one folder
// aside, whole, under readable names.
TEST_F(SicherungTest, EachWayOutKilledAtAnyStepKeepsEveryCopyAndFinishesWhenTakenAgain)
{
    ASSERT_NO_FATAL_FAILURE(gesichert());
    const QByteArray aldatz = inhalt("ALDATZ.DAT");
    const QByteArray abelNeu = "{\\rtf1 neu}";
    const QString journal = abgelehnteSpeicherung();
    QMap<QString, QByteArray> getoetet;
    for (const QString& n : dateienImDatenordner())
        getoetet.insert(n, inhalt(n));
    QMap<QString, QByteArray> nebendateien;
    for (const QString& n : QDir(dat).entryList(QDir::Files | QDir::Hidden))
        if (IstAustauschDatei(n))
            nebendateien.insert(n, inhalt(n));
    QMap<QString, QByteArray> kopien;
    for (auto it = nebendateien.begin(); it != nebendateien.end(); ++it)
        if (it.key().endsWith(".alt"))
            kopien.insert(it.key(), it.value());
    ASSERT_EQ(kopien.size(), 2);
    const QString sicherung = tmp.path() + "/Z.ZIP";
    ASSERT_TRUE(QFile::copy(archiv(), sicherung));
    const auto wiederherstellen = [&](bool mitSicherung) {
        for (const QString& n : QDir(dat).entryList(QDir::Files | QDir::Hidden))
            if (!IstMehrplatzDatei(n))
                QFile::remove(dat + n);
        for (const auto* m : {&getoetet, &nebendateien})
            for (auto it = m->begin(); it != m->end(); ++it)
                ASSERT_TRUE(schreibeDatei(dat + it.key(), it.value()));
        QDir(dat + "sicherungen").removeRecursively();
        QDir().mkpath(dat + "sicherungen");
        if (mitSicherung)
            ASSERT_TRUE(QFile::copy(sicherung, archiv()));
    };
    // Every file below "sicherungen", by content.
    const auto irgendwoAbgelegt = [this](const QByteArray& inhalt) {
        QDirIterator it(dat + "sicherungen", QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (liesDatei(it.next()) == inhalt)
                return true;
        return false;
    };
    SicherungsAuswegEinrichten();

    struct Weg {
        const char* name;
        std::function<bool(Dateizugriff*, QString*)> gehen;
        bool mitSicherung;
    };
    const Weg wege[] = {
        {"backup restored",
         [&](Dateizugriff* fs, QString* m) { return SicherungStattAenderung(QDir::cleanPath(dat), journal, m, fs); }, true},
        {"change set aside",
         [&](Dateizugriff* fs, QString* m) { return AenderungBeiseitelegen(QDir::cleanPath(dat), journal, m, fs); }, false},
    };
    for (const Weg& weg : wege) {
        SCOPED_TRACE(weg.name);
        wiederherstellen(weg.mitSicherung);
        test::Absturz zaehlen;
        QString meldung;
        ASSERT_TRUE(weg.gehen(&zaehlen, &meldung)) << qPrintable(meldung);
        ASSERT_GT(zaehlen.operationen, 4);
        for (int k = 0; k < zaehlen.operationen; ++k) {
            SCOPED_TRACE(k);
            wiederherstellen(weg.mitSicherung);
            test::Absturz tod(k);
            weg.gehen(&tod, &meldung);
            const bool journalDa = QFileInfo::exists(dat + journal);
            for (auto it = kopien.begin(); it != kopien.end(); ++it)
                EXPECT_TRUE((journalDa && inhalt(it.key()) == it.value()) || irgendwoAbgelegt(it.value()))
                    << qPrintable(it.key());

            dialoge->clear();
            // The same way out, where the refusal is asked again.
            if (QFileInfo::exists(dat + journal))
                dialoge->answerCaption(weg.mitSicherung ? QStringLiteral("Letzte Sicherung zurückholen")
                                                        : QStringLiteral("Änderung beiseitelegen und Daten öffnen"));
            VlGlobal h;
            h.PrgPfad = prg;
            h.BasisPfad = prg;
            h.DatPfad = dat;
            EXPECT_EQ(LadeDaten(h), LadeErgebnis::Geladen) << qPrintable(dialoge->lastMessage().text);
            for (const MessageRequest& m : dialoge->messages())
                EXPECT_FALSE(m.text.contains("erneut")) << qPrintable(m.text);
            EXPECT_EQ(inhalt("J_4a_01_Abel_1.rtf"), weg.mitSicherung ? QByteArray("{\\rtf1 alt}") : abelNeu);
            if (weg.mitSicherung)
                EXPECT_EQ(inhalt("ALDATZ.DAT"), aldatz);
            EXPECT_TRUE(AlleJournale(dat).isEmpty());
            EXPECT_TRUE(JournalNebendateien(dat, "FREMD9").isEmpty());
            // The refused change lies in one folder aside, whole.
            const QStringList beiseite = beiseiteOrdner();
            ASSERT_EQ(beiseite.size(), 1);
            EXPECT_EQ(abgelegt(beiseite.first()), lesbar(nebendateien, journal));
            LeereDateienLoeschen(h);
            AnwesenheitAbmelden(h);
        }
    }
    QFile::remove(sicherung);
}

// A save killed before its journal went, the journal then cut at each of its line ends (a torn
// write), and each way out of its refusal taken at the next load: the data come back wholly as
// before the save, or nothing is changed; set aside, the journal and every kept copy lie whole in
// "sicherungen". No message says the data are as before while a file is still changed.
TEST_F(SicherungTest, EachWayOutOfAJournalCutAtALineEndLeavesTheDataWholeOrUntouched)
{
    ASSERT_NO_FATAL_FAILURE(gesichert());
    const QString sicherung = tmp.path() + "/Z.ZIP";
    ASSERT_TRUE(QFile::copy(archiv(), sicherung));
    // The data files with content: the load makes missing ones empty, the end of a run deletes them.
    const auto mitInhalt = [](const QMap<QString, QByteArray>& m) {
        QMap<QString, QByteArray> out;
        for (auto it = m.begin(); it != m.end(); ++it)
            if (!it.value().isEmpty())
                out.insert(it.key(), it.value());
        return out;
    };
    QMap<QString, QByteArray> alt;
    for (const QString& n : dateienImDatenordner())
        alt.insert(n, inhalt(n));
    alt = mitInhalt(alt);
    const QString journal = abgelehnteSpeicherung();
    QMap<QString, QByteArray> getoetet;
    for (const QString& n : QDir(dat).entryList(QDir::Files | QDir::Hidden))
        if (!IstMehrplatzDatei(n))
            getoetet.insert(n, inhalt(n));
    const auto ordnerInhalt = [this] {
        QMap<QString, QByteArray> m;
        for (const QString& n : QDir(dat).entryList(QDir::Files | QDir::Hidden))
            if (!IstMehrplatzDatei(n))
                m.insert(n, inhalt(n));
        return m;
    };
    const QByteArray text = getoetet.value(journal);
    const QList<QByteArray> zeilen = text.split('\n');
    SicherungsAuswegEinrichten();

    enum Weg { Kopien, Sicherung, Beiseite, Beenden };
    int ganz = 0;
    for (qsizetype n = 1; n + 1 < zeilen.size(); ++n) {
        QMap<QString, QByteArray> geschnitten = getoetet;
        geschnitten[journal] = text.left(text.indexOf(zeilen.at(n - 1) + '\n') + zeilen.at(n - 1).size() + 1);
        const bool alleZeilen = n + 2 == zeilen.size(); // every entry, only the end line cut off
        for (const Weg weg : {Kopien, Sicherung, Beiseite, Beenden}) {
            SCOPED_TRACE(QStringLiteral("lines %1, way %2").arg(n).arg(int(weg)).toStdString());
            for (const QString& name : QDir(dat).entryList(QDir::Files | QDir::Hidden))
                if (!IstMehrplatzDatei(name))
                    QFile::remove(dat + name);
            for (auto it = geschnitten.begin(); it != geschnitten.end(); ++it)
                ASSERT_TRUE(schreibeDatei(dat + it.key(), it.value()));
            QDir(dat + "sicherungen").removeRecursively();
            QDir().mkpath(dat + "sicherungen");
            if (weg != Beiseite)
                ASSERT_TRUE(QFile::copy(sicherung, archiv()));

            dialoge->clear();
            // Putting the kept copies back is offered only where it works: for the journal
            // that names all its entries. Elsewhere the box's default ends.
            if (weg == Kopien && alleZeilen)
                dialoge->answerCaption(QStringLiteral("Aufbewahrte Fassungen zurücklegen"));
            else if (weg == Sicherung)
                dialoge->answerCaption(QStringLiteral("Letzte Sicherung zurückholen"));
            else if (weg == Beiseite)
                dialoge->answerCaption(QStringLiteral("Änderung beiseitelegen und Daten öffnen"));
            VlGlobal h;
            h.PrgPfad = prg;
            h.BasisPfad = prg;
            h.DatPfad = dat;
            const LadeErgebnis e = LadeDaten(h);
            const QMap<QString, QByteArray> jetzt = mitInhalt(ordnerInhalt());
            QMap<QString, QByteArray> daten;
            for (const QString& name : dateienImDatenordner())
                daten.insert(name, inhalt(name));
            daten = mitInhalt(daten);
            const QStringList beiseite = QDir(dat + "sicherungen").entryList({"Abgelehnte_Aenderung_*"}, QDir::Dirs);
            QMap<QString, QByteArray> abgelegt;
            if (!beiseite.isEmpty())
                abgelegt = this->abgelegt(beiseite.first());
            QMap<QString, QByteArray> nebendateien;
            for (auto it = geschnitten.begin(); it != geschnitten.end(); ++it)
                if (IstAustauschDatei(it.key()))
                    nebendateien.insert(it.key(), it.value());
            nebendateien = lesbar(nebendateien, journal);

            ASSERT_FALSE(dialoge->messages().isEmpty());
            EXPECT_EQ(dialoge->messages().first().captions.contains(QStringLiteral("Aufbewahrte Fassungen zurücklegen")),
                      alleZeilen);
            if ((weg == Kopien && !alleZeilen) || weg == Beenden) {
                EXPECT_EQ(e, LadeErgebnis::Beenden);
                EXPECT_EQ(jetzt, mitInhalt(geschnitten));
            } else {
                EXPECT_EQ(e, LadeErgebnis::Geladen) << qPrintable(dialoge->lastMessage().text);
                EXPECT_TRUE(AlleJournale(dat).isEmpty());
                if (weg == Beiseite) {
                    EXPECT_EQ(abgelegt, nebendateien);
                    QMap<QString, QByteArray> datenGetoetet;
                    for (auto it = geschnitten.begin(); it != geschnitten.end(); ++it)
                        if (!IstAustauschDatei(it.key()))
                            datenGetoetet.insert(it.key(), it.value());
                    EXPECT_EQ(daten, mitInhalt(datenGetoetet));
                    // The change and what its pupil now holds, as far as the journal names its files.
                    const QString text = dialoge->lastMessage().text;
                    EXPECT_TRUE(text.contains("beiseitegelegt") && (n < 2 || text.contains("Abel"))
                                && (n < 5 || text.contains("Abel, Klasse 4a:")))
                        << qPrintable(text);
                    const QStringList knoepfe = dialoge->messages().first().captions;
                    EXPECT_EQ(knoepfe.mid(knoepfe.size() - 2),
                              (QStringList{"Änderung beiseitelegen und Daten öffnen", "Beenden"}));
                } else {
                    EXPECT_EQ(daten, alt);
                    if (weg == Sicherung)
                        EXPECT_EQ(abgelegt, nebendateien);
                }
                ganz += weg == Kopien;
            }
            for (const MessageRequest& m : dialoge->messages())
                if (m.text.contains("wie vor"))
                    EXPECT_EQ(daten, alt) << qPrintable(m.text);
            LeereDateienLoeschen(h);
            AnwesenheitAbmelden(h);
        }
    }
    EXPECT_EQ(ganz, 1);
    QFile::remove(sicherung);
}

// The list of the archives the whole data set was packed into is written as every whole file of
// a shared data folder is: whatever the umask of the account that writes it, the staff's group
// (the group of the backups' folder) may read and replace it.
TEST_F(SicherungTest, TheListOfArchivesIsTheGroupsWhateverTheUmask)
{
    const QString sicherungen = dat + "sicherungen";
    ASSERT_TRUE(QDir().mkpath(sicherungen));
    // As the administrator another group than the own: the one the folder has.
    const gid_t gruppe = ::geteuid() == 0 ? gid_t(100) : ::getegid();
    ASSERT_EQ(::chown(QFile::encodeName(sicherungen).constData(), uid_t(-1), gruppe), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(sicherungen).constData(), 02770), 0);
    const mode_t umaskVorher = ::umask(077);
    const bool ok = DatensatzPacken(g, tmp.path() + "/Sicherung.zip");
    ::umask(umaskVorher);
    ASSERT_TRUE(ok) << dialoge->lastMessage().text.toStdString();
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(sicherungen + "/Gesicherte_Archive.txt").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0060, mode_t(0060)) << std::oct << st.st_mode;
    EXPECT_EQ(st.st_gid, gruppe);
    EXPECT_EQ(NeuesteSicherung(dat), tmp.path() + "/Sicherung.zip");
}

// The newest backup is offered wherever it was made: one "Datenbestand sichern" wrote outside the
// data folder and the folder noted, beside the automatic ones; but only while it is still the
// archive that was written there (one changed since, or a link in its place, is passed over).
TEST_F(SicherungTest, TheNewestBackupIsTheNewestWhereverItWasMade)
{
    ASSERT_NO_FATAL_FAILURE(gesichert()); // Abel "alt", automatic, in "sicherungen"
    {
        QFile f(archiv());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    }
    // A newer one packed onto a stick: made as a backup, then moved there and noted.
    ASSERT_TRUE(schreibeDatei(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 auf dem Stick}"));
    g.Heute = [] { return QDate(2025, 11, 20); };
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    Herunterfahren(g);
    const QString stick = tmp.path() + "/stick/";
    ASSERT_TRUE(QDir().mkpath(stick));
    ASSERT_TRUE(QFile::rename(dat + "sicherungen/Z26_1234_201125.ZIP", stick + "Sicherung.ZIP"));
    SicherungVermerken(dat, stick + "Sicherung.ZIP");
    EXPECT_EQ(NeuesteSicherung(dat), stick + "Sicherung.ZIP");
    const QByteArray gepackt = liesDatei(stick + "Sicherung.ZIP");

    // The way out restores it.
    ASSERT_TRUE(schreibeDatei(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 jetzt}"));
    const QString journal = abgelehnteSpeicherung();
    QString meldung;
    ASSERT_TRUE(SicherungStattAenderung(QDir::cleanPath(dat), journal, &meldung)) << qPrintable(meldung);
    EXPECT_EQ(inhalt("J_4a_01_Abel_1.rtf"), "{\\rtf1 auf dem Stick}");

    // Changed since, or a link at its name: no longer the backup noted.
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link);
        ASSERT_TRUE(QFile::remove(stick + "Sicherung.ZIP"));
        if (link)
            ASSERT_TRUE(QFile::link(archiv(), stick + "Sicherung.ZIP"));
        else
            ASSERT_TRUE(schreibeDatei(stick + "Sicherung.ZIP", gepackt + "x"));
        EXPECT_EQ(NeuesteSicherung(dat), archiv());
    }
}

namespace {

// Every file of a folder (not below it) with its bytes, this program's presence left out.
QMap<QString, QByteArray> dateienMitInhalt(const QString& ordner)
{
    QMap<QString, QByteArray> m;
    for (const QString& n : QDir(ordner).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (!IstMehrplatzDatei(n) && JournalSperrKennung(n).isEmpty())
            m.insert(n, liesDatei(ordner + n));
    return m;
}

} // namespace

// The last backup taken back instead of a refused change: each of its files within what a file
// of its kind can hold, by the backup's own indexes and pupils. One byte over, the three
// members of 500 MiB, or a member whose data run past the size its record declares refuses it,
// named, before a byte of it is written (every entry of the data folder as it was, the refused
// change included) or held (the process grows by far less than the members).
TEST_F(SicherungTest, TheBackupWayOutBoundsEachFileByItsKind)
{
    using test::GepackterEintrag;
    ASSERT_NO_FATAL_FAILURE(gesichert());
    const QString journal = abgelehnteSpeicherung();
    // The backup's files, as its archive holds them.
    const QMap<QString, QByteArray> gesichert = test::ArchivDateien(archiv());
    for (const char* n : {"DZSN.DAT", "DZSN.PNT", "Faecher.PNT", "KLAVERN.PNT", "KLALISTN.PNT", "ALDATZ.DAT",
                          "BEMPERS.DAT", "J_4a_01_Abel_1.rtf"})
        ASSERT_TRUE(gesichert.contains(n)) << n;
    const int schueler = int(gesichert.value("DZSN.PNT").size() / 2);
    const QStringList eintraegeVorher = test::AlleEintraege(dat);
    const QMap<QString, QByteArray> vorher = dateienMitInhalt(dat);
    const auto ueber = [](qint64 bytes) { return QByteArray(qsizetype(bytes + 1), ' '); };
    GepackterEintrag luege = test::gepackterEintrag("ALDATZ.DAT", QByteArray(8 << 20, ' '));
    luege.groesse = quint64(gesichert.value("ALDATZ.DAT").size());

    struct Fall {
        const char* datei;
        QList<GepackterEintrag> statt; // in place of the backup's file (or beside it)
        bool gross;
    };
    const qint64 mib500 = qint64(500) << 20;
    const Fall faelle[] = {
        {"DZSN.DAT", {test::gepackterEintrag("DZSN.DAT", gesichert.value("DZSN.DAT") + "x")}, false},
        {"Faecher.PNT", {test::gepackterEintrag("Faecher.PNT", ueber(2 * qint64(Zeigerliste::Grenze)))}, false},
        {"KLAVERN.PNT", {test::gepackterEintrag("KLAVERN.PNT", ueber(qint64(MaxKlassen) * KlVerzEintrag::Laenge))}, false},
        {"KLALISTN.PNT", {test::gepackterEintrag("KLALISTN.PNT", ueber(qint64(MaxKlassen) * KlassenSatz::Laenge))}, false},
        {"ALDATZ.DAT", {test::gepackterEintrag("ALDATZ.DAT", ueber(SchulSatz::Laenge))}, false},
        {"BEMPERS.DAT", {test::gepackterEintrag("BEMPERS.DAT", ueber(qint64(Zeigerliste::Grenze) * 80))}, false},
        {"PCLASS", {test::gepackterEintrag("PCLASS", ueber(PclassHoechstens))}, false},
        {"RUECKSPL.TXT", {test::gepackterEintrag("RUECKSPL.TXT", ueber(RueckspielHoechstGroesse))}, false},
        {"AUSZUEGE.TXT", {test::gepackterEintrag("AUSZUEGE.TXT", ueber(AuszugVermerkHoechstGroesse))}, false},
        {"AUSZUG.SUM", {test::gepackterEintrag("AUSZUG.SUM", ueber(AuszugStandHoechstGroesse(schueler)))}, false},
        {"J_4a_01_Abel_1.rtf", {test::nullenEintrag("J_4a_01_Abel_1.rtf", quint64(BemerkungsdateiHoechstens()) + 1)}, false},
        {"DZSN.DAT|Bemerk.DAT|Trenn.DAT",
         {test::nullenEintrag("DZSN.DAT", quint64(mib500), Z_FIXED), test::nullenEintrag("Bemerk.DAT", quint64(mib500), Z_FIXED),
          test::nullenEintrag("Trenn.DAT", quint64(mib500), Z_FIXED)},
         true},
        {"ALDATZ.DAT", {luege}, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.datei) + (f.gross ? " (three of 500 MiB)" : ""));
        QList<GepackterEintrag> eintraege;
        QSet<QString> ersetzt;
        for (const GepackterEintrag& e : f.statt)
            ersetzt.insert(QString::fromLatin1(e.name));
        for (auto it = gesichert.begin(); it != gesichert.end(); ++it)
            if (!ersetzt.contains(it.key()))
                eintraege << test::gepackterEintrag(it.key().toLatin1(), it.value());
        eintraege << f.statt;
        QFile a(archiv());
        ASSERT_TRUE(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_GT(a.write(test::rohZip(eintraege)), 0);
        a.close();

        const long speicher = test::HoechsterSpeicherKb();
        QString meldung;
        EXPECT_FALSE(SicherungStattAenderung(QDir::cleanPath(dat), journal, &meldung));
        bool genannt = false;
        for (const QString& n : QString::fromLatin1(f.datei).split('|'))
            genannt = genannt || meldung.contains(n);
        EXPECT_TRUE(genannt) << qPrintable(meldung);
        EXPECT_TRUE(meldung.contains("Es wurde nichts verändert.")) << qPrintable(meldung);
        const QStringList eintraegeNachher = test::AlleEintraege(dat);
        EXPECT_EQ(eintraegeNachher, eintraegeVorher) << qPrintable(eintraegeNachher.join(' ')) << "\n"
                                                      << qPrintable(eintraegeVorher.join(' '));
        EXPECT_TRUE(dateienMitInhalt(dat) == vorher);
        if (f.gross && test::kSpeicherMessbar)
            EXPECT_LT(test::HoechsterSpeicherKb() - speicher, 100 * 1024);
    }
}

// A backup that lacks a file every data set holds is no way out: each such file is named and
// nothing of the folder is replaced or removed.
TEST_F(SicherungTest, TheBackupWayOutRefusesABackupThatIsNoWholeDataSet)
{
    ASSERT_NO_FATAL_FAILURE(gesichert());
    const QString journal = abgelehnteSpeicherung();
    const QMap<QString, QByteArray> gesichert = test::ArchivDateien(archiv());
    const QStringList eintraegeVorher = test::AlleEintraege(dat);
    const QMap<QString, QByteArray> vorher = dateienMitInhalt(dat);
    // Files left out, or the pupils' file emptied as a worn medium leaves it: checked as a load
    // checks a data set before anything is replaced.
    const struct {
        QStringList fehlt;
        QString leer;
        QStringList zeilen;
    } faelle[] = {
        {{"KLAVERN.PNT"}, {}, {"KLAVERN.PNT: im Archiv nicht enthalten"}},
        {{"ALDATZ.DAT", "KLALISTN.PNT"}, {}, {"ALDATZ.DAT: im Archiv nicht enthalten", "KLALISTN.PNT: im Archiv nicht enthalten"}},
        {{}, "DZSN.DAT", {"die Datei DZSN.DAT hat nur 0 Sätze"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE((f.fehlt.join(' ') + f.leer).toStdString());
        QList<test::GepackterEintrag> eintraege;
        for (auto it = gesichert.begin(); it != gesichert.end(); ++it)
            if (!f.fehlt.contains(it.key()))
                eintraege << test::gepackterEintrag(it.key().toLatin1(), it.key() == f.leer ? QByteArray() : it.value());
        QFile a(archiv());
        ASSERT_TRUE(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_GT(a.write(test::rohZip(eintraege)), 0);
        a.close();
        QString meldung;
        EXPECT_FALSE(SicherungStattAenderung(QDir::cleanPath(dat), journal, &meldung));
        EXPECT_TRUE(meldung.contains(QString::fromUtf8("enthält keinen vollständigen Datenbestand"))) << qPrintable(meldung);
        for (const QString& z : f.zeilen)
            EXPECT_TRUE(meldung.contains(z)) << qPrintable(meldung);
        EXPECT_EQ(test::AlleEintraege(dat), eintraegeVorher);
        EXPECT_TRUE(dateienMitInhalt(dat) == vorher);
    }
}

// A backup of many files is taken back piece by piece: the process holds far less than the
// files together (forty remark files of 1 MiB), and every file comes back byte for byte.
// In a process of its own (EIGENE_FAELLE), so that what it holds is measured from its start.
TEST_F(SicherungTest, TheBackupWayOutHoldsNoFileWhole)
{
    constexpr int dateien = 40;
    // Text that packs as text does, not a thousandfold.
    QRandomGenerator zufall(87);
    for (int i = 0; i < dateien; ++i) {
        QByteArray mib(1 << 20, Qt::Uninitialized);
        for (char& c : mib)
            c = char('a' + zufall.bounded(26));
        ASSERT_TRUE(schreibeDatei(dat + QStringLiteral("J_4a_%1_Abel_1.rtf").arg(i + 10), "{\\rtf1 " + mib + "}"));
    }
    g.AutoSicherung = 1;
    Herunterfahren(g);
    ASSERT_TRUE(QFileInfo::exists(archiv()));
    // The backup's files, as its archive holds them.
    const QMap<QString, QByteArray> gesichert = test::ArchivDateien(archiv());
    ASSERT_GE(gesichert.size(), dateien);
    for (int i = 0; i < dateien; ++i)
        ASSERT_TRUE(schreibeDatei(dat + QStringLiteral("J_4a_%1_Abel_1.rtf").arg(i + 10), "{\\rtf1 neu}"));
    const QString journal = abgelehnteSpeicherung();

    const long speicher = test::HoechsterSpeicherKb();
    QString meldung;
    ASSERT_TRUE(SicherungStattAenderung(QDir::cleanPath(dat), journal, &meldung)) << qPrintable(meldung);
    if (test::kSpeicherMessbar)
        EXPECT_LT(test::HoechsterSpeicherKb() - speicher, 20 * 1024);
    QMap<QString, QByteArray> nachher = dateienMitInhalt(dat);
    // The load's presence and what the refused change left are not the backup's.
    for (const QString& n : nachher.keys())
        if (IstVerwaltungsdatei(n))
            nachher.remove(n);
    QMap<QString, QByteArray> erwartet = gesichert;
    for (const QString& n : erwartet.keys())
        if (IstVerwaltungsdatei(n))
            erwartet.remove(n);
    EXPECT_EQ(nachher.keys(), erwartet.keys()) << qPrintable(QStringList(nachher.keys()).join(' ')) << "\n"
                                                << qPrintable(QStringList(erwartet.keys()).join(' '));
    for (const QString& n : erwartet.keys())
        EXPECT_TRUE(nachher.value(n) == erwartet.value(n)) << qPrintable(n);
}
