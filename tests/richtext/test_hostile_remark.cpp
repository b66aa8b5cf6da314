// Hostile RTF as a pupil's remark file, the ways the program loads one: into the remark field
// of an entry window (the field's text control, at the field's width and with its height as
// the page, then laid out as the field shows it), and in a class run that makes the class's
// cards as PDF files. Each file is refused or laid out within two seconds of processor time
// (more allowed for a busy machine): in the field from loading to its lines, in the class run
// as the time it adds to the run of the same class with an ordinary remark. A refusal names
// its cause, and in the class run stops the pupil's card. Each shape, and the ordinary
// run, goes in a process of its own, so that none finds fonts or templates another loaded.
#include "common/Zeitgrenze.h"

#include "lists/Klassenlauf.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/printer/RecordingPrinter.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/Fonts.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/testing/DatensatzBauer.h"
#include "render/ZeugnisAusgabe.h"
#include "render/ZeugnisDrucken.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Stapeldruck.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

struct Anwendung : ::testing::Environment {
    QApplication* app = nullptr;
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_richtext_hostile_remark";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QApplication(argc, argv);
        richtext::setUpFonts();
    }
    void TearDown() override { delete app; }
};
const auto* anwendung = ::testing::AddGlobalTestEnvironment(new Anwendung);

qint64 processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

QByteArray rtf(const QByteArray& body)
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 " + body + "}";
}

const QByteArray Satz = "Kim arbeitet im Unterricht aufmerksam mit und hat gute Fortschritte gemacht. ";

enum class Ausgang {
    Genommen,  // loaded, and the card made
    ZuLang,    // refused as too long
    Aufwendig, // refused as too costly
};

struct Form {
    const char* was;
    std::function<QByteArray()> datei;
    Ausgang feld;  // in the remark field
    Ausgang karte; // in the class run: the pupil's card
};

// The ordinary remark, then the shapes: format runs in one word (Qt scans a word to its end
// for each line it fills, piece by piece of its formats) at the bound and beyond it, and the
// same runs spread over paragraphs; forced line breaks by the hundred thousand; lines that make
// a card of some 300 pages, and lines of a large font that make one of more pages than the
// bound, which the remark alone, on a page of its own, is not.
const std::vector<Form>& formen()
{
    static const std::vector<Form> alle = {
        {"an ordinary remark", [] { return rtf(Satz.repeated(6)); }, Ausgang::Genommen, Ausgang::Genommen},
        {"29,999 format runs in one word", [] { return rtf(QByteArray("{\\i y}{\\b x}").repeated(14999) + "{\\i y}"); },
         Ausgang::Aufwendig, Ausgang::Aufwendig},
        {"29,999 format runs over 300 paragraphs",
         [] { return rtf((QByteArray("{\\i y}{\\b x}").repeated(50) + "\\par ").repeated(300)); }, Ausgang::Genommen,
         Ausgang::Genommen},
        {"150,000 \\line", [] { return rtf(QByteArray("x\\line ").repeated(150000)); }, Ausgang::ZuLang, Ausgang::ZuLang},
        {"400,000 \\line", [] { return rtf(QByteArray("x\\line ").repeated(400000)); }, Ausgang::ZuLang, Ausgang::ZuLang},
        {"10,000 lines", [] { return rtf(QByteArray("x\\line ").repeated(10000)); },
         Ausgang::Genommen, Ausgang::Genommen},
        {"10,000 lines at 24 pt", [] { return rtf("\\fs48 " + QByteArray("x\\line ").repeated(10000)); },
         Ausgang::Genommen, Ausgang::ZuLang},
    };
    return alle;
}

constexpr char FormVariable[] = "VELTO_HOSTILE_REMARK";
constexpr char WegVariable[] = "VELTO_HOSTILE_REMARK_WAY";
constexpr char ZeitVariable[] = "VELTO_HOSTILE_REMARK_CPU";

const Form& dieseForm()
{
    bool ok = false;
    const int index = qEnvironmentVariableIntValue(FormVariable, &ok);
    return formen().at(size_t(ok ? index : 0));
}

