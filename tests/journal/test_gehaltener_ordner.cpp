// A folder held (the data folder a load opened, a folder opened for an action) is used through
// what is held: its listings, syncs, emptying and every OffenerOrdner of it open nothing, not
// even "." beneath its descriptor. The descriptors of one folder share its read position, so a
// listing after another still sees every name. Whether the data folder held is still there is
// asked once per operation, whatever the operation does in it. The opens and looks are counted as
// the process asks the system for them.
#include "common/Prozessausgabe.h"
#include "common/Systemaufrufe.h"
#include "platform/journal/Ausgabe.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerLeeren.h"
#include "platform/journal/OrdnerNamen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <thread>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace velto;
using namespace velto::testing;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The names of the open folder `fd` as one listing reads them, sorted.
QStringList gelesen(int fd)
{
    QStringList out;
    OrdnerEintraege e;
    if (!e.lesen(fd))
        return {u("<nicht lesbar>")};
    e.fuerJeden([&](const char* n, qsizetype laenge, uchar) { out << QString::fromUtf8(n, laenge); });
    out.sort();
    return out;
}

// Every open of the process while `tun` runs.
long oeffnungenBei(const QString& ordner, const std::function<void()>& tun)
{
    alleOeffnungenZaehlen(ordner);
    tun();
    long alle = 0;
    const QHash<QString, long> je = alleOeffnungen();
    for (auto it = je.cbegin(); it != je.cend(); ++it)
        alle += it.value();
    return alle;
}

} // namespace

TEST(GehaltenerOrdner, ListungSyncUndOeffnenEinesGehaltenenOrdnersOeffnenNichts)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString daten = tmp.path() + u("/daten");
    ASSERT_TRUE(QDir().mkpath(daten));
    // A run folder the program made (only such a folder it empties).
    ASSERT_TRUE(OffenerOrdner::unterordner(OffenerOrdner::eintreten(daten), u("lauf"), true));
    for (const char* n : {"/A.DAT", "/B.DAT", "/lauf/C.DAT", "/lauf/D.DAT"})
        ASSERT_TRUE(test::DateiSchreiben(daten + u(n), "x"));
    ASSERT_TRUE(DatenordnerEintragen(daten).isEmpty());
    // A run folder, held as an action holds it.
    const OffenerOrdner lauf = OffenerOrdner::eintreten(daten + u("/lauf"));
    ASSERT_TRUE(lauf) << lauf.fehler().toStdString();

    struct Fall {
        const char* was;
        std::function<void()> tun;
    };
    const std::vector<Fall> faelle = {
        {"a listing of the data folder",
         [&] {
             const int fd = OrdnerLesendOeffnen(daten);
             EXPECT_EQ(gelesen(fd), (QStringList{u("A.DAT"), u("B.DAT"), u("lauf")}));
             ::close(fd);
         }},
        {"a sync of the data folder", [&] { StandardDateizugriff().ordnerSichern(daten); }},
        {"the data folder as an OffenerOrdner",
         [&] {
             const OffenerOrdner o = OffenerOrdner::oeffnen(daten);
             EXPECT_TRUE(o);
             EXPECT_EQ(gelesen(o.fd()).size(), 3);
         }},
        {"the data folder as an output folder",
         [&] { EXPECT_EQ(AusgabeOrdner::oeffnen(daten, QString(), false).namen().size(), 3); }},
        {"a listing of the run folder",
         [&] {
             const int fd = OrdnerLesendOeffnen(lauf.pfad());
             EXPECT_EQ(gelesen(fd), (QStringList{u("C.DAT"), u("D.DAT")}));
             ::close(fd);
         }},
        {"a sync of the run folder", [&] { StandardDateizugriff().ordnerSichern(lauf.pfad()); }},
        {"the run folder as an OffenerOrdner", [&] { EXPECT_TRUE(OffenerOrdner::oeffnen(lauf.pfad())); }},
        {"the run folder emptied",
         [&] {
             QString fehler;
             EXPECT_TRUE(OrdnerSicherLeeren(lauf, OrdnerLeerenArt::Leeren, &fehler)) << fehler.toStdString();
             EXPECT_FALSE(QFile::exists(daten + u("/lauf/C.DAT")));
         }},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(oeffnungenBei(daten, f.tun), 0) << f.was;
        EXPECT_EQ(punktOrdnerOeffnungen(), 0) << f.was;
    }
    DatenordnerFreigeben(daten);
}

