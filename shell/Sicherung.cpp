#include "shell/Sicherung.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/Ausgabe.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerLeeren.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/journal/Sperre.h"
#include "platform/zip/ZipArchiv.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/Pfade.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/VlGlobal.h"
#include "records/Zeigerliste.h"
#include "reporttext/Bempers.h"
#include "shell/Datensatzdateien.h"

#include <QDir>
#include <climits>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

namespace {

const QString Crlf = QStringLiteral("\r\n");
const QString SicherungenOrdnerName = QStringLiteral("sicherungen");
const QString TitelTransport = QStringLiteral("Datentransport");
const QString TitelSicherung = QStringLiteral("Datensicherung");

QDate heuteVon(const VlGlobal& g) { return g.Heute ? g.Heute() : QDate::currentDate(); }

bool ordnerErreichbar(const QString& pfad)
{
    const QFileInfo fi(pfad);
    return fi.isDir() && fi.isReadable();
}

// Until the data folder can be reached again: the medium message; false when the user gives up.
bool mediumDa(const VlGlobal& g)
{
    while (!ordnerErreichbar(g.DatPfad)) {
        if (msgBox(MediumFehltText(g.DatPfad), QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Warning,
                   MsgButtons::OkCancel)
            != MsgAnswer::Ok)
            return false;
    }
    return true;
}

} // namespace

namespace {

const QString kVermerktName = QStringLiteral("Gesicherte_Archive.txt");
const QString kVermerkt = SicherungenOrdnerName + QLatin1Char('/') + kVermerktName;

struct VermerktesArchiv {
    QString pfad;
    JournalPruefsumme summe;
};

QList<VermerktesArchiv> vermerkteArchive(const QString& ordner)
{
    QList<VermerktesArchiv> out;
    const QString pfad = QDir(ordner).filePath(kVermerkt);
    if (QFileInfo(pfad).isSymLink())
        return out;
    // A few dozen lines; a pipe or a device at the name is never waited on.
    const GeleseneDatei vermerkt = GewoehnlicheDateiLesen(pfad, 1 << 20);
    for (const QByteArray& z : vermerkt.inhalt.split('\n')) {
        const QStringList teile = QString::fromUtf8(z).split(QLatin1Char('\t'));
        bool zahl = false;
        if (teile.size() != 3)
            continue;
        const qint64 groesse = teile.at(1).toLongLong(&zahl);
        if (zahl && QDir::isAbsolutePath(teile.at(2)))
            out << VermerktesArchiv{teile.at(2), {groesse, teile.at(0).toLatin1()}};
    }
    return out;
}

// Whether the archive at `pfad` is still the one noted: a plain file (no link) of its size and
// checksum.
bool nochDasArchiv(const VermerktesArchiv& a)
{
    const QFileInfo fi(a.pfad);
    if (fi.isSymLink() || !fi.isFile() || fi.size() != a.summe.groesse)
        return false;
    const std::optional<JournalPruefsumme> s = JournalPruefsummeDerDatei(a.pfad);
    return s && *s == a.summe;
}

} // namespace

QString NeuesteSicherung(const QString& ordner)
{
    struct Kandidat {
        QString pfad;
        QDateTime zeit;
        std::optional<VermerktesArchiv> vermerkt;
    };
    QList<Kandidat> kandidaten;
    const QDir d(QDir(ordner).filePath(QStringLiteral("sicherungen")));
    for (const QFileInfo& fi : d.entryInfoList({QStringLiteral("*.zip")}, QDir::Files))
        if (!fi.isSymLink())
            kandidaten << Kandidat{fi.absoluteFilePath(), fi.lastModified(), std::nullopt};
    for (const VermerktesArchiv& a : vermerkteArchive(ordner)) {
        const QFileInfo fi(a.pfad);
        if (fi.isFile() && !fi.isSymLink())
            kandidaten << Kandidat{fi.absoluteFilePath(), fi.lastModified(), a};
    }
    std::stable_sort(kandidaten.begin(), kandidaten.end(),
                     [](const Kandidat& x, const Kandidat& y) { return x.zeit > y.zeit; });
    for (const Kandidat& k : std::as_const(kandidaten))
        if (!k.vermerkt || nochDasArchiv(*k.vermerkt))
            return k.pfad;
    return QString();
}

void SicherungVermerken(const QString& ordner, const QString& archiv)
{
    const std::optional<JournalPruefsumme> summe = JournalPruefsummeDerDatei(archiv);
    if (!summe)
        return;
    const QString pfad = QFileInfo(archiv).absoluteFilePath();
    QStringList zeilen;
    zeilen << QStringLiteral("%1\t%2\t%3").arg(QString::fromLatin1(summe->summe)).arg(summe->groesse).arg(pfad);
    // The others while they are still the archives noted; the newest first, a few dozen at most.
    for (const VermerktesArchiv& a : vermerkteArchive(ordner)) {
        if (zeilen.size() >= 50)
            break;
        if (a.pfad != pfad && nochDasArchiv(a))
            zeilen << QStringLiteral("%1\t%2\t%3").arg(QString::fromLatin1(a.summe.summe)).arg(a.summe.groesse).arg(a.pfad);
    }
    // Never through a link planted at the backups' folder or at the list's name: the folder is
    // passed as it was opened, and a link at the name is left as it is. Written by the one
    // whole-file writer, so that every account of the staff's group can read and replace it.
    const AusgabeOrdner sicherungen = AusgabeOrdner::oeffnen(ordner, SicherungenOrdnerName, true);
    if (!sicherungen || !sicherungen.platzBesetzt(kVermerktName, QStringLiteral("geschrieben")).isEmpty())
        return;
    // UTF-8: a path may hold any character.
    DateiGanzErsetzen(sicherungen.offen(), kVermerktName, zeilen.join(QLatin1Char('\n')).toUtf8() + '\n');
}

