/*
 * Holds a Document, a pointer to the flow being edited (the body or one header or footer) and a
 * QTextCursor on that flow's Qt document. Content edits go through aendere with an undo kind; the
 * text-setting and loading paths raise inAenderung_ around their writes instead. The counter tells
 * the Qt change handlers that the control is the writer, so they only mark the text changed and
 * the caller runs nachAenderung once. Whenever flow_ or its Qt document changes, the cursor must
 * be rebuilt and verbindeFlow called before the control paints, measures or edits again. Selection
 * and status changes reach the bars through meldeStatus.
 */
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/ui/TextControl.h"

// The control itself: its document and the text being edited, text and selection, RTF in and
// out, search, lines and page geometry, headers and footers, images, the clipboard and the
// display settings. Undo history, formats, tables and fields, painting and keys have files
// of their own; what they all ask of the control (the flow edited, the selection, the place of
// the input, the status signal) lies below them in TextControlGrund.cpp, so calls run one way.

#include "platform/codepage/CodePage.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/richtext/PlainText.h"
#include "platform/richtext/Units.h"
#include "platform/richtext/ui/Leisten.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <algorithm>
#include <cmath>

namespace velto::richtext {

namespace {

// Inserted text from this length on is measured against the document's length bound first;
// typing stays quick.
constexpr qsizetype LangerText = 1000;

// The selection goes onto the clipboard under both RTF MIME names, and pasting tries them in this
// order.
const QString kRtfMime = QStringLiteral("text/rtf");
const QString kRtfMimeAlt = QStringLiteral("application/rtf");

bool istRtf(const QByteArray& data)
{
    // Leading whitespace is trimmed, so a block that begins with line breaks still counts; only
    // the opening is checked, and whether the rest parses is left to ladeRtf.
    return data.trimmed().startsWith("{\\rtf");
}

// loeschbar refuses any range that contains one of these markers.
bool istRahmenZeichen(QChar c)
{
    return c.unicode() == FrameStart || c.unicode() == FrameEnd;
}

} // namespace

// ---------------------------------------------------------------- construction

TextControl::TextControl(QWidget* parent)
    : QAbstractScrollArea(parent)
    , doc_(std::make_unique<Document>())
{
    // The control starts on the body; the cursor must sit on the same Qt document as flow_.
    flow_ = &doc_->body();
    cursor_ = QTextCursor(flow_->qt());
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A load replaces the flows' Qt documents, so the cursor and the signal connections must be
    // rebuilt then.
    connect(doc_.get(), &Document::contentReplaced, this, &TextControl::inhaltErsetzt);
    // A clipboard change only triggers a status report, so the bars can ask KannEinfuegen again.
    if (QClipboard* cb = QGuiApplication::clipboard())
        connect(cb, &QClipboard::dataChanged, this, &TextControl::meldeStatus);
    // The connections must exist before the history is cleared and before any edit.
    verbindeFlow();
    verlaufLoeschen();
}

TextControl::~TextControl()
{
    // The document goes before the widget's children; nothing may call back into us.
    if (verbunden_)
        disconnect(verbunden_, nullptr, this, nullptr);
    disconnect(doc_.get(), nullptr, this, nullptr);
    if (QClipboard* cb = QGuiApplication::clipboard())
        disconnect(cb, nullptr, this, nullptr);
}

void TextControl::verbindeFlow()
{
    // The previous flow's document and its layout are cut loose first; otherwise, after a switch
    // to a header, the body's signals would still repaint and rescroll this view.
    if (verbunden_) {
        disconnect(verbunden_, nullptr, this, nullptr);
        disconnect(verbunden_->documentLayout(), nullptr, this, nullptr);
    }
    QTextDocument* qd = flow_->qt();
    verbunden_ = qd;
    // The control shows, measures and hit-tests the flow it edits: its layout is kept.
    ensureLaidOut(qd);
    connect(qd, &QTextDocument::contentsChanged, this, &TextControl::qtInhaltGeaendert);
    // While sperre_ is set, layout updates neither repaint nor resize the scroll bars;
    // setSperre(false) catches up on both.
    connect(qd->documentLayout(), &QAbstractTextDocumentLayout::update, this, [this] {
        if (!sperre_)
            viewport()->update();
    });
    connect(qd->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        if (!sperre_)
            aktualisiereRollbalken();
    });
}

