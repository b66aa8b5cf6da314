#pragma once
// ZeugnJ, the report-entry window of secondary, vocational and most special-school reports, on
// the shared entry window: its remark fields (the upper block built from text-module keys or
// own text, the lower block own or pre-filled), header, navigation, save and shared menus are
// the engine's; this window adds the key list of the upper block, the grade grid from the
// subject list, the course rows, the decision and absence boxes and the vocational leaving
// fields, arranged for the pupil as ZeugnJAnsicht says. The panels of these controls are data
// of the window's description (ZeugnJTafeln); this window wires them up. The logic is
// ZeugnJZeugnis.
#include "entry/common/ui/EingabeFenster.h"
#include "entry/secondary/ZeugnJZeugnis.h"

#include <QSet>

class QKeyEvent;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace velto {

class ZeugnJFenster : public EingabeFenster {
    Q_OBJECT
public:
    explicit ZeugnJFenster(VlGlobal& g, QWidget* parent = nullptr);
    // Another window of the family (see ZeugnJVariante).
    ZeugnJFenster(VlGlobal& g, ZeugnJVariante v, QWidget* parent = nullptr);

    // Opens on the pupil at KlSchuelerPos, modally; returns what the dispatcher does next.
    FensterErgebnis ZeigeForm() { return EingabeFenster::ZeigeForm(0, QString()); }
    // Prepares the window without showing it (for ZeigeForm and tests). False: it does not
    // open (no report form for the pupil, or the subject-table choice was cancelled).
    bool laden() { return EingabeFenster::laden(0, QString()); }

    ZeugnJZeugnis& logik() { return static_cast<ZeugnJZeugnis&>(engine()); }
    Bemerkungsfeld* obereBem() const { return feld(1); }
    Bemerkungsfeld* untereBem() const { return feld(0); }
    Bemerkungsfeld* dritteBem() const { return feld(2); } // nullptr: the window has none
    QLineEdit* standNum() const { return m_standNum; }
    QListWidget* liste() const { return m_liste; }
    QCheckBox* eigeneBem() const { return m_eigeneBem; }
    QCheckBox* editBemrkg2() const { return m_editBem2; }
    QLineEdit* note(int i) const { return m_noten.value(i); }

    // The key box's Return: applies the key, or removes the line when the box is empty.
    void standNumReturn();
    // The report lines of the upper block's modules, shown in the screen pager.
    void anschauen();

protected:
    void seiteErgaenzen(int seite, QWidget* p) override;
    void datensatzErgaenzen() override;
    void kopfErgaenzen() override;
    void vorSpeichern() override;
    bool platzPruefen(int feld) const override;
    QString kartenPlatzFehler() override;
    void zeugnisartAngenommen(const QString& alt, const QString& neu) override;
    void vorschauVorbereiten(VorschauAuftrag& a) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    QWidget* ersterFokus() override;

public:
    // The grades 5-9 window moves on from the subject-table box by a second Tab where the upper
    // block follows it in the order.
    void setZweiterTab(bool an) { m_zweiterTab = an; }

private:
    void untereTabStopp();
    // The panels of the description (ZeugnJTafeln) taken up and wired, then arranged.
    template <class T>
    T* element(const QString& name) const;
    void obererBlockVerbinden();
    QLineEdit* notenbox(const QString& name, int feld);
    void notengitterVerbinden();
    void weitereFelderVerbinden();
    void beruflichVerbinden();
    void eignungVerbinden();
    void untererBlockVerbinden();
    void tafelnAnordnen(QWidget* p);
    void listeZeigen();
    void schluesselBoxVerlassen();
    void eigeneBemUmschalten(bool an);
    void obereModusZeigen();
    void bausteinwahlListe();
    void editBem2Umschalten(bool an);
    // The lower block got the focus.
    void untereBetreten();
    void durchschnittVerlassen();
    // Vocational leaving reports: the overall average follows the grades.
    void gesamtschnittZeigen();
    // The transfer report's averages beside the grades.
    void schnitteZeigen();
    // A decision box left: its key checked against the mask, stored in its report part, the
    // key text shown and the pre-filled lower block rebuilt.
    void entscheidungVerlassen(QLineEdit* box, int feld, int teil, QLabel* text);
    void versaeumnisVerlassen(QLineEdit* box, int feld, int teil);
    // A decision key accepted (typed or picked): stored in mask value and report part, the key
    // text shown, the pre-filled lower block rebuilt.
    struct Entscheidung {
        QLineEdit* box;
        int feld;
        int teil;
        QLabel* text;
    };
    void entscheidungSetzen(const Entscheidung& e, QString wert);
    // F1 in a box of mask field `feld`: the key list of a key-bound field or its help text;
    // a picked value is taken as if typed and confirmed (a grade sets off no averages).
    void hilfeAnmelden(QLineEdit* box, int feld);
    void feldHilfe(QLineEdit* box, int feld);
    // Leaving the subject-table box with another code: the mask's check and the course-data
    // dialog come first.
    void faecherspiegelBestaetigen();
    // The course data of a pupil given another subject table (not at a vocational school, not
    // for the table without grades), confirmed in their dialog; false when it was cancelled.
    bool unterrichtsdatenBestaetigen(const QString& neu);
    bool faecherspiegelGewaehlt(const QString& neu) override;
    // A course row's subject code left: checked, kept, and for electives the pre-fill renewed.
    void kursVerlassen(QLineEdit* name, QLineEdit* note, int feld);
    // A course row's checked code kept (blank: the row's grade goes with it).
    // False (the box back at its confirmed value, the user told) when the code cannot be stored.
    bool kursSetzen(QLineEdit* name, QLineEdit* note, int feld, const QString& code);
    // The lower block's pre-fill from the electives and decisions (asks when it is own text).
    void wahlunterrichtBelegen();

