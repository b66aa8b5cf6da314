/*
 * Runs the modal dialog for the hyphenation dictionary in m_g.Trenn. List1 shows a page of 20
 * entries starting at the position held by VScroll1, and the two fields show or take the word and
 * its hyphenation. List2 holds the words passed to Zeigen, which are taken over by double-click or
 * by dragging onto the word field. Selecting a row sets m_g.Trenn.Pos and reads that entry into
 * the fields, and the state decides which buttons show. Edits made while browsing are written back
 * before a new entry starts, and closing or cancelling runs SichPntTrenn then LadePntTrenn.
 */
#include "editor/ui/F_Trng.h"

#include "editor/Silbentrennung.h"
#include "editor/TrennWoerterbuch.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Knopf.h"
#include "records/dienste/Zeiger.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velto {

// The MIME type of a drag from List2; the word field accepts only drags that carry it.
const char* const F_Trng::ZiehFormat = "application/x-velto-trennwort";

namespace {

constexpr int Seite = 20; // rows of one page

// Blanks off both ends, as the program has always trimmed.
QString blankTrim(const QString& s)
{
    // Only the space character is stripped, not tabs or other white space as QString::trimmed
    // would; the result is compared with List2's items in abspeichern.
    qsizetype a = 0, b = s.size();
    while (a < b && s.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && s.at(b - 1) == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
}

QLabel* beschriftung(const QString& text, const char* name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

F_Trng::F_Trng(VlGlobal& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setObjectName(QStringLiteral("F_Trng"));
    setWindowTitle(QStringLiteral("Trenndatei"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);

    Label1 = beschriftung(QStringLiteral("(Noch) nicht definiert:"), "Label1", this);
    Label2 = beschriftung(QStringLiteral("Trenndatei:"), "Label2", this);
    Label3 = beschriftung(QStringLiteral("Wort:"), "Label3", this);
    Label4 = beschriftung(QStringLiteral("Trennmöglichkeit:"), "Label4", this);
    Label5 = beschriftung(QStringLiteral("Zur Übernahme in die Trenndatei mit Doppel- click auswählen oder die "
                                         "markierte Zeile in das Textfeld Wort mit der Maus ziehen."),
                          "Label5", this);
    Label5->setWordWrap(true);
    Label6 = beschriftung(QString(), "Label6", this);
    Label6->hide();

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // List1 scrolls only through VScroll1, whose value is the dictionary position of its first
    // row, since the list holds just one page.
    List1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    for (int i = 0; i < 2; ++i) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QStringLiteral("cFieldData%1").arg(i));
        cFieldData << f;
    }
    // Drops are taken only by the word field; the hyphenation field refuses them.
    cFieldData[0]->setAcceptDrops(true);
    cFieldData[1]->setAcceptDrops(false);

    auto* haupt = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    auto* links = new QGridLayout;
    links->addWidget(Label2, 0, 0, 1, 2);
    auto* seite = new QHBoxLayout;
    seite->setSpacing(0);
    seite->addWidget(List1);
    seite->addWidget(VScroll1);
    links->addLayout(seite, 1, 0, 1, 2);
    links->addWidget(Label3, 2, 0);
    links->addWidget(cFieldData[0], 2, 1);
    links->addWidget(Label4, 3, 0);
    links->addWidget(cFieldData[1], 3, 1);
    oben->addLayout(links, 3);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(Label1);
    rechts->addWidget(List2, 1);
    rechts->addWidget(Label5);
    oben->addLayout(rechts, 2);
    haupt->addLayout(oben, 1);

    auto* knoepfe = new QHBoxLayout;
    NewButton = DialogKnopf(this, QStringLiteral("&neu erfassen"), QStringLiteral("NewButton"), Eingabetaste::Nie, knoepfe);
    Bef_Loeschen = DialogKnopf(this, QStringLiteral("&löschen"), QStringLiteral("Bef_Loeschen"), Eingabetaste::Nie, knoepfe);
    UpdateButton = DialogKnopf(this, QStringLiteral("ab&speichern"), QStringLiteral("UpdateButton"), Eingabetaste::Nie, knoepfe);
    CancelButton = DialogKnopf(this, QStringLiteral("&abbrechen"), QStringLiteral("CancelButton"), Eingabetaste::Nie, knoepfe);
    EditButton = DialogKnopf(this, QStringLiteral("&bearbeiten"), QStringLiteral("EditButton"), Eingabetaste::Nie, knoepfe);
    knoepfe->addStretch();
    CloseButton = DialogKnopf(this, QStringLiteral("&schließen"), QStringLiteral("CloseButton"), Eingabetaste::Nie, knoepfe);
    // EditButton stays hidden; its click would only return to browsing.
    EditButton->hide();
    haupt->addLayout(knoepfe);
    resize(620, 460);

    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { SeiteFuellen(); });
    connect(List1, &QListWidget::currentRowChanged, this, &F_Trng::zeileGewaehlt);
    // currentRowChanged fires only when the row changes, so itemClicked also reads the entry when
    // the current row is clicked again.
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { zeileGewaehlt(List1->row(it)); });
    connect(List2, &QListWidget::itemDoubleClicked, this, [this] { Uebernehmen(); });
    connect(NewButton, &QPushButton::clicked, this, &F_Trng::neuErfassen);
    connect(UpdateButton, &QPushButton::clicked, this, &F_Trng::abspeichern);
    connect(CancelButton, &QPushButton::clicked, this, &F_Trng::abbrechen);
    connect(Bef_Loeschen, &QPushButton::clicked, this, &F_Trng::loeschen);
    connect(CloseButton, &QPushButton::clicked, this, [this] { accept(); });
    connect(EditButton, &QPushButton::clicked, this, &F_Trng::blaettern);
    // The filters start a drag from List2 and take the drop on the word field.
    List2->viewport()->installEventFilter(this);
    cFieldData[0]->installEventFilter(this);

