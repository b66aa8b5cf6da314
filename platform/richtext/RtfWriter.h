#pragma once
// Writes a document as plain, conservative RTF that common word processors open: Windows-1252
// with \'xx escapes and \uN for the rest, one group per run of equal formatting, tables in the
// classic \trowd ... \cell ... \row form, images as PNG or JPEG, text marks as fields whose
// result is the mark's text.
#include "platform/richtext/Document.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QStringList>

class QTextBlock;
class QTextCharFormat;
class QTextFrame;
class QTextTable;

namespace velto::richtext {

class TextFlow;

// The instruction of our text marks: "VELTOMARKE <id>".
inline constexpr const char* MarkInstruction = "VELTOMARKE";

class RtfWriter {
public:
    QByteArray write(const Document& doc);

private:
    int fontIndex(const QString& family);
    int colorIndex(const QColor& color); // 0: automatic
    void collect(const TextFlow& flow);
    void writeFlow(const TextFlow& flow, const Document* doc);
    void writeFrame(QTextFrame* frame, bool inCell);
    void writeTable(QTextTable* table);
    void writeBlock(const QTextBlock& block, bool inCell, bool lastInCell, bool lastInFlow);
    void writeParagraphProps(const QTextBlock& block, bool inCell);
    void writeCharProps(const QTextCharFormat& f);
    void writeText(const QString& text);
    void writeImage(const QString& name, double widthTwips, double heightTwips);
    void writeFixedImages(int from, int to);
    void emitAnchorsUpTo(int position);
    void closeField();

    QByteArray out_;
    QStringList fonts_;
    QList<QColor> colors_;
    const Document* doc_ = nullptr;
    const TextFlow* flow_ = nullptr;
    struct PendingAnchor {
        int id;
        int position;
        QString instruction;
    };
    QList<PendingAnchor> anchors_;
    int nextAnchor_ = 0;
    int openField_ = 0;
    std::vector<Document::AnchoredImage> fixed_;
    QList<bool> fixedWritten_;
};

} // namespace velto::richtext
