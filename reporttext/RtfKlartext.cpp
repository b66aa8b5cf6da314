/*
 * Loads an RTF file into a rich-text document and returns its body as plain text; nothing when
 * loading fails.
 */
#include "reporttext/Bempers.h"

#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"

namespace velto {

std::optional<QString> RtfDateiKlartext(const QString& pfad)
{
    richtext::Document doc;
    if (!DateiLaden(doc, pfad, richtext::FormatRtf))
        return std::nullopt;
    return doc.body().text();
}

} // namespace velto
