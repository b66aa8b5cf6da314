/*
 * A modal dialog that serves as the line output's Seitenanzeige. The caller clears it, appends the
 * lines of one page and then calls seiteZeigen. That call blocks until "&Weiter" (true) or a
 * cancel (false). DrckScrEinrichten registers a factory, so each call of that factory makes a new
 * window.
 */
#include "records/ui/DrckScr.h"

#include "platform/ui/Knopf.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

DrckScr::DrckScr(VlGlobal&, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DrckScr"));
    setWindowTitle(QStringLiteral("Ausgabe an Bildschirm"));
    Bild = new QPlainTextEdit(this);
    Bild->setObjectName(QStringLiteral("Bild"));
    Bild->setLineWrapMode(QPlainTextEdit::NoWrap);
    Bild->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Bild->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The list font with a monospace hint and no line wrapping keeps the columns of list lines
    // aligned, with one row per line.
    QFont f(ListenSchriftart(QFontDatabase::families()));
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(8.25);
    f.setBold(true);
    Bild->setFont(f);
    Bild->setMinimumSize(900, 500);

    Command1 = DialogKnopf(this, QStringLiteral("&Weiter"), QStringLiteral("Command1"), Eingabetaste::Standard);
    Command2 = DialogKnopf(this, QStringLiteral("&Abbruch"), QStringLiteral("Command2"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(Command1);
    knoepfe->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Bild);
    layout->addLayout(knoepfe);

    connect(Command1, &QPushButton::clicked, this, &DrckScr::weiter);
    connect(Command2, &QPushButton::clicked, this, &DrckScr::reject);
}

void DrckScr::zeileAnhaengen(const QString& zeile)
{
    // Appends one paragraph; the text collected so far is not rebuilt.
    Bild->appendPlainText(zeile);
}

void DrckScr::leeren()
{
    Bild->clear();
}

bool DrckScr::seiteZeigen()
{
    // Each page opens at its top, not at the last appended line.
    Bild->moveCursor(QTextCursor::Start);
    return exec() == QDialog::Accepted;
}

void DrckScr::weiter()
{
    accept();
}

void DrckScr::reject()
{
    // "&Abbruch", Escape and the close box all cancel the output.
    QDialog::reject();
}

void DrckScrEinrichten(VlGlobal& g)
{
    // The factory's VlGlobal is handed to the constructor, which does not use it.
    AusgabeZustand(g).DrckScrFabrik = [](VlGlobal& gl) { return std::make_shared<DrckScr>(gl); };
}

} // namespace velto
