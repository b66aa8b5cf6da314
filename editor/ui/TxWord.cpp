/*
 * Runs the editor window: a single modal dialog built around a rich-text control with its button
 * bar, ruler, status bar, a toolbar and menus. The instance lives behind a function-local
 * QPointer. laden creates it once, ZeigeEditor shows it through zeigeModal, and entladen then asks
 * darfSchliessen before deleting it. Every toolbar action and menu entry is kept in a map by name,
 * so EnableToolbarButtons and BearbeitenAuffrischen can recompute enabled states from a TxZustand
 * through ToolbarRegeln and BearbeitenRegeln. The EditorZustand in VlGlobal holds the changed flag
 * TxGeaendert (set to -1 on a change) and the page-setup unit. Opening, saving, load, Rueckgabe
 * and VorschauEinrichten reset that flag, and Rueckgabe ends the modal loop with m_ergebnis set to
 * -1.
 */
#include "editor/ui/TxWord.h"

#include "editor/EditorZustand.h"
#include "editor/Seiteneinrichtung.h"
#include "editor/TxWordLogik.h"
#include "editor/ui/Druckdienst.h"
#include "editor/ui/FrmPrintPreview.h"
#include "editor/ui/TxDialoge.h"
#include "editor/ui/TxTextmarken.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/richtext/ui/Leisten.h"
#include "platform/richtext/ui/TextControl.h"
#include "platform/richtext/ui/Zwischenablage.h"
#include "records/dienste/DruckEinst.h"
#include "records/dienste/Zeilenausgabe.h"
#include "records/VlGlobal.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace velto {

namespace {
QPointer<TxWord>& zeiger()
{
    // A QPointer turns null by itself when the window is destroyed elsewhere, for example together
    // with its parent, so instanz never returns a dangling pointer.
    static QPointer<TxWord> p;
    return p;
}
} // namespace

// ---------------------------------------------------------------- the single instance

TxWord* TxWord::instanz()
{
    return zeiger();
}

TxWord& TxWord::laden(VlGlobal& g, QWidget* eltern)
{
    // Only the first call creates the window; later calls return it, and the g and eltern they
    // pass are ignored.
    if (!zeiger())
        zeiger() = new TxWord(g, eltern);
    return *zeiger();
}

bool TxWord::entladen()
{
    TxWord* w = zeiger();
    if (!w)
        return true;
    // If closeEvent has already asked and been allowed to close, m_geschlossen skips a second
    // question. If the user chooses to keep the window, the result is false and the window
    // survives.
    if (!w->m_geschlossen && !w->darfSchliessen())
        return false;
    w->hide();
    // The pointer is cleared before delete, so the destructor's check finds it already null and
    // instanz cannot return the window while it is being destroyed.
    zeiger() = nullptr;
    delete w;
    return true;
}

void TxWord::ZeigeEditor(VlGlobal& g, QWidget* eltern)
{
    TxWord& w = laden(g, eltern);
    // The result of zeigeModal is not used here. After exec returns the window is unloaded, unless
    // darfSchliessen refuses.
    w.zeigeModal();
    entladen();
}

// ---------------------------------------------------------------- building the window

