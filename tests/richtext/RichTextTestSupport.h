#pragma once
// Shared by the rich-text tests: a QGuiApplication for fonts and layout (offscreen), the
// Liberation fonts pinned, and a readable description of a document for comparisons.
#include "RtfBausteine.h"
#include "platform/richtext/Document.h"

#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <ostream>

namespace velto::richtext::test {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    QGuiApplication* app_ = nullptr;
};

// Everything the model holds that a round trip must keep, one line per item.
QString describe(const Document& doc);
QString describeFlow(const TextFlow& flow);

// Bytes of a small PNG and JPEG (a 4 x 3 image with a red pixel at the top left).
QByteArray samplePng();
QByteArray sampleJpeg();

// The number of pages in PDF bytes.
int pdfPageCount(const QByteArray& pdf);
// Text of a PDF by pdftotext -layout, per page; empty when pdftotext is not installed.
QStringList pdfPages(const QByteArray& pdf);
bool havePdfToText();
// Standard output of a poppler tool run on PDF bytes: tool options... file, then after.
QString runPdfTool(const QString& tool, const QStringList& options, const QByteArray& pdf,
                   const QStringList& after = {});

// Page n of a document drawn at a zoom onto a white image of the given size at 96 dpi (at
// 100 % one twip is 1/15 pixel).
QImage pageImage(const Document& doc, int page, double zoomPercent, QSize size);

// Reads RTF into a fresh document; fails the test when reading fails.
std::unique_ptr<Document> readRtf(const QByteArray& rtf);
// Writes and reads back.
std::unique_ptr<Document> roundTrip(const Document& doc);

} // namespace velto::richtext::test
