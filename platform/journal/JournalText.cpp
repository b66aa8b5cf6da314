#include "platform/journal/JournalText.h"
#include "platform/journal/Dateizugriff.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerLeeren.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/journal/Sperre.h"
#include "platform/journal/Verknuepfung.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <QSysInfo>
#include <QUuid>
#include <csignal>
#include <cctype>
#include <cerrno>
#include <functional>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velto {

namespace journalintern {


// Whether an entry line of `felder` fields is one the writer writes: 7 or 8 in a journal
// without checksums, 11 or 12 with them (the twelfth marks a file its change's own code may yet
// write).
bool eintragFelder(qsizetype felder, bool mitPruefsumme)
{
    return mitPruefsumme ? (felder == 11 || felder == 12) : (felder == 7 || felder == 8);
}

// A name relative to the journal's folder that stays inside it: no empty, "." or ".." part,
// not absolute, no drive, no backslash, no control character.
bool innerhalb(const QString& rel)
{
    if (rel.isEmpty() || rel.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : rel) {
        if (c.unicode() < 32 || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() == 127)
            return false;
    }
    for (const QStringView teil : QStringView(rel).tokenize(QLatin1Char('/'))) {
        if (teil.isEmpty() || teil == QLatin1String(".") || teil == QLatin1String(".."))
            return false;
    }
    return true;
}

} // namespace journalintern

using namespace journalintern;

