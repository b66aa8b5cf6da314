// Every report-kind change that an entry window admits, on every pupil of every demo data set,
// offscreen through "Zeugnisse" -> "Erfassen/Ändern": the kind typed into the window's kind box
// either is refused by the window's rule, or the change is saved and the window that fits the
// new kind opens without a message. A change that the data set's ZForm.DAT cannot serve is
// refused before anything is written, so it shows here as a finding, never as a pupil who
// cannot be opened again.
#include "../common/ModalFenster.h"
#include "DemoUmgebung.h"
#include "EinmalAuswahl.h"
#include "app/Programm.h"
#include "entry/common/ui/EingabeFenster.h"
#include "records/dienste/Klassen.h"
#include "records/testing/DemoDatensatz.h"
#include "reporttext/ZeigeZeugnis.h"
#include "shell/Register.h"
#include "shell/menue/Menuebefehle.h"

#include <QDir>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include "entry/common/ui/Bemerkungsfeld.h"
#include "platform/richtext/ui/TextControl.h"
#include <deque>

using namespace velto;

class TestArtwechselDemo : public QObject {
    Q_OBJECT

    struct Umgebung : velto::testing::DemoUmgebung {
        explicit Umgebung(const QString& ordner) : DemoUmgebung(ordner) { ProgrammDiensteEinrichten(g); }
    };

private slots:
    void initTestCase() { QCoreApplication::setOrganizationName(QStringLiteral("VeltoTest")); }

    // A pupil of German as a second language (4RZ, four sub-areas of German) changed from the
    // grade information to the annual report: the window shows the four sub-areas, each under
    // its name, and no field without one. With VELTO_BILDSCHIRMFOTOS naming a folder, its first
    // page is saved there as a picture.
    void zweitspracheNachArtwechsel()
    {
        Umgebung u(QStringLiteral("Demodaten_VS_2013"));
        QVERIFY(u.bereit);
        VlGlobal& g = u.g;
        velto::testing::EinmalAuswahl auswahl(2, 3); // 4a Engel, "Z" with 4RZ
        MenueUmgebung menue;
        menue.fenster = &auswahl.fenster;
        QString erstes, zweites;
        QStringList gezeigt;
        bool ohneNamen = false;
        std::shared_ptr<velto::test::modal::Erwartung> danach;
        auto wache = velto::test::imDialog<EingabeFenster>([&](EingabeFenster* f) {
            erstes = f->objectName();
            QCOMPARE(g.ZeugnisTeile[2], QStringLiteral("4RZ"));
            f->zeugnisartFeld()->setText("J");
            emit f->zeugnisartFeld()->editingFinished();
            danach = velto::test::imDialog<EingabeFenster>([&](EingabeFenster* neu) {
                zweites = neu->objectName();
                neu->ZeigeSeite(0);
                QApplication::processEvents();
                for (int i = 0; i < 5; ++i) {
                    auto* titel = neu->findChild<QLabel*>(QStringLiteral("lblDuP%1").arg(i));
                    Bemerkungsfeld* b = neu->feld(3 + i);
                    QVERIFY(titel && b);
                    if (b->control()->isVisible())
                        gezeigt << titel->text();
                    ohneNamen = ohneNamen || (b->control()->isVisible() && titel->text().trimmed().isEmpty());
                }
                const QString fotos = qEnvironmentVariable("VELTO_BILDSCHIRMFOTOS");
                if (!fotos.isEmpty())
                    neu->grab().save(QDir(fotos).filePath(QStringLiteral("ZeugnGJ3_DaZ.png")));
                neu->beenden();
            });
        });
        ZeugnisseErfassen(g, menue, [](VlGlobal& gl, const QString& fsp, const QString& a, qint16& seite) {
            ZeigeZeugnis(gl, fsp, a, seite);
        });
        velto::test::abbestellen(wache);
        if (danach)
            velto::test::abbestellen(danach);
        QCOMPARE(erstes, QStringLiteral("Info_4"));
        QCOMPARE(zweites, QStringLiteral("ZeugnGJ3"));
        QVERIFY(!ohneNamen);
        QCOMPARE(gezeigt, (QStringList{QString::fromUtf8("Hörverstehen und Sprechen"), QStringLiteral("Lesen"),
                                       QStringLiteral("Schreiben"), QStringLiteral("Sprache untersuchen")}));
    }

