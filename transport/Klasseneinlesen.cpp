#include "transport/Klasseneinlesen.h"
#include "platform/journal/Ausgabe.h"
#include "platform/journal/DateiLesen.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerLeeren.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/journal/Sperre.h"
#include "platform/zip/ZipArchiv.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/Mehrplatz.h"
#include "records/Saetze.h"
#include "records/Wahlpflichtzeilen.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "reporttext/BausteinRemap.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Bempers.h"
#include "shell/wartung/Reorganisation.h"
#include "transport/Bemerkungszeilen.h"
#include "shell/Datensatzdateien.h"
#include "transport/Datensatzauswahl.h"
#include "transport/Klassenauszug.h"
#include "transport/Schuelerstand.h"
#include "transport/Laufwerke.h"
#include "transport/Transport.h"
#include "transport/Transportnamen.h"
#include "platform/journal/Datenordner.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <cerrno>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <functional>
#include <vector>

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

const QString RueckspielDatum = QStringLiteral("dd.MM.yyyy HH:mm");

// The mark of a backup folder ("Einlesen_<class>_<time>") whose read-back has not finished.
const QString SicherungUnfertig = QStringLiteral("EINLESEN.UNFERTIG");

QString rueckspielPfad(const VlGlobal& g) { return DateiImOrdner(MitSchraegstrich(g.DatPfad), RueckspielListe); }

// The lines of the list (DatenlisteLesen): a list that cannot be read is kept as it is.
QStringList rueckspielZeilen(const VlGlobal& g, QString* fehler = nullptr)
{
    return DatenlisteLesen(rueckspielPfad(g), RueckspielHoechstGroesse, fehler);
}

bool lesen(const QString& ordner, const QString& name, QByteArray& inhalt) { return OrdnerDateiLesen(ordner, name, inhalt); }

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

// --- Which side each part of a pupil comes from ---

// What the read-back does with one pupil of the class.
struct Schuelerplan {
    Zusammenfuehrung z;
    bool unveraendert = true;  // both sides show him alike
    QStringList gefragt;       // the parts the user was asked about, in the order named
    std::optional<Seite> gewaehlt;
    SchuelerAnsicht zent, rueck; // kept for the question and the pre-fills
    // Remark parts whose pre-filled file follows the merged record.
    QMap<QString, Nachfuehrung> vorbelegungen;
    // Parts the merged record does not show as the side they come from has them, with why
    // (ZusammengefuehrterSatz::abweichend): never named as taken.
    QMap<QString, QString> abweichend;
    // The course field the fourth row's writer filled with the row's code (neither side held it
    // so): named too.
    QString kursfeld;
};

struct Seitenwahl {
    QList<Schuelerplan> plaene; // per pair
    bool ohneStand = false;     // without a starting state this data set recorded
};

// The returned records put into the central pupil file.
struct Uebernahme {
    QStringList ohneBaustein; // pupils whose records lost module references
    QByteArray neuSchueler;   // the central pupil file with the returned records
    bool namenGeaendert = false;
    bool zeilenVoll = false;  // the central BEMPERS.DAT has no room for the returned lines
};

