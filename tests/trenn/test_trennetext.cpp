// Hyphenation of a document's body from the dictionary, on a real layout with the pinned
// Liberation fonts.
#include "TrennFixture.h"

#include "editor/TrenneText.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/richtext/Document.h"
#include "platform/richtext/Fonts.h"
#include "platform/richtext/Units.h"

#include <QFontInfo>
#include <QFontMetricsF>

using namespace velto;
using namespace velto::testing;
using richtext::Document;
using richtext::TextFlow;

namespace {

[[maybe_unused]] ::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new GuiUmgebung);

const QChar Weich(31); // the optional hyphen in the plain text

// The lines of the body as text, optional hyphens shown as "~".
QStringList zeilen(const TextFlow& t)
{
    QStringList out;
    for (int k = 0; k < t.ZeilenZahl(); ++k) {
        const int b = t.ZeilenAnfang(k + 1);
        QString s = t.textRange(t.ZeilenAnfang(k), b >= 0 ? b - t.ZeilenAnfang(k) : -1);
        s.replace(Weich, QLatin1Char('~'));
        out << s;
    }
    return out;
}

class TrenneTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.wort("Zeugnisse", "Zeug-nis-se").wort("WWWWabc", "WW-W-W-abc");
        ASSERT_TRUE(d.schreiben());
    }

    // A remark field of the given width (no margins) with the text in Arial 12 pt.
    static void feld(Document& doc, const QString& text, int breiteCm = 6)
    {
        doc.setPapierBreite(breiteCm * richtext::TwipsPerCm);
        doc.body().setText(text);
    }
    // "Die Klasse bekommt", n letters "a", then "Zeugnisse" at the start of the second line.
    static QString satz(int n, const QString& wort = QStringLiteral("Zeugnisse"))
    {
        return QStringLiteral("Die Klasse bekommt ") + QString(n, QLatin1Char('a')) + QLatin1Char(' ') + wort +
               QStringLiteral(" am Ende des Jahres.");
    }

    ScriptedDialogsGuard dialoge;
    TrennDaten d;
};

struct Einfuegung {
    int n;          // letters "a" in front: the less, the more room at the end of line 0
    int platz;      // room at the end of line 0, in widths of "a"
    const char* text; // the text afterwards, optional hyphens as "~"
    const char* zeile0; // line 0 afterwards
};

class TrenneTextFaelle : public TrenneTextTest, public ::testing::WithParamInterface<Einfuegung> {};

