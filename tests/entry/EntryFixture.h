#pragma once
// The ground of the entry tests: a data set built in a temporary data and program folder,
// loaded as the program loads one, with the first class's list current (`DatensatzFixture`);
// and on it a primary-school data set: class 3/a (grade 3) with three pupils and the settings
// sections the windows read (`EntryFixture`).
#include "platform/codepage/CodePage.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/VlGlobal.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/testing/DatensatzBauer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velto::testing {

class NurListe : public ListenZiel {
public:
    void leeren() override { n = 0; }
    void hinzufuegen(const QString&) override { ++n; }
    int anzahl() const override { return n; }
    void auswaehlen(int) override {}
    int n = 0;
};

class DatensatzFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        daten = dir.path() + QStringLiteral("/daten/");
        prg = dir.path() + QStringLiteral("/prg/");
        QDir().mkpath(daten);
        QDir().mkpath(prg);
    }

    // Writes the data set, loads it and makes the first class's pupil list current.
    void schreibenUndLaden()
    {
        schreiben();
        datensatzOeffnen();
    }
    void schreiben()
    {
        QString fehler;
        ASSERT_TRUE(b.schreiben(daten, prg, &fehler)) << fehler.toStdString();
    }
    void datensatzOeffnen()
    {
        g.DatPfad = daten;
        g.PrgPfad = prg;
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        NurListe liste;
        ASSERT_TRUE(SchuelerInListe(g, 1, liste));
    }

    // Makes pupil `pos` of the list current.
    void waehlen(int pos)
    {
        ASSERT_TRUE(SchuelerLesen(g, qint16(pos)));
        g.KlSchuelerPos = qint16(pos);
    }

    // Pupil record `nr` as the file holds it.
    QByteArray satzVon(int nr)
    {
        QFile f(DateiPfad(daten + "DZSN.DAT"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        f.seek((nr - 1) * SchuelerSatz::Laenge);
        return f.read(SchuelerSatz::Laenge);
    }

    QTemporaryDir dir;
    QString daten, prg;
    DatensatzBauer b;
    VlGlobal g;
    ScriptedDialogsGuard dialoge;
};

class EntryFixture : public DatensatzFixture {
protected:
    void SetUp() override
    {
        DatensatzFixture::SetUp();
        b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("VS"));
        b.schule().setText(SchulSatz::S_SCHULJAHR, QStringLiteral("2025/26"));
        b.klasse(QStringLiteral("3/a"), 3);
        for (const char* name : {"Adler", "Berg", "Conrad"})
            b.schueler(QStringLiteral("3/a"), QString::fromLatin1(name), QStringLiteral("Kim"), QStringLiteral("W"))
                ->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), "3RD"));
    }

    // Writes the data set and the settings, loads it and makes pupil `pos` current.
    void laden(int pos = 1)
    {
        schreiben();
        ASSERT_TRUE(TextDateiSchreiben(prg + QStringLiteral("F_Einstellung.txt"), einstellungen.split('\n')));
        // The masks, their help and the key file of the program folder the build wrote.
        const QString quelle = qEnvironmentVariable("VELTO_PROGRAM_DIR") + QLatin1Char('/');
        for (const char* n : {"MASKE", "HMSK.dat", "SCHL.DAT", "SCHL.PNT"}) {
            QFile::remove(prg + QLatin1String(n));
            ASSERT_TRUE(QFile::copy(quelle + QLatin1String(n), prg + QLatin1String(n))) << n;
        }
        datensatzOeffnen();
        waehlen(pos);
        dialoge->clear();
    }

    QString einstellungen = QString::fromUtf8("[Zeugnis_G_ZZ3_JZ34]\n"
                                              "10.0,3.0\n10.0,3.0\n8.0,1.0\n8.0,2.0\n8.0,2.0\n"
                                              "8.0,2.0\n8.0,1.0\n8.0,2.0\n8.0,1.0\n10.0,3.0\n8.0,1.0\n"
                                              "notenfelderAnzeigen=1\nenglischIndex=8\n"
                                              "indivLernentwicklungIndex=9\nzusEngagementIndex=10\n"
                                              "erlaubteFächerspiegel=3RD, 3RZ\n"
                                              "unterpunkteBlock=Unterpunkte\n"
                                              "[Unterpunkte]\nD_1=Lesen\nD_2=Schreiben\nDZ_1=Sprechen\nHSK_1=Natur\n");
};

} // namespace velto::testing
