#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/common/ui/Eingabezeile.h"

#include <QTimer>

#include "platform/richtext/ui/TextControl.h"
#include "platform/richtext/ui/Zwischenablage.h"
#include "reporttext/Leermarke.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <utility>

namespace velto {

using richtext::TextControl;

Bemerkungsfeld::Bemerkungsfeld(int nr, TextControl* control, QLabel* platzLabel, const Platzgrenze& grenze,
                               BausteinErsetzer ersetzer, QObject* parent, TastenmodusArt art)
    : QObject(parent), m_nr(nr), m_control(control), m_label(platzLabel), m_grenze(grenze),
      m_tasten(std::move(ersetzer), art)
{
    control->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control of the window, as in every field of a form.
    control->setTabWechseltFeld(true);
    connect(control, &TextControl::TasteGedrueckt, this, &Bemerkungsfeld::taste);
    connect(control, &TextControl::ZeichenGedrueckt, this, &Bemerkungsfeld::zeichen);
    connect(control, &TextControl::FokusErhalten, this, &Bemerkungsfeld::fokusErhalten_);
    connect(control, &TextControl::FokusVerloren, this, &Bemerkungsfeld::fokusVerloren);
    connect(control, &TextControl::Aenderung, this, [this] { emit platzGeaendert(platzAnzeigen()); });
    // Whatever goes into a field that holds only the empty-field mark replaces the mark: typed,
    // pasted, dropped, taken over from the picker or put in front by the window.
    control->vorEinfuegen = [this] { markeWaehlenZumErsetzen(); };
}

void Bemerkungsfeld::markeWaehlenZumErsetzen()
{
    if (!m_control || !nurFueller())
        return;
    m_control->setSelStart(0);
    m_control->setSelLength(-1);
}

void Bemerkungsfeld::fokusErhalten_()
{
    // Back from a box that opened over the field: the teacher never left it, so key mode and
    // the caret stay as they were.
    if (std::exchange(m_unterbrochen, false))
        return;
    m_tasten.fokusErhalten();
    markeWaehlen();
    // A click into the field places the caret after the focus came: chosen once more when the
    // click is done.
    QTimer::singleShot(0, this, [this] {
        if (m_control && m_control->hasFocus() && m_control->SelLength() == 0)
            markeWaehlen();
    });
    emit fokusErhalten();
}

void Bemerkungsfeld::markeWaehlen()
{
    if (!m_gesperrt)
        markeWaehlenZumErsetzen();
}

int Bemerkungsfeld::genutztTwips() const { return m_control ? m_control->TextAusdehnung()[1] : 0; }

bool Bemerkungsfeld::platzAnzeigen()
{
    const PlatzStand p = PlatzBerechnen(m_grenze, genutztTwips());
    if (m_label) {
        m_label->setText(p.text);
        m_label->setStyleSheet(p.passt ? QString() : QStringLiteral("color: #ff0000;"));
        m_label->setProperty("ueberfuellt", !p.passt);
    }
    if (m_bild)
        m_bild->setVisible(!p.passt && (!m_control || m_control->isVisibleTo(m_control->parentWidget())));
    return p.passt;
}

void Bemerkungsfeld::setWarnbild(QLabel* bild)
{
    m_bild = bild;
    if (!bild)
        return;
    const int seite = std::min(bild->width(), bild->height());
    bild->setPixmap(bild->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(seite, seite));
    bild->setToolTip(UeberfuelltMeldung());
}

int Bemerkungsfeld::MindestHoehe(const TextControl& control)
{
    // One line of the remark font at the screen's resolution, the control's room around the
    // text (60 twips above and below) and its frame.
    QFont schrift = control.font();
    if (control.SchriftGroesse() > 0)
        schrift.setPointSizeF(control.SchriftGroesse());
    const int rand = (60 * 2 * control.logicalDpiY() + 1439) / 1440;
    return QFontMetrics(schrift, &control).lineSpacing() + rand + 2 * control.frameWidth() + 1;
}

int Bemerkungsfeld::PlatzLabelBreite(const QLabel& label, const Platzgrenze& grenze)
{
    Platzgrenze breiteste = grenze;
    breiteste.cm = std::max(grenze.cm, 99.99);
    breiteste.frei = false;
    return QFontMetrics(label.font()).horizontalAdvance(PlatzBerechnen(breiteste, 99.99 * 567).text) + 8;
}

void Bemerkungsfeld::setGesperrt(bool gesperrt)
{
    m_gesperrt = gesperrt;
    if (m_control)
        m_control->setSperre(gesperrt);
}

void Bemerkungsfeld::anwenden(const TastenAktion& a)
{
    if (!m_control)
        return;
    for (qsizetype i = a.ersetzungen.size() - 1; i >= 0; --i) {
        const TextErsetzung& e = a.ersetzungen.at(i);
        m_control->setSelStart(e.start);
        m_control->setSelLength(e.laenge);
        m_control->setSelText(e.text);
    }
    if (a.caret >= 0) {
        m_control->setSelStart(a.caret);
        m_control->setSelLength(0);
    }
    if (a.geaendert())
        emit platzGeaendert(platzAnzeigen());
}

void Bemerkungsfeld::taste(int& code, int umschalt)
{
    // Cut, copy and paste move plain text, whatever else is held with the key (Ctrl+Shift+X
    // as Ctrl+X; Shift+Del, Ctrl+Ins, Shift+Ins): the commands of the window's menu do the same.
    // A locked field only gives its text away.
    if (m_control) {
        const int vorher = code;
        HandleClipboardKeys(*m_control, code, umschalt);
        if (code != vorher) {
            emit platzGeaendert(platzAnzeigen());
            return;
        }
    }
    if (m_gesperrt)
        return;
    const TastenAktion a = m_tasten.tasteUnten(code, m_control->text(), m_control->SelStart());
    anwenden(a);
    if (a.verschlucken)
        code = 0;
    if (a.bausteinwahl) {
        code = 0;
        emit bausteinwahl(m_control->SelStart());
    }
}

bool Bemerkungsfeld::nurFueller() const
{
    return m_control && IstLeermarke(m_control->text());
}

void Bemerkungsfeld::zeichen(int& code)
{
    if (m_gesperrt || code == 0)
        return;
    // What the teacher types into a field that holds only the empty-field mark replaces the
    // mark, wherever the caret stands in it: the control chooses the mark before the character
    // goes in (vorEinfuegen), so that mark and typing are one step to undo. The engine sees
    // the field without it (a "#" typed there starts a key at the start).
    const bool marke =
        code != richtext::taste::Back && code != richtext::taste::Tab && nurFueller() && !m_control->Sperre();
    const QChar c = code == richtext::taste::Return ? QLatin1Char('\r')
                    : code == richtext::taste::Back ? QLatin1Char('\b')
                                                    : QChar(code);
    const TastenAktion a =
        marke ? m_tasten.zeichen(c, QString(), 0) : m_tasten.zeichen(c, m_control->text(), m_control->SelStart());
    anwenden(a);
    // A line break alone puts no text into the field: the save would write the mark back,
    // so the field keeps showing the mark it will be saved with.
    if (a.verschlucken || (marke && code == richtext::taste::Return))
        code = 0;
}

void Bemerkungsfeld::fokusVerloren()
{
    if (!m_control)
        return;
    // A box the program shows while the field has the focus (the key-mode warning, a message,
    // the picker) is not the teacher leaving the field: nothing is expanded or hyphenated.
    if (FensterDarueber(m_control->FokusGrund())) {
        m_unterbrochen = true;
        return;
    }
    if (m_gesperrt)
        return;
    anwenden(m_tasten.fokusVerloren(m_control->text()));
    if (nachVerlassen)
        nachVerlassen(*m_control);
}

void Bemerkungsfeld::bausteineEinfuegen(int caret, const QString& bausteinEingabe)
{
    if (m_gesperrt || !m_control)
        return;
    // The engine places the modules in the field's text as if the mark were not there; they
    // then replace the mark (vorEinfuegen), in one step to undo.
    const bool marke = nurFueller();
    anwenden(m_tasten.bausteineEinfuegen(marke ? QString() : m_control->text(), marke ? 0 : caret, bausteinEingabe));
}

void Bemerkungsfeld::leerAlsMarke(const QString& leertext)
{
    if (m_gesperrt || !m_control)
        return;
    const QString t = m_control->text();
    if (t == leertext || !t.trimmed().isEmpty())
        return;
    m_control->setSelStart(0);
    m_control->setSelLength(-1);
    m_control->setSelText(leertext);
    emit platzGeaendert(platzAnzeigen());
}

} // namespace velto
