// A settings-driven primary-school window on a real data set, offscreen: a module key typed
// into a remark field, an over-full field that refuses closing, save and reopen, a refused
// kind change, and the dispatcher opening the window for a primary-school pupil.
#include "EntryFixture.h"
#include "TestAnwendung.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/settings/ui/EinstellungsFenster.h"
#include "reporttext/ZeigeZeugnis.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace velto;
using namespace velto::testing;

namespace {

class EinstellungsFensterTest : public EntryFixture {
protected:
    void SetUp() override
    {
        velto::testing::TestAnwendung();
        EntryFixture::SetUp();
        b.baustein("LOB", "SOV001", "Er arbeitet fleißig.", "Sie arbeitet fleißig.", "", "");
    }
    std::unique_ptr<EinstellungsFenster> fenster()
    {
        auto f = std::make_unique<EinstellungsFenster>(g, ZeugnisFenster::Zeugnis_G_ZZ3_JZ34);
        EXPECT_TRUE(f->laden(0, "Zeugnis_G_ZZ3_JZ34"));
        return f;
    }
};

void tippe(TextControl* tc, const QString& text)
{
    for (QChar c : text)
        QTest::keyClick(tc, c.toLatin1());
}

} // namespace

TEST_F(EinstellungsFensterTest, ModuleKeyExpandsInTheField)
{
    laden(1);
    auto f = fenster();
    f->show();
    TextControl* tc = f->feld(0)->control();
    tc->setFocus();
    tc->setSelStart(0);
    tippe(tc, "#LOB");
    QTest::keyClick(tc, Qt::Key_Return);
    EXPECT_TRUE(tc->text().startsWith("Sie arbeitet fleißig. ")) << tc->text().toStdString();
    // The field held only the empty-field mark: what was typed replaced it.
    EXPECT_FALSE(tc->text().contains("-/-")) << tc->text().toStdString();
}

TEST_F(EinstellungsFensterTest, OverfullFieldRefusesClosingAndSavesNothing)
{
    laden(1);
    auto f = fenster();
    f->show();
    TextControl* tc = f->feld(2)->control(); // 1 cm of space
    tc->setText(QString("Ein langer Satz. ").repeated(80));
    EXPECT_FALSE(f->beenden());
    ASSERT_FALSE(dialoge->messages().isEmpty());
    EXPECT_EQ(dialoge->messages().last().text, "Zu viele Bemerkungszeilen");
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(QFile::exists(daten + "J_3-a_1_Adler_2.RTF"));
    // The page of the over-full field is the one shown.
    EXPECT_EQ(f->logik().aktSeite, 0);
}

TEST_F(EinstellungsFensterTest, SaveAndReopen)
{
    laden(2);
    {
        auto f = fenster();
        f->show();
        f->feld(9)->control()->setText("Kim liest gern.");
        f->notenFeld(1)->setText("2");
        emit f->notenFeld(1)->editingFinished();
        ASSERT_TRUE(f->beenden());
        EXPECT_FALSE(f->ergebnis().weiter);
    }
    EXPECT_TRUE(QFile::exists(daten + "J_3-a_2_Berg_9.RTF"));
    g.ZeugnisTeile = {};
    auto f = fenster();
    EXPECT_EQ(f->feld(9)->control()->text(), "Kim liest gern.");
    EXPECT_EQ(f->notenFeld(1)->text(), "2");
    EXPECT_EQ(g.ZeugnisTeile[3].at(1), QChar('2'));
}

