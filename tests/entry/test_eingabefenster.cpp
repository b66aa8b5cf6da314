// A window made from a description alone (no code of its own), offscreen: what the other
// entry windows rely on when they are added as data: pages, the sentence field, a key box,
// its own kind-change rule, the page not handed on, line-based space limits.
#include "../common/ModalFenster.h"
#include "EntryFixture.h"
#include "TabelleEinfuegen.h"
#include "TestAnwendung.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/common/Vorschau.h"
#include "editor/ui/F_Trng.h"
#include "entry/common/ui/EingabeFenster.h"
#include "platform/richtext/ui/Leisten.h"
#include "platform/spell/Spell.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Stapeldruck.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QDateTime>
#include <QSysInfo>
#include <unistd.h>

using namespace velto;
using namespace velto::testing;

namespace {

FensterBeschreibung beschreibung(PlatzMass mass = PlatzMass::Cm)
{
    FensterBeschreibung f;
    f.name = QStringLiteral("TestFenster");
    for (int i = 0; i < 3; ++i) {
        BemerkungsfeldBeschreibung b;
        b.nr = i;
        b.seite = i == 2 ? 1 : 0;
        b.entwurf = QRect(0, 840 + 1500 * (i % 2), 8000, 1200);
        b.ueberschrift = QStringLiteral("Feld %1").arg(i);
        b.ueberschriftOben = true;
        f.felder << b;
    }
    // A class-goal box that takes every key and leaves the check to the key list.
    SchluesselfeldBeschreibung ziel;
    ziel.name = QStringLiteral("Klassenziel");
    ziel.teil = 6;
    ziel.maskenFeld = 49;
    ziel.ort = QRect(9000, 4440, 255, 285);
    ziel.satz = SchluesselSatz::Vorrueckung;
    f.schluessel << ziel;
    f.noten << NotenfeldBeschreibung{1, 0, QRect(9000, 840, 495, 285), 4, {}};
    SchluesselfeldBeschreibung sport;
    sport.name = QStringLiteral("SportBefr");
    sport.teil = 7;
    sport.maskenFeld = 51;
    sport.ort = QRect(9000, 3840, 255, 285);
    sport.zeichen = [](const QString&, QChar c) { return SportZeichen(c); };
    sport.satz = SchluesselSatz::SportBefreit;
    f.schluessel << sport;
    f.satzMitLeerzeichen = false;
    f.seiteMerken = false;
    f.platzMass = mass;
    f.zeugnisartWechsel = [](const WechselLage&, const QString& alt, const QString& neu) {
        if (alt == QLatin1String("J") && neu == QLatin1String("Z"))
            return Wechselpruefung{Wechselpruefung::Erlaubt, {}, {}};
        return Wechselpruefung{Wechselpruefung::Abgelehnt, QStringLiteral("nur Z"), QStringLiteral("Ändern der Zeugnisart")};
    };
    return f;
}

class EingabeFensterTest : public EntryFixture {
protected:
    void SetUp() override
    {
        velto::testing::TestAnwendung();
        EntryFixture::SetUp();
        einstellungen += QStringLiteral("[TestFenster]\n10.0,3.0\n10.0,1.0\n10.0,2.0\n");
    }
    std::unique_ptr<EingabeFenster> fenster(qint16 seite = 0)
    {
        auto f = std::make_unique<EingabeFenster>(g, std::make_unique<EingabeZeugnis>(g, m_b));
        EXPECT_TRUE(f->laden(seite, QStringLiteral("TestFenster")));
        return f;
    }
    FensterBeschreibung m_b = beschreibung();
};

} // namespace

