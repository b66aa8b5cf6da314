#pragma once
// Replacing several files of one folder as one change, so that the only copy of the data is
// never deleted and a killed program leaves nothing half done (platform/journal/Journal.h):
// every new file is written completely in the run's own folder of the change's folder, which no
// other account can enter (LaufOrdnerNeben), then the plan goes into the folder's journal, then
// the old files are moved aside and the new ones renamed into their places, each checked to be
// the file written (Dateizugriff::einsetzenAm); only when all of them stand are the old ones
// deleted and the journal removed. The journal and the old files kept stay in the change's folder,
// where any account that may take the change back reads them. A
// failure at any step puts every old file back under its name, byte for byte, and removes
// what was written; a kill at any step is finished by the next load of the data set.
//
// The file operations go through Dateizugriff, so that tests can make a write fail half-way,
// a rename fail, or every operation stop from a given one on.
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velto {

class JournalSperre;
class LaufOrdner;

class DateiAustausch {
public:
    // fs: the file operations; nullptr for the file system. beschreibung: the change in the
    // user's words, shown when a load has to finish it.
    explicit DateiAustausch(Dateizugriff* fs = nullptr, const QString& beschreibung = QString());
    // Finishes a change that was carried out; removes new files that never reached their place.
    ~DateiAustausch();
    DateiAustausch(const DateiAustausch&) = delete;
    DateiAustausch& operator=(const DateiAustausch&) = delete;

    void setBeschreibung(const QString& beschreibung) { m_beschreibung = beschreibung; }
    // The folder of the change, where the journal goes (targets may lie in its subfolders);
    // by default the folder of the first target.
    void setOrdner(const QString& ordner) { m_ordnerVorgabe = ordner; }

    // The file `ziel` (a full path; an existing file is found whatever the case of its name,
    // a new one gets the name as given) is to hold `inhalt`. With `sicherung` (a full path in
    // the same folder, ending in ".bak"), the old file is kept under that name instead of being
    // deleted; an older copy of that name is replaced only once the whole change stands.
    void ersetzen(const QString& ziel, const QByteArray& inhalt, const QString& sicherung = QString());
    // The file `ziel` (a full path, spelt as the file on disk is) is to become the complete,
    // synced file `quelle`, which lies in a staging folder of the change (see stagingOrdner).
    // `summe`: the checksum of what its maker wrote into it, which spares reading it again.
    void uebernehmen(const QString& ziel, const QString& quelle, const JournalPruefsumme& summe = {});
    // The file `ziel` goes with the change.
    void entfernen(const QString& ziel);
    // A folder of the change's folder, named with AustauschNebenPraefix, that holds the
    // files `uebernehmen` takes, as its maker opened it; it is removed with the change, whatever
    // its end (a change that fails before its journal empties and removes the folder as opened).
    void stagingOrdner(const OffenerOrdner& ordner);

    // The change takes the place of the refused change whose journal `journal` lies in the
    // folder (a backup restored instead of it): that journal does not hold this change up, and
    // `beiseite` moves it and its side files out of the way once this change's own journal is
    // written and before the first file is renamed, so that the folder never holds that
    // journal beside files this change put in place.
    void ersetztAbgelehntes(const QString& journal, std::function<bool(QString* fehler)> beiseite)
    {
        m_abgelehnt = journal;
        m_beiseite = std::move(beiseite);
    }

    // All targets lie in the change's folder (see setOrdner), where the journal goes.
    // Writes every new file beside its old one, then the journal, then puts them in place.
    // False, with *fehler describing the first failure, when anything failed (also when an
    // unfinished change's journal is in the folder): the old files are then back under their
    // names, unchanged, and no new file is left.
    bool ausfuehren(QString* fehler = nullptr);

    // After a successful ausfuehren, when a later step of the same change failed: puts the
    // old files back in their places (not possible for a change of one file without a
    // backup, which replaces it in one rename). False when some could not be put back (*fehler); the
    // journal then stays for the next load to finish the taking back.
    bool zuruecknehmen(QString* fehler = nullptr);

    // Ends the change: deletes the old files moved aside (a `sicherung` stays) and the journal.
    void abschliessen();

    // The paths the new files have been or will be written to (for tests).
    QStringList ziele() const;

private:
    struct Eintrag {
        JournalEintrag::Art art = JournalEintrag::Ersetzen;
        QString ziel;      // the file's name in its folder
        QByteArray inhalt; // its new content
        QString neu;       // where the new content waits
        QString alt;       // where the old file is moved aside
        QString sicherung;
        bool schreiben = true;    // `neu` is written by the change (not taken from staging)
        bool geschrieben = false; // `neu` may hold a part of the new content
        JournalPruefsumme summe;  // of `neu` taken from staging, as its maker wrote it (or none)
    };
    bool planen(JournalPlan& plan, QString* fehler);
    // The run's own folder of the change's folder, held from the lock on: the new files are
    // written there (their names in the plan too).
    bool laufOrdnerNehmen(QString* fehler);
    void rueckgaengig(QString* fehler);
    void aufraeumen();
    // The folder `ordner` (a path as the caller spells it), opened the first time the change names
    // a file of it: every file of it the change names is found from that folder.
    const OffenerOrdner& ordnerOffen(const QString& ordner);
    // The file `pfad` names, found as the change names it (an existing one whatever the case of
    // its name, a new one as given), from its folder as ordnerOffen opened it: its path as found.
    QString finden(const QString& pfad);

    Dateizugriff& m_fs;
    QString m_beschreibung;
    QList<Eintrag> m_eintraege;
    QStringList m_staging;
    std::vector<OffenerOrdner> m_stagingOffen; // the same, as opened
    QString m_ordnerVorgabe;
    QString m_ordner;
    JournalPlan m_plan;
    std::map<QString, OffenerOrdner> m_ordnerOffen; // by the folder's path, cleaned
    // The places of the change's files, found once from the folders opened as they were named:
    // every check, checksum, rename and removal of the change acts on them.
    std::unique_ptr<JournalOrte> m_plaetze;
    bool m_ausgefuehrt = false;
    bool m_einfach = false; // one file renamed over its old one, without a journal
    QString m_abgelehnt;
    std::function<bool(QString*)> m_beiseite;
    std::unique_ptr<JournalSperre> m_sperre; // held from the first side file to the end
    // Where the new files wait before they are named (let go before the lock).
    std::shared_ptr<const LaufOrdner> m_lauf;
};

// A file, or a part of one, that an AenderungsKlammer keeps: ab < 0 the whole file (one that
// does not exist yet is removed again by the taking back), otherwise `laenge` bytes from `ab`
// on of an existing file that keeps its length (a record written in place); only those bytes are
// copied and checksummed, never the rest of the file.
struct KlammerTeil {
    QString pfad;
    qint64 ab = -1;
    qint64 laenge = 0;
    // For an existing whole file that the change writes whole (schreibenAlle) with content known
    // at beginnen: that content. The new file is then written and synced beside its place with
    // the journal, which knows it from its first text on, and the old file is kept under a
    // second name rather than copied (where the file system has such names): writing it is then
    // only its rename. For a part: the `laenge` bytes the change writes there (schreibenAn), so
    // that the journal knows them from its first text and the change waits for the disk once for
    // its copies and journal and once for what it writes (a file the caller extended for the part
    // just before, without waiting, is made durable with the copies).
    std::optional<QByteArray> inhalt;
    // For such a whole file: its old content as the caller read it just before, and the file it
    // read (DateiKennung, DateiLesen.h). Where that very file stands at the place unchanged when
    // the change begins, the journal takes its checksum from these bytes and does not read the
    // file again; otherwise it reads it, within its kind's bound.
    std::optional<std::pair<DateiKennung, QByteArray>> alt;
};

// Changes made in place (record by record, or by code that writes files itself) under the
// protection of the journal: beginnen keeps a synced copy of every file (or part) the change
// may touch and writes a journal that takes them back; abschliessen removes it. A kill in
// between, or a failure after which the caller calls zuruecknehmen, leaves every file as it
// was at beginnen; the journal's removal in abschliessen is the moment the change stands.
// The journal records the checksum of what the change writes into each file before it is
// written through the change, and at abschliessen what the caller wrote into the others
// itself: a taking back by another program touches a file only while it holds that (or its
// old content). A file the caller may still write itself is known only from abschliessen on;
// until then it is put back from its copy whatever it holds.
class AenderungsKlammer {
public:
    AenderungsKlammer(const QString& ordner, const QString& beschreibung, Dateizugriff* fs = nullptr);
    // A change neither finished nor taken back is taken back.
    ~AenderungsKlammer();
    AenderungsKlammer(const AenderungsKlammer&) = delete;
    AenderungsKlammer& operator=(const AenderungsKlammer&) = delete;

    // `dateien`: full paths in the folder (found whatever the case of their names; a file
    // that does not exist yet is removed again by the taking back). False (*fehler) when the
    // copies or the journal could not be written; nothing has been changed then.
    bool beginnen(const QStringList& dateien, QString* fehler = nullptr);
    bool beginnen(const QList<KlammerTeil>& teile, QString* fehler = nullptr);
    // Parts found only while the change runs (the records a rewrite turns out to change), each
    // of an existing file and with the bytes it is to hold (KlammerTeil::inhalt): their old
    // bytes are kept and the journal that names them is in place before any is written, so
    // that they go back with the rest. A part that overlaps one the change holds is refused.
    // Written through schreibenAn, they wait for the disk once, at abschliessen. False
    // (*fehler) with nothing of them kept.
    bool dazunehmen(const QList<KlammerTeil>& teile, QString* fehler = nullptr);
    // Writes into files of the change through its file access (whole, in place from byte `ab`
    // on, or several at once), each synced to the disk; abschliessen then need not wait for
    // them again. A file the caller writes otherwise is synced by abschliessen. A whole file is
    // written beside its place and renamed over it (a descriptor held open on it keeps the old
    // file), so that a kill leaves it as it was or as written.
    bool schreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler = nullptr);
    bool schreibenAn(const QString& pfad, qint64 ab, const QByteArray& inhalt, QString* fehler = nullptr);
    bool schreibenAlle(const QList<std::pair<QString, QByteArray>>& dateien, QString* fehler = nullptr);
    // The change is complete: the journal goes first, then the copies. False when the journal
    // could not be removed: the change is then still open (a load would take it back).
    bool abschliessen();
    // Every file back as it was at beginnen.
    bool zuruecknehmen(QString* fehler = nullptr);

private:
    // The file `pfad` names, found once for the change (an existing one whatever the case of its
    // name, a new one as given), and its name in the change's folder as the journal keys it:
    // every later step of the change acts on that file, the path never looked up again.
    struct Ort {
        QString ziel;
        QString name;
        bool gesehen = false; // a file stood at the name as given when it was found
        // Its place, from the change's folder as it was opened (while the change is open and the
        // file lies in its folder): every open, write and rename of it acts there.
        const Ordnerplatz* platz = nullptr;
    };
    const Ort& ort(const QString& pfad) const;
    QString name(const QString& pfad) const { return ort(pfad).name; }
    mutable QHash<QString, Ort> m_orte;
    struct KlammerSchrift {
        QString pfad;
        qint64 ab = -1; // < 0: the whole file
        QByteArray inhalt;
    };
    // The journal learns what the change is about to write before it is written; zuletzt (the
    // change's end): what its own code wrote into its files itself, and that it writes no more.
    // *bekannt: every write of `schriften` is one the journal knew already (nothing new to record).
    bool vermerken(const QList<KlammerSchrift>& schriften, bool zuletzt, QString* fehler, bool* bekannt = nullptr);
    // The run's own folder of the change's folder, held from the lock on (beginnen).
    bool laufNehmen(QString* fehler);
    // Once the journal stands: what the new files waiting are as written, and the files the
    // change created put at their names. False (*fehler) at the first that fails.
    bool neueEinsetzen(QString* fehler);

    Dateizugriff& m_fs;
    QString m_ordner;
    // The change's folder opened as it begins, and the places of its journal and side files and of
    // the files it names found from it once: its copies, checks and renames act on them.
    std::unique_ptr<JournalOrte> m_plaetze;
    JournalPlan m_plan;
    QSet<QString> m_gesichert; // files of the change written and synced through it
    bool m_offen = false;
    bool m_umbenannt = false; // files renamed into place since the journal's last durable name
    std::unique_ptr<JournalSperre> m_sperre; // held from the first copy to the end
    // Where what the change writes before it names it waits (let go before the lock).
    std::shared_ptr<const LaufOrdner> m_lauf;
    // Files whose new content waits, written at beginnen, beside their place (by file name as
    // name() gives it): the side file.
    QHash<QString, QString> m_bereit;
    // The last new content of each file or part whose checksum the change worked out (at
    // beginnen, or for a write of other bytes), by bekanntAls: a write of those very bytes is
    // known by them and never checksummed again, however large they are.
    struct Bekannt {
        QByteArray inhalt;
        JournalPruefsumme summe;
    };
    QHash<QString, Bekannt> m_bekannt;
    // An entry's key there: a whole file by its name as name() gives it, a part with its offset.
    static QString bekanntAls(const JournalEintrag& e);
    // The checksum of `inhalt` as the new content of what `schluessel` names, worked out once.
    JournalPruefsumme summeVon(const QString& schluessel, const QByteArray& inhalt);
    // Parts whose new bytes were known at beginnen: written without waiting for the disk
    // (m_ohneWarten, made durable together before the journal goes).
    bool m_geplant = false;
    QList<const Ordnerplatz*> m_ohneWarten;
};

} // namespace velto
