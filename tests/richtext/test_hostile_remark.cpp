// Hostile RTF as a pupil's remark file, the ways the program loads one: into the remark field
// of an entry window (the field's text control, at the field's width and with its height as
// the page, then laid out as the field shows it), and in a class run that makes the class's
// cards as PDF files. Each file is refused or laid out, in the field from loading to its
// lines, in the class run with the rest of the class; the processor time is printed and bounded
// only by a backstop against a hang (what each takes, and adds to the run of an ordinary
// remark, is bench_karten's figure). A refusal names its cause, and in the class run stops the
// pupil's card alone: the run goes on to its end, lists the pupil with the cause among the
// cards not made and leaves no older card of his. Each shape, and the ordinary run, goes in a
// process of its own, so that none finds fonts or templates another loaded.
#include "HostileRemarks.h"
#include "common/KartenLauf.h"
#include "common/Zeitgrenze.h"
#include "entry/DemoUmgebung.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/printer/RecordingPrinter.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/Fonts.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/dienste/Klassen.h"
#include "render/Kartenordner.h"
#include "render/ZeugnisAusgabe.h"
#include "render/ZeugnisDrucken.h"
#include "reporttext/Stapeldruck.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

using velto::test::Ausgang;
using velto::test::Form;
using velto::test::formen;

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

constexpr char FormVariable[] = "VELTO_HOSTILE_REMARK";
constexpr char WegVariable[] = "VELTO_HOSTILE_REMARK_WAY";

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
    case Ausgang::Platz:
        ADD_FAILURE() << "a place on a card is no outcome of loading";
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
    velto::test::alsBemerkungsfeld(feld);
    const qint64 start = velto::test::processCpuMs();
    const richtext::Result r = feld.DatenLaden(datei);
    const int zeilen = feld.ZeilenZahl();
    const qint64 cpu = velto::test::processCpuMs() - start;
    std::printf("%-42s %-12s %8lld  %s\n", f.was, "field", static_cast<long long>(cpu),
                r.ok ? qPrintable(u("laid out, %1 lines").arg(zeilen)) : qPrintable(r.error));
    std::fflush(stdout);
    ausgangPruefen(r, f.feld);
    EXPECT_LT(cpu, velto::test::kNotbremseMs);
}

// ---------------------------------------------------------------- a class run

// The Gymnasium demo data set: class 6c has one pupil with a remark file of his own (Berger,
// second in the list), which holds the shape; class 8b follows with two more pupils. An older
// card of Berger's lies under his card's name, as a run of an earlier day left it (recording
// him, as every card does).
struct Klasse {
    velto::testing::DemoUmgebung demo{u("Demodaten_GY")};
    VlGlobal& g = demo.g;
    QList<int> klassen;    // 6c and 8b, by their places in the class directory
    QStringList schueler;  // the family names of their pupils who have not left, in run order
    QString bergersKarte;  // the PDF file of Berger's card
    render::KartenSchueler berger;

