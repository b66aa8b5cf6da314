#include "records/dienste/Einordnen.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Verknuepfung.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/intern/ZeigerIntern.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

void meldeGesperrt(VlGlobal& g, ZeigerArt art)
{
    // What stands at the index's name (a link out of the data folder, a pipe, a folder) keeps it
    // from being read: named as its load names it, with the way out; the index is not at fault.
    const QString pfad = DateiPfad(ZeigerDateiPfad(g, art));
    if (const QString was = DatenDateiGrund(pfad, std::numeric_limits<qint64>::max(), LinkHinaus::Ablehnen);
        !was.isEmpty()) {
        msgBox(zeiger::NichtGelesenText(pfad, was) + kCrLf + QStringLiteral("Der neue Datensatz wird nicht gespeichert."),
               kTitel, MsgIcon::Warning);
        return;
    }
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
        meldeGesperrt(g, art);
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

namespace {

// Where the record whose key is `k` goes among slots 1..U of the index (U = Anzahl): U + 1 behind
// every one, else the first slot whose key is not smaller (a new key goes in front of equal
// ones). Reads the records it compares from `d` into the file's record buffer; 0 after a file
// error.
int stelleFuer(VlGlobal& g, ZeigerArt art, zeiger::Datendatei& d, const QString& k)
{
    const Zeigerliste& L = ZeigerlisteVon(g, art);
    const int U = L.Anzahl;
    if (U == 0)
        return 1;
    const QByteArray& leer = zeiger::LeerSatz(art);
    SatzBasis& puffer = zeiger::Puffer(g, art);
    QByteArray satz;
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
    if (!ok)
        return 0;
    if (hinten)
        return U + 1;
    // The first slot whose key is not smaller than the new key (slot U's is not, see above).
    const int low = ersteNichtKleinere(U, k, schluessel, ok);
    return ok ? low : 0;
}

// Enters the number the pending allocation handed out at slot `stelle` (from stelleFuer).
void eintragen(Zeigerliste& L, int stelle)
{
    const int U = L.Anzahl;
    if (stelle <= U) {
        einfuegen(L, stelle, U, L.slot(L.Pos));
        L.Pos = qint16(stelle);
    }
    L.Anzahl = qint16(U + 1);
    L.LetzteVergabeNeu = false;
}

} // namespace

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
    if (!d.oeffnen(zeiger::DatenOrt(g, art), ZeigerSatzLaenge(art)) || !d.schreiben(n, puffer.roh()) ||
        !d.lesen(n, satz, leer)) {
        NeuerSatzZuruecknehmen(g, art);
        return false;
    }
    puffer.setRoh(satz);
    const int stelle = stelleFuer(g, art, d, ZeigerSchluessel(art, satz));
    if (stelle == 0) {
        NeuerSatzZuruecknehmen(g, art);
        return false;
    }
    eintragen(L, stelle);
    return true;
}

namespace {

// The new pupil's record goes where the allocation's number n points in the pupils' file: over
// a deleted record (a freed number, or one a change killed before left at the file's end), or,
// beyond the file's end, over a deleted record written there first (DeletedRecords beyond the
// index are nobody's data: UeberhangKuerzen), written without waiting for the disk: the change's
// first wait makes it durable with its copies. Record n beyond the records the index counts that
// holds data is refused (*fehler, naming the way out): it is a pupil a program of an earlier
// version left unindexed, and the new pupil would take his place. fs: the operations of the
// change.
bool satzPlatzSchaffen(const QString& dzsn, int n, int vorherMax, Dateizugriff& fs, QString* fehler)
{
    constexpr int L = SchuelerSatz::Laenge;
    // Never written through a link out of the data folder.
    if (const QString ziel = LinkZielAusserhalb(dzsn); !ziel.isEmpty()) {
        *fehler = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(dzsn), LinkAusserhalbGrund(dzsn, ziel));
        return false;
    }
    QString grund;
    struct stat st {};
    const int fd = GewoehnlicheDateiGeteilt(dzsn, O_RDONLY, nullptr, &grund, &st);
    if (fd < 0) {
        // What stands there, in the reader's words: a folder, a pipe, a device named as such.
        *fehler = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(dzsn), grund);
        return false;
    }
    const qint64 ab = qint64(n - 1) * L;
    QByteArray satz(L, Qt::Uninitialized);
    const bool da = qint64(st.st_size) >= ab + L && ::pread(fd, satz.data(), size_t(L), off_t(ab)) == L;
    ::close(fd);
    if (da) {
        if (n <= vorherMax || satz.at(0) == '*')
            return true;
        *fehler = QStringLiteral("Die Datei %1 enthält hinter den %2 Schülern, die ihr Index %3 zählt, den Satz eines "
                                 "Schülers, den kein Index nennt; der neue Schüler würde ihn überschreiben.")
                      .arg(ZeigerDatenName(ZeigerArt::DZSN))
                      .arg(vorherMax)
                      .arg(ZeigerDateiName(ZeigerArt::DZSN))
            + kCrLf
            + QStringLiteral("%1 ordnet ihn wieder ein; danach kann der neue Schüler aufgenommen werden.")
                  .arg(QStringLiteral("„Reorganisation“ → „Klassenverzeichnis“"));
        return false;
    }
    // Deleted records from the last whole one up to record n.
    SchuelerSatz geloescht;
    geloescht.setText(SchuelerSatz::SATZSTATUS, QStringLiteral("*"));
    const qint64 von = qint64(st.st_size) / L;
    QByteArray bytes;
    for (qint64 i = von; i < n; ++i)
        bytes += geloescht.roh();
    // Made durable with the change's copies, which keep these bytes as the record's old ones.
    return fs.schreibenAnOhneWarten(dzsn, von * L, bytes, fehler);
}

} // namespace