// The history is cleared because its positions refer to the old Qt document. When a load runs
// inside inAenderung_ (DatenLaden, DateiLaden), the caller runs nachAenderung itself, so it is not
// run twice.
void TextControl::inhaltErsetzt()
{
    // A file was loaded: the flows keep their identity, their Qt documents are new.
    cursor_ = QTextCursor(flow_->qt());
    verbindeFlow();
    verlaufLoeschen();
    feldAktuell_ = 0;
    tippFormat_.reset();
    geaendert_ = true;
    if (!inAenderung_)
        nachAenderung();
}

// The control's own edits only mark the text changed. Any other change breaks the undo run, so
// that the next keystroke does not merge into a step from before it.
void TextControl::qtInhaltGeaendert()
{
    if (inAenderung_) {
        geaendert_ = true;
        return;
    }
    // Changed from outside the control (for instance hyphenation on its document).
    verlauf_.unterbrechen();
    geaendert_ = true;
    nachAenderung();
}

// sichtbar asks for the cursor to be scrolled into view; this is skipped while sperre_ is set.
void TextControl::auswahlGeaendert(bool sichtbar)
{
    viewport()->update();
    if (sichtbar && !sperre_)
        sichtbarMachen();
    meldeStatus();
}

// ---------------------------------------------------------------- text and selection

QString TextControl::text() const
{
    return flow_->text();
}

// The counter keeps qtInhaltGeaendert from running nachAenderung in the middle of the write; the
// history is cleared because the old steps no longer fit the new text.
void TextControl::setText(const QString& t)
{
    ++inAenderung_;
    flow_->setText(t);
    --inAenderung_;
    geaendert_ = true;
    verlaufLoeschen();
    feldAktuell_ = 0;
    tippFormat_.reset();
    cursor_.setPosition(0);
    nachAenderung();
}

// Both ends are clamped to the text, e.g. setzeCursor(-3, 20) on a text of length 10 selects
// 0..10. A pending typing format is dropped and the undo run is broken.
void TextControl::setzeCursor(int anker, int position)
{
    const int n = flow_->length();
    cursor_.setPosition(std::clamp(anker, 0, n));
    cursor_.setPosition(std::clamp(position, 0, n), QTextCursor::KeepAnchor);
    tippFormat_.reset();
    verlauf_.unterbrechen();
    auswahlGeaendert(false);
}

// An out-of-range start puts the cursor at the end, e.g. -1 on a text of length 10 gives 10.
void TextControl::setSelStart(int position)
{
    const int n = flow_->length();
    if (position < 0 || position > n)
        position = n;
    setzeCursor(position, position);
}

// A negative or too long length selects to the end: with a start of 4, a text of length 10 and a
// length of 99, the length becomes 6.
void TextControl::setSelLength(int length)
{
    const int s = SelStart();
    const int n = flow_->length();
    if (length < 0 || length > n - s)
        length = n - s;
    setzeCursor(s, s + length);
}

QString TextControl::SelText() const
{
    return flow_->textRange(SelStart(), SelLength());
}

// Setting empty text counts as a deletion in the history, anything else as input.
void TextControl::setSelText(const QString& t)
{
    ersetzeAuswahl(t, t.isEmpty() ? undoart::Loeschen : undoart::Eingabe);
}

// An optional hook run before every non-empty insertion.
void TextControl::vorDemEinfuegen()
{
    if (vorEinfuegen)
        vorEinfuegen();
}

// Returns false only when the length check refuses the text. The end comes from replaceRange, not
// from t.size(), and the pending typing format is applied only to that inserted range.
bool TextControl::ersetzeAuswahl(const QString& t, int art)
{
    if (SelLength() == 0 && t.isEmpty())
        return true;
    if (!t.isEmpty())
        vorDemEinfuegen();
    const int s = SelStart();
    const int l = SelLength();
    // Long text (a paste, text set by the program) may not make the document too long.
    if (t.size() > LangerText) {
        if (const Result r = doc_->pruefeEinfuegen(*flow_, t); !r) {
            msgBox(r.error, QStringLiteral("Einfügen"), MsgIcon::Warning);
            return false;
        }
    }
    const std::optional<CharAttributes> format = tippFormat_;
    aendere(art, [&] {
        const int ende = flow_->replaceRange(s, l, t);
        if (format && ende > s)
            flow_->setCharAttributes(s, ende - s, *format);
        cursor_.setPosition(ende);
    });
    tippFormat_.reset();
    return true;
}

