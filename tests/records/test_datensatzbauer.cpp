// The fixture builder writes a whole data set through the layouts: every record file,
// every pointer index in key order, the class directory and the pupil lists.
#include "../common/PntSlots.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/NeueDatei.h"
#include "records/Dateien.h"
#include "records/Dateinamen.h"
#include "records/Texte.h"
#include "records/testing/DatensatzBauer.h"
#include "records/testing/DemoDatensatz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<int> pntSlots(const QString& path) { return velto::test::pntSlotsAus(readAll(path)); }

template <class R>
R record(const QString& path, int n)
{
    SatzDatei f;
    R r;
    EXPECT_TRUE(f.oeffnen(path, R::Laenge, true)) << path.toStdString();
    EXPECT_TRUE(f.lesen(n, r)) << path.toStdString() << " " << n;
    return r;
}

QString u(const char* s) { return QString::fromUtf8(s); }

} // namespace

TEST(DatensatzBauer, WritesRecordsListsAndIndexes)
{
    ScriptedDialogsGuard d;
    DatensatzBauer b;
    b.schule().setText(SchulSatz::S_SCHULART, "RS");
    b.schule().setText(SchulSatz::S_NUMMER, "0815");
    ASSERT_NE(b.klasse("7b", 7), nullptr);
    ASSERT_NE(b.klasse("5/1", 5), nullptr);
    ASSERT_NE(b.schueler("5/1", u("Müller"), "Eva", "W"), nullptr); // record 1
    ASSERT_NE(b.schueler("7b", "Meier", "Otto", "M"), nullptr);     // record 2
    ASSERT_NE(b.schueler("7b", "Meier", "Anna", "W"), nullptr);     // record 3
    EXPECT_EQ(b.schueler("8c", "Nobody", "X", "M"), nullptr);       // no such class
    b.faecherspiegel("000", "ohne Noten", {});
    b.faecherspiegel("1RD", "Realschule", {"D", "M"});
    b.faecherspiegel("0A", "alt", {}).setText(FspSatz::FSP_STATUS, "*");
    b.baustein("B2", "1SOV_A", "m1", "w1", "m2", "w2");
    b.baustein("A1", "2IUM", "m1", "w1", "m2", "w2");
    b.trennwort("Zeugnis", "Zeug-nis");
    b.trennwort(u("Apfel"), "Ap-fel");
    b.schluessel("012", "M", "Herr");
    b.schluessel("012", "F", "Frau");

    QTemporaryDir dat, prg;
    QString error;
    ASSERT_TRUE(b.schreiben(dat.path(), prg.path(), &error)) << error.toStdString();
    const QString p = dat.path() + "/";

    // School record and class directory.
    EXPECT_EQ(readAll(p + "ALDATZ.DAT").size(), 622);
    EXPECT_EQ(record<SchulSatz>(p + "ALDATZ.DAT", 1).wert(SchulSatz::S_NUMMER), "0815");
    EXPECT_EQ(readAll(p + "KLAVERN.PNT"), QByteArray("7b      \x01\x01" "5/1     \x02\x02", 20));

    // Class records with their pupil lists.
    EXPECT_EQ(readAll(p + "KLALISTN.PNT").size(), 2 * 464);
    const KlassenSatz k7 = record<KlassenSatz>(p + "KLALISTN.PNT", 1);
    EXPECT_EQ(k7.zahl(KlassenSatz::K_JAHRGANGSSTUF), 7);
    EXPECT_EQ(k7.zahl(KlassenSatz::L_ANZAHL), 2);
    EXPECT_EQ(k7.zahl(KlassenSatz::L_ORDNUNG), 255);
    EXPECT_EQ(k7.satzNr(1), 2);
    EXPECT_EQ(k7.satzNr(2), 3);
    EXPECT_EQ(k7.satzNr(3), 0);

    // Pupils, and their index in name order (Meier Anna, Meier Otto, Müller Eva).
    const SchuelerSatz eva = record<SchuelerSatz>(p + "DZSN.DAT", 1);
    EXPECT_EQ(eva.wert(SchuelerSatz::KLASSE), "5/1");
    EXPECT_EQ(eva.zahl(SchuelerSatz::JAHRGANGSSTUFE), 5);
    EXPECT_EQ(eva.zeugnisdaten(SchuelerSatz::Z_ZEUGNISART), "J");
    EXPECT_EQ(eva.text(SchuelerSatz::ZEUGNISDATEN).size(), 219);
    EXPECT_EQ(pntSlots(p + "DZSN.PNT"), (QList<int>{3, 2, 1}));

    // A deleted subject table sits in the free part of the index.
    EXPECT_EQ(pntSlots(p + "FspSt.PNT"), (QList<int>{1, 2, -3}));
    // Text modules: by group and key, and by key alone (live only).
    EXPECT_EQ(pntSlots(p + "Bemerk.PNT"), (QList<int>{1, 2}));
    EXPECT_EQ(pntSlots(p + "BemerkSl.PNT"), (QList<int>{2, 1}));
    EXPECT_EQ(pntSlots(p + "Trenn.PNT"), (QList<int>{2, 1}));
    // The personal-remarks file holds its header.
    const BempersSatz kopf = record<BempersSatz>(p + "BEMPERS.DAT", 1);
    EXPECT_EQ(kopf.kopfHoechsteNr(), 1);
    EXPECT_EQ(kopf.kopfErsterFreier(), 0);
    // The key file goes to the program folder.
    EXPECT_EQ(readAll(prg.path() + "/SCHL.DAT").size(), 2 * 54);
    EXPECT_EQ(pntSlots(prg.path() + "/SCHL.PNT"), (QList<int>{2, 1}));
    EXPECT_TRUE(d->messages().isEmpty());
}

