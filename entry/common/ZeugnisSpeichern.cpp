#include "entry/common/ZeugnisSpeichern.h"

#include "platform/journal/Austausch.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Verknuepfung.h"
#include "reporttext/Bemerkungsdateien.h"
#include "records/Dateien.h"
#include "records/Dateinamen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <sys/stat.h>

namespace velto {

namespace {

QString dateiFehler(const SatzDatei& d, const QString& pfad)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(pfad), d.fehler().text);
}

// Room for the parts beyond their file's end (the lines a remark adds to BEMPERS.DAT), made
// just before the change as a new pupil's record is: zero bytes, made durable with the change's
// copies, which keep them as those parts' old bytes. A kill before the change leaves records
// beyond what the file's header hands out, which nothing reads. Never written through a link
// out of the data folder.
bool platzSchaffen(const QList<KlammerTeil>& teile, Dateizugriff& fs, QString* fehler)
{
    QHash<QString, qint64> ende;
    for (const KlammerTeil& t : teile)
        if (t.ab >= 0)
            ende[t.pfad] = std::max(ende.value(t.pfad), t.ab + t.laenge);
    for (auto it = ende.cbegin(); it != ende.cend(); ++it) {
        if (const QString ziel = LinkZielAusserhalb(it.key()); !ziel.isEmpty()) {
            *fehler = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(it.key()), LinkAusserhalbGrund(it.key(), ziel));
            return false;
        }
        // What stands there instead of a plain file is named by the change.
        struct stat st {};
        if (ArtVon(it.key(), &st) != PlatzArt::Datei)
            continue;
        const qint64 jetzt = qint64(st.st_size);
        if (jetzt < *it && !fs.schreibenAnOhneWarten(it.key(), jetzt, QByteArray(*it - jetzt, '\0'), fehler))
            return false;
    }
    return true;
}

// The remark files a save reads lie beside one another: their folder is looked up for the first
// it reads (kept in `erster`), and each other one is found in that folder as it was opened.
const Ordnerplatz& ersterPlatz(std::optional<Ordnerplatz>& erster, const QString& name)
{
    if (!erster)
        erster.emplace(name);
    return *erster;
}

// What each remark file of the save holds now, read once for the save (a remark may be
// megabytes): for the comparison with what the window loaded, for whether it changes at all, and
// for its change's journal, which takes the old file's checksum from these very bytes. Each
// file's name is found once, by that read: the change writes it there.
class Dateistaende {
public:
    struct Stand {
        std::optional<QByteArray> inhalt; // nullopt: no file there
        QString gefunden;
        DateiKennung kennung; // the file read (inhalt set)
    };

    // The file `name` as it stands. nullopt with *grund where something stands there that cannot
    // be read as a remark file (no plain file, a link out of the data folder, larger than a remark
    // can be: asked before a byte of it is read, another account's file it may not read), named:
    // another program did not change it, and the save does not write over it.
    std::optional<Stand> lesen(const QString& name, QString* grund)
    {
        if (const auto it = m_staende.constFind(name); it != m_staende.constEnd())
            return *it;
        Stand stand;
        GeleseneDatei jetzt = GefundeneDateiLesen(Ordnerplatz(ersterPlatz(m_erster, name), name), BemerkungsdateiHoechstens(),
                                                  LinkHinaus::Folgen, &stand.gefunden);
        if (jetzt.zustand == GeleseneDatei::Fehler) {
            *grund = DateiLesenFehlerText(stand.gefunden);
            return std::nullopt;
        }
        if (!jetzt.gelesen() && jetzt.zustand != GeleseneDatei::Fehlt) {
            *grund = NichtGenommenZeile(QDir::toNativeSeparators(stand.gefunden), LeseGrund(jetzt));
            return std::nullopt;
        }
        if (jetzt.gelesen()) {
            stand.inhalt = std::move(jetzt.inhalt);
            stand.kennung = jetzt.kennung;
        }
        m_staende.insert(name, stand);
        return stand;
    }

private:
    std::optional<Ordnerplatz> m_erster; // the files lie beside one another
    QHash<QString, Stand> m_staende;
};

} // namespace

std::optional<QByteArray> DateiStand(const QString& pfad, QString* gefunden)
{
    return DateiStand(Ordnerplatz(pfad), gefunden);
}

std::optional<QByteArray> DateiStand(const Ordnerplatz& platz, QString* gefunden)
{
    GeleseneDatei d = GefundeneDateiLesen(platz, BemerkungsdateiHoechstens(), LinkHinaus::Folgen, gefunden);
    if (!d.gelesen())
        return std::nullopt;
    return std::move(d.inhalt);
}

