#include "platform/richtext/ui/TextControl.h"

#include "platform/codepage/CodePage.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/richtext/Fonts.h"
#include "platform/richtext/PlainText.h"
#include "platform/richtext/Units.h"
#include "platform/richtext/ui/Leisten.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextTable>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace velto::richtext {

namespace {

// Room around the text on the screen, in twips.
constexpr double kRand = 60;
// Inserted text from this length on is measured against the document's length bound first;
// typing stays quick.
constexpr qsizetype LangerText = 1000;

const QString kRtfMime = QStringLiteral("text/rtf");
const QString kRtfMimeAlt = QStringLiteral("application/rtf");

bool istRtf(const QByteArray& data)
{
    return data.trimmed().startsWith("{\\rtf");
}

void mische(CharAttributes& in, const CharAttributes& von)
{
    if (von.family)
        in.family = von.family;
    if (von.pointSize)
        in.pointSize = von.pointSize;
    if (von.bold)
        in.bold = von.bold;
    if (von.italic)
        in.italic = von.italic;
    if (von.underline)
        in.underline = von.underline;
    if (von.strikeOut)
        in.strikeOut = von.strikeOut;
    if (von.color)
        in.color = von.color;
    if (von.background)
        in.background = von.background;
    if (von.verticalPosition)
        in.verticalPosition = von.verticalPosition;
}

bool istRahmenZeichen(QChar c)
{
    return c.unicode() == FrameStart || c.unicode() == FrameEnd;
}

} // namespace

int virtualKey(int k)
{
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace:
        return taste::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return taste::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return taste::Return;
    case Qt::Key_Shift:
        return taste::Shift;
    case Qt::Key_Control:
        return taste::Control;
    case Qt::Key_Alt:
        return taste::Alt;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return taste::Escape;
    case Qt::Key_Space:
        return taste::Space;
    case Qt::Key_PageUp:
        return taste::PageUp;
    case Qt::Key_PageDown:
        return taste::PageDown;
    case Qt::Key_End:
        return taste::End;
    case Qt::Key_Home:
        return taste::Home;
    case Qt::Key_Left:
        return taste::Left;
    case Qt::Key_Up:
        return taste::Up;
    case Qt::Key_Right:
        return taste::Right;
    case Qt::Key_Down:
        return taste::Down;
    case Qt::Key_Print:
        return 44;
    case Qt::Key_Insert:
        return taste::Insert;
    case Qt::Key_Delete:
        return taste::Delete;
    case Qt::Key_Menu:
        return 93;
    case Qt::Key_Plus:
        return 187;
    case Qt::Key_Comma:
        return 188;
    case Qt::Key_Minus:
        return 189;
    case Qt::Key_Period:
        return 190;
    case Qt::Key_NumberSign:
        return 191;
    default:
        return 0;
    }
}

int shiftState(Qt::KeyboardModifiers m)
{
    int s = 0;
    if (m & Qt::ShiftModifier)
        s |= umschalt::Shift;
    if (m & Qt::ControlModifier)
        s |= umschalt::Ctrl;
    if (m & Qt::AltModifier)
        s |= umschalt::Alt;
    return s;
}

// ---------------------------------------------------------------- construction

TextControl::TextControl(QWidget* parent)
    : QAbstractScrollArea(parent)
    , doc_(std::make_unique<Document>())
{
    flow_ = &doc_->body();
    cursor_ = QTextCursor(flow_->qt());
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(doc_.get(), &Document::contentReplaced, this, &TextControl::inhaltErsetzt);
    if (QClipboard* cb = QGuiApplication::clipboard())
        connect(cb, &QClipboard::dataChanged, this, &TextControl::meldeStatus);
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

TextFlow& TextControl::flow()
{
    return *flow_;
}

const TextFlow& TextControl::flow() const
{
    return *flow_;
}

void TextControl::verbindeFlow()
{
    if (verbunden_) {
        disconnect(verbunden_, nullptr, this, nullptr);
        disconnect(verbunden_->documentLayout(), nullptr, this, nullptr);
    }
    QTextDocument* qd = flow_->qt();
    verbunden_ = qd;
    connect(qd, &QTextDocument::contentsChanged, this, &TextControl::qtInhaltGeaendert);
    connect(qd->documentLayout(), &QAbstractTextDocumentLayout::update, this, [this] {
        if (!sperre_)
            viewport()->update();
    });
    connect(qd->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        if (!sperre_)
            aktualisiereRollbalken();
    });
}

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

void TextControl::qtInhaltGeaendert()
{
    if (inAenderung_) {
        geaendert_ = true;
        return;
    }
    // Changed from outside the control (for instance hyphenation on its document).
    fortsetzbar_ = false;
    geaendert_ = true;
    nachAenderung();
}

void TextControl::nachAenderung()
{
    const bool melden = geaendert_;
    geaendert_ = false;
    if (!sperre_) {
        aktualisiereRollbalken();
        viewport()->update();
        if (melden)
            emit Aenderung();
    }
    meldeStatus();
}

void TextControl::meldeStatus()
{
    emit StatusGeaendert();
}

void TextControl::auswahlGeaendert(bool sichtbar)
{
    viewport()->update();
    if (sichtbar && !sperre_)
        sichtbarMachen();
    meldeStatus();
}

// ---------------------------------------------------------------- undo history

void TextControl::verlaufLoeschen()
{
    undo_.clear();
    redo_.clear();
    fortsetzbar_ = false;
    QTextDocument* qd = flow_->qt();
    qd->clearUndoRedoStacks();
    verlaufDoc_ = qd;
    verlaufStand_ = qd->availableUndoSteps();
}

void TextControl::pruefeVerlauf()
{
    // Changes made past the control (on its document directly) leave the Qt history out of
    // step with ours; then neither can be trusted.
    QTextDocument* qd = flow_->qt();
    if (verlaufDoc_ != qd || qd->availableUndoSteps() != verlaufStand_)
        verlaufLoeschen();
}