TEST_F(EingabeFensterTest, OpensFromTheDescriptionAlone)
{
    laden(1);
    auto f = fenster(1);
    EXPECT_EQ(f->windowTitle(), "Jahreszeugnis");
    EXPECT_EQ(f->findChild<QStackedWidget*>()->count(), 2);
    EXPECT_EQ(f->findChild<QStackedWidget*>()->currentIndex(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f->feld(i)->control()->text(), " -/-");
    EXPECT_EQ(f->feld(3), nullptr);
    EXPECT_TRUE(f->notenFeld(0));
    EXPECT_EQ(f->notenFeld(1), nullptr);
    EXPECT_TRUE(f->klassenzielFeld());
    ASSERT_TRUE(f->sportFeld());
    EXPECT_TRUE(f->findChild<QPushButton*>("CmdSeite1"));
}

// A field that holds only the empty-field mark has it chosen when the teacher enters it, so
// that what he types replaces the mark; a field with text of its own keeps its text.
TEST_F(EingabeFensterTest, TypingIntoAnEmptyFieldReplacesTheMark)
{
    laden(1);
    auto f = fenster();
    f->show();
    QApplication::setActiveWindow(f.get());
    QList<TextControl*> sichtbar;
    for (int i = 0; i < 3; ++i)
        if (f->feld(i)->control()->isVisible())
            sichtbar << f->feld(i)->control();
    ASSERT_GE(sichtbar.size(), 2);
    TextControl* leer = sichtbar[0];
    ASSERT_EQ(leer->text(), " -/-");
    leer->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(leer, "Sie");
    EXPECT_EQ(leer->text(), "Sie");
    TextControl* voll = sichtbar[1];
    voll->setText("Er liest gern.");
    voll->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(voll, "X");
    EXPECT_TRUE(voll->text().contains("Er liest gern.")) << voll->text().toStdString();
}

TEST_F(EingabeFensterTest, KeyBoxSentenceGoesToTheLastFieldWithoutSeparator)
{
    laden(1);
    auto f = fenster();
    f->show();
    QApplication::setActiveWindow(f.get());
    g.ZeugnisTeile[7] = "-";
    f->feld(2)->control()->setText("Kim malt gern.");
    f->sportFeld()->setFocus();
    QTest::keyClicks(f->sportFeld(), "t");
    EXPECT_EQ(g.ZeugnisTeile[7], "T");
    EXPECT_EQ(f->feld(2)->control()->text(), "Die Schülerin war vom Unterricht im Fach Sport teilweise befreit.Kim malt gern.");
}

// The key list as the tests script it: every call counted, the answer given by `wahl`
// (empty: "Nicht auswählen").
struct ListenSkript {
    int aufrufe = 0;
    QString wahl;
    void installieren(VlGlobal& g)
    {
        g.SchlboxZeigen = [this](VlGlobal&, QString& wert) {
            ++aufrufe;
            if (wahl.isEmpty())
                return qint16(1);
            wert = wahl;
            return qint16(0);
        };
    }
};

TEST_F(EingabeFensterTest, KeyBoxesAreCheckedAgainstTheMaskOnLeaving)
{
    laden(1);
    ListenSkript liste;
    liste.installieren(g);
    auto f = fenster();
    f->show();
    QApplication::setActiveWindow(f.get());
    g.ZeugnisTeile[6] = "-";
    QLineEdit* ziel = f->klassenzielFeld();

    // A key no list line begins with offers the list; declining keeps the stored key and the
    // focus, and puts no sentence in.
    ziel->setFocus();
    QTest::keyClicks(ziel, "x");
    EXPECT_EQ(liste.aufrufe, 1);
    EXPECT_EQ(g.ZeugnisTeile[6], "-");
    EXPECT_EQ(ziel->text(), "-");
    EXPECT_TRUE(ziel->hasFocus());
    EXPECT_EQ(f->feld(2)->control()->text(), " -/-");

    // A known key passes without the list, shows its key text and puts its sentence in front.
    ziel->selectAll();
    QTest::keyClicks(ziel, "n");
    EXPECT_EQ(liste.aufrufe, 1);
    EXPECT_EQ(g.ZeugnisTeile[6], "N");
    EXPECT_EQ(f->findChild<QLabel*>("EntSchlLbl0")->text(), "Klassenziel nicht erreicht");
    EXPECT_TRUE(f->feld(2)->control()->text().startsWith("Die Schülerin darf nicht vorrücken.")) << f->feld(2)->control()->text().toStdString();

    // Leaving with the stored key unchanged shows no list.
    ziel->setFocus();
    f->sportFeld()->setFocus();
    EXPECT_EQ(liste.aufrufe, 1);
}

TEST_F(EingabeFensterTest, F1InAGradeBoxPicksFromTheKeyList)
{
    laden(1);
    ListenSkript liste;
    liste.installieren(g);
    auto f = fenster();
    f->show();
    QApplication::setActiveWindow(f.get());
    QLineEdit* note = f->notenFeld(0);
    note->setFocus();
    liste.wahl = "2 gut";
    QTest::keyClick(note, Qt::Key_F1);
    EXPECT_EQ(liste.aufrufe, 1);
    EXPECT_EQ(g.AktFeldNr, 4);
    EXPECT_EQ(note->text(), "2");
    EXPECT_EQ(g.ZeugnisTeile[3].at(1), QChar('2'));
    // Declined: nothing changes.
    liste.wahl.clear();
    QTest::keyClick(note, Qt::Key_F1);
    EXPECT_EQ(g.ZeugnisTeile[3].at(1), QChar('2'));
    // A typed grade is checked by the mask and stored on leaving.
    QTest::keyClicks(note, "k");
    EXPECT_EQ(g.ZeugnisTeile[3].at(1), QChar('k'));
}

TEST_F(EingabeFensterTest, OwnKindRuleAndThePageIsNotHandedOn)
{
    laden(1);
    auto f = fenster(1);
    f->show();
    QApplication::setActiveWindow(f.get());
    f->zeugnisartFeld()->setFocus();
    QTest::keyClicks(f->zeugnisartFeld(), "a");
    EXPECT_FALSE(f->ergebnis().weiter);
    ASSERT_FALSE(dialoge->messages().isEmpty());
    EXPECT_EQ(dialoge->messages().last().text, "nur Z");
    EXPECT_EQ(g.ZeugnisTeile[1], "J");

    f->zeugnisartFeld()->setFocus();
    QTest::keyClicks(f->zeugnisartFeld(), "z");
    ASSERT_TRUE(f->ergebnis().weiter);
    EXPECT_EQ(f->ergebnis().seite, 0);
    ASSERT_TRUE(SchuelerLesen(g, 1));
    EXPECT_EQ(g.ZeugnisTeile[1], "Z");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(QFile::exists(daten + QStringLiteral("Z_3-a_1_Adler_%1.RTF").arg(i))) << i;
}

TEST_F(EingabeFensterTest, SpaceLimitsInCardLines)
{
    laden(1);
    const FensterBeschreibung zeilen = beschreibung(PlatzMass::Zeilen);
    EingabeZeugnis z(g, zeilen);
    ASSERT_TRUE(z.oeffnen(QStringLiteral("TestFenster"), 0));
    const QList<Platzgrenze> gr = z.grenzen();
    ASSERT_EQ(gr.size(), 3);
    EXPECT_DOUBLE_EQ(gr[0].cm, 3 * CmProZeile);
    EXPECT_EQ(gr[0].praefix, "Platz im Zeugnis: ");
    EXPECT_DOUBLE_EQ(gr[1].cm, 1 * CmProZeile);
}

TEST_F(EingabeFensterTest, PreviewSavesHandsThePupilOnAndShowsItAnew)
{
    laden(2);
    struct Zuruecksetzen {
        ~Zuruecksetzen() { setVorschauDienst({}); }
    } zuruecksetzen;
    QList<VorschauAuftrag> auftraege;
    QString vorherGespeichert;
    setVorschauDienst([&](VlGlobal& gl, const VorschauAuftrag& a) {
        auftraege << a;
        // The preview finds what the window saved, and writes an edited remark back.
        vorherGespeichert = BemerkungsdateiLaden(BemerkungsdateiPfad(gl, a.druckPos, 1)).inhalt;
        QFile datei(BemerkungsdateiPfad(gl, a.druckPos, 1));
        EXPECT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write("{\\rtf1 Im Druck bearbeitet.}");
        return qint16(0);
    });
    auto f = fenster();
    f->show();
    auto* knopf = f->findChild<QPushButton*>("cmdDVorschau");
    ASSERT_TRUE(knopf->isEnabled());
    f->feld(1)->control()->setText("Vor dem Druck.");
    f->findChild<QCheckBox*>("Check1")->setChecked(true);
    knopf->click();
    ASSERT_EQ(auftraege.size(), 1);
    EXPECT_EQ(auftraege[0].druckPos, 2);
    EXPECT_TRUE(auftraege[0].zweitschrift);
    EXPECT_EQ(g.zustand<Stapeldruck>().AlsZweitschrift, -1);
    EXPECT_TRUE(vorherGespeichert.contains("Vor dem Druck.")) << vorherGespeichert.toStdString();
    EXPECT_EQ(f->feld(1)->control()->text(), "Im Druck bearbeitet.");
    EXPECT_TRUE(f->isVisible());

    // An over-full field stops the preview before anything is saved or shown.
    f->feld(0)->control()->setText(QString("Ein langer Satz. ").repeated(200));
    knopf->click();
    EXPECT_EQ(auftraege.size(), 1);
    ASSERT_FALSE(dialoge->messages().isEmpty());
    EXPECT_EQ(dialoge->messages().last().text, "Zu viele Bemerkungszeilen");
}

TEST_F(EingabeFensterTest, WithoutAnInstalledPreviewTheCommandIsDisabled)
{
    laden(1);
    auto f = fenster();
    auto* knopf = f->findChild<QPushButton*>("cmdDVorschau");
    EXPECT_FALSE(knopf->isEnabled());
    EXPECT_FALSE(knopf->toolTip().isEmpty());
}

TEST_F(EingabeFensterTest, DictionaryWordsOfTheFieldAndOneSpaceCheckAfterwards)
{
    laden(1);
    auto f = fenster();
    f->show();
    QApplication::setActiveWindow(f.get());
    TextControl* tc = f->feld(1)->control();
    tc->setText("Kim liest Geschichten.");
    tc->setFocus();
    // Field 0 is over-full: closing the dictionary editor tells it once.
    f->feld(0)->control()->setText(QString("Ein langer Satz. ").repeated(200));
    dialoge->clear();
    QStringList liste;
    velto::test::imDialog<F_Trng>([&](F_Trng* w) {
        for (int i = 0; i < w->List2->count(); ++i)
            liste << w->List2->item(i)->text();
        w->close();
    });
    f->TrenndateiPflegen();
    EXPECT_EQ(liste, QStringList({"Kim", "liest", "Geschichten"}));
    int ueberfuellt = 0;
    for (const auto& m : dialoge->messages())
        ueberfuellt += m.text == "Zu viele Bemerkungszeilen";
    EXPECT_EQ(ueberfuellt, 1);
    EXPECT_EQ(f->focusWidget(), f->feld(0)->control());
}

// A remark takes plain text only: a copied table comes in as its text in every window.
TEST_F(EingabeFensterTest, PasteTakesATableAsPlainText)
{
    laden(1);
    for (bool klassisch : {true, false}) {
        SCOPED_TRACE(klassisch);
        m_b.bearbeitenKlassisch = klassisch;
        auto f = fenster();
        f->show();
        QApplication::setActiveWindow(f.get());
        TextControl* tc = f->feld(1)->control();
        const velto::testing::TabellenEinfuegung e = velto::testing::TabelleEinfuegen(*f, tc);
        EXPECT_FALSE(e.tabelle);
        EXPECT_TRUE(tc->text().contains("Vorher"));
        // The user's clipboard keeps what was copied.
        EXPECT_EQ(QApplication::clipboard()->text(), e.ablageVorher);
    }
}

TEST_F(EingabeFensterTest, OneFormattingBarAndTheWindowFitsTheScreen)
{
    laden(1);
    auto f = fenster();
    auto* leiste = f->findChild<richtext::ButtonBar*>("TXButtonBar1");
    ASSERT_TRUE(leiste);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f->feld(i)->control()->ButtonBarHandle(), leiste);
    f->groesseSetzen();
    const QRect platz = f->screen()->availableGeometry();
    const QSize noetig = f->minimumSizeHint().expandedTo(f->sizeHint());
    if (noetig.width() > platz.width() || noetig.height() > platz.height())
        EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
    else
        EXPECT_LE(f->width(), platz.width());
}

