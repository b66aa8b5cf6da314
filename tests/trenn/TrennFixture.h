#pragma once
// The dictionary fixture for the GoogleTest programs, with the application object that fonts
// and layout need.
#include "TrennDaten.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace velto::testing {

class GuiUmgebung : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char name[] = "test";
            static char* argv[] = {name, nullptr};
            app = new QGuiApplication(argc, argv);
        }
    }
    void TearDown() override { delete app; }
    QGuiApplication* app = nullptr;
};

} // namespace velto::testing
