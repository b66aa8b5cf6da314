/*
 * MaskeSichern copies the mask fields, the mask name and the current field number when it is built
 * and writes them back in its destructor. Unterrichtsdaten holds one as a member that is built
 * before its constructor body loads "MASKUPUD", so the caller's mask returns when the
 * Unterrichtsdaten goes. The ten codes are held trimmed in m_codes; pruefen replaces one after a
 * key check and uebernehmen writes all ten into the pupil record.
 */
#include "entry/secondary/Unterrichtsdaten.h"

#include "entry/common/EingabeZustand.h"
#include "records/dienste/Klassen.h"
#include "records/Maske.h"
#include "records/MaskenFeld.h"
#include "records/dienste/Schluessel.h"
#include "records/VlGlobal.h"

namespace velto {

MaskeSichern::MaskeSichern(VlGlobal& g)
    : m_g(g), m_felder(g.MaskenFelder), m_name(g.zustand<EingabeZustand>().MaskenName), m_aktFeldNr(g.AktFeldNr)
{
}

MaskeSichern::~MaskeSichern()
{
    m_g.MaskenFelder = m_felder;
    m_g.zustand<EingabeZustand>().MaskenName = m_name;
    m_g.AktFeldNr = m_aktFeldNr;
}

const std::array<SchuelerSatz::Feld, Unterrichtsdaten::Anzahl>& Unterrichtsdaten::Felder()
{
    static const std::array<SchuelerSatz::Feld, Anzahl> f = {
        SchuelerSatz::AUSBILDUNGSR,  SchuelerSatz::RELIGION_ETHIK, SchuelerSatz::FREMDSPRACHE1,
        SchuelerSatz::FREMDSPRACHE2, SchuelerSatz::FREMDSPRACHE3,  SchuelerSatz::FREMDSPRACHE4,
        SchuelerSatz::WAHLPFLICHTF1, SchuelerSatz::WAHLPFLICHTF2,  SchuelerSatz::WAHLPFLICHTF3,
        SchuelerSatz::WAHLPFLICHTF4};
    return f;
}

// m_sicher is built in the initializer list, before LadeMaske replaces the mask, so it keeps the
// caller's mask.
Unterrichtsdaten::Unterrichtsdaten(VlGlobal& g) : m_g(g), m_sicher(g)
{
    m_geladen = LadeMaske(g, QStringLiteral("MASKUPUD"));
    for (int i = 0; i < Anzahl; ++i)
        m_codes[size_t(i)] = g.AktSchueler.text(Felder()[size_t(i)]).trimmed();
}

QString Unterrichtsdaten::schluesselText(int i, const QString& code) const
{
    QString t = code.trimmed();
    // Box i is mask field i+1; an empty code skips the look-up and stays empty.
    if (!t.isEmpty())
        SchlText(m_g, i + 1, t);
    return t;
}

bool Unterrichtsdaten::zeigtSchluesseltext(int i) const { return MaskenFeldVon(m_g, i + 1).SchlAnzeige > 0; }

bool Unterrichtsdaten::pruefen(int i, const QString& wert)
{
    // Padded or cut to three characters: "ab" becomes "ab ", "abcd" becomes "abc".
    const QString w = wert.leftJustified(3, QLatin1Char(' '), true);
    // The field number stays set after the check; m_sicher's destructor restores the caller's.
    m_g.AktFeldNr = qint16(i + 1);
    TextListe liste;
    SchlAuswahl(m_g, liste, i + 1);
    // A negative result rejects the value and leaves the stored code unchanged.
    if (SchlVorauswahl(liste.zeilen, w) < 0)
        return false;
    m_codes[size_t(i)] = w.trimmed();
    return true;
}

QString Unterrichtsdaten::FalscherSchluesselText(const QString& wert)
{
    return QString::fromUtf8("Falscher Schlüssel: ") + wert.leftJustified(3, QLatin1Char(' '), true)
        + QStringLiteral("\r\nHilfe benutzen!");
}

void Unterrichtsdaten::uebernehmen()
{
    for (int i = 0; i < Anzahl; ++i)
        m_g.AktSchueler.setText(Felder()[size_t(i)], m_codes[size_t(i)].leftJustified(3, QLatin1Char(' '), true));
}

} // namespace velto
