/*
 * A modal dialog whose constructor lays out the module list (List1), paged by VScroll1 and shifted
 * sideways by HScroll1, an optional catalogue frame of radio buttons, and on the right the chosen
 * list (List2) with drag handles. oeffnen runs setzeBereich, which works out the filtered run
 * m_bereich, and then ZeigeBausteinliste, which fills up to twenty rows from VScroll1's value;
 * toggling an option reruns both through WechsleFilter. m_fuellen is set while the code moves
 * scroll bars or refills lists itself, so the signal handlers neither rebuild the list nor
 * overwrite BemerkPos. Choosing a row writes BemerkPos; Ok appends "#" and the key to
 * BausteinEingabe, and reordering List2 rebuilds BausteinEingabe in List2's order.
 */
#include "reporttext/ui/BmBox.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Knopf.h"
#include "reporttext/BausteinWahl.h"
#include "reporttext/Bausteine.h"
#include "reporttext/Textwerk.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velto {

namespace {

const QString kTitel = QStringLiteral("Bemerkungen");
constexpr int kZeilen = 20;
// List2's height is sized to exactly this many rows, so each handle sits beside one visible row.
constexpr int kHandgriffe = 7;

// Keys that never reach the list's key handler: modifiers alone and the focus keys.
bool nurModifikator(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

} // namespace

BmBox::BmBox(VlGlobal& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setWindowTitle(kTitel);
    setObjectName(QStringLiteral("BmBox"));
    resize(836, 596);
    // Set during construction so that signals fired while the widgets are being set up do not
    // rebuild the list before oeffnen has computed the range.
    m_fuellen = true;

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    // The value is the 1-based first column shown: ZeigeBausteinliste takes zeile.mid(value - 1),
    // so 1 shows the whole text and 10 shows it from its tenth character.
    HScroll1->setRange(1, 74);
    HScroll1->setPageStep(15);
    HScroll1->setSingleStep(1);

    auto* listeZeile = new QHBoxLayout;
    listeZeile->addWidget(List1, 1);
    listeZeile->addWidget(VScroll1);

    // The buttons are created before gewaehltAufbauen because it places them in the right column.
    Command1 = DialogKnopf(this, QStringLiteral("&Ok"), QStringLiteral("Command1"), Eingabetaste::Standard);
    Command2 = DialogKnopf(this, QStringLiteral("&Abbruch"), QStringLiteral("Command2"));

    QVBoxLayout* rechts = gewaehltAufbauen();

    // The catalogue's frame (catalogue 0 and unknown numbers have none).
    m_katalog = g.zustand<BausteinWahl>().KatalogNr;
    m_rahmen = KatalogRahmenFuer(m_katalog);
    if (m_rahmen)
        katalogRahmenAufbauen();

    auto* links = new QVBoxLayout;
    links->addLayout(listeZeile, 1);
    links->addWidget(HScroll1);
    if (Rahmen)
        links->addWidget(Rahmen);
    auto* haupt = new QHBoxLayout(this);
    haupt->addLayout(links, 3);
    haupt->addLayout(rechts, 1);

    connect(VScroll1, &QScrollBar::valueChanged, this, [this] {
        if (!m_fuellen)
            ZeigeBausteinliste();
    });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] {
        if (!m_fuellen)
            ZeigeBausteinliste();
    });
    // Clearing and refilling List1 also emits this signal; the guard keeps those emissions from
    // moving BemerkPos.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_fuellen && row >= 0)
            zeileGewaehlt(row);
    });
    // A click is not guarded, so clicking the row that is already current still sets BemerkPos.
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { zeileGewaehlt(List1->row(it)); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
        zeileGewaehlt(List1->row(it));
        Command1_Click();
    });
    connect(Command1, &QPushButton::clicked, this, &BmBox::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &BmBox::Command2_Click);

    // Runs last because it needs every widget and m_rahmen in place.
    oeffnen();
}