TxWord::TxWord(VlGlobal& g, QWidget* eltern)
    : QDialog(eltern)
    , m_g(g)
{
    setObjectName(QStringLiteral("TxWord"));
    setWindowTitle(QStringLiteral("TxWord-Editor"));
    // Fixed flags give a title bar, system menu and close box, without the context-help button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    TXTextControl1 = new richtext::TextControl(this);
    TXTextControl1->setObjectName(QStringLiteral("TXTextControl1"));
    TXButtonBar1 = new richtext::ButtonBar(this);
    TXButtonBar1->setObjectName(QStringLiteral("TXButtonBar1"));
    TXRuler1 = new richtext::Ruler(this);
    TXRuler1->setObjectName(QStringLiteral("TXRuler1"));
    TXStatusBar1 = new richtext::StatusBar(this);
    TXStatusBar1->setObjectName(QStringLiteral("TXStatusBar1"));

    menuLeiste = new QMenuBar(this);
    baueToolbar();
    baueMenues();

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->setMenuBar(menuLeiste);
    l->addWidget(Toolbar1);
    l->addWidget(TXButtonBar1);
    l->addWidget(TXRuler1);
    l->addWidget(TXTextControl1, 1); // the text takes what the bars leave
    l->addWidget(TXStatusBar1);

    // Start: the bars serve the control, the page-setup unit is centimetres.
    TXTextControl1->setButtonBarHandle(TXButtonBar1);
    TXTextControl1->setRulerHandle(TXRuler1);
    TXTextControl1->setStatusBarHandle(TXStatusBar1);
    // The wiring goes both ways: the control knows each bar through its handle, and each bar gets
    // the control through verbinde.
    TXButtonBar1->verbinde(TXTextControl1);
    TXRuler1->verbinde(TXTextControl1);
    TXStatusBar1->verbinde(TXTextControl1);
    TXTextControl1->setSteuerzeichen(true); // "&Kontrollzeichen" starts checked
    // A new document starts on a report card page, not at the paper's edge.
    TXTextControl1->setRandLinks(NeuerSeitenrand);
    TXTextControl1->setRandOben(NeuerSeitenrand);
    TXTextControl1->setRandRechts(NeuerSeitenrand);
    TXTextControl1->setRandUnten(NeuerSeitenrand);
    m_g.zustand<EditorZustand>().MassEinheit = EinheitCm;
    // The flag is reset after the margins are set. The Aenderung connection is only made below, so
    // nothing done during start-up marks the document as changed.
    m_g.zustand<EditorZustand>().TxGeaendert = 0;
    KopfFussAktiv = 0;

    // Every change signal from the control marks the document changed (-1). Only open, save, load,
    // page-setup comparison and Rueckgabe reset or set the flag otherwise.
    connect(TXTextControl1, &richtext::TextControl::Aenderung, this, [this] { m_g.zustand<EditorZustand>().TxGeaendert = -1; });
    connect(TXTextControl1, &richtext::TextControl::StatusGeaendert, this, &TxWord::EnableToolbarButtons);
    connect(TXTextControl1, &richtext::TextControl::KopfFussAktiviert, this, &TxWord::kopfFussAktiviert);
    connect(TXTextControl1, &richtext::TextControl::KopfFussBeendet, this, &TxWord::kopfFussBeendet);
    resize(900, 700);
    TXTextControl1->setFocus();
}

TxWord::~TxWord()
{
    // The pointer is cleared only when it still refers to this window, so a newer instance
    // registered there is left alone.
    if (zeiger() == this)
        zeiger() = nullptr;
}

void TxWord::baueToolbar()
{
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    QStyle* s = style();
    // The icons are keyed like the buttons. A key missing from this map gets an empty QIcon from
    // QMap::value.
    const QMap<QString, QIcon> bilder{
        {QStringLiteral("Save"), s->standardIcon(QStyle::SP_DialogSaveButton)},
        {QStringLiteral("Open"), s->standardIcon(QStyle::SP_DialogOpenButton)},
        {QStringLiteral("Print"), QIcon::fromTheme(QStringLiteral("document-print"), s->standardIcon(QStyle::SP_FileIcon))},
        {QStringLiteral("Preview"), s->standardIcon(QStyle::SP_FileDialogContentsView)},
        {QStringLiteral("Cut"), QIcon::fromTheme(QStringLiteral("edit-cut"))},
        {QStringLiteral("Copy"), QIcon::fromTheme(QStringLiteral("edit-copy"))},
        {QStringLiteral("Paste"), QIcon::fromTheme(QStringLiteral("edit-paste"))},
        {QStringLiteral("Undo"), s->standardIcon(QStyle::SP_ArrowBack)},
        {QStringLiteral("Redo"), s->standardIcon(QStyle::SP_ArrowForward)},
        {QStringLiteral("Find"), s->standardIcon(QStyle::SP_FileDialogDetailedView)},
        {QStringLiteral("BemSave"), s->standardIcon(QStyle::SP_DialogApplyButton)},
        {QStringLiteral("HeaderProperties"), s->standardIcon(QStyle::SP_FileDialogInfoView)},
        {QStringLiteral("SwitchBetweenHeaderAndFooter"), s->standardIcon(QStyle::SP_BrowserReload)},
    };
    const QMap<QString, std::function<void()>> befehle{
        {QStringLiteral("Save"), [this] { SpeichernAls(); }},
        {QStringLiteral("Open"), [this] { Oeffnen(); }},
        {QStringLiteral("Print"), [this] { Drucken(); }},
        {QStringLiteral("Preview"), [this] { Seitenansicht(); }},
        {QStringLiteral("Cut"), [this] { TXTextControl1->Clip(richtext::clip::Ausschneiden); }},
        {QStringLiteral("Copy"), [this] { TXTextControl1->Clip(richtext::clip::Kopieren); }},
        {QStringLiteral("Paste"), [this] { TXTextControl1->Clip(richtext::clip::Einfuegen); }},
        {QStringLiteral("Undo"), [this] { TXTextControl1->Undo(); }},
        {QStringLiteral("Redo"), [this] { TXTextControl1->Redo(); }},
        {QStringLiteral("Find"), [this] { TXTextControl1->SuchDialog(1); }},
        {QStringLiteral("BemSave"), [this] { Rueckgabe(); }},
        {QStringLiteral("HeaderProperties"), [this] { KopfFussEigenschaften(); }},
        {QStringLiteral("SwitchBetweenHeaderAndFooter"), [this] { KopfFussWechseln(); }},
    };
    // TxWordKnoepfe decides which buttons exist, in what order, with which tooltip and initial
    // enabled state. The two maps only supply the icon and the command for each key.
    for (const TxKnopf& k : TxWordKnoepfe()) {
        QAction* a = Toolbar1->addAction(bilder.value(k.schluessel), k.tipp);
        a->setObjectName(k.schluessel);
        a->setToolTip(k.tipp);
        a->setEnabled(k.anfangsAktiv);
        connect(a, &QAction::triggered, this, befehle.value(k.schluessel));
        // The action is stored so knopf can find it later by key, for the enabled-state rules.
        m_knoepfe.insert(k.schluessel, a);
    }
}

