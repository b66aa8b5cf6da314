// The pupil editor without a display: field mappings and dates, the presets of a new pupil
// byte by byte, storing an edited pupil, and filing a new one.
#include "StammFixture.h"
#include "journal/Absturz.h"
#include "masterdata/Satznavigator.h"
#include "masterdata/SchuelerDaten.h"
#include "masterdata/Schuelerauswahl.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/Zeiger.h"
#include "platform/journal/Journal.h"
#include "records/Wahlpflichtzeilen.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;
using S = SchuelerSatz;

namespace {

const QDate kHeute(2024, 11, 15);

// A pupil record with something in every byte, so that a preset that takes over or keeps
// a byte shows it.
SchuelerSatz vollerSatz()
{
    SchuelerSatz s;
    QByteArray roh(S::Laenge, 'x');
    s.setRoh(roh);
    s.setText(S::SATZSTATUS, " ");
    s.setZahl(S::SCHUELERNR, 4711);
    s.setText(S::FAMILIENNAME, "Vorher");
    s.setText(S::KLASSE, "7a");
    s.setText(S::BEKENNTNIS, "RK");
    s.setText(S::PRUEFGESAMTNOTE, "2");
    s.setText(S::DURCHSCHNITT, "2,35");
    s.setText(S::ZEUGNISDATUM, "26072024");
    s.setText(S::ENGLISCHNOTE, "1");
    s.setText(S::FORMULAR, "FORM7");
    s.setZahl(S::VERMERK, 3);
    s.setZahl(S::FREI2, 99);
    QString z;
    for (int i = 0; i < 219; ++i)
        z += QChar('A' + i % 26);
    z[0] = 'Z';
    z.replace(1, 3, "R7 ");
    z[54] = '1'; // class goal
    z[55] = '2'; // sport exemption
    z.replace(215, 3, "G12");
    s.setText(S::ZEUGNISDATEN, z);
    return s;
}

// The box loaded and the first pupil of the first class shown, as the editor opens on him.
bool ersterGezeigt(StammDaten& t, Schuelerauswahl& a, SchuelerMaske& m)
{
    a.laden();
    a.setSchuelerAuswahl(0);
    t.g.KlSchuelerPos = 1;
    return SchuelerAnzeigen(t.g, m);
}

SchuelerMaske neueMaske()
{
    SchuelerMaske m;
    m.cFieldData[0] = "7a      ";
    m.cFieldData[1] = "Neu";
    m.cFieldData[2] = "Nina Maria";
    m.cFieldData[5] = "Nina";
    m.cFieldData[6] = "W";
    m.cFieldData[8] = "3.4.2013";
    m.cFieldData[9] = "Passau";
    m.cFieldData[10] = "7";
    m.cFieldData[11] = "R";
    m.cFieldData[12] = "K";
    m.cFieldData[25] = "01.02.2025";
    m.Check1 = true;
    m.FspA[2] = true;
    return m;
}

} // namespace

// The ZEUGNISDATEN presets, position by position, for each school type.
TEST(NeuerSchueler, ReportDataPresetsByteByByte)
{
    const SchuelerSatz vorher = vollerSatz();
    struct Fall {
        const char* schulart;
        char pos57;
    };
    for (const Fall& f : {Fall{"VS", 'J'}, Fall{"SVS ", 'J'}, Fall{" VS", 'J'}, Fall{"RS", 'N'}, Fall{"GY", 'N'},
                          Fall{"VSX", 'N'}, Fall{"", 'N'}}) {
        SCOPED_TRACE(f.schulart);
        const SchuelerSatz s = NeuerSchuelerSatz(vorher, neueMaske(), QString::fromLatin1(f.schulart), kHeute);
        const QByteArray z = s.bytes(S::ZEUGNISDATEN);
        ASSERT_EQ(z.size(), 219);
        QByteArray soll;
        soll += "ZR7 ";                         // 1-4 taken over
        soll += QByteArray(30, '.');            // 5-34
        soll += QByteArray(20, '\0');           // 35-54
        soll += "12";                           // 55, 56 taken over
        soll += f.pos57;                        // 57
        soll += '\0';                           // 58
        for (int i = 0; i < 36; ++i)            // 59-166
            soll += QByteArray("\0\0" "0", 3);
        soll += '\0';                           // 167
        soll += QByteArray(48, '\0');           // 168-215
        soll += "G12";                          // 216-218 taken over
        soll += 'N';                            // 219
        ASSERT_EQ(soll.size(), 219);
        EXPECT_EQ(z, soll);
    }
}

