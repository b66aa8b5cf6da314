// The templates of a class run: each is read and checked once, and every card gets a copy
// that is the template as a fresh load gives it (text, formats, fields, headers, page and
// layout), which the card may fill without reaching the template or the next card.
#include "GuiUmgebung.h"

#include "common/KartenLauf.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/printer/RecordingPrinter.h"
#include "platform/richtext/DocumentFiles.h"
#include "records/Dateinamen.h"
#include "records/dienste/DruckEinst.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/testing/DatensatzBauer.h"
#include "records/VlGlobal.h"
#include "render/ZeugnisAusgabe.h"
#include "render/ZeugnisDokument.h"
#include "reporttext/Stapeldruck.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>

using namespace velto;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

QString u(const char* s) { return QString::fromUtf8(s); }

QString zeugnisse() { return MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR")) + u("Zeugnisse/"); }

struct Layout {
    int seiten = 0;
    std::vector<std::array<double, 4>> zeilen; // start, y, width, height of each body line
    std::vector<std::array<int, 3>> felder;    // id, start, length
    bool operator==(const Layout&) const = default;
};

Layout layoutVon(const richtext::Document& d)
{
    Layout l;
    l.seiten = d.SeitenZahl();
    for (const richtext::TextFlow::Line& z : d.body().lines())
        l.zeilen.push_back({double(z.start), z.y, z.width, z.height});
    for (const richtext::TextFlow::FieldSpan& f : d.body().fields())
        l.felder.push_back({f.id, f.start, f.length});
    return l;
}

// A template with what the program's templates leave out: headers and footers of every kind,
// stored page values and a value of its own, an image in the text and one fixed on the page,
// an empty field and a page break.
QString vollerVorlage(const QString& ordner)
{
    richtext::Document d;
    richtext::TextFlow& f = d.body();
    f.setText(u("Kopfzeile der Karte\nName\nZweite Seite"));
    f.FeldEinfuegen(20, 4, QString());
    f.FeldEinfuegen(5, 0, QString());
    richtext::ParaAttributes umbruch;
    umbruch.pageBreakBefore = true;
    f.setParaAttributes(25, 1, umbruch);
    d.setKopfFussArten(richtext::kopffuss::Kopf | richtext::kopffuss::KopfErsteSeite | richtext::kopffuss::Fuss
                       | richtext::kopffuss::FussErsteSeite);
    d.kopfFuss(richtext::kopffuss::Kopf)->setText(u("Kopf"));
    d.kopfFuss(richtext::kopffuss::KopfErsteSeite)->setText(u("Erster Kopf"));
    d.kopfFuss(richtext::kopffuss::Fuss)->setText(u("Fuß"));
    d.kopfFuss(richtext::kopffuss::FussErsteSeite)->setText(u("Erster Fuß"));
    d.setKopfFussAbstand(richtext::kopffuss::Kopf, 500);
    d.setKopfFussAbstand(richtext::kopffuss::Fuss, 600);
    d.setDefaultTab(360);
    d.setPapierBreite(11000);
    d.setRandLinks(900);
    d.setDokumentAttribut(0, 11000);
    d.setDokumentAttribut(2, 900);
    d.setDokumentAttribut(9, 42);
    QImage bild(8, 6, QImage::Format_RGB32);
    bild.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer puffer(&png);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "PNG");
    const QString name = d.addImageData(png);
    d.BildAlsZeichen(3, name);
    d.BildFest(1, 1000, 2000, name);
    const QString pfad = ordner + u("/Voll.rtf");
    EXPECT_TRUE(richtext::DateiSpeichern(d, pfad).ok);
    return pfad;
}

