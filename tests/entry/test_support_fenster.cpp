// The learning-support and grade-2 windows on a small special-school class, offscreen:
// ZeugnLB3 on two pupils with a 2- and a 6-character module key (saving twice writes the same
// files and record, positions 47 and 50 of the report data and the formatting stay), its
// refusal of kind U, ZeugnGJ2 opened by its name (never chosen by the dispatcher, FORMULAR
// kept, a stored code outside its list left alone), and the question before ZeugnGJ1's
// grade-2 reset.
#include "EntryFixture.h"
#include "TestAnwendung.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/support/FoerderBeschreibung.h"
#include "entry/support/ui/FoerderFenster.h"
#include "entry/verbal/ui/VerbalFenster.h"
#include "platform/richtext/ui/TextControl.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/ZeigeZeugnis.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace velto;
using namespace velto::testing;

namespace {

QByteArray lesen(const QString& pfad)
{
    QFile f(DateiPfad(pfad));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Types a key sequence at the start of a remark field and Return; the field's text after it.
QString schluesselTippen(VerbalFenster& v, int feld, const QString& folge)
{
    richtext::TextControl* tc = v.feld(feld)->control();
    tc->setFocus();
    tc->setSelStart(0);
    for (QChar c : folge)
        QTest::keyClick(tc, c.toLatin1());
    QTest::keyClick(tc, Qt::Key_Return);
    return tc->text();
}

// A special school's class "L/3" (grade 3, learning support) with Adler (kind J) and Berg
// (kind Z), report-data positions 47 and 50 marked, a report form stored; the modules "AB"
// and "LERNEN"; the sections of the windows.
class GenBFensterTest : public EntryFixture {
protected:
    void SetUp() override
    {
        velto::testing::TestAnwendung();
        EntryFixture::SetUp();
        b = DatensatzBauer();
        b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("SVS"));
        b.schule().setText(SchulSatz::S_SCHULJAHR, QStringLiteral("2025/26"));
        klasse(QStringLiteral("L/3"), 3, QStringLiteral("SLB"));
        b.baustein("AB", "ASOV_A", "Er hilft gern.", "Sie hilft gern.", "er hilft gern.", "sie hilft gern.");
        b.baustein("LERNEN", "CIUM_A", "Er lernt mit Ausdauer.", "Sie lernt mit Ausdauer.", "er lernt mit Ausdauer.",
                   "sie lernt mit Ausdauer.");
        const QString lb3 = QStringLiteral("16.0,3.0\n16.0,2.5\n12.5,1.2\n12.5,3.0\n12.5,2.5\n12.5,2.5\n12.5,1.5\n16.0,4.0\n");
        QString dreizehn;
        for (int i = 0; i < 13; ++i)
            dreizehn += QStringLiteral("12.5,2.0\n");
        einstellungen = QStringLiteral("[ZeugnLB3]\n") + lb3 + QStringLiteral("[ZeugnLB1]\n") + lb3
            + QStringLiteral("12.5,1.5\n") + QStringLiteral("[ZeugnLB2]\n") + dreizehn;
    }
    void klasse(const QString& name, int stufe, const QString& fsp, QChar zweiteArt = QLatin1Char('Z'))
    {
        b.klasse(name, stufe);
        int n = 0;
        for (const char* familie : {"Adler", "Berg"}) {
            SchuelerSatz* s = b.schueler(name, QString::fromLatin1(familie), QStringLiteral("Kim"),
                                         n == 0 ? QStringLiteral("W") : QStringLiteral("M"));
            QString z = DatensatzBauer::leereZeugnisdaten(n == 0 ? QLatin1Char('J') : zweiteArt, fsp);
            z[46] = QLatin1Char('X'); // position 47
            z[49] = QLatin1Char('Y'); // position 50
            z[54] = QLatin1Char('-');
            z[55] = QLatin1Char('-');
            s->setText(SchuelerSatz::ZEUGNISDATEN, z);
            s->setText(SchuelerSatz::FORMULAR, QStringLiteral("SVS_FORM"));
            ++n;
        }
    }
    std::unique_ptr<VerbalFenster> fenster(ZeugnisFenster f)
    {
        auto v = std::make_unique<VerbalFenster>(g, *FoerderBeschreibung(f));
        EXPECT_TRUE(v->laden());
        v->show();
        return v;
    }
    QString datei(const QString& art, int pos, const char* name, int feld) const
    {
        return daten + BemerkungsdateiName(art, QStringLiteral("L/3"), pos, QString::fromLatin1(name), feld);
    }
    // Everything a save writes for the pupil at `pos`: the record and the remark files.
    QByteArray stand(const QString& art, int pos, const char* name, int felder)
    {
        QByteArray s = lesen(daten + QStringLiteral("DZSN.DAT"));
        for (int i = 0; i < felder; ++i)
            s += lesen(datei(art, pos, name, i));
        return s;
    }
};

} // namespace

