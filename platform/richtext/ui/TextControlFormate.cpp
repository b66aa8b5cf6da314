/*
 * Reads and sets the character, paragraph and frame formats of the flow being edited. Getters ask
 * the flow for the attributes over the selection through zeichenFormatLesen or absatzFormat; at an
 * empty selection the pending typing format tippFormat_ is laid over the character attributes.
 * Each setter builds an attribute set with only one member filled and hands it to wendeZeichenAn
 * or wendeAbsatzAn, where auswahlFormatieren_ chooses between the selection and the whole text.
 * Every change of the text runs through aendere as one Formatieren undo step.
 */
#include "platform/richtext/ui/TextControl.h"

#include <QTextBlock>
#include <QTextDocument>

// The formats of the selection: characters, paragraphs and paragraph frames.

namespace velto::richtext {

namespace {

// Lays every attribute that `von` has set over `in`; members `von` leaves unset keep their value
// in `in`, so a pending bold merged with a new italic gives bold italic.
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

} // namespace

// ---------------------------------------------------------------- formats

CharAttributes TextControl::zeichenFormatLesen() const
{
    const int s = SelStart();
    const int l = SelLength();
    CharAttributes a = flow_->charAttributes(s, l);
    // At an empty selection the pending typing format wins over what the flow reports at the
    // caret, so the bars show the format the next typed character will get.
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
        // An empty selection changes no text and records no undo step: only the typing format
        // grows, and the status signal lets the bars show it.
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
        // setCharAttributes reaches only characters, so each paragraph's block character format
        // also gets `a`; this covers empty paragraphs and text typed at a paragraph's start.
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
    // The whole text is start 0 with length -1, the flow's "to the end" form.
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
    // An unset bold means mixed over the selection and gives 2; otherwise 0 or 1.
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
    // Values outside 0 to 3 change nothing, including the 4 that Ausrichtung returns for a mixed
    // selection.
    if (alignment < 0 || alignment > 3)
        return;
    ParaAttributes p;
    p.alignment = Alignment(alignment);
    wendeAbsatzAn(p, auswahlFormatieren_);
}

int TextControl::LineSpacing() const
{
    const ParaAttributes p = absatzFormat();
    // A set spacing that is not proportional also reads as 0.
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
    // The value goes to the flow in the dialog's on/off encoding and always acts on the selected
    // paragraphs, whatever AuswahlFormatieren says.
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
    // Negative widths become 0; like the distance below, it always applies to the selection.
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

} // namespace velto::richtext
