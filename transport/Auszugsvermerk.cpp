// The list of the classes a data set gave out, and the lists of that kind read: below the
// export, which writes the list, and the read-back, which looks an export up in it.
#include "transport/Klassenauszug.h"

#include "platform/journal/Austausch.h"
#include "platform/journal/DateiLesen.h"
#include "records/Dateinamen.h"
#include "records/Texte.h"
#include "records/VlGlobal.h"
#include "records/dienste/Mehrplatz.h"

#include <QDateTime>
#include <algorithm>

namespace velto {

// --- The exports a data set made ---

QStringList DatenlisteLesen(const QString& pfad, qint64 hoechstens, QString* fehler)
{
    // Reads the file whole, but at most `hoechstens` bytes; the result's zustand tells a missing
    // file, one too large and any other failure apart.
    const GeleseneDatei d = GewoehnlicheDateiLesen(pfad, hoechstens);
    // A missing list is not a fault: no class was given out yet, so the empty list comes back and
    // fehler stays untouched.
    if (d.zustand == GeleseneDatei::Fehlt)
        return {};
    // Any other failure also gives an empty list, but with a reason that is never empty, so
    // callers can tell it from a missing file only by testing that reason.
    if (!d.gelesen()) {
        if (fehler)
            *fehler = d.zustand == GeleseneDatei::ZuGross ? QStringLiteral("sie ist länger, als das Programm sie schreibt")
                      : d.grund.isEmpty()                  ? QStringLiteral("sie ist keine Datei")
                                                           : d.grund;
        return {};
    }
    return TextZeilenLesen(d.inhalt);
}

namespace {

constexpr int AuszugVermerkZeilen = 2000; // the newest lines kept
const QString AuszugVermerkDatum = QStringLiteral("dd.MM.yyyy HH:mm");

QString vermerkPfad(const QString& datPfad) { return DateiImOrdner(MitSchraegstrich(datPfad), QString::fromLatin1(AuszugVermerkDatei)); }

} // namespace

// An export without a kennung is not noted and still counts as done.
bool KlassenAuszugVermerken(VlGlobal& g, const KlassenAuszug& a, const QDateTime& wann, QString* fehler)
{
    if (a.kennung.isEmpty())
        return true;
    QString grund;
    // The list is read, extended and rewritten under the write lock, so two programs noting at
    // once cannot lose each other's line.
    const Schreibsperre sperre(g);
    if (!sperre) {
        *fehler = QStringLiteral("Die Schreibsperre des Datenordners ist nicht zu bekommen.");
        return false;
    }
    QStringList liste = DatenlisteLesen(vermerkPfad(g.DatPfad), AuszugVermerkHoechstGroesse, &grund);
    if (!grund.isEmpty()) {
        *fehler = QStringLiteral("Die Liste der ausgegebenen Klassen ") + vermerkPfad(g.DatPfad)
                  + QStringLiteral(" kann nicht gelesen werden (") + grund + QStringLiteral(").");
        return false;
    }
    // Each line is kennung;standAbdruck;date;class, newest last; the class comes last because it
    // may hold a ";".
    liste << QString::fromLatin1(a.kennung + ';' + a.standAbdruck + ';') + wann.toString(AuszugVermerkDatum)
                 + QLatin1Char(';') + a.klasse;
    DateiAustausch aenderung(nullptr, QStringLiteral("Ausgabe der Klasse ") + a.klasse);
    aenderung.setOrdner(g.DatPfad);
    // Only the newest lines go back: with 2001 lines, mid(1) drops the first and oldest.
    aenderung.ersetzen(vermerkPfad(g.DatPfad), TextZeilen(liste.mid(std::max<qsizetype>(0, liste.size() - AuszugVermerkZeilen))));
    if (!aenderung.ausfuehren(&grund)) {
        *fehler = grund;
        return false;
    }
    // abschliessen runs only after ausfuehren has succeeded.
    aenderung.abschliessen();
    return true;
}

std::optional<AuszugVermerk> AuszugVermerkSuchen(const QString& datPfad, const QByteArray& kennung, QString* fehler)
{
    QString grund;
    const QStringList zeilen = DatenlisteLesen(vermerkPfad(datPfad), AuszugVermerkHoechstGroesse, &grund);
    // An unreadable list is an error even for an empty kennung, since it is tested first.
    if (!grund.isEmpty()) {
        if (fehler)
            *fehler = grund;
        return std::nullopt;
    }
    if (kennung.isEmpty())
        return std::nullopt;
    // The first matching line wins, which is the oldest when a kennung was noted twice.
    for (const QString& zeile : zeilen) {
        // The class, last, may hold a ";" itself.
        const QStringList teile = zeile.split(QLatin1Char(';'));
        // Lines with fewer than four fields are skipped. A line "K;S;D;5a;b" splits into five
        // parts, and the class is joined again as "5a;b".
        if (teile.size() < 4 || teile[0].toLatin1() != kennung)
            continue;
        // The date is read with the format it was written in; text in any other form gives an
        // invalid QDateTime.
        return AuszugVermerk{teile.mid(3).join(QLatin1Char(';')), teile[1].toLatin1(),
                             QDateTime::fromString(teile[2], AuszugVermerkDatum)};
    }
    return std::nullopt;
}

} // namespace velto
