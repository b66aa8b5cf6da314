/*
 * Holds the installed preview in a function-local static, built on first use; setting it replaces
 * the stored function.
 */
#include "entry/common/Vorschau.h"

namespace velto {

namespace {
VorschauDienst& dienst()
{
    static VorschauDienst d;
    return d;
}
} // namespace

const VorschauDienst& vorschauDienst() { return dienst(); }

void setVorschauDienst(VorschauDienst d) { dienst() = std::move(d); }

} // namespace velto
