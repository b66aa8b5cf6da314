/*
 * Converts one FTexte.DAT record to and from its three editor boxes through a single binding
 * table, swaps the stored line breaks for the box's single "\n" and back, and builds the picker's
 * lists. FTxtAuswahl reads every record through the navigator. laden() collects the school types
 * and the record the picker opens on. texte() lists one school type and keeps in m_listeAb the
 * index position where that list starts. position() falls back on m_listeAb, so it relies on an
 * earlier texte() call.
 */
#include "masterdata/FTexteDaten.h"

#include "masterdata/Feldtabelle.h"

#include "records/dienste/Zeiger.h"

namespace velto {

namespace {

// Reading and saving use the same table, so each box goes back into the field it was filled from.
const Feldbindung kFTextBoxen[] = {
    {0, FTextSatz::FT_SCHULART},
    {1, FTextSatz::FT_SCHLUESSEL},
    {2, FTextSatz::FT_TEXT},
};

} // namespace

FTextMaske FTextInMaske(const FTextSatz& s)
{
    FTextMaske m;
    FelderInBoxen(s, kFTextBoxen, m.cFieldData);
    return m;
}

void MaskeInFText(const FTextMaske& m, FTextSatz& s, const FTextMaske* gezeigt)
{
    // The status is set even when `gezeigt` leaves every box unchanged.
    s.setText(FTextSatz::FT_STATUS, QStringLiteral(" "));
    BoxenInFelder(m.cFieldData, kFTextBoxen, s, QDate(), gezeigt ? &gezeigt->cFieldData : nullptr);
}

QString FTextFuerBox(const QString& gespeichert, QStringList& umbrueche)
{
    umbrueche.clear();
    QString t;
    t.reserve(gespeichert.size());
    for (qsizetype i = 0; i < gespeichert.size(); ++i) {
        const QChar c = gespeichert.at(i);
        // CR LF counts as one break, and ++i skips its LF. For example, "a\r\nb\rc" gives
        // "a\nb\nc" with the breaks "\r\n" and "\r".
        if (c == QLatin1Char('\r') && i + 1 < gespeichert.size() && gespeichert.at(i + 1) == QLatin1Char('\n')) {
            umbrueche << QStringLiteral("\r\n");
            t += QLatin1Char('\n');
            ++i;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            umbrueche << QString(c);
            t += QLatin1Char('\n');
        } else {
            t += c;
        }
    }
    return t;
}

QString FTextAusBox(const QString& box, const QStringList& umbrueche)
{
    QString t;
    t.reserve(box.size() + umbrueche.size());
    qsizetype n = 0;
    for (QChar c : box) {
        // n counts the breaks used so far. With the stored breaks ["\r"], the box text "a\nb\nc"
        // becomes "a\rb\r\nc".
        if (c == QLatin1Char('\n'))
            t += n < umbrueche.size() ? umbrueche.at(n++) : QStringLiteral("\r\n");
        else
            t += c;
    }
    return t;
}

bool FTextPflichtLeer(const FTextMaske& m)
{
    return m.cFieldData[0].isEmpty() || m.cFieldData[1].isEmpty() || m.cFieldData[2].isEmpty();
}

QString FTextCode(const QByteArray& satz) { return ZeigerSchluessel(ZeigerArt::FTexte, satz); }

QString FTxtSchluessel(const QString& schulartZeile, const QString& textZeile)
{
    // trimmed() also strips a leading blank of the school type, so the key can then miss, and
    // position() has to use its fallback.
    return (schulartZeile + textZeile.left(3)).trimmed();
}

FTxtAuswahl::FTxtAuswahl(VlGlobal& g, NavigatorBasis& nav) : m_g(g), m_nav(nav) {}

void FTxtAuswahl::laden()
{
    m_schularten.clear();
    m_startSchulart.clear();
    m_startSchluessel.clear();
    // The position is taken before the scan, so each slot can be compared with the record the
    // navigator stands on.
    const int pos = m_nav.pos();
    m_nav.alleLesen([&](int slot, const QByteArray& roh) {
        FTextSatz s;
        s.setRoh(roh);
        const QString schulart = s.text(FTextSatz::FT_SCHULART);
        if (slot == pos) {
            m_startSchulart = schulart;
            m_startSchluessel = s.text(FTextSatz::FT_SCHLUESSEL);
        }
        // Only the first occurrence is kept, so the order is the order of the index.
        if (!m_schularten.contains(schulart))
            m_schularten << schulart;
    });
}

int FTxtAuswahl::startSchulartZeile() const { return m_schularten.indexOf(m_startSchulart); }

QStringList FTxtAuswahl::texte(const QString& schulartZeile)
{
    QStringList zeilen;
    QString prefix = schulartZeile;
    m_listeAb = SucheFTexte(m_g, prefix); // folds prefix
    // A result below 1 means no match. m_listeAb is then reset, so that position() has no list to
    // fall back on.
    if (m_listeAb < 1) {
        m_listeAb = 0;
        return zeilen;
    }
    bool ende = false;
    m_nav.alleLesen([&](int slot, const QByteArray& roh) {
        // Slots before the first match are skipped. The first key that no longer matches ends the
        // scan, which relies on the records being in key order.
        if (ende || slot < m_listeAb)
            return;
        if (!ZeigerSchluesselPasst(ZeigerSchluessel(ZeigerArt::FTexte, roh), prefix)) {
            ende = true;
            return;
        }
        FTextSatz s;
        s.setRoh(roh);
        zeilen << s.text(FTextSatz::FT_SCHLUESSEL) + QLatin1Char(' ') + s.text(FTextSatz::FT_TEXT);
    });
    return zeilen;
}

int FTxtAuswahl::startTextZeile(const QStringList& texte) const
{
    for (int i = 0; i < texte.size(); ++i) {
        if (texte.at(i).left(3) == m_startSchluessel)
            return i;
    }
    return 0;
}

int FTxtAuswahl::position(const QString& schulartZeile, const QString& textZeile, int textZeileNr)
{
    QString schluessel = FTxtSchluessel(schulartZeile, textZeile);
    if (!schluessel.isEmpty()) {
        const int p = SucheFTexte(m_g, schluessel);
        if (p >= 1)
            return p;
    }
    // The chosen row counted from the list's start. With m_listeAb 5 and row 2 this gives 7, and
    // only if 7 does not exceed the number of records.
    if (m_listeAb >= 1 && textZeileNr >= 0 && m_listeAb + textZeileNr <= m_nav.anzahl())
        return m_listeAb + textZeileNr;
    return 0;
}

} // namespace velto
