// "Zeugnisse" -> "Erfassen/Ändern" on the Realschule demo set: a secondary pupil chosen in the
// selection box opens ZeugnJ; a module added by key to the upper block is saved, and opened
// again the block shows the same text, with the record's bytes outside the module list as
// they were.
#include "../common/Layoutpruefung.h"
#include "../common/ModalFenster.h"
#include "../common/SchuelerAendern.h"
#include "TabelleEinfuegen.h"
#include "TestAnwendung.h"
#include "editor/ui/F_Trng.h"
#include "entry/common/EingabeZustand.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/secondary/ui/UpDUdat.h"
#include "entry/secondary/ui/ZeugnJFenster.h"
#include "platform/dialogs/QtDialogs.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/VlGlobal.h"
#include "records/Wahlpflichtzeilen.h"
#include "records/dienste/Zeilenausgabe.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/testing/DatensatzBauer.h"
#include "records/testing/DemoDatensatz.h"
#include "render/Kartenpruefung.h"
#include "render/ZeugnisDokument.h"
#include "render/ZeugnisDrucken.h"
#include "reporttext/ZeigeZeugnis.h"
#include "shell/menue/Menuebefehle.h"

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <QPainter>
#include <QPixmap>
#include <utility>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

using namespace velto;
using richtext::TextControl;

namespace {

class ZeugnJDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pictures are taken of a 1366x768 screen.
        if (!QCoreApplication::instance() && !qEnvironmentVariable("VELTO_BILDSCHIRMFOTOS").isEmpty())
            velto::test::OffscreenBildschirm(1366, 768);
        velto::testing::TestAnwendung();
        ASSERT_TRUE(dir.isValid());
        prg = dir.path() + QStringLiteral("/prg/");
        QDir().mkpath(prg);
        const QString quelle = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
        for (const char* n : {"MASKE", "HMSK.dat", "SCHL.DAT", "SCHL.PNT", "F_Einstellung.txt"})
            QFile::copy(quelle + QLatin1String(n), prg + QLatin1String(n));
        QString fehler;
        ASSERT_TRUE(DemoDatensatzAnlegen(prg, &fehler)) << fehler.toStdString();
        for (const DemoDatensatzArt& a : DemoDatensaetze())
            if (a.ordner == QLatin1String("Demodaten_RS")) {
                ASSERT_TRUE(DemoDatensatzSchreiben(prg, a, &fehler)) << fehler.toStdString();
            }
        g.PrgPfad = prg;
        g.BasisPfad = prg;
        g.DatPfad = prg + QStringLiteral("Demodaten_RS/");
        ZeugnJAnmelden(zf);
    }

    // One run of the report-entry command: the selection box picks pupil `pos` of `klasse`;
    // each window that opens gets the next of `schritte`, which works in it (a window still
    // open afterwards is closed through its button).
    void erfassen(const QString& klasse, int pos, std::deque<std::function<void(ZeugnJFenster&)>> schritte)
    {
        FensterRegister fenster;
        std::deque<bool> auswahl = {true, false};
        fenster.anmelden(FensterKlLstZ, [&](VlGlobal& gl, const FensterAufruf&) {
            FensterAntwort a;
            a.abgebrochen = !auswahl.front();
            auswahl.pop_front();
            if (a.abgebrochen)
                return a;
            TextListe klassen;
            KlassenInListe(gl, klassen);
            const int k = int(klassen.zeilen.indexOf(klasse.leftJustified(8, QLatin1Char(' ')))) + 1;
            EXPECT_GT(k, 0);
            TextListe schueler;
            SchuelerInListe(gl, k, schueler);
            gl.KlSchuelerPos = qint16(pos);
            return a;
        });
        MenueUmgebung u;
        u.fenster = &fenster;
        const size_t erwartet = schritte.size();
        size_t geoeffnet = 0;
        QTimer wache;
        QPointer<ZeugnJFenster> letztes;
        QObject::connect(&wache, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* f = qobject_cast<ZeugnJFenster*>(w);
                if (!f || !f->isVisible() || f == letztes)
                    continue;
                letztes = f;
                ++geoeffnet;
                if (!schritte.empty()) {
                    auto schritt = schritte.front();
                    schritte.pop_front();
                    schritt(*f);
                }
                if (f->isVisible())
                    f->beenden();
                return;
            }
        });
        wache.start(0);
        ASSERT_TRUE(ZeugnisseErfassen(g, u, [&](VlGlobal& gl, const QString& fsp, const QString& art, qint16& seite) {
            ZeigeZeugnis(gl, zf, SchuelerAnPosition, fsp, art, seite);
        }));
        EXPECT_EQ(geoeffnet, erwartet);
    }

    void erfassen(const QString& klasse, int pos, std::function<void(ZeugnJFenster&)> imFenster)
    {
        erfassen(klasse, pos, std::deque<std::function<void(ZeugnJFenster&)>>{imFenster});
    }

    // Works on another demo set (folder name) from now on.
    void datensatz(const QString& ordner)
    {
        QString fehler;
        for (const DemoDatensatzArt& a : DemoDatensaetze())
            if (a.ordner == ordner) {
                ASSERT_TRUE(DemoDatensatzSchreiben(prg, a, &fehler)) << fehler.toStdString();
            }
        g.DatPfad = prg + ordner + QLatin1Char('/');
    }

    // The record of the pupil of that family name, changed by f where given.
    SchuelerSatz schueler(const QString& familienname, const std::function<void(SchuelerSatz&)>& f = {})
    {
        const std::optional<SchuelerSatz> s = velto::test::SchuelerAendern(DateiPfad(g.DatPfad + "DZSN.DAT"), familienname, f);
        EXPECT_TRUE(s) << familienname.toStdString();
        return s.value_or(SchuelerSatz());
    }

    QByteArray satz(int nr)
    {
        QFile f(DateiPfad(g.DatPfad + "DZSN.DAT"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        f.seek((nr - 1) * SchuelerSatz::Laenge);
        return f.read(SchuelerSatz::Laenge);
    }

    QTemporaryDir dir;
    QString prg;
    VlGlobal g;
    ZeugnisFensterRegister zf;
    ScriptedDialogsGuard dialoge;
};

} // namespace

