// What an unpack of a data set writes and where: only the files a data set holds, never
// through a link in the place of the work folder "tempaq", on a demo data set through the
// coordinator's class export, the teacher's unpack and the read-back. The partial archive of an
// export or a pack is never written through a link, and an archive whose entry names hide a
// control character or whose entries share their data is refused naming them.
#include "../common/EigenerProzess.h"
#include "../common/Prozessausgabe.h"
#include "../common/RohArchiv.h"
#include "Dateistand.h"
#include "entry/DemoUmgebung.h"
#include "journal/FesteNamen.h"
#include "platform/journal/NeueDatei.h"
#include "platform/volumes/Volumes.h"
#include "platform/zip/ZipArchiv.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "reporttext/Bemerkungsdateien.h"
#include "records/testing/DemoDatensatz.h"
#include "shell/Datensatzdateien.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Transport.h"

#include "../common/Zeitgrenze.h"
#include "transport/Schuelerstand.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>
#include <csignal>
#include <time.h>
#include <zip.h>

using namespace velto;
using velto::test::FesteNamen;
using velto::test::le32;
using velto::test::lesen;
using velto::test::stand;
using velto::test::zentralSatz;

namespace {

QByteArray pruefsumme(const QString& pfad) { return QCryptographicHash::hash(lesen(pfad), QCryptographicHash::Sha256); }

// The entries an archive holds, with their data.
QMap<QString, QByteArray> inhalt(const QString& archiv)
{
    QMap<QString, QByteArray> m;
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archiv).constData(), ZIP_RDONLY, &err);
    if (!za)
        return m;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        QByteArray daten(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        zip_fread(f, daten.data(), st.size);
        zip_fclose(f);
        m.insert(QString::fromUtf8(st.name), daten);
    }
    zip_discard(za);
    return m;
}

// The export id an archive's AUSZUG.SUM names (its first line), taken out of `m`: every export
// makes a new one.
QByteArray kennungHeraus(QMap<QString, QByteArray>& m)
{
    QByteArray& sum = m["AUSZUG.SUM"];
    const qsizetype ende = sum.indexOf("\r\n");
    const QByteArray kopf = sum.left(ende);
    sum.remove(0, ende + 2);
    return kopf.startsWith("AUSGABE;") ? kopf.mid(8, 32) : QByteArray();
}

qint64 rechenzeitMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// A data folder as it stands, without what a read-back adds beside the data: its backup
// folders and its memory of the archives read.
QMap<QString, QByteArray> datenOhneVermerk(const QString& ordner)
{
    QMap<QString, QByteArray> m = stand(ordner);
    m.remove("RUECKSPL.TXT");
    for (const QString& k : m.keys())
        if (k.startsWith("Einlesen_"))
            m.remove(k);
    return m;
}

// The first demo data set with a stick for the archives.
class Entpacken : public ::testing::Test {
protected:
    velto::testing::DemoUmgebung d{DemoDatensaetze().first().ordner};
    ScriptedVolumesGuard medien;
    QString stick;

    void SetUp() override
    {
        ASSERT_TRUE(d.bereit) << d.dialoge->lastMessage().text.toStdString();
        stick = d.tmp.filePath("stick/");
        QDir().mkpath(stick);
        medien.list = {Volume{stick, "STICK", VolumeType::Removable}};
    }
    // The teacher's unpack of the archive into `ziel` by a program of its own; the CPU it took
    // in *cpu.
    EntpackErgebnis beimLehrer(const QString& archiv, const QString& ziel, qint64* cpu = nullptr)
    {
        VlGlobal lehrer;
        lehrer.PrgPfad = lehrer.BasisPfad = d.g.PrgPfad;
        QString ordner = ziel;
        const qint64 vorher = rechenzeitMs();
        const EntpackErgebnis e = DatensatzEntpacken(lehrer, archiv, ordner, {});
        if (cpu)
            *cpu = rechenzeitMs() - vorher;
        AnwesenheitAbmelden(lehrer);
        return e;
    }
    // The first class exported onto the stick under a name that names no class.
    QString ausgegeben(const QString& name = "Klasse.zip")
    {
        const QString archiv = stick + name;
        EXPECT_TRUE(KlasseAusgeben(d.g, 1, archiv, {})) << d.dialoge->lastMessage().text.toStdString();
        d.dialoge->clear();
        return archiv;
    }
};

} // namespace

