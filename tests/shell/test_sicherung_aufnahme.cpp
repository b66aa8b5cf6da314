// A new pupil and the backups after him: his addition is one change of the journal, so that a
// program killed at any step of its writes leaves the data set with him or without him, and
// every later backup is made and taken back whole. A pupil an earlier version left unindexed
// (killed between his record and his index) is never written over: the backup and the next
// addition name the reorganisation that orders him in, and after it the backup is made.
#include "journal/Absturz.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/DateiLesen.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"
#include "records/dienste/Einordnen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/Zeiger.h"
#include "records/testing/DatensatzBauer.h"
#include "shell/KlasseDrittA.h"
#include "shell/Sicherung.h"
#include "shell/wartung/Reorganisation.h"
#include "transport/Transport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <dlfcn.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace velto;

namespace {

constexpr int kSchueler = 3;

class SicherungNachAufnahme : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString vorlage, daten, prg, prgZurueck;
    ScriptedDialogsGuard dialoge;
    const QDate heute{2025, 11, 15};
    int zurueckgeholt = 0;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        vorlage = dir.path() + "/vorlage/";
        daten = dir.path() + "/daten/";
        prg = dir.path() + "/prg/";
        prgZurueck = dir.path() + "/prg-zurueck/";
        for (const QString& o : {vorlage, prg, prgZurueck})
            ASSERT_TRUE(QDir().mkpath(o));
        QString fehler;
        ASSERT_TRUE(test::KlasseDrittASchreiben(vorlage, prg, kSchueler, "Kind", &fehler)) << fehler.toStdString();
        for (const QString& n : QDir(prg).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(prg + n, prgZurueck + n));
    }

    // The data folder as the template holds it.
    void frisch()
    {
        QDir(daten).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(daten));
        for (const QString& n : QDir(vorlage).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(vorlage + n, daten + n));
    }

    // A program's state opened on the data folder.
    std::unique_ptr<VlGlobal> laden()
    {
        auto h = std::make_unique<VlGlobal>();
        h->DatPfad = daten;
        h->PrgPfad = prg;
        h->BasisPfad = prg;
        h->Heute = [this] { return heute; };
        EXPECT_EQ(LadeDaten(*h), LadeErgebnis::Geladen);
        return h;
    }

    // Adds the pupil Neu Nina to class 3a as the pupil editor does, through `fs`.
    static bool aufnehmen(VlGlobal& h, Dateizugriff* fs)
    {
        if (!SchuelerNeuerSatz(h))
            return false;
        h.AktSchueler = test::SchuelerDerDrittA(QStringLiteral("Neu"), QStringLiteral("Nina"));
        return SchuelerEinordnen(h, fs);
    }

    // Today's backup at the end of h's run: the archive, or empty with the boxes' texts in *meldung.
    QString sichern(VlGlobal& h, QString* meldung)
    {
        dialoge->clear();
        const bool ok = AutomatischeSicherung(h, heute);
        QStringList texte;
        for (const MessageRequest& m : dialoge->messages())
            texte << m.text;
        *meldung = texte.join(" | ");
        return ok && dialoge->lastMessage().text.endsWith(" kopiert.") ? SicherungsPfad(h, heute) : QString();
    }

    // The class list of 3a as the data set in h holds it, and whether each pupil listed is found
    // by his name in the pupils' index (as a search finds him).
    struct Klasse {
        QStringList namen;
        bool alleIndiziert = true;
    };
    static Klasse klasse(VlGlobal& h)
    {
        Klasse k;
        TextListe liste;
        EXPECT_TRUE(SchuelerInListe(h, 1, liste));
        for (const QString& z : std::as_const(liste.zeilen)) {
            const QString name = z.trimmed().remove(QLatin1Char('*')).trimmed();
            k.namen << name;
            QString suche = name.section(QLatin1Char(' '), 0, 0);
            k.alleIndiziert = k.alleIndiziert && SucheDZSN(h, suche) >= 1;
        }
        return k;
    }

    // The archive taken back into a folder of its own and loaded there.
    std::unique_ptr<VlGlobal> zurueckholen(const QString& archiv)
    {
        auto h = std::make_unique<VlGlobal>();
        h->PrgPfad = prgZurueck;
        h->BasisPfad = prgZurueck;
        QString ordner = dir.path() + QStringLiteral("/zurueck%1").arg(++zurueckgeholt);
        EXPECT_TRUE(QDir().mkpath(ordner));
        dialoge->clear();
        if (DatensatzEntpacken(*h, archiv, ordner, {}) != EntpackErgebnis::Entpackt || h->DatPfad.isEmpty()
            || LadeDaten(*h) != LadeErgebnis::Geladen) {
            ADD_FAILURE() << "not restored: " << archiv.toStdString() << ": " << dialoge->lastMessage().text.toStdString();
            return nullptr;
        }
        return h;
    }

    qint64 schuelerDatei(const VlGlobal& h) const { return QFileInfo(DateiImOrdner(h.DatPfad, "DZSN.DAT")).size(); }
};

} // namespace