template <typename F>
bool TextControl::aendere(int art, F&& f, Fortsetzen fortsetzen)
{
    pruefeVerlauf();
    QTextDocument* qd = flow_->qt();
    const int vorher = qd->availableUndoSteps();
    const int ankerVorher = cursor_.anchor();
    const int positionVorher = cursor_.position();
    ++inAenderung_;
    {
        // One edit block per step: Qt never merges it with the step before.
        QTextCursor block(qd);
        block.beginEditBlock();
        f();
        block.endEditBlock();
    }
    --inAenderung_;
    if (flow_->qt() != qd) {
        verlaufLoeschen();
        nachAenderung();
        return true;
    }
    const int nachher = qd->availableUndoSteps();
    const bool neu = nachher > vorher;
    if (neu) {
        redo_.clear();
        const bool weiter = fortsetzen != Fortsetzen::Nein && fortsetzbar_ && !undo_.empty()
            && undo_.back().art == art && undo_.back().fortsetzbar && ankerVorher == positionVorher
            && undo_.back().positionNachher == positionVorher && undo_.back().ankerNachher == positionVorher;
        if (weiter) {
            Schritt& s = undo_.back();
            s.qtSchritte += 1;
            s.ankerNachher = cursor_.anchor();
            s.positionNachher = cursor_.position();
        } else {
            Schritt s;
            s.art = art;
            s.qtSchritte = 1;
            s.ankerVorher = ankerVorher;
            s.positionVorher = positionVorher;
            s.ankerNachher = cursor_.anchor();
            s.positionNachher = cursor_.position();
            s.fortsetzbar = fortsetzen != Fortsetzen::Nein;
            undo_.push_back(s);
        }
        fortsetzbar_ = fortsetzen != Fortsetzen::Nein;
    }
    verlaufDoc_ = qd;
    verlaufStand_ = nachher;
    nachAenderung();
    return neu;
}

void TextControl::Undo()
{
    pruefeVerlauf();
    if (undo_.empty())
        return;
    const Schritt s = undo_.back();
    undo_.pop_back();
    QTextDocument* qd = flow_->qt();
    ++inAenderung_;
    for (int i = 0; i < s.qtSchritte && qd->isUndoAvailable(); ++i)
        qd->undo();
    --inAenderung_;
    verlaufStand_ = qd->availableUndoSteps();
    redo_.push_back(s);
    fortsetzbar_ = false;
    tippFormat_.reset();
    cursor_.setPosition(std::clamp(s.ankerVorher, 0, flow_->length()));
    cursor_.setPosition(std::clamp(s.positionVorher, 0, flow_->length()), QTextCursor::KeepAnchor);
    nachAenderung();
    if (!sperre_)
        sichtbarMachen();
}

void TextControl::Redo()
{
    pruefeVerlauf();
    if (redo_.empty())
        return;
    const Schritt s = redo_.back();
    redo_.pop_back();
    QTextDocument* qd = flow_->qt();
    ++inAenderung_;
    for (int i = 0; i < s.qtSchritte && qd->isRedoAvailable(); ++i)
        qd->redo();
    --inAenderung_;
    verlaufStand_ = qd->availableUndoSteps();
    Schritt wieder = s;
    wieder.fortsetzbar = false;
    undo_.push_back(wieder);
    fortsetzbar_ = false;
    tippFormat_.reset();
    cursor_.setPosition(std::clamp(s.ankerNachher, 0, flow_->length()));
    cursor_.setPosition(std::clamp(s.positionNachher, 0, flow_->length()), QTextCursor::KeepAnchor);
    nachAenderung();
    if (!sperre_)
        sichtbarMachen();
}

int TextControl::UndoArt() const
{
    const QTextDocument* qd = flow_->qt();
    if (undo_.empty() || verlaufDoc_ != qd || qd->availableUndoSteps() != verlaufStand_)
        return undoart::Keine;
    return undo_.back().art;
}

int TextControl::RedoArt() const
{
    const QTextDocument* qd = flow_->qt();
    if (redo_.empty() || verlaufDoc_ != qd || qd->availableUndoSteps() != verlaufStand_)
        return undoart::Keine;
    return redo_.back().art + undoart::RedoVersatz;
}

// ---------------------------------------------------------------- text and selection

QString TextControl::text() const
{
    return flow_->text();
}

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

int TextControl::SelStart() const
{
    return std::min(cursor_.anchor(), cursor_.position());
}

int TextControl::SelLength() const
{
    return std::abs(cursor_.position() - cursor_.anchor());
}

void TextControl::setzeCursor(int anker, int position)
{
    const int n = flow_->length();
    cursor_.setPosition(std::clamp(anker, 0, n));
    cursor_.setPosition(std::clamp(position, 0, n), QTextCursor::KeepAnchor);
    tippFormat_.reset();
    fortsetzbar_ = false;
    auswahlGeaendert(false);
}

void TextControl::setSelStart(int position)
{
    const int n = flow_->length();
    if (position < 0 || position > n)
        position = n;
    setzeCursor(position, position);
}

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

void TextControl::setSelText(const QString& t)
{
    ersetzeAuswahl(t, t.isEmpty() ? undoart::Loeschen : undoart::Eingabe);
}

