// Widget tests run as the program does: with the on-screen dialogs and the system printer as
// the standard ones, which a test replaces by its scripted or recording fakes.
#include "platform/dialogs/QtDialogs.h"
#include "platform/printer/QtLinePrinter.h"

namespace {

const bool eingerichtet = [] {
    velto::setStandardDialogs(&velto::qtDialogs);
    velto::setSystemPrinter(&velto::systemPrinter);
    return true;
}();

} // namespace
