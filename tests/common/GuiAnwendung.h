#pragma once
// The application object that fonts and the layout of rich-text documents need, for the
// GoogleTest programs: made before the first test unless there is one already, as
//   ::testing::AddGlobalTestEnvironment(new velto::test::GuiAnwendung);
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace velto::test {

class GuiAnwendung : public ::testing::Environment {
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

} // namespace velto::test
