// The archives the program writes and reads on a shared medium, against what someone who can
// write there plants: a link at the partial archive of a class export or of the teacher's pack
// is never written through and the user is told; an archive whose entry names hide a control
// character or whose entries share their data is refused, naming them, by the teacher's unpack
// and by the read-back, on a demo data set.
#include "../common/RohArchiv.h"
#include "Dateistand.h"
#include "entry/DemoUmgebung.h"
#include "journal/FesteNamen.h"
#include "platform/journal/NeueDatei.h"
#include "platform/volumes/Volumes.h"
#include "records/testing/DemoDatensatz.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Transport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>
#include <zip.h>

using namespace velto;
using velto::test::FesteNamen;
using velto::test::lesen;
using velto::test::stand;

namespace {

void schreiben(const QString& pfad, const QByteArray& inhalt)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

QByteArray summe(const QString& pfad) { return QCryptographicHash::hash(lesen(pfad), QCryptographicHash::Sha256); }

// The entries of an archive with their data, in the archive's order.
QList<QPair<QByteArray, QByteArray>> eintraege(const QString& archiv)
{
    QList<QPair<QByteArray, QByteArray>> out;
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archiv).constData(), ZIP_RDONLY, &err);
    if (!za)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        QByteArray daten(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        zip_fread(f, daten.data(), st.size);
        zip_fclose(f);
        out << qMakePair(QByteArray(st.name), daten);
    }
    zip_discard(za);
    return out;
}

quint32 le32(const QByteArray& b, qsizetype i)
{
    return quint32(quint8(b[i])) | quint32(quint8(b[i + 1])) << 8 | quint32(quint8(b[i + 2])) << 16
           | quint32(quint8(b[i + 3])) << 24;
}

// Where the central record of the entry `name` begins in the archive's bytes; -1 when none.
qsizetype zentralSatz(const QByteArray& roh, const QByteArray& name)
{
    for (qsizetype i = roh.indexOf("PK\x01\x02"); i >= 0; i = roh.indexOf("PK\x01\x02", i + 4)) {
        const int laenge = quint8(roh[i + 28]) | quint8(roh[i + 29]) << 8;
        if (roh.mid(i + 46, laenge) == name)
            return i;
    }
    return -1;
}

class Teilarchive : public ::testing::Test {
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
};

} // namespace

// The class export and the teacher's pack write the archive beside its place under a name no
// one can guess. A link at the name they wrote before is left alone; one at the very name they
// write (known here through fixed name parts) refuses the run with the link named, no archive
// is made, and the file the link leads to keeps its content.
TEST_F(Teilarchive, EineVerknuepfungAmTeilarchivWirdNieBeschrieben)
{
    const QString fremd = d.tmp.filePath("aussen/Noten.DAT");
    schreiben(fremd, "fremde Noten");
    const QByteArray fremdVorher = summe(fremd);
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
        EXPECT_EQ(summe(fremd), fremdVorher);
        EXPECT_TRUE(QFileInfo(frueher).isSymLink());
        ASSERT_TRUE(QFile::remove(f.archiv));

        const FesteNamen fest;
        const QString teil = stick + NebenDateiName(QFileInfo(f.archiv).fileName());
        ASSERT_TRUE(QFile::link(fremd, teil));
        d.dialoge->clear();
        EXPECT_FALSE(f.lauf());
        ASSERT_EQ(d.dialoge->messages().size(), 1);
        EXPECT_EQ(d.dialoge->lastMessage().text,
                  "Die Datei " + teil + " wird nicht angelegt: an ihrer Stelle liegt eine Verknüpfung auf " + fremd
                      + ", durch die das Programm nicht schreibt. Bitte entfernen Sie die Verknüpfung.");
        EXPECT_EQ(d.dialoge->lastMessage().icon, MsgIcon::Critical);
        EXPECT_EQ(summe(fremd), fremdVorher);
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
TEST_F(Teilarchive, VersteckteNamenUndGeteilteDatenWerdenBenannt)
{
    const QString ausgabe = stick + "Klasse.zip";
    ASSERT_TRUE(KlasseAusgeben(d.g, 1, ausgabe, {})) << d.dialoge->lastMessage().text.toStdString();
    QList<QPair<QByteArray, QByteArray>> klasse = eintraege(ausgabe);
    std::sort(klasse.begin(), klasse.end());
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
            schreiben(archiv, roh);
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
