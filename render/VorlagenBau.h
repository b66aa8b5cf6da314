#pragma once
// Lays a report-card template out as a sample form from its entry in the template table:
// A4, school block, title, pupil and class lines, the grade table of its rows, the remark
// places (blocks or one cell per settings size line, page 2 from the section's first
// page-2 field), place and date, and the signature block. Text marks are text fields;
// remark places are the only text of their table cells.
#include "platform/richtext/Document.h"
#include "render/Vorlagen.h"

#include <memory>

namespace velto::render {

// nullptr with the reason when the table entry cannot be laid out (a mark without a place,
// a section missing).
std::unique_ptr<richtext::Document> baueVorlage(const Vorlage& v, const VorlagenTabelle& t, const Einstellungen& e,
                                                QString* fehler = nullptr);

} // namespace velto::render
