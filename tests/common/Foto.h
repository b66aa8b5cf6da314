#pragma once
// A school's logo as a phone takes it: a photo of 4000 by 3000 pixels (12 megapixels) as JPEG,
// some megabytes, and the RTF picture that places it at a width on a card.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QRandomGenerator>

#include <algorithm>

namespace velto::test {

// The photo: colour gradients with the grain of a camera, so that JPEG packs it as it packs a
// photo; a dark blue frame a tenth of its width, to see on the card that it is whole.
inline QByteArray FotoJpeg()
{
    static const QByteArray jpeg = [] {
        constexpr int B = 4000, H = 3000;
        QImage bild(B, H, QImage::Format_RGB32);
        QRandomGenerator zufall(12);
        for (int y = 0; y < H; ++y) {
            auto* zeile = reinterpret_cast<QRgb*>(bild.scanLine(y));
            for (int x = 0; x < B; ++x) {
                const bool rahmen = x < B / 10 || x >= B - B / 10 || y < B / 10 || y >= H - B / 10;
                const int korn = int(zufall.bounded(24));
                zeile[x] = rahmen ? qRgb(20 + korn, 40 + korn, 120 + korn)
                                  : qRgb((x * 200 / B) + korn, (y * 200 / H) + korn, 180 - (x + y) * 120 / (B + H) + korn);
            }
        }
        QByteArray out;
        QBuffer puffer(&out);
        puffer.open(QIODevice::WriteOnly);
        bild.save(&puffer, "JPEG", 90);
        return out;
    }();
    return jpeg;
}

// The RTF picture of the photo `breite` twips wide (its height in the photo's proportion).
inline QByteArray FotoRtf(int breite)
{
    return "{\\pict\\jpegblip\\picw4000\\pich3000\\picwgoal" + QByteArray::number(breite) + "\\pichgoal"
        + QByteArray::number(breite * 3 / 4) + " " + FotoJpeg().toHex() + "}";
}

// A card template with the photo as a school's logo `breite` twips wide, at the right of the
// first paragraph of its body (before its first table or paragraph).
inline QByteArray MitFotoLogo(const QByteArray& vorlage, int breite)
{
    const qsizetype tabelle = vorlage.indexOf("\n\\trowd");
    const qsizetype absatz = vorlage.indexOf("\n\\pard");
    const qsizetype an = tabelle < 0 ? absatz : absatz < 0 ? tabelle : std::min(tabelle, absatz);
    if (an < 0)
        return vorlage;
    return vorlage.left(an + 1) + "\\pard\\plain\\qr " + FotoRtf(breite) + "\\par\n" + vorlage.mid(an + 1);
}

} // namespace velto::test
