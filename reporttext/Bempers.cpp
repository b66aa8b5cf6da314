/*
 * Stores a pupil's remark text as numbered line records in BEMPERS.DAT, reads them back for the
 * entry windows and for printing, and puts records back on the file's free list. Every step
 * reaches the records through BempersSaetze, so the same code runs on the open file (BempersDatei)
 * or on a planned change (BempersAenderung), whose teile() hands on only the records written.
 * BempersFreiliste follows the header's free chain, frees a pupil's old records by blanking them
 * and linking them at the head, and hands out freed records before it raises the highest number.
 * Its header must be written back with kopfSchreiben, or what it freed and took is lost.
 * BemerkSpalten keeps this order: header for an empty file, load the list, free the old lines,
 * take records for the new ones, write the header.
 */
#include "reporttext/Bempers.h"

#include "platform/codepage/CodePage.h"
#include "platform/dialogs/Dialogs.h"
#include "records/DateiOeffnen.h"
#include "records/Dateien.h"
#include "records/Dateinamen.h"
#include "reporttext/Bemerkungsdateien.h"
#include "records/Texte.h"
#include "reporttext/Textwerk.h"
#include "reporttext/Zeilen.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>

namespace velto {

// Gives the offsets of the slots in use, three bytes apart, each list capped at the slots its
// field has room for; a record shorter than SchuelerSatz::Laenge gives none. Example: an English
// count byte of 2 at offset o gives o+1 and o+4. A count outside 1..6 gives no English slots.
QVector<int> BempersSlots(const QByteArray& roh)
{
    QVector<int> plaetze;
    if (roh.size() < SchuelerSatz::Laenge)
        return plaetze;
    auto liste = [&](int start, int anzahl, int platz) {
        for (int i = 0; i < std::min(anzahl, platz); ++i)
            plaetze << start + 3 * i;
    };
    const FeldInfo& engl = SchuelerSatz::felder()[SchuelerSatz::ENGLBEMERKUNG];
    const int n = quint8(roh.at(engl.offset));
    if (n >= 1 && n <= 6)
        liste(engl.offset + 1, n, (engl.width - 1) / 3);
    const int zd = SchuelerSatz::felder()[SchuelerSatz::ZEUGNISDATEN].offset;
    // ZTeil positions count from 1 within the report data, hence the minus one.
    auto an = [&](ZTeil t) { return zd + t.pos - 1; };
    if (roh.at(an(SchuelerSatz::Z_EIGENEBEM1)) == 'J')
        liste(an(SchuelerSatz::Z_BEM1LISTE), quint8(roh.at(an(SchuelerSatz::Z_BEM1ANZ))), SchuelerSatz::Z_BEM1LISTE.len / 3);
    // The second field is always looked at; a count byte of 0 adds no slot.
    liste(an(SchuelerSatz::Z_BEM2LISTE), quint8(roh.at(an(SchuelerSatz::Z_BEM2ANZ))), SchuelerSatz::Z_BEM2LISTE.len / 3);
    return plaetze;
}

// slot and slot + 1 must lie inside roh, as they do for offsets from BempersSlots.
int BempersSlotNummer(const QByteArray& roh, int slot)
{
    if (roh.at(slot) == ' ' && roh.at(slot + 1) == ' ')
        return 0;
    return StrZuInt(roh.mid(slot, 2));
}

namespace {

const QString TitelBemerkungen = QStringLiteral("Bemerkungen");

// BEMPERS.DAT opened for one operation under a free number (DateiNrBempers meanwhile),
// closed again when the object goes.
class BempersDatei {
public:
    // A number above 0 means the file is open; only then is it published in g.DateiNrBempers and
    // closed by the destructor.
    explicit BempersDatei(VlGlobal& g) : m_g(g)
    {
        m_nr = DateiOeffnen(g, g.DatPfad + QString::fromLatin1(BempersDateiName), ModusWahlfrei, BempersSatz::Laenge);
        if (m_nr > 0)
            g.DateiNrBempers = m_nr;
    }
    ~BempersDatei()
    {
        if (m_nr > 0)
            m_g.Dateien.schliessen(m_nr);
    }
    bool offen() const { return m_nr > 0; }
    qint64 saetze() const
    {
        SatzDatei* d = m_g.Dateien.satzDatei(m_nr);
        return d ? d->anzahl() : 0;
    }
    bool lesen(qint64 n, BempersSatz& s) { return SatzLesen(m_g, m_nr, n, s); }
    bool schreiben(qint64 n, const BempersSatz& s) { return SatzSchreiben(m_g, m_nr, n, s); }

