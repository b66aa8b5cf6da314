/*
 * Shows and edits the school record in a modal dialog that is left only through its two buttons or
 * Escape. The constructor builds 21 boxes: six header boxes, then five signer rows of name, title
 * and sex, with each box bound to its mask field through one MaskenBindung. zeigeSchule fills the
 * boxes and keeps a snapshot of what they showed. verlassen writes only the differences from that
 * snapshot, and both buttons go through it. Zeigen must load the mask "MASKSCHU" before the dialog
 * is built.
 */
#include "masterdata/ui/F_Schule.h"

#include "masterdata/ui/Fenster.h"
#include "platform/ui/Knopf.h"
#include "records/Maske.h"
#include "records/ui/MaskenBindung.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

F_Schule::F_Schule(VlGlobal& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setObjectName(QStringLiteral("F_Schule"));
    setWindowTitle(QStringLiteral("Schuldaten"));
    // No close box: the window closes through its two buttons only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    MaskenBindung::Optionen o;
    o.aufMaxLaengeKuerzen = true;
    o.angenommenGetrimmt = true;
    o.enter = MaskenBindung::Enter::NaechstesFeld;
    // The binding is created before any box is bound, because the loop further down hands every
    // box to it.
    m_bindung = new MaskenBindung(g, o, this);

    auto* haupt = new QVBoxLayout(this);
    auto* oben = new QGridLayout;
    const char* kopf[6] = {"Schulnummer   :", "Schulname      :", "Schulname(2)  :", "Schulort          :",
                           "Schuljahr        :", "Zeugnisdatum  :"};
    // Boxes 0 to 5 go to the header grid and boxes 6 to 20 to the signer grid, which has five rows
    // of three.
    for (int k = 0; k < 21; ++k) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("cFieldData%1").arg(k));
        cFieldData << box;
    }
    for (int i = 0; i < 5; ++i) {
        EntSchlLbl[size_t(i)] = new QLabel(this);
        EntSchlLbl[size_t(i)]->setObjectName(QStringLiteral("EntSchlLbl%1").arg(i));
    }
    for (int k = 0; k < 6; ++k) {
        oben->addWidget(new QLabel(QString::fromUtf8(kopf[k]), this), k, 0);
        oben->addWidget(cFieldData[k], k, 1);
    }
    haupt->addLayout(oben);

    auto* unterz = new QGridLayout;
    unterz->addWidget(new QLabel(QStringLiteral("Zeugnisunter- zeichner:"), this), 0, 0);
    unterz->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 1);
    unterz->addWidget(new QLabel(QStringLiteral("Amtsbezeichnung:"), this), 0, 2);
    unterz->addWidget(new QLabel(QStringLiteral("Geschlecht"), this), 0, 3);
    for (int r = 0; r < 5; ++r) {
        unterz->addWidget(new QLabel(QStringLiteral("%1.").arg(r + 1), this), r + 1, 0);
        for (int c = 0; c < 3; ++c)
            unterz->addWidget(cFieldData[6 + 3 * r + c], r + 1, c + 1);
        unterz->addWidget(EntSchlLbl[size_t(r)], r + 1, 4);
    }
    haupt->addLayout(unterz);

    // Box k is field k + 1; the sex boxes show their key text beside them.
    for (int k = 0; k < 21; ++k) {
        QLabel* l = nullptr;
        // Each row's sex box is 8 + 3r, so boxes 8, 11, 14, 17 and 20 get labels 0 to 4. For
        // example, box 14 gets label (14 − 8) / 3 = 2.
        if (k >= 8 && (k - 8) % 3 == 0)
            l = EntSchlLbl[size_t((k - 8) / 3)];
        m_bindung->binde(cFieldData[k], k + 1, l);
    }

    auto* unten = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    links->addWidget(new QLabel(QStringLiteral("Nur für Zwischenzeugnis:"), this));
    links->addWidget(new QLabel(QStringLiteral("handschriftl. Unterschrift der"), this));
    unten->addLayout(links);
    Schulleitung = new QCheckBox(QStringLiteral("Schulleitung"), this);
    Schulleitung->setObjectName(QStringLiteral("Schulleitung"));
    Klassenleitung = new QCheckBox(QStringLiteral("Klassenleitung"), this);
    Klassenleitung->setObjectName(QStringLiteral("Klassenleitung"));
    unten->addWidget(Schulleitung);
    unten->addWidget(Klassenleitung);
    unten->addStretch(1);
    Schliessen = DialogKnopf(this, QStringLiteral("&schließen"), QStringLiteral("Schliessen"), Eingabetaste::Nie);
    Abbrechen = DialogKnopf(this, QStringLiteral("&abbrechen"), QStringLiteral("Abbrechen"), Eingabetaste::Nie);
    unten->addWidget(Schliessen);
    unten->addWidget(Abbrechen);
    haupt->addLayout(unten);

    connect(Schliessen, &QPushButton::clicked, this, &F_Schule::schliessen);
    // "&abbrechen" goes to reject, which stores what the boxes hold just as "&schließen" does.
    connect(Abbrechen, &QPushButton::clicked, this, &F_Schule::reject);

    m_g.HilfeDatei = QStringLiteral("HSCHU.DAT");
    // Runs only after every box is bound, so the key texts of the sex boxes can be shown.
    zeigeSchule();
    fenster::zentrieren(this);
}

bool F_Schule::Zeigen(VlGlobal& g, QWidget* parent)
{
    // If the mask cannot be loaded, no dialog is opened and the caller gets false.
    if (!LadeMaske(g, QStringLiteral("MASKSCHU")))
        return false;
    F_Schule f(g, parent);
    f.exec();
    return true;
}

SchulMaske F_Schule::maske() const
{
    SchulMaske m;
    for (int k = 0; k < SchulMaske::Boxen; ++k)
        m.cFieldData[size_t(k)] = cFieldData[k]->text();
    m.Schulleitung = Schulleitung->isChecked();
    m.Klassenleitung = Klassenleitung->isChecked();
    return m;
}

void F_Schule::zeigeSchule()
{
    SchulMaske m;
    // When the record cannot be read, the boxes stay empty and the snapshot keeps its default
    // value.
    if (!ZeigeSchule(m_g, m))
        return;
    for (int k = 0; k < SchulMaske::Boxen; ++k)
        cFieldData[k]->setText(MaskenBindung::ohneAuffuellung(m.cFieldData[size_t(k)]));
    for (int k = 0; k < SchulMaske::Boxen; ++k)
        m_bindung->zeigeSchlText(k);
    Schulleitung->setChecked(m.Schulleitung);
    Klassenleitung->setChecked(m.Klassenleitung);
    // The change mark is cleared and the snapshot is taken last, so the snapshot matches exactly
    // what is shown and serves as the baseline for the difference written on leaving.
    m_bindung->setGeaendert(false);
    m_gezeigt = maske();
}

bool F_Schule::verlassen()
{
    // Only what differs from what the boxes showed is written; nothing when nothing does. A
    // store that fails keeps the window open, unless the user discards the changes.
    return m_bindung->pruefeOffenesFeld()
           && fenster::speichernOderVerwerfen([this] { return SchreibeSchule(m_g, maske(), &m_gezeigt); });
}

void F_Schule::schliessen()
{
    // The dialog is accepted only once the store has succeeded or the user has discarded the
    // changes.
    if (verlassen())
        accept();
}

void F_Schule::reject()
{
    // Every way the window closes stores what the boxes hold, "&abbrechen" and Escape
    // included: typed text is never dropped by leaving the window.
    if (verlassen())
        QDialog::reject();
}

} // namespace velto
