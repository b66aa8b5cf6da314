// Saves of reports by several programs on one data folder, each a real process: saves of
// different pupils never refuse each other and all stand on disk; of two saves of one pupil
// exactly one is written and the other is told who changed the pupil; a save killed with
// SIGKILL leaves the pupil wholly old or wholly new after the next load; lock and presence
// files left empty do not hold a save up.
#include "common/KurzerOrdner.h"
#include "EntryFixture.h"
#include "ZweiFelder.h"
#include "common/Prozessausgabe.h"
#include "entry/common/EingabeZeugnis.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Journal.h"
#include "platform/journal/Sperre.h"
#include "records/Dateinamen.h"
#include "records/dienste/Einordnen.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/VlGlobal.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/testing/DatensatzBauer.h"
#include "reporttext/Bemerkungsdateien.h"
#include "tests/common/Systemaufrufe.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QDirIterator>
#include <QThread>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace velto;
using namespace velto::testing;

namespace {

constexpr int kSchueler = 120;

class SpeichernMehrplatz : public DatensatzFixture {
protected:
    void SetUp() override
    {
        DatensatzFixture::SetUp();
        b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("VS"));
        b.klasse(QStringLiteral("3a"), 3);
        for (int i = 1; i <= kSchueler; ++i)
            b.schueler(QStringLiteral("3a"), QStringLiteral("Kind%1").arg(i, 3, 10, QLatin1Char('0')),
                       QStringLiteral("Kim"), QStringLiteral("W"))
                ->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), "3RD"));
        schreiben();
    }

    std::unique_ptr<QProcess> starten(const QStringList& argumente)
    {
        auto p = std::make_unique<QProcess>();
        // Started with an environment that names another user, as a program started by a
        // service or as another account may be: who it is comes from its account.
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"USER", "USERNAME", "LOGNAME"})
            umgebung.insert(QString::fromLatin1(v), QStringLiteral("nicht.dieses.konto"));
        p->setProcessEnvironment(umgebung);
        p->start(QStringLiteral(VELTO_SPEICHER_HELFER), QStringList{daten, prg} + argumente);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    static QByteArray lesenBis(QProcess& p, const QByteArray& bis) { return test::AusgabeBis(p, bis); }

    // A program's state on the data set, loaded, with the class list current.
    std::unique_ptr<VlGlobal> laden()
    {
        auto g = std::make_unique<VlGlobal>();
        g->DatPfad = daten;
        g->PrgPfad = prg;
        g->BasisPfad = prg;
        MehrplatzEinstellungen(*g).wartezeitMs = 100;
        EXPECT_EQ(LadeDaten(*g), LadeErgebnis::Geladen);
        StilleListe l;
        EXPECT_TRUE(SchuelerInListe(*g, 1, l));
        return g;
    }

    // The grade character and both remark files of pupil pos as stored.
    struct Stand {
        QString noten;
        QByteArray bem0, bem1;
    };
    Stand stand(VlGlobal& g, int pos)
    {
        Stand s;
        EXPECT_TRUE(SchuelerLesen(g, qint16(pos)));
        s.noten = g.ZeugnisTeile[3].left(30);
        for (int i = 0; i < 2; ++i) {
            QFile f(DateiPfad(BemerkungsdateiPfad(g, pos, i)));
            (i ? s.bem1 : s.bem0) = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
        }
        return s;
    }
    static QByteArray rtf(const QString& text, int i)
    {
        return QByteArray("{\\rtf1 ") + text.toUtf8() + ' ' + QByteArray::number(i) + '}';
    }

};

} // namespace

// What a save of one remark field costs a shared data folder of thousands of files, with another
// program on it: the folder is read once (the write lock's line and the journals left over,
// looked at together once the lock is held), and the disk is waited for five times (the
// journal and the new file together, the folder for the journal's name, the file's and the
// journal's removal).
TEST_F(SpeichernMehrplatz, AOneFieldSaveReadsTheDataFolderOnceAndSyncsFiveTimes)
{
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(QFile(daten + QStringLiteral("X%1.TXT").arg(i)).open(QIODevice::WriteOnly));
    auto andere = laden();
    auto g = laden();
    const FensterBeschreibung fenster = ZweiFelder();
    EingabeZeugnis z(*g, fenster);
    const auto zeigen = [&](int pos) {
        ASSERT_TRUE(SchuelerLesen(*g, qint16(pos)));
        g->KlSchuelerPos = qint16(pos);
        z.standMerken();
        for (int i = 0; i < 2; ++i)
            z.feldStart(i);
    };
    QString fehler;
    zeigen(5);
    ASSERT_TRUE(z.speichern({rtf(QStringLiteral("erst"), 0), rtf(QStringLiteral("erst"), 1)}, {false, false}, {}, &fehler))
        << qPrintable(fehler);
    for (int runde = 0; runde < 3; ++runde) {
        SCOPED_TRACE(runde);
        zeigen(5);
        ordnerZaehlen(daten);
        const Aufrufe vorher = aufrufe();
        const bool ok = z.speichern({rtf(QStringLiteral("neu%1").arg(runde), 0), rtf(QStringLiteral("erst"), 1)},
                                    {false, false}, {}, &fehler);
        const Aufrufe gezaehlt = aufrufe() - vorher;
        ASSERT_TRUE(ok) << qPrintable(fehler);
        // Once at most: on a local disk the watched reading of the window answers the lock's look.
        EXPECT_LE(gezaehlt.listungen, 1);
        EXPECT_EQ(gezaehlt.syncs, 5);
        EXPECT_EQ(stand(*g, 5).bem0, rtf(QStringLiteral("neu%1").arg(runde), 0));
    }
    EXPECT_TRUE(AlleJournale(daten).isEmpty());
}

