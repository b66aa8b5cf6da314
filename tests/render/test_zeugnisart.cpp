// What a card says of its report kind and where its pages break: a template that the choice
// gives to several kinds prints the title and closing sentence of the kind printed; the head
// of page 2 starts a page of its own only while page 1 holds its text; the list of the cards
// not made keeps the day's runs.
#include "RenderFixture.h"

#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/Formats.h"
#include "render/VorlagenBau.h"
#include "render/ZeugnisBemerkungen.h"
#include "reporttext/Bemerkungsdateien.h"
#include "render/Vorlagen.h"
#include "reporttext/Textwerk.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace velto;
using namespace velto::testing;
using render::ZeugnisStatus;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new GuiUmgebung);

class Zeugnisart : public RenderFixture {
protected:
    // The one pupil of a class, with four graded subjects and the class goal missed.
    void pupil(int stufe, const char* kart, QChar art, const char* fsp, const char* eignung5 = "0")
    {
        KlassenSatz* kl = b.klasse(u("K1"), stufe);
        kl->setText(KlassenSatz::K_ART, u(kart));
        kl->setText(KlassenSatz::K_LEITUNG, u("Berger"));
        kl->setText(KlassenSatz::K_UNTERZEICHNER, u("0"));
        SchuelerSatz* s = b.schueler(u("K1"), u("Ott"), u("Jonas"), u("M"));
        s->setText(SchuelerSatz::GEBURTSDATUM, u("15122003"));
        s->setText(SchuelerSatz::RELIGION_ETHIK, u("RK"));
        s->setText(SchuelerSatz::EIGNUNG5, u(eignung5));
        QString z = DatensatzBauer::leereZeugnisdaten(art, u(fsp));
        z.replace(4, 4, u("2334"));
        z.replace(54, 1, u("N"));
        s->setText(SchuelerSatz::ZEUGNISDATEN, z);
        b.faecherspiegel(u(fsp), u("vier Fächer"), {"R/E", "D", "M", "E"});
    }
};

} // namespace

// Every template the choice shares between report kinds, with each of its kinds: the card
// names the kind printed and no other, and carries that kind's closing sentence only.
TEST_F(Zeugnisart, GeteilteVorlagenNennenDieGedruckteArt)
{
    struct Fall {
        const char* schulart;
        int stufe;
        const char* klassenart;
        const char* fsp;
        const char* eignung5;
        char art;
        const char* vorlage;
        const char* titel;
        const char* schluss; // empty: no closing sentence of a kind
    };
    const char* vorruecken = "Der Schüler hat die Erlaubnis zum Vorrücken in die nächsthöhere Jahrgangsstufe nicht  erhalten.";
    const char* entlassen = "Der Schüler verlässt die Schule; das Ziel der Jahrgangsstufe wurde nicht  erreicht.";
    const Fall faelle[] = {
        {"VS", 9, "", "V09", "0", 'J', "Z_VSNE9B.rtf", "Jahreszeugnis", vorruecken},
        {"VS", 9, "", "V09", "0", 'E', "Z_VSNE9B.rtf", "Entlassungszeugnis", entlassen},
        {"VS", 10, "MK", "V10", "0", 'J', "Z_VS_J0B.rtf", "Jahreszeugnis", vorruecken},
        {"VS", 10, "MK", "V10", "0", 'E', "Z_VS_J0B.rtf", "Entlassungszeugnis", entlassen},
        {"VS", 10, "", "V10", "1", 'J', "Z_VS_JV2.rtf", "Jahreszeugnis",
         "Der Schüler hat das Ziel der Jahrgangsstufe nicht  erreicht."},
        {"VS", 10, "", "V10", "1", 'E', "Z_VS_JV2.rtf", "Entlassungszeugnis", entlassen},
        {"SVS", 5, "", "5SB", "0", 'Z', "Z_SV_03A.rtf", "Zwischenzeugnis", ""},
        {"SVS", 5, "", "5SB", "0", 'J', "Z_SV_03A.rtf", "Jahreszeugnis", vorruecken},
        {"SVS", 7, "", "7SH", "0", 'Z', "Z_SV_03B.rtf", "Zwischenzeugnis", ""},
        {"SVS", 7, "", "7SH", "0", 'J', "Z_SV_03B.rtf", "Jahreszeugnis", vorruecken},
        {"SVS", 6, "", "6KB", "0", 'Z', "Z_SV_03C.rtf", "Zwischenzeugnis", ""},
        {"SVS", 9, "", "9KB", "0", 'J', "Z_SV_03C.rtf", "Jahreszeugnis", vorruecken},
    };
    const QStringList titel{u("Zwischenzeugnis"), u("Jahreszeugnis"), u("Entlassungszeugnis"), u("Abschlusszeugnis")};
    QSet<QString> geprueft;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.vorlage) + " " + f.art);
        b = DatensatzBauer();
        SetUp();
        b.schule().setText(SchulSatz::S_SCHULART, u(f.schulart));
        pupil(f.stufe, f.klassenart, QChar::fromLatin1(f.art), f.fsp, f.eignung5);
        laden();
        waehlen(u("K1"));
        render::SpeicherDokument d;
        qint16 abbruch = 0;
        ASSERT_EQ(render::ZeugnisDrucken(g, 2, 1, abbruch, d), ZeugnisStatus::Gefuellt) << meldungen().join(u(" | ")).toStdString();
        ASSERT_EQ(d.titel(), u("TxWord-Editor (Formular: %1)").arg(u(f.vorlage)));
        geprueft.insert(u(f.vorlage));
        const QString t = d.dokument().body().text();
        for (const QString& x : titel)
            EXPECT_EQ(t.contains(x), x == u(f.titel)) << x.toStdString();
        if (*f.schluss) {
            EXPECT_TRUE(t.contains(u(f.schluss))) << t.toStdString();
        }
        for (const char* fremd : {"Vorrücken", "verlässt", "Ziel der Jahrgangsstufe", "ja_nein", "Zeugnistitel", "Schlusssatz"}) {
            if (!QString::fromUtf8(f.schluss).contains(u(fremd))) {
                EXPECT_FALSE(t.contains(u(fremd))) << fremd;
            }
        }
    }
    // The table covers every template the choice shares between kinds.
    QString fehler;
    const auto tabelle = render::ladeVorlagenTabelle(
        qEnvironmentVariable("VELTO_SOURCE_DIR") + u("/data/program/Zeugnisse/Vorlagen.txt"), &fehler);
    ASSERT_TRUE(tabelle) << fehler.toStdString();
    QSet<QString> geteilt;
    for (const render::Vorlage& v : tabelle->vorlagen)
        if (render::zeugnisarten(v).size() > 1)
            geteilt.insert(v.datei);
    EXPECT_EQ(geprueft, geteilt);
}

