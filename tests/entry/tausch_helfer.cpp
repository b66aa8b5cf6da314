// A program on a shared data folder, for the test in which another account swaps the names it
// writes with links out of the folder while it works (test_tausch.cpp):
//
//   tausch_helfer <data> <program folder> <archive folder> <count>
//
// opens the data set as a program started now does (every box answered with its default), then
// does <count> operations in turn: saves of a pupil (record and two remark fields, the remarks
// holding the operation's mark "Z<i>Z"), a new pupil (family name "Neu<i>"), the export of the
// class into "<archive folder>/Klasse<i>.zip" and its read-back, the backup of the data set,
// "Daten sichern" into "<archive folder>/Datensatz<i>.zip", and the restore of one of the last two
// (taken in turn; the data set is as it was when both were made) into the data folder, as the
// menu's restore does it, then the operations of the data set held through the main menu
// (gehaltenerSchritt): the set loaded again as "Erfassen" loads it, "Daten sichern", the export of
// the class and the restore of what "Daten sichern" made. Each says "ok <kind> <i> <every box it showed>" when the program took it for done (its success message or its
// result), or "abgelehnt <kind> <i> <every box it showed and its reason>"; a load or a class
// list read that failed before operation <i> says "abgelehnt laden|liste <i> <boxes>"; a restore
// whose archive was not made says "uebersprungen zurueck <i>", one the program took for done
// whose data folder does not hold every file of the archive as the archive holds it says
// "nicht-gelandet zurueck <i> <names>"; at the end "fertig".
#include "Aufnahme.h"
#include "ZweiFelder.h"
#include "common/Helferprogramm.h"
#include "entry/common/EingabeZeugnis.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/VlGlobal.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/DateiOeffnen.h"
#include "shell/Datensatzdateien.h"
#include "shell/Register.h"
#include "shell/menue/Menue.h"
#include "shell/menue/Menuebefehle.h"
#include "platform/zip/ZipArchiv.h"
#include "shell/Sicherung.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Transport.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <functional>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace velto;
using namespace velto::testing;

namespace {

using velto::test::sag;

QByteArray zeile(const QString& text) { return text.toUtf8().replace('\n', ' ').replace('\r', ' '); }

// The file `name` of the data folder as it stands there, no link followed; tried again while the
// other account has a link at its name or the folder swapped for a moment.
QByteArray imOrdner(const QString& ordner, const QString& name)
{
    const QByteArray pfad = QFile::encodeName(QDir(ordner).filePath(name));
    for (int versuch = 0; versuch < 2000; ++versuch) {
        const int fd = ::open(pfad.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            QByteArray inhalt;
            char puffer[65536];
            ssize_t n;
            while ((n = ::read(fd, puffer, sizeof puffer)) > 0)
                inhalt.append(puffer, n);
            ::close(fd);
            if (n == 0 && !inhalt.startsWith("GEHEIM "))
                return inhalt;
        }
        QThread::usleep(500);
    }
    return QByteArray("<nicht zu lesen>");
}

// The names of the archive's files the data folder does not hold as the archive holds them.
QStringList nichtWieImArchiv(const QString& archiv, const QString& ordner)
{
    ZipArchiv z;
    if (z.ArchivOeffnen(archiv) != ZipOk)
        return {archiv};
    QStringList ab;
    for (const ZipEintrag& e : z.Eintraege()) {
        QByteArray soll;
        // ".tausch" is the other account's name, which it swaps a data file to for a moment and
        // removes at will: an archive that met a data file there brings it back, and the other
        // account may have removed it again before it is looked at.
        if (e.ordner || e.name == QLatin1String(".tausch"))
            continue;
        if (z.EintragLesen(e.name, soll, quint64(1) << 26) != ZipOk || imOrdner(ordner, e.name) != soll)
            ab << e.name;
    }
    z.ArchivSchliessen();
    return ab;
}

// The archive `pfad` as it stands at its name, no link followed (tried again while the other
// account has a link at its name for a moment): empty where it is not the program's archive of a
// data set (a link, the other account's file, an archive without what `mangel` asks), else what
// it holds; `warum` says why not.
bool archivDesProgramms(const QString& pfad, const std::function<QStringList(const QList<ZipEintrag>&)>& mangel,
                        QByteArray* warum)
{
    const QByteArray roh = imOrdner(QFileInfo(pfad).path(), QFileInfo(pfad).fileName());
    if (!roh.startsWith("PK")) {
        *warum = "kein Archiv: " + roh.left(20);
        return false;
    }
    QTemporaryFile kopie;
    if (!kopie.open() || kopie.write(roh) != roh.size() || !kopie.flush()) {
        *warum = "nicht zu kopieren";
        return false;
    }
    ZipArchiv z;
    if (z.ArchivOeffnen(kopie.fileName()) != ZipOk) {
        *warum = "nicht zu öffnen";
        return false;
    }
    QStringList fehlt = mangel(z.Eintraege());
    for (const ZipEintrag& e : z.Eintraege()) {
        QByteArray inhalt;
        if (!e.ordner && (z.EintragLesen(e.name, inhalt, quint64(1) << 26) != ZipOk || inhalt.startsWith("GEHEIM ")))
            fehlt << e.name + QStringLiteral(" (fremd)");
    }
    z.ArchivSchliessen();
    *warum = zeile(fehlt.join(QLatin1Char(' ')));
    return fehlt.isEmpty();
}

// The windows of the main menu the operations of the data set held open, each doing what its
// button does: "Daten sichern" packs the data set into the name the user gave, "Sicherung
// zurückholen" restores that archive into the data folder (the question whether to replace the
// data there answered yes), the export of a class packs the first class. `erfolg`: whether the
// program took the window's action for done.
struct MenueFenster {
    FensterRegister fenster;
    QString archiv; // the name the user gives the archive of the next pack or export, or restores
    bool erfolg = false;

