// The data set the program holds, whatever stands at its folder's name meanwhile: "Daten
// sichern" and the backup at the end pack the folder the load opened or nothing, a reload goes
// on in it or says that its name leads elsewhere and offers another data set, and a restore
// writes into it or nowhere. A restore (and every backup, checked as its restore checks it)
// counts the archive against what a data set needs before a file of the folder is touched.
#include "../common/RohArchiv.h"
#include "Dateistand.h"
#include "Stickumgebung.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Datenordner.h"
#include "platform/volumes/Volumes.h"
#include "platform/zip/ZipArchiv.h"
#include "records/DateiOeffnen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/testing/DatensatzBauer.h"
#include "records/VlGlobal.h"
#include "shell/Datensatzdateien.h"
#include "shell/Register.h"
#include "shell/Sicherung.h"
#include "shell/Start.h"
#include "shell/menue/Menuebefehle.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Transport.h"
#include "transport/Transportnamen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>

using namespace velto;
using velto::test::lesen;
using velto::test::stand;

namespace {

// The data set's school file as another workstation's reorganisation or copy leaves it for a
// moment: renamed away and back. While armed, the looks at a name ALDATZ.DAT and its opens
// (whatever its folder and case) are counted, and those from the `von`-th up to before the
// `bis`-th find nothing there.
struct Schulkommen {
    std::atomic<bool> scharf{false};
    std::atomic<int> blicke{0};
    std::atomic<int> von{0};
    std::atomic<int> bis{0};
};
Schulkommen& schulkommen()
{
    static Schulkommen s;
    return s;
}
bool schuldateiFehlt(const char* name)
{
    Schulkommen& s = schulkommen();
    if (!name || !s.scharf.load())
        return false;
    const char* teil = std::strrchr(name, '/');
    if (::strcasecmp(teil ? teil + 1 : name, "ALDATZ.DAT") != 0)
        return false;
    const int blick = s.blicke.fetch_add(1);
    return blick >= s.von.load() && blick < s.bis.load();
}

} // namespace

// Every look at what stands at a name and every open from a folder (the file layer's, Qt's and
// the C library's) passes here first: this executable's definitions come before the C library's.
extern "C" int fstatat(int ordner, const char* name, struct stat* st, int flags)
{
    if (schuldateiFehlt(name)) {
        errno = ENOENT;
        return -1;
    }
    return int(::syscall(SYS_newfstatat, ordner, name, st, flags));
}
extern "C" int fstatat64(int ordner, const char* name, struct stat64* st, int flags)
{
    if (schuldateiFehlt(name)) {
        errno = ENOENT;
        return -1;
    }
    return int(::syscall(SYS_newfstatat, ordner, name, st, flags));
}
extern "C" int openat(int ordner, const char* name, int flags, ...)
{
    mode_t modus = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        modus = mode_t(va_arg(ap, int));
        va_end(ap);
    }
    if (schuldateiFehlt(name)) {
        errno = ENOENT;
        return -1;
    }
    return int(::syscall(SYS_openat, ordner, name, flags, modus));
}
extern "C" int openat64(int ordner, const char* name, int flags, ...)
{
    mode_t modus = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        modus = mode_t(va_arg(ap, int));
        va_end(ap);
    }
    if (schuldateiFehlt(name)) {
        errno = ENOENT;
        return -1;
    }
    return int(::syscall(SYS_openat, ordner, name, flags, modus));
}

