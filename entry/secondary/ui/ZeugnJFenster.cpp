#include "entry/secondary/ui/ZeugnJFenster.h"

#include "entry/common/Eingaberegeln.h"
#include "entry/common/Vorschau.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/common/ui/Eingabezeile.h"
#include "entry/secondary/ui/UpDUdat.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/dienste/Feldpruefung.h"
#include "records/Maske.h"
#include "records/dienste/Schluessel.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeilenausgabe.h"
#include "reporttext/BausteinWahl.h"
#include "reporttext/Bausteine.h"
#include "reporttext/Bempers.h"
#include "reporttext/ui/BmBox.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace velto {

using richtext::TextControl;

namespace {

const QString TitelBemerkungen = QStringLiteral("Bemerkungen");

} // namespace

ZeugnJFenster::ZeugnJFenster(VlGlobal& g, QWidget* parent)
    : EingabeFenster(g, std::make_unique<ZeugnJZeugnis>(g), parent)
{
}

ZeugnJFenster::ZeugnJFenster(VlGlobal& g, ZeugnJVariante v, QWidget* parent)
    : EingabeFenster(g, std::make_unique<ZeugnJZeugnis>(g, std::move(v)), parent)
{
}

void ZeugnJFenster::seiteErgaenzen(int seite, QWidget* p)
{
    // The engine has made the panels of the description (ZeugnJTafeln); here they are taken
    // up, wired and arranged for the pupil.
    if (seite != 0)
        return;
    m_ansicht = logik().ansicht();
    obererBlockVerbinden();
    notengitterVerbinden();
    weitereFelderVerbinden();
    beruflichVerbinden();
    eignungVerbinden();
    untererBlockVerbinden();
    tafelnAnordnen(p);

    // A new subject table is checked and its course codes confirmed before the engine takes it.
    faecherspiegelFeld()->installEventFilter(this);
}

QWidget* ZeugnJFenster::ersterFokus()
{
    // The window opens in the subject-table box, the first of its order, and moves on by the
    // Tabs the opening sends: one once the pupil is shown, and one more unless the pupil is in
    // a practice class's leaving report or at a Realschule. The grades 5-9 window moves on
    // twice, except where the upper block comes later in the order.
    int tabs = 1 + (m_ansicht.fokusWeiter ? 1 : 0);
    if (m_zweiterTab)
        tabs = TabFolge(engine().beschreibung(), tabLage()).value(1) == QLatin1String("eigeneBem") ? 2 : 1;
    return naechsteEingabe(faecherspiegelFeld(), tabs);
}

void ZeugnJFenster::untereTabStopp()
{
    // The pre-filled lower block is locked: Tab passes it by.
    TextControl* tc = untereBem()->control();
    tc->setFocusPolicy(tc->Sperre() ? Qt::ClickFocus : Qt::StrongFocus);
}

template <class T>
T* ZeugnJFenster::element(const QString& name) const
{
    return findChild<T*>(name);
}

// The upper block: its caption, the key box and list, the mode switch.
void ZeugnJFenster::obererBlockVerbinden()
{
    m_bemPict = element<QWidget>(QStringLiteral("BemPict"));
    ueberschrift(1)->setText(m_ansicht.obereUeberschrift);
    m_eigeneBem = element<QCheckBox>(QStringLiteral("eigeneBem"));
    m_standNumLbl = element<QLabel>(QStringLiteral("StandNumLbl"));
    auto* standNum = element<Eingabezeile>(QStringLiteral("StandNum"));
    m_standNum = standNum;
    m_standNum->installEventFilter(this);
    connect(standNum, &Eingabezeile::verlassen, this, &ZeugnJFenster::schluesselBoxVerlassen);
    m_liste = element<QListWidget>(QStringLiteral("StNumBemList"));
    m_liste->setFont(QFont(QStringLiteral("Courier New"), 8));
    m_anschauen = element<QPushButton>(QStringLiteral("anschauButton"));
    connect(m_liste, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r < 0 || r >= logik().liste().anzahl())
            return;
        logik().liste().auswaehlen(r);
        m_standNum->setText(logik().liste().schluesselText());
    });
    connect(m_anschauen, &QPushButton::clicked, this, &ZeugnJFenster::anschauen);
    connect(m_eigeneBem, &QCheckBox::toggled, this, &ZeugnJFenster::eigeneBemUmschalten);
}

// A grade box: one grade character, stored in its mask value; the averages and the pre-fills
// that depend on it follow.
QLineEdit* ZeugnJFenster::notenbox(const QString& name, int feld)
{
    QLineEdit* n = element<QLineEdit>(name);
    hilfeAnmelden(n, feld);
    m_returnWeiter.insert(n);
    connect(n, &QLineEdit::textEdited, this, [this, n, feld](const QString& t) {
        QString& wert = m_g.MaskenWerte[size_t(feld)];
        if (t.isEmpty()) {
            wert.clear();
            return;
        }
        // Each box its own characters (an elective's grade knows no "k").
        if (!ZeugnJNotenZeichen(feld).contains(t.back())) {
            n->setText(wert);
            return;
        }
        n->setText(t.right(1));
        wert = t.right(1);
        if (feld < zj::ErsteWpfl && m_ansicht.abschlussPanel)
            gesamtschnittZeigen();
        if (feld < zj::ErsteWpfl && m_ansicht.schnitt)
            schnitteZeigen();
        if (feld < zj::ErsteWpfl) {
            ZeugnJZeugnis& z = logik();
            if (SprachnoteErneuertVorbelegung(z.schulart(), z.jahrgangsstufe(), z.notenKuerzel(feld - zj::ErsteNote))) {
                z.notenTeilErneuern();
                wahlunterrichtBelegen();
            }
        }
        if (feld > zj::ErstesWf)
            wahlunterrichtBelegen();
        focusNextChild();
    });
    return n;
}

