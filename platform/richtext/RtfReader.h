#pragma once
// Reads RTF into a document. RTF from outside is untrusted: group nesting, text, image and
// table sizes are bounded; no linked or included file is read and no embedded object is
// run (objects show their stored result); unknown destinations are skipped. A file that
// is not RTF, is cut off or exceeds a bound gives a failure with a German reason, and the
// document is left as it was.
#include "platform/richtext/Document.h"

#include <QByteArray>
#include <functional>

namespace velto::richtext {

class RtfReader {
public:
    explicit RtfReader(const ReadLimits& limits = {});
    // Reads into an empty document (its page geometry decides the text width).
    Result read(const QByteArray& rtf, Document& into);
    // The same from a source that gives the bytes in pieces (a file): it is read through a
    // window of `window` bytes, never held whole. The source gives up to `max` bytes into `to`
    // and says how many, 0 at its end; it bounds the size itself.
    Result read(const std::function<qsizetype(char* to, qsizetype max)>& source, Document& into,
                qsizetype window = qsizetype(1) << 16, qsizetype groesse = -1);

private:
    ReadLimits limits_;
};

} // namespace velto::richtext
