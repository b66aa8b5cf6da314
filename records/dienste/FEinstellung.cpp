#include "records/dienste/FEinstellung.h"

#include "platform/dialogs/Dialogs.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"

#include <QFileInfo>
#include "records/dienste/DruckEinst.h"

namespace velto {

namespace {

const QString Titel = QStringLiteral("Velto");

bool beginntMitZiffer(const QString& zeile)
{
    return !zeile.isEmpty() && zeile.at(0) >= QLatin1Char('0') && zeile.at(0) <= QLatin1Char('9');
}

} // namespace

void WerteZeileAus(FEinstellungLeser& leser, const QString& zeile)
{
    if (leser.groessenOffen && !beginntMitZiffer(zeile))
        leser.groessenOffen = false;
    if (leser.groessenOffen) {
        if (zeile.contains(QLatin1Char(',')))
            leser.groessenZeilen << zeile;
        return;
    }
    const QStringList teile = zeile.split(QLatin1Char('='));
    if (teile.size() < 2)
        return;
    const QString key = teile.at(0).trimmed();
    if (!leser.werte.contains(key))
        leser.werte.insert(key, teile.at(1).trimmed());
}

bool SucheAbschnitt(VlGlobal& g, qint16 nr, const QString& name)
{
    ListenLeser* l = g.Dateien.leser(nr);
    if (!l)
        return false;
    const QString kopf = QLatin1Char('[') + name + QLatin1Char(']');
    QString zeile;
    while (l->zeile(zeile))
        if (zeile.trimmed() == kopf)
            return true;
    return false;
}

namespace {

// leise: a missing file is looked for first, as the open tells the user of a file it cannot open.
bool einstellungenLesen(VlGlobal& g, const QString& name, F_Einst_Block& block, QString* fehler, bool leise)
{
    const QString pfad = g.PrgPfad + QStringLiteral("F_Einstellung.txt");
    const qint16 nr = !leise || QFileInfo(DateiPfad(pfad)).isFile() ? DateiOeffnen(g, pfad, ModusEingabe, 0) : 0;
    if (nr <= 0) {
        if (fehler)
            *fehler = QStringLiteral("Datei F_Einstellung.txt nicht gefunden!");
        return false;
    }
    if (!SucheAbschnitt(g, nr, name)) {
        g.Dateien.schliessen(nr);
        if (fehler)
            *fehler = QStringLiteral("Kein Eintrag zu [") + name + QStringLiteral("] in Datei F_Einstellung.txt gefunden!");
        return false;
    }
    QStringList zeilen;
    ListenLeser* l = g.Dateien.leser(nr);
    QString zeile;
    while (l->zeile(zeile)) {
        if (zeile.trimmed().startsWith(QLatin1Char('[')))
            break;
        zeilen << zeile;
    }
    g.Dateien.schliessen(nr);
    AbschnittAuswerten(zeilen, block);
    return true;
}

} // namespace

bool LiesEinstellungen(VlGlobal& g, const QString& name, F_Einst_Block& block)
{
    QString fehler;
    if (einstellungenLesen(g, name, block, &fehler, false))
        return true;
    msgBox(fehler, Titel);
    return false;
}

bool EinstellungenLesen(VlGlobal& g, const QString& name, F_Einst_Block& block, QString* fehler)
{
    return einstellungenLesen(g, name, block, fehler, true);
}

void AbschnittAuswerten(const QStringList& zeilen, F_Einst_Block& block)
{
    FEinstellungLeser leser;
    for (QString zeile : zeilen) {
        zeile = zeile.trimmed();
        if (zeile.isEmpty())
            continue;
        if (zeile.startsWith(QLatin1Char('[')))
            break;
        if (zeile.startsWith(QLatin1Char('#')) || zeile.startsWith(QLatin1Char(';')))
            continue;
        WerteZeileAus(leser, zeile);
    }
    if (!leser.groessenZeilen.isEmpty()) {
        block.Breiten.clear();
        block.Hoehen.clear();
        for (const QString& z : leser.groessenZeilen) {
            const QStringList teile = z.split(QLatin1Char(','));
            block.Breiten << FuehrendeZahl(teile.at(0), false);
            block.Hoehen << FuehrendeZahl(teile.at(1), false);
        }
    }
    block.Werte = leser.werte;
}

bool EinstellungIst(const F_Einst_Block& block, const QString& key, const QString& value)
{
    const auto it = block.Werte.constFind(key);
    return it != block.Werte.constEnd() && *it == value;
}

} // namespace velto
