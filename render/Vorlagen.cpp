/*
 * Reads the template table of a program folder (Zeugnisse/Vorlagen.txt) into a VorlagenTabelle,
 * checks it against the settings file F_Einstellung.txt, and works out which marks, cells and
 * field sizes a template document must carry. ProgrammVorlagenTabelle and ProgrammdateienFehler
 * each keep a mutex-guarded static cache keyed on a Dateistand taken before reading. A cached
 * result is reused only when that state is settled and unchanged. leseVorlagenTabelle parses the
 * text line by line, then checks each template as a whole. zeilenMarken and erwartung combine a
 * parsed template with Einstellungen sections to give the expected mark counts and a list of
 * problems.
 */
#include "render/Vorlagen.h"
#include "render/Dateistand.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "records/Dateinamen.h"
#include "render/VorlagenWahl.h"

#include "reporttext/Noten.h"
#include "platform/codepage/CodePage.h"

#include <QDateTime>
#include <atomic>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QStringDecoder>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <time.h>

namespace velto::render {

// Linear scan with a case-insensitive name compare; the first match wins, and nullptr means no
// template of that name.
const Vorlage* VorlagenTabelle::finde(const QString& datei) const
{
    for (const Vorlage& v : vorlagen)
        if (v.datei.compare(datei, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

// The program's own school kinds map to themselves; a declared kind maps to its base kind; an
// undeclared one yields an empty string, which leseZeile treats as unknown.
QString VorlagenTabelle::bauart(const QString& schulart) const
{
    return EigeneSchularten().contains(schulart) ? schulart : schularten.value(schulart);
}

namespace {

// The program's own text files (the template table, the settings): a few hundred kilobytes at
// most; a file beyond this is not the program's.
constexpr qint64 ProgrammTextHoechstens = qint64(16) << 20;

} // namespace

// Coarsest file-system timestamp step allowed for, in seconds; it sets how long after its last
// change a file counts as settled.
constexpr qint64 UngenauesteStempelSek = 2;

// The coarse clock is cheap and only whole seconds are compared. If the call fails, t stays
// zero-initialised, no file counts as settled, and every look rereads.
struct timespec blickBeginn()
{
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
    return t;
}

// Returns a default Dateistand when the stat fails; callers test da before using the other fields.
Dateistand dateistand(const QString& pfad, const struct timespec& blick)
{
    struct stat st {};
    // The file the name leads to, wherever that is: a program folder may link its templates.
    if (!DateiStand(pfad, st, true))
        return {};
    Dateistand d;
    d.da = true;
    d.geraet = st.st_dev;
    d.knoten = st.st_ino;
    d.art = st.st_mode;
    d.groesse = st.st_size;
    d.inhaltSek = qint64(st.st_mtim.tv_sec);
    d.inhaltNs = qint64(st.st_mtim.tv_nsec);
    d.zustandSek = qint64(st.st_ctim.tv_sec);
    d.zustandNs = qint64(st.st_ctim.tv_nsec);
    // Settled only once its last change lies further back than the coarsest stamp a program
    // folder's file system gives (two seconds on a FAT stick): a change made after this look
    // could otherwise carry the very stamps seen here, and never be read.
    d.sicher = d.zustandSek < qint64(blick.tv_sec) - UngenauesteStempelSek;
    return d;
}

// Returns the table for the folder, rereading only when needed. The pointer stays valid for the
// program's run, and grund, if given, receives the last read or parse reason. Calls are serialised
// by the static mutex.
const VorlagenTabelle* ProgrammVorlagenTabelle(const QString& prgPfad, QString* grund)
{
    struct Stand {
        QString pfad;
        Dateistand datei;
        // Kept even when parsing fails, so the same broken bytes are not parsed again.
        std::optional<QByteArray> inhalt; // the bytes the table was read from, where they were read
        std::unique_ptr<const VorlagenTabelle> tabelle;
        QString grund;
    };
    static QMutex sperre;
    static Stand stand;
    // Every table handed out stays while the program runs: a card holds its template row from
    // its start to its end, however often the file is looked at meanwhile. A new table is made
    // only when the file's bytes changed, which is rare.
    static std::vector<std::unique_ptr<const VorlagenTabelle>> frueher;
    const QMutexLocker halten(&sperre);
    // Moves the current table into frueher instead of freeing it, so pointers handed out earlier
    // stay valid; stand.tabelle is empty afterwards.
    const auto ablegen = [] {
        if (stand.tabelle)
            frueher.push_back(std::move(stand.tabelle));
    };
    const QString pfad = ProgrammVorlagenTabellenPfad(prgPfad);
    const Dateistand datei = dateistand(pfad, blickBeginn());
    // A missing path, a folder or any other non-regular entry ends here; the reason text comes
    // from the reader's own outcome for that path.
    if (!datei.da || !S_ISREG(datei.art)) {
        // Nothing is kept of what is no plain file: the reader says what stands there.
        ablegen();
        // Clears path and bytes, so whatever file appears next is read and parsed afresh.
        stand = Stand();
        if (grund)
            *grund = LeseGrund(GewoehnlicheDateiLesen(pfad, 0));
        return nullptr;
    }
    // Rereads when the folder changed, when the cached state was not yet settled, or when the stat
    // fields differ.
    if (stand.pfad != pfad || !stand.datei.sicher || !stand.datei.gleich(datei)) {
        const GeleseneDatei d = GewoehnlicheDateiLesen(pfad, ProgrammTextHoechstens);
        // Same path and identical bytes: only the stat state is refreshed, and the earlier table
        // and reason are kept with the same pointer, so a touched but unchanged file costs no
        // parse.
        const bool unveraendert = stand.pfad == pfad && d.gelesen() && stand.inhalt && *stand.inhalt == d.inhalt;
        stand.pfad = pfad;
        stand.datei = datei;
        // Changed bytes or a failed read: the old table is set aside, so a failed read returns
        // nullptr with its reason.
        if (!unveraendert) {
            ablegen();
            stand.grund.clear();
            stand.inhalt.reset();
            if (d.gelesen()) {
                stand.inhalt = d.inhalt;
                QString was;
                if (auto t = leseVorlagenTabelle(QString::fromUtf8(d.inhalt), &was))
                    stand.tabelle = std::make_unique<const VorlagenTabelle>(std::move(*t));
                else
                    stand.grund = was;
            } else {
                stand.grund = LeseGrund(d);
            }
        }
    }
    // Also reports the reason kept from an earlier call when nothing was reread.
    if (grund)
        *grund = stand.grund;
    return stand.tabelle.get();
}

QString ProgrammVorlagenTabellenPfad(const QString& prgPfad)
{
    // Nothing is inserted between the two parts, so prgPfad must already end with a separator.
    return prgPfad + QStringLiteral("Zeugnisse/Vorlagen.txt");
}

namespace {
// Counts calls to ProgrammdateienFehler; with programmdateienLesen beside it, the difference is
// the number of answers served from the cache.
std::atomic<quint64> programmdateienFragen{0};
// Counts real checks. Relaxed order is enough because these are plain counters with no data
// published through them.
std::atomic<quint64> programmdateienLesen{0};

// The answer about the files of a program folder: everything it was given from.
QString programmdateienPruefen(const QString& prgPfad, const QString& tabellenPfad, const QString& einstellungen)
{
    programmdateienLesen.fetch_add(1, std::memory_order_relaxed);
    // Builds the user message: a fixed header, CRLF, and one line naming the native-style path and
    // its reason.
    const auto meldung = [](const QString& pfad, const QString& grund) {
        return QStringLiteral("Eine Datei des Programmordners kann nicht gelesen werden:\r\n%1")
            .arg(NichtGenommenZeile(QDir::toNativeSeparators(pfad), grund));
    };
    QString grund;
    // Goes through the cached table, so a check right after another usually does not parse the
    // table again.
    const VorlagenTabelle* tabelle = ProgrammVorlagenTabelle(prgPfad, &grund);
    if (!tabelle)
        return meldung(tabellenPfad, grund.isEmpty() ? QStringLiteral("sie kann nicht gelesen werden") : grund);
    // A table cut short ends before the templates of the last sections.
    for (const QString& datei : VorlagenWahlDateien())
        if (!tabelle->finde(datei))
            return meldung(tabellenPfad, QStringLiteral("unvollständig, die Vorlage %1 fehlt darin").arg(datei));
    QString fehler;
    // The settings file is read fresh on every real check; only the answer is cached, in
    // ProgrammdateienFehler.
    const std::optional<Einstellungen> e = Einstellungen::lade(einstellungen, nullptr, &fehler);
    if (!e)
        return meldung(einstellungen, fehler);
    // A settings file cut short lacks the sections of its end.
    for (const Vorlage& v : tabelle->vorlagen)
        for (const VorlagenZeile& z : v.zeilen)
            if (!z.abschnitt.isEmpty() && !e->abschnitt(z.abschnitt))
                return meldung(einstellungen, QStringLiteral("unvollständig, der Abschnitt [%1] fehlt darin").arg(z.abschnitt));
    // An empty string means both files are usable.
    return QString();
}

} // namespace

// Appends the consequence for the given purpose and the request to restore the file; a purpose not
// listed adds an empty sentence.
QString ProgrammdateienMeldung(const QString& fehler, ProgrammdateienFuer fuer)
{
    QString ohne;
    switch (fuer) {
    case ProgrammdateienFuer::Zeugnisse:
        ohne = QStringLiteral("Ohne sie werden keine Zeugnisse erstellt.");
        break;
    case ProgrammdateienFuer::Bemerkungsetiketten:
        ohne = QStringLiteral("Ohne sie werden keine Bemerkungsetiketten mit unteren Bemerkungszeilen gedruckt.");
        break;
    case ProgrammdateienFuer::Bemerkungsdokument:
        ohne = QStringLiteral("Ohne sie wird kein Dokument mit den Bemerkungen der Klasse erstellt.");
        break;
    }
    return fehler + QStringLiteral("\r\n\r\n") + ohne
        + QStringLiteral(" Bitte spielen Sie die Datei aus der Programminstallation wieder ein.");
}

quint64 ProgrammdateienGefragt()
{
    return programmdateienFragen.load(std::memory_order_relaxed);
}

quint64 ProgrammdateienGelesen()
{
    return programmdateienLesen.load(std::memory_order_relaxed);
}

QString ProgrammdateienFehler(const QString& prgPfad)
{
    // Counted on every call, whether answered from the cache or not.
    programmdateienFragen.fetch_add(1, std::memory_order_relaxed);
    // The answer is kept for the files as they stand: asked again (a card outside a class run
    // asks before each card) while neither changed, it is given without reading them. Their
    // state is taken before they are read, so that a change meanwhile is read at the next ask.
    struct Antwort {
        QString prgPfad;
        Dateistand tabelle, einstellungen;
        QString text;
    };
    static QMutex sperre;
    // Holds a single answer, for the last folder asked about; asking for another folder replaces
    // it.
    static std::optional<Antwort> gemerkt;
    const QString tabellenPfad = ProgrammVorlagenTabellenPfad(prgPfad);
    const QString einstellungen = DateiPfad(prgPfad + QStringLiteral("F_Einstellung.txt"));
    const struct timespec blick = blickBeginn();
    // Both states are taken with one look time, so settledness is judged against the same moment
    // for both files.
    Antwort jetzt{prgPfad, dateistand(tabellenPfad, blick), dateistand(einstellungen, blick), QString()};
    {
        const QMutexLocker halten(&sperre);
        // Reused only if both files were settled when stored and both stat states match now, so a
        // file changed within the stamp window is always checked again.
        if (gemerkt && gemerkt->prgPfad == jetzt.prgPfad && gemerkt->tabelle.sicher && gemerkt->einstellungen.sicher
            && gemerkt->tabelle.gleich(jetzt.tabelle) && gemerkt->einstellungen.gleich(jetzt.einstellungen))
            return gemerkt->text;
    }
    // Runs outside this mutex: ProgrammVorlagenTabelle takes its own lock, and a slow read does
    // not block other callers. Two concurrent callers may both check; the later store wins.
    jetzt.text = programmdateienPruefen(prgPfad, tabellenPfad, einstellungen);
    const QMutexLocker halten(&sperre);
    gemerkt = jetzt;
    return jetzt.text;
}

namespace {

// Parses one zeile= value into z, leaving an error text in fehler on false. For example,
// "VS|JZ|Grund|felder|noten|13/2/1|-|3-4" is a field row for grade levels 3 to 4.
bool leseZeile(const QString& wert, const VorlagenTabelle& tabelle, VorlagenZeile& z, QString& fehler)
{
    // Schulart|Arten|Abschnitt|bloecke or felder|noten or -|F/Z/Zus|Klassenart[|Stufen]
    const QStringList t = wert.split(QLatin1Char('|'));
    if (t.size() != 7 && t.size() != 8) {
        fehler = QStringLiteral("eine Zeile braucht sieben oder acht Teile");
        return false;
    }
    if (t.size() == 8) {
        // "3-4" gives von 3, bis 4; "5" gives von and bis 5; "4-3", "0", "3-4-5" or non-numbers
        // are rejected. Without an eighth part, the stufe fields keep the values z already held.
        const QStringList st = t[7].trimmed().split(QLatin1Char('-'));
        bool ok1 = false, ok2 = false;
        z.stufeVon = st.value(0).toInt(&ok1);
        // For a single number, the comma operator copies ok1 into ok2 and sets bis to von.
        z.stufeBis = st.size() == 2 ? st[1].toInt(&ok2) : (ok2 = ok1, z.stufeVon);
        if (st.size() > 2 || !ok1 || !ok2 || z.stufeVon < 1 || z.stufeBis < z.stufeVon) {
            fehler = QStringLiteral("Jahrgangsstufen \"von-bis\" oder eine Stufe erwartet");
            return false;
        }
    }
    z.schulart = t[0].trimmed();
    z.arten = t[1].trimmed();
    // "-" stands for no section; blocks rows may use it, field rows may not.
    z.abschnitt = t[2].trimmed() == QLatin1String("-") ? QString() : t[2].trimmed();
    const QString art = t[3].trimmed();
    if (art != QLatin1String("bloecke") && art != QLatin1String("felder")) {
        fehler = QStringLiteral("\"bloecke\" oder \"felder\" erwartet");
        return false;
    }
    z.dreiBloecke = art == QLatin1String("bloecke");
    // Any value other than "noten", such as "-", switches grade marks off.
    z.notenMarken = t[4].trimmed() == QLatin1String("noten");
    // "13/2/1" gives 13 subject lines, 2 branch lines and 1 extra line; anything but three
    // integers is rejected.
    const QStringList n = t[5].trimmed().split(QLatin1Char('/'));
    bool ok1 = false, ok2 = false, ok3 = false;
    if (n.size() == 3) {
        z.fachzeilen = n[0].toInt(&ok1);
        z.zweigzeilen = n[1].toInt(&ok2);
        z.zusatzzeilen = n[2].toInt(&ok3);
    }
    if (!ok1 || !ok2 || !ok3) {
        fehler = QStringLiteral("Zeilenzahlen \"F/Z/Zus\" erwartet");
        return false;
    }
    // Only the extra-line count is bounded here, from 0 to WahlfachZeilenMax.
    if (z.zusatzzeilen < 0 || z.zusatzzeilen > WahlfachZeilenMax) {
        fehler = QStringLiteral("höchstens %1 Zusatzzeilen (Wahlfächer mit eigener Zeile) erwartet, nicht %2")
                     .arg(WahlfachZeilenMax)
                     .arg(z.zusatzzeilen);
        return false;
    }
    z.klassenart = t[6].trimmed() == QLatin1String("-") ? QString() : t[6].trimmed();
    // The lookup sees only the table built so far, so a schulart= declaration must come before the
    // rows that use it.
    z.bauart = tabelle.bauart(z.schulart);
    if (z.bauart.isEmpty()) {
        fehler = QStringLiteral("unbekannte Schulart %1 (eine neue Schulart erklärt vor der ersten Vorlage "
                                "schulart=%1|VS, wie deren Zeugnisse gebaut und gefüllt werden)")
                     .arg(z.schulart);
        return false;
    }
    if (!z.dreiBloecke && z.abschnitt.isEmpty()) {
        fehler = QStringLiteral("Feldvorlagen brauchen einen Abschnitt");
        return false;
    }
    return true;
}

// A template shared by several report kinds names no kind in common: its title and closing
// sentence are given per kind, for each kind it serves and no other; "ja_nein" is filled for
// annual and leaving reports only, so it stands in no wording that another kind prints.
QString artWortlautFehler(const Vorlage& v)
{
    // Kinds in order of first appearance across the rows. A template serving J and Z with a plain
    // titel= is rejected with a hint to titel[J]=.
    const QString arten = zeugnisarten(v);
    const QString jaNein = QStringLiteral("«ja_nein»");
    if (!v.titelJeArt.isEmpty() && !v.titel.isEmpty())
        return QStringLiteral("titel= und titel[Art]= schließen sich aus");
    if (arten.size() > 1 && v.titelJeArt.isEmpty())
        return QStringLiteral("die Vorlage dient den Zeugnisarten %1: ihr Titel steht je Art (titel[%2]=)")
            .arg(arten, arten.left(1));
    // Once any per-kind title exists, every kind the rows serve needs one.
    for (const QChar a : arten)
        if (!v.titelJeArt.isEmpty() && !v.titelJeArt.contains(a))
            return QStringLiteral("titel[%1]= fehlt").arg(a);
    // Checks titles and closing sentences alike: each key must be a served kind, and only J and E
    // wording may hold «ja_nein».
    for (const auto* m : {&v.titelJeArt, &v.schlussJeArt})
        for (auto it = m->cbegin(); it != m->cend(); ++it) {
            if (!arten.contains(it.key()))
                return QStringLiteral("Wortlaut für die Zeugnisart %1, die keine Zeile wählt").arg(it.key());
            if (it.value().contains(jaNein) && it.key() != QLatin1Char('J') && it.key() != QLatin1Char('E'))
                return QStringLiteral("«ja_nein» bleibt auf Zeugnissen der Art %1 leer").arg(it.key());
        }
    // Plain closing sentences print on every served kind, so with more than one kind they cannot
    // carry «ja_nein».
    if (arten.size() > 1)
        for (const QString& s : v.schluss)
            if (s.contains(jaNein))
                return QStringLiteral("ein Schlusssatz mit «ja_nein» gehört zu einer Zeugnisart (schluss[J]=)");
    return QString();
}

} // namespace

// Each kind letter is kept once, in first-seen order: rows "JZ" and "ZE" give "JZE".
QString zeugnisarten(const Vorlage& v)
{
    QString out;
    for (const VorlagenZeile& z : v.zeilen)
        for (const QChar a : z.arten)
            if (!out.contains(a))
                out += a;
    return out;
}

QString titelFuer(const Vorlage& v, QChar art)
{
    // Per-kind titles take over whenever any is given; a kind without an entry then gets an empty
    // title, not the plain one.
    return v.titelJeArt.isEmpty() ? v.titel : v.titelJeArt.value(art);
}

QString schlussFuer(const Vorlage& v, QChar art)
{
    // Empty when no closing sentence is given for that kind.
    return v.schlussJeArt.value(art);
}

// Parses the whole text, keeping either a current template (v) or a current field section
// (abschnitt), or neither before the first header. Errors read "Zeile N: ...", with N counted from
// 1; errors from the final pass use 0.
std::optional<VorlagenTabelle> leseVorlagenTabelle(const QString& text, QString* fehler)
{
    VorlagenTabelle t;
    Vorlage* v = nullptr;
    QString abschnitt;
    // Splits on LF only; trimmed() then removes a trailing CR, so CRLF text parses the same.
    const QStringList zeilen = text.split(QLatin1Char('\n'));
    auto fail = [&](int nr, const QString& was) -> std::optional<VorlagenTabelle> {
        if (fehler)
            *fehler = QStringLiteral("Zeile %1: %2").arg(nr).arg(was);
        return std::nullopt;
    };
    for (int i = 0; i < zeilen.size(); ++i) {
        const QString z = zeilen[i].trimmed();
        const int nr = i + 1;
        if (z.isEmpty() || z.startsWith(QLatin1Char('#')))
            continue;
        if (z.startsWith(QLatin1Char('[')) && z.endsWith(QLatin1Char(']'))) {
            const QString name = z.mid(1, z.size() - 2).trimmed();
            // "Abschnitt " is ten characters long, hence mid(10); the rest of the header is the
            // section name.
            if (name.startsWith(QLatin1String("Abschnitt "))) {
                abschnitt = name.mid(10).trimmed();
                v = nullptr;
                // Creates an empty entry, so a section without feld= lines still exists in felder.
                t.felder[abschnitt];
            } else {
                // Duplicates are found case-insensitively, as finde compares.
                if (t.finde(name))
                    return fail(nr, QStringLiteral("Vorlage ") + name + QStringLiteral(" doppelt"));
                t.vorlagen.append(Vorlage{});
                // Points into the list; the next append only comes with the next template header,
                // which re-points v.
                v = &t.vorlagen.last();
                v->datei = name;
                abschnitt.clear();
            }
            continue;
        }
        const qsizetype gl = z.indexOf(QLatin1Char('='));
        // Also rejects a line starting with '=', since gl is then 0 and the key would be empty.
        if (gl <= 0)
            return fail(nr, QStringLiteral("\"Schlüssel=Wert\" erwartet"));
        const QString key = z.left(gl).trimmed();
        const QString wert = z.mid(gl + 1).trimmed();
        if (!abschnitt.isEmpty()) {
            if (key != QLatin1String("feld"))
                return fail(nr, QStringLiteral("in einem Abschnitt steht nur feld="));
            // "feld=2|links|Name\nVorname" labels field 2 on the left, with the escaped \n turned
            // into a line break. The middle part is not trimmed, so " oben" fails. A repeated
            // number overwrites the earlier label.
            const QStringList t3 = wert.split(QLatin1Char('|'));
            bool ok = false;
            const int idx = t3.value(0).toInt(&ok);
            if (t3.size() != 3 || !ok || idx < 0 || (t3[1] != QLatin1String("oben") && t3[1] != QLatin1String("links")))
                return fail(nr, QStringLiteral("feld=Nummer|oben oder links|Beschriftung erwartet"));
            t.felder[abschnitt][idx] = FeldBeschriftung{t3[2].trimmed().replace(QStringLiteral("\\n"), QStringLiteral("\n")), t3[1] == QLatin1String("links")};
            continue;
        }
        // Only reachable before the first header of any kind: inside a section only feld= is
        // taken, and inside a template schulart is an unknown key.
        if (!v && key == QLatin1String("schulart")) {
            const QStringList teile = wert.split(QLatin1Char('|'));
            const QString neu = teile.value(0).trimmed();
            // The new abbreviation must not shadow an own kind, and the base must be one of the
            // own kinds. A repeated declaration replaces the earlier one.
            if (teile.size() != 2 || neu.isEmpty() || EigeneSchularten().contains(neu)
                || !EigeneSchularten().contains(teile[1].trimmed()))
                return fail(nr, QStringLiteral("schulart=Kürzel|GY, RS, VS oder SVS erwartet (eine neue Schulart "
                                               "und die eigene, wie deren Zeugnisse ihre gebaut und gefüllt werden)"));
            t.schularten.insert(neu, teile[1].trimmed());
            continue;
        }
        if (!v)
            return fail(nr, QStringLiteral("Schlüssel vor der ersten Vorlage"));
        static const QRegularExpression jeArt(QStringLiteral("^(titel|schluss)\\[([A-Z])\\]$"));
        // titel[J]= or schluss[E]= fill the per-kind maps; a repeated kind is an error. Plain
        // titel= overwrites, while kopf, text and schluss collect lines.
        if (const auto a = jeArt.match(key); a.hasMatch()) {
            const QChar art = a.captured(2).at(0);
            QMap<QChar, QString>& ziel = a.captured(1) == QLatin1String("titel") ? v->titelJeArt : v->schlussJeArt;
            if (ziel.contains(art))
                return fail(nr, key + QStringLiteral(" doppelt"));
            ziel.insert(art, wert);
        } else if (key == QLatin1String("titel")) {
            v->titel = wert;
        } else if (key == QLatin1String("kopf")) {
            v->kopf << wert;
        } else if (key == QLatin1String("text")) {
            v->texte << wert;
        } else if (key == QLatin1String("schluss")) {
            v->schluss << wert;
        } else if (key == QLatin1String("faecher")) {
            // Each pipe part is one subject, empty parts included, so positions stay aligned with
            // fachcodes.
            for (const QString& f : wert.split(QLatin1Char('|')))
                v->faecher << f.trimmed();
        } else if (key == QLatin1String("fachcodes")) {
            // One list per pipe part; empty codes are dropped, yet a part may give an empty list,
            // which keeps its line position.
            for (const QString& f : wert.split(QLatin1Char('|'))) {
                QStringList codes;
                for (const QString& c : f.split(QLatin1Char(',')))
                    if (!c.trimmed().isEmpty())
                        codes << c.trimmed();
                v->fachcodes << codes;
            }
        } else if (key == QLatin1String("notentabelle")) {
            if (wert != QLatin1String("nein"))
                return fail(nr, QStringLiteral("notentabelle: nur \"nein\" erwartet"));
            v->ohneNoten = true;
        } else if (key == QLatin1String("pflicht")) {
            for (const QString& f : wert.split(QLatin1Char('|')))
                v->pflicht << f.trimmed();
        } else if (key == QLatin1String("faecherzeilen")) {
            bool ok = false;
            v->faecherzeilen = wert.toInt(&ok);
            if (!ok || v->faecherzeilen < 3 || v->faecherzeilen > 40)
                return fail(nr, QStringLiteral("faecherzeilen: Zahl von 3 bis 40 erwartet"));
        } else if (key == QLatin1String("blockhoehe")) {
            bool ok = false;
            v->blockHoehe = wert.toDouble(&ok);
            if (!ok || v->blockHoehe <= 0 || v->blockHoehe > 20)
                return fail(nr, QStringLiteral("blockhoehe: Zentimeter erwartet"));
        } else if (key == QLatin1String("zeile")) {
            VorlagenZeile zeile;
            QString was;
            // Row parsing sees the school kinds declared so far.
            if (!leseZeile(wert, t, zeile, was))
                return fail(nr, was);
            v->zeilen << zeile;
        } else {
            return fail(nr, QStringLiteral("unbekannter Schlüssel ") + key);
        }
    }
    // Whole-template checks after all lines are read. A template without rows skips the per-row
    // ones.
    for (const Vorlage& x : t.vorlagen) {
        const QString fehlerArt = artWortlautFehler(x);
        if (!fehlerArt.isEmpty())
            return fail(0, x.datei + QStringLiteral(": ") + fehlerArt);
        for (const VorlagenZeile& z : x.zeilen) {
            if (z.bauart == QLatin1String("GY") && x.faecherzeilen == 0)
                return fail(0, x.datei + QStringLiteral(": Gymnasialvorlagen brauchen faecherzeilen="));
            // faecherzeilen=12 needs exactly 10 names in faecher.
            if (z.bauart == QLatin1String("GY") && x.faecher.size() != x.faecherzeilen - 2)
                return fail(0, x.datei + QStringLiteral(": faecher muss faecherzeilen - 2 Namen nennen"));
            if (z.bauart == QLatin1String("RS") && x.faecher.size() != 27)
                return fail(0, x.datei + QStringLiteral(": Realschulvorlagen nennen 27 Fächer"));
            if (!x.fachcodes.isEmpty() && !x.faecher.isEmpty() && x.fachcodes.size() != x.faecher.size())
                return fail(0, x.datei + QStringLiteral(": fachcodes muss so viele Zeilen nennen wie faecher"));
            // Without faecher, the codes may not exceed the subject lines, or the grade table's
            // NotenTabellenZeilen where the row has a table, whichever is more.
            if (!x.fachcodes.isEmpty() && x.faecher.isEmpty()
                && x.fachcodes.size() > std::max(z.fachzeilen, hatNotenTabelle(x, z) ? NotenTabellenZeilen : 0))
                return fail(0, x.datei + QStringLiteral(": fachcodes nennt mehr Zeilen, als die Vorlage Fächerzeilen hat"));
        }
    }
    return t;
}


// Uncached counterpart for any path: fehler gets the full line naming the path, grund only the
// reason.
std::optional<VorlagenTabelle> ladeVorlagenTabelle(const QString& pfad, QString* fehler, QString* grund)
{
    const GeleseneDatei d = GewoehnlicheDateiLesen(pfad, ProgrammTextHoechstens);
    if (!d.gelesen()) {
        if (fehler)
            *fehler = NichtGenommenZeile(pfad, LeseGrund(d));
        if (grund)
            *grund = LeseGrund(d);
        return std::nullopt;
    }
    QString was;
    auto t = leseVorlagenTabelle(QString::fromUtf8(d.inhalt), &was);
    if (!t && fehler)
        *fehler = NichtGenommenZeile(pfad, was);
    if (!t && grund)
        *grund = was;
    return t;
}

Einstellungen::Einstellungen(const QString& text)
{
    QString t = text;
    // CRLF must be replaced first; replacing lone CR first would turn each CRLF into two breaks
    // and add empty lines.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    zeilen_ = t.split(QLatin1Char('\n'));
}

// Decodes as UTF-8 when the bytes are valid; on any decoding error, the whole file is decoded as
// CP1252 instead.
std::optional<Einstellungen> Einstellungen::lade(const QString& pfad, QString* fehler, QString* grund)
{
    const GeleseneDatei d = GewoehnlicheDateiLesen(pfad, ProgrammTextHoechstens);
    if (!d.gelesen()) {
        if (fehler)
            *fehler = NichtGenommenZeile(pfad, LeseGrund(d));
        if (grund)
            *grund = LeseGrund(d);
        return std::nullopt;
    }
    const QByteArray& bytes = d.inhalt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = codepage::fromCp1252(bytes);
    return Einstellungen(text);
}

// Matches the first line that equals [name] after trimming, case-sensitively. Its body runs to the
// next line starting with '[' and is evaluated by AbschnittAuswerten. A repeated section is never
// reached.
std::optional<F_Einst_Block> Einstellungen::abschnitt(const QString& name) const
{
    const QString kopf = QLatin1Char('[') + name + QLatin1Char(']');
    for (qsizetype i = 0; i < zeilen_.size(); ++i) {
        if (zeilen_[i].trimmed() != kopf)
            continue;
        QStringList rest;
        for (qsizetype k = i + 1; k < zeilen_.size() && !zeilen_[k].trimmed().startsWith(QLatin1Char('[')); ++k)
            rest << zeilen_[k];
        F_Einst_Block b;
        AbschnittAuswerten(rest, b);
        return b;
    }
    return std::nullopt;
}

QStringList markenImText(const QString& text)
{
    // Captures the text between « and »; empty or nested pairs do not match. Repeats are kept, so
    // "«A» und «A»" gives A twice.
    static const QRegularExpression re(QStringLiteral("«([^«»]+)»"));
    QStringList out;
    for (auto it = re.globalMatch(text); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

namespace {

void mindestens(QMap<QString, int>& m, const QString& name, int n = 1)
{
    // Only raises the count, never lowers it, so several rows asking for a mark give the highest
    // count any of them needs.
    m[name] = std::max(m.value(name), n);
}

// Number of sub-point keys prefix1, prefix2, ... without a gap.
int reihe(const F_Einst_Block& b, const QString& prefix)
{
    // D_1, D_2, D_4 give 2; the gap at 3 stops the count.
    int n = 0;
    while (b.Werte.contains(prefix + QString::number(n + 1)))
        ++n;
    return n;
}

// The row's section names, via unterpunkteBlock, another section, whose longer D_ or DZ_ series is
// the count. Any missing link gives 0.
int unterpunkte(const VorlagenZeile& z, const Einstellungen& e)
{
    const auto b = e.abschnitt(z.abschnitt);
    if (!b || !b->Werte.contains(QStringLiteral("unterpunkteBlock")))
        return 0;
    const auto u = e.abschnitt(b->Werte.value(QStringLiteral("unterpunkteBlock")));
    if (!u)
        return 0;
    return std::max(reihe(*u, QStringLiteral("D_")), reihe(*u, QStringLiteral("DZ_")));
}

} // namespace

// Maps each mark name to the least number of times the template document must contain it. The
// count is raised by pflicht, by marks common to every row, and then by the rules of each row's
// base kind.
QMap<QString, int> zeilenMarken(const Vorlage& v, const Einstellungen& e)
{
    QMap<QString, int> m;
    for (const QString& p : v.pflicht)
        mindestens(m, p);
    bool zweiSeiten = false;
    for (const VorlagenZeile& z : v.zeilen) {
        for (const char* n : {"Zusatz", "Schulname", "Schulort", "NameVorname", "GeburtsDatum", "GeburtsOrt",
                              "Schuljahr", "Klasse", "Legas", "Ort_Datum", "gezSL", "SL_UNTERZ", "SL_ER_IN",
                              "gezKL", "KL_UNTERZ", "KL_ER_IN"})
            mindestens(m, QString::fromLatin1(n));
        const bool vs = z.bauart == QLatin1String("VS") || z.bauart == QLatin1String("SVS");
        if (vs) {
            mindestens(m, QStringLiteral("Jahrgangsstufe"));
            mindestens(m, QStringLiteral("Jg"));
        }
        if (z.bauart == QLatin1String("SVS")) {
            mindestens(m, QStringLiteral("SchulStufe"));
            if (z.arten.contains(QLatin1Char('A'))) {
                mindestens(m, QStringLiteral("SchulTyp1"));
                mindestens(m, QStringLiteral("SchulTYP2"));
            }
        }
        if (z.bauart == QLatin1String("GY")) {
            // With faecherzeilen=12: Note1 to Note12, plus Fach11 and Fach12 for the two lines
            // after the ten named subjects.
            const int n = v.faecherzeilen;
            mindestens(m, QStringLiteral("Ausbild_Richt"));
            mindestens(m, QStringLiteral("Rel"));
            for (int i = 1; i <= n; ++i)
                mindestens(m, QStringLiteral("Note%1").arg(i));
            mindestens(m, QStringLiteral("Fach%1").arg(n - 1));
            mindestens(m, QStringLiteral("Fach%1").arg(n));
            mindestens(m, QStringLiteral("Oberstufenreife1"));
            mindestens(m, QStringLiteral("Oberstufenreife2"));
            // Annual reports of this kind also need F1 to F4.
            if (z.arten.contains(QLatin1Char('J')))
                for (int i = 1; i <= 4; ++i)
                    mindestens(m, QStringLiteral("F%1").arg(i));
        }
        if (z.bauart == QLatin1String("RS")) {
            mindestens(m, QStringLiteral("WPF"));
            mindestens(m, QStringLiteral("Rel"));
            // Twenty-eight grades, but only Fach28 needs a mark, after the 27 named subjects.
            for (int i = 1; i <= 28; ++i)
                mindestens(m, QStringLiteral("Note%1").arg(i));
            mindestens(m, QStringLiteral("Fach28"));
            mindestens(m, QStringLiteral("EG"));
        }
        if (vs) {
            if (!z.dreiBloecke) {
                mindestens(m, QStringLiteral("Rel"));
                mindestens(m, QStringLiteral("Deutsch_Zweit"));
                // Field rows with a grade table need its rows N1 to NotenTabellenZeilen and A1 to
                // A7.
                if (hatNotenTabelle(v, z)) {
                    for (int i = 1; i <= NotenTabellenZeilen; ++i)
                        mindestens(m, QStringLiteral("N%1").arg(i));
                    for (int i = 1; i <= 7; ++i)
                        mindestens(m, QStringLiteral("A%1").arg(i));
                }
                if (z.notenMarken) {
                    const int k = unterpunkte(z, e);
                    for (int i = 1; i <= k; ++i)
                        mindestens(m, QStringLiteral("DUP%1").arg(i));
                }
            } else {
                // The per-field cards show their grades once, in the grade table; subject
                // lines are for the block cards.
                for (int i = 1; i <= z.fachzeilen; ++i) {
                    mindestens(m, QStringLiteral("Fach%1").arg(i));
                    mindestens(m, QStringLiteral("Note%1").arg(i));
                }
            }
            // The branch caption and grade are filled only below grade 10 and without EIGNUNG5 1;
            // elsewhere a mark would keep its name on the printed card.
            if (z.zweigzeilen > 0 && z.klassenart != QLatin1String("V") && z.stufeVon < 10) {
                mindestens(m, QStringLiteral("BoZ_E"));
                mindestens(m, QStringLiteral("BoZ"));
            }
            for (int k = 1; k <= z.zweigzeilen; ++k) {
                // A subject line of the same number is filled first; the branch line then
                // takes the second field of that name.
                const int n = k + 13 <= z.fachzeilen ? 2 : 1;
                mindestens(m, QStringLiteral("Fach%1").arg(k + 13), n);
                mindestens(m, QStringLiteral("Note%1").arg(k + 13), n);
            }
            // Extra lines are numbered from 18: zusatzzeilen 2 needs Fach18 and Fach19 with their
            // grades.
            for (int k = 1; k <= z.zusatzzeilen; ++k) {
                mindestens(m, QStringLiteral("Fach%1").arg(k + 17));
                mindestens(m, QStringLiteral("Note%1").arg(k + 17));
            }
            if (z.arten.contains(QLatin1Char('U'))) {
                // The average of German, mathematics and HSU is the primary school's transfer
                // grade: a row of later grades has none.
                if (z.stufeVon <= 4)
                    mindestens(m, QStringLiteral("G_D_S"));
                mindestens(m, QStringLiteral("H_R_G"));
            }
        }
        // Wording per report kind brings its "ja_nein" along in the closing sentence.
        if ((z.arten.contains(QLatin1Char('J')) || z.arten.contains(QLatin1Char('E'))) && v.titelJeArt.isEmpty())
            mindestens(m, QStringLiteral("ja_nein"));
        if (z.klassenart == QLatin1String("MK"))
            mindestens(m, QStringLiteral("MKlasse"));
        if (z.klassenart == QLatin1String("PK"))
            mindestens(m, QStringLiteral("S_BES_JAHR"));
        if (z.klassenart == QLatin1String("V"))
            mindestens(m, QStringLiteral("VBK"));
        // Any field row whose section names a first field on page two makes the template
        // two-sided.
        if (!z.dreiBloecke) {
            const auto b = e.abschnitt(z.abschnitt);
            if (b && b->Werte.contains(QStringLiteral("erstesBemerkungsfeldAufZweiterSeite")))
                zweiSeiten = true;
        }
    }
    // A two-sided template repeats the header marks on its second page.
    if (zweiSeiten)
        for (const char* n : {"Zusatz2", "NameVorname2", "Geburtsdatum2", "Schuljahr2"})
            mindestens(m, QString::fromLatin1(n));
    if (!v.titelJeArt.isEmpty()) {
        mindestens(m, QString::fromLatin1(ArtTitelMarke));
        if (zweiSeiten)
            mindestens(m, QString::fromLatin1(ArtTitelMarke2));
    }
    if (!v.schlussJeArt.isEmpty())
        mindestens(m, QString::fromLatin1(ArtSchlussMarke));
    return m;
}

// Only field rows of the VS or SVS base kinds with grade marks have the grade table, and
// notentabelle=nein switches it off.
bool hatNotenTabelle(const Vorlage& v, const VorlagenZeile& z)
{
    const bool vs = z.bauart == QLatin1String("VS") || z.bauart == QLatin1String("SVS");
    return vs && !z.dreiBloecke && z.notenMarken && !v.ohneNoten;
}

// True when subject names are listed, or some row has a grade table or block subject lines.
bool hatFesteFachzeilen(const Vorlage& v)
{
    if (!v.faecher.isEmpty())
        return true;
    for (const VorlagenZeile& z : v.zeilen)
        if (hatNotenTabelle(v, z) || (z.dreiBloecke && z.fachzeilen > 0))
            return true;
    return false;
}

QMap<int, FeldBeschriftung> feldBeschriftungen(const Vorlage& v, const VorlagenTabelle& t)
{
    // The first section of the rows names the fields; a later one only adds fields beyond.
    QMap<int, FeldBeschriftung> out;
    // Rows are taken in order and blocks rows skipped; a section unknown to the table adds
    // nothing.
    for (const VorlagenZeile& z : v.zeilen) {
        if (z.dreiBloecke)
            continue;
        const auto f = t.felder.value(z.abschnitt);
        for (auto it = f.cbegin(); it != f.cend(); ++it)
            if (!out.contains(it.key()))
                out.insert(it.key(), it.value());
    }
    return out;
}

// Collects the expected marks, remark cells and field sizes of a template; problems are gathered
// in fehler rather than stopping at the first.
Erwartung erwartung(const Vorlage& v, const VorlagenTabelle& t, const Einstellungen& e)
{
    Erwartung x;
    x.marken = zeilenMarken(v, e);
    // The wording the description adds: each mark as often as it is written.
    QStringList texte = v.kopf + v.texte + v.schluss + v.faecher;
    texte << v.titel;
    for (const FeldBeschriftung& f : feldBeschriftungen(v, t))
        texte << f.text;
    bool bloecke = false, obere = false, dritte = false;
    QMap<QString, QString> groesseAus; // B field -> section that gave its size
    for (const VorlagenZeile& z : v.zeilen) {
        // Blocks rows add remark cells: upper ones unless RS, and a third one for SVS.
        if (z.dreiBloecke) {
            bloecke = true;
            if (z.bauart != QLatin1String("RS"))
                obere = true;
            if (z.bauart == QLatin1String("SVS"))
                dritte = true;
            continue;
        }
        const auto b = e.abschnitt(z.abschnitt);
        // A missing section is reported and skipped, so later rows still contribute sizes.
        if (!b) {
            x.fehler << QStringLiteral("Abschnitt [%1] fehlt in F_Einstellung.txt").arg(z.abschnitt);
            continue;
        }
        if (b->Breiten.isEmpty())
            x.fehler << QStringLiteral("Abschnitt [%1] hat keine Größenzeilen").arg(z.abschnitt);
        // Field Bi takes width and height i of the section. Two sections giving different sizes
        // are reported, and the later one's size stays.
        for (int i = 0; i < b->Breiten.size(); ++i) {
            const QString name = QStringLiteral("B%1").arg(i);
            const QPair<double, double> g(b->Breiten[i], b->Hoehen[i]);
            if (x.feldGroesse.contains(name) && x.feldGroesse[name] != g)
                x.fehler << QStringLiteral("%1: die Abschnitte [%2] und [%3] geben verschiedene Größen")
                                .arg(name, groesseAus[name], z.abschnitt);
            x.feldGroesse[name] = g;
            groesseAus[name] = z.abschnitt;
        }
        const QString s = b->Werte.value(QStringLiteral("erstesBemerkungsfeldAufZweiterSeite"));
        if (!s.isEmpty()) {
            // A non-numeric value counts as 0; a negative stored value counts as not yet set.
            const int seite2 = s.toInt();
            if (x.ersteFeldZweiteSeite >= 0 && x.ersteFeldZweiteSeite != seite2)
                x.fehler << QStringLiteral("die Abschnitte geben verschiedene erste Felder der Seite 2");
            x.ersteFeldZweiteSeite = seite2;
        }
    }
    if (bloecke) {
        if (obere)
            x.bemerkZellen << QStringLiteral("ObereBem");
        x.bemerkZellen << QStringLiteral("UntereBem");
        if (dritte)
            x.bemerkZellen << QStringLiteral("DritteBem");
    }
    const auto beschriftung = feldBeschriftungen(v, t);
    // Each section gives B0 up to one short of its count, so the union is contiguous, and counting
    // up to the map's size names each field exactly once.
    for (int i = 0; i < x.feldGroesse.size(); ++i) {
        x.bemerkZellen << QStringLiteral("B%1").arg(i);
        if (!beschriftung.contains(i))
            x.fehler << QStringLiteral("B%1 hat keine Beschriftung in der Vorlagentabelle").arg(i);
    }
    // A mark the wording names stands once: a second field of the name would stay unfilled.
    for (const QString& t : std::as_const(texte))
        for (const QString& m : markenImText(t))
            mindestens(x.marken, m);
    // The grade table names religion and German by the pupil's subjects as well: where a
    // caption names them too, the renderer fills both places in order.
    bool notenTabelle = false;
    for (const VorlagenZeile& z : v.zeilen)
        notenTabelle = notenTabelle || hatNotenTabelle(v, z);
    // Rel and Deutsch_Zweit are needed twice when a field caption also names them, once otherwise.
    if (notenTabelle) {
        QStringList beschriftet;
        for (const FeldBeschriftung& f : feldBeschriftungen(v, t))
            beschriftet << markenImText(f.text);
        for (const QString& m : {QStringLiteral("Rel"), QStringLiteral("Deutsch_Zweit")})
            mindestens(x.marken, m, beschriftet.contains(m) ? 2 : 1);
    }
    // Fixed subject lines match grades by code, so a template having them needs fachcodes.
    if (hatFesteFachzeilen(v) && v.fachcodes.isEmpty())
        x.fehler << QStringLiteral("die Vorlage setzt Noten neben feste Fächernamen und nennt keine fachcodes");
    return x;
}

} // namespace velto::render
