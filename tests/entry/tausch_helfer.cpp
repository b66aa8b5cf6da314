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
// result), or "abgelehnt <kind> <i> <every box it showed and its reason>"; a load or a class
// list read that failed before operation <i> says "abgelehnt laden|liste <i> <boxes>"; at the end
// "fertig".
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
#include <QThread>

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
        switch (i % 12) {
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
        sag((ok ? "ok " : "abgelehnt ") + art + ' ' + QByteArray::number(i)
            + (ok ? QByteArray() : ' ' + zeile(text.join(QStringLiteral(" | ")))));
        // A read-back that could not open the data set again ends the program; a class list
        // changed by a new pupil or a read-back is read again for the next ones.
        laden = !g.DatensatzGeladen;
        if (laden || art == "neu" || art == "ausgabe")
            bereit = false;
    }
    sag("fertig");
    AnwesenheitAbmelden(g);
    return 0;
}
