/*
 * Reads, writes and reorders the records of one indexed record file for the record-by-record
 * editors. Each file access goes through mitDatei, which opens the data file afresh and repeats
 * the operation while the error rule asks for a retry. The index list from the shared state holds
 * live record numbers in slots 1..Anzahl, with freed numbers negated behind them. Writing a
 * changed key and deleting first call ZeigerAenderungBeginnen, change the list and end in
 * indexSichern, which writes the index and loads it again. NavigatorBasis keeps Pos within the
 * live slots and shows the blank record when there is nothing to show.
 */
#include "masterdata/Satznavigator.h"

#include "platform/dialogs/Dialogs.h"
#include "records/DateiOeffnen.h"
#include "records/dienste/Einordnen.h"
#include "records/dienste/Mehrplatz.h"

#include <cstring>

namespace velto {

namespace {

// The file-error box answering 0 counts as Retry, so the operation is repeated.
bool standardRegel(const QString& pfad, const DateiFehlerInfo& fehler) { return DateiFehler(pfad, fehler) == 0; }

// Opens the data file of the index and runs op on it; failures go through the rule.
bool mitDatei(const QString& pfad, int laenge, bool nurLesen, const NavigatorBasis::FehlerRegel& regel,
              const std::function<bool(SatzDatei&)>& op)
{
    // Each pass opens the file again, so a retry after the user removed the cause starts from a
    // fresh open.
    for (;;) {
        SatzDatei d;
        if (d.oeffnen(pfad, laenge, nurLesen) && op(d))
            return true;
        const DateiFehlerInfo f = d.fehler();
        // An op that returned false without a recorded file error is a refusal, not a failure: it
        // is never retried.
        if (!f.istFehler())
            return false;
        if (!(regel ? regel(pfad, f) : standardRegel(pfad, f)))
            return false;
    }
}

// Record n of an open file; a record past the end gives `leer`.
bool lesenOderLeer(SatzDatei& d, qint64 n, QByteArray& satz, const QByteArray& leer)
{
    // A failed read that set no file error means the record lies past the end of the file; it is
    // then shown as `leer` instead of failing.
    if (d.lesen(n, satz))
        return true;
    if (d.fehler().istFehler())
        return false;
    satz = leer;
    return true;
}

} // namespace

// --- Index operations -------------------------------------------------------------------

int ZeigerSlotVon(const Zeigerliste& L, int satzNr)
{
    // Only live slots are searched; freed numbers behind Anzahl are never matched.
    for (int i = 1; i <= L.Anzahl; ++i)
        if (L.slot(i) == satzNr)
            return i;
    return 0;
}

bool ZeigerEintragFreigeben(Zeigerliste& L, int pos)
{
    const int U = L.Anzahl;
    // Slot U must exist in the array because it receives the freed number.
    if (pos < 1 || pos > U || U >= int(L.Index.size()))
        return false;
    const qint16 n = L.Index[size_t(pos)];
    qint16* a = L.Index.data();
    // Example: Anzahl 4 with slots 7, 3, 9, 5 and pos 2 gives 7, 9, 5 and -3 in slot 4, with
    // Anzahl 3.
    std::memmove(a + pos, a + pos + 1, sizeof(qint16) * size_t(U - pos));
    a[U] = qint16(-n);
    L.Anzahl = qint16(U - 1);
    return true;
}

bool ZeigerUmordnen(VlGlobal& g, ZeigerArt art, int pos)
{
    Zeigerliste& L = ZeigerlisteVon(g, art);
    const int U = L.Anzahl;
    if (pos < 1 || pos > U)
        return false;
    const qint16 n = L.slot(pos);
    const QString pfad = ZeigerDatenPfad(g, art);
    const int laenge = ZeigerSatzLaenge(art);

    // The keys of all live entries, the moved one included, read once.
    std::vector<QString> keys(size_t(U) + 1);
    // All keys are read in one open; Cancel in the error box returns before any slot is moved.
    const bool ok = mitDatei(pfad, laenge, true, {}, [&](SatzDatei& d) {
        QByteArray satz;
        for (int i = 1; i <= U; ++i) {
            // A record past the end has the key of the blank record.
            if (!lesenOderLeer(d, L.slot(i), satz, QByteArray()))
                return false;
            keys[size_t(i)] = ZeigerSchluessel(art, satz);
        }
        return true;
    });
    if (!ok)
        return false;

    const QString k = keys[size_t(pos)];
    // The other entries in their order; the new place is in front of the first whose key is
    // not smaller, as a new record would be inserted.
    std::vector<qint16> rest;
    std::vector<QString> restKeys;
    for (int i = 1; i <= U; ++i) {
        if (i == pos)
            continue;
        rest.push_back(L.slot(i));
        restKeys.push_back(keys[size_t(i)]);
    }
    // Example: other keys A, C, D and moved key B give ziel 1, so the order is A, B, C, D and Pos
    // 2; an equal key goes in front of the first equal one, and a largest key goes last.
    size_t ziel = rest.size();
    for (size_t i = 0; i < rest.size(); ++i) {
        if (!(restKeys[i] < k)) {
            ziel = i;
            break;
        }
    }
    rest.insert(rest.begin() + qsizetype(ziel), n);
    // rest holds exactly U numbers again; the freed slots behind them are left as they were.
    for (int i = 1; i <= U; ++i)
        L.Index[size_t(i)] = rest[size_t(i - 1)];
    L.Pos = qint16(ziel + 1);
    return true;
}

// --- Navigator --------------------------------------------------------------------------

NavigatorBasis::NavigatorBasis(VlGlobal& g, ZeigerArt art, SatzBasis& puffer, const QByteArray& leerSatz)
    : m_g(g), m_art(art), m_puffer(puffer), m_leer(leerSatz)
{
}

Zeigerliste& NavigatorBasis::liste() { return ZeigerlisteVon(m_g, m_art); }
const Zeigerliste& NavigatorBasis::liste() const { return ZeigerlisteVon(m_g, m_art); }
int NavigatorBasis::anzahl() const { return liste().Anzahl; }
int NavigatorBasis::pos() const { return liste().Pos; }

void NavigatorBasis::setPos(int p)
{
    const int n = anzahl();
    // Example: with 5 entries setPos(9) gives 5 and setPos(0) gives 1.
    liste().Pos = qint16(n == 0 ? 0 : qBound(1, p, n));
}

int NavigatorBasis::satzNr() const
{
    const int p = pos();
    return p >= 1 && p <= anzahl() ? liste().slot(p) : 0;
}

bool NavigatorBasis::laden()
{
    const bool ok = ZeigerLaden(m_g, m_art);
    setPos(1);
    return ok;
}

bool NavigatorBasis::indexSichern()
{
    if (!ZeigerSpeichern(m_g, m_art))
        return false;
    const int p = pos();
    const bool ok = ZeigerLaden(m_g, m_art);
    // Pos is carried over the reload by hand.
    liste().Pos = qint16(p);
    return ok;
}

bool NavigatorBasis::satzLesen(int satzNr, QByteArray& satz) const
{
    return mitDatei(ZeigerDatenPfad(m_g, m_art), ZeigerSatzLaenge(m_art), true, m_fehlerRegel,
                    [&](SatzDatei& d) { return lesenOderLeer(d, satzNr, satz, m_leer); });
}

bool NavigatorBasis::satzSchreiben(int satzNr, const QByteArray& satz) const
{
    return mitDatei(ZeigerDatenPfad(m_g, m_art), ZeigerSatzLaenge(m_art), false, m_fehlerRegel,
                    [&](SatzDatei& d) { return d.schreiben(satzNr, satz); });
}

bool NavigatorBasis::lesen()
{
    const int n = satzNr();
    QByteArray satz;
    if (n <= 0 || !satzLesen(n, satz)) {
        // Nothing to show: the blank record of the layout.
        m_puffer.setRoh(m_leer);
        return false;
    }
    m_puffer.setRoh(satz);
    return true;
}

bool NavigatorBasis::schreiben()
{
    const int n = satzNr();
    if (n <= 0)
        return false;
    QByteArray alt;
    // The stored record is read first for its old key; a read failure stops before anything is
    // written.
    if (!satzLesen(n, alt))
        return false;
    QByteArray neu = m_puffer.roh();
    // Byte 0 is the record status; a blank marks the record live.
    neu[0] = ' ';
    if (!satzSchreiben(n, neu))
        return false;
    m_puffer.setRoh(neu);
    if (ZeigerSchluessel(m_art, alt) == ZeigerSchluessel(m_art, neu))
        return true;
    // The key changed: put the entry where its new key belongs, so searches find it. The
    // index is changed as it is on disk (another program may have changed it since).
    if (liste().Gesperrt || !ZeigerAenderungBeginnen(m_g, m_art))
        return true;
    const int slot = ZeigerSlotVon(liste(), n);
    // After the lock the list may be the one from disk, so Gesperrt is checked again and the slot
    // is looked up in that list.
    if (liste().Gesperrt || slot <= 0 || !ZeigerUmordnen(m_g, m_art, slot)) {
        AenderungBeenden(m_g, ZeigerDateiPfad(m_g, m_art));
        return true; // the record is written; the index keeps its order
    }
    // The record write alone decides the result; a failed index save does not turn it into false.
    indexSichern();
    return true;
}

bool NavigatorBasis::neu()
{
    if (!ZeigerNeuerSatz(m_g, m_art))
        return false;
    QByteArray satz = m_puffer.roh();
    satz[0] = ' ';
    m_puffer.setRoh(satz);
    if (!ZeigerEinordnen(m_g, m_art))
        return false;
    indexSichern();
    // Reading back at the new Pos makes the buffer hold the record as it was filed.
    lesen();
    return true;
}

bool NavigatorBasis::loeschen()
{
    const int n = satzNr();
    if (n <= 0)
        return false;
    if (liste().Gesperrt) {
        msgBox(QStringLiteral("Der Index %1 ist fehlerhaft und muss über die Reorganisation neu erstellt werden.")
                       .arg(ZeigerDateiName(m_art)) +
                   QStringLiteral("\r\nDer Datensatz wird nicht gelöscht."),
               QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Warning);
        return false;
    }
    // Freed on the index as it is on disk, under the lock held until it is saved.
    if (!ZeigerAenderungBeginnen(m_g, m_art))
        return false;
    const int slot = ZeigerSlotVon(liste(), n);
    QByteArray satz;
    if (liste().Gesperrt || slot <= 0 || !satzLesen(n, satz)) {
        AenderungBeenden(m_g, ZeigerDateiPfad(m_g, m_art));
        return false;
    }
    // Only the status byte of the stored copy changes, so edits still in the buffer are dropped.
    satz[0] = '*';
    if (!satzSchreiben(n, satz)) {
        AenderungBeenden(m_g, ZeigerDateiPfad(m_g, m_art));
        return false;
    }
    ZeigerEintragFreigeben(liste(), slot);
    indexSichern();
    // Pos goes back to the first entry, or to 0 when the deletion emptied the index.
    setPos(1);
    lesen();
    return true;
}

bool NavigatorBasis::doppelt(const QByteArray& satz, int ausserSatzNr) const
{
    if (!m_duplikat || anzahl() == 0)
        return false;
    // The code of `satz` is computed once; the scan stops at the first live record with the same
    // code.
    const QString code = m_duplikat(satz);
    bool gefunden = false;
    const Zeigerliste& L = liste();
    mitDatei(ZeigerDatenPfad(m_g, m_art), ZeigerSatzLaenge(m_art), true, m_fehlerRegel, [&](SatzDatei& d) {
        QByteArray s;
        for (int i = 1; i <= L.Anzahl && !gefunden; ++i) {
            const int n = L.slot(i);
            // This skip keeps the record being edited from counting as its own duplicate.
            if (n == ausserSatzNr)
                continue;
            if (!lesenOderLeer(d, n, s, m_leer))
                return false;
            if (m_duplikat(s) == code)
                gefunden = true;
        }
        return true;
    });
    return gefunden;
}

bool NavigatorBasis::alleLesen(const std::function<void(int, const QByteArray&)>& f) const
{
    const Zeigerliste& L = liste();
    // An empty index opens no file and reports success.
    if (L.Anzahl == 0)
        return true;
    return mitDatei(ZeigerDatenPfad(m_g, m_art), ZeigerSatzLaenge(m_art), true, m_fehlerRegel, [&](SatzDatei& d) {
        QByteArray s;
        for (int i = 1; i <= L.Anzahl; ++i) {
            if (!lesenOderLeer(d, L.slot(i), s, m_leer))
                return false;
            // Records past the end of the file reach f as the blank record.
            f(i, s);
        }
        return true;
    });
}

} // namespace velto