TEST_F(GenBFensterTest, LearningSupportSaveIsIdempotentAndKeepsWhatItDoesNotOwn)
{
    laden(1);
    // A formatted remark of field 3 from an earlier save.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Liest {\\b fett} vor.\\par}";
    {
        QFile f(DateiPfad(datei("J", 1, "Adler", 3)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf);
    }
    {
        auto v = fenster(ZeugnisFenster::ZeugnLB3);
        EXPECT_EQ(v->objectName(), "ZeugnLB3");
        // The hidden religion field is loaded and saved but never shown.
        EXPECT_FALSE(v->feld(2)->control()->isVisibleTo(v.get()));
        const QString t = schluesselTippen(*v, 0, "#AB#LERNEN");
        EXPECT_TRUE(t.startsWith("Sie hilft gern. ")) << t.toStdString();
        // Typed into the empty-field mark, the modules take its place.
        EXPECT_TRUE(t.endsWith("lernt mit Ausdauer. ")) << t.toStdString();
        EXPECT_FALSE(t.contains("-/-")) << t.toStdString();
        v->notenFeld(1)->setText("2");
        emit v->notenFeld(1)->editingFinished();
        ASSERT_TRUE(v->beenden());
    }
    const QByteArray erst = stand("J", 1, "Adler", 8);
    ASSERT_TRUE(SchuelerLesen(g, 1));
    const QString z = g.AktSchueler.text(SchuelerSatz::ZEUGNISDATEN);
    EXPECT_EQ(z.at(46), QChar('X'));
    EXPECT_EQ(z.at(49), QChar('Y'));
    EXPECT_EQ(z.at(5), QChar('2'));
    // Parts 8 and 9 are the window's in memory only: the own-remark flag stays as stored.
    EXPECT_EQ(z.at(56), QChar('N'));
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::FORMULAR).trimmed(), "SVS_FORM");
    EXPECT_TRUE(lesen(datei("J", 1, "Adler", 3)).contains("\\b")) << "the formatting of a field stays";
    EXPECT_TRUE(QFile::exists(DateiPfad(datei("J", 1, "Adler", 2))));

    // Opened and saved again without an edit: not a byte changes.
    {
        auto v = fenster(ZeugnisFenster::ZeugnLB3);
        ASSERT_TRUE(v->beenden());
    }
    EXPECT_EQ(stand("J", 1, "Adler", 8), erst);

    // The second pupil through the window's navigation, with the same rules.
    {
        auto v = fenster(ZeugnisFenster::ZeugnLB3);
        v->GeheZuSchueler(2);
        EXPECT_TRUE(v->ergebnis().weiter);
        EXPECT_EQ(v->ergebnis().listenPos, 2);
        EXPECT_EQ(v->ergebnis().seite, 0);
    }
    ASSERT_TRUE(SchuelerLesen(g, 2));
    g.KlSchuelerPos = 2;
    {
        auto v = fenster(ZeugnisFenster::ZeugnLB3);
        EXPECT_EQ(v->windowTitle(), "Zwischenzeugnis");
        const QString t = schluesselTippen(*v, 7, "#LERNEN");
        EXPECT_TRUE(t.startsWith("Er lernt mit Ausdauer.")) << t.toStdString();
        ASSERT_TRUE(v->beenden());
    }
    const QByteArray zweit = stand("Z", 2, "Berg", 8);
    {
        auto v = fenster(ZeugnisFenster::ZeugnLB3);
        ASSERT_TRUE(v->beenden());
    }
    EXPECT_EQ(stand("Z", 2, "Berg", 8), zweit);
    ASSERT_TRUE(SchuelerLesen(g, 2));
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::ZEUGNISDATEN).mid(46, 4), "X00Y");
}

