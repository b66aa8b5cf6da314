#pragma once
// An archive written with libzip, entry names exactly as given (also names this program never
// writes: "../x", two names differing only by case), for tests of what comes from outside.
// Without `packen` the entries are stored as they are (an archive of many entries is quick).
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <zip.h>

namespace velto::test {

inline bool rohArchiv(const QString& pfad, const QList<QPair<QByteArray, QByteArray>>& eintraege, bool packen = true)
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(pfad).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return false;
    for (const auto& e : eintraege) {
        zip_source_t* src = zip_source_buffer(za, e.second.constData(), zip_uint64_t(e.second.size()), 0);
        const zip_int64_t i = src ? zip_file_add(za, e.first.constData(), src, ZIP_FL_ENC_RAW) : -1;
        if (i < 0) {
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
        if (!packen)
            zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    return zip_close(za) == 0;
}

// The number of four bytes at `i` of an archive's bytes, lowest byte first.
inline quint32 le32(const QByteArray& b, qsizetype i)
{
    return quint32(quint8(b[i])) | quint32(quint8(b[i + 1])) << 8 | quint32(quint8(b[i + 2])) << 16
           | quint32(quint8(b[i + 3])) << 24;
}

// Where the central record of the entry `name` begins in an archive's bytes (its field at +42:
// where the entry's local header begins); -1 when there is none.
inline qsizetype zentralSatz(const QByteArray& roh, const QByteArray& name)
{
    for (qsizetype i = roh.indexOf("PK\x01\x02"); i >= 0; i = roh.indexOf("PK\x01\x02", i + 4)) {
        const int laenge = quint8(roh[i + 28]) | quint8(roh[i + 29]) << 8;
        if (roh.mid(i + 46, laenge) == name)
            return i;
    }
    return -1;
}

} // namespace velto::test
