/*
 * Finds, fills and creates text marks on a rich-text control, and runs the dialogs that insert,
 * jump to and delete them. A mark is found by walking the control's fields with FeldNaechstes,
 * starting at 0 and stopping when it returns 0, and comparing each field's text with the name. The
 * first match in field order therefore wins, and any later field with the same text is never
 * reached by a lookup. The insert dialog passes its title to TextmarkeEinfuegen. The goto and
 * delete dialogs share frmMarkenDlg, which lists every field's text and, on OK, selects the field
 * that was found and, in the delete variant, deletes it.
 */
#include "editor/ui/TxTextmarken.h"

#include "editor/TxWordLogik.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/richtext/ui/TextControl.h"
#include "platform/ui/Knopf.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

int SucheTextmarke(const richtext::TextControl& control, const QString& name)
{
    // FeldNaechstes(0) gives the first field and a result of 0 ends the walk. For example, if
    // fields with ids 4 and then 9 both have the text "A", the result is 4.
    for (int id = control.FeldNaechstes(0); id != 0; id = control.FeldNaechstes(id)) {
        if (control.FeldText(id) == name)
            return id;
    }
    return 0;
}

bool SetzeTextmarke(richtext::TextControl& control, const QString& name, const QString& text)
{
    const int id = SucheTextmarke(control, name);
    if (id == 0)
        return false;
    // The field is made current first because setFeldAktuellText writes into whichever field is
    // current.
    control.setFeldAktuell(id);
    control.setFeldAktuellText(text);
    return true;
}

bool TextmarkeVorhanden(const richtext::TextControl& control, const QString& name)
{
    return SucheTextmarke(control, name) != 0;
}

namespace {

// Selects the character after the caret, appending a blank when the caret is at the end.
void naechstesZeichenWaehlen(richtext::TextControl& c)
{
    // At the end of the text there is no following character to select. A blank is inserted, and
    // SelStart is moved back by one so the one-character selection covers that blank.
    if (c.SelStart() == c.text().size()) {
        c.setSelText(QStringLiteral(" "));
        c.setSelStart(c.SelStart() - 1);
    }
    c.setSelLength(1);
}

} // namespace

int TextmarkeAusAuswahl(richtext::TextControl& c)
{
    const QString name = c.SelText();
    if (TextmarkeVorhanden(c, name))
        return 0;
    // Without a selection, the next character is selected so the new field wraps exactly one
    // character of the text.
    if (c.SelLength() == 0)
        naechstesZeichenWaehlen(c);
    // The field is created without text so that it takes the selection as its content. The name is
    // only set afterwards, and only when there was a selected text.
    const int id = c.FeldEinfuegen(QString());
    // Without a selection the name is empty: the selected character stays as the mark's text.
    if (id != 0 && !name.isEmpty())
        c.setFeldText(id, name);
    // Collapsing the selection keeps later typing from replacing the text that now sits inside the
    // field.
    c.setSelLength(0);
    return id;
}

int TextmarkeEinfuegen(richtext::TextControl& c, const QString& name)
{
    int id = 0;
    // With no selection and a non-empty name, the name itself is inserted as the field, so no
    // existing text is covered. In every other case the selection, or the next character, becomes
    // the field and is then renamed.
    if (c.SelLength() == 0 && !name.isEmpty()) {
        id = c.FeldEinfuegen(name);
    } else {
        if (c.SelLength() == 0)
            naechstesZeichenWaehlen(c);
        id = c.FeldEinfuegen(QString());
        if (id != 0 && !name.isEmpty())
            c.setFeldText(id, name);
    }
    c.setSelLength(0);
    return id;
}

// ---- Insert Bookmark

