#include "shell/ui/Pwort.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Knopf.h"
#include "shell/Passwort.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

Pwort::Pwort(VlGlobal& g, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_g(g)
{
    setObjectName(QStringLiteral("Pwort"));
    setWindowTitle(QStringLiteral("Passworteingabe"));
    setModal(true);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Bezeichnung1 = new QLabel(QStringLiteral("Geben Sie Ihr Passwort ein:"), this);
    Bezeichnung1->setObjectName(QStringLiteral("Bezeichnung1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setEchoMode(QLineEdit::Password);
    Text1->setMaxLength(5);
    // The entry is a secret: no copying out of the box, no input history.
    Text1->setContextMenuPolicy(Qt::NoContextMenu);
    Text1->setAttribute(Qt::WA_InputMethodEnabled, false);
    Befehl1 = DialogKnopf(this, QStringLiteral("&OK"), QStringLiteral("Befehl1"), Eingabetaste::Standard);
    Befehl2 = DialogKnopf(this, QStringLiteral("&Abbrechen"), QStringLiteral("Befehl2"), Eingabetaste::Frei);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(Befehl1);
    knoepfe->addWidget(Befehl2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Bezeichnung1);
    layout->addWidget(Text1);
    layout->addLayout(knoepfe);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Befehl1, &QPushButton::clicked, this, &Pwort::ok);
    connect(Befehl2, &QPushButton::clicked, this, &Pwort::abbrechen);
}

void Pwort::showEvent(QShowEvent* event)
{
    // Every showing starts afresh with the password stored now.
    m_gelesen = PasswortLesen(m_g, m_gespeichert);
    // A data set without a password (as a class is handed to its teacher) opens with an empty
    // entry; a teacher who types the school's password would only be told it is wrong.
    Bezeichnung1->setText(m_gelesen && m_gespeichert.trimmed().isEmpty()
                              ? QStringLiteral("Diese Zeugnisdaten haben kein Passwort: lassen Sie das Feld leer und "
                                               "klicken Sie auf OK.")
                              : QStringLiteral("Geben Sie Ihr Passwort ein:"));
    setWindowTitle(QStringLiteral("Passworteingabe"));
    Text1->clear();
    Text1->setFocus();
    QDialog::showEvent(event);
}

void Pwort::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        abbrechen();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Pwort::closeEvent(QCloseEvent* event)
{
    // No close box is offered; a close from outside counts as a cancel.
    if (isVisible())
        m_abbruch = -1;
    QDialog::closeEvent(event);
}

void Pwort::ok()
{
    // A school record that could not be read matches no entry.
    if (m_gelesen && PasswortPasst(Text1->text(), m_gespeichert)) {
        ZugriffZaehlen(m_g);
        m_abbruch = 0;
        accept();
        return;
    }
    if (msgBox(QStringLiteral("Falsches Paßwort!"), QStringLiteral("Paßworteingabe"), MsgIcon::None, MsgButtons::OkCancel)
        == MsgAnswer::Ok) {
        Text1->clear();
        Text1->setFocus();
        return;
    }
    m_abbruch = -1;
    reject();
}

void Pwort::abbrechen()
{
    m_abbruch = -1;
    reject();
}

bool PasswortAbfragen(VlGlobal& g, QWidget* parent)
{
    Pwort p(g, parent);
    p.Label1->setText(QStringLiteral("Datendateipfad: ") + g.DatPfad);
    p.exec();
    return p.abbruch() == 0;
}

} // namespace velto
