#pragma once
// A folder of the test's own with a short path (under /tmp, whatever TMPDIR says), for what must
// lie where a long path does not fit: a socket's address holds no more than 107 bytes, and a
// test's temporary folder may lie deeper. Removed with what it holds at the end.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>

#include <sys/stat.h>

namespace velto::test {

class KurzerOrdner {
public:
    KurzerOrdner()
    {
        char muster[] = "/tmp/vsXXXXXX";
        if (::mkdtemp(muster))
            m_pfad = QString::fromLocal8Bit(muster);
    }
    ~KurzerOrdner()
    {
        if (!m_pfad.isEmpty())
            QDir(m_pfad).removeRecursively();
    }
    KurzerOrdner(const KurzerOrdner&) = delete;
    KurzerOrdner& operator=(const KurzerOrdner&) = delete;

    bool isValid() const { return !m_pfad.isEmpty(); }
    QString path() const { return m_pfad; }
    QString filePath(const QString& name) const { return m_pfad + QLatin1Char('/') + name; }

private:
    QString m_pfad;
};

// A folder of the test's own that every account may pass and read (mode 0755, under /tmp as
// KurzerOrdner): what a test shares with another account it acts as (its own process as another
// user, or a child process of another uid) lies here. The test's temporary folder does not do:
// TMPDIR may lie below a folder closed to others (a home folder of mode 0700), which keeps the
// other account from reaching anything in it.
class OrdnerFuerAlle : public KurzerOrdner {
public:
    OrdnerFuerAlle()
        : m_offen(KurzerOrdner::isValid() && ::chmod(QFile::encodeName(path()).constData(), 0755) == 0)
    {
    }
    bool isValid() const { return m_offen; }

private:
    bool m_offen;
};

} // namespace velto::test