// A new pupil is one change of his record, his class's list and the index, each record's new
// bytes known as it begins: it waits for the disk no more often than the save of one field, and
// with a record file that must grow for him, too.
TEST_F(SpeichernMehrplatz, ANewPupilSyncsNoMoreThanTheOneFieldSave)
{
    auto g = laden();
    for (int runde = 0; runde < 3; ++runde) {
        SCOPED_TRACE(runde);
        ASSERT_TRUE(SchuelerNeuerSatz(*g));
        SchuelerSatz s;
        s.setText(SchuelerSatz::SATZSTATUS, QStringLiteral(" "));
        s.setText(SchuelerSatz::FAMILIENNAME, QStringLiteral("Neu%1").arg(runde));
        s.setText(SchuelerSatz::RUFNAME, QStringLiteral("Nina"));
        s.setText(SchuelerSatz::KLASSE, QStringLiteral("3a"));
        s.setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), "3RD"));
        g->AktSchueler = s;
        const qint64 laenge = QFileInfo(daten + QStringLiteral("DZSN.DAT")).size();
        const Aufrufe vorher = aufrufe();
        ASSERT_TRUE(SchuelerEinordnen(*g));
        const Aufrufe gezaehlt = aufrufe() - vorher;
        EXPECT_GT(QFileInfo(daten + QStringLiteral("DZSN.DAT")).size(), laenge);
        EXPECT_LE(gezaehlt.syncs, 5);
    }
    auto anderer = laden();
    StilleListe l;
    ASSERT_TRUE(SchuelerInListe(*anderer, 1, l));
    EXPECT_EQ(anderer->KlSchuelerAnz, kSchueler + 3);
    for (int runde = 0; runde < 3; ++runde) {
        QString such = QStringLiteral("Neu%1").arg(runde);
        EXPECT_GE(SucheDZSN(*anderer, such), 1) << runde;
    }
    EXPECT_TRUE(AlleJournale(daten).isEmpty());
}

TEST_F(SpeichernMehrplatz, ThreeProgramsSavingDifferentPupilsAtOnceAllStandAndNoneIsRefused)
{
    std::vector<std::unique_ptr<QProcess>> helfer;
    const QStringList texte = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    for (int k = 0; k < 3; ++k)
        helfer.push_back(starten({QStringLiteral("viele"), texte.at(k), QString::number(1 + 40 * k), QStringLiteral("40")}));
    // All three have the data set open before the first save, and keep it open until all are
    // done: every rebuild attempt meets the other programs however the machine schedules them.
    for (auto& p : helfer)
        ASSERT_TRUE(lesenBis(*p, "geladen").contains("geladen"));
    const QString los = dir.path() + QStringLiteral("/viele-los");
    auto anlegen = [](const QString& pfad) {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    anlegen(los);
    QList<QByteArray> ausgaben;
    for (auto& p : helfer)
        ausgaben << lesenBis(*p, "fertig");
    anlegen(los + QStringLiteral(".ende"));
    QList<int> gespeichert;
    for (size_t k = 0; k < helfer.size(); ++k) {
        auto& p = helfer[k];
        const QByteArray aus = ausgaben.at(int(k));
        ASSERT_TRUE(aus.contains("fertig")) << p->readAllStandardError().constData();
        for (const QByteArray& z : aus.split('\n')) {
            EXPECT_FALSE(z.startsWith("fehler")) << z.constData();
            if (z.startsWith("ok "))
                gespeichert << z.mid(3).toInt();
            // Another program had the data set open: the rebuild was not carried out.
            if (z.startsWith("rebuild ")) {
                EXPECT_NE(z, "rebuild 0") << z.constData();
            }
        }
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0);
    }
    EXPECT_EQ(gespeichert.size(), kSchueler);
    auto g = laden();
    for (int pos : gespeichert) {
        const QString text = texte.at((pos - 1) / 40) + QString::number(pos);
        const Stand s = stand(*g, pos);
        EXPECT_EQ(s.noten, text.right(1).repeated(30)) << pos;
        EXPECT_EQ(s.bem0, rtf(text, 0)) << pos;
        EXPECT_EQ(s.bem1, rtf(text, 1)) << pos;
    }
    EXPECT_TRUE(AlleJournale(daten).isEmpty());
}

