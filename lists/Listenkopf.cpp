/*
 * Builds the head of the per-pupil class lists and looks up, for each pupil, the subject table,
 * its codes, Sport slot and slots, and the report form's no-grades flag. While a
 * ListenTabellenLauf lives, these lookups go through the ListenTabellenZustand kept in VlGlobal. A
 * class run therefore reads and decodes a table only when the pupil's code changes, and asks
 * ZFormName again only when report kind, grade level or form code change. Outside a run, every
 * call goes to the index. ListenFaecherspiegel must fill g.AktFsp before KopfFaecher,
 * ListenSportSlot and ListenTabellenPlaetze, which take the table read last.
 */
#include "lists/Listenkopf.h"

#include "lists/Listenformat.h"
#include "records/dienste/Feldpruefung.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/Zeilenausgabe.h"
#include "reporttext/Formular.h"
#include "reporttext/Nachschlagen.h"
#include "render/Kartenpruefung.h"

#include <algorithm>

namespace velto {

namespace {

// A run of n spaces; Setzen only overwrites and never lengthens, so every column a text must reach
// has to exist in the blank line first.
QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

} // namespace

// Example: "RS" gives 25 for kind "A" and 27 for "J"; ZeugnisDatenListe writes subject codes over
// this many grade columns and no more.
int NotenSpalten(const QString& schulart, const QString& zeugnisart)
{
    if (schulart == QLatin1String("GY"))
        return 20;
    if (schulart == QLatin1String("RS"))
        return zeugnisart == QLatin1String("A") ? 25 : 27;
    if (schulart == QLatin1String("VS") || schulart == QLatin1String("SVS") || schulart == QLatin1String("BS"))
        return 18;
    return 0;
}

namespace {

// The school types whose head carries the table's subject codes; "RS" has grade columns but is not
// among them, so its head keeps the fixed captions of KopfZeilen.
bool schulartMitFaechern(const QString& schulart)
{
    return schulart == QLatin1String("GY") || schulart == QLatin1String("VS") || schulart == QLatin1String("SVS")
        || schulart == QLatin1String("BS");
}

// Process-wide tallies, never reset; each index lookup, each decode of codes and each ZFormName
// call adds one.
quint64 gelesen = 0;
quint64 entschluesselt = 0;
quint64 formen = 0;

// Every call reaches the index. A position below 1 means the code is missing, and "000" is
// searched instead; ersatz stays true even when "000" is missing too, and on failure fsp is reset,
// so no earlier table survives.
bool tabelleAusIndex(VlGlobal& g, const QString& code, FspSatz& fsp, bool& ersatz)
{
    ++gelesen;
    QString such = code;
    int pos = SucheFspSt(g, such);
    ersatz = pos < 1;
    if (ersatz) {
        such = QStringLiteral("000");
        pos = SucheFspSt(g, such);
    }
    if (pos < 1 || !SatzAnStelle(g, ZeigerArt::FspSt, pos, fsp)) {
        fsp = FspSatz();
        return false;
    }
    return true;
}

// Only the first anzahl codes count as the table's subjects.
QStringList faecherVon(const FspSatz& fsp, const SchulSatz& schule)
{
    ++entschluesselt;
    const FspFaecher f = FspStFaecher(fsp, schule);
    return f.codes.mid(0, f.anzahl);
}

// Index 0 of both arrays stays false, because slots count from 1 as in fsp.fach(i); a weight
// counts as zero only when it is exactly "0" after trimming.
ListenPlaetze plaetzeVon(const FspSatz& fsp)
{
    ListenPlaetze p;
    for (int i = 1; i <= FspSatz::Slots; ++i) {
        p.mitFach[i] = !render::FachPlatzLeer(fsp.fach(i));
        p.gewichtNull[i] = fsp.gewicht(i).trimmed() == QLatin1String("0");
    }
    return p;
}

// Example: codes {"D", "M", " S "} give 3; a list without "S" gives 0.
int sportIn(const QStringList& faecher)
{
    for (qsizetype i = 0; i < faecher.size(); ++i)
        if (faecher.at(i).trimmed() == QLatin1String("S"))
            return int(i) + 1;
    return 0;
}

// In a run: the run's table becomes the one under `code` (else "000"'s), read from the index
// and its subjects decoded only when the code differs from the one read before. False when
// neither could be read.
bool laufTabelle(VlGlobal& g, ListenTabellenZustand& z, const QString& code)
{
    // The cache key is only the code asked for, so consecutive pupils with the same missing code
    // both reuse the "000" table and its ersatz flag. A failed read empties codes and slots, and
    // sport becomes 0.
    if (!z.gelesen || z.code != code) {
        z.ok = tabelleAusIndex(g, code, z.fsp, z.ersatz);
        z.code = code;
        z.gelesen = true;
        z.faecher = z.ok ? faecherVon(z.fsp, g.AktSchule) : QStringList();
        z.sport = sportIn(z.faecher);
        z.plaetze = z.ok ? plaetzeVon(z.fsp) : ListenPlaetze();
    }
    return z.ok;
}

// The table under `code`, else "000"; `ersatz` tells that the second was taken.
bool tabelleLesen(VlGlobal& g, const QString& code, FspSatz& fsp, bool& ersatz)
{
    // Outside a ListenTabellenLauf nothing is cached.
    ListenTabellenZustand& z = g.zustand<ListenTabellenZustand>();
    if (!z.aktiv)
        return tabelleAusIndex(g, code, fsp, ersatz);
    const bool ok = laufTabelle(g, z, code);
    fsp = z.fsp;
    ersatz = z.ersatz;
    return ok;
}

// The subject codes of the table under `code` (else "000"'s); false when neither was read.
bool faecherLesen(VlGlobal& g, const QString& code, QStringList& faecher)
{
    ListenTabellenZustand& z = g.zustand<ListenTabellenZustand>();
    if (z.aktiv) {
        if (!laufTabelle(g, z, code))
            return false;
        faecher = z.faecher;
        return true;
    }
    FspSatz fsp;
    bool ersatz = false;
    if (!tabelleAusIndex(g, code, fsp, ersatz))
        return false;
    faecher = faecherVon(fsp, g.AktSchule);
    return true;
}

} // namespace

// m_aussen records whether a run was already active: only the outermost run starts from an empty
// state, so a nested run keeps what its outer run has cached.
ListenTabellenLauf::ListenTabellenLauf(VlGlobal& g) : m_g(g), m_aussen(g.zustand<ListenTabellenZustand>().aktiv)
{
    ListenTabellenZustand& z = m_g.zustand<ListenTabellenZustand>();
    if (!m_aussen)
        z = ListenTabellenZustand();
    z.aktiv = true;
}

ListenTabellenLauf::~ListenTabellenLauf()
{
    // The outermost run lets go of its table: the index may change before the next.
    if (!m_aussen)
        m_g.zustand<ListenTabellenZustand>() = ListenTabellenZustand();
}

quint64 ListenTabellenGelesen() { return gelesen; }
quint64 ListenTabellenEntschluesselt() { return entschluesselt; }
quint64 ListenFormenGelesen() { return formen; }

bool ListenFaecherspiegel(VlGlobal& g, MsgIcon symbol, bool* ersatz)
{
    bool statt = false;
    const bool ok = tabelleLesen(g, g.ZeugnisTeile[2], g.AktFsp, statt);
    if (statt) {
        // In a list over a class the message is one of many: it says whose table is missing.
        const SchuelerSatz& s = g.AktSchueler;
        msgBox(QString::fromUtf8("Schüler hat keinen Fächerspiegel!\r\n%1 %2, %3: Fächerspiegel „%4“")
                   .arg(s.text(SchuelerSatz::KLASSE).trimmed(), s.text(SchuelerSatz::FAMILIENNAME).trimmed(),
                        s.text(SchuelerSatz::RUFNAME).trimmed(), g.ZeugnisTeile[2].trimmed()),
               QStringLiteral("Zeugnis"), symbol);
        // With the key changed in memory, later lookups for this pupil, such as KopfFaecher, ask
        // for "000" directly and raise no second message.
        g.ZeugnisTeile[2] = QStringLiteral("000");
    }
    if (ersatz)
        *ersatz = statt;
    return ok;
}

bool ListenOhneNoten(VlGlobal& g)
{
    ListenTabellenZustand& z = g.zustand<ListenTabellenZustand>();
    // The school type stays for the run; the rest of what ZFormName looks at is the pupil's.
    const int stufe = g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE);
    const QByteArray code = g.AktSchueler.bytes(SchuelerSatz::FORMULAR);
    // The cached flag is used only inside a run and only when report kind, grade level and form
    // code all match the current pupil.
    if (z.aktiv && z.formGelesen && z.formStufe == stufe && z.formArt == g.ZeugnisTeile[1] && z.formCode == code)
        return z.ohneNoten;
    QString formular;
    FormFlags flags;
    ++formen;
    ZFormName(g, formular, flags);
    if (z.aktiv) {
        z.formGelesen = true;
        z.formArt = g.ZeugnisTeile[1];
        z.formStufe = stufe;
        z.formCode = code;
        z.ohneNoten = flags.erstes;
    }
    return flags.erstes;
}

