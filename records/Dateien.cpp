#include "records/Dateien.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"

#include "platform/codepage/CodePage.h"
#include "platform/journal/Journal.h"
#include "records/Dateinamen.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

namespace {

// A failure in the program's words, never the system's own text; a full disk as a sentence of
// its own, so that it is named as such wherever a write fails for it.
QString systemText(int err)
{
    if (err == ENOSPC || err == EDQUOT)
        return DateiFehlerGrund(err);
    return SystemFehlerGrund(err);
}

DateiFehlerInfo layerError(int code, const QString& text)
{
    DateiFehlerInfo f;
    f.code = code;
    f.text = text;
    return f;
}

bool folderExists(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return OrdnerVorhanden(slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path.left(slash)));
}

bool badName(const QString& path)
{
    return path.isEmpty() || path.contains(QChar(0)) || path.endsWith(QLatin1Char('/'));
}

// open(2) of a data file: only a plain file is kept (platform/journal/DateiLesen.h), so that a
// pipe or a device at its name neither holds the open nor feeds the reads without end; the
// refusal of one names what stands there, a folder as well (its classic error would call the
// file read-only). A file opened to be written is opened to be written in place (VorOrtOeffnen):
// never through a link out of its folder, and in a data folder only with one name; where that
// refuses it, a file that may be read is opened to be read only, and *schreibVerbot (when given)
// says why each write is refused.
// The failure of an open of `path` with errno `err`, as the reader named it (`grund`).
DateiFehlerInfo oeffnenFehler(int err, const QString& grund, const QString& path, bool eingabe)
{
    return !GrundStattFehler(err) ? DateiFehlerAusSystem(err, path, eingabe) : layerError(FehlerUnbekannt, grund);
}

// `fehlt` (when given): where nothing stands at the name, *fehlt is set and `fehler` holds only
// the reader's reason in its text, so that a caller that looks further does not ask after the
// folder for a failure it may not report.
int openFile(const QString& path, int flags, bool eingabe, DateiFehlerInfo& fehler, struct stat* stand = nullptr,
             DateiFehlerInfo* schreibVerbot = nullptr, bool* fehlt = nullptr)
{
    int err = 0;
    QString grund;
    const bool schreibend = (flags & O_ACCMODE) != O_RDONLY;
    // Read and written at the offsets named (pread, pwrite): within an operation a file opened
    // before is handed on, not opened again.
    int fd = schreibend ? VorOrtOeffnen(path, flags, &err, &grund, stand) : GewoehnlicheDateiGeteilt(path, flags, &err, &grund, stand);
    if (fd < 0 && schreibVerbot && (err == EXDEV || err == EMLINK)) {
        // Said in a box that names the file: a sentence of its own.
        *schreibVerbot = layerError(FehlerUnbekannt,
                                    err == EMLINK ? ZweiterNameText() : QStringLiteral("Die Datei ist %1.").arg(grund));
        fd = GewoehnlicheDateiGeteilt(path, O_RDONLY, &err, &grund, stand);
        // Where it cannot be read either: why not, unless it leads nowhere (then the link is what
        // stands there).
        if (fd < 0 && !GrundStattFehler(err)) {
            fehler = *schreibVerbot;
            return fd;
        }
    }
    if (fehlt)
        *fehlt = fd < 0 && err == ENOENT;
    if (fehlt && *fehlt)
        fehler.text = grund;
    else if (fd < 0)
        fehler = oeffnenFehler(err, grund, path, eingabe);
    return fd;
}

// openFile of the file `path` found whatever the case of its name (*gefunden: the path opened).
// The name as spelled is opened first (without making it): where a file stands there, as nearly
// always, its folder is looked up once. Only where nothing does is a spelling in another case
// looked for, and a missing file made (O_CREAT in `flags`) under the name as given.
int gefundeneOeffnen(const QString& path, int flags, bool eingabe, DateiFehlerInfo& fehler, struct stat* stand,
                     DateiFehlerInfo* schreibVerbot, QString& gefunden)
{
    gefunden = path;
    bool fehlt = false;
    const int ohneAnlegen = flags & ~O_CREAT;
    const int fd = openFile(path, ohneAnlegen, eingabe, fehler, stand, schreibVerbot, &fehlt);
    if (!fehlt)
        return fd;
    const QString anders = AndereSchreibweise(path);
    if (anders.isEmpty() && ohneAnlegen == flags) {
        fehler = oeffnenFehler(ENOENT, fehler.text, path, eingabe);
        return fd;
    }
    if (!anders.isEmpty())
        gefunden = anders;
    fehler = {};
    if (schreibVerbot)
        *schreibVerbot = {};
    return openFile(gefunden, flags, eingabe, fehler, stand, schreibVerbot);
}

