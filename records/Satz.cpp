/*
 * Implements the SatzBasis field accessors. Each works only on the width bytes at the field's
 * offset in m_d. Text goes through the code-page helpers and numbers are assembled byte by byte,
 * low byte first. Writers clear the whole field before copying in, so nothing of an older value
 * remains.
 */
#include "records/Satz.h"

#include "platform/codepage/CodePage.h"

#include <algorithm>

namespace velto {

bool SatzBasis::setRoh(const QByteArray& bytes)
{
    // Rejecting other sizes keeps m_d at the length the field table's offsets were laid out for.
    if (bytes.size() != m_d.size())
        return false;
    m_d = bytes;
    return true;
}

QString SatzBasis::text(const FeldInfo& f) const
{
    return codepage::fromCp1252(m_d.constData() + f.offset, f.width);
}

QString SatzBasis::wert(const FeldInfo& f) const
{
    const char* p = m_d.constData() + f.offset;
    int start = 0;
    int end = f.width;
    auto blank = [](char c) { return c == ' ' || c == '\0'; };
    // Blank and NUL both count as padding: two blanks, "Huber" and two NUL bytes read as "Huber".
    while (start < end && blank(p[start]))
        ++start;
    while (end > start && blank(p[end - 1]))
        --end;
    return codepage::fromCp1252(p + start, end - start);
}

void SatzBasis::setText(const FeldInfo& f, const QString& text)
{
    // Cutting before conversion works because 1252 has one byte per character, so b never exceeds
    // the width. The blank fill removes the tail of a longer old value.
    const QByteArray b = codepage::toCp1252(text.left(f.width));
    char* p = m_d.data() + f.offset;
    std::fill(p, p + f.width, ' ');
    std::copy(b.constBegin(), b.constEnd(), p);
}

qint32 SatzBasis::zahl(const FeldInfo& f) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(m_d.constData() + f.offset);
    switch (f.art) {
    // Bytes 0x2C 0x01 give 300; 0xFF 0xFF give 0xFFFF, which the qint16 cast turns into -1.
    case FeldArt::Int16: return static_cast<qint16>(static_cast<quint16>(p[0] | (p[1] << 8)));
    case FeldArt::Int32:
        return static_cast<qint32>(quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24));
    case FeldArt::Byte: return p[0];
    default: return 0;
    }
}

void SatzBasis::setZahl(const FeldInfo& f, qint64 value)
{
    auto* p = reinterpret_cast<unsigned char*>(m_d.data() + f.offset);
    switch (f.art) {
    case FeldArt::Int16: {
        // The value is clamped before narrowing, so 40000 stores 32767 rather than wrapping to
        // -25536.
        const quint16 u = static_cast<quint16>(static_cast<qint16>(std::clamp<qint64>(value, -32768, 32767)));
        p[0] = u & 0xFF;
        p[1] = u >> 8;
        break;
    }
    case FeldArt::Int32: {
        const quint32 u = static_cast<quint32>(static_cast<qint32>(std::clamp<qint64>(value, INT32_MIN, INT32_MAX)));
        for (int i = 0; i < 4; ++i)
            p[i] = (u >> (8 * i)) & 0xFF;
        break;
    }
    // -5 stores 0 and 300 stores 255.
    case FeldArt::Byte: p[0] = static_cast<unsigned char>(std::clamp<qint64>(value, 0, 255)); break;
    default: break;
    }
}

QByteArray SatzBasis::bytes(const FeldInfo& f) const { return m_d.mid(f.offset, f.width); }

void SatzBasis::setBytes(const FeldInfo& f, const QByteArray& bytes)
{
    char* p = m_d.data() + f.offset;
    std::fill(p, p + f.width, '\0');
    std::copy(bytes.constBegin(), bytes.constBegin() + std::min<qsizetype>(bytes.size(), f.width), p);
}

void SatzBasis::leerenNach(const std::vector<FeldInfo>& felder)
{
    // Zeroing first means numbers, uninterpreted bytes and bytes outside any field all start at 0;
    // only Text fields are then set to blanks.
    m_d.fill('\0');
    for (const FeldInfo& f : felder)
        if (f.art == FeldArt::Text)
            std::fill(m_d.data() + f.offset, m_d.data() + f.offset + f.width, ' ');
}

} // namespace velto