// A link in the place of the work folder is never followed: the export and the read-back
// refuse, naming it, and the files where it leads stay, as does the data folder.
TEST_F(Entpacken, EinVerknuepfterArbeitsordnerWirdNieGeleert)
{
    const QString archiv = ausgegeben();
    const QString aussen = d.tmp.filePath("aussen");
    ASSERT_TRUE(test::DateiSchreiben(aussen + "/Noten.DAT", "fremde Daten"));
    ASSERT_TRUE(test::DateiSchreiben(aussen + "/unter/Brief.RTF", "fremder Brief"));
    const QMap<QString, QByteArray> aussenVorher = stand(aussen);
    const QString arbeit = QDir::cleanPath(KlassenArbeitsordner(d.g));
    ASSERT_TRUE(QFile::link(aussen, arbeit));
    const QMap<QString, QByteArray> datenVorher = stand(d.g.DatPfad);
    const QByteArray archivVorher = lesen(archiv);

    struct Fall {
        const char* was;
        std::function<bool()> lauf;
    };
    const Fall faelle[] = {
        {"Klasse ausgeben", [&] { return KlasseAusgeben(d.g, 1, archiv, {}); }},
        {"Klasse einlesen", [&] { return KlassenArchivEinlesen(d.g, archiv, {}); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        d.dialoge->clear();
        EXPECT_FALSE(f.lauf());
        const QString text = d.dialoge->lastMessage().text;
        EXPECT_TRUE(text.startsWith("Der Arbeitsordner " + KlassenArbeitsordner(d.g) + " kann nicht angelegt werden!"))
            << text.toStdString();
        EXPECT_TRUE(text.contains("Verknüpfung")) << text.toStdString();
        EXPECT_EQ(stand(aussen), aussenVorher);
        EXPECT_TRUE(QFileInfo(arbeit).isSymLink());
        EXPECT_EQ(stand(d.g.DatPfad), datenVorher);
        EXPECT_EQ(lesen(archiv), archivVorher);
    }
}

// The class export and the teacher's pack write the archive beside its place under a name no
// one can guess. A link at the name they wrote before is left alone; one at the very name they
// write (known here through fixed name parts) refuses the run with the link named, no archive
// is made, and the file the link leads to keeps its content.
TEST_F(Entpacken, EineVerknuepfungAmTeilarchivWirdNieBeschrieben)
{
    const QString fremd = d.tmp.filePath("aussen/Noten.DAT");
    ASSERT_TRUE(test::DateiSchreiben(fremd, "fremde Noten"));
    const QByteArray fremdVorher = pruefsumme(fremd);
    struct Fall {
        const char* was;
        QString archiv;
        std::function<bool()> lauf;
        const char* erfolg;
    };
    const Fall faelle[] = {
        {"Klasse ausgeben", stick + "Klasse.zip", [&] { return KlasseAusgeben(d.g, 1, stick + "Klasse.zip", {}); },
         "Zeugnisdaten wurden zur Sicherung bzw. Weitergabe an Klassenleiter gepackt"},
        {"Zeugnisdaten packen", stick + "Daten.zip", [&] { return DatensatzPacken(d.g, stick + "Daten.zip", {}); },
         "Zeugnisdaten wurden zur Sicherung bzw. Weitergabe an Zentralrechner gepackt"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const QString frueher = stick + AustauschNebenPraefix + QFileInfo(f.archiv).fileName();
        ASSERT_TRUE(QFile::link(fremd, frueher));
        d.dialoge->clear();
        EXPECT_TRUE(f.lauf()) << d.dialoge->lastMessage().text.toStdString();
        ASSERT_FALSE(d.dialoge->messages().isEmpty());
        EXPECT_TRUE(d.dialoge->messages().first().text.startsWith(f.erfolg))
            << d.dialoge->messages().first().text.toStdString();
        EXPECT_EQ(pruefsumme(fremd), fremdVorher);
        EXPECT_TRUE(QFileInfo(frueher).isSymLink());
        ASSERT_TRUE(QFile::remove(f.archiv));

        // The archive is packed in the run's own folder beside its place: a link where that
        // folder is made (its name known, the name parts fixed) refuses it, named.
        const FesteNamen fest;
        const QString teil = stick + NebenDateiName(QStringLiteral("lauf"));
        ASSERT_TRUE(QFile::link(fremd, teil));
        d.dialoge->clear();
        EXPECT_FALSE(f.lauf());
        ASSERT_EQ(d.dialoge->messages().size(), 1);
        EXPECT_TRUE(d.dialoge->lastMessage().text.contains(teil)
                    && d.dialoge->lastMessage().text.contains("Verknüpfung auf " + fremd))
            << d.dialoge->lastMessage().text.toStdString();
        EXPECT_EQ(d.dialoge->lastMessage().icon, MsgIcon::Critical);
        EXPECT_EQ(pruefsumme(fremd), fremdVorher);
        EXPECT_TRUE(QFileInfo(teil).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(f.archiv));
        QFile::remove(teil);
        QFile::remove(frueher);
    }
}

// An entry whose stored name holds a control character, and central records that point two
// entries at the same bytes (KLAVERN.PNT reading the data of ALDATZ.DAT), are refused by the
// teacher's unpack and by the read-back with a message that names the entries, the control
// character written out; nothing of the data set changes.
TEST_F(Entpacken, VersteckteNamenUndGeteilteDatenWerdenBenannt)
{
    const QString ausgabe = stick + "Klasse.zip";
    ASSERT_TRUE(KlasseAusgeben(d.g, 1, ausgabe, {})) << d.dialoge->lastMessage().text.toStdString();
    // By name: ALDATZ.DAT before KLAVERN.PNT.
    QList<QPair<QByteArray, QByteArray>> klasse;
    const QMap<QString, QByteArray> ausgegeben = inhalt(ausgabe);
    for (auto it = ausgegeben.begin(); it != ausgegeben.end(); ++it)
        klasse << qMakePair(it.key().toUtf8(), it.value());
    // A remark file's name with a control character in it.
    const QByteArray versteckt = "J_5a_01_Berg\x01_1.RTF";
    const QString verstecktGezeigt = QStringLiteral("J_5a_01_Berg\\x01_1.RTF");

    struct Fall {
        const char* was;
        QList<QPair<QByteArray, QByteArray>> eintraege;
        std::function<void(QByteArray&)> aendern;
        QString grund; // the sentence naming the entries, after "Das Archiv <path>"
    };
    const Fall faelle[] = {
        {"Steuerzeichen im Namen", klasse + QList<QPair<QByteArray, QByteArray>>{{versteckt, "{\\rtf1 x}"}}, nullptr,
         " enthält den unzulässigen Eintrag \"" + verstecktGezeigt
             + "\": sein Name führt aus dem Ordner hinaus oder enthält ein Zeichen, das kein Dateiname hat!"},
        {"Steuerzeichen im Namen, als UTF-8 gekennzeichnet",
         klasse + QList<QPair<QByteArray, QByteArray>>{{versteckt, "{\\rtf1 x}"}},
         [&](QByteArray& roh) {
             const qsizetype z = zentralSatz(roh, versteckt);
             ASSERT_GE(z, 0);
             roh[z + 9] = char(roh[z + 9] | 0x08);
             const qsizetype l = qsizetype(le32(roh, z + 42));
             roh[l + 7] = char(roh[l + 7] | 0x08);
         },
         " enthält den unzulässigen Eintrag \"" + verstecktGezeigt
             + "\": sein Name führt aus dem Ordner hinaus oder enthält ein Zeichen, das kein Dateiname hat!"},
        {"zwei Einträge auf denselben Daten", klasse,
         [](QByteArray& roh) {
             const qsizetype a = zentralSatz(roh, "ALDATZ.DAT");
             const qsizetype k = zentralSatz(roh, "KLAVERN.PNT");
             ASSERT_GE(a, 0);
             ASSERT_GE(k, 0);
             roh.replace(k + 42, 4, roh.mid(a + 42, 4));
         },
         " enthält Einträge, deren Daten im Archiv übereinanderliegen: \"ALDATZ.DAT\", \"KLAVERN.PNT\"! So packt "
         "kein Packprogramm; das Archiv wird nicht entpackt."},
    };
    const QMap<QString, QByteArray> datenVorher = stand(d.g.DatPfad);
    const QString archiv = stick + "Fremd.zip";
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        ASSERT_TRUE(velto::test::rohArchiv(archiv, f.eintraege));
        if (f.aendern) {
            QByteArray roh = lesen(archiv);
            f.aendern(roh);
            ASSERT_TRUE(test::DateiSchreiben(archiv, roh));
        }
        const QString erwartet = "Das Archiv " + archiv + f.grund;

        VlGlobal lehrer;
        lehrer.PrgPfad = lehrer.BasisPfad = d.g.PrgPfad;
        const QString ziel = d.tmp.filePath("lehrer/Daten");
        QDir().mkpath(ziel);
        QString ordner = ziel;
        d.dialoge->clear();
        EXPECT_EQ(DatensatzEntpacken(lehrer, archiv, ordner, {}), EntpackErgebnis::Fehler);
        EXPECT_TRUE(d.dialoge->lastMessage().text.contains(erwartet)) << d.dialoge->lastMessage().text.toStdString();
        EXPECT_TRUE(stand(ziel).isEmpty());

        d.dialoge->clear();
        EXPECT_FALSE(KlassenArchivEinlesen(d.g, archiv, {}));
        EXPECT_TRUE(d.dialoge->lastMessage().text.contains(erwartet)) << d.dialoge->lastMessage().text.toStdString();
        EXPECT_EQ(stand(d.g.DatPfad), datenVorher);
    }
}

// Which names are a data set's files: each form of the table with names beside it that it
// must not take.
TEST(Datensatzdateien, NurDieFormenEinesDatensatzes)
{
    struct Fall {
        const char* name;
        bool datensatz;
    };
    const Fall faelle[] = {
        {"ALDATZ.DAT", true},
        {"dzsn.pnt", true},
        {"BemerkSl.PNT", true},
        {"BEMPERS.DAT", true},
        {"PCLASS", true},
        {"RUECKSPL.TXT", true},
        {"auszuege.txt", true},
        {"J_5a_3_Berg_1.RTF", true},
        {"z_7-a_12_Müller-Lüdenscheidt_2.rtf", true},
        {"J_5_a_1_von_Berg_1.RTF", true}, // "_" in class and name
        {"ALDATZ.DAT.bak", false},
        {"DZSN.DAX", false},
        {"PCLASS.TXT", false},
        {"RUECKSPL.TXT~", false},
        {"DZSN.DAT/x", false},
        {"ordner/DZSN.DAT", false},
        {"ordner\\DZSN.DAT", false},
        {"J_5a_3_Berg_1.RTF.exe", false},
        {"J_5a_Berg_1.RTF", false},  // no list position
        {"J_5a_3_Berg_x.RTF", false}, // no field number
        {"JA_5a_3_Berg_1.RTF", false}, // the kind is one character
        {"Beispieldokument.rtf", false},
        {"Zeugnisdokument_nicht_erstellt.txt", true}, // the list of the cards not made
        {"zeugnisdokument_NICHT_erstellt.TXT", true},
        {"Zeugnisdokument_nicht_erstellt.txt.bak", false},
        {"notiz.txt", false},
        {"", false},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(IstDatensatzDatei(QString::fromUtf8(f.name)), f.datensatz) << f.name;
}

// Entries no data set holds stay in the archive: the teacher's unpack writes the class's
// files and nothing of them, and neither they nor their size refuse the archive; the
// read-back takes the same archive.
TEST_F(Entpacken, NurDieDateienEinesDatensatzesWerdenGeschrieben)
{
    const QString archiv = ausgegeben();
    const QMap<QString, QByteArray> klasse = inhalt(archiv);
    ASSERT_FALSE(klasse.isEmpty());
    QList<QPair<QByteArray, QByteArray>> eintraege;
    for (auto it = klasse.begin(); it != klasse.end(); ++it)
        eintraege << qMakePair(it.key().toUtf8(), it.value());
    const QList<QPair<QByteArray, QByteArray>> fremd = {
        {"notiz.txt", "fremd"},
        {"ALDATZ.DAT.bak", "fremd"},
        {"ordner/DZSN.DAT", "fremd"},
        {"tempaq/", ""},
        {"J_5a_1_Berg_1.RTF.exe", "fremd"},
        {"Auffuellung_00001", ""},
        {"Auffuellung_00002", ""},
        {"gross.bin", QByteArray(40 << 20, '\0')}, // packs a thousandfold, larger than any bound
    };
    const QString gemischt = stick + "Gemischt.zip";
    ASSERT_TRUE(velto::test::rohArchiv(gemischt, eintraege + fremd));

    VlGlobal lehrer;
    lehrer.PrgPfad = lehrer.BasisPfad = d.g.PrgPfad;
    QString ordner = d.tmp.filePath("lehrer/Daten");
    const QString ziel = ordner;
    ASSERT_EQ(DatensatzEntpacken(lehrer, gemischt, ordner, {}), EntpackErgebnis::Entpackt)
        << d.dialoge->lastMessage().text.toStdString();
    EXPECT_EQ(ordner, ziel);
    QMap<QString, QByteArray> da = stand(ziel);
    // The print settings the unpack saves for its new data folder (the medium it came from).
    if (!klasse.contains("PCLASS"))
        da.remove("PCLASS");
    EXPECT_EQ(da.keys(), klasse.keys());
    for (auto it = klasse.begin(); it != klasse.end(); ++it)
        EXPECT_TRUE(da.value(it.key()) == it.value()) << it.key().toStdString();
    EXPECT_TRUE(QDir(ziel).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());

    d.dialoge->clear();
    EXPECT_TRUE(KlassenArchivEinlesen(d.g, gemischt, {})) << d.dialoge->lastMessage().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(KlassenArbeitsordner(d.g)));
}

// The teacher's unpack never writes through a link in the place of the chosen folder: it is
// refused, naming the folder, and nothing lands where the link leads.
TEST_F(Entpacken, NieDurchEinenVerknuepftenZielordner)
{
    const QString archiv = ausgegeben();
    const QString aussen = d.tmp.filePath("aussen");
    QDir().mkpath(aussen);
    QDir().mkpath(d.tmp.filePath("lehrer"));
    const QString link = d.tmp.filePath("lehrer/Daten");
    ASSERT_TRUE(QFile::link(aussen, link));
    VlGlobal lehrer;
    lehrer.PrgPfad = lehrer.BasisPfad = d.g.PrgPfad;
    QString ordner = link;
    EXPECT_EQ(DatensatzEntpacken(lehrer, archiv, ordner, {}), EntpackErgebnis::Fehler);
    const QString text = d.dialoge->lastMessage().text;
    EXPECT_TRUE(text.contains("Der Ordner " + link + " ist eine Verknüpfung; in ihn wird nicht entpackt!")) << text.toStdString();
    EXPECT_TRUE(QDir(aussen).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// An archive of 60,000 entries named like remark files of pupils its data set does not hold,
// beside a class's own files: the teacher's unpack and the read-back take the class's files
// only and leave the others in the archive and name them (bench_transport times both).
TEST_F(Entpacken, BemerkungsdateienNurDerEigenenSchueler)
{
    // A remark file of the class's first pupil, as the entry window names it.
    TextListe liste;
    ASSERT_TRUE(SchuelerInListe(d.g, 1, liste));
    ASSERT_TRUE(SchuelerLesen(d.g, 1));
    ASSERT_TRUE(test::DateiSchreiben(BemerkungsdateiPfad(d.g, 1, 1), "{\\rtf1 eigene}"));
    const QString archiv = ausgegeben();
    const QMap<QString, QByteArray> klasse = inhalt(archiv);
    const QString k = SicherName(d.g.KlVerzName[1].trimmed());
    QList<QPair<QByteArray, QByteArray>> eintraege;
    for (auto it = klasse.begin(); it != klasse.end(); ++it)
        eintraege << qMakePair(it.key().toUtf8(), it.value());
    QStringList eigene; // the class's remark files as exported
    for (const QString& n : klasse.keys())
        if (IstBemerkungsdateiForm(n))
            eigene << n;
    ASSERT_FALSE(eigene.isEmpty());
    const QString ersteEigene = eigene.first();
    // Beside every form of a pupil that is none of the class's: another position, a field no
    // window has, a kind no report has.
    const QStringList fremd{ersteEigene.left(ersteEigene.lastIndexOf('_')) + "_14.RTF", "X" + ersteEigene.mid(1)};
    for (const QString& f : fremd)
        eintraege << qMakePair(f.toUtf8(), QByteArray("{\\rtf1 fremd}"));
    for (int i = 0; i < 60000; ++i)
        eintraege << qMakePair(QString("J_%1_%2_Fremd_1.RTF").arg(k).arg(1000 + i).toUtf8(), QByteArray());
    const QString gross = stick + "Gross.zip";
    ASSERT_TRUE(velto::test::rohArchiv(gross, eintraege, false));

    VlGlobal lehrer;
    lehrer.PrgPfad = lehrer.BasisPfad = d.g.PrgPfad;
    const QString ziel = d.tmp.filePath("lehrer/Daten");
    QString ordner = ziel;
    d.dialoge->clear();
    qint64 cpu = rechenzeitMs();
    ASSERT_EQ(DatensatzEntpacken(lehrer, gross, ordner, {}), EntpackErgebnis::Entpackt)
        << d.dialoge->lastMessage().text.toStdString();
    cpu = rechenzeitMs() - cpu;
    EXPECT_LE(cpu, test::kNotbremseMs); // a backstop; bench_transport times it
    QMap<QString, QByteArray> da = stand(ziel);
    if (!klasse.contains("PCLASS"))
        da.remove("PCLASS");
    EXPECT_EQ(da.keys(), klasse.keys());
    QString warnung;
    for (const MessageRequest& m : d.dialoge->messages())
        if (m.icon == MsgIcon::Warning)
            warnung = m.text;
    EXPECT_TRUE(warnung.startsWith("Diese 60.002 Einträge des Archivs gehören zu keinem Schüler")) << warnung.toStdString();
    for (const QString& f : fremd)
        EXPECT_TRUE(warnung.contains(f)) << f.toStdString();
    EXPECT_TRUE(warnung.contains(" und 59.992 weitere")) << warnung.toStdString();
    AnwesenheitAbmelden(lehrer);

    const QMap<QString, QByteArray> vorher = datenOhneVermerk(d.g.DatPfad);
    d.dialoge->clear();
    cpu = rechenzeitMs();
    EXPECT_TRUE(KlassenArchivEinlesen(d.g, gross, {})) << d.dialoge->lastMessage().text.toStdString();
    cpu = rechenzeitMs() - cpu;
    EXPECT_LE(cpu, test::kNotbremseMs);
    EXPECT_EQ(datenOhneVermerk(d.g.DatPfad), vorher);
    EXPECT_TRUE(d.dialoge->lastMessage().text.startsWith("Diese 60.002 Dateien gehören zu keinem Schüler der Klasse"))
        << d.dialoge->lastMessage().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(KlassenArbeitsordner(d.g)));
}

// Checksums larger than the lines of the class's pupils can be are never unpacked: the
// read-back of a changed pupil warns that they are unusable and, cancelled (the default),
// changes nothing and says so; the teacher's unpack leaves them in the archive and names them.
TEST_F(Entpacken, PruefsummenUeberIhrerGrenzeBleibenImArchiv)
{
    const QString archiv = ausgegeben();
    QMap<QString, QByteArray> klasse = inhalt(archiv);
    ASSERT_TRUE(klasse.contains("AUSZUG.SUM"));
    KlassenSatz k;
    ASSERT_TRUE(k.setRoh(klasse.value("KLALISTN.PNT").left(KlassenSatz::Laenge)));
    klasse["AUSZUG.SUM"] = QByteArray(AuszugStandHoechstGroesse(k.zahl(KlassenSatz::L_ANZAHL)) + 1, '0');
    // The teacher changed the first pupil's birthplace.
    klasse["DZSN.DAT"].replace(SchuelerSatz::felder()[SchuelerSatz::GEBURTSORT].offset, 8, "Neustadt");
    QList<QPair<QByteArray, QByteArray>> eintraege;
    for (auto it = klasse.begin(); it != klasse.end(); ++it)
        eintraege << qMakePair(it.key().toUtf8(), it.value());
    const QString gross = stick + "Gross.zip";
    ASSERT_TRUE(velto::test::rohArchiv(gross, eintraege));

    const QMap<QString, QByteArray> vorher = stand(d.g.DatPfad);
    d.dialoge->clear();
    EXPECT_FALSE(KlassenArchivEinlesen(d.g, gross, {}));
    ASSERT_GE(d.dialoge->messages().size(), 2);
    const MessageRequest w = d.dialoge->messages().at(d.dialoge->messages().size() - 2);
    EXPECT_TRUE(d.dialoge->lastMessage().text.endsWith("Es wurde nichts eingelesen.")) << d.dialoge->lastMessage().text.toStdString();
    EXPECT_EQ(w.icon, MsgIcon::Warning);
    EXPECT_TRUE(w.text.contains("AUSZUG.SUM: sie ist im Archiv größer, als die Prüfsummen von")) << w.text.toStdString();
    EXPECT_EQ(w.captions.value(w.defaultButton - 1), "Abbrechen");
    EXPECT_EQ(stand(d.g.DatPfad), vorher);

    VlGlobal lehrer;
    lehrer.PrgPfad = lehrer.BasisPfad = d.g.PrgPfad;
    const QString ziel = d.tmp.filePath("lehrer/Daten");
    QString ordner = ziel;
    d.dialoge->clear();
    ASSERT_EQ(DatensatzEntpacken(lehrer, gross, ordner, {}), EntpackErgebnis::Entpackt);
    EXPECT_FALSE(QFile::exists(ziel + "/AUSZUG.SUM"));
    ASSERT_FALSE(d.dialoge->messages().isEmpty());
    EXPECT_TRUE(d.dialoge->messages().first().text.contains("AUSZUG.SUM")) << d.dialoge->messages().first().text.toStdString();
    AnwesenheitAbmelden(lehrer);
}

// An export and a read-back in two programs on one data set, each started while the other is
// at work in the work folder: each works in a folder of its own, the export's archive holds
// exactly the class's files, and the read-back, refused while the other program has the data
// set open, leaves the export's files alone.
TEST_F(Entpacken, AusgabeUndEinlesenZweierProgrammeMischenNichts)
{
    ASSERT_GE(d.g.KlVerzAnzahl, 2);
    const QString zumEinlesen = ausgegeben("Einlesen.zip");
    ASSERT_TRUE(KlasseAusgeben(d.g, 2, stick + "Allein.zip", {}));
    QMap<QString, QByteArray> allein = inhalt(stick + "Allein.zip");
    QSet<QByteArray> kennungen{kennungHeraus(allein)};
    d.dialoge->clear();

    VlGlobal b; // the other program
    b.PrgPfad = b.BasisPfad = d.g.PrgPfad;
    b.DatPfad = d.g.DatPfad;
    ASSERT_EQ(LadeDaten(b), LadeErgebnis::Geladen);
    const QMap<QString, QByteArray> datenVorher = stand(d.g.DatPfad);

    // The read-back starts while the export packs.
    bool gelaufen = false;
    TransportUmgebung u;
    u.fortschritt = [&](ZipArchiv&) {
        if (gelaufen)
            return;
        gelaufen = true;
        EXPECT_FALSE(KlassenArchivEinlesen(b, zumEinlesen, {}));
    };
    ASSERT_TRUE(KlasseAusgeben(d.g, 2, stick + "Neben.zip", u)) << d.dialoge->lastMessage().text.toStdString();
    ASSERT_TRUE(gelaufen);
    QMap<QString, QByteArray> neben = inhalt(stick + "Neben.zip");
    const QByteArray nebenKennung = kennungHeraus(neben);
    kennungen << nebenKennung;
    EXPECT_EQ(neben, allein);

    // The export runs while the read-back unpacks.
    gelaufen = false;
    TransportUmgebung v;
    v.fortschritt = [&](ZipArchiv&) {
        if (gelaufen)
            return;
        gelaufen = true;
        EXPECT_TRUE(KlasseAusgeben(d.g, 2, stick + "Waehrend.zip", {})) << d.dialoge->lastMessage().text.toStdString();
    };
    EXPECT_FALSE(KlassenArchivEinlesen(b, zumEinlesen, v));
    ASSERT_TRUE(gelaufen);
    QMap<QString, QByteArray> waehrend = inhalt(stick + "Waehrend.zip");
    const QByteArray waehrendKennung = kennungHeraus(waehrend);
    kennungen << waehrendKennung;
    EXPECT_EQ(waehrend, allein);
    EXPECT_TRUE(d.dialoge->lastMessage().text.contains("für sich allein")) << d.dialoge->lastMessage().text.toStdString();
    // The data set gained the records of the two exports, each under an id of its own.
    kennungen.remove(QByteArray());
    EXPECT_EQ(kennungen.size(), 3);
    QMap<QString, QByteArray> datenNachher = stand(d.g.DatPfad);
    const QStringList vermerke = TextZeilenLesen(datenNachher.take("AUSZUEGE.TXT"));
    EXPECT_EQ(vermerke.size() - TextZeilenLesen(datenVorher.value("AUSZUEGE.TXT")).size(), 2);
    for (const QByteArray& k : {nebenKennung, waehrendKennung})
        EXPECT_TRUE(vermerke.join('\n').contains(QString::fromLatin1(k) + ";")) << k.toStdString();
    QMap<QString, QByteArray> vorherOhne = datenVorher;
    vorherOhne.remove("AUSZUEGE.TXT");
    EXPECT_EQ(datenNachher, vorherOhne);
    EXPECT_FALSE(QFileInfo::exists(KlassenArbeitsordner(d.g)));
    AnwesenheitAbmelden(b);
}

// A read-back in a program of its own (the data folder and the archive named in the
// environment), killed once a file stands in the staging folder of its unpack.
TEST_F(Entpacken, DISABLED_EinEinlesenDasBeimEntpackenGetoetetWird)
{
    const QString daten = qEnvironmentVariable("VELTO_TEST_DATEN");
    VlGlobal g;
    g.DatPfad = daten;
    g.PrgPfad = g.BasisPfad = d.g.PrgPfad;
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    TransportUmgebung u;
    u.fortschritt = [daten](ZipArchiv&) {
        QDirIterator it(daten + "tempaq", QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (it.next().contains("-entpacken/")) {
                std::fflush(stdout);
                ::raise(SIGKILL);
            }
    };
    KlassenArchivEinlesen(g, qEnvironmentVariable("VELTO_TEST_ARCHIV"), u);
    ADD_FAILURE() << "not killed while it unpacked";
}

// A read-back killed while it unpacks leaves its run's folder in the work folder with the staging
// folder of its unpack and files in it. The next load of the same account removes them, and the
// work folder its run made, without a box.
TEST_F(Entpacken, DenRestEinesBeimEntpackenGetoetetenEinlesensEntferntDasNaechsteLadenOhneWort)
{
    const QString archiv = ausgegeben("Einlesen.zip");
    AnwesenheitAbmelden(d.g);
    QProcessEnvironment env;
    env.insert("VELTO_TEST_DATEN", d.g.DatPfad);
    env.insert("VELTO_TEST_ARCHIV", archiv);
    const test::Prozessende ende = test::ImEigenenProzess("Entpacken.DISABLED_EinEinlesenDasBeimEntpackenGetoetetWird", env);
    ASSERT_TRUE(ende.fertig);
    EXPECT_FALSE(ende.normal);
    const QString tempaq = QDir::cleanPath(KlassenArbeitsordner(d.g));
    QStringList reste;
    for (QDirIterator it(tempaq, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        if (const QString p = it.next(); p.contains("-entpacken/"))
            reste << p;
    ASSERT_FALSE(reste.isEmpty());

    setLaufresteEntfernen(KlassenLaufresteEntfernen);
    d.dialoge->clear();
    VlGlobal g;
    g.DatPfad = d.g.DatPfad;
    g.PrgPfad = g.BasisPfad = d.g.PrgPfad;
    EXPECT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    setLaufresteEntfernen({});
    EXPECT_EQ(d.dialoge->messages().size(), 0) << d.dialoge->lastMessage().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tempaq)) << reste.join(' ').toStdString();
    AnwesenheitAbmelden(g);
}

namespace {

// The entries of an archive, each as a raw archive stores it, in name order.
QList<test::GepackterEintrag> gepackt(const QMap<QString, QByteArray>& eintraege)
{
    QList<test::GepackterEintrag> l;
    for (auto it = eintraege.begin(); it != eintraege.end(); ++it)
        l << test::gepackterEintrag(it.key().toUtf8(), it.value());
    return l;
}

} // namespace

// Every file of an archive is bounded by what a file of its kind can hold in its data set, by
// the size the archive's directory declares: the pupil file by the pupils its index counts
// (no index, no count: refused), the personal remark lines by the record numbers a pupil's
// record can refer to, an index by its format, a remark file by what the program reads as a
// remark. A larger one, an honest zip bomb of zeros packed no denser than data sets are among
// them, is refused by name by the teacher's unpack and by the read-back before anything is
// asked or written (bench_transport times the refusals).
TEST_F(Entpacken, JedeDateiHoechstensSoGrossWieIhreArt)
{
    TextListe liste;
    ASSERT_TRUE(SchuelerInListe(d.g, 1, liste));
    ASSERT_TRUE(SchuelerLesen(d.g, 1));
    ASSERT_TRUE(test::DateiSchreiben(BemerkungsdateiPfad(d.g, 1, 1), "{\\rtf1 eigene}"));
    const QMap<QString, QByteArray> klasse = inhalt(ausgegeben());
    QString eigene, faecherIndex; // the first pupil's remark file; the subjects' index
    for (const QString& n : klasse.keys()) {
        if (IstBemerkungsdateiForm(n))
            eigene = n;
        if (n.compare("FAECHER.PNT", Qt::CaseInsensitive) == 0)
            faecherIndex = n;
    }
    ASSERT_FALSE(eigene.isEmpty());
    ASSERT_FALSE(faecherIndex.isEmpty());
    const qint64 schueler = klasse.value("DZSN.PNT").size() / 2;
    ASSERT_EQ(klasse.value("DZSN.DAT").size(), schueler * SchuelerSatz::Laenge);
    // The bound in the words every action names it with (ZuGrossGrund): its bytes, what it is made of.
    const QString schuelerGrenze = QString("größer als %1 Bytes (%2 Sätze zu 653 Bytes, so viele zählt ihr Index DZSN.PNT)")
                                       .arg(schueler * SchuelerSatz::Laenge)
                                       .arg(schueler);
    const auto nullen = [](const QString& name, quint64 bytes) { return test::nullenEintrag(name.toUtf8(), bytes, Z_FIXED); };

    struct Fall {
        const char* was;
        QMap<QString, std::optional<test::GepackterEintrag>> aenderung; // nothing: the entry is left out
        QString benannt;
        quint64 groesse;
        QString grenze;
    };
    const Fall faelle[] = {
        {"500 MB Nullen als Schülerdatei", {{"DZSN.DAT", nullen("DZSN.DAT", quint64(500) << 20)}}, "DZSN.DAT",
         quint64(500) << 20, schuelerGrenze},
        {"200 MB Nullen als persönliche Bemerkungszeilen", {{"BEMPERS.DAT", nullen("BEMPERS.DAT", quint64(200) << 20)}},
         "BEMPERS.DAT", quint64(200) << 20, "größer als 2621360 Bytes (32.767 Bemerkungszeilen zu 80 Bytes)"},
        {"ein Schüler mehr, als der Index zählt",
         {{"DZSN.DAT", test::gepackterEintrag("DZSN.DAT", klasse.value("DZSN.DAT") + QByteArray(SchuelerSatz::Laenge, ' '))}},
         "DZSN.DAT", quint64(schueler + 1) * SchuelerSatz::Laenge, schuelerGrenze},
        {"ohne den Index der Schülerdatei", {{"DZSN.PNT", std::nullopt}}, "DZSN.DAT", quint64(klasse.value("DZSN.DAT").size()),
         "größer als 0 Bytes (ihr Index DZSN.PNT fehlt im Archiv; wie viele Sätze sie hat, ist nicht zu lesen)"},
        {"eine Bemerkungsdatei über dem, was das Programm liest", {{eigene, nullen(eigene, (quint64(64) << 20) + 1)}}, eigene,
         (quint64(64) << 20) + 1, "größer als 67108864 Bytes (eine längere Bemerkung liest das Programm nicht)"},
        {"ein Index über seinem Format", {{faecherIndex, test::gepackterEintrag(faecherIndex.toUtf8(), QByteArray(65536, '\0'))}},
         faecherIndex, 65536, "größer als 65534 Bytes (32.767 Einträge eines Index zu 2 Bytes)"},
    };
    const QString archiv = stick + "Gross.zip";
    // The teacher's folder holds a data set: the unpack would ask before replacing it.
    const QString ziel = d.tmp.filePath("lehrer/Daten");
    ASSERT_TRUE(test::DateiSchreiben(ziel + "/ALDATZ.DAT", QByteArray(SchulSatz::Laenge, ' ')));
    const QMap<QString, QByteArray> zielVorher = stand(d.tmp.filePath("lehrer"));
    const QMap<QString, QByteArray> datenVorher = stand(d.g.DatPfad);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        QList<test::GepackterEintrag> eintraege;
        for (auto it = klasse.begin(); it != klasse.end(); ++it) {
            if (!f.aenderung.contains(it.key()))
                eintraege << test::gepackterEintrag(it.key().toUtf8(), it.value());
            else if (f.aenderung.value(it.key()))
                eintraege << *f.aenderung.value(it.key());
        }
        ASSERT_TRUE(test::DateiSchreiben(archiv, test::rohZip(eintraege)));
        const QString erwartet = "Das Archiv " + archiv + " enthält eine Datei, die so groß nicht sein kann:\r\n" + f.benannt
                                 + ": " + f.grenze + ", sie ist " + QString::number(f.groesse) + " Bytes groß";

        d.dialoge->clear();
        qint64 cpu = 0;
        EXPECT_EQ(beimLehrer(archiv, ziel, &cpu), EntpackErgebnis::Fehler);
        EXPECT_LE(cpu, test::kNotbremseMs); // a backstop; bench_transport times it
        ASSERT_EQ(d.dialoge->messages().size(), 1) << d.dialoge->lastMessage().text.toStdString();
        EXPECT_TRUE(d.dialoge->lastMessage().text.contains(erwartet)) << d.dialoge->lastMessage().text.toStdString();
        EXPECT_EQ(stand(d.tmp.filePath("lehrer")), zielVorher);

        d.dialoge->clear();
        cpu = rechenzeitMs();
        EXPECT_FALSE(KlassenArchivEinlesen(d.g, archiv, {}));
        EXPECT_LE(rechenzeitMs() - cpu, test::kNotbremseMs);
        ASSERT_EQ(d.dialoge->messages().size(), 1) << d.dialoge->lastMessage().text.toStdString();
        EXPECT_TRUE(d.dialoge->lastMessage().text.contains(erwartet)) << d.dialoge->lastMessage().text.toStdString();
        EXPECT_EQ(stand(d.g.DatPfad), datenVorher);
        EXPECT_FALSE(QFileInfo::exists(KlassenArbeitsordner(d.g)));
    }
    QFile::remove(archiv);
}

// An archive whose directory points tens of thousands of remark entries at the bytes of one
// entry, up to the most entries an archive of report data may count, is refused naming the
// first two by the teacher's unpack and by the read-back: the refusal reads the directory's
// bytes, before libzip reads a single entry (bench_transport times it).
TEST_F(Entpacken, UeberlappendeEintraegeSchnellAbgelehnt)
{
    const QMap<QString, QByteArray> klasse = inhalt(ausgegeben());
    const QString k = SicherName(d.g.KlVerzName[1].trimmed());
    const QString archiv = stick + "Ueberlappend.zip";
    for (const qint64 anzahl : {qint64(60000), DatensatzHoechstEintraege - klasse.size()}) {
        SCOPED_TRACE(anzahl);
        QList<QPair<QByteArray, int>> verweise;
        for (qint64 i = 0; i < anzahl; ++i)
            verweise << qMakePair(QString("J_%1_%2_Fremd_1.RTF").arg(k).arg(1000 + i).toUtf8(), 0);
        ASSERT_TRUE(test::DateiSchreiben(archiv, test::rohZip(gepackt(klasse), verweise)));
        const QString erwartet = "Das Archiv " + archiv + " enthält Einträge, deren Daten im Archiv übereinanderliegen: \""
                                 + klasse.firstKey() + "\", \"" + QString::fromUtf8(verweise.first().first) + "\"!";

        const QString ziel = d.tmp.filePath("lehrer/Daten");
        d.dialoge->clear();
        qint64 cpu = 0;
        quint64 libzip = ZipArchiv::libzipGelesen();
        EXPECT_EQ(beimLehrer(archiv, ziel, &cpu), EntpackErgebnis::Fehler);
        EXPECT_EQ(ZipArchiv::libzipGelesen() - libzip, 0u);
        EXPECT_LE(cpu, test::kNotbremseMs); // a backstop; bench_transport times it
        EXPECT_TRUE(d.dialoge->lastMessage().text.contains(erwartet)) << d.dialoge->lastMessage().text.toStdString();
        EXPECT_TRUE(stand(ziel).isEmpty());

        const QMap<QString, QByteArray> vorher = stand(d.g.DatPfad);
        d.dialoge->clear();
        cpu = rechenzeitMs();
        libzip = ZipArchiv::libzipGelesen();
        EXPECT_FALSE(KlassenArchivEinlesen(d.g, archiv, {}));
        EXPECT_EQ(ZipArchiv::libzipGelesen() - libzip, 0u);
        EXPECT_LE(rechenzeitMs() - cpu, test::kNotbremseMs);
        EXPECT_TRUE(d.dialoge->lastMessage().text.contains(erwartet)) << d.dialoge->lastMessage().text.toStdString();
        EXPECT_EQ(stand(d.g.DatPfad), vorher);
    }
    QFile::remove(archiv);
}

// An entry whose name holds any control character, C0, DEL or C1, whether or not the archive
// marks its name as UTF-8 (libzip then does not open the archive at all), is named by the
// teacher's unpack and by the read-back, the character written out; neither says that the
// archive cannot be opened, and nothing changes.
TEST_F(Entpacken, JedesSteuerzeichenImNamenWirdBenannt)
{
    const QMap<QString, QByteArray> klasse = inhalt(ausgegeben());
    const QString k = SicherName(d.g.KlVerzName[1].trimmed());
    QList<QPair<QByteArray, QString>> zeichen; // as stored, as the message writes it
    for (int b = 0x01; b <= 0x1F; ++b)
        zeichen << qMakePair(QByteArray(1, char(b)), "\\x" + QString::number(b, 16).toUpper().rightJustified(2, '0'));
    zeichen << qMakePair(QByteArray("\x7F"), QString("\\x7F")) << qMakePair(QByteArray("\xC2\x80"), QString("\\x80"))
            << qMakePair(QByteArray("\xC2\x9F"), QString("\\x9F"));
    const QString archiv = stick + "Steuerzeichen.zip";
    const QString ziel = d.tmp.filePath("lehrer/Daten");
    const QMap<QString, QByteArray> datenVorher = stand(d.g.DatPfad);
    for (const auto& [roh, gezeigt] : zeichen) {
        for (const bool utf8 : {false, true}) {
            SCOPED_TRACE(gezeigt.toStdString() + (utf8 ? " UTF-8" : ""));
            const QByteArray name = "J_" + k.toUtf8() + "_1_Berg" + roh + "_1.RTF";
            QList<QPair<QByteArray, QByteArray>> eintraege;
            for (auto it = klasse.begin(); it != klasse.end(); ++it)
                eintraege << qMakePair(it.key().toUtf8(), it.value());
            eintraege << qMakePair(name, QByteArray("{\\rtf1 x}"));
            ASSERT_TRUE(velto::test::rohArchiv(archiv, eintraege));
            if (utf8) {
                // The flag "name in UTF-8" in its central record and in its local header.
                QByteArray b = lesen(archiv);
                const qsizetype z = zentralSatz(b, name);
                ASSERT_GE(z, 0);
                b[z + 9] = char(b[z + 9] | 0x08);
                const qsizetype l = qsizetype(le32(b, z + 42));
                b[l + 7] = char(b[l + 7] | 0x08);
                ASSERT_TRUE(test::DateiSchreiben(archiv, b));
            }
            const QString erwartet = "Das Archiv " + archiv + " enthält den unzulässigen Eintrag \"J_" + k + "_1_Berg" + gezeigt
                                     + "_1.RTF\": sein Name führt aus dem Ordner hinaus oder enthält ein Zeichen, das kein "
                                       "Dateiname hat!";

            d.dialoge->clear();
            EXPECT_EQ(beimLehrer(archiv, ziel), EntpackErgebnis::Fehler);
            QList<MessageRequest> meldungen = d.dialoge->messages();
            d.dialoge->clear();
            EXPECT_FALSE(KlassenArchivEinlesen(d.g, archiv, {}));
            meldungen += d.dialoge->messages();
            ASSERT_EQ(meldungen.size(), 2);
            for (const MessageRequest& m : meldungen) {
                EXPECT_TRUE(m.text.contains(erwartet)) << m.text.toStdString();
                EXPECT_FALSE(m.text.contains("nicht geöffnet werden")) << m.text.toStdString();
            }
            EXPECT_TRUE(stand(ziel).isEmpty());
            EXPECT_EQ(stand(d.g.DatPfad), datenVorher);
        }
    }
    QFile::remove(archiv);
}