QStringList KopfFaecher(VlGlobal& g)
{
    // ListenOhneNoten is asked only for school types that name subjects; an unreadable table also
    // gives no codes, without a message.
    if (!schulartMitFaechern(g.AktSchule.text(SchulSatz::S_SCHULART).trimmed()) || ListenOhneNoten(g))
        return {};
    QStringList faecher;
    if (!faecherLesen(g, g.ZeugnisTeile[2], faecher))
        return {};
    return faecher;
}

int SportSlot(const FspSatz& fsp, const SchulSatz& schule) { return sportIn(faecherVon(fsp, schule)); }

// Inside a run with a table read, the slot decoded then is taken; otherwise g.AktFsp is decoded
// anew, so it must hold the pupil's table. ListenTabellenPlaetze below follows the same rule.
int ListenSportSlot(VlGlobal& g)
{
    const ListenTabellenZustand& z = g.zustand<ListenTabellenZustand>();
    return z.aktiv && z.gelesen ? z.sport : SportSlot(g.AktFsp, g.AktSchule);
}

ListenPlaetze ListenTabellenPlaetze(VlGlobal& g)
{
    const ListenTabellenZustand& z = g.zustand<ListenTabellenZustand>();
    return z.aktiv && z.gelesen ? z.plaetze : plaetzeVon(g.AktFsp);
}

