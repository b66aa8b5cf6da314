#include "shell/menue/Menuebefehle.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/Datenordner.h"
#include "platform/printer/LinePrinter.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/dienste/DruckEinst.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/Maske.h"
#include "records/dienste/Pfade.h"
#include "records/dienste/Zeilenausgabe.h"
#include "reporttext/Stapeldruck.h"
#include "shell/Start.h"
#include "shell/wartung/BausteinListe.h"
#include "shell/wartung/Bausteintextdatei.h"
#include "shell/wartung/FspUmstellung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velto {

namespace {

const QString kTitel = QStringLiteral("Externes Zeugnisprogramm");
const QString kCrLf = QStringLiteral("\r\n");


bool fensterOeffnen(VlGlobal& g, const MenueUmgebung& u, const QString& name, const FensterAufruf& a,
                    FensterAntwort& antwort)
{
    const FensterRegister& fenster = u.fenster ? *u.fenster : fensterRegister();
    return fenster.oeffnen(name, g, a, antwort);
}

} // namespace

// --- Registering ------------------------------------------------------------------------------

QStringList WartungsbefehleAnmelden(VlGlobal& g, BefehlsRegister& r, const WartungsUmgebung& u,
                                    const std::function<void()>& beenden, const MenueUmgebung& menue)
{
    QStringList namen;
    auto anmelden = [&](const QString& name, BefehlsRegister::Befehl b) {
        r.anmelden(name, std::move(b));
        namen << name;
    };
    VlGlobal* gp = &g;
    const struct {
        const char* name;
        ZeigerArt art;
    } einzeln[] = {{"menuRegSchl", ZeigerArt::SCHL},   {"menuRegTrenn", ZeigerArt::Trenn},
                   {"menuRegFach", ZeigerArt::Faecher}, {"menuRegFsp", ZeigerArt::FspSt},
                   {"menuRegEinst", ZeigerArt::ZForm},  {"menuRegFTxt", ZeigerArt::FTexte}};
    for (const auto& e : einzeln) {
        const ZeigerArt art = e.art;
        anmelden(QString::fromLatin1(e.name), [gp, art, u] { DateiReorganisieren(*gp, art, u); });
    }
    anmelden(QStringLiteral("menuRegTxt"), [gp, u] { TextbausteineReorganisieren(*gp, u); });
    anmelden(QStringLiteral("menuRegKlV"), [gp, u, menue, beenden] {
        if (KlassenReorganisieren(*gp, u) == ReorgErgebnis::Beenden && !DatensatzWiederFinden(*gp, menue) && beenden)
            beenden();
    });
    anmelden(QStringLiteral("menuRegErz"), [gp, u] { BausteineAusTextdatei(*gp, u); });
    anmelden(QStringLiteral("menuRegErzT"), [gp, u] { TextdateiAusBausteinen(*gp, u); });
    anmelden(QStringLiteral("FspStUmstellung"), [gp, u] { FspStUmstellung(*gp, u); });
    anmelden(QStringLiteral("menuHilfeUPdwld"), [] { UpdateHinweis(); });
    return namen;
}

QStringList MenueFensterBefehleAnmelden(VlGlobal& g, BefehlsRegister& r, const MenueUmgebung& u,
                                        const std::function<void()>& beenden)
{
    QStringList namen;
    VlGlobal* gp = &g;
    for (const MenuePunkt& p : MenueTabelle()) {
        if (p.art != MenueArt::Fenster)
            continue;
        const MenuePunkt punkt = p;
        r.anmelden(p.name, [gp, punkt, u, beenden] {
            if (MenueFensterOeffnen(*gp, punkt, u) == MenueErgebnis::Beenden && beenden)
                beenden();
        });
        namen << p.name;
    }
    return namen;
}

// --- Report entry -----------------------------------------------------------------------------

QString ZeugnisartFehlerText()
{
    return QStringLiteral("Zeugnisdaten wurden vor dem Export aus TARVO nicht vorbereitet!") + kCrLf
        + QStringLiteral("Bearbeitung dieses Schülers nicht möglich");
}

