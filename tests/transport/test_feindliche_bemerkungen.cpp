// What stands at a pupil's remark-file name and is no remark file: a named pipe (whose open
// waits for a writer for ever), a socket, a folder, a link to /dev/zero (which a read never
// finishes), a link to a file out of the data folder and a sparse file of 1 GiB. The class
// export, the network distribution and the class read-back (from either side) refuse the
// class and name the file with what stands there; no open of that name waits, and the memory
// the process holds does not grow by what the file would give. Counted as the process asks the
// system, never timed.
#include "entry/DemoUmgebung.h"
#include "platform/volumes/Volumes.h"
#include "records/Saetze.h"
#include "records/testing/DemoDatensatz.h"
#include "tests/common/KeineDatei.h"
#include "tests/common/Notbremse.h"
#include "tests/common/Systemaufrufe.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"
#include "shell/Sicherung.h"
#include "transport/Transport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

enum class Art { Pipe, Socket, Ordner, NullGeraet, LinkHinaus, GrossLeer };

struct ArtFall {
    Art art;
    const char* name;
};
const ArtFall arten[] = {
    {Art::Pipe, "a named pipe"},          {Art::Socket, "a socket"},
    {Art::Ordner, "a folder"},            {Art::NullGeraet, "a link to /dev/zero"},
    {Art::LinkHinaus, "a link out of the folder"}, {Art::GrossLeer, "a sparse file of 1 GiB"},
};

// What the refusal says stands there.
QString wort(Art a)
{
    switch (a) {
    case Art::Pipe: return test::KeineDateiWort(test::KeineDatei::Pipe);
    case Art::Socket: return test::KeineDateiWort(test::KeineDatei::Socket);
    case Art::Ordner: return test::KeineDateiWort(test::KeineDatei::Ordner);
    case Art::NullGeraet: return test::KeineDateiWort(test::KeineDatei::NullGeraet);
    case Art::LinkHinaus: return u("eine Verknüpfung auf ");
    case Art::GrossLeer: return u("größer als ");
    }
    return {};
}

// Puts `a` at `pfad` in place of the remark file; `aussen` is a folder out of the data folder.
bool legen(const QString& pfad, Art a, const QString& aussen)
{
    switch (a) {
    case Art::Pipe: return test::KeineDateiLegen(pfad, test::KeineDatei::Pipe);
    case Art::Socket: return test::KeineDateiLegen(pfad, test::KeineDatei::Socket);
    case Art::Ordner: return test::KeineDateiLegen(pfad, test::KeineDatei::Ordner);
    case Art::NullGeraet: return test::KeineDateiLegen(pfad, test::KeineDatei::NullGeraet);
    case Art::LinkHinaus: {
        QFile f(aussen + u("fremd.rtf"));
        if (!f.open(QIODevice::WriteOnly) || f.write("{\\rtf1 fremd}") < 0)
            return false;
        f.close();
        QFile::remove(pfad);
        return QFile::link(f.fileName(), pfad);
    }
    case Art::GrossLeer: {
        QFile::remove(pfad);
        QFile f(pfad);
        return f.open(QIODevice::WriteOnly) && f.resize(qint64(1) << 30);
    }
    }
    return false;
}

// The most the process has held so far, in KiB.
long hoechsterSpeicher()
{
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

enum class Weg { Ausgabe, Verteilung, EinlesenZurueck, EinlesenZentral };
struct WegFall {
    Weg weg;
    const char* name;
};
const WegFall wege[] = {
    {Weg::Ausgabe, "class export"},
    {Weg::Verteilung, "network distribution"},
    {Weg::EinlesenZurueck, "read-back, at the returned class's name"},
    {Weg::EinlesenZentral, "read-back, at the central name"},
};

} // namespace

