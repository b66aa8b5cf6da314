/*
 * Builds the class editor: ten bound boxes, the report signer as five radio buttons and the pupil
 * order as two. It works over the class list held in VlGlobal, where KlVerzAnzahl gives the count
 * and KlSchuelerPos the class shown. satzAnzeigen reads that class into the boxes and buttons and
 * keeps what was shown in m_gezeigt; satzSpeichern writes back only what differs from it.
 * Searching and closing call satzVerlassen before the position moves or the window goes. Ordering
 * and listing open Sort_Kl and KlListeFenster, unless the hooks ordnungZeigen and listeZeigen are
 * set.
 */
#include "masterdata/ui/F_Klassen.h"

#include "masterdata/ui/Fenster.h"
#include "masterdata/ui/KlListe.h"
#include "masterdata/ui/KlaBox.h"
#include "masterdata/ui/Sort_Kl.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Knopf.h"
#include "records/dienste/Klassen.h"
#include "records/Maske.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velto {

namespace {

StammEditor::Beschriftung beschriftung()
{
    StammEditor::Beschriftung b;
    b.titel = QStringLiteral("Zeugnis");
    b.neu = QStringLiteral("&neu");
    b.loeschen.clear();
    b.suchen = QStringLiteral("s&uchen");
    b.schliessen = QStringLiteral("&schließen");
    b.menuFolgender = QStringLiteral("&Folgender");
    b.menuVorheriger = QStringLiteral("&Vorhergender");
    b.menuErster = QStringLiteral("&Erste Klasse");
    b.menuLetzter = QStringLiteral("&Letzte Klasse");
    b.suchenAlsDritter = true;
    b.rollbalken = true;
    return b;
}

} // namespace

