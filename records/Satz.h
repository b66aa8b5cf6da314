#pragma once
// The base of every record layout: the record is its raw bytes (exactly the record length)
// plus a static table of fields. Accessors convert at the field: Windows-1252 text,
// blank-padded to its width; signed 16- and 32-bit integers, low byte first; single bytes;
// uninterpreted bytes. Bytes that no accessor writes keep whatever the file held, so spare
// fields and unknown bytes survive every edit.
#include <QByteArray>
#include <QString>
#include <vector>

namespace velto {

enum class FeldArt : quint8 {
    Text,  // fixed-width Windows-1252 text, left-aligned, blank-padded
    Int16, // signed 16-bit, low byte first (also the two-character integer)
    Int32, // signed 32-bit, low byte first
    Byte,  // one byte read as a number 0..255
    Bytes  // bytes the program never interprets
};

struct FeldInfo {
    const char* name; // the program's field name
    int index;        // element of a repeated field (slot k, entry i), 0 for a single field
    int offset;       // from the start of the record
    int width;        // bytes
    FeldArt art;
};

class SatzBasis {
public:
    int laenge() const { return int(m_d.size()); }
    const QByteArray& roh() const { return m_d; }
    // Takes the bytes of a record; false (record unchanged) when the size is not the
    // record length.
    bool setRoh(const QByteArray& bytes);

    // The field's text with its trailing blanks, as stored.
    QString text(const FeldInfo& f) const;
    // The field's text without leading and trailing blanks (and NUL bytes of a field that
    // was never written), as readers show it.
    QString wert(const FeldInfo& f) const;
    // Stores text cut to the field width or padded with blanks; characters outside
    // Windows-1252 become "?".
    void setText(const FeldInfo& f, const QString& text);
    // Integer and byte fields.
    qint32 zahl(const FeldInfo& f) const;
    // Stores a number, held to the range of the field (a 16-bit field keeps -32768..32767,
    // a byte 0..255) instead of wrapping round.
    void setZahl(const FeldInfo& f, qint64 value);
    QByteArray bytes(const FeldInfo& f) const;
    // Stores bytes cut or padded with zero bytes to the field width.
    void setBytes(const FeldInfo& f, const QByteArray& bytes);

    // Bytes at a place inside the record (offset from 0).
    QByteArray bytesAn(int offset, int width) const { return m_d.mid(offset, width); }

    // Two records are equal when their bytes are.
    bool operator==(const SatzBasis&) const = default;

protected:
    explicit SatzBasis(int length) : m_d(length, '\0') {}
    // Text fields blank, all other bytes zero: the blank record.
    void leerenNach(const std::vector<FeldInfo>& felder);

    QByteArray m_d;
};

// Self provides `static const std::vector<FeldInfo>& feldTabelle()` and an enum of its
// fields whose values are positions in that table.
template <class Self, int N>
class Satz : public SatzBasis {
public:
    static constexpr int Laenge = N;

    Satz() : SatzBasis(N) { leeren(); }

    static const std::vector<FeldInfo>& felder() { return Self::feldTabelle(); }

    // The blank record: text fields blank, numbers and uninterpreted bytes zero. It is also
    // what a read past the end of a record file gives.
    void leeren() { leerenNach(felder()); }

    using SatzBasis::bytes;
    using SatzBasis::setBytes;
    using SatzBasis::setText;
    using SatzBasis::setZahl;
    using SatzBasis::text;
    using SatzBasis::wert;
    using SatzBasis::zahl;

    QString text(int f) const { return SatzBasis::text(felder()[f]); }
    QString wert(int f) const { return SatzBasis::wert(felder()[f]); }
    void setText(int f, const QString& s) { SatzBasis::setText(felder()[f], s); }
    qint32 zahl(int f) const { return SatzBasis::zahl(felder()[f]); }
    void setZahl(int f, qint64 v) { SatzBasis::setZahl(felder()[f], v); }
    QByteArray bytes(int f) const { return SatzBasis::bytes(felder()[f]); }
    void setBytes(int f, const QByteArray& b) { SatzBasis::setBytes(felder()[f], b); }

    // The status byte of an indexed record file: " " live, "*" deleted.
    bool geloescht() const { return m_d.at(0) == '*'; }
};

} // namespace velto
