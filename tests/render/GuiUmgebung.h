#pragma once
// The offscreen GUI application the rich-text documents of the renderer tests need, with the
// bundled fonts.
#include "platform/richtext/Fonts.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace velto::testing {

struct GuiUmgebung : ::testing::Environment {
    QGuiApplication* app = nullptr;
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_render";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QGuiApplication(argc, argv);
        richtext::setUpFonts();
    }
    void TearDown() override { delete app; }
};

} // namespace velto::testing
