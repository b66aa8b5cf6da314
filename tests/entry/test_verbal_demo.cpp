// The verbal and learning-support windows through the main menu on the special-school demo
// data set, offscreen: "Zeugnisse" -> "Erfassen/Ändern", the pupil chosen in the selection
// box, the window the dispatcher picks for the pupil's track opens; a remark typed as "#key"
// becomes the module text, an over-full field refuses closing, the edit is saved and shows
// again when the pupil is opened anew.
#include "../common/ModalFenster.h"
#include "DemoUmgebung.h"
#include "KartenVorschau.h"
#include "MenueErfassen.h"
#include "app/MDIZeugn.h"
#include "app/Programm.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/verbal/ui/VerbalFenster.h"
#include "masterdata/ui/KlLstZ.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/Dateinamen.h"
#include "records/dienste/LadeDaten.h"
#include "records/VlGlobal.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace velto;
using velto::test::imDialog;

class TestVerbalDemo : public QObject {
    Q_OBJECT

    // The special-school demo set as the build wrote it, with the program's windows and the
    // report templates for the preview.
    struct Umgebung : velto::testing::DemoUmgebung {
        Umgebung() : DemoUmgebung(QStringLiteral("Demodaten_SVS"))
        {
            ProgrammDiensteEinrichten(g);
            const QString quelle = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR")) + QStringLiteral("Zeugnisse/");
            QDir().mkpath(g.PrgPfad + QStringLiteral("Zeugnisse"));
            for (const QString& n : QDir(quelle).entryList(QDir::Files))
                QFile::copy(quelle + n, g.PrgPfad + QStringLiteral("Zeugnisse/") + n);
        }
    };

    static QString imFenster(Umgebung& u, const QString& klasse, int pos, const std::function<void(VerbalFenster*)>& f)
    {
        return velto::testing::ImErfassungsfenster<VerbalFenster>(u.g, klasse, pos, f);
    }

    static void tippe(richtext::TextControl* tc, const QString& text)
    {
        for (QChar c : text)
            QTest::keyClick(tc, c.toLatin1());
    }

    // The whole round for one window: "#key" in field `feld`, field `voll` over-filled and
    // closing refused, saved, reopened with the module text in place.
    void runde(const char* klasse, int pos, const char* fenster, int feld, int voll, const char* modulText,
               const std::function<void(VerbalFenster*)>& auchPruefen = {})
    {
        Umgebung u;
        QVERIFY(u.bereit);
        const QString erwartet = QString::fromUtf8(modulText);
        QString nachSchluessel;
        const QString name = imFenster(u, QString::fromLatin1(klasse), pos, [&](VerbalFenster* v) {
            if (auchPruefen)
                auchPruefen(v);
            richtext::TextControl* tc = v->feld(feld)->control();
            tc->setFocus();
            tc->setSelStart(0);
            tippe(tc, QStringLiteral("#SV1"));
            QTest::keyClick(tc, Qt::Key_Return);
            nachSchluessel = tc->text();

            richtext::TextControl* zuVoll = v->feld(voll)->control();
            const QString vorher = zuVoll->text();
            zuVoll->setText(QStringLiteral("Ein langer Satz über vieles. ").repeated(90));
            u.dialoge->clear();
            QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("CloseButton")), Qt::LeftButton);
            QVERIFY(v->isVisible());
            QVERIFY(!u.dialoge->messages().isEmpty());
            QCOMPARE(u.dialoge->messages().last().text, QStringLiteral("Zu viele Bemerkungszeilen"));
            zuVoll->setText(vorher);
        });
        QCOMPARE(name, QString::fromLatin1(fenster));
        QVERIFY2(nachSchluessel.startsWith(erwartet), qPrintable(nachSchluessel));

        // Saved into the pupil's remark file; the pupil opened anew shows it.
        const QString datei = DateiPfad(u.g.DatPfad + u.g.ZeugnisTeile[1] + QLatin1Char('_') + QString::fromLatin1(klasse)
                                        + QLatin1Char('_') + QString::number(pos) + QLatin1Char('_')
                                        + u.g.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed()
                                        + QStringLiteral("_%1.RTF").arg(feld));
        QVERIFY2(QFile::exists(datei), qPrintable(datei));
        QString wieder;
        imFenster(u, QString::fromLatin1(klasse), pos, [&](VerbalFenster* v) { wieder = v->feld(feld)->control()->text(); });
        QCOMPARE(wieder, nachSchluessel);
    }