TEST_F(ZeugnJDemo, ModuleAddedByKeyIsSavedAndShownAgain)
{
    qint16 satzNr = 0;
    QByteArray vorher;
    QStringList zeilenVorher, zeilenNachher;
    erfassen(QStringLiteral("7a"), 1, [&](ZeugnJFenster& f) {
        satzNr = g.KlSchuelerSatzNr[size_t(g.KlSchuelerPos)];
        vorher = satz(satzNr);
        EXPECT_FALSE(f.eigeneBem()->isChecked());
        EXPECT_TRUE(f.standNum()->isVisible());
        // Lines 0-2 hold the stored modules; the key goes to line 3.
        f.liste()->setCurrentRow(3);
        f.standNum()->setFocus();
        f.standNum()->setText(QStringLiteral("KO1"));
        QTest::keyClick(f.standNum(), Qt::Key_Return);
        EXPECT_EQ(f.liste()->item(3)->text().left(4), "KO1 ");
        EXPECT_TRUE(f.liste()->item(3)->text().contains(QString::fromUtf8("arbeitete gern mit anderen")));
        EXPECT_EQ(f.liste()->currentRow(), 4);
        for (int i = 0; i < f.liste()->count(); ++i)
            zeilenVorher << f.liste()->item(i)->text();
    });
    ASSERT_GT(satzNr, 0);
    const QByteArray nachher = satz(satzNr);
    const int anfang = SchuelerSatz::feldTabelle().at(SchuelerSatz::ZEUGNISDATEN).offset;
    ASSERT_EQ(nachher.size(), vorher.size());
    for (int i = 0; i < vorher.size(); ++i) {
        if (i >= anfang + 58 && i < anfang + 166)
            continue; // the module list
        EXPECT_EQ(vorher.at(i), nachher.at(i)) << "byte " << i;
    }
    EXPECT_NE(vorher, nachher);

    erfassen(QStringLiteral("7a"), 1, [&](ZeugnJFenster& f) {
        for (int i = 0; i < f.liste()->count(); ++i)
            zeilenNachher << f.liste()->item(i)->text();
    });
    EXPECT_EQ(zeilenNachher, zeilenVorher);
    EXPECT_EQ(satz(satzNr), nachher) << "opening and closing without an edit writes the same record";
    for (const MessageRequest& m : dialoge->messages())
        ADD_FAILURE() << m.text.toStdString();
}

TEST_F(ZeugnJDemo, OwnTextPupilsAndKindsOpen)
{
    // Old personal-remark lines come up as own text.
    erfassen(QStringLiteral("7a"), 3, [&](ZeugnJFenster& f) {
        EXPECT_TRUE(f.eigeneBem()->isChecked());
        EXPECT_TRUE(f.obereBem()->control()->text().contains("Paul arbeitete im Unterricht"));
        EXPECT_TRUE(f.obereBem()->control()->text().contains(QString::fromUtf8("zuverlässig")));
    });
    // A leaving report.
    erfassen(QStringLiteral("10b"), 1, [&](ZeugnJFenster& f) {
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Abschlußzeugnis"));
    });
    for (const MessageRequest& m : dialoge->messages())
        ADD_FAILURE() << m.text.toStdString();
}

namespace {

void tippe(richtext::TextControl* tc, const QString& text)
{
    for (QChar c : text)
        QTest::keyClick(tc, c.toLatin1());
}

// The value of the grade box labelled `fach`, "?" when there is none.
QString noteVon(ZeugnJFenster& f, const QString& fach)
{
    for (int i = 0; i < 30; ++i)
        if (f.logik().notenKuerzel(i) == fach && i < f.logik().notenAnzahl())
            return f.note(i)->text();
    return QStringLiteral("?");
}

void noteSetzen(ZeugnJFenster& f, const QString& fach, const char* note)
{
    for (int i = 0; i < f.logik().notenAnzahl(); ++i)
        if (f.logik().notenKuerzel(i) == fach) {
            f.note(i)->setFocus();
            QTest::keyClicks(f.note(i), note);
            return;
        }
    ADD_FAILURE() << "no box " << fach.toStdString();
}

} // namespace

// A key typed into the lower block, a new subject table with grades entered and a new report
// kind: each is saved and the pupil opened again in the window that fits; only the grades of
// subjects the new table lacks are dropped, and the window says so first.
TEST_F(ZeugnJDemo, KeyTableAndKindChangesAreSavedAndRedispatched)
{
    using richtext::TextControl;
    erfassen(QStringLiteral("7a"), 1,
             {[&](ZeugnJFenster& f) {
                  QApplication::setActiveWindow(&f);
                  // The lower block as own text, a module typed by key.
                  f.editBemrkg2()->setChecked(true);
                  TextControl* tc = f.untereBem()->control();
                  tc->setFocus();
                  tc->setText(QString());
                  tippe(tc, "#LA2");
                  QTest::keyClick(tc, Qt::Key_Return);
                  EXPECT_TRUE(tc->text().contains(QString::fromUtf8("Hausaufgaben erledigte sie meist sorgfältig")))
                      << tc->text().toStdString();
                  // Grades, then another subject table.
                  noteSetzen(f, "D", "2");
                  noteSetzen(f, "M", "3");
                  noteSetzen(f, "F", "1");
                  f.faecherspiegelFeld()->setText(QStringLiteral("R10"));
                  emit f.faecherspiegelFeld()->editingFinished();
                  EXPECT_TRUE(f.ergebnis().weiter);
              },
              [&](ZeugnJFenster& f) {
                  QApplication::setActiveWindow(&f);
                  EXPECT_EQ(g.ZeugnisTeile[2], "R10");
                  EXPECT_EQ(noteVon(f, "D"), "2");
                  EXPECT_EQ(noteVon(f, "M"), "3");
                  EXPECT_EQ(noteVon(f, "F"), "?");
                  EXPECT_TRUE(f.untereBem()->control()->text().contains("Hausaufgaben"));
                  // Annual to interim report: admitted at a Realschule.
                  f.zeugnisartFeld()->setFocus();
                  QTest::keyClicks(f.zeugnisartFeld(), "z");
                  EXPECT_TRUE(f.ergebnis().weiter);
              },
              [&](ZeugnJFenster& f) {
                  EXPECT_EQ(f.windowTitle(), "Zwischenzeugnis");
                  EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::FORMULAR).trimmed(), "RS_Z_");
                  EXPECT_EQ(noteVon(f, "D"), "2");
                  // The lower block's file now goes by the new kind's name.
                  EXPECT_TRUE(f.untereBem()->control()->text().contains("Hausaufgaben"));
              }});
    // The grades of French, art and music (the demo pupil has them) have no place in R10.
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_EQ(dialoge->messages().first().text.toStdString(), NotenEntfallenText({"F", "KU", "MU"}).toStdString());
}

// The course-data dialog: a code that is no key of its field is refused with the old value
// back; "&Ok" puts the codes into the pupil in memory only; the window's mask is in force again.
TEST_F(ZeugnJDemo, CourseDataDialogChecksAndKeepsTheCallersMask)
{
    erfassen(QStringLiteral("7a"), 1, [&](ZeugnJFenster& f) {
        const QString maske = g.zustand<EingabeZustand>().MaskenName;
        const qsizetype felder = g.MaskenFelder.size();
        const QByteArray satzVorher = satz(g.KlSchuelerSatzNr[size_t(g.KlSchuelerPos)]);
        bool ok = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<UpDUdat*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            QApplication::setActiveWindow(d);
            QLineEdit* fs2 = d->feld(3);
            fs2->setFocus();
            QTest::keyClicks(fs2, "XX");
            d->feld(4)->setFocus(); // leaving checks it
            EXPECT_EQ(fs2->text(), "");
            fs2->setFocus();
            QTest::keyClicks(fs2, "F");
            d->feld(4)->setFocus();
            EXPECT_EQ(fs2->text(), "F");
            d->ok();
        });
        ok = UpDUdat::Zeigen(g, &f);
        EXPECT_TRUE(ok);
        EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::FREMDSPRACHE2), "F  ");
        EXPECT_EQ(g.zustand<EingabeZustand>().MaskenName, maske);
        EXPECT_EQ(g.MaskenFelder.size(), felder);
        EXPECT_EQ(satz(g.KlSchuelerSatzNr[size_t(g.KlSchuelerPos)]), satzVorher) << "nothing written before the save";
    });
    // The window's save stored the confirmed code.
    ASSERT_TRUE(SchuelerLesen(g, 1));
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::FREMDSPRACHE2), "F  ");
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_TRUE(dialoge->messages().first().text.startsWith(QString::fromUtf8("Falscher Schlüssel: XX")));
}

