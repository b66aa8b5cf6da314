// Build step: writes the program folder's input masks (MASKE), field help (HMSK.dat) and
// key file (SCHL.DAT with its index SCHL.PNT) from their readable UTF-8 sources under
// data/program/ (maske.txt, hmsk.txt, schl.txt).
//   mkprogramfiles <source folder> <program folder>
//
// MASKE and HMSK.dat are Windows-1252 with CR LF, every text item in double quotes so that
// commas in labels and help lines stay part of them. The key records are written through the
// key-record layout and filed by the sorted insert of the index layer, as the key-file
// editor files a new key.
#include "platform/codepage/CodePage.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Dateinamen.h"
#include "records/dienste/Einordnen.h"
#include "records/Maske.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>

using namespace velto;

namespace {

// One source file as a list of lines; pfad is the prefix of every error message that fehler builds
// for it.
struct Quelle {
    QString pfad;
    QStringList zeilen; // without line ends
};

// The one error text that main prints; each failing step sets it before returning false, and the
// && chain in main stops at the first false, so it holds the first failure.
QString fehlerText;

// Returns false so that a check can fail with a single `return fehler(...)`; for example, pfad
// "data/program/maske.txt" and zeile 7 give "data/program/maske.txt:7: …".
bool fehler(const Quelle& q, int zeile, const QString& text)
{
    fehlerText = QStringLiteral("%1:%2: %3").arg(q.pfad).arg(zeile).arg(text);
    return false;
}

bool lesen(const QString& pfad, Quelle& q)
{
    q.pfad = pfad;
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        fehlerText = pfad + QStringLiteral(": ") + f.errorString();
        return false;
    }
    // CR LF becomes LF before splitting, so each list index i is file line i + 1 and no line keeps
    // a '\r'; a final line end yields one empty last line, which every parser skips.
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    q.zeilen = text.split(QLatin1Char('\n'));
    return true;
}

// Counts the text as representable when the round trip to Windows-1252 and back returns it
// unchanged.
bool inCp1252(const QString& s)
{
    return codepage::fromCp1252(codepage::toCp1252(s)) == s;
}

// A text item of the list-input format: in double quotes, which it must not contain itself.
bool textElement(const Quelle& q, int zeile, const QString& s, QStringList& aus)
{
    // The item is written between double quotes, so a quote inside it would end it early.
    if (s.contains(QLatin1Char('"')))
        return fehler(q, zeile, QStringLiteral("ein Anführungszeichen kann nicht gelesen werden"));
    if (!inCp1252(s))
        return fehler(q, zeile, QStringLiteral("Zeichen außerhalb von Windows-1252"));
    aus << QLatin1Char('"') + s + QLatin1Char('"');
    return true;
}

// [NAME] or [NAME rest]: the name, empty when the line is no section header.
QString abschnittsName(const QString& zeile, QString* rest = nullptr)
{
    const QString t = zeile.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return QString();
    // "[ Feld  A B ]" gives innen "Feld  A B", the name "Feld" and the rest "A B"; "[]" gives an
    // empty name, so it is read as no header.
    const QString innen = t.mid(1, t.size() - 2).trimmed();
    const qsizetype blank = innen.indexOf(QLatin1Char(' '));
    if (rest)
        *rest = blank < 0 ? QString() : innen.mid(blank + 1).trimmed();
    return blank < 0 ? innen : innen.left(blank);
}

// --- MASKE ---

