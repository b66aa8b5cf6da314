// Remark label sheets: the sheet geometry (a layout that does not fit gives a message, never
// a division by zero), the label head, a remark running over labels onto a new sheet, and
// the upper remark kept as personal lines.
#include "RenderFixture.h"

#include "common/KeineDatei.h"

#include "platform/printer/RecordingPrinter.h"
#include "records/Texte.h"
#include "records/dienste/Zeilenausgabe.h"
#include "render/BemerkListe.h"
#include "reporttext/Bemerkungsdateien.h"
#include "platform/richtext/DocumentFiles.h"

#include <QFile>
#include <functional>

using namespace velto;
using namespace velto::testing;

TEST(Etiketten, Bogen)
{
    struct Fall {
        double breite, hoehe;
        int proSpalte;
        int quer, reihen, proBogen;
    };
    // Page 17 x 28 cm, margins 0.5 cm.
    for (const Fall& f : {Fall{8, 3, 2, 2, 9, 18}, Fall{8, 3, 0, 0, 0, 0}, Fall{8, 3, 3, 2, 9, 0}, Fall{0, 3, 2, 0, 0, 0},
                          Fall{8, 0, 2, 0, 0, 0}, Fall{20, 3, 1, 0, 9, 0}}) {
        const auto b = render::BogenAus(9638, 15876, f.breite, f.hoehe, 0.5, 0.5, f.proSpalte);
        EXPECT_EQ(b.proBogen, f.proBogen) << f.breite << " " << f.hoehe << " " << f.proSpalte;
        if (f.proBogen) {
            EXPECT_EQ(b.quer * 100 + b.reihen, f.quer * 100 + f.reihen);
        }
    }
}

TEST(Etiketten, Kopf)
{
    EXPECT_EQ(render::EtikettKopf(u("7a      "), u("J"), u("Meier"), u("Anna")).trimmed(), u("7a      |J| Meier Anna"));
    EXPECT_EQ(render::EtikettKopf(u("7a      "), u("J"), u("de Vries"), u("Anna")).trimmed(), u("7a      |J| de Vries"));
    EXPECT_EQ(render::EtikettKopf(u("7a"), u("J"), u("Sehr-Langer-Familienname"), u("Anna")).size(), 80);
}

class EtikettenDruck : public RenderFixture {};

// Four labels per sheet; the pupil starts on the last label of a sheet and needs two labels:
// the second goes to label 1 of a new sheet, each with its head; a layout without labels per
// row is refused with a message.
TEST_F(EtikettenDruck, UeberDenBogenHinaus)
{
    b.klasse(u("7a"), 7);
    SchuelerSatz* s = b.schueler(u("7a"), u("Meier"), u("Anna"), u("W"));
    QString z = DatensatzBauer::leereZeugnisdaten('J', u("000"));
    z[56] = QLatin1Char('J');
    s->setText(SchuelerSatz::ZEUGNISDATEN, z);
    laden();
    waehlen(u("7a"));
    richtext::Document d;
    d.body().setText(QString(u("Anna arbeitet sorgfältig und gern. ")).repeated(6));
    ASSERT_TRUE(DateiSpeichern(d, BemerkungsdateiPfad(g, 1, 1)).ok);

    RecordingPrinterGuard p;
    p->setFontSize(10);
    p->height = 2 * 3 * 567 + 300; // two rows of 3 cm
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
    AusgabeZustand(g).DruckSchriftGroesse = 10;
    g.EtikBreite = 8;
    g.EtikHoehe = 3;
    g.EtikProSpalte = 2;
    qint16 abbruch = 0, pos = 4;
    ASSERT_TRUE(render::BemerkListe(g, 1, abbruch, pos));
    EXPECT_EQ(pos, 1);
    QStringList koepfe;
    for (const auto& e : p->texts())
        if (e.text.contains(u("|J| Meier Anna")))
            koepfe << QStringLiteral("%1:%2,%3").arg(e.page).arg(e.x).arg(e.y);
    ASSERT_EQ(koepfe.size(), 2) << koepfe.join(u(" ")).toStdString();
    EXPECT_EQ(koepfe[0], u("1:%1,%2").arg(8 * 567).arg(3 * 567));
    EXPECT_EQ(koepfe[1], u("2:0,0"));
    EXPECT_EQ(p->pagesStarted(), 1);

    g.EtikProSpalte = 0;
    pos = 1;
    abbruch = 0;
    EXPECT_FALSE(render::BemerkListe(g, 1, abbruch, pos));
    EXPECT_TRUE(meldungen().last().contains(u("Etikettenformat")));
    EXPECT_EQ(abbruch, -1); // the run that asked for the label ends there
}

