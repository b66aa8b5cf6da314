#pragma once
// The key file SCHL.DAT of the program folder and the key pick lists: the key text of a
// code (SchlText), the entries a pick list offers for a field (SchlAuswahl) with the
// built-in lists of categories 100 to 106, and the preselection of the pick list.
//
// A key list entry is one line whose first MaxLaenge characters are the value the field
// takes; for the key file: the code padded or cut to MaxLaenge, one blank, the 30
// characters of the text.
#include "records/dienste/Klassen.h"
#include "records/VlGlobal.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace velto {

// A key category as the key file writes it: three digits with leading zeros ("012").
QString SchlKategorie(int kategorie);

// Empties the list (ListenZiel, records/dienste/Klassen.h) and fills it with the entries for the SchlKat and MaxLaenge of field n
// of the loaded mask: categories 1-99 from the key file in key order, 100 subject tables,
// 101 electives, 102 grades chosen by the previous field (MaskenWerte), 103 subject-kind
// letters, 104 class names, 105 compulsory electives, 106 foreign languages; any other
// category leaves the list empty. The subjects a window added for field n follow
// (SchlZusatzFaecher).
void SchlAuswahl(VlGlobal& g, ListenZiel& liste, int n);

// Subjects a window adds to the key list of one field for the time of one pick: the subjects
// the pupil's record names there that the field's own list would not offer (the fourth
// compulsory-elective row's subject, whatever the subject file says of it), so that the pick
// can settle what the record says. SchlAuswahl adds, for field `feld`, the entry of every code
// the subject file holds and the list does not, in the subject file's words. Set while a
// SchlZusatzFuer lives.
struct SchlZusatzFaecher {
    int feld = 0;
    QStringList kuerzel;
};
class SchlZusatzFuer {
public:
    SchlZusatzFuer(VlGlobal& g, int feld, const QStringList& kuerzel);
    ~SchlZusatzFuer();
    SchlZusatzFuer(const SchlZusatzFuer&) = delete;
    SchlZusatzFuer& operator=(const SchlZusatzFuer&) = delete;

private:
    VlGlobal& m_g;
    SchlZusatzFaecher m_vorher;
};

// The built-in grade list of category 102 for the value of the previous field.
QStringList NotenAuswahl(const QString& vorherigerWert);

// The entry the pick list preselects: the first whose text, padded with blanks, begins with
// schlWert; -1 when none does.
int SchlVorauswahl(const QStringList& eintraege, const QString& schlWert);

// Replaces the code by the 30 characters of its key text (category: SchlKat of field n).
// The code stays as it is when no key of that category has exactly this code (compared
// folded, without surrounding blanks), and when it is blank, so that a blank or unknown
// code never shows the text of another key.
void SchlText(VlGlobal& g, int n, QString& code);

// The 30 characters of the text of the key with exactly this code (compared folded, without
// surrounding blanks) in the category, or nothing; the look-up of one key by category and
// code (the salutation of category 12, the success texts of category 21). A blank code
// has no key. Leaves the record read last in g.AktSchl.
std::optional<QString> SchlEintrag(VlGlobal& g, int kategorie, const QString& code);

} // namespace velto
