#pragma once
// Flat zip archives of one folder: the transport archives, the data-set backups and the
// backups of text modules and hyphenation words. One object is one archive component:
//
//   packing:   ArchivAnlegen(folder opened, name); ArchivOrdner = folder; DateiHinzufuegen(file)...;
//              ArchivSchreiben(); ArchivSchliessen();
//   unpacking: ArchivOeffnen(path); ArchivOrdner = folder; AllesEntpacken(); ArchivSchliessen();
//
// Every operation returns 0 on success and a positive error number (ZipFehler) otherwise.
// While ArchivSchreiben and AllesEntpacken run, the Fortschritt handler is called
// repeatedly; it may read ProcessingFile() and PercentDone(), call CancelOperation() and
// yield to the event loop, but must neither start another operation on this object nor
// destroy it.
//
// Archives read back come from outside. Before AllesEntpacken writes anything it looks at
// every entry: an entry whose name holds a ".." part, begins with "/" or "\" (an absolute
// or network path) or with a drive letter ("C:"), holds a control character, or that is a
// symbolic link refuses the whole archive (ZipFehlerUnsicher) and nothing is written. Every
// other entry lands below ArchivOrdner under its stored name: a plain name directly in it,
// a name with folder parts ("/" or "\" between them) in those subfolders, which are made as
// needed; a folder that is a link in ArchivOrdner is never followed. An entry named like the
// journal or a side file of a change is refused as well, as is an encrypted entry or a name
// part too long for a file system. Entry count, total unpacked size and packing ratio are
// bounded, each entry by the bound its caller gives (eintragsGrenze), and two entries that
// would land on one file (the same name twice, names differing only by case, a file and a
// folder of one name) refuse the archive. ArchivOrdner itself must not be a link. Ablehnung()
// tells which rule and which entry.
//
// ArchivOeffnen already refuses an archive whose central directory counts more entries than
// allowed (ZipFehlerZuGross), or names one local entry twice or lets two entries' data overlap
// (ZipFehlerUnsicher, both named): these are read from the directory's own bytes before libzip
// reads the entries, so such an archive costs little whatever it counts. It refuses one that
// libzip cannot open because an entry's name holds a control character as well (that entry
// named).
//
// A caller that knows which files belong in the folder passes them as dateiFilter: the other
// entries are left in the archive, unwritten and uncounted (only the count of entries and the
// unsafe names above hold for every entry).
#include <QDateTime>
#include <QList>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace velto {

class DateiAustausch;
class OffenerOrdner;
class Dateizugriff;
struct ZipZiel;

enum ZipFehler : int {
    ZipOk = 0,
    ZipFehlerAnlegen = 1,    // the archive file cannot be created (write-protected or unusable medium)
    ZipFehlerDatei = 2,      // a file to add is missing or cannot be read
    ZipFehlerSchreiben = 3,  // the archive could not be written
    ZipFehlerOeffnen = 4,    // the archive is missing or not a zip archive
    ZipFehlerLesen = 5,      // an entry's data is damaged or cannot be read
    ZipFehlerZiel = 6,       // a file in ArchivOrdner cannot be written
    ZipFehlerAbbruch = 7,    // the operation was cancelled
    ZipFehlerZuGross = 8,    // more entries or more data than an archive of this program holds
    ZipFehlerZustand = 9,    // no archive open for this step, or an operation is running
    ZipFehlerUnsicher = 10,  // an entry would leave ArchivOrdner, is a link or overlaps another: nothing unpacked
    ZipFehlerDoppelt = 11,   // two entries land on one file or folder (see ZipAblehnung)
    ZipFehlerVerschluesselt = 12, // an entry is encrypted: nothing unpacked
    ZipFehlerNameZuLang = 13,     // a name part is longer than a file system takes: nothing unpacked
    ZipFehlerGeprueft = 14,       // what was unpacked failed its caller's check (entpacktPruefen): nothing put in place
};

