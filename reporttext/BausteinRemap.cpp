#include "reporttext/BausteinRemap.h"

#include "platform/codepage/CodePage.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/Texte.h"
#include "records/Zeiger.h"

#include <QHash>

namespace velto {

namespace {

// ZEUGNISDATEN positions (from 0) of the first remark's flag, count and reference list.
constexpr int kEigeneBem1 = SchuelerSatz::Z_EIGENEBEM1.pos - 1;
constexpr int kBem1Anz = SchuelerSatz::Z_BEM1ANZ.pos - 1;
constexpr int kBem1Liste = SchuelerSatz::Z_BEM1LISTE.pos - 1;
constexpr int kBem1Laenge = SchuelerSatz::Z_BEM1LISTE.len;

// Rewrites 3-byte slots in place; true when something changed.
bool slotsUmstellen(char* p, int laenge, const PositionsAbbildung& abb)
{
    bool geaendert = false;
    const int altAnzahl = int(abb.size()) - 1;
    for (int i = 0; i + 3 <= laenge; i += 3) {
        const int n = qint16(quint8(p[i]) | (quint8(p[i + 1]) << 8));
        if (n < 1)
            continue; // an empty slot stays as it is
        const int neu = n <= altAnzahl ? abb[n] : 0;
        if (neu == n)
            continue;
        if (neu >= 1) {
            p[i] = char(neu & 0xFF);
            p[i + 1] = char((neu >> 8) & 0xFF);
        } else {
            p[i] = 0;
            p[i + 1] = 0;
            p[i + 2] = '0';
        }
        geaendert = true;
    }
    return geaendert;
}

} // namespace

BemerkFolge BemerkFolge::aufnehmen(VlGlobal& g, bool mitSchluesseln)
{
    BemerkFolge f;
    const Zeigerliste& L = ZeigerlisteVon(g, ZeigerArt::Bemerk);
    const int n = std::max(0, int(L.Anzahl));
    f.satzNr.reserve(n);
    for (int p = 1; p <= n; ++p)
        f.satzNr.append(L.slot(p));
    if (!mitSchluesseln)
        return f;

    f.schluessel.resize(n);
    SatzDatei d;
    if (!d.oeffnen(DateiImOrdner(g.DatPfad, QStringLiteral("Bemerk.DAT")), BemerkSatz::Laenge, true))
        return f;
    BemerkSatz s;
    for (int p = 0; p < n; ++p) {
        if (d.lesen(f.satzNr[p], s) && !s.geloescht()) {
            QString k = s.text(BemerkSatz::BEM_SCHLUESSEL);
            f.schluessel[p] = Umlaute(k);
        }
    }
    return f;
}

PositionsAbbildung PositionenNachSatznummer(const BemerkFolge& alt, const BemerkFolge& neu,
                                            const std::function<int(int)>& satzNrAltZuNeu)
{
    QHash<int, int> neuPos;
    for (int p = neu.anzahl(); p >= 1; --p)
        neuPos.insert(neu.satzNr[p - 1], p);
    PositionsAbbildung abb(alt.anzahl() + 1, 0);
    for (int p = 1; p <= alt.anzahl(); ++p) {
        int nr = alt.satzNr[p - 1];
        if (satzNrAltZuNeu)
            nr = satzNrAltZuNeu(nr);
        abb[p] = qint16(nr >= 1 ? neuPos.value(nr, 0) : 0);
    }
    return abb;
}

PositionsAbbildung PositionenNachSchluessel(const BemerkFolge& alt, const BemerkFolge& neu)
{
    QHash<QString, int> neuPos;
    for (int p = neu.anzahl(); p >= 1; --p) {
        if (p - 1 < neu.schluessel.size() && !neu.schluessel[p - 1].isNull())
            neuPos.insert(neu.schluessel[p - 1], p);
    }
    PositionsAbbildung abb(alt.anzahl() + 1, 0);
    for (int p = 1; p <= alt.anzahl(); ++p) {
        if (p - 1 < alt.schluessel.size() && !alt.schluessel[p - 1].isNull())
            abb[p] = qint16(neuPos.value(alt.schluessel[p - 1], 0));
    }
    return abb;
}

bool IstIdentitaet(const PositionsAbbildung& abb)
{
    for (int p = 1; p < abb.size(); ++p) {
        if (abb[p] != p)
            return false;
    }
    return true;
}

bool VerweiseUmstellen(QString& liste, const PositionsAbbildung& abb)
{
    // The list's characters stand for Windows-1252 bytes, as the record fields deliver them.
    QByteArray b = codepage::toCp1252(liste);
    if (!slotsUmstellen(b.data(), int(b.size()), abb))
        return false;
    liste = codepage::fromCp1252(b);
    return true;
}

bool SchuelerVerweiseUmstellen(SchuelerSatz& s, const PositionsAbbildung& abb)
{
    const FeldInfo& f = SchuelerSatz::felder()[SchuelerSatz::ZEUGNISDATEN];
    QByteArray zd = s.bytes(f);
    if (zd.size() < kBem1Liste + kBem1Laenge)
        return false;
    // Own text kept as personal remark lines: the slots are BEMPERS.DAT record numbers.
    if (zd.at(kEigeneBem1) == 'J' && zd.at(kBem1Anz) != 0)
        return false;
    if (!slotsUmstellen(zd.data() + kBem1Liste, kBem1Laenge, abb))
        return false;
    s.setBytes(f, zd);
    return true;
}

bool BausteinVerweiseUmstellen(VlGlobal& g, const PositionsAbbildung& abb)
{
    SchuelerVerweiseUmstellen(g.AktSchueler, abb);

    const QString pfad = DateiImOrdner(g.DatPfad, QStringLiteral("DZSN.DAT"));
    if (!DateiVorhanden(pfad))
        return true; // no pupils, no references
    const qint16 nr = DateiOeffnen(g, pfad, ModusWahlfrei, SchuelerSatz::Laenge);
    if (nr <= 0)
        return false;
    bool ok = true;
    const qint64 anzahl = g.Dateien.laenge(nr) / SchuelerSatz::Laenge;
    SchuelerSatz s;
    for (qint64 i = 1; i <= anzahl; ++i) {
        if (!SatzLesen(g, nr, i, s)) {
            ok = false;
            break;
        }
        if (s.geloescht())
            continue;
        if (SchuelerVerweiseUmstellen(s, abb) && !SatzSchreiben(g, nr, i, s)) {
            ok = false;
            break;
        }
    }
    g.Dateien.schliessen(nr);
    return ok;
}

} // namespace velto
