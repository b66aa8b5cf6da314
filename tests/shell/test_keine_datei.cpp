// What stands at a file's name that the start-up or a maintenance step reads and is no plain
// file: a named pipe (whose open waits for a writer for ever), a link to /dev/zero (which a
// read never finishes), a folder and a socket. Every file name each step reads, in the data
// folder and in the program and start folder, with each of the four: the step is run through
// the commands the main menu calls, in a process of its own that the test ends should it hang,
// and a message names the file and what stands there.
#include "ShellFixture.h"
#include "common/KeineDatei.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/Pfade.h"
#include "records/VlGlobal.h"
#include "shell/Register.h"
#include "shell/Start.h"
#include "shell/menue/Menuebefehle.h"
#include "transport/Transport.h"
#include "transport/ui/TransportAnmelden.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace velto;
using namespace velto::testing;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

using Art = test::KeineDatei;
constexpr Art arten[] = {Art::Pipe, Art::NullGeraet, Art::Ordner, Art::Socket};

// Where a file lies: the data folder, or the program folder (which is the start folder too).
enum class Ort { Daten, Programm };

struct Schritt {
    const char* name;   // the command the main menu runs, or "Start"
    const char* datei;  // a file it reads
    Ort ort;
};

// Every file each step reads. The start-up reads the start folder's TCLASSZ, the key file of
// the program folder and the master copy of the print settings there, and the data set's files
// (its indexes, the files they index where it checks them, the school, class and personal
// remark files); the maintenance steps read the files they rebuild, back up or put back, and
// the rebuilds of the text modules and of the classes the pupils' file their references
// and lists live in.
const Schritt schritte[] = {
    {"Start", "TCLASSZ", Ort::Programm},
    {"Start", "TCNetz.TXT", Ort::Programm},
    {"Start", "SCHL.DAT", Ort::Programm},
    {"Start", "SCHL.PNT", Ort::Programm},
    {"Start", "PCLASS", Ort::Programm},
    {"Start", "ALDATZ.DAT", Ort::Daten},
    {"Start", "BEMPERS.DAT", Ort::Daten},
    {"Start", "KLAVERN.PNT", Ort::Daten},
    {"Start", "KLALISTN.PNT", Ort::Daten},
    {"Start", "DZSN.DAT", Ort::Daten},
    {"Start", "DZSN.PNT", Ort::Daten},
    {"Start", "Faecher.DAT", Ort::Daten},
    {"Start", "Faecher.PNT", Ort::Daten},
    {"Start", "Trenn.DAT", Ort::Daten},
    {"Start", "Trenn.PNT", Ort::Daten},
    {"Start", "FspSt.DAT", Ort::Daten},
    {"Start", "FspSt.PNT", Ort::Daten},
    {"Start", "Bemerk.DAT", Ort::Daten},
    {"Start", "Bemerk.PNT", Ort::Daten},
    {"Start", "BemerkSl.PNT", Ort::Daten},
    {"Start", "FTexte.DAT", Ort::Daten},
    {"Start", "FTexte.PNT", Ort::Daten},
    {"Start", "ZForm.DAT", Ort::Daten},
    {"Start", "ZForm.PNT", Ort::Daten},
    {"Start", "PCLASS", Ort::Daten},
    {"menuRegSchl", "SCHL.DAT", Ort::Programm},
    {"menuRegSchl", "SCHL.PNT", Ort::Programm},
    {"menuRegTxt", "Bemerk.DAT", Ort::Daten},
    {"menuRegTxt", "Bemerk.PNT", Ort::Daten},
    {"menuRegTxt", "BemerkSl.PNT", Ort::Daten},
    {"menuRegTrenn", "Trenn.DAT", Ort::Daten},
    {"menuRegTrenn", "Trenn.PNT", Ort::Daten},
    {"menuRegFach", "Faecher.DAT", Ort::Daten},
    {"menuRegFach", "Faecher.PNT", Ort::Daten},
    {"menuRegFsp", "FspSt.DAT", Ort::Daten},
    {"menuRegFsp", "FspSt.PNT", Ort::Daten},
    {"menuRegEinst", "ZForm.DAT", Ort::Daten},
    {"menuRegEinst", "ZForm.PNT", Ort::Daten},
    {"menuRegFTxt", "FTexte.DAT", Ort::Daten},
    {"menuRegFTxt", "FTexte.PNT", Ort::Daten},
    {"menuRegKlV", "KLALISTN.PNT", Ort::Daten},
    {"menuRegKlV", "KLAVERN.PNT", Ort::Daten},
    {"menuRegKlV", "DZSN.DAT", Ort::Daten},
    {"menuRegKlV", "DZSN.PNT", Ort::Daten},
    {"menuRegErzT", "Bemerk.DAT", Ort::Daten},
    {"menuRegErz", "bem.txt", Ort::Daten},
    {"FspStUmstellung", "FspSt.DAT", Ort::Daten},
    {"menuDatSichBausteine", "Bemerk.DAT", Ort::Daten},
    {"menuDatSichBausteine", "Bemerk.PNT", Ort::Daten},
    {"menuDatSichBausteine", "BemerkSl.PNT", Ort::Daten},
    {"menuDatSichTrenndatei", "Trenn.DAT", Ort::Daten},
    {"menuDatSichTrenndatei", "Trenn.PNT", Ort::Daten},
    {"menuDatZholenBausteine", "Bemerk.DAT", Ort::Daten},
    {"menuDatZholenBausteine", "Bemerk.PNT", Ort::Daten},
    {"menuDatZholenBausteine", "BemerkSl.PNT", Ort::Daten},
    {"menuDatZholenBausteine", "DZSN.DAT", Ort::Daten},
    {"menuDatZholenTrenndatei", "Trenn.DAT", Ort::Daten},
    {"menuDatZholenTrenndatei", "Trenn.PNT", Ort::Daten},
};

