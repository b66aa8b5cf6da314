// The editor window from the main menu on the demo installation: "&TxWord-Editor" opens it
// empty and maximised; the sample document of the program folder opens in it with its two
// pages, its header and its image, and the window closes without a question. A card shown in
// the window takes its own page along.
#include "TxHilfe.h"
#include "entry/DemoUmgebung.h"

#include "editor/EditorZustand.h"
#include "editor/ui/TxWord.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/richtext/ui/Leisten.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/dienste/LadeDaten.h"
#include "records/VlGlobal.h"
#include "records/testing/DemoDatensatz.h"
#include "app/MDIZeugn.h"
#include "render/ZeugnisAusgabe.h"
#include "render/ZeugnisDokument.h"
#include "render/ui/ZeugnisFenster.h"
#include "platform/richtext/TextFlow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velto;
using namespace velto::test;

namespace {
QByteArray lesen(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestTxWordDemo : public QObject {
    Q_OBJECT

private slots:
    void hauptmenueOeffnetDenEditorMitDemDemodokument()
    {
        // The demo data set as the build writes it, and the program folder's sample document.
        QTemporaryDir tmp;
        const QString prg = tmp.path() + QStringLiteral("/Programm/");
        QVERIFY(DemoDatensatzAnlegen(prg));
        const QString quelle = qEnvironmentVariable("VELTO_SOURCE_DIR") + QStringLiteral("/data/program/Beispieldokument.rtf");
        const QByteArray beispiel = lesen(quelle);
        QVERIFY(!beispiel.isEmpty());
        const QString installiert = qEnvironmentVariable("VELTO_PROGRAM_DIR") + QStringLiteral("/Beispieldokument.rtf");
        if (QFile::exists(installiert))
            QCOMPARE(lesen(installiert), beispiel); // the build ships it as it is
        QVERIFY(QFile::copy(quelle, prg + QStringLiteral("Beispieldokument.rtf")));

        ScriptedDialogsGuard dlg;
        VlGlobal g;
        g.PrgPfad = g.BasisPfad = prg;
        g.DatPfad = prg + QStringLiteral("Demodaten/");
        QCOMPARE(LadeDaten(g), LadeErgebnis::Geladen);

        MDIZeugn haupt(g);
        QAction* eintrag = haupt.menuEintrag(QStringLiteral("menuDatei_TX_Control"));
        QVERIFY(eintrag);
        QVERIFY(eintrag->isEnabled());

        dlg->answerFile(prg + QStringLiteral("Beispieldokument.rtf"));
        bool gesehen = false;
        imDialog<TxWord>([&](TxWord* w) {
            gesehen = true;
            QCOMPARE(w->windowTitle(), QStringLiteral("TxWord-Editor"));
            QVERIFY(w->isMaximized());
            QVERIFY(w->TXTextControl1->text().isEmpty());
            QVERIFY(w->mnuFile_Load->isEnabled());
            w->mnuFile_Load->trigger();
            richtext::TextControl& tx = *w->TXTextControl1;
            QCOMPARE(w->DokumentName, prg + QStringLiteral("Beispieldokument.rtf"));
            QCOMPARE(tx.SeitenZahl(), 2);
            QVERIFY(tx.KopfFussArten() & 1);
            QVERIFY(tx.dokument().kopfFuss(1)->text().startsWith(QStringLiteral("Grundschule Velto-Demo")));
            QVERIFY(!tx.dokument().body().context()->images.isEmpty());
            QCOMPARE(tx.RandLinks(), 1417);
            QVERIFY(w->TMvorhanden(QStringLiteral("Klasse")));
            // The window shows it: the status bar tells two pages, the control paints the text.
            QTRY_VERIFY(w->TXStatusBar1->text().contains(QStringLiteral("von 2")));
            const QImage bild = w->grab().toImage();
            QVERIFY(!bild.isNull());
            QCOMPARE(g.zustand<EditorZustand>().TxGeaendert, qint16(0));
            w->menuEintrag(QStringLiteral("mnuFile_Exit"))->trigger();
        });
        eintrag->trigger();
        QVERIFY(gesehen);
        QVERIFY(dlg->messages().isEmpty());
        // Discarded when it has closed.
        QVERIFY(!TxWord::instanz());
    }

    // A card shown in the editor window goes over with its own page and is laid out once,
    // at that page; it comes back with the page it had.
    void karteImEditorfensterMitIhrerSeite()
    {
        testing::DemoUmgebung demo(QStringLiteral("Demodaten"));
        QVERIFY(demo.bereit);
        VlGlobal& g = demo.g;

        render::SpeicherDokument karte;
        richtext::Document& d = karte.dokument();
        d.setPapierBreite(8391); // A5, margins unlike the window's
        d.setPapierHoehe(11906);
        d.setRandLinks(700);
        d.setRandRechts(900);
        d.setRandOben(1000);
        d.setRandUnten(1100);
        d.body().setText(QStringLiteral("Jahreszeugnis\nKim arbeitet mit großer Sorgfalt."));
        d.SeitenZahl(); // laid out as the renderer leaves it

        // What the empty window costs on its own.
        quint64 vorher = richtext::wholeLayouts();
        TxWord::laden(g);
        const quint64 leer = richtext::wholeLayouts() - vorher;
        QVERIFY(TxWord::entladen());

        const render::DruckAuftrag a = render::MitEditorFenster(g, render::DruckAuftrag{});
        QVERIFY(a.vorschau);
        vorher = richtext::wholeLayouts();
        quint64 imFenster = 0;
        imDialog<TxWord>([&](TxWord* w) {
            imFenster = richtext::wholeLayouts() - vorher;
            const richtext::Document& f = w->TXTextControl1->dokument();
            QCOMPARE(f.PapierBreite(), 8391);
            QCOMPARE(f.RandLinks(), 700);
            QCOMPARE(f.RandUnten(), 1100);
            QVERIFY(f.body().text().startsWith(QStringLiteral("Jahreszeugnis")));
        });
        a.vorschau(karte, 1);
        QCOMPARE(imFenster - leer, quint64(1)); // the window's pages, not the card once more
        QCOMPARE(d.PapierBreite(), 8391);
        QCOMPARE(d.PapierHoehe(), 11906);
        QCOMPARE(d.RandRechts(), 900);
        QCOMPARE(d.RandOben(), 1000);
        QVERIFY(d.body().text().startsWith(QStringLiteral("Jahreszeugnis")));
    }
};

QTEST_MAIN(TestTxWordDemo)
#include "test_txword_demo.moc"
