/*
 * Four modal windows move one class out of the data set and back into it. KlassenAusgabeFenster
 * lists the classes and runs a save behind a running flag and a cancel flag. ZurueckS writes the
 * class archive to a medium or a chosen path, and frmVertN writes into a network class folder.
 * KlassenEinleseFenster carries the reading back: ErzDZS1 reads from an archive with progress and
 * cancel, and frmZholN reads from a network folder. KlassenTransportZustand in the shared state
 * keeps the chosen folders and archive from one opening to the next, and KlassenFensterAnmelden
 * registers each window under its name.
 */
#include "transport/ui/Klassenfenster.h"
#include "transport/ui/OrdnerWahl.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Knopf.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/VlGlobal.h"
#include "shell/Register.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Laufwerke.h"
#include "transport/Transport.h"
#include "transport/Transportnamen.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

namespace {

const QString TitelAusgabe = QStringLiteral("Auslagern von Klassen aus der externen Zeugnisdatei");
const QString TitelEinlesen = QStringLiteral("Daten der ausgelagerten Klasse einlesen");

// A framed label at least 360 pixels wide, used for paths and progress lines.
QLabel* rahmenLabel(QWidget* eltern)
{
    auto* l = new QLabel(eltern);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setMinimumWidth(360);
    return l;
}

// A date set in g.Heute takes the place of today's date, so the period and the names follow it.
QDate heute(const VlGlobal& g) { return g.Heute ? g.Heute() : QDate::currentDate(); }

} // namespace

// --- Export windows ---

KlassenAusgabeFenster::KlassenAusgabeFenster(VlGlobal& g, const QString& name, QWidget* parent) : QDialog(parent), m_g(g)
{
    setObjectName(name);
    setWindowTitle(TitelAusgabe);
    auto* l = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Auswahl der Klassen:"), this);
    List1 = new QListWidget(this);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    Label5 = new QLabel(QStringLiteral("Daten speichern unter:"), this);
    Label2 = rahmenLabel(this);
    Label3 = rahmenLabel(this);
    Label4 = rahmenLabel(this);
    l->addWidget(Label1);
    l->addWidget(List1, 1);
    l->addWidget(Label5);
    m_zielZeile = new QHBoxLayout;
    m_zielZeile->addWidget(Label2, 1);
    l->addLayout(m_zielZeile);
    LabelOhneMedium = OhneMediumZeile(this);
    l->addWidget(LabelOhneMedium);
    l->addWidget(Label3);
    l->addWidget(Label4);
    // The two progress lines are shown only while a class is being saved.
    Label3->hide();
    Label4->hide();
    auto* knoepfe = new QHBoxLayout;
    // Saving takes the Return key; reading back, further down, never does.
    Command1 = DialogKnopf(this, QStringLiteral("&Daten speichern"), QString(), Eingabetaste::Standard);
    Command2 = DialogKnopf(this, QStringLiteral("&Abbruch"));
    knoepfe->addStretch();
    knoepfe->addWidget(Command1);
    knoepfe->addWidget(Command2);
    l->addLayout(knoepfe);

    TextListe klassen;
    KlassenInListe(m_g, klassen);
    List1->addItems(klassen.zeilen);
    connect(List1, &QListWidget::currentRowChanged, this, [this] { klasseGewaehlt(); });
    // Command1 is disabled so that no second save can start while processEvents runs during the
    // first. Command2 stays enabled only if abbrechbar() allows a cancel. The save runs to its end
    // inside this handler, and then both buttons are enabled again.
    connect(Command1, &QPushButton::clicked, this, [this] {
        Command1->setEnabled(false);
        Command2->setEnabled(abbrechbar());
        m_laeuft = true;
        m_abbrechen = false;
        speichern();
        m_laeuft = false;
        Command1->setEnabled(true);
        Command2->setEnabled(true);
    });
    // During a save the click only sets the cancel flag, which the progress callback passes on;
    // otherwise it closes the window.
    connect(Command2, &QPushButton::clicked, this, [this] {
        if (m_laeuft)
            m_abbrechen = true;
        else
            reject();
    });
}

