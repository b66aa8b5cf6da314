#pragma once
// Pasting a copied table into a remark field of an entry window, for the tests of the windows
// that flatten pasted tables.
#include "entry/common/ui/EingabeFenster.h"
#include "platform/richtext/ui/TextControl.h"

#include <QApplication>
#include <QClipboard>

namespace velto::testing {

struct TabellenEinfuegung {
    bool tabelle = false;  // the field holds a table afterwards
    QString ablageVorher;  // the clipboard's text after the copy
};

// Copies a 2x2 table to the clipboard, puts "Vorher" into `tc`, pastes through the window's
// command at its start and looks for a table anywhere in the field.
inline TabellenEinfuegung TabelleEinfuegen(EingabeFenster& f, richtext::TextControl* tc)
{
    TabellenEinfuegung e;
    richtext::TextControl quelle;
    quelle.setText("x");
    quelle.setSelStart(0);
    quelle.TabelleEinfuegen(2, 2);
    quelle.setSelStart(0);
    quelle.setSelLength(-1);
    quelle.Clip(richtext::clip::Kopieren);
    e.ablageVorher = QApplication::clipboard()->text();
    tc->setText("Vorher");
    tc->setFocus();
    tc->setSelStart(0);
    f.Einfuegen();
    for (int p = 0; p <= tc->text().size(); ++p) {
        tc->setSelStart(p);
        e.tabelle = e.tabelle || tc->TabelleAnPosition() != 0;
    }
    return e;
}

} // namespace velto::testing
