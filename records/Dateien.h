#pragma once
// The file layer: record files of fixed-length records addressed by record number, and the
// table of numbered open files through which the program's procedures open, read, write
// and close their files.
//
// Open failures are classified by the classic file-error numbers, which the file-error box
// (DateiFehler) turns into its messages; every other failure keeps the system's own
// description so that it can be shown as well.
#include "records/ListenLeser.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>

namespace velto {

// --- Error classes ---

enum DateiFehlerCode : int {
    FehlerKeiner = 0,
    FehlerDateinameOderNummer = 52, // bad file name or number
    FehlerNichtGefunden = 53,       // file not found
    FehlerModus = 54,               // bad file mode
    FehlerBereitsOffen = 55,        // file already open
    FehlerDatensatzLaenge = 59,     // bad record length (not in the file-error box's table)
    FehlerDatensatzNummer = 63,     // bad record number (not in the file-error box's table)
    FehlerDateiname = 64,           // bad file name
    FehlerGeraet = 68,              // device unavailable
    FehlerSchreibschutz = 70,       // permission denied (write-protected medium, locked file)
    FehlerNichtBereit = 71,         // disk not ready
    FehlerDatentraeger = 72,        // disk media error
    FehlerZugriff = 75,             // path/file access error (read-only file, folder given)
    FehlerPfad = 76,                // path not found
    FehlerUnbekannt = -1            // anything else (disk full, too many files, ...)
};

struct DateiFehlerInfo {
    int code = FehlerKeiner; // a DateiFehlerCode
    int systemFehler = 0;    // the errno value, 0 when the layer found the fault itself
    QString text;            // the system's (or the layer's) description of the failure
    bool istFehler() const { return code != FehlerKeiner; }
};

// How the layer classifies a system error of an open. `eingabe` is true for an open that
// only reads an existing file; `ordnerVorhanden` tells whether the file's folder exists.
int FehlerCodeAusSystemfehler(int err, bool eingabe, bool ordnerVorhanden);
// The classified failure of an open of `path` that failed with errno `err`.
DateiFehlerInfo DateiFehlerAusSystem(int err, const QString& path, bool eingabe);


// --- Record files ---

// A file of fixed-length records, numbered from 1; record n starts at byte (n - 1) * length.
// Reads past the end give no record (the typed overload gives the blank record of the
// layout); a write past the end extends the file. The file name is found without regard to
// case; a missing file is created under the name as given. A link out of the folder (read
// outside a data folder only) and, in a data folder, a file with a second name (a hard link)
// are opened for reading only, and each write to it fails with the reason.
class SatzDatei {
public:
    SatzDatei() = default;
    ~SatzDatei();
    SatzDatei(const SatzDatei&) = delete;
    SatzDatei& operator=(const SatzDatei&) = delete;
    SatzDatei(SatzDatei&& other) noexcept;
    SatzDatei& operator=(SatzDatei&& other) noexcept;

    // Opens for reading and writing, creating a missing file; with nurLesen the file must
    // exist and is only read. False on failure, with fehler() set.
    bool oeffnen(const QString& path, int satzLaenge, bool nurLesen = false);
    void schliessen();
    bool istOffen() const { return m_fd >= 0; }

    QString pfad() const { return m_path; }
    int satzLaenge() const { return m_len; }
    qint64 laenge() const;  // bytes
    qint64 anzahl() const;  // whole records

    // Record n into satz (exactly satzLaenge bytes). False past the end (satz empty,
    // fehler() clear) or on a failure (fehler() set).
    bool lesen(qint64 n, QByteArray& satz);
    // Writes record n; satz must be exactly satzLaenge bytes.
    bool schreiben(qint64 n, const QByteArray& satz);

    template <class R>
    bool lesen(qint64 n, R& satz)
    {
        QByteArray b;
        if (!lesen(n, b)) {
            satz.leeren();
            return false;
        }
        satz.setRoh(b);
        return true;
    }
    template <class R>
    bool schreiben(qint64 n, const R& satz)
    {
        return schreiben(n, satz.roh());
    }

    const DateiFehlerInfo& fehler() const { return m_error; }

    // The open file's device and node (what tells it from another file, whatever the name it
    // was opened by); {0, 0} when nothing is open.
    struct Kennung {
        quint64 geraet = 0;
        quint64 knoten = 0;
        bool operator==(const Kennung&) const = default;
    };
    Kennung kennung() const;

