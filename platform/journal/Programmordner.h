#pragma once
// The program folder holds the program's own files (its keys, masks, help, settings, card
// templates). Whoever may write there may put a link at one of their names to a file of
// another account that only the program's account may read; read through it, its bytes would
// be shown as keys, masks or a card. So a file at or below the program folder is read as a
// data folder's file is: a link at its name is followed only where it stays in the file's
// folder (or below it), with no further link on its way, never out of it; the refusal names the
// link and where it leads (DateiLesen.h). No folder on the way below the program folder is
// passed through a link either (Ordnerplatz, as below a data folder); the program folder itself
// is reached as its path leads (it may be installed through a link).
#include <QString>

namespace velto {

// The program folder of this process (its start names it): from now on every reader of the file
// layer takes the files at or below it as described above.
void ProgrammordnerEintragen(const QString& ordner);
// The program folder `pfad` lies in (or is), cleaned; empty when none.
QString ProgrammordnerVon(const QString& pfad);

} // namespace velto