namespace {

QString sicherungBeschreibung(const QString& ordner)
{
    const QString archiv = NeuesteSicherung(ordner);
    if (archiv.isEmpty())
        return QString();
    return QStringLiteral("%1 vom %2").arg(QFileInfo(archiv).fileName(),
                                            QFileInfo(archiv).lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm")));
}

// The side files of the refused journal `journal`, then the journal itself, into `ziel`:
// renamed, never deleted, under readable names; the journal goes last, so that a kill leaves
// every kept copy either beside it or set aside. A journal without a token (an earlier
// version's) names its side files only in its lines.
struct Abgelehntes {
    JournalPlan plan;
    QStringList nebendateien;
};
Abgelehntes abgelehntesLesen(const QString& ordner, const QString& journal)
{
    const QDir d(ordner);
    const QString kennung = JournalNamensKennung(journal);
    Abgelehntes a;
    if (!QFileInfo(d.filePath(journal)).isSymLink()) {
        // Only a plain file is read: a pipe at the journal's name is never waited on.
        StueckweiseDatei f(d.filePath(journal), std::numeric_limits<qint64>::max() / 2);
        QByteArray anfang(qsizetype(std::min<qint64>(f.groesse(), qint64(64) << 20)), Qt::Uninitialized);
        qsizetype gelesen = 0;
        while (gelesen < anfang.size())
            if (const qsizetype n = f.lesen(anfang.data() + gelesen, anfang.size() - gelesen); n > 0)
                gelesen += n;
            else
                break;
        anfang.resize(gelesen);
        QList<QByteArray> unlesbar;
        JournalLesenTeilweise(anfang, a.plan, unlesbar);
    }
    a.nebendateien = kennung.isEmpty() ? QStringList() : JournalNebendateien(ordner, kennung);
    for (const JournalEintrag& e : std::as_const(a.plan.eintraege))
        for (const QString& n : {e.alt, e.neu})
            if (!n.isEmpty() && !n.contains(QLatin1Char('/')) && AustauschPfadDa(d.filePath(n)) && !a.nebendateien.contains(n))
                a.nebendateien << n;
    return a;
}

// The side files of the refused change as they were listed before the way out made any of its
// own (a change of this very program run carries its token too), then its journal.
bool abgelehntesBeiseite(Dateizugriff& fs, const QString& ordner, const QString& journal, const Abgelehntes& a,
                         const QString& ziel, QString* fehler)
{
    QStringList noch;
    for (const QString& n : a.nebendateien)
        if (AustauschPfadDa(QDir(ordner).filePath(n)))
            noch << n;
    return JournalAblegen(fs, ordner, noch, journal, &a.plan, ziel, fehler);
}

// The refused change is the way out's while it runs: its lock, taken over; nullptr (*fehler)
// when its change still runs.
std::unique_ptr<JournalSperre> abgelehntesNehmen(const QString& ordner, const QString& journal, QString* fehler)
{
    const QString kennung = JournalNamensKennung(journal);
    auto sperre = std::make_unique<JournalSperre>(ordner, kennung, JournalSperre::Versuchen);
    if (sperre->gehalten())
        return sperre;
    if (fehler)
        *fehler = sperre->fehler().isEmpty() ? QStringLiteral("Die Änderung läuft noch.") : sperre->fehler();
    return nullptr;
}

const QString kZurueckholen = QStringLiteral("Sicherung zurückholen");

// A restore killed after its journal was written and before it set the refused journal aside
// left its journal beside that one, with no file of the folder touched yet (the refused one
// holds up every recovery): taken back, so that the restore can run again.
bool frueheresZurueckholenZuruecknehmen(Dateizugriff& fs, const QString& ordner, const QString& journal,
                                        QString* fehler)
{
    for (const QString& name : VerwaisteJournale(ordner)) {
        if (name == journal || QFileInfo(QDir(ordner).filePath(name)).isSymLink())
            continue;
        // A journal is read only as a plain file (a pipe at its name is never waited on).
        const GeleseneDatei gelesen = GewoehnlicheDateiLesen(QDir(ordner).filePath(name), qint64(64) << 20);
        JournalPlan plan;
        if (!gelesen.gelesen() || !JournalLesen(gelesen.inhalt, plan) || plan.beschreibung != kZurueckholen)
            continue;
        if (!JournalPruefen(ordner, plan, true, fehler) || !JournalZurueck(fs, ordner, plan, fehler)
            || !JournalAbschliessen(fs, ordner, plan, name, fehler))
            return false;
    }
    return true;
}

// Which files of the backup open in z are taken back (their lower-case names into *namen):
// the files a data set holds, each within what a file of its kind can hold, the whole within
// what a data set can hold; checked before a byte of them is written or held. ZipOk, or the
// refusal, z.Ablehnung() telling why. *maengel: what keeps the archive from being a whole data
// set (DatensatzArchivMaengel), which refuses it too.
int sicherungPruefen(ZipArchiv& z, QSet<QString>& namen, QStringList& maengel)
{
    const QList<ZipEintrag> eintraege = z.Eintraege();
    maengel = DatensatzArchivMaengel(eintraege);
    const auto nimmt = [](const QString& name) {
        return !name.isEmpty() && !IstVerwaltungsdatei(name) && IstDatensatzDatei(name);
    };
    for (const ZipEintrag& e : eintraege)
        if (!e.ordner && nimmt(e.dateiName))
            namen.insert(e.dateiName.toLower());
    // The checksums of an export count a line for each pupil the pupils' index can hold.
    const QHash<QString, quint64> indexe = IndexGroessen(eintraege);
    const int schueler = int(std::min<quint64>(indexe.value(QStringLiteral("dzsn.pnt")) / 2, Zeigerliste::Grenze));
    z.dateiFilter = nimmt;
    z.eintragsGrenze = [indexe, schueler](const QString& name) { return DatensatzDateiGrenze(name, indexe, schueler); };
    return z.EntpackenPruefen();
}

// Why the backup in z was not taken back, naming the entry.
QString entpackGrund(const ZipArchiv& z, int fehler, const QString& archiv, const QString& ordner)
{
    const ZipAblehnung& ab = z.Ablehnung();
    const QString eintraege = ab.eintraege.join(QStringLiteral(", "));
    switch (ab.grund) {
    case ZipAblehnung::UeberGrenze:
        return QStringLiteral("Die Sicherung %1 enthält eine Datei, die so groß nicht sein kann:").arg(archiv) + Crlf
            + DatensatzDateiZuGrossZeile(ab.eintraege.value(0), ab.grenze, ab.grenzeWie, ab.anzahl);
    case ZipAblehnung::ZuGross:
    case ZipAblehnung::ZuDicht:
        return QStringLiteral("Die Sicherung %1 wäre ausgepackt größer, als Zeugnisdaten sein können (Eintrag %2).")
            .arg(archiv, eintraege);
    case ZipAblehnung::ZielBesetzt:
    case ZipAblehnung::ZielVerknuepfung:
        return QStringLiteral("Im Ordner %1 steht an der Stelle von %2 eine Verknüpfung, ein Ordner oder etwas anderes, "
                              "das nicht ersetzt wird.")
            .arg(QDir::toNativeSeparators(ordner), eintraege.isEmpty() ? QStringLiteral("Dateien der Sicherung") : eintraege);
    case ZipAblehnung::Keine:
        break;
    default:
        return QStringLiteral("Die Sicherung %1 enthält einen Eintrag, der so nicht zurückgeholt wird: %2.").arg(archiv, eintraege);
    }
    if (fehler == ZipFehlerGeprueft)
        return z.PruefGrund();
    if (fehler == ZipFehlerZiel)
        return !z.ZielFehlerText().isEmpty() ? z.ZielFehlerText() : OrdnerFehlerText(ordner, z.ZielFehlerNr());
    // Data running past the size the directory declares, or damaged.
    if (!z.ProcessingFile().isEmpty())
        return QStringLiteral("Die Datei %1 der Sicherung %2 ist beschädigt.").arg(z.ProcessingFile(), archiv);
    return QStringLiteral("Die Sicherung %1 ist beschädigt.").arg(archiv);
}

} // namespace

bool SicherungStattAenderung(const QString& ordner, const QString& journal, QString* meldung)
{
    return SicherungStattAenderung(ordner, journal, meldung, nullptr);
}

bool SicherungStattAenderung(const QString& ordner, const QString& journal, QString* meldung, Dateizugriff* zugriff)
{
    Dateizugriff& fs = zugriff ? *zugriff : StandardDateizugriff();
    const QString archiv = NeuesteSicherung(ordner);
    const auto nein = [&](const QString& grund) {
        if (meldung)
            *meldung = QStringLiteral("Die Sicherung wurde nicht zurückgeholt: ") + grund + Crlf
                + QStringLiteral("Es wurde nichts verändert.");
        return false;
    };
    if (archiv.isEmpty())
        return nein(QStringLiteral("Im Ordner %1 liegt keine Sicherung.")
                        .arg(QDir::toNativeSeparators(QDir(ordner).filePath(QStringLiteral("sicherungen")))));
    ZipArchiv z;
    if (z.ArchivOeffnen(archiv) != ZipOk)
        return nein(QStringLiteral("Die Sicherung %1 kann nicht geöffnet werden.").arg(archiv));
    QSet<QString> namen;
    QStringList maengel;
    if (const int r = sicherungPruefen(z, namen, maengel); r != ZipOk)
        return nein(entpackGrund(z, r, archiv, ordner));
    if (namen.isEmpty())
        return nein(QStringLiteral("Die Sicherung %1 enthält keine Dateien.").arg(archiv));
    // Nothing of the folder is replaced or removed for an archive that lacks what a data set
    // needs.
    if (!maengel.isEmpty())
        return nein(DatensatzUnvollstaendigText(archiv, maengel));

    QString frueher;
    const std::unique_ptr<JournalSperre> abgelehnt = abgelehntesNehmen(ordner, journal, &frueher);
    if (!abgelehnt)
        return nein(frueher);
    if (!frueheresZurueckholenZuruecknehmen(fs, ordner, journal, &frueher))
        return nein(frueher);
    const QString beiseite = JournalAbgelehntOrdner(ordner, journal);
    const Abgelehntes abgelehntes = abgelehntesLesen(ordner, journal);
    // What a file of the change holds that is neither its state before nor what the change
    // wrote may have been saved since: kept beside the change's copies before the backup
    // replaces it.
    QStringList seither;
    // The folder they are kept in is made from the data folder as the set holds it, and written
    // into as it was made.
    std::optional<OffenerOrdner> daten;
    for (const JournalDateiStand& d : JournalDateiStaende(ordner, journal)) {
        const QString pfad = QDir(ordner).filePath(d.ziel);
        if (d.stand != JournalDateiStand::Weder || !QFileInfo(pfad).isFile() || QFileInfo(pfad).isSymLink())
            continue;
        // Read as a restore takes a file of its kind: no more than a data set can hold.
        const GeleseneDatei gelesen = GewoehnlicheDateiLesen(pfad, qint64(ZipArchiv().maxGesamtGroesse));
        if (!gelesen.gelesen())
            return nein(gelesen.grund.isEmpty() ? DateiLesenFehlerText(pfad) : NichtGenommenZeile(pfad, gelesen.grund));
        const QByteArray& inhalt = gelesen.inhalt;
        QString ziel = QDir(beiseite).filePath(QStringLiteral("Seither_geaendert/") + d.ziel);
        for (int n = 2; AustauschPfadDa(ziel); ++n)
            ziel = QDir(beiseite).filePath(QStringLiteral("Seither_geaendert/%1_%2").arg(n).arg(d.ziel));
        QString fehler;
        if (!daten)
            daten = OffenerOrdner::oeffnen(ordner);
        const OffenerOrdner hier = OrdnerAnlegen(*daten, QDir(ordner).relativeFilePath(QFileInfo(ziel).absolutePath()), &fehler);
        if (!hier || !NeueDateiSchreiben(hier, QFileInfo(ziel).fileName(), inhalt, &fehler))
            return nein(fehler);
        seither << d.ziel;
    }
    // The backup's files are unpacked beside the data, piece by piece, and go in place as one
    // change with the removals and the refused change set aside.
    z.ArchivOrdner = ordner;
    z.dateizugriff = &fs;
    // Checked as a load checks a data set before anything of the folder is replaced.
    bool zeilenAnlegen = false;
    z.entpacktPruefen = [&](const OffenerOrdner& entpackt) {
        const DatensatzBefund befund = DatensatzPruefen(entpackt);
        zeilenAnlegen = befund.zeilenAnlegen;
        return befund.maengel.isEmpty() ? QString() : DatensatzUnvollstaendigText(archiv, befund.maengel);
    };
    z.austauschErgaenzen = [&](DateiAustausch& a) {
        a.setBeschreibung(kZurueckholen);
        // A data set that never had personal remark lines gets their file as a load makes it.
        if (zeilenAnlegen)
            a.ersetzen(QDir(ordner).filePath(QString::fromLatin1(BempersDateiName)), QByteArray());
        // A data file the backup does not hold would mix two states of the data set; a file of
        // another kind is none of the backup's business.
        for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden)) {
            if (!namen.contains(fi.fileName().toLower()) && !IstVerwaltungsdatei(fi.fileName())
                && IstDatensatzDatei(fi.fileName())
                && !(zeilenAnlegen && fi.fileName().compare(QString::fromLatin1(BempersDateiName), Qt::CaseInsensitive) == 0))
                a.entfernen(fi.absoluteFilePath());
        }
        a.ersetztAbgelehntes(journal,
                             [&](QString* f) { return abgelehntesBeiseite(fs, ordner, journal, abgelehntes, beiseite, f); });
    };
    if (const int r = z.AllesEntpacken(); r != ZipOk)
        return nein(entpackGrund(z, r, archiv, ordner));
    z.ArchivSchliessen();
    if (meldung)
        *meldung = QStringLiteral("Die Sicherung %1 wurde in den Ordner %2 zurückgeholt (%3 Dateien).")
                       .arg(archiv, QDir::toNativeSeparators(ordner))
                       .arg(namen.size())
            + Crlf
            + QStringLiteral("Das Protokoll der abgelehnten Änderung und ihre aufbewahrten Fassungen liegen im Ordner %1.")
                  .arg(QDir::toNativeSeparators(beiseite));
    if (meldung && !seither.isEmpty())
        *meldung += Crlf
            + QStringLiteral("Vor dem Zurückholen hielten diese Dateien weder ihren Stand vor der abgelehnten Änderung "
                             "noch den, den sie geschrieben hat (später Gespeichertes kann darin stehen): %1. Diese "
                             "Fassungen liegen unverändert im Ordner %2.")
                  .arg(JournalDateienText(seither),
                       QDir::toNativeSeparators(QDir(beiseite).filePath(QStringLiteral("Seither_geaendert"))));
    return true;
}

