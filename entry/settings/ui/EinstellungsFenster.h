#pragma once
// The three settings-driven primary-school entry windows (Zeugnis_G_ZZ12_JZ1,
// Zeugnis_G_ZZ3_JZ34, Zeugnis_G_UZ4): the shared entry window with the sub-point lists beside
// Deutsch, Mathematik and Heimat- und Sachunterricht and, in the transfer report, the average
// and the school-type recommendation. The logic is in EinstellungsZeugnis.
#include "entry/common/ui/EingabeFenster.h"
#include "entry/settings/EinstellungsZeugnis.h"

class QListWidget;

namespace velto {

class ZeugnisFensterRegister;

class EinstellungsFenster : public EingabeFenster {
    Q_OBJECT
public:
    EinstellungsFenster(VlGlobal& g, ZeugnisFenster fenster, QWidget* parent = nullptr);

    EinstellungsZeugnis& logik() { return static_cast<EinstellungsZeugnis&>(engine()); }
    QLineEdit* durchschnittFeld() const { return m_durchschnitt; }

protected:
    void seiteErgaenzen(int seite, QWidget* p) override;
    void kopfErgaenzen() override;
    void weitereFelder(SchuelerSatz& satz) override;
    void noteGeaendert(int k) override;

private:
    void BerechneDurchschnitt();

    QLineEdit* m_durchschnitt = nullptr;
    QListWidget* m_zielschulen = nullptr;
    QList<QLabel*> m_unterpunkte;
};

// Registers the three windows with the dispatcher.
void EinstellungsFensterAnmelden(ZeugnisFensterRegister& r);

} // namespace velto