// Unticking "selber erstellen" asks before the teacher's own text goes: Yes keeps it, No
// brings the pre-filled text back. The upper block asks the same when it leaves own text.
TEST_F(ZeugnJDemo, LeavingOwnTextAsksFirst)
{
    erfassen(QStringLiteral("7a"), 1, [&](ZeugnJFenster& f) {
        f.editBemrkg2()->setChecked(true);
        TextControl* tc = f.untereBem()->control();
        const QString vorbelegt = tc->text();
        tc->setText(QStringLiteral("Eigener Text."));
        dialoge->answerMessage(MsgAnswer::Yes);
        f.editBemrkg2()->setChecked(false);
        EXPECT_TRUE(f.editBemrkg2()->isChecked());
        EXPECT_EQ(tc->text(), "Eigener Text.");
        dialoge->answerMessage(MsgAnswer::No);
        f.editBemrkg2()->setChecked(false);
        EXPECT_FALSE(f.editBemrkg2()->isChecked());
        EXPECT_EQ(tc->text(), vorbelegt);
        // The upper block: modules carried over as own text, then back with Yes.
        f.eigeneBem()->setChecked(true);
        EXPECT_TRUE(f.obereBem()->control()->text().startsWith(QString::fromUtf8("Sie beteiligte sich")));
        dialoge->answerMessage(MsgAnswer::Yes);
        f.eigeneBem()->setChecked(false);
        EXPECT_TRUE(f.eigeneBem()->isChecked());
        dialoge->answerMessage(MsgAnswer::No);
        f.eigeneBem()->setChecked(false);
        EXPECT_FALSE(f.eigeneBem()->isChecked());
        EXPECT_TRUE(f.standNum()->isVisibleTo(&f));
    });
    ASSERT_EQ(dialoge->messages().size(), 4);
    for (const MessageRequest& m : dialoge->messages())
        EXPECT_TRUE(m.text.startsWith("Sie haben bereits eigene Bemerkungen erfasst!"));
}

// An elective changed while the lower block holds the teacher's own text: the question whether
// to pre-fill it anew is answered with Return on the box as the program shows it, and Return
// keeps the text and the ticked box ("Nein" is the default).
TEST_F(ZeugnJDemo, ReturnOnTheRefillQuestionKeepsOwnText)
{
    erfassen(QStringLiteral("7a"), 1, [&](ZeugnJFenster& f) {
        QApplication::setActiveWindow(&f);
        f.editBemrkg2()->setChecked(true);
        TextControl* tc = f.untereBem()->control();
        tc->setText(QStringLiteral("Eigener Text über den Wahlunterricht."));
        Dialogs* vorher = installedDialogs();
        setDialogs(&qtDialogs());
        QString frage, vorgabe;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            frage = box->text();
            vorgabe = box->defaultButton() ? box->defaultButton()->text() : QString();
            QTest::keyClick(box, Qt::Key_Return);
        });
        auto* name = f.findChild<QLineEdit*>(QStringLiteral("WFachName_0"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("INF"));
        emit name->editingFinished();
        setDialogs(vorher);
        EXPECT_TRUE(frage.startsWith(QStringLiteral("Das Feld 'selber erstellen' ist bereits angekreuzt!")))
            << frage.toStdString();
        EXPECT_EQ(vorgabe, QStringLiteral("Nein"));
        EXPECT_EQ(tc->text(), QStringLiteral("Eigener Text über den Wahlunterricht."));
        EXPECT_TRUE(f.editBemrkg2()->isChecked());
        EXPECT_FALSE(tc->Sperre());
    });
}

// Cut in the locked pre-filled block, by Ctrl+X, Shift+Del and both menu entries: the block
// keeps its text, the clipboard keeps what it held, the window counts no change, and leaving
// writes nothing.
TEST_F(ZeugnJDemo, CutInTheLockedBlockChangesNothing)
{
    auto inhalt = [&] {
        QMap<QString, QByteArray> m;
        for (const QString& n : QDir(g.DatPfad).entryList(QDir::Files)) {
            QFile f(g.DatPfad + n);
            if (!IstVerwaltungsdatei(n) && f.open(QIODevice::ReadOnly))
                m.insert(n, f.readAll());
        }
        return m;
    };
    const auto vorher = inhalt();
    erfassen(QStringLiteral("7a"), 1, [&](ZeugnJFenster& f) {
        QApplication::setActiveWindow(&f);
        TextControl* tc = f.untereBem()->control();
        ASSERT_TRUE(tc->Sperre());
        const QString text = tc->text();
        QApplication::clipboard()->setText(QStringLiteral("Ablage"));
        QAction* aus = f.findChild<QAction*>(QStringLiteral("mbearbAus"));
        QAction* entf = nullptr;
        for (QAction* a : f.findChildren<QAction*>())
            if (a->text() == QStringLiteral("Ent&fernen"))
                entf = a;
        ASSERT_NE(aus, nullptr);
        ASSERT_NE(entf, nullptr);
        const std::pair<const char*, std::function<void()>> wege[] = {
            {"Ctrl+X", [&] { QTest::keyClick(tc, Qt::Key_X, Qt::ControlModifier); }},
            {"Shift+Del", [&] { QTest::keyClick(tc, Qt::Key_Delete, Qt::ShiftModifier); }},
            {"Ausschneiden", [&] { aus->trigger(); }},
            {"Entfernen", [&] { entf->trigger(); }},
        };
        for (const auto& [weg, tun] : wege) {
            tc->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(tc->hasFocus()) << weg;
            tc->setSelStart(0);
            tc->setSelLength(-1);
            tun();
            EXPECT_EQ(tc->text(), text) << weg;
            EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Ablage")) << weg;
            EXPECT_FALSE(f.geaendert()) << weg;
        }
    });
    EXPECT_TRUE(inhalt() == vorher);
}

// Typed into the window: "k" in an elective's grade box changes nothing, in a compulsory
// elective's grade box it is taken and the focus moves on.
TEST_F(ZeugnJDemo, AnElectiveGradeBoxRefusesK)
{
    erfassen(QStringLiteral("7a"), 1, [&](ZeugnJFenster& f) {
        QApplication::setActiveWindow(&f);
        auto* wf = f.findChild<QLineEdit*>(QStringLiteral("WFachN_0"));
        auto* wpf = f.findChild<QLineEdit*>(QStringLiteral("WPflf_0"));
        ASSERT_NE(wf, nullptr);
        ASSERT_NE(wpf, nullptr);
        wf->setFocus();
        const QString wfVorher = wf->text();
        const QString wertVorher = g.MaskenWerte[zj::ErstesWf + 1];
        QTest::keyClick(wf, Qt::Key_K);
        EXPECT_EQ(wf->text().trimmed(), wfVorher.trimmed());
        EXPECT_EQ(g.MaskenWerte[zj::ErstesWf + 1], wertVorher);
        EXPECT_TRUE(wf->hasFocus());
        wpf->setFocus();
        QTest::keyClick(wpf, Qt::Key_K);
        EXPECT_EQ(wpf->text(), "k");
        EXPECT_EQ(g.MaskenWerte[zj::ErsteWpfl + 1], "k");
        EXPECT_FALSE(wpf->hasFocus());
    });
}

