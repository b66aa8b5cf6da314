#include "platform/journal/OrdnerNamen.h"

#include <QFile>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace velto {

QStringList OrdnerNamenMitPraefix(const QString& ordner, const QString& praefix, bool ordnerAuch)
{
    QStringList out;
    DIR* d = ::opendir(QFile::encodeName(ordner).constData());
    if (!d)
        return out;
    const QByteArray p = QFile::encodeName(praefix);
    while (const dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (::strncasecmp(n, p.constData(), size_t(p.size())) != 0 || std::strcmp(n, ".") == 0
            || std::strcmp(n, "..") == 0)
            continue;
        if (!ordnerAuch && e->d_type != DT_REG) {
            struct stat st {};
            if (e->d_type == DT_DIR || (::fstatat(::dirfd(d), n, &st, 0) == 0 && S_ISDIR(st.st_mode)))
                continue;
        }
        out << QFile::decodeName(n);
    }
    ::closedir(d);
    out.sort();
    return out;
}

} // namespace velto
