#include "platform/journal/Journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velto {

namespace {

const QByteArray kKopf = QByteArrayLiteral("velto-journal 1");
const QByteArray kEnde = QByteArrayLiteral("ende");
const QString kCrLf = QStringLiteral("\r\n");
// More than the plan of the largest archive takes; a longer file is no journal of ours.
constexpr qint64 kMaxJournal = qint64(64) << 20;

QString systemFehler() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A name relative to the journal's folder that stays inside it: no empty, "." or ".." part,
// not absolute, no drive, no backslash, no control character.
bool innerhalb(const QString& rel)
{
    if (rel.isEmpty() || rel.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : rel) {
        if (c.unicode() < 32 || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() == 127)
            return false;
    }
    for (const QString& teil : rel.split(QLatin1Char('/'))) {
        if (teil.isEmpty() || teil == QLatin1String(".") || teil == QLatin1String(".."))
            return false;
    }
    return true;
}

bool da(const QString& pfad) { return AustauschPfadDa(pfad); }

QString voll(const QString& ordner, const QString& rel)
{
    return ordner.endsWith(QLatin1Char('/')) ? ordner + rel : ordner + QLatin1Char('/') + rel;
}

bool umbenennen(Dateizugriff& fs, const QString& von, const QString& nach, QString* fehler)
{
    return fs.umbenennen(von, nach, fehler);
}

bool entfernen(Dateizugriff& fs, const QString& pfad, QString* fehler)
{
    if (fs.entfernen(pfad))
        return true;
    if (fehler)
        *fehler = QStringLiteral("%1 kann nicht gelöscht werden.").arg(pfad);
    return false;
}

// A staging folder and what is left in it, files through the file access.
bool ordnerEntfernen(Dateizugriff& fs, const QString& pfad, QString* fehler)
{
    const QFileInfo fi(pfad);
    if (!AustauschPfadDa(pfad))
        return true;
    if (fi.isDir() && !fi.isSymLink()) {
        const QDir d(pfad);
        for (const QFileInfo& kind :
             d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (!ordnerEntfernen(fs, kind.filePath(), fehler))
                return false;
        }
    }
    return entfernen(fs, pfad, fehler);
}

} // namespace

bool AustauschPfadDa(const QString& pfad)
{
    const QFileInfo fi(pfad);
    return fi.exists() || fi.isSymLink();
}

bool IstAustauschDatei(const QString& name)
{
    return name.compare(JournalDateiName, Qt::CaseInsensitive) == 0
        || name.compare(JournalZurueckName, Qt::CaseInsensitive) == 0
        || name.startsWith(AustauschNebenPraefix, Qt::CaseInsensitive);
}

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
            *fehler = QStringLiteral("%1: %2").arg(pfad, systemFehler());
        return false;
    }
    f.close();
    return true;
}

bool Dateizugriff::sichernAlle(const QStringList& dateien, QString* fehler)
{
    if (dateien.isEmpty())
        return true;
#ifdef __linux__
    // One sync of the file system the files lie on: for thousands of small files a single
    // wait instead of one per file.
    const int fd = ::open(QFile::encodeName(dateien.first()).constData(), O_RDONLY);
    if (fd >= 0) {
        const int r = ::syncfs(fd);
        const int nr = errno;
        ::close(fd);
        if (r == 0)
            return true;
        if (nr != ENOSYS) {
            if (fehler)
                *fehler = QStringLiteral("%1: %2").arg(dateien.first(), QString::fromLocal8Bit(std::strerror(nr)));
            return false;
        }
    }
#endif
    for (const QString& pfad : dateien) {
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly) || ::fsync(f.handle()) != 0) {
            if (fehler)
                *fehler = QStringLiteral("%1: %2").arg(pfad, f.isOpen() ? systemFehler() : f.errorString());
            return false;
        }
    }
    return true;
}

bool Dateizugriff::umbenennen(const QString& von, const QString& nach, QString* fehler)
{
    if (std::rename(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData()) == 0)
        return true;
    if (fehler)
        *fehler = QStringLiteral("%1 -> %2: %3").arg(von, nach, systemFehler());
    return false;
}

bool Dateizugriff::entfernen(const QString& pfad)
{
    const QFileInfo fi(pfad);
    if (!AustauschPfadDa(pfad))
        return true;
    if (fi.isDir() && !fi.isSymLink())
        return QDir().rmdir(pfad);
    return QFile::remove(pfad);
}

