/*
 * A print-settings dialog. It loads the settings file afresh and fills margins, label size, remark
 * font, text alignment, options, the program's printer and the transport drive. On Ok it turns the
 * boxes back into settings, stores them in the globals, sets the printer and saves the file. An
 * event filter lets only accepted keys into the margin and size fields and, when those fields are
 * left, recomputes the read-only label counts from the printable area. That area is the printer's
 * printable size, or the PDF page's when no printer is named, converted from twips to centimetres.
 */
#include "lists/ui/DrckEstg.h"

#include "lists/DruckEinstLogik.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/printer/LinePrinter.h"
#include "platform/printer/QtLinePrinter.h"
#include "platform/ui/Knopf.h"
#include "platform/volumes/Volumes.h"
#include "records/dienste/DruckEinst.h"
#include "records/dienste/Zeilenausgabe.h"
#include "lists/Listenformat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velto {

namespace {

// Without a printer, labels go into a PDF file whose whole A4 sheet is printable.
bool ohneDrucker() { return printer().deviceName().isEmpty(); }
// Twips divided by TwipsProCm give centimetres; the label counts and the printable-area label both
// use these two figures.
double bedruckbarBreiteCm() { return (ohneDrucker() ? PdfPageWidth : printer().printableWidth()) / TwipsProCm; }
double bedruckbarHoeheCm() { return (ohneDrucker() ? PdfPageHeight : printer().printableHeight()) / TwipsProCm; }

// Text that RegionalZahl cannot read counts as 0, so an empty field reads as zero.
double zahl(const QLineEdit* e) { return RegionalZahl(e->text()).value_or(0); }

// An empty text when EtikettenAnzahl gives no count.
QString anzahlText(std::optional<int> n) { return n ? QString::number(*n) : QString(); }

} // namespace

DrckEstg::DrckEstg(VlGlobal& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setWindowTitle(QStringLiteral("Druckeinstellungen"));
    setObjectName(QStringLiteral("DrckEstg"));
    // Each field gets an object name, by which ok finds the field that EinstellungenAusFeldern
    // reports as wrong, and gets this dialog as its event filter.
    auto feld = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->installEventFilter(this);
        return e;
    };
    Text1 = feld("Text1");
    Text2 = feld("Text2");
    Text3 = feld("Text3");
    Text4 = feld("Text4");
    Text5 = feld("Text5");
    Text6 = feld("Text6");
    Text7 = feld("Text7");
    Text8 = feld("Text8");
    Text9 = feld("Text9");
    Text10 = feld("Text10");
    // The counts are computed, never typed.
    for (QLineEdit* e : {Text5, Text6}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }

    // Two columns, so that the window fits a small screen: margins, label format and the
    // remark font on the left; alignment, options, printer and transport drive on the right.
    auto* fenster = new QVBoxLayout(this);
    auto* spalten = new QHBoxLayout;
    auto* haupt = new QVBoxLayout;
    auto* rechts = new QVBoxLayout;
    spalten->addLayout(haupt);
    spalten->addLayout(rechts);
    fenster->addLayout(spalten);
    // The builders create the widgets used by the connects and by felderFuellen, so they must run
    // first; cmdSchrift exists only after linkeSpalteAufbauen.
    linkeSpalteAufbauen(haupt);
    rechteSpalteAufbauen(rechts);
    rechts->addStretch(1);
    auto* hinweis = new QLabel(QStringLiteral("Hinweis zum Justieren der Ränder"), this);
    hinweis->setStyleSheet(QStringLiteral("color: #ff8000; font-weight: bold"));
    fenster->addWidget(hinweis);
    fenster->addWidget(new QLabel(QString::fromUtf8("Der obere Rand wird durch negative Werte nach oben ver- schoben. "
                                                  "Der linke Rand wird durch negative Werte nach links verschoben."),
                                this));
    auto* knoepfe = new QHBoxLayout;
    Command1 = DialogKnopf(this, QStringLiteral("&Ok"), QStringLiteral("Command1"), Eingabetaste::Frei, knoepfe);
    Command2 = DialogKnopf(this, QStringLiteral("&Abbruch"), QStringLiteral("Command2"), Eingabetaste::Frei, knoepfe);
    fenster->addLayout(knoepfe);

    connect(cmdSchrift, &QPushButton::clicked, this, &DrckEstg::schriftAendern);
    connect(Command1, &QPushButton::clicked, this, &DrckEstg::ok);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    // Filled last, once every box exists.
    felderFuellen();
}

