#pragma once
// The dictionary fixture for the GoogleTest programs, with the application object that fonts
// and layout need.
#include "../common/GuiAnwendung.h"
#include "TrennDaten.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <ostream>

namespace velto::testing {

using GuiUmgebung = velto::test::GuiAnwendung;

} // namespace velto::testing
