// A large remark costs a save what it must: the window reads the file once to show it and keeps
// those bytes for the save to compare; the save reads it once, to see whether another program
// changed it (or, where the window did not load it, whether it changes at all), and its change's
// journal checksums those very bytes; the old bytes and the new ones are checksummed once each.
// A remark file beyond the bound of a remark is refused by the save unread. The work is counted
// in bytes read and checksummed, never timed.
#include "EntryFixture.h"
#include "ZweiFelder.h"
#include "common/Prozessausgabe.h"
#include "entry/common/ZeugnisSpeichern.h"
#include "platform/journal/DateiLesen.h"
#include "records/Dateien.h"
#include "reporttext/Bemerkungsdateien.h"
#include "shell/Datensatzdateien.h"
#include "tests/common/Pruefsummen.h"
#include "tests/common/Systemaufrufe.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::testing;

namespace {

constexpr qint64 kGross = qint64(4) << 20;
// The pupil's record, the settings, the journal's texts: what a save reads beside the remark.
constexpr qint64 kKlein = 256 * 1024;

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SpeichernSummen : public DatensatzFixture {
protected:
    void SetUp() override
    {
        DatensatzFixture::SetUp();
        b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("VS"));
        b.klasse(QStringLiteral("3a"), 3);
        b.schueler(QStringLiteral("3a"), QStringLiteral("Abel"), QStringLiteral("Kim"), QStringLiteral("W"))
            ->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), "3RD"));
        schreibenUndLaden();
    }
};

} // namespace

TEST_F(SpeichernSummen, TheWindowReadsALargeRemarkOnceAndItsSaveOnceCheckingEachOfItsBytesOnce)
{
    // The window keeps its description by reference: it lives as long as the window.
    const FensterBeschreibung beschreibung = ZweiFelder();
    EingabeZeugnis z(g, beschreibung);
    QString fehler;
    // The large remark saved as a window saves it.
    ASSERT_TRUE(WieEinFensterZeigen(g, z, 1));
    ASSERT_TRUE(z.speichern({QByteArray(kGross, 'a'), "{\\rtf1 eins}"}, {false, false}, {}, &fehler)) << qPrintable(fehler);
    const QString bemerkung = DateiPfad(BemerkungsdateiPfad(g, 1, 0));
    ASSERT_EQ(lesen(bemerkung), QByteArray(kGross, 'a'));
    const Arbeit zeigen = gezaehlt([&] { ASSERT_TRUE(WieEinFensterZeigen(g, z, 1)); });
    EXPECT_GE(zeigen.gelesen, kGross);
    EXPECT_LT(zeigen.gelesen, kGross + kKlein);
    const QByteArray neu(kGross, 'n');
    const Arbeit speichern = gezaehlt(
        [&] { ASSERT_TRUE(z.speichern({neu, "{\\rtf1 eins}"}, {false, false}, {}, &fehler)) << qPrintable(fehler); });
    EXPECT_GE(speichern.gelesen, kGross);
    EXPECT_LT(speichern.gelesen, kGross + kKlein);
    EXPECT_GE(speichern.geprueft, 2 * kGross);
    EXPECT_LT(speichern.geprueft, 2 * kGross + kKlein);
    EXPECT_EQ(lesen(bemerkung), neu);
}

