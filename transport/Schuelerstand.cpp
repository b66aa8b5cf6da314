#include "transport/Schuelerstand.h"

#include "records/Dateinamen.h"
#include "records/Saetze.h"
#include "records/Texte.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Bempers.h"
#include "shell/Datensatzdateien.h"
#include "transport/Bemerkungszeilen.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <algorithm>

namespace velto {

namespace {

// One part of the pupil record: its key in AUSZUG.SUM, where it lies (from 0) and its name.
struct SatzTeil {
    QString schluessel;
    int offset = 0;
    int laenge = 0;
    QString name; // empty: a grade, named by its subject
};

// The names of the record's fields for the user; a spare field keeps the program's name.
QString feldName(int feld)
{
    using S = SchuelerSatz;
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
    default: return QString::fromLatin1(SchuelerSatz::felder()[feld].name);
    }
}

// The record in parts that cover every byte once: each field, the report data (ZEUGNISDATEN)
// by its parts and each of its 30 grades on its own.
const QList<SatzTeil>& satzTeile()
{
    static const QList<SatzTeil> teile = [] {
        QList<SatzTeil> t;
        for (int f = 0; f < SchuelerSatz::FeldAnzahl; ++f) {
            const FeldInfo& info = SchuelerSatz::felder()[f];
            if (f != SchuelerSatz::ZEUGNISDATEN) {
                t << SatzTeil{QStringLiteral("F%1").arg(f), info.offset, info.width, feldName(f)};
                continue;
            }
            // Positions from 1 within the report data, as its parts are given.
            auto zd = [&](int pos, int laenge, const char* name) {
                t << SatzTeil{QStringLiteral("Z%1").arg(pos), info.offset + pos - 1, laenge, QString::fromUtf8(name)};
            };
            zd(1, 1, "Zeugnisart");
            zd(2, 3, "Fächerspiegel");
            for (int k = 1; k <= SchuelerSatz::Z_NOTEN.len; ++k)
                t << SatzTeil{QStringLiteral("N%1").arg(k), info.offset + SchuelerSatz::Z_NOTEN.pos - 1 + k - 1, 1, QString()};
            zd(35, 13, "Noten der Wahlpflichtfächer");
            zd(48, 1, "Legasthenie");
            zd(49, 1, "Lese-Rechtschreib-Schwäche");
            zd(50, 1, "Noten der Wahlpflichtfächer");
            zd(51, 4, "Noten der Wahlfächer");
            zd(55, 1, "Klassenziel");
            zd(56, 1, "Sportbefreiung");
            zd(57, 110, "Bausteine der Bemerkung 1");
            zd(167, 45, "Bausteine der Bemerkung 2");
            zd(212, 4, "abgelegte Fremdsprachen");
            zd(216, 3, "Art des Zeugnisses");
            zd(219, 1, "eigene Bemerkung 2");
        }
        return t;
    }();
    return teile;
}

const QString ZeilenTeil = QStringLiteral("L");

QByteArray kurz(const QString& schluessel, const QByteArray& inhalt)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(schluessel.toLatin1());
    h.addData(QByteArrayView("\0", 1));
    h.addData(inhalt);
    return h.result().toHex().left(8);
}

} // namespace

qint64 AuszugStandHoechstGroesse(int schueler) { return qint64(std::max(schueler, 0)) * (AuszugStandHoechstZeile + 2); }

QString SchuelerSchluessel(const QString& klasse, int listenPos, const QString& familienname)
{
    return BemerkungsdateiAnfang(QStringLiteral("J"), klasse, listenPos, familienname).mid(1).toCaseFolded();
}

Bemerkungsverzeichnis::Bemerkungsverzeichnis(const QString& ordner) : m_ordner(MitSchraegstrich(ordner))
{
    for (const QString& n : QDir(m_ordner).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (const std::optional<BemerkungsdateiTeile> t = BemerkungsdateiZerlegen(n))
            m_nachSchueler[t->schueler] << n;
    }
    for (QStringList& l : m_nachSchueler)
        std::sort(l.begin(), l.end(), [](const QString& a, const QString& b) { return a.toCaseFolded() < b.toCaseFolded(); });
}