QAction* TxWord::eintrag(QMenu* menu, const QString& name, const QString& titel, void (TxWord::*befehl)())
{
    // This overload wraps a member-function pointer in a lambda and hands it to the std::function
    // overload.
    return eintrag(menu, name, titel, [this, befehl] { (this->*befehl)(); });
}

QAction* TxWord::eintrag(QMenu* menu, const QString& name, const QString& titel, std::function<void()> befehl)
{
    QAction* a = menu->addAction(titel);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, std::move(befehl));
    // Entries are stored by object name for menuEintrag; a second entry with the same name would
    // replace the first in the map.
    m_eintraege.insert(name, a);
    return a;
}

void TxWord::baueMenues()
{
    richtext::TextControl* tx = TXTextControl1;

    QMenu* datei = menuLeiste->addMenu(QStringLiteral("&Datei"));
    datei->setObjectName(QStringLiteral("mnuFile"));
    mnuFile_Load = eintrag(datei, QStringLiteral("mnuFile_Load"), QStringLiteral("&Öffnen..."), &TxWord::Oeffnen);
    eintrag(datei, QStringLiteral("mnuFile_SaveAs"), QStringLiteral("&Speichern als Dokument..."),
            [this] { SpeichernAls(); });
    eintrag(datei, QStringLiteral("mnuFile_PageSetup"), QStringLiteral("Seite einrichten..."), &TxWord::SeiteEinrichten);
    eintrag(datei, QStringLiteral("mnuFile_Preview"), QStringLiteral("&Seitenansicht"), &TxWord::Seitenansicht);
    datei->addSeparator();
    menuDatei_AerndernBem = eintrag(datei, QStringLiteral("menuDatei_AerndernBem"),
                                    QStringLiteral("&Änderungen in Bemerkungsdateien speichern"), &TxWord::Rueckgabe);
    // Ctrl+S saves the remarks, not a file. It stays disabled until VorschauEinrichten enables it.
    menuDatei_AerndernBem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    menuDatei_AerndernBem->setEnabled(false);
    eintrag(datei, QStringLiteral("mnuFile_Print"), QStringLiteral("&Drucken"), &TxWord::Drucken)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // close goes through closeEvent, so Exit asks the same closing question as the close box.
    eintrag(datei, QStringLiteral("mnuFile_Exit"), QStringLiteral("&Ende"), [this] { close(); });

    QMenu* bearbeiten = menuLeiste->addMenu(QStringLiteral("&Bearbeiten"));
    bearbeiten->setObjectName(QStringLiteral("mnuEdit"));
    eintrag(bearbeiten, QStringLiteral("mnuEdit_Undo"), QStringLiteral("&Rückgängig"), [tx] { tx->Undo(); });
    eintrag(bearbeiten, QStringLiteral("mnuEdit_Redo"), QStringLiteral("&Wiederholen"), [tx] { tx->Redo(); });
    eintrag(bearbeiten, QStringLiteral("mnuEdit_Cut"), QStringLiteral("&Ausschneiden"), [tx] { tx->Clip(richtext::clip::Ausschneiden); });
    eintrag(bearbeiten, QStringLiteral("mnuEdit_Copy"), QStringLiteral("&Kopieren"), [tx] { tx->Clip(richtext::clip::Kopieren); });
    eintrag(bearbeiten, QStringLiteral("mnuEdit_Paste"), QStringLiteral("&Einfügen"), [tx] { tx->Clip(richtext::clip::Einfuegen); });
    eintrag(bearbeiten, QStringLiteral("mnuEdit_Find"), QStringLiteral("&Suchen..."), [tx] { tx->SuchDialog(1); });
    eintrag(bearbeiten, QStringLiteral("mnuEdit_Replace"), QStringLiteral("&Ersetzen..."), [tx] { tx->SuchDialog(2); });
    // The Undo and Redo texts and the enabled states of all edit entries are recomputed each time
    // the menu opens.
    connect(bearbeiten, &QMenu::aboutToShow, this, &TxWord::BearbeitenAuffrischen);

    QMenu* ansicht = menuLeiste->addMenu(QStringLiteral("&Ansicht"));
    ansicht->setObjectName(QStringLiteral("mnuView"));
    QAction* kontroll = eintrag(ansicht, QStringLiteral("mnuView_ControlChars"), QStringLiteral("&Kontrollzeichen"),
                                [] {});
    kontroll->setCheckable(true);
    kontroll->setChecked(true);
    connect(kontroll, &QAction::toggled, this, [tx](bool an) { tx->setSteuerzeichen(an); });
    eintrag(ansicht, QStringLiteral("mnuView_GridLines"), QStringLiteral("&Gitternetzlinien"),
            [tx] { tx->setGitternetz(!tx->Gitternetz()); });
    QAction* kopfFuss = eintrag(ansicht, QStringLiteral("mnuView_HeaderFooter"), QStringLiteral("K&opf- und Fußzeilen"),
                                &TxWord::KopfFussUmschalten);
    // The entry is checkable because KopfFussUmschalten reads its check state to decide whether to
    // start or end header and footer editing.
    kopfFuss->setCheckable(true);

    QMenu* einfuegen = menuLeiste->addMenu(QStringLiteral("&Einfügen"));
    einfuegen->setObjectName(QStringLiteral("mnuInsert"));
    QMenu* grafik = einfuegen->addMenu(QStringLiteral("Grafik"));
    eintrag(grafik, QStringLiteral("mnuInsert_ImageAtCursor"), QStringLiteral("An der Cursorposition"),
            [this] { FuegeBildEin(true, *TXTextControl1, 0, 0); });
    eintrag(grafik, QStringLiteral("mnuInsert_ImageFixed"), QStringLiteral("An einer festen Position"),
            [this] { FuegeBildEin(false, *TXTextControl1, 1000, 1000); });

    QMenu* format = menuLeiste->addMenu(QStringLiteral("F&ormat"));
    format->setObjectName(QStringLiteral("mnuFormat"));
    eintrag(format, QStringLiteral("mnuFormat_Char"), QStringLiteral("&Zeichen..."), [tx] { tx->ZeichenDialog(); });
    eintrag(format, QStringLiteral("mnuFormat_Para"), QStringLiteral("&Absatz..."), [tx] { tx->AbsatzDialog(); });
    eintrag(format, QStringLiteral("mnuFormat_Frames"), QStringLiteral("Absatz&rahmen..."), &TxWord::Absatzrahmen);
    eintrag(format, QStringLiteral("mnuFormat_Image"), QStringLiteral("&Grafik"), [tx] { tx->GrafikDialog(); });
    eintrag(format, QStringLiteral("mnuFormat_Table"), QStringLiteral("Tabelle..."), [tx] { tx->TabellenDialog(); });

    QMenu* marke = menuLeiste->addMenu(QStringLiteral("&TextMarke"));
    marke->setObjectName(QStringLiteral("mnuBookmark"));
    eintrag(marke, QStringLiteral("mnuBookmark_Insert"), QStringLiteral("&Einfügen..."),
            &TxWord::TextmarkeEinfuegenDialog);
    eintrag(marke, QStringLiteral("mnuBookmark_Goto"), QStringLiteral("&Gehe Zu..."), &TxWord::TextmarkeGeheZuDialog);
    eintrag(marke, QStringLiteral("mnuBookmark_Delete"), QStringLiteral("&Löschen..."),
            &TxWord::TextmarkeLoeschenDialog);

    QMenu* sprung = menuLeiste->addMenu(QStringLiteral("Sprungmarke"));
    sprung->setObjectName(QStringLiteral("mnuJump"));
    eintrag(sprung, QStringLiteral("mnuJump_Textmarke"), QStringLiteral("Textmarke"), &TxWord::TextmarkeAusAuswahl)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));

    QMenu* siegel = menuLeiste->addMenu(QStringLiteral("Siegel"));
    siegel->setObjectName(QStringLiteral("mnuSeal"));
    eintrag(siegel, QStringLiteral("mnuSeal_Insert"), QStringLiteral("Siegel einfügen..."), &TxWord::SiegelEinfuegen);

    // The shortcuts work while the menus are closed.
    for (QAction* a : std::as_const(m_eintraege))
        if (!a->shortcut().isEmpty())
            addAction(a);
}

