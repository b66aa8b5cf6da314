/*
 * Changes the data set's password. PasswortAendern first asks for the current password, then loads
 * the mask MASKPASS and shows Paendern, whose one entry field is bound to mask field 1. Each typed
 * value passes a space check and the mask's field check, with the entry hidden in any message. OK
 * checks again and saves with PasswortSpeichern, whose answer closes the window, keeps it open or
 * marks the program to end. m_abbruch is -1 on every cancel or end path and 0 after a save.
 */
#include "shell/ui/Paendern.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Knopf.h"
#include "records/DateiOeffnen.h"
#include "records/dienste/Feldpruefung.h"
#include "records/Maske.h"
#include "records/ui/MaskenBindung.h"
#include "shell/Passwort.h"
#include "shell/ui/Pwort.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

// While a typed password is checked: a message that begins with the entry (as the
// validation's box does) shows "*" in its place.
class VerdeckteEingabe : public Dialogs {
public:
    // m_innen is taken before setDialogs(this), so the forwarding reaches the dialogs active
    // before and never this object again.
    explicit VerdeckteEingabe(const QString& geheim)
        : m_innen(dialogs())
        , m_vorher(installedDialogs())
        , m_geheim(geheim)
    {
        setDialogs(this);
    }
    // The dialogs installed before are put back when the check's scope ends, so only messages
    // raised during that one check are masked.
    ~VerdeckteEingabe() override { setDialogs(m_vorher); }

    MsgAnswer message(const MessageRequest& request) override
    {
        MessageRequest r = request;
        // Only a message that begins with the entry is changed: with the entry "ab1", "ab1 ist
        // ungültig" becomes "*** ist ungültig". An empty entry changes nothing.
        if (!m_geheim.isEmpty() && r.text.startsWith(m_geheim))
            r.text = QString(m_geheim.size(), QLatin1Char('*')) + r.text.mid(m_geheim.size());
        return m_innen.message(r);
    }
    QString openFile(const FileRequest& r) override { return m_innen.openFile(r); }
    QString saveFile(const FileRequest& r) override { return m_innen.saveFile(r); }
    QString chooseFolder(const FileRequest& r) override { return m_innen.chooseFolder(r); }
    FontChoice chooseFont(const FontRequest& r) override { return m_innen.chooseFont(r); }
    QString inputText(const InputRequest& r) override { return m_innen.inputText(r); }

private:
    Dialogs& m_innen;
    Dialogs* m_vorher;
    QString m_geheim;
};

// Strips only spaces from both ends, not other white space: "  ab " gives "ab", and "   " gives an
// empty string.
QString ohneRandBlanks(QString t)
{
    while (t.startsWith(QLatin1Char(' ')))
        t.remove(0, 1);
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t;
}

} // namespace

