#include "transport/Klasseneinlesen.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/OrdnerLeeren.h"
#include "platform/zip/ZipArchiv.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/Mehrplatz.h"
#include "records/Saetze.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "reporttext/BausteinRemap.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Bempers.h"
#include "shell/wartung/Reorganisation.h"
#include "transport/Bemerkungszeilen.h"
#include "shell/Datensatzdateien.h"
#include "transport/Klassenauszug.h"
#include "transport/Laufwerke.h"
#include "transport/Transportnamen.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>

namespace velto {

namespace {

const QString Crlf = QStringLiteral("\r\n");
const QString TitelSicherung = QStringLiteral("Datensicherung");
const QString TitelVelto = QStringLiteral("Velto");
const QString NichtsEingelesen = QStringLiteral("Es wurde nichts eingelesen.");

QDateTime jetzt(const TransportUmgebung& u) { return u.jetzt ? u.jetzt() : QDateTime::currentDateTime(); }

// The data folder's list of the archives read back: one line per read-back, "checksum;class;
// date". It lives with the data it describes, so every program on the folder sees it, and it
// is written in the read-back's own change.
const QString RueckspielListe = QStringLiteral("RUECKSPL.TXT");
constexpr int RueckspielZeilen = 2000;        // the newest lines kept
constexpr qint64 RueckspielGroesse = 1 << 20; // a longer file is not the program's

const QString RueckspielDatum = QStringLiteral("dd.MM.yyyy HH:mm");

// The mark of a backup folder ("Einlesen_<class>_<time>") whose read-back has not finished.
const QString SicherungUnfertig = QStringLiteral("EINLESEN.UNFERTIG");

QString rueckspielPfad(const VlGlobal& g) { return DateiImOrdner(MitSchraegstrich(g.DatPfad), RueckspielListe); }

// The lines of the list; none when there is no list yet. A list that is there but cannot be
// read (not a file, longer than the program writes it, a read error) gives none as well,
// with *fehler saying why: it must then be kept as it is, never replaced by what is known.
QStringList rueckspielZeilen(const VlGlobal& g, QString* fehler = nullptr)
{
    const QString pfad = rueckspielPfad(g);
    const QFileInfo fi(pfad);
    if (!fi.exists() && !fi.isSymLink())
        return {};
    QString grund;
    QByteArray inhalt;
    if (!fi.isFile()) {
        grund = QStringLiteral("sie ist keine Datei");
    } else if (fi.size() > RueckspielGroesse) {
        grund = QStringLiteral("sie ist länger, als das Programm sie schreibt");
    } else {
        QFile f(pfad);
        if (f.open(QIODevice::ReadOnly))
            inhalt = f.readAll();
        if (f.error() != QFileDevice::NoError)
            grund = f.errorString();
    }
    if (!grund.isEmpty()) {
        if (fehler)
            *fehler = grund;
        return {};
    }
    return TextZeilenLesen(inhalt);
}

// A file of the folder, found whatever the case of its name; only read, never created.
bool lesen(const QString& ordner, const QString& name, QByteArray& inhalt)
{
    const QString pfad = DateiImOrdner(MitSchraegstrich(ordner), name);
    QFile f(pfad);
    if (!QFileInfo(pfad).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    inhalt = f.readAll();
    return true;
}

bool ablehnen(const QString& text, MsgIcon icon = MsgIcon::Critical)
{
    msgBox(text + Crlf + NichtsEingelesen, TitelSicherung, icon);
    return false;
}

QString name(const SchuelerSatz& s)
{
    return s.text(SchuelerSatz::FAMILIENNAME).trimmed() + QStringLiteral(", ") + s.text(SchuelerSatz::RUFNAME).trimmed();
}

bool satzAn(const QByteArray& daten, int nr, SchuelerSatz& s)
{
    if (nr < 1 || qsizetype(nr) * SchuelerSatz::Laenge > daten.size())
        return false;
    return s.setRoh(daten.mid(qsizetype(nr - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge)) && !s.geloescht();
}

// The module order of the data set in `ordner` with its keys, read from copies so that the
// folder itself is never written. False when the folder holds no module index.
bool bausteinFolge(const QString& ordner, BemerkFolge& folge)
{
    QByteArray dat, pnt;
    if (!lesen(ordner, QStringLiteral("Bemerk.PNT"), pnt))
        return false;
    lesen(ordner, QStringLiteral("Bemerk.DAT"), dat);
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return false;
    VlGlobal t;
    t.DatPfad = MitSchraegstrich(tmp.path());
    if (!DateiErsetzen(t.DatPfad + QStringLiteral("Bemerk.PNT"), pnt)
        || !DateiErsetzen(t.DatPfad + QStringLiteral("Bemerk.DAT"), dat))
        return false;
    if (!BemZeigerLaden(t))
        return false;
    folge = BemerkFolge::aufnehmen(t, true);
    return true;
}

// The pupil index with its live slots in key order over the new pupil file; the freed slots
// stay behind them as they were.
QByteArray indexNeu(const QByteArray& index, const QByteArray& schueler)
{
    QSet<int> live;
    QByteArray frei;
    for (qsizetype i = 0; i + 1 < index.size(); i += 2) {
        const qint16 nr = qint16(quint8(index[i]) | (quint8(index[i + 1]) << 8));
        if (nr > 0)
            live.insert(nr);
        else
            frei += index.mid(i, 2);
    }
    QByteArray out;
    const QVector<int> ordnung = SchluesselOrdnung(
        schueler, SchuelerSatz::Laenge, [](const QByteArray& s) { return ZeigerSchluessel(ZeigerArt::DZSN, s); });
    for (int nr : ordnung) {
        if (live.contains(nr)) {
            out += char(nr & 0xff);
            out += char((nr >> 8) & 0xff);
        }
    }
    return out + frei;
}

// One place of the class: the central pupil and the returned one.
struct Paar {
    int platz = 0;
    int zentralNr = 0; // his central record
    SchuelerSatz z, r;
};

// Pairs the first `paare` places; every pair must be the same pupil (pupil number and family
// name), otherwise *abweichend names the places.
QList<Paar> schuelerPaaren(const KlassenSatz& zk, const KlassenSatz& rk, int paare, const QByteArray& zentSchueler,
                           const QByteArray& rueckSchueler, QStringList& abweichend)
{
    QList<Paar> out;
    for (int k = 1; k <= paare; ++k) {
        Paar p;
        p.platz = k;
        p.zentralNr = zk.satzNr(k);
        const int rn = rk.satzNr(k);
        SchuelerSatz& z = p.z;
        SchuelerSatz& r = p.r;
        if (!satzAn(zentSchueler, p.zentralNr, z)) {
            abweichend << QStringLiteral("Platz %1: kein Schüler in der Zentraldatei (Satz %2)").arg(k).arg(p.zentralNr);
            continue;
        }
        if (!satzAn(rueckSchueler, rn, r)) {
            abweichend << QStringLiteral("Platz %1: %2 fehlt in den zurückgegebenen Daten").arg(k).arg(name(z));
            continue;
        }
        if (z.zahl(SchuelerSatz::SCHUELERNR) != r.zahl(SchuelerSatz::SCHUELERNR)
            || z.text(SchuelerSatz::FAMILIENNAME).trimmed() != r.text(SchuelerSatz::FAMILIENNAME).trimmed()) {
            abweichend << QStringLiteral("Platz %1: %2 (Nr. %3) / zurückgegeben: %4 (Nr. %5)")
                              .arg(k)
                              .arg(name(z))
                              .arg(z.zahl(SchuelerSatz::SCHUELERNR))
                              .arg(name(r))
                              .arg(r.zahl(SchuelerSatz::SCHUELERNR));
            continue;
        }
        out << p;
    }
    return out;
}

// The returned records put into the central pupil file.
struct Uebernahme {
    QStringList ohneBaustein; // pupils whose records lost module references
    QByteArray neuSchueler;   // the central pupil file with the returned records
    bool namenGeaendert = false;
    bool zeilenVoll = false;  // the central BEMPERS.DAT has no room for the returned lines
};

// Takes the returned record of every pair into the central file, with its personal remark
// lines; abb (when the module orders differ) maps its module references onto the central
// order.
Uebernahme schuelerUebernehmen(const QList<Paar>& paare, const QByteArray& zentSchueler, const PositionsAbbildung* abb,
                               BemerkungszeilenUebernahme& zeilen)
{
    Uebernahme u;
    u.neuSchueler = zentSchueler;
    for (Paar p : paare) {
        if (abb) {
            if (VerloreneBausteinVerweise(p.r, *abb) > 0)
                u.ohneBaustein << name(p.r);
            SchuelerVerweiseUmstellen(p.r, *abb);
        }
        // The personal remark lines written on the teacher's computer come along.
        if (!zeilen.uebernehmen(p.z, p.r)) {
            u.zeilenVoll = true;
            continue;
        }
        if (SKeyDZSN(p.r) != SKeyDZSN(p.z))
            u.namenGeaendert = true;
        u.neuSchueler.replace(qsizetype(p.zentralNr - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge, p.r.roh());
    }
    return u;
}

// The remark files of a pupil in `ordner`, by their names there.
QStringList bemerkungsdateienVon(const QString& ordner, const QString& klasse, const Paar& p)
{
    const QString familienname = p.z.text(SchuelerSatz::FAMILIENNAME);
    QStringList namen;
    for (const BemerkungsVerschiebung& v :
         BemerkungsdateienPlanen(ordner, {BemerkungsUmzug{klasse, p.platz, familienname, klasse, 0, familienname}}))
        namen << QFileInfo(v.alt).fileName();
    return namen;
}

// Which side each pupil comes from. Pupils the central computer changed since the class went
// out (their checksum no longer that of the export, nor that of what came back) are named,
// and the user chooses for all of them: the teacher's data or the central. The places kept
// central go to *zentral. False when the user cancelled. Without the export's checksums
// (a class data set of an older program, or a damaged file) every pupil comes back, after a
// warning.
bool seitenWaehlen(const VlGlobal& g, const QString& quelle, const QString& klasse, const QList<Paar>& paare,
                   const QByteArray& zentZeilen, const QByteArray& rueckZeilen, bool& mitStand, QSet<int>& zentral)
{
    QByteArray text;
    const std::optional<QHash<qint32, QByteArray>> stand =
        lesen(quelle, QString::fromLatin1(AuszugStandDatei), text) ? AuszugStandLesen(text) : std::nullopt;
    mitStand = stand.has_value();
    if (!stand) {
        msgBox(QStringLiteral("Die zurückgegebenen Zeugnisdaten der Klasse ") + klasse
                   + QStringLiteral(" enthalten keine lesbaren Prüfsummen der ausgegebenen Schüler (")
                   + QString::fromLatin1(AuszugStandDatei)
                   + QStringLiteral("); die Klasse wurde von einer älteren Programmversion ausgegeben, oder die Datei ist "
                                    "beschädigt.")
                   + Crlf
                   + QStringLiteral("Was seit der Ausgabe in der Zentraldatei an diesen Schülern geändert wurde, ist nicht "
                                    "zu erkennen: Die Schüler werden mit den Daten des Klassenleiters eingelesen."),
               TitelSicherung, MsgIcon::Warning);
        return true;
    }
    QList<int> geaendert;
    QStringList namen;
    for (const Paar& p : paare) {
        const QByteArray jetzt = SchuelerAbdruck(p.z.roh(), zentZeilen, g.DatPfad, klasse, p.platz);
        if (jetzt == stand->value(p.z.zahl(SchuelerSatz::SCHUELERNR))
            || jetzt == SchuelerAbdruck(p.r.roh(), rueckZeilen, quelle, klasse, p.platz))
            continue;
        geaendert << p.platz;
        namen << name(p.z);
    }
    if (geaendert.isEmpty())
        return true;
    MessageRequest frage;
    frage.title = TitelSicherung;
    frage.icon = MsgIcon::Question;
    frage.text = QStringLiteral("Diese Schüler der Klasse ") + klasse
                 + QStringLiteral(" wurden in der Zentraldatei geändert, nachdem die Klasse ausgegeben wurde:") + Crlf
                 + namen.join(Crlf) + Crlf + Crlf
                 + QStringLiteral("Jeder dieser Schüler wird ganz aus einer Fassung genommen: Schülerdaten, "
                                  "Bemerkungsdateien und persönliche Bemerkungszeilen.")
                 + Crlf + QStringLiteral("Welche Fassung soll für diese Schüler gelten?");
    frage.buttons = MsgButtons::YesNoCancel;
    frage.captions = {QStringLiteral("Fassung des Klassenleiters"), QStringLiteral("Fassung der Zentraldatei"),
                      QStringLiteral("Abbrechen")};
    frage.defaultButton = 3;
    const MsgAnswer a = dialogs().message(frage);
    if (a == MsgAnswer::No)
        zentral = QSet<int>(geaendert.begin(), geaendert.end());
    return a == MsgAnswer::Yes || a == MsgAnswer::No;
}

// The remark files of the returned data set named for this class, but those named in
// `ausgenommen` (lower case: the files of pupils kept central); false (told) when one cannot
// be read.
bool klassenBemerkungenLesen(const QString& quelle, const QString& klasse, const QStringList& ausgenommen,
                             QList<QPair<QString, QByteArray>>& bemerkungen)
{
    for (const QFileInfo& fi : QDir(quelle).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!IstKlassenBemerkungsdatei(fi.fileName(), klasse) || ausgenommen.contains(fi.fileName().toLower()))
            continue;
        QByteArray inhalt;
        if (!lesen(quelle, fi.fileName(), inhalt))
            return ablehnen(QStringLiteral("Die Datei ") + fi.fileName() + QStringLiteral(" kann nicht gelesen werden!"));
        bemerkungen << qMakePair(fi.fileName(), inhalt);
    }
    return true;
}

// What the reading tells at its end: returned pupils left out, central pupils left as they
// were, pupils whose modules are missing.
void einlesenNachmelden(const QString& klasse, int n, int m, const KlassenSatz& rk, const QByteArray& rueckSchueler,
                        const QStringList& ohneBaustein)
{
    if (m > n) {
        // Returned pupils beyond the central class are not taken: the central class has no
        // place for them, and a pupil is only added to a class on the central computer.
        QStringList ueber;
        for (int k = n + 1; k <= m; ++k) {
            SchuelerSatz r;
            ueber << (satzAn(rueckSchueler, rk.satzNr(k), r) ? name(r) : QStringLiteral("Platz %1").arg(k));
        }
        msgBox(QStringLiteral("Nicht eingelesen wurden diese Schüler der zurückgegebenen Klasse, weil die Klasse ")
                   + klasse + QStringLiteral(" der Zentraldatei nur ") + QString::number(n)
                   + QStringLiteral(" Schüler hat (Schüler werden nur in der Zentraldatei in eine Klasse aufgenommen):")
                   + Crlf + ueber.join(Crlf),
               TitelSicherung, MsgIcon::Warning);
    }
    if (n > m)
        msgBox(QStringLiteral("Die zurückgegebene Klasse hat nur ") + QString::number(m)
                   + QStringLiteral(" Schüler; die Schüler ab Platz ") + QString::number(m + 1)
                   + QStringLiteral(" sind unverändert geblieben."),
               TitelSicherung, MsgIcon::Information);
    if (!ohneBaustein.isEmpty())
        msgBox(QStringLiteral("Bei folgenden Schülern fehlen Bausteine, die in der Zentraldatei nicht enthalten sind; ihre "
                              "Bemerkungen müssen überprüft werden:")
                   + Crlf + ohneBaustein.join(Crlf),
               TitelSicherung, MsgIcon::Warning);
}

// Removes a read-back's backup folder that holds nothing it replaced: empty, or still marked
// unfinished with every copy the same as the data file of its name.
void sicherungEntfernenWennUngebraucht(const VlGlobal& g, const QString& ordner)
{
    const QDir d(ordner);
    const QFileInfoList inhalt = d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (inhalt.isEmpty()) {
        QDir().rmdir(ordner);
        return;
    }
    if (!d.exists(SicherungUnfertig))
        return;
    for (const QFileInfo& fi : inhalt) {
        if (fi.fileName() == SicherungUnfertig)
            continue;
        QByteArray kopie, jetzt;
        if (!fi.isFile() || fi.isSymLink() || !lesen(d.path(), fi.fileName(), kopie) || !lesen(g.DatPfad, fi.fileName(), jetzt)
            || kopie != jetzt)
            return;
    }
    OrdnerSicherLeeren(ordner, OrdnerLeerenArt::Entfernen);
}

// What killed or refused read-backs left behind: staging folders of an unpack in the work
// folder, and backup folders that hold nothing a read-back replaced. Only while the data set
// is in this program's hands alone, so none of it belongs to a running read-back.
void einlesenResteEntfernen(const VlGlobal& g)
{
    // A work folder that is a link leads out of the data folder: nothing is deleted there.
    const QDir arbeit(KlassenArbeitsordner(g));
    if (!QFileInfo(arbeit.path()).isSymLink())
        for (const QString& n : arbeit.entryList({AustauschNebenPraefix + QStringLiteral("entpacken-*")},
                                                 QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            OrdnerSicherLeeren(arbeit.filePath(n), OrdnerLeerenArt::Entfernen);
    const QDir daten(g.DatPfad);
    for (const QFileInfo& o : daten.entryInfoList({QStringLiteral("Einlesen_*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        sicherungEntfernenWennUngebraucht(g, o.filePath());
}

// The class's place in the class directory, 0 when it has none.
int klassenPlatz(const VlGlobal& g, const QString& klasse)
{
    for (int i = 1; i <= g.KlVerzAnzahl && i < int(g.KlVerzName.size()); ++i)
        if (g.KlVerzName[i].trimmed() == klasse)
            return i;
    return 0;
}

// The returned module order mapped onto the central one by key; false when the records come
// back as they are (a returned data set without modules, or the same library on both sides).
bool bausteinAbbildung(VlGlobal& g, const QString& quelle, PositionsAbbildung& abb)
{
    BemerkFolge rueckFolge;
    if (!bausteinFolge(quelle, rueckFolge))
        return false;
    abb = PositionenNachSchluessel(rueckFolge, BemerkFolge::aufnehmen(g, true));
    return !IstIdentitaet(abb);
}

// Those of the files that are there as files: what a read-back keeps before it replaces them.
QFileInfoList vorhandeneDateien(const QStringList& pfade)
{
    QFileInfoList r;
    for (const QString& pfad : pfade)
        if (QFileInfo(pfad).isFile())
            r << QFileInfo(pfad);
    return r;
}

void rueckspielListeUnlesbarMelden(const VlGlobal& g, const QString& listeFehler)
{
    msgBox(QStringLiteral("Die Liste der eingelesenen Archive ") + rueckspielPfad(g)
               + QStringLiteral(" kann nicht gelesen werden (") + listeFehler + QStringLiteral(").") + Crlf
               + QStringLiteral("Sie bleibt unverändert: Ob dieses Archiv schon einmal eingelesen wurde, war nicht zu "
                                "erkennen, und dieses Einlesen ist darin nicht vermerkt."),
           TitelSicherung, MsgIcon::Warning);
}

// The archive is remembered together with what it changed, in the same change; the list keeps
// its newest lines. A list that cannot be read stays as it is, and `listeFehler` says why.
void archivVermerken(const VlGlobal& g, const TransportUmgebung& u, const QByteArray& archivAbdruck,
                     const QString& klasse, DateiAustausch& aenderung, QString& listeFehler)
{
    QStringList liste = rueckspielZeilen(g, &listeFehler);
    liste << QString::fromLatin1(archivAbdruck) + QLatin1Char(';') + klasse + QLatin1Char(';')
                 + jetzt(u).toString(RueckspielDatum);
    if (listeFehler.isEmpty())
        aenderung.ersetzen(rueckspielPfad(g), TextZeilen(liste.mid(std::max<qsizetype>(0, liste.size() - RueckspielZeilen))));
}

// The personal remark lines of both sides. A returned data set may come without them
// (`zurueck` false); one that has the file but cannot be read, or a central file that cannot
// be read, is refused.
bool bemerkungszeilenLesen(const VlGlobal& g, const QString& quelle, QByteArray& zent, QByteArray& rueck, bool& zurueck)
{
    const QString name = QString::fromLatin1(BempersDateiName);
    zurueck = lesen(quelle, name, rueck);
    if (!zurueck && QFileInfo::exists(DateiImOrdner(MitSchraegstrich(quelle), name)))
        return ablehnen(QStringLiteral("Die zurückgegebene Datei ") + name + QStringLiteral(" kann nicht gelesen werden!"));
    const QString zeilenPfad = DateiImOrdner(g.DatPfad, name);
    if (QFileInfo(zeilenPfad).exists() && !lesen(g.DatPfad, name, zent))
        return ablehnen(QStringLiteral("Die Datei ") + zeilenPfad + QStringLiteral(" kann nicht gelesen werden!"));
    return true;
}

// Splits the pairs by the side each pupil is taken from: a pupil kept central leaves the
// pairs, and his returned remark files are named so that none of them is written. With the
// export's state known, a pupil taken from the returned set loses the central remark files
// that set has none of, so that he is whole from that side.
void seitenTrennen(const VlGlobal& g, const QString& quelle, const QString& klasse, const QSet<int>& zentral,
                   bool mitStand, QList<Paar>& paare, QStringList& zentraleDateien, QStringList& entfernen)
{
    for (qsizetype i = paare.size() - 1; i >= 0; --i) {
        const Paar& p = paare.at(i);
        const QStringList zurueck = bemerkungsdateienVon(quelle, klasse, p);
        if (zentral.contains(p.platz)) {
            for (const QString& d : zurueck)
                zentraleDateien << d.toLower();
            paare.removeAt(i);
            continue;
        }
        if (!mitStand)
            continue;
        QStringList zurueckKlein;
        for (const QString& d : zurueck)
            zurueckKlein << d.toLower();
        for (const QString& d : bemerkungsdateienVon(g.DatPfad, klasse, p))
            if (!zurueckKlein.contains(d.toLower()))
                entfernen << DateiImOrdner(g.DatPfad, d);
    }
}

// Copies what the read-back will replace into its backup folder. The folder is marked as
// unfinished until the change stands, so that one a killed read-back left is told from one
// that holds what a read-back replaced. A copy that fails leaves no folder and is refused.
bool ersetztesSichern(const TransportUmgebung& u, const QFileInfoList& alt, const QString& sicherung)
{
    Dateizugriff& fs = u.fs ? *u.fs : StandardDateizugriff();
    QString fehler;
    if (!QDir().mkpath(sicherung) || !DateiErsetzen(sicherung + QLatin1Char('/') + SicherungUnfertig, QByteArray())
        || !DateienKopierenNach(fs, alt, sicherung, &fehler)) {
        if (fehler.isEmpty())
            fehler = SchreibFehlerGrund(QFileInfo(sicherung).absolutePath(), 0);
        OrdnerSicherLeeren(sicherung, OrdnerLeerenArt::Entfernen);
        return ablehnen(QStringLiteral("Die bisherigen Daten der Klasse konnten nicht nach ") + sicherung
                        + QStringLiteral(" gesichert werden!") + Crlf + fehler);
    }
    return true;
}

} // namespace

QString KlassenArbeitsordner(const VlGlobal& g) { return MitSchraegstrich(g.DatPfad) + QStringLiteral("tempaq/"); }

bool KlasseEinlesen(VlGlobal& g, const QString& quelle, const TransportUmgebung& u, const QByteArray& archivAbdruck)
{
    // The class directory of the returned data set: its first entry names the class.
    QByteArray verz;
    if (!lesen(quelle, QStringLiteral("KLAVERN.PNT"), verz) || verz.size() < KlVerzEintrag::Laenge)
        return ablehnen(QStringLiteral("Die Zeugnisdaten in ") + QDir::cleanPath(quelle)
                        + QStringLiteral(" enthalten kein Klassenverzeichnis (KLAVERN.PNT)!"));
    if (verz.size() != KlVerzEintrag::Laenge)
        msgBox(QStringLiteral("Zeugnisdaten enthalten mehr als eine Klasse!") + Crlf
                   + QStringLiteral("Nur die erste Klasse wird eingelesen!"),
               TitelSicherung, MsgIcon::Warning);
    KlVerzEintrag e;
    e.setRoh(verz.left(KlVerzEintrag::Laenge));
    const QString klasse = e.text(KlVerzEintrag::KlVerzName).trimmed();
    // Replacing records other programs hold in their indexes needs the data set alone; what
    // the check and the pairing read is then what the change replaces.
    const Alleinnutzung allein(g, QStringLiteral("Das Einlesen der Klasse"));
    if (!allein)
        return false;
    einlesenResteEntfernen(g);
    if (!KlVerzAuffrischen(g) || !BemZeigerLaden(g))
        return ablehnen(QStringLiteral("Die Zentraldatei kann nicht gelesen werden!"));
    const int pos = klassenPlatz(g, klasse);
    if (pos == 0 || klasse.isEmpty()) {
        msgBox(QStringLiteral("Zentraldatei enhält nicht die Klasse ") + klasse + QStringLiteral(" !") + Crlf
                   + QStringLiteral("Abbruch"),
               TitelSicherung, MsgIcon::Warning);
        return false;
    }

    // The returned class record is the one its directory entry names, so name and list agree.
    QByteArray rueckKlassen, zentKlassen, rueckSchueler, zentSchueler, zentIndex;
    const int rueckNr = e.zahl(KlVerzEintrag::KlVerzSatzNr);
    KlassenSatz rk, zk;
    if (!lesen(quelle, QStringLiteral("KLALISTN.PNT"), rueckKlassen) || rueckNr < 1
        || !rk.setRoh(rueckKlassen.mid(qsizetype(rueckNr - 1) * KlassenSatz::Laenge, KlassenSatz::Laenge)))
        return ablehnen(QStringLiteral("Die zurückgegebenen Zeugnisdaten enthalten keinen Satz der Klasse ") + klasse
                        + QStringLiteral("!"));
    lesen(quelle, QStringLiteral("DZSN.DAT"), rueckSchueler);
    const int zentNr = g.KlVerzSatzNr[pos];
    if (!lesen(g.DatPfad, QStringLiteral("KLALISTN.PNT"), zentKlassen)
        || !zk.setRoh(zentKlassen.mid(qsizetype(zentNr - 1) * KlassenSatz::Laenge, KlassenSatz::Laenge))
        || !lesen(g.DatPfad, QStringLiteral("DZSN.DAT"), zentSchueler))
        return ablehnen(QStringLiteral("Die Klasse ") + klasse + QStringLiteral(" der Zentraldatei kann nicht gelesen werden!"));
    lesen(g.DatPfad, QStringLiteral("DZSN.PNT"), zentIndex);

    const int n = zk.zahl(KlassenSatz::L_ANZAHL);
    const int m = rk.zahl(KlassenSatz::L_ANZAHL);
    if (n < 0 || n > KlassenSatz::MaxSchueler || m < 0 || m > KlassenSatz::MaxSchueler)
        return ablehnen(QStringLiteral("Die Schülerliste der Klasse ") + klasse + QStringLiteral(" ist fehlerhaft!"));

    // The returned module order mapped onto the central one by key. A returned data set
    // without modules keeps the references as they are.
    PositionsAbbildung abb;
    const bool umstellen = bausteinAbbildung(g, quelle, abb);

    // Pair by list position; every pair must be the same pupil.
    QByteArray zentZeilen, rueckZeilen;
    const QString zeilenPfad = DateiImOrdner(g.DatPfad, QString::fromLatin1(BempersDateiName));
    bool zeilenZurueck = false;
    if (!bemerkungszeilenLesen(g, quelle, zentZeilen, rueckZeilen, zeilenZurueck))
        return false;
    QStringList abweichend;
    QList<Paar> paare = schuelerPaaren(zk, rk, std::min(n, m), zentSchueler, rueckSchueler, abweichend);
    if (!abweichend.isEmpty())
        return ablehnen(QStringLiteral("Die Schüler der zurückgegebenen Klasse ") + klasse
                        + QStringLiteral(" passen nicht zu denen der Zentraldatei:") + Crlf + abweichend.join(Crlf));

    // Each pupil whole from one side: the pupils kept central keep record, remark files and
    // lines; the others take them all from the returned data set.
    bool mitStand = false;
    QSet<int> zentral;
    if (!seitenWaehlen(g, quelle, klasse, paare, zentZeilen, rueckZeilen, mitStand, zentral))
        return false;
    QStringList zentraleDateien; // lower-case names of remark files that stay as they are
    QStringList entfernen;       // central remark files of pupils whose data set has none of that name
    seitenTrennen(g, quelle, klasse, zentral, mitStand, paare, zentraleDateien, entfernen);

    BemerkungszeilenUebernahme zeilen(zentZeilen, zeilenZurueck ? std::optional<QByteArray>(rueckZeilen) : std::nullopt);
    const Uebernahme p = schuelerUebernehmen(paare, zentSchueler, umstellen ? &abb : nullptr, zeilen);
    const QByteArray& neuSchueler = p.neuSchueler;
    if (p.zeilenVoll)
        return ablehnen(QStringLiteral("Datei der Persönlichen Bemerkungen ist voll!") + Crlf
                        + QStringLiteral("Bitte Reorganisieren!"));

    // Only the remark files named for this class, and none of a pupil kept central.
    QList<QPair<QString, QByteArray>> bemerkungen;
    if (!klassenBemerkungenLesen(quelle, klasse, zentraleDateien, bemerkungen))
        return false;

    DatensatzDateienSchliessen(g);
    struct NeuLaden {
        VlGlobal& g;
        ~NeuLaden() { DatensatzNeuLaden(g); }
    } neuLaden{g};

    const QString schuelerPfad = DateiImOrdner(g.DatPfad, QStringLiteral("DZSN.DAT"));
    const QString indexPfad = DateiImOrdner(g.DatPfad, QStringLiteral("DZSN.PNT"));
    const QByteArray index = p.namenGeaendert ? indexNeu(zentIndex, neuSchueler) : zentIndex;

    // What is replaced is kept first: the pupil file, its index and the class's remark files.
    QStringList ersetzt{schuelerPfad};
    if (index != zentIndex)
        ersetzt << indexPfad;
    if (zeilen.geaendert())
        ersetzt << zeilenPfad;
    for (const auto& b : bemerkungen)
        ersetzt << DateiImOrdner(g.DatPfad, b.first);
    const QFileInfoList alt = vorhandeneDateien(ersetzt + entfernen);
    const QString sicherung =
        SicherungsOrdnerFuer(MitSchraegstrich(g.DatPfad) + QStringLiteral("Einlesen_") + SicherName(klasse), jetzt(u));
    if (!ersetztesSichern(u, alt, sicherung))
        return false;
    QString fehler;

    DateiAustausch aenderung(u.fs, QStringLiteral("Einlesen der Klasse ") + klasse);
    aenderung.setOrdner(g.DatPfad);
    if (neuSchueler != zentSchueler)
        aenderung.ersetzen(schuelerPfad, neuSchueler);
    if (index != zentIndex)
        aenderung.ersetzen(indexPfad, index);
    if (zeilen.geaendert())
        aenderung.ersetzen(zeilenPfad, zeilen.datei());
    QString listeFehler;
    if (!archivAbdruck.isEmpty())
        archivVermerken(g, u, archivAbdruck, klasse, aenderung, listeFehler);
    for (const auto& b : bemerkungen)
        aenderung.ersetzen(DateiImOrdner(g.DatPfad, b.first), b.second);
    for (const QString& d : std::as_const(entfernen))
        aenderung.entfernen(d);
    if (!aenderung.ziele().isEmpty()) {
        if (!aenderung.ausfuehren(&fehler)) {
            // Everything was put back: the copies are not needed. A change left to the next
            // load to finish or take back keeps them; the next read-back looks again.
            if (AlleJournale(g.DatPfad).isEmpty())
                sicherungEntfernenWennUngebraucht(g, sicherung);
            return ablehnen(QStringLiteral("Die Zeugnisdaten der Klasse ") + klasse
                            + QStringLiteral(" konnten nicht geschrieben werden!") + Crlf + fehler);
        }
        aenderung.abschliessen();
    }
    QFile::remove(sicherung + QLatin1Char('/') + SicherungUnfertig);

    msgBox(QStringLiteral("Zeugnisdaten der Klasse ") + klasse + QStringLiteral(" wurden in die Zentraldatei eingelesen.")
               + Crlf,
           TitelSicherung, MsgIcon::Information);
    einlesenNachmelden(klasse, n, m, rk, rueckSchueler, p.ohneBaustein);
    if (!listeFehler.isEmpty())
        rueckspielListeUnlesbarMelden(g, listeFehler);
    return true;
}

bool KlassenArbeitsordnerLeeren(const QString& arbeit, QString* fehler)
{
    if (!OrdnerSicherLeeren(arbeit, OrdnerLeerenArt::Leeren, fehler))
        return false;
    if (QDir().mkpath(arbeit))
        return true;
    if (fehler)
        *fehler = SchreibFehlerGrund(QFileInfo(QDir::cleanPath(arbeit)).absolutePath(), 0);
    return false;
}

QString ArchivNamenAbweichung(const QString& archivPfad, const DatenInhalt& inhalt)
{
    const ArchivNamensTeile teile = ArchivNameLesen(QFileInfo(archivPfad).fileName());
    if (inhalt.fehler != ZipOk || inhalt.klassen != 1 || teile.art != ArchivNamensTeile::Klasse
        || SicherName(teile.klasse).compare(SicherName(inhalt.klasse), Qt::CaseInsensitive) == 0)
        return QString();
    return QStringLiteral("Achtung: Der Dateiname nennt die Klasse ") + teile.klasse
           + QStringLiteral(", das Archiv enthält aber die Klasse ") + inhalt.klasse + QStringLiteral("!");
}

QString ArchivBeschreibung(const QString& archivPfad)
{
    if (archivPfad.trimmed().isEmpty())
        return QString();
    if (!QFileInfo(archivPfad).isFile())
        return QStringLiteral("Das Archiv kann nicht gelesen werden.");
    return DatenInhaltText(ArchivInhaltLesen(archivPfad));
}

QString EntpackFehlerGrund(const ZipArchiv& z, int fehler, const QString& archivPfad, const QString& ordner)
{
    const QString archiv = QStringLiteral("Das Archiv ") + archivPfad;
    const ZipAblehnung& ab = z.Ablehnung();
    auto namen = [&ab] { return QStringLiteral("\"") + ab.eintraege.join(QStringLiteral("\", \"")) + QLatin1Char('"'); };
    switch (ab.grund) {
    case ZipAblehnung::Gleich:
        return archiv + QStringLiteral(" enthält den Eintrag \"") + ab.eintraege.value(0) + QStringLiteral("\" zweimal!");
    case ZipAblehnung::Schreibweise:
        return archiv + QStringLiteral(" enthält Einträge, deren Namen sich nur in der Groß- und Kleinschreibung "
                                       "unterscheiden: ")
               + namen() + QStringLiteral("!");
    case ZipAblehnung::DateiUndOrdner:
        return archiv + QStringLiteral(" enthält einen Namen zugleich als Datei und als Ordner: ") + namen() + QStringLiteral("!");
    case ZipAblehnung::Verschluesselt:
        return archiv + QStringLiteral(" enthält den verschlüsselten Eintrag ") + namen()
               + QStringLiteral("; Zeugnisdaten werden unverschlüsselt gepackt!");
    case ZipAblehnung::NameZuLang:
        return archiv + QStringLiteral(" enthält einen Eintrag, dessen Name länger ist, als ein Dateiname sein kann: \"")
               + ab.eintraege.value(0).left(60) + QStringLiteral("…\"!");
    case ZipAblehnung::ZuVieleEintraege:
        return archiv + QStringLiteral(" enthält %1 Einträge; Zeugnisdaten bestehen aus höchstens %2 Dateien (die "
                                       "Datendateien und die Bemerkungsdateien der Schüler)!")
                            .arg(QLocale(QLocale::German).toString(ab.anzahl))
                            .arg(QLocale(QLocale::German).toString(DatensatzHoechstEintraege));
    case ZipAblehnung::ZuGross:
        return archiv + QStringLiteral(" ist zu groß: mit dem Eintrag ") + namen()
               + QStringLiteral(" wäre es ausgepackt größer, als Zeugnisdaten je sein können!");
    case ZipAblehnung::ZuDicht:
        return archiv + QStringLiteral(" ist zu groß: es ist dichter gepackt, als Zeugnisdaten je sein können (größter Eintrag ")
               + namen() + QStringLiteral(")!");
    case ZipAblehnung::Unzulaessig:
        return archiv + QStringLiteral(" enthält den unzulässigen Eintrag ") + namen()
               + QStringLiteral(": sein Name führt aus dem Ordner hinaus oder enthält ein Zeichen, das kein Dateiname hat!");
    case ZipAblehnung::Verknuepfung:
        return archiv + QStringLiteral(" enthält den unzulässigen Eintrag ") + namen()
               + QStringLiteral(": er ist eine Verknüpfung, und Zeugnisdaten enthalten keine Verknüpfungen!");
    case ZipAblehnung::Verwaltungsdatei:
        return archiv + QStringLiteral(" enthält den unzulässigen Eintrag ") + namen()
               + QStringLiteral(": er heißt wie eine Protokolldatei des Programms, die kein Archiv mitbringt!");
    case ZipAblehnung::ZielBesetzt:
        return archiv + QStringLiteral(" wird nicht entpackt: an der Stelle des Eintrags ") + namen()
               + QStringLiteral(" steht im Ordner ") + QDir::cleanPath(z.ArchivOrdner)
               + QStringLiteral(" eine Verknüpfung, ein Ordner oder eine Datei, die nicht ersetzt wird!");
    case ZipAblehnung::Ueberlappend:
        return archiv + QStringLiteral(" enthält Einträge, deren Daten im Archiv übereinanderliegen: ") + namen()
               + QStringLiteral("! So packt kein Packprogramm; das Archiv wird nicht entpackt.");
    case ZipAblehnung::ZielVerknuepfung:
        return QStringLiteral("Der Ordner ") + QDir::cleanPath(z.ArchivOrdner)
               + QStringLiteral(" ist eine Verknüpfung; in ihn wird nicht entpackt!");
    case ZipAblehnung::Keine:
        break;
    }
    switch (fehler) {
    case ZipFehlerZuGross:
        return archiv + QStringLiteral(" ist zu groß: es enthält mehr Einträge oder Daten oder ist dichter gepackt, "
                                       "als Zeugnisdaten je sein können!");
    case ZipFehlerUnsicher:
        return archiv + QStringLiteral(" enthält einen unzulässigen Eintrag!");
    case ZipFehlerLesen:
    case ZipFehlerOeffnen: {
        const QString eintrag = z.ProcessingFile();
        return archiv + QStringLiteral(" ist beschädigt")
               + (eintrag.isEmpty() ? QString() : QStringLiteral(": der Eintrag \"") + eintrag + QStringLiteral("\" kann nicht gelesen werden"))
               + QStringLiteral("!");
    }
    case ZipFehlerZiel: {
        quint64 groesse = 0;
        for (const ZipEintrag& e : z.Eintraege())
            groesse += e.ausgelassen ? 0 : e.groesse;
        return ordner.isEmpty() ? QStringLiteral("Die entpackten Dateien können nicht geschrieben werden!")
                                : SchreibFehlerGrund(ordner, groesse);
    }
    case ZipFehlerAbbruch:
        return QStringLiteral("Das Einlesen wurde abgebrochen. Es wurde nichts eingelesen.");
    default:
        return archiv + QStringLiteral(" kann nicht entpackt werden (Fehler %1)!").arg(fehler);
    }
}

QByteArray ArchivAbdruck(const QString& archivPfad)
{
    ZipArchiv z;
    z.maxEintraege = DatensatzHoechstEintraege;
    if (z.ArchivOeffnen(archivPfad) != ZipOk)
        return QByteArray();
    QStringList zeilen;
    for (const ZipEintrag& e : z.Eintraege())
        if (!e.ordner)
            zeilen << QStringLiteral("%1\t%2\t%3").arg(e.name.toCaseFolded()).arg(e.groesse).arg(e.crc, 8, 16, QLatin1Char('0'));
    z.ArchivSchliessen();
    zeilen.sort();
    return QCryptographicHash::hash(zeilen.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex();
}

std::optional<Rueckspielung> FruehereRueckspielung(const VlGlobal& g, const QByteArray& abdruck)
{
    if (abdruck.isEmpty())
        return std::nullopt;
    std::optional<Rueckspielung> gefunden;
    for (const QString& zeile : rueckspielZeilen(g)) {
        // The class between the checksum and the date may hold a ";" itself.
        const qsizetype erstes = zeile.indexOf(QLatin1Char(';'));
        const qsizetype letztes = zeile.lastIndexOf(QLatin1Char(';'));
        if (erstes < 0 || letztes <= erstes || zeile.left(erstes).toLatin1() != abdruck)
            continue;
        const QDateTime wann = QDateTime::fromString(zeile.mid(letztes + 1), RueckspielDatum);
        if (wann.isValid())
            gefunden = Rueckspielung{zeile.mid(erstes + 1, letztes - erstes - 1), wann};
    }
    return gefunden;
}

bool KlassenArchivEinlesen(VlGlobal& g, const QString& archivPfad, const TransportUmgebung& u)
{
    if (!DatensatzGemeldet(g))
        return false;
    if (archivPfad.trimmed().isEmpty()) {
        msgBox(QStringLiteral("Name der Sicherungsdatei fehlt!"), TitelSicherung, MsgIcon::Information);
        return false;
    }
    if (!LWBereit(LaufwerkVon(archivPfad)))
        return false;
    if (!QFileInfo(archivPfad).isFile()) {
        msgBox(QStringLiteral("Sicherungsdatei hat keine Daten!"), TitelSicherung, MsgIcon::Information);
        return false;
    }
    // An archive saved under another class's name: the coordinator chose it for the class the
    // name gives, but it holds another.
    const DatenInhalt inhalt = ArchivInhaltLesen(archivPfad);
    if (const QString abweichung = ArchivNamenAbweichung(archivPfad, inhalt); !abweichung.isEmpty()
        && msgBox(abweichung + Crlf + Crlf + QStringLiteral("Eingelesen würden die Daten der Klasse ") + inhalt.klasse
                      + QStringLiteral(" (") + DatenInhaltText(inhalt) + QStringLiteral(").") + Crlf
                      + QStringLiteral("Sollen sie in die Klasse ") + inhalt.klasse
                      + QStringLiteral(" der Zentraldatei eingelesen werden?"),
                  TitelSicherung, MsgIcon::Question, MsgButtons::YesNo, 2)
               != MsgAnswer::Yes)
        return false;
    // The same archive a second time would overwrite what was changed since in the central
    // data set with the old data: only when the user says so.
    const QByteArray abdruck = ArchivAbdruck(archivPfad);
    const std::optional<Rueckspielung> frueher = FruehereRueckspielung(g, abdruck);
    if (frueher
        && msgBox(QStringLiteral("Das Archiv ") + archivPfad + QStringLiteral(" (") + ArchivBeschreibung(archivPfad)
                      + QStringLiteral(") wurde am ") + frueher->wann.toString(QStringLiteral("dd.MM.yyyy 'um' HH:mm"))
                      + QStringLiteral(" Uhr schon eingelesen (Klasse ") + frueher->klasse + QStringLiteral(").")
                      + Crlf + Crlf
                      + QStringLiteral("Was seitdem in der Zentraldatei an dieser Klasse geändert wurde, würde mit den "
                                       "Daten des Archivs überschrieben.")
                      + Crlf + Crlf + QStringLiteral("Soll es noch einmal eingelesen werden?"),
                  TitelSicherung, MsgIcon::Question, MsgButtons::YesNo, 2)
               != MsgAnswer::Yes)
        return false;
    ZipArchiv z;
    z.maxEintraege = DatensatzHoechstEintraege;
    if (const int r = z.ArchivOeffnen(archivPfad); r != ZipOk) {
        msgBox(archivPfad + QStringLiteral(" kann nicht geöffnet werden!") + Crlf + EntpackFehlerGrund(z, r, archivPfad, QString()),
               TitelVelto, MsgIcon::Critical);
        return false;
    }
    const QString arbeit = KlassenArbeitsordner(g);
    QString fehler;
    if (!KlassenArbeitsordnerLeeren(arbeit, &fehler))
        return ablehnen(QStringLiteral("Der Arbeitsordner ") + arbeit + QStringLiteral(" kann nicht geleert werden!") + Crlf + fehler);
    const ArbeitsordnerWeg weg{arbeit};

    if (u.fortschritt)
        z.Fortschritt = [&z, &u] { u.fortschritt(z); };
    z.ArchivOrdner = QDir::cleanPath(arbeit);
    z.EntpackOption = true;
    z.dateiFilter = IstDatensatzDatei;
    const int r = z.AllesEntpacken();
    const QString grund = r == ZipOk ? QString() : EntpackFehlerGrund(z, r, archivPfad, arbeit);
    z.ArchivSchliessen();
    if (r == ZipFehlerAbbruch) {
        msgBox(grund, TitelSicherung, MsgIcon::Information);
        return false;
    }
    if (r != ZipOk) {
        msgBox(QStringLiteral("Probleme beim Extrahieren!") + Crlf + grund, TitelVelto, MsgIcon::Critical);
        return false;
    }
    return KlasseEinlesen(g, arbeit, u, abdruck);
}

bool KlassenOrdnerEinlesen(VlGlobal& g, const QString& ordner, const TransportUmgebung& u)
{
    if (!DatensatzGemeldet(g))
        return false;
    if (ordner.trimmed().isEmpty()) {
        msgBox(QStringLiteral("Name der Sicherungsdatei fehlt!"), TitelSicherung, MsgIcon::Information);
        return false;
    }
    if (!LWBereit(ordner))
        return false;
    if (!HaeltDaten(ordner)) {
        msgBox(QStringLiteral("Sicherungsdatei hat keine Daten!"), TitelSicherung, MsgIcon::Information);
        return false;
    }
    return KlasseEinlesen(g, MitSchraegstrich(ordner), u);
}

} // namespace velto
