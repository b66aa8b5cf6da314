// "Zeugnisse" -> "Erfassen/Ändern" on the demo data set with the program folder as built: a
// primary-school pupil chosen in the selection box opens the settings-driven window, an edit
// is saved into the pupil's remark file and record, and the command returns to the selection.
#include "EntryFixture.h"
#include "TestAnwendung.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/settings/ui/EinstellungsFenster.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/VlGlobal.h"
#include "records/testing/DemoDatensatz.h"
#include "reporttext/ZeigeZeugnis.h"
#include "shell/menue/Menuebefehle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

using namespace velto;

TEST(DemoErfassen, PrimaryPupilOpensTheWindowAndTheEditIsSaved)
{
    velto::testing::TestAnwendung();
    QTemporaryDir dir;
    // The mask, key and settings files are copied into a throwaway program folder, so the data set
    // and its windows run there and the built program folder stays unchanged.
    const QString prg = dir.path() + QStringLiteral("/prg/");
    QDir().mkpath(prg);
    const QString quelle = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
    for (const char* n : {"MASKE", "HMSK.dat", "SCHL.DAT", "SCHL.PNT", "F_Einstellung.txt"})
        QFile::copy(quelle + QLatin1String(n), prg + QLatin1String(n));
    QString fehler;
    // On failure `fehler` carries the reason, which is printed with the failed assertion.
    ASSERT_TRUE(DemoDatensatzAnlegen(prg, &fehler)) << fehler.toStdString();
    ScriptedDialogsGuard dialoge;

    VlGlobal g;
    g.PrgPfad = prg;
    g.BasisPfad = prg;
    g.DatPfad = prg + QStringLiteral("Demodaten/");

    // The selection box: class 3a, its first pupil; then cancelled.
    FensterRegister fenster;
    // Each selection-box call takes one entry: `true` picks a pupil, `false` cancels, and that
    // ends the command.
    std::deque<bool> auswahl = {true, false};
    fenster.anmelden(FensterKlLstZ, [&](VlGlobal& gl, const FensterAufruf&) {
        FensterAntwort a;
        a.abgebrochen = !auswahl.front();
        auswahl.pop_front();
        if (a.abgebrochen)
            return a;
        TextListe klassen;
        KlassenInListe(gl, klassen);
        // Class lines are padded to a fixed width, so the padded name is searched; the +1 turns
        // the zero-based index into a one-based class position, and a missing class gives 0.
        const int pos = int(klassen.zeilen.indexOf(QStringLiteral("3a      "))) + 1;
        EXPECT_GT(pos, 0);
        TextListe schueler;
        SchuelerInListe(gl, pos, schueler);
        // Position 1 picks the first pupil of the class listed just before.
        gl.KlSchuelerPos = 1;
        return a;
    });
    MenueUmgebung u;
    u.fenster = &fenster;

    ZeugnisFensterRegister zf;
    EinstellungsFensterAnmelden(zf);
    QString geoeffnet;
    // A zero-delay timer runs only once the event loop spins inside the modal command, so the
    // window is already up when it is edited and closed.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* f = qobject_cast<EinstellungsFenster*>(w);
            if (!f || !f->isVisible())
                continue;
            geoeffnet = f->objectName();
            f->feld(0)->control()->setText(QStringLiteral("Arbeitet gern mit anderen zusammen."));
            f->notenFeld(1)->setText(QStringLiteral("2"));
            // `setText` alone emits no `editingFinished`, so it is emitted here for grade 2 to
            // reach the record.
            emit f->notenFeld(1)->editingFinished();
            f->beenden();
        }
    });
    ASSERT_TRUE(ZeugnisseErfassen(g, u, [&](VlGlobal& gl, const QString& fsp, const QString& art, qint16& seite) {
        ZeigeZeugnis(gl, zf, SchuelerAnPosition, fsp, art, seite);
    }));
    EXPECT_EQ(geoeffnet, "Zeugnis_G_ZZ3_JZ34");
    // The remark file of field 0 is named from kind J, class 3a, position 1, the family name and
    // field number 0.
    const QString datei = DateiPfad(g.DatPfad + QStringLiteral("J_3a_1_") +
                                    g.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed() + QStringLiteral("_0.RTF"));
    ASSERT_TRUE(QFile::exists(datei)) << datei.toStdString();
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Arbeitet gern mit anderen zusammen."));
    // The record is read again from disk, so the check sees what was saved, not what is in memory.
    ASSERT_TRUE(SchuelerLesen(g, 1));
    EXPECT_EQ(g.ZeugnisTeile[3].at(1), QChar('2'));
    // Any message box shown during the run counts as a failure.
    for (const MessageRequest& m : dialoge->messages())
        ADD_FAILURE() << m.text.toStdString();
}