    // Opening.
    if (m_g.Trenn.Anzahl != 0) {
        ersteSeite();
    } else {
        // With no entries, the dialog opens on position 0 with empty fields, in the
        // LeerBeimOeffnen state.
        msgBox(QStringLiteral("Trenndatei leer!"), QStringLiteral("Trenndatei"));
        for (QLineEdit* f : cFieldData)
            f->clear();
        m_g.Trenn.Pos = 0;
        setzeZustand(Zustand::LeerBeimOeffnen);
    }
}

void F_Trng::Zeigen(VlGlobal& g, QWidget* parent, const QStringList& woerter)
{
    // The dialog lives on the stack for the modal exec; the first word is preselected, so
    // Uebernehmen and a drag find a current item at once.
    F_Trng f(g, parent);
    f.List2->addItems(woerter);
    if (f.List2->count() > 0)
        f.List2->setCurrentRow(0);
    f.exec();
}

void F_Trng::setzeZustand(Zustand z)
{
    m_zustand = z;
    // Browsing shows New, Close and, when entries exist, Delete and the scroll bar. A new entry
    // shows only Save and Cancel, and the empty state shows New and Cancel.
    const bool blaettern = z == Zustand::Blaettern;
    const bool neu = z == Zustand::NeuerEintrag;
    const bool eintraege = m_g.Trenn.Anzahl > 0;
    NewButton->setVisible(!neu);
    // Nothing to delete in an empty dictionary.
    Bef_Loeschen->setVisible(blaettern && eintraege);
    CloseButton->setVisible(blaettern);
    UpdateButton->setVisible(neu);
    CancelButton->setVisible(!blaettern);
    VScroll1->setVisible(blaettern && eintraege);
    VScroll1->setEnabled(blaettern && eintraege);
}

void F_Trng::blaettern() { setzeZustand(Zustand::Blaettern); }

void F_Trng::SeiteFuellen()
{
    // m_fuellt mutes zeileGewaehlt while clear, addItems and setCurrentRow emit currentRowChanged,
    // so refilling never moves m_g.Trenn.Pos.
    m_fuellt = true;
    List1->clear();
    const int von = VScroll1->value();
    List1->addItems(TrennWoerter(m_g, von, Seite));
    // m_markiert is an absolute position and is highlighted only on its own page. Example:
    // m_markiert 45 with the page starting at 41 gives row 4.
    const int zeile = m_markiert - von;
    if (zeile >= 0 && zeile < List1->count())
        List1->setCurrentRow(zeile);
    m_fuellt = false;
}

