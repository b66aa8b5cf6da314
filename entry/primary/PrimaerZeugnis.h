#pragma once
// The logic of the earlier cohort's primary-school windows (ZeugnGJ3, ZeugnGU4, Info_4) and of
// the single-text window ZeugnGJ on top of the shared engine: their descriptions, default
// texts, captions, the sub-area captions of German and the transfer report's own fields.
#include "entry/common/EingabeZeugnis.h"
#include "reporttext/ZeigeZeugnis.h"

#include <QStringList>

namespace velto {

// The description of ZeugnGJ3, ZeugnGU4, Info_4 or ZeugnGJ; nullptr for every other window.
const FensterBeschreibung* PrimaerBeschreibung(ZeugnisFenster f);

class PrimaerZeugnis : public EingabeZeugnis {
public:
    PrimaerZeugnis(VlGlobal& g, ZeugnisFenster fenster);

    ZeugnisFenster fenster() const { return m_fenster; }

    QString fensterTitel() const override;
    void teileVorbereiten() override;
    QString standardText(int feld) override;

    // The captions of the five German sub-areas beside fields 3 to 7: ZeugnGJ3 from the
    // sub-point section its settings name (the German-as-a-second-language keys for a subject
    // table ending in "RZ"), ZeugnGU4 from the long names of the subjects in slots 9 to 13 of
    // the pupil's subject table. nullopt: the captions stay as designed.
    std::optional<QStringList> teilbereiche();
    // Fields 3 to 7 by their German sub-areas.
    std::map<int, QString> feldNamenFuerSchueler() override;

    // The transfer report's own fields of the record: absences and recommendation as the
    // window read them, EIGNUNG1 from the option chosen (kept when none is), the average.
    void uebertrittSetzen(SchuelerSatz& satz, const QString& durchschnitt, int option) const;

    // The report form a change of the kind to `neu` leaves pending for the save.
    void zeugnisartGewechselt(const QString& neu);
    // A change to the transfer report stores the transfer form of the pupil's grade.
    std::optional<QString> formularNachWechsel(const QString& art, const QString& fsp) const override;

private:
    ZeugnisFenster m_fenster;
};

} // namespace velto
