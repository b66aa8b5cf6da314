#pragma once
// The class selection "Klassenauswahl" through which every class-wide print job runs: the
// user picks classes (or pupils of one class), the window runs the job of its set-up over
// them (lists/Klassenlauf.h) with the pupil being worked on and a progress bar, and
// "&Abbrechen" stops a long run.
#include "lists/Klassenlauf.h"
#include "records/VlGlobal.h"
#include "shell/Register.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace velto {

namespace richtext {
class Document;
}

class KlLstA : public QDialog {
    Q_OBJECT
public:
    explicit KlLstA(VlGlobal& g, QWidget* parent = nullptr);
    // Takes the opener's set-up: "Etik" (job number), "AlleSchueler" (1 whole classes, 0
    // pupils of one class), "Command1.Caption", "Frame1.Visible", "Frame2.Visible",
    // "Command3.Visible", "Caption".
    void einrichten(const FensterAufruf& aufruf);
    // Opens the window modally with the set-up; abgebrochen when it was cancelled or its
    // last run was stopped or failed (Abbruch -1).
    static FensterAntwort Zeigen(VlGlobal& g, const FensterAufruf& aufruf, QWidget* parent = nullptr);

    QListWidget *List1, *List2;
    QPushButton *Command1, *Command2, *Command3;
    QGroupBox *Frame1, *Frame2;
    QRadioButton *Option1, *Option2, *Option3;
    QCheckBox *Check1, *Check2;
    QLabel *Label3, *Label4;
    QProgressBar* ProgressBar1; // shown while a run goes on
    int Etik = 0;
    int AlleSchueler = 1;

    // Shows the class remark document; empty: the editor window TxWord, modally.
    std::function<void(VlGlobal&, richtext::Document&)> bemerkungenZeigen;

    // The run of the print button (also for tests). While it goes on, the pupil's line, the
    // progress bar and the window's events ("&Abbrechen") are seen to at the first pupil and
    // then at most every kAnzeigeAbstandMs.
    void drucken();
    static constexpr int kAnzeigeAbstandMs = 80;
    // What the card jobs of a run get from the window: the page choice of the blank forms
    // (0 "beide Seiten nacheinander", 1 "nur Seite1", 2 "nur Seite2") and
    // "Duplexdrucker verwenden".
    render::DruckAuftrag druckAuftrag() const;

    // -1 after "&Abbrechen" or a stopped or failed run (the openers show the window again
    // until it is), else 0.
    qint16 abbruch() const { return m_abbruch; }

protected:
    // Escape and the close box: as "Abbrechen".
    void reject() override;

private:
    void klasseGewaehlt();
    void abbrechen();

    VlGlobal& m_g;
    bool m_laeuft = false;
    bool m_stopp = false;
    qint16 m_abbruch = 0;
};

// Registers the class selection "KlLstA", the print-settings editor "DrckEstg" and the
// gifted-pupil list "Begabtf" in the window register.
void ListenFensterAnmelden(FensterRegister& r, QWidget* eltern = nullptr);

} // namespace velto
