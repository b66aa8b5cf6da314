#include "reporttext/BausteinRemap.h"

#include "platform/codepage/CodePage.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/journal/DateiLesen.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/Texte.h"
#include "records/dienste/Zeiger.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <functional>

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
        // An empty slot and a blank one (a list never written) stay as they are.
        const int n = VerweisPosition(p[i], p[i + 1]);
        if (n < 1)
            continue;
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

int VerweisPosition(char lo, char hi)
{
    if (lo == ' ' && hi == ' ')
        return 0;
    return std::max(0, int(qint16(quint8(lo) | (quint8(hi) << 8))));
}

int VerweisPosition(const QString& liste, int slot)
{
    if (slot < 1 || 3 * slot - 1 > liste.size())
        return 0;
    const QByteArray b = codepage::toCp1252(liste.mid(3 * slot - 3, 2));
    return b.size() < 2 ? 0 : VerweisPosition(b.at(0), b.at(1));
}

namespace {

// The order of g.Bemerk; with `satz` (a module's record by its number, false where there is
// none) the keys too.
BemerkFolge folgeAufnehmen(VlGlobal& g, const std::function<bool(int, BemerkSatz&)>& satz)
{
    BemerkFolge f;
    const Zeigerliste& L = ZeigerlisteVon(g, ZeigerArt::Bemerk);
    const int n = std::max(0, int(L.Anzahl));
    f.satzNr.reserve(n);
    for (int p = 1; p <= n; ++p)
        f.satzNr.append(L.slot(p));
    if (!satz)
        return f;

    f.schluessel.resize(n);
    BemerkSatz s;
    for (int p = 0; p < n; ++p) {
        if (satz(f.satzNr[p], s) && !s.geloescht()) {
            QString k = s.text(BemerkSatz::BEM_SCHLUESSEL);
            f.schluessel[p] = Umlaute(k);
        }
    }
    return f;
}

} // namespace

BemerkFolge BemerkFolge::aufnehmen(VlGlobal& g, bool mitSchluesseln)
{
    if (!mitSchluesseln)
        return folgeAufnehmen(g, nullptr);
    SatzDatei d;
    if (!d.oeffnen(DateiImOrdner(g.DatPfad, QStringLiteral("Bemerk.DAT")), BemerkSatz::Laenge, true)) {
        BemerkFolge f = folgeAufnehmen(g, nullptr);
        f.schluessel.resize(f.anzahl());
        return f;
    }
    return folgeAufnehmen(g, [&d](int nr, BemerkSatz& s) { return d.lesen(nr, s); });
}

