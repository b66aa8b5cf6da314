/*
 * Implements the file operations and the several-file change described in the header. ersetzen
 * only records an Eintrag; ausfuehren writes every `neu` file, then swaps each one into place
 * through einsetzen. zuruecknehmen and a failed ausfuehren undo those swaps through herausnehmen
 * in reverse order. abschliessen deletes the old files moved aside. The flags geschrieben,
 * altBeiseite and neuAmPlatz record where each entry's files stand, and herausnehmen and
 * aufraeumen act only on what those flags say.
 */
#include "shell/wartung/Austausch.h"

#include "records/Dateinamen.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace velto {

// --- Dateizugriff -------------------------------------------------------------------------

bool Dateizugriff::schreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler)
{
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (fehler)
            *fehler = QStringLiteral("%1: %2").arg(pfad, f.errorString());
        return false;
    }
    if (f.write(inhalt) != inhalt.size() || !f.flush()) {
        if (fehler)
            *fehler = QStringLiteral("%1: %2").arg(pfad, f.errorString());
        return false;
    }
    // The old file is deleted once this one stands; it must be on the disk by then.
    if (::fsync(f.handle()) != 0) {
        if (fehler)
            *fehler = QStringLiteral("%1: %2").arg(pfad, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Closed only after fsync, because fsync needs the still-open handle.
    f.close();
    return true;
}

bool Dateizugriff::umbenennen(const QString& von, const QString& nach, QString* fehler)
{
    if (std::rename(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData()) == 0)
        return true;
    if (fehler)
        *fehler = QStringLiteral("%1 -> %2: %3").arg(von, nach, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool Dateizugriff::entfernen(const QString& pfad)
{
    // A path that is already gone counts as removed.
    return !QFileInfo::exists(pfad) || QFile::remove(pfad);
}

Dateizugriff& StandardDateizugriff()
{
    static Dateizugriff fs;
    return fs;
}

// --- DateiAustausch -----------------------------------------------------------------------

namespace {

// A name beside `ziel` that no data file has and no other change uses.
QString nebenName(const QString& ziel, const char* endung)
{
    // The process id plus this counter keep side names apart across processes and within one; e.g.
    // ziel "/d/bem.dat", pid 1234, counter 0 gives "/d/.bem.dat.1234-0.neu".
    static std::atomic<int> zaehler{0};
    const QFileInfo fi(ziel);
    return fi.path() + QLatin1String("/.") + fi.fileName() + QLatin1Char('.')
        + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') + QString::number(zaehler++)
        + QLatin1String(endung);
}

} // namespace

DateiAustausch::DateiAustausch(Dateizugriff* fs) : m_fs(fs ? *fs : StandardDateizugriff()) {}

DateiAustausch::~DateiAustausch()
{
    // An executed change that was never explicitly ended counts as finished, so its moved-aside
    // old files are deleted.
    if (m_ausgefuehrt)
        abschliessen();
    aufraeumen();
}

void DateiAustausch::ersetzen(const QString& ziel, const QByteArray& inhalt, const QString& sicherung)
{
    Eintrag e;
    e.ziel = DateiPfad(ziel);
    e.inhalt = inhalt;
    e.neu = nebenName(e.ziel, ".neu");
    e.sichern = !sicherung.isEmpty();
    // Without a sicherung path, the old file goes to a hidden side name that abschliessen deletes
    // later.
    e.alt = e.sichern ? DateiPfad(sicherung) : nebenName(e.ziel, ".alt");
    m_eintraege << e;
}

QStringList DateiAustausch::ziele() const
{
    QStringList out;
    for (const Eintrag& e : m_eintraege)
        out << e.ziel;
    return out;
}

bool DateiAustausch::einsetzen(Eintrag& e, QString* fehler)
{
    // When the target does not exist yet, nothing is moved aside, and herausnehmen undoes the
    // entry only by removing the new file.
    if (QFileInfo::exists(e.ziel)) {
        if (!m_fs.umbenennen(e.ziel, e.alt, fehler))
            return false;
        e.altBeiseite = true;
    }
    if (!m_fs.umbenennen(e.neu, e.ziel, fehler)) {
        // Puts the old file back when the new file could not take its name.
        herausnehmen(e, nullptr);
        return false;
    }
    e.neuAmPlatz = true;
    return true;
}

bool DateiAustausch::herausnehmen(Eintrag& e, QString* fehler)
{
    if (e.altBeiseite) {
        // The rename replaces the new file standing in the old one's place.
        if (!m_fs.umbenennen(e.alt, e.ziel, fehler))
            return false;
        e.altBeiseite = false;
        // The new file at ziel was overwritten by that rename, so geschrieben is cleared and
        // aufraeumen does not look for `neu`.
        if (e.neuAmPlatz) {
            e.neuAmPlatz = false;
            e.geschrieben = false;
        }
        return true;
    }
    if (e.neuAmPlatz) {
        // The target did not exist before the change, so deleting it restores the old state.
        if (!m_fs.entfernen(e.ziel)) {
            if (fehler)
                *fehler = e.ziel;
            return false;
        }
        e.neuAmPlatz = false;
        e.geschrieben = false;
    }
    return true;
}

void DateiAustausch::aufraeumen()
{
    for (Eintrag& e : m_eintraege) {
        // New files already in place are the data now and must stay.
        if (e.geschrieben && !e.neuAmPlatz) {
            m_fs.entfernen(e.neu);
            e.geschrieben = false;
        }
    }
}

bool DateiAustausch::ausfuehren(QString* fehler)
{
    m_ausgefuehrt = false;
    // 1. Every new file, complete, beside its old one.
    for (Eintrag& e : m_eintraege) {
        e.geschrieben = true; // a failed write may leave a part behind
        if (!m_fs.schreiben(e.neu, e.inhalt, fehler)) {
            aufraeumen();
            return false;
        }
    }
    // 2. Into place, one after the other; a failure takes back the ones before.
    for (int i = 0; i < m_eintraege.size(); ++i) {
        if (!einsetzen(m_eintraege[i], fehler)) {
            // Only entries before i were put in place; entry i has already undone itself.
            for (int k = i - 1; k >= 0; --k)
                herausnehmen(m_eintraege[k], nullptr);
            aufraeumen();
            return false;
        }
    }
    m_ausgefuehrt = true;
    return true;
}

bool DateiAustausch::zuruecknehmen(QString* fehler)
{
    if (!m_ausgefuehrt)
        return true;
    bool ok = true;
    for (int k = int(m_eintraege.size()) - 1; k >= 0; --k)
        ok = herausnehmen(m_eintraege[k], ok ? fehler : nullptr) && ok;
    m_ausgefuehrt = false;
    aufraeumen();
    return ok;
}

void DateiAustausch::abschliessen()
{
    for (Eintrag& e : m_eintraege) {
        if (e.altBeiseite && !e.sichern)
            m_fs.entfernen(e.alt);
        e.altBeiseite = false;
    }
    // With no entries left, the destructor's aufraeumen has nothing to remove.
    m_eintraege.clear();
    m_ausgefuehrt = false;
}

} // namespace velto
