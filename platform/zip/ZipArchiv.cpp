#include "platform/zip/ZipArchiv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace velto {

namespace {

constexpr qint64 kChunk = 64 * 1024;

// One queued file: read by libzip through quelleCallback while the archive is written.
struct Quelle {
    ZipArchiv* archiv = nullptr;
    ZipArchiv::Impl* impl = nullptr;
    QString pfad;
    QString name;
    quint64 groesse = 0;
    time_t mtime = 0;
    QFile datei;
    zip_error_t fehler;
};

bool isRegularFile(const QFileInfo& fi)
{
    return fi.exists() && fi.isFile() && !fi.isSymLink();
}

// A file of the folder whose name matches whatever the case; empty when none.
QString findeOhneGrossKlein(const QDir& dir, const QString& name)
{
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return {};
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
    quint64 gesamt = 0;   // bytes to read while writing
    quint64 erledigt = 0; // bytes read so far
    qint64 index = -1;    // file being worked on

    static zip_int64_t quelleCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd);
};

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
        q->datei.setFileName(q->pfad);
        if (!q->datei.open(QIODevice::ReadOnly)) {
            zip_error_set(&q->fehler, ZIP_ER_OPEN, EACCES);
            return -1;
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

QString zipFlatName(const QString& entryName)
{
    QString name = entryName;
    const qsizetype cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && isDriveLetter(name.at(0)))
        name = name.mid(2);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    for (QChar c : std::as_const(name))
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.isNull())
            return {};
    return name;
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
    // An archive started but never written leaves no empty file behind.
    if (d->modus == Impl::Modus::Schreiben) {
        QFileInfo fi(d->archivPfad);
        if (fi.exists() && fi.size() == 0)
            QFile::remove(d->archivPfad);
    }
    d->quellen.clear();
    d->modus = Impl::Modus::Keiner;
    d->archivPfad.clear();
    d->gesamt = d->erledigt = 0;
    d->index = -1;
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

int ZipArchiv::ArchivAnlegen(const QString& archivPfad)
{
    if (m_busy)
        return ZipFehlerZustand;
    reset();
    m_cancel = false;
    m_processingFile.clear();
    m_percentDone = 0;
    {
        // Creating the file now tells a write-protected or missing medium at once.
        QFile probe(archivPfad);
        if (archivPfad.isEmpty() || !probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ZipFehlerAnlegen;
    }
    int err = 0;
    d->za = zip_open(QFile::encodeName(archivPfad).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    d->archivPfad = archivPfad;
    d->modus = Impl::Modus::Schreiben;
    if (!d->za) {
        reset();
        return ZipFehlerAnlegen;
    }
    return ZipOk;
}

int ZipArchiv::DateiHinzufuegen(const QString& pfad)
{
    if (m_busy || d->modus != Impl::Modus::Schreiben)
        return ZipFehlerZustand;
    QFileInfo fi(pfad);
    if (!fi.exists()) {
        const QString echt = findeOhneGrossKlein(fi.dir(), fi.fileName());
        if (echt.isEmpty())
            return ZipFehlerDatei;
        fi = QFileInfo(fi.dir(), echt);
    }
    if (!isRegularFile(fi) || !fi.isReadable())
        return ZipFehlerDatei;

    auto q = std::make_unique<Quelle>();
    q->archiv = this;
    q->impl = d.get();
    q->pfad = fi.absoluteFilePath();
    q->name = fi.fileName();
    q->groesse = quint64(fi.size());
    q->mtime = time_t(fi.lastModified().toSecsSinceEpoch());
    zip_error_init(&q->fehler);

    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_function_create(&Impl::quelleCallback, q.get(), &err);
    zip_error_fini(&err);
    if (!src)
        return ZipFehlerDatei;
    const QByteArray name = q->name.toUtf8();
    const zip_int64_t idx = zip_file_add(d->za, name.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
        zip_source_free(src);
        return ZipFehlerDatei;
    }
    // A name given twice is stored once, with the file added last.
    for (auto it = d->quellen.begin(); it != d->quellen.end(); ++it)
        if ((*it)->name == q->name) {
            d->gesamt -= (*it)->groesse;
            d->quellen.erase(it);
            break;
        }
    d->gesamt += q->groesse;
    d->quellen.push_back(std::move(q));
    return ZipOk;
}

int ZipArchiv::ArchivSchreiben()
{
    if (m_busy || d->modus != Impl::Modus::Schreiben)
        return ZipFehlerZustand;
    m_busy = true;
    m_cancel = false;
    d->erledigt = 0;
    d->index = -1;
    const bool leer = d->quellen.empty();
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
        zip_discard(d->za);
    }
    d->za = nullptr;
    if (result == ZipOk && leer) {
        // libzip writes no file for an archive without entries; an empty folder still
        // gives a valid (empty) archive.
        static const char eocd[22] = {'P', 'K', 5, 6};
        QFile f(d->archivPfad);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(eocd, sizeof eocd) != qint64(sizeof eocd))
            result = ZipFehlerSchreiben;
    }
    if (result == ZipOk) {
        d->modus = Impl::Modus::Geschrieben;
        report(m_processingFile, 1, 1, 1, 1);
    }
    d->quellen.clear();
    m_busy = false;
    if (result != ZipOk)
        reset(); // removes the empty placeholder, never an archive written before
    return result;
}

