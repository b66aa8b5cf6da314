/*
 * Reads input masks and field help from the sequential text files through the list reader.
 * LadeMaske opens MASKE with DateiOeffnen, scans items up to the section name, reads the two
 * counts, skips the position items and parses each field item into g.MaskenFelder. FeldHilfe then
 * works from that table: a coded field goes to the key pick list, any other field reads its lines
 * from HMSK.dat through HilfeTextLesen and shows them in a box. Every path that opened a file
 * closes it with g.Dateien.schliessen before it returns. ZahlAmAnfang and ZahlAlsInt16 turn each
 * numeric item into a 16-bit value on both paths.
 */
#include "records/Maske.h"

#include "platform/dialogs/Dialogs.h"
#include "records/DateiOeffnen.h"

#include <cfenv>
#include <cmath>

namespace velto {

QString AufBreite(const QString& text, int n)
{
    // A width of zero or less gives an empty text, so the blank descriptor with MaxLaenge 0 yields
    // "".
    if (n <= 0)
        return QString();
    // AufBreite("AB", 4) gives "AB  " and AufBreite("ABCDE", 3) gives "ABC".
    if (text.size() >= n)
        return text.left(n);
    return text + QString(n - text.size(), QLatin1Char(' '));
}

double ZahlAmAnfang(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    double sign = 1;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        if (text.at(i) == QLatin1Char('-'))
            sign = -1;
        ++i;
    }
    double value = 0;
    // The integer part grows digit by digit. For "  -12.5x" the blanks are skipped, the sign
    // becomes -1, the value 12 gains 0.5 from the fraction, and "x" ends the scan: the result is
    // -12.5. No exponent is read, so "1e3" gives 1, and a leading letter gives 0.
    while (i < n && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9') {
        value = value * 10 + (text.at(i).unicode() - '0');
        ++i;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        // Fraction digits are weighted 0.1, 0.01 and so on, so ".5" gives 0.5 and a lone "." adds
        // nothing.
        double scale = 0.1;
        while (i < n && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9') {
            value += (text.at(i).unicode() - '0') * scale;
            scale /= 10;
            ++i;
        }
    }
    return sign * value;
}

qint16 ZahlAlsInt16(double value)
{
    // NaN is mapped to 0 first, because converting a NaN to an integer type is undefined.
    if (std::isnan(value))
        return 0;
    // Clamping before rounding keeps the later cast in range, infinities included: 40000 gives
    // 32767 and -1e9 gives -32768.
    if (value >= 32767)
        return 32767;
    if (value <= -32768)
        return -32768;
    // Rounding is forced to nearest, ties to even, and the caller's mode is restored afterwards.
    // So 2.5 gives 2, 3.5 gives 4 and 32766.5 gives 32766.
    const int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(old);
    return static_cast<qint16>(r);
}

MaskenFeld MaskenFeldAusText(const QString& item)
{
    // The last part needs no "/" of its own: one is appended, as the program always did.
    const QStringList teile = (item + QLatin1Char('/')).split(QLatin1Char('/'));
    // A part beyond the split list reads 0. "Name/1/20/2" splits into Name, 1, 20, 2 and an empty
    // part. That gives MinLaenge 1, MaxLaenge 20, Muss 2 and Typ 0, and every later field is 0.
    auto zahl = [&](int k) -> qint16 {
        return k < teile.size() ? ZahlAlsInt16(ZahlAmAnfang(teile.at(k))) : 0;
    };
    MaskenFeld f;
    // split always returns at least one part, so the label is the text before the first "/", or
    // the whole item.
    f.Bezeichnung = teile.value(0);
    f.MinLaenge = zahl(1);
    f.MaxLaenge = zahl(2);
    f.Muss = zahl(3);
    f.Typ = zahl(4);
    f.MinWert = zahl(5);
    f.MaxWert = zahl(6);
    f.SchlKat = zahl(7);
    f.Frage = zahl(8);
    f.HilfeNr = zahl(9);
    f.Gross = zahl(10);
    f.SchlAnzeige = zahl(11);
    return f;
}

MaskenFeld MaskenFeldVon(const VlGlobal& g, int n)
{
    // n is 1-based. With n = 0 or n past the table, a default descriptor comes back, with SchlKat
    // 0 and HilfeNr 0.
    if (n < 1 || n > g.MaskenFelder.size())
        return MaskenFeld{};
    return g.MaskenFelder.at(n - 1);
}

bool LadeMaske(VlGlobal& g, const QString& abschnitt)
{
    const qint16 nr = DateiOeffnen(g, g.PrgPfad + QStringLiteral("MASKE"), ModusEingabe, 0);
    if (nr <= 0)
        return false;
    // Without a reader, the handle is still closed so the number does not stay in use.
    ListenLeser* in = g.Dateien.leser(nr);
    if (!in) {
        g.Dateien.schliessen(nr);
        return false;
    }

    QString item;
    bool gefunden = false;
    // The match is exact and case-sensitive, and the scan starts at the beginning of the file, so
    // the first item equal to the name wins.
    while (in->element(item)) {
        if (item == abschnitt) {
            gefunden = true;
            break;
        }
    }
    if (!gefunden) {
        msgBox(QStringLiteral("Datei ") + abschnitt + QStringLiteral(" nicht gefunden!"), AnwendungsTitel);
        g.Dateien.schliessen(nr);
        return false;
    }

    // A section that ends before its counts promise would leave windows with fields that
    // have no descriptor: it is reported instead of being loaded half.
    auto unvollstaendig = [&] {
        msgBox(QStringLiteral("Maske ") + abschnitt + QStringLiteral(" in der Datei MASKE ist unvollständig!"),
               AnwendungsTitel);
        g.Dateien.schliessen(nr);
        return false;
    };
    if (!in->element(item))
        return unvollstaendig();
    // The first count is the number of position items and the second the number of field items. A
    // count that is not a number reads 0.
    const qint16 p = ZahlAlsInt16(ZahlAmAnfang(item));
    if (!in->element(item))
        return unvollstaendig();
    const qint16 f = ZahlAlsInt16(ZahlAmAnfang(item));
    if (p < 0 || f < 0)
        return unvollstaendig();
    // Position items are read only to get past them to the field items.
    for (int i = 0; i < p; ++i) {
        if (!in->element(item))
            return unvollstaendig();
    }
    QList<MaskenFeld> felder;
    felder.reserve(f);
    for (int k = 0; k < f; ++k) {
        if (!in->element(item))
            return unvollstaendig();
        felder.append(MaskenFeldAusText(item));
    }
    g.Dateien.schliessen(nr);
    // The table is assigned only after every field item has been read, so each early return leaves
    // g.MaskenFelder as it was.
    g.MaskenFelder = felder;
    return true;
}

