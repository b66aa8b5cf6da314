#pragma once
// F_Schule ("Schuldaten"): the school record editor. "&schließen", "&abbrechen" and Escape
// store the record and close; a store that is refused keeps the window open with what was
// typed, unless the user discards it (fenster::speichernOderVerwerfen).
#include "masterdata/SchulDaten.h"
#include "records/VlGlobal.h"

#include <QDialog>
#include <QList>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velto {

class MaskenBindung;

class F_Schule : public QDialog {
    Q_OBJECT
public:
    // Loads the window on the school record; the mask "MASKSCHU" must be loaded.
    explicit F_Schule(VlGlobal& g, QWidget* parent = nullptr);

    // Loads the mask "MASKSCHU" and shows the window modally; false when the mask is missing.
    static bool Zeigen(VlGlobal& g, QWidget* parent = nullptr);

    QList<QLineEdit*> cFieldData;
    std::array<QLabel*, 5> EntSchlLbl{};
    QCheckBox* Schulleitung = nullptr;
    QCheckBox* Klassenleitung = nullptr;
    QPushButton* Schliessen = nullptr; // "&schließen"
    QPushButton* Abbrechen = nullptr;  // "&abbrechen"
    MaskenBindung* bindung() const { return m_bindung; }

    SchulMaske maske() const;

public slots:
    void reject() override;

private:
    void zeigeSchule();
    bool verlassen();
    void schliessen();

    VlGlobal& m_g;
    MaskenBindung* m_bindung = nullptr;
    SchulMaske m_gezeigt; // the boxes as the record was shown
};

} // namespace velto
