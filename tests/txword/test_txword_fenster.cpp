// The editor window TxWord under the offscreen platform: toolbar enabling, the closing
// questions, text marks and Ctrl+T, Save As (RTF and PDF) and Open (at the stored page,
// laid out once), printing, the preview, page setup, frames, header and footer, the
// text-mark dialogs and the hand-back.
#include "TxHilfe.h"

#include "editor/EditorZustand.h"
#include "editor/Textmarken.h"
#include "editor/ui/Druckdienst.h"
#include "editor/ui/FrmPrintPreview.h"
#include "editor/ui/TxDialoge.h"
#include "editor/ui/TxTextmarken.h"
#include "editor/ui/TxWord.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/ui/Dialoge.h"
#include "platform/richtext/ui/Leisten.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/dienste/DruckEinst.h"
#include "records/VlGlobal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace velto;
using namespace velto::test;
using richtext::TextControl;

namespace {

// A document of about n pages.
QString seitenText(int seiten)
{
    // Builds 50 lines per page less ten, one paragraph each: for seiten = 3 the loop makes 140
    // lines, "Zeile 1 des Beispiels" to "Zeile 140 des Beispiels". How many pages they fill
    // depends on the page and margins, so callers check SeitenZahl() >= 3 or compare with a
    // reference document rather than expect an exact count.
    QStringList zeilen;
    for (int i = 1; i <= seiten * 50 - 10; ++i)
        zeilen << QStringLiteral("Zeile %1 des Beispiels").arg(i);
    // Joined with '\n' and no trailing newline, so every line is its own paragraph and the text
    // ends on the last line.
    return zeilen.join(QLatin1Char('\n'));
}

// Puts a mark over every occurrence of each name, in text order.
void markenSetzen(TextControl& tx, const QStringList& namen)
{
    // Marks are set name by name, but each is a field at its own position, so TextmarkenListe
    // reports them in text order: "Name besucht Klasse; Name ..." gives Name, Klasse, Name.
    for (const QString& n : namen) {
        int ab = 0;
        for (;;) {
            // The text is searched again on each pass, and the search goes on after the end of the
            // previous match, so overlapping occurrences get no second mark.
            const int p = tx.text().indexOf(n, ab);
            if (p < 0)
                break;
            // A selection over the occurrence turns into a field with FeldEinfuegen; the tests
            // that follow show that the visible text stays as it was.
            tx.setSelStart(p);
            tx.setSelLength(int(n.size()));
            // A returned id of 0 means no field was made; QVERIFY then records the failure and
            // leaves this helper.
            QVERIFY(tx.FeldEinfuegen(QString()) != 0);
            ab = p + int(n.size());
        }
    }
    // Leaves the caret at the start of the text. textmarkenDialoge relies on this: its inserted
    // title goes in before all the marks.
    tx.setSelStart(0);
}

// Counts the paint events of a widget.
class Malzaehler : public QObject {
public:
    // Counts up from whatever the test last set; linealFolgtDenRaendern sets it to zero just
    // before the change it watches.
    int anzahl = 0;
    // The return value is false, so every event, paints included, still reaches the watched
    // widget; the filter only counts.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++anzahl;
        return false;
    }
};

// Pixels in the colour the control marks a selection with.
int markiertePunkte(const QImage& bild)
{
    // Counts only exact matches of the selection colour, so anti-aliased edge pixels in other
    // shades are not counted. Any count above zero shows that a selection is painted.
    int n = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            n += bild.pixel(x, y) == qRgb(173, 214, 255);
    return n;
}

} // namespace

// The slots run in order, with init before and cleanup after each. The temporary folder belongs to
// the object and lasts for all slots, so files of earlier slots stay in it; the global data and
// the scripted dialogs are made fresh for every slot.
class TestTxWord : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // Held by pointer so that init can make a new one for each slot and cleanup can drop it after
    // the window is gone.
    std::unique_ptr<VlGlobal> g;
    std::unique_ptr<ScriptedDialogsGuard> dlg;

    // TxWord::laden returns the one loaded window and reuses it while it is loaded. With zeigen
    // false the window stays hidden, which toolbarRegeln needs to see the buttons of an unshown
    // window. The result of the wait is ignored; tests that need the window active wait for that
    // themselves.
    TxWord& fenster(bool zeigen = true)
    {
        TxWord& w = TxWord::laden(*g);
        if (zeigen) {
            w.show();
            (void)QTest::qWaitForWindowExposed(&w);
        }
        return w;
    }

