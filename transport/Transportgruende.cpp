/*
 * Turns a failed write or a refused unpack into a German message for the user. SchreibFehlerGrund
 * tests the folder in a fixed order: whether it exists, whether it can be written, and whether its
 * medium has room. If none of these applies it gives a general sentence. EntpackFehlerGrund first
 * looks at the archive's rejection reason and only when there is none at the numeric error code. A
 * failed target write there can end in SchreibFehlerGrund, with the summed size of the unpacked
 * entries.
 */
#include "transport/Transportgruende.h"

#include "platform/journal/Datenordner.h"
#include "platform/journal/Fehlertexte.h"
#include "platform/volumes/Volumes.h"
#include "platform/zip/ZipArchiv.h"
#include "records/Dateinamen.h"
#include "shell/Datensatzdateien.h"
#include "transport/Transport.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cerrno>

namespace velto {

namespace {

// Separates the headline of an over-limit message from the line that names the file and its limit.
const QString Crlf = QStringLiteral("\r\n");

// Below 1 MiB the size is given in whole KB, rounded up: 1500 bytes gives (1500 + 1023) / 1024 =
// 2, so "2 KB", and 0 bytes gives "0 KB". From 1 MiB on it is MB with one decimal in German
// notation: 3145728 bytes gives "3,0 MB".
QString groesseText(quint64 bytes)
{
    if (bytes < (quint64(1) << 20))
        return QString::number((bytes + 1023) / 1024) + QStringLiteral(" KB");
    return QLocale(QLocale::German).toString(double(bytes) / double(1 << 20), 'f', 1) + QStringLiteral(" MB");
}

} // namespace

QString SchreibFehlerGrund(const QString& ordner, quint64 benoetigt)
{
    // Made absolute and cleaned, so the message names the full path even when a relative path or
    // ".." was passed.
    const QString o = QDir::cleanPath(QFileInfo(ordner).absoluteFilePath());
    // A missing folder is named first, since the rights and free-space tests below say nothing
    // about a path that is not there.
    if (!QFileInfo(o).isDir())
        return QStringLiteral("Den Ordner ") + o + QStringLiteral(" gibt es nicht.");
    if (isWriteProtected(o))
        return QStringLiteral("Im Ordner ") + o
               + QStringLiteral(" darf nicht geschrieben werden (keine Schreibrechte oder schreibgeschützter Datenträger).");
    // The room test runs only when a volume is found and reports a non-negative free count.
    // Example: 512 KB free and 2 MiB needed gives "frei sind 512 KB, gebraucht werden etwa 2,0
    // MB".
    if (const std::optional<Volume> v = volumeOf(MitSchraegstrich(o)); v && v->bytesFree >= 0 && quint64(v->bytesFree) < benoetigt)
        return QStringLiteral("Der Datenträger des Ordners ") + o + QStringLiteral(" ist voll: frei sind ")
               + groesseText(quint64(v->bytesFree)) + QStringLiteral(", gebraucht werden etwa ") + groesseText(benoetigt)
               + QStringLiteral(".");
    // Reached when the folder exists, is writable and shows enough room: no cause can be named.
    return QStringLiteral("Die Dateien konnten nicht in den Ordner ") + o + QStringLiteral(" geschrieben werden.");
}

QString ZielVerknuepfungText(const QString& ordner)
{
    return QStringLiteral("Der Ordner ") + QDir::cleanPath(ordner) + QStringLiteral(" ist eine Verknüpfung; in ihn wird nicht entpackt!");
}

QString EntpackFehlerGrund(const ZipArchiv& z, int fehler, const QString& archivPfad, const QString& ordner)
{
    const QString archiv = QStringLiteral("Das Archiv ") + archivPfad;
    const ZipAblehnung& ab = z.Ablehnung();
    // Quotes every listed entry and joins them with ", ": the entries {a, A} become "a", "A" with
    // quotes around each.
    auto namen = [&ab] { return QStringLiteral("\"") + ab.eintraege.join(QStringLiteral("\", \"")) + QLatin1Char('"'); };
    // A rejection reason outranks the error code; only Keine falls through to the second switch.
    switch (ab.grund) {
    case ZipAblehnung::Gleich:
        // value(0) gives an empty string rather than failing when the list is empty.
        return archiv + QStringLiteral(" enthält den Eintrag \"") + ab.eintraege.value(0) + QStringLiteral("\" zweimal!");
    case ZipAblehnung::Schreibweise:
        return archiv + QStringLiteral(" enthält Einträge, deren Namen sich nur in der Groß- und Kleinschreibung "
                                       "unterscheiden: ")
               + namen() + QStringLiteral("!");
    case ZipAblehnung::DateiUndOrdner:
        return archiv + QStringLiteral(" enthält einen Namen zugleich als Datei und als Ordner: ") + namen() + QStringLiteral("!");
    case ZipAblehnung::Verschluesselt:
        return archiv + QStringLiteral(" enthält den verschlüsselten Eintrag ") + namen()
               + QStringLiteral("; Zeugnisdaten werden unverschlüsselt gepackt!");
    case ZipAblehnung::NameZuLang:
        return archiv + QStringLiteral(" enthält einen Eintrag, dessen Name länger ist, als ein Dateiname sein kann: \"")
               + ab.eintraege.value(0).left(60) + QStringLiteral("…\"!");
    case ZipAblehnung::ZuVieleEintraege:
        // Both counts are formatted the German way, so 12345 entries read "12.345".
        return archiv + QStringLiteral(" enthält %1 Einträge; Zeugnisdaten bestehen aus höchstens %2 Dateien (die "
                                       "Datendateien und die Bemerkungsdateien der Schüler)!")
                            .arg(QLocale(QLocale::German).toString(ab.anzahl))
                            .arg(QLocale(QLocale::German).toString(DatensatzHoechstEintraege));
    case ZipAblehnung::ZuGross:
        return archiv + QStringLiteral(" ist zu groß: mit dem Eintrag ") + namen()
               + QStringLiteral(" wäre es ausgepackt größer, als Zeugnisdaten je sein können!");
    case ZipAblehnung::ZuDicht:
        return archiv + QStringLiteral(" ist zu groß: es ist dichter gepackt, als Zeugnisdaten je sein können (größter Eintrag ")
               + namen() + QStringLiteral(")!");
    case ZipAblehnung::UeberGrenze:
        return archiv + QStringLiteral(" enthält eine Datei, die so groß nicht sein kann:") + Crlf
               + DatensatzDateiZuGrossZeile(ab.eintraege.value(0), ab.grenze, ab.grenzeWie, ab.anzahl);
    case ZipAblehnung::Unzulaessig:
        return archiv + QStringLiteral(" enthält den unzulässigen Eintrag ") + namen()
               + QStringLiteral(": sein Name führt aus dem Ordner hinaus oder enthält ein Zeichen, das kein Dateiname hat!");
    case ZipAblehnung::Verknuepfung:
        return archiv + QStringLiteral(" enthält den unzulässigen Eintrag ") + namen()
               + QStringLiteral(": er ist eine Verknüpfung, und Zeugnisdaten enthalten keine Verknüpfungen!");
    case ZipAblehnung::Verwaltungsdatei:
        return archiv + QStringLiteral(" enthält den unzulässigen Eintrag ") + namen()
               + QStringLiteral(": er heißt wie eine Protokolldatei des Programms, die kein Archiv mitbringt!");
    case ZipAblehnung::ZielBesetzt:
        return archiv + QStringLiteral(" wird nicht entpackt: an der Stelle des Eintrags ") + namen()
               + QStringLiteral(" steht im Ordner ") + QDir::cleanPath(z.ArchivOrdner)
               + QStringLiteral(" eine Verknüpfung, ein Ordner oder eine Datei, die nicht ersetzt wird!");
    case ZipAblehnung::Ueberlappend:
        return archiv + QStringLiteral(" enthält Einträge, deren Daten im Archiv übereinanderliegen: ") + namen()
               + QStringLiteral("! So packt kein Packprogramm; das Archiv wird nicht entpackt.");
    case ZipAblehnung::ZielVerknuepfung:
        return ZielVerknuepfungText(z.ArchivOrdner);
    case ZipAblehnung::Keine:
        break;
    }
    // Only reached without a rejection reason; each code maps to its own sentence.
    switch (fehler) {
    case ZipFehlerGeprueft:
        // The archive's own check already worded the reason, so it is passed on unchanged.
        return z.PruefGrund();
    case ZipFehlerZuGross:
        return archiv + QStringLiteral(" ist zu groß: es enthält mehr Einträge oder Daten oder ist dichter gepackt, "
                                       "als Zeugnisdaten je sein können!");
    case ZipFehlerUnsicher:
        return archiv + QStringLiteral(" enthält einen unzulässigen Eintrag!");
    case ZipFehlerLesen:
    case ZipFehlerOeffnen: {
        // When no entry is being processed, the sentence ends right after "beschädigt".
        const QString eintrag = z.ProcessingFile();
        return archiv + QStringLiteral(" ist beschädigt")
               + (eintrag.isEmpty() ? QString() : QStringLiteral(": der Eintrag \"") + eintrag + QStringLiteral("\" kann nicht gelesen werden"))
               + QStringLiteral("!");
    }
    case ZipFehlerZiel: {
        // What the system said of the failed write: a full disk is named as such.
        if (const int nr = z.ZielFehlerNr(); nr != 0)
            return ordner.isEmpty()
                ? QStringLiteral("Die entpackten Dateien können nicht geschrieben werden: ") + DateiFehlerGrund(nr)
                : OrdnerFehlerText(ordner, nr);
        // The swap of the unpacked files into place met a full disk that the medium's free room,
        // as the rest of the files need it, does not show; or a name that did not hold the file
        // unpacked once it was renamed there (what stood there is named).
        if (z.ZielFehlerText().contains(DateiFehlerGrund(ENOSPC)) || EinsetzenVerweigert(z.ZielFehlerText()))
            return z.ZielFehlerText();
        // The room the unpack needed is estimated as the sum of the sizes of all entries not
        // skipped. For example, entries of 300 KB, 700 KB and a skipped 200 KB give 1000 KB.
        quint64 groesse = 0;
        for (const ZipEintrag& e : z.Eintraege())
            groesse += e.ausgelassen ? 0 : e.groesse;
        // Without a folder there is nothing to test, so only the general sentence is given.
        return ordner.isEmpty() ? QStringLiteral("Die entpackten Dateien können nicht geschrieben werden!")
                                : SchreibFehlerGrund(ordner, groesse);
    }
    case ZipFehlerAbbruch:
        return QStringLiteral("Das Einlesen wurde abgebrochen. Es wurde nichts eingelesen.");
    default:
        // Any other code is shown as its number, so the message still tells codes apart.
        return archiv + QStringLiteral(" kann nicht entpackt werden (Fehler %1)!").arg(fehler);
    }
}

} // namespace velto
