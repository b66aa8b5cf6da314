// The secondary window's logic on a small Realschule data set: opening needs the pupil's
// report form; the upper block loads as a key list, as own text from its remark file or from
// old personal-remark lines; the save changes only what the window edits, frees converted
// personal-remark lines, and refuses an English remark longer than its four references; an
// English remark's save keeps only the records of BEMPERS.DAT it writes.
#include "entry/secondary/ZeugnJZeugnis.h"

#include "EntryFixture.h"
#include "journal/Absturz.h"
#include "platform/journal/Austausch.h"
#include "tests/common/Systemaufrufe.h"
#include "reporttext/Bausteine.h"
#include "reporttext/Bempers.h"
#include "reporttext/Bemerkungsdateien.h"
#include "records/DateiOeffnen.h"
#include "records/Texte.h"

#include <QDir>
#include <QFile>
#include <QMap>

using namespace velto;

namespace {

class ZeugnJFixture : public velto::testing::DatensatzFixture {
protected:
    // The first pupil with a leaving report of the Realschule form whose remark lines hold
    // `zeichen` characters.
    void abschlussMitZeilen(int zeichen)
    {
        QString zd = schueler[0]->text(SchuelerSatz::ZEUGNISDATEN);
        zd[0] = QLatin1Char('A');
        schueler[0]->setText(SchuelerSatz::ZEUGNISDATEN, zd);
        ZFormSatz& z = b.formular("RS_A_", "Abschluss");
        z.setText(ZFormSatz::ZF_STATUS, " ");
        z.setZahl(ZFormSatz::ZF_BEM_ZEICHEN, zeichen);
        schueler[0]->setText(SchuelerSatz::FORMULAR, QStringLiteral("RS_A_"));
    }
    // The leaving fields with the English remark as the window hands them over.
    static ZeugnJZeugnis::Eingaben englisch(const QString& bemerkung)
    {
        ZeugnJZeugnis::Eingaben e;
        e.editBemrkg2 = false;
        e.vermerk = 2;
        e.englischBemerkung = bemerkung;
        return e;
    }

    void SetUp() override
    {
        DatensatzFixture::SetUp();
        b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("RS"));
        b.schule().setText(SchulSatz::S_SCHULJAHR, QStringLiteral("2025/26"));
        b.faecherspiegel("R07", "Realschule 7", {"D", "E", "M", "SP"});
        for (const char* f : {"D", "E", "M", "SP"})
            b.fach(QStringLiteral("0%1").arg(int(f[0])), f, f).setText(FachSatz::F_STATUS, " ");
        ZFormSatz& z = b.formular("RS_J_", "Jahreszeugnis");
        z.setText(ZFormSatz::ZF_STATUS, " ");
        z.setZahl(ZFormSatz::ZF_BEM_ZEICHEN, 74);
        z.setZahl(ZFormSatz::ZF_BEM_OBEN, 3);
        z.setZahl(ZFormSatz::ZF_BEM_UNTEN, 4);
        z.setZahl(ZFormSatz::ZF_FAECHERZEILEN, 4);
        b.baustein("SV1", "A", "Er hilft gern.", "Sie hilft gern.", "er hilft gern.", "sie hilft gern.")
            .setText(BemerkSatz::BEM_STATUS, " ");
        b.baustein("LA1", "B", "Er lernt fleißig.", "Sie lernt fleißig.", "er lernt fleißig.", "sie lernt fleißig.")
            .setText(BemerkSatz::BEM_STATUS, " ");
        b.klasse(QStringLiteral("7/a"), 7)->setText(KlassenSatz::K_ART, QStringLiteral("R"));
        for (const char* name : {"Adler", "Berg"}) {
            SchuelerSatz* s = b.schueler(QStringLiteral("7/a"), QString::fromLatin1(name), QStringLiteral("Kim"), "W");
            QString zd = DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), "R07");
            zd.replace(8, 26, QString(26, QLatin1Char('-'))); // slots past the table carry no grade
            zd.replace(4, 4, QStringLiteral("2314"));
            zd[54] = QLatin1Char('-');                          // class goal
            zd[55] = QLatin1Char('-');                          // sport exemption
            s->setText(SchuelerSatz::ZEUGNISDATEN, zd);
            s->setText(SchuelerSatz::FORMULAR, QStringLiteral("RS_J_"));
            s->setText(SchuelerSatz::VERSAEUMNISSE, QStringLiteral("   3"));
            s->setText(SchuelerSatz::DURCHSCHNITT, QStringLiteral("2,50"));
            s->setText(SchuelerSatz::ENGLBEMERKUNG, QString(13, QChar(0)));
            schueler << s;
        }
    }

    void laden(int pos = 1)
    {
        schreibenUndLaden();
        waehlen(pos);
        dialoge->clear();
    }

    QList<SchuelerSatz*> schueler;
};

} // namespace

TEST_F(ZeugnJFixture, NoReportFormNoWindow)
{
    schueler[0]->setText(SchuelerSatz::FORMULAR, QStringLiteral("XX_J_"));
    laden();
    ZeugnJZeugnis z(g);
    EXPECT_FALSE(z.oeffnen());
    EXPECT_TRUE(FormularFehltText().startsWith("Zeugnisdaten wurden vor dem Export"));
    EXPECT_EQ(z.layout().zeilenObereBem, 0);
}