TEST_F(GenBFensterTest, LearningSupportRefusesKindU)
{
    laden(1);
    auto v = fenster(ZeugnisFenster::ZeugnLB3);
    v->zeugnisartFeld()->setText("U");
    emit v->zeugnisartFeld()->editingFinished();
    ASSERT_FALSE(dialoge->messages().isEmpty());
    EXPECT_TRUE(dialoge->messages().last().text.startsWith("von Zeugnisart: J nur Änderung nach \r\n"))
        << dialoge->messages().last().text.toStdString();
    EXPECT_EQ(v->zeugnisartFeld()->text(), "J");
    EXPECT_EQ(g.ZeugnisTeile[1], "J");
    EXPECT_FALSE(v->ergebnis().weiter);
    // The code box takes no typed code.
    EXPECT_TRUE(v->faecherspiegelFeld()->isReadOnly());
}

TEST_F(GenBFensterTest, GradeTwoWindowIsOpenedByNameOnly)
{
    b = DatensatzBauer();
    b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("SVS"));
    klasse(QStringLiteral("L/3"), 2, QStringLiteral("SLB"));
    // The German sub-areas in slots 9 to 13 of the grade-2 table.
    const char* teile[][2] = {{"DLE", "Lesen"}, {"DSC", "Schreiben"}, {"DSP", "Sprechen"}, {"DRS", "Rechtschreiben"}};
    QStringList faecher = {"K", "D", "M", "HSU", "WTG", "KU", "MU", "SP"};
    for (const auto& t : teile) {
        b.fach(QStringLiteral("9%1").arg(faecher.size()), QString::fromLatin1(t[0]), QString::fromLatin1(t[1]));
        faecher << QString::fromLatin1(t[0]);
    }
    b.faecherspiegel("2RD", "Grundschule 2", faecher);
    laden(1);
    ZeugnisFensterRegister r;
    FoerderFensterAnmelden(r);
    EXPECT_TRUE(r.angemeldet(ZeugnisFenster::ZeugnGJ2));
    EXPECT_EQ(ZeugnisFensterName(ZeugnisFenster::ZeugnGJ2), "ZeugnGJ2");
    for (const char* fsp : {"2RD", "2RZ", "SLB"})
        for (const char* art : {"J", "Z"})
            for (const char* schulart : {"VS", "SVS"})
                EXPECT_NE(ZeugnisFensterWaehlen(schulart, 2, fsp, art, true, 0).fenster, ZeugnisFenster::ZeugnGJ2);

    auto v = fenster(ZeugnisFenster::ZeugnGJ2);
    EXPECT_EQ(v->objectName(), "ZeugnGJ2");
    // Section [ZeugnLB2] of a special school; the behaviour sentences of an annual report.
    EXPECT_EQ(v->logik().abschnitt(), "ZeugnLB2");
    EXPECT_EQ(v->feld(0)->control()->text(), "Das Sozialverhalten war insgesamt  . -/-");
    EXPECT_FALSE(v->feld(11)->control()->isVisibleTo(v.get()));
    // The sub-area captions from "2RD" whatever the pupil's own table; a free slot stays empty.
    ASSERT_EQ(v->teilbereiche().size(), 5);
    EXPECT_EQ(v->teilbereiche().at(0)->text(), "Lesen");
    EXPECT_EQ(v->teilbereiche().at(3)->text(), "Rechtschreiben");
    EXPECT_EQ(v->teilbereiche().at(4)->text(), "");
    // The stored code is outside the list: leaving the box unchanged asks nothing.
    v->faecherspiegelFeld()->setFocus();
    emit v->faecherspiegelFeld()->editingFinished();
    EXPECT_TRUE(dialoge->messages().isEmpty());
    v->faecherspiegelFeld()->setText("2rd");
    emit v->faecherspiegelFeld()->editingFinished();
    ASSERT_FALSE(dialoge->messages().isEmpty());
    EXPECT_EQ(dialoge->messages().last().text, "Nur Fächerspiegel 2RD oder 2RZ oder 000 erlaubt!");
    EXPECT_EQ(v->faecherspiegelFeld()->text(), "SLB");
    ASSERT_TRUE(v->beenden());
    ASSERT_TRUE(SchuelerLesen(g, 1));
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::FORMULAR).trimmed(), "SVS_FORM") << "the save never blanks FORMULAR";
}

