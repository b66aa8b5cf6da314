// Several programs on one data set: pupils filed by two programs at once are all kept and
// listed once, a save that would undo another program's change is refused, the rebuild waits
// until it has the data set to itself, locks left by programs that died are recognised, and
// the bookkeeping files stay out of the data.
#include "SchuelerAblegen.h"
#include "WartungTest.h"
#include "common/AndererBenutzer.h"
#include "common/KurzerOrdner.h"
#include "common/Prozessausgabe.h"

#include "editor/TrennWoerterbuch.h"
#include "masterdata/Satznavigator.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"
#include "platform/journal/Sperre.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/Mehrplatz.h"
#include "reporttext/Bausteine.h"
#include "shell/wartung/Reorganisation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QSet>
#include <QSysInfo>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace velto;
using velto::test::SchuelerAblegen;
using velto::test::WartungTest;

namespace {

class Mehrplatz : public WartungTest {
protected:
    void SetUp() override
    {
        WartungTest::SetUp();
        DatensatzBauer b;
        b.klasse("5a", 5);
        b.klasse("6b", 6);
        b.schueler("5a", "Adler", "Eva", "W");
        b.schueler("6b", "Berg", "Tom", "M");
        ASSERT_TRUE(b.schreiben(g.DatPfad, g.PrgPfad));
        MehrplatzEinstellungen(g).wartezeitMs = 100;
    }

    // Another program's state on the same folders, not loaded yet.
    std::unique_ptr<VlGlobal> anderes() const
    {
        auto h = std::make_unique<VlGlobal>();
        h->DatPfad = g.DatPfad;
        h->PrgPfad = g.PrgPfad;
        h->BasisPfad = g.BasisPfad;
        return h;
    }

    // A second program's state on the same folders, loaded.
    std::unique_ptr<VlGlobal> zweites()
    {
        auto h = anderes();
        MehrplatzEinstellungen(*h).wartezeitMs = 100;
        EXPECT_EQ(LadeDaten(*h), LadeErgebnis::Geladen);
        return h;
    }

    // Loads the data set afresh and checks that every pupil of DZSN.PNT is indexed once and
    // listed in exactly one class list, and that no list names a pupil outside the index.
    // Answers the family names in index order.
    QStringList pruefen(int erwartet)
    {
        const auto neu = anderes();
        VlGlobal& h = *neu;
        EXPECT_EQ(LadeDaten(h), LadeErgebnis::Geladen);
        EXPECT_EQ(h.DZSN.Anzahl, erwartet);
        QSet<int> indiziert;
        QStringList namen;
        for (int i = 1; i <= h.DZSN.Anzahl; ++i) {
            const int n = h.DZSN.slot(i);
            EXPECT_FALSE(indiziert.contains(n)) << "record " << n << " indexed twice";
            indiziert.insert(n);
            SchuelerSatz s;
            SatzDatei d;
            EXPECT_TRUE(d.oeffnen(dat("DZSN.DAT"), SchuelerSatz::Laenge, true));
            d.lesen(n, s);
            namen << s.text(SchuelerSatz::FAMILIENNAME).trimmed();
        }
        QSet<int> gelistet;
        for (int k = 1; k <= h.KlVerzAnzahl; ++k) {
            qint16 anzahl = 0;
            KlOrdnung o;
            KlListe codes{};
            EXPECT_TRUE(KlListeLesen(h, h.KlVerzSatzNr[size_t(k)], anzahl, o, codes));
            for (int i = 1; i <= anzahl; ++i) {
                EXPECT_FALSE(gelistet.contains(codes[size_t(i)])) << "record " << codes[size_t(i)] << " listed twice";
                EXPECT_TRUE(indiziert.contains(codes[size_t(i)])) << "record " << codes[size_t(i)] << " not indexed";
                gelistet.insert(codes[size_t(i)]);
            }
        }
        EXPECT_EQ(gelistet, indiziert);
        EXPECT_EQ(QSet<QString>(namen.begin(), namen.end()).size(), namen.size()) << qPrintable(namen.join(','));
        return namen;
    }

    // A lock or presence file as another program writes it.
    // A lock or presence file of a program that started `start` (by default: just now).
    void eintrag(const QString& name, const QString& rechner, qint64 pid, const QDateTime& geaendert = {},
                 QDateTime start = {})
    {
        if (!start.isValid())
            start = QDateTime::currentDateTimeUtc();
        const QString text = QStringLiteral("rechner=%1\nbenutzer=frau.alt\npid=%2\nstart=%4\ntoken=FREMD%3\n")
                                 .arg(rechner)
                                 .arg(pid)
                                 .arg(name.size())
                                 .arg(start.toUTC().toString(Qt::ISODate));
        writeBytes(dat(name), text.toUtf8());
        if (geaendert.isValid()) {
            QFile f(dat(name));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(geaendert, QFileDevice::FileModificationTime));
        }
    }

    // The id of a process of this computer that has ended.

    static QString hier() { return QSysInfo::machineHostName(); }
};

} // namespace

TEST_F(Mehrplatz, TwoProgramsFilingInTurnKeepEveryPupil)
{
    laden();
    auto h = zweites();
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(SchuelerAblegen(g, QStringLiteral("Erst%1").arg(i), i % 2 ? "5a" : "6b"));
        ASSERT_TRUE(SchuelerAblegen(*h, QStringLiteral("Zweit%1").arg(i), i % 2 ? "6b" : "5a"));
    }
    EXPECT_TRUE(dialogs->messages().isEmpty()) << qPrintable(dialogs->lastMessage().text);
    const QStringList namen = pruefen(18);
    EXPECT_TRUE(namen.contains("Erst0") && namen.contains("Zweit7") && namen.contains("Adler"));
}