int KlassenAusgabeFenster::klassenPos() const
{
    const int r = List1->currentRow();
    // List rows count from 0 and class positions from 1, so row 2 is class 3; with no row selected
    // the result is 0, meaning no class.
    return r < 0 ? 0 : r + 1;
}

ZurueckS::ZurueckS(VlGlobal& g, QWidget* parent) : KlassenAusgabeFenster(g, QStringLiteral("ZurueckS"), parent)
{
    Command3 = DialogKnopf(this, QStringLiteral("Pfad ändern"));
    m_zielZeile->addWidget(Command3);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    layout()->addWidget(ProgressBar1);
    connect(Command3, &QPushButton::clicked, this, &ZurueckS::pfadAendern);
    // Selecting the first row here, in the derived constructor, lets the base's currentRowChanged
    // connection fill Label2 for that class.
    if (List1->count() > 0)
        List1->setCurrentRow(0);
}

QString ZurueckS::archivName() const
{
    const int pos = klassenPos();
    // With no class chosen the name is empty, and Label2 then shows only the folder.
    if (pos < 1)
        return QString();
    const SchulSatz& s = m_g.AktSchule;
    // A count of 1 gives the one-class form of the name, built from the chosen class.
    return TransportArchivName(s.text(SchulSatz::S_SCHULJAHR), s.text(SchulSatz::S_NUMMER), m_g.KlVerzName[pos].trimmed(), 1,
                               heute(m_g));
}

void ZurueckS::klasseGewaehlt()
{
    KlassenTransportZustand& z = m_g.zustand<KlassenTransportZustand>();
    // A medium chosen before is kept, mounted or not (the export then asks for it); without
    // one the transport medium, or the own report folder while none is mounted.
    QString lw = z.ausgabeLaufwerk;
    bool ohneMedium = false;
    // Only a medium that is actually present is remembered; the own report folder used in its
    // place is looked up again next time.
    if (lw.isEmpty()) {
        const TransportOrt ort = TransportOrtFuer(m_g.TransportLW);
        lw = ort.ordner;
        ohneMedium = ort.ohneMedium;
        if (!ohneMedium)
            z.ausgabeLaufwerk = lw;
    }
    LabelOhneMedium->setVisible(ohneMedium);
    // The target shown is the folder with "/" followed by the archive name.
    Label2->setText(MitSchraegstrich(lw) + archivName());
}

void ZurueckS::pfadAendern()
{
    FileRequest r;
    r.title = QStringLiteral("Speichern unter");
    r.filter = QStringLiteral("Zipdateien (*.zip)");
    const QString gemerkt = m_g.zustand<KlassenTransportZustand>().ausgabeLaufwerk;
    r.directory = gemerkt.isEmpty() ? TransportOrtFuer(m_g.TransportLW).ordner : gemerkt;
    r.fileName = archivName();
    // The export asks before it replaces a file, naming what it holds.
    r.confirmOverwrite = false;
    const QString pfad = dialogs().saveFile(r);
    if (pfad.isEmpty())
        return; // the previous path stays
    Label2->setText(pfad);
    // The chosen file's folder becomes the default for the next class and the next opening.
    m_g.zustand<KlassenTransportZustand>().ausgabeLaufwerk = QFileInfo(pfad).absolutePath();
    LabelOhneMedium->hide();
}

void ZurueckS::speichern()
{
    if (klassenPos() < 1) {
        msgBox(QStringLiteral("Keine Klassen ausgewählt!"), QStringLiteral("Externe Zeugnisdatei"));
        return;
    }
    Label3->show();
    Label4->show();
    Label3->setText(m_g.KlVerzName[klassenPos()].trimmed());
    ProgressBar1->setValue(0);
    TransportUmgebung u;
    // Called while the archive is being written: it moves the bar, and processEvents keeps Abbruch
    // clickable. A set cancel flag stops the archive.
    u.fortschritt = [this](ZipArchiv& z) {
        ProgressBar1->setValue(z.PercentDone());
        QApplication::processEvents();
        if (m_abbrechen)
            z.CancelOperation();
    };
    KlasseAusgeben(m_g, klassenPos(), archivPfad(), u);
    ProgressBar1->setValue(0);
    Label3->clear();
    Label4->clear();
}

