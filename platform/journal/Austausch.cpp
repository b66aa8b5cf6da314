#include "platform/journal/Austausch.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerLeeren.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/journal/Sperre.h"
#include "platform/journal/Verknuepfung.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

namespace {

bool da(const QString& pfad) { return AustauschPfadDa(pfad); }

// An existing file of that name whatever its case; the path as given otherwise. *gesehen: a file
// stood at the name as given when it was looked at.
QString vorhanden(const QString& pfad, bool* gesehen = nullptr)
{
    if (gesehen)
        *gesehen = false;
    if (da(pfad)) {
        if (gesehen)
            *gesehen = true;
        return pfad;
    }
    const QFileInfo fi(pfad);
    // From the folder's names as the operation read them once (OrdnerNamen.h).
    if (const std::optional<QString> e = NameImOrdner(fi.path(), fi.fileName()))
        return QDir(fi.path()).filePath(*e);
    return pfad;
}

// A side-file name in `ordner` that no data file has, no other change uses and no one can
// guess (the file is then created as a new one only).
QString nebenName(const QString& ordner, const QString& name, const char* endung)
{
    return QDir(ordner).filePath(NebenDateiName(name + QLatin1String(endung)));
}

QString relativ(const QString& ordner, const QString& pfad) { return QDir(ordner).relativeFilePath(pfad); }

// Whether a name relative to the change's folder stays in it: nothing outside is looked at.
bool innen(const QString& rel)
{
    return !QDir::isAbsolutePath(rel) && rel != QLatin1String("..") && !rel.startsWith(QLatin1String("../"));
}

const QString kZeile = QStringLiteral("\r\n");

QString unfertigText(const QString& ordner)
{
    return QStringLiteral("Im Ordner %1 ist eine frühere Änderung nicht abgeschlossen. Öffnen Sie die Daten erneut, "
                          "damit sie zu Ende geführt wird.")
        .arg(ordner);
}

// A change left unfinished in the folder keeps this one from beginning: one this program is
// making (it holds its lock), or one left over (its lock free). A left-over one is taken over
// first where this program holds the data set's write lock for the folder, and the user is
// told; `ausser`: a refused journal that this change replaces. False, with *fehler, when one
// stays. Asked before this change takes its own lock.
bool frei(const QString& ordner, const QString& ausser, QString* fehler, const JournalOrte* orte = nullptr)
{
    const auto eigenesDa = [&](bool zurueck) {
        return orte ? AustauschPlatzDa(orte->platz(JournalName(zurueck))) : da(QDir(ordner).filePath(JournalName(zurueck)));
    };
    // Left over, or neither known to run nor left over: nothing is written over such a change.
    QString unbestimmt;
    const auto offen = [&] {
        QStringList namen;
        unbestimmt.clear();
        for (const JournalLage& l : JournalLagenUnterSchreibsperre(ordner)) {
            if (l.journal == ausser)
                continue;
            if (l.lage.art == AenderungsLage::Liegengeblieben)
                namen << l.journal;
            else if (l.lage.art == AenderungsLage::Unbestimmt && unbestimmt.isEmpty())
                unbestimmt = JournalUnbestimmtText(ordner, l);
        }
        // This program's own change: one that runs, or one it could not take back.
        for (const bool zurueck : {false, true})
            if (!namen.contains(JournalName(zurueck)) && eigenesDa(zurueck) && JournalName(zurueck) != ausser)
                namen << JournalName(zurueck);
        return namen;
    };
    QStringList namen = offen();
    const JournalAufnahme& a = journalAufnahme();
    if (!namen.isEmpty() && ausser.isEmpty() && a.erlaubt && a.erlaubt(ordner)) {
        const JournalBericht b = JournalLiegengebliebeneAufnehmen(ordner);
        if (b.ergebnis != JournalBericht::Nichts && a.melden)
            a.melden(ordner, b);
        namen = offen();
    }
    if (namen.isEmpty() && unbestimmt.isEmpty())
        return true;
    if (fehler)
        *fehler = !namen.isEmpty() ? unfertigText(ordner)
                                   : unbestimmt + kZeile
                + QStringLiteral("Ihre Änderung wird nicht ausgeführt, damit nichts über die unterbrochene Änderung "
                                 "geschrieben wird.");
    return false;
}

// The lock of this program's changes in the folder, for one change.
std::unique_ptr<JournalSperre> sperreNehmen(const JournalOrte& orte, QString* fehler)
{
    auto s = std::make_unique<JournalSperre>(orte.ordner());
    if (s->gehalten())
        return s;
    if (fehler)
        *fehler = s->fehler().isEmpty() ? unfertigText(orte.pfad()) : s->fehler();
    return nullptr;
}

// The rest of the file `f` from where it stands, to one byte past `grenze` at most (< 0: all of
// it): as much as the file said it holds at once, then on in pieces while it gives more.
QByteArray restLesen(QFile& f, qint64 grenze)
{
    if (grenze < 0)
        return f.readAll();
    QByteArray b = f.read(std::min(grenze, std::max<qint64>(f.size() - f.pos(), 0)) + 1);
    while (b.size() <= grenze && f.error() == QFileDevice::NoError) {
        const QByteArray mehr = f.read(std::min<qint64>(grenze + 1 - b.size(), 64 * 1024));
        if (mehr.isEmpty())
            break;
        b += mehr;
    }
    return b;
}

// A file's bytes (or those of its part from `ab` on, `laenge` of them); nullopt when it cannot
// be read, or is no plain file (a pipe put at a data file's name would hold the save for ever).
std::optional<QByteArray> bytesVon(const Ordnerplatz& platz, qint64 ab, qint64 laenge)
{
    // The operation's open of the file may be handed on: read from where it is asked for.
    const int fd = GewoehnlicheDateiGeteiltAm(platz, O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    if (!f.seek(std::max<qint64>(ab, 0)))
        return std::nullopt;
    // A whole file to one byte past its kind's bound at most: one larger is not kept.
    const qint64 grenze = ab < 0 ? DatenDateiGrenzeAm(platz) : -1;
    const QByteArray b = ab >= 0 ? f.read(laenge) : restLesen(f, grenze);
    if (f.error() != QFileDevice::NoError || (grenze >= 0 && b.size() > grenze))
        return std::nullopt;
    return b;
}

// What the file just written at `platz` is (device and node), for the rename that names it; false
// with *fehler when nothing stands there as written.
bool geschriebenGesehen(const Ordnerplatz& platz, struct stat& st, QString* fehler)
{
    if (ArtAmPlatz(platz, &st) == PlatzArt::Datei)
        return true;
    if (fehler)
        *fehler = OrdnerFehlerText(platz.ordnerPfad(), ENOENT);
    return false;
}

JournalPlan mitBesitzer(JournalPlan plan)
{
    plan.besitzer.kennung = JournalKennung();
    plan.besitzer.rechner = JournalRechnerName();
    plan.besitzer.pid = QCoreApplication::applicationPid();
    return plan;
}

// Writes the journal under a side name and renames it into place, so that a journal is
// either absent or complete. `mit`: side files the journal names, written and synced together
// with it, before it takes its name.
// `auchSichern`: files written in place without waiting before, made durable with them: then all
// of them are written first and waited for together, once.
bool journalSchreiben(Dateizugriff& fs, const JournalOrte& orte, const QString& name, const JournalPlan& plan,
                      QString* fehler, QList<std::pair<const Ordnerplatz*, QByteArray>> mit = {}, bool sichern = true,
                      const std::function<bool(QString*)>& davor = {},
                      const std::optional<QList<const Ordnerplatz*>>& auchSichern = {})
{
    // Its side name and its name, in the change's folder as found.
    const Ordnerplatz& tmp = orte.platz(NebenDateiName(name + QLatin1String(".tmp")));
    // The journal's text first: side files beside one that never took its name show that the
    // change had not begun. `davor` runs once they stand, before the journal takes its name.
    const QByteArray text = JournalText(mitBesitzer(plan));
    const auto alleSchreiben = [&] {
        if (mit.isEmpty() && !auchSichern)
            return fs.schreibenAm(tmp, text, fehler);
        mit.prepend({&tmp, text});
        if (!auchSichern)
            return fs.schreibenAlleAm(mit, fehler);
        QList<const Ordnerplatz*> dateien = *auchSichern;
        for (const auto& [platz, inhalt] : std::as_const(mit))
            dateien << platz;
        return fs.schreibenAlleAmOhneWarten(mit, fehler) && fs.sichernAlleAm(dateien, fehler);
    };
    // Named as every written file is: the name then leads to the very text written.
    struct stat geschrieben {};
    if (!alleSchreiben() || (davor && !davor(fehler)) || !geschriebenGesehen(tmp, geschrieben, fehler)
        || !fs.einsetzenAm(tmp, orte.platz(name), geschrieben, fehler)) {
        fs.entfernenAm(tmp);
        return false;
    }
    if (sichern)
        fs.ordnerSichernIn(orte.ordner());
    return true;
}

} // namespace

// --- DateiAustausch -----------------------------------------------------------------------

DateiAustausch::DateiAustausch(Dateizugriff* fs, const QString& beschreibung)
    : m_fs(fs ? *fs : StandardDateizugriff()), m_beschreibung(beschreibung)
{
}

DateiAustausch::~DateiAustausch()
{
    if (m_ausgefuehrt)
        abschliessen();
    aufraeumen();
}

const OffenerOrdner& DateiAustausch::ordnerOffen(const QString& ordner)
{
    const QString schluessel = QDir::cleanPath(ordner);
    auto it = m_ordnerOffen.find(schluessel);
    if (it == m_ordnerOffen.end())
        it = m_ordnerOffen.emplace(schluessel, OffenerOrdner::oeffnen(schluessel)).first;
    return it->second;
}

QString DateiAustausch::finden(const QString& pfad)
{
    const QFileInfo fi(pfad);
    const OffenerOrdner& o = ordnerOffen(fi.path());
    // A file at the name as given is looked at in the folder as opened; only a name not there is
    // looked up without regard to case, in the folder's names as the operation read them once
    // (OrdnerNamen.h).
    const PlatzArt art = o ? ArtIn(o.fd(), DateinameBytes(fi.fileName()).constData()) : PlatzArt::Fehlt;
    if (art != PlatzArt::Fehlt && art != PlatzArt::Unbekannt)
        return pfad;
    if (const std::optional<QString> e = NameImOrdner(Ordnerplatz(o, fi.fileName())))
        return QDir(fi.path()).filePath(*e);
    return pfad;
}

void DateiAustausch::ersetzen(const QString& ziel, const QByteArray& inhalt, const QString& sicherung)
{
    Eintrag e;
    e.ziel = finden(ziel);
    e.inhalt = inhalt;
    e.sicherung = sicherung.isEmpty() ? QString() : finden(sicherung);
    m_eintraege << e;
}

void DateiAustausch::uebernehmen(const QString& ziel, const QString& quelle, const JournalPruefsumme& summe)
{
    Eintrag e;
    e.ziel = ziel;
    e.neu = quelle;
    e.schreiben = false;
    e.summe = summe;
    // Its folder opened as it is named, as every target's.
    ordnerOffen(QFileInfo(ziel).path());
    m_eintraege << e;
}

void DateiAustausch::entfernen(const QString& ziel)
{
    Eintrag e;
    e.art = JournalEintrag::Entfernen;
    e.ziel = finden(ziel);
    e.schreiben = false;
    m_eintraege << e;
}

void DateiAustausch::stagingOrdner(const OffenerOrdner& ordner)
{
    m_staging << ordner.pfad();
    m_stagingOffen.push_back(ordner.kopie());
}

QStringList DateiAustausch::ziele() const
{
    QStringList out;
    for (const Eintrag& e : m_eintraege)
        out << e.ziel;
    return out;
}

bool DateiAustausch::planen(JournalPlan& plan, QString* fehler)
{
    m_ordner = m_ordnerVorgabe.isEmpty() ? QFileInfo(m_eintraege.first().ziel).path() : QDir::cleanPath(m_ordnerVorgabe);
    plan = JournalPlan();
    plan.beschreibung = m_beschreibung;
    const auto draussen = [&] {
        if (fehler)
            *fehler = QStringLiteral("Eine Datei der Änderung liegt nicht im Ordner %1.").arg(m_ordner);
        return false;
    };
    // Every file's place from the folders opened as the change named them: the change's folder,
    // the subfolders its targets lie in, the staging folders as their maker opened them.
    m_plaetze = std::make_unique<JournalOrte>(ordnerOffen(m_ordner));
    for (const auto& [pfad, offen] : m_ordnerOffen) {
        const QString rel = relativ(m_ordner, pfad);
        if (rel != QLatin1String(".") && innen(rel))
            m_plaetze->unterordnerGeben(rel, offen);
    }
    for (qsizetype i = 0; i < m_staging.size(); ++i)
        if (const QString rel = relativ(m_ordner, m_staging.at(i)); innen(rel))
            m_plaetze->unterordnerGeben(rel, m_stagingOffen.at(size_t(i)));
    QSet<QString> gesehen;
    for (Eintrag& e : m_eintraege) {
        const QString name = QFileInfo(e.ziel).fileName();
        // The new content is written in the run's own folder (ausfuehren names it there).
        if (e.art == JournalEintrag::Ersetzen && e.schreiben)
            e.neu = nebenName(m_ordner, name, ".neu");
        e.alt = nebenName(m_ordner, name, ".alt");
        JournalEintrag j;
        j.art = e.art;
        j.ziel = relativ(m_ordner, e.ziel);
        j.neu = e.neu.isEmpty() ? QString() : relativ(m_ordner, e.neu);
        j.alt = relativ(m_ordner, e.alt);
        j.sicherung = e.sicherung.isEmpty() ? QString() : relativ(m_ordner, e.sicherung);
        // No file is looked at outside the folder (the plan would not read back either).
        if (!innen(j.ziel) || (!j.neu.isEmpty() && !innen(j.neu)) || (!j.sicherung.isEmpty() && !innen(j.sicherung)))
            return draussen();
        const Ordnerplatz& ziel = m_plaetze->platz(j.ziel);
        struct stat st {};
        const PlatzArt art = ArtAmPlatz(ziel, &st);
        j.hatteAlt = art != PlatzArt::Fehlt && art != PlatzArt::Unbekannt;
        // A folder where a file belongs is the user's, never moved aside or deleted.
        if (art == PlatzArt::Ordner) {
            if (fehler)
                *fehler = QStringLiteral("%1: keine gewöhnliche Datei, sondern ein Ordner").arg(QDir::toNativeSeparators(e.ziel));
            return false;
        }
        // What the load may put in the file's place, and what taking the change back may
        // remove: the checksum of the new content (a copied or restored folder keeps it, where
        // file numbers change). A file taken over from staging is read once for it, unless its
        // maker told what it wrote.
        if (e.art == JournalEintrag::Ersetzen && e.schreiben) {
            j.neuSumme = JournalPruefsummeVon(e.inhalt);
        } else if (e.art == JournalEintrag::Ersetzen) {
            const Ordnerplatz& neu = m_plaetze->platz(j.neu);
            const std::optional<JournalPruefsumme> s
                = e.summe.da() ? std::optional(e.summe) : JournalPruefsummeAmPlatz(neu, -1, 0, fehler);
            if (!s)
                return false;
            j.neuSumme = *s;
            if (!j.hatteAlt)
                j.angelegt = JournalDateiNummerAm(neu);
        }
        // The file the change replaces or deletes is bound to its checksum: a load deletes
        // only that very file. (A link to a folder has none.)
        if (j.hatteAlt && !(art == PlatzArt::Verknuepfung && StandAmPlatz(ziel, st, true) && S_ISDIR(st.st_mode))) {
            const std::optional<JournalPruefsumme> s = JournalPruefsummeAmPlatz(ziel, -1, 0, fehler);
            if (!s)
                return false;
            j.altSumme = *s;
        }
        const QString schluessel = j.ziel.toCaseFolded();
        if (gesehen.contains(schluessel)) {
            if (fehler)
                *fehler = QStringLiteral("%1 soll zweimal ersetzt werden.").arg(e.ziel);
            return false;
        }
        gesehen.insert(schluessel);
        plan.eintraege << j;
    }
    for (const QString& o : m_staging)
        plan.ordner << relativ(m_ordner, o);
    // The plan must read back as written: every name inside the folder.
    if (!JournalPlanLesbar(plan))
        return draussen();
    return true;
}

bool DateiAustausch::laufOrdnerNehmen(QString* fehler)
{
    // Under the change's lock: the run's own folder in the change's folder, where the new files
    // wait until they are renamed into place; the journal names them there.
    m_lauf = LaufOrdnerNeben(m_plaetze->ordner(), fehler);
    if (!m_lauf)
        return false;
    const QString lauf = m_lauf->name();
    m_plaetze->unterordnerGeben(lauf, m_lauf->offen());
    for (qsizetype i = 0; i < m_eintraege.size(); ++i) {
        Eintrag& e = m_eintraege[i];
        if (e.art != JournalEintrag::Ersetzen || !e.schreiben)
            continue;
        e.neu = nebenName(m_lauf->offen().pfad(), QFileInfo(e.ziel).fileName(), ".neu");
        m_plan.eintraege[i].neu = lauf + QLatin1Char('/') + QFileInfo(e.neu).fileName();
    }
    return true;
}

void DateiAustausch::aufraeumen()
{
    for (qsizetype i = 0; i < m_eintraege.size(); ++i) {
        Eintrag& e = m_eintraege[i];
        if (e.geschrieben) {
            // Written only once the plan found its place.
            if (m_plaetze && i < m_plan.eintraege.size())
                m_fs.entfernenAm(m_plaetze->platz(m_plan.eintraege.at(i).neu));
            else
                m_fs.entfernen(e.neu);
            e.geschrieben = false;
        }
    }
}

bool DateiAustausch::ausfuehren(QString* fehler)
{
    m_ausgefuehrt = false;
    m_einfach = false;
    if (m_eintraege.isEmpty())
        return true;
    if (!planen(m_plan, fehler))
        return false;
    if (!frei(m_ordner, m_abgelehnt, fehler, m_plaetze.get()))
        return false;
    // From the first side file on, the change holds its lock.
    m_sperre = sperreNehmen(*m_plaetze, fehler);
    if (!m_sperre)
        return false;
    if (!laufOrdnerNehmen(fehler)) {
        m_sperre.reset();
        return false;
    }
    // One file without a backup needs no journal: the rename replaces it in one step. (So a
    // single file written to a folder of the user's choice leaves no journal there either.)
    const Eintrag& erster = m_eintraege.first();
    if (m_eintraege.size() == 1 && m_staging.isEmpty() && erster.schreiben && erster.sicherung.isEmpty()
        && !m_beiseite) {
        Eintrag& e = m_eintraege.first();
        e.geschrieben = true;
        // The file's place as found: the new file made in the run's folder beside it and renamed
        // over it, checked to be the file written.
        const JournalEintrag& j = m_plan.eintraege.first();
        const Ordnerplatz& ziel = m_plaetze->platz(j.ziel);
        const Ordnerplatz& neu = m_plaetze->platz(j.neu);
        struct stat geschrieben {};
        if (!m_fs.schreibenAm(neu, e.inhalt, fehler) || !geschriebenGesehen(neu, geschrieben, fehler)
            || !m_fs.einsetzenAm(neu, ziel, geschrieben, fehler)) {
            aufraeumen();
            m_lauf.reset();
            m_sperre.reset();
            return false;
        }
        e.geschrieben = false;
        m_fs.ordnerSichernIn(m_plaetze->ordner());
        m_einfach = true;
        m_lauf.reset();
        m_sperre.reset();
        return true;
    }
    const auto staginWeg = [this] {
        for (const OffenerOrdner& o : m_stagingOffen)
            OrdnerSicherLeeren(o, OrdnerLeerenArt::Entfernen);
        m_lauf.reset();
        m_sperre.reset();
    };
    // 1. Every new file, complete and synced, beside its old one.
    QList<std::pair<const Ordnerplatz*, QByteArray>> neue;
    for (qsizetype i = 0; i < m_eintraege.size(); ++i) {
        Eintrag& e = m_eintraege[i];
        if (!e.schreiben)
            continue;
        e.geschrieben = true; // a failed write may leave a part behind
        neue.append({&m_plaetze->platz(m_plan.eintraege.at(i).neu), e.inhalt});
    }
    if (!m_fs.schreibenAlleAm(neue, fehler)) {
        aufraeumen();
        staginWeg();
        return false;
    }
    // A new file waits in the run's folder of the change's folder: one for a file of a subfolder
    // takes that file's rights, which its name cannot tell.
    for (const Eintrag& e : std::as_const(m_eintraege)) {
        if (!e.schreiben
            || QDir::cleanPath(QFileInfo(e.ziel).absolutePath()) == QDir::cleanPath(QFileInfo(m_ordner).absoluteFilePath()))
            continue;
        DateiRechteWie(m_lauf->offen(), QFileInfo(e.neu).fileName(), e.ziel);
    }
    // What each new file is as written (or as its maker left it in staging): what its rename
    // into place is checked against.
    for (qsizetype i = 0; i < m_eintraege.size(); ++i) {
        const JournalEintrag& j = m_plan.eintraege.at(i);
        if (j.art != JournalEintrag::Ersetzen || j.neu.isEmpty())
            continue;
        struct stat st {};
        if (!geschriebenGesehen(m_plaetze->platz(j.neu), st, fehler)) {
            aufraeumen();
            staginWeg();
            return false;
        }
        m_plaetze->geschriebenMerken(j.neu, st);
    }
    // 2. The plan, before the first rename.
    if (!journalSchreiben(m_fs, *m_plaetze, JournalName(false), m_plan, fehler)) {
        aufraeumen();
        staginWeg();
        return false;
    }
    // The refused change this one replaces goes out of the way: from now on this change's
    // journal tells what the folder is to hold.
    if (m_beiseite && !m_beiseite(fehler)) {
        rueckgaengig(nullptr);
        return false;
    }
    // 3. Into place, one after the other; a failure takes back the ones before.
    if (!JournalVorwaerts(m_fs, *m_plaetze, m_plan, fehler)) {
        rueckgaengig(nullptr);
        return false;
    }
    for (Eintrag& e : m_eintraege)
        e.geschrieben = false;
    m_ausgefuehrt = true;
    return true;
}

void DateiAustausch::rueckgaengig(QString* fehler)
{
    // From here on a load takes the change back rather than finishing it.
    QString name = JournalName(true);
    if (!m_fs.umbenennenAm(m_plaetze->platz(JournalName(false)), m_plaetze->platz(JournalName(true)), nullptr))
        name = JournalName(false);
    else
        m_fs.ordnerSichernIn(m_plaetze->ordner());
    if (JournalZurueck(m_fs, *m_plaetze, m_plan, fehler))
        JournalAbschliessen(m_fs, *m_plaetze, m_plan, name, fehler);
    for (Eintrag& e : m_eintraege)
        e.geschrieben = false;
    // Taken back, or left for another program to take back: either way no longer running.
    m_lauf.reset();
    m_sperre.reset();
}

bool DateiAustausch::zuruecknehmen(QString* fehler)
{
    if (m_einfach) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei %1 ist schon ersetzt.").arg(m_eintraege.first().ziel);
        return false;
    }
    if (!m_ausgefuehrt)
        return true;
    m_ausgefuehrt = false;
    QString f;
    rueckgaengig(&f);
    if (f.isEmpty())
        return true;
    if (fehler)
        *fehler = f;
    return false;
}