// The chosen list of multiple choice with its drag handles, the hint and the buttons: the
// right column.
QVBoxLayout* BmBox::gewaehltAufbauen()
{
    Label14 = new QLabel(QStringLiteral("Gewählte Bausteine:"), this);
    Label14->setObjectName(QStringLiteral("Label14"));
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setSelectionMode(QAbstractItemView::SingleSelection);
    List2->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QFont f2(QStringLiteral("Courier New"));
    f2.setPointSizeF(9.75);
    f2.setBold(true);
    List2->setFont(f2);
    // Handles and rows share this height (font height plus 2) so that they line up.
    const int zeilenHoehe = QFontMetrics(f2).height() + 2;
    List2->setFixedHeight(zeilenHoehe * kHandgriffe + 2 * List2->frameWidth());
    // eventFilter takes the editing keys of List2 and the mouse drags on the handles.
    List2->installEventFilter(this);
    auto* griffe = new QVBoxLayout;
    griffe->setSpacing(0);
    // The top margin equals List2's frame width, so the first handle lines up with the first row.
    griffe->setContentsMargins(0, List2->frameWidth(), 0, 0);
    for (int i = 0; i < kHandgriffe; ++i) {
        auto* h = new QLabel(this);
        h->setObjectName(QStringLiteral("DPic%1").arg(i));
        h->setFixedSize(12, zeilenHoehe);
        h->setAutoFillBackground(true);
        QPalette p = h->palette();
        p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
        h->setPalette(p);
        h->setFrameShape(QFrame::Box);
        h->installEventFilter(this);
        DPic << h;
        griffe->addWidget(h);
    }
    griffe->addStretch();
    Label13 = new QLabel(QStringLiteral("Löschen: Entf Taste  Nach unten verschieben: + Taste Nach oben "
                                        "verschieben: - Taste"),
                         this);
    Label13->setObjectName(QStringLiteral("Label13"));
    Label13->setWordWrap(true);
    Label16 = new QLabel(this);
    Label16->setObjectName(QStringLiteral("Label16"));
    Label16->setFrameShape(QFrame::Box);
    Label16->hide();

    auto* gewaehlt = new QHBoxLayout;
    gewaehlt->addLayout(griffe);
    // Level with its drag handles.
    gewaehlt->addWidget(List2, 1, Qt::AlignTop);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(Label14);
    rechts->addLayout(gewaehlt);
    rechts->addWidget(Label13);
    rechts->addStretch();
    rechts->addWidget(Command1);
    rechts->addWidget(Command2);
    return rechts;
}