void TextControl::ersetzeAuswahl(const QString& t, int art)
{
    const int s = SelStart();
    const int l = SelLength();
    if (l == 0 && t.isEmpty())
        return;
    // Long text (a paste, text set by the program) may not make the document too long.
    if (t.size() > LangerText) {
        if (const Result r = doc_->pruefeEinfuegen(*flow_, t); !r) {
            msgBox(r.error, QStringLiteral("Einfügen"), MsgIcon::Warning);
            return;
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
}

void TextControl::tippe(const QString& t)
{
    if (sperre_ || t.isEmpty())
        return;
    const int s = SelStart();
    const int l = SelLength();
    const std::optional<CharAttributes> format = tippFormat_;
    aendere(
        undoart::Eingabe,
        [&] {
            const int ende = flow_->replaceRange(s, l, t);
            if (format && ende > s)
                flow_->setCharAttributes(s, ende - s, *format);
            cursor_.setPosition(ende);
        },
        l == 0 ? Fortsetzen::Tippen : Fortsetzen::Nein);
    tippFormat_.reset();
    sichtbarMachen();
}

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
    if (SelLength() > 0) {
        ersetzeAuswahl(QString(), undoart::Loeschen);
        sichtbarMachen();
        return;
    }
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
    auto [s, l] = flow_->clampRange(start, laenge);
    if (flow_ == &doc_->body())
        return doc_->rtf(s, l);
    // A header or footer: its part in a document of its own.
    Document teil;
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
    return teil.rtf();
}

QByteArray TextControl::SelRTF() const
{
    return rtfBereich(SelStart(), SelLength());
}

void TextControl::setSelRTF(const QByteArray& data)
{
    if (istRtf(data)) {
        fuegeRtfEin(data);
        return;
    }
    // Bytes that are no RTF are plain text of the program: Windows-1252.
    ersetzeAuswahl(codepage::fromCp1252(data), data.isEmpty() ? undoart::Loeschen : undoart::Eingabe);
}

void TextControl::setSelRTF(const QString& data)
{
    if (istRtf(data.toLatin1())) {
        fuegeRtfEin(codepage::toCp1252(data));
        return;
    }
    ersetzeAuswahl(data, data.isEmpty() ? undoart::Loeschen : undoart::Eingabe);
}

Result TextControl::fuegeRtfEin(const QByteArray& rtf)
{
    Document gelesen;
    gelesen.setPapierBreite(doc_->PapierBreite());
    gelesen.setRandLinks(doc_->RandLinks());
    gelesen.setRandRechts(doc_->RandRechts());
    const Result r = gelesen.ladeRtf(rtf);
    if (!r)
        return r;
    return fuegeDokumentEin(gelesen);
}

Result TextControl::fuegeDokumentEin(Document& gelesen)
{
    const int s = SelStart();
    const int l = SelLength();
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
        if (f.length > 0 && f.start < s && s + l < f.start + f.length) {
            feld = f.id;
            break;
        }
    }
    const QString anweisung = feld ? flow_->fieldInstruction(feld) : QString();
    aendere(undoart::Eingabe, [&] {
        if (l > 0)
            flow_->replaceRange(s, l, QString());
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
    if (format != FormatRtf)
        return {};
    return nurAuswahl ? SelRTF() : doc_->rtf();
}

Result TextControl::DatenLaden(const QByteArray& daten, int format, bool anDerEinfuegemarke)
{
    if (format != FormatRtf)
        return Result::failure(QStringLiteral("Dieses Datenformat kann nicht geladen werden."));
    if (anDerEinfuegemarke)
        return fuegeRtfEin(daten);
    ++inAenderung_;
    const Result r = doc_->ladeRtf(daten);
    --inAenderung_;
    if (r) {
        geaendert_ = true;
        setzeCursor(0, 0);
        nachAenderung();
    }
    return r;
}

Result TextControl::DateiLaden(const QString& datei, int, int format, bool anDerEinfuegemarke)
{
    if (anDerEinfuegemarke) {
        Document gelesen;
        gelesen.setPapierBreite(doc_->PapierBreite());
        gelesen.setRandLinks(doc_->RandLinks());
        gelesen.setRandRechts(doc_->RandRechts());
        const Result r = gelesen.DateiLaden(datei, format);
        if (!r)
            return r;
        return fuegeDokumentEin(gelesen);
    }
    ++inAenderung_;
    const Result r = doc_->DateiLaden(datei, format);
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
    if (format == FormatRtf && nurAuswahl && flow_ == &doc_->body())
        return doc_->DateiSpeichern(datei, format, SelStart(), SelLength());
    return doc_->DateiSpeichern(datei, format);
}

// ---------------------------------------------------------------- search

int TextControl::Suchen(const QString& was, int start, int optionen)
{
    const bool rueck = optionen & suche::Rueckwaerts;
    const bool grossKlein = optionen & suche::GrossKlein;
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
    for (int p = flow_->find(was, 0, false, grossKlein); p >= 0;
         p = flow_->find(was, p + int(was.size()), false, grossKlein))
        treffer.push_back(p);
    if (treffer.empty())
        return 0;
    // From the end, so that every position found stays valid; each replacement in a block of
    // its own (the text's field spans are up to date between them), then one undo step.
    const size_t vorher = undo_.size();
    const int neu = int(modelFromPlain(durch).size());
    for (auto it = treffer.rbegin(); it != treffer.rend(); ++it) {
        const int p = *it;
        aendere(undoart::Eingabe, [&] {
            flow_->replaceRange(p, int(was.size()), durch);
            cursor_.setPosition(p + neu);
        });
    }
    fasseZusammen(vorher);
    const int ende = treffer.back() + (int(treffer.size()) - 1) * (neu - int(was.size())) + neu;
    cursor_.setPosition(std::clamp(ende, 0, flow_->length()));
    if (!undo_.empty() && undo_.size() == vorher + 1) {
        undo_.back().ankerNachher = cursor_.anchor();
        undo_.back().positionNachher = cursor_.position();
    }
    auswahlGeaendert(!sperre_);
    return int(treffer.size());
}

void TextControl::fasseZusammen(size_t ab)
{
    if (undo_.size() <= ab + 1)
        return;
    Schritt gesamt = undo_[ab];
    gesamt.fortsetzbar = false;
    for (size_t i = ab + 1; i < undo_.size(); ++i) {
        gesamt.qtSchritte += undo_[i].qtSchritte;
        gesamt.ankerNachher = undo_[i].ankerNachher;
        gesamt.positionNachher = undo_[i].positionNachher;
    }
    undo_.resize(ab);
    undo_.push_back(gesamt);
    fortsetzbar_ = false;
}

// ---------------------------------------------------------------- formats

CharAttributes TextControl::zeichenFormatLesen() const
{
    const int s = SelStart();
    const int l = SelLength();
    CharAttributes a = flow_->charAttributes(s, l);
    if (l == 0 && tippFormat_)
        mische(a, *tippFormat_);
    return a;
}

CharAttributes TextControl::zeichenFormat() const
{
    return zeichenFormatLesen();
}

void TextControl::setZeichenFormat(const CharAttributes& a)
{
    wendeZeichenAn(a, true);
}

ParaAttributes TextControl::absatzFormat() const
{
    return flow_->paraAttributes(SelStart(), SelLength());
}

void TextControl::setAbsatzFormat(const ParaAttributes& a)
{
    wendeAbsatzAn(a, true);
}

void TextControl::wendeZeichenAn(const CharAttributes& a, bool nurAuswahl)
{
    if (nurAuswahl) {
        const int s = SelStart();
        const int l = SelLength();
        if (l == 0) {
            // The format of what is typed next.
            CharAttributes t = tippFormat_ ? *tippFormat_ : CharAttributes{};
            mische(t, a);
            tippFormat_ = t;
            meldeStatus();
            return;
        }
        aendere(undoart::Formatieren, [&] { flow_->setCharAttributes(s, l, a); });
        return;
    }
    // The whole text, its empty paragraphs and what is typed into them.
    const std::optional<CharAttributes> tipp = tippFormat_;
    aendere(undoart::Formatieren, [&] {
        flow_->setCharAttributes(0, -1, a);
        QTextDocument* qd = flow_->qt();
        QTextCursor c(qd);
        for (QTextBlock b = qd->begin(); b.isValid(); b = b.next()) {
            QTextCharFormat f = b.charFormat();
            applyCharAttributes(f, a);
            c.setPosition(b.position());
            c.setBlockCharFormat(f);
        }
    });
    if (tipp) {
        CharAttributes t = *tipp;
        mische(t, a);
        tippFormat_ = t;
    }
}

void TextControl::wendeAbsatzAn(const ParaAttributes& a, bool nurAuswahl)
{
    const int s = nurAuswahl ? SelStart() : 0;
    const int l = nurAuswahl ? SelLength() : -1;
    aendere(undoart::Formatieren, [&] { flow_->setParaAttributes(s, l, a); });
}

QString TextControl::SchriftName() const
{
    const CharAttributes a = zeichenFormatLesen();
    return a.family ? *a.family : QString();
}

void TextControl::setSchriftName(const QString& name)
{
    if (name.isEmpty())
        return;
    CharAttributes a;
    a.family = name;
    wendeZeichenAn(a, auswahlFormatieren_);
}

double TextControl::SchriftGroesse() const
{
    const CharAttributes a = zeichenFormatLesen();
    return a.pointSize ? *a.pointSize : 0;
}

void TextControl::setSchriftGroesse(double points)
{
    if (points <= 0)
        return;
    CharAttributes a;
    a.pointSize = points;
    wendeZeichenAn(a, auswahlFormatieren_);
}

int TextControl::SchriftFett() const
{
    const CharAttributes a = zeichenFormatLesen();
    return a.bold ? int(*a.bold) : 2;
}

void TextControl::setSchriftFett(int on)
{
    CharAttributes a;
    a.bold = on != 0;
    wendeZeichenAn(a, auswahlFormatieren_);
}

int TextControl::SchriftKursiv() const
{
    const CharAttributes a = zeichenFormatLesen();
    return a.italic ? int(*a.italic) : 2;
}

void TextControl::setSchriftKursiv(int on)
{
    CharAttributes a;
    a.italic = on != 0;
    wendeZeichenAn(a, auswahlFormatieren_);
}

int TextControl::SchriftUnterstrichen() const
{
    const CharAttributes a = zeichenFormatLesen();
    return a.underline ? int(*a.underline) : 2;
}

void TextControl::setSchriftUnterstrichen(int on)
{
    CharAttributes a;
    a.underline = on != 0;
    wendeZeichenAn(a, auswahlFormatieren_);
}

int TextControl::Ausrichtung() const
{
    const ParaAttributes p = absatzFormat();
    return p.alignment ? int(*p.alignment) : 4;
}

void TextControl::setAusrichtung(int alignment)
{
    if (alignment < 0 || alignment > 3)
        return;
    ParaAttributes p;
    p.alignment = Alignment(alignment);
    wendeAbsatzAn(p, auswahlFormatieren_);
}

int TextControl::LineSpacing() const
{
    const ParaAttributes p = absatzFormat();
    if (!p.lineSpacing || p.lineSpacing->rule != richtext::LineSpacing::Proportional)
        return 0;
    return p.lineSpacing->value;
}

void TextControl::setLineSpacing(int percent)
{
    if (percent <= 0)
        return;
    ParaAttributes p;
    p.lineSpacing = richtext::LineSpacing{richtext::LineSpacing::Proportional, percent};
    wendeAbsatzAn(p, auswahlFormatieren_);
}

int TextControl::RahmenArt() const
{
    const ParaAttributes p = absatzFormat();
    return p.frameBits ? *p.frameBits : -1;
}

void TextControl::setRahmenArt(int value)
{
    const int s = SelStart();
    const int l = SelLength();
    aendere(undoart::Formatieren, [&] { flow_->applyFrameBits(s, l, value); });
}

int TextControl::RahmenLinienBreite() const
{
    const ParaAttributes p = absatzFormat();
    return p.frameWidth ? *p.frameWidth : -1;
}

void TextControl::setRahmenLinienBreite(int twips)
{
    ParaAttributes p;
    p.frameWidth = std::max(0, twips);
    wendeAbsatzAn(p, true);
}

int TextControl::RahmenAbstand() const
{
    const ParaAttributes p = absatzFormat();
    return p.frameDistance ? *p.frameDistance : -1;
}

void TextControl::setRahmenAbstand(int twips)
{
    ParaAttributes p;
    p.frameDistance = std::max(0, twips);
    wendeAbsatzAn(p, true);
}

// ---------------------------------------------------------------- tables

int TextControl::TabelleAnPosition() const
{
    return flow_->tableAt(cursor_.position());
}

int TextControl::ZeileAnPosition() const
{
    return flow_->rowAt(cursor_.position());
}

int TextControl::SpalteAnPosition() const
{
    return flow_->columnAt(cursor_.position());
}

int TextControl::TabellenZeilen(int t) const
{
    return flow_->tableRows(t);
}

int TextControl::TabellenSpalten(int t) const
{
    return flow_->tableColumns(t);
}

QString TextControl::ZellText(int t, int r, int c) const
{
    return flow_->cellText(t, r, c);
}

bool TextControl::setZellText(int t, int r, int c, const QString& text)
{
    if (flow_->cellStart(t, r, c) == 0)
        return false;
    bool ok = false;
    aendere(text.isEmpty() ? undoart::Loeschen : undoart::Eingabe,
            [&] { ok = flow_->setCellText(t, r, c, text); });
    return ok;
}

int TextControl::ZellAnfang(int t, int r, int c) const
{
    return flow_->cellStart(t, r, c);
}

int TextControl::ZellLaenge(int t, int r, int c) const
{
    return flow_->cellLength(t, r, c);
}

int TextControl::TabelleEinfuegen(int zeilen, int spalten)
{
    if (zeilen < 1 || spalten < 1)
        return 0;
    const int s = SelStart();
    const int l = SelLength();
    const bool neu = aendere(undoart::Eingabe, [&] {
        if (l > 0)
            flow_->replaceRange(s, l, QString());
        flow_->insertTable(s, zeilen, spalten, 0);
    });
    // The new table is the first behind the caret (looked up once the change is complete).
    for (int n = 1; n <= flow_->tableCount(); ++n) {
        QTextTable* t = flow_->table(n);
        if (t->firstPosition() > s) {
            cursor_.setPosition(t->cellAt(0, 0).firstPosition());
            if (neu && !undo_.empty()) {
                undo_.back().ankerNachher = cursor_.anchor();
                undo_.back().positionNachher = cursor_.position();
            }
            auswahlGeaendert(!sperre_);
            return n;
        }
    }
    return 0;
}

bool TextControl::TabelleLoeschen(int tabelle)
{
    if (tabelle == 0)
        tabelle = TabelleAnPosition();
    if (!flow_->table(tabelle))
        return false;
    bool ok = false;
    aendere(undoart::Loeschen, [&] { ok = flow_->removeTable(tabelle); });
    return ok;
}

bool TextControl::tabellenAktion(const std::function<bool(QTextTable*, int, int)>& f)
{
    QTextTable* t = flow_->table(TabelleAnPosition());
    if (!t)
        return false;
    const QTextTableCell cell = t->cellAt(cursor_.position());
    if (!cell.isValid())
        return false;
    bool ok = false;
    aendere(undoart::Eingabe, [&] { ok = f(t, cell.row(), cell.column()); });
    return ok;
}

bool TextControl::TabellenZeileEinfuegen(bool darunter)
{
    return tabellenAktion([&](QTextTable* t, int row, int) {
        t->insertRows(row + (darunter ? 1 : 0), 1);
        return true;
    });
}

bool TextControl::TabellenSpalteEinfuegen(bool rechts)
{
    return tabellenAktion([&](QTextTable* t, int, int column) {
        t->insertColumns(column + (rechts ? 1 : 0), 1);
        return true;
    });
}

bool TextControl::TabellenZeileLoeschen()
{
    return tabellenAktion([&](QTextTable* t, int row, int) {
        t->removeRows(row, 1);
        return true;
    });
}

bool TextControl::TabellenSpalteLoeschen()
{
    return tabellenAktion([&](QTextTable* t, int, int column) {
        t->removeColumns(column, 1);
        return true;
    });
}

// ---------------------------------------------------------------- fields

int TextControl::FeldNaechstes(int id, int) const
{
    return flow_->FeldNaechstes(id);
}

QString TextControl::FeldText(int id) const
{
    return flow_->FeldText(id);
}

bool TextControl::setFeldText(int id, const QString& text)
{
    if (flow_->FeldAnfang(id) == 0)
        return false;
    bool ok = false;
    aendere(undoart::Eingabe, [&] {
        ok = flow_->setFeldText(id, text);
        if (ok)
            geaendert_ = true;
    });
    return ok;
}

int TextControl::FeldEinfuegen(const QString& text)
{
    const int s = SelStart();
    const int l = SelLength();
    int id = 0;
    aendere(undoart::Eingabe, [&] {
        id = flow_->FeldEinfuegen(s, l, text);
        if (id)
            geaendert_ = true;
        if (id && !text.isEmpty()) {
            const int ende = s + int(modelFromPlain(text).size());
            cursor_.setPosition(s);
            cursor_.setPosition(ende, QTextCursor::KeepAnchor);
        }
    });
    if (id)
        feldAktuell_ = id;
    return id;
}

int TextControl::FeldAktuell() const
{
    if (feldAktuell_ && flow_->FeldAnfang(feldAktuell_) > 0)
        return feldAktuell_;
    return flow_->fieldAt(cursor_.position(), true);
}

void TextControl::setFeldAktuell(int id)
{
    feldAktuell_ = flow_->FeldAnfang(id) > 0 ? id : 0;
}

QString TextControl::FeldAktuellText() const
{
    const int id = FeldAktuell();
    return id ? flow_->FeldText(id) : QString();
}

void TextControl::setFeldAktuellText(const QString& text)
{
    const int id = FeldAktuell();
    if (id)
        setFeldText(id, text);
}

bool TextControl::FeldLoeschen(bool textBehalten)
{
    const int id = FeldAktuell();
    if (!id)
        return false;
    bool ok = false;
    aendere(textBehalten ? undoart::Formatieren : undoart::Loeschen, [&] {
        ok = flow_->FeldLoeschen(id, textBehalten);
        // An empty field has no characters: its removal changes no text, but the document.
        if (ok)
            geaendert_ = true;
    });
    if (feldAktuell_ == id)
        feldAktuell_ = 0;
    return ok;
}

int TextControl::FeldAnfang() const
{
    const int id = FeldAktuell();
    return id ? flow_->FeldAnfang(id) : 0;
}

int TextControl::FeldEnde() const
{
    const int id = FeldAktuell();
    return id ? flow_->FeldEnde(id) : 0;
}

// ---------------------------------------------------------------- lines and positions

int TextControl::ZeilenZahl() const
{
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

std::array<int, 3> TextControl::EingabePosition() const
{
    const int pos = cursor_.position();
    if (flow_ == &doc_->body())
        return doc_->eingabePosition(pos);
    const int line = flow_->lineOfPosition(pos);
    return {1, line + 1, pos - std::max(0, flow_->ZeilenAnfang(line))};
}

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
    doc_->setPapierBreite(twips);
    aktualisiereRollbalken();
    viewport()->update();
}

void TextControl::setPapierHoehe(int twips)
{
    doc_->setPapierHoehe(twips);
}

void TextControl::setRandLinks(int twips)
{
    doc_->setRandLinks(twips);
    aktualisiereRollbalken();
    viewport()->update();
}

void TextControl::setRandOben(int twips)
{
    doc_->setRandOben(twips);
}

void TextControl::setRandRechts(int twips)
{
    doc_->setRandRechts(twips);
    aktualisiereRollbalken();
    viewport()->update();
}

void TextControl::setRandUnten(int twips)
{
    doc_->setRandUnten(twips);
}

void TextControl::SeiteDrucken(int seite)
{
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
        if (!(doc_->KopfFussArten() & art))
            doc_->setKopfFussArten(doc_->KopfFussArten() | art);
        ziel = doc_->kopfFuss(art);
        aktiv = art;
    } else if (art == 16 || art == 0) {
        ziel = &doc_->body();
    } else {
        return;
    }
    if (ziel == flow_ && aktiv == kopfFussAktiv_)
        return;
    flow_ = ziel;
    kopfFussAktiv_ = aktiv;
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
    const QSize natur = doc_->imageSizeTwips(name);
    if (natur.isEmpty() || skalierungX <= 0 || skalierungY <= 0)
        return Result::failure(QStringLiteral("Das Bild kann nicht eingefügt werden."));
    const int w = qRound(natur.width() * skalierungX / 100.0);
    const int h = qRound(natur.height() * skalierungY / 100.0);
    const int s = SelStart();
    const int l = SelLength();
    bool ok = false;
    aendere(undoart::Eingabe, [&] {
        if (l > 0)
            flow_->replaceRange(s, l, QString());
        ok = flow_->insertImage(s, name, w, h);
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
    int pos = body.qt()->documentLayout()->hitTest(QPointF(0, y), Qt::FuzzyHit);
    if (pos < 0)
        pos = y <= 0 ? 0 : body.length();
    const int seite = doc_->pageOfPosition(pos);
    double seitenAnfang = 0;
    for (const TextFlow::Line& l : body.lines()) {
        if (doc_->pageOfPosition(l.start) == seite) {
            seitenAnfang = l.y;
            break;
        }
    }
    const int aufSeite = doc_->RandOben() + std::max(0, roundTwips(y - seitenAnfang));
    if (!doc_->BildFest(seite, x, aufSeite, name, skalierungX, skalierungY))
        return Result::failure(QStringLiteral("Das Bild kann nicht eingefügt werden."));
    geaendert_ = true;
    nachAenderung();
    return {};
}

int TextControl::ScrollPosY() const
{
    return roundTwips(verticalScrollBar()->value() / skala());
}

int TextControl::bildPosition() const
{
    QTextDocument* qd = flow_->qt();
    const int s = SelStart();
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
    return QSize(roundTwips(fromQtLength(img.width())), roundTwips(fromQtLength(img.height())));
}

bool TextControl::setBildGroesse(int position, QSize twips)
{
    const QTextCharFormat f = flow_->formatAt(position);
    if (!f.isImageFormat() || twips.width() <= 0 || twips.height() <= 0)
        return false;
    aendere(undoart::Formatieren, [&] {
        QTextImageFormat img = f.toImageFormat();
        img.setWidth(toQtLength(twips.width()));
        img.setHeight(toQtLength(twips.height()));
        QTextCursor c(flow_->qt());
        c.setPosition(position);
        c.setPosition(position + 1, QTextCursor::KeepAnchor);
        c.setCharFormat(img);
    });
    return true;
}

// ---------------------------------------------------------------- clipboard

QMimeData* TextControl::auswahlAlsMime() const
{
    auto* mime = new QMimeData;
    const QByteArray rtf = SelRTF();
    mime->setData(kRtfMime, rtf);
    mime->setData(kRtfMimeAlt, rtf);
    // Plain text as other programs expect it: optional hyphens left out, breaks as line ends.
    QString plain = SelText();
    plain.remove(QChar(OptionalHyphenPlain));
    plain.replace(QChar(LineBreakPlain), QChar(u'\n'));
    mime->setText(plain);
    return mime;
}

void TextControl::fuegeEin(const QMimeData* daten)
{
    if (!daten)
        return;
    for (const QString& format : {kRtfMime, kRtfMimeAlt}) {
        if (daten->hasFormat(format)) {
            const QByteArray rtf = daten->data(format);
            if (!istRtf(rtf))
                continue;
            const Result r = fuegeRtfEin(rtf);
            if (r)
                return;
            if (r.sizeBound) {
                // The plain text is as long.
                msgBox(r.error, QStringLiteral("Einfügen"), MsgIcon::Warning);
                return;
            }
        }
    }
    if (daten->hasText())
        ersetzeAuswahl(daten->text(), undoart::Eingabe);
}

void TextControl::Clip(int aktion)
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb)
        return;
    switch (aktion) {
    case 1:
        if (SelLength() == 0)
            return;
        cb->setMimeData(auswahlAlsMime());
        ersetzeAuswahl(QString(), undoart::Loeschen);
        break;
    case 2:
        if (SelLength() == 0)
            return;
        cb->setMimeData(auswahlAlsMime());
        break;
    case 3:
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

// ---------------------------------------------------------------- geometry of the view

double TextControl::skala() const
{
    const int dpi = viewport()->logicalDpiX() > 0 ? viewport()->logicalDpiX() : 96;
    return dpi / double(LayoutDpi) * zoom_ / 100.0;
}

QPointF TextControl::ursprung() const
{
    const double s = skala();
    return QPointF((kRand + doc_->RandLinks()) * s - horizontalScrollBar()->value(),
                   kRand * s - verticalScrollBar()->value());
}

QTransform TextControl::transformation() const
{
    const double s = skala();
    const QPointF o = ursprung();
    return QTransform(s, 0, 0, s, o.x(), o.y());
}

QRectF TextControl::caretTwips(int position) const
{
    QTextDocument* qd = flow_->qt();
    ensureLaidOut(qd);
    position = std::clamp(position, 0, flow_->length());
    QTextBlock b = qd->findBlock(position);
    if (!b.isValid())
        b = qd->lastBlock();
    const QRectF br = qd->documentLayout()->blockBoundingRect(b);
    const QTextLayout* tl = b.layout();
    const int rel = position - b.position();
    QTextLine line = tl->lineForTextPosition(rel);
    if (!line.isValid() && tl->lineCount() > 0)
        line = tl->lineAt(tl->lineCount() - 1);
    if (!line.isValid()) {
        const QFontMetricsF fm(qd->defaultFont(), layoutDevice());
        return QRectF(br.x(), br.y(), 1, fm.height());
    }
    const double x = br.x() + line.cursorToX(rel);
    return QRectF(x, br.y() + line.y(), 1, line.height());
}

QRect TextControl::caretRect() const
{
    const QRectF r = transformation().mapRect(caretTwips(cursor_.position()));
    return QRect(qFloor(r.x()), qFloor(r.y()), 1, std::max(1, qCeil(r.height())));
}

int TextControl::positionAt(const QPoint& p) const
{
    const QPointF tw = transformation().inverted().map(QPointF(p));
    QTextDocument* qd = flow_->qt();
    ensureLaidOut(qd);
    const int pos = qd->documentLayout()->hitTest(tw, Qt::FuzzyHit);
    if (pos >= 0)
        return std::clamp(pos, 0, flow_->length());
    return tw.y() > qd->documentLayout()->documentSize().height() / 2 ? flow_->length() : 0;
}

QSize TextControl::sizeHint() const
{
    return QSize(400, 200);
}

void TextControl::aktualisiereRollbalken()
{
    const double s = skala();
    QTextDocument* qd = flow_->qt();
    ensureLaidOut(qd);
    const double hoehe = qd->documentLayout()->documentSize().height();
    const int breitePx = qCeil((kRand + doc_->RandLinks() + flow_->textWidth()) * s);
    const int hoehePx = qCeil((hoehe + 2 * kRand) * s);
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, std::max(0, breitePx - viewport()->width()));
    h->setPageStep(std::max(1, viewport()->width()));
    h->setSingleStep(std::max(1, qRound(240 * s)));
    v->setRange(0, std::max(0, hoehePx - viewport()->height()));
    v->setPageStep(std::max(1, viewport()->height()));
    v->setSingleStep(std::max(1, qRound(240 * s)));
}

void TextControl::sichtbarMachen()
{
    const QRect c = caretRect();
    const QRect sichtbar = viewport()->rect();
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    if (c.top() < 0)
        v->setValue(v->value() + c.top());
    else if (c.bottom() > sichtbar.bottom())
        v->setValue(v->value() + c.bottom() - sichtbar.bottom());
    if (c.left() < 0)
        h->setValue(h->value() + c.left() - 10);
    else if (c.right() > sichtbar.right())
        h->setValue(h->value() + c.right() - sichtbar.right() + 10);
}

void TextControl::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    aktualisiereRollbalken();
}

void TextControl::scrollContentsBy(int, int)
{
    viewport()->update();
    if (ruler_)
        ruler_->update();
}

// ---------------------------------------------------------------- painting

void TextControl::zeichneAuswahl(QPainter& p, int von, int bis) const
{
    QTextDocument* qd = flow_->qt();
    const QColor farbe(173, 214, 255);
    for (QTextBlock b = qd->findBlock(von); b.isValid() && b.position() <= bis; b = b.next()) {
        const QRectF br = qd->documentLayout()->blockBoundingRect(b);
        const QTextLayout* tl = b.layout();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const int anfang = b.position() + line.textStart();
            const int ende = anfang + line.textLength();
            const int a = std::max(von, anfang);
            const int e = std::min(bis, ende);
            const bool weiter = bis > ende; // the selection goes on past this line
            if (a > e || (a == e && !weiter))
                continue;
            const double x1 = br.x() + line.cursorToX(a - b.position());
            double x2 = br.x() + line.cursorToX(e - b.position());
            if (weiter)
                x2 += 80;
            p.fillRect(QRectF(x1, br.y() + line.y(), std::max(0.0, x2 - x1), line.height()), farbe);
        }
    }
}

