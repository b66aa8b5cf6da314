/*
 * Builds the spelling-check dialog of one remark field and drives an RCheckLauf through it.
 * CheckText starts the run once, posted from the first showing; weiter takes steps from the run,
 * writing its automatic replacements as RTF, until it reaches a question or the end. A question
 * selects the word in the field and enables the four answer buttons, whose handlers pass the
 * answer to the run and call weiter again. Text reaches the field only through wende. beenden
 * enables the caller form again and closes the dialog if it is visible.
 */
#include "editor/ui/frmCheck.h"

#include "platform/richtext/ui/TextControl.h"
#include "platform/ui/Knopf.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace velto {

namespace {

// Twips of the dialog's design to pixels (15 twips to the pixel at 96 dpi).
QRect tw(int left, int top, int width, int height)
{
    // Integer division truncates; for example 4320 twips become 288 pixels and 375 become 25.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

} // namespace

frmCheck::frmCheck(QWidget* callerForm, richtext::TextControl& feld, const QString& caption,
                   spell::SpellChecker* pruefer, QWidget* parent)
    : QDialog(parent)
    , callerForm_(callerForm)
    , feld_(&feld)
    , pruefer_(pruefer)
{
    setWindowTitle(QStringLiteral("Rechtschreibprüfung"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // 6015 / 15 gives 401 and 5040 / 15 gives 336 pixels.
    setFixedSize(6015 / 15, 5040 / 15);

    fraCheck = new QGroupBox(QStringLiteral("nicht im Wörterbuch"), this);
    fraCheck->setGeometry(tw(360, 120, 3735, 975));
    txtWrongWord = new QLineEdit(fraCheck);
    txtWrongWord->setReadOnly(true);
    txtWrongWord->setGeometry(tw(120, 360, 3495, 495));

    fraSuggestion = new QGroupBox(QStringLiteral("Vorschläge"), this);
    fraSuggestion->setGeometry(tw(360, 1320, 3735, 2415));
    lstSuggestions = new QListWidget(fraSuggestion);
    lstSuggestions->setGeometry(tw(120, 240, 3495, 1230));
    auto* ersetzenDurch = new QLabel(QStringLiteral("Ersetzen durch:"), fraSuggestion);
    ersetzenDurch->move(240 / 15, 1560 / 15);
    txtNewWord = new QLineEdit(fraSuggestion);
    txtNewWord->setGeometry(tw(120, 1800, 3495, 375));

    cmdChange[0] = DialogKnopf(this, QStringLiteral("Ändern"));
    cmdChange[0]->setGeometry(tw(4320, 120, 1575, 375));
    cmdChange[1] = DialogKnopf(this, QStringLiteral("Alle ändern"));
    cmdChange[1]->setGeometry(tw(4320, 600, 1575, 375));
    cmdIgnore[0] = DialogKnopf(this, QStringLiteral("Ignorieren"));
    cmdIgnore[0]->setGeometry(tw(4320, 1080, 1575, 375));
    cmdIgnore[1] = DialogKnopf(this, QStringLiteral("Alle ignorieren"));
    cmdIgnore[1]->setGeometry(tw(4320, 1560, 1575, 375));
    cmdAbort = DialogKnopf(this, QStringLiteral("Abbrechen"));
    cmdAbort->setGeometry(tw(4320, 2040, 1575, 375));

    lblProgress = new QLabel(this);
    lblProgress->setGeometry(tw(360, 3840, 3735, 255));
    ProgBar = new QProgressBar(this);
    ProgBar->setGeometry(tw(360, 4440, 3735, 375));
    ProgBar->setTextVisible(false);
    cmdReady = DialogKnopf(this, QStringLiteral("Fertig"));
    cmdReady->setGeometry(tw(4440, 4440, 1455, 375));
    cmdReady->setEnabled(false);

    // Loading: the caption of the field, the progress at 0.
    setWindowTitle(caption);
    lblProgress->setText(QStringLiteral("0%"));
    // The four answer buttons start disabled; Abbrechen stays enabled because m_fertig is still
    // false.
    knoepfe(false);

    lstSuggestions->installEventFilter(this);
    connect(lstSuggestions, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { txtNewWord->setText(item->text()); });
    connect(cmdChange[0], &QPushButton::clicked, this, [this] {
        // A click counts only while a run exists and waits for an answer to a question.
        if (!m_lauf || !m_lauf->wartet())
            return;
        // The user's replacement goes in as plain text, unlike the run's own replacements, which
        // weiter writes as RTF.
        wende(m_lauf->Aendern(txtNewWord->text()), false);
        weiter();
    });
    connect(cmdChange[1], &QPushButton::clicked, this, [this] {
        if (!m_lauf || !m_lauf->wartet())
            return;
        wende(m_lauf->AlleAendern(txtNewWord->text()), false);
        weiter();
    });
    connect(cmdIgnore[0], &QPushButton::clicked, this, [this] {
        if (!m_lauf || !m_lauf->wartet())
            return;
        m_lauf->Ignorieren();
        weiter();
    });
    connect(cmdIgnore[1], &QPushButton::clicked, this, [this] {
        if (!m_lauf || !m_lauf->wartet())
            return;
        m_lauf->AlleIgnorieren();
        weiter();
    });
    connect(cmdAbort, &QPushButton::clicked, this, [this] {
        // The flag is set before the run is told, so abgebrochen() reports the stop whatever step
        // the run gives next.
        m_abgebrochen = true;
        if (m_lauf)
            m_lauf->Abbrechen();
        weiter();
    });
    connect(cmdReady, &QPushButton::clicked, this, [this] { beenden(); });
}

frmCheck::~frmCheck() = default;

void frmCheck::RCheck(QWidget* callerForm, richtext::TextControl& feld, const QString& caption, qint16& abbruch)
{
    // The caller form is also the dialog's parent; abbruch is only ever set to -1 and is never
    // reset here.
    frmCheck d(callerForm, feld, caption, spell::checker(), callerForm);
    d.exec();
    if (d.abgebrochen())
        abbruch = -1;
}

void frmCheck::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Posting the check to the event loop lets the dialog appear before the first word is looked
    // up; CheckStarted keeps a second showing from starting another run.
    if (!CheckStarted)
        QTimer::singleShot(0, this, [this] { CheckText(); });
}

void frmCheck::reject()
{
    // Once the check has finished, Escape closes the dialog normally; before that it acts exactly
    // like a click on Abbrechen.
    if (m_fertig) {
        QDialog::reject();
        return;
    }
    cmdAbort->click();
}

void frmCheck::knoepfe(bool frage)
{
    for (QPushButton* b : {cmdChange[0], cmdChange[1], cmdIgnore[0], cmdIgnore[1]})
        b->setEnabled(frage);
    // Abbrechen's state depends only on m_fertig, not on frage.
    cmdAbort->setEnabled(!m_fertig);
}

void frmCheck::CheckText()
{
    if (CheckStarted)
        return;
    CheckStarted = true;
    // Without a field, the dialog closes without a message and without checking.
    if (!pruefer_ || !feld_) {
        // No spelling check on this computer: say so and close without checking a word.
        if (!pruefer_)
            MeldeKeinWord();
        m_fertig = true;
        beenden();
        return;
    }
    // Words are what stands between blanks and breaks; a line break inside a paragraph and a
    // tab separate words as well. Positions stay those of the field's text.
    QString text = feld_->text();
    for (QChar& c : text) {
        // Each character is replaced by exactly one blank, so positions in the copy still match
        // positions in the field's text.
        if (c.unicode() == 11 || c == u'\t')
            c = u' ';
    }
    m_lauf = std::make_unique<RCheckLauf>(text, *pruefer_);
    ProgBar->setMinimum(0);
    // The maximum is at least 1, so an empty text still gives a normal bar rather than Qt's busy
    // indicator for a 0..0 range.
    ProgBar->setMaximum(std::max(1, m_lauf->fortschrittMaximum()));
    ProgBar->setValue(0);
    // Keeps the field's selection visible while the dialog has the focus, so the questioned word
    // shows in place.
    feld_->setAuswahlVerbergen(false);
    weiter();
}

void frmCheck::weiter()
{
    if (!m_lauf)
        return;
    for (;;) {
        const RCheckLauf::Schritt s = m_lauf->weiter();
        fortschritt();
        switch (s.art) {
        case RCheckLauf::Art::Ersetzen:
            // Replacements are written without returning to the event loop; the loop ends only at
            // a question or at Fertig.
            wende(s.aenderung(), true);
            continue;
        case RCheckLauf::Art::Frage:
            // The suggestion search is the slow part of the check: it runs for this word
            // only, now that it is shown.
            zeigeFrage(m_lauf->mitVorschlaegen());
            return;
        case RCheckLauf::Art::Fertig:
            m_fertig = true;
            knoepfe(false);
            cmdReady->setEnabled(true);
            // A stop that the run reports itself also counts as a stop for RCheck's abbruch.
            if (m_lauf->abgebrochen())
                m_abgebrochen = true;
            beenden();
            return;
        }
    }
}

bool frmCheck::eventFilter(QObject* o, QEvent* e)
{
    // The list shows that it has the focus, as a Windows list box does: a frame around its
    // current line, the first one when none is chosen ("keine Vorschläge" too).
    if (o == lstSuggestions && e->type() == QEvent::FocusIn) {
        // NoUpdate makes the row current without selecting it; the attribute lets the style draw
        // the focus frame.
        if (lstSuggestions->currentRow() < 0 && lstSuggestions->count() > 0)
            lstSuggestions->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        setAttribute(Qt::WA_KeyboardFocusChange);
    }
    return QDialog::eventFilter(o, e);
}

void frmCheck::zeigeFrage(const RCheckLauf::Schritt& s)
{
    txtWrongWord->clear();
    lstSuggestions->clear();
    txtNewWord->clear();
    if (feld_) {
        const int n = int(feld_->text().size());
        // Clamping keeps a position that has gone past the text inside the field: position 120 and
        // length 10 in a 100-character text select from 100 with length 0.
        const int von = std::clamp(s.position, 0, n);
        feld_->setSelStart(von);
        feld_->setSelLength(std::clamp(s.laenge, 0, n - von));
    }
    txtWrongWord->setText(s.wort);
    // The placeholder line fills the list, but the replacement box stays empty and no row becomes
    // current.
    if (s.vorschlaege.isEmpty()) {
        lstSuggestions->addItem(RCheckLauf::keineVorschlaege());
    } else {
        lstSuggestions->addItems(s.vorschlaege);
        txtNewWord->setText(s.ersatz);
        lstSuggestions->setCurrentRow(0);
    }
    knoepfe(true);
}

void frmCheck::wende(const TextAenderung& a, bool alsRtf)
{
    if (!feld_)
        return;
    // The field must still hold the word where the run expects it; a field changed past the
    // check is left alone rather than changed in the wrong place.
    const QString text = feld_->text();
    // For example, position 95 with length 10 in a 100-character text is dropped without writing
    // anything.
    if (a.position < 0 || a.laenge < 0 || a.position + a.laenge > text.size())
        return;
    // The lock state is saved and restored, so the field keeps it after the write.
    const bool gesperrt = feld_->Sperre();
    feld_->setSperre(false);
    feld_->setSelStart(a.position);
    feld_->setSelLength(a.laenge);
    if (alsRtf)
        feld_->setSelRTF(a.text);
    else
        feld_->setSelText(a.text);
    feld_->setSperre(gesperrt);
}

void frmCheck::fortschritt()
{
    if (!m_lauf)
        return;
    // The value is capped at the bar's maximum, since that maximum may have been raised to 1.
    ProgBar->setValue(std::min(ProgBar->maximum(), m_lauf->fortschritt()));
    lblProgress->setText(m_lauf->fortschrittText());
}

void frmCheck::beenden()
{
    if (callerForm_)
        callerForm_->setEnabled(true);
    // The result is Accepted even after a stop; callers tell a stop by abgebrochen(). A dialog
    // that is not yet shown is left open.
    if (isVisible())
        QDialog::done(QDialog::Accepted);
}

} // namespace velto