TEST_F(EingabeFensterTest, EditMenuCaptionsAndShortcutsAreWindowData)
{
    laden(1);
    struct Fall {
        bool klassisch;
        bool strgA;
        QStringList texte;
        QStringList kuerzel;
    };
    const Fall faelle[] = {
        {true, true,
         {"&Rückgängig", "&Wiederholung", "&Ausschneiden", "&Kopieren", "&Einsetzen", "Ent&fernen", "&Alles markieren"},
         {"", "", "Shift+Del", "Ctrl+Ins", "Shift+Ins", "Ctrl+X", "Ctrl+A"}},
        {true, false,
         {"&Rückgängig", "&Wiederholung", "&Ausschneiden", "&Kopieren", "&Einsetzen", "Ent&fernen", "&Alles markieren"},
         {"", "", "Shift+Del", "Ctrl+Ins", "Shift+Ins", "Ctrl+X", ""}},
        {false, true,
         {"&Rückgängig", "&Wiederholen", "&Ausschneiden", "&Kopieren", "&Einfügen", "&Alles markieren"},
         {"", "", "Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+A"}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.texte.join(' ').toStdString() + (fall.strgA ? " Ctrl+A" : ""));
        m_b.bearbeitenKlassisch = fall.klassisch;
        m_b.allesMarkierenStrgA = fall.strgA;
        auto f = fenster();
        auto* menue = f->findChild<QMenu*>("mbearb");
        ASSERT_TRUE(menue);
        QStringList texte, kuerzel;
        for (QAction* a : menue->actions()) {
            texte << a->text();
            kuerzel << a->shortcut().toString(QKeySequence::PortableText);
        }
        EXPECT_EQ(texte, fall.texte);
        EXPECT_EQ(kuerzel, fall.kuerzel);
        EXPECT_EQ(f->findChild<QAction*>("mbearbEntf") != nullptr, fall.klassisch);
    }
}