TEST(NeuerSchueler, PersonalFieldsAndCleanReportTail)
{
    const SchuelerSatz vorher = vollerSatz();
    const SchuelerSatz s = NeuerSchuelerSatz(vorher, neueMaske(), "RS", kHeute);
    EXPECT_EQ(s.roh().size(), S::Laenge);
    EXPECT_EQ(s.text(S::SATZSTATUS), " ");
    EXPECT_EQ(s.zahl(S::SCHUELERNR), 0);
    EXPECT_EQ(s.zahl(S::FREI2), 0);
    EXPECT_EQ(s.text(S::FAMILIENNAME), QStringLiteral("Neu").leftJustified(30));
    EXPECT_EQ(s.wert(S::RUFNAME), "Nina");
    EXPECT_EQ(s.text(S::GEBURTSDATUM), "03042013");
    EXPECT_EQ(s.bytes(S::JAHRGANGSSTUFE), QByteArray("\x07\x00", 2));
    EXPECT_EQ(s.zahl(S::AUSTRITT), 0);
    // Nothing of the pupil shown before in the report tail.
    for (int f : {int(S::BEKENNTNIS), int(S::PRUEFGESAMTNOTE), int(S::DURCHSCHNITT), int(S::ZEUGNISDATUM),
                  int(S::ENGLISCHNOTE), int(S::EIGNUNG1), int(S::EIGNUNG7), int(S::VERSAEUMNISSE),
                  int(S::UNENTSCHULDIGT)})
        EXPECT_TRUE(s.text(f).trimmed().isEmpty()) << S::felder()[size_t(f)].name;
    EXPECT_EQ(s.bytes(S::ENGLBEMERKUNG), QByteArray(1, '\0') + QByteArray(12, ' '));
    EXPECT_EQ(s.zahl(S::VERMERK), 0);
    // The report form and the fields nobody interprets come along with the class context.
    EXPECT_EQ(s.wert(S::FORMULAR), "FORM7");
    EXPECT_EQ(s.bytes(S::FREI4), vorher.bytes(S::FREI4));
    EXPECT_EQ(s.bytes(S::FREI25), vorher.bytes(S::FREI25));
    // The ticked flags of the boxes are not taken.
    EXPECT_EQ(s.zeugnisdaten(S::Z_LEGASTHENIE), QString(QChar(0)));
    EXPECT_EQ(s.zeugnisdaten(S::Z_FSABGELEGT3), QString(QChar(0)));
}