    struct Offen;

private:
    bool checkRecord(qint64 n, qsizetype size);

    int m_fd = -1;
    int m_len = 0;
    QString m_path;
    DateiFehlerInfo m_schreibVerbot; // why each write is refused (a link out of the folder, a second
                                     // name in a data folder); clear: writable as usual
    std::shared_ptr<const Offen> m_offen; // the descriptor, shared within a SatzDateienKlammer
    DateiFehlerInfo m_error;
};

// One card's record files. A card looks up its subject table, subjects and report form a
// dozen times, and each lookup opened its record file anew (the name found, the open made
// safe, the descriptor closed again). While a SatzDateienKlammer is open on the thread, the
// first SatzDatei::oeffnen of a name (as given, for reading only or for reading and writing)
// opens the file as ever, and every later one of the same name and use shares that
// descriptor: the file is opened once for what the block reads of it. Reads go to the file as
// it is then (pread), so a record another program writes in place is read as it stands.
// The klammer spans one card (or one reading of a class's pupils), never a whole class run: a
// class run holds no lock, and another workstation may replace a record file (renaming a new
// one over it) between two cards; each card opens what the data set holds when it is made.
// Nothing in such a block replaces a record file itself. Klammern opened while one is open
// belong to it; the descriptors are closed when the outermost ends and no SatzDatei opened in
// it is still open.
class SatzDateienKlammer {
public:
    SatzDateienKlammer();
    ~SatzDateienKlammer();
    SatzDateienKlammer(const SatzDateienKlammer&) = delete;
    SatzDateienKlammer& operator=(const SatzDateienKlammer&) = delete;

    struct Zustand;

private:
    std::unique_ptr<Zustand> m_zustand; // only in the outermost
};

// --- Numbered open files ---

// The open modes of DateiOeffnen.
enum DateiModus : int {
    ModusAusgabe = 1,         // sequential output: a new file, or an existing one emptied
    ModusEingabe = 2,         // sequential input
    ModusAnhaengen = 3,       // sequential append
    ModusWahlfrei = 4,        // random access by record number
    ModusBinaer = 5,          // binary access by byte position
    ModusWahlfreiGeteilt = 6  // random access, other processes may hold the file too
};

// The program's open files under numbers 1 to 255 ("FreeFile", "Open ... As #n", "Close").
class DateiTabelle {
public:
    static constexpr int HoechsteNummer = 255;

    DateiTabelle();
    ~DateiTabelle();
    DateiTabelle(const DateiTabelle&) = delete;
    DateiTabelle& operator=(const DateiTabelle&) = delete;

    // The lowest free number, 0 when all are in use.
    qint16 FreeFile() const;
    // Opens path under nr in the given mode (satzLaenge for modes 4 and 6). False on
    // failure, with letzterFehler() set; nothing is open under nr then. A link out of the
    // folder is refused for output and append and read only in the other modes.
    bool oeffnen(int nr, const QString& path, int modus, int satzLaenge = 0);
    void schliessen(int nr);
    void alleSchliessen();

    bool istOffen(int nr) const;
    int modus(int nr) const;
    QString pfad(int nr) const;
    qint64 laenge(int nr) const; // "LOF": bytes, -1 when nothing is open under nr

    // Random files (modes 4 and 6); nullptr for another mode or a free number.
    SatzDatei* satzDatei(int nr);

    // Sequential input (mode 2): the list-input reader over the file's content.
    ListenLeser* leser(int nr);
    bool amEnde(int nr) const; // "EOF"

    // Sequential output (modes 1 and 3): one line in Windows-1252 ended by CR LF, or text
    // without a line end.
    bool schreibeZeile(int nr, const QString& line);
    bool schreibeText(int nr, const QString& text);

    // Binary access (mode 5), position counted from 1.
    bool liesBytes(int nr, qint64 pos, qint64 count, QByteArray& out);
    bool schreibeBytes(int nr, qint64 pos, const QByteArray& bytes);

    // The failure of the last operation that failed.
    const DateiFehlerInfo& letzterFehler() const { return m_error; }
    void setzeFehler(const DateiFehlerInfo& f) { m_error = f; }

private:
    struct Eintrag;
    Eintrag* eintrag(int nr);
    const Eintrag* eintrag(int nr) const;
    bool writeAll(int nr, const QByteArray& bytes);

    std::map<int, std::unique_ptr<Eintrag>> m_files;
    DateiFehlerInfo m_error;
};

} // namespace velto
