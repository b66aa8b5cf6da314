#include "platform/journal/OrdnerNamen.h"
#include "platform/journal/Datenordner.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#ifdef __linux__
#include <sys/inotify.h>
#include <sys/vfs.h>
#endif
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <iterator>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velto {


namespace {

// Whether the name `n` of `laenge` bytes begins with `praefix` as NameBeginntMit compares. A
// prefix of ASCII alone is compared byte by byte (a name spelled in another normal form differs
// there only past its ASCII); one with other letters (a class named with an umlaut, which a
// share of another system may write decomposed) in the one normal form of names.
bool beginntMitPraefix(const char* n, size_t laenge, const QByteArray& praefix, bool ascii)
{
    if (ascii)
        return laenge >= size_t(praefix.size()) && ::strncasecmp(n, praefix.constData(), size_t(praefix.size())) == 0;
    return NameBeginntMit(QFile::decodeName(QByteArray::fromRawData(n, qsizetype(laenge))), QFile::decodeName(praefix));
}

bool nurAscii(const QByteArray& b)
{
    return std::all_of(b.cbegin(), b.cend(), [](char c) { return uchar(c) < 0x80; });
}

// The names looked at (OrdnerNamenBesucht).
std::atomic<quint64> s_besucht{0};

void besucht(quint64 anzahl) { s_besucht.fetch_add(anzahl, std::memory_order_relaxed); }

} // namespace

namespace {

// --- Names without regard to case ---
//
// Two names are one when their NamensForm is: composed (normal form C), then code point by code
// point folded by the simple case folding of QChar::toCaseFolded. The index keeps a sum of each
// name's folded text (its UTF-8 bytes), so that names alike have one sum and the few names of a
// sum are compared in full. A name of ASCII characters only, as most are, is folded and summed
// eight bytes at a time without being decoded.

constexpr quint64 Mischer = 0x9E3779B97F4A7C15ull;
constexpr quint64 HoheBits = 0x8080808080808080ull;

// The bytes from `ab` on, up to eight, of the `laenge` bytes at p as one word (in the order
// they stand), the rest zero (no letter). The last bytes of a name of eight or more are read as
// the eight that end it, shifted: one load instead of a copy of a few bytes.
quint64 wort(const char* p, qsizetype ab, qsizetype laenge)
{
    const qsizetype n = laenge - ab;
    if (n >= 8)
        return qFromLittleEndian<quint64>(p + ab);
    if (laenge >= 8)
        return qFromLittleEndian<quint64>(p + laenge - 8) >> (8 * (8 - n));
    quint64 w = 0;
    for (qsizetype i = n - 1; i >= 0; --i)
        w = (w << 8) | uchar(p[ab + i]);
    return w;
}

// The ASCII capitals of a word of ASCII bytes made small: a byte from 'A' on carries into its
// high bit with 0x3f added, one past 'Z' with 0x25 added; no byte carries into the next.
quint64 klein(quint64 w)
{
    const quint64 abA = w + 0x3f3f3f3f3f3f3f3full;
    const quint64 nachZ = w + 0x2525252525252525ull;
    return w | ((abA & ~nachZ & HoheBits) >> 2);
}

quint64 mischen(quint64 h, quint64 w)
{
    h = (h ^ w) * Mischer;
    return h ^ (h >> 29);
}

quint32 ende(quint64 h) { return quint32(h ^ (h >> 32)); }

// The sum of folded UTF-8 bytes.
quint32 gefaltetSumme(const QByteArray& b)
{
    quint64 h = quint64(b.size()) * Mischer;
    for (qsizetype i = 0; i < b.size(); i += 8)
        h = mischen(h, wort(b.constData(), i, b.size()));
    return ende(h);
}

quint32 faltSumme(const QString& s) { return gefaltetSumme(NamensForm(s).toUtf8()); }

// The same for a name as the folder holds it.
quint32 faltSumme(const char* n, qsizetype laenge)
{
    quint64 h = quint64(laenge) * Mischer;
    for (qsizetype i = 0; i < laenge; i += 8) {
        const quint64 w = wort(n, i, laenge);
        if (w & HoheBits)
            return faltSumme(QFile::decodeName(QByteArray::fromRawData(n, laenge)));
        h = mischen(h, klein(w));
    }
    return ende(h);
}

// Of the names alike: the one spelt exactly as asked, else the first in the order of their
// UTF-16 units, whatever order the folder gives them in.
struct Wahl {
    explicit Wahl(const QString& name) : gesucht(name), form(NamensForm(name)) {}

    const QString& gesucht;
    const QString form;
    std::optional<QString> beste;
    bool genau = false;

    void pruefen(const char* n, qsizetype laenge)
    {
        if (genau)
            return;
        QString name = QFile::decodeName(QByteArray::fromRawData(n, laenge));
        if (NamensForm(name) != form)
            return;
        genau = name == gesucht;
        if (genau || !beste || name < *beste)
            beste = std::move(name);
    }
};

// A letter A-Z made small as strncasecmp compares it; any other byte as it is.
uchar kleinAscii(uchar c) { return c >= 'A' && c <= 'Z' ? uchar(c + ('a' - 'A')) : c; }

bool punktName(const char* n) { return std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0; }

// Whether QDir::cleanPath gives `pfad` back as it is, as it does for most paths the program
// builds: no empty part, none "." or "..", no '/' at its end. Told in one pass, nothing copied.
bool schonSauber(QStringView pfad)
{
    qsizetype anfang = 0;
    for (qsizetype i = 0; i <= pfad.size(); ++i) {
        if (i < pfad.size() && pfad[i] != u'/')
            continue;
        const qsizetype laenge = i - anfang;
        if ((laenge == 0 && i != 0) || (laenge == 1 && pfad[anfang] == u'.')
            || (laenge == 2 && pfad[anfang] == u'.' && pfad[anfang + 1] == u'.'))
            return false;
        anfang = i + 1;
    }
    return true;
}

QString bereinigt(const QString& pfad) { return schonSauber(pfad) ? pfad : QDir::cleanPath(pfad); }

QString ordnerSchluessel(const QString& ordner)
{
    return ordner.isEmpty() ? QStringLiteral(".") : bereinigt(ordner);
}

// A path split into its folder (as ordnerSchluessel gives it) and its last name.
std::pair<QString, QString> geteilt(const QString& pfad)
{
    const QString sauber = bereinigt(pfad);
    const qsizetype schnitt = sauber.lastIndexOf(QLatin1Char('/'));
    if (schnitt < 0)
        return {QStringLiteral("."), sauber};
    return {schnitt == 0 ? QStringLiteral("/") : sauber.left(schnitt), sauber.mid(schnitt + 1)};
}

// Which folder stands at a path: a watch is on a folder, not on its path.
struct Knoten {
    dev_t geraet = 0;
    ino_t knoten = 0;

    bool operator==(const Knoten&) const = default;
};

// What stands at `name` in the folder `ordner` (a link as a link; no name: the folder itself).
// In a data folder asked of the folder as the file layer reaches it (the folder held, from what
// was opened), never by the path again; elsewhere (a program folder, which nobody holds) as the
// path leads.
bool standIn(const QByteArray& ordner, const char* name, qsizetype laenge, struct stat& st)
{
    const QString o = QFile::decodeName(ordner);
    if (ImDatenordner(o)) {
        const Ordnerplatz p(o + QLatin1Char('/') + QFile::decodeName(QByteArray(name, laenge)));
        if (!p)
            return false;
        return laenge == 0 ? OrdnerStand(p.ordner(), st) : ::fstatat(p.ordner(), p.name(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    }
    if (laenge == 0)
        return ::stat(ordner.constData(), &st) == 0;
    char pfad[4096];
    if (size_t(ordner.size()) + 1 + size_t(laenge) >= sizeof pfad)
        return ::fstatat(AT_FDCWD, (ordner + '/' + QByteArray(name, laenge)).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    std::memcpy(pfad, ordner.constData(), size_t(ordner.size()));
    pfad[ordner.size()] = '/';
    std::memcpy(pfad + ordner.size() + 1, name, size_t(laenge));
    pfad[ordner.size() + 1 + laenge] = '\0';
    return ::fstatat(AT_FDCWD, pfad, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Which folder `ordner` is now: the one opened as `ordnerFd` where the caller gives it (-1: the
// one its path leads to).
std::optional<Knoten> knotenJetzt(const QByteArray& ordner, int ordnerFd = -1)
{
    struct stat st {};
    if (ordnerFd >= 0 ? !OrdnerStand(ordnerFd, st) : !standIn(ordner, "", 0, st))
        return std::nullopt;
    return Knoten{st.st_dev, st.st_ino};
}

// Blocks of names as the system handed them over, kept for as long as the names are used.
using Bloecke = std::vector<std::unique_ptr<char[]>>;

// One pass over the folder's entries ("." and ".." left out): each name (its bytes and their
// number, valid while the blocks in *behalten live; without, only during the call), its kind as
// the folder tells it (DT_UNKNOWN when it does not) and the open folder go to `jeder`; before
// them, `vorab` learns how many there are at most. False when the folder cannot be read. The
// caller counts the names as looked at (OrdnerNamenBesucht).
// `ordnerFd`: the folder as the caller opened it (not taken over), read without its path
// looked up again; -1: reached by its path.
template <typename F, typename V = void (*)(size_t)>
bool durchgang(const QString& ordner, int ordnerFd, F&& jeder, Bloecke* behalten, V&& vorab = [](size_t) {})
{
    if (ordner.isEmpty())
        return false;
#ifdef __linux__
    // The entries straight from the system into blocks that stay as they are: no name is copied.
    // Reached as every file of it is: a folder held (a data folder, a folder opened for an
    // action) from what was opened, never by its path again.
    const int fd = ordnerFd >= 0 ? OrdnerLesbar(ordnerFd) : OrdnerLesendOeffnen(ordner);
    if (fd < 0)
        return false;
    OrdnerEintraege eintraege;
    if (!eintraege.lesen(fd)) {
        const int nr = errno;
        ::close(fd);
        errno = nr;
        return false;
    }
    vorab(eintraege.hoechstens());
    eintraege.fuerJeden([&](const char* n, qsizetype laenge, uchar art) { jeder(fd, n, laenge, art); });
    if (behalten)
        for (std::unique_ptr<char[]>& block : eintraege.bloeckeNehmen())
            behalten->push_back(std::move(block));
    ::close(fd);
    return true;
#else
    DIR* d = ::opendir(QFile::encodeName(ordner).constData());
    if (!d)
        return false;
    while (const dirent* e = ::readdir(d)) {
        if (punktName(e->d_name))
            continue;
        const qsizetype laenge = qsizetype(std::strlen(e->d_name));
        const char* name = e->d_name;
        if (behalten) {
            behalten->push_back(std::make_unique<char[]>(size_t(laenge) + 1));
            name = static_cast<const char*>(std::memcpy(behalten->back().get(), e->d_name, size_t(laenge) + 1));
        }
        jeder(::dirfd(d), name, laenge, uchar(e->d_type));
    }
    ::closedir(d);
    return true;
#endif
}

// --- Names in order ---
//
// A question for the names that begin with a prefix (the write lock's waiting line and journals,
// a class's remark files) is answered from the names in the order of their bytes with the ASCII
// capitals made small, as the prefix compares them: the names of a prefix stand together there,
// found by halving, so that the question costs what those names cost, not what the folder holds.

// A name's place in that order: its first sixteen bytes so made small as two numbers (the first
// byte highest, zeros past its end), then its further bytes; names alike but for case after their
// entry's number.
struct Stelle {
    quint64 kopf;
    quint64 kopf2;
    const char* name;
    quint32 laenge;
    quint32 nr;
};

// The eight bytes from `ab` on of the `laenge` bytes at n, made small, as one number.
quint64 kopfVon(const char* n, qsizetype laenge, qsizetype ab)
{
    if (ab >= laenge)
        return 0;
    const quint64 w = wort(n, ab, laenge);
    if (!(w & HoheBits))
        return qbswap(klein(w));
    quint64 k = 0;
    for (qsizetype i = ab; i < ab + 8; ++i)
        k = (k << 8) | (i < laenge ? kleinAscii(uchar(n[i])) : 0);
    return k;
}

Stelle stelleVon(const char* n, qsizetype laenge, quint32 nr)
{
    return {kopfVon(n, laenge, 0), kopfVon(n, laenge, 8), n, quint32(laenge), nr};
}

struct StelleVor {
    bool operator()(const Stelle& a, const Stelle& b) const
    {
        if (a.kopf != b.kopf)
            return a.kopf < b.kopf;
        if (a.kopf2 != b.kopf2)
            return a.kopf2 < b.kopf2;
        const quint32 n = std::min(a.laenge, b.laenge);
        for (quint32 i = 16; i < n; ++i) {
            const uchar x = kleinAscii(uchar(a.name[i])), y = kleinAscii(uchar(b.name[i]));
            if (x != y)
                return x < y;
        }
        if (a.laenge != b.laenge)
            return a.laenge < b.laenge;
        return a.nr < b.nr;
    }
};

// Whether the name at `s` begins with the prefix at `p` (its bytes made small).
bool stelleBeginntMit(const Stelle& s, const Stelle& p)
{
    if (s.laenge < p.laenge)
        return false;
    const auto maske = [](qint64 bytes) {
        return bytes >= 8 ? ~quint64(0) : bytes <= 0 ? quint64(0) : ~quint64(0) << (8 * (8 - bytes));
    };
    if (((s.kopf ^ p.kopf) & maske(p.laenge)) != 0 || ((s.kopf2 ^ p.kopf2) & maske(qint64(p.laenge) - 8)) != 0)
        return false;
    for (quint32 i = 16; i < p.laenge; ++i)
        if (kleinAscii(uchar(s.name[i])) != uchar(p.name[i]))
            return false;
    return true;
}

bool hoheBytes(const char* n, qsizetype laenge)
{
    for (qsizetype i = 0; i < laenge; ++i)
        if (uchar(n[i]) >= 0x80)
            return true;
    return false;
}

// The names of one folder as one pass read them, where the pass left them, and, from the first
// question on, a table of their sums (open addressing) that finds the names of a sum at once. A
// pass that is asked nothing (the write lock's look at its folder, in a save that finds every
// file under its name) costs no more than noting where each name stands. A reading kept true by
// a watch between operations also keeps its names in order (see above) from the first question
// by prefix on; one read for a single operation is looked through once per question, which
// costs less than ordering it.
class Index {
public:
    // A name of the folder (bytes that stay where they are as long as the index lives); art: its
    // kind as the folder tells it (DT_UNKNOWN when not known).
    void neu(const char* n, qsizetype laenge, uchar art, quint32 eigen = 0,
             std::optional<quint32> summe = std::nullopt)
    {
        m_eintraege.push_back({n, quint32(laenge), 0, art, false, false, false, eigen});
        if (m_gebaut)
            eintragen(quint32(m_eintraege.size() - 1), summe);
        if (m_ordnung)
            dazu(quint32(m_eintraege.size() - 1));
    }

    Bloecke& bloecke() { return m_bloecke; }
    size_t anzahl() const { return m_eintraege.size(); }
    // Room for `mehr` names more.
    void vorab(size_t mehr)
    {
        if (m_eintraege.capacity() < m_eintraege.size() + mehr)
            m_eintraege.reserve(std::max(2 * m_eintraege.capacity(), m_eintraege.size() + mehr));
    }

    std::optional<QString> suchen(const QString& name)
    {
        bauen();
        Wahl w{name};
        const quint32 summe = faltSumme(name);
        const size_t maske = m_tafel.size() - 1;
        for (size_t i = summe & maske; m_tafel[i] != 0; i = (i + 1) & maske) {
            const Eintrag& e = m_eintraege[m_tafel[i] - 1];
            if (e.summe == summe && !e.weg)
                w.pruefen(e.name, qsizetype(e.laenge));
        }
        return w.beste;
    }

    // ordner: the folder's path, for entries whose kind the folder did not tell; praefix: only
    // the names that begin with it, whatever their case (the others are passed over unread).
    QStringList namen(const QString& ordner, bool ohneOrdner, const QByteArray& praefix = QByteArray())
    {
        bauen();
        QStringList out;
        if (praefix.isEmpty())
            out.reserve(qsizetype(m_eintraege.size()));
        std::optional<Ordnerplatz> platz;
        const auto nehmen = [&](const Eintrag& e) {
            if (ohneOrdner && e.art != DT_REG) {
                // A link counts as what it leads to, as a listing of the folder's files takes it.
                struct stat st {};
                if (e.art == DT_DIR)
                    return;
                if (!platz)
                    platz.emplace(ordner + QLatin1Char('/'));
                if (*platz && ::fstatat(platz->ordner(), QByteArray(e.name, e.laenge).constData(), &st, 0) == 0 && S_ISDIR(st.st_mode))
                    return;
            }
            out << QFile::decodeName(QByteArray::fromRawData(e.name, e.laenge));
        };
        if (!praefix.isEmpty() && (m_ordnung || m_platz != 0)) {
            geordnet(praefix, nehmen);
            return out;
        }
        // Most names differ from the prefix in their first byte: told at once, without a call.
        const uchar erstes = praefix.isEmpty() ? 0 : kleinAscii(uchar(praefix.at(0)));
        const bool ascii = nurAscii(praefix);
        besucht(m_eintraege.size());
        for (const Eintrag& e : m_eintraege) {
            if (e.weg)
                continue;
            if (!praefix.isEmpty()
                && ((ascii && (e.laenge < quint32(praefix.size()) || kleinAscii(uchar(e.name[0])) != erstes))
                    || !beginntMitPraefix(e.name, e.laenge, praefix, ascii)))
                continue;
            nehmen(e);
        }
        return out;
    }

    // The names in order before any question needs them.
    void ordnenVorab()
    {
        bauen();
        ordnen();
    }

    // The place of the kept readings whose watch tells this reading every later change to the
    // folder; 0 when no watch does.
    quint64 platz() const { return m_platz; }
    void setPlatz(quint64 platz) { m_platz = platz; }

    // The operation changed the folder since its watch's news were last taken in (a reading
    // with a watch learns the operation's own writes from it, as every other change).
    bool veraltet() const { return m_veraltet; }
    void setVeraltet(bool ja) { m_veraltet = ja; }

    // What the operation wrote: kept aside until the table is built.
    void setzen(const QString& name, bool da)
    {
        setzenRoh(DateinameBytes(name), da);
    }

    // The same for a name as the folder holds it (as a watch tells it).
    void setzenRoh(QByteArray roh, bool da)
    {
        if (!m_gebaut) {
            m_nachtrag.push_back({std::move(roh), da});
            return;
        }
        Eintrag* gleich = nullptr;
        const quint32 summe = faltSumme(roh.constData(), roh.size());
        const size_t maske = m_tafel.size() - 1;
        for (size_t i = summe & maske; m_tafel[i] != 0 && !gleich; i = (i + 1) & maske) {
            Eintrag& e = m_eintraege[m_tafel[i] - 1];
            if (e.summe == summe && e.laenge == quint32(roh.size())
                && std::memcmp(e.name, roh.constData(), size_t(roh.size())) == 0)
                gleich = &e;
        }
        if (gleich) {
            if (gleich->weg != !da) {
                m_weg += da ? -1 : 1;
                // A name gone stays in the order, passed over while it is gone; one there again
                // that the order no longer holds waits for it.
                if (m_ordnung && da && !gleich->geordnet) {
                    gleich->weg = false;
                    dazu(quint32(gleich - m_eintraege.data()));
                }
                if (m_formen && hoheBytes(gleich->name, qsizetype(gleich->laenge)))
                    m_formen.reset();
            }
            gleich->weg = !da;
            if (da)
                gleich->art = DT_UNKNOWN; // a file may stand where a folder stood
            else if (m_weg > 64 && m_weg > m_eintraege.size() / 4)
                verdichten();
        } else if (da) {
            m_namen.push_back(std::make_unique<char[]>(size_t(roh.size()) + 1));
            neu(static_cast<const char*>(std::memcpy(m_namen.back().get(), roh.constData(), size_t(roh.size()))),
                roh.size(), DT_UNKNOWN, quint32(m_namen.size()), summe);
            m_namen.back()[size_t(roh.size())] = '\0';
        }
    }

    // A change a watch told, applied at once (a reading kept between operations may be asked
    // nothing for a long while).
    void melden(QByteArray roh, bool da)
    {
        bauen();
        setzenRoh(std::move(roh), da);
    }

private:
    struct Eintrag {
        const char* name;
        quint32 laenge;
        quint32 summe; // from bauen() on
        uchar art;
        bool weg; // removed by the operation since the pass
        bool geordnet; // in m_ordnung (there or gone)
        bool wartet; // in m_dazu
        quint32 eigen; // 1 + its place in m_namen when the name has a block of its own; else 0
    };

    Stelle stelle(quint32 nr) const
    {
        const Eintrag& e = m_eintraege[nr];
        return stelleVon(e.name, qsizetype(e.laenge), nr);
    }

    // A name come since the order was made: it waits beside it.
    void dazu(quint32 nr)
    {
        Eintrag& e = m_eintraege[nr];
        if (!e.wartet) {
            e.wartet = true;
            m_dazu.push_back(nr);
        }
        if (m_formen && hoheBytes(e.name, qsizetype(e.laenge)))
            m_formen.reset();
    }

    // The names there in order, made on the first question that needs them.
    void ordnen()
    {
        if (m_ordnung)
            return;
        std::vector<Stelle> alle;
        alle.reserve(m_eintraege.size() - std::min(m_weg, m_eintraege.size()));
        for (quint32 nr = 0; nr < m_eintraege.size(); ++nr) {
            Eintrag& e = m_eintraege[nr];
            e.geordnet = !e.weg;
            e.wartet = false;
            if (!e.weg)
                alle.push_back(stelle(nr));
        }
        besucht(m_eintraege.size());
        std::sort(alle.begin(), alle.end(), StelleVor{});
        m_ordnung = std::move(alle);
        m_dazu.clear();
    }

    // The names waiting beside the order: those gone since leave, and once more wait than the
    // root of what the order holds, they join it, those gone from the order leaving it (one pass
    // over it now and then, whatever comes and goes: the side files a change makes and removes
    // between two questions never join it).
    void einreihen()
    {
        std::erase_if(m_dazu, [this](quint32 nr) {
            Eintrag& e = m_eintraege[nr];
            if (!e.weg)
                return false;
            e.wartet = false;
            return true;
        });
        size_t hoechstens = 32;
        while (hoechstens * hoechstens < m_ordnung->size())
            hoechstens *= 2;
        if (m_dazu.size() <= hoechstens)
            return;
        std::vector<Stelle> neu;
        neu.reserve(m_dazu.size());
        for (const quint32 nr : std::exchange(m_dazu, {})) {
            m_eintraege[nr].wartet = false;
            m_eintraege[nr].geordnet = true;
            neu.push_back(stelle(nr));
        }
        std::sort(neu.begin(), neu.end(), StelleVor{});
        std::vector<Stelle> alle;
        alle.reserve(m_ordnung->size() + neu.size());
        std::merge(m_ordnung->begin(), m_ordnung->end(), neu.begin(), neu.end(), std::back_inserter(alle), StelleVor{});
        besucht(alle.size());
        std::erase_if(alle, [this](const Stelle& st) {
            Eintrag& e = m_eintraege[st.nr];
            if (!e.weg)
                return false;
            e.geordnet = false;
            return true;
        });
        m_ordnung = std::move(alle);
    }

    // The names that begin with `praefix` as namen() compares them, each to `f`. A prefix of
    // ASCII alone compares each name byte by byte: its names stand together in the order. One
    // with other letters compares in the one normal form of names: a name of ASCII alone is in
    // that form as the order has it; the others are looked up in an order of their forms, made
    // when such a question is first asked (a class named with an umlaut) and again after one
    // of them came or went.
    template <typename F>
    void geordnet(const QByteArray& praefix, F&& f)
    {
        ordnen();
        einreihen();
        const bool ascii = nurAscii(praefix);
        QByteArray such = ascii ? praefix : NamensForm(QFile::decodeName(praefix)).toUtf8();
        for (char& c : such)
            c = char(kleinAscii(uchar(c)));
        const Stelle p = stelleVon(such.constData(), such.size(), 0);
        const auto nehmen = [&](const Eintrag& e) {
            if (!e.weg && (ascii || !hoheBytes(e.name, qsizetype(e.laenge))))
                f(e);
        };
        quint64 gesehen = m_dazu.size();
        for (auto it = std::lower_bound(m_ordnung->begin(), m_ordnung->end(), p, StelleVor{}); it != m_ordnung->end(); ++it) {
            ++gesehen;
            if (!stelleBeginntMit(*it, p))
                break;
            nehmen(m_eintraege[it->nr]);
        }
        for (const quint32 nr : m_dazu)
            if (stelleBeginntMit(stelle(nr), p))
                nehmen(m_eintraege[nr]);
        if (!ascii) {
            if (!m_formen) {
                m_formen.emplace();
                for (quint32 nr = 0; nr < m_eintraege.size(); ++nr) {
                    const Eintrag& e = m_eintraege[nr];
                    if (!e.weg && hoheBytes(e.name, qsizetype(e.laenge)))
                        m_formen->emplace(NamensForm(QFile::decodeName(QByteArray::fromRawData(e.name, e.laenge))).toUtf8(), nr);
                }
                gesehen += m_eintraege.size();
            }
            for (auto it = m_formen->lower_bound(such); it != m_formen->end(); ++it) {
                ++gesehen;
                if (!it->first.startsWith(such))
                    break;
                if (!m_eintraege[it->second].weg)
                    f(m_eintraege[it->second]);
            }
        }
        besucht(gesehen);
    }

    // A folder where files come and go under ever new names (the side files of every change)
    // leaves a reading kept between operations ever more names gone: once they are a quarter
    // of it, they go, with the blocks of their own, so that every look at the reading and
    // every change to it costs what the folder holds, not what it held since it was read.
    void verdichten()
    {
        std::vector<Eintrag> bleibend;
        bleibend.reserve(m_eintraege.size() - m_weg);
        std::vector<std::unique_ptr<char[]>> namen;
        for (Eintrag& e : m_eintraege) {
            if (e.weg)
                continue;
            if (e.eigen) {
                namen.push_back(std::move(m_namen[e.eigen - 1]));
                e.eigen = quint32(namen.size());
            }
            bleibend.push_back(e);
        }
        m_eintraege = std::move(bleibend);
        m_namen = std::move(namen);
        m_weg = 0;
        tafelNeu();
        // Numbered anew: ordered again when next asked.
        besucht(m_eintraege.size());
        m_ordnung.reset();
        m_formen.reset();
        m_dazu.clear();
    }

    void bauen()
    {
        if (m_gebaut)
            return;
        m_gebaut = true;
        for (Eintrag& e : m_eintraege)
            e.summe = faltSumme(e.name, qsizetype(e.laenge));
        tafelNeu();
        for (auto& [name, da] : std::exchange(m_nachtrag, {}))
            setzenRoh(std::move(name), da);
    }

    void tafelNeu()
    {
        size_t groesse = 16;
        while (groesse < 2 * m_eintraege.size())
            groesse *= 2;
        m_tafel.assign(groesse, 0);
        for (size_t i = 0; i < m_eintraege.size(); ++i)
            einordnen(quint32(i));
    }

    // A new entry (in a table already built), with its sum where the caller has it.
    void eintragen(quint32 nr, std::optional<quint32> summe)
    {
        Eintrag& e = m_eintraege[nr];
        e.summe = summe ? *summe : faltSumme(e.name, qsizetype(e.laenge));
        if (m_tafel.size() < 2 * m_eintraege.size())
            tafelNeu();
        else
            einordnen(nr);
    }

    void einordnen(quint32 nr)
    {
        const size_t maske = m_tafel.size() - 1;
        size_t i = m_eintraege[nr].summe & maske;
        while (m_tafel[i] != 0)
            i = (i + 1) & maske;
        m_tafel[i] = nr + 1;
    }

    Bloecke m_bloecke;
    Bloecke m_namen; // names told since the pass, each in a block of its own
    std::vector<Eintrag> m_eintraege;
    bool m_gebaut = false;
    std::vector<quint32> m_tafel; // entry number + 1; 0 free
    std::vector<std::pair<QByteArray, bool>> m_nachtrag;
    std::optional<std::vector<Stelle>> m_ordnung; // the names in order (some gone since)
    std::vector<quint32> m_dazu; // names come since, waiting beside the order
    std::optional<std::multimap<QByteArray, quint32>> m_formen; // names beyond ASCII by their form
    quint64 m_platz = 0;
    bool m_veraltet = false;
    size_t m_weg = 0;
};

// Reads the folder into a new index, also handing every name to `jeder` as durchgang does.
// nullopt when the folder cannot be read.
template <typename F>
std::optional<Index> leseIndex(const QString& ordner, int ordnerFd, F&& jeder)
{
    Index index;
    const bool gelesen = durchgang(
        ordner, ordnerFd,
        [&](int fd, const char* n, qsizetype laenge, uchar art) {
            index.neu(n, laenge, art);
            jeder(fd, n, laenge, art);
        },
        &index.bloecke(), [&](size_t mehr) { index.vorab(mehr); });
    if (!gelesen)
        return std::nullopt;
    besucht(index.anzahl());
    return index;
}

void keinWeiterer(int, const char*, qsizetype, uchar) {}

// --- Watches ---
//
// On a file system that only this machine changes, the system tells a watch on a folder of
// every name made, removed or renamed in it, by any program of any account, at the moment it
// happens: a reading kept with such a watch stays true between operations, and even the write
// lock's look at the folder, which must see it as it stands, is answered from it. A network
// share is changed by other machines as well, of which no watch here hears: there a reading
// lives for its one operation.

std::atomic<bool> beobachtenErlaubt{true};

// The file systems whose folders a watch keeps true: on a disk of this machine or in its
// memory, changed by this kernel alone. Not an overlay: its upper and lower folders may be
// written directly by another writer, of which a watch on the overlay hears nothing.
constexpr quint32 BeobachteteDateisysteme[] = {
    0xEF53,     // ext2, ext3, ext4
    0x58465342, // xfs
    0x9123683E, // btrfs
    0x01021994, // tmpfs
    0xF2F52010, // f2fs
    0x2FC12FC1, // zfs
};

#ifdef __linux__
bool aufDieserMaschine(int fd)
{
    struct statfs fs {};
    return ::fstatfs(fd, &fs) == 0 && DateisystemBeobachtet(quint64(quint32(fs.f_type)));
}
#endif

std::function<void(bool)>& wacheSchrittHaken()
{
    static std::function<void(bool)> haken;
    return haken;
}

// The changes a watch told while the reading was lent, each a name there now or gone, one after
// another in one block: a byte '1' or '0', the name, a NUL.
struct Meldungen {
    QByteArray bytes;
    size_t anzahl = 0;

    void anfuegen(const char* name, qsizetype laenge, bool da)
    {
        const qsizetype ab = bytes.size();
        if (bytes.capacity() < ab + laenge + 2)
            bytes.reserve(std::max<qsizetype>(4096, 2 * (ab + laenge + 2)));
        bytes.resize(ab + laenge + 2);
        char* ziel = bytes.data() + ab;
        ziel[0] = da ? '1' : '0';
        std::memcpy(ziel + 1, name, size_t(laenge));
        ziel[laenge + 1] = '\0';
        ++anzahl;
    }

    // Each to `index`, in the order told; none left here.
    template <typename I>
    void nachtragenIn(I& index)
    {
        const QByteArray alle = std::exchange(bytes, {});
        anzahl = 0;
        for (qsizetype ab = 0; ab < alle.size();) {
            const char* name = alle.constData() + ab + 1;
            const qsizetype laenge = qsizetype(std::strlen(name));
            // The index copies what it keeps.
            index.melden(QByteArray::fromRawData(name, laenge), alle.at(ab) == '1');
            ab += laenge + 2;
        }
    }
};

} // namespace

struct OrdnerIndexKlammer::Zustand {
    std::unordered_map<QString, Index> ordner; // by ordnerSchluessel
    std::unordered_map<QString, int> zuSichern; // folders to sync at the end, each open once
    // The folders opened to reach files (KlammerOrdner), kept by the layer below for as long as
    // the klammer is open.
    std::optional<KlammerOrdnerHaltung> haltung;
    // The files opened to be read or written in place (KlammerDateiBehalten), few: looked
    // through in turn.
    struct Gehalten {
        QString pfad;
        QByteArray name;
        int fd;
        quint64 geraet;
        quint64 knoten;
        bool schreibbar;
    };
    std::vector<Gehalten> dateien;
};

namespace {

thread_local OrdnerIndexKlammer::Zustand* aktiv = nullptr;

// What the operation's own write did at `pfad` (OrdnerNameDa, OrdnerNameWeg), told by the callers
// and by the layer below for its renames, links and removals.
void nameSetzen(const QString& pfad, bool da);

// The readings of the last operations with a watch, for the next ones (a teacher going from
// pupil to pupil in a large school's folder), each kept true by what its watch tells. A reading
// an operation has (lent) keeps its place, and what its watch tells meanwhile waits there for it.
class Gemerkt {
public:
    // The reading of `schluessel` that still holds, lent to the caller; nullopt when none does.
    // `gegeben`: the folder as the caller opened it (-1: as its path leads now).
    std::optional<Index> nehmen(const QString& schluessel, int gegeben = -1)
    {
        const std::lock_guard<std::mutex> sperre(m_mutex);
        abholen();
        const auto it = std::find_if(m_plaetze.begin(), m_plaetze.end(),
                                     [&](const Platz& p) { return p.schluessel == schluessel && p.index; });
        if (it == m_plaetze.end())
            return std::nullopt;
        Platz& p = *it;
        // The path may lead to another folder now (a link changed): the watch is on the old.
        if (p.verloren || knotenJetzt(p.pfad, gegeben) != p.ordner) {
            weg(it);
            return std::nullopt;
        }
        p.offen.nachtragenIn(*p.index);
        p.ausgeliehen = true;
        std::optional<Index> index = std::move(p.index);
        p.index.reset();
        return index;
    }

    // Reads `schluessel` anew, with a watch where the file system allows: the watch is set
    // before the names are read, so that nothing made meanwhile goes untold, and the reading
    // is lent to the caller at once. `gegeben`: the folder as the caller opened it, watched and
    // read as it is (-1: as its path leads).
    template <typename F>
    std::optional<Index> lesen(const QString& schluessel, F&& jeder, int gegeben = -1)
    {
        int wache = -1;
        quint64 nummer = 0;
        Knoten knoten;
        const QByteArray pfad = DateinameBytes(schluessel);
        {
            const std::lock_guard<std::mutex> sperre(m_mutex);
            abholen(); // a watch whose folder was removed is known as such
            int ordnerFd = -1;
            wache = beobachten(pfad, gegeben, &knoten, &ordnerFd);
            if (wache >= 0) {
                m_plaetze.push_back(
                    {++m_nummer, schluessel, pfad, std::nullopt, wache, ordnerFd, knoten, true, false, false, {}});
                nummer = m_nummer;
                raeumen();
            }
        }
        std::optional<Index> index = leseIndex(schluessel, gegeben, jeder);
        if (wache < 0)
            return index;
        const std::lock_guard<std::mutex> sperre(m_mutex);
        const auto it = geliehen(nummer);
        // The folder read may not be the one watched (its path changed between the two).
        if (!index || it == m_plaetze.end() || knotenJetzt(pfad, gegeben) != knoten) {
            if (it != m_plaetze.end())
                weg(it);
            return index;
        }
        index->setPlatz(nummer);
        return index;
    }

    // What the watch of a lent reading told since it was lent, applied to it; false when the
    // watch lost track (the reading must be read anew).
    bool nachtragen(Index& index)
    {
        const std::lock_guard<std::mutex> sperre(m_mutex);
        abholen();
        const auto it = geliehen(index.platz());
        if (it == m_plaetze.end() || it->verloren) {
            if (it != m_plaetze.end())
                weg(it);
            index.setPlatz(0);
            return false;
        }
        it->offen.nachtragenIn(index);
        return true;
    }

    // An operation gives its reading back.
    void zurueck(Index&& index)
    {
        if (index.platz() == 0)
            return; // no watch keeps it true
        const std::lock_guard<std::mutex> sperre(m_mutex);
        abholen();
        const auto it = geliehen(index.platz());
        if (it == m_plaetze.end())
            return;
        if (it->verloren) {
            weg(it);
            return;
        }
        it->offen.nachtragenIn(index);
        index.setVeraltet(false);
        it->index = std::move(index);
        it->ausgeliehen = false;
        raeumen();
    }

    // No reading is kept by a watch from now on.
    void wachenBeenden()
    {
        const std::lock_guard<std::mutex> sperre(m_mutex);
        for (auto it = m_plaetze.begin(); it != m_plaetze.end();) {
            if (it->ausgeliehen) {
                it->verloren = true; // given back for nothing
                ++it;
            } else {
                it = weg(it);
            }
        }
    }

    void vergessen(const QString& schluessel, const QString& darin)
    {
        const std::lock_guard<std::mutex> sperre(m_mutex);
        for (auto it = m_plaetze.begin(); it != m_plaetze.end();) {
            if (it->schluessel != schluessel && !it->schluessel.startsWith(darin)) {
                ++it;
            } else {
                it = weg(it); // an operation that has it gives it back for nothing
            }
        }
    }

private:
    struct Platz {
        quint64 nummer; // which place it is, whatever folder, watch or state it has
        QString schluessel;
        QByteArray pfad; // the folder's path as the system takes it
        std::optional<Index> index; // none while lent
        int wache;
        int ordnerFd; // the folder watched, to look at the names it tells (closed with the place)
        Knoten ordner; // the folder watched
        bool ausgeliehen;
        bool verloren; // the watch lost track: read anew
        bool wacheEnde; // the system ended the watch (its folder went)
        Meldungen offen; // told while lent
    };

    using Iter = std::vector<Platz>::iterator;

    // The place a reading was lent from.
    Iter geliehen(quint64 nummer)
    {
        return std::find_if(m_plaetze.begin(), m_plaetze.end(),
                            [&](const Platz& p) { return nummer != 0 && p.nummer == nummer && p.ausgeliehen; });
    }

    Iter weg(Iter it)
    {
        const int wache = it->wacheEnde ? -1 : it->wache;
        if (it->ordnerFd >= 0)
            ::close(it->ordnerFd);
        it = m_plaetze.erase(it);
#ifdef __linux__
        // A folder read anew after its watch lost track (the old place still lent) is given the
        // same watch again by the system: the watch ends with the last place that has it.
        if (wache >= 0 && std::none_of(m_plaetze.begin(), m_plaetze.end(), [&](const Platz& p) { return p.wache == wache; }))
            ::inotify_rm_watch(m_fd, wache);
#endif
        return it;
    }

    // Keeps no more than a few readings nobody has; the oldest goes.
    void raeumen()
    {
        for (;;) {
            const auto frei = std::count_if(m_plaetze.begin(), m_plaetze.end(), [](const Platz& p) { return !p.ausgeliehen; });
            if (size_t(frei) <= Hoechstens)
                return;
            weg(std::find_if(m_plaetze.begin(), m_plaetze.end(), [](const Platz& p) { return !p.ausgeliehen; }));
        }
    }

    // A watch on the folder, when its file system allows one and there is room for it, and in
    // *ordnerFd a descriptor of the folder watched; -1 when not. `gegeben`: the folder as the
    // caller opened it (-1: reached by its path here).
    int beobachten(const QByteArray& pfad, int gegeben, Knoten* knoten, int* ordnerFd)
    {
#ifdef __linux__
        if (!beobachtenErlaubt.load())
            return -1;
        // The folder opened once as the file layer reaches it (in a data folder the one held, no
        // link followed at its name; elsewhere as its path leads), and the watch set on that
        // very folder through its descriptor's own link, which names the folder opened, not a
        // path: whatever is put at the folder's name meanwhile, the watch is on the folder whose
        // device and node are kept here, and each operation checks that its path still leads
        // there before it uses the reading (knotenJetzt). The watch only ever wakes the program
        // up: it reads and writes nothing, and every name it tells gone is looked at again in the
        // folder watched, kept open with the watch (nameDa).
        const QString o = QFile::decodeName(pfad);
        std::optional<Ordnerplatz> platz;
        int eigen = -1;
        if (gegeben < 0 && ImDatenordner(o))
            platz.emplace(o + QLatin1Char('/'));
        else if (gegeben < 0)
            eigen = ::open(pfad.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int fd = gegeben >= 0 ? gegeben : platz ? (*platz ? platz->ordner() : -1) : eigen;
        const auto ohne = [&eigen] {
            if (eigen >= 0)
                ::close(eigen);
            return -1;
        };
        struct stat st {};
        if (fd < 0 || !OrdnerStand(fd, st) || !S_ISDIR(st.st_mode) || !aufDieserMaschine(fd))
            return ohne();
        *knoten = {st.st_dev, st.st_ino};
        // A second reading of a folder an operation has lent (another thread) goes without.
        if (std::any_of(m_plaetze.begin(), m_plaetze.end(), [&](const Platz& p) {
                return !p.verloren && p.ordner == *knoten;
            }))
            return ohne();
        if (m_fd < 0)
            m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0)
            return ohne();
        if (wacheSchrittHaken())
            wacheSchrittHaken()(false);
        // The system takes a watch by a path alone: the descriptor's link is followed to the
        // folder opened (no link at a name is followed by it). Without /proc, no watch.
        char selbst[64];
        std::snprintf(selbst, sizeof selbst, "/proc/self/fd/%d", fd);
        const int wache = ::inotify_add_watch(m_fd, selbst,
                                              IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF
                                                  | IN_MOVE_SELF | IN_ONLYDIR);
        if (wacheSchrittHaken())
            wacheSchrittHaken()(true);
        if (wache >= 0)
            *ordnerFd = eigen >= 0 ? std::exchange(eigen, -1) : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        ohne();
        return wache < 0 ? -1 : wache;
#else
        Q_UNUSED(pfad);
        Q_UNUSED(gegeben);
        Q_UNUSED(knoten);
        Q_UNUSED(ordnerFd);
        return -1;
#endif
    }

    // Whether anything stands at `name` in the folder watched now (a link as a link), asked of
    // that very folder, which the watch tells of. Asked for every name a watch tells gone.
    static bool nameDa(int ordnerFd, const char* name)
    {
        struct stat st {};
        return ordnerFd >= 0 && ::fstatat(ordnerFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    }

    // Everything the watches told since the last time, to their places.
    void abholen()
    {
#ifdef __linux__
        if (m_fd < 0)
            return;
        alignas(inotify_event) char puffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(m_fd, puffer, sizeof puffer);
            if (n <= 0)
                return;
            for (ssize_t ab = 0; ab < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(puffer + ab);
                ab += ssize_t(sizeof(inotify_event) + e->len);
                if (e->mask & IN_Q_OVERFLOW) {
                    for (Platz& p : m_plaetze)
                        p.verloren = true;
                    continue;
                }
                for (Platz& p : m_plaetze) {
                    if (p.wache != e->wd)
                        continue;
                    if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
                        p.verloren = true;
                        p.wacheEnde = p.wacheEnde || (e->mask & IN_IGNORED);
                    } else if (e->len > 0) {
                        // A name told gone may stand there still (two names swapped, or made
                        // again since): the disk decides.
                        const qsizetype laenge = qsizetype(std::strlen(e->name));
                        bool da = e->mask & (IN_CREATE | IN_MOVED_TO);
                        if (!da)
                            da = nameDa(p.ordnerFd, e->name);
                        if (p.index)
                            p.index->melden(QByteArray::fromRawData(e->name, laenge), da); // copied where kept
                        else if (p.offen.anzahl < 100000)
                            p.offen.anfuegen(e->name, laenge, da);
                        else
                            p.verloren = true;
                    }
                }
            }
        }
#endif
    }

    // A watched reading of the data folder, the program folder and a card folder or two.
    static constexpr size_t Hoechstens = 4;
    std::mutex m_mutex;
    std::vector<Platz> m_plaetze;
    quint64 m_nummer = 0;
    int m_fd = -1;
};

Gemerkt& gemerkt()
{
    static Gemerkt g;
    return g;
}

// The klammer's index of the folder: one an earlier operation left that still holds, else
// read now; nullptr outside a klammer or when the folder cannot be read. `gegeben`: the folder
// as the caller opened it, whose reading is taken or made (-1: as its path leads).
Index* indexVon(const QString& ordner, int gegeben = -1)
{
    if (!aktiv)
        return nullptr;
    const QString schluessel = ordnerSchluessel(ordner);
    auto it = aktiv->ordner.find(schluessel);
    // What the operation wrote since it last asked, as its watch tells it; where the watch lost
    // track, the folder is read anew.
    if (it != aktiv->ordner.end() && it->second.veraltet()) {
        if (gemerkt().nachtragen(it->second)) {
            it->second.setVeraltet(false);
        } else {
            aktiv->ordner.erase(it);
            it = aktiv->ordner.end();
        }
    }
    if (it == aktiv->ordner.end()) {
        std::optional<Index> neu = gemerkt().nehmen(schluessel, gegeben);
        if (!neu)
            neu = gemerkt().lesen(schluessel, keinWeiterer, gegeben);
        if (!neu)
            return nullptr;
        it = aktiv->ordner.emplace(schluessel, std::move(*neu)).first;
    }
    return &it->second;
}

} // namespace

OrdnerIndexKlammer::OrdnerIndexKlammer()
{
    if (aktiv)
        return;
    m_zustand = std::make_unique<Zustand>();
    aktiv = m_zustand.get();
    m_zustand->haltung.emplace(&nameSetzen);
}

OrdnerIndexKlammer::~OrdnerIndexKlammer()
{
    if (!m_zustand)
        return;
    if (aktiv == m_zustand.get())
        aktiv = nullptr;
    for (const auto& [pfad, fd] : m_zustand->zuSichern) {
        ::fsync(fd);
        ::close(fd);
    }
    m_zustand->haltung.reset();
    for (const auto& d : m_zustand->dateien)
        ::close(d.fd);
    for (auto& gelesen : m_zustand->ordner)
        gemerkt().zurueck(std::move(gelesen.second));
}

namespace {

// NameImOrdner in the folder `ordner`, opened as `gegeben` where the caller has it (-1: reached
// by its path).
std::optional<QString> nameSuchen(const QString& ordner, int gegeben, const QString& name)
{
    if (Index* index = indexVon(ordner, gegeben))
        return index->suchen(name);
    // Outside a klammer: one pass, which compares in full only the names of the same sum.
    const quint32 summe = faltSumme(name);
    Wahl w{name};
    quint64 anzahl = 0;
    const bool gelesen = durchgang(
        ordnerSchluessel(ordner), gegeben,
        [&](int, const char* n, qsizetype laenge, uchar) {
            ++anzahl;
            if (faltSumme(n, laenge) == summe)
                w.pruefen(n, laenge);
        },
        nullptr);
    besucht(anzahl);
    return gelesen ? w.beste : std::nullopt;
}

} // namespace

std::optional<QString> NameImOrdner(const QString& ordner, const QString& name)
{
    PfadNachschlagenZaehlen();
    return nameSuchen(ordner, -1, name);
}

std::optional<QString> NameImOrdner(const Ordnerplatz& platz)
{
    if (!platz)
        return std::nullopt;
    return nameSuchen(platz.ordnerPfad(), platz.ordner(), QFile::decodeName(platz.nameBytes()));
}

QStringList NamenImOrdner(const QString& ordner, bool ohneOrdner)
{
    const QString schluessel = ordnerSchluessel(ordner);
    if (Index* index = indexVon(ordner))
        return index->namen(schluessel, ohneOrdner);
    std::optional<Index> index = leseIndex(schluessel, -1, keinWeiterer);
    return index ? index->namen(schluessel, ohneOrdner) : QStringList();
}

quint64 OrdnerNamenBesucht() { return s_besucht.load(std::memory_order_relaxed); }

QStringList NamenImOrdnerMitPraefix(const QString& ordner, const QString& praefix, bool ohneOrdner)
{
    return NamenImOrdnerMitPraefixen(ordner, {praefix}, ohneOrdner).value(0);
}

QList<QStringList> NamenImOrdnerMitPraefixen(const QString& ordner, const QStringList& praefixe, bool ohneOrdner)
{
    const QString schluessel = ordnerSchluessel(ordner);
    if (aktiv) {
        QList<QStringList> out(praefixe.size());
        if (Index* index = indexVon(ordner)) {
            for (qsizetype i = 0; i < praefixe.size(); ++i) {
                out[i] = index->namen(schluessel, ohneOrdner, DateinameBytes(praefixe[i]));
                out[i].sort();
            }
        }
        return out;
    }
    return OrdnerNamenMitPraefixen(schluessel, praefixe, !ohneOrdner);
}

namespace {

// A name the operation made or removed in the folder of `index`: a reading with a watch learns it
// from the watch (before it answers again), one without is told it now.
void setzenIn(Index& index, QStringView name, bool da)
{
    if (index.platz() != 0)
        index.setVeraltet(true);
    else
        index.setzen(name.toString(), da);
}

// The folders and files kept open at `pfad` or below it are opened anew when next asked for.
void offeneVergessen(const QString& pfad)
{
    KlammerOrdnerVergessen(pfad);
    const auto darin = [&pfad](const QString& p) {
        return p.startsWith(pfad) && (p.size() == pfad.size() || p.at(pfad.size()) == u'/');
    };
    std::erase_if(aktiv->dateien, [&](const OrdnerIndexKlammer::Zustand::Gehalten& d) {
        if (!darin(d.pfad))
            return false;
        ::close(d.fd);
        return true;
    });
}

void nameSetzen(const QString& pfad, bool da)
{
    if (aktiv)
        offeneVergessen(pfad);
    if (!aktiv || aktiv->ordner.empty())
        return;
    // Told for every file an operation writes, renames or removes, in one of the few folders
    // it has read: a path that is such a folder's, a '/' and a name is taken as it stands.
    const qsizetype schnitt = pfad.lastIndexOf(QLatin1Char('/'));
    if (schnitt > 0) {
        const QStringView name = QStringView(pfad).mid(schnitt + 1);
        const bool einName = !name.isEmpty() && name != u"." && name != u"..";
        for (auto& [ordner, index] : aktiv->ordner) {
            if (einName && ordner.size() == schnitt && QStringView(pfad).left(schnitt) == ordner) {
                setzenIn(index, name, da);
                return;
            }
        }
    }
    const auto [ordner, name] = geteilt(pfad);
    const auto it = aktiv->ordner.find(ordner);
    if (it != aktiv->ordner.end())
        setzenIn(it->second, name, da);
}

} // namespace

void OrdnerNameDa(const QString& pfad) { nameSetzen(pfad, true); }

void OrdnerNameWeg(const QString& pfad) { nameSetzen(pfad, false); }

void OrdnerIndexVergessen(const QString& ordner)
{
    // The folders inside it went with it.
    const QString schluessel = ordnerSchluessel(ordner);
    const QString darin = schluessel.endsWith(QLatin1Char('/')) ? schluessel : schluessel + QLatin1Char('/');
    gemerkt().vergessen(schluessel, darin);
    if (!aktiv)
        return;
    offeneVergessen(QDir::cleanPath(ordner));
    std::erase_if(aktiv->ordner,
                  [&](const auto& e) { return e.first == schluessel || e.first.startsWith(darin); });
}

bool DateisystemBeobachtet(quint64 typ)
{
    return std::find(std::begin(BeobachteteDateisysteme), std::end(BeobachteteDateisysteme), typ)
        != std::end(BeobachteteDateisysteme);
}

void setWacheSchrittHaken(std::function<void(bool)> haken) { wacheSchrittHaken() = std::move(haken); }

void OrdnerBeobachtenErlauben(bool ja)
{
    beobachtenErlaubt = ja;
    if (!ja)
        gemerkt().wachenBeenden();
}

void OrdnerZumEndeSichern(int fd, const QString& pfad)
{
    if (!aktiv) {
        ::fsync(fd);
        return;
    }
    const QString schluessel = ordnerSchluessel(pfad);
    if (aktiv->zuSichern.count(schluessel))
        return;
    const int kopie = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (kopie < 0)
        ::fsync(fd);
    else
        aktiv->zuSichern.emplace(schluessel, kopie);
}

QList<QStringList> OrdnerNamenMitPraefixen(const QString& ordner, const QStringList& praefixe, bool ordnerAuch)
{
    QList<QStringList> out(praefixe.size());
    std::vector<QByteArray> p;
    // Their first bytes as strncasecmp compares them first: most names are passed over on their
    // first byte.
    std::vector<int> erstes;
    std::vector<bool> ascii;
    for (const QString& x : praefixe) {
        p.push_back(DateinameBytes(x));
        ascii.push_back(nurAscii(p.back()));
        erstes.push_back(p.back().isEmpty() || !ascii.back() ? -1 : int(kleinAscii(uchar(p.back().at(0)))));
    }
    const auto jeder = [&](int fd, const char* n, qsizetype nLaenge, uchar art) {
        const int anfang = int(kleinAscii(uchar(n[0])));
        const size_t laenge = size_t(nLaenge);
        size_t treffer = p.size();
        for (size_t i = 0; i < p.size() && treffer == p.size(); ++i)
            if ((erstes[i] < 0 || erstes[i] == anfang) && beginntMitPraefix(n, laenge, p[i], ascii[i]))
                treffer = i;
        if (treffer == p.size())
            return;
        if (!ordnerAuch && art != DT_REG) {
            struct stat st {};
            if (art == DT_DIR || (::fstatat(fd, n, &st, 0) == 0 && S_ISDIR(st.st_mode)))
                return;
        }
        const QString name = QFile::decodeName(n);
        // A name may begin with more than one of the prefixes: it is each one's.
        for (size_t i = treffer; i < p.size(); ++i)
            if (beginntMitPraefix(n, laenge, p[i], ascii[i]))
                out[qsizetype(i)] << name;
    };
    if (aktiv) {
        const QString schluessel = ordnerSchluessel(ordner);
        // A reading kept true by its watch, or one whose folder is as it was read, tells the
        // folder as it stands now: no pass is needed.
        auto it = aktiv->ordner.find(schluessel);
        if (it == aktiv->ordner.end()) {
            if (std::optional<Index> gemerktes = gemerkt().nehmen(schluessel))
                it = aktiv->ordner.emplace(schluessel, std::move(*gemerktes)).first;
        } else if (it->second.platz() == 0 || !gemerkt().nachtragen(it->second)) {
            it = aktiv->ordner.end();
        } else {
            it->second.setVeraltet(false);
        }
        if (it != aktiv->ordner.end()) {
            for (qsizetype i = 0; i < praefixe.size(); ++i)
                out[i] = it->second.namen(schluessel, !ordnerAuch, p[size_t(i)]);
        } else if (std::optional<Index> index = gemerkt().lesen(schluessel, jeder)) {
            // The whole folder is read anyway: the klammer's index is this pass from now on.
            // Kept by a watch, it is asked the same questions by the operations to come (the
            // write lock at every save): its names are put in order now.
            if (index->platz() != 0)
                index->ordnenVorab();
            aktiv->ordner.insert_or_assign(schluessel, std::move(*index));
        }
    } else {
        quint64 anzahl = 0;
        durchgang(
            ordner, -1,
            [&](int fd, const char* n, qsizetype laenge, uchar art) {
                ++anzahl;
                jeder(fd, n, laenge, art);
            },
            nullptr);
        besucht(anzahl);
    }
    for (QStringList& l : out)
        l.sort();
    return out;
}

QStringList OrdnerNamenMitPraefix(const QString& ordner, const QString& praefix, bool ordnerAuch)
{
    return OrdnerNamenMitPraefixen(ordner, {praefix}, ordnerAuch).value(0);
}

} // namespace velto

namespace velto {

namespace {
constexpr size_t HoechstensGehalten = 64;
} // namespace

bool KlammerHaeltDatei(const char* name)
{
    if (!aktiv)
        return false;
    for (const auto& d : aktiv->dateien)
        if (d.name == name)
            return true;
    return false;
}

void KlammerDateienLoslassen()
{
    if (!aktiv)
        return;
    for (const auto& d : aktiv->dateien)
        ::close(d.fd);
    aktiv->dateien.clear();
}

int KlammerDateiNehmen(const char* name, quint64 geraet, quint64 knoten, bool schreiben)
{
    if (!aktiv)
        return -1;
    for (const auto& d : aktiv->dateien) {
        if (d.geraet != geraet || d.knoten != knoten || d.name != name || (schreiben && !d.schreibbar))
            continue;
        return ::fcntl(d.fd, F_DUPFD_CLOEXEC, 0);
    }
    return -1;
}

size_t KlammerDateiPlaetze()
{
    return aktiv && aktiv->dateien.size() < HoechstensGehalten ? HoechstensGehalten - aktiv->dateien.size() : 0;
}

bool KlammerDateiBehalten(const QString& pfad, const char* name, int fd, quint64 geraet, quint64 knoten, bool schreibbar)
{
    if (!aktiv)
        return false;
    // One descriptor per file: one that may write takes the place of one that only reads.
    for (auto& d : aktiv->dateien) {
        if (d.geraet != geraet || d.knoten != knoten || d.name != name)
            continue;
        if (d.schreibbar || !schreibbar)
            return false;
        ::close(d.fd);
        d.fd = fd;
        d.pfad = pfad;
        d.schreibbar = true;
        return true;
    }
    // A few dozen at most: an operation over thousands of files (a school's remark files) keeps
    // no more descriptors than that, the files it opens first (its data set's own) among them.
    if (aktiv->dateien.size() >= HoechstensGehalten)
        return false;
    aktiv->dateien.push_back({pfad, QByteArray(name), fd, geraet, knoten, schreibbar});
    return true;
}

} // namespace velto