TEST(SchuelerMaske, MappingAndDates)
{
    SchuelerSatz s = vollerSatz();
    s.setText(S::GEBURTSDATUM, "01082010");
    s.setText(S::ZEUGNISDATUM, "        ");
    s.setZahl(S::JAHRGANGSSTUFE, 7);
    s.setZahl(S::AUSTRITT, 1);
    s.setText(S::RUFNAME, "Kim");
    s.setZeugnisdaten(S::Z_LEGASTHENIE, "1");
    s.setZeugnisdaten(S::Z_LRS, " ");
    s.setZeugnisdaten(S::Z_FSABGELEGT1, "1");
    s.setZeugnisdaten(S::Z_FSABGELEGT2, QString(QChar(0)));
    SchuelerMaske m = SchuelerInMaske(s);
    EXPECT_EQ(m.cFieldData[8], "01.08.2010");
    EXPECT_EQ(m.cFieldData[25], "");
    EXPECT_EQ(m.cFieldData[10], "7");
    EXPECT_EQ(m.cFieldData[5], QStringLiteral("Kim").leftJustified(20)); // as stored, blanks included
    EXPECT_EQ(m.cFieldData[0], QStringLiteral("7a").leftJustified(8));
    EXPECT_TRUE(m.Txt_Austritt);
    EXPECT_TRUE(m.Check1);
    EXPECT_FALSE(m.Check2);
    EXPECT_TRUE(m.FspA[0]);
    EXPECT_FALSE(m.FspA[1]);
    EXPECT_EQ(SchuelerFeldVonBox(12), int(S::RELIGION_ETHIK));
    EXPECT_EQ(SchuelerFeldVonBox(24), int(S::WAHLFACH4));

    // Unchanged boxes give the same bytes back.
    SchuelerSatz zurueck = s;
    MaskeInSchueler(m, zurueck, kHeute);
    EXPECT_EQ(zurueck.text(S::GEBURTSDATUM), "01082010");
    EXPECT_EQ(zurueck.text(S::ZEUGNISDATUM), "        ");
    EXPECT_EQ(zurueck.zeugnisdaten(S::Z_LRS), "0"); // a blank is written back as "0"

    m.cFieldData[10] = "";
    m.cFieldData[25] = "5.3.25";
    m.cFieldData[8] = "";
    m.Check2 = true;
    m.Txt_Austritt = false;
    MaskeInSchueler(m, zurueck, kHeute);
    EXPECT_EQ(zurueck.bytes(S::JAHRGANGSSTUFE), QByteArray("\0\0", 2));
    EXPECT_EQ(zurueck.text(S::ZEUGNISDATUM), "05032025");
    EXPECT_EQ(zurueck.text(S::GEBURTSDATUM), "        ");
    EXPECT_EQ(zurueck.zeugnisdaten(S::Z_LRS), "1");
    EXPECT_EQ(zurueck.zahl(S::AUSTRITT), 0);
    // Fields the editor does not own keep their bytes.
    EXPECT_EQ(zurueck.bytes(S::FORMULAR), s.bytes(S::FORMULAR));
    EXPECT_EQ(zurueck.zeugnisdaten(S::Z_NOTEN), s.zeugnisdaten(S::Z_NOTEN));
}

TEST(SchuelerMaske, MandatoryBoxes)
{
    SchuelerMaske m = neueMaske();
    EXPECT_TRUE(SchuelerMussfelderGefuellt(m));
    m.cFieldData[9] = "   "; // blanks count as filled
    EXPECT_TRUE(SchuelerMussfelderGefuellt(m));
    for (int i : {0, 1, 2, 5, 6, 8, 9, 10, 11, 12}) {
        SchuelerMaske k = neueMaske();
        k.cFieldData[size_t(i)].clear();
        EXPECT_FALSE(SchuelerMussfelderGefuellt(k)) << i;
    }
    m.cFieldData[3].clear();
    m.cFieldData[25].clear();
    EXPECT_TRUE(SchuelerMussfelderGefuellt(m));
}

namespace {

class SchuelerEditor : public ::testing::Test {
protected:
    ScriptedDialogsGuard d;
    StammDaten t;

    void SetUp() override
    {
        t.b.schule().setText(SchulSatz::S_SCHULART, "VS");
        t.b.klasse("4a", 4);
        t.b.klasse("4b", 4);
        t.b.schueler("4a", "Zander", "Tom", "M");
        t.b.schueler("4a", "Berg", "Eva", "W");
        t.b.schueler("4b", "Adam", "Ole", "M");
        ASSERT_TRUE(t.laden());
    }
    // The pupil list of class 4a as the selection box leaves it.
    void klasse4a(Schuelerauswahl& a, int pos)
    {
        a.laden();
        a.setSchuelerAuswahl(pos - 1);
        t.g.KlSchuelerPos = qint16(pos);
    }
    QList<int> dzsnIndex() { return StammDaten::slotsVon(t.bytes("DZSN.PNT")); }
};

} // namespace

