#include "records/Wahlpflichtzeilen.h"

#include "records/Saetze.h"
#include "records/VlGlobal.h"

namespace velto {

namespace {

using S = SchuelerSatz;

constexpr int Vierte = 4 * (WpflZeilenHoechstens - 1);

// Character i (0-2) of the fourth row's code lies on a flag of the record.
bool aufKennzeichen(int i)
{
    const int pos = S::Z_NOTEN_WPFL.pos + Vierte + i;
    return pos == S::Z_LEGASTHENIE.pos || pos == S::Z_LRS.pos;
}

// The 16 characters, control characters as blanks.
QString sechzehnZeichen(const QString& s)
{
    QString t = s.leftJustified(S::Z_NOTEN_WPFL.len, QLatin1Char(' '), true);
    for (QChar& c : t)
        if (c.unicode() < 0x20 || c == QChar(0x7f))
            c = QLatin1Char(' ');
    return t;
}

bool benotet(const QString& note)
{
    if (note.isEmpty())
        return false;
    const QChar c = note.at(0);
    return (c >= QLatin1Char('1') && c <= QLatin1Char('9')) || QStringLiteral("kKiI").contains(c);
}

} // namespace

bool IstKennzeichenwert(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('1'); }

QString WpflCodeLesbar(const QString& code)
{
    QString c = code;
    for (QChar& z : c)
        if (z.unicode() < 0x20 || z == QChar(0x7f))
            z = QLatin1Char(' ');
    return c.trimmed();
}

WpflViertes WpflViertesGelesen(const QString& sechzehn, const QString& kursfeld)
{
    const QString s = sechzehnZeichen(sechzehn);
    WpflViertes v;
    QString code = s.mid(Vierte, 3);
    // Blank at 47: no code, the flags alone.
    if (code.at(0) == QLatin1Char(' '))
        code.clear();
    for (int i = 0; i < code.size(); ++i)
        if (aufKennzeichen(i) && IstKennzeichenwert(code.at(i)))
            code[i] = QLatin1Char(' ');
    v.zeilencode = code.trimmed();
    // Where a flag value follows the code, the flags may have taken the rest of a longer one.
    if (const int n = int(v.zeilencode.size()); n > 0 && n < 3)
        v.gekuerzt = aufKennzeichen(n) && IstKennzeichenwert(s.at(Vierte + n));
    v.note = s.mid(Vierte + 3, 1).trimmed();
    v.benotet = benotet(v.note);
    v.kursfeld = WpflCodeLesbar(kursfeld);

    v.code = v.zeilencode;
    if (v.kursfeld.isEmpty() || v.kursfeld == v.zeilencode)
        return v;
    if (v.zeilencode.isEmpty()) {
        // The course field names the branch, unless another row already holds that subject.
        for (int r = 0; r < WpflZeilenHoechstens - 1; ++r)
            if (s.mid(4 * r, 3).trimmed() == v.kursfeld)
                return v;
        v.code = v.kursfeld;
        return v;
    }
    if (v.gekuerzt && v.kursfeld.startsWith(v.zeilencode)) {
        v.code = v.kursfeld;
        return v;
    }
    v.strittig = v.benotet;
    return v;
}

QString WpflKursfeld(const VlGlobal& g)
{
    const QString schulart = g.AktSchule.text(SchulSatz::S_SCHULART).trimmed();
    if (schulart != QLatin1String("VS") && schulart != QLatin1String("SVS"))
        return QString();
    return g.AktSchueler.text(S::WAHLPFLICHTF4);
}

WpflZeile WpflZeileGelesen(const QString& sechzehn, int r, const QString& kursfeld)
{
    if (r < 0 || r >= WpflZeilenHoechstens)
        return {};
    if (r == WpflZeilenHoechstens - 1)
        return WpflViertesGelesen(sechzehn, kursfeld).zeile();
    const QString s = sechzehnZeichen(sechzehn);
    return {s.mid(4 * r, 3).trimmed(), s.mid(4 * r + 3, 1).trimmed()};
}

QString WpflZeilenGelesen(const QString& sechzehn, const QString& kursfeld)
{
    QString s = sechzehnZeichen(sechzehn);
    s.replace(Vierte, 3, WpflViertesGelesen(s, kursfeld).code.leftJustified(3, QLatin1Char(' '), true));
    return s;
}

} // namespace velto
