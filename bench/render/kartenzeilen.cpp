// Every report card of the demo data sets as a class run makes it, each pupil's card six times,
// his grades moved on by none to five (a "1" becomes a "2" and so on, a "6" a "1") so that every
// grade word stands in every grade cell; all again with the templates' cells at 60 % of their
// width, where grade words break and the dashes of empty lines are cut. For each card the text
// of every line of its pages, page by page with the line's place on its page, and a checksum of
// its PDF (the same in every run of a build only with QT_HASH_SEED=0). Two builds' outputs compared tell whether a change left every card as
// it was, line for line.
//
//   VELTO_PROGRAM_DIR=build/bin/ QT_QPA_PLATFORM=offscreen build/bench/kartenzeilen > zeilen.txt
//   ... kartenzeilen <folder>   also writes each card's PDF into <folder>
//
// Uses only what the renderer and the rich-text layer give every caller, so that it builds on
// older states of the code as well.
#include "bench/common/BenchAnwendung.h"
#include "platform/printer/RecordingPrinter.h"
#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/Fonts.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/ZeugnisDienste.h"
#include "render/ZeugnisAusgabe.h"
#include "reporttext/Stapeldruck.h"
#include "lists/Klassenlauf.h"
#include "tests/entry/DemoUmgebung.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdio>

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

void ausgeben(const QString& zeile)
{
    const QByteArray b = zeile.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fputc('\n', stdout);
}

// The lines of the card's body as its pages hold them: per line its page, its place on the page
// (twips from the top left corner) and its text, optional hyphens shown as "~".
QStringList zeilen(const richtext::Document& d)
{
    QStringList out;
    const richtext::TextFlow& f = d.body();
    const QTextDocument* qt = f.qt();
    for (QTextBlock b = qt->begin(); b.isValid(); b = b.next()) {
        if (b.length() <= 1)
            continue;
        const int ende = b.position() + b.length() - 1;
        std::vector<int> anfaenge{b.position()};
        for (const int w : d.wrapsWithin(b.position(), ende - 1))
            anfaenge.push_back(w);
        for (size_t i = 0; i < anfaenge.size(); ++i) {
            const int von = anfaenge[i];
            const int bis = i + 1 < anfaenge.size() ? anfaenge[i + 1] : ende;
            QString text = f.textRange(von, bis - von);
            text.replace(QChar(0x00AD), QLatin1Char('~')).replace(QChar(31), QLatin1Char('~'));
            const richtext::Document::PagePoint p = d.pagePointOf(von);
            out << u("  S%1 %2/%3 %4").arg(p.page).arg(p.x).arg(p.y).arg(text);
        }
    }
    return out;
}

// The renderer's card job for each pupil of the run, printed: the "printer" writes down the
// card's lines and PDF. With `varianten`, each pupil's card again with his grades moved on.
class ZeilenDienst : public KartenDienst {
public:
    QString satz;
    QString klasse;
    QString pdfOrdner;
    int varianten = 0;
    int karten = 0;

    void zeugnisDrucken(VlGlobal& g, qint16, qint16& pos, qint16& abbruch, const render::DruckAuftrag& a) override
    {
        const QString noten = g.AktSchueler.zeugnisdaten(SchuelerSatz::Z_NOTEN);
        for (int v = 0; v <= varianten; ++v) {
            QString n = noten;
            for (QChar& c : n)
                if (c >= u'1' && c <= u'6')
                    c = QChar(u'1' + (c.unicode() - u'1' + v) % 6);
            g.AktSchueler.setZeugnisdaten(SchuelerSatz::Z_NOTEN, n);
            ZeugnisTeileAusSatz(g.AktSchueler, g.ZeugnisTeile);
            render::DruckAuftrag auftrag = a;
            const QString kopf = u("== %1 %2 %3 %4 v%5").arg(satz, klasse).arg(pos).arg(g.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed()).arg(v);
            auftrag.drucker = [&, kopf](richtext::Document& d, int, int, bool) {
                const QByteArray pdf = richtext::pdfOf(d);
                ausgeben(kopf + u(" Seiten %1 pdf %2").arg(d.SeitenZahl()).arg(QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Md5).toHex())));
                for (const QString& z : zeilen(d))
                    ausgeben(z);
                if (!pdfOrdner.isEmpty()) {
                    QFile datei(pdfOrdner + u("/%1_%2_%3_v%4.pdf").arg(satz, klasse).arg(pos).arg(v));
                    if (datei.open(QIODevice::WriteOnly))
                        datei.write(pdf);
                }
                ++karten;
                return richtext::Result{};
            };
            const render::ZeugnisJobErgebnis e = render::ZeugnisJob(g, 3, pos, auftrag);
            abbruch = e.abbruch;
            if (e.status != render::ZeugnisStatus::Gefuellt)
                ausgeben(kopf + u(" kein Zeugnis"));
        }
        g.AktSchueler.setZeugnisdaten(SchuelerSatz::Z_NOTEN, noten);
        ZeugnisTeileAusSatz(g.AktSchueler, g.ZeugnisTeile);
    }
    void bemerkListe(VlGlobal&, qint16&, qint16& abbruch, qint16&) override { abbruch = -1; }
};

