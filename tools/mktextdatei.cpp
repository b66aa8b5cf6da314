// Build step: turns a text file of the program folder from its UTF-8 source (LF or CR LF)
// into the form the program reads: Windows-1252 with CR LF line ends.
//   mktextdatei <source> <target>
#include "platform/codepage/CodePage.h"

#include <QFile>
#include <QString>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mktextdatei <source> <target>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mktextdatei: %s: %s\n", argv[1], qPrintable(in.errorString()));
        return 1;
    }
    QString text = QString::fromUtf8(in.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QChar c : text) {
        if (c != QLatin1Char('\n') && velto::codepage::fromCp1252(velto::codepage::toCp1252(QString(c))) != QString(c)) {
            std::fprintf(stderr, "mktextdatei: %s: character U+%04X is not in Windows-1252\n", argv[1], c.unicode());
            return 1;
        }
    }
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(velto::codepage::toCp1252(text)) < 0) {
        std::fprintf(stderr, "mktextdatei: %s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
