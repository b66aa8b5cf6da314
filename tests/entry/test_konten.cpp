// Two accounts of a school's staff in one group on one data folder (group-writable, its group
// kept by the folder's setgid bit), each a program of its own started as that account: account
// A with the umask 077, account B with 022. What a change of A leaves, B loads and saves without
// a refusal, and every file keeps the rights it had: a change killed at every step of its writes
// and taken back (an entry save, a first save that makes the remark files, a name edit), a
// reorganisation, a class read-back and a backup restored instead of a refused change. Savers
// of both accounts at once are never refused. Where the test cannot start programs as other
// accounts (it does not run as the system's administrator), it is skipped.
#include "common/KurzerOrdner.h"
#include "ZweiFelder.h"
#include "common/Prozessausgabe.h"
#include "journal/Kippen.h"
#include "entry/common/EingabeZeugnis.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Journal.h"
#include "platform/journal/Namen.h"
#include "platform/journal/Sperre.h"
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/testing/ZweiKonten.h"
#include "shell/Sicherung.h"
#include "transport/Klassenauszug.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <functional>
#include <memory>

using namespace velto;
using namespace velto::testing;

namespace {

// The rights and group of every data file of a folder (not the program's own bookkeeping).
struct Rechte {
    mode_t modus;
    gid_t gruppe;
    bool operator==(const Rechte&) const = default;
};
QMap<QString, Rechte> rechte(const QString& ordner)
{
    QMap<QString, Rechte> m;
    for (const QString& n : QDir(ordner).entryList(QDir::Files | QDir::Hidden)) {
        if (IstVerwaltungsdatei(n) || JournalSperrKennung(n).size())
            continue;
        struct stat st {};
        if (::lstat(QFile::encodeName(ordner + n).constData(), &st) == 0)
            m.insert(n, Rechte{mode_t(st.st_mode & 07777), st.st_gid});
    }
    return m;
}

QString rechteText(const QMap<QString, Rechte>& m)
{
    QStringList z;
    for (auto it = m.begin(); it != m.end(); ++it)
        z << QStringLiteral("%1 %2 %3").arg(it.key()).arg(it->modus, 4, 8, QLatin1Char('0')).arg(it->gruppe);
    return z.join(QLatin1Char('\n'));
}

class Konten : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "starting programs as two other accounts needs the administrator";
        ASSERT_TRUE(dir.isValid());
        const QString basis = dir.path() + QLatin1Char('/');
        vorlage = basis + QStringLiteral("vorlage/");
        daten = basis + QStringLiteral("daten/");
        lehrer = basis + QStringLiteral("lehrer/");
        const QString prg = basis + QStringLiteral("prg/");
        for (const QString& o : {vorlage, lehrer, prg})
            ASSERT_TRUE(QDir().mkpath(o));
        QString fehler;
        ASSERT_TRUE(zweiKontenDatensatz(vorlage, prg, qEnvironmentVariable("VELTO_PROGRAM_DIR") + QLatin1Char('/'), &fehler))
            << fehler.toStdString();
        {
            // The coordinator's own program: pupils 3 and 4 with remark files, the class handed
            // out to its teacher (who changes a remark), and the data set's backup.
            ScriptedDialogsGuard dialoge;
            VlGlobal g;
            g.DatPfad = vorlage;
            g.PrgPfad = prg;
            g.BasisPfad = prg;
            ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
            StilleListe liste;
            ASSERT_TRUE(SchuelerInListe(g, 1, liste));
            const FensterBeschreibung fenster = ZweiFelder();
            for (const int pos : {3, 4}) {
                EingabeZeugnis z(g, fenster);
                ASSERT_TRUE(WieEinFensterZeigen(g, z, pos));
                ASSERT_TRUE(WieEinFensterSpeichern(g, z, QStringLiteral("vorher2"), &fehler)) << fehler.toStdString();
            }
            KlassenQuelle q;
            ASSERT_TRUE(KlassenQuelleLesen(g, 1, q, &fehler)) << fehler.toStdString();
            const KlassenAuszug a = KlassenAuszugBauen(q, true);
            ASSERT_TRUE(a.fehler.isEmpty());
            ASSERT_TRUE(KlassenAuszugSchreiben(vorlage, a, lehrer, nullptr));
            // recorded as the export records it, so that the read-back knows its starting state
            ASSERT_TRUE(KlassenAuszugVermerken(g, a, QDateTime::currentDateTime(), &fehler)) << fehler.toStdString();
            for (const QString& n : QDir(lehrer).entryList({QStringLiteral("*_3_*")}, QDir::Files))
                ASSERT_TRUE(test::DateiSchreiben(lehrer + n, "{\\rtf1 vom Lehrer}"));
            ASSERT_TRUE(AutomatischeSicherung(g, QDate(2025, 12, 1)));
            AnwesenheitAbmelden(g);
            g.Dateien.alleSchliessen();
        }
        gemeinsam(vorlage);
        gemeinsam(lehrer);
        ASSERT_FALSE(QDir(vorlage).entryList({QStringLiteral("*_3_*")}, QDir::Files).isEmpty());
        ASSERT_TRUE(QDir(vorlage).entryList({QStringLiteral("*_5_*")}, QDir::Files).isEmpty());
        // Each account's program folder is its own.
        for (const Konto& k : {KontoA, KontoB}) {
            const QString eigen = basis + QStringLiteral("prg") + QLatin1String(k.name) + QLatin1Char('/');
            ASSERT_TRUE(QDir().mkpath(eigen));
            for (const QString& n : QDir(prg).entryList(QDir::Files)) {
                ASSERT_TRUE(QFile::copy(prg + n, eigen + n));
                ::chown(QFile::encodeName(eigen + n).constData(), k.uid, k.uid);
            }
            ::chown(QFile::encodeName(eigen).constData(), k.uid, k.uid);
            programm[k.uid] = eigen;
            // Each account's state folder (its runs' books, the leftovers it was told of) is its own.
            const QString zustand = basis + QStringLiteral("zustand") + QLatin1String(k.name);
            ASSERT_TRUE(QDir().mkpath(zustand));
            ::chown(QFile::encodeName(zustand).constData(), k.uid, k.uid);
            ::chmod(QFile::encodeName(zustand).constData(), 0700);
            zustaende[k.uid] = zustand;
        }
    }

    // The data folder as the template holds it, rights included.
    void frisch()
    {
        QDir(daten).removeRecursively();
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), QDir::cleanPath(vorlage), QDir::cleanPath(daten)}), 0);
    }

    // Account B's loads leave the leftover `lauf` of a killed run of A as it stands (`reste` lists
    // it, `getoetet` as the kill left it) and name it once with its owner; A's next load removes
    // it without a box.
    void vonBGenanntVonAEntfernt(const std::function<QStringList()>& reste, const QStringList& getoetet,
                                 const QString& lauf)
    {
        for (int mal = 0; mal < 2; ++mal) {
            const QString b = als(KontoB, {QStringLiteral("laden"), QStringLiteral("3"), QStringLiteral("-")});
            EXPECT_TRUE(b.contains(QLatin1String("\nok 3"))) << qPrintable(b);
            EXPECT_EQ(reste(), getoetet);
            EXPECT_EQ(b.count(QLatin1String("\nbox ")), mal == 0 ? 1 : 0) << qPrintable(b);
            if (mal == 0)
                EXPECT_TRUE(b.contains(QStringLiteral("box Der Ordner %1 wurde nicht entfernt: er gehört %2 ")
                                           .arg(QDir::toNativeSeparators(lauf), BenutzerName(KontoA.uid))))
                    << qPrintable(b);
        }
        const QString a = als(KontoA, {QStringLiteral("laden"), QStringLiteral("3"), QStringLiteral("-")});
        EXPECT_TRUE(a.contains(QLatin1String("\nok 3"))) << qPrintable(a);
        EXPECT_FALSE(a.contains(QLatin1String("\nbox "))) << qPrintable(a);
        EXPECT_FALSE(QFileInfo::exists(lauf));
    }

    QString als(const Konto& k, const QStringList& argumente)
    {
        QProcess p;
        alsKonto(p, k);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELTO_ZUSTAND"), zustaende.value(k.uid));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELTO_KONTEN_HELFER), QStringList{daten, programm.value(k.uid)} + argumente);
        EXPECT_TRUE(p.waitForStarted());
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static int operationen(const QString& ausgabe)
    {
        for (const QString& z : ausgabe.split(QLatin1Char('\n')))
            if (z.startsWith(QLatin1String("operationen ")))
                return z.mid(12).toInt();
        return -1;
    }

    // B opens the data set and saves pupils 3, 4 and 5: nothing refused; every file that was
    // there before has its rights as before, and a file made since the staff's group's rights.
    void bLaedtUndSpeichert(const QMap<QString, Rechte>& vorher, const QString& wasA)
    {
        const QString b = als(KontoB, {QStringLiteral("laden"), QStringLiteral("3,4,5"), QStringLiteral("-")});
        ++durchgaenge;
        const bool ok = b.contains(QLatin1String("ergebnis 0")) && b.count(QLatin1String("\nok ")) == 3
            && !b.contains(QLatin1String("fehler"));
        if (!ok)
            ++abgelehnt;
        EXPECT_TRUE(ok) << "A: " << qPrintable(wasA) << "\nB: " << qPrintable(b);
        const QMap<QString, Rechte> nachher = rechte(daten);
        for (auto it = nachher.begin(); it != nachher.end(); ++it) {
            if (vorher.contains(it.key())) {
                EXPECT_EQ(*it, vorher.value(it.key())) << qPrintable(it.key()) << "\nvorher:\n"
                                                       << qPrintable(rechteText(vorher)) << "\nnachher:\n"
                                                       << qPrintable(rechteText(nachher));
            } else {
                EXPECT_EQ(it->gruppe, KontenGruppe) << qPrintable(it.key());
                EXPECT_EQ(it->modus & 0660, mode_t(0660)) << qPrintable(it.key()) << " " << std::oct << it->modus;
            }
        }
    }

    // A folder every account may pass, whatever folder TMPDIR lies in (one closed to others would
    // keep the other accounts from reaching the data folder at all).
    velto::test::OrdnerFuerAlle dir;
    QString vorlage, daten, lehrer;
    QMap<uid_t, QString> programm;
    QMap<uid_t, QString> zustaende;
    int durchgaenge = 0;
    int abgelehnt = 0;
};

} // namespace