TEST_F(SpeichernMehrplatz, OfTwoProgramsSavingOnePupilOneWritesAndTheOtherIsToldWhoChangedIt)
{
    const QString start = dir.path() + QStringLiteral("/los");
    auto x = starten({QStringLiteral("gleich"), QStringLiteral("X7"), QStringLiteral("5"), start});
    auto y = starten({QStringLiteral("gleich"), QStringLiteral("Y8"), QStringLiteral("5"), start});
    ASSERT_TRUE(lesenBis(*x, "geladen").contains("geladen"));
    ASSERT_TRUE(lesenBis(*y, "geladen").contains("geladen"));
    QFile f(start);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QByteArray ax = lesenBis(*x, "\n").trimmed();
    const QByteArray ay = lesenBis(*y, "\n").trimmed();
    QFile ende(start + QStringLiteral(".ende"));
    ASSERT_TRUE(ende.open(QIODevice::WriteOnly));
    ende.close();
    ASSERT_TRUE(x->waitForFinished(60000));
    ASSERT_TRUE(y->waitForFinished(60000));
    ASSERT_NE(ax.startsWith("ok"), ay.startsWith("ok")) << ax.constData() << " / " << ay.constData();
    const QByteArray verlierer = ax.startsWith("ok") ? ay : ax;
    const QString sieger = ax.startsWith("ok") ? QStringLiteral("X7") : QStringLiteral("Y8");
    EXPECT_TRUE(verlierer.startsWith("fremd ")) << verlierer.constData();
    // Who changed it, and what to do.
    const QString meldung = QString::fromUtf8(verlierer);
    EXPECT_TRUE(meldung.contains(QStringLiteral("wurde inzwischen von ") + KontoName() + QLatin1Char(' ')))
        << verlierer.constData();
    EXPECT_TRUE(meldung.contains(QStringLiteral("Übertragen Sie Ihre Eingaben"))) << verlierer.constData();
    auto g = laden();
    const Stand s = stand(*g, 5);
    EXPECT_EQ(s.noten, sieger.right(1).repeated(30));
    EXPECT_EQ(s.bem0, rtf(sieger, 0));
    EXPECT_EQ(s.bem1, rtf(sieger, 1));
}

TEST_F(SpeichernMehrplatz, ASaveKilledAtAnyMomentLeavesThePupilWhollyOldOrWhollyNew)
{
    for (int runde = 0; runde < 6; ++runde) {
        SCOPED_TRACE(runde);
        auto p = starten({QStringLiteral("endlos"), QStringLiteral("K"), QStringLiteral("3"), QStringLiteral("-")});
        ASSERT_TRUE(lesenBis(*p, "bereit").contains("bereit")) << p->readAllStandardError().constData();
        QThread::msleep(QRandomGenerator::global()->bounded(1, 40));
        p->kill();
        ASSERT_TRUE(p->waitForFinished(10000));
        dialoge->clear();
        auto g = laden();
        const Stand s = stand(*g, 3);
        // Record and both files from the same save: K0 or K1 throughout.
        const QString welche = s.noten.left(1);
        ASSERT_TRUE(welche == QLatin1String("0") || welche == QLatin1String("1")) << qPrintable(s.noten);
        EXPECT_EQ(s.noten, welche.repeated(30));
        EXPECT_EQ(s.bem0, rtf(QStringLiteral("K") + welche, 0));
        EXPECT_EQ(s.bem1, rtf(QStringLiteral("K") + welche, 1));
        // What the load said is true: a change taken back names the pupil.
        for (const MessageRequest& m : dialoge->messages()) {
            if (m.text.contains(QStringLiteral("zurückgenommen"))) {
                EXPECT_TRUE(m.text.contains(QStringLiteral("Kind003"))) << qPrintable(m.text);
            }
            EXPECT_FALSE(m.text.contains(QStringLiteral("nicht abgeschlossen"))) << qPrintable(m.text);
        }
        EXPECT_TRUE(AlleJournale(daten).isEmpty());
    }
}

namespace {

// The files of the data folder other than the multi-user files and the locks of changes.
QMap<QString, QByteArray> datenDateien(const QString& daten)
{
    QMap<QString, QByteArray> m;
    for (const QString& n : QDir(daten).entryList(QDir::Files | QDir::Hidden)) {
        QFile d(daten + n);
        if (!IstMehrplatzDatei(n) && JournalSperrKennung(n).isEmpty() && d.open(QIODevice::ReadOnly))
            m.insert(n, d.readAll());
    }
    return m;
}

// Flips one bit in the journal's line starting with `zeile` (its text, not its checksum).
void zeileBeschaedigen(const QString& pfad, const QByteArray& zeile, int abstand)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray text = f.readAll();
    const qsizetype i = text.indexOf("\n" + zeile);
    ASSERT_GE(i, 0) << text.constData();
    text[i + 1 + zeile.size() + abstand] = char(text[i + 1 + zeile.size() + abstand] ^ 0x04);
    f.seek(0);
    f.write(text);
}

