/*
 * Keeps the class directory KLAVERN.PNT and the class records of KLALISTN.PNT, each of which holds
 * one class's pupil list. KlVerzLaden reads the directory into the g.KlVerz* arrays (index 0
 * unused), checks the range of every value and the directory against the class records, and sets
 * KlVerzGesperrt when they disagree; the writers here ask KlVerzSchreibbar first. Writes happen
 * under a Schreibsperre and compare with the state StandMerken kept at the last read, so a change
 * another program made meanwhile is reported rather than overwritten. A pupil list is read into a
 * count and a code array by KlListeLesen and edited with ListeAnfuegen or ListenEintragLoeschen.
 * It is then written by KlListeSchreiben, or prepared by KlListeVorbereiten and confirmed by
 * KlListeGeschrieben when the caller writes the record itself.
 */
#include "records/dienste/Klassen.h"

#include "platform/journal/OrdnerNamen.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/journal/DateiLesen.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/dienste/Mehrplatz.h"
#include "records/Pruefung.h"
#include "records/Texte.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/intern/ZeigerIntern.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

const QString kKlavern = QStringLiteral("KLAVERN.PNT");
const QString kKlalistn = QStringLiteral("KLALISTN.PNT");

// Pads or cuts a name to eight characters, the form the directory stores and compares: "5a"
// becomes "5a" plus six blanks.
QString achtZeichen(const QString& name) { return name.leftJustified(8, QLatin1Char(' '), true); }

template <class V>
void groesse(V& v, int n)
{
    // One more than n, because index 0 of every directory array is unused.
    v.resize(size_t(n) + 1);
}

QString klavernPfad(const VlGlobal& g) { return DateiImOrdner(g.DatPfad, kKlavern); }
QString klalistnPfad(const VlGlobal& g) { return DateiImOrdner(g.DatPfad, kKlalistn); }

// The pupil list of a class record as this program last read or wrote it is remembered under
// this name, so that a list another program changed meanwhile is not overwritten. No file is
// read by it: the file as the program spells it, never looked up.
QString listenSchluessel(const VlGlobal& g, int satzNr)
{
    // One key per class record: the folder path, KLALISTN.PNT, "#" and the record number.
    return MitSchraegstrich(g.DatPfad) + kKlalistn + QLatin1Char('#') + QString::number(satzNr);
}
// Only the bytes from the count field on are compared, so a change to the other fields of the
// record does not count as a change of the list.
QByteArray listenBytes(const KlassenSatz& k) { return k.roh().mid(KlassenSatz::felder()[KlassenSatz::L_ANZAHL].offset); }

// The number of class records; -1 without a class-record file to compare with.
qint64 klassenSaetze(VlGlobal& g)
{
    // An open KLALISTN.PNT is measured through its handle, otherwise on disk. The integer division
    // drops a partial trailing record.
    const qint64 laenge = g.DateiNrKLALISTN > 0 ? g.Dateien.laenge(g.DateiNrKLALISTN) : DateiGroesse(klalistnPfad(g));
    return laenge >= 0 ? laenge / KlassenSatz::Laenge : -1;
}

// A value read from the directory or a pupil list, and the range the load allows it.
struct Wert {
    QString feld;
    qint64 wert, min, max;
    bool gut() const { return wert >= min && wert <= max; }
};

// The values the directory's load checks the range of: the number of its entries, and each
// entry's class record number (one byte, 0 naming none).
Wert klassenAnzahl(qint64 n) { return {QStringLiteral("Anzahl der Klassen"), n, 0, MaxKlassen}; }
Wert klassenSatzNr(const QString& name, int nr)
{
    return {QStringLiteral("Satznummer der Klasse %1").arg(name.trimmed()), nr, 1, MaxKlassen};
}
// The values a pupil list's read checks the range of: its count, and each of its record
// numbers (`i` from 1).
Wert schuelerAnzahl(const KlassenSatz& k)
{
    return {QStringLiteral("Schülerzahl der Klasse %1").arg(k.wert(KlassenSatz::K_NAME)), k.zahl(KlassenSatz::L_ANZAHL), 0,
            KlassenSatz::MaxSchueler};
}
Wert schuelerSatzNr(const KlassenSatz& k, int i)
{
    return {QStringLiteral("Schüler %1 der Klasse %2").arg(i).arg(k.wert(KlassenSatz::K_NAME)), k.satzNr(i), 1,
            Zeigerliste::Grenze};
}

