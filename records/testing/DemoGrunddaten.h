#pragma once
// What the demo sets of every school type build alike: the school record, the subjects with
// their flags, subject tables with religion and ethics slots, birth data. Below every set's own
// file, so the sets and the list of them call it and it calls none of them.
#include "records/testing/DatensatzBauer.h"

#include <QString>
#include <QStringList>

namespace velto {

// What every demo set shares: the school record (of the given type and school year), the
// subjects, fixed texts, text modules and hyphenation words.
void DemoGrunddaten(DatensatzBauer& b, const QString& schulart, const QString& schuljahr);

// A subject with the flags its code stands for (religion or ethics, foreign language,
// compulsory elective, optional subject).
FachSatz& DemoFach(DatensatzBauer& b, const char* sortierNr, const char* code, const QString& name);

// A subject table whose religion ("Rel") and ethics ("Eth") slots apply per pupil: the subject
// list gives the religion box to every pupil but the ethics pupils, the ethics box to them.
FspSatz& DemoSpiegel(DatensatzBauer& b, const QString& code, const QString& text, const QStringList& faecher);

// Birth data as a school's data hold them: a date that fits the pupil's grade level in the
// school year starting in `schuljahrAb`, the day taken from the pupil number, and a place.
void DemoGeburt(SchuelerSatz& s, int schuljahrAb);

} // namespace velto
