/*
 * Lets the user reorder the classes of the class directory. The KlassenOrdnung in m_modell holds
 * the entries, the selected row, and whether a class is picked up and which one; the dialog only
 * mirrors that state. Each action (double-click, "&OK", or a drop on one of the nine grey handles
 * beside the list) changes the model and then calls anzeigen, which rebuilds the list and the
 * labels from it. "&schließen" asks the model to store the order, runs nachSpeichern and accepts.
 * "&abbrechen" rejects and stores nothing.
 */
#include "masterdata/ui/Sort_Kl.h"

#include "masterdata/ui/Fenster.h"
#include "platform/ui/Knopf.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {
// Marks a drag as coming from one of this dialog's handles. Its payload is the handle index as
// text.
const char* kMime = "application/x-velto-klassenzeile";
}

Sort_Kl::Sort_Kl(VlGlobal& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setObjectName(QStringLiteral("Sort_Kl"));
    setWindowTitle(QStringLiteral("Einsortierung der Klassen"));
    auto* haupt = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Klasse wählen"), this);
    QFont f1 = Label1->font();
    f1.setBold(true);
    f1.setUnderline(true);
    Label1->setFont(f1);
    haupt->addWidget(Label1);
    Label2 = new QLabel(QStringLiteral("mit Doppel-Klick oder Enter oder die markierte Klasse an der Spalte links mit der "
                                       "Maus an die gewünschte Position ziehen."),
                        this);
    Label2->setWordWrap(true);
    haupt->addWidget(Label2);

    auto* mitte = new QHBoxLayout;
    auto* griffe = new QVBoxLayout;
    griffe->setSpacing(0);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    QFont fest(QStringLiteral("Courier New"));
    fest.setPointSizeF(9.75);
    fest.setBold(true);
    fest.setStyleHint(QFont::Monospace);
    List1->setFont(fest);
    // One row height is shared by the list rows and the handles, so that handle k stays level with
    // visible row k.
    const int zeile = QFontMetrics(fest).height() + 2;
    // Exactly nine rows fit in the list, one for each handle.
    List1->setFixedHeight(9 * zeile + 2 * List1->frameWidth());
    List1->setUniformItemSizes(true);
    // Handle k stands beside the k-th visible row. The event filter takes its presses, drag-enters
    // and drops.
    for (int k = 0; k < 9; ++k) {
        auto* d = new QLabel(this);
        d->setObjectName(QStringLiteral("DPic%1").arg(k));
        d->setFixedSize(zeile - 2, zeile - 2);
        d->setStyleSheet(QStringLiteral("background: grey"));
        d->setAcceptDrops(true);
        d->installEventFilter(this);
        DPic[size_t(k)] = d;
        griffe->addWidget(d);
        griffe->addSpacing(2);
    }
    griffe->addStretch(1);
    mitte->addLayout(griffe);
    mitte->addWidget(List1, 1);
    auto* rechts = new QVBoxLayout;
    Label3 = new QLabel(this);
    Label4 = new QLabel(this);
    Label4->setFont(fest);
    rechts->addWidget(Label3);
    rechts->addWidget(Label4);
    rechts->addStretch(1);
    OK = DialogKnopf(this, QStringLiteral("&OK"), QStringLiteral("OK"), Eingabetaste::Standard);
    Schliessen = DialogKnopf(this, QStringLiteral("&schließen"), QStringLiteral("Schliessen"), Eingabetaste::Frei);
    Abbrechen = DialogKnopf(this, QStringLiteral("&abbrechen"), QStringLiteral("Abbrechen"), Eingabetaste::Frei);
    rechts->addWidget(OK);
    rechts->addWidget(Schliessen);
    rechts->addWidget(Abbrechen);
    mitte->addLayout(rechts);
    haupt->addLayout(mitte);

    // The clear in anzeigen reports row -1, which must not overwrite the model's selection.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r >= 0)
            m_modell.auswahl = r;
    });
    // A click on the list makes "&OK" the next step; Enter then picks up or inserts.
    connect(List1, &QListWidget::itemClicked, this, [this] { OK->setFocus(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { okOderDoppelklick(); });
    connect(OK, &QPushButton::clicked, this, [this] {
        List1->setFocus();
        okOderDoppelklick();
    });
    connect(Schliessen, &QPushButton::clicked, this, &Sort_Kl::schliessen);
    connect(Abbrechen, &QPushButton::clicked, this, &Sort_Kl::reject);

    m_modell.laden(m_g);
    anzeigen();
    fenster::zentrieren(this);
}

int Sort_Kl::ersteSichtbare() const
{
    // The row under the top-left corner of the viewport is the first visible one. An empty list
    // gives 0.
    const QModelIndex i = List1->indexAt(QPoint(2, 2));
    return i.isValid() ? i.row() : 0;
}

void Sort_Kl::anzeigen()
{
    List1->clear();
    List1->addItems(m_modell.eintraege);
    List1->setCurrentRow(m_modell.auswahl);
    Label1->setText(m_modell.aufgenommen ? QStringLiteral("Klasse einsortieren vor") : QStringLiteral("Klasse wählen"));
    Label3->setText(m_modell.aufgenommen ? QStringLiteral("gewählt") : QString());
    Label4->setText(m_modell.aufgenommenEintrag);
    // With a class picked up the order is not complete and cannot be stored.
    Schliessen->setEnabled(!m_modell.aufgenommen);
}

void Sort_Kl::okOderDoppelklick()
{
    // With no current row, row 0 is used.
    m_modell.auswahl = qMax(0, List1->currentRow());
    m_modell.okOderDoppelklick();
    anzeigen();
}

bool Sort_Kl::ziehen(int k, int j)
{
    const int erste = ersteSichtbare();
    // Handles count from the first visible row: with row 10 at the top, handle 2 means row 12.
    // Only the selected row can be moved.
    if (k < 0 || k > 8 || j < 0 || j > 8 || erste + k != List1->currentRow())
        return false;
    if (!m_modell.ziehen(erste + k, erste + j))
        return false;
    anzeigen();
    return true;
}

void Sort_Kl::schliessen()
{
    if (!m_modell.speichern(m_g))
        return;
    if (nachSpeichern)
        nachSpeichern();
    accept();
}

bool Sort_Kl::eventFilter(QObject* o, QEvent* e)
{
    // Finds the handle the event belongs to. An object that is not a handle gives 9 and is passed
    // on to the base filter.
    const int k = DPic.size() ? int(std::find(DPic.begin(), DPic.end(), o) - DPic.begin()) : -1;
    if (k < 0 || k >= 9)
        return QDialog::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        // A drag starts only at the handle beside the selected row.
        if (m_modell.aufgenommen || ersteSichtbare() + k != List1->currentRow())
            return true;
        m_zugVon = k;
        auto* drag = new QDrag(DPic[size_t(k)]);
        auto* mime = new QMimeData;
        mime->setData(QLatin1String(kMime), QByteArray::number(k));
        drag->setMimeData(mime);
        // exec blocks until the drop or the cancel, so m_zugVon is set only while the drag runs.
        drag->exec(Qt::MoveAction);
        m_zugVon = -1;
        return true;
    }
    case QEvent::DragEnter: {
        auto* d = static_cast<QDragEnterEvent*>(e);
        // Drags of any other format are not accepted, so they cannot drop on a handle.
        if (d->mimeData()->hasFormat(QLatin1String(kMime)))
            d->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        // The source handle comes from the payload, and ziehen checks it against the selected row
        // once more.
        const int von = d->mimeData()->data(QLatin1String(kMime)).toInt();
        ziehen(von, k);
        d->acceptProposedAction();
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace velto
