#pragma once
// Helpers of the editor-window tests: acting inside a modal window (the shared helper), and
// a printer that prints into a PDF file.
#include "common/ModalFenster.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <memory>

namespace velto::test {

inline std::shared_ptr<QPrinter> pdfDrucker(const QString& datei)
{
    auto p = std::make_shared<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(datei);
    return p;
}

// Pages of a PDF file.
inline int pdfSeiten(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString inhalt = QString::fromLatin1(f.readAll());
    return int(inhalt.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

} // namespace velto::test