frmVertN::frmVertN(VlGlobal& g, QWidget* parent) : KlassenAusgabeFenster(g, QStringLiteral("frmVertN"), parent)
{
    bool vorhanden = false;
    // The list of network class folders is loaded once. vorhanden reports whether the file that
    // lists them exists, and its absence is only reported.
    m_ordner = NetzOrdnerLaden(m_g, &vorhanden);
    if (!vorhanden)
        msgBox(QStringLiteral("TextDatei: TcNetzSB.TXT fehlt!") + QStringLiteral("\r\n\r\n")
                   + QStringLiteral("Siehe Handbuch zu Velto: Velto im Netz installieren und anwenden"),
               QStringLiteral("Velto"), MsgIcon::Critical);
    if (List1->count() > 0)
        List1->setCurrentRow(0);
}

void frmVertN::klasseGewaehlt()
{
    const int pos = klassenPos();
    // Label2 shows the network folder found for the class name; with no class chosen it is empty.
    Label2->setText(pos < 1 ? QString() : KlassenOrdnerSuchen(m_ordner, m_g.KlVerzName[pos]));
}

void frmVertN::speichern()
{
    if (klassenPos() < 1) {
        msgBox(QStringLiteral("Keine Klassen ausgewählt!"), QStringLiteral("Externe Zeugnisdatei"));
        return;
    }
    Label3->show();
    Label4->show();
    Label3->setText(m_g.KlVerzName[klassenPos()].trimmed());
    // The target is what Label2 shows, so the class goes to the folder the user sees; no progress
    // or cancel is wired.
    KlasseVerteilen(m_g, klassenPos(), Label2->text(), TransportUmgebung{});
    Label3->clear();
    Label4->clear();
}

// --- Read-back windows ---

KlassenEinleseFenster::KlassenEinleseFenster(VlGlobal& g, const QString& name, const QString& rahmen, QWidget* parent)
    : QDialog(parent), m_g(g)
{
    setObjectName(name);
    setWindowTitle(TitelEinlesen);
    auto* l = new QVBoxLayout(this);
    Frame3 = new QGroupBox(rahmen, this);
    // Frame3 gets a vertical layout here; the derived windows fetch it with Frame3->layout() and
    // rely on that type when they cast it.
    new QVBoxLayout(Frame3);
    Label5 = rahmenLabel(Frame3);
    l->addWidget(Frame3, 1);
    LabelOhneMedium = OhneMediumZeile(this);
    l->addWidget(LabelOhneMedium);
    Label4 = new QLabel(this);
    Label3 = new QLabel(this);
    l->addWidget(Label4);
    l->addWidget(Label3);
    auto* knoepfe = new QHBoxLayout;
    // Reading in replaces the class's data: never on a Return.
    Befehl1 = DialogKnopf(this, QStringLiteral("&Daten einlesen"), QString(), Eingabetaste::Nie);
    Befehl2 = DialogKnopf(this, QStringLiteral("&Abbruch"));
    knoepfe->addStretch();
    knoepfe->addWidget(Befehl1);
    knoepfe->addWidget(Befehl2);
    l->addLayout(knoepfe);
    // einlesen is chosen per window, from an archive or from a network folder.
    connect(Befehl1, &QPushButton::clicked, this, [this] { einlesen(); });
}

// A failed or refused read leaves the window open for another try.
void KlassenEinleseFenster::nachDemEinlesen(bool eingelesen)
{
    // Befehl1 never takes Return (its button maker says so), before a read-back or after one.
    if (eingelesen)
        accept();
}