// The grade grid and its averages.
void ZeugnJFenster::notengitterVerbinden()
{
    m_notenPict = element<QWidget>(QStringLiteral("NotenPict"));
    for (int i = 0; i < 30; ++i) {
        m_notenNamen << element<QLabel>(QStringLiteral("N0tName_%1").arg(i));
        m_noten << notenbox(QStringLiteral("N0te_%1").arg(i), zj::ErsteNote + i);
    }
    m_hinweisS = element<QLabel>(QStringLiteral("LHinweisS"));
    m_hinweisS->setText(m_ansicht.schnittHinweis);
    m_schnitt = element<QLabel>(QStringLiteral("LSchnitt"));
    m_hinweisSDM = element<QLabel>(QStringLiteral("LHinweisSDM"));
    m_schnittDM = element<QLabel>(QStringLiteral("LSchnittDM"));
}

// Course rows, the one-key decision boxes and the absences.
void ZeugnJFenster::weitereFelderVerbinden()
{
    m_weitFPict = element<QWidget>(QStringLiteral("WeitFPict"));
    m_label6 = element<QLabel>(QStringLiteral("Label6"));
    auto zeile = [&](int r, int ersteMaske, const QString& namePrefix, const QString& notePrefix,
                     QList<QLineEdit*>& namen, QList<QLineEdit*>& noten) {
        QLineEdit* name = element<QLineEdit>(namePrefix + QString::number(r));
        QLineEdit* n = notenbox(notePrefix + QString::number(r), ersteMaske + 2 * r + 1);
        const int feld = ersteMaske + 2 * r;
        hilfeAnmelden(name, feld);
        Eingabezeile::BeiEingabeEnde(name, this, [this, name, n, feld] { kursVerlassen(name, n, feld); });
        namen << name;
        noten << n;
    };
    for (int r = 0; r < WpflZeilenHoechstens; ++r)
        zeile(r, zj::ErsteWpfl, QStringLiteral("WPflFName_"), QStringLiteral("WPflf_"), m_wpflNamen, m_wpflNoten);
    for (int r = 0; r < 4; ++r)
        zeile(r, zj::ErstesWf, QStringLiteral("WFachName_"), QStringLiteral("WFachN_"), m_wfNamen, m_wfNoten);
    // One-key decision boxes: the key typed replaces the box's text and the focus moves on;
    // leaving the box checks it.
    auto codeFeld = [&](const QString& name, int feld, int teil, bool gross, QLabel** label) {
        *label = element<QLabel>(name + QStringLiteral("Titel"));
        QLineEdit* e = element<QLineEdit>(name);
        QLabel* schl = element<QLabel>(QStringLiteral("EntSchlLbl_%1").arg(m_entSchl.size()));
        connect(e, &QLineEdit::textEdited, this, [this, e, gross](const QString& t) {
            if (t.isEmpty())
                return;
            e->setText(gross ? t.right(1).toUpper() : t.right(1));
            focusNextChild();
        });
        Eingabezeile::BeiEingabeEnde(e, this, [this, e, feld, teil, schl] { entscheidungVerlassen(e, feld, teil, schl); });
        hilfeAnmelden(e, feld);
        m_returnWeiter.insert(e);
        m_entscheidungen << Entscheidung{e, feld, teil, schl};
        m_entSchl << schl;
        return e;
    };
    m_klassenziel = codeFeld(QStringLiteral("Klassenziel"), zj::Klassenziel, 6, true, &m_klassenzielLabel);
    m_klassenzielLabel->setText(m_ansicht.klassenzielText);
    m_art32 = codeFeld(QStringLiteral("Art32"), zj::Art32, 13, false, &m_art32Label);
    m_sportBefr = codeFeld(QStringLiteral("SportBefr"), zj::SportBefr, 7, true, &m_sportLabel);
    m_label4 = element<QLabel>(QStringLiteral("Label4"));
    m_versaeumnisse = element<QLineEdit>(QStringLiteral("Versaemnisse"));
    m_unentschuld = element<QLineEdit>(QStringLiteral("Unentschuld"));
    for (auto [e, feld, teil] : {std::tuple{m_versaeumnisse, zj::Versaemnisse, 15},
                                 std::tuple{m_unentschuld, zj::Unentschuld, 16}}) {
        // Lambdas capture plain copies: clang before 16 cannot capture structured bindings.
        QLineEdit* box = e;
        const int f = feld, tl = teil;
        // Digits only.
        connect(box, &QLineEdit::textEdited, this, [box](const QString& t) {
            QString ziffern;
            for (QChar c : t)
                if (c.isDigit())
                    ziffern += c;
            if (ziffern != t)
                box->setText(ziffern);
        });
        hilfeAnmelden(box, f);
        Eingabezeile::BeiEingabeEnde(box, this, [this, box, f, tl] { versaeumnisVerlassen(box, f, tl); });
    }
}

