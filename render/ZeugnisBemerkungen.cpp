#include "render/ZeugnisBemerkungen.h"

#include "editor/TrenneText.h"
#include "platform/dialogs/Dialogs.h"
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"
#include "render/Fachzeilen.h"
#include "render/Kartenpruefung.h"
#include "render/Zeugnistexte.h"
#include "reporttext/BemerkZeilen.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Bempers.h"
#include "reporttext/Leermarke.h"
#include "reporttext/Nachschlagen.h"
#include "reporttext/Noten.h"
#include "reporttext/Textwerk.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/journal/Journal.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <algorithm>
#include <optional>

namespace velto::render {

using textwerk::trim;

namespace {

bool ist(const QString& a, const char* b) { return a == QLatin1String(b); }

void anhaengen(richtext::Document& d, const QString& text)
{
    richtext::TextFlow& f = d.body();
    f.replaceRange(f.length(), 0, text);
}

// Whether the line feed at `pos` at the end of a composed text is a paragraph break of the
// text itself: taking it out joins two paragraphs or drops an empty last one. The start and
// end of a table read as line feeds too and are no paragraph breaks; taking one out would
// break up the table. The callers look only at what ends a text, walking back over blanks and
// breaks: the breaks between and inside a table's cells lie before the table's end, which
// stops the walk, so they are never asked about.
bool absatzumbruch(const richtext::TextFlow& f, int pos)
{
    return pos >= 0 && pos < f.length() && f.qt()->characterAt(pos) == QChar::ParagraphSeparator;
}

// Removes the paragraph break that ends the text, where one does (an empty last paragraph,
// which would add a line): never a break between two of its paragraphs, nor one of a table.
// A file that closes its last paragraph with "\par}", as word processors and the entry
// window write it, reads without one.
void schliessendenUmbruchEntfernen(richtext::Document& d)
{
    richtext::TextFlow& f = d.body();
    if (f.length() > 1 && absatzumbruch(f, f.length() - 1))
        f.replaceRange(f.length() - 1, 1, QString());
}

// A composed text (from ab, n characters) in the remark font of the print settings; with
// ausrichten the whole text also takes their alignment.
void alsBemerkungFormatieren(const VlGlobal& g, richtext::Document& d, int ab, int n, bool ausrichten)
{
    richtext::TextFlow& f = d.body();
    richtext::CharAttributes c;
    if (!g.BemSchriftart.trimmed().isEmpty())
        c.family = g.BemSchriftart.trimmed();
    if (g.BemSchriftGroesse > 0)
        c.pointSize = g.BemSchriftGroesse;
    f.setCharAttributes(ab, n, c);
    richtext::ParaAttributes p;
    if (ausrichten && g.BemAusrichtung >= 0 && g.BemAusrichtung < 4)
        p.alignment = richtext::Alignment(g.BemAusrichtung);
    f.setParaAttributes(0, f.length(), p);
}


// Loads a remark file into the scratch document (or inserts it at its end). A file that cannot
// be read or is refused (too long, too costly) is the pupil's: it stops his card, which a
// batch lists as not made with the cause; alone the card stops with its message.
bool dateiLaden(ZeugnisKontext& k, richtext::Document& d, const QString& pfad, bool anfuegen, qint16& abbruch)
{
    const richtext::Result r =
        DateiLaden(d, DateiPfad(pfad), richtext::FormatRtf, anfuegen ? d.body().length() : -1);
    if (!r) {
        if (k.imStapel) {
            k.abgelehnt = QStringLiteral("die Bemerkungsdatei ") + QFileInfo(pfad).fileName()
                          + QStringLiteral(" kann nicht gelesen werden: ") + r.error;
            return false;
        }
        msgBox(QStringLiteral("Bemerkungsdatei ") + pfad + QStringLiteral(" kann nicht gelesen werden!\r\n") + r.error,
               QStringLiteral("Zeugnis"), MsgIcon::Critical);
        abbruch = -1;
        return false;
    }
    if (d.body().length() == 0)
        d.body().setText(QStringLiteral(" "));
    return true;
}

void platzhalterMelden(ZeugnisKontext& k, const QStringList& ausserhalb)
{
    for (const QString& n : ausserhalb)
        k.hinweise << QStringLiteral("Die Bemerkungsstelle \"") + n
                          + QStringLiteral("\" der Vorlage steht in keiner Tabellenzelle und bleibt leer.");
}

QString untereZeilen(VlGlobal& g, ZeugnisKontext& k, bool& vorhanden)
{
    // An elective whose grade stands on a named line of the card is not written twice; "9"
    // marks it as one on a line of its own.
    QString noten = k.teil(5);
    for (const int j : WahlfaecherAufFestenZeilen(k))
        if (j <= noten.size())
            noten[j - 1] = QLatin1Char('9');
    return BerechneteUntereBemerkung(g, noten, WahlfachZeilen(k.wahl.zusatzzeilen), &vorhanden);
}

// Gives the teacher's own lower remark (the text of `d` from `ab`) the computed sentences of
// the graded electives without a line that it does not hold word for word: after its text,
// before the empty-field mark that closes it; a text that is only the mark (or nothing) gets
// the sentences and the mark. With `eigenerAbsatz` (a Realschule's shared cell, where the
// teacher's text goes on in paragraphs) the sentences begin a paragraph of their own, so that
// the teacher's last paragraph stays as it was written.
void wahlfachSaetzeErgaenzen(const VlGlobal& g, richtext::Document& d, int ab, const QList<WahlfachSatz>& saetze,
                             bool eigenerAbsatz)
{
    richtext::TextFlow& f = d.body();
    const QString t = f.text();
    const QString eigen = Vergleichstext(t.mid(ab));
    QStringList fehlen;
    for (const WahlfachSatz& w : saetze)
        if (!eigen.contains(Vergleichstext(w.satz)))
            fehlen << w.satz;
    if (fehlen.isEmpty())
        return;
    const QString neu = fehlen.join(QLatin1Char(' '));
    // Blanks and paragraph breaks at the end are passed over, the end of a table is not: the
    // sentences go after a table that closes the text, never into its last cell.
    const auto leer = [&](int pos) {
        return t.at(pos).isSpace() && (t.at(pos) != QLatin1Char('\n') || absatzumbruch(f, pos));
    };
    int ende = int(t.size());
    while (ende > ab && leer(ende - 1))
        --ende;
    int vor = ende;
    if (ende - ab >= int(Leermarke.size()) && QStringView(t).mid(ende - Leermarke.size(), Leermarke.size()) == Leermarke) {
        vor = ende - int(Leermarke.size());
        while (vor > ab && leer(vor - 1))
            --vor;
    }
    const int pos = vor;
    int laenge = 0;
    QString einfuegen = neu;
    if (vor == ab) {
        // Nothing of the teacher's but the mark: the sentences take its place, then the mark.
        laenge = ende - ab;
        einfuegen += LeermarkeAmEnde();
    } else if (!eigenerAbsatz) {
        einfuegen.prepend(QLatin1Char(' '));
    } else if (t.at(pos - 1) != QLatin1Char('\n')) {
        // After a table that closes the text the next paragraph has begun already.
        einfuegen.prepend(QLatin1Char('\n'));
    }
    f.replaceRange(pos, laenge, einfuegen);
    // After the teacher's text the sentences take its font; in place of the bare mark they are
    // a computed text, in the remark font.
    if (vor == ab)
        alsBemerkungFormatieren(g, d, pos, int(einfuegen.size()), false);
}

// What a refusal calls the remark of block or field `index`.
QString bemerkungBenannt(bool bloecke, const QString& schulart, int index)
{
    if (!bloecke)
        return QStringLiteral("die Bemerkung im Feld %1").arg(index);
    if (index == 0 && schulart == QLatin1String("RS"))
        return QStringLiteral("die Bemerkung (obere und untere zusammen)");
    return index == 1 ? QStringLiteral("die obere Bemerkung")
           : index == 0 ? QStringLiteral("die untere Bemerkung")
                        : QStringLiteral("die dritte Bemerkung");
}

// Puts the composed remark of block or field `index` into the cell found for its place, whole;
// a remark without a place is composed and dropped. A remark longer than its place takes
// refuses the card (k.abgelehnt, false), alone as in a batch: printed, it would be cut.
bool platzieren(ZeugnisKontext& k, const QHash<QString, ZellOrt>& zellen, bool bloecke, int index,
                richtext::Document& d)
{
    const QString name = BemerkPlatzName(bloecke, k.Schulart, index);
    if (!zellen.contains(name))
        return true;
    const int laenge = d.body().length();
    const int hoechstens = bloecke ? BlockZeichenMax : FeldZeichenMax;
    if (laenge > hoechstens) {
        k.abgelehnt = QStringLiteral("%1 („%2“) hat %3 Zeichen, ihr Platz auf dem Zeugnis fasst %4; sie würde gekürzt "
                                     "gedruckt.")
                          .arg(bemerkungBenannt(bloecke, k.Schulart, index), name)
                          .arg(laenge)
                          .arg(hoechstens);
        return false;
    }
    const ZellOrt ort = zellen.value(name);
    const QString text = d.body().text();
    if (ZelleFuellen(k.dok.dokument(), ort, d)) {
        k.Zellen[size_t(index)] = ort;
        k.BemerkTexte[size_t(index)] = ZeugnisKontext::GesetzteBemerkung{name, text};
    }
    return true;
}

// The template's tables that caption a sub-area of German (the mark "DUP" & n) which the
// pupil's subject table does not have: its sub-point section names no sub-area n (German as a
// second language has four where German has five). The entry window shows no field for such a
// sub-area; the card prints no line for it, rather than a line without a name. None where the
// card has no sub-point section or no such caption in a table.
QSet<const QTextTable*> tabellenOhneTeilbereich(ZeugnisKontext& k)
{
    static const QRegularExpression marke(QStringLiteral("^DUP([1-9][0-9]*)$"));
    const richtext::TextFlow& f = k.dok.dokument().body();
    QMap<int, QList<const QTextTable*>> tabellen; // sub-area n -> the tables of its captions
    for (auto it = k.Markenfelder().cbegin(); it != k.Markenfelder().cend(); ++it) {
        const QRegularExpressionMatch m = marke.match(it.key());
        if (!m.hasMatch())
            continue;
        for (const int id : it.value())
            if (const int t = f.tableAt(f.FeldAnfang(id) - 1); t > 0 && f.FeldText(id) == it.key())
                tabellen[m.captured(1).toInt()] << f.table(t);
    }
    QSet<const QTextTable*> aus;
    if (tabellen.isEmpty())
        return aus;
    const std::optional<QStringList> namen = Unterpunkte(k, k.Feldlayout);
    if (!namen)
        return aus;
    for (auto it = tabellen.cbegin(); it != tabellen.cend(); ++it)
        if (namen->value(it.key() - 1).trimmed().isEmpty())
            for (const QTextTable* t : it.value())
                aus.insert(t);
    return aus;
}

} // namespace

QList<WahlfachSatz> WahlfachSaetzeOhneZeile(ZeugnisKontext& k)
{
    const QList<int> aufFesterZeile = WahlfaecherAufFestenZeilen(k).values();
    const int zeilen = WahlfachZeilen(k.wahl.zusatzzeilen);
    const bool zwischen = k.teil(1) == QLatin1String("Z");
    QList<WahlfachSatz> aus;
    int rang = 0;
    for (const NotenWahlfach& w : NotenWahlfaecher(k.g)) {
        // The first ones take the card's elective lines, as PruefeFach gives them out.
        if (++rang <= zeilen || aufFesterZeile.contains(w.nr))
            continue;
        const QString note = Zeichen(k.teil(5), w.nr);
        const QString satz = WahlunterrichtSatz(w.fach, note.isEmpty() ? QChar(u' ') : note.at(0), zwischen, k.g.NotenWorte);
        if (!satz.isEmpty())
            aus << WahlfachSatz{w.code, satz, rang};
    }
    return aus;
}

QString LeermarkeAmEnde()
{
    return QString(QLatin1Char(' ')) + Leermarke;
}

QString BerechneteUntereBemerkung(VlGlobal& g, QString wahlfachNoten, int eigeneZeilen, bool* vorhanden)
{
    QString codes, notenAus;
    PruefeFach(g, codes, notenAus, wahlfachNoten, eigeneZeilen);
    QStringList zeilen;
    int n = 0;
    BemerkZeilen(g, wahlfachNoten, zeilen, n, true, true);
    QString text;
    for (int i = 1; i <= n && i < zeilen.size(); ++i) {
        // Blanks go at both ends; a line feed stays and takes no blank after it.
        text += trim(zeilen[i]);
        if (!text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char(' ');
    }
    if (vorhanden)
        *vorhanden = n > 0;
    return text;
}

bool BemerkungsdateiDa(const QString& pfad)
{
    // Whatever stands at the name counts: what is no plain file (a pipe, a device, a folder, a
    // link leading nowhere) is refused by name when it is read, and stops the card; it never
    // stands for a field nobody filled.
    const QString datei = DateiPfad(pfad);
    return AustauschPfadDa(datei) && !QFileInfo(datei).fileName().startsWith(QLatin1Char('.'));
}

QString Bemerkungsdatei(const ZeugnisKontext& k, int index)
{
    return k.bemerkungsdateien + QString::number(index) + QStringLiteral(".RTF");
}

QString BemerkPlatzName(bool bloecke, const QString& schulart, int index)
{
    if (!bloecke)
        return index >= 0 ? QStringLiteral("B%1").arg(index) : QString();
    switch (index) {
    case 0:
        return QStringLiteral("UntereBem");
    case 1:
        return schulart == QLatin1String("RS") ? QString() : QStringLiteral("ObereBem");
    case 2:
        return schulart == QLatin1String("SVS") ? QStringLiteral("DritteBem") : QString();
    default:
        return QString();
    }
}

QList<TextZelle> ZellenMitText(const richtext::TextFlow& f, const std::function<bool(const QString&)>& passt)
{
    QList<TextZelle> aus;
    for (QTextBlock b = f.qt()->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text().trimmed();
        if (!passt(text))
            continue;
        const int t = f.tableAt(b.position());
        if (t == 0)
            continue;
        const ZellOrt ort{f.table(t), f.rowAt(b.position()), f.columnAt(b.position())};
        // A cell of several paragraphs counts once, by its whole text.
        if (f.cellText(t, ort.zeile, ort.spalte).trimmed() == text && (aus.isEmpty() || !(aus.last().ort == ort)))
            aus << TextZelle{ort, text};
    }
    return aus;
}

QHash<QString, ZellOrt> PlatzhalterZellen(const richtext::TextFlow& f, const QStringList& namen, QStringList* ausserhalb)
{
    QHash<QString, ZellOrt> zellen;
    for (const TextZelle& z : ZellenMitText(f, [&](const QString& text) { return namen.contains(text); }))
        if (!zellen.contains(z.text))
            zellen.insert(z.text, z.ort);
    if (ausserhalb) {
        for (QTextBlock b = f.qt()->begin(); b.isValid(); b = b.next()) {
            const QString text = b.text().trimmed();
            if (!namen.contains(text) || QTextCursor(b).currentTable() || ausserhalb->contains(text))
                continue;
            *ausserhalb << text;
        }
    }
    return zellen;
}

int Tabellennummer(const richtext::TextFlow& f, const ZellOrt& ort)
{
    if (!ort.platziert())
        return 0;
    for (int t = 1; t <= f.tableCount(); ++t)
        if (f.table(t) == ort.tabelle)
            return t;
    return 0;
}

Zellbereich ZellBereich(const richtext::TextFlow& f, const ZellOrt& ort)
{
    const int t = Tabellennummer(f, ort);
    if (t == 0)
        return {};
    const int anfang = f.cellStart(t, ort.zeile, ort.spalte) - 1;
    const int laenge = f.cellLength(t, ort.zeile, ort.spalte);
    if (anfang < 0 || laenge < 0)
        return {};
    return {anfang, laenge};
}

bool ZelleFuellen(richtext::Document& karte, const ZellOrt& ort, richtext::Document& quelle)
{
    richtext::TextFlow& ziel = karte.body();
    const Zellbereich zelle = ZellBereich(ziel, ort);
    if (!zelle.da())
        return false;
    karte.adoptBody(quelle);
    QTextCursor c(ziel.qt());
    c.setPosition(zelle.anfang);
    c.setPosition(zelle.anfang + zelle.laenge, QTextCursor::KeepAnchor);
    c.beginEditBlock();
    if (quelle.body().length() > 0)
        c.insertFragment(richtext::wholeContent(quelle.body().qt()));
    else
        c.removeSelectedText();
    c.endEditBlock();
    return true;
}

void FeldbreiteSetzen(richtext::Document& text, double breiteCm)
{
    text.setRandLinks(0);
    text.setRandRechts(0);
    text.setPapierBreite(qRound(breiteCm * 567));
}

bool BemerkungPasst(richtext::Document& text, double breiteCm, double hoeheCm)
{
    FeldbreiteSetzen(text, breiteCm);
    const double hoehe = text.body().TextAusdehnung()[1] / 567.0;
    return hoehe < hoeheCm;
}

bool BemerkBloecke(ZeugnisKontext& k, qint16& abbruch)
{
    VlGlobal& g = k.g;
    const bool rs = ist(k.Schulart, "RS");
    const bool svs = ist(k.Schulart, "SVS");
    k.Zellen = {};
    k.BemerkTexte = {};
    k.LetzterZellIndex = svs ? 3 : 2;

    QStringList namen;
    for (int i = 0; i < k.LetzterZellIndex; ++i)
        if (const QString n = BemerkPlatzName(true, k.Schulart, i); !n.isEmpty())
            namen << n;
    QStringList ausserhalb;
    const QHash<QString, ZellOrt> zellen = PlatzhalterZellen(k.dok.dokument().body(), namen, &ausserhalb);
    platzhalterMelden(k, ausserhalb);

    const bool eigene1 = !ist(k.teil(8), "N");
    const bool eigene2 = !ist(k.teil(14), "N");
    bool untereVorhanden = false;
    // The teacher's own lower remark takes the sentences of the graded electives it lacks.
    const QList<WahlfachSatz> wahlSaetze = eigene2 ? WahlfachSaetzeOhneZeile(k) : QList<WahlfachSatz>();
    if (rs) {
        if (!eigene2)
            untereZeilen(g, k, untereVorhanden);
        else
            untereVorhanden = BemerkungsdateiDa(Bemerkungsdatei(k, 0)) || !wahlSaetze.isEmpty();
    }

    // Upper block
    richtext::Document oben;
    oben.setRandLinks(1440);
    oben.setRandRechts(1440);
    if (!eigene1) {
        QString text;
        int anzahl = 0;
        BausteineZuText(g, k.teil(10), k.BemZeilenOben, text, anzahl);
        if (!rs || !untereVorhanden)
            text += LeermarkeAmEnde();
        if (rs)
            text += QLatin1Char('\n');
        oben.body().setText(text);
        alsBemerkungFormatieren(g, oben, 0, oben.body().length(), true);
        TrenneText(g, oben);
    } else if (BemerkungsdateiDa(Bemerkungsdatei(k, 1))) {
        if (!dateiLaden(k, oben, Bemerkungsdatei(k, 1), false, abbruch))
            return false;
        // The mark closes the text: before its closing paragraph break, if it has one; after a
        // table that closes it, never in its last cell.
        richtext::TextFlow& f = oben.body();
        const bool umbruch = absatzumbruch(f, f.length() - 1);
        if (rs && !untereVorhanden)
            f.replaceRange(f.length() - (umbruch ? 1 : 0), 0, LeermarkeAmEnde());
        // The lower remark follows in a paragraph of its own.
        if (rs && untereVorhanden && !f.text().endsWith(QLatin1Char('\n')))
            anhaengen(oben, QStringLiteral("\n"));
    } else if (!rs || !untereVorhanden) {
        oben.body().setText(Leermarke);
    }
    // On a Realschule card both remarks share the one cell; where the upper ends is kept as a
    // mark in the cell, so that the write-back can split the edited text there.
    const int obenLaenge = oben.body().length();
    if (!rs && !platzieren(k, zellen, true, 1, oben))
        return false;

    // Lower block
    richtext::Document untenNeu;
    richtext::Document& unten = rs ? oben : untenNeu;
    if (!rs) {
        unten.setRandLinks(1440);
        unten.setRandRechts(1440);
    }
    if (!eigene2) {
        bool vorhanden = false;
        QString text = untereZeilen(g, k, vorhanden);
        if (!rs || !text.isEmpty())
            text += LeermarkeAmEnde();
        const int ab = unten.body().length();
        unten.body().replaceRange(ab, 0, text);
        // Only the computed part takes the remark font; an upper text before it keeps its own.
        alsBemerkungFormatieren(g, unten, ab, int(text.size()), !rs);
        TrenneText(g, unten);
    } else if (BemerkungsdateiDa(Bemerkungsdatei(k, 0))) {
        const int ab = rs ? unten.body().length() : 0;
        if (!dateiLaden(k, unten, Bemerkungsdatei(k, 0), rs, abbruch))
            return false;
        if (svs)
            schliessendenUmbruchEntfernen(unten);
        wahlfachSaetzeErgaenzen(g, unten, ab, wahlSaetze, rs);
    } else if (!rs || !wahlSaetze.isEmpty()) {
        const int ab = rs ? unten.body().length() : 0;
        if (!rs)
            unten.body().setText(Leermarke);
        wahlfachSaetzeErgaenzen(g, unten, ab, wahlSaetze, rs);
    }
    if (!platzieren(k, zellen, true, 0, unten))
        return false;
    if (rs && k.Zellen[0].platziert()) {
        richtext::TextFlow& f = k.dok.dokument().body();
        k.RSGrenze = f.FeldEinfuegen(ZellBereich(f, k.Zellen[0]).anfang + obenLaenge, 0, QString());
    }

    // Third block
    if (svs) {
        richtext::Document dritte;
        if (BemerkungsdateiDa(Bemerkungsdatei(k, 2))) {
            if (!dateiLaden(k, dritte, Bemerkungsdatei(k, 2), false, abbruch))
                return false;
            schliessendenUmbruchEntfernen(dritte);
        } else {
            dritte.body().setText(Leermarke);
        }
        if (!platzieren(k, zellen, true, 2, dritte))
            return false;
    }
    return true;
}

bool BemerkFelder(ZeugnisKontext& k, qint16& abbruch)
{
    const F_Einst_Block& lay = k.Feldlayout;
    k.Zellen = {};
    k.BemerkTexte = {};
    const int anzahl = int(std::min(lay.Breiten.size(), lay.Hoehen.size()));
    k.LetzterZellIndex = anzahl;
    int lo = 0, hi = std::min(anzahl, int(k.Zellen.size())) - 1;
    const QString zweite = QStringLiteral("erstesBemerkungsfeldAufZweiterSeite");
    if (k.modus == 3 && lay.Werte.contains(zweite) && k.SeitenWahl > 0) {
        const int s = lay.Werte.value(zweite).trimmed().toInt();
        if (k.SeitenWahl == 1)
            hi = std::min(hi, s - 1);
        else if (k.SeitenWahl == 2)
            lo = std::max(lo, s);
    }
    QStringList namen;
    for (int i = lo; i <= hi; ++i)
        namen << BemerkPlatzName(false, k.Schulart, i);
    QStringList ausserhalb;
    const QHash<QString, ZellOrt> zellen = PlatzhalterZellen(k.dok.dokument().body(), namen, &ausserhalb);
    platzhalterMelden(k, ausserhalb);
    const QSet<const QTextTable*> ohneTeilbereich = tabellenOhneTeilbereich(k);

    for (int i = lo; i <= hi; ++i) {
        richtext::Document text;
        const QString datei = Bemerkungsdatei(k, i);
        if (const auto platz = zellen.constFind(BemerkPlatzName(false, k.Schulart, i));
            platz != zellen.cend() && ohneTeilbereich.contains(platz->tabelle.data())) {
            // No line for a sub-area the table does not have; its file stays as it is. A text in
            // it (typed while the field was still shown) is told, not printed without a name.
            if (BemerkungsdateiDa(datei)) {
                const std::optional<QString> klartext = RtfDateiKlartext(DateiPfad(datei));
                if (!klartext || !IstLeermarke(*klartext))
                    k.hinweise << QString::fromUtf8("Die Bemerkung im Feld %1 gehört zu keinem Teilbereich im Fach Deutsch "
                                                    "des Fächerspiegels „%2“ und wird nicht gedruckt.")
                                      .arg(i)
                                      .arg(trim(k.teil(2)));
            }
            continue;
        }
        if (!BemerkungsdateiDa(datei)) {
            // What the entry window shows, and saves, in a field nobody filled.
            text.body().setText(LeermarkeAmEnde());
            alsBemerkungFormatieren(k.g, text, 0, text.body().length(), false);
        } else {
            // Read at the field's width: the read's bounds of length and work hold for the
            // layout that measures it there.
            FeldbreiteSetzen(text, lay.Breiten[i]);
            if (!dateiLaden(k, text, datei, false, abbruch))
                return false;
            const bool passt = BemerkungPasst(text, lay.Breiten[i], lay.Hoehen[i]);
            const bool gj3 = k.wahl.formularabschnitt == QLatin1String("ZeugnGJ3") && i >= 3 && i <= 10;
            if (!passt || gj3) {
                // Where space is tight the closing paragraph break goes, so that it adds no line.
                schliessendenUmbruchEntfernen(text);
            }
        }
        if (!platzieren(k, zellen, false, i, text))
            return false;
    }
    // A line left out goes whole, its caption with it, unless a remark went into its table.
    richtext::TextFlow& f = k.dok.dokument().body();
    for (int t = f.tableCount(); t >= 1 && !ohneTeilbereich.isEmpty(); --t) {
        const QTextTable* tabelle = f.table(t);
        if (ohneTeilbereich.contains(tabelle)
            && std::none_of(k.Zellen.cbegin(), k.Zellen.cend(), [&](const ZellOrt& z) { return z.tabelle.data() == tabelle; }))
            f.removeTable(t);
    }
    return true;
}

bool Bemerkungen(ZeugnisKontext& k, qint16& abbruch)
{
    return k.wahl.dreiBemerkBloecke ? BemerkBloecke(k, abbruch) : BemerkFelder(k, abbruch);
}

// How the checks compare sentences, here below them: the remarks compare the same way.
QString Vergleichstext(const QString& text)
{
    QString s = text;
    s.remove(QChar(31));
    s.remove(QChar(0x00AD));
    return s.simplified();
}

} // namespace velto::render
