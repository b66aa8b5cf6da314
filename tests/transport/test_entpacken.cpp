// Where an unpack of a data set writes: never through a link in the place of the work folder
// "tempaq", on a demo data set through the coordinator's class export and read-back.
#include "../common/RohArchiv.h"
#include "Dateistand.h"
#include "entry/DemoUmgebung.h"
#include "platform/volumes/Volumes.h"
#include "records/Dateinamen.h"
#include "records/testing/DemoDatensatz.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Transport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

using namespace velto;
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
    // The first class exported onto the stick under a name that names no class.
    QString ausgegeben()
    {
        const QString archiv = stick + "Klasse.zip";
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
    schreiben(aussen + "/Noten.DAT", "fremde Daten");
    schreiben(aussen + "/unter/Brief.RTF", "fremder Brief");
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
        EXPECT_TRUE(text.startsWith("Der Arbeitsordner " + KlassenArbeitsordner(d.g) + " kann nicht geleert werden!"))
            << text.toStdString();
        EXPECT_TRUE(text.contains("Verknüpfung")) << text.toStdString();
        EXPECT_EQ(stand(aussen), aussenVorher);
        EXPECT_TRUE(QFileInfo(arbeit).isSymLink());
        EXPECT_EQ(stand(d.g.DatPfad), datenVorher);
        EXPECT_EQ(lesen(archiv), archivVorher);
    }
}