TEST_F(ZeugnJFixture, LayoutFromTheReportForm)
{
    laden();
    ZeugnJZeugnis z(g);
    ASSERT_TRUE(z.oeffnen());
    EXPECT_EQ(z.layout().zeilenObereBem, 6);
    EXPECT_EQ(z.layout().zeilenUntereBem, 8);
    EXPECT_EQ(z.maskenName(), "MASKE3J");
    EXPECT_EQ(z.hilfeName(), "HMSK3J.DAT");
    ASSERT_TRUE(z.datensatzLaden());
    EXPECT_EQ(z.liste().anzahl(), 7);
    EXPECT_EQ(z.notenAnzahl(), 4);
    EXPECT_EQ(g.MaskenWerte[zj::ErsteNote], "2");
    EXPECT_EQ(g.MaskenWerte[zj::ErsteNote + 3], "4");
    EXPECT_EQ(g.MaskenWerte[zj::FSpgl], "R07");
    EXPECT_EQ(g.MaskenWerte[zj::TZart], "J");
    EXPECT_TRUE(dialoge->messages().isEmpty());
}

TEST_F(ZeugnJFixture, ModuleListSavedOnlyTheEditedFieldsChange)
{
    laden();
    const int la1 = BausteinPosition(g, "LA1");
    const int sv1 = BausteinPosition(g, "SV1");
    ASSERT_GT(la1, 0);
    ASSERT_GT(sv1, 0);
    // The stored list: LA1 with "<" in slot 1.
    QString zd = g.AktSchueler.text(SchuelerSatz::ZEUGNISDATEN);
    zd.replace(58, 3, IntZuStr(la1) + QLatin1Char('<'));
    schueler[0]->setText(SchuelerSatz::ZEUGNISDATEN, zd);
    laden();
    const QByteArray vorher = satzVon(1);
    const QByteArray anderer = satzVon(2);

    ZeugnJZeugnis z(g);
    ASSERT_TRUE(z.oeffnen());
    ASSERT_TRUE(z.datensatzLaden());
    EXPECT_FALSE(z.oben().eigen);
    EXPECT_EQ(z.liste().zeile(0).schluessel, "LA1");
    EXPECT_EQ(z.liste().zeile(0).text, QString::fromUtf8("Sie lernt fleißig."));
    z.liste().auswaehlen(1);
    ASSERT_EQ(z.liste().schluesselAnwenden("sv1"), Schluesselliste::Ergebnis::Uebernommen);
    ZeugnJZeugnis::Eingaben e;
    e.editBemrkg2 = false;
    QString fehler;
    ASSERT_TRUE(z.speichern(e, &fehler)) << fehler.toStdString();

    const QByteArray nachher = satzVon(1);
    ASSERT_EQ(nachher.size(), vorher.size());
    const int anfang = SchuelerSatz::feldTabelle().at(SchuelerSatz::ZEUGNISDATEN).offset;
    for (int i = 0; i < vorher.size(); ++i) {
        if (i >= anfang + 58 && i < anfang + 166)
            continue; // the module list
        EXPECT_EQ(vorher.at(i), nachher.at(i)) << "byte " << i;
    }
    SchuelerSatz s;
    s.setRoh(nachher);
    const QByteArray liste = s.bytes(SchuelerSatz::ZEUGNISDATEN).mid(58, 6);
    EXPECT_EQ(liste, (IntZuStr(la1) + "<" + IntZuStr(sv1) + "0").toLatin1());
    EXPECT_EQ(satzVon(2), anderer);
    // No remark file for a block in module mode.
    EXPECT_FALSE(QFile::exists(z.bemerkungsdatei(1)));
}

// A record as the school-administration suite exports it (grade slots past the subject table
// ".", the sport exemption blank, never saved by this program): the first save after one grade
// typed changes that grade's byte and nothing else of the record.
TEST_F(ZeugnJFixture, FirstSaveOfAnImportedRecordWritesOnlyTheTypedByte)
{
    QString zd = schueler[0]->text(SchuelerSatz::ZEUGNISDATEN);
    zd.replace(8, 26, QString(26, QLatin1Char('.')));
    zd[55] = QLatin1Char(' ');
    // The upper block's module list as the program writes an empty one.
    QString liste;
    for (int i = 0; i < 36; ++i)
        liste += LeererBausteinSlot();
    zd.replace(58, 108, liste);
    schueler[0]->setText(SchuelerSatz::ZEUGNISDATEN, zd);
    laden();
    const QByteArray vorher = satzVon(1);
    ZeugnJZeugnis z(g);
    ASSERT_TRUE(z.oeffnen());
    ASSERT_TRUE(z.datensatzLaden());
    EXPECT_EQ(g.MaskenWerte[zj::SportBefr], "0"); // shown as the windows show a key never set
    ASSERT_EQ(g.MaskenWerte[zj::ErsteNote + 1], "3");
    g.MaskenWerte[zj::ErsteNote + 1] = QStringLiteral("1");
    ZeugnJZeugnis::Eingaben e;
    e.editBemrkg2 = false;
    QString fehler;
    ASSERT_TRUE(z.speichern(e, &fehler)) << fehler.toStdString();

    const QByteArray nachher = satzVon(1);
    ASSERT_EQ(nachher.size(), vorher.size());
    const int getippt = SchuelerSatz::feldTabelle().at(SchuelerSatz::ZEUGNISDATEN).offset + 5;
    for (int i = 0; i < vorher.size(); ++i)
        EXPECT_EQ(nachher.at(i), i == getippt ? '1' : vorher.at(i)) << "byte " << i;

    // A key typed is stored; "0" typed over a blank key shows what it showed and stays blank.
    ZeugnJZeugnis z2(g);
    ASSERT_TRUE(z2.oeffnen());
    ASSERT_TRUE(z2.datensatzLaden());
    g.MaskenWerte[zj::SportBefr] = QStringLiteral("1");
    ASSERT_TRUE(z2.speichern(e, &fehler)) << fehler.toStdString();
    EXPECT_EQ(satzVon(1).at(getippt - 5 + 55), '1');
}

