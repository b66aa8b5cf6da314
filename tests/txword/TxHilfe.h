#pragma once
// Helpers of the editor-window tests: acting inside a modal window once it is shown, and a
// printer that prints into a PDF file.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace velto::test {

// Runs f on the modal window of type W as soon as it is the active modal window. When f
// leaves the window open, it is closed so that the test does not hang.
template <class W>
void imDialog(std::function<void(W*)> f, int versuche = 200)
{
    QTimer::singleShot(versuche == 200 ? 0 : 10, [f, versuche] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            f(w);
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                QTimer::singleShot(0, d, [d] {
                    if (d->isVisible())
                        d->done(QDialog::Rejected);
                });
            return;
        }
        if (versuche > 0)
            imDialog<W>(f, versuche - 1);
    });
}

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