QStringList Bemerkungsverzeichnis::von(const QString& klasse, int listenPos, const QString& familienname) const
{
    return m_nachSchueler.value(SchuelerSchluessel(klasse, listenPos, familienname));
}

SchuelerStand SchuelerStandBilden(const QByteArray& satz, const QByteArray& zeilen, const Bemerkungsverzeichnis& dateien,
                                  const QString& klasse, int listenPos)
{
    SchuelerStand stand;
    SchuelerSatz s;
    if (!s.setRoh(satz))
        return stand;
    const qint32 schuelerNr = s.zahl(SchuelerSatz::SCHUELERNR);
    // The lines by content: where they stand in BEMPERS.DAT is the file's matter, and a
    // read-back puts them elsewhere than the teacher's file had them.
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
    for (const SatzTeil& t : satzTeile())
        stand.teile.insert(t.schluessel, kurz(t.schluessel, ohneNummern.mid(t.offset, t.laenge)));
    stand.teile.insert(ZeilenTeil, kurz(ZeilenTeil, zeilenTeil));

    // The remark files by name (whatever its case) and content; one that cannot be read
    // counts as different from any.
    QMap<QString, QByteArray> dateiTeile;
    for (const QString& d : dateien.von(klasse, listenPos, s.text(SchuelerSatz::FAMILIENNAME))) {
        QFile f(dateien.ordner() + d);
        const QByteArray inhalt = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        QByteArray fehler;
        if (f.error() != QFileDevice::NoError) {
            fehler = QUuid::createUuid().toByteArray();
            h.addData(fehler);
        }
        h.addData(d.toCaseFolded().toUtf8() + '\n' + QByteArray::number(inhalt.size()) + '\n');
        h.addData(inhalt);
        const std::optional<BemerkungsdateiTeile> t = BemerkungsdateiZerlegen(d);
        dateiTeile[QStringLiteral("B") + t->art + QString::number(t->feld)] += fehler + inhalt;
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
    return QString::number(schuelerNr) + QLatin1Char(';') + QString::fromLatin1(s.abdruck) + QLatin1Char(';')
           + teile.join(QLatin1Char(','));
}

std::optional<QHash<qint32, SchuelerStand>> AuszugStandLesen(QIODevice& datei, int schueler, QString* grund)
{
    static const QRegularExpression zeileForm(QStringLiteral("^(-?[0-9]{1,10});([0-9a-f]{64})(?:;(.+))?$"));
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
    QHash<qint32, SchuelerStand> stand;
    qint64 gelesen = 0;
    int zeilen = 0;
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
        if (++zeilen > schueler)
            return nein(QStringLiteral("sie enthält mehr Zeilen, als die Klasse Schüler hat"));
        const QRegularExpressionMatch m = zeileForm.match(QString::fromLatin1(z));
        bool ok = false;
        const qint32 nr = m.hasMatch() ? m.captured(1).toInt(&ok) : 0;
        if (!ok)
            return nein(QStringLiteral("ihre Zeile %1 hat nicht die Form einer Prüfsumme").arg(zeilen));
        if (stand.contains(nr))
            return nein(QStringLiteral("sie nennt den Schüler Nr. %1 zweimal").arg(nr));
        SchuelerStand s;
        s.abdruck = m.captured(2).toLatin1();
        if (m.hasCaptured(3)) {
            for (const QString& t : m.captured(3).split(QLatin1Char(','))) {
                const QRegularExpressionMatch tm = teilForm.match(t);
                if (!tm.hasMatch() || s.teile.contains(tm.captured(1)))
                    return nein(QStringLiteral("ihre Zeile %1 hat nicht die Form einer Prüfsumme").arg(zeilen));
                s.teile.insert(tm.captured(1), tm.captured(2).toLatin1());
            }
        }
        stand.insert(nr, s);
    }
    return stand;
}