// The pre-filled lower block is out of the tab order and locked; the teacher's click into it
// ticks "selber erstellen", which unlocks it and makes it a tab stop, and the teacher types
// there. The program putting the focus there, or a box over the
// window handing it back, leaves the block as it is.
TEST_F(ZeugnJDemo, ClickIntoThePrefilledBlockMakesItOwnText)
{
    erfassen(QStringLiteral("7a"), 1, [&](ZeugnJFenster& f) {
        QApplication::setActiveWindow(&f);
        TextControl* tc = f.untereBem()->control();
        const QString vorbelegt = tc->text();
        ASSERT_FALSE(f.editBemrkg2()->isChecked());
        EXPECT_TRUE(tc->Sperre());
        EXPECT_FALSE(tc->focusPolicy() & Qt::TabFocus);

        for (Qt::FocusReason grund : {Qt::OtherFocusReason, Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
            f.faecherspiegelFeld()->setFocus();
            tc->setFocus(grund);
            ASSERT_TRUE(tc->hasFocus());
            EXPECT_FALSE(f.editBemrkg2()->isChecked()) << grund;
            EXPECT_TRUE(tc->Sperre()) << grund;
        }

        f.faecherspiegelFeld()->setFocus();
        QTest::mouseClick(tc->viewport(), Qt::LeftButton, {}, tc->viewport()->rect().bottomRight() - QPoint(4, 4));
        ASSERT_TRUE(tc->hasFocus());
        EXPECT_TRUE(f.editBemrkg2()->isChecked());
        EXPECT_FALSE(tc->Sperre());
        EXPECT_TRUE(tc->focusPolicy() & Qt::TabFocus);
        EXPECT_EQ(tc->text(), vorbelegt);
        // The pupil has no electives: what the teacher types replaces the empty-field mark.
        ASSERT_EQ(vorbelegt.trimmed(), "-/-");
        tippe(tc, "Gut.");
        EXPECT_EQ(tc->text(), "Gut.");
        EXPECT_TRUE(f.geaendert());
    });
    EXPECT_TRUE(dialoge->messages().isEmpty());
}

// An elective typed into its row: checked against the mask, kept in memory and in the
// pre-filled lower block; a compulsory elective is not written before the save.
TEST_F(ZeugnJDemo, ElectiveRowsRenewThePrefill)
{
    erfassen(QStringLiteral("7a"), 1, [&](ZeugnJFenster& f) {
        QApplication::setActiveWindow(&f);
        EXPECT_TRUE(f.untereBem()->control()->text().endsWith(" -/-"));
        auto* name = f.findChild<QLineEdit*>(QStringLiteral("WFachName_0"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("INF"));
        emit name->editingFinished();
        EXPECT_EQ(g.MaskenWerte[zj::ErstesWf], "INF");
        EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::WAHLFACH1), "INF");
        // A code the mask's list lacks is refused and the old one comes back.
        name->setText(QStringLiteral("XYZ"));
        emit name->editingFinished();
        EXPECT_EQ(g.MaskenWerte[zj::ErstesWf], "INF");
    });
    ASSERT_TRUE(SchuelerLesen(g, 1));
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::WAHLFACH1), "INF");
}

// A pupil with "INF 2" whole in the fourth compulsory-elective row, where no course field takes
// a code beside the flags (a Realschule, a Gymnasium): the pupil editor's refusal to tick
// dyslexia names a row of the first three that the card prints and that is free, with the
// grade, and the fourth row emptied; where the rows the card prints are taken, it says so and
// that the fourth row (which the card does not print) is to be emptied. Followed as worded in
// the window, with rows 1, 1-2 and 1-3 taken (a row the card does not print holding a subject
// without a grade, as the card lets it; at the Gymnasium also "G+S" in row 1, which moves the
// printed rows to 2 and 3), the save lets the flag be set, and the card is made with the code's
// subject on a line it prints.
TEST_F(ZeugnJDemo, TheFlagsRefusalLeadsToARowThatTakesTheCode)
{
    using S = SchuelerSatz;
    QDir().mkpath(prg + QStringLiteral("Zeugnisse"));
    ASSERT_TRUE(QFile::copy(MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR")) + QStringLiteral("Zeugnisse/Vorlagen.txt"),
                            prg + QStringLiteral("Zeugnisse/Vorlagen.txt")));
    struct Fall {
        const char* ordner;
        const char* klasse;
        const char* name;
        const char* zeilen; // the 16 characters before
        int zeile;          // the row the advice names (1-3); 0: the fourth row emptied only
    };
    const Fall faelle[] = {
        {"Demodaten_RS", "7a", "Brandl", "            INF2", 1}, {"Demodaten_RS", "7a", "Brandl", "WTG2        INF2", 0},
        {"Demodaten_RS", "7a", "Brandl", "WTG2IT      INF2", 0}, {"Demodaten_RS", "7a", "Brandl", "WTG2IT  HSU INF2", 0},
        {"Demodaten_GY", "6c", "Arnold", "            INF2", 1}, {"Demodaten_GY", "6c", "Arnold", "WTG2        INF2", 2},
        {"Demodaten_GY", "6c", "Arnold", "WTG2IT 3    INF2", 0}, {"Demodaten_GY", "6c", "Arnold", "WTG2IT 3HSU INF2", 0},
        {"Demodaten_GY", "6c", "Arnold", "G+S WTG2    INF2", 3},
    };
    const char* const ordnung[] = {"erste", "zweite", "dritte"};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(std::string(fall.ordner) + " " + fall.zeilen);
        datensatz(QLatin1String(fall.ordner));
        const SchuelerSatz vorher = schueler(QLatin1String(fall.name),
                                             [&](SchuelerSatz& s) { s.setZeugnisdaten(S::Z_NOTEN_WPFL, QLatin1String(fall.zeilen)); });
        // The school as the pupil editor tells the row's writer: its type and subject file.
        VlGlobal daten;
        daten.PrgPfad = prg;
        daten.BasisPfad = prg;
        daten.DatPfad = g.DatPfad;
        ASSERT_EQ(LadeDaten(daten), LadeErgebnis::Geladen);
        const WpflSchule schule(daten.AktSchule.text(SchulSatz::S_SCHULART),
                                [&daten](const QString& c) { return FachIndex(daten, c.trimmed()) >= 1; });
        SchuelerSatz versuch = vorher;
        const QString rat = WpflKennzeichenSetzen(versuch, S::Z_LEGASTHENIE, true, schule);
        ASSERT_FALSE(rat.isEmpty());
        int zeile = 0;
        for (int r = 1; r <= 3; ++r)
            if (rat.contains(QString::fromUtf8("das Kürzel „INF“ mit der Note „2“ in die %1 Zeile der Wahlpflichtfächer eintragen")
                                 .arg(QLatin1String(ordnung[r - 1]))))
                zeile = r;
        EXPECT_EQ(zeile, fall.zeile) << rat.toStdString();
        ASSERT_TRUE(rat.contains(QString::fromUtf8("die vierte Zeile leeren"))) << rat.toStdString();
        if (zeile == 0)
            EXPECT_TRUE(rat.contains(QString::fromUtf8("die vierte Zeile druckt es nicht"))) << rat.toStdString();

        erfassen(QLatin1String(fall.klasse), 1, [&](ZeugnJFenster& f) {
            ASSERT_EQ(g.AktSchueler.text(S::FAMILIENNAME).trimmed(), QLatin1String(fall.name));
            QApplication::setActiveWindow(&f);
            if (zeile > 0) {
                auto* code = f.findChild<QLineEdit*>(QStringLiteral("WPflFName_%1").arg(zeile - 1));
                auto* note = f.findChild<QLineEdit*>(QStringLiteral("WPflf_%1").arg(zeile - 1));
                ASSERT_TRUE(code && note);
                EXPECT_TRUE(code->isVisibleTo(&f) && note->isVisibleTo(&f));
                EXPECT_TRUE(f.logik().wpflGenannteKuerzel(zeile - 1).contains("INF"));
                code->setFocus();
                code->setText(QStringLiteral("INF"));
                emit code->editingFinished();
                EXPECT_EQ(g.MaskenWerte[size_t(zj::ErsteWpfl + 2 * (zeile - 1))], "INF");
                note->setFocus();
                QTest::keyClick(note, Qt::Key_2);
                EXPECT_EQ(g.MaskenWerte[size_t(zj::ErsteWpfl + 2 * (zeile - 1) + 1)], "2");
            }
            auto* viertesCode = f.findChild<QLineEdit*>(QStringLiteral("WPflFName_3"));
            ASSERT_TRUE(viertesCode);
            EXPECT_TRUE(viertesCode->isVisibleTo(&f));
            viertesCode->setFocus();
            viertesCode->setText(QString());
            emit viertesCode->editingFinished();
            EXPECT_EQ(g.MaskenWerte[zj::ErsteWpfl + 6].trimmed(), "");
            EXPECT_EQ(g.MaskenWerte[zj::ErsteWpfl + 7].trimmed(), "");
        });
        SchuelerSatz nachher = schueler(QLatin1String(fall.name));
        const QString sechzehn = nachher.zeugnisdaten(S::Z_NOTEN_WPFL);
        EXPECT_EQ(WpflZeileGelesen(sechzehn, 3), WpflZeile());
        if (zeile > 0) {
            EXPECT_EQ(WpflZeileGelesen(sechzehn, zeile - 1), (WpflZeile{"INF", "2"}));
            EXPECT_TRUE(WpflGedruckteZeilen(daten.AktSchule.text(SchulSatz::S_SCHULART), sechzehn)->contains(zeile));
        }
        EXPECT_EQ(WpflKennzeichenSetzen(nachher, S::Z_LEGASTHENIE, true, schule), QString());
        EXPECT_EQ(nachher.zeugnisdaten(S::Z_LEGASTHENIE), "1");
        // The card of the pupil as the window saved him (the flag set, as it now can be), with
        // the program folder's templates: made, with the code's subject once where it moved.
        schueler(QLatin1String(fall.name), [&](SchuelerSatz& s) { s = nachher; });
        const QString programm = std::exchange(g.PrgPfad, MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR")));
        ASSERT_TRUE(SchuelerLesen(g, 1));
        EXPECT_EQ(render::WahlzeilenAbweichungen(g), QStringList());
        render::SpeicherDokument dok;
        render::ZeugnisSchritte schritte;
        QStringList nichtErstellt;
        QString text;
        schritte.nichtErstellt = &nichtErstellt;
        schritte.ausgabe = [&](render::ZeugnisKontext& k, qint16&) {
            text = k.dok.dokument().body().text();
            return true;
        };
        qint16 abbruch = 0;
        EXPECT_EQ(render::ZeugnisDrucken(g, 2, 1, abbruch, dok, schritte), render::ZeugnisStatus::Gefuellt)
            << nichtErstellt.join(" | ").toStdString();
        text.remove(QChar(31));
        text.remove(QChar(0x00AD));
        EXPECT_EQ(text.count(QStringLiteral("Informatik")), zeile > 0 ? 1 : 0) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Die Rechtschreibleistungen wurden nicht bewertet.")));
        g.PrgPfad = programm;
    }
}