void TextControl::tippe(const QString& t)
{
    if (sperre_ || t.isEmpty())
        return;
    vorDemEinfuegen();
    const int s = SelStart();
    const int l = SelLength();
    const std::optional<CharAttributes> format = tippFormat_;
    // Undo takes typing back a word at a time, as a word processor does: a blank or line break
    // typed after a word starts a step of its own, which the next word joins; so does typing
    // after a pause.
    constexpr qint64 TippPauseMs = 1500;
    // Example: after "Haus" with the cursor at 4, typing a blank breaks the run, because 's' is
    // not a space. Typing "a" after "Haus " joins the blank's step, because the character before
    // is a space.
    const QChar davor = s > 0 ? flow_->qt()->characterAt(s - 1) : QChar();
    if ((s > 0 && !davor.isSpace() && t.at(0).isSpace())
        || (letzteEingabe_.isValid() && letzteEingabe_.elapsed() > TippPauseMs))
        verlauf_.unterbrechen();
    // The timer restarts only after the pause has been judged, so it measures the gap between
    // keystrokes.
    letzteEingabe_.start();
    aendere(
        undoart::Eingabe,
        [&] {
            const int ende = flow_->replaceRange(s, l, t);
            if (format && ende > s)
                flow_->setCharAttributes(s, ende - s, *format);
            cursor_.setPosition(ende);
        },
        // Typing over a selection begins a word like any other: the word typed on joins it, and
        // one undo brings the selection back.
        Fortsetzen::Tippen);
    tippFormat_.reset();
    sichtbarMachen();
}

// An empty or reversed range, a frame marker inside it, or ends in different tables or cells all
// refuse the deletion. For example, backspace at the start of a cell would reach into the previous
// cell, and cellAt tells the two apart.
bool TextControl::loeschbar(int von, int bis) const
{
    if (bis <= von)
        return false;
    QTextDocument* qd = flow_->qt();
    for (int i = von; i < bis; ++i) {
        if (istRahmenZeichen(qd->characterAt(i)))
            return false;
    }
    QTextCursor a(qd), b(qd);
    a.setPosition(von);
    b.setPosition(bis);
    QTextTable* ta = a.currentTable();
    if (ta != b.currentTable())
        return false;
    if (ta && ta->cellAt(von) != ta->cellAt(bis))
        return false;
    return true;
}

void TextControl::loescheZeichen(bool vorwaerts, bool wort)
{
    if (sperre_)
        return;
    // A selection is deleted as a whole, whatever the direction or word setting.
    if (SelLength() > 0) {
        ersetzeAuswahl(QString(), undoart::Loeschen);
        sichtbarMachen();
        return;
    }
    // A copy is moved, so the cursor stays where it was when loeschbar refuses.
    QTextCursor c = cursor_;
    const auto op = vorwaerts ? (wort ? QTextCursor::NextWord : QTextCursor::NextCharacter)
                              : (wort ? QTextCursor::PreviousWord : QTextCursor::PreviousCharacter);
    c.movePosition(op, QTextCursor::KeepAnchor);
    const int von = std::min(c.anchor(), c.position());
    const int bis = std::max(c.anchor(), c.position());
    if (!loeschbar(von, bis))
        return;
    aendere(
        undoart::Loeschen,
        [&] {
            flow_->replaceRange(von, bis - von, QString());
            cursor_.setPosition(von);
        },
        Fortsetzen::Loeschen);
    sichtbarMachen();
}

// ---------------------------------------------------------------- RTF of the selection

QByteArray TextControl::rtfBereich(int start, int laenge) const
{
    // Start and length are clamped first. The body is written straight from the document.
    auto [s, l] = flow_->clampRange(start, laenge);
    if (flow_ == &doc_->body())
        return rtfOf(*doc_, s, l);
    // A header or footer: its part in a document of its own.
    Document teil;
    // The part document takes the page width, height and side margins. The images are copied and
    // registered so that image characters in the fragment resolve in the part's Qt document.
    teil.setPapierBreite(doc_->PapierBreite());
    teil.setPapierHoehe(doc_->PapierHoehe());
    teil.setRandLinks(doc_->RandLinks());
    teil.setRandRechts(doc_->RandRechts());
    teil.body().context()->images = flow_->context()->images;
    teil.body().context()->registerImages(teil.body().qt());
    QTextCursor sel(flow_->qt());
    sel.setPosition(s);
    sel.setPosition(s + l, QTextCursor::KeepAnchor);
    QTextCursor(teil.body().qt()).insertFragment(QTextDocumentFragment(sel));
    return rtfOf(teil);
}

