#pragma once
// The class directory (KLAVERN.PNT), the pupil lists at the end of the class records
// (KLALISTN.PNT), and the current pupil list of the whole program (KlSchuelerSatzNr,
// KlSchuelerAnz): loading and writing the directory, finding and creating a class, reading
// and writing a class's pupil list, appending and removing a pupil, and filling lists of
// classes and pupils for the windows.
//
// The lists are filled through ListenZiel, so that the logic runs without widgets; a window
// passes an adapter over its list control.
#include "records/Saetze.h"
#include "records/VlGlobal.h"
#include "records/Zeigerliste.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace velto {

// A list control as the class and pupil lists fill it.
class ListenZiel {
public:
    virtual ~ListenZiel() = default;
    virtual void leeren() = 0;
    virtual void hinzufuegen(const QString& zeile) = 0;
    virtual int anzahl() const = 0;
    // Selects line `zeile` (0 = the first line).
    virtual void auswaehlen(int zeile) = 0;
};

// A list without a display: the lines and the selected line.
class TextListe : public ListenZiel {
public:
    QStringList zeilen;
    int auswahl = -1;

    void leeren() override
    {
        zeilen.clear();
        auswahl = -1;
    }
    void hinzufuegen(const QString& zeile) override { zeilen << zeile; }
    int anzahl() const override { return int(zeilen.size()); }
    void auswaehlen(int zeile) override { auswahl = zeile; }
};

// The two order bytes of a pupil list, passed on as they were read.
struct KlOrdnung {
    int ordnung = 255; // L_ORDNUNG: 255 by name, else the number of boys at the front
    int sortiert = 0;  // L_SORTIERT: entries at the last sort
};

// --- Class directory ---

// Loads KLAVERN.PNT (opened through DateiOeffnen, created empty when missing) into
// KlVerzAnzahl, KlVerzName, KlVerzSatzNr and KlVerzPos; an empty file empties the arrays.
// False when the file cannot be opened (all files are closed then) or holds more than 255
// entries or a record number 0 (with a message): the caller ends the program.
// A directory whose length is no whole number of entries, that names a class record twice or
// one beyond the end of KLALISTN.PNT, or that leaves class records of KLALISTN.PNT unnamed,
// is loaded but locked (KlVerzGesperrt, with FehlerhafteDateiText): the directory and the
// pupil lists are not written through it (KlVerzSchreiben, KlasseAnlegen, KlListeSchreiben
// and the pupil insert refuse with a message) until the reorganisation rebuilds it.
bool KlVerzLaden(VlGlobal& g);
// What the load finds wrong with the class directory of the content `verzeichnis` over the class
// records of the content `klassen` (the range checks and comparisons of KlVerzLaden), in the words
// of its message; empty when it finds nothing. For a data set that is not loaded.
QString KlVerzBefund(const QByteArray& verzeichnis, const QByteArray& klassen);

// False, with a message sending the user to the reorganisation, while the directory is
// locked (KlVerzGesperrt): nothing is written through it then.
bool KlVerzSchreibbar(const VlGlobal& g);

// Loads the directory again when another program changed KLAVERN.PNT since this one read or
// wrote it; true when nothing changed or the load succeeded.
bool KlVerzAuffrischen(VlGlobal& g);

// Writes entries 1 to anzahl (arrays indexed from 1) as the whole class directory: the name
// blank-padded and cut to eight characters, the record-number byte, the position byte. The
// file is replaced whole, so entries removed from the arrays do not come back, and it needs
// no open file number. Written under the write lock; refused (false, with a message) while
// the directory is locked, and when another program changed the file since this one read it
// (the directory is then loaded again). False for more than 255 entries or record numbers outside 1..255
// (with a message, nothing written) and after Cancel in the file-error box.
bool KlVerzSchreiben(VlGlobal& g, const std::vector<QString>& namen, const std::vector<quint8>& satzNr,
                     const std::vector<quint8>& pos, int anzahl);

// The position (1 to anzahl) of the class `name` in `namen`, 0 when absent. `name` comes back
// blank-padded and cut to eight characters; names compare by character code.
qint16 SucheKlasse(QString& name, const std::vector<QString>& namen, int anzahl);

