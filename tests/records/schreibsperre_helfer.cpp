// A program taking the write lock of a data folder, for the tests of its mutual exclusion. Each
// time it holds the lock it enters the count from outside (common/Ausschluss.h) and leaves it
// before it gives the lock back. What it does and meets it says by files in a signal folder:
// "blick-<nr>" grows by a byte at each look at a lock another holds, "drin-<nr>" stands while it
// is inside, "fertig-<nr>" once it has ended.
//
//   schreibsperre_helfer <data folder> <count folder> <signal folder> <nr> <mode>
//
//   halten    takes the lock, says so ("gehalten-<nr>") and holds it until it is killed;
//   schleife  takes and gives back the lock until the signal folder holds "ende"; when it finds
//             "halt-<nr>" there as it holds the lock, it says so ("gehalten-<nr>") and holds it
//             until it is killed;
//   verzahnt  takes the lock once, meeting the other program of this mode (nr 0 and 1) where a
//             lock left behind is removed: the first to get there goes on once the other has
//             looked twice at the lock since (or got there too); the second goes on once the
//             other is inside. Inside, it stays until the other is inside too or has looked
//             again.
//
// At the end: "fertig <times held>", and every box shown ("box <text>"); "zeit <what>" when a
// meeting was waited for in vain for a minute.
#include "common/Ausschluss.h"
#include "common/Helferprogramm.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/VlGlobal.h"
#include "records/dienste/Mehrplatz.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace velto;
using velto::test::sag;

namespace {

QString signale;
int nr = 0;

QString signal(const QString& name) { return QDir(signale).filePath(name); }
QString signal(const char* name, int wer) { return signal(QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(wer)); }

void anlegen(const QString& pfad)
{
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

qint64 blicke(int wer) { return QFileInfo(signal("blick", wer)).size(); }

// Waits until `bis` holds (at most a minute: then says what it waited for).
void warten(const std::function<bool()>& bis, const char* was)
{
    QElapsedTimer uhr;
    uhr.start();
    while (!bis()) {
        if (uhr.elapsed() > 60000) {
            sag(QByteArray("zeit ") + was);
            return;
        }
        QThread::usleep(500);
    }
}

void festhalten()
{
    anlegen(signal("gehalten", nr));
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 6)
        return 3;
    ScriptedDialogsGuard dialoge;
    const QString zaehlung = a.at(2);
    signale = a.at(3);
    nr = a.at(4).toInt();
    const QString art = a.at(5);
    const int anderer = 1 - nr;

    VlGlobal g;
    g.DatPfad = a.at(1);
    // Nothing here asks the user: a lock that does not change hands is waited for.
    MehrplatzEinstellungen(g).wartezeitMs = 600000;
    MehrplatzEinstellungen(g).platzStillMs = 500;

    SchreibsperreAnsehen = [](const QString&, bool offen) {
        if (offen)
            return;
        const int fd = ::open(QFile::encodeName(signal("blick", nr)).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(fd, ".", 1);
            ::close(fd);
        }
    };
    if (art == QLatin1String("verzahnt"))
        SchreibsperreEntfernen = [](const QString&) {
            anlegen(signal("haken", nr));
            const int erster = ::open(QFile::encodeName(signal(QStringLiteral("haken-erster"))).constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (erster >= 0) {
                ::close(erster);
                const qint64 vorher = blicke(1 - nr);
                warten([vorher] {
                    return blicke(1 - nr) >= vorher + 2 || QFile::exists(signal("haken", 1 - nr))
                        || QFile::exists(signal("fertig", 1 - nr));
                }, "der andere sieht die Sperre");
            } else {
                warten([] { return QFile::exists(signal("drin", 1 - nr)) || QFile::exists(signal("fertig", 1 - nr)); },
                       "der andere ist drin");
            }
        };

    int gehalten = 0;
    do {
        const Schreibsperre sperre(g);
        if (!sperre)
            break;
        ++gehalten;
        const test::Ausschluss drinnen(zaehlung);
        anlegen(signal("drin", nr));
        if (art == QLatin1String("halten") || QFile::exists(signal("halt", nr)))
            festhalten();
        if (art == QLatin1String("verzahnt")) {
            const qint64 vorher = blicke(anderer);
            warten([&] {
                return QFile::exists(signal("drin", anderer)) || blicke(anderer) > vorher
                    || QFile::exists(signal("fertig", anderer));
            }, "der andere ist drin oder sieht die Sperre");
        }
        QFile::remove(signal("drin", nr));
    } while (art == QLatin1String("schleife") && !QFile::exists(signal(QStringLiteral("ende"))));
    sag("fertig " + QByteArray::number(gehalten));
    for (const MessageRequest& m : dialoge->messages())
        sag("box " + m.text.toUtf8().replace('\n', ' ').replace('\r', ' '));
    anlegen(signal("fertig", nr));
    return 0;
}