QByteArray TextControl::SelRTF() const
{
    return rtfBereich(SelStart(), SelLength());
}

void TextControl::setSelRTF(const QByteArray& data)
{
    // Bytes that open as RTF are pasted as a document; empty bytes delete the selection.
    if (istRtf(data)) {
        fuegeRtfEin(data);
        return;
    }
    // Bytes that are no RTF are plain text of the program: Windows-1252.
    ersetzeAuswahl(codepage::fromCp1252(data), data.isEmpty() ? undoart::Loeschen : undoart::Eingabe);
}

void TextControl::setSelRTF(const QString& data)
{
    // The Latin-1 form only serves the test; the string is then encoded as Windows-1252 bytes for
    // the reader.
    if (istRtf(data.toLatin1())) {
        fuegeRtfEin(codepage::toCp1252(data));
        return;
    }
    ersetzeAuswahl(data, data.isEmpty() ? undoart::Loeschen : undoart::Eingabe);
}

Result TextControl::fuegeRtfEin(const QByteArray& rtf)
{
    // The read document gets the page width and side margins, so the pasted text is laid out at
    // the same text width.
    Document gelesen;
    gelesen.setPapierBreite(doc_->PapierBreite());
    gelesen.setRandLinks(doc_->RandLinks());
    gelesen.setRandRechts(doc_->RandRechts());
    const Result r = ladeRtf(gelesen, rtf);
    if (!r)
        return r;
    return fuegeDokumentEin(gelesen);
}

Result TextControl::fuegeDokumentEin(Document& gelesen)
{
    vorDemEinfuegen();
    const int s = SelStart();
    const int l = SelLength();
    // The growth check runs before anything is changed, so a refused paste leaves the text as it
    // was.
    if (const Result r = doc_->pruefeZuwachs(*flow_, gelesen); !r)
        return r;
    if (flow_ != &doc_->body()) {
        // Headers and footers take the text only.
        ersetzeAuswahl(gelesen.body().text(), undoart::Eingabe);
        return {};
    }
    // Pasted into the middle of a field, the text becomes part of that field, so the field
    // stays one piece (the fields it brings along become its text).
    int feld = 0;
    for (const TextFlow::FieldSpan& f : flow_->fields()) {
        // The field must enclose the whole selection strictly. Example: a field at 10 with length
        // 5 covers 10..15; pasting at 12 with nothing selected lands inside it, while pasting at
        // 10 or at 15 does not.
        if (f.length > 0 && f.start < s && s + l < f.start + f.length) {
            feld = f.id;
            break;
        }
    }
    // The instruction is read before the edit, since the replacement changes the field spans.
    const QString anweisung = feld ? flow_->fieldInstruction(feld) : QString();
    aendere(undoart::Eingabe, [&] {
        if (l > 0)
            flow_->replaceRange(s, l, QString());
        // The selection is removed first, so the growth in length is exactly the inserted text,
        // and ende marks its end.
        const int vorher = flow_->length();
        doc_->insertBody(gelesen, s);
        const int ende = s + (flow_->length() - vorher);
        if (feld && ende > s) {
            QTextCursor c(flow_->qt());
            c.setPosition(s);
            c.setPosition(ende, QTextCursor::KeepAnchor);
            QTextCharFormat f;
            f.setProperty(prop::FieldId, feld);
            f.setProperty(prop::FieldInstruction, anweisung);
            c.mergeCharFormat(f);
        }
        cursor_.setPosition(ende);
    });
    return {};
}

QByteArray TextControl::DatenHolen(int format, bool nurAuswahl) const
{
    // Only RTF is produced; any other format yields empty bytes.
    if (format != FormatRtf)
        return {};
    return nurAuswahl ? SelRTF() : rtfOf(*doc_);
}

Result TextControl::DatenLaden(const QByteArray& daten, int format, bool anDerEinfuegemarke)
{
    if (format != FormatRtf)
        return Result::failure(QStringLiteral("Dieses Datenformat kann nicht geladen werden."));
    // Otherwise the whole document is replaced. On failure neither the cursor nor the change state
    // is touched.
    if (anDerEinfuegemarke)
        return fuegeRtfEin(daten);
    ++inAenderung_;
    const Result r = ladeRtf(*doc_, daten);
    --inAenderung_;
    if (r) {
        geaendert_ = true;
        setzeCursor(0, 0);
        nachAenderung();
    }
    return r;
}

