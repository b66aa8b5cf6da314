#pragma once
// Qt's strings as text in GoogleTest's messages, in every GoogleTest program: the build puts
// this header before everything else in each of their sources (velto_gtest in
// cmake/Velto.cmake). Without it a QString that fails a comparison prints as its object's
// bytes ("2-byte object <41-00>"), a QStringList as a list of such.
#include <QString>
#include <QStringList>
#include <ostream>

QT_BEGIN_NAMESPACE

// In double quotes, as UTF-8; a quote, a backslash and the line and tab characters escaped, so
// that "a\r\nb" and "a\nb" tell apart.
inline void PrintTo(const QString& s, std::ostream* os)
{
    std::string text;
    for (const char c : s.toStdString()) {
        switch (c) {
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        default: text += c;
        }
    }
    *os << '"' << text << '"';
}

inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i) {
        if (i > 0)
            *os << ", ";
        PrintTo(l.at(i), os);
    }
    *os << '}';
}

QT_END_NAMESPACE
