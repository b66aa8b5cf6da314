#pragma once
// The secondary report-entry window ZeugnJ without widgets: what it shows for the current
// pupil and what its save writes. The window (ui/) places controls and hands events here.
//
// Values are kept by mask field number in the shared MaskenWerte (1 the subject table, 2 the
// upper remark, 3..32 grade boxes, 33..40 compulsory-elective rows as code and grade, 41..48
// electives, 49 class goal, 50 legal note, 51 sport exemption, 52 lower remark, 53/54
// absences, 55 report kind); the remark blocks are measured in card lines from the report form.
#include "entry/common/Platzpruefung.h"
#include "entry/secondary/Schluesselliste.h"
#include "entry/secondary/ZeugnJLayout.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Formular.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace velto {

struct VlGlobal;

// The mask field numbers of the window.
namespace zj {
constexpr int FSpgl = 1, ObereBem = 2, ErsteNote = 3, ErsteWpfl = 33, ErstesWf = 41, Klassenziel = 49, Art32 = 50,
              SportBefr = 51, UntereBem = 52, Versaemnisse = 53, Unentschuld = 54, TZart = 55;
} // namespace zj

class ZeugnJZeugnis {
public:
    explicit ZeugnJZeugnis(VlGlobal& g);

    // Opening: the mask of the report kind and the layout from the pupil's report form.
    // False when the form is not in ZForm.DAT: the window does not open (the caller shows
    // FormularFehltText); a window with no space for its remarks could only lose them.
    bool oeffnen();

    const ZeugnJLayout& layout() const { return m_layout; }
    QString maskenName() const;
    QString hilfeName() const;
    const FormFlags& formFlags() const { return m_flags; }
    QString formularcode() const { return m_code; }
    ZeugnJFall fall() const;
    ZeugnJAnsicht ansicht() const;
    Platzgrenze grenzeOben() const { return Platzgrenze::ausZeilen(m_layout.zeilenObereBem); }
    Platzgrenze grenzeUnten() const { return Platzgrenze::ausZeilen(m_layout.zeilenUntereBem); }

    // --- Showing the pupil ---

    // A remark block as loaded.
    struct Block {
        bool eigen = false;      // own text (else modules, or the generated lower text)
        BemerkungsdateiInhalt datei; // Geladen: show datei.inhalt (RTF)
        QString text;            // otherwise the plain text to show
        bool gesperrt() const { return datei.zustand == BemerkungsdateiInhalt::Fehler; }
    };

    // Fills the mask values and the two blocks. False when the pupil has no subject table and
    // the user cancelled its choice: the window closes (the program goes on). `meldungen`:
    // what the loading has to tell (module references that name no module).
    bool datensatzLaden(QStringList* meldungen = nullptr);
    const Block& oben() const { return m_oben; }
    const Block& unten() const { return m_unten; }
    Schluesselliste& liste() { return m_liste; }

    // The grade grid as the subject list made it.
    const std::array<int, 31>& ohneNotenfeld() const { return m_ohneNote; }
    int notenAnzahl() const { return m_notenAnzahl; }
    int slotAnzahl() const { return m_belegt; }
    QString notenKuerzel(int box) const { return m_kuerzel.mid(3 * box, 3).trimmed(); }

    // The text of the upper block when it turns into own text: the module texts joined, and
    // " -/-" after them except at a Realschule.
    QString eigenerTextAusListe() const;

    // The remark file of a block (1 upper, 0 lower) of the current pupil.
    QString bemerkungsdatei(int feld) const;

    // --- Saving ---

    struct Eingaben {
        bool eigeneBem = false;   // upper block in own-text mode
        QByteArray rtfOben;
        bool editBemrkg2 = true;  // lower block own text
        QByteArray rtfUnten;
        // The vocational leaving fields (kinds A, E, B) and the BGJ/BVJ boxes.
        std::optional<int> vermerk;
        int ckZhs = 0;
        bool ckZvrk = false;
        bool ckPN = false;
        QString pruefGesamtnote, durchschnitt, englischNote, englischBemerkung;
    };
    // The save: the record is read afresh and written with the report data and fields of the
    // window, the remark files of own-text blocks with it as one change. The pupil's old
    // personal-remark lines, once their text lives in a remark file, are freed. False (window
    // stays, nothing written) with *fehler telling why.
    bool speichern(const Eingaben& e, QString* fehler = nullptr);

    // How many report lines the English remark takes, and the most it may have.
    static constexpr int EnglischHoechstZeilen = 4;
    int englischZeilen(const QString& text) const;
    static QString EnglischZuLangText();

    QString schulart() const;
    int jahrgangsstufe() const;
    QString klassenArt() const;

private:
    Block blockLaden(int feld, QChar anzahl, const QString& liste, bool oberer);

    VlGlobal& m_g;
    ZeugnJLayout m_layout;
    FormFlags m_flags;
    QString m_code;
    Schluesselliste m_liste;
    Block m_oben, m_unten;
    std::array<int, 31> m_ohneNote{};
    int m_notenAnzahl = 0;
    int m_belegt = 0;
    QString m_kuerzel;
    // Personal-remark lines whose text was taken into a remark file at loading: freed by the
    // next save (count and slot list as stored).
    struct AlteZeilen {
        int anzahl = 0;
        QString liste;
    };
    AlteZeilen m_alteOben, m_alteUnten;
};

// "VS_ZP" / "VS_JP" for a VS practice-class subject table, else nothing.
std::optional<QString> PraxisFormular(const QString& schulart, const QString& fsp, const QString& art);

// The old personal-remark lines of a block joined as the window shows them: each trimmed,
// one blank after a line without line feed, a short line ending in CR LF gets the pilcrow.
QString ZeilenVerbinden(const QStringList& zeilen);

} // namespace velto
