#pragma once
// Holds a report-card template against its entry in the template table: every text mark of
// its rows present as a text field (not as plain text) as often as the renderer's fill
// order needs it and no other mark, every grade mark with its subject in its row
// (NotenplaetzePaaren), each remark place alone in its table cell and found
// first where it stands, each B cell at least as large as its settings size line, the
// fields from the section's first page-2 field on page 2, A4 and the margins of the table.
#include "platform/richtext/Document.h"
#include "render/Vorlagen.h"

namespace velto::render {

// Takes the page geometry the file was saved with onto the document's page, as the editor
// window does when it loads a file.
void seiteUebernehmen(richtext::Document& doc);

// German messages, one per fault; empty when the template passes.
QStringList pruefeVorlage(richtext::Document& doc, const Vorlage& v, const VorlagenTabelle& t,
                          const Einstellungen& e);

// Loads the file first; a file that is missing or unreadable gives one message.
QStringList pruefeVorlagenDatei(const QString& pfad, const Vorlage& v, const VorlagenTabelle& t,
                                const Einstellungen& e);

} // namespace velto::render
