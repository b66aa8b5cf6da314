// Another program on the data set while this one makes its backups: one that saves a pupil's
// report on the test's word, and one that adds pupils and stops in the middle of each addition.
//
//   stand_helfer <data folder> <program folder> speichern <pos> -
//       opens the data set and says "geladen"; then for each line "speichern" on its standard
//       input saves pupil pos of the first class as an entry window with two remark fields does,
//       the number n of this save (1, 2, ...) written into his record (his grades, "000...n")
//       and into both remark files ("{\rtf1 Stand n <field>}"): "ok n" or "fehler n <text>".
//       Ends at "ende" or the end of its input.
//   stand_helfer <data folder> <program folder> einordnen <class> <signal file>
//       opens the data set and says "geladen"; then for each line "einordnen" adds a pupil
//       (number k = 1, 2, ...) to the class as the pupil editor does: his record number taken
//       and the pupils' file grown by the record's place, under the write lock ("eingeordnet
//       k"); then, still holding it, waits for the file "<signal file>k" and only then writes
//       his record, class list and index, the change of the addition ("gespeichert k"). Ends at
//       "ende".
#include "common/Helferprogramm.h"
#include "entry/ZweiFelder.h"
#include "entry/common/EingabeZeugnis.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Journal.h"
#include "records/dienste/Einordnen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/Zeiger.h"
#include "records/VlGlobal.h"

#include <QCoreApplication>
#include <iostream>
#include <string>

using namespace velto;
using namespace velto::testing;
using velto::test::sag;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 6)
        return 3;
    ScriptedDialogsGuard dialogs;
    VlGlobal g;
    g.DatPfad = a.at(1);
    g.PrgPfad = a.at(2);
    g.BasisPfad = g.PrgPfad;
    // A backup holds the lock for a moment only: never given up on.
    MehrplatzEinstellungen(g).wartezeitMs = 600000;
    if (LadeDaten(g) != LadeErgebnis::Geladen)
        return 4;
    StilleListe liste;
    if (!SchuelerInListe(g, 1, liste))
        return 5;
    sag("geladen");
    const QString modus = a.at(3);
    std::string zeile;
    if (modus == QLatin1String("speichern")) {
        const int pos = a.at(4).toInt();
        const FensterBeschreibung b = ZweiFelder();
        EingabeZeugnis z(g, b);
        for (int n = 1; std::getline(std::cin, zeile) && zeile == "speichern"; ++n) {
            const QByteArray nr = QByteArray::number(n);
            if (!WieEinFensterZeigen(g, z, pos)) {
                sag("fehler " + nr + " nicht lesbar");
                continue;
            }
            g.ZeugnisTeile[3] = QString::number(n).rightJustified(30, QLatin1Char('0'));
            const QList<QByteArray> rtf{"{\\rtf1 Stand " + nr + " 0}", "{\\rtf1 Stand " + nr + " 1}"};
            QString fehler;
            if (z.speichern(rtf, {false, false}, {}, &fehler))
                sag("ok " + nr);
            else
                sag("fehler " + nr + ' ' + fehler.toUtf8().replace('\n', ' '));
        }
    } else if (modus == QLatin1String("einordnen")) {
        for (int k = 1; std::getline(std::cin, zeile) && zeile == "einordnen"; ++k) {
            const QByteArray nr = QByteArray::number(k);
            SchuelerSatz s;
            s.setText(SchuelerSatz::SATZSTATUS, QStringLiteral(" "));
            s.setText(SchuelerSatz::FAMILIENNAME, QStringLiteral("Neu%1").arg(k, 3, 10, QLatin1Char('0')));
            s.setText(SchuelerSatz::RUFNAME, QStringLiteral("Kim"));
            s.setText(SchuelerSatz::KLASSE, a.at(4));
            if (!SchuelerNeuerSatz(g)) {
                sag("fehler " + nr);
                continue;
            }
            g.AktSchueler = s;
            // The addition stops after its first write: the pupils' file has grown, and its
            // index does not count the place yet.
            struct Anhalten : Dateizugriff {
                QString signal;
                QByteArray nr;
                bool erst = true;
                bool schreibenAn(const QString& pfad, qint64 ab, const QByteArray& inhalt, QString* fehler) override
                {
                    const bool ok = Dateizugriff::schreibenAn(pfad, ab, inhalt, fehler);
                    if (erst) {
                        erst = false;
                        sag("eingeordnet " + nr);
                        test::warteAuf(signal);
                    }
                    return ok;
                }
            } anhalten;
            anhalten.signal = a.at(5) + QString::number(k);
            anhalten.nr = nr;
            const bool ok = SchuelerEinordnen(g, &anhalten);
            LadePntDZSN(g);
            sag((ok ? "gespeichert " : "fehler ") + nr);
        }
    } else {
        return 3;
    }
    AnwesenheitAbmelden(g);
    return 0;
}