TEST_F(SchuelerEditor, StoringRereadsTheRecordAndKeepsReportData)
{
    Schuelerauswahl a(t.g);
    klasse4a(a, 1);
    SchuelerMaske m;
    ASSERT_TRUE(SchuelerAnzeigen(t.g, m));
    EXPECT_EQ(m.cFieldData[1].trimmed(), "Zander");

    // A report-entry window writes grades meanwhile.
    SchuelerSatz anders = t.satz<SchuelerSatz>("DZSN.DAT", 1);
    anders.setZeugnisdaten(S::Z_NOTEN, QString(30, '2'));
    anders.setText(S::VERSAEUMNISSE, "12");
    QFile f(t.daten + "DZSN.DAT");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(anders.roh());
    f.close();

    m.cFieldData[9] = "Regensburg";
    ASSERT_TRUE(SchuelerSpeichern(t.g, m, &a));
    const SchuelerSatz s = t.satz<SchuelerSatz>("DZSN.DAT", 1);
    EXPECT_EQ(s.wert(S::GEBURTSORT), "Regensburg");
    EXPECT_EQ(s.zeugnisdaten(S::Z_NOTEN), QString(30, '2'));
    EXPECT_EQ(s.wert(S::VERSAEUMNISSE), "12");
    EXPECT_TRUE(d->messages().isEmpty());
}

TEST_F(SchuelerEditor, StoringUnchangedWritesTheSameBytes)
{
    Schuelerauswahl a(t.g);
    klasse4a(a, 2);
    const QByteArray vorher = t.bytes("DZSN.DAT");
    SchuelerMaske m;
    ASSERT_TRUE(SchuelerAnzeigen(t.g, m));
    ASSERT_TRUE(SchuelerSpeichern(t.g, m, &a));
    EXPECT_EQ(t.bytes("DZSN.DAT"), vorher);
}

TEST_F(SchuelerEditor, ChangedCallNameResortsTheIndexAndTheBoxLine)
{
    Schuelerauswahl a(t.g);
    klasse4a(a, 2);
    // Key order: ADAM OLE (3), BERG EVA (2), ZANDER TOM (1).
    ASSERT_EQ(dzsnIndex(), QList<int>({3, 2, 1}));
    SchuelerMaske m;
    ASSERT_TRUE(SchuelerAnzeigen(t.g, m));
    m.cFieldData[1] = "Berg"; // the family name cannot change while editing; the call name can
    m.cFieldData[5] = "Aaron";
    ASSERT_TRUE(SchuelerSpeichern(t.g, m, &a));
    EXPECT_EQ(a.List2.zeilen.at(1), "Berg Aaron");
    // BERG AARON still sorts after ADAM OLE; now change to make it move.
    m.cFieldData[1] = "A";
    ASSERT_TRUE(SchuelerSpeichern(t.g, m, &a));
    EXPECT_EQ(dzsnIndex(), QList<int>({2, 3, 1}));
    EXPECT_EQ(t.g.DZSN.slot(1), 2);
    QString such = "A A";
    EXPECT_EQ(SucheDZSN(t.g, such), 1);
}

