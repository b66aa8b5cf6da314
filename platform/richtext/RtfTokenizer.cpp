#include "platform/richtext/intern/RtfTokenizer.h"

#include <algorithm>
#include <cstring>

namespace velto::richtext::rtf {

RtfTokenizer::RtfTokenizer(RtfSource source, qsizetype window, qsizetype groesse)
    : p_(nullptr)
    , n_(0)
    , groesse_(groesse)
    , source_(std::move(source))
    , window_(std::max<qsizetype>(window, 8), Qt::Uninitialized)
{
    p_ = window_.constData();
}

bool RtfTokenizer::refill(qsizetype k)
{
    if (!source_ || atEnd_)
        return false;
    // The bytes not read yet go to the front, the source's next ones behind them.
    char* const w = window_.data();
    const qsizetype left = n_ - i_;
    std::memmove(w, w + i_, size_t(left));
    vorher_ += i_;
    n_ = left;
    i_ = 0;
    while (n_ < window_.size()) {
        const qsizetype got = source_(w + n_, window_.size() - n_);
        if (got <= 0) {
            atEnd_ = true;
            break;
        }
        n_ += got;
    }
    return n_ >= k;
}

bool RtfTokenizer::rtfBeginnt()
{
    if (have(3) && uchar(p_[i_]) == 0xEF && uchar(p_[i_ + 1]) == 0xBB && uchar(p_[i_ + 2]) == 0xBF)
        i_ += 3;
    while (have() && (p_[i_] == ' ' || p_[i_] == '\t' || p_[i_] == '\r' || p_[i_] == '\n'))
        ++i_;
    return have(5) && std::memcmp(p_ + i_, "{\\rtf", 5) == 0;
}

RtfToken RtfTokenizer::next()
{
    if (binLeft_ > 0)
        return binaryPiece();
    RtfToken t;
    while (have()) {
        const char c = p_[i_++];
        if (c == '{') {
            t.kind = RtfToken::GroupOpen;
            return t;
        }
        if (c == '}') {
            t.kind = RtfToken::GroupClose;
            return t;
        }
        if (c == '\\')
            return control();
        if (c == '\r' || c == '\n')
            continue;
        t.kind = RtfToken::Text;
        t.byte = static_cast<unsigned char>(c);
        return t;
    }
    return t;
}

std::pair<const char*, qsizetype> RtfTokenizer::textRun()
{
    if (!have())
        return {p_ + i_, 0};
    // Megabytes of a picture's digits are searched for the three bytes that end them at the
    // speed of memchr, not byte by byte.
    const char* from = p_ + i_;
    const char* end = p_ + n_;
    for (const char c : {'\\', '{', '}'}) {
        if (const void* at = std::memchr(from, c, size_t(end - from)))
            end = static_cast<const char*>(at);
    }
    i_ = end - p_;
    return {from, end - from};
}

std::pair<const char*, qsizetype> RtfTokenizer::rest()
{
    have();
    return {p_ + i_, n_ - i_};
}

RtfToken RtfTokenizer::binaryPiece()
{
    RtfToken t;
    // All in memory, the data must be there whole; from a source, what the window holds of it
    // is given, and a source that ends before it does cuts it short.
    if ((!source_ && binLeft_ > n_ - i_) || !have()) {
        binLeft_ = 0;
        t.kind = RtfToken::Truncated;
        return t;
    }
    t.kind = RtfToken::Binary;
    t.data = p_ + i_;
    t.size = std::min(binLeft_, n_ - i_);
    i_ += t.size;
    binLeft_ -= t.size;
    return t;
}

RtfToken RtfTokenizer::control()
{
    RtfToken t;
    if (!have())
        return t; // a backslash at the very end: the input ends
    const char d = p_[i_];
    const bool letter = (d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z');
    if (!letter) {
        ++i_;
        if (d != '\'') {
            t.kind = RtfToken::Symbol;
            t.symbol = d;
            return t;
        }
        // \'hh: a byte of the code page
        int v = 0;
        int digits = 0;
        while (digits < 2 && have()) {
            const char h = p_[i_];
            int x = -1;
            if (h >= '0' && h <= '9')
                x = h - '0';
            else if (h >= 'a' && h <= 'f')
                x = h - 'a' + 10;
            else if (h >= 'A' && h <= 'F')
                x = h - 'A' + 10;
            if (x < 0)
                break;
            v = v * 16 + x;
            ++digits;
            ++i_;
        }
        t.kind = RtfToken::HexByte;
        t.byte = static_cast<unsigned char>(v);
        return t;
    }
    auto isLetter = [this] { return (p_[i_] >= 'a' && p_[i_] <= 'z') || (p_[i_] >= 'A' && p_[i_] <= 'Z'); };
    // Its first 32 letters; an overlong word is cut, its tail ignored.
    char word[32];
    int letters = 0;
    while (have() && isLetter()) {
        if (letters < 32)
            word[letters++] = p_[i_];
        ++i_;
    }
    t.word = QByteArray(word, letters);
    bool negative = false;
    if (have(2) && p_[i_] == '-' && p_[i_ + 1] >= '0' && p_[i_ + 1] <= '9') {
        negative = true;
        ++i_;
    }
    int digits = 0;
    while (have() && p_[i_] >= '0' && p_[i_] <= '9') {
        if (digits < 10)
            t.param = t.param * 10 + (p_[i_] - '0');
        ++digits;
        ++i_;
        t.hasParam = true;
    }
    if (negative)
        t.param = -t.param;
    if (have() && p_[i_] == ' ')
        ++i_;
    if (t.word != "bin") {
        t.kind = RtfToken::Word;
        return t;
    }
    // Binary data of the given length follows.
    if (t.param < 0) {
        t.kind = RtfToken::Truncated;
        return t;
    }
    binLeft_ = qsizetype(t.param);
    if (binLeft_ == 0) {
        t.kind = RtfToken::Binary;
        t.data = p_ + i_;
        t.size = 0;
        return t;
    }
    return binaryPiece();
}

} // namespace velto::richtext::rtf
