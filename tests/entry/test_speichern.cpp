// The save of an entry window: remark files, pupil record and the window's own files as one
// change, FORMULAR only when pending, nothing changed when any part fails or another program
// changed the pupil, wholly old or wholly new after a kill at any file operation, and a full
// disk told by its folder in German.
#include "entry/common/Eingaberegeln.h"
#include "entry/common/ZeugnisSpeichern.h"
#include "journal/Absturz.h"
#include "journal/Kippen.h"
#include "platform/journal/Journal.h"
#include "records/Dateien.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <cerrno>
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

// What a save waits for the disk for: the files it writes (the journal and each changed file
// beside its place, together) and the folder three times, nothing for the files it leaves alone;
// an unchanged pupil not even that. The old file of a changed remark is kept under a second
// name, not copied.
TEST_F(SpeichernTest, ASaveSyncsOnlyWhatItWrites)
{
    class Zaehler : public Dateizugriff {
    public:
        QStringList geschrieben;
        int ordner = 0;
        bool schreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler) override
        {
            geschrieben << QFileInfo(pfad).fileName();
            return Dateizugriff::schreiben(pfad, inhalt, fehler);
        }
        bool schreibenAn(const QString& pfad, qint64 ab, const QByteArray& inhalt, QString* fehler) override
        {
            geschrieben << QFileInfo(pfad).fileName();
            return Dateizugriff::schreibenAn(pfad, ab, inhalt, fehler);
        }
        void ordnerSichern(const QString& o) override
        {
            ++ordner;
            Dateizugriff::ordnerSichern(o);
        }
        void ordnerSichernIn(const OffenerOrdner& o) override
        {
            ++ordner;
            Dateizugriff::ordnerSichernIn(o);
        }
        bool verknuepfen(const QString& ziel, const QString& name, QString* fehler) override
        {
            zweitnamen << QFileInfo(ziel).fileName() + " " + QFileInfo(name).fileName();
            return ohneZweitnamen ? false : Dateizugriff::verknuepfen(ziel, name, fehler);
        }
        QStringList zweitnamen;
        bool ohneZweitnamen = false; // a file system without hard links
    };
    SchuelerSatz neu;
    ASSERT_TRUE(ZeugnisSpeichern(auftrag(), neu));
    {
        Zaehler z;
        ASSERT_TRUE(ZeugnisSpeichern(auftrag(), neu, nullptr, &z));
        EXPECT_TRUE(z.geschrieben.isEmpty()) << qPrintable(z.geschrieben.join(", "));
        EXPECT_EQ(z.ordner, 0);
    }
    // One remark changed: the journal, which knows what the save writes from its first text
    // on, and the file beside its place (then renamed over it), together; the old file kept
    // under a second name; the record and the other file alone. The folder synced for the
    // journal's name, the file's, and the journal's removal.
    ZeugnisSpeicherung a = auftrag();
    a.bemerkungen[1].second = "{\\rtf1 anders}";
    Zaehler z;
    ASSERT_TRUE(ZeugnisSpeichern(a, neu, nullptr, &z));
    ASSERT_EQ(z.geschrieben.size(), 2) << qPrintable(z.geschrieben.join(", "));
    EXPECT_TRUE(z.geschrieben[0].contains(JournalZurueckName)); // under a side name, then renamed
    EXPECT_TRUE(z.geschrieben[1].endsWith("J_3a_2_Schüler2_1.RTF.neu"));
    ASSERT_EQ(z.zweitnamen.size(), 1);
    EXPECT_TRUE(z.zweitnamen[0].startsWith("J_3a_2_Schüler2_1.RTF ")) << qPrintable(z.zweitnamen[0]);
    EXPECT_TRUE(z.zweitnamen[0].endsWith("J_3a_2_Schüler2_1.RTF.alt")) << qPrintable(z.zweitnamen[0]);
    EXPECT_EQ(z.ordner, 3);
    EXPECT_EQ(datei("J_3a_2_Schüler2_1.RTF"), "{\\rtf1 anders}");

    // Where the file system has no second names, the old file is copied beside its place.
    a.bemerkungen[1].second = "{\\rtf1 wieder anders}";
    Zaehler ohne;
    ohne.ohneZweitnamen = true;
    ASSERT_TRUE(ZeugnisSpeichern(a, neu, nullptr, &ohne));
    ASSERT_EQ(ohne.geschrieben.size(), 3) << qPrintable(ohne.geschrieben.join(", "));
    EXPECT_TRUE(ohne.geschrieben[2].endsWith("J_3a_2_Schüler2_1.RTF.alt"));
    EXPECT_EQ(datei("J_3a_2_Schüler2_1.RTF"), "{\\rtf1 wieder anders}");
    EXPECT_EQ(QDir(ordner()).entryList({AustauschNebenPraefix + "*"}, QDir::Files | QDir::Hidden), QStringList());
}