// Why ArchivOeffnen or AllesEntpacken refused an archive from outside, for the message: the
// rule it broke and the entries concerned, as the archive names them (a control character
// written as \xNN).
struct ZipAblehnung {
    enum Grund {
        Keine,
        ZuVieleEintraege, // anzahl entries, more than maxEintraege
        ZuGross,          // more unpacked data than maxGesamtGroesse: the entry that passes it
        ZuDicht,          // packed more densely than maxVerhaeltnis: the largest entry
        Unzulaessig,      // a name leaving the folder or holding a character no file name has
        Verknuepfung,     // the entry is a symbolic link
        Verwaltungsdatei, // named like the journal or a side file of a change
        ZielBesetzt,      // where the entry lands, the folder has a link, or a file where a
                          // folder goes, or a folder where a file goes
        ZielVerknuepfung, // ArchivOrdner itself is a link (no entry named)
        Gleich,           // the same name twice
        Schreibweise,     // names that differ only by case
        DateiUndOrdner,   // one name as a file and as a folder
        Verschluesselt,
        NameZuLang,
        Ueberlappend,     // two entries whose data lie on the same bytes of the archive (one
                          // local entry named by two central ones): both named
        UeberGrenze,      // larger than a file of its kind can be (ZipArchiv::eintragsGrenze):
                          // the entry, its size in anzahl, the bound in grenze and grenzeWie
    };
    Grund grund = Keine;
    QStringList eintraege; // control characters in a name shown as \xNN
    qint64 anzahl = 0;
    quint64 grenze = 0;
    QString grenzeWie;
};

// The most bytes an entry can hold, and what that bound is made of, in the user's words.
struct ZipGrenze {
    quint64 bytes = 0;
    QString wie;
};

struct ZipEintrag {
    QString name;      // as stored in the archive
    // Where AllesEntpacken writes the file, relative to ArchivOrdner with "/" between folder
    // parts; empty for a folder entry and for an entry that refuses the archive.
    QString dateiName;
    bool ordner = false;      // a folder entry: AllesEntpacken makes the folder
    bool unzulaessig = false; // this entry makes AllesEntpacken refuse the archive
    bool ausgelassen = false; // dateiFilter leaves it out: AllesEntpacken does not write it
    quint64 groesse = 0;
    quint32 crc = 0;          // CRC-32 of the unpacked data, as the archive records it
};

// Files a caller made (or opened) and keeps open for the packer, by path, so that the packer
// reads each through that open and does not open it again: a few dozen at most (Hoechstens);
// one beyond that is closed at once and opened again by the packer through its name. Each open
// handed in is the keeper's from then on, closed when it goes.
class ZipOffeneDateien {
public:
    static constexpr qsizetype Hoechstens = 64;
    ZipOffeneDateien() = default;
    ZipOffeneDateien(const ZipOffeneDateien&) = delete;
    ZipOffeneDateien& operator=(const ZipOffeneDateien&) = delete;
    ~ZipOffeneDateien() { schliessen(); }
    // Keeps `fd`, the file at `pfad` (one kept there before is closed); false when it was closed
    // instead (past the bound, or no open given).
    bool behalten(const QString& pfad, int fd);
    // The open kept for `pfad`, handed over (the caller's from then on); -1 when none is kept.
    int nehmen(const QString& pfad);
    void schliessen();

private:
    QHash<QString, int> m_fd;
};

class ZipArchiv {
public:
    ZipArchiv();
    ~ZipArchiv();
    // Archives handed to libzip to read, in this process: an archive refused on its central
    // directory's bytes is refused before libzip reads its entries.
    static quint64 libzipGelesen();
    ZipArchiv(const ZipArchiv&) = delete;
    ZipArchiv& operator=(const ZipArchiv&) = delete;

    // Packing: ArchivOrdner is the folder whose files are added; unpacking: files land here.
    QString ArchivOrdner;
    // Unpacking into the folder `ordner` as the caller opened it (ArchivOrdner becomes its
    // path): the unpack's lock, staging folder and every folder and file it puts in place are
    // made from it, whatever is put at its name meanwhile. Without it AllesEntpacken opens
    // ArchivOrdner once itself (made where missing).
    void setArchivOrdner(const OffenerOrdner& ordner);
    // Unpacking beside the target set by setArchivOrdner: the entries are unpacked and verified in a
    // folder of this run that only this account can enter (EigenerOrdnerIn), made in `oben`, the
    // folder the target lies in as the caller opened it (in the target itself where `oben` lies on
    // another file system), each with the rights it takes at its name; only once they passed
    // entpacktPruefen is that folder moved into the target and its files put in place. Nothing of
    // the target is touched before.
    void setEntpackenDaneben(const OffenerOrdner& oben);
    // Called by AllesEntpacken with the folder that holds every entry unpacked and verified, before
    // anything is put in place: a refusal (in the user's words, naming the file and what is wrong
    // with it) ends the unpack with ZipFehlerGeprueft and the target as it was (PruefGrund() tells
    // it). Empty: no check.
    std::function<QString(const OffenerOrdner& entpackt)> entpacktPruefen;
    // Kept for callers that set them; this implementation needs neither.
    int PackOption = 0;
    bool EntpackOption = false;

