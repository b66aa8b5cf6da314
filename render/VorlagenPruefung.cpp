/*
 * Checks a loaded report-card template against what `erwartung` derives from its template-table
 * entry and collects one German message per fault. `pruefeVorlage` starts with the expectation's
 * own faults. It then checks the page size and margins, counts the text fields of the body and of
 * the headers and footers by their text, and finds each remark place by a case-insensitive search
 * of the body. For remark places with a size line it measures the laid-out table geometry
 * (`spaltenBreite`, `zeilenHoehe`) and checks the page. `pruefeVorlagenDatei` first loads an RTF
 * file with its stored page geometry and then runs the same check.
 */
#include "render/VorlagenPruefung.h"
#include "render/Kartenpruefung.h"

#include "platform/journal/Datenordner.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/Units.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextTable>

namespace velto::render {

namespace {

using richtext::fromQtLength;

// Where a remark place would land: the first match from the start of the document.
struct Platz {
    int pos = -1;
    int tabelle = 0, zeile = 0, spalte = 0;
};

// `spalte` is 1-based. A column that is out of range or has no fixed width gives -1, so the inner
// width computed from it misses any expected width by more than the 30-twip tolerance and is
// reported.
int spaltenBreite(const QTextTable* table, int spalte)
{
    const QList<QTextLength> w = table->format().columnWidthConstraints();
    if (spalte < 1 || spalte > w.size() || w[spalte - 1].type() != QTextLength::FixedLength)
        return -1;
    return richtext::roundTwips(fromQtLength(w[spalte - 1].rawValue()));
}

// Height of a table row in twips as laid out.
int zeilenHoehe(richtext::Document& doc, QTextTable* table, int zeile)
{
    // Layout rectangles only hold real sizes once the body's document has been laid out, so this
    // must come before any query.
    QTextDocument* qt = doc.body().qt();
    richtext::ensureLaidOut(qt);
    QAbstractTextDocumentLayout* layout = qt->documentLayout();
    // A one-row table is measured by its whole frame, borders and padding included.
    if (table->rows() == 1)
        return richtext::roundTwips(layout->frameBoundingRect(table).height());
    // For several rows, the height is the span from the highest block top to the lowest block
    // bottom over all cells of row `zeile` (1-based, hence `zeile - 1`). Cell padding outside the
    // blocks is not counted.
    double oben = 1e12, unten = -1e12;
    for (int k = 0; k < table->columns(); ++k) {
        const QTextTableCell cell = table->cellAt(zeile - 1, k);
        for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid() && b.position() <= cell.lastPosition();
             b = b.next()) {
            const QRectF r = layout->blockBoundingRect(b);
            oben = std::min(oben, r.top());
            unten = std::max(unten, r.bottom());
        }
    }
    // A row with no measured blocks gives 0.
    return unten > oben ? richtext::roundTwips(unten - oben) : 0;
}

// True when `wort` stands with no word character right before or after it. With Unicode
// properties, umlauts count as word characters. Example: "Name" is found in "Name: x" but not in
// "Namen". The word is escaped, so regex signs in it match literally.
bool alsWort(const QString& text, const QString& wort)
{
    const QRegularExpression re(QStringLiteral("(?<![\\w])") + QRegularExpression::escape(wort)
                                + QStringLiteral("(?![\\w])"),
                                QRegularExpression::UseUnicodePropertiesOption);
    return re.match(text).hasMatch();
}

} // namespace

