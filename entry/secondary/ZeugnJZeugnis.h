#pragma once
// The secondary report-entry window ZeugnJ without widgets, on the shared engine: what it shows
// for the current pupil and what its save writes. Its two remark fields are the engine's fields
// 0 (the lower block) and 1 (the upper block); their space comes in card lines from the pupil's
// report form instead of a settings section. The window (ui/) places controls and hands
// events here.
//
// Values are kept by mask field number in the shared MaskenWerte (1 the subject table, 2 the
// upper remark, 3..32 grade boxes, 33..40 compulsory-elective rows as code and grade, 41..48
// electives, 49 class goal, 50 legal note, 51 sport exemption, 52 lower remark, 53/54
// absences, 55 report kind); the remark blocks are measured in card lines from the report form.
#include "entry/common/EingabeZeugnis.h"
#include "entry/common/Platzpruefung.h"
#include "entry/secondary/Schluesselliste.h"
#include "entry/secondary/ZeugnJLayout.h"
#include "entry/secondary/ZeugnJRegeln.h"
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

// The description of ZeugnJ: two remark fields measured in card lines, the whole report data
// rebuilt by the save.
const FensterBeschreibung& ZeugnJBeschreibung();
// The characters grade box `feld` (its mask value) takes: the window's grade characters for the
// subject grades and the compulsory electives ("k" included), without "k" for an elective.
QString ZeugnJNotenZeichen(int feld);
// The panels of the window's own controls; dritterBlock: a third remark block above the lower
// one (field 2).
QList<TafelBeschreibung> ZeugnJTafeln(bool dritterBlock);

// What makes another window of this family than ZeugnJ: its description (fields, kind rule),
// its layout and arrangement, and which record fields it owns. The default is ZeugnJ. A
// description with a third field adds a third block: own text, remark file 2, its lines in
// ZeugnJLayout::zeilenDritteBem.
struct ZeugnJVariante {
    const FensterBeschreibung* beschreibung = nullptr; // nullptr: ZeugnJBeschreibung()
    // Adjusts the layout the report form gave; false: the window does not open, with the
    // message in *fehler (left empty when the user has been told).
    std::function<bool(ZeugnJLayout&, QString* fehler)> layoutAnpassen;
    // The arrangement, caption included; empty: ZeugnJAnsichtBerechnen.
    std::function<ZeugnJAnsicht(const ZeugnJFall&)> ansicht;
    // The leaving-certificate, average and vocational fields belong to the window; a window
    // without them leaves the stored values as they are.
    bool abschlussFelder = true;
    // A kind change brings the form code of the new kind; else FORMULAR stays as stored.
    bool formularNachArtWechsel = true;
};

class ZeugnJZeugnis : public EingabeZeugnis {
public:
    explicit ZeugnJZeugnis(VlGlobal& g, ZeugnJVariante v = {});
    const ZeugnJVariante& variante() const { return m_variante; }

    // The layout from the pupil's report form. False when the form is not in ZForm.DAT: the
    // window does not open; a window with no space for its remarks could only lose them.
    bool oeffnen();
    // The engine's opening: the mask of the report kind, the layout (else *fehler is
    // FormularFehltText) and the pupil's data (false without a message when the subject-table
    // choice was cancelled: the window closes, the program goes on).
    bool oeffnen(const QString& abschnitt, qint16 seite, QString* fehler = nullptr) override;
    QString fensterTitel() const override
    {
        return m_variante.ansicht ? ansicht().titel : ZeugnJTitel(m_g.ZeugnisTeile[1]);
    }
    // The report data are taken as they are; the loading has prepared them.
    void teileVorbereiten() override {}
    // A block without a remark file shows what the loading made of it.
    QString standardText(int feld) override;
    // A Realschule's blocks are empty without text: its card sets the mark itself.
    QString leerText(int feld) const override;

