#include "platform/zip/ZipArchiv.h"

#include "platform/journal/Ausgabe.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerLeeren.h"
#include "platform/journal/Sperre.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"
#include "platform/journal/OrdnerNamen.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QtEndian>

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <map>
#include <memory>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace velto {

namespace {

constexpr qint64 kChunk = 64 * 1024;
const QString KommentarPraefix = QStringLiteral("gepackt ");
constexpr qsizetype kMaxNamenLaenge = 255; // bytes of one name part the file systems take
// Below this unpacked size the packing ratio is not looked at.
constexpr quint64 kVerhaeltnisAb = quint64(16) << 20;

// One queued file: read by libzip through quelleCallback while the archive is written.
struct Quelle {
    ZipArchiv* archiv = nullptr;
    ZipArchiv::Impl* impl = nullptr;
    QString pfad;
    QString name;
    quint64 groesse = 0;
    time_t mtime = 0;
    QFile datei;
    // The file as the caller opened it (DateiHinzufuegen with a descriptor), read from its start
    // at each open of the source and closed with it; -1: opened by pfad when it is read.
    int fd = -1;
    zip_error_t fehler;
    Quelle() = default;
    Quelle(const Quelle&) = delete;
    Quelle& operator=(const Quelle&) = delete;
    ~Quelle()
    {
        datei.close();
        if (fd >= 0)
            ::close(fd);
    }
};


// Whether the place still holds the file `st` (its device and node), looked at in its folder
// without an open and without following a link.
bool nochAmPlatz(const Ordnerplatz& platz, const struct stat& st)
{
    struct stat jetzt {};
    return ArtAmPlatz(platz, &jetzt) == PlatzArt::Datei && jetzt.st_dev == st.st_dev && jetzt.st_ino == st.st_ino;
}

// The same of the name `pfad`.
bool nochAmNamen(const QString& pfad, const struct stat& st) { return nochAmPlatz(Ordnerplatz(pfad), st); }

// A file of the folder whose name matches whatever the case; empty when none.
QString findeOhneGrossKlein(const QDir& dir, const QString& name)
{
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

// A control character: C0, DEL and C1.
bool istSteuerzeichen(QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0); }

// A name as a message shows it: control characters written as \xNN, so that a name cannot
// break the message's lines or hide a part of itself.
QString gezeigt(const QString& name)
{
    QString out;
    for (QChar c : name) {
        if (istSteuerzeichen(c))
            out += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

ZipAblehnung ablehnung(ZipAblehnung::Grund grund, const QStringList& eintraege, qint64 anzahl = 0)
{
    ZipAblehnung a;
    a.grund = grund;
    a.eintraege = eintraege;
    a.anzahl = anzahl;
    return a;
}

// The stored bytes of an entry's name, as text, when they hold a control character; empty
// otherwise. libzip reads a name not marked as UTF-8 as code page 437, which turns the bytes
// 0x01-0x1F into printable signs, so the name it gives does not show them.
QString rohMitSteuerzeichen(const QByteArray& roh)
{
    for (char c : roh)
        if (uchar(c) < 0x20 || uchar(c) == 0x7F)
            return QString::fromUtf8(roh);
    return QString();
}

// One entry of an archive's central directory, as its bytes give it.
struct ZentralEintrag {
    QByteArray name;   // stored bytes
    bool utf8 = false; // the name is marked as UTF-8
    quint64 ort = 0;   // where its local entry begins
    quint64 ende = 0;  // where its local entry ends: header, name, extra field, packed data
};

// An archive's central directory: how many records its end record counts and, when they
// could be read as the format lays them out, the records.
struct Zentralverzeichnis {
    quint64 anzahl = 0;
    std::optional<std::vector<ZentralEintrag>> eintraege;
};

// `n` bytes of the open file `fd` of `groesse` bytes from `ab` on, into `ziel`; false when the
// file is shorter. One read at its place, whatever the file's position.
bool lesenAn(int fd, quint64 groesse, quint64 ab, char* ziel, qint64 n)
{
    if (n < 0 || ab > groesse || quint64(n) > groesse - ab)
        return false;
    qint64 gelesen = 0;
    while (gelesen < n) {
        const ssize_t r = ::pread(fd, ziel + gelesen, size_t(n - gelesen), off_t(ab + quint64(gelesen)));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        gelesen += r;
    }
    return true;
}

// The same as bytes; empty when the file is shorter.
QByteArray stueck(const QFile& f, quint64 groesse, quint64 ab, qint64 n)
{
    QByteArray b(std::max<qint64>(n, 0), Qt::Uninitialized);
    return lesenAn(f.handle(), groesse, ab, b.data(), n) ? b : QByteArray();
}

// Whether the four bytes of `b` at `i` are `sig`.
bool signatur(const QByteArray& b, qsizetype i, const char* sig)
{
    return i >= 0 && i + 4 <= b.size() && std::memcmp(b.constData() + i, sig, 4) == 0;
}

quint16 le16(const QByteArray& b, qsizetype i) { return qFromLittleEndian<quint16>(b.constData() + i); }
quint32 le32(const QByteArray& b, qsizetype i) { return qFromLittleEndian<quint32>(b.constData() + i); }
quint64 le64(const QByteArray& b, qsizetype i) { return qFromLittleEndian<quint64>(b.constData() + i); }

// The local headers of an archive, read through one block of the file at a time: the
// directory's check reads one for each of what may be tens of thousands of entries, mostly
// near each other, and one read of the system each would cost more than the check itself.
class LokaleKoepfe {
public:
    LokaleKoepfe(int fd, quint64 groesse) : m_fd(fd), m_groesse(groesse) {}

    // Where the data of the entry whose central record points at `ort` end: after the local
    // header, name and extra field found there (the central record's name length where no
    // local header is), and `gepackt` bytes of data.
    quint64 datenEnde(quint64 ort, quint64 nameLaenge, quint64 gepackt)
    {
        const char* kopf = lesen(ort);
        const quint64 laenge = kopf && std::memcmp(kopf, "PK\x03\x04", 4) == 0
            ? 30 + quint64(qFromLittleEndian<quint16>(kopf + 26)) + quint64(qFromLittleEndian<quint16>(kopf + 28))
            : 30 + nameLaenge;
        const quint64 rest = ~quint64(0) - ort;
        return laenge > rest || gepackt > rest - laenge ? ~quint64(0) : ort + laenge + gepackt;
    }

private:
    // The 30 bytes of a local header at `ort`; nullptr when the file is shorter.
    const char* lesen(quint64 ort)
    {
        constexpr quint64 kopf = 30;
        if (ort > m_groesse || m_groesse - ort < kopf)
            return nullptr;
        if (ort < m_ab || ort - m_ab + kopf > quint64(m_block.size())) {
            const quint64 n = std::min<quint64>(kBlock, m_groesse - ort);
            m_block.resize(qsizetype(n));
            if (!lesenAn(m_fd, m_groesse, ort, m_block.data(), qint64(n))) {
                m_block.clear();
                return nullptr;
            }
            m_ab = ort;
        }
        return m_block.constData() + (ort - m_ab);
    }

    static constexpr quint64 kBlock = 64 * 1024;
    int m_fd;
    quint64 m_groesse;
    quint64 m_ab = 0;
    QByteArray m_block;
};

// The central directory of the archive open at `fd`, read as the format lays it out: libzip
// reads an entry's data from where its central record points and never asks whether two records
// point at the same bytes. The records are not read when the end record counts more than
// maxEintraege, nor when they cannot be read so; anzahl is 0 when there is no end record.
Zentralverzeichnis zentralVerzeichnis(int fd, qint64 maxEintraege)
{
    Zentralverzeichnis z;
    // Read at the file's descriptor, which stays open for libzip: a few bytes here and there,
    // each read as asked.
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return z;
    const quint64 groesse = quint64(f.size());
    // The end record: the last one whose comment ends within the file.
    const qint64 hinten = qint64(std::min<quint64>(groesse, 22 + 0xFFFF));
    const QByteArray schluss = stueck(f, groesse, groesse - quint64(hinten), hinten);
    qsizetype ende = -1;
    for (qsizetype i = schluss.size() - 22; i >= 0 && ende < 0; --i)
        if (signatur(schluss, i, "PK\x05\x06") && i + 22 + le16(schluss, i + 20) <= schluss.size())
            ende = i;
    if (ende < 0)
        return z;
    const quint64 endeOrt = groesse - quint64(hinten) + quint64(ende);
    quint64 anzahl = le16(schluss, ende + 10);
    quint64 cdGroesse = le32(schluss, ende + 12);
    quint64 cdOrt = le32(schluss, ende + 16);
    // A Zip64 end record, where its locator stands before the end record.
    if (endeOrt >= 20) {
        const QByteArray zeiger = stueck(f, groesse, endeOrt - 20, 20);
        if (signatur(zeiger, 0, "PK\x06\x07")) {
            const QByteArray e64 = stueck(f, groesse, le64(zeiger, 8), 56);
            if (!signatur(e64, 0, "PK\x06\x06"))
                return z;
            anzahl = le64(e64, 32);
            cdGroesse = le64(e64, 40);
            cdOrt = le64(e64, 48);
        }
    }
    z.anzahl = anzahl;
    // Far more than the records of the largest archive allowed take.
    constexpr quint64 kMaxVerzeichnis = quint64(256) << 20;
    if (anzahl > quint64(maxEintraege) || cdGroesse > kMaxVerzeichnis || cdOrt > groesse || cdGroesse > groesse - cdOrt)
        return z;
    const QByteArray cd = stueck(f, groesse, cdOrt, qint64(cdGroesse));
    if (cd.size() != qsizetype(cdGroesse))
        return z;
    std::vector<ZentralEintrag> eintraege;
    eintraege.reserve(anzahl);
    LokaleKoepfe koepfe(f.handle(), groesse);
    qsizetype p = 0;
    for (quint64 k = 0; k < anzahl; ++k) {
        if (p + 46 > cd.size() || !signatur(cd, p, "PK\x01\x02"))
            return z;
        quint64 gepackt = le32(cd, p + 20);
        quint64 entpackt = le32(cd, p + 24);
        const qsizetype nameLaenge = le16(cd, p + 28);
        const qsizetype extraLaenge = le16(cd, p + 30);
        const qsizetype kommentar = le16(cd, p + 32);
        quint64 ort = le32(cd, p + 42);
        if (p + 46 + nameLaenge + extraLaenge + kommentar > cd.size())
            return z;
        ZentralEintrag e;
        e.name = cd.mid(p + 46, nameLaenge);
        e.utf8 = (le16(cd, p + 8) & 0x0800) != 0;
        // The Zip64 field holds, in this order, the sizes and the place the record leaves open.
        for (qsizetype x = p + 46 + nameLaenge; x + 4 <= p + 46 + nameLaenge + extraLaenge;) {
            const quint16 id = le16(cd, x);
            const qsizetype laenge = le16(cd, x + 2);
            qsizetype q = x + 4;
            const qsizetype feldEnde = std::min(x + 4 + laenge, p + 46 + nameLaenge + extraLaenge);
            if (id == 0x0001) {
                for (quint64* wert : {&entpackt, &gepackt, &ort}) {
                    if (*wert != 0xFFFFFFFFu)
                        continue;
                    if (q + 8 > feldEnde)
                        break;
                    *wert = le64(cd, q);
                    q += 8;
                }
            }
            x += 4 + laenge;
        }
        e.ort = ort;
        e.ende = koepfe.datenEnde(ort, quint64(nameLaenge), gepackt);
        eintraege.push_back(std::move(e));
        p += 46 + nameLaenge + extraLaenge + kommentar;
    }
    z.eintraege = std::move(eintraege);
    return z;
}

// A stored name as text, read as libzip reads it: marked as UTF-8, or valid UTF-8, as UTF-8;
// otherwise in the DOS code page of the packers that do not mark it. Control characters stay
// as they are, for the message to write them out.
QString nameAusBytes(const QByteArray& roh, bool utf8)
{
    QStringDecoder dekoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = dekoder(roh);
    if (utf8 || !dekoder.hasError())
        return text;
    QStringDecoder dos("IBM437", QStringDecoder::Flag::Stateless);
    return dos.isValid() ? dos(roh) : QString::fromLatin1(roh);
}

// The first two records (by their order in the directory) whose local entries overlap: one
// that points at the same local entry as another, or into its data. nullopt when none do.
std::optional<std::pair<size_t, size_t>> ueberlappend(const std::vector<ZentralEintrag>& eintraege)
{
    std::vector<size_t> folge(eintraege.size());
    std::iota(folge.begin(), folge.end(), size_t(0));
    std::stable_sort(folge.begin(), folge.end(),
                     [&](size_t a, size_t b) { return eintraege[a].ort < eintraege[b].ort; });
    std::optional<size_t> weitestes; // of those before, the one that reaches furthest
    for (const size_t i : folge) {
        if (weitestes && eintraege[i].ort < eintraege[*weitestes].ende)
            return std::pair{std::min(i, *weitestes), std::max(i, *weitestes)};
        if (!weitestes || eintraege[i].ende > eintraege[*weitestes].ende)
            weitestes = i;
    }
    return std::nullopt;
}

bool isDriveLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

} // namespace

struct ZipArchiv::Impl {
    enum class Modus { Keiner, Schreiben, Geschrieben, Lesen };
    Modus modus = Modus::Keiner;
    zip_t* za = nullptr;
    QString archivPfad;
    std::vector<std::unique_ptr<Quelle>> quellen;
    // Where each name stands in quellen, so that a name given again is found at once however
    // many files the archive has.
    QHash<QString, std::size_t> quelleNachName;
    quint64 gesamt = 0;   // bytes to read while writing
    quint64 erledigt = 0; // bytes read so far
    qint64 index = -1;    // file being worked on
    // While an archive is written: this program's lock in its folder. The probe, libzip's
    // temporary file and the archive being written carry the program's token; under the lock,
    // no other program's load takes them for left over.
    std::unique_ptr<JournalSperre> sperre;
    // The folders of the files packed, each found once from its path for all the files it holds:
    // a file is added and opened at its place in the folder so found, never looked up again.
    QHash<QString, std::shared_ptr<const Ordnerplatz>> ordnerPlaetze;
    const Ordnerplatz& ordnerVon(const QString& pfad);

    // One entry of the archive read: as its directory gives it and where it lands, looked at
    // once per archive (the entry list and the unpack both go through them all).
    struct Eintrag {
        bool gelesen = false; // the directory gives its name and size
        zip_stat_t st{};
        QString name;
        ZipZiel ziel;
        ZipAblehnung::Grund warum = ZipAblehnung::Keine; // why an Unzulaessig entry is
        QString roh; // its stored bytes, where they hold a control character libzip's reading hides
    };
    std::optional<std::vector<Eintrag>> eintraege;
    const std::vector<Eintrag>& eintraegeLesen();

    static zip_int64_t quelleCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd);
    static int anfuegen(ZipArchiv* a, std::unique_ptr<Quelle> q, const struct stat& st);

    // The archive being written: its folder as it was opened and its name in it. libzip writes
    // it through this source (zielCallback): into a new file of the program made in the run's
    // own folder beside that name, which only this account can enter (LaufOrdnerNeben; the
    // folder itself where it is one: its caller names the archive from there), with the rights of
    // a new file of the archive's folder before it has a name (NeueDateiIn, no link followed),
    // renamed to the archive's name when complete (GeschriebenesEinsetzen), removed when not.
    struct Ziel {
        OffenerOrdner ordner;
        std::shared_ptr<const LaufOrdner> lauf;
        QByteArray name;
        QByteArray teil; // the file being written in `lauf`, while it is
        int fd = -1;
        // The archive written, still open, at its name: read back through it (GeschriebenesNehmen).
        int fertig = -1;
        // What came to stand at the archive's name instead of the file written, in words.
        QString grund;
        zip_error_t fehler{};
        // The file being written removed from the run's folder it was written in.
        void teilEntfernen() const
        {
            if (lauf)
                ::unlinkat(lauf->offen().fd(), teil.constData(), 0);
        }
    };
    std::unique_ptr<Ziel> ziel;
    // The unpack's target as its caller opened it (setArchivOrdner).
    OffenerOrdner entpackZiel;
    // The folder it lies in, where the entries are unpacked beside it (setEntpackenDaneben).
    OffenerOrdner entpackOben;
    static zip_int64_t zielCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd);
};