// The vocational panels: BGJ/BVJ marks and the leaving fields.
void ZeugnJFenster::beruflichVerbinden()
{
    m_bsVrkBgj = element<QWidget>(QStringLiteral("BSVrkBGJ"));
    m_ckZhs = element<QCheckBox>(QStringLiteral("ckZhs"));
    m_ckZvrk = element<QCheckBox>(QStringLiteral("ckZvrk"));
    m_bsVermPct = element<QWidget>(QStringLiteral("BSVermPct"));
    m_txtPGN = element<QLineEdit>(QStringLiteral("txtPGN"));
    m_ckPN = element<QCheckBox>(QStringLiteral("CkPN"));
    m_txtDSN = element<QLineEdit>(QStringLiteral("txtDSN"));
    // Digits and one decimal comma; F1 says what is allowed.
    m_txtDSN->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*,?[0-9]*")), m_txtDSN));
    m_txtDSN->installEventFilter(this);
    Eingabezeile::BeiEingabeEnde(m_txtDSN, this, [this] { durchschnittVerlassen(); });
    einzelnoteVerbinden(m_txtPGN);
    connect(m_ckPN, &QCheckBox::clicked, this, [this] {
        if (m_txtDSN->text().trimmed().isEmpty())
            gesamtschnittZeigen();
    });
    for (int i = 0; i < 3; ++i)
        m_vermerk << element<QRadioButton>(QStringLiteral("Vermerk_%1").arg(i));
    // The English grade and its remark show with the intermediate school certificate.
    auto* englisch = element<QWidget>(QStringLiteral("pctEnglBSA"));
    m_txtEnglN = element<QLineEdit>(QStringLiteral("txtEnglN"));
    m_txtZBemE = element<QLineEdit>(QStringLiteral("txtZBemE"));
    einzelnoteVerbinden(m_txtEnglN);
    connect(m_vermerk.at(2), &QRadioButton::toggled, englisch, &QWidget::setVisible);
    englisch->setVisible(false);
}

// Suitability options of transfer reports; each keeps its report part at once.
void ZeugnJFenster::eignungVerbinden()
{
    m_uberPict = element<QWidget>(QStringLiteral("UberPict"));
    const int eignungTeil[] = {17, 18, 19, 20, 22, 23};
    for (int i = 0; i < 6; ++i) {
        auto* c = element<QCheckBox>(QStringLiteral("T_Z_Ankreuz%1").arg(i + 1));
        const int teil = eignungTeil[i];
        connect(c, &QCheckBox::clicked, this,
                [this, teil](bool an) { m_g.ZeugnisTeile[size_t(teil)] = an ? QStringLiteral("1") : QStringLiteral("0"); });
        m_eignung << c;
    }
    if (!m_ansicht.eignung1Text.isEmpty())
        m_eignung[0]->setText(m_ansicht.eignung1Text);
    if (!m_ansicht.eignung3Text.isEmpty())
        m_eignung[2]->setText(m_ansicht.eignung3Text);
}

// The lower block's caption and switch, and the caption of a third block.
void ZeugnJFenster::untererBlockVerbinden()
{
    m_bem2Pict = element<QWidget>(QStringLiteral("Bem2Pict"));
    ueberschrift(0)->setText(m_ansicht.untereUeberschrift);
    m_editBem2 = element<QCheckBox>(QStringLiteral("EditBemrkg2"));
    if (dritteBem())
        ueberschrift(2)->setText(m_ansicht.dritteUeberschrift);
    connect(m_editBem2, &QCheckBox::toggled, this, &ZeugnJFenster::editBem2Umschalten);
    connect(untereBem(), &Bemerkungsfeld::fokusErhalten, this, &ZeugnJFenster::untereBetreten);
}

void ZeugnJFenster::untereBetreten()
{
    // The teacher who clicks into the pre-filled block means to write there: "selber
    // erstellen" is ticked with all it does (the block unlocked and a tab stop), and the click
    // places the caret. The program putting the focus there, or a box over the window handing
    // it back, leaves the block pre-filled. A block whose file could not be loaded stays as it is.
    if (m_editBem2->isChecked() || untereBem()->gesperrt())
        return;
    const Qt::FocusReason grund = untereBem()->control()->FokusGrund();
    if (grund == Qt::OtherFocusReason || FensterDarueber(grund))
        return;
    m_editBem2->setChecked(true);
}

// The panels one below the other in the order of the arrangement.
void ZeugnJFenster::tafelnAnordnen(QWidget* p)
{
    auto* panels = new QVBoxLayout(p);
    panels->setContentsMargins(0, 0, 0, 0);
    QList<QWidget*> reihe;
    switch (m_ansicht.anordnung) {
    case ZeugnJAnordnung::Entwurf:
        reihe = {m_bemPict, m_notenPict, m_weitFPict, m_bsVrkBgj, m_bsVermPct, m_bem2Pict};
        break;
    case ZeugnJAnordnung::Beruflich:
        reihe = {m_notenPict, m_weitFPict, m_bsVrkBgj, m_bsVermPct, m_bemPict, m_bem2Pict};
        break;
    case ZeugnJAnordnung::Uebertritt:
        reihe = {m_notenPict, m_weitFPict, m_bem2Pict, m_bemPict, m_bsVrkBgj, m_bsVermPct};
        break;
    case ZeugnJAnordnung::NurNoten:
        reihe = {m_notenPict, m_bemPict, m_weitFPict, m_bem2Pict, m_bsVrkBgj, m_bsVermPct};
        break;
    }
    reihe << m_uberPict;
    for (QWidget* w : reihe)
        panels->addWidget(w);
    panels->addStretch(1);
}

void ZeugnJFenster::datensatzErgaenzen()
{
    ZeugnJZeugnis& z = logik();
    if (const QString hinweis = z.wahlzeilenHinweis(); !hinweis.isEmpty())
        msgBox(hinweis, QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Warning);
    listeZeigen();
    m_eigeneBemAktiv = z.oben().eigen;
    // A block that is not own text shows what the loading made of it, whatever an older
    // remark file under its name holds.
    TextControl* tc1 = obereBem()->control();
    if (!z.oben().eigen)
        tc1->setText(QString());
    else if (z.oben().datei.zustand != BemerkungsdateiInhalt::Geladen && !z.oben().gesperrt())
        tc1->setText(z.oben().text);
    if (!z.unten().eigen)
        untereBem()->control()->setText(z.unten().text);
    for (TextControl* tc : {tc1, untereBem()->control()}) {
        tc->setSelStart(0);
        tc->setSelLength(0);
    }
}