// Takes into the central file what comes from the teacher of every pair: the returned record
// whole when everything that differs is the teacher's, else the central record with the
// teacher's parts; the personal remark lines of the teacher's remark parts with them. abb
// (when the module orders differ) maps the returned module references onto the central order.
Uebernahme schuelerUebernehmen(const QList<Paar>& paare, QList<Schuelerplan>& plaene, const QByteArray& zentSchueler,
                               const PositionsAbbildung* abb, BemerkungszeilenUebernahme& zeilen, const Schuelersicht& sicht)
{
    Uebernahme u;
    u.neuSchueler = zentSchueler;
    for (int i = 0; i < paare.size(); ++i) {
        const Zusammenfuehrung& z = plaene.at(i).z;
        const QStringList vomLehrer = z.von(Seite::Lehrer);
        if (vomLehrer.isEmpty())
            continue;
        Paar p = paare.at(i);
        const bool ganz = z.nurVon(Seite::Lehrer);
        const bool bausteine = ganz || vomLehrer.contains(BausteinSchluessel());
        if (abb && bausteine) {
            if (VerloreneBausteinVerweise(p.r, *abb) > 0)
                u.ohneBaustein << name(p.r);
            SchuelerVerweiseUmstellen(p.r, *abb);
        }
        SchuelerSatz neu = p.r;
        if (!ganz) {
            ZusammengefuehrterSatz e = SatzZusammenfuehren(p.z, p.r, vomLehrer, sicht);
            neu = e.satz;
            plaene[i].abweichend = std::move(e.abweichend);
            plaene[i].kursfeld = e.kursfeld;
        }
        // The personal remark lines of the teacher's parts come along; the central parts keep
        // theirs.
        const auto zentral = [&](int slot) { return !ganz && !vomLehrer.contains(SatzTeilAn(slot)); };
        if (!zeilen.uebernehmen(p.z, neu, zentral)) {
            u.zeilenVoll = true;
            continue;
        }
        if (SKeyDZSN(neu) != SKeyDZSN(p.z))
            u.namenGeaendert = true;
        u.neuSchueler.replace(qsizetype(p.zentralNr - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge, neu.roh());
    }
    return u;
}

// The export's checksums as the returned data set brings them, for every pair, when their
// starting state is one this data set recorded: the export they name is one it made of this
// class, and they are the checksums it recorded of it. Nothing, with `grund` for the user, when
// they are missing, larger than the class's pupils can need (then the archive read-back has left
// them unpacked, `ausgelassen`), damaged, lacking a pupil, or of a starting state this data set
// did not record (a class handed out by a copy of its data folder, by another data set, or by
// an older program).
std::optional<QHash<qint32, SchuelerStand>> auszugStand(const VlGlobal& g, const QString& quelle, const QString& klasse,
                                                        int schueler, const QStringList& ausgelassen, const QList<Paar>& paare,
                                                        QString& grund)
{
    const QString name = QString::fromLatin1(AuszugStandDatei);
    if (ausgelassen.contains(name, Qt::CaseInsensitive)) {
        grund = QStringLiteral("sie ist im Archiv größer, als die Prüfsummen von %1 Schülern sein können, und wurde nicht "
                               "ausgepackt")
                    .arg(schueler);
        return std::nullopt;
    }
    const QString pfad = DateiImOrdner(MitSchraegstrich(quelle), name);
    if (!DateiVorhanden(pfad)) {
        grund = QStringLiteral("sie fehlt");
        return std::nullopt;
    }
    QFile f;
    if (!GewoehnlicheDateiZumLesen(f, pfad, &grund))
        return std::nullopt;
    errno = 0;
    std::optional<AuszugStand> stand = AuszugLesen(f, schueler, &grund);
    if (f.error() != QFileDevice::NoError) {
        grund = SystemFehlerGrund(errno != 0 ? errno : EIO);
        return std::nullopt;
    }
    if (!stand)
        return std::nullopt;
    if (stand->kennung.isEmpty()) {
        grund = QStringLiteral("sie nennt keine Ausgabe, deren Ausgangsstand diese Zentraldatei vermerkt hat");
        return std::nullopt;
    }
    QString listeFehler;
    const std::optional<AuszugVermerk> vermerk = AuszugVermerkSuchen(g.DatPfad, stand->kennung, &listeFehler);
    if (!listeFehler.isEmpty()) {
        grund = QStringLiteral("die Liste der Ausgaben dieser Zentraldatei ")
                + DateiImOrdner(MitSchraegstrich(g.DatPfad), QString::fromLatin1(AuszugVermerkDatei))
                + QStringLiteral(" kann nicht gelesen werden (") + listeFehler + QStringLiteral(")");
        return std::nullopt;
    }
    if (!vermerk) {
        grund = QStringLiteral("diese Zentraldatei hat die Ausgabe, die sie nennt, nicht vermerkt");
        if (stand->herkunft == AuszugHerkunft::Eigen)
            grund += QStringLiteral("; geschrieben hat sie ein Datenbestand, der keine mit der Klasse erhaltenen Prüfsummen "
                                    "hatte");
        return std::nullopt;
    }
    if (vermerk->klasse != klasse) {
        grund = QStringLiteral("diese Zentraldatei hat die Ausgabe, die sie nennt, für die Klasse ") + vermerk->klasse
                + QStringLiteral(" vermerkt");
        return std::nullopt;
    }
    if (vermerk->abdruck != stand->abdruck) {
        grund = QStringLiteral("ihre Prüfsummen sind nicht die, die diese Zentraldatei bei der Ausgabe")
                + (vermerk->wann.isValid() ? vermerk->wann.toString(QStringLiteral(" 'am' dd.MM.yyyy 'um' HH:mm 'Uhr'")) : QString())
                + QStringLiteral(" vermerkt hat");
        return std::nullopt;
    }
    for (const Paar& p : paare) {
        if (!stand->schueler.contains(p.z.zahl(SchuelerSatz::SCHUELERNR))) {
            grund = QStringLiteral("sie enthält keine Zeile für ") + velto::name(p.z);
            return std::nullopt;
        }
    }
    return std::move(stand->schueler);
}

// What the user is told when a question or warning was cancelled.
void abgebrochenMelden(const QString& klasse)
{
    msgBox(QStringLiteral("Das Einlesen der Klasse ") + klasse + QStringLiteral(" wurde abgebrochen.") + Crlf + NichtsEingelesen,
           TitelSicherung, MsgIcon::Information);
}

// A part's value on one side as the user sees it, whole: a remark file by its plain text. Two
// values that differ only at their end must not look alike.
QString wertText(const SchuelerAnsicht& a, const QString& schluessel)
{
    const auto it = a.teile.constFind(schluessel);
    QString text;
    if (it == a.teile.cend()) {
        if (IstBemerkungsdateiSchluessel(schluessel))
            return QStringLiteral("kein Text");
    } else if (!it->datei.isEmpty()) {
        const std::optional<QString> klar = BemerkungsdateiKlartext(it->datei);
        if (!klar)
            return QStringLiteral("Text von %1 Bytes").arg(it->wert.size());
        text = klar->simplified();
    } else {
        text = it->text.trimmed();
    }
    if (text.isEmpty())
        return QStringLiteral("(leer)");
    // Set apart in quotation marks: a value's own full stop or comma is never read as the
    // message's.
    return QString::fromUtf8("„%1“").arg(text);
}

// The names of parts of a pupil, joined for a message.
QString teileText(const TeilNamen& namen, const QStringList& schluessel, const SchuelerSatz& s)
{
    return namen.namen(schluessel, s).join(QStringLiteral(", "));
}

// The lines of a question naming each part asked about with both values whole, a part's name
// once. The question decides for every part it names, so none goes without its values: the
// box scrolls where they are more than the screen holds.
QStringList unterschiedeZeilen(const Paar& p, const Schuelerplan& plan, const TeilNamen& namen)
{
    QStringList felder;
    QSet<QString> genannt;
    for (const QString& k : plan.gefragt) {
        const QString n = namen.name(k, p.z);
        if (genannt.contains(n))
            continue;
        genannt.insert(n);
        felder << n + QStringLiteral(": Zentraldatei ") + wertText(plan.zent, k) + QStringLiteral(", Klassenleiter ")
                      + wertText(plan.rueck, k);
    }
    return felder;
}

// The question's buttons: Yes the teacher's version, No the central one, Cancel (the default)
// reads nothing.
MsgAnswer fassungFragen(MsgIcon icon, const QString& text)
{
    MessageRequest frage;
    frage.title = TitelSicherung;
    frage.icon = icon;
    frage.text = text;
    frage.buttons = MsgButtons::YesNoCancel;
    frage.captions = {QStringLiteral("Fassung des Klassenleiters"), QStringLiteral("Fassung der Zentraldatei"),
                      QStringLiteral("Abbrechen")};
    frage.defaultButton = 3;
    return dialogs().message(frage);
}

QString sicherungText(const QString& sicherung)
{
    return QStringLiteral("Eine ersetzte Fassung der Zentraldatei bleibt im Ordner ") + QFileInfo(QDir::cleanPath(sicherung)).fileName()
           + QStringLiteral(" des Datenordners erhalten.");
}

// The question for one pupil both sides changed in the same parts: each such part with both
// values, and which version is to hold for them. The changes only one side made come in
// either way.
MsgAnswer beideSeitenFragen(const QString& klasse, const Paar& p, const Schuelerplan& plan, const TeilNamen& namen, int nr,
                            int von, const QString& sicherung)
{
    QString text = QStringLiteral("Schüler %1 von %2, die nach der Ausgabe der Klasse %3 vom Klassenleiter und in der "
                                  "Zentraldatei verschieden geändert wurden:")
                       .arg(nr)
                       .arg(von)
                       .arg(klasse)
                   + Crlf + name(p.z) + Crlf + Crlf + unterschiedeZeilen(p, plan, namen).join(Crlf) + Crlf;
    if (plan.z.gruppeStrittig)
        text += Crlf + QStringLiteral("Noten gelten nur mit ihrem Fächerspiegel und ihrer Zeugnisart: sie kommen zusammen von "
                                      "einer Seite.");
    if (!plan.z.geteiltGrund.isEmpty())
        text += Crlf + plan.z.geteiltGrund;
    const QStringList lehrer = plan.z.von(Seite::Lehrer), zentrale = plan.z.von(Seite::Zentrale);
    if (!lehrer.isEmpty() || !zentrale.isEmpty()) {
        QStringList nur;
        if (!lehrer.isEmpty())
            nur << QStringLiteral("vom Klassenleiter: ") + teileText(namen, lehrer, p.z);
        if (!zentrale.isEmpty())
            nur << QStringLiteral("aus der Zentraldatei: ") + teileText(namen, zentrale, p.z);
        text += Crlf + QStringLiteral("Was nur eine Seite geändert hat, wird auf jeden Fall übernommen (") + nur.join(QStringLiteral("; "))
                + QStringLiteral(").");
    }
    text += Crlf + sicherungText(sicherung) + Crlf + Crlf
            + QStringLiteral("Welche Fassung soll für %1 bei diesen Angaben gelten?").arg(name(p.z));
    return fassungFragen(MsgIcon::Question, text);
}

// The warning for one pupil whose two versions differ when the starting state of the returned
// data is not known (`grund`, why): no side can be told unchanged, so nothing is taken or kept
// on a guess. It names each part that differs with both values; the version chosen holds for
// the pupil whole (record, remark files, personal remark lines).
MsgAnswer ohneStandFragen(const QString& klasse, const QString& grund, const Paar& p, const Schuelerplan& plan,
                          const TeilNamen& namen, int nr, int von, const QString& sicherung)
{
    const QString text =
        QStringLiteral("Für die zurückgegebenen Zeugnisdaten der Klasse ") + klasse
        + QStringLiteral(" ist nicht bekannt, mit welchem Stand die Schüler ausgegeben wurden (")
        + QString::fromLatin1(AuszugStandDatei) + QStringLiteral(": ") + grund + QStringLiteral(").") + Crlf
        + QStringLiteral("Welche Seite seit der Ausgabe etwas geändert hat, ist daher nicht zu erkennen.") + Crlf + Crlf
        + QStringLiteral("Schüler %1 von %2, die in der Zentraldatei anders sind als in den zurückgegebenen Daten:").arg(nr).arg(von)
        + Crlf + name(p.z) + Crlf + Crlf + unterschiedeZeilen(p, plan, namen).join(Crlf) + Crlf + Crlf
        + QStringLiteral("Die gewählte Fassung gilt für den ganzen Schüler: Schülerdaten, Bemerkungsdateien und persönliche "
                         "Bemerkungszeilen.")
        + Crlf + sicherungText(sicherung) + Crlf + Crlf + QStringLiteral("Welche Fassung soll für %1 gelten?").arg(name(p.z));
    return fassungFragen(MsgIcon::Warning, text);
}

// The remark files of the class's pupils, on either side, that are not there as such (no plain
// file, a link out of its folder, larger than a remark can be): neither compared nor taken, so
// that the read-back is refused, each named. True when there is none.
bool bemerkungenLesbar(const QString& klasse, const QList<Paar>& paare, const Bemerkungsverzeichnis& zent,
                       const Bemerkungsverzeichnis& rueck)
{
    QStringList nicht;
    for (const Paar& p : paare) {
        nicht << zent.abgelehnteVon(klasse, p.platz, p.z.text(SchuelerSatz::FAMILIENNAME));
        nicht << rueck.abgelehnteVon(klasse, p.platz, p.r.text(SchuelerSatz::FAMILIENNAME));
    }
    return nicht.isEmpty()
           || ablehnen(QStringLiteral("Die Klasse ") + klasse
                       + QStringLiteral(" wird nicht eingelesen: diese Bemerkungsdateien ihrer Schüler werden nicht gelesen:")
                       + Crlf + nicht.join(Crlf));
}

// Which side each part of each pupil comes from, by three states: what he went out with (the
// export's checksums), the central data set now, and what came back, each as a person sees it.
// Parts shown alike: nothing to do. Changed on one side only: that side, without a question.
// Changed on both to different values: the user is asked, pupil by pupil, naming each such
// part with both values. Without a starting state this data set recorded, no side can be told
// unchanged: each pupil whose versions differ is asked about, naming what differs with both
// values, and comes whole from the side chosen. False when the user cancelled; nothing is
// written then.
bool seitenWaehlen(const VlGlobal& g, const QString& quelle, const QString& klasse, int schueler,
                   const QStringList& ausgelassen, const QList<Paar>& paare, const QByteArray& zentZeilen,
                   const QByteArray& rueckZeilen, const Bemerkungsverzeichnis& zentDateien,
                   const Bemerkungsverzeichnis& rueckDateien, const Schuelersicht& zentSicht,
                   const Schuelersicht& rueckSicht, const QString& sicherung, Seitenwahl& wahl)
{
    QString grund;
    const std::optional<QHash<qint32, SchuelerStand>> stand = auszugStand(g, quelle, klasse, schueler, ausgelassen, paare, grund);
    wahl.ohneStand = !stand;
    QList<int> strittig;
    for (int i = 0; i < paare.size(); ++i) {
        const Paar& p = paare.at(i);
        Schuelerplan plan;
        plan.zent = SchuelerAnsichtBilden(p.z.roh(), zentZeilen, zentDateien, klasse, p.platz, zentSicht);
        plan.rueck = SchuelerAnsichtBilden(p.r.roh(), rueckZeilen, rueckDateien, klasse, p.platz, rueckSicht);
        plan.unveraendert = GleichGezeigt(plan.zent, plan.rueck);
        if (!plan.unveraendert) {
            // His window's captions, read now while the data set is open: the questions and the
            // closing message name his fields by them.
            zentSicht.vorgaben(p.z);
            const SchuelerStand* aus = stand ? &stand->find(p.z.zahl(SchuelerSatz::SCHUELERNR)).value() : nullptr;
            std::optional<SchuelerStand> zentBytes, rueckBytes;
            if (aus && aus->form != StandForm::Bedeutung) {
                zentBytes = SchuelerStandNachBytes(p.z.roh(), zentZeilen, zentDateien, klasse, p.platz);
                rueckBytes = SchuelerStandNachBytes(p.r.roh(), rueckZeilen, rueckDateien, klasse, p.platz);
            }
            plan.z = ZusammenfuehrungPlanen(TeileVergleichen(plan.zent, plan.rueck, aus, zentBytes ? &*zentBytes : nullptr,
                                                             rueckBytes ? &*rueckBytes : nullptr),
                                            p.z, p.r, zentSicht);
            if (!plan.z.strittig.isEmpty())
                strittig << i;
        }
        wahl.plaene << plan;
    }
    const TeilNamen namen(zentSicht);
    for (int k = 0; k < strittig.size(); ++k) {
        Schuelerplan& plan = wahl.plaene[strittig.at(k)];
        const Paar& p = paare.at(strittig.at(k));
        plan.gefragt = namen.ordnen(plan.z.strittig);
        const MsgAnswer a = stand ? beideSeitenFragen(klasse, p, plan, namen, k + 1, int(strittig.size()), sicherung)
                                  : ohneStandFragen(klasse, grund, p, plan, namen, k + 1, int(strittig.size()), sicherung);
        if (a != MsgAnswer::Yes && a != MsgAnswer::No) {
            abgebrochenMelden(klasse);
            return false;
        }
        plan.gewaehlt = a == MsgAnswer::Yes ? Seite::Lehrer : Seite::Zentrale;
        plan.z.entscheiden(*plan.gewaehlt);
    }
    return true;
}

// A pre-filled remark file follows the merged record of its pupil (VorbelegungenNachfuehren);
// the views are not needed after.
void vorbelegungenNachfuehren(const QList<Paar>& paare, const QByteArray& neuSchueler, const Schuelersicht& sicht,
                              QList<Schuelerplan>& plaene)
{
    for (int i = 0; i < paare.size(); ++i) {
        Schuelerplan& plan = plaene[i];
        if (!plan.unveraendert) {
            SchuelerSatz zusammen;
            if (satzAn(neuSchueler, paare.at(i).zentralNr, zusammen))
                plan.vorbelegungen = VorbelegungenNachfuehren(plan.zent, plan.rueck, plan.z, zusammen, sicht);
        }
        plan.zent = plan.rueck = {};
    }
}

// The remark files that come from the teacher, by pupil: each returned file of a part whose
// files the merged data set takes from him (Zusammenfuehrung::dateiVon, a pre-fill following the
// merged record) and not already so in the central data set, and each central file of such a part
// the returned data set has none of, to be removed; so are the central files of a part that is to
// hold none. False (told) when a returned file cannot be read.
bool lehrerBemerkungen(const QString& klasse, const QList<Paar>& paare, const QList<Schuelerplan>& plaene,
                       const Bemerkungsverzeichnis& zentDateien, const Bemerkungsverzeichnis& rueckDateien,
                       QList<QPair<QString, QByteArray>>& schreiben, QStringList& entfernen)
{
    for (int i = 0; i < paare.size(); ++i) {
        const Paar& p = paare.at(i);
        const Schuelerplan& plan = plaene.at(i);
        if (plan.z.von(Seite::Lehrer).isEmpty() && plan.vorbelegungen.isEmpty())
            continue;
        // The side whose files of a part the merged data set holds; nullopt: none.
        auto ziel = [&plan](const QString& datei) -> std::optional<Seite> {
            const std::optional<BemerkungsdateiTeile> t = BemerkungsdateiZerlegen(datei);
            if (!t)
                return Seite::Zentrale;
            const QString k = BemerkungsdateiSchluessel(t->art, t->feld);
            if (const auto it = plan.vorbelegungen.constFind(k); it != plan.vorbelegungen.cend())
                return it->seite;
            return plan.z.dateiVon(k);
        };
        const QString familienname = p.z.text(SchuelerSatz::FAMILIENNAME);
        QHash<QString, QString> zentral; // name in the one form names compare in -> name
        for (const QString& d : zentDateien.von(klasse, p.platz, familienname))
            if (ziel(d) != Seite::Zentrale)
                zentral.insert(NamensForm(d), d);
        for (const QString& d : rueckDateien.von(klasse, p.platz, familienname)) {
            if (ziel(d) != Seite::Lehrer)
                continue;
            QByteArray inhalt, bisher;
            if (!lesen(rueckDateien.ordner(), d, inhalt))
                return ablehnen(QStringLiteral("Die Datei ") + d + QStringLiteral(" kann nicht gelesen werden!"));
            const QString da = zentral.take(NamensForm(d));
            if (da.isEmpty() || !lesen(zentDateien.ordner(), da, bisher) || bisher != inhalt)
                schreiben << qMakePair(d, inhalt);
        }
        // A pre-fill no side holds: its file as the window's first save writes it, over the
        // central file of the field (the stale pre-fill), which the change finds whatever its case.
        for (const Nachfuehrung& n : plan.vorbelegungen) {
            if (n.seite || n.datei.isEmpty())
                continue;
            const QString d = BemerkungsdateiName(n.art, klasse, p.platz, familienname, n.feld);
            zentral.remove(NamensForm(d));
            schreiben << qMakePair(d, n.datei);
        }
        for (const QString& d : std::as_const(zentral))
            entfernen << zentDateien.ordner() + d;
    }
    return true;
}

// The files of the returned folder that are not the class's: those the unpack left out (but the
// export's own record), and files of the remark files' form that belong to none of its pupils
// (1 to m of its class list); left where they are, and named.
QStringList fremdeDateien(const QString& quelle, const QString& klasse, const KlassenSatz& rk, int m,
                          const QByteArray& rueckSchueler, const QStringList& ausgelassen)
{
    QStringList fremd;
    for (const QString& a : ausgelassen)
        if (a.compare(QLatin1String(AuszugStandDatei), Qt::CaseInsensitive) != 0)
            fremd << a;
    QSet<QString> eigene;
    for (int k = 1; k <= m; ++k) {
        SchuelerSatz r;
        if (satzAn(rueckSchueler, rk.satzNr(k), r))
            eigene.insert(SchuelerSchluessel(klasse, k, r.text(SchuelerSatz::FAMILIENNAME)));
    }
    for (const QString& n : QDir(quelle).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!IstBemerkungsdateiForm(n))
            continue;
        const std::optional<BemerkungsdateiTeile> t = BemerkungsdateiZerlegen(n);
        if (!t || !eigene.contains(t->schueler))
            fremd << n;
    }
    return fremd;
}

