#pragma once
// The three settings-driven primary-school entry windows (Zeugnis_G_ZZ12_JZ1,
// Zeugnis_G_ZZ3_JZ34, Zeugnis_G_UZ4): one dialog laid out from the window description and
// the settings section, with the logic in EinstellungsZeugnis.
//
// Whatever leaves the pupil (closing, another pupil, a changed kind or subject table) first
// checks every remark field and then saves; an over-full field or a failed save refuses with
// a message and the window stays with nothing written.
#include "entry/settings/EinstellungsZeugnis.h"
#include "platform/dialogs/Dialogs.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace velto {

class Bemerkungsfeld;
class ZeugnisFensterRegister;

class EinstellungsFenster : public QDialog {
    Q_OBJECT
public:
    EinstellungsFenster(VlGlobal& g, ZeugnisFenster fenster, QWidget* parent = nullptr);

    // Opens on the pupil at KlSchuelerPos with the settings section and start page, modally;
    // returns what the dispatcher does next. A section that is missing or incomplete opens
    // nothing (the user has been told).
    FensterErgebnis ZeigeForm(qint16 neueSeiteNr, const QString& abschnitt);

    // Prepares the window without showing it (for ZeigeForm and tests). False: do not show.
    bool laden(qint16 neueSeiteNr, const QString& abschnitt);

    EinstellungsZeugnis& logik() { return m_z; }
    Bemerkungsfeld* feld(int i) const { return m_felder.value(i); }
    QLineEdit* notenFeld(int k) const { return m_noten.value(k); }
    QLineEdit* zeugnisartFeld() const { return m_tzart; }
    QLineEdit* durchschnittFeld() const { return m_durchschnitt; }
    FensterErgebnis ergebnis() const { return m_ergebnis; }

    // The space check of all fields: the first over-full field is shown with the message.
    bool PruefeAllePlaetze();
    void ZeigeSeite(int n);
    void WechsleSeite(int n, bool erzwingen);
    // Leaves the pupil: check, save, close. False (window stays) when refused.
    bool beenden();
    void GeheZuSchueler(int n);
    // Font, size and alignment of field 0 for every other remark field.
    void FormatVonFeld0();
    // Every remark field hyphenated from the dictionary, page by page; ends on page 0.
    void AlleTrennen();
    // The spelling check over every remark field with text, each named by its caption.
    void Rechtschreibung();
    // Puts a sentence in front of the individual-development field (else the supplementary
    // remarks, else field 0), with one blank before an old text that does not begin with one.
    void StelleTextVoran(QString x);
    QLineEdit* klassenzielFeld() const { return m_klassenziel; }
    QLineEdit* sportFeld() const { return m_sportBefr; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void aufbauen();
    void menuesAufbauen(QVBoxLayout* haupt);
    void ZeigeDatensatz();
    void ZeigeKopf();
    bool speichern();
    void zeugnisartVerlassen();
    void faecherspiegelVerlassen();
    // A changed kind (teil 1) or subject table (teil 2) after its check: refused with the
    // message, or saved and handed back to the dispatcher.
    void codeWechseln(QLineEdit* box, int teil, const QString& neu, const Wechselpruefung& w, MsgIcon symbol);
    void bausteinwahl(Bemerkungsfeld* f, int caret);
    void BerechneDurchschnitt();

    VlGlobal& m_g;
    EinstellungsZeugnis m_z;
    FensterErgebnis m_ergebnis;
    bool m_schliessenErlaubt = false;
    bool m_pruefungLaeuft = false;

    QLabel* m_klasse = nullptr;
    QLabel* m_name = nullptr;
    QLineEdit* m_tzart = nullptr;
    QLineEdit* m_fspgl = nullptr;
    QPushButton* m_vorschau = nullptr;
    QCheckBox* m_zweitschrift = nullptr;
    QStackedWidget* m_seiten = nullptr;
    QList<Bemerkungsfeld*> m_felder;
    Bemerkungsfeld* m_aktFeld = nullptr; // the remark field that last had the focus
    QList<QLineEdit*> m_noten;
    QLineEdit* m_klassenziel = nullptr;
    QLineEdit* m_sportBefr = nullptr;
    QLineEdit* m_durchschnitt = nullptr;
    QListWidget* m_zielschulen = nullptr;
    QList<QLabel*> m_unterpunkte;
    QLabel* m_labelD = nullptr;
};

// Registers the three windows with the dispatcher.
void EinstellungsFensterAnmelden(ZeugnisFensterRegister& r);

} // namespace velto