QStringList GeaenderteTeile(const SchuelerStand& a, const SchuelerStand& b)
{
    QSet<QString> schluessel;
    for (auto it = a.teile.begin(); it != a.teile.end(); ++it)
        schluessel.insert(it.key());
    for (auto it = b.teile.begin(); it != b.teile.end(); ++it)
        schluessel.insert(it.key());
    QStringList anders;
    for (const QString& k : schluessel)
        if (a.teile.value(k) != b.teile.value(k))
            anders << k;
    return anders;
}

TeilNamen::TeilNamen(const QString& datenOrdner)
{
    const QString o = MitSchraegstrich(datenOrdner);
    auto lesen = [&o](const QString& name) {
        QFile f(DateiImOrdner(o, name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray fsp = lesen(QStringLiteral("FSPST.DAT"));
    for (qsizetype i = 0; i + FspSatz::Laenge <= fsp.size(); i += FspSatz::Laenge) {
        FspSatz s;
        s.setRoh(fsp.mid(i, FspSatz::Laenge));
        if (s.geloescht())
            continue;
        QStringList faecher;
        for (int k = 1; k <= FspSatz::Slots; ++k)
            faecher << s.fach(k).trimmed().toUpper();
        m_faecher.insert(s.wert(FspSatz::FSP_SCHLUESSEL).toUpper(), faecher);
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
    }
}

QStringList TeilNamen::namen(const QStringList& schluessel, const SchuelerSatz& schueler) const
{
    const QList<SatzTeil>& teile = satzTeile();
    auto rang = [&teile](const QString& k) {
        for (int i = 0; i < teile.size(); ++i)
            if (teile[i].schluessel == k)
                return i;
        if (k.startsWith(QLatin1Char('B')) && k.size() >= 3)
            return int(teile.size()) + int(QString::fromLatin1(BemerkungsdateiArten).indexOf(k.at(1))) * 100 + k.mid(2).toInt();
        return k == ZeilenTeil ? int(teile.size()) + 10000 : int(teile.size()) + 20000;
    };
    QStringList sortiert = schluessel;
    std::sort(sortiert.begin(), sortiert.end(), [&](const QString& a, const QString& b) {
        const int ra = rang(a), rb = rang(b);
        return ra != rb ? ra < rb : a < b;
    });
    const QStringList faecher = m_faecher.value(schueler.zeugnisdaten(SchuelerSatz::Z_FAECHERSPIEG).trimmed().toUpper());
    QStringList out;
    for (const QString& k : std::as_const(sortiert)) {
        QString name;
        const int r = rang(k);
        if (r < teile.size()) {
            name = teile[r].name;
            if (name.isEmpty()) { // a grade, by the subject of its place
                const int platz = k.mid(1).toInt();
                const QString code = faecher.value(platz - 1);
                name = !code.isEmpty() ? QStringLiteral("Note ") + m_fachNamen.value(code, code)
                                       : QStringLiteral("Note im %1. Fach").arg(platz);
            }
        } else if (k.startsWith(QLatin1Char('B')) && k.size() >= 3) {
            // A file of another report kind than the pupil's own (kept from a former one) says so.
            name = QStringLiteral("Bemerkungstext ") + k.mid(2);
            if (k.at(1) != schueler.zeugnisdaten(SchuelerSatz::Z_ZEUGNISART).trimmed().toUpper())
                name += QStringLiteral(" (Zeugnisart ") + k.at(1) + QLatin1Char(')');
        } else if (k == ZeilenTeil) {
            name = QStringLiteral("persönliche Bemerkungszeilen");
        } else {
            name = k;
        }
        if (!out.contains(name))
            out << name;
    }
    return out;
}

} // namespace velto
