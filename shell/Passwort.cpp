/*
 * Checks entries against the 5-character password in record 1 of the school file and writes new
 * ones there. Each function that touches the file first reads record 1 afresh into g.AktSchule.
 */
#include "shell/Passwort.h"

#include "records/DateiOeffnen.h"
#include "records/Maske.h"
#include "records/VlGlobal.h"

namespace velto {

namespace {

// Blanks only, as the program has always trimmed entries.
QString ohneRandBlanks(const QString& text)
{
    qsizetype a = 0;
    qsizetype e = text.size();
    // Example: "  ab " stops with a at 2 and e at 4, giving "ab"; an all-blank entry ends with a
    // equal to e, so the result is empty.
    while (a < e && text.at(a) == QLatin1Char(' '))
        ++a;
    while (e > a && text.at(e - 1) == QLatin1Char(' '))
        --e;
    return text.mid(a, e - a);
}

} // namespace

QString PasswortFeld(const QString& eingabe) { return AufBreite(ohneRandBlanks(eingabe), 5); }

bool PasswortPasst(const QString& eingabe, const QString& gespeichert)
{
    // The stored value goes through AufBreite too, so a stored field shorter than 5 characters
    // still matches its padded entry.
    return PasswortFeld(eingabe) == AufBreite(gespeichert, 5);
}

bool PasswortLesen(VlGlobal& g, QString& gespeichert)
{
    if (!SatzLesen(g, g.DateiNrALDATZ, 1, g.AktSchule))
        return false;
    gespeichert = g.AktSchule.text(SchulSatz::S_PASSWORT);
    return true;
}

bool ZugriffZaehlen(VlGlobal& g)
{
    if (!SatzLesen(g, g.DateiNrALDATZ, 1, g.AktSchule))
        return false;
    g.AktSchule.zugriffeErhoehen();
    return SatzSchreiben(g, g.DateiNrALDATZ, 1, g.AktSchule);
}

bool PasswortZulaessig(const QString& neu) { return !neu.startsWith(QLatin1Char(' ')); }

QString PasswortLeerzeichenText()
{
    return QStringLiteral("Das Passwort darf nicht mit einem Leerzeichen beginnen!");
}

PasswortAenderung PasswortSpeichern(VlGlobal& g, const QString& neu)
{
    if (!PasswortZulaessig(neu))
        return PasswortAenderung::NichtGeschrieben;
    if (!SatzLesen(g, g.DateiNrALDATZ, 1, g.AktSchule))
        return PasswortAenderung::NichtGeschrieben;
    g.AktSchule.setText(SchulSatz::S_PASSWORT, AufBreite(neu, 5));
    // A new password restarts the count of accepted entries.
    g.AktSchule.setZahl(SchulSatz::S_ZUGRIFFE, 0);
    if (!SatzSchreiben(g, g.DateiNrALDATZ, 1, g.AktSchule))
        return PasswortAenderung::NichtGeschrieben;
    // Closed and reopened shared after the write; if reopening fails there is no school file, so
    // the data set is closed and the caller must end.
    g.Dateien.schliessen(g.DateiNrALDATZ);
    g.DateiNrALDATZ = DateiOeffnen(g, g.DatPfad + QStringLiteral("ALDATZ.DAT"), ModusWahlfreiGeteilt, SchulSatz::Laenge);
    if (g.DateiNrALDATZ <= 0) {
        DatensatzSchliessen(g);
        return PasswortAenderung::Beenden;
    }
    return PasswortAenderung::Gespeichert;
}

} // namespace velto
