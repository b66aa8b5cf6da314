#include "platform/journal/Fehlertexte.h"
  #  include <platform/journal/Sperre.h> // benannt

namespace velto {
int fehlerNummer() { return 2; }
} // namespace velto