TEST_F(EingabeFensterTest, RemoveCutsTheSelectionAndCopyIsPlainText)
{
    laden(1);
    auto f = fenster();
    f->show();
    QApplication::setActiveWindow(f.get());
    TextControl* tc = f->feld(0)->control();
    auto auswahl = [tc](const QString& text, int start, int laenge) {
        tc->setText(text);
        tc->setFocus();
        tc->setSelStart(start);
        tc->setSelLength(laenge);
    };
    auswahl("Kim liest gern.", 4, 6);
    QApplication::clipboard()->setText("alt");
    f->findChild<QAction*>("mbearbEntf")->trigger();
    EXPECT_EQ(tc->text(), "Kim gern.");
    EXPECT_EQ(QApplication::clipboard()->text(), "liest ");

    // Ctrl+X is the same command.
    auswahl("Kim liest gern.", 0, 4);
    QTest::keyClick(tc, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(tc->text(), "liest gern.");
    EXPECT_EQ(QApplication::clipboard()->text(), "Kim ");

    // Shift+Del is "&Ausschneiden", Ctrl+Ins "&Kopieren".
    auswahl("Kim liest gern.", 4, 6);
    QTest::keyClick(tc, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "liest ");
    auswahl("Kim liest gern.", 0, 4);
    QTest::keyClick(tc, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(tc->text(), "liest gern.");
    EXPECT_EQ(QApplication::clipboard()->text(), "Kim ");

    // Copy leaves the field alone and carries no formatting.
    auswahl("Kim liest gern.", 4, 5);
    tc->setSchriftGroesse(20);
    f->findChild<QAction*>("bearbKop")->trigger();
    EXPECT_EQ(tc->text(), "Kim liest gern.");
    EXPECT_EQ(QApplication::clipboard()->text(), "liest");
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasHtml());
}

// The clipboard keys of a remark field, with other modifiers held or not, and the menu's
// commands: one way, plain text only. Formatted text pasted takes the formatting of its place.
TEST_F(EingabeFensterTest, ClipboardKeysAndMenuMovePlainTextOnly)
{
    laden(1);
    enum Wirkung { Ausschneiden, Kopieren, Einfuegen, Nichts };
    struct Taste {
        const char* was;
        Qt::Key taste;
        Qt::KeyboardModifiers umschalt;
        Wirkung wirkung;
    };
    const Qt::KeyboardModifiers strg = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const Taste tasten[] = {
        {"Ctrl+X", Qt::Key_X, strg, Ausschneiden},
        {"Ctrl+Shift+X", Qt::Key_X, strg | shift, Ausschneiden},
        {"Shift+Del", Qt::Key_Delete, shift, Ausschneiden},
        {"Ctrl+Shift+Del", Qt::Key_Delete, strg | shift, Ausschneiden},
        {"Ctrl+C", Qt::Key_C, strg, Kopieren},
        {"Ctrl+Shift+C", Qt::Key_C, strg | shift, Kopieren},
        {"Ctrl+Ins", Qt::Key_Insert, strg, Kopieren},
        {"Ctrl+Shift+Ins", Qt::Key_Insert, strg | shift, Kopieren},
        {"Ctrl+V", Qt::Key_V, strg, Einfuegen},
        {"Ctrl+Shift+V", Qt::Key_V, strg | shift, Einfuegen},
        {"Shift+Ins", Qt::Key_Insert, shift, Einfuegen},
        {"Alt+Ins", Qt::Key_Insert, Qt::AltModifier, Nichts},
    };
    // Formatted text from another program: "Welt" bold at 20 pt as RTF, and as plain text.
    const auto formatiertAufDieAblage = [] {
        richtext::TextControl quelle;
        quelle.setText("Welt");
        quelle.setSelStart(0);
        quelle.setSelLength(-1);
        quelle.setAuswahlFormatieren(true);
        quelle.setSchriftFett(1);
        quelle.setSchriftGroesse(20);
        quelle.Clip(richtext::clip::Kopieren);
        ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat("text/rtf"));
    };
    for (bool klassisch : {true, false}) {
        m_b.bearbeitenKlassisch = klassisch;
        auto f = fenster();
        f->show();
        QApplication::setActiveWindow(f.get());
        TextControl* tc = f->feld(0)->control();
        // "Kim liest gern." with "liest" bold at 20 pt.
        const auto pruefen = [&](Wirkung w, const std::function<void()>& tun) {
            tc->setText("Kim liest gern.");
            tc->setAuswahlFormatieren(true);
            tc->setSelStart(4);
            tc->setSelLength(5);
            tc->setSchriftFett(1);
            tc->setSchriftGroesse(20);
            tc->setSelStart(10);
            tc->setSelLength(4);
            const double groesse = tc->SchriftGroesse(); // of "gern", the place of a paste
            tc->setFocus();
            QApplication::clipboard()->setText("alt");
            if (w == Einfuegen) {
                ASSERT_NO_FATAL_FAILURE(formatiertAufDieAblage());
                tc->setSelStart(14); // before the full stop
            } else {
                tc->setSelStart(4);
                tc->setSelLength(5);
            }
            tun();
            const QMimeData* m = QApplication::clipboard()->mimeData();
            switch (w) {
            case Ausschneiden:
            case Kopieren:
                EXPECT_EQ(tc->text(), w == Ausschneiden ? "Kim  gern." : "Kim liest gern.");
                EXPECT_EQ(QApplication::clipboard()->text(), "liest");
                EXPECT_FALSE(m->hasFormat("text/rtf"));
                EXPECT_FALSE(m->hasHtml());
                break;
            case Einfuegen:
                EXPECT_EQ(tc->text(), "Kim liest gernWelt.");
                tc->setSelStart(14);
                tc->setSelLength(4);
                EXPECT_EQ(tc->SchriftFett(), 0);
                EXPECT_EQ(tc->SchriftGroesse(), groesse);
                // The clipboard keeps what was copied.
                EXPECT_TRUE(m->hasFormat("text/rtf"));
                break;
            case Nichts:
                EXPECT_EQ(tc->text(), "Kim liest gern.");
                EXPECT_EQ(QApplication::clipboard()->text(), "alt");
                break;
            }
        };
        for (const Taste& t : tasten) {
            SCOPED_TRACE(std::string(t.was) + (klassisch ? " (older menu)" : ""));
            pruefen(t.wirkung, [&] { QTest::keyClick(tc, t.taste, t.umschalt); });
        }
        // The menu's commands do the same.
        const std::pair<const char*, Wirkung> befehle[] = {
            {"mbearbAus", Ausschneiden}, {"bearbKop", Kopieren}, {"mbearbEin", Einfuegen}, {"mbearbEntf", Ausschneiden}};
        for (const auto& [name, w] : befehle) {
            QAction* a = f->findChild<QAction*>(name);
            if (!a)
                continue; // "Ent&fernen" belongs to the older menu
            SCOPED_TRACE(std::string(name) + (klassisch ? " (older menu)" : ""));
            pruefen(w, [a] { a->trigger(); });
        }
    }
}