// A number of files in words: "1 Datei", "16 Dateien".
QString dateienText(qsizetype n)
{
    return n == 1 ? QStringLiteral("1 Datei") : QStringLiteral("%1 Dateien").arg(QLocale(QLocale::German).toString(n));
}

// The classes of the archive that were not read, each with the number of its files left out:
// taken out of `fremd` (files of no pupil of the class read), which then holds only files no
// class of the archive owns. A class's files are its remark files, known by the class part
// of their names.
QStringList nichtGeleseneKlassen(const QStringList& weitere, QStringList& fremd)
{
    const auto klassenTeil = [](const QString& name) {
        const QStringList t = QFileInfo(name).completeBaseName().split(QLatin1Char('_'));
        return t.size() >= 5 ? NamensForm(t.at(1)) : QString();
    };
    QStringList out;
    for (const QString& k : weitere) {
        const QString teil = klassenTeil(BemerkungsdateiAnfang(QStringLiteral("J"), k, 1, QStringLiteral("x")) + QStringLiteral("0.RTF"));
        qsizetype n = 0;
        if (!teil.isEmpty())
            n = fremd.removeIf([&](const QString& f) {
                return IstBemerkungsdateiForm(QFileInfo(f).fileName()) && klassenTeil(f) == teil;
            });
        out << (n > 0 ? QStringLiteral("%1 (%2)").arg(k, dateienText(n)) : k);
    }
    return out;
}

