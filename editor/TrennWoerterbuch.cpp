#include "editor/TrennWoerterbuch.h"

#include "records/DateiOeffnen.h"
#include "records/dienste/Einordnen.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/ZeigerAenderung.h"

namespace velto {

namespace {

// Trenn.DAT opened under a free file number for one operation.
class TrennDatei {
public:
    explicit TrennDatei(VlGlobal& g)
        : m_g(g), m_nr(DateiOeffnen(g, ZeigerDatenPfad(g, ZeigerArt::Trenn), ModusWahlfrei, TrennSatz::Laenge))
    {
    }
    ~TrennDatei()
    {
        if (m_nr > 0)
            m_g.Dateien.schliessen(m_nr);
    }
    TrennDatei(const TrennDatei&) = delete;
    TrennDatei& operator=(const TrennDatei&) = delete;

    bool lesen(int satzNr, TrennSatz& s) { return m_nr > 0 && SatzLesen(m_g, m_nr, satzNr, s); }
    bool schreiben(int satzNr, const TrennSatz& s) { return m_nr > 0 && SatzSchreiben(m_g, m_nr, satzNr, s); }

private:
    VlGlobal& m_g;
    qint16 m_nr;
};

void felderSetzen(TrennSatz& s, const QString& wort, const QString& trennung)
{
    s.setText(TrennSatz::TR_WORT, wort);
    s.setText(TrennSatz::TR_TRENNUNG, trennung);
}

// Whether an entry holds the key of the word (as stored, 30 characters).
bool wortVorhanden(VlGlobal& g, const TrennSatz& s)
{
    QString w = s.text(TrennSatz::TR_WORT);
    return SucheTrenn(g, w) >= 1;
}

// Takes slot pos out of the live part: the slots behind it move up and its record number goes,
// negated, into the first slot behind the live part, where the next allocation takes it.
void slotAushaengen(Zeigerliste& L, int pos)
{
    const qint16 r = L.Index[size_t(pos)];
    for (int i = pos; i < L.Anzahl; ++i)
        L.Index[size_t(i)] = L.Index[size_t(i) + 1];
    L.Index[size_t(L.Anzahl)] = qint16(-r);
    --L.Anzahl;
}

// Begins a change of the index on what is on disk (another program may have changed it
// since it was read here); the write lock is held until it is saved or loaded again. `pos`
// follows its entry. False when the lock was refused or the entry is gone.
bool aenderungBeginnen(VlGlobal& g, int& pos)
{
    const int r = g.Trenn.slot(pos);
    if (!ZeigerAenderungBeginnen(g, ZeigerArt::Trenn))
        return false;
    for (int i = 1; i <= g.Trenn.Anzahl && !g.Trenn.Gesperrt; ++i) {
        if (g.Trenn.slot(i) == r) {
            pos = i;
            return true;
        }
    }
    AenderungBeenden(g, ZeigerDateiPfad(g, ZeigerArt::Trenn));
    return false;
}

// Allocation, the record into AktTrenn and the sorted insert; then the index is saved.
bool einordnen(VlGlobal& g, const TrennSatz& s, int* pos)
{
    if (!TrennNeuerSatz(g))
        return false;
    g.AktTrenn = s;
    if (!TrennEinordnen(g))
        return false;
    const int neu = g.Trenn.Pos;
    SichPntTrenn(g);
    LadePntTrenn(g);
    g.Trenn.Pos = qint16(neu);
    if (pos)
        *pos = neu;
    return true;
}

} // namespace

bool TrennPosGueltig(const VlGlobal& g, int pos)
{
    return pos >= 1 && pos <= g.Trenn.Anzahl && g.Trenn.slot(pos) > 0;
}

bool TrennSatzLesen(VlGlobal& g, int pos)
{
    if (!TrennPosGueltig(g, pos))
        return false;
    TrennDatei d(g);
    return d.lesen(g.Trenn.slot(pos), g.AktTrenn);
}

QStringList TrennWoerter(VlGlobal& g, int von, int anzahl)
{
    QStringList out;
    if (von < 1 || von > g.Trenn.Anzahl || anzahl < 1)
        return out;
    TrennDatei d(g);
    for (int k = von; k < von + anzahl && k <= g.Trenn.Anzahl; ++k) {
        if (!d.lesen(g.Trenn.slot(k), g.AktTrenn))
            break;
        out << g.AktTrenn.text(TrennSatz::TR_WORT);
    }
    return out;
}

TrennAenderung TrennSatzAendern(VlGlobal& g, int* pos, const QString& wort, const QString& trennung)
{
    if (!pos || !TrennPosGueltig(g, *pos) || g.Trenn.Gesperrt)
        return TrennAenderung::Fehler;
    const int r = g.Trenn.slot(*pos);
    TrennSatz alt;
    {
        TrennDatei d(g);
        if (!d.lesen(r, alt))
            return TrennAenderung::Fehler;
        g.AktTrenn = alt;
        TrennSatz neu = alt;
        felderSetzen(neu, wort, trennung);
        if (SKeyTrenn(neu) == SKeyTrenn(alt)) {
            g.AktTrenn = neu;
            return d.schreiben(r, neu) ? TrennAenderung::Gespeichert : TrennAenderung::Fehler;
        }
    }
    // The word changed: refused when another entry has it, else placed anew by its key.
    TrennSatz neu = alt;
    felderSetzen(neu, wort, trennung);
    if (wortVorhanden(g, neu))
        return TrennAenderung::Vorhanden;
    if (!aenderungBeginnen(g, *pos))
        return TrennAenderung::Fehler;
    slotAushaengen(g.Trenn, *pos);
    if (!einordnen(g, neu, pos)) {
        // Put the entry back where it was, unchanged.
        Zeigerliste& L = g.Trenn;
        for (int i = L.Anzahl; i >= *pos; --i)
            L.Index[size_t(i) + 1] = L.Index[size_t(i)];
        L.Index[size_t(*pos)] = qint16(r);
        ++L.Anzahl;
        SichPntTrenn(g);
        LadePntTrenn(g);
        return TrennAenderung::Fehler;
    }
    return TrennAenderung::Gespeichert;
}

TrennAenderung TrennSatzNeu(VlGlobal& g, int* pos, const QString& wort, const QString& trennung)
{
    TrennSatz neu;
    neu.setText(TrennSatz::TR_STATUS, QStringLiteral(" "));
    felderSetzen(neu, wort, trennung);
    if (wortVorhanden(g, neu))
        return TrennAenderung::Vorhanden;
    return einordnen(g, neu, pos) ? TrennAenderung::Gespeichert : TrennAenderung::Fehler;
}

bool TrennSatzLoeschen(VlGlobal& g, int pos)
{
    if (!TrennPosGueltig(g, pos) || g.Trenn.Gesperrt || !aenderungBeginnen(g, pos))
        return false;
    const int r = g.Trenn.slot(pos);
    {
        TrennDatei d(g);
        bool ok = d.lesen(r, g.AktTrenn);
        if (ok) {
            g.AktTrenn.setText(TrennSatz::TR_STATUS, QStringLiteral("*"));
            ok = d.schreiben(r, g.AktTrenn);
            g.AktTrenn.setText(TrennSatz::TR_STATUS, QStringLiteral(" "));
        }
        if (!ok) {
            AenderungBeenden(g, ZeigerDateiPfad(g, ZeigerArt::Trenn));
            return false;
        }
    }
    slotAushaengen(g.Trenn, pos);
    SichPntTrenn(g);
    LadePntTrenn(g);
    return true;
}

} // namespace velto