// A Realschule annual report's form names no compulsory-elective rows; a pupil's graded French
// in the first row, which his subject table gives no grade, is printed on the card's French
// line: the window shows the row, and its tooltip says where the grade stands. A row the card
// prints on the elective line says nothing.
TEST_F(ZeugnJDemo, ARowPrintedOnANamedLineSaysSo)
{
    using S = SchuelerSatz;
    // The template table of the program folder, which names the card's lines.
    QDir().mkpath(prg + QStringLiteral("Zeugnisse"));
    ASSERT_TRUE(QFile::copy(MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR")) + QStringLiteral("Zeugnisse/Vorlagen.txt"),
                            prg + QStringLiteral("Zeugnisse/Vorlagen.txt")));
    for (const char* zeilen : {"F  2            ", "INF2            "}) {
        SCOPED_TRACE(zeilen);
        schueler(QStringLiteral("Conrad"), [&](SchuelerSatz& s) { s.setZeugnisdaten(S::Z_NOTEN_WPFL, QLatin1String(zeilen)); });
        const bool franzoesisch = QByteArray(zeilen).startsWith("F ");
        erfassen(QStringLiteral("5a"), 1, [&](ZeugnJFenster& f) {
            ASSERT_EQ(g.AktSchueler.text(S::FAMILIENNAME).trimmed(), "Conrad");
            auto* code = f.findChild<QLineEdit*>(QStringLiteral("WPflFName_0"));
            auto* note = f.findChild<QLineEdit*>(QStringLiteral("WPflf_0"));
            ASSERT_TRUE(code && note);
            EXPECT_TRUE(code->isVisibleTo(&f) && note->isVisibleTo(&f));
            EXPECT_FALSE(f.findChild<QLineEdit*>(QStringLiteral("WPflFName_1"))->isVisibleTo(&f));
            const QString tipp = franzoesisch ? QString::fromUtf8("Auf dem Zeugnis steht die Note dieses Fachs in der Zeile "
                                                                  "„Französisch“; die Zeile des Wahlpflichtfachs bleibt leer.")
                                              : QString();
            EXPECT_EQ(code->toolTip(), tipp);
            EXPECT_EQ(note->toolTip(), tipp);
            // The row takes its place in the Realschule's arrangement, beside no other control.
            QApplication::processEvents();
            for (const QString& fehler : velto::test::Layoutfehler(&f))
                EXPECT_FALSE(fehler.contains(QStringLiteral("WPfl"))) << fehler.toStdString();
            if (const QString fotos = qEnvironmentVariable("VELTO_BILDSCHIRMFOTOS"); !fotos.isEmpty() && franzoesisch)
                f.grab().save(QDir(fotos).filePath(QStringLiteral("ZeugnJ_Realschule_Wahlpflichtzeile.png")));
        });
    }
}

