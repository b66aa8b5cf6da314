#pragma once
// Output files: cards, lists and documents the program writes, and the folders it makes for
// them. A data folder may be shared, and whoever can write to it can plant a symbolic link at
// a name the program is about to use (a card's name, the documents folder of a class, the
// list of cards not made). Every output is therefore created as a new file in the run's own
// folder beside its place, which no other account can enter (LaufOrdnerNeben), and renamed into
// it in one checked step (GeschriebenesEinsetzen), so that a link at the place is replaced,
// never written through, and the name holds the very file written; and a
// link found at the place, or a linked folder on the way down from the folder the output
// belongs to, is refused and named, before anything is written. Nothing a link leads to is
// opened, created, moved or removed.
//
// Where an output goes is told as a folder taken as it is (`basis`: the data folder, or the
// folder the user chose in a save dialog) and the path below it (`unten`), every folder of
// which is passed without following a link. A path the user chose is written where the user
// chose: its folder is the basis.
#include "platform/journal/Datenordner.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

struct stat;

namespace velto {

class Dateizugriff;
class LaufOrdner;

// What stands at a name in an output folder (a link is not followed).
enum class AusgabeArt { Fehlt, Datei, Verknuepfung, Ordner, Anderes };

// A folder of outputs, opened once: every operation goes from the open folder to a name in it,
// never through a path again, so a folder swapped for a link meanwhile is not followed either.
class AusgabeOrdner {
public:
    AusgabeOrdner();
    ~AusgabeOrdner();
    AusgabeOrdner(AusgabeOrdner&&) noexcept;
    AusgabeOrdner& operator=(AusgabeOrdner&&) noexcept;

    // Opens the folder `unten` below `basis` (empty: basis itself). Every folder of `unten`
    // is passed without following a link; `anlegen` makes the missing ones (with the rights
    // the umask leaves). Not open (fehler() says why, naming the link or file in the way)
    // when a link or a file stands on the way, or a folder is missing and not to be made.
    static AusgabeOrdner oeffnen(const QString& basis, const QString& unten, bool anlegen);
    // The same below the folder `basis` as it was opened for the action (a medium or a folder
    // the user chose), which is not opened again.
    static AusgabeOrdner oeffnen(const OffenerOrdner& basis, const QString& unten, bool anlegen);

    explicit operator bool() const { return bool(m_offen); }
    // Why the folder is not open; empty when it is.
    const QString& fehler() const { return m_fehler; }
    // True when it is not open only because a folder on the way is missing.
    bool fehlt() const { return m_fehlt; }
    // The folder as the user reads it (basis and unten), ending in "/".
    const QString& pfad() const { return m_pfad; }

    AusgabeArt art(const QString& name) const;
    // The names in the folder (without "." and ".."), in no particular order.
    QStringList namen() const;

    // Writes `inhalt` as the file `name`: created new in the run's own folder beside it
    // (exclusively, under a name no one can guess), synced, renamed into place and checked there. Refused, with *fehler naming it, when a link,
    // a folder or anything but a file stands at the name; the file it replaces stays whole
    // until the new one is complete.
    bool schreiben(const QString& name, const QByteArray& inhalt, QString* fehler) const;
    // The same with the content of the file `quelle` (a private working file of this program).
    bool kopieren(const QString& name, const QString& quelle, QString* fehler) const;
    // Reads the file `name` when it is a plain file (a link is not followed, a pipe never
    // waited for). True with *inhalt empty when nothing stands there; false with *fehler when
    // something other than a file stands there or it cannot be read.
    bool lesen(const QString& name, QByteArray* inhalt, QString* fehler) const;
    // The same for the last `hoechstens` bytes of the file only (all of a shorter one): what a
    // file keeps at its end is read without holding a large file whole.
    bool lesenEnde(const QString& name, qint64 hoechstens, QByteArray* inhalt, QString* fehler) const;
    // Removes the file `name`; a link there is not removed through, and refused, as is anything
    // but a file. True when nothing stands there.
    bool entfernen(const QString& name, QString* fehler) const;
    // Moves the file `name` into the folder `nach` (on the same volume) under the same name.
    // Refused for a link or anything but a file, and when `nach` holds that name already.
    bool verschieben(const QString& name, const AusgabeOrdner& nach, QString* fehler) const;
    // Makes the new folder `name` here (not one that is there already) and opens it.
    AusgabeOrdner neuerUnterordner(const QString& name) const;

