#include "platform/journal/OrdnerNamen.h"

#include <QFile>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace velto {

QList<QStringList> OrdnerNamenMitPraefixen(const QString& ordner, const QStringList& praefixe, bool ordnerAuch)
{
    QList<QStringList> out(praefixe.size());
    DIR* d = ::opendir(QFile::encodeName(ordner).constData());
    if (!d)
        return out;
    QList<QByteArray> p;
    for (const QString& x : praefixe)
        p << QFile::encodeName(x);
    while (const dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0)
            continue;
        qsizetype treffer = -1;
        for (qsizetype i = 0; i < p.size() && treffer < 0; ++i)
            if (::strncasecmp(n, p[i].constData(), size_t(p[i].size())) == 0)
                treffer = i;
        if (treffer < 0)
            continue;
        if (!ordnerAuch && e->d_type != DT_REG) {
            struct stat st {};
            if (e->d_type == DT_DIR || (::fstatat(::dirfd(d), n, &st, 0) == 0 && S_ISDIR(st.st_mode)))
                continue;
        }
        const QString name = QFile::decodeName(n);
        // A name may begin with more than one of the prefixes: it is each one's.
        for (qsizetype i = treffer; i < p.size(); ++i)
            if (::strncasecmp(n, p[i].constData(), size_t(p[i].size())) == 0)
                out[i] << name;
    }
    ::closedir(d);
    for (QStringList& l : out)
        l.sort();
    return out;
}

QStringList OrdnerNamenMitPraefix(const QString& ordner, const QString& praefix, bool ordnerAuch)
{
    return OrdnerNamenMitPraefixen(ordner, {praefix}, ordnerAuch).value(0);
}

} // namespace velto
