#pragma once
// The tokens of RTF, for the reader (internal to the rich-text library).
#include <QByteArray>
#include <utility>

namespace velto::richtext::rtf {

// One piece of RTF: a group mark, a control word or symbol, a byte given as \'hh, the data
// after \bin, or a byte of text. Line ends outside control words are no tokens.
struct RtfToken {
    enum Kind { End, GroupOpen, GroupClose, Word, Symbol, HexByte, Binary, Truncated, Text } kind = End;
    QByteArray word;            // Word: its first 32 letters
    bool hasParam = false;      // Word
    long long param = 0;        // Word: its first 10 digits
    char symbol = 0;            // Symbol
    unsigned char byte = 0;     // HexByte, Text
    const char* data = nullptr; // Binary
    qsizetype size = 0;         // Binary
};

// Splits RTF into tokens; \bin with a length beyond the end gives Truncated.
class RtfTokenizer {
public:
    RtfTokenizer(const char* data, qsizetype size)
        : p_(data)
        , n_(size)
    {
    }
    RtfToken next();
    // The bytes of text from here to the next group mark or backslash, line ends among them,
    // and the tokenizer after them: a destination that takes long runs of text (a picture's
    // hex digits) takes them at once rather than token by token.
    std::pair<const char*, qsizetype> textRun();

private:
    RtfToken control();

    const char* p_;
    qsizetype n_;
    qsizetype i_ = 0;
};

} // namespace velto::richtext::rtf
