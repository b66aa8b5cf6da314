/*
 * Test helpers for two staff accounts on one shared folder: starting a process under either
 * account, giving a folder tree to the shared group, and writing a small data set. alsKonto only
 * installs a modifier that Qt runs in the child before the program starts. gemeinsam changes owner
 * and modes in place, entry by entry. zweiKontenDatensatz writes the data set through
 * DatensatzBauer and then copies four program files next to it.
 */
#include "records/testing/ZweiKonten.h"

#include "platform/journal/DateiLesen.h"
#include "records/testing/DatensatzBauer.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::testing {

void alsKonto(QProcess& p, const Konto& k)
{
    // The lambda runs in the child process, so k is captured by value. The groups and the gid are
    // set before setresuid, because they need the privilege that setresuid gives up. The uid also
    // serves as the gid. Any failure ends the child with 97 instead of running it under the wrong
    // identity.
    p.setChildProcessModifier([k] {
        ::umask(k.umask);
        const gid_t gruppen[] = {KontenGruppe};
        if (::setgroups(1, gruppen) != 0 || ::setresgid(k.uid, k.uid, k.uid) != 0 || ::setresuid(k.uid, k.uid, k.uid) != 0)
            ::_exit(97);
    });
}

void gemeinsam(const QString& pfad)
{
    const auto setzen = [](const QString& p) {
        // lchown does not follow links. Folders get 02775, whose setgid bit makes new files
        // inherit the group; files get 0664.
        const bool ordner = QFileInfo(p).isDir();
        ::lchown(QFile::encodeName(p).constData(), 0, KontenGruppe);
        ::chmod(QFile::encodeName(p).constData(), ordner ? 02775 : 0664);
    };
    setzen(pfad);
    // Hidden and system entries are included, and the walk goes down into every subfolder.
    QDirIterator it(pfad, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        setzen(it.next());
}

bool zweiKontenDatensatz(const QString& daten, const QString& prg, const QString& programmordner, QString* fehler)
{
    DatensatzBauer b;
    b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("VS"));
    b.schule().setText(SchulSatz::S_SCHULJAHR, QStringLiteral("2025/26"));
    b.schule().setText(SchulSatz::S_NUMMER, QStringLiteral("1234"));
    b.klasse(QStringLiteral("3a"), 3);
    for (const char* name : {"Adler", "Berg", "Conrad", "Dorn", "Eder", "Fink"})
        b.schueler(QStringLiteral("3a"), QString::fromLatin1(name), QStringLiteral("Kim"), QStringLiteral("W"))
            ->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), "3RD"));
    // If writing fails, fehler holds what schreiben reported.
    if (!b.schreiben(daten, prg, fehler))
        return false;
    for (const char* n : {"MASKE", "HMSK.dat", "SCHL.DAT", "SCHL.PNT"}) {
        // Each file is read up to 64 MiB. A failed read, open or short write stops the copy,
        // naming the file and the source folder.
        const GeleseneDatei quelle = GewoehnlicheDateiLesen(programmordner + QLatin1String(n), 64 << 20);
        QFile ziel(prg + QLatin1String(n));
        if (!quelle.gelesen() || !ziel.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || ziel.write(quelle.inhalt) != quelle.inhalt.size()) {
            if (fehler)
                *fehler = QStringLiteral("%1 aus %2 nicht kopiert").arg(QLatin1String(n), programmordner);
            return false;
        }
    }
    return true;
}

} // namespace velto::testing