bool AenderungBeiseitelegen(const QString& ordner, const QString& journal, QString* meldung)
{
    return AenderungBeiseitelegen(ordner, journal, meldung, nullptr);
}

bool AenderungBeiseitelegen(const QString& ordner, const QString& journal, QString* meldung, Dateizugriff* zugriff)
{
    const QString beiseite = JournalAbgelehntOrdner(ordner, journal);
    QString fehler;
    const std::unique_ptr<JournalSperre> abgelehnt = abgelehntesNehmen(ordner, journal, &fehler);
    if (!abgelehnt
        || !abgelehntesBeiseite(zugriff ? *zugriff : StandardDateizugriff(), ordner, journal,
                                abgelehntesLesen(ordner, journal), beiseite, &fehler)) {
        if (meldung)
            *meldung = QStringLiteral("Die Änderung wurde nicht beiseitegelegt: ") + fehler;
        return false;
    }
    if (meldung)
        *meldung = QStringLiteral("Das Protokoll der Änderung und die aufbewahrten Fassungen ihrer Dateien liegen im "
                                  "Ordner %1.")
                       .arg(QDir::toNativeSeparators(beiseite));
    return true;
}

void SicherungsAuswegEinrichten()
{
    setSicherungsAusweg({sicherungBeschreibung,
                         [](const QString& o, const QString& j, QString* m) { return SicherungStattAenderung(o, j, m); },
                         [](const QString& o, const QString& j, QString* m) { return AenderungBeiseitelegen(o, j, m); }});
}