// The Gymnasium card lays its subject lines by its template's count (the report form held to
// it): a graded French in the first row of a grade-6 pupil, whose subject table gives French
// no grade, is printed on the card's French line, and the window's row says so, as at the
// Realschule.
TEST_F(ZeugnJDemo, AGymnasiumRowPrintedOnANamedLineSaysSo)
{
    using S = SchuelerSatz;
    QDir().mkpath(prg + QStringLiteral("Zeugnisse"));
    ASSERT_TRUE(QFile::copy(MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR")) + QStringLiteral("Zeugnisse/Vorlagen.txt"),
                            prg + QStringLiteral("Zeugnisse/Vorlagen.txt")));
    datensatz(QStringLiteral("Demodaten_GY"));
    schueler(QStringLiteral("Arnold"), [](SchuelerSatz& s) { s.setZeugnisdaten(S::Z_NOTEN_WPFL, QStringLiteral("F  2            ")); });
    erfassen(QStringLiteral("6c"), 1, [&](ZeugnJFenster& f) {
        ASSERT_EQ(g.AktSchueler.text(S::FAMILIENNAME).trimmed(), "Arnold");
        const QString tipp = QString::fromUtf8("Auf dem Zeugnis steht die Note dieses Fachs in der Zeile „Französisch“; die "
                                               "Zeile des Wahlpflichtfachs bleibt leer.");
        for (const char* n : {"WPflFName_0", "WPflf_0"}) {
            auto* box = f.findChild<QLineEdit*>(QLatin1String(n));
            ASSERT_TRUE(box) << n;
            EXPECT_TRUE(box->isVisibleTo(&f)) << n;
            EXPECT_EQ(box->toolTip(), tipp) << n;
        }
        EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("WPflFName_1"))->toolTip(), QString());
        if (const QString fotos = qEnvironmentVariable("VELTO_BILDSCHIRMFOTOS"); !fotos.isEmpty()) {
            auto* box = f.findChild<QLineEdit*>(QStringLiteral("WPflFName_0"));
            QApplication::processEvents();
            // The tooltip as the window shows it when the mouse rests on the row, drawn over
            // the window where the screen shows it.
            QToolTip::showText(box->mapToGlobal(box->rect().center()), box->toolTip(), box);
            QApplication::processEvents();
            QPixmap bild = f.grab();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel") && w->isVisible()) {
                    // Below the row, within the window, as the screen shows it there.
                    const QPixmap tipp = w->grab();
                    const QPoint unter = box->mapTo(&f, QPoint(0, box->height() + 2));
                    QPainter maler(&bild);
                    maler.drawPixmap(std::clamp(unter.x(), 0, std::max(0, bild.width() - tipp.width())), unter.y(), tipp);
                }
            bild.save(QDir(fotos).filePath(QStringLiteral("ZeugnJ_Gymnasium_Wahlpflichtzeile.png")));
            QToolTip::hideText();
        }
    });
}

// Every pupil of the RS, GY and BS demo sets, and every middle-school pupil of the main set,
// opens the window without a message, but the one whose record names two subjects for the
// fourth compulsory-elective row: his window warns of it.
TEST_F(ZeugnJDemo, EveryDemoPupilOpens)
{
    QString fehler;
    for (const DemoDatensatzArt& a : DemoDatensaetze()) {
        const bool hauptsatz = a.ordner == QLatin1String("Demodaten");
        if (!a.ordner.endsWith(QLatin1String("_RS")) && !a.ordner.endsWith(QLatin1String("_GY"))
            && !a.ordner.endsWith(QLatin1String("_BS")) && !hauptsatz)
            continue;
        SCOPED_TRACE(a.ordner.toStdString());
        ASSERT_TRUE(DemoDatensatzSchreiben(prg, a, &fehler)) << fehler.toStdString();
        VlGlobal gl;
        gl.PrgPfad = prg;
        gl.BasisPfad = prg;
        gl.DatPfad = prg + a.ordner + QLatin1Char('/');
        ASSERT_EQ(LadeDaten(gl), LadeErgebnis::Geladen);
        int geoeffnet = 0;
        for (int k = 1; k <= gl.KlVerzAnzahl; ++k) {
            TextListe schueler;
            ASSERT_TRUE(SchuelerInListe(gl, k, schueler));
            for (int p = 1; p <= gl.KlSchuelerAnz; ++p) {
                gl.KlSchuelerPos = qint16(p);
                ASSERT_TRUE(SchuelerLesen(gl, qint16(p)));
                const ZeugnisWahl w = ZeugnisFensterWaehlen(gl, gl.ZeugnisTeile[2], gl.ZeugnisTeile[1], 0);
                if (hauptsatz && w.fenster != ZeugnisFenster::ZeugnJ)
                    continue; // the primary windows' pupils
                EXPECT_EQ(w.fenster, ZeugnisFenster::ZeugnJ);
                ZeugnJFenster f(gl);
                EXPECT_TRUE(f.laden()) << gl.AktSchueler.text(SchuelerSatz::FAMILIENNAME).toStdString() << " "
                                       << gl.AktSchueler.text(SchuelerSatz::FORMULAR).trimmed().toStdString() << " k" << k
                                       << " of " << gl.KlVerzAnzahl << " p" << p << " of " << gl.KlSchuelerAnz;
                ++geoeffnet;
            }
        }
        EXPECT_GE(geoeffnet, 5);
    }
    for (const MessageRequest& m : dialoge->messages())
        if (!m.text.startsWith(QString::fromUtf8("Vogel Max: Die vierte Zeile der Wahlpflichtfächer nennt „E“")))
            ADD_FAILURE() << m.text.toStdString();
    EXPECT_EQ(dialoge->messages().size(), 1);
}

// A Realschule annual report of grade 5 offers the one Gymnasium sentence; its box keeps
// report part 17, which the save stores in EIGNUNG1.
TEST_F(ZeugnJDemo, GymnasiumSentenceOfGradeFive)
{
    erfassen(QStringLiteral("5a"), 1, [&](ZeugnJFenster& f) {
        auto* c = f.findChild<QCheckBox*>(QStringLiteral("T_Z_Ankreuz1"));
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->isVisibleTo(&f));
        EXPECT_TRUE(c->text().startsWith("Die Noten in den"));
        EXPECT_FALSE(f.findChild<QCheckBox*>(QStringLiteral("T_Z_Ankreuz3"))->isVisibleTo(&f));
        c->click();
        EXPECT_EQ(g.ZeugnisTeile[17], "1");
    });
    ASSERT_TRUE(SchuelerLesen(g, 1));
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::EIGNUNG1), "1");
}

// F1 in the grade, course and decision boxes: a key-bound field offers its key list and the
// picked key is taken as if typed; a field without key category shows its help text.
TEST_F(ZeugnJDemo, F1OffersTheKeyListOfTheField)
{
    std::deque<QString> wahl;
    QList<int> gefragt;
    g.SchlboxZeigen = [&](VlGlobal& gl, QString& wert) {
        gefragt << gl.AktFeldNr;
        wert = wahl.front();
        wahl.pop_front();
        return qint16(0);
    };
    auto f1 = [](QLineEdit* box) {
        ASSERT_NE(box, nullptr);
        QKeyEvent k(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(box, &k);
    };
    erfassen(QStringLiteral("7a"), 1, [&](ZeugnJFenster& f) {
        QApplication::setActiveWindow(&f);
        wahl = {"1", "S", "INF"};
        f1(f.findChild<QLineEdit*>(QStringLiteral("N0te_0")));
        EXPECT_EQ(g.MaskenWerte[zj::ErsteNote], "1");
        EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("N0te_0"))->text(), "1");
        f1(f.findChild<QLineEdit*>(QStringLiteral("Klassenziel")));
        EXPECT_EQ(g.MaskenWerte[zj::Klassenziel], "S");
        EXPECT_EQ(g.ZeugnisTeile[6], "S");
        EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("EntSchlLbl_0"))->text().trimmed(),
                  QString::fromUtf8("Vorrücken gefährdet"));
        f1(f.findChild<QLineEdit*>(QStringLiteral("WFachName_0")));
        EXPECT_EQ(g.MaskenWerte[zj::ErstesWf], "INF");
        EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::WAHLFACH1), "INF");
        EXPECT_EQ(gefragt, (QList<int>{zj::ErsteNote, zj::Klassenziel, zj::ErstesWf}));
        // The legal note has no key category: its help text, nothing changes.
        const QString art32 = g.MaskenWerte[zj::Art32];
        f1(f.findChild<QLineEdit*>(QStringLiteral("Art32")));
        EXPECT_EQ(gefragt.size(), 3);
        EXPECT_EQ(g.MaskenWerte[zj::Art32], art32);
        ASSERT_FALSE(dialoge->messages().isEmpty());
        EXPECT_EQ(dialoge->messages().last().title, "Hilfe für Feld Nr: 50");
    });
    ASSERT_TRUE(SchuelerLesen(g, 1));
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::WAHLFACH1), "INF");
}

