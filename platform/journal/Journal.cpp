#include "platform/journal/Journal.h"
#include "platform/journal/JournalText.h"
#include "platform/journal/Dateizugriff.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerLeeren.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/journal/Sperre.h"
#include "platform/journal/Verknuepfung.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <QSysInfo>
#include <QUuid>
#include <csignal>
#include <cctype>
#include <cerrno>
#include <functional>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velto {

using namespace journalintern;

QString JournalName(bool zurueck, const QString& kennung)
{
    const QString basis = zurueck ? JournalZurueckName : JournalDateiName;
    return kennung.isEmpty() ? basis : basis + QLatin1Char('.') + kennung;
}

QString JournalRechnerName()
{
    const QString r = QSysInfo::machineHostName();
    return r.isEmpty() ? QStringLiteral("?") : r;
}

bool JournalProzessLaeuft(qint64 pid)
{
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

namespace journalintern {

JournalAufnahme& aufnahme()
{
    static JournalAufnahme a;
    return a;
}

// The token of a journal name, or of a side file ".velto-tmp-<token>-..."; empty for none.
bool journalName(const QString& name, bool& zurueck, QString& kennung)
{
    for (const bool z : {true, false}) {
        const QString basis = z ? JournalZurueckName : JournalDateiName;
        if (name.compare(basis, Qt::CaseInsensitive) == 0) {
            zurueck = z;
            kennung.clear();
            return true;
        }
        if (name.startsWith(basis + QLatin1Char('.'), Qt::CaseInsensitive)) {
            kennung = name.mid(basis.size() + 1);
            if (kennung.isEmpty() || kennung.contains(QLatin1Char('.')) || kennung.contains(QLatin1Char('/')))
                return false;
            zurueck = z;
            return true;
        }
    }
    return false;
}

QString nebenKennung(const QString& name)
{
    const QString rest = name.mid(AustauschNebenPraefix.size());
    const qsizetype strich = rest.indexOf(QLatin1Char('-'));
    return strich <= 0 ? QString() : rest.left(strich);
}

} // namespace journalintern

QString JournalNamensKennung(const QString& journal)
{
    bool zurueck = false;
    QString kennung;
    return journalName(journal, zurueck, kennung) ? kennung : QString();
}

void setJournalAufnahme(JournalAufnahme a) { aufnahme() = std::move(a); }
const JournalAufnahme& journalAufnahme() { return aufnahme(); }

bool JournalBesitzerLebt(const QString& ordner, const JournalBesitzer& b)
{
    return JournalAenderungsLage(ordner, b).art != AenderungsLage::Liegengeblieben;
}

AenderungsLage JournalAenderungsLage(const QString& ordner, const JournalBesitzer& b)
{
    if (b.kennung.isEmpty())
        return {};
    AenderungsLage lage;
    // This program's own change, or one it is taking over just now.
    if (JournalSperreHierGehalten(ordner, b.kennung)) {
        lage.art = AenderungsLage::Laeuft;
        return lage;
    }
    const JournalSperrZustand z = JournalSperreZustand(ordner, b.kennung);
    const QString wer = b.rechner.isEmpty() ? QString()
                                            : QStringLiteral(" (laut Protokoll auf dem Rechner %1, Prozess %2)")
                                                  .arg(b.rechner)
                                                  .arg(b.pid);
    switch (z.art) {
    case JournalSperrZustand::Frei:
        return lage;
    case JournalSperrZustand::Gehalten:
        if (!aufnahme().erlaubt || !aufnahme().erlaubt(QDir::cleanPath(ordner))) {
            lage.art = AenderungsLage::Laeuft;
            return lage;
        }
        lage.art = AenderungsLage::Unbestimmt;
        lage.grund = QStringLiteral("Ihre Sperrdatei %1 hält ein Programm, das den Datenbestand nicht ändern kann, "
                                    "denn dessen Schreibsperre hält dieses Programm; es hängt vermutlich.")
                         .arg(QDir::toNativeSeparators(QDir(ordner).filePath(JournalSperrName(b.kennung))));
        lage.abhilfe = QStringLiteral("Der Koordinator kann dieses Programm%1 beenden; danach öffnen Sie die Daten "
                                      "erneut, und die Änderung wird abgeschlossen oder zurückgenommen.")
                           .arg(wer);
        return lage;
    case JournalSperrZustand::Unpruefbar:
        lage.art = AenderungsLage::Unbestimmt;
        lage.grund = z.grund;
        const QString sperrDatei = QDir::toNativeSeparators(QDir(ordner).filePath(JournalSperrName(b.kennung)));
        lage.abhilfe = z.fremderBesitzer
            ? QStringLiteral("Der Koordinator kann der Datei %1 Lese- und Schreibrecht für alle Benutzer des "
                             "Datenordners geben (oder die Daten als ihr Besitzer öffnen); danach öffnen Sie die Daten "
                             "erneut, und die Änderung wird abgeschlossen oder zurückgenommen.")
                  .arg(sperrDatei)
            : QStringLiteral("Arbeitet auf keinem Rechner mehr ein Programm mit diesem Datenbestand%1, kann der "
                             "Koordinator %2 entfernen; danach öffnen Sie die Daten erneut, und die Änderung wird "
                             "abgeschlossen oder zurückgenommen.")
                  .arg(wer, sperrDatei);
        return lage;
    }
    return lage;
}

// --- The places of a change ------------------------------------------------------------

struct JournalOrte::Daten {
    OffenerOrdner ordner;
    // The folders below it, each entered once (or given as its maker opened it), by their names
    // relative to it; those with a link at their name or on their way to it (not entered).
    std::map<QString, OffenerOrdner> unter;
    QSet<QString> ueberLink;
    std::map<QString, std::unique_ptr<Ordnerplatz>> plaetze;
    // What the new content at each place was when it was written or checked.
    std::map<QString, struct stat> geschrieben;
};

JournalOrte::JournalOrte(const QString& ordner) : m_d(std::make_unique<Daten>())
{
    m_d->ordner = OffenerOrdner::oeffnen(ordner);
}

JournalOrte::JournalOrte(const OffenerOrdner& ordner) : m_d(std::make_unique<Daten>())
{
    m_d->ordner = ordner.kopie();
}

JournalOrte::~JournalOrte() = default;

void JournalOrte::unterordnerGeben(const QString& rel, const OffenerOrdner& ordner)
{
    // A folder asked for already stays as it was found: its places lie in it.
    m_d->unter.try_emplace(rel, ordner.kopie());
}

const OffenerOrdner& JournalOrte::ordner() const { return m_d->ordner; }

const QString& JournalOrte::pfad() const { return m_d->ordner.pfad(); }

const OffenerOrdner& JournalOrte::unterordner(const QString& rel) const
{
    if (rel.isEmpty())
        return m_d->ordner;
    if (const auto it = m_d->unter.find(rel); it != m_d->unter.end())
        return it->second;
    const qsizetype schnitt = rel.lastIndexOf(QLatin1Char('/'));
    const QString oberer = schnitt > 0 ? rel.left(schnitt) : QString();
    const OffenerOrdner& oben = unterordner(oberer);
    const QString name = rel.mid(schnitt + 1);
    OffenerOrdner o = OffenerOrdner::unterordner(oben, name, false);
    if (m_d->ueberLink.contains(oberer)
        || (!o && oben && ArtIn(oben.fd(), DateinameBytes(name).constData()) == PlatzArt::Verknuepfung))
        m_d->ueberLink.insert(rel);
    return m_d->unter.emplace(rel, std::move(o)).first->second;
}

const Ordnerplatz& JournalOrte::platz(const QString& rel) const
{
    if (const auto it = m_d->plaetze.find(rel); it != m_d->plaetze.end())
        return *it->second;
    const qsizetype schnitt = rel.lastIndexOf(QLatin1Char('/'));
    const OffenerOrdner& o = unterordner(schnitt > 0 ? rel.left(schnitt) : QString());
    return *m_d->plaetze.emplace(rel, std::make_unique<Ordnerplatz>(o, rel.mid(schnitt + 1))).first->second;
}

void JournalOrte::geschriebenMerken(const QString& rel, const struct ::stat& stand) const
{
    m_d->geschrieben[rel] = stand;
}

const struct ::stat* JournalOrte::gesehen(const QString& rel) const
{
    const auto it = m_d->geschrieben.find(rel);
    return it == m_d->geschrieben.end() ? nullptr : &it->second;
}

bool JournalOrte::linkImWeg(const QString& rel, bool istZiel) const
{
    if (rel.isEmpty())
        return false;
    const qsizetype schnitt = rel.lastIndexOf(QLatin1Char('/'));
    if (schnitt > 0) {
        unterordner(rel.left(schnitt));
        if (m_d->ueberLink.contains(rel.left(schnitt)))
            return true;
    }
    return !istZiel && ArtAmPlatz(platz(rel)) == PlatzArt::Verknuepfung;
}

// --- The steps ----------------------------------------------------------------------------

namespace {


// A step never renames onto or from a path that a link leads elsewhere.
bool ohneLinks(const JournalOrte& orte, const JournalPlan& plan, QString* fehler)
{
    for (const JournalEintrag& e : plan.eintraege) {
        for (const QString* rel : {&e.ziel, &e.neu, &e.alt, &e.sicherung}) {
            if (orte.linkImWeg(*rel, rel == &e.ziel)) {
                if (fehler)
                    *fehler = QStringLiteral("%1 führt über eine Verknüpfung und wird nicht verändert.").arg(*rel);
                return false;
            }
        }
    }
    return true;
}

// The bytes of the kept copy at `p` (a part of a file), read only as a plain file; nullopt with
// *fehler naming it otherwise.
std::optional<QByteArray> kopieLesen(const Ordnerplatz& p, QString* fehler)
{
    QFile f;
    if (QString grund; !zumLesenAm(f, p, &grund)) {
        if (fehler)
            *fehler = lesenFehler(p.pfad(), grund);
        return std::nullopt;
    }
    return f.readAll();
}

} // namespace

bool JournalVorwaerts(Dateizugriff& fs, const QString& ordner, const JournalPlan& plan, QString* fehler)
{
    const JournalOrte orte(ordner);
    return JournalVorwaerts(fs, orte, plan, fehler);
}

bool JournalVorwaerts(Dateizugriff& fs, const JournalOrte& orte, const JournalPlan& plan, QString* fehler)
{
    if (!ohneLinks(orte, plan, fehler))
        return false;
    for (const JournalEintrag& e : plan.eintraege) {
        const Ordnerplatz& ziel = orte.platz(e.ziel);
        const Ordnerplatz& alt = orte.platz(e.alt);
        const bool wartet = e.art == JournalEintrag::Ersetzen && !e.neu.isEmpty() && daAm(orte.platz(e.neu));
        if (e.art == JournalEintrag::Ersetzen && !wartet)
            continue; // already in place
        if (e.hatteAlt && daAm(ziel) && !daAm(alt) && !fs.umbenennenAm(ziel, alt, fehler))
            return false;
        if (!wartet)
            continue;
        // The new content goes to its name checked against what was written (or what the
        // recovery's check found there): a file exchanged for it meanwhile never stands there.
        const Ordnerplatz& neu = orte.platz(e.neu);
        struct stat jetzt {};
        const struct stat* geschrieben = orte.gesehen(e.neu);
        if (!geschrieben && ArtAmPlatz(neu, &jetzt) != PlatzArt::Fehlt)
            geschrieben = &jetzt;
        if (!geschrieben) {
            if (fehler)
                *fehler = OrdnerFehlerText(neu.ordnerPfad(), ENOENT);
            return false;
        }
        if (!fs.einsetzenAm(neu, ziel, *geschrieben, fehler))
            return false;
    }
    fs.ordnerSichernIn(orte.ordner());
    return true;
}

bool JournalZurueck(Dateizugriff& fs, const QString& ordner, const JournalPlan& plan, QString* fehler,
                    QStringList* erledigt)
{
    const JournalOrte orte(ordner);
    return JournalZurueck(fs, orte, plan, fehler, erledigt);
}

bool JournalZurueck(Dateizugriff& fs, const JournalOrte& orte, const JournalPlan& plan, QString* fehler,
                    QStringList* erledigt)
{
    const auto vermerken = [erledigt](const QString& ziel) {
        if (erledigt && !erledigt->contains(ziel))
            *erledigt << ziel;
    };
    if (!ohneLinks(orte, plan, fehler))
        return false;
    for (qsizetype i = plan.eintraege.size() - 1; i >= 0; --i) {
        const JournalEintrag& e = plan.eintraege.at(i);
        const Ordnerplatz& ziel = orte.platz(e.ziel);
        const Ordnerplatz& alt = orte.platz(e.alt);
        const Ordnerplatz* neu = e.neu.isEmpty() ? nullptr : &orte.platz(e.neu);
        if (e.ab >= 0) {
            // The old bytes of a part changed in place go back where they were; the copy
            // stays until the change is closed, so this step can be repeated.
            if (daAm(alt)) {
                const std::optional<QByteArray> bytes = kopieLesen(alt, fehler);
                if (!bytes || !fs.schreibenAnAm(ziel, e.ab, *bytes, fehler))
                    return false;
                vermerken(e.ziel);
            }
            continue;
        }
        if (e.hatteAlt) {
            // The rename replaces a new file standing in the old one's place.
            if (daAm(alt)) {
                if (!fs.umbenennenAm(alt, ziel, fehler))
                    return false;
                vermerken(e.ziel);
            }
        } else if (e.art == JournalEintrag::Ersetzen && (!neu || !daAm(*neu)) && daAm(ziel)) {
            // A file the change added.
            if (!entfernenAm(fs, ziel, fehler))
                return false;
            vermerken(e.ziel);
        }
        if (neu && daAm(*neu) && !entfernenAm(fs, *neu, fehler))
            return false;
    }
    for (const QString& o : plan.ordner) {
        if (!ordnerEntfernen(fs, orte.platz(o), fehler))
            return false;
    }
    fs.ordnerSichernIn(orte.ordner());
    return true;
}

bool JournalAbschliessen(Dateizugriff& fs, const QString& ordner, const JournalPlan& plan, const QString& journal,
                         QString* fehler)
{
    const JournalOrte orte(ordner);
    return JournalAbschliessen(fs, orte, plan, journal, fehler);
}

bool JournalAbschliessen(Dateizugriff& fs, const JournalOrte& orte, const JournalPlan& plan, const QString& journal,
                         QString* fehler)
{
    for (const JournalEintrag& e : plan.eintraege) {
        const Ordnerplatz& alt = orte.platz(e.alt);
        if (!daAm(alt))
            continue;
        if (!e.sicherung.isEmpty()) {
            // Only now, with the change complete, does the old file replace an older backup.
            if (!fs.umbenennenAm(alt, orte.platz(e.sicherung), fehler))
                return false;
        } else if (!entfernenAm(fs, alt, fehler)) {
            return false;
        }
    }
    for (const QString& o : plan.ordner) {
        if (!ordnerEntfernen(fs, orte.platz(o), fehler))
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
    const bool vorwaerts = !journal.startsWith(JournalZurueckName, Qt::CaseInsensitive);
    if (mitSicherung || !vorwaerts)
        fs.ordnerSichernIn(orte.ordner());
    if (!entfernenAm(fs, orte.platz(journal), fehler))
        return false;
    if (!vorwaerts)
        fs.ordnerSichernIn(orte.ordner());
    return true;
}

} // namespace velto
