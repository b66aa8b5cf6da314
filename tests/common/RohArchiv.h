#pragma once
// An archive written with libzip, entry names exactly as given (also names this program never
// writes: "../x", two names differing only by case), for tests of what comes from outside.
// Without `packen` the entries are stored as they are (an archive of many entries is quick).
//
// rohZip writes the bytes of an archive directly: entries whose packed data are given (much
// unpacked data without building it, nullenEintrag), and central records that point at the
// local entry of another.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <algorithm>
#include <vector>
#include <zip.h>
#include <zlib.h>

namespace velto::test {

inline bool rohArchiv(const QString& pfad, const QList<QPair<QByteArray, QByteArray>>& eintraege, bool packen = true)
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(pfad).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return false;
    for (const auto& e : eintraege) {
        zip_source_t* src = zip_source_buffer(za, e.second.constData(), zip_uint64_t(e.second.size()), 0);
        const zip_int64_t i = src ? zip_file_add(za, e.first.constData(), src, ZIP_FL_ENC_RAW) : -1;
        if (i < 0) {
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
        if (!packen)
            zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    return zip_close(za) == 0;
}

// The number of four bytes at `i` of an archive's bytes, lowest byte first.
inline quint32 le32(const QByteArray& b, qsizetype i)
{
    return quint32(quint8(b[i])) | quint32(quint8(b[i + 1])) << 8 | quint32(quint8(b[i + 2])) << 16
           | quint32(quint8(b[i + 3])) << 24;
}

// Where the central record of the entry `name` begins in an archive's bytes (its field at +42:
// where the entry's local header begins); -1 when there is none.
inline qsizetype zentralSatz(const QByteArray& roh, const QByteArray& name)
{
    for (qsizetype i = roh.indexOf("PK\x01\x02"); i >= 0; i = roh.indexOf("PK\x01\x02", i + 4)) {
        const int laenge = quint8(roh[i + 28]) | quint8(roh[i + 29]) << 8;
        if (roh.mid(i + 46, laenge) == name)
            return i;
    }
    return -1;
}

// An entry as an archive stores it: the data as packed (deflated, or stored as they are),
// with the CRC-32 and the size of the unpacked data.
struct GepackterEintrag {
    QByteArray name;
    QByteArray daten;
    bool deflate = true;
    quint32 crc = 0;
    quint64 groesse = 0;
};

// What the stream `z` makes of `daten`, flushed as `flush` says.
inline QByteArray deflateRoh(const QByteArray& daten, int flush, z_stream& z)
{
    std::vector<unsigned char> puffer(1 << 20);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(daten.constData()));
    z.avail_in = uInt(daten.size());
    QByteArray out;
    do {
        z.next_out = puffer.data();
        z.avail_out = uInt(puffer.size());
        deflate(&z, flush);
        out.append(reinterpret_cast<const char*>(puffer.data()), qsizetype(puffer.size() - z.avail_out));
    } while (z.avail_out == 0);
    return out;
}

// `bytes` zeros, deflated without building them: after a full flush deflate starts afresh, so
// every further MiB packs to the same bytes, which are repeated. zlib's default strategy packs
// zeros about a thousandfold; Z_FIXED about 160-fold, within the ratio the unpack allows.
inline GepackterEintrag nullenEintrag(const QByteArray& name, quint64 bytes, int strategie = Z_DEFAULT_STRATEGY)
{
    const QByteArray mb(1 << 20, '\0');
    const quint64 ganze = bytes >> 20;
    const QByteArray rest(qsizetype(bytes & ((1 << 20) - 1)), '\0');
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, strategie);
    GepackterEintrag e{name, QByteArray(), true, 0, bytes};
    if (ganze > 0) {
        const QByteArray wieder = deflateRoh(mb, Z_FULL_FLUSH, z);
        e.daten.reserve(qsizetype(ganze) * wieder.size() + 64);
        for (quint64 i = 0; i < ganze; ++i)
            e.daten += wieder;
    }
    e.daten += deflateRoh(rest, Z_FINISH, z);
    deflateEnd(&z);
    const uLong crcMb = crc32(0, reinterpret_cast<const Bytef*>(mb.constData()), uInt(mb.size()));
    uLong crc = crc32(0, nullptr, 0);
    for (quint64 i = 0; i < ganze; ++i)
        crc = crc32_combine(crc, crcMb, mb.size());
    e.crc = quint32(crc32(crc, reinterpret_cast<const Bytef*>(rest.constData()), uInt(rest.size())));
    return e;
}