QAction* TxWord::knopf(const QString& schluessel) const
{
    return m_knoepfe.value(schluessel);
}

QAction* TxWord::menuEintrag(const QString& name) const
{
    return m_eintraege.value(name);
}

// ---------------------------------------------------------------- public operations

richtext::Result TxWord::load(const QString& datei, int format)
{
    // Header or footer editing is ended first, so the file is loaded into the main text.
    if (TXTextControl1->KopfFussAktiv() != 0)
        TXTextControl1->KopfFussBearbeiten(richtext::kopffuss::Haupttext);
    // The changed flag is saved and restored around the load, so the load itself does not count as
    // an edit. Oeffnen resets the flag itself after a successful load.
    const qint16 geaendert = m_g.zustand<EditorZustand>().TxGeaendert;
    // At the page the document was saved with: laid out once, at that page.
    const richtext::Result r = TXTextControl1->DateiLaden(datei, 0, format, false, richtext::PageGeometry::Stored);
    m_g.zustand<EditorZustand>().TxGeaendert = geaendert;
    return r;
}

richtext::Result TxWord::save(const QString& datei, int format)
{
    richtext::TextControl& tx = *TXTextControl1;
    // Paper size and the four margins are written as document attributes 0 to 5 just before
    // saving, so the current page is stored with the document.
    tx.setDokumentAttribut(0, tx.PapierBreite());
    tx.setDokumentAttribut(1, tx.PapierHoehe());
    tx.setDokumentAttribut(2, tx.RandLinks());
    tx.setDokumentAttribut(3, tx.RandOben());
    tx.setDokumentAttribut(4, tx.RandRechts());
    tx.setDokumentAttribut(5, tx.RandUnten());
    return tx.DateiSpeichern(datei, 0, format);
}

