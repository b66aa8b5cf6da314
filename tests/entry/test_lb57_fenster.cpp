// ZeugnLB57 through the main menu on the special-school demo data set, offscreen:
// "Zeugnisse" -> "Erfassen/Ändern", a learning-support pupil of grades 5 to 9 chosen in the
// selection box opens the secondary window without its leaving fields and with a third block.
// A grade and the third block edited are saved and shown again, the record's other bytes as
// they were; an over-full block keeps the window and its pupil; the preview gets the blocks'
// own-text flags and the pupil is shown anew; a pupil without report form gets no window.
#include "../common/ModalFenster.h"
#include "DemoUmgebung.h"
#include "MenueErfassen.h"
#include "app/MDIZeugn.h"
#include "app/Programm.h"
#include "entry/common/Platzpruefung.h"
#include "entry/common/Vorschau.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/secondary/ZeugnJLayout.h"
#include "entry/secondary/ui/UpDUdat.h"
#include "entry/secondary/ui/ZeugnJFenster.h"
#include "masterdata/ui/KlLstZ.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"
#include "records/ui/Schlbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace velto;
using velto::test::imDialog;

namespace {
QString utf(const char* s) { return QString::fromUtf8(s); }
} // namespace

class TestLB57Fenster : public QObject {
    Q_OBJECT

    // The special-school demo set as the build wrote it, with the program's windows.
    struct Umgebung : velto::testing::DemoUmgebung {
        Umgebung() : DemoUmgebung(QStringLiteral("Demodaten_SVS")) { ProgrammDiensteEinrichten(g); }
        QByteArray dzsn() const
        {
            QFile f(DemoUmgebung::dzsn());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
        QByteArray satz(int nr) const { return dzsn().mid((nr - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge); }
    };

    static QString imFenster(Umgebung& u, const QString& klasse, int pos, const std::function<void(ZeugnJFenster*)>& f)
    {
        return velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, klasse, pos, f);
    }

    template <class T>
    static T* kind(QWidget* f, const char* name)
    {
        return f->findChild<T*>(QString::fromLatin1(name));
    }

private slots:
    void initTestCase() { QCoreApplication::setOrganizationName(QStringLiteral("VeltoTest")); }

    // Finn Arnold, grade 5 (subject table HLB): another subject table picked from the key list
    // (F1) is one change, as a typed one is: the course-data window follows, the grades the new
    // table has no place for are named once, and the window opens again on the new table.
    void faecherspiegelAusDerSchluesselliste()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        int unterrichtsdaten = 0;
        QString vorher, danach;
        MDIZeugn w(u.g);
        imDialog<KlLstZ>([&](KlLstZ* b) {
            velto::testing::SchuelerWaehlen(b, QStringLiteral("L5"), 1);
            imDialog<ZeugnJFenster>([&](ZeugnJFenster* f) {
                vorher = u.g.ZeugnisTeile[2];
                imDialog<UpDUdat>([&](UpDUdat* d) {
                    ++unterrichtsdaten;
                    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
                });
                f->activateWindow();
                f->faecherspiegelFeld()->setFocus();
                // The key list picks the learning-support table of grades 1 to 4.
                imDialog<Schlbox>([](Schlbox* liste) {
                    for (int i = 0; i < liste->List1->count(); ++i)
                        if (liste->List1->item(i)->text().startsWith(QStringLiteral("SLB ")))
                            liste->List1->setCurrentRow(i);
                    QTest::mouseClick(liste->Command1, Qt::LeftButton);
                });
                QTest::keyClick(f->faecherspiegelFeld(), Qt::Key_F1);
                imDialog<ZeugnJFenster>([&](ZeugnJFenster* f2) {
                    danach = u.g.ZeugnisTeile[2];
                    imDialog<KlLstZ>([](KlLstZ* b2) { QTest::mouseClick(b2->Abbrechen, Qt::LeftButton); });
                    QTest::mouseClick(f2->findChild<QPushButton*>(QStringLiteral("CloseButton")), Qt::LeftButton);
                });
            });
            QTest::mouseClick(b->OK, Qt::LeftButton);
        });
        w.befehl(QStringLiteral("menuZeugnschrAlle"));
        QCOMPARE(vorher, QStringLiteral("HLB"));
        QCOMPARE(danach, QStringLiteral("SLB"));
        QStringList entfallen;
        for (const MessageRequest& m : u.dialoge->messages())
            if (m.text.contains(QStringLiteral("ihre Noten entfallen")))
                entfallen << m.text;
        QCOMPARE(entfallen.size(), 1);
        QCOMPARE(unterrichtsdaten, 1);
    }

