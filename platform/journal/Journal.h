#pragma once
// The journal of a change to several files of one folder.
//
// A change that replaces, adds or removes several files (a rebuild, an upgrade, an import,
// the rewrite of the pupils' references, an unpacked archive) must leave the folder either
// wholly as it was or wholly changed, even when the program is killed or the machine loses
// power half-way. Before the first file is renamed, the plan of the change is written
// durably into the folder (the journal): for every file its name, where its new content waits
// and where its old content is kept. The journal's name says which way a leftover change goes:
//
//   JournalDateiName       every new file is complete: the change is carried through;
//   JournalZurueckName     the change failed or is being taken back: every old file is put
//                          back and every new one removed.
//
// Several programs may change files of one folder at the same time (workstations on a shared
// data folder). So every journal and side file carries the writing program's token
// (JournalKennung: ".velto-journal.<token>", ".velto-tmp-<token>-..."), and a change holds the
// operating-system lock of its token (platform/journal/Sperre.h) from before its first side file
// to after its last: a journal or side file whose lock is free was left over, on whichever
// computer its program ran and however old it is; one whose lock is held belongs to a change
// that runs (or that another program is taking over), and is never touched. Neither the
// computer nor the process a journal names decides it.
// The next load of the data set (JournalWiederherstellen) finishes what the left-over journals
// say. Side files that no journal names are never deleted: they are set aside into the
// folder's "sicherungen" under readable names, and the message says whether their change had
// begun. A running program that meets a left-over journal takes it over as well, under the
// write lock of the data set (JournalAufnahme).
//
// Every name in a journal is relative to its folder; a journal that names anything outside
// the folder is not followed. A journal ends in a checksum of its own text and keeps the size
// and checksum of every side file whose content it would put in a data file's place (the
// copies of a change in place, the new files of a swap). Before a load acts on a journal it
// checks the whole of it against the folder: a journal that is damaged, or that would remove
// or replace a file it did not create or copy itself, is refused and nothing is changed.
#include "platform/journal/Fehlertexte.h"
#include "platform/journal/Namen.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <QStringList>
#include <functional>
#include <memory>

struct stat;