void DateiAustausch::abschliessen()
{
    if (m_ausgefuehrt && JournalAbschliessen(m_fs, *m_plaetze, m_plan, JournalName(false), nullptr)
        && journalAufnahme().geaendert) {
        QStringList dateien;
        for (const JournalEintrag& e : std::as_const(m_plan.eintraege))
            dateien << e.ziel;
        journalAufnahme().geaendert(m_ordner, dateien);
    }
    m_lauf.reset();
    m_sperre.reset();
    m_eintraege.clear();
    m_staging.clear();
    m_stagingOffen.clear();
    m_plaetze.reset();
    m_ordnerOffen.clear();
    m_ausgefuehrt = false;
    m_einfach = false;
}

// --- AenderungsKlammer --------------------------------------------------------------------

AenderungsKlammer::AenderungsKlammer(const QString& ordner, const QString& beschreibung, Dateizugriff* fs)
    : m_fs(fs ? *fs : StandardDateizugriff()), m_ordner(QDir::cleanPath(ordner))
{
    m_plan.beschreibung = beschreibung;
}

AenderungsKlammer::~AenderungsKlammer()
{
    if (m_offen)
        zuruecknehmen();
}

bool AenderungsKlammer::beginnen(const QStringList& dateien, QString* fehler)
{
    QList<KlammerTeil> teile;
    for (const QString& d : dateien)
        teile << KlammerTeil{d, -1, 0};
    return beginnen(teile, fehler);
}

