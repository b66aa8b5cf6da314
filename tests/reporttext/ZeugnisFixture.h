#pragma once
// A small data set for the report-text tests: written through the fixture builder into a
// temporary data folder and program folder, then loaded as the program loads a data set.
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/LadeDaten.h"
#include "records/VlGlobal.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/testing/DatensatzBauer.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velto::testing {

class ZeugnisFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        daten = dir.path() + QStringLiteral("/daten/");
        prg = dir.path() + QStringLiteral("/prg/");
        QDir().mkpath(daten);
        QDir().mkpath(prg);
        b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("GY"));
        b.schule().setText(SchulSatz::S_SCHULJAHR, QStringLiteral("2015/16"));
        b.klasse(QStringLiteral("7/a"), 7);
    }

    // Writes the data set and loads it into g; the pupil is then set up by hand.
    void laden()
    {
        QString fehler;
        ASSERT_TRUE(b.schreiben(daten, prg, &fehler)) << fehler.toStdString();
        g.DatPfad = daten;
        g.PrgPfad = prg;
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        ASSERT_TRUE(LadeFaecher(g));
        dialoge->clear();
    }

    void schulart(const QString& s) { g.AktSchule.setText(SchulSatz::S_SCHULART, s); }

    // The current pupil: sex, grade level, report kind and subject table; report data blank.
    void schueler(const QString& geschlecht, int stufe, const QString& art, const QString& fsp = QStringLiteral("000"))
    {
        g.AktSchueler.leeren();
        g.AktSchueler.setZahl(SchuelerSatz::SCHUELERNR, 4711);
        g.AktSchueler.setText(SchuelerSatz::FAMILIENNAME, QStringLiteral("Beispiel"));
        g.AktSchueler.setText(SchuelerSatz::RUFNAME, QStringLiteral("Anna"));
        g.AktSchueler.setText(SchuelerSatz::KLASSE, QStringLiteral("7/a"));
        g.AktSchueler.setText(SchuelerSatz::GESCHLECHT, geschlecht);
        g.AktSchueler.setZahl(SchuelerSatz::JAHRGANGSSTUFE, stufe);
        g.AktSchueler.setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(art.at(0), fsp));
        ZeugnisTeileAusSatz(g.AktSchueler, g.ZeugnisTeile);
    }

    void setze(SchuelerSatz::Feld f, const QString& wert) { g.AktSchueler.setText(f, wert); }
    void teil(int k, const QString& wert) { g.ZeugnisTeile[size_t(k)] = wert; }

    QTemporaryDir dir;
    QString daten, prg;
    DatensatzBauer b;
    VlGlobal g;
    ScriptedDialogsGuard dialoge;
};

} // namespace velto::testing
