#pragma once
// Spelling through hunspell with the German dictionary.
//
// The program asks two things of a spell checker: is this word right, and what could be
// meant instead. A word is passed as it stands in a text: punctuation around it, optional
// hyphens (code 31 or U+00AD) inside it, a word without any letter ("-/-") and a word
// with a digit (numbers, class names such as "5a") are no spelling errors; suggestions keep the punctuation that stood around the word, so
// that a word replaced by one keeps its brackets, quotes and commas.
#include <QString>
#include <QStringList>

#include <memory>

namespace velto::spell {

class SpellChecker {
public:
    virtual ~SpellChecker() = default;
    virtual bool check(const QString& word) = 0;
    virtual QStringList suggest(const QString& word) = 0;
};

struct DictionaryFiles {
    QString aff;
    QString dic;
    bool isValid() const { return !aff.isEmpty() && !dic.isEmpty(); }
};

// The folders searched for a dictionary: those of the DICPATH environment variable
// (separated by ':'), then the usual system folders; or the folders set below.
QStringList dictionarySearchPath();
// Searches only `dirs` from now on (a test, an installation that brings its own
// dictionary); an empty list restores the usual folders. The next checker() call looks
// for the German dictionary again.
void setDictionarySearchPath(const QStringList& dirs);
// The first folder of dirs that holds both files of one of the names (without
// extension), names tried in order within each folder. Invalid when none does.
DictionaryFiles findDictionary(const QStringList& dirs, const QStringList& names);
// The German dictionary on this computer, invalid when there is none.
DictionaryFiles findGermanDictionary();
// What the user is told when the German dictionary is missing or cannot be read: what is
// wrong (no files, one of the two files missing or unreadable, files that do not load), the
// folders searched, and the package that installs the dictionary.
QString missingDictionaryText();

class HunspellChecker : public SpellChecker {
public:
    explicit HunspellChecker(const DictionaryFiles& files);
    ~HunspellChecker() override;
    HunspellChecker(const HunspellChecker&) = delete;
    HunspellChecker& operator=(const HunspellChecker&) = delete;

    // False when the files could not be read or their encoding is not one we can convert.
    bool isLoaded() const;
    // The encoding named by the dictionary ("UTF-8", "ISO8859-1", ...).
    QString encoding() const;

    bool check(const QString& word) override;
    // Hunspell's edits of the word first; its slow n-gram search over the whole dictionary
    // only for a word whose edits find nothing.
    QStringList suggest(const QString& word) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The checker of the program: the German dictionary, loaded at the first call and kept for
// the whole run (until the search path is set anew); nullptr when this computer has none. A checker installed with
// setChecker takes its place.
SpellChecker* checker();
// Installs c (not owned) in place of the German dictionary; nullptr restores it.
void setChecker(SpellChecker* c);

} // namespace velto::spell
