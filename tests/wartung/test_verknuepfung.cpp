// A data set whose pupil file and report-form file are links to files outside the data folder.
// Put there after the data set was opened (as another account may put them while the program
// works): saving a report, filing a pupil or changing a report form is refused with a message
// that names the link and where it leads, and the files the links lead to stay as they were.
// There before it is opened: the load is refused so, and shows no byte of those files.
#include "SchuelerAblegen.h"
#include "WartungTest.h"

#include "entry/ZweiFelder.h"
#include "entry/common/EingabeZeugnis.h"
#include "masterdata/Satznavigator.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/ZeugnisDienste.h"
#include "reporttext/Bempers.h"

#include <unistd.h>

using namespace velto;
using velto::test::SchuelerAblegen;
using velto::test::WartungTest;

namespace {

class Verknuepfung : public WartungTest {
protected:
    void SetUp() override
    {
        WartungTest::SetUp();
        DatensatzBauer b = klasseMitAdler();
        b.formular("B", "Beiblatt");
        ASSERT_TRUE(b.schreiben(g.DatPfad, g.PrgPfad));
        aussen = tmp.path() + QStringLiteral("/woanders/");
        QDir().mkpath(aussen);
    }

    // Moves the files out of the data folder and puts links to them in their places.
    void verknuepfen(std::initializer_list<const char*> namen)
    {
        for (const char* n : namen) {
            ASSERT_TRUE(QFile::rename(dat(n), aussen + n));
            ASSERT_TRUE(QFile::link(aussen + n, dat(n)));
        }
        vorher = abbild(aussen);
    }

    // The last box names the link and what to do.
    void abgelehnt(const char* name)
    {
        ASSERT_FALSE(dialogs->messages().isEmpty()) << name;
        const QString text = dialogs->lastMessage().text;
        EXPECT_TRUE(text.contains(QString::fromLatin1(name), Qt::CaseInsensitive)) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("Verknüpfung auf ") + QFileInfo(aussen).canonicalFilePath()))
            << qPrintable(text);
        EXPECT_EQ(abbild(aussen), vorher);
        EXPECT_TRUE(QFileInfo(dat(name)).isSymLink());
    }

    QString aussen;
    QMap<QString, QByteArray> vorher;
};

} // namespace

TEST_F(Verknuepfung, SavingAReportIsRefusedAndTheFileElsewhereStays)
{
    laden();
    velto::testing::StilleListe liste;
    ASSERT_TRUE(SchuelerInListe(g, 1, liste));
    ASSERT_TRUE(SchuelerLesen(g, 1));
    g.KlSchuelerPos = 1;
    const FensterBeschreibung b = velto::testing::ZweiFelder();
    EingabeZeugnis z(g, b);
    z.standMerken();
    z.feldStart(0);
    z.feldStart(1);
    g.ZeugnisTeile[3] = QString(30, QLatin1Char('2'));
    verknuepfen({"DZSN.DAT", "ZForm.DAT"});
    dialogs->clear();
    QString fehler;
    EXPECT_FALSE(z.speichern({"{\\rtf1 a}", "{\\rtf1 b}"}, {false, false}, {}, &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("Verknüpfung auf ") + QFileInfo(aussen).canonicalFilePath()))
        << qPrintable(fehler);
    EXPECT_EQ(abbild(aussen), vorher);
    EXPECT_TRUE(AlleJournale(g.DatPfad).isEmpty());
}

TEST_F(Verknuepfung, FilingAPupilIsRefusedAndTheFileElsewhereStays)
{
    laden();
    verknuepfen({"DZSN.DAT", "ZForm.DAT"});
    EXPECT_EQ(g.DZSN.Anzahl, 1);
    dialogs->clear();
    EXPECT_FALSE(SchuelerAblegen(g, QStringLiteral("Berg"), QStringLiteral("5a")));
    abgelehnt("DZSN.DAT");
}

TEST_F(Verknuepfung, ChangingAReportFormIsRefusedAndTheFileElsewhereStays)
{
    laden();
    Satznavigator<ZFormSatz> nav(g, ZeigerArt::ZForm, g.AktZForm);
    nav.setPos(1);
    ASSERT_TRUE(nav.lesen());
    EXPECT_EQ(nav.satz().text(ZFormSatz::ZF_FORMULARNAME).trimmed(), QStringLiteral("B"));
    nav.satz().setText(ZFormSatz::ZF_KURZBESCHREIBUNG, QStringLiteral("geändert"));
    verknuepfen({"DZSN.DAT", "ZForm.DAT"});
    dialogs->clear();
    EXPECT_FALSE(nav.schreiben());
    abgelehnt("ZForm.DAT");
}

