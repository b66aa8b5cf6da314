/*
 * Prints the remark labels of the current pupil. BemerkListe measures the label grid with BogenAus
 * and collects the upper remark with BemerkTextBilden (module text, personal BEMPERS.DAT lines or
 * the remark file). When AusgabeGeraet[5] is -1 it also takes the lower remark from
 * ZeileUmbrechen. It wraps the text again to the label width and prints it label by label, with
 * EtikettKopf's line at the top of each. The label position etikPos is carried across calls: each
 * new label advances it, and a full sheet starts a new page.
 */
#include "render/BemerkListe.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/printer/LinePrinter.h"
#include "records/DateiOeffnen.h"
#include "records/Texte.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/Zeilenausgabe.h"
#include "render/ZeugnisDrucken.h"
#include "render/Zeugnistexte.h"
#include "reporttext/BemerkZeilen.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Bempers.h"
#include "reporttext/Formular.h"
#include "reporttext/Nachschlagen.h"
#include "reporttext/Noten.h"
#include "reporttext/Textwerk.h"
#include "reporttext/Zeilen.h"
#include "records/Dateinamen.h"

#include <QFileInfo>
#include <cmath>

namespace velto::render {

using textwerk::trim;

namespace {

// The dash line is as wide as the 74-character wrap width; a line equal to it counts as empty
// space.
const QString Strichzeile = QString(74, QLatin1Char('-'));

// Breaks a text into lines of `breite` characters with hyphenation until the rest is blank.
QStringList umbrechen(VlGlobal& g, QString text, int breite)
{
    QStringList zeilen;
    const TrennMuster muster = TrenndateiMuster(g);
    // ZeileTrennen leaves the first line in text and the remainder in rest; at most 36 lines are
    // kept, and the rest of a longer text is dropped.
    while (!text.trimmed().isEmpty() && zeilen.size() < 36) {
        QString rest;
        ZeileTrennen(text, rest, breite, true, muster);
        zeilen << text;
        text = rest;
    }
    return zeilen;
}

// The personal lines of the first remark: the BEMPERS.DAT records the slots of report part 10
// name, the pupil's own only.
QStringList persoenlicheZeilen(VlGlobal& g, int n)
{
    QStringList zeilen;
    const qint16 nr = DateiOeffnen(g, g.DatPfad + QString::fromLatin1(BempersDateiName), ModusWahlfrei, BempersSatz::Laenge);
    const QString liste = g.ZeugnisTeile[10];
    const qint32 schuelerNr = g.AktSchueler.zahl(SchuelerSatz::SCHUELERNR);
    for (int j = 1; j <= n; ++j) {
        QString zeile;
        BempersSatz s;
        // Each slot takes three characters of the list, with the record number in its first two:
        // slot 2 reads characters 3 and 4.
        const int satz = StrZuInt(liste.mid(3 * j - 3, 2));
        // A slot that is empty, can't be read or names another pupil's record still yields an
        // empty line, so later slots keep their places until trailing blanks are dropped below.
        if (nr > 0 && satz > 0 && SatzLesen(g, nr, satz, s) && s.zahl(BempersSatz::SCHUELERNR) == schuelerNr) {
            zeile = trim(s.text(BempersSatz::ZEILENTEXT));
            const int dollar = int(zeile.indexOf(QLatin1Char('$')));
            if (dollar >= 0)
                zeile[dollar] = QLatin1Char(' ');
            const int crlf = int(zeile.indexOf(QStringLiteral("\r\n")));
            if (crlf >= 0)
                zeile.truncate(crlf);
        }
        zeilen << zeile;
    }
    if (nr > 0)
        g.Dateien.schliessen(nr);
    int letzte = int(zeilen.size());
    // Trailing blank and dash lines are dropped first; then a trailing '%' is cut from the last
    // line, and a line that this leaves empty goes too.
    while (letzte > 0 && (zeilen[letzte - 1].trimmed().isEmpty() || zeilen[letzte - 1] == Strichzeile))
        --letzte;
    zeilen = zeilen.mid(0, letzte);
    if (!zeilen.isEmpty() && zeilen.last().endsWith(QLatin1Char('%'))) {
        zeilen.last().chop(1);
        if (zeilen.last().isEmpty())
            zeilen.removeLast();
    }
    return zeilen;
}

// Rounds to the nearest integer, halves to the even neighbour.
int gerundet(double x) { return int(std::nearbyint(x)); }

} // namespace

std::optional<int> EtikettenAnzahl(double verfuegbarCm, double randCm, double groesseCm)
{
    // A zero label size gives no count, which BogenAus turns into 0. A sheet 20.997 cm wide with
    // no margin and 7 cm labels gives 2.9996 + 0.001, floored to 3.
    if (groesseCm == 0)
        return std::nullopt;
    // An A4 sheet in twips of 567 to the centimetre is 20,997 cm wide: labels that fill the
    // sheet fit, whatever a thousandth of a label the measure loses.
    return int(std::floor((verfuegbarCm - randCm) / groesseCm + 1e-3));
}

Etikettenbogen BogenAus(double seitenBreite, double seitenHoehe, double etikBreite, double etikHoehe, double randLinks,
                        double randOben, int proSpalte)
{
    Etikettenbogen b;
    if (etikBreite <= 0 || etikHoehe <= 0 || proSpalte <= 0)
        return b;
    // The printable size comes in twips and is turned into centimetres before the labels are
    // counted.
    b.quer = EtikettenAnzahl(seitenBreite / 567.0, randLinks, etikBreite).value_or(0);
    b.reihen = EtikettenAnzahl(seitenHoehe / 567.0, randOben, etikHoehe).value_or(0);
    // Fewer labels across than EtikProSpalte, or no row at all, gives a sheet of 0 labels, which
    // BemerkListe refuses.
    if (b.quer < proSpalte || b.reihen < 1)
        return Etikettenbogen{b.quer, b.reihen, 0};
    b.proBogen = b.quer * b.reihen;
    return b;
}

QString EtikettKopf(const QString& klasse, const QString& art, const QString& familienname, const QString& rufname)
{
    QString name = trim(familienname) + QLatin1Char(' ') + trim(rufname);
    // The name is cut at its second blank, so "Berg Anna Lena" becomes "Berg Anna".
    const int zweites = int(name.indexOf(QLatin1Char(' '), name.indexOf(QLatin1Char(' ')) + 1));
    if (zweites >= 0)
        name.truncate(zweites);
    QString zeile(ZeugnisZeilenBreite, QLatin1Char(' '));
    // The class, the second argument and the name are joined with bars, cut to 35 characters and
    // set from column 2 of a blank line of full width.
    const QString kopf = (klasse + QLatin1Char('|') + art + QStringLiteral("| ") + name).left(35);
    zeile.replace(2, kopf.size(), kopf);
    return zeile;
}

QStringList BemerkTextBilden(VlGlobal& g, int druckPos, int maxZeilen, qint16& abbruch)
{
    abbruch = 0;
    const QString eigen = g.ZeugnisTeile[8];
    // Any value other than "J" in part 8 takes the text from the modules listed in part 10, asking
    // for one line more than maxZeilen.
    if (eigen != QLatin1String("J")) {
        QString text;
        int anzahl = 0;
        BausteineZuText(g, g.ZeugnisTeile[10], maxZeilen + 1, text, anzahl);
        // Modules that are nothing but a dash line mark empty space and are not printed.
        text = trim(text);
        while (text.endsWith(Strichzeile))
            text = trim(text.chopped(Strichzeile.size()));
        return umbrechen(g, text, 74);
    }
    // The number of personal lines is the code of the first character of part 9. A zero or an
    // empty part falls back to the remark file of druckPos, and a missing file gives no lines.
    const int n = g.ZeugnisTeile[9].isEmpty() ? 0 : g.ZeugnisTeile[9].at(0).unicode();
    if (n > 0)
        return persoenlicheZeilen(g, std::min(n, maxZeilen));
    const QString datei = BemerkungsdateiPfad(g, druckPos, 1);
    if (!DateiVorhanden(datei))
        return {};
    const auto text = RtfDateiKlartext(datei);
    return text ? umbrechen(g, *text, 74) : QStringList();
}

QStringList ZeileUmbrechen(VlGlobal& g, int druckPos, int breite)
{
    QStringList zeilen;
    int n = 0;
    // "N" in part 14 builds the lower remark from the subject codes; any other value reads it
    // through BempersRtf.
    if (g.ZeugnisTeile[14] == QLatin1String("N")) {
        QString wf = g.ZeugnisTeile[5];
        QString codes, notenAus;
        PruefeFach(g, codes, notenAus, wf, EigeneWahlfachZeilen(g));
        BemerkZeilen(g, wf, zeilen, n, true, true);
    } else {
        BempersRtf(g, druckPos, zeilen, n, RtfDateiKlartext);
    }
    QString text;
    for (int i = 1; i <= n && i < zeilen.size(); ++i)
        text += QLatin1Char(' ') + trim(zeilen[i]);
    TextBereinigen(text);
    QStringList aus = umbrechen(g, trim(text), breite);
    if (!aus.isEmpty()) {
        const int crlf = int(aus.last().indexOf(QStringLiteral("\r\n")));
        if (crlf >= 0)
            aus.last().truncate(crlf);
        aus.last() = trim(aus.last());
    }
    return aus;
}

bool BemerkListe(VlGlobal& g, qint16 druckPos, qint16& abbruch, qint16& etikPos)
{
    LinePrinter& p = printer();
    const Etikettenbogen bogen = BogenAus(p.printableWidth(), p.printableHeight(), g.EtikBreite, g.EtikHoehe,
                                          g.EtikRandLinks, g.EtikRandOben, g.EtikProSpalte);
    const double aBreite = p.textWidth(QStringLiteral("a"));
    const double aHoehe = p.lineHeight();
    // The label size in twips (567 to the cm) divided by the printer's "a" width gives the
    // characters per label: a 7 cm label with an "a" 120 wide gives 3969 / 120 - 2 = 31.07,
    // rounded to 31.
    const int breite = aBreite > 0 ? gerundet(g.EtikBreite * 567 / aBreite - 2) : 0;
    const int zeilenProEtikett = aHoehe > 0 ? gerundet(g.EtikHoehe * 567 / aHoehe - 1) : 0;
    if (bogen.proBogen <= 0 || breite < 1 || zeilenProEtikett < 2) {
        msgBox(QStringLiteral("Das Etikettenformat passt nicht auf das Druckerpapier.\r\n")
                   + QStringLiteral("Bitte Etikettenbreite, -höhe, Etiketten pro Zeile und Ränder in den Druckeinstellungen prüfen."),
               QStringLiteral("Bemerkungsetiketten"), MsgIcon::Critical);
        abbruch = -1;
        return false;
    }

    // The computed lower remark reads the template table: a program folder that cannot serve
    // stops the sheets before a label is printed.
    if (AusgabeZustand(g).AusgabeGeraet[5] == -1 && g.ZeugnisTeile[14] == QLatin1String("N")
        && !ProgrammdateienDienen(g, abbruch, ProgrammdateienFuer::Bemerkungsetiketten))
        return false;
    // Remark line counts of the report form, with the defaults of some forms.
    qint16 oben = 0, unten = 0;
    const QString formular = FormularBemerkZeilen(g, g.AktZForm, oben, unten);
    // The VS_Z3 and VS_J3 forms get 4 lower lines when no lower count is set; the RS forms look up
    // their measures under the form name with an underscore added.
    if ((formular == QLatin1String("VS_Z3") || formular == QLatin1String("VS_J3")) && unten == 0)
        unten = 4;
    if (formular == QLatin1String("RS_Z") || formular == QLatin1String("RS_J") || formular == QLatin1String("RS_A"))
        BemerkFeldMasse(formular + QLatin1Char('_'), oben, unten);
    else
        BemerkFeldMasse(formular, oben, unten);

    QStringList zeilen;
    const QStringList obere = BemerkTextBilden(g, druckPos, oben, abbruch);
    if (!obere.isEmpty()) {
        QString text;
        // The upper lines were wrapped at 74; they are joined into one text here and wrapped again
        // to the label width.
        for (QString z : obere) {
            z = trim(z);
            ZeilenZuBlank(z);
            text += z + QLatin1Char(' ');
        }
        TextBereinigen(text);
        for (const QString& z : umbrechen(g, text, breite))
            zeilen << trim(z);
    }
    if (AusgabeZustand(g).AusgabeGeraet[5] == -1) {
        for (QString z : ZeileUmbrechen(g, druckPos, breite)) {
            ZeilenZuBlank(z);
            zeilen << z;
        }
    }
    // At most 36 lines of upper and lower remark together are printed.
    zeilen = zeilen.mid(0, 36);

    const QString kopf = EtikettKopf(g.AktSchueler.text(SchuelerSatz::KLASSE), g.ZeugnisTeile[1],
                                     g.AktSchueler.text(SchuelerSatz::FAMILIENNAME), g.AktSchueler.text(SchuelerSatz::RUFNAME));
    double oberkante = 0;
    auto kopfDrucken = [&]() {
        // etikPos counts from 1 along the rows, and 0 is treated as 1. With 3 labels to a row,
        // position 5 is row 2, column 2, so the header goes one label height down and one label
        // width across.
        const int p0 = std::max<int>(etikPos, 1) - 1;
        const int reihe = p0 / g.EtikProSpalte + 1;
        const int spalte = p0 % g.EtikProSpalte + 1;
        AusgabeZustand(g).DruckY = (reihe - 1) * g.EtikHoehe * 567;
        AusgabeZustand(g).DruckX = (spalte - 1) * g.EtikBreite * 567;
        oberkante = AusgabeZustand(g).DruckY;
        QString z = kopf;
        return ZeugnisZeileAusgeben(g, z) != -1;
    };
    // A new sheet: a new page on the printer; the screen and file outputs take the page-end line.
    auto neueSeite = [&]() {
        if (AusgabeZustand(g).AusgabeGeraet[1] == EinheitDrucker) {
            if (p.newPage())
                return true;
            msgBox(QStringLiteral("Fehler beim Druck\r\n") + p.errorString(), QStringLiteral("Drucker"), MsgIcon::Critical);
            return false;
        }
        QString z = QString(Seitenende) + QString(ZeugnisZeilenBreite - 1, QLatin1Char(' '));
        return ZeugnisZeileAusgeben(g, z) != -1;
    };
    int zaehler = 1;
    if (!kopfDrucken())
        return false;
    for (int i = 0; i < zeilen.size(); ++i) {
        QString z = zeilen[i];
        z.replace(QLatin1Char('*'), QLatin1Char('-'));
        ++zaehler;
        // The header sits at the label's top edge. Because zaehler is raised first, the first text
        // line lands two line heights below that edge.
        AusgabeZustand(g).DruckY = zaehler * aHoehe + oberkante;
        QString aus = z.leftJustified(ZeugnisZeilenBreite, QLatin1Char(' '));
        if (ZeugnisZeileAusgeben(g, aus) == -1)
            return false;
        // A full label moves on to the next label only when lines remain; a full sheet starts a
        // new page at label 1.
        if (zaehler >= zeilenProEtikett && i + 1 < zeilen.size()) {
            if (etikPos >= bogen.proBogen) {
                if (!neueSeite())
                    return false;
                etikPos = 1;
            } else {
                ++etikPos;
            }
            zaehler = 1;
            if (!kopfDrucken())
                return false;
        }
    }
    // After the last line, a label in the sheet's last position starts a new page and sets etikPos
    // to 0, which the next header treats as 1. Otherwise etikPos stays on the label just printed.
    if (etikPos >= bogen.proBogen) {
        if (!neueSeite())
            return false;
        etikPos = 0;
    }
    return true;
}

} // namespace velto::render
