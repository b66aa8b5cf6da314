#include "records/dienste/Einordnen.h"

#include "platform/dialogs/Dialogs.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/intern/ZeigerIntern.h"

#include <algorithm>
#include <cstring>

namespace velto {

namespace {

const QString kTitel = QStringLiteral("Externes Zeugnisprogramm");
const QString kSchuelerTitel = QStringLiteral("externes Zeugnisprogramm");
const QString kCrLf = QStringLiteral("\r\n");

void meldeVoll(ZeigerArt art)
{
    msgBox(QStringLiteral("Die Datei %1 kann höchstens %2 Datensätze aufnehmen.")
                   .arg(ZeigerDatenName(art))
                   .arg(Zeigerliste::Grenze) +
               kCrLf + QStringLiteral("Der neue Datensatz wird nicht gespeichert."),
           kTitel, MsgIcon::Warning);
}

void meldeGesperrt(ZeigerArt art)
{
    msgBox(QStringLiteral("Der Index %1 ist fehlerhaft und muss über die Reorganisation neu erstellt werden.")
                   .arg(ZeigerDateiName(art)) +
               kCrLf + QStringLiteral("Der neue Datensatz wird nicht gespeichert."),
           kTitel, MsgIcon::Warning);
}

// An allocation waits for its insert: slot Anzahl + 1 holds the positive number handed out.
bool vergabeOffen(const Zeigerliste& L) { return L.Pos == L.Anzahl + 1 && L.slot(L.Pos) > 0; }

// Moves slots p..U up by one and stores n in slot p (slot U + 1 is overwritten).
void einfuegen(Zeigerliste& L, int p, int U, qint16 n)
{
    L.platzFuer(U + 1);
    qint16* a = L.Index.data();
    std::memmove(a + p + 1, a + p, sizeof(qint16) * size_t(U - p + 1));
    a[p] = n;
}

// Binary search over the sorted slots 1..U (U at least 1): the first slot whose key, read by
// `schluessel`, is not smaller than k; U when every slot before U is smaller (slot U itself is
// not compared). Stops as soon as `schluessel` clears `ok`.
template <typename Lesen>
int ersteNichtKleinere(int U, const QString& k, Lesen& schluessel, const bool& ok)
{
    int low = 1;
    int high = U;
    while (low != high) {
        const int middle = (low + high) / 2;
        const bool kleiner = schluessel(middle) < k;
        if (!ok)
            return low;
        if (kleiner)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace

// --- Allocation -------------------------------------------------------------------------

bool ZeigerNeuerSatz(VlGlobal& g, ZeigerArt art)
{
    if (art == ZeigerArt::BemerkSl)
        return false;
    // The number is taken under the write lock, held until the index is saved, from the index
    // as it is on disk: another program may have taken numbers since this one read it.
    if (!ZeigerAenderungBeginnen(g, art))
        return false;
    Zeigerliste& L = ZeigerlisteVon(g, art);
    if (L.Gesperrt) {
        meldeGesperrt(art);
        AenderungBeenden(g, ZeigerDateiPfad(g, art));
        return false;
    }
    const int pos = L.Anzahl + 1;
    if (L.Max < pos) {
        if (pos > Zeigerliste::Grenze) {
            meldeVoll(art);
            AenderungBeenden(g, ZeigerDateiPfad(g, art));
            return false;
        }
        L.platzFuer(pos);
        L.Max = qint16(pos);
        L.Index[size_t(pos)] = qint16(pos);
        L.LetzteVergabeNeu = true;
    } else {
        // The most recently freed number: the delete operations put it right behind the live part.
        qint16& s = L.Index[size_t(pos)];
        s = qint16(s < 0 ? -s : s);
        L.LetzteVergabeNeu = false;
    }
    L.Pos = qint16(pos);
    return true;
}

void NeuerSatzZuruecknehmen(VlGlobal& g, ZeigerArt art)
{
    if (art == ZeigerArt::BemerkSl)
        return;
    Zeigerliste& L = ZeigerlisteVon(g, art);
    if (!vergabeOffen(L))
        return;
    // The index is as it was on disk again: the lock of the change can go.
    AenderungBeenden(g, ZeigerDateiPfad(g, art));
    qint16& s = L.Index[size_t(L.Pos)];
    if (L.LetzteVergabeNeu && L.Max == L.Pos) {
        s = 0;
        --L.Max;
    } else {
        s = qint16(-s);
    }
    L.LetzteVergabeNeu = false;
}

// --- Sorted insert ----------------------------------------------------------------------

bool ZeigerEinordnen(VlGlobal& g, ZeigerArt art)
{
    if (art == ZeigerArt::BemerkSl)
        return false;
    Zeigerliste& L = ZeigerlisteVon(g, art);
    if (!vergabeOffen(L))
        return false;
    const qint16 n = L.slot(L.Pos);
    const QByteArray& leer = zeiger::LeerSatz(art);
    SatzBasis& puffer = zeiger::Puffer(g, art);

    zeiger::Datendatei d;
    QByteArray satz;
    if (!d.oeffnen(ZeigerDatenPfad(g, art), ZeigerSatzLaenge(art)) || !d.schreiben(n, puffer.roh()) ||
        !d.lesen(n, satz, leer)) {
        NeuerSatzZuruecknehmen(g, art);
        return false;
    }
    puffer.setRoh(satz);
    const QString k = ZeigerSchluessel(art, satz);

    const int U = L.Anzahl;
    if (U == 0) {
        L.Anzahl = 1;
        L.LetzteVergabeNeu = false;
        return true;
    }

    bool ok = true;
    auto schluessel = [&](int i) {
        if (!d.lesen(L.slot(i), satz, leer)) {
            ok = false;
            return QString();
        }
        puffer.setRoh(satz);
        return ZeigerSchluessel(art, satz);
    };

    // Records arriving in key order belong at the end, where their number already is.
    const bool hinten = schluessel(U) < k;
    if (!ok) {
        NeuerSatzZuruecknehmen(g, art);
        return false;
    }
    if (hinten) {
        L.Anzahl = qint16(U + 1);
        L.LetzteVergabeNeu = false;
        return true;
    }

    // The first slot whose key is not smaller than the new key (slot U's is not, see above).
    const int low = ersteNichtKleinere(U, k, schluessel, ok);
    if (!ok) {
        NeuerSatzZuruecknehmen(g, art);
        return false;
    }

    einfuegen(L, low, U, n);
    L.Pos = qint16(low);
    L.Anzahl = qint16(U + 1);
    L.LetzteVergabeNeu = false;
    return true;
}

bool SchuelerEinordnen(VlGlobal& g)
{
    Zeigerliste& L = g.DZSN;
    if (!vergabeOffen(L))
        return false;
    const qint16 n = L.slot(L.Pos);

    if (!KlVerzSchreibbar(g)) {
        // A damaged directory may point two classes at one record: no list is written through it.
        NeuerSatzZuruecknehmen(g, ZeigerArt::DZSN);
        return false;
    }
    const QString alsGespeichert = g.AktSchueler.text(SchuelerSatz::KLASSE);
    QString klasse = alsGespeichert;
    const qint16 kpos = SucheKlasse(klasse, g.KlVerzName, g.KlVerzAnzahl);
    if (kpos == 0) {
        msgBox(QStringLiteral("Falscher Klassenname: ") + alsGespeichert + kCrLf +
                   QStringLiteral("Schüler wird nicht eingeordnet!"),
               kSchuelerTitel);
        NeuerSatzZuruecknehmen(g, ZeigerArt::DZSN);
        return false;
    }

    const int r = g.KlVerzSatzNr[size_t(kpos)];
    qint16 anzahl = 0;
    KlOrdnung ordnung;
    if (!KlListeLesen(g, r, anzahl, ordnung, g.KlListeCodes)) {
        NeuerSatzZuruecknehmen(g, ZeigerArt::DZSN);
        return false;
    }
    qint16 ueberlauf = 0;
    ListeAnfuegen(n, anzahl, g.KlListeCodes, ueberlauf);
    if (ueberlauf != 0) {
        // Indexing the pupil without listing him would hide him from every class window.
        msgBox(QStringLiteral("Die Klasse %1 hat bereits %2 Schüler.")
                       .arg(klasse.trimmed())
                       .arg(KlassenSatz::MaxSchueler) +
                   kCrLf + QStringLiteral("Schüler wird nicht eingeordnet!"),
               kSchuelerTitel);
        NeuerSatzZuruecknehmen(g, ZeigerArt::DZSN);
        return false;
    }
    if (!KlListeSchreiben(g, r, anzahl, ordnung, g.KlListeCodes)) {
        NeuerSatzZuruecknehmen(g, ZeigerArt::DZSN);
        return false;
    }

    if (!ZeigerEinordnen(g, ZeigerArt::DZSN)) {
        // Not indexed: take the pupil off the class list again.
        int sortiert = ordnung.sortiert;
        int ord = ordnung.ordnung;
        ListenEintragLoeschen(n, anzahl, sortiert, ord, g.KlListeCodes);
        KlListeSchreiben(g, r, anzahl, ordnung, g.KlListeCodes);
        return false;
    }
    return true;
}

bool BemSlEinordnen(VlGlobal& g)
{
    Zeigerliste& L = g.BemerkSl;
    if (L.Gesperrt) {
        meldeGesperrt(ZeigerArt::BemerkSl);
        return false;
    }
    const int U = L.Anzahl;
    if (U + 1 > Zeigerliste::Grenze) {
        meldeVoll(ZeigerArt::BemerkSl);
        return false;
    }
    const qint16 n = g.Bemerk.Pos;
    const QString k = BemSlSchluessel(g.AktBemerk);
    if (U == 0) {
        L.platzFuer(1);
        L.Index[1] = n;
        L.Anzahl = 1;
        L.Max = 1;
        return true;
    }

    zeiger::Datendatei d;
    if (!d.leihen(g, g.DateiNrBemerk, BemerkSatz::Laenge) &&
        !d.oeffnen(ZeigerDatenPfad(g, ZeigerArt::BemerkSl), BemerkSatz::Laenge))
        return false;
    const QByteArray& leer = zeiger::LeerSatz(ZeigerArt::BemerkSl);
    QByteArray satz;
    bool ok = true;
    auto schluessel = [&](int i) {
        if (!d.lesen(L.slot(i), satz, leer)) {
            ok = false;
            return QString();
        }
        g.AktBemerk.setRoh(satz);
        return ZeigerSchluessel(ZeigerArt::BemerkSl, satz);
    };

    const int low = ersteNichtKleinere(U, k, schluessel, ok);
    if (!ok)
        return false;
    const bool alleKleiner = schluessel(low) < k;
    if (!ok)
        return false;
    const int p = alleKleiner ? low + 1 : low;

    einfuegen(L, p, U, n);
    L.Anzahl = qint16(U + 1);
    L.Max = L.Anzahl;
    return true;
}

} // namespace velto