void ausgangPruefen(const richtext::Result& r, Ausgang soll)
{
    switch (soll) {
    case Ausgang::Genommen:
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        break;
    case Ausgang::ZuLang:
        EXPECT_TRUE(r.error.startsWith(u("Der Text ist zu lang"))) << r.error.toStdString();
        break;
    case Ausgang::Aufwendig:
        EXPECT_TRUE(r.error.startsWith(u("Der Text ist zu aufwendig gestaltet"))) << r.error.toStdString();
        break;
    }
}

// ---------------------------------------------------------------- the remark field

// As an entry window sets up a remark field of a card's 16 by 4 cm box and shows the file in
// it: the field's text control loads it, and is laid out as the field shows it.
TEST(RichTextHostileRemark, DISABLED_InTheRemarkField)
{
    const Form& f = dieseForm();
    const QByteArray datei = f.datei();
    ScriptedDialogsGuard dialoge;
    richtext::TextControl feld;
    feld.setPapierBreite(16 * 567);
    feld.setPapierHoehe(4 * 567);
    feld.resize(600, 150);
    const qint64 start = processCpuMs();
    const richtext::Result r = feld.DatenLaden(datei);
    const int zeilen = feld.ZeilenZahl();
    const qint64 cpu = processCpuMs() - start;
    std::printf("%-42s %-12s %8lld  %s\n", f.was, "field", static_cast<long long>(cpu),
                r.ok ? qPrintable(u("laid out, %1 lines").arg(zeilen)) : qPrintable(r.error));
    std::fflush(stdout);
    ausgangPruefen(r, f.feld);
    EXPECT_LT(cpu, 2000 * velto::test::kZeitFaktor);
}

// ---------------------------------------------------------------- a class run

// A Gymnasium class of three pupils with upper and lower remarks; the second pupil's remark
// files hold the shape.
struct Klasse {
    QTemporaryDir dir;
    VlGlobal g;
    QString klasse = u("10c");
    QString daten;

    explicit Klasse(const QByteArray& zweiterSchueler)
    {
        daten = dir.path() + u("/daten/");
        QDir().mkpath(daten);
        DatensatzBauer b;
        SchulSatz& s = b.schule();
        s.setText(SchulSatz::S_SCHULART, u("GY"));
        s.setText(SchulSatz::S_AMTL_BEZ1, u("Gymnasium am Berg"));
        s.setText(SchulSatz::S_ORT, u("Beispielstadt"));
        s.setText(SchulSatz::S_SCHULJAHR, u("2015/16"));
        s.setText(SchulSatz::S_ZEUGNISDATUM, u("29072016"));
        b.fach(u("01"), u("D"), u("Deutsch"));
        b.fach(u("02"), u("M"), u("Mathematik"));
        b.fach(u("04"), u("Rel"), u("Religionslehre"));
        b.faecherspiegel(u("000"), u("ohne"), {});
        const QStringList faecher = {"Rel", "D", "L", "E", "F", "M", "PH", "C", "B", "G", "EK", "WR", "SK", "KU", "MU", "SP"};
        int nr = 6;
        for (const QString& f : faecher)
            if (f != u("Rel") && f != u("D") && f != u("M"))
                b.fach(u("%1").arg(nr++, 2, 10, QLatin1Char('0')), f, f);
        b.faecherspiegel(u("G10"), u("GY 10"), faecher);
        ZFormSatz& f = b.formular(u("GYNJ_"), u("Gymnasium neu"));
        f.setZahl(ZFormSatz::ZF_FAECHERZEILEN, 18);
        f.setZahl(ZFormSatz::ZF_ZEICHEN_FACH, 20);
        f.setZahl(ZFormSatz::ZF_ZEICHEN_NOTE, 12);
        KlassenSatz* kl = b.klasse(klasse, 10);
        kl->setText(KlassenSatz::K_LEITUNG, u("Berger"));
        kl->setText(KlassenSatz::K_UNTERZEICHNER, u("0"));
        for (int i = 1; i <= 3; ++i) {
            SchuelerSatz* p = b.schueler(klasse, u("Name%1").arg(i), u("Kim"), u("W"));
            p->setText(SchuelerSatz::RELIGION_ETHIK, u("RK"));
            QString z = DatensatzBauer::leereZeugnisdaten('J', u("G10"));
            z.replace(4, 16, u("1234561234561234"));
            z[56] = QLatin1Char('J');
            z[218] = QLatin1Char('J');
            p->setText(SchuelerSatz::ZEUGNISDATEN, z);
            p->setText(SchuelerSatz::FORMULAR, u("GYNJ_"));
            p->setText(SchuelerSatz::AUSBILDUNGSR, u("NTG"));
        }
        EXPECT_TRUE(b.schreiben(daten, QString(), nullptr));
        g.DatPfad = daten;
        g.PrgPfad = dir.path() + u("/");
        EXPECT_EQ(int(LadeDaten(g)), int(LadeErgebnis::Geladen));
        EXPECT_TRUE(LadeFaecher(g));
        g.PrgPfad = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
        for (int pos = 1; pos <= 3; ++pos) {
            for (int feld = 0; feld < 2; ++feld) {
                QFile datei(daten + BemerkungsdateiName(u("J"), klasse, pos, u("Name%1").arg(pos), feld));
                EXPECT_TRUE(datei.open(QIODevice::WriteOnly));
                datei.write(pos == 2 ? zweiterSchueler : rtf(Satz.repeated(feld == 1 ? 6 : 2)));
            }
        }
    }

