#pragma once
// What the renderer keeps of a program-folder file it has read (the template table, a card
// template) is kept only while the file stands as it stood: a look at the file, never an open.
#include <QString>
#include <QtGlobal>

#include <sys/types.h>
#include <time.h>

namespace velto::render {

// What tells the file at a name from the one that stood there when it was last read: the file
// the name leads to (device and node, a link followed as the readers follow it), its kind and
// rights, its size, and the times of its last change of content and of state (a change of its
// rights moves the latter). Looked at without opening it; `da` false where nothing can be
// looked at there. `sicher`: its last change of state lies further back than the coarsest stamp
// a file system gives, so that any later change is stamped otherwise; a file changed more
// recently may change again unseen, and what was read of it is read again at the next ask.
struct Dateistand {
    bool da = false;
    dev_t geraet = 0;
    ino_t knoten = 0;
    mode_t art = 0;
    off_t groesse = 0;
    qint64 inhaltSek = 0, inhaltNs = 0, zustandSek = 0, zustandNs = 0;
    bool sicher = true;
    bool gleich(const Dateistand& o) const
    {
        return da == o.da && geraet == o.geraet && knoten == o.knoten && art == o.art && groesse == o.groesse
            && inhaltSek == o.inhaltSek && inhaltNs == o.inhaltNs && zustandSek == o.zustandSek && zustandNs == o.zustandNs;
    }
};

// The tick of the clock the file system stamps changes with, read before a look.
struct timespec blickBeginn();

// The file at `pfad` as it stands, looked at through the file layer (a link followed wherever
// it leads: a program folder may link its files).
Dateistand dateistand(const QString& pfad, const struct timespec& blick);

} // namespace velto::render
