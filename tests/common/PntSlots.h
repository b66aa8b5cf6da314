#pragma once
// The slots of a pointer file's content in file order: signed 16-bit numbers, low byte first.
// Decoded here rather than by the program's own reader, so that a test of what the program
// wrote does not lean on it.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace velto::test {

inline QList<int> pntSlotsAus(const QByteArray& pnt)
{
    QList<int> l;
    for (qsizetype i = 0; i + 1 < pnt.size(); i += 2)
        l << int(qint16(quint16(quint8(pnt[i]) | (quint8(pnt[i + 1]) << 8))));
    return l;
}

// The slots of the pointer file at `pfad`, none when it cannot be read.
inline QList<int> pntSlotsVon(const QString& pfad)
{
    QFile f(pfad);
    return pntSlotsAus(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
}

} // namespace velto::test
