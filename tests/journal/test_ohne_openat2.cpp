// A link at a data file's name is decided alike whether the system opens beneath a folder with
// openat2 or refuses that call (no such call, ENOSYS; a security profile, EPERM): a link that
// stays in its folder, below it or back in through "..", is followed by every reader and
// writer; a link that leads on to another link is refused by all of them and named as the
// link in its folder it is, never as one out of it, never as a file to be read only; nothing is
// written through it. A link out of the folder is refused as before.
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"
#include "platform/journal/NeueDatei.h"
#include "records/DateiOeffnen.h"
#include "records/Dateien.h"
#include "records/Dateinamen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// 0: openat2 as the system answers it; else the errno every openat2 of the process fails with.
std::atomic<int> openat2Antwort{0};
std::atomic<long> openat2Aufrufe{0};

} // namespace

// Every system call the process makes by number passes here (the executable's definition comes
// first): openat2 answered as the test says, every other one passed on.
extern "C" long syscall(long nummer, ...) noexcept
{
    va_list ap;
    va_start(ap, nummer);
    long a[6];
    for (long& x : a)
        x = va_arg(ap, long);
    va_end(ap);
    if (nummer == SYS_openat2) {
        ++openat2Aufrufe;
        if (const int e = openat2Antwort.load(); e != 0) {
            errno = e;
            return -1;
        }
    }
    using Echt = long (*)(long, ...);
    static const Echt echt = reinterpret_cast<Echt>(::dlsym(RTLD_NEXT, "syscall"));
    return echt(nummer, a[0], a[1], a[2], a[3], a[4], a[5]);
}

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

void schreiben(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(inhalt), inhalt.size());
}

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

} // namespace