F_Klassen::F_Klassen(VlGlobal& g, KlaBox* klaBox, QWidget* parent)
    : StammEditor(g, beschriftung(), parent), m_klaBox(klaBox)
{
    setObjectName(QStringLiteral("F_Klassen"));
    setWindowTitle(QStringLiteral("Klassen"));
    // A dialog with a title bar only: CustomizeWindowHint without a close-button hint leaves no
    // close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The class editor creates no classes: "&neu" is there but disabled.
    NewButton->setEnabled(false);

    MaskenBindung::Optionen o;
    o.aufMaxLaengeKuerzen = true;
    o.enter = MaskenBindung::Enter::NaechstesFeld;
    binden(o);
    // Three extra labels, shown to the right of boxes 2, 4 and 7 (class kind, teaching kind,
    // gender).
    for (int i = 0; i < 3; ++i) {
        EntSchlLbl[size_t(i)] = new QLabel(this);
        EntSchlLbl[size_t(i)]->setObjectName(QStringLiteral("EntSchlLbl%1").arg(i));
    }
    const char* titel[KlassenMaske::Boxen] = {"Klasse:",         "Jahrgangsstufe:", "Klassenart:",
                                               "Stammraum:",      "Unterrichtsart:", "Klassenleitung:",
                                               "Titel:",          "Geschlecht:",     "Klassenbezeichnung im Zeugnis:",
                                               "Zeugnisdatum:"};
    auto* raster = new QGridLayout;
    for (int k = 0; k < KlassenMaske::Boxen; ++k) {
        QLabel* l = nullptr;
        if (k == 2)
            l = EntSchlLbl[0];
        else if (k == 4)
            l = EntSchlLbl[1];
        else if (k == 7)
            l = EntSchlLbl[2];
        // Box k is bound to mask field k + 1.
        QLineEdit* box = neueBox(k + 1, l);
        raster->addWidget(new QLabel(QString::fromUtf8(titel[k]), this), k, 0);
        raster->addWidget(box, k, 1);
        if (l)
            raster->addWidget(l, k, 2);
    }
    inhalt()->addLayout(raster);

    // The class name cannot be changed here.
    bindung()->setVorpruefung([this](int index, const QString& wert) {
        // Any box but the class name passes; the class name passes only when KlassennameGleich
        // finds it equal to the box's old value, otherwise the warning is shown and the change
        // refused.
        if (index != 0 || KlassennameGleich(wert, bindung()->alterWert()))
            return true;
        msgBox(QStringLiteral("Klassenname nicht änderbar!"), QStringLiteral("Klassen"), MsgIcon::Warning);
        return false;
    });

    auto* rechts = new QHBoxLayout;
    auto* unterz = new QGroupBox(QStringLiteral("Zeugnisunterzeichner"), this);
    auto* ul = new QVBoxLayout(unterz);
    auto* ug = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        choice[size_t(i)] = new QRadioButton(unterz);
        choice[size_t(i)]->setObjectName(QStringLiteral("choice%1").arg(i));
        ug->addButton(choice[size_t(i)], i);
        ul->addWidget(choice[size_t(i)]);
    }
    rechts->addWidget(unterz);
    auto* ordnung = new QGroupBox(QStringLiteral("Sortierung der Schüler"), this);
    auto* ol = new QVBoxLayout(ordnung);
    auto* og = new QButtonGroup(this);
    Option1[0] = new QRadioButton(QStringLiteral("alphabetisch"), ordnung);
    Option1[1] = new QRadioButton(QStringLiteral("nach Geschlecht"), ordnung);
    for (int i = 0; i < 2; ++i) {
        Option1[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        og->addButton(Option1[size_t(i)], i);
        ol->addWidget(Option1[size_t(i)]);
    }
    rechts->addWidget(ordnung);
    auto* knoepfe = new QVBoxLayout;
    knoepfe->addWidget(new QLabel(QStringLiteral("Sortierung der Klassen"), this));
    OrdneButton = DialogKnopf(this, QStringLiteral("&ordne"), QStringLiteral("OrdneButton"), Eingabetaste::Nie);
    knoepfe->addWidget(OrdneButton);
    knoepfe->addWidget(new QLabel(QStringLiteral("Schüler der Klasse"), this));
    ListeButton = DialogKnopf(this, QStringLiteral("&Liste"), QStringLiteral("ListeButton"), Eingabetaste::Nie);
    knoepfe->addWidget(ListeButton);
    rechts->addLayout(knoepfe);
    inhalt()->addLayout(rechts);
    connect(OrdneButton, &QPushButton::clicked, this, &F_Klassen::ordne);
    connect(ListeButton, &QPushButton::clicked, this, &F_Klassen::liste);

    // The help file of this window; it is set on the shared VlGlobal.
    m_g.HilfeDatei = QStringLiteral("HMSKKLAS.DAT");
    bearbeitenModus();
    satzAnzeigen();
    rollbalkenEinrichten();
    fenster::zentrieren(this);
}

bool F_Klassen::Zeigen(VlGlobal& g, KlaBox* klaBox, QWidget* parent)
{
    if (!LadeMaske(g, QStringLiteral("MASKKLAS")))
        return false;
    F_Klassen f(g, klaBox, parent);
    f.exec();
    return true;
}

// Position and count live in VlGlobal, so the class pickers and this window move the same
// KlSchuelerPos.
int F_Klassen::anzahl() const { return m_g.KlVerzAnzahl; }
int F_Klassen::position() const { return m_g.KlSchuelerPos; }
void F_Klassen::setPosition(int p) { m_g.KlSchuelerPos = qint16(p); }

KlassenMaske F_Klassen::maske() const
{
    KlassenMaske m;
    for (int k = 0; k < KlassenMaske::Boxen; ++k)
        m.cFieldData[size_t(k)] = cFieldData[k]->text();
    // -1 when no signer is checked; Ordnung is 1 only when "nach Geschlecht" is checked.
    m.Unterzeichner = -1;
    for (int i = 0; i < 5; ++i)
        if (choice[size_t(i)]->isChecked())
            m.Unterzeichner = i;
    m.Ordnung = Option1[1]->isChecked() ? 1 : 0;
    return m;
}

