#include "transport/Klassenauszug.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/zip/ZipArchiv.h"
#include "records/Dateinamen.h"
#include "shell/Datensatzdateien.h"
#include "records/ListenLeser.h"
#include "records/dienste/Mehrplatz.h"
#include "records/Saetze.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "reporttext/Bempers.h"
#include "shell/wartung/Reorganisation.h"
#include "records/Texte.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Laufwerke.h"
#include "transport/Transport.h"
#include "transport/Transportnamen.h"
#include "platform/journal/Datenordner.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <sys/stat.h>
#include <algorithm>
#include <string_view>

namespace velto {

namespace {

QByteArray int16(int n)
{
    QByteArray b(2, '\0');
    b[0] = char(n & 0xff);
    b[1] = char((n >> 8) & 0xff);
    return b;
}

// Links are followed where the folder exists, so no link leads the check astray.
QString ordnerPfad(const QString& pfad)
{
    const QFileInfo fi(pfad);
    const QString kanonisch = fi.canonicalFilePath();
    return kanonisch.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : kanonisch;
}

bool gleichOderDarin(const QString& a, const QString& b)
{
    return a == b || a.startsWith(b + QLatin1Char('/'));
}

} // namespace

const QStringList& KlassenStammdateien()
{
    static const QStringList namen{
        QStringLiteral("ALDATZ.DAT"), QStringLiteral("FSPST.DAT"),   QStringLiteral("FSPST.PNT"),
        QStringLiteral("FAECHER.DAT"), QStringLiteral("FAECHER.PNT"), QStringLiteral("FTEXTE.DAT"),
        QStringLiteral("FTEXTE.PNT"), QStringLiteral("ZFORM.DAT"),   QStringLiteral("ZFORM.PNT"),
        QStringLiteral("TRENN.PNT"),  QStringLiteral("BEMERK.PNT"),  QStringLiteral("BEMERKSL.PNT"),
        QStringLiteral("TRENN.DAT"),  QStringLiteral("BEMERK.DAT"),  QStringLiteral("BEMPERS.DAT"),
        QStringLiteral("PCLASS")};
    return namen;
}

namespace {

// The class's part of its remark files' names: the class name made safe, and "_".
QString klassenTeil(const QString& klasse)
{
    const QString k = SicherName(klasse.trimmed());
    return k.isEmpty() ? QString() : k + QLatin1Char('_');
}

// IstKlassenBemerkungsdatei with the class's part made once for all the names of a folder.
bool klassenBemerkungsdatei(QStringView dateiName, const QString& klassenTeil)
{
    if (klassenTeil.isEmpty() || dateiName.size() < 3 || dateiName.contains(QLatin1Char('/')))
        return false;
    if (dateiName.at(1) != QLatin1Char('_') || !QLatin1String(BemerkungsdateiArten).contains(dateiName.at(0).toUpper()))
        return false;
    // Its suffix after the last dot is "rtf".
    if (!dateiName.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive))
        return false;
    return dateiName.mid(2).startsWith(klassenTeil, Qt::CaseInsensitive);
}

// The master files' names folded, made once.
const QSet<QString>& stammdateienGefaltet()
{
    static const QSet<QString> namen = [] {
        QSet<QString> n;
        for (const QString& name : KlassenStammdateien())
            n.insert(name.toCaseFolded());
        return n;
    }();
    return namen;
}

} // namespace

bool IstKlassenBemerkungsdatei(const QString& dateiName, const QString& klasse)
{
    return klassenBemerkungsdatei(dateiName, klassenTeil(klasse));
}