    // The records of the open file, for the free list.
    BempersSaetze saetzeZugriff()
    {
        return {[this] { return saetze(); }, [this](int nr, BempersSatz& s) { return lesen(nr, s); },
                [this](int nr, const BempersSatz& s) { return schreiben(nr, s); }};
    }

private:
    VlGlobal& m_g;
    qint16 m_nr = 0;
};

// Count characters hold the number as the character's code, so the QChar goes back to its single
// byte.
int zeichenCode(QChar c) { return static_cast<unsigned char>(codepage::toCp1252(c)); }

// The record number in slot i (from 1) of a slot list; 0 past its end.
int slotNr(const QString& liste, int i)
{
    if (3 * i - 1 > liste.size())
        return 0;
    return StrZuInt(liste.mid(3 * i - 3, 2));
}

bool istEigen(const BempersSatz& s, qint32 schuelerNr) { return s.zahl(BempersSatz::SCHUELERNR) == schuelerNr; }

// Puts the pupil's lines among the first `anzahl` slots of the list on the free list.
bool freigeben(const BempersSaetze& z, BempersFreiliste& frei, qint32 schuelerNr, int anzahl, const QString& liste)
{
    const int n = qMin(anzahl, int(liste.size() / 3));
    for (int i = 1; i <= n; ++i)
        if (!frei.freigeben(z, slotNr(liste, i), schuelerNr))
            return false;
    return true;
}

} // namespace

bool BempersFreiliste::laden(const BempersSaetze& z)
{
    // Resets every member first, so a second call does not keep entries from an earlier file.
    m_hoechste = 1;
    m_erster = 0;
    m_naechster.clear();
    if (z.anzahl() == 0)
        return true;
    BempersSatz k;
    if (!z.lesen(1, k))
        return false;
    m_hoechste = std::max(1, k.kopfHoechsteNr());
    const int kopf = k.kopfErsterFreier();
    int n = kopf;
    int vorige = 0;
    bool ok = true;
    // The contains test stops a chain that loops. Example: head 5, record 5 pointing to 7 and 7
    // back to 5 gives the list 5 -> 7 and ends there.
    while (n >= 2 && n <= m_hoechste && !m_naechster.contains(n)) {
        BempersSatz s;
        if (!z.lesen(n, s)) {
            ok = false; // the list as far as it could be read
            break;
        }
        if (vorige != 0)
            m_naechster[vorige] = n;
        m_naechster.insert(n, 0);
        vorige = n;
        // The link to the next free record is in the first two characters of the text, where
        // freigeben puts it.
        n = StrZuInt(s.bytes(BempersSatz::ZEILENTEXT));
    }
    // A head that was out of range, or whose record could not be read, leaves the list empty.
    m_erster = m_naechster.contains(kopf) ? kopf : 0;
    return ok;
}

// A record that is already free, outside 2..highest, or owned by another pupil is left alone and
// counts as success.
bool BempersFreiliste::freigeben(const BempersSaetze& z, int nr, qint32 schuelerNr, bool* freigegeben)
{
    if (freigegeben)
        *freigegeben = false;
    if (!vergeben(nr))
        return true;
    BempersSatz s;
    if (!z.lesen(nr, s))
        return false;
    if (!istEigen(s, schuelerNr))
        return true;
    s.setZahl(BempersSatz::SCHUELERNR, 0);
    s.setZahl(BempersSatz::ZEILE, 0);
    s.setText(BempersSatz::ZEILENTEXT, QString());
    QByteArray t = s.bytes(BempersSatz::ZEILENTEXT);
    t.replace(0, 2, IntZuBytes(m_erster));
    s.setBytes(BempersSatz::ZEILENTEXT, t);
    // The record is written before the in-memory list changes, so after a failed write the list
    // still matches the file.
    if (!z.schreiben(nr, s))
        return false;
    m_naechster.insert(nr, m_erster);
    m_erster = nr;
    if (freigegeben)
        *freigegeben = true;
    return true;
}

int BempersFreiliste::nehmen()
{
    if (m_erster != 0) {
        const int nr = m_erster;
        // take removes the head, so vergeben counts the record as handed out again.
        m_erster = m_naechster.take(nr);
        return nr;
    }
    if (m_hoechste >= BempersHoechsteNr)
        return 0;
    // The raised highest number stays in memory until kopfSchreiben stores it.
    return ++m_hoechste;
}

bool BempersFreiliste::kopfSchreiben(const BempersSaetze& z) const
{
    BempersSatz k;
    // The existing header is read so that only its two numbers change; an empty file starts from a
    // default record.
    if (z.anzahl() > 0 && !z.lesen(1, k))
        return false;
    k.setKopf(m_hoechste, m_erster);
    return z.schreiben(1, k);
}

QString BempersDefektText(const VlGlobal& g)
{
    const SchuelerSatz& s = g.AktSchueler;
    return QString::fromUtf8("Datei der Persönlichen Bemerkungen defekt!") + QStringLiteral("\r\n")
        + QStringLiteral("Bitte Reorganisieren!") + QStringLiteral("\r\n") + s.wert(SchuelerSatz::FAMILIENNAME)
        + QLatin1Char(' ') + s.wert(SchuelerSatz::RUFNAME) + QLatin1Char(' ') + s.wert(SchuelerSatz::KLASSE);
}

// A missing file leaves m_datei null and m_fehler empty, so it counts as an empty file. A file
// that cannot be opened records why, and every later write is refused.
BempersAenderung::BempersAenderung(const VlGlobal& g) : m_pfad(DateiPfad(g.DatPfad + QString::fromLatin1(BempersDateiName)))
{
    if (!DateiVorhanden(m_pfad))
        return;
    auto d = std::make_shared<SatzDatei>();
    if (d->oeffnen(m_pfad, BempersSatz::Laenge, true))
        m_datei = std::move(d);
    else
        m_fehler = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_pfad), d->fehler().text);
}

