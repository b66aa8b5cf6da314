// The text-module exchange file: export, import, round trip, references of the pupils, and
// a file that cannot be read whole.
#include "WartungTest.h"

#include "shell/wartung/Bausteintextdatei.h"

#include <random>

using namespace velto;
using namespace velto::test;

namespace {

// Builds a pupil's reference field: each position followed by one blank, then groups of two NUL
// characters and a "0" until the field reaches its length; verweiseVon reads entry i as the two
// characters at 3*i, so the positions are expected to fill two characters each.
QString verweise(const QList<int>& pos)
{
    QString s;
    for (int p : pos)
        s += IntZuStr(p) + " ";
    while (s.size() < SchuelerSatz::Z_BEM1LISTE.len)
        s += QString(2, QChar(0)) + "0";
    return s;
}

// The fixture's library holds four records in this order: ab1, GONE, ÄRGER and Z9. GONE is marked
// deleted with status "*". Tests may add pupils to bauer before schreiben() writes the data set
// and loads it.
class Textdatei : public WartungTest {
protected:
    void SetUp() override
    {
        WartungTest::SetUp();
        bauer.klasse("5a", 5);
        // The male second form starts with blanks; the export test expects it written without
        // them.
        bauer.baustein("ab1", "01DSE", "Er liest gut.", "Sie liest gut.", "  er liest gut.", "sie liest gut.");
        bauer.baustein("GONE", "01DSE", "Weg", "Weg", "", "").setText(BemerkSatz::BEM_STATUS, "*");
        // A key with a non-ASCII letter, and a form holding quotes: the export writes the key as a
        // single Latin-1 byte and doubles each inner quote.
        bauer.baustein("ÄRGER", "SOV_A", "Er ärgert \"nie\".", "Sie ärgert nie.", "", "");
        bauer.baustein("Z9", "_ALLG", "Er, der Schüler.", "Sie, die Schülerin.", "", "");
    }
    // Must come after any pupils are added to bauer, since it writes the whole data set at once.
    // The ASSERT only leaves this helper, not the test.
    void schreiben()
    {
        ASSERT_TRUE(bauer.schreiben(g.DatPfad));
        laden();
    }
    QString textdatei() const { return tmp.path() + "/bem.txt"; }
    // The file answer is scripted before the call because the scripted dialogs hand out answers in
    // the order they were queued.
    bool exportieren()
    {
        dialogs->answerFile(textdatei());
        return TextdateiAusBausteinen(g);
    }
    // The Yes answers the overwrite question, which comes before the file dialog (see
    // AnsweringNoLeavesTheLibraryAndAsksForNoFile). Without it, no file would be asked for.
    bool importieren(const QByteArray& text)
    {
        writeBytes(textdatei(), text);
        dialogs->answerMessage(MsgAnswer::Yes);
        dialogs->answerFile(textdatei());
        return BausteineAusTextdatei(g);
    }
    // Writes library b, exports it and imports that export again (export silent, import
    // asking only its question); the library as it was written.
    QByteArray hinUndZurueck(const DatensatzBauer& b)
    {
        bauer = b;
        EXPECT_TRUE(bauer.schreiben(g.DatPfad));
        laden();
        // The bytes are taken after loading, so the comparison is against exactly what was written
        // to disk.
        const QByteArray original = bytes(dat("Bemerk.DAT"));
        EXPECT_TRUE(exportieren());
        EXPECT_TRUE(dialogs->messages().isEmpty());
        // Clearing here makes the count below cover only the import's messages.
        dialogs->clear();
        EXPECT_TRUE(importieren(bytes(textdatei())));
        EXPECT_EQ(dialogs->messages().size(), 1); // only the question before the import
        return original;
    }
    SchuelerSatz schueler(int nr)
    {
        SchuelerSatz s;
        // Records are 1-based: pupil 1 is the slice at offset 0 and pupil 3 the one at 2*Laenge.
        s.setRoh(bytes(dat("DZSN.DAT")).mid((nr - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge));
        return s;
    }
    QList<int> verweiseVon(const SchuelerSatz& s, int anzahl)
    {
        QList<int> out;
        // Reads entry i as the two characters at offset 3*i of the reference field, matching the
        // layout verweise writes.
        for (int i = 0; i < anzahl; ++i)
            out << StrZuInt(s.zeugnisdaten(SchuelerSatz::Z_BEM1LISTE).mid(3 * i, 2));
        return out;
    }

    DatensatzBauer bauer;
};

TEST_F(Textdatei, ExportWritesTheLiveModulesInRecordOrder)
{
    schreiben();
    ASSERT_TRUE(exportieren());
    // Keys and groups are padded to six characters, every line ends in CRLF, forms are quoted,
    // text is Latin-1, and the deleted GONE does not appear.
    const QByteArray erwartet = "ab1   \r\n01DSE \r\n\"Er liest gut.\"\r\n\"Sie liest gut.\"\r\n\"er liest gut.\"\r\n"
                                "\"sie liest gut.\"\r\n"
                                "\xc4RGER \r\nSOV_A \r\n\"Er \xe4rgert \"\"nie\"\".\"\r\n\"Sie \xe4rgert nie.\"\r\n\"\"\r\n\"\"\r\n"
                                "Z9    \r\n_ALLG \r\n\"Er, der Sch\xfcler.\"\r\n\"Sie, die Sch\xfclerin.\"\r\n\"\"\r\n\"\"\r\n";
    EXPECT_EQ(bytes(textdatei()), erwartet);

    const QList<FileRequest> dialoge = dialogs->fileRequests();
    ASSERT_EQ(dialoge.size(), 1);
    EXPECT_EQ(dialoge[0].title, "Erzeugen Textdatei aus Textbausteine");
    // The dialog proposes the data folder as the directory, not the folder of any earlier file.
    EXPECT_EQ(dialoge[0].directory, tmp.path() + "/daten");
    EXPECT_EQ(dialoge[0].fileName, "bem.txt");

    // A double quote inside a form is written twice; nothing to warn about.
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(Textdatei, AnExistingFileIsOnlyOverwrittenAfterYes)
{
    schreiben();
    writeBytes(textdatei(), "bleibt");
    dialogs->answerFile(textdatei());
    dialogs->answerMessage(MsgAnswer::No);
    EXPECT_FALSE(TextdateiAusBausteinen(g));
    EXPECT_EQ(bytes(textdatei()), "bleibt");
    ASSERT_FALSE(dialogs->messages().isEmpty());
    const MessageRequest frage = dialogs->messages().first();
    EXPECT_EQ(frage.text, "Die Datei " + textdatei() + " existiert bereits!\nSoll sie überschrieben werden?");
    EXPECT_EQ(frage.title, "");
    EXPECT_EQ(frage.buttons, MsgButtons::YesNo);
    EXPECT_EQ(frage.defaultButton, 2);

    dialogs->clear();
    dialogs->answerFile(textdatei());
    dialogs->answerMessage(MsgAnswer::Yes);
    EXPECT_TRUE(TextdateiAusBausteinen(g));
    EXPECT_NE(bytes(textdatei()), "bleibt");
}

TEST_F(Textdatei, CancellingTheFileDialogWritesNothing)
{
    schreiben();
    const auto vorher = abbild(g.DatPfad);
    EXPECT_FALSE(TextdateiAusBausteinen(g)); // the scripted dialog cancels
    EXPECT_FALSE(QFile::exists(textdatei()));
    EXPECT_EQ(abbild(g.DatPfad), vorher);
}

TEST_F(Textdatei, RoundTripGivesTheSameRecordsAndBothIndexes)
{
    // A library the format carries: upper-case keys, no quotes, no leading blanks.
    DatensatzBauer b;
    b.klasse("5a", 5);
    // The trailing blanks in "x  " do not break byte equality, because fields are stored
    // blank-padded anyway.
    b.baustein("B1", "G2", "Er b.", "Sie b.", "", "x  ");
    b.baustein("A1", "G2", "Er, a.", "Sie a.", "zwei", "");
    b.baustein("ÖL", "G1", "Öl", "Öl", "Öl", "Öl");
    const QByteArray original = hinUndZurueck(b);

    EXPECT_EQ(bytes(dat("Bemerk.DAT")), original);
    const BausteinBibliothek bib = BausteinBibliothek::aus(original);
    // The index follows group, then key: ÖL (G1, record 3), then A1 and B1 (both G2, records 2 and
    // 1).
    EXPECT_EQ(slotsOf(bytes(dat("Bemerk.PNT"))), std::vector<int>({3, 2, 1}));
    EXPECT_EQ(bytes(dat("Bemerk.PNT")), ZeigerBytes(bib.ordnung));
    EXPECT_EQ(bytes(dat("BemerkSl.PNT")), ZeigerBytes(bib.slOrdnung));
    EXPECT_EQ(g.Bemerk.Anzahl, 3);
    EXPECT_EQ(g.BemerkSl.Anzahl, 3);
}

// The program's own export of what the editors let a user type (quotes followed by commas,
// doubled and lone quotes, a comma or a quote in key and group, blanks in front of a key)
// imports to the same library, byte for byte.
TEST_F(Textdatei, TheProgramsOwnExportImportsUnchanged)
{
    DatensatzBauer b;
    b.klasse("5a", 5);
    b.baustein("ZITAT", "G1", "Er sagt \"ja\", dann \"nein\".", "\"", "\"\",\"", "Sie, \"die\"");
    b.baustein("A,B", "G\"2", "x", "", "", "");
    b.baustein(" LEER", "  ,", "y", "", "", "");
    b.baustein("\"", "\"\"", "z", "", "", "");
    const QByteArray original = hinUndZurueck(b);
    EXPECT_EQ(bytes(dat("Bemerk.DAT")), original);
    // The inner quotes of the first form come out doubled in the text file.
    EXPECT_TRUE(bytes(textdatei()).startsWith("ZITAT \r\nG1    \r\n\"Er sagt \"\"ja\"\", dann \"\"nein\"\".\"\r\n"));
}

// Round trip over many modules of awkward text: what the import gives back is the module,
// with the key in upper case and the forms without outer blanks (as the format defines).
TEST(Bausteintextdatei, RoundTripOfAwkwardTexts)
{
    // The pieces are chosen to stress the quoting rules: lone, doubled and tripled quotes,
    // quote-comma pairs, blanks, a tab, and non-ASCII letters.
    const QStringList stuecke = {"\"", "\"\"", "\",", ",\"", "\", \"", ",", " ", "  ", "\t", "a", "Z", "ä", "ß",
                                 "Ö", "x\"y", "'", ";", "\"\"\"", "1", "€"};
    // The fixed seed makes all 400 modules the same on every run, so a failure can be reproduced.
    std::mt19937 zufall(20261212);
    auto text = [&](int hoechstens) {
        QString t;
        // Each text has 0 to 11 pieces; it stops at the first piece that would pass the limit.
        // Keys and groups therefore stay within 6 characters and forms within 160.
        const int teile = int(zufall() % 12);
        for (int i = 0; i < teile; ++i) {
            const QString s = stuecke.at(int(zufall() % stuecke.size()));
            if (t.size() + s.size() > hoechstens)
                break;
            t += s;
        }
        return t;
    };
    // Only spaces are stripped. The import is expected to keep a tab at either end of a form.
    auto ohneBlanks = [](QString t) {
        while (t.startsWith(' '))
            t.remove(0, 1);
        while (t.endsWith(' '))
            t.chop(1);
        return t;
    };
    const int formen[4] = {BemerkSatz::BEM_MAENNLICH1, BemerkSatz::BEM_WEIBLICH1, BemerkSatz::BEM_MAENNLICH2,
                           BemerkSatz::BEM_WEIBLICH2};
    QList<BemerkSatz> bausteine;
    for (int i = 0; i < 400; ++i) {
        BemerkSatz s;
        s.setText(BemerkSatz::BEM_STATUS, " ");
        s.setText(BemerkSatz::BEM_SCHLUESSEL, text(6));
        s.setText(BemerkSatz::BEM_GRUPPE, text(6));
        for (int f : formen)
            s.setText(f, i == 0 ? QString(160, '"') : text(160));
        bausteine << s;
    }
    const QByteArray datei = BausteinTextErzeugen(BausteinDaten(bausteine));
    BausteinTextInhalt inhalt;
    ASSERT_TRUE(BausteinTextLesen(datei, inhalt));
    // gekuerzt names the modules whose text the import had to cut. None may appear for text the
    // export itself produced.
    EXPECT_TRUE(inhalt.gekuerzt.isEmpty()) << inhalt.gekuerzt.join(" | ").toStdString();
    ASSERT_EQ(inhalt.bausteine.size(), bausteine.size());
    for (qsizetype i = 0; i < bausteine.size(); ++i) {
        SCOPED_TRACE(i);
        const BemerkSatz& vorher = bausteine.at(i);
        const BemerkSatz& nachher = inhalt.bausteine.at(i);
        EXPECT_EQ(nachher.text(BemerkSatz::BEM_SCHLUESSEL), AnsiGross(vorher.text(BemerkSatz::BEM_SCHLUESSEL)));
        EXPECT_EQ(nachher.text(BemerkSatz::BEM_GRUPPE), vorher.text(BemerkSatz::BEM_GRUPPE));
        for (int f : formen)
            EXPECT_EQ(nachher.text(f), ohneBlanks(vorher.text(f)).leftJustified(160));
    }
}

TEST_F(Textdatei, ImportTakesKeysInUpperCaseAndFormsAsQuoted)
{
    schreiben();
    // The key and group lines are unquoted. The last form line is empty, without quotes, and still
    // counts as one of the six lines.
    ASSERT_TRUE(importieren("kl\xe4n\r\ngrp\r\n\"  eins \"\r\n\"zwei\"\r\n\"\"\r\n\r\n"));
    BemerkSatz s;
    s.setRoh(bytes(dat("Bemerk.DAT")));
    EXPECT_EQ(s.text(BemerkSatz::BEM_STATUS), " ");
    // Only the key is put in upper case and padded to six; the group keeps its case.
    EXPECT_EQ(s.text(BemerkSatz::BEM_SCHLUESSEL), "KLÄN  ");
    EXPECT_EQ(s.text(BemerkSatz::BEM_GRUPPE), "grp   ");
    EXPECT_EQ(s.text(BemerkSatz::BEM_MAENNLICH1), "  eins" + QString(154, ' ')); // blanks inside quotes stay
    EXPECT_EQ(s.wert(BemerkSatz::BEM_WEIBLICH1), "zwei");
    EXPECT_EQ(s.wert(BemerkSatz::BEM_WEIBLICH2), "");
    // The file holds exactly one record, so the import wrote nothing for the deleted or old
    // modules.
    EXPECT_EQ(bytes(dat("Bemerk.DAT")).size(), BemerkSatz::Laenge);
}

TEST_F(Textdatei, PupilsKeepTheirModulesByKeyAndLoseOnlyMissingOnes)
{
    // List order before: ab1 (01DSE), ÄRGER (SOV_A), Z9 (_ALLG) at positions 1, 2, 3.
    bauer.schueler("5a", "Eins", "Anna", "W")->setZeugnisdaten(SchuelerSatz::Z_BEM1LISTE, verweise({1, 2, 3}));
    bauer.schueler("5a", "Zwei", "Ben", "M")->setZeugnisdaten(SchuelerSatz::Z_BEM1LISTE, verweise({3}));
    // Cleo refers twice to ÄRGER, the module the new library lacks.
    bauer.schueler("5a", "Drei", "Cleo", "W")->setZeugnisdaten(SchuelerSatz::Z_BEM1LISTE, verweise({2, 2}));
    schreiben();
    ASSERT_EQ(g.Bemerk.Anzahl, 3);
    // The new library lacks ÄRGER and gains NEU in front of everything.
    ASSERT_TRUE(importieren("z9\r\n_ALLG\r\n\"Er.\"\r\n\"Sie.\"\r\n\"\"\r\n\"\"\r\n"
                            "NEU\r\n00AAA\r\n\"Neu.\"\r\n\"Neu.\"\r\n\"\"\r\n\"\"\r\n"
                            "AB1\r\n01DSE\r\n\"Liest.\"\r\n\"Liest.\"\r\n\"\"\r\n\"\"\r\n"));
    // New order: NEU (00AAA) 1, AB1 (01DSE) 2, Z9 (_ALLG) 3.
    EXPECT_EQ(verweiseVon(schueler(1), 3), QList<int>({2, 0, 3}));
    EXPECT_EQ(verweiseVon(schueler(2), 1), QList<int>({3}));
    EXPECT_EQ(verweiseVon(schueler(3), 2), QList<int>({0, 0}));
    // Two messages: the question before the import and the report. The report counts Anna and
    // Cleo, the two pupils who lost a reference; Ben lost none.
    ASSERT_EQ(dialogs->messages().size(), 2);
    EXPECT_EQ(dialogs->lastMessage().text,
              "Schüler, deren Bemerkungen auf Textbausteine verwiesen, die in der Textdatei fehlen: 2\r\n"
              "Diese Verweise wurden geleert.");
}

TEST_F(Textdatei, AnIncompleteFileReplacesNothing)
{
    schreiben();
    const auto vorher = abbild(g.DatPfad);
    // Module 2 stops after its first form line, so only 3 of its 6 lines exist.
    EXPECT_FALSE(importieren("A\r\nG\r\n\"1\"\r\n\"2\"\r\n\"3\"\r\n\"4\"\r\nB\r\nG\r\n\"1\"\r\n"));
    EXPECT_EQ(abbild(g.DatPfad), vorher);
    EXPECT_EQ(dialogs->lastMessage().text,
              "Die Textdatei " + textdatei()
                  + " ist unvollständig: ihr letzter Baustein, Nr. 2 (Schlüssel \"B\"), hat nur 3 der 6 Zeilen.\r\n"
                    "Die Textbausteine wurden nicht ersetzt.");
}

// A quote followed by a comma in a form, written by hand without doubling: the items shift
// from that module on, and the refusal names it rather than the last one.
TEST_F(Textdatei, ARefusedImportNamesTheModuleWhereReadingWentWrong)
{
    schreiben();
    const auto vorher = abbild(g.DatPfad);
    // The undoubled quote followed by a comma in ZITAT's first form shifts every later item.
    // Without that, this file would read as three complete modules.
    EXPECT_FALSE(importieren("A\r\nG\r\n\"1\"\r\n\"2\"\r\n\"3\"\r\n\"4\"\r\n"
                             "ZITAT\r\nG\r\n\"Er sagt \"ja\", dann nein.\"\r\n\"2\"\r\n\"3\"\r\n\"4\"\r\n"
                             "C\r\nG\r\n\"1\"\r\n\"2\"\r\n\"3\"\r\n\"4\"\r\n"));
    EXPECT_EQ(abbild(g.DatPfad), vorher);
    EXPECT_EQ(dialogs->lastMessage().text,
              "Die Textdatei " + textdatei()
                  + " kann nicht gelesen werden: im Baustein Nr. 2 (Schlüssel \"ZITAT\") steht Text hinter einem "
                    "schließenden Anführungszeichen oder ein Komma außerhalb von Anführungszeichen, danach passen die "
                    "Zeilen nicht mehr zu Bausteinen von 6 Zeilen.\r\nDie Textbausteine wurden nicht ersetzt.");
}

TEST_F(Textdatei, AnsweringNoLeavesTheLibraryAndAsksForNoFile)
{
    schreiben();
    const auto vorher = abbild(g.DatPfad);
    dialogs->answerMessage(MsgAnswer::No);
    EXPECT_FALSE(BausteineAusTextdatei(g));
    EXPECT_EQ(abbild(g.DatPfad), vorher);
    // Answering No ends the import before the file dialog is opened.
    EXPECT_TRUE(dialogs->fileRequests().isEmpty());
    const MessageRequest frage = dialogs->lastMessage();
    EXPECT_EQ(frage.text, "Eine Textbausteinedatei " + dat("Bemerk.DAT")
                              + " existiert bereits!\nSoll sie überschrieben werden?");
    EXPECT_EQ(frage.defaultButton, 2);
}

TEST_F(Textdatei, AnEmptyFileGivesAnEmptyLibrary)
{
    schreiben();
    ASSERT_TRUE(importieren(""));
    // An empty text file is not refused: the library and both index files end up empty.
    EXPECT_EQ(bytes(dat("Bemerk.DAT")).size(), 0);
    EXPECT_EQ(bytes(dat("Bemerk.PNT")).size(), 0);
    EXPECT_EQ(bytes(dat("BemerkSl.PNT")).size(), 0);
    EXPECT_EQ(g.Bemerk.Anzahl, 0);
}

TEST_F(Textdatei, TextTheFormatCannotCarryIsReported)
{
    schreiben();
    const QString lang(170, 'x');
    // A keeps text after its closing quote and B's form is 170 characters long, 10 over the 160 a
    // form holds. Both are imported cut and named; C is imported whole.
    ASSERT_TRUE(importieren("A\r\nG\r\n\"Er sagt \"ja\" dazu.\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
                            "B\r\nG\r\n\"" + lang.toLatin1() + "\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
                            "C\r\nG\r\n\"gut\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"));
    EXPECT_EQ(g.Bemerk.Anzahl, 3);
    EXPECT_EQ(dialogs->lastMessage().text,
              "Von diesen Textbausteinen wurde beim Einlesen Text abgeschnitten, den das Format nicht aufnehmen kann "
              "(zu lang oder Text hinter dem schließenden Anführungszeichen):\r\n   A\r\n   B");
}

TEST_F(Textdatei, AFailedImportLeavesTheDataSetAsItWas)
{
    bauer.schueler("5a", "Eins", "Anna", "W")->setZeugnisdaten(SchuelerSatz::Z_BEM1LISTE, verweise({1, 2, 3}));
    schreiben();
    const QByteArray text = "AB1\r\n01DSE\r\n\"Liest.\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n";
    writeBytes(textdatei(), text);
    const auto vorher = abbild(g.DatPfad);
    const Zeigerliste bemerk = g.Bemerk;
    Stoerung zaehlen;
    WartungsUmgebung u;
    u.dateien = &zaehlen;
    dialogs->answerMessage(MsgAnswer::Yes);
    dialogs->answerFile(textdatei());
    ASSERT_TRUE(BausteineAusTextdatei(g, u));
    // The counted clean run gives the number of file operations. Each operation is then failed in
    // turn.
    ASSERT_EQ(zaehlen.operationen, 14); // the pupils' references change too; the journal
    wiederherstellen(g.DatPfad, vorher);
    for (int k = 0; k < zaehlen.operationen; ++k) {
        SCOPED_TRACE(k);
        // The successful counting run changed the loaded list. It is reset so each run starts from
        // the list that matches the restored files.
        g.Bemerk = bemerk;
        Stoerung s;
        s.bei = k;
        u.dateien = &s;
        // The answers are queued again on each pass because every call uses them up.
        dialogs->answerMessage(MsgAnswer::Yes);
        dialogs->answerFile(textdatei());
        EXPECT_FALSE(BausteineAusTextdatei(g, u));
        // The data folder must be byte for byte as before, whichever operation failed.
        EXPECT_EQ(abbild(g.DatPfad), vorher);
    }
}

} // namespace
