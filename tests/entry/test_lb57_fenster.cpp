// "Zeugnisse" -> "Erfassen/Ändern" on the SVS demo set: a learning-support pupil of grades 5 to
// 9 opens ZeugnLB57 (the secondary window without its leaving fields, with a third block); a
// grade and the third block edited are saved and shown again, the record's other bytes as they
// were; an over-full block keeps the window and its pupil; the preview gets the own-text
// flags; a pupil without report form gets no window.
#include "TestAnwendung.h"
#include "entry/common/Platzpruefung.h"
#include "entry/common/Vorschau.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/lb57/ui/LB57Fenster.h"
#include "entry/secondary/ZeugnJLayout.h"
#include "entry/secondary/ui/ZeugnJFenster.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/Dateinamen.h"
#include "records/Klassen.h"
#include "records/LadeDaten.h"
#include "records/VlGlobal.h"
#include "reporttext/Bemerkungsdateien.h"
#include "records/testing/DemoDatensatz.h"
#include "reporttext/ZeigeZeugnis.h"
#include "shell/menue/Menuebefehle.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <stdexcept>
#include <gtest/gtest.h>

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class LB57Demo : public ::testing::Test {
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
            if (a.ordner == QLatin1String("Demodaten_SVS"))
                ASSERT_TRUE(DemoDatensatzSchreiben(prg, a, &fehler)) << fehler.toStdString();
        // The program's demo builder writes the remark files; here those of this window.
        for (const DemoBemerkung& b : DemoSvsBemerkungen()) {
            if (!b.klasse.startsWith(QLatin1Char('L')))
                continue;
            QFile f(prg + QStringLiteral("Demodaten_SVS/")
                    + BemerkungsdateiName(b.art, b.klasse, b.pos, b.name, b.feld));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            QByteArray rtf = "{\\rtf1\\ansi ";
            for (const QChar c : b.text)
                rtf += c.unicode() < 128 ? QByteArray(1, char(c.unicode()))
                                         : "\\'" + QByteArray::number(c.unicode(), 16);
            f.write(rtf + "\\par}");
        }
        g.PrgPfad = prg;
        g.BasisPfad = prg;
        g.DatPfad = prg + QStringLiteral("Demodaten_SVS/");
        LB57Anmelden(zf);
        ZeugnJAnmelden(zf);
    }

    void TearDown() override { setVorschauDienst({}); }

    // One run of the report-entry command on pupil `pos` of `klasse`; `imFenster` works in
    // the window that opens, which is then closed.
    bool erfassen(const QString& klasse, int pos, std::function<void(ZeugnJFenster&)> imFenster)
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
        MenueUmgebung m;
        m.fenster = &fenster;
        bool geoeffnet = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* f = qobject_cast<ZeugnJFenster*>(w);
                if (!f || !f->isVisible())
                    continue;
                geoeffnet = true;
                EXPECT_EQ(f->objectName(), "ZeugnLB57");
                imFenster(*f);
                if (f->isVisible())
                    f->beenden();
            }
        });
        EXPECT_TRUE(ZeugnisseErfassen(g, m, [&](VlGlobal& gl, const QString& fsp, const QString& art, qint16& seite) {
            ZeigeZeugnis(gl, zf, SchuelerAnPosition, fsp, art, seite);
        }));
        return geoeffnet;
    }

    QByteArray datei(const QString& name)
    {
        QFile f(DateiPfad(g.DatPfad + name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray satz(int nr) { return datei(QStringLiteral("DZSN.DAT")).mid((nr - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge); }

    // A control by its name; a missing one fails the test here rather than crash it.
    template <class T>
    static T* kind(ZeugnJFenster& f, const char* name)
    {
        T* w = f.findChild<T*>(QString::fromLatin1(name));
        if (!w)
            throw std::runtime_error(std::string("no control ") + name);
        return w;
    }

    QTemporaryDir dir;
    QString prg;
    VlGlobal g;
    ZeugnisFensterRegister zf;
    ScriptedDialogsGuard dialoge;
    bool offen = false;
};

} // namespace

TEST_F(LB57Demo, GradeAndThirdBlockSavedAndShownAgain)
{
    qint16 satzNr = 0;
    QByteArray vorher;
    QString dritteDatei;
    offen = erfassen(QStringLiteral("L8"), 1, [&](ZeugnJFenster& f) {
        satzNr = g.KlSchuelerSatzNr[size_t(g.KlSchuelerPos)];
        vorher = satz(satzNr);
        EXPECT_EQ(f.windowTitle(), "Jahreszeugnis");
        // Own upper text and the third block come from the pupil's remark files.
        EXPECT_TRUE(f.eigeneBem()->isChecked());
        EXPECT_TRUE(f.obereBem()->control()->text().contains("Mia arbeitet im Unterricht"));
        ASSERT_NE(f.dritteBem(), nullptr);
        EXPECT_TRUE(f.dritteBem()->control()->text().contains(u("Gärtnerei")));
        EXPECT_EQ(kind<QLabel>(f, "Ueberschrift2")->text(), "Bemerkungen zum Lernbereich Berufs- und Lebensorientierung");
        EXPECT_EQ(kind<QLabel>(f, "Ueberschrift0")->text(), u("Bemerkungen zu Förderunterricht und Arbeitsgemeinschaften"));
        // What ZeugnJ has and this window does not.
        for (const char* n : {"Versaemnisse", "Art32", "txtDSN", "txtPGN", "WPflf_0", "ckZhs"})
            EXPECT_FALSE(kind<QWidget>(f, n)->isVisibleTo(&f)) << n;
        for (const char* n : {"WFachN_0", "Klassenziel", "SportBefr"})
            EXPECT_TRUE(kind<QWidget>(f, n)->isVisibleTo(&f)) << n;

        f.note(0)->setFocus();
        QTest::keyClicks(f.note(0), "1");
        f.dritteBem()->control()->setText(QStringLiteral("Mia plante ihr zweites Praktikum selbst."));
        dritteDatei = f.logik().bemerkungsdatei(2);
    });
    ASSERT_TRUE(offen);
    ASSERT_GT(satzNr, 0);
    const QByteArray nachher = satz(satzNr);
    const int anfang = SchuelerSatz::feldTabelle().at(SchuelerSatz::ZEUGNISDATEN).offset;
    ASSERT_EQ(nachher.size(), vorher.size());
    EXPECT_EQ(nachher.at(anfang + 4), '1');
    for (int i = 0; i < vorher.size(); ++i)
        if (i != anfang + 4)
            EXPECT_EQ(vorher.at(i), nachher.at(i)) << "byte " << i;

    offen = erfassen(QStringLiteral("L8"), 1, [&](ZeugnJFenster& f) {
        EXPECT_EQ(f.note(0)->text(), "1");
        EXPECT_EQ(f.dritteBem()->control()->text().trimmed(), "Mia plante ihr zweites Praktikum selbst.");
        EXPECT_TRUE(f.obereBem()->control()->text().contains("Mia arbeitet im Unterricht"));
    });
    ASSERT_TRUE(offen);
    EXPECT_EQ(satz(satzNr), nachher) << "opening and closing without an edit writes the same record";
    for (const MessageRequest& m : dialoge->messages())
        ADD_FAILURE() << m.text.toStdString();
}

TEST_F(LB57Demo, OverfullBlockKeepsWindowAndPupil)
{
    offen = erfassen(QStringLiteral("L5"), 1, [&](ZeugnJFenster& f) {
        const QByteArray datei2 = datei(QFileInfo(f.logik().bemerkungsdatei(2)).fileName());
        const QByteArray satzVorher = satz(g.KlSchuelerSatzNr[size_t(g.KlSchuelerPos)]);
        f.dritteBem()->control()->setText(QStringLiteral("Viel zu viel Text fuer drei Zeilen. ").repeated(40));
        const qint16 pos = g.KlSchuelerPos;
        // Checked before anything else: no save, no other pupil, no closing.
        f.GeheZuSchueler(pos + 1);
        EXPECT_FALSE(f.beenden());
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(g.KlSchuelerPos, pos);
        EXPECT_FALSE(f.ergebnis().weiter);
        ASSERT_EQ(dialoge->messages().size(), 2);
        EXPECT_EQ(dialoge->messages().first().text, UeberfuelltMeldung());
        EXPECT_EQ(datei(QFileInfo(f.logik().bemerkungsdatei(2)).fileName()), datei2);
        EXPECT_EQ(satz(g.KlSchuelerSatzNr[size_t(pos)]), satzVorher);
        f.dritteBem()->control()->setText(QStringLiteral("Kurz."));
        dialoge->clear();
    });
    ASSERT_TRUE(offen);
}

TEST_F(LB57Demo, PreviewGetsOwnTextFlagsAndShowsThePupilAgain)
{
    QList<VorschauAuftrag> auftraege;
    QString dritteDatei;
    setVorschauDienst([&](VlGlobal& gl, const VorschauAuftrag& a) {
        auftraege << a;
        // The editor window writes a remark back.
        QFile f(dritteDatei);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi Aus der Vorschau.\\par}");
        EXPECT_EQ(gl.KlSchuelerPos, a.druckPos);
        return qint16(0);
    });
    // Arnold: upper block from modules, lower block own text (part 14 blank).
    offen = erfassen(QStringLiteral("L5"), 1, [&](ZeugnJFenster& f) {
        dritteDatei = f.logik().bemerkungsdatei(2);
        EXPECT_FALSE(f.eigeneBem()->isChecked());
        kind<QCheckBox>(f, "Check1")->setChecked(true);
        kind<QPushButton>(f, "cmdDVorschau")->click();
        ASSERT_EQ(auftraege.size(), 1);
        EXPECT_FALSE(auftraege[0].eigeneBem);
        EXPECT_EQ(auftraege[0].selberErstellen, f.editBemrkg2()->isChecked());
        EXPECT_TRUE(auftraege[0].zweitschrift);
        EXPECT_EQ(f.dritteBem()->control()->text().trimmed(), "Aus der Vorschau.");
        EXPECT_TRUE(f.isVisible());
    });
    ASSERT_TRUE(offen);
}

TEST_F(LB57Demo, NoReportFormNoWindow)
{
    // Ernst's form code is not in ZForm.DAT any more.
    QFile f(DateiPfad(g.DatPfad + QStringLiteral("DZSN.DAT")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray alles = f.readAll();
    ASSERT_EQ(alles.count("SV_LA"), 1);
    alles.replace("SV_LA", "SV_XX");
    f.seek(0);
    f.write(alles);
    f.close();
    offen = erfassen(QStringLiteral("L5"), 3, [](ZeugnJFenster&) {});
    EXPECT_FALSE(offen);
    ASSERT_FALSE(dialoge->messages().isEmpty());
    EXPECT_EQ(dialoge->messages().last().text, FormularFehltText());
    EXPECT_EQ(datei(QStringLiteral("DZSN.DAT")), alles);
}