// Kind "A" gets its own rows only for "RS"; every other kind shares one set. The letters over the
// grade columns are fixed captions, which ZeugnisDatenListe overwrites with table codes where the
// school type names them.
QStringList KopfZeilen(const QString& schulart, const QString& zeugnisart, ListenJob job)
{
    const bool bilanz = job == ListenJob::Leistungsbilanz;
    if (schulart == QLatin1String("GY")) {
        if (bilanz)
            return {QString::fromUtf8("FACH: :R D L:G E F:M P C:B G E:S E W:K M S:   :Gefähr  :S:Bmrkg :Weit"),
                    QStringLiteral("      :     :r    :  h h:i   k:k t i:u u  :   :Vor- Art:B:      :Pft."),
                    QStringLiteral("      :     :     :     :     :  h R:E s  :   :rck. 53 :f:      :fach")};
        return {QStringLiteral("FACH: :R D L:G E F:M P C:B G E:S E W:K M S:   :  Weitere     :Durch-      "),
                QString::fromUtf8("      :     :r    :  h h:i   k:k t i:u u  :   :  Fächer      :schnitt      "),
                QStringLiteral("      :     :     :     :     :  h R:     :   :                             ")};
    }
    if (schulart == QLatin1String("RS")) {
        const bool a = zeugnisart == QLatin1String("A");
        if (bilanz && a)
            return {QString::fromUtf8("FACH: :R E D:E F M:I P C:B E G:W S R:S S M:K W T:T H K:T:Gefähr  :S:Bmrkg :Weit"),
                    QStringLiteral("      :e t  :     :n h h:  r  :i k w:o   u:u   Z:a w s:v:Vor- Art:B:      :Pft."),
                    QStringLiteral("      :l h  :     :f    :  z  :  R  :w    :     :     :K:rck. 53 :f:      :fach")};
        if (bilanz)
            return {QString::fromUtf8("FACH: :R E D:E F M:I P C:B E G:E W S:R S S:M K W:T T H:T K T:Gefähr  :S:Bmrkg :Weit"),
                    QStringLiteral("      :e t  :     :n h h:  r  :k i k:w o  :u u  :Z a w:v s v:Vor- Art:B:      :Pft."),
                    QStringLiteral("      :l h  :     :f    :  z  :  R  :  w  :     :     :M   K:rck. 53 :f:      :fach")};
        if (a)
            return {QStringLiteral("FACH: :R E D:E F M:I P C:B E G:W S R:S S M:K W T:T H K:T:Weitere       :Durch-      "),
                    QString::fromUtf8("      :e t  :     :n h h:  r  :i k w:o   u:u   Z:a w s:v:Fächer        :schnitt      "),
                    QStringLiteral("      :l h  :     :f    :  z  :  R  :w    :     :     :K:              :                        ")};
        return {QStringLiteral("FACH: :R E D:E F M:I P C:B E G:E W S:R S S:M K W:T T H:T K T:Weitere  :Durch-      "),
                QString::fromUtf8("      :e t  :     :n h h:  r  :k i k:w o  :u u  :Z a w:v s v:Fächer   :schnitt      "),
                QStringLiteral("      :l h  :     :f    :  z  :  R  :  w  :     :     :M   K:         :                     ")};
    }
    if (schulart == QLatin1String("VS") || schulart == QLatin1String("SVS") || schulart == QLatin1String("BS")) {
        if (bilanz)
            return {QString::fromUtf8("FACH: :R D L:G E F:M P C:B G E:S E W:K M S:Gefähr  :S:Bmrkg :Weit"),
                    QStringLiteral("      :     :r    :  h h:i   k:k t i:u u  :Vor- Art:B:      :Pft."),
                    QStringLiteral("      :     :     :     :     :  h R:E s  :rck. 53 :f:      :fach")};
        return {QStringLiteral("FACH: :R D L:G E F:M P C:B G E:S E W:K M S:Weitere       :Durch-      "),
                QString::fromUtf8("      :     :r    :  h h:i   k:k t i:u u  :Fächer        :schnitt      "),
                QStringLiteral("      :     :     :     :     :  h R:                                 ")};
    }
    return {QString(), QString(), QString()};
}