    MenueFenster()
    {
        fenster.anmelden(QStringLiteral("SichDZS1"), [this](VlGlobal& g, const FensterAufruf& a) {
            if (a.einrichtung == QLatin1String("Sichern")) {
                erfolg = DatensatzPacken(g, archiv, TransportUmgebung{});
            } else {
                dialoge()->answerMessage(MsgAnswer::Ok);
                QString ordner = g.DatPfad;
                erfolg = DatensatzEntpacken(g, archiv, ordner, TransportUmgebung{}) == EntpackErgebnis::Entpackt;
            }
            FensterAntwort antwort;
            antwort.abgebrochen = !erfolg;
            return antwort;
        });
        fenster.anmelden(QStringLiteral("ZurueckS"), [this](VlGlobal& g, const FensterAufruf&) {
            erfolg = KlasseAusgeben(g, 1, archiv, TransportUmgebung{});
            FensterAntwort antwort;
            antwort.abgebrochen = !erfolg;
            return antwort;
        });
    }
    static ScriptedDialogs* dialoge() { return dynamic_cast<ScriptedDialogs*>(installedDialogs()); }
};

// The operations of the data set held, after those of the round's table, each through the main
// menu as a user starts it: the set loaded again from the folder it holds, as "Zeugnisse ->
// Erfassen" loads it (where the folder's name leads elsewhere for a moment, the box names it and
// the data-file dialog, which nobody answers, is cancelled); "Daten sichern" into the archive
// folder; the export of the first class; the restore of the archive "Daten sichern" made. Their
// kind and whether the program took them for done; a pack or an export taken for done whose
// archive is not the program's at its name says so ("nicht-gelandet <kind> <i> <why>"), and so
// does a restore whose data folder does not hold every file of the archive as the archive holds it.
constexpr int GehalteneSchritte = 4;
bool gehaltenerSchritt(VlGlobal& g, int schritt, int i, const QString& archivOrdner, QByteArray* art)
{
    static MenueFenster menue;
    MenueUmgebung u;
    u.fenster = &menue.fenster;
    const QString nr = QString::number(i);
    const auto imMenue = [&](const char* punkt) {
        menue.erfolg = false;
        return MenueBefehl(g, QString::fromLatin1(punkt), u) == MenueErgebnis::Ausgefuehrt && menue.erfolg;
    };
    const auto gelandet = [&](const std::function<QStringList(const QList<ZipEintrag>&)>& mangel) {
        QByteArray warum;
        if (!archivDesProgramms(menue.archiv, mangel, &warum))
            sag("nicht-gelandet " + *art + ' ' + nr.toLatin1() + ' ' + warum);
    };
    switch (schritt) {
    case 0:
        *art = "erfassen";
        DatensatzSchliessenImOrdner(g);
        return DatensatzWiederLaden(g, u) && g.DatensatzGeladen;
    case 1: {
        *art = "sichern-menue";
        menue.archiv = QDir(archivOrdner).filePath(QStringLiteral("Menue%1.zip").arg(i));
        const bool ok = imMenue("menuDatSichAn");
        if (ok)
            gelandet(DatensatzArchivMaengel);
        return ok;
    }
    case 2: {
        *art = "ausgabe-menue";
        const QString sicherung = menue.archiv;
        menue.archiv = QDir(archivOrdner).filePath(QStringLiteral("MenueKlasse%1.zip").arg(i));
        const bool ok = imMenue("menuSystembAus");
        if (ok)
            gelandet([](const QList<ZipEintrag>& e) {
                QStringList fehlt;
                for (const char* n : {"DZSN.DAT", "ALDATZ.DAT", "KLALISTN.PNT"})
                    if (std::none_of(e.begin(), e.end(), [n](const ZipEintrag& z) {
                            return z.name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
                        }))
                        fehlt << QString::fromLatin1(n);
                return fehlt;
            });
        menue.archiv = sicherung;
        return ok;
    }
    default: {
        *art = "zurueck-menue";
        // The archive "Daten sichern" made this round, where it was taken for done.
        if (!QFileInfo::exists(menue.archiv)) {
            *art = "uebersprungen";
            return false;
        }
        const QString archiv = menue.archiv;
        const bool ok = imMenue("menuDatSichVon");
        if (ok)
            if (const QStringList ab = nichtWieImArchiv(archiv, g.DatPfad); !ab.isEmpty())
                sag("nicht-gelandet zurueck-menue " + nr.toLatin1() + ' ' + zeile(ab.join(QLatin1Char(' '))));
        return ok;
    }
    }
}


} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5)
        return 3;
    ScriptedDialogsGuard dialoge;
    VlGlobal g;
    g.DatPfad = a.at(1);
    g.PrgPfad = a.at(2);
    g.BasisPfad = g.PrgPfad;
    MehrplatzEinstellungen(g).wartezeitMs = 2000;
    const auto kaesten = [&] {
        QStringList k;
        for (const MessageRequest& m : dialoge->messages())
            k << m.text;
        return k;
    };
    // Made ready as a user does: the program started again where the last one ended (a load
    // that met a link says so, and the program ends), the class opened again where its list
    // could not be read. Each refusal is said with its boxes: "abgelehnt laden <i> …" or
    // "abgelehnt liste <i> …".
    StilleListe liste;
    bool laden = true;
    bool bereit = false;
    const auto bereitMachen = [&](int i) {
        for (int versuch = 0; !bereit && versuch < 20; ++versuch) {
            // Tried again a little later, as a user does: a swap the other account's thread
            // was held in for a moment has gone by then.
            if (versuch > 0)
                QThread::msleep(10);
            dialoge->clear();
            const QByteArray art = laden ? "laden" : "liste";
            if (laden)
                laden = LadeDaten(g) != LadeErgebnis::Geladen;
            bereit = !laden && SchuelerInListe(g, 1, liste);
            if (!bereit)
                sag("abgelehnt " + art + ' ' + QByteArray::number(i) + ' ' + zeile(kaesten().join(QStringLiteral(" | "))));
        }
        return bereit;
    };
    sag(bereitMachen(-1) ? "ergebnis 0" : "ergebnis 2");
    if (!bereit)
        return 0;
    const int anzahl = a.at(4).toInt();
    for (int i = 0; i < anzahl; ++i) {
        if (!bereitMachen(i))
            continue;
        dialoge->clear();
        QString fehler;
        QByteArray art;
        bool ok = false;
        if (const int runde = 14 + GehalteneSchritte; i % runde >= 14) {
            ok = gehaltenerSchritt(g, i % runde - 14, i, a.at(3), &art);
            if (art == "uebersprungen") {
                sag("uebersprungen zurueck-menue " + QByteArray::number(i));
                continue;
            }
        } else switch (i % runde) {
        case 9:
            art = "neu";
            ok = WieImEditorAufnehmen(g, 1, QStringLiteral("Neu%1").arg(i));
            break;
        case 10: {
            art = "ausgabe";
            const QString archiv = QDir(a.at(3)).filePath(QStringLiteral("Klasse%1.zip").arg(i));
            ok = KlasseAusgeben(g, 1, archiv, TransportUmgebung{}) && KlassenArchivEinlesen(g, archiv);
            break;
        }
        case 11:
            art = "sicherung";
            ok = AutomatischeSicherung(g, QDate(2026, 1, 1).addDays(i));
            break;
        case 12:
            art = "packen";
            ok = DatensatzPacken(g, QDir(a.at(3)).filePath(QStringLiteral("Datensatz%1.zip").arg(i)));
            break;
        case 13: {
            art = "zurueck";
            // The backup at the end of op i - 2 or the data set packed at op i - 1, in turn. The
            // backup is taken from a copy of a name of the user's (its own name, like a class
            // archive's, would make the restore unpack it into a folder of that class).
            QString archiv = QDir(a.at(3)).filePath(QStringLiteral("Datensatz%1.zip").arg(i - 1));
            if ((i / (14 + GehalteneSchritte)) % 2 == 0) {
                archiv = QDir(a.at(3)).filePath(QStringLiteral("Sicherung%1.zip").arg(i - 2));
                // Read as it stands, never through a link the other account has put at its name.
                const QFileInfo sicherung(SicherungsPfad(g, QDate(2026, 1, 1).addDays(i - 2)));
                const QByteArray roh = sicherung.exists() ? imOrdner(sicherung.path(), sicherung.fileName()) : QByteArray();
                QFile kopie(archiv);
                if (roh.startsWith("PK") && kopie.open(QIODevice::WriteOnly))
                    kopie.write(roh);
            }
            if (!QFileInfo::exists(archiv)) {
                sag("uebersprungen zurueck " + QByteArray::number(i));
                continue;
            }
            // Asked whether the data there are to be replaced, the user says yes.
            dialoge->answerMessage(MsgAnswer::Ok);
            QString ordner = g.DatPfad;
            ok = DatensatzEntpacken(g, archiv, ordner, {}) == EntpackErgebnis::Entpackt;
            if (ok)
                if (const QStringList ab = nichtWieImArchiv(archiv, g.DatPfad); !ab.isEmpty())
                    sag("nicht-gelandet zurueck " + QByteArray::number(i) + ' ' + zeile(ab.join(QLatin1Char(' '))));
            break;
        }
        default: {
            art = "speichern";
            const FensterBeschreibung b = ZweiFelder();
            EingabeZeugnis z(g, b);
            ok = WieEinFensterZeigen(g, z, 1 + i % 6) && WieEinFensterSpeichern(g, z, QStringLiteral("Z%1Z").arg(i), &fehler);
            break;
        }
        }
        QStringList text = kaesten();
        if (!fehler.isEmpty())
            text << fehler;
        // A done operation says the boxes it showed too: what the load of an index reported
        // at the name of its data file is its one report, and a list that meets the same
        // fault next gives up without a box of its own.
        sag((ok ? "ok " : "abgelehnt ") + art + ' ' + QByteArray::number(i) + ' ' + zeile(text.join(QStringLiteral(" | "))));
        // A read-back that could not open the data set again ends the program; a class list
        // changed by a new pupil or a read-back, or read again as the data set was (by "Daten
        // sichern" and a restore), is read again for the next ones.
        laden = !g.DatensatzGeladen;
        if (laden || art == "neu" || art == "ausgabe" || art == "packen" || art == "zurueck" || art == "erfassen"
            || art.endsWith("-menue"))
            bereit = false;
    }
    sag("fertig");
    AnwesenheitAbmelden(g);
    return 0;
}
