// Report cards to PDF as a class print runs them: one filled Gymnasium card with
// remarks, a class of 30 through the card job, the same class through the class selection's
// run ("Zeugnisse (in PDF-Dateien)": the class run, its card job and the renderer's card
// service) and through the class selection window as the main menu opens it, beside the
// single card in the same run, and every pupil of the large data set; a remark file made to
// keep a layout busy, in a class run and as a document.
//
// A large school's data folder: the class of 30 through the class run to PDF, and exported as
// a class archive, with 0, 5,000 and 20,000 remark files of other classes beside its own (the
// argument). Each reports the listings of the data folder ("Listungen") and the syncs of one
// run or export; callgrind counts one kind of step with
//   valgrind --tool=callgrind --toggle-collect='*schrittKlassenlauf*' \
//       build/bench/bench_render --benchmark_filter='BM_KlassenlaufImGrossenOrdner/20000'
// (schrittKlasseAusgeben for BM_KlasseAusgebenImGrossenOrdner); the total divided by the
// iterations is one step.
#include "bench/common/BenchAnwendung.h"
#include "app/Programm.h"
#include "bench/common/GrosserDatensatz.h"
#include "bench/common/GrosserOrdner.h"
#include "tests/common/Systemaufrufe.h"
#include "editor/EditorZustand.h"
#include "lists/Klassenlauf.h"
#include "lists/ui/KlLstA.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/printer/RecordingPrinter.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/Fonts.h"
#include "platform/richtext/TextFlow.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/VlGlobal.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/testing/DatensatzBauer.h"
#include "render/ZeugnisAusgabe.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Stapeldruck.h"
#include "shell/menue/Menuebefehle.h"
#include "transport/Klassenauszug.h"
#include "transport/Transport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const QString Satz = u("Kim arbeitet im Unterricht aufmerksam mit, ihre Beiträge zeugen von gutem Verständnis. ");

void anwendung()
{
    static QApplication* app = [] {
        auto* a = &velto::bench::benchAnwendung<QApplication>("bench_render");
        richtext::setUpFonts();
        return a;
    }();
    (void)app;
}

// A Gymnasium data set with one class of n pupils, each with own upper and lower remarks.
struct Klasse {
    QTemporaryDir dir;
    VlGlobal g;
    QString klasse;
    ScriptedDialogsGuard dialoge;

