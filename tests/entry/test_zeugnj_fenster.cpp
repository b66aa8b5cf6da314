// "Zeugnisse" -> "Erfassen/Ändern" on the Realschule demo set: a secondary pupil chosen in the
// selection box opens ZeugnJ; a module added by key to the upper block is saved, and opened
// again the block shows the same text, with the record's bytes outside the module list as
// they were.
#include "TestAnwendung.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/secondary/ui/ZeugnJFenster.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/Dateinamen.h"
#include "records/Klassen.h"
#include "records/LadeDaten.h"
#include "records/VlGlobal.h"
#include "records/testing/DemoDatensatz.h"
#include "reporttext/ZeigeZeugnis.h"
#include "shell/menue/Menuebefehle.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

using namespace velto;

namespace {

class ZeugnJDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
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
            if (a.ordner == QLatin1String("Demodaten_RS"))
                ASSERT_TRUE(DemoDatensatzSchreiben(prg, a, &fehler)) << fehler.toStdString();
        g.PrgPfad = prg;
        g.BasisPfad = prg;
        g.DatPfad = prg + QStringLiteral("Demodaten_RS/");
        ZeugnJAnmelden(zf);
    }

    // One run of the report-entry command: the selection box picks pupil `pos` of `klasse`,
    // `imFenster` works in the window that opens and closes it.
    void erfassen(const QString& klasse, int pos, std::function<void(ZeugnJFenster&)> imFenster)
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
        bool geoeffnet = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* f = qobject_cast<ZeugnJFenster*>(w);
                if (!f || !f->isVisible())
                    continue;
                geoeffnet = true;
                imFenster(*f);
                if (f->isVisible())
                    f->beenden();
            }
        });
        ASSERT_TRUE(ZeugnisseErfassen(g, u, [&](VlGlobal& gl, const QString& fsp, const QString& art, qint16& seite) {
            ZeigeZeugnis(gl, zf, SchuelerAnPosition, fsp, art, seite);
        }));
        EXPECT_TRUE(geoeffnet);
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