    // The pupils whose card is a PDF file of the class's folder, with its pages.
    QMap<QString, int> karten() const
    {
        static const QRegularExpression seite(u("/Type\\s*/Page(?![s\\w])"));
        QMap<QString, int> seiten;
        for (QDirIterator it(daten, {u("*.pdf")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile pdf(it.next());
            EXPECT_TRUE(pdf.open(QIODevice::ReadOnly));
            seiten.insert(QFileInfo(pdf).completeBaseName().section(QLatin1Char('_'), -1),
                          int(QString::fromLatin1(pdf.readAll()).count(seite)));
        }
        return seiten;
    }
};

class PdfDienst : public KartenDienst {
public:
    void zeugnisDrucken(VlGlobal& g, qint16 modus, qint16& pos, qint16& abbruch, const render::DruckAuftrag& a) override
    {
        abbruch = render::ZeugnisJob(g, modus, pos, a).abbruch;
    }
    void bemerkListe(VlGlobal&, qint16&, qint16& abbruch, qint16&) override { abbruch = -1; }
};

// The class's cards as PDF files through the class run; its processor time goes to the file
// the parent names, the shape's added time is checked against the ordinary run's.
TEST(RichTextHostileRemark, DISABLED_InAClassRun)
{
    const Form& f = dieseForm();
    ScriptedDialogsGuard dialoge;
    RecordingPrinterGuard drucker;
    Klasse k(f.datei());
    ASSERT_EQ(k.g.KlVerzAnzahl, 1);
    auto dienst = std::make_shared<PdfDienst>();
    setKartenDienst(dienst);
    LaufAuswahl wahl;
    wahl.modus = 1;
    wahl.klassen << 1;
    k.g.zustand<Stapeldruck>().DruckLaeuft = 1;
    const auto job = JobFuer(KlassenJobNr::Pdf, kartenDienst());
    ASSERT_TRUE(job);
    qint16 abbruch = 0;
    const qint64 start = processCpuMs();
    const LaufEnde ende = KlassenLauf(k.g, wahl, *job, abbruch);
    const qint64 cpu = processCpuMs() - start;
    setKartenDienst({});

    const QMap<QString, int> karten = k.karten();
    QStringList gemachte;
    for (auto it = karten.cbegin(); it != karten.cend(); ++it)
        gemachte << u("%1 (%2 p.)").arg(it.key()).arg(it.value());
    QStringList meldungen;
    for (const MessageRequest& m : dialoge->messages())
        meldungen << m.text.simplified();
    std::printf("%-42s %-12s %8lld  %s, cards of %s%s\n", f.was, "class run", static_cast<long long>(cpu),
                ende == LaufEnde::Fertig ? "run to its end" : "run stopped", qPrintable(gemachte.join(u(", "))),
                meldungen.isEmpty() ? "" : qPrintable(u("; ") + meldungen.join(u(" / ")).left(300)));
    std::fflush(stdout);

    // Whether the run goes on to the next pupil after a refusal is the class run's matter, not
    // the file's: it is shown, not checked.
    const bool gemacht = f.karte == Ausgang::Genommen;
    EXPECT_TRUE(karten.contains(u("Name1")));
    EXPECT_EQ(karten.contains(u("Name2")), gemacht);
    if (!gemacht) {
        const QString grund = f.karte == Ausgang::ZuLang ? u("Der Text ist zu lang") : u("Der Text ist zu aufwendig gestaltet");
        EXPECT_TRUE(meldungen.join(u("\n")).contains(grund)) << meldungen.join(u("\n")).toStdString();
    }
    if (const QString zeit = qEnvironmentVariable(ZeitVariable); !zeit.isEmpty()) {
        QFile out(zeit);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::number(cpu));
    }
    bool ok = false;
    const qint64 gewoehnlich = qEnvironmentVariableIntValue("VELTO_HOSTILE_REMARK_ORDINARY", &ok);
    if (ok) {
        EXPECT_LT(cpu - gewoehnlich, 2000 * velto::test::kZeitFaktor) << "ordinary run: " << gewoehnlich << " ms";
    }
}

// Runs one case in a process of its own; its line of figures goes to the output.
void inEigenemProzess(const char* fall, int form, const QProcessEnvironment& mehr = {})
{
    QProcess one;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(FormVariable), QString::number(form));
    for (const QString& key : mehr.keys())
        env.insert(key, mehr.value(key));
    one.setProcessEnvironment(env);
    one.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    one.start(QCoreApplication::applicationFilePath(),
              {u("--gtest_also_run_disabled_tests"), u("--gtest_filter=RichTextHostileRemark.") + QString::fromLatin1(fall),
               u("--gtest_brief=1")});
    ASSERT_TRUE(one.waitForFinished(600'000));
    for (const QByteArray& line : one.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty() && !line.startsWith('[') && !line.contains("gtest"))
            std::printf("%s\n", line.constData());
    }
    std::fflush(stdout);
    EXPECT_EQ(one.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(one.exitCode(), 0);
}

TEST(RichTextHostileRemark, EveryShapeIsRefusedOrLaidOutInTime)
{
    std::printf("%-42s %-12s %8s  %s\n", "remark file", "way", "CPU ms", "outcome");
    std::fflush(stdout);
    for (size_t i = 0; i < formen().size(); ++i) {
        SCOPED_TRACE(formen()[i].was);
        inEigenemProzess("DISABLED_InTheRemarkField", int(i));
    }
    // The ordinary remark's class run first: the others are measured against it.
    QTemporaryDir dir;
    const QString zeit = dir.filePath(u("cpu"));
    QProcessEnvironment mitZeit;
    mitZeit.insert(QString::fromLatin1(ZeitVariable), zeit);
    inEigenemProzess("DISABLED_InAClassRun", 0, mitZeit);
    QFile gemessen(zeit);
    ASSERT_TRUE(gemessen.open(QIODevice::ReadOnly));
    QProcessEnvironment gewoehnlich;
    gewoehnlich.insert(u("VELTO_HOSTILE_REMARK_ORDINARY"), QString::fromLatin1(gemessen.readAll()));
    for (size_t i = 1; i < formen().size(); ++i) {
        SCOPED_TRACE(formen()[i].was);
        inEigenemProzess("DISABLED_InAClassRun", int(i), gewoehnlich);
    }
}

} // namespace
