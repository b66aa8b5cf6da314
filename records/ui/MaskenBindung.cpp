/*
 * Binds line and plain text boxes of an entry window to mask field numbers. An event filter checks
 * a box when the focus leaves it after typing, offers field help on F1 and moves on with Return.
 * The bound boxes share the following state: m_geaendert (typing since the last check, set only
 * while m_intern is false), m_alterWert (the value restored when a check fails) and m_inArbeit
 * (blocks re-entry while a check or help window is open). Boxes are addressed by their index in
 * the order they were bound.
 */
#include "records/ui/MaskenBindung.h"

#include "records/dienste/Feldpruefung.h"
#include "records/Maske.h"
#include "records/dienste/Schluessel.h"
#include "records/ui/SendeTasten.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace velto {

namespace {

// Focus moves that another window causes (a message box, the pick list, the user switching
// windows): no box is left or entered by them.
bool fremderFokuswechsel(Qt::FocusReason reason)
{
    // These reasons mark focus changes caused by popups or by switching windows, which must not
    // count as leaving or entering a box.
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

MaskenBindung::MaskenBindung(VlGlobal& g, QObject* parent) : MaskenBindung(g, Optionen{}, parent) {}

MaskenBindung::MaskenBindung(VlGlobal& g, const Optionen& optionen, QObject* parent)
    : QObject(parent), m_g(g), m_opt(optionen)
{
}

int MaskenBindung::bindeWidget(QWidget* box, int feldNr, QLabel* label)
{
    Feld f;
    f.box = box;
    f.feldNr = feldNr;
    f.label = label;
    // The returned index is the box's place in binding order, which weiter also follows. The event
    // filter sends the box's focus and key events through eventFilter.
    m_felder.push_back(f);
    box->installEventFilter(this);
    return int(m_felder.size()) - 1;
}

int MaskenBindung::binde(QLineEdit* box, int feldNr, QLabel* schlLabel)
{
    const int i = bindeWidget(box, feldNr, schlLabel);
    // Text set through setzeIntern does not count as typing.
    connect(box, &QLineEdit::textChanged, this, [this] {
        if (!m_intern)
            m_geaendert = true;
    });
    return i;
}

int MaskenBindung::binde(QPlainTextEdit* box, int feldNr, QLabel* schlLabel)
{
    const int i = bindeWidget(box, feldNr, schlLabel);
    connect(box, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_intern)
            m_geaendert = true;
    });
    return i;
}

void MaskenBindung::setSchlLabel(int index, QLabel* label)
{
    if (index >= 0 && index < anzahl())
        m_felder[size_t(index)].label = label;
}

QWidget* MaskenBindung::box(int index) const
{
    // An index out of range gives a null box, field number 0 and, through text, an empty string.
    return index >= 0 && index < anzahl() ? m_felder[size_t(index)].box.data() : nullptr;
}

int MaskenBindung::feldNr(int index) const
{
    return index >= 0 && index < anzahl() ? m_felder[size_t(index)].feldNr : 0;
}

int MaskenBindung::indexVon(const QWidget* w) const
{
    if (!w)
        return -1;
    for (int i = 0; i < anzahl(); ++i) {
        // Linear search; the first box that matches is returned.
        if (m_felder[size_t(i)].box == w)
            return i;
    }
    return -1;
}

QString MaskenBindung::text(int index) const
{
    QWidget* w = box(index);
    if (auto* le = qobject_cast<QLineEdit*>(w))
        return le->text();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
        return pe->toPlainText();
    return QString();
}

QString MaskenBindung::ohneAuffuellung(const QString& wert)
{
    qsizetype n = wert.size();
    // Only trailing spaces and NULs are stripped. For example, "AB␠␠\0" becomes "AB", and leading
    // spaces stay.
    while (n > 0 && (wert.at(n - 1) == QLatin1Char(' ') || wert.at(n - 1) == QChar(0)))
        --n;
    return wert.left(n);
}

void MaskenBindung::setText(int index, const QString& text)
{
    QWidget* w = box(index);
    const QString gezeigt = ohneAuffuellung(text);
    if (auto* le = qobject_cast<QLineEdit*>(w))
        le->setText(gezeigt);
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
        pe->setPlainText(gezeigt);
}

void MaskenBindung::setzeIntern(int index, const QString& text)
{
    // The previous flag is restored, not cleared, so nested calls keep the outer state.
    const bool vorher = m_intern;
    m_intern = true;
    setText(index, text);
    m_intern = vorher;
}

void MaskenBindung::zeigeSchlText(int index)
{
    if (index < 0 || index >= anzahl())
        return;
    QLabel* label = m_felder[size_t(index)].label;
    if (!label)
        return;
    const int n = feldNr(index);
    // Only fields whose mask entry has SchlAnzeige above 0 show a key text; SchlText replaces the
    // code with the text to show.
    if (MaskenFeldVon(m_g, n).SchlAnzeige <= 0)
        return;
    QString code = text(index);
    SchlText(m_g, n, code);
    label->setText(ohneAuffuellung(code));
}

void MaskenBindung::zurueckInsFeld(int index)
{
    QPointer<QWidget> w = box(index);
    if (!w)
        return;
    // After the focus move that is under way has ended.
    QTimer::singleShot(0, this, [w] {
        if (w)
            w->setFocus(Qt::OtherFocusReason);
    });
}