// The catalogue's frame: its options under their sections' captions, its categories.
void BmBox::katalogRahmenAufbauen()
{
    Rahmen = new QGroupBox(m_rahmen->titel, this);
    Rahmen->setObjectName(m_rahmen->name);
    auto* grid = new QGridLayout(Rahmen);
    // At most three options side by side under their section's caption, so that the
    // window fits a small screen.
    constexpr int proZeile = 3;
    // The list has at least one entry, so it is never empty even when the frame has no sections.
    QList<int> anzahl(std::max<qsizetype>(1, m_rahmen->zeilen.size()), 0);
    for (const KatalogOption& o : m_rahmen->optionen)
        if (!m_rahmen->zeilen.isEmpty() && o.zeile < anzahl.size())
            ++anzahl[o.zeile];
    QList<int> ersteReihe;
    for (int z = 0, reihe = 0; z < m_rahmen->zeilen.size(); ++z) {
        grid->addWidget(new QLabel(m_rahmen->zeilen[z], Rahmen), reihe, 0, 1, proZeile);
        ersteReihe << reihe + 1;
        // Each section takes its caption row plus one row per three options. For sections of 4 and
        // 2 options the captions go in rows 0 and 3, the options start in rows 1 and 4 (ersteReihe
        // {1, 4}), and reihe ends at 5.
        reihe += 1 + (anzahl[z] + proZeile - 1) / proZeile;
    }
    QList<int> gesetzt(anzahl.size(), 0);
    int einfach = 0;
    for (const KatalogOption& o : m_rahmen->optionen) {
        auto* b = new QRadioButton(o.beschriftung, Rahmen);
        b->setObjectName(o.name);
        if (m_rahmen->zeilen.isEmpty()) {
            // Without sections the options fill rows of three in order; the fifth option (einfach
            // 4) goes to row 1, column 1.
            grid->addWidget(b, einfach / proZeile, einfach % proZeile);
            ++einfach;
        } else {
            const int i = gesetzt[o.zeile]++;
            grid->addWidget(b, ersteReihe.value(o.zeile) + i / proZeile, i % proZeile);
        }
        m_optionen << b;
    }
    if (!m_rahmen->kategorien.isEmpty()) {
        auto* kat = new QGroupBox(m_rahmen->kategorienTitel, Rahmen);
        kat->setObjectName(m_rahmen->kategorienName);
        auto* kl = new QHBoxLayout(kat);
        for (const KatalogOption& o : m_rahmen->kategorien) {
            auto* b = new QRadioButton(o.beschriftung, kat);
            b->setObjectName(o.name);
            kl->addWidget(b);
            m_kategorien << b;
        }
        // The categories box gets a new row below everything else and spans every column used.
        grid->addWidget(kat, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
    }
    // A negative preselection means none. Presetting happens before the toggled connections exist,
    // so it does not call WechsleFilter.
    const int vo = KatalogVorwahl(m_katalog);
    if (vo >= 0)
        m_optionen[vo]->setChecked(true);
    const int vk = KatalogKategorieVorwahl(m_katalog);
    if (vk >= 0)
        m_kategorien[vk]->setChecked(true);
    for (QRadioButton* b : m_optionen + m_kategorien)
        connect(b, &QRadioButton::toggled, this, [this](bool an) {
            // Each radio toggle also switches another button off; only the one switched on
            // refilters.
            if (an && !m_fuellen)
                WechsleFilter();
        });
}

// Opening: the list at the current module, or the message that there is none.
void BmBox::oeffnen()
{
    // Any non-zero BmAufruf selects multiple choice and shows the chosen list, its handles and the
    // hint.
    m_mehrfach = m_g.zustand<BausteinWahl>().BmAufruf != 0;
    for (QWidget* w : QList<QWidget*>{Label14, List2, Label13})
        w->setVisible(m_mehrfach);
    for (QLabel* h : DPic)
        h->setVisible(m_mehrfach);
    // With an empty module file the dialog still opens, with an empty list, an empty range and
    // rueckgabe 1.
    if (BemerkAnzahl(m_g) == 0) {
        msgBox(QStringLiteral("Bemerkungsdatei leer!"), kTitel);
        m_rueckgabe = 1;
        m_bereich = BausteinBereich{};
        VScroll1->setRange(1, 1);
        m_fuellen = false;
        return;
    }
    // Cleared so that the result holds only what is chosen in this session.
    m_g.zustand<BausteinWahl>().BausteinEingabe.clear();
    if (m_mehrfach) {
        Command1->setText(QStringLiteral("einfügen"));
        Command2->setText(QStringLiteral("übernehmen"));
    }
    setzeBereich();
    if (m_rahmen) {
        // With a frame the list starts at the first module of the filtered run.
        VScroll1->setValue(m_bereich.anfang);
    } else {
        // The page of twenty that holds the current module; a position behind the last module
        // shows the last page.
        const int pos = std::min<int>(BemerkPos(m_g), BemerkAnzahl(m_g));
        VScroll1->setValue(SeiteFuer(pos));
    }
    m_fuellen = false;
    ZeigeBausteinliste();
}

qint16 BmBox::Zeigen(VlGlobal& g, QWidget* parent)
{
    BmBox box(g, parent);
    box.exec();
    return box.rueckgabe();
}

QRadioButton* BmBox::option(const QString& name) const
{
    for (QRadioButton* b : m_optionen + m_kategorien) {
        if (b->objectName() == name)
            return b;
    }
    return nullptr;
}

QString BmBox::FltAkt() const
{
    if (!m_rahmen)
        return QString();
    int o = -1;
    for (int i = 0; i < m_optionen.size(); ++i) {
        if (m_optionen[i]->isChecked()) {
            o = i;
            break;
        }
    }
    int k = -1;
    for (int i = 0; i < m_kategorien.size(); ++i) {
        if (m_kategorien[i]->isChecked()) {
            k = i;
            break;
        }
    }
    return KatalogFilter(m_rahmen, o, k);
}

QString BmBox::BZ2BS(int position) { return velto::BZ2BS(m_g, position); }

void BmBox::setzeBereich()
{
    const QString filter = FltAkt();
    BausteinLeser leser(m_g);
    BemerkSatz s;
    m_bereich = SuchBausteinbereich(BemerkAnzahl(m_g), filter, [&](int p) {
        leser.lesen(p, s);
        return s.text(BemerkSatz::BEM_GRUPPE);
    });
    // setRange can clamp the value and emit valueChanged, so the flag is set for the call;
    // restoring the caller's value keeps oeffnen's own guard intact.
    const bool alt = m_fuellen;
    m_fuellen = true;
    // The upper bound is never below anfang, so an empty run (ende < anfang) still gives a valid
    // range.
    VScroll1->setRange(m_bereich.anfang, std::max(m_bereich.anfang, m_bereich.ende));
    VScroll1->setPageStep(kZeilen);
    VScroll1->setSingleStep(1);
    m_fuellen = alt;
}

void BmBox::WechsleFilter()
{
    setzeBereich();
    // setValue runs under the guard, and the one explicit rebuild follows.
    m_fuellen = true;
    VScroll1->setValue(m_bereich.anfang);
    m_fuellen = false;
    ZeigeBausteinliste();
}

void BmBox::ZeigeBausteinliste()
{
    const QString filter = FltAkt();
    // clear and setCurrentRow emit currentRowChanged; the guard keeps that from rewriting
    // BemerkPos.
    m_fuellen = true;
    List1->clear();
    const int start = VScroll1->value();
    const int ab = HScroll1->value();
    BausteinLeser leser(m_g);
    BemerkSatz s;
    for (int p = start; p < start + kZeilen; ++p) {
        // Only positions in start..start+19 that also lie inside the run are shown; unreadable
        // modules and modules whose group fails the filter give no row.
        if (p < m_bereich.anfang || p > m_bereich.ende)
            continue;
        if (!leser.lesen(p, s) || !GruppePasst(s.text(BemerkSatz::BEM_GRUPPE), filter))
            continue;
        const QString zeile = textwerk::trim(s.text(BemerkSatz::BEM_SCHLUESSEL) + QLatin1Char(' ')
                                             + s.text(BemerkSatz::BEM_MAENNLICH1));
        List1->addItem(zeile.mid(ab - 1));
    }
    // The current module is highlighted only when it falls on the page shown, taking the row as
    // its offset from start.
    const int row = BemerkPos(m_g) - start;
    if (row >= 0 && row < List1->count())
        List1->setCurrentRow(row);
    m_fuellen = false;
}

void BmBox::zeileGewaehlt(int row)
{
    // The row is an offset from the page start: a value of 41 and row 3 give position 44.
    if (row >= 0)
        BemerkPos(m_g) = qint16(VScroll1->value() + row);
}

void BmBox::Command1_Click()
{
    const int pos = BemerkPos(m_g);
    // A position outside the run on show is none the user chose.
    if (pos < 1 || pos > m_bereich.ende || pos < m_bereich.anfang) {
        msgBox(QStringLiteral("Kein Bemerkungssatz ausgewählt!"), kTitel);
        return;
    }
    const QString key = BZ2BS(pos);
    // Keys build up as one string; choosing K1 and then K2 gives "#K1#K2".
    m_g.zustand<BausteinWahl>().BausteinEingabe += QLatin1Char('#') + key;
    List2->addItem(key);
    // A single choice closes the dialog at once; with multiple choice it stays open for more
    // choices.
    if (!m_mehrfach) {
        hide();
        m_rueckgabe = 0;
        QDialog::done(QDialog::Accepted);
    }
}

void BmBox::Command2_Click()
{
    hide();
    // rueckgabe is 0 whenever anything was collected, even though the dialog ends as Rejected;
    // Zeigen reads only rueckgabe.
    m_rueckgabe = m_g.zustand<BausteinWahl>().BausteinEingabe.isEmpty() ? 1 : 0;
    QDialog::done(QDialog::Rejected);
}

void BmBox::reject()
{
    // Closed by the title bar: nothing taken.
    m_rueckgabe = 1;
    QDialog::done(QDialog::Rejected);
}

void BmBox::keyPressEvent(QKeyEvent* e)
{
    // Escape goes through Command2_Click rather than reject, so modules already collected are
    // kept.
    if (e->key() == Qt::Key_Escape) {
        Command2_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void BmBox::eingabeNeuBilden()
{
    // Rebuilt from List2's current order, so deletions and moves show in the result.
    m_g.zustand<BausteinWahl>().BausteinEingabe.clear();
    for (int i = 0; i < List2->count(); ++i)
        m_g.zustand<BausteinWahl>().BausteinEingabe += QLatin1Char('#') + List2->item(i)->text();
}

void BmBox::List2_KeyDown(QKeyEvent* e)
{
    const int i = List2->currentRow();
    if (i < 0 || !List2->item(i)->isSelected()) {
        msgBox(QStringLiteral("Bitte zunächst einen Baustein auswählen."), QStringLiteral("Textbausteine"),
               MsgIcon::Warning);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Delete:
        delete List2->takeItem(i);
        // After a deletion the first row becomes current.
        if (List2->count() > 0)
            List2->setCurrentRow(0);
        break;
    case Qt::Key_Minus:
        // Moving the first row up, or the last row down, returns before BausteinEingabe is
        // rebuilt.
        if (i == 0)
            return;
        List2->insertItem(i - 1, List2->takeItem(i));
        List2->setCurrentRow(i - 1);
        break;
    case Qt::Key_Plus:
        if (i >= List2->count() - 1)
            return;
        List2->insertItem(i + 1, List2->takeItem(i));
        List2->setCurrentRow(i + 1);
        break;
    default:
        return;
    }
    eingabeNeuBilden();
}

// With ScrollPerItem the scroll value is the index of the top visible row.
int BmBox::obersteZeile2() const { return List2->verticalScrollBar()->value(); }

void BmBox::ziehStart(int i)
{
    const int sel = List2->currentRow();
    // A drag starts only from the handle beside the selected row: with row 2 at the top and row 4
    // selected, only handle 2 starts one.
    if (sel < 0 || obersteZeile2() + i != sel)
        return;
    ZiehZeile = i;
    m_zieht = true;
    QLabel* h = DPic[i];
    const int hoehe = QFontMetrics(List2->font()).height();
    Label16->setGeometry(h->x(), h->y() + (h->height() - hoehe) / 2, h->width(), hoehe);
    Label16->raise();
    Label16->show();
}

void BmBox::ziehEnde(int j)
{
    if (!m_zieht)
        return;
    m_zieht = false;
    Label16->hide();
    const int top = obersteZeile2();
    // A drop on a handle with no item beside it cancels the move.
    if (top + j > List2->count() - 1)
        return;
    QListWidgetItem* it = List2->takeItem(top + ZiehZeile);
    List2->insertItem(top + j, it);
    List2->setCurrentRow(top + j);
    ZiehZeile = 0;
    eingabeNeuBilden();
}

void BmBox::ziehen(int von, int nach)
{
    ziehStart(von);
    ziehEnde(nach);
}

bool BmBox::eventFilter(QObject* o, QEvent* e)
{
    if (o == List2 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Modifier and focus keys pass through untouched.
        if (nurModifikator(k->key()))
            return false;
        const int i = List2->currentRow();
        const bool eigene = k->key() == Qt::Key_Delete || k->key() == Qt::Key_Minus || k->key() == Qt::Key_Plus;
        // Delete, minus and plus, and any key pressed while no row is selected, go to
        // List2_KeyDown; with no selection it warns.
        if (eigene || i < 0 || !List2->item(i)->isSelected()) {
            List2_KeyDown(k);
            return true;
        }
        return false;
    }
    // Objects that are not labels cast to nullptr, which is not in DPic, so i is -1.
    const int i = DPic.indexOf(qobject_cast<QLabel*>(o));
    if (i >= 0) {
        if (e->type() == QEvent::MouseButtonPress) {
            ziehStart(i);
            return true;
        }
        if (e->type() == QEvent::MouseMove && m_zieht) {
            auto* m = static_cast<QMouseEvent*>(e);
            const QPoint p = mapFromGlobal(m->globalPosition().toPoint());
            // The marker follows the mouse vertically only, centred on the pointer.
            Label16->move(Label16->x(), p.y() - Label16->height() / 2);
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease && m_zieht) {
            auto* m = static_cast<QMouseEvent*>(e);
            const QPoint global = m->globalPosition().toPoint();
            for (int j = 0; j < DPic.size(); ++j) {
                // A release over a handle drops the row there; a release anywhere else cancels the
                // drag.
                if (DPic[j]->rect().contains(DPic[j]->mapFromGlobal(global))) {
                    ziehEnde(j);
                    return true;
                }
            }
            m_zieht = false;
            Label16->hide();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace velto