    // Bounds for archives read from outside, fit for data sets: entries, the unpacked total,
    // and (above 16 MiB unpacked) the ratio of unpacked to packed size.
    qint64 maxEintraege = 200000;
    quint64 maxGesamtGroesse = quint64(512) << 20;
    quint64 maxVerhaeltnis = 500;
    // Which file entries AllesEntpacken writes, by where they land (ZipEintrag::dateiName);
    // empty: every entry. With a filter no folder entry is made: a folder comes only with a
    // file taken into it.
    std::function<bool(const QString& dateiName)> dateiFilter;
    // The most bytes each file entry AllesEntpacken takes can hold, by where it lands; empty:
    // only maxGesamtGroesse bounds them. An entry whose directory record declares more refuses
    // the archive before anything is written (ZipAblehnung::UeberGrenze); as every entry is
    // unpacked, data running past the size its record declares refuse it as damaged.
    std::function<ZipGrenze(const QString& dateiName)> eintragsGrenze;
    // The file operations of the swap; nullptr: the file system (tests stop it half-way).
    Dateizugriff* dateizugriff = nullptr;
    // Called by AllesEntpacken with the change that puts the unpacked files in place, before it
    // runs: a caller adds what goes with them (files to remove, a refused change it takes the
    // place of, its description). Empty: nothing more.
    std::function<void(DateiAustausch& austausch)> austauschErgaenzen;

    // When the archive is made, kept in its comment (empty: the time ArchivSchreiben runs).
    QDateTime gepacktAm;
    // After ArchivOeffnen: when the archive was made, from its comment; for an archive of
    // another packer, when its file was last written.
    QDateTime Gepackt() const { return m_gepackt; }

    // Starts a new, empty archive `name` in the folder `ordner` as it was opened. ArchivSchreiben
    // writes it as a new file in the run's own folder beside its name, which no other account can
    // enter (LaufOrdnerNeben; `ordner` itself where it is one), and renames it there in one
    // checked step (GeschriebenesEinsetzen), replacing a file of that name, whatever is put at the
    // folder's name meanwhile; a name that then does not hold the archive written refuses it
    // (ZielFehlerText names what stood there). A link at the name refuses it (AnlegenFehler tells
    // why), as does a folder in which no file can be created.
    int ArchivAnlegen(const OffenerOrdner& ordner, const QString& name);
    // Why the last ArchivAnlegen refused the archive's name, in the user's words; empty when
    // it did not, or when only the medium refused it.
    QString AnlegenFehler() const { return m_anlegenFehler; }
    // Queues a file under its bare name. A file missing under the given spelling is found
    // whatever the case of its name, and stored under the name it has on disk.
    int DateiHinzufuegen(const QString& pfad);
    // Queues the file `pfad` as the caller opened it: `fd`, a plain file open to be read, which
    // the archive takes over (closed when it is packed or dropped, or at once when refused). It is
    // read from its start whatever stands at its name meanwhile, and not opened again.
    int DateiHinzufuegen(const QString& pfad, int fd);
    // The same through the open `offen` keeps for `pfad` where it keeps one (taken from it),
    // otherwise by its name.
    int DateiHinzufuegen(const QString& pfad, ZipOffeneDateien& offen);
    // Writes the archive with every queued file.
    int ArchivSchreiben();
    // The system's reason (errno) when the last ArchivSchreiben could not write the archive
    // (ZipFehlerSchreiben), e.g. ENOSPC for a full disk; 0 when none was told.
    int SchreibFehlerNr() const { return m_schreibFehlerNr; }

