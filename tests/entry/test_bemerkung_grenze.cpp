// A remark file larger than any remark the program reads (a sparse file of a gibibyte, put at a
// pupil's remark file as anyone who may write the shared folder can) is refused where it is
// opened, offscreen on the demo data set with the program's services as its start installs them:
// by the entry window reached through "Zeugnisse" -> "Erfassen/Ändern" (its field stays locked,
// the others are saved), by the window's save when it was put there while the window was open
// (the window stays, and saves once the file is mended), by the class export, the class run of
// cards and the backup. Each names the file with its bound, its size and the way out; none reads
// or checksums more than a few megabytes. The work is counted in bytes read and checksummed,
// never timed.
#include "../common/ModalFenster.h"
#include "DemoUmgebung.h"
#include "MenueErfassen.h"
#include "app/Programm.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/common/ui/EingabeFenster.h"
#include "lists/ui/Laufliste.h"
#include "platform/journal/Programmordner.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/dienste/Klassen.h"
#include "reporttext/Bemerkungsdateien.h"
#include "shell/Sicherung.h"
#include "tests/common/KartenLauf.h"
#include "tests/common/Pruefsummen.h"
#include "tests/common/Systemaufrufe.h"
#include "transport/Klassenauszug.h"
#include "transport/Transport.h"

#include <QPushButton>
#include <QtTest>
#include <functional>

using namespace velto;
using velto::testing::Arbeit;
using velto::testing::gezaehlt;

namespace {

constexpr qint64 kGiB = qint64(1) << 30;
// What an action may read or checksum beside a demo data set: far less than the file.
constexpr long long kWenig = 8ll << 20;

// The demo data set with the program folder, its services and bounds as the start installs them.
struct Umgebung : velto::testing::DemoUmgebung {
    Umgebung() : DemoUmgebung(QStringLiteral("Demodaten"))
    {
        ProgrammordnerEintragen(g.PrgPfad);
        ProgrammDiensteEinrichten(g);
        const QString quelle = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR")) + QStringLiteral("Zeugnisse/");
        for (const QString& n : QDir(quelle).entryList(QDir::Files))
            QFile::copy(quelle + n, g.PrgPfad + QStringLiteral("Zeugnisse/") + n);
    }
    // The remark file of field `feld` of the first pupil of 3a, as his window names it.
    QString bemerkung(int feld)
    {
        QString pfad;
        velto::testing::ImErfassungsfenster<EingabeFenster>(g, QStringLiteral("3a"), 1, [&](EingabeFenster*) {
            pfad = DateiPfad(BemerkungsdateiPfad(g, 1, feld));
        });
        return pfad;
    }
    QString boxen()
    {
        QStringList t;
        for (const MessageRequest& m : dialoge->messages())
            t << m.text;
        return t.join(QStringLiteral(" | "));
    }
};

void gross(const QString& pfad)
{
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.resize(kGiB));
}

// The refusal names the file with the bound of a remark, its size and the way out (however its
// lines are broken).
void benannt(const QString& gesagt, const QString& pfad)
{
    const QString text = gesagt.simplified();
    QVERIFY2(text.contains(QFileInfo(pfad).fileName()), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("größer als %1 Bytes (eine längere Bemerkung liest das Programm nicht), sie ist "
                                          "%2 Bytes groß; bitte ersetzen Sie sie durch ihre Fassung aus einer Sicherung "
                                          "oder entfernen Sie sie, das Feld ist dann leer")
                                   .arg(BemerkungsdateiHoechstens())
                                   .arg(kGiB)),
             qPrintable(text));
}