TEST_F(Mehrplatz, TheLockIsHeldFromTheNewNumberToTheSave)
{
    laden();
    auto h = zweites();
    ASSERT_TRUE(SchuelerNeuerSatz(g));
    EXPECT_TRUE(QFile::exists(dat(mehrplatz::SperrDatei)));

    // The other program waits, then may retry or cancel: it cancels.
    dialogs->answerMessage(MsgAnswer::Cancel);
    EXPECT_FALSE(SchuelerNeuerSatz(*h));
    EXPECT_TRUE(dialogs->lastMessage().text.contains("wird gerade von")) << qPrintable(dialogs->lastMessage().text);
    EXPECT_EQ(dialogs->lastMessage().buttons, MsgButtons::RetryCancel);

    g.AktSchueler.setText(SchuelerSatz::SATZSTATUS, " ");
    g.AktSchueler.setText(SchuelerSatz::FAMILIENNAME, "Cramer");
    g.AktSchueler.setText(SchuelerSatz::KLASSE, "5a");
    ASSERT_TRUE(SchuelerEinordnen(g));
    ASSERT_TRUE(SichPntDZSN(g));
    EXPECT_FALSE(QFile::exists(dat(mehrplatz::SperrDatei)));

    ASSERT_TRUE(SchuelerAblegen(*h, "Dorn", "6b"));
    pruefen(4);
}

TEST_F(Mehrplatz, ASaveThatWouldUndoAnotherProgramsChangeIsRefused)
{
    laden();
    auto h = zweites();
    ASSERT_TRUE(SchuelerAblegen(*h, "Cramer", "5a"));

    // g's index in memory is from before. Saved unchanged, it takes the file as it is ...
    dialogs->clear();
    EXPECT_TRUE(SichPntDZSN(g));
    EXPECT_TRUE(dialogs->messages().isEmpty());
    EXPECT_EQ(g.DZSN.Anzahl, 3);
    pruefen(3);

    // ... but a change made on the old list would drop Dorn, whom the other program filed.
    ASSERT_TRUE(SchuelerAblegen(*h, "Dorn", "6b"));
    std::swap(g.DZSN.Index[1], g.DZSN.Index[2]);
    EXPECT_FALSE(SichPntDZSN(g));
    EXPECT_TRUE(dialogs->lastMessage().text.contains("DZSN.PNT wurde inzwischen von einem anderen Programm geändert"));
    EXPECT_EQ(g.DZSN.Anzahl, 4); // read again
    pruefen(4);

    // The same for a pupil list read before the other program appended to it.
    qint16 anzahl = 0;
    KlOrdnung o;
    KlListe codes{};
    ASSERT_TRUE(KlListeLesen(g, 1, anzahl, o, codes));
    ASSERT_TRUE(SchuelerAblegen(*h, "Eck", "5a"));
    dialogs->clear();
    EXPECT_FALSE(KlListeSchreiben(g, 1, anzahl, o, codes));
    EXPECT_TRUE(dialogs->lastMessage().text.contains("KLALISTN.PNT wurde inzwischen"));
    pruefen(5);
}

TEST_F(Mehrplatz, ADeleteAndAKeyChangeAreMadeOnTheIndexAsItIsOnDisk)
{
    DatensatzBauer b;
    for (const char* n : {"B", "D", "F"})
        b.formular(n, n);
    ASSERT_TRUE(b.schreiben(g.DatPfad, g.PrgPfad));
    laden();
    auto h = zweites();
    Satznavigator<ZFormSatz> ng(g, ZeigerArt::ZForm, g.AktZForm);
    Satznavigator<ZFormSatz> nh(*h, ZeigerArt::ZForm, h->AktZForm);
    auto namen = [&] {
        const auto neu = anderes();
        VlGlobal& k = *neu;
        EXPECT_TRUE(ZeigerLaden(k, ZeigerArt::ZForm));
        QStringList out;
        for (int i = 1; i <= k.ZForm.Anzahl; ++i)
            out << ZeigerSchluessel(ZeigerArt::ZForm, bytes(dat("ZForm.DAT")).mid((k.ZForm.slot(i) - 1) * ZFormSatz::Laenge, ZFormSatz::Laenge)).trimmed();
        return out;
    };

    // The other program adds "E"; this one, still showing B D F, deletes "D" ...
    h->AktZForm.setText(ZFormSatz::ZF_FORMULARNAME, "E");
    ASSERT_TRUE(nh.neu());
    ng.setPos(2);
    ASSERT_TRUE(ng.lesen());
    ASSERT_EQ(ng.satz().text(ZFormSatz::ZF_FORMULARNAME).trimmed(), "D");
    ASSERT_TRUE(ng.loeschen());
    EXPECT_EQ(namen(), (QStringList{"B", "E", "F"}));

    // ... and renames "B" to "G" after the other program added "A".
    h->AktZForm.setText(ZFormSatz::ZF_FORMULARNAME, "A");
    ASSERT_TRUE(nh.neu());
    ng.setPos(1);
    ASSERT_TRUE(ng.lesen());
    ASSERT_EQ(ng.satz().text(ZFormSatz::ZF_FORMULARNAME).trimmed(), "B");
    ng.satz().setText(ZFormSatz::ZF_FORMULARNAME, "G");
    ASSERT_TRUE(ng.schreiben());
    EXPECT_EQ(namen(), (QStringList{"A", "E", "F", "G"}));
    EXPECT_TRUE(dialogs->messages().isEmpty()) << qPrintable(dialogs->lastMessage().text);
}