constexpr char FallVariable[] = "VELTO_KEINE_DATEI_SCHRITT";

// The data set of the start-up's tests in "Daten_J26_4a" of the program folder, which TCLASSZ
// names; the print settings' master copy beside it.
struct Ordner {
    QTemporaryDir tmp;
    QString prg, dat;
    Ordner()
    {
        prg = tmp.path() + u("/prg/");
        dat = prg + u("Daten_J26_4a/");
        QDir().mkpath(prg);
    }
    bool anlegen()
    {
        return datensatzSchreiben(dat, prg) && TclasszSchreiben(prg, dat, QString())
            && schreibeDatei(prg + u("PCLASS"), "\r\n 1 \r\n") && schreibeDatei(dat + u("PCLASS"), "\r\n 1 \r\n");
    }
};

StartFenster startFenster()
{
    StartFenster f;
    f.auswahl = [](VlGlobal& g, const QStringList& k) {
        AuswahlUebernehmen(g, k.first());
        return AuswahlErgebnis::Gewaehlt;
    };
    f.passwort = [](VlGlobal&) { return true; };
    f.druckerVorhanden = [] { return true; };
    return f;
}

// One step with one file, each kind of thing at its name in turn, in a process of its own
// (started by the test below).
TEST(KeineDatei, DISABLED_EinSchritt)
{
    bool ok = false;
    const int fall = qEnvironmentVariableIntValue(FallVariable, &ok);
    ASSERT_TRUE(ok && fall >= 0 && fall < int(std::size(schritte)));
    const Schritt& s = schritte[fall];
    const QString schritt = u(s.name);
    for (const Art art : arten) {
        SCOPED_TRACE(test::KeineDateiName(art));
        Ordner o;
        ASSERT_TRUE(o.anlegen());
        VlGlobal g;
        g.PrgPfad = o.prg;
        g.BasisPfad = o.prg;
        g.Heute = [] { return QDate(2026, 3, 2); };
        MehrplatzEinstellungen(g).wartezeitMs = 100;
        ScriptedDialogsGuard dialoge;
        befehle() = BefehlsRegister();
        WartungsbefehleAnmelden(g, befehle(), {}, {});
        TransportAnmelden(g, nullptr);
        // The file the step reads, in the folder it reads it from.
        const QString ordner = s.ort == Ort::Daten ? o.dat : o.prg;
        QString datei = DateiImOrdner(ordner, u(s.datei));
        if (schritt != u("Start")) {
            g.DatPfad = o.dat;
            ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
            // A restore puts back a backup made before; the text file is one written before.
            QString archiv;
            if (schritt.startsWith(u("menuDatZholen"))) {
                ASSERT_TRUE(DateienSichern(g, schritt.endsWith(u("Bausteine")) ? DateiSicherung::Bausteine
                                                                             : DateiSicherung::Trenndatei));
                const QStringList archive = QDir(SicherungenOrdner(g)).entryList({u("*.zip")}, QDir::Files);
                ASSERT_EQ(archive.size(), 1);
                archiv = SicherungenOrdner(g) + archive.first();
            }
            if (schritt == u("menuRegErz"))
                ASSERT_TRUE(schreibeDatei(datei, "\"A1\"\r\n\"ALLG\"\r\n\"x\"\r\n\"y\"\r\n\"\"\r\n\"\"\r\n"));
            dialoge->clear();
            if (!archiv.isEmpty())
                dialoge->answerFile(archiv);
            if (schritt == u("menuRegErz")) {
                dialoge->answerMessage(MsgAnswer::Yes); // replace the modules
                dialoge->answerFile(datei);
            }
            if (schritt == u("menuRegErzT"))
                dialoge->answerFile(o.dat + u("bem.txt"));
        }
        ASSERT_TRUE(test::KeineDateiLegen(datei, art)) << qPrintable(datei);
        if (schritt == u("Start")) {
            // The master copy of the print settings is read for a data folder without its own.
            if (s.ort == Ort::Programm && u(s.datei) == u("PCLASS"))
                ASSERT_TRUE(QFile::remove(o.dat + u("PCLASS")));
            // No transport window: where the start-up finds no data set, it says so.
            FensterRegister keineFenster;
            StartFenster f = startFenster();
            f.fenster = &keineFenster;
            f.befehle = &befehle();
            Startvorgang(g, f);
        } else {
            befehle().ausfuehren(schritt);
        }
        QStringList meldungen;
        for (const MessageRequest& m : dialoge->messages())
            meldungen << m.text;
        AnwesenheitAbmelden(g);
        const QString alle = meldungen.join(u(" | "));
        std::printf("%-24s %-14s %-18s %s\n", s.name, s.datei, test::KeineDateiName(art), qPrintable(alle.simplified().left(200)));
        std::fflush(stdout);
        bool genannt = false;
        for (const QString& m : meldungen)
            genannt = genannt || (m.contains(QFileInfo(datei).fileName(), Qt::CaseInsensitive) && m.contains(test::KeineDateiWort(art)));
        EXPECT_TRUE(genannt) << qPrintable(alle);
    }
}

