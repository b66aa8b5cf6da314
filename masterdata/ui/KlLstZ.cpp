#include "masterdata/ui/KlLstZ.h"

#include "masterdata/ui/Fenster.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <map>

namespace velto {

namespace {

// One loaded box per shared state.
std::map<const VlGlobal*, QPointer<KlLstZ>>& boxen()
{
    static std::map<const VlGlobal*, QPointer<KlLstZ>> m;
    return m;
}

using fenster::tw;

} // namespace

KlLstZ::KlLstZ(VlGlobal& g, QWidget* parent) : QDialog(parent), m_g(g), m_modell(g)
{
    setObjectName(QStringLiteral("KlLstZ"));
    setWindowTitle(QStringLiteral("Schülerauswahl"));
    setFixedSize(tw(8685), tw(4410));
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    f.setBold(true);
    setFont(f);
    QFont fest(QStringLiteral("Courier New"), 8);
    fest.setStyleHint(QFont::Monospace);

    using fenster::platz;
    Label1 = new QLabel(QStringLiteral("Klassen"), this);
    platz(Label1, 120, 120, 1215, 255);
    Label2 = new QLabel(QStringLiteral("Schüler"), this);
    platz(Label2, 1560, 120, 1215, 255);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(fest);
    platz(List1, 120, 480, 1215, 3210);
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setFont(fest);
    platz(List2, 1440, 480, 5535, 3210);
    OK = new QPushButton(QStringLiteral("&OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    platz(OK, 7200, 480, 1215, 375);
    Abbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    Abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    Abbrechen->setAutoDefault(false);
    platz(Abbrechen, 7200, 960, 1215, 375);
    Label3 = new QLabel(QStringLiteral("Namensanfang eingeben:"), this);
    platz(Label3, 120, 3960, 2295, 255);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    platz(Text1, 2280, 3960, 4695, 285);
    sucheButton = new QPushButton(QStringLiteral("&suche"), this);
    sucheButton->setObjectName(QStringLiteral("sucheButton"));
    sucheButton->setAutoDefault(false);
    platz(sucheButton, 7200, 3960, 1215, 375);

    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_sync && row >= 0)
            m_modell.klasseKlick(row);
    });
    connect(List2, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_sync)
            m_modell.List2.auswahl = row;
    });
    connect(List2, &QListWidget::itemDoubleClicked, this, [this] { nehmen(); });
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString& t) { m_modell.Text1 = t; });
    connect(OK, &QPushButton::clicked, this, &KlLstZ::ok);
    connect(Abbrechen, &QPushButton::clicked, this, &KlLstZ::reject);
    connect(sucheButton, &QPushButton::clicked, this, &KlLstZ::suchen);

    m_modell.geaendert = [this] { anzeigen(); };
    fenster::zentrieren(this);
    m_modell.laden();
}

KlLstZ::~KlLstZ()
{
    auto& m = boxen();
    auto it = m.find(&m_g);
    if (it != m.end() && (it->second == this || it->second.isNull()))
        m.erase(it);
}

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

void KlLstZ::Entladen(VlGlobal& g)
{
    KlLstZ* box = instanz(g, false);
    boxen().erase(&g);
    if (!box)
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
    m_modell.Ergebnis = 2;
    anzeigen();
    exec();
    return m_modell.Ergebnis;
}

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
    if (!m_modell.suchen())
        Text1->setFocus();
}

void KlLstZ::nehmen()
{
    if (m_modell.uebernehmen())
        done(QDialog::Accepted);
}

void KlLstZ::reject()
{
    // "&Abbrechen" and Esc hide the box; Ergebnis stays 2.
    done(QDialog::Rejected);
}

void KlLstZ::closeEvent(QCloseEvent* e)
{
    // The close box unloads the box: the next showing loads it afresh.
    boxen().erase(&m_g);
    QDialog::closeEvent(e);
    deleteLater();
}

} // namespace velto