void tippe(Bemerkungsfeld* feld, char c)
{
    feld->control()->setFocus();
    QTest::keyClick(feld->control(), c);
}

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestBemerkungGrenze : public QObject {
    Q_OBJECT

private slots:
    // Put there before the window opens: the window names it, keeps its field locked and saves
    // the others; the file stays as it stood.
    void imFensterBeimOeffnen()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        const QString datei = u.bemerkung(0);
        const QString andere = u.bemerkung(1);
        const QByteArray andereVorher = lesen(andere);
        gross(datei);
        u.dialoge->clear();
        bool gesperrt = false;
        const Arbeit a = gezaehlt([&] {
            velto::testing::ImErfassungsfenster<EingabeFenster>(u.g, QStringLiteral("3a"), 1, [&](EingabeFenster* f) {
                gesperrt = f->feld(0)->gesperrt();
                tippe(f->feld(1), 'x');
            });
        });
        QVERIFY(gesperrt);
        benannt(u.boxen(), datei);
        QVERIFY(lesen(andere) != andereVorher);
        QCOMPARE(QFileInfo(datei).size(), kGiB);
        QVERIFY2(a.gelesen < kWenig, qPrintable(QString::number(a.gelesen)));
        QVERIFY2(a.geprueft < kWenig, qPrintable(QString::number(a.geprueft)));
    }

    // Put there while the window is open: its save is refused naming it, the window stays with
    // what was typed, and saves it once the file is gone.
    void imFensterBeimSpeichern()
    {
        Umgebung u;
        QVERIFY(u.bereit);
        const QString datei = u.bemerkung(0);
        u.dialoge->clear();
        Arbeit a;
        bool offen = false;
        velto::testing::ImErfassungsfenster<EingabeFenster>(u.g, QStringLiteral("3a"), 1, [&](EingabeFenster* f) {
            tippe(f->feld(0), 'x');
            gross(datei);
            a = gezaehlt([&] { QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("CloseButton")), Qt::LeftButton); });
            offen = f->isVisible();
            QVERIFY(u.dialoge->lastMessage().text.startsWith(QStringLiteral("Das Zeugnis konnte nicht gespeichert werden.")));
            benannt(u.dialoge->lastMessage().text, datei);
            QVERIFY(QFile::remove(datei));
        });
        QVERIFY(offen);
        QVERIFY2(a.gelesen < kWenig, qPrintable(QString::number(a.gelesen)));
        QVERIFY2(a.geprueft < kWenig, qPrintable(QString::number(a.geprueft)));
        // Saved on the close that followed the mend.
        QVERIFY(QFileInfo(datei).isFile());
        QVERIFY(QFileInfo(datei).size() < kWenig);
    }

    // The class export, the class run of cards and the backup refuse it alike.
    void andereAktionen_data()
    {
        QTest::addColumn<QString>("aktion");
        QTest::newRow("export") << "export";
        QTest::newRow("card") << "karte";
        QTest::newRow("backup") << "sicherung";
    }
    void andereAktionen()
    {
        QFETCH(QString, aktion);
        Umgebung u;
        QVERIFY(u.bereit);
        const QString datei = u.bemerkung(0);
        gross(datei);
        TextListe klassen;
        KlassenInListe(u.g, klassen);
        const int pos = int(klassen.zeilen.indexOf(QStringLiteral("3a      "))) + 1;
        QVERIFY(pos > 0);
        u.dialoge->clear();
        u.dialoge->answerMessage(MsgAnswer::Ok);
        bool gelungen = true;
        QString liste;
        const Arbeit a = gezaehlt([&] {
            if (aktion == QLatin1String("export")) {
                gelungen = KlasseAusgeben(u.g, pos, u.tmp.filePath(QStringLiteral("3a.zip")), TransportUmgebung{});
            } else if (aktion == QLatin1String("karte")) {
                // Told by the list at the run's end.
                velto::test::imDialog<Laufliste>([&](Laufliste* l) {
                    liste = l->text();
                    l->Schliessen->click();
                });
                qint16 abbruch = 0;
                velto::test::PdfKlassenlauf(u.g, {pos}, abbruch);
                gelungen = !liste.contains(QStringLiteral("kein Zeugnis"));
            } else {
                gelungen = AutomatischeSicherung(u.g, QDate(2025, 11, 15));
            }
        });
        QVERIFY(!gelungen);
        benannt(u.boxen() + liste, datei);
        QCOMPARE(QFileInfo(datei).size(), kGiB);
        QVERIFY2(a.gelesen < kWenig, qPrintable(QString::number(a.gelesen)));
        QVERIFY2(a.geprueft < kWenig, qPrintable(QString::number(a.geprueft)));
    }
};

QTEST_MAIN(TestBemerkungGrenze)
#include "test_bemerkung_grenze.moc"