    const ZeugnJLayout& layout() const { return m_layout; }
    const FormFlags& formFlags() const { return m_flags; }
    QString formularcode() const { return m_code; }
    // The form a change to kind `art` stores: the form of that kind at this school type and
    // grade, else the window's own form code.
    QString formularNachArt(const QString& art) const;
    // A practice class's form, then the form of a changed kind (when the variant stores one).
    std::optional<QString> formularNachWechsel(const QString& art, const QString& fsp) const override;
    ZeugnJFall fall() const;
    ZeugnJAnsicht ansicht() const;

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

    // The lower block's pre-filled text: the elective lessons and the notes of the decisions,
    // ending in " -/-" (alone when there is no sentence).
    QString vorbelegung();

    // The grid as the window shows it: labels and values of the boxes in use.
    NotenGitter gitter() const;
    // The transfer report's averages: D, M and the third subject of the grade (the class's
    // foreign language from grade 6), and D and M.
    QString kernfachschnitt() const;
    QString schnittDM() const { return SchnittDM(gitter()); }
    // The weights of the boxed subjects (vocational leaving reports only, else empty), read
    // with the grid: a new subject table brings its own weights.
    const QStringList& fachGewichte() const { return m_gewichte; }
    // The overall average of the grid, subjects of weight "0" left out.
    QString gesamtschnitt(bool mitPruefung, const QString& pruefungsnote) const
    {
        return Gesamtschnitt(gitter().noten, m_gewichte, mitPruefung, pruefungsnote);
    }

    // The grade line (report part 3) from the grid, slot by slot: "-" for a slot without box,
    // "." for an empty box, filled with "-" to 30 characters.
    QString notenTeil() const;
    void notenTeilErneuern() { m_g.ZeugnisTeile[3] = notenTeil(); }

    // The compulsory-elective rows as the window holds them, and the 16 characters a save
    // stores for them (each code and grade that shows what the record holds keeps its bytes).
    std::array<WpflZeile, WpflZeilenHoechstens> wpflZeilen() const;
    QString wpflZeilenGespeichert() const;
    // Why `code` cannot be the subject of compulsory-elective row `zeile` (0-3): the fourth
    // row's code lies on the flags of the record, and no course field takes it whole; empty
    // when it can.
    QString wpflKuerzelFehler(int zeile, const QString& code) const;
    // Whether the course field WAHLPFLICHTF4 names the fourth row (records/Wahlpflichtzeilen.h):
    // school types VS and SVS.
    bool wpflViertesMitKursfeld() const;
    // Where the compulsory-elective rows or the electives' codes keep the pupil's card from
    // being made (the fourth row and the course field naming two subjects, a code the subject
    // file lacks, a row the card has no line for, a subject on two lines;
    // render::WahlzeilenAbweichungen): what the window says when the pupil is opened, each
    // cause with what settles it; empty otherwise.
    QString wahlzeilenHinweis() const;
    // What the compulsory-elective rows' boxes tell in their tooltips, row by row (0-3): where the
    // card prints a row's graded subject when that is a named line of its template rather than
    // the elective line (render::WahlpflichtZeilenNamen); empty for the other rows.
    std::array<QString, WpflZeilenHoechstens> wpflZeilenTipps() const;
    // Whether `code` is a subject the pupil's record names for row `zeile`: for the fourth row
    // its own code or its course field's; where no course field names the fourth row, for each
    // of the first three rows the code the fourth row holds whole on the flags' bytes, which
    // belongs there; each known to the subject file. Such a code is taken as typed, whether the
    // compulsory-elective key list holds it or not.
    bool wpflKuerzelGenannt(int zeile, const QString& code) const;
    // Those codes for row `zeile`, the row's first: what its key list offers besides its own.
    QStringList wpflGenannteKuerzel(int zeile) const;
    // Whether a code typed in row `zeile` is written into the pupil's course field too: every
    // row of a VS pupil, the fourth row wherever the course field names it.
    bool wpflKursfeldSchreiben(int zeile) const;
    // Whether `code`, typed again unchanged in row `zeile`, is written into the course field
    // too: that field takes it and names another.
    bool wpflKursfeldWeicht(int zeile, const QString& code) const;
    // A person typed or chose the code of row `zeile`: the fourth row is then written at the
    // save even where its reading did not change (its flags' bytes never take a code's letter).
    void wpflKuerzelGetippt(int zeile)
    {
        if (zeile == WpflZeilenHoechstens - 1)
            m_viertesKuerzelGetippt = true;
    }
    // Takes `code`, typed or chosen, as the code of the course row at mask field `feld` (a
    // compulsory-elective or an elective row): false with *fehler the reason where that row
    // cannot take it (nothing changed). Otherwise the mask value holds it, an emptied code
    // empties the row's grade where the window shows one (`mitNote`), and a compulsory-elective
    // row is marked typed and, where the course field names the row, the course field holds
    // the code whole until the save stores it. The window only shows the result.
    bool kursUebernehmen(int feld, const QString& code, bool mitNote, QString* fehler);