KlassenAuszug KlassenAuszugBauen(const KlassenQuelle& q, bool mitPclass)
{
    KlassenAuszug a;
    KlassenSatz k;
    if (q.klassenSatz.size() != KlassenSatz::Laenge || !k.setRoh(q.klassenSatz)) {
        a.fehler = QStringLiteral("Der Satz der Klasse ") + q.klasse.trimmed() + QStringLiteral(" ist nicht lesbar.");
        return a;
    }
    const int anzahl = k.zahl(KlassenSatz::L_ANZAHL);
    const int saetze = int(q.schuelerDaten.size() / SchuelerSatz::Laenge);
    if (anzahl < 0 || anzahl > KlassenSatz::MaxSchueler) {
        a.fehler = QStringLiteral("Die Schülerliste der Klasse ") + q.klasse.trimmed()
            + QStringLiteral(" ist fehlerhaft (Anzahl ") + QString::number(anzahl) + QStringLiteral(").");
        return a;
    }
    // Every listed pupil must be a live record, each named once: a list that names anything
    // else would hand the teacher another pupil's data or a blank record.
    QByteArray schueler;
    QSet<int> gesehen;
    for (int j = 1; j <= anzahl; ++j) {
        const int nr = k.satzNr(j);
        SchuelerSatz s;
        if (nr < 1 || nr > saetze || gesehen.contains(nr)
            || !s.setRoh(q.schuelerDaten.mid(qsizetype(nr - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge))
            || s.geloescht()) {
            a.fehler = QStringLiteral("Die Schülerliste der Klasse ") + q.klasse.trimmed()
                + QStringLiteral(" ist fehlerhaft (Platz ") + QString::number(j) + QStringLiteral(": Satz ")
                + QString::number(nr) + QStringLiteral(").");
            return a;
        }
        gesehen.insert(nr);
        schueler += s.roh();
        k.setSatzNr(j, j);
    }
    a.schuelerAnzahl = anzahl;

    KlVerzEintrag e;
    e.setText(KlVerzEintrag::KlVerzName, q.klasse.leftJustified(8, QLatin1Char(' '), true));
    e.setZahl(KlVerzEintrag::KlVerzSatzNr, 1);
    e.setZahl(KlVerzEintrag::KlVerzPos, 1);

    // The index in name order, as every index of a data set is, not in the order of the
    // class list: the teacher's program finds a pupil by name by halving the index, and in
    // list order (pupils who joined during the year at its end) it would miss some. The
    // records themselves keep the list order, by which the read-back matches them.
    QByteArray index;
    const QVector<int> ordnung = SchluesselOrdnung(
        schueler, SchuelerSatz::Laenge, [](const QByteArray& s) { return ZeigerSchluessel(ZeigerArt::DZSN, s); });
    for (int nr : ordnung)
        index += int16(nr);

    a.dateien << qMakePair(QStringLiteral("KLAVERN.PNT"), e.roh()) << qMakePair(QStringLiteral("KLALISTN.PNT"), k.roh())
              << qMakePair(QStringLiteral("DZSN.DAT"), schueler) << qMakePair(QStringLiteral("DZSN.PNT"), index);
    a.klasse = q.klasse.trimmed();
    if (q.empfangenerStand) {
        // A data set that came with its class carries what the class went out with: the
        // laptop's own state is what came back, not what went out.
        if (!q.empfangenerStand->isEmpty())
            a.dateien << qMakePair(QString::fromLatin1(AuszugStandDatei), AuszugWeitergeben(*q.empfangenerStand));
    } else if (!q.ordner.isEmpty()) {
        // The states of its own pupils, under a new id that the data set records as it hands
        // them out: a copy of this folder exporting the class makes another id, which this data
        // set never recorded.
        const Bemerkungsverzeichnis dateien(q.ordner, q.klasse);
        const Schuelersicht sicht(q.ordner, q.bausteine);
        QList<QByteArray> stand;
        for (int j = 1; j <= anzahl; ++j) {
            const QByteArray satz = schueler.mid(qsizetype(j - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge);
            SchuelerSatz s;
            s.setRoh(satz);
            stand << AuszugStandZeile(s.zahl(SchuelerSatz::SCHUELERNR),
                                      SchuelerStandVon(SchuelerAnsichtBilden(satz, q.zeilen, dateien, q.klasse, j, sicht)))
                         .toLatin1();
        }
        a.kennung = NeueAuszugKennung();
        a.standAbdruck = AuszugZeilenAbdruck(stand);
        QByteArray datei = AuszugKopfZeile(a.kennung, AuszugHerkunft::Eigen).toLatin1() + "\r\n";
        for (const QByteArray& z : std::as_const(stand))
            datei += z + "\r\n";
        a.dateien << qMakePair(QString::fromLatin1(AuszugStandDatei), datei);
    }

    // The files of the data folder, found whatever the case of their names: the first of the
    // folder's names that is a master file's, looked through once for all of them.
    QHash<QString, QString> stammNamen;
    for (const QString& d : q.dateien) {
        const QString gefaltet = d.toCaseFolded();
        if (stammdateienGefaltet().contains(gefaltet) && !stammNamen.contains(gefaltet))
            stammNamen.insert(gefaltet, d);
    }
    auto gefunden = [&stammNamen](const QString& name) { return stammNamen.value(name.toCaseFolded()); };
    for (const QString& name : KlassenStammdateien()) {
        if (!mitPclass && name == QLatin1String("PCLASS"))
            continue;
        const QString da = gefunden(name);
        if (da.isEmpty())
            continue;
        if (name == QLatin1String("ALDATZ.DAT")) {
            // The copy carries no password; the central school record keeps its own.
            QByteArray schule = q.schule;
            if (schule.size() >= SchulSatz::Laenge) {
                SchulSatz s;
                s.setRoh(schule.left(SchulSatz::Laenge));
                s.setText(SchulSatz::S_PASSWORT, QString(5, QLatin1Char(' ')));
                s.setZahl(SchulSatz::S_ZUGRIFFE, 0);
                schule.replace(0, SchulSatz::Laenge, s.roh());
            }
            a.dateien << qMakePair(da, schule);
            continue;
        }
        a.kopien << da;
    }
    const QString teil = klassenTeil(q.klasse);
    for (const QString& d : q.dateien) {
        if (klassenBemerkungsdatei(d, teil))
            a.kopien << d;
    }
    return a;
}

bool KlassenQuelleLesen(const VlGlobal& g, int klassenPos, KlassenQuelle& q, QString* fehler)
{
    auto lesen = [&](const QString& name, QByteArray& inhalt) {
        const QString pfad = DateiImOrdner(g.DatPfad, name);
        GeleseneDatei d = GewoehnlicheDateiLesen(pfad, DatensatzDateiHoechstens(QFileInfo(pfad).fileName()));
        if (d.zustand == GeleseneDatei::Fehlt) {
            inhalt.clear();
            return true;
        }
        if (!d.gelesen()) {
            *fehler = NichtGenommenZeile(pfad, d.grund);
            return false;
        }
        inhalt = std::move(d.inhalt);
        return true;
    };
    if (klassenPos < 1 || klassenPos > g.KlVerzAnzahl || klassenPos >= int(g.KlVerzName.size())) {
        *fehler = QStringLiteral("Keine Klassen ausgewählt!");
        return false;
    }
    q = KlassenQuelle{};
    q.klasse = g.KlVerzName[klassenPos];
    QByteArray klassen;
    if (!lesen(QStringLiteral("KLALISTN.PNT"), klassen) || !lesen(QStringLiteral("DZSN.DAT"), q.schuelerDaten)
        || !lesen(QStringLiteral("ALDATZ.DAT"), q.schule))
        return false;
    if (!lesen(QString::fromLatin1(BempersDateiName), q.zeilen))
        return false;
    q.ordner = MitSchraegstrich(g.DatPfad);
    BausteinFolgeLesen(q.ordner, q.bausteine);
    const int nr = g.KlVerzSatzNr[klassenPos];
    q.klassenSatz = klassen.mid(qsizetype(nr - 1) * KlassenSatz::Laenge, KlassenSatz::Laenge);
    // Checksums the data set received with its class go out again as they came, up to what
    // the class's pupils can need; a larger file is not read.
    const QString stand = DateiImOrdner(g.DatPfad, QString::fromLatin1(AuszugStandDatei));
    {
        KlassenSatz k;
        const int anzahl = k.setRoh(q.klassenSatz) ? k.zahl(KlassenSatz::L_ANZAHL) : 0;
        GeleseneDatei d = GewoehnlicheDateiLesen(stand, AuszugStandHoechstGroesse(anzahl), LinkHinaus::Ablehnen);
        if (d.gelesen()) {
            q.empfangenerStand = std::move(d.inhalt);
        } else if (d.zustand == GeleseneDatei::ZuGross) {
            q.empfangenerStand = QByteArray();
            q.ohneStand = QStringLiteral("Die Klasse %1 geht ohne die Prüfsummen ihrer Ausgabe hinaus: die Datei %2 ist %3, "
                                         "so viel brauchen die %4 Schüler der Klasse nicht; sie wird nicht gelesen. Beim "
                                         "Einlesen der Klasse wird jeder Schüler erfragt, der sich hier und dort unterscheidet.")
                              .arg(q.klasse.trimmed(), stand, d.grund)
                              .arg(anzahl);
        } else if (d.zustand != GeleseneDatei::Fehlt) {
            *fehler = NichtGenommenZeile(stand, d.grund.isEmpty() ? DateiLesenFehlerText(stand) : d.grund);
            return false;
        }
    }
    // The names from the export's one reading of the data folder; a file's size is asked only
    // of those the class's data set takes: the master files and the class's remark files.
    // What stands at such a name and would not be taken (no plain file, a link out of the data
    // folder, larger than a file of its kind) refuses the class, each named.
    // The files made anew for the class (its lists, its pupils, the school) are read above.
    static const QSet<QString> neu = {QStringLiteral("klavern.pnt"), QStringLiteral("klalistn.pnt"), QStringLiteral("dzsn.dat"),
                                      QStringLiteral("dzsn.pnt"), QStringLiteral("aldatz.dat")};
    // Asked of that reading by their beginnings (each master file's name; a kind of remark and
    // the class's part), so that a large school's folder costs what the class's files cost.
    const QString teil = klassenTeil(q.klasse);
    QStringList anfaenge = KlassenStammdateien();
    if (!teil.isEmpty())
        for (const char art : std::string_view(BemerkungsdateiArten))
            anfaenge << QString(QLatin1Char(art)) + QLatin1Char('_') + teil;
    QStringList genommen, kopiert;
    QSet<QString> gesehen;
    for (const QStringList& namen : NamenImOrdnerMitPraefixen(g.DatPfad, anfaenge, false)) {
        for (const QString& n : namen) {
            if ((klassenBemerkungsdatei(n, teil) || stammdateienGefaltet().contains(n.toCaseFolded())) && InArchivAufnehmen(n)
                && !gesehen.contains(n)) {
                gesehen.insert(n);
                genommen << n;
                if (!neu.contains(n.toCaseFolded()))
                    kopiert << n;
            }
        }
    }
    genommen.sort();
    kopiert.sort();
    // Each file taken looked at once, from the data folder as the export found it for the first:
    // the check and the sizes below are answered by that look.
    QHash<QString, std::optional<qint64>> groessen;
    {
        std::optional<Ordnerplatz> erster;
        for (const QString& n : std::as_const(genommen)) {
            if (!erster)
                erster.emplace(q.ordner + n);
            const Ordnerplatz platz(*erster, q.ordner + n);
            struct stat st {};
            groessen.insert(n, ArtAmPlatz(platz, &st) == PlatzArt::Datei ? std::optional<qint64>(st.st_size) : std::nullopt);
        }
    }
    if (const QStringList nicht = DatensatzDateienPruefen(
            kopiert, [&groessen](const QString& n) { return groessen.value(n); },
            [&q](const QString& n) { return q.ordner + n; });
        !nicht.isEmpty()) {
        *fehler = QStringLiteral("Die Klasse %1 wird nicht ausgegeben: im Datenordner %2 stehen diese Dateien so, wie sie "
                                 "das Auspacken der Klasse nicht annähme:")
                      .arg(q.klasse.trimmed(), QDir::toNativeSeparators(q.ordner))
                  + QStringLiteral("\r\n") + nicht.join(QStringLiteral("\r\n"));
        return false;
    }
    // A link in the folder, which the look above does not follow, is asked as a reader meets it.
    for (const QString& n : std::as_const(genommen))
        if (const std::optional<qint64> g = groessen.value(n); g ? *g > 0 : DateiGroesse(q.ordner + n) > 0)
            q.dateien << n;
    q.dateien.sort();
    return true;
}

bool KlassenAuszugSchreiben(const QString& datPfad, const KlassenAuszug& a, const QString& ziel, QStringList* fehlend,
                            ZipOffeneDateien* offen)
{
    return KlassenAuszugSchreiben(datPfad, a, OffenerOrdner::oeffnen(ziel), fehlend, offen);
}

bool KlassenAuszugSchreiben(const QString& datPfad, const KlassenAuszug& a, const OffenerOrdner& ziel, QStringList* fehlend,
                            ZipOffeneDateien* offen)
{
    QStringList fehlt;
    const auto schreiben = [&](const QString& name, const QByteArray& inhalt) {
        // Written in the folder as it was opened, never looked up by its path again.
        QString pfad;
        int fd = -1;
        if (!DateiErsetzen(Ordnerplatz(ziel, name), inhalt, nullptr, offen ? &fd : nullptr, &pfad))
            return false;
        if (offen)
            offen->behalten(pfad, fd);
        return true;
    };
    for (const auto& d : a.dateien) {
        if (!schreiben(d.first, d.second))
            fehlt << d.first;
    }
    // The data folder opened once for the copies, each read from it by the name its listing gave.
    const OffenerOrdner quelle = a.kopien.isEmpty() ? OffenerOrdner() : OffenerOrdner::oeffnen(datPfad);
    for (const QString& name : a.kopien) {
        // As KlassenQuelleLesen took it: a plain file of the data folder within its kind's bound,
        // under the name its listing gave (another spelling looked for only where that is gone).
        const GeleseneDatei d =
            GefundeneDateiLesen(Ordnerplatz(quelle, name), DatensatzDateiHoechstens(name), LinkHinaus::Ablehnen);
        if (!d.gelesen() || !schreiben(name, d.inhalt))
            fehlt << name;
    }
    if (fehlend)
        *fehlend = fehlt;
    return fehlt.isEmpty();
}

// --- The exports a data set made ---

QStringList DatenlisteLesen(const QString& pfad, qint64 hoechstens, QString* fehler)
{
    const GeleseneDatei d = GewoehnlicheDateiLesen(pfad, hoechstens);
    if (d.zustand == GeleseneDatei::Fehlt)
        return {};
    if (!d.gelesen()) {
        if (fehler)
            *fehler = d.zustand == GeleseneDatei::ZuGross ? QStringLiteral("sie ist länger, als das Programm sie schreibt")
                      : d.grund.isEmpty()                  ? QStringLiteral("sie ist keine Datei")
                                                           : d.grund;
        return {};
    }
    return TextZeilenLesen(d.inhalt);
}

namespace {

constexpr int AuszugVermerkZeilen = 2000; // the newest lines kept
const QString AuszugVermerkDatum = QStringLiteral("dd.MM.yyyy HH:mm");

QString vermerkPfad(const QString& datPfad) { return DateiImOrdner(MitSchraegstrich(datPfad), QString::fromLatin1(AuszugVermerkDatei)); }

} // namespace

bool KlassenAuszugVermerken(VlGlobal& g, const KlassenAuszug& a, const QDateTime& wann, QString* fehler)
{
    if (a.kennung.isEmpty())
        return true;
    QString grund;
    const Schreibsperre sperre(g);
    if (!sperre) {
        *fehler = QStringLiteral("Die Schreibsperre des Datenordners ist nicht zu bekommen.");
        return false;
    }
    QStringList liste = DatenlisteLesen(vermerkPfad(g.DatPfad), AuszugVermerkHoechstGroesse, &grund);
    if (!grund.isEmpty()) {
        *fehler = QStringLiteral("Die Liste der ausgegebenen Klassen ") + vermerkPfad(g.DatPfad)
                  + QStringLiteral(" kann nicht gelesen werden (") + grund + QStringLiteral(").");
        return false;
    }
    liste << QString::fromLatin1(a.kennung + ';' + a.standAbdruck + ';') + wann.toString(AuszugVermerkDatum)
                 + QLatin1Char(';') + a.klasse;
    DateiAustausch aenderung(nullptr, QStringLiteral("Ausgabe der Klasse ") + a.klasse);
    aenderung.setOrdner(g.DatPfad);
    aenderung.ersetzen(vermerkPfad(g.DatPfad), TextZeilen(liste.mid(std::max<qsizetype>(0, liste.size() - AuszugVermerkZeilen))));
    if (!aenderung.ausfuehren(&grund)) {
        *fehler = grund;
        return false;
    }
    aenderung.abschliessen();
    return true;
}

std::optional<AuszugVermerk> AuszugVermerkSuchen(const QString& datPfad, const QByteArray& kennung, QString* fehler)
{
    QString grund;
    const QStringList zeilen = DatenlisteLesen(vermerkPfad(datPfad), AuszugVermerkHoechstGroesse, &grund);
    if (!grund.isEmpty()) {
        if (fehler)
            *fehler = grund;
        return std::nullopt;
    }
    if (kennung.isEmpty())
        return std::nullopt;
    for (const QString& zeile : zeilen) {
        // The class, last, may hold a ";" itself.
        const QStringList teile = zeile.split(QLatin1Char(';'));
        if (teile.size() < 4 || teile[0].toLatin1() != kennung)
            continue;
        return AuszugVermerk{teile.mid(3).join(QLatin1Char(';')), teile[1].toLatin1(),
                             QDateTime::fromString(teile[2], AuszugVermerkDatum)};
    }
    return std::nullopt;
}

// --- Network folders ---

QStringList NetzListeLesen(const QByteArray& bytes)
{
    ListenLeser leser(bytes);
    QStringList out;
    QString eintrag;
    while (leser.element(eintrag)) {
        if (!eintrag.trimmed().isEmpty())
            out << eintrag.trimmed();
    }
    return out;
}

QString NetzOrdnerPruefen(const QString& eintrag, const QString& datPfad)
{
    if (eintrag.isEmpty() || !QDir::isAbsolutePath(eintrag))
        return QStringLiteral("kein vollständiger Pfad");
    if (GeschuetzterOrdner(eintrag))
        return QStringLiteral("Laufwerk, Stammordner oder Benutzerordner");
    if (!datPfad.isEmpty()) {
        const QString p = ordnerPfad(eintrag);
        const QString d = ordnerPfad(datPfad);
        if (gleichOderDarin(p, d) || gleichOderDarin(d, p))
            return QStringLiteral("Datenordner der Zentraldatei");
    }
    return QString();
}

QString KlassenOrdnerSuchen(const QStringList& eintraege, const QString& klasse)
{
    const QString k = SicherName(klasse.trimmed());
    if (k.isEmpty())
        return QString();
    for (const QString& e : eintraege) {
        if (e.endsWith(QLatin1Char('/')))
            continue;
        if (QFileInfo(e).fileName() == k)
            return e;
    }
    return QString();
}

QStringList NetzOrdnerLaden(const VlGlobal& g, bool* vorhanden)
{
    const QString pfad = DateiImOrdner(MitSchraegstrich(g.PrgPfad), QStringLiteral("TcNetzSB.TXT"));
    // A list of folder paths: a megabyte holds thousands.
    const GeleseneDatei liste = g.PrgPfad.isEmpty() ? GeleseneDatei{} : GewoehnlicheDateiLesen(pfad, qint64(1) << 20);
    *vorhanden = liste.gelesen();
    if (!*vorhanden)
        return {};
    QStringList gut, schlecht;
    for (const QString& e : NetzListeLesen(liste.inhalt)) {
        const QString grund = NetzOrdnerPruefen(e, g.DatPfad);
        if (grund.isEmpty())
            gut << e;
        else
            schlecht << e + QStringLiteral(": ") + grund;
    }
    if (!schlecht.isEmpty())
        msgBox(QStringLiteral("Folgende Einträge der Datei TcNetzSB.TXT sind keine zulässigen Klassenordner und werden "
                              "nicht verwendet:")
                   + QStringLiteral("\r\n") + schlecht.join(QStringLiteral("\r\n")),
               QStringLiteral("Velto"), MsgIcon::Critical);
    return gut;
}

QStringList OrdnerInBenutzung(const QString& ordner)
{
    QStringList wer;
    if (!OrdnerVorhanden(ordner))
        return wer;
    VlGlobal fremd;
    fremd.DatPfad = MitSchraegstrich(ordner);
    const MehrplatzEinstellung& e = MehrplatzEinstellungen(fremd);
    for (const Teilnehmer& t : AndereTeilnehmer(fremd)) {
        if (!t.verwaist(e.anwesenheitVerwaistStunden))
            wer << t.beschreibung();
    }
    const QDateTime sperre = DateiGeaendert(DateiImOrdner(fremd.DatPfad, mehrplatz::SperrDatei));
    if (sperre.isValid() && sperre.secsTo(QDateTime::currentDateTime()) < qint64(e.sperreVerwaistStunden * 3600)
        && wer.isEmpty())
        wer << QStringLiteral("ein Programm, das gerade Daten speichert");
    return wer;
}

// --- The two commands ---

namespace {

const QString Crlf = QStringLiteral("\r\n");
const QString TitelSicherung = QStringLiteral("Datensicherung");
const QString TitelTransport = QStringLiteral("Datentransport");
const QString TitelVelto = QStringLiteral("Velto");

QDateTime jetzt(const TransportUmgebung& u) { return u.jetzt ? u.jetzt() : QDateTime::currentDateTime(); }

// The class data set of klassenPos, or false after its message.
bool auszug(const VlGlobal& g, int klassenPos, bool mitPclass, KlassenAuszug& a, QString& klasse)
{
    if (!DatensatzGemeldet(g))
        return false;
    KlassenQuelle q;
    QString fehler;
    if (!KlassenQuelleLesen(g, klassenPos, q, &fehler)) {
        if (klassenPos < 1 || klassenPos > g.KlVerzAnzahl)
            msgBox(fehler, QStringLiteral("Externe Zeugnisdatei"));
        else
            msgBox(fehler, TitelSicherung, MsgIcon::Critical);
        return false;
    }
    klasse = q.klasse.trimmed();
    if (!q.ohneStand.isEmpty())
        msgBox(q.ohneStand, TitelSicherung, MsgIcon::Information);
    a = KlassenAuszugBauen(q, mitPclass);
    if (!a.fehler.isEmpty()) {
        msgBox(a.fehler + Crlf + QStringLiteral("Die Klasse wurde nicht ausgegeben."), TitelSicherung, MsgIcon::Critical);
        return false;
    }
    return true;
}

// Writes the data set into the folder opened for it; a file that could not be written is named,
// one box each.
bool auszugSchreiben(const QString& datPfad, const KlassenAuszug& a, const OffenerOrdner& ziel, ZipOffeneDateien* offen = nullptr)
{
    QStringList fehlend;
    if (KlassenAuszugSchreiben(datPfad, a, ziel, &fehlend, offen))
        return true;
    for (const QString& n : fehlend)
        msgBox(QStringLiteral("Datei ") + n + QStringLiteral(" konnte nicht kopiert werden!"), TitelSicherung,
               MsgIcon::Information);
    return false;
}

// Records what goes out before it leaves the program, so that no class data set is out whose
// starting state the data set did not record; told when it cannot be.
bool vermerken(VlGlobal& g, const KlassenAuszug& a, const TransportUmgebung& u)
{
    QString fehler;
    if (KlassenAuszugVermerken(g, a, jetzt(u), &fehler))
        return true;
    msgBox(QStringLiteral("Die Ausgabe der Klasse ") + a.klasse + QStringLiteral(" kann im Datenordner nicht vermerkt werden!")
               + Crlf + fehler + Crlf + QStringLiteral("Die Klasse wurde nicht ausgegeben."),
           TitelSicherung, MsgIcon::Critical);
    return false;
}

// The files of the class folder `ordner` as it was opened (read from it, whatever stands at its
// name meanwhile), sorted by name; the program's own side and lock files left out.
QFileInfoList datenDateien(const OffenerOrdner& ordner)
{
    QFileInfoList out;
    for (const QString& n : OrdnerNamenMitPraefix(ordner.pfad(), QString(), false))
        if (!IstVerwaltungsdatei(n))
            out << QFileInfo(ordner.datei(n));
    return out;
}

// The names of the files an export writes into its working folder, as it writes them: a name
// of another case beside one of them is another account's file.
QSet<QString> auszugNamen(const KlassenAuszug& a)
{
    QSet<QString> namen;
    for (const auto& d : a.dateien)
        namen << d.first;
    for (const QString& n : a.kopien)
        namen << n;
    return namen;
}

} // namespace

bool KlasseAusgeben(VlGlobal& g, int klassenPos, const QString& archivPfad, const TransportUmgebung& u)
{
    // The data folder is read once for the export.
    const OrdnerIndexKlammer ordnerIndex;
    KlassenAuszug a;
    QString klasse;
    if (!auszug(g, klassenPos, true, a, klasse))
        return false;
    // A folder of this export's own: another program's export or read-back on the data set
    // works in one of its own.
    const Arbeitsordner lauf(g);
    const QString arbeit = lauf.ordner();
    if (arbeit.isEmpty()) {
        msgBox(QStringLiteral("Der Arbeitsordner ") + KlassenArbeitsordner(g) + QStringLiteral(" kann nicht angelegt werden!") + Crlf
                   + lauf.fehler(),
               TitelSicherung, MsgIcon::Critical);
        return false;
    }
    // A data set with a file missing is no data set to hand out. Each file written is kept open
    // for the packer, which reads what was written through it.
    ZipOffeneDateien geschrieben;
    if (!auszugSchreiben(g.DatPfad, a, lauf.offen(), &geschrieben))
        return false;
    const QString pfad = archivPfad;
    if (pfad.trimmed().isEmpty() || QFileInfo(pfad).fileName().isEmpty()) {
        msgBox(QStringLiteral("Name der Sicherungsdatei fehlt!"), TitelSicherung, MsgIcon::Information);
        return false;
    }
    // Opened (made, for the own folder) once and held until the archive has its name.
    OffenerOrdner laufwerk;
    if (!LWBereit(LaufwerkVon(pfad), &laufwerk))
        return false;
    DatenInhalt neu;
    neu.datensatz = true;
    neu.klasse = klasse;
    neu.klassen = 1;
    neu.schueler = a.schuelerAnzahl;
    neu.stand = jetzt(u);
    if (!ArchivErsetzenErlaubt(pfad, neu))
        return false;
    if (!vermerken(g, a, u))
        return false;
    QStringList dateien;
    quint64 groesse = 0;
    // Exactly what the export wrote, each file taken from the run's folder as it was made and
    // held: what another account put into it meanwhile is none of the class's data, and a file
    // written that is not there any more (a folder swapped meanwhile) refuses the archive. The
    // archive is read back against this list before it takes its name.
    QStringList namen = auszugNamen(a).values();
    namen.sort();
    QStringList fehlt;
    for (const QString& n : std::as_const(namen)) {
        struct stat st {};
        if (ArtIn(lauf.offen().fd(), QFile::encodeName(n).constData(), &st) != PlatzArt::Datei) {
            fehlt << n;
            continue;
        }
        dateien << arbeit + n;
        groesse += quint64(st.st_size);
    }
    const auto nichtAusgegeben = [&](const QString& warum) {
        msgBox(warum + Crlf + QStringLiteral("Die Klasse wurde nicht ausgegeben."), TitelSicherung, MsgIcon::Critical);
        return false;
    };
    if (const QString ersetzt = lauf.ersetztGrund(); !ersetzt.isEmpty())
        return nichtAusgegeben(ersetzt);
    if (!fehlt.isEmpty())
        return nichtAusgegeben(QStringLiteral("Im Arbeitsordner %1 fehlen Dateien, die für die Klasse geschrieben wurden:")
                                   .arg(QDir::toNativeSeparators(arbeit))
                               + Crlf + fehlt.join(Crlf));
    QString fehlerDatei;
    QString ersetzt;
    const QString unten = QDir(laufwerk.pfad()).relativeFilePath(QFileInfo(pfad).absoluteFilePath());
    const int r = ArchivSicherSchreiben(
        laufwerk, unten, arbeit, dateien, u, &fehlerDatei,
        [&](const QString&) {
            ersetzt = lauf.ersetztGrund();
            if (ersetzt.isEmpty())
                ersetzt = laufwerk.ersetztGrund();
            return ersetzt;
        },
        nullptr, &geschrieben);
    if (!ersetzt.isEmpty())
        return nichtAusgegeben(ersetzt);
    const QString grund = Crlf + SchreibFehlerGrund(QFileInfo(pfad).absolutePath(), groesse);
    switch (r) {
    case ZipOk:
        msgBox(QStringLiteral("Zeugnisdaten wurden zur Sicherung bzw. Weitergabe an Klassenleiter gepackt") + Crlf
                   + QStringLiteral("und nach: ") + pfad + QStringLiteral(" kopiert."),
               TitelSicherung, MsgIcon::Information);
        return true;
    case ZipFehlerAnlegen:
        msgBox(fehlerDatei.isEmpty() ? QStringLiteral("Datenträger ist schreibgeschützt!") + grund : fehlerDatei,
               TitelTransport, MsgIcon::Critical);
        return false;
    case ZipFehlerDatei:
        msgBox(QStringLiteral("Datei ") + fehlerDatei + QStringLiteral(" konnte nicht hinzugefügt werden!"), TitelTransport,
               MsgIcon::Critical);
        return false;
    case ZipFehlerAbbruch: // the archive is written beside its place: nothing was changed
        msgBox(QStringLiteral("Packen abgebrochen. Es wurde kein Ziparchiv gespeichert."), TitelTransport,
               MsgIcon::Information);
        return false;
    default:
        msgBox(QStringLiteral("Ziparchiv konnte nicht erstellt werden!") + grund, TitelTransport, MsgIcon::Critical);
        return false;
    }
}

bool KlasseVerteilen(VlGlobal& g, int klassenPos, const QString& ordner, const TransportUmgebung& u)
{
    // The data folder is read once for the export.
    const OrdnerIndexKlammer ordnerIndex;
    KlassenAuszug a;
    QString klasse;
    if (!auszug(g, klassenPos, false, a, klasse))
        return false;
    if (ordner.trimmed().isEmpty()) {
        msgBox(QStringLiteral("Kein Ordner für die Klasse: ") + klasse + QStringLiteral(" im Netz. Abbruch!"), TitelVelto,
               MsgIcon::Critical);
        return false;
    }
    // Checked again here: the folder is about to be emptied.
    if (const QString grund = NetzOrdnerPruefen(ordner, g.DatPfad); !grund.isEmpty()) {
        msgBox(QStringLiteral("Der Ordner ") + ordner + QStringLiteral(" kann kein Klassenordner sein (") + grund
                   + QStringLiteral("). Abbruch!"),
               TitelVelto, MsgIcon::Critical);
        return false;
    }
    if (const QStringList wer = OrdnerInBenutzung(ordner); !wer.isEmpty()) {
        msgBox(QStringLiteral("Die Zeugnisdaten im Ordner ") + ordner + QStringLiteral(" sind geöffnet von:") + Crlf
                   + wer.join(Crlf) + Crlf + QStringLiteral("Die Klasse wird erst verteilt, wenn das Programm dort beendet ist."),
               TitelVelto, MsgIcon::Critical);
        return false;
    }
    // The class folder opened (made where missing) once and held for the distribution: what it
    // held is copied and removed, and the class written, in the folder opened, whatever is put
    // at its name meanwhile.
    QString anlegenFehler;
    const OffenerOrdner klassenOrdner = OrdnerOeffnenOderAnlegen(ordner, &anlegenFehler);
    if (!klassenOrdner) {
        msgBox(QStringLiteral("Pfad ") + ordner + QStringLiteral(" konnte nicht erstellt werden. Abbruch!") + Crlf + anlegenFehler,
               TitelVelto, MsgIcon::Critical);
        return false;
    }
    // What the teacher has there goes only after a question, and into a dated copy first.
    const QFileInfoList alt = datenDateien(klassenOrdner);
    bool vermerkt = false;
    if (!alt.isEmpty()) {
        const QString sicherung = SicherungsOrdnerFuer(ordner, jetzt(u));
        if (msgBox(QStringLiteral("Der Ordner ") + ordner + QStringLiteral(" enthält bereits Daten (") + QString::number(alt.size())
                       + QStringLiteral(" Dateien), auch Zeugnisdaten und Bemerkungen, die dort erfasst wurden.") + Crlf
                       + QStringLiteral("Sie werden nach ") + sicherung + QStringLiteral(" gesichert und dann gelöscht.") + Crlf
                       + Crlf + QStringLiteral("Wollen Sie die Klasse trotzdem neu verteilen?"),
                   TitelVelto, MsgIcon::Question, MsgButtons::YesNo, 2)
            != MsgAnswer::Yes)
            return false;
        Dateizugriff& fs = u.fs ? *u.fs : StandardDateizugriff();
        QString fehler;
        // Made beside the class folder, from the folder above it as opened, and held while the
        // copies go into it.
        const OffenerOrdner oben = OffenerOrdner::oeffnen(QFileInfo(klassenOrdner.pfad()).path());
        const OffenerOrdner gesichert = OrdnerAnlegen(oben, QFileInfo(sicherung).fileName(), &fehler);
        if (!gesichert || !DateienKopierenNach(fs, alt, gesichert, &fehler)) {
            msgBox(QStringLiteral("Die Daten im Ordner ") + ordner + QStringLiteral(" konnten nicht gesichert werden!") + Crlf
                       + fehler + Crlf + QStringLiteral("Es wurde nichts verändert."),
                   TitelVelto, MsgIcon::Critical);
            return false;
        }
        if (!vermerken(g, a, u))
            return false;
        vermerkt = true;
        QStringList bleiben;
        for (const QFileInfo& fi : alt)
            if (!fs.entfernen(fi.absoluteFilePath()))
                bleiben << fi.fileName();
        if (!bleiben.isEmpty()) {
            msgBox(QStringLiteral("Folgende Dateien im Ordner ") + ordner + QStringLiteral(" konnten nicht gelöscht werden:")
                       + Crlf + bleiben.join(Crlf) + Crlf + QStringLiteral("Die Klasse wurde nicht verteilt."),
                   TitelVelto, MsgIcon::Critical);
            return false;
        }
    }
    if ((!vermerkt && !vermerken(g, a, u)) || !auszugSchreiben(g.DatPfad, a, klassenOrdner))
        return false;
    // Written into the folder opened: reported only while its name still leads there.
    if (const QString ersetzt = klassenOrdner.ersetztGrund(); !ersetzt.isEmpty()) {
        msgBox(ersetzt + Crlf + QStringLiteral("Die Klasse wurde nicht verteilt."), TitelVelto, MsgIcon::Critical);
        return false;
    }
    msgBox(QStringLiteral("Zeugnisdaten wurden zur Weitergabe an Klassenleiter") + Crlf + QStringLiteral(" nach: ")
               + MitSchraegstrich(ordner) + QStringLiteral(" kopiert."),
           TitelSicherung, MsgIcon::Information);
    return true;
}

} // namespace velto