QString SicherungsName(const QString& schuljahr, const QString& schulNummer, const QDate& heute)
{
    const QString jahr = schuljahr.right(2);
    const QString name = ZeugnisPeriode(heute) + jahr + QLatin1Char('_') + schulNummer + QLatin1Char('_')
                         + heute.toString(QStringLiteral("ddMMyy")) + QStringLiteral(".ZIP");
    return SicherName(name);
}

QString SicherungsPfad(const VlGlobal& g, const QDate& heute)
{
    return MitSchraegstrich(g.DatPfad) + QStringLiteral("sicherungen/")
           + SicherungsName(g.AktSchule.text(SchulSatz::S_SCHULJAHR), g.AktSchule.text(SchulSatz::S_NUMMER), heute);
}

QString DatenordnerErsetztSicherungText(const QString& ordner)
{
    const QString ersetzt = DatenordnerErsetztGrund(ordner);
    return ersetzt.isEmpty() ? QString() : QStringLiteral("Daten konnten nicht gesichert werden!") + Crlf + ersetzt;
}

QString DatenNichtSicherbarText(const QString& ordner, const QStringList& dateien)
{
    return QStringLiteral("Daten konnten nicht gesichert werden!") + Crlf
           + QStringLiteral("Im Datenordner %1 stehen diese Dateien so, wie sie keine Sicherung zurückbringen könnte; "
                            "eine Sicherung ohne sie wäre unvollständig:")
                 .arg(QDir::toNativeSeparators(ordner))
           + Crlf + dateien.join(Crlf) + Crlf + QStringLiteral("Die bisherigen Sicherungen bleiben unverändert.");
}

namespace {

// SicherungNichtRueckholbar for the archive as `probe` opened it (`geoeffnet`: what its
// ArchivOeffnen gave).
QString nichtRueckholbar(ZipArchiv& probe, int geoeffnet, const QString& archiv, const QString& ordner)
{
    QSet<QString> namen;
    QStringList maengel;
    const int r = geoeffnet == ZipOk ? sicherungPruefen(probe, namen, maengel) : ZipFehlerOeffnen;
    if (r == ZipOk && maengel.isEmpty())
        return QString();
    // An archive that lacks a file every data set holds (packed from a folder that held no data
    // set) is no backup either.
    return QStringLiteral("Daten konnten nicht gesichert werden!") + Crlf
           + (r != ZipOk ? entpackGrund(probe, r, archiv, ordner) : DatensatzUnvollstaendigText(archiv, maengel)) + Crlf
           + QStringLiteral("Die bisherigen Sicherungen bleiben unverändert.");
}

} // namespace

QString SicherungNichtRueckholbar(const QString& datei, const QString& archiv, const QString& ordner)
{
    ZipArchiv probe;
    const int geoeffnet = probe.ArchivOeffnen(datei);
    return nichtRueckholbar(probe, geoeffnet, archiv, ordner);
}

void (*DatensatzstandSchritt)(const QString& datei) = nullptr;

namespace {

// The folders of copies in the backups' folder: prefix, the program's token, "-", a part no one
// can guess.
const QString StandPraefix = QStringLiteral(".velto-stand-");

// Removes the folders of copies in `sicherungen` whose program is gone (its lock there free),
// each under that lock while it goes, and only where this account proves it made it (a run of
// its own that is gone: OrdnerSicherLeeren); any other stays, named once.
void verwaisteStaendeEntfernen(const AusgabeOrdner& sicherungen)
{
    for (const QString& n : sicherungen.namen()) {
        if (!n.startsWith(StandPraefix) || sicherungen.art(n) != AusgabeArt::Ordner)
            continue;
        const QString kennung = n.mid(StandPraefix.size()).section(QLatin1Char('-'), 0, 0);
        if (kennung.isEmpty() || kennung == JournalKennung())
            continue;
        const JournalSperre uebernommen(sicherungen.offen(), kennung, JournalSperre::Versuchen);
        QString fehler;
        if (uebernommen.gehalten()
            && !OrdnerSicherLeeren(OffenerOrdner::unterordner(sicherungen.offen(), n, false), OrdnerLeerenArt::Entfernen,
                                   &fehler)
            && !fehler.isEmpty())
            msgBox(fehler, TitelSicherung, MsgIcon::Warning);
    }
}

// Why a copy was not made: its data file could not be read (the backup cannot be made), or the
// copy could not be written where it was to go (another place may serve).
enum class KopieFehlt { Nein, Quelle, Ziel };

// Copies the plain file `quelle`, within what a file of its kind can hold, as the new file
// `kopie`, with its rights and the time it was last written as the listing under the lock saw it,
// `stand` (which the archive's entry keeps), byte by byte. Not synced: the copy lives only until it is packed. *fehler says why it failed.
// The copy is made in the folder `ordner` as it was opened, whatever stands at its name now.
// `offen`, when given, receives the copy's descriptor (open to be read and written, the
// caller's to close), so that the packer reads the copy without opening it again.
KopieFehlt standKopieren(const QString& quelle, const struct stat& stand, const OffenerOrdner& ordner,
                         const QString& name, QString* fehler, int* offen = nullptr)
{
    const QString kopie = ordner.datei(name);
    StueckweiseDatei q(quelle, DatensatzDateiHoechstens(QFileInfo(quelle).fileName()));
    if (q.zustand() != GeleseneDatei::Gelesen) {
        *fehler = NichtGepacktText(quelle);
        return KopieFehlt::Quelle;
    }
    const int fd = NeueDateiOeffnen(ordner, name, fehler);
    if (fd < 0)
        return KopieFehlt::Ziel;
    NeueDateiRechteGeben(fd, kopie, quelle);
    KopieFehlt ergebnis = KopieFehlt::Nein;
    char puffer[1 << 16];
    for (qsizetype n; ergebnis == KopieFehlt::Nein && (n = q.lesen(puffer, sizeof puffer)) > 0;) {
        if (!AllesSchreiben(fd, puffer, n)) {
            *fehler = OrdnerFehlerText(QFileInfo(kopie).absolutePath(), errno);
            ergebnis = KopieFehlt::Ziel;
        }
    }
    if (ergebnis == KopieFehlt::Nein && q.zustand() != GeleseneDatei::Gelesen) {
        *fehler = NichtGepacktText(quelle);
        ergebnis = KopieFehlt::Quelle;
    }
    // A link in the folder is asked for the file it leads to.
    struct stat st = stand;
    if (ergebnis == KopieFehlt::Nein && (S_ISREG(st.st_mode) || DateiStand(quelle, st))) {
        const struct timespec zeiten[2] = {{0, UTIME_OMIT}, st.st_mtim};
        ::futimens(fd, zeiten);
    }
    if (ergebnis == KopieFehlt::Nein && offen)
        *offen = fd;
    else
        ::close(fd);
    if (ergebnis != KopieFehlt::Nein)
        StandardDateizugriff().entfernen(kopie);
    return ergebnis;
}

// A folder of this program's own for the state's files, in `basis`/`unten` (made where missing,
// never through a link on the way), under this program's lock there until it goes.
struct StandOrdner {
    AusgabeOrdner ort;    // the folder it lies in, where this opened it
    const AusgabeOrdner* im = nullptr; // the folder it lies in, opened
    std::unique_ptr<JournalSperre> sperre;
    OffenerOrdner ordner; // the folder, made and opened in the one it lies in, held until it goes
    QString pfad;         // its path (every path below it reached from the folder held)
    int fd = -1;          // the folder opened