namespace {

// The old content of the file `ziel` an AenderungsKlammer keeps for `teil` (the whole file, or the
// part's bytes); nullopt with *fehler when it cannot be kept. Only a plain file is kept: a pipe
// at the name would hold the change for ever, a device feed it without end; what stands there
// instead is named. A part written in place is never kept of a data file with a second name,
// which the write would change under that name too: refused before anything is begun.
std::optional<QByteArray> alteBytes(const Ordnerplatz& platz, const KlammerTeil& teil, QString* fehler)
{
    const QString& ziel = platz.pfad();
    int nr = 0;
    QString grund;
    struct stat st {};
    // Read from the place found: the operation's open of the file may be handed on.
    int fd = GewoehnlicheDateiGeteiltAm(platz, O_RDONLY, &nr, &grund, &st);
    if (fd >= 0 && teil.ab >= 0 && st.st_nlink > 1 && platz.imDatenordner()) {
        ::close(fd);
        fd = -1;
        nr = EMLINK;
        grund = ZweiterNameGrund();
    }
    QFile f;
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        if (fehler)
            *fehler = fd < 0 && GrundStattFehler(nr) ? QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(ziel), grund)
                                                     : DateiLesenFehlerText(ziel);
        return std::nullopt;
    }
    f.seek(std::max<qint64>(teil.ab, 0));
    errno = 0;
    // A whole file to one byte past its kind's bound at most (the open refused one larger; one
    // that grew meanwhile is refused here).
    const qint64 grenze = teil.ab < 0 ? DatenDateiGrenzeAm(platz) : -1;
    QByteArray inhalt = teil.ab >= 0 ? f.read(teil.laenge) : restLesen(f, grenze);
    if (f.error() != QFileDevice::NoError) {
        const int e = errno != 0 ? errno : EIO;
        if (fehler)
            *fehler = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(ziel), SystemFehlerGrund(e));
        return std::nullopt;
    }
    if (grenze >= 0 && inhalt.size() > grenze) {
        if (fehler)
            *fehler = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(ziel), DatenDateiZuGrossAm(platz, grenze, inhalt.size()));
        return std::nullopt;
    }
    return inhalt;
}

} // namespace