TEST_F(ZeugnJFixture, OwnTextFromFileOrDefault)
{
    QString zd = schueler[0]->text(SchuelerSatz::ZEUGNISDATEN);
    zd[56] = QLatin1Char('J');
    schueler[0]->setText(SchuelerSatz::ZEUGNISDATEN, zd);
    schueler[1]->setText(SchuelerSatz::ZEUGNISDATEN, zd);
    laden();
    ZeugnJZeugnis z(g);
    ASSERT_TRUE(z.oeffnen());
    ASSERT_TRUE(z.datensatzLaden());
    EXPECT_TRUE(z.oben().eigen);
    EXPECT_EQ(z.oben().datei.zustand, BemerkungsdateiInhalt::Fehlt);
    EXPECT_EQ(z.oben().text, "") << "no default text at a Realschule";
    EXPECT_EQ(z.liste().anzahl(), 7);

    // Saved in own-text mode: the file is written; loaded again, it is found.
    ZeugnJZeugnis::Eingaben e;
    e.eigeneBem = true;
    e.rtfOben = "{\\rtf1 Eigener Text}";
    e.editBemrkg2 = false;
    ASSERT_TRUE(z.speichern(e));
    ASSERT_TRUE(SchuelerLesen(g, 1));
    ZeugnJZeugnis z2(g);
    ASSERT_TRUE(z2.oeffnen());
    ASSERT_TRUE(z2.datensatzLaden());
    EXPECT_EQ(z2.oben().datei.zustand, BemerkungsdateiInhalt::Geladen);
    EXPECT_EQ(z2.oben().datei.inhalt, e.rtfOben);
}

// The computed lower remark the window starts from is the card's: the Realschule card has no
// line for an elective of its own, so its grade stands in the remark.
TEST_F(ZeugnJFixture, ComputedLowerRemarkNamesAnElectiveTheCardHasNoLineFor)
{
    b.fach(QStringLiteral("90"), "Chr", QString::fromUtf8("Chor")).setText(FachSatz::F_BESONDERHEIT, QStringLiteral("N"));
    QString zd = schueler[0]->text(SchuelerSatz::ZEUGNISDATEN);
    zd[SchuelerSatz::Z_NOTEN_WF.pos - 1] = QLatin1Char('2');
    schueler[0]->setText(SchuelerSatz::ZEUGNISDATEN, zd);
    schueler[0]->setText(SchuelerSatz::WAHLFACH1, QStringLiteral("Chr"));
    laden();
    ZeugnJZeugnis z(g);
    ASSERT_TRUE(z.oeffnen());
    ASSERT_TRUE(z.datensatzLaden());
    EXPECT_FALSE(z.unten().eigen);
    EXPECT_TRUE(z.unten().text.contains(QStringLiteral("Wahlunterricht Chor : Note gut."))) << z.unten().text.toStdString();
}