void Dateizugriff::ordnerSichern(const QString& ordner)
{
    // Some file systems (network shares) cannot sync a folder; the renames stand there anyway
    // as far as that file system can promise.
    const int fd = ::open(QFile::encodeName(ordner).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool Dateizugriff::schreibenAlle(const QList<std::pair<QString, QByteArray>>& dateien, QString* fehler)
{
    for (const auto& [pfad, inhalt] : dateien)
        if (!schreiben(pfad, inhalt, fehler))
            return false;
    return true;
}

namespace {

// The file system, with the files of one change made durable together: their syncs run at
// the same time, so the disk's journal takes them in one commit rather than one after the
// other.
class Dateisystem : public Dateizugriff {
public:
    bool schreibenAlle(const QList<std::pair<QString, QByteArray>>& dateien, QString* fehler) override
    {
        if (dateien.size() < 2)
            return Dateizugriff::schreibenAlle(dateien, fehler);
        std::vector<std::unique_ptr<QFile>> offen;
        for (const auto& [pfad, inhalt] : dateien) {
            auto f = std::make_unique<QFile>(pfad);
            if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate) || f->write(inhalt) != inhalt.size()
                || !f->flush()) {
                if (fehler)
                    *fehler = QStringLiteral("%1: %2").arg(pfad, f->errorString());
                return false;
            }
            offen.push_back(std::move(f));
        }
        std::vector<int> fehlerNr(offen.size(), 0);
        std::vector<std::thread> syncs;
        syncs.reserve(offen.size());
        for (size_t i = 0; i < offen.size(); ++i)
            syncs.emplace_back([&offen, &fehlerNr, i] {
                if (::fsync(offen[i]->handle()) != 0)
                    fehlerNr[i] = errno;
            });
        for (std::thread& t : syncs)
            t.join();
        for (size_t i = 0; i < offen.size(); ++i) {
            if (fehlerNr[i] == 0)
                continue;
            if (fehler)
                *fehler = QStringLiteral("%1: %2").arg(offen[i]->fileName(),
                                                       QString::fromLocal8Bit(std::strerror(fehlerNr[i])));
            return false;
        }
        return true;
    }
};

} // namespace

Dateizugriff& StandardDateizugriff()
{
    static Dateisystem fs;
    return fs;
}

// --- The journal's text -------------------------------------------------------------------

QByteArray JournalText(const JournalPlan& plan)
{
    QByteArray t = kKopf + '\n';
    QString beschreibung = plan.beschreibung;
    for (QChar& c : beschreibung) {
        if (c.unicode() < 32)
            c = QLatin1Char(' ');
    }
    t += "b\t" + beschreibung.toUtf8() + '\n';
    for (const JournalEintrag& e : plan.eintraege) {
        t += "e\t" + QByteArray(1, char(e.art)) + '\t' + (e.hatteAlt ? "1" : "0") + '\t' + e.ziel.toUtf8() + '\t'
            + e.neu.toUtf8() + '\t' + e.alt.toUtf8() + '\t' + e.sicherung.toUtf8() + '\n';
    }
    for (const QString& o : plan.ordner)
        t += "o\t" + o.toUtf8() + '\n';
    t += kEnde + '\n';
    return t;
}

