#pragma once
// "Zeugnisse" -> "Erfassen/Ändern" for one pupil of a demo set, offscreen: the pupil chosen in
// the selection box (EinmalAuswahl), the menu command run through the program's dispatcher,
// and the window chosen for him handed to the test, which must leave it.
#include "../common/ModalFenster.h"
#include "DemoUmgebung.h"
#include "EinmalAuswahl.h"
#include "entry/common/ui/EingabeFenster.h"
#include "records/dienste/Klassen.h"
#include "reporttext/ZeigeZeugnis.h"
#include "shell/menue/Menuebefehle.h"

#include <functional>

namespace velto::testing {

// The position of class `name` in the class list (from 1), 0 when the set has none.
inline int KlasseNr(VlGlobal& g, const QString& name)
{
    TextListe klassen;
    KlassenInListe(g, klassen);
    for (int k = 1; k <= klassen.anzahl(); ++k)
        if (klassen.zeilen.at(k - 1).trimmed() == name)
            return k;
    return 0;
}

inline bool ErfassenImMenue(VlGlobal& g, MenueUmgebung& menue)
{
    return ZeugnisseErfassen(g, menue, [](VlGlobal& gl, const QString& fsp, const QString& art, qint16& seite) {
        ZeigeZeugnis(gl, fsp, art, seite);
    });
}

// The pupil at class k, position pos chosen in the selection box (which is cancelled when it
// comes again); `imFenster` acts in the window chosen for him. Returns the messages shown
// meanwhile; *weiter tells whether the command went on to the selection again.
inline QList<MessageRequest> ImFensterDesSchuelers(DemoUmgebung& u, int k, int pos,
                                                   std::function<void(EingabeFenster*)> imFenster,
                                                   bool* weiter = nullptr)
{
    EinmalAuswahl auswahl(k, pos);
    MenueUmgebung menue;
    menue.fenster = &auswahl.fenster;
    u.dialoge->clear();
    auto wache = velto::test::imDialog<EingabeFenster>(std::move(imFenster));
    const bool w = ErfassenImMenue(u.g, menue);
    velto::test::abbestellen(wache);
    if (weiter)
        *weiter = w;
    return u.dialoge->messages();
}

} // namespace velto::testing
