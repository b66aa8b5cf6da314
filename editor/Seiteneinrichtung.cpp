/*
 * Converts between dialog texts and twips in inches or centimetres, recognises standard paper
 * sizes, checks page values and models the page setup dialog. The model keeps the text of each of
 * its six fields and, for each, the text and twips it last wrote itself. twips() uses those exact
 * twips while the text is unchanged and parses the text otherwise, so an untouched page comes back
 * without rounding. oeffnen fills the fields first; setText, waehlePapier and erkennePapier then
 * change them, and ergebnis and okMoeglich read them.
 */
#include "editor/Seiteneinrichtung.h"

#include "records/Texte.h"

#include <cmath>
#include <limits>

namespace velto {

namespace {

// Only blank, tab and line feed count as white space; a carriage return ends the number.
bool istLeer(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'); }
bool istZiffer(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The leading number of a text with the point as decimal separator; white space is skipped
// wherever it stands, as the classic number reader does.
double fuehrendeZahl(const QString& text)
{
    QString norm;
    qsizetype i = 0;
    auto ueberspringe = [&] {
        while (i < text.size() && istLeer(text.at(i)))
            ++i;
    };
    ueberspringe();
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        norm += text.at(i++);
    int ziffern = 0;
    bool punkt = false;
    // White space is skipped between digits too, so "1 2.5" reads as 12.5; a second point ends the
    // number.
    for (;; ++i) {
        ueberspringe();
        if (i >= text.size())
            break;
        const QChar c = text.at(i);
        if (istZiffer(c)) {
            norm += c;
            ++ziffern;
        } else if (c == QLatin1Char('.') && !punkt) {
            norm += c;
            punkt = true;
        } else {
            break;
        }
    }
    // A sign or point without any digit, such as "-", gives 0.
    if (ziffern == 0)
        return 0;
    // An exponent: E or D, an optional sign, at least one digit.
    if (i < text.size() && QStringLiteral("EeDd").contains(text.at(i))) {
        qsizetype j = i + 1;
        QString exp = QStringLiteral("e");
        while (j < text.size() && istLeer(text.at(j)))
            ++j;
        if (j < text.size() && (text.at(j) == QLatin1Char('-') || text.at(j) == QLatin1Char('+')))
            exp += text.at(j++);
        int expZiffern = 0;
        for (; j < text.size(); ++j) {
            if (istLeer(text.at(j)))
                continue;
            if (!istZiffer(text.at(j)))
                break;
            exp += text.at(j);
            ++expZiffern;
        }
        // An E or D with no digits after it is dropped, so "1.5E" reads as 1.5.
        if (expZiffern > 0)
            norm += exp;
    }
    bool ok = false;
    const double v = norm.toDouble(&ok);
    // An exponent beyond the double range makes the value infinite, and that reads as 0.
    return ok && std::isfinite(v) ? v : 0;
}

double faktor(qint16 einheit)
{
    // Any unit other than inch uses the centimetre factor; the callers reject unknown units first.
    return einheit == EinheitZoll ? 1440.0 : 567.0;
}

} // namespace

double WertMitKomma(QString& text)
{
    // Only the first comma is changed, so "1,5,3" reads as 1.5.
    const qsizetype k = text.indexOf(QLatin1Char(','));
    if (k >= 0)
        text[k] = QLatin1Char('.');
    return fuehrendeZahl(text);
}

std::optional<qint32> DlgString2Twips(const QString& text, qint16 einheit)
{
    if (einheit != EinheitZoll && einheit != EinheitCm)
        return std::nullopt;
    QString kopie = text;
    // Example: "2,5" in centimetres is 2.5 × 567 = 1417.5, which rounds to the even 1418.
    const double v = std::nearbyint(WertMitKomma(kopie) * faktor(einheit)); // halves to even
    // A huge number times the factor can overflow to infinity, which gives 0.
    if (!std::isfinite(v))
        return 0;
    if (v >= std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (v <= std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(v);
}

std::optional<QString> Twips2DlgString(double twips, qint16 einheit)
{
    if (einheit != EinheitZoll && einheit != EinheitCm)
        return std::nullopt;
    // The small addend goes onto the twips, so a value just below a half still rounds as
    // it always has.
    const double v = (static_cast<float>(twips) + 0.0005) / faktor(einheit);
    // Example: 1417 twips in centimetres give 1417.0005 / 567 ≈ 2.499, shown as "2,50".
    QString s = ZahlMitKomma(std::fabs(v), 2);
    // A small negative value that shows as "0,00" gets no minus sign.
    if (v < 0 && s != QStringLiteral("0,00"))
        s.prepend(QLatin1Char('-'));
    return s;
}

QString EinheitText(qint16 einheit)
{
    return einheit == EinheitZoll ? QStringLiteral("inch") : QStringLiteral("cm");
}

const std::array<Papierformat, 5>& Papierformate()
{
    static const std::array<Papierformat, 5> formate{{
        {QStringLiteral("A4"), 11906, 16837},
        {QStringLiteral("A5"), 8418, 11906},
        {QStringLiteral("B5"), 9978, 14174},
        {QStringLiteral("Letter"), 12240, 15840},
        {QStringLiteral("Legal"), 12240, 20160},
    }};
    return formate;
}

QStringList PapierListe()
{
    QStringList l;
    for (const Papierformat& p : Papierformate())
        l << p.name;
    // Appended last, so its index equals PapierBenutzerdefiniert.
    l << QStringLiteral("User Defined");
    return l;
}

int ErkennePapierformat(qint64 breite, qint64 hoehe)
{
    auto kurz = [](qint64 v) { return v >= -32768 && v <= 32767; };
    // Values outside 16 bits count as user defined, and the first size within 9 twips on both
    // sides wins; A4 turned to landscape matches none.
    if (!kurz(breite) || !kurz(hoehe))
        return PapierBenutzerdefiniert;
    const auto& f = Papierformate();
    for (int i = 0; i < static_cast<int>(f.size()); ++i) {
        if (std::llabs(f[i].breite - breite) <= 9 && std::llabs(f[i].hoehe - hoehe) <= 9)
            return i;
    }
    return PapierBenutzerdefiniert;
}

bool PruefeSeitenmasse(const Seitenmasse& m)
{
    const bool breite = m.breite > 0 && m.breite <= 32767;
    const bool hoehe = m.hoehe > 0 && m.hoehe <= 32767;
    // Left and right margins are each checked against the width alone, not against it together.
    const bool seiten = m.links > 0 && m.links <= m.breite && m.rechts > 0 && m.rechts <= m.breite;
    const bool oben = m.oben > 0 && m.oben <= m.hoehe && m.unten > 0 && m.unten <= m.hoehe;
    return breite && hoehe && seiten && oben;
}

// ---- the dialog model

SeiteEinrichtenModell::SeiteEinrichtenModell(qint16 einheit)
    : m_einheit(einheit)
{
}

bool SeiteEinrichtenModell::einheitGueltig() const
{
    return m_einheit == EinheitZoll || m_einheit == EinheitCm;
}

QString SeiteEinrichtenModell::fehler() const
{
    return einheitGueltig() ? QString() : Twips2DlgStringFehler;
}

void SeiteEinrichtenModell::setzeTwips(Feld f, qint32 twips)
{
    // An unknown unit leaves a null text, which twips() then never takes for a written one.
    const QString t = Twips2DlgString(twips, m_einheit).value_or(QString());
    m_texte[f] = t;
    m_gesetztText[f] = t;
    m_gesetztTwips[f] = twips;
}

void SeiteEinrichtenModell::oeffnen(const Seitenmasse& seite)
{
    // With an unknown unit the fields stay empty and ergebnis gives zeros.
    if (!einheitGueltig())
        return;
    setzeTwips(Links, seite.links);
    setzeTwips(Oben, seite.oben);
    setzeTwips(Rechts, seite.rechts);
    setzeTwips(Unten, seite.unten);
    setzeTwips(Breite, seite.breite);
    setzeTwips(Hoehe, seite.hoehe);
    // The list shows the size that fits; the fields keep the page's own values, so "Ok" on
    // an unchanged page writes exactly what it had.
    m_papier = ErkennePapierformat(seite.breite, seite.hoehe);
}

void SeiteEinrichtenModell::setText(Feld f, const QString& text)
{
    m_texte[f] = text;
}

void SeiteEinrichtenModell::waehlePapier(int index)
{
    // Indices out of range are ignored; "User Defined" only changes the selection.
    if (index < 0 || index > PapierBenutzerdefiniert)
        return;
    m_papier = index;
    if (index == PapierBenutzerdefiniert)
        return;
    const Papierformat& p = Papierformate()[index];
    setzeTwips(Breite, p.breite);
    setzeTwips(Hoehe, p.hoehe);
}

void SeiteEinrichtenModell::erkennePapier()
{
    // A new selection of the list acts like a click on it.
    waehlePapier(ErkennePapierformat(twips(Breite), twips(Hoehe)));
}

qint32 SeiteEinrichtenModell::twips(Feld f) const
{
    // A field the program filled and the user left alone yields its exact twips; otherwise the
    // text is parsed, an unknown unit giving 0.
    if (m_texte[f] == m_gesetztText[f] && !m_gesetztText[f].isNull())
        return m_gesetztTwips[f];
    return DlgString2Twips(m_texte[f], m_einheit).value_or(0);
}

bool SeiteEinrichtenModell::okMoeglich() const
{
    return einheitGueltig() && PruefeSeitenmasse(ergebnis());
}

Seitenmasse SeiteEinrichtenModell::ergebnis() const
{
    Seitenmasse m;
    m.links = twips(Links);
    m.oben = twips(Oben);
    m.rechts = twips(Rechts);
    m.unten = twips(Unten);
    m.breite = twips(Breite);
    m.hoehe = twips(Hoehe);
    return m;
}

} // namespace velto
