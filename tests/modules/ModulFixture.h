#pragma once
// A data set with text modules and pupils whose report data refer to them, for the module
// tests: built through the fixture builder, indexes loaded into a fresh shared state.
#include "../common/PntSlots.h"
#include "records/Dateien.h"
#include "records/Dateinamen.h"
#include "records/Texte.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "records/testing/DatensatzBauer.h"

#include <QFile>
#include <QTemporaryDir>
#include <utility>

namespace velto::testing {

// The 108 characters of a first remark list: (position, form character) per slot, the rest
// empty slots (two zero characters and "0").
inline QByteArray verweisListe(const QList<std::pair<int, char>>& refs)
{
    QByteArray b;
    for (const auto& [pos, form] : refs)
        b += IntZuBytes(pos) + QByteArray(1, form);
    while (b.size() < 108)
        b += QByteArray("\0\0" "0", 3);
    return b.left(108);
}

inline void setzeVerweise(SchuelerSatz& s, const QList<std::pair<int, char>>& refs)
{
    const FeldInfo& f = SchuelerSatz::felder()[SchuelerSatz::ZEUGNISDATEN];
    QByteArray zd = s.bytes(f);
    zd.replace(SchuelerSatz::Z_BEM1LISTE.pos - 1, 108, verweisListe(refs));
    s.setBytes(f, zd);
}

// The positions named by the first remark list (0 for an empty slot), in slot order, up to
// the last non-empty slot.
inline QList<int> verweise(const SchuelerSatz& s)
{
    const QByteArray zd = s.bytes(SchuelerSatz::felder()[SchuelerSatz::ZEUGNISDATEN]);
    QList<int> out;
    for (int i = 0; i < 36; ++i)
        out << StrZuInt(zd.mid(SchuelerSatz::Z_BEM1LISTE.pos - 1 + 3 * i, 2));
    while (!out.isEmpty() && out.last() == 0)
        out.removeLast();
    return out;
}

inline QList<int> pntSlots(const QString& path) { return velto::test::pntSlotsVon(DateiPfad(path)); }

template <class R>
R satzLesen(const QString& path, int n)
{
    SatzDatei f;
    R r;
    f.oeffnen(DateiPfad(path), R::Laenge, true);
    f.lesen(n, r);
    return r;
}

struct ModulDaten {
    QTemporaryDir dir;
    VlGlobal g;
    DatensatzBauer bauer;

    ModulDaten() { bauer.klasse(QStringLiteral("3a"), 3); }
    QString pfad() const { return dir.path() + QLatin1Char('/'); }

    BemerkSatz& baustein(const QString& key, const QString& gruppe, const QString& m1, const QString& w1 = QString(),
                         const QString& m2 = QString(), const QString& w2 = QString())
    {
        return bauer.baustein(key, gruppe, m1, w1, m2, w2);
    }
    SchuelerSatz* schueler(const QString& name, const QString& geschlecht,
                           const QList<std::pair<int, char>>& refs = {})
    {
        SchuelerSatz* s = bauer.schueler(QStringLiteral("3a"), name, QStringLiteral("Kim"), geschlecht);
        if (s && !refs.isEmpty())
            setzeVerweise(*s, refs);
        return s;
    }
    bool schreiben()
    {
        if (!bauer.schreiben(dir.path()))
            return false;
        g.DatPfad = pfad();
        return BemZeigerLaden(g) && BemSlZeigerLaden(g);
    }
    SchuelerSatz pupil(int n) const { return satzLesen<SchuelerSatz>(pfad() + "DZSN.DAT", n); }
    BemerkSatz modul(int nr) const { return satzLesen<BemerkSatz>(pfad() + "Bemerk.DAT", nr); }
};

} // namespace velto::testing
