#include "records/dienste/LadeDaten.h"
#include "records/dienste/Zeilenausgabe.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"
#include "platform/journal/NeueDatei.h"
#include "platform/printer/LinePrinter.h"
#include "records/DateiOeffnen.h"
#include "records/Dateien.h"
#include "platform/journal/OrdnerNamen.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/Maske.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/intern/ZeigerIntern.h"
#include "records/dienste/ZeugnisDienste.h"

#include <QDir>
#include <QSet>
#include <optional>
#include <algorithm>

namespace velto {

const std::array<QString, 9>& NotenWorteTexte()
{
    static const std::array<QString, 9> worte = {
        QStringLiteral("---------------"),
        QStringLiteral(" 1 sehr gut"),
        QStringLiteral(" 2 gut"),
        QStringLiteral(" 3 befriedigend"),
        QStringLiteral(" 4 ausreichend"),
        QStringLiteral(" 5 mangelhaft"),
        QStringLiteral(" 6 ungenügend"),
        QString(16, QLatin1Char(' ')),
        QStringLiteral("   *)keine Note"),
    };
    return worte;
}

namespace {

std::function<void(const VlGlobal&)>& laufresteEntfernen()
{
    static std::function<void(const VlGlobal&)> entfernen;
    return entfernen;
}

SicherungsAusweg& sicherungsAusweg()
{
    static SicherungsAusweg weg;
    return weg;
}

// The ways out of a refused journal, as its box offers them: the first is always there, the
// last (ending the program) too.
enum class Ausweg { Kopien, Sicherung, Beiseite, Beenden };

QString AuswegKnopf(Ausweg w)
{
    switch (w) {
    case Ausweg::Kopien: return QStringLiteral("Aufbewahrte Fassungen zurücklegen");
    case Ausweg::Sicherung: return QStringLiteral("Letzte Sicherung zurückholen");
    case Ausweg::Beiseite: return QStringLiteral("Änderung beiseitelegen und Daten öffnen");
    case Ausweg::Beenden: return QStringLiteral("Beenden");
    }
    return QString();
}

// What the data are after each way, so that the user can tell which version of a pupil's
// text it leaves. `sicherung`: the backup in the user's words; `seither`: files of the change
// changed since, which the backup's way keeps aside before it replaces them.
QString AuswegFolge(Ausweg w, const QString& sicherung, const QStringList& seither)
{
    switch (w) {
    case Ausweg::Kopien:
        return QStringLiteral("der Stand vor dem Speichern: jede Datei der Änderung, wie sie vorher war (passt eine "
                              "aufbewahrte Fassung nicht, wird nichts verändert).");
    case Ausweg::Sicherung:
        return QStringLiteral("der Stand der Sicherung %1, für alle Daten: was danach gespeichert wurde, ist dann nicht "
                              "mehr da%2.")
            .arg(sicherung,
                 seither.isEmpty() ? QString()
                                   : QStringLiteral(" (%1 kommt vorher unverändert in den Ordner \"sicherungen\")")
                                         .arg(JournalDateienText(seither)));
    case Ausweg::Beiseite:
        return QStringLiteral("die Dateien, wie sie liegen: die Änderung kann teilweise darin stehen. Ihr Protokoll und "
                              "ihre aufbewahrten Fassungen kommen in den Ordner \"sicherungen\".");
    case Ausweg::Beenden:
        return QStringLiteral("alles bleibt, wie es ist; die Daten werden nicht geöffnet.");
    }
    return QString();
}

// The ways the box offers, each only where it can work for this journal: the kept copies put
// back where that way would act (not over a file it cannot account for, not from a journal that
// does not name its whole change); a backup while there is one and its restore has not failed;
// setting the change aside only where there is no backup to take instead, as it opens files the
// change may have left half written.
QList<Ausweg> AuswegeAnbieten(bool kopienMoeglich, bool datenOrdner, const QString& sicherung, bool beiseiteMoeglich)
{
    QList<Ausweg> wege;
    if (kopienMoeglich)
        wege << Ausweg::Kopien;
    if (datenOrdner && !sicherung.isEmpty())
        wege << Ausweg::Sicherung;
    else if (datenOrdner && beiseiteMoeglich)
        wege << Ausweg::Beiseite;
    wege << Ausweg::Beenden;
    return wege;
}

// The whole list of a refused change's files, beside what the box says of it, in the
// "sicherungen" folder of the data folder `datenOrdner`: a text file named by the time its
// journal was last written, so that the same refusal shown again writes the same file. The
// box names at most a few files; this one names them all. Empty when it could not be written
// (*fehler: why).
QString DateilisteAblegen(const QString& datenOrdner, const QString& ordner, const JournalBericht& b, QString* fehler)
{
    QDateTime zeit = DateiGeaendert(QDir(ordner).filePath(b.journal));
    if (!zeit.isValid())
        zeit = QDateTime::currentDateTime();
    const QString name =
        QStringLiteral("Unterbrochene_Aenderung_%1_Dateien.txt").arg(zeit.toString(QStringLiteral("yyyyMMdd_hhmmss")));
    QStringList z;
    z << QStringLiteral("Unterbrochene Änderung der Daten im Ordner %1").arg(QDir::toNativeSeparators(ordner))
      << QStringLiteral("Änderung: %1")
             .arg(b.beschreibung.isEmpty() ? QStringLiteral("(im Protokoll nicht genannt)") : b.beschreibung)
      << QStringLiteral("Protokoll: %1").arg(QDir::toNativeSeparators(QFileInfo(QDir(ordner).filePath(b.journal)).absoluteFilePath()))
      << QStringLiteral("Protokoll zuletzt geschrieben: %1").arg(zeit.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")))
      << QStringLiteral("Abgelehnt, weil:") << b.fehler.split(QStringLiteral("\r\n")) << QString();
    if (b.dateien.isEmpty())
        z << QStringLiteral("Welche Dateien sie betrifft, ist ihrem Protokoll nicht zu entnehmen.");
    else
        z << QStringLiteral("Die Änderung betrifft %1 Dateien:").arg(b.dateien.size()) << b.dateien;
    // The backups folder is made from the data folder as held, and the list written into it as
    // opened, whatever is put at either name meanwhile.
    const OffenerOrdner daten = OffenerOrdner::oeffnen(datenOrdner);
    if (!daten) {
        if (fehler)
            *fehler = daten.fehler();
        return QString();
    }
    const OffenerOrdner sicherungen = OrdnerAnlegen(daten, QStringLiteral("sicherungen"), fehler);
    if (!sicherungen)
        return QString();
    AblageOrdnerGemacht(sicherungen.pfad());
    if (!TextDateiSchreiben(sicherungen, name, z, fehler))
        return QString();
    return sicherungen.datei(name);
}

BemerkungsfeldBenenner& bemerkungsfeldBenenner()
{
    static BemerkungsfeldBenenner b;
    return b;
}

// A part of a pupil's data as a message names it: his record ("Zeugnisdaten"), a remark file
// (its field, by its caption in his entry window where that is known), or a file all pupils
// share. `ordner` and `schueler`: the data folder and the pupil's record, for a remark file.
QString TeilName(const QString& datei, bool eigeneBemerkung, const QString& ordner = QString(),
                 const SchuelerSatz* schueler = nullptr)
{
    const QString name = QFileInfo(datei).fileName();
    if (eigeneBemerkung) {
        const int feld = QFileInfo(name).completeBaseName().section(QLatin1Char('_'), -1).toInt();
        if (const BemerkungsfeldBenenner& b = bemerkungsfeldBenenner())
            if (const QString n = b(ordner, schueler, name.left(1).toUpper(), feld); !n.isEmpty())
                return n;
        // The file counts its fields from 0, the user from 1.
        return QStringLiteral("Bemerkungstext %1").arg(feld + 1);
    }
    if (name.compare(QLatin1String("DZSN.DAT"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Zeugnis- und Stammdaten");
    if (name.compare(QLatin1String("BEMPERS.DAT"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("persönliche Bemerkungszeilen");
    if (name.compare(QLatin1String("DZSN.PNT"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Schülerverzeichnis");
    return name;
}

QString StandWort(JournalDateiStand::Stand s)
{
    switch (s) {
    case JournalDateiStand::Vorher: return QStringLiteral("wie vor der Änderung");
    case JournalDateiStand::Nachher: return QStringLiteral("wie von der Änderung geschrieben");
    case JournalDateiStand::Weder: return QStringLiteral("weder wie vor noch wie nach der Änderung (halb geschrieben oder seither geändert)");
    case JournalDateiStand::Fehlt: return QStringLiteral("fehlt");
    case JournalDateiStand::Leer: return QStringLiteral("leer");
    }
    return QString();
}

// What the remark file `pfad` holds, where that is not a text the window shows whole, from
// what is on disk: it cannot be read ("nicht zu laden" and why), holds no rich text, or breaks off
// before its end (written in part). Empty when nothing of that is found.
QString BemerkungBefund(const QString& pfad)
{
    const GeleseneDatei d = GewoehnlicheDateiLesen(pfad, GeteilteDateiHoechstens * 64);
    if (d.zustand == GeleseneDatei::Fehlt)
        return QString();
    if (d.zustand == GeleseneDatei::Fehler)
        return QStringLiteral("nicht zu laden: %1").arg(DateiLesenFehlerText(pfad));
    if (!d.gelesen())
        return QStringLiteral("nicht zu laden: %1").arg(d.grund);
    const QByteArray& t = d.inhalt;
    if (t.isEmpty())
        return QString();
    if (!t.trimmed().startsWith("{\\rtf"))
        return QStringLiteral("nicht zu laden: sie ist kein RTF-Dokument");
    // Its groups must close where the text ends: one written in part breaks off inside them.
    int tiefe = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char c = t.at(i);
        if (c == '\\')
            ++i; // an escaped brace or backslash
        else if (c == '{')
            ++tiefe;
        else if (c == '}')
            --tiefe;
    }
    if (tiefe > 0)
        return QStringLiteral("unvollständig: sie bricht mitten im Text ab (nur zum Teil geschrieben)");
    return QString();
}

// What each pupil of a change holds now, its files as they lie (the change set aside): one line
// per pupil, named as his record names him, saying which state he holds whole, or part by part
// where his parts differ. The pupils are those whose record (a part of DZSN.DAT) or remark file
// the change names; files no single pupil owns (the personal remark lines, the index) count for
// the one pupil of a change of one, and stand on a line of their own otherwise. `nurTeile`: the
// parts alone, each line the pupil with the parts of him the change holds ("Abel Eva, Klasse 4a:
// Zeugnis- und Stammdaten, ggf. ergänzende Bemerkungen."), all lines.
QStringList SchuelerStaende(const QString& ordner, const QList<JournalDateiStand>& staende, bool nurTeile = false)
{
    // A part of a pupil's data and what it holds now, in words; `pruefen`: the user must look at it.
    struct Teil {
        QString name;
        QString wort;
        bool pruefen = false;
    };
    const auto teil = [](const QString& name, JournalDateiStand::Stand stand) {
        // Neither state, or empty (a file made for what was never written): to be looked at.
        return Teil{name, StandWort(stand), stand == JournalDateiStand::Weder || stand == JournalDateiStand::Leer};
    };
    struct Schueler {
        QString name;
        QString familienname; // as remark file names carry it
        QString klasse;
        QList<Teil> teile;
        std::optional<SchuelerSatz> satz; // his record, where it was read
    };
    QList<Schueler> schueler;
    QList<Teil> gemeinsam;
    const auto finden = [&schueler](const QString& familienname, const QString& klasse) -> Schueler* {
        for (Schueler& x : schueler)
            if (NamensForm(x.familienname) == NamensForm(familienname) && NamensForm(x.klasse) == NamensForm(klasse))
                return &x;
        return nullptr;
    };
    // Records first, so that a remark file finds its pupil whatever the order of the entries.
    for (const JournalDateiStand& d : staende) {
        if (d.ab < 0 || QFileInfo(d.ziel).fileName().compare(QLatin1String("DZSN.DAT"), Qt::CaseInsensitive) != 0)
            continue;
        // Read only, and without a box of its own: the record file the change left is looked at
        // for the message, never made where it is missing; a record that cannot be read is named
        // by its number.
        SatzDatei datei;
        QByteArray roh;
        const qint64 nr = d.ab / SchuelerSatz::Laenge + 1;
        Schueler x;
        if (datei.oeffnen(QDir(ordner).filePath(d.ziel), SchuelerSatz::Laenge, true) && datei.lesen(nr, roh)) {
            SchuelerSatz satz;
            satz.setRoh(roh);
            x.familienname = SicherName(satz.text(SchuelerSatz::FAMILIENNAME).trimmed());
            x.klasse = SicherName(satz.text(SchuelerSatz::KLASSE).trimmed());
            x.name = QStringLiteral("%1 %2, Klasse %3")
                         .arg(satz.text(SchuelerSatz::FAMILIENNAME).trimmed(), satz.text(SchuelerSatz::RUFNAME).trimmed(),
                              satz.text(SchuelerSatz::KLASSE).trimmed());
            x.satz = satz;
        } else {
            x.name = QStringLiteral("Schüler im Satz %1").arg(nr);
        }
        x.teile.append(teil(TeilName(d.ziel, false), d.stand));
        schueler << x;
    }
    for (const JournalDateiStand& d : staende) {
        const QString name = QFileInfo(d.ziel).fileName();
        if (d.ab >= 0 && name.compare(QLatin1String("DZSN.DAT"), Qt::CaseInsensitive) == 0)
            continue;
        // A remark file: "<kind>_<class>_<position>_<family name>_<field>.RTF".
        const QStringList teile = QFileInfo(name).completeBaseName().split(QLatin1Char('_'));
        bool zahl = false;
        if (name.endsWith(QLatin1String(".RTF"), Qt::CaseInsensitive) && teile.size() >= 5
            && (teile.at(2).toInt(&zahl), zahl)) {
            const QString familienname = teile.mid(3, teile.size() - 4).join(QLatin1Char('_'));
            Schueler* x = finden(familienname, teile.at(1));
            if (!x) {
                schueler << Schueler{QStringLiteral("%1, Klasse %2").arg(familienname, teile.at(1)), familienname,
                                     teile.at(1), {}, std::nullopt};
                x = &schueler.last();
            }
            // A remark file that the window cannot show whole is named with why.
            Teil t = teil(TeilName(d.ziel, true, ordner, x->satz ? &*x->satz : nullptr), d.stand);
            if (!nurTeile && d.stand != JournalDateiStand::Leer && d.stand != JournalDateiStand::Fehlt) {
                if (const QString befund = BemerkungBefund(QDir(ordner).filePath(d.ziel)); !befund.isEmpty())
                    t = Teil{t.name, befund, true};
            }
            x->teile.append(t);
            continue;
        }
        gemeinsam.append(teil(TeilName(d.ziel, false), d.stand));
    }
    if (schueler.size() == 1) {
        schueler.first().teile += gemeinsam;
        gemeinsam.clear();
    }
    QStringList zeilen;
    if (nurTeile) {
        for (const Schueler& x : std::as_const(schueler)) {
            QStringList namen;
            for (const Teil& t : x.teile)
                namen << t.name;
            zeilen << QStringLiteral("%1: %2.").arg(x.name, namen.join(QStringLiteral(", ")));
        }
        for (const Teil& t : gemeinsam)
            zeilen << (schueler.isEmpty() ? QStringLiteral("%1.").arg(t.name)
                                          : QStringLiteral("%1 (aller Schüler der Änderung).").arg(t.name));
        return zeilen;
    }
    for (const Schueler& x : std::as_const(schueler)) {
        bool einheitlich = true;
        for (const Teil& t : x.teile)
            einheitlich = einheitlich && t.wort == x.teile.first().wort && !t.pruefen;
        if (einheitlich) {
            zeilen << QStringLiteral("%1: ganz %2.").arg(x.name, x.teile.first().wort);
            continue;
        }
        QStringList was;
        for (const Teil& t : x.teile)
            was << QStringLiteral("%1 %2").arg(t.name, t.wort);
        zeilen << QStringLiteral("%1: %2. Prüfen Sie diese Daten.").arg(x.name, was.join(QStringLiteral("; ")));
    }
    // A change of no pupil's data (a rebuild, an upgrade) names its files alone.
    for (const Teil& t : gemeinsam)
        zeilen << (schueler.isEmpty() ? QStringLiteral("%1: %2.").arg(t.name, t.wort)
                                      : QStringLiteral("%1 (aller Schüler der Änderung): %2.").arg(t.name, t.wort));
    if (zeilen.size() > JournalDateienGezeigt) {
        const qsizetype weitere = zeilen.size() - JournalDateienGezeigt;
        zeilen = zeilen.mid(0, JournalDateienGezeigt);
        zeilen << QStringLiteral("… und %1 weitere").arg(weitere);
    }
    return zeilen;
}

// What the data of the change whose journal `journal` lies in `ordner` hold now, read from
// the disk and the journal, pupil by pupil (SchuelerStaende); `alleGenannt`: every file the
// refusal `b` names stands in it. The refusal shows it before a way is chosen, the box after
// setting the change aside the same, so that the user chooses knowing what he keeps.
struct DatenStand {
    QStringList zeilen;
    bool alleGenannt = false;
};
DatenStand DatenStandLesen(const QString& ordner, const JournalBericht& b)
{
    const QList<JournalDateiStand> staende = JournalDateiStaende(ordner, b.journal);
    DatenStand d;
    d.zeilen = SchuelerStaende(ordner, staende);
    QSet<QString> gelesen;
    for (const JournalDateiStand& s : staende)
        gelesen.insert(s.ziel);
    d.alleGenannt = !d.zeilen.isEmpty()
        && std::all_of(b.dateien.cbegin(), b.dateien.cend(), [&](const QString& x) { return gelesen.contains(x); });
    return d;
}

QString DatenStandText(const DatenStand& d)
{
    return d.zeilen.isEmpty() ? QString()
                              : QStringLiteral("So stehen ihre Daten jetzt:\r\n") + d.zeilen.join(QStringLiteral("\r\n"));
}

// The refusal of a journal with its ways out; true when one of them was taken and the folder
// is to be looked at again, false when the user ends the program. Beside putting the kept
// copies back, the data folder offers its last backup, or, where there is none or it failed,
// setting the change aside and opening the data as they are.
bool AuswegAnbieten(const QString& ordner, const JournalBericht& b, bool datenOrdner, const QString& datPfad)
{
    const SicherungsAusweg& weg = sicherungsAusweg();
    QString listeFehler;
    const QString liste = DateilisteAblegen(datPfad.isEmpty() ? ordner : datPfad, ordner, b, &listeFehler);
    QString listeText;
    if (!liste.isEmpty())
        listeText = QStringLiteral("Die ganze Liste ihrer Dateien steht in %1.").arg(QDir::toNativeSeparators(liste));
    else if (b.dateien.size() > JournalDateienGezeigt)
        listeText = QStringLiteral("Die ganze Liste ihrer Dateien konnte nicht abgelegt werden: %1").arg(listeFehler);
    bool sicherungGescheitert = false;
    for (;;) {
        const QString sicherung = datenOrdner && !sicherungGescheitert && weg.beschreibung && weg.zurueckholen
            ? weg.beschreibung(ordner)
            : QString();
        const QList<Ausweg> wege =
            AuswegeAnbieten(JournalKopienMoeglich(ordner, b.journal), datenOrdner, sicherung, bool(weg.beiseitelegen));
        // Read again each time the box comes up: a way that failed may have left them otherwise.
        const DatenStand stand = datenOrdner ? DatenStandLesen(ordner, b) : DatenStand{};
        JournalBericht gezeigt = b;
        // Where each file stands with its state (a remark file as the field of its pupil), the
        // bare list of its names goes.
        if (stand.alleGenannt)
            gezeigt.dateien.clear();
        MessageRequest r;
        r.title = AnwendungsTitel;
        r.icon = MsgIcon::Critical;
        r.text = JournalMeldung(gezeigt, ordner);
        if (!stand.zeilen.isEmpty())
            r.text += QStringLiteral("\r\n") + DatenStandText(stand);
        if (!listeText.isEmpty())
            r.text += QStringLiteral("\r\n") + listeText;
        r.text += QStringLiteral("\r\n\r\nDanach gilt:");
        for (const Ausweg w : wege) {
            r.text += QStringLiteral("\r\n\"%1\": %2").arg(AuswegKnopf(w), AuswegFolge(w, sicherung, b.geaendertSeit));
            r.captions << AuswegKnopf(w);
        }
        r.buttons = wege.size() == 1 ? MsgButtons::Ok : wege.size() == 2 ? MsgButtons::OkCancel : MsgButtons::YesNoCancel;
        // Ending changes nothing: the default.
        r.defaultButton = int(wege.size());
        const MsgAnswer a = dialogs().message(r);
        const Ausweg gewaehlt = wege.value(msgButtonAnswers(r.buttons).indexOf(a), Ausweg::Beenden);
        switch (gewaehlt) {
        case Ausweg::Kopien: {
            // What the copies go back to, named as this box names it (a remark file by its
            // field), read while the journal still tells which pupil each file is of.
            const QList<JournalDateiStand> teile = datenOrdner ? JournalDateiStaende(ordner, b.journal)
                                                               : QList<JournalDateiStand>();
            const QStringList genannt = SchuelerStaende(ordner, teile, true);
            JournalBericht z = JournalKopienZuruecklegen(ordner, b.journal);
            if (z.ergebnis == JournalBericht::Zurueckgenommen) {
                if (!genannt.isEmpty() && teile.size() == z.dateien.size())
                    z.dateien = genannt;
                msgBox(JournalMeldung(z, ordner), AnwendungsTitel, MsgIcon::Information);
                return true;
            }
            msgBox((z.ergebnis == JournalBericht::Fehler
                        ? QStringLiteral("Das Zurücklegen der aufbewahrten Fassungen brach ab:")
                        : QStringLiteral("Die aufbewahrten Fassungen wurden nicht zurückgelegt:"))
                       + QStringLiteral("\r\n") + z.fehler,
                   AnwendungsTitel, MsgIcon::Critical);
            continue;
        }
        case Ausweg::Sicherung: {
            QString meldung;
            const bool ok = weg.zurueckholen(ordner, b.journal, &meldung);
            msgBox(meldung, AnwendungsTitel, ok ? MsgIcon::Information : MsgIcon::Critical);
            if (ok)
                return true;
            // Not offered again: the box goes on with the ways that are left.
            sicherungGescheitert = true;
            continue;
        }
        case Ausweg::Beiseite: {
            // What each pupil holds is read while the journal still tells what the change wrote.
            const DatenStand staende = DatenStandLesen(ordner, b);
            QString meldung;
            if (!weg.beiseitelegen(ordner, b.journal, &meldung)) {
                msgBox(meldung, AnwendungsTitel, MsgIcon::Critical);
                continue;
            }
            // What the user must look at: the change (it names the pupil of a save) and what each
            // of its pupils now holds.
            QString text = QStringLiteral("Die unterbrochene Änderung der Daten%1 wurde beiseitegelegt; die Daten "
                                          "werden geöffnet, wie sie sind.")
                               .arg(b.beschreibung.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(b.beschreibung));
            if (!staende.zeilen.isEmpty())
                text += QStringLiteral("\r\n") + DatenStandText(staende);
            else
                text += QStringLiteral("\r\nWelche Daten sie betrifft, ist ihrem Protokoll nicht zu entnehmen; "
                                       "prüfen Sie die zuletzt bearbeiteten Daten.");
            msgBox(text + QStringLiteral("\r\n") + meldung, AnwendungsTitel, MsgIcon::Warning);
            return true;
        }
        case Ausweg::Beenden:
            return false;
        }
        return false;
    }
}

// A change of several files that a killed program left half done is finished (or taken
// back) before anything is read, so that the set is wholly as before or wholly changed; the
// user is told. The program folder holds record files of its own (SCHL). False when one could
// not be finished; *abgelehnt when a journal was refused (the data set must not be opened).
bool AenderungenWiederherstellen(const VlGlobal& g, bool nurNebendateien, bool* abgelehnt)
{
    QStringList ordner;
    for (const QString& o : {g.DatPfad, g.PrgPfad}) {
        if (!o.isEmpty() && !ordner.contains(QDir::cleanPath(o)))
            ordner << QDir::cleanPath(o);
    }
    bool ok = true;
    for (const QString& o : ordner) {
        // A way out taken, the folder is looked at again: another journal may wait there.
        for (;;) {
            const JournalBericht b = JournalWiederherstellen(o, nullptr, nurNebendateien);
            const QString text = JournalMeldung(b, o);
            if (text.isEmpty())
                break;
            if (b.ergebnis == JournalBericht::Abgelehnt) {
                if (AuswegAnbieten(o, b, o == QDir::cleanPath(g.DatPfad), g.DatPfad))
                    continue;
                if (abgelehnt)
                    *abgelehnt = true;
                return false;
            }
            const bool fehler = b.ergebnis == JournalBericht::Fehler;
            ok = ok && !fehler;
            msgBox(text, AnwendungsTitel, fehler ? MsgIcon::Critical : MsgIcon::Information);
            break;
        }
    }
    if (ok && laufresteEntfernen())
        laufresteEntfernen()(g);
    return ok;
}

// The changes left by programs that are gone, waiting in the data folder or the program
// folder (the running changes of other programs are theirs to finish): "<folder>/<journal>".
QStringList WartendeJournale(const VlGlobal& g)
{
    QStringList out;
    QStringList ordner;
    for (const QString& o : {g.DatPfad, g.PrgPfad}) {
        if (o.isEmpty() || ordner.contains(QDir::cleanPath(o)))
            continue;
        ordner << QDir::cleanPath(o);
        for (const QString& j : VerwaisteJournale(o))
            out << QDir(o).filePath(j);
    }
    return out;
}

bool JournalDa(const VlGlobal& g) { return !WartendeJournale(g).isEmpty(); }

// The changes in the data or program folder that are neither known to run nor left over (their
// lock cannot be tested, or it is held by a program that cannot be in a change): said in a box,
// and the data set is not opened over them. False when there are such changes.
bool UnbestimmteAenderungenMelden(const VlGlobal& g)
{
    QStringList z;
    QStringList ordner;
    for (const QString& o : {g.DatPfad, g.PrgPfad}) {
        if (o.isEmpty() || ordner.contains(QDir::cleanPath(o)))
            continue;
        ordner << QDir::cleanPath(o);
        for (const JournalLage& l : JournalLagen(QDir::cleanPath(o)))
            if (l.lage.art == AenderungsLage::Unbestimmt)
                z << JournalUnbestimmtText(QDir::cleanPath(o), l);
    }
    if (z.isEmpty())
        return true;
    z << QStringLiteral("Die Daten werden nicht geöffnet, damit nichts über eine halb ausgeführte Änderung geschrieben "
                        "wird.");
    msgBox(z.join(QStringLiteral("\r\n\r\n")), AnwendungsTitel, MsgIcon::Critical);
    return false;
}

// The waiting changes, one line each: the change in the user's words, never the journal's
// file name.
QStringList WartendeAenderungen(const VlGlobal& g)
{
    QStringList z;
    for (const QString& j : WartendeJournale(g)) {
        const QFileInfo fi(j);
        const QString was = JournalBeschreibung(fi.path(), fi.fileName());
        z << QStringLiteral("Im Ordner %1 wartet eine unterbrochene Änderung der Daten%2.")
                 .arg(QDir::toNativeSeparators(fi.path()), was.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(was));
    }
    return z;
}

// A waiting change that could not be dealt with because the data set is not this program's
// alone: named with why; nothing is opened. A program that is gone, whose lock or
// registration the user chose to keep, is named as what it is: no program there to end.
void WartendeAenderungMelden(const VlGlobal& g, const QList<Teilnehmer>& halter)
{
    QStringList wer;
    QStringList behalten;
    for (const Teilnehmer& t : halter) {
        if (t.behalten) {
            const bool sperre = QFileInfo(t.datei).fileName().compare(mehrplatz::SperrDatei, Qt::CaseInsensitive) == 0;
            behalten << (sperre ? QStringLiteral("Die Sperre des Datenbestands stammt von %1, einem Programm, das "
                                                 "nicht mehr läuft. Sie haben gewählt, sie nicht aufzuheben; solange "
                                                 "sie besteht, bleibt der Datenbestand geschlossen.")
                                : QStringLiteral("Die Anmeldung von %1 stammt von einem Programm, das nicht mehr läuft. "
                                                 "Sie haben gewählt, sie nicht zu entfernen; solange sie besteht, bleibt "
                                                 "der Datenbestand geschlossen."))
                             .arg(t.beschreibung());
        } else if (!t.benutzer.isEmpty() || !t.rechner.isEmpty()) {
            wer << QStringLiteral("  ") + t.beschreibung();
        }
    }
    QStringList z = WartendeAenderungen(g);
    if (!wer.isEmpty() || behalten.isEmpty())
        z << QStringLiteral("Sie kann nur abgeschlossen werden, solange kein anderes Programm den Datenbestand geöffnet "
                            "hat; bis dahin werden die Daten nicht geöffnet.");
    z << behalten;
    if (!wer.isEmpty()) {
        z << QStringLiteral("Der Datenbestand ist geöffnet von:") << wer
          << QStringLiteral("Beenden Sie dort das Programm und öffnen Sie die Daten dann erneut.");
    } else if (!behalten.isEmpty()) {
        z << QStringLiteral("Läuft dort wirklich kein Programm mehr, öffnen Sie die Daten erneut und antworten Sie auf "
                            "die Frage mit \"Ja\".");
    } else {
        z << QStringLiteral("Ein anderes Programm ändert den Datenbestand gerade. Öffnen Sie die Daten gleich noch "
                            "einmal.");
    }
    msgBox(z.join(QStringLiteral("\r\n")), AnwendungsTitel, MsgIcon::Critical);
}

// What taking the write lock did with changes other programs left over in the data folder
// (records/dienste/Mehrplatz.h), told by the load once each. What was finished or taken back
// is told at once. A change that failed there still waits, and the load goes on to try it again
// itself and says how that ended: its failure is held, and told only where the load stops
// before that (or where no change waits any more).
class AufnahmeBefund {
public:
    explicit AufnahmeBefund(const VlGlobal& g)
        : m_ordner(QDir::cleanPath(g.DatPfad))
    {
    }
    // Where taking the lock puts its reports.
    QList<JournalBericht>* ablage() { return &m_neu; }

    // Tells what was finished or taken back since last asked; the failures of the last time the
    // lock was taken are then those held (an earlier failure was tried again then).
    void erfolgeMelden()
    {
        if (m_neu.isEmpty())
            return;
        QList<JournalBericht> erfolge;
        for (const JournalBericht& b : std::as_const(m_neu)) {
            QList<JournalBericht> alle{b};
            alle.first().weitere.clear();
            alle += b.weitere;
            m_fehler.clear();
            for (const JournalBericht& e : std::as_const(alle)) {
                if (e.ergebnis == JournalBericht::Fehler)
                    m_fehler << e;
                else if (e.ergebnis != JournalBericht::Nichts && e.ergebnis != JournalBericht::Abgelehnt)
                    erfolge << e; // a refused one is the load's own to offer its ways out for
            }
        }
        m_neu.clear();
        melden(erfolge, MsgIcon::Information);
    }
    // Tells the failures held; false when there were any.
    bool fehlerMelden()
    {
        erfolgeMelden();
        const bool keine = m_fehler.isEmpty();
        melden(m_fehler, MsgIcon::Critical);
        m_fehler.clear();
        return keine;
    }
    // The load's own recovery has tried them again and said how that ended.
    void fehlerVergessen()
    {
        erfolgeMelden();
        m_fehler.clear();
    }

private:
    void melden(QList<JournalBericht> berichte, MsgIcon icon) const
    {
        if (berichte.isEmpty())
            return;
        JournalBericht b = berichte.takeFirst();
        b.weitere = berichte;
        msgBox(JournalMeldung(b, m_ordner), AnwendungsTitel, icon);
    }

    QString m_ordner;
    QList<JournalBericht> m_neu;
    QList<JournalBericht> m_fehler;
};

// A change that still waits after the recovery, though no message said why (its program died
// while this load waited for the write lock, after the load had looked for left-over changes).
void UnerklaertWartendMelden(const VlGlobal& g)
{
    QStringList z = WartendeAenderungen(g);
    z << QStringLiteral("Sie konnte bei diesem Öffnen nicht abgeschlossen werden; die Daten werden nicht geöffnet, "
                        "damit nichts auf halb geänderten Dateien aufbaut. Öffnen Sie die Daten erneut.");
    msgBox(z.join(QStringLiteral("\r\n")), AnwendungsTitel, MsgIcon::Critical);
}

} // namespace

void setSicherungsAusweg(SicherungsAusweg weg) { sicherungsAusweg() = std::move(weg); }
void setLaufresteEntfernen(std::function<void(const VlGlobal& g)> entfernen) { laufresteEntfernen() = std::move(entfernen); }

void setBemerkungsfeldBenenner(BemerkungsfeldBenenner benenner) { bemerkungsfeldBenenner() = std::move(benenner); }

namespace {
LadeErgebnis datensatzLaden(VlGlobal& g, QString* verschoben);
} // namespace

LadeErgebnis LadeDaten(VlGlobal& g, QString* verschoben)
{
    g.DatensatzGeladen = false;
    const LadeErgebnis e = datensatzLaden(g, verschoben);
    g.DatensatzGeladen = e != LadeErgebnis::Beenden;
    return e;
}

namespace {

LadeErgebnis datensatzLaden(VlGlobal& g, QString* verschoben)
{
    // From here on every file of the folder is reached from the folder, never through a link
    // on the way or at its name that leads out of it (platform/journal/Datenordner.h).
    // The folder is opened here once and held until the set is closed. A set loaded again while
    // its folder is still held (DatensatzSchliessenImOrdner) goes on in the folder held: never
    // in another one put at its name meanwhile, which is not opened at all (its caller names it,
    // DatenordnerVerschobenText, and offers another data set).
    if (DatensatzImOrdnerGeschlossen(g) && DatenordnerGehalten(g.DatPfad)) {
        if (const QString text = DatenordnerVerschobenText(g.DatPfad); !text.isEmpty()) {
            if (verschoben)
                *verschoben = text;
            return LadeErgebnis::Beenden;
        }
    } else if (const QString grund = DatenordnerEintragen(g.DatPfad); !grund.isEmpty()) {
        msgBox(grund, AnwendungsTitel, MsgIcon::Critical);
        return LadeErgebnis::Beenden;
    }
    // 0. What an interrupted change left. Only the changes whose lock is free are left over
    // (platform/journal/Journal.h); they are finished or taken back under the write lock. A
    // journal that stays (damaged, not fitting the folder, or meeting a file changed since) is
    // refused with nothing changed, and the data set is not opened: working on it would build
    // on files half as they were. Its ways out need the data set to itself; when that is
    // refused the journal stays for a later load.
    bool wiederhergestellt = false;
    bool abgelehnt = false;
    bool gemeldet = false; // a box said why a change could not be finished
    MehrplatzJournalAufnahmeEinrichten(g);
    bool wartet = false;
    // Every time the load takes the write lock, what that did with changes left over comes
    // here rather than into a box of its own, so that a change that fails is reported once.
    AufnahmeBefund befund(g);
    {
        // Taking the write lock finishes or takes back what programs left over that can be
        // acted on (records/dienste/Mehrplatz.h). Without the data set to itself a load then only
        // sweeps side files of programs that are gone.
        const Schreibsperre sperre(g, befund.ablage());
        // A lock that can be neither waited for nor lifted: its box has said why.
        if (!sperre && sperre.gemeldet())
            return LadeErgebnis::Beenden;
        // Decided with the write lock held where it could be taken: its holder knows that no
        // other program's change of the data set runs.
        if (!UnbestimmteAenderungenMelden(g)) {
            befund.fehlerMelden();
            return LadeErgebnis::Beenden;
        }
        wartet = JournalDa(g);
        if (wartet && !sperre) {
            // Refused (its holder busy, or a lock of a program that is gone kept by the user's
            // "Nein"): exclusive use would be refused by that lock as well, after the same
            // question once more. The set stays closed, and the user is told why.
            WartendeAenderungMelden(g, {sperre.halter()});
            return LadeErgebnis::Beenden;
        }
        if (!wartet) {
            const bool ohneFehler = befund.fehlerMelden();
            wiederhergestellt = (!sperre || AenderungenWiederherstellen(g, true, nullptr)) && ohneFehler;
        } else {
            befund.erfolgeMelden();
        }
    }
    if (wartet) {
        const Alleinnutzung allein(g, QStringLiteral("Das Abschließen einer unterbrochenen Änderung"), befund.ablage());
        if (!allein) {
            // The set stays closed: opened now, it would show files half changed. A change that
            // failed under the write lock says why first.
            befund.fehlerMelden();
            if (!allein.gemeldet())
                WartendeAenderungMelden(g, allein.halter());
            return LadeErgebnis::Beenden;
        }
        if (!UnbestimmteAenderungenMelden(g)) {
            befund.fehlerMelden();
            return LadeErgebnis::Beenden;
        }
        befund.fehlerVergessen();
        wiederhergestellt = AenderungenWiederherstellen(g, false, &abgelehnt);
        // Refused or failed: reported; the check below keeps the set closed.
        gemeldet = !wiederhergestellt;
    }
    // No data set opens while a journal waits in its folder: one that was refused or could not
    // be finished was reported; any other is reported here.
    if (abgelehnt)
        return LadeErgebnis::Beenden;
    if (JournalDa(g)) {
        if (!gemeldet)
            UnerklaertWartendMelden(g);
        return LadeErgebnis::Beenden;
    }

    // 1. The pupil selection box must not go on showing pupils of another data set.
    if (g.KlLstZSchliessen)
        g.KlLstZSchliessen(g);

    // Other programs on this data set see this one from now on; a rebuild another program
    // is running is waited for, so that nothing is read half-swapped (records/dienste/Mehrplatz.h).
    AnwesenheitMelden(g);

    // 2. The shared tables, empty.
    g.MaskenFelder.clear();
    g.MaskenWerte.fill(QString());
    g.KlListeCodes.fill(0);
    g.KlSchuelerSatzNr.assign(201, 0);
    g.KlSchuelerAnz = 0; // the list it counted is gone
    g.ZeugnisTeile.fill(QString());
    AusgabeZustand(g).AusgabeGeraet.fill(0);

    // 3. The grade words.
    g.NotenWorte = NotenWorteTexte();

    // 4. The kept-open files; those of a load before are given back first.
    for (qint16* nr : {&g.DateiNrALDATZ, &g.DateiNrKLALISTN}) {
        if (*nr > 0)
            g.Dateien.schliessen(*nr);
        *nr = 0;
    }
    if (!StammDateienOeffnen(g))
        return LadeErgebnis::Beenden;

    // 5. The school record.
    bool alles = SatzLesen(g, g.DateiNrALDATZ, 1, g.AktSchule);

    // 6. The class directory.
    if (!KlVerzLaden(g))
        return LadeErgebnis::Beenden;

    // 7. The indexes, in this order.
    alles = LadePntSCHL(g) && alles;
    alles = LadePntDZSN(g) && alles;
    alles = LadePntFaecher(g) && alles;
    alles = LadeFaecher(g) && alles; // the subject table, through the index just loaded
    alles = LadePntTrenn(g) && alles;
    alles = LadePntFspSt(g) && alles;
    alles = BemZeigerLaden(g) && alles;
    alles = BemSlZeigerLaden(g) && alles;
    alles = LadePntFTexte(g) && alles;
    alles = LadePntZForm(g) && alles;
    return alles && wiederhergestellt ? LadeErgebnis::Geladen : LadeErgebnis::Fehler;
}

} // namespace

void ZeugnisTeileAusSatz(const SchuelerSatz& s, std::array<QString, 31>& t)
{
    using S = SchuelerSatz;
    auto z = [&s](ZTeil teil) { return s.zeugnisdaten(teil); };
    auto nullWennLeer = [](QString c) { return c == QLatin1String(" ") ? QStringLiteral("0") : c; };
    t[0].clear();
    t[1] = z(S::Z_ZEUGNISART);
    t[2] = z(S::Z_FAECHERSPIEG);
    t[3] = z(S::Z_NOTEN);
    t[4] = z(S::Z_NOTEN_WPFL);
    t[5] = z(S::Z_NOTEN_WF);
    t[6] = z(S::Z_KLASSENZIEL);
    t[7] = z(S::Z_SPORTBEFR);
    t[8] = z(S::Z_EIGENEBEM1);
    t[9] = z(S::Z_BEM1ANZ);
    t[10] = z(S::Z_BEM1LISTE);
    t[11] = z(S::Z_BEM2ANZ);
    t[12] = z(S::Z_BEM2LISTE);
    t[13] = z(S::Z_ART);
    t[14] = z(S::Z_EIGENEBEM2);
    t[15] = s.text(S::VERSAEUMNISSE);
    t[16] = s.text(S::UNENTSCHULDIGT);
    t[17] = s.text(S::EIGNUNG1);
    t[18] = s.text(S::EIGNUNG2);
    t[19] = s.text(S::EIGNUNG3);
    t[20] = s.text(S::EIGNUNG4);
    t[21] = s.text(S::DURCHSCHNITT);
    t[22] = s.text(S::EIGNUNG5);
    t[23] = s.text(S::EIGNUNG6);
    t[24] = s.text(S::EIGNUNG7);
    t[25] = nullWennLeer(z(S::Z_LEGASTHENIE));
    t[26] = nullWennLeer(z(S::Z_LRS));
    t[27] = z(S::Z_FSABGELEGT1);
    t[28] = z(S::Z_FSABGELEGT2);
    t[29] = z(S::Z_FSABGELEGT3);
    t[30] = z(S::Z_FSABGELEGT4);
}

namespace {

// Writes `teil` into `z` at the 1-based position as far as it reaches, at most `breite`
// characters: a shorter part leaves the rest as it was.
void einsetzen(QString& z, int pos, int breite, const QString& teil)
{
    const qsizetype n = std::min<qsizetype>(breite, teil.size());
    z.replace(pos - 1, n, teil.left(n));
}

} // namespace

QString ZeugnisdatenFuegen(ZeugnisFuegung art, const QString& gespeichert, const std::array<QString, 31>& t)
{
    using S = SchuelerSatz;
    constexpr int laenge = 219;
    QString z = art == ZeugnisFuegung::Ganz ? QString(laenge, QLatin1Char(' '))
                                            : gespeichert.left(laenge).leftJustified(laenge, QLatin1Char(' '));
    auto setze = [&z](ZTeil teil, const QString& wert) { einsetzen(z, teil.pos, teil.len, wert); };
    setze(S::Z_ZEUGNISART, t[1]);
    setze(S::Z_FAECHERSPIEG, t[2]);
    setze(S::Z_NOTEN, t[3]);
    if (art == ZeugnisFuegung::Teilweise) {
        setze(S::Z_KLASSENZIEL, t[6]);
        setze(S::Z_SPORTBEFR, t[7]);
        return z;
    }
    setze(S::Z_NOTEN_WPFL, t[4]);
    setze(S::Z_NOTEN_WF, t[5]);
    setze(S::Z_KLASSENZIEL, t[6]);
    setze(S::Z_SPORTBEFR, t[7]);
    setze(S::Z_EIGENEBEM1, t[8]);
    setze(S::Z_BEM1ANZ, t[9]);
    setze(S::Z_BEM1LISTE, t[10]);
    setze(S::Z_BEM2ANZ, t[11]);
    // The second slot list reaches into the given-up flags, which are written after it.
    setze(ZTeil{S::Z_BEM2LISTE.pos, 48}, t[12]);
    setze(S::Z_ART, t[13]);
    setze(S::Z_EIGENEBEM2, t[14]);
    setze(S::Z_LEGASTHENIE, t[25]);
    setze(S::Z_LRS, t[26]);
    setze(S::Z_FSABGELEGT1, t[27]);
    setze(S::Z_FSABGELEGT2, t[28]);
    setze(S::Z_FSABGELEGT3, t[29]);
    setze(S::Z_FSABGELEGT4, t[30]);
    return z;
}

void ZeugnisTeileInSatz(ZeugnisFuegung art, const std::array<QString, 31>& teile, SchuelerSatz& s)
{
    constexpr ZTeil ganz{1, 219};
    s.setZeugnisdaten(ganz, ZeugnisdatenFuegen(art, s.zeugnisdaten(ganz), teile));
}

bool SchuelerLesen(VlGlobal& g, qint16 n)
{
    if (n < 1 || n > g.KlSchuelerAnz || size_t(n) >= g.KlSchuelerSatzNr.size())
        return false;
    const qint16 r = g.KlSchuelerSatzNr[size_t(n)];
    zeiger::Datendatei d;
    if (!d.lesenOeffnen(zeiger::DatenOrt(g, ZeigerArt::DZSN), SchuelerSatz::Laenge))
        return false;
    QByteArray satz;
    if (!d.lesen(r, satz, zeiger::LeerSatz(ZeigerArt::DZSN)))
        return false;
    g.AktSchueler.setRoh(satz);
    ZeugnisTeileAusSatz(g.AktSchueler, g.ZeugnisTeile);
    return true;
}

bool DruckerVorhanden() { return !printer().deviceName().isEmpty(); }

} // namespace velto