// ---- page 2

namespace {

// A page of n body lines, then the head of page 2 on a page of its own, then one more line.
std::unique_ptr<richtext::Document> seiten(int n)
{
    auto d = std::make_unique<richtext::Document>();
    d->setPapierBreite(render::VorlagePapierBreite);
    d->setPapierHoehe(render::VorlagePapierHoehe);
    d->setRandLinks(render::VorlageRandLinks);
    d->setRandRechts(render::VorlageRandRechts);
    d->setRandOben(render::VorlageRandOben);
    d->setRandUnten(render::VorlageRandUnten);
    QStringList zeilen;
    for (int i = 1; i <= n; ++i)
        zeilen << u("Bemerkung %1").arg(i);
    zeilen << u("Seite 2 zum Jahreszeugnis") << u("Feld der Seite 2");
    d->body().setText(zeilen.join(QLatin1Char('\n')));
    QTextBlock kopf = d->body().qt()->findBlockByNumber(n);
    QTextBlockFormat f = kopf.blockFormat();
    f.setProperty(richtext::prop::PageBreakBefore, true);
    QTextCursor(kopf).setBlockFormat(f);
    return d;
}

int kopfSeite(richtext::Document& d, int n)
{
    return d.pageOfPosition(d.body().qt()->findBlockByNumber(n).position());
}

int endeSeite1(richtext::Document& d, int n)
{
    return d.pageOfPosition(d.body().qt()->findBlockByNumber(n).position() - 1);
}

} // namespace