// The closing message: per pupil what came from which side (the teacher's, the centre's, or
// merged of both, naming the parts), and where the replaced central data are kept.
// `nichtGelesen`: the archive's other classes, each with its file count. `verschoben`: what
// happened to the data folder while the read-back worked in the folder its set holds, said first.
void einlesenMelden(const QString& klasse, const QList<Paar>& paare, const Seitenwahl& w, const TeilNamen& namen,
                    const QString& sicherung, const QStringList& nichtGelesen, const QString& verschoben)
{
    QStringList lehrer, zentrale, beide, lehrerGewaehlt, zentraleGewaehlt;
    int unveraendert = 0;
    for (int i = 0; i < paare.size(); ++i) {
        const Schuelerplan& plan = w.plaene.at(i);
        const SchuelerSatz& s = paare.at(i).z;
        if (plan.unveraendert) {
            ++unveraendert;
            continue;
        }
        // Without a known starting state each pupil came whole from the side chosen: no side is
        // said to have changed him.
        if (w.ohneStand) {
            (*plan.gewaehlt == Seite::Lehrer ? lehrerGewaehlt : zentraleGewaehlt) << name(s);
            continue;
        }
        if (!plan.gewaehlt && plan.z.nurVon(Seite::Lehrer)) {
            lehrer << name(s);
            continue;
        }
        if (!plan.gewaehlt && plan.z.nurVon(Seite::Zentrale)) {
            zentrale << name(s);
            continue;
        }
        // A part the merged record does not show as its side has it is named apart, with why.
        auto genommen = [&plan](QStringList l) {
            l.removeIf([&plan](const QString& k) { return plan.abweichend.contains(k); });
            return l;
        };
        auto ohneGefragt = [&plan, &genommen](QStringList l) {
            l.removeIf([&plan](const QString& k) { return plan.gefragt.contains(k); });
            return genommen(l);
        };
        const QStringList nurLehrer = ohneGefragt(plan.z.von(Seite::Lehrer));
        const QStringList nurZentrale = ohneGefragt(plan.z.von(Seite::Zentrale));
        const QStringList gewaehlt = genommen(plan.gefragt);
        QStringList was;
        if (!nurLehrer.isEmpty())
            was << QStringLiteral("vom Klassenleiter ") + teileText(namen, nurLehrer, s);
        if (!nurZentrale.isEmpty())
            was << QStringLiteral("aus der Zentraldatei ") + teileText(namen, nurZentrale, s);
        if (plan.gewaehlt && !gewaehlt.isEmpty())
            was << (*plan.gewaehlt == Seite::Lehrer ? QStringLiteral("Fassung des Klassenleiters gewählt für ")
                                                     : QStringLiteral("Fassung der Zentraldatei gewählt für "))
                       + teileText(namen, gewaehlt, s);
        if (!plan.kursfeld.isEmpty())
            was << QString::fromUtf8("Kürzel „%1“ der vierten Zeile für das Kennzeichen ins 4. Wahlpflichtfach übernommen")
                       .arg(plan.kursfeld);
        if (!plan.abweichend.isEmpty()) {
            QStringList gruende;
            for (const QString& g : plan.abweichend)
                if (!gruende.contains(g))
                    gruende << g;
            was << QStringLiteral("nicht wie geändert übernommen: ") + teileText(namen, plan.abweichend.keys(), s)
                       + QStringLiteral(" (") + gruende.join(QLatin1Char(' ')) + QStringLiteral(")");
        }
        const bool zusammen = !plan.z.von(Seite::Lehrer).isEmpty() && !plan.z.von(Seite::Zentrale).isEmpty();
        beide << name(s) + QStringLiteral(": ") + (zusammen ? QStringLiteral("zusammengeführt – ") : QString())
                     + was.join(QStringLiteral("; "));
    }
    QString text = (verschoben.isEmpty() ? QString() : verschoben + Crlf + Crlf) + QStringLiteral("Zeugnisdaten der Klasse ")
                   + klasse + QStringLiteral(" wurden in die Zentraldatei eingelesen.") + Crlf;
    auto zeile = [&text](const QString& kopf, const QStringList& namen) {
        if (!namen.isEmpty())
            text += Crlf + kopf + namen.join(QStringLiteral("; "));
    };
    zeile(QStringLiteral("Aus den Daten des Klassenleiters übernommen: "), lehrer);
    zeile(QStringLiteral("Nur in der Zentraldatei geändert, Fassung der Zentraldatei belassen: "), zentrale);
    zeile(QStringLiteral("Ausgangsstand nicht bekannt, Fassung des Klassenleiters gewählt: "), lehrerGewaehlt);
    zeile(QStringLiteral("Ausgangsstand nicht bekannt, Fassung der Zentraldatei gewählt: "), zentraleGewaehlt);
    if (!beide.isEmpty())
        text += Crlf + QStringLiteral("Auf beiden Seiten geändert:") + Crlf + beide.join(Crlf);
    if (unveraendert > 0)
        text += Crlf + QStringLiteral("Auf beiden Seiten gleich: %1 Schüler").arg(unveraendert);
    text += Crlf;
    if (!sicherung.isEmpty())
        text += Crlf + QStringLiteral("Die ersetzten Daten der Zentraldatei sind im Ordner ") + QDir::cleanPath(sicherung)
                + QStringLiteral(" aufbewahrt.");
    else
        text += Crlf + QStringLiteral("In der Zentraldatei wurde nichts ersetzt.");
    if (nichtGelesen.size() == 1)
        text += Crlf + Crlf + QStringLiteral("Nicht eingelesen wurde die Klasse ") + nichtGelesen.first()
                + QStringLiteral(" des Archivs. Ihre Änderungen sind nur auf dem Computer des Klassenleiters.") + Crlf
                + QStringLiteral("Um sie einzulesen, erstellen Sie dort für diese Klasse ein eigenes Archiv "
                                 "(„Ausspielen von Daten für Klassenleiter“, nur diese Klasse) und lesen es hier ein.");
    else if (!nichtGelesen.isEmpty())
        text += Crlf + Crlf + QStringLiteral("Nicht eingelesen wurden die Klassen ") + nichtGelesen.join(QStringLiteral(", "))
                + QStringLiteral(" des Archivs. Ihre Änderungen sind nur auf dem Computer des Klassenleiters.") + Crlf
                + QStringLiteral("Um sie einzulesen, erstellen Sie dort für jede dieser Klassen ein eigenes Archiv "
                                 "(„Ausspielen von Daten für Klassenleiter“, nur diese Klasse) und lesen es hier ein.");
    msgBox(text, TitelSicherung, MsgIcon::Information);
}

// What the reading tells at its end: returned pupils left out, central pupils left as they
// were, pupils whose modules are missing, files of no pupil left where they are.
void einlesenNachmelden(const QString& klasse, int n, int m, const KlassenSatz& rk, const QByteArray& rueckSchueler,
                        const QStringList& ohneBaustein, const QStringList& fremd, bool ausArchiv)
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
    const QString wo = ausArchiv ? QStringLiteral("im Archiv") : QStringLiteral("im Ordner der Klasse");
    if (fremd.size() == 1)
        msgBox(QStringLiteral("Diese Datei gehört zu keinem Schüler der Klasse %1 und wurde nicht eingelesen; sie bleibt %2:")
                       .arg(klasse, wo)
                   + Crlf + NamenAufzaehlen(fremd),
               TitelSicherung, MsgIcon::Warning);
    else if (!fremd.isEmpty())
        msgBox(QStringLiteral("Diese %1 gehören zu keinem Schüler der Klasse %2 und wurden nicht eingelesen; sie "
                              "bleiben %3:")
                       .arg(dateienText(fremd.size()), klasse, wo)
                   + Crlf + NamenAufzaehlen(fremd),
               TitelSicherung, MsgIcon::Warning);
}

