// A file of a data set far larger than its kind can hold (a sparse file of 1 GiB put at its name,
// as anyone who may write the shared folder can, or a member of a backup that unpacks to it) is
// refused where it is opened, at the load, at its first use or by the restore, with its name and
// its bound; nothing reads, copies or checksums it whole, and
// nothing as large is written into the data folder. The work is counted in bytes the process
// reads and writes, never timed.
#include "EntryFixture.h"
#include "ZweiFelder.h"
#include "entry/common/EingabeZeugnis.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/FEinstellung.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Bempers.h"
#include "shell/Datensatzdateien.h"
#include "shell/Sicherung.h"
#include "platform/zip/ZipArchiv.h"
#include "tests/common/RohArchiv.h"
#include "transport/Klassenauszug.h"
#include "transport/Transport.h"
#include "transport/Transportnamen.h"
#include "records/DateiOeffnen.h"
#include "tests/common/Systemaufrufe.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include <fcntl.h>

#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::testing;

namespace {

constexpr qint64 kGiB = qint64(1) << 30;
// What an action may read or write beside a data set of a few pupils: far less than the file.
constexpr long long kWenig = 8ll << 20;

QString zahl(qint64 n) { return QString::number(n); }

class GrosseDateien : public DatensatzFixture {
protected:
    ScriptedDialogsGuard dialoge;
    const QDate heute{2025, 11, 15};

    void SetUp() override
    {
        DatensatzFixture::SetUp();
        DatensatzDateiGrenzenEinrichten();
        b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("VS"));
        b.klasse(QStringLiteral("3a"), 3);
        for (int i = 1; i <= 3; ++i)
            b.schueler(QStringLiteral("3a"), QStringLiteral("Kind%1").arg(i), QStringLiteral("Kim"), QStringLiteral("W"))
                ->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), "3RD"));
        schreiben();
        g.DatPfad = daten;
        g.PrgPfad = prg;
        g.BasisPfad = prg;
        g.Heute = [this] { return heute; };
    }

    static void gross(const QString& pfad)
    {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(kGiB));
    }

    QString boxen()
    {
        QStringList t;
        for (const MessageRequest& m : dialoge->messages())
            t << m.text;
        return t.join(QStringLiteral(" | "));
    }

    // Nothing in the data folder but the planted file as large as a bound of megabytes.
    void nichtsGrossesGeschrieben(const QString& gepflanzt)
    {
        QDirIterator it(daten, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            if (QFileInfo(p).fileName() != QFileInfo(gepflanzt).fileName())
                EXPECT_LT(QFileInfo(p).size(), kWenig) << qPrintable(p);
        }
    }
};

// The action and its count: the bytes read and written meanwhile stay far below the file's.
template <typename F>
Aufrufe gezaehlt(F&& schritt)
{
    const Aufrufe vorher = aufrufe();
    schritt();
    return aufrufe() - vorher;
}

} // namespace

// Put there before the load: the load, which keeps BEMPERS.DAT open, refuses the data set; the
// pupils' file is refused where it is first read, for the class list. Either names the file and
// its bound.
TEST_F(GrosseDateien, ARecordFileBeyondItsBoundIsRefusedByTheLoadOrItsFirstUseWithItsBound)
{
    const struct {
        const char* datei;
        qint64 grenze;
        bool ladenAbgelehnt;
    } faelle[] = {
        {"BEMPERS.DAT", qint64(BempersHoechsteNr) * BempersSatz::Laenge, true},
        {"DZSN.DAT", qint64(Zeigerliste::Grenze) * SchuelerSatz::Laenge, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datei);
        dialoge->clear();
        const QString pfad = daten + QString::fromLatin1(f.datei);
        QFile::copy(pfad, pfad + QStringLiteral(".echt"));
        gross(pfad);
        VlGlobal h;
        h.DatPfad = daten;
        h.PrgPfad = prg;
        h.BasisPfad = prg;
        const Aufrufe a = gezaehlt([&] {
            if (f.ladenAbgelehnt) {
                EXPECT_NE(LadeDaten(h), LadeErgebnis::Geladen);
                return;
            }
            EXPECT_EQ(LadeDaten(h), LadeErgebnis::Geladen);
            NurListe liste;
            EXPECT_FALSE(SchuelerInListe(h, 1, liste) && liste.n > 0);
        });
        EXPECT_LT(a.gelesen, kWenig);
        EXPECT_LT(a.geschrieben, kWenig);
        EXPECT_TRUE(boxen().contains(QString::fromLatin1(f.datei))) << qPrintable(boxen());
        EXPECT_TRUE(boxen().contains(QStringLiteral("größer als %1 Bytes").arg(zahl(f.grenze)))) << qPrintable(boxen());
        nichtsGrossesGeschrieben(pfad);
        QFile::remove(pfad);
        ASSERT_TRUE(QFile::rename(pfad + QStringLiteral(".echt"), pfad));
    }
}