// The upper remark kept as personal lines (own remark "J" with a line count): each line of
// the pupil trimmed, its first "$" a blank and cut at a line break; a line of another pupil
// is empty; trailing empty, blank and dash lines are dropped, and a "%" at the end of the
// last line is removed (a line of "%" alone goes); at most the form's line count is read.
TEST_F(EtikettenDruck, PersoenlicheZeilen)
{
    b.klasse(u("7a"), 7);
    SchuelerSatz* s = b.schueler(u("7a"), u("Meier"), u("Anna"), u("W"));
    s->setText(SchuelerSatz::FORMULAR, u("RS_A_")); // no form record: nine upper lines
    const qint32 nr = s->zahl(SchuelerSatz::SCHUELERNR);
    // Records 2 to 9 (record 1 is the file's head).
    b.bempersZeile(nr, 1, u("Anna liest$gern$viel."));
    b.bempersZeile(nr + 1, 2, u("Fremde Zeile"));
    b.bempersZeile(nr, 3, u("Sie rechnet sicher.\r\nRest"));
    b.bempersZeile(nr, 4, u("Zuletzt noch dies.%"));
    b.bempersZeile(nr, 5, QString(74, QLatin1Char('-')));
    b.bempersZeile(nr, 6, u("%"));
    b.bempersZeile(nr, 7, u("   "));
    b.bempersZeile(nr, 8, u("Nach dem Ende."));
    laden();
    waehlen(u("7a"));
    const auto zeilen = [&](std::initializer_list<int> saetze, int max) {
        QString liste;
        for (int satz : saetze)
            liste += IntZuStr(satz) + QLatin1Char('0');
        g.ZeugnisTeile[8] = u("J");
        g.ZeugnisTeile[9] = QString(QChar(int(saetze.size())));
        g.ZeugnisTeile[10] = liste.leftJustified(108);
        qint16 abbruch = -1;
        const QStringList l = render::BemerkTextBilden(g, 1, max, abbruch);
        EXPECT_EQ(abbruch, 0);
        return l;
    };
    const QString erste = u("Anna liest gern$viel.");
    EXPECT_EQ(zeilen({2, 3, 4, 5, 6}, 9), (QStringList{erste, QString(), u("Sie rechnet sicher."), u("Zuletzt noch dies.")}));
    EXPECT_EQ(zeilen({2, 3, 4, 5, 6}, 3), (QStringList{erste, QString(), u("Sie rechnet sicher.")}));
    EXPECT_EQ(zeilen({2, 7}, 9), QStringList{erste});
    EXPECT_EQ(zeilen({3, 8, 6}, 9), QStringList());
    EXPECT_EQ(zeilen({2, 9}, 1), QStringList{erste});

    // On the label: the lines read (nine at most) joined and broken at the label's width.
    RecordingPrinterGuard p;
    p->setFontSize(10);
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
    AusgabeZustand(g).DruckSchriftGroesse = 10;
    g.EtikBreite = 16;
    g.EtikHoehe = 6;
    g.EtikProSpalte = 1;
    zeilen({2, 3, 4, 8, 8, 8, 8, 8, 5, 9}, 9);
    qint16 abbruch = 0, pos = 1;
    ASSERT_TRUE(render::BemerkListe(g, 1, abbruch, pos));
    QString gedruckt;
    for (const auto& e : p->texts())
        gedruckt += e.text.trimmed() + QLatin1Char(' ');
    gedruckt = gedruckt.simplified();
    EXPECT_TRUE(gedruckt.contains(u("|J| Meier Anna Anna liest gern$viel. Sie rechnet sicher. Zuletzt noch dies.")))
        << gedruckt.toStdString();
    EXPECT_FALSE(gedruckt.contains(u("Fremde")));
    EXPECT_FALSE(gedruckt.contains(u("%")));
    EXPECT_FALSE(gedruckt.contains(u("Nach dem Ende"))); // the tenth slot is not read
}

// The computed lower remark on a label reads the template table: a table that cannot serve
// stops the sheets with the one message that names it, before a label is printed. A label of
// the pupil's own remark files needs no table.
TEST_F(EtikettenDruck, EineUnbrauchbareVorlagentabelleHaeltDieBoegenVorDemErstenEtikett)
{
    b.klasse(u("7a"), 7);
    b.schueler(u("7a"), u("Meier"), u("Anna"), u("W"));
    laden();
    waehlen(u("7a"));
    const QString geliefert = g.PrgPfad;
    g.PrgPfad = dir.path() + u("/prg/");
    ASSERT_TRUE(QDir().mkpath(g.PrgPfad + u("Zeugnisse")));
    ASSERT_TRUE(QFile::copy(geliefert + u("F_Einstellung.txt"), g.PrgPfad + u("F_Einstellung.txt")));
    const QString tabelle = g.PrgPfad + u("Zeugnisse/Vorlagen.txt");

    RecordingPrinterGuard p;
    p->setFontSize(10);
    AusgabeZustand(g).AusgabeGeraet[1] = EinheitDrucker;
    AusgabeZustand(g).AusgabeGeraet[5] = -1; // the lower remark on the label too
    AusgabeZustand(g).DruckSchriftGroesse = 10;
    g.EtikBreite = 8;
    g.EtikHoehe = 3;
    g.EtikProSpalte = 2;
    g.ZeugnisTeile[14] = u("N");
    using Art = velto::test::KeineDatei;
    struct Fall {
        const char* was;
        std::function<bool()> legen;
        QString gesagt;
    };
    const Fall faelle[] = {
        {"nothing", [] { return true; }, u("nicht vorhanden")},
        {"a named pipe", [&] { return velto::test::KeineDateiLegen(tabelle, Art::Pipe); },
         velto::test::KeineDateiWort(Art::Pipe)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        QFile::remove(tabelle);
        ASSERT_TRUE(f.legen());
        dialoge->clear();
        qint16 abbruch = 0, pos = 1;
        EXPECT_FALSE(render::BemerkListe(g, 1, abbruch, pos));
        EXPECT_EQ(abbruch, -1);
        EXPECT_TRUE(p->texts().isEmpty());
        ASSERT_EQ(meldungen().size(), 1);
        EXPECT_TRUE(meldungen().first().contains(QDir::toNativeSeparators(tabelle) + u(": ") + f.gesagt))
            << meldungen().first().toStdString();
    }
    // The pupil's own lower remark file: the sheets go on without the table.
    g.ZeugnisTeile[14] = u("J");
    dialoge->clear();
    qint16 abbruch = 0, pos = 1;
    EXPECT_TRUE(render::BemerkListe(g, 1, abbruch, pos));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u("\n")).toStdString();
}