namespace velto {


// The name of this program's journal (zurueck: of a change being taken back), or of the
// program with the token `kennung`; an empty token gives the name without token that earlier
// versions wrote.
QString JournalName(bool zurueck, const QString& kennung = JournalKennung());
// The token the journal name `journal` carries; empty for one without (an earlier version's)
// and for a name that is no journal's.
QString JournalNamensKennung(const QString& journal);

// The writer of a journal, as far as its name and text tell (for the user's messages only).
struct JournalBesitzer {
    QString kennung; // the token; empty for a journal without one
    QString rechner; // computer name
    qint64 pid = 0;  // process on that computer
};
// Whether the change of the program with token `besitzer.kennung` in `ordner` runs, decided
// from what can be read of its lock (Sperre.h), and "cannot be told" is a state of its own:
//   Laeuft           its lock is held, and nothing says its holder is in no change;
//   Liegengeblieben  its lock is free, or the journal carries no token (an earlier version's);
//   Unbestimmt       its lock cannot be tested (a link, a folder, another user's unreadable file,
//                    a file system without locks), or it is held by another program while this
//                    one holds the data set's write lock of the folder (JournalAufnahme::erlaubt):
//                    every change of the data set holds that lock while its journal exists, so
//                    the holder is in no change of it (a program that hangs).
// An undetermined change is neither finished nor taken back, and nothing is written over it:
// `grund` names the lock file and why, `abhilfe` what the coordinator can do.
struct AenderungsLage {
    enum Art { Laeuft, Liegengeblieben, Unbestimmt };
    Art art = Liegengeblieben;
    QString grund;
    QString abhilfe;
};
AenderungsLage JournalAenderungsLage(const QString& ordner, const JournalBesitzer& besitzer);
// Whether the change is not known to be left over (it runs, or its state cannot be told): such a
// change is never taken over.
bool JournalBesitzerLebt(const QString& ordner, const JournalBesitzer& besitzer);

// A journal in a folder and the state of its change.
struct JournalLage {
    QString journal; // its file name
    JournalBesitzer besitzer;
    AenderungsLage lage;
};
// Every journal in `ordner` with the state of its change.
QList<JournalLage> JournalLagen(const QString& ordner);
// The change of an undetermined journal in the user's words: the folder, the change, why its
// state cannot be told and what the coordinator can do. The caller adds what is not done.
QString JournalUnbestimmtText(const QString& ordner, const JournalLage& lage);
// The computer name journals and presence files carry.
QString JournalRechnerName();
// Whether a process of this computer runs.
bool JournalProzessLaeuft(qint64 pid);

struct JournalBericht;

// What a running program needs from the layers above to take over a left-over change it meets
// (the load installs it): whether it holds the data set's write lock for `ordner`, how the user
// is told, and who changed a file of the data set last (empty: not known). Each may be empty.
struct JournalAufnahme {
    std::function<bool(const QString& ordner)> erlaubt;
    std::function<void(const QString& ordner, const JournalBericht& bericht)> melden;
    std::function<QString(const QString& ordner, const QString& datei)> aenderer;
    // A change of these files (names relative to `ordner`) stands.
    std::function<void(const QString& ordner, const QStringList& dateien)> geaendert;
};
void setJournalAufnahme(JournalAufnahme aufnahme);
const JournalAufnahme& journalAufnahme();

// The journals in `ordner` whose lock is free (changes left over to be finished).
QStringList VerwaisteJournale(const QString& ordner);
// JournalLagen for a program that holds the data set's write lock for `ordner`
// (JournalAufnahme::erlaubt), without listing the folder again: every change of the data set
// holds that lock while its journal exists, and taking the lock finishes what was left over
// (JournalLiegengebliebeneAufnehmen), so no other program's journal appears there while it is
// held; the journals the last recovery left there are looked at again, each by its lock. This
// program's own journals are not among them (its caller looks at their names).
QList<JournalLage> JournalLagenUnterSchreibsperre(const QString& ordner);
// Every journal in `ordner`, whoever wrote it.
QStringList AlleJournale(const QString& ordner);
// The change the journal `journal` of `ordner` names, as far as its text can be read (a
// journal that is a link is not read); empty when it names none.
QString JournalBeschreibung(const QString& ordner, const QString& journal);


// True for the journal and for the side files and staging folders of a change (a bare name,
// matched whatever its case).
bool IstAustauschDatei(const QString& name);

class Ordnerplatz;

// Whether a file, folder or link stands at `pfad` (a link is not followed).
bool AustauschPfadDa(const QString& pfad);
// The same at a place the operation found once.
bool AustauschPlatzDa(const Ordnerplatz& platz);

// The file operations of a change. The standard one works on the file system; tests derive
// from it to make an operation fail or to stop every operation from a given one on, as a
// killed program would.
class OffenerOrdner;
class Ordnerplatz;

class Dateizugriff {
public:
    virtual ~Dateizugriff() = default;
    // Writes `inhalt` as the complete file `pfad` (created, or emptied first) and flushes it
    // to the disk. A side file of a change (its name begins with AustauschNebenPraefix) is
    // created as a new file only (NeueDatei.h): a file or link at its name refuses the write.
    // False, with *fehler set, when that failed; a part may have been written.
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
    // Write as schreibenAlle and schreibenAn do, without waiting for the disk: the caller makes
    // the files durable together (sichernAlle) before anything relies on them. An access of a
    // test that does not say otherwise writes and waits as schreibenAlle and schreibenAn do.
    virtual bool schreibenAlleOhneWarten(const QList<std::pair<QString, QByteArray>>& dateien, QString* fehler)
    {
        return schreibenAlle(dateien, fehler);
    }
    virtual bool schreibenAnOhneWarten(const QString& pfad, qint64 ab, const QByteArray& inhalt, QString* fehler)
    {
        return schreibenAn(pfad, ab, inhalt, fehler);
    }
    // Renames `von` to `nach` in the same file system, replacing a file of that name.
    virtual bool umbenennen(const QString& von, const QString& nach, QString* fehler);
    // The same to the name `nach` in the opened folder `in`: the file lands in the folder as it
    // was opened, whatever stands at that folder's name meanwhile.
    virtual bool umbenennenIn(const QString& von, const OffenerOrdner& in, const QString& nach, QString* fehler);
    // Writes `inhalt` as the new file `name` in the opened folder `ordner` (made there as a new
    // file only: anything that stands at the name refuses it) and flushes it to the disk.
    virtual bool schreibenIn(const OffenerOrdner& ordner, const QString& name, const QByteArray& inhalt, QString* fehler);
    // Writes `inhalt` into the existing file `pfad` from byte `ab` on and flushes it to the
    // disk (a record written in place).
    virtual bool schreibenAn(const QString& pfad, qint64 ab, const QByteArray& inhalt, QString* fehler);
    // Deletes the file (or the empty folder); true when it is gone (or was never there).
    virtual bool entfernen(const QString& pfad);
    // Gives the file `ziel` the second name `name` (a hard link; nothing stands at `name`), so
    // that it keeps its content under that name when a new file is renamed over `ziel`. False
    // (*fehler) where that failed or the file system has no such links.
    virtual bool verknuepfen(const QString& ziel, const QString& name, QString* fehler);
    // The same at places the operation found once (Ordnerplatz: the folder as the place opened
    // it, its path never looked up again): a whole file written, renamed from place to place,
    // removed. An access of a test that does not say otherwise acts on the places' paths
    // through the forms above.
    virtual bool schreibenAm(const Ordnerplatz& platz, const QByteArray& inhalt, QString* fehler);
    virtual bool umbenennenAm(const Ordnerplatz& von, const Ordnerplatz& nach, QString* fehler);
    virtual bool entfernenAm(const Ordnerplatz& platz);
    // verknuepfen: the file at `ziel` given the second name at `name`.
    virtual bool verknuepfenAm(const Ordnerplatz& ziel, const Ordnerplatz& name, QString* fehler);
    // The file the change wrote at `von` (its device and node as written: `geschrieben`) put at
    // its name `nach`: renamed as umbenennenAm renames, and then checked as every written file is
    // (GeschriebenesEinsetzen): false, *fehler naming what came to stand there, where the name
    // does not lead to that very file (what stood there is taken away from the name).
    // The file system exchanges what stood at the name with the file written and puts it back
    // where the check fails; an access of a test that does not say otherwise renames through
    // umbenennenAm (which it may stop there) and takes what it put there away again.
    virtual bool einsetzenAm(const Ordnerplatz& von, const Ordnerplatz& nach, const struct ::stat& geschrieben,
                             QString* fehler);
    // Several files written whole at their places as schreibenAlle writes them, and a part of an
    // existing file written as schreibenAn writes it, at its place.
    virtual bool schreibenAlleAm(const QList<std::pair<const Ordnerplatz*, QByteArray>>& dateien, QString* fehler);
    virtual bool schreibenAnAm(const Ordnerplatz& platz, qint64 ab, const QByteArray& inhalt, QString* fehler);
    // schreibenAlleOhneWarten, schreibenAnOhneWarten and sichernAlle at places found once.
    virtual bool schreibenAlleAmOhneWarten(const QList<std::pair<const Ordnerplatz*, QByteArray>>& dateien,
                                           QString* fehler);
    virtual bool schreibenAnAmOhneWarten(const Ordnerplatz& platz, qint64 ab, const QByteArray& inhalt, QString* fehler);
    virtual bool sichernAlleAm(const QList<const Ordnerplatz*>& dateien, QString* fehler);
    // Makes the renames and deletions in `ordner` durable.
    virtual void ordnerSichern(const QString& ordner);
    // The same of the opened folder `ordner`, as it was opened, whatever stands at its name now.
    virtual void ordnerSichernIn(const OffenerOrdner& ordner);
};

// The file system.
Dateizugriff& StandardDateizugriff();

// The size and checksum of a side file's content, as the journal keeps them.
struct JournalPruefsumme {
    qint64 groesse = -1; // < 0: none kept
    QByteArray summe;    // hex
    bool da() const { return groesse >= 0; }
    bool operator==(const JournalPruefsumme&) const = default;
};
JournalPruefsumme JournalPruefsummeVon(const QByteArray& inhalt);
// The same of a file's content, or of `laenge` bytes from `ab` on, read piece by piece: no
// file is held whole in memory. nullopt when it cannot be read or is shorter than the part,
// with the file and the reason in *fehler.
std::optional<JournalPruefsumme> JournalPruefsummeDerDatei(const QString& pfad, qint64 ab = -1, qint64 laenge = 0,
                                                          QString* fehler = nullptr);
// The same of the file at a place the operation found once.
std::optional<JournalPruefsumme> JournalPruefsummeAmPlatz(const Ordnerplatz& platz, qint64 ab = -1, qint64 laenge = 0,
                                                         QString* fehler = nullptr);

// One file of a change.
struct JournalEintrag {
    enum Art : char { Ersetzen = 'E', Entfernen = 'L' };
    Art art = Ersetzen;
    bool hatteAlt = false; // the file existed before the change
    QString ziel;          // its name
    QString neu;           // where its new content waits ("staging/name" allowed); empty for Entfernen
    QString alt;           // where its old content is kept while the change runs
    QString sicherung;     // where the old content stays after the change; usually empty
    qint64 ab = -1;        // >= 0: the file is changed in place from this byte on and `alt`
                           // holds only the old bytes there (a record), not the whole file
    JournalPruefsumme altSumme; // of the copy at `alt`, when the change wrote one
    JournalPruefsumme neuSumme; // of the new content at `neu`; in a change in place, of what the
                                // change wrote into the file (or its part), recorded before it
                                // was written: a file that holds neither this nor what it held
                                // before was changed since, and is not touched
    bool offen = false;    // a change in place: its own code may yet write the file itself (not
                           // through the change), so that what the file holds is known only up
                           // to the journal's last text; a taking back puts the file back from its
                           // copy whatever it holds then. Cleared for a file the change writes
                           // through itself, and for every file when the change records its end.
    qint64 angelegt = -1;  // >= 0: the file did not exist and the change created it from `neu`,
                           // whose file number this is. The taking back removes it only when it
                           // holds what the change wrote into it (neuSumme), is still empty, or
                           // is that very file cut short by a kill while it was written.
};

// The file number (inode) of the file at `pfad`, not following a link; -1 when there is none.
qint64 JournalDateiNummer(const QString& pfad);
// The same at a place the operation found once.
qint64 JournalDateiNummerAm(const Ordnerplatz& platz);

struct JournalPlan {
    QString beschreibung; // what the change is, in the user's words
    QList<JournalEintrag> eintraege;
    QStringList ordner;   // staging folders removed with the change
    JournalBesitzer besitzer; // the program writing it (set by the writer)
    bool mitPruefsumme = true; // read back: the text carried its checksum (journals of earlier
                               // versions carry none)
    qint64 anzahl = -1;        // read back: how many entries the journal announced before them
                               // (-1: it announced none); a cut journal reads fewer
    bool mitEnde = false;      // read back: its end line is there (the writer got to its end)
    QDateTime geschrieben;     // read back: when the journal file was last written (invalid: unknown)
};

// The journal's text, and the plan read back from it. False for a journal that is damaged
// (its checksum does not match), names a path outside its folder or a file twice.
QByteArray JournalText(const JournalPlan& plan);
bool JournalLesen(const QByteArray& text, JournalPlan& plan);
// A damaged journal as far as its lines can be read, whatever its checksum: the lines that
// are not as the writer writes them go to `unlesbar`. False when it is no journal at all.
// Only for naming a refused change and for putting its kept copies back, each of which
// carries its own checksum. plan.mitEnde and plan.anzahl tell whether the text reaches its end
// and how many entries it announced.
bool JournalLesenTeilweise(const QByteArray& text, JournalPlan& plan, QList<QByteArray>& unlesbar);
// Whether the journal of `plan` would be read back, decided on the plan without writing its
// text and reading it again (a change asks before it begins): as JournalLesen(JournalText(plan)).
bool JournalPlanLesbar(const JournalPlan& plan);

// The places of a change's files, each found once: the change's folder opened once (or given as
// its caller opened it), and every name of its journal (a file, where its new content waits,
// where its old one is kept, its backup, a staging folder, the journal) a place from that folder,
// found the first time it is asked for and the same place every later time; a name in a
// subfolder from that subfolder, entered once from the folder above it, never through a link (a
// folder its maker opened, a staging folder, taken as it was opened). So every look, checksum,
// rename and removal of the change acts on the files found, never on a path looked up again.
class JournalOrte {
public:
    // The folder at `ordner` opened (as every file of it is reached: a folder held as it is held).
    explicit JournalOrte(const QString& ordner);
    // The folder as its caller opened it (a second descriptor of it is kept).
    explicit JournalOrte(const OffenerOrdner& ordner);
    ~JournalOrte();
    JournalOrte(const JournalOrte&) = delete;
    JournalOrte& operator=(const JournalOrte&) = delete;

