/*
 * Maps the frame check boxes to the control value and converts twips to and from the point and
 * millimetre texts of the frame and header/footer dialogs; RahmenArtWert walks the box table, and
 * the text readers round halves to even and give nullopt where nothing is to be written.
 */
#include "editor/Rahmen.h"

#include "records/dienste/DruckEinst.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace velto {

const std::array<RahmenKaestchen, 7>& RahmenKaestchenTabelle()
{
    static const std::array<RahmenKaestchen, 7> t{{
        {"chkLeft", "&Left", 1, 1, 256},
        {"chkRight", "&Right", 2, 2, 512},
        {"chkTop", "&Top", 4, 4, 1024},
        {"chkBottom", "&Bottom", 8, 8, 2048},
        {"chkTabLines", "T&ab Lines", 16, 16, 4096},
        {"chkDoubleLines", "&Double Lines", 64, 64, 32},
        {"chkConnectedFrames", "Connected &Frames", 128, 128, 0},
    }};
    return t;
}

// The check on >= 0 is needed because -1 has every bit set and would tick all boxes.
bool RahmenKaestchenAn(int rahmenArt, int bit)
{
    return rahmenArt >= 0 && (rahmenArt & bit) != 0;
}

int RahmenArtWert(int angekreuzt, int geaenderteTeile)
{
    int wert = 0;
    // Example: left ticked and both left and right clicked (angekreuzt 1, geaenderteTeile 3) gives
    // 1 + 512 = 513.
    for (const RahmenKaestchen& k : RahmenKaestchenTabelle()) {
        if (geaenderteTeile & k.bit)
            wert += (angekreuzt & k.bit) ? k.wertAn : k.wertAus;
    }
    return wert;
}

static QStringList punktListe(int von, int bis)
{
    QStringList l;
    for (int i = von; i <= bis; ++i)
        l << QStringLiteral("%1 pt").arg(i);
    return l;
}

QStringList LinienBreitenListe() { return punktListe(1, 12); }
QStringList TextAbstandListe() { return punktListe(0, 12); }

QString RahmenPunktText(int twips)
{
    if (twips == -1)
        return {};
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    // The shortest form keeps 30 twips as "1,5"; the German group separator (1000 pt would show as
    // "1.000") is removed on the next line.
    QString zahl = deutsch.toString(twips / 20.0, 'g', QLocale::FloatingPointShortest);
    zahl.remove(deutsch.groupSeparator());
    return zahl + QStringLiteral(" pt");
}

std::optional<int> RahmenPunkteLesen(const QString& text, int minPunkte, int maxPunkte)
{
    if (text.isEmpty())
        return std::nullopt;
    const double n = std::nearbyint(FuehrendeZahl(text, true)); // halves to even
    const int punkte = static_cast<int>(std::clamp<double>(n, minPunkte, maxPunkte));
    return punkte * 20;
}

int KopfFussMillimeter(int twips)
{
    return static_cast<int>(std::nearbyint(twips / 56.7));
}

std::optional<int> KopfFussTwips(const QString& millimeter)
{
    const std::optional<double> mm = ZahlLesen(millimeter);
    if (!mm)
        return std::nullopt;
    const double t = std::nearbyint(*mm * 56.7);
    // The bound keeps the cast to int defined; 10 mm gives 567 twips.
    if (!std::isfinite(t) || std::fabs(t) > 2e9)
        return std::nullopt;
    return static_cast<int>(t);
}

} // namespace velto
