/*
 * Three modal dialogs edit a rich-text control's page setup, paragraph frames and header/footer
 * distances, and a free function inserts an image. Each dialog reads the control's current values
 * when it is built and writes back only in its ok slot, which then accepts; Cancel rejects and
 * leaves the control untouched. frmPageDlg mirrors its fields into a SeiteEinrichtenModell and
 * back, with m_setzt stopping its own writes from returning as user input. The frames and header
 * dialogs remember the texts they showed, so a box left unchanged does not overwrite the exact
 * stored value.
 */
#include "editor/ui/TxDialoge.h"

#include "editor/Rahmen.h"
#include "editor/TxWordLogik.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/richtext/ui/TextControl.h"
#include "platform/ui/Knopf.h"
#include "records/dienste/DruckEinst.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace velto {

namespace {
void ohneHilfeKnopf(QDialog* d)
{
    // A fixed-size dialog with no help, minimize or maximize buttons.
    d->setWindowFlags((d->windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint
                      & ~Qt::WindowMinMaxButtonsHint);
}
} // namespace

// ---------------------------------------------------------------- page setup

frmPageDlg::frmPageDlg(richtext::TextControl& control, qint16 einheit, QWidget* eltern)
    : QDialog(eltern)
    , tx(control)
    , m_modell(einheit)
{
    setObjectName(QStringLiteral("frmPageDlg"));
    setWindowTitle(QStringLiteral("Seite einrichten"));
    ohneHilfeKnopf(this);

    auto neuesFeld = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    cboPaperSize = new QComboBox(this);
    cboPaperSize->setObjectName(QStringLiteral("cboPaperSize"));
    txtPaperWidth = neuesFeld("txtPaperWidth");
    txtPaperHeight = neuesFeld("txtPaperHeight");
    txtLeftMargin = neuesFeld("txtLeftMargin");
    txtTopMargin = neuesFeld("txtTopMargin");
    txtRightMargin = neuesFeld("txtRightMargin");
    txtBottomMargin = neuesFeld("txtBottomMargin");
    // Six unit labels, all showing the model's unit text. Indices 0 to 3 belong to the margins and
    // 4 and 5 to paper width and height, as placed below.
    for (int i = 0; i < 6; ++i) {
        lblMeasurement[i] = new QLabel(m_modell.einheitText(), this);
        lblMeasurement[i]->setObjectName(QStringLiteral("lblMeasurement%1").arg(i));
    }

    auto zeile = [](QGridLayout* g, int r, QLabel* titel, QLineEdit* e, QLabel* einheit) {
        titel->setBuddy(e);
        g->addWidget(titel, r, 0);
        g->addWidget(e, r, 1);
        g->addWidget(einheit, r, 2);
    };
    auto* papier = new QGroupBox(QStringLiteral("&Papiergröße"), this);
    papier->setObjectName(QStringLiteral("frm3D0"));
    auto* pg = new QGridLayout(papier);
    pg->addWidget(cboPaperSize, 0, 0, 1, 3);
    zeile(pg, 1, new QLabel(QStringLiteral("&Breite:"), papier), txtPaperWidth, lblMeasurement[4]);
    zeile(pg, 2, new QLabel(QStringLiteral("&Höhe:"), papier), txtPaperHeight, lblMeasurement[5]);
    auto* raender = new QGroupBox(QStringLiteral("Seitenränder"), this);
    raender->setObjectName(QStringLiteral("frm3D1"));
    auto* rg = new QGridLayout(raender);
    zeile(rg, 0, new QLabel(QStringLiteral("&Links:"), raender), txtLeftMargin, lblMeasurement[0]);
    zeile(rg, 1, new QLabel(QStringLiteral("&Oben:"), raender), txtTopMargin, lblMeasurement[1]);
    zeile(rg, 2, new QLabel(QStringLiteral("&Rechts:"), raender), txtRightMargin, lblMeasurement[2]);
    zeile(rg, 3, new QLabel(QStringLiteral("&Unten:"), raender), txtBottomMargin, lblMeasurement[3]);

    btnOK = DialogKnopf(this, QStringLiteral("Ok"), QStringLiteral("btnOK"), Eingabetaste::Standard);
    btnCancel = DialogKnopf(this, QStringLiteral("Abbrechen"), QStringLiteral("btnCancel"));
    auto* knoepfe = new QVBoxLayout;
    knoepfe->addWidget(btnOK);
    knoepfe->addWidget(btnCancel);
    knoepfe->addStretch();
    auto* l = new QHBoxLayout(this);
    auto* links = new QVBoxLayout;
    links->addWidget(papier);
    links->addWidget(raender);
    l->addLayout(links, 1);
    l->addLayout(knoepfe);

    // The paper names are listed before the model is opened so that zeigeModell can select the
    // model's paper index.
    cboPaperSize->addItems(PapierListe());
    // The model starts from the control's current values in the order width, height, left, top,
    // right, bottom.
    m_modell.oeffnen({tx.PapierBreite(), tx.PapierHoehe(), tx.RandLinks(), tx.RandOben(), tx.RandRechts(),
                      tx.RandUnten()});
    zeigeModell();

    // These are connected only after zeigeModell has filled the fields, and they check m_setzt.
    // Each change the user types updates the model and OK's enabled state.
    for (int f = 0; f < SeiteEinrichtenModell::FeldAnzahl; ++f) {
        const auto feldNr = static_cast<SeiteEinrichtenModell::Feld>(f);
        connect(feld(feldNr), &QLineEdit::textChanged, this, [this, feldNr](const QString& t) {
            if (m_setzt)
                return;
            m_modell.setText(feldNr, t);
            btnOK->setEnabled(m_modell.okMoeglich());
        });
    }
    // activated is emitted only on a user choice, not by setCurrentIndex in zeigeModell, so
    // showing the model does not loop back here.
    connect(cboPaperSize, &QComboBox::activated, this, [this](int i) {
        m_modell.waehlePapier(i);
        zeigeModell();
    });
    // When the user leaves width or height, the model tries to recognise a paper size and the list
    // follows.
    for (QLineEdit* groesse : {txtPaperWidth, txtPaperHeight}) {
        connect(groesse, &QLineEdit::editingFinished, this, [this] {
            m_modell.erkennePapier();
            zeigeModell();
        });
    }
    connect(btnOK, &QPushButton::clicked, this, &frmPageDlg::ok);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* frmPageDlg::feld(SeiteEinrichtenModell::Feld f) const
{
    switch (f) {
    case SeiteEinrichtenModell::Links: return txtLeftMargin;
    case SeiteEinrichtenModell::Oben: return txtTopMargin;
    case SeiteEinrichtenModell::Rechts: return txtRightMargin;
    case SeiteEinrichtenModell::Unten: return txtBottomMargin;
    case SeiteEinrichtenModell::Breite: return txtPaperWidth;
    // The default case covers Hoehe.
    default: return txtPaperHeight;
    }
}

void frmPageDlg::zeigeModell()
{
    m_setzt = true;
    for (int f = 0; f < SeiteEinrichtenModell::FeldAnzahl; ++f) {
        const auto feldNr = static_cast<SeiteEinrichtenModell::Feld>(f);
        QLineEdit* e = feld(feldNr);
        // A field whose text already matches is left alone.
        if (e->text() != m_modell.text(feldNr))
            e->setText(m_modell.text(feldNr));
    }
    cboPaperSize->setCurrentIndex(m_modell.papier());
    m_setzt = false;
    // OK's state is set after the guard is cleared and follows the model's validity.
    btnOK->setEnabled(m_modell.okMoeglich());
}

void frmPageDlg::ok()
{
    // ok returns without closing while the model holds invalid input.
    if (!m_modell.okMoeglich())
        return;
    const Seitenmasse m = m_modell.ergebnis();
    // All six values come from the model's result; the control is changed only here.
    tx.setRandLinks(m.links);
    tx.setRandOben(m.oben);
    tx.setRandRechts(m.rechts);
    tx.setRandUnten(m.unten);
    tx.setPapierBreite(m.breite);
    tx.setPapierHoehe(m.hoehe);
    accept();
}

bool ZeigeSeiteEinrichten(richtext::TextControl& tx, qint16 einheit, QWidget* eltern)
{
    // Only inch and cm are accepted. Any other unit shows an error and returns false without
    // opening the dialog.
    if (einheit != EinheitZoll && einheit != EinheitCm) {
        msgBox(Twips2DlgStringFehler, TxWordTitel, MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }
    frmPageDlg d(tx, einheit, eltern);
    // True only when the user confirmed with OK.
    return d.exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------- paragraph frames

frmFramesDlg::frmFramesDlg(richtext::TextControl& tx, QWidget* eltern)
    : QDialog(eltern)
    , m_tx(tx)
{
    setObjectName(QStringLiteral("frmFramesDlg"));
    setWindowTitle(QStringLiteral("Paragraph Frames"));
    ohneHilfeKnopf(this);

    // ziele follows the table's order. The first five entries go to "Parts:" and the rest to
    // "Styles:".
    const auto& tabelle = RahmenKaestchenTabelle();
    std::array<QCheckBox**, 7> ziele{&chkLeft, &chkRight, &chkTop, &chkBottom, &chkTabLines, &chkDoubleLines,
                                     &chkConnectedFrames};
    auto* teile = new QGroupBox(QStringLiteral("Parts:"), this);
    teile->setObjectName(QStringLiteral("frm3D0"));
    auto* stile = new QGroupBox(QStringLiteral("Styles:"), this);
    stile->setObjectName(QStringLiteral("frm3D1"));
    auto* tl = new QVBoxLayout(teile);
    auto* sl = new QVBoxLayout(stile);
    const int art = tx.RahmenArt();
    for (size_t i = 0; i < tabelle.size(); ++i) {
        QGroupBox* gruppe = i < 5 ? teile : stile;
        auto* k = new QCheckBox(QString::fromUtf8(tabelle[i].titel), gruppe);
        k->setObjectName(QString::fromLatin1(tabelle[i].name));
        // Each box starts ticked when its bit is set in the control's current RahmenArt.
        k->setChecked(RahmenKaestchenAn(art, tabelle[i].bit));
        (i < 5 ? tl : sl)->addWidget(k);
        *ziele[i] = k;
        const int bit = tabelle[i].bit;
        // A click marks the box's bit as changed. The marks are ORed together, so clicking the
        // same box twice still counts as a change.
        connect(k, &QCheckBox::clicked, this, [this, bit] { m_geaendert |= bit; });
    }
    m_geaendert = 0; // ticking the boxes above was no click

    cboLineWidth = new QComboBox(this);
    cboLineWidth->setObjectName(QStringLiteral("cboLineWidth"));
    // Editable so a point value missing from the list can be typed; NoInsert keeps typed values
    // out of the list.
    cboLineWidth->setEditable(true);
    cboLineWidth->setInsertPolicy(QComboBox::NoInsert);
    cboLineWidth->addItems(LinienBreitenListe());
    cboTextDistance = new QComboBox(this);
    cboTextDistance->setObjectName(QStringLiteral("cboTextDistance"));
    cboTextDistance->setEditable(true);
    cboTextDistance->setInsertPolicy(QComboBox::NoInsert);
    cboTextDistance->addItems(TextAbstandListe());
    // The shown texts are kept so that ok can tell whether the user changed them.
    m_breiteText = RahmenPunktText(tx.RahmenLinienBreite());
    m_abstandText = RahmenPunktText(tx.RahmenAbstand());
    cboLineWidth->setEditText(m_breiteText);
    cboTextDistance->setEditText(m_abstandText);

    auto* breiteLabel = new QLabel(QStringLiteral("Line &Width:"), this);
    breiteLabel->setBuddy(cboLineWidth);
    auto* abstandLabel = new QLabel(QStringLiteral("T&ext Distance:"), this);
    abstandLabel->setBuddy(cboTextDistance);
    sl->addWidget(breiteLabel);
    sl->addWidget(cboLineWidth);
    sl->addWidget(abstandLabel);
    sl->addWidget(cboTextDistance);

    cmdOK = DialogKnopf(this, QStringLiteral("OK"), QStringLiteral("cmdOK"), Eingabetaste::Standard);
    cmdCancel = DialogKnopf(this, QStringLiteral("Cancel"), QStringLiteral("cmdCancel"));
    auto* knoepfe = new QVBoxLayout;
    knoepfe->addWidget(cmdOK);
    knoepfe->addWidget(cmdCancel);
    knoepfe->addStretch();
    auto* l = new QHBoxLayout(this);
    l->addWidget(teile);
    l->addWidget(stile);
    l->addLayout(knoepfe);

    connect(cmdOK, &QPushButton::clicked, this, &frmFramesDlg::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmFramesDlg::ok()
{
    // Builds the mask of ticked boxes. RahmenArtWert combines it with the mask of boxes the user
    // clicked.
    int angekreuzt = 0;
    const auto& tabelle = RahmenKaestchenTabelle();
    const std::array<QCheckBox*, 7> boxen{chkLeft, chkRight, chkTop, chkBottom, chkTabLines, chkDoubleLines,
                                          chkConnectedFrames};
    for (size_t i = 0; i < tabelle.size(); ++i) {
        if (boxen[i]->isChecked())
            angekreuzt |= tabelle[i].bit;
    }
    m_tx.setRahmenArt(RahmenArtWert(angekreuzt, m_geaendert));
    // A list the user left as it was keeps the exact value it showed.
    const QString breite = cboLineWidth->currentText();
    if (breite != m_breiteText) {
        // Width is read within 1 to 12 and distance within 0 to 12. When RahmenPunkteLesen yields
        // no value, the control keeps its current setting.
        if (const std::optional<int> t = RahmenPunkteLesen(breite, 1, 12))
            m_tx.setRahmenLinienBreite(*t);
    }
    const QString abstand = cboTextDistance->currentText();
    if (abstand != m_abstandText) {
        if (const std::optional<int> t = RahmenPunkteLesen(abstand, 0, 12))
            m_tx.setRahmenAbstand(*t);
    }
    accept();
}

// ---------------------------------------------------------------- header and footer

frmHeaderProperties::frmHeaderProperties(richtext::TextControl& control, QWidget* eltern)
    : QDialog(eltern)
    , tx(control)
{
    setObjectName(QStringLiteral("frmHeaderProperties"));
    setWindowTitle(QStringLiteral("Kopf- und Fußzeileneigenschaft"));
    ohneHilfeKnopf(this);

    auto* rahmen = new QGroupBox(QStringLiteral("Entfernung vom Seitenrand"), this);
    rahmen->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(rahmen);
    // Builds one row: a box, up and down arrows, and a "mm" label.
    auto zeile = [&](int r, const QString& titel, QLineEdit*& feld, const char* name, QToolButton*& auf,
                     QToolButton*& ab) {
        feld = new QLineEdit(rahmen);
        feld->setObjectName(QString::fromLatin1(name));
        auf = new QToolButton(rahmen);
        auf->setArrowType(Qt::UpArrow);
        ab = new QToolButton(rahmen);
        ab->setArrowType(Qt::DownArrow);
        auto* beschriftung = new QLabel(titel, rahmen);
        beschriftung->setBuddy(feld);
        g->addWidget(beschriftung, r, 0);
        g->addWidget(feld, r, 1);
        g->addWidget(auf, r, 2);
        g->addWidget(ab, r, 3);
        g->addWidget(new QLabel(QStringLiteral("mm"), rahmen), r, 4);
        // The arrows step the number in the box by one millimetre, from 0 to 100.
        auto schritt = [feld](int d) {
            const std::optional<double> mm = ZahlLesen(feld->text());
            // A text that is not a number, or one of magnitude 1e6 or more, counts as 0 before the
            // step. So "12" with down gives 11, 100 with up stays 100, and an empty box with down
            // gives 0.
            const int n = mm && std::fabs(*mm) < 1e6 ? static_cast<int>(std::nearbyint(*mm)) : 0;
            feld->setText(QString::number(std::clamp(n + d, 0, 100)));
        };
        connect(auf, &QToolButton::clicked, this, [schritt] { schritt(1); });
        connect(ab, &QToolButton::clicked, this, [schritt] { schritt(-1); });
    };
    zeile(0, QStringLiteral("Kopf"), txtHeader, "txtHeader", updownHeaderAuf, updownHeaderAb);
    zeile(1, QStringLiteral("Fuß"), txtFooter, "txtFooter", updownFooterAuf, updownFooterAb);

    chkFirstPageDifferent = new QCheckBox(QStringLiteral("Erste Seite verschieden"), this);
    chkFirstPageDifferent->setObjectName(QStringLiteral("chkFirstPageDifferent"));
    cmdOK = DialogKnopf(this, QStringLiteral("OK"), QStringLiteral("cmdOK"), Eingabetaste::Standard);
    cmdCancel = DialogKnopf(this, QStringLiteral("Abbruch"), QStringLiteral("cmdCancel"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(cmdOK);
    knoepfe->addWidget(cmdCancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(rahmen);
    l->addWidget(chkFirstPageDifferent);
    l->addLayout(knoepfe);

    // The header box shows distance entry 1 and the footer box entry 4; ok writes back to the same
    // entries.
    m_kopfText = QString::number(KopfFussMillimeter(tx.KopfFussAbstand(1)));
    m_fussText = QString::number(KopfFussMillimeter(tx.KopfFussAbstand(4)));
    txtHeader->setText(m_kopfText);
    txtFooter->setText(m_fussText);
    // The box is ticked when bit 2 of KopfFussArten is set.
    chkFirstPageDifferent->setChecked(tx.KopfFussArten() & 2);

    connect(cmdOK, &QPushButton::clicked, this, &frmHeaderProperties::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmHeaderProperties::ok()
{
    // A box left as it was keeps the exact distance; a box without a number keeps it too.
    if (txtHeader->text() != m_kopfText) {
        if (const std::optional<int> t = KopfFussTwips(txtHeader->text()))
            tx.setKopfFussAbstand(1, *t);
    }
    if (txtFooter->text() != m_fussText) {
        if (const std::optional<int> t = KopfFussTwips(txtFooter->text()))
            tx.setKopfFussAbstand(4, *t);
    }
    // Ticked writes 15 and unticked 5; the two values differ in bits 2 and 8.
    tx.setKopfFussArten(chkFirstPageDifferent->isChecked() ? 15 : 5);
    accept();
}

// ---------------------------------------------------------------- images

void FuegeBildEin(bool anCursor, richtext::TextControl& tx, int x, int y)
{
    // The user picks an image file; cancelling the file dialog returns before the control is
    // touched.
    FileRequest anfrage;
    anfrage.title = QStringLiteral("Insert Image");
    anfrage.filter = richtext::TextControl::ImageFilters();
    const QString datei = dialogs().openFile(anfrage);
    if (datei.isEmpty())
        return; // cancelled
    // At the cursor, the image goes in as a character. Otherwise it is fixed at x and at y plus
    // the control's vertical scroll position, so the window point maps into the document. Both
    // cases use 100 and 100.
    const richtext::Result r = anCursor ? tx.BildAlsZeichen(datei, 100, 100)
                                        : tx.BildFest(datei, x, tx.ScrollPosY() + y, 100, 100);
    // A failure shows the file name and the control's error text.
    if (!r)
        msgBox(QStringLiteral("Cannot Insert image: ") + datei + QStringLiteral(". Error ") + r.error
                   + QStringLiteral("."),
               TxWordTitel, MsgIcon::None, MsgButtons::Ok);
}

} // namespace velto
