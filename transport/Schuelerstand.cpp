#include "transport/Schuelerstand.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/OrdnerNamen.h"

#include "records/Dateinamen.h"
#include "records/Saetze.h"
#include "records/Wahlpflichtzeilen.h"
#include "records/Texte.h"
#include "records/VlGlobal.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Zeiger.h"
#include "platform/dialogs/Dialogs.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Bempers.h"
#include "reporttext/FaecherListe.h"
#include "reporttext/Leermarke.h"
#include "reporttext/ZeigeZeugnis.h"
#include "shell/Datensatzdateien.h"
#include "transport/Bemerkungszeilen.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <utility>

namespace velto {

namespace {

using S = SchuelerSatz;

// The names of the record's fields for the user; a spare field keeps the program's name.
QString feldName(int feld)
{
    switch (feld) {
    case S::SATZSTATUS: return QStringLiteral("Satzstatus");
    case S::SCHUELERNR: return QStringLiteral("Schülernummer");
    case S::FAMILIENNAME: return QStringLiteral("Familienname");
    case S::VORNAMEN: return QStringLiteral("Vornamen");
    case S::VORANGESTELLT: return QStringLiteral("vorangestellter Namensteil");
    case S::NACHGESTELLT: return QStringLiteral("nachgestellter Namensteil");
    case S::RUFNAME: return QStringLiteral("Rufname");
    case S::GESCHLECHT: return QStringLiteral("Geschlecht");
    case S::ANREDE: return QStringLiteral("Anrede");
    case S::GEBURTSDATUM: return QStringLiteral("Geburtsdatum");
    case S::GEBURTSORT: return QStringLiteral("Geburtsort");
    case S::BEKENNTNIS: return QStringLiteral("Bekenntnis");
    case S::KLASSE: return QStringLiteral("Klasse");
    case S::JAHRGANGSSTUFE: return QStringLiteral("Jahrgangsstufe");
    case S::AUSTRITT: return QStringLiteral("Austritt");
    case S::AUSBILDUNGSR: return QStringLiteral("Ausbildungsrichtung");
    case S::FREMDSPRACHE1: case S::FREMDSPRACHE2: case S::FREMDSPRACHE3: case S::FREMDSPRACHE4:
        return QStringLiteral("%1. Fremdsprache").arg(feld - S::FREMDSPRACHE1 + 1);
    case S::RELIGION_ETHIK: return QStringLiteral("Religion/Ethik");
    case S::WAHLPFLICHTF1: case S::WAHLPFLICHTF2: case S::WAHLPFLICHTF3: case S::WAHLPFLICHTF4:
        return QStringLiteral("%1. Wahlpflichtfach").arg(feld - S::WAHLPFLICHTF1 + 1);
    case S::WAHLFACH1: case S::WAHLFACH2: case S::WAHLFACH3: case S::WAHLFACH4:
        return QStringLiteral("%1. Wahlfach").arg(feld - S::WAHLFACH1 + 1);
    case S::PRUEFGESAMTNOTE: return QStringLiteral("Prüfungsgesamtnote");
    case S::DURCHSCHNITT: return QStringLiteral("Notendurchschnitt");
    case S::ZEUGNISDATUM: return QStringLiteral("Zeugnisdatum");
    case S::ENGLISCHNOTE: return QStringLiteral("Englischnote");
    case S::ENGLBEMERKUNG: return QStringLiteral("Bemerkung zur Englischnote");
    case S::EIGNUNG1: case S::EIGNUNG2: case S::EIGNUNG3: case S::EIGNUNG4: case S::EIGNUNG5: case S::EIGNUNG6:
    case S::EIGNUNG7:
        return QStringLiteral("Eignung %1").arg(feld - S::EIGNUNG1 + 1);
    case S::FORMULAR: return QStringLiteral("Zeugnisformular");
    case S::VERSAEUMNISSE: return QStringLiteral("Versäumnisse");
    case S::UNENTSCHULDIGT: return QStringLiteral("unentschuldigte Versäumnisse");
    case S::VERMERK: return QStringLiteral("Vermerk");
    default: return QString::fromLatin1(S::felder()[feld].name);
    }
}

// A field no program shows or writes.
bool frei(int feld) { return QByteArrayView(S::felder()[feld].name).startsWith("FREI"); }

QString feldSchluessel(int feld) { return QStringLiteral("F%1").arg(feld); }
QString notenSchluessel(int platz) { return QStringLiteral("N%1").arg(platz); }

// --- The record's parts as a person sees them ---

// One part of the record: its key, the bytes it covers (offset from 0 and length) and its name.
struct SatzTeil {
    QString schluessel;
    QList<QPair<int, int>> bereiche;
    QString name; // empty: a grade, named by its subject
};

int zd(ZTeil t) { return S::felder()[S::ZEUGNISDATEN].offset + t.pos - 1; }

// Every field but the spare ones and the report data; the report data by its parts, each grade
// on its own, each remark block with its flag, its count and its slots. No byte lies in two.
const QList<SatzTeil>& satzTeile()
{
    static const QList<SatzTeil> teile = [] {
        QList<SatzTeil> t;
        for (int f = 0; f < S::FeldAnzahl; ++f) {
            const FeldInfo& info = S::felder()[f];
            if (frei(f))
                continue;
            if (f != S::ZEUGNISDATEN) {
                t << SatzTeil{feldSchluessel(f), {{info.offset, info.width}}, feldName(f)};
                continue;
            }
            auto teil = [&](ZTeil z, const char* name, QList<ZTeil> weitere = {}) {
                SatzTeil s{QStringLiteral("Z%1").arg(z.pos), {{zd(z), z.len}}, QString::fromUtf8(name)};
                for (ZTeil w : weitere)
                    s.bereiche << qMakePair(zd(w), w.len);
                t << s;
            };
            teil(S::Z_ZEUGNISART, "Zeugnisart");
            teil(S::Z_FAECHERSPIEG, "Fächerspiegel");
            for (int k = 1; k <= S::Z_NOTEN.len; ++k)
                t << SatzTeil{notenSchluessel(k), {{zd(S::Z_NOTEN) + k - 1, 1}}, QString()};
            // The compulsory-elective area holds the two flags within it.
            const ZTeil wpfl{S::Z_NOTEN_WPFL.pos, S::Z_LEGASTHENIE.pos - S::Z_NOTEN_WPFL.pos};
            const ZTeil wpflRest{S::Z_LRS.pos + 1, S::Z_NOTEN_WPFL.pos + S::Z_NOTEN_WPFL.len - S::Z_LRS.pos - 1};
            // The rows' parts bear one name, and so do the two flags, one choice of three: each
            // is one field for the user.
            teil(wpfl, "Noten der Wahlpflichtfächer");
            teil(S::Z_LEGASTHENIE, "Legasthenie/LRS");
            teil(S::Z_LRS, "Legasthenie/LRS");
            teil(wpflRest, "Noten der Wahlpflichtfächer");
            teil(S::Z_NOTEN_WF, "Noten der Wahlfächer");
            teil(S::Z_KLASSENZIEL, "Klassenziel");
            teil(S::Z_SPORTBEFR, "Sportbefreiung");
            teil(ZTeil{S::Z_EIGENEBEM1.pos, S::Z_BEM2ANZ.pos - S::Z_EIGENEBEM1.pos}, "Bausteine der Bemerkung 1");
            teil(ZTeil{S::Z_BEM2ANZ.pos, S::Z_FSABGELEGT1.pos - S::Z_BEM2ANZ.pos}, "Bemerkungszeilen der Bemerkung 2",
                 {S::Z_EIGENEBEM2});
            teil(ZTeil{S::Z_FSABGELEGT1.pos, S::Z_ART.pos - S::Z_FSABGELEGT1.pos}, "abgelegte Fremdsprachen");
            teil(S::Z_ART, "Art des Zeugnisses");
        }
        return t;
    }();
    return teile;
}

const SatzTeil* satzTeil(const QString& schluessel)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> i;
        for (int k = 0; k < satzTeile().size(); ++k)
            i.insert(satzTeile()[k].schluessel, k);
        return i;
    }();
    const int k = index.value(schluessel, -1);
    return k < 0 ? nullptr : &satzTeile()[k];
}

const QString Bemerkung1 = QStringLiteral("Z%1").arg(S::Z_EIGENEBEM1.pos);
const QString WpflZeilen = QStringLiteral("Z%1").arg(S::Z_NOTEN_WPFL.pos);
const QString Legasthenie = QStringLiteral("Z%1").arg(S::Z_LEGASTHENIE.pos);
const QString Lrs = QStringLiteral("Z%1").arg(S::Z_LRS.pos);
const QString VierteWpflNote = QStringLiteral("Z%1").arg(S::Z_LRS.pos + 1);