// A kill at every file operation of the save (room for a record beyond the end, copies,
// journal, personal-remark records before the record, record, remark files, closing): after
// the next load's recovery the pupil is wholly as before or wholly saved, and what the load
// says is true.
TEST_F(SpeichernTest, AKillAtEveryStepLeavesThePupilWhollyOldOrWhollyNew)
{
    for (const char* n : {"J_3a_2_Schüler2_0.RTF", "BEMPERS.DAT"}) {
        QFile f(ordner() + QString::fromUtf8(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("alt ") + n + QByteArray(200, '.'));
    }
    const auto abbild = [this] {
        QList<QByteArray> a{lies(2).roh(), lies(1).roh()};
        for (const char* n : {"J_3a_2_Schüler2_0.RTF", "J_3a_2_Schüler2_1.RTF"})
            a << datei(QString::fromUtf8(n));
        // The room made beyond the end holds zero bytes, records nothing reads: the file as it
        // was with them is the file as it was.
        QByteArray bempers = datei("BEMPERS.DAT");
        while (bempers.endsWith('\0'))
            bempers.chop(1);
        a << bempers;
        return a;
    };
    const auto sichern = [this] {
        QMap<QString, QByteArray> m;
        for (const QString& n : QDir(ordner()).entryList(QDir::Files | QDir::Hidden))
            m.insert(n, datei(n));
        return m;
    };
    const auto herstellen = [this](const QMap<QString, QByteArray>& m) {
        for (const QString& n : QDir(ordner()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(ordner() + n);
        for (auto it = m.begin(); it != m.end(); ++it) {
            QFile f(ordner() + it.key());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(it.value());
        }
    };
    const auto auftragMit = [this](Dateizugriff* fs) {
        ZeugnisSpeicherung a = auftrag();
        a.beschreibung = QStringLiteral("Zeugnis von Schüler2 speichern");
        a.formular = QStringLiteral("VS_U4");
        // The window's records of BEMPERS.DAT: two in the file and one beyond its end, for
        // which room is made just before the change.
        Q_UNUSED(fs);
        const QString bempers = ordner() + "BEMPERS.DAT";
        a.weitereTeile = {{bempers, 4, 11, QByteArray("NEUE ZEILEN")},
                          {bempers, 100, 4, QByteArray("FREI")},
                          {bempers, 240, 80, QByteArray("EINE ZEILE HINTER DEM ENDE").leftJustified(80, ' ')}};
        return a;
    };
    const QMap<QString, QByteArray> anfang = sichern();
    const QList<QByteArray> alt = abbild();
    QList<QByteArray> neu;
    int schritte = 0;
    {
        test::Absturz zaehlen;
        SchuelerSatz s;
        ASSERT_TRUE(ZeugnisSpeichern(auftragMit(&zaehlen), s, nullptr, &zaehlen));
        neu = abbild();
        schritte = zaehlen.operationen;
        herstellen(anfang);
    }
    ASSERT_NE(alt, neu);
    ASSERT_GT(schritte, 8);
    for (int bei = 0; bei <= schritte; ++bei) {
        SCOPED_TRACE(bei);
        herstellen(anfang);
        {
            test::Absturz tod(bei);
            SchuelerSatz s;
            ZeugnisSpeichern(auftragMit(&tod), s, nullptr, &tod);
        }
        const JournalBericht b = JournalWiederherstellen(dir.path());
        const QString meldung = JournalMeldung(b, dir.path());
        const QList<QByteArray> jetzt = abbild();
        EXPECT_TRUE(jetzt == alt || jetzt == neu);
        EXPECT_NE(b.ergebnis, JournalBericht::Fehler) << qPrintable(meldung);
        if (b.ergebnis == JournalBericht::Zurueckgenommen) {
            EXPECT_EQ(jetzt, alt);
            EXPECT_TRUE(meldung.contains(QStringLiteral("Zeugnis von Schüler2 speichern"))) << qPrintable(meldung);
        }
        if (b.ergebnis == JournalBericht::Vollendet) {
            EXPECT_EQ(jetzt, neu);
        }
        // Nothing of the change is left.
        for (const QString& n : QDir(ordner()).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(IstAustauschDatei(n)) << qPrintable(n);
    }
}

// The journal a killed save leaves, damaged in any one byte: the next load refuses it and
// changes nothing (no record half put back, no remark file removed); the sound journal takes
// the save back.
TEST_F(SpeichernTest, AKilledSavesJournalWithAnyByteFlippedIsRefused)
{
    QFile f(ordner() + "J_3a_2_Schüler2_0.RTF");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 alt}");
    f.close();
    const test::OrdnerInhalt anfang = test::OrdnerLesen(dir.path());
    ZeugnisSpeicherung a = auftrag();
    a.formular = QStringLiteral("VS_U4");
    int schritte = 0;
    {
        test::Absturz zaehlen;
        SchuelerSatz s;
        ASSERT_TRUE(ZeugnisSpeichern(a, s, nullptr, &zaehlen));
        schritte = zaehlen.operationen;
    }
    // Killed after the record and the first remark file were written, before the second.
    int bei = -1;
    for (int k = 0; k < schritte && bei < 0; ++k) {
        test::OrdnerSetzen(dir.path(), anfang);
        test::Absturz tod(k);
        SchuelerSatz s;
        ZeugnisSpeichern(a, s, nullptr, &tod);
        if (datei("J_3a_2_Schüler2_0.RTF") == "{\\rtf1 null}" && !AlleJournale(dir.path()).isEmpty())
            bei = k;
    }
    ASSERT_GE(bei, 0);
    const test::OrdnerInhalt lage = test::OrdnerLesen(dir.path());
    ASSERT_NE(lage.value("DZSN.DAT"), anfang.value("DZSN.DAT"));
    const QString journal = AlleJournale(dir.path()).first();
    test::JedesByteKippen(dir.path(), lage, journal);

    test::OrdnerSetzen(dir.path(), lage);
    const JournalBericht b = JournalWiederherstellen(dir.path());
    EXPECT_EQ(b.ergebnis, JournalBericht::Zurueckgenommen);
    EXPECT_EQ(test::OrdnerLesen(dir.path()), anfang);
}

TEST_F(SpeichernTest, APupilChangedSinceTheWindowLoadedItIsNotWrittenOver)
{
    ZeugnisSpeicherung a = auftrag();
    a.geladenerSatz = lies(2).roh();
    a.geladeneDateien = {{ordner() + "J_3a_2_Schüler2_0.RTF", std::nullopt}};
    // Another program saved a remark meanwhile.
    QFile f(ordner() + "J_3a_2_Schüler2_0.RTF");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("fremd");
    f.close();
    const QByteArray vorher = lies(2).roh();
    SchuelerSatz neu;
    const SpeicherErgebnis e = ZeugnisSpeichern(a, neu);
    EXPECT_EQ(e.stand, SpeicherStand::FremdGeaendert);
    EXPECT_EQ(lies(2).roh(), vorher);
    EXPECT_EQ(datei("J_3a_2_Schüler2_0.RTF"), "fremd");
    EXPECT_EQ(datei("J_3a_2_Schüler2_1.RTF"), "<fehlt>");

    // The record changed: refused just the same; as loaded, it is saved.
    a.geladeneDateien.clear();
    a.geladenerSatz = QByteArray(SchuelerSatz::Laenge, 'z');
    EXPECT_EQ(ZeugnisSpeichern(a, neu).stand, SpeicherStand::FremdGeaendert);
    a.geladenerSatz = vorher;
    EXPECT_TRUE(ZeugnisSpeichern(a, neu));
}

// A full disk or a folder that cannot be written: told in German by the data folder, never by
// a side file or the system's English text; nothing changed and nothing left.
TEST_F(SpeichernTest, AFullDiskIsToldByTheDataFolder)
{
    QString fehler;
    EXPECT_EQ(OrdnerFehlerText(QStringLiteral("/dev"), ENOSPC),
              QStringLiteral("Im Ordner /dev kann nicht geschrieben werden: Auf dem Datenträger ist nicht genug "
                             "Platz frei."));
    // A device at a file's name (as /dev/full) is no file of the folder: named as what it is,
    // never written into.
    EXPECT_FALSE(StandardDateizugriff().schreiben(QStringLiteral("/dev/full"), "x", &fehler));
    EXPECT_EQ(fehler, QStringLiteral("Die Datei /dev/full ist keine gewöhnliche Datei, sondern ein Gerät."));

    class Voll : public Dateizugriff {
    public:
        int nr = ENOSPC;
        bool schreiben(const QString& pfad, const QByteArray&, QString* fehler) override
        {
            if (fehler)
                *fehler = OrdnerFehlerText(QFileInfo(pfad).absolutePath(), nr);
            return false;
        }
    };
    for (const int nr : {ENOSPC, EROFS}) {
        Voll voll;
        voll.nr = nr;
        const QByteArray vorher = lies(2).roh();
        SchuelerSatz neu;
        EXPECT_FALSE(ZeugnisSpeichern(auftrag(), neu, &fehler, &voll));
        EXPECT_TRUE(fehler.startsWith(QStringLiteral("Im Ordner %1 kann nicht geschrieben werden: ")
                                          .arg(QDir::toNativeSeparators(dir.path()))))
            << fehler.toStdString();
        EXPECT_FALSE(fehler.contains(AustauschNebenPraefix));
        EXPECT_EQ(lies(2).roh(), vorher);
        EXPECT_EQ(QDir(ordner()).entryList(QDir::Files | QDir::Hidden), QStringList{"DZSN.DAT"});
    }
}
