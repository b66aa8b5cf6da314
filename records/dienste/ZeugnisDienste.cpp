#include "records/dienste/ZeugnisDienste.h"

#include "platform/codepage/CodePage.h"
#include "records/DateiOeffnen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/Schluessel.h"
#include "records/Texte.h"
#include "records/dienste/Zeiger.h"

namespace velto {

namespace {

QString dreiZeichen(const QString& text)
{
    return text.leftJustified(3, QLatin1Char(' '), true);
}

// Opens Faecher.DAT for reading records by number; 0 or less after the file-error box.
qint16 faecherOeffnen(VlGlobal& g)
{
    return DateiOeffnen(g, ZeigerDatenPfad(g, ZeigerArt::Faecher), ModusWahlfrei, FachSatz::Laenge);
}

} // namespace

QString ZeugnisPeriode(const QDate& heute)
{
    const int monat = heute.month();
    return (monat >= 10 || monat <= 4) ? QStringLiteral("Z") : QStringLiteral("J");
}

void ZeugnisZeitraum(QString& zeitraum, QString& jahr, const QDate& heute)
{
    const int monat = heute.month();
    zeitraum = ZeugnisPeriode(heute);
    int j = heute.year() % 100;
    if (monat >= 8)
        j = (j + 1) % 100;
    jahr = QStringLiteral("%1").arg(j, 2, 10, QLatin1Char('0'));
}

bool LadeFaecher(VlGlobal& g)
{
    g.FachKuerzel.clear();
    const Zeigerliste& index = g.Faecher;
    if (index.Anzahl <= 0)
        return true;
    const qint16 nr = faecherOeffnen(g);
    if (nr <= 0)
        return false;
    bool ok = true;
    for (int i = 1; i <= index.Anzahl; ++i) {
        if (!SatzLesen(g, nr, index.slot(i), g.AktFach)) {
            ok = false;
            break;
        }
        g.FachKuerzel << g.AktFach.text(FachSatz::F_KURZBEZ);
    }
    g.Dateien.schliessen(nr);
    return ok;
}

qint16 FachIndex(const VlGlobal& g, const QString& code)
{
    const QString c = dreiZeichen(code);
    for (qsizetype i = 0; i < g.FachKuerzel.size() && i < 32767; ++i)
        if (dreiZeichen(g.FachKuerzel.at(i)) == c)
            return qint16(i + 1);
    return 0;
}

void FachLangname(VlGlobal& g, const QString& code, QString& name)
{
    const qint16 i = FachIndex(g, code);
    if (i == 0) {
        name = code;
        return;
    }
    name.clear();
    const qint16 nr = faecherOeffnen(g);
    if (nr <= 0)
        return;
    if (SatzLesen(g, nr, g.Faecher.slot(i), g.AktFach))
        name = g.AktFach.text(FachSatz::F_ZZ_ZEILE1);
    g.Dateien.schliessen(nr);
}

namespace {

const QString Rufname = QStringLiteral("*****");
const QString Vollname = QStringLiteral("+++++");

QString anrede(VlGlobal& g)
{
    // Only the key of exactly this code counts: a blank or unknown code must not take the
    // salutation of another key that begins with it.
    const auto text = SchlEintrag(g, 12, g.AktSchueler.text(SchuelerSatz::ANREDE));
    if (!text)
        return QString();
    const QString a = text->trimmed();
    return a == QLatin1String("keine") ? QString() : a;
}

QString vollerName(VlGlobal& g)
{
    using S = SchuelerSatz;
    QStringList teile;
    for (const QString& t : {anrede(g), g.AktSchueler.wert(S::VORANGESTELLT), g.AktSchueler.wert(S::FAMILIENNAME)})
        if (!t.isEmpty())
            teile << t;
    QString r = teile.join(QLatin1Char(' '));
    const QString nach = g.AktSchueler.wert(S::NACHGESTELLT);
    if (!nach.isEmpty())
        r += QLatin1Char(' ') + nach;
    return r;
}

} // namespace

void Platzhalter(VlGlobal& g, QString& text)
{
    if (!text.contains(Rufname) && !text.contains(Vollname))
        return;
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    // Each name is built once, and only when the text asks for it (the salutation reads the
    // key file).
    QString ruf, voll;
    bool rufDa = false, vollDa = false;
    qsizetype ab = 0;
    for (;;) {
        const qsizetype r = text.indexOf(Rufname, ab);
        const qsizetype v = text.indexOf(Vollname, ab);
        if (r < 0 && v < 0)
            break;
        const bool istVoll = v >= 0 && (r < 0 || v < r);
        const qsizetype p = istVoll ? v : r;
        QString ersatz;
        if (istVoll) {
            if (!vollDa) {
                voll = vollerName(g);
                vollDa = true;
            }
            ersatz = voll;
        } else {
            if (!rufDa) {
                ruf = g.AktSchueler.wert(SchuelerSatz::RUFNAME);
                rufDa = true;
            }
            ersatz = ruf;
        }
        qsizetype rest = p + 5;
        // German genitive: "Hans' Heft", not "Hanss Heft".
        if (rest < text.size() && text.at(rest) == QLatin1Char('s') && !ersatz.isEmpty() &&
            QStringLiteral("sxz").contains(ersatz.back())) {
            ersatz += QLatin1Char('\'');
            ++rest;
        }
        text = text.left(p) + ersatz + text.mid(rest);
        // Go on behind the name, so that a name that looks like a placeholder stays as it is.
        ab = p + ersatz.size();
    }
}

namespace {

// The sort key of a pupil: family and call name, normalised to `laenge` characters, with
// the sex in front when boys come first. As Windows-1252 bytes, so keys compare by code.
QByteArray schluessel(const SchuelerSatz& s, int laenge, bool jungenZuerst)
{
    using S = SchuelerSatz;
    QString k = (s.wert(S::FAMILIENNAME) + QLatin1Char(' ') + s.wert(S::RUFNAME)).left(laenge);
    NameNorm(k, laenge);
    if (jungenZuerst)
        k.prepend(s.text(S::GESCHLECHT).left(1).leftJustified(1));
    return codepage::toCp1252(k);
}

} // namespace

bool KlasseSchueler(VlGlobal& g, qint16 modus, qint16 klassenPos)
{
    if (modus != 0 && modus != 1)
        return true;
    if (klassenPos < 1 || klassenPos > g.KlVerzAnzahl || size_t(klassenPos) >= g.KlVerzSatzNr.size())
        return true;
    const int satzNr = g.KlVerzSatzNr[size_t(klassenPos)];
    qint16 anzahl = 0;
    KlOrdnung ordnung;
    if (!KlListeLesen(g, satzNr, anzahl, ordnung, g.KlListeCodes))
        return false;
    const int n = anzahl;
    if (n <= 0)
        return true;
    const bool jungenZuerst = modus == 1;

    const qint16 nr = DateiOeffnen(g, ZeigerDatenPfad(g, ZeigerArt::DZSN), ModusWahlfrei, SchuelerSatz::Laenge);
    if (nr <= 0)
        return false;
    auto lesen = [&](int i, SchuelerSatz& s) { return SatzLesen(g, nr, g.KlListeCodes[size_t(i)], s); };

    std::vector<QByteArray> kurz(size_t(n) + 1);
    int jungen = 0;
    bool ok = true;
    for (int i = 1; i <= n && ok; ++i) {
        SchuelerSatz s;
        ok = lesen(i, s);
        kurz[size_t(i)] = schluessel(s, 15, jungenZuerst);
        if (s.text(SchuelerSatz::GESCHLECHT) == QLatin1String("M"))
            ++jungen;
    }
    // Neighbours are exchanged until a pass needs no exchange; equal short keys are decided
    // by the 40-character keys.
    bool getauscht = true;
    while (ok && getauscht) {
        getauscht = false;
        for (int i = 1; i < n && ok; ++i) {
            bool tauschen = kurz[size_t(i)] > kurz[size_t(i) + 1];
            if (kurz[size_t(i)] == kurz[size_t(i) + 1]) {
                SchuelerSatz a, b;
                ok = lesen(i, a) && lesen(i + 1, b);
                tauschen = schluessel(a, 40, jungenZuerst) > schluessel(b, 40, jungenZuerst);
            }
            if (ok && tauschen) {
                std::swap(kurz[size_t(i)], kurz[size_t(i) + 1]);
                std::swap(g.KlListeCodes[size_t(i)], g.KlListeCodes[size_t(i) + 1]);
                getauscht = true;
            }
        }
    }
    g.Dateien.schliessen(nr);
    if (!ok)
        return false;

    ordnung.ordnung = jungenZuerst ? jungen : 255;
    ordnung.sortiert = n;
    return KlListeSchreiben(g, satzNr, anzahl, ordnung, g.KlListeCodes);
}

} // namespace velto
