#pragma once
// Data files (record files, indexes, the class directory, remark files, settings) are read
// only when they are plain files. A named pipe at a data file's name holds an open for ever, a
// device (a link to /dev/zero) feeds a read without end, and a folder is no file: whoever can
// write to a shared data folder can plant one, and the program would hang on it at start. The
// file is opened without waiting (O_NONBLOCK) and judged by the descriptor it opened, so that
// nothing can be swapped in between; anything but a plain file is refused, and the refusal
// names what stands there.
#include "platform/journal/Fehlertexte.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>

struct stat;

namespace velto {

class Ordnerplatz;

// Opens `pfad` with the flags of open(2) (O_RDONLY, O_RDWR, O_CREAT, ...; close-on-exec is
// added) without waiting on what stands there, and keeps it only when it is a plain file; the
// descriptor then reads and writes as any file's does, and is the caller's to close. -1 when
// it failed: *err is the system's error (EISDIR for a folder, 0 for another kind of file that
// is not plain) and *grund says why without the file's name: the system's words, or for one
// that is not plain "keine gewöhnliche Datei, sondern eine benannte Pipe" (a folder, a device,
// a socket). `stand`, when given, receives what the descriptor's fstat found (the file's
// device and node tell it from another), so that a caller needs no second look.
int GewoehnlicheDateiOeffnen(const QString& pfad, int flags, int* err = nullptr, QString* grund = nullptr,
                             struct ::stat* stand = nullptr);

// The same for a reader or writer that reads and writes only at offsets it names (pread,
// pwrite, or a seek before each): within an operation (OrdnerIndexKlammer) a file it opened
// before is handed on as a second descriptor (a dup, which shares the place in the file and the
// flags), never opened again, while its name still leads to that very file (its device and
// node, looked at without an open) and it is within its kind's bound; one opened only to be read
// never serves a writer. Opens that empty (O_TRUNC), make exclusively (O_EXCL) or append are
// never served so.
int GewoehnlicheDateiGeteilt(const QString& pfad, int flags, int* err = nullptr, QString* grund = nullptr,
                             struct ::stat* stand = nullptr);

// Told by the data set's write lock: this process holds it to change the data set (true), or
// lets one such hold go (false); counted, for nested holds. While it is held, a file of a data
// folder that an operation opens to be read through the shared opens above is opened to be
// written as well, where this account may: the change that follows writes it through that same
// open, as a second descriptor, and does not open it again. A file this account may not write is
// opened to be read alone, as before. Nothing is written through such an open by a reader.
void AenderungsSperreGehalten(bool ja);

// The same for a data file that is written in place (a record file, a file a change writes
// through): never through a link out of its folder, and in a data folder only when the file has
// this one name (EMLINK with *grund ZweiterNameGrund otherwise: a write would change it under
// its other names too, a backup the folder was restored from as hard-linked copies, a file of
// another folder). A file this open creates has one name. Its opens are shared within an
// operation as GewoehnlicheDateiGeteilt's: its callers read and write at offsets they name. A file opened to be emptied
// (O_TRUNC) is emptied only once it passed.
int VorOrtOeffnen(const QString& pfad, int flags, int* err = nullptr, QString* grund = nullptr,
                  struct ::stat* stand = nullptr);

// The same at a place an operation found once (its folder as the place opened it, never
// looked up again by a path).
int GewoehnlicheDateiOeffnenAm(const Ordnerplatz& platz, int flags, int* err = nullptr, QString* grund = nullptr,
                               struct ::stat* stand = nullptr);
// The same two at a place an operation found once (its folder as the place opened it, never
// looked up again by a path).
int GewoehnlicheDateiGeteiltAm(const Ordnerplatz& platz, int flags, int* err = nullptr, QString* grund = nullptr,
                               struct ::stat* stand = nullptr);
int VorOrtOeffnenAm(const Ordnerplatz& platz, int flags, int* err = nullptr, QString* grund = nullptr,
                    struct ::stat* stand = nullptr);

// The most bytes a file of a data set can hold by its kind, for its bare name: `bytes` < 0 for a
// name no data set holds, which is not bounded here; `wie` says what the bound is made of, in
// words to follow it in brackets, and `ausweg` what the user does about a file beyond it (empty:
// nothing to say); both are asked only for a refusal. Given once by the layer that knows a data
// set's files (DatensatzDateiGrenzenEinrichten, shell/Datensatzdateien.h). From then on every
// open of a file of a data folder through the functions below refuses one larger than that,
// judged on the descriptor it opened, before a byte of it is read, copied or checksummed (*err
// EFBIG, *grund as ZuGrossGrund words it); a file opened to be emptied is not refused.
struct DatenDateiGrenze {
    std::function<qint64(const QString& name)> bytes;
    std::function<QString(const QString& name)> wie;
    std::function<QString(const QString& name)> ausweg;
};
void setDatenDateiGrenze(DatenDateiGrenze grenze);
// That bound for the file at `platz` (its kind's, where it lies in a data folder); -1 when none
// applies. For a reader that reads on past an open that passed (a file may grow meanwhile): it
// reads no more than this.
qint64 DatenDateiGrenzeAm(const Ordnerplatz& platz);
// The words of a refusal of the file there beyond that bound (`grenze`, as asked), as an open
// refusing it gives them, for `gefunden` bytes (at least).
QString DatenDateiZuGrossAm(const Ordnerplatz& platz, qint64 grenze, qint64 gefunden);
// The refusal's words for a file larger than a bound of `bytes` made of `wie` (empty: none said),
// with the size that was found (`gefunden`, at least; < 0: not known) and the way out (`ausweg`,
// empty: none): "größer als N Bytes (wie), sie ist M Bytes groß; ausweg".
QString ZuGrossGrund(qint64 bytes, const QString& wie = QString(), qint64 gefunden = -1, const QString& ausweg = QString());

// Files of a folder are opened from the folder's descriptor (Datenordner.h): a link at the name
// is followed only where it stays in the folder, out of it only by a read of a folder that is
// no data folder (a program folder's file); a write through a link out of the folder is
// refused (*err EXDEV, *grund "eine Verknüpfung auf ... außerhalb ihres Ordners ..."), as is
// any open of a file of a data folder whose name, or a folder below the data folder on its way,
// is such a link.

// Whether a failed open is told by its *grund (what stands at the name or on the way, in words
// to follow the file's name) rather than by the system's error: err 0 or EISDIR (no plain file),
// EXDEV (a link out of the folder, or a link on the way), EMLINK (a second name), EFBIG (larger
// than its kind's bound).
bool GrundStattFehler(int err);
// Why a file with a second name is not written in place: in words to follow its name, and as a
// sentence of its own.
QString ZweiterNameGrund();
QString ZweiterNameText();

// For a message where a file was looked for and not taken: what stands at `pfad` when it is
// something other than a plain file (a link followed), in the words GewoehnlicheDateiOeffnen
// gives ("keine gewöhnliche Datei, sondern ein Ordner"); empty for a plain file, for nothing
// there and for a link that leads nowhere. Only looked at, never opened.
QString KeineDateiGrund(const QString& pfad);

// Whether a symbolic link at the name that leads out of the file's folder is followed. A file
// taken from a folder for what that folder holds (packed into an archive or a backup, put into
// a class's export, copied with the documents, compared in a read-back) is refused there: what
// it would take is a file elsewhere, which the folder does not hold.
enum class LinkHinaus { Folgen, Ablehnen };

// Why the file at `pfad` would not be read as a data file of its folder with at most
// `hoechstens` bytes, in the words the readers give ("keine gewöhnliche Datei, sondern eine
// benannte Pipe", "eine Verknüpfung auf ... außerhalb ihres Ordners ...", "größer als ...
// Bytes"); empty when it would be read, and when nothing stands there. Only looked at, never
// opened: for listings that choose the files a reader takes, so that each refused one is named
// before a byte of any is read or written.
QString DatenDateiGrund(const QString& pfad, qint64 hoechstens, LinkHinaus link = LinkHinaus::Ablehnen);
// The same at a place an operation found once (each name of a listing in the folder it opened).
QString DatenDateiGrundAm(const Ordnerplatz& platz, qint64 hoechstens, LinkHinaus link = LinkHinaus::Ablehnen);

// The one line a refusal names a file by: "<name>: <why>".
QString NichtGenommenZeile(const QString& name, const QString& grund);


// Which file an open met, as its descriptor told: its device and node, its size and the times
// its content and its state last changed. The same file, unchanged since, tells the same; a
// write or a rename in between tells otherwise.
struct DateiKennung {
    quint64 geraet = 0;
    quint64 knoten = 0;
    qint64 groesse = -1; // -1: no file was met
    qint64 inhaltZeit = 0; // nanoseconds
    qint64 standZeit = 0;
    bool da() const { return groesse >= 0; }
    bool operator==(const DateiKennung&) const = default;
};
DateiKennung DateiKennungVon(const struct ::stat& st);

// What reading a whole data file found.
struct GeleseneDatei {
    enum Zustand {
        Gelesen,    // a plain file, read whole
        Fehlt,      // nothing at the name (nor a link)
        KeineDatei, // no plain file (a folder, a pipe, a device, a socket), or a link out of its
                    // folder where that is refused: not read
        ZuGross,    // larger than allowed: not read
        Fehler,     // it could not be opened or read
    };
    Zustand zustand = Fehlt;
    QByteArray inhalt;     // Gelesen: the whole file
    QString grund;         // not Gelesen or Fehlt: why ("keine gewöhnliche Datei, sondern ein Gerät",
                           // "größer als ... Bytes", SystemFehlerGrund), without the file's name
    int systemFehler = 0;  // Fehler: the system's error
    DateiKennung kennung;  // Gelesen: the file read, as it was opened
    bool gelesen() const { return zustand == Gelesen; }
};

// Why the read `d` gave no file, for a line "<name>: <why>": "nicht vorhanden" when nothing
// stands at the name, else its reason; empty for a file read.
QString LeseGrund(const GeleseneDatei& d);

// Why `pfad` cannot be opened as a plain file for reading, in the words of the readers
// (nothing there, a link that leads nowhere, a pipe, a device, a folder, no rights); empty
// when it can. Opened without waiting and closed at once: nothing is read.
QString NichtLesbarGrund(const QString& pfad);

// Reads the plain file `pfad` whole, when it holds at most `hoechstens` bytes; a link out of its
// folder is KeineDatei when `link` says so.
GeleseneDatei GewoehnlicheDateiLesen(const QString& pfad, qint64 hoechstens, LinkHinaus link = LinkHinaus::Folgen);
// The same at a place an operation found once: its folder is not looked up by a path again.
GeleseneDatei GewoehnlicheDateiLesenAm(const Ordnerplatz& platz, qint64 hoechstens, LinkHinaus link = LinkHinaus::Folgen);

// The plain file `pfad` opened for reading into `datei` (a QFile without a name, which then
// reads the descriptor and closes it), for a reader that takes a QIODevice and bounds what it
// reads itself (a checksum, a line reader). Opened as GewoehnlicheDateiOeffnen opens it; false
// with *grund (what stands there, or SystemFehlerGrund) otherwise.
bool GewoehnlicheDateiZumLesen(QFile& datei, const QString& pfad, QString* grund = nullptr,
                               LinkHinaus link = LinkHinaus::Folgen, QIODevice::OpenMode modus = QIODevice::ReadOnly);

// The plain file `pfad` read in pieces, for a reader that takes it as it goes (a document of
// megabytes is never held whole). Opened as GewoehnlicheDateiLesen opens it: `zustand` is
// Gelesen while it can be read (the state a whole read would give otherwise, and nothing is
// read), and turns ZuGross when it gives more than `hoechstens` bytes (a file that grows
// meanwhile) or Fehler when a read fails; either ends what `lesen` gives.
class StueckweiseDatei {
public:
    StueckweiseDatei(const QString& pfad, qint64 hoechstens, LinkHinaus link = LinkHinaus::Folgen);
    // At a place an operation found once.
    StueckweiseDatei(const Ordnerplatz& platz, qint64 hoechstens, LinkHinaus link = LinkHinaus::Folgen);
    ~StueckweiseDatei();
    StueckweiseDatei(const StueckweiseDatei&) = delete;
    StueckweiseDatei& operator=(const StueckweiseDatei&) = delete;

    // Up to `max` bytes into `nach`; 0 at the end of the file or when reading ended.
    qsizetype lesen(char* nach, qsizetype max);
    GeleseneDatei::Zustand zustand() const { return m_zustand; }
    const QString& grund() const { return m_grund; }
    int systemFehler() const { return m_systemFehler; }
    qint64 groesse() const { return m_groesse; } // as the file said when it was opened
    const DateiKennung& kennung() const { return m_kennung; } // the same

private:
    int m_fd = -1;
    DateiKennung m_kennung;
    qint64 m_hoechstens = 0;
    qint64 m_groesse = 0;
    qint64 m_gelesen = 0;
    GeleseneDatei::Zustand m_zustand = GeleseneDatei::Fehlt;
    QString m_grund;
    int m_systemFehler = 0;
};

} // namespace velto
