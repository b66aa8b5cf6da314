#pragma once
// The logic of an entry window without widgets, shared by every window that a
// FensterBeschreibung describes: what the window shows for the current pupil (remark files or
// default texts, header), its settings section and field layout, its space limits, the rules
// of kind and subject-table changes, its save and navigation bounds. A window's own logic
// derives from it and overrides the hooks (default texts, prepared report parts, the field
// sentences go to, the caption).
//
// The pupil's data stay where the program keeps them (report parts and record buffer of the
// shared state, remark files); the object holds only the window's own state.
#include "entry/common/Eingaberegeln.h"
#include "entry/common/Fensterbeschreibung.h"
#include "entry/common/Platzpruefung.h"
#include "entry/common/ZeugnisSpeichern.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/ZeigeZeugnis.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

namespace velto {

struct VlGlobal;

// The captions of the five German sub-areas: the long names of the subjects in slots 9 to 13
// of the subject table `code` (a slot without a subject gives an empty caption); nullopt when
// the index does not know the table, so the captions stay as designed.
std::optional<QStringList> FaecherspiegelTeilbereiche(VlGlobal& g, const QString& code);

class EingabeZeugnis {
public:
    EingabeZeugnis(VlGlobal& g, const FensterBeschreibung& beschreibung);
    virtual ~EingabeZeugnis() = default;

    // Reads the settings section and sizes the fields. False when the section is missing
    // (LiesEinstellungen has told the user) or does not size every field (*fehler). A window
    // whose layout comes from elsewhere overrides it and sets its fields' geometry itself.
    virtual bool oeffnen(const QString& abschnitt, qint16 seite, QString* fehler = nullptr);

    const FensterBeschreibung& beschreibung() const { return m_beschreibung; }
    const F_Einst_Block& einstellungen() const { return m_block; }
    const QList<FeldGeometrie>& geometrie() const { return m_geometrie; }
    QList<Platzgrenze> grenzen() const;
    QString abschnitt() const { return m_abschnitt; }

    qint16 aktSeite = 0;

    // By the report kind: the mask section and the help name of the key fields.
    QString maskenName() const;
    QString hilfeName() const;
    // The window caption for the current report kind.
    virtual QString fensterTitel() const;
    virtual bool notenfelderSichtbar() const { return true; }

    // --- Showing the pupil ---

    // The report parts the window prepares when it shows a pupil (own-text flag, count,
    // blank flags read as "0").
    virtual void teileVorbereiten();

    struct FeldStart {
        BemerkungsdateiInhalt datei; // Geladen: show datei.inhalt (RTF)
        QString standardText;        // Fehlt: the default text
        bool schreibgeschuetzt() const { return datei.zustand == BemerkungsdateiInhalt::Fehler; }
    };
    FeldStart feldStart(int feld);
    // The default text of a field without a remark file (leerText unless the window says more).
    virtual QString standardText(int feld);
    // The form a field's remark file is written in: its paper from the geometry, the data
    // set's remark font.
    FeldForm feldForm(int feld) const;
    // What the window shows the current pupil beyond its fixed labels (FeldVorgaben): each
    // field's standardText and feldForm as the window prepares him to be shown (its settings
    // section `abschnitt` read, teileVorbereiten), and feldNamenFuerSchueler. The report data
    // are prepared on the way: the caller keeps its own.
    FeldVorgaben vorgaben(const QString& abschnitt);
    // The names of the fields the window captions for the current pupil (TeilbereichsfeldNamen);
    // none unless the window says so.
    virtual std::map<int, QString> feldNamenFuerSchueler() { return {}; }
    // What the window calls field `feld` for the current pupil, as it labels it: its name with
    // the sub-area (feldNamenFuerSchueler), else its name (BemerkungsfeldNamen), else
    // "Bemerkungstext <feld + 1>".
    QString feldName(int feld);
    // What a field says when it has nothing to say: the empty-field mark " -/-". A field left
    // with nothing but blanks and line breaks is saved as this text.
    virtual QString leerText(int feld) const;
    QString bemerkungsdatei(int feld) const;

    // The field class-goal and sport sentences are put in front of.
    virtual int satzFeld() const;
    // The text-module catalogue of F1 in a field, nullopt when it has none.
    virtual std::optional<int> katalog(int feld) const;

    // --- Header ---
    QString klassenText() const;
    QString schuelerName() const;
    QString schulart() const;
    int jahrgangsstufe() const;