Result TextControl::DateiLaden(const QString& datei, int, int format, bool anDerEinfuegemarke, PageGeometry seite)
{
    if (anDerEinfuegemarke) {
        Document gelesen;
        gelesen.setPapierBreite(doc_->PapierBreite());
        gelesen.setRandLinks(doc_->RandLinks());
        gelesen.setRandRechts(doc_->RandRechts());
        const Result r = richtext::DateiLaden(gelesen, datei, format);
        if (!r)
            return r;
        return fuegeDokumentEin(gelesen);
    }
    ++inAenderung_;
    // The second parameter is ignored; the page geometry goes to the loader only when the whole
    // document is replaced.
    const Result r = richtext::DateiLaden(*doc_, datei, format, -1, seite);
    --inAenderung_;
    if (r) {
        geaendert_ = true;
        setzeCursor(0, 0);
        nachAenderung();
    }
    return r;
}

Result TextControl::DateiSpeichern(const QString& datei, int, int format, bool nurAuswahl) const
{
    // Only an RTF save from the body can be limited to the selection; every other case writes the
    // whole document.
    if (format == FormatRtf && nurAuswahl && flow_ == &doc_->body())
        return richtext::DateiSpeichern(*doc_, datei, format, SelStart(), SelLength());
    return richtext::DateiSpeichern(*doc_, datei, format);
}

// ---------------------------------------------------------------- search

int TextControl::Suchen(const QString& was, int start, int optionen)
{
    const bool rueck = optionen & suche::Rueckwaerts;
    const bool grossKlein = optionen & suche::GrossKlein;
    // A negative start searches forward from the selection's end or backward from its start, so
    // repeated searches move on instead of finding the same hit.
    if (start < 0)
        start = rueck ? SelStart() : SelStart() + SelLength();
    const int pos = flow_->find(was, start, rueck, grossKlein);
    if (pos < 0)
        return -1;
    setzeCursor(pos, pos + int(was.size()));
    if (!sperre_)
        sichtbarMachen();
    return pos;
}

int TextControl::ersetzeAlle(const QString& was, const QString& durch, bool grossKlein)
{
    if (was.isEmpty())
        return 0;
    std::vector<int> treffer;
    // The hits do not overlap: each search resumes behind the previous match, so "aa" in "aaaa" is
    // found at 0 and 2.
    for (int p = flow_->find(was, 0, false, grossKlein); p >= 0;
         p = flow_->find(was, p + int(was.size()), false, grossKlein))
        treffer.push_back(p);
    if (treffer.empty())
        return 0;
    // From the end, so that every position found stays valid; each replacement in a block of
    // its own (the text's field spans are up to date between them), then one undo step.
    const size_t vorher = verlauf_.schritte();
    // The length of the replacement as it stands in the text model, which may differ from the
    // plain string's length.
    const int neu = int(modelFromPlain(durch).size());
    for (auto it = treffer.rbegin(); it != treffer.rend(); ++it) {
        const int p = *it;
        aendere(undoart::Eingabe, [&] {
            flow_->replaceRange(p, int(was.size()), durch);
            cursor_.setPosition(p + neu);
        });
    }
    // All replacements since vorher become a single undo step.
    verlauf_.fasseZusammen(vorher);
    // The end of the last replacement, shifted by the earlier ones. Example: "ab" replaced by
    // "xyz" at hits 1 and 5 shifts by 1 per earlier hit, giving 5 + 1 + 3 = 9.
    const int ende = treffer.back() + (int(treffer.size()) - 1) * (neu - int(was.size())) + neu;
    cursor_.setPosition(std::clamp(ende, 0, flow_->length()));
    // The cursor after the undo step is recorded only when the merge left exactly one new step.
    if (verlauf_.schritte() == vorher + 1)
        verlauf_.setzeNachher(cursor_.anchor(), cursor_.position());
    auswahlGeaendert(!sperre_);
    return int(treffer.size());
}

// ---------------------------------------------------------------- lines and positions

int TextControl::ZeilenZahl() const
{
    // The line queries always measure the body, even while a header or footer is being edited.
    return doc_->body().ZeilenZahl();
}

int TextControl::ZeilenAnfang(int zeile) const
{
    return doc_->body().ZeilenAnfang(zeile);
}

std::array<int, 4> TextControl::ZeilenAusdehnung(int zeile) const
{
    return doc_->body().ZeilenAusdehnung(zeile);
}