// A name edit that moves the pupil in the index, killed at every step that writes: after the
// next load's recovery DZSN.DAT and DZSN.PNT are both as before or both changed, and no side
// or temporary file of the change is left.
TEST_F(SchuelerEditor, ANameEditKilledAtAnyStepLeavesRecordAndIndexInStep)
{
    Schuelerauswahl a(t.g);
    const auto dateien = [this] { return std::pair{t.bytes("DZSN.DAT"), t.bytes("DZSN.PNT")}; };
    const auto vorher = dateien();
    klasse4a(a, 2);
    SchuelerMaske gezeigt;
    ASSERT_TRUE(SchuelerAnzeigen(t.g, gezeigt));
    SchuelerMaske m = gezeigt;
    m.cFieldData[1] = "A"; // Berg Eva becomes A Eva: first in key order
    Absturz zaehlen;
    ASSERT_TRUE(SchuelerSpeichern(t.g, m, &a, &gezeigt, &zaehlen));
    const auto nachher = dateien();
    ASSERT_NE(nachher.first, vorher.first);
    ASSERT_NE(nachher.second, vorher.second);
    ASSERT_GT(zaehlen.operationen, 3);
    for (int k = 0; k < zaehlen.operationen; ++k) {
        SCOPED_TRACE(k);
        for (const auto& [name, inhalt] : {std::pair{"DZSN.DAT", vorher.first}, std::pair{"DZSN.PNT", vorher.second}}) {
            QFile f(t.daten + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(inhalt);
        }
        ASSERT_TRUE(LadePntDZSN(t.g));
        klasse4a(a, 2);
        Absturz tod(k);
        SchuelerSpeichern(t.g, m, &a, &gezeigt, &tod);
        JournalWiederherstellen(QDir::cleanPath(t.daten));
        const auto jetzt = dateien();
        EXPECT_TRUE(jetzt == vorher || jetzt == nachher) << (jetzt.first == vorher.first) << (jetzt.second == vorher.second);
        for (const QString& n : QDir(t.daten).entryList(QDir::Files | QDir::Hidden))
            EXPECT_TRUE(!IstAustauschDatei(n) && !n.startsWith("DZSN.PNT.", Qt::CaseInsensitive)) << qPrintable(n);
    }
}

namespace {

// A file access that refuses every write of one file, as a full disk or a medium gone would:
// in place, or into the side file that a change fills before renaming it over the file.
class SchreibenVerweigert : public Dateizugriff {
public:
    explicit SchreibenVerweigert(QString name) : m_name(std::move(name)) {}
    bool schreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler) override
    {
        const QString n = QFileInfo(pfad).fileName();
        const bool seine = n.compare(m_name, Qt::CaseInsensitive) == 0
            || (IstAustauschDatei(n) && n.endsWith('-' + m_name + ".neu", Qt::CaseInsensitive));
        if (!seine)
            return Dateizugriff::schreiben(pfad, inhalt, fehler);
        if (fehler)
            *fehler = QStringLiteral("%1 kann nicht geschrieben werden.").arg(m_name);
        return false;
    }

private:
    QString m_name;
};

// A file access under which the pupil file cannot be read for a moment right after the record
// was written into it (a network share that drops out): it is back for the next write.
class LesenBrichtAb : public Dateizugriff {
public:
    explicit LesenBrichtAb(QString datei) : m_datei(std::move(datei)) {}
    bool schreibenAn(const QString& pfad, qint64 ab, const QByteArray& inhalt, QString* fehler) override
    {
        zurueck();
        if (!Dateizugriff::schreibenAn(pfad, ab, inhalt, fehler))
            return false;
        if (!m_weg && QFileInfo(pfad) == QFileInfo(m_datei))
            m_weg = QFile::rename(m_datei, m_datei + ".weg");
        return true;
    }
    bool schreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler) override
    {
        zurueck();
        return Dateizugriff::schreiben(pfad, inhalt, fehler);
    }
    bool umbenennen(const QString& von, const QString& nach, QString* fehler) override
    {
        zurueck();
        return Dateizugriff::umbenennen(von, nach, fehler);
    }
    bool entfernen(const QString& pfad) override
    {
        zurueck();
        return Dateizugriff::entfernen(pfad);
    }

private:
    void zurueck()
    {
        if (m_weg)
            m_weg = !QFile::rename(m_datei + ".weg", m_datei);
    }
    QString m_datei;
    bool m_weg = false;
};

