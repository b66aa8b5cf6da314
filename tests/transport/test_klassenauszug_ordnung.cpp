// The class a coordinator hands to its teacher, loaded as the teacher's program loads it: the
// pupils stand in the order of the class's pupil list (the read-back matches them by their
// place there), and the pupil index is in name order, as every index of a data set is (the
// teacher's program finds a pupil by name by halving the index).
#include "entry/ZweiFelder.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/VlGlobal.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/testing/DatensatzBauer.h"
#include "transport/Klassenauszug.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

TEST(KlassenauszugOrdnung, PupilsInListOrderFoundByNameInTheTeachersProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString zentral = dir.path() + QStringLiteral("/zentral/");
    const QString prg = dir.path() + QStringLiteral("/prg/");
    const QString lehrer = dir.path() + QStringLiteral("/lehrer/");
    for (const QString& o : {zentral, prg, lehrer})
        QDir().mkpath(o);
    // A list not in name order, as after pupils joined the class during the year.
    const QStringList liste = {"Zander Lea", "Adler Eva", "Meier Tom", "Berg Max", "Ulm Ida"};
    DatensatzBauer b;
    b.klasse("5a", 5);
    b.klasse("6b", 6);
    for (const QString& n : liste) {
        b.schueler("5a", n.section(' ', 0, 0), n.section(' ', 1), "W");
        b.schueler("6b", "Anders" + n.left(1), "Kim", "M");
    }
    ASSERT_TRUE(b.schreiben(zentral, prg));

    ScriptedDialogsGuard dialoge;
    VlGlobal g;
    g.DatPfad = zentral;
    g.PrgPfad = prg;
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    KlassenQuelle q;
    QString fehler;
    ASSERT_TRUE(KlassenQuelleLesen(g, 1, q, &fehler)) << fehler.toStdString();
    const KlassenAuszug a = KlassenAuszugBauen(q, true);
    ASSERT_TRUE(a.fehler.isEmpty()) << a.fehler.toStdString();
    ASSERT_TRUE(KlassenAuszugSchreiben(zentral, a, lehrer, nullptr));

    VlGlobal t;
    t.DatPfad = lehrer;
    t.PrgPfad = prg;
    ASSERT_EQ(LadeDaten(t), LadeErgebnis::Geladen);
    velto::testing::StilleListe klasse;
    ASSERT_TRUE(SchuelerInListe(t, 1, klasse));
    ASSERT_EQ(t.KlSchuelerAnz, liste.size());
    for (int j = 1; j <= int(liste.size()); ++j) {
        EXPECT_EQ(t.KlSchuelerSatzNr[size_t(j)], j);
        ASSERT_TRUE(SchuelerLesen(t, qint16(j)));
        EXPECT_EQ(t.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed(), liste.at(j - 1).section(' ', 0, 0));
    }
    for (const QString& n : liste) {
        QString suche = n.section(' ', 0, 0);
        const int s = SucheDZSN(t, suche);
        ASSERT_GT(s, 0) << n.toStdString();
        EXPECT_EQ(t.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed(), n.section(' ', 0, 0));
    }
    EXPECT_TRUE(dialoge->messages().isEmpty()) << qPrintable(dialoge->lastMessage().text);
}