bool ZeugnisseErfassen(VlGlobal& g, const MenueUmgebung& u, const ZeugnisDispatcher& dispatcher)
{
    DatensatzSchliessenImOrdner(g);
    g.KlSchuelerPos = 0;
    if (!DatensatzWiederLaden(g, u))
        return false;

    qint16 seite = 0; // one page variable for the whole command, not reset between pupils
    FensterAufruf auswahl;
    auswahl.einrichtung = EinrichtungZeugnisse;
    auswahl.werte.insert(QStringLiteral("Caption"), QStringLiteral("Beginn bei Schüler:"));
    for (;;) {
        FensterAntwort antwort;
        if (!fensterOeffnen(g, u, FensterKlLstZ, auswahl, antwort) || antwort.abgebrochen)
            return true;
        if (!SchuelerLesen(g, g.KlSchuelerPos))
            return true;
        static const QStringList arten{"J", "Z", "A", "E", "U", "B"};
        if (!arten.contains(g.ZeugnisTeile[1])) {
            msgBox(ZeugnisartFehlerText(), kTitel, MsgIcon::Critical);
            return true;
        }
        if (dispatcher)
            dispatcher(g, g.ZeugnisTeile[2], g.ZeugnisTeile[1], seite);
    }
}

// --- Report-card batches ----------------------------------------------------------------------

FensterAufruf StapelAufruf(Stapel s)
{
    const bool pdf = s == Stapel::PdfEinzelne || s == Stapel::PdfAlle;
    const bool alle = s == Stapel::PdfAlle || s == Stapel::BlankoAlle;
    FensterAufruf a;
    a.einrichtung = EinrichtungStapel;
    a.werte.insert(QStringLiteral("Command1.Caption"),
                   pdf ? QStringLiteral("Druck in PDF-Datei") : QStringLiteral("Blankodruck"));
    a.werte.insert(QStringLiteral("Frame1.Visible"), true);
    a.werte.insert(QStringLiteral("Frame2.Visible"), !pdf);
    a.werte.insert(QStringLiteral("Command3.Visible"), false);
    a.werte.insert(QStringLiteral("AlleSchueler"), alle ? QStringLiteral("1") : QStringLiteral("0"));
    a.werte.insert(QStringLiteral("Etik"), pdf ? QStringLiteral("6") : QStringLiteral("7"));
    return a;
}

namespace {

QString PdfListenKopfFuer(const QString& ordner)
{
    return QStringLiteral("Folgende Schüler wurden in Ordner ") + ordner + QStringLiteral(" ausgedruckt:") + kCrLf;
}

} // namespace

QString PdfListeKopf(const VlGlobal& g)
{
    // Only the class name becomes a safe folder name ("/" in it turns into "-"); the path
    // around it stays as it is.
    const QString ordner = MitSchraegstrich(g.DatPfad)
        + SicherName(QStringLiteral("Zeugnisdokument_") + g.AktKlasse.text(KlassenSatz::K_NAME).trimmed())
        + QLatin1Char('/');
    return PdfListenKopfFuer(ordner);
}

QStringList PdfListenOrdner(const VlGlobal& g)
{
    QStringList ordner;
    for (const QString& o : g.zustand<Stapeldruck>().PdfOrdnerListe)
        if (!o.isEmpty() && !ordner.contains(o))
            ordner << o;
    return ordner;
}

QString PdfListeText(const VlGlobal& g)
{
    const Stapeldruck& s = g.zustand<Stapeldruck>();
    QStringList zeilen = s.PdfListe.split(kCrLf);
    if (zeilen.endsWith(QString()))
        zeilen.removeLast();
    if (zeilen.size() != s.PdfOrdnerListe.size() || s.PdfOrdnerListe.contains(QString()))
        return PdfListeKopf(g) + s.PdfListe;
    QString text;
    for (const QString& o : PdfListenOrdner(g)) {
        if (!text.isEmpty())
            text += kCrLf;
        text += PdfListenKopfFuer(o);
        for (qsizetype i = 0; i < zeilen.size(); ++i)
            if (s.PdfOrdnerListe.at(i) == o)
                text += zeilen.at(i) + kCrLf;
    }
    return text;
}

void ZeugnisStapelDrucken(VlGlobal& g, Stapel s, const MenueUmgebung& u, const TextZeigen& zeigen)
{
    const bool pdf = s == Stapel::PdfEinzelne || s == Stapel::PdfAlle;
    g.zustand<Stapeldruck>().DruckLaeuft = -1;
    if (pdf) {
        g.zustand<Stapeldruck>().PdfListe.clear();
        g.zustand<Stapeldruck>().PdfOrdnerListe.clear();
    }
    const FensterAufruf aufruf = StapelAufruf(s);
    for (;;) {
        AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
        g.zustand<Stapeldruck>().AlsZweitschrift = 0;
        FensterAntwort antwort;
        if (!fensterOeffnen(g, u, FensterKlLstA, aufruf, antwort))
            return;
        if (antwort.abgebrochen)
            break;
    }
    if (pdf && !g.zustand<Stapeldruck>().PdfListe.isEmpty() && zeigen)
        zeigen(g, PdfListeText(g));
}