class SpeichernGetoetet : public SpeichernMehrplatz {
protected:
    // A saving program stopped in the middle of a save of pupil 3, its journal and the write
    // lock standing; nullptr when it did not get there.
    std::unique_ptr<QProcess> mittenImSpeichern()
    {
        auto p = starten({QStringLiteral("anhalten"), QStringLiteral("K"), QStringLiteral("3"), QStringLiteral("-")});
        ausgabe = lesenBis(*p, "bereit");
        if (!ausgabe.contains("bereit"))
            return nullptr;
        QElapsedTimer warten;
        warten.start();
        while (p->state() == QProcess::Running && !velto::test::Angehalten(p->processId()) && warten.elapsed() < 60000)
            QThread::usleep(500);
        if (!velto::test::Angehalten(p->processId()))
            return nullptr;
        return p;
    }
    // Kills a saving program in the middle of a save of pupil 3, while its journal stands.
    QString toeten()
    {
        for (int runde = 0; runde < 20; ++runde) {
            auto p = mittenImSpeichern();
            if (!p)
                return QString();
            p->kill();
            p->waitForFinished(10000);
            ausgabe += p->readAllStandardOutput();
            const QString journal = AlleJournale(daten).value(0);
            if (!journal.isEmpty())
                return journal;
        }
        return QString();
    }
    std::unique_ptr<VlGlobal> frischerStart()
    {
        auto g = std::make_unique<VlGlobal>();
        g->DatPfad = daten;
        g->PrgPfad = prg;
        g->BasisPfad = prg;
        return g;
    }
    // Pupil 3 wholly as the save before the killed one left it: the saves alternate "K0" and
    // "K1", and the helper names each one before it begins (its watcher may miss a save whose
    // journal stands only a moment, and stop the next).
    void ganzAlt()
    {
        const qsizetype i = ausgabe.lastIndexOf("speichert K");
        ASSERT_GE(i, 0) << ausgabe.constData();
        const QString vorher = ausgabe.at(i + int(qstrlen("speichert K"))) == '1' ? QStringLiteral("K0") : QStringLiteral("K1");
        auto h = laden();
        const Stand s = stand(*h, 3);
        EXPECT_EQ(s.noten, QString(30, vorher.back()));
        EXPECT_EQ(s.bem0, rtf(vorher, 0));
        EXPECT_EQ(s.bem1, rtf(vorher, 1));
    }
    QByteArray ausgabe; // what the last saving program stopped in a save wrote
};

} // namespace

