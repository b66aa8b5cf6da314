#pragma once
// The dictionary fixture for the GoogleTest programs, with the application object that fonts
// and layout need.
#include "../common/GuiAnwendung.h"
#include "TrennDaten.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace velto::testing {

using GuiUmgebung = velto::test::GuiAnwendung;

} // namespace velto::testing
