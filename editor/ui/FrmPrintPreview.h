#pragma once
// The print preview "Seitenansicht": the pages of a rich-text control as they will print,
// one page or two side by side fitted into the window, or one page at 75 % or 100 % with
// scroll bars; paging, zoom by click and printing of a page range in copies. The preview
// draws nothing itself: each page picture sets the control's zoom so that the page fills
// it and lets the control draw the page into it. When the preview closes, the control's
// zoom is what it was before.
#include "editor/Vorschau.h"

#include <QDialog>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollBar;

namespace velto {

namespace richtext {
class TextControl;
}

class frmPrintPreview;

// One page picture (picPage1, picPage2).
class VorschauSeite : public QWidget {
    Q_OBJECT
public:
    VorschauSeite(frmPrintPreview& vorschau, int nummer, QWidget* eltern);
    // The page it shows: AktSeite, or AktSeite + 1 for the second picture.
    int seite() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    frmPrintPreview& m_vorschau;
    int m_nummer;
};

class frmPrintPreview : public QDialog {
    Q_OBJECT
public:
    frmPrintPreview(richtext::TextControl& tx, QWidget* eltern = nullptr);
    ~frmPrintPreview() override;

    richtext::TextControl& tx() const { return m_tx; }
    VorschauModell& modell() { return m_modell; }
    const VorschauModell& modell() const { return m_modell; }
    int EditorZoom() const { return m_editorZoom; }
    // Twips of the window per screen pixel.
    double twipsProPixel() const;

    QWidget* Frame1 = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnPrevious = nullptr;
    QPushButton* btnPages = nullptr;
    QPushButton* btnZoomIn = nullptr;
    QPushButton* btnZoomOut = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* lblPage = nullptr;
    QWidget* picMain = nullptr;
    VorschauSeite* picPage1 = nullptr;
    VorschauSeite* picPage2 = nullptr;
    QScrollBar* scrollV = nullptr;
    QScrollBar* scrollH = nullptr;

    // "&Drucken": the print dialog, then the chosen pages in the chosen copies, double-sided
    // along the long edge. A failure is told; a cancelled dialog prints nothing. Without a
    // printer there is nothing to choose in the print dialog: every page goes once into the
    // PDF file the user chooses, proposed under druckName.
    void drucken();
    QString druckName = QStringLiteral("Dokument");
    // A click on a page picture (release of the left button), x and y in pixels.
    void seiteGeklickt(int nummer, QPoint pixel, Qt::KeyboardModifiers modifier);
    // Buttons, page label, geometry and pictures from the model.
    void anzeigen();

    void done(int r) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void layout();
    void zoomZurueck();

    richtext::TextControl& m_tx;
    int m_editorZoom;
    VorschauModell m_modell;
    bool m_setzt = false;
};

// Shows the preview of tx modally; returns when it is closed. druckName: what a PDF file
// standing in for a missing printer is called.
void ShowPreview(richtext::TextControl& tx, QWidget* eltern = nullptr,
                 const QString& druckName = QStringLiteral("Dokument"));

} // namespace velto