// Put there while the data set is open: a save that touches it refuses it naming it and its
// bound, one that does not is done; the backup at the end refuses it, naming it and its bound.
TEST_F(GrosseDateien, AFileGrownBeyondItsBoundAfterTheLoadIsRefusedAtItsFirstUseAndByTheBackup)
{
    datensatzOeffnen();
    const FensterBeschreibung fenster = ZweiFelder();
    EingabeZeugnis z(g, fenster);
    QString fehler;
    // The first save of each pupil, before anything is large: his remark files are made.
    for (int pos : {1, 2})
        ASSERT_TRUE(WieEinFensterZeigen(g, z, pos) && WieEinFensterSpeichern(g, z, QStringLiteral("erst1"), &fehler))
            << qPrintable(fehler);
    // A remark file is named after its pupil: the name of pupil 1's, with him shown.
    ASSERT_TRUE(WieEinFensterZeigen(g, z, 1));
    const QString bemerkung = DateiPfad(BemerkungsdateiPfad(g, 1, 0));
    const struct {
        QString pfad;
        bool speichernAbgelehnt; // the save of pupil 1 touches it
    } faelle[] = {
        {bemerkung, true},
        {daten + QStringLiteral("DZSN.DAT"), true},
        {daten + QStringLiteral("BEMPERS.DAT"), false},
    };
    for (const auto& f : faelle) {
        const QString name = QFileInfo(f.pfad).fileName();
        SCOPED_TRACE(qPrintable(name));
        const QByteArray echt = [&] {
            QFile d(f.pfad);
            return d.open(QIODevice::ReadOnly) ? d.readAll() : QByteArray();
        }();
        gross(f.pfad);
        dialoge->clear();
        fehler.clear();
        bool gespeichert = false;
        const Aufrufe s = gezaehlt([&] {
            gespeichert = WieEinFensterZeigen(g, z, 1) && WieEinFensterSpeichern(g, z, QStringLiteral("neu2"), &fehler);
        });
        EXPECT_LT(s.gelesen, kWenig);
        EXPECT_LT(s.geschrieben, kWenig);
        const QString gesagt = fehler + boxen();
        if (f.speichernAbgelehnt) {
            EXPECT_FALSE(gespeichert);
            EXPECT_TRUE(gesagt.contains(name)) << qPrintable(gesagt);
            EXPECT_TRUE(gesagt.contains(QStringLiteral("größer als "))) << qPrintable(gesagt);
        } else {
            EXPECT_TRUE(gespeichert) << qPrintable(gesagt);
        }
        // Another pupil's first save, which the file is no part of, is done or refused alike.
        dialoge->clear();
        fehler.clear();
        const Aufrufe e = gezaehlt([&] {
            if (WieEinFensterZeigen(g, z, 3) && !WieEinFensterSpeichern(g, z, QStringLiteral("erst3"), &fehler)) {
                const QString text = fehler + boxen();
                EXPECT_TRUE(text.contains(name) && text.contains(QStringLiteral("größer als "))) << qPrintable(text);
            }
        });
        EXPECT_LT(e.gelesen, kWenig);
        EXPECT_LT(e.geschrieben, kWenig);
        // The backup at the program's end.
        dialoge->clear();
        bool gesichert = true;
        const Aufrufe b = gezaehlt([&] { gesichert = AutomatischeSicherung(g, heute); });
        EXPECT_LT(b.gelesen, kWenig);
        EXPECT_LT(b.geschrieben, kWenig);
        EXPECT_FALSE(gesichert && dialoge->lastMessage().text.endsWith(QStringLiteral(" kopiert."))) << qPrintable(boxen());
        EXPECT_TRUE(boxen().contains(name)) << qPrintable(boxen());
        // Its bound: by what the data set's own indexes count, or by what its kind can hold.
        EXPECT_TRUE(boxen().contains(QStringLiteral("größer als ")) && boxen().contains(QStringLiteral(" Bytes")))
            << qPrintable(boxen());
        nichtsGrossesGeschrieben(f.pfad);
        QFile d(f.pfad);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly | QIODevice::Truncate));
        d.write(echt);
    }
}