TEST(GehaltenerOrdner, ZweiListungenNacheinanderSehenBeideAlleNamen)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString daten = tmp.path() + u("/daten");
    ASSERT_TRUE(QDir().mkpath(daten));
    QStringList alle;
    // More names than one block of the system's entries holds, so that a listing ends far from
    // the start.
    for (int i = 0; i < 3000; ++i) {
        alle << u("DATEI_%1_MIT_EINEM_LANGEN_NAMEN.DAT").arg(i, 4, 10, QLatin1Char('0'));
        ASSERT_TRUE(test::DateiSchreiben(daten + u("/") + alle.last(), "x"));
    }
    alle.sort();
    ASSERT_TRUE(DatenordnerEintragen(daten).isEmpty());
    // Two descriptors of the held folder, one read after the other, then the first again: each
    // shares the read position the one before left at the end.
    const int eins = OrdnerLesendOeffnen(daten);
    const int zwei = OrdnerLesendOeffnen(daten);
    ASSERT_GE(eins, 0);
    ASSERT_GE(zwei, 0);
    EXPECT_EQ(gelesen(eins), alle);
    EXPECT_EQ(gelesen(zwei), alle);
    EXPECT_EQ(gelesen(eins), alle);
    ::close(eins);
    ::close(zwei);
    const AusgabeOrdner o = AusgabeOrdner::oeffnen(daten, QString(), false);
    EXPECT_EQ(o.namen().size(), alle.size());
    EXPECT_EQ(o.namen().size(), alle.size());
    // Two threads listing it at once, each through a descriptor of its own: no listing runs
    // into the other's read position.
    std::atomic<int> falsch{0};
    const auto listen = [&] {
        for (int i = 0; i < 40; ++i) {
            const int fd = OrdnerLesendOeffnen(daten);
            if (gelesen(fd) != alle)
                ++falsch;
            ::close(fd);
        }
    };
    std::thread a(listen);
    std::thread b(listen);
    a.join();
    b.join();
    EXPECT_EQ(falsch.load(), 0);
    DatenordnerFreigeben(daten);
}

// Whether the data folder held is still the folder held (a look at it, a round trip on a network
// share) is asked once for an operation, whatever it does there: a look at a name found and one
// missing, a read, a whole file made with the rights its folder gives, a change in place with its
// lock, its copies and its journal. Each operation asks anew.
TEST(GehaltenerOrdner, EineOperationFragtNachDemGehaltenenOrdnerEinmal)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString daten = tmp.path() + u("/daten");
    ASSERT_TRUE(QDir().mkpath(daten));
    for (const char* n : {"/A.DAT", "/B.DAT"})
        ASSERT_TRUE(test::DateiSchreiben(daten + u(n), "x"));
    ASSERT_TRUE(DatenordnerEintragen(daten).isEmpty());
    ordnerZaehlen(daten);
    for (int operation = 0; operation < 2; ++operation) {
        SCOPED_TRACE(operation);
        const OrdnerIndexKlammer klammer;
        const long vorher = aufrufe().ordnerStats;
        EXPECT_TRUE(AustauschPfadDa(daten + u("/A.DAT")));
        EXPECT_FALSE(AustauschPfadDa(daten + u("/FEHLT.DAT")));
        EXPECT_EQ(GewoehnlicheDateiLesen(daten + u("/B.DAT"), 100).inhalt, "x");
        QString fehler;
        EXPECT_TRUE(DateiGanzErsetzen(Ordnerplatz(daten + u("/NEU%1.DAT").arg(operation)), "neu", &fehler))
            << qPrintable(fehler);
        AenderungsKlammer aenderung(daten, u("Test"));
        ASSERT_TRUE(aenderung.beginnen(QStringList{daten + u("/A.DAT"), daten + u("/C%1.DAT").arg(operation)}, &fehler))
            << qPrintable(fehler);
        ASSERT_TRUE(aenderung.schreiben(daten + u("/A.DAT"), "y", &fehler)) << qPrintable(fehler);
        ASSERT_TRUE(aenderung.abschliessen());
        EXPECT_EQ(aufrufe().ordnerStats - vorher, 1);
    }
    DatenordnerFreigeben(daten);
}