bool TxWord::TMvorhanden(const QString& name) const
{
    return TextmarkeVorhanden(*TXTextControl1, name);
}

void TxWord::EnableToolbarButtons()
{
    TxZustand z;
    z.sichtbar = MDIChildVisible();
    z.kannKopieren = TXTextControl1->KannKopieren();
    // This is the same state as in BearbeitenAuffrischen, except that paste also requires the
    // window to be visible.
    z.kannEinfuegen = z.sichtbar && TXTextControl1->KannEinfuegen();
    z.undoArt = TXTextControl1->UndoArt();
    z.redoArt = TXTextControl1->RedoArt();
    z.hatName = !DokumentName.isEmpty();
    const TxKnopfStand s = ToolbarRegeln(z);
    for (auto it = s.knoepfe.cbegin(); it != s.knoepfe.cend(); ++it) {
        // Keys the rules return that have no toolbar action are skipped.
        if (QAction* a = knopf(it.key()))
            a->setEnabled(it.value());
    }
    // The menu entries are touched only when the rules give them a value; otherwise they keep
    // their current state.
    if (s.menueRueckgaengig)
        menuEintrag(QStringLiteral("mnuEdit_Undo"))->setEnabled(*s.menueRueckgaengig);
    if (s.menueWiederholen)
        menuEintrag(QStringLiteral("mnuEdit_Redo"))->setEnabled(*s.menueWiederholen);
}

bool TxWord::MDIChildVisible() const
{
    return isVisible();
}

void TxWord::VorschauEinrichten(qint16 druckPos)
{
    // This prepares the remarks mode: the result is reset, the print position is stored, and
    // remarks saving is enabled while Open, Undo and Redo are disabled. The caret goes to the
    // start of the text.
    m_ergebnis = 0;
    m_druckPos = druckPos;
    m_g.zustand<EditorZustand>().TxGeaendert = 0;
    menuDatei_AerndernBem->setEnabled(true);
    knopf(QStringLiteral("BemSave"))->setEnabled(true);
    mnuFile_Load->setEnabled(false);
    knopf(QStringLiteral("Open"))->setEnabled(false);
    knopf(QStringLiteral("Undo"))->setEnabled(false);
    knopf(QStringLiteral("Redo"))->setEnabled(false);
    TXTextControl1->setSelStart(0);
    TXTextControl1->setSelLength(0);
}

int TxWord::zeigeModal()
{
    m_geschlossen = false;
    // The window is maximised on every modal show.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
    return m_ergebnis;
}

richtext::Result TxWord::druckeSeiten(int von, int bis, bool duplex)
{
    const Druckziel ziel = druckzielFuer(druckName());
    // abgelehnt means no printer and no PDF file was chosen; a missing printer object is reported
    // separately.
    if (ziel.abgelehnt)
        return richtext::Result::failure(QStringLiteral("Kein Drucker vorhanden und keine PDF-Datei gewählt."));
    if (!ziel.drucker)
        return richtext::Result::failure(QStringLiteral("Es ist kein Drucker eingerichtet."));
    richtext::PrintOptions o;
    o.fromPage = von;
    o.toPage = bis;
    o.copies = 1;
    o.duplex = duplex;
    richtext::Result r = druckeDokument(TXTextControl1->dokument(), *ziel.drucker, o);
    // The target is only applied after a successful print, and the PDF name is only reported after
    // both steps succeed.
    if (r)
        r = druckzielEinsetzen(ziel);
    if (r && !ziel.pdf.isEmpty())
        PdfStattDruckerNennen(ziel.pdf);
    return r;
}