// At a Gymnasium's grade 9 or 10 a new grade of L, F or E renews the stored grade line at
// once (the pre-filled lower block reads it); other grades and other levels wait for the save.
TEST_F(ZeugnJDemo, GymnasiumLanguageGradeRenewsTheGradeLine)
{
    ASSERT_NO_FATAL_FAILURE(datensatz(QStringLiteral("Demodaten_GY")));
    struct Fall {
        const char* klasse;
        const char* fach;
        bool sofort;
    };
    for (const Fall& fall : {Fall{"10a", "E", true}, Fall{"10a", "F", true}, Fall{"10a", "M", false},
                             Fall{"8b", "E", false}}) {
        SCOPED_TRACE(std::string(fall.klasse) + " " + fall.fach);
        erfassen(QString::fromLatin1(fall.klasse), 1, [&](ZeugnJFenster& f) {
            QApplication::setActiveWindow(&f);
            const QString vorher = g.ZeugnisTeile[3];
            noteSetzen(f, QString::fromLatin1(fall.fach), "5");
            EXPECT_EQ(noteVon(f, QString::fromLatin1(fall.fach)), "5");
            if (fall.sofort) {
                EXPECT_EQ(g.ZeugnisTeile[3], f.logik().notenTeil());
                EXPECT_NE(g.ZeugnisTeile[3], vorher);
            } else {
                EXPECT_EQ(g.ZeugnisTeile[3], vorher);
            }
        });
    }
}

// "anschauen" shows the upper block's report lines in the screen pager, not in a message.
TEST_F(ZeugnJDemo, ViewShowsTheReportLinesInTheScreenPager)
{
    struct Seite : Seitenanzeige {
        QStringList* gezeigt;
        QStringList zeilen;
        explicit Seite(QStringList* z) : gezeigt(z) {}
        void zeileAnhaengen(const QString& z) override { zeilen << z; }
        void leeren() override { zeilen.clear(); }
        bool seiteZeigen() override
        {
            *gezeigt = zeilen;
            return true;
        }
    };
    QStringList gezeigt;
    AusgabeZustand(g).DrckScrFabrik = [&](VlGlobal&) { return std::make_shared<Seite>(&gezeigt); };
    QStringList erwartet;
    erfassen(QStringLiteral("7a"), 1, [&](ZeugnJFenster& f) {
        for (const QString& z : f.logik().liste().berichtsZeilen(f.logik().layout().zeichenProZeile))
            erwartet << z.trimmed();
        f.findChild<QPushButton*>(QStringLiteral("anschauButton"))->click();
    });
    ASSERT_FALSE(erwartet.isEmpty());
    EXPECT_EQ(gezeigt, erwartet);
    EXPECT_TRUE(dialoge->messages().isEmpty());
}

// The editing commands as this window has them: a top-level "&Trennen" hyphenates the current
// field (no "&Format" entries for all fields); a pasted table becomes plain text and the
// user's clipboard keeps what was copied; "&Trenndatei pflegen" lists every word the
// dictionary lacks but a one-letter word at the very end.
TEST_F(ZeugnJDemo, HyphenationPasteAndDictionaryCommands)
{
    erfassen(QStringLiteral("7a"), 1, [&](ZeugnJFenster& f) {
        QApplication::setActiveWindow(&f);
        f.editBemrkg2()->setChecked(true);
        TextControl* tc = f.untereBem()->control();
        ASSERT_FALSE(tc->Sperre());

        // "&Trennen": the focused field, from the dictionary.
        QAction* trennen = f.findChild<QAction*>(QStringLiteral("mTrennen"));
        ASSERT_NE(trennen, nullptr);
        EXPECT_EQ(trennen->text(), "&Trennen");
        for (QAction* a : f.findChildren<QAction*>())
            EXPECT_FALSE(a->text().startsWith("&Trennfunktion") || a->text().startsWith("&Formatierungen"))
                << a->text().toStdString();
        tc->setFocus();
        // Words that do not fit at a line's end are broken where the dictionary says.
        const QString lang = QString("Zeugnis Mathematik ").repeated(12).trimmed();
        tc->setText(lang);
        trennen->trigger();
        QString ohne = tc->text();
        ohne.remove(QChar(31)).remove(QChar(0xAD));
        EXPECT_NE(tc->text(), lang);
        EXPECT_EQ(ohne, lang);

        // Paste of a table.
        const velto::testing::TabellenEinfuegung e = velto::testing::TabelleEinfuegen(f, tc);
        EXPECT_FALSE(e.tabelle);
        EXPECT_TRUE(tc->text().contains("Vorher"));
        EXPECT_EQ(QApplication::clipboard()->text(), e.ablageVorher);

        // The dictionary words, the last one a single letter.
        tc->setText("Mathematik macht Spass a");
        tc->setFocus();
        QStringList liste;
        velto::test::imDialog<F_Trng>([&](F_Trng* w) {
            for (int i = 0; i < w->List2->count(); ++i)
                liste << w->List2->item(i)->text();
            w->close();
        });
        f.TrenndateiPflegen();
        EXPECT_EQ(liste, QStringList({"macht", "Spass"}));
    });
}

// A vocational leaving report without a stored average shows the grid's, the subject of
// weight "0" (informatics in the demo table) left out; a new grade renews it.
TEST_F(ZeugnJDemo, VocationalAverageLeavesOutWeightZero)
{
    ASSERT_NO_FATAL_FAILURE(datensatz(QStringLiteral("Demodaten_BS")));
    // Nowak, kind E: K 4, D 4, E 4, WIB 5, INF 3, SP 4.
    erfassen(QStringLiteral("12E"), 2, [&](ZeugnJFenster& f) {
        QApplication::setActiveWindow(&f);
        ASSERT_EQ(g.ZeugnisTeile[1], "E");
        auto* dsn = f.findChild<QLineEdit*>(QStringLiteral("txtDSN"));
        ASSERT_NE(dsn, nullptr);
        EXPECT_EQ(dsn->text(), "4,20"); // 21 / 5, not 24 / 6
        noteSetzen(f, "INF", "1");
        EXPECT_EQ(dsn->text(), "4,20");
        noteSetzen(f, "D", "1");
        EXPECT_EQ(dsn->text(), "3,60");
    });
}

