// Through the main menu ("Zeugnisse" -> "Erfassen/Ändern") on the demo data set of the
// earlier cohort (VS 2013/14, chosen with "Datei" -> "Datendatei wechseln"), offscreen: a grade-3 pupil opens ZeugnGJ3, a transfer report
// ZeugnGU4 and a grade information Info_4; grades, keys and a remark are entered and saved,
// and the reopened window shows them again. The pupil file differs from before only in the
// fields the window owns. A pupil with subject table "000" opens the single-text window
// ZeugnGJ: a long text with two module keys, hyphenated, saved and shown again; a new subject
// table saves and hands the pupil to the window of that table. The preview of ZeugnGJ3, ZeugnGU4
// and Info_4 puts the text of each field under that field's heading on the card.
#include "../common/ModalFenster.h"
#include "KartenVorschau.h"
#include "app/MDIZeugn.h"
#include "app/Programm.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/primary/ui/PrimaerFenster.h"
#include "masterdata/ui/KlLstZ.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/Dateinamen.h"
#include "records/dienste/LadeDaten.h"
#include "records/ui/Schlbox.h"
#include "shell/ui/Pwort.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace velto;
using velto::test::imDialog;

namespace {

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPrimaerFenster : public QObject {
    Q_OBJECT

    struct Umgebung {
        QTemporaryDir tmp;
        VlGlobal g;
        ScriptedDialogsGuard dialoge;
        bool bereit = false;
        Umgebung()
        {
            const QString prg = tmp.path() + QStringLiteral("/prg/");
            QDir().mkpath(prg);
            const QString quelle = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
            for (const char* n : {"MASKE", "HMSK.dat", "SCHL.DAT", "SCHL.PNT", "F_Einstellung.txt"})
                QFile::copy(quelle + QLatin1String(n), prg + QLatin1String(n));
            // The report templates, for the preview.
            QDir().mkpath(prg + QStringLiteral("Zeugnisse"));
            for (const QString& n : QDir(quelle + QStringLiteral("Zeugnisse")).entryList(QDir::Files))
                QFile::copy(quelle + QStringLiteral("Zeugnisse/") + n, prg + QStringLiteral("Zeugnisse/") + n);
            // The main demo set and the earlier cohort's set as the build wrote them, with their
            // remark files; the program starts on the main set.
            for (const QString& satz : {QStringLiteral("Demodaten/"), QStringLiteral("Demodaten_VS_2013/")}) {
                QDir().mkpath(prg + satz);
                for (const QString& n : QDir(quelle + satz).entryList(QDir::Files))
                    QFile::copy(quelle + satz + n, prg + satz + n);
            }
            g.PrgPfad = prg;
            g.BasisPfad = prg;
            g.DatPfad = prg + QStringLiteral("Demodaten/");
            bereit = LadeDaten(g) == LadeErgebnis::Geladen;
        }
        QString dzsn() const { return DateiPfad(g.DatPfad + QStringLiteral("DZSN.DAT")); }
    };

    // One run of "Erfassen/Ändern": class `klasse`, pupil `pos` chosen in the selection box,
    // f acting in the entry window that opens; the selection box that comes back is cancelled.
    // Answers the name of the window that opened.
    static QString erfassen(Umgebung& u, MDIZeugn& w, const QString& klasse, int pos,
                            const std::function<void(PrimaerFenster*)>& f)
    {
        QString geoeffnet;
        imDialog<KlLstZ>([&](KlLstZ* k) {
            // A click on the class, also when the box comes up on it.
            k->List1->setCurrentRow(-1);
            for (int i = 0; i < k->List1->count(); ++i)
                if (k->List1->item(i)->text().trimmed() == klasse)
                    k->List1->setCurrentRow(i);
            k->List2->setCurrentRow(pos - 1);
            imDialog<PrimaerFenster>([&](PrimaerFenster* p) {
                geoeffnet = p->objectName();
                imDialog<KlLstZ>([](KlLstZ* z) { z->Abbrechen->click(); });
                f(p);
            });
            k->OK->click();
        });
        u.dialoge->answerMessage(MsgAnswer::Ok);
        w.befehl("menuZeugnschrAlle");
        // Nothing here asks or warns.
        for (const MessageRequest& m : u.dialoge->messages())
            qWarning() << m.title << m.text;
        if (!u.dialoge->messages().isEmpty())
            geoeffnet += QStringLiteral(" (with messages)");
        return geoeffnet;
    }

    static void tippe(QWidget* w, const QString& text)
    {
        for (QChar c : text)
            QTest::keyClick(w, c.toLatin1());
    }

    // "Datei" -> "Datendatei wechseln": the earlier cohort's set chosen, its password given.
    static void fruehenSatzWaehlen(Umgebung& u, MDIZeugn& w)
    {
        u.dialoge->answerFile(u.g.PrgPfad + QStringLiteral("Demodaten_VS_2013/ALDATZ.DAT"));
        imDialog<Pwort>([](Pwort* p) {
            p->Text1->setText(QStringLiteral("demo"));
            p->Befehl1->click();
        });
        w.befehl("menuDateiDW");
        QCOMPARE(u.g.DatPfad, u.g.PrgPfad + QStringLiteral("Demodaten_VS_2013/"));
        QCOMPARE(u.g.AktSchule.text(SchulSatz::S_SCHULJAHR).trimmed(), QStringLiteral("2013/14"));
        u.dialoge->clear();
    }

    // Types one key into a one-character box and leaves it.
    static void taste(QLineEdit* box, char c)
    {
        box->setFocus();
        QTest::keyClick(box, c);
        emit box->editingFinished();
    }

    // The pupil file as before with the record at `satzNr` changed by `aenderung`: what the
    // window may have written and nothing else.
    static QByteArray erwartet(const QByteArray& vorher, qint64 satzNr, const std::function<void(SchuelerSatz&)>& aenderung)
    {
        SchuelerSatz s;
        s.setRoh(vorher.mid(qsizetype(satzNr - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge));
        aenderung(s);
        QByteArray b = vorher;
        b.replace(qsizetype(satzNr - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge, s.roh());
        return b;
    }

    static void zeichen(SchuelerSatz& s, int pos0, QChar c)
    {
        QString z = s.text(SchuelerSatz::ZEUGNISDATEN);
        z[pos0] = c;
        s.setText(SchuelerSatz::ZEUGNISDATEN, z);
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("VeltoTest"));
    }

    // Grade 3, annual report: a grade on each page, the sport key and a remark.
    void klasse3Jahreszeugnis()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        ProgrammDiensteEinrichten(u.g);
        MDIZeugn w(u.g);
        fruehenSatzWaehlen(u, w);
        const QByteArray vorher = lesen(u.dzsn());
        QString sportSatz;
        const QString name = erfassen(u, w, "3a", 1, [&](PrimaerFenster* p) {
            QCOMPARE(p->windowTitle(), QStringLiteral("Jahreszeugnis"));
            // German sub-areas from the sub-point section of the settings.
            QCOMPARE(p->findChild<QLabel*>(QStringLiteral("lblDuP4"))->text(), QStringLiteral("Sprache untersuchen"));
            QCOMPARE(p->feld(0)->control()->text().trimmed(), QStringLiteral("Clara geht freundlich mit ihren Mitschülern um und hält sich an Regeln."));
            QCOMPARE(p->feld(1)->control()->text(), QStringLiteral("Das Lern- und Arbeitsverhalten war insgesamt  . -/-"));
            taste(p->notenFeld(1), '3');
            p->WechsleSeite(1, false);
            taste(p->notenFeld(2), '1');
            taste(p->sportFeld(), 'v');
            sportSatz = p->feld(13)->control()->text();
            p->feld(12)->control()->setText(QStringLiteral("Clara spricht schon viele englische Wörter."));
            p->beenden();
        });
        QCOMPARE(name, QStringLiteral("ZeugnGJ3"));
        // The sport sentence took the place of the empty-field mark the field held.
        QVERIFY(sportSatz.size() > 5);
        QVERIFY2(!sportSatz.contains(QStringLiteral("-/-")), qPrintable(sportSatz));

        const qint64 nr = u.g.KlSchuelerSatzNr[1];
        QCOMPARE(lesen(u.dzsn()), erwartet(vorher, nr, [](SchuelerSatz& s) {
                     zeichen(s, 5, '3');  // Deutsch
                     zeichen(s, 6, '1');  // Mathematik
                     zeichen(s, 55, 'V'); // sport exemption
                 }));
        const QString datei = DateiPfad(u.g.DatPfad + QStringLiteral("J_3a_1_Albrecht_12.RTF"));
        QVERIFY(lesen(datei).contains("Clara spricht schon viele englische W"));

        // Reopened: the same values.
        const QString wieder = erfassen(u, w, "3a", 1, [&](PrimaerFenster* p) {
            QCOMPARE(p->notenFeld(1)->text(), QStringLiteral("3"));
            QCOMPARE(p->notenFeld(2)->text(), QStringLiteral("1"));
            QCOMPARE(p->sportFeld()->text(), QStringLiteral("V"));
            QCOMPARE(p->feld(12)->control()->text().trimmed(), QStringLiteral("Clara spricht schon viele englische Wörter."));
            QCOMPARE(p->feld(13)->control()->text(), sportSatz);
            p->beenden();
        });
        QCOMPARE(wieder, QStringLiteral("ZeugnGJ3"));
    }

    // "Seite 2 bearbeiten" puts the focus into the Mathematik grade box with the caret of field
    // 8 at its start, and each page shows only the button to the other one; an over-full field
    // shows its warning picture beside the red space label until it fits again.
    void seitenwechselUndWarnbild()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        ProgrammDiensteEinrichten(u.g);
        MDIZeugn w(u.g);
        fruehenSatzWaehlen(u, w);
        const QString name = erfassen(u, w, "3a", 1, [&](PrimaerFenster* p) {
            auto* zuSeite2 = p->findChild<QPushButton*>(QStringLiteral("CmdSeite1"));
            auto* zuSeite1 = p->findChild<QPushButton*>(QStringLiteral("CmdSeite0"));
            QVERIFY(zuSeite2 && zuSeite1);
            QVERIFY(zuSeite2->isVisible());
            QVERIFY(!zuSeite1->isVisible());
            p->feld(8)->control()->setSelStart(5);
            QTest::mouseClick(zuSeite2, Qt::LeftButton);
            QCOMPARE(p->engine().aktSeite, qint16(1));
            QCOMPARE(p->focusWidget(), p->notenFeld(2));
            QCOMPARE(p->feld(8)->control()->SelStart(), 0);
            QVERIFY(zuSeite1->isVisible());
            QVERIFY(!zuSeite2->isVisible());

            Bemerkungsfeld* f = p->feld(12);
            auto* bild = p->findChild<QLabel*>(QStringLiteral("PicZBZ12"));
            auto* label = p->findChild<QLabel*>(QStringLiteral("Label12"));
            QVERIFY(bild && label);
            QVERIFY(!bild->isVisible());
            const QString alt = f->control()->text();
            f->control()->setText(QStringLiteral("Clara spricht schon viele englische Wörter. ").repeated(30));
            QVERIFY(bild->isVisible());
            QVERIFY(!bild->pixmap().isNull());
            QVERIFY(label->property("ueberfuellt").toBool());
            // Beside the label, covering nothing of it.
            QVERIFY(bild->geometry().left() > label->geometry().right());
            f->control()->setText(alt);
            QVERIFY(!bild->isVisible());
            QVERIFY(!label->property("ueberfuellt").toBool());
            QTest::mouseClick(zuSeite1, Qt::LeftButton);
            QCOMPARE(p->engine().aktSeite, qint16(0));
            QVERIFY(zuSeite2->isVisible());
            p->beenden();
        });
        QCOMPARE(name, QStringLiteral("ZeugnGJ3"));
    }