    ZeugnJAnsicht m_ansicht;
    bool m_zweiterTab = false;
    QSet<QObject*> m_returnWeiter; // boxes in which Return moves on
    bool m_eigeneBemAktiv = false;
    bool m_umschaltenLaeuft = false;

    QWidget* m_bemPict = nullptr;
    QWidget* m_notenPict = nullptr;
    QWidget* m_weitFPict = nullptr;
    QWidget* m_bem2Pict = nullptr;
    QWidget* m_bsVermPct = nullptr;
    QWidget* m_bsVrkBgj = nullptr;
    QWidget* m_uberPict = nullptr;
    QList<QCheckBox*> m_eignung;
    QLabel* m_standNumLbl = nullptr;
    QCheckBox* m_eigeneBem = nullptr;
    QLineEdit* m_standNum = nullptr;
    QListWidget* m_liste = nullptr;
    QPushButton* m_anschauen = nullptr;
    QCheckBox* m_editBem2 = nullptr;
    QList<QLineEdit*> m_noten;
    QList<QLabel*> m_notenNamen;
    QList<QLineEdit*> m_wpflNamen;
    QList<QLineEdit*> m_wpflNoten;
    QList<QLineEdit*> m_wfNamen;
    QList<QLineEdit*> m_wfNoten;
    QLabel* m_label6 = nullptr;
    QLineEdit* m_klassenziel = nullptr;
    QLabel* m_klassenzielLabel = nullptr;
    QLineEdit* m_art32 = nullptr;
    QLabel* m_art32Label = nullptr;
    QLineEdit* m_sportBefr = nullptr;
    QLabel* m_sportLabel = nullptr;
    QLabel* m_label4 = nullptr;
    QList<QLabel*> m_entSchl;
    QList<Entscheidung> m_entscheidungen;
    QList<QPair<QLineEdit*, int>> m_hilfeFelder;
    QLabel* m_hinweisS = nullptr;
    QLabel* m_schnitt = nullptr;
    QLabel* m_hinweisSDM = nullptr;
    QLabel* m_schnittDM = nullptr;
    QLineEdit* m_versaeumnisse = nullptr;
    QLineEdit* m_unentschuld = nullptr;
    QLineEdit* m_txtPGN = nullptr;
    QLineEdit* m_txtDSN = nullptr;
    QLineEdit* m_txtEnglN = nullptr;
    QSet<QObject*> m_einzelnoten; // txtPGN, txtEnglN
    void einzelnoteVerbinden(QLineEdit* box);
    bool einzelnoteTaste(QLineEdit* box, QKeyEvent* k);
    QLineEdit* m_txtZBemE = nullptr;
    QCheckBox* m_ckPN = nullptr;
    QList<QRadioButton*> m_vermerk;
    QCheckBox* m_ckZhs = nullptr;
    QCheckBox* m_ckZvrk = nullptr;
};

// Registers ZeugnJ with the dispatcher.
void ZeugnJAnmelden(ZeugnisFensterRegister& r);

} // namespace velto
