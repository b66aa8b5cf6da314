#pragma once
// The state of a report-card batch of the main menu (shell/menue/Menuebefehle.h): the batch
// command, the class selection it shows and the renderer that prints the cards share it.
// Reached with g.zustand<Stapeldruck>().
#include <QString>
#include <QStringList>

namespace velto {

struct Stapeldruck {
    qint16 DruckLaeuft = 0;     // -1 while a batch runs; the renderer sets 0 when printing fails
    qint16 AlsZweitschrift = 0; // set by the class selection from its "Zweitschrift" box
    QString PdfListe;           // class and family name of each card saved as PDF, CR LF after each
    // The folder of each line of PdfListe, in the same order (empty for a card printed on a
    // blank form): a run over several classes writes into a folder per class.
    QStringList PdfOrdnerListe;
};

} // namespace velto