BempersSaetze BempersAenderung::saetze()
{
    // The count covers records written past the file's end. Example: a file of 5 records with
    // record 8 written counts 8.
    return {[this] {
                const qint64 n = m_datei ? m_datei->anzahl() : 0;
                return m_neu.isEmpty() ? n : std::max<qint64>(n, m_neu.lastKey());
            },
            [this](int nr, BempersSatz& s) {
                if (const auto it = m_neu.constFind(nr); it != m_neu.constEnd()) {
                    s.setRoh(*it);
                    return true;
                }
                return m_datei && m_datei->lesen(nr, s);
            },
            // A file that stands there and cannot be read is never written as a new one.
            [this](int nr, const BempersSatz& s) {
                if (nr < 1 || !m_fehler.isEmpty())
                    return false;
                // Writing only fills m_neu; the file on disk is not touched here.
                m_neu.insert(nr, s.roh());
                return true;
            }};
}

QList<KlammerTeil> BempersAenderung::teile() const
{
    constexpr int L = BempersSatz::Laenge;
    if (m_neu.isEmpty() || !m_fehler.isEmpty())
        return {};
    if (!m_datei) {
        // A new file: its records from the header on, those no step wrote blank.
        QByteArray alles;
        for (int nr = 1; nr <= m_neu.lastKey(); ++nr)
            alles += m_neu.value(nr, BempersSatz().roh());
        return {KlammerTeil{m_pfad, -1, 0, alles}};
    }
    QList<KlammerTeil> teile;
    // m_neu is sorted by number, so one pass joins neighbours. Example with records of 80 bytes:
    // records 3 and 4 give one part at 160 of length 160, record 7 a new part at 480.
    for (auto it = m_neu.cbegin(); it != m_neu.cend(); ++it) {
        const qint64 ab = qint64(it.key() - 1) * L;
        if (!teile.isEmpty() && teile.last().ab + teile.last().laenge == ab) {
            teile.last().laenge += L;
            *teile.last().inhalt += it.value();
        } else {
            teile << KlammerTeil{m_pfad, ab, L, it.value()};
        }
    }
    return teile;
}

bool BemerkSpalten(VlGlobal& g, const QString& text, int& anzahl, QString& liste, bool erstesFeld, int breite,
                   bool* abgeschnitten)
{
    BempersDatei f(g);
    return f.offen() && BemerkSpalten(g, f.saetzeZugriff(), text, anzahl, liste, erstesFeld, breite, abgeschnitten);
}

