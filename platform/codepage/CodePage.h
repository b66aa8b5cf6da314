#pragma once
// The Windows ANSI code page (1252) in which every record field and text file of a data
// set is written, and the DOS code page (437) of older exports. Qt 6 has no converter for
// either that works without ICU, and the tables are small.
#include <QByteArray>
#include <QString>

namespace velto::codepage {

QString fromCp1252(const QByteArray& bytes);
QString fromCp1252(const char* data, qsizetype size);
// Characters outside the code page become '?', as the Windows conversion does.
QByteArray toCp1252(const QString& text);
char toCp1252(QChar c);
QChar fromCp1252(unsigned char byte);

QChar fromCp437(unsigned char byte);
unsigned char toCp437(QChar c); // '?' when not representable

} // namespace velto::codepage
