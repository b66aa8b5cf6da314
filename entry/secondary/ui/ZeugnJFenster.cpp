#include "entry/secondary/ui/ZeugnJFenster.h"

#include "entry/common/Eingaberegeln.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/LadeDaten.h"
#include "records/Maske.h"
#include "records/VlGlobal.h"
#include "reporttext/BausteinWahl.h"
#include "reporttext/Bausteine.h"
#include "reporttext/Bempers.h"
#include "reporttext/Tastenmodus.h"
#include "reporttext/ui/BmBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velto {

using richtext::TextControl;

namespace {

constexpr int TwipsProPixel = 15;
int px(int twips) { return twips / TwipsProPixel; }

const QString TitelBemerkungen = QStringLiteral("Bemerkungen");

QLineEdit* kurzFeld(QWidget* p, const QString& name, int breite = 28)
{
    auto* e = new QLineEdit(p);
    e->setObjectName(name);
    e->setFixedWidth(breite);
    return e;
}

} // namespace

ZeugnJFenster::ZeugnJFenster(VlGlobal& g, QWidget* parent) : QDialog(parent), m_g(g), m_z(g)
{
    setObjectName(QStringLiteral("ZeugnJ"));
    setModal(true);
}

bool ZeugnJFenster::laden()
{
    if (m_g.KlSchuelerPos >= 1)
        SchuelerLesen(m_g, m_g.KlSchuelerPos);
    // The mask of the report kind: without it no field could be checked (it has told why).
    if (m_g.KlSchuelerPos >= 1 && !LadeMaske(m_g, m_z.maskenName()))
        return false;
    if (!m_z.oeffnen()) {
        msgBox(FormularFehltText(), FormularFehltTitel(), MsgIcon::Critical);
        return false;
    }
    aufbauen();
    QStringList meldungen;
    if (!m_z.datensatzLaden(&meldungen))
        return false; // the subject-table choice was cancelled: this window closes
    if (!meldungen.isEmpty())
        msgBox(meldungen.join(QStringLiteral("\r\n")), TitelBemerkungen, MsgIcon::Warning);
    ZeigeDatensatz();
    ZeigeKopf();
    return true;
}

FensterErgebnis ZeugnJFenster::ZeigeForm()
{
    if (!laden())
        return FensterErgebnis::geschlossen();
    exec();
    return m_ergebnis;
}

