/*
 * Implements the pupil selection box as a view over the model Schuelerauswahl. A static map keyed
 * by the shared state holds one box per VlGlobal; instanz creates boxes, and the destructor,
 * Entladen and closeEvent drop them. The model holds the lists, selections and name text. The
 * widgets push user changes into it, and anzeigen copies its state back, with m_sync keeping those
 * copies from feeding back. ZeigeForm refreshes the model, runs the box modally and returns the
 * model's Ergebnis.
 */
#include "masterdata/ui/KlLstZ.h"

#include "masterdata/ui/Fenster.h"
#include "platform/ui/Knopf.h"

#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QCoreApplication>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QTimer>
#include <map>

namespace velto {

namespace {

// One loaded box per shared state.
std::map<const VlGlobal*, QPointer<KlLstZ>>& boxen()
{
    // A function-local static, created on first use; QPointer turns an entry null as soon as its
    // box is deleted anywhere.
    static std::map<const VlGlobal*, QPointer<KlLstZ>> m;
    return m;
}

using fenster::tw;

} // namespace

KlLstZ::KlLstZ(VlGlobal& g, QWidget* parent) : QDialog(parent), m_g(g), m_modell(g)
{
    setObjectName(QStringLiteral("KlLstZ"));
    setWindowTitle(QStringLiteral("Schülerauswahl"));
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    f.setBold(true);
    setFont(f);
    QFont fest(QStringLiteral("Courier New"), 8);
    fest.setStyleHint(QFont::Monospace);
    const QFontMetrics festMass(fest);

    Label1 = new QLabel(QStringLiteral("Klassen"), this);
    Label2 = new QLabel(QStringLiteral("Schüler"), this);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(fest);
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setFont(fest);
    // A class name (8 characters) and a pupil's line (name and call name) fit without
    // scrolling sideways, whatever the font.
    const int listenRand = 2 * List1->frameWidth() + List1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    // Example: the class list is at least tw(1215) = 81 px wide, or the width of eight "W" plus
    // frame, scroll bar and 8 px if that is wider; both lists are at least tw(3210) = 214 px high.
    List1->setMinimumSize(qMax(tw(1215), festMass.horizontalAdvance(QString(8, QLatin1Char('W'))) + listenRand),
                          tw(3210));
    List2->setMinimumSize(qMax(tw(5535), festMass.horizontalAdvance(QString(51, QLatin1Char('W'))) + listenRand),
                          tw(3210));
    OK = DialogKnopf(this, QStringLiteral("&OK"), QStringLiteral("OK"), Eingabetaste::Standard);
    Abbrechen = DialogKnopf(this, QStringLiteral("&Abbrechen"), QStringLiteral("Abbrechen"), Eingabetaste::Frei);
    Label3 = new QLabel(QStringLiteral("Namensanfang eingeben:"), this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    sucheButton = DialogKnopf(this, QStringLiteral("&suche"), QStringLiteral("sucheButton"), Eingabetaste::Frei);
    for (QPushButton* b : {OK, Abbrechen, sucheButton})
        b->setMinimumWidth(tw(1215));

    auto* raster = new QGridLayout(this);
    raster->addWidget(Label1, 0, 0);
    raster->addWidget(Label2, 0, 1);
    raster->addWidget(List1, 1, 0);
    raster->addWidget(List2, 1, 1);
    auto* knoepfe = new QVBoxLayout;
    knoepfe->addWidget(OK);
    knoepfe->addWidget(Abbrechen);
    knoepfe->addStretch(1);
    raster->addLayout(knoepfe, 1, 2);
    auto* suche = new QHBoxLayout;
    suche->addWidget(Label3);
    suche->addWidget(Text1, 1);
    raster->addLayout(suche, 2, 0, 1, 2);
    raster->addWidget(sucheButton, 2, 2);
    raster->setColumnStretch(1, 1);
    raster->setRowStretch(1, 1);

    // Row changes caused by anzeigen are ignored through m_sync, and a negative row (a cleared
    // list) never reaches klasseKlick.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_sync && row >= 0)
            m_modell.klasseKlick(row);
    });
    // The pupil choice goes straight into the model, including -1 when nothing is selected.
    connect(List2, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_sync)
            m_modell.List2.auswahl = row;
    });
    connect(List2, &QListWidget::itemDoubleClicked, this, [this] { nehmen(); });
    // textEdited fires only for typing, not for setText in anzeigen, so the model is not echoed
    // back into itself.
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString& t) { m_modell.Text1 = t; });
    connect(OK, &QPushButton::clicked, this, &KlLstZ::ok);
    connect(Abbrechen, &QPushButton::clicked, this, &KlLstZ::reject);
    connect(sucheButton, &QPushButton::clicked, this, &KlLstZ::suchen);

    // Set before laden so that the first load already fills the widgets.
    m_modell.geaendert = [this] { anzeigen(); };
    fenster::zentrieren(this);
    m_modell.laden();
}