// A name edit that moves Berg Eva to the front of the index, saved through `fs` with the
// scripted answers `antworten`: it must not be saved. The save answers false, its last box
// (Critical) says why, the record and the index on disk stay as they were with no side file
// of the change left, the index in memory is the one on disk and the selection box keeps the
// old name. Gives that last box.
MessageRequest nameNichtGespeichert(StammDaten& t, ScriptedDialogs& d, Dateizugriff& fs,
                                    const QList<MsgAnswer>& antworten)
{
    Schuelerauswahl a(t.g);
    a.laden();
    a.setSchuelerAuswahl(1);
    t.g.KlSchuelerPos = 2;
    const QByteArray datVorher = t.bytes("DZSN.DAT");
    const QByteArray pntVorher = t.bytes("DZSN.PNT");
    const auto imSpeicher = [&t] {
        QList<int> out;
        for (int i = 1; i <= t.g.DZSN.Anzahl; ++i)
            out << t.g.DZSN.slot(i);
        return out;
    };
    const QList<int> indexVorher = imSpeicher();
    SchuelerMaske gezeigt;
    EXPECT_TRUE(SchuelerAnzeigen(t.g, gezeigt));
    SchuelerMaske m = gezeigt;
    m.cFieldData[1] = "A"; // Berg Eva becomes A Eva: first in key order
    d.clear();
    for (const MsgAnswer x : antworten)
        d.answerMessage(x);
    EXPECT_FALSE(SchuelerSpeichern(t.g, m, &a, &gezeigt, &fs));

    EXPECT_EQ(d.messages().size(), antworten.size() + 1);
    EXPECT_EQ(d.lastMessage().icon, MsgIcon::Critical);
    EXPECT_EQ(t.bytes("DZSN.DAT"), datVorher);
    EXPECT_EQ(t.bytes("DZSN.PNT"), pntVorher);
    EXPECT_EQ(imSpeicher(), indexVorher);
    EXPECT_EQ(a.List2.zeilen.at(1).trimmed(), "Berg Eva");
    for (const QString& n : QDir(t.daten).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(IstAustauschDatei(n) || n.endsWith(".weg")) << qPrintable(n);
    return d.lastMessage();
}

} // namespace

// The index write of a name edit refused (a full disk): the edit is not saved.
TEST_F(SchuelerEditor, ANameEditWhoseIndexWriteIsRefusedIsNotSaved)
{
    SchreibenVerweigert pntNicht("DZSN.PNT");
    const MessageRequest m = nameNichtGespeichert(t, *d, pntNicht, {});
    EXPECT_TRUE(m.text.contains("DZSN.PNT kann nicht geschrieben werden")) << qPrintable(m.text);
}

// The reordering of a name edit cannot read the keys it sorts by (the user cancels the file's
// error box): the edit is not saved, and the box says so.
TEST_F(SchuelerEditor, ANameEditWhoseReorderingFailsIsNotSaved)
{
    LesenBrichtAb datWeg(t.daten + "DZSN.DAT");
    const MessageRequest m = nameNichtGespeichert(t, *d, datWeg, {MsgAnswer::Cancel});
    EXPECT_TRUE(m.text.contains("konnte nicht neu geordnet werden") && m.text.contains("nicht gespeichert"))
        << qPrintable(m.text);
}

TEST_F(SchuelerEditor, NewPupilIsAppendedToHisClass)
{
    Schuelerauswahl a(t.g);
    klasse4a(a, 1);
    SchuelerMaske m;
    ASSERT_TRUE(SchuelerAnzeigen(t.g, m));
    SchuelerMaske neu = neueMaske();
    neu.cFieldData[0] = m.cFieldData[0];
    neu.cFieldData[1] = "Aal";
    ASSERT_EQ(SchuelerNeu(t.g, neu, &a), NeuErgebnis::Gespeichert);

    ASSERT_EQ(d->messages().size(), 1);
    EXPECT_EQ(d->lastMessage().text, SchuelerNeuInfoText("J", "000"));
    EXPECT_EQ(d->lastMessage().text,
              QStringLiteral("Der neuerfasste Schüler wurde am Ende der Klassenliste eingereiht!\r\n"
                             "vorbesetzte Zeugnisdaten: \r\nZeugnisart: J\r\nFächerspiegel: 000"));
    EXPECT_EQ(d->lastMessage().title, "Velto");
    EXPECT_EQ(d->lastMessage().icon, MsgIcon::Information);

    // Record 4, last in 4a whatever his name, first in the pupil index.
    const SchuelerSatz s = t.satz<SchuelerSatz>("DZSN.DAT", 4);
    EXPECT_EQ(s.wert(S::FAMILIENNAME), "Aal");
    EXPECT_EQ(s.wert(S::KLASSE), "4a");
    EXPECT_EQ(s.zeugnisdaten(S::Z_EIGENEBEM1), "J"); // school type VS
    EXPECT_EQ(dzsnIndex(), QList<int>({4, 3, 2, 1}));
    const KlassenSatz k = t.satz<KlassenSatz>("KLALISTN.PNT", 1);
    EXPECT_EQ(k.zahl(KlassenSatz::L_ANZAHL), 3);
    EXPECT_EQ(k.satzNr(3), 4);
    // The current list and the selection box follow: 4a, the new pupil selected.
    EXPECT_EQ(t.g.KlSchuelerAnz, 3);
    EXPECT_EQ(t.g.KlSchuelerPos, 3);
    EXPECT_EQ(a.List1.auswahl, 0);
    EXPECT_EQ(a.List2.zeilen, QStringList({"Zander Tom ", "Berg Eva ", "Aal Nina "}));
    EXPECT_EQ(a.List2.auswahl, 2);
}

