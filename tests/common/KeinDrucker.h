#pragma once
// A computer without a printer for the window tests that print: Qt makes a PDF printer
// without a file where none is installed, and the print dialog never comes up then.
#include "editor/ui/Druckdienst.h"

#include <QPrinter>
#include <QTest>
#include <memory>

namespace velto::test {

// Each print job gets such a printer; the print dialog opening fails the test.
inline void keinDruckerEinrichten()
{
    setDruckerFabrik([] {
        auto p = std::make_shared<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        return p;
    });
    setDruckDialog([](QPrinter&, DruckWahl&, int, QWidget*) {
        QTest::qFail("the print dialog opened without a printer", __FILE__, __LINE__);
        return false;
    });
}

// The system's printer and print dialog again.
inline void druckerZurueck()
{
    setDruckerFabrik({});
    setDruckDialog({});
}

} // namespace velto::test