// Margins, label format and the remark font.
void DrckEstg::linkeSpalteAufbauen(QVBoxLayout* haupt)
{
    auto* raender = new QGroupBox(QStringLiteral("Randeinstellungen"), this);
    auto* rg = new QGridLayout(raender);
    // Shows the printable area in centimetres, set in felderFuellen.
    Label13 = new QLabel(this);
    rg->addWidget(new QLabel(QStringLiteral("bedruckbarer Bereich:")), 0, 0);
    rg->addWidget(Label13, 0, 1, 1, 3);
    rg->addWidget(new QLabel(QStringLiteral("Zeugnis:")), 1, 1);
    rg->addWidget(new QLabel(QStringLiteral("Etiketten:")), 1, 2);
    rg->addWidget(new QLabel(QStringLiteral("oberer Rand:")), 2, 0);
    // Top and left margins: Text1 and Text2 for the report, Text7 and Text8 for labels.
    rg->addWidget(Text1, 2, 1);
    rg->addWidget(Text7, 2, 2);
    rg->addWidget(new QLabel(QStringLiteral("cm")), 2, 3);
    rg->addWidget(new QLabel(QStringLiteral("linker Rand:")), 3, 0);
    rg->addWidget(Text2, 3, 1);
    rg->addWidget(Text8, 3, 2);
    rg->addWidget(new QLabel(QStringLiteral("cm")), 3, 3);
    haupt->addWidget(raender);

    auto* format = new QGroupBox(QStringLiteral("Etikettenformat"), this);
    auto* fg = new QGridLayout(format);
    fg->addWidget(new QLabel(QStringLiteral("Breite:")), 0, 0);
    fg->addWidget(Text3, 0, 1);
    fg->addWidget(new QLabel(QStringLiteral("cm")), 0, 2);
    fg->addWidget(new QLabel(QString::fromUtf8("Höhe:")), 1, 0);
    fg->addWidget(Text4, 1, 1);
    fg->addWidget(new QLabel(QStringLiteral("cm")), 1, 2);
    fg->addWidget(new QLabel(QStringLiteral("Etiketten in Spalte:")), 2, 0);
    // Text5 and Text6 are read-only counts derived from the sizes and margins above.
    fg->addWidget(Text5, 2, 1);
    fg->addWidget(new QLabel(QStringLiteral("Etiketten in Zeile:")), 3, 0);
    fg->addWidget(Text6, 3, 1);
    haupt->addWidget(format);

    auto* schrift = new QGroupBox(QString::fromUtf8("Voreinstellung für Bemerkungen"), this);
    auto* sg = new QGridLayout(schrift);
    sg->addWidget(new QLabel(QStringLiteral("Schriftart")), 0, 0);
    sg->addWidget(Text9, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("Schriftgrad")), 1, 0);
    sg->addWidget(Text10, 1, 1);
    cmdSchrift = DialogKnopf(this, QString::fromUtf8("Schrift ändern"), QStringLiteral("cmdSchrift"));
    sg->addWidget(cmdSchrift, 2, 1);
    haupt->addWidget(schrift);
    haupt->addStretch(1);
}

