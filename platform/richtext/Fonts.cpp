/*
 * Maps common Windows font families onto Liberation faces once per process, and provides one
 * shared 1×1 image at LayoutDpi as the device every layout measures on. defaultFont and
 * resolvedFamily install the substitutions first, so the mapping is in place before any font is
 * made.
 */
#include "platform/richtext/Fonts.h"

#include "platform/richtext/Units.h"

#include <QFontInfo>
#include <QImage>
#include <mutex>

namespace velto::richtext {

void setUpFonts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const struct {
            const char* family;
            const char* face;
        } pairs[] = {
            {"Arial", "Liberation Sans"},
            {"Helvetica", "Liberation Sans"},
            {"Times New Roman", "Liberation Serif"},
            {"Times", "Liberation Serif"},
            {"Courier New", "Liberation Mono"},
            {"Courier", "Liberation Mono"},
        };
        for (const auto& p : pairs)
            QFont::insertSubstitution(QString::fromLatin1(p.family), QString::fromLatin1(p.face));
    });
}

QPaintDevice* layoutDevice()
{
    // Built on the first call and never deleted, so the returned pointer stays valid for the whole
    // process.
    static QImage* device = [] {
        auto* image = new QImage(1, 1, QImage::Format_RGB32);
        // QImage stores resolution per metre: 1440 dpi gives 1440 / 0.0254 ≈ 56693 dots per metre.
        const int dotsPerMeter = qRound(LayoutDpi / 0.0254);
        image->setDotsPerMeterX(dotsPerMeter);
        image->setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QFont defaultFont()
{
    setUpFonts();
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(12);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

QString resolvedFamily(const QString& family)
{
    setUpFonts();
    return QFontInfo(QFont(family)).family();
}

} // namespace velto::richtext
