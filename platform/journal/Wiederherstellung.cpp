#include "platform/journal/Wiederherstellung.h"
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

namespace {

// When the file `st` tells of was last written, as QFileInfo tells it.
QDateTime geaendertAm(const struct stat& st)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

QString voll(const QString& ordner, const QString& rel)
{
    return ordner.endsWith(QLatin1Char('/')) ? ordner + rel : ordner + QLatin1Char('/') + rel;
}

// Makes the folder `pfad` where files of `ordner` are set aside and hands it on opened: one below
// `ordner` made from the folder as held (`oben`), each name on the way entered, never through a
// link put there; one elsewhere made from the nearest folder above it that stands, opened once.
// Not open (*fehler) when it cannot be.
OffenerOrdner ablageOrdnerMachen(const OffenerOrdner& oben, const QString& ordner, const QString& pfad, QString* fehler)
{
    const QString rel = QDir(ordner).relativeFilePath(pfad);
    if (rel.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(rel)) {
        QString steht = QDir::cleanPath(pfad);
        QStringList fehlt;
        while (!OrdnerVorhanden(steht) && !QDir(steht).isRoot()) {
            fehlt.prepend(QFileInfo(steht).fileName());
            steht = QFileInfo(steht).path();
        }
        OffenerOrdner basis = OffenerOrdner::oeffnen(steht);
        if (!basis || fehlt.isEmpty()) {
            if (!basis && fehler)
                *fehler = basis.fehler();
            return basis;
        }
        return OrdnerAnlegen(basis, fehlt.join(QLatin1Char('/')), fehler);
    }
    if (!oben) {
        if (fehler)
            *fehler = oben.fehler();
        return OffenerOrdner();
    }
    return rel == QLatin1String(".") ? oben.kopie() : OrdnerAnlegen(oben, rel, fehler);
}

// The first of "x.RTF", "x_2.RTF", "x_3.RTF", ... (`name` a name or a path) that `frei` finds
// not taken.
QString ersterFreier(const QString& name, const std::function<bool(const QString&)>& frei)
{
    if (frei(name))
        return name;
    const QString suffix = QFileInfo(name).suffix();
    const QString endung = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    const QString stamm = name.chopped(endung.size());
    for (int n = 2;; ++n) {
        const QString kandidat = stamm + QLatin1Char('_') + QString::number(n) + endung;
        if (frei(kandidat))
            return kandidat;
    }
}

std::function<void(const QString&)>& ablageOrdnerHaken()
{
    static std::function<void(const QString&)> haken;
    return haken;
}

// The folder `ziel` that files of `ordner` are set aside into, and the folders below it that
// they go to: each made (or entered) once and held opened, so that every file set aside lands in
// the folder made, whatever is put at its name meanwhile.
class Ablage {
public:
    Ablage(const QString& ordner, const QString& ziel)
        : m_ordner(ordner), m_ziel(QDir::cleanPath(ziel)), m_oben(OffenerOrdner::oeffnen(ordner))
    {
    }

    // The folder `rel` below the target ('/' between names; empty: the target itself), opened;
    // nullptr (*fehler) when it cannot be made.
    const OffenerOrdner* ordner(const QString& rel, QString* fehler)
    {
        if (const auto it = m_offen.find(rel); it != m_offen.end())
            return &it->second;
        const OffenerOrdner* ziel = rel.isEmpty() ? nullptr : ordner(QString(), fehler);
        if (!rel.isEmpty() && !ziel)
            return nullptr;
        const QString pfad = rel.isEmpty() ? m_ziel : voll(m_ziel, rel);
        OffenerOrdner o = ziel ? OrdnerAnlegen(*ziel, rel, fehler) : ablageOrdnerMachen(m_oben, m_ordner, m_ziel, fehler);
        if (!o)
            return nullptr;
        AblageOrdnerGemacht(pfad);
        const OffenerOrdner* gemacht = &m_offen.emplace(rel, std::move(o)).first->second;
        m_gemacht.push_back(gemacht);
        return gemacht;
    }

    // Where the file `rel` (a path below the target) goes: its folder, made and opened, and the
    // first name there not taken yet ("x.RTF", "x_2.RTF", ...). {nullptr, ...} (*fehler) when the
    // folder cannot be made.
    std::pair<const OffenerOrdner*, QString> platz(const QString& rel, QString* fehler)
    {
        const qsizetype schnitt = rel.lastIndexOf(QLatin1Char('/'));
        const OffenerOrdner* o = ordner(schnitt > 0 ? rel.left(schnitt) : QString(), fehler);
        if (!o)
            return {nullptr, QString()};
        return {o, ersterFreier(rel.mid(schnitt + 1), [o](const QString& n) {
                    const PlatzArt art = ArtIn(o->fd(), DateinameBytes(n).constData());
                    return art == PlatzArt::Fehlt || art == PlatzArt::Unbekannt;
                })};
    }

    // The folders made or entered, as opened, in the order they were; the folder set aside
    // from, as held.
    const std::vector<const OffenerOrdner*>& gemacht() const { return m_gemacht; }
    const OffenerOrdner& oben() const { return m_oben; }

private:
    QString m_ordner;
    QString m_ziel;
    OffenerOrdner m_oben;
    std::map<QString, OffenerOrdner> m_offen;
    std::vector<const OffenerOrdner*> m_gemacht;
};

} // namespace

// --- The check before a recovery ---------------------------------------------------------

namespace {

// Whether the file (or its part from `ab` on) holds what `summe` says; true when the journal
// kept no checksum.
bool passt(const Ordnerplatz& p, const JournalPruefsumme& summe, qint64 ab = -1, struct stat* gesehen = nullptr)
{
    if (!summe.da())
        return true;
    struct stat st {};
    if (ArtAmPlatz(p, &st) != PlatzArt::Datei || (ab < 0 && qint64(st.st_size) != summe.groesse))
        return false;
    if (gesehen)
        *gesehen = st;
    const std::optional<JournalPruefsumme> s = JournalPruefsummeAmPlatz(p, ab, summe.groesse);
    return s && *s == summe;
}

bool passt(const QString& pfad, const JournalPruefsumme& summe, qint64 ab = -1)
{
    return passt(Ordnerplatz(pfad), summe, ab);
}

// Whether a plain file stands at the place, a link followed as a reader follows it (*st: what
// it is).
bool dateiAm(const Ordnerplatz& p, struct stat& st)
{
    const PlatzArt art = ArtAmPlatz(p, &st);
    return art == PlatzArt::Datei
        || (art == PlatzArt::Verknuepfung && StandAmPlatz(p, st, true) && S_ISREG(st.st_mode));
}

// Whether the file at `ziel` is the one the change created (entry `e` of `plan`, which must
// carry the checksum of what the change wrote into it): it holds that, or is still empty as
// the change made it, or it is that very file (its number) written since the journal (cut
// short by a kill, or written by code that writes the file itself). A copy of the folder
// keeps the first two; the number alone never makes a file the change's own.
bool angelegteDatei(const Ordnerplatz& ziel, const JournalEintrag& e, const JournalPlan& plan)
{
    struct stat st {};
    if (ArtAmPlatz(ziel, &st) != PlatzArt::Datei || !e.neuSumme.da())
        return false;
    if (passt(ziel, e.neuSumme))
        return true;
    if (e.angelegt < 0)
        return false;
    if (st.st_size == 0)
        return true;
    if (qint64(st.st_ino) != e.angelegt)
        return false;
    // A file cut short by a kill while it was written was written after its journal; being
    // shorter than recorded alone shows nothing (any file is shorter than some other).
    return plan.geschrieben.isValid() && geaendertAm(st) >= plan.geschrieben;
}

// Whether the new content of entry `e`, which is not there to be renamed (JournalVorwaerts finds
// no file at its place), is out of reach while its file does not hold it: its place cannot be
// looked at (the run's own folder of another account, which this account cannot enter), or it
// is gone while the file, never moved aside, still holds what it held before the change.
bool neuNichtDa(const JournalOrte& orte, const JournalEintrag& e)
{
    const Ordnerplatz& neu = orte.platz(e.neu);
    if (ArtAmPlatz(neu) == PlatzArt::Unbekannt && neu.fehler() != ENOENT)
        return true;
    return e.hatteAlt && !daAm(orte.platz(e.alt)) && !(e.altSumme == e.neuSumme) && daAm(orte.platz(e.ziel))
        && passt(orte.platz(e.ziel), e.altSumme);
}

} // namespace

namespace {

// A file of the change that holds neither what the change left in it nor what the step would
// make of it: someone changed it since. Named with who did, where the data set knows it.
QString seitherGeaendert(const QString& ordner, const QString& datei)
{
    const QString wer = aufnahme().aenderer ? aufnahme().aenderer(ordner, datei) : QString();
    return wer.isEmpty() ? datei : QStringLiteral("%1 (von %2)").arg(datei, wer);
}

} // namespace

