// What the plain-file reader says of a name it does not read, every way it can meet one: in
// the program's words, what stands there, never the system's own error text.
#include "common/KeineDatei.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Journal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Whether a text holds any of the system's own error texts.
bool systemText(const QString& text)
{
    for (int e = 1; e < 134; ++e) {
        const QString s = QString::fromLocal8Bit(std::strerror(e));
        if (!s.isEmpty() && text.contains(s, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

TEST(SystemFehlerGrund, JederFehlerInDenWortenDesProgramms)
{
    for (int e = 1; e < 134; ++e) {
        SCOPED_TRACE(e);
        const QString grund = SystemFehlerGrund(e);
        EXPECT_FALSE(grund.isEmpty());
        EXPECT_FALSE(systemText(grund)) << grund.toStdString();
    }
    // Each error the program words itself, by every number that means it: the refused rights
    // as the file's rights (EACCES) and as an operation the system does not permit (EPERM).
    const std::pair<int, const char*> worte[] = {
        {ENOENT, "nicht vorhanden"},
        {EACCES, "Sie haben keine Berechtigung dazu"},
        {EPERM, "Sie haben keine Berechtigung dazu"},
        {EISDIR, "keine gewöhnliche Datei, sondern ein Ordner"},
        {ENOTDIR, "wo ein Ordner stehen soll, steht eine Datei"},
        {ELOOP, "eine Verknüpfung, die im Kreis führt"},
        {ENAMETOOLONG, "ihr Name ist zu lang"},
        {EIO, "der Datenträger meldet einen Lese- oder Schreibfehler"},
        {EMFILE, "es sind zu viele Dateien geöffnet"},
        {ENFILE, "es sind zu viele Dateien geöffnet"},
        {ENOSPC, "auf dem Datenträger ist nicht genug Platz frei"},
        {EDQUOT, "auf dem Datenträger ist nicht genug Platz frei"},
        {EROFS, "der Datenträger ist schreibgeschützt"},
        {ENXIO, "ein Gerät, das nicht bereit ist"},
        {ENODEV, "ein Gerät, das nicht bereit ist"},
        {EBUSY, "sie wird gerade von einem anderen Programm benutzt"},
        {ETXTBSY, "sie wird gerade von einem anderen Programm benutzt"},
        {EFBIG, "sie ist zu groß"},
        {EOVERFLOW, "sie ist zu groß"},
        {ENOMEM, "der Arbeitsspeicher reicht nicht aus"},
        {ESTALE, "die Netzwerkfreigabe, auf der sie liegt, ist nicht mehr erreichbar"},
    };
    for (const auto& [e, wort] : worte)
        EXPECT_EQ(SystemFehlerGrund(e), u(wort)) << e;
    // Only an error the program has no words for is named by its number.
    EXPECT_EQ(SystemFehlerGrund(EPROTO), u("das System meldet Fehler Nr. %1").arg(EPROTO));
}

// The sentence a failed write or removal ends with says the reader's words for the same error.
TEST(SystemFehlerGrund, DerSatzEinesDateifehlersSagtDieselbenWorte)
{
    for (int e = 1; e < 134; ++e) {
        SCOPED_TRACE(e);
        QString satz = SystemFehlerGrund(e) + u(".");
        satz[0] = satz.at(0).toUpper();
        EXPECT_EQ(DateiFehlerGrund(e), satz);
    }
    EXPECT_EQ(DateiFehlerGrund(ENOSPC), u("Auf dem Datenträger ist nicht genug Platz frei."));
}

// Every kind the reader meets, through each of its ways in: the whole read, the read in pieces,
// the open for a QIODevice, the bare open, the look of a listing and the look for a message.
TEST(DateiLesen, JedeArtWirdBeimNamenGenanntOhneSystemtext)
{
    QTemporaryDir dir;
    const QString ordner = dir.path() + u("/");
    const QString pfad = ordner + u("datei");
    using Art = velto::test::KeineDatei;
    struct Fall {
        const char* was;
        std::function<bool()> legen;
        QString grund;      // what every way in says; empty: the file is read
        qint64 hoechstens = 100;
    };
    const auto art = [&](Art a) { return [&pfad, a] { return velto::test::KeineDateiLegen(pfad, a); }; };
    const auto datei = [&](const QByteArray& inhalt) {
        return [&pfad, inhalt] {
            QFile f(pfad);
            return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size();
        };
    };
    const Fall faelle[] = {
        {"nothing", [] { return true; }, u("nicht vorhanden")},
        {"a link that leads nowhere", [&] { return QFile::link(ordner + u("weg"), pfad); },
         u("eine Verknüpfung auf ") + ordner + u("weg, die ins Leere führt")},
        {"a link in a circle", [&] { return QFile::link(pfad, pfad); }, u("eine Verknüpfung, die im Kreis führt")},
        {"a named pipe", art(Art::Pipe), velto::test::KeineDateiWort(Art::Pipe)},
        {"a socket", art(Art::Socket), velto::test::KeineDateiWort(Art::Socket)},
        {"a folder", art(Art::Ordner), velto::test::KeineDateiWort(Art::Ordner)},
        {"a link to /dev/zero", art(Art::NullGeraet), velto::test::KeineDateiWort(Art::NullGeraet)},
        {"too large", datei(QByteArray(101, 'x')), u("größer als 100 Bytes, sie ist 101 Bytes groß")},
        {"a file where a folder should be",
         [&] { return datei("x")() && QFile::rename(pfad, ordner + u("teil")) && QFile::link(ordner + u("teil/x"), pfad); },
         u("wo ein Ordner stehen soll, steht eine Datei")},
        {"cut short: read as far as it goes", datei("{\\rtf1 halb"), QString()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        for (const QString& n : QDir(ordner).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (QFileInfo(ordner + n).isDir() && !QFileInfo(ordner + n).isSymLink())
                QDir(ordner + n).removeRecursively();
            else
                QFile::remove(ordner + n);
        }
        ASSERT_TRUE(f.legen());

        const GeleseneDatei ganz = GewoehnlicheDateiLesen(pfad, f.hoechstens);
        EXPECT_EQ(LeseGrund(ganz), f.grund);
        EXPECT_EQ(ganz.gelesen(), f.grund.isEmpty());

        StueckweiseDatei stuecke(pfad, f.hoechstens);
        char puffer[16];
        while (stuecke.lesen(puffer, sizeof puffer) > 0) {
        }
        if (stuecke.zustand() != GeleseneDatei::Fehlt)
            EXPECT_EQ(stuecke.grund(), f.grund);

        // The opens do not bound the size; the look of a listing names the size as the read does.
        const QString ohneGroesse = f.grund.startsWith(u("größer")) ? QString() : f.grund;
        EXPECT_EQ(NichtLesbarGrund(pfad), ohneGroesse);
        QFile q;
        QString grund;
        EXPECT_EQ(GewoehnlicheDateiZumLesen(q, pfad, &grund), ohneGroesse.isEmpty());
        EXPECT_EQ(grund, ohneGroesse);
        int err = 0;
        QString offen;
        const int fd = GewoehnlicheDateiOeffnen(pfad, O_RDONLY, &err, &offen);
        if (fd >= 0)
            ::close(fd);
        EXPECT_EQ(offen, ohneGroesse);
        const QString liste = DatenDateiGrund(pfad, f.hoechstens, LinkHinaus::Folgen);
        if (f.grund != u("nicht vorhanden"))
            EXPECT_EQ(liste, f.grund);

        for (const QString& t : {LeseGrund(ganz), stuecke.grund(), grund, offen, liste}) {
            EXPECT_FALSE(systemText(t)) << t.toStdString();
            EXPECT_FALSE(t.contains(u("No such")) || t.contains(u("Too many")) || t.contains(u("directory")))
                << t.toStdString();
        }
    }
}

} // namespace