// The mark of a backup folder whose read-back has not finished: a line "name;checksum" for
// every copy it is to hold, written before the first copy, so that a folder a killed
// read-back left half copied is told from one that holds what a finished change replaced.
QByteArray unfertigMarke(const QFileInfoList& dateien, bool* ok)
{
    QStringList zeilen;
    *ok = true;
    for (const QFileInfo& fi : dateien) {
        QFile f;
        QCryptographicHash h(QCryptographicHash::Sha256);
        if (!GewoehnlicheDateiZumLesen(f, fi.absoluteFilePath()) || !h.addData(&f))
            *ok = false;
        zeilen << fi.fileName() + QLatin1Char(';') + QString::fromLatin1(h.result().toHex());
    }
    return TextZeilen(zeilen);
}

// Whether every copy a mark lists is whole; a mark without lines (an older program's) lists
// none.
bool kopienGanz(const QDir& d, const QByteArray& marke)
{
    for (const QString& zeile : TextZeilenLesen(marke)) {
        const qsizetype trenn = zeile.lastIndexOf(QLatin1Char(';'));
        QFile f;
        QCryptographicHash h(QCryptographicHash::Sha256);
        if (trenn < 1 || !GewoehnlicheDateiZumLesen(f, d.filePath(zeile.left(trenn))) || !h.addData(&f)
            || h.result().toHex() != zeile.mid(trenn + 1).toLatin1())
            return false;
    }
    return true;
}

// Shows why a leftover stays (OrdnerSicherLeeren: once per leftover and account).
void restMelden(const QString& fehler)
{
    if (!fehler.isEmpty())
        msgBox(fehler, TitelSicherung, MsgIcon::Warning);
}

// Removes a read-back's backup folder that holds nothing it replaced: empty; marked unfinished
// with a copy that is not whole (the read-back was killed while copying, before its change
// began); or marked unfinished with every copy the same as the data file of its name (its
// change was never made, or was taken back). Only a folder this account proves it made goes
// (OrdnerSicherLeeren): another account's stays, named once.
void sicherungEntfernenWennUngebraucht(const VlGlobal& g, const QString& ordner)
{
    const QDir d(ordner);
    const QFileInfoList inhalt = d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (inhalt.isEmpty()) {
        OrdnerSicherLeeren(OffenerOrdner::eintreten(ordner), OrdnerLeerenArt::LeerEntfernen);
        return;
    }
    QByteArray marke;
    if (!AustauschPfadDa(d.filePath(SicherungUnfertig)) || !lesen(d.path(), SicherungUnfertig, marke))
        return;
    QString fehler;
    if (!kopienGanz(d, marke)) {
        if (!OrdnerSicherLeeren(OffenerOrdner::eintreten(ordner), OrdnerLeerenArt::Entfernen, &fehler))
            restMelden(fehler);
        return;
    }
    for (const QFileInfo& fi : inhalt) {
        if (fi.fileName() == SicherungUnfertig)
            continue;
        QByteArray kopie, jetzt;
        if (ArtVon(fi.filePath()) != PlatzArt::Datei || !lesen(d.path(), fi.fileName(), kopie) || !lesen(g.DatPfad, fi.fileName(), jetzt)
            || kopie != jetzt)
            return;
    }
    if (!OrdnerSicherLeeren(OffenerOrdner::eintreten(ordner), OrdnerLeerenArt::Entfernen, &fehler))
        restMelden(fehler);
}

// What killed or refused read-backs and exports left behind: the folders of the work folder
// that `vorbei` takes for over, and backup folders that hold nothing a read-back replaced; each
// only where this account proves it made it (OrdnerSicherLeeren), whatever its name. A file in
// the work folder is no run's (a run works in a folder of its own) and stays.
void laufresteEntfernen(const VlGlobal& g, const std::function<bool(const QFileInfo&)>& vorbei)
{
    // A work folder that is a link leads out of the data folder: nothing is deleted there.
    const QString arbeit = QDir::cleanPath(KlassenArbeitsordner(g));
    if (ArtVon(arbeit) == PlatzArt::Ordner) {
        // Listed from the work folder as the file layer reaches it (from the data folder held).
        for (const QString& n : NamenImOrdner(arbeit)) {
            const QFileInfo fi(arbeit + QLatin1Char('/') + n);
            if (ArtVon(fi.absoluteFilePath()) != PlatzArt::Ordner || !vorbei(fi))
                continue;
            QString fehler;
            if (!OrdnerSicherLeeren(OffenerOrdner::eintreten(fi.absoluteFilePath()), OrdnerLeerenArt::Entfernen, &fehler))
                restMelden(fehler);
        }
        // The work folder goes with its last run's folder (an empty folder's name: one this
        // account may not enter too, made for another account alone by an earlier version).
        OrdnerBewiesenLeerenAm(Ordnerplatz(arbeit), OrdnerLeerenArt::LeerEntfernen, nullptr);
    }
    // The backup folders of read-backs, as the data folder held lists them (no link among them).
    const QString daten = MitSchraegstrich(g.DatPfad);
    for (const QString& n : OrdnerNamenMitPraefix(daten, QStringLiteral("Einlesen_"), true))
        if (ArtVon(daten + n) == PlatzArt::Ordner)
            sicherungEntfernenWennUngebraucht(g, daten + n);
}

// The same for a read-back, which has the data set in this program's hands alone, so none of it
// belongs to a running export or read-back: every run's folder but `eigener`, its own.
void einlesenResteEntfernen(const VlGlobal& g, const QString& eigener)
{
    const QString selbst = QDir::cleanPath(eigener);
    laufresteEntfernen(g, [&selbst](const QFileInfo& fi) { return QDir::cleanPath(fi.absoluteFilePath()) != selbst; });
}

// The class's place in the class directory, 0 when it has none.
int klassenPlatz(const VlGlobal& g, const QString& klasse)
{
    for (int i = 1; i <= g.KlVerzAnzahl && i < int(g.KlVerzName.size()); ++i)
        if (g.KlVerzName[i].trimmed() == klasse)
            return i;
    return 0;
}

// The module orders of both sides, and the returned one mapped onto the central one by key;
// false when the records come back as they are (a returned data set without modules, or the
// same library on both sides). Without modules of its own the returned data set's records
// name the central ones.
bool bausteinAbbildung(VlGlobal& g, const QString& quelle, PositionsAbbildung& abb, BemerkFolge& zentFolge,
                       BemerkFolge& rueckFolge)
{
    zentFolge = BemerkFolge::aufnehmen(g, true);
    if (!BausteinFolgeLesen(quelle, rueckFolge)) {
        rueckFolge = zentFolge;
        return false;
    }
    abb = PositionenNachSchluessel(rueckFolge, zentFolge);
    return !IstIdentitaet(abb);
}

// Those of the files that are there as files: what a read-back keeps before it replaces them.
QFileInfoList vorhandeneDateien(const QStringList& pfade)
{
    QFileInfoList r;
    for (const QString& pfad : pfade)
        if (DateiVorhanden(pfad))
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
    if (!zurueck && AustauschPfadDa(DateiImOrdner(MitSchraegstrich(quelle), name)))
        return ablehnen(QStringLiteral("Die zurückgegebene Datei ") + name + QStringLiteral(" kann nicht gelesen werden!"));
    const QString zeilenPfad = DateiImOrdner(g.DatPfad, name);
    if (AustauschPfadDa(zeilenPfad) && !lesen(g.DatPfad, name, zent))
        return ablehnen(QStringLiteral("Die Datei ") + zeilenPfad + QStringLiteral(" kann nicht gelesen werden!"));
    return true;
}

