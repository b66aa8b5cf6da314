/*
 * Shows a modal pick list of the class names from the class directory in VlGlobal and records how
 * it was left in m_abbruch. The constructor fills the list. zeigen sets m_abbruch to 0 and runs
 * exec. ok writes the chosen 1-based position into the shared KlSchuelerPos and accepts. reject
 * and the close event set -1. Every fill resets KlSchuelerPos to 1.
 */
#include "masterdata/ui/KlaBox.h"

#include "masterdata/ui/Fenster.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Knopf.h"
#include "records/Maske.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

KlaBox::KlaBox(VlGlobal& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setObjectName(QStringLiteral("KlaBox"));
    setWindowTitle(QStringLiteral("Klasse:"));
    auto* l = new QVBoxLayout(this);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    l->addWidget(List1);
    auto* k = new QHBoxLayout;
    Ok = DialogKnopf(this, QStringLiteral("&Ok"), QStringLiteral("Ok"), Eingabetaste::Standard);
    Abbrechen = DialogKnopf(this, QStringLiteral("&abbrechen"), QStringLiteral("Abbrechen"), Eingabetaste::Frei);
    k->addWidget(Ok);
    k->addWidget(Abbrechen);
    l->addLayout(k);
    connect(Ok, &QPushButton::clicked, this, &KlaBox::ok);
    connect(Abbrechen, &QPushButton::clicked, this, &KlaBox::reject);
    connect(List1, &QListWidget::itemDoubleClicked, this, &KlaBox::ok);
    fuellen();
    fenster::zentrieren(this);
}

void KlaBox::fuellen()
{
    List1->clear();
    // Directory entries start at index 1, so row r shows KlVerzName[r + 1]. The loop stops at
    // KlVerzAnzahl or at the end of the vector, whichever comes first.
    for (int i = 1; i <= m_g.KlVerzAnzahl && size_t(i) < m_g.KlVerzName.size(); ++i)
        List1->addItem(m_g.KlVerzName[size_t(i)]);
    if (List1->count() > 0)
        List1->setCurrentRow(0);
    m_g.KlSchuelerPos = 1;
}

qint16 KlaBox::zeigen()
{
    m_abbruch = 0;
    exec();
    return m_abbruch;
}

void KlaBox::ok()
{
    const int i = List1->currentRow();
    if (i < 0 || !List1->currentItem() || !List1->currentItem()->isSelected()) {
        msgBox(QStringLiteral("Keine Klasse ausgewählt!"), AnwendungsTitel);
        return;
    }
    // This matches the 1-based fill: row 2 stores position 3, which names KlVerzName[3].
    m_g.KlSchuelerPos = qint16(i + 1);
    m_abbruch = 0;
    done(QDialog::Accepted);
}

void KlaBox::reject()
{
    m_abbruch = -1;
    // Cancelling puts the highlight back on the stored position, so position 3 selects row 2
    // again.
    if (m_g.KlSchuelerPos >= 1 && m_g.KlSchuelerPos <= List1->count())
        List1->setCurrentRow(m_g.KlSchuelerPos - 1);
    QDialog::reject();
}

void KlaBox::closeEvent(QCloseEvent* e)
{
    m_abbruch = -1;
    QDialog::closeEvent(e);
}

} // namespace velto