    void jederWechsel_data()
    {
        QTest::addColumn<QString>("ordner");
        for (const DemoDatensatzArt& a : DemoDatensaetze())
            QTest::newRow(qPrintable(a.ordner)) << a.ordner;
    }

    void jederWechsel()
    {
        QFETCH(QString, ordner);
        Umgebung u(ordner);
        QVERIFY(u.bereit);
        VlGlobal& g = u.g;
        TextListe klassen;
        KlassenInListe(g, klassen);
        QStringList fehler;
        int gewechselt = 0;

        // Pupil `pos` of class `k` opened through the menu command; the kinds of `offen` typed
        // into the kind box one after the other (each taken out of `offen`) until one is
        // admitted. Answers the findings as text; empty when all was well.
        auto wechsel = [&](int k, int pos, QStringList& offen) {
            velto::testing::EinmalAuswahl auswahl(k, pos);
            MenueUmgebung menue;
            menue.fenster = &auswahl.fenster;
            QString befund, erstes, zweites, art;
            std::shared_ptr<velto::test::modal::Erwartung> danach;
            u.dialoge->clear();
            auto wache = velto::test::imDialog<EingabeFenster>([&](EingabeFenster* f) {
                erstes = f->objectName();
                if (!u.dialoge->messages().isEmpty() || f->zeugnisartFeld()->isReadOnly()) {
                    offen.clear();
                    f->beenden();
                    return;
                }
                while (!offen.isEmpty()) {
                    art = offen.takeFirst();
                    if (g.ZeugnisTeile[1] == art)
                        continue;
                    u.dialoge->clear();
                    f->zeugnisartFeld()->setText(art);
                    emit f->zeugnisartFeld()->editingFinished();
                    if (f->ergebnis().weiter)
                        break;
                    for (const MessageRequest& m : u.dialoge->messages())
                        if (m.text.contains(QLatin1String("ZForm.DAT")))
                            befund += art + QStringLiteral(" abgelehnt: ") + m.text;
                    art.clear();
                }
                if (art.isEmpty()) {
                    f->beenden();
                    return;
                }
                ++gewechselt;
                u.dialoge->clear();
                danach = velto::test::imDialog<EingabeFenster>([&](EingabeFenster* neu) {
                    zweites = neu->objectName();
                    // A remark that the new kind's card has too little room for is told once;
                    // the window opens all the same and is left without an edit.
                    for (const MessageRequest& m : u.dialoge->messages())
                        if (!m.text.contains(QStringLiteral("schon beim Öffnen zu lang")))
                            befund += QStringLiteral(" [") + m.title + QStringLiteral(": ") + m.text + QLatin1Char(']');
                    if (g.ZeugnisTeile[1] != art)
                        befund += QStringLiteral(" Zeugnisart ") + g.ZeugnisTeile[1];
                    if (neu->geaendert())
                        befund += QStringLiteral(" geändert ohne Eingabe");
                    neu->beenden();
                });
            });
            ZeugnisseErfassen(g, menue, [](VlGlobal& gl, const QString& fsp, const QString& a, qint16& seite) {
                ZeigeZeugnis(gl, fsp, a, seite);
            });
            velto::test::abbestellen(wache);
            if (danach) {
                if (zweites.isEmpty())
                    befund += QStringLiteral(" kein Fenster");
                velto::test::abbestellen(danach);
            }
            return befund.isEmpty() ? QString() : erstes + QStringLiteral(" -> ") + art + QLatin1Char(' ') + zweites + QLatin1Char(' ') + befund;
        };

        for (int k = 1; k <= klassen.anzahl(); ++k) {
            const QString klasse = klassen.zeilen.at(k - 1).trimmed();
            TextListe liste;
            QVERIFY(SchuelerInListe(g, k, liste));
            for (int pos = 1; pos <= liste.anzahl(); ++pos) {
                QStringList offen = {"J", "Z", "U", "A", "E", "B"};
                while (!offen.isEmpty()) {
                    // Each change on the data set as built: the folder is put back afterwards.
                    QMap<QString, QByteArray> vorher;
                    for (const QString& n : QDir(g.DatPfad).entryList(QDir::Files)) {
                        QFile f(g.DatPfad + n);
                        if (f.open(QIODevice::ReadOnly))
                            vorher.insert(n, f.readAll());
                    }
                    const QString befund = wechsel(k, pos, offen);
                    if (!befund.isEmpty())
                        fehler << klasse + QLatin1Char('/') + QString::number(pos) + QStringLiteral(": ") + befund;
                    for (const QString& n : QDir(g.DatPfad).entryList(QDir::Files)) {
                        QFile f(g.DatPfad + n);
                        if (!vorher.contains(n))
                            f.remove();
                        else if (f.open(QIODevice::ReadOnly) && f.readAll() != vorher.value(n)) {
                            f.close();
                            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                            f.write(vorher.value(n));
                        }
                    }
                    QVERIFY(SchuelerInListe(g, k, liste));
                }
            }
        }
        QVERIFY2(fehler.isEmpty(), qPrintable(QLatin1Char('\n') + fehler.join(QLatin1Char('\n'))));
        qInfo("%s: %d Wechsel", qPrintable(ordner), gewechselt);
    }

