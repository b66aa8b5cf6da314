#pragma once
// Text marks: a mark is a text field whose text is the mark's name. Templates carry them;
// filling a mark replaces its text, so a filled mark is not found by its name again.
//
// Names compare with the whole field text, character for character and case-sensitive:
// no trimming, no folding. Marks are visited in the document's field order.
//
// These work on a flow of a rich-text document (the body by default); the editing control
// has its own overloads in editor/ui/TxTextmarken.h that go through its members.
#include <QString>
#include <QStringList>

namespace velto::richtext {
class Document;
class TextFlow;
} // namespace velto::richtext

namespace velto {

// The id of the first field, in field order, whose text equals name; 0 when none.
int SucheTextmarke(const richtext::TextFlow& flow, const QString& name);
int SucheTextmarke(const richtext::Document& dokument, const QString& name);

// Gives the first field whose text still equals name the new text; does nothing (false)
// when there is none. Each call fills at most one field.
bool SetzeTextmarke(richtext::TextFlow& flow, const QString& name, const QString& text);
bool SetzeTextmarke(richtext::Document& dokument, const QString& name, const QString& text);

// The text of every field in field order, duplicates included (the lists of the go-to and
// delete dialogs).
QStringList TextmarkenListe(const richtext::TextFlow& flow);

} // namespace velto
