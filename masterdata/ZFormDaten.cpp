#include "masterdata/ZFormDaten.h"

#include "records/Zeiger.h"

#include <cmath>
#include <limits>

namespace velto {

namespace {

constexpr int kFelder[ZFormMaske::Boxen] = {
    ZFormSatz::ZF_FORMULARNAME, ZFormSatz::ZF_MASKE,        ZFormSatz::ZF_BEM_ZEICHEN,
    ZFormSatz::ZF_BEM_OBEN,     ZFormSatz::ZF_BEM_UNTEN,    ZFormSatz::ZF_FAECHERZEILEN,
    ZFormSatz::ZF_WEITERE_FAECHER, ZFormSatz::ZF_ZEICHEN_FACH, ZFormSatz::ZF_ZEICHEN_NOTE,
    ZFormSatz::ZF_ZEUGNISART,   ZFormSatz::ZF_KOMMA,        ZFormSatz::ZF_GESPERRT,
    ZFormSatz::ZF_VORNAMEN,     ZFormSatz::ZF_PUNKTE,       ZFormSatz::ZF_KURZBESCHREIBUNG,
};

} // namespace

int ZFormFeldVonBox(int box) { return box >= 0 && box < ZFormMaske::Boxen ? kFelder[box] : -1; }

bool ZFormZahlBox(int box)
{
    const int f = ZFormFeldVonBox(box);
    return f >= 0 && ZFormSatz::felder()[size_t(f)].art == FeldArt::Int16;
}

qint16 ZFormZahl(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    bool negativ = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negativ = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Whole part, held far beyond the 16-bit range so that long digit runs cannot overflow.
    double wert = 0;
    bool ziffern = false;
    while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        wert = std::min(wert * 10 + (text.at(i).unicode() - '0'), 1e9);
        ziffern = true;
        ++i;
    }
    // The fraction only decides the rounding: above, at or below one half.
    int bruchTeil = 0; // -1 below a half, 0 none, 1 exactly a half, 2 above
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        bool erste = true;
        while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
            const int z = text.at(i).unicode() - '0';
            if (erste)
                bruchTeil = z > 5 ? 2 : z == 5 ? 1 : z > 0 ? -1 : 0;
            else if (z > 0 && bruchTeil == 1)
                bruchTeil = 2;
            else if (z > 0 && bruchTeil == 0)
                bruchTeil = -1;
            erste = false;
            ziffern = true;
            ++i;
        }
    }
    if (!ziffern)
        return 0;
    // Halves go to the even neighbour.
    double ganz = wert;
    if (bruchTeil == 2 || (bruchTeil == 1 && std::fmod(ganz, 2.0) != 0.0))
        ganz += 1;
    if (negativ)
        ganz = -ganz;
    if (ganz > std::numeric_limits<qint16>::max())
        return std::numeric_limits<qint16>::max();
    if (ganz < std::numeric_limits<qint16>::min())
        return std::numeric_limits<qint16>::min();
    return qint16(ganz);
}

ZFormMaske ZFormInMaske(const ZFormSatz& s)
{
    ZFormMaske m;
    for (int i = 0; i < ZFormMaske::Boxen; ++i) {
        const int f = kFelder[i];
        m.cFieldData[size_t(i)] = ZFormZahlBox(i) ? QString::number(s.zahl(f)) : s.wert(f);
    }
    return m;
}

void MaskeInZForm(const ZFormMaske& m, ZFormSatz& s)
{
    s.setText(ZFormSatz::ZF_STATUS, QStringLiteral(" "));
    for (int i = 0; i < ZFormMaske::Boxen; ++i) {
        const int f = kFelder[i];
        if (ZFormZahlBox(i))
            s.setZahl(f, ZFormZahl(m.cFieldData[size_t(i)]));
        else
            s.setText(f, m.cFieldData[size_t(i)]);
    }
}

void ZFormMaskeLeeren(ZFormMaske& m)
{
    for (int i = 0; i < 3; ++i)
        m.cFieldData[size_t(i)].clear();
}

bool ZFormPflichtLeer(const ZFormMaske& m)
{
    return m.cFieldData[0].isEmpty() || m.cFieldData[1].isEmpty() || m.cFieldData[2].isEmpty();
}

QString ZFormSuchZeile(const ZFormSatz& s)
{
    return s.text(ZFormSatz::ZF_FORMULARNAME) + QLatin1Char(' ') + s.text(ZFormSatz::ZF_KURZBESCHREIBUNG);
}

QString ZFormCode(const QByteArray& satz) { return ZeigerSchluessel(ZeigerArt::ZForm, satz); }

} // namespace velto