// The entry is erased only when it still names this box or is already null, so a newer box for the
// same state keeps its place.
KlLstZ::~KlLstZ()
{
    auto& m = boxen();
    auto it = m.find(&m_g);
    if (it != m.end() && (it->second == this || it->second.isNull()))
        m.erase(it);
}

// A null entry counts as absent. With anlegen a parentless box is created and registered, and
// g.KlLstZSchliessen is set so that a data-set load can unload it.
KlLstZ* KlLstZ::instanz(VlGlobal& g, bool anlegen)
{
    auto& m = boxen();
    auto it = m.find(&g);
    if (it != m.end() && !it->second.isNull())
        return it->second.data();
    if (!anlegen)
        return nullptr;
    auto* box = new KlLstZ(g);
    m[&g] = box;
    g.KlLstZSchliessen = [](VlGlobal& gg) { KlLstZ::Entladen(gg); };
    return box;
}

int KlLstZ::Zeigen(VlGlobal& g, const QString& caption)
{
    return instanz(g)->ZeigeForm(caption);
}

// The entry is removed first so that the next instanz builds a fresh box. A visible box, whose
// exec may still be running, is deleted later; a hidden one is deleted at once.
void KlLstZ::Entladen(VlGlobal& g)
{
    KlLstZ* box = instanz(g, false);
    boxen().erase(&g);
    if (!box || !QCoreApplication::instance())
        return;
    if (box->isVisible())
        box->deleteLater();
    else
        delete box;
}

int KlLstZ::ZeigeForm(const QString& caption)
{
    if (!caption.isEmpty())
        setWindowTitle(caption);
    fenster::titelBreitHalten(this);
    // Preset to 2, so leaving by "&Abbrechen", Escape or the close box answers 2.
    m_modell.Ergebnis = 2;
    m_modell.auffrischen();
    anzeigen();
    exec();
    return m_modell.Ergebnis;
}

// List1 is rebuilt only when its lines differ from the model; List2 is always rebuilt; Text1 is
// set only when it differs, so an equal text keeps its cursor.
void KlLstZ::anzeigen()
{
    m_sync = true;
    if (List1->count() != m_modell.List1.anzahl() ||
        [&] {
            for (int i = 0; i < List1->count(); ++i)
                if (List1->item(i)->text() != m_modell.List1.zeilen.at(i))
                    return true;
            return false;
        }()) {
        List1->clear();
        List1->addItems(m_modell.List1.zeilen);
    }
    // A model selection of -1 leaves no current row, and clearSelection also drops any highlight.
    List1->setCurrentRow(m_modell.List1.auswahl);
    if (m_modell.List1.auswahl < 0)
        List1->clearSelection();
    List2->clear();
    List2->addItems(m_modell.List2.zeilen);
    List2->setCurrentRow(m_modell.List2.auswahl);
    if (m_modell.List2.auswahl < 0)
        List2->clearSelection();
    if (Text1->text() != m_modell.Text1)
        Text1->setText(m_modell.Text1);
    m_sync = false;
}

void KlLstZ::ok()
{
    // Enter in the name box searches; anywhere else "&OK" takes the pupil.
    if (Text1->hasFocus())
        suchen();
    else
        nehmen();
}

void KlLstZ::suchen()
{
    m_modell.Text1 = Text1->text();
    // After a failed search the focus goes back to the name box for another try.
    if (!m_modell.suchen())
        Text1->setFocus();
}

void KlLstZ::nehmen()
{
    // The box closes only when the model accepts the pupil; otherwise it stays open as it is.
    if (m_modell.uebernehmen())
        done(QDialog::Accepted);
}

void KlLstZ::reject()
{
    // "&Abbrechen" and Esc hide the box; Ergebnis stays 2.
    done(QDialog::Rejected);
}

// The entry is erased before deleteLater, so a call to instanz during the rest of exec already
// builds a new box, and the destructor then leaves that new entry alone.
void KlLstZ::closeEvent(QCloseEvent* e)
{
    // The close box unloads the box: the next showing loads it afresh.
    boxen().erase(&m_g);
    QDialog::closeEvent(e);
    deleteLater();
}

} // namespace velto
