/*
 * Reads one named section of the program folder's layout settings file into an F_Einst_Block.
 * einstellungenLesen reads the whole file, asking again on Retry, and moves a ListenLeser behind
 * the section header with SucheAbschnitt. It then gathers the lines up to the next header and
 * hands them to AbschnittAuswerten, which sorts them through a fresh FEinstellungLeser into size
 * lines and key lines. LiesEinstellungen shows any failure text in one box, while
 * EinstellungenLesen only hands it back to the caller.
 */
#include "records/dienste/FEinstellung.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/DateiLesen.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/ListenLeser.h"
#include "records/dienste/DruckEinst.h"

#include <QDir>

#include <cerrno>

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
    // The size part ends at the first line not led by a digit and never opens again. With the
    // lines "3.5,2", "a=1" and "4,5", only "3.5,2" is a size line, and "4,5" is then dropped
    // because it has no "=".
    if (leser.groessenOffen && !beginntMitZiffer(zeile))
        leser.groessenOffen = false;
    if (leser.groessenOffen) {
        if (zeile.contains(QLatin1Char(',')))
            leser.groessenZeilen << zeile;
        return;
    }
    // Only the text between the first and second "=" becomes the value: "a=b=c" gives key a the
    // value "b".
    const QStringList teile = zeile.split(QLatin1Char('='));
    if (teile.size() < 2)
        return;
    const QString key = teile.at(0).trimmed();
    if (!leser.werte.contains(key))
        leser.werte.insert(key, teile.at(1).trimmed());
}

bool SucheAbschnitt(ListenLeser& l, const QString& name)
{
    // The header must match the trimmed line exactly. The search starts wherever the reader
    // stands, so a section can only be found after the reader's current line.
    const QString kopf = QLatin1Char('[') + name + QLatin1Char(']');
    QString zeile;
    while (l.zeile(zeile))
        if (zeile.trimmed() == kopf)
            return true;
    return false;
}

namespace {

// Reads the section `name` into block; false when it cannot, *fehler then what the user is to
// be told (empty where a box has told it already). `fragen`: a file that is missing or cannot
// be read is asked about as it is met and read again on Retry. A file that stands but cannot be
// read is named with why, never taken for missing.
bool einstellungenLesen(VlGlobal& g, const QString& name, F_Einst_Block& block, bool fragen, QString* fehler)
{
    const QString pfad = DateiPfad(g.PrgPfad + QStringLiteral("F_Einstellung.txt"));
    GeleseneDatei d;
    // The loop is left only by a successful read (break) or by one of the returns.
    for (;;) {
        // Read as a data folder's file is: never through a link out of the program folder.
        d = GewoehnlicheDateiLesen(pfad, EingabeHoechstens, LinkHinaus::Ablehnen);
        if (d.gelesen())
            break;
        if (d.zustand == GeleseneDatei::Fehlt) {
            // A missing file is read again when the DateiFehler box answers 0; otherwise, or when
            // fragen is false, the fixed not-found text is the result.
            if (fragen && DateiFehler(pfad, DateiFehlerAusSystem(ENOENT, pfad, true)) == 0)
                continue;
            *fehler = QStringLiteral("Datei F_Einstellung.txt nicht gefunden!");
            return false;
        }
        *fehler = QStringLiteral("Datei F_Einstellung.txt kann nicht gelesen werden:\r\n")
            + NichtGenommenZeile(QDir::toNativeSeparators(pfad), LeseGrund(d));
        if (!fragen)
            return false;
        // Any answer but Retry clears *fehler, because this box has already told the user and
        // LiesEinstellungen must not show a second one.
        if (msgBox(*fehler, Titel, MsgIcon::Critical, MsgButtons::RetryCancel, 2) != MsgAnswer::Retry) {
            fehler->clear();
            return false;
        }
    }
    ListenLeser l(d.inhalt);
    if (!SucheAbschnitt(l, name)) {
        *fehler = QStringLiteral("Kein Eintrag zu [") + name + QStringLiteral("] in Datei F_Einstellung.txt gefunden!");
        return false;
    }
    QStringList zeilen;
    QString zeile;
    // The collection stops at the next header line, the same place where AbschnittAuswerten stops.
    while (l.zeile(zeile)) {
        if (zeile.trimmed().startsWith(QLatin1Char('[')))
            break;
        zeilen << zeile;
    }
    AbschnittAuswerten(zeilen, block);
    return true;
}

} // namespace

bool LiesEinstellungen(VlGlobal& g, const QString& name, F_Einst_Block& block)
{
    QString fehler;
    if (einstellungenLesen(g, name, block, true, &fehler))
        return true;
    // An empty text means a box inside einstellungenLesen has already reported the failure.
    if (!fehler.isEmpty())
        msgBox(fehler, Titel);
    return false;
}

bool EinstellungenLesen(VlGlobal& g, const QString& name, F_Einst_Block& block, QString* fehler)
{
    QString grund;
    // With fragen false no box is shown. grund is handed out even on success, and it is then
    // empty.
    const bool ok = einstellungenLesen(g, name, block, false, &grund);
    if (fehler)
        *fehler = grund;
    return ok;
}

void AbschnittAuswerten(const QStringList& zeilen, F_Einst_Block& block)
{
    // A new reader per call makes every section start in its size part.
    FEinstellungLeser leser;
    for (QString zeile : zeilen) {
        zeile = zeile.trimmed();
        if (zeile.isEmpty())
            continue;
        if (zeile.startsWith(QLatin1Char('[')))
            break;
        // Comment and empty lines are skipped before WerteZeileAus sees them, so they do not end
        // the size part.
        if (zeile.startsWith(QLatin1Char('#')) || zeile.startsWith(QLatin1Char(';')))
            continue;
        WerteZeileAus(leser, zeile);
    }
    // Without size lines the arrays keep whatever the caller's block held before.
    if (!leser.groessenZeilen.isEmpty()) {
        block.Breiten.clear();
        block.Hoehen.clear();
        for (const QString& z : leser.groessenZeilen) {
            const QStringList teile = z.split(QLatin1Char(','));
            // teile.at(1) exists because WerteZeileAus keeps only size lines that contain a comma.
            block.Breiten << FuehrendeZahl(teile.at(0), false);
            block.Hoehen << FuehrendeZahl(teile.at(1), false);
        }
    }
    // Werte is replaced even when the section has no key lines, so keys from an earlier read
    // vanish.
    block.Werte = leser.werte;
}

bool EinstellungIst(const F_Einst_Block& block, const QString& key, const QString& value)
{
    const auto it = block.Werte.constFind(key);
    return it != block.Werte.constEnd() && *it == value;
}

} // namespace velto