// Copies what the read-back will replace into its backup folder. The folder is marked as
// unfinished, with the checksum of every copy, until the change stands. A copy that fails
// leaves no folder and is refused.
bool ersetztesSichern(const TransportUmgebung& u, const QFileInfoList& alt, const QString& sicherung)
{
    Dateizugriff& fs = u.fs ? *u.fs : StandardDateizugriff();
    QString fehler;
    // A link where the folder goes, leading anywhere or nowhere, is named; nothing is written
    // through it.
    if (const Ordnerplatz da(sicherung); ArtAmPlatz(da) == PlatzArt::Verknuepfung)
        return ablehnen(QStringLiteral("Die bisherigen Daten der Klasse konnten nicht nach ") + sicherung
                        + QStringLiteral(" gesichert werden!") + Crlf + QStringLiteral("An der Stelle des Ordners liegt eine Verknüpfung auf ")
                        + LinkText(da) + QStringLiteral(", durch die das Programm nicht schreibt. Bitte entfernen Sie die Verknüpfung."));
    bool gelesen = false;
    const QByteArray marke = unfertigMarke(alt, &gelesen);
    // Made in the data folder as the set holds it; its mark and copies go into it as made.
    OffenerOrdner gesichert;
    if (gelesen) {
        const OffenerOrdner daten = OffenerOrdner::oeffnen(QFileInfo(sicherung).path());
        gesichert = OrdnerAnlegen(daten, QFileInfo(sicherung).fileName(), &fehler);
    }
    const auto markieren = [&] {
        if (!DateiGanzErsetzen(gesichert, SicherungUnfertig, marke, &fehler))
            return false;
        OrdnerNameDa(gesichert.datei(SicherungUnfertig));
        return true;
    };
    if (!gesichert || !markieren() || !DateienKopierenNach(fs, alt, gesichert, &fehler)) {
        if (fehler.isEmpty())
            fehler = SchreibFehlerGrund(QFileInfo(sicherung).absolutePath(), 0);
        if (gesichert)
            OrdnerSicherLeeren(gesichert, OrdnerLeerenArt::Entfernen);
        return ablehnen(QStringLiteral("Die bisherigen Daten der Klasse konnten nicht nach ") + sicherung
                        + QStringLiteral(" gesichert werden!") + Crlf + fehler);
    }
    return true;
}

// The returned class and the central one it is read into.
struct Klassenpaar {
    KlassenSatz rk, zk; // the class records
    QByteArray rueckSchueler, zentSchueler, zentIndex;
    int n = 0, m = 0; // the pupil counts: central, returned
};

// Reads both classes of the pair: the returned class record is the one its directory entry `e`
// names, so name and list agree; the central one is that of directory position `pos`. False
// (told) when one cannot be read or its pupil list is damaged.
bool klassenpaarLesen(const VlGlobal& g, const QString& quelle, const QString& klasse, const KlVerzEintrag& e, int pos,
                      Klassenpaar& k)
{
    QByteArray rueckKlassen, zentKlassen;
    const int rueckNr = e.zahl(KlVerzEintrag::KlVerzSatzNr);
    if (!lesen(quelle, QStringLiteral("KLALISTN.PNT"), rueckKlassen) || rueckNr < 1
        || !k.rk.setRoh(rueckKlassen.mid(qsizetype(rueckNr - 1) * KlassenSatz::Laenge, KlassenSatz::Laenge)))
        return ablehnen(QStringLiteral("Die zurückgegebenen Zeugnisdaten enthalten keinen Satz der Klasse ") + klasse
                        + QStringLiteral("!"));
    lesen(quelle, QStringLiteral("DZSN.DAT"), k.rueckSchueler);
    const int zentNr = g.KlVerzSatzNr[pos];
    if (!lesen(g.DatPfad, QStringLiteral("KLALISTN.PNT"), zentKlassen)
        || !k.zk.setRoh(zentKlassen.mid(qsizetype(zentNr - 1) * KlassenSatz::Laenge, KlassenSatz::Laenge))
        || !lesen(g.DatPfad, QStringLiteral("DZSN.DAT"), k.zentSchueler))
        return ablehnen(QStringLiteral("Die Klasse ") + klasse + QStringLiteral(" der Zentraldatei kann nicht gelesen werden!"));
    lesen(g.DatPfad, QStringLiteral("DZSN.PNT"), k.zentIndex);
    k.n = k.zk.zahl(KlassenSatz::L_ANZAHL);
    k.m = k.rk.zahl(KlassenSatz::L_ANZAHL);
    if (k.n < 0 || k.n > KlassenSatz::MaxSchueler || k.m < 0 || k.m > KlassenSatz::MaxSchueler)
        return ablehnen(QStringLiteral("Die Schülerliste der Klasse ") + klasse + QStringLiteral(" ist fehlerhaft!"));
    return true;
}

} // namespace

QString KlassenArbeitsordner(const VlGlobal& g) { return MitSchraegstrich(g.DatPfad) + QStringLiteral("tempaq/"); }

namespace {

const QString LaufPraefix = QStringLiteral("lauf-");

// The token of the program a run's folder belongs to ("lauf-<token>-..."); empty for any other
// name (an earlier version's run folder names none).
QString laufKennung(const QString& name)
{
    if (!name.startsWith(LaufPraefix))
        return QString();
    const qsizetype strich = name.indexOf(QLatin1Char('-'), LaufPraefix.size());
    return strich <= LaufPraefix.size() ? QString() : name.mid(LaufPraefix.size(), strich - LaufPraefix.size());
}

} // namespace

Arbeitsordner::Arbeitsordner(const VlGlobal& g, bool nurDiesesKonto)
{
    const QString arbeit = QDir::cleanPath(KlassenArbeitsordner(g));
    auto verknuepft = [&] {
        m_fehler = QStringLiteral("Der Ordner ") + arbeit
            + QStringLiteral(" ist eine Verknüpfung; durch sie wird nichts geschrieben und nichts gelöscht.");
    };
    if (ArtVon(arbeit) == PlatzArt::Verknuepfung) {
        verknuepft();
        return;
    }
    // From before the folder is made until it is gone.
    m_sperre = std::make_unique<JournalSperre>(g.DatPfad);
    if (!m_sperre->gehalten()) {
        m_fehler = m_sperre->fehler();
        m_sperre.reset();
        return;
    }
    // What a killed run left half made in the work folder goes before a run makes its own.
    JournalHalbAngelegtesEntfernen(arbeit, g.DatPfad);
    // A folder of its own, made new (never one that was there), with a name no one can guess,
    // in the work folder as it was opened from the data folder (never through a link): the run
    // holds both, and nothing of it is ever reached by a path again.
    const QString praefix = LaufPraefix + JournalKennung() + QLatin1Char('-');
    const auto machen = [&] {
        AusgabeOrdner a = AusgabeOrdner::oeffnen(g.DatPfad, QStringLiteral("tempaq"), true);
        if (!a) {
            m_fehler = a.fehler();
            return false;
        }
        m_arbeit = a.offen().kopie();
        m_lauf = OffenerOrdner::neuIn(m_arbeit, praefix, nurDiesesKonto);
        if (!m_lauf)
            m_fehler = m_lauf.fehler();
        return bool(m_lauf);
    };
    if (!machen() && ArtVon(arbeit) == PlatzArt::Ordner) {
        // A work folder this account cannot write (one an earlier version made for its account
        // alone) is made anew once the runs whose programs are gone have left it.
        m_arbeit = OffenerOrdner();
        KlassenLaufresteEntfernen(g);
        machen();
    }
    if (!m_lauf) {
        m_fehler += QStringLiteral(" Die Daten sind unverändert.");
        m_arbeit = OffenerOrdner();
        m_sperre.reset();
        return;
    }
    // Made where it should be: the work folder it was made in still at its place (not moved
    // away or replaced meanwhile), else the run has none and says so.
    if (const QString grund = ersetztGrund(); !grund.isEmpty()) {
        OrdnerSicherLeeren(m_lauf, OrdnerLeerenArt::Entfernen);
        m_lauf = OffenerOrdner();
        m_arbeit = OffenerOrdner();
        m_sperre.reset();
        m_fehler = grund + QStringLiteral(" Die Daten sind unverändert.");
        return;
    }
    m_fehler.clear();
    m_ordner = MitSchraegstrich(m_lauf.pfad());
}

QString Arbeitsordner::ersetztGrund() const
{
    if (const QString grund = m_arbeit.ersetztGrund(); !grund.isEmpty())
        return grund;
    return m_lauf.ersetztGrund();
}

Arbeitsordner::~Arbeitsordner()
{
    if (m_ordner.isEmpty())
        return;
    // Emptied and removed from the work folder held; the work folder itself, as held, goes when
    // no other run has a folder in it and this account made it.
    OrdnerSicherLeeren(m_lauf, OrdnerLeerenArt::Entfernen);
    m_lauf = OffenerOrdner();
    OrdnerSicherLeeren(m_arbeit, OrdnerLeerenArt::LeerEntfernen);
}

void KlassenLaufresteEntfernen(const VlGlobal& g)
{
    if (g.DatPfad.isEmpty())
        return;
    // Only a run whose program's lock is free is over, held here until its folder is gone; one
    // of an earlier version names no program and waits for the next read-back, which has the data
    // set to itself. A read-back holds the write lock from before its backup folder is made until
    // it is marked finished: under the lock, every folder still marked unfinished was left by one
    // killed.
    std::vector<std::unique_ptr<JournalSperre>> uebernommen;
    laufresteEntfernen(g, [&](const QFileInfo& fi) {
        const QString k = laufKennung(fi.fileName());
        if (k.isEmpty())
            return false;
        auto sperre = std::make_unique<JournalSperre>(g.DatPfad, k, JournalSperre::Versuchen);
        if (!sperre->gehalten())
            return false;
        uebernommen.push_back(std::move(sperre));
        return true;
    });
}

