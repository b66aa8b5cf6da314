#pragma once
// The list at the end of a run of cards ("Zeugnisse (in PDF-Dateien)", blank forms): a row per
// pupil with the card he got or why he got none, what became of his older cards and the notes
// of his card; then the pupils whose older cards the run moved aside or found without going
// over them. It fits the screen whatever the class, scrolls, and its text can be copied.
#include "render/Laufbericht.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace velto {

class Laufliste : public QDialog {
    Q_OBJECT
public:
    Laufliste(const render::Laufbericht& bericht, const QString& titel, QWidget* parent = nullptr);

    QLabel* Kopf;
    QTableWidget* Liste;
    QLabel* Datei;
    QPushButton *Kopieren, *Schliessen;

    // The list as text: its head, a line per pupil, the file of the cards not made.
    QString text() const { return m_text; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void zeilenHoehen();
    QString m_text;
};

// Shows the list modally over `eltern`; `gezeigt` runs once it is on screen (tests).
void LauflisteZeigen(const QString& titel, const render::Laufbericht& bericht, QWidget* eltern,
                     const std::function<void(QDialog&)>& gezeigt = {});

} // namespace velto
