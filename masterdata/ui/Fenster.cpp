/*
 * Implements the shared window helpers: centring, caption labels, minimum box and key-text widths,
 * the title-width holder and the store-or-discard question. zentrieren calls titelBreitHalten
 * before adjustSize, so the title minimum is already part of the size that gets centred.
 */
#include "masterdata/ui/Fenster.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/QtDialogs.h"
#include "records/dienste/Klassen.h"
#include "records/Maske.h"
#include "records/dienste/Schluessel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>

namespace velto::fenster {

void zentrieren(QWidget* w)
{
    titelBreitHalten(w);
    w->adjustSize();
    // Without a primary screen the window keeps its current position.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        // Example: on an available area of 1920×1040 at 0,0, a 400×300 window moves to 760, 370.
        w->move(r.x() + (r.width() - w->width()) / 2, r.y() + (r.height() - w->height()) / 2);
    }
}

QLabel* beschriftung(const char* text, QWidget* parent)
{
    QString t = QString::fromUtf8(text);
    // Only a hyphen or slash followed by a blank breaks, and the blank becomes the line feed;
    // "a-b" stays on one line.
    t.replace(QLatin1String("- "), QLatin1String("-\n"));
    t.replace(QLatin1String("/ "), QLatin1String("/\n"));
    return new QLabel(t, parent);
}

int boxBreite(const QLineEdit* box, int entworfen, int zeichen)
{
    const QFontMetrics fm(box->font());
    // Frame and text margins of the box.
    const int rand = 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) + 8;
    // zeichen is clamped to 1–3, so 0 still measures one "W" and 40 measures three; the designed
    // width wins whenever it is larger.
    return qMax(entworfen, fm.horizontalAdvance(QString(qBound(1, zeichen, 3), QLatin1Char('W'))) + rand);
}

int schlTextBreite(VlGlobal& g, int feldNr, const QLabel* label)
{
    TextListe liste;
    SchlAuswahl(g, liste, feldNr);
    const int schluessel = MaskenFeldVon(g, feldNr).MaxLaenge;
    const QFontMetrics fm(label->font());
    int breite = 0;
    for (const QString& z : liste.zeilen)
        breite = qMax(breite, fm.horizontalAdvance(z.mid(schluessel + 1).trimmed()));
    // The margins and 4 px of slack are added only when some text was measured, so an empty list
    // gives 0.
    return breite > 0 ? breite + 2 * label->margin() + 4 : 0;
}

void titelBreitHalten(QWidget* w)
{
    const int breite = FensterTitelBreite(w->windowTitle());
    QLayout* l = w->layout();
    if (!l) {
        // A window without a layout only raises its minimum width and never lowers a larger one.
        w->setMinimumWidth(qMax(w->minimumWidth(), breite));
        return;
    }
    // An empty strip in the window's own layout holds it open, so the layout still sets the
    // window's minimum size from everything else it holds.
    auto* halter = w->findChild<QWidget*>(QStringLiteral("titelHalter"), Qt::FindDirectChildrenOnly);
    // The holder is made once and then found by name, so repeated calls only update its width; a
    // grid gets it in a new bottom row spanning all columns.
    if (!halter) {
        halter = new QWidget(w);
        halter->setObjectName(QStringLiteral("titelHalter"));
        halter->setFixedHeight(0);
        if (auto* grid = qobject_cast<QGridLayout*>(l))
            grid->addWidget(halter, grid->rowCount(), 0, 1, grid->columnCount());
        else
            l->addWidget(halter);
    }
    halter->setMinimumWidth(breite);
}

bool speichernOderVerwerfen(const std::function<bool()>& speichern)
{
    // The question appears only after speichern fails, and only "Ja" lets the way out go on.
    if (speichern())
        return true;
    return msgBox(QString::fromUtf8("Die Änderungen wurden nicht gespeichert.\r\n"
                                    "Wollen Sie die Änderungen verwerfen?\r\n"
                                    "Mit „Nein“ bleibt das Fenster mit Ihren Eingaben offen."),
                  AnwendungsTitel, MsgIcon::Question, MsgButtons::YesNo, 2)
           == MsgAnswer::Yes;
}

} // namespace velto::fenster