QString TxWord::druckName() const
{
    // The print name comes from the document file's base name, then from the print position, then
    // falls back to "Dokument". For example, "Brief.v1.rtf" gives "Brief.v1".
    if (!DokumentName.isEmpty())
        return QFileInfo(DokumentName).completeBaseName();
    if (m_druckPos)
        return DokumentBasisname(m_g, *m_druckPos);
    return QStringLiteral("Dokument");
}

// ---------------------------------------------------------------- commands

void TxWord::Oeffnen()
{
    // Edits are not thrown away without a question.
    if (m_g.zustand<EditorZustand>().TxGeaendert != 0) {
        // Yes saves first and abandons opening if that save fails or is cancelled. No discards the
        // edits. Any other answer abandons opening.
        switch (dialogs().message(OeffnenMeldung(DokumentName))) {
        case MsgAnswer::Yes:
            if (!speichernMitDialog())
                return;
            break;
        case MsgAnswer::No:
            break;
        default:
            return;
        }
    }
    FileRequest anfrage;
    anfrage.title = QStringLiteral("Öffnen");
    anfrage.filter = OeffnenFilter();
    if (!DokumentName.isEmpty()) {
        anfrage.directory = QFileInfo(DokumentName).absolutePath();
        anfrage.fileName = QFileInfo(DokumentName).fileName();
    }
    const QString datei = dialogs().openFile(anfrage);
    if (datei.isEmpty())
        return; // cancelled: nothing changes
    // The file is always loaded as RTF, whatever its extension.
    const richtext::Result r = load(datei, richtext::FormatRtf);
    if (!r) {
        // The document and its name stay as they were.
        msgBox(r.error, TxWordTitel, MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    DokumentName = datei;
    m_g.zustand<EditorZustand>().TxGeaendert = 0;
    EnableToolbarButtons();
}

bool TxWord::SpeichernAls()
{
    const QString vorher = DokumentName;
    if (DokumentName.isEmpty()) {
        // When there is no name, a proposal is taken from the print position, or else from
        // ZuletztGedruckt. On every failure path below the name is restored to its previous value.
        if (const std::optional<QString> vorschlag = DokumentVorschlag(m_g, m_druckPos.value_or(m_g.zustand<EditorZustand>().ZuletztGedruckt)))
            DokumentName = *vorschlag;
    }
    FileRequest anfrage;
    anfrage.title = QStringLiteral("Speichern Unter");
    anfrage.filter = SpeichernFilter();
    if (!DokumentName.isEmpty()) {
        anfrage.directory = QFileInfo(DokumentName).absolutePath();
        anfrage.fileName = QFileInfo(DokumentName).fileName();
    }
    anfrage.confirmOverwrite = true;
    const SaveChoice wahl = dialogs().saveFileAs(anfrage);
    if (wahl.path.isEmpty()) {
        DokumentName = vorher;
        return false;
    }
    // A name without ".rtf" or ".pdf" gets the extension of the chosen type.
    const bool pdf = fileFilterEntries(anfrage.filter).indexOf(wahl.selectedFilter) == 1;
    const QString datei = DateinameMitEndung(wahl.path, pdf ? richtext::FormatPdf : richtext::FormatRtf);
    // The dialog's own overwrite check only covered the typed path. When the extension changed the
    // name, the new name is checked here.
    if (datei != wahl.path && QFileInfo::exists(datei)) {
        const MsgAnswer a = msgBox(QStringLiteral("Die Datei ") + datei
                                       + QStringLiteral(" ist bereits vorhanden.\r\nMöchten Sie sie ersetzen?"),
                                   QStringLiteral("Speichern Unter"), MsgIcon::Warning, MsgButtons::YesNo, 2);
        if (a != MsgAnswer::Yes) {
            DokumentName = vorher;
            return false;
        }
    }
    // The format follows the final name, so the extension decides between RTF and PDF.
    const richtext::Result r = save(datei, FormatAusDateiname(datei));
    if (!r) {
        msgBox(r.error, TxWordTitel, MsgIcon::Warning, MsgButtons::Ok);
        DokumentName = vorher;
        return false;
    }
    m_g.zustand<EditorZustand>().TxGeaendert = 0;
    DokumentName.clear();
    EnableToolbarButtons();
    return true;
}

bool TxWord::speichernMitDialog()
{
    FileRequest anfrage;
    anfrage.title = QStringLiteral("Speichern Unter");
    anfrage.filter = RtfFilter();
    if (!DokumentName.isEmpty()) {
        anfrage.directory = QFileInfo(DokumentName).absolutePath();
        anfrage.fileName = QFileInfo(DokumentName).fileName();
    }
    anfrage.confirmOverwrite = true;
    const SaveChoice wahl = dialogs().saveFileAs(anfrage);
    if (wahl.path.isEmpty())
        return false;
    const QString datei = DateinameMitEndung(wahl.path, richtext::FormatRtf);
    const richtext::Result r = save(datei, richtext::FormatRtf);
    if (!r) {
        msgBox(r.error, TxWordTitel, MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    DokumentName.clear();
    m_g.zustand<EditorZustand>().TxGeaendert = 0;
    return true;
}

void TxWord::Drucken()
{
    const int n = TXTextControl1->SeitenZahl();
    const Druckziel ziel = druckzielFuer(druckName());
    if (ziel.abgelehnt)
        return;
    richtext::Result r = richtext::Result::failure(QStringLiteral("Es ist kein Drucker eingerichtet."));
    if (ziel.drucker) {
        richtext::PrintOptions o;
        o.fromPage = 1;
        o.toPage = n;
        // Duplex is only asked for when there is more than one page and the printer supports it.
        o.duplex = n > 1 && kannDuplex(*ziel.drucker);
        r = druckeDokument(TXTextControl1->dokument(), *ziel.drucker, o);
    }
    // druckErgebnisMelden gets the result in every case, including the preset "no printer"
    // failure.
    druckErgebnisMelden(ziel, r, TxWordTitel);
}

void TxWord::Seitenansicht()
{
    ShowPreview(*TXTextControl1, this, druckName());
}

void TxWord::SeiteEinrichten()
{
    richtext::TextControl& tx = *TXTextControl1;
    // The page is compared before and after, so an Ok that leaves every value the same does not
    // mark the document as changed.
    const Seitenmasse vorher{tx.PapierBreite(), tx.PapierHoehe(), tx.RandLinks(),
                             tx.RandOben(),     tx.RandRechts(),  tx.RandUnten()};
    if (!ZeigeSeiteEinrichten(tx, m_g.zustand<EditorZustand>().MassEinheit, this))
        return;
    const Seitenmasse nachher{tx.PapierBreite(), tx.PapierHoehe(), tx.RandLinks(),
                              tx.RandOben(),     tx.RandRechts(),  tx.RandUnten()};
    if (!(nachher == vorher))
        m_g.zustand<EditorZustand>().TxGeaendert = -1; // the page is part of the document
}

void TxWord::Rueckgabe()
{
    // done(Accepted) ends the exec in zeigeModal, which then returns -1.
    m_ergebnis = -1;
    m_g.zustand<EditorZustand>().TxGeaendert = 0;
    // Hidden, not unloaded: the caller reads the edited remarks from the document.
    done(QDialog::Accepted);
}

void TxWord::KopfFussUmschalten()
{
    QAction* eintrag = menuEintrag(QStringLiteral("mnuView_HeaderFooter"));
    richtext::TextControl& tx = *TXTextControl1;
    // The action has already inverted its check mark: checked now means "was unchecked".
    if (eintrag->isChecked()) {
        // KopfFussBeginnen chooses the part to edit and the header/footer kinds needed. The kinds
        // are only written back when they differ.
        const KopfFussBeginn b = KopfFussBeginnen(tx.KopfFussArten());
        if (b.arten != tx.KopfFussArten())
            tx.setKopfFussArten(b.arten);
        tx.setKopfFussEinstellung(1);
        tx.KopfFussBearbeiten(b.art);
        KopfFussAktiv = b.art;
    } else {
        tx.KopfFussBearbeiten(richtext::kopffuss::Haupttext);
        KopfFussAktiv = 0;
    }
}

void TxWord::KopfFussWechseln()
{
    // KopfFussWechsel gives the part that follows the one currently being edited.
    KopfFussAktiv = KopfFussWechsel(KopfFussAktiv);
    TXTextControl1->KopfFussBearbeiten(KopfFussAktiv);
}

void TxWord::KopfFussEigenschaften()
{
    frmHeaderProperties d(*TXTextControl1, this);
    d.exec();
}

void TxWord::kopfFussAktiviert(int art)
{
    KopfFussAktiv = art;
    // The caption says which part is edited, not only the status bar.
    if (m_titelOhneTeil.isNull())
        m_titelOhneTeil = windowTitle();
    setWindowTitle(m_titelOhneTeil + QStringLiteral(" - ") + richtext::kopfFussName(art));
    knopf(QStringLiteral("HeaderProperties"))->setEnabled(true);
    knopf(QStringLiteral("SwitchBetweenHeaderAndFooter"))->setEnabled(true);
}

void TxWord::kopfFussBeendet()
{
    KopfFussAktiv = 0;
    if (!m_titelOhneTeil.isNull()) {
        setWindowTitle(m_titelOhneTeil);
        m_titelOhneTeil = QString();
    }
    knopf(QStringLiteral("HeaderProperties"))->setEnabled(false);
    knopf(QStringLiteral("SwitchBetweenHeaderAndFooter"))->setEnabled(false);
    QAction* eintrag = menuEintrag(QStringLiteral("mnuView_HeaderFooter"));
    // The blocker keeps the entry's signals quiet while its check mark is reset to match the
    // control.
    const QSignalBlocker sperre(eintrag);
    eintrag->setChecked(false);
}

void TxWord::SiegelEinfuegen()
{
    FileRequest anfrage;
    anfrage.title = QStringLiteral("Siegel einfügen");
    anfrage.filter = richtext::TextControl::ImageFilters();
    const QString datei = dialogs().openFile(anfrage);
    if (datei.isEmpty())
        return; // cancelled
    const richtext::Result r = TXTextControl1->BildAlsZeichen(datei, 100, 100);
    // A cancelled file dialog ends above without a message; only a failed insert is reported.
    if (!r)
        msgBox(r.error, TxWordTitel, MsgIcon::None, MsgButtons::Ok);
}

void TxWord::TextmarkeAusAuswahl()
{
    velto::TextmarkeAusAuswahl(*TXTextControl1);
}

void TxWord::TextmarkeEinfuegenDialog()
{
    frmInsertdlg d(*TXTextControl1, this);
    d.exec();
}

void TxWord::TextmarkeGeheZuDialog()
{
    frmGotoDlg d(*TXTextControl1, this);
    d.exec();
}

void TxWord::TextmarkeLoeschenDialog()
{
    frmDeleteDlg d(*TXTextControl1, this);
    d.exec();
}

void TxWord::Absatzrahmen()
{
    frmFramesDlg d(*TXTextControl1, this);
    d.exec();
}

void TxWord::BearbeitenAuffrischen()
{
    TxZustand z;
    z.sichtbar = MDIChildVisible();
    z.kannKopieren = TXTextControl1->KannKopieren();
    z.kannEinfuegen = TXTextControl1->KannEinfuegen();
    z.undoArt = TXTextControl1->UndoArt();
    z.redoArt = TXTextControl1->RedoArt();
    z.hatName = !DokumentName.isEmpty();
    const TxBearbeitenStand s = BearbeitenRegeln(z);
    QAction* undo = menuEintrag(QStringLiteral("mnuEdit_Undo"));
    QAction* redo = menuEintrag(QStringLiteral("mnuEdit_Redo"));
    undo->setText(UndoText(z.undoArt));
    redo->setText(RedoText(z.redoArt));
    undo->setEnabled(s.rueckgaengig);
    redo->setEnabled(s.wiederholen);
    menuEintrag(QStringLiteral("mnuEdit_Cut"))->setEnabled(s.ausschneiden);
    menuEintrag(QStringLiteral("mnuEdit_Copy"))->setEnabled(s.kopieren);
    menuEintrag(QStringLiteral("mnuEdit_Paste"))->setEnabled(s.einfuegen);
}

// ---------------------------------------------------------------- closing

bool TxWord::darfSchliessen()
{
    // The kind of question depends on the document name, the changed flag and the stored warning
    // setting; Keine closes without asking.
    const SchliessFrage frage = SchliessFrageFuer(DokumentName, m_g.zustand<EditorZustand>().TxGeaendert, m_g.KeineVorschauWarnung);
    if (frage == SchliessFrage::Keine)
        return true;
    const MsgAnswer antwort = dialogs().message(SchliessMeldung(frage, DokumentName));
    switch (SchliessAntwort(frage, antwort)) {
    case SchliessSchritt::Schliessen:
        return true;
    case SchliessSchritt::SpeichernDannSchliessen:
        return speichernMitDialog();
    // The warning is switched off permanently through DruckEinstSpeichern, and the window closes.
    case SchliessSchritt::WarnungAbstellen:
        m_g.KeineVorschauWarnung = 1;
        DruckEinstSpeichern(m_g);
        return true;
    case SchliessSchritt::OffenLassen:
    default:
        return false;
    }
}

void TxWord::closeEvent(QCloseEvent* e)
{
    // A hidden window, for example after done has ended the modal loop, closes without a question.
    if (!isVisible()) {
        e->accept();
        return;
    }
    if (!darfSchliessen()) {
        e->ignore();
        return;
    }
    // This tells entladen that the closing question has already been answered.
    m_geschlossen = true;
    e->accept();
    // done ends the exec in zeigeModal with Rejected, leaving m_ergebnis as it was.
    done(QDialog::Rejected);
}

void TxWord::reject()
{
    // Escape closes like the close box, with the closing question.
    close();
}

void TxWord::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The flag is reset on every show, so a window shown again asks before closing.
    m_geschlossen = false;
    EnableToolbarButtons();
}

bool TxWord::event(QEvent* e)
{
    // Enabled states are refreshed whenever the window is activated, so paste and the other
    // actions reflect the control's state at that moment.
    if (e->type() == QEvent::WindowActivate)
        EnableToolbarButtons();
    return QDialog::event(e);
}

} // namespace velto