namespace {

// The files a change makes, open from their making until they have their names: then the
// operation keeps that open (KlammerDateiBehalten), and the change's write of each is handed it
// rather than opening the new file a second time.
class NeueDateienOffen {
public:
    NeueDateienOffen() = default;
    NeueDateienOffen(const NeueDateienOffen&) = delete;
    NeueDateienOffen& operator=(const NeueDateienOffen&) = delete;
    ~NeueDateienOffen()
    {
        for (const Offen& o : m_offen)
            if (o.fd >= 0)
                ::close(o.fd);
    }

    // Makes the empty file at the place `leer` (NeueDateiOeffnen) that is to stand at `ziel`, and
    // tells its number as what was made tells it, not looked up by its name again. False with
    // *fehler when it was not made.
    bool machen(const Ordnerplatz& leer, const QString& ziel, qint64& nummer, struct stat& st, QString* fehler)
    {
        const int fd = NeueDateiOeffnen(leer, fehler);
        if (fd < 0)
            return false;
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            if (ArtAmPlatz(leer, &st) != PlatzArt::Datei) {
                if (fehler)
                    *fehler = OrdnerFehlerText(leer.ordnerPfad(), ENOENT);
                return false;
            }
            nummer = qint64(st.st_ino);
            return true;
        }
        nummer = qint64(st.st_ino);
        m_offen.push_back({ziel, fd, quint64(st.st_dev), quint64(st.st_ino)});
        return true;
    }