void ZeugnJFenster::aufbauen()
{
    m_ansicht = m_z.ansicht();
    const ZeugnJLayout& l = m_z.layout();
    auto* haupt = new QVBoxLayout(this);

    // Menu: the record commands.
    auto* leiste = new QMenuBar(this);
    haupt->setMenuBar(leiste);
    QMenu* datensatz = leiste->addMenu(QStringLiteral("&Datensatz"));
    datensatz->setObjectName(QStringLiteral("menuDatenS"));
    auto schritt = [&](const QString& text, const QString& kurz, std::function<int()> ziel) {
        QAction* a = datensatz->addAction(text);
        a->setShortcut(QKeySequence(kurz));
        connect(a, &QAction::triggered, this, [this, ziel] { GeheZuSchueler(ziel()); });
    };
    schritt(QStringLiteral("&Folgender"), QStringLiteral("Ctrl+F"), [this] { return m_g.KlSchuelerPos + 1; });
    schritt(QString::fromUtf8("&Vorgänger"), QStringLiteral("Ctrl+R"), [this] { return m_g.KlSchuelerPos - 1; });
    QAction* suchen = datensatz->addAction(QStringLiteral("&Suchen"));
    suchen->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(suchen, &QAction::triggered, this, [this] { beenden(); });
    schritt(QString::fromUtf8("&Erster Schüler"), QStringLiteral("Ctrl+E"), [] { return 1; });
    schritt(QString::fromUtf8("&Letzter Schüler"), QStringLiteral("Ctrl+L"), [this] { return int(m_g.KlSchuelerAnz); });
    datensatz->setEnabled(m_g.KlSchuelerPos >= 1);

    // Header.
    auto* kopf = new QHBoxLayout;
    m_klasse = new QLabel(this);
    m_klasse->setObjectName(QStringLiteral("LblKlasse"));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("LblName"));
    m_fspgl = kurzFeld(this, QStringLiteral("FSpgl"), 50);
    m_fspgl->setReadOnly(true);
    m_tzart = kurzFeld(this, QStringLiteral("TZart"), 30);
    m_tzart->setReadOnly(true);
    kopf->addWidget(m_klasse);
    kopf->addWidget(m_name, 1);
    kopf->addWidget(new QLabel(QString::fromUtf8("Fächerspiegel:"), this));
    kopf->addWidget(m_fspgl);
    kopf->addWidget(new QLabel(QStringLiteral("Zeugnisart:"), this));
    kopf->addWidget(m_tzart);
    haupt->addLayout(kopf);

    m_panels = new QVBoxLayout;
    haupt->addLayout(m_panels, 1);
    const BausteinErsetzer ersetzer = BausteinErsetzerFuer(m_g);
    // Remark fields as wide as a report line of the form (a fixed-pitch font), or the
    // designed width for the usual 74 characters.
    auto feldBreite = [&](TextControl* tc) {
        if (l.zeichenProZeile != 74 && l.zeichenProZeile > 0) {
            tc->setFont(QFont(QStringLiteral("Courier New"), 8));
            tc->setFixedWidth(QFontMetrics(tc->font()).horizontalAdvance(QString(l.zeichenProZeile, QLatin1Char(' ')))
                              + px(300));
        } else {
            tc->setFixedWidth(px(11000));
        }
    };

    // Upper block.
    m_bemPict = new QWidget(this);
    m_bemPict->setObjectName(QStringLiteral("BemPict"));
    auto* ob = new QGridLayout(m_bemPict);
    m_label1 = new QLabel(m_ansicht.obereUeberschrift, m_bemPict);
    m_eigeneBem = new QCheckBox(QStringLiteral("eigene Bemerkungen"), m_bemPict);
    m_eigeneBem->setObjectName(QStringLiteral("eigeneBem"));
    auto* standLbl = new QLabel(QString::fromUtf8("Schlüssel:"), m_bemPict);
    standLbl->setObjectName(QStringLiteral("StandNumLbl"));
    m_standNum = kurzFeld(m_bemPict, QStringLiteral("StandNum"), 60);
    m_standNum->installEventFilter(this);
    m_liste = new QListWidget(m_bemPict);
    m_liste->setObjectName(QStringLiteral("StNumBemList"));
    m_liste->setFont(QFont(QStringLiteral("Courier New"), 8));
    m_liste->setMinimumHeight(px(1400));
    m_anschauen = new QPushButton(QStringLiteral("anschauen"), m_bemPict);
    m_anschauen->setObjectName(QStringLiteral("anschauButton"));
    auto* tc1 = new TextControl(m_bemPict);
    tc1->setObjectName(QStringLiteral("Bemerkung2_1"));
    feldBreite(tc1);
    tc1->setMinimumHeight(px(1400));
    auto* label11 = new QLabel(m_bemPict);
    label11->setObjectName(QStringLiteral("Label11"));
    m_oben = new Bemerkungsfeld(1, tc1, label11, m_z.grenzeOben(), ersetzer, this);
    ob->addWidget(m_label1, 0, 0, 1, 3);
    ob->addWidget(m_eigeneBem, 0, 3);
    ob->addWidget(standLbl, 1, 0);
    ob->addWidget(m_standNum, 1, 1);
    ob->addWidget(m_anschauen, 1, 2);
    ob->addWidget(label11, 1, 3);
    ob->addWidget(m_liste, 2, 0, 1, 4);
    ob->addWidget(tc1, 3, 0, 1, 4);
    connect(m_liste, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r < 0 || r >= m_z.liste().anzahl())
            return;
        m_z.liste().auswaehlen(r);
        m_standNum->setText(m_z.liste().schluesselText());
    });
    connect(m_anschauen, &QPushButton::clicked, this, &ZeugnJFenster::anschauen);
    connect(m_eigeneBem, &QCheckBox::toggled, this, &ZeugnJFenster::eigeneBemUmschalten);
    connect(m_oben, &Bemerkungsfeld::bausteinwahl, this, [this](int caret) { bausteinwahlFeld(m_oben, caret); });

    // Grade grid.
    m_notenPict = new QWidget(this);
    m_notenPict->setObjectName(QStringLiteral("NotenPict"));
    auto* ng = new QGridLayout(m_notenPict);
    for (int i = 0; i < 30; ++i) {
        auto* name = new QLabel(m_notenPict);
        name->setObjectName(QStringLiteral("N0tName_%1").arg(i));
        auto* n = kurzFeld(m_notenPict, QStringLiteral("N0te_%1").arg(i));
        ng->addWidget(name, (i / 10) * 2, i % 10);
        ng->addWidget(n, (i / 10) * 2 + 1, i % 10);
        connect(n, &QLineEdit::textEdited, this, [this, n, i](const QString& t) {
            if (t.isEmpty())
                return;
            if (!NotenZeichen(t.back())) {
                n->setText(m_g.MaskenWerte[size_t(zj::ErsteNote + i)]);
                return;
            }
            n->setText(t.right(1));
            m_g.MaskenWerte[size_t(zj::ErsteNote + i)] = t.right(1);
            focusNextChild();
        });
        m_notenNamen << name;
        m_noten << n;
    }

    // Further fields: course rows, decisions, absences.
    m_weitFPict = new QWidget(this);
    m_weitFPict->setObjectName(QStringLiteral("WeitFPict"));
    auto* wg = new QGridLayout(m_weitFPict);
    auto* label6 = new QLabel(QString::fromUtf8("Wahlpflichtfächer"), m_weitFPict);
    label6->setObjectName(QStringLiteral("Label6"));
    wg->addWidget(label6, 0, 0);
    auto notenZeile = [&](int zeile, int r, int maskeCode, QList<QLabel*>& namen, QList<QLineEdit*>& noten,
                          const QString& prefix, const QString& notePrefix) {
        auto* name = new QLabel(m_weitFPict);
        name->setObjectName(prefix + QString::number(r));
        auto* n = kurzFeld(m_weitFPict, notePrefix + QString::number(r));
        wg->addWidget(name, zeile, 1 + 2 * r);
        wg->addWidget(n, zeile, 2 + 2 * r);
        const int feld = maskeCode + 2 * r + 1;
        connect(n, &QLineEdit::textEdited, this, [this, n, feld](const QString& t) {
            if (t.isEmpty()) {
                m_g.MaskenWerte[size_t(feld)].clear();
                return;
            }
            if (!NotenZeichen(t.back())) {
                n->setText(m_g.MaskenWerte[size_t(feld)]);
                return;
            }
            n->setText(t.right(1));
            m_g.MaskenWerte[size_t(feld)] = t.right(1);
            focusNextChild();
        });
        namen << name;
        noten << n;
    };
    for (int r = 0; r < 3; ++r)
        notenZeile(0, r, zj::ErsteWpfl, m_wpflNamen, m_wpflNoten, QStringLiteral("WPflFName_"), QStringLiteral("WPflf_"));
    auto* label5 = new QLabel(QString::fromUtf8("Wahlfächer"), m_weitFPict);
    label5->setObjectName(QStringLiteral("Label5"));
    wg->addWidget(label5, 1, 0);
    for (int r = 0; r < 4; ++r)
        notenZeile(1, r, zj::ErstesWf, m_wfNamen, m_wfNoten, QStringLiteral("WFachName_"), QStringLiteral("WFachN_"));
    auto codeFeld = [&](const QString& name, const QString& text, int zeile, int spalte, int feld, int laenge) {
        auto* lbl = new QLabel(text, m_weitFPict);
        auto* e = kurzFeld(m_weitFPict, name, 20 + 10 * laenge);
        e->setMaxLength(laenge);
        wg->addWidget(lbl, zeile, spalte);
        wg->addWidget(e, zeile, spalte + 1);
        connect(e, &QLineEdit::textEdited, this,
                [this, e, feld](const QString& t) { m_g.MaskenWerte[size_t(feld)] = t.toUpper(); e->setText(t.toUpper()); });
        return std::pair{lbl, e};
    };
    auto kz = codeFeld(QStringLiteral("Klassenziel"), m_ansicht.klassenzielText, 2, 0, zj::Klassenziel, 1);
    m_klassenzielLabel = kz.first;
    m_klassenziel = kz.second;
    auto a32 = codeFeld(QStringLiteral("Art32"), QStringLiteral("Abweisung "), 2, 2, zj::Art32, 3);
    m_art32 = a32.second;
    a32.first->setVisible(m_ansicht.art32);
    auto sp = codeFeld(QStringLiteral("SportBefr"), QStringLiteral("Sportbefreiung"), 2, 4, zj::SportBefr, 1);
    m_sportBefr = sp.second;
    sp.first->setVisible(m_ansicht.sportBefr);
    m_klassenzielLabel->setVisible(m_ansicht.klassenziel);
    auto* label4 = new QLabel(QString::fromUtf8("      Versäumisse davon untentsch."), m_weitFPict);
    label4->setObjectName(QStringLiteral("Label4"));
    m_versaeumnisse = kurzFeld(m_weitFPict, QStringLiteral("Versaemnisse"), 50);
    m_unentschuld = kurzFeld(m_weitFPict, QStringLiteral("Unentschuld"), 50);
    for (QLineEdit* e : {m_versaeumnisse, m_unentschuld}) {
        e->setMaxLength(4);
        e->setValidator(nullptr);
    }
    wg->addWidget(label4, 3, 0, 1, 2);
    wg->addWidget(m_versaeumnisse, 3, 2);
    wg->addWidget(m_unentschuld, 3, 3);
    label4->setVisible(m_ansicht.versaeumnisse);
    m_versaeumnisse->setVisible(m_ansicht.versaeumnisse);
    m_unentschuld->setVisible(m_ansicht.versaeumnisse);
    connect(m_versaeumnisse, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_g.ZeugnisTeile[15] = t.rightJustified(4, QLatin1Char(' ')); });
    connect(m_unentschuld, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_g.ZeugnisTeile[16] = t.rightJustified(4, QLatin1Char(' ')); });

    // Vocational panels.
    m_bsVrkBgj = new QWidget(this);
    m_bsVrkBgj->setObjectName(QStringLiteral("BSVrkBGJ"));
    auto* bl = new QHBoxLayout(m_bsVrkBgj);
    m_ckZhs = new QCheckBox(QString::fromUtf8("HS-Abschluß"), m_bsVrkBgj);
    m_ckZhs->setObjectName(QStringLiteral("ckZhs"));
    m_ckZhs->setTristate(true);
    m_ckZvrk = new QCheckBox(QStringLiteral("Anrechnungsvermerk drucken"), m_bsVrkBgj);
    m_ckZvrk->setObjectName(QStringLiteral("ckZvrk"));
    bl->addWidget(m_ckZhs);
    bl->addWidget(m_ckZvrk);
    m_bsVermPct = new QWidget(this);
    m_bsVermPct->setObjectName(QStringLiteral("BSVermPct"));
    auto* vg = new QGridLayout(m_bsVermPct);
    m_txtPGN = kurzFeld(m_bsVermPct, QStringLiteral("txtPGN"));
    m_txtPGN->setMaxLength(1);
    m_ckPN = new QCheckBox(QStringLiteral("P.-Ges.-Note einrechnen"), m_bsVermPct);
    m_ckPN->setObjectName(QStringLiteral("CkPN"));
    m_txtDSN = kurzFeld(m_bsVermPct, QStringLiteral("txtDSN"), 50);
    m_txtDSN->setMaxLength(4);
    vg->addWidget(new QLabel(QStringLiteral("Prüfungsgesamtnote"), m_bsVermPct), 0, 0);
    vg->addWidget(m_txtPGN, 0, 1);
    vg->addWidget(m_ckPN, 0, 2);
    vg->addWidget(new QLabel(QStringLiteral("Durchnittsnote"), m_bsVermPct), 0, 3);
    vg->addWidget(m_txtDSN, 0, 4);
    int spalte = 0;
    for (const char* t : {"kein Vermerk", "erfolgreicher HS-Abschluß", "mittlerer Schulabschluß"}) {
        auto* r = new QRadioButton(QString::fromUtf8(t), m_bsVermPct);
        r->setObjectName(QStringLiteral("Vermerk_%1").arg(m_vermerk.size()));
        vg->addWidget(r, 1, spalte++);
        m_vermerk << r;
    }
    m_txtEnglN = kurzFeld(m_bsVermPct, QStringLiteral("txtEnglN"));
    m_txtEnglN->setMaxLength(1);
    m_txtZBemE = new QLineEdit(m_bsVermPct);
    m_txtZBemE->setObjectName(QStringLiteral("txtZBemE"));
    vg->addWidget(m_txtEnglN, 2, 0);
    vg->addWidget(m_txtZBemE, 2, 1, 1, 4);
    connect(m_vermerk.at(2), &QRadioButton::toggled, this, [this](bool an) {
        m_txtEnglN->setVisible(an);
        m_txtZBemE->setVisible(an);
    });
    m_txtEnglN->setVisible(false);
    m_txtZBemE->setVisible(false);

    // Lower block.
    m_bem2Pict = new QWidget(this);
    m_bem2Pict->setObjectName(QStringLiteral("Bem2Pict"));
    auto* ub = new QGridLayout(m_bem2Pict);
    m_label10 = new QLabel(m_ansicht.untereUeberschrift, m_bem2Pict);
    m_label10->setObjectName(QStringLiteral("Label10"));
    m_editBem2 = new QCheckBox(QStringLiteral("selber erstellen"), m_bem2Pict);
    m_editBem2->setObjectName(QStringLiteral("EditBemrkg2"));
    auto* tc0 = new TextControl(m_bem2Pict);
    tc0->setObjectName(QStringLiteral("Bemerkung2_0"));
    feldBreite(tc0);
    tc0->setMinimumHeight(px(1400));
    auto* label12 = new QLabel(m_bem2Pict);
    label12->setObjectName(QStringLiteral("Label12"));
    m_unten = new Bemerkungsfeld(0, tc0, label12, m_z.grenzeUnten(), ersetzer, this);
    ub->addWidget(m_label10, 0, 0);
    ub->addWidget(m_editBem2, 0, 1);
    ub->addWidget(label12, 0, 2);
    ub->addWidget(tc0, 1, 0, 1, 3);
    connect(m_unten, &Bemerkungsfeld::bausteinwahl, this, [this](int caret) { bausteinwahlFeld(m_unten, caret); });
    connect(m_editBem2, &QCheckBox::toggled, this, [this](bool an) { m_unten->control()->setSperre(!an); });

    // The panels in the order of the arrangement.
    QList<QWidget*> reihe;
    switch (m_ansicht.anordnung) {
    case ZeugnJAnordnung::Entwurf: reihe = {m_bemPict, m_notenPict, m_weitFPict, m_bsVrkBgj, m_bsVermPct, m_bem2Pict}; break;
    case ZeugnJAnordnung::Beruflich:
        reihe = {m_notenPict, m_weitFPict, m_bsVrkBgj, m_bsVermPct, m_bemPict, m_bem2Pict};
        break;
    case ZeugnJAnordnung::Uebertritt: reihe = {m_notenPict, m_weitFPict, m_bem2Pict, m_bemPict, m_bsVrkBgj, m_bsVermPct}; break;
    case ZeugnJAnordnung::NurNoten: reihe = {m_notenPict, m_bemPict, m_weitFPict, m_bem2Pict, m_bsVrkBgj, m_bsVermPct}; break;
    }
    for (QWidget* w : reihe)
        m_panels->addWidget(w);
    m_bsVrkBgj->setVisible(m_ansicht.bgjVermerk);
    m_bsVermPct->setVisible(m_ansicht.abschlussPanel);
    m_bemPict->setVisible(m_ansicht.bloeckeSichtbar);
    m_bem2Pict->setVisible(m_ansicht.bloeckeSichtbar);
    m_weitFPict->setVisible(m_ansicht.bloeckeSichtbar);
    for (QWidget* w : {m_bemPict, m_bem2Pict, m_weitFPict})
        w->setEnabled(!m_ansicht.eingabeGesperrt);

    // Buttons.
    auto* fuss = new QHBoxLayout;
    auto knopf = [&](const QString& name, const QString& text, auto slot) {
        auto* k = new QPushButton(text, this);
        k->setObjectName(name);
        k->setAutoDefault(false);
        connect(k, &QPushButton::clicked, this, slot);
        fuss->addWidget(k);
        return k;
    };
    fuss->addStretch(1);
    knopf(QStringLiteral("PreviousButton"), QStringLiteral("&<"), [this] { GeheZuSchueler(m_g.KlSchuelerPos - 1); });
    knopf(QStringLiteral("SeekButton"), QStringLiteral("s&uchen"), [this] { beenden(); });
    knopf(QStringLiteral("NextButton"), QStringLiteral("&>"), [this] { GeheZuSchueler(m_g.KlSchuelerPos + 1); });
    knopf(QStringLiteral("CloseButton"), QStringLiteral("&Zeugniserfassung beenden"), [this] { beenden(); });
    haupt->addLayout(fuss);

    // Keyboard order.
    const QStringList reihenfolge = ZeugnJTabReihenfolge(m_z.schulart(), m_g.ZeugnisTeile[1]);
    QWidget* vorige = nullptr;
    for (const QString& name : reihenfolge) {
        QWidget* w = findChild<QWidget*>(name);
        if (!w || name.startsWith(QLatin1String("WPflFName")) || name.startsWith(QLatin1String("WFachName")))
            continue;
        if (vorige)
            setTabOrder(vorige, w);
        vorige = w;
    }
}