HilfeText HilfeTextLesen(VlGlobal& g, const QString& hilfeName, int n)
{
    HilfeText h;
    const qint16 nr = DateiOeffnen(g, g.PrgPfad + QStringLiteral("HMSK.dat"), ModusEingabe, 0);
    if (nr <= 0)
        return h;
    ListenLeser* in = g.Dateien.leser(nr);
    if (!in) {
        g.Dateien.schliessen(nr);
        return h;
    }
    // FeldHilfe tells a missing file from a missing section by these two flags.
    h.dateiGeoeffnet = true;

    // The section is the help name less its extension (".DAT"); a name too short to have
    // one names no section.
    const QString name = hilfeName.size() > 4 ? hilfeName.left(hilfeName.size() - 4) : QString();
    QString item;
    if (!name.isEmpty()) {
        while (in->element(item)) {
            if (item == name) {
                h.abschnittGefunden = true;
                break;
            }
        }
    }
    if (!h.abschnittGefunden) {
        g.Dateien.schliessen(nr);
        return h;
    }

    const MaskenFeld d = MaskenFeldVon(g, n);
    QStringList zeilen;
    // The item after the section name is the count c. A missing or non-numeric item reads 0 and
    // leads to the block search.
    const qint16 c = in->element(item) ? ZahlAlsInt16(ZahlAmAnfang(item)) : 0;
    if (c > 0) {
        // With c = 3 the next three items are the lines. Fewer are taken if the data ends first.
        for (int i = 0; i < c && in->element(item); ++i)
            zeilen.append(item);
    } else if (d.HilfeNr != 0) {
        // With HilfeNr 7 the search looks for an item that reads "#7" once blanks around it are
        // trimmed.
        const QString block = QLatin1Char('#') + QString::number(d.HilfeNr);
        bool imBlock = false;
        while (in->element(item)) {
            if (item.trimmed() == block) {
                imBlock = true;
                break;
            }
        }
        // Lines are gathered with their leading blanks removed. Gathering stops at the next item
        // starting with "#" or at the end of the data. If the marker was never found, nothing is
        // gathered.
        while (imBlock && in->element(item)) {
            qsizetype i = 0;
            while (i < item.size() && item.at(i) == QLatin1Char(' '))
                ++i;
            const QString zeile = item.mid(i);
            if (zeile.startsWith(QLatin1Char('#')))
                break;
            zeilen.append(zeile);
        }
    } else {
        h.text = QStringLiteral("Hilfe nicht möglich!");
    }
    // The file is closed before the text is built. CR LF after each line puts one item per line in
    // the box.
    g.Dateien.schliessen(nr);
    for (const QString& z : zeilen)
        h.text += z + QStringLiteral("\r\n");
    return h;
}

qint16 SchluesselWaehlen(VlGlobal& g, const MaskenFeld& d, QString& wert)
{
    // The pick list gets a copy padded to the field width and may change it. wert changes only
    // when an entry is taken.
    QString gewaehlt = AufBreite(wert, d.MaxLaenge);
    // A missing callback or any nonzero answer keeps the value and gives 1.
    if (!g.SchlboxZeigen || g.SchlboxZeigen(g, gewaehlt) != 0)
        return 1;
    // qMax turns a negative MaxLaenge into 0, so the value becomes empty rather than being cut by
    // a negative count.
    wert = gewaehlt.left(qMax<int>(0, d.MaxLaenge));
    return 0;
}

qint16 FeldHilfe(VlGlobal& g, const QString& hilfeName, int n, QString& wert)
{
    // AktFeldNr is set first, on every path, including fields outside the mask.
    g.AktFeldNr = static_cast<qint16>(n);
    const MaskenFeld d = MaskenFeldVon(g, n);
    // The range 1..199 takes in the key-file categories and the built-in lists. Special checks
    // from 201 fall through to the help text.
    if (d.SchlKat >= 1 && d.SchlKat <= 199)
        return SchluesselWaehlen(g, d, wert);

    const HilfeText h = HilfeTextLesen(g, hilfeName, n);
    if (!h.dateiGeoeffnet)
        return 1; // the file-error box has told the user
    if (!h.abschnittGefunden) {
        // Help is a convenience: a missing section is reported, and the window with its
        // edits stays as it was.
        msgBox(QStringLiteral("Hilfedatei nicht gefunden"), AnwendungsTitel);
        return 1;
    }
    // The help text, the common lines or the "Hilfe nicht möglich!" text, is shown in a box titled
    // with the field number. The result stays 1 either way.
    msgBox(h.text, QStringLiteral("Hilfe für Feld Nr: ") + QString::number(n));
    return 1;
}

} // namespace velto