private slots:
    void initTestCase() { QCoreApplication::setOrganizationName(QStringLiteral("VeltoTest")); }

    // A caption as the window shows it, whole: its label holds every line of its text.
    static void beschriftung(VerbalFenster* v, int feld, const QString& text)
    {
        auto* l = v->findChild<QLabel*>(QStringLiteral("Ueberschrift%1").arg(feld));
        QVERIFY(l);
        QCOMPARE(l->text(), text);
        const QSize noetig = l->fontMetrics().size(0, text);
        QVERIFY2(l->width() >= noetig.width() && l->height() >= noetig.height(), qPrintable(text));
    }

    // Learning support, grade 1: Ida Bergmann.
    void zeugnGJ1()
    {
        runde("1L", 1, "ZeugnGJ1", 0, 2, "Sie verhielt sich stets hilfsbereit und rücksichtsvoll.", [](VerbalFenster* v) {
            beschriftung(v, 0, QStringLiteral("Sozialverhalten (Soziale Verantwortung, Kooperation, Konfliktverhalten, "
                                              "Kommunikation)"));
            beschriftung(v, 7, QStringLiteral("Kunsterziehung\nMusikerziehung\nSporterziehung"));
        });
    }
    // Track "GB": Lukas Sommer.
    void zeugnGB() { runde("G5", 2, "ZeugnGB", 0, 1, "Er verhielt sich stets hilfsbereit und rücksichtsvoll."); }
    // Track "GW": Sara Engel (a leaving report, kind A, captioned in these windows' spelling).
    void zeugnGW()
    {
        runde("W9", 1, "ZeugnGW", 0, 1, "Sie verhielt sich stets hilfsbereit und rücksichtsvoll.",
              [](VerbalFenster* v) { QCOMPARE(v->windowTitle(), QStringLiteral("Abschlußzeugnis")); });
    }

    // Grade 1 of the learning-support track (Ida Bergmann): a marker text in every field of
    // ZeugnGJ1, the preview, and each marker stands under the heading of its own subject on
    // the card, in the window's order.
    void zeugnGJ1JedesFeldUnterSeinemFach()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        // The card's headings of fields 0 to 8, as the pupil's card spells them.
        const QStringList ueberschriften = {
            QStringLiteral("Sozialverhalten"),
            QStringLiteral("Lern- und Arbeitsverhalten"),
            QStringLiteral("Religionslehre"),
            QStringLiteral("Deutsch"),
            QStringLiteral("Mathematik"),
            QStringLiteral("Heimat- und Sachunterricht"),
            QStringLiteral("Werken/Textiles Gestalten"),
            QStringLiteral("Kunsterziehung"),
            QStringLiteral("Individuelle Lernfortschritte"),
        };
        auto marke = [](int i) { return QStringLiteral("Markentext%1xq").arg(QChar(u'A' + i)); };
        QString karte;
        const QString name = imFenster(u, QStringLiteral("1L"), 1, [&](VerbalFenster* v) {
            QCOMPARE(v->engine().beschreibung().feldAnzahl(), ueberschriften.size());
            for (int i = 0; i < ueberschriften.size(); ++i)
                v->feld(i)->control()->setText(marke(i));
            karte = velto::testing::VorschauText(v);
        });
        QCOMPARE(name, QStringLiteral("ZeugnGJ1"));
        QVERIFY2(karte.contains(QStringLiteral("des Sonderpädagogischen Förderzentrums")), qPrintable(karte));
        const QString fehler = velto::testing::MarkenUnterUeberschriften(karte, ueberschriften, marke);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        // The German heading names the subject, not an empty mark.
        QVERIFY2(!karte.contains(QStringLiteral(": Sprechen")), qPrintable(karte));
    }

    // ZeugnLB3 (Jan Vogel, grade 3, annual report): the grade boxes take neither "i" nor "K",
    // "k" is taken; the report kind refuses "U", typed wherever the caret stands, with the
    // list of kinds its rules name.
    void zeugnLB3Tasten()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        QString noteNach_i, noteNach_K, noteNach_k, artNachher;
        QList<MessageRequest> meldungen;
        const QString name = imFenster(u, QStringLiteral("3L"), 1, [&](VerbalFenster* v) {
            QLineEdit* n = v->notenFeld(1);
            const QString vorher = n->text();
            QCOMPARE(vorher, QStringLiteral("3"));
            n->setFocus();
            QTest::keyClick(n, 'i');
            noteNach_i = n->text();
            n->setFocus();
            QTest::keyClick(n, 'K');
            noteNach_K = n->text();
            n->setFocus();
            QTest::keyClick(n, 'k');
            noteNach_k = n->text();

            u.dialoge->clear();
            for (int caret : {1, 0}) {
                QLineEdit* art = v->zeugnisartFeld();
                art->setFocus();
                art->setCursorPosition(caret);
                QTest::keyClick(art, 'U');
            }
            meldungen = u.dialoge->messages();
            artNachher = v->zeugnisartFeld()->text();
        });
        QCOMPARE(name, QStringLiteral("ZeugnLB3"));
        QCOMPARE(noteNach_i, QStringLiteral("3"));
        QCOMPARE(noteNach_K, QStringLiteral("3"));
        QCOMPARE(noteNach_k, QStringLiteral("k"));
        QCOMPARE(meldungen.size(), 2);
        for (const MessageRequest& m : meldungen) {
            QCOMPARE(m.text, QStringLiteral("von Zeugnisart: J nur Änderung nach \r\nU, Z erlaubt!"));
            QCOMPARE(m.title, QStringLiteral("Ändern der Zeugnisart"));
            QCOMPARE(m.icon, MsgIcon::Critical);
        }
        QCOMPARE(artNachher, QStringLiteral("J"));
    }
    // Learning support, grade 3: Mira Wolf (an interim report); German is captioned with the
    // sub-areas of her subject table.
    void zeugnLB3()
    {
        runde("3L", 2, "ZeugnLB3", 0, 3, "Sie verhielt sich stets hilfsbereit und rücksichtsvoll.", [](VerbalFenster* v) {
            QCOMPARE(v->teilbereiche().size(), 5);
            QCOMPARE(v->teilbereiche().at(0)->text(), QStringLiteral("Lesen"));
            QCOMPARE(v->teilbereiche().at(4)->text(), QStringLiteral("Sprache untersuchen"));
            QCOMPARE(v->windowTitle(), QStringLiteral("Zwischenzeugnis"));
            beschriftung(v, 0, QStringLiteral("Sozialverhalten (Soziale Verantwortung, Kooperation, Kommunikation, "
                                              "Konfliktverhalten)"));
            beschriftung(v, 1, QStringLiteral("Lern- und Arbeitsverhalten (Interesse und Motivation, Konzentration "
                                              "und Ausdauer, Lern- und Arbeitsweise)"));
        });
    }
};

QTEST_MAIN(TestVerbalDemo)
#include "test_verbal_demo.moc"