namespace {

// Where the head's texts stand: the right-hand column of its lines and the heading rows.
constexpr int kRechteSpalte = 61;
constexpr int kReihenSpalte = 10;
const QString kDatumText = QStringLiteral("ZEUGNISDATUM: ");
constexpr int kDatumLaenge = 10; // "dd.mm.yyyy"

} // namespace

// Starts at the last column of the report date, 61 + 14 + 10 - 1 = 84, then widens to the last
// non-blank character of each heading row placed at column 10; a row whose last non-blank
// character is its 80th ends at column 89. Kinds "A" and "J" suffice because KopfZeilen tells "A"
// from the rest only.
int KopfBreite(const QString& schulart, ListenJob job)
{
    int breite = kRechteSpalte + int(kDatumText.size()) + kDatumLaenge - 1;
    for (const QString art : {QStringLiteral("A"), QStringLiteral("J")})
        for (const QString& r : KopfZeilen(schulart, art, job)) {
            qsizetype n = r.size();
            while (n > 0 && r.at(n - 1) == QLatin1Char(' '))
                --n;
            if (n > 0)
                breite = std::max(breite, kReihenSpalte + int(n) - 1);
        }
    return breite;
}

qint16 ZeugnisDatenListe(VlGlobal& g, ListenJob job, qint16& abbruch)
{
    const QString schulart = g.AktSchule.text(SchulSatz::S_SCHULART).trimmed();
    const QString art = g.ZeugnisTeile[1];
    const int n = NotenSpalten(schulart, art);
    // w is the length of the two dashed rules.
    int w = 0;
    if (schulart == QLatin1String("GY"))
        w = 88;
    else if (schulart == QLatin1String("RS"))
        w = 120;
    else if (schulart == QLatin1String("VS") || schulart == QLatin1String("SVS"))
        w = 84;
    else if (schulart == QLatin1String("BS"))
        w = 80;

    // Sport stays 0 for a report without grades or when no table was read; ListenFaecherspiegel
    // may warn here and switch the pupil to "000".
    qint16 sport = 0;
    QStringList codes;
    if (!ListenOhneNoten(g)) {
        if (ListenFaecherspiegel(g, MsgIcon::Warning)) {
            codes = KopfFaecher(g);
            sport = qint16(ListenSportSlot(g));
        }
    }

    QString zeile = blanks(ListenZeilenBreite);
    // Each call hands zeile to the line output. A nonzero answer is the pager's cancel: it sets
    // abbruch, and every later step returns at once with the Sport slot found so far.
    auto aus = [&g, &zeile, &abbruch]() {
        if (ListenZeileAusgeben(g, zeile) != 0) {
            abbruch = -1;
            return false;
        }
        return true;
    };
    const SchulSatz& s = g.AktSchule;
    const KlassenSatz& k = g.AktKlasse;

    QString z1 = blanks(80);
    Setzen(z1, 1, s.text(SchulSatz::S_AMTL_BEZ1));
    Setzen(z1, kRechteSpalte, QStringLiteral("SCHULJAHR: ") + s.text(SchulSatz::S_SCHULJAHR));
    zeile = z1;
    if (!aus() || !aus())
        return sport;

    // The date falls back from the pupil to the class to the school, taking the first one that is
    // not blank.
    QString datum = g.AktSchueler.text(SchuelerSatz::ZEUGNISDATUM);
    if (datum.trimmed().isEmpty())
        datum = k.text(KlassenSatz::K_ZEUGNISDATUM);
    if (datum.trimmed().isEmpty())
        datum = s.text(SchulSatz::S_ZEUGNISDATUM);
    Setzen(zeile, 1, QStringLiteral("KLASSE :") + k.text(KlassenSatz::K_NAME));
    Setzen(zeile, 20, QStringLiteral("ZEUGNISDATEN"));
    Setzen(zeile, kRechteSpalte, kDatumText + DatumPunkteKopie(datum));
    if (!aus() || !aus())
        return sport;

    const QString artWort = ZeugnisartWort(art);
    Setzen(zeile, 1, QStringLiteral("KLASSENLEITER : ") + k.text(KlassenSatz::K_LEITUNG));
    Setzen(zeile, kRechteSpalte, artWort);
    if (!aus())
        return sport;
    Setzen(zeile, 1, QString(w, QLatin1Char('-')));
    if (!aus())
        return sport;

    QStringList reihen = KopfZeilen(schulart, art, job);
    if (schulartMitFaechern(schulart)) {
        // One code over each grade column; a longer table's further codes have no column and
        // would write over the captions beside the grades.
        for (int i = 1; i <= n; ++i) {
            // Example: subject 2 with code "Deu" puts D, e and u at position 10 of the three rows,
            // which is line column 19. A missing code, or a code shorter than three, writes spaces
            // there, so without codes the grade columns' captions are blanked.
            const QString code = i <= codes.size() ? codes.at(i - 1) : QString();
            for (int r = 0; r < 3; ++r) {
                const QChar c = r < code.size() ? code.at(r) : QLatin1Char(' ');
                Setzen(reihen[r], 2 * i + 6, QString(c));
            }
        }
    }
    Setzen(zeile, kReihenSpalte, reihen.at(0));
    if (!aus())
        return sport;
    Setzen(zeile, 1, QStringLiteral("NAME"));
    Setzen(zeile, kReihenSpalte, reihen.at(1));
    if (!aus())
        return sport;
    Setzen(zeile, kReihenSpalte, reihen.at(2));
    if (!aus())
        return sport;
    Setzen(zeile, 1, QString(w, QLatin1Char('-')));
    // A cancel at the closing rule still sets abbruch, but the answer is the same.
    aus();
    return sport;
}

} // namespace velto