    explicit Klasse(const QByteArray& bemerkung)
    {
        EXPECT_TRUE(demo.bereit);
        // The templates from the program folder as the build wrote it.
        g.PrgPfad = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
        for (int i = 1; i <= g.KlVerzAnzahl; ++i)
            if (g.KlVerzName[size_t(i)].trimmed() == u("6c") || g.KlVerzName[size_t(i)].trimmed() == u("8b"))
                klassen << i;
        QFile datei(g.DatPfad + u("Z_6c_2_Berger_1.RTF"));
        EXPECT_TRUE(datei.exists());
        EXPECT_TRUE(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
        datei.write(bemerkung);
        for (const int klasse : std::as_const(klassen)) {
            TextListe liste;
            EXPECT_TRUE(SchuelerInListe(g, klasse, liste));
            for (qint16 pos = 1; pos <= g.KlSchuelerAnz; ++pos) {
                EXPECT_TRUE(SchuelerLesen(g, pos));
                const QString name = g.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed();
                if (g.AktSchueler.zahl(SchuelerSatz::AUSTRITT) == 0)
                    schueler << name;
                if (name == u("Berger")) {
                    bergersKarte = render::PdfDatei(g, g.ZeugnisTeile[1], pos);
                    berger = render::KartenSchuelerAus(g.AktSchueler);
                }
            }
        }
        // Berger, then at least one pupil after him.
        EXPECT_GE(schueler.indexOf(u("Berger")), 1);
        EXPECT_LT(schueler.indexOf(u("Berger")), schueler.size() - 1);
        QDir().mkpath(QFileInfo(bergersKarte).path());
        QFile alt(bergersKarte);
        EXPECT_TRUE(alt.open(QIODevice::WriteOnly));
        richtext::Document karte;
        karte.body().setText(u("an older card"));
        alt.write(richtext::pdfOf(karte, {{QByteArray(render::KartenVermerkName), render::KartenVermerk(berger)}}));
    }

    // The pupils whose card is a PDF file of the data folder, with its pages.
    QMap<QString, int> karten() const
    {
        static const QRegularExpression seite(u("/Type\\s*/Page(?![s\\w])"));
        QMap<QString, int> seiten;
        for (QDirIterator it(g.DatPfad, {u("*.pdf")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile pdf(it.next());
            // The cards in the class's folder; older ones a run moved aside are no card of it.
            if (QFileInfo(pdf).absolutePath().contains(u("/ältere_")))
                continue;
            EXPECT_TRUE(pdf.open(QIODevice::ReadOnly));
            seiten.insert(QFileInfo(pdf).completeBaseName().section(QLatin1Char('_'), -1),
                          int(QString::fromLatin1(pdf.readAll()).count(seite)));
        }
        return seiten;
    }

    // The run's list of cards not made.
    QString nichtErstellt() const
    {
        QFile datei(render::NichtErstelltDatei(g));
        return datei.open(QIODevice::ReadOnly) ? QString::fromUtf8(datei.readAll()) : QString();
    }
};

// The class's cards as PDF files through the class run, its processor time printed. A refused
// remark stops Berger's card alone: the run goes to its end, makes every other card, names him
// with the cause in its list of cards not made and leaves no older card of his.
TEST(RichTextHostileRemark, DISABLED_InAClassRun)
{
    const Form& f = dieseForm();
    RecordingPrinterGuard drucker;
    Klasse k(f.datei());
    ASSERT_EQ(k.klassen.size(), 2);
    ScriptedDialogs& dialoge = k.demo.dialoge.dialogs();
    qint16 abbruch = 0;
    const qint64 start = velto::test::processCpuMs();
    const LaufEnde ende = velto::test::PdfKlassenlauf(k.g, k.klassen, abbruch);
    const qint64 cpu = velto::test::processCpuMs() - start;

    const QMap<QString, int> karten = k.karten();
    QStringList gemachte;
    for (auto it = karten.cbegin(); it != karten.cend(); ++it)
        gemachte << u("%1 (%2 p.)").arg(it.key()).arg(it.value());
    QStringList meldungen;
    for (const MessageRequest& m : dialoge.messages())
        meldungen << m.text.simplified();
    std::printf("%-42s %-12s %8lld  %s, cards of %s%s\n", f.was, "class run", static_cast<long long>(cpu),
                ende == LaufEnde::Fertig ? "run to its end" : "run stopped", qPrintable(gemachte.join(u(", "))),
                meldungen.isEmpty() ? "" : qPrintable(u("; ") + meldungen.join(u(" / ")).left(300)));
    std::fflush(stdout);

    EXPECT_EQ(int(ende), int(LaufEnde::Fertig));
    EXPECT_EQ(abbruch, 0);
    const bool gemacht = f.karte == Ausgang::Genommen;
    for (const QString& name : std::as_const(k.schueler)) {
        SCOPED_TRACE(name.toStdString());
        const bool soll = name != u("Berger") || gemacht;
        EXPECT_EQ(karten.contains(name), soll) << gemachte.join(u(", ")).toStdString();
        if (soll) {
            EXPECT_GT(karten.value(name), 0);
        }
    }
    const QString liste = k.nichtErstellt();
    const QString berger = liste.section(u("6c Berger, "), 1).section(u("\r\n"), 0, 0);
    if (gemacht) {
        EXPECT_TRUE(berger.isEmpty()) << liste.toStdString();
    } else {
        EXPECT_FALSE(QFileInfo::exists(k.bergersKarte));
        const QString grund = f.karte == Ausgang::ZuLang  ? u("Der Text ist zu lang")
                              : f.karte == Ausgang::Platz ? u("Zeichen, ihr Platz auf dem Zeugnis fasst 20001")
                                                          : u("Der Text ist zu aufwendig gestaltet");
        EXPECT_TRUE(berger.contains(u(": kein Zeugnis – ")) && berger.contains(grund)) << liste.toStdString();
        EXPECT_TRUE(berger.contains(QRegularExpression(
            QRegularExpression::escape(u(" Das frühere Zeugnis Zeugnisdokument_6c/%1 wurde in den Ordner "
                                         "Zeugnisdokument_6c/ältere_")
                                         .arg(QFileInfo(k.bergersKarte).fileName()))
            + u("[-0-9_]+ verschoben\\.$"))))
            << liste.toStdString();
        EXPECT_EQ(liste.count(u(": kein Zeugnis")), 1) << liste.toStdString();
    }
    // A backstop against a hang: the run of two classes takes a second or two.
    EXPECT_LT(cpu, 3 * velto::test::kNotbremseMs);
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
    // Far beyond the backstop within it: a case that has not ended hangs, and is ended.
    if (!one.waitForFinished(int(6 * velto::test::kNotbremseMs))) {
        one.kill();
        one.waitForFinished();
        ADD_FAILURE() << "the case hangs";
    }
    for (const QByteArray& line : one.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty() && !line.startsWith('[') && !line.contains("gtest"))
            std::printf("%s\n", line.constData());
    }
    std::fflush(stdout);
    EXPECT_EQ(one.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(one.exitCode(), 0);
}

TEST(RichTextHostileRemark, EveryShapeIsRefusedOrLaidOutAndTheRunGoesOn)
{
    std::printf("%-42s %-12s %8s  %s\n", "remark file", "way", "CPU ms", "outcome");
    std::fflush(stdout);
    for (size_t i = 0; i < formen().size(); ++i) {
        SCOPED_TRACE(formen()[i].was);
        inEigenemProzess("DISABLED_InTheRemarkField", int(i));
    }
    for (size_t i = 0; i < formen().size(); ++i) {
        SCOPED_TRACE(formen()[i].was);
        inEigenemProzess("DISABLED_InAClassRun", int(i));
    }
}

} // namespace