zip_int64_t ZipArchiv::Impl::zielCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* z = static_cast<Ziel*>(state);
    const auto fehler = [z](int zipFehler, int nr) -> zip_int64_t {
        zip_error_set(&z->fehler, zipFehler, nr);
        return -1;
    };
    switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                              ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                              ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    case ZIP_SOURCE_STAT:
        // A new archive: nothing of it is there to be read (told as libzip takes a file that
        // is not there).
        return fehler(ZIP_ER_READ, ENOENT);
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL:
        return fehler(ZIP_ER_OPNOTSUPP, 0);
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
    case ZIP_SOURCE_REMOVE:
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&z->fehler, data, len);
    case ZIP_SOURCE_BEGIN_WRITE: {
        z->teil = DateinameBytes(NebenDateiName(QFile::decodeName(z->name)));
        z->fd = NeueDateiIn(z->lauf->offen().fd(), z->lauf->offen().pfad(), z->teil);
        if (z->fd < 0)
            return fehler(ZIP_ER_TMPOPEN, errno);
        return 0;
    }
    case ZIP_SOURCE_WRITE:
        if (!AllesSchreiben(z->fd, static_cast<const char*>(data), qint64(len)))
            return fehler(ZIP_ER_WRITE, errno);
        return zip_int64_t(len);
    case ZIP_SOURCE_SEEK_WRITE: {
        const auto* a = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &z->fehler);
        if (!a)
            return -1;
        if (::lseek(z->fd, off_t(a->offset), a->whence) < 0)
            return fehler(ZIP_ER_SEEK, errno);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE: {
        const off_t da = ::lseek(z->fd, 0, SEEK_CUR);
        return da < 0 ? fehler(ZIP_ER_TELL, errno) : zip_int64_t(da);
    }
    case ZIP_SOURCE_COMMIT_WRITE: {
        struct stat geschrieben {};
        const bool ok = ::fsync(z->fd) == 0 && ::fstat(z->fd, &geschrieben) == 0;
        const int nr = errno;
        // Put at the archive's name in the folder written to, whatever stands at that folder's
        // name now; a link at the archive's own name is replaced, never followed, and the name
        // then leads to the very file written or the archive is refused (its side file exchanged
        // just before).
        const int r = ok ? GeschriebenesEinsetzen(Ordnerplatz(z->lauf->offen().fd(), z->lauf->offen().pfad(), z->teil),
                                                  Ordnerplatz(z->ordner.fd(), z->ordner.pfad(), z->name), geschrieben,
                                                  &z->grund)
                         : nr;
        if (r != 0) {
            ::close(z->fd);
            z->fd = -1;
            z->teilEntfernen();
            return fehler(ZIP_ER_WRITE, r);
        }
        // Kept open for the caller's read-back of what was written.
        z->fertig = z->fd;
        z->fd = -1;
        return 0;
    }
    case ZIP_SOURCE_ROLLBACK_WRITE:
        if (z->fd >= 0) {
            ::close(z->fd);
            z->fd = -1;
            z->teilEntfernen();
        }
        return 0;
    default:
        return fehler(ZIP_ER_OPNOTSUPP, 0);
    }
}

