#pragma once
// The editor window's tools on its rich-text control: page setup "Seite einrichten",
// "Paragraph Frames", "Kopf- und Fußzeileneigenschaft" and the insertion of an image file.
// Every dialog is modal and leaves the control unchanged when cancelled.
#include "editor/Seiteneinrichtung.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace velto {

struct VlGlobal;

namespace richtext {
class TextControl;
}

// ---- page setup

class frmPageDlg : public QDialog {
    Q_OBJECT
public:
    // Works on tx in the dialog unit (MassEinheit: 1 inch, 2 centimetres).
    frmPageDlg(richtext::TextControl& tx, qint16 einheit, QWidget* eltern = nullptr);

    richtext::TextControl& tx;
    QComboBox* cboPaperSize = nullptr;
    QLineEdit* txtPaperWidth = nullptr;
    QLineEdit* txtPaperHeight = nullptr;
    QLineEdit* txtLeftMargin = nullptr;
    QLineEdit* txtTopMargin = nullptr;
    QLineEdit* txtRightMargin = nullptr;
    QLineEdit* txtBottomMargin = nullptr;
    std::array<QLabel*, 6> lblMeasurement{};
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    const SeiteEinrichtenModell& modell() const { return m_modell; }

private:
    QLineEdit* feld(SeiteEinrichtenModell::Feld f) const;
    void zeigeModell();
    void ok();

    SeiteEinrichtenModell m_modell;
    bool m_setzt = false;
};

// Shows the page-setup dialog on tx modally. An unknown unit is told with a message and the
// dialog does not open. True when "Ok" wrote the page.
bool ZeigeSeiteEinrichten(richtext::TextControl& tx, qint16 einheit, QWidget* eltern = nullptr);

// ---- paragraph frames

class frmFramesDlg : public QDialog {
    Q_OBJECT
public:
    explicit frmFramesDlg(richtext::TextControl& tx, QWidget* eltern = nullptr);

    QCheckBox* chkLeft = nullptr;
    QCheckBox* chkRight = nullptr;
    QCheckBox* chkTop = nullptr;
    QCheckBox* chkBottom = nullptr;
    QCheckBox* chkTabLines = nullptr;
    QCheckBox* chkDoubleLines = nullptr;
    QCheckBox* chkConnectedFrames = nullptr;
    QComboBox* cboLineWidth = nullptr;
    QComboBox* cboTextDistance = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The boxes the user clicked since the dialog opened (bits of the frame).
    int GeaenderteTeile() const { return m_geaendert; }

private:
    void ok();

    richtext::TextControl& m_tx;
    int m_geaendert = 0;
    QString m_breiteText;  // what the lists showed when the dialog opened
    QString m_abstandText;
};

// ---- header and footer properties

class frmHeaderProperties : public QDialog {
    Q_OBJECT
public:
    explicit frmHeaderProperties(richtext::TextControl& tx, QWidget* eltern = nullptr);

    richtext::TextControl& tx;
    QLineEdit* txtHeader = nullptr;
    QLineEdit* txtFooter = nullptr;
    QToolButton* updownHeaderAuf = nullptr;
    QToolButton* updownHeaderAb = nullptr;
    QToolButton* updownFooterAuf = nullptr;
    QToolButton* updownFooterAb = nullptr;
    QCheckBox* chkFirstPageDifferent = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void ok();

    QString m_kopfText; // what the boxes showed when the dialog opened
    QString m_fussText;
};

// ---- images

// Lets the user pick an image file ("Insert Image") and inserts it as a character at the
// caret (anCursor) or at x, y twips on the page, y counted from the top of the visible part.
// A cancelled dialog ends silently; a failure shows "Cannot Insert image: ...".
void FuegeBildEin(bool anCursor, richtext::TextControl& tx, int x, int y);

} // namespace velto
