/*
 * Builds the names of remark files from report kind, class, list position and family name, reads
 * such files, and moves or deletes them when pupils change position. UmzuegeFuerListe turns an old
 * and a new list into moves. BemerkungsdateienPlanen matches the files in the data folder against
 * each move's old name prefix. BemerkungsdateienUmziehen renames the files in two passes and
 * undoes the renames on failure. The saving functions use the own-text flag to choose between
 * resetting the text-module entries and writing the field's RTF into its file.
 */
#include "reporttext/Bemerkungsdateien.h"

#include "platform/journal/DateiLesen.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/richtext/Document.h"
#include "records/Dateinamen.h"
#include "records/DateiOeffnen.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "reporttext/Textwerk.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <atomic>
#include <system_error>

namespace velto {

// The closing "_" after the family name stops a shorter position from matching a longer one: the
// prefix for position 1 with name "Name" ends "_1_Name_", which a file of position 12,
// "_12_Name_", does not begin with.
QString BemerkungsdateiAnfang(const QString& art, const QString& klasse, int listenPos, const QString& familienname)
{
    // Only the parts taken from records go through the safe-name helper: the joints and the
    // ending are the program's own.
    return SicherName(art) + QLatin1Char('_') + SicherName(textwerk::trim(klasse)) + QLatin1Char('_')
        + QString::number(listenPos) + QLatin1Char('_') + SicherName(textwerk::trim(familienname)) + QLatin1Char('_');
}

QString BemerkungsdateiName(const QString& art, const QString& klasse, int listenPos, const QString& familienname,
                            int feld)
{
    return BemerkungsdateiAnfang(art, klasse, listenPos, familienname) + QString::number(feld)
        + QStringLiteral(".RTF");
}

// The size limit is the default input limit of the rich-text reader, so a file too long for that
// reader is refused here as well.
qint64 BemerkungsdateiHoechstens() { return richtext::ReadLimits{}.maxInputBytes; }

BemerkungsdateiInhalt BemerkungsdateiLaden(const QString& pfad)
{
    BemerkungsdateiInhalt r;
    QString echt;
    // Fehlt leaves r at its default state Fehlt. Every other state that was not read becomes
    // Fehler, with the resolved path `echt` and the reader's reason.
    GeleseneDatei d = GefundeneDateiLesen(pfad, BemerkungsdateiHoechstens(), LinkHinaus::Folgen, &echt);
    if (d.zustand == GeleseneDatei::Fehlt)
        return r;
    if (!d.gelesen()) {
        r.zustand = BemerkungsdateiInhalt::Fehler;
        r.fehler = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(echt), d.grund);
        return r;
    }
    r.inhalt = std::move(d.inhalt);
    r.zustand = BemerkungsdateiInhalt::Geladen;
    return r;
}

QString BemerkungsdateiStamm(const VlGlobal& g, int listenPos)
{
    return MitSchraegstrich(g.DatPfad)
        + BemerkungsdateiAnfang(g.ZeugnisTeile[1], g.AktKlasse.text(KlassenSatz::K_NAME), listenPos,
                                g.AktSchueler.text(SchuelerSatz::FAMILIENNAME));
}

QString BemerkungsdateiPfad(const VlGlobal& g, int listenPos, int feld)
{
    return BemerkungsdateiStamm(g, listenPos) + QString::number(feld) + QStringLiteral(".RTF");
}

QList<BemerkungsUmzug> UmzuegeFuerListe(const QString& klasse, const QList<int>& alteListe,
                                        const QList<int>& neueListe,
                                        const std::function<QString(int satzNr)>& familienname)
{
    QList<BemerkungsUmzug> umzuege;
    for (int i = 0; i < alteListe.size(); ++i) {
        const int satzNr = alteListe.at(i);
        // indexOf gives -1 for a record missing from the new list, so neu becomes 0. Example: old
        // [5,8,9] and new [8,5] give the moves 1→2 and 2→1, and 3→0, which is a deletion. The old
        // and new name and class are always the same here.
        const int neu = int(neueListe.indexOf(satzNr)) + 1; // 0 when it left the list
        if (neu == i + 1)
            continue;
        // Without a name callback, both names are empty.
        const QString name = familienname ? familienname(satzNr) : QString();
        umzuege << BemerkungsUmzug{klasse, i + 1, name, klasse, neu, name};
    }
    return umzuege;
}

