// The save of an entry window: remark files and pupil record as one change, FORMULAR only
// when pending, and nothing changed when any part fails.
#include "entry/common/Eingaberegeln.h"
#include "entry/common/ZeugnisSpeichern.h"
#include "records/Dateien.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

namespace {

class SpeichernTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SatzDatei d;
        ASSERT_TRUE(d.oeffnen(dzsn(), SchuelerSatz::Laenge));
        for (int nr = 1; nr <= 2; ++nr) {
            SchuelerSatz s;
            s.setText(SchuelerSatz::FAMILIENNAME, QStringLiteral("Schüler%1").arg(nr));
            s.setZeugnisdaten(ZTeil{1, 219}, QString(219, QLatin1Char('x')));
            s.setText(SchuelerSatz::FORMULAR, "VS_J1");
            ASSERT_TRUE(d.schreiben(nr, s));
        }
    }
    QString ordner() const { return dir.path() + QLatin1Char('/'); }
    QString dzsn() const { return ordner() + "DZSN.DAT"; }
    SchuelerSatz lies(int nr) const
    {
        SatzDatei d;
        SchuelerSatz s;
        EXPECT_TRUE(d.oeffnen(dzsn(), SchuelerSatz::Laenge, true));
        EXPECT_TRUE(d.lesen(nr, s));
        return s;
    }
    QByteArray datei(const QString& name) const
    {
        QFile f(ordner() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
    }
    ZeugnisSpeicherung auftrag() const
    {
        ZeugnisSpeicherung s;
        s.schuelerDatei = dzsn();
        s.satzNr = 2;
        s.teile[1] = "J";
        s.teile[2] = "3RD";
        s.teile[3] = QString(30, QLatin1Char('2'));
        s.teile[6] = "N";
        s.teile[7] = "-";
        s.teile[8] = "J"; // not part of this family's join
        s.bemerkungen = {{ordner() + "J_3a_2_Schüler2_0.RTF", "{\\rtf1 null}"},
                         {ordner() + "J_3a_2_Schüler2_1.RTF", "{\\rtf1 eins}"}};
        return s;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(SpeichernTest, WritesFilesAndOnlyTheFamilysPositions)
{
    SchuelerSatz neu;
    QString fehler;
    ASSERT_TRUE(ZeugnisSpeichern(auftrag(), neu, &fehler)) << fehler.toStdString();
    const SchuelerSatz s = lies(2);
    const QString z = s.zeugnisdaten(ZTeil{1, 219});
    EXPECT_EQ(z.left(34), "J3RD" + QString(30, QLatin1Char('2')));
    EXPECT_EQ(z.mid(34, 20), QString(20, QLatin1Char('x')));
    EXPECT_EQ(z.mid(54, 2), "N-");
    EXPECT_EQ(z.mid(56), QString(163, QLatin1Char('x')));
    EXPECT_EQ(s.text(SchuelerSatz::FORMULAR).trimmed(), "VS_J1"); // nothing pending: kept
    EXPECT_EQ(s.roh(), neu.roh());
    EXPECT_EQ(lies(1).zeugnisdaten(ZTeil{1, 219}), QString(219, QLatin1Char('x')));
    EXPECT_EQ(datei("J_3a_2_Schüler2_0.RTF"), "{\\rtf1 null}");
    EXPECT_EQ(datei("J_3a_2_Schüler2_1.RTF"), "{\\rtf1 eins}");
    // Nothing of the change is left beside the files.
    EXPECT_EQ(QDir(ordner()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(SpeichernTest, PendingFormAndFurtherFields)
{
    ZeugnisSpeicherung a = auftrag();
    a.formular = QStringLiteral("VS_U4");
    a.weitereFelder = [](SchuelerSatz& s) {
        s.setText(SchuelerSatz::DURCHSCHNITT, DurchschnittZumSpeichern("---"));
        s.setText(SchuelerSatz::EIGNUNG1, EignungAusZielschule(-1));
    };
    SchuelerSatz neu;
    ASSERT_TRUE(ZeugnisSpeichern(a, neu));
    const SchuelerSatz s = lies(2);
    EXPECT_EQ(s.text(SchuelerSatz::FORMULAR).trimmed(), "VS_U4");
    EXPECT_EQ(s.text(SchuelerSatz::DURCHSCHNITT), "    ");
    EXPECT_EQ(s.text(SchuelerSatz::EIGNUNG1), "-");
}

TEST_F(SpeichernTest, ReplacesAFileFoundInAnotherCase)
{
    QFile alt(ordner() + "j_3A_2_schüler2_0.rtf");
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("alt");
    alt.close();
    SchuelerSatz neu;
    ASSERT_TRUE(ZeugnisSpeichern(auftrag(), neu));
    EXPECT_EQ(datei("j_3A_2_schüler2_0.rtf"), "{\\rtf1 null}");
    EXPECT_FALSE(QFile::exists(ordner() + "J_3a_2_Schüler2_0.RTF"));
}

TEST_F(SpeichernTest, FailureLeavesRecordAndFilesUnchanged)
{
    QFile alt(ordner() + "J_3a_2_Schüler2_0.RTF");
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("alt");
    alt.close();
    // The second file cannot be written: a folder stands where it belongs.
    ASSERT_TRUE(QDir(ordner()).mkdir("J_3a_2_Schüler2_1.RTF"));
    const QByteArray vorher = lies(2).roh();
    SchuelerSatz neu;
    QString fehler;
    EXPECT_FALSE(ZeugnisSpeichern(auftrag(), neu, &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_EQ(lies(2).roh(), vorher);
    EXPECT_EQ(datei("J_3a_2_Schüler2_0.RTF"), "alt");
}

TEST_F(SpeichernTest, MissingRecordOrFileIsReported)
{
    ZeugnisSpeicherung a = auftrag();
    a.satzNr = 7;
    SchuelerSatz neu;
    QString fehler;
    EXPECT_FALSE(ZeugnisSpeichern(a, neu, &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_EQ(datei("J_3a_2_Schüler2_0.RTF"), "<fehlt>");

    a = auftrag();
    a.schuelerDatei = ordner() + "FEHLT.DAT";
    EXPECT_FALSE(ZeugnisSpeichern(a, neu, &fehler));
    EXPECT_FALSE(QFile::exists(ordner() + "FEHLT.DAT"));
}

TEST_F(SpeichernTest, UnchangedFilesAreLeftAlone)
{
    SchuelerSatz neu;
    ASSERT_TRUE(ZeugnisSpeichern(auftrag(), neu));
    const QString pfad = ordner() + "J_3a_2_Schüler2_0.RTF";
    const QDateTime vorher = QFileInfo(pfad).lastModified();
    QFile::remove(ordner() + "J_3a_2_Schüler2_1.RTF");
    ZeugnisSpeicherung a = auftrag();
    a.bemerkungen[1].second = "{\\rtf1 neu}";
    ASSERT_TRUE(ZeugnisSpeichern(a, neu));
    EXPECT_EQ(QFileInfo(pfad).lastModified(), vorher);
    EXPECT_EQ(datei("J_3a_2_Schüler2_1.RTF"), "{\\rtf1 neu}");
}