void ZeugnJFenster::listeZeigen()
{
    Schluesselliste& l = logik().liste();
    const int sel = l.ausgewaehlt();
    QSignalBlocker sperre(m_liste);
    m_liste->clear();
    for (int i = 0; i < l.anzahl(); ++i)
        m_liste->addItem(l.anzeige(i));
    m_liste->setCurrentRow(sel);
    m_standNum->setText(l.schluesselText());
}

void ZeugnJFenster::obereModusZeigen()
{
    obereBem()->control()->setVisible(m_eigeneBemAktiv);
    findChild<QLabel*>(QStringLiteral("Label1"))->setVisible(m_eigeneBemAktiv);
    for (QWidget* w : std::initializer_list<QWidget*>{m_standNum, m_liste, m_anschauen, m_standNumLbl})
        w->setVisible(!m_eigeneBemAktiv);
    obereBem()->platzAnzeigen();
}

void ZeugnJFenster::kopfErgaenzen()
{
    ZeugnJZeugnis& z = logik();
    const auto& t = m_g.ZeugnisTeile;
    const auto& mw = m_g.MaskenWerte;
    {
        QSignalBlocker sperre(m_eigeneBem);
        m_eigeneBem->setChecked(m_eigeneBemAktiv);
    }
    obereModusZeigen();

    for (int i = 0; i < 30; ++i) {
        const bool sichtbar = i < z.notenAnzahl() && !m_ansicht.verborgeneNoten.contains(i);
        m_noten[i]->setText(mw[size_t(zj::ErsteNote + i)]);
        m_noten[i]->setVisible(sichtbar);
        // A VS transfer report from grade 6 takes only the grades of boxes 1 to 3.
        m_noten[i]->setEnabled(!(m_g.ZeugnisTeile[1] == QLatin1String("U") && z.schulart() == QLatin1String("VS")
                                 && z.jahrgangsstufe() >= 6 && (i == 0 || i >= 4)));
        m_notenNamen[i]->setText(z.notenKuerzel(i));
        m_notenNamen[i]->setVisible(sichtbar);
    }
    // A row whose grade the card prints on a named line of its own says so.
    const std::array<QString, WpflZeilenHoechstens> tipps = z.wpflZeilenTipps();
    for (int r = 0; r < WpflZeilenHoechstens; ++r) {
        m_wpflNamen[r]->setText(mw[size_t(zj::ErsteWpfl + 2 * r)].left(3).trimmed());
        m_wpflNoten[r]->setText(mw[size_t(zj::ErsteWpfl + 2 * r + 1)].trimmed());
        m_wpflNamen[r]->setVisible(r < m_ansicht.wpflZeilen);
        m_wpflNoten[r]->setVisible(r < m_ansicht.wpflZeilen);
        m_wpflNamen[r]->setToolTip(tipps[size_t(r)]);
        m_wpflNoten[r]->setToolTip(tipps[size_t(r)]);
    }
    m_label6->setVisible(m_ansicht.wpflZeilen > 0);
    for (int r = 0; r < 4; ++r) {
        m_wfNamen[r]->setText(mw[size_t(zj::ErstesWf + 2 * r)].left(3).trimmed());
        m_wfNoten[r]->setText(mw[size_t(zj::ErstesWf + 2 * r + 1)].trimmed());
    }
    m_klassenziel->setText(mw[zj::Klassenziel]);
    m_art32->setText(mw[zj::Art32]);
    m_sportBefr->setText(mw[zj::SportBefr]);
    for (auto [feld, label] : {std::pair{zj::Klassenziel, m_entSchl.value(0)}, std::pair{zj::Art32, m_entSchl.value(1)},
                               std::pair{zj::SportBefr, m_entSchl.value(2)}}) {
        QString text = mw[size_t(feld)].trimmed();
        SchlText(m_g, feld, text);
        label->setText(text);
        // As wide as the longest line of its key list: a key chosen later with a longer text
        // moves none of the boxes that share the grid with it.
        TextListe liste;
        SchlAuswahl(m_g, liste, feld);
        int breite = 0;
        for (const QString& z : std::as_const(liste.zeilen))
            breite = std::max(breite, label->fontMetrics().horizontalAdvance(z.trimmed()));
        label->setMinimumWidth(breite);
    }
    for (QLabel* l : {m_hinweisS, m_schnitt})
        l->setVisible(m_ansicht.schnitt);
    for (QLabel* l : {m_hinweisSDM, m_schnittDM})
        l->setVisible(m_ansicht.schnittDM);
    if (m_ansicht.schnitt)
        schnitteZeigen();
    int k = 0;
    for (auto [box, label, sichtbar] : {std::tuple{m_klassenziel, m_klassenzielLabel, m_ansicht.klassenziel},
                                        std::tuple{m_art32, m_art32Label, m_ansicht.art32},
                                        std::tuple{m_sportBefr, m_sportLabel, m_ansicht.sportBefr}}) {
        box->setVisible(sichtbar);
        label->setVisible(sichtbar);
        m_entSchl[k++]->setVisible(sichtbar);
    }

    // Lower block: own text, or the pre-filled text kept read-only.
    const bool eigen2 = t[14] != QLatin1String("N");
    {
        QSignalBlocker sperre(m_editBem2);
        m_editBem2->setChecked(eigen2);
    }
    untereBem()->control()->setSperre(!eigen2 || untereBem()->gesperrt());
    untereTabStopp();
    untereBem()->platzAnzeigen();

    m_versaeumnisse->setText(mw[zj::Versaemnisse].trimmed());
    m_unentschuld->setText(mw[zj::Unentschuld].trimmed());
    for (QWidget* w : std::initializer_list<QWidget*>{m_label4, m_versaeumnisse, m_unentschuld})
        w->setVisible(m_ansicht.versaeumnisse);

    // Vocational fields.
    const SchuelerSatz& s = m_g.AktSchueler;
    const int vermerk = int(s.zahl(SchuelerSatz::VERMERK));
    if (vermerk >= 0 && vermerk <= 2)
        m_vermerk[vermerk]->setChecked(true);
    if (m_ansicht.abschlussPanel) {
        m_txtPGN->setText(s.text(SchuelerSatz::PRUEFGESAMTNOTE).trimmed());
        m_ckPN->setChecked(s.text(SchuelerSatz::EIGNUNG1).trimmed() == QLatin1String("1"));
        // The stored average as it is; none stored: the grid's.
        const QString dsn = s.text(SchuelerSatz::DURCHSCHNITT);
        m_txtDSN->setText(dsn.trimmed().isEmpty() ? logik().gesamtschnitt(m_ckPN->isChecked(), m_txtPGN->text())
                                                  : dsn);
        m_txtEnglN->setText(s.text(SchuelerSatz::ENGLISCHNOTE).trimmed());
        m_txtZBemE->setText(LadeBempers(m_g));
    }
    if (m_ansicht.bgjVermerk) {
        m_ckZhs->setCheckState(vermerk == 1 ? Qt::Checked : vermerk == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        m_ckZvrk->setChecked(s.text(SchuelerSatz::EIGNUNG1).trimmed() == QLatin1String("1"));
    }
    m_uberPict->setVisible(m_ansicht.eignung);
    const int eignungTeil[] = {17, 18, 19, 20, 22, 23};
    for (int i = 0; i < m_eignung.size(); ++i) {
        m_eignung[i]->setVisible(m_ansicht.eignungsOptionen.contains(i + 1));
        // A blank or non-numeric part counts as 0.
        m_eignung[i]->setChecked(t[size_t(eignungTeil[i])].trimmed().toInt() == 1);
    }
    m_bsVrkBgj->setVisible(m_ansicht.bgjVermerk);
    m_bsVermPct->setVisible(m_ansicht.abschlussPanel);
    for (QWidget* w : {m_bemPict, m_bem2Pict, m_weitFPict}) {
        w->setVisible(m_ansicht.bloeckeSichtbar);
        w->setEnabled(!m_ansicht.eingabeGesperrt);
    }
}

void ZeugnJFenster::vorSpeichern()
{
    ZeugnJZeugnis::Eingaben& e = logik().eingaben;
    e = {};
    e.eigeneBem = m_eigeneBem->isChecked();
    e.editBemrkg2 = m_editBem2->isChecked();
    for (int i = 0; i < m_vermerk.size(); ++i)
        if (m_vermerk[i]->isChecked())
            e.vermerk = i;
    e.ckZhs = m_ckZhs->checkState() == Qt::Checked ? 1 : m_ckZhs->checkState() == Qt::PartiallyChecked ? 2 : 0;
    e.ckZvrk = m_ckZvrk->isChecked();
    e.ckPN = m_ckPN->isChecked();
    e.abschlussGezeigt = m_ansicht.abschlussPanel;
    e.pruefGesamtnote = m_txtPGN->text();
    e.durchschnitt = m_txtDSN->text();
    e.englischNote = m_txtEnglN->text();
    e.englischBemerkung = m_vermerk[2]->isChecked() ? m_txtZBemE->text() : QString();
}

bool ZeugnJFenster::platzPruefen(int feld) const
{
    // The upper block counts only in own-text mode; its key list is checked on leaving the box.
    return feld != 1 || m_eigeneBem->isChecked();
}

QString ZeugnJFenster::kartenPlatzFehler()
{
    return m_eigeneBem->isChecked() ? QString() : logik().bausteinUeberzahlText();
}

// The examination and the English grade: one grade character as in the first grade box, its
// key list on F1 and its check on leaving. A key typed replaces the box's text and moves on.
void ZeugnJFenster::einzelnoteVerbinden(QLineEdit* box)
{
    box->installEventFilter(this);
    m_einzelnoten.insert(box);
    Eingabezeile::BeiEingabeEnde(box, this, [this, box] {
        QString wert = box->text().trimmed();
        if (wert.isEmpty())
            return;
        if (PruefeFeld(m_g, zj::ErsteNote, wert) != 0) {
            box->setFocus();
            return;
        }
        box->setText(wert);
    });
}

bool ZeugnJFenster::einzelnoteTaste(QLineEdit* box, QKeyEvent* k)
{
    if (k->key() == Qt::Key_F1) {
        QString wert = box->text().left(1);
        if (wert.isEmpty())
            wert = QStringLiteral(" ");
        if (FeldHilfe(m_g, logik().hilfeName(), zj::ErsteNote, wert) == 0)
            box->setText(wert.left(1).trimmed());
        return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    const QString t = k->text();
    if (t.size() != 1 || !t.at(0).isPrint() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false; // Backspace, arrows, shortcuts: as in any box
    if (ZeugnJNotenZeichen(zj::ErsteNote).contains(t.at(0))) {
        box->setText(t);
        focusNextChild();
    }
    return true;
}

bool ZeugnJFenster::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && o == m_txtDSN && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        msgBox(QStringLiteral("Erlaubt: Zweistelliger Dezimalbruch!"), QStringLiteral("Externes Zeugnisprogramm"),
               MsgIcon::Warning);
        return true;
    }
    if (e->type() == QEvent::KeyPress)
        if (auto* box = qobject_cast<QLineEdit*>(o); box && m_einzelnoten.contains(box))
            return einzelnoteTaste(box, static_cast<QKeyEvent*>(e));
    if (o == faecherspiegelFeld()) {
        const bool verlassen =
            (e->type() == QEvent::FocusOut && !FensterDarueber(static_cast<QFocusEvent*>(e)->reason()))
            || (e->type() == QEvent::KeyPress
                && (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return
                    || static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter));
        if (verlassen)
            faecherspiegelBestaetigen();
    }
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1)
        for (const auto& [box, feld] : std::as_const(m_hilfeFelder))
            if (o == box) {
                feldHilfe(box, feld);
                return true;
            }
    // Return in a grade or decision box moves on as a typed key does.
    if (e->type() == QEvent::KeyPress && m_returnWeiter.contains(o)) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if (o == m_standNum) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const Schluesselliste& l = logik().liste();
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: standNumReturn(); return true;
            case Qt::Key_F1: bausteinwahlListe(); return true;
            case Qt::Key_Up: m_liste->setCurrentRow(std::max(l.ausgewaehlt() - 1, 0)); return true;
            case Qt::Key_Down: m_liste->setCurrentRow(std::min(l.ausgewaehlt() + 1, l.anzahl() - 1)); return true;
            default: break;
            }
        } else if (e->type() == QEvent::FocusIn) {
            m_standNum->setText(logik().liste().schluesselText());
        }
    }
    return EingabeFenster::eventFilter(o, e);
}

