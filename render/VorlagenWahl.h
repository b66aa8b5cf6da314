#pragma once
// The choice of a report template: the decision table of school type, report form, report
// kind, subject-table code, grade level, class kind, EIGNUNG5 and cohort, and the working
// values each row sets for the later filling steps.
#include <QString>
#include <QStringList>
#include <optional>

namespace velto::render {

// What the choice looks at. Texts compare exactly and case-sensitively; the class kind is
// compared trimmed.
struct VorlagenEingabe {
    QString schulart;   // S_SCHULART, trimmed
    QString formular;   // report-form code (GY rows)
    QString art;        // report kind, one letter as stored
    QString code;       // subject-table code as the renderer sees it (3 characters)
    int stufe = 0;      // JAHRGANGSSTUFE
    QString eignung5;   // EIGNUNG5 as stored
    QString klassenart; // K_ART
    QString schuljahr;  // S_SCHULJAHR, for the cohort of grades 3 and 4
};

struct VorlagenWahlErgebnis {
    QString vorlagenname;
    QString formularabschnitt;
    bool dreiBemerkBloecke = true;
    bool notenMarken = false;
    int fachzeilen = 0;
    int zweigzeilen = 0;
    int zusatzzeilen = 0;

    bool operator==(const VorlagenWahlErgebnis&) const = default;
};

struct VorlagenTabelle;

// The row that fits, or nothing: within the table of the school type the first group whose
// test holds is entered, and only its rows are tried. A school type without a table of its
// own here takes its templates from the template table, when one is given: the first of its
// rows there that fits (VorlagenTabelle::zeileFuer) gives the file and the working values.
std::optional<VorlagenWahlErgebnis> VorlagenWahl(const VorlagenEingabe& e, const VorlagenTabelle* tabelle = nullptr);

// Every file name the table can choose (the program's catalogue of templates), in table order,
// each once.
QStringList VorlagenWahlDateien();

} // namespace velto::render