SpeicherErgebnis ZeugnisSpeichern(const ZeugnisSpeicherung& s, SchuelerSatz& gespeichert, QString* fehler,
                                  Dateizugriff* fs)
{
    SpeicherErgebnis e;
    auto melde = [fehler, &e](const QString& text) {
        if (fehler)
            *fehler = text;
        e.stand = SpeicherStand::Fehler;
        return e;
    };
    // The pupils' file is found and opened once for the save: its record is read through that
    // open before the change and again, fresh, within it, and the change is given the name found.
    SatzDatei datei;
    if (!datei.oeffnen(s.schuelerDatei, SchuelerSatz::Laenge, true)) {
        const QString genannt = DateiPfad(s.schuelerDatei);
        if (!DateiVorhanden(genannt))
            return melde(QStringLiteral("%1: Datei nicht gefunden.").arg(QDir::toNativeSeparators(genannt)));
        return melde(dateiFehler(datei, genannt));
    }
    const QString pfad = datei.pfad();
    const QString ordner = QFileInfo(pfad).absolutePath();

    const auto satzLesen = [&](SchuelerSatz& satz, QString* f) {
        if (s.satzNr < 1 || s.satzNr > datei.anzahl() || !datei.lesen(s.satzNr, satz)) {
            *f = datei.fehler().istFehler() ? dateiFehler(datei, pfad)
                                            : QStringLiteral("%1: Schüler %2 fehlt.")
                                                  .arg(QDir::toNativeSeparators(pfad))
                                                  .arg(s.satzNr);
            return false;
        }
        return true;
    };

    // 1. Has another program saved this pupil since the window loaded it?
    SchuelerSatz satz;
    QString f;
    if (!satzLesen(satz, &f))
        return melde(f);
    if (s.geladenerSatz && satz.roh() != *s.geladenerSatz) {
        e.stand = SpeicherStand::FremdGeaendert;
        e.fremdeDatei = pfad;
        return e;
    }
    Dateistaende staende;
    for (const auto& [name, inhalt] : s.geladeneDateien) {
        const std::optional<Dateistaende::Stand> stand = staende.lesen(name, &f);
        if (!stand)
            return melde(f);
        if (stand->inhalt != inhalt) {
            e.stand = SpeicherStand::FremdGeaendert;
            e.fremdeDatei = name;
            return e;
        }
    }

    // 2. What the change writes: the record, the remark files that differ, the window's files.
    // Their content is known now: each waits beside its place from the start. What each held is
    // known too, from the reading above: the change checksums it from there, not read again.
    QList<KlammerTeil> dateiTeile;
    QList<std::pair<QString, QByteArray>> dateien;
    for (const auto& [ziel, inhalt] : s.bemerkungen) {
        const std::optional<Dateistaende::Stand> stand = staende.lesen(ziel, &f);
        if (!stand)
            return melde(f);
        // A file that already holds these bytes stays as it is: moving from pupil to pupil
        // without an edit then costs no synced writes.
        if (stand->inhalt == inhalt)
            continue;
        dateien.append({stand->gefunden, inhalt});
        dateiTeile << KlammerTeil{stand->gefunden, -1, 0, inhalt};
        if (stand->inhalt)
            dateiTeile.last().alt.emplace(stand->kennung, *stand->inhalt);
    }
    const auto fuegen = [&](SchuelerSatz& satz) {
        ZeugnisTeileInSatz(s.fuegung, s.teile, satz);
        if (s.weitereFelder)
            s.weitereFelder(satz);
        if (s.formular)
            satz.setText(SchuelerSatz::FORMULAR, *s.formular);
    };
    // The record is part of the change when the join changes it; a save that changes only remark
    // files leaves the record alone. Nothing to change at all (a move to the next pupil without
    // an edit): no change is begun.
    SchuelerSatz probe = satz;
    fuegen(probe);
    const bool mitSatz = probe.roh() != satz.roh();
    if (!mitSatz && dateien.isEmpty() && s.weitereTeile.isEmpty()) {
        gespeichert = satz;
        e.stand = SpeicherStand::Gespeichert;
        return e;
    }
    QList<KlammerTeil> teile;
    const qint64 ab = (s.satzNr - 1) * SchuelerSatz::Laenge;
    if (mitSatz)
        teile << KlammerTeil{pfad, ab, SchuelerSatz::Laenge};
    teile << dateiTeile << s.weitereTeile;

    AenderungsKlammer klammer(ordner, s.beschreibung.isEmpty() ? QStringLiteral("Zeugnis speichern") : s.beschreibung,
                              fs);
    if (!platzSchaffen(s.weitereTeile, fs ? *fs : StandardDateizugriff(), &f) || !klammer.beginnen(teile, &f))
        return melde(f);
    const auto zurueck = [&](const QString& grund) {
        QString z;
        if (!klammer.zuruecknehmen(&z))
            return melde(grund + QLatin1Char('\n')
                         + QStringLiteral("Die Änderung konnte nicht zurückgenommen werden: %1\nSie wird beim nächsten "
                                          "Öffnen der Daten zurückgenommen.")
                               .arg(z));
        return melde(grund);
    };

    // 3. The further parts, then the record read fresh and joined, then the remark files.
    for (const KlammerTeil& t : s.weitereTeile) {
        if (!(t.ab >= 0 ? klammer.schreibenAn(t.pfad, t.ab, t.inhalt.value_or(QByteArray()), &f)
                        : klammer.schreiben(t.pfad, t.inhalt.value_or(QByteArray()), &f)))
            return zurueck(f);
    }
    if (mitSatz) {
        if (!satzLesen(satz, &f))
            return zurueck(f);
        fuegen(satz);
        if (!klammer.schreibenAn(pfad, ab, satz.roh(), &f))
            return zurueck(f);
    }
    if (!dateien.isEmpty() && !klammer.schreibenAlle(dateien, &f))
        return zurueck(f);

    // 4. The change stands once its journal is gone.
    if (!klammer.abschliessen())
        return zurueck(OrdnerFehlerText(ordner, EIO));
    gespeichert = satz;
    e.stand = SpeicherStand::Gespeichert;
    e.geschrieben = true;
    return e;
}

} // namespace velto