bool JournalPruefen(const QString& ordner, const JournalPlan& plan, bool zurueck, QString* grund,
                    QStringList* geaendert, QStringList* beiseite, QStringList* stehenLassen, bool* neuVerloren)
{
    const JournalOrte orte(ordner);
    return JournalPruefen(orte, plan, zurueck, grund, geaendert, beiseite, stehenLassen, neuVerloren);
}

bool JournalPruefen(const JournalOrte& orte, const JournalPlan& plan, bool zurueck, QString* grund,
                    QStringList* geaendert, QStringList* beiseite, QStringList* stehenLassen, bool* neuVerloren)
{
    if (neuVerloren)
        *neuVerloren = false;
    const QString& ordner = orte.pfad();
    const auto nein = [grund](const QString& text) {
        if (grund)
            *grund = text;
        return false;
    };
    // Every file changed since is named, not only the first.
    QStringList seitherGeaenderte;
    const auto seither = [&](const QString& datei) {
        const QString wer = seitherGeaendert(ordner, datei);
        if (geaendert)
            *geaendert << wer;
        seitherGeaenderte << wer;
    };
    // Without checksums nothing shows that a file is the one the change found, kept or made.
    if (!plan.mitPruefsumme)
        return nein(QStringLiteral("Das Protokoll verzeichnet keine Prüfsummen (es stammt von einer früheren "
                                   "Programmversion oder ist verfälscht); nach ihm wird nichts verändert."));
    for (const JournalEintrag& e : plan.eintraege) {
        for (const QString* rel : {&e.ziel, &e.neu, &e.alt, &e.sicherung}) {
            if (orte.linkImWeg(*rel, rel == &e.ziel))
                return nein(QStringLiteral("%1 ist eine Verknüpfung oder liegt hinter einer; das Protokoll wird nicht "
                                           "befolgt.")
                                .arg(*rel));
        }
        const Ordnerplatz& ziel = orte.platz(e.ziel);
        const Ordnerplatz& alt = orte.platz(e.alt);
        const Ordnerplatz* neu = e.neu.isEmpty() ? nullptr : &orte.platz(e.neu);
        const bool neuDa = neu && daAm(*neu);
        if (zurueck) {
            if (e.hatteAlt) {
                if (!e.altSumme.da())
                    return nein(QStringLiteral("Für die aufbewahrte Fassung von %1 ist keine Prüfsumme verzeichnet.")
                                    .arg(e.ziel));
                if (daAm(alt)) {
                    // The copy goes back in the file's place: it must be what the change kept,
                    // and a part must fall inside the file it came from.
                    // A copy that is a link is no copy the change wrote, checksum or not.
                    struct stat kopie {};
                    if (ArtAmPlatz(alt, &kopie) != PlatzArt::Datei || !passt(alt, e.altSumme))
                        return nein(QStringLiteral("Die aufbewahrte Fassung von %1 ist beschädigt.").arg(e.ziel));
                    struct stat steht {};
                    if (e.ab >= 0 && !dateiAm(ziel, steht))
                        return nein(QStringLiteral("%1 ist keine gewöhnliche Datei mehr; ein Teil der Datei kann nicht "
                                                   "in sie zurückgelegt werden.")
                                        .arg(e.ziel));
                    if (e.ab >= 0 && qint64(steht.st_size) < e.ab + qint64(kopie.st_size))
                        return nein(QStringLiteral("%1 ist kürzer als vor der Änderung.").arg(e.ziel));
                    // The file (or its part) is put back over what stands there now: only over
                    // what the change itself left (or over the old content, already back). A
                    // whole file moved aside and not yet replaced is simply missing; so is one
                    // deleted since (a data file left empty goes at the end of a run), which
                    // comes back as it was.
                    const bool weg = e.ab < 0 && !daAm(ziel);
                    if (!weg && !passt(ziel, e.altSumme, e.ab) && !(e.neuSumme.da() && passt(ziel, e.neuSumme, e.ab))) {
                        // Neither state. Where what the change left is not known (its own code
                        // may still have been writing the file) or the change removed the file
                        // (one stands at its name now), that content is set aside first, where
                        // the caller can: nothing is put back over it. A folder there is the
                        // user's and never moved: putting the file back fails on it.
                        if ((e.offen || e.art == JournalEintrag::Entfernen) && beiseite) {
                            if (ArtAmPlatz(ziel) != PlatzArt::Ordner)
                                *beiseite << e.ziel;
                        } else {
                            seither(e.ziel);
                        }
                    }
                } else if (!passt(ziel, e.altSumme, e.ab)) {
                    // The copy is gone: right only when it is back in its place already.
                    return nein(QStringLiteral("Die aufbewahrte Fassung von %1 fehlt.").arg(e.ziel));
                }
            } else if (e.art == JournalEintrag::Ersetzen && !neuDa && daAm(ziel)) {
                // Removed as a file the change added: only when it is the one the change put
                // there.
                if (!angelegteDatei(ziel, e, plan))
                    return nein(QStringLiteral("Es würde %1 löschen, eine Datei, die die Änderung nicht angelegt hat.")
                                    .arg(e.ziel));
            }
            continue;
        }
        // Forward: a file still in its place is moved aside and deleted with the change (or
        // replaced): only the very file the change found there (and left untouched), by its
        // recorded checksum.
        if (e.hatteAlt && daAm(ziel) && !daAm(alt) && (e.art == JournalEintrag::Entfernen || neuDa)) {
            if (!e.altSumme.da())
                return nein(QStringLiteral("Für %1 ist keine Prüfsumme verzeichnet; die Datei wird nicht %2.")
                                .arg(e.ziel, e.art == JournalEintrag::Entfernen ? QStringLiteral("gelöscht")
                                                                               : QStringLiteral("ersetzt")));
            if (!passt(ziel, e.altSumme)) {
                // A file written at a removed name since is not the change's to remove: it stays.
                if (e.art == JournalEintrag::Entfernen && stehenLassen)
                    *stehenLassen << e.ziel;
                else
                    seither(e.ziel);
                continue;
            }
        }
        if (e.art == JournalEintrag::Ersetzen && !e.neu.isEmpty() && !neuDa && neuNichtDa(orte, e)) {
            // The new content waits where this account cannot reach it (the run's own folder of
            // another account), or is gone, and the file is not in its place: the change cannot
            // be finished. Taking it back needs none of it (JournalZurueck).
            if (neuVerloren)
                *neuVerloren = true;
            return nein(QStringLiteral("Die neue Fassung von %1 ist nicht erreichbar; die Änderung kann nicht vollendet "
                                       "werden.")
                            .arg(e.ziel));
        }
        if (e.art == JournalEintrag::Ersetzen && neuDa) {
            // The new content goes in the file's place: it must be what the change wrote, and
            // the file it replaces must be kept aside first. What was checked is what goes there
            // (JournalVorwaerts).
            struct stat gesehen {};
            if (!e.neuSumme.da() || !passt(*neu, e.neuSumme, -1, &gesehen))
                return nein(QStringLiteral("Die neue Fassung von %1 ist beschädigt.").arg(e.ziel));
            orte.geschriebenMerken(e.neu, gesehen);
            if (daAm(ziel) && (!e.hatteAlt || daAm(alt)))
                return nein(QStringLiteral("Es würde %1 ersetzen, ohne die Datei aufzubewahren.").arg(e.ziel));
        } else if (e.art == JournalEintrag::Ersetzen && !e.neu.isEmpty() && !daAm(ziel) && daAm(alt)) {
            // In place already, the file is not touched; but one gone since keeps its kept old
            // content, which finishing would delete.
            return nein(QStringLiteral("%1 fehlt; die aufbewahrte Fassung wird nicht gelöscht.").arg(e.ziel));
        }
    }
    if (seitherGeaenderte.size() == 1)
        return nein(QStringLiteral("Die Datei %1 hält weder ihren Stand vor der unterbrochenen Änderung noch den, den "
                                   "die Änderung verzeichnet hat: sie wurde seither geändert und wird nicht "
                                   "überschrieben.")
                        .arg(seitherGeaenderte.first()));
    if (!seitherGeaenderte.isEmpty())
        return nein(QStringLiteral("Die Dateien %1 halten weder ihren Stand vor der unterbrochenen Änderung noch den, "
                                   "den die Änderung verzeichnet hat: sie wurden seither geändert und werden nicht "
                                   "überschrieben.")
                        .arg(JournalDateienText(seitherGeaenderte)));
    return true;
}

// --- Setting side files aside -----------------------------------------------------------