bool preadAll(int fd, char* buf, qint64 size, qint64 offset, qint64& got, int& err)
{
    got = 0;
    while (got < size) {
        const ssize_t r = ::pread(fd, buf + got, size_t(size - got), off_t(offset + got));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        if (r == 0)
            break;
        got += r;
    }
    return true;
}

bool pwriteAll(int fd, const char* buf, qint64 size, qint64 offset, int& err)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t r = ::pwrite(fd, buf + done, size_t(size - done), off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        done += r;
    }
    return true;
}

qint64 fdSize(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
}

SatzDatei::Kennung kennungAus(const struct stat& st) { return {quint64(st.st_dev), quint64(st.st_ino)}; }

} // namespace

// An open record file's descriptor, closed with the last SatzDatei (or klammer) that holds it.
struct SatzDatei::Offen {
    int fd = -1;
    QString pfad;     // the name found (its existing spelling)
    DateiFehlerInfo schreibVerbot; // why each write is refused (a link out of the folder, a second
                                   // name); clear: writable as usual
    Kennung kennung;

    ~Offen()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

struct SatzDateienKlammer::Zustand {
    // By "r" or "w" (read only, or read and write) and the name as given.
    std::map<QString, std::shared_ptr<const SatzDatei::Offen>> offen;
};

namespace {

thread_local SatzDateienKlammer::Zustand* t_klammer = nullptr;

} // namespace

SatzDateienKlammer::SatzDateienKlammer()
{
    if (!t_klammer) {
        m_zustand = std::make_unique<Zustand>();
        t_klammer = m_zustand.get();
    }
}

SatzDateienKlammer::~SatzDateienKlammer()
{
    if (m_zustand)
        t_klammer = nullptr;
}

int FehlerCodeAusSystemfehler(int err, bool eingabe, bool ordnerVorhanden)
{
    switch (err) {
    case 0: return FehlerKeiner;
    case ENOENT: return eingabe && ordnerVorhanden ? FehlerNichtGefunden : FehlerPfad;
    case ENOTDIR: return FehlerPfad;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return FehlerDateiname;
    case EISDIR:
    case EACCES:
    case EPERM: return FehlerZugriff;
    case EROFS:
    case EBUSY:
    case ETXTBSY:
    case EAGAIN: return FehlerSchreibschutz;
    case ENODEV:
    case ENXIO: return FehlerGeraet;
    case ENOMEDIUM: return FehlerNichtBereit;
    case EIO: return FehlerDatentraeger;
    default: return FehlerUnbekannt;
    }
}

DateiFehlerInfo DateiFehlerAusSystem(int err, const QString& path, bool eingabe)
{
    DateiFehlerInfo f;
    f.code = FehlerCodeAusSystemfehler(err, eingabe, folderExists(path));
    f.systemFehler = err;
    f.text = systemText(err);
    return f;
}


// ---------------------------------------------------------------------------------------
// SatzDatei

SatzDatei::~SatzDatei() { schliessen(); }

SatzDatei::SatzDatei(SatzDatei&& o) noexcept
    : m_fd(o.m_fd), m_len(o.m_len), m_path(std::move(o.m_path)), m_schreibVerbot(std::move(o.m_schreibVerbot)),
      m_offen(std::move(o.m_offen)), m_error(std::move(o.m_error))
{
    o.m_fd = -1;
}

SatzDatei& SatzDatei::operator=(SatzDatei&& o) noexcept
{
    if (this != &o) {
        schliessen();
        m_fd = o.m_fd;
        m_len = o.m_len;
        m_path = std::move(o.m_path);
        m_schreibVerbot = std::move(o.m_schreibVerbot);
        m_offen = std::move(o.m_offen);
        m_error = std::move(o.m_error);
        o.m_fd = -1;
    }
    return *this;
}

bool SatzDatei::oeffnen(const QString& path, int satzLaenge, bool nurLesen)
{
    schliessen();
    m_error = {};
    if (badName(path)) {
        m_error = layerError(FehlerDateiname, QStringLiteral("Ungültiger Dateiname: \"%1\"").arg(path));
        return false;
    }
    if (satzLaenge < 1 || satzLaenge > 32767) {
        m_error = layerError(FehlerDatensatzLaenge, QStringLiteral("Ungültige Datensatzlänge %1").arg(satzLaenge));
        return false;
    }
    SatzDateienKlammer::Zustand* const klammer = t_klammer;
    QString schluessel;
    std::shared_ptr<const Offen> offen;
    if (klammer) {
        schluessel = (nurLesen ? QStringLiteral("r") : QStringLiteral("w")) + path;
        const auto it = klammer->offen.find(schluessel);
        if (it != klammer->offen.end())
            offen = it->second;
    }
    if (!offen) {
        QString resolved;
        DateiFehlerInfo fehler;
        DateiFehlerInfo schreibVerbot;
        struct stat st {};
        const int fd = gefundeneOeffnen(path, nurLesen ? O_RDONLY : (O_RDWR | O_CREAT), nurLesen, fehler, &st,
                                        &schreibVerbot, resolved);
        if (fd < 0) {
            m_error = fehler;
            return false;
        }
        auto neu = std::make_shared<Offen>();
        neu->fd = fd;
        neu->pfad = resolved;
        neu->schreibVerbot = schreibVerbot;
        neu->kennung = kennungAus(st);
        offen = std::move(neu);
        if (klammer)
            klammer->offen.emplace(schluessel, offen);
    }
    m_offen = offen;
    m_fd = offen->fd;
    m_len = satzLaenge;
    m_path = offen->pfad;
    m_schreibVerbot = offen->schreibVerbot;
    return true;
}

void SatzDatei::schliessen()
{
    m_offen.reset();
    m_fd = -1;
}

SatzDatei::Kennung SatzDatei::kennung() const { return m_offen ? m_offen->kennung : Kennung{}; }

qint64 SatzDatei::laenge() const { return m_fd >= 0 ? fdSize(m_fd) : -1; }

qint64 SatzDatei::anzahl() const
{
    const qint64 size = laenge();
    return size > 0 && m_len > 0 ? size / m_len : 0;
}

bool SatzDatei::checkRecord(qint64 n, qsizetype size)
{
    m_error = {};
    if (m_fd < 0) {
        m_error = layerError(FehlerDateinameOderNummer, QStringLiteral("Die Datei ist nicht geöffnet."));
        return false;
    }
    if (n < 1 || n > (qint64(1) << 40) / m_len) {
        m_error = layerError(FehlerDatensatzNummer, QStringLiteral("Ungültige Datensatznummer %1 in %2").arg(n).arg(m_path));
        return false;
    }
    if (size >= 0 && size != m_len) {
        m_error = layerError(FehlerDatensatzLaenge,
                             QStringLiteral("Datensatz mit %1 statt %2 Bytes für %3").arg(size).arg(m_len).arg(m_path));
        return false;
    }
    return true;
}

bool SatzDatei::lesen(qint64 n, QByteArray& satz)
{
    satz.clear();
    if (!checkRecord(n, -1))
        return false;
    QByteArray buf(m_len, '\0');
    qint64 got = 0;
    int err = 0;
    if (!preadAll(m_fd, buf.data(), m_len, (n - 1) * m_len, got, err)) {
        m_error = DateiFehlerAusSystem(err, m_path, false);
        return false;
    }
    if (got == 0)
        return false; // past the end: no record
    satz = buf;       // a record cut short by the end of the file keeps zero bytes at its end
    return true;
}

bool SatzDatei::schreiben(qint64 n, const QByteArray& satz)
{
    if (!checkRecord(n, satz.size()))
        return false;
    if (m_schreibVerbot.istFehler()) {
        m_error = m_schreibVerbot;
        return false;
    }
    int err = 0;
    if (!pwriteAll(m_fd, satz.constData(), m_len, (n - 1) * m_len, err)) {
        m_error = DateiFehlerAusSystem(err, m_path, false);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// DateiTabelle

struct DateiTabelle::Eintrag {
    int modus = 0;
    QString path;     // as opened (existing spelling)
    SatzDatei::Kennung kennung; // the file's device and node, to find it under another number
    int fd = -1;      // modes 1, 3, 5
    DateiFehlerInfo schreibVerbot; // mode 5: why each write is refused (read only)
    SatzDatei satz;   // modes 4, 6
    ListenLeser leser; // mode 2
    qint64 inputSize = 0;

    ~Eintrag()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

DateiTabelle::DateiTabelle() = default;
DateiTabelle::~DateiTabelle() = default;

DateiTabelle::Eintrag* DateiTabelle::eintrag(int nr)
{
    auto it = m_files.find(nr);
    return it == m_files.end() ? nullptr : it->second.get();
}

const DateiTabelle::Eintrag* DateiTabelle::eintrag(int nr) const
{
    auto it = m_files.find(nr);
    return it == m_files.end() ? nullptr : it->second.get();
}

qint16 DateiTabelle::FreeFile() const
{
    for (int nr = 1; nr <= HoechsteNummer; ++nr)
        if (!m_files.count(nr))
            return qint16(nr);
    return 0;
}

bool DateiTabelle::oeffnen(int nr, const QString& path, int modus, int satzLaenge)
{
    m_error = {};
    if (nr < 1 || nr > HoechsteNummer) {
        m_error = layerError(FehlerDateinameOderNummer, QStringLiteral("Ungültige Dateinummer %1").arg(nr));
        return false;
    }
    if (m_files.count(nr)) {
        m_error = layerError(FehlerBereitsOffen, QStringLiteral("Dateinummer %1 ist bereits vergeben").arg(nr));
        return false;
    }
    if (modus < ModusAusgabe || modus > ModusWahlfreiGeteilt) {
        m_error = layerError(FehlerModus, QStringLiteral("Ungültiger Dateimodus %1").arg(modus));
        return false;
    }
    if (badName(path)) {
        m_error = layerError(FehlerDateiname, QStringLiteral("Ungültiger Dateiname: \"%1\"").arg(path));
        return false;
    }

    auto e = std::make_unique<Eintrag>();
    e->modus = modus;

    // Output and append need the file to themselves; reading opens may share it. The file is
    // told by its device and node, whatever name or link it is opened by: an open that cannot
    // change the file looks after opening, one that empties it (output) before.
    const bool exclusive = modus == ModusAusgabe || modus == ModusAnhaengen;
    const auto belegt = [&](const SatzDatei::Kennung& k) {
        for (const auto& [otherNr, other] : m_files) {
            if (other->kennung == k && (exclusive || other->modus == ModusAusgabe || other->modus == ModusAnhaengen)) {
                m_error = layerError(FehlerBereitsOffen, QStringLiteral("%1 ist bereits unter Nummer %2 geöffnet").arg(e->path).arg(otherNr));
                return true;
            }
        }
        return false;
    };

    int err = 0;
    struct stat st {};
    switch (modus) {
    case ModusWahlfrei:
    case ModusWahlfreiGeteilt:
        // The record file finds its name itself (and within a SatzDateienKlammer shares the
        // descriptor the name was opened with).
        if (!e->satz.oeffnen(path, satzLaenge)) {
            m_error = e->satz.fehler();
            return false;
        }
        e->path = e->satz.pfad();
        e->kennung = e->satz.kennung();
        if (belegt(e->kennung))
            return false;
        break;
    case ModusEingabe: {
        const int fd = gefundeneOeffnen(path, O_RDONLY, true, m_error, &st, nullptr, e->path);
        if (fd < 0)
            return false;
        e->kennung = kennungAus(st);
        if (belegt(e->kennung)) {
            ::close(fd);
            return false;
        }
        QByteArray content;
        char buf[65536];
        for (;;) {
            const ssize_t r = ::read(fd, buf, sizeof buf);
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                err = errno;
                ::close(fd);
                m_error = DateiFehlerAusSystem(err, e->path, true);
                return false;
            }
            if (r == 0)
                break;
            content.append(buf, r);
            if (content.size() > EingabeHoechstens) {
                ::close(fd);
                m_error = layerError(FehlerUnbekannt, QStringLiteral("Die Datei ist zu groß: mehr als %1 Bytes.").arg(EingabeHoechstens));
                return false;
            }
        }
        ::close(fd);
        e->inputSize = content.size();
        e->leser = ListenLeser(content);
        break;
    }
    case ModusAusgabe:
    case ModusAnhaengen:
    case ModusBinaer: {
        e->path = DateiPfad(path);
        // Output empties the file on its open: one open under another number is found first.
        if (modus == ModusAusgabe && !m_files.empty() && DateiStand(e->path, st) && belegt(kennungAus(st)))
            return false;
        const int flags = modus == ModusAusgabe     ? (O_WRONLY | O_CREAT | O_TRUNC)
                          : modus == ModusAnhaengen ? (O_WRONLY | O_CREAT | O_APPEND)
                                                    : (O_RDWR | O_CREAT);
        // Binary access reads a file it may not write (each write refused); output and append
        // have nothing to read.
        e->fd = openFile(e->path, flags, false, m_error, &st, modus == ModusBinaer ? &e->schreibVerbot : nullptr);
        if (e->fd < 0)
            return false;
        e->kennung = kennungAus(st);
        if (belegt(e->kennung))
            return false; // the entry closes its descriptor
        break;
    }
    }
    m_files[nr] = std::move(e);
    return true;
}

void DateiTabelle::schliessen(int nr) { m_files.erase(nr); }

void DateiTabelle::alleSchliessen() { m_files.clear(); }

bool DateiTabelle::istOffen(int nr) const { return eintrag(nr) != nullptr; }

int DateiTabelle::modus(int nr) const
{
    const Eintrag* e = eintrag(nr);
    return e ? e->modus : 0;
}

QString DateiTabelle::pfad(int nr) const
{
    const Eintrag* e = eintrag(nr);
    return e ? e->path : QString();
}

qint64 DateiTabelle::laenge(int nr) const
{
    const Eintrag* e = eintrag(nr);
    if (!e)
        return -1;
    if (e->modus == ModusWahlfrei || e->modus == ModusWahlfreiGeteilt)
        return e->satz.laenge();
    if (e->modus == ModusEingabe)
        return e->inputSize;
    return fdSize(e->fd);
}

SatzDatei* DateiTabelle::satzDatei(int nr)
{
    Eintrag* e = eintrag(nr);
    return e && (e->modus == ModusWahlfrei || e->modus == ModusWahlfreiGeteilt) ? &e->satz : nullptr;
}

ListenLeser* DateiTabelle::leser(int nr)
{
    Eintrag* e = eintrag(nr);
    return e && e->modus == ModusEingabe ? &e->leser : nullptr;
}

bool DateiTabelle::amEnde(int nr) const
{
    const Eintrag* e = eintrag(nr);
    return !e || e->modus != ModusEingabe || e->leser.amEnde();
}

bool DateiTabelle::writeAll(int nr, const QByteArray& bytes)
{
    Eintrag* e = eintrag(nr);
    if (!e || (e->modus != ModusAusgabe && e->modus != ModusAnhaengen)) {
        m_error = layerError(FehlerModus, QStringLiteral("Datei %1 ist nicht zum Schreiben geöffnet").arg(nr));
        return false;
    }
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t r = ::write(e->fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            m_error = DateiFehlerAusSystem(errno, e->path, false);
            return false;
        }
        done += r;
    }
    return true;
}

bool DateiTabelle::schreibeZeile(int nr, const QString& line)
{
    return writeAll(nr, codepage::toCp1252(line) + "\r\n");
}

bool DateiTabelle::schreibeText(int nr, const QString& text) { return writeAll(nr, codepage::toCp1252(text)); }

bool DateiTabelle::liesBytes(int nr, qint64 pos, qint64 count, QByteArray& out)
{
    out.clear();
    Eintrag* e = eintrag(nr);
    if (!e || e->modus != ModusBinaer || pos < 1 || count < 0) {
        m_error = layerError(FehlerModus, QStringLiteral("Datei %1 ist nicht binär geöffnet").arg(nr));
        return false;
    }
    QByteArray buf(count, '\0');
    qint64 got = 0;
    int err = 0;
    if (!preadAll(e->fd, buf.data(), count, pos - 1, got, err)) {
        m_error = DateiFehlerAusSystem(err, e->path, false);
        return false;
    }
    buf.truncate(got);
    out = buf;
    return true;
}

bool DateiTabelle::schreibeBytes(int nr, qint64 pos, const QByteArray& bytes)
{
    Eintrag* e = eintrag(nr);
    if (!e || e->modus != ModusBinaer || pos < 1) {
        m_error = layerError(FehlerModus, QStringLiteral("Datei %1 ist nicht binär geöffnet").arg(nr));
        return false;
    }
    if (e->schreibVerbot.istFehler()) {
        m_error = e->schreibVerbot;
        return false;
    }
    int err = 0;
    if (!pwriteAll(e->fd, bytes.constData(), bytes.size(), pos - 1, err)) {
        m_error = DateiFehlerAusSystem(err, e->path, false);
        return false;
    }
    return true;
}

} // namespace velto
