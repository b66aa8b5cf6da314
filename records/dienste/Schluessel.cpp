/*
 * Fills mask pick lists from the key file SCHL.DAT and from other indexed record files, and looks
 * up the text of a single key. Each walk follows an index's slots in order and reads each record
 * into a buffer in g (AktFach, AktFsp, AktSchl), so these calls overwrite those buffers.
 * SchlAuswahl wraps the target in MerkendeListe so that zusatzFaecher can see what
 * eintraegeAuswahl already added. The extra subjects come from state in g that a SchlZusatzFuer
 * sets for its lifetime and puts back when it is destroyed.
 */
#include "records/dienste/Schluessel.h"

#include "records/DateiOeffnen.h"
#include "records/Maske.h"
#include "records/Texte.h"
#include "records/dienste/Zeiger.h"

namespace velto {

namespace {

// Opens a record file of the key lists for reading; the file-error box offers Retry.
bool oeffneLesend(SatzDatei& datei, const QString& pfad, int satzLaenge)
{
    // DateiFehler returning 0 means Retry; any other answer gives up.
    for (;;) {
        if (datei.oeffnen(pfad, satzLaenge, true))
            return true;
        if (DateiFehler(pfad, datei.fehler()) != 0)
            return false;
    }
}

// Reads the live records of an index in key order into the record buffer `satz` and hands
// each to `nimm`.
template <class R, class F>
void durchIndex(VlGlobal& g, ZeigerArt art, R& satz, F nimm)
{
    // An empty index returns before the data file is opened.
    const Zeigerliste& z = ZeigerlisteVon(g, art);
    if (z.Anzahl <= 0)
        return;
    SatzDatei datei;
    if (!oeffneLesend(datei, ZeigerDatenPfad(g, art), R::Laenge))
        return;
    // Freed slots (below 1) and records that fail to read are skipped; the walk does not stop at
    // them. The same buffer is refilled for each record.
    for (int i = 1; i <= z.Anzahl; ++i) {
        const int nr = z.slot(i);
        if (nr < 1 || !datei.lesen(nr, satz))
            continue;
        nimm(satz);
    }
}

// A subject's entry in a key list: its code and its list name as the subject file has them.
QString fachEintrag(const FachSatz& f)
{
    // Entries start with the code at width 3 and then a blank; zusatzFaecher relies on that shape.
    return AufBreite(f.text(FachSatz::F_KURZBEZ), 3) + QLatin1Char(' ') + AufBreite(f.text(FachSatz::F_LISTENNAME), 28);
}

void fachListe(VlGlobal& g, ListenZiel& liste, int kat)
{
    durchIndex(g, ZeigerArt::Faecher, g.AktFach, [&](const FachSatz& f) {
        bool passt = false;
        switch (kat) {
        // Categories other than 101, 105 and 106 match no subject.
        case 101: passt = !f.text(FachSatz::F_WAHLFACHART).trimmed().isEmpty(); break;
        case 105: passt = f.zahl(FachSatz::F_WAHLPFLICHT) != 0; break;
        case 106: passt = f.zahl(FachSatz::F_FREMDSPRACHE) != 0; break;
        default: break;
        }
        if (passt)
            liste.hinzufuegen(fachEintrag(f));
    });
}

// The list as it is filled, so that an added subject is looked for among its entries.
class MerkendeListe : public ListenZiel {
public:
    // Keeps a reference to the target, so it must not outlive it.
    explicit MerkendeListe(ListenZiel& ziel) : m_ziel(ziel) {}
    void leeren() override
    {
        m_ziel.leeren();
        m_zeilen.clear();
    }
    void hinzufuegen(const QString& zeile) override
    {
        m_ziel.hinzufuegen(zeile);
        m_zeilen.append(zeile);
    }
    // The count comes from the target, not from the lines recorded here.
    int anzahl() const override { return m_ziel.anzahl(); }
    void auswaehlen(int zeile) override { m_ziel.auswaehlen(zeile); }
    const QStringList& zeilen() const { return m_zeilen; }

private:
    ListenZiel& m_ziel;
    QStringList m_zeilen;
};

// The subjects the window added for field n, each once, where the list does not hold them.
void zusatzFaecher(VlGlobal& g, MerkendeListe& liste, int n)
{
    const SchlZusatzFaecher zusatz = g.zustand<SchlZusatzFaecher>();
    if (zusatz.feld != n || zusatz.kuerzel.isEmpty())
        return;
    for (const QString& code : zusatz.kuerzel) {
        const QString c = code.trimmed();
        if (c.isEmpty())
            continue;
        // The code is padded before the blank, so "M" gives "M   " and does not match an entry of
        // "MA".
        const QString kopf = AufBreite(c, 3) + QLatin1Char(' ');
        bool da = false;
        for (const QString& z : liste.zeilen())
            da = da || z.startsWith(kopf);
        if (da)
            continue;
        QString eintrag;
        // The whole subject index is walked for each missing code, and the first record with
        // exactly that code is used.
        durchIndex(g, ZeigerArt::Faecher, g.AktFach, [&](const FachSatz& f) {
            if (eintrag.isEmpty() && f.text(FachSatz::F_KURZBEZ).trimmed() == c)
                eintrag = fachEintrag(f);
        });
        if (!eintrag.isEmpty())
            liste.hinzufuegen(eintrag);
    }
}

void schluesselListe(VlGlobal& g, ListenZiel& liste, int kat, int maxLaenge)
{
    const QString kategorie = SchlKategorie(kat);
    QString suche = kategorie;
    // suche is passed by reference; the key test further down compares against it as the search
    // left it.
    const int pos = SucheSCHL(g, suche);
    if (pos < 1)
        return;
    const Zeigerliste& z = ZeigerlisteVon(g, ZeigerArt::SCHL);
    SatzDatei datei;
    if (!oeffneLesend(datei, ZeigerDatenPfad(g, ZeigerArt::SCHL), SchlSatz::Laenge))
        return;
    // Keys are sorted, so one category forms a contiguous run: the walk starts at the first match
    // and stops at the first key outside the category, at a freed slot or at a failed read.
    for (int i = pos; i <= z.Anzahl; ++i) {
        const int nr = z.slot(i);
        if (nr < 1 || !datei.lesen(nr, g.AktSchl))
            break;
        if (!ZeigerSchluesselPasst(SKeySCHL(g.AktSchl), suche))
            break;
        liste.hinzufuegen(AufBreite(g.AktSchl.text(SchlSatz::Schluessel), maxLaenge) + QLatin1Char(' ') +
                          AufBreite(g.AktSchl.text(SchlSatz::Entschluesselung), 30));
    }
}

} // namespace

QString SchlKategorie(int kategorie)
{
    // 7 gives "007" and 12 gives "012"; a value above 999 keeps all its digits.
    return QStringLiteral("%1").arg(kategorie, 3, 10, QLatin1Char('0'));
}

QStringList NotenAuswahl(const QString& vorherigerWert)
{
    // Padding to 3 makes at(2) valid even for an empty value. That blank third character selects
    // the three-entry list.
    const QString p = AufBreite(vorherigerWert, 3);
    const QChar art = p.at(2);
    if (art == QLatin1Char('I') || art == QLatin1Char('N') || art == QLatin1Char('E'))
        return {QStringLiteral("1 sehr gut"),    QStringLiteral("2 gut"),
                QStringLiteral("3 befriedigend"), QStringLiteral("4 ausreichend"),
                QStringLiteral("5 mangelhaft"),   QStringLiteral("6 ungenügend"),
                QStringLiteral("? noch frei"),    QStringLiteral("- entwertet")};
    return {QStringLiteral("1 mit sehr gutem Erfolg"), QStringLiteral("2 mit gutem Erfolg"),
            QStringLiteral("3 teilgenommem")};
}

namespace {

void eintraegeAuswahl(VlGlobal& g, ListenZiel& liste, int n)
{
    const MaskenFeld d = MaskenFeldVon(g, n);
    liste.leeren();

    const int kat = d.SchlKat;
    if (kat >= 1 && kat <= 99) {
        schluesselListe(g, liste, kat, d.MaxLaenge);
        return;
    }
    switch (kat) {
    case 100:
        durchIndex(g, ZeigerArt::FspSt, g.AktFsp, [&](const FspSatz& f) {
            liste.hinzufuegen(AufBreite(f.text(FspSatz::FSP_SCHLUESSEL), 3) + QLatin1Char(' ') +
                              AufBreite(f.text(FspSatz::FSP_TEXT), 50));
        });
        break;
    case 101:
    case 105:
    case 106:
        fachListe(g, liste, kat);
        break;
    case 102: {
        // For field 1, or an index beyond MaskenWerte, the previous value is empty and so yields
        // the three-entry list.
        const QString vorher = (n >= 2 && n - 1 < int(g.MaskenWerte.size())) ? g.MaskenWerte[n - 1] : QString();
        for (const QString& e : NotenAuswahl(vorher))
            liste.hinzufuegen(e);
        break;
    }
    case 103:
        // The first entry is a single blank, so "no kind" can be picked.
        for (QChar c : QStringLiteral(" INEMAF"))
            liste.hinzufuegen(QString(c));
        break;
    case 104:
        KlassenInListe(g, liste);
        break;
    default:
        break;
    }
}

} // namespace

// The previous state is saved before it is overwritten, so nested instances restore in reverse
// order.
SchlZusatzFuer::SchlZusatzFuer(VlGlobal& g, int feld, const QStringList& kuerzel)
    : m_g(g), m_vorher(g.zustand<SchlZusatzFaecher>())
{
    m_g.zustand<SchlZusatzFaecher>() = SchlZusatzFaecher{feld, kuerzel};
}

SchlZusatzFuer::~SchlZusatzFuer()
{
    m_g.zustand<SchlZusatzFaecher>() = m_vorher;
}

void SchlAuswahl(VlGlobal& g, ListenZiel& ziel, int n)
{
    MerkendeListe liste(ziel);
    eintraegeAuswahl(g, liste, n);
    zusatzFaecher(g, liste, n);
}

int SchlVorauswahl(const QStringList& eintraege, const QString& schlWert)
{
    for (int i = 0; i < eintraege.size(); ++i) {
        // Each entry is padded or cut to the length of schlWert before the comparison; the first
        // equal entry wins.
        if (AufBreite(eintraege.at(i), int(schlWert.size())) == schlWert)
            return i;
    }
    return -1;
}

std::optional<QString> SchlEintrag(VlGlobal& g, int kategorie, const QString& code)
{
    const QString c = code.trimmed();
    // Only categories that fit into three digits are looked up.
    if (c.isEmpty() || kategorie < 0 || kategorie > 999)
        return std::nullopt;
    QString suche = SchlKategorie(kategorie) + c;
    const int pos = SucheSCHL(g, suche);
    if (pos < 1)
        return std::nullopt;
    // The search answers the first key that begins with the code; only the key of exactly
    // this code counts (M must not show the text of MA).
    if (SKeySCHL(g.AktSchl) != suche)
        return std::nullopt;
    return g.AktSchl.text(SchlSatz::Entschluesselung);
}

void SchlText(VlGlobal& g, int n, QString& code)
{
    const MaskenFeld d = MaskenFeldVon(g, n);
    // With no exact key the code is left as it was.
    if (const auto text = SchlEintrag(g, d.SchlKat, code))
        code = *text;
}

} // namespace velto
