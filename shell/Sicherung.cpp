#include "shell/Sicherung.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/Sperre.h"
#include "platform/zip/ZipArchiv.h"
#include "records/Dateinamen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/Pfade.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/VlGlobal.h"
#include "shell/Datensatzdateien.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace velto {

namespace {

const QString Crlf = QStringLiteral("\r\n");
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

void dateienSchliessen(VlGlobal& g)
{
    g.Dateien.alleSchliessen();
    g.DateiNrALDATZ = 0;
    g.DateiNrKLALISTN = 0;
    g.DateiNrBempers = 0;
    g.DateiNrBemerk = 0;
}

} // namespace

namespace {

const QString kVermerkt = QStringLiteral("sicherungen/Gesicherte_Archive.txt");

struct VermerktesArchiv {
    QString pfad;
    JournalPruefsumme summe;
};

QList<VermerktesArchiv> vermerkteArchive(const QString& ordner)
{
    QList<VermerktesArchiv> out;
    QFile f(QDir(ordner).filePath(kVermerkt));
    if (QFileInfo(f.fileName()).isSymLink() || !f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& z : f.read(1 << 20).split('\n')) {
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
    if (!QDir(ordner).mkpath(QStringLiteral("sicherungen")))
        return;
    // UTF-8: a path may hold any character.
    DateiErsetzen(QDir(ordner).filePath(kVermerkt), zeilen.join(QLatin1Char('\n')).toUtf8() + '\n');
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
    {
        QFile f(d.filePath(journal));
        QList<QByteArray> unlesbar;
        if (!QFileInfo(f.fileName()).isSymLink() && f.open(QIODevice::ReadOnly))
            JournalLesenTeilweise(f.read(qint64(64) << 20), a.plan, unlesbar);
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
        QFile f(QDir(ordner).filePath(name));
        JournalPlan plan;
        if (!f.open(QIODevice::ReadOnly) || !JournalLesen(f.readAll(), plan) || plan.beschreibung != kZurueckholen)
            continue;
        if (!JournalPruefen(ordner, plan, true, fehler) || !JournalZurueck(fs, ordner, plan, fehler)
            || !JournalAbschliessen(fs, ordner, plan, name, fehler))
            return false;
    }
    return true;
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
    QList<std::pair<QString, QByteArray>> dateien;
    QSet<QString> namen;
    for (const ZipEintrag& e : z.Eintraege()) {
        // Only the files a data set holds: anything else in the archive stays there.
        if (e.ordner || e.dateiName.isEmpty() || IstVerwaltungsdatei(e.dateiName) || !IstDatensatzDatei(e.dateiName))
            continue;
        QByteArray inhalt;
        if (z.EintragLesen(e.dateiName, inhalt, z.maxGesamtGroesse) != ZipOk)
            return nein(QStringLiteral("Die Datei %1 der Sicherung %2 ist beschädigt.").arg(e.dateiName, archiv));
        dateien.append({e.dateiName, inhalt});
        namen.insert(e.dateiName.toLower());
    }
    z.ArchivSchliessen();
    if (dateien.isEmpty())
        return nein(QStringLiteral("Die Sicherung %1 enthält keine Dateien.").arg(archiv));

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
    for (const JournalDateiStand& d : JournalDateiStaende(ordner, journal)) {
        const QString pfad = QDir(ordner).filePath(d.ziel);
        if (d.stand != JournalDateiStand::Weder || !QFileInfo(pfad).isFile() || QFileInfo(pfad).isSymLink())
            continue;
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            return nein(DateiLesenFehlerText(pfad));
        const QByteArray inhalt = f.readAll();
        QString ziel = QDir(beiseite).filePath(QStringLiteral("Seither_geaendert/") + d.ziel);
        for (int n = 2; AustauschPfadDa(ziel); ++n)
            ziel = QDir(beiseite).filePath(QStringLiteral("Seither_geaendert/%1_%2").arg(n).arg(d.ziel));
        QString fehler;
        if (!QDir().mkpath(QFileInfo(ziel).absolutePath()) || !NeueDateiSchreiben(ziel, inhalt, &fehler))
            return nein(fehler.isEmpty() ? QStringLiteral("Der Ordner %1 kann nicht angelegt werden.")
                                               .arg(QDir::toNativeSeparators(QFileInfo(ziel).absolutePath()))
                                         : fehler);
        seither << d.ziel;
    }
    DateiAustausch a(&fs, kZurueckholen);
    a.setOrdner(ordner);
    for (const auto& [name, inhalt] : std::as_const(dateien))
        a.ersetzen(QDir(ordner).filePath(name), inhalt);
    // A data file the backup does not hold would mix two states of the data set; a file of
    // another kind is none of the backup's business.
    for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (!namen.contains(fi.fileName().toLower()) && !IstVerwaltungsdatei(fi.fileName())
            && IstDatensatzDatei(fi.fileName()))
            a.entfernen(fi.absoluteFilePath());
    }
    a.ersetztAbgelehntes(journal,
                         [&](QString* f) { return abgelehntesBeiseite(fs, ordner, journal, abgelehntes, beiseite, f); });
    QString fehler;
    if (!a.ausfuehren(&fehler))
        return nein(fehler);
    a.abschliessen();
    if (meldung)
        *meldung = QStringLiteral("Die Sicherung %1 wurde in den Ordner %2 zurückgeholt (%3 Dateien).")
                       .arg(archiv, QDir::toNativeSeparators(ordner))
                       .arg(dateien.size())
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

const QStringList& LeereDateienNamen()
{
    static const QStringList namen = {
        QStringLiteral("ALDATZ.DAT"),  QStringLiteral("BEMPERS.DAT"), QStringLiteral("KLALISTN.PNT"),
        QStringLiteral("KLAVERN.PNT"), QStringLiteral("FSPST.DAT"),   QStringLiteral("FSPST.PNT"),
        QStringLiteral("FAECHER.DAT"), QStringLiteral("FAECHER.PNT"), QStringLiteral("FTEXTE.DAT"),
        QStringLiteral("FTEXTE.PNT"),  QStringLiteral("ZFORM.DAT"),   QStringLiteral("ZFORM.PNT"),
        QStringLiteral("DZSN.DAT"),    QStringLiteral("DZSN.PNT"),    QStringLiteral("TRENN.PNT"),
        QStringLiteral("BEMERK.PNT"),  QStringLiteral("BEMERKSL.PNT"), QStringLiteral("TRENN.DAT"),
        QStringLiteral("BEMERK.DAT"),
    };
    return namen;
}

bool AutomatischeSicherung(VlGlobal& g, const QDate& heute)
{
    const QString datOrdner = MitSchraegstrich(g.DatPfad);
    PfadAnlegen(g.PrgPfad + QStringLiteral("sicherungen"));
    PfadAnlegen(datOrdner + QStringLiteral("sicherungen"));

    const QString archiv = SicherungsPfad(g, heute);
    // Written beside the archive under a name no one can guess, and renamed over it only when
    // complete: a link planted in the backup folder is never written through.
    const QFileInfo archivInfo(archiv);
    const QString teil =
        QDir(archivInfo.absolutePath()).filePath(NebenDateiName(archivInfo.fileName() + QStringLiteral(".part")));
    // The part lies under this program's lock until it takes its name, so that no other
    // program's load takes it for left over; what killed backups left there goes first.
    const JournalSperre schutz(archivInfo.absolutePath());
    if (schutz.gehalten())
        JournalVerwaisteHilfsdateienEntfernen(archivInfo.absolutePath());

    QStringList liste;
    for (const QFileInfo& fi : QDir(datOrdner).entryInfoList(QDir::Files, QDir::Name))
        if (!IstVerwaltungsdatei(fi.fileName())) // locks and journal belong to this run, not to the data
            liste << fi.absoluteFilePath();

    ZipArchiv zip;
    if (zip.ArchivAnlegen(teil) > 0) {
        msgBox(!zip.AnlegenFehler().isEmpty() ? zip.AnlegenFehler()
                                              : QStringLiteral("Datenträger ist schreibgeschützt!") + Crlf
                                                    + QStringLiteral("Schreibschutz entfernen und nochmal versuchen!"),
               TitelTransport, MsgIcon::Critical);
        return false;
    }
    zip.PackOption = 0;
    zip.ArchivOrdner = g.DatPfad;
    auto aufgeben = [&] {
        zip.ArchivSchliessen();
        QFile::remove(teil);
        return false;
    };
    for (const QString& pfad : std::as_const(liste)) {
        if (zip.DateiHinzufuegen(pfad) > 0) {
            msgBox(QStringLiteral("Datei ") + pfad + QStringLiteral("konnte nicht zum Ziparchiv zugefügt werden!") + Crlf
                       + QStringLiteral("Nochmal versuchen!"),
                   TitelTransport, MsgIcon::Critical);
            return aufgeben();
        }
    }
    if (zip.ArchivSchreiben() > 0) {
        msgBox(QStringLiteral("Ziparchiv konnte nicht erstellt werden!") + Crlf + QStringLiteral("Nochmal versuchen!"),
               TitelTransport, MsgIcon::Critical);
        return aufgeben();
    }
    int fehler = zip.ArchivSchliessen();
    if (fehler <= 0
        && std::rename(QFile::encodeName(teil).constData(), QFile::encodeName(archiv).constData()) != 0)
        fehler = ZipFehlerSchreiben;
    if (fehler <= 0) {
        msgBox(QStringLiteral("Zeugnisdaten wurden zur Sicherung nach") + Crlf + archiv + QStringLiteral(" kopiert."),
               TitelSicherung, MsgIcon::Information);
        return true;
    }
    QFile::remove(teil);
    // The number with the blank its sign would take.
    msgBox(QStringLiteral("Daten konnten nicht gesichert werden! ") + QStringLiteral("Fehlernummer: ")
               + QLatin1Char(' ') + QString::number(fehler),
           TitelSicherung, MsgIcon::Critical);
    return false;
}

void LeereDateienLoeschen(VlGlobal& g)
{
    dateienSchliessen(g);
    for (const QString& name : LeereDateienNamen()) {
        const QFileInfo fi(DateiImOrdner(g.DatPfad, name));
        if (fi.isFile() && !fi.isSymLink() && fi.size() == 0)
            QFile::remove(fi.filePath());
    }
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
        dateienSchliessen(g);
        AnwesenheitAbmelden(g);
        return;
    }
    LeereDateienLoeschen(g);
    AnwesenheitAbmelden(g);
}

} // namespace velto