void ZeugnJFenster::ZeigeDatensatz()
{
    // Upper block: the key list and the own text.
    listeZeigen();
    const ZeugnJZeugnis::Block& o = m_z.oben();
    m_eigeneBemAktiv = o.eigen;
    TextControl* tc1 = m_oben->control();
    if (o.eigen) {
        if (o.datei.zustand == BemerkungsdateiInhalt::Geladen && tc1->DatenLaden(o.datei.inhalt)) {
            const QString t = tc1->text();
            if (t.endsWith(QLatin1Char('\n'))) {
                tc1->setSelStart(int(t.size()) - 1);
                tc1->setSelLength(1);
                tc1->setSelText(QString());
            }
        } else if (o.gesperrt()) {
            m_oben->setGesperrt(true);
            msgBox(QStringLiteral("Fehler\n") + o.datei.fehler, QString(), MsgIcon::Critical);
        } else {
            if (!m_g.BemSchriftart.isEmpty())
                tc1->setSchriftName(m_g.BemSchriftart);
            if (m_g.BemSchriftGroesse > 0)
                tc1->setSchriftGroesse(m_g.BemSchriftGroesse);
            tc1->setText(o.text);
        }
        tc1->setSelStart(0);
        tc1->setSelLength(0);
    }

    // Lower block.
    const ZeugnJZeugnis::Block& u = m_z.unten();
    TextControl* tc0 = m_unten->control();
    if (u.datei.zustand == BemerkungsdateiInhalt::Geladen && tc0->DatenLaden(u.datei.inhalt)) {
        const QString t = tc0->text();
        if (t.endsWith(QLatin1Char('\n'))) {
            tc0->setSelStart(int(t.size()) - 1);
            tc0->setSelLength(1);
            tc0->setSelText(QString());
        }
    } else if (u.gesperrt()) {
        m_unten->setGesperrt(true);
        msgBox(QStringLiteral("Fehler\n") + u.datei.fehler, QString(), MsgIcon::Critical);
    } else {
        tc0->setText(u.text);
    }
    tc0->setSelStart(0);
    tc0->setSelLength(0);
}

