#include "platform/spell/Spell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <hunspell/hunspell.hxx>

#include <mutex>
#include <optional>
#include <string>

namespace velto::spell {

namespace {

SpellChecker* g_installed = nullptr;
std::optional<QStringList> g_suchpfad;
const QStringList kDeutsch = {QStringLiteral("de_DE"), QStringLiteral("de_DE_frami")};

bool istWortzeichen(QChar c) { return c.isLetterOrNumber(); }

// A word as it stands in a text, taken apart: what stands in front of its first letter or
// digit, the word itself, and what stands behind its last. Optional hyphens are dropped.
struct Zerlegt {
    QString vorn;
    QString kern;
    QString hinten;
};

Zerlegt zerlege(const QString& wort)
{
    QString w;
    w.reserve(wort.size());
    for (QChar c : wort) {
        if (c.unicode() != 31 && c.unicode() != 0x00AD)
            w.append(c);
    }
    qsizetype a = 0;
    while (a < w.size() && !istWortzeichen(w[a]))
        ++a;
    qsizetype e = w.size();
    while (e > a && !istWortzeichen(w[e - 1]))
        --e;
    return {w.left(a), w.mid(a, e - a), w.mid(e)};
}

bool hatBuchstaben(const QString& s)
{
    for (QChar c : s) {
        if (c.isLetter())
            return true;
    }
    return false;
}

// Class names, dates and numbers ("5a", "3er", "Klasse5") are no words to check.
bool hatZiffern(const QString& s)
{
    for (QChar c : s) {
        if (c.isDigit())
            return true;
    }
    return false;
}

// The 8 places where ISO 8859-15 differs from ISO 8859-1.
struct Latin9 {
    unsigned char byte;
    char16_t zeichen;
};
constexpr Latin9 kLatin9[] = {{0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D},
                              {0xB8, 0x017E}, {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178}};

enum class Kodierung { Utf8, Latin1, Latin9, Unbekannt };

Kodierung kodierungAus(const QString& name)
{
    QString n = name.toUpper();
    n.remove(u'-');
    n.remove(u'_');
    if (n == u"UTF8")
        return Kodierung::Utf8;
    if (n == u"ISO88591" || n == u"LATIN1")
        return Kodierung::Latin1;
    if (n == u"ISO885915" || n == u"LATIN9")
        return Kodierung::Latin9;
    return Kodierung::Unbekannt;
}

} // namespace

QStringList dictionarySearchPath()
{
    if (g_suchpfad)
        return *g_suchpfad;
    QStringList dirs;
    const QString env = qEnvironmentVariable("DICPATH");
    for (const QString& d : env.split(u':', Qt::SkipEmptyParts))
        dirs.append(d);
    dirs << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/local/share/hunspell")
         << QStringLiteral("/usr/share/myspell/dicts") << QStringLiteral("/usr/share/myspell")
         << QStringLiteral("/usr/local/share/myspell");
    return dirs;
}

void setDictionarySearchPath(const QStringList& dirs)
{
    if (dirs.isEmpty())
        g_suchpfad.reset();
    else
        g_suchpfad = dirs;
}

DictionaryFiles findDictionary(const QStringList& dirs, const QStringList& names)
{
    for (const QString& dir : dirs) {
        const QDir d(dir);
        for (const QString& name : names) {
            const QFileInfo aff(d.filePath(name + QStringLiteral(".aff")));
            const QFileInfo dic(d.filePath(name + QStringLiteral(".dic")));
            if (aff.isFile() && aff.isReadable() && dic.isFile() && dic.isReadable())
                return {aff.absoluteFilePath(), dic.absoluteFilePath()};
        }
    }
    return {};
}

DictionaryFiles findGermanDictionary()
{
    return findDictionary(dictionarySearchPath(), kDeutsch);
}

QString missingDictionaryText()
{
    const QStringList dirs = dictionarySearchPath();
    QString was;
    if (const DictionaryFiles f = findGermanDictionary(); f.isValid()) {
        was = QStringLiteral("Das deutsche Wörterbuch %1 und %2 wurde gefunden, lässt sich aber nicht laden "
                             "(beschädigt oder in einer unbekannten Zeichenkodierung).")
                  .arg(QDir::toNativeSeparators(f.aff), QDir::toNativeSeparators(f.dic));
    } else {
        // The first folder that holds part of a dictionary tells the user what is missing there.
        QString teil;
        for (const QString& dir : dirs) {
            for (const QString& name : kDeutsch) {
                const QFileInfo aff(QDir(dir).filePath(name + QStringLiteral(".aff")));
                const QFileInfo dic(QDir(dir).filePath(name + QStringLiteral(".dic")));
                if (!aff.exists() && !dic.exists())
                    continue;
                for (const QFileInfo& datei : {aff, dic}) {
                    if (!datei.exists())
                        teil = QStringLiteral(" Es fehlt %1.").arg(QDir::toNativeSeparators(datei.absoluteFilePath()));
                    else if (!datei.isFile() || !datei.isReadable())
                        teil = QStringLiteral(" %1 kann nicht gelesen werden.")
                                   .arg(QDir::toNativeSeparators(datei.absoluteFilePath()));
                    if (!teil.isEmpty())
                        break;
                }
                if (!teil.isEmpty())
                    break;
            }
            if (!teil.isEmpty())
                break;
        }
        QStringList orte;
        for (const QString& d : dirs)
            orte << QDir::toNativeSeparators(d);
        was = QStringLiteral("Das deutsche Wörterbuch (de_DE.aff und de_DE.dic) wurde auf diesem Computer nicht "
                             "gefunden.")
              + teil + QStringLiteral(" Gesucht wurde in: ") + orte.join(QStringLiteral(", "))
              + QStringLiteral(" (weitere Ordner nennt die Umgebungsvariable DICPATH).");
    }
    return QStringLiteral("Rechtschreibprüfung nicht möglich!\r\n") + was
           + QStringLiteral("\r\nUnter Debian und Ubuntu installiert es das Paket hunspell-de-de "
                            "(sudo apt install hunspell-de-de).");
}

namespace {

// Hunspell's suggestion search ends, when its edits of the word found nothing good, in an
// n-gram search over the whole dictionary: with the German dictionary that takes most of a
// second. The checker's instance is loaded from a copy of the affix file that turns it off
// (MAXNGRAMSUGS 0; the look-up and the edit suggestions are the same); only a word whose edits
// find nothing asks a second, complete instance, loaded at that first need. Empty when
// the copy could not be made: the instance is then loaded from the files as they are.
QByteArray affOhneNgramm(const QString& aff)
{
    QFile f(aff);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = f.readAll();
    QByteArray out;
    out.reserve(text.size() + 32);
    for (const QByteArray& zeile : text.split('\n')) {
        if (zeile.startsWith("MAXNGRAMSUGS"))
            continue;
        out += zeile;
        out += '\n';
    }
    out += "MAXNGRAMSUGS 0\n";
    return out;
}

} // namespace

struct HunspellChecker::Impl {
    std::unique_ptr<Hunspell> hunspell;   // look-up and the quick suggestions
    DictionaryFiles dateien;
    bool ohneNgramm = false;              // hunspell was loaded without the n-gram search
    std::unique_ptr<Hunspell> vollstaendig; // the complete search, loaded at its first need
    QString encodingName;
    Kodierung kodierung = Kodierung::Unbekannt;

