#pragma once
// The screen pager "Ausgabe an Bildschirm": collects the lines of one page and shows them
// until the user goes on ("&Weiter") or cancels ("&Abbruch", Escape or the close box).
#include "records/dienste/Zeilenausgabe.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace velto {

class DrckScr : public QDialog, public Seitenanzeige {
    Q_OBJECT
public:
    explicit DrckScr(VlGlobal& g, QWidget* parent = nullptr);

    QPlainTextEdit* Bild = nullptr;
    QPushButton* Command1 = nullptr; // "&Weiter"
    QPushButton* Command2 = nullptr; // "&Abbruch"

    void zeileAnhaengen(const QString& zeile) override;
    void leeren() override;
    bool seiteZeigen() override;

    void reject() override;

private:
    void weiter();
};

// Lets the line output of g make its screen pager as a DrckScr window.
void DrckScrEinrichten(VlGlobal& g);

} // namespace velto
