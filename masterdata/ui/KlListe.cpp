/*
 * Shows the pupil list of one class as plain text in a dialog whose only button accepts it.
 */
#include "masterdata/ui/KlListe.h"

#include "masterdata/KlassenDaten.h"
#include "masterdata/ui/Fenster.h"
#include "platform/ui/Knopf.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

KlListeFenster::KlListeFenster(VlGlobal& g, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KlListe"));
    setWindowTitle(QStringLiteral("Klassenlise"));
    auto* l = new QVBoxLayout(this);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l->addWidget(Text1);
    // "&gelesen" only closes the dialog; the text below is built once, from the class at
    // g.KlSchuelerPos, and edits to it go nowhere.
    Gelesen = DialogKnopf(this, QStringLiteral("&gelesen"), QStringLiteral("Gelesen"));
    l->addWidget(Gelesen);
    connect(Gelesen, &QPushButton::clicked, this, &QDialog::accept);
    // The box shows line feeds; the text has CR LF line ends.
    QString text = KlassenSchuelerText(g, g.KlSchuelerPos);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setPlainText(text);
    fenster::zentrieren(this);
}

} // namespace velto