Paendern::Paendern(VlGlobal& g, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_g(g)
{
    setObjectName(QStringLiteral("Paendern"));
    setWindowTitle(QStringLiteral("Passwort ändern"));
    setModal(true);

    Bezeichnung1 = new QLabel(QStringLiteral("Geben Sie Ihr neues Passwort ein:"), this);
    Bezeichnung1->setObjectName(QStringLiteral("Bezeichnung1"));
    cFieldData0 = new QLineEdit(this);
    cFieldData0->setObjectName(QStringLiteral("cFieldData0"));
    cFieldData0->setEchoMode(QLineEdit::Password);
    // Entries are at most five characters long.
    cFieldData0->setMaxLength(5);
    cFieldData0->setContextMenuPolicy(Qt::NoContextMenu);
    cFieldData0->setAttribute(Qt::WA_InputMethodEnabled, false);
    Befehl1_0 = DialogKnopf(this, QStringLiteral("&OK"), QStringLiteral("Befehl1_0"), Eingabetaste::Standard);
    Befehl1_1 = DialogKnopf(this, QStringLiteral("&Abbrechen"), QStringLiteral("Befehl1_1"), Eingabetaste::Frei);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(Befehl1_0);
    knoepfe->addWidget(Befehl1_1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Bezeichnung1);
    layout->addWidget(cFieldData0);
    layout->addLayout(knoepfe);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    MaskenBindung::Optionen opt;
    opt.alterWertBeiFokus = false;
    opt.enter = MaskenBindung::Enter::SendeTab;
    m_bindung = new MaskenBindung(g, opt, this);
    m_bindung->setHilfename(QStringLiteral("HPASS.DAT"));
    // The field is widget 0 of the binding and is checked as mask field 1; setText(0, …) in
    // showEvent refers to the same widget.
    m_bindung->binde(cFieldData0, 1);
    m_bindung->setVorpruefung([this](int, const QString& wert) { return vorpruefen(wert); });

    connect(Befehl1_0, &QPushButton::clicked, this, &Paendern::ok);
    connect(Befehl1_1, &QPushButton::clicked, this, &Paendern::abbrechen);
}

void Paendern::showEvent(QShowEvent* event)
{
    // AktSchule was read by the prompt just before. The stored password counts as the last
    // accepted value, so a refused entry gives it back rather than an empty box.
    const QString gespeichert = ohneRandBlanks(m_g.AktSchule.text(SchulSatz::S_PASSWORT));
    m_bindung->setText(0, gespeichert);
    // The stored password is set as the old value, so a refused entry is replaced by it rather
    // than left empty.
    m_bindung->setAlterWert(gespeichert);
    m_bindung->setGeaendert(false);
    cFieldData0->setFocus();
    QDialog::showEvent(event);
}

void Paendern::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        abbrechen();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Paendern::closeEvent(QCloseEvent* event)
{
    // A close while the window is visible counts as a cancel.
    if (isVisible())
        m_abbruch = -1;
    QDialog::closeEvent(event);
}

bool Paendern::vorpruefen(const QString& wert)
{
    // The space rule is checked first, with its own box; the mask check runs only for an entry
    // that passed it.
    if (!PasswortZulaessig(wert)) {
        msgBox(PasswortLeerzeichenText(), QStringLiteral("Eingabefehler"));
        return false;
    }
    // The mask's own check, with the entry kept out of its message; an accepted value is
    // checked once more (silently) by the binding, which takes its adjusted form.
    VerdeckteEingabe verdeckt(wert);
    QString w = wert;
    // PruefeFeld answers 0 when the value is accepted. It works on the copy w, because it may
    // change its argument.
    return PruefeFeld(m_g, 1, w) == 0;
}

void Paendern::ok()
{
    // A value still refused by the field check stops OK here; its box has already been shown.
    if (!m_bindung->pruefeOffenesFeld())
        return;
    const QString neu = cFieldData0->text();
    // The space rule is applied again to the text as it stands when OK is pressed.
    if (!PasswortZulaessig(neu)) {
        msgBox(PasswortLeerzeichenText(), QStringLiteral("Eingabefehler"));
        cFieldData0->setFocus();
        return;
    }
    switch (PasswortSpeichern(m_g, neu)) {
    case PasswortAenderung::Gespeichert:
        m_abbruch = 0;
        accept();
        return;
    case PasswortAenderung::NichtGeschrieben:
        // The file-error box has been shown; nothing changed, the window stays.
        cFieldData0->setFocus();
        return;
    // The window closes with accept(), but m_beenden makes PasswortAendern answer false, so the
    // caller ends the program.
    case PasswortAenderung::Beenden:
        m_beenden = true;
        m_abbruch = -1;
        accept();
        return;
    }
}

void Paendern::abbrechen()
{
    m_abbruch = -1;
    reject();
}

bool PasswortAendern(VlGlobal& g, QWidget* parent)
{
    // A cancelled or failed prompt for the current password leaves everything unchanged, and the
    // program goes on (true).
    if (!PasswortAbfragen(g, parent))
        return true;
    if (!LadeMaske(g, QStringLiteral("MASKPASS"))) {
        // Without its mask the window cannot check what is typed: the program ends.
        DatensatzSchliessen(g);
        return false;
    }
    Paendern p(g, parent);
    p.exec();
    // True means the program goes on; it is false only after PasswortSpeichern answered Beenden.
    return !p.programmBeenden();
}

} // namespace velto