std::array<int, 2> TextControl::TextAusdehnung() const
{
    return doc_->body().TextAusdehnung();
}

// For a header or footer, plc[1] is a line counted from 1 and plc[2] a column clamped to that
// line's length. A line past the last goes to the end, and a line below 1 goes to 0.
void TextControl::setEingabePosition(const std::array<int, 3>& plc)
{
    int pos = 0;
    if (flow_ == &doc_->body()) {
        pos = doc_->positionAus(plc);
    } else {
        const auto& lines = flow_->lines();
        if (plc[1] >= 1 && plc[1] <= int(lines.size()))
            pos = lines[plc[1] - 1].start + std::clamp(plc[2], 0, lines[plc[1] - 1].length);
        else if (plc[1] > int(lines.size()))
            pos = flow_->length();
    }
    setzeCursor(pos, pos);
}

// ---------------------------------------------------------------- page geometry

void TextControl::setPapierBreite(int twips)
{
    // Paper width and the left and right margins change the text width, so the scroll bars and the
    // view follow; height and the top and bottom margins only change the status.
    doc_->setPapierBreite(twips);
    seiteGeaendert();
}

void TextControl::setPapierHoehe(int twips)
{
    doc_->setPapierHoehe(twips);
    meldeStatus();
}

void TextControl::setRandLinks(int twips)
{
    doc_->setRandLinks(twips);
    seiteGeaendert();
}

void TextControl::setRandOben(int twips)
{
    doc_->setRandOben(twips);
    meldeStatus();
}

void TextControl::setRandRechts(int twips)
{
    doc_->setRandRechts(twips);
    seiteGeaendert();
}

void TextControl::setRandUnten(int twips)
{
    doc_->setRandUnten(twips);
    meldeStatus();
}

void TextControl::seiteGeaendert()
{
    aktualisiereRollbalken();
    viewport()->update();
    // The ruler shows the text's width and the status bar the page count: both follow.
    meldeStatus();
}

void TextControl::SeiteDrucken(int seite)
{
    // Nothing is printed while no printer context is set.
    if (druckerDC_)
        doc_->SeiteDrucken(druckerDC_, seite, zoom_);
}

// ---------------------------------------------------------------- headers and footers

void TextControl::setKopfFussArten(int arten)
{
    doc_->setKopfFussArten(arten);
    geaendert_ = true;
    nachAenderung();
}

void TextControl::setKopfFussAbstand(int teil, int twips)
{
    doc_->setKopfFussAbstand(teil, twips);
    geaendert_ = true;
    nachAenderung();
}

void TextControl::KopfFussBearbeiten(int art)
{
    TextFlow* ziel = nullptr;
    int aktiv = 0;
    if (art == kopffuss::Kopf || art == kopffuss::KopfErsteSeite || art == kopffuss::Fuss
        || art == kopffuss::FussErsteSeite) {
        // Editing a header or footer kind that is not yet enabled enables it.
        if (!(doc_->KopfFussArten() & art))
            doc_->setKopfFussArten(doc_->KopfFussArten() | art);
        ziel = doc_->kopfFuss(art);
        aktiv = art;
    } else if (art == kopffuss::Haupttext || art == 0) {
        ziel = &doc_->body();
    } else {
        // Values other than the four kinds, Haupttext and 0 are ignored.
        return;
    }
    // Re-selecting the flow already being edited keeps the cursor and the history.
    if (ziel == flow_ && aktiv == kopfFussAktiv_)
        return;
    flow_ = ziel;
    kopfFussAktiv_ = aktiv;
    // On a switch the cursor, connections and history are rebuilt for the new flow, and the view
    // goes back to the top.
    cursor_ = QTextCursor(flow_->qt());
    verbindeFlow();
    verlaufLoeschen();
    feldAktuell_ = 0;
    tippFormat_.reset();
    verticalScrollBar()->setValue(0);
    aktualisiereRollbalken();
    viewport()->update();
    if (aktiv)
        emit KopfFussAktiviert(aktiv);
    else
        emit KopfFussBeendet();
    meldeStatus();
}

// ---------------------------------------------------------------- images

