#pragma once
// The journal of a change to several files of one folder.
//
// A change that replaces, adds or removes several files (a rebuild, an upgrade, an import,
// the rewrite of the pupils' references, an unpacked archive) must leave the folder either
// wholly as it was or wholly changed, even when the program is killed or the machine loses
// power half-way. Before the first file is renamed, the plan of the change is written
// durably into the folder under a fixed name (the journal): for every file its name, where
// its new content waits and where its old content is kept. The journal's name says which
// way a leftover change goes:
//
//   JournalDateiName       every new file is complete: the change is carried through;
//   JournalZurueckName     the change failed or is being taken back: every old file is put
//                          back and every new one removed.
//
// The next load of the data set (JournalWiederherstellen) finishes what the journal says and
// removes the side files a change leaves behind; a side file that no journal names belongs to
// a change that never reached its journal, so nothing had been changed yet.
//
// Every name in a journal is relative to its folder; a journal that names anything outside
// the folder is not followed.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace velto {

// The journal, the journal of a change being taken back, and the prefix of every side file
// and staging folder of a change. Backups, archives, exports and folder scans leave out every
// name IstAustauschDatei accepts.
inline const QString JournalDateiName = QStringLiteral(".velto-journal");
inline const QString JournalZurueckName = QStringLiteral(".velto-journal-zurueck");
inline const QString AustauschNebenPraefix = QStringLiteral(".velto-tmp-");

// True for the journal and for the side files and staging folders of a change (a bare name,
// matched whatever its case).
bool IstAustauschDatei(const QString& name);

// Whether a file, folder or link stands at `pfad` (a link is not followed).
bool AustauschPfadDa(const QString& pfad);

// The file operations of a change. The standard one works on the file system; tests derive
// from it to make an operation fail or to stop every operation from a given one on, as a
// killed program would.
class Dateizugriff {
public:
    virtual ~Dateizugriff() = default;
    // Writes `inhalt` as the complete file `pfad` (created, or emptied first) and flushes it
    // to the disk. False, with *fehler set, when that failed; a part may have been written.
    virtual bool schreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler);
    // Writes every file as schreiben does. The file system writes them all first and then
    // waits for the disk once for all of them, not once per file; either way every file is
    // complete on the disk when the answer is true. False at the first failure (*fehler); the
    // files may then be written in part.
    virtual bool schreibenAlle(const QList<std::pair<QString, QByteArray>>& dateien, QString* fehler);
    // Makes the complete, closed files `dateien` durable, waiting for the disk once for all
    // of them (one sync of their file system) rather than once per file. False (*fehler) when
    // the disk reports a failed write.
    virtual bool sichernAlle(const QStringList& dateien, QString* fehler);
    // Renames `von` to `nach` in the same file system, replacing a file of that name.
    virtual bool umbenennen(const QString& von, const QString& nach, QString* fehler);
    // Deletes the file (or the empty folder); true when it is gone (or was never there).
    virtual bool entfernen(const QString& pfad);
    // Makes the renames and deletions in `ordner` durable.
    virtual void ordnerSichern(const QString& ordner);
};

// The file system.
Dateizugriff& StandardDateizugriff();

// One file of a change.
struct JournalEintrag {
    enum Art : char { Ersetzen = 'E', Entfernen = 'L' };
    Art art = Ersetzen;
    bool hatteAlt = false; // the file existed before the change
    QString ziel;          // its name
    QString neu;           // where its new content waits ("staging/name" allowed); empty for Entfernen
    QString alt;           // where its old content is kept while the change runs
    QString sicherung;     // where the old content stays after the change; usually empty
};

struct JournalPlan {
    QString beschreibung; // what the change is, in the user's words
    QList<JournalEintrag> eintraege;
    QStringList ordner;   // staging folders removed with the change
};

// The journal's text, and the plan read back from it. False for a journal that is damaged
// or names a path outside its folder.
QByteArray JournalText(const JournalPlan& plan);
bool JournalLesen(const QByteArray& text, JournalPlan& plan);

// The steps of a change on the folder `ordner`, each safe to repeat after an interruption
// at any point:
// vorwaerts: every file whose new content still waits is put in place, its old one aside.
bool JournalVorwaerts(Dateizugriff& fs, const QString& ordner, const JournalPlan& plan, QString* fehler);
// zurueck: every old file back under its name, every new file removed.
bool JournalZurueck(Dateizugriff& fs, const QString& ordner, const JournalPlan& plan, QString* fehler);
// abschliessen: the old files deleted (or kept as their `sicherung`), the staging folders
// and the journal removed.
bool JournalAbschliessen(Dateizugriff& fs, const QString& ordner, const JournalPlan& plan, const QString& journal,
                         QString* fehler);

// What the load found.
struct JournalBericht {
    enum Ergebnis { Nichts, Vollendet, Zurueckgenommen, Verworfen, Fehler };
    Ergebnis ergebnis = Nichts;
    QString beschreibung; // the change, as its journal named it
    QString fehler;       // why it could not be finished
};

// Finishes a change left in `ordner` and removes side files of changes that never reached
// their journal. Nichts when there was nothing to do; Verworfen when only such side files
// were found (the data had not been changed).
JournalBericht JournalWiederherstellen(const QString& ordner, Dateizugriff* fs = nullptr);

// The user's message about a recovery; empty for Nichts.
QString JournalMeldung(const JournalBericht& bericht, const QString& ordner);

} // namespace velto
