#include "shell/wartung/BausteinListe.h"

#include "records/dienste/Zeilenausgabe.h"
#include "reporttext/Bausteine.h"

#include <QDate>

namespace velto {

namespace {

// The text from position 1 of a fresh list line; what goes beyond the line is cut off.
QString zeile(const QString& text)
{
    QString z(ListenZeilenBreite, QLatin1Char(' '));
    const QString t = text.left(ListenZeilenBreite);
    z.replace(0, t.size(), t);
    return z;
}

enum class Lauf { Weiter, Abgebrochen, Fehler };

Lauf ausgeben(VlGlobal& g, const QString& text)
{
    QString z = zeile(text);
    if (ListenZeileAusgeben(g, z) == 0)
        return Lauf::Weiter;
    // On the screen only the user's cancel stops a line; elsewhere it is a failure of the
    // printer or the file, after which the list ends as at its regular end.
    return AusgabeZustand(g).AusgabeGeraet[1] == EinheitBildschirm ? Lauf::Abgebrochen : Lauf::Fehler;
}

} // namespace

QString BausteinListeKopf(const QDate& datum)
{
    return QStringLiteral("Z e u g n i s b e m e r k u n g e n (M=männl./W=weibl.)  Datum: ")
        + datum.toString(QStringLiteral("dd.MM.yyyy"));
}

bool BausteinListeDrucken(VlGlobal& g)
{
    g.ZgnRandOben = 0;
    g.ZgnRandLinks = 0;
    const bool nurErste = AusgabeZustand(g).AusgabeGeraet[4] != 0;
    const int seite = nurErste ? 42 : 16;
    const QString kopf = BausteinListeKopf(g.Heute ? g.Heute() : QDate::currentDate());
    const QString strich(74, QLatin1Char('-'));
    const QString seitenende(1, Seitenende);

    BausteinLeser leser(g);
    Lauf lauf = ausgeben(g, kopf);
    if (lauf == Lauf::Weiter)
        lauf = ausgeben(g, strich);

    const int anzahl = BemerkAnzahl(g);
    int gedruckt = 0;
    BemerkSatz s;
    for (int i = 1; i <= anzahl && lauf == Lauf::Weiter; ++i) {
        if (!leser.lesen(i, s))
            continue; // the index names no live module here
        QStringList zeilen{s.text(BemerkSatz::BEM_SCHLUESSEL),
                           QStringLiteral("M1:") + s.text(BemerkSatz::BEM_MAENNLICH1)};
        if (!nurErste)
            zeilen << QStringLiteral("W1:") + s.text(BemerkSatz::BEM_WEIBLICH1)
                   << QStringLiteral("M2:") + s.text(BemerkSatz::BEM_MAENNLICH2)
                   << QStringLiteral("W2:") + s.text(BemerkSatz::BEM_WEIBLICH2);
        ++gedruckt;
        if (gedruckt % seite == 0)
            zeilen << seitenende << kopf << strich;
        for (const QString& t : zeilen) {
            lauf = ausgeben(g, t);
            if (lauf != Lauf::Weiter)
                break;
        }
    }

    if (lauf == Lauf::Weiter && AusgabeZustand(g).AusgabeGeraet[1] == EinheitBildschirm)
        lauf = ausgeben(g, seitenende); // shows the last page
    if (lauf == Lauf::Abgebrochen) {
        AusgabeZustand(g).DrckScr.reset();
        return false;
    }
    AusgabeAbschliessen(g);
    return true;
}

} // namespace velto
