#pragma once
// ZeugnJ, the report-entry window of secondary, vocational and most special-school reports:
// an upper remark block built from text-module keys or own text, a grade grid, course rows and
// decision fields, a lower remark block, and for vocational schools the leaving fields. The
// logic lives in ZeugnJZeugnis; the window lays its panels out as ZeugnJAnsicht says and hands
// events there.
//
// Whatever leaves the pupil (closing, another pupil) first checks the remark blocks and then
// saves; an over-full block or a failed save refuses with a message and the window stays with
// nothing written.
#include "entry/secondary/ZeugnJZeugnis.h"
#include "reporttext/ZeigeZeugnis.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace velto {

class Bemerkungsfeld;

class ZeugnJFenster : public QDialog {
    Q_OBJECT
public:
    explicit ZeugnJFenster(VlGlobal& g, QWidget* parent = nullptr);

    // Opens on the pupil at KlSchuelerPos, modally; returns what the dispatcher does next.
    FensterErgebnis ZeigeForm();
    // Prepares the window without showing it (for ZeigeForm and tests). False: it does not
    // open (no report form for the pupil, or the subject-table choice was cancelled); the
    // user has been told.
    bool laden();

    ZeugnJZeugnis& logik() { return m_z; }
    Bemerkungsfeld* obereBem() const { return m_oben; }
    Bemerkungsfeld* untereBem() const { return m_unten; }
    QLineEdit* standNum() const { return m_standNum; }
    QListWidget* liste() const { return m_liste; }
    QCheckBox* eigeneBem() const { return m_eigeneBem; }
    QCheckBox* editBemrkg2() const { return m_editBem2; }
    QLineEdit* note(int i) const { return m_noten.value(i); }
    FensterErgebnis ergebnis() const { return m_ergebnis; }

    // The key box's Return: applies the key, or removes the line when the box is empty.
    void standNumReturn();
    // The report lines of the upper block's modules, shown in a message.
    void anschauen();
    // The space check of the blocks the exits check: the lower block always, the upper one
    // in own-text mode. The first over-full block gets the focus with the message.
    bool PruefeAllePlaetze();
    // Leaves the pupil: check, save, close. False (window stays) when refused.
    bool beenden();
    void GeheZuSchueler(int n);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void aufbauen();
    void ZeigeDatensatz();
    void ZeigeKopf();
    void listeZeigen();
    void schluesselBoxVerlassen();
    void eigeneBemUmschalten(bool an);
    void bausteinwahlListe();
    void bausteinwahlFeld(Bemerkungsfeld* f, int caret);
    bool speichern();

    VlGlobal& m_g;
    ZeugnJZeugnis m_z;
    ZeugnJAnsicht m_ansicht;
    FensterErgebnis m_ergebnis;
    bool m_schliessenErlaubt = false;
    bool m_eigeneBemAktiv = false;
    bool m_umschaltenLaeuft = false;

    QLabel* m_klasse = nullptr;
    QLabel* m_name = nullptr;
    QLineEdit* m_tzart = nullptr;
    QLineEdit* m_fspgl = nullptr;
    QWidget* m_bemPict = nullptr;
    QWidget* m_notenPict = nullptr;
    QWidget* m_weitFPict = nullptr;
    QWidget* m_bem2Pict = nullptr;
    QWidget* m_bsVermPct = nullptr;
    QWidget* m_bsVrkBgj = nullptr;
    QVBoxLayout* m_panels = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label10 = nullptr;
    QCheckBox* m_eigeneBem = nullptr;
    QLineEdit* m_standNum = nullptr;
    QListWidget* m_liste = nullptr;
    QPushButton* m_anschauen = nullptr;
    Bemerkungsfeld* m_oben = nullptr;
    Bemerkungsfeld* m_unten = nullptr;
    QCheckBox* m_editBem2 = nullptr;
    QList<QLineEdit*> m_noten;
    QList<QLabel*> m_notenNamen;
    QList<QLabel*> m_wpflNamen;
    QList<QLineEdit*> m_wpflNoten;
    QList<QLabel*> m_wfNamen;
    QList<QLineEdit*> m_wfNoten;
    QLineEdit* m_klassenziel = nullptr;
    QLabel* m_klassenzielLabel = nullptr;
    QLineEdit* m_art32 = nullptr;
    QLineEdit* m_sportBefr = nullptr;
    QLineEdit* m_versaeumnisse = nullptr;
    QLineEdit* m_unentschuld = nullptr;
    QLineEdit* m_txtPGN = nullptr;
    QLineEdit* m_txtDSN = nullptr;
    QLineEdit* m_txtEnglN = nullptr;
    QLineEdit* m_txtZBemE = nullptr;
    QCheckBox* m_ckPN = nullptr;
    QList<QRadioButton*> m_vermerk;
    QCheckBox* m_ckZhs = nullptr;
    QCheckBox* m_ckZvrk = nullptr;
};

// Registers ZeugnJ with the dispatcher.
void ZeugnJAnmelden(ZeugnisFensterRegister& r);

} // namespace velto