void ZeugnJFenster::standNumReturn()
{
    Schluesselliste& l = logik().liste();
    const QString eingabe = m_standNum->text();
    if (!eingabe.trimmed().isEmpty()) {
        if (l.schluesselAnwenden(eingabe) == Schluesselliste::Ergebnis::Unbekannt) {
            msgBox(Schluesselliste::Fehlermeldung(), TitelBemerkungen);
            m_standNum->setText(l.schluesselText());
            m_standNum->setFocus();
            return;
        }
        const bool letzte = l.ausgewaehlt() == l.anzahl() - 1;
        listeZeigen();
        if (letzte)
            focusNextChild();
        return;
    }
    if (l.zeileEntfernen()) {
        listeZeigen();
        return;
    }
    focusNextChild();
}

void ZeugnJFenster::schluesselBoxVerlassen()
{
    ZeugnJZeugnis& z = logik();
    Schluesselliste& l = z.liste();
    // The box still showing the line's own key changes nothing.
    if (!m_standNum->text().isEmpty() && m_standNum->text() != l.schluesselText()) {
        if (l.schluesselAnwenden(m_standNum->text()) == Schluesselliste::Ergebnis::Unbekannt) {
            msgBox(Schluesselliste::Fehlermeldung(), TitelBemerkungen);
            m_standNum->setText(l.schluesselText());
            return;
        }
        listeZeigen();
    }
    if (l.berichtsZeilen(z.layout().zeichenProZeile).size() > z.layout().zeilenObereBem)
        msgBox(QStringLiteral("Zu viele Bemerkungszeilen!"), TitelBemerkungen);
    else if (const QString fehler = z.bausteinUeberzahlText(); !fehler.isEmpty())
        msgBox(fehler, TitelBemerkungen);
}

