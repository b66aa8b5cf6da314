// Archive names made and read back, the class folder an archive belongs in, and which
// folders an unpack may empty.
#include "platform/journal/Journal.h"
#include "platform/volumes/Volumes.h"
#include "records/dienste/Pfade.h"
#include "transport/Transport.h"
#include "transport/Transportnamen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

// Each row gives school year, school number, class, class count and day, and the name expected. In
// these rows the letter is J from 1 May through 30 September, so 10 May, 1 May and 30 September
// give J25, while 30 April gives Z25 and 1 October gives Z26. The class is trimmed and its slash
// becomes a dash (7/2 to 7-2). Blanks in the school number stay. Three classes give _SCHULE after
// the number and one extra blank. Zero classes give an empty name.
TEST(Archivname, AusDemDatensatz)
{
    struct Fall {
        const char* wozu;
        const char* schuljahr;
        const char* nummer;
        const char* klasse;
        int klassen;
        QDate heute;
        const char* name;
    };
    const Fall faelle[] = {
        {"one class in May", "2024/25", "1234", "5a", 1, QDate(2025, 5, 10), "J25_1234_5a.ZIP"},
        {"30 April is still the half-year", "2024/25", "1234", "5a", 1, QDate(2025, 4, 30), "Z25_1234_5a.ZIP"},
        {"1 May is the year's end", "2024/25", "1234", "5a", 1, QDate(2025, 5, 1), "J25_1234_5a.ZIP"},
        {"30 September is still the year's end", "2024/25", "1234", "5a", 1, QDate(2025, 9, 30), "J25_1234_5a.ZIP"},
        {"October", "2025/26", "1234", "5a", 1, QDate(2025, 10, 1), "Z26_1234_5a.ZIP"},
        {"class 7/2", "2024/25", "1234", "7/2", 1, QDate(2025, 6, 1), "J25_1234_7-2.ZIP"},
        {"class name trimmed", "2024/25", "1234", " 5a  ", 1, QDate(2025, 6, 1), "J25_1234_5a.ZIP"},
        {"blanks in the school number kept", "2024/25", "12  ", "5a", 1, QDate(2025, 6, 1), "J25_12  _5a.ZIP"},
        {"several classes", "2024/25", "1234", "5a", 3, QDate(2025, 6, 1), "J25_1234 _SCHULE.ZIP"},
        {"no class", "2024/25", "1234", "5a", 0, QDate(2025, 6, 1), ""},
    };
    // Streaming wozu makes a failing row name its case, since every row goes through the same
    // call.
    for (const Fall& f : faelle)
        EXPECT_EQ(TransportArchivName(f.schuljahr, f.nummer, f.klasse, f.klassen, f.heute), QString::fromUtf8(f.name))
            << f.wozu;
}

// Reading a name back ignores any folder in front of it and the case of the extension, so
// /media/stick/J25_1234_5a.zip reads like J25_1234_5a.ZIP. The suffix is the number and class part
// with its leading underscore, blanks kept.
TEST(Archivname, Zuruecklesen)
{
    struct Fall {
        const char* name;
        ArchivNamensTeile::Art art;
        const char* klasse;
        const char* suffix;
    };
    const Fall faelle[] = {
        {"J25_1234_5a.ZIP", ArchivNamensTeile::Klasse, "5a", "_1234_5a"},
        {"/media/stick/J25_1234_5a.zip", ArchivNamensTeile::Klasse, "5a", "_1234_5a"},
        {"J25_1234_7-2.ZIP", ArchivNamensTeile::Klasse, "7-2", "_1234_7-2"},
        {"J25_12  _5a.ZIP", ArchivNamensTeile::Klasse, "5a", "_12  _5a"},
        {"J25_1234 _SCHULE.ZIP", ArchivNamensTeile::Schule, "", ""},
        {"J25_1234 _SCHULE", ArchivNamensTeile::Schule, "", ""},
        // Names without a class part are neither a class nor every class.
        {"Sicherung.zip", ArchivNamensTeile::Unbenannt, "", ""},
        {"Sicherung_vom_Montag.zip", ArchivNamensTeile::Unbenannt, "", ""},
        {"J25_1234_.ZIP", ArchivNamensTeile::Unbenannt, "", ""},
        {"J25_1234_   .ZIP", ArchivNamensTeile::Unbenannt, "", ""},
        {"Bausteine_01.02.2025.zip", ArchivNamensTeile::Unbenannt, "", ""},
    };
    for (const Fall& f : faelle) {
        const ArchivNamensTeile t = ArchivNameLesen(QString::fromUtf8(f.name));
        EXPECT_EQ(t.art, f.art) << f.name;
        EXPECT_EQ(t.klasse, QString::fromUtf8(f.klasse)) << f.name;
        EXPECT_EQ(t.suffix, QString::fromUtf8(f.suffix)) << f.name;
    }
}

