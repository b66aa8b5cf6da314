#pragma once
// UpDUdat, "Unterrichtsdaten": the modal dialog in which the teacher confirms or corrects the
// pupil's ten course codes before a new subject table is taken over. The logic (mask, checks,
// the caller's mask put back) is Unterrichtsdaten.
#include "entry/secondary/Unterrichtsdaten.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;

namespace velto {

class UpDUdat : public QDialog {
    Q_OBJECT
public:
    explicit UpDUdat(VlGlobal& g, QWidget* parent = nullptr);

    // Shows the dialog modally: true after "&Ok" (the codes are in AktSchueler), false after
    // "&abbrechen" or when the mask section is missing. The caller's mask is in force again.
    static bool Zeigen(VlGlobal& g, QWidget* parent = nullptr);

    QLineEdit* feld(int i) const { return m_felder.value(i); }
    void ok();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void verlassen(int i);

    VlGlobal& m_g;
    Unterrichtsdaten m_daten;
    QList<QLineEdit*> m_felder;
    QList<QLabel*> m_texte;
    QString m_beimEintritt;
    bool m_geaendert = false;
};

} // namespace velto
