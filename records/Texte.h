#pragma once
// Small text helpers shared by every part of the program: the two-character integer of
// pupil lists and text-module references, the sort-key folding, the remark cleaner, and
// the conversions of DOS code-page 437 text.
//
// Texts are QStrings whose characters stand for Windows-1252 bytes (as the record fields
// deliver them); helpers that work on character codes use the 1252 code of a character,
// so a byte read from a file and turned into a character comes back as the same byte.
#include <QByteArray>
#include <QString>
#include <optional>

namespace velto {

// --- Trimming: blanks only, as the program has always trimmed (line feeds, carriage returns
// and tabs stay); the report-text layer and the indexes use them alike ---
namespace textwerk {

inline QString rtrim(const QString& s)
{
    qsizetype b = s.size();
    while (b > 0 && s.at(b - 1) == QLatin1Char(' '))
        --b;
    return s.left(b);
}

inline QString ltrim(const QString& s)
{
    qsizetype a = 0;
    while (a < s.size() && s.at(a) == QLatin1Char(' '))
        ++a;
    return s.mid(a);
}

inline QString trim(const QString& s) { return ltrim(rtrim(s)); }

} // namespace textwerk

// --- Two-character integer: a 16-bit number as two characters, low byte first ---

// The number held in the first two characters (16-bit signed: a high byte of 128 or more
// gives a negative number). Fewer than two characters count as zero bytes.
qint16 StrZuInt(const QString& text);
qint16 StrZuInt(const QByteArray& bytes);
// The two characters of n, low byte first (n is taken as a 16-bit two's-complement value).
QString IntZuStr(int n);
QByteArray IntZuBytes(int n);
// The number of a two-character integer read from a file, or nothing when there are fewer
// than two characters or the value lies outside 0..32767.
std::optional<int> StrZuIntGeprueft(const QString& text);

// --- Sort keys ---

// Upper case by the Windows code-page rules: a character is upper-cased only when its
// capital is one character of code page 1252 ("ß" and "µ" stay as they are).
QString AnsiGross(const QString& text);
// Upper case, then Ä, Ö, Ü and ß folded to AE, OE, UE and SS; changes text in place and
// returns it.
QString& Umlaute(QString& text);
QString UmlauteKopie(QString text);

// --- Remark texts and names ---

// Removes "* " and then every "*", every character 31 (manual hyphenation mark), and
// shrinks runs of blanks to one blank; in place.
void TextBereinigen(QString& text);
// Replaces every occurrence of c by the two-character pair, searching on behind the
// inserted pair; in place.
void ErsetzeAlle(QChar c, const QString& pair, QString& text);
// Normalises a name for sorting class lists: blanks and character 255 become blanks,
// ".", "-" and "'" are dropped, the rest is upper-cased by ZeichenWandeln, then umlauts
// and ß are folded; with length != 0 the result is padded or cut to that length.
void NameNorm(QString& text, int length);

// --- Numbers ---

// A number in the German form: as QString::number(wert, format, stellen) writes it, with the
// decimal comma in place of the point ("2,35"). A count of hundredths h is written with
// ZahlMitKomma(h / 100.0).
QString ZahlMitKomma(double wert, int stellen = 2, char format = 'f');

// --- DOS code page 437 ---

// German umlauts and ß of code page 437 turned into their Windows-1252 codes; every other
// character stays. In place.
void OemZuAnsi(QString& text);
void OemZuAnsi(QByteArray& bytes);
// Upper case in code page 437: ä, ö, ü become Ä, Ö, Ü; codes 97 to 125 lose 32 (a-z, and
// "{|}" become "[\]"); ß and everything else stays. Converts in place and returns the result.
QString ZeichenWandeln(QString& text);
QByteArray ZeichenWandeln(QByteArray& bytes);

} // namespace velto