void TextControl::zeichneSteuerzeichen(QPainter& p, const QRectF& clip) const
{
    QTextDocument* qd = flow_->qt();
    const QTransform t = transformation();
    p.save();
    p.setPen(QColor(128, 128, 128));
    for (QTextBlock b = qd->begin(); b.isValid(); b = b.next()) {
        const QRectF br = qd->documentLayout()->blockBoundingRect(b);
        if (br.bottom() < clip.top() || br.top() > clip.bottom())
            continue;
        // The empty paragraph in front of a table takes no room and shows no mark.
        if (b.length() == 1 && qd->characterAt(b.position()).unicode() == FrameStart
            && QTextCursor(b).currentTable() != QTextCursor(qd->findBlock(b.position() + 1)).currentTable())
            continue;
        const QString s = b.text();
        const QTextLayout* tl = b.layout();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            QFont f = p.font();
            f.setPixelSize(std::max(6, qRound(line.height() * t.m22() * 0.7)));
            p.setFont(f);
            const double y = br.y() + line.y() + line.ascent();
            for (int k = line.textStart(); k < line.textStart() + line.textLength() && k < s.size(); ++k) {
                QChar zeichen;
                if (s[k] == u' ')
                    zeichen = QChar(0x00B7);
                else if (s[k] == u'\t')
                    zeichen = QChar(0x2192);
                else
                    continue;
                const double x = br.x() + (line.cursorToX(k) + line.cursorToX(k + 1)) / 2;
                const QPointF d = t.map(QPointF(x, y));
                const double w = QFontMetricsF(f).horizontalAdvance(zeichen);
                p.drawText(QPointF(d.x() - w / 2, d.y()), QString(zeichen));
            }
            if (i == tl->lineCount() - 1) {
                const double x = br.x() + line.cursorToX(b.length() - 1);
                p.drawText(t.map(QPointF(x, y)) + QPointF(1, 0), QStringLiteral("\u00B6"));
            }
        }
    }
    p.restore();
}