// Every template of the program folder and one of all parts: the copies of a store are the
// fresh load, the first card's filling reaches neither the template kept nor the second card.
TEST(Vorlagenvorrat, KopieIstDieGeleseneVorlage)
{
    QTemporaryDir dir;
    QStringList dateien;
    for (const QString& n : QDir(zeugnisse()).entryList({u("*.rtf"), u("*.RTF")}, QDir::Files))
        dateien << zeugnisse() + n;
    ASSERT_FALSE(dateien.isEmpty()) << zeugnisse().toStdString();
    dateien << vollerVorlage(dir.path());
    for (const QString& pfad : dateien) {
        const QString n = QFileInfo(pfad).fileName();
        SCOPED_TRACE(n.toStdString());
        render::SpeicherDokument frisch;
        ASSERT_TRUE(frisch.ladeVorlage(pfad, n).ok);
        const QByteArray rtf = richtext::rtfOf(frisch.dokument());
        const Layout layout = layoutVon(frisch.dokument());

        render::VorlagenVorrat vorrat;
        const quint64 vorher = render::VorlagenGelesen();
        render::SpeicherDokument erste, zweite;
        ASSERT_TRUE(erste.ladeVorlage(pfad, n).ok);
        EXPECT_EQ(erste.titel(), n);
        EXPECT_EQ(richtext::rtfOf(erste.dokument()), rtf);
        EXPECT_TRUE(layoutVon(erste.dokument()) == layout);
        // The first card is filled, as the renderer fills a mark, and gets a new field.
        richtext::TextFlow& f = erste.dokument().body();
        if (const int id = f.FeldNaechstes(0))
            f.setFeldText(id, u("Gefüllt"));
        const int neu = f.FeldEinfuegen(0, 0, QString());
        ASSERT_TRUE(zweite.ladeVorlage(pfad, n).ok);
        EXPECT_EQ(render::VorlagenGelesen() - vorher, 1u);
        EXPECT_EQ(richtext::rtfOf(zweite.dokument()), rtf);
        EXPECT_TRUE(layoutVon(zweite.dokument()) == layout);
        // A field added to a card takes a number none of the template's fields has.
        for (const richtext::TextFlow::FieldSpan& s : zweite.dokument().body().fields())
            EXPECT_NE(s.id, neu);
    }
}

// A template that cannot be read fails each card that asks for it, until it can be read.
TEST(Vorlagenvorrat, UnlesbareVorlageWirdWiederGelesen)
{
    QTemporaryDir dir;
    const QString pfad = dir.filePath(u("Karte.rtf"));
    render::VorlagenVorrat vorrat;
    render::SpeicherDokument d;
    EXPECT_FALSE(d.ladeVorlage(pfad, u("Karte")).ok);
    EXPECT_FALSE(d.ladeVorlage(pfad, u("Karte")).ok);
    ASSERT_TRUE(QFile::copy(zeugnisse() + u("JZGYMNEU.rtf"), pfad));
    const quint64 vorher = render::VorlagenGelesen();
    EXPECT_TRUE(d.ladeVorlage(pfad, u("Karte")).ok);
    EXPECT_TRUE(d.ladeVorlage(pfad, u("Karte")).ok);
    EXPECT_EQ(render::VorlagenGelesen() - vorher, 1u);
}