namespace {

const QString CrLf = QStringLiteral("\r\n");

void schreiben(const QString& pfad, const QByteArray& inhalt)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// The presence files of programs in `ordner`.
QStringList anwesenheiten(const QString& ordner)
{
    return QDir(ordner).entryList({mehrplatz::AnwesenheitPraefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
}

// Every archive below `ordner`, by its path.
QStringList archiveIn(const QString& ordner)
{
    QStringList out;
    QDirIterator it(ordner, {QStringLiteral("*.zip"), QStringLiteral("*.ZIP")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

// What is put at the data folder's name once the folder the set holds was moved away.
enum class Ersatz {
    Nichts,        // moved away, nothing at its name
    LeererOrdner,  // an empty folder
    Doppelgaenger, // a copy of the data set whose pupil is another
    Verknuepfung   // a link to the folder moved away
};

struct ErsatzFall {
    const char* name;
    Ersatz ersatz;
};
const ErsatzFall ErsatzFaelle[] = {{"moved away", Ersatz::Nichts},
                                   {"an empty folder at its name", Ersatz::LeererOrdner},
                                   {"a look-alike at its name", Ersatz::Doppelgaenger},
                                   {"a link at its name", Ersatz::Verknuepfung}};

// The pupil of the look-alike: a family name as long as the one it replaces.
const QByteArray Echt = "Berg";
const QByteArray Doppelt = "Zorn";

class GehaltenerDatensatz : public velto::test::Stickumgebung {
protected:
    QString daten, weg;

    void SetUp() override
    {
        Stickumgebung::SetUp();
        daten = tmp.filePath("Daten_J26_1234_5a/");
        weg = tmp.filePath("verschoben/");
    }
    void TearDown() override
    {
        AnwesenheitAbmelden(g);
        DatensatzSchliessen(g);
        Stickumgebung::TearDown();
    }

    // The class 5a of school 1234 with its pupil Berg and a remark of his, in `ordner`.
    void bauen(const QString& ordner)
    {
        QDir().mkpath(ordner);
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_NUMMER, "1234");
        b.schule().setText(SchulSatz::S_SCHULJAHR, "2024/25");
        b.klasse("5a", 5);
        b.schueler("5a", QString::fromLatin1(Echt), "Anna", "W");
        ASSERT_TRUE(b.schreiben(ordner, prg));
        schreiben(ordner + "J_5a_1_Berg_0.RTF", "{\\rtf1 fleißig}");
    }

    // The data set in `daten`, loaded.
    void laden()
    {
        bauen(daten);
        g.DatPfad = daten;
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        dlg->clear();
    }

    // The folder the set holds moved to `weg`, and `e` put at its name.
    void ersetzen(Ersatz e)
    {
        ASSERT_TRUE(QDir().rename(QDir::cleanPath(daten), QDir::cleanPath(weg)));
        switch (e) {
        case Ersatz::Nichts:
            break;
        case Ersatz::LeererOrdner:
            ASSERT_TRUE(QDir().mkpath(daten));
            break;
        case Ersatz::Doppelgaenger:
            ASSERT_TRUE(QDir().mkpath(daten));
            for (const QString& n : QDir(weg).entryList(QDir::Files)) {
                if (n.startsWith(mehrplatz::AnwesenheitPraefix))
                    continue;
                QByteArray inhalt = lesen(weg + n);
                if (n == "DZSN.DAT")
                    inhalt.replace(Echt, Doppelt);
                schreiben(daten + n, inhalt);
            }
            break;
        case Ersatz::Verknuepfung:
            ASSERT_TRUE(QFile::link(QDir::cleanPath(weg), QDir::cleanPath(daten)));
            break;
        }
    }

    QMap<QString, QByteArray> standAmNamen() const
    {
        return QFileInfo(QDir::cleanPath(daten)).isSymLink() ? QMap<QString, QByteArray>{{"<link>", QByteArray()}}
                                                             : stand(daten);
    }
};

} // namespace

// "Daten sichern" and the backup at the end of a run, after the data folder was moved and
// something else put at its name: each refuses naming the folder, and packs nothing, neither
// what stands at the name nor the folder held; an earlier archive stays, nothing is recorded as
// the newest backup, and the set stays open on the folder it holds. No question comes before.
TEST_F(GehaltenerDatensatz, BackupsPackTheFolderTheSetHoldsOrNothing)
{
    const struct {
        const char* name;
        std::function<bool(VlGlobal&, const QString& archiv)> sichern;
    } sicherungen[] = {
        {"Daten sichern", [this](VlGlobal& gl, const QString& archiv) { return DatensatzPacken(gl, archiv, u); }},
        {"the backup at the end", [](VlGlobal& gl, const QString&) { return AutomatischeSicherung(gl, QDate(2025, 9, 3)); }},
    };
    for (const auto& s : sicherungen) {
        for (const ErsatzFall& f : ErsatzFaelle) {
            SCOPED_TRACE(std::string(s.name) + ", " + f.name);
            laden();
            // An archive of the same name there before: replaced only by a backup that stands.
            const QString archiv = stick + "J25_1234_5a.ZIP";
            schreiben(archiv, "das alte Archiv");
            ersetzen(f.ersatz);
            const QString erwartet = DatenordnerErsetztSicherungText(daten);
            ASSERT_FALSE(erwartet.isEmpty());
            const QMap<QString, QByteArray> amNamen = standAmNamen();

            EXPECT_FALSE(s.sichern(g, archiv));
            ASSERT_EQ(dlg->messages().size(), 1);
            EXPECT_EQ(dlg->messages().at(0).text, erwartet);
            EXPECT_EQ(dlg->messages().at(0).icon, MsgIcon::Critical);
            EXPECT_EQ(archiveIn(tmp.path()), QStringList{QDir::cleanPath(archiv)});
            EXPECT_EQ(lesen(archiv), QByteArray("das alte Archiv"));
            EXPECT_TRUE(NeuesteSicherung(weg).isEmpty());
            EXPECT_EQ(standAmNamen(), amNamen);
            EXPECT_TRUE(g.DatensatzGeladen);

            AnwesenheitAbmelden(g);
            DatensatzSchliessen(g);
            for (const QString& o : {daten, weg, stick}) {
                QFile::remove(QDir::cleanPath(o));
                QDir(o).removeRecursively();
            }
            QDir().mkpath(stick);
            dlg->clear();
        }
    }
}

// A backup of a data folder that no longer holds a file every data set holds is no backup: its
// restore would bring back a set of nameless pupils. Refused, naming the file.
TEST_F(GehaltenerDatensatz, ABackupThatLacksAFileEveryDataSetHoldsIsRefused)
{
    const struct {
        QStringList weg;
        QString zeile;
    } faelle[] = {
        {{"KLAVERN.PNT"}, "KLAVERN.PNT: im Archiv nicht enthalten"},
        {{"DZSN.DAT", "DZSN.PNT"}, "DZSN.DAT: im Archiv nicht enthalten\r\nDZSN.PNT: im Archiv nicht enthalten"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.weg.join(", ").toStdString());
        laden();
        for (const QString& n : f.weg)
            ASSERT_TRUE(QFile::remove(daten + n));
        const QString archiv = stick + "J25_1234_5a.ZIP";
        EXPECT_FALSE(DatensatzPacken(g, archiv, u));
        EXPECT_FALSE(QFileInfo::exists(archiv));
        ASSERT_FALSE(dlg->messages().isEmpty());
        EXPECT_TRUE(dlg->messages().at(0).text.contains(f.zeile)) << dlg->messages().at(0).text.toStdString();
        dlg->clear();
        EXPECT_FALSE(AutomatischeSicherung(g, QDate(2025, 9, 3)));
        EXPECT_TRUE(archiveIn(daten).isEmpty());
        ASSERT_FALSE(dlg->messages().isEmpty());
        EXPECT_TRUE(dlg->messages().at(0).text.contains(f.zeile)) << dlg->messages().at(0).text.toStdString();
        AnwesenheitAbmelden(g);
        DatensatzSchliessen(g);
        QDir(daten).removeRecursively();
        dlg->clear();
    }
}

// "Zeugnisse -> Erfassen" loads the data set again from the folder it holds. Its name leading
// elsewhere now, the one box names the folder and asks for a data set; "Abbrechen" ends with
// nothing opened or made at the name, and "OK" opens the data set chosen, with its password
// and the start's tail, here the folder moved away at its new place.
TEST_F(GehaltenerDatensatz, AReloadGoesOnInTheFolderHeldOrSaysWhyAndOffersAnother)
{
    for (const ErsatzFall& f : ErsatzFaelle) {
        for (const bool waehlen : {false, true}) {
            SCOPED_TRACE(std::string(f.name) + (waehlen ? ", another chosen" : ", cancelled"));
            laden();
            ersetzen(f.ersatz);
            const QString erwartet = DatensatzWaehlenText(DatenordnerVerschobenText(daten)) + CrLf
                + "Ohne Datensatz wird das Programm beendet.";
            const QMap<QString, QByteArray> amNamen = standAmNamen();

            FensterRegister fenster;
            int auswahl = 0;
            fenster.anmelden("KlLstZ", [&](VlGlobal&, const FensterAufruf&) {
                ++auswahl;
                FensterAntwort a;
                a.abgebrochen = true;
                return a;
            });
            int passwort = 0, abschluss = 0;
            MenueUmgebung mu;
            mu.fenster = &fenster;
            mu.passwort = [&](VlGlobal&) { return ++passwort > 0; };
            mu.abschluss = [&](VlGlobal&) { ++abschluss; };
            dlg->answerMessage(waehlen ? MsgAnswer::Ok : MsgAnswer::Cancel);
            if (waehlen)
                dlg->answerFile(weg + "ALDATZ.DAT");

            EXPECT_EQ(ZeugnisseErfassen(g, mu, {}), waehlen);
            ASSERT_FALSE(dlg->messages().isEmpty());
            EXPECT_EQ(dlg->messages().at(0).text, erwartet);
            EXPECT_EQ(dlg->messages().at(0).buttons, MsgButtons::OkCancel);
            // Said first: the folder moved, and where the folder held stands now, never that the
            // program goes on in it.
            const QString text = dlg->messages().at(0).text;
            EXPECT_TRUE(text.startsWith("Der Datenordner " + QDir::cleanPath(daten) + " ist nicht mehr")) << qPrintable(text);
            EXPECT_TRUE(text.contains(" nach " + QDir::cleanPath(weg) + " verschoben.")) << qPrintable(text);
            EXPECT_FALSE(text.contains("erneut") || text.contains("arbeitet")) << qPrintable(text);
            EXPECT_EQ(standAmNamen(), amNamen);
            if (f.ersatz != Ersatz::Verknuepfung)
                EXPECT_TRUE(anwesenheiten(daten).isEmpty());
            if (!waehlen) {
                EXPECT_EQ(dlg->messages().size(), 1);
                EXPECT_FALSE(g.DatensatzGeladen);
                EXPECT_EQ(auswahl, 0);
            } else {
                EXPECT_TRUE(g.DatensatzGeladen);
                EXPECT_EQ(QDir::cleanPath(g.DatPfad), QDir::cleanPath(weg));
                EXPECT_EQ(passwort, 1);
                EXPECT_EQ(abschluss, 1);
                EXPECT_EQ(auswahl, 1);
                // The program is there once, under the folder's new name.
                EXPECT_EQ(anwesenheiten(weg).size(), 1);
            }
            AnwesenheitAbmelden(g);
            DatensatzSchliessen(g);
            for (const QString& o : {daten, weg}) {
                QFile::remove(QDir::cleanPath(o));
                QDir(o).removeRecursively();
            }
            dlg->clear();
        }
    }
}

// "Zeugnisse -> Erfassen" while another workstation renames the data set's school file away and
// back: whichever of the reload's looks at it finds nothing (the first ones, or the later ones),
// the set is loaded, or a box says why and offers another data set; the program never ends
// without a word. Each question about the set is asked once and the reload goes on from its
// answer.
TEST_F(GehaltenerDatensatz, AReloadWhileTheSchoolFileComesAndGoesNeverEndsWithoutABox)
{
    FensterRegister fenster;
    fenster.anmelden("KlLstZ", [&](VlGlobal&, const FensterAufruf&) {
        FensterAntwort a;
        a.abgebrochen = true;
        return a;
    });
    MenueUmgebung mu;
    mu.fenster = &fenster;
    Schulkommen& s = schulkommen();
    // How often an undisturbed reload looks at the school file.
    laden();
    s.blicke = 0;
    s.von = s.bis = 0;
    s.scharf = true;
    ASSERT_TRUE(ZeugnisseErfassen(g, mu, {}));
    s.scharf = false;
    const int blicke = s.blicke.load();
    ASSERT_GT(blicke, 0);
    std::printf("looks at and opens of the school file in a reload: %d\n", blicke);
    AnwesenheitAbmelden(g);
    DatensatzSchliessen(g);
    QDir(daten).removeRecursively();
    int ohneSatz = 0;
    for (const bool zuerst : {true, false}) {
        for (int n = 0; n <= blicke; ++n) {
            SCOPED_TRACE(std::string(zuerst ? "missing to look " : "missing from look ") + std::to_string(n));
            laden();
            dlg->answerMessage(MsgAnswer::Cancel);
            s.blicke = 0;
            s.von = zuerst ? 0 : n;
            s.bis = zuerst ? n : 1 << 30;
            s.scharf = true;
            const bool geladen = ZeugnisseErfassen(g, mu, {});
            s.scharf = false;
            EXPECT_EQ(geladen, g.DatensatzGeladen);
            EXPECT_TRUE(geladen || !dlg->messages().isEmpty()) << "ended without a box";
            if (!geladen) {
                ++ohneSatz;
                ASSERT_FALSE(dlg->messages().isEmpty());
                EXPECT_EQ(dlg->messages().size(), 1) << dlg->lastMessage().text.toStdString();
            }
            AnwesenheitAbmelden(g);
            DatensatzSchliessen(g);
            QDir(daten).removeRecursively();
            dlg->clear();
        }
    }
    // The file missing to every look is a reload without a set, said.
    EXPECT_GT(ohneSatz, 0);
}

// "Datendatei wechseln" cancelled loads the data set before again from the folder it holds:
// once that folder's name leads elsewhere, nothing at the name is opened; the one box names the
// folder, and its "Abbrechen" ends.
TEST_F(GehaltenerDatensatz, ACancelledChangeOfDataFileOpensNothingAtTheName)
{
    for (const Ersatz e : {Ersatz::LeererOrdner, Ersatz::Doppelgaenger}) {
        SCOPED_TRACE(int(e));
        laden();
        ersetzen(e);
        const QString erwartet = DatensatzWaehlenText(DatenordnerVerschobenText(daten)) + CrLf
            + "Ohne Datensatz wird das Programm beendet.";
        const QMap<QString, QByteArray> amNamen = standAmNamen();
        dlg->answerFile(QString()); // the data-file dialog cancelled
        dlg->answerMessage(MsgAnswer::Cancel);
        int passwort = 0;
        EXPECT_EQ(DatendateiWechselBefehl(g, [&](VlGlobal&) { return ++passwort > 0; }, {}), WechselErgebnis::Beenden);
        ASSERT_EQ(dlg->messages().size(), 1);
        EXPECT_EQ(dlg->messages().at(0).text, erwartet);
        EXPECT_EQ(standAmNamen(), amNamen);
        EXPECT_TRUE(anwesenheiten(daten).isEmpty());
        EXPECT_EQ(passwort, 0);
        EXPECT_FALSE(g.DatensatzGeladen);
        AnwesenheitAbmelden(g);
        DatensatzSchliessen(g);
        for (const QString& o : {daten, weg})
            QDir(o).removeRecursively();
        dlg->clear();
    }
}

// "Datendatei wechseln" cancelled, the folder held moved away and another put at its name: "OK"
// to the box opens the data set chosen there, which is another data set than before: the change
// is reported as made, not as a return to the set before.
TEST_F(GehaltenerDatensatz, ACancelledChangeOfDataFileThatEndsOnAnotherSetIsAChange)
{
    laden();
    ersetzen(Ersatz::LeererOrdner);
    dlg->answerFile(QString()); // the data-file dialog cancelled
    dlg->answerMessage(MsgAnswer::Ok);
    dlg->answerFile(weg + "ALDATZ.DAT");
    EXPECT_EQ(DatendateiWechselBefehl(g, [](VlGlobal&) { return true; }, {}), WechselErgebnis::Gewechselt);
    EXPECT_TRUE(g.DatensatzGeladen);
    EXPECT_EQ(QDir::cleanPath(g.DatPfad), QDir::cleanPath(weg));
}

// The folder the set holds still stands at its name but holds no data set any more (its school
// file gone): a reload opens nothing there; the one box says that no data set is there and asks
// for another, and "Abbrechen" ends.
TEST_F(GehaltenerDatensatz, AReloadOfAFolderThatHoldsNoDataSetAnyMoreOffersAnother)
{
    laden();
    ASSERT_TRUE(QFile::remove(daten + "ALDATZ.DAT"));
    const QMap<QString, QByteArray> vorher = stand(daten);
    dlg->answerMessage(MsgAnswer::Cancel);
    MenueUmgebung mu;
    EXPECT_FALSE(ZeugnisseErfassen(g, mu, {}));
    ASSERT_EQ(dlg->messages().size(), 1) << dlg->lastMessage().text.toStdString();
    EXPECT_EQ(dlg->messages().at(0).text, KeinDatensatzText(daten) + CrLf + "Ohne Datensatz wird das Programm beendet.");
    EXPECT_EQ(stand(daten), vorher);
    EXPECT_FALSE(g.DatensatzGeladen);
}

// "Datendatei wechseln" with the data set's own folder chosen again, after another data set was
// put at its name: the folder at the name is opened anew, as chosen, and the set loaded is the
// one standing there now.
TEST_F(GehaltenerDatensatz, TheSameNameChosenAgainOpensWhatStandsThereNow)
{
    laden();
    ersetzen(Ersatz::Doppelgaenger);
    dlg->answerFile(daten + "ALDATZ.DAT");
    EXPECT_EQ(DatendateiWechselBefehl(g, [](VlGlobal&) { return true; }, {}), WechselErgebnis::Gewechselt)
        << (dlg->messages().isEmpty() ? std::string() : dlg->lastMessage().text.toStdString());
    ASSERT_TRUE(g.DatensatzGeladen);
    EXPECT_EQ(QDir::cleanPath(g.DatPfad), QDir::cleanPath(daten));
    EXPECT_TRUE(DatenordnerErsetztGrund(daten).isEmpty());
    EXPECT_TRUE(DatenordnerGehalten(daten));
    // The program is there once, in the folder it has open now; the folder it held before
    // keeps no presence of it.
    EXPECT_EQ(anwesenheiten(daten).size(), 1);
    EXPECT_TRUE(anwesenheiten(weg).isEmpty());
}

// A restore into another folder makes that folder the data set's: the folder held before is let
// go once the set is loaded from the new one.
TEST_F(GehaltenerDatensatz, ARestoreIntoAnotherFolderLetsTheFolderBeforeGo)
{
    laden();
    const QString archiv = stick + "J25_1234_5a.ZIP";
    ASSERT_TRUE(DatensatzPacken(g, archiv, u)) << dlg->lastMessage().text.toStdString();
    ASSERT_TRUE(DatenordnerGehalten(daten));
    dlg->clear();
    QString anders = tmp.filePath("anders/");
    ASSERT_TRUE(QDir().mkpath(anders));
    ASSERT_EQ(DatensatzEntpacken(g, archiv, anders, u), EntpackErgebnis::Entpackt) << dlg->lastMessage().text.toStdString();
    ASSERT_TRUE(g.DatensatzGeladen);
    EXPECT_NE(QDir::cleanPath(g.DatPfad), QDir::cleanPath(daten));
    EXPECT_TRUE(DatenordnerGehalten(g.DatPfad));
    EXPECT_FALSE(DatenordnerGehalten(daten));
}

// A restore counts the archive against what a data set needs before anything is asked,
// removed or written: an archive without a file every data set holds, or with a folder or a
// link where a file of a data set goes, is refused naming it, and the data folder stays as it
// was; so is the restore of the newest backup in place of a refused change.
TEST_F(GehaltenerDatensatz, ARestoreOfAnArchiveWithoutWhatADataSetNeedsRemovesNothing)
{
    laden();
    const QString gut = stick + "Sicherung.zip";
    ASSERT_TRUE(DatensatzPacken(g, gut, u));
    QList<QPair<QByteArray, QByteArray>> ganz;
    {
        ZipArchiv z;
        ASSERT_EQ(z.ArchivOeffnen(gut), ZipOk);
        for (const ZipEintrag& e : z.Eintraege()) {
            QByteArray inhalt;
            ASSERT_EQ(z.EintragLesen(e.name, inhalt, quint64(1) << 24), ZipOk);
            ganz << qMakePair(e.name.toUtf8(), inhalt);
        }
        z.ArchivSchliessen();
    }
    const auto ohne = [&ganz](const QByteArray& name) {
        QList<QPair<QByteArray, QByteArray>> out;
        for (const auto& e : ganz)
            if (e.first != name)
                out << e;
        return out;
    };
    const auto alsOrdner = [&ohne](const QByteArray& name) { return ohne(name) << qMakePair(name + "/", QByteArray()); };
    QList<QPair<QByteArray, QByteArray>> ohneSchueler;
    for (const auto& e : ganz)
        if (e.first != "DZSN.DAT" && e.first != "DZSN.PNT")
            ohneSchueler << e;
    const struct {
        const char* name;
        QList<QPair<QByteArray, QByteArray>> eintraege;
        QString zeile;                // the line naming what is missing or wrong
        QByteArray verknuepfung = {}; // an entry made a link
    } faelle[] = {
        {"without the pupils' file", ohne("DZSN.DAT"), "DZSN.DAT: im Archiv nicht enthalten"},
        {"without the pupils and their index", ohneSchueler,
         "DZSN.DAT: im Archiv nicht enthalten\r\nDZSN.PNT: im Archiv nicht enthalten"},
        {"without the class directory", ohne("KLAVERN.PNT"), "KLAVERN.PNT: im Archiv nicht enthalten"},
        {"a folder at the pupils' file", alsOrdner("DZSN.DAT"), "DZSN.DAT: im Archiv ein Ordner, keine Datei"},
        {"a folder at the personal remarks", alsOrdner("BEMPERS.DAT"), "BEMPERS.DAT: im Archiv ein Ordner, keine Datei"},
        {"a folder at a remark file", alsOrdner("J_5a_1_Berg_0.RTF"), "J_5a_1_Berg_0.RTF: im Archiv ein Ordner, keine Datei"},
        {"a link at the pupils' file", ganz, "\"DZSN.DAT\": er ist eine Verknüpfung", "DZSN.DAT"},
    };
    const QMap<QString, QByteArray> vorher = stand(daten);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString archiv = stick + "Kaputt.zip";
        ASSERT_TRUE(test::rohArchiv(archiv, f.eintraege));
        if (!f.verknuepfung.isEmpty()) {
            int fehler = 0;
            zip_t* za = zip_open(QFile::encodeName(archiv).constData(), 0, &fehler);
            ASSERT_TRUE(za);
            const zip_int64_t i = zip_name_locate(za, f.verknuepfung.constData(), 0);
            ASSERT_GE(i, 0);
            ASSERT_EQ(zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16), 0);
            ASSERT_EQ(zip_close(za), 0);
        }
        dlg->clear();
        QString ordner = daten;
        EXPECT_EQ(DatensatzEntpacken(g, archiv, ordner, u), EntpackErgebnis::Fehler);
        ASSERT_EQ(dlg->messages().size(), 1);
        const MessageRequest m = dlg->messages().at(0);
        EXPECT_TRUE(m.text.contains(f.zeile)) << m.text.toStdString();
        EXPECT_EQ(m.icon, MsgIcon::Critical);
        EXPECT_EQ(stand(daten), vorher);
        EXPECT_TRUE(g.DatensatzGeladen);

        // The newest backup taken in place of a refused change: refused before the change's
        // journal is looked at.
        if (f.verknuepfung.isEmpty()) {
            ASSERT_TRUE(QFile::copy(archiv, daten + "sicherungen/Z25_1234_030925.ZIP"));
            QString meldung;
            EXPECT_FALSE(SicherungStattAenderung(daten, "VELTO.JNL", &meldung));
            EXPECT_TRUE(meldung.contains(f.zeile)) << meldung.toStdString();
            ASSERT_TRUE(QFile::remove(daten + "sicherungen/Z25_1234_030925.ZIP"));
            EXPECT_EQ(stand(daten), vorher);
        }
    }
    // The whole archive is taken back.
    dlg->clear();
    dlg->answerMessage(MsgAnswer::Ok);
    QString ordner = daten;
    EXPECT_EQ(DatensatzEntpacken(g, gut, ordner, u), EntpackErgebnis::Entpackt) << dlg->lastMessage().text.toStdString();
}

// A restore into the folder of the data set the program holds, once that folder's name leads
// elsewhere: named, nothing asked, nothing written, at the name or in the folder held; the set
// stays open.
TEST_F(GehaltenerDatensatz, ARestoreIntoTheDataFolderMovedWritesNowhere)
{
    laden();
    const QString archiv = stick + "Sicherung.zip";
    ASSERT_TRUE(DatensatzPacken(g, archiv, u));
    for (const ErsatzFall& f : ErsatzFaelle) {
        SCOPED_TRACE(f.name);
        ersetzen(f.ersatz);
        const QString erwartet = DatenordnerErsetztGrund(daten) + CrLf + "Es wurde nichts eingelesen.";
        const QMap<QString, QByteArray> amNamen = standAmNamen();
        const QMap<QString, QByteArray> gehalten = stand(weg);
        dlg->clear();
        QString ordner = daten;
        EXPECT_EQ(DatensatzEntpacken(g, archiv, ordner, u), EntpackErgebnis::Fehler);
        ASSERT_EQ(dlg->messages().size(), 1);
        EXPECT_EQ(dlg->messages().at(0).text, erwartet);
        EXPECT_EQ(standAmNamen(), amNamen);
        EXPECT_EQ(stand(weg), gehalten);
        EXPECT_TRUE(g.DatensatzGeladen);
        // Back at its name for the next case.
        QFile::remove(QDir::cleanPath(daten));
        QDir(daten).removeRecursively();
        ASSERT_TRUE(QDir().rename(QDir::cleanPath(weg), QDir::cleanPath(daten)));
    }
}

// What stands at the folder a restore is to go into is said once, and before anything is
// asked: a link (to a data folder, which the restore would otherwise promise to overwrite) and a
// folder of someone else's files are each refused with one message, and stay as they were.
TEST_F(GehaltenerDatensatz, ARestoreOntoALinkOrAForeignFolderSaysOneThing)
{
    laden();
    const QString archiv = stick + "Sicherung.zip";
    ASSERT_TRUE(DatensatzPacken(g, archiv, u));
    const QString andere = tmp.filePath("andere/");
    bauen(andere);
    const QString link = tmp.filePath("verknuepft");
    ASSERT_TRUE(QFile::link(QDir::cleanPath(andere), link));
    const QString fremd = tmp.filePath("fremd/");
    schreiben(fremd + "Brief.txt", "Liebe Eltern");
    const struct {
        const char* name;
        QString ordner;
        QString text;
    } faelle[] = {
        {"a link to a data folder", link, ZielVerknuepfungText(link) + CrLf + "Es wurde nichts eingelesen."},
        {"a folder of someone else's files", fremd,
         "Der Ordner " + QDir::cleanPath(fremd) + " enthält keine Zeugnisdaten und wird nicht überschrieben!" + CrLf
             + "Bitte wählen Sie einen leeren Ordner oder legen Sie einen neuen an."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const QMap<QString, QByteArray> vorher = stand(f.ordner);
        dlg->clear();
        QString ordner = f.ordner;
        EXPECT_EQ(DatensatzEntpacken(g, archiv, ordner, u), EntpackErgebnis::Fehler);
        ASSERT_EQ(dlg->messages().size(), 1);
        EXPECT_EQ(dlg->messages().at(0).text, f.text);
        EXPECT_EQ(stand(f.ordner), vorher);
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// "Daten sichern" proposes the data set's own name, made from the data set alone, whatever
// archives lie on the medium. Read back, the name is the school's or the class's, as the restore
// takes it.
TEST(Datensicherungsname, TheBackupProposesTheDataSetsOwnName)
{
    ScriptedDialogsGuard dlg;
    QTemporaryDir tmp;
    const struct {
        const char* name;
        QStringList klassen;
        QString sicherung;
        QString transport;
        ArchivNamensTeile::Art gelesen;
    } faelle[] = {
        {"the whole school", {"9a", "9b"}, "Z25_4711 _SCHULE.ZIP", "Z25_4711 _SCHULE.ZIP", ArchivNamensTeile::Schule},
        {"one class", {"9a"}, "Z25_4711_9a.ZIP", "Z25_4711_9a.ZIP", ArchivNamensTeile::Klasse},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString ordner = tmp.filePath(QString::fromUtf8(f.name)) + "/";
        QDir().mkpath(ordner);
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_NUMMER, "4711");
        b.schule().setText(SchulSatz::S_SCHULJAHR, "2024/25");
        for (const QString& k : f.klassen)
            b.klasse(k, 9);
        ASSERT_TRUE(b.schreiben(ordner, tmp.filePath("prg/")));
        VlGlobal g;
        g.DatPfad = ordner;
        const QDate heute(2025, 11, 20);
        EXPECT_EQ(DatensicherungsName(g, heute), f.sicherung);
        EXPECT_EQ(DatensatzArchivName(g, heute), f.transport);
        EXPECT_EQ(ArchivNameLesen(DatensicherungsName(g, heute)).art, f.gelesen);
    }
}