// A's change killed at every step of its writes (the change then fails at that step and every
// later one, as a program killed there leaves it), for a save of a pupil with remark files, a
// first save that makes them, and a name edit; B's load takes the change back and B saves.
TEST_F(Konten, WhatAChangeOfOneAccountLeavesTheOtherLoadsAndSaves)
{
    const struct {
        const char* was;
        QStringList argumente;
    } vorgaenge[] = {
        {"entry save", {QStringLiteral("speichern"), QStringLiteral("3")}},
        {"first save", {QStringLiteral("speichern"), QStringLiteral("5")}},
        {"name edit", {QStringLiteral("namen"), QStringLiteral("4")}},
    };
    const QMap<QString, Rechte> vorher = rechte(vorlage);
    for (const auto& v : vorgaenge) {
        SCOPED_TRACE(v.was);
        frisch();
        const QString ganz = als(KontoA, v.argumente + QStringList{QStringLiteral("-1")});
        ASSERT_TRUE(ganz.contains(QLatin1String("\nok"))) << qPrintable(ganz);
        const int n = operationen(ganz);
        ASSERT_GT(n, 2) << qPrintable(ganz);
        bLaedtUndSpeichert(vorher, ganz);
        for (int k = 0; k < n; ++k) {
            SCOPED_TRACE(k);
            frisch();
            const QString a = als(KontoA, v.argumente + QStringList{QString::number(k)});
            ASSERT_TRUE(a.contains(QLatin1String("ergebnis 0"))) << qPrintable(a);
            bLaedtUndSpeichert(vorher, a);
        }
    }
    std::printf("%d loads and saves of account B after account A's changes: %d refused\n", durchgaenge, abgelehnt);
}