    // --- Kind and subject table ---
    WechselLage lage() const;
    // A change the window's rule admits is refused, too, when it leads to a report form that
    // ZForm.DAT lacks (formularPruefen).
    Wechselpruefung zeugnisartPruefen(const QString& neu) const;
    Wechselpruefung faecherspiegelPruefen(const QString& neu) const;
    // The report form after a change of the kind (teil 1) or subject table (teil 2) to `neu`:
    // a new form code that ZForm.DAT lacks is refused with a message that names it; a change
    // that keeps the pupil's form code is allowed.
    Wechselpruefung formularPruefen(int teil, const QString& neu) const;
    // A subject-table change remembers the pupil's training direction and religion code
    // (when the window keeps them) for the save that follows.
    void codesMerken();
    // The FORMULAR a save after a change to kind `art` and subject table `fsp` stores; nullopt
    // keeps the stored one. A window whose changes choose a new report form overrides it.
    virtual std::optional<QString> formularNachWechsel(const QString& art, const QString& fsp) const;
    // The ZForm.DAT code the pupil has after that change, and whether the data set holds it
    // (an empty code asks for no form). A change to a form the data set lacks is refused: the
    // pupil could never be opened again.
    QString formularcodeNachWechsel(const QString& art, const QString& fsp) const;
    bool formularVorhanden(const QString& code) const;

    // --- Save ---

    // What the window loaded for the pupil: the record as it is on disk now, and every remark
    // file feldStart reads. The save compares them with the disk. Called when a pupil is shown.
    void standMerken();

    // The save of the window (ZeugnisSpeichern.h: record, remark files and the window's own
    // files as one journalled change). rtf: the content of each field (a field whose file
    // could not be loaded is skipped); weitere sets the window's own fields of the record. No
    // current pupil: nothing is written and the answer is true. A report form waiting in
    // gemerktesFormular is written in the same save only. The save holds the data set's write
    // lock; a pupil another program saved since standMerken is not written over: false, with
    // *fehler saying who changed it and what to do, and fremdGeaendert() true.
    virtual bool speichern(const QList<QByteArray>& rtf, const QList<bool>& ueberspringen,
                           const std::function<void(SchuelerSatz&)>& weitere, QString* fehler = nullptr);
    std::optional<QString> gemerktesFormular;
    // The last save was refused because another program had changed the pupil.
    bool fremdGeaendert() const { return m_fremd; }
    // The file operations of the save (tests make them fail or stop); nullptr: the file system.
    void setDateizugriff(Dateizugriff* fs) { m_fs = fs; }

    // --- Navigation ---

    // The message of a move to list position n that cannot be made ("Erster Datensatz!",
    // "Letzter Datensatz!"), empty when it can.
    QString navigationsMeldung(int n) const;

protected:
    // What a window's save writes beyond record and remark files, inside the same change:
    // worked out under the save's write lock before the change begins, as the parts it writes
    // with their new bytes (ZeugnisSpeicherung::weitereTeile). False (*fehler) ends the save
    // before anything is written.
    struct SpeicherSchritte {
        std::function<bool(QList<KlammerTeil>& teile, QString* fehler)> planen;
    };
    bool speichernMit(const QList<QByteArray>& rtf, const QList<bool>& ueberspringen,
                      const std::function<void(SchuelerSatz&)>& weitere, const SpeicherSchritte& schritte,
                      QString* fehler);

    // The sub-point lists of the German, mathematics, ... sub-areas from the settings section
    // that the window's "unterpunkteBlock" names: per prefix the values prefix_1, prefix_2, ...
    // up to the first one missing, at most `hoechstens`. German takes the prefix "DZ" where
    // the subject table ends in "RZ" (German as a second language, *daz), else "D"; the
    // German entry of `praefixe` is written as "D". nullopt when the window names no such
    // section or it cannot be read (LiesEinstellungen has told the user).
    std::optional<QList<QStringList>> unterpunkteLesen(const QStringList& praefixe, int hoechstens,
                                                      bool* daz = nullptr);

    // The fields' geometry of a window that does not size them from a settings section.
    void geometrieSetzen(const QList<FeldGeometrie>& geometrie) { m_geometrie = geometrie; }

    VlGlobal& m_g;

private:
    const FensterBeschreibung& m_beschreibung;
    QString m_abschnitt;
    F_Einst_Block m_block;
    QList<FeldGeometrie> m_geometrie;
    QString m_gemerkteAusbildung;
    QString m_gemerkteReligion;
    // standMerken: the pupil's record and the remark files as loaded.
    qint64 m_standSatzNr = 0;
    std::optional<QByteArray> m_standSatz;
    QList<std::pair<QString, std::optional<QByteArray>>> m_standDateien;
    bool m_fremd = false;
    Dateizugriff* m_fs = nullptr;
    bool m_leise = false; // vorgaben: the settings are read without telling the user
    // The settings section as the window reads it (LiesEinstellungen), told nobody in vorgaben.
    bool einstellungenLesen(const QString& abschnitt, F_Einst_Block& block);
};

} // namespace velto
