#pragma once
// A folder of the test's own with a short path (under /tmp, whatever TMPDIR says), for what must
// lie where a long path does not fit: a socket's address holds no more than 107 bytes, and a
// test's temporary folder may lie deeper. Removed with what it holds at the end.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <cstdlib>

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

} // namespace velto::test