    StandOrdner() = default;
    StandOrdner(const StandOrdner&) = delete;
    StandOrdner& operator=(const StandOrdner&) = delete;
    ~StandOrdner() { weg(); }

    // False (*fehler) when none can be made there. `offen`: that folder, opened already.
    bool anlegen(const QString& basis, const QString& unten, QString* fehler, const AusgabeOrdner* offen = nullptr)
    {
        if (!offen) {
            ort = AusgabeOrdner::oeffnen(basis, unten, !unten.isEmpty());
            offen = &ort;
        }
        im = offen;
        if (!*im) {
            *fehler = im->fehler();
            return false;
        }
        sperre = std::make_unique<JournalSperre>(im->offen());
        if (!sperre->gehalten()) {
            *fehler = sperre->fehler();
            return false;
        }
        verwaisteStaendeEntfernen(*im);
        ordner = OffenerOrdner::neuIn(im->offen(), StandPraefix + JournalKennung() + QLatin1Char('-'));
        if (!ordner) {
            *fehler = ordner.fehler();
            weg();
            return false;
        }
        pfad = ordner.pfad();
        fd = ordner.fd();
        return true;
    }
    explicit operator bool() const { return fd >= 0; }
    QString datei(const QString& name) const { return pfad + QLatin1Char('/') + name; }
    void weg()
    {
        fd = -1;
        // Emptied as it was opened, and its name removed from the folder it lies in.
        if (ordner)
            (void)OrdnerSicherLeeren(ordner, OrdnerLeerenArt::Entfernen);
        ordner = OffenerOrdner();
        pfad.clear();
        sperre.reset();
    }
};

// A file of the data folder as the state met it.
struct StandDatei {
    QString name;
    struct stat st {};
};

} // namespace

// A file of the state: its name and the state's folder that holds it (nullptr: the data folder
// itself, packed where it stands).
struct Genommen {
    QString name;
    const StandOrdner* ort;
};

// What the listing of the data folder under the lock found.
struct Listung {
    QList<Genommen> genommen;  // given their second names at once
    QList<StandDatei> ansehen; // looked at, to be copied
    QStringList datensatz;     // the data set's files among them, for the check
    QStringList fremd;         // what stands at a data file's name that no restore would bring back
    int fehler = 0;            // why the folder could not be read (errno)
};

// The data folder (open as `datenFd`) read once, each entry as it stands, not following a link.
// A file only ever replaced whole, the bulk of a data folder, gets a second name in the state's
// folder `verknuepfen` at once, on what the listing says of it alone: it keeps the file's bytes
// whatever is saved since, and costs neither room nor a look at the file. The others are looked
// at. `schritt` is called with each file taken.
Listung datenordnerLesen(int datenFd, const QString& datOrdner, const StandOrdner* verknuepfen,
                         const std::function<bool(const QString& name)>& nehmen,
                         const std::function<void(const QString& name)>& schritt)
{
    Listung l;
    // The end of the listing and a failure to read on (a share gone away) both end it: the
    // failure must not make a backup of what was read so far.
    OrdnerEintraege eintraege;
    if (!eintraege.lesen(datenFd)) {
        l.fehler = errno;
        return l;
    }
    eintraege.fuerJeden([&](const char* roh, qsizetype, uchar typ) {
        const QString name = QFile::decodeName(roh);
        if (IstVerwaltungsdatei(name))
            return;
        const bool ganz = NurGanzErsetzt(name);
        const bool vonDaten = ganz || IstDatensatzDatei(name);
        if (vonDaten)
            l.datensatz << name;
        if (ganz && typ == DT_REG && verknuepfen && nehmen(name)
            && ::linkat(datenFd, roh, verknuepfen->fd, roh, 0) == 0) {
            l.genommen << Genommen{name, verknuepfen};
            schritt(name);
            return;
        }
        if (!vonDaten && typ == DT_DIR)
            return;
        StandDatei f{name, {}};
        if (const PlatzArt art = ArtIn(datenFd, roh, &f.st); art == PlatzArt::Fehlt || art == PlatzArt::Unbekannt)
            return; // gone since it was listed
        // A link that leads out of the folder takes a file the folder does not hold: one of the
        // data set's names refuses the backup, another is left out.
        const bool datei = S_ISREG(f.st.st_mode)
            || (S_ISLNK(f.st.st_mode) && DatenDateiGrund(datOrdner + name, DatensatzDateiHoechstens(name)).isEmpty());
        if (datei && nehmen(name))
            l.ansehen << f;
        else if (!datei && vonDaten)
            l.fremd << name;
    });
    return l;
}

struct Datensatzstand::Innen {
    StandOrdner daten;     // in the data folder's "sicherungen": second names and copies
    StandOrdner ausweich;  // beside the archive: the copies that found no room there
    std::unique_ptr<Schreibsperre> sperre; // held until the packing is done, where it packs the data folder
    QHash<QString, QString> herkunft; // file of the state -> its data file
    // The copies as they were made, for the packer: the data files written in place, about ten
    // in a data set (beyond the bound, the packer opens a copy again by its name).
    ZipOffeneDateien offen;
};

