#include "platform/richtext/intern/RtfTokenizer.h"

#include <algorithm>
#include <cstring>

namespace velto::richtext::rtf {

RtfToken RtfTokenizer::next()
{
    RtfToken t;
    while (i_ < n_) {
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
    // Megabytes of a picture's digits are searched for the three bytes that end them at the
    // speed of memchr, not byte by byte.
    const char* from = p_ + i_;
    const size_t left = size_t(n_ - i_);
    const char* end = p_ + n_;
    for (const char c : {'\\', '{', '}'}) {
        if (const void* at = std::memchr(from, c, std::min(left, size_t(end - from))))
            end = static_cast<const char*>(at);
    }
    i_ = end - p_;
    return {from, end - from};
}

RtfToken RtfTokenizer::control()
{
    RtfToken t;
    if (i_ >= n_)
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
        while (digits < 2 && i_ < n_) {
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
    auto isLetter = [this](qsizetype k) {
        return (p_[k] >= 'a' && p_[k] <= 'z') || (p_[k] >= 'A' && p_[k] <= 'Z');
    };
    const qsizetype start = i_;
    while (i_ < n_ && i_ - start < 32 && isLetter(i_))
        ++i_;
    t.word = QByteArray(p_ + start, i_ - start);
    while (i_ < n_ && isLetter(i_))
        ++i_; // an overlong word is cut, its tail ignored
    bool negative = false;
    if (i_ < n_ && p_[i_] == '-' && i_ + 1 < n_ && p_[i_ + 1] >= '0' && p_[i_ + 1] <= '9') {
        negative = true;
        ++i_;
    }
    int digits = 0;
    while (i_ < n_ && p_[i_] >= '0' && p_[i_] <= '9') {
        if (digits < 10)
            t.param = t.param * 10 + (p_[i_] - '0');
        ++digits;
        ++i_;
        t.hasParam = true;
    }
    if (negative)
        t.param = -t.param;
    if (i_ < n_ && p_[i_] == ' ')
        ++i_;
    if (t.word != "bin") {
        t.kind = RtfToken::Word;
        return t;
    }
    // Binary data of the given length follows.
    if (t.param < 0 || t.param > n_ - i_) {
        t.kind = RtfToken::Truncated;
        return t;
    }
    t.kind = RtfToken::Binary;
    t.data = p_ + i_;
    t.size = qsizetype(t.param);
    i_ += t.size;
    return t;
}

} // namespace velto::richtext::rtf