namespace {

bool umbenennen(const QString& von, const QString& nach, QString* fehler)
{
    // From name to name in the folder opened: nothing put at either name is followed.
    const int nr = PfadUmbenennen(von, nach);
    if (nr != 0 && fehler)
        *fehler = QStringLiteral("%1 -> %2: %3").arg(von, nach, SystemFehlerGrund(nr));
    return nr == 0;
}

struct Verschiebung {
    QString alt;    // full path now
    QString temp;   // full path while moved aside
    QString neu;    // file name it gets (empty: delete)
    bool beiseite = false;
    bool fertig = false;
};

} // namespace

QList<BemerkungsVerschiebung> BemerkungsdateienPlanen(const QString& datPfad, const QList<BemerkungsUmzug>& umzuege)
{
    QList<BemerkungsVerschiebung> plan;
    if (umzuege.isEmpty())
        return plan;
    const QString ordner = MitSchraegstrich(datPfad);
    QStringList dateien = NamenImOrdner(ordner, true);
    // Sorting gives a fixed order of the plan entries whatever order the folder listing returns.
    dateien.sort();
    static const QRegularExpression feldTeil(QStringLiteral("^([0-9]+)\\.rtf$"),
                                             QRegularExpression::CaseInsensitiveOption);

    for (const QString& datei : dateien) {
        // Only names whose second character is "_" can be remark files. The first character is
        // taken as the kind, whatever its case.
        if (datei.size() < 3 || datei.at(1) != QLatin1Char('_'))
            continue;
        const QString art = datei.left(1);
        for (const BemerkungsUmzug& u : umzuege) {
            QString rest;
            if (!NameBeginntMit(datei, BemerkungsdateiAnfang(art, u.klasseAlt, u.posAlt, u.nameAlt), &rest))
                continue;
            // What follows the prefix must be digits plus ".rtf" in any case. This leaves out
            // other files that merely share the prefix.
            const QRegularExpressionMatch m = feldTeil.match(rest);
            if (!m.hasMatch())
                continue;
            BemerkungsVerschiebung v;
            v.alt = ordner + datei;
            if (u.posNeu > 0)
                v.neu = BemerkungsdateiName(art.toUpper(), u.klasseNeu, u.posNeu, u.nameNeu, m.captured(1).toInt());
            plan << v;
            // A file is planned once, for the first move whose prefix fits.
            break;
        }
    }
    return plan;
}

bool BemerkungsdateienUmziehen(const QString& datPfad, const QList<BemerkungsUmzug>& umzuege, QString* fehler)
{
    // The data folder is read once for the move, not once per file put at its new name.
    const OrdnerIndexKlammer ordnerIndex;
    const QString ordner = MitSchraegstrich(datPfad);
    QList<Verschiebung> plan;
    for (const BemerkungsVerschiebung& b : BemerkungsdateienPlanen(datPfad, umzuege)) {
        Verschiebung v;
        v.alt = b.alt;
        v.neu = b.neu;
        plan << v;
    }
    if (plan.isEmpty())
        return true;

    // Aside first, so that swapped or rotated positions cannot overwrite each other.
    static std::atomic<int> zaehler{0};
    // The process id and the counter keep temporary names apart across calls in this process and
    // across processes sharing the folder.
    const QString kennung = QStringLiteral(".umzug-%1-").arg(QCoreApplication::applicationPid());
    for (int i = 0; i < plan.size(); ++i) {
        Verschiebung& v = plan[i];
        v.temp = ordner + kennung + QString::number(zaehler++) + QStringLiteral(".tmp");
        // When a rename aside fails, only the files already moved aside (k < i) are put back. The
        // failing file never moved.
        if (!umbenennen(v.alt, v.temp, fehler)) {
            for (int k = 0; k < i; ++k)
                umbenennen(plan[k].temp, plan[k].alt, nullptr);
            return false;
        }
        v.beiseite = true;
    }
    bool ok = true;
    for (Verschiebung& v : plan) {
        // Files marked for deletion stay under their temporary name until every rename has
        // succeeded, so a failure can still restore them.
        if (v.neu.isEmpty())
            continue;
        if (!umbenennen(v.temp, DateiImOrdner(ordner, v.neu), fehler)) {
            ok = false;
            break;
        }
        v.fertig = true;
    }
    if (!ok) {
        // Take the files that reached their new names back aside, then put every file back
        // under its old name (where that is free), so no file is left at another pupil's name.
        for (Verschiebung& v : plan)
            if (v.fertig && umbenennen(DateiImOrdner(ordner, v.neu), v.temp, nullptr))
                v.fertig = false;
        for (Verschiebung& v : plan)
            if (v.beiseite && !v.fertig && !AustauschPfadDa(v.alt))
                umbenennen(v.temp, v.alt, nullptr);
        return false;
    }
    // Deletion happens last, after all renames went through.
    for (const Verschiebung& v : plan)
        if (v.neu.isEmpty())
            StandardDateizugriff().entfernen(v.temp);
    return true;
}