void ZeugnJFenster::listeZeigen()
{
    const int sel = m_z.liste().ausgewaehlt();
    QSignalBlocker sperre(m_liste);
    m_liste->clear();
    for (int i = 0; i < m_z.liste().anzahl(); ++i)
        m_liste->addItem(m_z.liste().anzeige(i));
    m_liste->setCurrentRow(sel);
    m_standNum->setText(m_z.liste().schluesselText());
}

void ZeugnJFenster::ZeigeKopf()
{
    const auto& t = m_g.ZeugnisTeile;
    const auto& mw = m_g.MaskenWerte;
    setWindowTitle(m_ansicht.titel);
    m_klasse->setText(m_g.AktSchueler.text(SchuelerSatz::KLASSE));
    m_name->setText(m_g.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed() + QLatin1Char(' ')
                    + m_g.AktSchueler.text(SchuelerSatz::RUFNAME).trimmed());

    // Upper block mode.
    {
        QSignalBlocker sperre(m_eigeneBem);
        m_eigeneBem->setChecked(m_eigeneBemAktiv);
    }
    m_oben->control()->setVisible(m_eigeneBemAktiv);
    m_oben->platzAnzeigen();
    for (QWidget* w : std::initializer_list<QWidget*>{m_standNum, m_liste, m_anschauen,
                                                     findChild<QWidget*>(QStringLiteral("StandNumLbl"))})
        w->setVisible(!m_eigeneBemAktiv);
    findChild<QWidget*>(QStringLiteral("Label11"))->setVisible(m_eigeneBemAktiv);

    m_fspgl->setText(mw[zj::FSpgl]);
    for (int i = 0; i < 30; ++i) {
        const bool sichtbar = i < m_z.notenAnzahl() && !m_ansicht.verborgeneNoten.contains(i);
        m_noten[i]->setText(mw[size_t(zj::ErsteNote + i)]);
        m_noten[i]->setVisible(sichtbar);
        m_notenNamen[i]->setText(m_z.notenKuerzel(i));
        m_notenNamen[i]->setVisible(sichtbar);
    }
    for (int r = 0; r < 3; ++r) {
        m_wpflNamen[r]->setText(mw[size_t(zj::ErsteWpfl + 2 * r)].left(3).trimmed());
        m_wpflNoten[r]->setText(mw[size_t(zj::ErsteWpfl + 2 * r + 1)].trimmed());
        m_wpflNamen[r]->setVisible(r < m_ansicht.wpflZeilen);
        m_wpflNoten[r]->setVisible(r < m_ansicht.wpflZeilen);
    }
    findChild<QWidget*>(QStringLiteral("Label6"))->setVisible(m_ansicht.wpflZeilen > 0);
    for (int r = 0; r < 4; ++r) {
        m_wfNamen[r]->setText(mw[size_t(zj::ErstesWf + 2 * r)].left(3).trimmed());
        m_wfNoten[r]->setText(mw[size_t(zj::ErstesWf + 2 * r + 1)].trimmed());
    }
    m_klassenziel->setText(mw[zj::Klassenziel]);
    m_klassenziel->setVisible(m_ansicht.klassenziel);
    m_art32->setText(mw[zj::Art32]);
    m_art32->setVisible(m_ansicht.art32);
    m_sportBefr->setText(mw[zj::SportBefr]);
    m_sportBefr->setVisible(m_ansicht.sportBefr);

    // Lower block: own text or the generated one.
    const bool eigen2 = t[14] != QLatin1String("N");
    {
        QSignalBlocker sperre(m_editBem2);
        m_editBem2->setChecked(eigen2);
    }
    m_unten->control()->setSperre(!eigen2 || m_unten->gesperrt());
    m_unten->platzAnzeigen();

    m_versaeumnisse->setText(mw[zj::Versaemnisse].trimmed());
    m_unentschuld->setText(mw[zj::Unentschuld].trimmed());
    m_tzart->setText(mw[zj::TZart].trimmed());

    // Vocational fields.
    const SchuelerSatz& s = m_g.AktSchueler;
    const int vermerk = int(s.zahl(SchuelerSatz::VERMERK));
    if (vermerk >= 0 && vermerk <= 2)
        m_vermerk[vermerk]->setChecked(true);
    if (m_ansicht.abschlussPanel) {
        m_txtPGN->setText(s.text(SchuelerSatz::PRUEFGESAMTNOTE).trimmed());
        m_ckPN->setChecked(s.text(SchuelerSatz::EIGNUNG1).trimmed() == QLatin1String("1"));
        m_txtDSN->setText(s.text(SchuelerSatz::DURCHSCHNITT));
        m_txtEnglN->setText(s.text(SchuelerSatz::ENGLISCHNOTE).trimmed());
        m_txtZBemE->setText(LadeBempers(m_g));
    }
    if (m_ansicht.bgjVermerk) {
        m_ckZhs->setCheckState(vermerk == 1 ? Qt::Checked : vermerk == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        m_ckZvrk->setChecked(s.text(SchuelerSatz::EIGNUNG1).trimmed() == QLatin1String("1"));
    }
}

bool ZeugnJFenster::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_standNum) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: standNumReturn(); return true;
            case Qt::Key_F1: bausteinwahlListe(); return true;
            case Qt::Key_Up:
                m_liste->setCurrentRow(std::max(m_z.liste().ausgewaehlt() - 1, 0));
                return true;
            case Qt::Key_Down:
                m_liste->setCurrentRow(std::min(m_z.liste().ausgewaehlt() + 1, m_z.liste().anzahl() - 1));
                return true;
            default: break;
            }
        } else if (e->type() == QEvent::FocusIn) {
            m_standNum->setText(m_z.liste().schluesselText());
        } else if (e->type() == QEvent::FocusOut) {
            schluesselBoxVerlassen();
        }
    }
    return QDialog::eventFilter(o, e);
}

