#pragma once
// The tokens of RTF, for the reader (internal to the rich-text library).
#include <QByteArray>
#include <algorithm>
#include <functional>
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

// Where the bytes of RTF come from when they are not all in memory (a file read in pieces):
// reads up to `max` bytes into `to` and gives how many; 0 at the end, or when reading failed
// (the source keeps why).
using RtfSource = std::function<qsizetype(char* to, qsizetype max)>;

// Splits RTF into tokens; \bin with a length beyond the end gives Truncated. The bytes are all
// in memory, or come from a source through a window of them, refilled as it is read: a
// template of megabytes (a photo's hex digits) is then never held whole.
class RtfTokenizer {
public:
    RtfTokenizer(const char* data, qsizetype size)
        : p_(data)
        , n_(size)
        , groesse_(size)
    {
    }
    // `groesse`: how many bytes the source will give, as far as known (a file's size), or -1.
    RtfTokenizer(RtfSource source, qsizetype window, qsizetype groesse = -1);
    // Passes over a byte-order mark and blanks; whether RTF ("{\rtf") follows.
    bool rtfBeginnt();
    RtfToken next();
    // The bytes of text from here to the next group mark or backslash, line ends among them
    // (or to the end of the window), and the tokenizer after them: a destination that takes
    // long runs of text takes them at once rather than token by token.
    std::pair<const char*, qsizetype> textRun();
    // The bytes not read yet in the window (none only at the end), for a destination that
    // reads its own run of them (a picture's hex digits, in one pass); `skip` then passes
    // over what it took.
    std::pair<const char*, qsizetype> rest();
    void skip(qsizetype n) { i_ += std::min(n, n_ - i_); }
    // Inside the data of a \bin, which the next tokens give (Binary) and no other reading may.
    bool imBinaer() const { return binLeft_ > 0; }
    qsizetype binaerRest() const { return binLeft_; }
    // How many bytes are still to come as far as known: the rest of the whole, at least what
    // the window holds.
    qsizetype nochZuLesen() const
    {
        return groesse_ < 0 ? n_ - i_ : std::max(n_ - i_, groesse_ - vorher_ - i_);
    }

private:
    RtfToken control();
    RtfToken binaryPiece();
    // Whether `k` bytes are unread, reading more from the source where they are not.
    bool have(qsizetype k = 1) { return n_ - i_ >= k || refill(k); }
    bool refill(qsizetype k);

    const char* p_;
    qsizetype n_;
    qsizetype i_ = 0;
    qsizetype binLeft_ = 0; // bytes of a \bin's data not given yet
    qsizetype groesse_ = -1;
    qsizetype vorher_ = 0; // bytes read before the window's first
    RtfSource source_;
    QByteArray window_;
    bool atEnd_ = false;
};

} // namespace velto::richtext::rtf