TEST(FeindlicheBemerkungen, JedeArtAnEinemBemerkungsnamenWirdBenanntNieAbgewartet)
{
    for (const WegFall& w : wege) {
        for (const ArtFall& a : arten) {
            SCOPED_TRACE(std::string(w.name) + ": " + a.name);
            velto::testing::DemoUmgebung d{DemoDatensaetze().first().ordner};
            ASSERT_TRUE(d.bereit) << d.dialoge->lastMessage().text.toStdString();
            VlGlobal& g = d.g;
            ScriptedVolumesGuard medien;
            const QString stick = d.tmp.filePath(u("stick/"));
            const QString aussen = d.tmp.filePath(u("aussen/"));
            QDir().mkpath(stick);
            QDir().mkpath(aussen);
            medien.list = {Volume{stick, u("STICK"), VolumeType::Removable}};

            // The first class with a remark file, and that file.
            int pos = 0;
            QString name;
            const QStringList dateien = QDir(g.DatPfad).entryList(QDir::Files, QDir::Name);
            for (int p = 1; p <= g.KlVerzAnzahl && name.isEmpty(); ++p) {
                for (const QString& n : dateien) {
                    if (IstKlassenBemerkungsdatei(n, g.KlVerzName[p].trimmed())) {
                        pos = p;
                        name = n;
                        break;
                    }
                }
            }
            ASSERT_FALSE(name.isEmpty());
            const QString netz = d.tmp.filePath(u("netz/")) + SicherName(g.KlVerzName[pos].trimmed()) + u("/");
            QDir().mkpath(netz);
            const bool einlesen = w.weg == Weg::EinlesenZurueck || w.weg == Weg::EinlesenZentral;
            if (einlesen) {
                ASSERT_TRUE(KlasseVerteilen(g, pos, netz, {})) << d.dialoge->lastMessage().text.toStdString();
                ASSERT_TRUE(QFileInfo::exists(netz + name));
            }
            const QString ort = (w.weg == Weg::EinlesenZurueck ? netz : g.DatPfad) + name;
            ASSERT_TRUE(legen(ort, a.art, aussen)) << qPrintable(ort);
            d.dialoge->clear();

            velto::testing::oeffnungenZaehlen({name});
            const long vorher = velto::testing::wartendeOeffnungen(name);
            const long speicher = hoechsterSpeicher();
            const QString archiv = stick + u("Klasse.zip");
            bool ok = true;
            {
                const test::Notbremse bremse(std::string("the ") + w.name + " with " + a.name);
                switch (w.weg) {
                case Weg::Ausgabe: ok = KlasseAusgeben(g, pos, archiv, {}); break;
                case Weg::Verteilung: ok = KlasseVerteilen(g, pos, netz, {}); break;
                case Weg::EinlesenZurueck:
                case Weg::EinlesenZentral: ok = KlassenOrdnerEinlesen(g, netz); break;
                }
            }
            EXPECT_FALSE(ok);
            // Named with what stands there, in one message of the program.
            bool benannt = false;
            QStringList texte;
            for (const MessageRequest& m : d.dialoge->messages()) {
                texte << m.text;
                benannt = benannt || (m.text.contains(name + u(": ") + wort(a.art)));
            }
            EXPECT_TRUE(benannt) << texte.join(u("\n----\n")).toStdString();
            // Nothing waited on, and nothing of what it would give held.
            EXPECT_EQ(velto::testing::wartendeOeffnungen(name) - vorher, 0);
            EXPECT_LT(hoechsterSpeicher() - speicher, 200L * 1024);
            if (w.weg == Weg::Ausgabe)
                EXPECT_FALSE(QFileInfo::exists(archiv));
            if (w.weg == Weg::Verteilung)
                EXPECT_FALSE(QFileInfo::exists(netz + u("DZSN.DAT")));
            // A pipe is left as it was (another test of the same class comes after).
            QFile::remove(ort);
            QDir().rmdir(ort);
        }
    }
}

