/*
 * Reads and writes TCLASSZ, the file in the start folder whose first line names the data folder
 * and whose optional second line names the documents folder. Absolute paths inside that folder are
 * stored relative to it and resolved against it again on reading. DatendateiWechseln repeats the
 * file dialog until the user picks a non-empty ALDATZ.DAT or cancels. It writes TCLASSZ before it
 * changes g.DatPfad, so a failed write leaves the data folder in memory as it was. ErstelleVerz
 * and PfadAnlegen create whole folder paths, and PfadAnlegen adds a warning box when that fails.
 */
#include "records/dienste/Pfade.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "records/ListenLeser.h"
#include "records/Dateinamen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velto {

namespace {

const QString Titel = QStringLiteral("Velto");
const QString TclasszName = QStringLiteral("TCLASSZ");

// A folder inside the one TCLASSZ stands in is written relative to it ("Demodaten/", "./"
// for that folder itself), so a program folder copied or moved with its data set still names
// its own data set; any other folder is written as it is.
QString tclasszEintrag(const QString& folder, const QString& pfad)
{
    // An empty or already relative path is returned unchanged, so only absolute paths are ever
    // shortened.
    if (pfad.isEmpty() || QDir::isRelativePath(pfad))
        return pfad;
    // Both sides end in "/" so the prefix test compares whole folder names: with basis "/a/b/",
    // the path "/a/bc" becomes "/a/bc/" and stays absolute, while "/a/b/Demodaten" becomes
    // "Demodaten/".
    const QString basis = MitSchraegstrich(QDir::cleanPath(QDir(folder).absolutePath()));
    const QString ziel = MitSchraegstrich(QDir::cleanPath(pfad));
    if (ziel == basis)
        return QStringLiteral("./");
    return ziel.startsWith(basis) ? ziel.mid(basis.size()) : pfad;
}

// A relative entry is read relative to the folder TCLASSZ stands in.
QString tclasszPfad(const QString& folder, const QString& eintrag)
{
    // An absolute entry is kept as read and only gets its trailing "/"; it is not cleaned.
    if (!QDir::isRelativePath(eintrag))
        return MitSchraegstrich(eintrag);
    return MitSchraegstrich(QDir::cleanPath(QDir(folder).absoluteFilePath(eintrag)));
}

} // namespace

bool TclasszLesen(const QString& folder, QString& datPfad, QString& dokPfad)
{
    const GeleseneDatei d = GewoehnlicheDateiLesen(DateiImOrdner(folder, TclasszName), EingabeHoechstens);
    if (!d.gelesen())
        return false;
    const QStringList zeilen = TextZeilenLesen(d.inhalt);
    if (zeilen.isEmpty() || zeilen.at(0).trimmed().isEmpty())
        return false;
    datPfad = tclasszPfad(folder, zeilen.at(0).trimmed());
    // The second line is optional; an empty document path is left empty instead of being resolved
    // against folder.
    dokPfad = zeilen.size() > 1 ? zeilen.at(1).trimmed() : QString();
    if (!dokPfad.isEmpty())
        dokPfad = tclasszPfad(folder, dokPfad);
    return true;
}

bool TclasszSchreiben(const QString& folder, const QString& datPfad, const QString& dokPfad, QString* fehler)
{
    QStringList zeilen{tclasszEintrag(folder, datPfad)};
    if (!dokPfad.isEmpty())
        zeilen << tclasszEintrag(folder, dokPfad);
    return TextDateiSchreiben(DateiImOrdner(folder, TclasszName), zeilen, fehler);
}

void DatendateiWechseln(VlGlobal& g, const QString& folder, qint16& ergebnis, const QString& startOrdner)
{
    for (;;) {
        FileRequest r;
        r.directory = startOrdner.isEmpty() ? folder : startOrdner;
        r.filter = QStringLiteral("Alle Datendateien (*.DAT *.dat)");
        const QString pfad = dialogs().openFile(r).trimmed();
        if (pfad.isEmpty()) {
            ergebnis = -1;
            return;
        }
        // The name is whatever follows the last "/", so "/x/Daten/ALDATZ.DAT" gives the name
        // "ALDATZ.DAT" and the folder "/x/Daten/", with its trailing slash.
        const QString name = pfad.mid(pfad.lastIndexOf(QLatin1Char('/')) + 1);
        if (name.compare(QStringLiteral("ALDATZ.DAT"), Qt::CaseInsensitive) != 0) {
            msgBox(QStringLiteral("Datendatei hat den Namen: ALDATZ.DAT"), Titel);
            continue;
        }
        const QString ordner = pfad.left(pfad.size() - name.size());
        // The dialog may hand back the name in other letters than the file has on disk.
        if (DateiGroesse(pfad) <= 0) {
            msgBox(QStringLiteral("Datendatei ist leer!"), Titel);
            continue;
        }
        // TCLASSZ is written first; g.DatPfad changes only after that write succeeded.
        if (!TclasszSchreiben(folder, ordner, g.DokPfad)) {
            msgBox(QStringLiteral("Datei Tclassz ist schreibgeschützt. Datendatei wechseln nicht möglich."),
                   QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Warning);
            ergebnis = -1;
            return;
        }
        g.DatPfad = ordner;
        ergebnis = 0;
        return;
    }
}

OffenerOrdner ErstelleVerz(const QString& path)
{
    // An empty path is not passed on; a default OffenerOrdner comes back instead.
    if (path.isEmpty())
        return OffenerOrdner();
    return OrdnerOeffnenOderAnlegen(path);
}

bool PfadAnlegen(const QString& path)
{
    if (ErstelleVerz(path))
        return true;
    msgBox(QStringLiteral("Fehler bei Erstellen des Verzeichnisses auf dem Ziellaufwerk."), QStringLiteral("SETUP"),
           MsgIcon::Warning);
    return false;
}

// Only builds the path; nothing is created here.
QString EigenerZeugnisOrdner() { return MitSchraegstrich(QDir::homePath()) + QStringLiteral("Zeugnisse/"); }

} // namespace velto