TEST_F(Mehrplatz, TextModuleChangesKeepWhatAnotherProgramAdded)
{
    DatensatzBauer b;
    for (const char* k : {"K1", "K3", "K5"})
        b.baustein(k, "G", "m", "w", "m2", "w2");
    ASSERT_TRUE(b.schreiben(g.DatPfad, g.PrgPfad));
    laden();
    auto h = zweites();
    auto modul = [](const char* k) {
        BemerkSatz m;
        m.setText(BemerkSatz::BEM_STATUS, " ");
        m.setText(BemerkSatz::BEM_SCHLUESSEL, k);
        m.setText(BemerkSatz::BEM_GRUPPE, "G");
        m.setText(BemerkSatz::BEM_MAENNLICH1, QStringLiteral("Text ") + k);
        return m;
    };
    // Both orders as a program opening the data set now reads them.
    auto ordnungen = [&] {
        const auto neu = anderes();
        VlGlobal& k = *neu;
        EXPECT_TRUE(BemZeigerLaden(k) && BemSlZeigerLaden(k));
        const QByteArray daten = bytes(dat("Bemerk.DAT"));
        QStringList out;
        for (const Zeigerliste* L : {&k.Bemerk, &k.BemerkSl}) {
            QStringList z;
            for (int i = 1; i <= L->Anzahl; ++i)
                z << ZeigerSchluessel(ZeigerArt::BemerkSl, daten.mid((L->slot(i) - 1) * BemerkSatz::Laenge, BemerkSatz::Laenge)).trimmed();
            out << z.join(' ');
        }
        return out;
    };

    // The other program adds K2; this one deletes K5, which it still shows third.
    ASSERT_TRUE(BausteinNeu(*h, modul("K2")));
    ASSERT_TRUE(BausteinLoeschen(g, 3));
    EXPECT_EQ(ordnungen(), (QStringList{"K1 K2 K3", "K1 K2 K3"}));

    // The other program adds K0; this one renames K1, which it shows first, to K9.
    ASSERT_TRUE(BausteinNeu(*h, modul("K0")));
    ASSERT_TRUE(BausteinSchreiben(g, 1, modul("K9")));
    EXPECT_EQ(ordnungen(), (QStringList{"K0 K2 K3 K9", "K0 K2 K3 K9"}));
    EXPECT_TRUE(dialogs->messages().isEmpty()) << qPrintable(dialogs->lastMessage().text);
}

TEST_F(Mehrplatz, DictionaryChangesKeepWhatAnotherProgramAdded)
{
    DatensatzBauer b;
    for (const char* w : {"Haus", "Maus", "Zaun"})
        b.trennwort(w, w);
    ASSERT_TRUE(b.schreiben(g.DatPfad, g.PrgPfad));
    laden();
    auto h = zweites();
    auto woerter = [&] {
        const auto neu = anderes();
        VlGlobal& k = *neu;
        EXPECT_TRUE(LadePntTrenn(k));
        QStringList out;
        for (const QString& w : TrennWoerter(k, 1, k.Trenn.Anzahl))
            out << w.trimmed();
        return out;
    };
    int pos = 0;
    // The other program adds Baum; this one deletes Maus, which it still shows second ...
    ASSERT_EQ(TrennSatzNeu(*h, &pos, "Baum", "Baum"), TrennAenderung::Gespeichert);
    ASSERT_TRUE(TrennSatzLoeschen(g, 2));
    EXPECT_EQ(woerter(), (QStringList{"Baum", "Haus", "Zaun"}));
    // ... and changes Baum, which it shows first, to Wand after the other added Apfel.
    ASSERT_EQ(TrennSatzNeu(*h, &pos, "Apfel", "Ap-fel"), TrennAenderung::Gespeichert);
    pos = 1;
    ASSERT_EQ(TrennSatzAendern(g, &pos, "Wand", "Wand"), TrennAenderung::Gespeichert);
    EXPECT_EQ(woerter(), (QStringList{"Apfel", "Haus", "Wand", "Zaun"}));
    EXPECT_TRUE(dialogs->messages().isEmpty()) << qPrintable(dialogs->lastMessage().text);
}

TEST_F(Mehrplatz, OpeningNamesTheOthersWithoutRefusing)
{
    laden();
    EXPECT_TRUE(AndereTeilnehmer(g).isEmpty());
    auto h = zweites();
    const QList<Teilnehmer> andere = AndereTeilnehmer(g);
    ASSERT_EQ(andere.size(), 1);
    EXPECT_EQ(andere.first().rechner, hier());
    EXPECT_EQ(andere.first().pid, QCoreApplication::applicationPid());

    dialogs->clear();
    AndereTeilnehmerMelden(*h);
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_TRUE(dialogs->lastMessage().text.startsWith("Der Datenbestand ist auch geöffnet von:"));
    EXPECT_TRUE(dialogs->lastMessage().text.contains(hier()));

    // A program that ends removes its presence.
    h.reset();
    EXPECT_TRUE(AndereTeilnehmer(g).isEmpty());
}