bool BemerkSpalten(VlGlobal& g, const BempersSaetze& z, const QString& text, int& anzahl, QString& liste,
                   bool erstesFeld, int breite, bool* abgeschnitten)
{
    // The list's whole slots bound the lines, and never more than 255.
    const int platz = qMin(int(liste.size() / 3), 255);
    // A form may give its remark lines more characters than a line record holds; a wider
    // line would lose its end in the record.
    breite = std::clamp(breite, 1, BempersZeilenBreite);

    // The lines, as many as the slot list can refer to.
    QStringList zeilen;
    QString t = text;
    bool mehr = false;
    for (;;) {
        QString rest;
        ZeileTrennen(t, rest, breite, false);
        // The test comes after the split, so text is still left when the list is full, and mehr
        // reports it. A list with no slot stores nothing and sets mehr at once.
        if (zeilen.size() == platz) {
            mehr = true;
            break;
        }
        zeilen << t;
        // An empty or blank text stops after its first line, so it still stores one blank line.
        if (textwerk::nurBlanks(rest))
            break;
        t = rest;
    }
    if (abgeschnitten)
        *abgeschnitten = mehr;

    // Kept because anzahl is reset below, while freeing needs the old count.
    const int alteAnzahl = anzahl;
    // An empty file gets its header first: record 1 is never handed out.
    if (z.anzahl() == 0) {
        BempersSatz k;
        k.setKopf(1, 0);
        if (!z.schreiben(1, k))
            return false;
    }
    BempersFreiliste frei;
    if (!frei.laden(z))
        return false;
    const qint32 schuelerNr = g.AktSchueler.zahl(SchuelerSatz::SCHUELERNR);
    // Old lines are freed first so the new ones can reuse their records.
    if (!freigeben(z, frei, schuelerNr, alteAnzahl, liste))
        return false;

    // anzahl grows with each written line, so after a failure it still counts the lines stored.
    anzahl = 0;
    bool ok = true;
    for (int i = 1; i <= zeilen.size(); ++i) {
        const int nr = frei.nehmen();
        if (nr == 0) {
            // The header is written so the records freed so far stay on the list; its result is
            // not checked here.
            frei.kopfSchreiben(z);
            msgBox(QString::fromUtf8("Datei der Persönlichen Bemerkungen ist voll!") + QStringLiteral("\r\n")
                       + QStringLiteral("Bitte Reorganisieren!"),
                   TitelBemerkungen, MsgIcon::Critical);
            return false;
        }
        BempersSatz s;
        s.setZahl(BempersSatz::SCHUELERNR, schuelerNr);
        s.setZahl(BempersSatz::ZEILE, erstesFeld ? i : i + 50);
        s.setText(BempersSatz::ZEILENTEXT, textwerk::ltrim(zeilen.at(i - 1)));
        if (!z.schreiben(nr, s)) {
            ok = false;
            break;
        }
        liste.replace(3 * i - 3, 3, IntZuStr(nr) + QLatin1Char('0'));
        anzahl = i;
    }
    // Also written after a failed line write, so the header matches the records freed and taken.
    if (!frei.kopfSchreiben(z))
        return false;
    return ok;
}

bool BempersFreigeben(VlGlobal& g, int anzahl, const QString& liste)
{
    // Returns true without opening when there is nothing to free, so a missing file is not created
    // by freeing.
    if (anzahl < 1 || !DateiVorhanden(g.DatPfad + QString::fromLatin1(BempersDateiName)))
        return true;
    BempersDatei f(g);
    return f.offen() && BempersFreigeben(g, f.saetzeZugriff(), anzahl, liste);
}

bool BempersFreigeben(VlGlobal& g, const BempersSaetze& z, int anzahl, const QString& liste)
{
    // A file without records has nothing to free.
    if (anzahl < 1 || z.anzahl() == 0)
        return true;
    BempersFreiliste frei;
    return frei.laden(z) && freigeben(z, frei, g.AktSchueler.zahl(SchuelerSatz::SCHUELERNR), anzahl, liste)
        && frei.kopfSchreiben(z);
}

