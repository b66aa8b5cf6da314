#pragma once
// What the demo sets of the secondary and vocational school types share: report forms of the
// secondary entry window and pupils whose report data send them to it.
#include "records/testing/DatensatzBauer.h"

#include <QString>

namespace velto {

// A report form: characters per remark line, remark lines above and below, subject lines,
// compulsory-elective rows.
ZFormSatz& DemoFormular(DatensatzBauer& b, const QString& code, const QString& text, QChar art, int zeichen,
                        int oben, int unten, int faecherzeilen, int weitere = 0);

// The subjects of the Gymnasium and Realschule cards that the shared subject list lacks: the
// sciences and social subjects of their lines.
void DemoSekundarFaecher(DatensatzBauer& b);

// A subject table whose slots follow the card's fixed subject lines: slot i stands on line i.
// An empty entry is a line the table has no subject for: its slot stays blank and, marked as
// applying to nobody, gets no grade box. The religion and ethics slots apply per pupil.
FspSatz& DemoZeilenSpiegel(DatensatzBauer& b, const char* code, const QString& text, const QStringList& zeilen);

struct DemoSchueler {
    const char* klasse;
    const char* familienname;
    const char* rufname;
    const char* geschlecht;
    const char* religion; // RK, EV or Eth (ethics)
    QChar art;            // report kind
    const char* fsp;      // subject table
    const char* noten;    // one grade character per subject slot ("-" where the pupil has none)
    const char* formular; // report-form code (FORMULAR)
};

// Adds the pupil with its report data (grades, blank remark lists, no flags) and record
// fields; the caller adds what is particular to it.
SchuelerSatz* DemoSchuelerAnlegen(DatensatzBauer& b, const DemoSchueler& p);

// Module references for the upper remark block: list positions with their form characters.
void DemoBausteinVerweise(SchuelerSatz& s, const QList<std::pair<int, QChar>>& verweise);
// The upper remark block is the pupil's own text (a remark file).
void DemoEigeneBemerkung(SchuelerSatz& s);

} // namespace velto