    // Once each stands at its name. Handed on only while the name leads to that very file (its
    // device and node, asked when it is wanted): whatever was put there meanwhile is opened as
    // any file is.
    void behalten()
    {
        for (Offen& o : m_offen) {
            if (KlammerDateiBehalten(o.ziel, QFile::encodeName(QFileInfo(o.ziel).fileName()).constData(), o.fd,
                                     o.geraet, o.knoten, true))
                o.fd = -1;
        }
    }

private:
    struct Offen {
        QString ziel;
        int fd;
        quint64 geraet;
        quint64 knoten;
    };
    std::vector<Offen> m_offen;
};

} // namespace

bool AenderungsKlammer::beginnen(const QList<KlammerTeil>& teile, QString* fehler)
{
    m_plaetze = std::make_unique<JournalOrte>(m_ordner);
    m_orte.clear();
    if (!frei(m_ordner, QString(), fehler, m_plaetze.get()))
        return false;
    m_plan.eintraege.clear();
    m_gesichert.clear();
    m_bekannt.clear();
    m_umbenannt = false;
    // From the first copy on, the change holds its lock; what it writes before it names it waits
    // in the run's own folder of the change's folder.
    m_sperre = sperreNehmen(*m_plaetze, fehler);
    if (!m_sperre || !laufNehmen(fehler))
        return false;
    const QString lauf = m_lauf->offen().pfad();
    m_bereit.clear();
    // The side files, at their places in the change's folder.
    QList<const Ordnerplatz*> kopien;
    QList<std::pair<const Ordnerplatz*, QByteArray>> inhalte;
    // Files whose parts' new bytes are known now (written in place without waiting, each made
    // durable with the others).
    QList<const Ordnerplatz*> geplant;
    m_ohneWarten.clear();
    // Old files kept under a second name once the journal's text is written (the kept copy's
    // place, the file's).
    QList<std::pair<const Ordnerplatz*, const Ordnerplatz*>> zweitnamen;
    NeueDateienOffen neue;
    const auto weg = [&] {
        for (const Ordnerplatz* k : kopien)
            m_fs.entfernenAm(*k);
        m_bereit.clear();
        m_lauf.reset();
        m_sperre.reset();
    };
    // Nothing begun: what was made goes; `text` (when given) says why.
    const auto nein = [&](const QString& text = QString()) {
        if (fehler && !text.isEmpty())
            *fehler = text;
        weg();
        return false;
    };
    for (const KlammerTeil& teil : teile) {
        // Found as the change begins (its places are forgotten above): a file seen at its name
        // then is not looked for again.
        const Ort o = ort(teil.pfad);
        const QString& ziel = o.ziel;
        JournalEintrag j;
        j.ziel = relativ(m_ordner, ziel);
        if (!innen(j.ziel))
            return nein(QStringLiteral("Eine Datei der Änderung liegt nicht im Ordner %1.").arg(m_ordner));
        const Ordnerplatz& platz = m_plaetze->platz(j.ziel);
        j.hatteAlt = o.gesehen || AustauschPlatzDa(platz);
        // A part's copy names the byte it starts at, so that it is told from the whole file
        // wherever it is set aside.
        const QString name = QFileInfo(ziel).fileName();
        const QString alt = nebenName(m_ordner, teil.ab >= 0 ? QStringLiteral("%1@%2").arg(name).arg(teil.ab) : name, ".alt");
        j.alt = relativ(m_ordner, alt);
        if (teil.ab >= 0 && !j.hatteAlt)
            return nein(QStringLiteral("%1: Datei nicht gefunden.").arg(QDir::toNativeSeparators(ziel)));
        // Refused before anything is begun: the change could be neither made nor taken back.
        if (const QString linkZiel = LinkZielAusserhalb(platz); !linkZiel.isEmpty())
            return nein(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(ziel), LinkAusserhalbGrund(ziel, linkZiel)));
        struct stat stand {};
        if (j.hatteAlt && teil.inhalt && teil.ab < 0 && ArtAmPlatz(platz, &stand) == PlatzArt::Datei) {
            // Written whole with content known now: the new file waits beside its place from the
            // start, and the old one is kept under a second name, not copied. Its checksum from
            // the caller's reading of it where the file there is the one read, unchanged: a save
            // reads a remark file once, for its comparison and for its change.
            const bool gelesen = teil.alt && teil.alt->first.da() && DateiKennungVon(stand) == teil.alt->first
                && teil.alt->second.size() == teil.alt->first.groesse;
            const std::optional<JournalPruefsumme> summe
                = gelesen ? std::optional(JournalPruefsummeVon(teil.alt->second)) : JournalPruefsummeAmPlatz(platz, -1, 0, fehler);
            if (!summe)
                return nein();
            j.altSumme = *summe;
            j.neuSumme = summeVon(bekanntAls(j), *teil.inhalt);
            const QString neu = nebenName(lauf, name, ".neu");
            j.neu = relativ(m_ordner, neu);
            const Ordnerplatz& neuPlatz = m_plaetze->platz(j.neu);
            kopien << &neuPlatz << &m_plaetze->platz(j.alt);
            inhalte.append({&neuPlatz, *teil.inhalt});
            zweitnamen.append(std::pair<const Ordnerplatz*, const Ordnerplatz*>(&m_plaetze->platz(j.alt), &platz));
            m_bereit.insert(j.ziel.toCaseFolded(), neu);
        } else if (j.hatteAlt) {
            const std::optional<QByteArray> inhalt = alteBytes(platz, teil, fehler);
            if (!inhalt)
                return nein();
            // A part: only its old bytes are kept (a record of a large file).
            if (teil.ab >= 0)
                j.ab = teil.ab;
            j.altSumme = JournalPruefsummeVon(*inhalt);
            if (teil.ab >= 0 && teil.inhalt && teil.inhalt->size() == teil.laenge) {
                // What the change writes there is known from the journal's first text on.
                j.neuSumme = summeVon(bekanntAls(j), *teil.inhalt);
                geplant << &platz;
            } else {
                // Until the change writes it through itself or records its end, its own code may
                // write it.
                j.offen = true;
            }
            kopien << &m_plaetze->platz(j.alt);
            inhalte.append({kopien.last(), *inhalt});
        } else {
            // A file that does not exist yet is created by the change itself, empty, under a
            // side name first: the journal knows it by its number, so that taking the change
            // back removes that file and never one that stood there otherwise.
            const QString leer = nebenName(lauf, QFileInfo(ziel).fileName(), ".neu");
            j.neu = relativ(m_ordner, leer);
            // Made in the run's folder of the change's folder as the operation opened it; what it
            // is, is what takes its name.
            struct stat gemacht {};
            if (!neue.machen(m_plaetze->platz(j.neu), ziel, j.angelegt, gemacht, fehler))
                return nein();
            m_plaetze->geschriebenMerken(j.neu, gemacht);
            kopien << &m_plaetze->platz(j.neu);
            j.neuSumme = JournalPruefsummeVon(QByteArray());
        }
        m_plan.eintraege << j;
    }
    if (!JournalPlanLesbar(m_plan))
        return nein(QStringLiteral("Eine Datei der Änderung liegt nicht im Ordner %1.").arg(m_ordner));
    // The copies, the new files waiting and the journal, synced together; the old files kept
    // under their second names (where the file system cannot, copied); the journal takes its
    // name after them.
    const auto zweitnamenGeben = [&](QString* f) {
        for (const auto& [alt, ziel] : std::as_const(zweitnamen)) {
            if (m_fs.verknuepfenAm(*ziel, *alt, nullptr))
                continue;
            const std::optional<QByteArray> bytes = bytesVon(*ziel, -1, 0);
            if (!bytes || !m_fs.schreibenAm(*alt, *bytes, f))
                return false;
        }
        return true;
    };
    // A change whose parts' new bytes are all known waits for the disk once for its copies,
    // the new files and the journal, and once for what it writes in place (abschliessen); what
    // its caller wrote into those files just before (a file extended for a record) is made
    // durable with them.
    m_geplant = !geplant.isEmpty();
    if (!journalSchreiben(m_fs, *m_plaetze, JournalName(true), m_plan, fehler, inhalte, true, zweitnamenGeben,
                          m_geplant ? std::optional<QList<const Ordnerplatz*>>(geplant) : std::nullopt))
        return nein();
    m_offen = true;
    if (!neueEinsetzen(fehler)) {
        zuruecknehmen();
        return false;
    }
    neue.behalten();
    return true;
}