Result TextControl::BildAlsZeichen(const QString& datei, int skalierungX, int skalierungY)
{
    QString fehler;
    const QString name = doc_->addImageFile(datei, &fehler);
    if (name.isEmpty())
        return Result::failure(fehler);
    const QSize natur = doc_->imagePlacedSizeTwips(name);
    if (natur.isEmpty() || skalierungX <= 0 || skalierungY <= 0)
        return Result::failure(QStringLiteral("Das Bild kann nicht eingefügt werden."));
    // The scales are percentages: an image of 1440×720 twips at 50 and 200 becomes 720×1440.
    const int w = qRound(natur.width() * skalierungX / 100.0);
    const int h = qRound(natur.height() * skalierungY / 100.0);
    const int s = SelStart();
    const int l = SelLength();
    bool ok = false;
    aendere(undoart::Eingabe, [&] {
        if (l > 0)
            flow_->replaceRange(s, l, QString());
        ok = flow_->insertImage(s, name, w, h);
        // The image takes one character, so the cursor goes right behind it.
        if (ok)
            cursor_.setPosition(s + 1);
    });
    if (!ok)
        return Result::failure(QStringLiteral("Das Bild kann nicht eingefügt werden."));
    return {};
}

Result TextControl::BildFest(const QString& datei, int x, int y, int skalierungX, int skalierungY)
{
    QString fehler;
    const QString name = doc_->addImageFile(datei, &fehler);
    if (name.isEmpty())
        return Result::failure(fehler);
    // The page that shows the body at y, and y measured from that page's top edge.
    TextFlow& body = doc_->body();
    ensureLaidOut(body.qt());
    // y is hit-tested in the body's layout; a miss falls back to the start when y is at or above
    // 0, otherwise to the end.
    int pos = body.qt()->documentLayout()->hitTest(QPointF(0, y), Qt::FuzzyHit);
    if (pos < 0)
        pos = y <= 0 ? 0 : body.length();
    const int seite = doc_->pageOfPosition(pos);
    double seitenAnfang = 0;
    // The page top is the y of the first body line that falls on that page.
    for (const TextFlow::Line& l : body.lines()) {
        if (doc_->pageOfPosition(l.start) == seite) {
            seitenAnfang = l.y;
            break;
        }
    }
    // The distance below that line, rounded to twips and never negative, is added to the top
    // margin.
    const int aufSeite = doc_->RandOben() + std::max(0, roundTwips(y - seitenAnfang));
    if (!doc_->BildFest(seite, x, aufSeite, name, skalierungX, skalierungY))
        return Result::failure(QStringLiteral("Das Bild kann nicht eingefügt werden."));
    geaendert_ = true;
    nachAenderung();
    return {};
}

int TextControl::ScrollPosY() const
{
    // Scroll bar pixels are divided by the display scale and rounded to twips.
    return roundTwips(verticalScrollBar()->value() / skala());
}

int TextControl::bildPosition() const
{
    QTextDocument* qd = flow_->qt();
    const int s = SelStart();
    // With a selection the character at its start is tested, otherwise the one before the cursor:
    // with no selection and the cursor at 5, the character at 4.
    const int kandidat = SelLength() > 0 ? s : s - 1;
    if (kandidat < 0 || kandidat >= flow_->length())
        return -1;
    if (qd->characterAt(kandidat).unicode() != ObjectChar)
        return -1;
    return flow_->formatAt(kandidat).isImageFormat() ? kandidat : -1;
}

QSize TextControl::bildGroesse(int position) const
{
    const QTextCharFormat f = flow_->formatAt(position);
    if (!f.isImageFormat())
        return {};
    const QTextImageFormat img = f.toImageFormat();
    // Qt's lengths are converted back to twips and rounded.
    return QSize(roundTwips(fromQtLength(img.width())), roundTwips(fromQtLength(img.height())));
}

bool TextControl::setBildGroesse(int position, QSize twips)
{
    const QTextCharFormat f = flow_->formatAt(position);
    // An empty or negative size is refused, and so is any position that is not an image.
    if (!f.isImageFormat() || twips.width() <= 0 || twips.height() <= 0)
        return false;
    aendere(undoart::Formatieren, [&] {
        QTextImageFormat img = f.toImageFormat();
        img.setWidth(toQtLength(twips.width()));
        img.setHeight(toQtLength(twips.height()));
        QTextCursor c(flow_->qt());
        c.setPosition(position);
        c.setPosition(position + 1, QTextCursor::KeepAnchor);
        // The image character's whole format is replaced by the copied image format carrying the
        // new size.
        c.setCharFormat(img);
    });
    return true;
}

// ---------------------------------------------------------------- clipboard