namespace {

// Only the first class of a returned class directory is read: the warning names every class of
// the archive and the one read. Gives the classes not read, for the closing message.
QStringList weitereKlassenMelden(const QByteArray& verz, const QString& klasse)
{
    if (verz.size() == KlVerzEintrag::Laenge)
        return {};
    QStringList alle;
    for (qsizetype i = 0; i + KlVerzEintrag::Laenge <= verz.size(); i += KlVerzEintrag::Laenge) {
        KlVerzEintrag k;
        k.setRoh(verz.mid(i, KlVerzEintrag::Laenge));
        const QString name = k.text(KlVerzEintrag::KlVerzName).trimmed();
        alle << (name.isEmpty() ? QStringLiteral("(ohne Namen)") : name);
    }
    const QStringList weitere = alle.mid(1);
    msgBox(QStringLiteral("Zeugnisdaten enthalten mehr als eine Klasse!") + Crlf + QStringLiteral("Im Archiv stehen die Klassen ")
               + alle.join(QStringLiteral(", ")) + QStringLiteral(".") + Crlf + QStringLiteral("Nur die erste Klasse wird eingelesen: ")
               + klasse + QStringLiteral("!") + Crlf + QStringLiteral("Nicht eingelesen werden: ")
               + weitere.join(QStringLiteral(", ")) + QStringLiteral("."),
           TitelSicherung, MsgIcon::Warning);
    return weitere;
}

bool klasseEinlesen(VlGlobal& g, const QString& quelle, const TransportUmgebung& u, const QByteArray& archivAbdruck,
                    const QStringList& ausgelassen)
{
    // The class directory of the returned data set: its first entry names the class.
    QByteArray verz;
    if (!lesen(quelle, QStringLiteral("KLAVERN.PNT"), verz) || verz.size() < KlVerzEintrag::Laenge)
        return ablehnen(QStringLiteral("Die Zeugnisdaten in ") + QDir::cleanPath(quelle)
                        + QStringLiteral(" enthalten kein Klassenverzeichnis (KLAVERN.PNT)!"));
    KlVerzEintrag e;
    e.setRoh(verz.left(KlVerzEintrag::Laenge));
    const QString klasse = e.text(KlVerzEintrag::KlVerzName).trimmed();
    const QStringList weitere = weitereKlassenMelden(verz, klasse);
    // Replacing records other programs hold in their indexes needs the data set alone; what
    // the check and the pairing read is then what the change replaces.
    const Alleinnutzung allein(g, QStringLiteral("Das Einlesen der Klasse"));
    if (!allein)
        return false;
    einlesenResteEntfernen(g, quelle);
    if (!KlVerzAuffrischen(g) || !BemZeigerLaden(g))
        return ablehnen(QStringLiteral("Die Zentraldatei kann nicht gelesen werden!"));
    const int pos = klassenPlatz(g, klasse);
    if (pos == 0 || klasse.isEmpty()) {
        msgBox(QStringLiteral("Zentraldatei enthält nicht die Klasse ") + klasse + QStringLiteral(" !") + Crlf
                   + QStringLiteral("Abbruch"),
               TitelSicherung, MsgIcon::Warning);
        return false;
    }

    Klassenpaar kp;
    if (!klassenpaarLesen(g, quelle, klasse, e, pos, kp))
        return false;
    const KlassenSatz& rk = kp.rk;
    const KlassenSatz& zk = kp.zk;
    const QByteArray& rueckSchueler = kp.rueckSchueler;
    const QByteArray& zentSchueler = kp.zentSchueler;
    const QByteArray& zentIndex = kp.zentIndex;
    const int n = kp.n;
    const int m = kp.m;

    // The returned module order mapped onto the central one by key. A returned data set
    // without modules keeps the references as they are.
    PositionsAbbildung abb;
    BemerkFolge zentFolge, rueckFolge;
    const bool umstellen = bausteinAbbildung(g, quelle, abb, zentFolge, rueckFolge);

    // Pair by list position; every pair must be the same pupil.
    QByteArray zentZeilen, rueckZeilen;
    const QString zeilenPfad = DateiImOrdner(g.DatPfad, QString::fromLatin1(BempersDateiName));
    bool zeilenZurueck = false;
    if (!bemerkungszeilenLesen(g, quelle, zentZeilen, rueckZeilen, zeilenZurueck))
        return false;
    QStringList abweichend;
    const QList<Paar> paare = schuelerPaaren(zk, rk, std::min(n, m), zentSchueler, rueckSchueler, abweichend);
    if (!abweichend.isEmpty())
        return ablehnen(QStringLiteral("Die Schüler der zurückgegebenen Klasse ") + klasse
                        + QStringLiteral(" passen nicht zu denen der Zentraldatei:") + Crlf + abweichend.join(Crlf));

    // Each part of each pupil from the side his three states give; the remark files of both
    // sides, each folder listed once. Both sides are seen as the central data set shows them,
    // the returned modules by the returned library.
    const Bemerkungsverzeichnis zentDateien(g.DatPfad);
    const Bemerkungsverzeichnis rueckDateien(quelle);
    // The pupils' windows judge which remark files hold only their pre-fill and name the fields
    // they caption for a pupil, on the central data set.
    const Schuelersicht zentSicht = Schuelersicht(g.DatPfad, zentFolge).mitVorgaben(FensterVorgabenVon(g));
    const Schuelersicht rueckSicht = zentSicht.mitBausteinen(rueckFolge);
    const QString sicherung =
        SicherungsOrdnerFuer(MitSchraegstrich(g.DatPfad) + QStringLiteral("Einlesen_") + SicherName(klasse), jetzt(u));
    Seitenwahl wahl;
    // The export wrote a line for each pupil it handed out; either side may have fewer since.
    if (!bemerkungenLesbar(klasse, paare, zentDateien, rueckDateien)
        || !seitenWaehlen(g, quelle, klasse, std::max(n, m), ausgelassen, paare, zentZeilen, rueckZeilen, zentDateien,
                          rueckDateien, zentSicht, rueckSicht, sicherung, wahl))
        return false;

    BemerkungszeilenUebernahme zeilen(zentZeilen, zeilenZurueck ? std::optional<QByteArray>(rueckZeilen) : std::nullopt);
    const Uebernahme p = schuelerUebernehmen(paare, wahl.plaene, zentSchueler, umstellen ? &abb : nullptr, zeilen, zentSicht);
    const QByteArray& neuSchueler = p.neuSchueler;
    if (p.zeilenVoll)
        return ablehnen(QStringLiteral("Datei der Persönlichen Bemerkungen ist voll!") + Crlf
                        + QStringLiteral("Bitte Reorganisieren!"));
    vorbelegungenNachfuehren(paare, neuSchueler, zentSicht, wahl.plaene);
    QList<QPair<QString, QByteArray>> bemerkungen;
    QStringList entfernen; // central remark files of the teacher's parts the returned data have none of
    if (!lehrerBemerkungen(klasse, paare, wahl.plaene, zentDateien, rueckDateien, bemerkungen, entfernen))
        return false;

    DatensatzSchliessenImOrdner(g);
    struct NeuLaden {
        VlGlobal& g;
        ~NeuLaden() { DatensatzNeuLaden(g); }
    } neuLaden{g};

    const QString schuelerPfad = DateiImOrdner(g.DatPfad, QStringLiteral("DZSN.DAT"));
    const QString indexPfad = DateiImOrdner(g.DatPfad, QStringLiteral("DZSN.PNT"));
    const QByteArray index = p.namenGeaendert ? indexNeu(zentIndex, neuSchueler) : zentIndex;

    // What is replaced is kept first: the pupil file, its index, the lines and the remark files.
    QStringList ersetzt;
    if (neuSchueler != zentSchueler)
        ersetzt << schuelerPfad;
    if (index != zentIndex)
        ersetzt << indexPfad;
    if (zeilen.geaendert())
        ersetzt << zeilenPfad;
    for (const auto& b : bemerkungen)
        ersetzt << DateiImOrdner(g.DatPfad, b.first);
    const QFileInfoList alt = vorhandeneDateien(ersetzt + entfernen);
    if (!alt.isEmpty() && !ersetztesSichern(u, alt, sicherung))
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
            if (!alt.isEmpty() && AlleJournale(g.DatPfad).isEmpty())
                sicherungEntfernenWennUngebraucht(g, sicherung);
            return ablehnen(QStringLiteral("Die Zeugnisdaten der Klasse ") + klasse
                            + QStringLiteral(" konnten nicht geschrieben werden!") + Crlf + fehler);
        }
        aenderung.abschliessen();
    }
    if (!alt.isEmpty())
        StandardDateizugriff().entfernen(sicherung + QLatin1Char('/') + SicherungUnfertig);

    QStringList fremd = fremdeDateien(quelle, klasse, rk, m, rueckSchueler, ausgelassen);
    const QStringList nichtGelesen = nichtGeleseneKlassen(weitere, fremd); // told once, by class
    // The folder of the replaced data named where it is now, under the data folder held.
    einlesenMelden(klasse, paare, wahl, TeilNamen(zentSicht), alt.isEmpty() ? QString() : DatenordnerOrtJetzt(sicherung),
                   nichtGelesen, DatenordnerVerschobenText(g.DatPfad));
    einlesenNachmelden(klasse, n, m, rk, rueckSchueler, p.ohneBaustein, fremd, !archivAbdruck.isEmpty());
    if (!listeFehler.isEmpty())
        rueckspielListeUnlesbarMelden(g, listeFehler);
    return true;
}

} // namespace

