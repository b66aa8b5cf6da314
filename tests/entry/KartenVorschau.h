#pragma once
// The card an entry window hands to its preview, as text, and the check that marker texts typed
// into the window's fields stand on it under the headings of their own fields.
#include "../common/ModalFenster.h"
#include "editor/ui/TxWord.h"
#include "platform/richtext/ui/TextControl.h"

#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <functional>

namespace velto::testing {

// A click on the window's "Druckvorschau": the editor's text, the editor closed again.
inline QString VorschauText(QWidget* fenster)
{
    QString karte;
    velto::test::imDialog<TxWord>([&](TxWord* editor) {
        karte = editor->TXTextControl1->text();
        editor->menuEintrag(QStringLiteral("mnuFile_Exit"))->trigger();
    });
    QTest::mouseClick(fenster->findChild<QPushButton*>(QStringLiteral("cmdDVorschau")), Qt::LeftButton);
    return karte;
}

// Marker i stands after heading i and before heading i + 1, in the card's order. Empty when so,
// else what went wrong, with the card.
inline QString MarkenUnterUeberschriften(const QString& karte, const QStringList& ueberschriften,
                                         const std::function<QString(int)>& marke)
{
    qsizetype ab = 0;
    for (int i = 0; i < ueberschriften.size(); ++i) {
        const qsizetype kopf = karte.indexOf(ueberschriften.at(i), ab);
        if (kopf < 0)
            return ueberschriften.at(i) + QStringLiteral(" missing in: ") + karte;
        const qsizetype text = karte.indexOf(marke(i));
        const qsizetype naechster =
            i + 1 < ueberschriften.size() ? karte.indexOf(ueberschriften.at(i + 1), kopf + 1) : karte.size();
        if (text <= kopf || text >= naechster)
            return marke(i) + QStringLiteral(" not under ") + ueberschriften.at(i) + QStringLiteral(": ") + karte;
        ab = text;
    }
    return {};
}

} // namespace velto::testing