bool KeinPlatz(int fehlerNr) { return fehlerNr == ENOSPC || fehlerNr == EDQUOT || fehlerNr == EFBIG; }

Datensatzstand::Datensatzstand(VlGlobal& g, const std::function<bool(const QString& name)>& nehmen,
                               const QString& ausweichen, bool unterSperre, const AusgabeOrdner* sicherungen)
    : m_innen(std::make_unique<Innen>()), m_datOrdner(MitSchraegstrich(g.DatPfad))
{
    Innen& i = *m_innen;
    const auto nein = [this](const QString& grund, const QString& titel) {
        m_fehler = grund;
        m_titel = titel;
        m_dateien.clear();
        m_unterSperre = false;
        m_innen->herkunft.clear();
        m_innen->offen.schliessen();
        m_innen->sperre.reset();
    };
    // The state's files lie in the backups' folder of the data folder, where a second name of a
    // data file costs no room; where no folder can be made there, beside the archive.
    QString fehler;
    StandOrdner* ziel = nullptr;
    if (unterSperre)
        ; // none: the data files are packed where they stand
    else if (i.daten.anlegen(m_datOrdner, SicherungenOrdnerName, &fehler, sicherungen))
        ziel = &i.daten;
    else if (!ausweichen.isEmpty() && i.ausweich.anlegen(ausweichen, QString(), &fehler))
        ziel = &i.ausweich;
    // The data folder the set holds: one whose name leads elsewhere now is named, and nothing
    // of it taken.
    if (const QString ersetzt = DatenordnerErsetztSicherungText(m_datOrdner); !ersetzt.isEmpty()) {
        nein(ersetzt, TitelSicherung);
        return;
    }
    const int datenFd = OrdnerLesendOeffnen(m_datOrdner);
    if (datenFd < 0) {
        nein(QStringLiteral("Daten konnten nicht gesichert werden!") + Crlf + OrdnerFehlerText(m_datOrdner, errno),
             TitelSicherung);
        return;
    }
    struct DatenFd {
        int fd;
        ~DatenFd() { ::close(fd); }
    } datenOrdner{datenFd};

    // No change of any program is half-way while the state is taken: what is checked is what
    // is packed, and each pupil is as one save left him. The lock says it is held for a backup,
    // so that whoever waits for it is told so.
    i.sperre = std::make_unique<Schreibsperre>(g, Schreibsperre::Zweck::Sichern);
    if (!*i.sperre) {
        nein(QStringLiteral("Daten konnten nicht gesichert werden!") + Crlf
                 + (i.sperre->haengtText().isEmpty() ? QStringLiteral("Der Datenbestand wird gerade von einem anderen Programm geändert.")
                                                     : i.sperre->haengtText())
                 + Crlf + QStringLiteral("Die bisherigen Sicherungen bleiben unverändert."),
             TitelSicherung);
        return;
    }
    // Deleted records a killed addition left beyond an index hold nobody's data: cut, so that
    // the state is one its restore takes back.
    // From here on each data file is opened once (its cut, its copy), and always as what its
    // name leads to now.
    const OrdnerIndexKlammer einmal;
    for (const ZeigerArt art : DatenordnerZeigerArten())
        UeberhangKuerzen(m_datOrdner, art);

    const StandOrdner* verknuepfen = ziel;
    const auto schritt = [](const QString& name) {
        if (DatensatzstandSchritt)
            DatensatzstandSchritt(name);
    };
    Listung l = datenordnerLesen(datenFd, m_datOrdner, verknuepfen, nehmen, schritt);
    if (l.fehler != 0) {
        nein(QStringLiteral("Daten konnten nicht gesichert werden!") + Crlf + OrdnerFehlerText(m_datOrdner, l.fehler),
             TitelSicherung);
        return;
    }
    QList<Genommen>& genommen = l.genommen;
    // A data file the archive would leave out is no backup: restored, it would mix two states of
    // the data set. Refused before a byte is copied.
    if (const QStringList nicht = DatensatzDateienPruefen(l.fremd, [](const QString&) { return std::nullopt; },
                                                          [this](const QString& n) { return m_datOrdner + n; });
        !nicht.isEmpty()) {
        nein(DatenNichtSicherbarText(m_datOrdner, nicht), TitelSicherung);
        return;
    }
    // The files written where they stand are copied; where the data folder's disk has no room
    // for a copy, beside the archive; where there is none either, the data file itself is packed
    // under the lock.
    for (const StandDatei& f : std::as_const(l.ansehen)) {
        const QByteArray roh = QFile::encodeName(f.name);
        const StandOrdner* ort = nullptr;
        if (verknuepfen && S_ISREG(f.st.st_mode) && NurGanzErsetzt(f.name)
            && ::linkat(datenFd, roh.constData(), verknuepfen->fd, roh.constData(), 0) == 0)
            ort = verknuepfen;
        while (!ort && ziel) {
            int kopie = -1;
            const KopieFehlt k = standKopieren(m_datOrdner + f.name, f.st, ziel->ordner, f.name, &fehler, &kopie);
            if (k == KopieFehlt::Quelle) {
                nein(fehler, TitelTransport);
                return;
            }
            i.offen.behalten(ziel->datei(f.name), kopie);
            if (k == KopieFehlt::Nein)
                ort = ziel;
            else if (ziel == &i.daten && !ausweichen.isEmpty() && i.ausweich.anlegen(ausweichen, QString(), &fehler))
                ziel = &i.ausweich;
            else
                ziel = nullptr;
        }
        // Without a place for it, packed from where it stands, the lock held until then.
        m_unterSperre = m_unterSperre || !ort;
        genommen << Genommen{f.name, ort};
        schritt(f.name);
    }
    // The state stands: the lock is given back, unless data files are packed where they stand.
    if (!m_unterSperre)
        freigeben();

    std::sort(genommen.begin(), genommen.end(), [](const Genommen& a, const Genommen& b) { return a.name < b.name; });
    QHash<QString, QString> pfade;
    // Where each file of the state lies: the folder it was given its second name or copied in as
    // opened, or the data folder the listing read.
    QHash<QString, int> orte;
    for (const Genommen& f : std::as_const(genommen)) {
        const QString pfad = f.ort ? f.ort->datei(f.name) : m_datOrdner + f.name;
        m_dateien << pfad;
        i.herkunft.insert(pfad, m_datOrdner + f.name);
        pfade.insert(f.name, pfad);
        orte.insert(f.name, f.ort ? f.ort->fd : datenFd);
    }
    // A data file its restore would refuse (larger than a file of its kind can be, the whole
    // larger than a data set) is no backup either: checked, before anything is packed, by what
    // each second name or copy holds, the bytes the data file held under the lock, looked at in
    // the folder the state put it in, never found from its path again.
    const QStringList abgelehnt = DatensatzDateienPruefen(
        l.datensatz,
        [&orte](const QString& n) -> std::optional<qint64> {
            struct stat st {};
            const auto it = orte.constFind(n);
            if (it == orte.constEnd() || ArtIn(*it, QFile::encodeName(n).constData(), &st) != PlatzArt::Datei)
                return std::nullopt;
            return qint64(st.st_size);
        },
        [this, &pfade](const QString& n) { return pfade.value(n, m_datOrdner + n); });
    if (!abgelehnt.isEmpty()) {
        nein(DatenNichtSicherbarText(m_datOrdner, abgelehnt), TitelSicherung);
        return;
    }
    m_ordner = m_unterSperre ? m_datOrdner : i.daten ? i.daten.pfad : i.ausweich.pfad;
}