// `daten` deflated whole.
inline GepackterEintrag gepackterEintrag(const QByteArray& name, const QByteArray& daten)
{
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    GepackterEintrag e{name, deflateRoh(daten, Z_FINISH, z), true, 0, quint64(daten.size())};
    deflateEnd(&z);
    e.crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(daten.constData()), uInt(daten.size())));
    return e;
}

inline void le(QByteArray& b, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b += char((v >> (8 * i)) & 0xFF);
}

// The bytes of an archive of the entries (each under 4 GiB), in their order; then, in the
// central directory, a record for each of `verweise`: the name it gives and the entry whose
// local header it points at (so their data overlap). More than 65,535 records take the Zip64
// end record.
inline QByteArray rohZip(const QList<GepackterEintrag>& eintraege, const QList<QPair<QByteArray, int>>& verweise = {})
{
    QByteArray zip;
    QList<quint64> orte;
    for (const GepackterEintrag& e : eintraege) {
        orte << quint64(zip.size());
        le(zip, 0x04034b50, 4);
        le(zip, 20, 2), le(zip, 0, 2), le(zip, e.deflate ? 8 : 0, 2), le(zip, 0, 4);
        le(zip, e.crc, 4), le(zip, quint64(e.daten.size()), 4), le(zip, e.groesse, 4);
        le(zip, quint64(e.name.size()), 2), le(zip, 0, 2);
        zip += e.name + e.daten;
    }
    const quint64 cd = quint64(zip.size());
    const auto zentral = [&zip, &orte](const GepackterEintrag& e, const QByteArray& name, int k) {
        le(zip, 0x02014b50, 4);
        le(zip, 20, 2), le(zip, 20, 2), le(zip, 0, 2), le(zip, e.deflate ? 8 : 0, 2), le(zip, 0, 4);
        le(zip, e.crc, 4), le(zip, quint64(e.daten.size()), 4), le(zip, e.groesse, 4);
        le(zip, quint64(name.size()), 2), le(zip, 0, 2), le(zip, 0, 2), le(zip, 0, 2), le(zip, 0, 2), le(zip, 0, 4);
        le(zip, orte.at(k), 4);
        zip += name;
    };
    for (int k = 0; k < eintraege.size(); ++k)
        zentral(eintraege.at(k), eintraege.at(k).name, k);
    for (const auto& [name, k] : verweise)
        zentral(eintraege.at(k), name, k);
    const quint64 cdLaenge = quint64(zip.size()) - cd;
    const quint64 anzahl = quint64(eintraege.size() + verweise.size());
    if (anzahl > 0xFFFF) {
        const quint64 ende64 = quint64(zip.size());
        le(zip, 0x06064b50, 4), le(zip, 44, 8), le(zip, 45, 2), le(zip, 45, 2), le(zip, 0, 4), le(zip, 0, 4);
        le(zip, anzahl, 8), le(zip, anzahl, 8), le(zip, cdLaenge, 8), le(zip, cd, 8);
        le(zip, 0x07064b50, 4), le(zip, 0, 4), le(zip, ende64, 8), le(zip, 1, 4);
    }
    le(zip, 0x06054b50, 4);
    le(zip, 0, 2), le(zip, 0, 2), le(zip, std::min<quint64>(anzahl, 0xFFFF), 2), le(zip, std::min<quint64>(anzahl, 0xFFFF), 2);
    le(zip, cdLaenge, 4), le(zip, cd, 4), le(zip, 0, 2);
    return zip;
}

} // namespace velto::test
