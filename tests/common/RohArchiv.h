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

} // namespace velto::test