TEST_F(GenBFensterTest, GradeTwoResetAsksFirst)
{
    b = DatensatzBauer();
    b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("SVS"));
    klasse(QStringLiteral("L/3"), 2, QStringLiteral("SLB"));
    laden(2); // Berg, kind Z
    auto oeffnen = [&] {
        auto v = std::make_unique<VerbalFenster>(g, *VerbalBeschreibung(ZeugnisFenster::ZeugnGJ1));
        EXPECT_TRUE(v->laden());
        v->show();
        return v;
    };
    {
        auto v = oeffnen();
        for (int i = 0; i < 9; ++i)
            v->feld(i)->control()->setText(QStringLiteral("Text %1").arg(i));
        dialoge->answerMessage(MsgAnswer::No);
        v->zeugnisartFeld()->setText("J");
        emit v->zeugnisartFeld()->editingFinished();
        ASSERT_FALSE(dialoge->messages().isEmpty());
        EXPECT_EQ(dialoge->messages().last().text, RuecksetzFrage());
        EXPECT_EQ(dialoge->messages().last().buttons, MsgButtons::YesNo);
        // "Nein": the kind and every field as they were, nothing saved.
        EXPECT_FALSE(v->ergebnis().weiter);
        EXPECT_EQ(g.ZeugnisTeile[1], "Z");
        EXPECT_EQ(v->zeugnisartFeld()->text(), "Z");
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(v->feld(i)->control()->text(), QStringLiteral("Text %1").arg(i));
        EXPECT_FALSE(QFile::exists(DateiPfad(datei("Z", 2, "Berg", 0))));

        dialoge->answerMessage(MsgAnswer::Yes);
        v->zeugnisartFeld()->setText("J");
        emit v->zeugnisartFeld()->editingFinished();
        EXPECT_TRUE(v->ergebnis().weiter);
    }
    ASSERT_TRUE(SchuelerLesen(g, 2));
    EXPECT_EQ(g.ZeugnisTeile[1], "J");
    auto text = [&](int feld) {
        richtext::TextControl tc;
        tc.DatenLaden(lesen(datei("J", 2, "Berg", feld)));
        return tc.text();
    };
    EXPECT_EQ(text(0), "Text 0");
    EXPECT_EQ(text(1), "Text 1");
    for (int i = 2; i < 9; ++i)
        EXPECT_EQ(text(i), " -/-") << i;
}

TEST_F(GenBFensterTest, MissingOrShortSectionRefusesToOpen)
{
    b = DatensatzBauer();
    b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("SVS"));
    klasse(QStringLiteral("L/3"), 1, QStringLiteral("SLB"));
    const struct {
        const char* einstellungen;
        const char* meldung;
    } faelle[] = {{"[ZeugnGJ1]\n16,3\n16,3\n16,3\n16,3\n16,3\n16,3\n16,3\n16,3\n16,3\n", "[ZeugnLB1]"},
                  {"[ZeugnLB1]\n16,3\n16,3\n16,3\n16,3\n16,3\n16,3\n16,3\n16,3\n", "Bemerkungsfeld 8"}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.einstellungen);
        einstellungen = QString::fromLatin1(fall.einstellungen);
        laden(1);
        VerbalFenster v(g, *VerbalBeschreibung(ZeugnisFenster::ZeugnGJ1));
        EXPECT_FALSE(v.laden());
        ASSERT_FALSE(dialoge->messages().isEmpty());
        EXPECT_TRUE(dialoge->messages().last().text.contains(fall.meldung)) << dialoge->messages().last().text.toStdString();
    }
}