TEST(OhneOpenat2, EineVerknuepfungImOrdnerWirdUeberallGleichEntschieden)
{
    enum class Art { Innen, Kette, Hinaus };
    struct Fall {
        const char* was;
        std::function<QString(const QString& daten)> ziel; // what the link at DZSN.DAT says
        Art art;
        const char* echt; // the file it leads to in the folder (Innen, Kette: the last of the chain)
    };
    const Fall faelle[] = {
        {"in the folder", [](const QString&) { return u("echt.DAT"); }, Art::Innen, "echt.DAT"},
        {"below it", [](const QString&) { return u("unter/echt.DAT"); }, Art::Innen, "unter/echt.DAT"},
        {"back in through ..", [](const QString&) { return u("../daten/unter/echt.DAT"); }, Art::Innen, "unter/echt.DAT"},
        {"absolute, in the folder", [](const QString& d) { return d + u("/unter/echt.DAT"); }, Art::Innen,
         "unter/echt.DAT"},
        {"on to another link", [](const QString&) { return u("zwischen.DAT"); }, Art::Kette, "echt.DAT"},
        {"back in, on to another link", [](const QString&) { return u("../daten/zwischen.DAT"); }, Art::Kette,
         "echt.DAT"},
        {"out of the folder", [](const QString& d) { return d + u("/../woanders/ziel.DAT"); }, Art::Hinaus, nullptr},
    };
    const struct {
        const char* was;
        int antwort;
    } systeme[] = {{"openat2 answered", 0}, {"openat2 missing", ENOSYS}, {"openat2 refused", EPERM}};

    for (const auto& sys : systeme) {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(sys.was) + ", " + f.was);
            QTemporaryDir tmp;
            ASSERT_TRUE(tmp.isValid());
            const QString daten = QFileInfo(tmp.path()).canonicalFilePath() + u("/daten");
            const QString woanders = QFileInfo(tmp.path()).canonicalFilePath() + u("/woanders");
            ASSERT_TRUE(QDir().mkpath(daten + u("/unter")));
            ASSERT_TRUE(QDir().mkpath(woanders));
            DatenordnerEintragen(daten);
            schreiben(daten + u("/echt.DAT"), "ABCDEFGH");
            schreiben(daten + u("/unter/echt.DAT"), "ABCDEFGH");
            schreiben(woanders + u("/ziel.DAT"), "GEHEIM-GEHEIM");
            ASSERT_TRUE(QFile::link(u("echt.DAT"), daten + u("/zwischen.DAT")));
            const QString link = daten + u("/DZSN.DAT");
            ASSERT_TRUE(QFile::link(f.ziel(daten), link));

            openat2Antwort = sys.antwort;
            openat2Aufrufe = 0;
            QStringList texte;
            const GeleseneDatei ganz = GewoehnlicheDateiLesen(link, 100);
            const QString listung = DatenDateiGrund(link, 100);
            const QString lesbar = NichtLesbarGrund(link);
            texte << ganz.grund << listung << lesbar << KeineDateiGrund(link);
            SatzDatei satz;
            QByteArray r;
            const bool satzGelesen = satz.oeffnen(link, 4, true) && satz.lesen(2, r);
            texte << satz.fehler().text << DateiFehlerText(satz.fehler().code, link);
            satz.schliessen();
            SatzDatei schreibend;
            const bool inPlatz = schreibend.oeffnen(link, 4) && schreibend.schreiben(1, QByteArray("wxyz"));
            texte << schreibend.fehler().text << DateiFehlerText(schreibend.fehler().code, link);
            schreibend.schliessen();
            QString fehlerAn, fehlerErsetzt;
            const bool an = StandardDateizugriff().schreibenAn(link, 4, "WXYZ", &fehlerAn);
            const bool ersetzt = DateiErsetzen(link, "NEU!NEU!", &fehlerErsetzt);
            texte << fehlerAn << fehlerErsetzt;
            openat2Antwort = 0;

            // A link in the folder is opened beneath it: the system's answer was asked for, and
            // where it refused, the decision was made without it.
            if (f.art != Art::Hinaus)
                EXPECT_GT(openat2Aufrufe.load(), 0);
            const bool gefolgt = f.art == Art::Innen;
            EXPECT_EQ(ganz.gelesen(), gefolgt);
            EXPECT_EQ(satzGelesen, gefolgt);
            EXPECT_EQ(inPlatz, gefolgt);
            EXPECT_EQ(an, gefolgt);
            EXPECT_EQ(ersetzt, gefolgt);
            for (const QString& t : std::as_const(texte)) {
                EXPECT_FALSE(t.contains(u("Nur zum Lesen"))) << qPrintable(t);
                EXPECT_FALSE(t.contains(u("GEHEIM"))) << qPrintable(t);
                if (f.art != Art::Hinaus)
                    EXPECT_FALSE(t.contains(u("außerhalb"))) << qPrintable(t);
            }
            const QString innen = QDir::toNativeSeparators(daten + u("/zwischen.DAT"));
            switch (f.art) {
            case Art::Innen:
                EXPECT_EQ(ganz.inhalt, "ABCDEFGH");
                EXPECT_EQ(r, "EFGH");
                EXPECT_EQ(lesen(daten + u("/") + u(f.echt)), "NEU!NEU!");
                EXPECT_TRUE(texte.join(QString()).isEmpty()) << qPrintable(texte.join(u("\n")));
                break;
            case Art::Kette:
                // Every refusal names the link as one in its folder, and where it leads.
                for (const QString& t : {ganz.grund, listung, lesbar, fehlerAn})
                    EXPECT_TRUE(t.contains(u("Verknüpfung auf ") + innen + u(" in ihrem Ordner"))) << qPrintable(t);
                EXPECT_TRUE(fehlerErsetzt.contains(innen + u(" in ihrem Ordner"))) << qPrintable(fehlerErsetzt);
                EXPECT_EQ(lesen(daten + u("/echt.DAT")), "ABCDEFGH");
                EXPECT_TRUE(QFileInfo(daten + u("/zwischen.DAT")).isSymLink());
                break;
            case Art::Hinaus:
                EXPECT_TRUE(ganz.grund.contains(u("außerhalb"))) << qPrintable(ganz.grund);
                break;
            }
            EXPECT_EQ(lesen(woanders + u("/ziel.DAT")), "GEHEIM-GEHEIM");
            EXPECT_TRUE(QFileInfo(link).isSymLink());
        }
    }
}
