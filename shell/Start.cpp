/*
 * Runs the main window's start-up. In local mode the data folder comes from TCLASSZ in the start
 * folder, in network mode from the folders TCNetz.TXT lists; the transport and data-file dialogs
 * help where no data set is found, and a choice window is offered. Only a folder with a data set
 * is loaded; the password is then asked and StartAbschluss prepares the run. Every give-up path
 * returns through beenden, which closes the data set before answering Beenden. Two pieces of
 * per-run state live in g: the last reload's answer, held until NeuLadenAntwortNehmen takes it,
 * and the flag that limits the printer message to once.
 */
#include "shell/Start.h"
#include "shell/Sicherung.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/DateiLesen.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/dienste/DruckEinst.h"
#include "records/dienste/LadeDaten.h"
#include "records/Maske.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/Pfade.h"
#include "records/VlGlobal.h"
#include "records/dienste/ZeugnisDienste.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"
#include "platform/journal/Programmordner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

namespace velto {

namespace {

const QString TitelExtern = QStringLiteral("Externes Zeugnisprogramm");
const QString Crlf = QStringLiteral("\r\n");

// Where g.Heute is set it supplies the date (used for the report period marker); otherwise the
// system's current date is taken.
QDate heuteVon(const VlGlobal& g) { return g.Heute ? g.Heute() : QDate::currentDate(); }

// Every path of Startvorgang that gives up ends here, so the data set is closed before Beenden is
// reported.
StartErgebnis beenden(VlGlobal& g)
{
    DatensatzSchliessen(g);
    return StartErgebnis::Beenden;
}

// Entpackt: the dialog ran and was not cancelled. Abgebrochen: it was cancelled, or the user
// pressed OK to look for the data file instead. Ende: give up.
enum class Transport { Entpackt, Abgebrochen, Ende };

// The transport dialog in its unpack set-up. While the data transport has not registered it,
// the user is told that no data set was found and offered the data-file dialog instead.
Transport transportDialog(VlGlobal& g, const FensterRegister& fenster, int variante)
{
    FensterAufruf a;
    a.einrichtung = EinrichtungEntpacken;
    a.werte.insert(QStringLiteral("Caption"), variante == 1
                                                  ? QStringLiteral("Zeugnisdaten auf eigenen Computer speichern...")
                                                  : QStringLiteral("Zeugnisdaten auf eigenem Computer speichern..."));
    a.werte.insert(QStringLiteral("Command2.Caption"),
                   QStringLiteral("Speicherort für die mitgebrachten Zeugnisdaten suchen"));
    a.werte.insert(QStringLiteral("Befehl1.Visible"), false);
    a.werte.insert(QStringLiteral("Command3.Visible"), true);
    a.werte.insert(QStringLiteral("Command3.Caption"), QStringLiteral("Zeugnisdaten einlesen"));
    a.werte.insert(QStringLiteral("Label7.Caption"), QString());
    a.werte.insert(QStringLiteral("Label8.Caption"), QString());
    a.werte.insert(QStringLiteral("Label3.Caption"), QStringLiteral("Sicherungsdatei der Zeugnisdaten"));
    FensterAntwort antwort;
    // oeffnen returns false when no window is registered for FensterSichDZS1; only then is the
    // no-data-set box shown. Its OK maps to Abgebrochen, so the caller opens the data-file dialog,
    // and Cancel ends the start-up.
    if (fenster.oeffnen(FensterSichDZS1, g, a, antwort))
        return antwort.abgebrochen ? Transport::Abgebrochen : Transport::Entpackt;
    if (msgBox(KeinDatensatzText(g.DatPfad), TitelExtern, MsgIcon::Information, MsgButtons::OkCancel) == MsgAnswer::Ok)
        return Transport::Abgebrochen;
    return Transport::Ende;
}

// DatendateiWechseln reports a cancellation through abbruch; only 0 counts as a chosen data file.
bool datendateiWaehlen(VlGlobal& g)
{
    qint16 abbruch = 0;
    DatendateiWechseln(g, g.BasisPfad, abbruch);
    return abbruch == 0;
}

// Until the data folder holds a data set: the transport dialog, and the data-file dialog
// when that was cancelled. False when the user gave up.
bool datensatzBeschaffen(VlGlobal& g, const FensterRegister& fenster, int variante)
{
    // Repeats until DatPfad holds a data set. From the second round on, the dialog gets caption
    // variant 2. Example: the transport dialog is cancelled, then a folder without ALDATZ.DAT is
    // picked; the loop comes back with variant 2.
    for (;;) {
        switch (transportDialog(g, fenster, variante)) {
        case Transport::Ende:
            return false;
        case Transport::Abgebrochen:
            if (!datendateiWaehlen(g))
                return false;
            break;
        case Transport::Entpackt:
            break;
        }
        if (DatensatzVorhanden(g.DatPfad))
            return true;
        variante = 2;
    }
}

// Whatever the choice left in DatPfad: a folder without a data set is never loaded (its
// record files would be created empty); the user picks one or gives up.
bool datensatzSichern(VlGlobal& g)
{
    // The last guard before loading, in both modes. Each round shows the message and then the
    // data-file dialog; cancelling either one ends the start-up.
    while (!DatensatzVorhanden(g.DatPfad)) {
        if (msgBox(KeinDatensatzText(g.DatPfad), TitelExtern, MsgIcon::Information, MsgButtons::OkCancel)
            != MsgAnswer::Ok)
            return false;
        if (!datendateiWaehlen(g))
            return false;
    }
    return true;
}

// DatPfad + name exists and is not empty; a missing text-module or hyphenation file is
// reported. Something other than a plain file at the name (a pipe, a device, a folder) is
// named and taken as there: a rebuild cannot replace it, and none is started.
bool datenDateiPruefen(const VlGlobal& g, const QString& name)
{
    // A size above 0 means present and usable. A missing or empty file falls through to the checks
    // below.
    const QString pfad = DateiPfad(g.DatPfad + name);
    if (DateiGroesse(pfad) > 0)
        return true;
    // A non-plain file is reported as there (true), so StartAbschluss starts no rebuild that could
    // not replace it.
    if (const QString art = KeineDateiGrund(pfad); !art.isEmpty()) {
        msgBox(QStringLiteral("Die Datei %1 im Datenpfad %2 ist %3; sie wird weder gelesen noch neu aufgebaut.")
                   .arg(QFileInfo(pfad).fileName(), g.DatPfad, art),
               TitelExtern, MsgIcon::Critical);
        return true;
    }
    // Only the two source files get a message. A missing index (.PNT) returns false silently, and
    // the caller starts its rebuild.
    if (name == QLatin1String("BEMERK.DAT"))
        msgBox(QStringLiteral("Es wurden keine Bemerkungsbausteine (Datei Bemerk.dat) im angegeben Datenpfad ") + g.DatPfad
                   + QStringLiteral(" gefunden.") + Crlf + QStringLiteral("Bemerkungen können daher nur frei formuliert werden."),
               TitelExtern, MsgIcon::Critical);
    else if (name == QLatin1String("TRENN.DAT"))
        msgBox(QStringLiteral("Es wurde kein Trenndatei (Datei Trenn.dat) im angegeben Datenpfad ") + g.DatPfad
                   + QStringLiteral(" gefunden.") + Crlf + QStringLiteral("Automatisches Trennen ohne Trenndatei ist nicht möglich."),
               TitelExtern, MsgIcon::Critical);
    return false;
}

} // namespace

QString Fenstertitel(int major, int minor, int revision)
{
    // Example: (3, 5, 2) gives "Velto 3-05 Rev. 2 - Externes Zeugnisprogramm"; revision 0 or 1
    // adds no "Rev.". The "0" is literal, so minor 12 gives "-012".
    QString t = QStringLiteral("Velto %1-0%2").arg(major).arg(minor);
    if (revision >= 2)
        t += QStringLiteral(" Rev. %1").arg(revision);
    return t + QStringLiteral(" - Externes Zeugnisprogramm");
}

QString ProgrammFenstertitel() { return Fenstertitel(VELTO_VERSION_MAJOR, VELTO_VERSION_MINOR, VELTO_VERSION_PATCH); }

QString PrgPfadAus(const QString& programmOrdner) { return MitSchraegstrich(QDir::cleanPath(programmOrdner)); }

QString BasisPfadAus(const QStringList& argumente, const QString& prgPfad)
{
    // An empty first argument counts as no argument, so the program folder is the start folder.
    if (argumente.isEmpty() || argumente.first().isEmpty())
        return prgPfad;
    return MitSchraegstrich(QDir::cleanPath(QFileInfo(argumente.first()).absoluteFilePath()));
}

Startmodus StartmodusVon(const QString& basisPfad)
{
    return DateiVorhanden(basisPfad + QStringLiteral("TCNetz.TXT")) ? Startmodus::Netz : Startmodus::Lokal;
}

bool DatensatzVorhanden(const QString& datPfad)
{
    // An empty path is refused before any file-system lookup.
    if (datPfad.isEmpty() || !OrdnerVorhanden(datPfad))
        return false;
    return DateiGroesse(DateiImOrdner(datPfad, QStringLiteral("ALDATZ.DAT"))) > 0;
}

QString DatenMarker(const QDate& heute)
{
    QString zeitraum, jahr;
    ZeugnisZeitraum(zeitraum, jahr, heute);
    return QStringLiteral("Daten_") + zeitraum + jahr;
}


QStringList KandidatenOrdner(const QString& datPfad, const QString& basisPfad, const QString& marker)
{
    // The trailing "/" is dropped except from a path of one character, so a root "/" stays as it
    // is.
    QString erster = datPfad;
    if (erster.size() > 1 && erster.endsWith(QLatin1Char('/')))
        erster.chop(1);
    QStringList out{erster};
    const QString ersterVergleich = QDir::cleanPath(erster);
    // Without a start folder only the first entry is returned. With an empty datPfad that first
    // entry is an empty string.
    if (basisPfad.isEmpty())
        return out;
    const QFileInfoList ordner = QDir(basisPfad).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& fi : ordner) {
        const QString pfad = QDir::cleanPath(fi.absoluteFilePath());
        if (!HaeltDaten(pfad))
            continue;
        // The comparison uses the cleaned path, so "Daten/" and "daten" count as the same folder
        // as the first entry.
        if (pfad.compare(ersterVergleich, Qt::CaseInsensitive) == 0)
            continue;
        if (!pfad.contains(marker, Qt::CaseSensitive))
            continue;
        out << pfad;
    }
    return out;
}