namespace {

// The last part of a name relative to the journal's folder.
QStringView letzterTeil(const QString& rel)
{
    return QStringView(rel).mid(rel.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

// --- The journal's text -------------------------------------------------------------------

JournalPruefsumme JournalPruefsummeVon(const QByteArray& inhalt)
{
    return {inhalt.size(), QCryptographicHash::hash(inhalt, QCryptographicHash::Sha256).toHex()};
}

std::optional<JournalPruefsumme> JournalPruefsummeDerDatei(const QString& pfad, qint64 ab, qint64 laenge, QString* fehler)
{
    return JournalPruefsummeAmPlatz(Ordnerplatz(pfad), ab, laenge, fehler);
}

std::optional<JournalPruefsumme> JournalPruefsummeAmPlatz(const Ordnerplatz& platz, qint64 ab, qint64 laenge,
                                                         QString* fehler)
{
    const QString& pfad = platz.pfad();
    const auto fehlt = [&](const QString& grund) -> std::optional<JournalPruefsumme> {
        if (fehler)
            *fehler = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(pfad), grund);
        return std::nullopt;
    };
    const QString zuKurz = QStringLiteral("Die Datei ist kürzer als erwartet.");
    // Only a plain file is read: a pipe at the name would hold the open, a device feed the
    // reads without end. What stands there instead is named.
    int nr = 0;
    QString grund;
    // Read from the place named: the operation's open of the file may be handed on.
    const int fd = GewoehnlicheDateiGeteiltAm(platz, O_RDONLY, &nr, &grund);
    if (fd < 0 && GrundStattFehler(nr))
        return fehlt(grund);
    QFile f;
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        // Why, in words: another user's file that only he may read is named with its owner.
        if (fehler)
            *fehler = DateiLesenFehlerText(pfad);
        return std::nullopt;
    }
    if ((ab >= 0 && f.size() < ab + laenge) || !f.seek(std::max<qint64>(ab, 0)))
        return fehlt(zuKurz);
    // A whole file is read to one byte past its kind's bound at most (the open refused one
    // larger; one that grows meanwhile is refused here).
    const qint64 grenze = ab < 0 ? DatenDateiGrenzeAm(platz) : -1;
    QCryptographicHash h(QCryptographicHash::Sha256);
    QByteArray stueck(64 * 1024, Qt::Uninitialized);
    qint64 gelesen = 0;
    for (;;) {
        if (grenze >= 0 && gelesen > grenze)
            return fehlt(DatenDateiZuGrossAm(platz, grenze, gelesen));
        const qint64 wunsch = ab >= 0 ? std::min<qint64>(stueck.size(), laenge - gelesen)
            : grenze >= 0              ? std::min<qint64>(stueck.size(), grenze + 1 - gelesen)
                                       : stueck.size();
        if (wunsch <= 0)
            break;
        errno = 0;
        const qint64 n = f.read(stueck.data(), wunsch);
        if (n < 0)
            return fehlt(SystemFehlerGrund(errno != 0 ? errno : EIO));
        if (n == 0)
            break;
        h.addData(QByteArrayView(stueck.constData(), n));
        gelesen += n;
    }
    if (ab >= 0 && gelesen != laenge)
        return fehlt(zuKurz);
    return JournalPruefsumme{gelesen, h.result().toHex()};
}

namespace {

// A checksum as the journal writes it: the size, and 64 hex digits in lower case.
bool summeGueltig(const JournalPruefsumme& p)
{
    return !p.da()
        || (p.summe.size() == 64
            && std::all_of(p.summe.cbegin(), p.summe.cend(),
                           [](char c) { return std::isxdigit(uchar(c)) && !std::isupper(uchar(c)); }));
}

QByteArray summeText(const JournalPruefsumme& p)
{
    return p.da() ? QByteArray::number(p.groesse) + ':' + p.summe : QByteArray();
}

bool summeLesen(const QByteArray& t, JournalPruefsumme& p)
{
    p = JournalPruefsumme();
    if (t.isEmpty())
        return true;
    const qsizetype doppel = t.indexOf(':');
    if (doppel <= 0)
        return false;
    bool zahl = false;
    p.groesse = t.left(doppel).toLongLong(&zahl);
    p.summe = t.mid(doppel + 1);
    return zahl && p.groesse >= 0 && summeGueltig(p);
}

QByteArray textSumme(QByteArrayView text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

} // namespace

QByteArray JournalText(const JournalPlan& plan)
{
    QByteArray t = kKopf + '\n';
    QString beschreibung = plan.beschreibung;
    for (QChar& c : beschreibung) {
        if (c.unicode() < 32)
            c = QLatin1Char(' ');
    }
    t += "b\t" + beschreibung.toUtf8() + '\n';
    const JournalBesitzer& w = plan.besitzer;
    if (!w.kennung.isEmpty()) {
        QString rechner = w.rechner;
        rechner.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        t += "w\t" + w.kennung.toUtf8() + '\t' + rechner.toUtf8() + '\t' + QByteArray::number(w.pid) + '\n';
    }
    // How many entries follow: a journal cut short before its end still shows that it lost some.
    t += "n\t" + QByteArray::number(plan.eintraege.size()) + '\n';
    for (const JournalEintrag& e : plan.eintraege) {
        t += "e\t" + QByteArray(1, char(e.art)) + '\t' + (e.hatteAlt ? "1" : "0") + '\t' + e.ziel.toUtf8() + '\t'
            + e.neu.toUtf8() + '\t' + e.alt.toUtf8() + '\t' + e.sicherung.toUtf8() + '\t'
            + (e.ab >= 0 ? QByteArray::number(e.ab) : QByteArray()) + '\t' + summeText(e.altSumme) + '\t'
            + summeText(e.neuSumme) + '\t' + (e.angelegt >= 0 ? QByteArray::number(e.angelegt) : QByteArray())
            + '\t' + (e.offen ? "o" : "") + '\n';
    }
    for (const QString& o : plan.ordner)
        t += "o\t" + o.toUtf8() + '\n';
    // The checksum covers every byte before it: a journal with one byte changed is refused.
    t += kEnde + '\t' + textSumme(t) + '\n';
    return t;
}

namespace {

// What every journal keeps, whether it is read or about to be written: each entry and staging
// folder inside the journal's folder and named as the writer names them, every file and side
// file once, parts of one file only where they do not overlap.
class Planregeln {
public:
    // A staging folder of a change: the only folder removed as a whole.
    bool ordner(const QString& o)
    {
        return innerhalb(o) && !o.contains(QLatin1Char('/')) && o.startsWith(AustauschNebenPraefix) && einmal(o);
    }

