// A program of one account of several on a shared data folder, for the tests of files that
// changes of one account leave to the others: opens the data set as a program started now does
// (every box answered with its default, unless said otherwise), then
//
//   konten_helfer <data> <program folder> speichern <pos> <step>
//       saves pupil pos (record and two remark fields) as an entry window does;
//   konten_helfer <data> <program folder> namen <pos> <step>
//       gives pupil pos the family name "Aaberg" in the pupil editor (record and index);
//   konten_helfer <data> <program folder> aufnehmen <pos> <step>
//       adds a pupil to the class as the pupil editor does, his data those of pupil pos with
//       the family name "Neumann" and every field a new pupil must have filled (record, class
//       list and index);
//   konten_helfer <data> <program folder> klassenverzeichnis - -
//       writes the class directory as it stands;
//   konten_helfer <data> <program folder> reorganisieren - <step>
//       rebuilds the classes and pupils;
//   konten_helfer <data> <program folder> einlesen <teacher's folder> <step>
//       reads the class back from the teacher's folder;
//       with <step> a number from 0, every file operation from that one on fails and does
//       nothing, as if the program were killed there (and it ends so); -1 or "-": none. Says
//       "operationen <n>" (the operations the change made or tried) and "ok" or "fehler <text>".
//   konten_helfer <data> <program folder> zurueckholen - -
//       opens the data set answering a refused change with "Letzte Sicherung zurückholen";
//   konten_helfer <data> <program folder> laden <pos,pos,...> -
//       opens the data set and saves each pupil listed ("ok <pos>" or "fehler <pos> <text>");
//   konten_helfer <data> <program folder> wechsel <pos,pos,...> <count>
//       opens the data set and saves the pupils listed in turn, <count> saves (a negative count:
//       for that many seconds), each shown and saved under the write lock, so that only what
//       the files allow decides; then "fertig <saved> <refused>". A refusal says "abgelehnt <pos>
//       <text>" and "stand <the journal, side and lock files of the data folder, each journal with
//       the state of its change>". With VELTO_AUSSCHLUSS naming a count folder, each save enters
//       the count from outside of the programs inside the write lock (common/Ausschluss.h).
//   konten_helfer <data> <program folder> sichern <yyyy-MM-dd> <n>|-
//       the backup at the end of that day; with <n> a number from 0 the program dies under the
//       data set's write lock once its state has taken n files, as one killed there ("operationen
//       <files>" names how many it takes).
//   konten_helfer <data> <program folder> packen <archive> -
//       "Daten sichern" into the archive (which the data folder notes in its list of archives).
//   konten_helfer <data> <program folder> ausgeben <archive> toeten|-
//       exports the first class into the archive; "toeten": the program dies in the export, its
//       files written into its work folder, as one killed there.
//   konten_helfer <data> <program folder> archiveinlesen <archive> toeten|-
//       reads the class archive back; "toeten": the program dies while it unpacks, a file it
//       unpacked standing in the staging folder of its run.
//   konten_helfer <data> <program folder> beiseitelegen - -
//       opens the data set and sets a refused change aside.
//   konten_helfer <data> <program folder> lesen <folder> -
//       reads every file of the folder: "gelesen <count>" or "fehler <name>".
// Each open says "ergebnis <LadeErgebnis as a number>"; at the end every box shown ("box <text>").
#include "Aufnahme.h"
#include "ZweiFelder.h"
#include "common/Ausschluss.h"
#include "common/Helferprogramm.h"
#include "entry/common/EingabeZeugnis.h"
#include "journal/Absturz.h"
#include "masterdata/SchuelerDaten.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Journal.h"
#include "records/VlGlobal.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/ZeugnisDienste.h"
#include "shell/Sicherung.h"
#include "shell/wartung/Reorganisation.h"
#include "platform/zip/ZipArchiv.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Transport.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <optional>

using namespace velto;
using namespace velto::testing;