TEST_F(ZeugnJFixture, OldPersonalRemarkLinesAreShownAndFreedBySaving)
{
    const qint32 nr = schueler[0]->zahl(SchuelerSatz::SCHUELERNR);
    b.bempersZeile(nr, 1, "Erste Zeile");        // record 2
    b.bempersZeile(nr + 1, 1, "Fremde Zeile");   // record 3
    b.bempersZeile(nr, 2, "zweite Zeile");       // record 4
    QString zd = schueler[0]->text(SchuelerSatz::ZEUGNISDATEN);
    zd[56] = QLatin1Char('J');
    zd[57] = QChar(3);
    zd.replace(58, 9, IntZuStr(2) + "0" + IntZuStr(3) + "0" + IntZuStr(4) + "0");
    schueler[0]->setText(SchuelerSatz::ZEUGNISDATEN, zd);
    laden();
    ZeugnJZeugnis z(g);
    ASSERT_TRUE(z.oeffnen());
    ASSERT_TRUE(z.datensatzLaden());
    EXPECT_EQ(z.oben().text, "Erste Zeile zweite Zeile");
    EXPECT_EQ(g.ZeugnisTeile[9], QString(QChar(0)));

    ZeugnJZeugnis::Eingaben e;
    e.eigeneBem = true;
    e.rtfOben = "{\\rtf1 Erste Zeile zweite Zeile}";
    e.editBemrkg2 = false;
    ASSERT_TRUE(z.speichern(e));
    // The pupil's two lines are free again; the other pupil's line stays.
    QFile f(DateiPfad(daten + "BEMPERS.DAT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray alle = f.readAll();
    auto satz = [&](int n) {
        BempersSatz s;
        s.setRoh(alle.mid((n - 1) * BempersSatz::Laenge, BempersSatz::Laenge));
        return s;
    };
    EXPECT_EQ(satz(2).zahl(BempersSatz::SCHUELERNR), 0);
    EXPECT_EQ(satz(4).zahl(BempersSatz::SCHUELERNR), 0);
    EXPECT_EQ(satz(3).zahl(BempersSatz::SCHUELERNR), nr + 1);
    EXPECT_EQ(satz(1).kopfErsterFreier() == 2 || satz(1).kopfErsterFreier() == 4, true);
    ASSERT_TRUE(SchuelerLesen(g, 1));
    EXPECT_EQ(g.ZeugnisTeile[9], QString(QChar(0)));
    EXPECT_TRUE(QFile::exists(DateiPfad(z.bemerkungsdatei(1))));
}

TEST_F(ZeugnJFixture, EnglishRemarkBeyondFourLinesIsRefused)
{
    abschlussMitZeilen(20);
    laden();
    const QByteArray vorher = satzVon(1);
    ZeugnJZeugnis zj(g);
    ASSERT_TRUE(zj.oeffnen());
    ASSERT_TRUE(zj.datensatzLaden());
    ZeugnJZeugnis::Eingaben e = englisch(QString("Wort ").repeated(17)); // four words a line of 20: five lines
    EXPECT_EQ(zj.englischZeilen(e.englischBemerkung), 5);
    QString fehler;
    EXPECT_FALSE(zj.speichern(e, &fehler));
    EXPECT_EQ(fehler, ZeugnJZeugnis::EnglischZuLangText());
    EXPECT_EQ(satzVon(1), vorher);
    // Four lines fit.
    e.englischBemerkung = QString("Wort ").repeated(16);
    EXPECT_EQ(zj.englischZeilen(e.englischBemerkung), 4);
    ASSERT_TRUE(zj.speichern(e, &fehler)) << fehler.toStdString();
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::ENGLBEMERKUNG).at(0), QChar(4));
    EXPECT_EQ(LadeBempers(g).simplified(), QString("Wort ").repeated(16).simplified());
}

// A form wider than a personal remark line: the English remark is wrapped at the line's 74
// characters, so a 75-character remark keeps its last word through every save.
TEST_F(ZeugnJFixture, EnglishRemarkWrapsAtTheRemarkLine)
{
    abschlussMitZeilen(80);
    laden();
    const QString zeile = QString::fromUtf8("Sie verständigt sich in einfachen Alltagssituationen über vertraute Themen.");
    ASSERT_EQ(zeile.size(), 75);
    const QString zweiZeilen = QString::fromUtf8("Die Schülerin verständigt sich sicher in Alltagssituationen über vertraute Themen.");
    for (const QString& text : {zeile, zweiZeilen}) {
        SCOPED_TRACE(text.toStdString());
        ZeugnJZeugnis zj(g);
        ASSERT_TRUE(zj.oeffnen());
        ASSERT_TRUE(zj.datensatzLaden());
        ZeugnJZeugnis::Eingaben e = englisch(text);
        QString fehler;
        ASSERT_TRUE(zj.speichern(e, &fehler)) << fehler.toStdString();
        EXPECT_EQ(LadeBempers(g).trimmed().toStdString(), text.toStdString());
        // The window shows what was stored; an edit elsewhere saves it again unchanged.
        e.englischBemerkung = LadeBempers(g);
        e.englischNote = QStringLiteral("2");
        ASSERT_TRUE(zj.speichern(e, &fehler)) << fehler.toStdString();
        EXPECT_EQ(LadeBempers(g).trimmed().toStdString(), text.toStdString());
        EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::ENGLBEMERKUNG).at(0), QChar(2));
    }
}

// A leaving report in a window that did not show the leaving fields: they keep what is stored.
TEST_F(ZeugnJFixture, LeavingFieldsNotShownKeepTheirValues)
{
    QString zd = schueler[0]->text(SchuelerSatz::ZEUGNISDATEN);
    zd[0] = QLatin1Char('A');
    schueler[0]->setText(SchuelerSatz::ZEUGNISDATEN, zd);
    schueler[0]->setText(SchuelerSatz::PRUEFGESAMTNOTE, QStringLiteral("2"));
    schueler[0]->setText(SchuelerSatz::ENGLISCHNOTE, QStringLiteral("3"));
    laden();
    ZeugnJZeugnis zj(g);
    ASSERT_TRUE(zj.oeffnen());
    ASSERT_TRUE(zj.datensatzLaden());
    ZeugnJZeugnis::Eingaben e;
    e.editBemrkg2 = false;
    e.abschlussGezeigt = false;
    QString fehler;
    ASSERT_TRUE(zj.speichern(e, &fehler)) << fehler.toStdString();
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::PRUEFGESAMTNOTE), "2");
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::DURCHSCHNITT), "2,50");
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::ENGLISCHNOTE).trimmed(), "3");
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::EIGNUNG1).trimmed(), "");
}