bool JournalLesen(const QByteArray& text, JournalPlan& plan)
{
    plan = JournalPlan();
    const QList<QByteArray> zeilen = text.split('\n');
    if (zeilen.size() < 3 || zeilen.first() != kKopf)
        return false;
    bool ende = false;
    for (qsizetype i = 1; i < zeilen.size(); ++i) {
        const QByteArray& z = zeilen.at(i);
        if (ende) {
            if (!z.isEmpty())
                return false;
            continue;
        }
        if (z == kEnde) {
            ende = true;
            continue;
        }
        const QList<QByteArray> teile = z.split('\t');
        if (teile.first() == "b" && teile.size() == 2) {
            plan.beschreibung = QString::fromUtf8(teile.at(1));
        } else if (teile.first() == "o" && teile.size() == 2) {
            const QString o = QString::fromUtf8(teile.at(1));
            // Only a staging folder of a change may be removed as a whole.
            if (!innerhalb(o) || o.contains(QLatin1Char('/')) || !o.startsWith(AustauschNebenPraefix))
                return false;
            plan.ordner << o;
        } else if (teile.first() == "e" && teile.size() == 7) {
            JournalEintrag e;
            if (teile.at(1) == "E")
                e.art = JournalEintrag::Ersetzen;
            else if (teile.at(1) == "L")
                e.art = JournalEintrag::Entfernen;
            else
                return false;
            if (teile.at(2) != "0" && teile.at(2) != "1")
                return false;
            e.hatteAlt = teile.at(2) == "1";
            e.ziel = QString::fromUtf8(teile.at(3));
            e.neu = QString::fromUtf8(teile.at(4));
            e.alt = QString::fromUtf8(teile.at(5));
            e.sicherung = QString::fromUtf8(teile.at(6));
            if (!innerhalb(e.ziel) || !innerhalb(e.alt) || IstAustauschDatei(QFileInfo(e.ziel).fileName()))
                return false;
            // Side files only: a damaged journal must not make the recovery delete data files.
            if (!QFileInfo(e.alt).fileName().startsWith(AustauschNebenPraefix))
                return false;
            // An empty `neu`: the file is changed in place, its copy at `alt` is the way back.
            if (e.art == JournalEintrag::Ersetzen && !e.neu.isEmpty()
                && (!innerhalb(e.neu) || !e.neu.startsWith(AustauschNebenPraefix)))
                return false;
            if (e.art == JournalEintrag::Entfernen && !e.neu.isEmpty())
                return false;
            if (!e.sicherung.isEmpty()
                && (!innerhalb(e.sicherung) || !e.sicherung.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive)))
                return false;
            plan.eintraege << e;
        } else {
            return false;
        }
    }
    return ende;
}

// --- The steps ----------------------------------------------------------------------------

bool JournalVorwaerts(Dateizugriff& fs, const QString& ordner, const JournalPlan& plan, QString* fehler)
{
    for (const JournalEintrag& e : plan.eintraege) {
        const QString ziel = voll(ordner, e.ziel);
        const QString alt = voll(ordner, e.alt);
        const bool wartet = e.art == JournalEintrag::Ersetzen && !e.neu.isEmpty() && da(voll(ordner, e.neu));
        if (e.art == JournalEintrag::Ersetzen && !wartet)
            continue; // already in place
        if (e.hatteAlt && da(ziel) && !da(alt) && !umbenennen(fs, ziel, alt, fehler))
            return false;
        if (wartet && !umbenennen(fs, voll(ordner, e.neu), ziel, fehler))
            return false;
    }
    fs.ordnerSichern(ordner);
    return true;
}

bool JournalZurueck(Dateizugriff& fs, const QString& ordner, const JournalPlan& plan, QString* fehler)
{
    for (qsizetype i = plan.eintraege.size() - 1; i >= 0; --i) {
        const JournalEintrag& e = plan.eintraege.at(i);
        const QString ziel = voll(ordner, e.ziel);
        const QString alt = voll(ordner, e.alt);
        const QString neu = e.neu.isEmpty() ? QString() : voll(ordner, e.neu);
        if (e.hatteAlt) {
            // The rename replaces a new file standing in the old one's place.
            if (da(alt) && !umbenennen(fs, alt, ziel, fehler))
                return false;
        } else if (e.art == JournalEintrag::Ersetzen && (neu.isEmpty() || !da(neu)) && da(ziel)) {
            // A file the change added.
            if (!entfernen(fs, ziel, fehler))
                return false;
        }
        if (!neu.isEmpty() && da(neu) && !entfernen(fs, neu, fehler))
            return false;
    }
    for (const QString& o : plan.ordner) {
        if (!ordnerEntfernen(fs, voll(ordner, o), fehler))
            return false;
    }
    fs.ordnerSichern(ordner);
    return true;
}

bool JournalAbschliessen(Dateizugriff& fs, const QString& ordner, const JournalPlan& plan, const QString& journal,
                         QString* fehler)
{
    for (const JournalEintrag& e : plan.eintraege) {
        const QString alt = voll(ordner, e.alt);
        if (!da(alt))
            continue;
        if (!e.sicherung.isEmpty()) {
            // Only now, with the change complete, does the old file replace an older backup.
            if (!umbenennen(fs, alt, voll(ordner, e.sicherung), fehler))
                return false;
        } else if (!entfernen(fs, alt, fehler)) {
            return false;
        }
    }
    for (const QString& o : plan.ordner) {
        if (!ordnerEntfernen(fs, voll(ordner, o), fehler))
            return false;
    }
    // The files stand in their places (JournalVorwaerts made that durable). What is left is
    // tidying: old files lost by a crash now stay as side files, which a load sweeps away, and
    // a journal that outlives a crash is finished again by the load, which finds nothing left
    // to do. Only a backup's new name, and the removal of a journal that takes a change back,
    // must be on the disk before the journal goes.
    bool mitSicherung = false;
    for (const JournalEintrag& e : plan.eintraege)
        mitSicherung = mitSicherung || !e.sicherung.isEmpty();
    const bool vorwaerts = journal == JournalDateiName;
    if (mitSicherung || !vorwaerts)
        fs.ordnerSichern(ordner);
    if (!entfernen(fs, voll(ordner, journal), fehler))
        return false;
    if (!vorwaerts)
        fs.ordnerSichern(ordner);
    return true;
}

