#include "platform/journal/OrdnerNamen.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <memory>
#include <mutex>
#include <time.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velto {

namespace {

// --- Names without regard to case ---
//
// Two names are one when QString::compare without case says so: code point by code point,
// each folded by the simple case folding of QChar::toCaseFolded. The index keeps a sum of each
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

quint32 faltSumme(const QString& s) { return gefaltetSumme(s.toCaseFolded().toUtf8()); }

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
    explicit Wahl(const QString& name) : gesucht(name) {}

    const QString& gesucht;
    std::optional<QString> beste;
    bool genau = false;

    void pruefen(const char* n, qsizetype laenge)
    {
        if (genau)
            return;
        QString name = QFile::decodeName(QByteArray::fromRawData(n, laenge));
        if (name.compare(gesucht, Qt::CaseInsensitive) != 0)
            return;
        genau = name == gesucht;
        if (genau || !beste || name < *beste)
            beste = std::move(name);
    }
};

bool punktName(const char* n) { return std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0; }

QString ordnerSchluessel(const QString& ordner)
{
    return ordner.isEmpty() ? QStringLiteral(".") : QDir::cleanPath(ordner);
}

// A path split into its folder (as ordnerSchluessel gives it) and its last name.
std::pair<QString, QString> geteilt(const QString& pfad)
{
    const QString sauber = QDir::cleanPath(pfad);
    const qsizetype schnitt = sauber.lastIndexOf(QLatin1Char('/'));
    if (schnitt < 0)
        return {QStringLiteral("."), sauber};
    return {schnitt == 0 ? QStringLiteral("/") : sauber.left(schnitt), sauber.mid(schnitt + 1)};
}

// What the folder's own entry says of its state when a pass begins: which folder it is and
// when its names last changed. Any name made, removed or renamed in it sets its change times to
// the time of that change, so the same stamp later means the same names, provided every change
// with that stamp was made before the pass read the folder: a pass is only kept for later when
// the folder's last change lies further back than the coarsest step a file system counts its
// times in (two seconds, FAT's) before the pass began. A change after such a pass carries a
// later time, whatever the clock's step, and so a stamp of its own.
struct Stempel {
    dev_t geraet = 0;
    ino_t knoten = 0;
    qint64 geaendert = 0; // ns: the names' last change
    qint64 status = 0;    // ns: the entry's own last change (a change time set back shows here)

    bool operator==(const Stempel&) const = default;
};