int ZipArchiv::ArchivOeffnen(const QString& archivPfad)
{
    if (m_busy)
        return ZipFehlerZustand;
    reset();
    m_cancel = false;
    m_processingFile.clear();
    m_percentDone = 0;
    const QFileInfo fi(archivPfad);
    // An empty file is no archive (libzip would read it as one without entries, and the
    // unpack would report success having written nothing).
    if (archivPfad.isEmpty() || !isRegularFile(fi) || fi.size() == 0)
        return ZipFehlerOeffnen;
    int err = 0;
    d->za = zip_open(QFile::encodeName(archivPfad).constData(), ZIP_RDONLY, &err);
    if (!d->za)
        return ZipFehlerOeffnen;
    d->archivPfad = archivPfad;
    d->modus = Impl::Modus::Lesen;
    if (zip_get_num_entries(d->za, 0) > maxEintraege) {
        reset();
        return ZipFehlerZuGross;
    }
    return ZipOk;
}

namespace {

bool istOrdnerOderLink(zip_t* za, zip_uint64_t i, const QString& name)
{
    if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
        return true;
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(za, i, 0, &opsys, &attr) == 0 && opsys == ZIP_OPSYS_UNIX) {
        const mode_t mode = mode_t(attr >> 16);
        if (S_ISLNK(mode) || S_ISDIR(mode))
            return true;
    }
    if ((attr & 0x10) != 0) // MS-DOS directory attribute
        return true;
    return false;
}

} // namespace

