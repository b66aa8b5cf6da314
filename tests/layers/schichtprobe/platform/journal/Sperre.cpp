/*
 * Defines the lock while including only its own header, so nothing here is marked.
 */
#include "platform/journal/Sperre.h"

namespace velto {
class Sperre {
public:
    bool nehmen();
};
bool Sperre::nehmen() { return true; }
} // namespace velto
