// A program on a shared data folder, for the test in which another account swaps the names it
// writes with links out of the folder while it works (test_tausch.cpp):
//
//   tausch_helfer <data> <program folder> <archive folder> <count>
//
// opens the data set as a program started now does (every box answered with its default), then
// does <count> operations in turn: saves of a pupil (record and two remark fields, the remarks
// holding the operation's mark "Z<i>Z"), a new pupil (family name "Neu<i>"), the export of the
// class into "<archive folder>/Klasse<i>.zip" and its read-back, and the backup of the data set.
// Each says "ok <kind> <i>" when the program took it for done (its success message or its
// result), or "abgelehnt <kind> <i> <every box it showed and its reason>"; at the end "fertig".
#include "Aufnahme.h"
#include "ZweiFelder.h"
#include "common/Helferprogramm.h"
#include "entry/common/EingabeZeugnis.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/VlGlobal.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "shell/Sicherung.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>

using namespace velto;
using namespace velto::testing;

namespace {

using velto::test::sag;

QByteArray zeile(const QString& text) { return text.toUtf8().replace('\n', ' ').replace('\r', ' '); }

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
    const LadeErgebnis e = LadeDaten(g);
    sag("ergebnis " + QByteArray::number(int(e)));
    StilleListe liste;
    if (e != LadeErgebnis::Geladen || !SchuelerInListe(g, 1, liste))
        return 0;
    const int anzahl = a.at(4).toInt();
    for (int i = 0; i < anzahl; ++i) {
        dialoge->clear();
        QString fehler;
        QByteArray art;
        bool ok = false;
        switch (i % 12) {
        case 9:
            art = "neu";
            ok = WieImEditorAufnehmen(g, 1, QStringLiteral("Neu%1").arg(i));
            // A class list changed meanwhile is read again for the next ones.
            SchuelerInListe(g, 1, liste);
            break;
        case 10: {
            art = "ausgabe";
            const QString archiv = QDir(a.at(3)).filePath(QStringLiteral("Klasse%1.zip").arg(i));
            ok = KlasseAusgeben(g, 1, archiv, TransportUmgebung{}) && KlassenArchivEinlesen(g, archiv);
            SchuelerInListe(g, 1, liste);
            break;
        }
        case 11:
            art = "sicherung";
            ok = AutomatischeSicherung(g, QDate(2026, 1, 1).addDays(i));
            break;
        default: {
            art = "speichern";
            const FensterBeschreibung b = ZweiFelder();
            EingabeZeugnis z(g, b);
            ok = WieEinFensterZeigen(g, z, 1 + i % 6) && WieEinFensterSpeichern(g, z, QStringLiteral("Z%1Z").arg(i), &fehler);
            break;
        }
        }
        QStringList kaesten;
        for (const MessageRequest& m : dialoge->messages())
            kaesten << m.text;
        if (!fehler.isEmpty())
            kaesten << fehler;
        sag((ok ? "ok " : "abgelehnt ") + art + ' ' + QByteArray::number(i)
            + (ok ? QByteArray() : ' ' + zeile(kaesten.join(QStringLiteral(" | ")))));
    }
    sag("fertig");
    AnwesenheitAbmelden(g);
    return 0;
}
