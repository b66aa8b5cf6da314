/*
 * Implements the text helpers. ansiCode and ansiChar turn a QChar into its Windows-1252 code and
 * back. That lets the byte tables for code-page-437 umlauts and upper-casing apply to QStrings
 * through mapCodes, and to QByteArrays directly. Sort keys chain upper-casing with ErsetzeAlle to
 * fold umlauts.
 */
#include "records/Texte.h"

#include "platform/codepage/CodePage.h"

namespace velto {

namespace {

// The code-page-1252 code of a character, or -1 when the code page has no such character.
int ansiCode(QChar c)
{
    // A real question mark is answered first. toCp1252 also yields '?' for a character the code
    // page lacks, and that result means -1 below.
    if (c == QLatin1Char('?'))
        return '?';
    const unsigned char b = static_cast<unsigned char>(codepage::toCp1252(c));
    return b == '?' ? -1 : b;
}

QChar ansiChar(int code) { return codepage::fromCp1252(static_cast<unsigned char>(code)); }

// Applies a byte-to-byte mapping to the 1252 codes of a text; characters outside the code
// page are left alone.
template <typename F>
void mapCodes(QString& text, F map)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = ansiCode(text.at(i));
        if (code < 0)
            continue;
        const int mapped = map(code);
        if (mapped != code)
            text[i] = ansiChar(mapped);
    }
}

int oemZuAnsiCode(int code)
{
    if (code >= 32 && code <= 126)
        return code;
    switch (code) {
    case 129: return 252; // ü
    case 132: return 228; // ä
    case 142: return 196; // Ä
    case 148: return 246; // ö
    case 153: return 214; // Ö
    case 154: return 220; // Ü
    case 225: return 223; // ß
    default: return code;
    }
}

int zeichenWandelnCode(int code)
{
    // The code-page table "142153154225132148129225": lower-case ä, ö, ü of the second
    // group map to the capitals of the first; the ß pair is not used.
    switch (code) {
    case 132: return 142;
    case 148: return 153;
    case 129: return 154;
    default: break;
    }
    // This range covers a-z and also "{", "|" and "}": 123 becomes 91 "[", while 126 "~" stays.
    if (code >= 97 && code <= 125)
        return code - 32;
    return code;
}

} // namespace

qint16 StrZuInt(const QByteArray& bytes)
{
    const unsigned lo = bytes.size() > 0 ? static_cast<unsigned char>(bytes.at(0)) : 0;
    const unsigned hi = bytes.size() > 1 ? static_cast<unsigned char>(bytes.at(1)) : 0;
    return static_cast<qint16>(static_cast<quint16>(hi * 256 + lo));
}

qint16 StrZuInt(const QString& text)
{
    return StrZuInt(codepage::toCp1252(text.left(2)));
}

QByteArray IntZuBytes(int n)
{
    // n is cut to 16 bits first: 300 gives bytes 0x2C 0x01, -1 gives 0xFF 0xFF, and 65836 wraps to
    // 300.
    const quint16 u = static_cast<quint16>(static_cast<qint16>(n));
    QByteArray b(2, '\0');
    b[0] = static_cast<char>(u & 0xFF);
    b[1] = static_cast<char>(u >> 8);
    return b;
}

QString IntZuStr(int n)
{
    return codepage::fromCp1252(IntZuBytes(n));
}

std::optional<int> StrZuIntGeprueft(const QString& text)
{
    // This check comes before StrZuInt, whose conversion would turn a character outside 1252 into
    // a '?' byte and yield a plausible number.
    if (text.size() < 2 || ansiCode(text.at(0)) < 0 || ansiCode(text.at(1)) < 0)
        return std::nullopt;
    const int n = StrZuInt(text);
    if (n < 0)
        return std::nullopt;
    return n;
}

QString AnsiGross(const QString& text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const QChar up = c.toUpper();
        // Both ends must be 1252 characters: "ÿ" becomes "Ÿ", but "µ" stays because its capital,
        // Greek Mu, is not in the code page.
        if (up != c && ansiCode(c) >= 0 && ansiCode(up) >= 0)
            out[i] = up;
    }
    return out;
}

QString& Umlaute(QString& text)
{
    // AnsiGross runs first, so only the capitals need folding: "Müßig" becomes "MÜßIG" and then
    // "MUESSIG".
    text = AnsiGross(text);
    ErsetzeAlle(QChar(0x00C4), QStringLiteral("AE"), text);
    ErsetzeAlle(QChar(0x00D6), QStringLiteral("OE"), text);
    ErsetzeAlle(QChar(0x00DC), QStringLiteral("UE"), text);
    ErsetzeAlle(QChar(0x00DF), QStringLiteral("SS"), text);
    return text;
}

QString UmlauteKopie(QString text)
{
    Umlaute(text);
    return text;
}

void TextBereinigen(QString& text)
{
    // This repeats because removing one "* " can join a further star to a blank: "**  x" becomes
    // "* x", and only the second pass gives "x".
    while (text.contains(QLatin1String("* ")))
        text.replace(QLatin1String("* "), QString());
    text.remove(QLatin1Char('*'));
    text.remove(QChar(31));
    // QString::replace does not rescan its output, so four blanks become two on the first pass and
    // one on the second.
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
}

void ErsetzeAlle(QChar c, const QString& pair, QString& text)
{
    qsizetype p = text.indexOf(c);
    while (p >= 0) {
        text.replace(p, 1, pair);
        p = text.indexOf(c, p + pair.size());
    }
}

void NameNorm(QString& text, int length)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QChar(0x00FF)) {
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('\'')) {
            continue;
        } else {
            QString one(c);
            // Each character is upper-cased alone. ZeichenWandeln leaves the 1252 umlauts ä, ö and
            // ü untouched, which is why the lower-case umlauts are folded below as well as the
            // capitals.
            ZeichenWandeln(one);
            out += one;
        }
    }
    ErsetzeAlle(QChar(0x00C4), QStringLiteral("AE"), out);
    ErsetzeAlle(QChar(0x00E4), QStringLiteral("AE"), out);
    ErsetzeAlle(QChar(0x00D6), QStringLiteral("OE"), out);
    ErsetzeAlle(QChar(0x00F6), QStringLiteral("OE"), out);
    ErsetzeAlle(QChar(0x00DC), QStringLiteral("UE"), out);
    ErsetzeAlle(QChar(0x00FC), QStringLiteral("UE"), out);
    ErsetzeAlle(QChar(0x00DF), QStringLiteral("SS"), out);
    // "O'Brien-Müller" with length 15 gives "OBRIENMUELLER" plus two blanks; the cut flag of
    // leftJustified shortens longer names.
    if (length > 0)
        out = out.leftJustified(length, QLatin1Char(' '), true);
    text = out;
}

void OemZuAnsi(QString& text) { mapCodes(text, oemZuAnsiCode); }

void OemZuAnsi(QByteArray& bytes)
{
    for (char& b : bytes)
        b = static_cast<char>(oemZuAnsiCode(static_cast<unsigned char>(b)));
}

QString ZeichenWandeln(QString& text)
{
    mapCodes(text, zeichenWandelnCode);
    return text;
}

QByteArray ZeichenWandeln(QByteArray& bytes)
{
    for (char& b : bytes)
        b = static_cast<char>(zeichenWandelnCode(static_cast<unsigned char>(b)));
    return bytes;
}

QString ZahlMitKomma(double wert, int stellen, char format)
{
    // QString::number uses the C locale: a point, which becomes the German comma.
    QString s = QString::number(wert, format, stellen);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

} // namespace velto