// A start right after the kill, the journal damaged in its text: the data set is not opened
// (the program ends when the user takes no way out) and no file changes; the message names
// the folder and what each file of the change holds now, by its pupil, never the journal. Its
// first way out, the kept copies put back, leaves the pupil wholly as before the killed save,
// and the journal and copies gone.
TEST_F(SpeichernGetoetet, ADamagedJournalOfAKilledSaveIsRefusedAndItsWayOutPutsThePupilBackWhole)
{
    const QString journal = toeten();
    ASSERT_FALSE(journal.isEmpty()) << "no save was stopped while its journal stood";
    zeileBeschaedigen(daten + journal, "b\t", 2);
    const QMap<QString, QByteArray> vorher = datenDateien(daten);

    dialoge->clear();
    auto g = frischerStart();
    EXPECT_EQ(LadeDaten(*g), LadeErgebnis::Beenden); // "Beenden" is the default
    EXPECT_EQ(datenDateien(daten), vorher);
    ASSERT_FALSE(dialoge->messages().isEmpty());
    const MessageRequest frage = dialoge->messages().last();
    EXPECT_TRUE(!frage.text.contains(journal) && frage.text.contains(QDir::toNativeSeparators(QDir::cleanPath(daten)))
                && frage.text.contains(QStringLiteral("Das Protokoll dieser Änderung ist beschädigt"))
                && frage.text.contains(QStringLiteral("nicht geöffnet"))
                && frage.text.contains(QStringLiteral("So stehen ihre Daten jetzt:\r\nKind003 Kim, Klasse 3a: ")))
        << qPrintable(frage.text);
    EXPECT_EQ(frage.captions.first(), QStringLiteral("Aufbewahrte Fassungen zurücklegen"));
    EXPECT_EQ(frage.captions.last(), QStringLiteral("Beenden"));

    dialoge->clear();
    dialoge->answerMessage(MsgAnswer::Ok); // the kept copies back
    auto h = frischerStart();
    EXPECT_EQ(LadeDaten(*h), LadeErgebnis::Geladen);
    ASSERT_GE(dialoge->messages().size(), 2);
    EXPECT_TRUE(dialoge->messages().at(1).text.contains(QStringLiteral("wie vor der Änderung")))
        << qPrintable(dialoge->messages().at(1).text);
    EXPECT_TRUE(AlleJournale(daten).isEmpty());
    for (const QString& n : QDir(daten).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(IstAustauschDatei(n)) << qPrintable(n);
    ganzAlt();
}

// The chain of a start within two minutes of a kill: the journal damaged where it names its
// writer (no computer, no process). The killed program's presence file is what shows it gone:
// the load keeps it while the journal waits, and refuses the journal at once. Without the
// presence file (as an earlier sweep left it) nothing shows the writer alive either: the
// journal is refused again, never skipped with the data set opened half-saved.
TEST_F(SpeichernGetoetet, AJournalWhoseWriterNothingShowsAliveIsDealtWithAtOnce)
{
    const QString journal = toeten();
    ASSERT_FALSE(journal.isEmpty()) << "no save was stopped while its journal stood";
    const QString kennung = journal.section(QLatin1Char('.'), -1);
    const QString anwesenheit = daten + mehrplatz::AnwesenheitPraefix + kennung + mehrplatz::AnwesenheitEndung;
    ASSERT_TRUE(QFile::exists(anwesenheit));
    zeileBeschaedigen(daten + journal, "w\t", int(kennung.size()) + 2);
    const QMap<QString, QByteArray> vorher = datenDateien(daten);

    for (const bool ohneAnwesenheit : {false, true}) {
        SCOPED_TRACE(ohneAnwesenheit);
        if (ohneAnwesenheit)
            ASSERT_TRUE(QFile::remove(anwesenheit));
        dialoge->clear();
        auto g = frischerStart();
        EXPECT_EQ(LadeDaten(*g), LadeErgebnis::Beenden);
        EXPECT_EQ(datenDateien(daten), vorher);
        ASSERT_FALSE(dialoge->messages().isEmpty());
        // The refusal of that save.
        EXPECT_TRUE(dialoge->messages().last().captions.value(0) == QStringLiteral("Aufbewahrte Fassungen zurücklegen")
                    && dialoge->messages().last().text.contains("Kind003"))
            << qPrintable(dialoge->messages().last().text);
        if (!ohneAnwesenheit)
            EXPECT_TRUE(QFile::exists(anwesenheit)) << "swept while its journal waits";
    }
}

// The write lock of a program that keeps the system's lock on it: while that program lives
// (here stopped in the middle of a save) its lock is never taken for left behind, even when its
// file says it was left by a process gone two days ago; once it is killed, the next program
// takes the lock at once, without a question, and takes the killed save back whole.
TEST_F(SpeichernGetoetet, AWriteLockIsStaleExactlyWhenItsHoldersSystemLockIsFree)
{
    auto p = mittenImSpeichern();
    ASSERT_TRUE(p);
    const QString sperre = daten + mehrplatz::SperrDatei;
    QByteArray text;
    {
        QFile f(sperre);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        text = f.readAll();
        ASSERT_TRUE(text.contains("systemsperre=1")) << text.constData();
        // Rewritten in place (the same file, its lock kept): a process of this computer that is
        // gone, two days ago.
        QByteArray anders;
        for (const QByteArray& z : text.split('\n'))
            if (!z.isEmpty())
                anders += (z.startsWith("pid=") ? "pid=" + QByteArray::number(test::BeendeterProzess()) : z) + '\n';
        f.resize(0);
        f.seek(0);
        f.write(anders);
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    }
    auto g = frischerStart();
    MehrplatzEinstellungen(*g).wartezeitMs = 100;
    dialoge->clear();
    dialoge->answerMessage(MsgAnswer::Cancel); // the wait for a lock that does not change hands
    {
        const Schreibsperre s(*g);
        EXPECT_FALSE(s.gehalten());
    }
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_TRUE(dialoge->lastMessage().text.contains(QStringLiteral("wird gerade von"))) << qPrintable(dialoge->lastMessage().text);
    EXPECT_FALSE(AlleJournale(daten).isEmpty());

    p->kill();
    ASSERT_TRUE(p->waitForFinished(10000));
    ausgabe += p->readAllStandardOutput();
    dialoge->clear();
    {
        const Schreibsperre s(*g);
        EXPECT_TRUE(s.gehalten());
    }
    ASSERT_EQ(dialoge->messages().size(), 1) << qPrintable(dialoge->lastMessage().text);
    EXPECT_EQ(dialoge->lastMessage().icon, MsgIcon::Information);
    EXPECT_TRUE(dialoge->lastMessage().text.contains(QStringLiteral("zurückgenommen"))
                && dialoge->lastMessage().text.contains(QStringLiteral("Kind003")))
        << qPrintable(dialoge->lastMessage().text);
    EXPECT_TRUE(AlleJournale(daten).isEmpty());
    g.reset();
    ganzAlt();
}

// Three programs saving in loops, the third stopped in the middle of a save (its journal and
// the write lock standing) and killed there, again and again: the other two go on saving,
// refused for at most a moment (what they took is printed, bounded by a backstop only); one of
// them takes the killed save back, under the write lock, and tells its user; every pupil stands
// whole from one save, none lost.
TEST_F(SpeichernGetoetet, TwoProgramsSavingOnTakeBackTheSaveOfAThirdKilledInItAtOnce)
{
    const QString stopp = dir.path() + QStringLiteral("/stopp");
    std::vector<std::unique_ptr<QProcess>> bleiben;
    for (const char* text : {"A", "B"})
        bleiben.push_back(starten({QStringLiteral("schleife"), QString::fromLatin1(text),
                                   QString::number(int(bleiben.size()) + 1), stopp}));
    for (auto& p : bleiben)
        ASSERT_TRUE(lesenBis(*p, "geladen").contains("geladen")) << p->readAllStandardError().constData();
    constexpr int kRunden = 5;
    int getoetet = 0;
    qint64 laengsteAufnahme = 0; // from a kill to its save taken back
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE(runde);
        auto p = mittenImSpeichern();
        ASSERT_TRUE(p);
        ASSERT_FALSE(AlleJournale(daten).isEmpty());
        p->kill();
        ASSERT_TRUE(p->waitForFinished(10000));
        ++getoetet;
        QElapsedTimer uhr;
        uhr.start();
        while (!AlleJournale(daten).isEmpty() && uhr.elapsed() < 60000)
            QThread::msleep(1);
        laengsteAufnahme = std::max(laengsteAufnahme, uhr.elapsed());
        EXPECT_TRUE(AlleJournale(daten).isEmpty());
    }
    std::printf("longest time from a kill to its save taken back: %lld ms\n", static_cast<long long>(laengsteAufnahme));
    // A backstop far above the few tens of milliseconds it takes: a take-back that waited for
    // the left-over change to grow old (minutes) would pass it.
    EXPECT_LT(laengsteAufnahme, 30'000);
    QFile f(stopp);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    int zurueckgenommen = 0;
    for (auto& p : bleiben) {
        const QByteArray aus = lesenBis(*p, "fertig");
        ASSERT_TRUE(p->waitForFinished(60000));
        const QByteArray rest = aus + p->readAllStandardOutput();
        QList<QByteArray> fertig;
        for (const QByteArray& z : rest.split('\n')) {
            if (z.startsWith("fertig "))
                fertig = z.split(' ');
            if (z.startsWith("box ")) {
                EXPECT_TRUE(z.contains("zurückgenommen") && z.contains("Kind003")) << z.constData();
                zurueckgenommen += z.contains("zurückgenommen");
            }
        }
        ASSERT_EQ(fertig.size(), 5) << rest.constData();
        std::printf("a program saving on: %s saves, %s refused, refused at most %s ms, at most %s ms between saves\n",
                    fertig.at(1).constData(), fertig.at(2).constData(), fertig.at(3).constData(), fertig.at(4).constData());
        EXPECT_GT(fertig.at(1).toInt(), kRunden);
        EXPECT_LE(fertig.at(3).toLongLong(), 30'000) << rest.constData(); // the same backstop
    }
    // Each killed save was taken back once, by one of the two, and its user told.
    EXPECT_EQ(zurueckgenommen, getoetet);

    auto g = laden();
    for (const auto& [pos, text] : {std::pair{1, "A"}, std::pair{2, "B"}, std::pair{3, "K"}}) {
        SCOPED_TRACE(pos);
        const Stand s = stand(*g, pos);
        const QString welche = s.noten.left(1);
        ASSERT_TRUE(welche == QLatin1String("0") || welche == QLatin1String("1")) << qPrintable(s.noten);
        EXPECT_EQ(s.noten, welche.repeated(30));
        EXPECT_EQ(s.bem0, rtf(QString::fromLatin1(text) + welche, 0));
        EXPECT_EQ(s.bem1, rtf(QString::fromLatin1(text) + welche, 1));
    }
}

TEST_F(SpeichernMehrplatz, AnEmptyLockFileOrPresenceFileDoesNotHoldTheSaveUp)
{
    auto g = laden();
    const FensterBeschreibung b = ZweiFelder();
    for (const QString& name : {mehrplatz::SperrDatei, QStringLiteral("VELTO-TOT.ANW")}) {
        SCOPED_TRACE(name.toStdString());
        QFile leer(daten + name);
        ASSERT_TRUE(leer.open(QIODevice::WriteOnly));
        leer.close();
        dialoge->clear();
        dialoge->answerMessage(MsgAnswer::Cancel); // a wait would end in a refused save
        EingabeZeugnis z(*g, b);
        ASSERT_TRUE(SchuelerLesen(*g, 2));
        g->KlSchuelerPos = 2;
        z.standMerken();
        z.feldStart(0);
        z.feldStart(1);
        QString fehler;
        EXPECT_TRUE(z.speichern({rtf("E", 0), rtf("E", 1)}, {false, false}, {}, &fehler)) << fehler.toStdString();
        EXPECT_TRUE(dialoge->messages().isEmpty()) << qPrintable(dialoge->lastMessage().text);
        EXPECT_FALSE(QFile::exists(daten + mehrplatz::SperrDatei));
        // Nobody is named who is not there.
        EXPECT_TRUE(AndereTeilnehmer(*g).isEmpty());
        EXPECT_FALSE(QFile::exists(daten + name));
    }
}

namespace {

// Started as another user of this computer (`uid`, its own group, the umask `maske`), where the
// test runs as root; as this user otherwise.
void alsBenutzer(QProcess& p, uid_t uid, mode_t maske)
{
    p.setChildProcessModifier([uid, maske] {
        ::umask(maske);
        if (::geteuid() != 0)
            return;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(97);
    });
}

// Every folder below `pfad` open to every user, every file readable and writable by all: a data
// folder shared by the accounts of a school's staff.
void fuerAlle(const QString& pfad)
{
    ::chmod(QFile::encodeName(pfad).constData(), 0777);
    QDirIterator it(pfad, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        ::chmod(QFile::encodeName(p).constData(), QFileInfo(p).isDir() ? 0777 : 0666);
    }
}

} // namespace

// Two users with accounts of their own on one data folder, user A with the umask 077. A saves a
// pupil: B's save of that pupil cannot read A's remark file and says so in words, naming the file
// and its owner. A is killed inside its next save: the lock of its change is a file every user
// of the folder can test, so B's load takes the change for left over and does not open the data
// over it; A's journal being unreadable to B, the box names the file and its owner, and nothing
// is changed. Where the test cannot start processes as other users (not root), it is skipped.
TEST_F(SpeichernGetoetet, TwoUsersOnOneFolderNeverOpenOverTheOthersHalfDoneChange)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting processes as two other users needs root";
    constexpr uid_t kA = 4101, kB = 4102;
    // The data folder and the program folder in a folder every account may pass, whatever folder
    // TMPDIR lies in (one closed to others would keep the two users from reaching them at all).
    const velto::test::KurzerOrdner offen;
    ASSERT_TRUE(offen.isValid());
    const QString basis = offen.path();
    for (const char* o : {"daten", "prg"}) {
        const QString von = dir.path() + QLatin1Char('/') + QLatin1String(o) + QLatin1Char('/');
        const QString nach = basis + QLatin1Char('/') + QLatin1String(o) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(nach));
        for (const QString& n : QDir(von).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::copy(von + n, nach + n)) << qPrintable(n);
    }
    daten = basis + QStringLiteral("/daten/");
    prg = basis + QStringLiteral("/prg/");
    // Each user's program folder of his own (their computers), the data folder shared.
    const QString prgA = basis + QStringLiteral("/prgA/"), prgB = basis + QStringLiteral("/prgB/");
    for (const QString& p : {prgA, prgB}) {
        ASSERT_TRUE(QDir().mkpath(p));
        for (const QString& n : QDir(prg).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(prg + n, p + n));
    }
    fuerAlle(basis);
    const auto alsA = [&](const QStringList& argumente) {
        auto p = std::make_unique<QProcess>();
        alsBenutzer(*p, kA, 077);
        p->start(QStringLiteral(VELTO_SPEICHER_HELFER), QStringList{daten, prgA} + argumente);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    };
    const auto alsB = [&](const QString& text, int pos) {
        QProcess p;
        alsBenutzer(p, kB, 022);
        p.start(QStringLiteral(VELTO_SPEICHER_HELFER), {daten, prgB, QStringLiteral("laden"), text, QString::number(pos), "-"});
        EXPECT_TRUE(p.waitForStarted());
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput());
    };

    // A saves pupil 3; its remark files are its own, readable by none but A.
    const QString start = basis + QStringLiteral("/los");
    {
        auto a = alsA({QStringLiteral("gleich"), QStringLiteral("A1"), QStringLiteral("3"), start});
        ASSERT_TRUE(lesenBis(*a, "geladen").contains("geladen")) << a->readAllStandardError().constData();
        QFile(start).open(QIODevice::WriteOnly);
        ASSERT_TRUE(lesenBis(*a, "\n").startsWith("ok"));
        QFile(start + ".ende").open(QIODevice::WriteOnly);
        ASSERT_TRUE(a->waitForFinished(60000));
    }
    const QString bem = [&] {
        for (const QString& n : QDir(daten).entryList({"*_3_*"}, QDir::Files))
            if (QFileInfo(daten + n).ownerId() == kA)
                return n;
        return QString();
    }();
    ASSERT_FALSE(bem.isEmpty());
    ASSERT_EQ(QFileInfo(daten + bem).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    const QString b = alsB(QStringLiteral("B1"), 3);
    EXPECT_TRUE(b.contains("ergebnis 0")) << qPrintable(b);
    EXPECT_TRUE(b.contains("fehler") && b.contains(bem) && b.contains("Benutzer 4101")) << qPrintable(b);
    EXPECT_FALSE(b.contains("Permission denied")) << qPrintable(b);

    // A killed in the middle of its next save of pupil 3.
    auto a = alsA({QStringLiteral("anhalten"), QStringLiteral("K"), QStringLiteral("3"), QStringLiteral("-")});
    ASSERT_TRUE(lesenBis(*a, "bereit").contains("bereit")) << a->readAllStandardError().constData();
    QElapsedTimer warten;
    warten.start();
    while (a->state() == QProcess::Running && !velto::test::Angehalten(a->processId()) && warten.elapsed() < 60000)
        QThread::usleep(500);
    ASSERT_TRUE(velto::test::Angehalten(a->processId()));
    a->kill();
    ASSERT_TRUE(a->waitForFinished(10000));
    const QString journal = AlleJournale(daten).value(0);
    ASSERT_FALSE(journal.isEmpty());
    const QString kennung = JournalNamensKennung(journal);
    // Its lock file, made by A with the umask 077, can be tested by every user of the folder.
    const QFileInfo sperre(daten + JournalSperrName(kennung));
    ASSERT_TRUE(sperre.exists());
    EXPECT_EQ(sperre.ownerId(), kA);
    EXPECT_TRUE(sperre.permissions().testFlag(QFile::ReadOther) && sperre.permissions().testFlag(QFile::WriteOther));
    const QMap<QString, QByteArray> vorher = datenDateien(daten);

    const QString geladen = alsB(QStringLiteral("B2"), 5);
    EXPECT_TRUE(geladen.contains("ergebnis 2")) << qPrintable(geladen); // not opened
    EXPECT_TRUE(geladen.contains(journal) && geladen.contains("Benutzer 4101")) << qPrintable(geladen);
    EXPECT_FALSE(geladen.contains("Permission denied")) << qPrintable(geladen);
    EXPECT_EQ(datenDateien(daten), vorher);
    EXPECT_TRUE(QFileInfo::exists(daten + journal));
}