// A look at whether a name stands in the held data folder, outside an operation, asks whether the
// folder is still there only when it finds nothing: a removed folder has no names, so a name found
// says it is there, and each look at a name that is there costs no look at the folder.
TEST(GehaltenerOrdner, EinGefundenerNameFragtNichtNachDemGehaltenenOrdner)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString daten = tmp.path() + u("/daten");
    ASSERT_TRUE(QDir().mkpath(daten));
    ASSERT_TRUE(test::DateiSchreiben(daten + u("/A.DAT"), "x"));
    ASSERT_TRUE(DatenordnerEintragen(daten).isEmpty());
    ordnerZaehlen(daten);
    long vorher = aufrufe().ordnerStats;
    for (int blick = 0; blick < 5; ++blick)
        EXPECT_EQ(ArtVon(daten + u("/A.DAT")), PlatzArt::Datei);
    EXPECT_EQ(aufrufe().ordnerStats - vorher, 0);
    vorher = aufrufe().ordnerStats;
    EXPECT_EQ(ArtVon(daten + u("/FEHLT.DAT")), PlatzArt::Fehlt);
    EXPECT_EQ(aufrufe().ordnerStats - vorher, 1);
    DatenordnerFreigeben(daten);
}

// Asked once for each operation, and anew by the next: a data folder removed between two
// operations (its set never closed) is found gone by the next one, which reaches the folder made
// anew at its name; a folder held anew within an operation (a set loaded again) is reached as it
// is held from then on.
TEST(GehaltenerOrdner, JedeOperationErreichtDenOrdnerAlsErGehaltenWird)
{
    for (const bool imLauf : {false, true}) {
        SCOPED_TRACE(imLauf ? "held anew within the operation" : "removed between two operations");
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QString daten = tmp.path() + u("/daten");
        ASSERT_TRUE(QDir().mkpath(daten));
        ASSERT_TRUE(test::DateiSchreiben(daten + u("/A.DAT"), "alt"));
        ASSERT_TRUE(DatenordnerEintragen(daten).isEmpty());
        const auto neuerOrdner = [&](bool entfernen) {
            ASSERT_TRUE(entfernen ? QDir(daten).removeRecursively() : QDir().rename(daten, daten + u(".weg")));
            ASSERT_TRUE(QDir().mkdir(daten));
            ASSERT_TRUE(test::DateiSchreiben(daten + u("/A.DAT"), "neu"));
        };
        {
            const OrdnerIndexKlammer klammer;
            EXPECT_EQ(GewoehnlicheDateiLesen(daten + u("/A.DAT"), 100).inhalt, "alt");
            if (imLauf) {
                neuerOrdner(false);
                ASSERT_TRUE(DatenordnerEintragen(daten).isEmpty());
                EXPECT_EQ(GewoehnlicheDateiLesen(daten + u("/A.DAT"), 100).inhalt, "neu");
            }
        }
        if (!imLauf)
            neuerOrdner(true);
        {
            const OrdnerIndexKlammer klammer;
            EXPECT_EQ(GewoehnlicheDateiLesen(daten + u("/A.DAT"), 100).inhalt, "neu");
            EXPECT_TRUE(AustauschPfadDa(daten + u("/A.DAT")));
        }
        DatenordnerFreigeben(daten);
    }
}