QList<ZipEintrag> ZipArchiv::Eintraege() const
{
    QList<ZipEintrag> out;
    if (d->modus != Impl::Modus::Lesen || !d->za)
        return out;
    const zip_int64_t n = zip_get_num_entries(d->za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(d->za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        ZipEintrag e;
        e.name = QString::fromUtf8(st.name);
        if (st.valid & ZIP_STAT_SIZE)
            e.groesse = st.size;
        if (st.valid & ZIP_STAT_MTIME)
            e.geaendert = QDateTime::fromSecsSinceEpoch(qint64(st.mtime));
        if (!istOrdnerOderLink(d->za, zip_uint64_t(i), e.name))
            e.dateiName = zipFlatName(e.name);
        out.append(e);
    }
    return out;
}

int ZipArchiv::AllesEntpacken()
{
    if (m_busy || d->modus != Impl::Modus::Lesen || !d->za)
        return ZipFehlerZustand;
    m_cancel = false;

    struct Aufgabe { zip_uint64_t index; QString dateiName; quint64 groesse; QDateTime geaendert; };
    std::vector<Aufgabe> aufgaben;
    quint64 gesamt = 0;
    const zip_int64_t n = zip_get_num_entries(d->za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(d->za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE))
            return ZipFehlerLesen;
        const QString name = QString::fromUtf8(st.name);
        if (istOrdnerOderLink(d->za, zip_uint64_t(i), name))
            continue;
        const QString flach = zipFlatName(name);
        if (flach.isEmpty())
            continue;
        if (st.size > maxGesamtGroesse - gesamt)
            return ZipFehlerZuGross;
        gesamt += st.size;
        aufgaben.push_back({zip_uint64_t(i), flach, st.size,
                            (st.valid & ZIP_STAT_MTIME) ? QDateTime::fromSecsSinceEpoch(qint64(st.mtime))
                                                        : QDateTime()});
    }

    QDir ziel(ArchivOrdner);
    if (ArchivOrdner.isEmpty() || !(ziel.exists() || QDir().mkpath(ArchivOrdner)))
        return ZipFehlerZiel;

    // Names already in the folder, by their case-folded form, listed once.
    QHash<QString, QString> vorhanden;
    for (const QString& n : ziel.entryList(QDir::Files | QDir::Hidden | QDir::System))
        vorhanden.insert(n.toCaseFolded(), n);

    m_busy = true;
    int result = ZipOk;
    quint64 erledigt = 0;
    std::vector<char> puffer(kChunk);
    for (size_t k = 0; k < aufgaben.size() && result == ZipOk; ++k) {
        const Aufgabe& a = aufgaben[k];
        report(a.dateiName, erledigt, gesamt, qint64(k), qint64(aufgaben.size()));
        if (m_cancel) {
            result = ZipFehlerAbbruch;
            break;
        }
        // Replace a file of the same name whatever its case, as the data sets expect.
        const QString schluessel = a.dateiName.toCaseFolded();
        const QString zielName = vorhanden.value(schluessel, a.dateiName);
        const QString zielPfad = ziel.filePath(zielName);

        zip_file_t* zf = zip_fopen_index(d->za, a.index, 0);
        if (!zf) {
            result = ZipFehlerLesen;
            break;
        }
        // Written beside the target and renamed over it: a failed entry never leaves a
        // half-written file, and a link at the target is replaced, not followed.
        QTemporaryFile tmp(ziel.filePath(QStringLiteral(".velto-zip-XXXXXX")));
        if (!tmp.open()) {
            zip_fclose(zf);
            result = ZipFehlerZiel;
            break;
        }
        quint64 geschrieben = 0;
        while (true) {
            if (m_cancel) {
                result = ZipFehlerAbbruch;
                break;
            }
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
            if (tmp.write(puffer.data(), got) != got) {
                result = ZipFehlerZiel;
                break;
            }
            erledigt += quint64(got);
            report(a.dateiName, erledigt, gesamt, qint64(k), qint64(aufgaben.size()));
        }
        zip_fclose(zf);
        if (result == ZipOk && geschrieben != a.groesse)
            result = ZipFehlerLesen;
        if (result == ZipOk && !tmp.flush())
            result = ZipFehlerZiel;
        if (result != ZipOk)
            break;
        QFile::Permissions perm = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        const QFileInfo alt(zielPfad);
        if (alt.exists() && alt.isFile() && !alt.isSymLink())
            perm = alt.permissions();
        tmp.setPermissions(perm);
        if (a.geaendert.isValid())
            tmp.setFileTime(a.geaendert, QFileDevice::FileModificationTime);
        tmp.close();
        if (std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(zielPfad).constData()) != 0) {
            result = ZipFehlerZiel;
            break;
        }
        tmp.setAutoRemove(false);
        vorhanden.insert(schluessel, zielName);
    }
    if (result == ZipOk)
        report(m_processingFile, 1, 1, 1, 1);
    m_busy = false;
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