void F_Trng::ZeigeTrennSatz()
{
    // A position without an entry (an empty dictionary) shows nothing and reads nothing.
    if (!TrennSatzLesen(m_g, m_g.Trenn.Pos)) {
        for (QLineEdit* f : cFieldData)
            f->clear();
        return;
    }
    cFieldData[0]->setText(m_g.AktTrenn.text(TrennSatz::TR_WORT));
    cFieldData[1]->setText(m_g.AktTrenn.text(TrennSatz::TR_TRENNUNG));
}

void F_Trng::zeileGewaehlt(int zeile)
{
    if (m_fuellt || zeile < 0)
        return;
    // The row's dictionary position is the page's first position plus the row, e.g. value 41 and
    // row 3 give 44.
    m_g.Trenn.Pos = qint16(VScroll1->value() + zeile);
    ZeigeTrennSatz();
}

void F_Trng::ersteSeite()
{
    m_markiert = 1;
    const int anzahl = m_g.Trenn.Anzahl;
    m_g.Trenn.Pos = qint16(anzahl > 0 ? 1 : 0);
    ZeigeTrennSatz();
    {
        // Signals are blocked while the range and value are set, so the page is filled once, after
        // the range is right. The range reaches the last entry, so that entry can head a page.
        const QSignalBlocker b(VScroll1);
        VScroll1->setRange(1, qMax(1, anzahl));
        VScroll1->setSingleStep(1);
        VScroll1->setPageStep(Seite);
        VScroll1->setValue(1);
    }
    SeiteFuellen();
    setzeZustand(Zustand::Blaettern);
}

void F_Trng::meldeVorhanden()
{
    QApplication::beep();
    msgBox(QStringLiteral("Wort existiert schon!"), QStringLiteral("Trenndatei"));
}

bool F_Trng::zurueckschreiben()
{
    // Nothing is written outside browsing or on a position without an entry, and that counts as
    // success.
    if (m_zustand != Zustand::Blaettern || !TrennPosGueltig(m_g, m_g.Trenn.Pos))
        return true;
    int pos = m_g.Trenn.Pos;
    switch (TrennSatzAendern(m_g, &pos, cFieldData[0]->text(), cFieldData[1]->text())) {
    case TrennAenderung::Gespeichert:
        // TrennSatzAendern hands back the entry's position after the change; it becomes the
        // current position and the page is refilled.
        m_g.Trenn.Pos = qint16(pos);
        SeiteFuellen();
        return true;
    case TrennAenderung::Vorhanden:
        meldeVorhanden();
        cFieldData[0]->setFocus();
        return false;
    case TrennAenderung::Fehler:
        break;
    }
    // A duplicate word or an error returns false, so the caller keeps the current state and the
    // typed fields.
    return false;
}

void F_Trng::neuErfassen()
{
    // Changes typed into the fields while browsing are kept in the entry shown.
    if (!zurueckschreiben())
        return;
    setzeZustand(Zustand::NeuerEintrag);
    for (QLineEdit* f : cFieldData)
        f->clear();
    cFieldData[0]->setFocus();
}

void F_Trng::Uebernehmen()
{
    QListWidgetItem* it = List2->currentItem();
    if (!it)
        return;
    // Only while browsing do the fields hold the entry shown; during a new entry they hold
    // the new word, which must not overwrite an entry.
    if (!zurueckschreiben())
        return;
    setzeZustand(Zustand::NeuerEintrag);
    cFieldData[0]->setText(it->text());
    // The hyphenation field gets TrennVorschlag's proposal and the focus, ready for correcting it.
    cFieldData[1]->setText(TrennVorschlag(it->text()));
    cFieldData[1]->setFocus();
}

