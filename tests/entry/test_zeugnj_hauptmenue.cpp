// The secondary window through the main menu, offscreen, on the demo sets whose pupils it
// serves: "Zeugnisse" -> "Erfassen/Ändern", a pupil chosen in the selection box opens ZeugnJ
// with the pupil's report kind; a grade changed there is saved into the record and shown
// again when the pupil is opened anew.
#include "../common/Layoutpruefung.h"
#include "../common/VierteZeile.h"
#include "DemoUmgebung.h"
#include "MenueErfassen.h"
#include "app/Programm.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/secondary/ZeugnJRegeln.h"
#include "entry/secondary/ui/ZeugnJFenster.h"
#include "records/Dateien.h"
#include "records/Wahlpflichtzeilen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Schluessel.h"
#include "records/ui/Schlbox.h"
#include "render/ZeugnisDokument.h"
#include "render/ZeugnisDrucken.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/ui/TextControl.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScreen>
#include <QLineEdit>
#include <QTest>

using namespace velto;

namespace {

// A record of a file of the demo copy changed in place: the first whose `passt` holds.
template <class R>
bool aendern(const QString& pfad, const std::function<bool(const R&)>& passt, const std::function<void(R&)>& tun)
{
    SatzDatei d;
    if (!d.oeffnen(pfad, R::Laenge))
        return false;
    for (qint64 n = 1; n <= d.anzahl(); ++n) {
        R s;
        if (d.lesen(n, s) && passt(s)) {
            tun(s);
            return d.schreiben(n, s);
        }
    }
    return false;
}

// Anna Meier, the first pupil of the demo's class 9a.
bool istAnna(const SchuelerSatz& s)
{
    return s.text(SchuelerSatz::FAMILIENNAME).trimmed() == QLatin1String("Meier")
        && s.text(SchuelerSatz::RUFNAME).trimmed() == QLatin1String("Anna");
}

// The record of the first pupil `wer` takes in the demo copy's pupil file, as stored.
SchuelerSatz gespeicherterSchueler(const QString& dzsn, const std::function<bool(const SchuelerSatz&)>& wer)
{
    SatzDatei d;
    SchuelerSatz s;
    if (d.oeffnen(dzsn, SchuelerSatz::Laenge, true))
        for (qint64 n = 1; n <= d.anzahl(); ++n)
            if (d.lesen(n, s) && wer(s))
                return s;
    return SchuelerSatz();
}

// The card of pupil `pos` of the loaded class as one card is made, with the templates of the
// program folder: its status, the cause where it is not made, and its text without soft
// hyphens and break marks. With VELTO_BILDER naming a folder and a `pdf` name, the card is
// kept there as a PDF, to look at.
struct Karte {
    bool gelesen = false;
    render::ZeugnisStatus status{};
    QStringList nichtErstellt;
    QString text;
};
Karte karteMachen(VlGlobal& g, int pos, const QString& pdf = QString())
{
    Karte karte;
    g.PrgPfad = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
    karte.gelesen = SchuelerLesen(g, qint16(pos));
    if (!karte.gelesen)
        return karte;
    render::SpeicherDokument dok;
    render::ZeugnisSchritte schritte;
    schritte.nichtErstellt = &karte.nichtErstellt;
    schritte.ausgabe = [&](render::ZeugnisKontext& k, qint16&) {
        karte.text = k.dok.dokument().body().text();
        if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !pdf.isEmpty() && !bilder.isEmpty())
            richtext::speicherePdf(k.dok.dokument(), QDir(bilder).filePath(pdf));
        return true;
    };
    qint16 abbruch = 0;
    karte.status = render::ZeugnisDrucken(g, 2, qint16(pos), abbruch, dok, schritte);
    karte.text.remove(QChar(31));
    karte.text.remove(QChar(0x00AD));
    return karte;
}

// With VELTO_BILDSCHIRMFOTOS naming a folder: the window with the message over it, as a
// 1366x768 screen shows them, saved there under `datei`.
void mitMeldungFotografieren(QWidget* f, const MessageRequest& m, const QString& datei)
{
    QApplication::processEvents();
    const QString fotos = qEnvironmentVariable("VELTO_BILDSCHIRMFOTOS");
    if (fotos.isEmpty())
        return;
    QPixmap bild(1366, 768);
    bild.fill(Qt::darkGray);
    QPainter maler(&bild);
    maler.drawPixmap(f->pos().x() < 0 ? 0 : f->pos().x(), f->pos().y() < 0 ? 0 : f->pos().y(), f->grab());
    QMessageBox box(QMessageBox::Warning, m.title, m.text, QMessageBox::Ok, f);
    // Laid out as on showing, never put on the screen: a box shown and hidden again takes the
    // focus from the field the test types into next.
    box.setAttribute(Qt::WA_DontShowOnScreen);
    box.setAttribute(Qt::WA_ShowWithoutActivating);
    box.show();
    QApplication::processEvents();
    const QPixmap b = box.grab();
    box.hide();
    maler.drawPixmap((1366 - b.width()) / 2, (768 - b.height()) / 2, b);
    maler.end();
    bild.save(QDir(fotos).filePath(datei));
}

} // namespace

class TestZeugnJHauptmenue : public QObject {
    Q_OBJECT

    struct Umgebung : velto::testing::DemoUmgebung {
        explicit Umgebung(const char* ordner) : DemoUmgebung(QString::fromLatin1(ordner)) { ProgrammDiensteEinrichten(g); }
    };

private slots:
    void initTestCase() { QCoreApplication::setOrganizationName(QStringLiteral("VeltoTest")); }

    void oeffnetUndSpeichert_data()
    {
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("titel");
        QTest::newRow("Realschule") << "Demodaten_RS" << "7a" << "Jahreszeugnis";
        QTest::newRow("Gymnasium") << "Demodaten_GY" << "8b" << "";
        QTest::newRow("Berufsschule") << "Demodaten_BS" << "11E" << "";
        QTest::newRow("Mittelschule") << "Demodaten" << "7M" << "";
    }