// --- Labels and class lists -------------------------------------------------------------------

void KlassenListeDrucken(VlGlobal& g, KlassenListe l, const MenueUmgebung& u, const AusgabeWahl& wahl)
{
    int etik = 0;
    switch (l) {
    case KlassenListe::EtikettenOben:
    case KlassenListe::EtikettenAlle:
        DruckEinstLaden(g);
        g.ZgnRandOben = g.EtikRandOben;
        g.ZgnRandLinks = g.EtikRandLinks;
        if (!CourierPruefen(g))
            return;
        AusgabeZustand(g).DruckSchriftGroesse = 9;
        printer().setFontSize(9);
        AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
        AusgabeZustand(g).AusgabeGeraet[5] = l == KlassenListe::EtikettenAlle ? -1 : 0;
        etik = 1;
        break;
    case KlassenListe::Leistungsbilanz:
    case KlassenListe::Notendurchschnitte: {
        DruckEinstLaden(g);
        g.ZgnRandOben = 0;
        g.ZgnRandLinks = 0;
        if (!CourierPruefen(g))
            return;
        const bool bilanz = l == KlassenListe::Leistungsbilanz;
        const int groesse = !bilanz || g.AktSchule.text(SchulSatz::S_SCHULART).trimmed() == QLatin1String("GY") ? 10 : 9;
        AusgabeZustand(g).DruckSchriftGroesse = qint16(groesse);
        printer().setFontSize(groesse);
        AusgabeZustand(g).Auftrag = bilanz ? QStringLiteral("Leistungsbilanz") : QStringLiteral("Notendurchschnitte");
        if (wahl && wahl(g) == 1)
            return;
        etik = bilanz ? 3 : 2;
        break;
    }
    case KlassenListe::Bemerkungen: {
        const MsgAnswer a = msgBox(QStringLiteral("Nur Vorschau?"), QStringLiteral("Wahl der Ausgabeeinheit!"),
                                   MsgIcon::None, MsgButtons::YesNoCancel);
        if (a == MsgAnswer::Cancel)
            return;
        AusgabeZustand(g).AusgabeGeraet[1] = a == MsgAnswer::Yes ? EinheitBildschirm : EinheitDrucker;
        etik = 4;
        break;
    }
    }
    FensterAufruf a;
    a.einrichtung = EinrichtungListe;
    a.werte.insert(QStringLiteral("AlleSchueler"), QStringLiteral("1"));
    a.werte.insert(QStringLiteral("Etik"), QString::number(etik));
    a.werte.insert(QStringLiteral("Command3.Visible"), false);
    FensterAntwort antwort;
    fensterOeffnen(g, u, FensterKlLstA, a, antwort);
}

// --- Text-module list -------------------------------------------------------------------------

void BausteinListeBefehl(VlGlobal& g, bool nurErsteForm, const AusgabeWahl& wahl)
{
    AusgabeZustand(g).Auftrag = QStringLiteral("Textbausteine");
    if (wahl && wahl(g) == 1)
        return;
    AusgabeZustand(g).AusgabeGeraet[4] = nurErsteForm ? -1 : 0;
    BausteinListeDrucken(g);
}

// --- Data-file change -------------------------------------------------------------------------

namespace {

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

// Why no data set stands in the folder held: the folder moved away or replaced first, where
// the folder's name leads elsewhere now; else that its data set is gone.
QString keinDatensatzText(const QString& datPfad)
{
    if (const QString verschoben = DatenordnerVerschobenText(datPfad); !verschoben.isEmpty())
        return DatensatzWaehlenText(verschoben);
    return KeinDatensatzText(datPfad);
}

} // namespace

bool DatensatzWiederLaden(VlGlobal& g, const MenueUmgebung& u)
{
    // Each question about the data set is asked once, and the reload goes on from its answer:
    // whether a set stands in the folder held, then the load, which asks whether the folder's
    // name still leads to the folder held (nothing at its name is loaded) and says what it met.
    if (!DatensatzVorhanden(g.DatPfad))
        return datensatzWaehlen(g, u, keinDatensatzText(g.DatPfad));
    QString verschoben;
    if (LadeDaten(g, &verschoben) != LadeErgebnis::Beenden)
        return true;
    if (verschoben.isEmpty())
        return false; // the load said why
    return datensatzWaehlen(g, u, DatensatzWaehlenText(verschoben));
}

bool DatensatzWiederFinden(VlGlobal& g, const MenueUmgebung& u)
{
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