ErzDZS1::ErzDZS1(VlGlobal& g, QWidget* parent)
    : KlassenEinleseFenster(g, QStringLiteral("ErzDZS1"), QStringLiteral("Pfad der gepackten Zeugnisdaten"), parent)
{
    auto* zeile = new QHBoxLayout;
    Command2 = DialogKnopf(Frame3, QStringLiteral("Pfad ändern"));
    zeile->addWidget(Label5, 1);
    zeile->addWidget(Command2);
    static_cast<QVBoxLayout*>(Frame3->layout())->addLayout(zeile);
    LabelArchiv = new QLabel(Frame3);
    LabelArchiv->setObjectName(QStringLiteral("LabelArchiv"));
    static_cast<QVBoxLayout*>(Frame3->layout())->addWidget(LabelArchiv);
    LabelWarnung = new QLabel(Frame3);
    LabelWarnung->setObjectName(QStringLiteral("LabelWarnung"));
    LabelWarnung->setWordWrap(true);
    LabelWarnung->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    LabelWarnung->hide();
    static_cast<QVBoxLayout*>(Frame3->layout())->addWidget(LabelWarnung);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    layout()->addWidget(ProgressBar1);
    connect(Command2, &QPushButton::clicked, this, &ErzDZS1::pfadAendern);
    // While an archive is being extracted, Abbruch stops it; the window stays until it ends.
    connect(Befehl2, &QPushButton::clicked, this, [this] {
        if (m_laeuft)
            m_abbrechen = true;
        else
            reject();
    });

    // The remembered read folder comes first; only on the first opening is the transport location
    // used.
    KlassenTransportZustand& z = m_g.zustand<KlassenTransportZustand>();
    QString lw = z.einleseLaufwerk;
    if (lw.isEmpty()) {
        const TransportOrt ort = TransportOrtFuer(m_g.TransportLW);
        lw = ort.ordner;
        LabelOhneMedium->setVisible(ort.ohneMedium);
        // As with export, only a present medium is remembered.
        if (!ort.ohneMedium)
            z.einleseLaufwerk = lw;
    } else if (!QFileInfo(lw).isDir() && !z.archivPfad.isEmpty()) {
        // The medium chosen before is gone: its archive stays, and reading asks for the medium.
        archivZeigen(z.archivPfad);
        // The remembered archive is shown instead of a new proposal, so it is not replaced while
        // its medium is missing.
        return;
    }
    // The newest archive in the medium's top folder that this data set has not read back yet.
    const QString vorschlag = NeuestesArchiv(
        lw, [this](const QString& pfad) { return FruehereRueckspielung(m_g, ArchivAbdruck(pfad)).has_value(); });
    // The proposal is stored even when empty, so the remembered archive always matches the label.
    z.archivPfad = vorschlag;
    archivZeigen(vorschlag);
}

// The path and what the archive holds, so that the coordinator sees whose class he reads.
void ErzDZS1::archivZeigen(const QString& pfad)
{
    Label5->setText(pfad);
    LabelArchiv->setText(ArchivBeschreibung(pfad));
    // The name check reads the archive, so it runs only for an existing file; a folder or missing
    // path shows no warning.
    const QString warnung = QFileInfo(pfad).isFile() ? ArchivNamenAbweichung(pfad, ArchivInhaltLesen(pfad)) : QString();
    LabelWarnung->setText(warnung);
    LabelWarnung->setVisible(!warnung.isEmpty());
    ganzZeigen();
}

// The window grows to show every line of its wrapped labels at its width: a top-level window
// takes its layout's minimum, which is worked out without the lines a wrapped label needs.
void ErzDZS1::ganzZeigen()
{
    // A hidden window is grown later by showEvent, once it has a real width.
    if (!isVisible())
        return;
    layout()->activate();
    // Example: if the wrapped labels need 420 pixels at the current width and the window is 360
    // high, it grows to 420. The window is never shrunk.
    const int noetig = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : sizeHint().height();
    if (height() < noetig)
        resize(width(), noetig);
}

void ErzDZS1::showEvent(QShowEvent* e)
{
    KlassenEinleseFenster::showEvent(e);
    // After the base showEvent the window counts as visible, so ganzZeigen does not return early.
    ganzZeigen();
}

void ErzDZS1::pfadAendern()
{
    KlassenTransportZustand& z = m_g.zustand<KlassenTransportZustand>();
    FileRequest r;
    r.title = QStringLiteral("Öffnen");
    r.filter = QStringLiteral("Zipdateien (*.zip)");
    // The file dialog opens in the current archive's folder, else the remembered read folder, else
    // the transport location.
    r.directory = quelle().isEmpty() ? (z.einleseLaufwerk.isEmpty() ? TransportOrtFuer(m_g.TransportLW).ordner : z.einleseLaufwerk)
                                     : QFileInfo(quelle()).absolutePath();
    const QString pfad = dialogs().openFile(r);
    if (pfad.isEmpty())
        return;
    z.archivPfad = pfad;
    // The folder of the chosen archive becomes the remembered read folder for the next opening.
    z.einleseLaufwerk = QFileInfo(pfad).absolutePath();
    archivZeigen(pfad);
}