void TextControl::zeichneGitternetz(QPainter& p) const
{
    QTextDocument* qd = flow_->qt();
    QPen stift(QColor(150, 150, 150), 0, Qt::DotLine);
    stift.setCosmetic(true);
    p.save();
    p.setPen(stift);
    p.setBrush(Qt::NoBrush);
    for (int n = 1; n <= flow_->tableCount(); ++n) {
        QTextTable* t = flow_->table(n);
        for (int r = 0; r < t->rows(); ++r) {
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue;
                QRectF box;
                for (QTextBlock b = qd->findBlock(cell.firstPosition());
                     b.isValid() && b.position() <= cell.lastPosition(); b = b.next())
                    box = box.united(qd->documentLayout()->blockBoundingRect(b));
                if (!box.isEmpty())
                    p.drawRect(box.adjusted(-60, -20, 60, 20));
            }
        }
    }
    p.restore();
}

void TextControl::paintEvent(QPaintEvent* e)
{
    QPainter p(viewport());
    p.fillRect(e->rect(), Qt::white);
    const QTransform t = transformation();
    const QRectF clipTwips = t.inverted().mapRect(QRectF(e->rect()));
    p.setTransform(t);
    const bool auswahlZeigen = SelLength() > 0 && (hasFocus() || !auswahlVerbergen_);
    if (auswahlZeigen)
        zeichneAuswahl(p, SelStart(), SelStart() + SelLength());
    flow_->draw(&p, clipTwips);
    if (gitternetz_)
        zeichneGitternetz(p);
    p.resetTransform();
    if (steuerzeichen_)
        zeichneSteuerzeichen(p, clipTwips);
    if (hasFocus() && !sperre_) {
        const QRect c = caretRect();
        p.fillRect(QRect(c.x(), c.y(), std::max(1, qRound(skala() * 20)), c.height()), Qt::black);
    }
}