QStringList TcNetzOrdner(ListenLeser& leser)
{
    QStringList out;
    QString item;
    // Reads items until the reader reports none; empty items are skipped, duplicates kept.
    while (leser.element(item))
        if (!item.isEmpty())
            out << item;
    return out;
}

void AuswahlUebernehmen(VlGlobal& g, const QString& eintrag) { g.DatPfad = MitSchraegstrich(eintrag); }

bool AnderenSpeicherortWaehlen(VlGlobal& g) { return datendateiWaehlen(g); }

QString DatensatzWaehlenText(const QString& grund)
{
    return grund + Crlf + QStringLiteral("Bitte wählen Sie die Datei ALDATZ.DAT eines Datensatzes aus.");
}

QString KeinDatensatzText(const QString& datPfad)
{
    if (datPfad.isEmpty())
        return DatensatzWaehlenText(QStringLiteral("Es wurden keine Zeugnisdaten gefunden."));
    if (const QString art = KeineDateiGrund(DateiImOrdner(datPfad, QStringLiteral("ALDATZ.DAT"))); !art.isEmpty())
        return DatensatzWaehlenText(QStringLiteral("Im Ordner ") + datPfad
                                    + QStringLiteral(" ist die Datei der Zeugnisdaten (ALDATZ.DAT) ") + art + QStringLiteral("."));
    return DatensatzWaehlenText(QStringLiteral("Im Ordner ") + datPfad
                                + QStringLiteral(" wurden keine Zeugnisdaten (Datei ALDATZ.DAT) gefunden."));
}

