// The single-instance guard: a second start finds the first, asks it to the front, and a
// lock left by a dead instance is taken over.
#include "common/KeineDatei.h"
#include "common/KurzerOrdner.h"
#include "shell/EinzelInstanz.h"

#include <QDir>
#include <QScopeGuard>
#include <QLockFile>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>
#include <optional>
#include <unistd.h>

using namespace velto;

namespace {

// The paths removed by unlink(2) while `g_merken` is set, whoever asks (our code or Qt's).
bool g_merken = false;
QList<QByteArray> g_entfernt;

} // namespace

extern "C" int unlink(const char* pfad)
{
    static const auto echt = reinterpret_cast<int (*)(const char*)>(::dlsym(RTLD_NEXT, "unlink"));
    if (g_merken)
        g_entfernt << QByteArray(pfad);
    return echt(pfad);
}

class TestEinzelInstanz : public QObject {
    Q_OBJECT

private slots:
    void zweiterStartHoltDenErstenNachVorn()
    {
        // The key is the socket's path: in a short folder of the test's own, where it fits
        // whatever TMPDIR is, beside the lock file.
        const test::KurzerOrdner kurz;
        QVERIFY(kurz.isValid());
        const QString key = kurz.filePath(QStringLiteral("velto-test"));
        auto erste = std::make_unique<EinzelInstanz>(key, kurz.path());
        QVERIFY(erste->alleinig());
        QSignalSpy spy(erste.get(), &EinzelInstanz::aktivieren);

        EinzelInstanz zweite(key, kurz.path());
        QVERIFY(!zweite.alleinig());
        QVERIFY(zweite.andereAktivieren(200));
        QVERIFY(spy.wait(2000));
        QCOMPARE(spy.count(), 1);

        // Once the first has ended, the next start runs alone.
        erste.reset();
        EinzelInstanz dritte(key, kurz.path());
        QVERIFY(dritte.alleinig());
    }

    // A lock folder so deep that the socket beside it would not fit a socket address (a long
    // TMPDIR): the second start still finds the first and brings it to the front; also where an
    // instance died and left its socket at that place under /tmp, with a temporary folder
    // (TMPDIR) other than /tmp, as the socket is removed where it lies.
    void einTieferOrdnerLaesstDenZweitenStartDenErstenFinden_data()
    {
        QTest::addColumn<bool>("toterSocket");
        QTest::newRow("nothing left") << false;
        QTest::newRow("a dead instance's socket, TMPDIR elsewhere") << true;
    }
    void einTieferOrdnerLaesstDenZweitenStartDenErstenFinden()
    {
        QFETCH(bool, toterSocket);
        QTemporaryDir dir;
        QString tief = dir.path();
        while (tief.size() < 130)
            tief += QStringLiteral("/ein-tiefer-ordner");
        QVERIFY(QDir().mkpath(tief));
        const QString key = QStringLiteral("velto-test-tief-%1").arg(QCoreApplication::applicationPid());
        const QByteArray ausweich = QFile::encodeName(QDir(QStringLiteral("/tmp")).filePath(key));
        const QByteArray tmpVorher = qgetenv("TMPDIR");
        const auto zurueck = qScopeGuard([&] {
            ::unlink(ausweich.constData());
            tmpVorher.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmpVorher);
        });
        if (toterSocket) {
            QVERIFY(test::SocketLegen(ausweich));
            qputenv("TMPDIR", QFile::encodeName(tief));
        }
        auto erste = std::make_unique<EinzelInstanz>(key, tief);
        g_entfernt.clear();
        g_merken = true;
        const bool alleinig = erste->alleinig();
        g_merken = false;
        QVERIFY(alleinig);
        // The dead instance's socket is removed where it lies, at the place under /tmp.
        if (toterSocket)
            QVERIFY2(g_entfernt.contains(ausweich), g_entfernt.join(", ").constData());
        QSignalSpy spy(erste.get(), &EinzelInstanz::aktivieren);
        EinzelInstanz zweite(key, tief);
        QVERIFY(!zweite.alleinig());
        QVERIFY(zweite.andereAktivieren(2000));
        QVERIFY(spy.wait(2000));
        QCOMPARE(spy.count(), 1);
    }

    // One instance per account, known by the account, whatever the environment says: a start
    // whose environment names another user (or none) has the same key.
    void derSchluesselKommtVomKonto()
    {
        const char* const namen[] = {"USER", "USERNAME", "LOGNAME"};
        QList<std::optional<QByteArray>> vorher;
        for (const char* v : namen)
            vorher << (qEnvironmentVariableIsSet(v) ? std::optional<QByteArray>(qgetenv(v)) : std::nullopt);
        const QString schluessel = EinzelInstanz().schluessel();
        for (const QByteArray& wert : {QByteArray("nicht.dieses.konto"), QByteArray()}) {
            for (const char* v : namen)
                wert.isEmpty() ? qunsetenv(v) : qputenv(v, wert);
            QCOMPARE(EinzelInstanz().schluessel(), schluessel);
        }
        for (int i = 0; i < 3; ++i)
            vorher[i] ? qputenv(namen[i], *vorher[i]) : qunsetenv(namen[i]);
    }

    void verwaisteSperreWirdUebernommen()
    {
        QTemporaryDir dir;
        const QString key = QStringLiteral("velto-test-tot-%1").arg(QCoreApplication::applicationPid());
        // The lock of an instance whose process no longer exists.
        {
            QFile f(dir.filePath(key + ".lock"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("2147483000\nvelto\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        }
        EinzelInstanz i(key, dir.path());
        QVERIFY(i.alleinig());
        // Nobody listens for a dead instance.
        EinzelInstanz j(key + "-niemand", dir.path());
        QVERIFY(!j.andereAktivieren(200));
    }
};

QTEST_MAIN(TestEinzelInstanz)
#include "test_einzelinstanz.moc"