    // Mia Keller, grade 8, annual report: own upper text, a third block from her remark file.
    void gradeAndThirdBlockSavedAndShownAgain()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        int satzNr = 0;
        QByteArray vorher;
        const QString name = imFenster(u, QStringLiteral("L8"), 1, [&](ZeugnJFenster* f) {
            satzNr = u.g.KlSchuelerSatzNr[size_t(u.g.KlSchuelerPos)];
            vorher = u.satz(satzNr);
            QCOMPARE(f->windowTitle(), QStringLiteral("Jahreszeugnis"));
            QVERIFY(f->eigeneBem()->isChecked());
            QVERIFY(f->obereBem()->control()->text().contains(QStringLiteral("Mia arbeitet im Unterricht")));
            QVERIFY(f->dritteBem());
            QVERIFY(f->dritteBem()->control()->text().contains(utf("Gärtnerei")));
            QCOMPARE(kind<QLabel>(f, "Ueberschrift2")->text(),
                     QStringLiteral("Bemerkungen zum Lernbereich Berufs- und Lebensorientierung"));
            QCOMPARE(kind<QLabel>(f, "Ueberschrift0")->text(), utf("Bemerkungen zu Förderunterricht und Arbeitsgemeinschaften"));
            // What ZeugnJ has and this window does not show.
            for (const char* n : {"Versaemnisse", "Art32", "txtDSN", "txtPGN", "WPflf_0", "ckZhs"}) {
                QVERIFY2(kind<QWidget>(f, n), n);
                QVERIFY2(!kind<QWidget>(f, n)->isVisibleTo(f), n);
            }
            for (const char* n : {"WFachN_0", "Klassenziel", "SportBefr", "cmdDVorschau"}) {
                QVERIFY2(kind<QWidget>(f, n), n);
                QVERIFY2(kind<QWidget>(f, n)->isVisibleTo(f), n);
            }
            f->note(0)->setFocus();
            QTest::keyClicks(f->note(0), "1");
            f->dritteBem()->control()->setText(QStringLiteral("Mia plante ihr zweites Praktikum selbst."));
        });
        QCOMPARE(name, QStringLiteral("ZeugnLB57"));
        QVERIFY(satzNr > 0);
        const QByteArray nachher = u.satz(satzNr);
        const int anfang = SchuelerSatz::feldTabelle().at(SchuelerSatz::ZEUGNISDATEN).offset;
        QCOMPARE(nachher.size(), vorher.size());
        QCOMPARE(nachher.at(anfang + 4), '1');
        for (int i = 0; i < vorher.size(); ++i)
            if (i != anfang + 4)
                QVERIFY2(vorher.at(i) == nachher.at(i), qPrintable(QStringLiteral("byte %1").arg(i)));