    // Grade 4, transfer report: the average follows the three grades, the recommendation and
    // the average are stored, the class goal takes a key without a sentence.
    void klasse4Uebertritt()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        ProgrammDiensteEinrichten(u.g);
        MDIZeugn w(u.g);
        fruehenSatzWaehlen(u, w);
        const QByteArray vorher = lesen(u.dzsn());
        const QString name = erfassen(u, w, "4a", 2, [&](PrimaerFenster* p) {
            QCOMPARE(p->windowTitle(), QStringLiteral("Übertrittszeugnis"));
            // German sub-areas from the subjects in the pupil's subject table.
            QCOMPARE(p->findChild<QLabel*>(QStringLiteral("lblDuP3"))->text(), QStringLiteral("Rechtschreiben"));
            // A stored bare dash in field 0 shows the sentence to complete.
            QCOMPARE(p->feld(0)->control()->text(), QStringLiteral("Das Sozialverhalten ist insgesamt  . -/-"));
            QCOMPARE(p->schnittFeld()->text(), QStringLiteral("2,33"));
            QVERIFY(p->eignungsOption(1)->isChecked());
            taste(p->notenFeld(1), '1');
            p->WechsleSeite(1, false);
            QCOMPARE(p->schnittFeld()->text(), QStringLiteral("2,00"));
            const QString feld13 = p->feld(13)->control()->text();
            taste(p->klassenzielFeld(), 'g');
            QCOMPARE(p->feld(13)->control()->text(), feld13);
            p->eignungsOption(2)->setChecked(true);
            p->feld(13)->control()->setText(QStringLiteral("Paul ist für jede Schulart geeignet."));
            p->beenden();
        });
        QCOMPARE(name, QStringLiteral("ZeugnGU4"));
        const qint64 nr = u.g.KlSchuelerSatzNr[2];
        QCOMPARE(lesen(u.dzsn()), erwartet(vorher, nr, [](SchuelerSatz& s) {
                     zeichen(s, 5, '1');  // Deutsch
                     zeichen(s, 54, 'G'); // class goal
                     s.setText(SchuelerSatz::EIGNUNG1, QStringLiteral("2"));
                     s.setText(SchuelerSatz::DURCHSCHNITT, QStringLiteral("2,00"));
                 }));
        const QString wieder = erfassen(u, w, "4a", 2, [&](PrimaerFenster* p) {
            QCOMPARE(p->notenFeld(1)->text(), QStringLiteral("1"));
            QCOMPARE(p->klassenzielFeld()->text(), QStringLiteral("G"));
            QVERIFY(p->eignungsOption(2)->isChecked());
            QCOMPARE(p->schnittFeld()->text(), QStringLiteral("2,00"));
            QCOMPARE(p->feld(13)->control()->text().trimmed(), QStringLiteral("Paul ist für jede Schulart geeignet."));
            p->beenden();
        });
        QCOMPARE(wieder, QStringLiteral("ZeugnGU4"));

