#include "app/MDIZeugn.h"

#include "shell/Register.h"
#include "shell/Sicherung.h"
#include "shell/Start.h"
#include "shell/ui/FrmKlAuswahl.h"
#include "shell/ui/Paendern.h"
#include "shell/ui/Pwort.h"
#include "app/Hauptmenue.h"
#include "records/DateiOeffnen.h"
#include "records/dienste/Mehrplatz.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>

namespace velto {

MDIZeugn::MDIZeugn(VlGlobal& g, QWidget* parent)
    : QMainWindow(parent)
    , m_g(g)
{
    setObjectName(QStringLiteral("MDIZeugn"));
    setWindowTitle(ProgrammFenstertitel());

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIArea"));
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdi);

    // The status strip, hidden until a long operation shows it.
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto* strip = new QHBoxLayout(Picture1);
    strip->setContentsMargins(6, 2, 6, 2);
    Label3 = new QLabel(Picture1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextFormat(Qt::PlainText);
    strip->addWidget(Label3, 1);
    statusBar()->addWidget(Picture1, 1);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->hide();

    // The menu bar from the main menu's table (shell/menue/Menue.h): an item runs the command
    // registered under its item name; an item whose window or command is not registered yet is
    // disabled with a tooltip.
    HauptmenueAufbauen(menuBar(), [this](const QString& name) { befehl(name); });
    eigeneBefehleAnmelden();

    // The commands of the maintenance, report-entry and print items and the windows they use.
    HauptfensterAnschluss anschluss;
    anschluss.fenster = this;
    anschluss.statusZeigen = [this](const QString& text) { statusZeigen(text); };
    anschluss.statusVerbergen = [this] { statusVerbergen(); };
    anschluss.passwort = [this](VlGlobal& g) { return PasswortAbfragen(g, this); };
    anschluss.beenden = [this] { sofortBeenden(); };
    m_eigeneBefehle << HauptmenueEinrichten(m_g, anschluss);
    MenueVerfuegbarkeitAktualisieren(menuBar());
}

MDIZeugn::~MDIZeugn()
{
    for (const QString& name : std::as_const(m_eigeneBefehle))
        befehle().abmelden(name);
}

void MDIZeugn::eigeneBefehleAnmelden()
{
    const auto anmelden = [this](const QString& name, BefehlsRegister::Befehl b) {
        befehle().anmelden(name, std::move(b));
        m_eigeneBefehle << name;
    };
    anmelden(QStringLiteral("menuDateiEnde"), [this] { close(); });
    anmelden(QStringLiteral("menuDateiPw"), [this] {
        if (!PasswortAendern(m_g, this))
            sofortBeenden();
    });
}

bool MDIZeugn::befehl(const QString& itemName) { return befehle().ausfuehren(itemName); }

QAction* MDIZeugn::menuEintrag(const QString& itemName) const
{
    return menuBar()->findChild<QAction*>(itemName);
}

void MDIZeugn::statusZeigen(const QString& text)
{
    Label3->setText(text);
    statusBar()->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void MDIZeugn::statusVerbergen()
{
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    statusBar()->hide();
    Label3->clear();
}

bool MDIZeugn::starten(const QString& programmOrdner, const QStringList& argumente)
{
    showMaximized();
    m_g.PrgPfad = PrgPfadAus(programmOrdner);
    m_g.BasisPfad = BasisPfadAus(argumente, m_g.PrgPfad);

    StartFenster f;
    f.auswahl = [this](VlGlobal& g, const QStringList& kandidaten) { return DatenordnerWaehlen(g, kandidaten, this); };
    f.passwort = [this](VlGlobal& g) { return PasswortAbfragen(g, this); };
    if (Startvorgang(m_g, f) != StartErgebnis::Bereit) {
        sofortBeenden();
        return false;
    }
    m_geladen = true;
    return true;
}

void MDIZeugn::sofortBeenden()
{
    m_beendet = true;
    // Other programs on the data set see this one no longer: its presence file goes from the
    // folder the set holds, before the set lets it go.
    AnwesenheitAbmelden(m_g);
    DatensatzSchliessen(m_g);
    close();
    QCoreApplication::exit(0);
}

void MDIZeugn::nachVorn()
{
    if (isMinimized())
        showMaximized();
    show();
    raise();
    activateWindow();
}

void MDIZeugn::closeEvent(QCloseEvent* event)
{
    // The closing is never refused; the shut-down runs once.
    if (!m_beendet) {
        m_beendet = true;
        if (m_geladen)
            Herunterfahren(m_g);
        else
            DatensatzSchliessen(m_g);
    }
    event->accept();
}

} // namespace velto