TEST_F(EinstellungsFensterTest, RefusedKindChangeKeepsEverything)
{
    laden(1);
    auto f = fenster();
    f->show();
    f->zeugnisartFeld()->setText("U"); // grade 3: only Z and J
    emit f->zeugnisartFeld()->editingFinished();
    ASSERT_FALSE(dialoge->messages().isEmpty());
    EXPECT_EQ(dialoge->messages().last().text, "Von Zeugnisart J nur Änderung nach \r\nZJ erlaubt!");
    EXPECT_EQ(f->zeugnisartFeld()->text(), "J");
    EXPECT_EQ(g.ZeugnisTeile[1], "J");

    // An allowed change with an over-full field is refused before anything is written.
    f->feld(2)->control()->setText(QString("Ein langer Satz. ").repeated(80));
    f->zeugnisartFeld()->setText("Z");
    emit f->zeugnisartFeld()->editingFinished();
    ASSERT_FALSE(dialoge->messages().isEmpty());
    EXPECT_EQ(dialoge->messages().last().text, "Zu viele Bemerkungszeilen");
    EXPECT_EQ(g.ZeugnisTeile[1], "J");
    EXPECT_FALSE(f->ergebnis().weiter);
}

TEST_F(EinstellungsFensterTest, KindChangeSavesAndHandsBack)
{
    laden(1);
    auto f = fenster();
    f->show();
    f->zeugnisartFeld()->setText("z");
    emit f->zeugnisartFeld()->editingFinished();
    EXPECT_TRUE(f->ergebnis().weiter);
    EXPECT_EQ(f->ergebnis().listenPos, 1);
    ASSERT_TRUE(SchuelerLesen(g, 1));
    EXPECT_EQ(g.ZeugnisTeile[1], "Z");
    EXPECT_TRUE(QFile::exists(daten + "Z_3-a_1_Adler_0.RTF"));
}

TEST_F(EinstellungsFensterTest, NavigationBoundsAndNextPupil)
{
    laden(3);
    auto f = fenster();
    f->show();
    f->GeheZuSchueler(4);
    ASSERT_FALSE(dialoge->messages().isEmpty());
    EXPECT_EQ(dialoge->messages().last().text, "Letzter Datensatz!");
    EXPECT_FALSE(f->ergebnis().weiter);
    f->GeheZuSchueler(2);
    EXPECT_TRUE(f->ergebnis().weiter);
    EXPECT_EQ(f->ergebnis().listenPos, 2);
}

TEST_F(EinstellungsFensterTest, DispatcherOpensTheWindow)
{
    laden(1);
    ZeugnisFensterRegister r;
    EinstellungsFensterAnmelden(r);
    // The window closes itself once it is up: the dispatcher returns to the selection.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<EinstellungsFenster*>(w); f && f->isVisible())
                f->beenden();
    });
    qint16 seite = 0;
    EXPECT_TRUE(ZeigeZeugnis(g, r, SchuelerAnPosition, g.ZeugnisTeile[2], g.ZeugnisTeile[1], seite));
    // Left without an edit: nothing written.
    EXPECT_FALSE(QFile::exists(daten + "J_3-a_1_Adler_0.RTF"));
}

TEST_F(EinstellungsFensterTest, SportExemptionPutsItsSentenceInFrontOnce)
{
    laden(1);
    auto f = fenster();
    f->show();
    QApplication::setActiveWindow(f.get());
    g.ZeugnisTeile[7] = "-";
    TextControl* ziel = f->feld(9)->control(); // indivLernentwicklungIndex=9
    ziel->setText("Kim liest gern.");
    // A typed key moves on; leaving the box stores it with its key text.
    auto tippe = [&](const char* taste) {
        f->sportFeld()->setFocus();
        f->sportFeld()->selectAll();
        QTest::keyClicks(f->sportFeld(), taste);
    };
    tippe("v");
    EXPECT_FALSE(f->sportFeld()->hasFocus());
    EXPECT_EQ(g.ZeugnisTeile[7], "V");
    EXPECT_EQ(f->findChild<QLabel*>("EntSchlLbl1")->text(), "vom Sportunterricht befreit");
    EXPECT_EQ(ziel->text(), "Die Schülerin war vom Unterricht im Fach Sport befreit. Kim liest gern.");
    // From one code to another adds nothing.
    tippe("t");
    EXPECT_EQ(g.ZeugnisTeile[7], "T");
    EXPECT_EQ(ziel->text(), "Die Schülerin war vom Unterricht im Fach Sport befreit. Kim liest gern.");
    // Keys outside the set are refused.
    tippe("x");
    EXPECT_EQ(g.ZeugnisTeile[7], "T");
    EXPECT_EQ(f->sportFeld()->text(), "T");
}

