#include "reporttext/Bempers.h"

#include "platform/richtext/Document.h"

namespace velto {

std::optional<QString> RtfDateiKlartext(const QString& pfad)
{
    richtext::Document doc;
    if (!doc.DateiLaden(pfad, richtext::FormatRtf))
        return std::nullopt;
    return doc.body().text();
}

} // namespace velto