// ---------------------------------------------------------------- keyboard

void TextControl::bewege(QTextCursor::MoveOperation op, bool erweitern, int n)
{
    QTextCursor c = cursor_;
    if (!erweitern && c.hasSelection() && (op == QTextCursor::Left || op == QTextCursor::Right)) {
        const int ziel = op == QTextCursor::Left ? c.selectionStart() : c.selectionEnd();
        c.setPosition(ziel);
    } else {
        c.movePosition(op, erweitern ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor, n);
    }
    cursor_ = c;
    tippFormat_.reset();
    feldAktuell_ = 0;
    fortsetzbar_ = false;
    auswahlGeaendert(true);
}

bool TextControl::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Tab types a tab character as in every word processor; Ctrl+Tab moves on.
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && !(k->modifiers() & Qt::ControlModifier)) {
            keyPressEvent(k);
            return true;
        }
    } else if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k == QKeySequence::Copy || k == QKeySequence::Cut || k == QKeySequence::Paste
            || k == QKeySequence::Undo || k == QKeySequence::Redo || k == QKeySequence::SelectAll
            || k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Home
            || k->key() == Qt::Key_End || k->key() == Qt::Key_Left || k->key() == Qt::Key_Right
            || (!k->text().isEmpty() && k->text().at(0).isPrint()
                && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))) {
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

bool TextControl::focusNextPrevChild(bool next)
{
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TextControl::keyPressEvent(QKeyEvent* e)
{
    const int vk = virtualKey(e->key());
    if (vk) {
        int code = vk;
        emit TasteGedrueckt(code, shiftState(e->modifiers()));
        if (code == 0) {
            e->accept();
            return;
        }
    }
    const Qt::KeyboardModifiers m = e->modifiers();
    const bool shift = m & Qt::ShiftModifier;
    const bool ctrl = m & Qt::ControlModifier;

    if (e == QKeySequence::Copy) {
        Clip(2);
        return;
    }
    if (e == QKeySequence::Cut) {
        if (!sperre_)
            Clip(1);
        return;
    }
    if (e == QKeySequence::Paste) {
        if (!sperre_)
            Clip(3);
        return;
    }
    if (e == QKeySequence::Undo) {
        if (!sperre_)
            Undo();
        return;
    }
    if (e == QKeySequence::Redo) {
        if (!sperre_)
            Redo();
        return;
    }
    if (e == QKeySequence::SelectAll) {
        setzeCursor(0, flow_->length());
        return;
    }
    if (ctrl && !(m & Qt::AltModifier) && (e->key() == Qt::Key_B || e->key() == Qt::Key_I || e->key() == Qt::Key_U)) {
        if (sperre_)
            return;
        const CharAttributes jetzt = zeichenFormatLesen();
        CharAttributes a;
        if (e->key() == Qt::Key_B)
            a.bold = !(jetzt.bold && *jetzt.bold);
        else if (e->key() == Qt::Key_I)
            a.italic = !(jetzt.italic && *jetzt.italic);
        else
            a.underline = !(jetzt.underline && *jetzt.underline);
        wendeZeichenAn(a, true);
        return;
    }

    switch (e->key()) {
    case Qt::Key_Left:
        bewege(ctrl ? QTextCursor::WordLeft : QTextCursor::Left, shift);
        return;
    case Qt::Key_Right:
        bewege(ctrl ? QTextCursor::WordRight : QTextCursor::Right, shift);
        return;
    case Qt::Key_Up:
        bewege(QTextCursor::Up, shift);
        return;
    case Qt::Key_Down:
        bewege(QTextCursor::Down, shift);
        return;
    case Qt::Key_Home:
        bewege(ctrl ? QTextCursor::Start : QTextCursor::StartOfLine, shift);
        return;
    case Qt::Key_End:
        bewege(ctrl ? QTextCursor::End : QTextCursor::EndOfLine, shift);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const QRectF c = caretTwips(cursor_.position());
        const double seite = viewport()->height() / skala();
        const double y = c.center().y() + (e->key() == Qt::Key_PageUp ? -seite : seite);
        QTextDocument* qd = flow_->qt();
        int pos = qd->documentLayout()->hitTest(QPointF(c.x(), y), Qt::FuzzyHit);
        if (pos < 0)
            pos = e->key() == Qt::Key_PageUp ? 0 : flow_->length();
        QTextCursor n = cursor_;
        n.setPosition(pos, shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        cursor_ = n;
        tippFormat_.reset();
        feldAktuell_ = 0;
        fortsetzbar_ = false;
        auswahlGeaendert(true);
        return;
    }
    case Qt::Key_Backspace: {
        int code = 8;
        emit ZeichenGedrueckt(code);
        if (code == 0)
            return;
        loescheZeichen(false, ctrl);
        return;
    }
    case Qt::Key_Delete:
        loescheZeichen(true, ctrl);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        int code = 13;
        emit ZeichenGedrueckt(code);
        if (code == 0)
            return;
        tippe(shift ? QString(QChar(LineBreakPlain)) : QStringLiteral("\n"));
        return;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        if (ctrl) {
            QAbstractScrollArea::focusNextPrevChild(!shift && e->key() != Qt::Key_Backtab);
            return;
        }
        int code = 9;
        emit ZeichenGedrueckt(code);
        if (code == 0)
            return;
        tippe(QString(QChar(code == 9 ? u'\t' : char16_t(code))));
        return;
    }
    default:
        break;
    }

    const QString t = e->text();
    const bool befehl = ctrl && !(m & Qt::AltModifier); // AltGr arrives as Ctrl+Alt on some systems
    if (!t.isEmpty() && !befehl) {
        QString eingabe;
        for (QChar c : t) {
            if (!c.isPrint() && c != u'\t')
                continue;
            int code = c.unicode();
            emit ZeichenGedrueckt(code);
            if (code > 0 && code <= 0xFFFF)
                eingabe.append(QChar(char16_t(code)));
        }
        if (!eingabe.isEmpty())
            tippe(eingabe);
        e->accept();
        return;
    }
    e->ignore();
}

void TextControl::inputMethodEvent(QInputMethodEvent* e)
{
    if (!e->commitString().isEmpty())
        tippe(e->commitString());
    e->accept();
}

QVariant TextControl::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImCursorRectangle:
        return caretRect();
    case Qt::ImCursorPosition:
        return cursor_.position() - cursor_.block().position();
    case Qt::ImSurroundingText:
        return cursor_.block().text();
    case Qt::ImEnabled:
        return true;
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---------------------------------------------------------------- mouse

void TextControl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int pos = positionAt(e->position().toPoint());
    const int anker = (e->modifiers() & Qt::ShiftModifier) ? cursor_.anchor() : pos;
    setzeCursor(anker, pos);
    feldAktuell_ = 0;
    ziehen_ = true;
}

void TextControl::mouseMoveEvent(QMouseEvent* e)
{
    if (!ziehen_)
        return;
    const int pos = positionAt(e->position().toPoint());
    if (pos != cursor_.position()) {
        setzeCursor(cursor_.anchor(), pos);
        sichtbarMachen();
    }
}

void TextControl::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        ziehen_ = false;
    QAbstractScrollArea::mouseReleaseEvent(e);
}

void TextControl::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    QTextCursor c(flow_->qt());
    c.setPosition(positionAt(e->position().toPoint()));
    c.select(QTextCursor::WordUnderCursor);
    setzeCursor(c.anchor(), c.position());
}

// ---------------------------------------------------------------- focus

void TextControl::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    if (buttonBar_)
        buttonBar_->verbinde(this);
    if (ruler_)
        ruler_->verbinde(this);
    if (statusBar_)
        statusBar_->verbinde(this);
    viewport()->update();
    emit FokusErhalten();
}

void TextControl::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    ziehen_ = false;
    viewport()->update();
    emit FokusVerloren();
}

} // namespace velto::richtext