// Why the directory disagrees with itself or with the class records (`saetze` of them; -1: not
// known); empty when sound. The rebuild makes record i of KLALISTN.PNT entry i, so every class
// record is named exactly once.
QString verzeichnisWiderspruch(qint64 dateiLaenge, int n, const std::vector<quint8>& satzNr, qint64 saetze)
{
    // A length that is not a multiple of the entry size is reported first, because the division in
    // KlVerzLaden would hide the partial entry.
    if (dateiLaenge % KlVerzEintrag::Laenge != 0)
        return QStringLiteral("ihre Länge (%1 Bytes) ist kein Vielfaches von %2").arg(dateiLaenge).arg(KlVerzEintrag::Laenge);
    // Without a class-record file, only the length is checked.
    if (saetze < 0)
        return QString();
    // Indexed by record number up to MaxKlassen. The callers have already checked that every
    // number lies in 1..MaxKlassen.
    std::vector<bool> gesehen(size_t(MaxKlassen) + 1, false);
    for (int i = 1; i <= n; ++i) {
        const int r = satzNr[size_t(i)];
        if (gesehen[size_t(r)])
            return QStringLiteral("die Klassen-Satznummer %1 steht mehrfach darin").arg(r);
        gesehen[size_t(r)] = true;
        // For example, an entry naming record 12 while the file holds 10 records.
        if (r > saetze)
            return QStringLiteral("Eintrag %1 nennt Satz %2, die Datei %3 hat nur %4 Sätze").arg(i).arg(r).arg(kKlalistn).arg(saetze);
    }
    // Fewer entries than records leaves a class record that no entry names: 3 entries against 4
    // records is refused.
    if (n < saetze)
        return QStringLiteral("sie nennt %1 Klassen, die Datei %2 enthält %3").arg(n).arg(kKlalistn).arg(saetze);
    return QString();
}

} // namespace

bool KlVerzSchreibbar(const VlGlobal& g)
{
    if (!g.KlVerzGesperrt)
        return true;
    msgBox(FehlerhafteDateiText(kKlavern, QStringLiteral("das Klassenverzeichnis ist gesperrt")) + QStringLiteral("\r\n") +
               QStringLiteral("Die Änderung wird nicht gespeichert."),
           QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Warning);
    return false;
}

// --- Class directory --------------------------------------------------------------------

bool KlVerzLaden(VlGlobal& g)
{
    // The directory's files opened once for their load (the record file kept open, its index read).
    const OrdnerIndexKlammer einmal;
    const qint16 nr = DateiOeffnen(g, g.DatPfad + kKlavern, ModusWahlfrei, KlVerzEintrag::Laenge);
    if (nr <= 0) {
        DatensatzSchliessen(g);
        return false;
    }
    const qint64 dateiLaenge = g.Dateien.laenge(nr);
    // A partial trailing entry is not read. verzeichnisWiderspruch reports it further down.
    const qint64 n = dateiLaenge / KlVerzEintrag::Laenge;
    if (const Wert w = klassenAnzahl(n); !WertPruefen(w.wert, w.min, w.max, kKlavern, w.feld)) {
        DatensatzSchliessen(g);
        return false;
    }
    std::vector<QString> namen(size_t(n) + 1);
    std::vector<quint8> satzNr(size_t(n) + 1, 0);
    std::vector<quint8> pos(size_t(n) + 1, 0);
    KlVerzEintrag e;
    for (int i = 1; i <= n; ++i) {
        // Any failed read or out-of-range record number ends the load, and the g.KlVerz* arrays
        // keep the data set loaded before.
        if (!SatzLesen(g, nr, i, e)) {
            DatensatzSchliessen(g);
            return false;
        }
        namen[size_t(i)] = e.text(KlVerzEintrag::KlVerzName);
        satzNr[size_t(i)] = quint8(e.zahl(KlVerzEintrag::KlVerzSatzNr));
        pos[size_t(i)] = quint8(e.zahl(KlVerzEintrag::KlVerzPos));
        if (const Wert w = klassenSatzNr(namen[size_t(i)], satzNr[size_t(i)]);
            !WertPruefen(w.wert, w.min, w.max, kKlavern, w.feld)) {
            DatensatzSchliessen(g);
            return false;
        }
    }
    // The file is closed before its bytes are read again as a whole for StandMerken.
    g.Dateien.schliessen(nr);

    const QString pfad = klavernPfad(g);
    // A change held open on this path is ended first. The bytes read now are then remembered as
    // the state that VonAnderenGeaendert and StandGleich compare with.
    AenderungBeenden(g, pfad);
    StandMerken(g, pfad, GewoehnlicheDateiLesen(DateiPfad(pfad), GeteilteDateiHoechstens).inhalt);
    const QString grund = verzeichnisWiderspruch(dateiLaenge, int(n), satzNr, klassenSaetze(g));
    // The lock is set or cleared on every load, so a directory that is sound again becomes
    // writable.
    g.KlVerzGesperrt = !grund.isEmpty();
    if (g.KlVerzGesperrt)
        MeldeFehlerhafteDatei(kKlavern, grund);

    // An empty directory empties the arrays too, so that no class of the data set loaded
    // before stays reachable.
    g.KlVerzAnzahl = qint16(n);
    g.KlVerzName = std::move(namen);
    g.KlVerzSatzNr = std::move(satzNr);
    g.KlVerzPos = std::move(pos);
    // The order array is reset to zeros for every entry.
    g.KlVerzOrdnung.assign(size_t(n) + 1, 0);
    return true;
}