bool MaskenBindung::pruefen(int index)
{
    // Returns true without checking when nothing was typed since the last check, when a check or
    // help is already running, or when the index is out of range.
    if (m_inArbeit || !m_geaendert || index < 0 || index >= anzahl())
        return true;
    m_inArbeit = true;
    const int n = feldNr(index);
    // AktFeldNr is set before any check runs, so the check routines know the current field.
    m_g.AktFeldNr = static_cast<qint16>(n);
    QString wert = text(index);
    // The value is cut to the field's MaxLaenge, and a negative length counts as 0.
    if (m_opt.aufMaxLaengeKuerzen)
        wert = wert.left(qMax<int>(0, MaskenFeldVon(m_g, n).MaxLaenge));

    bool ok;
    // A pre-check set by the caller runs first; if it fails, PruefeFeld is not called.
    if (m_vorpruefung && !m_vorpruefung(index, wert))
        ok = false;
    else
        ok = PruefeFeld(m_g, n, wert) == 0;

    if (ok) {
        // On success, the value (trimmed if the option asks for it) is written back and becomes
        // the new old value. On failure, the box gets the old value back and the focus returns to
        // it.
        const QString gezeigt = ohneAuffuellung(m_opt.angenommenGetrimmt ? wert.trimmed() : wert);
        setzeIntern(index, gezeigt);
        m_alterWert = gezeigt;
        zeigeSchlText(index);
    } else {
        setzeIntern(index, m_alterWert);
        zurueckInsFeld(index);
    }
    // The flag is cleared either way, so leaving the box again does not check a second time.
    m_geaendert = false;
    m_inArbeit = false;
    // The signal comes after the flags are cleared, so a slot may start another check or help.
    if (ok)
        emit wertUebernommen(index, text(index));
    return ok;
}

void MaskenBindung::hilfe(int index)
{
    if (m_inArbeit || index < 0 || index >= anzahl())
        return;
    m_inArbeit = true;
    const int n = feldNr(index);
    m_g.AktFeldNr = static_cast<qint16>(n);
    // What was typed since the box got the focus is dropped.
    setzeIntern(index, m_alterWert);
    m_geaendert = false;
    QString wert = m_alterWert;
    // The binding's own help name is used when set; otherwise the global HilfeDatei is used.
    const QString name = m_hilfename.isEmpty() ? m_g.HilfeDatei : m_hilfename;
    // An answer of 0 from FeldHilfe means a value was picked, which FeldHilfe has written into
    // wert.
    const bool genommen = FeldHilfe(m_g, name, n, wert) == 0;
    if (genommen) {
        wert = ohneAuffuellung(wert);
        setzeIntern(index, wert);
        m_alterWert = wert;
        zeigeSchlText(index);
    }
    m_geaendert = false;
    m_inArbeit = false;
    if (genommen)
        emit wertUebernommen(index, wert);
}

bool MaskenBindung::pruefeOffenesFeld()
{
    // Only a focused box that is bound gets checked; any other focus answers true.
    const int i = indexVon(QApplication::focusWidget());
    return i < 0 || pruefen(i);
}

void MaskenBindung::weiter(int index)
{
    // With SendeTab, a Tab keystroke is sent instead of moving the focus here.
    if (m_opt.enter == Enter::SendeTab) {
        SendeTasten(QStringLiteral("{TAB}"));
        return;
    }
    // Walks cyclically from the next box and can wrap round to the box itself. For example, with
    // three boxes and index 2, it tries 0, 1 and then 2. With no boxes the loop does nothing.
    for (int k = 1; k <= anzahl(); ++k) {
        QWidget* w = box((index + k) % anzahl());
        if (w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool MaskenBindung::eventFilter(QObject* watched, QEvent* event)
{
    const int index = indexVon(qobject_cast<QWidget*>(watched));
    if (index < 0)
        return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::FocusIn: {
        const auto* fe = static_cast<QFocusEvent*>(event);
        // A window that filled the box itself may have left the padding in it: the caret
        // would stand behind it and what is typed there be cut off at the field's width.
        const QString t = text(index);
        // Setting the same text again through setText strips the padding, and setzeIntern keeps
        // this from counting as typing.
        if (!m_inArbeit && !m_geaendert && t.endsWith(QLatin1Char(' ')))
            setzeIntern(index, t);
        // Coming back from a message box with typing not yet checked keeps AlterWert.
        if (!m_inArbeit && m_opt.alterWertBeiFokus && (!fremderFokuswechsel(fe->reason()) || !m_geaendert))
            m_alterWert = text(index);
        break;
    }
    case QEvent::FocusOut: {
        const auto* fe = static_cast<QFocusEvent*>(event);
        // Focus lost to a message box or another window does not trigger a check, so the typing is
        // checked only when the box is left normally.
        if (!m_inArbeit && !fremderFokuswechsel(fe->reason()) && m_geaendert)
            pruefen(index);
        break;
    }
    case QEvent::ShortcutOverride: {
        // F1 and Return belong to the box, whatever shortcuts the window has.
        auto* ke = static_cast<QKeyEvent*>(event);
        // Return and Enter are claimed only when Enter handling is on, so with Enter::Keine a
        // window shortcut for them still works.
        if ((ke->key() == Qt::Key_F1 && ke->modifiers() == Qt::NoModifier) ||
            ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && m_opt.enter != Enter::Keine)) {
            ke->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        const auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_F1 && ke->modifiers() == Qt::NoModifier) {
            // F1 without modifiers is consumed here and opens the field help.
            hilfe(index);
            return true;
        }
        if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && m_opt.enter != Enter::Keine) {
            // Return or Enter is consumed and moves on; with Enter::Keine it goes on to the box.
            weiter(index);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velto