void ZeugnJFenster::standNumReturn()
{
    Schluesselliste& l = m_z.liste();
    const QString eingabe = m_standNum->text();
    if (!eingabe.trimmed().isEmpty()) {
        const Schluesselliste::Ergebnis r = l.schluesselAnwenden(eingabe);
        if (r == Schluesselliste::Ergebnis::Unbekannt) {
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
    Schluesselliste& l = m_z.liste();
    // The box still showing the line's own key changes nothing.
    if (!m_standNum->text().isEmpty() && m_standNum->text() != l.schluesselText()) {
        if (l.schluesselAnwenden(m_standNum->text()) == Schluesselliste::Ergebnis::Unbekannt) {
            msgBox(Schluesselliste::Fehlermeldung(), TitelBemerkungen);
            m_standNum->setText(l.schluesselText());
            return;
        }
        listeZeigen();
    }
    if (l.berichtsZeilen(m_z.layout().zeichenProZeile).size() > m_z.layout().zeilenObereBem)
        msgBox(QStringLiteral("Zu viele Bemerkungszeilen!"), TitelBemerkungen);
}

void ZeugnJFenster::anschauen()
{
    QString text;
    for (const QString& z : m_z.liste().berichtsZeilen(m_z.layout().zeichenProZeile))
        text += z.trimmed() + QStringLiteral("\r\n");
    msgBox(text, QStringLiteral("Bemerkungen"));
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
        m_oben->control()->setText(m_z.eigenerTextAusListe());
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
    m_oben->control()->setVisible(m_eigeneBemAktiv);
    findChild<QWidget*>(QStringLiteral("Label11"))->setVisible(m_eigeneBemAktiv);
    for (QWidget* w : std::initializer_list<QWidget*>{m_standNum, m_liste, m_anschauen,
                                                     findChild<QWidget*>(QStringLiteral("StandNumLbl"))})
        w->setVisible(!m_eigeneBemAktiv);
    m_oben->platzAnzeigen();
    if (m_eigeneBemAktiv)
        m_oben->control()->setFocus();
}

void ZeugnJFenster::bausteinwahlListe()
{
    BausteinWahl& wahl = m_g.zustand<BausteinWahl>();
    wahl.KatalogNr = 0;
    wahl.BmAufruf = 0;
    m_g.Rueckgabe = 0;
    BmBox::Zeigen(m_g, this);
    if (m_g.Rueckgabe != 0)
        return;
    // The picker hands the chosen key back as "#key".
    const QString schluessel = wahl.BausteinEingabe.section(QLatin1Char('#'), 1, 1);
    const int pos = schluessel.isEmpty() ? 0 : BausteinPosition(m_g, schluessel);
    if (pos > 0) {
        m_z.liste().zeileErneuern(pos, QString());
        listeZeigen();
    }
}

void ZeugnJFenster::bausteinwahlFeld(Bemerkungsfeld* f, int caret)
{
    BausteinWahl& wahl = m_g.zustand<BausteinWahl>();
    wahl.KatalogNr = 0;
    m_g.Rueckgabe = 0;
    wahl.BmAufruf = -1;
    BmBox::Zeigen(m_g, this);
    wahl.BmAufruf = 0;
    if (m_g.Rueckgabe == 0)
        f->bausteineEinfuegen(caret, wahl.BausteinEingabe);
    f->control()->setFocus();
}

bool ZeugnJFenster::PruefeAllePlaetze()
{
    QList<Bemerkungsfeld*> pruefen = {m_unten};
    if (m_eigeneBem->isChecked())
        pruefen.prepend(m_oben);
    for (Bemerkungsfeld* f : pruefen) {
        if (f->platzAnzeigen())
            continue;
        f->control()->setFocus();
        msgBox(UeberfuelltMeldung(), UeberfuelltTitel(), MsgIcon::Critical);
        return false;
    }
    return true;
}

bool ZeugnJFenster::speichern()
{
    for (Bemerkungsfeld* f : {m_oben, m_unten})
        if (f->control()->hasFocus())
            f->anwenden(f->tasten().fokusVerloren(f->control()->text()));
    ZeugnJZeugnis::Eingaben e;
    e.eigeneBem = m_eigeneBem->isChecked();
    e.rtfOben = m_oben->gesperrt() ? QByteArray() : m_oben->control()->DatenHolen();
    e.editBemrkg2 = m_editBem2->isChecked();
    e.rtfUnten = m_unten->gesperrt() ? QByteArray() : m_unten->control()->DatenHolen();
    for (int i = 0; i < m_vermerk.size(); ++i)
        if (m_vermerk[i]->isChecked())
            e.vermerk = i;
    e.ckZhs = m_ckZhs->checkState() == Qt::Checked ? 1 : m_ckZhs->checkState() == Qt::PartiallyChecked ? 2 : 0;
    e.ckZvrk = m_ckZvrk->isChecked();
    e.ckPN = m_ckPN->isChecked();
    e.pruefGesamtnote = m_txtPGN->text();
    e.durchschnitt = m_txtDSN->text();
    e.englischNote = m_txtEnglN->text();
    e.englischBemerkung = m_vermerk[2]->isChecked() ? m_txtZBemE->text() : QString();
    QString fehler;
    if (!m_z.speichern(e, &fehler)) {
        msgBox(QStringLiteral("Das Zeugnis konnte nicht gespeichert werden.\n") + fehler,
               QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Critical);
        return false;
    }
    return true;
}

bool ZeugnJFenster::beenden()
{
    if (!PruefeAllePlaetze() || !speichern())
        return false;
    m_schliessenErlaubt = true;
    close();
    return true;
}

void ZeugnJFenster::GeheZuSchueler(int n)
{
    if (n < 1 || n > m_g.KlSchuelerAnz) {
        msgBox(n < 1 ? QStringLiteral("Erster Datensatz!") : QStringLiteral("Letzter Datensatz!"),
               QStringLiteral("Zeugnis"), MsgIcon::Warning);
        return;
    }
    if (!PruefeAllePlaetze() || !speichern())
        return;
    m_ergebnis = FensterErgebnis::wechsel(n, 0);
    m_schliessenErlaubt = true;
    close();
}

void ZeugnJFenster::closeEvent(QCloseEvent* e)
{
    if (m_schliessenErlaubt) {
        QDialog::closeEvent(e);
        return;
    }
    // The close box saves as the closing button does; an over-full block or a failed save
    // keeps the window open rather than lose the edits.
    e->ignore();
    beenden();
}

void ZeugnJAnmelden(ZeugnisFensterRegister& r)
{
    r.anmelden(ZeugnisFenster::ZeugnJ, [](VlGlobal& g, const ZeugnisWahl&) {
        ZeugnJFenster fenster(g);
        return fenster.ZeigeForm();
    });
}

} // namespace velto