bool AenderungsKlammer::laufNehmen(QString* fehler)
{
    // Under the change's lock: the run's own folder in the change's folder, where what the change
    // writes before it names it waits; the journal names it there.
    m_lauf = LaufOrdnerNeben(m_plaetze->ordner(), fehler);
    if (!m_lauf) {
        m_sperre.reset();
        return false;
    }
    m_plaetze->unterordnerGeben(m_lauf->name(), m_lauf->offen());
    return true;
}

bool AenderungsKlammer::neueEinsetzen(QString* fehler)
{
    // What the new files waiting for their write are as written: what takes their names.
    for (const JournalEintrag& j : std::as_const(m_plan.eintraege)) {
        if (j.neu.isEmpty() || j.angelegt >= 0)
            continue;
        struct stat st {};
        if (!geschriebenGesehen(m_plaetze->platz(j.neu), st, fehler))
            return false;
        m_plaetze->geschriebenMerken(j.neu, st);
    }
    // The created files into their places, each the very file made.
    for (const JournalEintrag& j : std::as_const(m_plan.eintraege)) {
        if (j.angelegt >= 0
            && !m_fs.einsetzenAm(m_plaetze->platz(j.neu), m_plaetze->platz(j.ziel), *m_plaetze->gesehen(j.neu), fehler))
            return false;
    }
    return true;
}

bool AenderungsKlammer::dazunehmen(const QList<KlammerTeil>& teile, QString* fehler)
{
    const auto nein = [fehler](const QString& text) {
        if (fehler)
            *fehler = text;
        return false;
    };
    if (!m_offen)
        return nein(QStringLiteral("Die Änderung in %1 ist nicht begonnen.").arg(QDir::toNativeSeparators(m_ordner)));
    JournalPlan plan = m_plan;
    QList<std::pair<const Ordnerplatz*, QByteArray>> kopien;
    for (const KlammerTeil& teil : teile) {
        const Ort& o = ort(teil.pfad);
        const QString ziel = o.ziel;
        if (!o.platz)
            return nein(QStringLiteral("Eine Datei der Änderung liegt nicht im Ordner %1.").arg(m_ordner));
        const Ordnerplatz& platz = *o.platz;
        if (teil.ab < 0 || !teil.inhalt || teil.inhalt->size() != teil.laenge || !AustauschPlatzDa(platz))
            return nein(QStringLiteral("%1: Datei nicht gefunden.").arg(QDir::toNativeSeparators(ziel)));
        if (const QString linkZiel = LinkZielAusserhalb(platz); !linkZiel.isEmpty())
            return nein(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(ziel), LinkAusserhalbGrund(ziel, linkZiel)));
        const std::optional<QByteArray> alt = alteBytes(platz, teil, fehler);
        if (!alt)
            return false;
        if (alt->size() != teil.laenge)
            return nein(QStringLiteral("%1: Die Datei ist kürzer als erwartet.").arg(QDir::toNativeSeparators(ziel)));
        JournalEintrag j;
        j.ziel = relativ(m_ordner, ziel);
        j.hatteAlt = true;
        j.ab = teil.ab;
        const QString kopie = nebenName(m_ordner, QStringLiteral("%1@%2").arg(QFileInfo(ziel).fileName()).arg(teil.ab), ".alt");
        j.alt = relativ(m_ordner, kopie);
        j.altSumme = JournalPruefsummeVon(*alt);
        j.neuSumme = summeVon(bekanntAls(j), *teil.inhalt);
        plan.eintraege << j;
        kopien.append({&m_plaetze->platz(j.alt), *alt});
    }
    if (kopien.isEmpty())
        return true;
    if (!JournalPlanLesbar(plan))
        return nein(QStringLiteral("Ein Teil der Änderung in %1 überschneidet sich mit einem, den sie schon hält.")
                        .arg(QDir::toNativeSeparators(m_ordner)));
    // The copies and the journal that names them, synced together; its new name made durable
    // before the first of the parts is written.
    if (!journalSchreiben(m_fs, *m_plaetze, JournalName(true), plan, fehler, kopien, true)) {
        for (const auto& [kopie, bytes] : std::as_const(kopien))
            m_fs.entfernenAm(*kopie);
        return false;
    }
    m_plan = plan;
    // Their new bytes are in the journal: written without waiting, made durable together before
    // the journal goes.
    m_geplant = true;
    return true;
}

const AenderungsKlammer::Ort& AenderungsKlammer::ort(const QString& pfad) const
{
    auto it = m_orte.constFind(pfad);
    if (it != m_orte.constEnd())
        return *it;
    Ort o;
    if (const QString rel = relativ(m_ordner, pfad); m_plaetze && innen(rel) && rel != QLatin1String(".")) {
        // From the change's folder as it was opened: a file at the name as given is taken as it
        // stands; another spelling is looked for in that folder, never by its path.
        o.ziel = pfad;
        o.platz = &m_plaetze->platz(rel);
        o.gesehen = AustauschPlatzDa(*o.platz);
        if (!o.gesehen) {
            if (const std::optional<QString> e = NameImOrdner(*o.platz)) {
                o.ziel = QDir(QFileInfo(pfad).path()).filePath(*e);
                o.platz = &m_plaetze->platz(relativ(m_ordner, o.ziel));
            }
        }
    } else {
        o.ziel = vorhanden(pfad, &o.gesehen);
    }
    o.name = relativ(m_ordner, o.ziel).toCaseFolded();
    return *m_orte.insert(pfad, o);
}

bool AenderungsKlammer::schreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler)
{
    return schreibenAlle({{pfad, inhalt}}, fehler);
}