TEST_F(EingabeFensterTest, AWindowSizedAsAShareOfTheScreenIsCentredAndNotMaximised)
{
    laden(1);
    m_b.groesse = FensterBeschreibung::Groesse::Bildschirmanteil;
    auto f = fenster();
    f->groesseSetzen();
    const QScreen* sc = f->screen();
    const QRect platz = sc->availableGeometry();
    const QSize erwartet = BildschirmanteilGroesse(platz.size(), 1440.0 / sc->logicalDotsPerInchX())
                               .expandedTo(f->minimumSize());
    EXPECT_FALSE(f->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(f->size(), erwartet);
    EXPECT_EQ(f->pos().x(), platz.x() + (platz.width() - erwartet.width()) / 2);
}

TEST_F(EingabeFensterTest, SpellingCheckWithoutTheGermanDictionaryNamesWhatIsMissing)
{
    laden(1);
    QTemporaryDir leer;
    ASSERT_TRUE(leer.isValid());
    spell::setDictionarySearchPath({leer.path()});
    auto f = fenster();
    f->feld(0)->control()->setText("Kim liest gern.");
    dialoge->clear();
    f->Rechtschreibung();
    const QString erwartet = spell::missingDictionaryText();
    spell::setDictionarySearchPath({});
    ASSERT_EQ(dialoge->messages().size(), 1);
    const MessageRequest m = dialoge->messages().first(); // a copy: messages() returns a new list
    EXPECT_EQ(m.text, erwartet);
    EXPECT_TRUE(m.text.contains("de_DE.aff und de_DE.dic"));
    EXPECT_TRUE(m.text.contains(QDir::toNativeSeparators(leer.path())));
    EXPECT_EQ(f->feld(0)->control()->text(), "Kim liest gern.");
}

// Another program saved the pupil while the window was open: the save writes nothing, names
// who changed the pupil and says what to do, lists what was typed here, and the window shows
// the stored state; saved again from there, the window's save goes through.
TEST_F(EingabeFensterTest, APupilSavedMeanwhileByAnotherProgramIsNotWrittenOver)
{
    laden(2);
    auto f = fenster();
    f->show();
    f->feld(1)->control()->setText("Meine Eingabe.");
    const QString datei = BemerkungsdateiPfad(g, 2, 1);
    {
        QFile fremd(datei);
        ASSERT_TRUE(fremd.open(QIODevice::WriteOnly));
        fremd.write("{\\rtf1 Fremder Text.}");
    }
    // The other program is still open and has noted the change in its presence file.
    const QString anw = QStringLiteral("rechner=%1\nbenutzer=frau.alt\npid=%2\nstart=%3\ntoken=FREMD\n"
                                       "geaendert=%3 DZSN.DAT:%4\n")
                            .arg(QSysInfo::machineHostName())
                            .arg(qint64(::getppid()))
                            .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                            .arg(g.KlSchuelerSatzNr[2]);
    {
        QFile p(daten + QStringLiteral("VELTO-FREMD.ANW"));
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        p.write(anw.toUtf8());
    }
    const QByteArray satzVorher = satzVon(g.KlSchuelerSatzNr[2]);
    EXPECT_FALSE(f->beenden());
    ASSERT_FALSE(dialoge->messages().isEmpty());
    const QString text = dialoge->messages().last().text;
    EXPECT_TRUE(text.contains(QStringLiteral("wurde inzwischen von frau.alt auf ") + QSysInfo::machineHostName()))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Übertragen Sie Ihre Eingaben"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Feld 2: Meine Eingabe."))) << text.toStdString();
    EXPECT_EQ(BemerkungsdateiLaden(datei).inhalt, "{\\rtf1 Fremder Text.}");
    EXPECT_EQ(satzVon(g.KlSchuelerSatzNr[2]), satzVorher);
    EXPECT_EQ(f->feld(1)->control()->text(), "Fremder Text.");
    EXPECT_TRUE(f->isVisible());

    f->feld(1)->control()->setText("Meine Eingabe.");
    EXPECT_TRUE(f->beenden());
    EXPECT_TRUE(BemerkungsdateiLaden(datei).inhalt.contains("Meine Eingabe."));
    QFile::remove(daten + QStringLiteral("VELTO-FREMD.ANW"));
}

