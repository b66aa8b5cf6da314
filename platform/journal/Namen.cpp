/*
 * Holds the program's fixed side-file names and turns names into the bytes the system takes and
 * the form they are compared in. SystemPfad copies a short ASCII path into its own stack buffer by
 * narrowing each UTF-16 unit, and keeps any other path as QFile::encodeName's bytes. Account and
 * group ids go through the reentrant lookup calls, with the number as fallback.
 */
#include "platform/journal/Namen.h"

#include <QFile>
#include <QUuid>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace velto {

const QString JournalDateiName = QStringLiteral(".velto-journal");
const QString JournalZurueckName = QStringLiteral(".velto-journal-zurueck");
const QString AustauschNebenPraefix = QStringLiteral(".velto-tmp-");
const QString JournalSperrPraefix = QStringLiteral(".velto-journal-sperre.");

QByteArray DateinameBytes(const QString& name)
{
    return QtPrivate::isAscii(QStringView(name)) ? name.toLatin1() : QFile::encodeName(name);
}

SystemPfad::SystemPfad(const QString& pfad)
{
    const qsizetype n = pfad.size();
    // The bound leaves room for the closing zero at m_kurz[n]: a path of 511 units stays on the
    // stack, one of 512 goes to encodeName.
    if (n < qsizetype(sizeof m_kurz) && QtPrivate::isAscii(QStringView(pfad))) {
        // ASCII is the same bytes in every encoding the system may take: each unit narrowed,
        // sixteen at a time where the processor can.
        const auto* quelle = reinterpret_cast<const char16_t*>(pfad.constData());
        qsizetype i = 0;
#ifdef __SSE2__
        for (; i + 16 <= n; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quelle + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quelle + i + 8));
            // The pack saturates each 16-bit unit to 0..255; every unit is below 128 here, so each
            // becomes its own byte, sixteen per step from two eight-unit loads.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(m_kurz + i), _mm_packus_epi16(a, b));
        }
#endif
        // What follows the last full block: a 37-unit path has 32 narrowed above and 5 here.
        for (; i < n; ++i)
            m_kurz[i] = char(quelle[i]);
        m_kurz[n] = '\0';
        m_laenge = n;
        m_aufDemStapel = true;
    } else {
        m_lang = QFile::encodeName(pfad);
        m_laenge = m_lang.size();
    }
}

QString NamensForm(const QString& name) { return name.normalized(QString::NormalizationForm_C).toCaseFolded(); }

bool NameBeginntMit(const QString& name, const QString& anfang, QString* rest)
{
    const QString n = NamensForm(name), a = NamensForm(anfang);
    if (!n.startsWith(a))
        return false;
    if (rest)
        *rest = n.mid(a.size());
    return true;
}

QString JournalKennung()
{
    // Made once, on the first call, from one random UUID's first 16 hex digits, so every call in a
    // run returns the same token.
    static const QString kennung = QUuid::createUuid().toString(QUuid::Id128).left(16).toUpper();
    return kennung;
}

QString BenutzerName(uint uid)
{
    struct passwd pw {};
    struct passwd* gefunden = nullptr;
    char puffer[4096];
    // A failed lookup, an unknown id or a name too long for the buffer all fall through to the
    // number.
    if (::getpwuid_r(uid_t(uid), &pw, puffer, sizeof puffer, &gefunden) == 0 && gefunden && gefunden->pw_name)
        return QString::fromLocal8Bit(gefunden->pw_name);
    return QString::number(uid);
}

QString KontoName() { return BenutzerName(uint(::geteuid())); }

QString GruppenName(uint gid)
{
    struct group gr {};
    struct group* gefunden = nullptr;
    char puffer[4096];
    if (::getgrgid_r(gid_t(gid), &gr, puffer, sizeof puffer, &gefunden) == 0 && gefunden && gefunden->gr_name)
        return QString::fromLocal8Bit(gefunden->gr_name);
    return QString::number(gid);
}

} // namespace velto