const Ordnerplatz& ZipArchiv::Impl::ordnerVon(const QString& pfad)
{
    std::shared_ptr<const Ordnerplatz>& erster = ordnerPlaetze[pfad.left(pfad.lastIndexOf(QLatin1Char('/')))];
    if (!erster)
        erster = std::make_shared<const Ordnerplatz>(pfad);
    return *erster;
}

zip_int64_t ZipArchiv::Impl::quelleCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* q = static_cast<Quelle*>(state);
    ZipArchiv* a = q->archiv;
    Impl* impl = q->impl;
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        if (a->m_cancel) {
            zip_error_set(&q->fehler, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        ++impl->index;
        a->report(q->name, impl->erledigt, impl->gesamt, impl->index, qint64(impl->quellen.size()));
        if (a->m_cancel) {
            zip_error_set(&q->fehler, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        if (q->fd >= 0) {
            // The file the caller opened, read from its start, while its name still leads to it
            // (a file gone from its name is not packed, as one packed by its name is not).
            struct stat st {};
            if (::fstat(q->fd, &st) != 0 || !nochAmPlatz(Ordnerplatz(impl->ordnerVon(q->pfad), q->pfad), st)
                || ::lseek(q->fd, 0, SEEK_SET) != 0
                || !q->datei.open(q->fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
                zip_error_set(&q->fehler, ZIP_ER_OPEN, EACCES);
                return -1;
            }
        } else {
            // Only a plain file, never waited on: what was put at its name since it was added
            // (a pipe, a device) is not packed.
            const int fd = GewoehnlicheDateiOeffnenAm(Ordnerplatz(impl->ordnerVon(q->pfad), q->pfad), O_RDONLY);
            if (fd < 0 || !q->datei.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
                if (fd >= 0)
                    ::close(fd);
                zip_error_set(&q->fehler, ZIP_ER_OPEN, EACCES);
                return -1;
            }
        }
        return 0;
    case ZIP_SOURCE_READ: {
        if (a->m_cancel) {
            zip_error_set(&q->fehler, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        const qint64 n = q->datei.read(static_cast<char*>(data), qint64(qMin<zip_uint64_t>(len, 1u << 30)));
        if (n < 0) {
            zip_error_set(&q->fehler, ZIP_ER_READ, EIO);
            return -1;
        }
        impl->erledigt += quint64(n);
        a->report(q->name, impl->erledigt, impl->gesamt, impl->index, qint64(impl->quellen.size()));
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        q->datei.close();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = q->groesse;
        st->mtime = q->mtime;
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&q->fehler, data, len);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&q->fehler, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

ZipZiel zipZiel(const QString& entryName)
{
    ZipZiel z;
    // Absolute and network paths, whichever separator the packing system used.
    if (entryName.startsWith(QLatin1Char('/')) || entryName.startsWith(QLatin1Char('\\')))
        return z;
    if (entryName.size() >= 2 && entryName.at(1) == QLatin1Char(':') && isDriveLetter(entryName.at(0)))
        return z;
    // A colon is no character of a Windows file name (the data sets come from there), and a
    // path part that begins with one would name a Qt resource, which the folder functions
    // resolve against the working directory instead of the target folder.
    for (QChar c : entryName)
        if (istSteuerzeichen(c) || c == QLatin1Char(':'))
            return z;
    // A plain name lands as it is: the common case of archives of many thousands of entries.
    if (!entryName.isEmpty() && entryName != QLatin1String(".") && entryName != QLatin1String("..")
        && !entryName.contains(QLatin1Char('/')) && !entryName.contains(QLatin1Char('\\')))
        return ZipZiel{ZipZiel::Datei, entryName};
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool ordner = name.endsWith(QLatin1Char('/'));
    QStringList teile;
    for (const QString& t : name.split(QLatin1Char('/'))) {
        if (t == QLatin1String(".."))
            return z;
        if (t.isEmpty() || t == QLatin1String("."))
            continue;
        teile << t;
    }
    z.pfad = teile.join(QLatin1Char('/'));
    z.art = ordner || teile.isEmpty() ? ZipZiel::Ordner : ZipZiel::Datei;
    return z;
}

ZipArchiv::ZipArchiv()
    : d(std::make_unique<Impl>())
{
}

ZipArchiv::~ZipArchiv()
{
    reset();
}

void ZipArchiv::reset()
{
    if (d->za) {
        zip_discard(d->za);
        d->za = nullptr;
    }
    if (d->ziel) {
        if (d->ziel->fd >= 0) {
            ::close(d->ziel->fd);
            d->ziel->teilEntfernen();
        }
        if (d->ziel->fertig >= 0)
            ::close(d->ziel->fertig);
        zip_error_fini(&d->ziel->fehler);
        d->ziel.reset();
    }
    d->quellen.clear();
    d->quelleNachName.clear();
    d->ordnerPlaetze.clear();
    d->eintraege.reset();
    d->modus = Impl::Modus::Keiner;
    d->archivPfad.clear();
    d->gesamt = d->erledigt = 0;
    d->index = -1;
    d->sperre.reset();
}

void ZipArchiv::report(const QString& file, quint64 done, quint64 total, qint64 index, qint64 count)
{
    int percent;
    if (total > 0)
        percent = int(qMin<quint64>(100, done * 100 / total));
    else
        percent = count > 0 ? int(qMin<qint64>(100, index * 100 / count)) : 100;
    if (file == m_processingFile && percent == m_percentDone)
        return;
    m_processingFile = file;
    m_percentDone = percent;
    if (Fortschritt)
        Fortschritt();
}

void ZipArchiv::setArchivOrdner(const OffenerOrdner& ordner)
{
    d->entpackZiel = ordner.kopie();
    ArchivOrdner = ordner.pfad();
}

void ZipArchiv::setEntpackenDaneben(const OffenerOrdner& oben) { d->entpackOben = oben.kopie(); }

int ZipArchiv::ArchivAnlegen(const OffenerOrdner& ordner, const QString& name)
{
    if (m_busy)
        return ZipFehlerZustand;
    reset();
    m_cancel = false;
    m_processingFile.clear();
    m_percentDone = 0;
    m_anlegenFehler.clear();
    if (name.isEmpty())
        return ZipFehlerAnlegen;
    if (!ordner) {
        m_anlegenFehler = ordner.fehler();
        return ZipFehlerAnlegen;
    }
    auto ziel = std::make_unique<Impl::Ziel>();
    ziel->ordner = ordner.kopie();
    ziel->name = DateinameBytes(name);
    zip_error_init(&ziel->fehler);
    const QString archivPfad = ordner.datei(name);
    // A link at the name (planted in a shared folder at a partial archive's name) is refused.
    if (ArtIn(ziel->ordner.fd(), ziel->name.constData()) == PlatzArt::Verknuepfung) {
        m_anlegenFehler = NamenBesetztGrund(archivPfad);
        return ZipFehlerAnlegen;
    }
    // What it makes in a folder others may look into lies under this program's lock. In the run's
    // own folder (where its caller packs it, to name it from there) no other program looks.
    if (LaufOrdnerOben(ziel->ordner.fd()) < 0) {
        d->sperre = std::make_unique<JournalSperre>(ziel->ordner);
        if (!d->sperre->gehalten()) {
            m_anlegenFehler = d->sperre->fehler();
            d->sperre.reset();
            return ZipFehlerAnlegen;
        }
    }
    {
        // A new file made and removed beside the archive tells a write-protected or missing
        // medium at once. The archive's own name is not opened: what stands there is replaced
        // by the rename that puts the finished archive in place, never written through.
        const QByteArray probe = DateinameBytes(NebenDateiName(QStringLiteral("probe")));
        const int fd = NeueDateiIn(ziel->ordner.fd(), ziel->ordner.pfad(), probe);
        if (fd < 0) {
            d->sperre.reset();
            return ZipFehlerAnlegen;
        }
        ::close(fd);
        ::unlinkat(ziel->ordner.fd(), probe.constData(), 0);
    }
    // Where it is written before it has its name (once the medium took a file).
    ziel->lauf = LaufOrdnerNeben(ziel->ordner, &m_anlegenFehler);
    if (!ziel->lauf) {
        d->sperre.reset();
        return ZipFehlerAnlegen;
    }
    // libzip writes the archive through a source of this program (Impl::zielCallback): into a
    // new file of the program in the folder opened, renamed to the archive's name when
    // complete; a failed or cancelled write leaves the name as it was.
    zip_error_t fehler;
    zip_error_init(&fehler);
    zip_source_t* quelle = zip_source_function_create(&Impl::zielCallback, ziel.get(), &fehler);
    if (quelle)
        d->za = zip_open_from_source(quelle, ZIP_CREATE | ZIP_TRUNCATE, &fehler);
    zip_error_fini(&fehler);
    d->archivPfad = archivPfad;
    d->modus = Impl::Modus::Schreiben;
    if (!d->za) {
        if (quelle)
            zip_source_free(quelle);
        reset();
        return ZipFehlerAnlegen;
    }
    d->ziel = std::move(ziel);
    return ZipOk;
}

int ZipArchiv::DateiHinzufuegen(const QString& pfad, int fd)
{
    struct Schliessen {
        int fd;
        ~Schliessen()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } schliessen{fd};
    if (m_busy || d->modus != Impl::Modus::Schreiben)
        return ZipFehlerZustand;
    // A plain file opened to be read, and still the file at its name (as a file added by its
    // name is added only while it stands there).
    struct stat st {};
    const int zugriff = ::fcntl(fd, F_GETFL) & O_ACCMODE;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (zugriff != O_RDONLY && zugriff != O_RDWR)
        || !nochAmPlatz(Ordnerplatz(d->ordnerVon(pfad), pfad), st))
        return ZipFehlerDatei;
    auto q = std::make_unique<Quelle>();
    q->pfad = QFileInfo(pfad).absoluteFilePath();
    q->name = QFileInfo(pfad).fileName();
    q->fd = fd;
    schliessen.fd = -1;
    return Impl::anfuegen(this, std::move(q), st);
}

bool ZipOffeneDateien::behalten(const QString& pfad, int fd)
{
    if (fd < 0)
        return false;
    const auto it = m_fd.find(pfad);
    if (it != m_fd.end()) {
        ::close(*it);
        *it = fd;
        return true;
    }
    if (m_fd.size() >= Hoechstens) {
        ::close(fd);
        return false;
    }
    m_fd.insert(pfad, fd);
    return true;
}

int ZipOffeneDateien::nehmen(const QString& pfad)
{
    const auto it = m_fd.constFind(pfad);
    if (it == m_fd.constEnd())
        return -1;
    const int fd = *it;
    m_fd.erase(it);
    return fd;
}

void ZipOffeneDateien::schliessen()
{
    for (const int fd : std::as_const(m_fd))
        ::close(fd);
    m_fd.clear();
}

int ZipArchiv::DateiHinzufuegen(const QString& pfad, ZipOffeneDateien& offen)
{
    const int fd = offen.nehmen(pfad);
    return fd >= 0 ? DateiHinzufuegen(pfad, fd) : DateiHinzufuegen(pfad);
}

int ZipArchiv::DateiHinzufuegen(const QString& pfad)
{
    if (m_busy || d->modus != Impl::Modus::Schreiben)
        return ZipFehlerZustand;
    QFileInfo fi(pfad);
    // A plain file at its own name (no link), asked at its place in its folder; one that cannot
    // be read is refused before anything is packed.
    struct stat st {};
    std::optional<Ordnerplatz> platz;
    platz.emplace(d->ordnerVon(fi.filePath()), fi.filePath());
    PlatzArt art = ArtAmPlatz(*platz, &st);
    if (art == PlatzArt::Fehlt) {
        const QString echt = findeOhneGrossKlein(fi.dir(), fi.fileName());
        if (echt.isEmpty())
            return ZipFehlerDatei;
        fi = QFileInfo(fi.dir(), echt);
        platz.reset();
        platz.emplace(d->ordnerVon(fi.filePath()), fi.filePath());
        art = ArtAmPlatz(*platz, &st);
    }
    if (art != PlatzArt::Datei || !DarfLesen(*platz))
        return ZipFehlerDatei;

    auto q = std::make_unique<Quelle>();
    q->pfad = fi.absoluteFilePath();
    q->name = fi.fileName();
    return Impl::anfuegen(this, std::move(q), st);
}

// Queues `q`, a file of `st`, under its name; a name given twice keeps the file added last.
int ZipArchiv::Impl::anfuegen(ZipArchiv* a, std::unique_ptr<Quelle> q, const struct stat& st)
{
    q->archiv = a;
    q->impl = a->d.get();
    q->groesse = quint64(st.st_size);
    q->mtime = time_t(st.st_mtim.tv_sec);
    zip_error_init(&q->fehler);

    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_function_create(&Impl::quelleCallback, q.get(), &err);
    zip_error_fini(&err);
    if (!src)
        return ZipFehlerDatei;
    const QByteArray name = q->name.toUtf8();
    const zip_int64_t idx = zip_file_add(a->d->za, name.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
        zip_source_free(src);
        return ZipFehlerDatei;
    }
    // libzip deflates at its highest level by default, several times slower than the usual
    // level 6 for hardly smaller archives of blank-padded records.
    zip_set_file_compression(a->d->za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 6);
    // A name given twice is stored once, with the file added last (names compared as they are
    // spelt, case and all, as libzip's entries are).
    a->d->gesamt += q->groesse;
    const auto schon = a->d->quelleNachName.constFind(q->name);
    if (schon != a->d->quelleNachName.constEnd()) {
        a->d->gesamt -= a->d->quellen[*schon]->groesse;
        a->d->quellen[*schon] = std::move(q);
    } else {
        a->d->quelleNachName.insert(q->name, a->d->quellen.size());
        a->d->quellen.push_back(std::move(q));
    }
    return ZipOk;
}

int ZipArchiv::ArchivSchreiben()
{
    if (m_busy || d->modus != Impl::Modus::Schreiben)
        return ZipFehlerZustand;
    m_busy = true;
    m_cancel = false;
    m_schreibFehlerNr = 0;
    d->erledigt = 0;
    d->index = -1;
    const bool leer = d->quellen.empty();
    // When the archive was made, in its comment: the entries' times are those of the files.
    const QByteArray kommentar = (KommentarPraefix + (gepacktAm.isValid() ? gepacktAm : QDateTime::currentDateTime())
                                                           .toOffsetFromUtc(0).toString(Qt::ISODate)).toLatin1();
    if (!leer)
        zip_set_archive_comment(d->za, kommentar.constData(), zip_uint16_t(kommentar.size()));
    const int rc = zip_close(d->za);
    int result = ZipOk;
    if (rc != 0) {
        const zip_error_t* e = zip_get_error(d->za);
        const int code = zip_error_code_zip(e);
        if (m_cancel || code == ZIP_ER_CANCELLED)
            result = ZipFehlerAbbruch;
        else if (code == ZIP_ER_OPEN || code == ZIP_ER_READ)
            result = ZipFehlerDatei;
        else
            result = ZipFehlerSchreiben;
        if (result == ZipFehlerSchreiben && zip_error_system_type(e) == ZIP_ET_SYS)
            m_schreibFehlerNr = zip_error_code_system(e);
        if (result == ZipFehlerSchreiben && d->ziel && !d->ziel->grund.isEmpty())
            m_zielFehlerText = d->ziel->grund;
        zip_discard(d->za);
    }
    d->za = nullptr;
    if (result == ZipOk && leer && d->ziel) {
        // libzip writes no file for an archive without entries; an empty folder still
        // gives a valid (empty) archive, written as a new file and renamed into place.
        static const char eocd[22] = {'P', 'K', 5, 6};
        Impl::Ziel& z = *d->ziel;
        const QByteArray neu = DateinameBytes(NebenDateiName(QFile::decodeName(z.name)));
        const OffenerOrdner& lauf = z.lauf->offen();
        const int fd = NeueDateiIn(lauf.fd(), lauf.pfad(), neu,
                                   [](int f) { return AllesSchreiben(f, eocd, sizeof eocd) && ::fsync(f) == 0; });
        struct stat geschrieben {};
        bool ok = fd >= 0 && ::fstat(fd, &geschrieben) == 0;
        // Its name then leads to the very file written, or the archive is refused.
        if (ok
            && GeschriebenesEinsetzen(Ordnerplatz(lauf.fd(), lauf.pfad(), neu), Ordnerplatz(z.ordner.fd(), z.ordner.pfad(), z.name),
                                      geschrieben, &z.grund)
                != 0)
            ok = false;
        if (!ok && fd >= 0)
            ::unlinkat(z.lauf->offen().fd(), neu.constData(), 0);
        if (ok)
            z.fertig = fd;
        else if (fd >= 0)
            ::close(fd);
        if (!ok) {
            result = ZipFehlerSchreiben;
            if (!z.grund.isEmpty())
                m_zielFehlerText = z.grund;
        }
    }
    if (result == ZipOk) {
        d->modus = Impl::Modus::Geschrieben;
        report(m_processingFile, 1, 1, 1, 1);
    }
    d->quellen.clear();
    d->quelleNachName.clear();
    d->ordnerPlaetze.clear();
    m_busy = false;
    if (result != ZipOk)
        reset();
    return result;
}

namespace {
std::atomic<quint64> libzipLesungen{0};
}

quint64 ZipArchiv::libzipGelesen()
{
    return libzipLesungen.load(std::memory_order_relaxed);
}

int ZipArchiv::GeschriebenesNehmen()
{
    if (!d->ziel || d->modus != Impl::Modus::Geschrieben)
        return -1;
    return std::exchange(d->ziel->fertig, -1);
}

int ZipArchiv::ArchivOeffnen(const QString& archivPfad) { return ArchivOeffnen(archivPfad, -1); }

int ZipArchiv::ArchivOeffnen(const QString& archivPfad, int geschrieben)
{
    if (m_busy) {
        if (geschrieben >= 0)
            ::close(geschrieben);
        return ZipFehlerZustand;
    }
    reset();
    m_cancel = false;
    m_processingFile.clear();
    m_percentDone = 0;
    m_ablehnung = {};
    const QFileInfo fi(archivPfad);
    // The archive is opened once: what is checked below and what libzip reads are one file,
    // whatever another account puts at its name meanwhile (and a pipe put there is never
    // waited on).
    // The open that wrote it serves while the name still leads to that very file (asked of its
    // folder, no open); else what stands at the name is opened and checked as any archive.
    struct stat st {};
    int fd = -1;
    if (geschrieben >= 0) {
        if (!archivPfad.isEmpty() && ::fstat(geschrieben, &st) == 0 && S_ISREG(st.st_mode) && nochAmNamen(archivPfad, st))
            fd = geschrieben;
        else
            ::close(geschrieben);
    }
    if (fd < 0)
        fd = archivPfad.isEmpty() ? -1 : GewoehnlicheDateiOeffnen(archivPfad, O_RDONLY, nullptr, nullptr, &st);
    if (fd < 0)
        return ZipFehlerOeffnen;
    const auto abgelehnt = [fd](int r) {
        ::close(fd);
        return r;
    };
    // An empty file is no archive (libzip would read it as one without entries, and the
    // unpack would report success having written nothing).
    if (st.st_size == 0)
        return abgelehnt(ZipFehlerOeffnen);
    // The central directory is read first, as its bytes lay it out: its count, and records that
    // share the bytes of one local entry (each would read another's data; a packer never writes
    // that), refuse the archive before libzip reads an entry. The directory must read as libzip
    // reads it: otherwise what libzip takes for an entry was not looked at here.
    const Zentralverzeichnis zentral = zentralVerzeichnis(fd, maxEintraege);
    if (zentral.anzahl > quint64(maxEintraege)) {
        m_ablehnung = ablehnung(ZipAblehnung::ZuVieleEintraege, {}, qint64(std::min<quint64>(zentral.anzahl, quint64(LLONG_MAX))));
        return abgelehnt(ZipFehlerZuGross);
    }
    if (!zentral.eintraege)
        return abgelehnt(ZipFehlerOeffnen);
    const std::vector<ZentralEintrag>& eintraege = *zentral.eintraege;
    if (const auto paar = ueberlappend(eintraege)) {
        const auto name = [&eintraege](size_t i) { return gezeigt(nameAusBytes(eintraege[i].name, eintraege[i].utf8)); };
        m_ablehnung = ablehnung(ZipAblehnung::Ueberlappend, {name(paar->first), name(paar->second)});
        return abgelehnt(ZipFehlerUnsicher);
    }
    int err = 0;
    libzipLesungen.fetch_add(1, std::memory_order_relaxed);
    // libzip takes the descriptor the directory was read from (and closes it with the archive).
    d->za = zip_fdopen(fd, ZIP_RDONLY, &err);
    if (!d->za)
        ::close(fd);
    if (!d->za) {
        // libzip does not open an archive with an entry marked as UTF-8 whose name holds a
        // control character; that entry is named as every refused one is.
        for (const ZentralEintrag& e : eintraege) {
            if (const QString name = rohMitSteuerzeichen(e.name); err == ZIP_ER_INCONS && !name.isEmpty()) {
                m_ablehnung = ablehnung(ZipAblehnung::Unzulaessig, {gezeigt(name)});
                return ZipFehlerUnsicher;
            }
        }
        return ZipFehlerOeffnen;
    }
    if (qint64(eintraege.size()) != qint64(zip_get_num_entries(d->za, 0))) {
        reset();
        return ZipFehlerOeffnen;
    }
    d->archivPfad = archivPfad;
    d->modus = Impl::Modus::Lesen;
    int laenge = 0;
    const char* roh = zip_get_archive_comment(d->za, &laenge, ZIP_FL_ENC_RAW);
    const QString kommentar = QString::fromLatin1(roh, roh ? laenge : 0);
    m_gepackt = kommentar.startsWith(KommentarPraefix)
        ? QDateTime::fromString(kommentar.mid(KommentarPraefix.size()), Qt::ISODate).toLocalTime()
        : QDateTime();
    if (!m_gepackt.isValid())
        m_gepackt = DateiGeaendert(fi.filePath());
    return ZipOk;
}

namespace {

bool istLink(zip_t* za, zip_uint64_t i)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(za, i, 0, &opsys, &attr) != 0 || opsys != ZIP_OPSYS_UNIX)
        return false;
    return S_ISLNK(mode_t(attr >> 16));
}

bool istOrdnerEintrag(zip_t* za, zip_uint64_t i)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(za, i, 0, &opsys, &attr) != 0)
        return false;
    if (opsys == ZIP_OPSYS_UNIX && S_ISDIR(mode_t(attr >> 16)))
        return true;
    return (attr & 0x10) != 0; // MS-DOS directory attribute
}

// What an entry becomes below the target folder, from its name and its attributes; for an
// entry that refuses the archive *grund says why.
ZipZiel zielVon(zip_t* za, zip_uint64_t i, const QString& name, ZipAblehnung::Grund* grund = nullptr)
{
    ZipZiel z = zipZiel(name);
    const auto unzulaessig = [grund](ZipAblehnung::Grund g) {
        if (grund)
            *grund = g;
        return ZipZiel{ZipZiel::Unzulaessig, QString()};
    };
    if (z.art == ZipZiel::Unzulaessig || !rohMitSteuerzeichen(zip_get_name(za, i, ZIP_FL_ENC_RAW)).isEmpty())
        return unzulaessig(ZipAblehnung::Unzulaessig);
    if (istLink(za, i))
        return unzulaessig(ZipAblehnung::Verknuepfung);
    // The journal and the side files of a change are the program's own: an archive never
    // brings them.
    const bool teile = z.pfad.contains(QLatin1Char('/'));
    for (const QString& teil : teile ? z.pfad.split(QLatin1Char('/'), Qt::SkipEmptyParts) : QStringList{z.pfad}) {
        if (IstAustauschDatei(teil))
            return unzulaessig(ZipAblehnung::Verwaltungsdatei);
    }
    if (z.art == ZipZiel::Datei && istOrdnerEintrag(za, i))
        z.art = ZipZiel::Ordner;
    return z;
}

// The names in the folders below the target, by their case-folded form, each folder listed
// once. Resolves an entry's relative path to the path on disk: an existing folder or file
// of the same name whatever its case is taken, a link is never followed. Given the target as
// opened, every folder on the way is entered (and a missing one made) from the one above it
// as opened, and held while this lives: what is put in place below goes into the folders so
// held, whatever is put at their names meanwhile.
class ZielOrdner {
public:
    explicit ZielOrdner(const QString& basis, const OffenerOrdner* offen = nullptr) : m_basis(basis)
    {
        if (offen)
            m_offen.emplace(basis, offen->kopie());
    }

    // The folders made, in the order they were made.
    const QStringList& angelegt() const { return m_angelegt; }

    // The full path for rel. Folder parts that exist must be real folders (no link); with
    // anlegen the missing ones are made, otherwise the path is only checked. For a file
    // (istDatei) the last part is matched against the files of its folder. False when a
    // part is a link, a file where a folder is needed or cannot be made.
    bool aufloesen(const QString& rel, bool istDatei, bool anlegen, QString& voll)
    {
        const QStringList teile = rel.split(QLatin1Char('/'));
        QString ordner = m_basis;
        const qsizetype ordnerTeile = istDatei ? teile.size() - 1 : teile.size();
        for (qsizetype k = 0; k < ordnerTeile; ++k) {
            const QString& teil = teile.at(k);
            const QString schluessel = teil.toCaseFolded();
            QHash<QString, QString>& namen = inhalt(ordner);
            const auto it = namen.constFind(schluessel);
            if (it != namen.constEnd()) {
                const QString pfad = ordner + QLatin1Char('/') + it.value();
                if (!betreten(ordner, it.value()) || ArtVon(pfad) != PlatzArt::Ordner)
                    return false;
                ordner = pfad;
                continue;
            }
            if (!anlegen) {
                // Nothing below a folder still to be made exists yet.
                voll.clear();
                return true;
            }
            // Made new in the folder above as it was opened (the whole path: a part is never
            // resolved on its own, see zipZiel).
            const auto oben = m_offen.find(ordner);
            if (oben == m_offen.end() || NeuerOrdnerIn(oben->second.fd(), DateinameBytes(teil)) != 0)
                return false;
            m_angelegt << ordner + QLatin1Char('/') + teil;
            namen.insert(schluessel, teil);
            if (!betreten(ordner, teil))
                return false;
            ordner += QLatin1Char('/') + teil;
        }
        if (!istDatei) {
            voll = ordner;
            return true;
        }
        const QString& name = teile.last();
        const QString schluessel = name.toCaseFolded();
        QHash<QString, QString>& namen = inhalt(ordner);
        const QString echt = namen.value(schluessel, name);
        voll = ordner + QLatin1Char('/') + echt;
        return ArtVon(voll) != PlatzArt::Ordner;
    }

private:
    // The folder `name` in `ordner` entered from it as opened and held, never through a link;
    // without the target opened, nothing is entered (a check only).
    bool betreten(const QString& ordner, const QString& name)
    {
        const auto oben = m_offen.find(ordner);
        if (oben == m_offen.end())
            return m_offen.empty();
        const QString pfad = ordner + QLatin1Char('/') + name;
        if (m_offen.count(pfad))
            return true;
        OffenerOrdner unten = OffenerOrdner::unterordner(oben->second, name, false);
        if (!unten)
            return false;
        m_offen.emplace(pfad, std::move(unten));
        return true;
    }

    QHash<QString, QString>& inhalt(const QString& ordner)
    {
        auto it = m_inhalt.find(ordner);
        if (it == m_inhalt.end()) {
            QHash<QString, QString> namen;
            for (const QString& n : NamenImOrdner(ordner))
                namen.insert(n.toCaseFolded(), n);
            it = m_inhalt.insert(ordner, namen);
        }
        return it.value();
    }

    QString m_basis;
    QStringList m_angelegt;
    QHash<QString, QHash<QString, QString>> m_inhalt;
    std::map<QString, OffenerOrdner> m_offen;
};

} // namespace

// Whether AllesEntpacken takes the entry: every one without a filter, with one a file it takes.
bool ZipArchiv::ausgewaehlt(const ZipZiel& z) const
{
    return !dateiFilter || (z.art == ZipZiel::Datei && dateiFilter(z.pfad));
}

const std::vector<ZipArchiv::Impl::Eintrag>& ZipArchiv::Impl::eintraegeLesen()
{
    if (eintraege)
        return *eintraege;
    eintraege.emplace();
    const zip_int64_t n = za ? zip_get_num_entries(za, 0) : 0;
    eintraege->resize(size_t(std::max<zip_int64_t>(n, 0)));
    for (zip_int64_t i = 0; i < n; ++i) {
        Eintrag& e = (*eintraege)[size_t(i)];
        if (zip_stat_index(za, zip_uint64_t(i), 0, &e.st) != 0 || !(e.st.valid & ZIP_STAT_NAME)) {
            e.st.valid = 0;
            continue;
        }
        e.gelesen = (e.st.valid & ZIP_STAT_SIZE) != 0;
        e.name = QString::fromUtf8(e.st.name);
        e.st.name = nullptr; // libzip's, valid only until the next call
        e.ziel = zielVon(za, zip_uint64_t(i), e.name, &e.warum);
        if (e.ziel.art == ZipZiel::Unzulaessig)
            e.roh = rohMitSteuerzeichen(zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_RAW));
    }
    return *eintraege;
}

QList<ZipEintrag> ZipArchiv::Eintraege() const
{
    QList<ZipEintrag> out;
    if (d->modus != Impl::Modus::Lesen || !d->za)
        return out;
    for (const Impl::Eintrag& i : d->eintraegeLesen()) {
        if (!(i.st.valid & ZIP_STAT_NAME))
            continue;
        ZipEintrag e;
        e.name = i.name;
        if (i.st.valid & ZIP_STAT_SIZE)
            e.groesse = i.st.size;
        if (i.st.valid & ZIP_STAT_CRC)
            e.crc = i.st.crc;
        e.unzulaessig = i.ziel.art == ZipZiel::Unzulaessig;
        e.ordner = i.ziel.art == ZipZiel::Ordner;
        if (i.ziel.art == ZipZiel::Datei)
            e.dateiName = i.ziel.pfad;
        e.ausgelassen = !e.unzulaessig && !ausgewaehlt(i.ziel);
        out.append(e);
    }
    return out;
}

int ZipArchiv::EintragLesen(const QString& name, QByteArray& inhalt, quint64 maxGroesse)
{
    inhalt.clear();
    if (m_busy || d->modus != Impl::Modus::Lesen || !d->za)
        return ZipFehlerZustand;
    const zip_int64_t i = zip_name_locate(d->za, name.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    zip_stat_t st;
    if (i < 0 || zip_stat_index(d->za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return ZipFehlerOeffnen;
    if (st.size > maxGroesse)
        return ZipFehlerZuGross;
    zip_file_t* zf = zip_fopen_index(d->za, zip_uint64_t(i), 0);
    if (!zf)
        return ZipFehlerLesen;
    inhalt.resize(qsizetype(st.size));
    // libzip checks the entry's checksum when its end is read.
    zip_uint64_t gelesen = 0;
    while (gelesen < st.size) {
        const zip_int64_t got = zip_fread(zf, inhalt.data() + gelesen, st.size - gelesen);
        if (got <= 0)
            break;
        gelesen += zip_uint64_t(got);
    }
    char mehr = 0;
    const bool ok = gelesen == st.size && zip_fread(zf, &mehr, 1) == 0;
    zip_fclose(zf);
    if (!ok) {
        inhalt.clear();
        return ZipFehlerLesen;
    }
    return ZipOk;
}

// What AllesEntpacken works through: the entries to write, checked before anything is
// written, and the files unpacked into the staging folder.
struct ZipArchiv::Entpacken {
    struct Aufgabe {
        zip_uint64_t index;
        QString name; // as the archive names it
        QString pfad;
        bool ordner;
        quint64 groesse;
        QDateTime geaendert;
    };
    struct Bereit {
        QString rel;
        QString quelle;
        JournalPruefsumme summe; // of what was written into it
        // A second descriptor of the file as it was made (-1: none), with its device and node:
        // handed to the operation once the file stands at its name, so that what reads it there
        // next takes it while the name still leads to that very file.
        int fd = -1;
        quint64 geraet = 0;
        quint64 knoten = 0;
    };
    Entpacken() = default;
    Entpacken(const Entpacken&) = delete;
    Entpacken& operator=(const Entpacken&) = delete;
    ~Entpacken()
    {
        for (const Bereit& b : bereit)
            if (b.fd >= 0)
                ::close(b.fd);
    }
    std::vector<Aufgabe> aufgaben;
    quint64 gesamt = 0; // bytes of all files
    qint64 dateien = 0;
    QString basis;
    QString staging;
    OffenerOrdner ziel;           // the target folder, opened once
    OffenerOrdner stagingOrdner;  // the staging folder, made and opened in it (or beside it)
    bool eigen = false;           // the staging folder is this account's alone
    QList<Bereit> bereit;
};

int ZipArchiv::AllesEntpacken()
{
    if (m_busy || d->modus != Impl::Modus::Lesen || !d->za)
        return ZipFehlerZustand;
    m_cancel = false;
    m_ablehnung = {};
    m_zielFehlerNr = 0;
    m_zielFehlerText.clear();
    m_pruefGrund.clear();

    Entpacken e;
    if (const int geprueft = entpackenPlanen(e); geprueft != ZipOk)
        return geprueft;
    if (ArchivOrdner.isEmpty())
        return ZipFehlerZiel;

    // The target folder as it stands: the folder itself, or a folder part below it, that is a
    // link or a file refuses the archive before anything is written.
    e.basis = QDir::cleanPath(ArchivOrdner);
    const bool gehalten = d->entpackZiel && QDir::cleanPath(d->entpackZiel.pfad()) == e.basis;
    if (ArtVon(e.basis) == PlatzArt::Verknuepfung) {
        m_ablehnung = ablehnung(ZipAblehnung::ZielVerknuepfung, {});
        return ZipFehlerZiel;
    }
    {
        ZielOrdner pruefung(e.basis);
        QString voll;
        for (const Entpacken::Aufgabe& a : e.aufgaben) {
            if (!pruefung.aufloesen(a.pfad, !a.ordner, false, voll)) {
                m_ablehnung = ablehnung(ZipAblehnung::ZielBesetzt, {a.name});
                return ZipFehlerZiel;
            }
        }
    }
    // The target opened once (the caller's folder held, where it holds it): its lock, the
    // staging folder and every file in that are made from it. A missing one is made from the
    // folder above it as opened (any folder missing above that made first) and held as made.
    e.ziel = gehalten ? d->entpackZiel.kopie() : OrdnerOeffnenOderAnlegen(e.basis);
    if (!e.ziel) {
        m_zielFehlerNr = e.ziel.fehlerNr();
        return ZipFehlerZiel;
    }
    // Beside the target (the caller holds both), where that lies on the target's file system: the
    // unpacked files are moved into it in one rename.
    e.eigen = gehalten && d->entpackOben;
    struct stat oben {}, ziel {};
    bool daneben = e.eigen && ::fstat(d->entpackOben.fd(), &oben) == 0 && ::fstat(e.ziel.fd(), &ziel) == 0
                   && oben.st_dev == ziel.st_dev;
    // The staging folder carries the program's token and lies under its lock in the folder
    // for as long as it is there, so that no other program's load takes it for left over.
    std::optional<JournalSperre> sperre;
    const auto sperren = [&] {
        sperre.emplace(e.ziel);
        return sperre->gehalten();
    };
    if (!daneben && !sperren())
        return ZipFehlerZiel;
    for (const Entpacken::Aufgabe& a : e.aufgaben)
        e.dateien += a.ordner ? 0 : 1;

    // Every entry is unpacked and verified (size and checksum) in a staging folder beside
    // the data first; only a complete archive is swapped in, as one journalled change.
    // Under a name no one can guess, made as a new folder: whatever stands there (a link
    // included) refuses it, and nothing is written where it leads.
    // Made in the target (or beside it) as it was opened and entered from it, never through a
    // link; held until the swap takes its files.
    const QString stagingName = NebenDateiName(QStringLiteral("entpacken"));
    const QByteArray stagingBytes = DateinameBytes(stagingName);
    // Where this account may not write beside the target (a share that lets it write in the data
    // folder alone), in the target, under its lock from the start.
    bool gemacht = false;
    if (daneben) {
        gemacht = EigenerOrdnerIn(d->entpackOben.fd(), stagingBytes) == 0;
        if (!gemacht && errno != EACCES && errno != EPERM && errno != EROFS) {
            m_zielFehlerNr = errno;
            return ZipFehlerZiel;
        }
        daneben = gemacht;
        if (!daneben && !sperren())
            return ZipFehlerZiel;
    }
    if (!gemacht && (e.eigen ? EigenerOrdnerIn(e.ziel.fd(), stagingBytes) : NeuerOrdnerIn(e.ziel.fd(), stagingBytes)) != 0) {
        m_zielFehlerNr = errno;
        return ZipFehlerZiel;
    }
    const OffenerOrdner& stagingOben = daneben ? d->entpackOben : e.ziel;
    e.stagingOrdner = OffenerOrdner::unterordner(stagingOben, stagingName, false);
    if (!e.stagingOrdner) {
        m_zielFehlerNr = e.stagingOrdner.fehlerNr();
        return ZipFehlerZiel;
    }
    e.staging = e.stagingOrdner.pfad();

    m_busy = true;
    int result = inStagingEntpacken(e);
    bool vorDemTausch = result != ZipOk || !entpacktesSichern(e);
    if (vorDemTausch && result == ZipOk)
        result = ZipFehlerZiel;
    // What was unpacked is checked as a whole before anything is put in place.
    if (result == ZipOk && entpacktPruefen) {
        m_pruefGrund = entpacktPruefen(e.stagingOrdner);
        if (!m_pruefGrund.isEmpty()) {
            result = ZipFehlerGeprueft;
            vorDemTausch = true;
        }
    }
    // Only then is the folder beside the target moved into it, under the target's lock.
    if (result == ZipOk && daneben && !(sperren() && stagingHinein(e))) {
        result = ZipFehlerZiel;
        vorDemTausch = true;
    }
    if (result == ZipOk)
        result = entpacktesAustauschen(e);
    // Once the swap has begun, the staging folder is its business: after an interruption the
    // journal may still need the files in it.
    if (vorDemTausch || e.bereit.isEmpty())
        OrdnerSicherLeeren(e.stagingOrdner, OrdnerLeerenArt::Entfernen);
    if (result == ZipOk)
        report(m_processingFile, 1, 1, 1, 1);
    m_busy = false;
    return result;
}

namespace {

// Where the entries taken land, by their case-folded paths: two that land on one file, and a
// file and a folder of one name (which cannot both exist), are found as they are added.
class Landeplaetze {
public:
    // `verstoss` is told of the rule an entry breaks and the entries concerned.
    explicit Landeplaetze(std::function<void(ZipAblehnung::Grund, const QStringList&)> verstoss)
        : m_verstoss(std::move(verstoss))
    {
    }

    void hinzufuegen(const QString& name, const ZipZiel& z)
    {
        // Two folder entries of one name are one folder.
        const bool istOrdner = z.art == ZipZiel::Ordner;
        const QString schluessel = z.pfad.toCaseFolded();
        const auto it = m_namen.constFind(schluessel);
        if (it != m_namen.constEnd() && !(istOrdner && it->ordner)) {
            if (istOrdner != it->ordner)
                m_verstoss(ZipAblehnung::DateiUndOrdner, {it->name, name});
            else
                m_verstoss(it->pfad == z.pfad ? ZipAblehnung::Gleich : ZipAblehnung::Schreibweise, {it->name, name});
        }
        m_namen.insert(schluessel, Gesehen{istOrdner, name, z.pfad});
        // Every folder part of a file is a folder.
        const QStringList teile = schluessel.split(QLatin1Char('/'));
        for (qsizetype t = 1; t < teile.size(); ++t) {
            const QString o = teile.mid(0, t).join(QLatin1Char('/'));
            const auto jt = m_namen.constFind(o);
            if (jt != m_namen.constEnd() && !jt->ordner)
                m_verstoss(ZipAblehnung::DateiUndOrdner, {jt->name, name});
            else if (jt == m_namen.constEnd())
                m_namen.insert(o, Gesehen{true, name, z.pfad.section(QLatin1Char('/'), 0, int(t) - 1)});
        }
    }

private:
    struct Gesehen {
        bool ordner;
        QString name; // as the archive names it
        QString pfad; // where it lands
    };
    std::function<void(ZipAblehnung::Grund, const QStringList&)> m_verstoss;
    QHash<QString, Gesehen> m_namen;
};

} // namespace

int ZipArchiv::EntpackenPruefen()
{
    if (m_busy || d->modus != Impl::Modus::Lesen || !d->za)
        return ZipFehlerZustand;
    m_ablehnung = {};
    Entpacken e;
    return entpackenPlanen(e);
}

// Every entry is looked at before anything is written: one that is not allowed refuses the
// whole archive, as does one that would exceed the bounds.
int ZipArchiv::entpackenPlanen(Entpacken& e)
{
    std::vector<Entpacken::Aufgabe>& aufgaben = e.aufgaben;
    quint64& gesamt = e.gesamt;
    quint64 ungebunden = 0; // the files no bound of their kind holds, unpacked
    quint64 gepackt = 0;    // the same, packed
    QString groesstes; // the largest file taken, named when the archive is packed too densely
    quint64 groesstesMass = 0;
    // The first entry found against each rule; the most serious rule is reported.
    QHash<int, ZipAblehnung> verstoesse;
    auto verstoss = [&verstoesse](ZipAblehnung::Grund g, const QStringList& namen) {
        if (verstoesse.contains(g))
            return;
        QStringList gezeigte;
        for (const QString& n : namen)
            gezeigte << gezeigt(n);
        verstoesse.insert(g, ablehnung(g, gezeigte));
    };
    Landeplaetze plaetze(verstoss);
    const std::vector<Impl::Eintrag>& eintraege = d->eintraegeLesen();
    for (size_t i = 0; i < eintraege.size(); ++i) {
        const Impl::Eintrag& x = eintraege[i];
        const zip_stat_t& st = x.st;
        const QString& name = x.name;
        const ZipZiel& z = x.ziel;
        if (!x.gelesen)
            return ZipFehlerLesen;
        if (z.art == ZipZiel::Unzulaessig) {
            // Named by its stored bytes where libzip's reading hides a control character.
            verstoss(x.warum, {x.roh.isEmpty() ? name : x.roh});
            continue;
        }
        // What the caller does not take stays in the archive, and no further rule looks at it.
        if (!ausgewaehlt(z))
            continue;
        for (const QString& teil : z.pfad.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            if (QFile::encodeName(teil).size() > kMaxNamenLaenge)
                verstoss(ZipAblehnung::NameZuLang, {name});
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            verstoss(ZipAblehnung::Verschluesselt, {name});
        if (!z.pfad.isEmpty())
            plaetze.hinzufuegen(name, z);
        if (z.art == ZipZiel::Ordner) {
            if (!z.pfad.isEmpty())
                aufgaben.push_back({zip_uint64_t(i), name, z.pfad, true, 0, QDateTime()});
            continue;
        }
        // What a file of its kind can hold, as the caller knows it, by the size the directory
        // declares; its data are held to that size while they are unpacked.
        bool begrenzt = false;
        if (eintragsGrenze) {
            const ZipGrenze grenze = eintragsGrenze(z.pfad);
            if (st.size > grenze.bytes && !verstoesse.contains(ZipAblehnung::UeberGrenze)) {
                verstoss(ZipAblehnung::UeberGrenze, {name});
                ZipAblehnung& a = verstoesse[ZipAblehnung::UeberGrenze];
                a.anzahl = qint64(std::min<quint64>(st.size, quint64(LLONG_MAX)));
                a.grenze = grenze.bytes;
                a.grenzeWie = grenze.wie;
            }
            begrenzt = grenze.bytes > 0 && st.size <= grenze.bytes;
        }
        if (st.size > maxGesamtGroesse - gesamt) {
            verstoss(ZipAblehnung::ZuGross, {name});
            continue;
        }
        gesamt += st.size;
        // A file within the bound of its kind is bounded by it, however densely it is packed (a
        // remark file of the most a remark can hold, packed from a thousandth): only the others
        // are measured by their packing.
        if (!begrenzt) {
            ungebunden += st.size;
            if (st.valid & ZIP_STAT_COMP_SIZE)
                gepackt += st.comp_size;
            if (groesstes.isEmpty() || st.size > groesstesMass) {
                groesstes = name;
                groesstesMass = st.size;
            }
        }
        aufgaben.push_back({zip_uint64_t(i), name, z.pfad, false, st.size,
                            (st.valid & ZIP_STAT_MTIME) ? QDateTime::fromSecsSinceEpoch(qint64(st.mtime))
                                                        : QDateTime()});
    }
    // Record files are mostly blanks and pack well, but not a thousandfold: far beyond that
    // ratio an archive is built to fill the disk.
    if (ungebunden > kVerhaeltnisAb && ungebunden / std::max<quint64>(gepackt, 1) > maxVerhaeltnis)
        verstoss(ZipAblehnung::ZuDicht, {groesstes});
    static const std::pair<ZipAblehnung::Grund, int> rangfolge[] = {
        {ZipAblehnung::Unzulaessig, ZipFehlerUnsicher},       {ZipAblehnung::Verknuepfung, ZipFehlerUnsicher},
        {ZipAblehnung::Verwaltungsdatei, ZipFehlerUnsicher},  {ZipAblehnung::Verschluesselt, ZipFehlerVerschluesselt},
        {ZipAblehnung::Gleich, ZipFehlerDoppelt},             {ZipAblehnung::Schreibweise, ZipFehlerDoppelt},
        {ZipAblehnung::DateiUndOrdner, ZipFehlerDoppelt},
        // An entry beyond what a file of its kind can hold is named with that bound, before the
        // bounds of the whole it also breaks.
        {ZipAblehnung::UeberGrenze, ZipFehlerZuGross},        {ZipAblehnung::ZuGross, ZipFehlerZuGross},
        {ZipAblehnung::ZuDicht, ZipFehlerZuGross},            {ZipAblehnung::NameZuLang, ZipFehlerNameZuLang},
    };
    for (const auto& [grund, fehler] : rangfolge) {
        if (verstoesse.contains(grund)) {
            m_ablehnung = verstoesse.value(grund);
            return fehler;
        }
    }
    return ZipOk;
}

namespace {

// Hands a second descriptor of the unpacked file open as `fd` (its device and node) to the
// operation, as the file at `pfad`: taken only while that name leads to that very file.
void behalten(int fd, quint64 geraet, quint64 knoten, const QString& pfad)
{
    if (fd < 0)
        return;
    const int kopie = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (kopie >= 0
        && !KlammerDateiBehalten(pfad, QFile::encodeName(QFileInfo(pfad).fileName()).constData(), kopie, geraet, knoten,
                                 false))
        ::close(kopie);
}

} // namespace

// Unpacks every file entry into the staging folder, checking its size and checksum.
int ZipArchiv::inStagingEntpacken(Entpacken& e)
{
    const quint64 gesamt = e.gesamt;
    const qint64 dateien = e.dateien;
    int result = ZipOk;
    quint64 erledigt = 0;
    qint64 k = -1;
    std::vector<char> puffer(kChunk);
    size_t behaltene = 0;
    for (const Entpacken::Aufgabe& a : e.aufgaben) {
        if (a.ordner)
            continue;
        ++k;
        report(a.pfad, erledigt, gesamt, k, dateien);
        if (m_cancel) {
            result = ZipFehlerAbbruch;
            break;
        }
        const QString quelle = e.staging + QLatin1Char('/') + a.pfad;
        // The system's reason of a failed write is kept: a full disk is told as such.
        const auto zielFehler = [this, &result] {
            m_zielFehlerNr = errno;
            result = ZipFehlerZiel;
        };
        // Its folder entered (made where missing) from the staging folder held, part by part.
        const qsizetype schnitt = a.pfad.lastIndexOf(QLatin1Char('/'));
        OffenerOrdner unten;
        const OffenerOrdner* ordner = &e.stagingOrdner;
        for (const QString& teil : a.pfad.left(std::max<qsizetype>(schnitt, 0)).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            unten = OffenerOrdner::unterordner(*ordner, teil, true);
            ordner = &unten;
            if (!unten)
                break;
        }
        if (!*ordner) {
            errno = ordner->fehlerNr();
            zielFehler();
            break;
        }
        zip_file_t* zf = zip_fopen_index(d->za, a.index, 0);
        if (!zf) {
            result = ZipFehlerLesen;
            break;
        }
        // A new file in the staging folder this unpack made: nothing standing at the name is
        // opened, let alone followed.
        QFile aus(quelle);
        const int fd = NeueDateiOeffnen(*ordner, a.pfad.mid(schnitt + 1));
        // A folder of this account alone gives no rights to the group: each file gets those of a
        // new file at its name in the target.
        if (fd >= 0 && e.eigen)
            NeueDateiRechteGeben(fd, e.ziel.datei(a.pfad));
        if (fd < 0 || !aus.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            zielFehler();
            if (fd >= 0)
                ::close(fd);
            zip_fclose(zf);
            break;
        }
        quint64 geschrieben = 0;
        // The checksum the change's journal keeps of the file, of the bytes as they are written.
        QCryptographicHash summe(QCryptographicHash::Sha256);
        while (true) {
            if (m_cancel) {
                result = ZipFehlerAbbruch;
                break;
            }
            // libzip checks the entry's checksum when its end is read.
            const zip_int64_t got = zip_fread(zf, puffer.data(), zip_uint64_t(puffer.size()));
            if (got < 0) {
                result = ZipFehlerLesen;
                break;
            }
            if (got == 0)
                break;
            geschrieben += quint64(got);
            if (geschrieben > a.groesse) { // more data than the entry declares
                result = ZipFehlerLesen;
                break;
            }
            if (aus.write(puffer.data(), got) != got) {
                zielFehler();
                break;
            }
            summe.addData(QByteArrayView(puffer.data(), qsizetype(got)));
            erledigt += quint64(got);
            report(a.pfad, erledigt, gesamt, k, dateien);
        }
        zip_fclose(zf);
        if (result == ZipOk && geschrieben != a.groesse)
            result = ZipFehlerLesen;
        // Synced below, all at once.
        if (result == ZipOk && !aus.flush())
            zielFehler();
        if (result != ZipOk)
            break;
        // Set on the open file, after its last write.
        if (a.geaendert.isValid())
            aus.setFileTime(a.geaendert, QFileDevice::FileModificationTime);
        // Kept, within an operation, for whoever reads the file at its place next.
        Entpacken::Bereit b{a.pfad, quelle, {qint64(geschrieben), summe.result().toHex()}};
        // As many as the operation keeps at most: an archive of thousands of files holds no more.
        if (struct stat st {}; behaltene < KlammerDateiPlaetze() && ::fstat(fd, &st) == 0) {
            ++behaltene;
            b.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            b.geraet = quint64(st.st_dev);
            b.knoten = quint64(st.st_ino);
        }
        aus.close();
        e.bereit << b;
    }
    return result;
}

// The staging folder made beside the target moved into it under its own name in one rename, and
// taken on there as opened: the swap's journal names its files in the target.
bool ZipArchiv::stagingHinein(Entpacken& e)
{
    const QString name = e.stagingOrdner.name();
    struct stat st {};
    if (::fstat(e.stagingOrdner.fd(), &st) != 0) {
        m_zielFehlerNr = errno;
        return false;
    }
    if (const int r = PlatzUmbenennen(Ordnerplatz(d->entpackOben, name), Ordnerplatz(e.ziel, name)); r != 0) {
        m_zielFehlerNr = r;
        return false;
    }
    OffenerOrdner drin = OffenerOrdner::unterordner(e.ziel, name, false);
    if (!drin.ist(st.st_dev, st.st_ino)) {
        m_zielFehlerNr = drin ? EXDEV : drin.fehlerNr();
        return false;
    }
    e.stagingOrdner = std::move(drin);
    e.staging = e.stagingOrdner.pfad();
    for (Entpacken::Bereit& b : e.bereit)
        b.quelle = e.staging + QLatin1Char('/') + b.rel;
    return true;
}

// The swap deletes the old files once these stand: they must be on the disk by then. One
// wait for the disk for the whole archive, not one per entry.
bool ZipArchiv::entpacktesSichern(const Entpacken& e)
{
    QStringList quellen;
    quellen.reserve(e.bereit.size());
    for (const Entpacken::Bereit& b : e.bereit)
        quellen << b.quelle;
    // The sync tells the file system by the first file: through the open that made it.
    if (!e.bereit.isEmpty())
        behalten(e.bereit.first().fd, e.bereit.first().geraet, e.bereit.first().knoten, e.bereit.first().quelle);
    return (dateizugriff ? *dateizugriff : StandardDateizugriff()).sichernAlle(quellen, &m_zielFehlerText);
}

// Swaps the unpacked files in, as one journalled change.
int ZipArchiv::entpacktesAustauschen(Entpacken& e)
{
    int result = ZipOk;
    // Targets: an existing file of the same name whatever its case, as the data sets
    // expect; folders still missing are made now.
    ZielOrdner ziel(e.basis, &e.ziel);
    DateiAustausch austausch(dateizugriff, QStringLiteral("Entpacken von %1").arg(QFileInfo(d->archivPfad).fileName()));
    austausch.setOrdner(e.basis);
    austausch.stagingOrdner(e.stagingOrdner);
    for (const Entpacken::Aufgabe& a : e.aufgaben) {
        QString zielPfad;
        if (a.ordner && !ziel.aufloesen(a.pfad, false, true, zielPfad))
            result = ZipFehlerZiel;
    }
    QStringList ziele;
    for (const Entpacken::Bereit& b : e.bereit) {
        QString zielPfad;
        if (result != ZipOk || !ziel.aufloesen(b.rel, true, true, zielPfad)) {
            result = ZipFehlerZiel;
            break;
        }
        austausch.uebernehmen(zielPfad, b.quelle, b.summe);
        ziele << zielPfad;
    }
    if (result == ZipOk && austauschErgaenzen)
        austauschErgaenzen(austausch);
    if (result == ZipOk && !e.bereit.isEmpty() && !austausch.ausfuehren(&m_zielFehlerText))
        result = ZipFehlerZiel;
    if (result != ZipOk) {
        // Folders made for the entries go again, the deepest first.
        for (qsizetype i = ziel.angelegt().size() - 1; i >= 0; --i)
            StandardDateizugriff().entfernen(ziel.angelegt().at(i));
    }
    if (result == ZipOk) {
        austausch.abschliessen();
        // Each file at its name now: kept for the operation's next read of it there.
        for (qsizetype i = 0; i < e.bereit.size(); ++i)
            behalten(e.bereit[i].fd, e.bereit[i].geraet, e.bereit[i].knoten, ziele.at(i));
    }
    return result;
}

int ZipArchiv::ArchivSchliessen()
{
    if (m_busy)
        return ZipFehlerZustand;
    reset();
    return ZipOk;
}

} // namespace velto
