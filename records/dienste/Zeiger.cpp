#include "records/dienste/Zeiger.h"

#include "platform/codepage/CodePage.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/OrdnerNamen.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/Mehrplatz.h"
#include "records/Pruefung.h"
#include "records/Texte.h"
#include "records/dienste/intern/ZeigerIntern.h"
#include "platform/journal/Journal.h"
#include "platform/journal/Verknuepfung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <functional>

namespace velto {

namespace {

struct Beschreibung {
    const char* pnt;
    const char* dat;
    int satzLaenge;
    bool programmOrdner;
};

const Beschreibung& beschreibung(ZeigerArt art)
{
    static const Beschreibung tabelle[] = {
        {"DZSN.PNT", "DZSN.DAT", SchuelerSatz::Laenge, false},
        {"Faecher.PNT", "Faecher.DAT", FachSatz::Laenge, false},
        {"FspSt.PNT", "FspSt.DAT", FspSatz::Laenge, false},
        {"FTexte.PNT", "FTexte.DAT", FTextSatz::Laenge, false},
        {"SCHL.PNT", "SCHL.DAT", SchlSatz::Laenge, true},
        {"Trenn.PNT", "Trenn.DAT", TrennSatz::Laenge, false},
        {"ZForm.PNT", "ZForm.DAT", ZFormSatz::Laenge, false},
        {"Bemerk.PNT", "Bemerk.DAT", BemerkSatz::Laenge, false},
        {"BemerkSl.PNT", "Bemerk.DAT", BemerkSatz::Laenge, false},
    };
    return tabelle[int(art)];
}

// A text field of a raw record as the program reads it: all characters, blanks included.
template <class R>
QString feld(const char* satz, int f)
{
    const FeldInfo& info = R::felder()[size_t(f)];
    return codepage::fromCp1252(satz + info.offset, info.width);
}

using textwerk::rtrim;

QString gefaltet(QString s)
{
    Umlaute(s);
    return s;
}

QString keyRaw(ZeigerArt art, const char* p)
{
    switch (art) {
    case ZeigerArt::DZSN:
        return gefaltet(rtrim(feld<SchuelerSatz>(p, SchuelerSatz::FAMILIENNAME)) + QLatin1Char(' ') +
                        rtrim(feld<SchuelerSatz>(p, SchuelerSatz::RUFNAME)));
    case ZeigerArt::Faecher:
        return gefaltet(feld<FachSatz>(p, FachSatz::F_SORTIERNR) + rtrim(feld<FachSatz>(p, FachSatz::F_KURZBEZ)));
    case ZeigerArt::FspSt: return gefaltet(rtrim(feld<FspSatz>(p, FspSatz::FSP_SCHLUESSEL)));
    case ZeigerArt::FTexte:
        return gefaltet(feld<FTextSatz>(p, FTextSatz::FT_SCHULART) + rtrim(feld<FTextSatz>(p, FTextSatz::FT_SCHLUESSEL)));
    case ZeigerArt::SCHL:
        return gefaltet(feld<SchlSatz>(p, SchlSatz::Feldname) + rtrim(feld<SchlSatz>(p, SchlSatz::Schluessel)));
    case ZeigerArt::Trenn: return gefaltet(feld<TrennSatz>(p, TrennSatz::TR_WORT));
    case ZeigerArt::ZForm: return gefaltet(feld<ZFormSatz>(p, ZFormSatz::ZF_FORMULARNAME));
    case ZeigerArt::Bemerk:
        return gefaltet(feld<BemerkSatz>(p, BemerkSatz::BEM_GRUPPE) + feld<BemerkSatz>(p, BemerkSatz::BEM_SCHLUESSEL));
    case ZeigerArt::BemerkSl: return gefaltet(feld<BemerkSatz>(p, BemerkSatz::BEM_SCHLUESSEL));
    }
    return QString();
}

enum class Regel { Anfang, Ganz };

// What a search compares with the text: the key's first Len(text) characters, or the key.
QString vergleichsteil(const QString& key, const QString& text, Regel regel)
{
    return regel == Regel::Anfang ? key.left(text.size()) : key;
}

int leerErgebnis(ZeigerArt art)
{
    switch (art) {
    case ZeigerArt::Trenn:
    case ZeigerArt::Bemerk:
    case ZeigerArt::BemerkSl: return -1;
    default: return 0;
    }
}

} // namespace

// --- Shared internals -------------------------------------------------------------------

namespace zeiger {

SatzBasis& Puffer(VlGlobal& g, ZeigerArt art)
{
    switch (art) {
    case ZeigerArt::DZSN: return g.AktSchueler;
    case ZeigerArt::Faecher: return g.AktFach;
    case ZeigerArt::FspSt: return g.AktFsp;
    case ZeigerArt::FTexte: return g.AktFText;
    case ZeigerArt::SCHL: return g.AktSchl;
    case ZeigerArt::Trenn: return g.AktTrenn;
    case ZeigerArt::ZForm: return g.AktZForm;
    case ZeigerArt::Bemerk:
    case ZeigerArt::BemerkSl: return g.AktBemerk;
    }
    return g.AktSchueler;
}

const QByteArray& LeerSatz(ZeigerArt art)
{
    static const QByteArray leer[] = {
        SchuelerSatz().roh(), FachSatz().roh(), FspSatz().roh(),    FTextSatz().roh(), SchlSatz().roh(),
        TrennSatz().roh(),    ZFormSatz().roh(), BemerkSatz().roh(), BemerkSatz().roh(),
    };
    return leer[int(art)];
}

QString DatenOrt(const VlGlobal& g, ZeigerArt art)
{
    const Beschreibung& b = beschreibung(art);
    return MitSchraegstrich(b.programmOrdner ? g.PrgPfad : g.DatPfad) + QString::fromLatin1(b.dat);
}

namespace {

// The data files of indexes that a load has said it does not read (NichtGelesenText), each with
// what stood at its name then. A fault is told once: a read that meets it again until the next
// load gives up without a box of its own (Datendatei::lesenOeffnen).
struct Gesagt {
    QMutex sperre;
    QHash<QString, QString> was;
};

Gesagt& gesagt()
{
    static Gesagt g;
    return g;
}

QString gesagtSchluessel(const QString& pfad) { return QDir::cleanPath(DateiPfad(pfad)); }

} // namespace

QString DatenDateiNichtGelesen(const QString& pfad)
{
    // What stands at the data file's name and is no plain file (a pipe, a device, a folder), or
    // a link out of its folder (of the program folder too).
    QString was = KeineDateiGrund(pfad);
    if (was.isEmpty() && !LinkZielAusserhalb(pfad).isEmpty())
        was = DatenDateiGrund(pfad, std::numeric_limits<qint64>::max(), LinkHinaus::Ablehnen);
    return was;
}

void NichtGelesenGesagt(const QString& pfad, const QString& was)
{
    // The path as found: not looked up again.
    const QString schluessel = QDir::cleanPath(pfad);
    Gesagt& g = gesagt();
    const QMutexLocker halten(&g.sperre);
    if (was.isEmpty())
        g.was.remove(schluessel);
    else
        g.was.insert(schluessel, was);
}

namespace {

// Whether the open of `pfad` that just failed met what the load said stands there, and still
// does: the load's box was the one report of it.
bool schonGesagt(const QString& pfad)
{
    Gesagt& g = gesagt();
    QString was;
    {
        const QMutexLocker halten(&g.sperre);
        was = g.was.value(gesagtSchluessel(pfad));
    }
    return !was.isEmpty() && was == DatenDateiNichtGelesen(DateiPfad(pfad));
}

} // namespace

bool Datendatei::oeffnen(const QString& path, int satzLaenge) { return oeffnen(path, satzLaenge, false); }

bool Datendatei::lesenOeffnen(const QString& path, int satzLaenge) { return oeffnen(path, satzLaenge, true); }

bool Datendatei::oeffnen(const QString& path, int satzLaenge, bool gesagtGenuegt)
{
    m_datei = &m_eigen;
    for (;;) {
        if (m_eigen.oeffnen(path, satzLaenge))
            return true;
        // The box names the file in the spelling it has in its folder.
        if ((gesagtGenuegt && schonGesagt(path)) || DateiFehler(DateiPfad(path), m_eigen.fehler()) != 0) {
            m_datei = nullptr;
            return false;
        }
    }
}

bool Datendatei::leihen(VlGlobal& g, qint16 nr, int satzLaenge)
{
    SatzDatei* d = g.Dateien.satzDatei(nr);
    if (!d || d->satzLaenge() != satzLaenge)
        return false;
    m_datei = d;
    return true;
}

bool Datendatei::lesen(qint64 n, QByteArray& satz, const QByteArray& leer)
{
    if (n < 1 || !m_datei) {
        satz = leer;
        return m_datei != nullptr;
    }
    for (;;) {
        if (m_datei->lesen(n, satz)) {
            return true;
        }
        if (!m_datei->fehler().istFehler()) { // past the end
            satz = leer;
            return true;
        }
        if (DateiFehler(m_datei->pfad(), m_datei->fehler()) != 0)
            return false;
    }
}

bool Datendatei::schreiben(qint64 n, const QByteArray& satz)
{
    if (!m_datei)
        return false;
    for (;;) {
        if (m_datei->schreiben(n, satz))
            return true;
        if (DateiFehler(m_datei->pfad(), m_datei->fehler()) != 0)
            return false;
    }
}

qint64 Datendatei::laenge() const { return m_datei ? m_datei->laenge() : -1; }

void Datendatei::schliessen()
{
    m_eigen.schliessen();
    m_datei = nullptr;
}

// The file-error box for a failed read or write of a whole file; true when the user chose Retry.
static bool fehlerWiederholen(const QString& path, const QString& fehlerText)
{
    DateiFehlerInfo f;
    f.code = FehlerUnbekannt;
    f.text = fehlerText;
    return DateiFehler(path, f) == 0;
}

QString NichtGelesenText(const QString& pfad, const QString& was)
{
    return QStringLiteral("Die Datei %1 wird nicht gelesen:\r\n").arg(QFileInfo(pfad).fileName())
        + NichtGenommenZeile(QDir::toNativeSeparators(pfad), was)
        + QStringLiteral(".\r\nBitte ersetzen Sie, was an ihrer Stelle steht, durch die Datei selbst.");
}

bool GanzErsetzen(VlGlobal& g, const QString& path, const QByteArray& bytes)
{
    for (;;) {
        QString fehler;
        if (DateiErsetzen(path, bytes, &fehler)) {
            StandMerken(g, path, bytes);
            return true;
        }
        if (!fehlerWiederholen(path, fehler))
            return false;
    }
}

} // namespace zeiger

// --- Names and paths --------------------------------------------------------------------

Zeigerliste& ZeigerlisteVon(VlGlobal& g, ZeigerArt art)
{
    switch (art) {
    case ZeigerArt::DZSN: return g.DZSN;
    case ZeigerArt::Faecher: return g.Faecher;
    case ZeigerArt::FspSt: return g.FspSt;
    case ZeigerArt::FTexte: return g.FTexte;
    case ZeigerArt::SCHL: return g.SCHL;
    case ZeigerArt::Trenn: return g.Trenn;
    case ZeigerArt::ZForm: return g.ZForm;
    case ZeigerArt::Bemerk: return g.Bemerk;
    case ZeigerArt::BemerkSl: return g.BemerkSl;
    }
    return g.DZSN;
}

QString ZeigerDateiName(ZeigerArt art) { return QString::fromLatin1(beschreibung(art).pnt); }
QString ZeigerDatenName(ZeigerArt art) { return QString::fromLatin1(beschreibung(art).dat); }
int ZeigerSatzLaenge(ZeigerArt art) { return beschreibung(art).satzLaenge; }

QString ZeigerDateiPfad(const VlGlobal& g, ZeigerArt art)
{
    const Beschreibung& b = beschreibung(art);
    return DateiImOrdner(b.programmOrdner ? g.PrgPfad : g.DatPfad, QString::fromLatin1(b.pnt));
}

QString ZeigerDatenPfad(const VlGlobal& g, ZeigerArt art)
{
    const Beschreibung& b = beschreibung(art);
    return DateiImOrdner(b.programmOrdner ? g.PrgPfad : g.DatPfad, QString::fromLatin1(b.dat));
}

// --- Sort keys --------------------------------------------------------------------------

QString ZeigerSchluessel(ZeigerArt art, const QByteArray& satz)
{
    if (satz.size() != beschreibung(art).satzLaenge)
        return keyRaw(art, zeiger::LeerSatz(art).constData());
    return keyRaw(art, satz.constData());
}

QString SKeyDZSN(const SchuelerSatz& s) { return keyRaw(ZeigerArt::DZSN, s.roh().constData()); }
QString SKeyFaecher(const FachSatz& s) { return keyRaw(ZeigerArt::Faecher, s.roh().constData()); }
QString SKeyFspSt(const FspSatz& s) { return keyRaw(ZeigerArt::FspSt, s.roh().constData()); }
QString SKeyFTexte(const FTextSatz& s) { return keyRaw(ZeigerArt::FTexte, s.roh().constData()); }
QString SKeySCHL(const SchlSatz& s) { return keyRaw(ZeigerArt::SCHL, s.roh().constData()); }
QString SKeyTrenn(const TrennSatz& s) { return keyRaw(ZeigerArt::Trenn, s.roh().constData()); }
QString SKeyZForm(const ZFormSatz& s) { return keyRaw(ZeigerArt::ZForm, s.roh().constData()); }
QString BemSchluessel(const BemerkSatz& s) { return keyRaw(ZeigerArt::Bemerk, s.roh().constData()); }
QString BemSlSchluessel(const BemerkSatz& s) { return keyRaw(ZeigerArt::BemerkSl, s.roh().constData()); }

// --- Loading ----------------------------------------------------------------------------

namespace {

// The first value of an index out of its range, as the load's range checks find it.
struct Bereichsfehler {
    bool da = false;
    QString feld;
    qint64 wert = 0, min = 0, max = 0;
};

// The list `L` (emptied) taken from `bytes`, the content of the index `art`, range-checked:
// more slots than the format holds, a live slot outside 1..Max or a freed one outside
// -Max..-1 (BemerkSl.PNT: any slot below 1) lock it, and the first such value is told.
Bereichsfehler listeAus(ZeigerArt art, const QByteArray& bytes, Zeigerliste& L)
{
    Bereichsfehler f;
    qint64 t = bytes.size() / 2;
    if (t > Zeigerliste::Grenze) {
        f = {true, QStringLiteral("Anzahl der Einträge"), t, 0, Zeigerliste::Grenze};
        L.Gesperrt = true;
        t = Zeigerliste::Grenze;
    }
    const int T = int(t);
    L.platzFuer(T);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    int U = 0;
    for (int i = 1; i <= T; ++i) {
        const qint16 v = qint16(quint16(p[2 * (i - 1)] | (p[2 * (i - 1) + 1] << 8)));
        L.Index[size_t(i)] = v;
        if (v > 0)
            U = i;
    }
    L.Max = qint16(T);
    L.Anzahl = qint16(art == ZeigerArt::BemerkSl ? T : U);
    if (L.Gesperrt)
        return f;
    for (int i = 1; i <= T; ++i) {
        const int v = L.Index[size_t(i)];
        int lo, hi;
        if (art == ZeigerArt::BemerkSl) {
            lo = 1;
            hi = Zeigerliste::Grenze;
        } else if (i <= U) {
            lo = 1;
            hi = T;
        } else {
            lo = -T;
            hi = -1;
        }
        if (v < lo || v > hi) {
            L.Gesperrt = true;
            return {true, QStringLiteral("Eintrag %1").arg(i), v, lo, hi};
        }
    }
    return f;
}

// What the range checks cannot see: every record number may occur only once, a live one must
// name a record of the data file, and a freed one must not name a record that is still live
// there. A damaged index that passed would hand out a live pupil's number to the next new
// one. The reason, empty when the index is sound. With `daten` the data file is that content,
// not the file at its name, found at `datPfad`.
QString zeigerWiderspruch(ZeigerArt art, const Zeigerliste& L, const QByteArray* daten, const QString& datPfad)
{
    const int T = L.Max;
    const int U = L.Anzahl;
    std::vector<bool> gesehen(size_t(T) + 1, false);
    for (int i = 1; i <= T; ++i) {
        const int v = L.slot(i);
        const int n = v < 0 ? -v : v;
        if (n == 0 || n > T)
            continue; // 0 counts as neither; BemerkSl.PNT holds numbers of Bemerk.PNT
        if (gesehen[size_t(n)])
            return QStringLiteral("die Satznummer %1 steht mehrfach darin").arg(n);
        gesehen[size_t(n)] = true;
    }
    if (art == ZeigerArt::BemerkSl) {
        std::vector<bool> sl(size_t(Zeigerliste::Grenze) + 1, false);
        for (int i = 1; i <= T; ++i) {
            const int n = L.slot(i);
            if (n >= 1 && sl[size_t(n)])
                return QStringLiteral("die Satznummer %1 steht mehrfach darin").arg(n);
            if (n >= 1)
                sl[size_t(n)] = true;
        }
    }

    // Without its data file an index cannot be compared with it; the searches create the
    // file empty, and the next load compares. One that cannot be read (datenDateiGrund) is
    // not compared either.
    if (!daten && !KeineDateiGrund(datPfad).isEmpty())
        return QString();
    const qint64 groesse = daten ? daten->size() : DateiGroesse(datPfad);
    if (groesse < 0)
        return QString();
    const int laenge = ZeigerSatzLaenge(art);
    const qint64 saetze = groesse > 0 ? groesse / laenge : 0;
    for (int i = 1; i <= U; ++i) {
        const int n = L.slot(i);
        if (n > saetze)
            return QStringLiteral("Eintrag %1 nennt Satz %2, die Datei %3 hat nur %4 Sätze")
                .arg(i)
                .arg(n)
                .arg(ZeigerDatenName(art))
                .arg(saetze);
    }
    if (art == ZeigerArt::BemerkSl || U >= T || saetze == 0)
        return QString();
    SatzDatei f;
    if (!daten && !f.oeffnen(datPfad, laenge, true))
        return QString(); // the search reports an unreadable data file when it gets there
    QByteArray satz;
    for (int i = U + 1; i <= T; ++i) {
        const int n = -L.slot(i);
        if (n < 1 || n > saetze)
            continue;
        const bool gelesen = daten ? (satz = daten->mid(qsizetype(n - 1) * laenge, laenge), true) : f.lesen(n, satz);
        if (gelesen && satz.startsWith(' '))
            return QStringLiteral("der freigegebene Eintrag %1 nennt den gültigen Satz %2").arg(i).arg(n);
    }
    return QString();
}

} // namespace

namespace {
bool zeigerAus(VlGlobal& g, ZeigerArt art, const QString& path, const QByteArray& bytes, const QByteArray* daten = nullptr);
} // namespace

bool ZeigerLaden(VlGlobal& g, ZeigerArt art)
{
    Zeigerliste& L = ZeigerlisteVon(g, art);
    const QString path = ZeigerDateiPfad(g, art);
    // The index and its record file are opened once for the load of both (the record file's
    // open and its reading, the index's open and its reading).
    const OrdnerIndexKlammer einmal;
    L.leeren();
    // A change begun on the list in memory is given up with it.
    AenderungBeenden(g, path);

    // The open creates a missing file, as the program has always done.
    zeiger::Datendatei d;
    if (!d.oeffnen(path, 2)) {
        L.Gesperrt = true;
        return false;
    }
    d.schliessen();

    QByteArray bytes;
    for (;;) {
        // Never through a link out of its folder, the program folder's index too.
        GeleseneDatei gelesen = GefundeneDateiLesen(path, GeteilteDateiHoechstens, LinkHinaus::Ablehnen);
        if (gelesen.gelesen()) {
            bytes = std::move(gelesen.inhalt);
            break;
        }
        if (!zeiger::fehlerWiederholen(path, gelesen.grund)) {
            L.Gesperrt = true;
            return false;
        }
    }

    return zeigerAus(g, art, path, bytes);
}

bool ZeigerLadenAus(VlGlobal& g, ZeigerArt art, const QByteArray& bytes, const QByteArray* daten)
{
    Zeigerliste& L = ZeigerlisteVon(g, art);
    const QString path = ZeigerDateiPfad(g, art);
    L.leeren();
    AenderungBeenden(g, path);
    return zeigerAus(g, art, path, bytes, daten);
}

namespace {

// The list `art` (emptied) taken from `bytes`, the content of its index `path`, and checked as
// ZeigerLaden says, against `daten` where given; false when it is locked.
bool zeigerAus(VlGlobal& g, ZeigerArt art, const QString& path, const QByteArray& bytes, const QByteArray* daten)
{
    Zeigerliste& L = ZeigerlisteVon(g, art);
    StandMerken(g, path, bytes);
    // One message for the first value out of range.
    if (const Bereichsfehler f = listeAus(art, bytes, L); f.da)
        WertPruefen(f.wert, f.min, f.max, ZeigerDateiName(art), f.feld);
    // What stands at the data file's name and is no plain file (a pipe, a device, a folder, a
    // link out of its folder) is named as what it is, at its own name: the index is not at
    // fault, and is kept; every read and write of the data file refuses it, and this box is
    // the one report of it (zeiger::NichtGelesenGesagt). A content given was read as a plain
    // file by the caller.
    const QString datPfad = ZeigerDatenPfad(g, art);
    const QString was = daten ? QString() : zeiger::DatenDateiNichtGelesen(datPfad);
    zeiger::NichtGelesenGesagt(datPfad, was);
    if (!was.isEmpty()) {
        msgBox(zeiger::NichtGelesenText(datPfad, was), QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Critical);
        return false;
    }
    if (!L.Gesperrt) {
        const QString grund = zeigerWiderspruch(art, L, daten, datPfad);
        if (!grund.isEmpty()) {
            MeldeFehlerhafteDatei(ZeigerDateiName(art), grund);
            L.Gesperrt = true;
        }
    }
    return !L.Gesperrt;
}

} // namespace

QString ZeigerBefund(ZeigerArt art, const QByteArray& index, const QByteArray& daten)
{
    Zeigerliste L;
    if (const Bereichsfehler f = listeAus(art, index, L); f.da)
        return QStringLiteral("sie enthält einen ungültigen Wert: ") + UngueltigerWertZeile(f.feld, f.wert, f.min, f.max);
    return zeigerWiderspruch(art, L, &daten, QString());
}

bool ZeigerAenderungBeginnen(VlGlobal& g, ZeigerArt art)
{
    const QString path = ZeigerDateiPfad(g, art);
    if (AenderungOffen(g, path))
        return true;
    auto sperre = std::make_unique<Schreibsperre>(g);
    if (!sperre->gehalten())
        return false;
    if (VonAnderenGeaendert(g, path)) {
        const qint16 pos = ZeigerlisteVon(g, art).Pos;
        ZeigerLaden(g, art);
        ZeigerlisteVon(g, art).Pos = pos;
    }
    // The second text-module order goes with the first.
    if (art == ZeigerArt::Bemerk && VonAnderenGeaendert(g, ZeigerDateiPfad(g, ZeigerArt::BemerkSl)))
        ZeigerLaden(g, ZeigerArt::BemerkSl);
    // A new pupil is looked up in the class directory.
    if (art == ZeigerArt::DZSN)
        KlVerzAuffrischen(g);
    AenderungHalten(g, path, std::move(sperre));
    return true;
}

// --- Saving -----------------------------------------------------------------------------

QByteArray ZeigerInhalt(VlGlobal& g, ZeigerArt art)
{
    Zeigerliste& L = ZeigerlisteVon(g, art);
    const int T = art == ZeigerArt::BemerkSl ? L.Anzahl : L.Max;
    QByteArray bytes(2 * std::max(T, 0), '\0');
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    for (int i = 1; i <= T; ++i) {
        const quint16 u = quint16(L.slot(i));
        p[2 * (i - 1)] = u & 0xFF;
        p[2 * (i - 1) + 1] = u >> 8;
    }
    return bytes;
}

bool ZeigerSpeichern(VlGlobal& g, ZeigerArt art)
{
    Zeigerliste& L = ZeigerlisteVon(g, art);
    const QString path = ZeigerDateiPfad(g, art);
    // The lock a change held from its first step ends with the save, whatever happens.
    struct Ende {
        VlGlobal& g;
        const QString& path;
        ~Ende() { AenderungBeenden(g, path); }
    } ende{g, path};
    const int T = art == ZeigerArt::BemerkSl ? L.Anzahl : L.Max;
    if (T <= 0)
        return true; // nothing to write; an existing file stays as it is
    if (L.Gesperrt)
        return false;
    Schreibsperre sperre(g);
    if (!sperre)
        return false;
    const QByteArray bytes = ZeigerInhalt(g, art);
    if (VonAnderenGeaendert(g, path)) {
        const qint16 pos = L.Pos;
        const bool eigeneAenderung = !StandGleich(g, path, bytes);
        // Writing the whole list would undo what the other program did. With nothing
        // changed here, what is on disk is simply taken.
        if (eigeneAenderung)
            MeldeFremdeAenderung(ZeigerDateiName(art));
        ZeigerLaden(g, art);
        L.Pos = pos;
        return !eigeneAenderung;
    }
    return zeiger::GanzErsetzen(g, path, bytes);
}

// --- Records beyond the index -------------------------------------------------------------

const QList<ZeigerArt>& DatenordnerZeigerArten()
{
    static const QList<ZeigerArt> arten = {ZeigerArt::DZSN,  ZeigerArt::Faecher, ZeigerArt::FspSt, ZeigerArt::FTexte,
                                           ZeigerArt::Trenn, ZeigerArt::ZForm,   ZeigerArt::Bemerk};
    return arten;
}

Ueberhang UeberhangKuerzen(const QString& ordner, ZeigerArt art, QString* fehler)
{
    const Beschreibung& b = beschreibung(art);
    const QString dat = DateiImOrdner(MitSchraegstrich(ordner), QString::fromLatin1(b.dat));
    // Only where the index stands as a plain file: without it nothing tells what it counts.
    struct stat index {};
    if (ArtVon(DateiImOrdner(MitSchraegstrich(ordner), QString::fromLatin1(b.pnt)), &index) != PlatzArt::Datei)
        return Ueberhang::Keiner;
    int nr = 0;
    struct stat st {};
    // Cut in place: only the file of this one name in the data folder.
    const int fd = VorOrtOeffnen(dat, O_RDWR, &nr, nullptr, &st);
    if (fd < 0)
        return Ueberhang::Keiner; // nothing there, or what stands there the backup's check names
    const qint64 gezaehlt = qint64(index.st_size / 2) * b.satzLaenge;
    const qint64 ueber = qint64(st.st_size) - gezaehlt;
    Ueberhang ergebnis = Ueberhang::Keiner;
    if (ueber > 0) {
        // A few records at most: more beyond the index than it counts itself is no such rest.
        QByteArray rest(qsizetype(std::min<qint64>(ueber, qint64(Zeigerliste::Grenze) * b.satzLaenge)), Qt::Uninitialized);
        const ssize_t gelesen = ::pread(fd, rest.data(), size_t(rest.size()), off_t(gezaehlt));
        if (gelesen != rest.size()) {
            ergebnis = Ueberhang::Fehler;
            nr = gelesen < 0 ? errno : EIO;
        } else {
            ergebnis = ueber > rest.size() ? Ueberhang::Lebend : Ueberhang::Gekuerzt;
            // Whole records only: a part of one at the end is nobody's.
            for (qsizetype i = 0; ergebnis == Ueberhang::Gekuerzt && i + b.satzLaenge <= rest.size(); i += b.satzLaenge)
                if (rest.at(i) != '*')
                    ergebnis = Ueberhang::Lebend;
            if (ergebnis == Ueberhang::Gekuerzt && (::ftruncate(fd, off_t(gezaehlt)) != 0 || ::fsync(fd) != 0)) {
                ergebnis = Ueberhang::Fehler;
                nr = errno;
            }
        }
    }
    ::close(fd);
    if (ergebnis == Ueberhang::Fehler && fehler)
        *fehler = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(dat), SystemFehlerGrund(nr));
    return ergebnis;
}