namespace {

// The answer of the last reload, until the one who acts on it takes it.
struct OffeneNeuLadenAntwort {
    std::optional<NeuLadenAntwort> antwort;
};

} // namespace

NeuLadenAntwort DatensatzEinmalNeuLaden(VlGlobal& g)
{
    NeuLadenAntwort a;
    // With no data set in the folder held, nothing is loaded. The box text says first that the
    // folder's name now leads elsewhere, where DatenordnerVerschobenText finds so.
    if (!DatensatzVorhanden(g.DatPfad)) {
        // Why none is there: the folder moved away or replaced first, where its name leads
        // elsewhere now; else that its data set is gone.
        const QString verschoben = DatenordnerVerschobenText(g.DatPfad);
        a.waehlen = verschoben.isEmpty() ? KeinDatensatzText(g.DatPfad) : DatensatzWaehlenText(verschoben);
    } else {
        QString verschoben;
        a.geladen = LadeDaten(g, &verschoben) != LadeErgebnis::Beenden;
        // A load that fails for any other reason leaves waehlen empty: the load has said why
        // itself.
        if (!a.geladen && !verschoben.isEmpty())
            a.waehlen = DatensatzWaehlenText(verschoben);
    }
    // Overwrites any answer not yet taken, so only the latest reload's answer is acted on.
    g.zustand<OffeneNeuLadenAntwort>().antwort = a;
    return a;
}

