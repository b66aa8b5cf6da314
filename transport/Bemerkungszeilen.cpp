#include "transport/Bemerkungszeilen.h"

#include "records/Texte.h"
#include "reporttext/Bempers.h"

#include <QSet>
#include <QVector>

namespace velto {

namespace {

constexpr int L = BempersSatz::Laenge;

} // namespace

QVector<int> BemerkungszeilenSlots(const QByteArray& roh) { return BempersSlots(roh); }

namespace {

// A slot never written holds blanks and names no record; it stays as it is.
bool leer(const QByteArray& roh, int slot) { return roh.at(slot) == ' ' && roh.at(slot + 1) == ' '; }
int nummer(const QByteArray& roh, int slot) { return BempersSlotNummer(roh, slot); }

int schuelerNrVon(const QByteArray& zeile)
{
    BempersSatz s;
    return s.setRoh(zeile) ? s.zahl(BempersSatz::SCHUELERNR) : -1;
}

QByteArray satzAn(const QByteArray& daten, int nr)
{
    return nr >= 1 && qsizetype(nr) * L <= daten.size() ? daten.mid(qsizetype(nr - 1) * L, L) : QByteArray();
}

// The records of a file's bytes, for the free list; writing past the end lengthens them.
BempersSaetze bytesZugriff(QByteArray& daten)
{
    return {[&daten] { return qint64(daten.size() / L); },
            [&daten](int nr, BempersSatz& s) {
                const QByteArray b = satzAn(daten, nr);
                return !b.isEmpty() && s.setRoh(b);
            },
            [&daten](int nr, const BempersSatz& s) {
                if (nr < 1)
                    return false;
                if (daten.size() < qsizetype(nr) * L)
                    daten.append(QByteArray(qsizetype(nr) * L - daten.size(), '\0'));
                daten.replace(qsizetype(nr - 1) * L, L, s.roh());
                return true;
            }};
}

void slotSetzen(QByteArray& roh, int slot, int nr)
{
    roh.replace(slot, 3, nr == 0 ? QByteArray("\0\0" "0", 3) : IntZuBytes(nr) + '0');
}

} // namespace

BemerkungszeilenUebernahme::BemerkungszeilenUebernahme(const QByteArray& zentral, const std::optional<QByteArray>& rueck)
    : m_zentral(zentral.left(zentral.size() / L * L)), m_rueck(rueck), m_vorher(zentral)
{
    // A file whose list cannot be followed is read as far as it goes, as every writer does.
    m_frei.laden(bytesZugriff(m_zentral));
}

bool BemerkungszeilenUebernahme::uebernehmen(const SchuelerSatz& z, SchuelerSatz& r, const std::function<bool(int slot)>& zentral)
{
    const qint32 schuelerNr = r.zahl(SchuelerSatz::SCHUELERNR);
    QByteArray neu = r.roh();
    const QVector<int> rueckSlots = BemerkungszeilenSlots(neu);
    const QVector<int> zentralSlots = BemerkungszeilenSlots(z.roh());
    QByteArray daten = m_zentral;
    BempersFreiliste frei = m_frei;
    const BempersSaetze zugriff = bytesZugriff(daten);
    auto eigen = [schuelerNr](const QByteArray& satz) { return !satz.isEmpty() && schuelerNrVon(satz) == schuelerNr; };

    // The pupil's central lines: handed out by the header's count and his.
    QList<int> bisher; // in slot order, so the choice among equal lines is always the same
    for (int slot : zentralSlots) {
        const int nr = nummer(z.roh(), slot);
        if (frei.vergeben(nr) && eigen(satzAn(daten, nr)) && !bisher.contains(nr))
            bisher << nr;
    }
    QHash<int, int> ziel; // returned record -> central record (0: none)
    QSet<int> bleiben;
    // Slots taken from the central record keep the pupil's lines they name.
    QVector<int> lehrerSlots;
    for (int slot : rueckSlots) {
        if (!zentral || !zentral(slot)) {
            lehrerSlots << slot;
            continue;
        }
        const int nr = nummer(neu, slot);
        if (bisher.contains(nr))
            bleiben.insert(nr);
    }
    if (!m_rueck) {
        // Nothing came back: a slot keeps the pupil's central line it names.
        for (int slot : lehrerSlots) {
            const int nr = nummer(neu, slot);
            if (nr != 0)
                ziel.insert(nr, bisher.contains(nr) ? nr : 0);
            if (bisher.contains(nr))
                bleiben.insert(nr);
        }
    } else {
        // A returned line that one of the central lines holds byte for byte stays there (at its
        // own number when it can), so a second read-back moves nothing.
        auto gleicheZeile = [&](int alt) {
            const QByteArray zeile = satzAn(*m_rueck, alt);
            if (bisher.contains(alt) && !bleiben.contains(alt) && satzAn(daten, alt) == zeile)
                return alt;
            for (int nr : std::as_const(bisher))
                if (!bleiben.contains(nr) && satzAn(daten, nr) == zeile)
                    return nr;
            return 0;
        };
        for (int slot : lehrerSlots) {
            const int alt = nummer(neu, slot);
            if (ziel.contains(alt) || !eigen(satzAn(*m_rueck, alt)))
                continue;
            if (const int nr = gleicheZeile(alt)) {
                bleiben.insert(nr);
                ziel.insert(alt, nr);
            }
        }
    }
    for (int nr : std::as_const(bisher))
        if (!bleiben.contains(nr))
            frei.freigeben(zugriff, nr, schuelerNr);

    // Each further returned line into a free record; a slot whose line is not the pupil's in
    // the returned file points at nothing, as it did there.
    for (int slot : lehrerSlots) {
        if (leer(neu, slot))
            continue;
        const int alt = nummer(neu, slot);
        if (!ziel.contains(alt)) {
            int nr = 0;
            if (m_rueck && eigen(satzAn(*m_rueck, alt))) {
                nr = frei.nehmen();
                if (nr == 0)
                    return false;
                BempersSatz zeile;
                zeile.setRoh(satzAn(*m_rueck, alt));
                zugriff.schreiben(nr, zeile);
            }
            ziel.insert(alt, nr);
        }
        const int nr = ziel.value(alt);
        if (nr != alt)
            slotSetzen(neu, slot, nr);
    }
    r.setRoh(neu);
    if (daten != m_zentral || frei.hoechste() != m_frei.hoechste() || frei.ersterFreier() != m_frei.ersterFreier()) {
        m_geaendert = true;
        m_zentral = daten;
        m_frei = frei;
    }
    return true;
}

QByteArray BemerkungszeilenUebernahme::datei() const
{
    if (!m_geaendert)
        return m_vorher;
    QByteArray daten = m_zentral;
    m_frei.kopfSchreiben(bytesZugriff(daten));
    return daten;
}

} // namespace velto
