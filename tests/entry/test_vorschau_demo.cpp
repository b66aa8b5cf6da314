// "Druckvorschau" in an entry window on the demo data sets, offscreen, the preview itself only
// counted: a preview of a pupil whose window was not edited writes nothing. Every file of the
// data folder is byte for byte as before, after the preview and after the window is left, and
// the card is made from the report data as stored. Nothing the window prepares for a line it
// does not show reaches the card or, after an edit, the record.
#include "../common/Layoutpruefung.h"
#include "DemoFenster.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>

using namespace velto;

namespace {

using Umgebung = velto::testing::DemoFensterUmgebung;

// Every file of the data folder with its bytes.
QMap<QString, QByteArray> ordnerStand(const QString& ordner)
{
    QMap<QString, QByteArray> stand;
    const QDir d(ordner);
    for (const QString& n : d.entryList(QDir::Files)) {
        QFile f(d.filePath(n));
        stand.insert(n, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nicht lesbar)"));
    }
    return stand;
}

// The files that differ between two states of the folder, new and removed ones included.
QStringList unterschiede(const QMap<QString, QByteArray>& vorher, const QMap<QString, QByteArray>& nachher)
{
    QStringList l;
    for (auto it = vorher.cbegin(); it != vorher.cend(); ++it) {
        if (!nachher.contains(it.key()))
            l << it.key() + QStringLiteral(" entfernt");
        else if (nachher.value(it.key()) != it.value()) {
            const QByteArray& a = it.value();
            const QByteArray& b = nachher.value(it.key());
            qsizetype i = 0;
            while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
                ++i;
            l << it.key() + QStringLiteral(" ab Byte %1: \"%2\" statt \"%3\"")
                                .arg(i)
                                .arg(QString::fromLatin1(b.mid(i, 12)), QString::fromLatin1(a.mid(i, 12)));
        }
    }
    for (auto it = nachher.cbegin(); it != nachher.cend(); ++it)
        if (!vorher.contains(it.key()))
            l << it.key() + QStringLiteral(" neu");
    return l;
}

// The list position of the pupil whose line starts with `name` in class k, 0 when none.
int schuelerPos(VlGlobal& g, int k, const QString& name)
{
    TextListe liste;
    if (!SchuelerInListe(g, k, liste))
        return 0;
    for (int pos = 1; pos <= liste.anzahl(); ++pos)
        if (liste.zeilen.at(pos - 1).trimmed().startsWith(name))
            return pos;
    return 0;
}

} // namespace

class TestVorschauDemo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { velto::testing::LaptopBildschirmPruefen(); }

    void ohneAenderungNichtsGeschrieben_data()
    {
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("schueler");
        QTest::addColumn<QString>("fenster");
        // A Gymnasium pupil whose foreign language the subject table leaves beyond the
        // window's grade lines, with no compulsory-elective line shown.
        QTest::newRow("GY 6c Arnold") << "Demodaten_GY" << "6c" << "Arnold" << "ZeugnJ";
        QTest::newRow("VS_2013 4a Engel") << "Demodaten_VS_2013" << "4a" << "Engel" << "Info_4";
    }

    void ohneAenderungNichtsGeschrieben()
    {
        QFETCH(QString, ordner);
        QFETCH(QString, klasse);
        QFETCH(QString, schueler);
        QFETCH(QString, fenster);
        Umgebung u(ordner);
        QVERIFY(u.bereit);
        const int k = velto::testing::KlasseNr(u.g, klasse);
        QVERIFY(k > 0);
        const int pos = schuelerPos(u.g, k, schueler);
        QVERIFY(pos > 0);
        const QString datPfad = u.g.DatPfad;
        const QMap<QString, QByteArray> vorher = ordnerStand(datPfad);
        // The card is made from the report data in memory: the compulsory-elective rows as stored.
        QString teil4, teil4Gespeichert;
        setVorschauDienst([&](VlGlobal& gl, const VorschauAuftrag&) {
            ++u.vorschauen;
            std::array<QString, 31> gespeichert;
            ZeugnisTeileAusSatz(gl.AktSchueler, gespeichert);
            teil4 = gl.ZeugnisTeile[4];
            teil4Gespeichert = gespeichert[4];
            return qint16(0);
        });
        QString name;
        QStringList nachVorschau;
        velto::testing::ImFensterDesSchuelers(u, k, pos, [&](EingabeFenster* f) {
            name = f->objectName();
            auto* knopf = f->findChild<QPushButton*>(QStringLiteral("cmdDVorschau"));
            if (knopf) {
                knopf->click();
                nachVorschau = unterschiede(vorher, ordnerStand(datPfad));
            }
            f->beenden();
        });
        QCOMPARE(name, fenster);
        QCOMPARE(u.vorschauen, 1);
        QCOMPARE(teil4, teil4Gespeichert);
        QVERIFY2(nachVorschau.isEmpty(), qPrintable(nachVorschau.join(QLatin1Char('\n'))));
        const QStringList nachEnde = unterschiede(vorher, ordnerStand(datPfad));
        QVERIFY2(nachEnde.isEmpty(), qPrintable(nachEnde.join(QLatin1Char('\n'))));
    }

    // Saved after an edit, the rows the window does not show stay as stored: the subject list
    // enters Arnold's second foreign language, which the table lacks, into the first row, and
    // a Gymnasium's grade 6 form shows no row.
    void verborgeneWahlpflichtzeileBleibt()
    {
        Umgebung u(QStringLiteral("Demodaten_GY"));
        QVERIFY(u.bereit);
        const int k = velto::testing::KlasseNr(u.g, QStringLiteral("6c"));
        const int pos = schuelerPos(u.g, k, QStringLiteral("Arnold"));
        QVERIFY(k > 0 && pos > 0);
        std::array<QString, 31> vorher, nachher;
        bool gespeichert = false;
        velto::testing::ImFensterDesSchuelers(u, k, pos, [&](EingabeFenster* f) {
            ZeugnisTeileAusSatz(u.g.AktSchueler, vorher);
            auto* note = f->findChild<QLineEdit*>(QStringLiteral("N0te_0"));
            QVERIFY(note);
            note->setFocus();
            note->selectAll();
            QTest::keyClicks(note, note->text() == QLatin1String("3") ? QStringLiteral("4") : QStringLiteral("3"));
            QTest::keyClick(note, Qt::Key_Tab);
            QVERIFY(f->geaendert());
            gespeichert = f->speichern();
            f->beenden();
        });
        QVERIFY(gespeichert);
        QVERIFY(SchuelerLesen(u.g, pos));
        ZeugnisTeileAusSatz(u.g.AktSchueler, nachher);
        QVERIFY(nachher[3] != vorher[3]);
        QCOMPARE(nachher[4], vorher[4]);
    }
};

// On the screen of a small laptop.
VELTO_QTEST_MAIN_BILDSCHIRM(TestVorschauDemo, 1366, 768)
#include "test_vorschau_demo.moc"
