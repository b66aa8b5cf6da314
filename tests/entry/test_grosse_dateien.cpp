// A file of a data set far larger than its kind can hold (a sparse file of 1 GiB put at its name,
// as anyone who may write the shared folder can) is refused where it is opened, at the load or at
// its first use, with its name and its bound; nothing reads, copies or checksums it whole, and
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
#include "tests/common/Systemaufrufe.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include <fcntl.h>

#include <QDirIterator>
#include <QFile>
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