QString LadeBempers(VlGlobal& g)
{
    const QString engl = g.AktSchueler.text(SchuelerSatz::ENGLBEMERKUNG);
    if (engl.isEmpty())
        return QString();
    // A count of 0 or of 7 and more gives an empty result before the file is opened.
    int n = zeichenCode(engl.at(0));
    if (n == 0 || n >= 7)
        return QString();
    n = qMin(n, 4); // the field has four slots
    BempersDatei f(g);
    if (!f.offen())
        return QString();
    const qint64 saetze = f.saetze();
    const qint32 schuelerNr = g.AktSchueler.zahl(SchuelerSatz::SCHUELERNR);
    QString ergebnis;
    for (int i = 1; i <= n; ++i) {
        // The count character comes first, so slot i starts at character 3i-2. Example: slot 1
        // takes characters 1 and 2.
        const int nr = StrZuInt(engl.mid(3 * i - 2, 2));
        BempersSatz s;
        bool eigen = false;
        // A number outside 2..records, or a line of another pupil, gets the message and is
        // skipped; a failed read ends the text there.
        if (nr >= 2 && nr <= saetze) {
            if (!f.lesen(nr, s))
                return ergebnis;
            eigen = istEigen(s, schuelerNr);
        }
        if (!eigen) {
            msgBox(BempersDefektText(g), TitelBemerkungen, MsgIcon::Critical);
            continue;
        }
        ergebnis += textwerk::trim(s.text(BempersSatz::ZEILENTEXT));
        if (!ergebnis.endsWith(QLatin1Char('\n')))
            ergebnis += QLatin1Char(' ');
    }
    return ergebnis;
}

void BempersRtf(VlGlobal& g, int druckPos, QStringList& zeilen, int& anzahl, const RtfKlartext& klartext,
                const TrennMuster& muster)
{
    constexpr int MaxZeilen = 20;
    // Index 0 is never filled; lines go to 1..20.
    while (zeilen.size() < MaxZeilen + 1)
        zeilen << QString();
    const QString anz = g.ZeugnisTeile[11];
    const int n = anz.isEmpty() ? 0 : zeichenCode(anz.at(0));

    if (n == 0) {
        anzahl = 0;
        const QString pfad = BemerkungsdateiPfad(g, druckPos, 0);
        // Without a file or a klartext function the result is no lines, and anzahl stays 0.
        if (!DateiVorhanden(pfad) || !klartext)
            return;
        const std::optional<QString> gelesen = klartext(DateiPfad(pfad));
        if (!gelesen)
            return;
        // Paragraph and line breaks are cut as carriage return and line feed; optional
        // hyphens (character 31) are not printed.
        QString text;
        for (qsizetype i = 0; i < gelesen->size(); ++i) {
            const QChar c = gelesen->at(i);
            if (c.unicode() == 31)
                continue;
            if (c.unicode() == 11) {
                text += QStringLiteral("\r\n");
                continue;
            }
            // A lone line feed gets a carriage return before it. Example: "a\nb" gives "a\r\nb",
            // while "a\r\nb" stays as it is.
            if (c == QLatin1Char('\n') && (i == 0 || gelesen->at(i - 1) != QLatin1Char('\r')))
                text += QLatin1Char('\r');
            text += c;
        }
        const TrennMuster woerterbuch = muster ? muster : TrenndateiMuster(g);
        // Text left after the twentieth line is dropped.
        for (int c = 1; c <= MaxZeilen; ++c) {
            QString rest;
            ZeileTrennen(text, rest, 74, true, woerterbuch);
            zeilen[c] = text;
            anzahl = c;
            if (textwerk::nurBlanks(rest))
                break;
            text = rest;
        }
        return;
    }

    const QString liste = g.ZeugnisTeile[12];
    // Bounded by the count, by the whole slots of the list and by 20.
    const int slotAnzahl = qMin(qMin(n, int(liste.size() / 3)), MaxZeilen);
    BempersDatei f(g);
    if (!f.offen())
        return;
    const qint64 saetze = f.saetze();
    const qint32 schuelerNr = g.AktSchueler.zahl(SchuelerSatz::SCHUELERNR);
    for (int i = 1; i <= slotAnzahl; ++i) {
        const int nr = slotNr(liste, i);
        BempersSatz s;
        bool eigen = false;
        // A number out of range or a failed read is treated like another pupil's line: reading
        // stops and anzahl counts the lines before it.
        if (nr >= 2 && nr <= saetze && f.lesen(nr, s))
            eigen = istEigen(s, schuelerNr);
        if (!eigen) {
            msgBox(BempersDefektText(g), TitelBemerkungen, MsgIcon::Critical);
            zeilen[i].clear();
            anzahl = i - 1;
            return;
        }
        zeilen[i] = s.text(BempersSatz::ZEILENTEXT);
    }
    anzahl = slotAnzahl;
}

} // namespace velto
