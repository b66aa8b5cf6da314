#pragma once
// Reads RTF into a document. RTF from outside is untrusted: group nesting, text, image and
// table sizes are bounded; no linked or included file is read and no embedded object is
// run (objects show their stored result); unknown destinations are skipped. A file that
// is not RTF, is cut off or exceeds a bound gives a failure with a German reason, and the
// document is left as it was.
#include "platform/richtext/Document.h"

#include <QByteArray>

namespace velto::richtext {

class RtfReader {
public:
    explicit RtfReader(const ReadLimits& limits = {});
    // Reads into an empty document (its page geometry decides the text width).
    Result read(const QByteArray& rtf, Document& into);

private:
    ReadLimits limits_;
};

} // namespace velto::richtext
