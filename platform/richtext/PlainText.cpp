/*
 * Converts between Qt's raw document text and the plain text seen outside the model.
 * plainFromModel swaps characters one for one, so positions match; modelFromPlain can shorten the
 * text, since it folds CR LF into one paragraph separator and drops object markers and control
 * characters.
 */
#include "platform/richtext/PlainText.h"

namespace velto::richtext {

QString plainFromModel(const QString& raw)
{
    QString out(raw);
    for (QChar& c : out) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case FrameStart:
        case FrameEnd:
            c = QChar(u'\n');
            break;
        case QChar::LineSeparator:
            c = QChar(LineBreakPlain);
            break;
        case SoftHyphen:
            c = QChar(OptionalHyphenPlain);
            break;
        default:
            break;
        }
    }
    return out;
}

QString modelFromPlain(const QString& plain)
{
    QString out;
    out.reserve(plain.size());
    const qsizetype n = plain.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = plain.at(i).unicode();
        switch (c) {
        // CR LF is one break: the LF is passed over, so "a\r\nb" gives three characters, and a
        // lone CR breaks the same way.
        case u'\r':
            if (i + 1 < n && plain.at(i + 1) == u'\n')
                ++i;
            out += QChar(QChar::ParagraphSeparator);
            break;
        case u'\n':
        case QChar::ParagraphSeparator:
        case FrameStart:
        case FrameEnd:
            out += QChar(QChar::ParagraphSeparator);
            break;
        case OptionalHyphenPlain:
            out += QChar(SoftHyphen);
            break;
        case LineBreakPlain:
        case QChar::LineSeparator:
            out += QChar(QChar::LineSeparator);
            break;
        case u'\t':
            out += QChar(u'\t');
            break;
        case ObjectChar:
            break;
        default:
            // Control characters below 32 and from 0x7F to 0x9F are dropped; every other
            // character, including private and noncharacter code units, is kept.
            if (c >= 32 && !(c >= 0x7F && c < 0xA0))
                out += QChar(c);
            break;
        }
    }
    return out;
}

} // namespace velto::richtext
