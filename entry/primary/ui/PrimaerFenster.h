#pragma once
// The earlier cohort's primary-school windows ZeugnGJ3 (grades 3 and 4), ZeugnGU4 (transfer
// report) and Info_4 (grade information), and the single-text window ZeugnGJ: the shared
// entry window with the captions of their grade boxes, the German sub-area captions and, in
// the transfer report, the average and the recommendation. The logic is in PrimaerZeugnis.
#include "entry/common/ui/EingabeFenster.h"
#include "entry/primary/PrimaerZeugnis.h"

class QRadioButton;

namespace velto {

class ZeugnisFensterRegister;

class PrimaerFenster : public EingabeFenster {
    Q_OBJECT
public:
    PrimaerFenster(VlGlobal& g, ZeugnisFenster fenster, QWidget* parent = nullptr);

    PrimaerZeugnis& logik() { return static_cast<PrimaerZeugnis&>(engine()); }
    QLabel* schnittFeld() const { return m_schnitt; }
    QRadioButton* eignungsOption(int i) const { return m_eignung.value(i); }

protected:
    void seiteErgaenzen(int seite, QWidget* p) override;
    void datensatzErgaenzen() override;
    void kopfErgaenzen() override;
    void weitereFelder(SchuelerSatz& satz) override;
    void noteGeaendert(int k) override;
    void zeugnisartAngenommen(const QString& alt, const QString& neu) override;

private:
    void BerechneDurchschnitt();

    QLabel* m_schnitt = nullptr;
    QList<QRadioButton*> m_eignung;
    QList<QLabel*> m_teilbereiche;
};

// Registers the four windows with the dispatcher.
void PrimaerFensterAnmelden(ZeugnisFensterRegister& r);

} // namespace velto
