#pragma once
// The entry window of the verbal and special-school tracks (ZeugnGJ1, ZeugnGB, ZeugnGW) and
// of the graded windows of the same kind (ZeugnLB3, ZeugnGJ2, entry/support): the shared
// entry window made from the window's description, with the logic in VerbalZeugnis. What it
// adds: the German sub-area captions, the question before a grade-2 change to an annual
// report empties remark fields, and a subject-table box that takes no typed code where the
// window says so.
#include "entry/common/ui/EingabeFenster.h"
#include "entry/verbal/VerbalBeschreibung.h"

class QLabel;

namespace velto {

class ZeugnisFensterRegister;

class VerbalFenster : public EingabeFenster {
    Q_OBJECT
public:
    VerbalFenster(VlGlobal& g, const GenBBeschreibung& d, QWidget* parent = nullptr);

    VerbalZeugnis& logik() { return static_cast<VerbalZeugnis&>(engine()); }
    // Prepares the window on the current pupil with the section of the current school.
    bool laden();
    // Opens it modally; what the dispatcher does next.
    FensterErgebnis zeigen();

    // The German sub-area captions (lblDuP0 to lblDuP4), empty where the window has none.
    QList<QLabel*> teilbereiche() const { return m_teilbereiche; }

protected:
    void seiteErgaenzen(int seite, QWidget* p) override;
    void kopfErgaenzen() override;
    bool zeugnisartBestaetigen(const QString& alt, const QString& neu) override;
    void zeugnisartAngenommen(const QString& alt, const QString& neu) override;

private:
    const GenBBeschreibung& m_d;
    QList<QLabel*> m_teilbereiche;
};

// Registers the windows whose descriptions `beschreibung` answers (nullptr for others) with
// the dispatcher, each opened on its own section; the start page is always page 1.
void GenBFensterAnmelden(ZeugnisFensterRegister& r, const QList<ZeugnisFenster>& fenster,
                         const GenBBeschreibung* (*beschreibung)(ZeugnisFenster));
// ZeugnGJ1, ZeugnGB and ZeugnGW.
void VerbalFensterAnmelden(ZeugnisFensterRegister& r);

} // namespace velto
