// What stands at a data file's name and is no plain file: a named pipe (whose open waits for a
// writer for ever), a link to /dev/zero (which a read never finishes), a folder and a link out
// of the data folder, at the files the load of a data set reads (the school record and
// BEMPERS.DAT it keeps open, the class directory, an index and its record file), at the print
// settings of the data folder and at a pupil's remark file. Each case is loaded in a process of its own, which the test ends where it
// hangs: the load returns (the time it takes, a few milliseconds, is printed and bounded only
// by a backstop), a message names the file and what stands there, and no message names
// another file of the data set (an index is not blamed for its record file),
// and the load goes on (or ends) as for a file it cannot open; the remark file, which the
// load leaves alone, is refused by name by the entry window's reader and the rich-text loader.
#include "AbgelehnteAenderung.h"
#include "common/EigenerProzess.h"
#include "common/KeineDatei.h"
#include "common/Zeitgrenze.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/richtext/DocumentFiles.h"
#include "records/dienste/DruckEinst.h"
#include "records/dienste/Einordnen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "reporttext/Bemerkungsdateien.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

using Art = test::KeineDatei;

// What the load does after the refusal: it ends (a kept-open file or the class directory), it
// goes on with the index locked, or it does not read the file at all.
enum class Folge { Beenden, Fehler, Geladen };

struct Stelle {
    const char* datei;
    Folge folge;
};

const Stelle stellen[] = {
    {"ALDATZ.DAT", Folge::Beenden},   // the school record, kept open
    {"BEMPERS.DAT", Folge::Beenden},  // the personal remark lines
    {"KLAVERN.PNT", Folge::Beenden},  // the class directory
    {"DZSN.PNT", Folge::Fehler},      // the pupils' index
    {"DZSN.DAT", Folge::Fehler},      // the pupils' records, which the index is checked against
    {"PCLASS", Folge::Geladen},       // the print settings, read after the load
    {"J_4a_01_Abel_1.rtf", Folge::Geladen}, // a remark file, read by the entry window and the card
};
// What stands there: one of the kinds that are no file, or (none) a link out of the data folder
// to the file "draussen" beside it.
constexpr std::optional<Art> arten[] = {Art::Pipe, Art::NullGeraet, Art::Ordner, std::nullopt};
constexpr int FaelleJeStelle = 4;

const char* artName(std::optional<Art> a) { return a ? test::KeineDateiName(*a) : "a link out"; }
QString artWort(std::optional<Art> a, const QString& draussen)
{
    return a ? test::KeineDateiWort(*a) : u("eine Verknüpfung auf ") + draussen + u(" außerhalb ihres Ordners");
}
bool legen(const QString& pfad, std::optional<Art> a, const QString& draussen)
{
    if (a)
        return test::KeineDateiLegen(pfad, *a);
    QFile::remove(pfad);
    return QFile::link(draussen, pfad);
}

constexpr char FallVariable[] = "VELTO_KEINE_DATEI_FALL";

// The state of the program on the data set "Daten" (the pupil Abel of 4a) with its program
// folder "prg", both in `tmp`.
void aufDatensatz(VlGlobal& g, const QTemporaryDir& tmp)
{
    g.DatPfad = tmp.path() + u("/Daten/");
    g.PrgPfad = tmp.path() + u("/prg/");
    g.BasisPfad = g.PrgPfad;
    MehrplatzEinstellungen(g).wartezeitMs = 100;
}

// The data set "Daten" in `tmp` with a pipe at DZSN.DAT, loaded into g: the load's one box
// names the file.
void mitRohrGeladen(const QTemporaryDir& tmp, VlGlobal& g, ScriptedDialogs& dialoge)
{
    ASSERT_TRUE(tmp.isValid());
    const QString dat = tmp.path() + u("/Daten/");
    ASSERT_TRUE(test::datensatzMitAbel(dat, tmp.path() + u("/prg/")));
    ASSERT_TRUE(test::KeineDateiLegen(dat + u("DZSN.DAT"), Art::Pipe));
    aufDatensatz(g, tmp);
    EXPECT_EQ(LadeDaten(g), LadeErgebnis::Fehler);
    ASSERT_EQ(dialoge.messages().size(), 1);
    EXPECT_TRUE(dialoge.lastMessage().text.startsWith(u("Die Datei DZSN.DAT wird nicht gelesen:")));
}