TEST(Archivname, KlassenOrdner)
{
    // The folder takes the report period of the day it is unpacked on, whatever the archive's
    // name begins with: the archive of 2024/25 in August 2025 lands in the first period of
    // 2025/26, as the start offers the data folders of the period.
    const ArchivNamensTeile klasse = ArchivNameLesen("J25_1234_5a.ZIP");
    EXPECT_EQ(KlassenDatenOrdner("/home/anna/Zeugnisse", klasse, QDate(2025, 8, 20)),
              QString("/home/anna/Zeugnisse/Daten_J26_1234_5a"));
    EXPECT_EQ(KlassenDatenOrdner("/home/anna/Zeugnisse", klasse, QDate(2025, 5, 20)),
              QString("/home/anna/Zeugnisse/Daten_J25_1234_5a"));
    // A trailing slash on the base folder is not doubled. A Z25 archive unpacked on 13 December
    // 2026 gets Daten_Z27.
    EXPECT_EQ(KlassenDatenOrdner("/home/anna/Zeugnisse/", ArchivNameLesen("/media/STICK/Z25_4711_3a.ZIP"), QDate(2026, 12, 13)),
              QString("/home/anna/Zeugnisse/Daten_Z27_4711_3a"));
    // The unknown leading X still gives a class folder, since only the day chooses the marker: 2
    // November 2025 gives Z26.
    EXPECT_EQ(KlassenDatenOrdner("/home/anna/Zeugnisse/", ArchivNameLesen("X25_1234_5a.ZIP"), QDate(2025, 11, 2)),
              QString("/home/anna/Zeugnisse/Daten_Z26_1234_5a"));
    // School and unnamed archives have no class folder and give an empty string rather than the
    // base folder.
    EXPECT_TRUE(KlassenDatenOrdner("/x", ArchivNameLesen("J25_1234 _SCHULE.ZIP"), QDate(2025, 8, 20)).isEmpty());
    EXPECT_TRUE(KlassenDatenOrdner("/x", ArchivNameLesen("Sicherung.zip"), QDate(2025, 8, 20)).isEmpty());

    struct Fall {
        const char* ordner;
        const char* archiv;
        bool gleich;
    };
    // The match ignores a trailing slash and letter case but compares number and class whole, so
    // 15a is not 5a. School and unnamed archives match no folder at all.
    const Fall faelle[] = {
        {"/z/Daten_J26_1234_5a", "J25_1234_5a.ZIP", true},
        {"/z/Daten_J26_1234_5a/", "J25_1234_5a.ZIP", true},
        {"/z/DATEN_J26_1234_5A", "J25_1234_5a.ZIP", true},
        {"/z/Daten_J26_1234_15a", "J25_1234_5a.ZIP", false},
        {"/z/Daten_J26_4321_5a", "J25_1234_5a.ZIP", false},
        {"/z/Daten_J26_1234_6b", "J25_1234_5a.ZIP", false},
        {"/z/Daten_J26_1234_5a", "J25_1234 _SCHULE.ZIP", false},
        {"/z/Daten_J26_1234_5a", "Sicherung.zip", false},
        {"/z/irgendwas", "Sicherung.zip", false},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(OrdnerDerKlasse(f.ordner, ArchivNameLesen(f.archiv)), f.gleich) << f.ordner << " " << f.archiv;
}

// The data folder the first start proposes in the user's own report folder: the marker of
// the day's report period, with the class suffix of a class archive, none for the whole school.
TEST(Archivname, DatenordnerDesErstenStarts)
{
    const QString eigen = EigenerZeugnisOrdner();
    // The school archive gets only the period marker, and so does the unnamed archive below, whose
    // March 2026 day gives Daten_Z26.
    EXPECT_EQ(StandardDatenOrdner("J25_1234_5a.ZIP", QDate(2025, 8, 20)), eigen + "Daten_J26_1234_5a");
    EXPECT_EQ(StandardDatenOrdner("J25_1234 _SCHULE.ZIP", QDate(2025, 8, 20)), eigen + "Daten_J26");
    EXPECT_EQ(StandardDatenOrdner("Z25_4711_3a.ZIP", QDate(2026, 12, 13)), eigen + "Daten_Z27_4711_3a");
    EXPECT_EQ(StandardDatenOrdner("Sicherung.zip", QDate(2026, 3, 2)), eigen + "Daten_Z26");
}

namespace {
// ASSERT_TRUE here returns only from this helper, so a file that cannot be opened fails the test
// but later checks still run. The QFile closes as it leaves scope, so the content is on disk
// before the checks read it.
void datei(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}
} // namespace

// The volume list is scripted so the stick folder counts as a removable volume's mount point. HOME
// points into the temporary tree so that home and its parent can be checked without touching the
// real one.
TEST(Ordnerschutz, WelcheOrdnerGeleertWerdenDuerfen)
{
    QTemporaryDir tmp;
    const QString t = tmp.path();
    for (const char* o : {"leer", "daten", "nurLeere", "fremd", "heim/anna", "stick"})
        QDir().mkpath(t + "/" + o);
    datei(t + "/daten/aldatz.dat", "schule");
    datei(t + "/daten/DZSN.DAT", "schueler");
    datei(t + "/nurLeere/a.txt", "");
    datei(t + "/fremd/Steuer.pdf", "wichtig");
    datei(t + "/fremd/" + JournalDateiName, "x");
    ScriptedVolumesGuard medien;
    medien.list = {Volume{t + "/stick/", "STICK", VolumeType::Removable}};
    // HOME is put back at the end. That is reached because the checks in between are EXPECTs,
    // which do not end the test.
    const QByteArray heimVorher = qgetenv("HOME");
    qputenv("HOME", (t + "/heim/anna").toUtf8());

    struct Fall {
        QString ordner;
        bool geschuetzt;
        bool fremd;
    };
    // Empty folders, folders of data files and folders holding only empty files may be emptied.
    // Root, the empty path, home with or without a slash, home's parent and the mounted stick are
    // protected. Of these rows, only the folder with a non-data file beside the journal is
    // foreign.
    const Fall faelle[] = {
        {t + "/leer", false, false},
        {t + "/daten", false, false},
        {t + "/nurLeere", false, false},
        {t + "/fremd", false, true},
        {"/", true, false},
        {"", true, false},
        {t + "/heim/anna", true, false},
        {t + "/heim/anna/", true, false},
        {t + "/heim", true, false},
        {t + "/stick", true, false},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(GeschuetzterOrdner(f.ordner), f.geschuetzt) << f.ordner.toStdString();
        // Foreignness is not asked for the empty path and root, which are only checked as
        // protected.
        if (!f.ordner.isEmpty() && f.ordner != "/") {
            EXPECT_EQ(FremderOrdner(f.ordner), f.fremd) << f.ordner.toStdString();
        }
    }
    qputenv("HOME", heimVorher);
}

// The backup name is the folder plus _ddMMyy_HHmm of the given time, seconds dropped: 3 September
// 2025 14:05:30 gives _030925_1405. When that folder exists _2 is tried, then _3. A trailing slash
// on the input does not change the name.
TEST(Ordnerschutz, SicherungsordnerKollidierenNie)
{
    QTemporaryDir tmp;
    const QDateTime jetzt(QDate(2025, 9, 3), QTime(14, 5, 30));
    const QString ordner = tmp.filePath("Daten_J26_1234_5a");
    const QString erster = SicherungsOrdnerFuer(ordner, jetzt);
    EXPECT_EQ(erster, ordner + "_030925_1405");
    QDir().mkpath(erster);
    const QString zweiter = SicherungsOrdnerFuer(ordner + "/", jetzt);
    EXPECT_EQ(zweiter, ordner + "_030925_1405_2");
    QDir().mkpath(zweiter);
    EXPECT_EQ(SicherungsOrdnerFuer(ordner, jetzt), ordner + "_030925_1405_3");
}

// Data and side files such as ALDATZ.DAT go in. The journal, its restore name and any file with
// the exchange side prefix are kept out.
TEST(Ordnerschutz, JournalUndNebendateienNieImArchiv)
{
    EXPECT_TRUE(InArchivAufnehmen("ALDATZ.DAT"));
    EXPECT_TRUE(InArchivAufnehmen("Bemerk.PNT"));
    EXPECT_FALSE(InArchivAufnehmen(JournalDateiName));
    EXPECT_FALSE(InArchivAufnehmen(JournalZurueckName));
    EXPECT_FALSE(InArchivAufnehmen(AustauschNebenPraefix + "DZSN.DAT"));
}