// The addition killed at each of its file operations (every later one fails too, as a program
// killed there leaves it): the next program opens the data set, its backup is made and taken
// back whole, with the pupil listed in his class and found in the index or not there at all,
// and the pupils' file holding just the records its index counts; a pupil added then takes his
// place as if nothing had happened.
TEST_F(SicherungNachAufnahme, ANewPupilKilledAtEveryWriteStepLeavesEveryLaterBackupMade)
{
    frisch();
    int schritte = 0;
    {
        const std::unique_ptr<VlGlobal> a = laden();
        test::Absturz zaehlen;
        ASSERT_TRUE(aufnehmen(*a, &zaehlen));
        schritte = zaehlen.operationen;
        AnwesenheitAbmelden(*a);
    }
    ASSERT_GT(schritte, 4);
    const QStringList ohne{"Kind1 Kim", "Kind2 Kim", "Kind3 Kim"};
    const QStringList mit = ohne + QStringList{"Neu Nina"};
    int ohneIhn = 0, mitIhm = 0;
    for (int k = 0; k < schritte; ++k) {
        SCOPED_TRACE(k);
        frisch();
        {
            const std::unique_ptr<VlGlobal> a = laden();
            test::Absturz tod(k);
            dialoge->clear();
            // Killed after the journal went, the change stands: the addition says so.
            aufnehmen(*a, &tod);
            AnwesenheitAbmelden(*a);
        }
        const std::unique_ptr<VlGlobal> h = laden();
        dialoge->clear();
        const Klasse vorOrt = klasse(*h);
        EXPECT_TRUE(vorOrt.namen == ohne || vorOrt.namen == mit) << vorOrt.namen.join(", ").toStdString();
        EXPECT_TRUE(vorOrt.alleIndiziert);
        QString meldung;
        const QString archiv = sichern(*h, &meldung);
        ASSERT_FALSE(archiv.isEmpty()) << meldung.toStdString();
        {
            const std::unique_ptr<VlGlobal> z = zurueckholen(archiv);
            ASSERT_TRUE(z);
            const Klasse zurueck = klasse(*z);
            EXPECT_EQ(zurueck.namen, vorOrt.namen);
            EXPECT_TRUE(zurueck.alleIndiziert);
            EXPECT_EQ(schuelerDatei(*z), qint64(z->DZSN.Max) * SchuelerSatz::Laenge);
            AnwesenheitAbmelden(*z);
        }
        (vorOrt.namen == mit ? mitIhm : ohneIhn) += 1;
        // The next pupil: the data file as its index counts it, whatever the kill left.
        dialoge->clear();
        ASSERT_TRUE(aufnehmen(*h, nullptr)) << dialoge->lastMessage().text.toStdString();
        EXPECT_EQ(schuelerDatei(*h), qint64(h->DZSN.Max) * SchuelerSatz::Laenge);
        EXPECT_EQ(klasse(*h).namen.size(), vorOrt.namen.size() + 1);
        AnwesenheitAbmelden(*h);
    }
    std::printf("a new pupil killed at each of %d steps: %d left the data set without him, %d with him; "
                "every later backup made and taken back whole\n",
                schritte, ohneIhn, mitIhm);
    EXPECT_GT(ohneIhn, 0);
    EXPECT_GT(mitIhm, 0);
}