// A run reads its print settings once, at its first card, and gives every later card the
// same values, whatever a card or another program changed since; a bad file is told once.
// Outside a run every load reads the file.
TEST(Vorlagenvorrat, DruckeinstellungenEinmalJeLauf)
{
    QTemporaryDir dir;
    ScriptedDialogsGuard dialoge;
    VlGlobal g;
    g.DatPfad = dir.path() + u("/");
    const auto schreiben = [&](const QString& schrift, bool falscheZeile) {
        DruckEinstellungen e;
        e.BemSchriftart = schrift;
        QStringList zeilen = DruckEinstZeilen(e);
        if (falscheZeile)
            zeilen[1] = u("zwei");
        QFile f(g.DatPfad + u("PCLASS"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(TextZeilen(zeilen));
    };
    schreiben(u("Times New Roman"), true);
    {
        render::VorlagenVorrat vorrat;
        vorrat.druckEinstellungen(g);
        EXPECT_EQ(g.BemSchriftart, u("Times New Roman"));
        schreiben(u("Courier New"), false);
        g.BemSchriftart = u("Arial");
        vorrat.druckEinstellungen(g);
        EXPECT_EQ(g.BemSchriftart, u("Times New Roman"));
        EXPECT_EQ(dialoge->messages().size(), 1);
    }
    DruckEinstLaden(g);
    EXPECT_EQ(g.BemSchriftart, u("Courier New"));
}

// A Gymnasium class of two pupils on the same card template, to PDF through the class run
// and, beside it, through the card job alone: the run reads the template once, the single
// cards once each.
TEST(Vorlagenvorrat, KlassenlaufLiestVorlageEinmal)
{
    QTemporaryDir dir;
    ScriptedDialogsGuard dialoge;
    RecordingPrinterGuard drucker; // the run's closing steps end the printer's job
    const QString daten = dir.path() + u("/daten/");
    QDir().mkpath(daten);
    DatensatzBauer b;
    SchulSatz& s = b.schule();
    s.setText(SchulSatz::S_SCHULART, u("GY"));
    s.setText(SchulSatz::S_AMTL_BEZ1, u("Gymnasium am Berg"));
    s.setText(SchulSatz::S_ORT, u("Beispielstadt"));
    s.setText(SchulSatz::S_SCHULJAHR, u("2015/16"));
    s.setText(SchulSatz::S_ZEUGNISDATUM, u("29072016"));
    const QStringList faecher = {"Rel", "D", "L", "E", "F", "M", "PH", "C", "B", "G", "EK", "WR", "SK", "KU", "MU", "SP"};
    for (int i = 0; i < faecher.size(); ++i)
        b.fach(u("%1").arg(i + 1, 2, 10, QLatin1Char('0')), faecher.at(i), faecher.at(i));
    b.faecherspiegel(u("G10"), u("GY 10"), faecher);
    b.faecherspiegel(u("000"), u("ohne"), {});
    ZFormSatz& f = b.formular(u("GYNJ_"), u("Gymnasium neu"));
    f.setZahl(ZFormSatz::ZF_FAECHERZEILEN, 18);
    f.setZahl(ZFormSatz::ZF_ZEICHEN_FACH, 20);
    f.setZahl(ZFormSatz::ZF_ZEICHEN_NOTE, 12);
    b.klasse(u("10c"), 10);
    for (const char* name : {"Ott", "Lang"}) {
        SchuelerSatz* p = b.schueler(u("10c"), u(name), u("Kim"), u("W"));
        p->setText(SchuelerSatz::RELIGION_ETHIK, u("RK"));
        QString z = DatensatzBauer::leereZeugnisdaten('J', u("G10"));
        z.replace(4, 16, u("1234561234561234"));
        p->setText(SchuelerSatz::ZEUGNISDATEN, z);
        p->setText(SchuelerSatz::FORMULAR, u("GYNJ_"));
        p->setText(SchuelerSatz::AUSBILDUNGSR, u("NTG"));
    }
    QString fehler;
    ASSERT_TRUE(b.schreiben(daten, QString(), &fehler)) << fehler.toStdString();
    VlGlobal g;
    g.DatPfad = daten;
    g.PrgPfad = dir.path() + u("/");
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    ASSERT_TRUE(LadeFaecher(g));
    g.PrgPfad = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
    int klasse = 0;
    for (int i = 1; i <= g.KlVerzAnzahl; ++i)
        if (g.KlVerzName[size_t(i)].trimmed() == u("10c"))
            klasse = i;
    ASSERT_GT(klasse, 0);

    velto::test::RenderKartenDienst dienst;
    g.zustand<Stapeldruck>().DruckLaeuft = -1;
    g.zustand<Stapeldruck>().PdfListe.clear();
    LaufAuswahl a;
    a.klassen = {klasse};
    const std::unique_ptr<KlassenJob> job = JobFuer(KlassenJobNr::Pdf, dienst);
    qint16 abbruch = 0;
    quint64 vorher = render::VorlagenGelesen();
    ASSERT_EQ(KlassenLauf(g, a, *job, abbruch), LaufEnde::Fertig);
    EXPECT_EQ(g.zustand<Stapeldruck>().PdfListe, u("10c Ott, Kim (Platz 1)\r\n10c Lang, Kim (Platz 2)\r\n"));
    EXPECT_EQ(render::VorlagenGelesen() - vorher, 1u);

    // The next run reads the template afresh.
    vorher = render::VorlagenGelesen();
    ASSERT_EQ(KlassenLauf(g, a, *JobFuer(KlassenJobNr::Pdf, dienst), abbruch), LaufEnde::Fertig);
    EXPECT_EQ(render::VorlagenGelesen() - vorher, 1u);

    // Outside a run a template is read once while its file stands unchanged: the second card
    // reads nothing.
    for (int pos = 1; pos <= 2; ++pos) {
        vorher = render::VorlagenGelesen();
        g.KlSchuelerPos = qint16(pos);
        SchuelerLesen(g, qint16(pos));
        EXPECT_TRUE(render::ZeugnisJob(g, 2, qint16(pos)).erledigt);
        EXPECT_LE(render::VorlagenGelesen() - vorher, pos == 1 ? 1u : 0u);
    }
}

// Cards outside a run: a template is read and checked once while its file stands as it stood,
// and read again when it changed: a file whose look is settled (a link to a program template,
// followed) by that look, one changed just now by its bytes. Every card gets the template as a
// fresh load gives it.
TEST(Vorlagenvorrat, AusserhalbEinesLaufsNeuGelesenNurWennGeaendert)
{
    QTemporaryDir dir;
    const QString gy = zeugnisse() + u("JZGYMNEU.rtf");
    const QString rs = zeugnisse() + u("Z_RS_J_B.rtf");
    const auto frisch = [](const QString& pfad) {
        richtext::Document d;
        EXPECT_TRUE(richtext::DateiLaden(d, pfad, richtext::FormatRtf, -1, richtext::PageGeometry::Stored).ok);
        return richtext::rtfOf(d);
    };
    const QByteArray rtfGy = frisch(gy), rtfRs = frisch(rs);
    ASSERT_NE(rtfGy, rtfRs);
    // Loads `pfad` as a card outside a run does: the reads it cost, and whether it is `rtf`.
    const auto laden = [](const QString& pfad, const QByteArray& rtf) {
        const quint64 vorher = render::VorlagenGelesen();
        render::SpeicherDokument d;
        EXPECT_TRUE(d.ladeVorlage(pfad, u("Karte")).ok);
        EXPECT_TRUE(richtext::rtfOf(d.dokument()) == rtf);
        return render::VorlagenGelesen() - vorher;
    };
    const auto ersetzen = [&](const QString& pfad, const QString& durch, bool verknuepfen) {
        const QString neu = dir.filePath(u("neu"));
        QFile::remove(neu);
        ASSERT_TRUE(verknuepfen ? QFile::link(durch, neu) : QFile::copy(durch, neu));
        ASSERT_EQ(std::rename(QFile::encodeName(neu).constData(), QFile::encodeName(pfad).constData()), 0);
    };
    ASSERT_EQ(render::VorlagenVorrat::aktiv(), nullptr);

    const QString link = dir.filePath(u("Verknuepft.rtf"));
    ersetzen(link, gy, true);
    EXPECT_EQ(laden(link, rtfGy), 1u);
    EXPECT_EQ(laden(link, rtfGy), 0u);
    ersetzen(link, rs, true);
    EXPECT_EQ(laden(link, rtfRs), 1u);
    EXPECT_EQ(laden(link, rtfRs), 0u);

    const QString datei = dir.filePath(u("Kopie.rtf"));
    ersetzen(datei, gy, false);
    EXPECT_EQ(laden(datei, rtfGy), 1u);
    EXPECT_EQ(laden(datei, rtfGy), 0u);
    ersetzen(datei, rs, false);
    EXPECT_EQ(laden(datei, rtfRs), 1u);
    // The same bytes written anew keep the template read.
    ersetzen(datei, rs, false);
    EXPECT_EQ(laden(datei, rtfRs), 0u);
    // Both stay kept beside each other.
    EXPECT_EQ(laden(link, rtfRs), 0u);
    ASSERT_TRUE(QFile::remove(datei));
    EXPECT_FALSE(render::SpeicherDokument().ladeVorlage(datei, u("Karte")).ok);
}

} // namespace
