/*
 * Builds the key pick list dialog and installs it as the way the program shows it. The constructor
 * fills List1 with SchlAuswahl through the ListBoxZiel adapter, preselects the handed-in value
 * with SchlVorauswahl and sets the answer a plain close gives. The two buttons, a double-click and
 * Esc then set m_rueckgabe and m_wert before the dialog ends. closeEvent raises m_schliessfeld
 * around the base handler, so that reject can tell the close box from Esc.
 */
#include "records/ui/Schlbox.h"

#include "platform/ui/Knopf.h"
#include "records/dienste/Schluessel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace velto {

namespace {

// The window is laid out in twips; the screen shows 15 twips to the pixel.
int px(int twips)
{
    // Adding 7 rounds to the nearest pixel: 6885 twips give 6892 / 15 = 459.
    return (twips + 7) / 15;
}

// The list box as SchlAuswahl fills it.
class ListBoxZiel : public ListenZiel {
public:
    // Lets SchlAuswahl fill the list and select in it without knowing the widget; the list is not
    // owned.
    explicit ListBoxZiel(QListWidget* list) : m_list(list) {}
    void leeren() override { m_list->clear(); }
    void hinzufuegen(const QString& zeile) override { m_list->addItem(zeile); }
    int anzahl() const override { return m_list->count(); }
    void auswaehlen(int zeile) override { m_list->setCurrentRow(zeile); }

private:
    QListWidget* m_list;
};

} // namespace

Schlbox::Schlbox(VlGlobal& g, const QString& wert, QWidget* parent) : QDialog(parent), m_g(g), m_wert(wert)
{
    setObjectName(QStringLiteral("Schlbox"));
    setWindowTitle(QStringLiteral("Schlüsselauswahl"));
    // The height leaves out the caption bar: for 4020 and 405 twips the client area is 268 - 27 =
    // 241 pixels high.
    setFixedSize(px(6885), px(4020) - px(405)); // client area below the caption bar

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // A fixed-pitch font keeps the code column aligned.
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    mono.setPointSizeF(8.25);
    mono.setBold(true);
    List1->setFont(mono);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setGeometry(px(120), px(120), px(5415), px(2790));

    Command1 = DialogKnopf(this, QStringLiteral("&Auswählen"), QStringLiteral("Command1"), Eingabetaste::Standard);
    Command1->setGeometry(px(120), px(3000), px(1935), px(375));
    Command2 = DialogKnopf(this, QStringLiteral("&Nicht auswählen"), QStringLiteral("Command2"), Eingabetaste::Frei);
    Command2->setGeometry(px(3600), px(3000), px(1935), px(375));

    connect(Command1, &QPushButton::clicked, this, &Schlbox::auswaehlen);
    connect(Command2, &QPushButton::clicked, this, &Schlbox::nichtAuswaehlen);
    connect(List1, &QListWidget::itemDoubleClicked, this, &Schlbox::auswaehlen);
    connect(List1, &QListWidget::itemSelectionChanged, this, &Schlbox::knoepfeAnpassen);

    // Centre on the screen.
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect r = screen->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }

    ListBoxZiel ziel(List1);
    SchlAuswahl(m_g, ziel, m_g.AktFeldNr);
    QStringList eintraege;
    for (int i = 0; i < List1->count(); ++i)
        eintraege.append(List1->item(i)->text());
    const int treffer = SchlVorauswahl(eintraege, m_wert);
    // A handed-in value that matches an entry sets the answer to 0, so a window that is only
    // closed reports the value as kept while m_wert still holds it.
    m_rueckgabe = treffer >= 0 ? 0 : 1;
    if (List1->count() > 0)
        List1->setCurrentRow(treffer >= 0 ? treffer : 0);
    // An empty list emits no selection change, so the button state is set here once.
    knoepfeAnpassen();
    List1->setFocus();
}

void Schlbox::knoepfeAnpassen()
{
    // With nothing to take (an empty list) "&Auswählen" cannot be pressed.
    Command1->setEnabled(!List1->selectedItems().isEmpty());
}

void Schlbox::auswaehlen()
{
    const QList<QListWidgetItem*> sel = List1->selectedItems();
    if (sel.isEmpty())
        return;
    m_rueckgabe = 0;
    m_wert = sel.first()->text();
    done(QDialog::Accepted);
}

void Schlbox::nichtAuswaehlen()
{
    m_rueckgabe = 1;
    done(QDialog::Rejected);
}

void Schlbox::reject()
{
    // Esc is the cancel button; the close box leaves the answer as loading set it.
    if (!m_schliessfeld)
        m_rueckgabe = 1;
    QDialog::reject();
}

void Schlbox::closeEvent(QCloseEvent* event)
{
    // QDialog::closeEvent rejects the dialog, so reject sees the flag raised and keeps the answer
    // that loading set.
    m_schliessfeld = true;
    QDialog::closeEvent(event);
    m_schliessfeld = false;
}

void SchlboxInstallieren(VlGlobal& g)
{
    g.SchlboxZeigen = [](VlGlobal& gg, QString& wert) {
        // The dialog lives on the stack; wert and rueckgabe are read after exec returns and before
        // the dialog is destroyed.
        Schlbox box(gg, wert, QApplication::activeWindow());
        box.exec();
        wert = box.wert();
        return box.rueckgabe();
    };
}

} // namespace velto