namespace {

using velto::test::sag;

QByteArray zeile(const QString& text) { return text.toUtf8().replace('\n', ' ').replace('\r', ' '); }

// Shows pupil pos as an entry window does and saves its grades and both remarks as `text`.
bool speichern(VlGlobal& g, int pos, const QString& text, Dateizugriff* fs, QString* fehler)
{
    const FensterBeschreibung b = ZweiFelder();
    EingabeZeugnis z(g, b);
    z.setDateizugriff(fs);
    if (!WieEinFensterZeigen(g, z, pos)) {
        *fehler = QStringLiteral("nicht gelesen");
        return false;
    }
    return WieEinFensterSpeichern(g, z, text, fehler);
}

// Ends the program as a kill would (no destructor runs, the system frees its locks) when a box
// saying `bei` comes up.
class Toetend : public ScriptedDialogs {
public:
    QString bei;
    MsgAnswer message(const MessageRequest& r) override
    {
        if (!bei.isEmpty() && r.text.contains(bei)) {
            std::fflush(stdout);
            ::_exit(0);
        }
        return ScriptedDialogs::message(r);
    }
};

// The program's bookkeeping in the data folder as it stands on disk, with the state of each
// journal's change: what a refusal met.
QByteArray befund(const QString& ordner)
{
    QStringList z;
    for (const QString& n : QDir(ordner).entryList({QStringLiteral(".velto*")}, QDir::Files | QDir::Hidden | QDir::Dirs))
        z << n;
    for (const JournalLage& l : JournalLagen(QDir::cleanPath(ordner)))
        z << QStringLiteral("%1=%2").arg(l.journal).arg(int(l.lage.art));
    return zeile(z.join(QLatin1Char(' ')));
}

QList<int> positionen(const QString& liste)
{
    QList<int> out;
    for (const QString& p : liste.split(QLatin1Char(',')))
        out << p.toInt();
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 6)
        return 3;
    ScriptedDialogsGuard dialoge;
    SicherungsAuswegEinrichten();
    // The load sweeps what killed runs of the account left, as the program's does.
    setLaufresteEntfernen(KlassenLaufresteEntfernen);
    const QString vorgang = a.at(3);
    if (vorgang == QLatin1String("zurueckholen"))
        dialoge->answerCaption(QStringLiteral("Letzte Sicherung zurückholen"));
    if (vorgang == QLatin1String("beiseitelegen"))
        dialoge->answerCaption(QStringLiteral("Änderung beiseitelegen und Daten öffnen"));
    if (vorgang == QLatin1String("lesen")) {
        int n = 0;
        for (const QString& name : QDir(a.at(4)).entryList(QDir::Files | QDir::Hidden)) {
            QFile f(QDir(a.at(4)).filePath(name));
            if (!f.open(QIODevice::ReadOnly)) {
                sag("fehler " + zeile(name));
                return 0;
            }
            ++n;
        }
        sag("gelesen " + QByteArray::number(n));
        return 0;
    }
    VlGlobal g;
    g.DatPfad = a.at(1);
    g.PrgPfad = a.at(2);
    g.BasisPfad = g.PrgPfad;
    MehrplatzEinstellungen(g).wartezeitMs = 60000;
    const auto kaesten = [&dialoge] {
        for (const MessageRequest& m : dialoge->messages())
            sag("box " + zeile(m.text));
    };
    const LadeErgebnis e = LadeDaten(g);
    sag("ergebnis " + QByteArray::number(int(e)));
    StilleListe liste;
    if (e != LadeErgebnis::Geladen || !SchuelerInListe(g, 1, liste)) {
        kaesten();
        return 0;
    }
    const int bei = a.at(5) == QLatin1String("-") ? -1 : a.at(5).toInt();
    test::Absturz fs(vorgang == QLatin1String("wechsel") || vorgang == QLatin1String("laden") ? -1 : bei);
    QString fehler;
    bool ok = true;
    if (vorgang == QLatin1String("speichern")) {
        ok = speichern(g, a.at(4).toInt(), QStringLiteral("A1"), &fs, &fehler);
    } else if (vorgang == QLatin1String("namen")) {
        g.KlSchuelerPos = qint16(a.at(4).toInt());
        SchuelerMaske gezeigt;
        ok = SchuelerAnzeigen(g, gezeigt);
        SchuelerMaske m = gezeigt;
        m.cFieldData[1] = QStringLiteral("Aaberg");
        ok = ok && SchuelerSpeichern(g, m, nullptr, &gezeigt, &fs);
    } else if (vorgang == QLatin1String("aufnehmen")) {
        ok = WieImEditorAufnehmen(g, a.at(4).toInt(), QStringLiteral("Neumann"), &fs);
    } else if (vorgang == QLatin1String("klassenverzeichnis")) {
        ok = KlVerzSchreiben(g, g.KlVerzName, g.KlVerzSatzNr, g.KlVerzPos, g.KlVerzAnzahl);
    } else if (vorgang == QLatin1String("reorganisieren")) {
        WartungsUmgebung u;
        u.dateien = &fs;
        ok = KlassenReorganisieren(g, u) == ReorgErgebnis::Fertig;
    } else if (vorgang == QLatin1String("einlesen")) {
        TransportUmgebung u;
        u.fs = &fs;
        ok = KlasseEinlesen(g, a.at(4), u);
    } else if (vorgang == QLatin1String("sichern")) {
        static int toetenBei = -1;
        static int genommen = 0;
        toetenBei = bei;
        DatensatzstandSchritt = [](const QString& datei) {
            if (datei.isEmpty())
                return;
            if (genommen++ == toetenBei) {
                std::fflush(stdout);
                ::_exit(0);
            }
        };
        ok = AutomatischeSicherung(g, QDate::fromString(a.at(4), Qt::ISODate));
        fs.operationen = genommen;
    } else if (vorgang == QLatin1String("packen")) {
        ok = DatensatzPacken(g, a.at(4));
    } else if (vorgang == QLatin1String("ausgeben")) {
        static Toetend toetend;
        if (a.at(5) == QLatin1String("toeten")) {
            // With no archive named, the export says so once its files stand in its work folder.
            toetend.bei = QStringLiteral("Name der Sicherungsdatei fehlt");
            setDialogs(&toetend);
        }
        ok = KlasseAusgeben(g, 1, a.at(5) == QLatin1String("toeten") ? QString() : a.at(4), TransportUmgebung{});
    } else if (vorgang == QLatin1String("archiveinlesen")) {
        TransportUmgebung u;
        // Killed once a file it unpacked stands in the staging folder of its run.
        if (a.at(5) == QLatin1String("toeten"))
            u.fortschritt = [daten = g.DatPfad](ZipArchiv&) {
                QDirIterator it(daten + QStringLiteral("tempaq"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
                while (it.hasNext())
                    if (it.next().contains(QLatin1String("-entpacken/"))) {
                        std::fflush(stdout);
                        ::_exit(0);
                    }
            };
        ok = KlassenArchivEinlesen(g, a.at(4), u);
    } else if (vorgang == QLatin1String("laden")) {
        for (const int pos : positionen(a.at(4))) {
            fehler.clear();
            if (speichern(g, pos, QStringLiteral("B") + QString::number(pos), nullptr, &fehler))
                sag("ok " + QByteArray::number(pos));
            else
                sag("fehler " + QByteArray::number(pos) + ' ' + zeile(fehler));
        }
    } else if (vorgang == QLatin1String("wechsel")) {
        const QList<int> schueler = positionen(a.at(4));
        const int anzahl = a.at(5).toInt();
        int gespeichert = 0, abgelehnt = 0;
        const QString zaehlung = qEnvironmentVariable("VELTO_AUSSCHLUSS");
        QElapsedTimer uhr;
        uhr.start();
        for (int i = 0; anzahl >= 0 ? i < anzahl : uhr.elapsed() < -qint64(anzahl) * 1000; ++i) {
            const int pos = schueler.at(i % schueler.size());
            fehler.clear();
            // Shown and saved under the write lock: another program's save in between is no
            // question here.
            const Schreibsperre sperre(g);
            std::optional<test::Ausschluss> drinnen;
            if (sperre && !zaehlung.isEmpty())
                drinnen.emplace(zaehlung);
            if (sperre && speichern(g, pos, QStringLiteral("W") + QString::number(i % 2), nullptr, &fehler)) {
                ++gespeichert;
            } else {
                ++abgelehnt;
                sag("abgelehnt " + QByteArray::number(pos) + ' ' + zeile(fehler));
                sag("stand " + befund(g.DatPfad));
            }
        }
        sag("fertig " + QByteArray::number(gespeichert) + ' ' + QByteArray::number(abgelehnt));
    }
    if (vorgang != QLatin1String("laden") && vorgang != QLatin1String("wechsel")
        && vorgang != QLatin1String("zurueckholen") && vorgang != QLatin1String("beiseitelegen")) {
        sag("operationen " + QByteArray::number(fs.operationen));
        sag(ok && !fs.tot() ? QByteArray("ok") : "fehler " + zeile(fehler));
    }
    kaesten();
    // A program killed at a step ends as one: nothing it would do at its end is done (its book of
    // the folders it made stays for its account's next run).
    if (fs.tot()) {
        std::fflush(stdout);
        ::_exit(0);
    }
    AnwesenheitAbmelden(g);
    return 0;
}