bool maskeSchreiben(const Quelle& q, QStringList& aus)
{
    QString abschnitt;
    QStringList felder;
    QSet<QString> namen;
    // Writes the finished section as its name, "0", the field count and then the fields. It does
    // nothing before the first header, and a section with no fields still writes name, 0, 0.
    auto abschliessen = [&]() {
        if (abschnitt.isEmpty())
            return;
        aus << abschnitt << QStringLiteral("0") << QString::number(felder.size());
        aus << felder;
        felder.clear();
    };
    for (int i = 0; i < q.zeilen.size(); ++i) {
        const QString& z = q.zeilen.at(i);
        const int nr = i + 1;
        const QString t = z.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char('#')))
            continue;
        const QString name = abschnittsName(t);
        if (!name.isEmpty()) {
            abschliessen();
            // The open section is written out before the duplicate check, so it is complete even
            // when this line fails.
            if (namen.contains(name))
                return fehler(q, nr, QStringLiteral("Abschnitt %1 doppelt").arg(name));
            namen.insert(name);
            abschnitt = name;
            continue;
        }
        if (abschnitt.isEmpty())
            return fehler(q, nr, QStringLiteral("Feld vor dem ersten Abschnitt"));
        // A field has a label and then eleven numbers separated by '/'. Parts 2 to 12 must fit a
        // signed 16-bit integer, from -32768 to 32767.
        QStringList teile = t.split(QLatin1Char('/'));
        if (teile.size() != 12)
            return fehler(q, nr, QStringLiteral("ein Feld hat 12 durch \"/\" getrennte Teile, hier %1").arg(teile.size()));
        for (int k = 0; k < teile.size(); ++k) {
            teile[k] = teile[k].trimmed();
            if (k == 0)
                continue;
            bool ok = false;
            const int v = teile[k].toInt(&ok);
            if (!ok || v < -32768 || v > 32767)
                return fehler(q, nr, QStringLiteral("Teil %1 ist keine 16-Bit-Zahl: %2").arg(k + 1).arg(teile[k]));
        }
        if (teile[0].isEmpty())
            return fehler(q, nr, QStringLiteral("Feld ohne Bezeichnung"));
        // The trimmed parts are joined again, so "Name / 3" is written as "Name/3".
        if (!textElement(q, nr, teile.join(QLatin1Char('/')), felder))
            return false;
    }
    abschliessen();
    return true;
}

// --- HMSK.dat ---

bool hilfeSchreiben(const Quelle& q, QStringList& aus)
{
    // A section holds either lines shared by all (gemeinsam) or numbered blocks. Both may be
    // collected, but having both is rejected after parsing.
    struct Abschnitt {
        QString name;
        QStringList gemeinsam;            // lines before any block
        QList<QPair<QString, QStringList>> bloecke;
    };
    QList<Abschnitt> abschnitte;
    QSet<QString> namen;
    for (int i = 0; i < q.zeilen.size(); ++i) {
        const int nr = i + 1;
        const QString t = q.zeilen.at(i).trimmed();
        if (t.isEmpty())
            continue;
        const QString name = abschnittsName(t);
        if (!name.isEmpty()) {
            if (namen.contains(name))
                return fehler(q, nr, QStringLiteral("Abschnitt %1 doppelt").arg(name));
            namen.insert(name);
            abschnitte.append(Abschnitt{name, {}, {}});
            continue;
        }
        // "#n" with n from 1 to 32767 opens a block. Any other line starting with '#' is a comment
        // only before the first section; after that it is an error ("#0", "# note").
        if (t.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const int n = t.mid(1).toInt(&ok);
            if (!ok || n < 1 || n > 32767) {
                if (abschnitte.isEmpty())
                    continue; // a comment of the file head
                return fehler(q, nr, QStringLiteral("Blockkopf \"#n\" erwartet: %1").arg(t));
            }
            if (abschnitte.isEmpty())
                return fehler(q, nr, QStringLiteral("Block vor dem ersten Abschnitt"));
            for (const auto& b : abschnitte.last().bloecke) {
                // Blocks are compared by their number turned back into text, so "#03" and "#3"
                // both become "3" and collide.
                if (b.first == QString::number(n))
                    return fehler(q, nr, QStringLiteral("Block #%1 doppelt").arg(n));
            }
            abschnitte.last().bloecke.append({QString::number(n), {}});
            continue;
        }
        if (abschnitte.isEmpty())
            return fehler(q, nr, QStringLiteral("Text vor dem ersten Abschnitt"));
        Abschnitt& a = abschnitte.last();
        // The item goes into a list of its own first, because its destination (shared lines or the
        // last block) is decided afterwards.
        QStringList ziel;
        if (!textElement(q, nr, t, ziel))
            return false;
        if (a.bloecke.isEmpty())
            a.gemeinsam << ziel;
        else
            a.bloecke.last().second << ziel;
    }
    for (const Abschnitt& a : abschnitte) {
        if (!a.gemeinsam.isEmpty() && !a.bloecke.isEmpty()) {
            fehlerText = q.pfad + QStringLiteral(": Abschnitt ") + a.name +
                         QStringLiteral(" hat gemeinsame Zeilen und Blöcke zugleich");
            return false;
        }
        // Output per section: the name, then either the count and the shared lines, or "0"
        // followed by the "#n" items with their lines.
        aus << a.name;
        if (!a.gemeinsam.isEmpty()) {
            aus << QString::number(a.gemeinsam.size()) << a.gemeinsam;
            continue;
        }
        aus << QStringLiteral("0");
        for (const auto& b : a.bloecke)
            aus << QLatin1Char('#') + b.first << b.second;
        // A block ends only at an item that begins with "#": without this item the last
        // block of a section would run on into the next section's name and count.
        aus << QStringLiteral("#");
    }
    return true;
}