TEST_F(EinstellungsFensterTest, ManualHyphenGoesToTheLastFocusedField)
{
    laden(1);
    auto f = fenster();
    f->show();
    TextControl* tc = f->feld(1)->control();
    tc->setText("Rechtschreibung");
    tc->setFocus();
    QApplication::processEvents();
    tc->setSelStart(6);
    f->findChild<QPushButton*>("cmdTrMl")->click();
    EXPECT_EQ(tc->text(), QString("Rechts") + QChar(31) + "chreibung");
}

TEST_F(EinstellungsFensterTest, RecordMenuMovesThroughTheClass)
{
    laden(2);
    auto f = fenster();
    f->show();
    QMenu* datensatz = f->findChild<QMenu*>("menuDatenS");
    ASSERT_TRUE(datensatz);
    EXPECT_TRUE(datensatz->isEnabled());
    QAction* letzter = nullptr;
    for (QAction* a : datensatz->actions())
        if (a->text() == "&Letzter Schüler")
            letzter = a;
    ASSERT_TRUE(letzter);
    letzter->trigger();
    EXPECT_TRUE(f->ergebnis().weiter);
    EXPECT_EQ(f->ergebnis().listenPos, 3);
}

TEST_F(EinstellungsFensterTest, TransferReportAverageFollowsTheGradesAndIsStored)
{
    einstellungen.replace("[Zeugnis_G_ZZ3_JZ34]", "[Zeugnis_G_UZ4]");
    laden(1);
    EinstellungsFenster f(g, ZeugnisFenster::Zeugnis_G_UZ4);
    ASSERT_TRUE(f.laden(0, "Zeugnis_G_UZ4"));
    f.show();
    EXPECT_EQ(f.durchschnittFeld()->text(), "---"); // new pupils' grades are "."
    for (int k : {1, 2, 3}) {
        f.notenFeld(k)->setText(k == 3 ? "3" : "2");
        emit f.notenFeld(k)->editingFinished();
    }
    EXPECT_EQ(f.durchschnittFeld()->text(), "2,33");
    ASSERT_TRUE(f.beenden());
    ASSERT_TRUE(SchuelerLesen(g, 1));
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::DURCHSCHNITT), "2,33");
    // A blank recommendation reads as the first entry, and is stored as selected.
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::EIGNUNG1), "0");
}

TEST_F(EinstellungsFensterTest, FormatOfTheFirstFieldAndHyphenatingAll)
{
    laden(1);
    auto f = fenster();
    f->show();
    TextControl* null = f->feld(0)->control();
    null->setSelStart(0);
    null->setSelLength(-1);
    null->setAusrichtung(2);
    f->FormatVonFeld0();
    f->feld(5)->control()->setSelStart(0);
    EXPECT_EQ(f->feld(5)->control()->Ausrichtung(), 2);

    f->ZeigeSeite(1);
    f->AlleTrennen();
    EXPECT_EQ(f->logik().aktSeite, 0);
}

TEST_F(EinstellungsFensterTest, UnreadableRemarkFileIsReportedAndNeverWritten)
{
    laden(1);
    // A folder stands where field 4's file belongs: it exists but cannot be read as a file.
    ASSERT_TRUE(QDir(daten).mkdir("J_3-a_1_Adler_4.RTF"));
    auto f = fenster();
    // Reported once, naming the file, its field as the window labels it, and that this one
    // field stays read-only.
    ASSERT_EQ(dialoge->messages().size(), 1);
    const QString text = dialoge->messages().last().text;
    EXPECT_TRUE(text.contains("Mathematik: " + QDir::toNativeSeparators(daten) + "J_3-a_1_Adler_4.RTF")
                && text.contains("Dieses Feld bleibt gesperrt; seine Datei wird nicht überschrieben.")
                && !text.contains("Bemerkungstext"))
        << qPrintable(text);
    EXPECT_TRUE(f->feld(4)->gesperrt());
    EXPECT_TRUE(f->feld(4)->control()->Sperre());
    f->show();
    f->feld(3)->control()->setText(QStringLiteral("Kim liest gern."));
    ASSERT_TRUE(f->beenden());
    EXPECT_TRUE(QFileInfo(daten + "J_3-a_1_Adler_4.RTF").isDir());
    EXPECT_TRUE(QFile::exists(daten + "J_3-a_1_Adler_3.RTF"));
}