// One case, in a process of its own (started by the test below with the case's number).
TEST(KeineGewoehnlicheDatei, DISABLED_EinFall)
{
    bool ok = false;
    const int fall = qEnvironmentVariableIntValue(FallVariable, &ok);
    ASSERT_TRUE(ok && fall >= 0 && fall < int(std::size(stellen)) * FaelleJeStelle);
    const Stelle& s = stellen[fall / FaelleJeStelle];
    const std::optional<Art> art = arten[fall % FaelleJeStelle];
    const QString datei = u(s.datei);
    const bool bemerkung = datei.endsWith(u(".rtf"));

    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dat = tmp.path() + u("/Daten/");
    const QString prg = tmp.path() + u("/prg/");
    ASSERT_TRUE(test::datensatzMitAbel(dat, prg));
    const QString draussen = QFileInfo(tmp.path()).canonicalFilePath() + u("/draussen");
    {
        QFile f(draussen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("GEHEIM") == 6);
    }
    ASSERT_TRUE(legen(dat + datei, art, draussen));
    VlGlobal g;
    aufDatensatz(g, tmp);
    ScriptedDialogsGuard dialoge;

    QElapsedTimer uhr;
    uhr.start();
    const qint64 start = test::processCpuMs();
    const LadeErgebnis geladen = LadeDaten(g);
    if (datei == u("PCLASS"))
        DruckEinstLaden(g);
    QStringList gruende;
    for (const MessageRequest& m : dialoge->messages())
        gruende << m.text;
    if (bemerkung) {
        const BemerkungsdateiInhalt feld = BemerkungsdateiLaden(dat + datei);
        EXPECT_EQ(feld.zustand, BemerkungsdateiInhalt::Fehler);
        gruende << feld.fehler;
        richtext::Document karte;
        const richtext::Result r = richtext::DateiLaden(karte, dat + datei);
        EXPECT_FALSE(r.ok);
        gruende << r.error;
    }
    const qint64 ms = uhr.elapsed();
    const qint64 cpu = test::processCpuMs() - start;
    AnwesenheitAbmelden(g);
    std::printf("%-20s %-20s %6lld ms %6lld ms CPU  %s\n", s.datei, artName(art), static_cast<long long>(ms),
                static_cast<long long>(cpu), qPrintable(gruende.join(u(" | ")).simplified().left(160)));
    std::fflush(stdout);

    EXPECT_LT(ms, test::kNotbremseMs) << "the load returns only after a wait";
    EXPECT_EQ(int(geladen), int(s.folge == Folge::Beenden ? LadeErgebnis::Beenden
                                : s.folge == Folge::Fehler  ? LadeErgebnis::Fehler
                                                            : LadeErgebnis::Geladen));
    // The refusal names the file and what stands there: the load's first message (the print
    // settings then say that theirs are the defaults), and both readers of a remark file.
    const QStringList nennen = bemerkung ? gruende.mid(gruende.size() - 2) : gruende.mid(0, 1);
    ASSERT_FALSE(nennen.isEmpty());
    for (const QString& grund : nennen) {
        EXPECT_TRUE(grund.contains(datei, Qt::CaseInsensitive)) << grund.toStdString();
        EXPECT_TRUE(grund.contains(artWort(art, draussen))) << grund.toStdString();
        EXPECT_FALSE(grund.contains(u("Nur zum Lesen"))) << grund.toStdString();
    }
    for (const QString& grund : std::as_const(gruende)) {
        EXPECT_FALSE(grund.contains(u("GEHEIM"))) << grund.toStdString();
        for (const Stelle& andere : stellen)
            if (andere.datei != s.datei)
                EXPECT_FALSE(grund.contains(u(andere.datei), Qt::CaseInsensitive)) << grund.toStdString();
    }
    if (bemerkung) {
        // The load does not read a pupil's remark file: nothing to say.
        EXPECT_EQ(gruende.size(), 2) << gruende.join(u(" | ")).toStdString();
    }
}