void F_Klassen::satzAnzeigen()
{
    KlassenMaske m;
    // When the class cannot be read, boxes, buttons and m_gezeigt keep the previous class.
    if (!ZeigeKlasse(m_g, position(), m))
        return;
    QStringList t;
    for (const QString& s : m.cFieldData)
        t << s;
    boxenZeigen(t);
    for (QRadioButton* r : choice) {
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    if (m.Unterzeichner >= 0 && m.Unterzeichner <= 4)
        choice[size_t(m.Unterzeichner)]->setChecked(true);
    // Showing the order never sorts: the list is sorted when the user chooses the other
    // order and the class is stored.
    Option1[size_t(m.Ordnung)]->setChecked(true);
    const QStringList namen = KlassenUnterzeichner(m_g);
    for (int i = 0; i < 5; ++i)
        choice[size_t(i)]->setText(namen.value(i));
    // Taken through maske() after every box and button is set, so the later comparison reads both
    // sides the same way.
    m_gezeigt = maske();
}

bool F_Klassen::satzSpeichern()
{
    // Outside 1 to anzahl() there is no class to write; this counts as success so leaving can go
    // on.
    if (position() < 1 || position() > anzahl())
        return true;
    // Only what differs from what was shown is written; nothing when nothing does.
    if (!SchreibeKlasse(m_g, position(), maske(), &m_gezeigt))
        return false;
    // Refreshed so a second save writes nothing until the boxes change again.
    m_gezeigt = maske();
    return true;
}

void F_Klassen::suchen()
{
    // The shown class is stored before another is chosen, so no typing is lost.
    if (!satzVerlassen())
        return;
    const qint16 vorher = m_g.KlSchuelerPos;
    bool gewaehlt;
    // The klasseWaehlen hook comes first, then the shared KlaBox, and only without both a picker
    // of its own.
    if (klasseWaehlen) {
        gewaehlt = klasseWaehlen(m_g);
    } else if (m_klaBox) {
        gewaehlt = m_klaBox->zeigen() == 0;
    } else {
        KlaBox k(m_g, this);
        // Reset after the picker is built, and its row set to the class shown: positions count
        // from 1, rows from 0, so position 3 selects row 2.
        m_g.KlSchuelerPos = vorher;
        if (vorher >= 1)
            k.List1->setCurrentRow(vorher - 1);
        gewaehlt = k.zeigen() == 0;
    }
    if (!gewaehlt) {
        // A cancelled pick puts the position back, so the class shown and KlSchuelerPos still
        // agree.
        m_g.KlSchuelerPos = vorher;
        return;
    }
    // The pick moved KlSchuelerPos, so the scroll bar is set up again before the new class is
    // shown.
    rollbalkenEinrichten();
    satzAnzeigen();
}

void F_Klassen::ordne()
{
    // With fewer than two classes there is nothing to order.
    if (anzahl() < 2)
        return;
    // Brought to 8 characters, the width SucheKlasse compares against KlVerzName.
    QString name = AufBreite(cFieldData[0]->text(), 8);
    if (ordnungZeigen) {
        ordnungZeigen(m_g);
    } else {
        Sort_Kl s(m_g, this);
        // After Sort_Kl stores the new order, the shared class picker is filled again so it lists
        // the classes in that order.
        s.nachSpeichern = [this] {
            if (m_klaBox)
                m_klaBox->fuellen();
        };
        s.exec();
    }
    // The class shown keeps its place in the boxes; its position follows it.
    const qint16 p = SucheKlasse(name, m_g.KlVerzName, m_g.KlVerzAnzahl);
    // When the name is no longer found, the position stays as it was.
    if (p > 0)
        m_g.KlSchuelerPos = p;
    rollbalkenEinrichten();
}

void F_Klassen::liste()
{
    // A set hook replaces the pupil list window.
    if (listeZeigen) {
        listeZeigen(m_g);
        return;
    }
    KlListeFenster l(m_g, this);
    l.exec();
}

void F_Klassen::schliessenKnopf()
{
    // When the class cannot be left, the window stays open.
    if (!satzVerlassen())
        return;
    accept();
}

void F_Klassen::reject()
{
    // No close box: Esc closes as "&schließen" does.
    if (!offenesFeldPruefen())
        return;
    schliessenKnopf();
}

} // namespace velto