TEST_F(EinstellungsFensterTest, TypedKeysMoveOnAndAreStoredOnLeaving)
{
    laden(1);
    auto f = fenster();
    f->show();
    QApplication::setActiveWindow(f.get());
    f->notenFeld(2)->setFocus();
    QTest::keyClicks(f->notenFeld(2), "3");
    EXPECT_FALSE(f->notenFeld(2)->hasFocus());
    EXPECT_EQ(g.ZeugnisTeile[3].at(2), QChar('3'));
    QTest::keyClicks(f->notenFeld(2), "K"); // upper case refused
    EXPECT_EQ(f->notenFeld(2)->text(), "3");

    f->zeugnisartFeld()->setFocus();
    QTest::keyClicks(f->zeugnisartFeld(), "z");
    EXPECT_TRUE(f->ergebnis().weiter);
    ASSERT_TRUE(SchuelerLesen(g, 1));
    EXPECT_EQ(g.ZeugnisTeile[1], "Z");
    EXPECT_EQ(g.ZeugnisTeile[3].at(2), QChar('3'));
}

TEST_F(EinstellungsFensterTest, SubjectTableChangeIsCheckedByTheMaskAndItsList)
{
    b.faecherspiegel("3RD", "Grundschule 3", {"D", "M"});
    laden(1);
    int listen = 0;
    QString wahl; // empty: "Nicht auswählen"
    g.SchlboxZeigen = [&](VlGlobal&, QString& wert) {
        ++listen;
        if (wahl.isEmpty())
            return qint16(1);
        wert = wahl;
        return qint16(0);
    };
    auto f = fenster();
    f->show();
    QLineEdit* fsp = f->faecherspiegelFeld();
    // Not in the window's list: refused by the window before the mask is asked.
    fsp->setText("1RD");
    emit fsp->editingFinished();
    EXPECT_EQ(listen, 0);
    EXPECT_FALSE(f->ergebnis().weiter);
    EXPECT_EQ(fsp->text(), "3RD");
    // Allowed by the window but no subject table of the data set: the key list is offered;
    // declined, the stored code stays and nothing is saved.
    fsp->setText("3RZ");
    emit fsp->editingFinished();
    EXPECT_EQ(listen, 1);
    EXPECT_FALSE(f->ergebnis().weiter);
    EXPECT_EQ(g.ZeugnisTeile[2], "3RD");
    EXPECT_EQ(fsp->text(), "3RD");
    // Taken from the list: saved and handed back to the dispatcher.
    wahl = "3RD Grundschule 3";
    fsp->setText("3RZ");
    emit fsp->editingFinished();
    EXPECT_EQ(listen, 2);
    EXPECT_TRUE(f->ergebnis().weiter);
    ASSERT_TRUE(SchuelerLesen(g, 1));
    EXPECT_EQ(g.ZeugnisTeile[2], "3RD");
}