    // The teacher types the new kind and leaves the box with Tab, as the window invites. The
    // Tab that carried out the change, and a key typed on before the next window shows, are
    // the old window's: field 0 of the window for the new kind stays as stored.
    void tabNachArtwechsel()
    {
        Umgebung u(DemoDatensaetze().first().ordner);
        QVERIFY(u.bereit);
        VlGlobal& g = u.g;
        TextListe klassen;
        KlassenInListe(g, klassen);
        int k = 0;
        for (int i = 1; i <= klassen.anzahl() && !k; ++i)
            if (klassen.zeilen.at(i - 1).trimmed().section(QLatin1Char(' '), 0, 0) == QLatin1String("3a"))
                k = i;
        QVERIFY2(k > 0, qPrintable(klassen.zeilen.join(QLatin1Char('|'))));
        velto::testing::EinmalAuswahl auswahl(k, 1);
        MenueUmgebung menue;
        menue.fenster = &auswahl.fenster;
        QString erstes, zweites, feld0Vorher, feld0Nachher, artVorher;
        bool geaendert = true;
        std::shared_ptr<velto::test::modal::Erwartung> danach;
        auto wache = velto::test::imDialog<EingabeFenster>([&](EingabeFenster* f) {
            erstes = f->objectName();
            artVorher = g.ZeugnisTeile[1];
            QLineEdit* art = f->zeugnisartFeld();
            f->activateWindow();
            art->setFocus();
            art->selectAll();
            danach = velto::test::imDialog<EingabeFenster>([&](EingabeFenster* neu) {
                zweites = neu->objectName();
                if (neu->feld(0))
                    feld0Nachher = neu->feld(0)->control()->text();
                geaendert = neu->geaendert();
                neu->beenden();
            });
            // A key typed on at once: it reaches whatever has the focus when its turn comes.
            QTimer::singleShot(0, qApp, [] {
                if (QWidget* w = QApplication::focusWidget())
                    QTest::keyClicks(w, QStringLiteral("q"));
            });
            QTest::keyClicks(art, QStringLiteral("Z"));
            QTest::keyClick(art, Qt::Key_Tab);
        });
        ZeugnisseErfassen(g, menue, [](VlGlobal& gl, const QString& fsp, const QString& a, qint16& seite) {
            ZeigeZeugnis(gl, fsp, a, seite);
        });
        velto::test::abbestellen(wache);
        QVERIFY(danach);
        velto::test::abbestellen(danach);
        QCOMPARE(artVorher, QStringLiteral("J"));
        QCOMPARE(g.ZeugnisTeile[1], QStringLiteral("Z"));
        QVERIFY2(!zweites.isEmpty(), qPrintable(erstes));
        QVERIFY2(!feld0Nachher.contains(QLatin1Char('\t')) && !feld0Nachher.contains(QLatin1Char('q')),
                 qPrintable(feld0Nachher));
        QVERIFY(!geaendert);
    }
};

QTEST_MAIN(TestArtwechselDemo)
#include "test_artwechsel_demo.moc"
