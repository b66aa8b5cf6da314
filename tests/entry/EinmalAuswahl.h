#pragma once
// The pupil selection box of "Erfassen/Ändern" as a teacher uses it in the window tests: the
// first time it chooses pupil `pos` of class `k`, every later time it is cancelled, so that the
// run ends when the windows send the teacher back to the selection.
#include "records/dienste/Klassen.h"
#include "records/VlGlobal.h"
#include "shell/Register.h"
#include "shell/menue/Menuebefehle.h"

#include <deque>

namespace velto::testing {

struct EinmalAuswahl {
    FensterRegister fenster;

    EinmalAuswahl(int k, int pos)
    {
        fenster.anmelden(FensterKlLstZ, [this, k, pos](VlGlobal& gl, const FensterAufruf&) {
            FensterAntwort a;
            a.abgebrochen = m_waehlen.empty() || !m_waehlen.front();
            if (!m_waehlen.empty())
                m_waehlen.pop_front();
            if (!a.abgebrochen) {
                TextListe l;
                SchuelerInListe(gl, k, l);
                gl.KlSchuelerPos = qint16(pos);
            }
            return a;
        });
    }
    EinmalAuswahl(const EinmalAuswahl&) = delete;
    EinmalAuswahl& operator=(const EinmalAuswahl&) = delete;

private:
    std::deque<bool> m_waehlen = {true, false};
};

} // namespace velto::testing
