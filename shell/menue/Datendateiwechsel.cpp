#include "shell/menue/Datendateiwechsel.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/Datenordner.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/Maske.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/Pfade.h"
#include "shell/Start.h"

#include <QDir>
#include <QFileInfo>

namespace velto {

// --- Data-file change -------------------------------------------------------------------------

namespace {

const QString kCrLf = QStringLiteral("\r\n");

enum class Wahl { Geladen, Abgebrochen, Beenden };

// The data-file dialog, and the data set chosen there loaded, its password asked and the
// start-up's tail run. The set before (closed, its folder held) is let go once the chosen one is
// loaded: its presence file goes from the folder held, whatever stands at its name now.
// Cancelled: nothing changed, g.DatPfad as it was.
Wahl andereDatendateiLaden(VlGlobal& g, const std::function<bool(VlGlobal&)>& passwort,
                           const std::function<void(VlGlobal&)>& abschluss)
{
    const QString start = g.BasisPfad.isEmpty() ? g.PrgPfad : g.BasisPfad;
    // The dialog opens where the program keeps data sets: the own report folder, else beside
    // the current data folder; the program folder only when neither exists.
    QString dialogOrdner = EigenerZeugnisOrdner();
    if (!QFileInfo(dialogOrdner).isDir())
        dialogOrdner = g.DatPfad.isEmpty() ? QString() : QFileInfo(QDir::cleanPath(g.DatPfad)).absolutePath();
    if (dialogOrdner.isEmpty() || !QFileInfo(dialogOrdner).isDir())
        dialogOrdner = start;
    const QString vorher = g.DatPfad;
    qint16 abbruch = 0;
    DatendateiWechseln(g, start, abbruch, dialogOrdner);
    if (abbruch != 0) {
        g.DatPfad = vorher;
        return Wahl::Abgebrochen;
    }
    // The folder at the same name chosen again is opened anew by its name, as chosen.
    const bool gleich = QDir::cleanPath(vorher) == QDir::cleanPath(g.DatPfad);
    if (gleich) {
        AnwesenheitAbmelden(g);
        DatenordnerFreigeben(vorher);
    }
    const LadeErgebnis e = LadeDaten(g);
    if (e == LadeErgebnis::Beenden)
        AnwesenheitAbmelden(g);
    if (!gleich)
        DatenordnerFreigeben(vorher);
    if (e == LadeErgebnis::Beenden)
        return Wahl::Beenden;
    AndereTeilnehmerMelden(g);
    PclassUebernehmen(g);

    if (passwort && !passwort(g)) {
        AnwesenheitAbmelden(g);
        DatensatzSchliessen(g);
        return Wahl::Beenden;
    }
    // A data set opened here gets what the start-up gives one: printer check, print settings,
    // missing indexes rebuilt, an old subject-table file converted.
    if (abschluss)
        abschluss(g);
    return Wahl::Geladen;
}

} // namespace

WechselErgebnis DatendateiWechselBefehl(VlGlobal& g, const std::function<bool(VlGlobal&)>& passwort,
                                        const std::function<void(VlGlobal&)>& abschluss)
{
    // The set before stays held until another is loaded, and cancelled it is loaded again from
    // there.
    const QString vorher = g.DatPfad;
    DatensatzSchliessenImOrdner(g);
    switch (andereDatendateiLaden(g, passwort, abschluss)) {
    case Wahl::Geladen:
        return WechselErgebnis::Gewechselt;
    case Wahl::Beenden:
        return WechselErgebnis::Beenden;
    case Wahl::Abgebrochen:
        break;
    }
    MenueUmgebung u;
    u.passwort = passwort;
    u.abschluss = abschluss;
    if (!DatensatzWiederLaden(g, u))
        return WechselErgebnis::Beenden;
    return g.DatPfad == vorher ? WechselErgebnis::Zurueck : WechselErgebnis::Gewechselt;
}

// --- The data set loaded again ----------------------------------------------------------------

namespace {

// The one box after the data set could not be loaded again: `text` (what happened to the data
// folder, or that no data set stands in it, and the ask for another), then what "Abbrechen"
// does. Its "OK" offers the data-file dialog; true when another data set is loaded.
bool datensatzWaehlen(VlGlobal& g, const MenueUmgebung& u, const QString& text)
{
    if (msgBox(text + kCrLf + QStringLiteral("Ohne Datensatz wird das Programm beendet."),
               AnwendungsTitel, MsgIcon::Critical, MsgButtons::OkCancel)
        != MsgAnswer::Ok)
        return false;
    return andereDatendateiLaden(g, u.passwort, u.abschluss) == Wahl::Geladen;
}

// Goes on from what the reload found: loaded, or the one box (a load that failed otherwise has
// said why).
bool weiter(VlGlobal& g, const MenueUmgebung& u, const NeuLadenAntwort& a)
{
    if (a.geladen)
        return true;
    if (a.waehlen.isEmpty())
        return false;
    return datensatzWaehlen(g, u, a.waehlen);
}

} // namespace

bool DatensatzWiederLaden(VlGlobal& g, const MenueUmgebung& u)
{
    // Each question about the data set is asked once, and the reload goes on from its answer:
    // whether a set stands in the folder held, then the load, which asks whether the folder's
    // name still leads to the folder held (nothing at its name is loaded) and says what it met.
    const NeuLadenAntwort a = DatensatzEinmalNeuLaden(g);
    NeuLadenAntwortNehmen(g);
    return weiter(g, u, a);
}

bool DatensatzWiederFinden(VlGlobal& g, const MenueUmgebung& u)
{
    // The action that closed the set loaded it again: what that reload found is acted on, never
    // asked again (its answer and a second look could differ while another workstation renames
    // the set's files).
    if (const std::optional<NeuLadenAntwort> a = NeuLadenAntwortNehmen(g); a && !a->geladen)
        return weiter(g, u, *a);
    // The folder moved away or replaced, or its data set gone: said, with the way on.
    QString text;
    if (const QString verschoben = DatenordnerVerschobenText(g.DatPfad); !verschoben.isEmpty())
        text = DatensatzWaehlenText(verschoben);
    else if (!DatensatzVorhanden(g.DatPfad))
        text = KeinDatensatzText(g.DatPfad);
    else
        return false; // the load failed otherwise, and said why
    return datensatzWaehlen(g, u, text);
}

} // namespace velto