    // Opens an existing archive for reading.
    int ArchivOeffnen(const QString& archivPfad);
    // The same through `geschrieben` (taken over), the open of the archive just written
    // (GeschriebenesNehmen), while the name `archivPfad` still leads to that very file; else by
    // its name: the read-back of what was written opens it no second time.
    int ArchivOeffnen(const QString& archivPfad, int geschrieben);
    // After ArchivSchreiben wrote the archive: the open it was written through, handed to the
    // caller (-1 where none is left). Before ArchivSchliessen, which closes it otherwise.
    int GeschriebenesNehmen();
    // The entries of the open archive.
    QList<ZipEintrag> Eintraege() const;
    // The data of the top-level file entry `name` (found whatever its case), checked as
    // AllesEntpacken checks it: ZipFehlerOeffnen when there is no such entry, ZipFehlerZuGross
    // when it is longer than maxGroesse, ZipFehlerLesen when it is damaged.
    int EintragLesen(const QString& name, QByteArray& inhalt, quint64 maxGroesse);
    // Writes every file entry below ArchivOrdner (created when missing), replacing a file
    // of the same name, whatever its case, all or nothing: the entries are unpacked and
    // verified in a staging folder and swapped in as one journalled change
    // (platform/journal/Austausch.h). ZipFehlerUnsicher, ZipFehlerDoppelt or ZipFehlerZuGross
    // before anything is written when the entries are not allowed (see the top of this file),
    // ZipFehlerZiel when the folder has no place for one; any later failure leaves
    // ArchivOrdner as it was.
    int AllesEntpacken();
    // Looks at every entry as AllesEntpacken does before it writes anything (the rules at the
    // top of this file, dateiFilter and eintragsGrenze), without a target folder: ZipOk, or the
    // refusal AllesEntpacken would give for these entries, Ablehnung() telling why. A caller
    // that asks the user or writes anything of its own first knows then that the archive is
    // refused.
    int EntpackenPruefen();

    // Ends the current archive. An archive created but never written is dropped.
    int ArchivSchliessen();

    // Why the last ArchivOeffnen or AllesEntpacken refused the archive (Keine otherwise).
    const ZipAblehnung& Ablehnung() const { return m_ablehnung; }
    // The system's reason (errno) when the last AllesEntpacken could not write into
    // ArchivOrdner (ZipFehlerZiel), e.g. ENOSPC for a full disk; 0 when none was told.
    int ZielFehlerNr() const { return m_zielFehlerNr; }
    // The same in words where the swap of the unpacked files into place failed (its journal
    // or a rename, a full disk named as such); empty otherwise.
    const QString& ZielFehlerText() const { return m_zielFehlerText; }
    // Why entpacktPruefen refused what the last AllesEntpacken unpacked (ZipFehlerGeprueft);
    // empty otherwise.
    const QString& PruefGrund() const { return m_pruefGrund; }

    // Progress event and what its handler reads.
    std::function<void()> Fortschritt;
    QString ProcessingFile() const { return m_processingFile; }
    int PercentDone() const { return m_percentDone; }
    void CancelOperation() { m_cancel = true; }

    struct Impl;

private:
    void reset();
    void report(const QString& file, quint64 done, quint64 total, qint64 index, qint64 count);
    bool ausgewaehlt(const ZipZiel& z) const;
    friend struct Impl;
    // The steps of AllesEntpacken.
    struct Entpacken;
    int entpackenPlanen(Entpacken& e);
    int inStagingEntpacken(Entpacken& e);
    bool entpacktesSichern(const Entpacken& e);
    bool stagingHinein(Entpacken& e);
    int entpacktesAustauschen(Entpacken& e);

    std::unique_ptr<Impl> d;
    QString m_processingFile;
    QString m_anlegenFehler;
    ZipAblehnung m_ablehnung;
    QDateTime m_gepackt;
    int m_percentDone = 0;
    int m_zielFehlerNr = 0;
    int m_schreibFehlerNr = 0;
    QString m_zielFehlerText;
    QString m_pruefGrund;
    bool m_cancel = false;
    bool m_busy = false;
};

// Where an entry's name puts it below the target folder, from its name alone.
struct ZipZiel {
    enum Art { Datei, Ordner, Unzulaessig };
    Art art = Unzulaessig;
    // Relative path with "/" between its parts; "." and empty parts are dropped. Empty for
    // Unzulaessig and for a folder entry that names the target folder itself ("./").
    QString pfad;
};
ZipZiel zipZiel(const QString& entryName);

} // namespace velto