// --- Recovery -----------------------------------------------------------------------------

JournalBericht JournalWiederherstellen(const QString& ordner, Dateizugriff* zugriff)
{
    Dateizugriff& fs = zugriff ? *zugriff : StandardDateizugriff();
    JournalBericht b;
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir())
        return b;

    // A change being taken back first: its journal replaced the forward one.
    for (const QString& name : {JournalZurueckName, JournalDateiName}) {
        const QString pfad = voll(ordner, name);
        if (!QFileInfo(pfad).isFile())
            continue;
        QFile f(pfad);
        JournalPlan plan;
        if (!f.open(QIODevice::ReadOnly) || !JournalLesen(f.read(kMaxJournal), plan)) {
            b.ergebnis = JournalBericht::Fehler;
            b.fehler = QStringLiteral("Die Datei %1 ist beschädigt oder nicht lesbar.").arg(pfad);
            return b;
        }
        f.close();
        b.beschreibung = plan.beschreibung;
        const bool zurueck = name == JournalZurueckName;
        QString fehler;
        const bool ok = zurueck ? JournalZurueck(fs, ordner, plan, &fehler)
                                : JournalVorwaerts(fs, ordner, plan, &fehler);
        if (!ok || !JournalAbschliessen(fs, ordner, plan, name, &fehler)) {
            b.ergebnis = JournalBericht::Fehler;
            b.fehler = fehler;
            return b;
        }
        b.ergebnis = zurueck ? JournalBericht::Zurueckgenommen : JournalBericht::Vollendet;
    }

    // Side files that no journal names: a change ended before its journal was written, so
    // the data files were never touched.
    bool reste = false;
    const QDir d(ordner);
    for (const QFileInfo& fi :
         d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!fi.fileName().startsWith(AustauschNebenPraefix, Qt::CaseInsensitive))
            continue;
        QString fehler;
        if (!ordnerEntfernen(fs, fi.filePath(), &fehler)) {
            b.ergebnis = JournalBericht::Fehler;
            b.fehler = fehler;
            return b;
        }
        reste = true;
    }
    if (reste) {
        fs.ordnerSichern(ordner);
        if (b.ergebnis == JournalBericht::Nichts)
            b.ergebnis = JournalBericht::Verworfen;
    }
    return b;
}

QString JournalMeldung(const JournalBericht& b, const QString& ordner)
{
    const QString was = b.beschreibung.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(b.beschreibung);
    switch (b.ergebnis) {
    case JournalBericht::Nichts:
        return QString();
    case JournalBericht::Vollendet:
        return QStringLiteral("Eine unterbrochene Änderung der Daten%1 im Ordner %2 wurde zu Ende geführt.").arg(was, ordner)
            + kCrLf + QStringLiteral("Die Daten sind vollständig geändert.");
    case JournalBericht::Zurueckgenommen:
        return QStringLiteral("Eine unterbrochene Änderung der Daten%1 im Ordner %2 wurde zurückgenommen.").arg(was, ordner)
            + kCrLf + QStringLiteral("Die Daten sind wie vor dieser Änderung.");
    case JournalBericht::Verworfen:
        return QStringLiteral("Im Ordner %1 lagen Hilfsdateien einer abgebrochenen Änderung; sie wurden entfernt.").arg(ordner)
            + kCrLf + QStringLiteral("An den Daten selbst hat sich dadurch nichts geändert.");
    case JournalBericht::Fehler:
        return QStringLiteral("Eine unterbrochene Änderung der Daten%1 im Ordner %2 konnte nicht abgeschlossen werden:")
                   .arg(was, ordner)
            + kCrLf + b.fehler + kCrLf
            + QStringLiteral("Die Daten können teilweise geändert sein. Sorgen Sie dafür, dass der Ordner beschrieben "
                             "werden kann, und öffnen Sie die Daten erneut.");
    }
    return QString();
}

} // namespace velto
