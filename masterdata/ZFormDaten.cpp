/*
 * Binds the fifteen boxes of the report-form editor to the fields of a ZForm record through one
 * table, kZFormBoxen. The box lookups and both copies, record to boxes and boxes to record, all
 * read that table. The table hands ZFormZahl to the generic copy for each number box, so a typed
 * number is read by the same parse in every place. Clearing and the required-box check work on
 * boxes 0 to 2, the table's first three rows: form code, mask name and characters per remark line.
 */
#include "masterdata/ZFormDaten.h"

#include "masterdata/Feldtabelle.h"

#include "records/dienste/Zeiger.h"

#include <cmath>
#include <limits>

namespace velto {

namespace {

using Z = ZFormSatz;
// The way of the text boxes (form code, mask name, report kind, short description); every other
// row goes by Feldweg::Zahl with ZFormZahl.
constexpr Feldweg W = Feldweg::Wert;

// The number boxes are the record's 16-bit fields; they read the box as ZFormZahl does.
const Feldbindung kZFormBoxen[] = {
    {0, Z::ZF_FORMULARNAME, W},
    {1, Z::ZF_MASKE, W},
    {2, Z::ZF_BEM_ZEICHEN, Feldweg::Zahl, ZFormZahl},
    {3, Z::ZF_BEM_OBEN, Feldweg::Zahl, ZFormZahl},
    {4, Z::ZF_BEM_UNTEN, Feldweg::Zahl, ZFormZahl},
    {5, Z::ZF_FAECHERZEILEN, Feldweg::Zahl, ZFormZahl},
    {6, Z::ZF_WEITERE_FAECHER, Feldweg::Zahl, ZFormZahl},
    {7, Z::ZF_ZEICHEN_FACH, Feldweg::Zahl, ZFormZahl},
    {8, Z::ZF_ZEICHEN_NOTE, Feldweg::Zahl, ZFormZahl},
    {9, Z::ZF_ZEUGNISART, W},
    {10, Z::ZF_KOMMA, Feldweg::Zahl, ZFormZahl},
    {11, Z::ZF_GESPERRT, Feldweg::Zahl, ZFormZahl},
    {12, Z::ZF_VORNAMEN, Feldweg::Zahl, ZFormZahl},
    {13, Z::ZF_PUNKTE, Feldweg::Zahl, ZFormZahl},
    {14, Z::ZF_KURZBESCHREIBUNG, W},
};

} // namespace

int ZFormFeldVonBox(int box)
{
    // Gives -1 when no row of the table has this box.
    const Feldbindung* b = BindungVonBox(kZFormBoxen, box);
    return b ? b->feld : -1;
}

bool ZFormZahlBox(int box)
{
    const Feldbindung* b = BindungVonBox(kZFormBoxen, box);
    return b && b->weg == Feldweg::Zahl;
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
        // Capped at 1e9: every value beyond the 16-bit range ends at the same clamp, and the
        // double stays exact.
        wert = std::min(wert * 10 + (text.at(i).unicode() - '0'), 1e9);
        ziffern = true;
        ++i;
    }
    // The fraction only decides the rounding: above, at or below one half.
    int bruchTeil = 0; // -1 below a half, 0 none, 1 exactly a half, 2 above
    // Only a '.' starts a fraction; a comma ends the number as any other non-digit does, so "2,7"
    // gives 2.
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        bool erste = true;
        while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
            const int z = text.at(i).unicode() - '0';
            // Traced: "2.50" gives 1 (the 0 changes nothing) and rounds to 2; "2.51" gives 1, then
            // 2, and rounds to 3; "0.04" gives 0, then -1, and rounds down.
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
    // A lone sign or a lone '.' gives 0, but ".5" counts as digits and gives 0 (zero is even).
    if (!ziffern)
        return 0;
    // Halves go to the even neighbour.
    double ganz = wert;
    // Rounds the magnitude before the sign is applied, so "-2.5" gives -2 and "-3.5" gives -4.
    if (bruchTeil == 2 || (bruchTeil == 1 && std::fmod(ganz, 2.0) != 0.0))
        ganz += 1;
    if (negativ)
        ganz = -ganz;
    // "99999" gives 32767; "-40000" gives -32768.
    if (ganz > std::numeric_limits<qint16>::max())
        return std::numeric_limits<qint16>::max();
    if (ganz < std::numeric_limits<qint16>::min())
        return std::numeric_limits<qint16>::min();
    return qint16(ganz);
}

ZFormMaske ZFormInMaske(const ZFormSatz& s)
{
    ZFormMaske m;
    FelderInBoxen(s, kZFormBoxen, m.cFieldData);
    return m;
}

void MaskeInZForm(const ZFormMaske& m, ZFormSatz& s, const ZFormMaske* gezeigt)
{
    // The status is set to " " on every call, before any box is copied, even when `gezeigt`
    // filters every box out.
    s.setText(ZFormSatz::ZF_STATUS, QStringLiteral(" "));
    BoxenInFelder(m.cFieldData, kZFormBoxen, s, QDate(), gezeigt ? &gezeigt->cFieldData : nullptr);
}

void ZFormMaskeLeeren(ZFormMaske& m)
{
    // Boxes 0 to 2 are the same three that ZFormPflichtLeer requires, so a new description fails
    // that check until all three are typed.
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