QStringList pruefeVorlage(richtext::Document& doc, const Vorlage& v, const VorlagenTabelle& t,
                          const Einstellungen& e)
{
    QStringList fehler;
    // The expectation's own faults (such as a missing section) come first in the list.
    const Erwartung x = erwartung(v, t, e);
    fehler << x.fehler;

    // ---- page
    const std::array<std::pair<const char*, std::pair<int, int>>, 6> seite{{
        {"Papierbreite", {doc.PapierBreite(), VorlagePapierBreite}},
        {"Papierhöhe", {doc.PapierHoehe(), VorlagePapierHoehe}},
        {"linker Rand", {doc.RandLinks(), VorlageRandLinks}},
        {"rechter Rand", {doc.RandRechts(), VorlageRandRechts}},
        {"oberer Rand", {doc.RandOben(), VorlageRandOben}},
        {"unterer Rand", {doc.RandUnten(), VorlageRandUnten}},
    }};
    // The tolerance is 2 twips either way, so a difference of 3 twips gives a message.
    for (const auto& [was, werte] : seite)
        if (std::abs(werte.first - werte.second) > 2)
            fehler << QStringLiteral("%1 %2 twips statt %3").arg(QString::fromUtf8(was)).arg(werte.first).arg(werte.second);

    // ---- text marks
    const richtext::TextFlow& body = doc.body();
    // Counts each field by its shown text, so two fields with the same text add up under one key.
    QMap<QString, int> felder;
    // A copy of the body text with every field span blanked to spaces. Positions stay the same,
    // and a later word search only finds marks written outside fields. The `i < size` bound keeps
    // a span that runs past the text end from writing out of range.
    QString ohneFelder = body.text();
    for (const richtext::TextFlow::FieldSpan& f : body.fields()) {
        // Fields with an instruction are neither counted nor blanked, so their result text stays
        // in `ohneFelder`.
        if (!body.fieldInstruction(f.id).isEmpty())
            continue; // a field of another word processor (page number and the like)
        felder[body.FeldText(f.id)] += 1;
        for (int i = f.start; i < f.start + f.length && i < ohneFelder.size(); ++i)
            ohneFelder[i] = QLatin1Char(' ');
    }
    // The head of the pages after the first stands in their header.
    for (const int art : {richtext::kopffuss::Kopf, richtext::kopffuss::KopfErsteSeite, richtext::kopffuss::Fuss,
                          richtext::kopffuss::FussErsteSeite}) {
        // Only header and footer kinds the document has are read. Their fields add to the same
        // counts but are not searched as plain text.
        const richtext::TextFlow* kopf = (doc.KopfFussArten() & art) ? std::as_const(doc).kopfFuss(art) : nullptr;
        for (const richtext::TextFlow::FieldSpan& f : kopf ? kopf->fields() : QList<richtext::TextFlow::FieldSpan>{})
            if (kopf->fieldInstruction(f.id).isEmpty())
                felder[kopf->FeldText(f.id)] += 1;
    }
    // `x.marken` maps each mark to the number of fields the fill order needs. Example: with a need
    // of 2, one field gives the "needs it 2 times" message and three fields give "only the first
    // is filled". With no field, the text is searched as a word to tell plain text from absence.
    for (auto it = x.marken.cbegin(); it != x.marken.cend(); ++it) {
        const int n = felder.value(it.key());
        if (n == 0) {
            if (alsWort(ohneFelder, it.key()))
                fehler << QStringLiteral("Textmarke \"%1\" steht als einfacher Text, nicht als Textfeld").arg(it.key());
            else
                fehler << QStringLiteral("Textmarke \"%1\" fehlt").arg(it.key());
        } else if (n < it.value()) {
            fehler << QStringLiteral("Textmarke \"%1\" steht %2-mal, die Füllreihenfolge braucht sie %3-mal")
                          .arg(it.key()).arg(n).arg(it.value());
        } else if (n > it.value()) {
            fehler << QStringLiteral("Textmarke \"%1\" steht %2-mal; nur das erste Feld wird gefüllt").arg(it.key()).arg(n);
        }
    }
    // Any counted field whose text is not a mark of this template is a fault of its own.
    for (auto it = felder.cbegin(); it != felder.cend(); ++it)
        if (!x.marken.contains(it.key()))
            fehler << QStringLiteral("Textfeld \"%1\" gehört nicht zu dieser Vorlage").arg(it.key());

    // ---- grade places: each with its subject in its row
    NotenplaetzePaaren(body, &v, &fehler);

    // ---- remark places
    const QString text = body.text();
    // Only the first case-insensitive hit from the start of the whole body counts, as that is
    // where the place would be found.
    for (const QString& name : x.bemerkZellen) {
        const int pos = int(text.indexOf(name, 0, Qt::CaseInsensitive));
        if (pos < 0) {
            fehler << QStringLiteral("Bemerkungsplatz \"%1\" fehlt").arg(name);
            continue;
        }
        if (body.fieldAt(pos) != 0) {
            fehler << QStringLiteral("Bemerkungsplatz \"%1\" steht in einem Textfeld; er muss einfacher Text sein").arg(name);
            continue;
        }
        // Names not starting with B are block places. A block place at position 0 is reported as
        // not found there.
        const bool block = !name.startsWith(QLatin1Char('B'));
        if (block && pos == 0) {
            fehler << QStringLiteral("Bemerkungsplatz \"%1\" steht am Anfang des Dokuments und wird dort nicht gefunden")
                          .arg(name);
            continue;
        }
        const int tab = body.tableAt(pos);
        if (tab == 0) {
            fehler << QStringLiteral("Bemerkungsplatz \"%1\" steht in keiner Tabellenzelle").arg(name);
            continue;
        }
        const int zeile = body.rowAt(pos), spalte = body.columnAt(pos);
        const QString zelle = body.cellText(tab, zeile, spalte);
        // The hit must sit exactly one position before `cellStart` of its cell, and the trimmed
        // cell text must equal the name. Otherwise the message names the cause. Example: if the
        // cell "B10" comes before "B1", the search for "B1" lands in "B10" and the first branch
        // reports it.
        if (body.cellStart(tab, zeile, spalte) - 1 != pos || zelle.trimmed() != name) {
            if (x.bemerkZellen.contains(zelle.trimmed()))
                fehler << QStringLiteral("Bemerkungsplatz \"%1\" wird zuerst in der Zelle von \"%2\" gefunden, nicht in seiner eigenen")
                              .arg(name, zelle.trimmed());
            else if (zelle.contains(name))
                fehler << QStringLiteral("Bemerkungsplatz \"%1\" teilt seine Zelle mit anderem Text (\"%2\")")
                              .arg(name, zelle.simplified().left(60));
            else
                fehler << QStringLiteral("Bemerkungsplatz \"%1\" wird zuerst in \"%2\" gefunden, nicht in seiner eigenen Zelle")
                              .arg(name, zelle.simplified().left(60));
            continue;
        }
        // Width, height and page are only checked for places with a size line.
        if (x.feldGroesse.contains(name)) {
            const auto [breite, hoehe] = x.feldGroesse.value(name);
            QTextTable* table = body.table(tab);
            const QTextTableCellFormat cf = table->cellAt(zeile - 1, spalte - 1).format().toTableCellFormat();
            // Inner width is the fixed column width less left and right cell padding.
            const int innen = spaltenBreite(table, spalte)
                              - richtext::roundTwips(fromQtLength(cf.leftPadding() + cf.rightPadding()));
            const int soll = richtext::roundTwips(breite * richtext::TwipsPerCm);
            // Allows 30 twips either way: with an expected 2000, an inner width of 2040 fails and
            // 2025 passes.
            if (std::abs(innen - soll) > 30)
                fehler << QStringLiteral("Bemerkungsplatz \"%1\" ist %2 twips breit statt %3 (%4 cm)")
                              .arg(name).arg(innen).arg(soll).arg(breite);
            const int hoch = zeilenHoehe(doc, table, zeile);
            const int sollHoch = richtext::roundTwips(hoehe * richtext::TwipsPerCm);
            // Height is a lower bound only, with 10 twips of slack. A taller row passes.
            if (hoch + 10 < sollHoch)
                fehler << QStringLiteral("Bemerkungsplatz \"%1\" ist %2 twips hoch statt mindestens %3 (%4 cm)")
                              .arg(name).arg(hoch).arg(sollHoch).arg(hoehe);
            // The number after the first letter decides the page. With `ersteFeldZweiteSeite` 7,
            // "B7" must be on page 2 and "B6" on page 1.
            if (x.ersteFeldZweiteSeite >= 0) {
                const int nr = name.mid(1).toInt();
                const int sollSeite = nr >= x.ersteFeldZweiteSeite ? 2 : 1;
                const int istSeite = doc.pageOfPosition(pos);
                if (istSeite != sollSeite)
                    fehler << QStringLiteral("Bemerkungsplatz \"%1\" steht auf Seite %2 statt auf Seite %3")
                                  .arg(name).arg(istSeite).arg(sollSeite);
            }
        }
    }
    return fehler;
}

void seiteUebernehmen(richtext::Document& doc)
{
    doc.applyStoredPage();
}

QStringList pruefeVorlagenDatei(const QString& pfad, const Vorlage& v, const VorlagenTabelle& t,
                                const Einstellungen& e)
{
    // What stands there instead of a plain file is named by the load.
    if (ArtVon(pfad) == PlatzArt::Fehlt)
        return {QStringLiteral("Datei fehlt: ") + pfad};
    richtext::Document doc;
    // Loads as RTF with the page geometry saved in the file, so the page check sees the file's own
    // sizes.
    const richtext::Result r = DateiLaden(doc, pfad, richtext::FormatRtf, -1, richtext::PageGeometry::Stored);
    if (!r)
        return {QStringLiteral("Datei nicht lesbar: ") + pfad + QStringLiteral(" (") + r.error + QLatin1Char(')')};
    return pruefeVorlage(doc, v, t, e);
}

} // namespace velto::render