    // n Gymnasium pupils of class 10c, or (grundschule) n primary pupils of class 3a whose
    // two-page card has one remark field per file; `andere` remark files of other classes beside
    // theirs.
    explicit Klasse(int n, bool grundschule = false, int andere = 0)
    {
        anwendung();
        const QString daten = dir.path() + u("/daten/");
        QDir().mkpath(daten);
        DatensatzBauer b;
        SchulSatz& s = b.schule();
        s.setText(SchulSatz::S_SCHULART, grundschule ? u("VS") : u("GY"));
        s.setText(SchulSatz::S_AMTL_BEZ1, u("Gymnasium am Berg"));
        s.setText(SchulSatz::S_ORT, u("Beispielstadt"));
        s.setText(SchulSatz::S_SCHULJAHR, u("2015/16"));
        s.setText(SchulSatz::S_ZEUGNISDATUM, u("29072016"));
        b.fach(u("01"), u("D"), u("Deutsch"));
        b.fach(u("02"), u("M"), u("Mathematik"));
        b.fach(u("03"), u("HSU"), u("Heimat- und Sachunterricht"));
        b.fach(u("04"), u("Rel"), u("Religionslehre"));
        b.fach(u("05"), u("Eth"), u("Ethik"));
        b.faecherspiegel(u("G3D"), u("GS 3"), {"R/E", "D", "M", "HSU"});
        b.faecherspiegel(u("000"), u("ohne"), {});
        // The subjects of the Gymnasium card's fixed lines, in their order.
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
        klasse = grundschule ? u("3a") : u("10c");
        KlassenSatz* kl = b.klasse(klasse, grundschule ? 3 : 10);
        kl->setText(KlassenSatz::K_LEITUNG, u("Berger"));
        kl->setText(KlassenSatz::K_UNTERZEICHNER, u("0"));
        for (int i = 1; i <= n; ++i) {
            SchuelerSatz* p = b.schueler(klasse, u("Name%1").arg(i), u("Kim"), u("W"));
            p->setText(SchuelerSatz::RELIGION_ETHIK, u("RK"));
            QString z = DatensatzBauer::leereZeugnisdaten('J', grundschule ? u("G3D") : u("G10"));
            // Grades only where the table has subjects: the 16 lines of the Gymnasium's, the 4
            // of the primary one (whose characters 24 to 30 are letter marks).
            if (grundschule) {
                z.replace(4, 4, u("1223"));
                z.replace(27, 7, u("AB-----"));
            } else {
                z.replace(4, 16, u("1234561234561234"));
            }
            z[56] = QLatin1Char('J');
            z[218] = QLatin1Char('J');
            p->setText(SchuelerSatz::ZEUGNISDATEN, z);
            p->setText(SchuelerSatz::FORMULAR, u("GYNJ_"));
            p->setText(SchuelerSatz::AUSBILDUNGSR, u("NTG"));
        }
        QString fehler;
        b.schreiben(daten, QString(), &fehler);
        bench::AndereBemerkungsdateienAnlegen(daten, andere);
        g.DatPfad = daten;
        g.PrgPfad = dir.path() + u("/");
        LadeDaten(g);
        LadeFaecher(g);
        g.PrgPfad = QString::fromUtf8(VELTO_BIN_DIR) + u("/");
        for (int i = 1; i <= g.KlVerzAnzahl; ++i)
            if (g.KlVerzName[size_t(i)].trimmed() == klasse) {
                TextListe liste;
                SchuelerInListe(g, i, liste);
            }
        for (int pos = 1; pos <= n; ++pos) {
            for (int feld = 0; feld < (grundschule ? 8 : 2); ++feld) {
                richtext::Document d;
                d.body().setText(Satz.repeated(feld == 1 ? 6 : 2));
                DateiSpeichern(d, daten + BemerkungsdateiName(u("J"), klasse, pos, u("Name%1").arg(pos), feld));
            }
        }
    }

    // The class's position in the class directory (1-based).
    int klassenNr() const
    {
        for (int i = 1; i <= g.KlVerzAnzahl; ++i)
            if (g.KlVerzName[size_t(i)].trimmed() == klasse)
                return i;
        return 0;
    }

    bool karte(int pos)
    {
        g.KlSchuelerPos = pos;
        SchuelerLesen(g, pos);
        return render::ZeugnisJob(g, 2, qint16(pos)).erledigt;
    }
};

