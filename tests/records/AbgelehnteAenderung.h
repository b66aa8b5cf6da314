#pragma once
// A data set with a pupil's remark file, and the journal of a save of it that a killed program
// left damaged: what the load refuses, for the tests of the load's refusal and its ways out.
#include "common/Prozessausgabe.h"
#include "platform/journal/Journal.h"
#include "records/testing/DatensatzBauer.h"

#include <QDir>
#include <QFile>

namespace velto::test {

inline const QString kAbgelehnteAenderung = QStringLiteral("Zeugnis von Abel Eva, Klasse 4a, speichern");

// Class 4a with Abel Eva in `dat`, the key file in `prg`, and her remark file
// "J_4a_01_Abel_1.rtf" holding "{\rtf1 alt}".
inline bool datensatzMitAbel(const QString& dat, const QString& prg)
{
    if (!QDir().mkpath(dat) || !QDir().mkpath(prg))
        return false;
    DatensatzBauer b;
    b.schule().setText(SchulSatz::S_SCHULART, "VS");
    b.klasse("4a", 4);
    b.schueler("4a", "Abel", "Eva", "W");
    return b.schreiben(dat, prg) && DateiSchreiben(dat + "J_4a_01_Abel_1.rtf", "{\\rtf1 alt}");
}

// The journal of a save of `anzahl` remark files ("Datei_0001.rtf", ...) by a program run that
// has ended (token FREMD9), its checksum line damaged: refused at the next load, every file
// named. Written into `ordner` with the kept copies it names (the files themselves not there
// yet, as a save that created them leaves them when killed), so that putting the copies back
// can work; gives its name.
inline QString abgelehnteAenderung(const QString& ordner, int anzahl)
{
    JournalPlan plan;
    plan.beschreibung = kAbgelehnteAenderung;
    plan.besitzer.kennung = QStringLiteral("FREMD9");
    plan.besitzer.rechner = QStringLiteral("anderer-pc");
    plan.besitzer.pid = 4242;
    const JournalPruefsumme summe = JournalPruefsummeVon("{\\rtf1 alt}");
    for (int i = 1; i <= anzahl; ++i) {
        JournalEintrag e;
        e.hatteAlt = true;
        e.ziel = QStringLiteral("Datei_%1.rtf").arg(i, 4, 10, QLatin1Char('0'));
        e.alt = AustauschNebenPraefix + QStringLiteral("FREMD9-%1-").arg(i) + e.ziel + QStringLiteral(".alt");
        e.altSumme = summe;
        plan.eintraege << e;
        if (!DateiSchreiben(QDir(ordner).filePath(e.alt), "{\\rtf1 alt}"))
            return QString();
    }
    QByteArray text = JournalText(plan);
    text[text.size() - 2] = text.at(text.size() - 2) == 'a' ? 'b' : 'a'; // the checksum no longer fits
    const QString name = JournalName(true, QStringLiteral("FREMD9"));
    return DateiSchreiben(QDir(ordner).filePath(name), text) ? name : QString();
}

} // namespace velto::test