namespace {

const QString kVorher = QStringLiteral("Stand_vor_der_Aenderung");
const QString kNeu = QStringLiteral("Neuer_Stand");

// The part of a file a kept copy holds, as its name carries it ("DZSN.DAT@4096"), readable.
QString teilName(const QString& datei)
{
    const qsizetype at = datei.lastIndexOf(QLatin1Char('@'));
    if (at <= 0)
        return datei;
    bool zahl = false;
    const qint64 ab = datei.mid(at + 1).toLongLong(&zahl);
    return zahl ? QStringLiteral("%1_ab_Byte_%2").arg(datei.left(at)).arg(ab) : datei;
}

// The first name at `pfad` not taken yet: "x.RTF", "x_2.RTF", "x_3.RTF", ...
QString freierName(const QString& pfad)
{
    return ersterFreier(pfad, [](const QString& p) { return !da(p); });
}

} // namespace

QString JournalAblageName(const QString& name, const QString& journal, const JournalPlan* plan)
{
    if (!journal.isEmpty() && name.compare(journal, Qt::CaseInsensitive) == 0)
        return QStringLiteral("Protokoll_der_Aenderung.txt");
    if (plan) {
        for (const JournalEintrag& e : plan->eintraege) {
            if (name.compare(e.alt, Qt::CaseInsensitive) == 0)
                return kVorher + QLatin1Char('/') + (e.ab >= 0 ? QStringLiteral("%1_ab_Byte_%2").arg(e.ziel).arg(e.ab) : e.ziel);
            if (!e.neu.isEmpty() && name.compare(e.neu, Qt::CaseInsensitive) == 0)
                return kNeu + QLatin1Char('/') + e.ziel;
        }
    }
    // A side file in the run's own folder of its program is known by its own name there.
    const QString eigen = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (!eigen.startsWith(AustauschNebenPraefix, Qt::CaseInsensitive))
        return QString();
    const QString rest = NebenDateiRest(eigen);
    if (rest.endsWith(QLatin1String(".alt"), Qt::CaseInsensitive))
        return kVorher + QLatin1Char('/') + teilName(rest.chopped(4));
    if (rest.endsWith(QLatin1String(".neu"), Qt::CaseInsensitive))
        return kNeu + QLatin1Char('/') + rest.chopped(4);
    if (rest.endsWith(QLatin1String(".tmp"), Qt::CaseInsensitive))
        return QStringLiteral("Protokollentwurf.txt");
    return QString();
}

QStringList JournalNebendateien(const QString& ordner, const QString& kennung)
{
    QStringList out;
    const QString praefix = AustauschNebenPraefix + kennung + QLatin1Char('-');
    for (const QString& n : OrdnerNamenMitPraefix(ordner, praefix, true))
        out << n;
    return out;
}

bool JournalAblegen(Dateizugriff& fs, const QString& ordner, const QStringList& nebendateien, const QString& journal,
                    const JournalPlan* plan, const QString& ziel, QString* fehler)
{
    Ablage ablage(ordner, ziel);
    if (!ablage.ordner(QString(), fehler))
        return false;
    const auto ablegen = [&](const QString& name) {
        QString rel = JournalAblageName(name, journal, plan);
        if (rel.isEmpty()) {
            // A staging folder holds new content; anything else is kept under its own name (in a
            // run's own folder, its name there).
            const QString letzter = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
            const QString eigen = letzter.mid(letzter.startsWith(AustauschNebenPraefix) ? AustauschNebenPraefix.size() : 0);
            rel = (QFileInfo(voll(ordner, name)).isDir() ? kNeu : QStringLiteral("Sonstiges")) + QLatin1Char('/') + eigen;
        }
        const auto [in, nach] = ablage.platz(rel, fehler);
        return in && fs.umbenennenIn(voll(ordner, name), *in, nach, fehler);
    };
    // A folder made here for nothing (the first move failed) does not stay: removed as it was
    // made, while it is empty, whatever stands at its name by then.
    const auto leereWeg = [&ablage] {
        for (auto it = ablage.gemacht().rbegin(); it != ablage.gemacht().rend(); ++it)
            OrdnerSicherLeeren(**it, OrdnerLeerenArt::LeerEntfernen);
        return false;
    };
    for (const QString& n : nebendateien) {
        // New content waiting in another account's own folder (a run's, an unpack's), which only
        // that account may enter or move, is no file the change is taken back or judged by: it
        // stays there, for that account's next run to remove with its folder.
        if (::geteuid() != 0) {
            const qsizetype schnitt = n.lastIndexOf(QLatin1Char('/'));
            struct stat eigen {};
            if (ArtAmPlatz(Ordnerplatz(voll(ordner, schnitt > 0 ? n.left(schnitt) : n)), &eigen) == PlatzArt::Ordner
                && eigen.st_uid != ::geteuid() && (eigen.st_mode & 077) == 0)
                continue;
        }
        if (n.compare(journal, Qt::CaseInsensitive) != 0 && !ablegen(n))
            return leereWeg();
    }
    // Every side file stands in its new place before the journal follows them.
    for (const OffenerOrdner* o : ablage.gemacht())
        fs.ordnerSichernIn(*o);
    fs.ordnerSichernIn(ablage.oben());
    if (journal.isEmpty())
        return true;
    if (!ablegen(journal))
        return leereWeg();
    fs.ordnerSichernIn(*ablage.ordner(QString(), fehler));
    fs.ordnerSichernIn(ablage.oben());
    return true;
}

void setAblageOrdnerHaken(std::function<void(const QString& ordner)> haken) { ablageOrdnerHaken() = std::move(haken); }

void AblageOrdnerGemacht(const QString& ordner)
{
    if (ablageOrdnerHaken())
        ablageOrdnerHaken()(ordner);
}

QString JournalAbgelehntOrdner(const QString& ordner, const QString& journal)
{
    QDateTime zeit = QFileInfo(voll(ordner, journal)).lastModified();
    if (!zeit.isValid())
        zeit = QDateTime::currentDateTime();
    const QString basis = voll(ordner, QStringLiteral("sicherungen/Abgelehnte_Aenderung_")
                                           + zeit.toString(QStringLiteral("yyyyMMdd_hhmmss")));
    QString kandidat = basis;
    for (int n = 2; QFileInfo::exists(kandidat + QStringLiteral("/Protokoll_der_Aenderung.txt")); ++n)
        kandidat = basis + QLatin1Char('_') + QString::number(n);
    return kandidat;
}

bool JournalSeitherGeaenderteAblegen(Dateizugriff& fs, const QString& ordner, const JournalPlan& plan,
                                     const QStringList& dateien, const QString& ablage, QString* fehler)
{
    if (dateien.isEmpty())
        return true;
    Ablage ziel(ordner, voll(ablage, QStringLiteral("Seither_geaendert")));
    for (const QString& datei : dateien) {
        const auto e = std::find_if(plan.eintraege.cbegin(), plan.eintraege.cend(),
                                    [&datei](const JournalEintrag& x) { return x.ziel == datei; });
        if (e == plan.eintraege.cend())
            continue;
        const QString quelle = voll(ordner, e->ziel);
        const auto [in, nach] =
            ziel.platz(e->ab >= 0 ? QStringLiteral("%1_ab_Byte_%2").arg(e->ziel).arg(e->ab) : e->ziel, fehler);
        if (!in)
            return false;
        if (e->ab < 0) {
            if (!fs.umbenennenIn(quelle, *in, nach, fehler))
                return false;
            continue;
        }
        // A part of a file that holds other records too: its bytes are copied, and the old
        // ones then go back in their place.
        QFile f;
        if (QString art; !GewoehnlicheDateiZumLesen(f, quelle, &art) || !f.seek(e->ab)) {
            if (fehler)
                *fehler = lesenFehler(quelle, art);
            return false;
        }
        const QByteArray bytes = f.read(e->altSumme.groesse);
        if (f.error() != QFileDevice::NoError) {
            if (fehler)
                *fehler = DateiLesenFehlerText(quelle);
            return false;
        }
        if (!fs.schreibenIn(*in, nach, bytes, fehler))
            return false;
    }
    for (const OffenerOrdner* o : ziel.gemacht())
        fs.ordnerSichernIn(*o);
    fs.ordnerSichernIn(ziel.oben());
    return true;
}

// --- Recovery -----------------------------------------------------------------------------

