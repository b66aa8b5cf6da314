/*
 * Shows a modal list of the given lines and writes the chosen line's number back into the
 * navigator's Pos. The constructor selects the line of the current Pos. ok() maps the selected row
 * (from 0) to Pos (from 1) and sets rueckgabe 0. Every other way out goes through reject(), which
 * sets rueckgabe 1 and leaves Pos alone. The event filter on the list can turn a typed character
 * into that same cancel.
 */
#include "masterdata/ui/SuchForm.h"

#include "masterdata/ui/Fenster.h"
#include "platform/ui/Knopf.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace velto {

SuchForm::SuchForm(VlGlobal& g, NavigatorBasis& nav, const QStringList& zeilen, const Einrichtung& e,
                   QWidget* parent)
    : QDialog(parent), m_g(g), m_nav(nav), m_e(e)
{
    setWindowTitle(e.titel);
    auto* l = new QVBoxLayout(this);
    Liste_Namen = new QListWidget(this);
    Liste_Namen->setObjectName(QStringLiteral("Liste_Namen"));
    if (e.festeSchrift) {
        QFont f(QStringLiteral("Courier New"), 8);
        f.setBold(true);
        f.setStyleHint(QFont::Monospace);
        Liste_Namen->setFont(f);
    }
    Liste_Namen->addItems(zeilen);
    // Every line readable without scrolling sideways.
    Liste_Namen->setMinimumWidth(Liste_Namen->sizeHintForColumn(0) + 2 * Liste_Namen->frameWidth() +
                                 Liste_Namen->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
    Liste_Namen->installEventFilter(this);
    l->addWidget(Liste_Namen);
    auto* k = new QHBoxLayout;
    Command1 = DialogKnopf(this, QStringLiteral("&OK"), QStringLiteral("Command1"), Eingabetaste::Standard);
    Bef_Abb = DialogKnopf(this, e.abbrechen, QStringLiteral("Bef_Abb"), Eingabetaste::Frei);
    k->addWidget(Command1);
    k->addWidget(Bef_Abb);
    l->addLayout(k);
    connect(Command1, &QPushButton::clicked, this, &SuchForm::ok);
    connect(Liste_Namen, &QListWidget::itemDoubleClicked, this, &SuchForm::ok);
    connect(Bef_Abb, &QPushButton::clicked, this, &SuchForm::reject);
    if (Liste_Namen->count() > 0)
        Liste_Namen->setCurrentRow(qBound(0, nav.pos() - 1, Liste_Namen->count() - 1));
    fenster::zentrieren(this);
}

void SuchForm::ok()
{
    const int r = Liste_Namen->currentRow();
    // No row selected, as with an empty list, counts as a cancel.
    if (r < 0) {
        reject();
        return;
    }
    m_rueckgabe = 0;
    // Rows count from 0 and Pos from 1, so row 2 becomes Pos 3.
    m_nav.setPos(r + 1);
    accept();
}

void SuchForm::reject()
{
    m_rueckgabe = 1;
    QDialog::reject();
}

bool SuchForm::eventFilter(QObject* o, QEvent* e)
{
    if (m_e.zeichenSchliesst && o == Liste_Namen && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Only printable text closes the list; arrows, Enter and Esc carry no printable character
        // and keep their usual handling. The key is swallowed, so it is not passed on to the list.
        if (!k->text().isEmpty() && k->text().at(0).isPrint()) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace velto