// The compulsory-elective area as a person sees it: the rows' codes and grades, the fourth
// row's code taking the flags' positions only where they hold no flag value (its grade a part
// of its own, compared with the rows as one field), and each flag set or not, whatever an
// unset one holds ("0", a blank, a code's character).
struct WpflSicht {
    QString zeilen, vierteNote;
    QString zeilenText; // every row with its subject and grade, for the user
    bool legasthenie = false, lrs = false;
};
WpflSicht wpflSicht(const QString& sechzehn, const WpflKurs& kurs = {})
{
    WpflSicht w;
    QStringList gezeigt;
    for (int r = 0; r < WpflZeilenHoechstens; ++r) {
        const WpflZeile z = WpflZeileGelesen(sechzehn, r, kurs);
        const bool vierte = r == WpflZeilenHoechstens - 1;
        w.zeilen += z.code + QLatin1Char('\n') + (vierte ? QString() : z.note + QLatin1Char('\n'));
        const QString text = (z.code + QLatin1Char(' ') + z.note).trimmed();
        if (!text.isEmpty())
            gezeigt << text;
        if (vierte)
            w.vierteNote = z.note;
    }
    w.zeilenText = gezeigt.join(QStringLiteral(", "));
    const QString alle = sechzehn.leftJustified(S::Z_NOTEN_WPFL.len, QLatin1Char(' '), true);
    // A flag is set by "1" alone.
    w.legasthenie = alle.at(S::Z_LEGASTHENIE.pos - S::Z_NOTEN_WPFL.pos) == QLatin1Char('1');
    w.lrs = alle.at(S::Z_LRS.pos - S::Z_NOTEN_WPFL.pos) == QLatin1Char('1');
    return w;
}
// The two flags as the pupil editor offers them, one choice of three.
QString kennzeichenText(const WpflSicht& w)
{
    if (w.legasthenie && w.lrs)
        return QStringLiteral("Legasthenie und LRS");
    return w.legasthenie ? QStringLiteral("Legasthenie") : w.lrs ? QStringLiteral("LRS") : QStringLiteral("keines");
}
const QString Bemerkung2 = QStringLiteral("Z%1").arg(S::Z_BEM2ANZ.pos);
const QString Englisch = feldSchluessel(S::ENGLBEMERKUNG);

// The short checksum of a part.
QByteArray kurz(const QString& schluessel, const QByteArray& inhalt)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(schluessel.toLatin1());
    h.addData(QByteArrayView("\0", 1));
    h.addData(inhalt);
    return h.result().toHex().left(8);
}

// The record's bytes in the parts an older export gave their checksums (StandForm::Bytes):
// each field with the spare ones, the report data by its parts, the lines as "L".
struct ByteTeil {
    QString schluessel;
    int offset = 0;
    int laenge = 0;
};
const QList<ByteTeil>& byteTeile()
{
    static const QList<ByteTeil> teile = [] {
        QList<ByteTeil> t;
        for (int f = 0; f < S::FeldAnzahl; ++f) {
            const FeldInfo& info = S::felder()[f];
            if (f != S::ZEUGNISDATEN) {
                t << ByteTeil{feldSchluessel(f), info.offset, info.width};
                continue;
            }
            auto z = [&](int pos, int laenge) { t << ByteTeil{QStringLiteral("Z%1").arg(pos), info.offset + pos - 1, laenge}; };
            z(1, 1);
            z(2, 3);
            for (int k = 1; k <= S::Z_NOTEN.len; ++k)
                t << ByteTeil{notenSchluessel(k), info.offset + S::Z_NOTEN.pos - 1 + k - 1, 1};
            z(35, 13);
            z(48, 1);
            z(49, 1);
            z(50, 1);
            z(51, 4);
            z(55, 1);
            z(56, 1);
            z(57, 110);
            z(167, 45);
            z(212, 4);
            z(216, 3);
            z(219, 1);
        }
        return t;
    }();
    return teile;
}
const QString ByteZeilen = QStringLiteral("L");

// The keys of an older export's byte parts that cover a part: a remark block's lines are among
// the lines of all blocks.
QStringList byteSchluessel(const QString& schluessel)
{
    if (schluessel == Englisch || schluessel == Bemerkung1)
        return {schluessel, ByteZeilen};
    if (schluessel == Bemerkung2)
        return {schluessel, QStringLiteral("Z%1").arg(S::Z_EIGENEBEM2.pos), ByteZeilen};
    return {schluessel};
}

// The personal remark lines the slots of one part name, by their text; a slot whose record is
// not the pupil's line shows as missing.
QStringList zeilenTexte(const QByteArray& satz, const QByteArray& zeilen, const QString& teil, qint32 schuelerNr)
{
    QStringList out;
    for (int slot : BemerkungszeilenSlots(satz)) {
        if (SatzTeilAn(slot) != teil)
            continue;
        const int nr = StrZuInt(satz.mid(slot, 2));
        BempersSatz b;
        if (nr >= 2 && qsizetype(nr) * BempersSatz::Laenge <= zeilen.size()
            && b.setRoh(zeilen.mid(qsizetype(nr - 1) * BempersSatz::Laenge, BempersSatz::Laenge))
            && b.zahl(BempersSatz::SCHUELERNR) == schuelerNr)
            out << b.wert(BempersSatz::ZEILENTEXT);
        else
            out << QStringLiteral("(Zeile fehlt)");
    }
    return out;
}

QString zeilenText(const QStringList& zeilen) { return zeilen.join(QLatin1Char(' ')).simplified(); }

} // namespace

QString SatzTeilAn(int satzOffset)
{
    static const QVector<QString> an = [] {
        QVector<QString> v(S::Laenge);
        for (const SatzTeil& t : satzTeile())
            for (const auto& [offset, laenge] : t.bereiche)
                for (int i = offset; i < offset + laenge; ++i)
                    v[i] = t.schluessel;
        return v;
    }();
    return satzOffset >= 0 && satzOffset < an.size() ? an.at(satzOffset) : QString();
}

QString BausteinSchluessel() { return Bemerkung1; }

QString BemerkungsdateiSchluessel(const QString& art, int feld) { return QStringLiteral("B") + art + QString::number(feld); }

bool IstBemerkungsdateiSchluessel(const QString& schluessel)
{
    return schluessel.size() >= 3 && schluessel.at(0) == QLatin1Char('B') && schluessel.at(1).isLetter();
}

QString SchuelerSchluessel(const QString& klasse, int listenPos, const QString& familienname)
{
    return NamensForm(BemerkungsdateiAnfang(QStringLiteral("J"), klasse, listenPos, familienname).mid(1));
}

Bemerkungsverzeichnis::Bemerkungsverzeichnis(const QString& ordner)
    : m_ordner(MitSchraegstrich(ordner)),
      m_offen(OffenerOrdner::oeffnen(m_ordner))
{
    // Within an operation from its one reading of the folder.
    aufnehmen(NamenImOrdner(m_ordner));
}

Bemerkungsverzeichnis::Bemerkungsverzeichnis(const QString& ordner, const QString& klasse)
    : m_ordner(MitSchraegstrich(ordner)),
      m_offen(OffenerOrdner::oeffnen(m_ordner))
{
    QStringList anfaenge;
    for (const char art : std::string_view(BemerkungsdateiArten)) {
        // "J_7-a_": the name's beginning up to the list position, without it.
        const QString anfang = BemerkungsdateiAnfang(QString(QLatin1Char(art)), klasse, 0, QString());
        anfaenge << anfang.left(anfang.size() - 3);
    }
    QStringList namen;
    for (const QStringList& n : NamenImOrdnerMitPraefixen(m_ordner, anfaenge, false))
        namen << n;
    aufnehmen(namen);
}