// Compulsory-elective rows the window does not show (a Gymnasium form without any): the
// subjects the table moves there keep their grades, a foreign language the table lacks stays
// out, and a save writes the rows so.
TEST_F(ZeugnJFixture, HiddenElectiveRowsTakeOnlySubjectsOfTheTable)
{
    b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("GY"));
    schueler[0]->setText(SchuelerSatz::FREMDSPRACHE2, QStringLiteral("F"));
    laden();
    ZeugnJZeugnis zj(g);
    ASSERT_TRUE(zj.oeffnen());
    ASSERT_EQ(zj.layout().wpflAnzahl, 0);
    ASSERT_TRUE(zj.datensatzLaden());
    // The form's four lines: slots 3 and 4 move into the rows with their grades.
    EXPECT_EQ(g.ZeugnisTeile[4].left(12), "M  1SP 4    ");
    ZeugnJZeugnis::Eingaben e;
    e.editBemrkg2 = false;
    QString fehler;
    ASSERT_TRUE(zj.speichern(e, &fehler)) << fehler.toStdString();
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::ZEUGNISDATEN).mid(34, 12), "M  1SP 4    ");
}

// Forms of three, four and five compulsory-elective rows: the window shows every row the form
// has that the report data hold (four at most), and a save after one row was edited leaves
// every byte of the other rows as stored, odd ones and the flags inside the fourth row included.
TEST_F(ZeugnJFixture, ElectiveRowsShownAndOnlyTheEditedOneSaved)
{
    struct Form {
        const char* was;
        const char* schulart;
        int stufe;
        const char* ausbildung;
        const char* code;
        int weitere;
        int zeilen; // rows shown
    };
    const Form formen[] = {
        {"three by default", "VS", 7, "", "VS_J5", 0, 3},
        {"four by the form code", "VS", 9, "", "VSNA_", 0, 4},
        {"a form of five", "GY", 10, "WSS", "GY_J_", 5, 4},
    };
    // Positions 35-50 as stored: a leading blank, empty rows, "NT" and "E" beside unset flags
    // of blanks, of "0" and a set reading-weakness flag.
    const char* const gespeichert[] = {"Ku 2 AB.    NT 5", "            E  5", "Mu 1Sp 2Inf3E005", "        Ch.3E 1 "};
    const int anfang = SchuelerSatz::feldTabelle().at(SchuelerSatz::ZEUGNISDATEN).offset + 34;
    for (const Form& form : formen) {
        ZFormSatz& z = b.formular(form.code, form.was);
        z.setText(ZFormSatz::ZF_STATUS, " ");
        z.setZahl(ZFormSatz::ZF_BEM_ZEICHEN, 74);
        z.setZahl(ZFormSatz::ZF_BEM_OBEN, 3);
        z.setZahl(ZFormSatz::ZF_BEM_UNTEN, 4);
        z.setZahl(ZFormSatz::ZF_FAECHERZEILEN, 13);
        z.setZahl(ZFormSatz::ZF_WEITERE_FAECHER, form.weitere);
    }
    for (const Form& form : formen) {
        for (const char* zeilen : gespeichert) {
            for (int r = 0; r < form.zeilen; ++r) {
                SCOPED_TRACE(std::string(form.was) + " | " + zeilen + " | row " + std::to_string(r + 1));
                b.schule().setText(SchulSatz::S_SCHULART, QString::fromLatin1(form.schulart));
                SchuelerSatz& s = *schueler[0];
                s.setText(SchuelerSatz::FORMULAR, QString::fromLatin1(form.code));
                s.setZahl(SchuelerSatz::JAHRGANGSSTUFE, form.stufe);
                s.setText(SchuelerSatz::AUSBILDUNGSR, QString::fromLatin1(form.ausbildung));
                QString zd = s.text(SchuelerSatz::ZEUGNISDATEN);
                zd.replace(34, 16, QString::fromLatin1(zeilen));
                // An empty module list as a save writes it, so that only the rows are at stake.
                zd.replace(58, 108, (QString(2, QChar(0)) + QLatin1Char('0')).repeated(36));
                s.setText(SchuelerSatz::ZEUGNISDATEN, zd);
                laden();
                const QByteArray vorher = satzVon(1);

                ZeugnJZeugnis zj(g);
                ASSERT_TRUE(zj.oeffnen());
                ASSERT_TRUE(zj.datensatzLaden());
                // A fourth row holding a code or grade is shown whatever the form's count.
                const WpflZeile vierte = WpflZeileGelesen(QString::fromLatin1(zeilen), 3);
                EXPECT_EQ(zj.ansicht().wpflZeilen, vierte.code.isEmpty() && vierte.note.isEmpty() ? form.zeilen : 4);
                // Each row shows what its bytes hold.
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ((WpflZeile{g.MaskenWerte[size_t(zj::ErsteWpfl + 2 * k)].trimmed(),
                                         g.MaskenWerte[size_t(zj::ErsteWpfl + 2 * k + 1)].trimmed()}),
                              WpflZeileGelesen(QString::fromLatin1(zeilen), k))
                        << "row " << k + 1;
                // Row r edited as the window stores it: a code and a grade. The fourth row takes
                // a code of two letters where the course field takes it whole (the window writes
                // it there too); elsewhere the window refuses it, and one letter is typed.
                const bool istVierte = r == WpflZeilenHoechstens - 1;
                const bool kursfeld = istVierte && zj.wpflViertesMitKursfeld();
                const QString code = !istVierte || kursfeld ? QStringLiteral("Ch") : QStringLiteral("C");
                if (istVierte && !kursfeld) {
                    QString abgelehnt;
                    EXPECT_FALSE(zj.kursUebernehmen(zj::ErsteWpfl + 2 * r, QStringLiteral("Ch"), true, &abgelehnt));
                    EXPECT_FALSE(abgelehnt.isEmpty());
                }
                QString abgelehnt;
                ASSERT_TRUE(zj.kursUebernehmen(zj::ErsteWpfl + 2 * r, code, true, &abgelehnt)) << abgelehnt.toStdString();
                EXPECT_EQ(g.MaskenWerte[size_t(zj::ErsteWpfl + 2 * r)], code.leftJustified(3));
                if (kursfeld)
                    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::WAHLPFLICHTF4).trimmed(), code);
                g.MaskenWerte[size_t(zj::ErsteWpfl + 2 * r + 1)] = QStringLiteral("4");
                ZeugnJZeugnis::Eingaben e;
                e.editBemrkg2 = false;
                QString fehler;
                ASSERT_TRUE(zj.speichern(e, &fehler)) << fehler.toStdString();

                const QByteArray nachher = satzVon(1);
                ASSERT_EQ(nachher.size(), vorher.size());
                // Besides the row, only the row's course field, where the window writes the code
                // there too (every row of a VS pupil, the fourth wherever its field names it).
                static const SchuelerSatz::Feld kursfelder[4] = {SchuelerSatz::WAHLPFLICHTF1, SchuelerSatz::WAHLPFLICHTF2,
                                                                 SchuelerSatz::WAHLPFLICHTF3, SchuelerSatz::WAHLPFLICHTF4};
                const bool mitKurs = zj.wpflKursfeldSchreiben(r);
                const int kurs = SchuelerSatz::feldTabelle().at(kursfelder[r]).offset;
                for (int i = 0; i < vorher.size(); ++i)
                    if ((i < anfang + 4 * r || i >= anfang + 4 * r + 4) && !(mitKurs && i >= kurs && i < kurs + 3))
                        EXPECT_EQ(vorher.at(i), nachher.at(i)) << "byte " << i - anfang + 35 << " of the report data";
                const QString neu = QString::fromLatin1(nachher.mid(anfang, 16));
                EXPECT_EQ(WpflZeileGelesen(neu, r, kursfeld ? code : QString()), (WpflZeile{code, "4"}));
                // The flag bytes keep what they held, a code's letter there becoming "0".
                for (int f = 13; f <= 14 && istVierte; ++f)
                    EXPECT_EQ(neu.at(f), IstKennzeichenbyte(QLatin1Char(zeilen[f])) ? QLatin1Char(zeilen[f]) : QLatin1Char('0'))
                        << "position " << f + 35;
            }
        }
    }
}

