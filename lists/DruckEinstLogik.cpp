/*
 * Converts between the stored print settings and the text boxes of their editor.
 * FelderAusEinstellungen writes the stored lengths with RegionalText. EinstellungenAusFeldern
 * reads them back with RegionalZahl and refuses at the first margin or label box that holds no
 * number.
 */
#include "lists/DruckEinstLogik.h"

#include "records/Texte.h"

#include <cmath>

namespace velto {

std::optional<double> RegionalZahl(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negativ = false;
    if (i < t.size() && t.at(i) == QLatin1Char('-')) {
        negativ = true;
        ++i;
    }
    double wert = 0;
    double teiler = 0;
    int ziffern = 0;
    // Example "-1,25": the sign is taken and 1 is read as the whole part. The comma sets teiler to
    // 1, then '2' adds 2/10 and '5' adds 5/100, giving -1.25. A non-ASCII digit or a second comma
    // refuses.
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char(',')) {
            if (teiler != 0)
                return std::nullopt;
            teiler = 1;
            continue;
        }
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
        ++ziffern;
        if (teiler == 0) {
            wert = wert * 10 + c.digitValue();
        } else {
            teiler *= 10;
            wert += c.digitValue() / teiler;
        }
    }
    // A lone "-" or "," has read no digit and is refused; "1," gives 1 and ",5" gives 0.5.
    if (ziffern == 0)
        return std::nullopt;
    return negativ ? -wert : wert;
}

QString RegionalText(double wert)
{
    const QString t = ZahlMitKomma(wert, 15, 'g');
    // A negative zero would read "-0" and is shown as 0.
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

bool RandTaste(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('-'); }

bool GroessenTaste(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(','); }


qint16 SchriftgradAusText(const QString& text)
{
    const std::optional<qint16> n = GanzeZahl(FuehrendeZahl(text, false));
    return n.value_or(0);
}

DrckEstgFelder FelderAusEinstellungen(const DruckEinstellungen& e)
{
    DrckEstgFelder f;
    f.Text1 = RegionalText(e.ZgnRandOben);
    f.Text2 = RegionalText(e.ZgnRandLinks);
    f.Text3 = RegionalText(e.EtikBreite);
    f.Text4 = RegionalText(e.EtikHoehe);
    f.Text5 = QString::number(e.EtikProSpalte);
    f.Text7 = RegionalText(e.EtikRandOben);
    f.Text8 = RegionalText(e.EtikRandLinks);
    f.Text9 = e.BemSchriftart;
    f.Text10 = QString::number(e.BemSchriftGroesse);
    // An alignment outside 0..3 falls back to 0, so a stored 5 gives 0.
    f.ausrichtung = e.BemAusrichtung >= 0 && e.BemAusrichtung <= 3 ? e.BemAusrichtung : 0;
    f.keineVorschauWarnung = e.KeineVorschauWarnung != 0;
    f.autoTrennung = e.AutoTrennung != 0;
    f.autoSicherung = e.AutoSicherung != 0;
    f.laufwerk = e.TransportLW.trimmed();
    return f;
}

std::optional<DruckEinstellungen> EinstellungenAusFeldern(const DrckEstgFelder& f, QString* falsch)
{
    // e starts from the defaults, so a setting without a box here is not carried over from the
    // stored settings.
    DruckEinstellungen e;
    auto zahl = [falsch](const QString& text, const char* name, bool leerIstNull, double& ziel) {
        if (leerIstNull && text.trimmed().isEmpty()) {
            ziel = 0;
            return true;
        }
        const std::optional<double> z = RegionalZahl(text);
        if (!z) {
            if (falsch)
                *falsch = QString::fromLatin1(name);
            return false;
        }
        ziel = *z;
        return true;
    };
    // Margins are checked first, then label sizes; the chain stops at the first refusal, so
    // *falsch names only that box.
    if (!zahl(f.Text1, "Text1", false, e.ZgnRandOben) || !zahl(f.Text2, "Text2", false, e.ZgnRandLinks)
        || !zahl(f.Text7, "Text7", false, e.EtikRandOben) || !zahl(f.Text8, "Text8", false, e.EtikRandLinks)
        || !zahl(f.Text3, "Text3", true, e.EtikBreite) || !zahl(f.Text4, "Text4", true, e.EtikHoehe))
        return std::nullopt;
    double proSpalte = 0;
    if (!zahl(f.Text5, "Text5", true, proSpalte))
        return std::nullopt;
    e.EtikProSpalte = GanzeZahl(proSpalte).value_or(0);
    e.BemSchriftart = f.Text9;
    // The font size never refuses: a box without a leading number gives 0.
    e.BemSchriftGroesse = SchriftgradAusText(f.Text10);
    e.BemAusrichtung = f.ausrichtung >= 0 && f.ausrichtung <= 3 ? f.ausrichtung : 0;
    e.KeineVorschauWarnung = f.keineVorschauWarnung ? 1 : 0;
    e.AutoTrennung = f.autoTrennung ? 1 : 0;
    e.AutoSicherung = f.autoSicherung ? 1 : 0;
    e.TransportLW = f.laufwerk;
    return e;
}

} // namespace velto