// A's reorganisation, A's class read-back, and A's restore of the backup instead of a change it
// was killed in whose journal was damaged: B loads and saves.
TEST_F(Konten, AfterOneAccountsRebuildReadBackAndRestoreTheOtherLoadsAndSaves)
{
    const QMap<QString, Rechte> vorher = rechte(vorlage);
    {
        SCOPED_TRACE("reorganisation");
        frisch();
        const QString a = als(KontoA, {QStringLiteral("reorganisieren"), QStringLiteral("-"), QStringLiteral("-1")});
        ASSERT_TRUE(a.contains(QLatin1String("\nok"))) << qPrintable(a);
        bLaedtUndSpeichert(vorher, a);
    }
    {
        SCOPED_TRACE("read-back");
        frisch();
        const QString a = als(KontoA, {QStringLiteral("einlesen"), lehrer, QStringLiteral("-1")});
        ASSERT_TRUE(a.contains(QLatin1String("\nok"))) << qPrintable(a);
        // The teacher's remark came back.
        const QStringList bem = QDir(daten).entryList({QStringLiteral("*_3_*0.RTF")}, QDir::Files);
        ASSERT_EQ(bem.size(), 1);
        QFile r(daten + bem.first());
        ASSERT_TRUE(r.open(QIODevice::ReadOnly));
        EXPECT_EQ(r.readAll(), "{\\rtf1 vom Lehrer}");
        bLaedtUndSpeichert(vorher, a);
    }
    {
        SCOPED_TRACE("backup restored");
        // A killed in a save while its journal stands, the journal then damaged: refused.
        QString journal;
        for (int k = 0; journal.isEmpty() && k < 30; ++k) {
            frisch();
            als(KontoA, {QStringLiteral("speichern"), QStringLiteral("3"), QString::number(k)});
            journal = AlleJournale(daten).value(0);
        }
        ASSERT_FALSE(journal.isEmpty());
        ASSERT_TRUE(test::JournalPruefsummeKippen(daten + journal));
        const QString a = als(KontoA, {QStringLiteral("zurueckholen"), QStringLiteral("-"), QStringLiteral("-")});
        ASSERT_TRUE(a.contains(QLatin1String("ergebnis 0")) && a.contains(QStringLiteral("zurückgeholt")))
            << qPrintable(a);
        bLaedtUndSpeichert(vorher, a);
    }
}

// Both accounts save the same pupils in turn at once, A with the umask 077: none of their saves
// is refused. VELTO_KONTEN_SEKUNDEN (seconds) makes it a long run by the clock; by default each
// saves a fixed number of times.
TEST_F(Konten, SaversOfBothAccountsAtOnceAreNeverRefused)
{
    frisch();
    const QString dauer = qEnvironmentVariable("VELTO_KONTEN_SEKUNDEN");
    const QString anzahl = dauer.isEmpty() ? QStringLiteral("60") : QStringLiteral("-") + dauer;
    std::vector<std::unique_ptr<QProcess>> saver;
    for (const Konto& k : {KontoA, KontoB}) {
        auto p = std::make_unique<QProcess>();
        alsKonto(*p, k);
        p->start(QStringLiteral(VELTO_KONTEN_HELFER),
                 {daten, programm.value(k.uid), QStringLiteral("wechsel"), QStringLiteral("3,4,5,6"), anzahl});
        ASSERT_TRUE(p->waitForStarted());
        saver.push_back(std::move(p));
    }
    int gespeichert = 0;
    int abgelehnt = 0;
    for (auto& p : saver) {
        ASSERT_TRUE(p->waitForFinished(dauer.isEmpty() ? 300000 : (dauer.toInt() + 300) * 1000));
        const QString aus = QString::fromUtf8(p->readAllStandardOutput());
        const qsizetype i = aus.indexOf(QLatin1String("fertig "));
        ASSERT_GE(i, 0) << qPrintable(aus) << p->readAllStandardError().constData();
        const QStringList f = aus.mid(i).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '));
        gespeichert += f.value(1).toInt();
        abgelehnt += f.value(2).toInt();
        EXPECT_EQ(f.value(2).toInt(), 0) << qPrintable(aus);
        if (dauer.isEmpty()) {
            EXPECT_EQ(f.value(1).toInt(), 60) << qPrintable(aus);
        }
    }
    std::printf("savers of two accounts (umask 077 and 022) at once: %d saves, %d refused\n", gespeichert, abgelehnt);
}

// A file of the data set that one account made for itself alone (by hand, or by a program of
// an earlier version): the other account's load names the file, its owner and rights and what
// the coordinator can do, never only "Pfad/Datei-Zugriffsfehler".
TEST_F(Konten, AFileTheAccountMayNotUseIsNamedWithItsOwnerRightsAndTheWay)
{
    frisch();
    const QString bempers = DateiImOrdner(daten, QStringLiteral("BEMPERS.DAT"));
    ASSERT_EQ(::chown(QFile::encodeName(bempers).constData(), KontoA.uid, KontoA.uid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(bempers).constData(), 0600), 0);
    const QString b = als(KontoB, {QStringLiteral("laden"), QStringLiteral("3"), QStringLiteral("-")});
    EXPECT_FALSE(b.contains(QLatin1String("ergebnis 0"))) << qPrintable(b);
    EXPECT_TRUE(b.contains(QDir::toNativeSeparators(bempers)) && b.contains(QStringLiteral("dem Benutzer 4201"))
                && b.contains(QStringLiteral("rw-------")) && b.contains(QStringLiteral("Koordinator")))
        << qPrintable(b);
    EXPECT_FALSE(b.contains(QStringLiteral("Nur zum Lesen gesetzt"))) << qPrintable(b);
}