TEST(KeineDatei, JederSchrittNenntWasAnDerStelleDerDateiSteht)
{
    // Four cases at a time, each in a process of its own; each one's four kinds take a second
    // or two. Far beyond that, also on a busy machine, a case hangs, and is ended.
    constexpr int gleichzeitig = 4;
    constexpr int grenzeMs = 60'000;
    struct Lauf {
        int fall;
        std::unique_ptr<QProcess> p;
    };
    std::vector<Lauf> laufend;
    const auto beenden = [](Lauf& l) {
        SCOPED_TRACE(std::string(schritte[l.fall].name) + ", " + schritte[l.fall].datei);
        const bool fertig = l.p->waitForFinished(grenzeMs);
        if (!fertig) {
            l.p->kill();
            l.p->waitForFinished();
        }
        for (const QByteArray& zeile : l.p->readAllStandardOutput().split('\n'))
            if (!zeile.isEmpty() && !zeile.startsWith('[') && !zeile.contains("gtest"))
                std::printf("%s\n", zeile.constData());
        std::fflush(stdout);
        EXPECT_TRUE(fertig) << "the step hangs";
        EXPECT_TRUE(fertig && l.p->exitStatus() == QProcess::NormalExit && l.p->exitCode() == 0);
    };
    for (int fall = 0; fall < int(std::size(schritte)); ++fall) {
        if (int(laufend.size()) == gleichzeitig) {
            beenden(laufend.front());
            laufend.erase(laufend.begin());
        }
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(FallVariable), QString::number(fall));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QFileInfo(u("/proc/self/exe")).symLinkTarget(),
                 {u("--gtest_also_run_disabled_tests"), u("--gtest_filter=KeineDatei.DISABLED_EinSchritt"), u("--gtest_brief=1")});
        laufend.push_back({fall, std::move(p)});
    }
    for (Lauf& l : laufend)
        beenden(l);
}

} // namespace