bool KlVerzSchreiben(VlGlobal& g, const std::vector<QString>& namen, const std::vector<quint8>& satzNr,
                     const std::vector<quint8>& pos, int anzahl)
{
    if (!WertPruefen(anzahl, 0, MaxKlassen, kKlavern, QStringLiteral("Anzahl der Klassen")))
        return false;
    const size_t noetig = size_t(anzahl) + 1;
    // Arrays shorter than anzahl + 1 make the call return false without a message.
    if (anzahl > 0 && (namen.size() < noetig || satzNr.size() < noetig || pos.size() < noetig))
        return false;
    QByteArray bytes;
    // The whole file is built in memory before any lock is taken, so an out-of-range entry leaves
    // the file untouched.
    bytes.reserve(anzahl * KlVerzEintrag::Laenge);
    KlVerzEintrag e;
    for (int i = 1; i <= anzahl; ++i) {
        if (!WertPruefen(satzNr[size_t(i)], 1, MaxKlassen, kKlavern,
                         QStringLiteral("Satznummer der Klasse %1").arg(namen[size_t(i)].trimmed())))
            return false;
        e.leeren();
        e.setText(KlVerzEintrag::KlVerzName, achtZeichen(namen[size_t(i)]));
        e.setZahl(KlVerzEintrag::KlVerzSatzNr, satzNr[size_t(i)]);
        e.setZahl(KlVerzEintrag::KlVerzPos, pos[size_t(i)]);
        bytes += e.roh();
    }
    const QString path = klavernPfad(g);
    // The destructor ends the change on this path on every return, success included, and with it
    // the lock KlasseAnlegen may hold.
    struct Ende {
        VlGlobal& g;
        const QString& path;
        ~Ende() { AenderungBeenden(g, path); }
    } ende{g, path};
    if (!KlVerzSchreibbar(g))
        return false;
    Schreibsperre sperre(g);
    if (!sperre)
        return false;
    // If the bytes to be written equal the state remembered at the last load, nothing was changed
    // here: the other program's file is reloaded and the call succeeds. If they differ, the change
    // made here is reported, dropped by the reload, and the answer is false.
    if (VonAnderenGeaendert(g, path)) {
        // The arrays describe a directory another program has replaced meanwhile; with
        // nothing changed here, what is on disk is simply taken.
        const bool eigeneAenderung = !StandGleich(g, path, bytes);
        if (eigeneAenderung)
            MeldeFremdeAenderung(kKlavern);
        KlVerzLaden(g);
        return !eigeneAenderung;
    }
    // GanzErsetzen replaces the whole file with the bytes built above.
    return zeiger::GanzErsetzen(g, path, bytes);
}

