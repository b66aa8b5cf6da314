#include "shell/wartung/Bausteintextdatei.h"
#include "platform/journal/Ausgabe.h"

#include "platform/dialogs/Dialogs.h"
#include "records/Dateinamen.h"
#include "platform/codepage/CodePage.h"
#include "records/ListenLeser.h"
#include "records/dienste/Mehrplatz.h"
#include "records/Texte.h"
#include "platform/journal/DateiLesen.h"

#include <QDir>
#include <QFile>

namespace velto {

namespace {

const QString kTitel = QStringLiteral("Externes Zeugnisprogramm");
const QString kCrLf = QStringLiteral("\r\n");
constexpr int kFormen[4] = {BemerkSatz::BEM_MAENNLICH1, BemerkSatz::BEM_WEIBLICH1, BemerkSatz::BEM_MAENNLICH2,
                            BemerkSatz::BEM_WEIBLICH2};

const FeldInfo& feld(int f) { return BemerkSatz::felder()[size_t(f)]; }

QByteArray ohneBlanks(QByteArray b)
{
    qsizetype a = 0;
    while (a < b.size() && b.at(a) == ' ')
        ++a;
    qsizetype e = b.size();
    while (e > a && b.at(e - 1) == ' ')
        --e;
    return b.mid(a, e - a);
}

void zeige(const WartungsUmgebung& u, const QString& text)
{
    if (u.status)
        u.status(text);
}

// An item in double quotes; a double quote inside is written twice.
QByteArray inAnfuehrungszeichen(QByteArray wert)
{
    wert.replace("\"", "\"\"");
    return '"' + wert + '"';
}

// Key and group go as stored, without quotes, as long as reading them back gives the same
// field; otherwise (a comma, a double quote or a line break in them, blanks in front) they
// are quoted, so that every key and group the library can hold comes back.
QByteArray schluesselElement(const QByteArray& wert, int breite)
{
    ListenLeser leser(wert + "\r\n");
    leser.setVerdoppelteAnfuehrungszeichen(true);
    QString gelesen;
    leser.element(gelesen);
    const bool unveraendert = leser.amEnde() && !leser.elementVerkuerzt()
        && codepage::toCp1252(gelesen.leftJustified(breite, QLatin1Char(' '), true)) == wert;
    return unveraendert ? wert : inAnfuehrungszeichen(wert);
}

// A module as the messages of the import name it: "Nr. 3 (Schlüssel "AB")", or "Nr. 3"
// without a key.
QString bausteinName(int nr, const QString& schluessel)
{
    const QString s = schluessel.trimmed();
    return s.isEmpty() ? QStringLiteral("Nr. %1").arg(nr) : QStringLiteral("Nr. %1 (Schlüssel \"%2\")").arg(nr).arg(s);
}

QString liste(const QStringList& namen)
{
    constexpr int kZeilen = 20;
    QStringList out;
    for (int i = 0; i < namen.size() && i < kZeilen; ++i)
        out << QStringLiteral("   ") + namen.at(i);
    if (namen.size() > kZeilen)
        out << QStringLiteral("   ... und %1 weitere").arg(namen.size() - kZeilen);
    return out.join(kCrLf);
}

bool ueberschreibenFragen(const QString& text)
{
    return msgBox(text + QLatin1Char('\n') + QStringLiteral("Soll sie überschrieben werden?"), QString(), MsgIcon::None,
                  MsgButtons::YesNo, 2)
        == MsgAnswer::Yes;
}

} // namespace

QByteArray BausteinTextErzeugen(const QByteArray& bemerkDat)
{
    QByteArray out;
    const int n = int(bemerkDat.size() / BemerkSatz::Laenge);
    const FeldInfo& fk = feld(BemerkSatz::BEM_SCHLUESSEL);
    const FeldInfo& fg = feld(BemerkSatz::BEM_GRUPPE);
    for (int i = 0; i < n; ++i) {
        const QByteArray satz = bemerkDat.mid(qsizetype(i) * BemerkSatz::Laenge, BemerkSatz::Laenge);
        if (satz.at(0) == '*')
            continue; // a deleted module would come back to life in the import
        out += schluesselElement(satz.mid(fk.offset, fk.width), fk.width) + "\r\n";
        out += schluesselElement(satz.mid(fg.offset, fg.width), fg.width) + "\r\n";
        for (int f : kFormen)
            out += inAnfuehrungszeichen(ohneBlanks(satz.mid(feld(f).offset, feld(f).width))) + "\r\n";
    }
    return out;
}

bool BausteinTextLesen(const QByteArray& text, BausteinTextInhalt& inhalt)
{
    inhalt = BausteinTextInhalt{};
    ListenLeser leser(text);
    leser.setVerdoppelteAnfuehrungszeichen(true);
    QStringList elemente;
    QList<bool> verkuerzt;
    QList<bool> amKomma;
    while (!leser.amEnde()) {
        QString e;
        leser.element(e);
        elemente << e;
        verkuerzt << leser.elementVerkuerzt();
        amKomma << leser.elementEndeteAmKomma();
    }
    // Empty lines after the last block are no module.
    while (elemente.size() % 6 != 0 && elemente.last().isEmpty() && !verkuerzt.last()) {
        elemente.removeLast();
        verkuerzt.removeLast();
        amKomma.removeLast();
    }
    if (elemente.size() % 6 != 0) {
        inhalt.restElemente = int(elemente.size() % 6);
        // Every item of an exported file has a line of its own and ends at its closing quote:
        // the first module where one does not is where the items began to shift. Without
        // such a module the file simply ends inside its last one.
        qsizetype i = 0;
        while (i < elemente.size() && !verkuerzt.at(i) && !amKomma.at(i))
            ++i;
        const qsizetype block = (i < elemente.size() ? i : elemente.size() - 1) / 6;
        inhalt.fehlerBaustein = int(block) + 1;
        inhalt.fehlerVerschoben = i < elemente.size();
        inhalt.fehlerSchluessel = elemente.at(block * 6);
        return false;
    }

    const int breiten[6] = {feld(BemerkSatz::BEM_SCHLUESSEL).width, feld(BemerkSatz::BEM_GRUPPE).width,
                            feld(kFormen[0]).width, feld(kFormen[1]).width, feld(kFormen[2]).width,
                            feld(kFormen[3]).width};
    for (qsizetype b = 0; b < elemente.size(); b += 6) {
        BemerkSatz s;
        s.setText(BemerkSatz::BEM_STATUS, QStringLiteral(" "));
        s.setText(BemerkSatz::BEM_SCHLUESSEL, AnsiGross(elemente.at(b)));
        s.setText(BemerkSatz::BEM_GRUPPE, elemente.at(b + 1));
        for (int f = 0; f < 4; ++f)
            s.setText(kFormen[f], elemente.at(b + 2 + f));
        bool gekuerzt = false;
        for (int k = 0; k < 6; ++k)
            gekuerzt = gekuerzt || verkuerzt.at(b + k) || elemente.at(b + k).size() > breiten[k];
        if (gekuerzt) {
            const QString name = s.wert(BemerkSatz::BEM_SCHLUESSEL);
            inhalt.gekuerzt << (name.isEmpty() ? QStringLiteral("Baustein %1").arg(b / 6 + 1) : name);
        }
        inhalt.bausteine << s;
    }
    return true;
}

QByteArray BausteinDaten(const QList<BemerkSatz>& bausteine)
{
    QByteArray d;
    d.reserve(bausteine.size() * BemerkSatz::Laenge);
    for (const BemerkSatz& s : bausteine)
        d += s.roh();
    return d;
}

FileRequest BausteinDateiDialog(const VlGlobal& g, const QString& titel)
{
    FileRequest r;
    r.title = titel;
    QString ordner = g.DatPfad;
    if (ordner.size() >= 3 && (ordner.endsWith(QLatin1Char('/')) || ordner.endsWith(QLatin1Char('\\'))))
        ordner.chop(1);
    r.directory = ordner;
    r.fileName = QStringLiteral("bem.txt");
    r.filter = QStringLiteral("Text Dateien (*.txt);;Alle Dateien (*.*)");
    return r;
}

bool TextdateiAusBausteinen(VlGlobal& g, const WartungsUmgebung& u)
{
    const QString pfad = dialogs().saveFile(BausteinDateiDialog(g, QStringLiteral("Erzeugen Textdatei aus Textbausteine")));
    if (pfad.isEmpty())
        return false;
    if (QFile::exists(pfad) && !ueberschreibenFragen(QStringLiteral("Die Datei %1 existiert bereits!").arg(pfad)))
        return false;

    zeige(u, QStringLiteral("Erstelle Sicherungsdatei"));
    const QString bemerkPfad = ZeigerDatenPfad(g, ZeigerArt::Bemerk);
    // A missing module file gives an empty text file; what stands there and is no plain file
    // (a pipe, a device) is named, never waited on.
    const GeleseneDatei bemerk = GewoehnlicheDateiLesen(bemerkPfad, SatzdateiHoechstens(BemerkSatz::Laenge));
    if (!bemerk.gelesen() && bemerk.zustand != GeleseneDatei::Fehlt) {
        zeige(u, QString());
        msgBox(QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2.").arg(QDir::toNativeSeparators(bemerkPfad), bemerk.grund),
               kTitel, MsgIcon::Critical);
        return false;
    }
    zeige(u, QStringLiteral("Erstelle Textdatei. Bitte warten....."));
    const QByteArray text = BausteinTextErzeugen(bemerk.inhalt);

    // An output file as every other: written new beside its place and renamed over what stood
    // there, which is neither read (a file of a gigabyte there costs nothing) nor written through.
    const QFileInfo ziel(pfad);
    QString fehler;
    const AusgabeOrdner ordner = AusgabeOrdner::oeffnen(ziel.absolutePath(), QString(), false);
    const bool ok = ordner ? ordner.schreiben(ziel.fileName(), text, &fehler) : (fehler = ordner.fehler(), false);
    zeige(u, QString());
    if (!ok) {
        msgBox(QStringLiteral("Die Textdatei %1 konnte nicht geschrieben werden.").arg(pfad) + kCrLf + fehler, kTitel,
               MsgIcon::Critical);
        return false;
    }
    return true;
}

bool BausteineAusTextdatei(VlGlobal& g, const WartungsUmgebung& u)
{
    const QString bemerkPfad = ZeigerDatenPfad(g, ZeigerArt::Bemerk);
    if (QFile::exists(bemerkPfad)
        && !ueberschreibenFragen(QStringLiteral("Eine Textbausteinedatei %1 existiert bereits!").arg(bemerkPfad)))
        return false;
    const QString pfad = dialogs().openFile(BausteinDateiDialog(g, QStringLiteral("Erzeugen Textbausteine aus Textdatei")));
    if (pfad.isEmpty())
        return false;
    // The pupils' module references are rewritten: no other program may hold them meanwhile.
    const Alleinnutzung allein(g, QStringLiteral("Das Einlesen der Textbausteine"));
    if (!allein)
        return false;

    const GeleseneDatei gelesen = GewoehnlicheDateiLesen(pfad, EingabeHoechstens);
    if (!gelesen.gelesen()) {
        msgBox(QStringLiteral("Die Textdatei %1 konnte nicht gelesen werden: %2.")
                   .arg(QDir::toNativeSeparators(pfad),
                        gelesen.zustand == GeleseneDatei::Fehlt ? QStringLiteral("sie ist nicht vorhanden") : gelesen.grund),
               kTitel, MsgIcon::Critical);
        return false;
    }
    const QByteArray& text = gelesen.inhalt;

    zeige(u, QStringLiteral("Erstelle Sicherungsdatei"));
    BausteinTextInhalt inhalt;
    if (!BausteinTextLesen(text, inhalt)) {
        zeige(u, QString());
        const QString name = bausteinName(inhalt.fehlerBaustein, inhalt.fehlerSchluessel);
        const QString grund = inhalt.fehlerVerschoben
            ? QStringLiteral("Die Textdatei %1 kann nicht gelesen werden: im Baustein %2 steht Text hinter einem "
                             "schließenden Anführungszeichen oder ein Komma außerhalb von Anführungszeichen, danach "
                             "passen die Zeilen nicht mehr zu Bausteinen von 6 Zeilen.")
                  .arg(pfad, name)
            : QStringLiteral("Die Textdatei %1 ist unvollständig: ihr letzter Baustein, %2, hat nur %3 der 6 Zeilen.")
                  .arg(pfad, name)
                  .arg(inhalt.restElemente);
        msgBox(grund + kCrLf + QStringLiteral("Die Textbausteine wurden nicht ersetzt."), kTitel, MsgIcon::Warning);
        return false;
    }
    if (inhalt.bausteine.size() > Zeigerliste::Grenze) {
        zeige(u, QString());
        msgBox(QStringLiteral("Die Textdatei %1 enthält %2 Textbausteine, höchstens %3 sind möglich.")
                       .arg(pfad)
                       .arg(inhalt.bausteine.size())
                       .arg(Zeigerliste::Grenze)
                   + kCrLf + QStringLiteral("Die Textbausteine wurden nicht ersetzt."),
               kTitel, MsgIcon::Warning);
        return false;
    }

    zeige(u, QStringLiteral("Erstelle Indexdatei. Bitte warten....."));
    const BausteinBibliothek bib = BausteinBibliothek::aus(BausteinDaten(inhalt.bausteine));
    // The two libraries share no record numbers: a pupil's reference finds its module again
    // by key. Without a usable old order the references are left as they are.
    PositionsAbbildung abb;
    if (BemerkFolgeBrauchbar(g))
        abb = PositionenNachSchluessel(BemerkFolge::aufnehmen(g, true), bib.folge(true));

    int betroffen = 0;
    QString fehler;
    const bool ok = BausteinBibliothekErsetzen(g, bib, abb, u, &betroffen, &fehler);
    zeige(u, QString());
    if (!ok) {
        msgBox(SchreibfehlerText(ZeigerDatenName(ZeigerArt::Bemerk), fehler), kTitel, MsgIcon::Critical);
        return false;
    }
    if (betroffen > 0)
        msgBox(QStringLiteral("Schüler, deren Bemerkungen auf Textbausteine verwiesen, die in der Textdatei fehlen: %1")
                       .arg(betroffen)
                   + kCrLf + QStringLiteral("Diese Verweise wurden geleert."),
               kTitel, MsgIcon::Information);
    if (!inhalt.gekuerzt.isEmpty())
        msgBox(QStringLiteral("Von diesen Textbausteinen wurde beim Einlesen Text abgeschnitten, den das Format nicht "
                              "aufnehmen kann (zu lang oder Text hinter dem schließenden Anführungszeichen):")
                   + kCrLf + liste(inhalt.gekuerzt),
               kTitel, MsgIcon::Warning);
    return true;
}

} // namespace velto
