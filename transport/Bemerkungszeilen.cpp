#include "transport/Bemerkungszeilen.h"

#include "records/Texte.h"
#include "reporttext/Bempers.h"

#include <QSet>
#include <QVector>

namespace velto {

namespace {

constexpr int L = BempersSatz::Laenge;

// The slot lists of a pupil record that name BEMPERS.DAT records, as offsets of their
// 3-byte plaetze in the raw record: the English remark (count 1..6, four plaetze), the first
// remark field while it is kept as personal lines ("J" and a count), the second remark field
// while it has a count.
QVector<int> zeilenSlots(const QByteArray& roh)
{
    QVector<int> plaetze;
    auto liste = [&](int start, int anzahl, int platz) {
        for (int i = 0; i < std::min(anzahl, platz); ++i)
            plaetze << start + 3 * i;
    };
    const FeldInfo& engl = SchuelerSatz::felder()[SchuelerSatz::ENGLBEMERKUNG];
    const int n = quint8(roh.at(engl.offset));
    if (n >= 1 && n <= 6)
        liste(engl.offset + 1, n, (engl.width - 1) / 3);
    const int zd = SchuelerSatz::felder()[SchuelerSatz::ZEUGNISDATEN].offset;
    auto an = [&](ZTeil t) { return zd + t.pos - 1; };
    if (roh.at(an(SchuelerSatz::Z_EIGENEBEM1)) == 'J')
        liste(an(SchuelerSatz::Z_BEM1LISTE), quint8(roh.at(an(SchuelerSatz::Z_BEM1ANZ))), SchuelerSatz::Z_BEM1LISTE.len / 3);
    liste(an(SchuelerSatz::Z_BEM2LISTE), quint8(roh.at(an(SchuelerSatz::Z_BEM2ANZ))), SchuelerSatz::Z_BEM2LISTE.len / 3);
    return plaetze;
}

// A slot never written holds blanks and names no record; it stays as it is.
bool leer(const QByteArray& roh, int slot) { return roh.at(slot) == ' ' && roh.at(slot + 1) == ' '; }
int nummer(const QByteArray& roh, int slot) { return StrZuInt(roh.mid(slot, 2)); }

int schuelerNrVon(const QByteArray& zeile)
{
    BempersSatz s;
    return s.setRoh(zeile) ? s.zahl(BempersSatz::SCHUELERNR) : -1;
}

} // namespace

QByteArray BemerkungszeilenUebernahme::Bild::satz(int nr) const
{
    return nr >= 1 && nr <= saetze() ? daten.mid(qsizetype(nr - 1) * L, L) : QByteArray();
}

void BemerkungszeilenUebernahme::Bild::setzen(int nr, const QByteArray& satz)
{
    if (daten.size() < qsizetype(nr) * L)
        daten.append(QByteArray(qsizetype(nr) * L - daten.size(), '\0'));
    daten.replace(qsizetype(nr - 1) * L, L, satz);
}

BemerkungszeilenUebernahme::BemerkungszeilenUebernahme(const QByteArray& zentral, const QByteArray& rueck)
    : m_rueck(rueck), m_vorher(zentral)
{
    m_zentral.daten = zentral.left(zentral.size() / L * L);
    // The header as every writer reads it: a highest number below 1 counts as 1, a free-list
    // head outside 2..highest as an empty list.
    BempersSatz kopf;
    if (kopf.setRoh(m_zentral.satz(1))) {
        m_zentral.hoechste = std::max(1, kopf.kopfHoechsteNr());
        m_zentral.frei = kopf.kopfErsterFreier();
        if (m_zentral.frei < 2 || m_zentral.frei > m_zentral.hoechste)
            m_zentral.frei = 0;
    }
}

bool BemerkungszeilenUebernahme::eigen(const Bild& b, int nr, qint32 schuelerNr) const
{
    return nr >= 2 && nr <= b.saetze() && schuelerNrVon(b.satz(nr)) == schuelerNr;
}

bool BemerkungszeilenUebernahme::uebernehmen(const SchuelerSatz& z, SchuelerSatz& r)
{
    const qint32 schuelerNr = r.zahl(SchuelerSatz::SCHUELERNR);
    QByteArray neu = r.roh();
    const QVector<int> rueckSlots = zeilenSlots(neu);
    const QVector<int> zentralSlots = zeilenSlots(z.roh());
    Bild rueck;
    rueck.daten = m_rueck;
    Bild b = m_zentral;

    // The records on the central free list, never freed twice.
    QSet<int> frei;
    for (int n = b.frei; n >= 2 && n <= b.hoechste && !frei.contains(n);) {
        frei.insert(n);
        n = StrZuInt(b.satz(n).mid(6, 2));
    }
    // The pupil's central lines; a returned line that one of them holds byte for byte stays
    // there (at its own number when it can), so a second read-back moves nothing.
    QList<int> bisher; // in slot order, so the choice among equal lines is always the same
    QSet<int> bleiben;
    for (int slot : zentralSlots) {
        const int nr = leer(z.roh(), slot) ? 0 : nummer(z.roh(), slot);
        if (eigen(b, nr, schuelerNr) && !frei.contains(nr) && !bisher.contains(nr))
            bisher << nr;
    }
    QHash<int, int> ziel; // returned record -> central record (0: none)
    auto gleicheZeile = [&](int alt) {
        if (bisher.contains(alt) && !bleiben.contains(alt) && b.satz(alt) == rueck.satz(alt))
            return alt;
        for (int nr : std::as_const(bisher))
            if (!bleiben.contains(nr) && b.satz(nr) == rueck.satz(alt))
                return nr;
        return 0;
    };
    for (int slot : rueckSlots) {
        const int alt = leer(neu, slot) ? 0 : nummer(neu, slot);
        if (ziel.contains(alt) || !eigen(rueck, alt, schuelerNr))
            continue;
        if (const int nr = gleicheZeile(alt)) {
            bleiben.insert(nr);
            ziel.insert(alt, nr);
        }
    }
    for (int slot : zentralSlots) {
        const int nr = leer(z.roh(), slot) ? 0 : nummer(z.roh(), slot);
        if (!bisher.contains(nr) || bleiben.contains(nr) || frei.contains(nr))
            continue;
        BempersSatz s;
        s.setRoh(b.satz(nr));
        s.setZahl(BempersSatz::SCHUELERNR, 0);
        s.setZahl(BempersSatz::ZEILE, 0);
        s.setText(BempersSatz::ZEILENTEXT, QString());
        QByteArray t = s.bytes(BempersSatz::ZEILENTEXT);
        t.replace(0, 2, IntZuBytes(b.frei));
        s.setBytes(BempersSatz::ZEILENTEXT, t);
        b.setzen(nr, s.roh());
        frei.insert(nr);
        b.frei = nr;
    }

    // Each further returned line into a free record; a slot whose line is not the pupil's in
    // the returned file points at nothing, as it did there.
    for (int slot : rueckSlots) {
        if (leer(neu, slot))
            continue;
        const int alt = nummer(neu, slot);
        if (!ziel.contains(alt)) {
            int nr = 0;
            if (eigen(rueck, alt, schuelerNr)) {
                if (b.frei != 0) {
                    nr = b.frei;
                    frei.remove(nr);
                    const int naechster = StrZuInt(b.satz(nr).mid(6, 2));
                    b.frei = frei.contains(naechster) ? naechster : 0;
                } else if (b.hoechste < BempersHoechsteNr) {
                    nr = ++b.hoechste;
                } else {
                    return false;
                }
                b.setzen(nr, rueck.satz(alt));
            }
            ziel.insert(alt, nr);
        }
        const int nr = ziel.value(alt);
        if (nr != alt)
            neu.replace(slot, 3, nr == 0 ? QByteArray("\0\0" "0", 3) : IntZuBytes(nr) + '0');
    }
    r.setRoh(neu);
    if (b.daten != m_zentral.daten || b.frei != m_zentral.frei || b.hoechste != m_zentral.hoechste) {
        m_geaendert = true;
        m_zentral = b;
    }
    return true;
}

QByteArray BemerkungszeilenUebernahme::datei() const
{
    if (!m_geaendert)
        return m_vorher;
    Bild b = m_zentral;
    BempersSatz kopf;
    if (!kopf.setRoh(b.satz(1)))
        kopf.setRoh(QByteArray(L, '\0'));
    kopf.setKopf(b.hoechste, b.frei);
    b.setzen(1, kopf.roh());
    return b.daten;
}

} // namespace velto
