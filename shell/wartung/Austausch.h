#pragma once
// Replacing several files of a data set as one change, so that the only copy of the data is
// never deleted: every new file is written completely beside the old one, then the old files
// are moved aside and the new ones renamed into their places; only when all of them stand
// are the old ones deleted. A failure at any step puts every old file back under its name,
// byte for byte, and removes what was written.
//
// The file operations go through Dateizugriff, so that tests can make a write fail half-way
// or a rename fail, and prove that the data set stays as it was.
#include <QByteArray>
#include <QList>
#include <QString>

namespace velto {

// The file operations of a change. The standard one works on the file system; tests derive
// from it to inject failures.
class Dateizugriff {
public:
    virtual ~Dateizugriff() = default;
    // Writes `inhalt` as the complete file `pfad` (created, or emptied first) and flushes it
    // to the disk. False, with *fehler set, when that failed; a part may have been written.
    virtual bool schreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler);
    // Renames `von` to `nach` in the same folder, replacing a file of that name.
    virtual bool umbenennen(const QString& von, const QString& nach, QString* fehler);
    // Deletes the file; true when it is gone (or was never there).
    virtual bool entfernen(const QString& pfad);
};

// The file system.
Dateizugriff& StandardDateizugriff();

class DateiAustausch {
public:
    // fs: the file operations; nullptr for the file system.
    explicit DateiAustausch(Dateizugriff* fs = nullptr);
    // Removes new files that never reached their place.
    ~DateiAustausch();
    DateiAustausch(const DateiAustausch&) = delete;
    DateiAustausch& operator=(const DateiAustausch&) = delete;

    // The file `ziel` (a full path; an existing file is found whatever the case of its name,
    // a new one gets the name as given) is to hold `inhalt`. With `sicherung` (a full path),
    // the old file is kept under that name instead of being deleted, replacing an older copy
    // of that name.
    void ersetzen(const QString& ziel, const QByteArray& inhalt, const QString& sicherung = QString());

    // Writes every new file beside its old one, then puts them in place. False, with *fehler
    // describing the first failure, when anything failed: the old files are then back under
    // their names, unchanged, and no new file is left.
    bool ausfuehren(QString* fehler = nullptr);

    // After a successful ausfuehren, when a later step of the same change failed: puts the
    // old files back in their places. False when some could not be put back (*fehler).
    bool zuruecknehmen(QString* fehler = nullptr);

    // Ends the change: deletes the old files moved aside (a `sicherung` stays).
    void abschliessen();

    // The paths the new files have been or will be written to (for tests).
    QStringList ziele() const;

private:
    struct Eintrag {
        QString ziel;      // the file's name in its folder
        QByteArray inhalt; // its new content
        QString neu;       // where the new content is written first
        QString alt;       // where the old file is moved aside
        bool sichern = false;
        bool geschrieben = false; // `neu` holds the new content
        bool altBeiseite = false; // the old file is at `alt`
        bool neuAmPlatz = false;  // the new file is at `ziel`
    };
    bool einsetzen(Eintrag& e, QString* fehler);
    bool herausnehmen(Eintrag& e, QString* fehler);
    void aufraeumen();

    Dateizugriff& m_fs;
    QList<Eintrag> m_eintraege;
    bool m_ausgefuehrt = false;
};

} // namespace velto
