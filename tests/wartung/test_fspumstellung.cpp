// The upgrade of a subject-table file from 264-byte to 354-byte records.
#include "WartungTest.h"
#include "journal/Absturz.h"

#include "shell/wartung/FspUmstellung.h"

using namespace velto;
using namespace velto::test;

namespace {

struct Slot {
    QString fach;
    int e = 0;
    int d = 0;
};

void int16(QByteArray& b, int off, int v)
{
    b[off] = char(v & 0xFF);
    b[off + 1] = char((v >> 8) & 0xFF);
}

// An old record: status, code, 30 faecher of code, flag E and flag D, text.
QByteArray alterSatz(char status, const QByteArray& code, const QList<Slot>& faecher, const QByteArray& text)
{
    QByteArray a(FspSatzAltLaenge, ' ');
    a[0] = status;
    a.replace(1, 3, code.leftJustified(3, ' ', true));
    for (int k = 0; k < 30; ++k) {
        const int off = 4 + 7 * k;
        const Slot s = k < faecher.size() ? faecher.at(k) : Slot{};
        a.replace(off, 3, s.fach.toLatin1().leftJustified(3, ' ', true));
        int16(a, off + 3, s.e);
        int16(a, off + 5, s.d);
    }
    a.replace(214, 50, text.leftJustified(50, ' ', true));
    return a;
}

// The same record as the subject-table editor would write it in the new layout.
QByteArray neuerSatz(char status, const QString& code, const QList<Slot>& faecher, const QString& text)
{
    FspSatz f;
    f.setText(FspSatz::FSP_STATUS, QString(QLatin1Char(status)));
    f.setText(FspSatz::FSP_SCHLUESSEL, code);
    for (int k = 1; k <= 30; ++k) {
        const Slot s = k <= faecher.size() ? faecher.at(k - 1) : Slot{};
        f.setFach(k, s.fach);
        f.setKzE(k, s.e);
        f.setKzD(k, s.d);
        f.setGewicht(k, "   ");
    }
    f.setText(FspSatz::FSP_TEXT, text);
    return f.roh();
}

const QList<Slot> kSlotsG2{{"D", 1, 0}, {"M", 0, 2}, {"E", 2, 1}, {"SP", 0, 0}};
const QList<Slot> kSlotsA1{{"DÄ", 0, 1}, {"ETH", 1, 1}};

class FspUmstellung : public WartungTest {
protected:
    QByteArray alt;
    void SetUp() override
    {
        WartungTest::SetUp();
        alt = alterSatz(' ', "G2", kSlotsG2, "Gymnasium Jahrgang 2") + alterSatz('*', "G1", kSlotsG2, "geloescht")
            + alterSatz(' ', "A1", kSlotsA1, "Ausbildung \xe4");
    }
};

TEST_F(FspUmstellung, ConvertsTheLiveRecordsByteForByteAndKeepsTheOldFile)
{
    writeBytes(dat("FspSt.DAT"), alt);
    writeBytes(dat("FspSt.PNT"), QByteArray::fromHex("01000300feff"));
    QStringList status;
    WartungsUmgebung u;
    u.status = [&status](const QString& t) { status << t; };
    ASSERT_EQ(FspStUmstellung(g, u), UmstellErgebnis::Umgestellt);

    EXPECT_EQ(bytes(dat("FspSt.DAT")), neuerSatz(' ', "G2", kSlotsG2, "Gymnasium Jahrgang 2")
                                           + neuerSatz(' ', "A1", kSlotsA1, "Ausbildung ä"));
    EXPECT_EQ(slotsOf(bytes(dat("FspSt.PNT"))), std::vector<int>({2, 1}));
    EXPECT_EQ(bytes(dat("FspSt.DAT.bak")), alt);
    EXPECT_EQ(g.FspSt.Anzahl, 2);
    EXPECT_EQ(g.FspSt.Max, 2);
    EXPECT_EQ(status, QStringList({"Erstelle Sicherungsdatei", "Erstelle Indexdatei. Bitte warten.....", ""}));

    ASSERT_EQ(dialogs->messages().size(), 1);
    const MessageRequest m = dialogs->lastMessage();
    EXPECT_EQ(m.text, "Alte Fächerspiegeldatei");
    EXPECT_EQ(m.title, "Velto");
    EXPECT_EQ(m.icon, MsgIcon::None);
    EXPECT_EQ(m.buttons, MsgButtons::Ok);

    // The next start finds the new layout and does nothing.
    dialogs->clear();
    const auto danach = abbild(g.DatPfad);
    EXPECT_EQ(FspStUmstellung(g), UmstellErgebnis::NichtNoetig);
    EXPECT_EQ(abbild(g.DatPfad), danach);
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(FspUmstellung, ANewLayoutFileIsLeftUntouched)
{
    for (int e : {0, 1, 2}) {
        SCOPED_TRACE(e);
        QList<Slot> faecher{{"D", 1, 0}, {"M", e, 0}, {"E", 0, 0}};
        const QByteArray neu = neuerSatz(' ', "G2", faecher, "neu") + neuerSatz(' ', "G3", faecher, "neu");
        writeBytes(dat("FspSt.DAT"), neu);
        const auto vorher = abbild(g.DatPfad);
        EXPECT_EQ(FspStUmstellung(g), UmstellErgebnis::NichtNoetig);
        EXPECT_EQ(abbild(g.DatPfad), vorher);
        EXPECT_TRUE(dialogs->messages().isEmpty());
    }
}

TEST_F(FspUmstellung, NoFileOrAnEmptyFileNeedsNothing)
{
    EXPECT_EQ(FspStUmstellung(g), UmstellErgebnis::NichtNoetig);
    EXPECT_FALSE(QFile::exists(dat("FspSt.DAT")));
    writeBytes(dat("FspSt.DAT"), "");
    EXPECT_EQ(FspStUmstellung(g), UmstellErgebnis::NichtNoetig);
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(FspUmstellung, AFileWhoseLengthDoesNotFitIsNotConverted)
{
    writeBytes(dat("FspSt.DAT"), alt + "0123456789");
    const auto vorher = abbild(g.DatPfad);
    EXPECT_EQ(FspStUmstellung(g), UmstellErgebnis::Abgelehnt);
    EXPECT_EQ(abbild(g.DatPfad), vorher);
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->lastMessage().text,
              "Die Fächerspiegeldatei " + dat("FspSt.DAT")
                  + " hat nicht die Länge einer Datei im alten Format und wird nicht umgestellt.");
}

// The work file an earlier program's conversion left in the data folder goes with the
// conversion, in the same change; without a conversion, and where something other than a plain
// file stands at its name, it is left alone.
TEST_F(FspUmstellung, ALeftOverWorkFileGoesWithTheConversion)
{
    writeBytes(dat("ReorgSav.DAT"), "Reste einer früheren Umstellung");
    const QByteArray neu = neuerSatz(' ', "G2", kSlotsG2, "neu");
    writeBytes(dat("FspSt.DAT"), neu);
    EXPECT_EQ(FspStUmstellung(g), UmstellErgebnis::NichtNoetig);
    EXPECT_TRUE(QFile::exists(dat("ReorgSav.DAT")));

    writeBytes(dat("FspSt.DAT"), alt);
    ASSERT_EQ(FspStUmstellung(g), UmstellErgebnis::Umgestellt);
    EXPECT_FALSE(QFile::exists(dat("ReorgSav.DAT")));
    EXPECT_EQ(bytes(dat("FspSt.DAT.bak")), alt);
    EXPECT_TRUE(AlleJournale(g.DatPfad).isEmpty());

    ASSERT_TRUE(QDir().mkdir(dat("ReorgSav.DAT")));
    writeBytes(dat("FspSt.DAT"), alt);
    ASSERT_EQ(FspStUmstellung(g), UmstellErgebnis::Umgestellt);
    EXPECT_TRUE(QFileInfo(dat("ReorgSav.DAT")).isDir());
}

// The file is read only as a plain file within what a subject-table file can hold: a larger one
// is refused by name and never read, nothing changed.
TEST_F(FspUmstellung, AFileLargerThanItsKindIsNotRead)
{
    {
        QFile f(dat("FspSt.DAT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.write(alt) == alt.size());
        ASSERT_TRUE(f.resize(SatzdateiHoechstens(FspSatz::Laenge) + 1));
    }
    const auto vorher = abbild(g.DatPfad);
    EXPECT_EQ(FspStUmstellung(g), UmstellErgebnis::Abgelehnt);
    EXPECT_EQ(abbild(g.DatPfad), vorher);
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->lastMessage().text, "Die Fächerspiegeldatei " + dat("FspSt.DAT") + " kann nicht gelesen werden: größer als "
                                               + QString::number(SatzdateiHoechstens(FspSatz::Laenge)) + " Bytes, sie ist "
                                               + QString::number(SatzdateiHoechstens(FspSatz::Laenge) + 1)
                                               + " Bytes groß. Sie wird nicht umgestellt.");
}

TEST_F(FspUmstellung, DetectionCases)
{
    // 59 old records have the length of 44 new ones: the status bytes decide.
    QByteArray altLang;
    for (int i = 0; i < 59; ++i)
        altLang += alterSatz(' ', "X", kSlotsG2, "x");
    EXPECT_EQ(FspDateiPruefen(altLang), FspDateiArt::Alt);
    QByteArray kaputt = altLang;
    kaputt[264 * 5] = 'Q';
    EXPECT_EQ(FspDateiPruefen(kaputt), FspDateiArt::Unpassend);

    // Old files the detection cannot see: slot 3's code starting with a character of code
    // 128 or more gives a negative value; code 0 there and a small flag D of slot 2 give a
    // value of at most 2.
    EXPECT_EQ(FspDateiPruefen(alterSatz(' ', "A", {{"D"}, {"M"}, {QString(QChar(0xE4))}}, "")), FspDateiArt::Neu);
    QByteArray null = alterSatz(' ', "A", {{"D"}, {"M", 0, 2}}, "");
    null[18] = 0;
    EXPECT_EQ(FspDateiPruefen(null), FspDateiArt::Neu);
    EXPECT_EQ(FspDateiPruefen(alterSatz(' ', "A", {}, "")), FspDateiArt::Alt);
    EXPECT_EQ(FspDateiPruefen("kurz"), FspDateiArt::Neu);
}

TEST_F(FspUmstellung, AFailedWriteLeavesTheOldFileAsItWas)
{
    writeBytes(dat("FspSt.DAT"), alt);
    writeBytes(dat("FspSt.PNT"), QByteArray::fromHex("01000300feff"));
    const auto vorher = abbild(g.DatPfad);
    Stoerung zaehlen;
    WartungsUmgebung u;
    u.dateien = &zaehlen;
    ASSERT_EQ(FspStUmstellung(g, u), UmstellErgebnis::Umgestellt);
    // 2 writes, the journal written and renamed into place, 2 old files aside, 2 new ones in
    // place; then the old file becomes the backup, which a later load would finish as well.
    ASSERT_EQ(zaehlen.operationen, 9);
    wiederherstellen(g.DatPfad, vorher);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        Stoerung s;
        s.bei = k;
        u.dateien = &s;
        EXPECT_EQ(FspStUmstellung(g, u), UmstellErgebnis::Fehler);
        EXPECT_EQ(abbild(g.DatPfad), vorher);
    }
}

TEST_F(FspUmstellung, AFailedUpgradeKeepsAnEarlierBackup)
{
    writeBytes(dat("FspSt.DAT"), alt);
    writeBytes(dat("FspSt.DAT.bak"), "eine frühere Sicherung");
    writeBytes(dat("FspSt.PNT"), QByteArray::fromHex("01000300feff"));
    const auto vorher = abbild(g.DatPfad);
    Stoerung s;
    s.bei = 7; // the index's rename into place, after the old file went aside
    WartungsUmgebung u;
    u.dateien = &s;
    EXPECT_EQ(FspStUmstellung(g, u), UmstellErgebnis::Fehler);
    EXPECT_EQ(abbild(g.DatPfad), vorher);
    EXPECT_TRUE(dialogs->lastMessage().text.contains(QStringLiteral("unverändert")));

    // Killed at any step: the next load leaves the old file and the earlier backup, or the
    // new file with the old one as the backup.
    Absturz zaehlen;
    u.dateien = &zaehlen;
    ASSERT_EQ(FspStUmstellung(g, u), UmstellErgebnis::Umgestellt);
    const auto nachher = abbild(g.DatPfad);
    for (int k = 0; k < zaehlen.operationen; ++k) {
        SCOPED_TRACE(k);
        wiederherstellen(g.DatPfad, vorher);
        Absturz tod(k);
        u.dateien = &tod;
        FspStUmstellung(g, u);
        EXPECT_NE(JournalWiederherstellen(g.DatPfad).ergebnis, JournalBericht::Fehler);
        const auto jetzt = abbild(g.DatPfad);
        EXPECT_TRUE(jetzt == vorher || jetzt == nachher);
    }
    wiederherstellen(g.DatPfad, vorher);

    // Done, the old file replaces the earlier backup.
    EXPECT_EQ(FspStUmstellung(g), UmstellErgebnis::Umgestellt);
    EXPECT_EQ(bytes(dat("FspSt.DAT.bak")), alt);
}

} // namespace
