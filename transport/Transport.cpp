#include "transport/Transport.h"
#include <sys/stat.h>
#include "records/DateiOeffnen.h"
#include "records/dienste/Mehrplatz.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/Ausgabe.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/OrdnerLeeren.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/journal/Sperre.h"
#include "platform/volumes/Volumes.h"
#include "records/Dateien.h"
#include "records/Dateinamen.h"
#include "records/dienste/DruckEinst.h"
#include "records/dienste/LadeDaten.h"
#include "records/Maske.h"
#include "records/dienste/Pfade.h"
#include "records/Saetze.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "reporttext/BausteinRemap.h"
#include "reporttext/Bempers.h"
#include "shell/wartung/Reorganisation.h"
#include "shell/Start.h"
#include "shell/Datensatzdateien.h"
#include "shell/Sicherung.h"
#include "transport/Datensatzauswahl.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Laufwerke.h"
#include "transport/Transportnamen.h"

#include <QDir>

#include <memory>
#include <optional>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <cerrno>
#include <unistd.h>

namespace velto {

namespace {

const QString Crlf = QStringLiteral("\r\n");
const QString TitelSicherung = QStringLiteral("Datensicherung");
const QString TitelTransport = QStringLiteral("Datentransport");
const QString TitelEinlesen = QStringLiteral("Daten hereinlesen");

Dateizugriff& zugriff(const TransportUmgebung& u) { return u.fs ? *u.fs : StandardDateizugriff(); }
QDateTime jetzt(const TransportUmgebung& u) { return u.jetzt ? u.jetzt() : QDateTime::currentDateTime(); }

// Loads the data set again when the command leaves, from the folder the set held before (kept
// held meanwhile), or from the folder the command made the set's (the one held before let go
// once the other is loaded).
struct NeuLaden {
    VlGlobal& g;
    QString vorher;
    NeuLaden(VlGlobal& gl, const QString& ordner) : g(gl), vorher(ordner) {}
    NeuLaden(const NeuLaden&) = delete;
    NeuLaden& operator=(const NeuLaden&) = delete;
    ~NeuLaden()
    {
        DatensatzNeuLaden(g);
        if (!vorher.isEmpty() && QDir::cleanPath(vorher) != QDir::cleanPath(g.DatPfad))
            DatenordnerFreigeben(vorher);
    }
};

// Closes the data set's files for a command that loads it again as it leaves; its folder stays
// held until then.
NeuLaden schliessenZumNeuLaden(VlGlobal& g)
{
    DatensatzSchliessenImOrdner(g);
    return NeuLaden{g, g.DatPfad};
}

// grund: empty, or a line break and why the folder could not be written.
void schreibgeschuetzt(const QString& grund = QString())
{
    msgBox(QStringLiteral("Datenträger ist schreibgeschützt!") + grund + Crlf
               + QStringLiteral("Schreibschutz entfernen und nochmal versuchen!"),
           TitelTransport, MsgIcon::Critical);
}

QString ohneSchraegstrich(const QString& ordner) { return QDir::cleanPath(ordner); }

// Whether `ordner` is the data folder of the set g has open (or last had).
bool datenordnerDesSatzes(const VlGlobal& g, const QString& ordner)
{
    return !g.DatPfad.isEmpty() && QDir::cleanPath(QDir(ordner).absolutePath()) == QDir::cleanPath(QDir(g.DatPfad).absolutePath());
}

// Top-level files of a folder, in name order.
QFileInfoList dateienIn(const QString& ordner)
{
    return QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A file of a data folder, when it is a plain file (a pipe or a device at its name is never
// waited on) of at most what a data set can hold.
QByteArray lesen(const QString& pfad, bool* ok, QString* grund = nullptr, LinkHinaus link = LinkHinaus::Folgen)
{
    GeleseneDatei d = GewoehnlicheDateiLesen(pfad, qint64(ZipArchiv().maxGesamtGroesse), link);
    *ok = d.gelesen();
    if (grund)
        *grund = d.grund;
    return std::move(d.inhalt);
}

} // namespace

bool DatensatzGemeldet(const VlGlobal& g)
{
    if (DatensatzVorhanden(g.DatPfad))
        return true;
    msgBox(KeinDatensatzText(g.DatPfad), TitelSicherung, MsgIcon::Critical);
    return false;
}

void DatensatzNeuLaden(VlGlobal& g)
{
    // The one reload: what it finds is kept for the menu, which says it once the window closed
    // and offers another data set, and never asks again.
    DatensatzEinmalNeuLaden(g);
}

// --- Names ---

QString DatensatzArchivName(VlGlobal& g, const QDate& heute)
{
    // The data folder as its set holds it (moved away, it is where its files are read).
    if (g.DatPfad.isEmpty() || !OrdnerVorhanden(g.DatPfad))
        return QString();
    const QString klassen = DateiImOrdner(g.DatPfad, QStringLiteral("KLALISTN.PNT"));
    if (!DateiVorhanden(klassen))
        return QString();
    SatzDatei d;
    if (!d.oeffnen(klassen, KlassenSatz::Laenge, true))
        return QString();
    const qint64 anzahl = d.anzahl();
    KlassenSatz k;
    if (anzahl == 1)
        d.lesen(1, k);
    SchulSatz schule = g.AktSchule;
    // Read the school record afresh: the dialog may be opened before the data set is loaded.
    SatzDatei s;
    if (s.oeffnen(DateiImOrdner(g.DatPfad, QStringLiteral("ALDATZ.DAT")), SchulSatz::Laenge, true))
        s.lesen(1, schule);
    return TransportArchivName(schule.text(SchulSatz::S_SCHULJAHR), schule.text(SchulSatz::S_NUMMER),
                               k.text(KlassenSatz::K_NAME), anzahl, heute);
}

QString DatensicherungsName(VlGlobal& g, const QDate& heute) { return DatensatzArchivName(g, heute); }

QString SicherungsdateiName(VlGlobal& g, bool& nichtAusDatensatz, const QDate& heute)
{
    const QString name = DatensatzArchivName(g, heute);
    nichtAusDatensatz = name.isEmpty();
    if (!nichtAusDatensatz)
        return name;
    // The first archive on the medium, or in the own folder when none is mounted (which is
    // only looked into, never made for it).
    const TransportOrt ort = TransportOrtFuer(g.TransportLW);
    if (ort.ohneMedium ? !QFileInfo(ort.ordner).isDir() : !LWBereit(ort.ordner))
        return QString();
    const QFileInfoList zips = dateienIn(ort.ordner);
    for (const QFileInfo& fi : zips) {
        if (fi.suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0)
            return fi.fileName();
    }
    return QString();
}

QString NeuestesArchiv(const QString& ordner, const std::function<bool(const QString& pfad)>& schonGelesen)
{
    QString bestes;
    QDateTime bestesStand;
    int besteStufe = -1;
    for (const QFileInfo& fi : dateienIn(ordner)) {
        if (fi.suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) != 0)
            continue;
        const DatenInhalt i = ArchivInhaltLesen(fi.absoluteFilePath());
        // Report data not read yet before report data read before before any other archive.
        const int stufe = !i.datensatz ? 0 : schonGelesen && schonGelesen(fi.absoluteFilePath()) ? 1 : 2;
        const QDateTime stand = i.stand.isValid() ? i.stand : fi.lastModified();
        if (stufe > besteStufe || (stufe == besteStufe && stand > bestesStand)) {
            bestes = fi.absoluteFilePath();
            bestesStand = stand;
            besteStufe = stufe;
        }
    }
    return bestes;
}

QString StandardDatenOrdner(const QString& archivName, const QDate& heute)
{
    const QString basis = EigenerZeugnisOrdner();
    const ArchivNamensTeile t = ArchivNameLesen(archivName);
    if (t.art == ArchivNamensTeile::Klasse)
        return KlassenDatenOrdner(basis, t, heute);
    return basis + DatenMarker(heute);
}

// --- Archives ---

int ArchivSicherSchreiben(const QString& archivPfad, const QString& ordner, const QStringList& dateien,
                          const TransportUmgebung& u, QString* fehlerDatei,
                          const std::function<QString(const QString& datei)>& pruefen, int* schreibFehlerNr,
                          ZipOffeneDateien* offen)
{
    const QFileInfo ziel(archivPfad);
    return ArchivSicherSchreiben(ziel.absolutePath(), ziel.fileName(), ordner, dateien, u, fehlerDatei, pruefen,
                                 schreibFehlerNr, offen);
}

namespace {

// The archive `name` written into its folder `ziel`, opened once without following a link on
// the way down from the basis: everything below goes through it, never through a path again.
int archivSchreiben(const AusgabeOrdner& ziel, const QString& name, const QString& ordner, const QStringList& dateien,
                    const TransportUmgebung& u, QString* fehlerDatei,
                    const std::function<QString(const QString& datei)>& pruefen, int* schreibFehlerNr,
                    ZipOffeneDateien* offen)
{
    if (schreibFehlerNr)
        *schreibFehlerNr = 0;
    const auto abgelehnt = [fehlerDatei](const QString& grund) {
        if (fehlerDatei)
            *fehlerDatei = grund;
        return int(ZipFehlerAnlegen);
    };
    if (!ziel)
        return abgelehnt(ziel.fehler());
    if (const QString besetzt = ziel.platzBesetzt(name, QStringLiteral("geschrieben")); !besetzt.isEmpty())
        return abgelehnt(besetzt);
    // The archive lies beside its place under this program's lock until it takes its name, so
    // that no other program's load takes it for left over. What runs killed before left there
    // of their archives goes first.
    const JournalSperre sperre(ziel.offen());
    if (!sperre.gehalten())
        return abgelehnt(sperre.fehler());
    JournalVerwaisteHilfsdateienEntfernen(ziel.offen().pfad());
    // Packed in the run's own folder beside the target, which no other account can enter, under a
    // name no one can guess, and read back there before it gets its name: nothing another account
    // puts in its way is packed, read back or named. Every path below the folder is reached from
    // it as it was opened.
    const OffenerOrdner& arbeit = ziel.arbeitsOrdner();
    if (!arbeit)
        return abgelehnt(arbeit.fehler());
    const QString nebenName = NebenDateiName(name);
    const QString neben = arbeit.datei(nebenName);
    Dateizugriff& fs = zugriff(u);
    auto weg = [&] { ziel.verwerfen(nebenName); };

    ZipArchiv z;
    z.gepacktAm = jetzt(u);
    if (u.fortschritt)
        z.Fortschritt = [&z, &u] { u.fortschritt(z); };
    if (z.ArchivAnlegen(arbeit, nebenName) != ZipOk)
        return abgelehnt(z.AnlegenFehler());
    z.PackOption = 0;
    z.ArchivOrdner = ordner;
    ZipOffeneDateien keine;
    for (const QString& d : dateien) {
        if (z.DateiHinzufuegen(d, offen ? *offen : keine) != ZipOk) {
            if (fehlerDatei)
                *fehlerDatei = d;
            z.ArchivSchliessen();
            weg();
            return ZipFehlerDatei;
        }
    }
    const int r = z.ArchivSchreiben();
    // Read back below through the open it was written through, which also tells the file written
    // from whatever may come to stand at its name.
    const int fertig = z.GeschriebenesNehmen();
    struct stat geschrieben {};
    const bool gesehen = fertig >= 0 && ::fstat(fertig, &geschrieben) == 0;
    const QString zielFehler = z.ZielFehlerText();
    z.ArchivSchliessen();
    if (schreibFehlerNr)
        *schreibFehlerNr = z.SchreibFehlerNr();
    if (r != ZipOk) {
        if (fertig >= 0)
            ::close(fertig);
        // A file that could not be read while it was packed: named as the archive names it.
        if (r == ZipFehlerDatei && fehlerDatei)
            *fehlerDatei = z.ProcessingFile();
        weg();
        // What came to stand at the archive's name instead of the file packed is named.
        return EinsetzenVerweigert(zielFehler) ? abgelehnt(zielFehler) : r;
    }

    // Read back: every file once, with its length. A file of the list the archive lacks (or
    // holds with another length) is named as one that could not be packed.
    ZipArchiv pruef;
    bool ok = pruef.ArchivOeffnen(neben, fertig) == ZipOk;
    QString fehlt;
    if (ok) {
        QHash<QString, quint64> groessen;
        for (const ZipEintrag& e : pruef.Eintraege())
            groessen.insert(e.name.toLower(), e.groesse);
        ok = groessen.size() == dateien.size();
        // The folders the files were packed from, each found once for all the files it holds.
        QHash<QString, std::shared_ptr<const Ordnerplatz>> ordnerPlaetze;
        for (const QString& d : dateien) {
            // Each file's length as the folder it was packed from holds it, looked at from that
            // folder as it was found; a name that is no plain file there as written is asked by
            // its path as a reader meets it (another case of its name, a link in the folder).
            const QString ordnerVon = d.left(d.lastIndexOf(QLatin1Char('/')));
            std::shared_ptr<const Ordnerplatz>& erster = ordnerPlaetze[ordnerVon];
            if (!erster)
                erster = std::make_shared<const Ordnerplatz>(d);
            const Ordnerplatz platz(*erster, d);
            struct stat st {};
            QString pfad = d;
            if (ArtAmPlatz(platz, &st) != PlatzArt::Datei) {
                pfad = DateiPfad(d);
                if (!DateiStand(pfad, st))
                    st.st_size = -1;
            }
            if (st.st_size < 0
                || groessen.value(QFileInfo(pfad).fileName().toLower(), quint64(-1)) != quint64(st.st_size)) {
                ok = false;
                if (fehlt.isEmpty())
                    fehlt = d;
            }
        }
    }
    pruef.ArchivSchliessen();
    if (!fehlt.isEmpty()) {
        if (fehlerDatei)
            *fehlerDatei = fehlt;
        weg();
        return ZipFehlerDatei;
    }
    if (ok && pruefen && !pruefen(neben).isEmpty())
        ok = false;
    if (!ok || !gesehen) {
        weg();
        return ZipFehlerSchreiben;
    }
    // The rename replaces what stands at the name, a link put there meanwhile as the link, and
    // the name then leads to the very archive packed and read back, or nothing is reported made.
    QString grund;
    if (!ziel.einsetzenAls(nebenName, name, geschrieben, &grund, &fs)) {
        // What stands at the name (put there meanwhile, or left there by the rename) is named; a
        // write that failed is the medium's.
        if (const QString besetzt = ziel.platzBesetzt(name, QStringLiteral("geschrieben")); !besetzt.isEmpty())
            return abgelehnt(besetzt);
        return EinsetzenVerweigert(grund) ? abgelehnt(grund) : int(ZipFehlerSchreiben);
    }
    fs.ordnerSichernIn(ziel.offen());
    return ZipOk;
}

} // namespace

int ArchivSicherSchreiben(const QString& basis, const QString& unten, const QString& ordner, const QStringList& dateien,
                          const TransportUmgebung& u, QString* fehlerDatei,
                          const std::function<QString(const QString& datei)>& pruefen, int* schreibFehlerNr,
                          ZipOffeneDateien* offen)
{
    const qsizetype schnitt = unten.lastIndexOf(QLatin1Char('/'));
    return archivSchreiben(AusgabeOrdner::oeffnen(basis, schnitt < 0 ? QString() : unten.left(schnitt), true),
                           unten.mid(schnitt + 1), ordner, dateien, u, fehlerDatei, pruefen, schreibFehlerNr, offen);
}

int ArchivSicherSchreiben(const OffenerOrdner& basis, const QString& unten, const QString& ordner,
                          const QStringList& dateien, const TransportUmgebung& u, QString* fehlerDatei,
                          const std::function<QString(const QString& datei)>& pruefen, int* schreibFehlerNr,
                          ZipOffeneDateien* offen)
{
    const qsizetype schnitt = unten.lastIndexOf(QLatin1Char('/'));
    return archivSchreiben(AusgabeOrdner::oeffnen(basis, schnitt < 0 ? QString() : unten.left(schnitt), false),
                           unten.mid(schnitt + 1), ordner, dateien, u, fehlerDatei, pruefen, schreibFehlerNr, offen);
}

namespace {

// The class directory's first entry and its class record, whichever source they come from.
void klasseLesen(DatenInhalt& i, const QByteArray& verz, const QByteArray& klassen)
{
    i.klassen = int(verz.size() / KlVerzEintrag::Laenge);
    if (i.klassen < 1)
        return;
    KlVerzEintrag e;
    e.setRoh(verz.left(KlVerzEintrag::Laenge));
    i.klasse = e.text(KlVerzEintrag::KlVerzName).trimmed();
    const int nr = e.zahl(KlVerzEintrag::KlVerzSatzNr);
    KlassenSatz k;
    if (nr >= 1 && k.setRoh(klassen.mid(qsizetype(nr - 1) * KlassenSatz::Laenge, KlassenSatz::Laenge))) {
        const int n = k.zahl(KlassenSatz::L_ANZAHL);
        if (n >= 0 && n <= KlassenSatz::MaxSchueler)
            i.schueler = n;
    }
}

} // namespace

DatenInhalt ArchivInhaltLesen(const QString& archivPfad)
{
    ZipArchiv z;
    z.maxEintraege = DatensatzHoechstEintraege;
    if (const int r = z.ArchivOeffnen(archivPfad); r != ZipOk) {
        DatenInhalt i;
        i.fehler = r;
        return i;
    }
    const DatenInhalt i = ArchivInhaltLesen(z);
    z.ArchivSchliessen();
    return i;
}

DatenInhalt ArchivInhaltLesen(ZipArchiv& z)
{
    DatenInhalt i;
    // Both files are small in any data set; a larger one is not read for a description. The
    // entries are looked up by name, not listed: an archive may hold many thousands.
    constexpr quint64 grenze = quint64(4) << 20;
    QByteArray schule;
    const int r = z.EintragLesen(QStringLiteral("ALDATZ.DAT"), schule, grenze);
    i.datensatz = r == ZipOk ? !schule.isEmpty() : r != ZipFehlerOeffnen;
    i.stand = z.Gepackt();
    QByteArray verz, klassen;
    if (z.EintragLesen(QStringLiteral("KLAVERN.PNT"), verz, grenze) == ZipOk) {
        z.EintragLesen(QStringLiteral("KLALISTN.PNT"), klassen, grenze);
        klasseLesen(i, verz, klassen);
    }
    return i;
}

DatenInhalt OrdnerInhaltLesen(const QString& ordner)
{
    DatenInhalt i;
    const QString o = MitSchraegstrich(ordner);
    i.datensatz = DateiGroesse(DateiImOrdner(o, QStringLiteral("ALDATZ.DAT"))) > 0;
    bool ok = false;
    const QByteArray verz = lesen(DateiImOrdner(o, QStringLiteral("KLAVERN.PNT")), &ok);
    if (ok)
        klasseLesen(i, verz, lesen(DateiImOrdner(o, QStringLiteral("KLALISTN.PNT")), &ok));
    return i;
}

QString DatenInhaltText(const DatenInhalt& i, const QString& datum)
{
    if (i.fehler != ZipOk)
        return QStringLiteral("Das Archiv kann nicht gelesen werden.");
    if (!i.datensatz || i.klassen < 1)
        return QStringLiteral("keine Zeugnisdaten");
    QString text = i.klassen == 1 ? QStringLiteral("Klasse ") + i.klasse
                                  : QStringLiteral("ganze Schule (%1 Klassen)").arg(i.klassen);
    if (i.klassen == 1 && i.schueler >= 0)
        text += QStringLiteral(", %1 Schüler").arg(i.schueler);
    if (i.stand.isValid())
        text += QStringLiteral(", ") + datum + QLatin1Char(' ') + i.stand.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    return text;
}

bool ArchivErsetzenErlaubt(const QString& archivPfad, const DatenInhalt& neu)
{
    if (!QFileInfo::exists(archivPfad))
        return true;
    const DatenInhalt alt = ArchivInhaltLesen(archivPfad);
    return msgBox(QStringLiteral("Die Datei ") + archivPfad + QStringLiteral(" gibt es schon.") + Crlf + Crlf
                      + QStringLiteral("Sie enthält: ") + DatenInhaltText(alt) + Crlf
                      + QStringLiteral("Neu gespeichert würde: ") + DatenInhaltText(neu, QStringLiteral("Stand")) + Crlf
                      + Crlf + QStringLiteral("Soll die vorhandene Datei ersetzt werden?"),
                  TitelSicherung, MsgIcon::Question, MsgButtons::YesNo, 2)
           == MsgAnswer::Yes;
}

// --- Pack ---

bool DatensatzPacken(VlGlobal& g, const QString& archivPfad, const TransportUmgebung& u)
{
    // The data set the program holds is packed, from the folder its load opened, and the set
    // stays open meanwhile: a folder whose name leads elsewhere now (moved away, another folder
    // or a link put there) is named, before anything else is said or asked, and nothing at its
    // name is packed in its stead. A missing data folder is never replaced by the medium's root
    // or any other folder.
    if (const QString ersetzt = DatenordnerErsetztSicherungText(g.DatPfad); !ersetzt.isEmpty()) {
        msgBox(ersetzt, TitelSicherung, MsgIcon::Critical);
        return false;
    }
    if (archivPfad.size() <= 2 || QFileInfo(archivPfad).fileName().isEmpty()) {
        msgBox(QStringLiteral("Name der Sicherungsdatei fehlt!"), TitelSicherung, MsgIcon::Information);
        return false;
    }
    // The medium or folder opened (made, for the own folder) once and held until the archive
    // has its name: it is written into the folder opened, and reported only while the folder's
    // name still leads there.
    OffenerOrdner laufwerk;
    if (!LWBereit(LaufwerkVon(archivPfad), &laufwerk))
        return false;
    if (!DatensatzGemeldet(g))
        return false;
    // An archive already there is replaced only when the user says so, asked before the data
    // set's state is taken: no question stands open while the data set is held.
    DatenInhalt inhalt = OrdnerInhaltLesen(g.DatPfad);
    inhalt.stand = jetzt(u);
    if (!ArchivErsetzenErlaubt(archivPfad, inhalt))
        return false;
    // The data set as one state, taken under its write lock as the shut-down backup takes it,
    // and packed from its files as they were then: an archive that would lack a data file is
    // refused before anything is written. The archive itself, chosen in the data folder, is
    // none of its files.
    const QString archivName
        = QDir::cleanPath(QFileInfo(archivPfad).absolutePath()) == QDir::cleanPath(QDir(g.DatPfad).absolutePath())
        ? QFileInfo(archivPfad).fileName()
        : QString();
    std::optional<Datensatzstand> stand;
    quint64 groesse = 0;
    QString fehlerDatei;
    // Checked as the shut-down backup is: an archive its restore would refuse is no backup
    // and never replaces an earlier one.
    QString nichtRueckholbar;
    int r = ZipOk;
    for (const bool unterSperre : {false, true}) {
        stand.reset();
        stand.emplace(g, [&archivName](const QString& name) { return InArchivAufnehmen(name) && name != archivName; },
                      QFileInfo(archivPfad).absolutePath(), unterSperre);
        if (!stand->genommen()) {
            msgBox(stand->fehler(), stand->titel(), MsgIcon::Critical);
            return false;
        }
        groesse = 0;
        for (const QString& kopie : stand->dateien())
            groesse += quint64(qMax<qint64>(0, QFileInfo(kopie).size()));
        fehlerDatei.clear();
        int schreibFehler = 0;
        r = ArchivSicherSchreiben(
            laufwerk, QDir(laufwerk.pfad()).relativeFilePath(QFileInfo(archivPfad).absoluteFilePath()), stand->ordner(),
            stand->dateien(), u, &fehlerDatei,
            [&](const QString& datei) {
                // Packed: data files packed where they stand are free again.
                stand->freigeben();
                nichtRueckholbar = laufwerk.ersetztGrund();
                if (nichtRueckholbar.isEmpty())
                    nichtRueckholbar = SicherungNichtRueckholbar(datei, archivPfad, g.DatPfad);
                return nichtRueckholbar;
            },
            // A copy the state made is read through the open that made it.
            &schreibFehler, &stand->offen());
        stand->freigeben();
        // A target that had no room for the archive beside the state's copies may have room for
        // it alone: packed once more from the data files themselves, under the lock. Any other
        // failure would only fail again, with the colleagues' saves held meanwhile.
        if (r != ZipFehlerSchreiben || !KeinPlatz(schreibFehler) || !nichtRueckholbar.isEmpty() || unterSperre)
            break;
    }
    if (r != ZipOk && !nichtRueckholbar.isEmpty()) {
        msgBox(nichtRueckholbar, TitelSicherung, MsgIcon::Critical);
        return false;
    }
    const QString grund = Crlf + SchreibFehlerGrund(QFileInfo(archivPfad).absolutePath(), groesse);
    switch (r) {
    case ZipOk:
        // A refused change of this data set can offer it, wherever it lies.
        SicherungVermerken(g.DatPfad, archivPfad);
        msgBox(QStringLiteral("Zeugnisdaten wurden zur Sicherung bzw. Weitergabe an Zentralrechner gepackt") + Crlf
                   + QStringLiteral("und nach: ") + archivPfad + QStringLiteral(" kopiert."),
               TitelSicherung, MsgIcon::Information);
        return true;
    case ZipFehlerAnlegen:
        if (!fehlerDatei.isEmpty())
            msgBox(fehlerDatei, TitelTransport, MsgIcon::Critical);
        else
            schreibgeschuetzt(grund);
        return false;
    case ZipFehlerDatei:
        msgBox(NichtGepacktText(stand->datendatei(fehlerDatei)), TitelTransport, MsgIcon::Critical);
        return false;
    case ZipFehlerAbbruch:
        msgBox(QStringLiteral("Daten konnten nicht gesichert werden! ") + QStringLiteral("Fehlernummer: ") + QLatin1Char(' ')
                   + QString::number(r),
               TitelSicherung, MsgIcon::Critical);
        return false;
    default:
        msgBox(QStringLiteral("Ziparchiv konnte nicht erstellt werden!") + grund + Crlf + QStringLiteral("Nochmal versuchen!"),
               TitelTransport, MsgIcon::Critical);
        return false;
    }
}

// --- Unpack ---

bool DateienKopierenNach(Dateizugriff& fs, const QFileInfoList& dateien, const OffenerOrdner& gesichert, QString* fehler)
{
    // Held while the copies are made: each lands in the folder made, and a folder put at its
    // name meanwhile is neither written nor emptied.
    if (!gesichert) {
        *fehler = gesichert.fehler();
        return false;
    }
    const QString& sicherung = gesichert.pfad();
    for (const QFileInfo& fi : dateien) {
        // Each within what a file of its kind can hold: one beyond it is named with that bound,
        // never copied.
        GeleseneDatei gelesen = GewoehnlicheDateiLesen(fi.absoluteFilePath(), DatensatzDateiHoechstens(fi.fileName()),
                                                       LinkHinaus::Ablehnen);
        const bool ok = gelesen.gelesen();
        const QString grund = gelesen.grund;
        const QByteArray inhalt = std::move(gelesen.inhalt);
        const QString kopie = sicherung + QLatin1Char('/') + fi.fileName();
        bool kopiert = false;
        // A file of the folder that cannot be taken (a link out of it, no plain file) is named
        // with what stands there and the way out, not the copy it was to become.
        if (!ok && !grund.isEmpty())
            *fehler = NichtGenommenZeile(QDir::toNativeSeparators(fi.absoluteFilePath()), grund) + QLatin1Char('.') + Crlf
                + QStringLiteral("Bitte ersetzen Sie, was an ihrer Stelle steht, durch die Datei selbst oder entfernen "
                                 "Sie es.");
        if (!ok || !fs.schreiben(kopie, inhalt, fehler) || lesen(kopie, &kopiert) != inhalt || !kopiert) {
            if (fehler->isEmpty())
                *fehler = kopie;
            OrdnerSicherLeeren(gesichert, OrdnerLeerenArt::Entfernen);
            return false;
        }
        // A kept version is read by whoever may read the file it was.
        DateiRechteWie(gesichert, fi.fileName(), fi.absoluteFilePath());
    }
    fs.ordnerSichern(sicherung);
    return true;
}


QString SicherungsdateiFehltText(const QString& archivPfad)
{
    const QString grund = NichtLesbarGrund(archivPfad);
    if (grund.isEmpty() || grund == SystemFehlerGrund(ENOENT))
        return QStringLiteral("Sicherungsdatei hat keine Daten!");
    return QStringLiteral("Die Sicherungsdatei %1 kann nicht gelesen werden: %2.").arg(QDir::toNativeSeparators(archivPfad), grund)
           + Crlf + QStringLiteral("Bitte wählen Sie die Sicherungsdatei (das ZIP-Archiv) selbst aus.");
}

// A refusal of the archive, told to the user: one that names entries as a refusal of its
// content, whenever it was found; one that did not open at all as such.
static EntpackErgebnis archivAbgelehnt(const ZipArchiv& z, int fehler, const QString& archivPfad, const QString& ordner,
                                       bool geoeffnet)
{
    const bool inhalt = geoeffnet || z.Ablehnung().grund != ZipAblehnung::Keine;
    msgBox((inhalt ? QStringLiteral("Ziparchiv konnte nicht extrahiert werden!") : QStringLiteral("Ziparchiv konnte nicht geöffnet werden!"))
               + Crlf + EntpackFehlerGrund(z, fehler, archivPfad, ordner) + Crlf + QStringLiteral("Nochmal versuchen!"),
           TitelTransport, MsgIcon::Critical);
    return EntpackErgebnis::Fehler;
}

// What refuses unpacking before anything is asked or written: no archive, a drive not ready,
// an archive that cannot be opened or is no data set, no folder chosen. The archive is left
// open in z.
static std::optional<EntpackErgebnis> entpackenAbgelehnt(ZipArchiv& z, const QString& archivPfad, const QString& ordner)
{
    if (archivPfad.isEmpty()) {
        msgBox(QStringLiteral("Name der Sicherungsdatei fehlt!"), TitelSicherung, MsgIcon::Information);
        return EntpackErgebnis::Fehler;
    }
    if (!LWBereit(LaufwerkVon(archivPfad)))
        return EntpackErgebnis::Abgebrochen;
    if (!QFileInfo(archivPfad).isFile()) {
        msgBox(SicherungsdateiFehltText(archivPfad), TitelSicherung, MsgIcon::Information);
        return EntpackErgebnis::Fehler;
    }
    // Opened once: an archive may hold many thousands of entries, and each opening reads them all.
    z.maxEintraege = DatensatzHoechstEintraege;
    if (const int r = z.ArchivOeffnen(archivPfad); r != ZipOk)
        return archivAbgelehnt(z, r, archivPfad, QString(), false);
    // A backup of text modules or of the dictionary, or any other archive, is no data set.
    if (!ArchivInhaltLesen(z).datensatz) {
        msgBox(QStringLiteral("Die Sicherungsdatei ") + archivPfad
                   + QStringLiteral(" enthält keine Zeugnisdaten (Datei ALDATZ.DAT)!") + Crlf
                   + QStringLiteral("Es wurde nichts eingelesen."),
               TitelSicherung, MsgIcon::Critical);
        return EntpackErgebnis::Fehler;
    }
    if (ordner.trimmed().isEmpty()) {
        msgBox(QStringLiteral("Bitte wählen Sie einen Ordner aus!"), TitelEinlesen, MsgIcon::Information);
        return EntpackErgebnis::Fehler;
    }
    return std::nullopt;
}

// The question before data in the chosen folder is overwritten or a new class folder is made.
static QStringList ueberschreibenText(const ArchivNamensTeile& teile, bool neuerOrdner)
{
    QStringList text;
    if (teile.art == ArchivNamensTeile::Klasse && !neuerOrdner)
        text = QStringList{
            QStringLiteral("Ihr gewählter Ordner enthält Daten der Klasse ") + teile.klasse + QStringLiteral("!"),
            QString(),
            QStringLiteral("Die Programmfunktion Zeugnisdaten auf dem eigenen Computer speichern wird in der Regel nur "
                           "einmal je Zeugnistermin zum erstmaligen Einspielen der Grunddaten auf Ihrem Computer gebraucht."),
            QStringLiteral("Führen Sie die Funktion jetzt trotzdem durch, werden die bereits vorhandene Daten überschrieben "
                           "und  damit auch bereits erfasste Zeugnisbemerkungen und Noten!"),
            QStringLiteral("Falls Sie eine Datensicherung anlegen möchten, verwenden Sie die Funktion „Fertige Zeugnisse in "
                           "die Schule mitnehmen“."),
            QString(), QStringLiteral("Wollen Sie wirklich Ihre bereits erfassten Zeugnisdaten überschreiben?")};
    else if (neuerOrdner)
        text = QStringList{QStringLiteral("Ihr gewählter Ordner enthält nicht Daten der Klasse ") + teile.klasse
                               + QStringLiteral("!"),
                           QStringLiteral("Es wird ein neuer Ordner angelegt!")};
    else
        text = QStringList{QStringLiteral("Ihr gewählter Ordner enthält bereits Daten!"),
                           QStringLiteral("Sie werden überschrieben!")};
    return text;
}

// What the folder a restore goes into holds, as the folder opened lists it (nothing where it is
// missing): the files with content that the archive's files replace, and whether they are no
// data set's (files with content, but no school record).
namespace {
struct ZielBestand {
    QFileInfoList alte;
    bool fremd = false;
};
} // namespace

static ZielBestand bestandVon(const OffenerOrdner& ziel)
{
    ZielBestand b;
    if (!ziel)
        return b;
    bool schule = false;
    QStringList namen = NamenImOrdner(ziel.pfad(), true);
    namen.sort();
    for (const QString& n : std::as_const(namen)) {
        // A link is taken by what it leads to, so that copying it aside names it.
        struct stat st {};
        if (!StandAmPlatz(Ordnerplatz(ziel, n), st, true) || !S_ISREG(st.st_mode))
            continue;
        schule = schule || n.compare(QLatin1String("ALDATZ.DAT"), Qt::CaseInsensitive) == 0;
        if (st.st_size > 0 && InArchivAufnehmen(n))
            b.alte << QFileInfo(ziel.datei(n));
    }
    b.fremd = !schule && !b.alte.isEmpty();
    return b;
}

// The folder `name` in the folder `oben` as opened, never through a link at its name; not open
// where it is missing, or where `oben` is.
static OffenerOrdner zielOeffnen(const OffenerOrdner& oben, const QString& name)
{
    return oben ? OffenerOrdner::unterordner(oben, name, false) : OffenerOrdner();
}

// What stands at the name of the folder a restore goes into and is not a folder (a link put
// there, a file), as its open named it, in the words of the one folder maker; empty where it is a
// folder or missing.
static QString zielImWeg(const OffenerOrdner& oben, const OffenerOrdner& ziel)
{
    if (ziel || !oben || ziel.fehlerNr() == ENOENT)
        return QString();
    return QStringLiteral("Der Ordner %1 kann nicht angelegt werden. %2").arg(QDir::toNativeSeparators(ziel.pfad()), ziel.fehler());
}

// What is missing of the folder `ordner` a restore goes into, and of the folder above it, made,
// each folder from the one above it as opened (NeuerOrdnerIn), and held as made; the folder
// above, made with it, opened to hold what goes beside it. False (*fehler, and a folder made
// removed again) when one cannot be.
static bool zielAnlegen(const QString& ordner, OffenerOrdner& oben, OffenerOrdner& ziel, QString* fehler)
{
    const bool angelegt = !ziel;
    if (!oben) {
        ziel = OrdnerOeffnenOderAnlegen(QDir::cleanPath(QFileInfo(ohneSchraegstrich(ordner)).absoluteFilePath()), fehler);
        if (ziel)
            oben = OffenerOrdner::aufDemWeg(QFileInfo(ziel.pfad()).path());
        if (ziel && !oben)
            *fehler = oben.fehler();
    } else if (angelegt) {
        ziel = OrdnerAnlegen(oben, QFileInfo(ohneSchraegstrich(ordner)).fileName(), fehler);
    }
    if (oben && ziel)
        return true;
    if (angelegt && ziel)
        OrdnerSicherLeeren(ziel, OrdnerLeerenArt::LeerEntfernen);
    return false;
}

// Data already in the chosen folder: the user confirms; a class archive into another class's
// folder goes to a new class folder (in the same folder above, opened from it; `ziel` becomes
// that folder where it stands), otherwise the old files are to be copied to a backup folder
// (*kopieren) once the unpack goes ahead. A result when unpacking stops here; nothing is made
// before the user has confirmed.
static std::optional<EntpackErgebnis> vorhandeneDatenKlaeren(const ArchivNamensTeile& teile, const QString& klassenOrdner,
                                                             QString& ordner, const OffenerOrdner& oben, OffenerOrdner& ziel,
                                                             ZielBestand& bestand, bool* kopieren)
{
    *kopieren = false;
    const bool neuerOrdner = teile.art == ArchivNamensTeile::Klasse && !OrdnerDerKlasse(ordner, teile);
    // Only a data folder of this program is ever replaced, never a folder of someone else's
    // files: said before anything is asked, so that no question says they will be overwritten.
    if (!neuerOrdner && bestand.fremd) {
        msgBox(QStringLiteral("Der Ordner ") + ohneSchraegstrich(ordner)
                   + QStringLiteral(" enthält keine Zeugnisdaten und wird nicht überschrieben!") + Crlf
                   + QStringLiteral("Bitte wählen Sie einen leeren Ordner oder legen Sie einen neuen an."),
               TitelEinlesen, MsgIcon::Critical);
        return EntpackErgebnis::Fehler;
    }
    const QStringList text = ueberschreibenText(teile, neuerOrdner);
    if (msgBox(text.join(Crlf), TitelEinlesen, MsgIcon::None, MsgButtons::OkCancel, 2) != MsgAnswer::Ok)
        return EntpackErgebnis::Abgebrochen;

    if (neuerOrdner) {
        // The class folder is looked at as it is opened from the folder above.
        OffenerOrdner klasse = zielOeffnen(oben, QFileInfo(klassenOrdner).fileName());
        const QString imWeg = zielImWeg(oben, klasse);
        if (!imWeg.isEmpty() || !bestandVon(klasse).alte.isEmpty()) {
            msgBox((imWeg.isEmpty() ? QStringLiteral("Der Ordner ") + klassenOrdner + QStringLiteral(" enthält bereits Daten!")
                                    : imWeg)
                       + Crlf + QStringLiteral("Es wurde nichts eingelesen."),
                   TitelEinlesen, MsgIcon::Critical);
            return EntpackErgebnis::Fehler;
        }
        // Made with the unpack's target, once.
        ordner = klassenOrdner;
        ziel = std::move(klasse);
        bestand = ZielBestand();
        return std::nullopt;
    }
    *kopieren = true;
    return std::nullopt;
}

// What refuses a restore of the archive (its entries `entnahme`) into `ordner` before anything is
// asked, removed or written, told to the user; true when there is nothing.
static bool entpackenZulaessig(const VlGlobal& g, const ArchivEntnahme& entnahme, const QString& archivPfad,
                               const QString& ordner)
{
    const auto nichts = [](const QString& text, const QString& titel) {
        msgBox(text + Crlf + QStringLiteral("Es wurde nichts eingelesen."), titel, MsgIcon::Critical);
        return false;
    };
    // An archive that lacks what every data set holds, or holds a folder where a file of a data
    // set goes, would leave a folder of no data set or of nameless pupils.
    if (const QStringList maengel = DatensatzArchivMaengel(entnahme.eintraege); !maengel.isEmpty())
        return nichts(DatensatzUnvollstaendigText(archivPfad, maengel), TitelSicherung);
    // The data set the program holds is restored into the folder its load opened: where that
    // folder's name leads elsewhere now, nothing is written, at the name or in the folder.
    if (const QString ersetzt = datenordnerDesSatzes(g, ordner) ? DatenordnerErsetztGrund(g.DatPfad) : QString();
        !ersetzt.isEmpty())
        return nichts(ersetzt, TitelEinlesen);
    // A link at the chosen folder's name is never unpacked into: named before anything is asked
    // of the folder it leads to. (The folder is then opened from the folder above, never through
    // a link at its name, whatever is put there after this look.)
    if (ArtVon(ohneSchraegstrich(ordner)) == PlatzArt::Verknuepfung)
        return nichts(ZielVerknuepfungText(ordner), TitelEinlesen);
    return true;
}

// The unpacked folder becomes the data set the program works on.
static void datensatzUebernehmen(VlGlobal& g, const QString& archivPfad, const QString& ordner)
{
    g.DatPfad = MitSchraegstrich(ohneSchraegstrich(ordner));
    QString fehler;
    if (!TclasszSchreiben(g.BasisPfad, g.DatPfad, g.DokPfad, &fehler))
        msgBox(QStringLiteral("Die Datei TCLASSZ konnte nicht geschrieben werden!") + Crlf + fehler, TitelEinlesen,
               MsgIcon::Critical);
    DruckEinstLaden(g);
    if (const QString lw = LaufwerkVon(archivPfad); volumeAt(lw))
        g.TransportLW = lw;
    DruckEinstSpeichern(g);
}

namespace {
// What a restore put in place, to be counted and told.
struct Eingesetzt {
    QStringList erwartet;  // the files the archive was to bring
    QSet<QString> neueNamen; // the same in lower case
    QFileInfoList alte;      // the files the folder held before
    QStringList ausgelassen; // the archive's entries left in it
    QString sicherung;       // where the files it held were copied, empty for none
};
} // namespace

// The files a restore put into the folder `ziel` (held) counted, the old ones it did not replace
// removed, and what it did told; the data set it brought made the one the program works on.
static EntpackErgebnis eingesetzt(VlGlobal& g, const QString& archivPfad, const QString& ordner, const OffenerOrdner& ziel,
                                  const Eingesetzt& e, Dateizugriff& fs)
{
    const QStringList& erwartet = e.erwartet;
    const QSet<QString>& neueNamen = e.neueNamen;
    const QFileInfoList& alte = e.alte;
    const QStringList& ausgelassen = e.ausgelassen;
    const QString& sicherung = e.sicherung;
    // Counted against what the archive was to bring: each file in place in the folder held, and
    // the folder still at its name.
    QStringList fehlt;
    for (const QString& n : std::as_const(erwartet)) {
        const std::optional<QString> da = NameImOrdner(ziel.pfad(), n);
        if (!da || ArtVon(ziel.datei(*da)) != PlatzArt::Datei)
            fehlt << n;
    }
    fehlt.sort();
    if (const QString ersetzt = ziel.ersetztGrund(); !ersetzt.isEmpty() || !fehlt.isEmpty()) {
        msgBox(QStringLiteral("Die Zeugnisdaten wurden nicht vollständig entpackt!") + Crlf
                   + (ersetzt.isEmpty() ? QStringLiteral("Im Ordner %1 fehlen:").arg(ohneSchraegstrich(ordner)) + Crlf
                                              + fehlt.join(Crlf)
                                        : ersetzt),
               TitelEinlesen, MsgIcon::Critical);
        return EntpackErgebnis::Fehler;
    }

    // The old files the archive did not replace would mix two data sets; their copies are in
    // the backup folder.
    QStringList nichtEntfernt;
    for (const QFileInfo& fi : alte) {
        if (!neueNamen.contains(fi.fileName().toLower()) && !fs.entfernen(fi.absoluteFilePath()))
            nichtEntfernt << fi.fileName();
    }
    if (!nichtEntfernt.isEmpty())
        msgBox(QStringLiteral("Folgende Dateien des alten Datenbestands konnten nicht entfernt werden:") + Crlf
                   + nichtEntfernt.join(Crlf),
               TitelEinlesen, MsgIcon::Warning);

    if (!ausgelassen.isEmpty())
        msgBox(QStringLiteral("Diese %1 Einträge des Archivs gehören zu keinem Schüler der Zeugnisdaten (oder sind größer, "
                              "als sie sein können) und wurden nicht entpackt; sie bleiben im Archiv:")
                       .arg(QLocale(QLocale::German).toString(ausgelassen.size()))
                   + Crlf + NamenAufzaehlen(ausgelassen),
               TitelEinlesen, MsgIcon::Warning);
    // Where the data it replaced went is said with it.
    msgBox(QStringLiteral("Zeugnisdaten wurden für die Arbeit mit Velto nach: ") + ohneSchraegstrich(ordner)
               + QStringLiteral(" entpackt und gespeichert\n\r")
               + (sicherung.isEmpty() ? QString()
                                      : QStringLiteral("Die bisherigen Zeugnisdaten dieses Ordners liegen im Ordner %1.")
                                            .arg(ohneSchraegstrich(sicherung))),
           AnwendungsTitel);

    datensatzUebernehmen(g, archivPfad, ordner);
    return EntpackErgebnis::Entpackt;
}

void EntpackResteEntfernen(const OffenerOrdner& oben)
{
    if (!oben)
        return;
    // Only what carries the name of an unpack's folder is looked at, and only what this account's
    // book proves made by a run of it that is gone is removed (OrdnerBewiesenLeerenAm): a name
    // alone proves nothing, and a live run's folder is not a leftover.
    for (const QString& n : OrdnerNamenMitPraefix(oben.pfad(), AustauschNebenPraefix, true)) {
        if (NebenDateiRest(n).compare(QLatin1String("entpacken"), Qt::CaseInsensitive) != 0)
            continue;
        QString text;
        if (OrdnerBewiesenLeerenAm(Ordnerplatz(oben, n), OrdnerLeerenArt::Entfernen, &text) != Geleert::Ja && !text.isEmpty())
            msgBox(text, TitelSicherung, MsgIcon::Warning);
    }
}

void EntpackResteEntfernen(const VlGlobal& g)
{
    if (g.DatPfad.isEmpty())
        return;
    EntpackResteEntfernen(OffenerOrdner::aufDemWeg(QFileInfo(QDir::cleanPath(g.DatPfad)).absolutePath()));
}

EntpackErgebnis DatensatzEntpacken(VlGlobal& g, const QString& archivPfad, QString& ordner, const TransportUmgebung& u)
{
    ZipArchiv z;
    if (const auto abgelehnt = entpackenAbgelehnt(z, archivPfad, ordner))
        return *abgelehnt;
    // Only the files of the data set, remark files only of its own pupils, each within the
    // bound of its kind; the other entries stay in the archive, and those that look like its
    // files are named. The entries are checked before anything is asked or written.
    ArchivEntnahme entnahme;
    if (const int r = EntnahmeEinrichten(z, false, entnahme); r != ZipOk)
        return archivAbgelehnt(z, r, archivPfad, QString(), true);
    const QSet<QString>& genommen = entnahme.genommen;
    const QStringList& ausgelassen = entnahme.ausgelassen;
    // A data set never lands in a root, a mount point or the home folder itself, empty or not.
    auto geschuetzt = [&ordner] {
        msgBox(QStringLiteral("In den Ordner ") + ohneSchraegstrich(ordner)
                   + QStringLiteral(" können keine Zeugnisdaten gespeichert werden!") + Crlf
                   + QStringLiteral("Bitte wählen Sie einen leeren Ordner oder legen Sie einen neuen an."),
               TitelEinlesen, MsgIcon::Critical);
        return EntpackErgebnis::Fehler;
    };
    if (GeschuetzterOrdner(ordner))
        return geschuetzt();
    if (!entpackenZulaessig(g, entnahme, archivPfad, ordner))
        return EntpackErgebnis::Fehler;
    // The data set closed, its folder held until the set is loaded again (the one the archive
    // went into, where that is another).
    NeuLaden neu = schliessenZumNeuLaden(g);
    Dateizugriff& fs = zugriff(u);
    const QDate heute = jetzt(u).date();
    const ArchivNamensTeile teile = ArchivNameLesen(archivPfad);
    const QString zielPfad = QDir::cleanPath(QFileInfo(ohneSchraegstrich(ordner)).absoluteFilePath());
    const QString obenPfad = QFileInfo(zielPfad).absolutePath();
    const QString klassenOrdner = KlassenDatenOrdner(obenPfad, teile, heute);
    const auto nichtsEingelesen = [](const QString& text) {
        msgBox(text + Crlf + QStringLiteral("Es wurde nichts eingelesen."), TitelEinlesen, MsgIcon::Critical);
        return EntpackErgebnis::Fehler;
    };

    // The folder unpacked into is opened once, from the folder above it as that is opened, never
    // through a link at its own name, and held for the restore: what it holds is looked at, copied
    // aside, replaced and counted through the folder opened, whatever is put at its name meanwhile.
    // The data set's own folder is the one its load opened and holds.
    OffenerOrdner oben = OffenerOrdner::aufDemWeg(obenPfad);
    OffenerOrdner ziel = datenordnerDesSatzes(g, ordner) ? OffenerOrdner::oeffnen(zielPfad)
                                                        : zielOeffnen(oben, QFileInfo(zielPfad).fileName());
    if (const QString imWeg = zielImWeg(oben, ziel); !imWeg.isEmpty())
        return nichtsEingelesen(imWeg);
    ZielBestand bestand = bestandVon(ziel);
    bool kopieren = false;
    if (!bestand.alte.isEmpty()) {
        if (const auto r = vorhandeneDatenKlaeren(teile, klassenOrdner, ordner, oben, ziel, bestand, &kopieren))
            return *r;
    }
    if (GeschuetzterOrdner(ordner))
        return geschuetzt();
    const QFileInfoList& alte = bestand.alte;
    QString anlegenFehler;
    const bool angelegt = !ziel;
    if (!zielAnlegen(ordner, oben, ziel, &anlegenFehler))
        return nichtsEingelesen(anlegenFehler);
    // What a restore killed while it unpacked here left beside the folder goes before this one
    // unpacks there.
    EntpackResteEntfernen(oben);
    // Replacing the data set this program has open needs it to itself: another program on it
    // would go on with indexes of the old data.
    std::optional<Alleinnutzung> allein;
    if (datenordnerDesSatzes(g, ordner)) {
        allein.emplace(g, QStringLiteral("Das Einlesen der Zeugnisdaten"));
        if (!*allein)
            return EntpackErgebnis::Abgebrochen;
    }
    // The unpack goes ahead: only now are the data it replaces copied aside, so that a cancel
    // before leaves nothing behind.
    QString sicherung;
    OffenerOrdner gesichert;
    if (kopieren) {
        sicherung = SicherungsOrdnerFuer(ziel.pfad(), jetzt(u));
        // Made beside the folder unpacked into, from the folder above it as opened, and held: a
        // failed unpack empties the folder made, whatever stands at its name by then.
        QString fehler;
        gesichert = OrdnerAnlegen(oben, QFileInfo(sicherung).fileName(), &fehler);
        if (!gesichert || !DateienKopierenNach(fs, alte, gesichert, &fehler)) {
            msgBox(QStringLiteral("Die vorhandenen Daten konnten nicht nach ") + sicherung
                       + QStringLiteral(" gesichert werden!") + Crlf + fehler + Crlf
                       + QStringLiteral("Es wurde nichts eingelesen."),
                   TitelEinlesen, MsgIcon::Critical);
            return EntpackErgebnis::Fehler;
        }
    }

    z.dateizugriff = u.fs;
    if (u.fortschritt)
        z.Fortschritt = [&z, &u] { u.fortschritt(z); };
    // Nothing of it stays where the data set did not change: the copy is not needed, nor a
    // folder made for it.
    auto aufraeumen = [&] {
        z.ArchivSchliessen();
        if (gesichert)
            OrdnerSicherLeeren(gesichert, OrdnerLeerenArt::Entfernen);
        if (angelegt)
            OrdnerSicherLeeren(ziel, OrdnerLeerenArt::LeerEntfernen);
    };
    auto fehlgeschlagen = [&](const QString& text) {
        aufraeumen();
        msgBox(text + Crlf + QStringLiteral("Nochmal versuchen!"), TitelTransport, MsgIcon::Critical);
        return EntpackErgebnis::Fehler;
    };
    // Unpacked beside the folder, in a folder of this run only this account can enter, and
    // checked there as a load checks a data set: only a whole data set is put in place.
    z.setArchivOrdner(ziel);
    z.setEntpackenDaneben(oben);
    z.EntpackOption = true;
    bool zeilenAnlegen = false;
    z.entpacktPruefen = [&](const OffenerOrdner& entpackt) {
        const DatensatzBefund befund = DatensatzPruefen(entpackt);
        zeilenAnlegen = befund.zeilenAnlegen;
        return befund.maengel.isEmpty() ? QString() : DatensatzUnvollstaendigText(archivPfad, befund.maengel);
    };
    // A data set that never had personal remark lines gets their file as a load makes it, empty,
    // with the rest of the set.
    const QString zeilenName = QString::fromLatin1(BempersDateiName);
    z.austauschErgaenzen = [&](DateiAustausch& a) {
        if (zeilenAnlegen)
            a.ersetzen(ziel.datei(zeilenName), QByteArray());
    };
    QSet<QString> neueNamen;
    for (const QString& n : std::as_const(genommen))
        neueNamen.insert(n.toLower());
    if (const int r = z.AllesEntpacken(); r == ZipFehlerGeprueft) {
        const QString grund = z.PruefGrund();
        aufraeumen();
        msgBox(grund + Crlf + QStringLiteral("Es wurde nichts eingelesen."), TitelSicherung, MsgIcon::Critical);
        return EntpackErgebnis::Fehler;
    } else if (r != ZipOk) {
        return fehlgeschlagen(QStringLiteral("Ziparchiv konnte nicht extrahiert werden!") + Crlf
                              + EntpackFehlerGrund(z, r, archivPfad, ordner));
    }
    z.ArchivSchliessen();
    QStringList erwartet(genommen.cbegin(), genommen.cend());
    if (zeilenAnlegen) {
        erwartet << zeilenName;
        neueNamen.insert(zeilenName.toLower());
    }
    return eingesetzt(g, archivPfad, ordner, ziel, {erwartet, neueNamen, alte, ausgelassen, sicherung}, fs);
}

// --- Backups of modules and dictionary ---

namespace {

struct SicherungsArt {
    QString praefix;
    QStringList mitglieder;  // as the archive names them
    QStringList dateinamen;  // as the program spells a new file
    QString filter;
    QString erfolg;
    QString titelSichern;
    QString titelZurueck;
    QString zurueckErfolg;
};

SicherungsArt artVon(DateiSicherung art)
{
    if (art == DateiSicherung::Bausteine)
        return {QStringLiteral("Bausteine_"),
                {QStringLiteral("bemerk.dat"), QStringLiteral("bemerk.pnt"), QStringLiteral("bemerksl.pnt")},
                {QStringLiteral("Bemerk.DAT"), QStringLiteral("Bemerk.PNT"), QStringLiteral("BemerkSl.PNT")},
                QStringLiteral("Alle Bausteinsicherungen (Bausteine*.zip)"),
                QStringLiteral("Bausteine wurden in Datei "),
                QStringLiteral("Bausteine sichern"),
                QStringLiteral("Bausteine zurückholen"),
                QStringLiteral("Sicherung der Bausteine wurde mit Erfolg zurückgeholt!")};
    return {QStringLiteral("Trennen_"),
            {QStringLiteral("Trenn.dat"), QStringLiteral("Trenn.pnt")},
            {QStringLiteral("Trenn.DAT"), QStringLiteral("Trenn.PNT")},
            QStringLiteral("Alle Trenndateisicherungen (Trennen*.zip)"),
            QStringLiteral("Trenndatei wurde in Datei "),
            QStringLiteral("Trenndatei sichern"),
            QStringLiteral("Trenndatei zurückholen"),
            QStringLiteral("Sicherung der Trenndatei wurde mit Erfolg zurückgeholt!")};
}

} // namespace

int VerloreneBausteinVerweise(const SchuelerSatz& s, const PositionsAbbildung& abb)
{
    SchuelerSatz kopie = s;
    if (!SchuelerVerweiseUmstellen(kopie, abb))
        return 0; // nothing moves, or the slots are personal remark lines
    // References that named a live module before and name none now.
    const QByteArray zd = s.bytes(SchuelerSatz::felder()[SchuelerSatz::ZEUGNISDATEN]);
    const int start = SchuelerSatz::Z_BEM1LISTE.pos - 1;
    int weg = 0;
    for (int k = start; k + 3 <= start + SchuelerSatz::Z_BEM1LISTE.len && k + 1 < zd.size(); k += 3) {
        const int pos = qint16(quint8(zd[k]) | (quint8(zd[k + 1]) << 8));
        if (pos >= 1 && pos < abb.size() && abb[pos] == 0)
            ++weg;
    }
    return weg;
}

namespace {

// The pupils (name) whose first remark list names a module the mapping drops.
QStringList schuelerOhneBaustein(const VlGlobal& g, const PositionsAbbildung& abb)
{
    QStringList namen;
    const GeleseneDatei gelesen =
        GewoehnlicheDateiLesen(DateiImOrdner(g.DatPfad, QStringLiteral("DZSN.DAT")), SatzdateiHoechstens(SchuelerSatz::Laenge));
    if (!gelesen.gelesen())
        return namen;
    const QByteArray& daten = gelesen.inhalt;
    const int n = int(daten.size() / SchuelerSatz::Laenge);
    SchuelerSatz s;
    for (int i = 0; i < n; ++i) {
        s.setRoh(daten.mid(qsizetype(i) * SchuelerSatz::Laenge, SchuelerSatz::Laenge));
        if (s.geloescht())
            continue;
        if (VerloreneBausteinVerweise(s, abb) > 0)
            namen << (s.text(SchuelerSatz::FAMILIENNAME).trimmed() + QStringLiteral(", ")
                      + s.text(SchuelerSatz::VORNAMEN).trimmed());
    }
    return namen;
}

} // namespace

namespace {

// The folder the backups' folder lies in, taken as it is.
QString sicherungenBasis(const VlGlobal& g)
{
    const QFileInfo prg(g.PrgPfad);
    if (!g.PrgPfad.isEmpty() && prg.isDir() && prg.isWritable())
        return MitSchraegstrich(ohneSchraegstrich(g.PrgPfad));
    return EigenerZeugnisOrdner();
}

const QString SicherungenName = QStringLiteral("sicherungen");

} // namespace

QString SicherungenOrdner(const VlGlobal& g) { return sicherungenBasis(g) + SicherungenName + QLatin1Char('/'); }

bool DateienSichern(VlGlobal& g, DateiSicherung art, const TransportUmgebung& u)
{
    const SicherungsArt a = artVon(art);
    const QString ordner = SicherungenOrdner(g);
    const QString name = a.praefix + jetzt(u).date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(".zip");
    const QString archiv = ordner + name;
    QStringList dateien;
    quint64 groesse = 0;
    for (const QString& m : a.mitglieder) {
        dateien << g.DatPfad + m;
        groesse += quint64(qMax<qint64>(0, DateiGroesse(g.DatPfad + m)));
    }
    QString fehlerDatei;
    // Made where missing, never through a link planted at the backups' folder.
    const int r = ArchivSicherSchreiben(sicherungenBasis(g), SicherungenName + QLatin1Char('/') + name, g.DatPfad, dateien, u,
                                        &fehlerDatei);
    const QString grund = Crlf + SchreibFehlerGrund(ordner, groesse);
    if (r == ZipFehlerAnlegen) {
        if (!fehlerDatei.isEmpty())
            msgBox(fehlerDatei, TitelTransport, MsgIcon::Critical);
        else
            schreibgeschuetzt(grund);
        return false;
    }
    if (r == ZipFehlerDatei) {
        msgBox(NichtGepacktText(fehlerDatei),
               TitelTransport, MsgIcon::Critical);
        return false;
    }
    if (r != ZipOk) {
        msgBox(QStringLiteral("Ziparchiv konnte nicht erstellt werden!") + grund + Crlf + QStringLiteral("Nochmal versuchen!"),
               a.titelSichern, MsgIcon::Critical);
        return false;
    }
    msgBox(a.erfolg + archiv + QStringLiteral(" gesichert! "), a.titelSichern);
    return true;
}

bool DateienZurueckholen(VlGlobal& g, DateiSicherung art, const TransportUmgebung& u)
{
    const SicherungsArt a = artVon(art);
    FileRequest anfrage;
    anfrage.title = QStringLiteral("Öffnen");
    anfrage.filter = a.filter;
    anfrage.directory = SicherungenOrdner(g);
    const QString archiv = dialogs().openFile(anfrage);
    if (archiv.isEmpty())
        return false;
    // The restore replaces files other programs on this data set hold indexes of.
    const Alleinnutzung allein(g, QStringLiteral("Das Zurückholen der Sicherung"));
    if (!allein)
        return false;

    auto melden = [&](const QString& text) {
        msgBox(text + Crlf + QStringLiteral("Die Dateien im Datenordner sind unverändert."), a.titelZurueck,
               MsgIcon::Critical);
        return false;
    };
    // Only the expected members, each found whatever the case of its name, are taken.
    ZipArchiv z;
    if (z.ArchivOeffnen(archiv) != ZipOk) {
        // What stands at the name when it is no plain file, in the reader's words.
        const QString grund = NichtLesbarGrund(archiv);
        return melden(QStringLiteral("Die Sicherung ") + archiv + QStringLiteral(" konnte nicht geöffnet werden")
                      + (grund.isEmpty() ? QStringLiteral("!")
                                         : QStringLiteral(": ") + grund + QStringLiteral(".") + Crlf
                                               + QStringLiteral("Bitte wählen Sie die Sicherungsdatei (das ZIP-Archiv) selbst aus.")));
    }
    QHash<QString, QString> eintraege; // lower-case name -> name in the archive
    for (const ZipEintrag& e : z.Eintraege()) {
        if (!e.ordner && !e.dateiName.contains(QLatin1Char('/')))
            eintraege.insert(e.dateiName.toLower(), e.dateiName);
    }
    QStringList fehlen;
    for (const QString& m : a.mitglieder) {
        if (!eintraege.contains(m.toLower()))
            fehlen << m;
    }
    if (!fehlen.isEmpty()) {
        z.ArchivSchliessen();
        return melden(QStringLiteral("Die Sicherung ") + archiv + QStringLiteral(" enthält nicht die Dateien: ")
                      + fehlen.join(QStringLiteral(", ")));
    }
    // Each member within what a file of its kind can hold (the record file by the records the
    // backup's own index counts), the whole within what the files it replaces can hold: checked
    // by the archive's directory before a byte is read, and each member read no further.
    const QHash<QString, quint64> indexe = IndexGroessen(z.Eintraege());
    const auto grenze = [&indexe](const QString& name) { return DatensatzDateiGrenze(name, indexe, 0); };
    quint64 zusammen = 0;
    for (const QString& m : a.mitglieder)
        zusammen += grenze(m).bytes;
    z.maxGesamtGroesse = std::min(z.maxGesamtGroesse, zusammen);
    z.dateiFilter = [&a](const QString& name) { return a.mitglieder.contains(name, Qt::CaseInsensitive); };
    z.eintragsGrenze = grenze;
    if (const int r = z.EntpackenPruefen(); r != ZipOk) {
        const QString grund = EntpackFehlerGrund(z, r, archiv, QString());
        z.ArchivSchliessen();
        return melden(QStringLiteral("Die Sicherung ") + archiv + QStringLiteral(" konnte nicht entpackt werden:") + Crlf + grund);
    }
    QList<QByteArray> inhalte;
    for (const QString& m : a.mitglieder) {
        const QString name = eintraege.value(m.toLower());
        QByteArray inhalt;
        if (z.EintragLesen(name, inhalt, grenze(name).bytes) != ZipOk) {
            z.ArchivSchliessen();
            // More data than the directory declares, or a damaged entry.
            return melden(QStringLiteral("Die Datei ") + name + QStringLiteral(" der Sicherung ") + archiv
                          + QStringLiteral(" ist beschädigt."));
        }
        inhalte << inhalt;
    }
    z.ArchivSchliessen();

    const bool bausteine = art == DateiSicherung::Bausteine;
    const BemerkFolge vorher = bausteine ? BemerkFolge::aufnehmen(g, true) : BemerkFolge{};
    QStringList ziele;
    for (const QString& n : a.dateinamen)
        ziele << DateiImOrdner(g.DatPfad, n);
    // The pupils' records whose references move are taken into the change as they are rewritten.
    const QStringList geschuetzt = ziele;

    NeuLaden neu = schliessenZumNeuLaden(g);
    AenderungsKlammer klammer(g.DatPfad, a.titelZurueck, u.fs);
    QString fehler;
    if (!klammer.beginnen(geschuetzt, &fehler))
        return melden(fehler);
    auto zurueck = [&](const QString& text) {
        QString f2;
        klammer.zuruecknehmen(&f2);
        return melden(text + (f2.isEmpty() ? QString() : Crlf + f2));
    };
    // Each file whole beside its place and renamed over it, as the program replaces an index:
    // a second name a backup gave it keeps the state the backup took.
    QList<std::pair<QString, QByteArray>> dateien;
    for (int i = 0; i < ziele.size(); ++i)
        dateien.append({ziele[i], inhalte[i]});
    if (!klammer.schreibenAlle(dateien, &fehler))
        return zurueck(QStringLiteral("Die Dateien ") + ziele.join(QStringLiteral(", "))
                       + QStringLiteral(" konnten nicht geschrieben werden.") + Crlf + fehler);
    // The indexes in memory are those of the files just replaced: reload them before anything
    // could write them back.
    QStringList verloren;
    if (bausteine) {
        if (!BemZeigerLaden(g) || !BemSlZeigerLaden(g))
            return zurueck(QStringLiteral("Die Verzeichnisse der zurückgeholten Bausteine sind beschädigt."));
        const PositionsAbbildung abb = PositionenNachSchluessel(vorher, BemerkFolge::aufnehmen(g, true));
        verloren = schuelerOhneBaustein(g, abb);
        if (!IstIdentitaet(abb) && !BausteinVerweiseUmstellen(g, abb, klammer, &fehler))
            return zurueck(QStringLiteral("Die Verweise der Schüler auf die Bausteine konnten nicht geändert werden.")
                           + Crlf + fehler);
    } else if (!LadePntTrenn(g)) {
        return zurueck(QStringLiteral("Das Verzeichnis der zurückgeholten Trenndatei ist beschädigt."));
    }
    klammer.abschliessen();
    // A journal that could not be removed would take the restore back at the next load.
    for (const QString& j : {JournalName(false), JournalName(true)}) {
        if (AustauschPfadDa(g.DatPfad + j))
            return melden(QStringLiteral("Die Sicherung konnte nicht abgeschlossen werden."));
    }
    msgBox(a.zurueckErfolg, a.titelZurueck, MsgIcon::Information);
    if (!verloren.isEmpty())
        msgBox(QStringLiteral("Bei folgenden Schülern fehlen Bausteine, die in der Sicherung nicht enthalten sind; ihre "
                              "Bemerkungen müssen überprüft werden:")
                   + Crlf + verloren.join(Crlf),
               a.titelZurueck, MsgIcon::Warning);
    return true;
}

// --- Report documents ---

QString DokumentQuelle(const VlGlobal& g)
{
    if (g.DatPfad.isEmpty())
        return QString();
    const QString daten = ohneSchraegstrich(g.DatPfad);
    // The class the data folder's own name ends in (a teacher's "Daten_J25_1234_5a"; a "_"
    // further up the path says nothing of the class), then every class of the class directory.
    QStringList klassen;
    const QString name = QFileInfo(daten).fileName();
    if (const int strich = int(name.lastIndexOf(QLatin1Char('_'))); strich >= 0)
        klassen << name.mid(strich + 1);
    bool ok = false;
    const QByteArray verz = lesen(DateiImOrdner(MitSchraegstrich(daten), QStringLiteral("KLAVERN.PNT")), &ok);
    for (qsizetype i = 0; i + KlVerzEintrag::Laenge <= verz.size(); i += KlVerzEintrag::Laenge) {
        KlVerzEintrag e;
        e.setRoh(verz.mid(i, KlVerzEintrag::Laenge));
        klassen << e.text(KlVerzEintrag::KlVerzName).trimmed();
    }
    // The folder the cards of a class are saved in; the first that holds files, else the first
    // there is.
    QString erster;
    for (const QString& k : std::as_const(klassen)) {
        if (k.isEmpty())
            continue;
        const QString ordner = daten + QLatin1Char('/') + SicherName(QStringLiteral("Zeugnisdokument_") + k);
        if (!QFileInfo(ordner).isDir())
            continue;
        if (!dateienIn(ordner).isEmpty())
            return ordner;
        if (erster.isEmpty())
            erster = ordner;
    }
    return erster;
}

QString DokumentZiel(const QString& laufwerk, const QString& transportName, const QString& quelle)
{
    QString ziel = MitSchraegstrich(laufwerk) + transportName;
    const int pos = quelle.indexOf(QLatin1String("Zeugnisdokument"));
    if (pos >= 0)
        ziel += QLatin1Char('/') + ohneSchraegstrich(quelle.mid(pos));
    return ohneSchraegstrich(ziel);
}

bool DokumenteKopieren(VlGlobal& g, const QString& quelle, const QString& ziel, const TransportUmgebung& u)
{
    NeuLaden neu = schliessenZumNeuLaden(g);
    if (quelle.trimmed().isEmpty() || !QFileInfo(quelle).isDir()) {
        msgBox(QStringLiteral("Es ist kein Ordner mit Zeugnisdokumenten vorhanden!") + Crlf
                   + QStringLiteral("Es wurde nichts kopiert."),
               TitelTransport, MsgIcon::Critical);
        return false;
    }
    if (dateienIn(quelle).isEmpty()) {
        msgBox(QStringLiteral("Ordner: ") + quelle + QStringLiteral(" ist leer!"), TitelTransport, MsgIcon::Critical);
        return false;
    }
    const QString q = QDir::cleanPath(QFileInfo(quelle).absoluteFilePath());
    const QString z = QDir::cleanPath(QFileInfo(ziel).absoluteFilePath());
    // A copy into itself would never end; a copy onto its own source would overwrite it.
    if (z == q || z.startsWith(q + QLatin1Char('/')) || q.startsWith(z + QLatin1Char('/'))) {
        msgBox(QStringLiteral("Der Ordner ") + quelle + QStringLiteral(" und der Zielordner ") + ziel
                   + QStringLiteral(" liegen ineinander!") + Crlf + QStringLiteral("Es wurde nichts kopiert."),
               TitelTransport, MsgIcon::Critical);
        return false;
    }
    // The medium must be there; the folders of the target below it are the copy's to make. The
    // target opened (made where missing) once for the copy, from the medium (or own folder) as
    // it was opened: every folder below it is made from it and every file written into the
    // folder as made, whatever is put at a name on the way meanwhile.
    QString anlegenFehler;
    OffenerOrdner zielOrdner;
    {
        OffenerOrdner laufwerk;
        if (!LWBereit(u.medium.isEmpty() ? LaufwerkVon(ziel) : u.medium, &laufwerk))
            return false;
        zielOrdner = OrdnerOeffnenOderAnlegen(ziel, &anlegenFehler);
    }
    if (!zielOrdner) {
        msgBox(anlegenFehler + Crlf + QStringLiteral("Es wurde nichts kopiert."), TitelTransport, MsgIcon::Critical);
        return false;
    }
    Dateizugriff& fs = zugriff(u);
    QStringList dateien;
    // Every entry that is no folder: what is no plain file, or a link out of the documents'
    // folder, is named with what stands there, never copied.
    QDirIterator it(q, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        dateien << it.next();
    QStringList fehler;
    for (int i = 0; i < dateien.size(); ++i) {
        const QString rel = QDir(q).relativeFilePath(dateien[i]);
        if (u.kopierFortschritt && !u.kopierFortschritt(rel, int(i * 100 / dateien.size()))) {
            msgBox(QStringLiteral("Das Kopieren wurde abgebrochen: ") + QString::number(i) + QStringLiteral(" von ")
                       + QString::number(dateien.size()) + QStringLiteral(" Dateien sind nach ") + ziel
                       + QStringLiteral(" kopiert."),
                   TitelTransport, MsgIcon::Critical);
            return false;
        }
        const qsizetype schnitt = rel.lastIndexOf(QLatin1Char('/'));
        bool ok = false;
        QString grund;
        const OffenerOrdner unten = OrdnerAnlegen(zielOrdner, schnitt < 0 ? QString() : rel.left(schnitt), &grund);
        if (!unten) {
            fehler << NichtGenommenZeile(rel, grund);
            continue;
        }
        const QString nach = unten.datei(rel.mid(schnitt + 1));
        const QByteArray inhalt = lesen(dateien[i], &ok, &grund, LinkHinaus::Ablehnen);
        if (!ok) {
            fehler << (grund.isEmpty() ? rel : NichtGenommenZeile(rel, grund));
            continue;
        }
        if (!fs.schreiben(nach, inhalt, &grund))
            fehler << rel + (grund.isEmpty() ? QString() : QStringLiteral(": ") + grund);
    }
    if (!fehler.isEmpty()) {
        // A write-protected medium is told as such; any other refusal file by file with its
        // reason, a folder that could not be made as its making names it (the folder, whose
        // it is and its rights), which a note on write protection would hide.
        if (QFileInfo(ziel).isDir() && ::access(QFile::encodeName(z).constData(), W_OK) != 0 && errno == EROFS) {
            schreibgeschuetzt();
            return false;
        }
        msgBox(QStringLiteral("Folgende Dateien konnten nicht nach ") + ziel + QStringLiteral(" kopiert werden:") + Crlf
                   + fehler.join(Crlf),
               TitelTransport, MsgIcon::Critical);
        return false;
    }
    // Copied into the folder opened: reported only while its name still leads there.
    if (const QString ersetzt = zielOrdner.ersetztGrund(); !ersetzt.isEmpty()) {
        msgBox(QStringLiteral("Die Dateien wurden nicht nach ") + ziel + QStringLiteral(" kopiert:") + Crlf + ersetzt,
               TitelTransport, MsgIcon::Critical);
        return false;
    }
    fs.ordnerSichern(z);
    if (u.kopierFortschritt)
        u.kopierFortschritt(QString(), 100);
    // Named where the files went: the medium, or this computer's own folder standing in for it.
    msgBox(QStringLiteral("PDF-Zeugnisdaten wurden zur Weitergabe an den Zentralrechner ")
               + (ImEigenenOrdner(ziel) ? QString() : QStringLiteral("auf den Wechselträger ")) + QStringLiteral("in den Ordner ")
               + ohneSchraegstrich(ziel) + (ImEigenenOrdner(ziel) ? QStringLiteral(" auf diesem Computer") : QString())
               + QStringLiteral(" kopiert!") + Crlf,
           TitelTransport, MsgIcon::Information);
    return true;
}

} // namespace velto
