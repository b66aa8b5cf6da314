/*
 * Implements the print preview window and its two page pictures. The dialog keeps a VorschauModell
 * that does all layout in twips. Every button, scroll-bar move, resize, show and page click
 * changes that model and then calls anzeigen, which converts the model's rectangles to pixels,
 * enables the buttons, sets the scroll bars and repaints both pictures. Each VorschauSeite paints
 * by setting the shared text control's zoom so the page fits its own size, then letting the
 * control print that page into the widget's painter. The editor zoom captured at construction is
 * restored in done, in the destructor and before printing.
 */
#include "editor/ui/FrmPrintPreview.h"

#include "editor/TxWordLogik.h"
#include "editor/ui/Druckdienst.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/richtext/ui/TextControl.h"
#include "platform/ui/Knopf.h"

#include <QBitmap>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

namespace velto {

namespace {

// The magnifying glass over the page pictures: 32 x 32 pixels, hot spot in the lens.
QCursor lupe()
{
    // The cursor is drawn at run time: a wide white stroke first, then thinner black strokes over
    // it, so the lens shows on both dark and light areas. The hot spot (9, 8) is the centre of the
    // lens circle.
    QPixmap bild(32, 32);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4));
    p.drawEllipse(QPointF(9, 8), 6.5, 6.5);
    p.drawLine(QPointF(14, 13), QPointF(24, 23));
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(QPointF(9, 8), 6.5, 6.5);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(QPointF(14, 13), QPointF(24, 23));
    p.end();
    return QCursor(bild, 9, 8);
}

QRect pixel(const VorschauRechteck& r, double tpp)
{
    // Converts a model rectangle from twips to pixels by dividing every coordinate by twips per
    // pixel and rounding. At 96 dpi (15 twips per pixel), for example, a width of 9990 twips
    // becomes 666 pixels.
    return QRect(int(std::lround(r.links / tpp)), int(std::lround(r.oben / tpp)), int(std::lround(r.breite / tpp)),
                 int(std::lround(r.hoehe / tpp)));
}

} // namespace

// ---------------------------------------------------------------- page pictures

VorschauSeite::VorschauSeite(frmPrintPreview& vorschau, int nummer, QWidget* eltern)
    : QWidget(eltern)
    , m_vorschau(vorschau)
    , m_nummer(nummer)
{
    setObjectName(QStringLiteral("picPage%1").arg(nummer));
    // paintEvent fills the whole rectangle with the Base colour before anything else, so Qt need
    // not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(lupe());
}

int VorschauSeite::seite() const
{
    // Picture 1 shows the model's current page and picture 2 the page after it.
    return m_vorschau.modell().aktSeite() + (m_nummer == 2 ? 1 : 0);
}

void VorschauSeite::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    richtext::TextControl& tx = m_vorschau.tx();
    // The zoom comes from this picture's size in twips and the paper size. When PasseZoomAn yields
    // no value, only the background is painted.
    const double tpp = m_vorschau.twipsProPixel();
    const std::optional<int> zoom =
        VorschauModell::PasseZoomAn(width() * tpp, height() * tpp, tx.PapierBreite(), tx.PapierHoehe());
    // The page after the last one stays an empty sheet.
    if (!zoom || seite() > tx.SeitenZahl())
        return;
    // Both pictures set the shared control's zoom for their own size. The control therefore holds
    // whatever zoom the last painted picture needed, which is why zoomZurueck must restore the
    // editor's zoom.
    tx.setZoom(*zoom);
    tx.setDruckerDC(&p);
    tx.SeiteDrucken(seite());
    tx.setDruckerDC(nullptr); // never leave a painter behind that dies with this paint
}

void VorschauSeite::mouseReleaseEvent(QMouseEvent* e)
{
    // Only left-button releases reach the window. The modifiers go along so the model can tell a
    // plain click from one made with Shift, Ctrl or Alt.
    if (e->button() != Qt::LeftButton)
        return;
    m_vorschau.seiteGeklickt(m_nummer, e->position().toPoint(), e->modifiers());
}

// ---------------------------------------------------------------- the window