// The leaving fields of a vocational report, key by key: the average takes digits and one
// comma, F1 there says what is allowed, a wrong integer part is refused on leaving with the
// program's message; the examination and the English grade take one grade character each, a
// key replacing the box's text and moving on.
TEST_F(ZeugnJDemo, LeavingFieldsTakeTheirKeys)
{
    ASSERT_NO_FATAL_FAILURE(datensatz(QStringLiteral("Demodaten_BS")));
    erfassen(QStringLiteral("12E"), 2, [&](ZeugnJFenster& f) {
        QApplication::setActiveWindow(&f);
        auto* dsn = f.findChild<QLineEdit*>(QStringLiteral("txtDSN"));
        auto* pgn = f.findChild<QLineEdit*>(QStringLiteral("txtPGN"));
        auto* engl = f.findChild<QLineEdit*>(QStringLiteral("txtEnglN"));
        ASSERT_TRUE(dsn && pgn && engl);
        struct Fall {
            QLineEdit* box;
            const char* vorher;
            const char* tasten;
            const char* danach; // the box's text after the keys (before leaving)
        };
        const Fall faelle[] = {
            {dsn, "", "2,35", "2,35"},
            {dsn, "", "1,2,3", "1,23"},   // a second comma is not taken
            {dsn, "", "2.a5", "25"},      // "." and letters are not taken
            {pgn, "", "3", "3"},
            {pgn, "2", "k", "k"},
            {pgn, "2", "x", "2"},
            {pgn, "2", "7", "2"},
            {engl, "", "-", "-"},
            {engl, "4", "i", "4"},
        };
        for (const Fall& c : faelle) {
            SCOPED_TRACE(c.box->objectName().toStdString() + " " + c.tasten);
            c.box->setText(QString::fromLatin1(c.vorher));
            c.box->setFocus();
            c.box->end(false);
            for (const char* t = c.tasten; *t; ++t) {
                if (!c.box->hasFocus())
                    break;
                QTest::keyClicks(c.box, QString(QLatin1Char(*t)));
            }
            EXPECT_EQ(c.box->text(), QString::fromLatin1(c.danach));
            if (c.box == dsn)
                dsn->clear(); // an empty average leaves without a word
        }
        // A grade typed moves on.
        pgn->setFocus();
        QTest::keyClicks(pgn, "5");
        EXPECT_FALSE(pgn->hasFocus());
        EXPECT_EQ(pgn->text(), "5");

        // F1 in the average: the message, the text as it was.
        dialoge->clear();
        dsn->setText(QStringLiteral("2,5"));
        dsn->setFocus();
        QTest::keyClick(dsn, Qt::Key_F1);
        ASSERT_EQ(dialoge->messages().size(), 1);
        EXPECT_EQ(dialoge->messages().first().text, "Erlaubt: Zweistelliger Dezimalbruch!");
        EXPECT_EQ(dialoge->messages().first().title, "Externes Zeugnisprogramm");
        EXPECT_EQ(dialoge->messages().first().icon, MsgIcon::Warning);
        EXPECT_EQ(dsn->text(), "2,5");
        // Leaving: 2,5 becomes 2,50; 7,0 is refused with the program's message.
        pgn->setFocus();
        EXPECT_EQ(dsn->text(), "2,50");
        dialoge->clear();
        dsn->setFocus();
        dsn->setText(QStringLiteral("7,0"));
        emit dsn->textEdited(dsn->text());
        pgn->setFocus();
        ASSERT_EQ(dialoge->messages().size(), 1);
        EXPECT_EQ(dialoge->messages().first().text, "ganzahliger Anteil muß eine Zahl zwischen 1 und 6 sein");
        EXPECT_EQ(dialoge->messages().first().title, "externes Zeugnisprogramm");
        EXPECT_EQ(dsn->text(), "7,0");
        dsn->setText(QStringLiteral("3"));
        emit dsn->textEdited(dsn->text());
        pgn->setFocus();
    });
}

// The secondary window's spelling check works on the current remark field only: an empty one
// gives "Datei ist leer" and nothing else happens.
TEST_F(ZeugnJDemo, SpellingCheckOfTheCurrentFieldOnly)
{
    erfassen(QStringLiteral("7a"), 1, [&](ZeugnJFenster& f) {
        richtext::TextControl* tc = f.feld(0)->control();
        tc->setText(QString());
        f.activateWindow();
        tc->setFocus();
        QApplication::processEvents();
        dialoge->clear();
        f.Rechtschreibung();
        ASSERT_EQ(dialoge->messages().size(), 1);
        EXPECT_EQ(dialoge->messages().first().text, QStringLiteral("Datei ist leer"));
        EXPECT_EQ(dialoge->messages().first().title, QString::fromUtf8("Rechtschreibprüfung"));
        dialoge->clear();
    });
}

// A kind change the window's rule admits, to a report form the data set's ZForm.DAT lacks:
// refused before anything is written, the message names the code, the kind box shows the old
// kind, and the folder is byte for byte as it was. The pupil opens again as before.
TEST_F(ZeugnJDemo, KindChangeToAMissingFormIsRefusedAndWritesNothing)
{
    QString fehler;
    for (const DemoDatensatzArt& a : DemoDatensaetze())
        if (a.ordner == QLatin1String("Demodaten_RS")) {
            DatensatzBauer b;
            a.fuellen(b);
            ASSERT_TRUE(b.formularEntfernen(QStringLiteral("RS_Z_")));
            ASSERT_TRUE(b.schreiben(g.DatPfad, QString(), &fehler)) << fehler.toStdString();
        }
    auto inhalt = [&] {
        QMap<QString, QByteArray> m;
        for (const QString& n : QDir(g.DatPfad).entryList(QDir::Files)) {
            QFile f(g.DatPfad + n);
            if (!IstVerwaltungsdatei(n) && f.open(QIODevice::ReadOnly))
                m.insert(n, f.readAll());
        }
        return m;
    };
    const auto vorher = inhalt();
    erfassen(QStringLiteral("7a"), 1, [&](ZeugnJFenster& f) {
                 QApplication::setActiveWindow(&f);
                 ASSERT_EQ(g.ZeugnisTeile[1], "J");
                 f.zeugnisartFeld()->setFocus();
                 QTest::keyClicks(f.zeugnisartFeld(), "z");
                 EXPECT_FALSE(f.ergebnis().weiter);
                 EXPECT_EQ(f.zeugnisartFeld()->text(), "J");
                 EXPECT_EQ(g.ZeugnisTeile[1], "J");
                 ASSERT_FALSE(dialoge->messages().isEmpty());
                 EXPECT_TRUE(dialoge->messages().last().text.contains("\"RS_Z_\""))
                     << dialoge->messages().last().text.toStdString();
                 EXPECT_EQ(dialoge->messages().last().title, QString::fromUtf8("Ändern der Zeugnisart"));
                 EXPECT_FALSE(f.geaendert());
             });
    EXPECT_EQ(dialoge->messages().size(), 1);
    EXPECT_TRUE(inhalt() == vorher);
    erfassen(QStringLiteral("7a"), 1, [&](ZeugnJFenster& f) { EXPECT_EQ(f.windowTitle(), "Jahreszeugnis"); });
    EXPECT_TRUE(inhalt() == vorher);
}