Datensatzstand::~Datensatzstand() { freigeben(); }

void Datensatzstand::freigeben()
{
    if (!m_innen->sperre)
        return;
    m_innen->sperre.reset();
    if (DatensatzstandSchritt)
        DatensatzstandSchritt(QString());
}

ZipOffeneDateien& Datensatzstand::offen() { return m_innen->offen; }

QString Datensatzstand::datendatei(const QString& kopie) const
{
    return m_innen->herkunft.value(kopie, m_datOrdner + QFileInfo(kopie).fileName());
}

namespace {

// Why the archive `name` cannot take its place in `ordner`: the link, folder, pipe or device
// that stands there, named for what it is; empty for a file or nothing.
QString archivPlatzBesetzt(const AusgabeOrdner& ordner, const QString& name)
{
    if (ordner.art(name) == AusgabeArt::Anderes)
        if (const QString was = KeineDateiGrund(ordner.pfad() + name); !was.isEmpty())
            return QStringLiteral("Die Datei %1 wird nicht geschrieben: an ihrer Stelle steht %2.")
                .arg(QDir::toNativeSeparators(ordner.pfad() + name), was);
    return ordner.platzBesetzt(name, QStringLiteral("geschrieben"));
}

// What the archive at `archiv`, opened in `z` (`offen`: its ArchivOeffnen took it), holds
// otherwise than the files `dateien` it was packed from, file by file: a file without its
// entry, an entry of no file of them (named as the archive names it); the archive itself when
// it cannot be read. Empty when it holds exactly them.
QStringList archivAbweichungen(const ZipArchiv& z, bool offen, const QString& archiv, const QStringList& dateien)
{
    if (!offen)
        return {QDir::toNativeSeparators(archiv)};
    const QList<ZipEintrag> eintraege = z.Eintraege();
    QSet<QString> drin;
    for (const ZipEintrag& e : eintraege)
        if (!e.ordner)
            drin.insert(NamensForm(e.name));
    QSet<QString> soll;
    QStringList ab;
    for (const QString& d : dateien) {
        const QString n = QFileInfo(d).fileName();
        soll.insert(NamensForm(n));
        if (!drin.contains(NamensForm(n)))
            ab << n;
    }
    for (const ZipEintrag& e : eintraege)
        if (!e.ordner && !soll.contains(NamensForm(e.name)))
            ab << e.name;
    return ab;
}

// The backup's archive did not take its name (`fehler`, and `platz` where what stands at the name
// said why): its side file goes, and the user is told what stands there now, or the number.
bool gescheitertMelden(const AusgabeOrdner& ordner, const QString& teilName, const QString& name, QString platz,
                       int fehler)
{
    ordner.verwerfen(teilName);
    // What stands at the archive's name now (a link, a folder, a pipe put there meanwhile) is
    // named; it is neither followed nor replaced.
    if (const QString besetzt = archivPlatzBesetzt(ordner, name); !besetzt.isEmpty())
        platz = besetzt;
    if (!platz.isEmpty()) {
        msgBox(QStringLiteral("Daten konnten nicht gesichert werden!") + Crlf + platz + Crlf
                   + QStringLiteral("Die bisherigen Sicherungen bleiben unverändert."),
               TitelSicherung, MsgIcon::Critical);
        return false;
    }
    // The number with the blank its sign would take.
    msgBox(QStringLiteral("Daten konnten nicht gesichert werden! ") + QStringLiteral("Fehlernummer: ")
               + QLatin1Char(' ') + QString::number(fehler),
           TitelSicherung, MsgIcon::Critical);
    return false;
}

} // namespace

