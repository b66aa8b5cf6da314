// A master record others refer to is not deleted without a word: who uses a subject table, a
// report form or a subject, read from the data set's files; and, through the main menu on the
// demo data set, the subject-table editor's question that names the pupils and keeps the table
// on "Nein".
#include "FensterHilfe.h"
#include "StammFixture.h"
#include "app/MDIZeugn.h"
#include "app/Programm.h"
#include "masterdata/Verwendung.h"
#include "common/Layoutpruefung.h"
#include "masterdata/ui/F_SchueP.h"
#include "masterdata/ui/FaecherForm.h"
#include "records/Dateien.h"
#include "records/Dateinamen.h"
#include "records/Texte.h"
#include "records/dienste/Zeiger.h"
#include "masterdata/ui/FspStForm.h"
#include "masterdata/ui/KlLstZ.h"
#include "masterdata/ui/ZgnFForm.h"
#include "platform/dialogs/QtDialogs.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/testing/DemoDatensatz.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>

using namespace velto;
using namespace velto::test;

class TestVerwendung : public QObject {
    Q_OBJECT

    // A small data set: two tables, two forms, a subject used by a table and a pupil.
    static void datensatz(StammDaten& t)
    {
        t.b.klasse("4a", 4);
        t.b.klasse("5b", 5);
        t.b.klasse("6c", 6);
        t.b.faecherspiegel("4RD", "Grundschule 4", {"R/E", "D", "M", "HSU"});
        t.b.faecherspiegel("M05", "Mittelschule 5", {"R/E", "D", "M", "E", "Inf"});
        t.b.faecherspiegel("ÄLT", "alt", {"D", "M"});
        for (const auto& [sort, code, name] : {std::tuple{"01", "D", "Deutsch"}, std::tuple{"02", "M", "Mathematik"},
                                                std::tuple{"03", "Inf", "Informatik"}, std::tuple{"04", "Ku", "Kunst"},
                                                std::tuple{"05", "Ch", "Chor"}, std::tuple{"06", "Ch", "Chor (alt)"},
                                                std::tuple{"07", "F", "Französisch"}, std::tuple{"08", "Ph", "Physik"},
                                                std::tuple{"09", "B", "Biologie"}, std::tuple{"10", "Spa", "Spanisch"}})
            t.b.fach(QString::fromLatin1(sort), QString::fromUtf8(code), QString::fromUtf8(name))
                .setText(FachSatz::F_STATUS, " ");
        for (const char* f : {"VS_J4", "MS_J_", "MS_A_"})
            t.b.formular(f, f).setText(ZFormSatz::ZF_STATUS, " ");
        struct Schueler {
            const char* klasse;
            const char* name;
            const char* rufname;
            const char* fsp;
            const char* formular;
            const char* wahlfach;
        };
        const Schueler schueler[] = {
            {"4a", "Zimmer", "Ida", "4RD", "VS_J4", ""},   {"4a", "Lehmann", "Emma", "4rd", "VS_J4", ""},
            {"5b", "Becker", "Lukas", "M05", "MS_J_", "Ku"}, {"5b", "Adler", "Tom", "M05", "ms_j_", ""},
            {"4a", "Alt", "Udo", "älT", "", ""},
        };
        for (const Schueler& p : schueler) {
            SchuelerSatz* s = t.b.schueler(p.klasse, QString::fromUtf8(p.name), p.rufname, "W");
            s->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), QString::fromUtf8(p.fsp)));
            s->setText(SchuelerSatz::FORMULAR, p.formular);
            s->setText(SchuelerSatz::WAHLFACH1, p.wahlfach);
        }
        // Subjects named only in a compulsory-elective row of the report data ("F" in the third
        // row, "Ph" in the fourth beside a set reading-weakness flag) or only as the fourth
        // compulsory elective course ("B").
        const auto zeilen = [&](const char* name, const char* rufname, const char* sechzehn) {
            SchuelerSatz* s = t.b.schueler("6c", QString::fromUtf8(name), rufname, "W");
            s->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), QString()));
            s->setZeugnisdaten(SchuelerSatz::Z_NOTEN_WPFL, QString::fromLatin1(sechzehn));
            return s;
        };
        zeilen("Roth", "Lea", "E  2Ku 1F  3    ");
        zeilen("Sommer", "Ben", "            Ph12");
        zeilen("Vogel", "Pia", "                ")->setText(SchuelerSatz::WAHLPFLICHTF4, "B");
        // A fourth-row code of three characters stands whole where 48 and 49 hold no flag value.
        zeilen("Wolf", "Max", "            Spa4");
        // A pupil marked deleted refers to nothing.
        t.b.schueler("5b", "Weg", "Wim", "M")->setText(SchuelerSatz::SATZSTATUS, "*");
    }

    // The demo data set as the build writes it, in the test's own folder, loaded, with the
    // program's windows registered for the main menu.
    static void demoLaden(StammDaten& t)
    {
        QVERIFY(DemoDatensatzAnlegen(t.tmp.path() + "/demo/"));
        const QString demo = t.tmp.path() + "/demo/Demodaten/";
        for (const QString& n : QDir(demo).entryList(QDir::Files))
            QVERIFY(QFile::copy(demo + n, t.daten + n));
        QCOMPARE(LadeDaten(t.g), LadeErgebnis::Geladen);
        ProgrammDiensteEinrichten(t.g);
    }

    static FachSatz fach(const char* code)
    {
        FachSatz f;
        f.setText(FachSatz::F_KURZBEZ, QString::fromLatin1(code));
        return f;
    }