bool BemerkungsdateienNachListe(VlGlobal& g, const QString& klasse, const QList<int>& alteListe,
                                const QList<int>& neueListe, QString* fehler)
{
    QHash<int, QString> namen;
    bool gelesen = true;
    const qint16 f = DateiOeffnen(g, ZeigerDatenPfad(g, ZeigerArt::DZSN), ModusWahlfrei, SchuelerSatz::Laenge);
    if (f <= 0)
        gelesen = false;
    // A record number below 1 is skipped without error and later gets an empty name from the hash.
    // A failed read of a valid number stops the loop, and the whole move is refused.
    for (int nr : alteListe) {
        if (!gelesen)
            break;
        SchuelerSatz s;
        if (nr < 1 || !SatzLesen(g, f, nr, s)) {
            gelesen = nr < 1;
            continue;
        }
        namen.insert(nr, s.text(SchuelerSatz::FAMILIENNAME));
    }
    // The file is closed on the failure path too, before the error is reported.
    if (f > 0)
        g.Dateien.schliessen(f);
    if (!gelesen) {
        if (fehler)
            *fehler = QStringLiteral("DZSN.DAT");
        return false;
    }
    return BemerkungsdateienUmziehen(g.DatPfad, UmzuegeFuerListe(klasse, alteListe, neueListe,
                                                                 [&](int nr) { return namen.value(nr); }),
                                     fehler);
}

// One slot is three characters. BemerkEintraegeSetzen appends 36 of them as padding.
QString LeererBausteinSlot() { return QString(2, QChar(0)) + QLatin1Char('0'); }

bool BemerkEintraegeSetzen(const QString& vorher, QString& eigen, QString& anzahl, QString& liste, bool erstesFeld,
                           const QString& bausteinSlots)
{
    const QString J = QStringLiteral("J");
    const QString N = QStringLiteral("N");
    if (eigen == N) {
        // Back to (or still) text modules. A first field whose stored flag was never set
        // takes its module slots as well, or the modules just chosen would be lost.
        if (erstesFeld) {
            QString neu = bausteinSlots;
            // The list is cut to 108 characters after padding. With module slots of 6 characters,
            // for example, 6 + 36·3 = 114 is cut to 108, which keeps 34 empty slots.
            for (int i = 0; i < 36; ++i)
                neu += LeererBausteinSlot();
            liste = neu.left(108);
            anzahl = QString(QChar(0));
            eigen = N;
        } else if (vorher == J) {
            anzahl = QString(QChar(0));
        }
        // False tells the caller that no file is to be written. A second field with "N" stored
        // keeps its count.
        return false;
    }
    // Any flag other than "N" counts as own text: the count goes to character 0 and the file is to
    // be written.
    anzahl = QString(QChar(0));
    return true;
}

bool BemerkRtfSpeichern(const QString& vorher, QString& eigen, QString& anzahl, QString& liste, bool erstesFeld,
                        const QString& bausteinSlots, const QString& datei, const BemerkungsfeldRtf& rtf,
                        QString* fehler)
{
    // The count is changed on a copy and assigned only after the write succeeds. On failure the
    // caller keeps its old count.
    QString neueAnzahl = anzahl;
    if (!BemerkEintraegeSetzen(vorher, eigen, neueAnzahl, liste, erstesFeld, bausteinSlots)) {
        anzahl = neueAnzahl;
        return true;
    }
    // Without an RTF callback, an empty file is written. The callback gets 1 for the first field
    // and 0 for the second.
    const QByteArray inhalt = rtf ? rtf(erstesFeld ? 1 : 0) : QByteArray();
    if (!DateiErsetzen(DateiPfad(datei), inhalt, fehler))
        return false;
    anzahl = neueAnzahl;
    return true;
}

bool BemerkRtf(VlGlobal& g, QString& anzahl, QString& liste, QString& eigen, bool erstesFeld,
               const QString& bausteinSlots, const BemerkungsfeldRtf& rtf, QString* fehler)
{
    const int feld = erstesFeld ? 1 : 0;
    // The stored flag comes from report part 8 for the first field or 14 for the second. The file
    // path comes from the pupil's current list position, KlSchuelerPos.
    return BemerkRtfSpeichern(g.ZeugnisTeile[erstesFeld ? 8 : 14], eigen, anzahl, liste, erstesFeld, bausteinSlots,
                              BemerkungsdateiPfad(g, g.KlSchuelerPos, feld), rtf, fehler);
}

} // namespace velto