// What stands at DZSN.DAT and is no plain file is reported once, by the load: the pupil list of
// a class and the pupil read afterwards give up without a box of their own. A change that needs
// the file (a new pupil's record written) is a new action whose failure is told.
TEST(KeineGewoehnlicheDatei, DieLadeMeldetEinmalUndEineAenderungSagtIhrScheitern)
{
    QTemporaryDir tmp;
    VlGlobal g;
    ScriptedDialogsGuard dialoge;
    mitRohrGeladen(tmp, g, *dialoge);
    if (HasFatalFailure())
        return;

    TextListe liste;
    EXPECT_FALSE(SchuelerInListe(g, 1, liste));
    g.KlSchuelerAnz = 1;
    g.KlSchuelerSatzNr[1] = 1;
    EXPECT_FALSE(SchuelerLesen(g, 1));
    EXPECT_EQ(dialoge->messages().size(), 1) << dialoge->lastMessage().text.toStdString();

    ASSERT_TRUE(SchuelerNeuerSatz(g));
    EXPECT_FALSE(ZeigerEinordnen(g, ZeigerArt::DZSN));
    ASSERT_EQ(dialoge->messages().size(), 2);
    EXPECT_EQ(dialoge->lastMessage().title, u("Disk Error"));
    EXPECT_TRUE(dialoge->lastMessage().text.contains(test::KeineDateiWort(Art::Pipe)));
    AnwesenheitAbmelden(g);
}

// The load's report stands for what it found: once something else stands at DZSN.DAT (a folder
// in place of the pipe), the pupil read meets a fault nobody was told of and names it.
TEST(KeineGewoehnlicheDatei, EinAnderesAnDerStelleWirdWiederGenannt)
{
    QTemporaryDir tmp;
    const QString dat = tmp.path() + u("/Daten/");
    VlGlobal g;
    ScriptedDialogsGuard dialoge;
    mitRohrGeladen(tmp, g, *dialoge);
    if (HasFatalFailure())
        return;

    ASSERT_TRUE(QFile::remove(dat + u("DZSN.DAT")));
    ASSERT_TRUE(test::KeineDateiLegen(dat + u("DZSN.DAT"), Art::Ordner));
    g.KlSchuelerAnz = 1;
    g.KlSchuelerSatzNr[1] = 1;
    EXPECT_FALSE(SchuelerLesen(g, 1));
    ASSERT_EQ(dialoge->messages().size(), 2);
    EXPECT_TRUE(dialoge->lastMessage().text.contains(test::KeineDateiWort(Art::Ordner))) << dialoge->lastMessage().text.toStdString();
    AnwesenheitAbmelden(g);
}

TEST(KeineGewoehnlicheDatei, DieLadeHaengtNichtUndNenntDieDatei)
{
    std::printf("%-20s %-20s %9s %13s  %s\n", "file", "what stands there", "time", "CPU", "messages");
    std::fflush(stdout);
    for (int fall = 0; fall < int(std::size(stellen)) * FaelleJeStelle; ++fall) {
        SCOPED_TRACE(std::string(stellen[fall / FaelleJeStelle].datei) + ", " + artName(arten[fall % FaelleJeStelle]));
        QProcessEnvironment env;
        env.insert(QString::fromLatin1(FallVariable), QString::number(fall));
        // Far beyond the backstop within the case: one that has not ended hangs, and is ended.
        const test::Prozessende ende
            = test::ImEigenenProzess(u("KeineGewoehnlicheDatei.DISABLED_EinFall"), env, int(2 * test::kNotbremseMs));
        EXPECT_TRUE(ende.fertig) << "the load hangs";
        EXPECT_TRUE(ende.normal);
    }
}

} // namespace