// Links there before the data set is opened: the load stops at the first with a box that names
// it and where it leads, and shows no byte of the file elsewhere.
TEST_F(Verknuepfung, TheLoadIsRefusedNamingTheLinkAndShowsNothingOfTheFileElsewhere)
{
    for (const char* name : {"DZSN.DAT", "ZForm.DAT"}) {
        SCOPED_TRACE(name);
        verknuepfen({name});
        // The file elsewhere holds what would show if it were read: a name of its own.
        QFile f(aussen + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray inhalt = f.readAll();
        inhalt.replace(QByteArray("Adler"), QByteArray("GEHEIM"));
        inhalt.replace(QByteArray("Beiblatt"), QByteArray("GEHEIMNIS"));
        ASSERT_TRUE(f.seek(0) && f.write(inhalt) == inhalt.size());
        f.close();
        vorher = abbild(aussen);
        dialogs->clear();
        EXPECT_NE(LadeDaten(g), LadeErgebnis::Geladen);
        QStringList texte;
        for (const MessageRequest& m : dialogs->messages())
            texte << m.text;
        ASSERT_FALSE(texte.isEmpty());
        EXPECT_TRUE(texte.first().contains(QString::fromLatin1(name), Qt::CaseInsensitive)) << qPrintable(texte.first());
        EXPECT_TRUE(texte.first().contains(QStringLiteral("Verknüpfung auf ") + QFileInfo(aussen).canonicalFilePath()))
            << qPrintable(texte.first());
        for (const QString& t : texte)
            EXPECT_FALSE(t.contains(QStringLiteral("GEHEIM"))) << qPrintable(t);
        EXPECT_EQ(abbild(aussen), vorher);
        EXPECT_TRUE(QFileInfo(dat(name)).isSymLink());
        // Back in place for the next.
        ASSERT_TRUE(QFile::remove(dat(name)));
        ASSERT_TRUE(QFile::rename(aussen + QLatin1String(name), dat(name)));
    }
}

// DZSN.DAT and BEMPERS.DAT, written in place, with a second name outside the data folder (the
// folder restored as hard-linked copies of a backup): saving a report, filing a pupil and
// storing a pupil's personal remark lines are refused, the box or the reason says the file has a
// second name, and the file under the other name stays as it was. Reading them is fine.
TEST_F(Verknuepfung, AFileWrittenInPlaceWithASecondNameIsNotWrittenAndTheUserIsTold)
{
    ASSERT_TRUE(DateiErsetzen(dat("BEMPERS.DAT"), QByteArray(BempersSatz::Laenge, ' ')));
    for (const char* n : {"DZSN.DAT", "BEMPERS.DAT"})
        ASSERT_EQ(::link(QFile::encodeName(dat(n)).constData(), QFile::encodeName(aussen + QLatin1String(n)).constData()), 0);
    vorher = abbild(aussen);
    laden();
    const auto gesagt = [](const QString& text) {
        EXPECT_TRUE(text.contains(QStringLiteral("zweiten Namen"))) << qPrintable(text);
    };

    velto::testing::StilleListe liste;
    ASSERT_TRUE(SchuelerInListe(g, 1, liste));
    const FensterBeschreibung b = velto::testing::ZweiFelder();
    {
        EingabeZeugnis z(g, b);
        ASSERT_TRUE(velto::testing::WieEinFensterZeigen(g, z, 1));
        g.ZeugnisTeile[3] = QString(30, QLatin1Char('2'));
        QString fehler;
        EXPECT_FALSE(z.speichern({"{\\rtf1 a}", "{\\rtf1 b}"}, {false, false}, {}, &fehler));
        gesagt(fehler);
        EXPECT_TRUE(fehler.contains(QStringLiteral("DZSN.DAT"))) << qPrintable(fehler);
    }
    dialogs->clear();
    EXPECT_FALSE(SchuelerAblegen(g, QStringLiteral("Berg"), QStringLiteral("5a")));
    ASSERT_FALSE(dialogs->messages().isEmpty());
    gesagt(dialogs->lastMessage().text);

    dialogs->clear();
    int anzahl = 0;
    QString plaetze(30, QLatin1Char(' '));
    EXPECT_FALSE(BemerkSpalten(g, QStringLiteral("Eine persönliche Zeile."), anzahl, plaetze, true, 60));
    ASSERT_FALSE(dialogs->messages().isEmpty());
    gesagt(dialogs->lastMessage().text);
    EXPECT_TRUE(dialogs->lastMessage().text.contains(QStringLiteral("BEMPERS.DAT"), Qt::CaseInsensitive))
        << qPrintable(dialogs->lastMessage().text);
    EXPECT_EQ(abbild(aussen), vorher);
}

// A remark file the window loaded, swapped for a link out of the data folder before the save:
// the save is refused naming the link (not as a change by another program), and the file
// there stays as it was.
TEST_F(Verknuepfung, ARemarkFileSwappedForALinkBeforeTheSaveIsNamed)
{
    laden();
    velto::testing::StilleListe liste;
    ASSERT_TRUE(SchuelerInListe(g, 1, liste));
    const FensterBeschreibung b = velto::testing::ZweiFelder();
    QString fehler;
    {
        EingabeZeugnis z(g, b);
        ASSERT_TRUE(velto::testing::WieEinFensterZeigen(g, z, 1));
        ASSERT_TRUE(z.speichern({"{\\rtf1 a}", "{\\rtf1 b}"}, {false, false}, {}, &fehler)) << qPrintable(fehler);
    }
    const QStringList dateien = QDir(g.DatPfad).entryList({QStringLiteral("J_5a_*")}, QDir::Files);
    ASSERT_FALSE(dateien.isEmpty());
    EingabeZeugnis z(g, b);
    ASSERT_TRUE(velto::testing::WieEinFensterZeigen(g, z, 1));
    for (const QString& n : dateien) {
        ASSERT_TRUE(QFile::rename(g.DatPfad + n, aussen + n));
        ASSERT_TRUE(QFile::link(aussen + n, g.DatPfad + n));
    }
    vorher = abbild(aussen);
    EXPECT_FALSE(z.speichern({"{\\rtf1 c}", "{\\rtf1 d}"}, {false, false}, {}, &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("Verknüpfung auf ") + QFileInfo(aussen).canonicalFilePath()))
        << qPrintable(fehler);
    EXPECT_EQ(abbild(aussen), vorher);
}
