#include "reporttext/Zeilen.h"

#include "records/Texte.h"
#include "records/dienste/Zeiger.h"
#include "reporttext/Textwerk.h"

#include <QList>

namespace velto {

namespace {

const QChar Blank(QLatin1Char(' '));

QString blankTrim(const QString& s) { return textwerk::trim(s); }
QString blankRTrim(const QString& s) { return textwerk::rtrim(s); }
QString aufBreite(const QString& s, int breite) { return textwerk::aufBreite(s, breite); }

bool istSatzzeichen(QChar c)
{
    switch (c.unicode()) {
    case '.': case ',': case '!': case '?': case '"': case '\r': case '\n':
    case '(': case ')': case '[': case ']': case '{': case '}':
        return true;
    default:
        return false;
    }
}

// One possible break of the crossing word: how many characters of the word stay on the line
// (punctuation in front included) and whether the line then ends with "*".
struct Bruch {
    qsizetype kopf;
    bool stern;
};

// The breaks the pattern allows in `wort`, in order, found on folded letters.
QList<Bruch> moeglicheBrueche(const QString& wort, const QString& muster)
{
    // The folded letters of the word, and for each how many characters of the word are
    // used up once it is read, and whether it is the last letter of its character's fold.
    QString gefaltet;
    QList<qsizetype> ende;
    QList<bool> grenze;
    for (qsizetype j = 0; j < wort.size(); ++j) {
        if (istSatzzeichen(wort.at(j)))
            continue;
        const QString f = UmlauteKopie(QString(wort.at(j)));
        for (qsizetype x = 0; x < f.size(); ++x) {
            gefaltet += f.at(x);
            ende << j + 1;
            grenze << (x == f.size() - 1);
        }
    }

    QList<Bruch> brueche;
    qsizetype fi = 0;
    for (qsizetype i = 0; i < muster.size(); ++i) {
        const QChar c = muster.at(i);
        if (c == Blank)
            break;
        if (c == QLatin1Char('-')) {
            if (fi < gefaltet.size() && gefaltet.at(fi) == QLatin1Char('-')) {
                // The word's own hyphen: a letter of the word; the line may end after it.
                ++fi;
                brueche << Bruch{ende.at(fi - 1), false};
                continue;
            }
            if (fi == 0 || fi >= gefaltet.size() || !grenze.at(fi - 1))
                continue;
            brueche << Bruch{ende.at(fi - 1), true};
            continue;
        }
        const QString f = UmlauteKopie(QString(c));
        for (QChar x : f) {
            if (fi >= gefaltet.size() || gefaltet.at(fi) != x)
                return brueche; // the pattern no longer matches the word: no later break
            ++fi;
        }
    }
    return brueche;
}

} // namespace

void ZeileTrennen(QString& text, QString& rest, int breite, bool trennen, const TrennMuster& muster)
{
    const int w = breite < 1 ? 1 : breite;
    const QString t = blankTrim(text) + QString(w, Blank);
    QString zeile;

    const qsizetype crlf = t.indexOf(QLatin1String("\r\n"));
    if (crlf >= 0 && crlf + 1 <= w) {
        rest = blankTrim(t.mid(crlf + 2));
        text = aufBreite(t.left(crlf + 2), w);
        return;
    }

    // b: 1-based position of the last blank at or before w + 1, not below 2.
    qsizetype b = 0;
    for (qsizetype pos = w + 1; pos >= 2; --pos) {
        if (t.at(pos - 1) == Blank) {
            b = pos;
            break;
        }
    }

    if (b == 0) {
        zeile = t.left(w);
        rest = t.mid(w);
    } else {
        bool getrennt = false;
        if (trennen && muster) {
            // The crossing word runs from b + 1 to the next blank e (exclusive).
            qsizetype e0 = t.indexOf(Blank, b); // 0-based index of e
            if (e0 < 0)
                e0 = t.size();
            const QString wort = t.mid(b, e0 - b);
            QString schluessel = wort;
            Satzzeichen(schluessel);
            if (!schluessel.isEmpty()) {
                if (const std::optional<QString> m = muster(schluessel)) {
                    const QList<Bruch> brueche = moeglicheBrueche(wort, *m);
                    const Bruch* gewaehlt = nullptr;
                    for (const Bruch& br : brueche) {
                        if (b + br.kopf + (br.stern ? 1 : 0) > w)
                            break;
                        gewaehlt = &br;
                    }
                    if (gewaehlt) {
                        zeile = t.left(b) + wort.left(gewaehlt->kopf);
                        if (gewaehlt->stern)
                            zeile += QLatin1Char('*');
                        rest = wort.mid(gewaehlt->kopf) + Blank + t.mid(e0 + 1);
                        getrennt = true;
                    }
                }
            }
        }
        if (!getrennt) {
            zeile = t.left(b - 1);
            rest = t.mid(b);
        }
    }
    text = aufBreite(zeile, w);
    rest = blankRTrim(rest);
}

void Satzzeichen(QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!istSatzzeichen(c))
            out += c;
    text = out;
}

void SternWeg(QString& text)
{
    text.remove(QLatin1Char('*'));
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == Blank && !out.isEmpty() && out.back() == Blank)
            continue;
        out += c;
    }
    text = out;
}

void ZeilenZuBlank(QString& text)
{
    for (;;) {
        const qsizetype lf = text.indexOf(QLatin1Char('\n'));
        if (lf < 0)
            return;
        text = blankTrim(text.left(lf)) + Blank + blankTrim(text.mid(lf + 1));
    }
}

std::optional<QString> TrennMusterLesen(VlGlobal& g, const QString& wort)
{
    QString schluessel = wort;
    Satzzeichen(schluessel);
    // A search that finds the word leaves its entry in AktTrenn.
    if (SucheTrenn(g, schluessel) < 1)
        return std::nullopt;
    return blankRTrim(g.AktTrenn.text(TrennSatz::TR_TRENNUNG));
}

TrennMuster TrenndateiMuster(VlGlobal& g)
{
    return [&g](const QString& wort) { return TrennMusterLesen(g, wort); };
}

} // namespace velto