frmInsertdlg::frmInsertdlg(richtext::TextControl& control, QWidget* eltern)
    : QDialog(eltern)
    , m_control(control)
{
    setObjectName(QStringLiteral("frmInsertdlg"));
    setWindowTitle(QStringLiteral("Insert Bookmark"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Label1 = new QLabel(QStringLiteral("Bookmark Title:"), this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Label1->setBuddy(Text1);
    cmdOK = DialogKnopf(this, QStringLiteral("OK"), QStringLiteral("cmdOK"));
    // OK starts disabled because the line edit starts empty; the textChanged connection below
    // enables it.
    cmdOK->setEnabled(false);
    cmdCancel = DialogKnopf(this, QStringLiteral("Cancel"), QStringLiteral("cmdCancel"));

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(cmdOK);
    knoepfe->addWidget(cmdCancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label1);
    l->addWidget(Text1);
    l->addLayout(knoepfe);

    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) { cmdOK->setEnabled(!t.isEmpty()); });
    connect(cmdOK, &QPushButton::clicked, this, &frmInsertdlg::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmInsertdlg::ok()
{
    // This repeats the enabled-state rule, so an empty title never reaches TextmarkeEinfuegen
    // whatever route calls ok.
    if (Text1->text().isEmpty())
        return;
    TextmarkeEinfuegen(m_control, Text1->text());
    accept();
}

// ---- Goto Bookmark, Lösche Textmarke

frmMarkenDlg::frmMarkenDlg(richtext::TextControl& control, bool loeschen, QWidget* eltern)
    : QDialog(eltern)
    , m_control(control)
    , m_loeschen(loeschen)
{
    setObjectName(loeschen ? QStringLiteral("frmDeleteDlg") : QStringLiteral("frmGotoDlg"));
    setWindowTitle(loeschen ? QStringLiteral("Lösche Textmarke") : QStringLiteral("Goto Bookmark"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // An edit field above a list that is always visible.
    cboBookmark = new QComboBox(this);
    cboBookmark->setObjectName(QStringLiteral("cboBookmark"));
    cboBookmark->setEditable(true);
    // NoInsert keeps typed names out of the list, so the list holds only the texts of existing
    // fields.
    cboBookmark->setInsertPolicy(QComboBox::NoInsert);
    auto* liste = new QListView(this);
    liste->setObjectName(QStringLiteral("lstBookmark"));
    // The list view shares the combo box's model, so both always show the same entries.
    liste->setModel(cboBookmark->model());
    for (int id = control.FeldNaechstes(0); id != 0; id = control.FeldNaechstes(id))
        cboBookmark->addItem(control.FeldText(id));
    // The edit text is set explicitly: the first mark when there is one, otherwise empty.
    cboBookmark->setEditText(cboBookmark->count() > 0 ? cboBookmark->itemText(0) : QString());
    connect(liste, &QListView::clicked, this,
            [this](const QModelIndex& i) { cboBookmark->setEditText(i.data().toString()); });
    // A double-click picks the entry and confirms it in one step.
    connect(liste, &QListView::doubleClicked, this, [this](const QModelIndex& i) {
        cboBookmark->setEditText(i.data().toString());
        ok();
    });

    cmdOK = DialogKnopf(this, QStringLiteral("OK"), QStringLiteral("cmdOK"));
    cmdCancel = DialogKnopf(this, QStringLiteral("Cancel"), QStringLiteral("cmdCancel"));
    auto* knoepfe = new QVBoxLayout;
    knoepfe->addWidget(cmdOK);
    knoepfe->addWidget(cmdCancel);
    knoepfe->addStretch();
    auto* links = new QVBoxLayout;
    links->addWidget(cboBookmark);
    links->addWidget(liste);
    auto* l = new QHBoxLayout(this);
    l->addLayout(links, 1);
    l->addLayout(knoepfe);

    connect(cmdOK, &QPushButton::clicked, this, &frmMarkenDlg::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmMarkenDlg::ok()
{
    // The edit text is looked up, not the list row, so a typed name works as well as one picked
    // from the list.
    const int id = SucheTextmarke(m_control, cboBookmark->currentText());
    if (id == 0) {
        msgBox(QStringLiteral("Bookmark not found."), TxWordTitel, MsgIcon::None, MsgButtons::Ok);
    } else {
        m_control.setFeldAktuell(id);
        const int anfang = m_control.FeldAnfang();
        const int ende = m_control.FeldEnde();
        // The selection starts one before FeldAnfang and is one longer than the difference. For
        // example, FeldAnfang 5 and FeldEnde 8 give SelStart 4 and SelLength 4.
        m_control.setSelStart(anfang - 1);
        m_control.setSelLength(ende - anfang + 1);
        if (m_loeschen)
            m_control.FeldLoeschen(false);
    }
    // The dialog closes in both cases, including after the "not found" message.
    accept();
}

} // namespace velto
