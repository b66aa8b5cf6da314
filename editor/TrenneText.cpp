#include "editor/TrenneText.h"

#include "editor/TrennSuche.h"
#include "platform/richtext/Document.h"
#include "platform/richtext/Fonts.h"
#include "platform/richtext/PlainText.h"
#include "platform/richtext/Units.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace velto {

namespace {

constexpr char16_t OptionalerTrennstrich = richtext::OptionalHyphenPlain;

// The characters of line i of the body, up to the start of the next line (so with the
// paragraph or line break that ends it), or to the end of the body for the last line.
QString zeilenText(const richtext::TextFlow& t, int i)
{
    const int a = t.ZeilenAnfang(i);
    if (a < 0)
        return QString();
    const int b = t.ZeilenAnfang(i + 1);
    return t.textRange(a, b >= 0 ? b - a : t.length() - a);
}

// Line i ends with a paragraph break or a forced line break and another line follows.
bool hartesEnde(const richtext::TextFlow& t, int i)
{
    if (t.ZeilenAnfang(i + 1) < 0)
        return false;
    const QString s = zeilenText(t, i);
    return s.contains(QLatin1Char('\n')) || s.contains(QChar(richtext::LineBreakPlain));
}

// The index in `zeile` behind its p-th character that is not a control character: where the
// break behind the first p characters of ErstesWort(zeile) lies. -1 when the line is shorter.
qsizetype spalteNach(const QString& zeile, int p)
{
    int gezaehlt = 0;
    for (qsizetype j = 0; j < zeile.size(); ++j) {
        if (IstSteuerzeichen(zeile.at(j).unicode()))
            continue;
        if (++gezaehlt == p)
            return j + 1;
    }
    return -1;
}

} // namespace

bool IstWorttrenner(char16_t code)
{
    return code == 32 || code == 13 || code == 10 || code == richtext::LineBreakPlain;
}

bool IstSteuerzeichen(char16_t code) { return code < 32; }

QString ErstesWort(const QString& text)
{
    QString wort;
    for (QChar c : text) {
        if (IstWorttrenner(c.unicode()))
            break;
        if (!IstSteuerzeichen(c.unicode()))
            wort += c;
    }
    return wort;
}

QFont SchriftAn(const richtext::TextFlow& flow, int position)
{
    QFont f = flow.formatAt(position).font();
    return f.resolve(flow.qt()->defaultFont());
}

int PlatzInZeile(const richtext::Document& doc, int k, const QFont& schrift)
{
    const richtext::TextFlow& t = doc.body();
    const int anfang = t.ZeilenAnfang(k);
    if (anfang < 0)
        return 0;
    QFont f = schrift;
    f.setHintingPreference(QFont::PreferNoHinting);
    const int a = richtext::roundTwips(QFontMetricsF(f, richtext::layoutDevice()).horizontalAdvance(QLatin1Char('a')));
    if (a < 1)
        return 0;

    double breite = doc.textWidth();
    const QTextBlock block = t.qt()->findBlock(anfang);
    if (block.isValid() && block.layout()) {
        const QTextLine zeile = block.layout()->lineForTextPosition(anfang - block.position());
        if (zeile.isValid())
            breite = zeile.width();
    }
    const int benutzt = t.ZeilenAusdehnung(k)[2];
    int platz = richtext::roundHalfEven((breite - benutzt) / a);
    if (platz > 0)
        --platz;
    return platz;
}

int TrenneText(VlGlobal& g, richtext::Document& doc)
{
    richtext::TextFlow& t = doc.body();
    if (t.isEmpty() || t.ZeilenZahl() <= 1)
        return 0;

    int eingefuegt = 0;
    int i = 0;
    while (hartesEnde(t, i))
        ++i;
    if (t.ZeilenZahl() <= i + 1)
        return 0;
    ++i;
    // Line i continues the softly wrapped line i - 1. Every insertion lays the paragraph out
    // again, so the line count and starts are read anew each time.
    while (i < t.ZeilenZahl()) {
        const int anfang = t.ZeilenAnfang(i);
        const int f = PlatzInZeile(doc, i - 1, SchriftAn(t, anfang));
        if (f >= 2) {
            const QString zeile = zeilenText(t, i);
            const QString wort = ErstesWort(zeile);
            if (!wort.isEmpty()) {
                int platz = f + 1;
                int gefunden = 0;
                QString erster, rest;
                TrennSuche(g, wort, platz, gefunden, erster, rest);
                const int p = gefunden != 0 ? int(erster.size()) - 1 : 0;
                const qsizetype spalte = p > 0 ? spalteNach(zeile, p) : -1;
                if (spalte > 0) {
                    bool schonGetrennt = false;
                    for (qsizetype j = spalte; j < zeile.size() && IstSteuerzeichen(zeile.at(j).unicode()); ++j)
                        schonGetrennt = schonGetrennt || zeile.at(j) == QChar(OptionalerTrennstrich);
                    if (!schonGetrennt) {
                        t.replaceRange(anfang + int(spalte), 0, QString(QChar(OptionalerTrennstrich)));
                        ++eingefuegt;
                    }
                }
            }
        }
        while (hartesEnde(t, i))
            ++i;
        ++i;
    }
    return eingefuegt;
}

} // namespace velto
