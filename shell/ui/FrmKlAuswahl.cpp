/*
 * Shows the modal choice of the data folder and keeps in m_ergebnis how it was left;
 * DatenordnerWaehlen reads that value after exec and ignores exec's own return. A listed folder is
 * taken through AuswahlUebernehmen, and another place through AnderenSpeicherortWaehlen. Each
 * button path sets Gewaehlt or Abgebrochen before it ends the dialog. The close box ends it
 * without touching m_ergebnis, so it stays Geschlossen.
 */
#include "shell/ui/FrmKlAuswahl.h"

#include "platform/ui/Knopf.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

frmKlAuswahl::frmKlAuswahl(VlGlobal& g, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_g(g)
{
    setObjectName(QStringLiteral("frmKlAuswahl"));
    setWindowTitle(QStringLiteral("Auswahl vorhandener Zeugnisdaten"));
    setModal(true);

    lblInttro0 = new QLabel(
        QStringLiteral("In folgenden Ordnern wurden aktuelle Zeugnisdaten gefunden. Bitte wählen Sie aus:"), this);
    lblInttro0->setObjectName(QStringLiteral("lblInttro0"));
    lblInttro0->setWordWrap(true);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdOK = DialogKnopf(this, QStringLiteral("OK"), QStringLiteral("cmdOK"), Eingabetaste::Standard);
    cmdAbbrechen = DialogKnopf(this, QStringLiteral("Abbrechen"), QStringLiteral("cmdAbbrechen"), Eingabetaste::Frei);
    lblSpeicherort = new QLabel(QStringLiteral("Anderen Speicherort wählen:"), this);
    lblSpeicherort->setObjectName(QStringLiteral("lblSpeicherort"));
    cmdSpeicherort = DialogKnopf(this, QStringLiteral("Durchsuchen"), QStringLiteral("cmdSpeicherort"), Eingabetaste::Frei);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(cmdOK);
    knoepfe->addWidget(cmdAbbrechen);
    auto* anders = new QHBoxLayout;
    anders->addWidget(lblSpeicherort);
    anders->addStretch(1);
    anders->addWidget(cmdSpeicherort);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInttro0);
    layout->addWidget(List1, 1);
    layout->addLayout(knoepfe);
    layout->addSpacing(8);
    layout->addLayout(anders);
    resize(560, 320);

    connect(cmdOK, &QPushButton::clicked, this, &frmKlAuswahl::uebernehmen);
    connect(List1, &QListWidget::itemDoubleClicked, this, &frmKlAuswahl::uebernehmen);
    // "Abbrechen" must set Abgebrochen itself, because reject() alone would leave Geschlossen, and
    // the caller treats the two differently.
    connect(cmdAbbrechen, &QPushButton::clicked, this, [this] {
        m_ergebnis = AuswahlErgebnis::Abgebrochen;
        reject();
    });
    connect(cmdSpeicherort, &QPushButton::clicked, this, &frmKlAuswahl::speicherort);
}

void frmKlAuswahl::setKandidaten(const QStringList& kandidaten)
{
    List1->clear();
    List1->addItems(kandidaten);
    // Preselecting row 0 lets OK or Enter work without a click; an empty list has no current item,
    // so OK then does nothing.
    if (List1->count() > 0)
        List1->setCurrentRow(0);
}

void frmKlAuswahl::keyPressEvent(QKeyEvent* event)
{
    // Esc is "Abbrechen"; only the close box leaves the data folder as it was.
    if (event->key() == Qt::Key_Escape) {
        cmdAbbrechen->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmKlAuswahl::uebernehmen()
{
    const QListWidgetItem* item = List1->currentItem();
    // No current item (an empty list): the dialog stays open and the result is unchanged.
    if (!item)
        return;
    AuswahlUebernehmen(m_g, item->text());
    m_ergebnis = AuswahlErgebnis::Gewaehlt;
    accept();
}

void frmKlAuswahl::speicherort()
{
    // The choice is hidden while the browse dialog runs, and afterwards it always ends; a
    // cancelled browse does not return to the list but answers Abgebrochen.
    hide();
    m_ergebnis = AnderenSpeicherortWaehlen(m_g) ? AuswahlErgebnis::Gewaehlt : AuswahlErgebnis::Abgebrochen;
    // done() is given Accepted or Rejected to match the result, though only ergebnis() carries the
    // answer out.
    done(m_ergebnis == AuswahlErgebnis::Gewaehlt ? QDialog::Accepted : QDialog::Rejected);
}

AuswahlErgebnis DatenordnerWaehlen(VlGlobal& g, const QStringList& kandidaten, QWidget* parent)
{
    frmKlAuswahl w(g, parent);
    w.setKandidaten(kandidaten);
    w.exec();
    return w.ergebnis();
}

} // namespace velto