TEST_F(ZeugnJFixture, TransferReportStoresItsCoreAverage)
{
    for (SchuelerSatz* s : schueler) {
        QString zd = s->text(SchuelerSatz::ZEUGNISDATEN);
        zd[0] = QLatin1Char('U');
        s->setText(SchuelerSatz::ZEUGNISDATEN, zd);
    }
    laden();
    ZeugnJZeugnis z(g);
    ASSERT_TRUE(z.oeffnen());
    ASSERT_TRUE(z.datensatzLaden());
    // D 2, E 3, M 1: the class's language is English ("R"), so (2 + 3 + 1) / 3.
    EXPECT_EQ(z.kernfachschnitt(), "2,00");
    EXPECT_EQ(z.schnittDM(), "1,50");
    ZeugnJZeugnis::Eingaben e;
    e.editBemrkg2 = false;
    ASSERT_TRUE(z.speichern(e));
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::DURCHSCHNITT), "2,00");
    // A core subject without grade: no average, the field blank for the card to compute.
    g.MaskenWerte[zj::ErsteNote + 1] = ".";
    EXPECT_EQ(z.kernfachschnitt(), "");
    ASSERT_TRUE(z.speichern(e));
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::DURCHSCHNITT), "    ");
}

TEST_F(ZeugnJFixture, VocationalLeavingAverageReadsTheSubjectWeights)
{
    // A vocational school: M (slot 3) has weight "0", the others weigh as stored.
    b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("BS"));
    FspSatz& fsp = b.faecherspiegel("B10", "Berufsschule", {"D", "E", "M", "SP"});
    fsp.setGewicht(1, "1  ");
    fsp.setGewicht(3, " 0 ");
    fsp.setGewicht(4, "2  ");
    // A vocational school's report form goes by the kind ("BS_" + kind).
    for (const char* code : {"BS_A", "BS_E", "BS_J"}) {
        ZFormSatz& z = b.formular(code, "Berufsschule");
        z.setText(ZFormSatz::ZF_STATUS, " ");
        z.setZahl(ZFormSatz::ZF_BEM_ZEICHEN, 74);
        z.setZahl(ZFormSatz::ZF_BEM_OBEN, 3);
        z.setZahl(ZFormSatz::ZF_BEM_UNTEN, 4);
        z.setZahl(ZFormSatz::ZF_FAECHERZEILEN, 4);
    }
    struct Fall {
        char art;
        QStringList gewichte;
        QString schnitt; // D 2, E 3, M 1, SP 4
    };
    const Fall faelle[] = {
        {'A', {"1  ", "   ", "2  "}, "3,00"}, // M left out: (2 + 3 + 4) / 3
        {'E', {"1  ", "   ", "2  "}, "3,00"},
        {'J', {}, "2,50"}, // annual report: every subject counts
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.art);
        QString zd = DatensatzBauer::leereZeugnisdaten(QLatin1Char(f.art), "B10");
        zd.replace(8, 26, QString(26, QLatin1Char('-')));
        zd.replace(4, 4, QStringLiteral("2314"));
        zd[54] = QLatin1Char('-');
        zd[55] = QLatin1Char('-');
        schueler[0]->setText(SchuelerSatz::ZEUGNISDATEN, zd);
        laden();
        ZeugnJZeugnis z(g);
        ASSERT_TRUE(z.oeffnen());
        ASSERT_TRUE(z.datensatzLaden());
        ASSERT_EQ(z.notenAnzahl(), 4);
        QStringList erwartet = f.gewichte;
        if (!erwartet.isEmpty())
            erwartet.insert(2, QStringLiteral(" 0 ")); // the untrimmed column of M
        EXPECT_EQ(z.fachGewichte(), erwartet);
        EXPECT_EQ(z.gesamtschnitt(false, QString()), f.schnitt);
    }
}