namespace {

// What a journal names for a message, read line by line and holding no more than those names:
// the change (its "b" line) and the file of every entry line as the writer writes it. Only to
// tell the user which change and which files a refused journal is about, never to act on: a
// journal of thousands of entries is named without building its plan. nurKopf: the change
// alone (the lines before the first entry).
struct JournalNamen {
    QString beschreibung;
    QStringList dateien;
    JournalBesitzer besitzer; // as its "w" line names it
};

JournalNamen journalNamen(QByteArrayView text, bool nurKopf)
{
    JournalNamen n;
    qsizetype ab = 0;
    bool erste = true;
    while (ab < text.size()) {
        qsizetype ende = text.indexOf('\n', ab);
        if (ende < 0)
            ende = text.size();
        const QByteArrayView z = text.sliced(ab, ende - ab);
        ab = ende + 1;
        if (erste) {
            if (z != kKopf && z != kKopfAlt)
                return n; // no journal at all
            erste = false;
            continue;
        }
        if (z == kEnde || z.startsWith(kEnde + '\t'))
            break;
        const QList<QByteArrayView> teile = [&z] {
            QList<QByteArrayView> t;
            qsizetype von = 0;
            for (qsizetype i = 0; i <= z.size(); ++i) {
                if (i == z.size() || z.at(i) == '\t') {
                    t << z.sliced(von, i - von);
                    von = i + 1;
                }
            }
            return t;
        }();
        if (teile.first() == "b" && teile.size() == 2) {
            n.beschreibung = QString::fromUtf8(teile.at(1));
        } else if (teile.first() == "w" && teile.size() == 4) {
            n.besitzer.kennung = QString::fromUtf8(teile.at(1));
            n.besitzer.rechner = QString::fromUtf8(teile.at(2));
            n.besitzer.pid = teile.at(3).toLongLong();
        } else if (teile.first() == "e") {
            if (nurKopf)
                break;
            if (!eintragFelder(teile.size(), true) && !eintragFelder(teile.size(), false))
                continue;
            const QString ziel = QString::fromUtf8(teile.at(3));
            if (!ziel.isEmpty() && innerhalb(ziel) && !IstAustauschDatei(QFileInfo(ziel).fileName()))
                n.dateien << ziel;
        }
    }
    return n;
}

} // namespace

namespace {

struct GefundenesJournal {
    QString name;
    bool zurueck = false;
    JournalBesitzer besitzer;
};

// The journals in `ordner`, those being taken back first; their writers as their names tell.
// `namen`: the folder's names that begin with the journals' name, where its caller has just
// read them (under the write lock); the folder is read otherwise.
QList<GefundenesJournal> journaleIn(const QString& ordner, const QStringList* namen = nullptr)
{
    QList<GefundenesJournal> out;
    for (const QString& n : namen ? *namen : OrdnerNamenMitPraefix(ordner, JournalDateiName, false)) {
        GefundenesJournal j;
        if (!journalName(n, j.zurueck, j.besitzer.kennung))
            continue;
        j.name = n;
        out << j;
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const GefundenesJournal& a, const GefundenesJournal& b) { return a.zurueck && !b.zurueck; });
    return out;
}

// The locks of the programs whose changes a recovery takes over, held until it ends: a change
// whose lock is held by its program (or by another program taking it over) is left alone.
class Uebernahmen {
public:
    explicit Uebernahmen(const QString& ordner) : m_ordner(ordner) {}
    // False when another holds it, or (*fehler: why) it cannot be taken.
    bool nehmen(const QString& kennung, QString* fehler = nullptr)
    {
        if (m_sperren.count(kennung) > 0)
            return true;
        auto s = std::make_unique<JournalSperre>(m_ordner, kennung, JournalSperre::Versuchen);
        if (!s->gehalten()) {
            if (fehler)
                *fehler = s->fehler();
            return false;
        }
        m_sperren.emplace(kennung, std::move(s));
        return true;
    }

private:
    QString m_ordner;
    std::map<QString, std::unique_ptr<JournalSperre>> m_sperren;
};

// Whether the change left by the program with `kennung` had ended, by its side files: a journal
// is written (under a side name first, before any copy) before the change touches a file, and
// a change in place removes its journal before its copies as its last step. So copies without
// a journal text waiting for its name are left by a change that had ended; anything else by
// one that had not begun.
bool beendet(const QStringList& namen)
{
    bool kopie = false;
    for (const QString& n : namen) {
        if (n.endsWith(QLatin1String(".tmp"), Qt::CaseInsensitive))
            return false;
        kopie = kopie || n.endsWith(QLatin1String(".alt"), Qt::CaseInsensitive);
    }
    return kopie;
}

