// The checksum of a file read piece by piece is the checksum of its bytes held whole: around
// the size of a piece, for a part of the file, and refused for a file that is missing or
// shorter than the part.
#include "platform/journal/Journal.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

namespace {

QByteArray inhalt(qint64 n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qint64 i = 0; i < n; ++i)
        b[i] = char((i * 131 + i / 251) & 0xff);
    return b;
}

TEST(Dateisumme, GleichDerSummeDesGanzenInhalts)
{
    QTemporaryDir dir;
    const qint64 stueck = 64 * 1024;
    const struct {
        qint64 groesse, ab, laenge; // ab < 0: the whole file
    } faelle[] = {
        {0, -1, 0},           {1, -1, 0},          {stueck - 1, -1, 0},     {stueck, -1, 0},
        {stueck + 1, -1, 0},  {3 * stueck + 17, -1, 0},
        {3 * stueck, 0, 0},   {3 * stueck, 5, 1},  {3 * stueck, stueck - 3, stueck + 6},
        {3 * stueck, 100, 2 * stueck + 1}, {3 * stueck, 0, 3 * stueck},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.groesse << " ab " << f.ab << " laenge " << f.laenge);
        const QByteArray b = inhalt(f.groesse);
        const QString pfad = dir.filePath("d.bin");
        QFile d(pfad);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly | QIODevice::Truncate));
        d.write(b);
        d.close();
        const auto s = JournalPruefsummeDerDatei(pfad, f.ab, f.laenge);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(*s, JournalPruefsummeVon(f.ab < 0 ? b : b.mid(f.ab, f.laenge)));
    }
}

TEST(Dateisumme, FehlendeOderZuKurzeDatei)
{
    QTemporaryDir dir;
    const QString pfad = dir.filePath("d.bin");
    QString fehler;
    EXPECT_FALSE(JournalPruefsummeDerDatei(pfad, -1, 0, &fehler).has_value());
    EXPECT_TRUE(fehler.contains("d.bin")) << fehler.toStdString();
    QFile d(pfad);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write(inhalt(100));
    d.close();
    for (const auto& [ab, laenge] : {std::pair<qint64, qint64>{0, 101}, {99, 2}, {101, 0}}) {
        fehler.clear();
        EXPECT_FALSE(JournalPruefsummeDerDatei(pfad, ab, laenge, &fehler).has_value()) << ab << " " << laenge;
        EXPECT_FALSE(fehler.isEmpty());
    }
    EXPECT_TRUE(JournalPruefsummeDerDatei(pfad, 100, 0).has_value());
}

} // namespace
