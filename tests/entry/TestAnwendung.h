#pragma once
// The application object of the widget tests.
#include <QApplication>

namespace velto::testing {

// The widget tests' application, made on first use and left to the end of the process:
// destroyed among the other statics it would outlive Qt's own.
inline void TestAnwendung()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

} // namespace velto::testing
