#pragma once
// Names, the lowest layer of the file layer: a file's name as the system takes it and as the
// program compares it, the names of the program's own files beside the data (its journals, side
// files and locks, and the token that says which run made them), and the names of accounts and
// groups as the system knows them. Nothing here opens, looks at or changes a file.
#include <QByteArray>
#include <QString>

namespace velto {

// A path or a name as the system takes it, byte for byte what QFile::encodeName gives; one of
// ASCII alone, as nearly every path the program opens, without the codec's long way round.
QByteArray DateinameBytes(const QString& name);

// The same for one call of the system, on the stack where the path is short and of ASCII alone:
// every open, stat and lock of a file takes one.
class SystemPfad {
public:
    explicit SystemPfad(const QString& pfad);
    SystemPfad(const SystemPfad&) = delete;
    SystemPfad& operator=(const SystemPfad&) = delete;

    const char* constData() const { return m_aufDemStapel ? m_kurz : m_lang.constData(); }
    qsizetype size() const { return m_laenge; }

private:
    bool m_aufDemStapel = false;
    qsizetype m_laenge = 0;
    QByteArray m_lang;
    char m_kurz[512];
};

// The form in which the program compares file names: Unicode normal form C, case folded (the
// simple folding of QChar). Another system may hand a name over decomposed ("Do\u0308rfler"):
// it is the name spelt composed ("D\u00f6rfler"). Every comparison of file names (a name
// looked up in its folder, a pupil's remark files by his name) goes through it.
QString NamensForm(const QString& name);
// Whether `name` begins with `anfang`, both in that form; `rest` (if given) gets what follows,
// in that form.
bool NameBeginntMit(const QString& name, const QString& anfang, QString* rest = nullptr);

// The journal, the journal of a change being taken back, and the prefix of every side file
// and staging folder of a change. Backups, archives, exports and folder scans leave out every
// name IstAustauschDatei accepts.
extern const QString JournalDateiName;
extern const QString JournalZurueckName;
extern const QString AustauschNebenPraefix;

// This program's token, unique per run: the part of every journal and side-file name that says
// whose change it is. The data set's presence file uses the same token.
QString JournalKennung();
// The name of the lock file of a program's changes begins so (Sperre.h).
extern const QString JournalSperrPraefix;

// The name of the user with the id `uid` (its number where the system knows no name).
QString BenutzerName(uint uid);
// The name of the account this program runs as (its effective user), as the system knows it:
// never what the environment claims, which another start may lack or set otherwise.
QString KontoName();
// The same of the group with the id `gid`.
QString GruppenName(uint gid);

} // namespace velto