// A program that holds the write lock in the middle of a save and does not go on (stopped, not
// dead: the system keeps its locks) is told apart from a busy one: the box says it hangs, that
// waiting does not help and what to do, where it is stopped on this computer at once, and where
// nothing shows that but its change's journal not moving, once it has not moved for a while.
// Cancelled, the load does not open the data set over its change, and a save says why it is
// refused. A busy holder gets the box it always got.
TEST_F(SpeichernGetoetet, AHolderThatHangsInTheMiddleOfAChangeIsToldApartFromABusyOne)
{
    const struct {
        const char* fall;
        bool anderswo;    // its lock file says it runs elsewhere (a process this computer does not have)
        int stillstandMs; // how long a journal that does not move takes for a hanging holder
        const char* sagt;
    } faelle[] = {
        {"stopped on this computer", false, 600000, "dieses Programm ist angehalten"},
        {"its change does not move", true, 50, "nicht vorangekommen"},
        {"busy", true, 600000, "Bitte versuchen Sie es gleich noch einmal."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        auto p = mittenImSpeichern();
        ASSERT_TRUE(p);
        if (f.anderswo) {
            QFile l(daten + mehrplatz::SperrDatei);
            ASSERT_TRUE(l.open(QIODevice::ReadWrite));
            QByteArray anders;
            for (const QByteArray& z : l.readAll().split('\n'))
                if (!z.isEmpty())
                    anders += (z.startsWith("pid=") ? "pid=" + QByteArray::number(test::BeendeterProzess()) : z) + '\n';
            l.resize(0);
            l.seek(0);
            l.write(anders);
        }
        auto g = frischerStart();
        MehrplatzEinstellungen(*g).wartezeitMs = 100;
        MehrplatzEinstellungen(*g).stillstandMs = f.stillstandMs;
        dialoge->clear();
        // Every box cancelled: one that came again would wait on for ever by its default.
        for (int i = 0; i < 5; ++i)
            dialoge->answerMessage(MsgAnswer::Cancel);
        const bool haengt = QByteArray(f.sagt) != "Bitte versuchen Sie es gleich noch einmal.";
        if (haengt) {
            EXPECT_EQ(LadeDaten(*g), LadeErgebnis::Beenden);
        } else {
            const Schreibsperre s(*g);
            EXPECT_FALSE(s.gehalten());
            EXPECT_TRUE(s.haengtText().isEmpty());
        }
        ASSERT_EQ(dialoge->messages().size(), 1) << qPrintable(dialoge->lastMessage().text);
        const QString text = dialoge->lastMessage().text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(f.sagt))) << qPrintable(text);
        EXPECT_EQ(text.contains(QStringLiteral("Warten hilft nicht")), haengt) << qPrintable(text);
        EXPECT_EQ(text.contains(QStringLiteral("Beenden Sie dieses Programm")), haengt) << qPrintable(text);
        EXPECT_FALSE(AlleJournale(daten).isEmpty());
        p->kill();
        ASSERT_TRUE(p->waitForFinished(10000));
        ausgabe += p->readAllStandardOutput();
        dialoge->clear();
        g.reset();
        ganzAlt();
    }
}