bool KlVerzAuffrischen(VlGlobal& g)
{
    // Reloads only when another program has changed the file, so unsaved arrays are kept
    // otherwise.
    if (!VonAnderenGeaendert(g, klavernPfad(g)))
        return true;
    return KlVerzLaden(g);
}

qint16 SucheKlasse(QString& name, const std::vector<QString>& namen, int anzahl)
{
    // The name is padded in place, so the caller's variable ends in the stored eight-character
    // form. The minimum guards against a count above the array size, and the answer 0 means not
    // found.
    name = achtZeichen(name);
    const int n = std::min<int>(anzahl, int(namen.size()) - 1);
    for (int i = 1; i <= n; ++i)
        if (namen[size_t(i)] == name)
            return qint16(i);
    return 0;
}

bool KlasseAnlegen(VlGlobal& g, const QString& name, quint8 pos)
{
    if (!KlVerzSchreibbar(g))
        return false;
    // The new record number comes from the directory on disk, under the lock held until the
    // directory is written.
    const QString pfad = klavernPfad(g);
    // The first call of a change takes the lock, reloads a directory changed meanwhile and keeps
    // both open. Later calls in the same change reuse them, so several classes can be added before
    // the directory is written.
    if (!AenderungOffen(g, pfad)) {
        auto sperre = std::make_unique<Schreibsperre>(g);
        if (!sperre->gehalten())
            return false;
        if (!KlVerzAuffrischen(g))
            return false;
        AenderungHalten(g, pfad, std::move(sperre));
    }
    // When KlasseAnlegbar refuses, the held change and its lock end at once.
    if (!KlasseAnlegbar(g.KlVerzAnzahl)) {
        AenderungBeenden(g, pfad);
        return false;
    }
    // The new class's class record number equals its directory position n, and its empty record is
    // written as record n of KLALISTN.PNT.
    const int n = g.KlVerzAnzahl + 1;
    groesse(g.KlVerzName, n);
    groesse(g.KlVerzSatzNr, n);
    groesse(g.KlVerzPos, n);
    groesse(g.KlVerzOrdnung, n);
    g.KlVerzName[size_t(n)] = achtZeichen(name);
    g.KlVerzSatzNr[size_t(n)] = quint8(n);
    g.KlVerzPos[size_t(n)] = pos;

    g.AktKlasse.neueListe();
    if (!SatzSchreiben(g, g.DateiNrKLALISTN, n, g.AktKlasse)) {
        // A failed write shrinks the arrays back and ends the change. KlVerzAnzahl was not raised
        // yet, so it still matches the arrays.
        groesse(g.KlVerzName, n - 1);
        groesse(g.KlVerzSatzNr, n - 1);
        groesse(g.KlVerzPos, n - 1);
        groesse(g.KlVerzOrdnung, n - 1);
        AenderungBeenden(g, pfad);
        return false;
    }
    // KLAVERN.PNT itself is not written here; the held change ends when it is.
    g.KlVerzAnzahl = qint16(n);
    return true;
}

// --- Pupil lists ------------------------------------------------------------------------

bool KlListeLesen(VlGlobal& g, int satzNr, qint16& anzahl, KlOrdnung& ordnung, KlListe& codes)
{
    // The record is read into g.AktKlasse, replacing what that held.
    if (satzNr < 1 || !SatzLesen(g, g.DateiNrKLALISTN, satzNr, g.AktKlasse))
        return false;
    const KlassenSatz& k = g.AktKlasse;
    const int n = k.zahl(KlassenSatz::L_ANZAHL);
    if (const Wert w = schuelerAnzahl(k); !WertPruefen(w.wert, w.min, w.max, kKlalistn, w.feld))
        return false;
    for (int i = 1; i <= n; ++i) {
        const int r = k.satzNr(i);
        // The message is worded only for a number out of range: a class of many pupils is read
        // for every new pupil and every list.
        if (r >= 1 && r <= Zeigerliste::Grenze)
            continue;
        if (const Wert w = schuelerSatzNr(k, i); !WertPruefen(w.wert, w.min, w.max, kKlalistn, w.feld))
            return false;
    }
    // This remembered state is what KlListeVorbereiten compares with before it writes.
    StandMerken(g, listenSchluessel(g, satzNr), listenBytes(k));
    anzahl = qint16(n);
    ordnung.ordnung = k.zahl(KlassenSatz::L_ORDNUNG);
    ordnung.sortiert = k.zahl(KlassenSatz::L_SORTIERT);
    // Codes past the count are zeroed, so no number of an earlier list remains.
    codes.fill(0);
    for (int i = 1; i <= n; ++i)
        codes[size_t(i)] = qint16(k.satzNr(i));
    return true;
}