void Bemerkungsverzeichnis::aufnehmen(const QStringList& namen)
{
    // Only what would be read as a remark file; what else stands at such a name is named.
    for (const QString& n : namen) {
        if (const std::optional<BemerkungsdateiTeile> t = BemerkungsdateiZerlegen(n)) {
            if (const QString grund = DatenDateiGrundAm(Ordnerplatz(m_offen, n), BemerkungsdateiHoechstens());
                !grund.isEmpty())
                m_abgelehnt[t->schueler] << NichtGenommenZeile(n, grund);
            else
                m_nachSchueler[t->schueler] << n;
        }
    }
    // In the order of the names without case, each name folded once rather than at every comparison.
    for (QStringList& l : m_nachSchueler) {
        std::vector<std::pair<QString, QString>> gefaltet;
        gefaltet.reserve(size_t(l.size()));
        for (QString& n : l)
            gefaltet.emplace_back(n.toCaseFolded(), std::move(n));
        std::stable_sort(gefaltet.begin(), gefaltet.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (qsizetype i = 0; i < l.size(); ++i)
            l[i] = std::move(gefaltet[size_t(i)].second);
    }
}

QStringList Bemerkungsverzeichnis::von(const QString& klasse, int listenPos, const QString& familienname) const
{
    return m_nachSchueler.value(SchuelerSchluessel(klasse, listenPos, familienname));
}

QStringList Bemerkungsverzeichnis::abgelehnteVon(const QString& klasse, int listenPos, const QString& familienname) const
{
    return m_abgelehnt.value(SchuelerSchluessel(klasse, listenPos, familienname));
}

QStringList Bemerkungsverzeichnis::abgelehnte() const
{
    QStringList alle;
    for (const QStringList& l : m_abgelehnt)
        alle << l;
    alle.sort(Qt::CaseInsensitive);
    return alle;
}

bool OrdnerDateiLesen(const QString& ordner, const QString& name, QByteArray& inhalt)
{
    const QString pfad = DateiImOrdner(MitSchraegstrich(ordner), name);
    GeleseneDatei d = GewoehnlicheDateiLesen(pfad, DatensatzDateiHoechstens(QFileInfo(pfad).fileName()));
    if (!d.gelesen())
        return false;
    inhalt = std::move(d.inhalt);
    return true;
}

namespace {

// A pupil's remark file as the comparisons take it: a plain file within what a remark file can
// be, never through a link out of its folder; anything else is nothing any file compares equal to.
QByteArray bemerkungsdateiInhalt(const Ordnerplatz& platz, bool* gelesen)
{
    GeleseneDatei d = GewoehnlicheDateiLesenAm(platz, BemerkungsdateiHoechstens(), LinkHinaus::Ablehnen);
    *gelesen = d.gelesen();
    return *gelesen ? std::move(d.inhalt) : QByteArray();
}

} // namespace

std::optional<QString> BemerkungsdateiKlartext(const QString& pfad)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    return RtfDateiKlartext(pfad);
}

bool BausteinFolgeLesen(const QString& ordner, BemerkFolge& folge)
{
    QByteArray dat, pnt;
    if (!OrdnerDateiLesen(ordner, QStringLiteral("Bemerk.PNT"), pnt))
        return false;
    OrdnerDateiLesen(ordner, QStringLiteral("Bemerk.DAT"), dat);
    // Loaded and checked from the bytes as read, on a data set of its own: nothing is read again.
    VlGlobal t;
    t.DatPfad = MitSchraegstrich(ordner);
    if (!ZeigerLadenAus(t, ZeigerArt::Bemerk, pnt, &dat))
        return false;
    folge = BemerkFolge::aufnehmen(t, dat);
    return true;
}

// --- What gives the values their meaning ---

Schuelersicht::Schuelersicht(const QString& datenOrdner, const BemerkFolge& bausteine) : m_bausteine(bausteine)
{
    auto lesen = [&datenOrdner](const QString& name) {
        QByteArray inhalt;
        OrdnerDateiLesen(datenOrdner, name, inhalt);
        return inhalt;
    };
    SchulSatz schule;
    schule.setRoh(lesen(QStringLiteral("ALDATZ.DAT")).left(SchulSatz::Laenge));
    m_schulart = schule.text(SchulSatz::S_SCHULART).trimmed();
    m_schuljahr = schule.text(SchulSatz::S_SCHULJAHR);
    const QByteArray fsp = lesen(QStringLiteral("FSPST.DAT"));
    for (qsizetype i = 0; i + FspSatz::Laenge <= fsp.size(); i += FspSatz::Laenge) {
        FspSatz s;
        s.setRoh(fsp.mid(i, FspSatz::Laenge));
        const QString schluessel = s.wert(FspSatz::FSP_SCHLUESSEL).toUpper();
        if (!s.geloescht() && !m_tabellen.contains(schluessel))
            m_tabellen.insert(schluessel, FspStFaecher(s, schule));
    }
    const QByteArray faecher = lesen(QStringLiteral("FAECHER.DAT"));
    for (qsizetype i = 0; i + FachSatz::Laenge <= faecher.size(); i += FachSatz::Laenge) {
        FachSatz f;
        f.setRoh(faecher.mid(i, FachSatz::Laenge));
        const QString code = f.wert(FachSatz::F_KURZBEZ).toUpper();
        if (f.geloescht() || code.isEmpty())
            continue;
        QString name = f.wert(FachSatz::F_LISTENNAME);
        if (name.isEmpty())
            name = f.wert(FachSatz::F_ZZ_ZEILE1);
        m_fachNamen.insert(code, name.isEmpty() ? code : name);
        const QString dreiZeichen = f.text(FachSatz::F_KURZBEZ).leftJustified(3, QLatin1Char(' '), true);
        m_fachCodes.insert(dreiZeichen);
        if (f.zahl(FachSatz::F_WAHLPFLICHT) != 0)
            m_wpflCodes.insert(dreiZeichen);
    }
}

bool Schuelersicht::viertesMitKursfeld() const { return WpflKursfeldNenntViertes(m_schulart); }

WpflKurs Schuelersicht::viertesKurs(const SchuelerSatz& schueler) const
{
    // As the data set's windows ask the subject file (FachIndex): the code's first three
    // characters, case included.
    const QString feld = viertesMitKursfeld() ? schueler.text(S::WAHLPFLICHTF4) : QString();
    if (m_fachCodes.isEmpty())
        return WpflKurs(feld); // without a subject file every code counts as known
    return {feld, [codes = m_fachCodes](const QString& code) { return codes.contains(code.leftJustified(3, QLatin1Char(' '), true)); }};
}

WpflSchule Schuelersicht::wpflSchule() const
{
    const auto drei = [](const QString& code) { return code.trimmed().leftJustified(3, QLatin1Char(' '), true); };
    return WpflSchule(
        m_schulart,
        [codes = m_fachCodes, drei](const QString& code) { return codes.isEmpty() || codes.contains(drei(code)); },
        [codes = m_wpflCodes, drei](const QString& code) { return codes.contains(drei(code)); });
}

const FspFaecher* Schuelersicht::tabelle(const QString& schluessel) const
{
    const auto it = m_tabellen.constFind(schluessel.trimmed().toUpper());
    return it == m_tabellen.constEnd() ? nullptr : &it.value();
}

QString Schuelersicht::fachName(const QString& code) const
{
    const QString c = code.trimmed().toUpper();
    return m_fachNamen.value(c, code.trimmed());
}

QString Schuelersicht::baustein(int position) const
{
    return position >= 1 && position <= m_bausteine.schluessel.size() ? m_bausteine.schluessel.at(position - 1).trimmed() : QString();
}

Schuelersicht Schuelersicht::mitBausteinen(const BemerkFolge& bausteine) const
{
    Schuelersicht s = *this;
    s.m_bausteine = bausteine;
    return s;
}

Schuelersicht Schuelersicht::mitVorgaben(Vorgaben vorgaben) const
{
    Schuelersicht s = *this;
    s.m_vorgaben = std::move(vorgaben);
    return s;
}

std::optional<FeldVorgaben> Schuelersicht::vorgaben(const SchuelerSatz& schueler) const
{
    return m_vorgaben ? m_vorgaben(schueler) : std::nullopt;
}

namespace {

// The boxes of a window's logic asked outside the window: none is shown; each answers its
// default, and the look that met one is not taken.
class KeineBoxen : public Dialogs {
public:
    KeineBoxen() : m_vorher(installedDialogs()) { setDialogs(this); }
    ~KeineBoxen() override { setDialogs(m_vorher); }
    KeineBoxen(const KeineBoxen&) = delete;
    KeineBoxen& operator=(const KeineBoxen&) = delete;
    MsgAnswer message(const MessageRequest& r) override
    {
        ++m_boxen;
        return msgDefaultAnswer(r.buttons, r.defaultButton);
    }
    QString openFile(const FileRequest&) override { return box(); }
    QString saveFile(const FileRequest&) override { return box(); }
    QString chooseFolder(const FileRequest&) override { return box(); }
    bool getroffen() const { return m_boxen > 0; }

private:
    QString box()
    {
        ++m_boxen;
        return QString();
    }
    Dialogs* m_vorher;
    int m_boxen = 0;
};

} // namespace

Schuelersicht::Vorgaben FensterVorgabenVon(VlGlobal& g)
{
    auto schon = std::make_shared<QHash<QByteArray, std::optional<FeldVorgaben>>>();
    return [&g, schon](const SchuelerSatz& schueler) -> std::optional<FeldVorgaben> {
        if (const auto it = schon->constFind(schueler.roh()); it != schon->cend())
            return *it;
        // Which window shows him, asked first: a window that says nothing of its fields (the
        // secondary windows) needs no look through its logic.
        const SchuelerSatz bisher = std::exchange(g.AktSchueler, schueler);
        const ZeugnisWahl wahl = ZeugnisFensterWaehlen(std::as_const(g), schueler.zeugnisdaten(S::Z_FAECHERSPIEG),
                                                       schueler.zeugnisdaten(S::Z_ZEUGNISART), 0);
        g.AktSchueler = bisher;
        std::optional<FeldVorgaben> v;
        if (zeugnisFensterRegister().vorgabenAngemeldet(wahl.fenster)) {
            // The window reads the pupil and what his report needs into the loaded data set's
            // state, and may prepare more there: the whole state is put back.
            const VlStandKlammer zurueck(g);
            g.AktSchueler = schueler;
            ZeugnisTeileAusSatz(schueler, g.ZeugnisTeile);
            const KeineBoxen keine;
            v = zeugnisFensterRegister().vorgaben(g, wahl);
            if (keine.getroffen())
                v.reset();
        }
        schon->insert(schueler.roh(), v);
        return v;
    };
}

