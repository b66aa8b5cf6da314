#pragma once
// The report card the rich-text benchmarks make: a header with the pupil's name as a text
// field, a footer, a grade table of 12 subjects, and justified remarks that carry the card
// onto its second page, on A4 with the margins of a card.
#include "platform/richtext/Document.h"

#include <QString>

namespace velto::bench {

inline void kartenSeite(richtext::Document& doc)
{
    doc.setRandLinks(1134);
    doc.setRandRechts(1134);
    doc.setRandOben(1417);
    doc.setRandUnten(1134);
}

// The card of pupil `nummer`: name and grades differ from card to card.
inline void karteFuellen(richtext::Document& doc, int nummer)
{
    using namespace velto::richtext;
    const QString satz = QString::fromUtf8(
        "%1 arbeitete im Unterricht aufmerksam und konzentriert mit, ihre Beiträge waren häufig "
        "weiterführend und zeugten von gutem Verständnis. ");
    kartenSeite(doc);
    doc.setKopfFussArten(kopffuss::Kopf | kopffuss::Fuss);
    const QString name = QStringLiteral("Kim Beispiel %1").arg(nummer);
    TextFlow* kopf = doc.kopfFuss(kopffuss::Kopf);
    kopf->setText(QStringLiteral("Jahreszeugnis für "));
    kopf->FeldEinfuegen(kopf->length(), 0, name);
    doc.kopfFuss(kopffuss::Fuss)->setText(QStringLiteral("Grundschule Musterstadt, Schuljahr 2025/26"));
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("JAHRESZEUGNIS\nSchülerin: \n"));
    t.FeldEinfuegen(t.find(QStringLiteral(": "), 0, false) + 2, 0, name);
    const int tabelle = t.insertTable(t.length(), 12, 2, 9638);
    const char* noten[] = {"sehr gut", "gut", "befriedigend", "ausreichend"};
    for (int r = 1; r <= 12; ++r) {
        t.setCellText(tabelle, r, 1, QStringLiteral("Fach %1").arg(r));
        t.setCellText(tabelle, r, 2, QString::fromLatin1(noten[(r + nummer) % 4]));
    }
    const int bemerkungen = t.length();
    QString text;
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("\n") + satz.arg(name) + satz.arg(QStringLiteral("Sie")) + satz.arg(QStringLiteral("Kim"));
    t.replaceRange(bemerkungen, 0, text);
    ParaAttributes blocksatz;
    blocksatz.alignment = Alignment::Justify;
    blocksatz.spaceAfter = 120;
    t.setParaAttributes(bemerkungen, t.length() - bemerkungen, blocksatz);
}

} // namespace velto::bench