std::optional<NeuLadenAntwort> NeuLadenAntwortNehmen(VlGlobal& g)
{
    // The exchange leaves nullopt behind, so a second call without a new reload returns none.
    return std::exchange(g.zustand<OffeneNeuLadenAntwort>().antwort, std::nullopt);
}

QString KeinDruckerText()
{
    return QStringLiteral("Keine Druckerinformationen verfügbar.") + Crlf
           + QStringLiteral("Stellen Sie sicher, daß der Drucker ") + QStringLiteral("richtigt installiert ist.") + Crlf
           + Crlf + QStringLiteral("Evtl. wurde noch gar kein Drucker installiert.") + Crlf + Crlf
           + QStringLiteral("Sonst kann nicht mit Velto fehlerfrei gearbeitet werden.");
}

void PclassUebernehmen(const VlGlobal& g)
{
    const QString ziel = DateiPfad(g.DatPfad + QStringLiteral("PCLASS"));
    // Nothing is copied without a data folder, or where AustauschPfadDa reports something at the
    // PCLASS name.
    if (g.DatPfad.isEmpty() || AustauschPfadDa(ziel))
        return;
    QString vorlage = PclassVorlageLesen(g);
    // No master copy was read. Both possible master locations are checked in turn, and the first
    // that holds something other than a plain file is named. Where both are merely missing,
    // nothing is said.
    if (vorlage.isEmpty() && !g.PrgPfad.isEmpty()) {
        // No master copy to take: what stands at the name of one and is no plain file is named.
        for (const QString& pfad : {PclassVorlageSchreiben(g), DateiPfad(g.PrgPfad + QStringLiteral("PCLASS"))}) {
            if (const QString art = KeineDateiGrund(pfad); !art.isEmpty()) {
                msgBox(QStringLiteral("Die Druckeinstellungen %1 sind %2; der Datenordner erhält sie nicht.").arg(pfad, art),
                       TitelExtern, MsgIcon::Warning);
                return;
            }
        }
        return;
    }
    // The read is bounded by PclassHoechstens. A master copy that is missing is passed over
    // silently; any other failure is shown with its reason, and nothing is written.
    const GeleseneDatei gelesen = GewoehnlicheDateiLesen(vorlage, PclassHoechstens);
    if (gelesen.gelesen())
        DateiErsetzen(ziel, gelesen.inhalt);
    else if (gelesen.zustand != GeleseneDatei::Fehlt)
        msgBox(QStringLiteral("Die Druckeinstellungen %1 können nicht gelesen werden: %2; der Datenordner erhält sie nicht.")
                   .arg(vorlage, gelesen.grund),
               TitelExtern, MsgIcon::Warning);
}

namespace {
struct DruckerHinweis {
    bool gezeigt = false;
};
} // namespace

void StartAbschluss(VlGlobal& g, const StartFenster& f)
{
    const BefehlsRegister& befehl = f.befehle ? *f.befehle : befehle();

    PclassUebernehmen(g);

    // The missing printer is told once a program run, not again with every data set opened.
    if (!std::exchange(g.zustand<DruckerHinweis>().gezeigt, true)) {
        const bool drucker = f.druckerVorhanden ? f.druckerVorhanden() : DruckerVorhanden();
        if (!drucker)
            msgBox(KeinDruckerText(), AnwendungsTitel, MsgIcon::Critical);
    }

    DruckEinstLaden(g);

    // An index is checked only when its source file is usable. Each missing index runs its rebuild
    // command on its own, so with both BEMERK indexes missing, menuRegTxt runs twice.
    if (datenDateiPruefen(g, QStringLiteral("BEMERK.DAT"))) {
        if (!datenDateiPruefen(g, QStringLiteral("BEMERK.PNT")))
            befehl.ausfuehren(QStringLiteral("menuRegTxt"));
        if (!datenDateiPruefen(g, QStringLiteral("BEMERKSL.PNT")))
            befehl.ausfuehren(QStringLiteral("menuRegTxt"));
    }
    if (datenDateiPruefen(g, QStringLiteral("TRENN.DAT"))) {
        if (!datenDateiPruefen(g, QStringLiteral("TRENN.PNT")))
            befehl.ausfuehren(QStringLiteral("menuRegTrenn"));
    }
    // Runs on every completion of the start-up, whatever the checks above found.
    befehl.ausfuehren(QStringLiteral("FspStUmstellung"));
}