// The class list the editor leaves after a new pupil marks those who left, as the box shows
// them; the new pupil is selected.
TEST(SchuelerNeuListe, NewPupilsClassListMarksThoseWhoLeft)
{
    ScriptedDialogsGuard d;
    StammDaten t;
    t.b.schule().setText(SchulSatz::S_SCHULART, "VS");
    t.b.klasse("4a", 4);
    t.b.schueler("4a", "Zander", "Tom", "M");
    t.b.schueler("4a", "Berg", "Eva", "W")->setZahl(S::AUSTRITT, 1);
    ASSERT_TRUE(t.laden());
    Schuelerauswahl a(t.g);
    SchuelerMaske m;
    ASSERT_TRUE(ersterGezeigt(t, a, m));
    SchuelerMaske neu = neueMaske();
    neu.cFieldData[0] = m.cFieldData[0];
    neu.cFieldData[1] = "Aal";
    ASSERT_EQ(SchuelerNeu(t.g, neu, &a), NeuErgebnis::Gespeichert);
    EXPECT_EQ(a.List2.zeilen, QStringList({"Zander Tom ", "Berg Eva*", "Aal Nina "}));
    EXPECT_EQ(a.List2.auswahl, 2);
    EXPECT_EQ(t.g.KlSchuelerAnz, 3);
    EXPECT_EQ(t.g.KlSchuelerPos, 3);
}

TEST_F(SchuelerEditor, NewPupilWithEmptyMandatoryBoxIsNotStored)
{
    Schuelerauswahl a(t.g);
    klasse4a(a, 1);
    SchuelerMaske m;
    ASSERT_TRUE(SchuelerAnzeigen(t.g, m));
    SchuelerMaske neu = neueMaske();
    neu.cFieldData[6].clear();
    const QByteArray vorher = t.bytes("DZSN.DAT");
    EXPECT_EQ(SchuelerNeu(t.g, neu, &a), NeuErgebnis::Pflichtfeld);
    EXPECT_EQ(d->lastMessage().text, SchuelerMussfeldText());
    EXPECT_EQ(d->lastMessage().title, "Velto");
    EXPECT_EQ(d->lastMessage().icon, MsgIcon::Critical);
    EXPECT_EQ(t.bytes("DZSN.DAT"), vorher);
}

// A class of 172 pupils takes no more: the pupil is refused before anything is stored or
// reported as stored.
TEST(SchuelerEditorVoll, FullClassRefusesANewPupil)
{
    ScriptedDialogsGuard d;
    StammDaten t;
    t.b.klasse("9c", 9);
    for (int i = 0; i < 172; ++i)
        t.b.schueler("9c", QStringLiteral("Name%1").arg(i, 3, 10, QLatin1Char('0')), "X", "M");
    ASSERT_TRUE(t.laden());
    Schuelerauswahl a(t.g);
    a.laden();
    t.g.KlSchuelerPos = 1;
    SchuelerMaske m;
    ASSERT_TRUE(SchuelerAnzeigen(t.g, m));
    const QByteArray dat = t.bytes("DZSN.DAT");
    const QByteArray pnt = t.bytes("DZSN.PNT");
    SchuelerMaske neu = neueMaske();
    neu.cFieldData[0] = m.cFieldData[0];
    EXPECT_EQ(SchuelerNeu(t.g, neu, &a), NeuErgebnis::Abgelehnt);
    ASSERT_EQ(d->messages().size(), 1);
    EXPECT_EQ(d->lastMessage().text, QStringLiteral("Die Klasse 9c hat bereits 172 Schüler.\r\nSchüler wird nicht eingeordnet!"));
    EXPECT_EQ(t.bytes("DZSN.DAT"), dat);
    EXPECT_EQ(t.bytes("DZSN.PNT"), pnt);
    EXPECT_EQ(t.g.DZSN.Anzahl, 172);
    EXPECT_EQ(t.g.DZSN.Max, 172);
}

