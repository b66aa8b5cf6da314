/*
 * A modal dialog for picking the documents folder. OrdnerWahl shows the folder tree, and its
 * ordnerGeaendert signal keeps the Auswahl label showing the choice. Ok stores the folder in the
 * shared global state and rewrites TCLASSZ with the base, data and documents paths. Abbruch closes
 * the dialog without storing anything.
 */
#include "transport/ui/ErzWPfad.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Knopf.h"
#include "records/Dateinamen.h"
#include "records/dienste/Pfade.h"
#include "records/VlGlobal.h"
#include "shell/Start.h"
#include "transport/ui/OrdnerWahl.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velto {

ErzWPfad::ErzWPfad(VlGlobal& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setObjectName(QStringLiteral("ErzWPfad"));
    setWindowTitle(QStringLiteral("Pfad zu den Worddokumenten"));
    resize(537, 360);
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(8.25);
    setFont(f);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("  Wählen Sie Laufwerk und Verzeichnis zu den Worddokumenten aus:"), this));
    Ordner = new OrdnerWahl(this);
    Ordner->nachfragen = false;
    l->addWidget(Ordner, 1);
    l->addWidget(new QLabel(QStringLiteral("Ihre Auswahl:"), this));
    Auswahl = new QLabel(this);
    Auswahl->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->addWidget(Auswahl);
    auto* knoepfe = new QHBoxLayout;
    NeuesVerzeichnis = DialogKnopf(this, QStringLiteral("&Neues Verzeichnis anlegen"));
    Ok = DialogKnopf(this, QStringLiteral("&Ok"));
    Abbruch = DialogKnopf(this, QStringLiteral("&Abbruch"));
    knoepfe->addWidget(NeuesVerzeichnis);
    knoepfe->addStretch();
    knoepfe->addWidget(Ok);
    knoepfe->addWidget(Abbruch);
    l->addLayout(knoepfe);
    connect(Ordner, &OrdnerWahl::ordnerGeaendert, Auswahl, &QLabel::setText);
    connect(NeuesVerzeichnis, &QPushButton::clicked, Ordner, &OrdnerWahl::neuesVerzeichnis);
    connect(Ok, &QPushButton::clicked, this, &ErzWPfad::uebernehmen);
    connect(Abbruch, &QPushButton::clicked, this, &QDialog::reject);

    // Without a documents folder the user's own report folder is proposed (its parent while
    // it does not exist yet).
    Ordner->setOrdner(m_g.DokPfad.isEmpty() ? EigenerZeugnisOrdner() : m_g.DokPfad);
}

void ErzWPfad::uebernehmen()
{
    // DokPfad is set before TCLASSZ is written, because the write takes it as its third value; it
    // always ends in "/".
    m_g.DokPfad = MitSchraegstrich(Ordner->ordner());
    QString fehler;
    // A failed write is only reported: the dialog still closes, and DokPfad keeps the new folder
    // in memory.
    if (!TclasszSchreiben(m_g.BasisPfad, m_g.DatPfad, m_g.DokPfad, &fehler))
        msgBox(QStringLiteral("Die Datei TCLASSZ konnte nicht geschrieben werden!") + QStringLiteral("\r\n") + fehler,
               QStringLiteral("Pfad zu den Worddokumenten"), MsgIcon::Critical);
    accept();
}

} // namespace velto