    // Why nothing is written (or read, removed, moved: `was`) at `name`: the link, folder or
    // other thing that stands there; empty for a file or nothing.
    QString platzBesetzt(const QString& name, const QString& was) const;

    // The folder as it was opened, for what is made or opened in it (a lock, a folder of the
    // program's own): every path at or below it is reached from it while it is open.
    const OffenerOrdner& offen() const { return m_offen; }
    // The run's own folder beside this one's names (LaufOrdnerNeben), which only this account can
    // enter: made the first time it is asked, held while this is open. Everything this folder's
    // writers write before it has its name is written there (an archive being packed too, by the
    // packer given this folder). Not open where it cannot be made: arbeitsFehler() says why.
    const OffenerOrdner& arbeitsOrdner() const;
    const QString& arbeitsFehler() const { return m_arbeitsFehler; }
    // Puts the complete file `neben`, which a writer made in arbeitsOrdner(), at `name` as
    // schreiben does: refused (and `neben` removed), *fehler naming it, when a link, a folder or
    // anything but a file stands at `name`, or when what the rename put there is not the file
    // written (`geschrieben`: device and node as the writer's open saw it; GeschriebenesEinsetzen).
    // `fs`, when given, makes the rename (an action's file access, which a test may stop there).
    // The one way an archive packed for an output folder gets its name.
    bool einsetzenAls(const QString& neben, const QString& name, const struct ::stat& geschrieben, QString* fehler,
                      Dateizugriff* fs = nullptr) const;
    // Removes the file `neben` a writer made in arbeitsOrdner() that is not to get its name.
    void verwerfen(const QString& neben) const;

    // The message for a link at `pfad` that leads to `ziel` (`was`: what would have been done:
    // "geschrieben", "gelesen", "entfernt", "verschoben").
    static QString verknuepfungGrund(const QString& pfad, const QString& ziel, const QString& was);

private:
    // The folder `unten` below `basis`, opened.
    static AusgabeOrdner darunter(OffenerOrdner basis, const QString& unten, bool anlegen);

    OffenerOrdner m_offen;
    QString m_pfad;
    QString m_fehler;
    bool m_fehlt = false;
    mutable std::shared_ptr<const LaufOrdner> m_lauf;
    mutable QString m_arbeitsFehler;
    mutable OffenerOrdner m_arbeitFehlt;

    bool platzFrei(const QString& name, const QString& was, QString* fehler) const;
    bool einsetzen(const QString& neben, const QString& name, const struct ::stat& geschrieben, QString* fehler,
                   Dateizugriff* fs = nullptr) const;
};

// Writes `inhalt` as the output file `unten` (its folders below `basis` made as needed) as
// AusgabeOrdner::schreiben does. False with *fehler naming what is in the way.
bool AusgabeSchreiben(const QString& basis, const QString& unten, const QByteArray& inhalt, QString* fehler);
// The file at `pfad`, which the user chose in a save dialog: written in the folder chosen.
bool AusgabeGewaehltSchreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler);

// For writers that take a path and open it themselves (a printer writing PDF): they write into
// a working file in a private folder of this program, which einsetzen() then puts at its place
// as AusgabeOrdner::schreiben does. A link already at the place is refused at once.
class AusgabeArbeitsdatei {
public:
    // The place the user chose in a save dialog.
    explicit AusgabeArbeitsdatei(const QString& ziel);
    ~AusgabeArbeitsdatei();
    AusgabeArbeitsdatei(const AusgabeArbeitsdatei&) = delete;
    AusgabeArbeitsdatei& operator=(const AusgabeArbeitsdatei&) = delete;

    const QString& ziel() const { return m_ziel; }
    // Where the writer writes; empty when the place was refused (fehler()).
    QString arbeitsPfad() const;
    const QString& fehler() const { return m_fehler; }
    // Whether the writer wrote anything.
    bool geschrieben() const;
    // Puts what was written at the place and empties the working file. False, with fehler(),
    // when the place is refused or the write failed; the place stays as it was then.
    bool einsetzen();

private:
    struct Arbeit;
    QString m_ziel;
    QString m_fehler;
    std::unique_ptr<Arbeit> m_arbeit;
};

} // namespace velto
