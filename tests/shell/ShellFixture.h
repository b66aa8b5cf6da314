#pragma once
// A program folder and a small data set in a temporary folder, for the main window's tests.
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"
#include "records/dienste/LadeDaten.h"
#include "records/testing/DatensatzBauer.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace velto::testing {

inline bool schreibeDatei(const QString& path, const QByteArray& inhalt)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(inhalt) == inhalt.size();
}

inline QByteArray liesDatei(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A data set of one school (number "1234", school year "2025/26"), one class with two
// pupils, a subject, a text module and a hyphenation word, written into datPfad; the key
// file into prgPfad when it is given.
inline bool datensatzSchreiben(const QString& datPfad, const QString& prgPfad = QString(),
                               const QString& passwort = QString())
{
    DatensatzBauer b;
    SchulSatz& s = b.schule();
    s.setText(SchulSatz::S_SCHULART, "VS");
    s.setText(SchulSatz::S_NUMMER, "1234");
    s.setText(SchulSatz::S_AMTL_BEZ1, "Grundschule Testdorf");
    s.setText(SchulSatz::S_SCHULJAHR, "2025/26");
    s.setText(SchulSatz::S_PASSWORT, passwort);
    b.klasse("4a", 4);
    b.schueler("4a", "Abel", "Eva", "W");
    b.schueler("4a", "Busch", "Tom", "M");
    b.fach("010", "D", "Deutsch");
    b.baustein("A1", "ALLG", "Er arbeitet gut mit.", "Sie arbeitet gut mit.", "", "");
    b.trennwort("Unterricht", "Un-ter-richt");
    b.schluessel("ANREDE", "1", "Herr");
    return QDir().mkpath(datPfad) && b.schreiben(datPfad, prgPfad);
}

// That data set in `basis`/Daten_Z26_4a/ with its program folder `basis`/prg/, loaded into g
// as the program loads it on the day `heute` (g.DatPfad and g.PrgPfad name the folders); false
// when it could not be written or loaded.
inline bool datensatzLaden(VlGlobal& g, const QString& basis, const QDate& heute)
{
    g.PrgPfad = basis + QStringLiteral("/prg/");
    g.BasisPfad = g.PrgPfad;
    g.DatPfad = basis + QStringLiteral("/Daten_Z26_4a/");
    g.Heute = [heute] { return heute; };
    return QDir().mkpath(g.PrgPfad) && datensatzSchreiben(g.DatPfad, g.PrgPfad) && LadeDaten(g) == LadeErgebnis::Geladen;
}

// The same in a temporary folder of its own, with the boxes scripted, on 15 November 2025.
struct GeladenerDatensatz {
    QTemporaryDir tmp;
    ScriptedDialogsGuard dialoge;
    VlGlobal g;
    const QDate heute{2025, 11, 15};
    const bool geladen = tmp.isValid() && datensatzLaden(g, tmp.path(), heute);
};

} // namespace velto::testing