// The templates of the program folder as the build wrote them into the data set's program
// folder; `schmal`: each template's cells at 60 % of their width, so that grade words and the
// dashes of empty lines no longer fit their cells.
void vorlagenKopieren(const VlGlobal& g, bool schmal)
{
    const QString gebaut = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR")) + u("Zeugnisse/");
    static const QRegularExpression kante(QStringLiteral("\\\\cellx(-?\\d+)"));
    for (const QString& n : QDir(gebaut).entryList(QDir::Files)) {
        QFile von(gebaut + n);
        QFile nach(g.PrgPfad + u("Zeugnisse/") + n);
        if (!von.open(QIODevice::ReadOnly) || !nach.open(QIODevice::WriteOnly | QIODevice::Truncate))
            continue;
        QByteArray inhalt = von.readAll();
        if (schmal && n.endsWith(u(".rtf"))) {
            QString text = QString::fromLatin1(inhalt);
            QString aus;
            qsizetype bis = 0;
            for (auto it = kante.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                aus += text.mid(bis, m.capturedStart() - bis) + u("\\cellx%1").arg(m.captured(1).toInt() * 6 / 10);
                bis = m.capturedEnd();
            }
            inhalt = (aus + text.mid(bis)).toLatin1();
        }
        nach.write(inhalt);
    }
}

} // namespace

int main(int argc, char** argv)
{
    velto::bench::benchAnwendung<QApplication>("kartenzeilen");
    richtext::setUpFonts();
    const QString pdfOrdner = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!pdfOrdner.isEmpty())
        QDir().mkpath(pdfOrdner);
    int karten = 0;
    for (const bool schmal : {false, true})
    for (const char* satz : {"Demodaten", "Demodaten_VS_2013", "Demodaten_SVS", "Demodaten_RS", "Demodaten_GY", "Demodaten_BS"}) {
        // VELTO_KARTENZEILEN_SATZ names one set (with "_schmal" its narrow pass) to run alone.
        const QString nur = qEnvironmentVariable("VELTO_KARTENZEILEN_SATZ");
        if (!nur.isEmpty() && nur != u(satz) + (schmal ? u("_schmal") : QString()))
            continue;
        RecordingPrinterGuard drucker;
        velto::testing::DemoUmgebung demo(u(satz));
        if (!demo.bereit) {
            ausgeben(u("!! %1 nicht geladen").arg(u(satz)));
            return 2;
        }
        VlGlobal& g = demo.g;
        vorlagenKopieren(g, schmal);
        auto dienst = std::make_shared<ZeilenDienst>();
        dienst->satz = u(satz) + (schmal ? u("_schmal") : QString());
        dienst->pdfOrdner = pdfOrdner;
        // Every class generated anew: each pupil in six grade variants.
        dienst->varianten = 5;
        for (int i = 1; i <= g.KlVerzAnzahl; ++i) {
            dienst->klasse = g.KlVerzName[size_t(i)].trimmed();
            setKartenDienst(dienst);
            LaufAuswahl wahl;
            wahl.modus = 1;
            wahl.klassen = {i};
            g.zustand<Stapeldruck>().DruckLaeuft = -1;
            const std::unique_ptr<KlassenJob> job = JobFuer(KlassenJobNr::Pdf, kartenDienst());
            qint16 abbruch = 0;
            const LaufEnde ende = KlassenLauf(g, wahl, *job, abbruch);
            setKartenDienst({});
            if (ende != LaufEnde::Fertig)
                ausgeben(u("!! %1 %2: Lauf endete mit %3").arg(dienst->satz, dienst->klasse).arg(int(ende)));
        }
        karten += dienst->karten;
    }
    ausgeben(u("## %1 Karten").arg(karten));
    return 0;
}
