// The lowest layer reaching above itself past a plain include: through a macro, beside itself, a
// header in a subfolder of no layer; a call of its own layer declared again is not named.
#include "platform/journal/Namen.h"
#define AUSGABE_KOPF "platform/journal/Ausgabe.h"
#include AUSGABE_KOPF // benannt
#include "Journal.h" // benannt
#include "platform/journal/intern/Puffer.h" // benannt

namespace velto {
int fehlerNummer();
int namenNummer() { return fehlerNummer() + 1; }
} // namespace velto