// Appends a class to the in-memory directory with record number KlVerzAnzahl + 1 and the
// given position byte, gives AktKlasse a new empty pupil list (its other fields as the caller
// left them) and writes it as that record of KLALISTN.PNT (DateiNrKLALISTN). The directory
// file is written by the caller (KlVerzSchreiben). False, with a message, beyond 255 classes,
// and after a file error.
bool KlasseAnlegen(VlGlobal& g, const QString& name, quint8 pos);

// --- Pupil lists ---

// Reads class record satzNr of KLALISTN.PNT (DateiNrKLALISTN) into AktKlasse and unpacks its
// pupil list: the count, the order bytes and codes(1..count). False after a file error, and
// (with a message) when the count lies outside 0..172 or an entry outside 1..32767.
bool KlListeLesen(VlGlobal& g, int satzNr, qint16& anzahl, KlOrdnung& ordnung, KlListe& codes);
// What is wrong with the pupil list of the class record `k` (the range checks of KlListeLesen,
// and each pupil a record of a pupils' file of `schuelerSaetze` records); empty when nothing.
QString KlListeBefund(const KlassenSatz& k, qint64 schuelerSaetze);

// Rereads class record satzNr into AktKlasse, replaces the count, the order bytes and entries
// 1 to anzahl of its pupil list (the rest of the list and every other field keep their
// stored bytes) and writes it. False after a file error or for a count outside 0..172.
// Written under the write lock; refused (false, with a message) while the directory is locked,
// and when another program changed this pupil list since this program read it with
// KlListeLesen.
bool KlListeSchreiben(VlGlobal& g, int satzNr, qint16 anzahl, const KlOrdnung& ordnung, const KlListe& codes);
// The same in two steps, for a change that writes the pupil list together with other files:
// KlListeVorbereiten puts class record satzNr, read again, with the list into AktKlasse,
// refused as KlListeSchreiben refuses (the caller holds the write lock), and writes nothing;
// once the caller has written AktKlasse as record satzNr of KlListePfad, KlListeGeschrieben
// remembers the list as this program's own.
bool KlListeVorbereiten(VlGlobal& g, int satzNr, qint16 anzahl, const KlOrdnung& ordnung, const KlListe& codes);
void KlListeGeschrieben(VlGlobal& g, int satzNr);
QString KlListePfad(const VlGlobal& g);

// Appends satzNr as entry anzahl + 1; with 172 entries already, sets ueberlauf = 1 and
// changes nothing (else ueberlauf = 0).
void ListeAnfuegen(int satzNr, qint16& anzahl, KlListe& codes, qint16& ueberlauf);

// Removes the first entry holding satzNr: the entries behind it move up, the last is zeroed,
// anzahl shrinks by 1. When the list was sorted (sortiert != 0), sortiert shrinks by 1 if it
// was at least the removed position, and a sex order (ordnung < 255) shrinks by 1 if it was
// at least that position. A number not in the list changes nothing.
void ListenEintragLoeschen(int satzNr, qint16& anzahl, int& sortiert, int& ordnung, KlListe& codes);

// --- Lists for the windows ---

// Adds every class name (eight characters with their blanks) in directory order.
void KlassenInListe(const VlGlobal& g, ListenZiel& liste);

// Makes the class at directory position klassenPos the current pupil list
// (KlSchuelerSatzNr(1..n), KlSchuelerAnz) and shows its pupils as "family name call name"
// (both trimmed); selects the first line. DZSN.Pos ends as the record number of the last
// pupil. False after a file error or a bad list (the current list is then empty).
bool SchuelerInListe(VlGlobal& g, int klassenPos, ListenZiel& liste);

// Makes every pupil whose sort key starts with `prefix` (folded in place) the current pupil
// list, in key order and whatever his class, shown as the 30-character family name, "|" and
// the 20-character call name. The current list grows as far as the hits need. Without a hit
// shows "Keinen Schüler gefunden!" (title "Schülersuche") and leaves the current list as it
// was. Answers the number of hits.
int SucheSchueler(VlGlobal& g, QString& prefix, ListenZiel& liste);

// The larger of two numbers as a signed 16-bit value (held to -32768..32767).
qint16 GroessererWert(double a, double b);

} // namespace velto