// --- A pupil as a person sees him ---

namespace {

// The text of a remark file and a field's pre-fill alike as the window shows them: line ends
// in one form, without the blanks and line ends around the text (the window drops a trailing
// line end of its pre-fill before it saves).
bool wieVorbelegt(QString text, QString vorbelegung)
{
    for (QString* t : {&text, &vorbelegung}) {
        t->replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t->replace(QLatin1Char('\r'), QLatin1Char('\n'));
        *t = t->trimmed();
    }
    return text == vorbelegung;
}

// Whether a remark part is one file holding exactly that pre-fill (with two files that differ
// in case someone wrote the other).
bool haeltVorbelegung(const SchuelerAnsicht::Teil& t, const QString& vorbelegung)
{
    if (t.dateien != 1)
        return false;
    const std::optional<QString> text = BemerkungsdateiKlartext(t.datei);
    return text && wieVorbelegt(*text, vorbelegung);
}

// Marks the remark files of the pupil's own report kind that hold exactly what his window
// pre-fills in their fields.
void vorbelegteMarkieren(SchuelerAnsicht& a, const SchuelerSatz& s, bool mitDateien, const Schuelersicht& sicht)
{
    if (!mitDateien)
        return;
    const std::optional<FeldVorgaben> v = sicht.vorgaben(s);
    if (!v)
        return;
    const QString art = s.zeugnisdaten(S::Z_ZEUGNISART).trimmed().toUpper();
    for (const auto& [feld, vorbelegung] : v->vorbelegung) {
        const QString k = BemerkungsdateiSchluessel(art, feld);
        if (const auto it = a.teile.find(k); it != a.teile.end())
            it->vorbelegt = haeltVorbelegung(*it, vorbelegung);
        if (const auto it = a.leermarken.find(k); it != a.leermarken.end())
            *it = IstLeermarke(vorbelegung);
    }
}

// Whether one part shows alike on two sides (nullptr: the side has no such part). A file that
// holds only its pre-fill shows as no file does; two files of the same content show alike,
// whichever side's pre-fill they are.
bool teilGleich(const SchuelerAnsicht::Teil* a, const SchuelerAnsicht::Teil* b)
{
    if (a && b && a->wert == b->wert)
        return true;
    const bool aDa = a && !a->vorbelegt, bDa = b && !b->vorbelegt;
    return aDa == bDa && (!aDa || a->wert == b->wert);
}

} // namespace

bool GleichGezeigt(const SchuelerAnsicht& a, const SchuelerAnsicht& b)
{
    // Both views in place, side by side in the order of their keys.
    auto i = a.teile.cbegin(), j = b.teile.cbegin();
    const auto iEnde = a.teile.cend(), jEnde = b.teile.cend();
    while (i != iEnde || j != jEnde) {
        const SchuelerAnsicht::Teil *x = nullptr, *y = nullptr;
        if (j == jEnde || (i != iEnde && i.key() < j.key())) {
            x = &*i++;
        } else if (i == iEnde || j.key() < i.key()) {
            y = &*j++;
        } else {
            x = &*i++;
            y = &*j++;
        }
        if (!teilGleich(x, y))
            return false;
    }
    return true;
}

SchuelerAnsicht SchuelerAnsichtBilden(const QByteArray& satz, const QByteArray& zeilen, const Bemerkungsverzeichnis& dateien,
                                      const QString& klasse, int listenPos, const Schuelersicht& sicht)
{
    SchuelerAnsicht a;
    S s;
    if (!s.setRoh(satz))
        return a;
    const qint32 schuelerNr = s.zahl(S::SCHUELERNR);
    auto setze = [&a](const QString& schluessel, const QString& wert, const QString& text) {
        a.teile.insert(schluessel, SchuelerAnsicht::Teil{wert.toUtf8(), text, QString()});
    };
    auto einfach = [&](const QString& schluessel, const QString& wert) { setze(schluessel, wert, wert); };

    for (int f = 0; f < S::FeldAnzahl; ++f) {
        if (frei(f) || f == S::ZEUGNISDATEN || f == S::ENGLBEMERKUNG)
            continue;
        const FeldArt art = S::felder()[f].art;
        einfach(feldSchluessel(f), art == FeldArt::Text ? s.wert(f) : QString::number(s.zahl(f)));
    }
    const QStringList englisch = zeilenTexte(satz, zeilen, Englisch, schuelerNr);
    setze(Englisch, englisch.join(QLatin1Char('\n')), zeilenText(englisch));

    // The report data as the entry windows take them from the record.
    std::array<QString, 31> t;
    ZeugnisTeileAusSatz(s, t);
    einfach(QStringLiteral("Z%1").arg(S::Z_ZEUGNISART.pos), t[1]);
    einfach(QStringLiteral("Z%1").arg(S::Z_FAECHERSPIEG.pos), t[2]);
    const FspFaecher* tabelle = sicht.tabelle(t[2]);
    for (int k = 1; k <= S::Z_NOTEN.len; ++k) {
        // Without the pupil's table every place counts as it is stored.
        const bool gezeigt = !tabelle || NotenplatzGezeigt(*tabelle, k);
        einfach(notenSchluessel(k), gezeigt ? t[3].mid(k - 1, 1) : QString());
    }
    // The rows as the pupil's window reads them, the fourth beside his course field where that
    // names it.
    const WpflSicht wpfl = wpflSicht(t[4], sicht.viertesKurs(s));
    setze(WpflZeilen, wpfl.zeilen, wpfl.zeilenText);
    // An export of an earlier version recorded the rows read without the course field.
    if (const WpflSicht ohneKurs = wpflSicht(t[4]); ohneKurs.zeilen != wpfl.zeilen)
        a.frueher.insert(WpflZeilen, ohneKurs.zeilen.toUtf8());
    // Each flag compared on its own (an export's checksums name them so), shown as the choice
    // of the two; the fourth row's grade shown with the rows.
    setze(Legasthenie, wpfl.legasthenie ? QStringLiteral("1") : QStringLiteral("0"), kennzeichenText(wpfl));
    setze(Lrs, wpfl.lrs ? QStringLiteral("1") : QStringLiteral("0"), kennzeichenText(wpfl));
    setze(VierteWpflNote, wpfl.vierteNote, wpfl.zeilenText);
    einfach(QStringLiteral("Z%1").arg(S::Z_NOTEN_WF.pos), t[5]);
    einfach(QStringLiteral("Z%1").arg(S::Z_KLASSENZIEL.pos), t[6]);
    einfach(QStringLiteral("Z%1").arg(S::Z_SPORTBEFR.pos), SportbefreiungGezeigt(t[7]));
    einfach(QStringLiteral("Z%1").arg(S::Z_FSABGELEGT1.pos), t[27] + t[28] + t[29] + t[30]);
    einfach(QStringLiteral("Z%1").arg(S::Z_ART.pos), t[13]);

    // The first remark: the pupil's own text (with the lines it still keeps), or the modules
    // of its list by key and form, an empty slot (blanks or written empty) and a position
    // without a module both an empty line.
    if (t[8] == QLatin1String("J")) {
        const QStringList eigene = zeilenTexte(satz, zeilen, Bemerkung1, schuelerNr);
        setze(Bemerkung1, QStringLiteral("J\n") + eigene.join(QLatin1Char('\n')),
              eigene.isEmpty() ? QStringLiteral("eigener Text") : QStringLiteral("eigener Text: ") + zeilenText(eigene));
    } else {
        QStringList plaetze, gezeigt;
        for (int i = 1; i <= S::Z_BEM1LISTE.len / 3; ++i) {
            const QString schluessel = sicht.baustein(VerweisPosition(t[10], i));
            const QChar form = t[10].size() >= 3 * i ? t[10].at(3 * i - 1) : QChar();
            const QString mitForm = schluessel.isEmpty()                                                   ? QString()
                                    : form == QLatin1Char('<') || form == QLatin1Char('>') ? schluessel + form
                                                                                           : schluessel;
            plaetze << mitForm;
            if (!mitForm.isEmpty())
                gezeigt << mitForm;
        }
        while (!plaetze.isEmpty() && plaetze.last().isEmpty())
            plaetze.removeLast();
        setze(Bemerkung1, QStringLiteral("N\n") + plaetze.join(QLatin1Char(',')),
              gezeigt.isEmpty() ? QStringLiteral("keine Bausteine") : QStringLiteral("Bausteine ") + gezeigt.join(QStringLiteral(", ")));
    }
    // The second remark: computed, or the pupil's own with the lines it still keeps.
    if (t[14] == QLatin1String("N")) {
        setze(Bemerkung2, QStringLiteral("N"), QStringLiteral("berechnet"));
    } else {
        const QStringList eigene = zeilenTexte(satz, zeilen, Bemerkung2, schuelerNr);
        setze(Bemerkung2, QStringLiteral("J\n") + eigene.join(QLatin1Char('\n')),
              eigene.isEmpty() ? QStringLiteral("eigener Text") : QStringLiteral("eigener Text: ") + zeilenText(eigene));
    }

    // The remark files by kind and field, whatever the case of their names; one that cannot be
    // read differs from any.
    bool mitDateien = false;
    for (const QString& d : dateien.von(klasse, listenPos, s.text(S::FAMILIENNAME))) {
        bool gelesen = false;
        QByteArray inhalt = bemerkungsdateiInhalt(Ordnerplatz(dateien.offen(), d), &gelesen);
        if (!gelesen) {
            inhalt = QUuid::createUuid().toByteArray();
        } else if (inhalt.contains(QByteArrayView(Leermarke.data(), Leermarke.size()))) {
            // The mark alone, as a save writes a field left empty: shown as no file is. (The
            // program writes the mark's characters as they stand; only such a file is read.)
            const std::optional<QString> text = BemerkungsdateiKlartext(dateien.ordner() + d);
            if (text && IstLeermarke(*text)) {
                const std::optional<BemerkungsdateiTeile> t = BemerkungsdateiZerlegen(d);
                a.leermarken.insert(BemerkungsdateiSchluessel(t->art, t->feld), false);
                mitDateien = true;
                continue;
            }
        }
        const std::optional<BemerkungsdateiTeile> teile = BemerkungsdateiZerlegen(d);
        const QString schluessel = BemerkungsdateiSchluessel(teile->art, teile->feld);
        SchuelerAnsicht::Teil& teil = a.teile[schluessel];
        teil.wert += inhalt;
        if (teil.datei.isEmpty())
            teil.datei = dateien.ordner() + d;
        ++teil.dateien;
        mitDateien = true;
    }
    vorbelegteMarkieren(a, s, mitDateien, sicht);

    QCryptographicHash h(QCryptographicHash::Sha256);
    for (auto it = a.teile.cbegin(); it != a.teile.cend(); ++it) {
        h.addData(it.key().toLatin1());
        h.addData(QByteArray::number(it.value().wert.size()) + ':');
        h.addData(it.value().wert);
    }
    a.abdruck = h.result().toHex();
    return a;
}

