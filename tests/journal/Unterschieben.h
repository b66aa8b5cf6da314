#pragma once
// The account that exchanges what the program wrote at the last moment: just before the rename
// that gives a written file its name (the file layer's hook in GeschriebenesEinsetzen), the file
// waiting there is moved aside and a link out of the folder, or another file, is put at its name
// in its stead. The program must then refuse what it was doing, say what stood there, and leave
// nothing of it at the name. The swapper also tells what it saw of the folder the file waited in
// (its rights and owner, asked on its descriptor), and counts the renames it met, so that a
// rename that passes by the checked one is noticed as well.
#include "platform/journal/Datenordner.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::test {

enum class Tausch { Keiner, LinkHinaus, AndereDatei };

inline const char* TauschName(Tausch t)
{
    switch (t) {
    case Tausch::Keiner: return "no exchange";
    case Tausch::LinkHinaus: return "a link out of the folder";
    case Tausch::AndereDatei: return "another file";
    }
    return "";
}

class Unterschieber {
public:
    // `art`: what is put at the waiting file's name; `aussen`: the file outside the folder a link
    // leads to; `ziel`: whether the rename to this place is one to exchange (empty: every one).
    Unterschieber(Tausch art, QString aussen, std::function<bool(const Ordnerplatz& nach)> ziel = {})
        : m_art(art), m_aussen(std::move(aussen)), m_ziel(std::move(ziel))
    {
        setEinsetzenHaken([this](const Ordnerplatz& von, const Ordnerplatz& nach) { treffen(von, nach); });
    }
    ~Unterschieber()
    {
        setEinsetzenHaken({});
        if (m_ordner >= 0)
            ::close(m_ordner);
    }
    Unterschieber(const Unterschieber&) = delete;
    Unterschieber& operator=(const Unterschieber&) = delete;

    // The names the renames of written files went to, in turn, and how many were exchanged.
    const QStringList& namen() const { return m_namen; }
    int getauscht() const { return m_getauscht; }
    // The folder the first exchanged file waited in, as opened (-1 when none), and what it was.
    int ordner() const { return m_ordner; }
    const struct stat& ordnerStand() const { return m_ordnerStand; }
    // The name the file written had in it.
    const QByteArray& nebenName() const { return m_neben; }

private:
    void treffen(const Ordnerplatz& von, const Ordnerplatz& nach)
    {
        m_namen << QFile::decodeName(nach.nameBytes());
        if (m_ziel && !m_ziel(nach))
            return;
        if (m_ordner < 0) {
            m_ordner = ::fcntl(von.ordner(), F_DUPFD_CLOEXEC, 0);
            ::fstat(von.ordner(), &m_ordnerStand);
            m_neben = von.nameBytes();
        }
        if (m_art == Tausch::Keiner)
            return;
        const QByteArray weg = von.nameBytes() + ".versteckt";
        if (::renameat(von.ordner(), von.name(), von.ordner(), weg.constData()) != 0)
            return;
        if (m_art == Tausch::LinkHinaus) {
            if (::symlinkat(QFile::encodeName(m_aussen).constData(), von.ordner(), von.name()) != 0)
                return;
        } else {
            const int fd = ::openat(von.ordner(), von.name(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0)
                return;
            const bool ok = ::write(fd, "untergeschoben", 14) == 14;
            ::close(fd);
            if (!ok)
                return;
        }
        ++m_getauscht;
    }

    Tausch m_art;
    QString m_aussen;
    std::function<bool(const Ordnerplatz&)> m_ziel;
    QStringList m_namen;
    int m_getauscht = 0;
    int m_ordner = -1;
    struct stat m_ordnerStand {};
    QByteArray m_neben;
};

// Whether `nach` is the place of a file named `name` (whatever its case).
inline std::function<bool(const Ordnerplatz&)> NameIst(const QString& name)
{
    return [name](const Ordnerplatz& nach) {
        return QFile::decodeName(nach.nameBytes()).compare(name, Qt::CaseInsensitive) == 0;
    };
}

// What stands at `pfad`, no link followed: a file's content, "<link>", "<fehlt>".
inline QByteArray Steht(const QString& pfad)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(pfad).constData(), &st) != 0)
        return "<fehlt>";
    if (S_ISLNK(st.st_mode))
        return "<link>";
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unlesbar>");
}

} // namespace velto::test