namespace {

// The folders the program made in the data folder (the backups' folder and what is in it, the
// work folder of exports and read-backs and its runs' folders, the kept versions of a
// read-back), each with its mode, owner and group.
QString ordnerStand(const QString& daten)
{
    QStringList z;
    QDirIterator it(daten, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(p).constData(), &st) == 0)
            z << QStringLiteral("%1 %2 %3:%4")
                     .arg(QDir(daten).relativeFilePath(p))
                     .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
                     .arg(st.st_uid)
                     .arg(st.st_gid);
    }
    z.sort();
    return z.join(QLatin1Char('\n'));
}

} // namespace

// Every folder the program makes in the data folder, made by one account and then used by the
// other, both ways round (A with the umask 077, B with 022): the backup at the end, the side
// files of a killed save set aside, a damaged journal's change set aside, the work folder of a
// killed export and of a killed read-back, the kept versions of a finished read-back. Nothing
// is refused; the folders' modes and groups are listed before and after the other account.
TEST_F(Konten, AFolderOneAccountMadeTheOtherUses)
{
    const QString archiv = dir.path() + QStringLiteral("/archiv/");
    ASSERT_TRUE(QDir().mkpath(archiv));
    // The staff's exchange folder, as the data folder is shared.
    gemeinsam(archiv);
    const auto schritt = [&](const Konto& k, const QStringList& argumente, const char* erwartet) {
        const QString aus = als(k, argumente);
        // The other account's leftovers are named, and left; no other box names a folder.
        EXPECT_TRUE(aus.contains(QLatin1String(erwartet)) && !aus.contains(QLatin1String("\nfehler"))
                    && aus.count(QLatin1String("box Der Ordner")) == aus.count(QLatin1String("wurde nicht entfernt"))
                    && !aus.contains(QStringLiteral("angelegt werden")))
            << k.name << " " << qPrintable(argumente.join(' ')) << ":\n" << qPrintable(aus) << "\nOrdner:\n"
            << qPrintable(ordnerStand(daten));
        return aus;
    };
    // X killed in a save of pupil 3 where it leaves what `passt` looks for (`vorher` done first).
    const auto getoetet = [&](const Konto& x, const std::function<bool()>& passt, const std::function<void()>& vorher = {}) {
        for (int k = 0; k < 40; ++k) {
            frisch();
            QDir(daten + QStringLiteral("sicherungen")).removeRecursively();
            if (vorher)
                vorher();
            als(x, {QStringLiteral("speichern"), QStringLiteral("3"), QString::number(k)});
            if (passt())
                return true;
        }
        return false;
    };
    const auto nebendateien = [&] {
        return QDir(daten).entryList({AustauschNebenPraefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    };
    int zeilen = 0;
    for (const auto& [x, y] : {std::pair{KontoA, KontoB}, std::pair{KontoB, KontoA}}) {
        const QString wer = QStringLiteral("%1 then %2").arg(QLatin1String(x.name), QLatin1String(y.name));
        {
            SCOPED_TRACE(qPrintable(QStringLiteral("backup at the end, ") + wer));
            frisch();
            QDir(daten + QStringLiteral("sicherungen")).removeRecursively();
            schritt(x, {QStringLiteral("sichern"), QStringLiteral("2025-12-02"), QStringLiteral("-")}, "\nok");
            const QString vorher = ordnerStand(daten);
            schritt(y, {QStringLiteral("sichern"), QStringLiteral("2025-12-03"), QStringLiteral("-")}, "\nok");
            std::printf("backup at the end, %s:\n%s\n->\n%s\n", qPrintable(wer), qPrintable(vorher), qPrintable(ordnerStand(daten)));
            ++zeilen;
        }
        {
            SCOPED_TRACE(qPrintable(QStringLiteral("side files of a killed save, ") + wer));
            // X's backup made the backups' folder, Y was killed in a save while its side files
            // stand without a journal; Y's load sets them aside there.
            ASSERT_TRUE(getoetet(
                y, [&] { return AlleJournale(daten).isEmpty() && !nebendateien().isEmpty(); },
                [&] { schritt(x, {QStringLiteral("sichern"), QStringLiteral("2025-12-02"), QStringLiteral("-")}, "\nok"); }));
            const QString vorher = ordnerStand(daten);
            schritt(y, {QStringLiteral("laden"), QStringLiteral("3,4"), QStringLiteral("-")}, "ergebnis 0");
            EXPECT_TRUE(nebendateien().isEmpty()) << qPrintable(nebendateien().join(' '));
            EXPECT_FALSE(QDir(daten + QStringLiteral("sicherungen")).entryList({QStringLiteral("Hilfsdateien_*")}, QDir::Dirs).isEmpty());
            schritt(x, {QStringLiteral("laden"), QStringLiteral("3,4"), QStringLiteral("-")}, "ergebnis 0");
            std::printf("side files of a killed save, %s:\n%s\n->\n%s\n", qPrintable(wer), qPrintable(vorher), qPrintable(ordnerStand(daten)));
            ++zeilen;
        }
        {
            SCOPED_TRACE(qPrintable(QStringLiteral("set-aside of a damaged journal, ") + wer));
            ASSERT_TRUE(getoetet(x, [&] { return !AlleJournale(daten).isEmpty(); }));
            ASSERT_TRUE(test::JournalPruefsummeKippen(daten + AlleJournale(daten).value(0)));
            schritt(x, {QStringLiteral("sichern"), QStringLiteral("2025-12-02"), QStringLiteral("-")}, "");
            const QString vorher = ordnerStand(daten);
            schritt(y, {QStringLiteral("beiseitelegen"), QStringLiteral("-"), QStringLiteral("-")}, "ergebnis 0");
            EXPECT_TRUE(AlleJournale(daten).isEmpty());
            schritt(x, {QStringLiteral("laden"), QStringLiteral("3,4"), QStringLiteral("-")}, "ergebnis 0");
            std::printf("set-aside of a damaged journal, %s:\n%s\n->\n%s\n", qPrintable(wer), qPrintable(vorher), qPrintable(ordnerStand(daten)));
            ++zeilen;
        }
        {
            SCOPED_TRACE(qPrintable(QStringLiteral("work folder of a killed export, ") + wer));
            frisch();
            schritt(x, {QStringLiteral("ausgeben"), QStringLiteral("-"), QStringLiteral("toeten")}, "ergebnis 0");
            ASSERT_FALSE(QDir(daten + QStringLiteral("tempaq")).isEmpty());
            const QString vorher = ordnerStand(daten);
            const QString zip = archiv + QLatin1String(y.name) + QStringLiteral(".zip");
            QFile::remove(zip);
            schritt(y, {QStringLiteral("ausgeben"), zip, QStringLiteral("-")}, "\nok");
            std::printf("work folder of a killed export, %s:\n%s\n->\n%s\n", qPrintable(wer), qPrintable(vorher), qPrintable(ordnerStand(daten)));
            ++zeilen;
            SCOPED_TRACE("work folder of a killed read-back");
            schritt(x, {QStringLiteral("archiveinlesen"), zip, QStringLiteral("toeten")}, "ergebnis 0");
            ASSERT_FALSE(QDir(daten + QStringLiteral("tempaq")).isEmpty());
            const QString davor = ordnerStand(daten);
            schritt(y, {QStringLiteral("archiveinlesen"), zip, QStringLiteral("-")}, "\nok");
            std::printf("work folder of a killed read-back, %s:\n%s\n->\n%s\n", qPrintable(wer), qPrintable(davor), qPrintable(ordnerStand(daten)));
            ++zeilen;
        }
        {
            SCOPED_TRACE(qPrintable(QStringLiteral("kept versions of a finished read-back, ") + wer));
            frisch();
            schritt(x, {QStringLiteral("einlesen"), lehrer, QStringLiteral("-1")}, "\nok");
            const QStringList kept = QDir(daten).entryList({QStringLiteral("Einlesen_*")}, QDir::Dirs);
            ASSERT_EQ(kept.size(), 1);
            const QString aus = schritt(y, {QStringLiteral("lesen"), daten + kept.first(), QStringLiteral("-")}, "gelesen ");
            EXPECT_FALSE(aus.contains(QLatin1String("gelesen 0"))) << qPrintable(aus);
            // Each kept version has the rights of the file it was.
            for (const QString& n : QDir(daten + kept.first()).entryList(QDir::Files)) {
                struct stat k {}, d {};
                if (::stat(QFile::encodeName(daten + n).constData(), &d) != 0)
                    continue;
                ASSERT_EQ(::stat(QFile::encodeName(daten + kept.first() + QLatin1Char('/') + n).constData(), &k), 0);
                EXPECT_EQ(k.st_mode & 0777, d.st_mode & 0777) << qPrintable(n);
                EXPECT_EQ(k.st_gid, d.st_gid) << qPrintable(n);
            }
            std::printf("kept versions of a finished read-back, %s:\n%s\n", qPrintable(wer), qPrintable(ordnerStand(daten)));
            ++zeilen;
        }
    }
    std::printf("%d folders made by one account and used by the other\n", zeilen);
}

// A read-back of one account killed while it unpacks leaves its run's folder in the work folder,
// the staging folder of its unpack in it holding files. The other account's loads leave every file
// of it as it is and name the folder with its owner once; the next load of the account whose run
// it was removes it without a box.
TEST_F(Konten, AKilledReadBacksLeftoverGoesAtItsAccountsNextLoadAndIsNamedOnceToTheOther)
{
    const QString archiv = dir.path() + QStringLiteral("/archiv-e/");
    ASSERT_TRUE(QDir().mkpath(archiv));
    gemeinsam(archiv);
    frisch();
    const QString zip = archiv + QStringLiteral("A.zip");
    const QString aus = als(KontoA, {QStringLiteral("ausgeben"), zip, QStringLiteral("-")});
    ASSERT_TRUE(aus.contains(QLatin1String("\nok"))) << qPrintable(aus);
    als(KontoA, {QStringLiteral("archiveinlesen"), zip, QStringLiteral("toeten")});
    const QString tempaq = daten + QStringLiteral("tempaq");
    const auto reste = [&] {
        QStringList r;
        for (QDirIterator it(tempaq, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString p = it.next();
            struct stat st {};
            ::lstat(QFile::encodeName(p).constData(), &st);
            r << QStringLiteral("%1 %2").arg(QDir(tempaq).relativeFilePath(p)).arg(st.st_ino);
        }
        r.sort();
        return r;
    };
    const QStringList getoetet = reste();
    ASSERT_FALSE(getoetet.filter(QStringLiteral("-entpacken/")).isEmpty()) << qPrintable(getoetet.join('\n'));
    QString lauf;
    for (const QString& n : QDir(tempaq).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        lauf = tempaq + QLatin1Char('/') + n;
    vonBGenanntVonAEntfernt(reste, getoetet, lauf);
}

// A restore of one account killed while it unpacks leaves the folder of its unpack beside the
// data folder (in the folder above it, where both accounts may make folders), holding files. The
// other account's loads leave every file of it as it is and name the folder with its owner once;
// the next load of the account whose restore it was removes it without a box.
TEST_F(Konten, AKilledRestoresLeftoverGoesAtItsAccountsNextLoadAndIsNamedOnceToTheOther)
{
    const QString archiv = dir.path() + QStringLiteral("/archiv-r/");
    ASSERT_TRUE(QDir().mkpath(archiv));
    gemeinsam(archiv);
    frisch();
    const QByteArray oben = QFile::encodeName(dir.path());
    ASSERT_EQ(::chmod(oben.constData(), 0777), 0);
    const QString zip = archiv + QStringLiteral("Sicherung.zip");
    const QString aus = als(KontoA, {QStringLiteral("packen"), zip, QStringLiteral("-")});
    ASSERT_TRUE(aus.contains(QLatin1String("\nok"))) << qPrintable(aus);
    als(KontoA, {QStringLiteral("entpacken"), zip, QStringLiteral("toeten")});
    // What stands in the folders of unpacks beside the data folder, each entry with its node.
    const auto reste = [&] {
        QStringList r;
        for (const QString& n : QDir(dir.path()).entryList({QStringLiteral(".velto*entpacken")}, QDir::Dirs | QDir::Hidden)) {
            const QString o = dir.path() + QLatin1Char('/') + n;
            for (QDirIterator it(o, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                 QDirIterator::Subdirectories);
                 it.hasNext();) {
                const QString p = it.next();
                struct stat st {};
                ::lstat(QFile::encodeName(p).constData(), &st);
                r << QStringLiteral("%1 %2").arg(QDir(dir.path()).relativeFilePath(p)).arg(st.st_ino);
            }
        }
        r.sort();
        return r;
    };
    const QStringList getoetet = reste();
    ASSERT_FALSE(getoetet.filter(QStringLiteral("-entpacken/")).isEmpty()) << qPrintable(getoetet.join('\n'));
    const QString lauf = dir.path() + QLatin1Char('/') + getoetet.first().section(QLatin1Char('/'), 0, 0);
    vonBGenanntVonAEntfernt(reste, getoetet, lauf);
    ASSERT_EQ(::chmod(oben.constData(), 0755), 0);
}

// A work folder of exports and read-backs that an earlier version made for account A alone: B's
// export makes it anew when no run is left in it; one that holds a run B cannot tell gone is
// named with its owner and rights, what the coordinator can do, and that the data are unchanged.
TEST_F(Konten, AWorkFolderOfAnotherAccountIsMadeAnewOrNamed)
{
    const QString archiv = dir.path() + QStringLiteral("/archiv/");
    ASSERT_TRUE(QDir().mkpath(archiv));
    gemeinsam(archiv);
    const QString tempaq = daten + QStringLiteral("tempaq");
    const auto nurFuerA = [&](const QString& pfad) {
        ASSERT_EQ(::chown(QFile::encodeName(pfad).constData(), KontoA.uid, KontoA.uid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(pfad).constData(), 0700), 0);
    };
    {
        SCOPED_TRACE("empty");
        frisch();
        ASSERT_TRUE(QDir().mkpath(tempaq));
        nurFuerA(tempaq);
        const QString b = als(KontoB, {QStringLiteral("ausgeben"), archiv + QStringLiteral("B1.zip"), QStringLiteral("-")});
        EXPECT_TRUE(b.contains(QLatin1String("\nok"))) << qPrintable(b);
        EXPECT_FALSE(QFileInfo::exists(tempaq));
    }
    {
        SCOPED_TRACE("a run that names no program");
        frisch();
        ASSERT_TRUE(QDir().mkpath(tempaq + QStringLiteral("/lauf-ghi789")));
        nurFuerA(tempaq + QStringLiteral("/lauf-ghi789"));
        nurFuerA(tempaq);
        const QString b = als(KontoB, {QStringLiteral("ausgeben"), archiv + QStringLiteral("B2.zip"), QStringLiteral("-")});
        EXPECT_FALSE(b.contains(QLatin1String("\nok"))) << qPrintable(b);
        EXPECT_TRUE(b.contains(QDir::toNativeSeparators(tempaq)) && b.contains(QStringLiteral("dem Benutzer 4201"))
                    && b.contains(QStringLiteral("rwx------")) && b.contains(QStringLiteral("Koordinator"))
                    && b.contains(QStringLiteral("Die Daten sind unverändert")))
            << qPrintable(b);
        EXPECT_FALSE(QFileInfo::exists(archiv + QStringLiteral("B2.zip")));
    }
}

namespace {

// Every file and folder below `daten` (itself left out) that account `k` owns, with its mode
// and group, and those of them the staff's group cannot use: a folder not in the staff's group
// or without rwx for it, a file not in the staff's group or without rw for it. The run's own
// folder, where what the program writes waits before it has its name, is its account's alone by
// design (0700, named "...-lauf"; its account's next run removes it): listed, never unusable.
struct KontoStand {
    QStringList zeilen;
    QStringList unbrauchbar;
};
KontoStand kontoStand(const QString& daten, const Konto& k)
{
    KontoStand s;
    QDirIterator it(daten, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(p).constData(), &st) != 0 || st.st_uid != k.uid)
            continue;
        const bool ordner = S_ISDIR(st.st_mode);
        const QString z = QStringLiteral("%1 %2 %3")
                              .arg(QDir(daten).relativeFilePath(p))
                              .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
                              .arg(st.st_gid);
        s.zeilen << z;
        const mode_t noetig = ordner ? 0770 : 0660;
        const bool laufOrdner = ordner && (st.st_mode & 07777) == 0700 && p.endsWith(QStringLiteral("-lauf"));
        if (!laufOrdner && (st.st_gid != KontenGruppe || (st.st_mode & noetig) != noetig))
            s.unbrauchbar << z;
    }
    s.zeilen.sort();
    s.unbrauchbar.sort();
    return s;
}

// Every folder below `pfad` and itself without setgid: a share whose folders do not hand their
// group on to new files.
void ohneSetgid(const QString& pfad)
{
    ::chmod(QFile::encodeName(pfad).constData(), 0775);
    QDirIterator it(pfad, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        ::chmod(QFile::encodeName(it.next()).constData(), 0775);
}

} // namespace

// On a share without setgid, A (umask 077) adds a pupil, writes the class directory, is killed
// in a read-back while its mark stands, in an export with its files in its work folder and in a
// save whose side files its next start sets aside, and meets a refused change whose files are listed in a report set aside, then brings the last
// backup back: every file and folder A made or wrote anew is the staff's group's (listed with
// mode and group), and B then starts, saves, backs up and exports, and removes the folders A
// made (a killed run's working files among them).
TEST_F(Konten, OnAShareWithoutSetgidEveryFileOneAccountWritesStaysTheStaffs)
{
    const QString archiv = dir.path() + QStringLiteral("/archiv/");
    ASSERT_TRUE(QDir().mkpath(archiv));
    gemeinsam(archiv);
    ohneSetgid(archiv);
    const auto aDann = [&](const QStringList& argumente, const char* erwartet) {
        const QString a = als(KontoA, argumente);
        EXPECT_TRUE(a.contains(QLatin1String(erwartet))) << qPrintable(argumente.join(' ')) << ":\n" << qPrintable(a);
        return a;
    };
    const struct Fall {
        const char* was;
        std::function<bool()> tun; // A's part; true when it left what the case is about
    } faelle[] = {
        {"a pupil added", [&] { return aDann({QStringLiteral("aufnehmen"), QStringLiteral("3"), QStringLiteral("-")}, "\nok").size() > 0; }},
        {"the class directory written",
         [&] { return aDann({QStringLiteral("klassenverzeichnis"), QStringLiteral("-"), QStringLiteral("-")}, "\nok").size() > 0; }},
        {"a read-back killed while its mark stands",
         [&] {
             for (int k = 0; k < 60; ++k) {
                 frisch();
                 ohneSetgid(daten);
                 als(KontoA, {QStringLiteral("einlesen"), lehrer, QString::number(k)});
                 for (const QString& e : QDir(daten).entryList({QStringLiteral("Einlesen_*")}, QDir::Dirs))
                     if (QFileInfo::exists(daten + e + QStringLiteral("/EINLESEN.UNFERTIG")))
                         return true;
             }
             return false;
         }},
        {"an export killed with its files in its work folder",
         [&] {
             aDann({QStringLiteral("ausgeben"), QStringLiteral("-"), QStringLiteral("toeten")}, "ergebnis 0");
             return !QDir(daten + QStringLiteral("tempaq")).isEmpty();
         }},
        {"a killed save's side files set aside with the draft of its journal",
         [&] {
             for (int k = 0; k < 30; ++k) {
                 frisch();
                 ohneSetgid(daten);
                 als(KontoA, {QStringLiteral("speichern"), QStringLiteral("3"), QString::number(k)});
                 if (!AlleJournale(daten).isEmpty())
                     continue;
                 aDann({QStringLiteral("laden"), QStringLiteral("4"), QStringLiteral("-")}, "ergebnis 0");
                 QDirIterator it(daten + QStringLiteral("sicherungen"), {QStringLiteral("Protokollentwurf.txt")}, QDir::Files,
                                 QDirIterator::Subdirectories);
                 if (it.hasNext())
                     return true;
             }
             return false;
         }},
        {"a refused change's files listed and set aside",
         [&] {
             QString journal;
             for (int k = 0; journal.isEmpty() && k < 30; ++k) {
                 frisch();
                 ohneSetgid(daten);
                 als(KontoA, {QStringLiteral("speichern"), QStringLiteral("3"), QString::number(k)});
                 journal = AlleJournale(daten).value(0);
             }
             if (journal.isEmpty() || !test::JournalPruefsummeKippen(daten + journal))
                 return false;
             // Refused at A's start, its files listed; then the last backup brought back.
             als(KontoA, {QStringLiteral("laden"), QStringLiteral("3"), QStringLiteral("-")});
             const bool gelistet = !QDir(daten + QStringLiteral("sicherungen"))
                                        .entryList({QStringLiteral("Unterbrochene_Aenderung_*_Dateien.txt")}, QDir::Files)
                                        .isEmpty();
             aDann({QStringLiteral("zurueckholen"), QStringLiteral("-"), QStringLiteral("-")}, "ergebnis 0");
             return gelistet && AlleJournale(daten).isEmpty();
         }},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        frisch();
        ohneSetgid(daten);
        ASSERT_TRUE(f.tun());
        const KontoStand s = kontoStand(daten, KontoA);
        std::printf("%s: what account A made or wrote anew (mode, group)\n  %s\n", f.was, qPrintable(s.zeilen.join(QStringLiteral("\n  "))));
        EXPECT_FALSE(s.zeilen.isEmpty());
        EXPECT_TRUE(s.unbrauchbar.isEmpty()) << qPrintable(s.unbrauchbar.join('\n'));
        // B starts and saves, backs up and exports.
        const QString b = als(KontoB, {QStringLiteral("laden"), QStringLiteral("3,4,5"), QStringLiteral("-")});
        EXPECT_TRUE(b.contains(QLatin1String("ergebnis 0")) && b.count(QLatin1String("\nok ")) == 3 && !b.contains(QLatin1String("fehler")))
            << qPrintable(b);
        const QString sichern = als(KontoB, {QStringLiteral("sichern"), QStringLiteral("2025-12-03"), QStringLiteral("-")});
        EXPECT_TRUE(sichern.contains(QLatin1String("\nok"))) << qPrintable(sichern);
        const QString zip = archiv + QStringLiteral("B%1.zip").arg(n++);
        const QString aus = als(KontoB, {QStringLiteral("ausgeben"), zip, QStringLiteral("-")});
        EXPECT_TRUE(aus.contains(QLatin1String("\nok")) && QFileInfo::exists(zip)) << qPrintable(aus);
        // What A left in folders of its own (a killed run's working files among them) B removes.
        for (const QString& o : QDir(daten).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            struct stat st {};
            if (::lstat(QFile::encodeName(daten + o).constData(), &st) != 0 || st.st_uid != KontoA.uid)
                continue;
            QProcess rm;
            alsKonto(rm, KontoB);
            rm.start(QStringLiteral("rm"), {QStringLiteral("-rf"), daten + o});
            ASSERT_TRUE(rm.waitForFinished(60000));
            EXPECT_EQ(rm.exitCode(), 0) << qPrintable(o) << rm.readAllStandardError().constData();
            EXPECT_FALSE(QFileInfo::exists(daten + o)) << qPrintable(o);
        }
    }
}

// On a share without setgid, the list of archives "Daten sichern" of A (umask 077) wrote, B
// (umask 022) reads and replaces with his own. A is killed at every step of a new pupil's
// addition and, under the data set's write lock, at every file the state of its backup takes:
// after each kill every file and folder A made is the staff's group's, and B reads the class
// back, opens the data set and saves, exports the class and backs the data set up without a
// refusal (leaving what A's killed run left, which is not his); A's next backup then removes it,
// and no hidden folder of the program is left anywhere in the data folder.
TEST_F(Konten, OnAShareWithoutSetgidEveryKillOfANewPupilOrABackupLeavesWhatTheOtherUses)
{
    const QString archiv = dir.path() + QStringLiteral("/archiv-b/");
    ASSERT_TRUE(QDir().mkpath(archiv));
    gemeinsam(archiv);
    ohneSetgid(archiv);
    const struct {
        const char* was;
        QStringList argumente;
    } vorgaenge[] = {
        {"a pupil added", {QStringLiteral("aufnehmen"), QStringLiteral("3")}},
        {"the backup at the end", {QStringLiteral("sichern"), QStringLiteral("2025-12-02")}},
    };
    const auto versteckteOrdner = [this] {
        QStringList o;
        QDirIterator it(daten, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            if (QFileInfo(p).fileName().startsWith(QLatin1Char('.')))
                o << QDir(daten).relativeFilePath(p);
        }
        return o;
    };
    // "Daten sichern" of each account in turn: the list of archives A wrote B reads and replaces.
    frisch();
    ohneSetgid(daten);
    const QString vonA = als(KontoA, {QStringLiteral("packen"), archiv + QStringLiteral("A.zip"), QStringLiteral("-")});
    ASSERT_TRUE(vonA.contains(QLatin1String("\nok"))) << qPrintable(vonA);
    const KontoStand gepackt = kontoStand(daten, KontoA);
    EXPECT_TRUE(gepackt.zeilen.filter(QStringLiteral("Gesicherte_Archive.txt")).size() == 1) << qPrintable(gepackt.zeilen.join('\n'));
    EXPECT_TRUE(gepackt.unbrauchbar.isEmpty()) << qPrintable(gepackt.unbrauchbar.join('\n'));
    const QString vonB = als(KontoB, {QStringLiteral("packen"), archiv + QStringLiteral("B.zip"), QStringLiteral("-")});
    ASSERT_TRUE(vonB.contains(QLatin1String("\nok"))) << qPrintable(vonB);
    QFile liste(daten + QStringLiteral("sicherungen/Gesicherte_Archive.txt"));
    ASSERT_TRUE(liste.open(QIODevice::ReadOnly));
    const QByteArray vermerkt = liste.readAll();
    EXPECT_TRUE(vermerkt.contains("A.zip") && vermerkt.contains("B.zip")) << vermerkt.constData();

    int toetungen = 0, nr = 0;
    for (const auto& v : vorgaenge) {
        SCOPED_TRACE(v.was);
        frisch();
        ohneSetgid(daten);
        const QString ganz = als(KontoA, v.argumente + QStringList{QStringLiteral("-1")});
        ASSERT_TRUE(ganz.contains(QLatin1String("\nok"))) << qPrintable(ganz);
        const int n = operationen(ganz);
        ASSERT_GT(n, 2) << qPrintable(ganz);
        for (int k = 0; k < n; ++k) {
            SCOPED_TRACE(k);
            frisch();
            ohneSetgid(daten);
            const QString a = als(KontoA, v.argumente + QStringList{QString::number(k)});
            ASSERT_TRUE(a.contains(QLatin1String("ergebnis 0"))) << qPrintable(a);
            ++toetungen;
            const KontoStand s = kontoStand(daten, KontoA);
            EXPECT_TRUE(s.unbrauchbar.isEmpty()) << qPrintable(s.unbrauchbar.join('\n'));
            // The teacher's changes first, then B's own saves of the same pupils.
            const QString ein = als(KontoB, {QStringLiteral("einlesen"), lehrer, QStringLiteral("-1")});
            EXPECT_TRUE(ein.contains(QLatin1String("\nok"))) << qPrintable(ein);
            const QString b = als(KontoB, {QStringLiteral("laden"), QStringLiteral("3,4,5"), QStringLiteral("-")});
            EXPECT_TRUE(b.contains(QLatin1String("ergebnis 0")) && b.count(QLatin1String("\nok ")) == 3 && !b.contains(QLatin1String("fehler")))
                << qPrintable(b);
            const QString zip = archiv + QStringLiteral("B%1.zip").arg(++nr);
            const QString aus = als(KontoB, {QStringLiteral("ausgeben"), zip, QStringLiteral("-")});
            EXPECT_TRUE(aus.contains(QLatin1String("\nok")) && QFileInfo::exists(zip)) << qPrintable(aus);
            const QString sichern = als(KontoB, {QStringLiteral("sichern"), QStringLiteral("2025-12-03"), QStringLiteral("-")});
            EXPECT_TRUE(sichern.contains(QLatin1String("\nok"))) << qPrintable(sichern);
            // What A's killed run left B leaves; A's next start and backup remove it.
            const QString wieder = als(KontoA, {QStringLiteral("sichern"), QStringLiteral("2025-12-04"), QStringLiteral("-")});
            EXPECT_TRUE(wieder.contains(QLatin1String("\nok")) && !wieder.contains(QLatin1String("wurde nicht entfernt")))
                << qPrintable(wieder);
            EXPECT_TRUE(versteckteOrdner().isEmpty()) << qPrintable(versteckteOrdner().join('\n'));
        }
    }
    std::printf("%d kills of account A (new pupil, backup) on a share without setgid: every entry A made the staff's, "
                "hidden folders after B's export, read-back and backup: %lld\n",
                toetungen, qlonglong(versteckteOrdner().size()));
}