Stempel stempelVon(const struct stat& st)
{
    return {st.st_dev, st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

constexpr qint64 SicherAbstandNs = 2 * qint64(1000000000);

// The stamp of the folder open at `fd` when it may stand for a pass that begins now.
std::optional<Stempel> bleibenderStempel(int fd)
{
    timespec jetzt {};
    ::clock_gettime(CLOCK_REALTIME, &jetzt);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    const Stempel s = stempelVon(st);
    const qint64 beginn = qint64(jetzt.tv_sec) * 1000000000 + jetzt.tv_nsec;
    if (s.geaendert + SicherAbstandNs >= beginn)
        return std::nullopt;
    return s;
}

std::optional<Stempel> stempelJetzt(const QString& ordner)
{
    struct stat st {};
    if (::stat(QFile::encodeName(ordner).constData(), &st) != 0)
        return std::nullopt;
    return stempelVon(st);
}

// Blocks of names as the system handed them over, kept for as long as the names are used.
using Bloecke = std::vector<std::unique_ptr<char[]>>;

// One pass over the folder's entries ("." and ".." left out): each name (its bytes and their
// number, valid while the blocks in *behalten live; without, only during the call), its kind as
// the folder tells it (DT_UNKNOWN when it does not) and the open folder go to `jeder`; before a
// block of them, `vorab` learns how many it holds at most. False when the folder cannot be read.
// With `stempel`, the folder's stamp as it was before the pass, when it may stand for the pass
// later (bleibenderStempel).
template <typename F, typename V = void (*)(size_t)>
bool durchgang(const QString& ordner, F&& jeder, Bloecke* behalten, V&& vorab = [](size_t) {},
               std::optional<Stempel>* stempel = nullptr)
{
    if (ordner.isEmpty())
        return false;
#ifdef __linux__
    // The entries straight from the system into blocks that stay as they are: no name is copied.
    const int fd = ::open(QFile::encodeName(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (stempel)
        *stempel = bleibenderStempel(fd);
    constexpr size_t Block = size_t(1) << 16;
    std::unique_ptr<char[]> block;
    for (;;) {
        if (!block)
            block.reset(new char[Block]); // left as it is: the system fills what is read
        const ssize_t n = ::getdents64(fd, block.get(), Block);
        if (n <= 0)
            break;
        // No entry takes less than 24 bytes.
        vorab(size_t(n) / 24);
        for (ssize_t ab = 0; ab < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(block.get() + ab);
            ab += e->d_reclen;
            if (!punktName(e->d_name))
                jeder(fd, e->d_name, qsizetype(std::strlen(e->d_name)), uchar(e->d_type));
        }
        if (behalten)
            behalten->push_back(std::move(block));
    }
    ::close(fd);
    return true;
#else
    DIR* d = ::opendir(QFile::encodeName(ordner).constData());
    if (!d)
        return false;
    if (stempel)
        *stempel = bleibenderStempel(::dirfd(d));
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

// The names of one folder as one pass read them, where the pass left them, and, from the first
// question on, a table of their sums (open addressing) that finds the names of a sum at once. A
// pass that is asked nothing (the write lock's look at its folder, in a save that finds every
// file under its name) costs no more than noting where each name stands.
class Index {
public:
    // A name of the folder (bytes that stay where they are as long as the index lives); art: its
    // kind as the folder tells it (DT_UNKNOWN when not known).
    void neu(const char* n, qsizetype laenge, uchar art)
    {
        m_eintraege.push_back({n, quint32(laenge), 0, art, false});
        if (m_gebaut)
            eintragen(quint32(m_eintraege.size() - 1));
    }

    Bloecke& bloecke() { return m_bloecke; }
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
        const QByteArray vor = QFile::encodeName(ordner) + '/';
        for (const Eintrag& e : m_eintraege) {
            if (e.weg)
                continue;
            if (!praefix.isEmpty()
                && (e.laenge < quint32(praefix.size()) || ::strncasecmp(e.name, praefix.constData(), size_t(praefix.size())) != 0))
                continue;
            const QByteArray roh = QByteArray::fromRawData(e.name, e.laenge);
            if (ohneOrdner && e.art != DT_REG) {
                // A link counts as what it leads to, as a listing of the folder's files takes it.
                struct stat st {};
                if (e.art == DT_DIR || (::stat((vor + roh).constData(), &st) == 0 && S_ISDIR(st.st_mode)))
                    continue;
            }
            out << QFile::decodeName(roh);
        }
        return out;
    }

    // The folder's stamp when the pass may stand for it later; unset once the operation told
    // the index of a change (the folder is no longer as the stamp says).
    std::optional<Stempel>& stempel() { return m_stempel; }

    // What the operation wrote: kept aside until the table is built.
    void setzen(const QString& name, bool da)
    {
        m_stempel.reset();
        QByteArray roh = QFile::encodeName(name);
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
            gleich->weg = !da;
            if (da)
                gleich->art = DT_UNKNOWN; // a file may stand where a folder stood
        } else if (da) {
            m_bloecke.push_back(std::make_unique<char[]>(size_t(roh.size()) + 1));
            neu(static_cast<const char*>(std::memcpy(m_bloecke.back().get(), roh.constData(), size_t(roh.size()) + 1)),
                roh.size(), DT_UNKNOWN);
        }
    }

private:
    struct Eintrag {
        const char* name;
        quint32 laenge;
        quint32 summe; // from bauen() on
        uchar art;
        bool weg; // removed by the operation since the pass
    };

    void bauen()
    {
        if (m_gebaut)
            return;
        m_gebaut = true;
        for (Eintrag& e : m_eintraege)
            e.summe = faltSumme(e.name, qsizetype(e.laenge));
        tafelNeu();
        for (const auto& [name, da] : std::exchange(m_nachtrag, {}))
            setzen(QFile::decodeName(name), da);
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

    // A new entry (in a table already built).
    void eintragen(quint32 nr)
    {
        Eintrag& e = m_eintraege[nr];
        e.summe = faltSumme(e.name, qsizetype(e.laenge));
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
    std::vector<Eintrag> m_eintraege;
    bool m_gebaut = false;
    std::vector<quint32> m_tafel; // entry number + 1; 0 free
    std::vector<std::pair<QByteArray, bool>> m_nachtrag;
    std::optional<Stempel> m_stempel;
};

// Reads the folder into a new index, also handing every name to `jeder` as durchgang does.
// nullopt when the folder cannot be read.
template <typename F>
std::optional<Index> lesen(const QString& ordner, F&& jeder)
{
    Index index;
    const bool gelesen = durchgang(
        ordner,
        [&](int fd, const char* n, qsizetype laenge, uchar art) {
            index.neu(n, laenge, art);
            jeder(fd, n, laenge, art);
        },
        &index.bloecke(), [&](size_t mehr) { index.vorab(mehr); }, &index.stempel());
    if (!gelesen)
        return std::nullopt;
    return index;
}

void keinWeiterer(int, const char*, qsizetype, uchar) {}

} // namespace

struct OrdnerIndexKlammer::Zustand {
    std::unordered_map<QString, Index> ordner; // by ordnerSchluessel
    std::unordered_map<QString, int> zuSichern; // folders to sync at the end, each open once
};

namespace {

thread_local OrdnerIndexKlammer::Zustand* aktiv = nullptr;

// The readings of the last operations that left their folders as they found them, each with
// the folder's stamp: the next operation on a folder whose stamp is still the same takes the
// reading over instead of reading the folder again (a teacher going from pupil to pupil in a
// large school's folder that nobody changed). Any change to the folder, by this program or
// another, by this workstation or another that shares it, gives it a new stamp.
class Gemerkt {
public:
    // The reading of `schluessel` when the folder still bears its stamp; it leaves the store.
    std::optional<Index> nehmen(const QString& schluessel)
    {
        std::optional<Index> index;
        {
            const std::lock_guard<std::mutex> sperre(m_mutex);
            const auto it = std::find_if(m_eintraege.begin(), m_eintraege.end(),
                                         [&](const auto& e) { return e.first == schluessel; });
            if (it == m_eintraege.end())
                return std::nullopt;
            index = std::move(it->second);
            m_eintraege.erase(it);
        }
        if (!index->stempel() || stempelJetzt(schluessel) != index->stempel())
            return std::nullopt;
        return index;
    }

    // Keeps the reading when the folder still bears the stamp it had before the reading.
    void behalten(const QString& schluessel, Index&& index)
    {
        if (!index.stempel() || stempelJetzt(schluessel) != index.stempel())
            return;
        const std::lock_guard<std::mutex> sperre(m_mutex);
        std::erase_if(m_eintraege, [&](const auto& e) { return e.first == schluessel; });
        if (m_eintraege.size() >= Hoechstens)
            m_eintraege.erase(m_eintraege.begin());
        m_eintraege.emplace_back(schluessel, std::move(index));
    }

    void vergessen(const QString& schluessel, const QString& darin)
    {
        const std::lock_guard<std::mutex> sperre(m_mutex);
        std::erase_if(m_eintraege, [&](const auto& e) { return e.first == schluessel || e.first.startsWith(darin); });
    }

private:
    // The data folder, the program folder and the card folders of a session; the oldest goes.
    static constexpr size_t Hoechstens = 4;
    std::mutex m_mutex;
    std::vector<std::pair<QString, Index>> m_eintraege;
};

Gemerkt& gemerkt()
{
    static Gemerkt g;
    return g;
}

// The klammer's index of the folder, read now when it has none and no earlier operation left
// one that still holds; nullptr outside a klammer or when the folder cannot be read.
Index* indexVon(const QString& ordner)
{
    if (!aktiv)
        return nullptr;
    const QString schluessel = ordnerSchluessel(ordner);
    auto it = aktiv->ordner.find(schluessel);
    if (it == aktiv->ordner.end()) {
        std::optional<Index> neu = gemerkt().nehmen(schluessel);
        if (!neu)
            neu = lesen(schluessel, keinWeiterer);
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
    for (auto& [schluessel, index] : m_zustand->ordner)
        gemerkt().behalten(schluessel, std::move(index));
}

std::optional<QString> NameImOrdner(const QString& ordner, const QString& name)
{
    if (Index* index = indexVon(ordner))
        return index->suchen(name);
    // Outside a klammer: one pass, which compares in full only the names of the same sum.
    const quint32 summe = faltSumme(name);
    Wahl w{name};
    const bool gelesen = durchgang(
        ordnerSchluessel(ordner),
        [&](int, const char* n, qsizetype laenge, uchar) {
            if (faltSumme(n, laenge) == summe)
                w.pruefen(n, laenge);
        },
        nullptr);
    return gelesen ? w.beste : std::nullopt;
}

QStringList NamenImOrdner(const QString& ordner, bool ohneOrdner)
{
    const QString schluessel = ordnerSchluessel(ordner);
    if (Index* index = indexVon(ordner))
        return index->namen(schluessel, ohneOrdner);
    std::optional<Index> index = lesen(schluessel, keinWeiterer);
    return index ? index->namen(schluessel, ohneOrdner) : QStringList();
}

QStringList NamenImOrdnerMitPraefix(const QString& ordner, const QString& praefix, bool ohneOrdner)
{
    const QString schluessel = ordnerSchluessel(ordner);
    if (aktiv) {
        if (Index* index = indexVon(ordner)) {
            QStringList out = index->namen(schluessel, ohneOrdner, QFile::encodeName(praefix));
            out.sort();
            return out;
        }
        return {};
    }
    return OrdnerNamenMitPraefix(schluessel, praefix, !ohneOrdner);
}

namespace {

void nameSetzen(const QString& pfad, bool da)
{
    if (!aktiv)
        return;
    const auto [ordner, name] = geteilt(pfad);
    const auto it = aktiv->ordner.find(ordner);
    if (it != aktiv->ordner.end())
        it->second.setzen(name, da);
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
    std::erase_if(aktiv->ordner,
                  [&](const auto& e) { return e.first == schluessel || e.first.startsWith(darin); });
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
    for (const QString& x : praefixe) {
        p.push_back(QFile::encodeName(x));
        erstes.push_back(p.back().isEmpty() ? -1 : ::tolower(uchar(p.back().at(0))));
    }
    const auto jeder = [&](int fd, const char* n, qsizetype, uchar art) {
        const int anfang = ::tolower(uchar(n[0]));
        size_t treffer = p.size();
        for (size_t i = 0; i < p.size() && treffer == p.size(); ++i)
            if ((erstes[i] < 0 || erstes[i] == anfang) && ::strncasecmp(n, p[i].constData(), size_t(p[i].size())) == 0)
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
            if (::strncasecmp(n, p[i].constData(), size_t(p[i].size())) == 0)
                out[qsizetype(i)] << name;
    };
    if (aktiv) {
        // The whole folder is read anyway: the klammer's index is this pass from now on.
        std::optional<Index> index = lesen(ordner, jeder);
        if (index)
            aktiv->ordner.insert_or_assign(ordnerSchluessel(ordner), std::move(*index));
    } else {
        durchgang(ordner, jeder, nullptr);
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
