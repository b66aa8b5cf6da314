// The coordinator's class export while colleagues open the same data set, each program a process
// of its own: every file the export makes in the shared folder (the probe, the archive written
// beside its place, the zip library's temporary file) lies under the exporting program's lock,
// so that no other program's load takes it for left over and sweeps it away.
#include "common/Prozessausgabe.h"
#include "records/testing/DatensatzBauer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace velto;

namespace {

class MehrplatzAuszug : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(schnell.isValid());
        daten = schnell.path() + QStringLiteral("/daten/");
        prg = schnell.path() + QStringLiteral("/prg/");
        QDir().mkpath(daten);
        QDir().mkpath(prg);
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("VS"));
        b.klasse(QStringLiteral("3a"), 3);
        for (int i = 1; i <= 12; ++i)
            b.schueler(QStringLiteral("3a"), QStringLiteral("Kind%1").arg(i, 2, 10, QLatin1Char('0')),
                       QStringLiteral("Kim"), QStringLiteral("W"))
                ->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), "3RD"));
        QString fehler;
        ASSERT_TRUE(b.schreiben(daten, prg, &fehler)) << fehler.toStdString();
    }

    std::unique_ptr<QProcess> starten(const QStringList& argumente)
    {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(VELTO_TRANSPORT_HELFER), argumente);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    static void anlegen(const QString& pfad)
    {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // On a memory file system where there is one: the test is about what the programs do to
    // each other's files, not about the disk.
    QTemporaryDir schnell{(QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                               : QDir::tempPath())
                          + QStringLiteral("/velto-auszug-XXXXXX")};
    QString daten;
    QString prg;
};

} // namespace

// Two programs open the set over and over while a third exports the class 50 times into the data
// folder, or into the program folder (which every load looks after as well): every export
// stands, none is told it could not write its archive, the openers are never refused, and
// nothing of the exports is left in the folder.
TEST_F(MehrplatzAuszug, ExportsIntoAFolderOthersLoadsLookAfterAllStand)
{
    constexpr int kAusgaben = 50;
    for (const QString* ziel : {&daten, &prg}) {
        SCOPED_TRACE(ziel->toStdString());
        const QString los = schnell.path() + QStringLiteral("/los") + QFileInfo(QDir::cleanPath(*ziel)).fileName();
        const QString ende = los + QStringLiteral(".ende");
        std::vector<std::unique_ptr<QProcess>> oeffner;
        for (int i = 0; i < 2; ++i)
            oeffner.push_back(starten({QStringLiteral("oeffnen"), daten, prg, ende}));
        auto aus = starten({QStringLiteral("ausgeben"), daten, prg, *ziel, QString::number(kAusgaben), los});
        for (auto& p : oeffner)
            ASSERT_TRUE(velto::test::AusgabeBis(*p, "geladen").contains("geladen")) << p->readAllStandardError().constData();
        ASSERT_TRUE(velto::test::AusgabeBis(*aus, "geladen").contains("geladen")) << aus->readAllStandardError().constData();
        anlegen(los);

        ASSERT_TRUE(aus->waitForFinished(120000));
        const QByteArray bericht = aus->readAllStandardOutput();
        anlegen(ende);
        EXPECT_TRUE(bericht.contains("fertig " + QByteArray::number(kAusgaben) + " 0\n")) << bericht.constData();
        EXPECT_FALSE(bericht.contains("box ")) << bericht.constData();
        for (int i = 0; i < kAusgaben; ++i)
            EXPECT_TRUE(QFileInfo(*ziel + QStringLiteral("Klasse%1.zip").arg(i)).isFile()) << i;
        for (auto& p : oeffner) {
            ASSERT_TRUE(p->waitForFinished(60000));
            const QByteArray o = p->readAllStandardOutput();
            EXPECT_TRUE(QRegularExpression(QStringLiteral("fertig [1-9][0-9]* 0\n")).match(QString::fromUtf8(o)).hasMatch())
                << o.constData();
            EXPECT_FALSE(o.contains("box ")) << o.constData();
        }
        const QStringList reste =
            QDir(*ziel).entryList({QStringLiteral(".velto-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
        EXPECT_TRUE(reste.isEmpty()) << qPrintable(reste.join(' '));
        EXPECT_FALSE(QFileInfo::exists(*ziel + QStringLiteral("sicherungen")));
    }
}
