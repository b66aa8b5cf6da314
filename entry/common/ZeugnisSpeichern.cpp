#include "entry/common/ZeugnisSpeichern.h"

#include "platform/journal/Austausch.h"
#include "records/Dateien.h"
#include "records/Dateinamen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velto {

namespace {

QString dateiFehler(const SatzDatei& d, const QString& pfad)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(pfad), d.fehler().text);
}

} // namespace

bool ZeugnisSpeichern(const ZeugnisSpeicherung& s, SchuelerSatz& gespeichert, QString* fehler, Dateizugriff* fs)
{
    auto melde = [fehler](const QString& text) {
        if (fehler)
            *fehler = text;
        return false;
    };
    const QString pfad = DateiPfad(s.schuelerDatei);
    SatzDatei datei;
    // Opening for writing would create a missing file.
    if (!DateiVorhanden(pfad))
        return melde(QStringLiteral("%1: Datei nicht gefunden.").arg(QDir::toNativeSeparators(pfad)));
    if (!datei.oeffnen(pfad, SchuelerSatz::Laenge, false))
        return melde(dateiFehler(datei, pfad));
    SchuelerSatz satz;
    if (s.satzNr < 1 || !datei.lesen(s.satzNr, satz))
        return melde(datei.fehler().istFehler() ? dateiFehler(datei, pfad)
                                                : QStringLiteral("%1: Schüler %2 fehlt.")
                                                      .arg(QDir::toNativeSeparators(pfad))
                                                      .arg(s.satzNr));
    const SchuelerSatz alt = satz;
    ZeugnisTeileInSatz(s.fuegung, s.teile, satz);
    if (s.weitereFelder)
        s.weitereFelder(satz);
    if (s.formular)
        satz.setText(SchuelerSatz::FORMULAR, *s.formular);

    // The record first: its old bytes are at hand to put back should the files fail, while
    // the files' own change is all or nothing.
    if (!datei.schreiben(s.satzNr, satz))
        return melde(dateiFehler(datei, pfad));
    if (!s.bemerkungen.isEmpty()) {
        DateiAustausch austausch(fs, QStringLiteral("Bemerkungen eines Schülers speichern"));
        austausch.setOrdner(QFileInfo(s.bemerkungen.first().first).absolutePath());
        int geplant = 0;
        for (const auto& [ziel, inhalt] : s.bemerkungen) {
            // A file that already holds these bytes stays as it is: moving from pupil to pupil
            // without an edit then costs no synced writes.
            QFile vorhanden(DateiPfad(ziel));
            if (vorhanden.size() == inhalt.size() && vorhanden.open(QIODevice::ReadOnly)
                && vorhanden.readAll() == inhalt)
                continue;
            austausch.ersetzen(ziel, inhalt);
            ++geplant;
        }
        QString f;
        if (geplant > 0 && !austausch.ausfuehren(&f)) {
            if (!datei.schreiben(s.satzNr, alt))
                f += QLatin1Char('\n') + dateiFehler(datei, pfad);
            return melde(f);
        }
        if (geplant > 0)
            austausch.abschliessen();
    }
    datei.schliessen();
    gespeichert = satz;
    return true;
}

} // namespace velto