        imFenster(u, QStringLiteral("L8"), 1, [&](ZeugnJFenster* f) {
            QCOMPARE(f->note(0)->text(), QStringLiteral("1"));
            QCOMPARE(f->dritteBem()->control()->text().trimmed(), QStringLiteral("Mia plante ihr zweites Praktikum selbst."));
            QVERIFY(f->obereBem()->control()->text().contains(QStringLiteral("Mia arbeitet im Unterricht")));
        });
        QCOMPARE(u.satz(satzNr), nachher); // opening and closing without an edit writes the same record
    }

    // Finn Arnold, grade 5: a sport exemption typed puts its sentence into the pre-filled lower
    // block at once, and its longer key text moves none of the boxes beside it.
    void sportKeyFillsLowerBlockWithoutMovingBoxes()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        const QString name = imFenster(u, QStringLiteral("L5"), 1, [&](ZeugnJFenster* f) {
            const QStringList boxen = {QStringLiteral("WFachName_0"), QStringLiteral("WFachN_0"),
                                       QStringLiteral("WFachN_3"), QStringLiteral("Klassenziel"),
                                       QStringLiteral("SportBefr")};
            auto orte = [&] {
                QApplication::processEvents();
                QList<QPoint> o;
                for (const QString& n : boxen)
                    o << f->findChild<QWidget*>(n)->mapTo(f, QPoint(0, 0));
                return o;
            };
            const QList<QPoint> vorher = orte();
            QLineEdit* sport = kind<QLineEdit>(f, "SportBefr");
            QCOMPARE(sport->text(), QStringLiteral("-"));
            sport->setFocus();
            QTest::keyClick(sport, 'v');
            QCOMPARE(sport->text(), QStringLiteral("V"));
            QVERIFY2(f->untereBem()->control()->text().contains(utf("vom Unterricht im Fach Sport befreit")),
                     qPrintable(f->untereBem()->control()->text()));
            QCOMPARE(orte(), vorher);
        });
        QCOMPARE(name, QStringLiteral("ZeugnLB57"));
    }

    // Finn Arnold, grade 5: an over-full third block refuses the next pupil and closing.
    void overfullBlockKeepsWindowAndPupil()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        imFenster(u, QStringLiteral("L5"), 1, [&](ZeugnJFenster* f) {
            QFile datei(f->logik().bemerkungsdatei(2));
            QVERIFY(datei.open(QIODevice::ReadOnly));
            const QByteArray vorherDatei = datei.readAll();
            datei.close();
            const QByteArray vorherDaten = u.dzsn();
            const QString alt = f->dritteBem()->control()->text();
            f->dritteBem()->control()->setText(QStringLiteral("Viel zu viel Text für drei Zeilen. ").repeated(40));
            const qint16 pos = u.g.KlSchuelerPos;
            u.dialoge->clear();
            // Checked before anything else: no save, no other pupil, no closing.
            QTest::mouseClick(kind<QPushButton>(f, "NextButton"), Qt::LeftButton);
            QTest::mouseClick(kind<QPushButton>(f, "CloseButton"), Qt::LeftButton);
            QVERIFY(f->isVisible());
            QCOMPARE(u.g.KlSchuelerPos, pos);
            QCOMPARE(u.dialoge->messages().size(), 2);
            QCOMPARE(u.dialoge->messages().first().text, UeberfuelltMeldung());
            QVERIFY(datei.open(QIODevice::ReadOnly));
            QCOMPARE(datei.readAll(), vorherDatei);
            QCOMPARE(u.dzsn(), vorherDaten);
            f->dritteBem()->control()->setText(alt);
        });
    }

    // Finn Arnold with a report form of no upper remark lines: the card would print one of his
    // two modules. Leaving the key box says so, and a save is refused like that of an
    // over-full field: the window, the pupil and the data stay.
    void modulesPastTheFormsLinesNamed()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        QFile form(DateiPfad(u.g.DatPfad + QStringLiteral("ZForm.DAT")));
        QVERIFY(form.open(QIODevice::ReadWrite));
        QByteArray alle = form.readAll();
        bool gefunden = false;
        for (qsizetype i = 0; (i + 1) * ZFormSatz::Laenge <= alle.size(); ++i) {
            ZFormSatz z;
            z.setRoh(alle.mid(i * ZFormSatz::Laenge, ZFormSatz::Laenge));
            if (z.text(ZFormSatz::ZF_FORMULARNAME).trimmed() != QStringLiteral("SV_LJ"))
                continue;
            z.setZahl(ZFormSatz::ZF_BEM_OBEN, 0);
            alle.replace(i * ZFormSatz::Laenge, ZFormSatz::Laenge, z.roh());
            gefunden = true;
        }
        QVERIFY(gefunden);
        QVERIFY(form.seek(0) && form.write(alle) == alle.size());
        form.close();
        imFenster(u, QStringLiteral("L5"), 1, [&](ZeugnJFenster* f) {
            const QByteArray vorher = u.dzsn();
            const qint16 pos = u.g.KlSchuelerPos;
            u.dialoge->clear();
            // The teacher leaves the key box with Tab.
            QApplication::setActiveWindow(f);
            f->standNum()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(f->standNum(), Qt::Key_Tab);
            QCOMPARE(u.dialoge->messages().size(), 1);
            const QString meldung = u.dialoge->messages().first().text;
            QVERIFY2(meldung.contains(utf("der ersten 1 Zeilen")) && meldung.contains(utf("der Textbaustein SV1")),
                     qPrintable(meldung));
            const QString alt = f->dritteBem()->control()->text();
            f->dritteBem()->control()->setFocus(Qt::MouseFocusReason);
            f->dritteBem()->control()->setText(QStringLiteral("Finn las im Förderunterricht Sachtexte."));
            QTest::mouseClick(kind<QPushButton>(f, "NextButton"), Qt::LeftButton);
            QVERIFY(f->isVisible());
            QCOMPARE(u.g.KlSchuelerPos, pos);
            QCOMPARE(u.dialoge->messages().size(), 2);
            QCOMPARE(u.dialoge->messages().last().text, meldung);
            QCOMPARE(u.dzsn(), vorher);
            f->dritteBem()->control()->setText(alt);
        });
    }

    // Finn Arnold, annual report: a change to U is not in this window's kind table.
    void kindOutsideItsTableRefused()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        imFenster(u, QStringLiteral("L5"), 1, [&](ZeugnJFenster* f) {
            const QByteArray vorher = u.dzsn();
            u.dialoge->clear();
            QApplication::setActiveWindow(f);
            f->zeugnisartFeld()->setFocus();
            QTest::keyClicks(f->zeugnisartFeld(), "u");
            QVERIFY(f->isVisible());
            QVERIFY(!f->ergebnis().weiter);
            QVERIFY(!u.dialoge->messages().isEmpty());
            QCOMPARE(u.dialoge->messages().last().text, utf("von Zeugnisart: J nur Änderung nach \r\nE, A, Z erlaubt!"));
            QCOMPARE(f->zeugnisartFeld()->text(), QStringLiteral("J"));
            QCOMPARE(u.g.ZeugnisTeile[1], QStringLiteral("J"));
            QCOMPARE(u.dzsn(), vorher);
        });
    }

    // Finn Arnold: the upper block from modules, the lower one own text.
    void previewGetsOwnTextFlagsAndShowsThePupilAgain()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        QList<VorschauAuftrag> auftraege;
        QString dritteDatei;
        setVorschauDienst([&](VlGlobal& gl, const VorschauAuftrag& a) {
            auftraege << a;
            // The editor window writes a remark back.
            QFile f(dritteDatei);
            if (f.open(QIODevice::WriteOnly))
                f.write("{\\rtf1\\ansi Aus der Vorschau.\\par}");
            return qint16(gl.KlSchuelerPos == a.druckPos ? 0 : -1);
        });
        imFenster(u, QStringLiteral("L5"), 1, [&](ZeugnJFenster* f) {
            dritteDatei = f->logik().bemerkungsdatei(2);
            QVERIFY(!f->eigeneBem()->isChecked());
            kind<QCheckBox>(f, "Check1")->setChecked(true);
            QTest::mouseClick(kind<QPushButton>(f, "cmdDVorschau"), Qt::LeftButton);
            QCOMPARE(auftraege.size(), 1);
            QCOMPARE(auftraege[0].eigeneBem, false);
            QCOMPARE(auftraege[0].selberErstellen, f->editBemrkg2()->isChecked());
            QVERIFY(auftraege[0].zweitschrift);
            QCOMPARE(f->dritteBem()->control()->text().trimmed(), QStringLiteral("Aus der Vorschau."));
            QVERIFY(f->isVisible());
        });
        setVorschauDienst({});
    }

    // Timo Ernst, grade 5, leaving report: his form code is not in ZForm.DAT.
    void noReportFormNoWindow()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        QFile f(u.DemoUmgebung::dzsn());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray alles = f.readAll();
        QCOMPARE(alles.count("SV_LA"), 1);
        alles.replace("SV_LA", "SV_XX");
        f.seek(0);
        f.write(alles);
        f.close();
        MDIZeugn w(u.g);
        imDialog<KlLstZ>([&](KlLstZ* b) {
            velto::testing::SchuelerWaehlen(b, QStringLiteral("L5"), 3);
            // The window refuses with its message; the selection comes again.
            QTimer::singleShot(0, [] { imDialog<KlLstZ>([](KlLstZ* b2) { QTest::mouseClick(b2->Abbrechen, Qt::LeftButton); }); });
            QTest::mouseClick(b->OK, Qt::LeftButton);
        });
        w.befehl(QStringLiteral("menuZeugnschrAlle"));
        QVERIFY(!u.dialoge->messages().isEmpty());
        QCOMPARE(u.dialoge->messages().last().text, FormularFehltText());
        QCOMPARE(u.dzsn(), alles);
    }
};

QTEST_MAIN(TestLB57Fenster)
#include "test_lb57_fenster.moc"