void F_Trng::abspeichern()
{
    const QString wort = cFieldData[0]->text();
    const QString trennung = cFieldData[1]->text();
    // The fields are checked as typed, so blanks alone pass. If TrennSatzNeu reports a duplicate
    // or an error, the dialog stays in the new-entry state.
    if (wort.isEmpty() || trennung.isEmpty()) {
        QApplication::beep();
        msgBox(QStringLiteral("Achtung ! - Felder dürfen nicht leer sein !"), QStringLiteral("Fehler"));
        cFieldData[0]->setFocus();
        return;
    }
    int pos = 0;
    switch (TrennSatzNeu(m_g, &pos, wort, trennung)) {
    case TrennAenderung::Gespeichert:
        break;
    case TrennAenderung::Vorhanden:
        meldeVorhanden();
        cFieldData[0]->setFocus();
        return;
    case TrennAenderung::Fehler:
        return;
    }

    // The saved word, trimmed of blanks, is removed from List2 at its first match only.
    const QString definiert = blankTrim(wort);
    for (int i = 0; i < List2->count(); ++i) {
        if (List2->item(i)->text() == definiert) {
            delete List2->takeItem(i);
            break;
        }
    }
    if (List2->count() > 0)
        List2->setCurrentRow(0);

    m_g.Trenn.Pos = qint16(pos);
    m_markiert = pos;
    {
        const QSignalBlocker b(VScroll1);
        VScroll1->setRange(1, qMax(1, int(m_g.Trenn.Anzahl)));
        // The page that holds the new entry is shown: pos 45 gives (44 / 20) * 20 + 1 = 41.
        VScroll1->setValue((pos - 1) / Seite * Seite + 1);
    }
    SeiteFuellen();
    setzeZustand(Zustand::Blaettern);
}

void F_Trng::abbrechen()
{
    // Cancelling runs the same pair as done, then shows the first page again in the browsing
    // state.
    SichPntTrenn(m_g);
    LadePntTrenn(m_g);
    ersteSeite();
}

void F_Trng::loeschen()
{
    QApplication::beep();
    // Only after confirmation is the entry at the current position deleted and the first page
    // shown again; the focus returns to the word field either way.
    if (DatensatzLoeschenBestaetigt()) {
        TrennSatzLoeschen(m_g, m_g.Trenn.Pos);
        ersteSeite();
    }
    cFieldData[0]->setFocus();
}

void F_Trng::done(int r)
{
    // accept, reject and closing the window all end here; m_entladen keeps the pair from running
    // twice if done is called again.
    if (!m_entladen) {
        m_entladen = true;
        SichPntTrenn(m_g);
        LadePntTrenn(m_g);
    }
    QDialog::done(r);
}

void F_Trng::ziehen()
{
    QListWidgetItem* it = List2->currentItem();
    if (!it)
        return;
    // QDrag owns the MIME data; exec blocks until the drag ends and offers only a copy, so List2
    // keeps the word.
    auto* daten = new QMimeData;
    daten->setData(QLatin1String(ZiehFormat), it->text().toUtf8());
    auto* drag = new QDrag(List2);
    drag->setMimeData(daten);
    drag->exec(Qt::CopyAction);
}

bool F_Trng::eventFilter(QObject* o, QEvent* e)
{
    if (o == List2->viewport()) {
        // The start point is recorded on press, so a move counts as a drag only after
        // startDragDistance.
        if (e->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton)
                m_ziehStart = m->position().toPoint();
        } else if (e->type() == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(e);
            if ((m->buttons() & Qt::LeftButton) &&
                (m->position().toPoint() - m_ziehStart).manhattanLength() >= QApplication::startDragDistance()) {
                ziehen();
                // The move that starts the drag is consumed, so the list does not also act on it;
                // other events reach the list.
                return true;
            }
        }
        return false;
    }
    if (o == cFieldData[0]) {
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* d = static_cast<QDragMoveEvent*>(e);
            // Drags without ZiehFormat go on to the line edit's own handling.
            if (!d->mimeData()->hasFormat(QLatin1String(ZiehFormat)))
                return false;
            d->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            if (!d->mimeData()->hasFormat(QLatin1String(ZiehFormat)))
                return false;
            d->acceptProposedAction();
            // The drop's data is not read: Uebernehmen takes List2's current item, which is the
            // one ziehen sent.
            Uebernehmen();
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace velto
