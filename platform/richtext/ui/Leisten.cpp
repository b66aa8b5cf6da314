/*
 * Builds the strips that sit around a text control: a button bar for font, size, bold, italic,
 * underline and alignment; a ruler with a centimetre scale, indent markers that can be dragged,
 * and tab stops; and a status bar with the header or footer part, page, line, column and zoom.
 * Each strip serves one TextControl at a time, and umhaengen ties its refresh slot to that
 * control's StatusGeaendert signal. The bar and the ruler read the control's current character or
 * paragraph format and write back a format with only the changed attributes set. An unset optional
 * in a format means the selection is mixed, and the strips then show nothing for that attribute.
 */
#include "platform/richtext/ui/Leisten.h"

#include "platform/richtext/Units.h"
#include "platform/richtext/ui/TextControl.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <cmath>

namespace velto::richtext {

namespace {

// The button never takes the focus, so clicking it leaves the caret in the text; checkable is the
// default for every button made here.
QToolButton* knopf(QWidget* parent, const QString& text, const QString& tip, bool checkbar = true)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setCheckable(checkbar);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QString punkte(double p)
{
    // Up to four significant digits with a decimal comma, so 10.5 shows as "10,5" and 12 as "12".
    return QLocale(QLocale::German).toString(p, 'g', 4);
}

double liesPunkte(QString t)
{
    // Commas become points so "10,5" reads as 10.5; text that is not a number gives 0, which the
    // size check in groesseGewaehlt rejects.
    t = t.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

// Links bar `leiste` to control c in place of the one it served: its `slot` runs on every
// change of c's state. False when it already served c.
template <class Leiste, class Slot>
bool umhaengen(Leiste* leiste, QPointer<TextControl>& control, QMetaObject::Connection& verbindung, TextControl* c,
               Slot slot)
{
    // The existing connection is kept and the caller skips its refresh.
    if (control == c)
        return false;
    // The old control's signals must no longer reach this strip.
    if (verbindung)
        QObject::disconnect(verbindung);
    control = c;
    // With a null c the strip stays unconnected and control is null, so the caller's refresh
    // disables or clears it.
    if (c)
        verbindung = QObject::connect(c, &TextControl::StatusGeaendert, leiste, slot);
    return true;
}

} // namespace

QStringList SchriftNamen()
{
    // The three fixed names always head the list in this order; installed families follow once
    // each, skipping those already listed.
    QStringList namen{QStringLiteral("Arial"), QStringLiteral("Courier New"), QStringLiteral("Times New Roman")};
    for (const QString& f : QFontDatabase::families()) {
        if (!namen.contains(f))
            namen.append(f);
    }
    return namen;
}

QComboBox* SchriftAuswahl(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    // Editable so any family can be typed; NoInsert keeps typed names out of the list.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(SchriftNamen());
    return box;
}

QComboBox* GroessenAuswahl(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // Only presets; other sizes can be typed and are checked in groesseGewaehlt.
    for (int p : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        box->addItem(QString::number(p));
    return box;
}

// ---------------------------------------------------------------- ButtonBar

ButtonBar::ButtonBar(QWidget* parent)
    : QWidget(parent)
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(2, 1, 2, 1);
    l->setSpacing(2);

    schrift = SchriftAuswahl(this);
    schrift->setMinimumContentsLength(14);
    schrift->setToolTip(QStringLiteral("Schriftart"));

    groesse = GroessenAuswahl(this);
    groesse->setMinimumContentsLength(4);
    groesse->setToolTip(QStringLiteral("Schriftgröße"));

    // Each letter button is drawn in the style it sets.
    fett = knopf(this, QStringLiteral("F"), QStringLiteral("Fett"));
    QFont f = fett->font();
    f.setBold(true);
    fett->setFont(f);
    kursiv = knopf(this, QStringLiteral("K"), QStringLiteral("Kursiv"));
    f = kursiv->font();
    f.setItalic(true);
    kursiv->setFont(f);
    unterstrichen = knopf(this, QStringLiteral("U"), QStringLiteral("Unterstrichen"));
    f = unterstrichen->font();
    f.setUnderline(true);
    unterstrichen->setFont(f);
    links = knopf(this, QStringLiteral("Links"), QStringLiteral("Linksbündig"));
    zentriert = knopf(this, QStringLiteral("Mitte"), QStringLiteral("Zentriert"));
    rechts = knopf(this, QStringLiteral("Rechts"), QStringLiteral("Rechtsbündig"));
    block = knopf(this, QStringLiteral("Block"), QStringLiteral("Blocksatz"));

    l->addWidget(schrift);
    l->addWidget(groesse);
    l->addSpacing(6);
    l->addWidget(fett);
    l->addWidget(kursiv);
    l->addWidget(unterstrichen);
    l->addSpacing(6);
    l->addWidget(links);
    l->addWidget(zentriert);
    l->addWidget(rechts);
    l->addWidget(block);
    l->addStretch(1);

    // Picking from the list and pressing Return after typing both lead to the same handler.
    connect(schrift, &QComboBox::activated, this, [this] { schriftGewaehlt(); });
    connect(schrift->lineEdit(), &QLineEdit::returnPressed, this, [this] { schriftGewaehlt(); });
    connect(groesse, &QComboBox::activated, this, [this] { groesseGewaehlt(); });
    connect(groesse->lineEdit(), &QLineEdit::returnPressed, this, [this] { groesseGewaehlt(); });
    for (QToolButton* b : {fett, kursiv, unterstrichen})
        connect(b, &QToolButton::clicked, this, [this, b] { umschalten(b); });
    // The numbers are the Alignment values that aktualisiere compares against: 0 left, 1 right, 2
    // centred, 3 justified, which is not the on-screen order.
    connect(links, &QToolButton::clicked, this, [this] { ausrichten(0); });
    connect(rechts, &QToolButton::clicked, this, [this] { ausrichten(1); });
    connect(zentriert, &QToolButton::clicked, this, [this] { ausrichten(2); });
    connect(block, &QToolButton::clicked, this, [this] { ausrichten(3); });
    // Disabled until a control is attached; aktualisiere enables it.
    setEnabled(false);
}

TextControl* ButtonBar::control() const { return control_; }

void ButtonBar::verbinde(TextControl* c)
{
    // aktualisiere runs now for the new control and later on every StatusGeaendert.
    if (umhaengen(this, control_, verbindung_, c, &ButtonBar::aktualisiere))
        aktualisiere();
}

void ButtonBar::aktualisiere()
{
    setEnabled(control_ != nullptr);
    if (!control_)
        return;
    // While set, the change handlers return at once, so filling the widgets writes nothing back.
    setzt_ = true;
    const CharAttributes a = control_->zeichenFormat();
    // A mixed family or size leaves the box empty.
    schrift->setEditText(a.family ? *a.family : QString());
    groesse->setEditText(a.pointSize ? punkte(*a.pointSize) : QString());
    // An unset bold, italic or underline counts as unchecked, so a mixed selection shows the
    // button off.
    fett->setChecked(a.bold && *a.bold);
    kursiv->setChecked(a.italic && *a.italic);
    unterstrichen->setChecked(a.underline && *a.underline);
    const ParaAttributes p = control_->absatzFormat();
    // -1 stands for mixed alignment, and no alignment button is then checked.
    const int aus = p.alignment ? int(*p.alignment) : -1;
    links->setChecked(aus == 0);
    rechts->setChecked(aus == 1);
    zentriert->setChecked(aus == 2);
    block->setChecked(aus == 3);
    setzt_ = false;
}

void ButtonBar::zurueck()
{
    // A choice made in the bar takes the teacher back to the text. A box that Tab has left
    // gives up its text the same way, but the focus stays where the Tab put it.
    QWidget* f = QApplication::focusWidget();
    // Focus goes back only when nothing has it or it is still inside the bar; a Tab that moved it
    // elsewhere is respected.
    if (control_ && (!f || isAncestorOf(f)))
        control_->setFocus(Qt::OtherFocusReason);
}

void ButtonBar::schriftGewaehlt()
{
    if (setzt_ || !control_)
        return;
    const QString name = schrift->currentText().trimmed();
    // An empty name changes nothing, but the focus still returns to the text.
    if (!name.isEmpty()) {
        CharAttributes a;
        a.family = name;
        control_->setZeichenFormat(a);
    }
    zurueck();
}

void ButtonBar::groesseGewaehlt()
{
    if (setzt_ || !control_)
        return;
    const double p = liesPunkte(groesse->currentText());
    // Accepted range 1 to 1638 points: "10,5" applies 10.5, while "0,5" or unreadable text (0) is
    // rejected and the box is reset from the control.
    if (p >= 1 && p <= 1638) {
        CharAttributes a;
        a.pointSize = p;
        control_->setZeichenFormat(a);
    } else {
        aktualisiere();
    }
    zurueck();
}

void ButtonBar::umschalten(QToolButton* b)
{
    if (setzt_ || !control_)
        return;
    // Only the clicked attribute is set; isChecked already holds the state after the click's
    // toggle.
    CharAttributes a;
    if (b == fett)
        a.bold = b->isChecked();
    else if (b == kursiv)
        a.italic = b->isChecked();
    else
        a.underline = b->isChecked();
    control_->setZeichenFormat(a);
    zurueck();
}

void ButtonBar::ausrichten(int ausrichtung)
{
    if (setzt_ || !control_)
        return;
    ParaAttributes p;
    p.alignment = Alignment(ausrichtung);
    control_->setAbsatzFormat(p);
    // A click on the already checked button toggles it off; the refresh checks exactly the button
    // matching the control's alignment again.
    aktualisiere();
    zurueck();
}

// ---------------------------------------------------------------- Ruler

Ruler::Ruler(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

QSize Ruler::sizeHint() const
{
    return QSize(400, 25);
}

TextControl* Ruler::control() const { return control_; }

void Ruler::verbinde(TextControl* c)
{
    // qOverload picks the parameterless update, so every state change repaints the ruler.
    if (umhaengen(this, control_, verbindung_, c, qOverload<>(&QWidget::update)))
        update();
}

double Ruler::pixelVon(double twips) const
{
    if (!control_)
        return 0;
    // The control's transformation maps twips to viewport pixels, and versatz is the viewport
    // origin in ruler coordinates, so marks line up with the text: twips 0 at viewport x 40 with
    // the viewport starting at ruler x 5 gives 45.
    const QPointF v = control_->transformation().map(QPointF(twips, 0));
    const QPoint versatz = mapFromGlobal(control_->viewport()->mapToGlobal(QPoint(0, 0)));
    return versatz.x() + v.x();
}

double Ruler::twipsVon(double pixel) const
{
    if (!control_)
        return 0;
    const QPoint versatz = mapFromGlobal(control_->viewport()->mapToGlobal(QPoint(0, 0)));
    // Inverse of pixelVon: remove the viewport offset, then apply the inverse transformation.
    return control_->transformation().inverted().map(QPointF(pixel - versatz.x(), 0)).x();
}

Ruler::Einzuege Ruler::lies() const
{
    Einzuege e;
    const ParaAttributes p = control_->absatzFormat();
    // Mixed when any of the three indents is unset; missing values read as 0. Needs a non-null
    // control_, which every caller checks.
    e.gemischt = !p.leftIndent || !p.firstIndent || !p.rightIndent;
    e.links = p.leftIndent.value_or(0);
    e.erste = p.firstIndent.value_or(0);
    e.rechts = p.rightIndent.value_or(0);
    return e;
}

void Ruler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!control_)
        return;
    const int breite = control_->flow().textWidth();
    const double x0 = pixelVon(0);
    const double x1 = pixelVon(breite);
    const int h = height();
    // The white band spans the text width, from twips 0 to textWidth.
    p.fillRect(QRectF(x0, 3, x1 - x0, h - 6), Qt::white);
    p.setPen(palette().windowText().color());
    QFont f = font();
    f.setPixelSize(std::max(7, h / 3));
    p.setFont(f);
    // Centimetres, with half-centimetre ticks.
    for (int halb = 0; halb * TwipsPerCm / 2.0 <= breite; ++halb) {
        const double x = pixelVon(halb * TwipsPerCm / 2.0);
        if (halb % 2 == 0) {
            if (halb > 0)
                p.drawText(QRectF(x - 10, 3, 20, h - 6), Qt::AlignCenter, QString::number(halb / 2));
        } else {
            p.drawLine(QPointF(x, h / 2.0 - 2), QPointF(x, h / 2.0 + 2));
        }
    }
    // During a drag the markers show the dragged values rather than the control's; a mixed
    // paragraph without a drag gets no markers or tab stops.
    const Einzuege e = ziehen_ != Marke::Keine ? gezogen_ : lies();
    if (ziehen_ == Marke::Keine && e.gemischt)
        return;
    p.setBrush(QColor(90, 90, 90));
    p.setPen(Qt::NoPen);
    auto unten = [&](double x) {
        const QPointF pts[3] = {QPointF(x - 4, h - 1), QPointF(x + 4, h - 1), QPointF(x, h - 6)};
        p.drawPolygon(pts, 3);
    };
    auto oben = [&](double x) {
        const QPointF pts[3] = {QPointF(x - 4, 1), QPointF(x + 4, 1), QPointF(x, 6)};
        p.drawPolygon(pts, 3);
    };
    unten(pixelVon(e.links));
    // The first-line indent is relative to the left indent, so its marker sits at links + erste;
    // the right marker is measured back from the text width.
    oben(pixelVon(e.links + e.erste));
    unten(pixelVon(breite - e.rechts));
    const ParaAttributes pa = control_->absatzFormat();
    // Each tab stop is drawn as a small L at its position.
    if (pa.tabs) {
        p.setPen(QColor(60, 60, 60));
        for (const TabStop& t : *pa.tabs) {
            const double x = pixelVon(t.position);
            p.drawLine(QPointF(x, h - 8), QPointF(x, h - 3));
            p.drawLine(QPointF(x, h - 3), QPointF(x + 4, h - 3));
        }
    }
}

void Ruler::mousePressEvent(QMouseEvent* e)
{
    if (!control_ || e->button() != Qt::LeftButton)
        return;
    const Einzuege ein = lies();
    // Indents of a mixed selection cannot be dragged.
    if (ein.gemischt)
        return;
    const double x = e->position().x();
    const double y = e->position().y();
    const int breite = control_->flow().textWidth();
    auto nahe = [&](double px) { return std::abs(px - x) <= 5; };
    // With a first-line indent of 0 the top and left markers coincide; a press in the upper half
    // takes the first-line marker, lower down the left one, within 5 pixels.
    if (y < height() / 2.0 && nahe(pixelVon(ein.links + ein.erste)))
        ziehen_ = Marke::Erste;
    else if (nahe(pixelVon(ein.links)))
        ziehen_ = Marke::Links;
    else if (nahe(pixelVon(breite - ein.rechts)))
        ziehen_ = Marke::Rechts;
    else
        return;
    // The drag starts from the values just read.
    gezogen_ = ein;
}

void Ruler::mouseMoveEvent(QMouseEvent* e)
{
    if (!control_ || ziehen_ == Marke::Keine)
        return;
    const int breite = control_->flow().textWidth();
    // Whole millimetres.
    const double roh = twipsVon(e->position().x());
    // 56.7 twips is one millimetre: a raw 1000 gives 17.64, rounded to 18, about 1021 twips.
    const int tw = roundTwips(std::round(roh / 56.7) * 56.7);
    switch (ziehen_) {
    case Marke::Links:
        // Indents never go negative, and left and right stay at least 100 twips apart.
        gezogen_.links = std::clamp(tw, 0, breite - gezogen_.rechts - 100);
        break;
    case Marke::Erste:
        // The first-line position is clamped as an absolute value and stored relative to the left
        // indent, so it can be negative: left 1134 and a drag to 567 gives -567.
        gezogen_.erste = std::clamp(tw, 0, breite - gezogen_.rechts - 100) - gezogen_.links;
        break;
    case Marke::Rechts:
        // tw is an absolute position; the right indent is its distance from the end of the text
        // width.
        gezogen_.rechts = std::clamp(breite - tw, 0, breite - gezogen_.links - 100);
        break;
    case Marke::Keine:
        break;
    }
    update();
}

void Ruler::mouseReleaseEvent(QMouseEvent*)
{
    if (!control_ || ziehen_ == Marke::Keine)
        return;
    // Cleared first so the repaint after setAbsatzFormat reads the indents from the control again.
    ziehen_ = Marke::Keine;
    ParaAttributes p;
    // All three indents are written, including those not dragged.
    p.leftIndent = gezogen_.links;
    p.firstIndent = gezogen_.erste;
    p.rightIndent = gezogen_.rechts;
    control_->setAbsatzFormat(p);
    update();
}

// ---------------------------------------------------------------- StatusBar

QString kopfFussName(int art)
{
    // Any other value gives an empty name, and the status text then has no part prefix.
    switch (art) {
    case kopffuss::Kopf: return QStringLiteral("Kopfzeile");
    case kopffuss::KopfErsteSeite: return QStringLiteral("Kopfzeile erste Seite");
    case kopffuss::Fuss: return QStringLiteral("Fußzeile");
    case kopffuss::FussErsteSeite: return QStringLiteral("Fußzeile erste Seite");
    default: return QString();
    }
}

StatusBar::StatusBar(QWidget* parent)
    : QLabel(parent)
{
    setMargin(3);
}

TextControl* StatusBar::control() const { return control_; }

void StatusBar::verbinde(TextControl* c)
{
    // Connecting refreshes at once; later changes only schedule a refresh through vormerken.
    if (umhaengen(this, control_, verbindung_, c, &StatusBar::vormerken))
        aktualisiere();
}

void StatusBar::vormerken()
{
    // Many changes in a row give one refresh once the program is idle again.
    if (vorgemerkt_)
        return;
    vorgemerkt_ = true;
    // The queued call runs after the current event handling, and aktualisiere clears the flag
    // first so the next change schedules again.
    QMetaObject::invokeMethod(this, &StatusBar::aktualisiere, Qt::QueuedConnection);
}

void StatusBar::aktualisiere()
{
    vorgemerkt_ = false;
    if (!control_) {
        setText(QString());
        return;
    }
    const auto pos = control_->EingabePosition();
    QString teil = kopfFussName(control_->KopfFussAktiv());
    if (!teil.isEmpty())
        teil += QStringLiteral("    ");
    // The column from EingabePosition is shown plus one, so 0 reads as Spalte 1; the page and line
    // are shown as given.
    setText(teil
            + QStringLiteral("Seite %1 von %2    Zeile %3    Spalte %4    %5 %")
                  .arg(pos[0])
                  .arg(control_->SeitenZahl())
                  .arg(pos[1])
                  .arg(pos[2] + 1)
                  .arg(control_->Zoom()));
}

} // namespace velto::richtext
