// A change checksums the new bytes of each file or part once: the sum worked out when the change
// begins is handed on to the journal's later texts and to the write that puts the file in place,
// as long as the bytes written are those bytes; other bytes are checksummed for what they are,
// and the journal then holds their sum. The work is counted in bytes checksummed, never timed.
#include "common/Prozessausgabe.h"
#include "platform/journal/Austausch.h"
#include "tests/common/Pruefsummen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;
using velto::testing::gepruefteBytes;

namespace {

// Large enough that a second checksum of it stands out from the journal's own texts.
constexpr qint64 kGross = qint64(4) << 20;
constexpr qint64 kJournaltexte = 64 * 1024;

QByteArray bytes(char c, qint64 n = kGross) { return QByteArray(n, c); }

// How a file of the change is written.
enum class Schrift {
    Dieselben, // the very bytes given when the change began
    Kopie,     // the same bytes, held apart (a copy the caller made)
    Andere,    // other bytes than those given
};

} // namespace

TEST(KlammerSummen, TheNewBytesOfAFileOrPartAreChecksummedOnce)
{
    const struct {
        const char* was;
        bool vorhanden; // the file exists before the change
        bool teil;      // a part of it, written in place (a record), rather than the whole
        bool bekannt;   // its new bytes given when the change begins
        Schrift schrift;
        qint64 gepruefte; // the bytes a change needs to checksum: the old ones and each new content once
    } faelle[] = {
        {"whole, known, written as given", true, false, true, Schrift::Dieselben, 2 * kGross},
        {"whole, known, written as a copy", true, false, true, Schrift::Kopie, 2 * kGross},
        {"whole, known, written otherwise", true, false, true, Schrift::Andere, 3 * kGross},
        {"whole, not known", true, false, false, Schrift::Dieselben, 2 * kGross},
        {"whole, made by the change", false, false, true, Schrift::Dieselben, kGross},
        {"part, known, written as given", true, true, true, Schrift::Dieselben, 2 * kGross},
        {"part, known, written as a copy", true, true, true, Schrift::Kopie, 2 * kGross},
        {"part, known, written otherwise", true, true, true, Schrift::Andere, 3 * kGross},
        {"part, not known", true, true, false, Schrift::Dieselben, 2 * kGross},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QString pfad = tmp.filePath(QStringLiteral("J_3a_1_Abel_0.RTF"));
        // A part lies between old bytes the change leaves alone.
        const qint64 ab = f.teil ? 1024 : -1;
        if (f.vorhanden)
            ASSERT_TRUE(DateiSchreiben(pfad, f.teil ? bytes('v', 1024) + bytes('a') + bytes('n', 1024) : bytes('a')));
        const QByteArray neu = bytes('n');
        const QByteArray geschrieben = f.schrift == Schrift::Dieselben ? neu
            : f.schrift == Schrift::Kopie                          ? QByteArray(neu.constData(), neu.size())
                                                                   : bytes('x');
        const JournalPruefsumme summe = JournalPruefsummeVon(geschrieben);
        const long long vorher = gepruefteBytes();
        AenderungsKlammer k(tmp.path(), QStringLiteral("Summen"));
        QString fehler;
        ASSERT_TRUE(k.beginnen(QList<KlammerTeil>{{pfad, ab, f.teil ? kGross : 0,
                                                   f.bekannt ? std::optional(neu) : std::nullopt}},
                               &fehler))
            << qPrintable(fehler);
        ASSERT_TRUE(f.teil ? k.schreibenAn(pfad, ab, geschrieben, &fehler) : k.schreibenAlle({{pfad, geschrieben}}, &fehler))
            << qPrintable(fehler);
        // The journal holds the sum of what was written, whichever way it was worked out.
        QFile j(tmp.filePath(JournalName(true)));
        ASSERT_TRUE(j.open(QIODevice::ReadOnly));
        JournalPlan plan;
        ASSERT_TRUE(JournalLesen(j.readAll(), plan));
        ASSERT_EQ(plan.eintraege.size(), 1);
        EXPECT_EQ(plan.eintraege.first().neuSumme, summe);
        ASSERT_TRUE(k.abschliessen());
        const long long gepruefte = gepruefteBytes() - vorher;
        EXPECT_GE(gepruefte, f.gepruefte);
        EXPECT_LT(gepruefte, f.gepruefte + kJournaltexte);
        QFile d(pfad);
        ASSERT_TRUE(d.open(QIODevice::ReadOnly));
        EXPECT_EQ(d.readAll(), f.teil ? bytes('v', 1024) + geschrieben + bytes('n', 1024) : geschrieben);
    }
}
