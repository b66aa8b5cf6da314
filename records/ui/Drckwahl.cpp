/*
 * A modal dialog for choosing the output unit. ok reads the checked option and hands its unit to
 * DrckwahlOk; an answer of 0 accepts the dialog. Any other answer, and any cancel, leaves
 * rueckgabe nonzero. DrckwahlZeigen builds the dialog on the stack, runs it and returns rueckgabe,
 * not exec's result.
 */
#include "records/ui/Drckwahl.h"

#include "platform/ui/Knopf.h"
#include "records/dienste/Zeilenausgabe.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

Drckwahl::Drckwahl(VlGlobal& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setObjectName(QStringLiteral("Drckwahl"));
    setWindowTitle(QStringLiteral("Ausgabeeinheit wählen"));
    auto* frame = new QGroupBox(QStringLiteral("Ausgabeeinheit"), this);
    frame->setObjectName(QStringLiteral("Frame2"));
    opt_Drucker = new QRadioButton(QStringLiteral("1. Drucker"), frame);
    opt_Drucker->setObjectName(QStringLiteral("opt_Drucker"));
    Opt_Bildschirm = new QRadioButton(QStringLiteral("2. Bildschirm"), frame);
    Opt_Bildschirm->setObjectName(QStringLiteral("Opt_Bildschirm"));
    Opt_Datei = new QRadioButton(QStringLiteral("3. Datei"), frame);
    Opt_Datei->setObjectName(QStringLiteral("Opt_Datei"));
    // The printer is preselected, so "&Ok" without a change chooses the printer.
    opt_Drucker->setChecked(true);
    auto* optionen = new QVBoxLayout(frame);
    optionen->addWidget(opt_Drucker);
    optionen->addWidget(Opt_Bildschirm);
    optionen->addWidget(Opt_Datei);

    Command1 = DialogKnopf(this, QStringLiteral("&Ok"), QStringLiteral("Command1"), Eingabetaste::Standard);
    Command2 = DialogKnopf(this, QStringLiteral("&Abbruch"), QStringLiteral("Command2"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(Command1);
    knoepfe->addWidget(Command2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(knoepfe);

    // The window is as wide as its title needs, which the window manager would otherwise cut
    // ("Ausg…ählen"): the title's text plus the title bar's icon and buttons.
    setMinimumWidth(std::max(minimumSizeHint().width(), fontMetrics().horizontalAdvance(windowTitle()) + 140));

    connect(Command1, &QPushButton::clicked, this, &Drckwahl::ok);
    connect(Command2, &QPushButton::clicked, this, &Drckwahl::reject);
}

void Drckwahl::ok()
{
    // The three options share one group box, so at most one is checked. File is tested first, then
    // screen, and the printer is the fallback.
    const qint16 einheit = Opt_Datei->isChecked()        ? EinheitDatei
                           : Opt_Bildschirm->isChecked() ? EinheitBildschirm
                                                         : EinheitDrucker;
    // DrckwahlOk's answer is kept as is. For a nonzero answer, QDialog::reject is called directly
    // so that the override does not overwrite the answer with 1.
    m_rueckgabe = DrckwahlOk(m_g, einheit);
    if (m_rueckgabe == 0)
        accept();
    else
        QDialog::reject();
}

void Drckwahl::reject()
{
    // "&Abbruch", Escape and the close box.
    m_rueckgabe = 1;
    // m_rueckgabe also starts at 1, so any way of closing other than a successful "&Ok" answers 1.
    QDialog::reject();
}

qint16 DrckwahlZeigen(VlGlobal& g, QWidget* parent)
{
    Drckwahl w(g, parent);
    w.exec();
    // exec's result is ignored; rueckgabe carries the answer.
    return w.rueckgabe();
}

} // namespace velto
