// Planted: a written file put at its name past the one checked rename, through the file layer's
// plain renames and a file access's; the checked rename itself is not named.
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"

void umbenennung(velto::Dateizugriff& fs, velto::Dateizugriff* zeiger, const velto::Ordnerplatz& von,
                 const velto::Ordnerplatz& nach, const velto::OffenerOrdner& o, const struct stat& st)
{
    velto::PlatzUmbenennen(von, nach); // benannt
    const int r = PfadUmbenennen(QStringLiteral("a"), QStringLiteral("b")); // benannt
    velto::UmbenennenIn(o, QStringLiteral("a"), QStringLiteral("b")); // benannt
    fs.umbenennen(QStringLiteral("a"), QStringLiteral("b"), nullptr); // benannt
    zeiger->umbenennenAm(von, nach, nullptr); // benannt
    fs.umbenennenIn(QStringLiteral("a"), o, QStringLiteral("b"), nullptr); // benannt
    velto::GeschriebenesEinsetzen(von, nach, st);
    fs.einsetzenAm(von, nach, st, nullptr);
    (void)r;
}