        // An annual report of grade 4 changed to the transfer report: saved with its report form,
        // then shown in the transfer report's window on the page the change was made on.
        QString nachWechsel;
        erfassen(u, w, "4a", 1, [&](PrimaerFenster* p) {
            QCOMPARE(p->objectName(), QStringLiteral("ZeugnGJ3"));
            p->WechsleSeite(1, false);
            imDialog<PrimaerFenster>([&](PrimaerFenster* q) {
                nachWechsel = q->objectName();
                QCOMPARE(q->logik().aktSeite, qint16(1));
                QCOMPARE(q->windowTitle(), QStringLiteral("Übertrittszeugnis"));
                q->beenden();
            });
            p->zeugnisartFeld()->setFocus();
            QTest::keyClick(p->zeugnisartFeld(), 'u');
            emit p->zeugnisartFeld()->editingFinished();
        });
        QCOMPARE(nachWechsel, QStringLiteral("ZeugnGU4"));
        QVERIFY(SchuelerLesen(u.g, 1));
        QCOMPARE(u.g.ZeugnisTeile[1], QStringLiteral("U"));
        QCOMPARE(u.g.AktSchueler.text(SchuelerSatz::FORMULAR).trimmed(), QStringLiteral("VS_U4"));
    }

    // Grade 4, grade information: one page, the class-goal sentence in front of the only field.
    void klasse4Noteninfo()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        ProgrammDiensteEinrichten(u.g);
        MDIZeugn w(u.g);
        fruehenSatzWaehlen(u, w);
        const QByteArray vorher = lesen(u.dzsn());
        QString text;
        const QString name = erfassen(u, w, "4a", 3, [&](PrimaerFenster* p) {
            QCOMPARE(p->windowTitle(), QStringLiteral("Zwischenzeugnis"));
            QCOMPARE(p->feld(0)->control()->text(), QStringLiteral(" -/-"));
            taste(p->notenFeld(4), '2');
            taste(p->klassenzielFeld(), 's');
            text = p->feld(0)->control()->text();
            // The sentence takes the place of the empty-field mark.
            QVERIFY2(text.size() > 5 && !text.contains(QStringLiteral("-/-")), qPrintable(text));
            // Back to "-" and the same key again: no second copy of the sentence.
            taste(p->klassenzielFeld(), '-');
            taste(p->klassenzielFeld(), 's');
            QCOMPARE(p->feld(0)->control()->text(), text);
            p->beenden();
        });
        QCOMPARE(name, QStringLiteral("Info_4"));
        const qint64 nr = u.g.KlSchuelerSatzNr[3];
        QCOMPARE(lesen(u.dzsn()), erwartet(vorher, nr, [](SchuelerSatz& s) {
                     zeichen(s, 8, '2');  // Werken und Gestalten
                     zeichen(s, 54, 'S'); // class goal
                 }));
        const QString wieder = erfassen(u, w, "4a", 3, [&](PrimaerFenster* p) {
            QCOMPARE(p->notenFeld(4)->text(), QStringLiteral("2"));
            QCOMPARE(p->klassenzielFeld()->text(), QStringLiteral("S"));
            QCOMPARE(p->feld(0)->control()->text(), text);
            p->beenden();
        });
        QCOMPARE(wieder, QStringLiteral("Info_4"));
    }

    // A marker text in every field of ZeugnGJ3 (grade 3, annual report), ZeugnGU4 (transfer
    // report) and Info_4 (grade information), the preview: each marker stands under the heading
    // of its own field on the card, the German sub-areas under the captions the window shows.
    void karteJedesFeldUnterSeinerUeberschrift()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        ProgrammDiensteEinrichten(u.g);
        MDIZeugn w(u.g);
        fruehenSatzWaehlen(u, w);
        auto marke = [](int i) { return QStringLiteral("Markentext%1xq").arg(QChar(u'A' + i)); };
        const struct {
            const char* klasse;
            int pos;
            const char* fenster;
            const char* letzte; // the heading of the last field
        } faelle[] = {
            {"3a", 1, "ZeugnGJ3", "Individuelle Lernfortschritte/Förderansätze"},
            {"4a", 2, "ZeugnGU4", "ggf. ergänzende Bemerkungen"},
            {"4a", 3, "Info_4", "ggf. ergänzende Bemerkungen"},
        };
        for (const auto& f : faelle) {
            QString karte;
            QStringList ueberschriften;
            const QString name = erfassen(u, w, QString::fromLatin1(f.klasse), f.pos, [&](PrimaerFenster* p) {
                const int anzahl = p->engine().beschreibung().feldAnzahl();
                if (anzahl == 14) {
                    ueberschriften << QStringLiteral("Sozialverhalten") << QStringLiteral("Lern- und Arbeitsverhalten")
                                   << QStringLiteral("Religionslehre");
                    for (int i = 0; i < 5; ++i)
                        ueberschriften << p->findChild<QLabel*>(QStringLiteral("lblDuP%1").arg(i))->text();
                    ueberschriften << QStringLiteral("Geometrie") << QStringLiteral("Zahlen und Rechnen")
                                   << QStringLiteral("Sachbezogene Mathematik")
                                   << QStringLiteral("Heimat- und Sachunterricht") << QStringLiteral("Fremdsprache");
                }
                ueberschriften << QString::fromUtf8(f.letzte);
                QCOMPARE(ueberschriften.size(), anzahl);
                for (int i = 0; i < anzahl; ++i)
                    p->feld(i)->control()->setText(marke(i));
                karte = velto::testing::VorschauText(p);
                p->beenden();
            });
            QCOMPARE(name, QString::fromLatin1(f.fenster));
            const QString fehler = velto::testing::MarkenUnterUeberschriften(karte, ueberschriften, marke);
            QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        }
    }

    // Subject table "000": the single-text window.
    void einzeltext()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        ProgrammDiensteEinrichten(u.g);
        MDIZeugn w(u.g);
        fruehenSatzWaehlen(u, w);
        QString gespeichert;
        const QString name = erfassen(u, w, "4a", 4, [&](PrimaerFenster* p) {
            QCOMPARE(p->windowTitle(), QStringLiteral("Jahreszeugnis"));
            QVERIFY(p->zeugnisartFeld()->isReadOnly());
            richtext::TextControl* tc = p->feld(0)->control();
            QVERIFY(tc->text().startsWith(QStringLiteral("Noah hat im vergangenen Schuljahr")));
            tc->setFocus();
            tc->setSelStart(0);
            tc->setSelLength(-1);
            tippe(tc, QStringLiteral("Noah arbeitet im Unterricht gern und ausdauernd mit. "));
            tippe(tc, QStringLiteral("#SV1"));
            QTest::keyClick(tc, Qt::Key_Return);
            tippe(tc, QStringLiteral("Er liest schon lange Texte und schreibt eigene Geschichten. "));
            tippe(tc, QStringLiteral("#KO1"));
            QTest::keyClick(tc, Qt::Key_Return);
            tippe(tc, QStringLiteral("Im Sachunterricht zeigt er grosses Interesse an Natur und Technik, "
                                     "in Mathematik rechnet er sicher und schnell."));
            const QString t = tc->text();
            QVERIFY2(t.contains(QStringLiteral("mit. Er verhielt sich stets hilfsbereit und rücksichtsvoll. Er liest")), qPrintable(t));
            QVERIFY2(t.contains(QStringLiteral("Geschichten. Er arbeitete gern mit anderen zusammen. Im Sach")), qPrintable(t));
            QVERIFY(!t.contains(QLatin1Char('#')));
            // A hyphen by hand inside "Unterricht", then the dictionary over the whole text.
            tc->setSelStart(int(t.indexOf(QStringLiteral("Unterricht"))) + 2);
            tc->setSelLength(0);
            p->findChild<QPushButton*>(QStringLiteral("cmdTrMl"))->click();
            QVERIFY(tc->text().contains(QStringLiteral("Un") + QChar(31) + QStringLiteral("terricht")));
            p->findChild<QPushButton*>(QStringLiteral("TrennenF0"))->click();
            gespeichert = tc->text();
            p->beenden();
        });
        QCOMPARE(name, QStringLiteral("ZeugnGJ"));
        const QString datei = DateiPfad(u.g.DatPfad + QStringLiteral("J_4a_4_Fuchs_0.RTF"));
        QVERIFY(lesen(datei).contains("stets hilfsbereit"));

        // Reopened: the same text. A new subject table saves the window first and opens the
        // window of the grades 3-4 for the pupil.
        const QByteArray vorher = lesen(u.dzsn());
        QString danach;
        const QString wieder = erfassen(u, w, "4a", 4, [&](PrimaerFenster* p) {
            QCOMPARE(p->feld(0)->control()->text(), gespeichert);
            p->feld(0)->control()->setSelStart(0);
            tippe(p->feld(0)->control(), QStringLiteral("Neu: "));
            // A code the mask does not know: the key list is declined, the code is not taken
            // and the window stays with the focus in the box.
            imDialog<Schlbox>([](Schlbox* b) { b->Command2->click(); });
            p->faecherspiegelFeld()->setFocus();
            p->faecherspiegelFeld()->setText(QStringLiteral("XYZ"));
            emit p->faecherspiegelFeld()->editingFinished();
            QCOMPARE(p->faecherspiegelFeld()->text(), QStringLiteral("000"));
            QCOMPARE(u.g.ZeugnisTeile[2], QStringLiteral("000"));
            QVERIFY(p->isVisible());
            QTRY_COMPARE(p->focusWidget(), static_cast<QWidget*>(p->faecherspiegelFeld()));

            imDialog<PrimaerFenster>([&](PrimaerFenster* q) {
                danach = q->objectName();
                QCOMPARE(q->faecherspiegelFeld()->text(), QStringLiteral("4RD"));
                q->beenden();
            });
            p->faecherspiegelFeld()->setFocus();
            p->faecherspiegelFeld()->setText(QStringLiteral("4RD"));
            emit p->faecherspiegelFeld()->editingFinished();
        });
        QCOMPARE(wieder, QStringLiteral("ZeugnGJ"));
        QCOMPARE(danach, QStringLiteral("ZeugnGJ3"));
        QVERIFY(lesen(datei).contains("Neu: Noah arbeitet"));
        QCOMPARE(lesen(u.dzsn()), erwartet(vorher, u.g.KlSchuelerSatzNr[4], [](SchuelerSatz& s) {
                     QString z = s.text(SchuelerSatz::ZEUGNISDATEN);
                     z.replace(1, 3, QStringLiteral("4RD"));
                     s.setText(SchuelerSatz::ZEUGNISDATEN, z);
                 }));
    }
};

QTEST_MAIN(TestPrimaerFenster)
#include "test_primary_fenster.moc"