TEST_F(Mehrplatz, TheRebuildWaitsUntilItHasTheDataSetToItself)
{
    laden();
    auto h = zweites();
    const QMap<QString, QByteArray> vorher = abbild(g.DatPfad);

    dialogs->answerMessage(MsgAnswer::Retry); // still there: asked again
    dialogs->answerMessage(MsgAnswer::Cancel);
    EXPECT_EQ(KlassenReorganisieren(g), ReorgErgebnis::Abgelehnt);
    ASSERT_EQ(dialogs->messages().size(), 2);
    EXPECT_TRUE(dialogs->lastMessage().text.contains("Die Reorganisation braucht den Datenbestand für sich allein"));
    EXPECT_TRUE(dialogs->lastMessage().text.contains(hier()));
    EXPECT_EQ(abbild(g.DatPfad), vorher);
    EXPECT_EQ(DateiReorganisieren(g, ZeigerArt::Trenn), ReorgErgebnis::Abgelehnt);

    h.reset();
    EXPECT_EQ(KlassenReorganisieren(g), ReorgErgebnis::Fertig);
    EXPECT_FALSE(QFile::exists(dat(mehrplatz::SperrDatei)));

    // A program opening the data set while a rebuild runs waits for it (and, when the user
    // stops waiting, opens it all the same).
    {
        Alleinnutzung allein(g, QStringLiteral("Die Reorganisation"));
        ASSERT_TRUE(allein.erteilt());
        dialogs->clear();
        // The load waits twice (for what was left and to register); waiting on is the default.
        dialogs->answerMessage(MsgAnswer::Cancel);
        dialogs->answerMessage(MsgAnswer::Cancel);
        h = zweites();
        EXPECT_TRUE(dialogs->lastMessage().text.contains("wird gerade von")) << qPrintable(dialogs->lastMessage().text);
        EXPECT_EQ(h->KlVerzAnzahl, 2);
    }
}

TEST_F(Mehrplatz, AJournalIsNotTouchedWhileAnotherProgramHasTheDataSetOpen)
{
    laden();
    auto h = zweites();
    const QByteArray journal = "ein Plan, den ein anderes Programm gerade schreibt";
    writeBytes(dat(JournalDateiName), journal);

    dialogs->clear();
    dialogs->answerMessage(MsgAnswer::Cancel);
    // Nothing opens while the journal waits: the set would show files half changed.
    EXPECT_EQ(LadeDaten(g), LadeErgebnis::Beenden);
    ASSERT_FALSE(dialogs->messages().isEmpty());
    EXPECT_TRUE(dialogs->messages().first().text.contains("braucht den Datenbestand für sich allein"))
        << qPrintable(dialogs->messages().first().text);
    EXPECT_TRUE(dialogs->lastMessage().text.contains("wartet eine unterbrochene Änderung"))
        << qPrintable(dialogs->lastMessage().text);
    EXPECT_EQ(bytes(dat(JournalDateiName)), journal);
    QFile::remove(dat(JournalDateiName));
}

// A side file is its program's while the lock of that program's changes is held (a program
// writing its lock or presence file holds it, as it does through a change); once the lock is
// free the side file is left over, however fresh: a lock or presence file being written is
// no part of any change and goes without a word.
TEST_F(Mehrplatz, ASideFileIsLeftOverExactlyWhenItsProgramsLockIsFree)
{
    laden();
    const QString kennung = QStringLiteral("0A1B2C3D4E5F6071");
    const QString neben = dat(AustauschNebenPraefix + kennung + QStringLiteral("-1-lck"));
    for (const bool gehalten : {true, false}) {
        SCOPED_TRACE(gehalten);
        writeBytes(neben, "pid=1");
        std::unique_ptr<JournalSperre> sperre;
        if (gehalten)
            sperre = std::make_unique<JournalSperre>(g.DatPfad, kennung);
        dialogs->clear();
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        EXPECT_EQ(QFile::exists(neben), gehalten);
        EXPECT_TRUE(dialogs->messages().isEmpty()) << qPrintable(dialogs->lastMessage().text);
    }
}

// Two real processes and this one filing pupils at the same time, then the rebuild.
TEST_F(Mehrplatz, ThreeProcessesFilingAtOnceAndOneRebuilding)
{
    laden();
    const QString ende = tmp.path() + QStringLiteral("/ende");
    constexpr int proProzess = 25;
    std::vector<std::unique_ptr<QProcess>> helfer;
    for (const char* praefix : {"P", "Q"}) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(VELTO_MEHRPLATZ_HELFER),
                 {QStringLiteral("ablegen"), g.DatPfad, g.PrgPfad, QString::fromLatin1(praefix),
                  QString::number(proProzess), ende});
        ASSERT_TRUE(p->waitForStarted());
        helfer.push_back(std::move(p));
    }
    MehrplatzEinstellungen(g).wartezeitMs = 5000;
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(SchuelerAblegen(g, QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')), i % 2 ? "5a" : "6b"));
    for (auto& p : helfer)
        ASSERT_TRUE(velto::test::AusgabeBis(*p, "fertig").contains("fertig")) << p->readAllStandardError().constData();
    EXPECT_TRUE(dialogs->messages().isEmpty()) << qPrintable(dialogs->lastMessage().text);

    // Both still have it open: the rebuild is refused and names them.
    dialogs->answerMessage(MsgAnswer::Cancel);
    EXPECT_EQ(KlassenReorganisieren(g), ReorgErgebnis::Abgelehnt);
    EXPECT_TRUE(dialogs->lastMessage().text.contains("braucht den Datenbestand für sich allein"));
    EXPECT_EQ(AndereTeilnehmer(g).size(), 2);

    writeBytes(ende, "x");
    for (auto& p : helfer) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().constData();
    }
    EXPECT_TRUE(AndereTeilnehmer(g).isEmpty());
    ASSERT_EQ(KlassenReorganisieren(g), ReorgErgebnis::Fertig);
    const QStringList namen = pruefen(2 + 10 + 2 * proProzess);
    for (const char* n : {"P000", "P024", "Q000", "Q024", "R009", "Adler"})
        EXPECT_TRUE(namen.contains(n)) << qPrintable(n);
}

