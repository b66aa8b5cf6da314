#pragma once
// What the tests of saves by several programs share with their helper programs: a class list
// that shows nothing, the description of a window with two remark fields, and a pupil shown and
// saved as such a window does.
#include "entry/common/EingabeZeugnis.h"
#include "entry/common/Fensterbeschreibung.h"
#include "records/VlGlobal.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/ZeugnisDienste.h"

namespace velto::testing {

class StilleListe : public ListenZiel {
public:
    void leeren() override {}
    void hinzufuegen(const QString&) override {}
    int anzahl() const override { return 0; }
    void auswaehlen(int) override {}
};

inline FensterBeschreibung ZweiFelder()
{
    FensterBeschreibung b;
    for (int i = 0; i < 2; ++i) {
        BemerkungsfeldBeschreibung f;
        f.nr = i;
        b.felder << f;
    }
    return b;
}

// Shows pupil `pos` in `z` as an entry window does: his record read, what the window loaded
// remembered for the save to compare. False when his record cannot be read.
inline bool WieEinFensterZeigen(VlGlobal& g, EingabeZeugnis& z, int pos)
{
    if (!SchuelerLesen(g, qint16(pos)))
        return false;
    g.KlSchuelerPos = qint16(pos);
    z.standMerken();
    for (int i = 0; i < z.beschreibung().feldAnzahl(); ++i)
        z.feldStart(i);
    return true;
}

// Saves the pupil shown in `z` with the grades of the last character of `text` and the remark
// "{\rtf1 <text> <field>}" in each field.
inline bool WieEinFensterSpeichern(VlGlobal& g, EingabeZeugnis& z, const QString& text, QString* fehler)
{
    g.ZeugnisTeile[3] = text.right(1).repeated(30);
    QList<QByteArray> rtf;
    QList<bool> ueberspringen;
    for (int i = 0; i < z.beschreibung().feldAnzahl(); ++i) {
        rtf << QByteArray("{\\rtf1 ") + text.toUtf8() + ' ' + QByteArray::number(i) + '}';
        ueberspringen << false;
    }
    return z.speichern(rtf, ueberspringen, {}, fehler);
}

} // namespace velto::testing