bool SchuelerEinordnen(VlGlobal& g, Dateizugriff* zugriff)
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

    // His place in the index, read from the pupils' file as it stands; the change writes the
    // file at the name that open found.
    const SchuelerSatz neu = g.AktSchueler;
    QString dzsn = zeiger::DatenOrt(g, ZeigerArt::DZSN);
    int stelle = 0;
    {
        zeiger::Datendatei d;
        if (d.oeffnen(dzsn, SchuelerSatz::Laenge)) {
            dzsn = d.pfad();
            stelle = stelleFuer(g, ZeigerArt::DZSN, d, ZeigerSchluessel(ZeigerArt::DZSN, neu.roh()));
        }
    }
    if (stelle == 0 || !KlListeVorbereiten(g, r, anzahl, ordnung, g.KlListeCodes)) {
        NeuerSatzZuruecknehmen(g, ZeigerArt::DZSN);
        return false;
    }
    const QByteArray klassenSatz = g.AktKlasse.roh();
    const Zeigerliste vorher = L;
    const int vorherMax = L.LetzteVergabeNeu ? L.Max - 1 : L.Max;
    eintragen(L, stelle);
    const QByteArray index = ZeigerInhalt(g, ZeigerArt::DZSN);

    // His record, his class's list and the index are one change: a kill at any step leaves the
    // data set with him or without him, never with a part of him.
    Dateizugriff& fs = zugriff ? *zugriff : StandardDateizugriff();
    const QString pnt = ZeigerDateiPfad(g, ZeigerArt::DZSN);
    const QString klalistn = KlListePfad(g);
    const qint64 ab = qint64(n - 1) * SchuelerSatz::Laenge;
    QString fehler;
    AenderungsKlammer klammer(QFileInfo(dzsn).absolutePath(),
                              QStringLiteral("%1 %2 %3 in Klasse %4")
                                  .arg(neu.text(SchuelerSatz::GESCHLECHT) == QLatin1String("W") ? QStringLiteral("Neue Schülerin")
                                                                                               : QStringLiteral("Neuer Schüler"),
                                       neu.text(SchuelerSatz::FAMILIENNAME).trimmed(), neu.text(SchuelerSatz::RUFNAME).trimmed(),
                                       klasse.trimmed()),
                              &fs);
    const bool ok = satzPlatzSchaffen(dzsn, n, vorherMax, fs, &fehler)
        && klammer.beginnen(QList<KlammerTeil>{{klalistn, qint64(r - 1) * KlassenSatz::Laenge, KlassenSatz::Laenge, klassenSatz},
                                               {dzsn, ab, SchuelerSatz::Laenge, neu.roh()},
                                               {pnt, -1, 0, index}},
                            &fehler)
        && klammer.schreibenAn(dzsn, ab, neu.roh(), &fehler)
        && klammer.schreibenAn(klalistn, qint64(r - 1) * KlassenSatz::Laenge, klassenSatz, &fehler)
        && klammer.schreiben(pnt, index, &fehler) && klammer.abschliessen();
    if (!ok) {
        klammer.zuruecknehmen();
        L = vorher;
        NeuerSatzZuruecknehmen(g, ZeigerArt::DZSN);
        if (fehler.isEmpty())
            fehler = OrdnerFehlerText(QFileInfo(dzsn).absolutePath(), EIO);
        msgBox(fehler + kCrLf + QStringLiteral("Schüler wird nicht eingeordnet!"), kSchuelerTitel, MsgIcon::Critical);
        return false;
    }
    KlListeGeschrieben(g, r);
    StandMerken(g, pnt, index);
    AenderungBeenden(g, pnt);
    return true;
}

bool BemSlEinordnen(VlGlobal& g)
{
    Zeigerliste& L = g.BemerkSl;
    if (L.Gesperrt) {
        meldeGesperrt(g, ZeigerArt::BemerkSl);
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
        !d.oeffnen(zeiger::DatenOrt(g, ZeigerArt::BemerkSl), BemerkSatz::Laenge))
        return false;
    const int p = stelleFuer(g, ZeigerArt::BemerkSl, d, k);
    if (p == 0)
        return false;

    einfuegen(L, p, U, n);
    L.Anzahl = qint16(U + 1);
    L.Max = L.Anzahl;
    return true;
}

} // namespace velto
