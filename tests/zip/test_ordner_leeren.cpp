// Emptying a folder of the program's own never follows a link: a link in the folder's place
// refuses with nothing deleted, a link inside goes as the link and what it leads to stays.
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerLeeren.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using namespace velto;

namespace {

void datei(const QString& pfad, const QByteArray& inhalt)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// Every entry below root (links as links) with its content.
QMap<QString, QByteArray> abbild(const QString& root)
{
    QMap<QString, QByteArray> m;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QFileInfo fi(p);
        QByteArray inhalt = "<ordner>";
        if (fi.isSymLink()) {
            inhalt = "-> " + fi.symLinkTarget().toUtf8();
        } else if (fi.isFile()) {
            QFile f(p);
            f.open(QIODevice::ReadOnly);
            inhalt = f.readAll();
        }
        m.insert(QDir(root).relativeFilePath(p), inhalt);
    }
    return m;
}

} // namespace

TEST(OrdnerSicherLeeren, FolgtKeinerVerknuepfung)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // What must survive every case: files of another folder that links lead to.
    const QString aussen = tmp.filePath("aussen");
    datei(aussen + "/Noten.DAT", "fremd");
    datei(aussen + "/unter/Bemerkung.RTF", "fremd");
    const QMap<QString, QByteArray> aussenVorher = abbild(aussen);

    // The folder to empty, built afresh for each case: files, a subfolder, links inside to
    // the outer folder and to a file in it, one of them a level down.
    const QString ordner = tmp.filePath("tempaq");
    const auto bauen = [&] {
        QDir(ordner).removeRecursively();
        QFile::remove(ordner);
        // Its folders made as the program makes its own: only such folders are entered.
        ASSERT_TRUE(OrdnerOeffnenOderAnlegen(ordner + "/tief/tiefer"));
        datei(ordner + "/DZSN.DAT", "alt");
        datei(ordner + "/tief/tiefer/J_5a_1_X_1.RTF", "alt");
        QFile::link(aussen, ordner + "/zumOrdner");
        QFile::link(aussen + "/Noten.DAT", ordner + "/zurDatei");
        QFile::link(aussen + "/unter", ordner + "/tief/zumUnterordner");
    };
    struct Fall {
        const char* was;
        QString pfad;
        OrdnerLeerenArt art;
        bool ok;
        bool ordnerBleibt; // the folder (or link) at pfad is still there
    };
    const QString verknuepfung = tmp.filePath("verknuepfung");
    QFile::link(aussen, verknuepfung);
    const QString dateiStatt = tmp.filePath("keinOrdner");
    datei(dateiStatt, "eine Datei");
    const Fall faelle[] = {
        {"geleert", ordner, OrdnerLeerenArt::Leeren, true, true},
        {"mit Schrägstrich", ordner + "/", OrdnerLeerenArt::Leeren, true, true},
        {"entfernt", ordner, OrdnerLeerenArt::Entfernen, true, false},
        {"fehlt", tmp.filePath("fehlt"), OrdnerLeerenArt::Leeren, true, false},
        {"Verknüpfung statt Ordner", verknuepfung, OrdnerLeerenArt::Leeren, false, true},
        {"Verknüpfung mit Schrägstrich", verknuepfung + "/", OrdnerLeerenArt::Leeren, false, true},
        {"Verknüpfung, entfernen", verknuepfung, OrdnerLeerenArt::Entfernen, false, true},
        {"Datei statt Ordner", dateiStatt, OrdnerLeerenArt::Entfernen, false, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        bauen();
        QString fehler;
        // Entered from the folder above as a caller that knows it by its path alone enters it.
        EXPECT_EQ(OrdnerSicherLeeren(OffenerOrdner::eintreten(f.pfad), f.art, &fehler), f.ok) << fehler.toStdString();
        EXPECT_EQ(abbild(aussen), aussenVorher);
        const QFileInfo da(QDir::cleanPath(f.pfad));
        EXPECT_EQ(da.exists() || da.isSymLink(), f.ordnerBleibt);
        if (f.ok && f.ordnerBleibt)
            EXPECT_TRUE(abbild(f.pfad).isEmpty());
        if (!f.ok)
            EXPECT_TRUE(fehler.contains(QDir::toNativeSeparators(QDir::cleanPath(f.pfad)))) << fehler.toStdString();
        if (!f.ok && da.isSymLink())
            EXPECT_TRUE(fehler.contains("Verknüpfung")) << fehler.toStdString();
    }
}

// The folder is emptied and removed as it was opened: one swapped meanwhile for a link to a
// decoy, or for a decoy folder of its own name, loses nothing, and the decoy stays where it is.
TEST(OrdnerSicherLeeren, LeertDenGeoeffnetenOrdnerNichtWasSeitherAnSeinemNamenSteht)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString koeder = tmp.filePath("koeder");
    const QString ordner = tmp.filePath("tempaq");
    struct Fall {
        const char* was;
        bool alsVerknuepfung; // a link to the decoy at the name, else the decoy folder itself
        bool koederLeer;      // the decoy holds nothing (a removal would take it)
        OrdnerLeerenArt art;
    };
    const Fall faelle[] = {
        {"Verknüpfung, leeren", true, false, OrdnerLeerenArt::Leeren},
        {"Verknüpfung, entfernen", true, false, OrdnerLeerenArt::Entfernen},
        {"Ordner hingestellt, leeren", false, false, OrdnerLeerenArt::Leeren},
        {"Ordner hingestellt, entfernen", false, false, OrdnerLeerenArt::Entfernen},
        {"leerer Ordner hingestellt, entfernen", false, true, OrdnerLeerenArt::Entfernen},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        QDir(tmp.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(tmp.path()));
        if (f.koederLeer)
            ASSERT_TRUE(QDir().mkpath(koeder));
        else
            datei(koeder + "/Noten.DAT", "fremd");
        const QMap<QString, QByteArray> koederVorher = abbild(koeder);
        ASSERT_TRUE(OrdnerOeffnenOderAnlegen(ordner + "/tief")); // as the program makes its own
        datei(ordner + "/DZSN.DAT", "alt");
        datei(ordner + "/tief/J_5a_1_X_1.RTF", "alt");
        const OffenerOrdner offen = OffenerOrdner::eintreten(ordner);
        ASSERT_TRUE(offen) << qPrintable(offen.fehler());
        // Between its opening and its use the folder goes away under another name.
        const QString weg = tmp.filePath("weg");
        ASSERT_EQ(std::rename(QFile::encodeName(ordner).constData(), QFile::encodeName(weg).constData()), 0);
        if (f.alsVerknuepfung)
            ASSERT_TRUE(QFile::link(koeder, ordner));
        else
            ASSERT_EQ(std::rename(QFile::encodeName(koeder).constData(), QFile::encodeName(ordner).constData()), 0);
        const QString koederJetzt = f.alsVerknuepfung ? koeder : ordner;
        QString fehler;
        const bool ok = OrdnerSicherLeeren(offen, f.art, &fehler);
        EXPECT_EQ(abbild(koederJetzt), koederVorher);
        EXPECT_TRUE(abbild(weg).isEmpty()); // the folder opened is what was emptied
        if (f.art == OrdnerLeerenArt::Entfernen) {
            // Its name leads elsewhere now: not removed, and said so.
            EXPECT_FALSE(ok);
            EXPECT_TRUE(fehler.contains(QDir::toNativeSeparators(ordner))) << qPrintable(fehler);
            EXPECT_TRUE(QFileInfo::exists(koederJetzt));
        } else {
            EXPECT_TRUE(ok) << qPrintable(fehler);
        }
    }
}