TEST(DatensatzBauer, ExistingSpellingsAreReplaced)
{
    QTemporaryDir dat;
    QFile old(dat.path() + "/Bempers.DAT");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("junk");
    old.close();
    DatensatzBauer b;
    ASSERT_TRUE(b.schreiben(dat.path()));
    EXPECT_FALSE(QFile::exists(dat.path() + "/BEMPERS.DAT") &&
                 QDir(dat.path()).entryList(QDir::Files).contains("BEMPERS.DAT"));
    EXPECT_EQ(readAll(dat.path() + "/Bempers.DAT").size(), 80);
}

TEST(DatensatzBauer, A256thClassIsRefused)
{
    ScriptedDialogsGuard d;
    DatensatzBauer b;
    for (int i = 1; i <= 255; ++i)
        ASSERT_NE(b.klasse(QString("K%1").arg(i), 5), nullptr) << i;
    EXPECT_TRUE(d->messages().isEmpty());
    EXPECT_EQ(b.klasse("K256", 5), nullptr);
    ASSERT_EQ(d->messages().size(), 1);
    EXPECT_EQ(d->lastMessage().text, u("Es können höchstens 255 Klassen angelegt werden."));
    EXPECT_EQ(b.klassenAnzahl(), 255);

    QTemporaryDir dat;
    ASSERT_TRUE(b.schreiben(dat.path()));
    const QByteArray verz = readAll(dat.path() + "/KLAVERN.PNT");
    ASSERT_EQ(verz.size(), 2550);
    EXPECT_EQ(uchar(verz.at(2548)), 255); // record number of the last class
    EXPECT_EQ(uchar(verz.at(2549)), 255); // its position
}

TEST(DatensatzBauer, AtMost172PupilsPerClass)
{
    DatensatzBauer b;
    ASSERT_NE(b.klasse("5a", 5), nullptr);
    for (int i = 1; i <= 172; ++i)
        ASSERT_NE(b.schueler("5a", QString("N%1").arg(i), "R", "M"), nullptr);
    EXPECT_EQ(b.schueler("5a", "N173", "R", "M"), nullptr);
}

// The folder the demo set is written into is held as it was made: swapped for a link out once
// its first file is written, every further file lands in the folder made, none where the link
// leads.
TEST(DemoDatensatz, LandsInTheFolderItMadeWhateverIsPutAtItsName)
{
    QTemporaryDir prg, draussen;
    const QString dat = prg.path() + "/Demodaten";
    int getauscht = 0;
    setNeuSchrittHaken([&](NeuSchritt, const QString& pfad) {
        if (getauscht == 0 && pfad.startsWith(dat + "/")) {
            ++getauscht;
            ASSERT_TRUE(QDir().rename(dat, dat + ".weg"));
            ASSERT_TRUE(QFile::link(draussen.path(), dat));
        }
    });
    QString error;
    const bool ok = DemoDatensatzSchreiben(prg.path(), DemoDatensaetze().constFirst(), &error);
    setNeuSchrittHaken({});
    EXPECT_TRUE(ok) << error.toStdString();
    EXPECT_EQ(getauscht, 1);
    EXPECT_TRUE(QDir(draussen.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    EXPECT_GT(readAll(dat + ".weg/DZSN.DAT").size(), 0);
    EXPECT_GT(readAll(dat + ".weg/Bemerk.DAT").size(), 0);
}

TEST(DemoDatensatz, IsWrittenWithTclassz)
{
    QTemporaryDir prg;
    QString error;
    ASSERT_TRUE(DemoDatensatzAnlegen(prg.path(), &error)) << error.toStdString();
    const QString p = prg.path() + "/";
    // Relative to the program folder: a copied program folder names its own demo data set.
    EXPECT_EQ(TextZeilenLesen(readAll(p + "TCLASSZ")), (QStringList{"Demodaten/", "Dokumente/"}));
    EXPECT_TRUE(QFileInfo(p + "Dokumente").isDir());
    const SchulSatz s = record<SchulSatz>(p + "Demodaten/ALDATZ.DAT", 1);
    EXPECT_EQ(s.wert(SchulSatz::S_SCHULART), "VS");
    EXPECT_EQ(s.wert(SchulSatz::S_PASSWORT), "demo");
    // Several grade levels, "000" among the subject tables.
    QSet<int> stufen;
    const int klassen = int(readAll(p + "Demodaten/KLAVERN.PNT").size() / 10);
    EXPECT_GE(klassen, 5);
    for (int i = 1; i <= klassen; ++i)
        stufen << record<KlassenSatz>(p + "Demodaten/KLALISTN.PNT", i).zahl(KlassenSatz::K_JAHRGANGSSTUF);
    EXPECT_GE(stufen.size(), 5);
    EXPECT_EQ(record<FspSatz>(p + "Demodaten/FspSt.DAT", 1).wert(FspSatz::FSP_SCHLUESSEL), "000");
    EXPECT_GT(readAll(p + "Demodaten/Bemerk.DAT").size(), 0);
    EXPECT_GT(readAll(p + "Demodaten/Trenn.DAT").size(), 0);
    // The first text module in list order is a social-behaviour one.
    const int first = pntSlots(p + "Demodaten/Bemerk.PNT").value(0);
    EXPECT_EQ(record<BemerkSatz>(p + "Demodaten/Bemerk.DAT", first).text(BemerkSatz::BEM_GRUPPE).mid(1, 3), "SOV");
}
