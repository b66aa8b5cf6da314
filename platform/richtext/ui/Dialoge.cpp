/*
 * Builds the text control's modal dialogs for character format, paragraph format, find and
 * replace, tables and images, and the TextControl methods that open them. Each dialog's
 * constructor fills its fields from the control's current state. An attribute with no single value
 * shows as an empty field, a combo box with no current item or a partially checked box. Its
 * auswahl reads the fields back into an attribute set whose optional members stay empty for such
 * fields, and its uebernehmen hands that set to the control. The entry methods call uebernehmen
 * only when the dialog is accepted. Lengths are shown in centimetres or points with a German
 * decimal comma and kept in twips through the helpers of Units.h.
 */
#include "platform/richtext/ui/Dialoge.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/richtext/Units.h"
#include "platform/richtext/ui/Leisten.h"
#include "platform/richtext/ui/TextControl.h"
#include "platform/ui/Knopf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace velto::richtext {

namespace {

std::optional<double> zahl(QString t)
{
    t = t.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // The leading number; a unit behind it ("2,5 cm", "12 pt") is allowed.
    int ende = 0;
    // A sign is taken only as the first character, so "-1" is read while "1-2" stops after the 1.
    while (ende < t.size() && (t[ende].isDigit() || t[ende] == u'.' || (ende == 0 && (t[0] == u'-' || t[0] == u'+'))))
        ++ende;
    bool ok = false;
    const double v = t.left(ende).toDouble(&ok);
    // An overflowing digit string gives no finite value and is refused like unreadable text.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Shows an optional flag in a check box. A known value checks or clears the box. No value makes
// the box tristate and partially checked, and only then can the user cycle through three states.
void dreiwertig(QCheckBox* box, const std::optional<bool>& wert)
{
    if (wert) {
        box->setChecked(*wert);
    } else {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
    }
}

// The partial state reads back as std::nullopt, so a box the user left undecided sets nothing.
std::optional<bool> wertVon(const QCheckBox* box)
{
    if (box->checkState() == Qt::PartiallyChecked)
        return std::nullopt;
    return box->isChecked();
}

} // namespace

// Twips as centimetres with two decimals and a German comma: 1000 twips is 1000 / 567 = 1.7637,
// shown as "1,76".
QString cmText(int twips)
{
    return QLocale(QLocale::German).toString(twips / double(TwipsPerCm), 'f', 2);
}

// Centimetres typed to twips, refusing magnitudes above 1000 cm so the product stays well within
// int. For example, "2,5" gives 2.5 * 567 = 1417.5, which ties to the even 1418. Negative values
// pass; each caller decides whether to clamp them.
std::optional<int> cmWert(const QString& text)
{
    const auto v = zahl(text);
    if (!v || std::abs(*v) > 1000)
        return std::nullopt;
    return roundHalfEven(*v * TwipsPerCm);
}

// Points with at most four significant digits and a German comma, for example 12.25 as "12,25" and
// 12 as "12".
QString punktText(double points)
{
    return QLocale(QLocale::German).toString(points, 'g', 4);
}

// Points typed, refused above a magnitude of 1638 (1638 * 20 = 32,760 twips). The value stays a
// double, so callers round it themselves after scaling.
std::optional<double> punktWert(const QString& text)
{
    const auto v = zahl(text);
    if (!v || std::abs(*v) > 1638)
        return std::nullopt;
    return *v;
}

// ---------------------------------------------------------------- character

ZeichenDialogFenster::ZeichenDialogFenster(TextControl& control, QWidget* parent)
    : QDialog(parent)
    , control_(control)
{
    setWindowTitle(QStringLiteral("Zeichen"));
    auto* form = new QFormLayout;
    schrift = SchriftAuswahl(this);
    groesse = GroessenAuswahl(this);
    position = new QComboBox(this);
    position->addItems({QStringLiteral("Normal"), QStringLiteral("Hochgestellt"), QStringLiteral("Tiefgestellt")});
    form->addRow(QStringLiteral("&Schriftart:"), schrift);
    form->addRow(QStringLiteral("Schrift&größe:"), groesse);
    form->addRow(QStringLiteral("&Position:"), position);

    auto* stil = new QGroupBox(QStringLiteral("Schriftstil"), this);
    auto* sl = new QGridLayout(stil);
    fett = new QCheckBox(QStringLiteral("&Fett"), stil);
    kursiv = new QCheckBox(QStringLiteral("&Kursiv"), stil);
    unterstrichen = new QCheckBox(QStringLiteral("&Unterstrichen"), stil);
    durchgestrichen = new QCheckBox(QStringLiteral("&Durchgestrichen"), stil);
    sl->addWidget(fett, 0, 0);
    sl->addWidget(kursiv, 0, 1);
    sl->addWidget(unterstrichen, 1, 0);
    sl->addWidget(durchgestrichen, 1, 1);

    knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addWidget(stil);
    l->addWidget(knoepfe);

    // Fills the fields from the control's character attributes. A missing family or size leaves
    // the field's text empty.
    const CharAttributes a = control.zeichenFormat();
    schrift->setEditText(a.family.value_or(QString()));
    groesse->setEditText(a.pointSize ? punktText(*a.pointSize) : QString());
    // The three entries stand for positions 0 to 2, so the value is clamped into that range. Index
    // -1 shows no choice when the position is not known.
    if (a.verticalPosition)
        position->setCurrentIndex(std::clamp(*a.verticalPosition, 0, 2));
    else
        position->setCurrentIndex(-1);
    dreiwertig(fett, a.bold);
    dreiwertig(kursiv, a.italic);
    dreiwertig(unterstrichen, a.underline);
    dreiwertig(durchgestrichen, a.strikeOut);
}

// Only what the user decided is set. An empty font name, or a size that is unreadable or below 1
// point, leaves that attribute unset, and so does a position with no current entry.
CharAttributes ZeichenDialogFenster::auswahl() const
{
    CharAttributes a;
    const QString name = schrift->currentText().trimmed();
    if (!name.isEmpty())
        a.family = name;
    if (const auto p = punktWert(groesse->currentText()); p && *p >= 1)
        a.pointSize = *p;
    a.bold = wertVon(fett);
    a.italic = wertVon(kursiv);
    a.underline = wertVon(unterstrichen);
    a.strikeOut = wertVon(durchgestrichen);
    if (position->currentIndex() >= 0)
        a.verticalPosition = position->currentIndex();
    return a;
}

// Passes the dialog's choice to the control; the entry methods call this only after OK.
void ZeichenDialogFenster::uebernehmen()
{
    control_.setZeichenFormat(auswahl());
}

// ---------------------------------------------------------------- paragraph

AbsatzDialogFenster::AbsatzDialogFenster(TextControl& control, QWidget* parent)
    : QDialog(parent)
    , control_(control)
{
    setWindowTitle(QStringLiteral("Absatz"));
    ausrichtung = new QComboBox(this);
    // The item order must follow the Alignment values, since the index is cast to Alignment and
    // back.
    ausrichtung->addItems(
        {QStringLiteral("Links"), QStringLiteral("Rechts"), QStringLiteral("Zentriert"), QStringLiteral("Blocksatz")});
    einzugLinks = new QLineEdit(this);
    einzugRechts = new QLineEdit(this);
    einzugErsteZeile = new QLineEdit(this);
    abstandVor = new QLineEdit(this);
    abstandNach = new QLineEdit(this);
    zeilenabstand = new QComboBox(this);
    zeilenabstand->addItems({QStringLiteral("Einfach"), QStringLiteral("1,5 Zeilen"), QStringLiteral("Doppelt"),
                             QStringLiteral("Mehrfach (%)"), QStringLiteral("Genau (pt)"),
                             QStringLiteral("Mindestens (pt)")});
    zeilenabstandWert = new QLineEdit(this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Ausrichtung:"), ausrichtung);
    form->addRow(QStringLiteral("Einzug &links (cm):"), einzugLinks);
    form->addRow(QStringLiteral("Einzug &rechts (cm):"), einzugRechts);
    form->addRow(QStringLiteral("&Erste Zeile (cm):"), einzugErsteZeile);
    form->addRow(QStringLiteral("Abstand &vor (pt):"), abstandVor);
    form->addRow(QStringLiteral("Abstand &nach (pt):"), abstandNach);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(zeilenabstand);
    zeile->addWidget(zeilenabstandWert);
    // A row of a layout gets no buddy from the form, and a label without one shows its "&".
    auto* zeilenabstandText = new QLabel(QStringLiteral("&Zeilenabstand:"), this);
    zeilenabstandText->setBuddy(zeilenabstand);
    form->addRow(zeilenabstandText, zeile);

    knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addWidget(knoepfe);

    // Fills the fields from the control's paragraph attributes. Indents are shown in centimetres
    // and spacings in points; an unknown value leaves its field empty.
    const ParaAttributes p = control.absatzFormat();
    ausrichtung->setCurrentIndex(p.alignment ? int(*p.alignment) : -1);
    einzugLinks->setText(p.leftIndent ? cmText(*p.leftIndent) : QString());
    einzugRechts->setText(p.rightIndent ? cmText(*p.rightIndent) : QString());
    einzugErsteZeile->setText(p.firstIndent ? cmText(*p.firstIndent) : QString());
    // Space before and after are kept in twips; 240 twips show as "12".
    abstandVor->setText(p.spaceBefore ? punktText(*p.spaceBefore / double(TwipsPerPoint)) : QString());
    abstandNach->setText(p.spaceAfter ? punktText(*p.spaceAfter / double(TwipsPerPoint)) : QString());
    // Proportional 100, 150 and 200 select the three named entries, and any other percentage
    // selects Mehrfach. The percentage is written into the value field in every proportional case.
    // Exact or minimum spacing shows its twips as points, so 360 twips exactly select entry 4 with
    // "18".
    if (!p.lineSpacing) {
        zeilenabstand->setCurrentIndex(-1);
    } else if (p.lineSpacing->rule == LineSpacing::Proportional) {
        const int v = p.lineSpacing->value;
        if (v == 100)
            zeilenabstand->setCurrentIndex(0);
        else if (v == 150)
            zeilenabstand->setCurrentIndex(1);
        else if (v == 200)
            zeilenabstand->setCurrentIndex(2);
        else
            zeilenabstand->setCurrentIndex(3);
        zeilenabstandWert->setText(QString::number(v));
    } else {
        zeilenabstand->setCurrentIndex(p.lineSpacing->rule == LineSpacing::Exactly ? 4 : 5);
        zeilenabstandWert->setText(punktText(p.lineSpacing->value / double(TwipsPerPoint)));
    }
}

// Reads the fields back. A field that is empty or unreadable leaves its attribute unset.
ParaAttributes AbsatzDialogFenster::auswahl() const
{
    ParaAttributes p;
    if (ausrichtung->currentIndex() >= 0)
        p.alignment = Alignment(ausrichtung->currentIndex());
    // Left and right indents are clamped at zero. The first-line indent keeps its sign, so a
    // hanging first line stays possible.
    if (const auto v = cmWert(einzugLinks->text()))
        p.leftIndent = std::max(0, *v);
    if (const auto v = cmWert(einzugRechts->text()))
        p.rightIndent = std::max(0, *v);
    if (const auto v = cmWert(einzugErsteZeile->text()))
        p.firstIndent = *v;
    // Points typed become twips, and negatives become 0: "13,5" gives 270.
    if (const auto v = punktWert(abstandVor->text()))
        p.spaceBefore = std::max(0, roundHalfEven(*v * TwipsPerPoint));
    if (const auto v = punktWert(abstandNach->text()))
        p.spaceAfter = std::max(0, roundHalfEven(*v * TwipsPerPoint));
    switch (zeilenabstand->currentIndex()) {
    case 0:
        p.lineSpacing = LineSpacing{LineSpacing::Proportional, 100};
        break;
    case 1:
        p.lineSpacing = LineSpacing{LineSpacing::Proportional, 150};
        break;
    case 2:
        p.lineSpacing = LineSpacing{LineSpacing::Proportional, 200};
        break;
    // A percentage is rounded half to even: 115.5 becomes 116. A value of zero or below, or an
    // unreadable one, leaves the spacing unset.
    case 3:
        if (const auto v = punktWert(zeilenabstandWert->text()); v && *v > 0)
            p.lineSpacing = LineSpacing{LineSpacing::Proportional, roundHalfEven(*v)};
        break;
    // Entry 4 makes an exact spacing and entry 5 a minimum one, both in twips: "12" pt gives 240.
    case 4:
    case 5:
        if (const auto v = punktWert(zeilenabstandWert->text()); v && *v > 0)
            p.lineSpacing = LineSpacing{zeilenabstand->currentIndex() == 4 ? LineSpacing::Exactly : LineSpacing::AtLeast,
                                        roundHalfEven(*v * TwipsPerPoint)};
        break;
    // With no entry chosen (index -1), the line spacing stays unset.
    default:
        break;
    }
    return p;
}

void AbsatzDialogFenster::uebernehmen()
{
    control_.setAbsatzFormat(auswahl());
}

// ---------------------------------------------------------------- find and replace

SuchDialogFenster::SuchDialogFenster(TextControl& control, int art, QWidget* parent)
    : QDialog(parent)
    , control_(control)
{
    // Mode 2 is replace and any other value is find. The replace field and buttons are built in
    // both modes and only hidden for find, so the slots work the same in either mode.
    const bool ersetzenArt = art == 2;
    setWindowTitle(ersetzenArt ? QStringLiteral("Ersetzen") : QStringLiteral("Suchen"));
    suchen = new QLineEdit(this);
    ersetzenDurch = new QLineEdit(this);
    grossKlein = new QCheckBox(QStringLiteral("&Groß-/Kleinschreibung beachten"), this);
    rueckwaerts = new QCheckBox(QStringLiteral("&Rückwärts suchen"), this);
    meldung = new QLabel(this);
    weiterKnopf = DialogKnopf(this, QStringLiteral("&Weitersuchen"), QString(), Eingabetaste::Standard);
    ersetzenKnopf = DialogKnopf(this, QStringLiteral("&Ersetzen"));
    alleKnopf = DialogKnopf(this, QStringLiteral("&Alle ersetzen"));
    schliessenKnopf = DialogKnopf(this, QStringLiteral("Schließen"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Suchen nach:"), suchen);
    if (ersetzenArt)
        form->addRow(QStringLiteral("Ersetzen &durch:"), ersetzenDurch);
    else
        ersetzenDurch->hide();
    form->addRow(grossKlein);
    form->addRow(rueckwaerts);
    form->addRow(meldung);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(weiterKnopf);
    rechts->addWidget(ersetzenKnopf);
    rechts->addWidget(alleKnopf);
    rechts->addStretch(1);
    rechts->addWidget(schliessenKnopf);
    ersetzenKnopf->setVisible(ersetzenArt);
    alleKnopf->setVisible(ersetzenArt);
    auto* l = new QHBoxLayout(this);
    l->addLayout(form, 1);
    l->addLayout(rechts);

    // A selection is offered as the search term only if it has no line break, since the line edit
    // holds a single line.
    const QString sel = control.SelText();
    if (!sel.isEmpty() && !sel.contains(QLatin1Char('\n')))
        suchen->setText(sel);
    // The term offered is selected, so what is typed replaces it instead of adding to it.
    suchen->selectAll();
    connect(weiterKnopf, &QPushButton::clicked, this, [this] { weitersuchen(); });
    connect(ersetzenKnopf, &QPushButton::clicked, this, [this] { ersetzen(); });
    connect(alleKnopf, &QPushButton::clicked, this, [this] { alleErsetzen(); });
    connect(schliessenKnopf, &QPushButton::clicked, this, &QDialog::reject);
}

// Search flags for the control's Suchen: the direction and case flags are ORed onto Vorwaerts.
int SuchDialogFenster::optionen() const
{
    int o = suche::Vorwaerts;
    if (rueckwaerts->isChecked())
        o |= suche::Rueckwaerts;
    if (grossKlein->isChecked())
        o |= suche::GrossKlein;
    return o;
}

// Searches from the end of the selection going forward, or from its start going backward, so the
// current match is not found again. A result of 0 or more counts as found. Otherwise a message
// names the term, and false is returned.
bool SuchDialogFenster::weitersuchen()
{
    meldung->clear();
    const QString was = suchen->text();
    if (was.isEmpty())
        return false;
    const bool rueck = rueckwaerts->isChecked();
    const int start = rueck ? control_.SelStart() : control_.SelStart() + control_.SelLength();
    if (control_.Suchen(was, start, optionen()) >= 0)
        return true;
    msgBox(QStringLiteral("Der Suchbegriff \"%1\" wurde nicht gefunden.").arg(was), windowTitle(),
           MsgIcon::Information);
    return false;
}

// Replaces only when the selected text equals the term under the chosen case rule, that is, when
// it is the match a search left selected; then it searches on. If nothing matches, this is a plain
// search.
bool SuchDialogFenster::ersetzen()
{
    const QString was = suchen->text();
    if (was.isEmpty())
        return false;
    const Qt::CaseSensitivity cs = grossKlein->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (control_.SelText().compare(was, cs) == 0) {
        control_.setSelText(ersetzenDurch->text());
        // Going backward, the selection start is moved back by the length of the replacement
        // before weitersuchen takes it as the point to search from.
        if (rueckwaerts->isChecked())
            control_.setSelStart(control_.SelStart() - int(ersetzenDurch->text().size()));
    }
    return weitersuchen();
}

// Replaces every occurrence through the control and gives the count. No occurrence opens a message
// box; otherwise the count is shown in the dialog's status label.
int SuchDialogFenster::alleErsetzen()
{
    const QString was = suchen->text();
    if (was.isEmpty())
        return 0;
    const int n = control_.ersetzeAlle(was, ersetzenDurch->text(), grossKlein->isChecked());
    if (n == 0) {
        msgBox(QStringLiteral("Der Suchbegriff \"%1\" wurde nicht gefunden.").arg(was), windowTitle(),
               MsgIcon::Information);
    } else {
        meldung->setText(n == 1 ? QStringLiteral("1 Stelle ersetzt.") : QStringLiteral("%1 Stellen ersetzt.").arg(n));
    }
    return n;
}

// ---------------------------------------------------------------- table

TabellenDialogFenster::TabellenDialogFenster(TextControl& control, QWidget* parent)
    : QDialog(parent)
    , control_(control)
    , einfuegen_(control.TabelleAnPosition() == 0)
{
    auto* l = new QVBoxLayout(this);
    // Insert mode applies when the caret is in no table (TabelleAnPosition gives 0). Only this
    // mode creates the row and column spin boxes.
    if (einfuegen_) {
        setWindowTitle(QStringLiteral("Tabelle einfügen"));
        // Rows run from 1 to 1000 and columns from 1 to 63, both starting at 2.
        zeilen = new QSpinBox(this);
        zeilen->setRange(1, 1000);
        zeilen->setValue(2);
        spalten = new QSpinBox(this);
        spalten->setRange(1, 63);
        spalten->setValue(2);
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("&Zeilen:"), zeilen);
        form->addRow(QStringLiteral("&Spalten:"), spalten);
        l->addLayout(form);
        knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
        connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    } else {
        setWindowTitle(QStringLiteral("Tabelle"));
        auto* g = new QGridLayout;
        zeileDarueber = DialogKnopf(this, QStringLiteral("Zeile dar&über einfügen"));
        zeileDarunter = DialogKnopf(this, QStringLiteral("Zeile dar&unter einfügen"));
        spalteLinks = DialogKnopf(this, QStringLiteral("Spalte &links einfügen"));
        spalteRechts = DialogKnopf(this, QStringLiteral("Spalte &rechts einfügen"));
        zeileLoeschen = DialogKnopf(this, QStringLiteral("&Zeile löschen"));
        spalteLoeschen = DialogKnopf(this, QStringLiteral("&Spalte löschen"));
        tabelleLoeschen = DialogKnopf(this, QStringLiteral("&Tabelle löschen"));
        g->addWidget(zeileDarueber, 0, 0);
        g->addWidget(zeileDarunter, 0, 1);
        g->addWidget(spalteLinks, 1, 0);
        g->addWidget(spalteRechts, 1, 1);
        g->addWidget(zeileLoeschen, 2, 0);
        g->addWidget(spalteLoeschen, 2, 1);
        g->addWidget(tabelleLoeschen, 3, 0, 1, 2);
        l->addLayout(g);
        knoepfe = new QDialogButtonBox(QDialogButtonBox::Close, this);
        knoepfe->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
        connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // Each change is made at once and closes the dialog, since the caret may have left
        // the table.
        auto aktion = [this](QPushButton* b, std::function<void()> f) {
            connect(b, &QPushButton::clicked, this, [this, f] {
                f();
                accept();
            });
        };
        aktion(zeileDarueber, [this] { control_.TabellenZeileEinfuegen(false); });
        aktion(zeileDarunter, [this] { control_.TabellenZeileEinfuegen(true); });
        aktion(spalteLinks, [this] { control_.TabellenSpalteEinfuegen(false); });
        aktion(spalteRechts, [this] { control_.TabellenSpalteEinfuegen(true); });
        aktion(zeileLoeschen, [this] { control_.TabellenZeileLoeschen(); });
        aktion(spalteLoeschen, [this] { control_.TabellenSpalteLoeschen(); });
        aktion(tabelleLoeschen, [this] { control_.TabelleLoeschen(0); });
    }
    l->addWidget(knoepfe);
}

// Inserts only in insert mode; zeilen and spalten are created in that mode alone.
void TabellenDialogFenster::uebernehmen()
{
    if (einfuegen_)
        control_.TabelleEinfuegen(zeilen->value(), spalten->value());
}

// ---------------------------------------------------------------- image

GrafikDialogFenster::GrafikDialogFenster(TextControl& control, int position, QWidget* parent)
    : QDialog(parent)
    , control_(control)
    , position_(position)
    , groesse_(control.bildGroesse(position))
{
    setWindowTitle(QStringLiteral("Grafik"));
    breite = new QLineEdit(cmText(groesse_.width()), this);
    hoehe = new QLineEdit(cmText(groesse_.height()), this);
    seitenverhaeltnis = new QCheckBox(QStringLiteral("&Seitenverhältnis beibehalten"), this);
    seitenverhaeltnis->setChecked(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Breite (cm):"), breite);
    form->addRow(QStringLiteral("&Höhe (cm):"), hoehe);
    form->addRow(seitenverhaeltnis);
    knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addWidget(knoepfe);
    // textEdited fires on typing only, not on setText, and setzt_ is also raised around the
    // partner update, so one side's change never loops back into the other.
    connect(breite, &QLineEdit::textEdited, this, [this] { breiteGeaendert(); });
    connect(hoehe, &QLineEdit::textEdited, this, [this] { hoeheGeaendert(); });
}

// With the ratio kept, a typed width sets the height in the image's original proportion. For
// example, with 2000 x 1000 twips, "2" cm (1134 twips) gives 1134 * 1000 / 2000 = 567, shown as
// "1,00". A zero original width returns early before dividing, and unreadable or non-positive
// input changes nothing.
void GrafikDialogFenster::breiteGeaendert()
{
    if (setzt_ || !seitenverhaeltnis->isChecked() || groesse_.width() <= 0)
        return;
    if (const auto w = cmWert(breite->text()); w && *w > 0) {
        setzt_ = true;
        hoehe->setText(cmText(roundTwips(double(*w) * groesse_.height() / groesse_.width())));
        setzt_ = false;
    }
}

// The same as breiteGeaendert with the sides swapped; a zero original height returns early.
void GrafikDialogFenster::hoeheGeaendert()
{
    if (setzt_ || !seitenverhaeltnis->isChecked() || groesse_.height() <= 0)
        return;
    if (const auto h = cmWert(hoehe->text()); h && *h > 0) {
        setzt_ = true;
        breite->setText(cmText(roundTwips(double(*h) * groesse_.width() / groesse_.height())));
        setzt_ = false;
    }
}

// Sets the new size in twips only when both fields read as positive; otherwise the image is left
// as it was.
void GrafikDialogFenster::uebernehmen()
{
    const auto w = cmWert(breite->text());
    const auto h = cmWert(hoehe->text());
    if (w && h && *w > 0 && *h > 0)
        control_.setBildGroesse(position_, QSize(*w, *h));
}

// ---------------------------------------------------------------- the control's entries

void TextControl::ZeichenDialog()
{
    // The dialog is modal over the control's window, and only OK applies the choice.
    ZeichenDialogFenster d(*this, window());
    if (d.exec() == QDialog::Accepted)
        d.uebernehmen();
}

void TextControl::AbsatzDialog()
{
    AbsatzDialogFenster d(*this, window());
    if (d.exec() == QDialog::Accepted)
        d.uebernehmen();
}

// Any art other than 2 opens the find dialog.
void TextControl::SuchDialog(int art)
{
    SuchDialogFenster d(*this, art == 2 ? 2 : 1, window());
    // The dialog has the focus; each match is shown in the text all the same.
    const bool verbergen = auswahlVerbergen_;
    setAuswahlVerbergen(false);
    d.exec();
    // Restores whatever hiding of the selection was in force before the dialog opened.
    setAuswahlVerbergen(verbergen);
}

void TextControl::TabellenDialog()
{
    TabellenDialogFenster d(*this, window());
    if (d.exec() == QDialog::Accepted)
        d.uebernehmen();
}

void TextControl::GrafikDialog()
{
    // A negative position means no image is selected; the user is told so, and no dialog opens.
    const int pos = bildPosition();
    if (pos < 0) {
        msgBox(QStringLiteral("Es ist keine Grafik markiert."), QStringLiteral("Grafik"), MsgIcon::Information);
        return;
    }
    GrafikDialogFenster d(*this, pos, window());
    if (d.exec() == QDialog::Accepted)
        d.uebernehmen();
}

} // namespace velto::richtext