// A remark file far beyond the bound of a remark (a sparse gibibyte put at its name): the save
// refuses it before a byte of it is read or checksummed, naming it with its bound and its size,
// and where the data set's bounds are set up, with the way out; whether the window loaded the
// file as missing (another program put it there since) or did not load it at all (its kind
// changed), and whether the bounds of a data set's files are set up or the remark's own bound
// alone holds.
TEST_F(SpeichernSummen, ASaveBesideARemarkFileBeyondItsBoundRefusesItUnreadAndUnchecksummed)
{
    ASSERT_TRUE(SchuelerLesen(g, 1));
    g.KlSchuelerPos = 1;
    const QString bemerkung = DateiPfad(BemerkungsdateiPfad(g, 1, 0));
    constexpr qint64 kGiB = qint64(1) << 30;
    {
        QFile f(bemerkung);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(kGiB));
    }
    const struct {
        const char* was;
        bool grenzen;
        bool geladen;
    } faelle[] = {
        {"bounds set up, loaded as missing", true, true},
        {"bounds set up, not loaded", true, false},
        {"the remark's bound alone, loaded as missing", false, true},
        {"the remark's bound alone, not loaded", false, false},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.was);
        if (fall.grenzen)
            DatensatzDateiGrenzenEinrichten();
        else
            setDatenDateiGrenze({});
        ZeugnisSpeicherung s;
        s.schuelerDatei = DateiPfad(daten + QStringLiteral("DZSN.DAT"));
        s.satzNr = g.KlSchuelerSatzNr[1];
        s.bemerkungen = {{bemerkung, QByteArray("{\\rtf1 neu}")}};
        if (fall.geladen)
            s.geladeneDateien = {{bemerkung, std::nullopt}};
        SchuelerSatz neu;
        QString fehler;
        SpeicherErgebnis e;
        const Arbeit a = gezaehlt([&] { e = ZeugnisSpeichern(s, neu, &fehler); });
        EXPECT_EQ(e.stand, SpeicherStand::Fehler);
        EXPECT_TRUE(fehler.contains(QFileInfo(bemerkung).fileName())) << qPrintable(fehler);
        EXPECT_TRUE(fehler.contains(QStringLiteral("sie ist %1 Bytes groß").arg(kGiB))) << qPrintable(fehler);
        if (fall.grenzen)
            EXPECT_TRUE(fehler.contains(QStringLiteral("bitte ersetzen Sie sie durch ihre Fassung aus einer Sicherung oder "
                                                       "entfernen Sie sie")))
                << qPrintable(fehler);
        EXPECT_LT(a.gelesen, kKlein);
        EXPECT_LT(a.geprueft, kKlein);
        EXPECT_EQ(QFileInfo(bemerkung).size(), kGiB);
    }
    setDatenDateiGrenze({});
}

// The save alone, given what the window loaded or not, of a remark file at the bound of a remark:
// it is read once per save, and its old and new bytes are checksummed once each.
TEST(SpeichernSummenOhneFenster, ARemarkAtItsBoundIsReadOnceAndItsOldAndNewBytesChecksummedOnceEach)
{
    const qint64 kGross = BemerkungsdateiHoechstens();
    for (const bool geladen : {true, false}) {
        SCOPED_TRACE(geladen ? "loaded by the window" : "not loaded by the window");
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QString ordner = tmp.path() + QLatin1Char('/');
        {
            SatzDatei d;
            ASSERT_TRUE(d.oeffnen(ordner + QStringLiteral("DZSN.DAT"), SchuelerSatz::Laenge));
            SchuelerSatz s;
            s.setText(SchuelerSatz::FAMILIENNAME, QStringLiteral("Abel"));
            ASSERT_TRUE(d.schreiben(1, s));
        }
        const QString bemerkung = ordner + QStringLiteral("J_3a_1_Abel_0.RTF");
        const QByteArray alt(kGross, 'a');
        ASSERT_TRUE(test::DateiSchreiben(bemerkung, alt));
        ZeugnisSpeicherung s;
        s.schuelerDatei = ordner + QStringLiteral("DZSN.DAT");
        s.satzNr = 1;
        s.bemerkungen = {{bemerkung, QByteArray(kGross, 'n')}};
        if (geladen)
            s.geladeneDateien = {{bemerkung, alt}};
        SchuelerSatz neu;
        QString fehler;
        const Arbeit a = gezaehlt([&] { ASSERT_TRUE(ZeugnisSpeichern(s, neu, &fehler)) << qPrintable(fehler); });
        EXPECT_GE(a.gelesen, kGross);
        EXPECT_LT(a.gelesen, kGross + kKlein);
        EXPECT_GE(a.geprueft, 2 * kGross);
        EXPECT_LT(a.geprueft, 2 * kGross + kKlein);
        EXPECT_EQ(lesen(bemerkung), QByteArray(kGross, 'n'));
    }
}