    // The word in the dictionary's encoding; nothing when a character has no place in it
    // (such a word cannot be in the dictionary).
    std::optional<std::string> kodiere(const QString& s) const
    {
        if (s.contains(QChar(0)))
            return std::nullopt;
        switch (kodierung) {
        case Kodierung::Utf8:
            return s.toStdString();
        case Kodierung::Latin1:
        case Kodierung::Latin9: {
            std::string out;
            out.reserve(size_t(s.size()));
            for (QChar c : s) {
                const char16_t u = c.unicode();
                bool ok = false;
                if (kodierung == Kodierung::Latin9) {
                    for (const Latin9& l : kLatin9) {
                        if (l.zeichen == u) {
                            out.push_back(char(l.byte));
                            ok = true;
                            break;
                        }
                        if (l.byte == u)
                            return std::nullopt; // that byte means another character here
                    }
                }
                if (!ok) {
                    if (u > 0xFF)
                        return std::nullopt;
                    out.push_back(char(u));
                }
            }
            return out;
        }
        case Kodierung::Unbekannt:
            break;
        }
        return std::nullopt;
    }

    QString dekodiere(const std::string& s) const
    {
        switch (kodierung) {
        case Kodierung::Utf8:
            return QString::fromStdString(s);
        case Kodierung::Latin1:
            return QString::fromLatin1(s.data(), qsizetype(s.size()));
        case Kodierung::Latin9: {
            QString out = QString::fromLatin1(s.data(), qsizetype(s.size()));
            for (QChar& c : out) {
                for (const Latin9& l : kLatin9) {
                    if (c.unicode() == l.byte)
                        c = QChar(l.zeichen);
                }
            }
            return out;
        }
        case Kodierung::Unbekannt:
            break;
        }
        return {};
    }

