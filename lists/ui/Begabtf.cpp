/*
 * A modal dialog for the gifted-pupil list. Two radio buttons pick grade level 10 or 11. Drucken
 * names the print job, lets the user choose the output unit and runs BegabtenLauf; Abbrechen
 * rejects. Each progress line of the run appears in Label1, and the dialog stays open after a
 * list.
 */
#include "lists/ui/Begabtf.h"

#include "lists/Begabte.h"
#include "platform/ui/Knopf.h"
#include "records/dienste/Zeilenausgabe.h"
#include "records/ui/Drckwahl.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velto {

Begabtf::Begabtf(VlGlobal& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setObjectName(QStringLiteral("Begabtf"));
    setWindowTitle(QString::fromUtf8("Begabtenförderung"));
    auto* l = new QVBoxLayout(this);
    Option1 = new QRadioButton(QString::fromUtf8("für Jahrgangsstufe 10"), this);
    Option2 = new QRadioButton(QString::fromUtf8("für Jahrgangsstufe 11"), this);
    Option1->setChecked(true);
    Label1 = new QLabel(this);
    Command1 = DialogKnopf(this, QStringLiteral("&Drucken"));
    Command2 = DialogKnopf(this, QStringLiteral("&Abbrechen"));
    l->addWidget(Option1);
    l->addWidget(Option2);
    l->addWidget(Label1);
    auto* k = new QHBoxLayout;
    k->addWidget(Command1);
    k->addWidget(Command2);
    l->addLayout(k);
    connect(Command1, &QPushButton::clicked, this, &Begabtf::drucken);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

int Begabtf::Zeigen(VlGlobal& g, QWidget* parent)
{
    Begabtf w(g, parent);
    return w.exec();
}

void Begabtf::drucken()
{
    const int stufe = Option2->isChecked() ? 11 : 10;
    // The job name carries the level plus one: level 10 gives "Begabtenförderung_Jgst11".
    AusgabeZustand(m_g).Auftrag = QString::fromUtf8("Begabtenförderung_Jgst%1").arg(stufe + 1);
    // An answer of 1 from the output-unit choice ends here without a list.
    if (DrckwahlZeigen(m_g, this) == 1)
        return;
    BegabtenLauf(m_g, stufe, [this](const QString& zeile) {
        Label1->setText(zeile);
        // repaint paints immediately rather than waiting for the event loop.
        Label1->repaint();
    });
}

} // namespace velto