// --- SCHL.DAT / SCHL.PNT ---

bool schluesselSchreiben(const Quelle& q, const QString& ziel)
{
    // The key files are built in a temporary folder inside the target folder and copied over the
    // target only after everything has succeeded, so a failure leaves the existing SCHL.DAT and
    // SCHL.PNT in place.
    QTemporaryDir tmp(ziel + QStringLiteral("mkprogramfiles-XXXXXX"));
    if (!tmp.isValid()) {
        fehlerText = ziel + QStringLiteral(": kein temporärer Ordner");
        return false;
    }
    // Messages collected through this guard are checked after saving: any message counts as a
    // failure, even when every call returned true.
    ScriptedDialogsGuard dialoge;
    VlGlobal g;
    // PrgPfad points at the temporary folder, so the index load, the inserts and the save all work
    // on the files there.
    g.PrgPfad = MitSchraegstrich(tmp.path());
    if (!LadePntSCHL(g)) {
        fehlerText = QStringLiteral("SCHL.PNT kann nicht angelegt werden");
        return false;
    }

    QString kategorie;
    QSet<QString> schluessel;
    for (int i = 0; i < q.zeilen.size(); ++i) {
        const int nr = i + 1;
        const QString t = q.zeilen.at(i).trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char('#')))
            continue;
        const QString name = abschnittsName(t);
        if (!name.isEmpty()) {
            // A category header is exactly three digits, such as [012].
            if (name.size() != 3 || !name.at(0).isDigit() || !name.at(1).isDigit() || !name.at(2).isDigit())
                return fehler(q, nr, QStringLiteral("Kategorie aus drei Ziffern erwartet: %1").arg(name));
            kategorie = name;
            continue;
        }
        if (kategorie.isEmpty())
            return fehler(q, nr, QStringLiteral("Schlüssel vor der ersten Kategorie"));
        // The line is split at the first '|', so the decoding text may contain further '|'. "AB |
        // Abitur" gives the code "AB" and the text "Abitur". The text may be empty; lengths are
        // counted after trimming.
        const qsizetype strich = t.indexOf(QLatin1Char('|'));
        if (strich < 0)
            return fehler(q, nr, QStringLiteral("\"Schlüssel | Entschlüsselung\" erwartet"));
        const QString code = t.left(strich).trimmed();
        const QString text = t.mid(strich + 1).trimmed();
        if (code.isEmpty() || code.size() > 20)
            return fehler(q, nr, QStringLiteral("Schlüssel mit 1 bis 20 Zeichen erwartet"));
        if (text.size() > 30)
            return fehler(q, nr, QStringLiteral("Entschlüsselung länger als 30 Zeichen"));
        if (!inCp1252(code) || !inCp1252(text))
            return fehler(q, nr, QStringLiteral("Zeichen außerhalb von Windows-1252"));
        // The category always has three characters, so joining it with the code is unambiguous:
        // "012" + "AB" is "012AB".
        if (schluessel.contains(kategorie + code))
            return fehler(q, nr, QStringLiteral("Schlüssel %1 doppelt in Kategorie %2").arg(code, kategorie));
        schluessel.insert(kategorie + code);

        // A new record slot comes first, and leeren clears what the previous key left in AktSchl.
        // Only then are the fields set and the record filed in sorted order.
        if (!SchlNeuerSatz(g))
            return fehler(q, nr, QStringLiteral("kein Platz im Zeiger"));
        g.AktSchl.leeren();
        g.AktSchl.setText(SchlSatz::Status, QStringLiteral(" "));
        g.AktSchl.setText(SchlSatz::Feldname, kategorie);
        g.AktSchl.setText(SchlSatz::Schluessel, code);
        g.AktSchl.setText(SchlSatz::Entschluesselung, text);
        if (!SchlEinordnen(g))
            return fehler(q, nr, QStringLiteral("Einordnen fehlgeschlagen"));
    }
    // The index is written once, after all inserts.
    if (!SichPntSCHL(g)) {
        fehlerText = QStringLiteral("SCHL.PNT kann nicht geschrieben werden");
        return false;
    }
    if (!dialoge->messages().isEmpty()) {
        fehlerText = dialoge->messages().first().text;
        return false;
    }
    for (const QString& name : {QStringLiteral("SCHL.DAT"), QStringLiteral("SCHL.PNT")}) {
        QFile f(g.PrgPfad + name);
        if (!f.open(QIODevice::ReadOnly)) {
            fehlerText = f.fileName() + QStringLiteral(": ") + f.errorString();
            return false;
        }
        // The file content is read back from the temporary folder and replaces the target file;
        // DateiErsetzen fills fehlerText on failure.
        if (!DateiErsetzen(ziel + name, f.readAll(), &fehlerText))
            return false;
    }
    return true;
}

