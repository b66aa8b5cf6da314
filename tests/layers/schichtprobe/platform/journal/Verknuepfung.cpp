#include "platform/journal/Verknuepfung.h"
#include <platform/journal/DateiLesen.h> // a link reads its reasons from the readers above it // benannt

// The lock above reached through a class declared again here.
namespace velto {
class Sperre {
public:
    bool nehmen(); // benannt
};
bool verknuepfen()
{
    Sperre s;
    return s.nehmen();
}
} // namespace velto