// What an earlier version left when it was killed between a new pupil's record and his index:
// the pupil's record at the end of the pupils' file, which the index does not count (listed in
// his class, or not yet). The backup is refused and names the way out, the next addition is
// refused as well and leaves his record as it is; "Reorganisation" -> "Klassenverzeichnis"
// orders him in, and then the backup is made and holds him.
TEST_F(SicherungNachAufnahme, APupilAnEarlierVersionLeftUnindexedNamesTheWayOutThatMendsIt)
{
    for (const bool gelistet : {true, false}) {
        SCOPED_TRACE(gelistet ? "listed in his class" : "in no class list");
        frisch();
        {
            SatzDatei schueler;
            ASSERT_TRUE(schueler.oeffnen(daten + "DZSN.DAT", SchuelerSatz::Laenge));
            ASSERT_TRUE(schueler.schreiben(kSchueler + 1, test::SchuelerDerDrittA(QStringLiteral("Alt"), QStringLiteral("Otto"))));
            if (gelistet) {
                SatzDatei klassen;
                ASSERT_TRUE(klassen.oeffnen(DateiImOrdner(daten, "KLALISTN.PNT"), KlassenSatz::Laenge));
                KlassenSatz k;
                ASSERT_TRUE(klassen.lesen(1, k));
                k.setZahl(KlassenSatz::L_ANZAHL, kSchueler + 1);
                k.setSatzNr(kSchueler + 1, kSchueler + 1);
                ASSERT_TRUE(klassen.schreiben(1, k));
            }
        }
        const QByteArray alt = GewoehnlicheDateiLesen(daten + "DZSN.DAT", 1 << 20).inhalt;
        const std::unique_ptr<VlGlobal> h = laden();
        QString meldung;
        EXPECT_TRUE(sichern(*h, &meldung).isEmpty());
        EXPECT_TRUE(meldung.contains("DZSN.DAT: größer als")) << meldung.toStdString();
        EXPECT_TRUE(meldung.contains("„Reorganisation“ → „Klassenverzeichnis“ ordnet sie wieder ein")) << meldung.toStdString();
        dialoge->clear();
        EXPECT_FALSE(aufnehmen(*h, nullptr));
        EXPECT_TRUE(dialoge->lastMessage().text.contains("„Reorganisation“ → „Klassenverzeichnis“"))
            << dialoge->lastMessage().text.toStdString();
        EXPECT_EQ(GewoehnlicheDateiLesen(daten + "DZSN.DAT", 1 << 20).inhalt, alt);

        dialoge->clear();
        ASSERT_EQ(KlassenReorganisieren(*h), ReorgErgebnis::Fertig) << dialoge->lastMessage().text.toStdString();
        const QString archiv = sichern(*h, &meldung);
        ASSERT_FALSE(archiv.isEmpty()) << meldung.toStdString();
        const std::unique_ptr<VlGlobal> z = zurueckholen(archiv);
        ASSERT_TRUE(z);
        const Klasse k = klasse(*z);
        EXPECT_TRUE(k.namen.contains("Alt Otto")) << k.namen.join(", ").toStdString();
        EXPECT_EQ(k.namen.size(), kSchueler + 1);
        EXPECT_TRUE(k.alleIndiziert);
        AnwesenheitAbmelden(*z);
        AnwesenheitAbmelden(*h);
    }
}

namespace {

// The file system, with the text of every journal a change puts in place.
class JournalMitschnitt : public Dateizugriff {
public:
    QStringList journale;

    bool schreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler) override
    {
        geschrieben.insert(pfad, inhalt);
        return Dateizugriff::schreiben(pfad, inhalt, fehler);
    }
    bool schreibenAlle(const QList<std::pair<QString, QByteArray>>& dateien, QString* fehler) override
    {
        for (const auto& [pfad, inhalt] : dateien)
            geschrieben.insert(pfad, inhalt);
        return Dateizugriff::schreibenAlle(dateien, fehler);
    }
    bool umbenennen(const QString& von, const QString& nach, QString* fehler) override
    {
        // A journal of either kind (".velto-journal", ".velto-journal-zurueck") taking its name.
        if (QFileInfo(nach).fileName().startsWith(JournalDateiName))
            journale << QString::fromUtf8(geschrieben.value(von));
        return Dateizugriff::umbenennen(von, nach, fehler);
    }

private:
    QHash<QString, QByteArray> geschrieben;
};

// Every file of the data folder, by name, with its bytes.
QMap<QString, QByteArray> ordnerStand(const QString& ordner)
{
    QMap<QString, QByteArray> stand;
    for (const QString& n : QDir(ordner).entryList(QDir::Files, QDir::Name))
        stand.insert(n, GewoehnlicheDateiLesen(ordner + n, 1 << 24).inhalt);
    return stand;
}

} // namespace

// A new pupil's addition is one change: its journal names every data file the addition changes
// (his record's file, the class list and the pupils' index), so that a kill at any of its
// writes is taken back or finished whole.
TEST_F(SicherungNachAufnahme, TheJournalOfANewPupilNamesEveryFileHeChanges)
{
    frisch();
    const std::unique_ptr<VlGlobal> a = laden();
    const QMap<QString, QByteArray> vorher = ordnerStand(daten);
    JournalMitschnitt fs;
    ASSERT_TRUE(aufnehmen(*a, &fs)) << dialoge->lastMessage().text.toStdString();
    AnwesenheitAbmelden(*a);
    const QMap<QString, QByteArray> nachher = ordnerStand(daten);
    QStringList geaendert;
    for (auto it = nachher.cbegin(); it != nachher.cend(); ++it)
        if (!IstVerwaltungsdatei(it.key()) && vorher.value(it.key()) != it.value())
            geaendert << it.key();
    for (const char* n : {"DZSN.DAT", "KLALISTN.PNT", "DZSN.PNT"})
        EXPECT_TRUE(geaendert.contains(QString::fromLatin1(n), Qt::CaseInsensitive)) << n << ": " << geaendert.join(", ").toStdString();
    ASSERT_FALSE(fs.journale.isEmpty());
    const QString journal = fs.journale.join(QLatin1Char('\n'));
    for (const QString& n : std::as_const(geaendert))
        EXPECT_TRUE(journal.contains(n, Qt::CaseInsensitive))
            << n.toStdString() << " is changed but not named by the journal:\n" << journal.toStdString();
}