void ZeugnJFenster::anschauen()
{
    const QStringList zeilen = logik().liste().berichtsZeilen(logik().layout().zeichenProZeile);
    // The report lines in the screen pager, as the card will break them; the pager's answer
    // concerns nobody here.
    if (const std::shared_ptr<Seitenanzeige> seite = AusgabeZustand(m_g).DrckScrFabrik ? AusgabeZustand(m_g).DrckScrFabrik(m_g) : nullptr) {
        seite->leeren();
        for (const QString& z : zeilen)
            seite->zeileAnhaengen(z.trimmed());
        seite->seiteZeigen();
    } else {
        QString text;
        for (const QString& z : zeilen)
            text += z.trimmed() + QStringLiteral("\r\n");
        msgBox(text, TitelBemerkungen);
    }
    m_standNum->setFocus();
}

void ZeugnJFenster::eigeneBemUmschalten(bool an)
{
    if (m_umschaltenLaeuft)
        return;
    if (an) {
        if (m_eigeneBemAktiv)
            return;
        m_eigeneBemAktiv = true;
        // The modules carried over as text; an own text held before is replaced.
        obereBem()->control()->setText(logik().eigenerTextAusListe());
    } else {
        if (m_eigeneBemAktiv) {
            const MsgAnswer a = msgBox(QStringLiteral("Sie haben bereits eigene Bemerkungen erfasst!\r\n"
                                                      "Wollen Sie den Text beibehalten?"),
                                       TitelBemerkungen, MsgIcon::Critical, MsgButtons::YesNo);
            if (a == MsgAnswer::Yes) {
                m_umschaltenLaeuft = true;
                m_eigeneBem->setChecked(true);
                m_umschaltenLaeuft = false;
                return;
            }
        }
        m_eigeneBemAktiv = false;
        m_liste->setCurrentRow(0);
    }
    obereModusZeigen();
    if (m_eigeneBemAktiv)
        obereBem()->control()->setFocus();
}

void ZeugnJFenster::bausteinwahlListe()
{
    BausteinWahl& wahl = m_g.zustand<BausteinWahl>();
    wahl.KatalogNr = 0;
    wahl.BmAufruf = 0;
    if (BmBox::Zeigen(m_g, this) != 0)
        return;
    // The picker hands the chosen key back as "#key".
    const QString schluessel = wahl.BausteinEingabe.section(QLatin1Char('#'), 1, 1);
    const int pos = schluessel.isEmpty() ? 0 : BausteinPosition(m_g, schluessel);
    if (pos > 0) {
        logik().liste().zeileErneuern(pos, QString());
        listeZeigen();
    }
}