TEST_F(Mehrplatz, ALockLeftByAProgramThatDiedIsShownAndClearedAfterAQuestion)
{
    laden();
    const qint64 tot = velto::test::BeendeterProzess();
    ASSERT_GT(tot, 0);
    const QDateTime alt = QDateTime::currentDateTime().addSecs(-3 * 3600);
    // A process of this computer that is running but started only after the file was written
    // (the number went to it after the writer ended): no sign of the writer.
    const std::optional<QDateTime> gestartet = ProzessStart(QCoreApplication::applicationPid());
    ASSERT_TRUE(gestartet);
    const QDateTime vorDemStart = gestartet->addSecs(-300);
    const struct {
        const char* fall;
        QString rechner;
        qint64 pid;
        QDateTime geaendert;
        QDateTime start;
        bool verwaist;
    } faelle[] = {
        {"this computer, process gone", hier(), tot, {}, {}, true},
        {"this computer, process running", hier(), QCoreApplication::applicationPid(), {}, {}, false},
        {"this computer, its number now an unrelated process's", hier(), QCoreApplication::applicationPid(), vorDemStart,
         vorDemStart, true},
        {"other computer, silent for hours", "anderer-pc", 4242, alt, {}, true},
        {"other computer, recent", "anderer-pc", 4242, {}, {}, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        eintrag(mehrplatz::SperrDatei, f.rechner, f.pid, f.geaendert, f.start);
        dialogs->clear();
        {
            // No: the lock stays and nothing may be written.
            dialogs->answerMessage(f.verwaist ? MsgAnswer::No : MsgAnswer::Cancel);
            Schreibsperre s(g);
            EXPECT_FALSE(s.gehalten());
            ASSERT_EQ(dialogs->messages().size(), 1);
            const QString text = dialogs->lastMessage().text;
            EXPECT_TRUE(text.contains("frau.alt auf " + f.rechner)) << qPrintable(text);
            EXPECT_EQ(text.contains("nicht mehr läuft"), f.verwaist) << qPrintable(text);
            EXPECT_TRUE(QFile::exists(dat(mehrplatz::SperrDatei)));
        }
        if (f.verwaist) {
            dialogs->answerMessage(MsgAnswer::Yes);
            Schreibsperre s(g);
            EXPECT_TRUE(s.gehalten());
            EXPECT_TRUE(bytes(dat(mehrplatz::SperrDatei)).contains("pid=" + QByteArray::number(QCoreApplication::applicationPid())));
        }
        EXPECT_EQ(QFile::exists(dat(mehrplatz::SperrDatei)), !f.verwaist);
        QFile::remove(dat(mehrplatz::SperrDatei));
    }

    // A presence file left behind does not keep the rebuild out: one of an ended process of
    // this computer goes without a question, one of another computer after the user's Yes.
    const QString weg = mehrplatz::AnwesenheitPraefix + QStringLiteral("TOT") + mehrplatz::AnwesenheitEndung;
    const QString fern = mehrplatz::AnwesenheitPraefix + QStringLiteral("FERN") + mehrplatz::AnwesenheitEndung;
    eintrag(weg, hier(), tot);
    eintrag(fern, "anderer-pc", 4242, QDateTime::currentDateTime().addDays(-2));
    dialogs->clear();
    dialogs->answerMessage(MsgAnswer::Yes);
    {
        Alleinnutzung allein(g, QStringLiteral("Die Reorganisation"));
        EXPECT_TRUE(allein.erteilt());
    }
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_TRUE(dialogs->lastMessage().text.contains("Die Anmeldung von frau.alt auf anderer-pc"));
    EXPECT_FALSE(QFile::exists(dat(weg)));
    EXPECT_FALSE(QFile::exists(dat(fern)));
}

// A lock left behind by a program of another account, which this account may read but not
// write (the other's file, with no write right for the rest): the program still tells that its
// holder is gone, by locking the file for reading, and takes the lock over without a box. The
// administrator may write any file: the test then acts as another account.
TEST_F(Mehrplatz, ALockLeftByAnotherAccountThatThisOneMayOnlyReadIsTakenOver)
{
    const qint64 tot = velto::test::BeendeterProzess();
    ASSERT_GT(tot, 0);
    // The data folder the other account works in, which it reaches whatever folder TMPDIR lies in.
    const velto::test::OrdnerFuerAlle offen;
    ASSERT_TRUE(offen.isValid());
    g.DatPfad = offen.filePath(QStringLiteral("daten/"));
    ASSERT_TRUE(QDir().mkpath(g.DatPfad));
    const QString sperre = dat(mehrplatz::SperrDatei);
    writeBytes(sperre, QStringLiteral("rechner=%1\nbenutzer=frau.alt\npid=%2\nstart=%3\ntoken=FREMD9\nsystemsperre=1\n")
                           .arg(hier())
                           .arg(tot)
                           .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                           .toUtf8());
    ASSERT_EQ(::chmod(QFile::encodeName(sperre).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(g.DatPfad).constData(), 0777), 0);
    // Were the lock not told free, the box after the wait would be answered with Cancel.
    dialogs->answerMessage(MsgAnswer::Cancel);
    const velto::test::AlsAndererBenutzer anderer;
    if (!anderer.wirksam())
        GTEST_SKIP() << "no other account can be taken here: the administrator may write every lock file";
    const QByteArray p = QFile::encodeName(sperre);
    ASSERT_EQ(::faccessat(AT_FDCWD, p.constData(), R_OK, AT_EACCESS), 0);
    ASSERT_NE(::faccessat(AT_FDCWD, p.constData(), W_OK, AT_EACCESS), 0);
    {
        const Schreibsperre s(g);
        EXPECT_TRUE(s.gehalten());
        EXPECT_TRUE(bytes(sperre).contains("pid=" + QByteArray::number(QCoreApplication::applicationPid())));
    }
    EXPECT_TRUE(dialogs->messages().isEmpty()) << qPrintable(dialogs->lastMessage().text);
    EXPECT_FALSE(QFile::exists(sperre));
}

namespace {

// What the program waiting in the next test does to its place in line, seen at each look it
// takes at the lock: its place, found after the first looks, is turned into a link that leads
// out of the data folder to nothing (`ziel`), its own time set far back; at each later look the
// link's time tells whether the place was refreshed. Once it was, or after many looks, the
// holder gives the lock up.
struct Platzbeobachtung {
    QString ordner;
    QString ziel;
    int sperrFd = -1;
    int blicke = 0;
    QString platz;
    bool erneuert = false;
};
Platzbeobachtung* beobachtung = nullptr;

void platzBeobachten(const QString& pfad, bool offen)
{
    Platzbeobachtung& b = *beobachtung;
    if (offen || b.sperrFd < 0)
        return;
    ++b.blicke;
    struct stat st {};
    if (b.platz.isEmpty() && b.blicke >= 3) {
        const QStringList plaetze =
            QDir(b.ordner).entryList({mehrplatz::WartePraefix + QLatin1Char('*') + mehrplatz::WarteEndung}, QDir::Files);
        if (plaetze.size() != 1)
            return;
        b.platz = QDir(b.ordner).filePath(plaetze.first());
        const QByteArray neben = QFile::encodeName(b.platz + QStringLiteral(".link"));
        const struct timespec alt[2] = {{1000000000, 0}, {1000000000, 0}};
        if (::symlink(QFile::encodeName(b.ziel).constData(), neben.constData()) != 0
            || ::utimensat(AT_FDCWD, neben.constData(), alt, AT_SYMLINK_NOFOLLOW) != 0
            || ::rename(neben.constData(), QFile::encodeName(b.platz).constData()) != 0)
            b.platz.clear();
        return;
    }
    if (!b.platz.isEmpty() && ::lstat(QFile::encodeName(b.platz).constData(), &st) == 0 && S_ISLNK(st.st_mode))
        b.erneuert = b.erneuert || st.st_mtim.tv_sec != 1000000000;
    if (b.erneuert || b.blicke >= 200) {
        ::unlink(QFile::encodeName(pfad).constData());
        ::close(b.sperrFd);
        b.sperrFd = -1;
    }
}

} // namespace

// A program waiting for the write lock keeps its place in line fresh by its time alone: where
// a link stands at its place's name (or the place is gone), nothing is made or written through
// it, and the file the link leads to does not come to be.
TEST_F(Mehrplatz, AWaitingProgramRefreshesItsPlaceWithoutFollowingALinkAtIt)
{
    QDir(tmp.path()).mkdir(QStringLiteral("draussen"));
    Platzbeobachtung b;
    b.ordner = g.DatPfad;
    b.ziel = tmp.path() + QStringLiteral("/draussen/ziel");
    // The holder: a program of this computer that lives and keeps the system's lock on its file.
    const QString sperre = dat(mehrplatz::SperrDatei);
    writeBytes(sperre, QStringLiteral("rechner=%1\nbenutzer=frau.alt\npid=%2\nstart=%3\ntoken=HALTER\nsystemsperre=1\n")
                           .arg(hier())
                           .arg(QCoreApplication::applicationPid())
                           .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                           .toUtf8());
    b.sperrFd = ::open(QFile::encodeName(sperre).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(b.sperrFd, 0);
    ASSERT_TRUE(SystemsperreSetzen(b.sperrFd, true));
    MehrplatzEinstellungen(g).wartezeitMs = 600000;
    MehrplatzEinstellungen(g).platzStillMs = 40; // refreshed every 10 ms
    beobachtung = &b;
    SchreibsperreAnsehen = platzBeobachten;
    {
        const Schreibsperre s(g);
        EXPECT_TRUE(s.gehalten());
    }
    SchreibsperreAnsehen = nullptr;
    beobachtung = nullptr;
    if (b.sperrFd >= 0)
        ::close(b.sperrFd);
    ASSERT_FALSE(b.platz.isEmpty()) << "no place in line was seen";
    EXPECT_TRUE(b.erneuert) << "the place was not refreshed in " << b.blicke << " looks";
    EXPECT_FALSE(QFileInfo::exists(b.ziel));
    EXPECT_TRUE(dialogs->messages().isEmpty()) << qPrintable(dialogs->lastMessage().text);
}

TEST_F(Mehrplatz, BookkeepingFilesAreNoData)
{
    for (const char* n : {"VELTO.LCK", "velto.lck", "VELTO-0A1B2C.ANW", ".velto-journal", ".velto-journal-zurueck",
                          ".velto-tmp-DZSN.PNT", "VELTO-.ANW", "velto-w7.lck", "VELTO-W.LCK", "daten/VELTO-1.ANW"})
        EXPECT_TRUE(IstVerwaltungsdatei(QString::fromLatin1(n))) << n;
    for (const char* n : {"DZSN.DAT", "DZSN.PNT", "VELTO.DAT", "KLAVERN.PNT", "ANW", "VELTO.LCK.bak", "VELTO-.LCK",
                          "VELTO-1.AN", "XVELTO-1.ANW", "VELTO.ANW", "VELTO-1.ANW/x"})
        EXPECT_FALSE(IstVerwaltungsdatei(QString::fromLatin1(n))) << n;

    const QString leer = tmp.path() + QStringLiteral("/leer");
    QDir().mkpath(leer);
    writeBytes(leer + "/" + mehrplatz::SperrDatei, "x");
    writeBytes(leer + "/VELTO-ABC.ANW", "x");
    EXPECT_FALSE(HaeltDaten(leer));
    writeBytes(leer + "/ALDATZ.DAT", "");
    EXPECT_TRUE(HaeltDaten(leer));
}

namespace {

// What stands in a folder, name by name: kind, bytes and time to the nanosecond, so that a file
// made, written, given a new time or removed there shows.
QStringList ordnerStand(const QString& ordner)
{
    QStringList m;
    for (const QString& n : QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString pfad = ordner + QLatin1Char('/') + n;
        struct stat st {};
        if (::lstat(QFile::encodeName(pfad).constData(), &st) != 0)
            continue;
        m << n + QStringLiteral(": %1 %2.%3 ").arg(st.st_mode).arg(qint64(st.st_mtim.tv_sec)).arg(qint64(st.st_mtim.tv_nsec))
                + QString::fromLatin1(velto::test::WartungTest::bytes(pfad).toHex());
    }
    return m;
}

const struct timespec kAlt[2] = {{1000000000, 0}, {1000000000, 0}};

// The next test's holder of the write lock and what it sees of the waiting program's place in
// the folder held: once the place is there its time is set far back, and the holder gives the
// lock up once the place was refreshed (or after many looks).
struct Halter {
    QString sperre; // in the folder held
    QString platz;  // the waiting program's place there
    int sperrFd = -1;
    int blicke = 0;
    bool zurueckgesetzt = false;
    bool erneuert = false;
    int entfernungen = 0;
};
Halter* halter = nullptr;

void halterSieht(const QString&, bool offen)
{
    Halter& h = *halter;
    if (offen || h.sperrFd < 0)
        return;
    ++h.blicke;
    const QByteArray platz = QFile::encodeName(h.platz);
    struct stat st {};
    if (!h.zurueckgesetzt && ::lstat(platz.constData(), &st) == 0)
        h.zurueckgesetzt = ::utimensat(AT_FDCWD, platz.constData(), kAlt, AT_SYMLINK_NOFOLLOW) == 0;
    else if (h.zurueckgesetzt && ::lstat(platz.constData(), &st) == 0)
        h.erneuert = h.erneuert || st.st_mtim.tv_sec != kAlt[0].tv_sec;
    if (h.erneuert || h.blicke >= 300) {
        ::unlink(QFile::encodeName(h.sperre).constData());
        ::close(h.sperrFd);
        h.sperrFd = -1;
    }
}

// A lock left by a program that is gone, about to be removed: were it removed anywhere but in the
// folder held it would be found again and again; after a few times the test takes it away itself
// (the decoy then shows where the removals went).
void halterEntfernt(const QString&)
{
    Halter& h = *halter;
    if (++h.entfernungen > 20)
        ::unlink(QFile::encodeName(h.sperre).constData());
}

} // namespace

// The data folder's name moved away and a link to a decoy put at it while the set holds its
// folder: the presence file is written again, refreshed and removed, a lock left by a program that
// is gone is judged and removed, the write lock taken and given back, and a program waits in line
// for it and keeps its place fresh, all in the folder held. The decoy holds every name that
// bookkeeping touches, with bytes and times of its own, and nothing in it is made, changed or
// removed.
TEST_F(Mehrplatz, TheBookkeepingStaysInTheHeldDataFolderWhateverComesToItsName)
{
    laden();
    ASSERT_TRUE(DatenordnerGehalten(g.DatPfad));
    const qint64 tot = velto::test::BeendeterProzess();
    ASSERT_GT(tot, 0);
    const QString token = MehrplatzEinstellungen(g).token;
    const QString anw = mehrplatz::AnwesenheitPraefix + token + mehrplatz::AnwesenheitEndung;
    const QString fremd = mehrplatz::AnwesenheitPraefix + QStringLiteral("TOT") + mehrplatz::AnwesenheitEndung;
    const QString platz = mehrplatz::WartePraefix + QStringLiteral("00000001") + mehrplatz::WarteEndung;
    ASSERT_TRUE(QFile::exists(dat(anw)));

    const QString daten = QDir::cleanPath(g.DatPfad);
    const QString gehalten = daten + QStringLiteral(".weg");
    const QString koeder = tmp.path() + QStringLiteral("/koeder");
    ASSERT_TRUE(QDir().mkdir(koeder));
    for (const QString& n : {anw, fremd, platz, mehrplatz::SperrDatei}) {
        writeBytes(koeder + QLatin1Char('/') + n, "koeder\n");
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(koeder + QLatin1Char('/') + n).constData(), kAlt, 0), 0);
    }
    const QStringList vorher = ordnerStand(koeder);
    ASSERT_TRUE(QDir().rename(daten, gehalten));
    ASSERT_TRUE(QFile::link(koeder, daten));
    ASSERT_FALSE(DatenordnerErsetztGrund(g.DatPfad).isEmpty());
    const auto h = [&](const QString& n) { return gehalten + QLatin1Char('/') + n; };
    const QByteArray eigen = "pid=" + QByteArray::number(QCoreApplication::applicationPid());

    // The presence file written whole again.
    AenderungVermerken(g, QStringLiteral("DZSN.DAT:1"));
    EXPECT_TRUE(bytes(h(anw)).contains("DZSN.DAT:1"));

    // A lock and a presence file left by a program of this computer that is gone: both removed,
    // and the write lock taken and given back, in the folder held.
    const QByteArray totEintrag = QStringLiteral("rechner=%1\nbenutzer=frau.alt\npid=%2\nstart=%3\ntoken=TOT\n")
                                      .arg(hier())
                                      .arg(tot)
                                      .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                                      .toUtf8();
    writeBytes(h(mehrplatz::SperrDatei), totEintrag + "systemsperre=1\n");
    writeBytes(h(fremd), totEintrag);
    Halter halt;
    halt.sperre = h(mehrplatz::SperrDatei);
    halt.platz = h(platz);
    halter = &halt;
    SchreibsperreEntfernen = halterEntfernt;
    {
        const Schreibsperre s(g);
        EXPECT_TRUE(s.gehalten());
        EXPECT_TRUE(bytes(h(mehrplatz::SperrDatei)).contains(eigen));
        EXPECT_TRUE(AndereTeilnehmer(g).isEmpty());
        EXPECT_FALSE(QFile::exists(h(fremd)));
    }
    SchreibsperreEntfernen = nullptr;
    EXPECT_LE(halt.entfernungen, 1);
    EXPECT_FALSE(QFile::exists(h(mehrplatz::SperrDatei)));

    // A holder that is there: this program takes the first place in line, keeps it fresh by its
    // time, and takes the lock once the holder gives it up, leaving its place.
    writeBytes(halt.sperre, QStringLiteral("rechner=%1\nbenutzer=frau.alt\npid=%2\nstart=%3\ntoken=HALTER\nsystemsperre=1\n")
                                .arg(hier())
                                .arg(QCoreApplication::applicationPid())
                                .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                                .toUtf8());
    halt.sperrFd = ::open(QFile::encodeName(halt.sperre).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(halt.sperrFd, 0);
    ASSERT_TRUE(SystemsperreSetzen(halt.sperrFd, true));
    MehrplatzEinstellungen(g).wartezeitMs = 600000;
    MehrplatzEinstellungen(g).platzStillMs = 40; // refreshed every 10 ms
    SchreibsperreAnsehen = halterSieht;
    {
        const Schreibsperre s(g);
        EXPECT_TRUE(s.gehalten());
        EXPECT_TRUE(bytes(h(mehrplatz::SperrDatei)).contains(eigen));
        EXPECT_FALSE(QFile::exists(h(platz)));
    }
    SchreibsperreAnsehen = nullptr;
    halter = nullptr;
    if (halt.sperrFd >= 0)
        ::close(halt.sperrFd);
    EXPECT_TRUE(halt.zurueckgesetzt) << "no place in line was seen in the folder held";
    EXPECT_TRUE(halt.erneuert) << "the place was not refreshed in " << halt.blicke << " looks";
    EXPECT_FALSE(QFile::exists(h(mehrplatz::SperrDatei)));

    // The presence file removed.
    AnwesenheitAbmelden(g);
    EXPECT_FALSE(QFile::exists(h(anw)));

    EXPECT_EQ(ordnerStand(koeder), vorher);
    EXPECT_TRUE(dialogs->messages().isEmpty()) << qPrintable(dialogs->lastMessage().text);
}

// Anything but a lock file at the write lock's name (a link, a folder, a pipe) can be neither
// waited for nor lifted: the attempt ends with a box that says what stands there (a link with
// where it leads), and the link is not followed.
TEST_F(Mehrplatz, WhatStandsAtTheWriteLocksNameInsteadOfALockIsNamed)
{
    laden();
    const QString sperre = dat(mehrplatz::SperrDatei);
    const QString ziel = tmp.path() + QStringLiteral("/draussen/ziel");
    const struct {
        const char* fall;
        std::function<bool()> hinstellen;
        QString erwartet;
    } faelle[] = {
        {"link", [&] { return QFile::link(ziel, sperre); },
         QStringLiteral("steht eine Verknüpfung (auf %1), keine Sperre des Programms").arg(QDir::toNativeSeparators(ziel))},
        {"relative link", [&] { return ::symlink("../draussen/ziel", QFile::encodeName(sperre).constData()) == 0; },
         QStringLiteral("steht eine Verknüpfung (auf %1), keine Sperre des Programms").arg(QDir::toNativeSeparators(ziel))},
        {"folder", [&] { return QDir().mkdir(sperre); }, QStringLiteral("steht ein Ordner, keine Sperre des Programms")},
        {"pipe", [&] { return ::mkfifo(QFile::encodeName(sperre).constData(), 0644) == 0; },
         QStringLiteral("steht keine gewöhnliche Datei")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        ASSERT_TRUE(f.hinstellen());
        dialogs->clear();
        {
            const Schreibsperre s(g);
            EXPECT_FALSE(s.gehalten());
            EXPECT_TRUE(s.gemeldet());
        }
        ASSERT_EQ(dialogs->messages().size(), 1);
        const QString text = dialogs->lastMessage().text;
        EXPECT_TRUE(text.contains(QStringLiteral("An der Stelle der Sperre des Datenbestands ") + QDir::toNativeSeparators(sperre)))
            << qPrintable(text);
        EXPECT_TRUE(text.contains(f.erwartet)) << qPrintable(text);
        EXPECT_FALSE(QFileInfo::exists(ziel));
        ASSERT_TRUE(QFile::remove(sperre) || QDir().rmdir(sperre));
    }
}