bool AenderungsKlammer::schreibenAn(const QString& pfad, qint64 ab, const QByteArray& inhalt, QString* fehler)
{
    bool bekannt = false;
    if (!vermerken({{pfad, ab, inhalt}}, false, fehler, &bekannt))
        return false;
    // At the place found as the change began. Bytes the journal knew from its first text on wait
    // for the disk with the change's others.
    const Ordnerplatz* platz = ort(pfad).platz;
    if (bekannt && m_geplant && platz) {
        if (!m_fs.schreibenAnAmOhneWarten(*platz, ab, inhalt, fehler))
            return false;
        m_ohneWarten << platz;
    } else if (platz ? !m_fs.schreibenAnAm(*platz, ab, inhalt, fehler) : !m_fs.schreibenAn(pfad, ab, inhalt, fehler)) {
        return false;
    }
    m_gesichert.insert(name(pfad));
    return true;
}

bool AenderungsKlammer::vermerken(const QList<KlammerSchrift>& schriften, bool zuletzt, QString* fehler, bool* bekannt)
{
    if (bekannt)
        *bekannt = false;
    if (!m_offen)
        return true;
    bool neu = false;
    bool gefunden = false;
    // Each write's name looked up once, not once for every file of the change.
    QStringList namen;
    namen.reserve(schriften.size());
    for (const KlammerSchrift& s : schriften)
        namen << name(s.pfad);
    for (JournalEintrag& e : m_plan.eintraege) {
        const Ordnerplatz& ziel = m_plaetze->platz(e.ziel);
        const qint64 laenge = e.ab >= 0 ? e.altSumme.groesse : -1;
        const QString zielName = e.ziel.toCaseFolded();
        std::optional<JournalPruefsumme> summe;
        for (qsizetype i = 0; i < schriften.size(); ++i) {
            const KlammerSchrift& s = schriften.at(i);
            if (namen.at(i) != zielName)
                continue;
            // Another part of the file than the one written.
            if (s.ab >= 0 && e.ab >= 0 && (s.ab >= e.ab + laenge || e.ab >= s.ab + s.inhalt.size()))
                continue;
            if (s.ab < 0 && e.ab < 0) {
                summe = summeVon(bekanntAls(e), s.inhalt);
                continue;
            }
            gefunden = true;
            // The whole part written: its bytes are those written.
            if (s.ab >= 0 && s.ab == e.ab && s.inhalt.size() == laenge) {
                summe = summeVon(bekanntAls(e), s.inhalt);
                continue;
            }
            // A part written into the file, or the file into the part: what the entry's bytes
            // will be once it is written.
            std::optional<QByteArray> bytes = s.ab < 0 ? std::optional<QByteArray>(QByteArray()) : bytesVon(ziel, e.ab, laenge);
            if (!bytes) {
                if (fehler)
                    *fehler = QStringLiteral("%1 ist nicht lesbar.").arg(QDir::toNativeSeparators(ziel.pfad()));
                return false;
            }
            const qint64 basis = e.ab >= 0 ? e.ab : 0;
            if (s.ab < 0) {
                *bytes = s.inhalt.mid(basis, laenge >= 0 ? laenge : -1);
            } else {
                const qint64 von = std::max(basis, s.ab);
                const qint64 bis = std::min(s.ab + s.inhalt.size(), laenge >= 0 ? basis + laenge : s.ab + s.inhalt.size());
                if (bytes->size() < bis - basis)
                    bytes->resize(bis - basis, '\0');
                for (qint64 i = von; i < bis; ++i)
                    (*bytes)[i - basis] = s.inhalt.at(i - s.ab);
            }
            summe = JournalPruefsummeVon(*bytes);
        }
        if (!summe && zuletzt && e.offen) {
            // The change's end: what its own code wrote into the file, if anything (none where
            // no plain file stands there).
            summe = JournalPruefsummeAmPlatz(ziel, e.ab, std::max<qint64>(laenge, 0));
            if (summe && *summe == e.altSumme)
                summe.reset();
        }
        if (summe && !(e.neuSumme == *summe)) {
            e.neuSumme = *summe;
            neu = true;
        }
        if (e.offen && (summe || zuletzt)) {
            e.offen = false;
            neu = true;
        }
    }
    if (bekannt)
        *bekannt = gefunden && !neu;
    // The journal's text is synced before the write it announces; its new name is made durable
    // with the change's other renames before the journal goes.
    return !neu || journalSchreiben(m_fs, *m_plaetze, JournalName(true), m_plan, fehler, {}, false);
}

QString AenderungsKlammer::bekanntAls(const JournalEintrag& e)
{
    return e.ab < 0 ? e.ziel.toCaseFolded() : e.ziel.toCaseFolded() + QLatin1Char('@') + QString::number(e.ab);
}

JournalPruefsumme AenderungsKlammer::summeVon(const QString& schluessel, const QByteArray& inhalt)
{
    // The same bytes are told by comparing them, which costs a fraction of their checksum; the
    // caller usually hands on the very bytes it gave, which compare at once.
    const auto it = m_bekannt.constFind(schluessel);
    if (it != m_bekannt.constEnd() && it->inhalt.size() == inhalt.size()
        && (it->inhalt.constData() == inhalt.constData() || it->inhalt == inhalt))
        return it->summe;
    const JournalPruefsumme summe = JournalPruefsummeVon(inhalt);
    m_bekannt.insert(schluessel, {inhalt, summe});
    return summe;
}