// Legasthenie or LRS ticked in the pupil editor beside a code an import left whole on bytes
// 47-49 (WIK and TE, whose cut letters WI and T are other subjects), at every school type with
// compulsory-elective rows: at a Mittelschule or special school the save keeps the flag and
// the code, which the course field WAHLPFLICHTF4 then holds whole; at a Gymnasium or
// Realschule, where nothing else can hold it, the save is refused naming the code and where
// to mend it, and the record keeps every byte. LRS beside TE takes the byte TE leaves free.
TEST(SchuelerEditorKennzeichen, TickKeepsTheFourthRowsCode)
{
    int gespeichert = 0, abgelehnt = 0;
    for (const char* schulart : {"VS", "SVS", "GY", "RS"})
        for (const char* zeile : {"WIK", "TE0"})
            for (const bool legasthenie : {true, false}) {
                SCOPED_TRACE(std::string(schulart) + " " + zeile + (legasthenie ? " Legasthenie" : " LRS"));
                ScriptedDialogsGuard d;
                StammDaten t;
                t.b.schule().setText(SchulSatz::S_SCHULART, schulart);
                t.b.klasse("9a", 9);
                SchuelerSatz* p = t.b.schueler("9a", "Berg", "Eva", "W");
                p->setZeugnisdaten(S::Z_NOTEN_WPFL, QStringLiteral("Ku 2Tec3E  1") + QLatin1String(zeile) + QLatin1Char('3'));
                ASSERT_TRUE(t.laden());
                Schuelerauswahl a(t.g);
                SchuelerMaske m;
                ASSERT_TRUE(ersterGezeigt(t, a, m));
                const SchuelerMaske gezeigt = m;
                ASSERT_FALSE(m.Check1 || m.Check2);
                (legasthenie ? m.Check1 : m.Check2) = true;
                const QByteArray vorher = t.bytes("DZSN.DAT");
                const bool kursfeld = WpflKursfeldNenntViertes(QLatin1String(schulart));
                const QString code = QString::fromLatin1(zeile).remove(QLatin1Char('0'));
                const bool aufBuchstabe = legasthenie || code == QLatin1String("WIK");
                const bool ok = SchuelerSpeichern(t.g, m, &a, &gezeigt);
                const SchuelerSatz s = t.satz<SchuelerSatz>("DZSN.DAT", 1);
                if (!kursfeld && aufBuchstabe) {
                    EXPECT_FALSE(ok);
                    EXPECT_EQ(t.bytes("DZSN.DAT"), vorher);
                    ASSERT_EQ(d->messages().size(), 1);
                    EXPECT_TRUE(d->lastMessage().text.contains(QStringLiteral("„%1“").arg(code))
                                && d->lastMessage().text.contains(QString::fromUtf8("Zeugnis-Eingabefenster")))
                        << d->lastMessage().text.toStdString();
                    ++abgelehnt;
                    continue;
                }
                ASSERT_TRUE(ok);
                EXPECT_TRUE(d->messages().isEmpty());
                const SchuelerMaske nachher = SchuelerInMaske(s);
                EXPECT_EQ(legasthenie ? nachher.Check1 : nachher.Check2, true);
                EXPECT_EQ(WpflViertesGelesen(s.zeugnisdaten(S::Z_NOTEN_WPFL),
                                             WpflKurs(kursfeld ? s.text(S::WAHLPFLICHTF4) : QString()))
                              .code,
                          code);
                EXPECT_EQ(s.zeugnisdaten(S::Z_NOTEN_WPFL).left(12), QStringLiteral("Ku 2Tec3E  1"));
                ++gespeichert;
            }
    EXPECT_EQ(gespeichert, 10);
    EXPECT_EQ(abgelehnt, 6);
}