QString KlVerzBefund(const QByteArray& verzeichnis, const QByteArray& klassen)
{
    // Runs the same checks as KlVerzLaden on bytes in memory, with a text for the answer instead
    // of messages.
    const qint64 n = verzeichnis.size() / KlVerzEintrag::Laenge;
    if (const Wert w = klassenAnzahl(n); !w.gut())
        return QStringLiteral("sie enthält einen ungültigen Wert: ") + UngueltigerWertZeile(w.feld, w.wert, w.min, w.max);
    std::vector<quint8> satzNr(size_t(n) + 1, 0);
    KlVerzEintrag e;
    for (int i = 1; i <= n; ++i) {
        e.setRoh(verzeichnis.mid(qsizetype(i - 1) * KlVerzEintrag::Laenge, KlVerzEintrag::Laenge));
        const Wert w = klassenSatzNr(e.text(KlVerzEintrag::KlVerzName), e.zahl(KlVerzEintrag::KlVerzSatzNr));
        if (!w.gut())
            return QStringLiteral("sie enthält einen ungültigen Wert: ") + UngueltigerWertZeile(w.feld, w.wert, w.min, w.max);
        satzNr[size_t(i)] = quint8(w.wert);
    }
    return verzeichnisWiderspruch(verzeichnis.size(), int(n), satzNr, klassen.size() / KlassenSatz::Laenge);
}

QString KlListeBefund(const KlassenSatz& k, qint64 schuelerSaetze)
{
    if (const Wert w = schuelerAnzahl(k); !w.gut())
        return QStringLiteral("sie enthält einen ungültigen Wert: ") + UngueltigerWertZeile(w.feld, w.wert, w.min, w.max);
    const int n = k.zahl(KlassenSatz::L_ANZAHL);
    for (int i = 1; i <= n; ++i) {
        const Wert w = schuelerSatzNr(k, i);
        if (!w.gut())
            return QStringLiteral("sie enthält einen ungültigen Wert: ") + UngueltigerWertZeile(w.feld, w.wert, w.min, w.max);
        // Each pupil of the list is a record of the pupils' file: a list naming one beyond its end
        // shows a nameless pupil.
        if (w.wert > schuelerSaetze)
            return QStringLiteral("die Klasse %1 nennt als Schüler %2 den Satz %3, die Datei DZSN.DAT hat nur %4 Sätze")
                .arg(k.wert(KlassenSatz::K_NAME).trimmed())
                .arg(i)
                .arg(w.wert)
                .arg(schuelerSaetze);
    }
    return QString();
}

bool KlListeVorbereiten(VlGlobal& g, int satzNr, qint16 anzahl, const KlOrdnung& ordnung, const KlListe& codes)
{
    // Checked before any read, so a bad call does not touch g.AktKlasse.
    if (satzNr < 1 || anzahl < 0 || anzahl > KlassenSatz::MaxSchueler)
        return false;
    if (!KlVerzSchreibbar(g))
        return false;
    if (!SatzLesen(g, g.DateiNrKLALISTN, satzNr, g.AktKlasse))
        return false;
    KlassenSatz& k = g.AktKlasse;
    const QString schluessel = listenSchluessel(g, satzNr);
    // Only a list read here before is checked. After the report, its current bytes are remembered,
    // so a new attempt made after reading the list again is compared with what now stands.
    if (StandBekannt(g, schluessel) && !StandGleich(g, schluessel, listenBytes(k))) {
        // Another program changed this pupil list since it was read here.
        MeldeFremdeAenderung(kKlalistn);
        StandMerken(g, schluessel, listenBytes(k));
        return false;
    }
    // Only g.AktKlasse changes here; the caller writes the record and then calls
    // KlListeGeschrieben.
    k.setZahl(KlassenSatz::L_ANZAHL, anzahl);
    k.setZahl(KlassenSatz::L_ORDNUNG, ordnung.ordnung);
    k.setZahl(KlassenSatz::L_SORTIERT, ordnung.sortiert);
    for (int i = 1; i <= anzahl; ++i)
        k.setSatzNr(i, codes[size_t(i)]);
    return true;
}