bool KlasseEinlesen(VlGlobal& g, const QString& quelle, const TransportUmgebung& u, const QByteArray& archivAbdruck,
                    const QStringList& ausgelassen)
{
    // Each folder is read once for the read-back: the data folder as the lock of its exclusive
    // use finds it.
    const OrdnerIndexKlammer ordnerIndex;
    return klasseEinlesen(g, quelle, u, archivAbdruck, ausgelassen);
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

QString ZielVerknuepfungText(const QString& ordner)
{
    return QStringLiteral("Der Ordner ") + QDir::cleanPath(ordner) + QStringLiteral(" ist eine Verknüpfung; in ihn wird nicht entpackt!");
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
    case ZipAblehnung::UeberGrenze:
        return archiv + QStringLiteral(" enthält eine Datei, die so groß nicht sein kann:") + Crlf
               + DatensatzDateiZuGrossZeile(ab.eintraege.value(0), ab.grenze, ab.grenzeWie, ab.anzahl);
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
        return ZielVerknuepfungText(z.ArchivOrdner);
    case ZipAblehnung::Keine:
        break;
    }
    switch (fehler) {
    case ZipFehlerGeprueft:
        return z.PruefGrund();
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
        // What the system said of the failed write: a full disk is named as such.
        if (const int nr = z.ZielFehlerNr(); nr != 0)
            return ordner.isEmpty()
                ? QStringLiteral("Die entpackten Dateien können nicht geschrieben werden: ") + DateiFehlerGrund(nr)
                : OrdnerFehlerText(ordner, nr);
        // The swap of the unpacked files into place met a full disk that the medium's free room,
        // as the rest of the files need it, does not show; or a name that did not hold the file
        // unpacked once it was renamed there (what stood there is named).
        if (z.ZielFehlerText().contains(DateiFehlerGrund(ENOSPC)) || EinsetzenVerweigert(z.ZielFehlerText()))
            return z.ZielFehlerText();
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
    const QByteArray abdruck = ArchivAbdruck(z.Eintraege());
    z.ArchivSchliessen();
    return abdruck;
}

QByteArray ArchivAbdruck(const QList<ZipEintrag>& eintraege)
{
    QStringList zeilen;
    zeilen.reserve(eintraege.size());
    for (const ZipEintrag& e : eintraege) {
        if (e.ordner)
            continue;
        const QString name = e.name.toCaseFolded();
        // Put together piece by piece, an archive may hold tens of thousands of entries; a name
        // holding "%" as the placeholders of the first program put it, so that the checksum of an
        // archive read back before stays the same.
        if (name.contains(QLatin1Char('%')))
            zeilen << QStringLiteral("%1\t%2\t%3").arg(name).arg(e.groesse).arg(e.crc, 8, 16, QLatin1Char('0'));
        else
            zeilen << name + QLatin1Char('\t') + QString::number(e.groesse) + QLatin1Char('\t')
                          + QString::number(e.crc, 16).rightJustified(8, QLatin1Char('0'));
    }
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
        msgBox(SicherungsdateiFehltText(archivPfad), TitelSicherung, MsgIcon::Information);
        return false;
    }
    // Opened once: an archive may hold many thousands of entries, and each opening reads them all.
    ZipArchiv z;
    z.maxEintraege = DatensatzHoechstEintraege;
    // A refusal that names entries is one of the archive's content, whenever it is found.
    const auto abgelehnt = [&](int r) {
        msgBox((z.Ablehnung().grund != ZipAblehnung::Keine ? QStringLiteral("Probleme beim Extrahieren!")
                                                             : archivPfad + QStringLiteral(" kann nicht geöffnet werden!"))
                   + Crlf + EntpackFehlerGrund(z, r, archivPfad, QString()),
               TitelVelto, MsgIcon::Critical);
        return false;
    };
    if (const int r = z.ArchivOeffnen(archivPfad); r != ZipOk)
        return abgelehnt(r);
    // Only the files of the class's own pupils and data set are unpacked, each within the bound
    // of its kind; the other entries stay in the archive and are named. The entries are checked
    // before anything is asked or written.
    ArchivEntnahme entnahme;
    if (const int r = EntnahmeEinrichten(z, true, entnahme); r != ZipOk)
        return abgelehnt(r);
    const QList<ZipEintrag>& eintraege = entnahme.eintraege;
    // A member at the name of a data set's file that is no file (a folder), or a file every data
    // set holds missing: named, before anything is asked.
    if (const QStringList maengel = DatensatzArchivMaengel(eintraege); !maengel.isEmpty())
        return ablehnen(DatensatzUnvollstaendigText(archivPfad, maengel));
    // An archive saved under another class's name: the coordinator chose it for the class the
    // name gives, but it holds another.
    const DatenInhalt inhalt = ArchivInhaltLesen(z);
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
    const QByteArray abdruck = ArchivAbdruck(eintraege);
    const std::optional<Rueckspielung> frueher = FruehereRueckspielung(g, abdruck);
    if (frueher
        && msgBox(QStringLiteral("Das Archiv ") + archivPfad + QStringLiteral(" (") + DatenInhaltText(inhalt)
                      + QStringLiteral(") wurde am ") + frueher->wann.toString(QStringLiteral("dd.MM.yyyy 'um' HH:mm"))
                      + QStringLiteral(" Uhr schon eingelesen (Klasse ") + frueher->klasse + QStringLiteral(").")
                      + Crlf + Crlf
                      + QStringLiteral("Was seitdem in der Zentraldatei an dieser Klasse geändert wurde, würde mit den "
                                       "Daten des Archivs überschrieben.")
                      + Crlf + Crlf + QStringLiteral("Soll es noch einmal eingelesen werden?"),
                  TitelSicherung, MsgIcon::Question, MsgButtons::YesNo, 2)
               != MsgAnswer::Yes)
        return false;
    // Unpacked where only this account can reach it.
    const Arbeitsordner lauf(g, true);
    const QString arbeit = lauf.ordner();
    if (arbeit.isEmpty())
        return ablehnen(QStringLiteral("Der Arbeitsordner ") + KlassenArbeitsordner(g) + QStringLiteral(" kann nicht angelegt werden!")
                        + Crlf + lauf.fehler());

    // One operation from the unpack to the comparison: each class file unpacked is read there
    // through the open that made it, while its name still leads to that very file.
    const OrdnerIndexKlammer einmal;
    if (u.fortschritt)
        z.Fortschritt = [&z, &u] { u.fortschritt(z); };
    // Unpacked into the run's folder as it was made and opened.
    z.setArchivOrdner(lauf.offen());
    z.EntpackOption = true;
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
    // What it brought checked as a load checks a data set before a class of it is taken: each
    // file read there through the open that made it, as the read-back reads it next.
    if (const QStringList maengel = DatensatzPruefen(lauf.offen()).maengel; !maengel.isEmpty())
        return ablehnen(DatensatzUnvollstaendigText(archivPfad, maengel));
    return KlasseEinlesen(g, arbeit, u, abdruck, entnahme.ausgelassen);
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
    // The folder's data set checked as a load checks one before a class of it is taken: what
    // stands at a name the read-back reads and is no plain file is named.
    if (const QStringList maengel = DatensatzPruefen(OffenerOrdner::oeffnen(ordner)).maengel; !maengel.isEmpty())
        return ablehnen(DatensatzUnvollstaendigText(ordner, maengel));
    return KlasseEinlesen(g, MitSchraegstrich(ordner), u);
}

} // namespace velto