BemerkFolge BemerkFolge::aufnehmen(VlGlobal& g, const QByteArray& daten)
{
    return folgeAufnehmen(g, [&daten](int nr, BemerkSatz& s) {
        // As the file's reader takes it: a record cut short by the end keeps zero bytes at its end.
        const qint64 anfang = qint64(nr - 1) * BemerkSatz::Laenge;
        if (nr < 1 || anfang >= daten.size()) {
            s.leeren();
            return false;
        }
        QByteArray roh = daten.mid(qsizetype(anfang), BemerkSatz::Laenge);
        roh.append(QByteArray(BemerkSatz::Laenge - roh.size(), '\0'));
        s.setRoh(roh);
        return true;
    });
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

bool BausteinVerweiseUmstellen(VlGlobal& g, const PositionsAbbildung& abb, AenderungsKlammer& klammer, QString* fehler)
{
    const QString pfad = DateiImOrdner(g.DatPfad, QStringLiteral("DZSN.DAT"));
    if (DateiVorhanden(pfad)) {
        // Read only as a plain file, within the records an index can count.
        GeleseneDatei gelesen = GewoehnlicheDateiLesen(pfad, qint64(Zeigerliste::Grenze) * SchuelerSatz::Laenge);
        if (!gelesen.gelesen()) {
            if (fehler)
                *fehler = QStringLiteral("%1: %2").arg(pfad, gelesen.grund);
            return false;
        }
        QByteArray daten = std::move(gelesen.inhalt);
        QList<KlammerTeil> teile;
        const qsizetype n = daten.size() / SchuelerSatz::Laenge;
        SchuelerSatz s;
        for (qsizetype i = 0; i < n; ++i) {
            const qsizetype off = i * SchuelerSatz::Laenge;
            s.setRoh(daten.mid(off, SchuelerSatz::Laenge));
            if (s.geloescht() || !SchuelerVerweiseUmstellen(s, abb))
                continue;
            if (!teile.isEmpty() && teile.last().ab + teile.last().laenge == off) {
                teile.last().laenge += SchuelerSatz::Laenge;
                *teile.last().inhalt += s.roh();
            } else {
                teile << KlammerTeil{pfad, off, SchuelerSatz::Laenge, s.roh()};
            }
        }
        // Inside the change: an interruption never leaves some pupils pointing at the modules
        // of the new order and some at those of the old. Only the records that change are kept
        // and written.
        if (!klammer.dazunehmen(teile, fehler))
            return false;
        for (const KlammerTeil& t : std::as_const(teile))
            if (!klammer.schreibenAn(t.pfad, t.ab, *t.inhalt, fehler))
                return false;
    }
    SchuelerVerweiseUmstellen(g.AktSchueler, abb);
    return true;
}

// --- One change of the module order -------------------------------------------------------

BausteinOrdnungsAenderung::BausteinOrdnungsAenderung(VlGlobal& g, Dateizugriff* fs)
    : m_g(g), m_fs(fs ? *fs : StandardDateizugriff()),
      m_klammer(g.DatPfad, QStringLiteral("Änderung der Textbausteine"), fs), m_aktSchueler(g.AktSchueler)
{
    // The module's record and the pupils' records whose references move are taken in when they
    // are known; Bemerk.DAT whole only when there is none yet (the change then removes it).
    QStringList dateien;
    for (const char* name : {"Bemerk.PNT", "BemerkSl.PNT"})
        dateien << DateiImOrdner(g.DatPfad, QString::fromLatin1(name));
    const QString bemerk = DateiImOrdner(g.DatPfad, QStringLiteral("Bemerk.DAT"));
    m_bemerkGanz = !DateiVorhanden(bemerk);
    if (m_bemerkGanz)
        dateien << bemerk;
    QString fehler;
    m_begonnen = m_klammer.beginnen(dateien, &fehler);
    if (!m_begonnen)
        msgBox(QStringLiteral("Die Textbausteine können nicht geändert werden.") + QStringLiteral("\r\n") + fehler,
               QStringLiteral("Bemerkungen"), MsgIcon::Critical);
}

BausteinOrdnungsAenderung::~BausteinOrdnungsAenderung()
{
    if (m_begonnen)
        zurueck();
}

void BausteinOrdnungsAenderung::zurueck()
{
    m_begonnen = false;
    m_klammer.zuruecknehmen();
    BemZeigerLaden(m_g);
    BemSlZeigerLaden(m_g);
    m_g.AktSchueler = m_aktSchueler;
}

bool BausteinOrdnungsAenderung::satzDazunehmen(int nr, const QByteArray& roh)
{
    if (!m_begonnen || nr < 1 || roh.size() != BemerkSatz::Laenge)
        return false;
    if (m_bemerkGanz)
        return true; // the whole new file is the change's; the caller writes the record
    const QString pfad = DateiImOrdner(m_g.DatPfad, QStringLiteral("Bemerk.DAT"));
    const qint64 ab = qint64(nr - 1) * BemerkSatz::Laenge;
    QString fehler;
    bool ok = true;
    const qint64 jetzt = std::max<qint64>(0, DateiGroesse(pfad));
    if (jetzt < ab + BemerkSatz::Laenge) {
        // Deleted records up to and with the new one, written without waiting: the change's
        // copies make them durable.
        BemerkSatz geloescht;
        geloescht.setText(BemerkSatz::BEM_STATUS, QStringLiteral("*"));
        const qint64 von = jetzt - jetzt % BemerkSatz::Laenge;
        QByteArray luecke;
        for (qint64 i = von; i < ab + BemerkSatz::Laenge; i += BemerkSatz::Laenge)
            luecke += geloescht.roh();
        ok = m_fs.schreibenAnOhneWarten(pfad, von, luecke, &fehler);
    }
    ok = ok && m_klammer.dazunehmen(QList<KlammerTeil>{{pfad, ab, BemerkSatz::Laenge, roh}}, &fehler)
        && m_klammer.schreibenAn(pfad, ab, roh, &fehler);
    if (!ok)
        msgBox(QStringLiteral("Die Textbausteine können nicht geändert werden.") + QStringLiteral("\r\n") + fehler,
               QStringLiteral("Bemerkungen"), MsgIcon::Critical);
    return ok;
}

bool BausteinOrdnungsAenderung::abschliessen(const BemerkFolge& vorher, bool ok)
{
    if (!m_begonnen)
        return false;
    QString fehler;
    if (ok && !BausteinVerweiseUmstellen(m_g, PositionenNachSatznummer(vorher, BemerkFolge::aufnehmen(m_g)), m_klammer,
                                         &fehler)) {
        msgBox(QStringLiteral("Die Verweise der Schüler auf die Textbausteine konnten nicht geändert werden.")
                   + QStringLiteral("\r\n") + fehler + QStringLiteral("\r\n")
                   + QStringLiteral("Die Textbausteine sind unverändert geblieben."),
               QStringLiteral("Bemerkungen"), MsgIcon::Critical);
        ok = false;
    }
    if (!ok) {
        zurueck();
        return false;
    }
    m_begonnen = false;
    m_klammer.abschliessen();
    return true;
}

} // namespace velto