// --- Searching --------------------------------------------------------------------------

bool ZeigerSchluesselPasst(const QString& schluessel, const QString& text)
{
    return vergleichsteil(schluessel, text, Regel::Anfang) == text;
}

ZeigerFund ZeigerFinden(VlGlobal& g, ZeigerArt art, QString& text, ZeigerLesen lesen)
{
    ZeigerFund fund;
    const Zeigerliste& L = ZeigerlisteVon(g, art);
    Umlaute(text);
    const int U = L.Anzahl;
    if (U <= 0) {
        fund.slot = leerErgebnis(art);
        return fund;
    }

    Regel regel = Regel::Anfang;
    if (art == ZeigerArt::FspSt) {
        qsizetype a = 0;
        while (a < text.size() && text.at(a) == QLatin1Char(' '))
            ++a;
        text = rtrim(text.mid(a));
        regel = Regel::Ganz;
    } else if (art == ZeigerArt::Trenn) {
        text = text.leftJustified(30, QLatin1Char(' '), true);
    }

    const int satzLaenge = beschreibung(art).satzLaenge;
    const QByteArray& leer = zeiger::LeerSatz(art);
    // Record n of the data file; the blank record past its end and for a number below 1.
    std::function<bool(qint64, QByteArray&)> lies;
    qint64 laenge = 0;
    zeiger::Datendatei mitBox;
    SatzDatei ohneBox;
    QString ohneBoxPfad;
    if (lesen == ZeigerLesen::MitBox) {
        if (!mitBox.oeffnen(zeiger::DatenOrt(g, art), satzLaenge))
            return fund;
        laenge = mitBox.laenge();
        lies = [&](qint64 n, QByteArray& satz) { return mitBox.lesen(n, satz, leer); };
    } else {
        ohneBoxPfad = DateiPfad(zeiger::DatenOrt(g, art));
        // The windows' search would make it empty and find nothing in it.
        if (!AustauschPfadDa(ohneBoxPfad))
            return fund;
        if (!DateiVorhanden(ohneBoxPfad) || !ohneBox.oeffnen(ohneBoxPfad, satzLaenge, true)) {
            fund.fehler = QDir::toNativeSeparators(ohneBoxPfad);
            return fund;
        }
        laenge = ohneBox.laenge();
        lies = [&](qint64 n, QByteArray& satz) {
            if (n >= 1 && ohneBox.lesen(n, satz))
                return true;
            if (n >= 1 && ohneBox.fehler().istFehler())
                return false;
            satz = leer;
            return true;
        };
    }
    if (laenge <= 0)
        return fund; // an index over an empty data file: nothing can match

    QByteArray satz;
    bool ok = true;
    // The match part of the key of slot i; the record read is the one last read.
    auto teil = [&](int i) {
        if (!lies(L.slot(i), satz)) {
            ok = false;
            return QString();
        }
        fund.satz = satz;
        return vergleichsteil(keyRaw(art, satz.constData()), text, regel);
    };
    auto unlesbar = [&] {
        fund.slot = 0;
        if (lesen == ZeigerLesen::OhneBox)
            fund.fehler = QDir::toNativeSeparators(ohneBoxPfad);
        return fund;
    };

    // The first slot whose match part is not smaller than the text.
    int low = 1;
    int high = U;
    do {
        const int middle = (low + high) / 2;
        if (teil(middle) < text) {
            if (U > 1)
                low = middle + 1;
        } else {
            high = middle;
        }
        if (!ok)
            return unlesbar();
    } while (low != high);

    // Walk back over equal entries, then step forward to the first equal one.
    while (low != 1 && teil(low) == text && ok)
        --low;
    if (!ok)
        return unlesbar();
    if (teil(low) != text && low < U)
        ++low;
    const bool gefunden = teil(low) == text;
    if (!ok)
        return unlesbar();
    fund.slot = gefunden ? low : 0;
    return fund;
}

int ZeigerSuchen(VlGlobal& g, ZeigerArt art, QString& text)
{
    const ZeigerFund fund = ZeigerFinden(g, art, text, ZeigerLesen::MitBox);
    // Every read of the file leaves its record in the buffer.
    if (!fund.satz.isEmpty())
        zeiger::Puffer(g, art).setRoh(fund.satz);
    return fund.slot;
}

// --- Text modules -----------------------------------------------------------------------

bool BemSOVVorhanden(VlGlobal& g)
{
    if (g.Bemerk.Anzahl < 1)
        return false;
    zeiger::Datendatei d;
    if (!d.oeffnen(zeiger::DatenOrt(g, ZeigerArt::Bemerk), BemerkSatz::Laenge))
        return false;
    QByteArray satz;
    if (!d.lesen(g.Bemerk.slot(1), satz, zeiger::LeerSatz(ZeigerArt::Bemerk)))
        return false;
    g.AktBemerk.setRoh(satz);
    return g.AktBemerk.text(BemerkSatz::BEM_GRUPPE).mid(1, 3) == QLatin1String("SOV");
}

} // namespace velto