    void oeffnetUndSpeichert()
    {
        QFETCH(QString, ordner);
        QFETCH(QString, klasse);
        QFETCH(QString, titel);
        Umgebung u(ordner.toLatin1().constData());
        QVERIFY(u.bereit);
        QString note;
        const QString name = velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, klasse, 1, [&](ZeugnJFenster* f) {
            if (!titel.isEmpty())
                QCOMPARE(f->windowTitle(), titel);
            // The first grade box takes another grade.
            QLineEdit* box = f->note(0);
            QVERIFY(box);
            note = box->text() == QLatin1String("3") ? QStringLiteral("2") : QStringLiteral("3");
            f->activateWindow();
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, note);
            QTest::keyClick(box, Qt::Key_Tab);
        });
        QCOMPARE(name, QStringLiteral("ZeugnJ"));
        for (const MessageRequest& m : u.dialoge->messages())
            qWarning() << m.title << m.text;
        QVERIFY(u.dialoge->messages().isEmpty());
        if (note.isEmpty())
            return;
        QString wieder;
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, klasse, 1, [&](ZeugnJFenster* f) {
            wieder = f->note(0)->text();
        });
        QCOMPARE(wieder, note);
    }

    // Gymnasium, grade 10: a new grade of a language rebuilds the lower remark's pre-fill at
    // once, the line of that language with it, not only when the pupil is opened again.
    void sprachnoteErneuertUntereBemerkung()
    {
        Umgebung u("Demodaten_GY");
        QVERIFY(u.bereit);
        QString vorher, nachher, wieder;
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "10a", 1, [&](ZeugnJFenster* f) {
            QLineEdit* englisch = nullptr;
            for (int i = 0; i < 30 && !englisch; ++i)
                if (auto* l = f->findChild<QLabel*>(QStringLiteral("N0tName_%1").arg(i)); l && l->text().trimmed() == "E")
                    englisch = f->note(i);
            QVERIFY(englisch);
            QVERIFY(englisch->text() != QLatin1String("5"));
            vorher = f->untereBem()->control()->text();
            f->activateWindow();
            englisch->setFocus();
            englisch->selectAll();
            QTest::keyClicks(englisch, "5");
            QTest::keyClick(englisch, Qt::Key_Tab);
            nachher = f->untereBem()->control()->text();
        });
        QVERIFY(u.dialoge->messages().isEmpty());
        // With a 5 the pupil no longer reaches the English level the line names.
        QVERIFY2(vorher.contains(QStringLiteral("\nEnglisch: ")), qPrintable(vorher));
        QVERIFY2(!nachher.contains(QStringLiteral("\nEnglisch: ")), qPrintable(nachher));
        QVERIFY(nachher.contains(QString::fromUtf8("\nFranzösisch: ")));
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "10a", 1, [&](ZeugnJFenster* f) {
            wieder = f->untereBem()->control()->text();
        });
        // What the window showed at once is what it shows when opened anew.
        QCOMPARE(nachher, wieder);
    }

    // An over-full lower remark shows its warning picture beside its space label, in the
    // window's arrangement of the panels, over nothing else.
    void warnbildDerUnterenBemerkung()
    {
        Umgebung u("Demodaten_RS");
        QVERIFY(u.bereit);
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "7a", 1, [&](ZeugnJFenster* f) {
            Bemerkungsfeld* unten = f->untereBem();
            QLabel* bild = unten->warnbild();
            QVERIFY(bild);
            QVERIFY(!bild->isVisible());
            const QString alt = unten->control()->text();
            unten->control()->setText(QStringLiteral("Sie hat regelmäßig am Wahlunterricht teilgenommen. ").repeated(40));
            // The pre-filled block is read-only: its space is shown as the window shows it.
            QVERIFY(!unten->platzAnzeigen());
            QVERIFY(bild->isVisible());
            QApplication::processEvents();
            const QRect b(bild->mapTo(f, QPoint(0, 0)), bild->size());
            auto* label = f->findChild<QLabel*>(QStringLiteral("Label0"));
            QVERIFY(!b.intersects(QRect(label->mapTo(f, QPoint(0, 0)), label->size())));
            QVERIFY(!b.intersects(QRect(unten->control()->mapTo(f, QPoint(0, 0)), unten->control()->size())));
            QVERIFY(b.left() > QRect(label->mapTo(f, QPoint(0, 0)), label->size()).left());
            unten->control()->setText(alt);
            QVERIFY(unten->platzAnzeigen());
            QVERIFY(!bild->isVisible());
        });
    }

    // A vocational leaving certificate: "mittlerer Schulabschluß" shows the English grade and
    // remark under their caption, each readable; another choice hides them again.
    void englischImAbschlussvermerk()
    {
        Umgebung u("Demodaten_BS");
        QVERIFY(u.bereit);
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "12E", 1, [&](ZeugnJFenster* f) {
            auto* mittlerer = f->findChild<QRadioButton*>(QStringLiteral("Vermerk_2"));
            auto* englisch = f->findChild<QWidget*>(QStringLiteral("pctEnglBSA"));
            QVERIFY(mittlerer && englisch && mittlerer->isVisible());
            mittlerer->click();
            QApplication::processEvents();
            QVERIFY(englisch->isVisible());
            QLabel* titel = englisch->findChild<QLabel*>();
            QVERIFY(titel);
            QCOMPARE(titel->text(), QStringLiteral("ggf. Engl.-Note und Bemerk."));
            for (const QString& fehler : velto::test::Layoutfehler(englisch->window(), englisch->screen()->size()))
                QVERIFY2(!fehler.contains(QStringLiteral("pctEnglBSA")) && !fehler.contains(QStringLiteral("Engl.-Note"))
                             && !fehler.contains(QStringLiteral("txtEnglN")) && !fehler.contains(QStringLiteral("txtZBemE")),
                         qPrintable(fehler));
            f->findChild<QRadioButton*>(QStringLiteral("Vermerk_0"))->click();
            QVERIFY(!englisch->isVisible());
        });
    }

    // The leaving form VSNA_ has four compulsory-elective rows: the window shows all four with
    // what their bytes hold, and a grade edited in the first row changes that grade alone, the
    // odd bytes of the others staying (a leading blank, an empty row, "NT" with a blank flag).
    // A code typed in the fourth row beside a set flag is taken: the row keeps the flag and as
    // much of the code as goes beside it, the course field WAHLPFLICHTF4 takes it whole, and
    // the one reader of the rows reads it whole again.
    void vierWahlpflichtzeilen()
    {
        Umgebung u("Demodaten");
        QVERIFY(u.bereit);
        const auto schueler = [](const char* rufname) {
            return [rufname](const SchuelerSatz& s) {
                return s.text(SchuelerSatz::FAMILIENNAME).trimmed() == QLatin1String("Meier")
                    && s.text(SchuelerSatz::RUFNAME).trimmed() == QLatin1String(rufname);
            };
        };
        const auto zeilenSetzen = [](const char* zeilen) {
            return [zeilen](SchuelerSatz& s) {
                s.setText(SchuelerSatz::FORMULAR, QStringLiteral("VSNA_"));
                s.setText(SchuelerSatz::EIGNUNG5, QStringLiteral("1"));
                QString zd = s.text(SchuelerSatz::ZEUGNISDATEN);
                zd.replace(34, 16, QString::fromLatin1(zeilen));
                s.setText(SchuelerSatz::ZEUGNISDATEN, zd);
            };
        };
        QVERIFY((aendern<SchuelerSatz>(u.dzsn(), schueler("Anna"), zeilenSetzen("Ku 2 AB.    NT 5"))));
        QVERIFY((aendern<SchuelerSatz>(u.dzsn(), schueler("Otto"), zeilenSetzen("             1  "))));
        // "NT" a compulsory elective of the subject file, so that the mask takes it.
        QVERIFY((aendern<FachSatz>(
            DateiPfad(u.g.DatPfad + QStringLiteral("Faecher.DAT")),
            [](const FachSatz& f) { return f.text(FachSatz::F_KURZBEZ).trimmed() == QLatin1String("NT"); },
            [](FachSatz& f) { f.setZahl(FachSatz::F_WAHLPFLICHT, 1); })));
        const auto zeilenBytes = [&](const char* rufname) {
            SatzDatei d;
            QString aus;
            if (d.oeffnen(u.dzsn(), SchuelerSatz::Laenge, true))
                for (qint64 n = 1; n <= d.anzahl(); ++n) {
                    SchuelerSatz s;
                    if (d.lesen(n, s) && schueler(rufname)(s))
                        aus = s.text(SchuelerSatz::ZEUGNISDATEN).mid(34, 16);
                }
            return aus;
        };

        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "9a", 1, [&](ZeugnJFenster* f) {
            const char* namen[] = {"Ku", "AB", "", "NT"};
            const char* noten[] = {"2", ".", "", "5"};
            for (int r = 0; r < 4; ++r) {
                auto* name = f->findChild<QLineEdit*>(QStringLiteral("WPflFName_%1").arg(r));
                auto* note = f->findChild<QLineEdit*>(QStringLiteral("WPflf_%1").arg(r));
                QVERIFY(name && note);
                QVERIFY2(name->isVisible() && note->isVisible(), qPrintable(name->objectName()));
                QCOMPARE(name->text(), QString::fromLatin1(namen[r]));
                QCOMPARE(note->text(), QString::fromLatin1(noten[r]));
            }
            QApplication::processEvents();
            for (const QString& fehler : velto::test::Layoutfehler(f))
                QVERIFY2(!fehler.contains(QStringLiteral("WPfl")), qPrintable(fehler));
            const QString fotos = qEnvironmentVariable("VELTO_BILDSCHIRMFOTOS");
            if (!fotos.isEmpty())
                f->grab().save(QDir(fotos).filePath(QStringLiteral("ZeugnJ_vier_Wahlpflichtzeilen.png")));
            auto* note = f->findChild<QLineEdit*>(QStringLiteral("WPflf_0"));
            f->activateWindow();
            note->setFocus();
            note->selectAll();
            QTest::keyClicks(note, "3");
        });
        // Her card is refused for the rows, which the window says on opening: "Ku" is no code of
        // this subject file (it writes "KU"), and "NT" stands on a line of her table too.
        QCOMPARE(u.dialoge->messages().size(), 1);
        const QString warnung = u.dialoge->messages().first().text;
        QVERIFY2(warnung.startsWith(QString::fromUtf8("Meier Anna: „Ku“ hat eine Note, aber die Fächerdatei kennt das Kürzel "
                                                      "nicht"))
                     && warnung.contains(QString::fromUtf8("„Natur und Technik“ steht auf zwei Zeilen des Zeugnisses"))
                     && warnung.contains(QString::fromUtf8("NT (Platz 4 der Wahlpflichtfächer)")),
                 qPrintable(warnung));
        u.dialoge->clear();
        QCOMPARE(zeilenBytes("Anna"), QStringLiteral("Ku 3 AB.    NT 5"));

        // Otto's dyslexia flag is set: "NT" goes beside it.
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "9a", 2, [&](ZeugnJFenster* f) {
            auto* name = f->findChild<QLineEdit*>(QStringLiteral("WPflFName_3"));
            QCOMPARE(name->text(), QString());
            f->activateWindow();
            name->setFocus();
            QTest::keyClicks(name, "NT");
            QTest::keyClick(name, Qt::Key_Tab);
            QCOMPARE(name->text(), QStringLiteral("NT"));
        });
        for (const MessageRequest& m : u.dialoge->messages())
            QVERIFY2(!m.text.startsWith(QString::fromUtf8("Das Kürzel")), qPrintable(m.text));
        QCOMPARE(zeilenBytes("Otto"), QStringLiteral("            N1  "));
        SatzDatei d;
        QVERIFY(d.oeffnen(u.dzsn(), SchuelerSatz::Laenge, true));
        for (qint64 n = 1; n <= d.anzahl(); ++n) {
            SchuelerSatz s;
            if (d.lesen(n, s) && schueler("Otto")(s)) {
                QCOMPARE(s.text(SchuelerSatz::WAHLPFLICHTF4), QStringLiteral("NT "));
                QCOMPARE(WpflViertesGelesen(s.zeugnisdaten(SchuelerSatz::Z_NOTEN_WPFL), s.text(SchuelerSatz::WAHLPFLICHTF4))
                             .code,
                         QStringLiteral("NT"));
            }
        }
    }

    // The fourth compulsory-elective row beside the course field WAHLPFLICHTF4 through the
    // real window and the card, on a form whose "weitere Fächer" give three rows (MS_A_): a
    // row the record holds a code or grade in is shown all the same. Rows stored whole, cut
    // by the flags ("W00" of "WTG") or blank, beside a course field blank, equal, completing
    // the cut code, naming another subject or a code the subject file lacks ("Tec"): the
    // window shows the subject the card prints and opens silent, the card is made with it.
    // A graded row beside another subject, or a code the subject file lacks that no course
    // field completes, keeps the card from being made: the window warns on opening, naming the
    // cause and what settles it, and the code typed there (also the same one again, also
    // beside set flags) goes into the row as far as the flags leave room and into the course
    // field whole, after which the card is made and the window opens silent.
    void viertesWahlpflichtfachGegenDasKursfeld_data()
    {
        QTest::addColumn<QString>("zeilen");
        QTest::addColumn<QString>("kursfeld");
        QTest::addColumn<QString>("gezeigt");  // what row 4 shows
        QTest::addColumn<QString>("warnung");  // how the warning on opening begins ("": none)
        QTest::addColumn<QString>("getippt");  // typed after the warning
        QTest::addColumn<QString>("danach");   // the rows stored after it
        QTest::addColumn<QString>("kursDanach");
        QTest::addColumn<QString>("formular"); // MS_A_ gives three rows, VSNA_ four
        const QString strittig = QString::fromUtf8("Die vierte Zeile der Wahlpflichtfächer nennt „%1“ mit der Note „4“, "
                                                   "das Wahlpflichtfach 4 der Unterrichtsdaten (WAHLPFLICHTF4) nennt „%2“");
        const QString unbekannt = QString::fromUtf8("„W“ hat eine Note, aber die Fächerdatei kennt das Kürzel nicht");
        QTest::newRow("whole, blank course field") << "INF2        WTG4" << "" << "WTG" << "" << "" << "INF2        WTG4" << "   " << "MS_A_";
        QTest::newRow("whole, equal") << "INF2        WTG4" << "WTG" << "WTG" << "" << "" << "INF2        WTG4" << "WTG" << "MS_A_";
        QTest::newRow("cut, blank") << "INF2        W004" << "" << "W" << unbekannt << "WTG" << "INF2        W004" << "WTG"
                                    << "MS_A_";
        QTest::newRow("cut, completed") << "INF2        W004" << "WTG" << "WTG" << "" << "" << "INF2        W004" << "WTG" << "MS_A_";
        QTest::newRow("cut, dyslexia, completed") << "INF2        W104" << "WTG" << "WTG" << "" << "" << "INF2        W104"
                                                  << "WTG" << "MS_A_";
        QTest::newRow("cut, blank flags, completed") << "INF2        W  4" << "WTG" << "WTG" << "" << "" << "INF2        W  4"
                                                     << "WTG" << "MS_A_";
        QTest::newRow("blank, named") << "INF2         004" << "WTG" << "WTG" << "" << "" << "INF2         004" << "WTG" << "MS_A_";
        // "HSU" no compulsory elective: the row's own subject is taken all the same.
        QTest::newRow("whole, another, same typed") << "INF2        HSU4" << "F" << "HSU" << strittig.arg("HSU", "F") << "HSU"
                                                    << "INF2        HSU4" << "HSU" << "MS_A_";
        QTest::newRow("whole, another, other typed") << "INF2        HSU4" << "F" << "HSU" << strittig.arg("HSU", "F") << "WTG"
                                                     << "INF2        W004" << "WTG" << "MS_A_";
        QTest::newRow("four rows, another, same typed") << "INF2        HSU4" << "F" << "HSU" << strittig.arg("HSU", "F") << "HSU"
                                                        << "INF2        HSU4" << "HSU" << "VSNA_";
        // A course field the subject file lacks gives way to the row, a row code it lacks to
        // the course field.
        QTest::newRow("whole, unknown course field") << "INF2        HSU4" << "Tec" << "HSU" << "" << "" << "INF2        HSU4"
                                                     << "Tec" << "MS_A_";
        QTest::newRow("cut, unknown, another") << "INF2        W004" << "F" << "F" << "" << "" << "INF2        W004" << "F  "
                                               << "MS_A_";
        QTest::newRow("cut, flags set, unknown course field") << "INF2        W114" << "Tec" << "W" << unbekannt << "WTG"
                                                              << "INF2        W114" << "WTG" << "MS_A_";
    }
    void viertesWahlpflichtfachGegenDasKursfeld()
    {
        QFETCH(QString, zeilen);
        QFETCH(QString, kursfeld);
        QFETCH(QString, gezeigt);
        QFETCH(QString, warnung);
        QFETCH(QString, getippt);
        QFETCH(QString, danach);
        QFETCH(QString, kursDanach);
        QFETCH(QString, formular);
        Umgebung u("Demodaten");
        QVERIFY(u.bereit);
        QVERIFY((aendern<SchuelerSatz>(u.dzsn(), istAnna, [&](SchuelerSatz& s) {
            s.setText(SchuelerSatz::FORMULAR, formular);
            s.setText(SchuelerSatz::EIGNUNG5, QStringLiteral("0"));
            s.setText(SchuelerSatz::WAHLPFLICHTF4, kursfeld);
            QString zd = s.text(SchuelerSatz::ZEUGNISDATEN);
            zd.replace(34, 16, zeilen);
            s.setText(SchuelerSatz::ZEUGNISDATEN, zd);
        })));
        // "WTG" a compulsory elective of the subject file, so that the mask takes it.
        QVERIFY((aendern<FachSatz>(
            DateiPfad(u.g.DatPfad + QStringLiteral("Faecher.DAT")),
            [](const FachSatz& f) { return f.text(FachSatz::F_KURZBEZ).trimmed() == QLatin1String("WTG"); },
            [](FachSatz& f) { f.setZahl(FachSatz::F_WAHLPFLICHT, 1); })));
        const auto gespeichert = [&] { return gespeicherterSchueler(u.dzsn(), istAnna); };
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "9a", 1, [&](ZeugnJFenster* f) {
            QCOMPARE(u.dialoge->messages().size(), warnung.isEmpty() ? 0 : 1);
            auto* name = f->findChild<QLineEdit*>(QStringLiteral("WPflFName_3"));
            auto* note = f->findChild<QLineEdit*>(QStringLiteral("WPflf_3"));
            QVERIFY(name && name->isVisible() && note->isVisible());
            QCOMPARE(name->text(), gezeigt);
            QCOMPARE(note->text(), QStringLiteral("4"));
            if (warnung.isEmpty())
                return;
            const MessageRequest m = u.dialoge->messages().first();
            QCOMPARE(m.icon, MsgIcon::Warning);
            QVERIFY2(m.text.startsWith(QStringLiteral("Meier Anna: ") + warnung), qPrintable(m.text));
            QVERIFY2(m.text.contains(QString::fromUtf8("bitte im Eingabefenster in der vierten Zeile der Wahlpflichtfächer das "
                                                       "Kürzel des Fachs eingeben")),
                     qPrintable(m.text));
            if (getippt == gezeigt)
                mitMeldungFotografieren(f, m, QStringLiteral("ZeugnJ_viertes_Wahlpflichtfach.png"));
            f->activateWindow();
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, getippt.toLatin1().constData());
            QTest::keyClick(name, Qt::Key_Tab);
            QCOMPARE(name->text(), getippt);
        });
        const SchuelerSatz s = gespeichert();
        QCOMPARE(s.text(SchuelerSatz::ZEUGNISDATEN).mid(34, 16), danach);
        QCOMPARE(s.text(SchuelerSatz::WAHLPFLICHTF4), kursDanach.leftJustified(3));
        u.dialoge->clear();
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "9a", 1, [&](ZeugnJFenster* f) {
            QCOMPARE(f->findChild<QLineEdit*>(QStringLiteral("WPflFName_3"))->text(),
                     getippt.isEmpty() ? gezeigt : getippt);
        });
        for (const MessageRequest& m : u.dialoge->messages())
            QFAIL(qPrintable(m.text));

        // The card is made, the row's subject once.
        const Karte karte = karteMachen(u.g, 1);
        QVERIFY(karte.gelesen);
        QStringList gesagt = karte.nichtErstellt;
        for (const MessageRequest& m : u.dialoge->messages())
            gesagt << m.text;
        QVERIFY2(karte.status == render::ZeugnisStatus::Gefuellt,
                 qPrintable(QString::number(int(karte.status)) + gesagt.join(QStringLiteral(" | "))));
        const QString fach = getippt.isEmpty() ? gezeigt : getippt;
        const QString name = fach == QLatin1String("HSU") ? QStringLiteral("Heimat- und Sachunterricht")
                             : fach == QLatin1String("F") ? QString::fromUtf8("Französisch")
                                                          : QStringLiteral("Werken");
        QVERIFY2(karte.text.count(name) == 1, qPrintable(karte.text));
    }

    // The special school's pupils are warned alike: a graded fourth row their card has no line
    // for, beside another subject in the course field.
    void viertesWahlpflichtfachSonderschule()
    {
        Umgebung u("Demodaten_SVS");
        QVERIFY(u.bereit);
        QVERIFY((aendern<SchuelerSatz>(
            u.dzsn(), [](const SchuelerSatz& s) { return s.text(SchuelerSatz::FAMILIENNAME).trimmed() == QLatin1String("Keller"); },
            [](SchuelerSatz& s) {
                s.setText(SchuelerSatz::WAHLPFLICHTF4, QStringLiteral("Tec"));
                QString zd = s.text(SchuelerSatz::ZEUGNISDATEN);
                zd.replace(34, 16, QStringLiteral("            GPG4"));
                s.setText(SchuelerSatz::ZEUGNISDATEN, zd);
            })));
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "L8", 1, [&](ZeugnJFenster* f) {
            QCOMPARE(u.dialoge->messages().size(), 1);
            const MessageRequest m = u.dialoge->messages().first();
            // Her card has no branch lines: the graded row is refused whatever the course field
            // names, and the window says so, with the row.
            QVERIFY2(m.text.startsWith(QString::fromUtf8("Keller Mia: „Geschichte/Politik/Geographie“ (GPG) hat eine Note, "
                                                         "aber keine Zeile auf der Vorlage: das Fach steht auf Platz 4 der "
                                                         "Wahlpflichtfächer"))
                         && m.text.contains(QString::fromUtf8("bitte im Eingabefenster in der vierten Zeile der "
                                                              "Wahlpflichtfächer das Kürzel oder die Note löschen")),
                     qPrintable(m.text));
            // The row is shown where the warning says, and the code typed there again is the
            // course field's too.
            auto* name = f->findChild<QLineEdit*>(QStringLiteral("WPflFName_3"));
            QVERIFY(name && name->isVisible());
            QCOMPARE(name->text(), QStringLiteral("GPG"));
            f->activateWindow();
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, "GPG");
            QTest::keyClick(name, Qt::Key_Tab);
            QCOMPARE(u.g.AktSchueler.text(SchuelerSatz::WAHLPFLICHTF4), QStringLiteral("GPG"));
        });
    }

    // The demo's pupil whose fourth compulsory-elective row holds "E" graded 2 on the flag
    // bytes while the course field names "F": the window warns on opening, and F1 in the row
    // offers the subject the row names beside those of the key file, each in the subject file's
    // words. A pick writes the row and the course field, after which he opens silent and the
    // card is made where the subject stands once; "Nicht auswählen" leaves both as they were.
    void schluessellisteNenntDasFachDerVierteZeile_data()
    {
        QTest::addColumn<QString>("gewaehlt"); // "": "Nicht auswählen"
        QTest::addColumn<QString>("zeileDanach");
        QTest::addColumn<QString>("kursDanach");
        QTest::newRow("the row's subject") << "E" << "E002" << "E  ";
        QTest::newRow("the course field's subject") << "F" << "F002" << "F  ";
        QTest::newRow("nothing picked") << "" << "E002" << "F  ";
    }
    void schluessellisteNenntDasFachDerVierteZeile()
    {
        QFETCH(QString, gewaehlt);
        QFETCH(QString, zeileDanach);
        QFETCH(QString, kursDanach);
        Umgebung u("Demodaten");
        QVERIFY(u.bereit);
        const auto vogel = [](const SchuelerSatz& s) {
            return s.text(SchuelerSatz::FAMILIENNAME).trimmed() == QLatin1String("Vogel");
        };
        const auto gespeichert = [&] { return gespeicherterSchueler(u.dzsn(), vogel); };
        QCOMPARE(gespeichert().text(SchuelerSatz::ZEUGNISDATEN).mid(46, 4), QStringLiteral("E002"));
        QStringList angeboten;
        int gefragt = 0;
        u.g.SchlboxZeigen = [&](VlGlobal& gl, QString& wert) {
            ++gefragt;
            TextListe liste;
            SchlAuswahl(gl, liste, gl.AktFeldNr);
            angeboten = liste.zeilen;
            if (const QString fotos = qEnvironmentVariable("VELTO_BILDSCHIRMFOTOS"); !fotos.isEmpty() && gewaehlt.isEmpty()) {
                Schlbox box(gl, wert);
                box.show();
                QApplication::processEvents();
                box.grab().save(QDir(fotos).filePath(QStringLiteral("Schlbox_viertes_Wahlpflichtfach.png")));
            }
            for (const QString& z : std::as_const(liste.zeilen))
                if (!gewaehlt.isEmpty() && z.startsWith(gewaehlt.leftJustified(3) + QLatin1Char(' '))) {
                    wert = z;
                    return qint16(0);
                }
            return qint16(1);
        };
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "9a", 4, [&](ZeugnJFenster* f) {
            QCOMPARE(u.dialoge->messages().size(), 1);
            QVERIFY2(u.dialoge->messages().first().text.startsWith(
                         QString::fromUtf8("Vogel Max: Die vierte Zeile der Wahlpflichtfächer nennt „E“ mit der Note "
                                           "„2“, das Wahlpflichtfach 4 der Unterrichtsdaten (WAHLPFLICHTF4) nennt „F“")),
                     qPrintable(u.dialoge->messages().first().text));
            if (gewaehlt.isEmpty())
                mitMeldungFotografieren(f, u.dialoge->messages().first(), QStringLiteral("ZeugnJ_Vogel_Warnung.png"));
            auto* name = f->findChild<QLineEdit*>(QStringLiteral("WPflFName_3"));
            QVERIFY(name && name->isVisible());
            QCOMPARE(name->text(), QStringLiteral("E"));
            f->activateWindow();
            name->setFocus();
            QTest::keyClick(name, Qt::Key_F1);
            QCOMPARE(gefragt, 1);
            QCOMPARE(angeboten.filter(QRegularExpression(QStringLiteral("^E   Englisch\\s*$"))).size(), 1);
            QCOMPARE(angeboten.filter(QRegularExpression(QString::fromUtf8("^F   Französisch\\s*$"))).size(), 1);
            QCOMPARE(name->text(), gewaehlt.isEmpty() ? QStringLiteral("E") : gewaehlt);
        });
        const SchuelerSatz s = gespeichert();
        QCOMPARE(s.text(SchuelerSatz::ZEUGNISDATEN).mid(46, 4), zeileDanach);
        QCOMPARE(s.text(SchuelerSatz::WAHLPFLICHTF4), kursDanach);

        // Opened again: silent once Französisch was picked; the warning again where none was;
        // Englisch picked, another warning, for Englisch stands on a line of his table too.
        u.g.SchlboxZeigen = {};
        u.dialoge->clear();
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "9a", 4, [&](ZeugnJFenster*) {});
        QCOMPARE(u.dialoge->messages().size(), gewaehlt == QLatin1String("F") ? 0 : 1);
        if (gewaehlt == QLatin1String("E"))
            QVERIFY2(u.dialoge->messages().first().text.startsWith(
                         QString::fromUtf8("Vogel Max: „Englisch“ steht auf zwei Zeilen des Zeugnisses")),
                     qPrintable(u.dialoge->messages().first().text));
        if (gewaehlt != QLatin1String("F"))
            return;
        // Französisch is on no line of his subject table: the card is made with it once.
        const Karte karte = karteMachen(u.g, 4);
        QVERIFY(karte.gelesen);
        QVERIFY2(karte.status == render::ZeugnisStatus::Gefuellt, qPrintable(karte.nichtErstellt.join(QStringLiteral(" | "))));
        QCOMPARE(karte.text.count(QString::fromUtf8("Französisch")), 1);
    }

    // The course field's subject in the fourth row (Vogel's row holding "F" graded 2, his
    // course field naming another subject): F1 offers the subject the course field names
    // beside the row's, also one the compulsory-elective key file does not list ("E"), in the
    // subject file's words. A code the subject file does not know ("QQ") is no subject of his
    // record: F1 does not offer it, and typed in the row the mask checks it as any other code,
    // bringing up the key list, after whose cancelling the row keeps its subject.
    void viertesWahlpflichtfachNurFaecherDerFaecherdatei_data()
    {
        QTest::addColumn<QString>("kursfeld");
        QTest::addColumn<bool>("bekannt"); // the subject file knows it
        QTest::newRow("a subject the key file does not list") << "E" << true;
        QTest::newRow("a code the subject file does not know") << "QQ" << false;
    }
    void viertesWahlpflichtfachNurFaecherDerFaecherdatei()
    {
        QFETCH(QString, kursfeld);
        QFETCH(bool, bekannt);
        Umgebung u("Demodaten");
        QVERIFY(u.bereit);
        const auto vogel = [](const SchuelerSatz& s) {
            return s.text(SchuelerSatz::FAMILIENNAME).trimmed() == QLatin1String("Vogel");
        };
        QVERIFY((aendern<SchuelerSatz>(u.dzsn(), vogel, [&](SchuelerSatz& s) {
            s.setText(SchuelerSatz::WAHLPFLICHTF4, kursfeld);
            QString zd = s.text(SchuelerSatz::ZEUGNISDATEN);
            zd.replace(46, 4, QStringLiteral("F002"));
            s.setText(SchuelerSatz::ZEUGNISDATEN, zd);
        })));
        QStringList angeboten;
        int gefragt = 0;
        u.g.SchlboxZeigen = [&](VlGlobal& gl, QString&) {
            ++gefragt;
            TextListe liste;
            SchlAuswahl(gl, liste, gl.AktFeldNr);
            angeboten = liste.zeilen;
            return qint16(1);
        };
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "9a", 4, [&](ZeugnJFenster* f) {
            auto* name = f->findChild<QLineEdit*>(QStringLiteral("WPflFName_3"));
            QVERIFY(name && name->isVisible());
            QCOMPARE(name->text(), QStringLiteral("F"));
            f->activateWindow();
            name->setFocus();
            QTest::keyClick(name, Qt::Key_F1);
            QCOMPARE(gefragt, 1);
            QCOMPARE(angeboten.filter(QRegularExpression(QString::fromUtf8("^F   Französisch\\s*$"))).size(), 1);
            QCOMPARE(angeboten.filter(QRegularExpression(QStringLiteral("^E   Englisch\\s*$"))).size(), bekannt ? 1 : 0);
            QCOMPARE(angeboten.filter(QRegularExpression(QStringLiteral("^QQ "))).size(), 0);
            QCOMPARE(name->text(), QStringLiteral("F"));
            if (bekannt)
                return;
            // Typed: checked by the mask as any code, which asks with the key list.
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, "QQ");
            QTest::keyClick(name, Qt::Key_Tab);
            QCOMPARE(gefragt, 2);
            QCOMPARE(name->text(), QStringLiteral("F"));
        });
        SatzDatei d;
        SchuelerSatz s;
        QVERIFY(d.oeffnen(u.dzsn(), SchuelerSatz::Laenge, true));
        for (qint64 n = 1; n <= d.anzahl(); ++n)
            if (d.lesen(n, s) && vogel(s)) {
                QCOMPARE(s.text(SchuelerSatz::ZEUGNISDATEN).mid(46, 4), QStringLiteral("F002"));
                QCOMPARE(s.text(SchuelerSatz::WAHLPFLICHTF4).trimmed(), kursfeld);
            }
    }

    // The fourth row's cases of the card's test (tests/render, ViertesWahlpflichtfachNebenDemKursfeld)
    // through the real window and the card, on the demo's kinds of card that print compulsory
    // electives: the Mittelschule's branch lines on a form of three rows and one of four, the
    // Realschule's and the Gymnasium's elective lines (the cards without the branch average,
    // which the demo's classes do not fit, are the card test's). The
    // subject file's codes T, TE, TEC and Wi (four subjects of the demo renamed), Q and XX
    // none. Each cell: the window shows the subject the card prints and opens silent, and the
    // card is made with it once and its grade; or the window warns on opening of what keeps the
    // card from being made and what settles it, the user does that (the meant code typed, or
    // the grade taken out where the card prints no fourth row), the flag bytes keep what they
    // held, and the window opens silent and the card is made.
    void jedeZelleDerViertenZeile_data()
    {
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("formular"); // "": the pupil's
        QTest::addColumn<QString>("eignung5");
        QTest::newRow("Mittelschule, branch average") << "Demodaten" << "9a" << 1 << "MS_A_" << "0";
        QTest::newRow("Mittelschule, four rows") << "Demodaten" << "9a" << 1 << "VSNA_" << "0";
        QTest::newRow("Realschule") << "Demodaten_RS" << "7a" << 1 << "" << "0";
        QTest::newRow("Gymnasium") << "Demodaten_GY" << "10a" << 1 << "" << "0";
    }
    void jedeZelleDerViertenZeile()
    {
        QFETCH(QString, ordner);
        QFETCH(QString, klasse);
        QFETCH(int, pos);
        QFETCH(QString, formular);
        QFETCH(QString, eignung5);
        Umgebung u(ordner.toLatin1().constData());
        QVERIFY(u.bereit);
        const bool zweig = ordner == QLatin1String("Demodaten");
        // Four subjects the class does not take, renamed: compulsory electives, so that the
        // window takes them typed.
        const QMap<QString, QString> neu{{QStringLiteral("HSU"), QStringLiteral("T")},
                                         {QStringLiteral("INF"), QStringLiteral("TE")},
                                         {QStringLiteral("WTG"), QStringLiteral("TEC")},
                                         {QStringLiteral("F"), QStringLiteral("Wi")}};
        const QMap<QString, QString> namen{{QStringLiteral("T"), QStringLiteral("Tiefbau")},
                                           {QStringLiteral("TE"), QStringLiteral("Textilkunde")},
                                           {QStringLiteral("TEC"), QStringLiteral("Tontechnik")},
                                           {QStringLiteral("Wi"), QStringLiteral("Weinbau")}};
        if (zweig) {
            for (auto it = neu.cbegin(); it != neu.cend(); ++it)
                QVERIFY((aendern<FachSatz>(
                    DateiPfad(u.g.DatPfad + QStringLiteral("Faecher.DAT")),
                    [&](const FachSatz& f) { return f.text(FachSatz::F_KURZBEZ).trimmed() == it.key(); },
                    [&](FachSatz& f) {
                        f.setText(FachSatz::F_KURZBEZ, it.value());
                        f.setText(FachSatz::F_ZZ_ZEILE1, namen.value(it.value()));
                        f.setText(FachSatz::F_JZ_ZEILE1, namen.value(it.value()));
                        f.setZahl(FachSatz::F_WAHLPFLICHT, 1);
                    })));
            QCOMPARE(LadeDaten(u.g), LadeErgebnis::Geladen);
        }
        // The pupil at `pos` of the class: his record number once the class is read.
        qint64 satzNr = 0;
        {
            TextListe liste;
            KlassenInListe(u.g, liste);
            const int kl = int(liste.zeilen.indexOf(klasse.leftJustified(8))) + 1;
            QVERIFY(kl > 0);
            TextListe schuelerListe;
            QVERIFY(SchuelerInListe(u.g, kl, schuelerListe));
            satzNr = u.g.KlSchuelerSatzNr[size_t(pos)];
        }
        const auto satzAendern = [&](const std::function<void(SchuelerSatz&)>& tun) {
            SatzDatei d;
            SchuelerSatz s;
            QVERIFY(d.oeffnen(u.dzsn(), SchuelerSatz::Laenge) && d.lesen(satzNr, s));
            tun(s);
            QVERIFY(d.schreiben(satzNr, s));
        };
        const auto gespeichert = [&] {
            SatzDatei d;
            SchuelerSatz s;
            if (d.oeffnen(u.dzsn(), SchuelerSatz::Laenge, true))
                d.lesen(satzNr, s);
            return s;
        };
        int gewarnt = 0, still = 0;
        // The cases whose codes this subject file has, or lacks as the cases' does.
        const auto bekannt = [&](const char* c) {
            const QString code = QString::fromLatin1(c);
            return code.isEmpty() || namen.contains(code) || code == QLatin1String("Q") || code == QLatin1String("XX");
        };
        for (const velto::testing::VierteZeileFall& f : velto::testing::VierteZeileFaelle())
            for (const char* fl : velto::testing::VierteZeileKennzeichen())
                for (const QChar note : {u'4', u' '}) {
                    const std::optional<QString> bytes = velto::testing::VierteZeileBytes(f, fl, note != u' ');
                    if (!bytes || !bekannt(f.kurs) || !bekannt(f.code))
                        continue;
                    const QString zeile = *bytes;
                    const QString zelle = QStringLiteral("row „%1“, flags „%2“, course field „%3“, grade „%4“")
                                              .arg(QString::fromLatin1(f.zeile), velto::testing::VierteZeileKennzeichenText(fl),
                                                   QString::fromLatin1(f.kurs), QString(note));
                    const QString vier = QStringLiteral("            ") + zeile + note;
                    satzAendern([&](SchuelerSatz& s) {
                        if (!formular.isEmpty())
                            s.setText(SchuelerSatz::FORMULAR, formular);
                        s.setText(SchuelerSatz::EIGNUNG5, eignung5);
                        s.setText(SchuelerSatz::WAHLPFLICHTF4, QString::fromLatin1(f.kurs));
                        QString zd = s.text(SchuelerSatz::ZEUGNISDATEN);
                        zd.replace(34, 16, vier);
                        s.setText(SchuelerSatz::ZEUGNISDATEN, zd);
                    });
                    // Where the course field names no fourth row (the Gymnasium, the
                    // Realschule), the row is its own code.
                    const QString code = zweig ? QString::fromLatin1(f.code) : WpflViertesGelesen(vier, {}).zeilencode;
                    const bool benotet = note != u' ';
                    const bool unbekannt = !code.isEmpty() && !namen.contains(code);
                    const bool warnung = benotet && (zweig ? f.strittig || unbekannt : !code.isEmpty());
                    const QString getippt = !warnung ? QString() : !zweig ? QStringLiteral("-")
                                            : f.strittig ? QString::fromLatin1(f.kurs) : QStringLiteral("TEC");
                    u.dialoge->clear();
                    velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, klasse, pos, [&](ZeugnJFenster* w) {
                        QCOMPARE(u.dialoge->messages().size(), warnung ? 1 : 0);
                        auto* name = w->findChild<QLineEdit*>(QStringLiteral("WPflFName_3"));
                        auto* box = w->findChild<QLineEdit*>(QStringLiteral("WPflf_3"));
                        QVERIFY(name && box);
                        if (!code.isEmpty() || benotet)
                            QVERIFY2(name->isVisible() && box->isVisible(), qPrintable(zelle));
                        QCOMPARE(name->text(), code);
                        if (!warnung)
                            return;
                        const QString text = u.dialoge->messages().first().text;
                        if (gewarnt == 0)
                            mitMeldungFotografieren(w, u.dialoge->messages().first(),
                                                    QStringLiteral("ZeugnJ_vierte_Zeile_%1.png").arg(QTest::currentDataTag()).replace(u' ', u'_').remove(u','));
                        QVERIFY2(text.contains(zweig ? QString::fromUtf8("bitte im Eingabefenster in der vierten Zeile der "
                                                                          "Wahlpflichtfächer das Kürzel des Fachs eingeben")
                                                     : QString::fromUtf8("bitte im Eingabefenster in der vierten Zeile der "
                                                                          "Wahlpflichtfächer das Kürzel oder die Note löschen")),
                                 qPrintable(zelle + QStringLiteral(": ") + text));
                        w->activateWindow();
                        QLineEdit* feld = getippt == QLatin1String("-") ? box : name;
                        feld->setFocus();
                        feld->selectAll();
                        if (getippt == QLatin1String("-"))
                            QTest::keyClick(feld, Qt::Key_Backspace);
                        else
                            QTest::keyClicks(feld, getippt.toLatin1().constData());
                        QTest::keyClick(feld, Qt::Key_Tab);
                    });
                    if (QTest::currentTestFailed())
                        return;
                    warnung ? ++gewarnt : ++still;
                    const SchuelerSatz s = gespeichert();
                    const QString danach = s.text(SchuelerSatz::ZEUGNISDATEN).mid(34, 16);
                    // Every flag as it was; a code's letter on a flag byte, where a code was
                    // written, the "0" it reads as.
                    const bool geschrieben = !getippt.isEmpty() && getippt != QLatin1String("-");
                    for (int i = 13; i <= 14; ++i)
                        QVERIFY2(danach.at(i) == (IstKennzeichenbyte(vier.at(i)) || !geschrieben ? vier.at(i) : u'0'),
                                 qPrintable(zelle + QStringLiteral(": ") + danach));
                    if (geschrieben) {
                        QCOMPARE(danach.at(12), getippt.at(0));
                        QCOMPARE(s.text(SchuelerSatz::WAHLPFLICHTF4).trimmed(), getippt);
                    }
                    if (getippt == QLatin1String("-"))
                        QCOMPARE(danach.at(15), u' ');
                    // Opened again: silent, the subject the card prints.
                    if (warnung) {
                        u.dialoge->clear();
                        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, klasse, pos, [&](ZeugnJFenster* w) {
                            QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("WPflFName_3"))->text(), geschrieben ? getippt : code);
                        });
                        for (const MessageRequest& m : u.dialoge->messages())
                            QFAIL(qPrintable(zelle + QStringLiteral(": ") + m.text));
                    }
                    const Karte karte = karteMachen(u.g, pos);
                    QVERIFY(karte.gelesen);
                    QVERIFY2(karte.status == render::ZeugnisStatus::Gefuellt,
                             qPrintable(zelle + QStringLiteral(": ") + karte.nichtErstellt.join(QStringLiteral(" | "))));
                    const QString fach = namen.value(geschrieben ? getippt : code);
                    if (zweig && !fach.isEmpty())
                        QVERIFY2(karte.text.count(fach) == 1, qPrintable(zelle + QStringLiteral(": ") + karte.text));
                    for (auto it = namen.cbegin(); it != namen.cend(); ++it)
                        if (it.value() != fach || !zweig)
                            QVERIFY2(!karte.text.contains(it.value()), qPrintable(zelle + QStringLiteral(": ") + it.value()));
                }
        QVERIFY(gewarnt > 0 && still > 0);
    }

    // A pupil with the dyslexia or the reading-weakness flag set settles a fourth row with a
    // code of three letters, typed or picked with F1: the row keeps the set flag and takes the
    // code's first letter beside it, the course field takes the code whole, the window opens
    // silent after it and the card prints the subject once with the row's grade; the flag is
    // as it was.
    void dreiBuchstabenNebenGesetztemKennzeichen_data()
    {
        QTest::addColumn<QString>("flaggen");
        QTest::addColumn<bool>("gewaehlt");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("dyslexia, typed") << "10" << false << "WTG" << "Werken/Textiles Gestalten";
        QTest::newRow("dyslexia, picked") << "10" << true << "INF" << "Informatik";
        QTest::newRow("reading weakness, typed") << "01" << false << "INF" << "Informatik";
        QTest::newRow("reading weakness, picked") << "01" << true << "WTG" << "Werken/Textiles Gestalten";
    }
    void dreiBuchstabenNebenGesetztemKennzeichen()
    {
        QFETCH(QString, flaggen);
        QFETCH(bool, gewaehlt);
        QFETCH(QString, code);
        QFETCH(QString, name);
        Umgebung u("Demodaten");
        QVERIFY(u.bereit);
        // Her fourth row names "E" graded 2 on the flag bytes, her course field "F": the window
        // warns.
        QVERIFY((aendern<SchuelerSatz>(u.dzsn(), istAnna, [&](SchuelerSatz& s) {
            s.setText(SchuelerSatz::FORMULAR, QStringLiteral("MS_A_"));
            s.setText(SchuelerSatz::EIGNUNG5, QStringLiteral("0"));
            s.setText(SchuelerSatz::WAHLPFLICHTF4, QStringLiteral("F"));
            QString zd = s.text(SchuelerSatz::ZEUGNISDATEN);
            zd.replace(34, 16, QStringLiteral("            E") + flaggen + QStringLiteral("2"));
            s.setText(SchuelerSatz::ZEUGNISDATEN, zd);
        })));
        for (const char* c : {"WTG", "INF"})
            QVERIFY((aendern<FachSatz>(
                DateiPfad(u.g.DatPfad + QStringLiteral("Faecher.DAT")),
                [c](const FachSatz& f) { return f.text(FachSatz::F_KURZBEZ).trimmed() == QLatin1String(c); },
                [](FachSatz& f) { f.setZahl(FachSatz::F_WAHLPFLICHT, 1); })));
        const auto gespeichert = [&] { return gespeicherterSchueler(u.dzsn(), istAnna); };
        u.g.SchlboxZeigen = [&](VlGlobal& gl, QString& wert) {
            TextListe liste;
            SchlAuswahl(gl, liste, gl.AktFeldNr);
            for (const QString& z : std::as_const(liste.zeilen))
                if (z.startsWith(code + QLatin1Char(' '))) {
                    wert = z;
                    return qint16(0);
                }
            return qint16(1);
        };
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "9a", 1, [&](ZeugnJFenster* f) {
            QCOMPARE(u.dialoge->messages().size(), 1);
            const MessageRequest m = u.dialoge->messages().first();
            QVERIFY2(m.text.startsWith(QString::fromUtf8("Meier Anna: Die vierte Zeile der Wahlpflichtfächer nennt „E“ mit der "
                                                         "Note „2“, das Wahlpflichtfach 4 der Unterrichtsdaten "
                                                         "(WAHLPFLICHTF4) nennt „F“")),
                     qPrintable(m.text));
            mitMeldungFotografieren(f, m, QStringLiteral("ZeugnJ_drei_Buchstaben_%1.png").arg(flaggen));
            auto* feld = f->findChild<QLineEdit*>(QStringLiteral("WPflFName_3"));
            QVERIFY(feld && feld->isVisible());
            QCOMPARE(feld->text(), QStringLiteral("E"));
            f->activateWindow();
            feld->setFocus();
            if (gewaehlt) {
                QTest::keyClick(feld, Qt::Key_F1);
            } else {
                feld->selectAll();
                QTest::keyClicks(feld, code.toLatin1().constData());
                QTest::keyClick(feld, Qt::Key_Tab);
            }
            QCOMPARE(feld->text(), code);
        });
        for (const MessageRequest& m : u.dialoge->messages())
            QVERIFY2(!m.text.startsWith(QString::fromUtf8("Das Kürzel")), qPrintable(m.text));
        const SchuelerSatz s = gespeichert();
        QCOMPARE(s.text(SchuelerSatz::ZEUGNISDATEN).mid(46, 4), code.left(1) + flaggen + QStringLiteral("2"));
        QCOMPARE(s.zeugnisdaten(SchuelerSatz::Z_LEGASTHENIE), flaggen.left(1));
        QCOMPARE(s.zeugnisdaten(SchuelerSatz::Z_LRS), flaggen.mid(1));
        QCOMPARE(s.text(SchuelerSatz::WAHLPFLICHTF4), code);

        // Opened again: silent, the code whole in the row.
        u.g.SchlboxZeigen = {};
        u.dialoge->clear();
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "9a", 1, [&](ZeugnJFenster* f) {
            QCOMPARE(f->findChild<QLineEdit*>(QStringLiteral("WPflFName_3"))->text(), code);
        });
        for (const MessageRequest& m : u.dialoge->messages())
            QFAIL(qPrintable(m.text));
        const Karte karte = karteMachen(u.g, 1, QStringLiteral("drei_Buchstaben_%1_%2.pdf").arg(flaggen, code));
        QVERIFY(karte.gelesen);
        QVERIFY2(karte.status == render::ZeugnisStatus::Gefuellt, qPrintable(karte.nichtErstellt.join(QStringLiteral(" | "))));
        QCOMPARE(karte.text.count(name), 1);
        QVERIFY2(karte.text.contains(QRegularExpression(QRegularExpression::escape(name) + QStringLiteral("\\s*gut"))),
                 qPrintable(karte.text));
        // The flags as the card and the pupil's record read them.
        QCOMPARE(u.g.ZeugnisTeile[25], flaggen.left(1));
        QCOMPARE(u.g.ZeugnisTeile[26], flaggen.mid(1));
    }

    // A Mittelschule pupil cannot get a transfer report: the refusal is an information (the
    // rule explained), any other refused kind an error; the kind stays.
    void abgelehnteZeugnisartMitIhremSymbol()
    {
        Umgebung u("Demodaten");
        QVERIFY(u.bereit);
        QString art;
        QList<MessageRequest> meldungen;
        velto::testing::ImErfassungsfenster<ZeugnJFenster>(u.g, "7M", 1, [&](ZeugnJFenster* f) {
            art = f->zeugnisartFeld()->text();
            f->activateWindow();
            for (const char* neu : {"U", "X"}) {
                f->zeugnisartFeld()->setFocus();
                QTest::keyClicks(f->zeugnisartFeld(), neu);
                QCOMPARE(f->zeugnisartFeld()->text(), art);
            }
            meldungen = u.dialoge->messages();
        });
        QCOMPARE(meldungen.size(), 2);
        QCOMPARE(meldungen.at(0).title, QString::fromUtf8("Ändern der Zeugnisart!"));
        QCOMPARE(meldungen.at(0).icon, MsgIcon::Information);
        QCOMPARE(meldungen.at(1).title, QString::fromUtf8("Ändern der Zeugnisart"));
        QCOMPARE(meldungen.at(1).icon, MsgIcon::Critical);
    }
};

VELTO_QTEST_MAIN_BILDSCHIRM(TestZeugnJHauptmenue, 1366, 768)
#include "test_zeugnj_hauptmenue.moc"