// The layout settings of the program folder, read by the window that asks for its section.
TEST_F(GrosseDateien, TheLayoutSettingsBeyondTheirBoundAreRefusedNamingThem)
{
    datensatzOeffnen();
    gross(prg + QStringLiteral("F_Einstellung.txt"));
    F_Einst_Block block;
    const Aufrufe a = gezaehlt([&] { EXPECT_FALSE(LiesEinstellungen(g, QStringLiteral("ZeugnisJ"), block)); });
    EXPECT_LT(a.gelesen, kWenig);
    EXPECT_TRUE(boxen().contains(QStringLiteral("F_Einstellung.txt"))) << qPrintable(boxen());
    EXPECT_TRUE(boxen().contains(QStringLiteral("größer als %1 Bytes").arg(zahl(EingabeHoechstens)))) << qPrintable(boxen());
}

namespace {

// The files of a data folder, by name, as an archive of it holds them.
QList<test::GepackterEintrag> gepackt(const QString& ordner, const QString& ohne = QString())
{
    QList<test::GepackterEintrag> e;
    for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::Files)) {
        if (fi.fileName().compare(ohne, Qt::CaseInsensitive) == 0 || !InArchivAufnehmen(fi.fileName()))
            continue;
        QFile f(fi.filePath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        e << test::gepackterEintrag(QFile::encodeName(fi.fileName()), f.readAll());
    }
    return e;
}

} // namespace

