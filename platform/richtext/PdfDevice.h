#pragma once
// A paint device that writes PDF for what our documents draw: text, lines, boxes, paths and
// images. Fonts are embedded as subsets of faces prepared once per process (see PdfFonts.h);
// a character the font's face lacks is drawn in the face Qt's fallback chose for it. Streams
// are packed with zlib at its fastest level.
#include <QByteArray>
#include <QList>
#include <QPaintDevice>
#include <QSizeF>
#include <QString>
#include <memory>
#include <utility>

class QIODevice;

namespace velto::richtext {

class PdfEngine;

class PdfDevice : public QPaintDevice {
public:
    // Pages of pageSize points; one device unit is 1/dpi inch. Nothing is written before the
    // painter ends; the device must outlive the painter.
    PdfDevice(QIODevice* out, QSizeF pageSizePoints, int dpi);
    ~PdfDevice() override;

    // Finishes the current page and starts a new one.
    bool newPage();
    void setCreator(const QString& creator);
    // Further entries of the document information (name without "/", letters and digits
    // only; others are left out), written with the creator.
    void setInfo(const QList<std::pair<QByteArray, QString>>& info);

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    std::unique_ptr<PdfEngine> m_engine;
    QSizeF m_pageSize;
    int m_dpi;
};

} // namespace velto::richtext
