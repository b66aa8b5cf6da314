#include "lists/Listenkopf.h"

#include "lists/Listenformat.h"
#include "records/dienste/Feldpruefung.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/Zeilenausgabe.h"
#include "reporttext/Formular.h"
#include "reporttext/Nachschlagen.h"

namespace velto {

namespace {

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

} // namespace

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

bool schulartMitFaechern(const QString& schulart)
{
    return schulart == QLatin1String("GY") || schulart == QLatin1String("VS") || schulart == QLatin1String("SVS")
        || schulart == QLatin1String("BS");
}

quint64 gelesen = 0;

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

// The table under `code`, else "000"; `ersatz` tells that the second was taken. In a run the
// index is read only when the code differs from the one read before.
bool tabelleLesen(VlGlobal& g, const QString& code, FspSatz& fsp, bool& ersatz)
{
    ListenTabellenZustand& z = g.zustand<ListenTabellenZustand>();
    if (!z.aktiv)
        return tabelleAusIndex(g, code, fsp, ersatz);
    if (!z.gelesen || z.code != code) {
        z.ok = tabelleAusIndex(g, code, z.fsp, z.ersatz);
        z.code = code;
        z.gelesen = true;
    }
    fsp = z.fsp;
    ersatz = z.ersatz;
    return z.ok;
}

} // namespace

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

bool ListenFaecherspiegel(VlGlobal& g, MsgIcon symbol)
{
    bool ersatz = false;
    const bool ok = tabelleLesen(g, g.ZeugnisTeile[2], g.AktFsp, ersatz);
    if (ersatz) {
        msgBox(QString::fromUtf8("Schüler hat keinen Fächerspiegel!"), QStringLiteral("Zeugnis"), symbol);
        g.ZeugnisTeile[2] = QStringLiteral("000");
    }
    return ok;
}

QStringList KopfFaecher(VlGlobal& g)
{
    if (!schulartMitFaechern(g.AktSchule.text(SchulSatz::S_SCHULART).trimmed()))
        return {};
    QString formular;
    FormFlags flags;
    ZFormName(g, formular, flags);
    FspSatz fsp;
    bool ersatz = false;
    if (flags.erstes || !tabelleLesen(g, g.ZeugnisTeile[2], fsp, ersatz))
        return {};
    const FspFaecher f = FspStFaecher(fsp, g.AktSchule);
    return f.codes.mid(0, f.anzahl);
}

int SportSlot(const FspSatz& fsp, const SchulSatz& schule)
{
    const FspFaecher f = FspStFaecher(fsp, schule);
    for (int i = 1; i <= f.anzahl && i <= f.codes.size(); ++i)
        if (f.codes.at(i - 1).trimmed() == QLatin1String("S"))
            return i;
    return 0;
}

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

qint16 ZeugnisDatenListe(VlGlobal& g, ListenJob job, qint16& abbruch)
{
    QString formular;
    FormFlags flags;
    ZFormName(g, formular, flags);
    const QString schulart = g.AktSchule.text(SchulSatz::S_SCHULART).trimmed();
    const QString art = g.ZeugnisTeile[1];
    const int n = NotenSpalten(schulart, art);
    int w = 0;
    if (schulart == QLatin1String("GY"))
        w = 88;
    else if (schulart == QLatin1String("RS"))
        w = 120;
    else if (schulart == QLatin1String("VS") || schulart == QLatin1String("SVS"))
        w = 84;
    else if (schulart == QLatin1String("BS"))
        w = 80;

    qint16 sport = 0;
    QStringList codes;
    if (!flags.erstes) {
        if (ListenFaecherspiegel(g, MsgIcon::Warning)) {
            codes = KopfFaecher(g);
            sport = qint16(SportSlot(g.AktFsp, g.AktSchule));
        }
    }

    QString zeile = blanks(ListenZeilenBreite);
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
    Setzen(z1, 61, QStringLiteral("SCHULJAHR: ") + s.text(SchulSatz::S_SCHULJAHR));
    zeile = z1;
    if (!aus() || !aus())
        return sport;

    QString datum = g.AktSchueler.text(SchuelerSatz::ZEUGNISDATUM);
    if (datum.trimmed().isEmpty())
        datum = k.text(KlassenSatz::K_ZEUGNISDATUM);
    if (datum.trimmed().isEmpty())
        datum = s.text(SchulSatz::S_ZEUGNISDATUM);
    Setzen(zeile, 1, QStringLiteral("KLASSE :") + k.text(KlassenSatz::K_NAME));
    Setzen(zeile, 20, QStringLiteral("ZEUGNISDATEN"));
    Setzen(zeile, 61, QStringLiteral("ZEUGNISDATUM: ") + DatumPunkteKopie(datum));
    if (!aus() || !aus())
        return sport;

    const QString artWort = ZeugnisartWort(art);
    Setzen(zeile, 1, QStringLiteral("KLASSENLEITER : ") + k.text(KlassenSatz::K_LEITUNG));
    Setzen(zeile, 61, artWort);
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
            const QString code = i <= codes.size() ? codes.at(i - 1) : QString();
            for (int r = 0; r < 3; ++r) {
                const QChar c = r < code.size() ? code.at(r) : QLatin1Char(' ');
                Setzen(reihen[r], 2 * i + 6, QString(c));
            }
        }
    }
    Setzen(zeile, 10, reihen.at(0));
    if (!aus())
        return sport;
    Setzen(zeile, 1, QStringLiteral("NAME"));
    Setzen(zeile, 10, reihen.at(1));
    if (!aus())
        return sport;
    Setzen(zeile, 10, reihen.at(2));
    if (!aus())
        return sport;
    Setzen(zeile, 1, QString(w, QLatin1Char('-')));
    aus();
    return sport;
}

} // namespace velto