    bool eintrag(const JournalEintrag& e)
    {
        // Only a file that did not exist is created, from an empty side file.
        if (e.angelegt >= 0 && (e.hatteAlt || e.neu.isEmpty() || e.art != JournalEintrag::Ersetzen))
            return false;
        if (e.offen && (!e.hatteAlt || !e.neu.isEmpty()))
            return false;
        // A part of a file is only ever kept for a change in place.
        if (e.ab >= 0 && (e.art != JournalEintrag::Ersetzen || !e.neu.isEmpty() || !e.hatteAlt))
            return false;
        if (!innerhalb(e.ziel) || !innerhalb(e.alt) || IstAustauschDatei(letzterTeil(e.ziel).toString()))
            return false;
        // Side files only: a damaged journal must not make the recovery delete data files.
        if (!letzterTeil(e.alt).startsWith(AustauschNebenPraefix))
            return false;
        // An empty `neu`: the file is changed in place, its copy at `alt` is the way back.
        if (e.art == JournalEintrag::Ersetzen && !e.neu.isEmpty()
            && (!innerhalb(e.neu) || !e.neu.startsWith(AustauschNebenPraefix)))
            return false;
        if (e.art == JournalEintrag::Entfernen && !e.neu.isEmpty())
            return false;
        if (!e.sicherung.isEmpty()
            && (!innerhalb(e.sicherung) || !e.sicherung.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive)))
            return false;
        return zielEinmal(e) && einmal(e.alt) && einmal(e.neu) && einmal(e.sicherung);
    }

private:
    // Every file and side file once: two entries on one name would undo each other.
    bool einmal(const QString& name)
    {
        if (name.isEmpty())
            return true;
        const QString n = name.toCaseFolded();
        if (m_namen.contains(n))
            return false;
        m_namen.insert(n);
        return true;
    }

    // A file once, or parts of it that do not overlap (records of one file), each with the
    // length of its copy: a whole file and a part of it, or two parts on one byte, would undo
    // each other.
    bool zielEinmal(const JournalEintrag& e)
    {
        const QString n = e.ziel.toCaseFolded();
        const auto it = m_teileVon.find(n);
        if (it == m_teileVon.end()) {
            if (!einmal(e.ziel))
                return false;
            if (e.ab >= 0)
                m_teileVon.insert(n, {{e.ab, e.altSumme.groesse}});
            return true;
        }
        if (e.ab < 0 || !e.altSumme.da())
            return false;
        for (const auto& [ab, laenge] : std::as_const(*it))
            if (laenge < 0 || (e.ab < ab + laenge && ab < e.ab + e.altSumme.groesse))
                return false;
        it->append({e.ab, e.altSumme.groesse});
        return true;
    }