SchuelerStand SchuelerStandVon(const SchuelerAnsicht& a)
{
    SchuelerStand s;
    s.form = StandForm::Bedeutung;
    s.abdruck = a.abdruck;
    for (auto it = a.teile.cbegin(); it != a.teile.cend(); ++it)
        s.teile.insert(it.key(), kurz(it.key(), it.value().wert));
    return s;
}

SchuelerStand SchuelerStandNachBytes(const QByteArray& satz, const QByteArray& zeilen, const Bemerkungsverzeichnis& dateien,
                                     const QString& klasse, int listenPos)
{
    SchuelerStand stand;
    stand.form = StandForm::Bytes;
    S s;
    if (!s.setRoh(satz))
        return stand;
    const qint32 schuelerNr = s.zahl(S::SCHUELERNR);
    QByteArray ohneNummern = satz;
    QByteArray zeilenTeil;
    for (int slot : BemerkungszeilenSlots(satz)) {
        ohneNummern.replace(slot, 2, QByteArray(2, '\0'));
        const int nr = StrZuInt(satz.mid(slot, 2));
        const QByteArray zeile = nr >= 2 && qsizetype(nr) * BempersSatz::Laenge <= zeilen.size()
                                     ? zeilen.mid(qsizetype(nr - 1) * BempersSatz::Laenge, BempersSatz::Laenge)
                                     : QByteArray();
        BempersSatz b;
        zeilenTeil += b.setRoh(zeile) && b.zahl(BempersSatz::SCHUELERNR) == schuelerNr ? zeile : QByteArray("-");
    }
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(ohneNummern);
    h.addData(zeilenTeil);
    for (const ByteTeil& t : byteTeile())
        stand.teile.insert(t.schluessel, kurz(t.schluessel, ohneNummern.mid(t.offset, t.laenge)));
    stand.teile.insert(ByteZeilen, kurz(ByteZeilen, zeilenTeil));
    QMap<QString, QByteArray> dateiTeile;
    for (const QString& d : dateien.von(klasse, listenPos, s.text(S::FAMILIENNAME))) {
        bool gelesen = false;
        const QByteArray inhalt = bemerkungsdateiInhalt(Ordnerplatz(dateien.offen(), d), &gelesen);
        QByteArray fehler;
        if (!gelesen) {
            fehler = QUuid::createUuid().toByteArray();
            h.addData(fehler);
        }
        h.addData(d.toCaseFolded().toUtf8() + '\n' + QByteArray::number(inhalt.size()) + '\n');
        h.addData(inhalt);
        const std::optional<BemerkungsdateiTeile> t = BemerkungsdateiZerlegen(d);
        dateiTeile[BemerkungsdateiSchluessel(t->art, t->feld)] += fehler + inhalt;
    }
    for (auto it = dateiTeile.begin(); it != dateiTeile.end(); ++it)
        stand.teile.insert(it.key(), kurz(it.key(), it.value()));
    stand.abdruck = h.result().toHex();
    return stand;
}

QString AuszugStandZeile(qint32 schuelerNr, const SchuelerStand& s)
{
    QStringList teile;
    for (auto it = s.teile.begin(); it != s.teile.end(); ++it)
        teile << it.key() + QLatin1Char('=') + QString::fromLatin1(it.value());
    QString zeile = QString::number(schuelerNr) + QLatin1Char(';') + QString::fromLatin1(s.abdruck);
    if (s.form == StandForm::Ganz)
        return zeile;
    if (s.form == StandForm::Bedeutung)
        zeile += QStringLiteral(";2");
    return zeile + QLatin1Char(';') + teile.join(QLatin1Char(','));
}