StartErgebnis Startvorgang(VlGlobal& g, const StartFenster& f)
{
    // A refused journal at load offers the last backup as one way out.
    SicherungsAuswegEinrichten();
    // The program's own files are read as a data folder's: never through a link out of it.
    ProgrammordnerEintragen(g.PrgPfad);
    const FensterRegister& fenster = f.fenster ? *f.fenster : fensterRegister();

    // What stands at a start file's name and is no plain file is named, and taken as missing.
    for (const QString name : {QStringLiteral("TCNetz.TXT"), QStringLiteral("TCLASSZ")})
        if (const QString art = KeineDateiGrund(DateiPfad(g.BasisPfad + name)); !art.isEmpty())
            msgBox(QStringLiteral("Die Datei %1 im Startordner %2 ist %3; sie wird nicht gelesen.").arg(name, g.BasisPfad, art),
                   TitelExtern, MsgIcon::Warning);
    if (StartmodusVon(g.BasisPfad) == Startmodus::Lokal) {
        if (!DateiVorhanden(g.BasisPfad + QStringLiteral("TCLASSZ"))) {
            // The dialog leaves DatPfad (and TCLASSZ in the start folder) naming the data set.
            if (!datensatzBeschaffen(g, fenster, 1))
                return beenden(g);
        } else {
            // Cleared first, so a TCLASSZ that cannot be read leaves no stale document path
            // behind.
            g.DokPfad.clear();
            // TCLASSZ is opened and closed again at once. Failing to open it ends the run; its
            // contents are then read by TclasszLesen.
            const qint16 nr = DateiOeffnen(g, g.BasisPfad + QStringLiteral("TCLASSZ"), ModusEingabe, 0);
            if (nr <= 0)
                return beenden(g);
            g.Dateien.schliessen(nr);
            QString dat, dok;
            if (TclasszLesen(g.BasisPfad, dat, dok)) {
                g.DatPfad = dat;
                g.DokPfad = dok;
            } else {
                g.DatPfad.clear();
            }
            // No usable folder: DatPfad is cleared and the dialog gets caption variant 1. A folder
            // that exists without a data set gets variant 2.
            if (g.DatPfad.isEmpty() || !OrdnerVorhanden(g.DatPfad)) {
                g.DatPfad.clear();
                if (!datensatzBeschaffen(g, fenster, 1))
                    return beenden(g);
            } else if (!DatensatzVorhanden(g.DatPfad)) {
                if (!datensatzBeschaffen(g, fenster, 2))
                    return beenden(g);
            }
        }
        const QString marker = DatenMarker(heuteVon(g));
        QStringList kandidaten = KandidatenOrdner(g.DatPfad, g.BasisPfad, marker);
        // Adds the own report folder's candidates. mid(1) drops the empty first entry that an
        // empty datPfad produces, and the case-insensitive check skips folders already listed.
        for (const QString& k : KandidatenOrdner(QString(), EigenerZeugnisOrdner(), marker).mid(1)) {
            if (!kandidaten.contains(k, Qt::CaseInsensitive))
                kandidaten << k;
        }
        // Without a choice function the window is skipped and DatPfad is kept; Gewaehlt and
        // Geschlossen both go on.
        if (f.auswahl && f.auswahl(g, kandidaten) == AuswahlErgebnis::Abgebrochen)
            return beenden(g);
    } else {
        QStringList kandidaten;
        const qint16 nr = DateiOeffnen(g, g.BasisPfad + QStringLiteral("TCNetz.TXT"), ModusEingabe, 0);
        if (nr > 0) {
            if (ListenLeser* leser = g.Dateien.leser(nr))
                kandidaten = TcNetzOrdner(*leser);
            g.Dateien.schliessen(nr);
        }
        // A list that cannot be opened or is empty means no choice window; DatPfad stays as it was
        // and is checked below.
        if (!kandidaten.isEmpty() && f.auswahl && f.auswahl(g, kandidaten) == AuswahlErgebnis::Abgebrochen)
            return beenden(g);
    }
    if (!datensatzSichern(g))
        return beenden(g);

    // Loaded only after datensatzSichern has confirmed a data set in DatPfad.
    if (LadeDaten(g) == LadeErgebnis::Beenden)
        return beenden(g);
    AndereTeilnehmerMelden(g);

    // Without a password function no password is asked.
    if (f.passwort && !f.passwort(g))
        return beenden(g);

    StartAbschluss(g, f);
    return StartErgebnis::Bereit;
}

} // namespace velto
