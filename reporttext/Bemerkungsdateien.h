#pragma once
// Remark files: a pupil's own text of one remark field, kept as a rich-text file in the data
// folder, and the one helper that keeps these files with their pupils.
//
// A remark file is named by report kind, class, the pupil's position in the class list,
// family name and field index, joined by "_", ending in ".RTF":
//     J_7-a_3_Beispiel_1.RTF   (annual report, class "7/a", position 3, first field)
// The parts taken from records (kind, class, family name) go through the safe-name helper
// (SicherName): "/" becomes "-", and nothing in them can lead out of the data folder. The
// folder itself is untouched. Existing files are found whatever the case of their names.
//
// Because the list position is part of the name, every change of a class list that moves
// pupils (re-sorting, removing an entry, moving a pupil to another class, renaming the class
// or a pupil) must move the pupils' remark files along: BemerkungsdateienUmziehen is the one
// place that does it, for the class editor, the index rebuild and the list operations alike.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace velto {

struct VlGlobal;

// The file name (without folder) of a remark file. klasse and familienname are used with
// blanks trimmed; the position is written without blanks.
QString BemerkungsdateiName(const QString& art, const QString& klasse, int listenPos, const QString& familienname,
                            int feld);

// The name up to and including the "_" before the field index.
QString BemerkungsdateiAnfang(const QString& art, const QString& klasse, int listenPos, const QString& familienname);

// A remark file read for a field: found whatever the case of its name. Fehler (with the
// system's description) when something stands at its name that cannot be read: no plain file
// (a pipe, a device, a folder), one beyond the length a document may have, or one the system
// refuses; a field showing such a file must not be saved over it.
struct BemerkungsdateiInhalt {
    enum Zustand { Fehlt, Geladen, Fehler };
    Zustand zustand = Fehlt;
    QByteArray inhalt;
    QString fehler;
};
BemerkungsdateiInhalt BemerkungsdateiLaden(const QString& pfad);
// The most a remark file may hold to be read: as much as any RTF document read.
qint64 BemerkungsdateiHoechstens();

// The full path of the current pupil's remark file for field `feld`: data folder, report kind
// (report part 1), class (K_NAME of AktKlasse), the given list position and the family name.
// The report-entry windows pass KlSchuelerPos, the printing side the position it prints.
QString BemerkungsdateiPfad(const VlGlobal& g, int listenPos, int feld);
// The same path up to the field index (data folder and BemerkungsdateiAnfang): the field's
// file is this, the field index and ".RTF".
QString BemerkungsdateiStamm(const VlGlobal& g, int listenPos);

// --- Moving remark files with their pupils ---

// One pupil whose name parts change: where its files are named now, and where they belong.
// posNeu 0 means the pupil has left the list: its files are deleted, so that no pupil who
// later comes to that place under the same family name inherits them.
struct BemerkungsUmzug {
    QString klasseAlt;
    int posAlt = 0;
    QString nameAlt;
    QString klasseNeu;
    int posNeu = 0;
    QString nameNeu;
};

// The moves for a class list that changed from `alteListe` to `neueListe` (record numbers
// of the pupils in list order; an entry absent from the new list has left it). familienname
// gives the family name of a record number. Pupils whose position does not change need no
// move and are left out.
QList<BemerkungsUmzug> UmzuegeFuerListe(const QString& klasse, const QList<int>& alteListe,
                                        const QList<int>& neueListe,
                                        const std::function<QString(int satzNr)>& familienname);

// The same for the current data set when the caller holds record numbers: the family names
// are read from DZSN.DAT, and the files are moved at once. Call it after a class list has
// been re-sorted or an entry removed (the class editor, the rebuild of the lists, sorting a
// class), with the list before and after.
bool BemerkungsdateienNachListe(VlGlobal& g, const QString& klasse, const QList<int>& alteListe,
                                const QList<int>& neueListe, QString* fehler = nullptr);

// Renames the remark files (every report kind and field index, names matched without regard
// to case) of the pupils in `umzuege` inside datPfad. Positions may be swapped or rotated:
// the files are first moved aside under temporary names and then to their new names, an
// existing file of a new name being replaced. On a failure the files moved so far are put
// back where possible; *fehler describes the failure.
bool BemerkungsdateienUmziehen(const QString& datPfad, const QList<BemerkungsUmzug>& umzuege,
                               QString* fehler = nullptr);

// The same moves as a list, for a caller that makes them part of a larger change: each
// remark file found for a pupil in `umzuege`, with the name it gets (empty: it goes).
struct BemerkungsVerschiebung {
    QString alt; // full path now
    QString neu; // file name in the same folder; empty when the file is deleted
};
QList<BemerkungsVerschiebung> BemerkungsdateienPlanen(const QString& datPfad, const QList<BemerkungsUmzug>& umzuege);

// --- Saving a remark field (the first and second fields of ZeugnJ and ZeugnLB57) ---

// An empty slot of the text-module slot lists: two characters of code 0, then "0".
QString LeererBausteinSlot();

// The document of a remark field as RTF, by field index (1 the first field, 0 the second).
using BemerkungsfeldRtf = std::function<QByteArray(int feld)>;

// Brings a remark field's entries up to date when the pupil is saved.
//   vorher: the own-text flag stored so far ("J" own text, "N" text modules);
//   eigen:  the new flag, in; the flag to store, out;
//   anzahl, liste: the field's count character and slot list, in and out;
//   bausteinSlots: for the first field, the slots of the text modules now in the field;
//   datei: the path of the field's remark file.
// "N" then "N": the first field's entries are reset (module slots, then empty slots, cut to
// 108 characters; count 0; flag "N"); the second field stays. "J" then "N": the same reset
// for the first field, count 0 for both. Every other pair saves the field's document into its
// remark file (written beside it and renamed over an old one) and sets the count to 0, so that
// no lines stored earlier are printed instead of the own text. False when the file could not
// be written (*fehler tells why); the entries are left as they came then.
// The entries alone, for a caller that writes the file itself (as part of a larger change):
// the flag, count and list as above; true when the field's document is to be saved into its
// remark file.
bool BemerkEintraegeSetzen(const QString& vorher, QString& eigen, QString& anzahl, QString& liste, bool erstesFeld,
                           const QString& bausteinSlots);

bool BemerkRtfSpeichern(const QString& vorher, QString& eigen, QString& anzahl, QString& liste, bool erstesFeld,
                        const QString& bausteinSlots, const QString& datei, const BemerkungsfeldRtf& rtf,
                        QString* fehler = nullptr);

// The same for the current pupil at KlSchuelerPos: the stored flag is report part 8 (first
// field) or 14 (second field).
bool BemerkRtf(VlGlobal& g, QString& anzahl, QString& liste, QString& eigen, bool erstesFeld,
               const QString& bausteinSlots, const BemerkungsfeldRtf& rtf, QString* fehler = nullptr);

} // namespace velto