frmPrintPreview::frmPrintPreview(richtext::TextControl& tx, QWidget* eltern)
    : QDialog(eltern)
    , m_tx(tx)
    , m_editorZoom(tx.Zoom())
    , m_modell(tx.PapierBreite(), tx.PapierHoehe(), tx.SeitenZahl())
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("Seitenansicht"));
    setWindowFlags((windowFlags() | Qt::WindowMinMaxButtonsHint) & ~Qt::WindowContextHelpButtonHint);
    // Twips per pixel is needed first because every fixed size below is given in twips.
    const double tpp = twipsProPixel();
    // The scroll bars' extent enters the layout in twips.
    const double balken = style()->pixelMetric(QStyle::PM_ScrollBarExtent) * tpp;
    // The model is built again here because the scroll bars' extent is known only now. The 480
    // twips is the toolbar height, the same value anzeigen uses for Frame1.
    m_modell = VorschauModell(tx.PapierBreite(), tx.PapierHoehe(), tx.SeitenZahl(),
                              VorschauModell::Masse{480, balken, balken});
    // The start size is 9990 x 7020 twips, which is 666 x 468 pixels at 96 dpi.
    resize(int(9990 / tpp), int(7020 / tpp));

    Frame1 = new QWidget(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* leiste = new QHBoxLayout(Frame1);
    leiste->setContentsMargins(4, 2, 4, 2);
    leiste->setSpacing(int(60 / tpp));
    // Every toolbar button is 1095 x 320 twips plus 4 pixels high and is created with
    // Eingabetaste::Nie.
    auto knopf = [&](const char* name, const char* titel) {
        auto* b = DialogKnopf(Frame1, QString::fromUtf8(titel), QString::fromLatin1(name), Eingabetaste::Nie, leiste);
        b->setFixedSize(int(1095 / tpp), int(320 / tpp) + 4);
        return b;
    };
    btnPrint = knopf("btnPrint", "&Drucken");
    btnNext = knopf("btnNext", "&Nächste");
    btnPrevious = knopf("btnPrevious", "&Vorher");
    btnPages = knopf("btnPages", "&Zwei Seiten");
    btnZoomIn = knopf("btnZoomIn", "Ver&größern");
    btnZoomOut = knopf("btnZoomOut", "Ver&kleinern");
    btnClose = knopf("btnClose", "&Schließen");
    leiste->addStretch();
    lblPage = new QLabel(QStringLiteral("Seite: x von n"), Frame1);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    leiste->addWidget(lblPage);

    picMain = new QWidget(this);
    picMain->setObjectName(QStringLiteral("picMain"));
    picMain->setAutoFillBackground(true);
    QPalette pal = picMain->palette();
    pal.setColor(QPalette::Window, QColor(0xAB, 0xAB, 0xAB)); // the workspace colour
    picMain->setPalette(pal);
    picPage1 = new VorschauSeite(*this, 1, picMain);
    picPage2 = new VorschauSeite(*this, 2, picMain);
    // The second picture starts hidden; anzeigen shows it when the model says it is visible.
    picPage2->hide();

    scrollV = new QScrollBar(Qt::Vertical, this);
    scrollV->setObjectName(QStringLiteral("scrollV"));
    scrollH = new QScrollBar(Qt::Horizontal, this);
    scrollH->setObjectName(QStringLiteral("scrollH"));
    scrollV->hide();
    scrollH->hide();

    // Each navigation button follows the same pattern: change the model, then call anzeigen to
    // push the new state to the widgets.
    connect(btnNext, &QPushButton::clicked, this, [this] {
        m_modell.naechste();
        anzeigen();
    });
    connect(btnPrevious, &QPushButton::clicked, this, [this] {
        m_modell.vorher();
        anzeigen();
    });
    connect(btnPages, &QPushButton::clicked, this, [this] {
        m_modell.zweiSeitenUmschalten();
        anzeigen();
    });
    connect(btnZoomIn, &QPushButton::clicked, this, [this] {
        m_modell.groesser();
        anzeigen();
    });
    connect(btnZoomOut, &QPushButton::clicked, this, [this] {
        m_modell.kleiner();
        anzeigen();
    });
    connect(btnPrint, &QPushButton::clicked, this, &frmPrintPreview::drucken);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    // m_setzt is true while anzeigen itself sets a bar's range and value. The guard keeps those
    // programmatic changes from going back into the model and calling anzeigen again.
    connect(scrollH, &QScrollBar::valueChanged, this, [this](int v) {
        if (m_setzt)
            return;
        m_modell.rolleWaagrecht(v);
        anzeigen();
    });
    connect(scrollV, &QScrollBar::valueChanged, this, [this](int v) {
        if (m_setzt)
            return;
        m_modell.rolleSenkrecht(v);
        anzeigen();
    });
    // First layout at the start size; resize and show events lay out again.
    layout();
}

frmPrintPreview::~frmPrintPreview()
{
    // Restores the zoom even when the dialog is destroyed without passing through done.
    zoomZurueck();
}