QMimeData* TextControl::auswahlAlsMime() const
{
    // The new MIME object is handed to the clipboard by Clip, which takes ownership of it.
    auto* mime = new QMimeData;
    const QByteArray rtf = SelRTF();
    mime->setData(kRtfMime, rtf);
    mime->setData(kRtfMimeAlt, rtf);
    mime->setText(SelKlartext());
    return mime;
}

QString TextControl::SelKlartext() const
{
    QString plain = SelText();
    // Optional hyphens are dropped and line break marks become '\n', so the plain text fits other
    // programs.
    plain.remove(QChar(OptionalHyphenPlain));
    plain.replace(QChar(LineBreakPlain), QChar(u'\n'));
    return plain;
}

bool TextControl::fuegeEin(const QMimeData* daten)
{
    if (!daten)
        return false;
    for (const QString& format : {kRtfMime, kRtfMimeAlt}) {
        if (daten->hasFormat(format)) {
            const QByteArray rtf = daten->data(format);
            // Data under an RTF name that does not open as RTF is skipped.
            if (!istRtf(rtf))
                continue;
            const Result r = fuegeRtfEin(rtf);
            if (r)
                return true;
            // Any other RTF failure falls through to the plain text; a length refusal stops, since
            // the plain text would be refused as well.
            if (r.sizeBound) {
                // The plain text is as long.
                msgBox(r.error, QStringLiteral("Einfügen"), MsgIcon::Warning);
                return false;
            }
        }
    }
    return daten->hasText() && ersetzeAuswahl(daten->text(), undoart::Eingabe);
}

void TextControl::Clip(int aktion)
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb)
        return;
    switch (aktion) {
    case clip::Ausschneiden:
        // Cutting and copying do nothing without a selection; unknown actions only scroll the
        // cursor into view.
        if (SelLength() == 0)
            return;
        cb->setMimeData(auswahlAlsMime());
        ersetzeAuswahl(QString(), undoart::Loeschen);
        break;
    case clip::Kopieren:
        if (SelLength() == 0)
            return;
        cb->setMimeData(auswahlAlsMime());
        break;
    case clip::Einfuegen:
        fuegeEin(cb->mimeData());
        break;
    default:
        break;
    }
    if (!sperre_)
        sichtbarMachen();
}

bool TextControl::KannKopieren() const
{
    return SelLength() > 0;
}

bool TextControl::KannEinfuegen() const
{
    const QClipboard* cb = QGuiApplication::clipboard();
    const QMimeData* m = cb ? cb->mimeData() : nullptr;
    if (!m)
        return false;
    // Only the formats' presence is checked, not whether the RTF can be read.
    return m->hasText() || m->hasFormat(kRtfMime) || m->hasFormat(kRtfMimeAlt);
}

// ---------------------------------------------------------------- display settings

void TextControl::setSteuerzeichen(bool on)
{
    steuerzeichen_ = on;
    viewport()->update();
}

void TextControl::setGitternetz(bool on)
{
    gitternetz_ = on;
    viewport()->update();
}

void TextControl::setSperre(bool on)
{
    if (sperre_ == on)
        return;
    sperre_ = on;
    // Switching the lock off catches up on the scroll bars, the repaint and the status report
    // skipped while it was on.
    if (!on) {
        aktualisiereRollbalken();
        viewport()->update();
        meldeStatus();
    }
}

void TextControl::setAuswahlVerbergen(bool on)
{
    auswahlVerbergen_ = on;
    viewport()->update();
}

void TextControl::setZoom(int percent)
{
    // The zoom is clamped to 1..1000, e.g. 0 becomes 1 and 5000 becomes 1000.
    percent = std::clamp(percent, 1, 1000);
    if (percent == zoom_)
        return;
    zoom_ = percent;
    aktualisiereRollbalken();
    viewport()->update();
    meldeStatus();
}

void TextControl::setButtonBarHandle(ButtonBar* bar)
{
    buttonBar_ = bar;
    // The bar is switched to this control here only if it has the focus, so a bar shared by
    // several controls stays with the focused one.
    if (bar && hasFocus())
        bar->verbinde(this);
}

void TextControl::setRulerHandle(Ruler* ruler)
{
    ruler_ = ruler;
    if (ruler && hasFocus())
        ruler->verbinde(this);
}

void TextControl::setStatusBarHandle(StatusBar* bar)
{
    statusBar_ = bar;
    if (bar && hasFocus())
        bar->verbinde(this);
}

} // namespace velto::richtext