// The optional hyphen goes behind the longest first part the dictionary allows for the room,
// the part moves up where it really fits, and a second run changes nothing.
TEST_P(TrenneTextFaelle, TrenntWoDasWoerterbuchErlaubt)
{
    const Einfuegung& e = GetParam();
    Document doc;
    feld(doc, satz(e.n));
    ASSERT_EQ(zeilen(doc.body()).value(1), QStringLiteral("Zeugnisse am Ende des "));
    EXPECT_EQ(PlatzInZeile(doc, 0, SchriftAn(doc.body(), doc.body().ZeilenAnfang(1))), e.platz);

    const QString erwartet = QString::fromUtf8(e.text).replace(QLatin1Char('~'), Weich);
    EXPECT_EQ(TrenneText(d.g, doc), erwartet == satz(e.n) ? 0 : 1);
    EXPECT_EQ(doc.body().text(), erwartet);
    EXPECT_EQ(zeilen(doc.body()).value(0), QString::fromUtf8(e.zeile0));

    EXPECT_EQ(TrenneText(d.g, doc), 0);
    EXPECT_EQ(doc.body().text(), erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    ArialZwoelfPunkt, TrenneTextFaelle,
    ::testing::Values(
        Einfuegung{1, 7, "Die Klasse bekommt a Zeugnis~se am Ende des Jahres.", "Die Klasse bekommt a Zeugnis~"},
        Einfuegung{2, 6, "Die Klasse bekommt aa Zeug~nisse am Ende des Jahres.", "Die Klasse bekommt aa Zeug~"},
        Einfuegung{3, 5, "Die Klasse bekommt aaa Zeug~nisse am Ende des Jahres.", "Die Klasse bekommt aaa Zeug~"},
        // Counted in widths of "a" the part fits, on the line it does not: it stays where it
        // is, and the second run finds the hyphen already there.
        Einfuegung{4, 4, "Die Klasse bekommt aaaa Zeug~nisse am Ende des Jahres.", "Die Klasse bekommt aaaa "},
        // Room for 3: "Zeug" and its hyphen need 5.
        Einfuegung{5, 3, "Die Klasse bekommt aaaaa Zeugnisse am Ende des Jahres.", "Die Klasse bekommt aaaaa "}));

TEST_F(TrenneTextTest, LeerOderEineZeileBleibtUnberuehrt)
{
    Document leer;
    feld(leer, QString());
    EXPECT_EQ(TrenneText(d.g, leer), 0);
    EXPECT_EQ(leer.body().text(), QString());

    Document kurz;
    feld(kurz, QStringLiteral("Zeugnisse"));
    EXPECT_EQ(TrenneText(d.g, kurz), 0);
    EXPECT_EQ(kurz.body().text(), QStringLiteral("Zeugnisse"));
    EXPECT_TRUE(d.g.AktTrenn.wert(TrennSatz::TR_WORT).isEmpty()); // nothing was looked up
}

TEST_F(TrenneTextTest, AbsatzendenWerdenUebersprungen)
{
    Document doc;
    feld(doc, QStringLiteral("Die Klasse\nZeugnisse\nZeugnisse"));
    ASSERT_EQ(doc.body().ZeilenZahl(), 3);
    EXPECT_EQ(TrenneText(d.g, doc), 0);
    EXPECT_EQ(doc.body().text(), QStringLiteral("Die Klasse\nZeugnisse\nZeugnisse"));
    EXPECT_TRUE(d.g.AktTrenn.wert(TrennSatz::TR_WORT).isEmpty());

    // A forced line break inside a paragraph ends its line as well.
    Document umbruch;
    feld(umbruch, QStringLiteral("Die Klasse") + QChar(11) + QStringLiteral("Zeugnisse"));
    ASSERT_EQ(umbruch.body().ZeilenZahl(), 2);
    EXPECT_EQ(TrenneText(d.g, umbruch), 0);
}

TEST_F(TrenneTextTest, WenigPlatzSchlaegtNichtNach)
{
    Document doc;
    feld(doc, QStringLiteral("Die Klasse bekommt aaaaaaa Zeugnisse"));
    ASSERT_EQ(doc.body().ZeilenZahl(), 2);
    ASSERT_EQ(PlatzInZeile(doc, 0, richtext::defaultFont()), 1);
    EXPECT_EQ(TrenneText(d.g, doc), 0);
    EXPECT_TRUE(d.g.AktTrenn.wert(TrennSatz::TR_WORT).isEmpty());
}

// The dictionary ignores the punctuation; the column counts the opening bracket.
TEST_F(TrenneTextTest, SatzzeichenZaehlenInDerSpalte)
{
    Document doc;
    feld(doc, satz(2, QStringLiteral("(Zeugnisse),")));
    ASSERT_EQ(zeilen(doc.body()).value(1), QStringLiteral("(Zeugnisse), am Ende des "));
    EXPECT_EQ(TrenneText(d.g, doc), 1);
    EXPECT_EQ(zeilen(doc.body()).value(0), QStringLiteral("Die Klasse bekommt aa (Zeug~"));
    EXPECT_EQ(zeilen(doc.body()).value(1), QStringLiteral("nisse), am Ende des Jahres."));
}

// An optional hyphen already in the word is stepped over when the column is counted, so the
// new one lands behind the dictionary's part ("WWW"), not one character early.
TEST_F(TrenneTextTest, VorhandeneTrennstricheZaehlenMit)
{
    Document doc;
    feld(doc, QStringLiteral("Die Klasse bekommt ") + QString(11, QLatin1Char('i')) + QStringLiteral(" WW") + Weich +
                  QStringLiteral("WWabc am Ende des Jahres."));
    ASSERT_EQ(zeilen(doc.body()).value(1), QStringLiteral("WW~WWabc am Ende des "));
    ASSERT_EQ(PlatzInZeile(doc, 0, richtext::defaultFont()), 3);
    EXPECT_EQ(TrenneText(d.g, doc), 1);
    EXPECT_EQ(zeilen(doc.body()).value(1), QStringLiteral("WW~W~Wabc am Ende des "));
    EXPECT_EQ(TrenneText(d.g, doc), 0);
}

// Lines are followed through the whole body: the wrap lies on the third page.
TEST_F(TrenneTextTest, FolgtDenZeilenUeberAlleSeiten)
{
    Document doc;
    feld(doc, QStringLiteral("Eins.\nZwei.\nDrei.\nVier.\nFünf.\nSechs.\n") + satz(2));
    doc.setPapierHoehe(700); // two lines of 276 twips to a page
    ASSERT_GE(doc.SeitenZahl(), 3);
    const int zeug = int(doc.body().text().indexOf(QStringLiteral("Zeugnisse")));
    ASSERT_GE(doc.eingabePosition(zeug)[0], 3);

    EXPECT_EQ(TrenneText(d.g, doc), 1);
    const QString text = doc.body().text();
    EXPECT_EQ(text.count(Weich), 1);
    EXPECT_EQ(text.indexOf(Weich), zeug + 4);
    EXPECT_EQ(zeilen(doc.body()).value(6), QStringLiteral("Die Klasse bekommt aa Zeug~"));
}

// The room is counted in the font of the text itself: in Times New Roman 24 pt the end of the
// line has room for 3, where Arial 12 pt would count 6 and put a hyphen after "Zeug" that
// the line cannot take. With room for 5 the part moves up.
TEST_F(TrenneTextTest, MisstMitDerSchriftDesTextes)
{
    auto gross = [](Document& doc, const QString& text) {
        feld(doc, text, 10);
        richtext::CharAttributes ca;
        ca.family = QStringLiteral("Times New Roman");
        ca.pointSize = 24;
        doc.body().setCharAttributes(0, doc.body().length(), ca);
    };
    Document doc;
    gross(doc, satz(3));
    const QFont schrift = SchriftAn(doc.body(), doc.body().ZeilenAnfang(1));
    EXPECT_EQ(QFontInfo(schrift).family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(schrift.pointSizeF(), 24.0);

    QFont f = schrift;
    f.setHintingPreference(QFont::PreferNoHinting);
    const int a = qRound(QFontMetricsF(f, richtext::layoutDevice()).horizontalAdvance(QLatin1Char('a')));
    const double frei = 10 * richtext::TwipsPerCm - doc.body().ZeilenAusdehnung(0)[2];
    EXPECT_EQ(PlatzInZeile(doc, 0, schrift), richtext::roundHalfEven(frei / a) - 1);
    EXPECT_EQ(PlatzInZeile(doc, 0, schrift), 3);
    EXPECT_EQ(PlatzInZeile(doc, 0, richtext::defaultFont()), 6);
    EXPECT_EQ(TrenneText(d.g, doc), 0);

    Document passt;
    gross(passt, satz(1));
    EXPECT_EQ(TrenneText(d.g, passt), 1);
    EXPECT_EQ(zeilen(passt.body()).value(0), QStringLiteral("Die Klasse bekommt a Zeug~"));
}

} // namespace