void KlListeGeschrieben(VlGlobal& g, int satzNr) { StandMerken(g, listenSchluessel(g, satzNr), listenBytes(g.AktKlasse)); }

QString KlListePfad(const VlGlobal& g) { return klalistnPfad(g); }

bool KlListeSchreiben(VlGlobal& g, int satzNr, qint16 anzahl, const KlOrdnung& ordnung, const KlListe& codes)
{
    // Checked before the lock, so an invalid call takes no lock; KlListeVorbereiten checks the
    // same bounds again.
    if (satzNr < 1 || anzahl < 0 || anzahl > KlassenSatz::MaxSchueler || !KlVerzSchreibbar(g))
        return false;
    Schreibsperre sperre(g);
    if (!sperre || !KlListeVorbereiten(g, satzNr, anzahl, ordnung, codes))
        return false;
    if (!SatzSchreiben(g, g.DateiNrKLALISTN, satzNr, g.AktKlasse))
        return false;
    // The state is remembered only after a successful write, so a failed write keeps the old
    // comparison base.
    KlListeGeschrieben(g, satzNr);
    return true;
}

void ListeAnfuegen(int satzNr, qint16& anzahl, KlListe& codes, qint16& ueberlauf)
{
    ueberlauf = 0;
    // A full list or a negative count leaves codes and anzahl unchanged and sets ueberlauf to 1.
    // Otherwise a count of 3 puts satzNr into codes[4] and the count becomes 4.
    if (anzahl + 1 > KlassenSatz::MaxSchueler || anzahl < 0) {
        ueberlauf = 1;
        return;
    }
    ++anzahl;
    codes[size_t(anzahl)] = qint16(satzNr);
}

void ListenEintragLoeschen(int satzNr, qint16& anzahl, int& sortiert, int& ordnung, KlListe& codes)
{
    const int n = std::clamp<int>(anzahl, 0, KlassenSatz::MaxSchueler);
    // Only the first entry holding satzNr is removed. A number not in the list changes nothing.
    int p = 0;
    for (int i = 1; i <= n; ++i) {
        if (codes[size_t(i)] == satzNr) {
            p = i;
            break;
        }
    }
    if (p == 0)
        return;
    // Later entries move down and the freed last slot is zeroed: 5,7,9 without 7 becomes 5,9,0
    // with count 2.
    for (int i = p; i < n; ++i)
        codes[size_t(i)] = codes[size_t(i) + 1];
    codes[size_t(n)] = 0;
    anzahl = qint16(n - 1);
    // Only when sortiert is not 0 are sortiert and ordnung lowered, each only when it is at or
    // behind the removed position; an ordnung of 255 is left as it is.
    if (sortiert != 0) {
        if (sortiert >= p)
            --sortiert;
        if (ordnung < 255 && ordnung >= p)
            --ordnung;
    }
}

// --- Lists for the windows --------------------------------------------------------------

void KlassenInListe(const VlGlobal& g, ListenZiel& liste)
{
    // The minimum keeps the loop inside the name array even when KlVerzAnzahl is larger.
    const int n = std::min<int>(g.KlVerzAnzahl, int(g.KlVerzName.size()) - 1);
    for (int i = 1; i <= n; ++i)
        liste.hinzufuegen(g.KlVerzName[size_t(i)]);
}