double frmPrintPreview::twipsProPixel() const
{
    const int dpi = logicalDpiX();
    // 1440 twips per inch divided by the logical dpi. A dpi of zero or less falls back to 96,
    // which gives 15 twips per pixel.
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

void frmPrintPreview::zoomZurueck()
{
    m_tx.setZoom(m_editorZoom);
}

void frmPrintPreview::done(int r)
{
    zoomZurueck();
    QDialog::done(r);
}

void frmPrintPreview::layout()
{
    const double tpp = twipsProPixel();
    // The model gets the window size in twips and computes every rectangle from it.
    m_modell.layout(width() * tpp, height() * tpp);
    anzeigen();
}

void frmPrintPreview::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    layout();
}

void frmPrintPreview::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    layout();
}

void frmPrintPreview::anzeigen()
{
    const double tpp = twipsProPixel();
    const VorschauBedienung b = m_modell.bedienung();
    btnNext->setEnabled(b.naechste);
    btnPrevious->setEnabled(b.vorher);
    btnPages->setEnabled(b.seiten);
    btnZoomIn->setEnabled(b.groesser);
    btnZoomOut->setEnabled(b.kleiner);
    btnPages->setText(m_modell.seitenKnopfText());
    lblPage->setText(b.seitenText);

    // The toolbar is 480 twips high, matching the height given to the model, so the page area lies
    // below it.
    Frame1->setGeometry(0, 0, width(), int(std::lround(480 / tpp)));
    picMain->setGeometry(pixel(m_modell.haupt(), tpp));
    picPage1->setGeometry(pixel(m_modell.bild1(), tpp));
    picPage2->setGeometry(pixel(m_modell.bild2(), tpp));
    picPage2->setVisible(m_modell.bild2Sichtbar());

    m_setzt = true;
    auto balken = [](QScrollBar* s, const VorschauRollbalken& r) {
        s->setRange(0, r.maximum);
        // Both steps are kept at 1 or more, whatever the model reports.
        s->setPageStep(std::max(1, r.seitenSchritt));
        s->setSingleStep(std::max(1, r.zeilenSchritt));
        s->setValue(r.position);
        s->setEnabled(r.aktiv);
        s->setVisible(r.sichtbar);
    };
    balken(scrollV, m_modell.senkrecht());
    balken(scrollH, m_modell.waagrecht());
    scrollV->setGeometry(pixel(m_modell.senkrechtGeometrie(), tpp));
    scrollH->setGeometry(pixel(m_modell.waagrechtGeometrie(), tpp));
    // The bars share the window area with picMain, so they are raised above it and the pictures.
    scrollV->raise();
    scrollH->raise();
    m_setzt = false;

    // Both pictures repaint after every change, because the page or the zoom may have changed.
    picPage1->update();
    picPage2->update();
}

void frmPrintPreview::seiteGeklickt(int nummer, QPoint px, Qt::KeyboardModifiers modifier)
{
    const double tpp = twipsProPixel();
    // Any of Shift, Ctrl or Alt counts as a modified click. The model gets only this flag and the
    // point in twips.
    const bool mit = modifier & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    m_modell.klick(nummer, px.x() * tpp, px.y() * tpp, mit);
    anzeigen();
}

void frmPrintPreview::drucken()
{
    const int n = m_tx.SeitenZahl();
    const Druckziel ziel = druckzielFuer(druckName);
    DruckWahl wahl;
    wahl.von = 1;
    wahl.bis = n;
    // All pages are preselected. With no printer, nothing happens. With a PDF target, the dialog
    // is skipped and pages 1 to n print. A cancelled dialog returns without printing.
    if (!ziel.drucker || (ziel.pdf.isEmpty() && !zeigeDruckDialog(*ziel.drucker, wahl, n, this)))
        return;
    int von = 1;
    int bis = n;
    // The dialog's range is used only when the user chose pages; otherwise all pages from 1 to n
    // print.
    if (wahl.seitenGewaehlt) {
        von = wahl.von;
        bis = wahl.bis;
    }
    // The control is set back to the editor's zoom before the document is printed.
    zoomZurueck();
    richtext::PrintOptions optionen;
    optionen.fromPage = von;
    optionen.toPage = bis;
    // At least one copy, even if the dialog reports 0.
    optionen.copies = std::max(1, wahl.kopien);
    optionen.duplex = true; // report cards: double-sided along the long edge
    druckErgebnisMelden(ziel, druckeDokument(m_tx.dokument(), *ziel.drucker, optionen), TxWordTitel);
    // The pictures repaint afterwards, and their paint sets the fitted zoom again.
    picPage1->update();
    picPage2->update();
}

void ShowPreview(richtext::TextControl& tx, QWidget* eltern, const QString& druckName)
{
    // Lives on the stack: exec blocks until the dialog closes, then the destructor restores the
    // zoom.
    frmPrintPreview v(tx, eltern);
    v.druckName = druckName;
    v.exec();
}

} // namespace velto