namespace {

// A process killed at its n-th change of a file, whoever makes it (the change's file access, a
// write past it, Qt's or the C library's own): from `g_todNach` on (counted from 0), each
// write, rename, removal, link or truncation ends the process before it is made.
long g_todNach = -1;
long g_aenderungen = 0;

void vielleichtTot()
{
    if (g_todNach >= 0 && g_aenderungen++ >= g_todNach)
        ::_exit(77);
}

template <class F>
F echt(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {
ssize_t write(int fd, const void* b, size_t n)
{
    static const auto f = echt<ssize_t (*)(int, const void*, size_t)>("write");
    vielleichtTot();
    return f(fd, b, n);
}
ssize_t pwrite(int fd, const void* b, size_t n, off_t ab)
{
    static const auto f = echt<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    vielleichtTot();
    return f(fd, b, n, ab);
}
ssize_t pwrite64(int fd, const void* b, size_t n, off64_t ab)
{
    static const auto f = echt<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    vielleichtTot();
    return f(fd, b, n, ab);
}
int rename(const char* a, const char* b)
{
    static const auto f = echt<int (*)(const char*, const char*)>("rename");
    vielleichtTot();
    return f(a, b);
}
int renameat(int da, const char* a, int db, const char* b)
{
    static const auto f = echt<int (*)(int, const char*, int, const char*)>("renameat");
    vielleichtTot();
    return f(da, a, db, b);
}
int renameat2(int da, const char* a, int db, const char* b, unsigned int flags)
{
    static const auto f = echt<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    vielleichtTot();
    return f(da, a, db, b, flags);
}
int unlink(const char* a)
{
    static const auto f = echt<int (*)(const char*)>("unlink");
    vielleichtTot();
    return f(a);
}
int unlinkat(int d, const char* a, int flags)
{
    static const auto f = echt<int (*)(int, const char*, int)>("unlinkat");
    vielleichtTot();
    return f(d, a, flags);
}
int linkat(int da, const char* a, int db, const char* b, int flags)
{
    static const auto f = echt<int (*)(int, const char*, int, const char*, int)>("linkat");
    vielleichtTot();
    return f(da, a, db, b, flags);
}
int ftruncate(int fd, off_t n)
{
    static const auto f = echt<int (*)(int, off_t)>("ftruncate");
    vielleichtTot();
    return f(fd, n);
}
}

// The addition killed for real at each change of a file it makes, through whatever it makes it
// (not only through the file access it is given): the next program opens the data set with the
// pupil listed in his class and found in the index, or not there at all.
TEST_F(SicherungNachAufnahme, ANewPupilKilledAtEveryChangeOfAFileIsThereWholeOrNotAtAll)
{
    const QStringList ohne{"Kind1 Kim", "Kind2 Kim", "Kind3 Kim"};
    const QStringList mit = ohne + QStringList{"Neu Nina"};
    int ohneIhn = 0, mitIhm = 0;
    bool fertig = false;
    int k = 0;
    for (; !fertig && k < 2000; ++k) {
        SCOPED_TRACE(k);
        frisch();
        std::fflush(nullptr);
        const pid_t kind = ::fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            ::alarm(60);
            const std::unique_ptr<VlGlobal> a = laden();
            g_aenderungen = 0;
            g_todNach = k;
            const bool ok = aufnehmen(*a, nullptr);
            g_todNach = -1;
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(kind, &status, 0), kind);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        ASSERT_NE(WEXITSTATUS(status), 1) << "the addition failed";
        fertig = WEXITSTATUS(status) == 0;
        const std::unique_ptr<VlGlobal> h = laden();
        const Klasse vorOrt = klasse(*h);
        EXPECT_TRUE(vorOrt.namen == ohne || vorOrt.namen == mit) << vorOrt.namen.join(", ").toStdString();
        EXPECT_TRUE(vorOrt.alleIndiziert) << vorOrt.namen.join(", ").toStdString();
        (vorOrt.namen == mit ? mitIhm : ohneIhn) += 1;
        AnwesenheitAbmelden(*h);
    }
    EXPECT_TRUE(fertig);
    std::printf("a new pupil killed at each of %d changes of a file: %d left the data set without him, %d with him\n",
                k - 1, ohneIhn, mitIhm);
    EXPECT_GT(ohneIhn, 0);
    EXPECT_GT(mitIhm, 1);
}