bool SchuelerInListe(VlGlobal& g, int klassenPos, ListenZiel& liste)
{
    // Cleared first, so an early false leaves an empty list and a pupil count of 0.
    liste.leeren();
    g.KlSchuelerAnz = 0;
    if (klassenPos < 1 || klassenPos > g.KlVerzAnzahl || size_t(klassenPos) >= g.KlVerzSatzNr.size())
        return false;

    zeiger::Datendatei d;
    if (!d.lesenOeffnen(ZeigerDatenPfad(g, ZeigerArt::DZSN), SchuelerSatz::Laenge))
        return false;
    qint16 anzahl = 0;
    KlOrdnung ordnung;
    if (!KlListeLesen(g, g.KlVerzSatzNr[size_t(klassenPos)], anzahl, ordnung, g.KlListeCodes))
        return false;
    if (g.KlSchuelerSatzNr.size() < size_t(anzahl) + 1)
        g.KlSchuelerSatzNr.resize(size_t(anzahl) + 1, 0);
    const QByteArray& leer = zeiger::LeerSatz(ZeigerArt::DZSN);
    QByteArray satz;
    for (int i = 1; i <= anzahl; ++i) {
        const qint16 r = g.KlListeCodes[size_t(i)];
        // DZSN.Pos follows every record read, so after the loop it holds the class's last pupil.
        g.DZSN.Pos = r;
        g.KlSchuelerSatzNr[size_t(i)] = r;
        // A failed read ends with false and a partly filled list, while KlSchuelerAnz stays 0.
        if (!d.lesen(r, satz, leer))
            return false;
        g.AktSchueler.setRoh(satz);
        liste.hinzufuegen(g.AktSchueler.wert(SchuelerSatz::FAMILIENNAME) + QLatin1Char(' ') +
                          g.AktSchueler.wert(SchuelerSatz::RUFNAME));
    }
    g.KlSchuelerAnz = anzahl;
    if (anzahl > 0)
        liste.auswaehlen(0);
    return true;
}

int SucheSchueler(VlGlobal& g, QString& prefix, ListenZiel& liste)
{
    // The slot SucheDZSN returns is where the walk through the index starts; below 1, nothing
    // matched.
    const int s = SucheDZSN(g, prefix);
    if (s < 1) {
        msgBox(QStringLiteral("Keinen Schüler gefunden!"), QStringLiteral("Schülersuche"));
        return 0;
    }
    // The list's lines and the current list's positions must match: start both afresh.
    liste.leeren();
    g.KlSchuelerAnz = 0;
    zeiger::Datendatei d;
    if (!d.oeffnen(ZeigerDatenPfad(g, ZeigerArt::DZSN), SchuelerSatz::Laenge))
        return 0;
    const QByteArray& leer = zeiger::LeerSatz(ZeigerArt::DZSN);
    QByteArray satz;
    int n = 0;
    // Walks the index slots in key order and stops at the first record whose key no longer starts
    // with the prefix, or at a failed read.
    for (int i = s; i <= g.DZSN.Anzahl; ++i) {
        const qint16 r = g.DZSN.slot(i);
        if (!d.lesen(r, satz, leer))
            break;
        g.AktSchueler.setRoh(satz);
        if (!ZeigerSchluesselPasst(SKeyDZSN(g.AktSchueler), prefix))
            break;
        // Name and first name are joined by "|" here, and by a blank in SchuelerInListe.
        liste.hinzufuegen(g.AktSchueler.text(SchuelerSatz::FAMILIENNAME) + QLatin1Char('|') +
                          g.AktSchueler.text(SchuelerSatz::RUFNAME));
        ++n;
        if (g.KlSchuelerSatzNr.size() < size_t(n) + 1)
            g.KlSchuelerSatzNr.resize(size_t(n) + 1, 0);
        g.KlSchuelerSatzNr[size_t(n)] = r;
        // The count is raised with each line, so a break leaves the list and KlSchuelerAnz
        // matching.
        g.KlSchuelerAnz = qint16(n);
    }
    if (liste.anzahl() > 0)
        liste.auswaehlen(0);
    return n;
}

qint16 GroessererWert(double a, double b)
{
    // Rounded half to even, as a conversion to a 16-bit number has always rounded.
    const double m = a > b ? a : b;
    // Under the default rounding mode, nearbyint rounds halves to the even neighbour: 2.5 gives 2,
    // 3.5 gives 4. The result is then clamped to the 16-bit range.
    return qint16(std::clamp(std::nearbyint(m), -32768.0, 32767.0));
}

} // namespace velto