void ZeugnJFenster::editBem2Umschalten(bool an)
{
    if (m_umschaltenLaeuft)
        return;
    TextControl* tc = untereBem()->control();
    if (!an) {
        // Back to the pre-filled text: the teacher's own text is not replaced unasked.
        const QString eigen = tc->text().trimmed();
        if (!eigen.isEmpty() && eigen != logik().vorbelegung().trimmed()) {
            const MsgAnswer a = msgBox(QStringLiteral("Sie haben bereits eigene Bemerkungen erfasst!\r\n"
                                                      "Wollen Sie den Text beibehalten?"),
                                       TitelBemerkungen, MsgIcon::Critical, MsgButtons::YesNo);
            if (a == MsgAnswer::Yes) {
                m_umschaltenLaeuft = true;
                m_editBem2->setChecked(true);
                m_umschaltenLaeuft = false;
                return;
            }
        }
        tc->setText(logik().vorbelegung());
    }
    tc->setSperre(!an || untereBem()->gesperrt());
    untereTabStopp();
    untereBem()->platzAnzeigen();
}

void ZeugnJFenster::durchschnittVerlassen()
{
    const std::optional<QString> n = DurchschnittNormalisieren(m_txtDSN->text());
    if (!n) {
        msgBox(DurchschnittFehlerText(), QStringLiteral("externes Zeugnisprogramm"), MsgIcon::Warning);
        m_txtDSN->setFocus();
        return;
    }
    m_txtDSN->setText(*n);
}

void ZeugnJFenster::gesamtschnittZeigen()
{
    m_txtDSN->setText(logik().gesamtschnitt(m_ckPN->isChecked(), m_txtPGN->text()));
}

void ZeugnJFenster::schnitteZeigen()
{
    m_schnitt->setText(logik().kernfachschnitt());
    m_schnittDM->setText(logik().schnittDM());
}

void ZeugnJFenster::entscheidungVerlassen(QLineEdit* box, int feld, int teil, QLabel* text)
{
    const int laenge = feld == zj::Art32 ? 3 : 1;
    QString wert = box->text().trimmed().left(1);
    if (wert.isEmpty())
        wert = QStringLiteral("-");
    wert = wert.leftJustified(laenge, QLatin1Char(' '));
    QString& bestaetigt = m_g.MaskenWerte[size_t(feld)];
    if (wert == bestaetigt.leftJustified(laenge, QLatin1Char(' ')))
        return;
    if (PruefeFeld(m_g, feld, wert) != 0) {
        box->setText(bestaetigt);
        box->setFocus();
        return;
    }
    entscheidungSetzen({box, feld, teil, text}, wert);
}

void ZeugnJFenster::entscheidungSetzen(const Entscheidung& e, QString wert)
{
    const int laenge = e.feld == zj::Art32 ? 3 : 1;
    wert = wert.left(laenge).leftJustified(laenge, QLatin1Char(' '));
    m_g.MaskenWerte[size_t(e.feld)] = wert;
    e.box->setText(wert.trimmed());
    m_g.ZeugnisTeile[size_t(e.teil)] = wert;
    QString schl = wert.trimmed();
    SchlText(m_g, e.feld, schl);
    e.text->setText(schl);
    // The pre-filled lower block follows the decisions.
    wahlunterrichtBelegen();
}

void ZeugnJFenster::hilfeAnmelden(QLineEdit* box, int feld)
{
    box->installEventFilter(this);
    m_hilfeFelder.append({box, feld});
}

void ZeugnJFenster::feldHilfe(QLineEdit* box, int feld)
{
    // Typing not yet confirmed is dropped; the list starts at the confirmed value.
    const QString bestaetigt = m_g.MaskenWerte[size_t(feld)];
    box->setText(bestaetigt.trimmed());
    QString wert = bestaetigt;
    const bool wpfl = feld >= zj::ErsteWpfl && feld < zj::ErstesWf;
    const bool wf = feld >= zj::ErstesWf && feld < zj::Klassenziel;
    {
        // The key list offers the subjects the record names for the row, so that a pick can
        // settle what the record says (the fourth row beside the course field).
        const SchlZusatzFuer genannt(m_g, feld,
                                     wpfl && (feld - zj::ErsteWpfl) % 2 == 0
                                         ? logik().wpflGenannteKuerzel((feld - zj::ErsteWpfl) / 2)
                                         : QStringList());
        if (FeldHilfe(m_g, logik().hilfeName(), feld, wert) != 0)
            return;
    }
    for (const Entscheidung& e : std::as_const(m_entscheidungen))
        if (e.box == box) {
            entscheidungSetzen(e, wert);
            return;
        }
    if ((wpfl || wf) && (feld - zj::ErsteWpfl) % 2 == 0) {
        const int zeile = (feld - (wpfl ? zj::ErsteWpfl : zj::ErstesWf)) / 2;
        kursSetzen(box, (wpfl ? m_wpflNoten : m_wfNoten).value(zeile), feld, wert.trimmed());
        return;
    }
    m_g.MaskenWerte[size_t(feld)] = wert;
    box->setText(wert.trimmed());
    // An elective's grade is part of the pre-filled lower block.
    if (wf)
        wahlunterrichtBelegen();
}

void ZeugnJFenster::versaeumnisVerlassen(QLineEdit* box, int feld, int teil)
{
    QString wert = box->text().trimmed();
    QString& bestaetigt = m_g.MaskenWerte[size_t(feld)];
    if (wert == bestaetigt.trimmed())
        return;
    if (PruefeFeld(m_g, feld, wert) != 0) {
        box->setText(bestaetigt.trimmed());
        box->setFocus();
        return;
    }
    bestaetigt = wert.rightJustified(4, QLatin1Char(' '));
    m_g.ZeugnisTeile[size_t(teil)] = bestaetigt;
    box->setText(wert);
}

