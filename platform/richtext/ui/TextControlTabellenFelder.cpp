/*
 * Tables and text fields of the flow being edited, mostly passed straight to flow_. Each edit runs
 * inside aendere as one undo step, typing or deleting by what it does to the text. A start
 * position of 0 from cellStart or FeldAnfang marks a cell or field that does not exist, and such
 * calls return before any undo step is opened. The current field feldAktuell_ is checked on every
 * read and falls back to the field at the caret once it is gone.
 */
#include "platform/richtext/ui/TextControl.h"

#include "platform/richtext/PlainText.h"

#include <QTextTable>

// Tables and text fields.

namespace velto::richtext {

// ---------------------------------------------------------------- tables

int TextControl::TabelleAnPosition() const
{
    return flow_->tableAt(cursor_.position());
}

int TextControl::ZeileAnPosition() const
{
    return flow_->rowAt(cursor_.position());
}

int TextControl::SpalteAnPosition() const
{
    return flow_->columnAt(cursor_.position());
}

int TextControl::TabellenZeilen(int t) const
{
    return flow_->tableRows(t);
}

int TextControl::TabellenSpalten(int t) const
{
    return flow_->tableColumns(t);
}

QString TextControl::ZellText(int t, int r, int c) const
{
    return flow_->cellText(t, r, c);
}

bool TextControl::setZellText(int t, int r, int c, const QString& text)
{
    // An empty text counts as a delete step, any other as typing.
    if (flow_->cellStart(t, r, c) == 0)
        return false;
    bool ok = false;
    aendere(text.isEmpty() ? undoart::Loeschen : undoart::Eingabe,
            [&] { ok = flow_->setCellText(t, r, c, text); });
    return ok;
}

int TextControl::ZellAnfang(int t, int r, int c) const
{
    return flow_->cellStart(t, r, c);
}

int TextControl::ZellLaenge(int t, int r, int c) const
{
    return flow_->cellLength(t, r, c);
}

int TextControl::TabelleEinfuegen(int zeilen, int spalten)
{
    if (zeilen < 1 || spalten < 1)
        return 0;
    const int s = SelStart();
    const int l = SelLength();
    // Deleting the selection and inserting the table at its start form one undo step.
    const bool neu = aendere(undoart::Eingabe, [&] {
        if (l > 0)
            flow_->replaceRange(s, l, QString());
        flow_->insertTable(s, zeilen, spalten, 0);
    });
    // The new table is the first behind the caret (looked up once the change is complete).
    for (int n = 1; n <= flow_->tableCount(); ++n) {
        QTextTable* t = flow_->table(n);
        if (t->firstPosition() > s) {
            cursor_.setPosition(t->cellAt(0, 0).firstPosition());
            // When a step was recorded, its after-selection becomes the first cell, so redo puts
            // the caret back there.
            if (neu)
                verlauf_.setzeNachher(cursor_.anchor(), cursor_.position());
            auswahlGeaendert(!sperre_);
            return n;
        }
    }
    return 0;
}

bool TextControl::TabelleLoeschen(int tabelle)
{
    if (tabelle == 0)
        tabelle = TabelleAnPosition();
    // With no table at the caret TabelleAnPosition gives 0, table(0) finds nothing, and the call
    // returns false.
    if (!flow_->table(tabelle))
        return false;
    bool ok = false;
    aendere(undoart::Loeschen, [&] { ok = flow_->removeTable(tabelle); });
    return ok;
}

bool TextControl::tabellenAktion(const std::function<bool(QTextTable*, int, int)>& f)
{
    // Finds the table and cell at the caret and runs `f` with the cell's row and column, counted
    // from 0 as QTextTable does, as one undo step; false when the caret is in no table or cell.
    QTextTable* t = flow_->table(TabelleAnPosition());
    if (!t)
        return false;
    const QTextTableCell cell = t->cellAt(cursor_.position());
    if (!cell.isValid())
        return false;
    bool ok = false;
    aendere(undoart::Eingabe, [&] { ok = f(t, cell.row(), cell.column()); });
    return ok;
}

bool TextControl::TabellenZeileEinfuegen(bool darunter)
{
    return tabellenAktion([&](QTextTable* t, int row, int) {
        // Above means at the caret's row, below at the next one; columns follow the same rule.
        t->insertRows(row + (darunter ? 1 : 0), 1);
        return true;
    });
}

bool TextControl::TabellenSpalteEinfuegen(bool rechts)
{
    return tabellenAktion([&](QTextTable* t, int, int column) {
        t->insertColumns(column + (rechts ? 1 : 0), 1);
        return true;
    });
}

bool TextControl::TabellenZeileLoeschen()
{
    return tabellenAktion([&](QTextTable* t, int row, int) {
        t->removeRows(row, 1);
        return true;
    });
}

bool TextControl::TabellenSpalteLoeschen()
{
    return tabellenAktion([&](QTextTable* t, int, int column) {
        t->removeColumns(column, 1);
        return true;
    });
}

// ---------------------------------------------------------------- fields

int TextControl::FeldNaechstes(int id, int) const
{
    // The kind argument is not used.
    return flow_->FeldNaechstes(id);
}

QString TextControl::FeldText(int id) const
{
    return flow_->FeldText(id);
}

bool TextControl::setFeldText(int id, const QString& text)
{
    if (flow_->FeldAnfang(id) == 0)
        return false;
    bool ok = false;
    aendere(undoart::Eingabe, [&] {
        ok = flow_->setFeldText(id, text);
        // The document counts as changed whenever the flow reports success.
        if (ok)
            geaendert_ = true;
    });
    return ok;
}

int TextControl::FeldEinfuegen(const QString& text)
{
    const int s = SelStart();
    const int l = SelLength();
    int id = 0;
    aendere(undoart::Eingabe, [&] {
        id = flow_->FeldEinfuegen(s, l, text);
        if (id)
            geaendert_ = true;
        // With a given text, the field's new characters become the selection: from s over the
        // text's length in the model's characters, after modelFromPlain converts it.
        if (id && !text.isEmpty()) {
            const int ende = s + int(modelFromPlain(text).size());
            cursor_.setPosition(s);
            cursor_.setPosition(ende, QTextCursor::KeepAnchor);
        }
    });
    if (id)
        feldAktuell_ = id;
    return id;
}

int TextControl::FeldAktuell() const
{
    // The remembered id holds only while that field still exists; otherwise the field at the caret
    // is current.
    if (feldAktuell_ && flow_->FeldAnfang(feldAktuell_) > 0)
        return feldAktuell_;
    return flow_->fieldAt(cursor_.position(), true);
}

void TextControl::setFeldAktuell(int id)
{
    // An id of no existing field clears the remembered one.
    feldAktuell_ = flow_->FeldAnfang(id) > 0 ? id : 0;
}

QString TextControl::FeldAktuellText() const
{
    const int id = FeldAktuell();
    return id ? flow_->FeldText(id) : QString();
}

void TextControl::setFeldAktuellText(const QString& text)
{
    const int id = FeldAktuell();
    if (id)
        setFeldText(id, text);
}

bool TextControl::FeldLoeschen(bool textBehalten)
{
    const int id = FeldAktuell();
    if (!id)
        return false;
    bool ok = false;
    // Keeping the characters changes only formatting; removing them is a delete step.
    aendere(textBehalten ? undoart::Formatieren : undoart::Loeschen, [&] {
        ok = flow_->FeldLoeschen(id, textBehalten);
        // An empty field has no characters: its removal changes no text, but the document.
        if (ok)
            geaendert_ = true;
    });
    // The remembered id is cleared only if it was the deleted field; a current field found at the
    // caret leaves it as it was.
    if (feldAktuell_ == id)
        feldAktuell_ = 0;
    return ok;
}

int TextControl::FeldAnfang() const
{
    const int id = FeldAktuell();
    return id ? flow_->FeldAnfang(id) : 0;
}

int TextControl::FeldEnde() const
{
    const int id = FeldAktuell();
    return id ? flow_->FeldEnde(id) : 0;
}

} // namespace velto::richtext
