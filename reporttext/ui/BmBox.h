#pragma once
// BmBox ("Bemerkungen"): the text-module picker. It pages through the modules in list order,
// twenty rows at a time, narrowed to one catalogue group chosen with option buttons, and
// hands back the chosen keys.
//
// The caller sets KatalogNr and BmAufruf (-1 multiple choice, 0 single choice; both in
// g.zustand<BausteinWahl>()), then calls BmBox::Zeigen. It answers Rueckgabe: 0 when
// something was chosen; BausteinEingabe holds "#" and the key of each chosen module in the
// order of the chosen list; for a single choice BemerkPos is the chosen module's list
// position.
#include "records/VlGlobal.h"
#include "reporttext/BausteinKatalog.h"
#include "reporttext/BausteinWahl.h"

#include <QDialog>
#include <QList>
#include <QMap>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QGroupBox;
class QVBoxLayout;

namespace velto {

class BmBox : public QDialog {
    Q_OBJECT
public:
    explicit BmBox(VlGlobal& g, QWidget* parent = nullptr);

    // Loads the picker and shows it modally; answers its rueckgabe().
    static qint16 Zeigen(VlGlobal& g, QWidget* parent = nullptr);
    // 0 while something is chosen; 1 when the picker was left without a choice or the
    // module file is empty.
    qint16 rueckgabe() const { return m_rueckgabe; }

    // FltAkt: the group filter of the catalogue and the options selected now.
    QString FltAkt() const;
    // BZ2BS: the key (blanks trimmed) of the module at a list position.
    QString BZ2BS(int position);

    int BereichAnfang() const { return m_bereich.anfang; }
    int BereichEnde() const { return m_bereich.ende; }

    // Controls, by their program names.
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label16 = nullptr;
    QList<QLabel*> DPic; // the seven drag handles beside List2
    QGroupBox* Rahmen = nullptr; // the catalogue's frame, nullptr for catalogue 0
    // An option button of the frame by its program name ("optSOV", "OptKB"), nullptr if none.
    QRadioButton* option(const QString& name) const;

    // Drag from handle `von` to handle `nach` (what the mouse does on the handles).
    void ziehen(int von, int nach);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    QVBoxLayout* gewaehltAufbauen();
    void katalogRahmenAufbauen();
    void oeffnen();
    void WechsleFilter();
    void ZeigeBausteinliste();
    void setzeBereich();
    void Command1_Click();
    void Command2_Click();
    void List2_KeyDown(QKeyEvent* e);
    void zeileGewaehlt(int row);
    void eingabeNeuBilden();
    void ziehStart(int i);
    void ziehEnde(int j);
    int obersteZeile2() const;

    VlGlobal& m_g;
    int m_katalog = 0;
    const KatalogRahmen* m_rahmen = nullptr;
    QList<QRadioButton*> m_optionen;
    QList<QRadioButton*> m_kategorien;
    BausteinBereich m_bereich;
    bool m_fuellen = false;
    bool m_mehrfach = false;
    qint16 m_rueckgabe = 0; // see rueckgabe()
    int ZiehZeile = 0;
    bool m_zieht = false;
};

} // namespace velto
