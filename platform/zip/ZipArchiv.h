#pragma once
// Flat zip archives of one folder: the transport archives, the data-set backups and the
// backups of text modules and hyphenation words. One object is one archive component:
//
//   packing:   ArchivAnlegen(path); ArchivOrdner = folder; DateiHinzufuegen(file)...;
//              ArchivSchreiben(); ArchivSchliessen();
//   unpacking: ArchivOeffnen(path); ArchivOrdner = folder; AllesEntpacken(); ArchivSchliessen();
//
// Every operation returns 0 on success and a positive error number (ZipFehler) otherwise.
// While ArchivSchreiben and AllesEntpacken run, the Fortschritt handler is called
// repeatedly; it may read ProcessingFile() and PercentDone(), call CancelOperation() and
// yield to the event loop, but must neither start another operation on this object nor
// destroy it.
//
// Archives read back come from outside: every entry lands as a plain file directly in
// ArchivOrdner. Folder parts, "..", absolute paths, drive letters and backslashes in an
// entry name are dropped, so nothing is ever written outside ArchivOrdner; folder and
// link entries and names that leave nothing usable are skipped. Entry count and total
// unpacked size are bounded.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace velto {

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
};

struct ZipEintrag {
    QString name;      // as stored in the archive
    QString dateiName; // the file AllesEntpacken writes in ArchivOrdner; empty when skipped
    quint64 groesse = 0;
    QDateTime geaendert;
};

class ZipArchiv {
public:
    ZipArchiv();
    ~ZipArchiv();
    ZipArchiv(const ZipArchiv&) = delete;
    ZipArchiv& operator=(const ZipArchiv&) = delete;

    // Packing: ArchivOrdner is the folder whose files are added; unpacking: files land here.
    QString ArchivOrdner;
    // Kept for callers that set them; this implementation needs neither.
    int PackOption = 0;
    bool EntpackOption = false;

    // Bounds for archives read from outside.
    qint64 maxEintraege = 200000;
    quint64 maxGesamtGroesse = quint64(4) << 30; // 4 GiB unpacked

    // Starts a new, empty archive at path (replacing a file there). Fails at once when
    // the file cannot be created.
    int ArchivAnlegen(const QString& archivPfad);
    // Queues a file under its bare name. A file missing under the given spelling is found
    // whatever the case of its name, and stored under the name it has on disk.
    int DateiHinzufuegen(const QString& pfad);
    // Writes the archive with every queued file.
    int ArchivSchreiben();

    // Opens an existing archive for reading.
    int ArchivOeffnen(const QString& archivPfad);
    // The entries of the open archive.
    QList<ZipEintrag> Eintraege() const;
    // Writes every file entry into ArchivOrdner (created when missing), replacing a file
    // of the same name, whatever its case.
    int AllesEntpacken();

    // Ends the current archive. An archive created but never written is dropped.
    int ArchivSchliessen();

    // Progress event and what its handler reads.
    std::function<void()> Fortschritt;
    QString ProcessingFile() const { return m_processingFile; }
    int PercentDone() const { return m_percentDone; }
    void CancelOperation() { m_cancel = true; }

    struct Impl;

private:
    void reset();
    void report(const QString& file, quint64 done, quint64 total, qint64 index, qint64 count);
    friend struct Impl;

    std::unique_ptr<Impl> d;
    QString m_processingFile;
    int m_percentDone = 0;
    bool m_cancel = false;
    bool m_busy = false;
};

// The name an entry gets in the target folder: its last path part without a drive
// prefix; empty when nothing usable remains ("", ".", "..", control characters).
QString zipFlatName(const QString& entryName);

} // namespace velto