    // The folder `rel` below the folder ('/' between names) as its maker opened it: the names in
    // it are found from that folder (a second descriptor of it is kept).
    void unterordnerGeben(const QString& rel, const OffenerOrdner& ordner);
    const OffenerOrdner& ordner() const;
    const QString& pfad() const;
    // The place of `rel` (a name relative to the folder, '/' between names).
    const Ordnerplatz& platz(const QString& rel) const;
    // Whether a link stands at `rel` or on its way from the folder; for a data file (istZiel)
    // only on its way: the file that is a link itself is moved aside or replaced as the link.
    bool linkImWeg(const QString& rel, bool istZiel) const;
    // What the new content waiting at `rel` is (device and node), as the change's write left it
    // or as a recovery's check found it: the rename that puts it at its name is checked against
    // that (Dateizugriff::einsetzenAm). gesehen: nullptr when nothing was told.
    void geschriebenMerken(const QString& rel, const struct ::stat& stand) const;
    const struct ::stat* gesehen(const QString& rel) const;

private:
    const OffenerOrdner& unterordner(const QString& rel) const;
    struct Daten;
    std::unique_ptr<Daten> m_d;
};

// The steps of a change on the folder `ordner`, each safe to repeat after an interruption
// at any point:
// vorwaerts: every file whose new content still waits is put in place, its old one aside.
bool JournalVorwaerts(Dateizugriff& fs, const QString& ordner, const JournalPlan& plan, QString* fehler);
// zurueck: every old file back under its name, every new file removed. *erledigt (when given)
// lists the files put back or removed so far, also when a later one failed.
bool JournalZurueck(Dateizugriff& fs, const QString& ordner, const JournalPlan& plan, QString* fehler,
                    QStringList* erledigt = nullptr);
// abschliessen: the old files deleted (or kept as their `sicherung`), the staging folders
// and the journal removed.
bool JournalAbschliessen(Dateizugriff& fs, const QString& ordner, const JournalPlan& plan, const QString& journal,
                         QString* fehler);
// The same three at the places of `orte`, each file found once for all of them.
bool JournalVorwaerts(Dateizugriff& fs, const JournalOrte& orte, const JournalPlan& plan, QString* fehler);
bool JournalZurueck(Dateizugriff& fs, const JournalOrte& orte, const JournalPlan& plan, QString* fehler,
                    QStringList* erledigt = nullptr);
bool JournalAbschliessen(Dateizugriff& fs, const JournalOrte& orte, const JournalPlan& plan, const QString& journal,
                         QString* fehler);

// What the load found.
struct JournalBericht {
    // Abgelehnt: a journal refused before anything was done (damaged, or it would remove or
    // replace a file it did not create or copy); the data set must not be opened.
    enum Ergebnis { Nichts, Vollendet, Zurueckgenommen, Verworfen, Fehler, Abgelehnt };
    Ergebnis ergebnis = Nichts;
    QString beschreibung; // the change, as its journal named it
    QString fehler;       // why it could not be finished, or why it was refused; Zurueckgenommen: why a
                          // change to be finished was taken back (its new content out of reach)
    QString journal;      // Abgelehnt: the journal's file name
    QStringList dateien;  // Abgelehnt: the files of the change, as far as its journal is readable;
                          // Zurueckgenommen by the kept copies: the files put back (a caller may
                          // name them otherwise, a line each)
    QStringList geaendertSeit; // Abgelehnt: files changed since the change left them ("name" or
                               // "name (von wem)")
    QStringList beiseite;      // Zurueckgenommen: files that held neither state, set aside into
                               // `ablage` before their old content was put back ("name" or
                               // "name (von wem)")
    QStringList stehenGeblieben; // Vollendet: files at names the change removed that it did
                                 // not write there (made since), left as they are ("name" or
                                 // "name (von wem)")
    QString ablage;       // Verworfen: the folder the side files were set aside into;
                          // Zurueckgenommen: the folder `beiseite` went to
    bool abgeschlossen = false; // Verworfen: the change had ended (its journal was removed as its
                                // last step) rather than not begun; Fehler with datenUnberuehrt too
    QStringList stehenGelassen; // folders at the program's names this account did not make, or
                                // that hold what it did not make, left as they are (the text
                                // naming each and its owner, OrdnerBewiesenLeeren; once each)
    bool datenUnberuehrt = false; // Fehler: only setting a journal-less change's side files aside
                                  // failed; no data file was touched
    QList<JournalBericht> weitere; // further journals of programs that are gone
};

// Finishes the changes left over in `ordner` (their locks free) and sets aside the side files
// of changes whose journal is missing (JournalAblegen, into "sicherungen/Hilfsdateien_<time>");
// the journals and side files of running changes stay. nurNebendateien: journals stay too (a
// load without the data set to itself). Nichts when there was nothing to do; Verworfen when only
// such side files were found. Every journal to act on is checked first (JournalPruefen); when
// one is refused, nothing in the folder is changed and the answer is Abgelehnt.
JournalBericht JournalWiederherstellen(const QString& ordner, Dateizugriff* fs = nullptr, bool nurNebendateien = false);
// The same for the left-over journals only, for a running program that meets them: side files
// without a journal stay for the next load. `namen`: the names of `ordner` that begin with
// JournalDateiName, read by the caller once it held the data set's write lock, so that the
// folder is not read twice; read here otherwise.
JournalBericht JournalLiegengebliebeneAufnehmen(const QString& ordner, Dateizugriff* fs = nullptr,
                                                const QStringList* namen = nullptr);

// Whether the load may act on the journal `plan` of `ordner` (zurueck: one that takes its
// change back) as the folder stands now. False, with *grund, when it would put a side file in
// a data file's place whose content is not what the journal kept, remove a file the change
// did not add, or replace a file without keeping it; or when a file of the change holds
// neither what the change left in it nor what the step would make of it (changed since:
// *geaendert names every such file). Every copy it would put back, every file it would replace
// or remove and every file it created must be bound to a checksum in it: a journal without
// them (an earlier version's, or forged) is refused.
// Taking a change back, a file of an entry still being written when the change died (what it
// left there is not known) or of a removal (a file now stands at its name) that holds neither
// state is no refusal where the caller gives `beiseite`: such files are listed there, and the
// caller sets them aside (JournalSeitherGeaenderteAblegen) before anything is put back.
// Finishing a change, a file that stands at a name the change removes and is not the file the
// change found there (written there since) is no refusal where the caller gives `stehenLassen`:
// such files are listed there, and the caller finishes the change without them, naming them.
// Finishing a change, new content that waits where this account cannot reach it (the run's own
// folder of another account) or is gone, for a file not in its place yet, is a refusal that
// *neuVerloren (where given) tells: such a change can only be taken back.
bool JournalPruefen(const QString& ordner, const JournalPlan& plan, bool zurueck, QString* grund,
                    QStringList* geaendert = nullptr, QStringList* beiseite = nullptr,
                    QStringList* stehenLassen = nullptr, bool* neuVerloren = nullptr);
// The same at the places of `orte` (the recovery's folder opened once, each file of it found once
// for the check and the steps that follow it); a new content checked is known to `orte` as what
// JournalVorwaerts then puts in place.
bool JournalPruefen(const JournalOrte& orte, const JournalPlan& plan, bool zurueck, QString* grund,
                    QStringList* geaendert = nullptr, QStringList* beiseite = nullptr,
                    QStringList* stehenLassen = nullptr, bool* neuVerloren = nullptr);

// Where the files of a refused or taken-back change are set aside: the folder
// "sicherungen/Abgelehnte_Aenderung_<yyyyMMdd_hhmmss>" of `ordner`, named by when the journal
// `journal` was last written; one that holds another change's journal already takes "_2",
// "_3", ... A way out or a recovery run again after a kill takes the same folder.
QString JournalAbgelehntOrdner(const QString& ordner, const QString& journal);
// Sets the files `dateien` of the change `plan` (names relative to `ordner`, as JournalPruefen
// listed them) aside into "<ablage>/Seither_geaendert/": a whole file renamed there, the part of
// a file changed in place copied there ("<file>_ab_Byte_<n>"); each under a name not taken yet,
// made durable before the caller puts anything back. False (*fehler) at the first failure.
bool JournalSeitherGeaenderteAblegen(Dateizugriff& fs, const QString& ordner, const JournalPlan& plan,
                                     const QStringList& dateien, const QString& ablage, QString* fehler);

// Sets the side files `nebendateien` of `ordner` (bare names) and then the journal `journal`
// (empty: none) aside into the folder `ziel`, each renamed, never deleted, under a readable
// name (JournalAblageName); the journal goes last, so that a kill leaves every side file
// either beside its journal or set aside. A file already set aside under that name is not
// overwritten: the next free name is taken. False (*fehler) at the first failure.
bool JournalAblegen(Dateizugriff& fs, const QString& ordner, const QStringList& nebendateien, const QString& journal,
                    const JournalPlan* plan, const QString& ziel, QString* fehler);
// Where a side file (or the journal) goes in such a folder: "Stand_vor_der_Aenderung/<file>" for
// a kept copy ("<file>_ab_Byte_<n>" for a part of a file), "Neuer_Stand/<file>" for new
// content, "Protokoll_der_Aenderung.txt" for the journal, "Protokollentwurf.txt" for a journal
// that never took its name; empty for a bookkeeping file that is no part of a change. `plan`
// (may be null) names the files of the journal's entries.
QString JournalAblageName(const QString& name, const QString& journal, const JournalPlan* plan);
// For tests only: called, where set, with the path of each folder the setting aside has made (or
// entered) and opened, before anything goes into it (AblageOrdnerGemacht); empty: none.
void setAblageOrdnerHaken(std::function<void(const QString& ordner)> haken);
// A folder to set files aside into (or a list of them) was made and opened at `ordner`, and
// nothing went into it yet: tells the tests' hook.
void AblageOrdnerGemacht(const QString& ordner);
// The side files of the program with token `kennung` in `ordner` (bare names).
QStringList JournalNebendateien(const QString& ordner, const QString& kennung);
// Removes what programs that are gone were writing in `ordner` outside a change (an archive
// being written beside its place, its probe and the zip library's temporary file, a presence or
// lock file being written) and their lock files: side files whose program's lock is free and
// that are no part of a change (JournalAblageName gives them no place), each program's taken
// away under its lock (a folder only where this account proves it made it). Side files of a
// change stay, for the load to set aside. For a folder
// that no load looks after (where an archive is written), before the next archive goes there.
void JournalVerwaisteHilfsdateienEntfernen(const QString& ordner);

// Removes in `ordner` (a folder the program makes folders in below the data folder `datenordner`:
// its work folder of exports and read-backs, its backups' folder) the folders, and files, that
// programs that are gone left half made there (IstWerdenderOrdner), each program's taken under
// its lock in the data folder; a folder only where this account proves it made it
// (OrdnerBewiesenLeeren), another stays. The load's sweep of a data folder does so for its
// folder "sicherungen" and its work folder "tempaq" as well, and names what it left.
void JournalHalbAngelegtesEntfernen(const QString& ordner, const QString& datenordner);

// The first way out of a refused journal `journal` of `ordner`: every file of its change
// back as it was before the change, each kept copy checked against the checksum its journal
// line recorded and every file the change created removed only when it is that file; a copy
// goes only after its file was put back from it, the journal last. It acts only on a journal
// that accounts for its whole change: the entries it announced are all there and readable (or,
// announcing none, its end line is), and every kept copy its program left is named by one of
// them; and never over a file changed since the change left it. A
// journal damaged in a line that names a file, cut short, or a copy or file that fails its
// check, is refused with nothing changed (Abgelehnt, fehler: why). Zurueckgenommen: `dateien`
// lists what was put back or removed. Fehler: it stopped half-way; fehler names what had
// been put back by then.
JournalBericht JournalKopienZuruecklegen(const QString& ordner, const QString& journal, Dateizugriff* fs = nullptr);
// Whether that way out would act on the journal as the folder stands now (its lock is taken
// and given back to find out); false with *grund (why not, as its refusal would say).
bool JournalKopienMoeglich(const QString& ordner, const QString& journal, QString* grund = nullptr);

// What a file of a change holds now, by the checksums its journal recorded.
struct JournalDateiStand {
    enum Stand {
        Vorher,  // as before the change (or, one the change created, not there)
        Nachher, // what the change wrote (a file it removed: gone)
        Weder,   // neither: changed since, or written in part, or what the change wrote is not known
        Fehlt,   // gone, though it was there before and the change did not remove it
        Leer,    // a whole file there without a byte (whatever either state was): a file the
                 // change made empty first, before what it was to hold was written
    };
    QString ziel;     // its name in the folder
    qint64 ab = -1;   // >= 0: only `laenge` bytes from here on are the change's (a record)
    qint64 laenge = 0;
    Stand stand = Weder;
};
// Each file of the change whose journal `journal` lies in `ordner`, as far as its readable
// lines name them; empty when it cannot be read or is a link.
QList<JournalDateiStand> JournalDateiStaende(const QString& ordner, const QString& journal);

// The user's message about a recovery; empty for Nichts. It names at most
// JournalDateienGezeigt files of a change.
QString JournalMeldung(const JournalBericht& bericht, const QString& ordner);

// The files of a change as a message names them: the first JournalDateienGezeigt, then
// "… und N weitere" for the rest, so that a change of thousands of files still fits a box.
constexpr int JournalDateienGezeigt = 20;
QString JournalDateienText(const QStringList& dateien);

// What the journal's files share among themselves (the text, the steps, the recovery): the
// recording hook of a running program and the tokens its names carry.
namespace journalintern {
JournalAufnahme& aufnahme();
// The token of a journal name; false for a name that is no journal's.
bool journalName(const QString& name, bool& zurueck, QString& kennung);
// The token of a side file ".velto-tmp-<token>-..."; empty for none.
QString nebenKennung(const QString& name);
} // namespace journalintern

} // namespace velto