TEST_F(EinstellungsFensterTest, KeyBoxFrameCaptionsPerWindow)
{
    struct Fall {
        ZeugnisFenster fenster;
        const char* name;
        QString rahmen;
        QStringList beschriftungen;
    };
    const Fall faelle[] = {
        // Under the heading each box keeps its caption beside it, so a teacher sees which is which.
        {ZeugnisFenster::Zeugnis_G_ZZ3_JZ34, "Zeugnis_G_ZZ3_JZ34", "Klassenziel/Sportbefr.", {"Klassenziel", "Sportbefreiung"}},
        {ZeugnisFenster::Zeugnis_G_UZ4, "Zeugnis_G_UZ4", "Klassenziel/Sportbefr.", {"Klassenziel", "Sportbefreiung"}},
        {ZeugnisFenster::Zeugnis_G_ZZ12_JZ1, "Zeugnis_G_ZZ12_JZ1", "", {"Klassenziel", "Sportbefreiung"}},
    };
    const QString abschnitt = einstellungen;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        einstellungen = abschnitt;
        einstellungen.replace("[Zeugnis_G_ZZ3_JZ34]", QStringLiteral("[%1]").arg(fall.name));
        laden(1);
        EinstellungsFenster f(g, fall.fenster);
        ASSERT_TRUE(f.laden(0, fall.name));
        auto* rahmen = f.findChild<QGroupBox*>("Frame1");
        ASSERT_TRUE(rahmen);
        EXPECT_EQ(rahmen->title(), fall.rahmen);
        // The captions inside the frame, the boxes' key texts left out.
        QStringList beschriftungen;
        for (QLabel* l : rahmen->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (rahmen->geometry().contains(l->geometry()) && !l->objectName().startsWith("EntSchlLbl"))
                beschriftungen << l->text();
        EXPECT_EQ(beschriftungen, fall.beschriftungen);
        for (const char* box : {"Klassenziel", "SportBefr"}) {
            auto* b = f.findChild<QLineEdit*>(box);
            ASSERT_TRUE(b);
            EXPECT_EQ(b->parentWidget(), rahmen->parentWidget());
            EXPECT_TRUE(rahmen->geometry().contains(b->geometry()));
        }
    }
}

// Escape leaves like the close box, which saves: pressed on the window, and the teacher's way,
// typing in a remark field and pressing Escape with the focus still there.
TEST_F(EinstellungsFensterTest, EscapeSavesLikeClosing)
{
    const struct {
        const char* text;
        bool imFeld;
    } faelle[] = {{"Kim liest gern.", false}, {"Kim rechnet gern.", true}};
    for (const auto& fall : faelle) {
        laden(2);
        auto f = fenster();
        f->show();
        QApplication::setActiveWindow(f.get());
        TextControl* tc = f->feld(9)->control();
        tc->setFocus();
        if (fall.imFeld) {
            QTest::keyClicks(tc, fall.text);
            QTest::keyClick(tc, Qt::Key_Escape);
        } else {
            tc->setText(fall.text);
            QTest::keyClick(f.get(), Qt::Key_Escape);
        }
        for (int i = 0; i < 100 && f->isVisible(); ++i)
            QTest::qWait(20);
        EXPECT_FALSE(f->isVisible()) << fall.text;
        QFile datei(daten + "J_3-a_2_Berg_9.RTF");
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
        EXPECT_TRUE(datei.readAll().contains(fall.text)) << fall.text;
    }
}

TEST_F(EinstellungsFensterTest, OverfullStoredRemarkIsLeftUnchangedWithoutWriting)
{
    laden(1);
    {
        // Field 2 (1 cm of space) as stored: far too long for the card.
        TextControl tc;
        tc.setText(QString("Ein langer Satz. ").repeated(80));
        QFile f(daten + "J_3-a_1_Adler_2.RTF");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tc.DatenHolen());
    }
    auto inhalt = [&] {
        QMap<QString, QByteArray> m;
        for (const QString& n : QDir(daten).entryList(QDir::Files)) {
            QFile f(daten + n);
            if (f.open(QIODevice::ReadOnly))
                m.insert(n, f.readAll());
        }
        return m;
    };
    const auto vorher = inhalt();
    auto f = fenster();
    f->show();
    // The notice comes once the window shows: waited for, a backstop far beyond.
    (void)QTest::qWaitFor([&] { return !dialoge->messages().isEmpty(); }, 10000);
    ASSERT_FALSE(dialoge->messages().isEmpty());
    EXPECT_TRUE(dialoge->messages().last().text.contains(QStringLiteral("schon beim Öffnen zu lang")));
    EXPECT_FALSE(f->geaendert());
    EXPECT_TRUE(f->beenden());
    EXPECT_TRUE(inhalt() == vorher);
}