// A restore of a backup: a member of a gibibyte (packed to a few hundred kilobytes) at the name
// of a record file or a remark file is refused before a byte is unpacked, naming it and its
// bound; one at a name no data set holds stays in the archive. Into a data folder where such a
// file stands, the restore, which first copies the data it replaces aside, refuses it, naming it
// and its bound, or leaves it alone when it is none of the data set's files. Either way the
// restore reads and writes a few MiB at most, and writes nothing large.
TEST_F(GrosseDateien, ARestoreRefusesAFileBeyondItsBoundInTheArchiveOrTheFolderNamingItsBound)
{
    datensatzOeffnen();
    const FensterBeschreibung fenster = ZweiFelder();
    {
        EingabeZeugnis z(g, fenster);
        QString fehler;
        ASSERT_TRUE(WieEinFensterZeigen(g, z, 1) && WieEinFensterSpeichern(g, z, QStringLiteral("erst1"), &fehler))
            << qPrintable(fehler);
    }
    const QString bemerkung = QFileInfo(DateiPfad(BemerkungsdateiPfad(g, 1, 0))).fileName();
    ASSERT_TRUE(QFileInfo::exists(daten + bemerkung));
    DatensatzSchliessen(g);
    const QString quelle = QDir::cleanPath(daten + QStringLiteral("../quelle")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(quelle));
    for (const QFileInfo& fi : QDir(daten).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fi.filePath(), quelle + fi.fileName()));
    TransportUmgebung u;
    u.jetzt = [] { return QDateTime(QDate(2025, 11, 15), QTime(10, 0)); };
    const QString archiv = QDir::cleanPath(daten + QStringLiteral("../Sicherung.zip"));
    const auto archivSchreiben = [&](const QList<test::GepackterEintrag>& eintraege) {
        QFile a(archiv);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_GT(a.write(test::rohZip(eintraege)), 0);
    };
    const struct {
        QString name;
        qint64 grenze; // -1: none of the data set's files
    } faelle[] = {
        {QStringLiteral("BEMPERS.DAT"), qint64(BempersHoechsteNr) * BempersSatz::Laenge},
        {QStringLiteral("DZSN.DAT"), qint64(Zeigerliste::Grenze) * SchuelerSatz::Laenge},
        {bemerkung, BemerkungsdateiHoechstens()},
        {QStringLiteral("F_Einstellung.txt"), -1},
    };
    int nr = 0;
    for (const auto& f : faelle) {
        for (const bool imArchiv : {true, false}) {
            SCOPED_TRACE(qPrintable(f.name + (imArchiv ? QStringLiteral(" in the archive") : QStringLiteral(" in the folder"))));
            dialoge->clear();
            dialoge->answerMessage(MsgAnswer::Ok);
            // A folder of its own for each restore: empty for the archive's member, a copy of the
            // data set with the large file for the folder's.
            QString ziel = QDir::cleanPath(daten + QStringLiteral("../ziel%1").arg(++nr)) + QLatin1Char('/');
            ASSERT_TRUE(QDir().mkpath(ziel));
            if (imArchiv) {
                QList<test::GepackterEintrag> e = gepackt(quelle, f.name);
                e << test::nullenEintrag(QFile::encodeName(f.name), quint64(kGiB));
                archivSchreiben(e);
            } else {
                archivSchreiben(gepackt(quelle));
                for (const QFileInfo& fi : QDir(quelle).entryInfoList(QDir::Files))
                    ASSERT_TRUE(QFile::copy(fi.filePath(), ziel + fi.fileName()));
                gross(ziel + f.name);
            }
            EntpackErgebnis r = EntpackErgebnis::Abgebrochen;
            const Aufrufe a = gezaehlt([&] { r = DatensatzEntpacken(g, archiv, ziel, u); });
            EXPECT_LT(a.gelesen, kWenig);
            EXPECT_LT(a.geschrieben, kWenig);
            const QString gesagt = boxen();
            if (imArchiv && f.grenze == -1) {
                EXPECT_EQ(r, EntpackErgebnis::Entpackt) << qPrintable(gesagt);
            } else {
                // The archive's member and a file of the folder are named alike, with the bound of
                // their kind (the pupils' file in the archive by what the archive's own index
                // counts), or of any file an archive takes, and the size found.
                const qint64 grenze = f.grenze == -1 ? qint64(ZipArchiv().maxGesamtGroesse) : f.grenze;
                EXPECT_EQ(r, EntpackErgebnis::Fehler) << qPrintable(gesagt);
                EXPECT_TRUE(gesagt.contains(f.name)) << qPrintable(gesagt);
                EXPECT_TRUE(gesagt.contains(QStringLiteral(", sie ist 1073741824 Bytes groß"))) << qPrintable(gesagt);
                if (!imArchiv || f.name != QStringLiteral("DZSN.DAT"))
                    EXPECT_TRUE(gesagt.contains(QStringLiteral("größer als %1 Bytes").arg(zahl(grenze)))) << qPrintable(gesagt);
            }
            // Nothing large written anywhere beside the data: the restore's folder, its copy
            // aside, the data folder.
            QDirIterator it(QDir::cleanPath(daten + QStringLiteral("..")), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString p = it.next();
                if (p != QDir::cleanPath(ziel + f.name))
                    EXPECT_LT(QFileInfo(p).size(), kWenig) << qPrintable(p);
            }
            QDir(ziel).removeRecursively();
        }
    }
}