    bool spell(const QString& s) const
    {
        const auto k = kodiere(s);
        return k && hunspell->spell(*k);
    }

    // One word without punctuation around it; "und/oder" is two words.
    bool pruefeKern(const QString& kern, bool punktDahinter) const
    {
        if (kern.contains(u'/')) {
            for (const QString& teil : kern.split(u'/', Qt::SkipEmptyParts)) {
                const Zerlegt z = zerlege(teil);
                if (hatBuchstaben(z.kern) && !spell(z.kern))
                    return false;
            }
            return true;
        }
        // Hunspell knows abbreviations with their full stop ("usw.") and accepts a word
        // followed by one; so a full stop behind the word goes along.
        return spell(punktDahinter ? kern + u'.' : kern);
    }
};

HunspellChecker::HunspellChecker(const DictionaryFiles& files) : d(std::make_unique<Impl>())
{
    const QFileInfo aff(files.aff), dic(files.dic);
    if (!files.isValid() || !aff.isFile() || !aff.isReadable() || !dic.isFile() || !dic.isReadable())
        return;
    const QByteArray affPfad = QFile::encodeName(files.aff);
    const QByteArray dicPfad = QFile::encodeName(files.dic);
    d->dateien = files;
    std::unique_ptr<Hunspell> h;
    if (const QByteArray aff = affOhneNgramm(files.aff); !aff.isEmpty()) {
        QTemporaryFile kopie(QDir::tempPath() + QStringLiteral("/velto-aff-XXXXXX.aff"));
        if (kopie.open() && kopie.write(aff) == aff.size() && kopie.flush()) {
            h = std::make_unique<Hunspell>(QFile::encodeName(kopie.fileName()).constData(), dicPfad.constData());
            d->ohneNgramm = true;
        }
    }
    if (!h)
        h = std::make_unique<Hunspell>(affPfad.constData(), dicPfad.constData());
    d->encodingName = QString::fromStdString(h->get_dict_encoding());
    d->kodierung = kodierungAus(d->encodingName);
    if (d->kodierung != Kodierung::Unbekannt)
        d->hunspell = std::move(h);
}

HunspellChecker::~HunspellChecker() = default;

bool HunspellChecker::isLoaded() const { return d->hunspell != nullptr; }

QString HunspellChecker::encoding() const { return d->encodingName; }

bool HunspellChecker::check(const QString& word)
{
    const Zerlegt z = zerlege(word);
    if (!hatBuchstaben(z.kern) || hatZiffern(z.kern))
        return true;
    if (!isLoaded())
        return false;
    return d->pruefeKern(z.kern, z.hinten.startsWith(u'.'));
}

QStringList HunspellChecker::suggest(const QString& word)
{
    QStringList out;
    const Zerlegt z = zerlege(word);
    if (!isLoaded() || !hatBuchstaben(z.kern))
        return out;
    const auto k = d->kodiere(z.kern);
    if (!k)
        return out;
    std::vector<std::string> roh = d->hunspell->suggest(*k);
    if (roh.empty() && d->ohneNgramm) {
        if (!d->vollstaendig)
            d->vollstaendig = std::make_unique<Hunspell>(QFile::encodeName(d->dateien.aff).constData(),
                                                         QFile::encodeName(d->dateien.dic).constData());
        roh = d->vollstaendig->suggest(*k);
    }
    for (const std::string& s : roh) {
        const QString v = d->dekodiere(s);
        // Parts of compounds ("-haus", "Haus-") are no words of their own.
        if (v.isEmpty() || v.startsWith(u'-') || v.endsWith(u'-'))
            continue;
        const QString mit = z.vorn + v + z.hinten;
        if (!out.contains(mit))
            out.append(mit);
    }
    return out;
}

SpellChecker* checker()
{
    if (g_installed)
        return g_installed;
    // Loading the dictionary takes a noticeable moment, so it is done once per search path.
    static std::mutex sperre;
    static std::optional<QStringList> geladenAus;
    static std::unique_ptr<HunspellChecker> deutsch;
    const std::lock_guard<std::mutex> lock(sperre);
    const QStringList dirs = dictionarySearchPath();
    if (geladenAus != dirs) {
        geladenAus = dirs;
        deutsch.reset();
        const DictionaryFiles f = findDictionary(dirs, kDeutsch);
        if (f.isValid()) {
            auto h = std::make_unique<HunspellChecker>(f);
            if (h->isLoaded())
                deutsch = std::move(h);
        }
    }
    return deutsch.get();
}

void setChecker(SpellChecker* c) { g_installed = c; }

} // namespace velto::spell