// Alignment, options, printer and transport drive.
void DrckEstg::rechteSpalteAufbauen(QVBoxLayout* rechts)
{
    auto* ausr = new QGroupBox(QStringLiteral("Textausrichtung für nicht freiformulierte Bemerkungen"), this);
    auto* ag = new QVBoxLayout(ausr);
    ausrichtung = new QButtonGroup(this);
    // Button ids 0 to 3 follow this order and are the stored alignment value; felderFuellen checks
    // the button with the stored id.
    const char* namen[] = {"ckAL", "ckAR", "ckAZ", "ckAB"};
    const char* texte[] = {"Links ausgerichtet", "Rechts ausgerichtet", "Zentriert", "Blocksatz"};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromLatin1(texte[i]), this);
        r->setObjectName(QString::fromLatin1(namen[i]));
        ausrichtung->addButton(r, i);
        ag->addWidget(r);
    }
    ausrichtung->button(0)->setChecked(true);
    rechts->addWidget(ausr);

    chkKWDruckVorschau = new QCheckBox(QStringLiteral("keine Warnung bei Beenden der Druckvorschau"), this);
    ChkTAutomatisch = new QCheckBox(QStringLiteral("automatisches Trennen bei Verlassen eines Bemerkungsfeldes"), this);
    CkSichAut = new QCheckBox(QStringLiteral("automatisch Sichern"), this);
    chkKWDruckVorschau->setObjectName(QStringLiteral("chkKWDruckVorschau"));
    ChkTAutomatisch->setObjectName(QStringLiteral("ChkTAutomatisch"));
    CkSichAut->setObjectName(QStringLiteral("CkSichAut"));
    rechts->addWidget(chkKWDruckVorschau);
    rechts->addWidget(ChkTAutomatisch);
    rechts->addWidget(CkSichAut);

    // The printer the program prints on: chosen here and kept for this program only; the
    // system's default printer is never changed.
    auto* drucker = new QGroupBox(QStringLiteral("Standarddrucker"), this);
    auto* dg = new QVBoxLayout(drucker);
    Label20 = new QLabel(this);
    Drucker = new QComboBox(this);
    Drucker->setObjectName(QStringLiteral("CmdDrkA"));
    // The first entry's data is an empty name; a program printer that is not among the entries
    // also selects this entry.
    Drucker->addItem(QStringLiteral("(Standarddrucker des Systems)"), QString());
    for (const QString& n : QPrinterInfo::availablePrinterNames())
        Drucker->addItem(n, n);
    const int gewaehlt = Drucker->findData(ProgrammDrucker());
    Drucker->setCurrentIndex(gewaehlt < 0 ? 0 : gewaehlt);
    dg->addWidget(Label20);
    dg->addWidget(Drucker);
    rechts->addWidget(drucker);

    auto* lw = new QGroupBox(QString::fromUtf8("Laufwerk zum Datentransport auswählen"), this);
    auto* lg = new QVBoxLayout(lw);
    // Filled in felderFuellen.
    CboDT = new QComboBox(this);
    CboDT->setObjectName(QStringLiteral("CboDT"));
    lg->addWidget(CboDT);
    rechts->addWidget(lw);
}

// Opening: the file afresh, then every box.
void DrckEstg::felderFuellen()
{
    // DruckEinstLaden reads the file into the globals first, so the boxes show what the file holds
    // now.
    DruckEinstLaden(m_g);
    const DrckEstgFelder f = FelderAusEinstellungen(DruckEinstAusGlobal(m_g));
    Text1->setText(f.Text1);
    Text2->setText(f.Text2);
    Text3->setText(f.Text3);
    Text4->setText(f.Text4);
    Text5->setText(f.Text5);
    Text7->setText(f.Text7);
    Text8->setText(f.Text8);
    // The second count is derived from the printable height, the label top margin and the label
    // height; a height of 0 shows "0", while Text5 is shown as stored.
    Text6->setText(zahl(Text4) == 0 ? QStringLiteral("0")
                                   : anzahlText(EtikettenAnzahl(bedruckbarHoeheCm(), zahl(Text7), zahl(Text4))));
    Text9->setText(f.Text9);
    Text10->setText(f.Text10);
    // f.ausrichtung must be 0 to 3, the ids of the four buttons.
    ausrichtung->button(f.ausrichtung)->setChecked(true);
    chkKWDruckVorschau->setChecked(f.keineVorschauWarnung);
    ChkTAutomatisch->setChecked(f.autoTrennung);
    CkSichAut->setChecked(f.autoSicherung);
    Label13->setText(ZahlImMusterZweiStellen(bedruckbarBreiteCm()) + QStringLiteral(" x ")
                     + ZahlImMusterZweiStellen(bedruckbarHoeheCm()));
    Label20->setText(ohneDrucker() ? QStringLiteral("kein Drucker: Ausgabe als PDF-Datei") : printer().deviceName());
    // Only removable volumes are offered; a stored drive that is not among them leaves no entry
    // selected, and ok then saves an empty drive.
    for (const Volume& v : volumes()) {
        if (v.type != VolumeType::Removable)
            continue;
        CboDT->addItem(v.rootPath);
    }
    CboDT->setCurrentIndex(f.laufwerk.isEmpty() ? -1 : CboDT->findText(f.laufwerk));
}

int DrckEstg::Zeigen(VlGlobal& g, QWidget* parent)
{
    DrckEstg d(g, parent);
    return d.exec();
}