// An English remark's save keeps, checksums and writes only the records of BEMPERS.DAT its lines
// take and free and the header, never the file: beside thousands of other pupils' lines it
// reads and writes a few records' worth (bytes counted). Killed at any step of the save, the
// next load finds the pupil's record and his lines wholly as before or wholly as saved.
TEST_F(ZeugnJFixture, AnEnglishRemarkKeepsOnlyItsRecordsAndAKillAtAnyStepLeavesThemWhollyOldOrNew)
{
    abschlussMitZeilen(20);
    const qint32 nr = schueler[0]->zahl(SchuelerSatz::SCHUELERNR);
    // His one old line (record 2), freed by the save; 20,000 lines of another pupil behind it.
    schueler[0]->setText(SchuelerSatz::ENGLBEMERKUNG, QString(QChar(1)) + IntZuStr(2) + QStringLiteral("0") + QString(9, QChar(0)));
    schreiben();
    constexpr int N = 20000;
    {
        QByteArray bempers;
        BempersSatz k;
        k.setKopf(N, 0);
        bempers += k.roh();
        for (int i = 2; i <= N; ++i) {
            BempersSatz s;
            s.setZahl(BempersSatz::SCHUELERNR, i == 2 ? nr : nr + 1);
            s.setZahl(BempersSatz::ZEILE, 51);
            s.setText(BempersSatz::ZEILENTEXT, i == 2 ? QStringLiteral("Alte Zeile") : QStringLiteral("Fremde Zeile %1").arg(i));
            bempers += s.roh();
        }
        QFile f(DateiPfad(daten + "BEMPERS.DAT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bempers);
    }
    const auto dateien = [this] {
        QMap<QString, QByteArray> m;
        for (const QString& n : QDir(daten).entryList(QDir::Files | QDir::Hidden)) {
            QFile f(daten + n);
            m.insert(n, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
        }
        return m;
    };
    const QMap<QString, QByteArray> anfang = dateien();
    // The pupil as the two files hold him; room made beyond the end holds zero bytes, records
    // nothing reads.
    const auto stand = [this] {
        QFile f(DateiPfad(daten + "BEMPERS.DAT"));
        QByteArray bempers = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        while (bempers.endsWith('\0'))
            bempers.chop(1);
        return std::make_pair(satzVon(1), bempers);
    };
    const QString text = QStringLiteral("Sie spricht sicher und gern Englisch.");
    const auto speichern = [&](Dateizugriff* fs) {
        datensatzOeffnen();
        waehlen(1);
        ZeugnJZeugnis zj(g);
        zj.setDateizugriff(fs);
        if (!zj.oeffnen() || !zj.datensatzLaden())
            return false;
        const velto::testing::Aufrufe vorher = velto::testing::aufrufe();
        const bool ok = zj.speichern(englisch(text));
        const velto::testing::Aufrufe a = velto::testing::aufrufe() - vorher;
        if (!fs) {
            EXPECT_LT(a.gelesen, 128 * 1024);
            EXPECT_LT(a.geschrieben, 128 * 1024);
        }
        DatensatzSchliessen(g);
        return ok;
    };
    const auto zuruecksetzen = [&] {
        for (const QString& n : QDir(daten).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(daten + n);
        for (auto it = anfang.begin(); it != anfang.end(); ++it) {
            QFile f(daten + it.key());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(it.value());
        }
    };
    const auto alt = stand();
    ASSERT_TRUE(speichern(nullptr));
    const auto neu = stand();
    ASSERT_NE(neu, alt);
    ASSERT_TRUE(LadeBempers(g).startsWith(text.left(10))) << qPrintable(LadeBempers(g));
    // His old line went back on the list; the other pupil's lines are as they were.
    ASSERT_EQ(neu.second.mid(2 * BempersSatz::Laenge, (N - 2) * BempersSatz::Laenge),
              alt.second.mid(2 * BempersSatz::Laenge, (N - 2) * BempersSatz::Laenge));

    zuruecksetzen();
    test::Absturz zaehlen;
    ASSERT_TRUE(speichern(&zaehlen));
    ASSERT_EQ(stand(), neu);
    ASSERT_GT(zaehlen.operationen, 5);
    for (int k = 0; k <= zaehlen.operationen; ++k) {
        SCOPED_TRACE(k);
        zuruecksetzen();
        test::Absturz tod(k);
        speichern(&tod);
        const JournalBericht b = JournalWiederherstellen(QDir::cleanPath(daten));
        EXPECT_NE(b.ergebnis, JournalBericht::Fehler) << qPrintable(b.fehler);
        EXPECT_NE(b.ergebnis, JournalBericht::Abgelehnt) << qPrintable(JournalMeldung(b, daten));
        const auto jetzt = stand();
        EXPECT_TRUE(jetzt == alt || jetzt == neu) << qPrintable(QString::fromLatin1(jetzt.second.left(400)));
    }
}

// A form of fewer compulsory-elective rows than the report data hold (the Wirtschaftsschule's
// one row): a row beyond the form's count that holds a subject or only a grade is shown, with
// every row above it, so that the user sees what the card prints or is refused for; rows beyond
// it that hold nothing stay hidden.
TEST_F(ZeugnJFixture, ElectiveRowsBeyondTheFormsCountAreShownWhereTheyHoldSomething)
{
    ZFormSatz& z = b.formular("WS_J_", "Wirtschaftsschule");
    z.setText(ZFormSatz::ZF_STATUS, " ");
    z.setZahl(ZFormSatz::ZF_BEM_ZEICHEN, 74);
    z.setZahl(ZFormSatz::ZF_BEM_OBEN, 3);
    z.setZahl(ZFormSatz::ZF_BEM_UNTEN, 4);
    z.setZahl(ZFormSatz::ZF_FAECHERZEILEN, 13);
    z.setZahl(ZFormSatz::ZF_WEITERE_FAECHER, 0);
    struct Fall {
        const char* zeilen; // positions 35-50
        int gezeigt;
    };
    const Fall faelle[] = {
        {"Ku 2            ", 1}, {"                ", 1}, {"Ku 2Ch          ", 2}, {"Ku 2   2        ", 2},
        {"        Ch 3    ", 3}, {"           3    ", 3}, {"Ku 2           5", 4},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zeilen);
        b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("WS"));
        SchuelerSatz& s = *schueler[0];
        s.setText(SchuelerSatz::FORMULAR, QStringLiteral("WS_J_"));
        s.setZahl(SchuelerSatz::JAHRGANGSSTUFE, 8);
        QString zd = s.text(SchuelerSatz::ZEUGNISDATEN);
        zd.replace(34, 16, QString::fromLatin1(f.zeilen));
        s.setText(SchuelerSatz::ZEUGNISDATEN, zd);
        laden();
        ZeugnJZeugnis zj(g);
        ASSERT_TRUE(zj.oeffnen());
        ASSERT_EQ(zj.layout().wpflAnzahl, 1);
        ASSERT_TRUE(zj.datensatzLaden());
        EXPECT_EQ(zj.ansicht().wpflZeilen, f.gezeigt);
    }
}

// A code the fourth compulsory-elective row holds whole on the flags' bytes: where no course
// field takes it (Realschule, Gymnasium), the first three rows take it, so that the flags can be
// set once it moves there; only a code the subject file knows. Where the course field takes it
// (Mittelschule), the fourth row names it and the first three rows take nothing of it.
TEST_F(ZeugnJFixture, TheFirstThreeRowsTakeTheFourthsCodeOnlyWhereNoCourseFieldDoes)
{
    struct Fall {
        const char* schulart;
        bool bekannt; // the subject file knows WIK (from the case on that first adds it)
        QStringList obenGenannt, vierteGenannt;
    };
    const QStringList wik{QStringLiteral("WIK")};
    const Fall faelle[] = {
        {"RS", false, {}, {}},
        {"RS", true, wik, {}},
        {"VS", true, {}, wik},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.schulart) + (f.bekannt ? " WIK known" : " WIK unknown"));
        b.schule().setText(SchulSatz::S_SCHULART, QLatin1String(f.schulart));
        if (f.bekannt)
            b.fach(QStringLiteral("90"), "WIK", "Wirtschaft und Kommunikation").setText(FachSatz::F_STATUS, " ");
        SchuelerSatz& s = *schueler[0];
        s.setZeugnisdaten(SchuelerSatz::Z_NOTEN_WPFL, QStringLiteral("Ku 2        WIK3"));
        s.setText(SchuelerSatz::WAHLPFLICHTF4, QStringLiteral("   "));
        laden();
        ZeugnJZeugnis zj(g);
        ASSERT_TRUE(zj.oeffnen());
        ASSERT_TRUE(zj.datensatzLaden());
        ASSERT_EQ(zj.wpflViertesMitKursfeld(), QLatin1String(f.schulart) == QLatin1String("VS"));
        for (int r = 0; r < WpflZeilenHoechstens - 1; ++r)
            EXPECT_EQ(zj.wpflGenannteKuerzel(r), f.obenGenannt) << "row " << r + 1;
        EXPECT_EQ(zj.wpflGenannteKuerzel(WpflZeilenHoechstens - 1), f.vierteGenannt);
    }
}