    QSet<QString> m_namen;
    QHash<QString, QList<std::pair<qint64, qint64>>> m_teileVon;
};

// The lines of a journal into `plan`. Strict (unlesbar == nullptr): false at the first line
// that is not as the writer writes it. Otherwise such lines are listed in *unlesbar and the
// others taken, for a damaged journal whose readable lines name the files of its change.
bool zeilenLesen(const QList<QByteArray>& zeilen, JournalPlan& plan, QList<QByteArray>* unlesbar)
{
    Planregeln regeln;
    const auto zeileLesen = [&](const QByteArray& z) -> bool {
        const QList<QByteArray> teile = z.split('\t');
        if (teile.first() == "b" && teile.size() == 2) {
            plan.beschreibung = QString::fromUtf8(teile.at(1));
        } else if (teile.first() == "o" && teile.size() == 2) {
            const QString o = QString::fromUtf8(teile.at(1));
            if (!regeln.ordner(o))
                return false;
            plan.ordner << o;
        } else if (teile.first() == "n" && teile.size() == 2 && plan.anzahl < 0 && plan.eintraege.isEmpty()) {
            bool zahl = false;
            plan.anzahl = teile.at(1).toLongLong(&zahl);
            if (!zahl || plan.anzahl < 0) {
                plan.anzahl = -1;
                return false;
            }
        } else if (teile.first() == "w" && teile.size() == 4) {
            plan.besitzer.kennung = QString::fromUtf8(teile.at(1));
            plan.besitzer.rechner = QString::fromUtf8(teile.at(2));
            plan.besitzer.pid = teile.at(3).toLongLong();
        } else if (teile.first() == "e" && eintragFelder(teile.size(), plan.mitPruefsumme)) {
            JournalEintrag e;
            if (teile.at(1) == "E")
                e.art = JournalEintrag::Ersetzen;
            else if (teile.at(1) == "L")
                e.art = JournalEintrag::Entfernen;
            else
                return false;
            if (teile.at(2) != "0" && teile.at(2) != "1")
                return false;
            e.hatteAlt = teile.at(2) == "1";
            e.ziel = QString::fromUtf8(teile.at(3));
            e.neu = QString::fromUtf8(teile.at(4));
            e.alt = QString::fromUtf8(teile.at(5));
            e.sicherung = QString::fromUtf8(teile.at(6));
            if (plan.mitPruefsumme
                && (!summeLesen(teile.at(8), e.altSumme) || !summeLesen(teile.at(9), e.neuSumme)))
                return false;
            if (plan.mitPruefsumme && !teile.at(10).isEmpty()) {
                bool zahl = false;
                e.angelegt = teile.at(10).toLongLong(&zahl);
                if (!zahl || e.angelegt < 0)
                    return false;
            }
            if (teile.size() == 12) {
                if (teile.at(11) != "o" && !teile.at(11).isEmpty())
                    return false;
                e.offen = teile.at(11) == "o";
            } else if (plan.mitPruefsumme) {
                // The former version recorded nothing of what a change in place wrote: such a
                // file is put back from its copy, as that version did.
                e.offen = e.hatteAlt && e.neu.isEmpty() && e.art == JournalEintrag::Ersetzen && !e.neuSumme.da();
            }
            if (teile.size() > 7 && !teile.at(7).isEmpty()) {
                bool zahl = false;
                e.ab = teile.at(7).toLongLong(&zahl);
                if (!zahl || e.ab < 0)
                    return false;
            } else if (teile.size() == 8) {
                return false;
            }
            if (!regeln.eintrag(e))
                return false;
            plan.eintraege << e;
        } else {
            return false;
        }
        return true;
    };
    bool ende = false;
    for (qsizetype i = 1; i < zeilen.size(); ++i) {
        const QByteArray& z = zeilen.at(i);
        if (ende) {
            if (!z.isEmpty() && !unlesbar)
                return false;
            continue;
        }
        if (z == kEnde) {
            ende = true;
            continue;
        }
        if (unlesbar && z.isEmpty())
            continue;
        if (!zeileLesen(z)) {
            if (!unlesbar)
                return false;
            *unlesbar << z;
        }
    }
    plan.mitEnde = ende;
    // A sealed journal holds every entry it announced.
    if (!unlesbar && plan.anzahl >= 0 && plan.anzahl != plan.eintraege.size())
        return false;
    return ende || unlesbar;
}

} // namespace

bool JournalLesen(const QByteArray& text, JournalPlan& plan)
{
    plan = JournalPlan();
    QList<QByteArray> zeilen = text.split('\n');
    if (zeilen.size() < 3)
        return false;
    if (zeilen.first() == kKopfAlt) {
        plan.mitPruefsumme = false;
    } else if (zeilen.first() == kKopf) {
        // The last line ends the text: "ende", a tab and the checksum of all before it.
        if (!zeilen.last().isEmpty())
            return false;
        zeilen.removeLast();
        const QByteArray& schluss = zeilen.last();
        const QByteArray praefix = kEnde + '\t';
        if (!schluss.startsWith(praefix))
            return false;
        const qsizetype bis = text.size() - 1 - schluss.size();
        if (schluss.mid(praefix.size()) != textSumme(QByteArrayView(text).first(bis)))
            return false;
        zeilen.last() = kEnde;
        zeilen << QByteArray();
    } else {
        return false;
    }
    return zeilenLesen(zeilen, plan, nullptr);
}

bool JournalLesenTeilweise(const QByteArray& text, JournalPlan& plan, QList<QByteArray>& unlesbar)
{
    plan = JournalPlan();
    unlesbar.clear();
    QList<QByteArray> zeilen = text.split('\n');
    if (zeilen.first() == kKopfAlt)
        plan.mitPruefsumme = false;
    else if (zeilen.first() != kKopf)
        return false;
    // The checksum line and whatever follows it are not the plan; that the line is there at
    // all shows the writer got to the end of the text.
    bool ende = false;
    for (qsizetype i = 1; i < zeilen.size(); ++i) {
        if (zeilen.at(i) == kEnde || zeilen.at(i).startsWith(kEnde + '\t')) {
            zeilen.resize(i);
            ende = true;
            break;
        }
    }
    const bool gelesen = zeilenLesen(zeilen, plan, &unlesbar);
    plan.mitEnde = ende;
    return gelesen;
}

bool JournalPlanLesbar(const JournalPlan& plan)
{
    // What the text could not carry: a field holding the text's separators (the names are
    // checked for them by the rules, the description is written without them).
    const auto feld = [](const QString& t) { return !t.contains(QLatin1Char('\t')) && !t.contains(QLatin1Char('\n')); };
    if (!feld(plan.besitzer.kennung))
        return false;
    Planregeln regeln;
    for (const JournalEintrag& e : plan.eintraege) {
        if (!summeGueltig(e.altSumme) || !summeGueltig(e.neuSumme) || !regeln.eintrag(e))
            return false;
    }
    for (const QString& o : plan.ordner) {
        if (!regeln.ordner(o))
            return false;
    }
    return true;
}

} // namespace velto