bool AenderungsKlammer::schreibenAlle(const QList<std::pair<QString, QByteArray>>& dateien, QString* fehler)
{
    // A file written beside its place at beginnen only takes its place when this is the content
    // the journal knows for it; written otherwise, what waits goes and it is written anew.
    QHash<QString, QString> bereit;
    for (const auto& [pfad, inhalt] : dateien) {
        const QString n = name(pfad);
        const QString wartet = m_bereit.take(n);
        if (wartet.isEmpty())
            continue;
        const auto e = std::find_if(m_plan.eintraege.cbegin(), m_plan.eintraege.cend(),
                                    [&n](const JournalEintrag& x) { return x.ziel.toCaseFolded() == n; });
        if (e != m_plan.eintraege.cend() && e->neuSumme == summeVon(n, inhalt))
            bereit.insert(n, wartet);
        else
            m_fs.entfernen(wartet);
    }
    QList<KlammerSchrift> schriften;
    for (const auto& [pfad, inhalt] : dateien)
        schriften << KlammerSchrift{pfad, -1, inhalt};
    if (!vermerken(schriften, false, fehler))
        return false;
    // Each file whole beside its place, then renamed over it: a kill leaves it as it was or as
    // written, never cut short. A file that is a link is written through it, in place; so is
    // a file the change created, which the journal knows by its number while it lives. Each
    // file's place is found once, its side file made beside it in the folder so found and
    // renamed from there to there.
    QSet<QString> angelegt;
    for (const JournalEintrag& e : std::as_const(m_plan.eintraege))
        if (e.angelegt >= 0)
            angelegt.insert(e.ziel.toCaseFolded());
    struct Umbenennung {
        const Ordnerplatz* von;
        const Ordnerplatz* nach;
        struct stat geschrieben {};
    };
    std::vector<Umbenennung> umbenennen;
    // Places made here: the side files in the run's folders beside their files, and the files
    // outside the change's folder (none found for them as it began).
    std::vector<std::unique_ptr<Ordnerplatz>> hier;
    const auto neuerPlatz = [&](auto&&... wo) {
        hier.push_back(std::make_unique<Ordnerplatz>(wo...));
        return hier.back().get();
    };
    // The run's own folder of each file's folder (the change's own for its files; one for a
    // subfolder, so that a side file takes the rights its file's folder gives), held for the write.
    std::vector<std::shared_ptr<const LaufOrdner>> laeufe;
    const auto laufBei = [&](const Ordnerplatz& nach) -> const LaufOrdner* {
        std::shared_ptr<const LaufOrdner> l = LaufOrdnerNeben(nach.ordner(), nach.ordnerPfad(), fehler);
        if (l)
            laeufe.push_back(l);
        return l.get();
    };
    QList<std::pair<const Ordnerplatz*, QByteArray>> neben;
    QList<std::pair<const Ordnerplatz*, QByteArray>> vorOrt;
    for (const auto& [pfad, inhalt] : dateien) {
        const Ort o = ort(pfad);
        const QString& ziel = o.ziel;
        const QString& schluessel = o.name;
        const Ordnerplatz* nach = o.platz;
        if (!nach)
            nach = neuerPlatz(ziel);
        const QString wartet = bereit.value(schluessel);
        if (wartet.isEmpty() && (ArtAmPlatz(*nach) == PlatzArt::Verknuepfung || angelegt.contains(schluessel))) {
            vorOrt.append({nach, inhalt});
            continue;
        }
        // What waits lies in the run's folder of the change's folder as it began; a side file made
        // now in the run's folder beside its file, in the folder its place opened.
        const Ordnerplatz* von = nullptr;
        if (!wartet.isEmpty() && m_plaetze) {
            von = &m_plaetze->platz(relativ(m_ordner, wartet));
        } else if (!wartet.isEmpty()) {
            von = neuerPlatz(*nach, wartet);
        } else {
            const LaufOrdner* lauf = laufBei(*nach);
            if (!lauf)
                return false;
            von = neuerPlatz(lauf->offen(), NebenDateiName(QFileInfo(ziel).fileName() + QLatin1String(".neu")));
        }
        Umbenennung u{von, nach};
        if (!wartet.isEmpty()) {
            const struct stat* g = m_plaetze ? m_plaetze->gesehen(relativ(m_ordner, wartet)) : nullptr;
            if (!g && !geschriebenGesehen(*von, u.geschrieben, fehler))
                return false;
            if (g)
                u.geschrieben = *g;
        }
        umbenennen.push_back(u);
        if (wartet.isEmpty())
            neben.append({von, inhalt});
    }
    const auto nebenWeg = [&] {
        for (const Umbenennung& u : umbenennen)
            m_fs.entfernenAm(*u.von);
    };
    // One file (a save of one file) is written as one, several together.
    const auto alle = [&](const QList<std::pair<const Ordnerplatz*, QByteArray>>& liste) {
        return liste.isEmpty()
            || (liste.size() == 1 ? m_fs.schreibenAm(*liste.first().first, liste.first().second, fehler)
                                  : m_fs.schreibenAlleAm(liste, fehler));
    };
    if (!alle(neben)) {
        nebenWeg();
        return false;
    }
    // What each side file written now is: what takes its file's name.
    for (Umbenennung& u : umbenennen) {
        if (u.geschrieben.st_ino == 0 && !geschriebenGesehen(*u.von, u.geschrieben, fehler)) {
            nebenWeg();
            return false;
        }
    }
    for (const Umbenennung& u : umbenennen) {
        if (!m_fs.einsetzenAm(*u.von, *u.nach, u.geschrieben, fehler)) {
            nebenWeg();
            return false;
        }
    }
    m_umbenannt = m_umbenannt || !umbenennen.empty();
    if (!alle(vorOrt))
        return false;
    for (const auto& [pfad, inhalt] : dateien)
        m_gesichert.insert(name(pfad));
    return true;
}

bool AenderungsKlammer::abschliessen()
{
    if (!m_offen)
        return true;
    // The files changed in place must be on the disk before the way back goes; those written
    // through the change are already, or are now, together.
    if (!m_ohneWarten.isEmpty()) {
        if (!m_fs.sichernAlleAm(m_ohneWarten, nullptr))
            return false;
        m_ohneWarten.clear();
    }
    for (const JournalEintrag& e : m_plan.eintraege) {
        if (m_gesichert.contains(e.ziel.toCaseFolded()))
            continue;
        if (const int fd = GewoehnlicheDateiGeteiltAm(m_plaetze->platz(e.ziel), O_RDONLY); fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    // The end recorded: what its own code wrote into its files, and that it writes no more; a
    // kill before the journal goes then finds every file as the journal knows it.
    if (std::any_of(m_plan.eintraege.cbegin(), m_plan.eintraege.cend(), [](const JournalEintrag& e) { return e.offen; })
        && !vermerken({}, true, nullptr))
        return false;
    // The renames of the change stand before the journal goes.
    if (m_umbenannt)
        m_fs.ordnerSichernIn(m_plaetze->ordner());
    m_offen = false;
    // The journal first: without it the copies are side files that a load sets aside, while
    // copies gone before their journal would make a load take back only a part.
    // Removing the journal is the moment the change stands.
    // The journal and the change's side files lie in its folder, as found when it began.
    if (!m_fs.entfernenAm(m_plaetze->platz(JournalName(true)))) {
        m_offen = true;
        return false;
    }
    m_fs.ordnerSichernIn(m_plaetze->ordner());
    for (const JournalEintrag& e : m_plan.eintraege)
        m_fs.entfernenAm(m_plaetze->platz(e.alt));
    // New files that waited for a write that never came.
    for (const QString& wartet : std::as_const(m_bereit))
        m_fs.entfernenAm(m_plaetze->platz(relativ(m_ordner, wartet)));
    m_bereit.clear();
    m_bekannt.clear();
    if (journalAufnahme().geaendert) {
        QStringList dateien;
        for (const JournalEintrag& e : std::as_const(m_plan.eintraege))
            dateien << e.ziel;
        journalAufnahme().geaendert(m_ordner, dateien);
    }
    m_lauf.reset();
    m_sperre.reset();
    m_plaetze.reset();
    m_orte.clear(); // their places lay in the folder let go
    m_ohneWarten.clear();
    return true;
}

bool AenderungsKlammer::zuruecknehmen(QString* fehler)
{
    if (!m_offen)
        return true;
    m_offen = false;
    const bool ok = JournalZurueck(m_fs, *m_plaetze, m_plan, fehler)
        && JournalAbschliessen(m_fs, *m_plaetze, m_plan, JournalName(true), fehler);
    // Taken back, or left for the next load or another program to take back.
    m_lauf.reset();
    m_sperre.reset();
    m_plaetze.reset();
    m_orte.clear(); // their places lay in the folder let go
    m_ohneWarten.clear();
    return ok;
}

} // namespace velto
