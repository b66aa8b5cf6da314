// The start window loads the data set that TCLASSZ names and shows the school and its
// classes; damaged class files give a message instead of a crash.
#include "app/DatensatzFenster.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Dateinamen.h"
#include "records/testing/DatensatzBauer.h"
#include "records/testing/DemoDatensatz.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace velto;

// Each slot builds its own temporary program folder, loads it through DatensatzFenster and checks
// the window and the scripted message boxes.
class TestDatensatzFenster : public QObject {
    Q_OBJECT

private:
    // An empty string for a missing cell lets a QCOMPARE fail with a readable value instead of
    // dereferencing a null item.
    static QString cell(QTableWidget* t, int row, int col) { return t->item(row, col) ? t->item(row, col)->text() : QString(); }

private slots:
    void showsSchoolAndClasses()
    {
        QTemporaryDir prg;
        // The trailing slash lets every file name below be appended directly.
        const QString p = prg.path() + "/";
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_AMTL_BEZ1, QString::fromUtf8("Staatliche Realschule Süd"));
        b.schule().setText(SchulSatz::S_NUMMER, "0815");
        b.schule().setText(SchulSatz::S_SCHULART, "RS");
        b.schule().setText(SchulSatz::S_ORT, "Nordstadt");
        b.schule().setText(SchulSatz::S_SCHULJAHR, "2024/25");
        b.klasse("5/1", 5)->setText(KlassenSatz::K_LEITUNG, "Frau Kern");
        b.klasse("10b", 10);
        b.schueler("5/1", "Abel", "Eva", "W");
        b.schueler("5/1", "Busch", "Tom", "M");
        // The Daten folder must exist before the builder writes the data set into it.
        QVERIFY(QDir().mkpath(p + "Daten"));
        QVERIFY(b.schreiben(p + "Daten"));
        // The start folder's TCLASSZ, found whatever the case of its name.
        QVERIFY(TextDateiSchreiben(p + "Tclassz", {p + "Daten", p + "Doku/"}));

        // The guard collects every message box, so the end of the test can demand that none was
        // shown.
        ScriptedDialogsGuard d;
        VlGlobal g;
        // TCLASSZ is looked up in the program folder, which here is the temporary folder itself.
        g.PrgPfad = g.BasisPfad = p;
        DatensatzFenster w(g);
        w.laden();
        // TCLASSZ names the data folder without a final slash and the load adds one; the Doku
        // path, written with its slash, is taken as it stands.
        QCOMPARE(g.DatPfad, p + "Daten/");
        QCOMPARE(g.DokPfad, p + "Doku/");
        QVERIFY(w.schulLabel()->text().contains(QString::fromUtf8("Staatliche Realschule Süd")));
        QVERIFY(w.schulLabel()->text().contains("Nordstadt, Schulnummer 0815, Schulart RS"));
        QVERIFY(w.schulLabel()->text().contains("Schuljahr 2024/25"));
        QTableWidget* t = w.klassenTabelle();
        // Rows follow the order the classes were built in: 5/1, then 10b. Column 3 is the pupil
        // count, two for 5/1 and none for 10b.
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(cell(t, 0, 0), QString("5/1"));
        QCOMPARE(cell(t, 0, 1), QString("5"));
        QCOMPARE(cell(t, 0, 2), QString("Frau Kern"));
        QCOMPARE(cell(t, 0, 3), QString("2"));
        QCOMPARE(cell(t, 1, 0), QString("10b"));
        QCOMPARE(cell(t, 1, 3), QString("0"));
        QVERIFY(d->messages().isEmpty());
        // After the load, the school record file and the class list stay open.
        QVERIFY(g.Dateien.istOffen(g.DateiNrALDATZ));
        QVERIFY(g.Dateien.istOffen(g.DateiNrKLALISTN));
    }

    void demoDataSetLoads()
    {
        QTemporaryDir prg;
        QVERIFY(DemoDatensatzAnlegen(prg.path()));
        ScriptedDialogsGuard d;
        VlGlobal g;
        g.PrgPfad = g.BasisPfad = prg.path() + "/";
        DatensatzFenster w(g);
        w.laden();
        QVERIFY(w.klassenTabelle()->rowCount() >= 5);
        QVERIFY(w.schulLabel()->text().contains("Lindenhof"));
        QVERIFY(d->messages().isEmpty());
    }

    // Without TCLASSZ the status label names the missing file, and no class is listed.
    void missingTclasszIsSaid()
    {
        QTemporaryDir prg;
        ScriptedDialogsGuard d;
        VlGlobal g;
        g.PrgPfad = g.BasisPfad = prg.path() + "/";
        DatensatzFenster w(g);
        w.laden();
        QVERIFY(w.statusLabel()->text().contains("TCLASSZ"));
        QCOMPARE(w.klassenTabelle()->rowCount(), 0);
    }

    void damagedClassFilesGiveMessages()
    {
        QTemporaryDir prg;
        const QString p = prg.path() + "/";
        DatensatzBauer b;
        b.klasse("5a", 5);
        b.klasse("6a", 6);
        b.klasse("7a", 7);
        QVERIFY(b.schreiben(p));
        // A TCLASSZ whose only line points to the temporary folder itself.
        QVERIFY(TextDateiSchreiben(p + "TCLASSZ", {p}));
        // Entry 2 points to record 9, which does not exist; class 7a claims 200 pupils.
        {
            QFile verz(p + "KLAVERN.PNT");
            QVERIFY(verz.open(QIODevice::ReadWrite));
            // The single byte 9 becomes the record number of the second directory entry, beyond
            // the three records written.
            verz.seek(18);
            verz.write(QByteArray(1, char(9)));
            QFile kl(p + "KLALISTN.PNT");
            QVERIFY(kl.open(QIODevice::ReadWrite));
            // Record index 2 (class 7a) of 464-byte records, at byte 116; the low byte first, 0xC8
            // 0x00 reads as 200.
            kl.seek(2 * 464 + 116);
            kl.write(QByteArray("\xC8\x00", 2));
        }
        ScriptedDialogsGuard d;
        VlGlobal g;
        g.PrgPfad = g.BasisPfad = p;
        DatensatzFenster w(g);
        w.laden();
        // Only 5a survives; 6a is dropped for its record number and 7a for its pupil count.
        QCOMPARE(w.klassenTabelle()->rowCount(), 1);
        QCOMPARE(cell(w.klassenTabelle(), 0, 0), QString("5a"));
        const QList<MessageRequest> m = d->messages();
        QCOMPARE(m.size(), 2);
        QCOMPARE(m.at(0).text, QString::fromUtf8("Die Datei KLAVERN.PNT enthält einen ungültigen Wert:\r\n"
                                                 "Satznummer der Klasse 6a = 9 (erlaubt sind 1 bis 3)."));
        QCOMPARE(m.at(1).text, QString::fromUtf8("Die Datei KLALISTN.PNT enthält einen ungültigen Wert:\r\n"
                                                 "Schülerzahl der Klasse 7a = 200 (erlaubt sind 0 bis 172)."));
    }
};

QTEST_MAIN(TestDatensatzFenster)
#include "test_datensatzfenster.moc"