// A link out of the data folder at a remark-file name is refused the same way on every path
// that takes the folder's files: the pack ("Daten sichern"), the backup at the end, the class
// export, and the copy of the documents folder; each names the file with where the link leads.
TEST(FeindlicheBemerkungen, EinLinkHinausWirdAufJedemWegGleichAbgelehnt)
{
    velto::testing::DemoUmgebung d{DemoDatensaetze().first().ordner};
    ASSERT_TRUE(d.bereit) << d.dialoge->lastMessage().text.toStdString();
    VlGlobal& g = d.g;
    ScriptedVolumesGuard medien;
    const QString stick = d.tmp.filePath(u("stick/"));
    const QString aussen = d.tmp.filePath(u("aussen/"));
    QDir().mkpath(stick);
    QDir().mkpath(aussen);
    medien.list = {Volume{stick, u("STICK"), VolumeType::Removable}};
    int pos = 0;
    QString name;
    const QStringList dateien = QDir(g.DatPfad).entryList(QDir::Files, QDir::Name);
    for (int p = 1; p <= g.KlVerzAnzahl && name.isEmpty(); ++p)
        for (const QString& n : dateien)
            if (name.isEmpty() && IstKlassenBemerkungsdatei(n, g.KlVerzName[p].trimmed())) {
                pos = p;
                name = n;
            }
    ASSERT_FALSE(name.isEmpty());
    ASSERT_TRUE(legen(g.DatPfad + name, Art::LinkHinaus, aussen));
    const QString zeile = name + u(": eine Verknüpfung auf ") + QFileInfo(aussen + u("fremd.rtf")).canonicalFilePath()
                          + u(" außerhalb ihres Ordners");
    const auto genannt = [&] {
        for (const MessageRequest& m : d.dialoge->messages())
            if (m.text.contains(zeile))
                return true;
        return false;
    };
    d.dialoge->clear();
    EXPECT_FALSE(DatensatzPacken(g, stick + u("Daten.zip")));
    EXPECT_TRUE(genannt()) << d.dialoge->lastMessage().text.toStdString();
    // With the way out.
    EXPECT_TRUE(d.dialoge->lastMessage().text.contains(u("(bitte ersetzen Sie es durch die Datei selbst oder entfernen Sie es)")))
        << d.dialoge->lastMessage().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(stick + u("Daten.zip")));
    d.dialoge->clear();
    g.AutoSicherung = 1;
    EXPECT_FALSE(AutomatischeSicherung(g, QDate(2026, 3, 2)));
    EXPECT_TRUE(genannt()) << d.dialoge->lastMessage().text.toStdString();
    d.dialoge->clear();
    EXPECT_FALSE(KlasseAusgeben(g, pos, stick + u("Klasse.zip"), {}));
    EXPECT_TRUE(genannt()) << d.dialoge->lastMessage().text.toStdString();

    // The documents folder: a link out and a link to /dev/zero among the cards, each named with
    // what stands there; nothing copied through them.
    const QString doku = g.DatPfad + u("Zeugnisdokument_4a/");
    QDir().mkpath(doku);
    QFile karte(doku + u("karte.pdf"));
    ASSERT_TRUE(karte.open(QIODevice::WriteOnly));
    karte.write("%PDF-1.4");
    karte.close();
    ASSERT_TRUE(QFile::link(aussen + u("fremd.rtf"), doku + u("fremd.pdf")));
    ASSERT_TRUE(test::KeineDateiLegen(doku + u("null.pdf"), test::KeineDatei::NullGeraet));
    d.dialoge->clear();
    TransportUmgebung t;
    t.medium = stick;
    EXPECT_FALSE(DokumenteKopieren(g, doku, stick + u("Dokumente/"), t));
    const QString text = d.dialoge->lastMessage().text;
    EXPECT_TRUE(text.contains(u("fremd.pdf: eine Verknüpfung auf "))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("null.pdf: ") + test::KeineDateiWort(test::KeineDatei::NullGeraet))) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(stick + u("Dokumente/fremd.pdf")));
    EXPECT_FALSE(QFileInfo::exists(stick + u("Dokumente/null.pdf")));
}

// Checksums the data set received with its class that are larger than its pupils can need are
// not read: the class goes out without them, and the export says so and why.
TEST(FeindlicheBemerkungen, EineAusgabeOhnePruefsummenSagtEsUndWarum)
{
    velto::testing::DemoUmgebung d{DemoDatensaetze().first().ordner};
    ASSERT_TRUE(d.bereit) << d.dialoge->lastMessage().text.toStdString();
    VlGlobal& g = d.g;
    ScriptedVolumesGuard medien;
    const QString stick = d.tmp.filePath(u("stick/"));
    QDir().mkpath(stick);
    medien.list = {Volume{stick, u("STICK"), VolumeType::Removable}};
    {
        QFile f(g.DatPfad + u("AUSZUG.SUM"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(64) << 20));
    }
    d.dialoge->clear();
    ASSERT_TRUE(KlasseAusgeben(g, 1, stick + u("Klasse.zip"), {})) << d.dialoge->lastMessage().text.toStdString();
    bool gesagt = false;
    for (const MessageRequest& m : d.dialoge->messages())
        gesagt = gesagt
                 || (m.text.contains(u("geht ohne die Prüfsummen ihrer Ausgabe hinaus")) && m.text.contains(u("AUSZUG.SUM"))
                     && m.text.contains(u("größer als ")));
    EXPECT_TRUE(gesagt) << d.dialoge->lastMessage().text.toStdString();
}