void BM_EineKarteAlsPdf(benchmark::State& state)
{
    Klasse k(1);
    if (!k.karte(1)) {
        state.SkipWithError("card failed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(k.karte(1));
    state.SetLabel("Gymnasium card of one page, own remarks");
}
BENCHMARK(BM_EineKarteAlsPdf)->Unit(benchmark::kMillisecond);

void BM_ZweiseitigeKarteAlsPdf(benchmark::State& state)
{
    Klasse k(1, true);
    if (!k.karte(1)) {
        state.SkipWithError("card failed");
        return;
    }
    render::SpeicherDokument dok;
    qint16 abbruch = 0;
    render::ZeugnisSchritte s = render::SchritteFuer({});
    s.ausgabe = nullptr;
    render::ZeugnisDrucken(k.g, 2, 1, abbruch, dok, s);
    for (auto _ : state)
        benchmark::DoNotOptimize(k.karte(1));
    state.counters["Seiten"] = dok.dokument().SeitenZahl();
    state.SetLabel("primary grade 3, per-field remarks");
}
BENCHMARK(BM_ZweiseitigeKarteAlsPdf)->Unit(benchmark::kMillisecond);

// The same card filled without output, and its page count: where the time of a card goes.
void BM_EineKarteNurFuellen(benchmark::State& state)
{
    Klasse k(1);
    k.g.KlSchuelerPos = 1;
    SchuelerLesen(k.g, 1);
    int seiten = 0;
    for (auto _ : state) {
        render::SpeicherDokument dok;
        render::ZeugnisSchritte s = render::SchritteFuer({});
        s.ausgabe = nullptr;
        qint16 abbruch = 0;
        render::ZeugnisDrucken(k.g, 2, 1, abbruch, dok, s);
        seiten = dok.dokument().SeitenZahl();
    }
    state.counters["Seiten"] = seiten;
}
BENCHMARK(BM_EineKarteNurFuellen)->Unit(benchmark::kMillisecond);

// Loading the card's template alone.
void BM_VorlageLaden(benchmark::State& state)
{
    Klasse k(1);
    const QString datei = QString::fromUtf8(VELTO_BIN_DIR) + u("/Zeugnisse/JZGYMNEU.rtf");
    for (auto _ : state) {
        richtext::Document d;
        if (!DateiLaden(d, datei))
            state.SkipWithError("template missing");
    }
}
BENCHMARK(BM_VorlageLaden)->Unit(benchmark::kMillisecond);

void BM_KlasseVon30AlsPdf(benchmark::State& state)
{
    Klasse k(30);
    for (auto _ : state) {
        int fertig = 0;
        for (int pos = 1; pos <= 30; ++pos)
            fertig += k.karte(pos);
        if (fertig != 30)
            state.SkipWithError("a card failed");
    }
}
BENCHMARK(BM_KlasseVon30AlsPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The class selection's card service as the program installs it, for the PDF output (the
// editor window is the preview and printer port only, which the PDF output never uses).
class RenderDienst : public KartenDienst {
public:
    void zeugnisDrucken(VlGlobal& g, qint16 modus, qint16& pos, qint16& abbruch,
                        const render::DruckAuftrag& auftrag) override
    {
        abbruch = render::ZeugnisJob(g, modus, pos, auftrag).abbruch;
    }
    void bemerkListe(VlGlobal&, qint16&, qint16&, qint16&) override {}
};

// Every pupil of the chosen classes to PDF through the class run; the cards made.
int klassenlaufPdf(VlGlobal& g, const QList<int>& klassen)
{
    RenderDienst dienst;
    RecordingPrinterGuard drucker; // the run ends the line printer's job, which PDF cards leave empty
    g.zustand<Stapeldruck>().DruckLaeuft = -1;
    g.zustand<Stapeldruck>().PdfListe.clear();
    LaufAuswahl a;
    a.klassen = klassen;
    std::unique_ptr<KlassenJob> job = JobFuer(KlassenJobNr::Pdf, dienst);
    qint16 abbruch = 0;
    if (KlassenLauf(g, a, *job, abbruch, [](const QString&) { return true; }) != LaufEnde::Fertig)
        return 0;
    return int(g.zustand<Stapeldruck>().PdfListe.count(QStringLiteral("\r\n")));
}

// Acts in the class selection as a coordinator does: at its first showing the rows of
// `klassen` (all when empty) are chosen and the print button pressed; once the run is over
// the window is cancelled, which ends the batch. A run of cards into PDF files keeps the
// window open with where they went, so "cancel" follows the finished run in the window; a
// window that closed after its run and comes again is cancelled at that showing.
class Klassenauswahl : public QObject {
public:
    explicit Klassenauswahl(QList<int> klassen) : m_klassen(std::move(klassen)) { qApp->installEventFilter(this); }
    ~Klassenauswahl() override { qApp->removeEventFilter(this); }
    int gezeigt = 0;
    int laeufe = 0; // runs started with the print button

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* k = e->type() == QEvent::Show ? qobject_cast<KlLstA*>(o) : nullptr;
        if (!k)
            return false;
        const bool erstes = gezeigt++ == 0;
        QPointer<KlLstA> w(k);
        QTimer::singleShot(0, k, [this, w, erstes] {
            if (!w)
                return;
            if (!erstes) {
                w->Command2->click();
                return;
            }
            if (m_klassen.isEmpty())
                w->List1->selectAll();
            for (int zeile : m_klassen)
                w->List1->item(zeile)->setSelected(true);
            ++laeufe;
            w->Command1->click(); // returns when the run is over
            if (w && w->isVisible())
                w->Command2->click();
        });
        return false;
    }

private:
    QList<int> m_klassen;
};

// The program's services as the start sets them up; `karten` instead of the renderer's card
// service when given.
void programmDienste(std::shared_ptr<KartenDienst> karten = nullptr)
{
    VlGlobal dienste;
    ProgrammDiensteEinrichten(dienste);
    if (karten)
        setKartenDienst(std::move(karten));
}

// The batch "Zeugnisse (in PDF-Dateien)" for all pupils of a class, as the main menu runs it:
// the class selection window (shown offscreen) over `klassen`. The pupils listed as done.
int klassenauswahlPdf(VlGlobal& g, const QList<int>& klassen)
{
    RecordingPrinterGuard drucker;
    Klassenauswahl auswahl(klassen);
    ZeugnisStapelDrucken(g, Stapel::PdfAlle, MenueUmgebung{}, {});
    if (auswahl.laeufe != 1)
        return 0;
    return int(g.zustand<Stapeldruck>().PdfListe.count(QStringLiteral("\r\n")));
}

// The class of 30 to PDF, through the class run or through the class selection window with
// the program's card service: its time / 30 is the class path's card, to set beside
// BM_EineKarteAlsPdf.
void klasseVon30Pdf(benchmark::State& state, bool fenster)
{
    Klasse k(30);
    if (fenster)
        programmDienste();
    const int klasse = k.klassenNr(); // the window lists the classes in directory order
    int karten = 0;
    for (auto _ : state) {
        karten = fenster ? klassenauswahlPdf(k.g, {klasse - 1}) : klassenlaufPdf(k.g, {klasse});
        if (karten != 30) {
            state.SkipWithError("a card failed");
            return;
        }
    }
    state.counters["Karten"] = karten;
    state.counters["je_Karte"] = benchmark::Counter(double(karten) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_KlassenlaufPdfKlasseVon30(benchmark::State& state) { klasseVon30Pdf(state, false); }
void BM_KlassenauswahlPdfKlasseVon30(benchmark::State& state) { klasseVon30Pdf(state, true); }
BENCHMARK(BM_KlassenlaufPdfKlasseVon30)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KlassenauswahlPdfKlasseVon30)->Unit(benchmark::kMillisecond)->Iterations(3);

// The cost of a card, as callgrind counts it: a class run's steady card is the run of a class of
// 8 less that of a class of 4, divided by 4,
//   valgrind --tool=callgrind --toggle-collect='*schrittKartenlauf*' \
//       build/bench/bench_render --benchmark_filter='BM_KartenImKlassenlauf/Karten:8/schmal:0'
// (and Karten:4); with schmal:1 the templates' cells are at 60 % of their width, where grade words
// break and dashes are cut (every field changed and asked about again); a card outside a run (the card job alone, its template read for it) the run of
// BM_EineKarteAusserhalb with --toggle-collect='*schrittEineKarte*' divided by its iterations
// (the card before them, which loads fonts and program files once, is not counted). Each
// reports per card the layouts of its pages (richtext::pageLayouts: the pages laid out whole,
// or a change carried into them), the whole layouts of flows and pages (wholeLayouts) and the
// paragraphs laid out alone to tell where a field's lines wrap.
[[gnu::noipa]] int schrittKartenlauf(VlGlobal& g, int klasse) { return klassenlaufPdf(g, {klasse}); }
[[gnu::noipa]] bool schrittEineKarte(Klasse& k) { return k.karte(1); }

struct Layoutzaehler {
    quint64 seiten = richtext::pageLayouts();
    quint64 ganz = richtext::wholeLayouts();
    quint64 allein = richtext::paragraphsAlone();

    void melden(benchmark::State& state, double karten) const
    {
        state.counters["Seitenlayouts_je_Karte"] = double(richtext::pageLayouts() - seiten) / karten;
        state.counters["ganze_Layouts_je_Karte"] = double(richtext::wholeLayouts() - ganz) / karten;
        state.counters["Absaetze_allein_je_Karte"] = double(richtext::paragraphsAlone() - allein) / karten;
    }
};

// The program folder with its templates' cells at 60 % of their width: grade words break at
// syllables and the dashes of empty lines are cut, each field asked about again and again.
QString schmalerProgrammordner()
{
    static QTemporaryDir ordner;
    static const bool bereit = [] {
        const QString gebaut = QString::fromUtf8(VELTO_BIN_DIR) + u("/");
        QDir().mkpath(ordner.filePath(u("Zeugnisse")));
        bool ok = ordner.isValid();
        for (const QString& n : QDir(gebaut).entryList(QDir::Files))
            ok = ok && QFile::copy(gebaut + n, ordner.filePath(n));
        static const QRegularExpression kante(QStringLiteral("\\\\cellx(-?\\d+)"));
        for (const QString& n : QDir(gebaut + u("Zeugnisse")).entryList(QDir::Files)) {
            QFile von(gebaut + u("Zeugnisse/") + n);
            QFile nach(ordner.filePath(u("Zeugnisse/") + n));
            ok = ok && von.open(QIODevice::ReadOnly) && nach.open(QIODevice::WriteOnly);
            QString text = QString::fromLatin1(von.readAll());
            if (n.endsWith(u(".rtf"))) {
                QString aus;
                qsizetype bis = 0;
                for (auto it = kante.globalMatch(text); it.hasNext();) {
                    const QRegularExpressionMatch m = it.next();
                    aus += text.mid(bis, m.capturedStart() - bis) + u("\\cellx%1").arg(m.captured(1).toInt() * 6 / 10);
                    bis = m.capturedEnd();
                }
                text = aus + text.mid(bis);
            }
            ok = ok && nach.write(text.toLatin1()) == text.size();
        }
        return ok;
    }();
    return bereit ? ordner.path() + u("/") : QString();
}

void BM_KartenImKlassenlauf(benchmark::State& state)
{
    const int n = int(state.range(0));
    Klasse k(n);
    if (state.range(1)) {
        k.g.PrgPfad = schmalerProgrammordner();
        if (k.g.PrgPfad.isEmpty()) {
            state.SkipWithError("no narrow program folder");
            return;
        }
    }
    const int klasse = k.klassenNr();
    double karten = 0;
    const Layoutzaehler vorher;
    for (auto _ : state) {
        const int gemacht = schrittKartenlauf(k.g, klasse);
        if (gemacht != n) {
            state.SkipWithError("a card failed");
            return;
        }
        karten += gemacht;
    }
    vorher.melden(state, karten);
}
BENCHMARK(BM_KartenImKlassenlauf)
    ->ArgsProduct({{4, 8}, {0, 1}})
    ->ArgNames({"Karten", "schmal"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_EineKarteAusserhalb(benchmark::State& state)
{
    Klasse k(1);
    if (!k.karte(1)) {
        state.SkipWithError("card failed");
        return;
    }
    double karten = 0;
    const Layoutzaehler vorher;
    for (auto _ : state) {
        if (!schrittEineKarte(k)) {
            state.SkipWithError("card failed");
            return;
        }
        ++karten;
    }
    vorher.melden(state, karten);
}
BENCHMARK(BM_EineKarteAusserhalb)->Unit(benchmark::kMillisecond)->Iterations(4);

// A card service that makes no card: what the class selection window and its run cost per
// pupil besides the card.
class OhneKarten : public KartenDienst {
public:
    int karten = 0;
    void zeugnisDrucken(VlGlobal&, qint16, qint16&, qint16&, const render::DruckAuftrag&) override { ++karten; }
    void bemerkListe(VlGlobal&, qint16&, qint16&, qint16&) override {}
};

void BM_KlassenauswahlOhneKartenKlasseVon30(benchmark::State& state)
{
    Klasse k(30);
    auto dienst = std::make_shared<OhneKarten>();
    programmDienste(dienst);
    const int zeile = k.klassenNr() - 1;
    for (auto _ : state) {
        dienst->karten = 0;
        klassenauswahlPdf(k.g, {zeile});
        if (dienst->karten != 30) {
            state.SkipWithError("the run did not reach every pupil");
            break;
        }
    }
    programmDienste();
    state.counters["Schueler"] = 30;
}
BENCHMARK(BM_KlassenauswahlOhneKartenKlasseVon30)->Unit(benchmark::kMillisecond)->Iterations(20);

// A remark file made to keep a layout busy: one paragraph of 150,000 short words (900 KB)
// between wide indents, on a page 2,000 twips high (read on A4). As a document it is laid out
// (some 400 pages); in a remark field, whose width leaves the words a line or two each, it is
// refused as too long when it is read at that width, before any layout. The class run's card
// beside the document path: the run may spend no more on it.
QByteArray feindlicheBemerkung()
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\paperh2000\\pard\\li4200\\ri4200\\f0\\fs20 ";
    rtf.reserve(rtf.size() + 150000 * 6 + 2);
    for (int i = 0; i < 150000; ++i)
        rtf += "abcde ";
    return rtf + "}";
}

void BM_FeindlicheBemerkungImKlassenlauf(benchmark::State& state)
{
    Klasse k(1, true);
    {
        QFile f(k.g.DatPfad + BemerkungsdateiName(u("J"), k.klasse, 1, u("Name1"), 1));
        f.open(QIODevice::WriteOnly);
        f.write(feindlicheBemerkung());
    }
    int karten = -1;
    for (auto _ : state)
        karten = klassenlaufPdf(k.g, {k.klassenNr()});
    if (karten != 0)
        state.SkipWithError("the card was made");
    state.SetLabel("the card refused: the remark too long at its field's width");
}
BENCHMARK(BM_FeindlicheBemerkungImKlassenlauf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FeindlicheBemerkungAlsDokument(benchmark::State& state)
{
    anwendung();
    QTemporaryDir dir;
    const QString pfad = dir.path() + u("/bemerkung.rtf");
    {
        QFile f(pfad);
        f.open(QIODevice::WriteOnly);
        f.write(feindlicheBemerkung());
    }
    richtext::Result r;
    int seiten = 0;
    for (auto _ : state) {
        richtext::Document d;
        r = DateiLaden(d, pfad, richtext::FormatRtf, -1, richtext::PageGeometry::Stored);
        seiten = r ? d.SeitenZahl() : 0;
    }
    state.counters["Seiten"] = seiten;
    state.SetLabel(r ? "laid out" : r.error.toStdString());
}
BENCHMARK(BM_FeindlicheBemerkungAlsDokument)->Unit(benchmark::kMillisecond)->Iterations(3);

// All pupils of the large generated data set (2,000 pupils in 80 classes) to PDF, through
// the class run or through the class selection window with every class chosen.
void grosserDatensatzPdf(benchmark::State& state, bool fenster)
{
    anwendung();
    ScriptedDialogsGuard dialoge;
    VlGlobal g;
    if (!bench::DatensatzOrdner::get().laden(g)) {
        state.SkipWithError("data set not loaded");
        return;
    }
    LadeFaecher(g);
    g.PrgPfad = QString::fromUtf8(VELTO_BIN_DIR) + u("/");
    if (fenster)
        programmDienste();
    QList<int> klassen;
    for (int i = 1; i <= g.KlVerzAnzahl; ++i)
        klassen << i;
    int karten = 0;
    for (auto _ : state)
        karten = fenster ? klassenauswahlPdf(g, {}) : klassenlaufPdf(g, klassen);
    if (karten == 0 && !dialoge->messages().isEmpty())
        state.SkipWithError(dialoge->messages().first().text.toStdString().c_str());
    state.counters["Karten"] = karten;
}
void BM_KlassenlaufPdfGrosserDatensatz(benchmark::State& state) { grosserDatensatzPdf(state, false); }
void BM_KlassenauswahlPdfGrosserDatensatz(benchmark::State& state) { grosserDatensatzPdf(state, true); }
BENCHMARK(BM_KlassenlaufPdfGrosserDatensatz)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KlassenauswahlPdfGrosserDatensatz)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- A large school's data folder ---

[[gnu::noipa]] int schrittKlassenlauf(VlGlobal& g, int klasse) { return klassenlaufPdf(g, {klasse}); }
[[gnu::noipa]] bool schrittKlasseAusgeben(VlGlobal& g, int klasse, const QString& archiv)
{
    return KlasseAusgeben(g, klasse, archiv, {});
}

void zaehlerSetzen(benchmark::State& state, const testing::Aufrufe& gezaehlt)
{
    state.counters["Listungen"] = benchmark::Counter(double(gezaehlt.listungen), benchmark::Counter::kAvgIterations);
    state.counters["Syncs"] = benchmark::Counter(double(gezaehlt.syncs), benchmark::Counter::kAvgIterations);
}

// The class of 30 to PDF through the class run.
void BM_KlassenlaufImGrossenOrdner(benchmark::State& state)
{
    Klasse k(30, false, int(state.range(0)));
    testing::ordnerZaehlen(k.g.DatPfad);
    const int klasse = k.klassenNr();
    testing::Aufrufe gezaehlt;
    for (auto _ : state) {
        const testing::Aufrufe vor = testing::aufrufe();
        const int karten = schrittKlassenlauf(k.g, klasse);
        gezaehlt = gezaehlt + (testing::aufrufe() - vor);
        if (karten != 30) {
            state.SkipWithError("a card failed");
            return;
        }
    }
    zaehlerSetzen(state, gezaehlt);
}
BENCHMARK(BM_KlassenlaufImGrossenOrdner)
    ->Arg(0)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The class of 30 exported as a class archive ("Klasse ausgeben"), a new archive each time.
void BM_KlasseAusgebenImGrossenOrdner(benchmark::State& state)
{
    Klasse k(30, false, int(state.range(0)));
    testing::ordnerZaehlen(k.g.DatPfad);
    const int klasse = k.klassenNr();
    const QString aus = k.dir.path() + u("/aus/");
    QDir().mkpath(aus);
    testing::Aufrufe gezaehlt;
    int nr = 0;
    for (auto _ : state) {
        const QString archiv = aus + u("klasse%1.zip").arg(++nr);
        const testing::Aufrufe vor = testing::aufrufe();
        const bool ok = schrittKlasseAusgeben(k.g, klasse, archiv);
        gezaehlt = gezaehlt + (testing::aufrufe() - vor);
        if (!ok || !QFileInfo(archiv).isFile()) {
            state.SkipWithError(k.dialoge->messages().isEmpty()
                                    ? "the export failed"
                                    : k.dialoge->messages().last().text.toStdString().c_str());
            return;
        }
    }
    zaehlerSetzen(state, gezaehlt);
}
BENCHMARK(BM_KlasseAusgebenImGrossenOrdner)
    ->Arg(0)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

} // namespace
