#pragma once
// The head of the class lists with one line per pupil (performance balance, grade averages):
// school, year, class, report date, class teacher and report kind, then three heading rows
// with the subject codes standing vertically above the grade columns.
#include "records/Saetze.h"
#include "records/VlGlobal.h"
#include "platform/dialogs/Dialogs.h"

#include <array>

namespace velto {

enum class ListenJob : qint16 { Leistungsbilanz = 1, Notendurchschnitte = 2 };

// Grade columns of a school type and report kind ("GY" 20, "RS" 25 for kind "A" else 27,
// "VS"/"SVS"/"BS" 18, any other 0).
int NotenSpalten(const QString& schulart, const QString& zeugnisart);

// The pupil's subject table (ZeugnisTeile(2)) into g.AktFsp. A key the index does not hold
// gives "Schüler hat keinen Fächerspiegel!" (title "Zeugnis", with `symbol`), naming the pupil
// and the key, and "000" instead (ZeugnisTeile(2) changed in memory; *ersatz true). False,
// with AktFsp blank, when neither can be read.
bool ListenFaecherspiegel(VlGlobal& g, MsgIcon symbol, bool* ersatz = nullptr);

// Of each slot (1 to FspSatz::Slots) of a subject table, what the grade averages ask of it:
// whether a subject stands on it (render::FachPlatzLeer), and whether its weight is "0".
struct ListenPlaetze {
    std::array<bool, FspSatz::Slots + 1> mitFach{};
    std::array<bool, FspSatz::Slots + 1> gewichtNull{};
};

// The subject table a list run read last, while a ListenTabellenLauf lives: the next pupil
// whose subject-table code is the same takes it from here instead of the index, with its
// subject codes and Sport slot decoded once. Likewise the report form: the next pupil whose
// report kind, grade level and form code are the same has the same form flags.
struct ListenTabellenZustand {
    bool aktiv = false;
    bool gelesen = false;
    QString code;        // the code asked for
    bool ok = false;     // the table (or "000"'s) was read
    bool ersatz = false; // "000"'s, for the code is not in the index
    FspSatz fsp;
    QStringList faecher; // its subject codes, 1 to its count
    int sport = 0;       // its Sport slot (SportSlot)
    ListenPlaetze plaetze; // its slots, decoded with its subjects
    bool formGelesen = false;
    QString formArt;        // what decided the form flags: the report kind,
    int formStufe = 0;      // the grade level
    QByteArray formCode;    // and FORMULAR as stored
    bool ohneNoten = false; // flag 1 of ZFormName: the report has no grades
};

// Keeps the subject table last read for as long as it lives (a class run).
class ListenTabellenLauf {
public:
    explicit ListenTabellenLauf(VlGlobal& g);
    ~ListenTabellenLauf();
    ListenTabellenLauf(const ListenTabellenLauf&) = delete;
    ListenTabellenLauf& operator=(const ListenTabellenLauf&) = delete;

private:
    VlGlobal& m_g;
    bool m_aussen;
};

// Subject tables the lists have looked up in the index in this process; subject tables whose
// codes they decoded; report forms whose flags they looked up (ZFormName).
quint64 ListenTabellenGelesen();
quint64 ListenTabellenEntschluesselt();
quint64 ListenFormenGelesen();

// The subject codes the head puts over the grade columns for the current pupil: his table's
// (or "000"'s, silently) for the school types whose head names them, none for the others and
// for a report without grades.
QStringList KopfFaecher(VlGlobal& g);

// The grade position (1 based) of the first subject of the table whose trimmed code is "S",
// 0 when there is none.
int SportSlot(const FspSatz& fsp, const SchulSatz& schule);

// The Sport slot of the table ListenFaecherspiegel read last into g.AktFsp.
int ListenSportSlot(VlGlobal& g);

// The slots of the table ListenFaecherspiegel read last into g.AktFsp: in a run decoded once
// per table, not for every pupil.
ListenPlaetze ListenTabellenPlaetze(VlGlobal& g);

// Flag 1 of ZFormName for the current pupil: his report has no grades.
bool ListenOhneNoten(VlGlobal& g);

// The three heading rows of a school type and job (empty for other school types).
QStringList KopfZeilen(const QString& schulart, const QString& zeugnisart, ListenJob job);

// The rightmost column the head of a school type and job fills, over every report kind: its
// dated line and its heading rows. The dashed rules are left out: they run to the paper's edge.
int KopfBreite(const QString& schulart, ListenJob job);

// Prints the head for the current pupil's class and answers the Sport slot of his subject
// table (0 when none, or when his report has no grades). A cancel of the screen pager sets
// abbruch to -1 and ends the head.
qint16 ZeugnisDatenListe(VlGlobal& g, ListenJob job, qint16& abbruch);

} // namespace velto