bool AutomatischeSicherung(VlGlobal& g, const QDate& heute)
{
    const QString datOrdner = MitSchraegstrich(g.DatPfad);
    // The backups' folders are made where missing, and opened without following a link on the
    // way: a link planted at "sicherungen" never takes the archive of all pupils' data outside.
    if (const AusgabeOrdner prg = AusgabeOrdner::oeffnen(g.PrgPfad, SicherungenOrdnerName, true); !prg && !g.PrgPfad.isEmpty())
        msgBox(QStringLiteral("Fehler bei Erstellen des Verzeichnisses auf dem Ziellaufwerk.") + Crlf + prg.fehler(),
               QStringLiteral("SETUP"), MsgIcon::Warning);
    const AusgabeOrdner ordner = AusgabeOrdner::oeffnen(datOrdner, SicherungenOrdnerName, true);
    if (!ordner) {
        msgBox(ordner.fehler(), TitelTransport, MsgIcon::Critical);
        return false;
    }
    // The data set as one state, taken under its write lock and packed from its copies. A data
    // file the archive would leave out is no backup: restored, it would mix two states of the
    // data set, and as today's archive it would replace one made earlier the same day that is
    // whole. Nothing is written then; the earlier backups stay the newest.
    const QString archiv = SicherungsPfad(g, heute);
    const QString name = QFileInfo(archiv).fileName();
    // What stands at today's archive's name and is no archive (a folder, a pipe, a link) is
    // named before anything is taken: it is neither followed nor replaced.
    if (const QString besetzt = archivPlatzBesetzt(ordner, name); !besetzt.isEmpty()) {
        msgBox(QStringLiteral("Daten konnten nicht gesichert werden!") + Crlf + besetzt + Crlf
                   + QStringLiteral("Die bisherigen Sicherungen bleiben unverändert."),
               TitelSicherung, MsgIcon::Critical);
        return false;
    }
    // Written beside the archive under a name no one can guess, and renamed over it only when
    // complete: a link planted in the backup folder is never written through. Everything goes
    // through the folder as it was opened.
    // Packed in the run's own folder beside it, which no other account can enter.
    const QString teilName = NebenDateiName(name + QStringLiteral(".part"));
    const QString teil = ordner.arbeitsOrdner().datei(teilName);
    // The part lies under this program's lock until it takes its name, so that no other
    // program's load takes it for left over; what killed backups left there goes first.
    const JournalSperre schutz(ordner.offen());
    if (schutz.gehalten())
        JournalVerwaisteHilfsdateienEntfernen(ordner.offen().pfad());

    ZipArchiv zip;
    auto aufgeben = [&] {
        zip.ArchivSchliessen();
        ordner.verwerfen(teilName);
        return false;
    };
    std::optional<Datensatzstand> stand;
    int geschrieben = ZipOk;
    for (const bool unterSperre : {false, true}) {
        // Every file directly in the data folder but the hidden ones.
        stand.reset();
        stand.emplace(g, [](const QString& n) { return !n.startsWith(QLatin1Char('.')); }, QString(), unterSperre,
                      &ordner);
        if (!stand->genommen()) {
            msgBox(stand->fehler(), stand->titel(), MsgIcon::Critical);
            return false;
        }
        if (zip.ArchivAnlegen(ordner.arbeitsOrdner(), teilName) > 0) {
            stand->freigeben();
            msgBox(!zip.AnlegenFehler().isEmpty() ? zip.AnlegenFehler()
                                                  : QStringLiteral("Datenträger ist schreibgeschützt!") + Crlf
                                                        + QStringLiteral("Schreibschutz entfernen und nochmal versuchen!"),
                   TitelTransport, MsgIcon::Critical);
            return false;
        }
        zip.PackOption = 0;
        zip.ArchivOrdner = stand->ordner();
        for (const QString& pfad : stand->dateien()) {
            // A copy the state made is read through the open that made it.
            if (zip.DateiHinzufuegen(pfad, stand->offen()) > 0) {
                stand->freigeben();
                msgBox(NichtGepacktText(stand->datendatei(pfad)), TitelTransport, MsgIcon::Critical);
                return aufgeben();
            }
        }
        geschrieben = zip.ArchivSchreiben();
        // Packed: the data files packed where they stand are free again before anything is asked.
        stand->freigeben();
        // A disk that has no room for the archive beside the state's copies may have room for it
        // alone: packed once more from the data files themselves, under the lock.
        if (geschrieben > 0 && !unterSperre && KeinPlatz(zip.SchreibFehlerNr())) {
            aufgeben();
            continue;
        }
        break;
    }
    if (geschrieben == ZipFehlerDatei && !zip.ProcessingFile().isEmpty()) {
        // A file that could not be read while it was packed (what stood at its name then, a link
        // out of the folder among it) is named with why.
        msgBox(NichtGepacktText(stand->datendatei(zip.ProcessingFile())), TitelTransport, MsgIcon::Critical);
        return aufgeben();
    }
    if (geschrieben > 0) {
        // A disk without room for the archive is named: trying again does not help.
        msgBox(QStringLiteral("Ziparchiv konnte nicht erstellt werden!") + Crlf
                   + (zip.SchreibFehlerNr() != 0 ? OrdnerFehlerText(ordner.offen().pfad(), zip.SchreibFehlerNr())
                                                 : QStringLiteral("Nochmal versuchen!")),
               TitelTransport, MsgIcon::Critical);
        return aufgeben();
    }
    // Read back below through the open it was written through, which also tells the file written
    // from whatever may come to stand at the archive's name.
    const int fertig = zip.GeschriebenesNehmen();
    struct stat archivStand {};
    const bool gesehen = fertig >= 0 && ::fstat(fertig, &archivStand) == 0;
    int fehler = zip.ArchivSchliessen();
    if (fehler <= 0 && !gesehen)
        fehler = ZipFehlerSchreiben;
    if (fehler > 0 && fertig >= 0)
        ::close(fertig);
    // A backup its restore would refuse is none, and the earlier ones stay the newest.
    if (fehler <= 0) {
        // Read back once for both checks.
        ZipArchiv probe;
        const int geoeffnet = probe.ArchivOeffnen(teil, fertig);
        // Counted against the list the state made: every file of it, and nothing else.
        const QStringList ab = archivAbweichungen(probe, geoeffnet == ZipOk, teil, stand->dateien());
        const QString nein = ab.isEmpty() ? nichtRueckholbar(probe, geoeffnet, archiv, datOrdner) : QString();
        probe.ArchivSchliessen();
        if (!ab.isEmpty()) {
            ordner.verwerfen(teilName);
            msgBox(QStringLiteral("Daten konnten nicht gesichert werden!") + Crlf
                       + QStringLiteral("Das Archiv hält nicht genau die Dateien des Datenbestands:") + Crlf + ab.join(Crlf)
                       + Crlf + QStringLiteral("Die bisherigen Sicherungen bleiben unverändert."),
                   TitelSicherung, MsgIcon::Critical);
            return false;
        }
        if (!nein.isEmpty()) {
            ordner.verwerfen(teilName);
            msgBox(nein, TitelSicherung, MsgIcon::Critical);
            return false;
        }
    }
    QString platz;
    if (fehler <= 0 && !ordner.einsetzenAls(teilName, name, archivStand, &platz))
        fehler = ZipFehlerSchreiben;
    if (fehler <= 0) {
        msgBox(QStringLiteral("Zeugnisdaten wurden zur Sicherung nach") + Crlf + archiv + QStringLiteral(" kopiert."),
               TitelSicherung, MsgIcon::Information);
        return true;
    }
    return gescheitertMelden(ordner, teilName, name, platz, fehler);
}

void LeereDateienLoeschen(VlGlobal& g)
{
    // The empty files removed from the folder the set holds, and only then the set closed
    // (which lets its folder go).
    if (const AusgabeOrdner ordner = AusgabeOrdner::oeffnen(g.DatPfad, QString(), false)) {
        for (const QString& name : LeereDateienNamen()) {
            const std::optional<QString> da = NameImOrdner(g.DatPfad, name);
            struct stat st {};
            if (da && ordner.art(*da) == AusgabeArt::Datei && DateiStand(ordner.pfad() + *da, st) && st.st_size == 0)
                ordner.entfernen(*da, nullptr);
        }
    }
    DatensatzSchliessen(g);
}

QString NichtGepacktText(const QString& datei)
{
    // What stands there is named, and a file larger than its kind can hold with its bound; a
    // retry helps only where nothing odd stands at the name.
    const QString grund = DatenDateiGrund(DateiPfad(datei), DatensatzDateiHoechstens(QFileInfo(datei).fileName()));
    return QStringLiteral("Datei ") + datei + QStringLiteral(" konnte nicht zum Ziparchiv zugefügt werden!") + Crlf
           + (grund.isEmpty() ? QStringLiteral("Nochmal versuchen!") : NichtGenommenZeile(QFileInfo(datei).fileName(), grund));
}

QString MediumFehltText(const QString& datPfad)
{
    return QStringLiteral("Datendiskette ist nicht mehr in Laufwerk ") + datPfad + Crlf
           + QStringLiteral("Bitte wieder einlegen!");
}

void Herunterfahren(VlGlobal& g)
{
    if (g.AutoSicherung != 0 && !g.DatPfad.isEmpty())
        AutomatischeSicherung(g, heuteVon(g));
    if (g.DatPfad.isEmpty() || !mediumDa(g)) {
        DatensatzSchliessen(g);
        AnwesenheitAbmelden(g);
        return;
    }
    AnwesenheitAbmelden(g);
    LeereDateienLoeschen(g);
}

} // namespace velto