namespace {

const QByteArray KopfAnfang = QByteArrayLiteral("AUSGABE;");

const char* herkunftWort(AuszugHerkunft h) { return h == AuszugHerkunft::Weitergegeben ? "WEITERGEGEBEN" : "EIGEN"; }

// The first line's export id and origin; nothing for a line of another form.
std::optional<std::pair<QByteArray, AuszugHerkunft>> kopfLesen(const QByteArray& zeile)
{
    static const QRegularExpression form(QStringLiteral("^AUSGABE;([0-9a-f]{32});(EIGEN|WEITERGEGEBEN)$"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(zeile));
    if (!m.hasMatch())
        return std::nullopt;
    return std::pair{m.captured(1).toLatin1(),
                     m.captured(2) == QLatin1String("EIGEN") ? AuszugHerkunft::Eigen : AuszugHerkunft::Weitergegeben};
}

// The checksum of lines joined by line feeds, line by line.
class ZeilenAbdruck {
public:
    void zeile(const QByteArray& z)
    {
        if (m_zeilen++ > 0)
            m_h.addData(QByteArrayView("\n", 1));
        m_h.addData(z);
    }
    QByteArray ergebnis() const { return m_h.result().toHex(); }

private:
    QCryptographicHash m_h{QCryptographicHash::Sha256};
    int m_zeilen = 0;
};

} // namespace

QByteArray NeueAuszugKennung()
{
    std::array<quint32, 4> zufall;
    QRandomGenerator::system()->fillRange(zufall.data(), zufall.size());
    return QByteArray(reinterpret_cast<const char*>(zufall.data()), sizeof(zufall)).toHex();
}

QString AuszugKopfZeile(const QByteArray& kennung, AuszugHerkunft herkunft)
{
    return QString::fromLatin1(KopfAnfang + kennung + ';' + herkunftWort(herkunft));
}

QByteArray AuszugZeilenAbdruck(const QList<QByteArray>& zeilen)
{
    ZeilenAbdruck h;
    for (const QByteArray& z : zeilen)
        h.zeile(z);
    return h.ergebnis();
}

QByteArray AuszugWeitergeben(const QByteArray& datei)
{
    if (!datei.startsWith(KopfAnfang))
        return datei;
    qsizetype ende = datei.indexOf('\n');
    if (ende < 0)
        ende = datei.size();
    const qsizetype zeilenEnde = ende > 0 && datei.at(ende - 1) == '\r' ? ende - 1 : ende;
    const auto kopf = kopfLesen(datei.left(zeilenEnde));
    if (!kopf)
        return datei;
    return AuszugKopfZeile(kopf->first, AuszugHerkunft::Weitergegeben).toLatin1() + datei.mid(zeilenEnde);
}

std::optional<AuszugStand> AuszugLesen(QIODevice& datei, int schueler, QString* grund)
{
    static const QRegularExpression zeileForm(QStringLiteral("^(-?[0-9]{1,10});([0-9a-f]{64})(?:;(?:(2);)?(.+))?$"));
    static const QRegularExpression teilForm(QStringLiteral("^([A-Z][A-Z0-9]{0,7})=([0-9a-f]{8})$"));
    auto nein = [grund](const QString& warum) {
        if (grund)
            *grund = warum;
        return std::nullopt;
    };
    const qint64 grenze = AuszugStandHoechstGroesse(schueler);
    if (!datei.isSequential() && datei.size() > grenze)
        return nein(QStringLiteral("sie ist mit %1 Bytes größer, als die Prüfsummen von %2 Schülern sein können")
                        .arg(QLocale(QLocale::German).toString(datei.size()))
                        .arg(schueler));
    AuszugStand stand;
    ZeilenAbdruck abdruck;
    qint64 gelesen = 0;
    int zeilen = 0, schuelerZeilen = 0;
    while (!datei.atEnd()) {
        QByteArray z = datei.readLine(AuszugStandHoechstZeile + 3);
        gelesen += z.size();
        if (z.isEmpty() && datei.atEnd())
            break;
        const bool ganz = z.endsWith('\n') || datei.atEnd();
        while (z.endsWith('\n') || z.endsWith('\r'))
            z.chop(1);
        if (gelesen > grenze || !ganz || z.size() > AuszugStandHoechstZeile)
            return nein(QStringLiteral("sie enthält längere Zeilen, als die Prüfsummen eines Schülers sein können"));
        ++zeilen;
        if (zeilen == 1 && z.startsWith(KopfAnfang)) {
            const auto kopf = kopfLesen(z);
            if (!kopf)
                return nein(QStringLiteral("ihre Zeile 1 hat nicht die Form einer Ausgabe"));
            stand.kennung = kopf->first;
            stand.herkunft = kopf->second;
            continue;
        }
        if (++schuelerZeilen > schueler)
            return nein(QStringLiteral("sie enthält mehr Zeilen, als die Klasse Schüler hat"));
        const QRegularExpressionMatch m = zeileForm.match(QString::fromLatin1(z));
        bool ok = false;
        const qint32 nr = m.hasMatch() ? m.captured(1).toInt(&ok) : 0;
        if (!ok)
            return nein(QStringLiteral("ihre Zeile %1 hat nicht die Form einer Prüfsumme").arg(zeilen));
        if (stand.schueler.contains(nr))
            return nein(QStringLiteral("sie nennt den Schüler Nr. %1 zweimal").arg(nr));
        SchuelerStand s;
        s.abdruck = m.captured(2).toLatin1();
        s.form = m.hasCaptured(3) ? StandForm::Bedeutung : m.hasCaptured(4) ? StandForm::Bytes : StandForm::Ganz;
        if (m.hasCaptured(4)) {
            for (const QString& t : m.captured(4).split(QLatin1Char(','))) {
                const QRegularExpressionMatch tm = teilForm.match(t);
                if (!tm.hasMatch() || s.teile.contains(tm.captured(1)))
                    return nein(QStringLiteral("ihre Zeile %1 hat nicht die Form einer Prüfsumme").arg(zeilen));
                s.teile.insert(tm.captured(1), tm.captured(2).toLatin1());
            }
        }
        stand.schueler.insert(nr, s);
        abdruck.zeile(z);
    }
    stand.abdruck = abdruck.ergebnis();
    return stand;
}

std::optional<QHash<qint32, SchuelerStand>> AuszugStandLesen(QIODevice& datei, int schueler, QString* grund)
{
    std::optional<AuszugStand> a = AuszugLesen(datei, schueler, grund);
    if (!a)
        return std::nullopt;
    return std::move(a->schueler);
}

// --- One pupil between the two sides ---

QMap<QString, TeilVergleich> TeileVergleichen(const SchuelerAnsicht& zent, const SchuelerAnsicht& rueck,
                                              const SchuelerStand* aus, const SchuelerStand* zentBytes,
                                              const SchuelerStand* rueckBytes)
{
    // Whether a side's part is what went out. The whole first: a side that changed nothing
    // needs no part's checksum.
    auto wieAusgegeben = [aus](const SchuelerAnsicht& seite, const SchuelerStand* bytes) {
        return [aus, &seite, bytes](const QString& k) {
            if (aus->form == StandForm::Bedeutung && seite.abdruck == aus->abdruck)
                return true;
            const auto it = seite.teile.constFind(k);
            const SchuelerAnsicht::Teil* teil = it == seite.teile.cend() ? nullptr : &*it;
            // Only the pre-fill where the pupil went out without the file: nobody typed.
            if (aus->form != StandForm::Ganz && teil && teil->vorbelegt && !aus->teile.contains(k))
                return true;
            switch (aus->form) {
            case StandForm::Bedeutung:
                if (const auto f = seite.frueher.constFind(k); f != seite.frueher.cend() && kurz(k, *f) == aus->teile.value(k))
                    return true;
                return (teil ? kurz(k, teil->wert) : QByteArray()) == aus->teile.value(k);
            case StandForm::Bytes:
                if (bytes->abdruck == aus->abdruck)
                    return true;
                for (const QString& b : byteSchluessel(k))
                    if (bytes->teile.value(b) != aus->teile.value(b))
                        return false;
                return true;
            case StandForm::Ganz:
                return bytes->abdruck == aus->abdruck;
            }
            return false;
        };
    };
    QSet<QString> schluessel;
    for (auto it = zent.teile.cbegin(); it != zent.teile.cend(); ++it)
        schluessel.insert(it.key());
    for (auto it = rueck.teile.cbegin(); it != rueck.teile.cend(); ++it)
        schluessel.insert(it.key());
    QMap<QString, TeilVergleich> out;
    for (const QString& k : std::as_const(schluessel)) {
        TeilVergleich v;
        const auto z = zent.teile.constFind(k), r = rueck.teile.constFind(k);
        v.gleich = teilGleich(z == zent.teile.cend() ? nullptr : &*z, r == rueck.teile.cend() ? nullptr : &*r);
        if (!aus) {
            v.zentral = v.lehrer = !v.gleich; // no side can be told unchanged
        } else {
            const bool zWie = wieAusgegeben(zent, zentBytes)(k);
            const bool rWie = wieAusgegeben(rueck, rueckBytes)(k);
            if (zWie && rWie) {
                v.zentral = v.lehrer = !v.gleich; // both as they went out, yet different: no one can tell
            } else if (zWie) {
                v.lehrer = !v.gleich;
            } else if (rWie) {
                v.zentral = !v.gleich;
            } else {
                v.zentral = v.lehrer = true;
            }
        }
        out.insert(k, v);
    }
    return out;
}

namespace {

// Parts that hold their meaning only together: those the others depend on, those computed from
// others, and those the computation reads.
struct Gruppe {
    QStringList anker, berechnet, eingaben, weitere;
    QStringList alle() const { return anker + berechnet + eingaben + weitere; }
};

const QList<Gruppe>& gruppen()
{
    static const QList<Gruppe> g = [] {
        Gruppe zeugnis;
        zeugnis.anker = {QStringLiteral("Z%1").arg(S::Z_ZEUGNISART.pos), QStringLiteral("Z%1").arg(S::Z_FAECHERSPIEG.pos)};
        zeugnis.berechnet = {feldSchluessel(S::DURCHSCHNITT)};
        for (int k = 1; k <= S::Z_NOTEN.len; ++k)
            zeugnis.eingaben << notenSchluessel(k);
        zeugnis.eingaben << QStringLiteral("Z%1").arg(S::Z_NOTEN_WPFL.pos) << QStringLiteral("Z%1").arg(S::Z_LRS.pos + 1);
        // The decisions the report kind gives their keys, and the form it chose.
        zeugnis.weitere = {QStringLiteral("Z%1").arg(S::Z_KLASSENZIEL.pos), QStringLiteral("Z%1").arg(S::Z_ART.pos),
                           feldSchluessel(S::FORMULAR)};
        Gruppe wahlfaecher;
        for (int f = S::WAHLFACH1; f <= S::WAHLFACH4; ++f)
            wahlfaecher.anker << feldSchluessel(f);
        wahlfaecher.weitere = {QStringLiteral("Z%1").arg(S::Z_NOTEN_WF.pos)};
        return QList<Gruppe>{zeugnis, wahlfaecher};
    }();
    return g;
}

// Parts that are one field for the user: each means something only with the others, and
// taken part by part from two sides they would show what neither side gave. An elective row's
// subject and its grade (the fourth row's code lies among the rows' part, its grade apart; the
// course field that completes the code is read into the rows' part); the two reading flags, one
// choice of three (none, dyslexia, reading weakness), never both; the foreign languages and the
// marks of those given up, which name them by their place. Such a field is changed by a side
// that changed any of its parts, and comes whole from one side.
const QList<QStringList>& felder()
{
    static const QList<QStringList> f = [] {
        QStringList sprachen;
        for (int s = S::FREMDSPRACHE1; s <= S::FREMDSPRACHE4; ++s)
            sprachen << feldSchluessel(s);
        sprachen << QStringLiteral("Z%1").arg(S::Z_FSABGELEGT1.pos);
        return QList<QStringList>{{WpflZeilen, VierteWpflNote}, {Legasthenie, Lrs}, sprachen};
    }();
    return f;
}

// The comparison with each field's parts counted changed by a side that changed any of them.
QMap<QString, TeilVergleich> feldweise(const QMap<QString, TeilVergleich>& teile)
{
    QMap<QString, TeilVergleich> out = teile;
    for (const QStringList& feld : felder()) {
        TeilVergleich ganz;
        for (const QString& k : feld) {
            if (const auto it = teile.constFind(k); it != teile.cend()) {
                ganz.zentral = ganz.zentral || it->zentral;
                ganz.lehrer = ganz.lehrer || it->lehrer;
                ganz.gleich = ganz.gleich && it->gleich;
            }
        }
        if (ganz.gleich)
            continue;
        for (const QString& k : feld) {
            if (const auto it = out.find(k); it != out.end()) {
                it->zentral = ganz.zentral;
                it->lehrer = ganz.lehrer;
            }
        }
    }
    return out;
}

} // namespace

Zusammenfuehrung ZusammenfuehrungPlanen(const QMap<QString, TeilVergleich>& einzeln)
{
    const QMap<QString, TeilVergleich> teile = feldweise(einzeln);
    Zusammenfuehrung z;
    QSet<QString> zusammen;
    for (const Gruppe& g : gruppen()) {
        auto irgendeiner = [&teile](const QStringList& l, bool TeilVergleich::*seite) {
            return std::any_of(l.begin(), l.end(), [&](const QString& k) { return teile.value(k).*seite; });
        };
        auto alleGleich = [&teile](const QStringList& l) {
            return std::all_of(l.begin(), l.end(), [&](const QString& k) { return teile.value(k).gleich; });
        };
        const QStringList alle = g.alle();
        if (!irgendeiner(alle, &TeilVergleich::zentral) || !irgendeiner(alle, &TeilVergleich::lehrer))
            continue; // one side's changes: part by part they are all that side's
        const bool eingabenBeide = irgendeiner(g.eingaben, &TeilVergleich::zentral) && irgendeiner(g.eingaben, &TeilVergleich::lehrer);
        if (alleGleich(g.anker) && (alleGleich(g.berechnet) || !eingabenBeide))
            continue; // the same table and kind on both sides: part by part
        for (const QString& k : alle) {
            if (teile.contains(k) && !teile.value(k).gleich) {
                z.strittig << k;
                zusammen.insert(k);
            }
        }
        z.gruppeStrittig = true;
    }
    for (auto it = teile.cbegin(); it != teile.cend(); ++it) {
        const TeilVergleich& v = it.value();
        if (v.gleich || zusammen.contains(it.key()))
            continue;
        if (v.zentral && v.lehrer)
            z.strittig << it.key();
        else
            z.seite.insert(it.key(), v.lehrer ? Seite::Lehrer : Seite::Zentrale);
    }
    // A field asked about as part of a group is asked about whole.
    for (const QStringList& feld : felder()) {
        if (std::none_of(feld.begin(), feld.end(), [&z](const QString& k) { return z.strittig.contains(k); }))
            continue;
        for (const QString& k : feld)
            if (z.seite.remove(k) > 0)
                z.strittig << k;
    }
    return z;
}

void Zusammenfuehrung::entscheiden(Seite s)
{
    for (const QString& k : std::as_const(strittig))
        seite.insert(k, s);
    strittig.clear();
}

QStringList Zusammenfuehrung::von(Seite s) const
{
    QStringList out;
    for (auto it = seite.cbegin(); it != seite.cend(); ++it)
        if (it.value() == s)
            out << it.key();
    return out;
}

Seite Zusammenfuehrung::dateiVon(const QString& schluessel) const
{
    if (const auto it = seite.constFind(schluessel); it != seite.cend())
        return *it;
    return !seite.isEmpty() && nurVon(Seite::Lehrer) ? Seite::Lehrer : Seite::Zentrale;
}

QMap<QString, Nachfuehrung> VorbelegungenNachfuehren(const SchuelerAnsicht& zent, const SchuelerAnsicht& rueck,
                                                     const Zusammenfuehrung& z, const SchuelerSatz& zusammen,
                                                     const Schuelersicht& sicht)
{
    QMap<QString, Nachfuehrung> out;
    // Only a pre-filled file asks the merged record's window.
    const auto vorbelegt = [](const SchuelerAnsicht& a) {
        return std::any_of(a.teile.cbegin(), a.teile.cend(), [](const SchuelerAnsicht::Teil& t) { return t.vorbelegt; })
               || a.leermarken.values().contains(true);
    };
    if (!vorbelegt(zent) && !vorbelegt(rueck))
        return out;
    const std::optional<FeldVorgaben> v = sicht.vorgaben(zusammen);
    if (!v)
        return out;
    // A side's file of a part as the merge sees it: a part, or the empty-field mark alone.
    struct Datei {
        const SchuelerAnsicht::Teil* teil = nullptr;
        bool leermarke = false;
        bool vorbelegt = false;
        bool da() const { return teil || leermarke; }
        bool gleich(const Datei& o) const { return teil && o.teil ? teil->wert == o.teil->wert : leermarke && o.leermarke; }
        bool haelt(const QString& vorbelegung) const
        {
            return teil ? haeltVorbelegung(*teil, vorbelegung) : leermarke && IstLeermarke(vorbelegung);
        }
    };
    const auto datei = [](const SchuelerAnsicht& a, const QString& k) {
        Datei d;
        if (const auto it = a.teile.constFind(k); it != a.teile.cend()) {
            d.teil = &*it;
            d.vorbelegt = it->vorbelegt;
        } else if (const auto m = a.leermarken.constFind(k); m != a.leermarken.cend()) {
            d.leermarke = true;
            d.vorbelegt = *m;
        }
        return d;
    };
    const QString art = zusammen.zeugnisdaten(S::Z_ZEUGNISART).trimmed().toUpper();
    for (const auto& [feld, vorbelegung] : v->vorbelegung) {
        const QString k = BemerkungsdateiSchluessel(art, feld);
        const Seite bleibt = z.dateiVon(k);
        const Seite andere = bleibt == Seite::Lehrer ? Seite::Zentrale : Seite::Lehrer;
        const Datei behalten = datei(bleibt == Seite::Lehrer ? rueck : zent, k);
        const Datei anderer = datei(andere == Seite::Lehrer ? rueck : zent, k);
        if (!behalten.vorbelegt || behalten.gleich(anderer) || behalten.haelt(vorbelegung))
            continue;
        Nachfuehrung n;
        n.art = art;
        n.feld = feld;
        if (anderer.haelt(vorbelegung))
            n.seite = andere;
        else if (const auto form = v->form.find(feld); form != v->form.end())
            n.datei = VorbelegungsDatei(form->second, vorbelegung);
        out.insert(k, n);
    }
    return out;
}

namespace {

// The parts that share bytes of the record with the fourth compulsory-elective row's code: the
// rows, the two flags beside the code, and where it names the row, the course field.
QStringList geteilteTeile(const Schuelersicht& sicht)
{
    QStringList t{WpflZeilen, VierteWpflNote, Legasthenie, Lrs};
    if (sicht.viertesMitKursfeld())
        t << feldSchluessel(S::WAHLPFLICHTF4);
    return t;
}

// The rows or a flag as the record shows them, read as the pupil's window reads them (the
// course field is seen through the rows it names).
WpflSicht geteiltSicht(const SchuelerSatz& s, const Schuelersicht& sicht)
{
    return wpflSicht(s.zeugnisdaten(S::Z_NOTEN_WPFL), sicht.viertesKurs(s));
}
// The rows with the fourth row's grade, or a flag.
QString geteiltGezeigt(const WpflSicht& w, const QString& k)
{
    if (k == WpflZeilen)
        return w.zeilen + w.vierteNote;
    return (k == Legasthenie ? w.legasthenie : w.lrs) ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

ZusammengefuehrterSatz SatzZusammenfuehren(const SchuelerSatz& zentral, const SchuelerSatz& lehrer,
                                           const QStringList& vomLehrer, const Schuelersicht& sicht)
{
    ZusammengefuehrterSatz e{zentral, {}};
    SchuelerSatz& s = e.satz;
    QByteArray zd = s.bytes(S::ZEUGNISDATEN);
    const QByteArray lehrerZd = lehrer.bytes(S::ZEUGNISDATEN);
    const int zdAnfang = S::felder()[S::ZEUGNISDATEN].offset;
    // The rows come whole from one side: a grade never without its subject.
    const bool zeilenVomLehrer = vomLehrer.contains(WpflZeilen) || vomLehrer.contains(VierteWpflNote);
    QStringList teile = vomLehrer;
    if (zeilenVomLehrer)
        teile << WpflZeilen << VierteWpflNote;
    teile.removeDuplicates();
    for (const QString& k : std::as_const(teile)) {
        const SatzTeil* t = satzTeil(k);
        if (!t)
            continue; // a remark file
        if (k.startsWith(QLatin1Char('F'))) {
            const int feld = k.mid(1).toInt();
            s.setBytes(feld, lehrer.bytes(feld));
            continue;
        }
        if (k == Legasthenie || k == Lrs)
            continue; // below, by the fourth row's writer
        for (const auto& [offset, laenge] : t->bereiche)
            zd.replace(offset - zdAnfang, laenge, lehrerZd.mid(offset - zdAnfang, laenge));
    }
    // The fourth row's code reaches into the flags' bytes: the rows' side brings its code as it
    // holds it, with what its record holds there (a character of the code, or a flag).
    if (zeilenVomLehrer)
        for (int i = S::Z_LEGASTHENIE.pos - 1; i < S::Z_LRS.pos; ++i)
            zd[i] = lehrerZd.at(i);
    s.setBytes(S::ZEUGNISDATEN, zd);
    // Each flag as the side it comes from has it, where the record does not show it so yet: by
    // the fourth row's writer, as the pupil editor sets it, and its refusal is kept.
    for (const auto& [flagge, schluessel] : {std::pair{S::Z_LEGASTHENIE, Legasthenie}, std::pair{S::Z_LRS, Lrs}}) {
        const bool an = (vomLehrer.contains(schluessel) ? lehrer : zentral).zeugnisdaten(flagge) == QLatin1String("1");
        if (an == (s.zeugnisdaten(flagge) == QLatin1String("1")))
            continue;
        if (const QString fehler = WpflKennzeichenSetzen(s, flagge, an, sicht.wpflSchule()); !fehler.isEmpty())
            e.abweichend.insert(schluessel, fehler);
    }
    // A course field the writer filled with the row's code is one neither side holds: named.
    const QString kurs = WpflCodeLesbar(s.text(S::WAHLPFLICHTF4));
    if (kurs != WpflCodeLesbar((vomLehrer.contains(feldSchluessel(S::WAHLPFLICHTF4)) ? lehrer : zentral).text(S::WAHLPFLICHTF4)))
        e.kursfeld = kurs;
    // What the record shows of the rows and flags, against the side each comes from.
    const WpflSicht gezeigt = geteiltSicht(s, sicht);
    for (const QString& k : {WpflZeilen, Legasthenie, Lrs}) {
        const bool vonLehrer = k == WpflZeilen ? zeilenVomLehrer : vomLehrer.contains(k);
        if (!e.abweichend.contains(k)
            && geteiltGezeigt(gezeigt, k) != geteiltGezeigt(geteiltSicht(vonLehrer ? lehrer : zentral, sicht), k))
            e.abweichend.insert(k, QString::fromUtf8("Neben dem 4. Wahlpflichtfach der Unterrichtsdaten (WAHLPFLICHTF4) der "
                                                     "anderen Seite zeigen die Wahlpflichtfächer „%1“.")
                                       .arg(gezeigt.zeilenText));
    }
    return e;
}

Zusammenfuehrung ZusammenfuehrungPlanen(const QMap<QString, TeilVergleich>& teile, const SchuelerSatz& zentral,
                                        const SchuelerSatz& lehrer, const Schuelersicht& sicht)
{
    Zusammenfuehrung z = ZusammenfuehrungPlanen(teile);
    // The fourth row's code and the two flags share positions 48 and 49: a code's character and
    // a set flag cannot stand there together, and where the course field names the row it
    // gives the row its meaning. Where the merged record, whichever way the user decides what
    // is his to decide, would not show each of them as the side it comes from has it, they
    // come together from one side, which the user chooses with the rest he is asked about.
    auto abweichung = [&](std::optional<Seite> entscheidung) {
        Zusammenfuehrung versuch = z;
        if (entscheidung)
            versuch.entscheiden(*entscheidung);
        const QMap<QString, QString> a = SatzZusammenfuehren(zentral, lehrer, versuch.von(Seite::Lehrer), sicht).abweichend;
        return a.isEmpty() ? QString() : a.first();
    };
    QString grund = abweichung(z.strittig.isEmpty() ? std::nullopt : std::optional(Seite::Zentrale));
    if (grund.isEmpty() && !z.strittig.isEmpty())
        grund = abweichung(Seite::Lehrer);
    if (!grund.isEmpty()) {
        for (const QString& k : geteilteTeile(sicht))
            if (z.seite.remove(k) > 0)
                z.strittig << k;
        z.geteiltGrund = QString::fromUtf8("Die vierte Zeile der Wahlpflichtfächer teilt sich Stellen des Datensatzes mit den "
                                           "Kennzeichen Legasthenie und LRS%1; aus beiden Fassungen zusammengesetzt gälten "
                                           "diese Angaben nicht wie geändert, daher kommen sie zusammen von einer Seite:\r\n")
                             .arg(sicht.viertesMitKursfeld()
                                      ? QString::fromUtf8(", und das 4. Wahlpflichtfach der Unterrichtsdaten nennt ihr Fach")
                                      : QString())
                         + grund;
    }
    return z;
}

// --- Names ---

QStringList TeilNamen::ordnen(const QStringList& schluessel) const
{
    const QList<SatzTeil>& teile = satzTeile();
    auto rang = [&teile](const QString& k) {
        for (int i = 0; i < teile.size(); ++i)
            if (teile[i].schluessel == k)
                return i;
        if (IstBemerkungsdateiSchluessel(k))
            return int(teile.size()) + int(QString::fromLatin1(BemerkungsdateiArten).indexOf(k.at(1))) * 100 + k.mid(2).toInt();
        return int(teile.size()) + 20000;
    };
    QStringList sortiert = schluessel;
    std::sort(sortiert.begin(), sortiert.end(), [&](const QString& a, const QString& b) {
        const int ra = rang(a), rb = rang(b);
        return ra != rb ? ra < rb : a < b;
    });
    return sortiert;
}

QString Schuelersicht::bemerkungsfeldName(const SchuelerSatz& schueler, const QString& art, int nr) const
{
    const int stufe = schueler.zahl(SchuelerSatz::JAHRGANGSSTUFE);
    const QString fsp = schueler.zeugnisdaten(S::Z_FAECHERSPIEG);
    const bool spaeter = m_schulart == QLatin1String("VS") && (stufe == 3 || stufe == 4) && fsp != QLatin1String("000")
                             ? SchuljahrAb(m_schuljahr, stufe)
                             : false;
    if (art.toUpper() == schueler.zeugnisdaten(S::Z_ZEUGNISART).trimmed().toUpper())
        if (const std::optional<FeldVorgaben> v = vorgaben(schueler); v && v->namen.count(nr))
            return v->namen.at(nr);
    const ZeugnisWahl w = ZeugnisFensterWaehlen(m_schulart, stufe, fsp, art.toUpper(), spaeter, 0);
    return zeugnisFensterRegister().feldName(w.fenster, nr);
}

QString TeilNamen::name(const QString& k, const SchuelerSatz& schueler) const
{
    if (const SatzTeil* t = satzTeil(k)) {
        if (!t->name.isEmpty())
            return t->name;
        // A grade, by the subject of its place.
        const int platz = k.mid(1).toInt();
        const FspFaecher* tabelle = m_sicht.tabelle(schueler.zeugnisdaten(S::Z_FAECHERSPIEG));
        const QString code = tabelle ? tabelle->codes.value(platz - 1).trimmed() : QString();
        return !code.isEmpty() ? QStringLiteral("Note ") + m_sicht.fachName(code) : QStringLiteral("Note im %1. Fach").arg(platz);
    }
    if (IstBemerkungsdateiSchluessel(k)) {
        // Named as the pupil's entry window labels the field; a file of another report kind
        // than the pupil's own (kept from a former one) says so.
        QString name = m_sicht.bemerkungsfeldName(schueler, k.mid(1, 1), k.mid(2).toInt());
        if (name.isEmpty())
            name = QStringLiteral("Bemerkungstext ") + k.mid(2);
        if (k.at(1) != schueler.zeugnisdaten(S::Z_ZEUGNISART).trimmed().toUpper())
            name += QStringLiteral(" (Zeugnisart ") + k.at(1) + QLatin1Char(')');
        return name;
    }
    return k;
}

QStringList TeilNamen::namen(const QStringList& schluessel, const SchuelerSatz& schueler) const
{
    QStringList out;
    for (const QString& k : ordnen(schluessel)) {
        const QString n = name(k, schueler);
        if (!out.contains(n))
            out << n;
    }
    return out;
}

} // namespace velto