// Remark files a window cannot show (a save killed after it made them empty, a file that holds no
// rich text) are named in one box with why, and every field stays editable: a field whose file
// is empty begins anew and is written with the pupil; one whose file cannot be loaded begins anew
// too, but its file stays as it is until the field is changed.
TEST_F(EingabeFensterTest, RemarkFilesThatCannotBeShownAreNamedInOneBoxAndTheirFieldsBeginAnew)
{
    laden(2);
    const QString leer = BemerkungsdateiPfad(g, 2, 0);
    const QString kaputt = BemerkungsdateiPfad(g, 2, 1);
    for (const auto& [pfad, inhalt] : {std::pair{leer, QByteArray()}, std::pair{kaputt, QByteArray("kein Text")}}) {
        QFile d(pfad);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write(inhalt);
    }
    auto f = fenster();
    ASSERT_EQ(dialoge->messages().size(), 1);
    const QString text = dialoge->lastMessage().text;
    EXPECT_TRUE(text.contains(QStringLiteral("Feld 0: ") + QDir::toNativeSeparators(leer) + QStringLiteral(" ist leer"))
                && text.contains(QStringLiteral("Feld 1: ") + QDir::toNativeSeparators(kaputt)
                                 + QStringLiteral(" kann nicht geladen werden: "))
                && text.contains(QStringLiteral("Diese Felder beginnen neu")))
        << qPrintable(text);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(f->feld(i)->gesperrt()) << i;
        EXPECT_EQ(f->feld(i)->control()->text(), " -/-") << i;
    }
    f->show();
    f->feld(2)->control()->setText("Anders.");
    EXPECT_TRUE(f->beenden());
    EXPECT_TRUE(BemerkungsdateiLaden(leer).inhalt.contains("-/-")) << BemerkungsdateiLaden(leer).inhalt.constData();
    EXPECT_EQ(BemerkungsdateiLaden(kaputt).inhalt, "kein Text");

    // Shown again: only the file that still cannot be loaded is named, and typed into, its field
    // replaces it.
    dialoge->clear();
    auto wieder = fenster();
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_FALSE(dialoge->lastMessage().text.contains(QDir::toNativeSeparators(leer))) << qPrintable(dialoge->lastMessage().text);
    EXPECT_TRUE(dialoge->lastMessage().text.contains(QStringLiteral("Dieses Feld beginnt neu:")))
        << qPrintable(dialoge->lastMessage().text);
    wieder->show();
    wieder->feld(1)->control()->setText("Neu begonnen.");
    EXPECT_TRUE(wieder->beenden());
    EXPECT_TRUE(BemerkungsdateiLaden(kaputt).inhalt.contains("Neu begonnen."));
}