    // The text of the upper block when it turns into own text: the module texts joined, and
    // " -/-" after them except at a Realschule.
    QString eigenerTextAusListe() const;


    // --- Saving ---

    struct Eingaben {
        bool eigeneBem = false;   // upper block in own-text mode
        QByteArray rtfOben;
        bool editBemrkg2 = true;  // lower block own text
        QByteArray rtfUnten;
        QByteArray rtfDritte;     // a third block, in a window that has one
        // The vocational leaving fields (kinds A, E, B) and the BGJ/BVJ boxes.
        std::optional<int> vermerk;
        int ckZhs = 0;
        bool ckZvrk = false;
        bool ckPN = false;
        QString pruefGesamtnote, durchschnitt, englischNote, englischBemerkung;
        // False when the window did not show the leaving fields (their panel belongs to the
        // vocational arrangement): it holds no values for them, so they keep what is stored.
        bool abschlussGezeigt = true;
    };
    // What the window's own controls hold, handed over before every save.
    Eingaben eingaben;
    // The save: the record is read afresh and written with the report data and fields of the
    // window, the remark files of own-text blocks with it as one change (rtf: field 0 the
    // lower, field 1 the upper block). The pupil's old personal-remark lines, once their text
    // lives in a remark file, are freed. False (window stays, nothing written, the report data
    // in memory as before) with *fehler telling why.
    bool speichern(const QList<QByteArray>& rtf, const QList<bool>& ueberspringen,
                   const std::function<void(SchuelerSatz&)>& weitere, QString* fehler = nullptr) override;
    // The same with the blocks' documents in the inputs.
    bool speichern(const Eingaben& e, QString* fehler = nullptr);

    // How many report lines the English remark takes, and the most it may have.
    static constexpr int EnglischHoechstZeilen = 4;
    int englischZeilen(const QString& text) const;
    // The message when the key list holds more text modules than the card prints in its
    // upper remark (the report form's lines plus one); empty when all reach the card.
    QString bausteinUeberzahlText();
    static QString EnglischZuLangText();

    QString klassenArt() const;

private:
    Block blockLaden(int feld, QChar anzahl, const QString& liste, bool oberer);
    // A new subject table in report part 2: the grid is built for it and the grades follow
    // their subjects (the user is told which have no place); false when the table cannot be
    // used (*fehler).
    bool faecherspiegelWechseln(QString* fehler);
    QList<bool> blockTeileSetzen(const Eingaben& e, std::array<QString, 31>& t);
    bool gitterBauen();

    ZeugnJVariante m_variante;
    std::optional<QString> m_layoutFehler; // the variant's layout refused the pupil
    ZeugnJLayout m_layout;
    FormFlags m_flags;
    QString m_code;
    Schluesselliste m_liste;
    Block m_oben, m_unten;
    std::array<int, 31> m_ohneNote{};
    int m_notenAnzahl = 0;
    int m_belegt = 0;
    QString m_kuerzel;
    QStringList m_gewichte;
    QString m_fspGeladen; // the subject table the grid was built for
    bool m_viertesKuerzelGetippt = false;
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
