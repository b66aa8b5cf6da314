#pragma once
// The search list of the record-by-record editors (subjects, keys, and the editors built on
// the same base): one line per live record in index order, the shown record selected;
// "&OK" (Enter) or a double-click takes the selected line (its number from 1 into the
// index's Pos, rueckgabe() 0); the cancel button (Esc) and the close box take nothing
// (rueckgabe() 1, Pos unchanged).
#include "masterdata/Satznavigator.h"
#include "records/VlGlobal.h"

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace velto {

class SuchForm : public QDialog {
    Q_OBJECT
public:
    struct Einrichtung {
        QString titel;
        QString abbrechen = QStringLiteral("&Abbruch");
        bool festeSchrift = false;   // the lines in a fixed-pitch font
        bool zeichenSchliesst = false; // a character typed in the list closes it, taking nothing
    };

    // Loading: the lines, the line of the navigator's Pos selected.
    SuchForm(VlGlobal& g, NavigatorBasis& nav, const QStringList& zeilen, const Einrichtung& e,
             QWidget* parent = nullptr);

    QListWidget* Liste_Namen = nullptr;
    QPushButton* Command1 = nullptr; // "&OK"
    QPushButton* Bef_Abb = nullptr;  // cancel
    // 0 when a line was taken, 1 until then (Rueckgabe).
    qint16 rueckgabe() const { return m_rueckgabe; }

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ok();

    VlGlobal& m_g;
    NavigatorBasis& m_nav;
    Einrichtung m_e;
    qint16 m_rueckgabe = 1;
};

} // namespace velto