// The filter is installed on all ten fields, but only the four margins and two sizes are filtered;
// the font fields pass straight on to QDialog.
bool DrckEstg::eventFilter(QObject* o, QEvent* e)
{
    auto* feld = qobject_cast<QLineEdit*>(o);
    const bool rand = feld == Text1 || feld == Text2 || feld == Text7 || feld == Text8;
    const bool groesse = feld == Text3 || feld == Text4;
    if (e->type() == QEvent::KeyPress && (rand || groesse)) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Return and Enter are consumed and move focus to the next field.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        // Editing and navigation keys reach the field unchanged.
        if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Left || k->key() == Qt::Key_Right
            || k->key() == Qt::Key_Delete || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab
            || k->key() == Qt::Key_Home || k->key() == Qt::Key_End || k->key() == Qt::Key_Escape)
            return false;
        const QString t = k->text();
        // A typed character gets in only when RandTaste (for margins) or GroessenTaste (for sizes)
        // accepts it; key text longer than one character is swallowed.
        if (t.size() == 1 && (rand ? RandTaste(t.at(0)) : GroessenTaste(t.at(0))))
            return false;
        return true; // every other key is swallowed
    }
    // Leaving a field recomputes the count it feeds: width and left margin feed Text5; height and
    // top margin feed Text6.
    if (e->type() == QEvent::FocusOut) {
        if (feld == Text3)
            breiteVerlassen();
        else if (feld == Text8)
            randLinksVerlassen();
        else if (feld == Text4 || feld == Text7)
            hoeheVerlassen(feld == Text4);
    }
    return QDialog::eventFilter(o, e);
}

// Labels per row from the printer's printable width and the label margin, the figure the
// label job checks the sheet against (a fixed 21 cm sheet could promise more labels than
// the printer can take, and the job would then refuse the setting).
void DrckEstg::breiteVerlassen()
{
    Text5->setText(anzahlText(EtikettenAnzahl(bedruckbarBreiteCm(), zahl(Text8), zahl(Text3))));
}

// Without a width, the count stays as it is.
void DrckEstg::randLinksVerlassen()
{
    if (zahl(Text3) != 0)
        breiteVerlassen();
}

// A height of 0 clears the count only when the height field itself was left; leaving the top
// margin then leaves the count untouched.
void DrckEstg::hoeheVerlassen(bool hoeheFeld)
{
    if (zahl(Text4) != 0)
        Text6->setText(anzahlText(EtikettenAnzahl(bedruckbarHoeheCm(), zahl(Text7), zahl(Text4))));
    else if (hoeheFeld)
        Text6->clear();
}

void DrckEstg::schriftAendern()
{
    // An unreadable size leaves the font as it is and opens no dialog.
    const std::optional<double> groesse = ZahlLesen(Text10->text());
    if (!groesse)
        return;
    FontRequest r;
    r.family = Text9->text();
    r.pointSize = *groesse;
    const FontChoice c = dialogs().chooseFont(r);
    if (!c.accepted)
        return;
    Text9->setText(c.family);
    // The chosen size is written back in the regional number format.
    Text10->setText(RegionalText(c.pointSize));
}

void DrckEstg::ok()
{
    DrckEstgFelder f;
    f.Text1 = Text1->text();
    f.Text2 = Text2->text();
    f.Text3 = Text3->text();
    f.Text4 = Text4->text();
    // Text5 is passed on; Text6 is not, since it is only recomputed.
    f.Text5 = Text5->text();
    f.Text7 = Text7->text();
    f.Text8 = Text8->text();
    f.Text9 = Text9->text();
    f.Text10 = Text10->text();
    // With no button checked, checkedId is -1 and the alignment becomes 0.
    f.ausrichtung = qint16(qMax(0, ausrichtung->checkedId()));
    f.keineVorschauWarnung = chkKWDruckVorschau->isChecked();
    f.autoTrennung = ChkTAutomatisch->isChecked();
    f.autoSicherung = CkSichAut->isChecked();
    // With no drive selected, an empty drive is saved.
    f.laufwerk = CboDT->currentIndex() >= 0 ? CboDT->currentText() : QString();
    QString falsch;
    const std::optional<DruckEinstellungen> e = EinstellungenAusFeldern(f, &falsch);
    if (!e) {
        msgBox(QStringLiteral("Bitte eine Zahl eingeben."), QStringLiteral("Druckeinstellungen"), MsgIcon::Warning);
        // falsch is the object name of the offending field, so that field gets the focus.
        if (auto* w = findChild<QLineEdit*>(falsch))
            w->setFocus();
        return;
    }
    // Only valid fields get here: settings go into the globals, then the printer is set, then the
    // file is saved, and only then is the dialog accepted.
    DruckEinstInGlobal(m_g, *e);
    // The choice is the program's own (PCLASS travels between machines); the system's
    // default printer stays as it is.
    ProgrammDruckerSetzen(Drucker->currentData().toString());
    // Only a Qt line printer is given the new name here.
    if (auto* qt = dynamic_cast<QtLinePrinter*>(&printer()))
        qt->setPrinterName(ProgrammDrucker());
    DruckEinstSpeichern(m_g);
    accept();
}

} // namespace velto