TEST(Seite2, KopfAufEigenerSeiteNurWennSeite1IhrenTextHaelt)
{
    // The most lines page 1 holds, found by laying out: the edge of the rule.
    int voll = 0;
    for (int n = 1; n < 200; ++n) {
        auto d = seiten(n);
        if (endeSeite1(*d, n) > 1)
            break;
        voll = n;
    }
    ASSERT_GT(voll, 20);
    ASSERT_LT(voll, 199);

    // Page 1 full to its last line: the head starts page 2, and there are two pages.
    auto d = seiten(voll);
    render::SeitenumbruchAnpassen(*d);
    EXPECT_EQ(kopfSeite(*d, voll), 2);
    EXPECT_EQ(d->SeitenZahl(), 2);
    EXPECT_TRUE(d->body().qt()->findBlockByNumber(voll).blockFormat().boolProperty(richtext::prop::PageBreakBefore));

    // One line more runs onto page 2: the head follows that line on page 2 instead of
    // leaving it alone there and starting a third page.
    auto mehr = seiten(voll + 1);
    ASSERT_EQ(mehr->SeitenZahl(), 3);
    render::SeitenumbruchAnpassen(*mehr);
    EXPECT_EQ(endeSeite1(*mehr, voll + 1), 2);
    EXPECT_EQ(kopfSeite(*mehr, voll + 1), 2);
    EXPECT_EQ(mehr->SeitenZahl(), 2);

    // A short page 1 keeps its break.
    auto kurz = seiten(3);
    render::SeitenumbruchAnpassen(*kurz);
    EXPECT_EQ(kopfSeite(*kurz, 3), 2);
    EXPECT_EQ(kurz->SeitenZahl(), 2);
}

// ---- the list of the cards not made

TEST(NichtErstellt, DieLaeufeDesTagesNeuesteZuerstUnterZeitUndKlasse)
{
    const QDateTime frueh(QDate(2026, 12, 13), QTime(9, 5, 0));
    const QDateTime spaet(QDate(2026, 12, 13), QTime(11, 30, 7));
    const QString erste = render::NichtErstelltListe(
        QString(), {u("5a Ott, Jonas: kein Zeugnis A"), u("5a Wolf, Ida: kein Zeugnis B"), u("6b Berg, Uwe: kein Zeugnis C")},
        frueh);
    EXPECT_EQ(erste, u("Diese Zeugnisse wurden nicht erstellt:\r\n\r\n"
                       "Lauf vom 13.12.2026 um 09:05:00 Uhr, Klasse 5a:\r\n"
                       "5a Ott, Jonas: kein Zeugnis A\r\n5a Wolf, Ida: kein Zeugnis B\r\n\r\n"
                       "Lauf vom 13.12.2026 um 09:05:00 Uhr, Klasse 6b:\r\n"
                       "6b Berg, Uwe: kein Zeugnis C\r\n"));
    const QString zweite = render::NichtErstelltListe(erste, {u("5a Ott, Jonas: kein Zeugnis D")}, spaet);
    EXPECT_EQ(zweite, u("Diese Zeugnisse wurden nicht erstellt:\r\n\r\n"
                        "Lauf vom 13.12.2026 um 11:30:07 Uhr, Klasse 5a:\r\n"
                        "5a Ott, Jonas: kein Zeugnis D\r\n\r\n")
                          + erste.section(u("\r\n\r\n"), 1));
    // A run without a card refused adds nothing and takes nothing away.
    EXPECT_EQ(render::NichtErstelltListe(zweite, {}, spaet.addSecs(60)), zweite);
    // The next day starts a list of its own.
    const QDateTime morgen(QDate(2026, 12, 14), QTime(8, 0, 0));
    EXPECT_EQ(render::NichtErstelltListe(zweite, {}, morgen), QString());
    EXPECT_FALSE(render::NichtErstelltListe(zweite, {u("7c Hahn, Eva: x")}, morgen).contains(u("13.12.2026")));
    // A list without run heads (of an earlier program) is not carried on.
    EXPECT_FALSE(render::NichtErstelltListe(u("Diese Zeugnisse wurden nicht erstellt:\r\n5a Alt, Max: y\r\n"),
                                            {u("5a Ott, Jonas: z")}, frueh)
                     .contains(u("Alt, Max")));
}