// A remark file of exactly what a remark can hold goes through every action: the pupil's save,
// the export of his class, the backup at the program's end, "Daten sichern" and the restore of
// that backup, which brings it back whole. One byte more is refused by each of them, naming the
// file in the same words: its bound, what the bound is made of, and its size.
TEST_F(GrosseDateien, ARemarkFileAtItsBoundGoesThroughEveryActionAndOneByteMoreIsRefusedByEachAlike)
{
    datensatzOeffnen();
    const FensterBeschreibung fenster = ZweiFelder();
    EingabeZeugnis z(g, fenster);
    QString fehler;
    ASSERT_TRUE(WieEinFensterZeigen(g, z, 1) && WieEinFensterSpeichern(g, z, QStringLiteral("erst1"), &fehler))
        << qPrintable(fehler);
    const QString pfad = DateiPfad(BemerkungsdateiPfad(g, 1, 0));
    const QString name = QFileInfo(pfad).fileName();
    const qint64 grenze = BemerkungsdateiHoechstens();
    TransportUmgebung u;
    u.jetzt = [] { return QDateTime(QDate(2025, 11, 15), QTime(10, 0)); };
    const QString ablage = QDir::cleanPath(daten + QStringLiteral("../ablage")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(ablage));
    for (const qint64 groesse : {grenze, grenze + 1}) {
        const bool darueber = groesse > grenze;
        SCOPED_TRACE(darueber ? "one byte over its bound" : "at its bound");
        // A remark of `groesse` bytes, as the file of his first field.
        const auto pflanzen = [&] {
            QFile f(pfad);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QByteArray kopf("{\\rtf1 ");
            ASSERT_EQ(f.write(kopf + QByteArray(groesse - kopf.size() - 1, 'a') + '}'), groesse);
        };
        // The file named with its bound, what the bound is made of and its size: the words of
        // every refusal.
        const QString worte = name + QStringLiteral(": ")
                              + ZuGrossGrund(grenze, QStringLiteral("eine längere Bemerkung liest das Programm nicht"), groesse);
        const auto gesagt = [&](bool getan, const QString& zusatz = QString()) {
            const QString text = zusatz + boxen();
            if (darueber) {
                EXPECT_FALSE(getan) << qPrintable(text);
                EXPECT_TRUE(text.contains(worte)) << qPrintable(text);
            } else {
                EXPECT_TRUE(getan) << qPrintable(text);
            }
        };

        pflanzen();
        dialoge->clear();
        fehler.clear();
        {
            SCOPED_TRACE("the pupil's save");
            const bool gespeichert = WieEinFensterZeigen(g, z, 1) && WieEinFensterSpeichern(g, z, QStringLiteral("neu2"), &fehler);
            gesagt(gespeichert, fehler);
        }
        pflanzen();
        dialoge->clear();
        {
            SCOPED_TRACE("the class's export");
            gesagt(KlasseAusgeben(g, 1, ablage + QStringLiteral("Klasse%1.zip").arg(groesse), u));
        }
        dialoge->clear();
        {
            SCOPED_TRACE("the backup at the program's end");
            const bool gesichert = AutomatischeSicherung(g, heute);
            gesagt(gesichert && dialoge->lastMessage().text.endsWith(QStringLiteral(" kopiert.")));
        }
        dialoge->clear();
        const QString sicherung = ablage + QStringLiteral("Sicherung%1.zip").arg(groesse);
        {
            SCOPED_TRACE("\"Daten sichern\"");
            gesagt(DatensatzPacken(g, sicherung, u));
        }
        // The restore of that backup into a folder of its own; of the file one byte over, from an
        // archive of the data folder as it stands.
        if (darueber) {
            QFile a(sicherung);
            ASSERT_TRUE(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_GT(a.write(test::rohZip(gepackt(daten))), 0);
        }
        dialoge->clear();
        {
            SCOPED_TRACE("the restore");
            QString ziel = QDir::cleanPath(daten + QStringLiteral("../zurueck%1").arg(groesse)) + QLatin1Char('/');
            gesagt(DatensatzEntpacken(g, sicherung, ziel, u) == EntpackErgebnis::Entpackt);
            if (!darueber)
                EXPECT_EQ(QFileInfo(ziel + name).size(), grenze);
        }
        // Back on the data set the restore replaced as the one the program works on.
        DatensatzSchliessen(g);
        datensatzOeffnen();
    }
}