void ErzDZS1::einlesen()
{
    TransportUmgebung u;
    // Besides the bar, Label4 names the entry being extracted; processEvents lets Abbruch set the
    // cancel flag mid-run.
    u.fortschritt = [this](ZipArchiv& z) {
        Label4->setText(z.ProcessingFile());
        ProgressBar1->setValue(z.PercentDone());
        QApplication::processEvents();
        if (m_abbrechen)
            z.CancelOperation();
    };
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    m_laeuft = true;
    m_abbrechen = false;
    // The read runs to its end inside this call; the running flag is what makes Abbruch cancel
    // rather than close.
    const bool eingelesen = KlassenArchivEinlesen(m_g, quelle(), u);
    m_laeuft = false;
    ProgressBar1->hide();
    Label3->clear();
    Label4->clear();
    nachDemEinlesen(eingelesen);
}

frmZholN::frmZholN(VlGlobal& g, QWidget* parent)
    : KlassenEinleseFenster(g, QStringLiteral("frmZholN"), QStringLiteral("Pfad der Zeugnisdaten der Klasse"), parent)
{
    List2 = new QListWidget(Frame3);
    auto* fl = static_cast<QVBoxLayout*>(Frame3->layout());
    fl->addWidget(List2, 1);
    fl->addWidget(Label5);
    // This read has no progress callback, so Abbruch simply closes the window.
    connect(Befehl2, &QPushButton::clicked, this, &QDialog::reject);
    bool vorhanden = false;
    const QStringList ordner = NetzOrdnerLaden(m_g, &vorhanden);
    if (!vorhanden)
        msgBox(QStringLiteral("TextDatei: TcNetzSB.TXT fehlt!"), QStringLiteral("Velto"), MsgIcon::Critical);
    List2->addItems(ordner);
    // Label5 follows the selected folder, and it is what the read uses as its source.
    connect(List2, &QListWidget::currentTextChanged, Label5, &QLabel::setText);
    if (List2->count() > 0)
        List2->setCurrentRow(0);
}

void frmZholN::einlesen()
{
    // No progress or cancel is wired for a read from a network folder.
    const bool eingelesen = KlassenOrdnerEinlesen(m_g, quelle(), TransportUmgebung{});
    Label3->clear();
    Label4->clear();
    nachDemEinlesen(eingelesen);
}

// --- Registration ---

void KlassenFensterAnmelden(QWidget* eltern)
{
    // Held as a QPointer, so a parent destroyed before a window opens yields nullptr instead of a
    // dangling pointer.
    QPointer<QWidget> e = eltern;
    FensterRegister& f = fensterRegister();
    // Wraps a window maker into a registered handler. The handler creates the window on the
    // parent, runs it modally, and reports abgebrochen unless the window was accepted. The
    // unique_ptr deletes the window when the handler returns.
    auto modal = [e](auto erzeugen) {
        return [e, erzeugen](VlGlobal& g, const FensterAufruf&) {
            auto w = erzeugen(g, e.data());
            FensterAntwort a;
            a.abgebrochen = w->exec() != QDialog::Accepted;
            return a;
        };
    };
    // Each name is registered with the window that handles it.
    f.anmelden(QStringLiteral("ZurueckS"), modal([](VlGlobal& g, QWidget* p) { return std::make_unique<ZurueckS>(g, p); }));
    f.anmelden(QStringLiteral("frmVertN"), modal([](VlGlobal& g, QWidget* p) { return std::make_unique<frmVertN>(g, p); }));
    f.anmelden(QStringLiteral("ErzDZS1"), modal([](VlGlobal& g, QWidget* p) { return std::make_unique<ErzDZS1>(g, p); }));
    f.anmelden(QStringLiteral("frmZholN"), modal([](VlGlobal& g, QWidget* p) { return std::make_unique<frmZholN>(g, p); }));
}

} // namespace velto
