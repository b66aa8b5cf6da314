#include "lists/ui/Laufliste.h"

#include "platform/ui/Knopf.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace velto {

namespace {

QTableWidgetItem* zelle(const QString& text)
{
    auto* z = new QTableWidgetItem(text);
    z->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    z->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    return z;
}

} // namespace

Laufliste::Laufliste(const render::Laufbericht& bericht, const QString& titel, QWidget* parent)
    : QDialog(parent), m_text(bericht.text())
{
    setObjectName(QStringLiteral("Laufliste"));
    setWindowTitle(titel);
    auto* l = new QVBoxLayout(this);
    Kopf = new QLabel(bericht.kopf(), this);
    Kopf->setObjectName(QStringLiteral("Kopf"));
    Kopf->setWordWrap(true);
    l->addWidget(Kopf);

    Liste = new QTableWidget(int(bericht.zeilen.size()), 3, this);
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->setHorizontalHeaderLabels(
        {QString::fromUtf8("Schüler"), QStringLiteral("Zeugnis"), QString::fromUtf8("Frühere Zeugnisse und Hinweise")});
    Liste->verticalHeader()->hide();
    Liste->setWordWrap(true);
    Liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    Liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Liste->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* kopf = Liste->horizontalHeader();
    // The pupil and his card take what they need; what became of his older cards, the longest
    // text, the rest.
    kopf->setSectionResizeMode(0, QHeaderView::Interactive);
    kopf->setSectionResizeMode(1, QHeaderView::Interactive);
    kopf->setStretchLastSection(true);
    for (int i = 0; i < bericht.zeilen.size(); ++i) {
        const render::LaufZeile& z = bericht.zeilen.at(i);
        Liste->setItem(i, 0, zelle(z.schueler));
        Liste->setItem(i, 1, zelle(z.zeugnis));
        Liste->setItem(i, 2, zelle((z.aeltere + z.hinweise).join(QLatin1Char('\n'))));
        // A card not made stands out from the cards made.
        if (z.imLauf && !z.erstellt)
            for (int s = 0; s < 3; ++s)
                Liste->item(i, s)->setBackground(QColor(0xff, 0xf0, 0xc8));
    }
    l->addWidget(Liste, 1);
    connect(kopf, &QHeaderView::sectionResized, this, [this] { zeilenHoehen(); });

    Datei = new QLabel(bericht.datei, this);
    Datei->setObjectName(QStringLiteral("Datei"));
    Datei->setWordWrap(true);
    Datei->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Datei->setVisible(!bericht.datei.isEmpty());
    l->addWidget(Datei);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    Kopieren = DialogKnopf(this, QStringLiteral("Liste &kopieren"), QStringLiteral("Kopieren"), Eingabetaste::Frei, knoepfe);
    Schliessen = DialogKnopf(this, QStringLiteral("OK"), QStringLiteral("Schliessen"), Eingabetaste::Standard, knoepfe);
    l->addLayout(knoepfe);
    connect(Kopieren, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(m_text); });
    connect(Schliessen, &QPushButton::clicked, this, &QDialog::accept);

    // As large as a class's list reads well, never beyond the screen: the rows scroll.
    const QScreen* s = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect platz = s ? s->availableGeometry() : QRect(0, 0, 1024, 700);
    resize(std::min(1000, platz.width() * 9 / 10), std::min(640, platz.height() * 8 / 10));
    Liste->setColumnWidth(0, std::max(160, width() / 5));
    // The card's column and that of the older cards and notes share the rest as their texts
    // need it: a long cause of a card not made wraps over as few lines as the other column,
    // empty or short, leaves room for; neither column narrower than a third of the rest.
    qsizetype zeugnis = 0, rest = 0;
    for (const render::LaufZeile& z : bericht.zeilen) {
        zeugnis = std::max(zeugnis, z.zeugnis.size());
        rest = std::max(rest, (z.aeltere + z.hinweise).join(QLatin1Char('\n')).size());
    }
    const int platzRest = width() - Liste->columnWidth(0) - 40;
    const double anteil = zeugnis + rest > 0 ? std::clamp(double(zeugnis) / double(zeugnis + rest), 1.0 / 3, 2.0 / 3) : 0.5;
    Liste->setColumnWidth(1, std::max(200, int(platzRest * anteil)));
}

void Laufliste::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    zeilenHoehen();
}

void Laufliste::zeilenHoehen()
{
    // Wrapped text takes the height its column's width gives it.
    Liste->resizeRowsToContents();
}

void LauflisteZeigen(const QString& titel, const render::Laufbericht& bericht, QWidget* eltern,
                     const std::function<void(QDialog&)>& gezeigt)
{
    Laufliste d(bericht, titel, eltern);
    if (gezeigt)
        QTimer::singleShot(0, &d, [&d, gezeigt] { gezeigt(d); });
    d.exec();
}

} // namespace velto