// The items become file text through TextZeilen, and DateiErsetzen reports its failure in
// fehlerText.
bool textDatei(const QString& pfad, const QStringList& elemente)
{
    return DateiErsetzen(pfad, TextZeilen(elemente), &fehlerText);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkprogramfiles <source folder> <program folder>\n");
        return 2;
    }
    // Both paths end in a slash, so file names can be appended directly.
    const QString quelle = MitSchraegstrich(QString::fromLocal8Bit(argv[1]));
    const QString ziel = MitSchraegstrich(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(ziel);

    Quelle maske, hilfe, schl;
    QStringList maskeAus, hilfeAus;
    // The three sources are read and MASKE and HMSK.dat are parsed before anything is written.
    // schl.txt, however, is checked only while the key files are built, after MASKE and HMSK.dat
    // have been written, so an error there leaves the new text files beside the old key files.
    const bool ok = lesen(quelle + QStringLiteral("maske.txt"), maske) && lesen(quelle + QStringLiteral("hmsk.txt"), hilfe) &&
                    lesen(quelle + QStringLiteral("schl.txt"), schl) && maskeSchreiben(maske, maskeAus) &&
                    hilfeSchreiben(hilfe, hilfeAus) && textDatei(ziel + QStringLiteral("MASKE"), maskeAus) &&
                    textDatei(ziel + QStringLiteral("HMSK.dat"), hilfeAus) && schluesselSchreiben(schl, ziel);
    if (!ok) {
        std::fprintf(stderr, "mkprogramfiles: %s\n", qPrintable(fehlerText));
        return 1;
    }
    return 0;
}