private slots:
    void init()
    {
        // A fresh VlGlobal per slot, so settings such as KeineVorschauWarnung or the editor state
        // do not carry over from one slot to the next.
        g = std::make_unique<VlGlobal>();
        // Ends in "/" because file names are added to it directly, as with DatPfad + "PCLASS".
        g->DatPfad = tmp.path() + QStringLiteral("/");
        g->PrgPfad = g->DatPfad;
        dlg = std::make_unique<ScriptedDialogsGuard>();
    }

    // Clears the changed flag and the document name before unloading, so entladen asks no closing
    // question that no answer was scripted for. entladenFragtBeiAenderungen shows that it would
    // ask, and could refuse, otherwise.
    void cleanup()
    {
        if (TxWord* w = TxWord::instanz()) {
            g->zustand<EditorZustand>().TxGeaendert = 0;
            w->DokumentName.clear();
            QVERIFY(TxWord::entladen());
        }
        // Removes the printer factory, print dialog and print observer hooks set by the printing
        // slots, because their lambdas capture that slot's locals by reference.
        setDruckerFabrik({});
        setDruckDialog({});
        setDruckBeobachter({});
        dlg.reset();
        g.reset();
    }

    // The state is set to other values first (MassEinheit 0, TxGeaendert -1), so the checks below
    // show that laden itself writes 2 and 0.
    void ladenSetztDieStartwerte()
    {
        g->zustand<EditorZustand>().MassEinheit = 0;
        g->zustand<EditorZustand>().TxGeaendert = -1;
        TxWord& w = fenster(false);
        QCOMPARE(&w, TxWord::instanz());
        // A second laden while one window is loaded returns the same object, not a new window.
        QCOMPARE(&TxWord::laden(*g), &w); // a loaded window is reused
        QCOMPARE(w.windowTitle(), QStringLiteral("TxWord-Editor"));
        QCOMPARE(g->zustand<EditorZustand>().MassEinheit, qint16(2));
        QCOMPARE(g->zustand<EditorZustand>().TxGeaendert, qint16(0));
        QCOMPARE(w.KopfFussAktiv, 0);
        QVERIFY(!w.MDIChildVisible());
        QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(w.TXTextControl1->ButtonBarHandle() == w.TXButtonBar1);
        QVERIFY(w.TXTextControl1->StatusBarHandle() == w.TXStatusBar1);
        QVERIFY(w.menuEintrag("mnuView_ControlChars")->isChecked());
        QVERIFY(w.TXTextControl1->Steuerzeichen());
        // The buttons in their order, three of them off at the start.
        QStringList schluessel;
        // The toolbar's actions in the order the window adds them, identified by object name.
        for (QAction* a : w.Toolbar1->actions())
            schluessel << a->objectName();
        QCOMPARE(schluessel, QStringList({"Save", "Open", "Print", "Preview", "Cut", "Copy", "Paste", "Undo", "Redo",
                                          "Find", "BemSave", "HeaderProperties", "SwitchBetweenHeaderAndFooter"}));
        QVERIFY(!w.knopf("BemSave")->isEnabled());
        QVERIFY(!w.knopf("HeaderProperties")->isEnabled());
        QCOMPARE(w.knopf("BemSave")->toolTip(), QStringLiteral("Bemerkungen in Bemerkungsdateien speichern"));
        QVERIFY(!w.menuDatei_AerndernBem->isEnabled());
        QCOMPARE(w.menuDatei_AerndernBem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        // Every change of the document marks it changed.
        w.TXTextControl1->setText(QStringLiteral("neu"));
        // -1 marks the document changed and 0 unchanged; the editor state keeps this as qint16.
        QCOMPARE(g->zustand<EditorZustand>().TxGeaendert, qint16(-1));
    }

    void toolbarRegeln()
    {
        // The window is still hidden: the refresh turns the document buttons off, while Open keeps
        // its state.
        TxWord& w = fenster(false);
        TextControl& tx = *w.TXTextControl1;
        w.EnableToolbarButtons();
        for (const char* k : {"Save", "Print", "Preview", "Find", "Cut", "Copy", "Paste", "Undo", "Redo"})
            QVERIFY2(!w.knopf(k)->isEnabled(), k);
        QVERIFY(w.knopf("Open")->isEnabled()); // never touched by the refresh

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Only being shown enables Save, Print, Preview and Find; nothing else was changed since
        // the refresh above.
        for (const char* k : {"Save", "Print", "Preview", "Find"})
            QVERIFY2(w.knopf(k)->isEnabled(), k);
        tx.setFocus();
        QTest::keyClicks(&tx, QStringLiteral("Hallo Welt"));
        // The control has an undo step from typing. The checks below show that the window hides it
        // while DokumentName is empty.
        QVERIFY(tx.UndoArt() != 0);
        // Nothing selected: no cut and copy; no document name: no undo, whatever the control says.
        QVERIFY(!w.knopf("Cut")->isEnabled());
        QVERIFY(!w.knopf("Copy")->isEnabled());
        QVERIFY(!w.knopf("Undo")->isEnabled());
        QVERIFY(!w.menuEintrag("mnuEdit_Undo")->isEnabled());
        // A selection of five characters is enough for Cut and Copy to become enabled, with no
        // explicit refresh call.
        tx.setSelStart(0);
        tx.setSelLength(5);
        QVERIFY(w.knopf("Cut")->isEnabled());
        QVERIFY(w.knopf("Copy")->isEnabled());

        // Assigning the name triggers nothing by itself, so the refresh is called by hand before
        // Undo can show as enabled.
        w.DokumentName = tmp.filePath(QStringLiteral("a.rtf"));
        w.EnableToolbarButtons();
        QVERIFY(w.knopf("Undo")->isEnabled());
        QVERIFY(!w.knopf("Redo")->isEnabled());
        // The edit menu as it opens: captions from the undo kinds.
        w.BearbeitenAuffrischen();
        QCOMPARE(w.menuEintrag("mnuEdit_Undo")->text(), QStringLiteral("Rückgängig: Einfügen Text"));
        QCOMPARE(w.menuEintrag("mnuEdit_Redo")->text(), QStringLiteral("Wiederholen: nicht möglich"));
        QVERIFY(w.menuEintrag("mnuEdit_Undo")->isEnabled());
        QVERIFY(!w.menuEintrag("mnuEdit_Redo")->isEnabled());
        QVERIFY(w.menuEintrag("mnuEdit_Copy")->isEnabled());
        // With the name gone, the edit menu's Undo turns off again. Header properties stay off
        // because no header or footer is being edited.
        w.DokumentName.clear();
        w.BearbeitenAuffrischen();
        QVERIFY(!w.menuEintrag("mnuEdit_Undo")->isEnabled());
        QVERIFY(!w.knopf("HeaderProperties")->isEnabled());
    }

    void schliessfragen_data()
    {
        // One row per closing situation: an empty name stands for a preview with no file behind
        // it. geaendert is the changed flag, keineWarnung the stored KeineVorschauWarnung, antwort
        // the scripted answer, meldung the expected box text (empty for no box) and offen whether
        // the window stays visible.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("geaendert");
        QTest::addColumn<int>("keineWarnung");
        QTest::addColumn<int>("antwort");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<bool>("offen");

        // The named file is put into the question, as in "Der Text in [/d/a.rtf] wurde geändert."
        const QString speichern = QStringLiteral("Der Text in [%1] wurde geändert.\r\nWollen Sie die Änderungen speichern?");
        const QString warnung = QStringLiteral("Änderungen werden nicht gespeichert!\r\nWarnung in Zukunft unterlassen?");
        const int nein = int(MsgAnswer::No), abbr = int(MsgAnswer::Cancel);
        // Unchanged: no question. The scripted Cancel stays unused and the window closes.
        QTest::newRow("unverändert") << "/d/a.rtf" << 0 << 0 << abbr << QString() << false;
        QTest::newRow("Datei, Abbrechen") << "/d/a.rtf" << -1 << 0 << abbr << speichern.arg("/d/a.rtf") << true;
        // KeineVorschauWarnung 1 does not stop the save question for a named file; the switch only
        // applies to previews.
        QTest::newRow("Datei, Nein") << "/d/a.rtf" << -1 << 1 << nein << speichern.arg("/d/a.rtf") << false;
        // A changed preview asks the warning question instead; Cancel keeps the window open.
        QTest::newRow("Vorschau, Abbrechen") << "" << -1 << 0 << abbr << warnung << true;
        QTest::newRow("Vorschau, Nein") << "" << -1 << 0 << nein << warnung << false;
        // With the preview warning switched off, a changed preview closes with no box at all.
        QTest::newRow("Vorschau, Warnung abgestellt") << "" << -1 << 1 << abbr << QString() << false;
        QTest::newRow("Vorschau unverändert") << "" << 0 << 0 << abbr << QString() << false;
    }

    // Each row runs on a newly shown window whose name, changed flag and warning setting are set
    // just before closing.
    void schliessfragen()
    {
        QFETCH(QString, name);
        QFETCH(int, geaendert);
        QFETCH(int, keineWarnung);
        QFETCH(int, antwort);
        QFETCH(QString, meldung);
        QFETCH(bool, offen);
        TxWord& w = fenster();
        w.DokumentName = name;
        g->zustand<EditorZustand>().TxGeaendert = qint16(geaendert);
        g->KeineVorschauWarnung = qint16(keineWarnung);
        (*dlg)->answerMessage(MsgAnswer(antwort));
        w.close();
        // isVisible after close() tells whether the close was refused: true only for the rows
        // answered with Cancel.
        QCOMPARE(w.isVisible(), offen);
        if (meldung.isEmpty()) {
            QVERIFY((*dlg)->messages().isEmpty());
        } else {
            QCOMPARE((*dlg)->messages().size(), 1);
            QCOMPARE((*dlg)->lastMessage().text, meldung);
            QCOMPARE((*dlg)->lastMessage().title, QStringLiteral("Velto"));
            QCOMPARE((*dlg)->lastMessage().buttons, MsgButtons::YesNoCancel);
        }
        // No row reaches a file dialog: Cancel keeps the window open, and No closes it without
        // saving.
        QVERIFY((*dlg)->fileRequests().isEmpty());
    }

    void schliessenMitSpeichern()
    {
        TxWord& w = fenster();
        // setText alone marks the document changed; the check two lines on relies on that.
        w.TXTextControl1->setText(QStringLiteral("Geänderter Text"));
        w.DokumentName = tmp.filePath(QStringLiteral("alt.rtf"));
        QCOMPARE(g->zustand<EditorZustand>().TxGeaendert, qint16(-1));

        // Yes, then the save dialog is cancelled: the window stays open.
        (*dlg)->answerMessage(MsgAnswer::Yes);
        // Yes leads to the Save As request. With no file answer scripted the dialog counts as
        // cancelled, and the close is refused.
        w.close();
        QVERIFY(w.isVisible());
        QCOMPARE((*dlg)->fileRequests().size(), 1);
        QCOMPARE((*dlg)->fileRequests().first().title, QStringLiteral("Speichern Unter"));
        QCOMPARE((*dlg)->fileRequests().first().filter, QStringLiteral("Rich Text Format (*.rtf)"));
        // The proposed name is the file name of DokumentName without its folder.
        QCOMPARE((*dlg)->fileRequests().first().fileName, QStringLiteral("alt.rtf"));

        // Yes, a name without extension: saved as RTF, the window closes.
        (*dlg)->answerMessage(MsgAnswer::Yes);
        (*dlg)->answerFile(tmp.filePath(QStringLiteral("neu")));
        // The second close asks again and saves under the chosen name; "neu" has no extension, so
        // ".rtf" is added.
        w.close();
        QVERIFY(!w.isVisible());
        QVERIFY(QFileInfo::exists(tmp.filePath(QStringLiteral("neu.rtf"))));
        // After closing through a save the name is cleared, so the reused window does not keep
        // pointing at the file.
        QVERIFY(w.DokumentName.isEmpty());
        richtext::Document zurueck;
        // Reading the saved file back shows that the edited text, not just a file, was written.
        QVERIFY(DateiLaden(zurueck, tmp.filePath(QStringLiteral("neu.rtf"))));
        QCOMPARE(zurueck.body().text(), QStringLiteral("Geänderter Text"));
        // Closed through its question: unloading asks nothing more.
        QVERIFY(TxWord::entladen());
        // The two messages are the two closing questions of this slot; entladen added none.
        QCOMPARE((*dlg)->messages().size(), 2);
    }

    void vorschauwarnungAbstellen()
    {
        TxWord& w = fenster();
        // DokumentName is empty, so closing the changed text asks the preview warning question.
        w.TXTextControl1->setText(QStringLiteral("gerendert"));
        (*dlg)->answerMessage(MsgAnswer::Yes);
        // Yes answers "Warnung in Zukunft unterlassen?": the window closes without saving and the
        // warning is switched off.
        w.close();
        QVERIFY(!w.isVisible());
        QCOMPARE(g->KeineVorschauWarnung, qint16(1));
        // The print settings are written at once.
        QFile pclass(g->DatPfad + QStringLiteral("PCLASS"));
        QVERIFY(pclass.exists());
        velto::VlGlobal neu;
        neu.DatPfad = g->DatPfad;
        DruckEinstLaden(neu);
        QCOMPARE(neu.KeineVorschauWarnung, qint16(1));

        // The next changed preview closes without a question.
        w.show();
        w.TXTextControl1->setText(QStringLiteral("wieder"));
        // The message count stays at the single question from above: no second warning is shown.
        w.close();
        QVERIFY(!w.isVisible());
        QCOMPARE((*dlg)->messages().size(), 1);
    }

    void textmarkenMitGleichenNamenInFeldreihenfolge()
    {
        // A hidden window is enough; mark handling needs no painting.
        TxWord& w = fenster(false);
        TextControl& tx = *w.TXTextControl1;
        tx.setText(QStringLiteral("Name besucht Klasse; Name ist fleißig."));
        markenSetzen(tx, {QStringLiteral("Name"), QStringLiteral("Klasse")});
        QCOMPARE(TextmarkenListe(tx.flow()), QStringList({"Name", "Klasse", "Name"}));
        QVERIFY(w.TMvorhanden(QStringLiteral("Name")));
        // TMvorhanden compares names exactly: a different case or a trailing space finds nothing.
        QVERIFY(!w.TMvorhanden(QStringLiteral("name")));
        QVERIFY(!w.TMvorhanden(QStringLiteral("Klasse ")));
        // Cleared so the check further down shows that filling a mark sets the changed flag.
        g->zustand<EditorZustand>().TxGeaendert = 0;

        // SetzeTextmarke fills the first mark of that name in text order and replaces its text
        // with the value.
        QVERIFY(SetzeTextmarke(tx, QStringLiteral("Name"), QStringLiteral("Lena")));
        QCOMPARE(tx.text(), QStringLiteral("Lena besucht Klasse; Name ist fleißig."));
        QVERIFY(SetzeTextmarke(tx, QStringLiteral("Name"), QStringLiteral("Sie")));
        QVERIFY(SetzeTextmarke(tx, QStringLiteral("Klasse"), QStringLiteral("5/a")));
        QCOMPARE(tx.text(), QStringLiteral("Lena besucht 5/a; Sie ist fleißig."));
        // Both "Name" marks are used up: a third fill fails and leaves the text alone.
        QVERIFY(!SetzeTextmarke(tx, QStringLiteral("Name"), QStringLiteral("X")));
        QCOMPARE(tx.text(), QStringLiteral("Lena besucht 5/a; Sie ist fleißig."));
        // Filled marks no longer count as marks of that name.
        QVERIFY(!w.TMvorhanden(QStringLiteral("Name")));
        QCOMPARE(g->zustand<EditorZustand>().TxGeaendert, qint16(-1));
        // Each fill is an undo step of its own.
        tx.Undo();
        QCOMPARE(tx.text(), QStringLiteral("Lena besucht Klasse; Sie ist fleißig."));
    }

    void strgTAmEndeDesTextes()
    {
        TxWord& w = fenster();
        // Waits for the window to become active so the Ctrl+T shortcut reaches the control.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        TextControl& tx = *w.TXTextControl1;
        tx.setText(QStringLiteral("Zeugnis"));
        tx.setFocus();
        // 7 is the length of "Zeugnis": the caret stands at the end of the text with nothing
        // selected.
        tx.setSelStart(7);
        QTest::keyClick(&tx, Qt::Key_T, Qt::ControlModifier);
        // With no selection Ctrl+T inserts a mark whose text is a single space.
        QCOMPARE(tx.text(), QStringLiteral("Zeugnis "));
        // FeldNaechstes(0) gives the first field's id and FeldNaechstes(id) the one after it; 0
        // there means this is the only field.
        const int id = tx.FeldNaechstes(0);
        QVERIFY(id != 0);
        QCOMPARE(tx.FeldText(id), QStringLiteral(" "));
        QCOMPARE(tx.FeldNaechstes(id), 0);
        QCOMPARE(tx.SelLength(), 0);

        // A selection becomes a mark of its text ...
        tx.setSelStart(0);
        tx.setSelLength(7);
        // With seven characters selected Ctrl+T makes a mark of that text without changing the
        // text, so the list grows to "Zeugnis" and the space mark.
        QTest::keyClick(&tx, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(TextmarkenListe(tx.flow()), QStringList({"Zeugnis", " "}));
        QCOMPARE(tx.text(), QStringLiteral("Zeugnis "));
        // ... but not when a mark of that text exists.
        tx.setText(QStringLiteral("Zeugnis Zeugnis"));
        markenSetzen(tx, {QStringLiteral("Zeugnis")});
        tx.setText(tx.text()); // fresh text without marks
        tx.setSelStart(0);
        tx.setSelLength(7);
        // The first "Zeugnis" becomes a mark; the second selection holds the same text and is
        // refused with 0.
        QVERIFY(TextmarkeAusAuswahl(tx) != 0);
        tx.setSelStart(8);
        tx.setSelLength(7);
        QCOMPARE(TextmarkeAusAuswahl(tx), 0);
        // Only the mark from the first selection exists afterwards.
        QCOMPARE(TextmarkenListe(tx.flow()), QStringList({"Zeugnis"}));
    }

    void speichernAlsRtfUndPdf()
    {
        TxWord& w = fenster();
        TextControl& tx = *w.TXTextControl1;
        // The mark over "Name" is set so the read-back can check that marks survive a save to RTF.
        tx.setText(QStringLiteral("Zeugnis für Name"));
        markenSetzen(tx, {QStringLiteral("Name")});
        tx.setRandLinks(1417);
        tx.setRandOben(851);
        g->AktKlasse.setText(KlassenSatz::K_NAME, QStringLiteral("5/a"));
        g->AktSchueler.setText(SchuelerSatz::FAMILIENNAME, QStringLiteral("Huber"));
        g->ZeugnisTeile[1] = QStringLiteral("J");
        // Sets the window up as a preview of list position 3. With ZeugnisTeile[1] "J", class
        // "5/a" and family name "Huber", the proposed name becomes "J_5-a_3_Huber", with the
        // class's "/" written as "-".
        w.VorschauEinrichten(3); // the card of list position 3

        // RTF: the proposed name has no extension; the chosen type adds it.
        const QString ordner = tmp.filePath(QStringLiteral("Zeugnisdokument_5-a"));
        (*dlg)->answerSaveAs(ordner + QStringLiteral("/J_5-a_3_Huber"), QStringLiteral("Rich Text Format (*.rtf)"));
        // answerSaveAs gives both a path and the chosen filter; the filter decides the extension,
        // here ".rtf".
        QVERIFY(w.SpeichernAls());
        const QList<FileRequest> anfragen = (*dlg)->fileRequests();
        QCOMPARE(anfragen.size(), 1);
        QCOMPARE((*dlg)->calls.last().kind, ScriptedDialogs::Kind::SaveFileAs);
        QVERIFY(anfragen[0].confirmOverwrite);
        QCOMPARE(anfragen[0].title, QStringLiteral("Speichern Unter"));
        QCOMPARE(anfragen[0].filter, QStringLiteral("Rich Text Format (*.rtf);;PDF Format (*.pdf)"));
        QCOMPARE(anfragen[0].fileName, QStringLiteral("J_5-a_3_Huber"));
        // The folder offered is "Zeugnisdokument_" plus the class under the data folder; the paths
        // are compared as absolute paths so the form of the path does not matter.
        QCOMPARE(QDir(anfragen[0].directory).absolutePath(), QDir(ordner).absolutePath());
        const QString rtf = ordner + QStringLiteral("/J_5-a_3_Huber.rtf");
        QVERIFY(QFileInfo::exists(rtf));
        // A preview saved under a new name counts as unchanged, and DokumentName stays empty, so
        // the window is still in preview mode.
        QCOMPARE(g->zustand<EditorZustand>().TxGeaendert, qint16(0));
        QVERIFY(w.DokumentName.isEmpty());

        // Read back: text, mark and page geometry.
        richtext::Document zurueck;
        QVERIFY(DateiLaden(zurueck, rtf));
        QCOMPARE(zurueck.body().text(), QStringLiteral("Zeugnis für Name"));
        QCOMPARE(TextmarkenListe(zurueck.body()), QStringList({"Name"}));
        // DokumentAttribut 0 to 5 hold width, height, left, top, right and bottom in twips: 11906
        // is the window's A4 width, 1417 and 851 the margins set above.
        QCOMPARE(zurueck.DokumentAttribut(2), 1417);
        QCOMPARE(zurueck.DokumentAttribut(3), 851);
        QCOMPARE(zurueck.DokumentAttribut(0), 11906);
        // And into the window again through load.
        tx.setText(QString());
        tx.setRandLinks(0);
        g->zustand<EditorZustand>().TxGeaendert = -1;
        // load brings back text and margins but neither touches the changed flag nor takes the
        // file name over.
        QVERIFY(w.load(rtf));
        QCOMPARE(tx.text(), QStringLiteral("Zeugnis für Name"));
        QCOMPARE(tx.RandLinks(), 1417);
        QCOMPARE(g->zustand<EditorZustand>().TxGeaendert, qint16(-1)); // load leaves the flag alone
        QVERIFY(w.DokumentName.isEmpty());

        // PDF.
        (*dlg)->answerSaveAs(ordner + QStringLiteral("/J_5-a_3_Huber"), QStringLiteral("PDF Format (*.pdf)"));
        // The same base name with the PDF filter writes a second file next to the RTF.
        QVERIFY(w.SpeichernAls());
        QFile pdf(ordner + QStringLiteral("/J_5-a_3_Huber.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        // pdfSeiten counts the page objects in the file: the short text fits on one page.
        QVERIFY(pdfSeiten(pdf.fileName()) == 1);
        QCOMPARE(g->zustand<EditorZustand>().TxGeaendert, qint16(0));

        // A failed save is told and clears nothing.
        tx.setText(QStringLiteral("weiter"));
        // A name is set so the check below can show that a failed save leaves it.
        w.DokumentName = tmp.filePath(QStringLiteral("offen.rtf"));
        (*dlg)->answerSaveAs(tmp.filePath(QStringLiteral("fehlt/x.rtf")), QStringLiteral("Rich Text Format (*.rtf)"));
        QVERIFY(!w.SpeichernAls());
        QCOMPARE((*dlg)->messages().size(), 1);
        QCOMPARE((*dlg)->lastMessage().title, QStringLiteral("Velto"));
        QCOMPARE(g->zustand<EditorZustand>().TxGeaendert, qint16(-1));
        QCOMPARE(w.DokumentName, tmp.filePath(QStringLiteral("offen.rtf")));

        // A cancelled dialog changes nothing either.
        (*dlg)->answerSaveAs(QString(), QStringLiteral("PDF Format (*.pdf)"));
        QVERIFY(!w.SpeichernAls());
        QCOMPARE(g->zustand<EditorZustand>().TxGeaendert, qint16(-1));
        QCOMPARE(w.DokumentName, tmp.filePath(QStringLiteral("offen.rtf")));

        // Through the program's dialogs (as the toolbar button does it): a name with ".pdf".
        (*dlg)->answerFile(tmp.filePath(QStringLiteral("Ausgabe.PDF")));
        w.knopf("Save")->trigger();
        QVERIFY(QFileInfo::exists(tmp.filePath(QStringLiteral("Ausgabe.PDF"))));
        QCOMPARE(g->zustand<EditorZustand>().TxGeaendert, qint16(0));
    }

    void oeffnen()
    {
        const QString datei = tmp.filePath(QStringLiteral("brief.rtf"));
        {
            // The source file is written in a scope of its own, so its document is gone before the
            // window opens it.
            richtext::Document d;
            d.body().setText(QStringLiteral("Ein Brief"));
            QVERIFY(DateiSpeichern(d, datei));
        }
        TxWord& w = fenster();
        TextControl& tx = *w.TXTextControl1;
        tx.setText(QStringLiteral("ungespeichert"));
        w.DokumentName = tmp.filePath(QStringLiteral("alt.rtf"));

        // Edits are not thrown away without a question; Cancel keeps everything.
        (*dlg)->answerMessage(MsgAnswer::Cancel);
        // The document is changed and named, so Open first asks the save question; Cancel stops
        // before any file dialog.
        w.Oeffnen();
        QCOMPARE((*dlg)->lastMessage().text,
                 QStringLiteral("Der Text in [%1] wurde geändert.\r\nWollen Sie die Änderungen speichern?")
                     .arg(tmp.filePath(QStringLiteral("alt.rtf"))));
        QVERIFY((*dlg)->fileRequests().isEmpty());
        QCOMPARE(tx.text(), QStringLiteral("ungespeichert"));

        // A file that cannot be read: told, the old document and its name stay.
        (*dlg)->answerMessage(MsgAnswer::No);
        (*dlg)->answerFile(tmp.filePath(QStringLiteral("gibtsnicht.rtf")));
        // No skips saving and goes on to the file dialog, which returns a file that does not
        // exist.
        w.Oeffnen();
        // Three messages: the question answered Cancel, the question answered No, and the error
        // about the unreadable file.
        QCOMPARE((*dlg)->messages().size(), 3);
        QCOMPARE((*dlg)->lastMessage().title, QStringLiteral("Velto"));
        QCOMPARE(w.DokumentName, tmp.filePath(QStringLiteral("alt.rtf")));
        QCOMPARE(tx.text(), QStringLiteral("ungespeichert"));
        const FileRequest a = (*dlg)->fileRequests().last();
        QCOMPARE(a.title, QStringLiteral("Öffnen"));
        QCOMPARE(a.filter, QStringLiteral("Rich Text Format (*.rtf)"));
        // Open proposes the current name as well, with the RTF filter only.
        QCOMPARE(a.fileName, QStringLiteral("alt.rtf"));

        // Opened: name taken over, the document unchanged.
        (*dlg)->answerMessage(MsgAnswer::No);
        (*dlg)->answerFile(datei);
        w.Oeffnen();
        QCOMPARE(tx.text(), QStringLiteral("Ein Brief"));
        QCOMPARE(w.DokumentName, datei);
        // A freshly opened file counts as unchanged.
        QCOMPARE(g->zustand<EditorZustand>().TxGeaendert, qint16(0));

        // Unchanged: no question; a cancelled dialog changes nothing.
        const int vorher = int((*dlg)->messages().size());
        // Nothing changed and no file answer queued: no question is asked, and the dialog counts
        // as cancelled.
        w.Oeffnen();
        QCOMPARE(int((*dlg)->messages().size()), vorher);
        QCOMPARE(w.DokumentName, datei);
    }

    // The window opens a file at the page the file was saved with: the pages and the text
    // shown are laid out once at that page, also when the window's page was another.
    void ladenMitDerGespeichertenSeite_data()
    {
        QTest::addColumn<int>("breite");
        QTest::addColumn<int>("hoehe");
        // The four margins as one list, so each row states them in one place.
        QTest::addColumn<QList<int>>("raender"); // left, top, right, bottom
        QTest::addColumn<bool>("ersteSeiteVerschieden");
        // The window starts on A4 with 1417 twips all round.
        QTest::newRow("die Seite des Fensters") << 11906 << 16837 << QList<int>{1417, 1417, 1417, 1417} << false;
        QTest::newRow("anderes Papier") << 12240 << 15840 << QList<int>{1417, 1417, 1417, 1417} << false;
        QTest::newRow("andere Ränder") << 11906 << 16837 << QList<int>{2268, 567, 851, 1134} << false;
        // A first page that differs adds four header and footer parts, and the expected layout
        // count grows with them.
        QTest::newRow("alles anders, erste Seite verschieden")
            << 10000 << 14000 << QList<int>{1800, 1000, 1200, 900} << true;
    }

    void ladenMitDerGespeichertenSeite()
    {
        QFETCH(int, breite);
        QFETCH(int, hoehe);
        QFETCH(QList<int>, raender);
        QFETCH(bool, ersteSeiteVerschieden);
        const QString datei = tmp.filePath(QStringLiteral("seite.rtf"));
        {
            richtext::Document d;
            d.body().setText(seitenText(3));
            d.setPapierBreite(breite);
            d.setPapierHoehe(hoehe);
            d.setRandLinks(raender[0]);
            d.setRandOben(raender[1]);
            d.setRandRechts(raender[2]);
            d.setRandUnten(raender[3]);
            // The same geometry also goes into the stored document attributes 0 to 5, in the order
            // width, height, left, top, right, bottom.
            const std::array<int, 6> seite{breite, hoehe, raender[0], raender[1], raender[2], raender[3]};
            for (int i = 0; i < 6; ++i)
                d.setDokumentAttribut(i, seite[size_t(i)]);
            if (ersteSeiteVerschieden) {
                // 15 is 1 | 2 | 4 | 8: header, first-page header, footer and first-page footer,
                // matching the kopfFuss parts filled below.
                d.setKopfFussArten(15);
                d.kopfFuss(2)->setText(QStringLiteral("Kopf der ersten Seite"));
                d.kopfFuss(1)->setText(QStringLiteral("Kopf"));
                d.kopfFuss(8)->setText(QStringLiteral("Fuß der ersten Seite"));
                d.kopfFuss(4)->setText(QStringLiteral("Fuß"));
            }
            QVERIFY(DateiSpeichern(d, datei));
        }
        richtext::Document erwartet;
        // Loaded with PageGeometry::Stored, this copy is the reference for how many pages the file
        // fills at its own page.
        QVERIFY(DateiLaden(erwartet, datei, richtext::FormatRtf, -1, richtext::PageGeometry::Stored));

        TxWord& w = fenster();
        TextControl& tx = *w.TXTextControl1;
        QCOMPARE(tx.PapierBreite(), 11906);
        QCOMPARE(tx.RandLinks(), 1417);
        // Other text and a zoom of 120 are set first, so the checks show what the load replaces
        // and what it keeps.
        tx.setText(QStringLiteral("vorher"));
        tx.setZoom(120);
        if (ersteSeiteVerschieden) // a header being edited gives way to the loaded text
            w.menuEintrag("mnuView_HeaderFooter")->trigger();
        // Waits until the window has laid out its old text, so that layout is not counted below.
        QTRY_VERIFY(w.TXStatusBar1->text().contains(QStringLiteral("Seite 1 von 1")));
        g->zustand<EditorZustand>().TxGeaendert = 0;

        // wholeLayouts counts every full layout; only the difference across the load is checked.
        const quint64 vorher = richtext::wholeLayouts();
        QVERIFY(w.load(datei));
        // The status bar shows the reference's page count only once the loaded text is laid out at
        // the stored page.
        const QString status = QStringLiteral("Seite 1 von %1    Zeile 1    Spalte 1").arg(erwartet.SeitenZahl());
        QTRY_VERIFY2(w.TXStatusBar1->text().contains(status), qPrintable(w.TXStatusBar1->text()));
        (void)tx.ZeilenZahl();
        // The pages once, the text shown once, and each header and footer once.
        QCOMPARE(richtext::wholeLayouts() - vorher, quint64(ersteSeiteVerschieden ? 6 : 2));

        QCOMPARE(tx.PapierBreite(), breite);
        QCOMPARE(tx.PapierHoehe(), hoehe);
        QCOMPARE((QList<int>{tx.RandLinks(), tx.RandOben(), tx.RandRechts(), tx.RandUnten()}), raender);
        // The text width is paper width less the side margins, e.g. 10000 - 1800 - 1200 = 7000
        // twips in the last row.
        QCOMPARE(tx.flow().textWidth(), breite - raender[0] - raender[2]);
        QCOMPARE(tx.SeitenZahl(), erwartet.SeitenZahl());
        QVERIFY(tx.SeitenZahl() >= 3);
        // The load keeps the zoom, starts a new undo history and leaves header editing: the
        // control and the window both report no active part.
        QCOMPARE(tx.Zoom(), 120);
        QCOMPARE(tx.UndoArt(), 0);
        QCOMPARE(tx.RedoArt(), 0);
        QCOMPARE(g->zustand<EditorZustand>().TxGeaendert, qint16(0));
        QCOMPARE(tx.KopfFussAktiv(), 0);
        QCOMPARE(w.KopfFussAktiv, 0);
        QCOMPARE(tx.KopfFussArten(), ersteSeiteVerschieden ? 15 : 0);
        bool gesehen = false;
        // The handler is registered before the dialog opens, because KopfFussEigenschaften shows
        // it modally and returns only after it closes.
        imDialog<frmHeaderProperties>([&](frmHeaderProperties* d) {
            gesehen = true;
            // The dialog reads "first page different" from the loaded header kinds.
            QCOMPARE(d->chkFirstPageDifferent->isChecked(), ersteSeiteVerschieden);
            QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
        });
        w.KopfFussEigenschaften();
        QVERIFY(gesehen);
    }

    void drucken()
    {
        TxWord& w = fenster();
        TextControl& tx = *w.TXTextControl1;
        // Smaller top and bottom margins than the default, so the 140 lines fill at least three
        // pages.
        tx.setRandOben(1134);
        tx.setRandUnten(1134);
        tx.setText(seitenText(3));
        const int n = tx.SeitenZahl();
        QVERIFY(n >= 3);
        const QString pdf = tmp.filePath(QStringLiteral("druck.pdf"));
        std::shared_ptr<QPrinter> letzter;
        // Every print job asks the factory for a printer; each one writes the same PDF file, so
        // pdfSeiten sees only the latest job. letzter keeps that job's printer for the duplex
        // check.
        setDruckerFabrik([&] {
            letzter = pdfDrucker(pdf);
            return letzter;
        });
        std::vector<richtext::PrintOptions> auftraege;
        // The observer sees the options of each job; drucken checks the page range and the duplex
        // flag.
        setDruckBeobachter([&](const richtext::PrintOptions& o) { auftraege.push_back(o); });
        // The toolbar button prints every page, 1 to n, in one job and shows no message.
        w.knopf("Print")->trigger();
        QVERIFY((*dlg)->messages().isEmpty());
        QCOMPARE(pdfSeiten(pdf), n);
        QCOMPARE(auftraege.size(), size_t(1));
        QCOMPARE(auftraege[0].fromPage, 1);
        QCOMPARE(auftraege[0].toPage, n);
        QVERIFY(!auftraege[0].duplex); // a PDF file has no second side

        // The renderer's page-wise print: double-sided along the long edge when asked.
        QVERIFY(w.druckeSeiten(1, 2, true));
        QCOMPARE(pdfSeiten(pdf), 2);
        QVERIFY(auftraege.back().duplex);
        // A range of one page asks for duplex too, but the printer is left at DuplexNone.
        QVERIFY(w.druckeSeiten(2, 2, true));
        QCOMPARE(pdfSeiten(pdf), 1);
        QCOMPARE(letzter->duplex(), QPrinter::DuplexNone); // one page: the setting stays alone

        // A printer that cannot print: told, not swallowed.
        setDruckerFabrik([&] { return pdfDrucker(tmp.filePath(QStringLiteral("fehlt/druck.pdf"))); });
        w.Drucken();
        QCOMPARE((*dlg)->messages().size(), 1);
        QCOMPARE((*dlg)->lastMessage().title, QStringLiteral("Velto"));
        // The page-wise print reports the same failure with false.
        QVERIFY(!w.druckeSeiten(1, 1, false));
    }

    void seitenansicht()
    {
        TxWord& w = fenster();
        TextControl& tx = *w.TXTextControl1;
        tx.setRandOben(1134);
        tx.setRandUnten(1134);
        tx.setText(seitenText(3));
        const int n = tx.SeitenZahl();
        // Zoom 120 before the preview, so the check after it shows the editor's zoom is restored.
        tx.setZoom(120);
        const QString pdf = tmp.filePath(QStringLiteral("vorschau.pdf"));
        std::shared_ptr<QPrinter> letzter;
        setDruckerFabrik([&] {
            letzter = pdfDrucker(pdf);
            return letzter;
        });
        int maxSeite = 0;
        // Replaces the print dialog: it records the highest page offered and chooses pages 2 to 3
        // in two copies, with a page range chosen.
        setDruckDialog([&](QPrinter&, DruckWahl& wahl, int max, QWidget*) {
            maxSeite = max;
            wahl.von = 2;
            wahl.bis = 3;
            wahl.kopien = 2;
            wahl.seitenGewaehlt = true;
            return true;
        });
        richtext::PrintOptions auftrag;
        setDruckBeobachter([&](const richtext::PrintOptions& o) { auftrag = o; });
        bool gesehen = false;
        imDialog<frmPrintPreview>([&](frmPrintPreview* v) {
            gesehen = true;
            QCOMPARE(v->windowTitle(), QStringLiteral("Seitenansicht"));
            QCOMPARE(v->lblPage->text(), QStringLiteral("Seite 1 von %1").arg(n));
            // On page 1 of several, only "forward" and "two pages" are enabled, and no scroll bar
            // is shown.
            QVERIFY(!v->btnPrevious->isEnabled());
            QVERIFY(v->btnNext->isEnabled());
            QVERIFY(v->btnPages->isEnabled());
            QVERIFY(!v->btnZoomOut->isEnabled());
            QVERIFY(!v->scrollV->isVisible());
            QTest::mouseClick(v->btnNext, Qt::LeftButton);
            QCOMPARE(v->lblPage->text(), QStringLiteral("Seite 2 von %1").arg(n));
            // The page is drawn at the zoom that fits its picture.
            QImage bild = v->picPage1->grab().toImage();
            QVERIFY(!bild.isNull());
            QVERIFY(tx.Zoom() < 100);
            // Two pages, then a click on the second one shows it alone at 75 %.
            QTest::mouseClick(v->btnPages, Qt::LeftButton);
            QVERIFY(v->picPage2->isVisible());
            QCOMPARE(v->btnPages->text(), QStringLiteral("Eine Seite"));
            // A click on the right-hand picture at (5, 5) zooms to stage 1 and shows that page,
            // page 3 of the pair 2 and 3, alone.
            QTest::mouseClick(v->picPage2, Qt::LeftButton, {}, QPoint(5, 5));
            QCOMPARE(v->modell().zoomStufe(), 1);
            QCOMPARE(v->lblPage->text(), QStringLiteral("Seite 3 von %1").arg(n));
            QVERIFY(!v->picPage2->isVisible());
            QVERIFY(v->scrollV->isVisible());
            QVERIFY(!v->btnPages->isEnabled());
            // Shift with a click zooms out again to stage 0.
            QTest::mouseClick(v->picPage1, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
            QCOMPARE(v->modell().zoomStufe(), 0);
            // Printing pages 2 to 3 twice: 2, 3, 2, 3, double-sided.
            QTest::mouseClick(v->btnPrint, Qt::LeftButton);
            QCOMPARE(maxSeite, n);
            // Two copies of pages 2 to 3 give four PDF pages, and the job is double-sided.
            QCOMPARE(pdfSeiten(pdf), 4);
            QVERIFY(auftrag.duplex);
            QCOMPARE(auftrag.fromPage, 2);
            QCOMPARE(auftrag.toPage, 3);
            QCOMPARE(auftrag.copies, 2);
            QTest::mouseClick(v->btnClose, Qt::LeftButton);
        });
        w.knopf("Preview")->trigger();
        QVERIFY(gesehen);
        // The editor's zoom is what it was before the preview.
        QCOMPARE(tx.Zoom(), 120);
        // After the preview the control no longer holds a printer device.
        QVERIFY(tx.DruckerDC() == nullptr);
        QVERIFY((*dlg)->messages().isEmpty());
    }

    void seitenansichtEinerSeite()
    {
        TxWord& w = fenster();
        w.TXTextControl1->setText(QStringLiteral("Eine Seite"));
        bool gesehen = false;
        imDialog<frmPrintPreview>([&](frmPrintPreview* v) {
            gesehen = true;
            QCOMPARE(v->lblPage->text(), QStringLiteral("Seite 1 von 1"));
            QVERIFY(!v->btnNext->isEnabled());
            QVERIFY(!v->btnPrevious->isEnabled());
            QVERIFY(!v->btnPages->isEnabled());
            // A cancelled print dialog prints nothing.
            setDruckDialog([](QPrinter&, DruckWahl&, int, QWidget*) { return false; });
            setDruckerFabrik([] { return std::shared_ptr<QPrinter>(); });
            QTest::mouseClick(v->btnPrint, Qt::LeftButton);
            v->close();
        });
        w.Seitenansicht();
        QVERIFY(gesehen);
        QVERIFY((*dlg)->messages().isEmpty());
    }

    void seiteEinrichten()
    {
        TxWord& w = fenster();
        TextControl& tx = *w.TXTextControl1;
        tx.setPapierBreite(11906);
        tx.setPapierHoehe(16837);
        tx.setRandLinks(1417);
        tx.setRandOben(851);
        tx.setRandRechts(1134);
        tx.setRandUnten(567);
        // Cleared so the checks after OK show that an unchanged dialog leaves the document
        // unchanged.
        g->zustand<EditorZustand>().TxGeaendert = 0;
        bool gesehen = false;
        imDialog<frmPageDlg>([&](frmPageDlg* d) {
            gesehen = true;
            QCOMPARE(d->windowTitle(), QStringLiteral("Seite einrichten"));
            // The dialog shows centimetres to two places: 11906 / 567 = 20.998 gives "21,00",
            // 16837 gives "29,69", 1417 gives "2,50".
            QCOMPARE(d->txtPaperWidth->text(), QStringLiteral("21,00"));
            QCOMPARE(d->txtPaperHeight->text(), QStringLiteral("29,69"));
            QCOMPARE(d->txtLeftMargin->text(), QStringLiteral("2,50"));
            QCOMPARE(d->cboPaperSize->currentText(), QStringLiteral("A4"));
            QCOMPARE(d->lblMeasurement[0]->text(), QStringLiteral("cm"));
            QVERIFY(d->btnOK->isEnabled());
            QTest::mouseClick(d->btnOK, Qt::LeftButton);
        });
        w.menuEintrag("mnuFile_PageSetup")->trigger();
        QVERIFY(gesehen);
        // Unchanged: the exact twips stay, and the document counts as unchanged.
        QCOMPARE(tx.PapierBreite(), 11906);
        QCOMPARE(tx.PapierHoehe(), 16837);
        QCOMPARE(tx.RandLinks(), 1417);
        QCOMPARE(tx.RandOben(), 851);
        QCOMPARE(g->zustand<EditorZustand>().TxGeaendert, qint16(0));

        // Letter chosen, a margin typed; landscape is no reason to refuse.
        imDialog<frmPageDlg>([&](frmPageDlg* d) {
            // setCurrentIndex alone does not emit activated, so it is emitted by hand to fill in
            // the size of entry 3.
            d->cboPaperSize->setCurrentIndex(3);
            emit d->cboPaperSize->activated(3);
            QCOMPARE(d->txtPaperWidth->text(), QStringLiteral("21,59"));
            // A left margin of "0" disables OK; "3" enables it again.
            d->txtLeftMargin->setText(QStringLiteral("0"));
            QVERIFY(!d->btnOK->isEnabled());
            d->txtLeftMargin->setText(QStringLiteral("3"));
            QVERIFY(d->btnOK->isEnabled());
            QTest::mouseClick(d->btnOK, Qt::LeftButton);
        });
        w.SeiteEinrichten();
        // Letter is 12240 × 15840 twips, and 3 cm becomes 3 × 567 = 1701.
        QCOMPARE(tx.PapierBreite(), 12240);
        QCOMPARE(tx.PapierHoehe(), 15840);
        QCOMPARE(tx.RandLinks(), 1701);
        QCOMPARE(g->zustand<EditorZustand>().TxGeaendert, qint16(-1));

        // A landscape A4 page matches no entry in the list, so the dialog shows "User Defined" and
        // still allows OK.
        tx.setPapierBreite(16837);
        tx.setPapierHoehe(11906);
        imDialog<frmPageDlg>([&](frmPageDlg* d) {
            QCOMPARE(d->cboPaperSize->currentText(), QStringLiteral("User Defined"));
            QVERIFY(d->btnOK->isEnabled());
            QTest::mouseClick(d->btnCancel, Qt::LeftButton);
        });
        w.SeiteEinrichten();
        QCOMPARE(tx.PapierBreite(), 16837);

        // An unknown unit is told, and nothing opens.
        QVERIFY(!ZeigeSeiteEinrichten(tx, 0, &w));
        QCOMPARE((*dlg)->lastMessage().text, QStringLiteral("Internal Error in Twips2DlgString()"));
    }

    void absatzrahmen()
    {
        TxWord& w = fenster();
        TextControl& tx = *w.TXTextControl1;
        tx.setText(QStringLiteral("Erster Absatz\nZweiter Absatz"));
        tx.setSelStart(0);
        // A length of -1 selects to the end, so both paragraphs get the frame.
        tx.setSelLength(-1);
        imDialog<frmFramesDlg>([&](frmFramesDlg* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Paragraph Frames"));
            QVERIFY(!d->chkLeft->isChecked());
            QCOMPARE(d->cboLineWidth->count(), 12);
            QCOMPARE(d->cboTextDistance->count(), 13);
            // GeaenderteTeile reports the sides whose box was clicked: left 1 and bottom 8.
            QTest::mouseClick(d->chkLeft, Qt::LeftButton);
            QTest::mouseClick(d->chkBottom, Qt::LeftButton);
            d->cboLineWidth->setEditText(QStringLiteral("2 pt"));
            d->cboTextDistance->setEditText(QStringLiteral("20 pt"));
            QCOMPARE(d->GeaenderteTeile(), 1 | 8);
            QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        });
        w.Absatzrahmen();
        QCOMPARE(tx.RahmenArt() & (1 | 2 | 4 | 8), 1 | 8);
        // "2 pt" is stored as 40 twips, 20 per point.
        QCOMPARE(tx.RahmenLinienBreite(), 40);
        QCOMPARE(tx.RahmenAbstand(), 240);

        // Clearing the left line switches only that one off; unchanged lists keep their value.
        tx.setRahmenLinienBreite(30);
        imDialog<frmFramesDlg>([&](frmFramesDlg* d) {
            QVERIFY(d->chkLeft->isChecked());
            QVERIFY(d->chkBottom->isChecked());
            QCOMPARE(d->cboLineWidth->currentText(), QStringLiteral("1,5 pt"));
            // Only the left box changes: its line goes, bottom stays, and the untouched lists keep
            // 30 and 240.
            QTest::mouseClick(d->chkLeft, Qt::LeftButton);
            QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        });
        w.Absatzrahmen();
        QCOMPARE(tx.RahmenArt() & (1 | 2 | 4 | 8), 8);
        QCOMPARE(tx.RahmenLinienBreite(), 30);
        QCOMPARE(tx.RahmenAbstand(), 240);

        // Cancel writes nothing.
        imDialog<frmFramesDlg>([&](frmFramesDlg* d) {
            // A top line is ticked and then cancelled: the sides stay at bottom only.
            QTest::mouseClick(d->chkTop, Qt::LeftButton);
            QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
        });
        w.Absatzrahmen();
        QCOMPARE(tx.RahmenArt() & (1 | 2 | 4 | 8), 8);
    }

    void neuesDokumentMitZeugnisraendern()
    {
        // A new window starts with 1417 twips on every side.
        TxWord& w = fenster();
        TextControl& tx = *w.TXTextControl1;
        QCOMPARE(tx.RandLinks(), 1417);
        QCOMPARE(tx.RandOben(), 1417);
        QCOMPARE(tx.RandRechts(), 1417);
        QCOMPARE(tx.RandUnten(), 1417);
        // Page setup takes the new page as it is.
        bool gesehen = false;
        imDialog<frmPageDlg>([&](frmPageDlg* d) {
            gesehen = true;
            // Each margin reads "2,50", and OK on them leaves 1417 and the changed flag at 0.
            for (QLineEdit* e : {d->txtLeftMargin, d->txtTopMargin, d->txtRightMargin, d->txtBottomMargin})
                QCOMPARE(e->text(), QStringLiteral("2,50"));
            QVERIFY(d->btnOK->isEnabled());
            QTest::mouseClick(d->btnOK, Qt::LeftButton);
        });
        w.menuEintrag("mnuFile_PageSetup")->trigger();
        QVERIFY(gesehen);
        QCOMPARE(tx.RandLinks(), 1417);
        QCOMPARE(g->zustand<EditorZustand>().TxGeaendert, qint16(0));
    }

    void returnInDerSchliessfrageBehaeltDenText()
    {
        // No answer scripted: the box gives its default answer, as Return does.
        TxWord& w = fenster();
        TextControl& tx = *w.TXTextControl1;
        // The document has no name, so closing asks the preview warning; the default answer is
        // Cancel.
        tx.setText(QStringLiteral("Noch nicht gespeichert"));
        w.close();
        QVERIFY(w.isVisible());
        QCOMPARE(tx.text(), QStringLiteral("Noch nicht gespeichert"));
        // The default answer neither closes the window nor switches the preview warning off.
        QCOMPARE(g->KeineVorschauWarnung, qint16(0));
        const MessageRequest frage = (*dlg)->lastMessage();
        QCOMPARE(msgDefaultAnswer(frage.buttons, frage.defaultButton), MsgAnswer::Cancel);

        // A document with a name: Return saves (the file dialog, cancelled here, keeps it open).
        w.DokumentName = tmp.filePath(QStringLiteral("a.rtf"));
        w.close();
        QVERIFY(w.isVisible());
        // The one file request is the save dialog reached through the default answer; it is
        // cancelled because no file is scripted.
        QCOMPARE((*dlg)->fileRequests().size(), 1);
        QCOMPARE(tx.text(), QStringLiteral("Noch nicht gespeichert"));
    }

    void absatzDialogOhneSichtbaresUndZeichen()
    {
        TxWord& w = fenster();
        bool gesehen = false;
        imDialog<richtext::AbsatzDialogFenster>([&](richtext::AbsatzDialogFenster* d) {
            gesehen = true;
            // A label shows its "&" unless it has a field to jump to.
            QLabel* zeilenabstand = nullptr;
            // Every label with an access key must have a buddy, otherwise its "&" is shown as
            // text.
            for (QLabel* l : d->findChildren<QLabel*>()) {
                if (l->text().contains(QLatin1Char('&')))
                    QVERIFY2(l->buddy() != nullptr, qPrintable(l->text()));
                if (l->text() == QStringLiteral("&Zeilenabstand:"))
                    zeilenabstand = l;
            }
            QVERIFY(zeilenabstand != nullptr);
            // The line-spacing label must lead to the line-spacing field itself.
            QVERIFY(zeilenabstand->buddy() == d->zeilenabstand);
        });
        w.menuEintrag("mnuFormat_Para")->trigger();
        QVERIFY(gesehen);
    }

    void suchdialogMarkiertBegriffUndTreffer()
    {
        TxWord& w = fenster();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        TextControl& tx = *w.TXTextControl1;
        tx.setText(QStringLiteral("Anna liest gern. Anna rechnet gern."));
        tx.setFocus();
        tx.setSelStart(0);
        // The selection is offered as the search term, already selected in the field.
        tx.setSelLength(4); // the match of the search before
        bool gesehen = false;
        imDialog<richtext::SuchDialogFenster>([&](richtext::SuchDialogFenster* d) {
            gesehen = true;
            QCOMPARE(d->suchen->text(), QStringLiteral("Anna"));
            QCOMPARE(d->suchen->selectedText(), QStringLiteral("Anna"));
            // Typing replaces the term offered.
            QTest::keyClicks(d->suchen, QStringLiteral("gern"));
            QCOMPARE(d->suchen->text(), QStringLiteral("gern"));
            QTest::mouseClick(d->weiterKnopf, Qt::LeftButton);
            // On a desktop the dialog holds the focus; the offscreen platform leaves it with the
            // text, so it is taken away here.
            tx.clearFocus();
            // "gern" is found first at position 11, after the selection "Anna" ending at 4: "Anna
            // liest " has 11 characters.
            QCOMPARE(tx.SelStart(), 11);
            QCOMPARE(tx.SelText(), QStringLiteral("gern"));
            // The match is marked in the text while the dialog has the focus.
            QVERIFY(!tx.hasFocus());
            QVERIFY(markiertePunkte(tx.viewport()->grab().toImage()) > 0);
        });
        w.menuEintrag("mnuEdit_Find")->trigger();
        QVERIFY(gesehen);
        // After the dialog closes the control is set to hide its selection.
        QVERIFY(tx.AuswahlVerbergen());
    }

    void linealFolgtDenRaendern()
    {
        TxWord& w = fenster();
        TextControl& tx = *w.TXTextControl1;
        // A short wait so the first paints of the ruler are over before the counter is installed.
        QTest::qWait(20);
        Malzaehler zaehler;
        w.TXRuler1->installEventFilter(&zaehler);
        // Where the end of the text stands on the ruler in pixels, taken before the change.
        const double textEndeVorher = w.TXRuler1->pixelVon(tx.flow().textWidth());
        imDialog<frmPageDlg>([&](frmPageDlg* d) {
            d->txtRightMargin->setText(QStringLiteral("5"));
            // The counter is set to zero just before OK, so only paints after the margin change
            // count.
            zaehler.anzahl = 0;
            QTest::mouseClick(d->btnOK, Qt::LeftButton);
        });
        w.SeiteEinrichten();
        // A right margin of 5 cm is 5 × 567 = 2835 twips.
        QCOMPARE(tx.RandRechts(), 2835);
        QVERIFY(w.TXRuler1->pixelVon(tx.flow().textWidth()) < textEndeVorher);
        // QTRY_VERIFY waits for the ruler's repaint, which comes from the event loop.
        QTRY_VERIFY(zaehler.anzahl > 0);
    }

    void kopfUndFusszeilen()
    {
        TxWord& w = fenster();
        TextControl& tx = *w.TXTextControl1;
        QCOMPARE(tx.KopfFussArten(), 0);
        QAction* eintrag = w.menuEintrag("mnuView_HeaderFooter");
        QVERIFY(!eintrag->isChecked());
        eintrag->trigger();
        QVERIFY(eintrag->isChecked());
        // Turning header editing on with no parts makes header and footer, 1 | 4 = 5, and edits
        // the header, part 1.
        QCOMPARE(tx.KopfFussArten(), 5);
        QCOMPARE(w.KopfFussAktiv, 1);
        QCOMPARE(tx.KopfFussAktiv(), 1);
        // The caption and the status bar say which part is edited.
        QCOMPARE(w.windowTitle(), QStringLiteral("TxWord-Editor - Kopfzeile"));
        QTRY_VERIFY(w.TXStatusBar1->text().startsWith(QStringLiteral("Kopfzeile    Seite 1 von 1")));
        QVERIFY(w.knopf("HeaderProperties")->isEnabled());
        QVERIFY(w.knopf("SwitchBetweenHeaderAndFooter")->isEnabled());
        // Text typed into the header; the check after header editing is switched off shows it is
        // kept in part 1.
        tx.setSelText(QStringLiteral("Kopfzeile"));
        // The switch goes from header 1 to footer 4 and back.
        w.knopf("SwitchBetweenHeaderAndFooter")->trigger();
        QCOMPARE(w.KopfFussAktiv, 4);
        QCOMPARE(tx.KopfFussAktiv(), 4);
        QCOMPARE(w.windowTitle(), QStringLiteral("TxWord-Editor - Fußzeile"));
        w.knopf("SwitchBetweenHeaderAndFooter")->trigger();
        QCOMPARE(w.KopfFussAktiv, 1);
        eintrag->trigger();
        QVERIFY(!eintrag->isChecked());
        QCOMPARE(w.KopfFussAktiv, 0);
        QCOMPARE(tx.KopfFussAktiv(), 0);
        QCOMPARE(w.windowTitle(), QStringLiteral("TxWord-Editor"));
        QTRY_VERIFY(w.TXStatusBar1->text().startsWith(QStringLiteral("Seite 1 von 1")));
        QVERIFY(!w.knopf("HeaderProperties")->isEnabled());
        QCOMPARE(tx.dokument().kopfFuss(1)->text(), QStringLiteral("Kopfzeile"));

        // A different first page: its header is edited first.
        tx.setKopfFussArten(15);
        eintrag->trigger();
        QCOMPARE(w.KopfFussAktiv, 2);
        QCOMPARE(w.windowTitle(), QStringLiteral("TxWord-Editor - Kopfzeile erste Seite"));
        w.knopf("SwitchBetweenHeaderAndFooter")->trigger();
        QCOMPARE(w.KopfFussAktiv, 8);
        QTRY_VERIFY(w.TXStatusBar1->text().startsWith(QStringLiteral("Fußzeile erste Seite    ")));
        eintrag->trigger();

        // The properties dialog: millimetres shown, exact twips kept for an unchanged box.
        tx.setKopfFussAbstand(1, 567);
        tx.setKopfFussAbstand(4, 720);
        tx.setKopfFussArten(4);
        imDialog<frmHeaderProperties>([&](frmHeaderProperties* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Kopf- und Fußzeileneigenschaft"));
            QCOMPARE(d->txtHeader->text(), QStringLiteral("10"));
            QCOMPARE(d->txtFooter->text(), QStringLiteral("13"));
            QVERIFY(!d->chkFirstPageDifferent->isChecked());
            d->txtHeader->setText(QStringLiteral("19"));
            // The arrow raises "19" by one to "20".
            QTest::mouseClick(d->updownHeaderAuf, Qt::LeftButton);
            QCOMPARE(d->txtHeader->text(), QStringLiteral("20"));
            QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        });
        w.KopfFussEigenschaften();
        // 20 mm becomes 1134 twips; the untouched footer keeps its exact 720, not 13 mm = 737.
        QCOMPARE(tx.KopfFussAbstand(1), 1134);
        QCOMPARE(tx.KopfFussAbstand(4), 720);
        // The kinds were 4 before the dialog; OK sets 5.
        QCOMPARE(tx.KopfFussArten(), 5); // always header and footer afterwards
        imDialog<frmHeaderProperties>([&](frmHeaderProperties* d) {
            // Ticking "first page different" turns the kinds into 15.
            QTest::mouseClick(d->chkFirstPageDifferent, Qt::LeftButton);
            QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        });
        w.KopfFussEigenschaften();
        QCOMPARE(tx.KopfFussArten(), 15);
        imDialog<frmHeaderProperties>([&](frmHeaderProperties* d) {
            d->txtHeader->setText(QStringLiteral("50"));
            // Cancel keeps the 1134 set before.
            QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
        });
        w.KopfFussEigenschaften();
        QCOMPARE(tx.KopfFussAbstand(1), 1134);
    }

    void textmarkenDialoge()
    {
        TxWord& w = fenster();
        TextControl& tx = *w.TXTextControl1;
        tx.setText(QStringLiteral("Schule Klasse Name"));
        // Marks over "Klasse" and "Name"; the helper leaves the caret at 0, which is set again
        // below.
        markenSetzen(tx, {QStringLiteral("Klasse"), QStringLiteral("Name")});

        // Insert: OK only with a title; the title goes in at the caret, no character is lost.
        tx.setSelStart(0);
        imDialog<frmInsertdlg>([&](frmInsertdlg* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Insert Bookmark"));
            QCOMPARE(d->Label1->text(), QStringLiteral("Bookmark Title:"));
            // OK is disabled until a title is typed.
            QVERIFY(!d->cmdOK->isEnabled());
            QTest::keyClicks(d->Text1, QStringLiteral("Titel"));
            QVERIFY(d->cmdOK->isEnabled());
            QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        });
        w.TextmarkeEinfuegenDialog();
        // The title goes in at the caret as text of its own and becomes the first mark; "Schule"
        // keeps every character.
        QCOMPARE(tx.text(), QStringLiteral("TitelSchule Klasse Name"));
        QCOMPARE(TextmarkenListe(tx.flow()), QStringList({"Titel", "Klasse", "Name"}));

        // Go to: every mark in field order, the first in the edit field.
        imDialog<frmGotoDlg>([&](frmGotoDlg* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Goto Bookmark"));
            QCOMPARE(d->cboBookmark->count(), 3);
            // The list holds all three marks, and the first one in field order is in the edit
            // field.
            QCOMPARE(d->cboBookmark->currentText(), QStringLiteral("Titel"));
            d->cboBookmark->setEditText(QStringLiteral("Klasse"));
            QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        });
        w.TextmarkeGeheZuDialog();
        // "Klasse" starts at 12: "TitelSchule " has 5 + 6 + 1 characters.
        QCOMPARE(tx.SelStart(), 12);
        QCOMPARE(tx.SelLength(), 6);
        QCOMPARE(tx.SelText(), QStringLiteral("Klasse"));

        // A name no mark has (the active box matches a typed name regardless of case).
        imDialog<frmGotoDlg>([&](frmGotoDlg* d) {
            d->cboBookmark->setEditText(QStringLiteral("Zeugnis"));
            QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        });
        w.TextmarkeGeheZuDialog();
        // An unknown name is told with an OK-only box.
        QCOMPARE((*dlg)->lastMessage().text, QStringLiteral("Bookmark not found."));
        QCOMPARE((*dlg)->lastMessage().title, QStringLiteral("Velto"));
        QCOMPARE((*dlg)->lastMessage().buttons, MsgButtons::Ok);

        // Delete: the mark goes, with its text.
        imDialog<frmDeleteDlg>([&](frmDeleteDlg* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Lösche Textmarke"));
            d->cboBookmark->setEditText(QStringLiteral("Name"));
            QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        });
        w.TextmarkeLoeschenDialog();
        QCOMPARE(TextmarkenListe(tx.flow()), QStringList({"Titel", "Klasse"}));
        // Deleting the mark also removes its text, so only the space before it stays.
        QCOMPARE(tx.text(), QStringLiteral("TitelSchule Klasse "));

        // A document without marks: an empty list and edit field; OK finds nothing.
        tx.setText(QStringLiteral("ohne"));
        // Counted before, so the check afterwards shows exactly one new message.
        const int meldungen = int((*dlg)->messages().size());
        imDialog<frmDeleteDlg>([&](frmDeleteDlg* d) {
            QCOMPARE(d->cboBookmark->count(), 0);
            QVERIFY(d->cboBookmark->currentText().isEmpty());
            QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        });
        w.TextmarkeLoeschenDialog();
        // OK with no name gives one message and does not change the text.
        QCOMPARE(int((*dlg)->messages().size()), meldungen + 1);
        QCOMPARE(tx.text(), QStringLiteral("ohne"));
    }

    void bildUndSiegel()
    {
        TxWord& w = fenster();
        TextControl& tx = *w.TXTextControl1;
        const QString png = tmp.filePath(QStringLiteral("siegel.png"));
        QImage bild(40, 40, QImage::Format_RGB32);
        bild.fill(Qt::blue);
        QVERIFY(bild.save(png));
        tx.setText(QStringLiteral("Siegel: "));
        tx.setSelStart(8);

        (*dlg)->answerFile(png);
        w.menuEintrag("mnuSeal_Insert")->trigger();
        QCOMPARE((*dlg)->fileRequests().last().title, QStringLiteral("Siegel einfügen"));
        // "Siegel: " has 8 characters, and the image adds one.
        QCOMPARE(tx.text().size(), 9); // the image is one character
        QVERIFY(tx.bildPosition() >= 0);

        // Cancelled: silent.
        w.menuEintrag("mnuSeal_Insert")->trigger();
        QVERIFY((*dlg)->messages().isEmpty());

        // An image at a fixed place, and a file that is no image.
        (*dlg)->answerFile(png);
        w.menuEintrag("mnuInsert_ImageFixed")->trigger();
        QCOMPARE((*dlg)->fileRequests().last().title, QStringLiteral("Insert Image"));
        QCOMPARE(tx.dokument().fixedImages().size(), size_t(1));
        // The fixed image is one of the document's fixed images, not a character in the text, at x
        // 1000.
        QCOMPARE(tx.dokument().fixedImages().front().x, 1000);
        QFile kaputt(tmp.filePath(QStringLiteral("kaputt.png")));
        QVERIFY(kaputt.open(QIODevice::WriteOnly));
        kaputt.write("kein Bild");
        kaputt.close();
        (*dlg)->answerFile(kaputt.fileName());
        // A file with no image data gives a message that names the file and an error.
        w.menuEintrag("mnuInsert_ImageAtCursor")->trigger();
        QCOMPARE((*dlg)->messages().size(), 1);
        QVERIFY((*dlg)->lastMessage().text.startsWith(QStringLiteral("Cannot Insert image: ") + kaputt.fileName()
                                                      + QStringLiteral(". Error ")));
    }

    void rueckgabeAnDenRenderer()
    {
        TxWord& w = fenster(false);
        TextControl& tx = *w.TXTextControl1;
        // A caption of the kind a form preview has; the window keeps it during the preview setup.
        w.setWindowTitle(QStringLiteral("TxWord-Editor (Formular: Z_GS_Z3.rtf)"));
        tx.setText(QStringLiteral("Bemerkung"));
        tx.setSelStart(4);
        // The preview setup resets the result and the changed flag, puts the caret at 0, enables
        // saving the remarks and disables Open.
        w.VorschauEinrichten();
        QCOMPARE(w.ergebnis(), 0);
        QCOMPARE(g->zustand<EditorZustand>().TxGeaendert, qint16(0));
        QCOMPARE(tx.SelStart(), 0);
        QVERIFY(w.menuDatei_AerndernBem->isEnabled());
        QVERIFY(w.knopf("BemSave")->isEnabled());
        QVERIFY(!w.mnuFile_Load->isEnabled());
        QVERIFY(!w.knopf("Open")->isEnabled());

        bool gesehen = false;
        imDialog<TxWord>([&](TxWord* f) {
            gesehen = true;
            QVERIFY(f->isMaximized());
            QVERIFY(!f->knopf("Undo")->isEnabled());
            QVERIFY(!f->knopf("Open")->isEnabled());
            // 9 is the end of "Bemerkung", so the change is appended.
            f->TXTextControl1->setSelStart(9);
            f->TXTextControl1->setSelText(QStringLiteral(" geändert"));
            QCOMPARE(g->zustand<EditorZustand>().TxGeaendert, qint16(-1));
            // Saving the remarks hands the document back: the window closes with result -1.
            f->knopf("BemSave")->trigger();
        });
        // zeigeModal returns the result of the hand-back.
        QCOMPARE(w.zeigeModal(), -1);
        QVERIFY(gesehen);
        QCOMPARE(w.ergebnis(), -1);
        // The hand-back clears the changed flag, and the window stays loaded with the edited text
        // for the caller.
        QCOMPARE(g->zustand<EditorZustand>().TxGeaendert, qint16(0));
        // Hidden, still loaded, with the edited document.
        QVERIFY(!w.isVisible());
        QCOMPARE(TxWord::instanz(), &w);
        QCOMPARE(tx.text(), QStringLiteral("Bemerkung geändert"));
        // The next preview starts without a hand-back.
        w.VorschauEinrichten();
        QCOMPARE(w.ergebnis(), 0);
        QVERIFY(TxWord::entladen());
        QVERIFY(!TxWord::instanz());
        QVERIFY((*dlg)->messages().isEmpty());
    }

    void vorschauOhneRueckgabeGeschlossen()
    {
        TxWord& w = fenster(false);
        w.TXTextControl1->setText(QStringLiteral("Karte"));
        w.VorschauEinrichten();
        imDialog<TxWord>([&](TxWord* f) {
            // Changes the preview and leaves it by Exit, so the closing question comes up.
            f->TXTextControl1->setSelText(QStringLiteral("x"));
            f->menuEintrag("mnuFile_Exit")->trigger();
        });
        (*dlg)->answerMessage(MsgAnswer::No);
        // No closes without a hand-back, so zeigeModal returns 0.
        QCOMPARE(w.zeigeModal(), 0);
        QCOMPARE((*dlg)->messages().size(), 1);
        // Unloading after the question asks nothing more.
        QVERIFY(TxWord::entladen());
        QCOMPARE((*dlg)->messages().size(), 1);
    }

    void entladenFragtBeiAenderungen()
    {
        TxWord& w = fenster(false);
        w.TXTextControl1->setText(QStringLiteral("x"));
        w.DokumentName = tmp.filePath(QStringLiteral("x.rtf"));
        (*dlg)->answerMessage(MsgAnswer::Cancel);
        QVERIFY(!TxWord::entladen());
        QCOMPARE(TxWord::instanz(), &w);
        // With the flag cleared there is nothing to ask, and unloading goes through.
        g->zustand<EditorZustand>().TxGeaendert = 0;
        QVERIFY(TxWord::entladen());
        QVERIFY(!TxWord::instanz());
    }
};

// QTEST_MAIN creates the application and runs every private slot in declaration order, with init
// and cleanup around each one.
QTEST_MAIN(TestTxWord)
#include "test_txword_fenster.moc"