// The file in the data folder over three runs of a day, the last one without refusals.
TEST_F(Zeugnisart, NichtErstelltDateiBehaeltDieLaeufeDesTages)
{
    laden();
    g.Heute = [] { return QDate::currentDate(); };
    const QString datei = render::NichtErstelltDatei(g);
    const auto inhalt = [&] {
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    render::StapelMeldungenZeigen(g, {u("5a Ott, Jonas: erster Lauf")}, {});
    render::StapelMeldungenZeigen(g, {u("6b Berg, Uwe: zweiter Lauf")}, {});
    const QString nachZwei = inhalt();
    EXPECT_LT(nachZwei.indexOf(u("zweiter Lauf")), nachZwei.indexOf(u("erster Lauf")));
    EXPECT_TRUE(nachZwei.contains(u(", Klasse 6b:\r\n6b Berg, Uwe: zweiter Lauf"))) << nachZwei.toStdString();
    EXPECT_TRUE(nachZwei.contains(u(", Klasse 5a:\r\n5a Ott, Jonas: erster Lauf"))) << nachZwei.toStdString();
    // The window shows the run's own list and names the file.
    ASSERT_EQ(meldungen().size(), 2);
    EXPECT_TRUE(meldungen().at(1).contains(u("zweiter Lauf")));
    EXPECT_FALSE(meldungen().at(1).contains(u("erster Lauf")));
    EXPECT_TRUE(meldungen().at(1).contains(QDir::toNativeSeparators(datei)));
    render::StapelMeldungenZeigen(g, {}, {});
    EXPECT_EQ(inhalt(), nachZwei);
}

// ---- a school type the template table adds

// A school whose type the program has no cards of its own for (a vocational school) adds a
// card in the template table alone: the table declares the type like one of the program's
// own, the template's row chooses it, the build lays it out, and the renderer fills it as it
// fills that type's cards.
TEST_F(Zeugnisart, NeueSchulartAusDerVorlagentabelle)
{
    const QString quelle = qEnvironmentVariable("VELTO_PROGRAM_DIR") + u("/");
    const QString prg = dir.path() + u("/programm/");
    ASSERT_TRUE(QDir().mkpath(prg + u("Zeugnisse")));
    for (const char* datei : {"F_Einstellung.txt", "PCLASS"})
        ASSERT_TRUE(QFile::copy(quelle + u(datei), prg + u(datei))) << datei;
    QFile shipped(qEnvironmentVariable("VELTO_SOURCE_DIR") + u("/data/program/Zeugnisse/Vorlagen.txt"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QString tabellenText = u("schulart=BS|VS\n") + QString::fromUtf8(shipped.readAll())
                                 + u("\n[Z_BS_J_B.rtf]\nfachcodes=Rel,Eth,R/E\ntitel=Jahreszeugnis\nkopf=der Berufsschule\n"
                                     "schluss=«Die_Der» hat das Ziel der Jahrgangsstufe «ja_nein» erreicht.\n"
                                     "zeile=BS|J|-|bloecke|-|9/0/0|-|10-13\n");
    QString fehler;
    const auto tabelle = render::leseVorlagenTabelle(tabellenText, &fehler);
    ASSERT_TRUE(tabelle) << fehler.toStdString();
    const auto einst = render::Einstellungen::lade(prg + u("F_Einstellung.txt"));
    ASSERT_TRUE(einst);
    const auto vorlage = render::baueVorlage(*tabelle->finde(u("Z_BS_J_B.rtf")), *tabelle, *einst, &fehler);
    ASSERT_TRUE(vorlage) << fehler.toStdString();
    ASSERT_TRUE(richtext::DateiSpeichern(*vorlage, prg + u("Zeugnisse/Z_BS_J_B.rtf")).ok);
    QFile t(prg + u("Zeugnisse/Vorlagen.txt"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(tabellenText.toUtf8());
    t.close();

    b.schule().setText(SchulSatz::S_SCHULART, u("BS"));
    pupil(11, "", 'J', "B11");
    laden();
    g.PrgPfad = prg;
    waehlen(u("K1"));
    render::SpeicherDokument d;
    qint16 abbruch = 0;
    ASSERT_EQ(render::ZeugnisDrucken(g, 2, 1, abbruch, d), ZeugnisStatus::Gefuellt) << meldungen().join(u(" | ")).toStdString();
    EXPECT_EQ(d.titel(), u("TxWord-Editor (Formular: Z_BS_J_B.rtf)"));
    const QString text = d.dokument().body().text();
    for (const char* teil : {"Jahreszeugnis", "der Berufsschule", "Jonas Ott", "Deutsch", "befriedigend", "Englisch",
                             "Der Schüler hat das Ziel der Jahrgangsstufe nicht  erreicht.", "Jahrgangsstufe 11"})
        EXPECT_TRUE(text.contains(u(teil))) << teil << "\n" << text.toStdString();
    for (const char* marke : {"Fach1", "Note1", "NameVorname", "Ort_Datum", "ObereBem"})
        EXPECT_FALSE(text.contains(u(marke))) << marke;

    // The program's own school types keep their choice; another grade finds no template.
    b = DatensatzBauer();
    SetUp();
    b.schule().setText(SchulSatz::S_SCHULART, u("BS"));
    pupil(9, "", 'J', "B09");
    laden();
    g.PrgPfad = prg;
    waehlen(u("K1"));
    render::SpeicherDokument ohne;
    EXPECT_EQ(render::ZeugnisDrucken(g, 2, 1, abbruch, ohne), ZeugnisStatus::FaecherUnpassend);
    EXPECT_EQ(abbruch, 0);
}

// A long religion remark on the primary card of grades 3 and 4 (earlier cohorts) grows its
// box past what page 1 has left: the box goes whole onto the next page, page 1's other fields
// after it, and page 2's fields follow where that text ended rather than on a page of their
// own; the head of page 2 stands at the top of every page after the first, none on page 1, and
// never within the text.
TEST_F(Zeugnisart, LangeBemerkungGibtKeineDritteSeite)
{
    b.schule().setText(SchulSatz::S_SCHULJAHR, u("2014/15"));
    b.klasse(u("3a"), 3);
    SchuelerSatz* s = b.schueler(u("3a"), u("Ott"), u("Jonas"), u("M"));
    s->setText(SchuelerSatz::RELIGION_ETHIK, u("RK"));
    QString z = DatensatzBauer::leereZeugnisdaten('J', u("G3B"));
    z.replace(4, 8, u("23342233"));
    s->setText(SchuelerSatz::ZEUGNISDATEN, z);
    b.faecherspiegel(u("G3B"), u("GS 3"), {"Rel", "D", "M", "HSU", "WTG", "Ku", "Mu", "Sp"});
    laden();
    waehlen(u("3a"));
    QString lang;
    while (lang.size() < 2256)
        lang += u("Jonas arbeitet im Religionsunterricht aufmerksam mit. ");
    lang.truncate(2256);
    QFile f(BemerkungsdateiStamm(g, 1) + u("2.RTF"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi " + lang.toLatin1() + "}");
    f.close();
    render::ZeugnisSchritte schritte;
    schritte.bemerkungen = render::Bemerkungen;
    render::SpeicherDokument d;
    qint16 abbruch = 0;
    ASSERT_EQ(render::ZeugnisDrucken(g, 2, 1, abbruch, d, schritte), ZeugnisStatus::Gefuellt)
        << meldungen().join(u(" | ")).toStdString();
    ASSERT_EQ(d.titel(), u("TxWord-Editor (Formular: Z_VS_J3B.rtf)"));
    const richtext::Document& karte = d.dokument();
    const QString text = karte.body().text();
    ASSERT_TRUE(text.contains(lang.left(200)));
    EXPECT_FALSE(text.contains(u("Seite 2 zum")));
    // The remark's box whole on one page, and on a page of its own after page 1.
    const int anfang = int(text.indexOf(lang.left(40)));
    const int ende = int(text.indexOf(lang.right(40)));
    ASSERT_GE(anfang, 0);
    ASSERT_GE(ende, 0);
    EXPECT_EQ(karte.pageOfPosition(anfang), 2);
    EXPECT_EQ(karte.pageOfPosition(ende), 2);
    // Page 2's first field follows the text before it on its page.
    const int mathe = int(text.indexOf(u("Mathematik:")));
    ASSERT_GT(mathe, 0);
    EXPECT_EQ(karte.pageOfPosition(mathe), karte.pageOfPosition(mathe - 2));
    // The head of page 2, filled, on top of every page after the first.
    const int seiten = karte.SeitenZahl();
    ASSERT_GE(seiten, 3);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u("karte.pdf"));
    ASSERT_TRUE(richtext::speicherePdf(karte, pdf).ok);
    // VELTO_BILDER=<folder> keeps the card there, to look at.
    if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !bilder.isEmpty()) {
        QFile::remove(bilder + u("/seite2kopf_Z_VS_J3B.pdf"));
        QFile::copy(pdf, bilder + u("/seite2kopf_Z_VS_J3B.pdf"));
    }
    if (QStandardPaths::findExecutable(u("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext fehlt";
    for (int seite = 1; seite <= seiten; ++seite) {
        SCOPED_TRACE(seite);
        QProcess p;
        p.start(u("pdftotext"), {u("-enc"), u("UTF-8"), u("-f"), QString::number(seite), u("-l"), QString::number(seite),
                                 pdf, u("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString seitenText = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        if (seite == 1)
            EXPECT_FALSE(seitenText.contains(u("Seite 2 zum"))) << seitenText.toStdString();
        else
            EXPECT_TRUE(seitenText.startsWith(u("Seite 2 zum Jahreszeugnis für Jonas Ott, geboren am "))) << seitenText.toStdString();
    }
}