private slots:
    void werVerweist()
    {
        StammDaten t;
        datensatz(t);
        QVERIFY(t.laden());
        FspSatz fsp;
        ZFormSatz form;
        struct Fall {
            const char* was;
            std::function<Verwendung()> wer;
            QStringList erwartet;
        };
        const Fall faelle[] = {
            // Compared as the look-ups compare: trimmed, without regard to case, umlauts folded;
            // in class and name order.
            {"table 4RD",
             [&] {
                 fsp.setText(FspSatz::FSP_SCHLUESSEL, "4RD");
                 return FaecherspiegelVerwendung(t.g, fsp);
             },
             {"Klasse 4a: Lehmann, Emma", "Klasse 4a: Zimmer, Ida"}},
            {"table ÄLT",
             [&] {
                 fsp.setText(FspSatz::FSP_SCHLUESSEL, QString::fromUtf8("ÄLT"));
                 return FaecherspiegelVerwendung(t.g, fsp);
             },
             {"Klasse 4a: Alt, Udo"}},
            {"table no one uses",
             [&] {
                 fsp.setText(FspSatz::FSP_SCHLUESSEL, "5RD");
                 return FaecherspiegelVerwendung(t.g, fsp);
             },
             {}},
            // "000" stands in for a table that is missing: the pupils whose code (blank here)
            // names no table use it too.
            {"table 000",
             [&] {
                 fsp.setText(FspSatz::FSP_SCHLUESSEL, "000");
                 return FaecherspiegelVerwendung(t.g, fsp);
             },
             {"Klasse 6c: Roth, Lea", "Klasse 6c: Sommer, Ben", "Klasse 6c: Vogel, Pia", "Klasse 6c: Wolf, Max"}},
            {"form MS_J_",
             [&] {
                 form.setText(ZFormSatz::ZF_FORMULARNAME, "MS_J_");
                 return FormularVerwendung(t.g, form);
             },
             {"Klasse 5b: Adler, Tom", "Klasse 5b: Becker, Lukas"}},
            {"form MS_A_", [&] {
                 form.setText(ZFormSatz::ZF_FORMULARNAME, "MS_A_");
                 return FormularVerwendung(t.g, form);
             },
             {}},
            // A subject: the tables naming it (with their slots) and the pupils' course codes.
            {"subject Inf", [&] { return FachVerwendung(t.g, fach("Inf")); }, {"Fächerspiegel M05, Platz 5"}},
            {"subject M", [&] { return FachVerwendung(t.g, fach("M")); },
             {"Fächerspiegel 4RD, Platz 3", "Fächerspiegel M05, Platz 3", "Fächerspiegel ÄLT, Platz 2"}},
            {"subject Ku", [&] { return FachVerwendung(t.g, fach("Ku")); },
             {"Klasse 5b: Becker, Lukas", "Klasse 6c: Roth, Lea"}},
            // The compulsory-elective rows 1-4 of the report data, the fourth read beside its flags,
            // and the fourth compulsory elective course.
            {"subject F in row 3", [&] { return FachVerwendung(t.g, fach("F")); }, {"Klasse 6c: Roth, Lea"}},
            {"subject Ph in row 4", [&] { return FachVerwendung(t.g, fach("Ph")); }, {"Klasse 6c: Sommer, Ben"}},
            {"subject Spa in row 4", [&] { return FachVerwendung(t.g, fach("Spa")); }, {"Klasse 6c: Wolf, Max"}},
            {"subject B as fourth elective", [&] { return FachVerwendung(t.g, fach("B")); }, {"Klasse 6c: Vogel, Pia"}},
            // Another live subject of the same code stands in for it.
            {"subject Ch twice", [&] { return FachVerwendung(t.g, fach("Ch")); }, {}},
        };
        for (const Fall& f : faelle) {
            const Verwendung v = f.wer();
            QStringList wer = v.wer;
            QVERIFY2(v.fehler.isEmpty(), f.was);
            if (QString::fromUtf8(f.was).startsWith("subject M"))
                wer.sort();
            QCOMPARE(wer, f.erwartet);
            QCOMPARE(v.leer(), f.erwartet.isEmpty());
        }

        // The question names them, at most so many, then how many more.
        Verwendung v;
        v.was = QStringLiteral("Der Fächerspiegel „4RD“");
        v.folge = QStringLiteral("Folge.");
        v.wer = QStringList{"a", "b", "c"};
        QCOMPARE(VerwendungFrage(v, 2), QStringLiteral("Der Fächerspiegel „4RD“ wird noch verwendet von:\r\n  a\r\n  b\r\n"
                                                       "  und 1 weiteren\r\nFolge.\r\n\r\n"
                                                       "Wollen Sie diesen Datensatz trotzdem löschen?"));
        QCOMPARE(VerwendungFrage(v, 3).count(QStringLiteral("\r\n  ")), 3);
    }

    // The form a pupil uses is the one his window and card find: at a vocational school the
    // report kind names it ("BS_" and the kind) whatever FORMULAR holds, elsewhere FORMULAR; the
    // first form in key order whose code begins with it; none for an empty one; another form of
    // the same code stands in. The decisions of the report data (class goal, legal note, sport
    // exemption) name no subject: a key equal to a subject's code makes no one its user; a
    // language given up is named by its course field, which the check reads.
    void formularUndEntscheidungen()
    {
        struct Schueler {
            const char* name;
            char art;
            const char* formular;
        };
        const Schueler schueler[] = {
            {"Adam", 'J', "MS_J_"}, {"Bert", 'J', ""}, {"Cleo", 'Z', "BS_J"}, {"Dora", 'J', "rs_j"}};
        struct Fall {
            const char* schulart;
            QStringList weitere; // forms beside MS_J_, BS_J, BS_Z and RS_J_
            const char* formular;
            QStringList erwartet;
        };
        const Fall faelle[] = {
            {"VS", {}, "MS_J_", {"Klasse 10a: Adam, Ida"}},
            {"VS", {}, "BS_J", {"Klasse 10a: Cleo, Ida"}},
            {"VS", {}, "BS_Z", {}},
            {"VS", {}, "RS_J_", {"Klasse 10a: Dora, Ida"}},
            {"VS", {"RS_J"}, "RS_J_", {}},
            {"VS", {"RS_J"}, "RS_J", {"Klasse 10a: Dora, Ida"}},
            {"VS", {"MS_J_"}, "MS_J_", {}},
            {"BS", {}, "MS_J_", {}},
            {"BS", {}, "BS_J", {"Klasse 10a: Adam, Ida", "Klasse 10a: Bert, Ida", "Klasse 10a: Dora, Ida"}},
            {"BS", {}, "bs_z", {"Klasse 10a: Cleo, Ida"}},
            {"BS", {}, "RS_J_", {}},
        };
        for (const Fall& f : faelle) {
            StammDaten t;
            t.b.schule().setText(SchulSatz::S_SCHULART, QString::fromLatin1(f.schulart));
            t.b.klasse("10a", 10);
            for (const QString& code : QStringList{"MS_J_", "BS_J", "BS_Z", "RS_J_"} + f.weitere)
                t.b.formular(code, code).setText(ZFormSatz::ZF_STATUS, " ");
            for (const Schueler& p : schueler) {
                SchuelerSatz* s = t.b.schueler("10a", QString::fromLatin1(p.name), "Ida", "W");
                s->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char(p.art), "B10"));
                s->setText(SchuelerSatz::FORMULAR, QString::fromLatin1(p.formular));
            }
            QVERIFY(t.laden());
            ZFormSatz form;
            form.setText(ZFormSatz::ZF_FORMULARNAME, QString::fromLatin1(f.formular));
            const Verwendung v = FormularVerwendung(t.g, form);
            QVERIFY2(v.fehler.isEmpty(), f.formular);
            QCOMPARE(v.wer, f.erwartet);
        }

        StammDaten t;
        t.b.klasse("9a", 9);
        for (const auto& [sort, code] : {std::pair{"01", "N"}, std::pair{"02", "V"}, std::pair{"03", "3"},
                                         std::pair{"04", "A"}, std::pair{"05", "It"}})
            t.b.fach(QString::fromLatin1(sort), QString::fromLatin1(code), QString::fromLatin1(code))
                .setText(FachSatz::F_STATUS, " ");
        SchuelerSatz* s = t.b.schueler("9a", "Dorn", "Eva", "W");
        s->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), QString()));
        s->setZeugnisdaten(SchuelerSatz::Z_KLASSENZIEL, "N");
        s->setZeugnisdaten(SchuelerSatz::Z_SPORTBEFR, "V");
        s->setZeugnisdaten(SchuelerSatz::Z_ART, "3  ");
        s->setZeugnisdaten(SchuelerSatz::Z_FSABGELEGT3, "1");
        s->setText(SchuelerSatz::FREMDSPRACHE3, "It");
        QVERIFY(t.laden());
        for (const char* code : {"N", "V", "3", "A"})
            QVERIFY2(FachVerwendung(t.g, fach(code)).leer(), code);
        QCOMPARE(FachVerwendung(t.g, fach("It")).wer, QStringList{"Klasse 9a: Dorn, Eva"});
    }

    // The table a pupil uses is the one his window finds in the loaded index: where its order
    // keeps the search from a table ("M05" behind "ÄLT"), or the index is empty, his window takes
    // "000" instead.
    void faecherspiegelWieDieFensterEsFinden()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        datensatz(t); // tables 4RD, M05, ÄLT: records 1, 2, 3
        QVERIFY(t.laden());
        const QStringList leere{"Klasse 6c: Roth, Lea", "Klasse 6c: Sommer, Ben", "Klasse 6c: Vogel, Pia",
                                "Klasse 6c: Wolf, Max"};
        const QStringList m05{"Klasse 5b: Adler, Tom", "Klasse 5b: Becker, Lukas"};
        const QStringList alle = QStringList{"Klasse 4a: Alt, Udo", "Klasse 4a: Lehmann, Emma", "Klasse 4a: Zimmer, Ida"}
                                 + m05 + leere;
        struct Fall {
            const char* was;
            QList<int> zeiger;
            const char* tabelle;
            QStringList erwartet;
        };
        const Fall faelle[] = {
            {"sorted", {1, 3, 2}, "M05", m05},
            {"sorted", {1, 3, 2}, "000", leere},
            {"M05 out of order", {2, 1, 3}, "M05", {}},
            {"M05 out of order", {2, 1, 3}, "000", m05 + leere},
            {"M05 out of order", {2, 1, 3}, "4RD", {"Klasse 4a: Lehmann, Emma", "Klasse 4a: Zimmer, Ida"}},
            {"empty index", {}, "4RD", {}},
            {"empty index", {}, "000", alle},
        };
        for (const Fall& f : faelle) {
            const QByteArray fall = QByteArray(f.was) + " " + f.tabelle;
            QByteArray b;
            for (int n : f.zeiger)
                b += IntZuBytes(n);
            QFile datei(DateiImOrdner(t.daten, "FspSt.PNT"));
            QVERIFY(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(datei.write(b), b.size());
            datei.close();
            LadePntFspSt(t.g);
            QCOMPARE(int(t.g.FspSt.Anzahl), int(f.zeiger.size()));
            const FspSatz bearbeitet = t.g.AktFsp;
            FspSatz fsp;
            fsp.setText(FspSatz::FSP_SCHLUESSEL, QString::fromLatin1(f.tabelle));
            const Verwendung v = FaecherspiegelVerwendung(t.g, fsp);
            QVERIFY2(v.fehler.isEmpty(), fall.constData());
            QVERIFY2(v.wer == f.erwartet, qPrintable(fall + ": " + v.wer.join(" / ").toUtf8()));
            QVERIFY2(t.g.AktFsp.roh() == bearbeitet.roh(), fall.constData());
        }
        QVERIFY(d->messages().isEmpty());
    }

    // The form a pupil uses is the one his window finds in the loaded index, in its order: where
    // that order differs from a fresh sort ("RS_J_" ahead of "RS_J"), the window of a pupil asking
    // for "RS_J" takes "RS_J_"; with an empty index no window finds a form. The form editor's
    // record buffer stays as the editor holds it, and a form file that cannot be read leaves the
    // users unknown.
    void formularWieDieFensterEsFinden()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        t.b.klasse("10a", 10);
        for (const char* code : {"RS_J_", "RS_J", "MS_J_"}) // records 1, 2, 3
            t.b.formular(code, code).setText(ZFormSatz::ZF_STATUS, " ");
        for (const auto& [name, formular] : {std::pair{"Adam", "MS_J_"}, std::pair{"Dora", "rs_j"}}) {
            SchuelerSatz* s = t.b.schueler("10a", QString::fromLatin1(name), "Ida", "W");
            s->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), "B10"));
            s->setText(SchuelerSatz::FORMULAR, QString::fromLatin1(formular));
        }
        QVERIFY(t.laden());
        const auto index = [&](const QList<int>& zeiger) {
            QByteArray b;
            for (int n : zeiger)
                b += IntZuBytes(n);
            QFile f(DateiImOrdner(t.daten, "ZForm.PNT"));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(b), b.size());
            f.close();
            LadePntZForm(t.g);
            QCOMPARE(int(t.g.ZForm.Anzahl), int(zeiger.size()));
        };
        ZFormSatz bearbeitet;
        bearbeitet.setText(ZFormSatz::ZF_FORMULARNAME, "RS_J_");
        bearbeitet.setText(ZFormSatz::ZF_KURZBESCHREIBUNG, "in Arbeit");
        struct Fall {
            const char* was;
            QList<int> zeiger;
            const char* formular;
            QStringList erwartet;
        };
        const Fall faelle[] = {
            {"index order", {3, 1, 2}, "RS_J_", {"Klasse 10a: Dora, Ida"}},
            {"index order", {3, 1, 2}, "RS_J", {}},
            {"index order", {3, 1, 2}, "MS_J_", {"Klasse 10a: Adam, Ida"}},
            {"sorted", {3, 2, 1}, "RS_J_", {}},
            {"sorted", {3, 2, 1}, "RS_J", {"Klasse 10a: Dora, Ida"}},
            {"empty index", {}, "MS_J_", {}},
            {"empty index", {}, "RS_J", {}},
        };
        for (const Fall& f : faelle) {
            const QByteArray fall = QByteArray(f.was) + " " + f.formular;
            index(f.zeiger);
            t.g.AktZForm = bearbeitet;
            ZFormSatz form;
            form.setText(ZFormSatz::ZF_FORMULARNAME, QString::fromLatin1(f.formular));
            const Verwendung v = FormularVerwendung(t.g, form);
            QVERIFY2(v.fehler.isEmpty(), fall.constData());
            QVERIFY2(v.wer == f.erwartet, fall.constData());
            QVERIFY2(t.g.AktZForm.roh() == bearbeitet.roh(), fall.constData());
            // What Dora's window finds.
            QString dora = "rs_j";
            const bool nimmt = SucheZForm(t.g, dora) >= 1
                               && t.g.AktZForm.wert(ZFormSatz::ZF_FORMULARNAME) == QString::fromLatin1(f.formular);
            QVERIFY2(nimmt == v.wer.contains("Klasse 10a: Dora, Ida"), fall.constData());
        }

        index({3, 1, 2});
        const QString zform = DateiPfad(t.daten + "ZForm.DAT");
        QVERIFY(QFile::remove(zform));
        QVERIFY(QDir().mkdir(zform));
        t.g.AktZForm = bearbeitet;
        ZFormSatz form;
        form.setText(ZFormSatz::ZF_FORMULARNAME, "RS_J_");
        const Verwendung v = FormularVerwendung(t.g, form);
        QVERIFY(v.wer.isEmpty());
        QCOMPARE(v.fehler, QDir::toNativeSeparators(zform));
        QVERIFY(VerwendungFrage(v).startsWith(QString::fromUtf8("Die Formularbeschreibung „RS_J_“ wird vielleicht noch "
                                                                "verwendet: ")
                                              + QDir::toNativeSeparators(zform) + " kann nicht gelesen werden."));
        QCOMPARE(t.g.AktZForm.roh(), bearbeitet.roh());
        QVERIFY(d->messages().isEmpty());
    }

    // Through the main menu on the vocational demo set: a pupil whose record leaves FORMULAR
    // blank (as an import may) uses the form of her report kind. Deleting that form names her;
    // Return ("Nein", the default) keeps every file byte for byte.
    void formularDerZeugnisartImHauptmenue()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        const QList<DemoDatensatzArt> arten = DemoDatensaetze();
        const auto bs = std::find_if(arten.begin(), arten.end(),
                                     [](const DemoDatensatzArt& a) { return a.ordner == QLatin1String("Demodaten_BS"); });
        QVERIFY(bs != arten.end());
        QVERIFY(DemoDatensatzSchreiben(t.tmp.path() + "/demo/", *bs));
        const QString demo = t.tmp.path() + "/demo/Demodaten_BS/";
        for (const QString& n : QDir(demo).entryList(QDir::Files))
            QVERIFY(QFile::copy(demo + n, t.daten + n));
        QCOMPARE(LadeDaten(t.g), LadeErgebnis::Geladen);
        {
            SatzDatei f;
            QVERIFY(f.oeffnen(DateiPfad(t.daten + "DZSN.DAT"), SchuelerSatz::Laenge, false));
            int geaendert = 0;
            for (qint64 i = 1; i <= f.anzahl(); ++i) {
                SchuelerSatz s;
                QVERIFY(f.lesen(i, s));
                if (s.roh().at(0) == '*' || s.text(SchuelerSatz::FAMILIENNAME).trimmed() != QLatin1String("Ebert"))
                    continue;
                QCOMPARE(s.zeugnisdaten(SchuelerSatz::Z_ZEUGNISART), QStringLiteral("J"));
                s.setText(SchuelerSatz::FORMULAR, QString());
                QVERIFY(f.schreiben(i, s));
                ++geaendert;
            }
            QCOMPARE(geaendert, 1);
        }
        QCOMPARE(LadeDaten(t.g), LadeErgebnis::Geladen);
        ProgrammDiensteEinrichten(t.g);
        MDIZeugn w(t.g);
        const auto alles = [&] {
            QMap<QString, QByteArray> m;
            for (const QString& n : QDir(t.daten).entryList(QDir::Files)) {
                QFile f(t.daten + n);
                m.insert(n, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
            }
            return m;
        };
        const auto vorher = alles();
        const QString fotos = qEnvironmentVariable("VELTO_BILDSCHIRMFOTOS");
        imDialog<ZgnFForm>([&](ZgnFForm* f) {
            QTest::mouseClick(f->FirstButton, Qt::LeftButton);
            for (int i = 0; i < 20 && f->maske().cFieldData[0].trimmed() != QLatin1String("BS_J"); ++i)
                QTest::mouseClick(f->NextButton, Qt::LeftButton);
            QCOMPARE(f->maske().cFieldData[0].trimmed(), QStringLiteral("BS_J"));
            // No answer queued: the box answers with its default, as Return does.
            QTest::mouseClick(f->Bef_Loeschen, Qt::LeftButton);
            const MessageRequest frage = d->lastMessage();
            QCOMPARE(frage.buttons, MsgButtons::YesNo);
            QCOMPARE(msgDefaultAnswer(frage.buttons, frage.defaultButton), MsgAnswer::No);
            QVERIFY2(frage.text.startsWith(QString::fromUtf8("Die Formularbeschreibung „BS_J“ wird noch verwendet von:\r\n"
                                                             "  Klasse 10K: Ebert, Nina\r\n")),
                     qPrintable(frage.text));
            if (!fotos.isEmpty()) {
                // The question as the program shows it, answered with Return.
                setDialogs(&qtDialogs());
                QTimer::singleShot(200, [&] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    QVERIFY(box);
                    box->grab().save(QDir(fotos).filePath("ZgnFForm_Loeschfrage.png"));
                    QTest::keyClick(box, Qt::Key_Return);
                });
                QTest::mouseClick(f->Bef_Loeschen, Qt::LeftButton);
                setDialogs(&d.dialogs());
            }
            QCOMPARE(f->maske().cFieldData[0].trimmed(), QStringLiteral("BS_J"));
            QTest::mouseClick(f->CloseButton, Qt::LeftButton);
        });
        QAction* a = w.menuEintrag(QStringLiteral("menuZeugnEinstellungen"));
        QVERIFY(a && a->isEnabled());
        a->trigger();
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(alles(), vorher);
    }

    // A pupil file that cannot be read is its own state: who refers to the table is not known,
    // and the question says so.
    void unlesbarIstUnbekannt()
    {
        StammDaten t;
        datensatz(t);
        QVERIFY(t.laden());
        const QString dzsn = DateiPfad(t.daten + "DZSN.DAT");
        QVERIFY(QFile::remove(dzsn));
        QVERIFY(QDir().mkdir(dzsn));
        FspSatz fsp;
        fsp.setText(FspSatz::FSP_SCHLUESSEL, "4RD");
        const Verwendung v = FaecherspiegelVerwendung(t.g, fsp);
        QVERIFY(!v.leer());
        QVERIFY(v.wer.isEmpty());
        QVERIFY(VerwendungFrage(v).startsWith(QStringLiteral("Der Fächerspiegel „4RD“ wird vielleicht noch verwendet: ")
                                              + QDir::toNativeSeparators(dzsn) + " kann nicht gelesen werden."));
    }

    // Through the main menu on the demo data set: deleting table 4RD names the class 4a pupils
    // who use it; "Nein" (the default) deletes nothing, "Ja" deletes it. A table no one uses gets
    // the plain question.
    void faecherspiegelImHauptmenue()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        demoLaden(t);
        if (QTest::currentTestFailed())
            return;
        MDIZeugn w(t.g);
        const auto datei = [&] {
            QFile f(DateiPfad(t.daten + "FspSt.DAT"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray vorher = datei();

        const auto zeige = [](FspStForm* f, const char* code) {
            QTest::mouseClick(f->FirstButton, Qt::LeftButton);
            for (int i = 0; i < 20 && f->cFieldData[0]->text().trimmed() != QLatin1String(code); ++i)
                QTest::mouseClick(f->NextButton, Qt::LeftButton);
            QCOMPARE(f->cFieldData[0]->text().trimmed(), QString::fromLatin1(code));
        };
        imDialog<FspStForm>([&](FspStForm* f) {
            zeige(f, "4RD");
            d->answerMessage(MsgAnswer::No);
            QTest::mouseClick(f->Bef_Loeschen, Qt::LeftButton);
            const MessageRequest frage = d->lastMessage();
            QCOMPARE(frage.title, QStringLiteral("Fächerspiegel"));
            QCOMPARE(frage.buttons, MsgButtons::YesNo);
            QCOMPARE(msgDefaultAnswer(frage.buttons, frage.defaultButton), MsgAnswer::No);
            QVERIFY2(frage.text.startsWith(QStringLiteral("Der Fächerspiegel „4RD“ wird noch verwendet von:\r\n"
                                                          "  Klasse 4a: Lehmann, Emma\r\n  Klasse 4a: Yilmaz, Deniz\r\n"
                                                          "  Klasse 4a: Zimmermann, Hannah\r\n")),
                     qPrintable(frage.text));
            QCOMPARE(datei(), vorher);
            QCOMPARE(f->cFieldData[0]->text().trimmed(), QStringLiteral("4RD"));

            // A table no pupil uses: the plain question.
            zeige(f, "000");
            d->answerMessage(MsgAnswer::Cancel);
            QTest::mouseClick(f->Bef_Loeschen, Qt::LeftButton);
            QCOMPARE(d->lastMessage().text, QStringLiteral("Wollen Sie diesen Datensatz wirklich löschen ?"));
            QCOMPARE(datei(), vorher);

            // "Ja" deletes.
            zeige(f, "4RD");
            d->answerMessage(MsgAnswer::Yes);
            QTest::mouseClick(f->Bef_Loeschen, Qt::LeftButton);
            QVERIFY(datei() != vorher);
            QTest::mouseClick(f->CloseButton, Qt::LeftButton);
        });
        QAction* a = w.menuEintrag(QStringLiteral("menuZeugnschrFaecherspiegel"));
        QVERIFY(a && a->isEnabled());
        a->trigger();
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Through the main menu on the demo data set: a subject no table and no course field names,
    // graded for one pupil only through the third compulsory-elective row of her report data.
    // Deleting it names her; Return ("Nein", the default) keeps every file byte for byte.
    void fachNurInWahlpflichtzeile()
    {
        ScriptedDialogsGuard d;
        StammDaten t;
        QVERIFY(DemoDatensatzAnlegen(t.tmp.path() + "/demo/"));
        const QString demo = t.tmp.path() + "/demo/Demodaten/";
        for (const QString& n : QDir(demo).entryList(QDir::Files))
            QVERIFY(QFile::copy(demo + n, t.daten + n));
        QCOMPARE(LadeDaten(t.g), LadeErgebnis::Geladen);

        // A subject of the demo set that no table and no pupil names yet, and one pupil with it
        // in her third row.
        QString code;
        {
            SatzDatei f;
            QVERIFY(f.oeffnen(DateiPfad(t.daten + "Faecher.DAT"), FachSatz::Laenge, true));
            for (qint64 i = 1; i <= f.anzahl() && code.isEmpty(); ++i) {
                FachSatz s;
                QVERIFY(f.lesen(i, s));
                if (s.roh().at(0) != '*' && !s.text(FachSatz::F_KURZBEZ).trimmed().isEmpty()
                    && FachVerwendung(t.g, s).leer())
                    code = s.text(FachSatz::F_KURZBEZ).trimmed();
            }
        }
        QVERIFY(!code.isEmpty());
        QString wer;
        {
            SatzDatei f;
            QVERIFY(f.oeffnen(DateiPfad(t.daten + "DZSN.DAT"), SchuelerSatz::Laenge, false));
            for (qint64 i = 1; i <= f.anzahl() && wer.isEmpty(); ++i) {
                SchuelerSatz s;
                QVERIFY(f.lesen(i, s));
                if (s.roh().at(0) == '*' || s.text(SchuelerSatz::KLASSE).trimmed().isEmpty())
                    continue;
                QString zeilen = s.zeugnisdaten(SchuelerSatz::Z_NOTEN_WPFL);
                zeilen.replace(8, 4, code.leftJustified(3, QLatin1Char(' ')) + QLatin1Char('3'));
                s.setZeugnisdaten(SchuelerSatz::Z_NOTEN_WPFL, zeilen);
                QVERIFY(f.schreiben(i, s));
                wer = QStringLiteral("Klasse %1: %2, %3")
                          .arg(s.text(SchuelerSatz::KLASSE).trimmed(), s.text(SchuelerSatz::FAMILIENNAME).trimmed(),
                               s.text(SchuelerSatz::RUFNAME).trimmed());
            }
        }
        QVERIFY(!wer.isEmpty());
        QCOMPARE(LadeDaten(t.g), LadeErgebnis::Geladen);
        ProgrammDiensteEinrichten(t.g);
        MDIZeugn w(t.g);
        const auto alles = [&] {
            QMap<QString, QByteArray> m;
            for (const QString& n : QDir(t.daten).entryList(QDir::Files)) {
                QFile f(t.daten + n);
                m.insert(n, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
            }
            return m;
        };
        const auto vorher = alles();
        imDialog<FaecherForm>([&](FaecherForm* f) {
            QTest::mouseClick(f->FirstButton, Qt::LeftButton);
            for (int i = 0; i < 200 && f->maske().cFieldData[1].trimmed() != code; ++i)
                QTest::mouseClick(f->NextButton, Qt::LeftButton);
            QCOMPARE(f->maske().cFieldData[1].trimmed(), code);
            // No answer queued: the box answers with its default, as Return does.
            QTest::mouseClick(f->Bef_Loeschen, Qt::LeftButton);
            const MessageRequest frage = d->lastMessage();
            QCOMPARE(frage.buttons, MsgButtons::YesNo);
            QCOMPARE(msgDefaultAnswer(frage.buttons, frage.defaultButton), MsgAnswer::No);
            QVERIFY2(frage.text.startsWith(QString::fromUtf8("Das Fach „%1“ wird noch verwendet von:\r\n  ").arg(code) + wer + "\r\n"),
                     qPrintable(frage.text));
            QCOMPARE(f->maske().cFieldData[1].trimmed(), code);
            QTest::mouseClick(f->CloseButton, Qt::LeftButton);
        });
        QAction* a = w.menuEintrag(QStringLiteral("menuZeugnschrFaecher"));
        QVERIFY(a && a->isEnabled());
        a->trigger();
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(alles(), vorher);
    }

    // With VELTO_BILDSCHIRMFOTOS naming a folder: the question as the program shows it over the
    // subject-table editor, and the pupil editor, saved there as pictures of a 1366x768 screen.
    void bildschirmfotos()
    {
        const QString fotos = qEnvironmentVariable("VELTO_BILDSCHIRMFOTOS");
        if (fotos.isEmpty())
            return;
        ScriptedDialogsGuard d;
        StammDaten t;
        demoLaden(t);
        if (QTest::currentTestFailed())
            return;
        MDIZeugn w(t.g);
        imDialog<FspStForm>([&](FspStForm* f) {
            QTest::mouseClick(f->FirstButton, Qt::LeftButton);
            while (f->cFieldData[0]->text().trimmed() != QLatin1String("4RD"))
                QTest::mouseClick(f->NextButton, Qt::LeftButton);
            f->grab().save(QDir(fotos).filePath("FspStForm.png"));
            setDialogs(&qtDialogs());
            QTimer::singleShot(200, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                box->grab().save(QDir(fotos).filePath("FspStForm_Loeschfrage.png"));
                QTest::keyClick(box, Qt::Key_Return); // the default: "Nein"
            });
            QTest::mouseClick(f->Bef_Loeschen, Qt::LeftButton);
            setDialogs(&d.dialogs());
            QCOMPARE(f->cFieldData[0]->text().trimmed(), QStringLiteral("4RD"));
            QTest::mouseClick(f->CloseButton, Qt::LeftButton);
        });
        w.menuEintrag(QStringLiteral("menuZeugnschrFaecherspiegel"))->trigger();

        imDialog<KlLstZ>([&](KlLstZ* b) {
            imDialog<F_SchueP>([&](F_SchueP* e) {
                e->grab().save(QDir(fotos).filePath("F_SchueP.png"));
                imDialog<KlLstZ>([](KlLstZ* b2) { QTest::mouseClick(b2->Abbrechen, Qt::LeftButton); });
                QTest::mouseClick(e->CloseButton, Qt::LeftButton);
            });
            QTest::mouseClick(b->OK, Qt::LeftButton);
        });
        w.menuEintrag(QStringLiteral("menuDateiSchueler"))->trigger();
    }
};

VELTO_QTEST_MAIN_BILDSCHIRM(TestVerwendung, 1366, 768)
#include "test_verwendung.moc"