void ZeugnJFenster::faecherspiegelBestaetigen()
{
    QLineEdit* box = faecherspiegelFeld();
    const QString alt = m_g.ZeugnisTeile[2];
    QString neu = box->text().trimmed();
    if (neu.isEmpty() || neu == alt.trimmed())
        return;
    // Unknown tables are refused by the mask; a cancelled course-data dialog keeps the old
    // table (the box shows it again, so the change that follows finds nothing to do).
    if (PruefeFeld(m_g, zj::FSpgl, neu) != 0) {
        box->setText(alt);
        return;
    }
    box->setText(neu);
    if (!unterrichtsdatenBestaetigen(neu))
        box->setText(alt);
}

bool ZeugnJFenster::unterrichtsdatenBestaetigen(const QString& neu)
{
    return logik().schulart() == QLatin1String("BS") || neu.trimmed() == QLatin1String("000") || UpDUdat::Zeigen(m_g, this);
}

bool ZeugnJFenster::faecherspiegelGewaehlt(const QString& neu) { return unterrichtsdatenBestaetigen(neu); }

void ZeugnJFenster::kursVerlassen(QLineEdit* name, QLineEdit* note, int feld)
{
    QString& bestaetigt = m_g.MaskenWerte[size_t(feld)];
    QString code = name->text().trimmed().left(3);
    const bool wpfl = feld < zj::ErstesWf;
    // The same code typed again goes on only where it is to become the course code as well.
    if (code == bestaetigt.trimmed()
        && !(wpfl && name->isModified() && logik().wpflKursfeldWeicht((feld - zj::ErsteWpfl) / 2, code)))
        return;
    if (wpfl)
        msgBox(QString::fromUtf8("Wahlpflichtfächer werden beim Reimport ins Hauptprogramm\r\nnicht zurückgeschrieben!"),
               QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Warning);
    if (!code.isEmpty() && !(wpfl && logik().wpflKuerzelGenannt((feld - zj::ErsteWpfl) / 2, code))
        && PruefeFeld(m_g, feld, code) != 0) {
        name->setText(bestaetigt.trimmed());
        name->setFocus();
        return;
    }
    if (!kursSetzen(name, note, feld, code))
        name->setFocus();
}

bool ZeugnJFenster::kursSetzen(QLineEdit* name, QLineEdit* note, int feld, const QString& code)
{
    QString fehler;
    if (!logik().kursUebernehmen(feld, code, note != nullptr, &fehler)) {
        msgBox(fehler, QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Warning);
        name->setText(m_g.MaskenWerte[size_t(feld)].trimmed());
        return false;
    }
    name->setText(code.trimmed());
    if (code.trimmed().isEmpty() && note)
        note->clear();
    if (feld >= zj::ErstesWf)
        wahlunterrichtBelegen();
    return true;
}

void ZeugnJFenster::wahlunterrichtBelegen()
{
    // The electives in memory, so that the sentences follow them.
    static const SchuelerSatz::Feld wahlfach[4] = {SchuelerSatz::WAHLFACH1, SchuelerSatz::WAHLFACH2,
                                                   SchuelerSatz::WAHLFACH3, SchuelerSatz::WAHLFACH4};
    QString noten;
    for (int j = 0; j < 4; ++j) {
        m_g.AktSchueler.setText(wahlfach[j],
                                m_g.MaskenWerte[size_t(zj::ErstesWf + 2 * j)].leftJustified(3, QLatin1Char(' '), true));
        const QString n = m_g.MaskenWerte[size_t(zj::ErstesWf + 2 * j + 1)];
        noten += n.isEmpty() ? QStringLiteral(" ") : n.left(1);
    }
    m_g.ZeugnisTeile[5] = noten;
    if (m_editBem2->isChecked()) {
        // "Ja" replaces the teacher's own text with the pre-filled sentences: Return keeps it.
        const MsgAnswer a = msgBox(QStringLiteral("Das Feld 'selber erstellen' ist bereits angekreuzt!\r\n"
                                                  "Sollen die Bemerkungen über Wahlunterricht neu vorbesetzt werden?\r\n"),
                                   QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Critical, MsgButtons::YesNo, 2);
        if (a != MsgAnswer::Yes)
            return;
        // The question has been answered: the box goes without asking again.
        m_umschaltenLaeuft = true;
        m_editBem2->setChecked(false);
        m_umschaltenLaeuft = false;
        untereBem()->control()->setSperre(true);
        untereTabStopp();
    }
    TextControl* tc = untereBem()->control();
    tc->setText(logik().vorbelegung());
    // The pre-filled block is locked against typing, and the lock holds back repaints: the
    // sentences show at once, as its space label counts them.
    tc->viewport()->update();
    untereBem()->platzAnzeigen();
}

void ZeugnJFenster::vorschauVorbereiten(VorschauAuftrag& a)
{
    // The preview writes back only blocks that hold the teacher's own text.
    a.eigeneBem = m_eigeneBem->isChecked();
    a.selberErstellen = m_editBem2->isChecked();
}

void ZeugnJFenster::zeugnisartAngenommen(const QString&, const QString& neu)
{
    // The form code of the new kind goes with the save that the change makes, never before.
    ZeugnJZeugnis& z = logik();
    if (!z.variante().formularNachArtWechsel)
        return;
    z.gemerktesFormular = z.formularNachArt(neu);
}

void ZeugnJAnmelden(ZeugnisFensterRegister& r)
{
    r.anmelden(ZeugnisFenster::ZeugnJ, [](VlGlobal& g, const ZeugnisWahl&) {
        ZeugnJFenster fenster(g);
        return fenster.ZeigeForm();
    });
    BemerkungsfeldNamenAnmelden(r, ZeugnisFenster::ZeugnJ, ZeugnJBeschreibung());
}

} // namespace velto