// Where side files without a journal are set aside: a folder of its own in "sicherungen".
QString hilfsdateienOrdner(const QString& ordner)
{
    return freierName(voll(ordner, QStringLiteral("sicherungen/Hilfsdateien_")
                                       + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"))));
}

// Whether the side file `name` of `ordner` is part of a change (a kept copy, new content, a
// journal being written, a staging folder) rather than a file its program writes outside one.
bool teilEinerAenderung(const QString& ordner, const QString& name)
{
    // A folder being made is empty and no one's yet.
    if (IstWerdenderOrdner(name))
        return false;
    // A run's own folder is as much part of a change as what it holds (an archive being packed
    // there is not).
    if (IstLaufOrdner(name)) {
        const QString lauf = voll(ordner, name);
        const QStringList innen = OrdnerNamenMitPraefix(lauf, AustauschNebenPraefix, true);
        return std::any_of(innen.cbegin(), innen.cend(), [&](const QString& n) { return teilEinerAenderung(lauf, n); });
    }
    return !JournalAblageName(name, QString(), nullptr).isEmpty() || QFileInfo(voll(ordner, name)).isDir();
}

// The lock files in `ordner` whose lock is free, taken over so that they go when `uebernommen`
// ends; not those of the tokens in `bleiben`.
void sperrdateienUebernehmen(const QString& ordner, const QSet<QString>& bleiben, Uebernahmen& uebernommen)
{
    for (const QString& n : OrdnerNamenMitPraefix(ordner, JournalSperrPraefix, false)) {
        const QString k = JournalSperrKennung(n);
        if (!bleiben.contains(k))
            uebernommen.nehmen(k);
    }
}

// Side files of changes whose journal is missing, set aside, never deleted; those of a change
// that runs stay, as do those of a journal that stays (`bleiben`) and those of a change just
// dealt with (`erledigt`). A lock or presence file a program that is gone was writing goes.
void nebendateienAblegen(Dateizugriff& fs, const QString& ordner, const QSet<QString>& bleiben,
                         const QSet<QString>& erledigt, Uebernahmen& uebernommen, QList<JournalBericht>& berichte,
                         QStringList& stehen)
{
    QMap<QString, QStringList> proKennung;
    for (const QString& n : OrdnerNamenMitPraefix(ordner, AustauschNebenPraefix, true)) {
        const QString k = nebenKennung(n);
        if (!bleiben.contains(k) && !erledigt.contains(k))
            proKennung[k] << n;
    }
    bool entfernt = false;
    for (auto it = proKennung.cbegin(); it != proKennung.cend(); ++it) {
        if (!uebernommen.nehmen(it.key()))
            continue;
        // Listed before the lock was held: what its program removed meanwhile is not there.
        QStringList aenderung;
        QStringList laeufe;
        for (const QString& n : it.value()) {
            if (!da(voll(ordner, n)))
                continue;
            if (IstLaufOrdner(n)) {
                // The run's own folder of that program: what it holds is set aside as its side
                // files are, each under its own name; the folder goes once it is empty.
                for (const QString& innen : OrdnerNamenMitPraefix(voll(ordner, n), AustauschNebenPraefix, true))
                    aenderung << n + QLatin1Char('/') + innen;
                laeufe << n;
                continue;
            }
            if (teilEinerAenderung(ordner, n)) {
                aenderung << n;
            } else {
                // A bookkeeping file being written (a lock or presence file) by a program
                // that is gone: no part of any change. A folder at such a name is entered only
                // where this run made it.
                ordnerEntfernen(fs, voll(ordner, n), nullptr, &stehen);
                entfernt = true;
            }
        }
        const auto laeufeWeg = [&] {
            for (const QString& l : std::as_const(laeufe))
                ordnerEntfernen(fs, voll(ordner, l), nullptr, &stehen);
            entfernt = entfernt || !laeufe.isEmpty();
        };
        if (aenderung.isEmpty()) {
            laeufeWeg();
            continue;
        }
        JournalBericht e;
        e.ergebnis = JournalBericht::Verworfen;
        e.ablage = hilfsdateienOrdner(ordner);
        e.abgeschlossen = beendet(aenderung);
        QString fehler;
        if (!JournalAblegen(fs, ordner, aenderung, QString(), nullptr, e.ablage, &fehler)) {
            e.ergebnis = JournalBericht::Fehler;
            e.fehler = fehler;
            e.datenUnberuehrt = true;
        } else {
            laeufeWeg();
        }
        berichte << e;
    }
    if (entfernt)
        fs.ordnerSichern(ordner);
    // Lock files whose lock is free: taken over here, they go when this recovery ends.
    sperrdateienUebernehmen(ordner, bleiben, uebernommen);
}

// Removes in `ordner` the folders and files that programs that are gone left half made
// (IstWerdenderOrdner), each program's taken under its lock in `uebernommen` (the data
// folder's); those of the tokens in `bleiben` and this program's stay. A folder goes only where
// this account proves it made it (ordnerEntfernen); one it does not is named in *stehen (when
// given) and stays.
void halbAngelegteEntfernen(const QString& ordner, const QSet<QString>& bleiben, Uebernahmen& uebernommen,
                            QStringList* stehen = nullptr)
{
    const Ordnerplatz o(ordner + QLatin1Char('/'));
    if (!o)
        return;
    bool weg = false;
    for (const QString& n : OrdnerNamenMitPraefix(ordner, AustauschNebenPraefix, true)) {
        const QString k = nebenKennung(n);
        if (!IstWerdenderOrdner(n) || k.isEmpty() || k == JournalKennung() || bleiben.contains(k)
            || !uebernommen.nehmen(k))
            continue;
        const QByteArray name = DateinameBytes(n);
        struct stat st {};
        if (::fstatat(o.ordner(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            const Ordnerplatz p(o.ordner(), ordner, name);
            weg = ordnerEntfernen(StandardDateizugriff(), p, nullptr, stehen) || weg;
        } else if (::unlinkat(o.ordner(), name.constData(), 0) == 0) {
            OrdnerNameWeg(voll(ordner, n));
            weg = true;
        }
    }
    if (weg)
        StandardDateizugriff().ordnerSichern(ordner);
}

// Finishes the change of `plan` forward without the removals of `stehenLassen` (files written at
// their names since, which are not the change's to remove). A file at a name the change removed
// that is not the one it removed (that one kept aside already, or never moved) was made there
// since and stays as it is: named in `stehenGeblieben`.
bool vorwaertsOhneSeitherGeschriebene(Dateizugriff& fs, const JournalOrte& orte, const JournalPlan& plan,
                                      const QStringList& stehenLassen, QStringList& stehenGeblieben, QString* fehler)
{
    JournalPlan vorwaerts = plan;
    vorwaerts.eintraege.removeIf([&stehenLassen](const JournalEintrag& x) { return stehenLassen.contains(x.ziel); });
    if (!JournalVorwaerts(fs, orte, vorwaerts, fehler))
        return false;
    for (const JournalEintrag& x : std::as_const(plan.eintraege))
        if (x.art == JournalEintrag::Entfernen && daAm(orte.platz(x.ziel)))
            stehenGeblieben << seitherGeaendert(orte.pfad(), x.ziel);
    return true;
}

// What a recovery found, as one report: failures first, since they are what the user must act on,
// and the folders it left (`stehen`) named with the first.
JournalBericht gesamtBericht(QList<JournalBericht> berichte, const QStringList& stehen)
{
    JournalBericht b;
    if (!berichte.isEmpty()) {
        std::stable_sort(berichte.begin(), berichte.end(), [](const JournalBericht& x, const JournalBericht& y) {
            return x.ergebnis == JournalBericht::Fehler && y.ergebnis != JournalBericht::Fehler;
        });
        b = berichte.takeFirst();
        b.weitere = berichte;
    }
    b.stehenGelassen += stehen;
    return b;
}

// The folder of a recovery opened once, as it first acts on a journal: each file the journals
// name is found from it once, for the check and the steps alike.
struct Ortsbedarf {
    QString ordner;
    std::unique_ptr<JournalOrte> orte;
    const JournalOrte& operator()()
    {
        if (!orte)
            orte = std::make_unique<JournalOrte>(ordner);
        return *orte;
    }
};

// A journal to act on, read and checked.
struct Vorhaben {
    GefundenesJournal journal;
    JournalPlan plan;
    QStringList beiseite; // files that hold neither state, set aside before the taking back
    QStringList stehenLassen; // files at removed names written since, left by the finishing
    bool umkehren = false; // a change to finish whose new content is out of reach: taken back
    QString warumZurueck;  // why, for the user
};

// Finishes or takes back the change of `v` in `ordner`: Vollendet, Zurueckgenommen, or Fehler.
JournalBericht vorhabenAusfuehren(Dateizugriff& fs, Ortsbedarf& orte, const QString& ordner, const Vorhaben& v)
{
    const GefundenesJournal& j = v.journal;
    JournalBericht e;
    e.beschreibung = v.plan.beschreibung;
    QString fehler;
    bool ok = true;
    const bool zurueck = j.zurueck || v.umkehren;
    QString journal = j.name;
    if (v.umkehren) {
        // From now on the change is taken back, by whoever meets it next: its journal says so
        // before the first file moves.
        const QString zurueckName = JournalName(true, j.besitzer.kennung);
        ok = fs.umbenennenAm(orte().platz(j.name), orte().platz(zurueckName), &fehler);
        if (ok) {
            fs.ordnerSichernIn(orte().ordner());
            journal = zurueckName;
            e.fehler = v.warumZurueck;
        }
    }
    if (ok && zurueck && !v.beiseite.isEmpty()) {
        e.ablage = JournalAbgelehntOrdner(ordner, journal);
        for (const QString& d : std::as_const(v.beiseite))
            e.beiseite << seitherGeaendert(ordner, d);
        ok = JournalSeitherGeaenderteAblegen(fs, ordner, v.plan, v.beiseite, e.ablage, &fehler);
    }
    ok = ok
        && (zurueck ? JournalZurueck(fs, orte(), v.plan, &fehler)
                    : vorwaertsOhneSeitherGeschriebene(fs, orte(), v.plan, v.stehenLassen, e.stehenGeblieben, &fehler));
    if (!ok || !JournalAbschliessen(fs, orte(), v.plan, journal, &fehler)) {
        e.ergebnis = JournalBericht::Fehler;
        e.fehler = fehler;
        return e;
    }
    e.ergebnis = zurueck ? JournalBericht::Zurueckgenommen : JournalBericht::Vollendet;
    return e;
}

JournalBericht wiederherstellen(const QString& ordner, Dateizugriff& fs, bool journale, bool nebendateien,
                               QStringList& gesehen, const QStringList* namen)
{
    JournalBericht b;
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir())
        return b;
    Uebernahmen uebernommen(ordner);

    QList<JournalBericht> berichte;
    // Tokens whose side files stay: of running changes, and of journals left for later.
    QSet<QString> bleiben;
    // Every journal to act on is read and checked before the first of them is followed.
    QList<Vorhaben> vorhaben;
    QList<JournalBericht> abgelehnt;
    Ortsbedarf orte{ordner, nullptr};
    for (GefundenesJournal& j : journaleIn(ordner, namen)) {
        gesehen << j.name;
        // Only a change known to be left over is taken over: one that runs is its program's,
        // and one whose state cannot be told is neither (its caller says so and writes nothing).
        QString sperrFehler;
        if (!journale || JournalBesitzerLebt(ordner, j.besitzer) || !uebernommen.nehmen(j.besitzer.kennung, &sperrFehler)) {
            bleiben.insert(j.besitzer.kennung);
            if (!sperrFehler.isEmpty()) {
                JournalBericht e;
                e.ergebnis = JournalBericht::Fehler;
                e.beschreibung = JournalBeschreibung(ordner, j.name);
                e.fehler = sperrFehler;
                berichte << e;
            }
            continue;
        }
        // Listed before its lock was held here: a journal its program removed meanwhile belongs
        // to a change that ended; one it renamed to take its change back is found next time.
        const Ordnerplatz& journal = orte().platz(j.name);
        const PlatzArt art = ArtAmPlatz(journal);
        if (art == PlatzArt::Fehlt || art == PlatzArt::Unbekannt)
            continue;
        const QString& pfad = journal.pfad();
        JournalBericht e;
        e.journal = j.name;
        if (art == PlatzArt::Verknuepfung) {
            // Its text may be anything anywhere: not read, not followed.
            e.ergebnis = JournalBericht::Abgelehnt;
            e.fehler = QStringLiteral("Das Protokoll ist eine Verknüpfung; ihm wird nicht gefolgt.");
            abgelehnt << e;
            continue;
        }
        // Never waited on: a pipe or a socket at its name holds no start-up.
        QFile f;
        struct stat st {};
        if (QString grund; !zumLesenAm(f, journal, &grund, &st)) {
            e.ergebnis = JournalBericht::Fehler;
            e.fehler = lesenFehler(pfad, grund);
            berichte << e;
            bleiben.insert(j.besitzer.kennung);
            continue;
        }
        Vorhaben v{j, {}, {}, {}};
        QString grund;
        const QByteArray text = journalInhalt(f);
        const bool gelesen = JournalLesen(text, v.plan);
        v.plan.geschrieben = geaendertAm(st);
        if (!gelesen) {
            // Which file is damaged: the journal, not a data file (the list of the change's
            // files in "sicherungen" names its path for the coordinator).
            grund = QStringLiteral("Das Protokoll dieser Änderung ist beschädigt: es endet nicht so, wie das Programm es "
                                   "schreibt (es bricht ab, oder es wurde nachträglich verändert).");
            // What it names as far as it can be read, so that the user knows which change it was.
            const JournalNamen namen = journalNamen(text, false);
            e.beschreibung = namen.beschreibung;
            e.dateien = namen.dateien;
        } else if (bool verloren = false; JournalPruefen(orte(), v.plan, j.zurueck, &grund, &e.geaendertSeit,
                                                         &v.beiseite, &v.stehenLassen, &verloren)) {
            vorhaben << v;
            continue;
        } else if (verloren && (e.geaendertSeit.clear(), v.beiseite.clear(),
                                JournalPruefen(orte(), v.plan, true, &grund, &e.geaendertSeit, &v.beiseite))) {
            // Its new content cannot be reached (the run's own folder of another account): taken
            // back instead, which needs none of it.
            v.umkehren = true;
            v.warumZurueck = grund;
            vorhaben << v;
            continue;
        } else {
            e.beschreibung = v.plan.beschreibung;
            for (const JournalEintrag& x : std::as_const(v.plan.eintraege))
                e.dateien << x.ziel;
        }
        e.ergebnis = JournalBericht::Abgelehnt;
        e.fehler = grund;
        abgelehnt << e;
    }
    if (!abgelehnt.isEmpty()) {
        // Nothing is changed: not the other journals, not a side file.
        b = abgelehnt.takeFirst();
        b.weitere = abgelehnt + berichte;
        return b;
    }
    QSet<QString> erledigt;
    // Folders at the program's names that hold what it did not make: left, named once.
    QStringList stehen;
    for (const Vorhaben& v : std::as_const(vorhaben)) {
        berichte << vorhabenAusfuehren(fs, orte, ordner, v);
        (berichte.last().ergebnis == JournalBericht::Fehler ? bleiben : erledigt).insert(v.journal.besitzer.kennung);
    }
    // What else the programs of those changes left of them (a journal being rewritten, new
    // content not yet in place) belongs to nothing now.
    bool weg = false;
    for (const QString& k : std::as_const(erledigt)) {
        if (bleiben.contains(k) || k.isEmpty())
            continue;
        for (const QString& n : JournalNebendateien(ordner, k)) {
            ordnerEntfernen(fs, voll(ordner, n), nullptr, &stehen);
            weg = true;
        }
    }
    if (weg)
        fs.ordnerSichern(ordner);

    if (nebendateien) {
        nebendateienAblegen(fs, ordner, bleiben, erledigt, uebernommen, berichte, stehen);
        // The folders the program makes folders in besides this one: what a program killed
        // there left half made goes too.
        for (const char* unter : {"sicherungen", "tempaq"})
            halbAngelegteEntfernen(voll(ordner, QLatin1String(unter)), bleiben, uebernommen, &stehen);
    }

    return gesamtBericht(berichte, stehen);
}

} // namespace

void JournalHalbAngelegtesEntfernen(const QString& ordner, const QString& datenordner)
{
    Uebernahmen uebernommen(datenordner);
    halbAngelegteEntfernen(QDir::cleanPath(ordner), {}, uebernommen);
}

void JournalVerwaisteHilfsdateienEntfernen(const QString& ordner)
{
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir())
        return;
    Uebernahmen uebernommen(ordner);
    QMap<QString, QStringList> proKennung;
    for (const QString& n : OrdnerNamenMitPraefix(ordner, AustauschNebenPraefix, true))
        if (!teilEinerAenderung(ordner, n))
            proKennung[nebenKennung(n)] << n;
    for (auto it = proKennung.cbegin(); it != proKennung.cend(); ++it) {
        if (it.key().isEmpty() || !uebernommen.nehmen(it.key()))
            continue;
        // A folder (one being made) only where this account proves it made it.
        for (const QString& n : it.value())
            if (da(voll(ordner, n)) && !teilEinerAenderung(ordner, n))
                ordnerEntfernen(StandardDateizugriff(), Ordnerplatz(voll(ordner, n)), nullptr);
    }
    sperrdateienUebernehmen(ordner, {}, uebernommen);
}

QStringList AlleJournale(const QString& ordner)
{
    QStringList out;
    for (const GefundenesJournal& j : journaleIn(ordner))
        out << j.name;
    return out;
}

namespace {

// The head of the journal `journal` of `ordner` (the change and its writer), read up to its
// first entry; empty when it is a link or cannot be read.
JournalNamen journalKopf(const QString& ordner, const QString& journal)
{
    const QString pfad = voll(ordner, journal);
    QFile f;
    if (QFileInfo(pfad).isSymLink() || !GewoehnlicheDateiZumLesen(f, pfad))
        return {};
    // The change is named before the first entry: a journal of thousands is not read whole.
    QByteArray kopf;
    while (!f.atEnd() && kopf.size() < kMaxJournal) {
        const QByteArray z = f.readLine(1 << 16);
        if (z.isEmpty() || z.startsWith("e\t"))
            break;
        kopf += z;
    }
    return journalNamen(kopf, true);
}

} // namespace

QString JournalBeschreibung(const QString& ordner, const QString& journal)
{
    return journalKopf(ordner, journal).beschreibung;
}

namespace {

// An undetermined change with its writer as the journal names it, for what the coordinator is
// told; its token is that of its name.
JournalLage lageMitKopf(const QString& ordner, JournalLage l)
{
    const JournalNamen kopf = journalKopf(ordner, l.journal);
    if (kopf.besitzer.kennung == l.besitzer.kennung) {
        l.besitzer = kopf.besitzer;
        l.lage = JournalAenderungsLage(ordner, l.besitzer);
    }
    return l;
}

} // namespace

QList<JournalLage> JournalLagen(const QString& ordner)
{
    QList<JournalLage> out;
    for (const GefundenesJournal& j : journaleIn(ordner)) {
        JournalLage l{j.name, j.besitzer, JournalAenderungsLage(ordner, j.besitzer)};
        if (l.lage.art == AenderungsLage::Unbestimmt)
            l = lageMitKopf(ordner, l);
        out << l;
    }
    return out;
}

QString JournalUnbestimmtText(const QString& ordner, const JournalLage& lage)
{
    const QString was = JournalBeschreibung(ordner, lage.journal);
    return QStringLiteral("Im Ordner %1 liegt das Protokoll einer unterbrochenen Änderung der Daten%2; ob sie noch "
                          "läuft, ist nicht festzustellen.")
               .arg(QDir::toNativeSeparators(QDir::cleanPath(ordner)),
                    was.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(was))
        + kCrLf + lage.lage.grund + kCrLf + lage.lage.abhilfe;
}

QStringList VerwaisteJournale(const QString& ordner)
{
    QStringList out;
    for (const GefundenesJournal& j : journaleIn(ordner))
        if (!JournalBesitzerLebt(ordner, j.besitzer))
            out << j.name;
    return out;
}

namespace {

// The journals each folder held when a recovery last looked at it (after what it finished or
// took back), by the folder's cleaned path.
std::mutex& standSchutz()
{
    static std::mutex m;
    return m;
}
QHash<QString, QStringList>& journalStand()
{
    static QHash<QString, QStringList> h;
    return h;
}

JournalBericht wiederherstellenMitStand(const QString& ordner, Dateizugriff& fs, bool journale, bool nebendateien,
                                        const QStringList* namen = nullptr)
{
    QStringList gesehen;
    const JournalBericht b = wiederherstellen(ordner, fs, journale, nebendateien, gesehen, namen);
    QStringList bleiben;
    for (const QString& n : std::as_const(gesehen))
        if (da(voll(ordner, n)))
            bleiben << n;
    const std::lock_guard<std::mutex> schutz(standSchutz());
    journalStand().insert(QDir::cleanPath(ordner), bleiben);
    return b;
}

} // namespace

QList<JournalLage> JournalLagenUnterSchreibsperre(const QString& ordner)
{
    std::optional<QStringList> bekannt;
    if (aufnahme().erlaubt && aufnahme().erlaubt(ordner)) {
        const std::lock_guard<std::mutex> schutz(standSchutz());
        const auto it = journalStand().constFind(QDir::cleanPath(ordner));
        if (it != journalStand().constEnd())
            bekannt = *it;
    }
    if (!bekannt)
        return JournalLagen(ordner);
    QList<JournalLage> out;
    for (const QString& n : std::as_const(*bekannt)) {
        JournalLage l;
        bool zurueck = false;
        if (!journalName(n, zurueck, l.besitzer.kennung) || !da(voll(ordner, n)))
            continue;
        l.journal = n;
        l.lage = JournalAenderungsLage(ordner, l.besitzer);
        if (l.lage.art == AenderungsLage::Unbestimmt)
            l = lageMitKopf(ordner, l);
        out << l;
    }
    return out;
}

JournalBericht JournalWiederherstellen(const QString& ordner, Dateizugriff* zugriff, bool nurNebendateien)
{
    return wiederherstellenMitStand(ordner, zugriff ? *zugriff : StandardDateizugriff(), !nurNebendateien, true);
}

JournalBericht JournalLiegengebliebeneAufnehmen(const QString& ordner, Dateizugriff* zugriff, const QStringList* namen)
{
    return wiederherstellenMitStand(ordner, zugriff ? *zugriff : StandardDateizugriff(), true, false, namen);
}

namespace {

// The first way out, or (handeln false) only whether it would act: Nichts then, or Abgelehnt
// with why not.
JournalBericht kopienZuruecklegen(const QString& ordner, const QString& journal, Dateizugriff* zugriff, bool handeln)
{
    Dateizugriff& fs = zugriff ? *zugriff : StandardDateizugriff();
    JournalBericht b;
    b.journal = journal;
    const auto nein = [&b](const QString& grund) {
        b.ergebnis = JournalBericht::Abgelehnt;
        b.fehler = grund + kCrLf + QStringLiteral("Es wurde nichts verändert.");
        return b;
    };
    bool zurueck = false;
    QString kennung;
    if (!journalName(journal, zurueck, kennung) || linkImPfad(ordner, journal))
        return nein(QStringLiteral("%1 ist kein Protokoll einer Änderung.").arg(journal));
    // The change is this way out's while it runs; one that still runs is not taken back.
    Uebernahmen uebernommen(ordner);
    QString sperrFehler;
    if (!uebernommen.nehmen(kennung, &sperrFehler))
        return nein(sperrFehler.isEmpty() ? QStringLiteral("Die Änderung des Protokolls %1 läuft noch.").arg(journal)
                                          : sperrFehler);
    QFile f;
    if (QString art; !GewoehnlicheDateiZumLesen(f, voll(ordner, journal), &art))
        return nein(lesenFehler(voll(ordner, journal), art));
    JournalPlan plan;
    QList<QByteArray> unlesbar;
    if (!JournalLesenTeilweise(journalInhalt(f), plan, unlesbar))
        return nein(QStringLiteral("Das Protokoll ist so beschädigt, dass seine Dateien nicht zu erkennen sind."));
    f.close();
    plan.geschrieben = QFileInfo(voll(ordner, journal)).lastModified();
    b.beschreibung = plan.beschreibung;
    // A damaged line may have named a file: then it is not known what its copy would go back to.
    for (const QByteArray& z : std::as_const(unlesbar)) {
        if (!z.startsWith("b\t"))
            return nein(QStringLiteral("Eine Zeile des Protokolls, die eine Datei nennen kann, ist beschädigt."));
    }
    // The kept copies its program left in the folder, each with the entry that names it.
    QHash<QString, const JournalEintrag*> kopieVon;
    for (const JournalEintrag& e : std::as_const(plan.eintraege))
        kopieVon.insert(e.alt.toCaseFolded(), &e);
    // The journal acts only when it still names every file of the change: the count it
    // announced must be that of its readable entries, end line or not (a line lost inside the
    // text leaves the end line standing); without a count, only the end line shows that the
    // text was not cut short.
    if (plan.anzahl >= 0 && plan.anzahl != plan.eintraege.size())
        return nein(QStringLiteral("Das Protokoll kündigt %1 Dateien an, nennt aber %2; es nennt nicht alle Dateien "
                                   "der Änderung.")
                        .arg(plan.anzahl)
                        .arg(plan.eintraege.size()));
    if (plan.anzahl < 0 && !plan.mitEnde)
        return nein(QStringLiteral("Das Protokoll ist unvollständig (seine Schlusszeile fehlt) und nennt nicht mehr "
                                   "alle Dateien der Änderung."));
    // Every kept copy its program left (its token tells them from others') must be named: one
    // that no entry names would go without its file being put back.
    if (!plan.mitEnde && kennung.isEmpty())
        return nein(QStringLiteral("Das Protokoll ist unvollständig (seine Schlusszeile fehlt), und welche "
                                   "aufbewahrten Fassungen zu ihm gehören, ist nicht zu erkennen."));
    for (const QString& n : kennung.isEmpty() ? QStringList() : JournalNebendateien(ordner, kennung)) {
        if (!n.endsWith(QLatin1String(".alt"), Qt::CaseInsensitive))
            continue;
        const JournalEintrag* e = kopieVon.value(n.toCaseFolded());
        if (!e || !e->hatteAlt)
            return nein(QStringLiteral("Die aufbewahrte Fassung %1 gehört zu keiner Zeile des Protokolls; es nennt "
                                       "nicht alle Dateien der Änderung.")
                            .arg(n));
    }
    for (const JournalEintrag& e : std::as_const(plan.eintraege)) {
        // The side files carry the name of the file they belong to, and a part of a record
        // file starts at a record: a damaged line that passed its own form still shows here.
        const QString name = QFileInfo(e.ziel).fileName();
        const QString alt = voll(ordner, e.alt);
        const bool altPasst = e.alt.endsWith(QLatin1Char('-') + name + QLatin1String(".alt"))
            || (e.ab >= 0 && e.alt.endsWith(QStringLiteral("-%1@%2.alt").arg(name).arg(e.ab)));
        const bool neuPasst = e.neu.isEmpty() || e.neu.endsWith(QLatin1Char('-') + name + QLatin1String(".neu"));
        const qint64 teil = QFileInfo(alt).size();
        if (!altPasst || !neuPasst || (e.ab >= 0 && da(alt) && (teil <= 0 || e.ab % teil != 0)))
            return nein(QStringLiteral("Die Zeile des Protokolls zu %1 ist beschädigt.").arg(e.ziel));
        // A copy beside a file the change created would go without putting anything back.
        if (!e.hatteAlt && da(alt))
            return nein(QStringLiteral("Zu %1 liegt eine aufbewahrte Fassung, obwohl die Änderung die Datei angelegt "
                                       "hat.")
                            .arg(e.ziel));
    }
    QString grund;
    QStringList beiseite;
    if (!JournalPruefen(ordner, plan, true, &grund, &b.geaendertSeit, &beiseite))
        return nein(grund);
    if (!handeln)
        return b;
    QString fehler;
    if (!beiseite.isEmpty()) {
        b.ablage = JournalAbgelehntOrdner(ordner, journal);
        if (!JournalSeitherGeaenderteAblegen(fs, ordner, plan, beiseite, b.ablage, &fehler))
            return nein(fehler);
        for (const QString& d : std::as_const(beiseite))
            b.beiseite << seitherGeaendert(ordner, d);
    }
    QStringList erledigt;
    if (!JournalZurueck(fs, ordner, plan, &fehler, &erledigt)) {
        if (erledigt.isEmpty())
            return nein(fehler);
        // Stopped half-way: what stands back is said, and every copy not yet used stays.
        b.ergebnis = JournalBericht::Fehler;
        b.fehler = fehler + kCrLf
            + QStringLiteral("Schon zurückgelegt waren: %1. Die übrigen Dateien der Änderung, ihre aufbewahrten "
                             "Fassungen und das Protokoll sind unverändert.")
                  .arg(JournalDateienText(erledigt));
        return b;
    }
    // Every file stands as before the change (made durable by JournalZurueck): only now do
    // the copies and the journal go.
    if (!JournalAbschliessen(fs, ordner, plan, journal, &fehler)) {
        b.ergebnis = JournalBericht::Fehler;
        b.fehler = fehler + kCrLf
            + QStringLiteral("Alle Dateien der Änderung sind zurückgelegt; aufbewahrte Fassungen oder das Protokoll "
                             "konnten nicht entfernt werden.");
        return b;
    }
    // What else its program left of this change (a journal being rewritten, new content not
    // yet in place) belongs to nothing now.
    if (!kennung.isEmpty()) {
        for (const QString& n : JournalNebendateien(ordner, kennung))
            ordnerEntfernen(fs, voll(ordner, n), nullptr);
        fs.ordnerSichern(ordner);
    }
    for (const JournalEintrag& e : std::as_const(plan.eintraege))
        b.dateien << e.ziel;
    b.ergebnis = JournalBericht::Zurueckgenommen;
    return b;
}

} // namespace

JournalBericht JournalKopienZuruecklegen(const QString& ordner, const QString& journal, Dateizugriff* zugriff)
{
    return kopienZuruecklegen(ordner, journal, zugriff, true);
}

bool JournalKopienMoeglich(const QString& ordner, const QString& journal, QString* grund)
{
    const JournalBericht b = kopienZuruecklegen(ordner, journal, nullptr, false);
    if (grund)
        *grund = b.fehler;
    return b.ergebnis == JournalBericht::Nichts;
}

QList<JournalDateiStand> JournalDateiStaende(const QString& ordner, const QString& journal)
{
    QList<JournalDateiStand> out;
    QFile f;
    if (linkImPfad(ordner, journal) || !GewoehnlicheDateiZumLesen(f, voll(ordner, journal)))
        return out;
    JournalPlan plan;
    QList<QByteArray> unlesbar;
    if (!JournalLesenTeilweise(journalInhalt(f), plan, unlesbar))
        return out;
    for (const JournalEintrag& e : std::as_const(plan.eintraege)) {
        JournalDateiStand d;
        d.ziel = e.ziel;
        d.ab = e.ab;
        d.laenge = e.ab >= 0 ? e.altSumme.groesse : 0;
        const QString ziel = voll(ordner, e.ziel);
        if (linkImWeg(ordner, e.ziel, true))
            d.stand = JournalDateiStand::Weder;
        else if (e.ab < 0 && QFileInfo(ziel).isFile() && !QFileInfo(ziel).isSymLink() && QFileInfo(ziel).size() == 0)
            // What it holds now: nothing, even where the journal took that for what the change
            // was to write (a file it made empty first).
            d.stand = JournalDateiStand::Leer;
        else if (e.ab < 0 && !da(ziel))
            // Not there: removed as the change meant to, not yet created, or missing.
            d.stand = e.art == JournalEintrag::Entfernen ? JournalDateiStand::Nachher
                : e.hatteAlt                               ? JournalDateiStand::Fehlt
                                                           : JournalDateiStand::Vorher;
        else if (e.hatteAlt && e.altSumme.da() && passt(ziel, e.altSumme, e.ab))
            d.stand = JournalDateiStand::Vorher;
        else if (e.art == JournalEintrag::Ersetzen && e.neuSumme.da() && passt(ziel, e.neuSumme, e.ab))
            d.stand = JournalDateiStand::Nachher;
        else
            d.stand = JournalDateiStand::Weder;
        out << d;
    }
    return out;
}

namespace {
QString eineMeldung(const JournalBericht& b, const QString& ordner);
} // namespace

QString JournalDateienText(const QStringList& dateien)
{
    const QString gezeigt = dateien.mid(0, JournalDateienGezeigt).join(QStringLiteral(", "));
    if (dateien.size() <= JournalDateienGezeigt)
        return gezeigt;
    return gezeigt + QStringLiteral(" … und %1 weitere").arg(dateien.size() - JournalDateienGezeigt);
}

QString JournalMeldung(const JournalBericht& b, const QString& ordner)
{
    QStringList teile;
    const QString erste = eineMeldung(b, ordner);
    if (!erste.isEmpty())
        teile << erste;
    for (const JournalBericht& w : b.weitere)
        teile << eineMeldung(w, ordner);
    return teile.join(kCrLf + kCrLf);
}

namespace {
QString meldungOhneStehenGelassene(const JournalBericht& b, const QString& ordner)
{
    const QString was = b.beschreibung.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(b.beschreibung);
    switch (b.ergebnis) {
    case JournalBericht::Nichts:
        return QString();
    case JournalBericht::Vollendet:
        if (!b.stehenGeblieben.isEmpty())
            return QStringLiteral("Eine unterbrochene Änderung der Daten%1 im Ordner %2 wurde zu Ende geführt.")
                       .arg(was, ordner)
                + kCrLf
                + (b.stehenGeblieben.size() == 1
                       ? QStringLiteral("Sie hat %1 entfernt; an diesem Namen steht seither wieder eine Datei, die sie "
                                        "nicht geschrieben hat. Sie bleibt, wie sie ist: prüfen Sie, ob sie zu den Daten "
                                        "gehört.")
                       : QStringLiteral("Sie hat %1 entfernt; an diesen Namen stehen seither wieder Dateien, die sie "
                                        "nicht geschrieben hat. Sie bleiben, wie sie sind: prüfen Sie, ob sie zu den "
                                        "Daten gehören."))
                      .arg(JournalDateienText(b.stehenGeblieben))
                + kCrLf + QStringLiteral("Alle anderen Dateien der Änderung sind vollständig geändert.");
        return QStringLiteral("Eine unterbrochene Änderung der Daten%1 im Ordner %2 wurde zu Ende geführt.").arg(was, ordner)
            + kCrLf + QStringLiteral("Die Daten sind vollständig geändert.");
    case JournalBericht::Zurueckgenommen: {
        QString text =
            QStringLiteral("Eine unterbrochene Änderung der Daten%1 im Ordner %2 wurde zurückgenommen.").arg(was, ordner)
            + kCrLf
            + (b.dateien.isEmpty()
                   ? QStringLiteral("Die Daten sind wie vor dieser Änderung.")
                   // A line each: a file, or a pupil with the parts of his data the caller names.
                   : QStringLiteral("Diese Daten sind wieder wie vor der Änderung:") + kCrLf
                         + b.dateien.mid(0, JournalDateienGezeigt).join(kCrLf)
                         + (b.dateien.size() > JournalDateienGezeigt
                                ? kCrLf + QStringLiteral("… und %1 weitere").arg(b.dateien.size() - JournalDateienGezeigt)
                                : QString()));
        if (!b.beiseite.isEmpty())
            text += kCrLf
                + QStringLiteral("Nicht verloren ist, was seither in %1 stand: die Dateien hielten weder ihren Stand "
                                 "vor der Änderung noch den, den die Änderung geschrieben hat, und wurden, bevor ihr "
                                 "alter Stand zurückgelegt wurde, unverändert in den Ordner %2 gelegt. Prüfen Sie, ob "
                                 "darin später Eingegebenes steht, und übertragen Sie es erneut.")
                      .arg(JournalDateienText(b.beiseite),
                           QDir::toNativeSeparators(b.ablage + QStringLiteral("/Seither_geaendert")));
        // Taken back rather than finished: why.
        if (!b.fehler.isEmpty())
            text += kCrLf + b.fehler;
        return text;
    }
    case JournalBericht::Verworfen:
        // Whether the change had begun is told by its side files (see beendet()).
        return QStringLiteral("Im Ordner %1 lagen Hilfsdateien einer Änderung, zu der kein Protokoll mehr vorliegt.")
                   .arg(QDir::toNativeSeparators(ordner))
            + kCrLf
            + (b.abgeschlossen ? QStringLiteral("Die Änderung war abgeschlossen; die Daten sind vollständig geändert.")
                               : QStringLiteral("Die Änderung hatte noch nicht begonnen; die Daten sind unverändert."))
            + kCrLf
            + QStringLiteral("Die Hilfsdateien wurden nicht gelöscht: sie liegen im Ordner %1.")
                  .arg(QDir::toNativeSeparators(b.ablage));
    case JournalBericht::Abgelehnt: {
        // The change in the user's words (a save names its pupil), never the journal's file
        // name: its token tells the user nothing.
        QString text = b.beschreibung.isEmpty()
            ? QStringLiteral("Im Ordner %1 wurde eine Änderung der Daten unterbrochen; welche, ist ihrem Protokoll "
                             "nicht zu entnehmen.")
                  .arg(QDir::toNativeSeparators(ordner))
            : QStringLiteral("Im Ordner %1 wurde eine Änderung der Daten unterbrochen: %2.")
                  .arg(QDir::toNativeSeparators(ordner), b.beschreibung);
        text += kCrLf + QStringLiteral("Ihr Protokoll ist beschädigt oder passt nicht zu den Dateien des Ordners:") + kCrLf
            + b.fehler + kCrLf;
        if (b.dateien.size() > JournalDateienGezeigt)
            text += QStringLiteral("Die Änderung betrifft %1 Dateien: %2.").arg(b.dateien.size()).arg(JournalDateienText(b.dateien))
                + kCrLf;
        else if (!b.dateien.isEmpty())
            text += QStringLiteral("Die Änderung betrifft: %1.").arg(JournalDateienText(b.dateien)) + kCrLf;
        return text
            + QStringLiteral("Mit diesem Protokoll wurde nichts zurückgenommen; die Daten können daher noch teilweise "
                             "geändert sein und werden nicht geöffnet. Alle Hilfsdateien der Änderung bleiben erhalten.");
    }
    case JournalBericht::Fehler:
        return QStringLiteral("Eine unterbrochene Änderung der Daten%1 im Ordner %2 konnte nicht abgeschlossen werden:")
                   .arg(was, ordner)
            + kCrLf + b.fehler + kCrLf
            // Setting side files aside touches no data file: they stand as the change left them.
            + (!b.datenUnberuehrt ? QStringLiteral("Die Daten können teilweise geändert sein.")
                   : b.abgeschlossen ? QStringLiteral("Die Änderung war abgeschlossen; die Daten sind vollständig geändert.")
                                     : QStringLiteral("Die Änderung hatte noch nicht begonnen; die Daten sind unverändert."))
            + QStringLiteral(" Sorgen Sie dafür, dass der Ordner beschrieben und seine Dateien gelesen werden können, und "
                             "öffnen Sie die Daten erneut.");
    }
    return QString();
}

QString eineMeldung(const JournalBericht& b, const QString& ordner)
{
    QStringList teile;
    if (const QString text = meldungOhneStehenGelassene(b, ordner); !text.isEmpty())
        teile << text;
    return (teile + b.stehenGelassen).join(kCrLf);
}

} // namespace

} // namespace velto
