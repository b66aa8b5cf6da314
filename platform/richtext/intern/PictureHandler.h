#pragma once
// The handler of the inline pictures of a Qt document (internal to the rich-text library):
// drawPicturesAsPrinted (Images.h) gives it to every flow's document.
#include <QObject>
#include <QTextObjectInterface>

namespace velto::richtext {

// Draws each picture by drawPicture at the size Qt's own handler gives it (the format's width
// and height, whole 96-dpi pixels scaled to the layout device; a side the format lacks from
// the picture), so that no line breaks otherwise; only the drawing differs. Qt's handler
// converts the picture to a pixmap for every layout and every drawing, and draws it whole.
class PictureHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument* doc, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int position,
                    const QTextFormat& format) override;
};

} // namespace velto::richtext
