#pragma once
// Who still refers to a master record that is about to be deleted: the pupils whose report
// data name a subject table or report form, the subject tables and pupils that name a
// subject. A record found so is not deleted without a question that names them, since their
// windows and cards look it up by its code and would find nothing.
//
// Each is read from the files of the data set as they stand, without the record buffers of
// the editors (AktFsp, AktFach, ...), which hold the record shown.
#include "records/Saetze.h"
#include "records/VlGlobal.h"

#include <QString>
#include <QStringList>

namespace velto {

struct Verwendung {
    QString was;     // the record as the question names it: "Der Fächerspiegel „4RD“"
    QStringList wer; // one line per referrer, e.g. "Klasse 4a: Lehmann, Emma"
    QString folge;   // what deleting it does to them
    QString fehler;  // a file that could not be read: who refers to it is not known
    bool leer() const { return wer.isEmpty() && fehler.isEmpty(); }
};

// Pupils whose subject-table code (report data positions 2-4) finds this table as their
// windows and card find it (ZeigerFinden: the loaded index, codes trimmed, upper case, umlauts
// folded); for "000", which stands in for a table that is missing, also the pupils whose code
// finds no table.
Verwendung FaecherspiegelVerwendung(VlGlobal& g, const FspSatz& tabelle);
// Pupils whose report form is this form: the form their window and card find for the code
// they ask for (ZFormCode: at a vocational school "BS_" and the report kind, else FORMULAR),
// found as they find it (ZeigerFinden: the loaded index's order and match rule, the code's
// umlauts folded), leaving AktZForm as it is. Nothing when another live form has the same
// code. A form file that cannot be read leaves who uses it unknown (fehler).
Verwendung FormularVerwendung(VlGlobal& g, const ZFormSatz& formular);
// Subject tables with a slot of this subject's code and pupils whose course codes (foreign
// languages, religion or ethics, compulsory electives, electives) name it, codes compared as
// their first three characters. Nothing when another live subject has the same code.
Verwendung FachVerwendung(VlGlobal& g, const FachSatz& fach);

// The question before deleting such a record: who refers to it (at most `hoechstens` lines,
// then how many more), what deleting does, "Wollen Sie ... trotzdem löschen?".
QString VerwendungFrage(const Verwendung& v, int hoechstens = 20);

} // namespace velto
