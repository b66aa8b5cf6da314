#include "entry/common/ui/EingabeFenster.h"

#include "editor/RCheck.h"
#include "editor/ui/TrenneFeld.h"
#include "editor/ui/F_Trng.h"
#include "editor/ui/frmCheck.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/common/ui/Datensatzmenue.h"
#include "entry/common/ui/Eingabezeile.h"
#include "entry/common/EingabeZustand.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/richtext/ui/Leisten.h"
#include "platform/ui/Knopf.h"
#include "reporttext/Textwerk.h"
#include "platform/richtext/ui/TextControl.h"
#include "platform/richtext/ui/Zwischenablage.h"
#include "entry/common/Platzpruefung.h"
#include "entry/common/Vorschau.h"
#include "records/dienste/Feldpruefung.h"
#include "reporttext/BausteinEditor.h"
#include "reporttext/Leermarke.h"
#include "reporttext/Stapeldruck.h"
#include "records/Maske.h"
#include "records/dienste/Schluessel.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "reporttext/ZeigeZeugnis.h"
#include "reporttext/Zeugnissaetze.h"
#include "reporttext/ui/BmBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QGridLayout>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <map>
#include <utility>

namespace velto {

using richtext::TextControl;

namespace {

constexpr int TwipsProPixel = 15;
int px(int twips) { return twips / TwipsProPixel; }

// The character just typed into a one-key box: the one before the caret, which need not stand
// at the end (a click can put it in front of the key the box held).
QChar getippt(const QLineEdit* box, const QString& t)
{
    const int p = box->cursorPosition();
    return p >= 1 && p <= t.size() ? t.at(p - 1) : t.back();
}

QString nichtVerfuegbar() { return QStringLiteral("Diese Funktion ist noch nicht verfügbar."); }

// Set when a window is left for another one: the next window drops the keys still waiting.
bool tastenVerwerfen = false;

// Swallows every key the application receives while it lives. A key typed ahead while a window
// saves and closes was meant for that window: it must not land in the window that follows
// (a Tab in its first remark field, a letter in a grade box).
class Tastensperre : public QObject {
public:
    Tastensperre() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

EingabeFenster::EingabeFenster(VlGlobal& g, std::unique_ptr<EingabeZeugnis> logik, QWidget* parent)
    : QDialog(parent), m_g(g), m_logik(std::move(logik))
{
    setObjectName(m_logik->beschreibung().name);
    setModal(true);
}

EingabeFenster::~EingabeFenster()
{
    // The controls go with the dialog after this object's own members: focus moves while they
    // are taken down must not reach the window's handlers any more.
    for (QObject* c : findChildren<QObject*>())
        QObject::disconnect(c, nullptr, this, nullptr);
    // Nor the hyphenation after leaving a remark field, which is no connection.
    for (Bemerkungsfeld* f : m_felder)
        f->nachVerlassen = nullptr;
}

QWidget* EingabeFenster::seite(int n) const { return m_seitenWidgets.value(n); }

void EingabeFenster::nachUntenRuecken(QWidget* seite, int abY, int um, const QList<QWidget*>& ausser)
{
    if (um <= 0)
        return;
    for (QWidget* w : seite->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!ausser.contains(w) && w->y() >= abY)
            w->move(w->x(), w->y() + um);
}

QLineEdit* EingabeFenster::schluesselFeld(const QString& name) const
{
    for (QLineEdit* e : m_schluessel)
        if (e->objectName() == name)
            return e;
    return nullptr;
}

void EingabeFenster::seiteErgaenzen(int, QWidget*) {}
void EingabeFenster::vorschauVorbereiten(VorschauAuftrag&) {}
void EingabeFenster::weitereFelder(SchuelerSatz&) {}
void EingabeFenster::noteGeaendert(int) {}
bool EingabeFenster::zeugnisartBestaetigen(const QString&, const QString&) { return true; }
void EingabeFenster::zeugnisartAngenommen(const QString&, const QString&) {}

TextControl* EingabeFenster::fokusFeld() const { return qobject_cast<TextControl*>(focusWidget()); }

bool EingabeFenster::laden(qint16 neueSeiteNr, const QString& abschnitt)
{
    m_g.MaskenWerte = {};
    if (m_g.KlSchuelerPos >= 1) {
        SchuelerLesen(m_g, m_g.KlSchuelerPos);
        // The entry mask of the report kind checks the grade, key and subject-table boxes; a
        // mask that cannot be loaded has been reported and the window does not open.
        const QString maske = m_logik->maskenName();
        if (!LadeMaske(m_g, maske))
            return false;
        m_g.zustand<EingabeZustand>().MaskenName = maske;
        m_hilfeName = m_logik->hilfeName();
    }
    QString fehler;
    if (!m_logik->oeffnen(abschnitt, neueSeiteNr, &fehler)) {
        if (!fehler.isEmpty())
            msgBox(fehler, QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Critical);
        return false;
    }
    aufbauen();
    ZeigeDatensatz();
    ZeigeKopf();
    for (QLineEdit* n : m_noten)
        n->setVisible(m_logik->notenfelderSichtbar());
    ZeigeSeite(m_logik->aktSeite);
    // A remark stored over-full is told once the window shows; left unchanged, it is never
    // refused and never written.
    m_ueberfuellt = -1;
    for (Bemerkungsfeld* f : m_felder)
        if (platzPruefen(f->nr()) && !f->platzAnzeigen()) {
            m_ueberfuellt = f->nr();
            break;
        }
    gezeigtMerken();
    return true;
}

FensterErgebnis EingabeFenster::ZeigeForm(qint16 neueSeiteNr, const QString& abschnitt)
{
    if (!laden(neueSeiteNr, abschnitt))
        return FensterErgebnis::geschlossen();
    groesseSetzen();
    if (std::exchange(tastenVerwerfen, false)) {
        // What was typed before this window shows (while the window before it saved and
        // closed) is dropped with the events still waiting.
        Tastensperre sperre;
        QCoreApplication::processEvents();
    }
    m_modal = true;
    exec();
    m_modal = false;
    m_tastensperre.reset();
    if (!m_verlassen) {
        // The loop ended without the leave path: the program is ending under the open window.
        // What was changed is saved without the space check, since no box can be answered
        // any more and an over-full remark on file is better than a lost one.
        offeneSchluesselErsetzen();
        if (geaendert())
            speichern();
    }
    return m_ergebnis;
}

EingabeFenster::Stand EingabeFenster::stand() const
{
    Stand s;
    s.teile = m_g.ZeugnisTeile;
    s.maskenWerte = m_g.MaskenWerte;
    s.schueler = m_g.AktSchueler.roh();
    for (const Bemerkungsfeld* f : m_felder)
        s.felder << f->control()->DatenHolen();
    // Every box and choice of the window, its own controls included; not the formatting bar,
    // which shows the focused field's format, nor the parts of the remark fields, nor the
    // duplicate mark, a print option.
    auto daten = [this](const QWidget* w) {
        if (w == m_zweitschrift || (m_leiste && m_leiste->isAncestorOf(w)))
            return false;
        for (const Bemerkungsfeld* f : m_felder)
            if (f->control()->isAncestorOf(w))
                return false;
        return true;
    };
    // Each control by its identity: the order of the window's children changes when a page
    // comes to the front, which is no change of what they hold.
    std::map<const QObject*, QString> boxen;
    for (const QLineEdit* e : findChildren<QLineEdit*>())
        if (daten(e))
            boxen[e] = e->text();
    for (const QAbstractButton* k : findChildren<QAbstractButton*>())
        if (k->isCheckable() && daten(k))
            boxen[k] = k->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    for (const QListWidget* l : findChildren<QListWidget*>())
        for (int i = 0; i < l->count() && daten(l); ++i) {
            const QListWidgetItem* it = l->item(i);
            boxen[l] += it->text() + QLatin1Char('|') + QString::number(int(it->checkState()))
                        + (it->isSelected() ? QStringLiteral("|s") : QString()) + QLatin1Char('\n');
        }
    for (const auto& [k, wert] : boxen)
        s.boxen << wert;
    return s;
}

void EingabeFenster::gezeigtMerken() { m_gezeigt = stand(); }

bool EingabeFenster::geaendert() const { return !(stand() == m_gezeigt); }

void EingabeFenster::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    // Close rows, so that the pages keep the room on a small screen.
    haupt->setContentsMargins(6, 2, 6, 4);
    haupt->setSpacing(2);

    menuesAufbauen(haupt);
    kopfAufbauen(haupt);
    seitenAufbauen(haupt);
    felderAufbauen();
    entwirren();
    notenAufbauen();
    schluesselAufbauen();
    for (int n = 0; n < m_seitenWidgets.size(); ++n) {
        tafelnAufbauen(n, m_seitenWidgets.at(n));
        seiteErgaenzen(n, m_seitenWidgets.at(n));
    }
    seitenAbschliessen();
    fussAufbauen(haupt);
}

// The header: class, name, report kind, subject table, preview, duplicate mark, and the
// formatting bar.
void EingabeFenster::kopfAufbauen(QVBoxLayout* haupt)
{
    auto* kopf = new QHBoxLayout;
    m_klasse = new QLabel(this);
    m_klasse->setObjectName(QStringLiteral("LblKlasse"));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("LblName"));
    m_tzart = new Eingabezeile(this);
    m_tzart->setObjectName(QStringLiteral("TZart"));
    m_tzart->setFixedWidth(30);
    m_tzart->setReadOnly(!ZeugnisartEingebbar(m_logik->schulart()));
    m_fspgl = new Eingabezeile(this);
    m_fspgl->setObjectName(QStringLiteral("FSpgl"));
    m_fspgl->setMaxLength(3);
    m_fspgl->setFixedWidth(50);
    // Its Alt letter is not the "D" of the "Datensatz" menu: one letter, one command.
    m_vorschau = DialogKnopf(this, QStringLiteral("Druck&vorschau"), QStringLiteral("cmdDVorschau"));
    if (vorschauDienst()) {
        m_vorschau->setToolTip(QStringLiteral("Zeigt die Druckform des Zeugnisses an; Daten werden gespeichert"));
        connect(m_vorschau, &QPushButton::clicked, this, &EingabeFenster::Vorschau);
    } else {
        m_vorschau->setEnabled(false);
        m_vorschau->setToolTip(nichtVerfuegbar());
    }
    m_zweitschrift = new QCheckBox(QStringLiteral("als Zweitschrift"), this);
    m_zweitschrift->setObjectName(QStringLiteral("Check1"));
    m_zweitschrift->setToolTip(QStringLiteral("Fügt im Druck den Text \"Zweitschrift\" ein"));
    kopf->addWidget(m_klasse);
    kopf->addWidget(m_name, 1);
    kopf->addWidget(new QLabel(QStringLiteral("Zeugnisart:"), this));
    kopf->addWidget(m_tzart);
    kopf->addWidget(new QLabel(QStringLiteral("Fächerspiegel:"), this));
    kopf->addWidget(m_fspgl);
    kopf->addWidget(m_vorschau);
    kopf->addWidget(m_zweitschrift);
    haupt->addLayout(kopf);
    // One formatting bar serves the remark field that has the focus.
    m_leiste = new richtext::ButtonBar(this);
    m_leiste->setObjectName(QStringLiteral("TXButtonBar1"));
    haupt->addWidget(m_leiste);
    // A typed key becomes the kind and the focus moves on; leaving the box checks it.
    connect(m_tzart, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.isEmpty())
            return;
        m_tzart->setText(QString(getippt(m_tzart, t)).toUpper());
        focusNextChild();
    });
    Eingabezeile::BeiEingabeEnde(m_tzart, this, [this] { verlassen([this] { zeugnisartVerlassen(); }); });
    Eingabezeile::BeiEingabeEnde(m_fspgl, this, [this] { verlassen([this] { faecherspiegelVerlassen(); }); });
    m_fspgl->installEventFilter(this);
    m_tzart->installEventFilter(this);
}

// The pages, in a scroll area.
void EingabeFenster::seitenAufbauen(QVBoxLayout* haupt)
{
    const FensterBeschreibung& b = m_logik->beschreibung();
    m_seiten = new QStackedWidget(this);
    for (int n = 0; n < b.seitenAnzahl(); ++n) {
        auto* p = new QWidget;
        p->setObjectName(QStringLiteral("Seite%1").arg(n));
        p->setMinimumSize(px(b.seitenGroesse.width()), px(b.seitenGroesse.height()));
        m_seiten->addWidget(p);
        m_seitenWidgets << p;
    }
    // The pages scroll where they are larger than the screen leaves them room (groesseSetzen).
    m_rollbereich = new QScrollArea(this);
    m_rollbereich->setObjectName(QStringLiteral("Seitenbereich"));
    m_rollbereich->setFrameShape(QFrame::NoFrame);
    m_rollbereich->setWidgetResizable(true);
    // Only what it holds takes the focus: no stop of its own after the last field.
    m_rollbereich->setFocusPolicy(Qt::NoFocus);
    m_rollbereich->setWidget(m_seiten);
    haupt->addWidget(m_rollbereich, 1);
}

// The remark fields of the description with their captions, space labels and warning
// pictures, on their pages.
void EingabeFenster::felderAufbauen()
{
    const FensterBeschreibung& b = m_logik->beschreibung();
    const BausteinErsetzer ersetzer = BausteinErsetzerFuer(m_g);
    const QList<Platzgrenze> grenzen = m_logik->grenzen();
    int rechts = 0;
    for (const FeldGeometrie& f : m_logik->geometrie())
        rechts = std::max(rechts, f.links + f.breite);
    // Settings-driven windows align every field to one right edge with the captions to the
    // left, in a column as wide as the longest caption (at least the design's 2000 twips).
    m_spalte = px(2000);
    if (b.rechtsbuendig)
        for (const BemerkungsfeldBeschreibung& fb : b.felder)
            for (const QString& t : {fb.ueberschrift, fb.ueberschriftAlternativ})
                m_spalte = std::max(m_spalte, fontMetrics().horizontalAdvance(t) + 8);
    for (const BemerkungsfeldBeschreibung& fb : b.felder) {
        QWidget* p = m_seitenWidgets.value(fb.seite, m_seitenWidgets.first());
        const FeldGeometrie& geo = m_logik->geometrie().at(fb.nr);
        // The other windows keep each field's design place.
        const int links = b.rechtsbuendig ? geo.links + 2000 : fb.entwurf.left();
        const int versatz = b.rechtsbuendig ? m_spalte - px(2000) : 0; // pixels
        const int labelLinks = b.rechtsbuendig ? rechts + 2000 : links + geo.breite;
        auto* ueber = new QLabel(fb.ueberschrift, p);
        ueber->setObjectName(QStringLiteral("Ueberschrift%1").arg(fb.nr));
        if (fb.ueberschriftOben)
            ueber->setGeometry(px(links) + versatz, px(std::max(0, fb.entwurf.top() - 255)), px(geo.breite), 17);
        else if (b.rechtsbuendig)
            ueber->setGeometry(0, px(fb.entwurf.top()), m_spalte - 4, 20);
        else {
            // Beside the field, on further lines where the text needs them (down to the next
            // field of the page).
            int naechstes = b.seitenGroesse.height();
            for (const BemerkungsfeldBeschreibung& andere : b.felder)
                if (andere.seite == fb.seite && andere.entwurf.top() > fb.entwurf.top())
                    naechstes = std::min(naechstes, andere.entwurf.top());
            ueber->setWordWrap(true);
            ueber->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            ueber->setGeometry(0, px(fb.entwurf.top()), px(std::max(600, links - 60)),
                               std::max(20, px(naechstes) - px(fb.entwurf.top()) - 2));
        }
        m_ueberschriften << ueber;
        auto* tc = new TextControl(p);
        tc->setObjectName(QStringLiteral("Bemerkung2_%1").arg(fb.nr));
        const FeldForm form = m_logik->feldForm(fb.nr);
        tc->setPapierBreite(form.papierBreite);
        tc->setPapierHoehe(form.papierHoehe);
        tc->setButtonBarHandle(m_leiste);
        // A field is at least one text line high, so that a one-line field shows its text.
        // Rounded at both edges, so that fields the design puts edge to edge do not overlap.
        tc->setGeometry(px(links) + versatz, px(fb.entwurf.top()), px(geo.breite),
                        std::max(px(fb.entwurf.bottom() + 1) - px(fb.entwurf.top()), Bemerkungsfeld::MindestHoehe(*tc)));
        auto* label = new QLabel(p);
        label->setObjectName(QStringLiteral("Label%1").arg(fb.nr));
        label->setGeometry(px(labelLinks) + versatz + 4, px(fb.entwurf.top()), Bemerkungsfeld::PlatzLabelBreite(*label, grenzen.at(fb.nr)),
                           20);
        auto* bild = new QLabel(p);
        bild->setObjectName(QStringLiteral("PicZBZ%1").arg(fb.nr));
        bild->setGeometry(label->geometry().right() + 4, px(fb.entwurf.top()), 20, 20);
        bild->hide();
        if (fb.verborgen) {
            ueber->hide();
            tc->hide();
            label->hide();
        }
        auto* feld = new Bemerkungsfeld(fb.nr, tc, label, grenzen.at(fb.nr), ersetzer, this, TastenmodusArt{b.klammerImSchluessel});
        feld->setWarnbild(bild);
        connect(feld, &Bemerkungsfeld::bausteinwahl, this, [this, feld](int caret) { bausteinwahl(feld, caret); });
        connect(feld, &Bemerkungsfeld::fokusErhalten, this, [this, feld] { m_aktFeld = feld; });
        feld->nachVerlassen = [this](TextControl& c) {
            if (m_g.AutoTrennung == 1)
                TrenneText(m_g, c);
        };
        m_felder << feld;
    }
}

void EingabeFenster::seitenAbschliessen()
{
    for (QWidget* p : m_seitenWidgets) {
        // A page holds all its controls, the hidden ones too (a warning picture, a panel that
        // a pupil shows); captions let a click through to the box they may reach over.
        if (!p->layout()) {
            // As large as what it holds: the design's page also held the button bar, which
            // stands in the header here.
            QRect alle(0, 0, 1, 1);
            for (QWidget* k : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!k->isWindow())
                    alle |= k->geometry().adjusted(0, 0, 4, 4);
            p->setMinimumSize(alle.size());
        }
        for (QLabel* l : p->findChildren<QLabel*>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

// The footer: hyphenation, spelling, page and navigation buttons.
void EingabeFenster::fussAufbauen(QVBoxLayout* haupt)
{
    const FensterBeschreibung& b = m_logik->beschreibung();
    auto* fuss = new QHBoxLayout;
    auto knopf = [&](const QString& name, const QString& text, const QString& tipp, auto slot) {
        // A button takes Return only while it has the focus, as on Windows: no button is the
        // window's default, so Return on a check box, list or option runs no command.
        auto* k = DialogKnopf(this, text, name, Eingabetaste::Frei, fuss);
        k->setToolTip(tipp);
        m_fussKnoepfe << k;
        connect(k, &QPushButton::clicked, this, slot);
        return k;
    };
    knopf(QStringLiteral("cmdTrMl"), QStringLiteral("manuelle Trennung"),
          QStringLiteral("Cursor vorher an die gewünschte Trennfuge positionieren"), [this] {
              if (!m_aktFeld || m_aktFeld->gesperrt())
                  return;
              m_aktFeld->control()->setSelText(QString(QChar(31)));
              m_aktFeld->control()->setFocus();
          });
    knopf(QStringLiteral("TrennenF0"), QStringLiteral("T&rennen mit Trenndatei"),
          QStringLiteral("Trennen des gesamten Absatzes mit Hilfe der Trenndatei"), [this] { FeldTrennen(); });
    knopf(QStringLiteral("cmdCheck"), QStringLiteral("Rechtschreibprüfung"),
          QStringLiteral("Ruft die Word-Rechtschreibprüfung auf;prüft alle Texte; beenden mit \"Abbrechen\""),
          [this] { Rechtschreibung(); });
    if (b.seitenAnzahl() > 1) {
        // Each page shows the button to the other one (ZeigeSeite).
        m_seitenKnoepfe << knopf(QStringLiteral("CmdSeite1"), QStringLiteral("&Seite 2 bearbeiten"),
                                 QStringLiteral("Wechsel zur Seite 2 des Zeugnisses; Daten werden gespeichert"),
                                 [this] { WechsleSeite(1, false); });
        m_seitenKnoepfe << knopf(QStringLiteral("CmdSeite0"), QStringLiteral("&Seite 1 bearbeiten"),
                                 QStringLiteral("Wechsel zur Seite 1 des Zeugnisses; Daten werden gespeichert"),
                                 [this] { WechsleSeite(0, false); });
    }
    fuss->addStretch(1);
    knopf(QStringLiteral("PreviousButton"), QStringLiteral("&<"),
          QStringLiteral("Vorgänger in der Klasse; Daten werden gespeichert"),
          [this] { GeheZuSchueler(m_g.KlSchuelerPos - 1); });
    knopf(QStringLiteral("SeekButton"), QStringLiteral("s&uchen"),
          QStringLiteral("Anderer Schüler; andere Klasse; Daten werden gespeichert"), [this] { beenden(); });
    knopf(QStringLiteral("NextButton"), QStringLiteral("&>"),
          QStringLiteral("Nachfolger in der Klasse; Daten werden gespeichert"),
          [this] { GeheZuSchueler(m_g.KlSchuelerPos + 1); });
    knopf(QStringLiteral("CloseButton"), QStringLiteral("&Zeugniserfassung beenden"),
          QStringLiteral("Zurück zur Klassen und Schülerauswahl; Daten werden gespeichert"), [this] { beenden(); });
    haupt->addLayout(fuss);
}

void EingabeFenster::tafelnAufbauen(int seite, QWidget* p)
{
    for (const TafelBeschreibung& t : m_logik->beschreibung().tafeln) {
        if (t.seite != seite)
            continue;
        QWidget* aussen = t.in.isEmpty() ? p : p->findChild<QWidget*>(t.in);
        if (!aussen)
            continue;
        auto* tafel = new QWidget(aussen);
        tafel->setObjectName(t.name);
        QGridLayout* gitter = nullptr;
        QHBoxLayout* reihe = nullptr;
        if (t.anordnung == TafelBeschreibung::Anordnung::Reihe)
            reihe = new QHBoxLayout(tafel);
        else
            gitter = new QGridLayout(tafel);
        if (t.ohneRand)
            tafel->layout()->setContentsMargins(0, 0, 0, 0);
        // A row takes its controls in the order of their places, once all are made.
        QList<QPair<const ElementBeschreibung*, QWidget*>> inReihe;
        for (const ElementBeschreibung& e : t.elemente) {
            QWidget* w = elementAufbauen(e, tafel);
            if (!w)
                continue;
            if (gitter)
                gitter->addWidget(w, e.zeile, e.spalte, e.zeilen, e.spalten);
            else
                inReihe.append({&e, w});
        }
        std::stable_sort(inReihe.begin(), inReihe.end(),
                         [](const auto& a, const auto& b) { return a.first->spalte < b.first->spalte; });
        for (const auto& [e, w] : inReihe)
            reihe->addWidget(w, e->dehnung);
        if (auto* aussenGitter = qobject_cast<QGridLayout*>(aussen->layout()); aussenGitter && !t.in.isEmpty())
            aussenGitter->addWidget(tafel, t.zeile, t.spalte, t.zeilen, t.spalten);
    }
}

QWidget* EingabeFenster::elementAufbauen(const ElementBeschreibung& e, QWidget* tafel)
{
    using A = ElementBeschreibung::Art;
    QWidget* w = nullptr;
    switch (e.art) {
    case A::Beschriftung:
        w = new QLabel(e.text, tafel);
        break;
    case A::Kurzfeld:
    case A::Textfeld: {
        auto* box = new Eingabezeile(tafel);
        if (e.breite > 0)
            box->setFixedWidth(e.breite);
        if (e.maxLaenge > 0)
            box->setMaxLength(e.maxLaenge);
        w = box;
        break;
    }
    case A::Ankreuzfeld: {
        auto* c = new QCheckBox(e.text, tafel);
        c->setTristate(e.dreiwertig);
        w = c;
        break;
    }
    case A::Optionsfeld:
        w = new QRadioButton(e.text, tafel);
        break;
    case A::Knopf:
        w = DialogKnopf(tafel, e.text);
        break;
    case A::Liste:
        w = new QListWidget(tafel);
        break;
    case A::Vorhanden:
        w = findChild<QWidget*>(e.name);
        if (!w)
            return nullptr;
        break;
    }
    if (e.art != A::Vorhanden && !e.name.isEmpty())
        w->setObjectName(e.name);
    if (e.ohneTabStopp)
        w->setFocusPolicy(Qt::ClickFocus);
    if (e.hoehe > 0)
        w->setMinimumHeight(px(e.hoehe));
    return w;
}

void EingabeFenster::entwirren()
{
    // Where the design lets a field reach into the one below (by a twip's rounding or more),
    // the upper one ends where the lower one begins, and a caption above a field starts below
    // the field above it.
    for (Bemerkungsfeld* a : m_felder)
        for (Bemerkungsfeld* b : m_felder) {
            TextControl* oben = a->control();
            TextControl* unten = b->control();
            if (a == b || oben->parentWidget() != unten->parentWidget() || oben->isHidden() || unten->isHidden()
                || oben->y() >= unten->y() || !oben->geometry().intersects(unten->geometry()))
                continue;
            oben->resize(oben->width(), unten->y() - oben->y());
        }
    for (int i = 0; i < m_felder.size(); ++i) {
        QLabel* ueber = m_ueberschriften.value(i);
        TextControl* tc = m_felder.at(i)->control();
        if (!ueber || !m_logik->beschreibung().felder.at(i).ueberschriftOben)
            continue;
        int y = ueber->y();
        for (Bemerkungsfeld* f : m_felder)
            if (f->control() != tc && f->control()->parentWidget() == tc->parentWidget() && !f->control()->isHidden()
                && f->control()->y() < tc->y() && f->control()->geometry().intersects(ueber->geometry()))
                y = std::max(y, f->control()->geometry().bottom() + 1);
        ueber->setGeometry(ueber->x(), y, ueber->width(), std::max(1, std::min(ueber->height(), tc->y() - y)));
    }
}

qint16 EingabeFenster::weitergegebeneSeite() const
{
    return m_logik->beschreibung().seiteMerken ? m_logik->aktSeite : qint16(0);
}

void EingabeFenster::notenAufbauen()
{
    // The one-character boxes take the typed key in place of what they hold, so they have no
    // length limit of their own.
    const QList<NotenfeldBeschreibung>& noten = m_logik->beschreibung().noten;
    for (int k = 0; k < noten.size(); ++k) {
        const NotenfeldBeschreibung& nb = noten.at(k);
        auto* n = new Eingabezeile(seite(nb.seite));
        n->setObjectName(QStringLiteral("Note%1").arg(k));
        // Beside fields that end at one edge the boxes move with the caption column.
        const int versatz = m_logik->beschreibung().rechtsbuendig ? m_spalte - px(2000) : 0;
        n->setGeometry(px(nb.ort.left()) + versatz, px(nb.ort.top()), px(nb.ort.width()), px(nb.ort.height()));
        if (!nb.beschriftung.isEmpty()) {
            auto* titel = new QLabel(nb.beschriftung, seite(nb.seite));
            titel->setObjectName(QStringLiteral("NoteTitel%1").arg(k));
            const int breite = titel->sizeHint().width();
            titel->setGeometry(n->x() - 4 - breite, n->y(), breite, n->height());
        }
        const int pos = nb.pos;
        const QString zeichen = m_logik->beschreibung().notenZeichen;
        connect(n, &QLineEdit::textEdited, this, [this, n, pos, zeichen](const QString& t) {
            if (t.isEmpty())
                return;
            const QChar c = getippt(n, t);
            if (!zeichen.contains(c))
                n->setText(m_g.ZeugnisTeile[3].mid(pos, 1));
            else {
                n->setText(QString(c));
                focusNextChild(); // leaving stores the grade
            }
        });
        Eingabezeile::BeiEingabeEnde(n, this, [this, k] { verlassen([this, k] { notenfeldVerlassen(k); }); });
        connect(n, &QLineEdit::textChanged, this, [this, k] { noteGeaendert(k); });
        n->installEventFilter(this);
        m_noten << n;
    }
}

void EingabeFenster::schluesselAufbauen()
{
    const QList<SchluesselfeldBeschreibung>& schluessel = m_logik->beschreibung().schluessel;
    // Key text labels stand to the right of their box.
    constexpr int textAbstand = 120, textBreite = 3000;
    // Under a frame heading the boxes' captions stand left of them (the heading takes the room
    // above); otherwise above them.
    const auto& rahmen = m_logik->beschreibung().schluesselRahmen;
    const bool titelLinks = rahmen && !rahmen->isEmpty();
    auto beschriftungsBreite = [this](const SchluesselfeldBeschreibung& sb) {
        return sb.beschriftung.isEmpty() ? 0 : (fontMetrics().horizontalAdvance(sb.beschriftung) + 4) * TwipsProPixel;
    };
    if (rahmen && !schluessel.isEmpty()) {
        // One frame around the boxes, their captions and key texts, made first so that it lies
        // beneath them; the heading (or the boxes' captions) takes the room above the boxes.
        QRect um;
        for (const SchluesselfeldBeschreibung& sb : schluessel)
            um |= sb.ort.adjusted(titelLinks ? -beschriftungsBreite(sb) - 60 : 0, 0, textAbstand + textBreite, 0);
        um.adjust(-120, -285, 60, 90);
        const SchluesselfeldBeschreibung& erster = schluessel.first();
        auto* frame = new QGroupBox(*rahmen, seite(erster.seite) ? seite(erster.seite) : seite(0));
        frame->setObjectName(QStringLiteral("Frame1"));
        frame->setGeometry(px(um.left()), px(std::max(0, um.top())), px(um.width()), px(um.height()));
    }
    for (int i = 0; i < schluessel.size(); ++i) {
        const SchluesselfeldBeschreibung& sb = schluessel.at(i);
        QWidget* p = seite(sb.seite) ? seite(sb.seite) : seite(0);
        if (!sb.beschriftung.isEmpty()) {
            auto* titel = new QLabel(sb.beschriftung, p);
            titel->setObjectName(sb.name + QStringLiteral("Titel"));
            if (titelLinks)
                titel->setGeometry(px(sb.ort.left() - beschriftungsBreite(sb) - 60), px(sb.ort.top()),
                                   px(beschriftungsBreite(sb)), px(sb.ort.height()));
            else
                titel->setGeometry(px(sb.ort.left()), px(std::max(0, sb.ort.top() - 255)), px(2400), 17);
        }
        auto* box = new Eingabezeile(p);
        box->setObjectName(sb.name);
        box->setGeometry(px(sb.ort.left()), px(sb.ort.top()), px(sb.ort.width()), px(sb.ort.height()));
        auto* text = new QLabel(p);
        text->setObjectName(QStringLiteral("EntSchlLbl%1").arg(i));
        // The key text runs up to the next key box of the row (and its caption), never under it.
        int breite = textBreite;
        for (const SchluesselfeldBeschreibung& andere : schluessel)
            if (andere.seite == sb.seite && andere.ort.left() > sb.ort.left()
                && andere.ort.top() < sb.ort.bottom() && andere.ort.bottom() > sb.ort.top())
                breite = std::min(breite, andere.ort.left() - sb.ort.right() - 2 * textAbstand
                                              - (titelLinks ? beschriftungsBreite(andere) : 0));
        text->setGeometry(px(sb.ort.right() + textAbstand), px(sb.ort.top()), px(breite), px(sb.ort.height()));
        m_schluesselTexte << text;
        // A typed key that the box takes replaces its text and the focus moves on; leaving
        // the box checks it against the key list and stores it.
        const auto zeichen = sb.zeichen;
        connect(box, &QLineEdit::textEdited, this, [this, box, i, zeichen](const QString& t) {
            if (t.isEmpty())
                return;
            const QChar taste = getippt(box, t);
            const auto c = zeichen ? zeichen(m_g.ZeugnisTeile[1], taste) : std::optional<QChar>(taste.toUpper());
            if (!c) {
                // A refused key is dropped: the box shows the stored key again.
                box->setText(m_g.ZeugnisTeile[size_t(m_logik->beschreibung().schluessel.at(i).teil)]);
                return;
            }
            box->setText(QString(*c));
            focusNextChild();
        });
        Eingabezeile::BeiEingabeEnde(box, this, [this, i] { verlassen([this, i] { schluesselVerlassen(i); }); });
        box->installEventFilter(this);
        m_schluessel << box;
    }
}

void EingabeFenster::verlassen(const std::function<void()>& pruefung)
{
    // A check that shows a box moves the focus, and a refusal puts it back: the boxes left on
    // the way are not checked meanwhile, so two refusing boxes never take the focus from each
    // other in turn.
    if (m_pruefungLaeuft || m_fokusZurueck)
        return;
    m_pruefungLaeuft = true;
    pruefung();
    m_pruefungLaeuft = false;
}

void EingabeFenster::zurueckIn(QLineEdit* box)
{
    m_fokusZurueck = true;
    box->setFocus();
    m_fokusZurueck = false;
}

bool EingabeFenster::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    const int taste = static_cast<QKeyEvent*>(e)->key();
    if (o == m_tzart) {
        // Return moves on as a typed kind does.
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        return false;
    }
    if (o == m_fspgl) {
        if (taste == Qt::Key_F1) {
            faecherspiegelHilfe();
            return true;
        }
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        return false;
    }
    if (taste != Qt::Key_F1 && taste != Qt::Key_Return && taste != Qt::Key_Enter)
        return QDialog::eventFilter(o, e);
    for (int k = 0; k < m_noten.size(); ++k) {
        if (o != m_noten.at(k))
            continue;
        if (taste == Qt::Key_F1)
            notenfeldHilfe(k);
        else
            focusNextChild();
        return true;
    }
    for (int i = 0; i < m_schluessel.size(); ++i) {
        if (o != m_schluessel.at(i))
            continue;
        if (taste == Qt::Key_F1)
            schluesselHilfe(i);
        else
            focusNextChild();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void EingabeFenster::notenfeldVerlassen(int k)
{
    const NotenfeldBeschreibung& nb = m_logik->beschreibung().noten.at(k);
    QLineEdit* n = m_noten.at(k);
    QString& noten = m_g.ZeugnisTeile[3];
    if (noten.size() <= nb.pos)
        noten = noten.leftJustified(30, QLatin1Char('-'));
    QString wert = n->text().trimmed();
    // A box the focus only passed through changes nothing (an empty grade stays as stored).
    if (wert == noten.mid(nb.pos, 1).trimmed())
        return;
    if (wert.isEmpty())
        wert = QStringLiteral(".");
    if (nb.maskenFeld > 0 && PruefeFeld(m_g, nb.maskenFeld, wert) != 0) {
        n->setText(noten.mid(nb.pos, 1));
        zurueckIn(n);
        return;
    }
    if (wert.isEmpty())
        wert = QStringLiteral(".");
    noten[nb.pos] = wert.at(0);
    n->setText(wert.left(1));
}

void EingabeFenster::notenfeldHilfe(int k)
{
    const NotenfeldBeschreibung& nb = m_logik->beschreibung().noten.at(k);
    QLineEdit* n = m_noten.at(k);
    const QString gespeichert = m_g.ZeugnisTeile[3].mid(nb.pos, 1);
    n->setText(gespeichert);
    if (nb.maskenFeld <= 0)
        return;
    m_g.AktFeldNr = qint16(nb.maskenFeld);
    QString wert = gespeichert.isEmpty() ? QStringLiteral(" ") : gespeichert.left(1);
    const qint16 rueckgabe = m_g.SchlboxZeigen ? m_g.SchlboxZeigen(m_g, wert) : qint16(1);
    if (rueckgabe != 0 || wert.isEmpty())
        return;
    if (m_g.ZeugnisTeile[3].size() <= nb.pos)
        m_g.ZeugnisTeile[3] = m_g.ZeugnisTeile[3].leftJustified(30, QLatin1Char('-'));
    m_g.ZeugnisTeile[3][nb.pos] = wert.at(0);
    n->setText(wert.left(1));
}

void EingabeFenster::schluesselTextZeigen(int i)
{
    const SchluesselfeldBeschreibung& sb = m_logik->beschreibung().schluessel.at(i);
    QString code = m_g.ZeugnisTeile[size_t(sb.teil)].left(1);
    if (sb.maskenFeld > 0 && !code.trimmed().isEmpty())
        SchlText(m_g, sb.maskenFeld, code);
    m_schluesselTexte.at(i)->setText(code.trimmed());
}

void EingabeFenster::schluesselGesetzt(int i, const QString& vorher)
{
    schluesselTextZeigen(i);
    const SchluesselfeldBeschreibung& sb = m_logik->beschreibung().schluessel.at(i);
    // Only the change away from "-" puts a sentence in front (for a box bound to one report
    // kind, only in that kind); nothing is ever taken out.
    if (vorher != QLatin1String("-") || (!sb.satzNurBeiArt.isEmpty() && m_g.ZeugnisTeile[1] != sb.satzNurBeiArt))
        return;
    QString ergebnis;
    QString satz;
    switch (sb.satz) {
    case SchluesselSatz::Vorrueckung:
        satz = Vorrueckung(m_g, ergebnis);
        break;
    case SchluesselSatz::SportBefreit:
        satz = SportBefreit(m_g, ergebnis);
        break;
    case SchluesselSatz::Keiner:
        return;
    }
    // A key set back to "-" and chosen again puts no second copy in front.
    const Bemerkungsfeld* f = m_felder.value(m_logik->satzFeld());
    StelleTextVoran(VoranzustellenderSatz(vorher, satz, f ? f->control()->text() : QString()));
}

void EingabeFenster::schluesselVerlassen(int i)
{
    const SchluesselfeldBeschreibung& sb = m_logik->beschreibung().schluessel.at(i);
    QLineEdit* box = m_schluessel.at(i);
    QString& element = m_g.ZeugnisTeile[size_t(sb.teil)];
    QString wert = box->text().toUpper();
    if (wert.isEmpty())
        wert = QStringLiteral("-");
    const QChar alt = element.isEmpty() ? QLatin1Char(' ') : element.at(0);
    if (wert.at(0) == alt)
        return;
    const QString vorher = element;
    if (sb.maskenFeld > 0 && PruefeFeld(m_g, sb.maskenFeld, wert) != 0) {
        box->setText(element);
        zurueckIn(box);
        return;
    }
    element = wert.isEmpty() ? QStringLiteral("-") : wert.left(1);
    box->setText(element);
    schluesselGesetzt(i, vorher);
}

void EingabeFenster::schluesselHilfe(int i)
{
    const SchluesselfeldBeschreibung& sb = m_logik->beschreibung().schluessel.at(i);
    QLineEdit* box = m_schluessel.at(i);
    QString& element = m_g.ZeugnisTeile[size_t(sb.teil)];
    const QString vorher = element;
    box->setText(element);
    if (sb.maskenFeld <= 0)
        return;
    QString wert = element;
    if (FeldHilfe(m_g, m_hilfeName, sb.maskenFeld, wert) != 0)
        return;
    element = wert.left(1);
    box->setText(element);
    schluesselGesetzt(i, vorher);
}

void EingabeFenster::faecherspiegelHilfe()
{
    QString wert = m_g.ZeugnisTeile[2];
    m_fspgl->setText(wert);
    if (FeldHilfe(m_g, m_hilfeName, 1, wert) != 0)
        return;
    m_fspgl->setText(wert);
    // A pick opens the window again, also for the same code, unless the data set lacks the
    // report form it leads to.
    const Wechselpruefung w = m_logik->formularPruefen(2, wert);
    if (w.ergebnis == Wechselpruefung::Erlaubt && wert.trimmed() != m_g.ZeugnisTeile[2].trimmed()
        && !faecherspiegelGewaehlt(wert)) {
        m_fspgl->setText(m_g.ZeugnisTeile[2]);
        return;
    }
    codeWechseln(m_fspgl, 2, wert, w, MsgIcon::Information);
}

void EingabeFenster::groesseSetzen()
{
    const QScreen* sc = screen();
    if (!sc)
        return;
    const QRect platz = sc->availableGeometry();
    const bool anteil = m_logik->beschreibung().groesse == FensterBeschreibung::Groesse::Bildschirmanteil;
    const QSize rahmen = frameGeometry().size() - geometry().size();
    const QSize ziel = anteil ? BildschirmanteilGroesse(platz.size(), 1440.0 / sc->logicalDotsPerInchX())
                              : platz.size() - rahmen;
    // The pages get the room the rest of the window leaves in it and scroll beyond it.
    const QSize seiten = m_seiten->minimumSizeHint();
    m_rollbereich->setMinimumSize(seiten);
    const QSize noetig = minimumSizeHint().expandedTo(sizeHint());
    const QMargins r = layout()->contentsMargins();
    const QSize rest(r.left() + r.right(), std::max(0, minimumSizeHint().height() - seiten.height()));
    m_rollbereich->setMinimumSize(seiten.boundedTo(ziel - rest));
    if (anteil) {
        resize(ziel);
        move(platz.x() + (platz.width() - width()) / 2, platz.y() + (platz.height() - height()) / 2);
        return;
    }
    // A window that does not fit on the screen opens maximised; one that fits takes most of
    // the screen, centred.
    if (noetig.width() > platz.width() || noetig.height() > platz.height()) {
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    const QSize groesse = QSize(platz.width() * 8 / 10, platz.height() * 8 / 10).expandedTo(noetig);
    resize(groesse);
    move(platz.x() + (platz.width() - groesse.width()) / 2, platz.y() + (platz.height() - groesse.height()) / 2);
}

void EingabeFenster::Einfuegen()
{
    // Plain text in the formatting of the place, as the clipboard keys paste: no table,
    // picture or font of another document comes into a remark, and the clipboard keeps what
    // was copied.
    PasteText(focusWidget());
}

void EingabeFenster::TrenndateiPflegen()
{
    TextControl* tc = fokusFeld();
    if (!tc && m_aktFeld)
        tc = m_aktFeld->control();
    if (!tc || tc->text().isEmpty())
        return;
    const QStringList woerter =
        WoerterFuerTrenndatei(tc->text(), [this](const QString& w) { return ImTrennWoerterbuch(m_g, w); });
    F_Trng::Zeigen(m_g, this, woerter);
    tc->setFocus();
    kindfensterGeschlossen();
}

void EingabeFenster::kindfensterGeschlossen()
{
    // Once per closed child window, never from the window's own activation: a message about
    // an over-full field is itself a child window and must not start the check again.
    m_kindGeschlossen = false;
    PruefeAllePlaetze();
}

void EingabeFenster::menuesAufbauen(QVBoxLayout* haupt)
{
    auto* leiste = new QMenuBar(this);
    haupt->setMenuBar(leiste);
    auto fokusFeld = [this]() { return qobject_cast<TextControl*>(focusWidget()); };

    QMenu* ansicht = leiste->addMenu(QStringLiteral("&Ansicht"));
    QAction* kontroll = ansicht->addAction(QStringLiteral("&Kontrollzeichen"));
    kontroll->setCheckable(true);
    connect(kontroll, &QAction::toggled, this, [this](bool an) {
        for (Bemerkungsfeld* f : m_felder)
            f->control()->setSteuerzeichen(an);
    });

    // Captions and shortcuts are window data: the settings-driven windows use the common set,
    // the others the older one with "Ent&fernen" on Ctrl+X.
    const FensterBeschreibung& fb = m_logik->beschreibung();
    const bool klassisch = fb.bearbeitenKlassisch;
    const QString wiederhol = klassisch ? QStringLiteral("Wiederholung") : QStringLiteral("Wiederholen");
    QMenu* bearbeiten = leiste->addMenu(QStringLiteral("&Bearbeiten"));
    QAction* undo = bearbeiten->addAction(QStringLiteral("&Rückgängig"));
    QAction* redo = bearbeiten->addAction(QLatin1Char('&') + wiederhol);
    QAction* aus = bearbeiten->addAction(QStringLiteral("&Ausschneiden"));
    aus->setShortcut(QKeySequence(klassisch ? QStringLiteral("Shift+Del") : QStringLiteral("Ctrl+X")));
    QAction* kop = bearbeiten->addAction(QStringLiteral("&Kopieren"));
    kop->setShortcut(QKeySequence(klassisch ? QStringLiteral("Ctrl+Ins") : QStringLiteral("Ctrl+C")));
    QAction* ein = bearbeiten->addAction(klassisch ? QStringLiteral("&Einsetzen") : QStringLiteral("&Einfügen"));
    ein->setShortcut(QKeySequence(klassisch ? QStringLiteral("Shift+Ins") : QStringLiteral("Ctrl+V")));
    QAction* entf = nullptr;
    if (klassisch) {
        entf = bearbeiten->addAction(QStringLiteral("Ent&fernen"));
        entf->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    }
    QAction* alles = bearbeiten->addAction(QStringLiteral("&Alles markieren"));
    if (fb.allesMarkierenStrgA)
        alles->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    for (QAction* a : {aus, kop, ein, entf, alles})
        if (a)
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    bearbeiten->setObjectName(QStringLiteral("mbearb"));
    undo->setObjectName(QStringLiteral("mbearb_Undo"));
    redo->setObjectName(QStringLiteral("mbearb_Redo"));
    aus->setObjectName(QStringLiteral("mbearbAus"));
    kop->setObjectName(QStringLiteral("bearbKop"));
    ein->setObjectName(QStringLiteral("mbearbEin"));
    if (entf)
        entf->setObjectName(QStringLiteral("mbearbEntf"));
    alles->setObjectName(QStringLiteral("mbearb_SelectAll"));
    connect(bearbeiten, &QMenu::aboutToShow, this, [=] {
        TextControl* tc = fokusFeld();
        if (!tc)
            return;
        static const char* undoText[] = {"Rückgängig:", "Rückgängig: Eingabe", "Rückgängig: Löschen",
                                         "Rückgängig: Formatieren"};
        const int u = tc->UndoArt();
        undo->setText(QString::fromUtf8(u >= 1 && u <= 3 ? undoText[u] : undoText[0]));
        undo->setEnabled(u != 0);
        const int r = tc->RedoArt();
        // The older windows have always shown redo kind 12 spelled so.
        static const char* redoArt[] = {" Eingabe", " Löschen", " Formatieren"};
        QString redoText = wiederhol + QLatin1Char(':');
        if (r >= 10 && r <= 12)
            redoText += (klassisch && r == 12) ? QStringLiteral(" Formaieren") : QString::fromUtf8(redoArt[r - 10]);
        redo->setText(redoText);
        redo->setEnabled(r != 0);
        aus->setEnabled(tc->KannKopieren());
        kop->setEnabled(tc->KannKopieren());
        ein->setEnabled(tc->KannEinfuegen());
    });
    auto mitFeld = [fokusFeld](std::function<void(TextControl*)> f) {
        return [fokusFeld, f] {
            if (TextControl* tc = fokusFeld())
                f(tc);
        };
    };
    connect(undo, &QAction::triggered, this, mitFeld([](TextControl* tc) { tc->Undo(); }));
    connect(redo, &QAction::triggered, this, mitFeld([](TextControl* tc) { tc->Redo(); }));
    // Cut, copy and paste of the menu are those of the clipboard keys of a remark field
    // (Bemerkungsfeld): plain text only, so no formatting travels between fields; a text box
    // cuts, copies and pastes its own selection alike.
    connect(aus, &QAction::triggered, this, [this] { CutSelection(focusWidget()); });
    connect(kop, &QAction::triggered, this, [this] { CopySelection(focusWidget()); });
    // "Ent&fernen" cuts the selection of a remark field; in a text box Ctrl+X is the box's own.
    if (entf)
        connect(entf, &QAction::triggered, this, mitFeld([](TextControl* tc) { CutSelection(tc); }));
    connect(ein, &QAction::triggered, this, &EingabeFenster::Einfuegen);
    connect(alles, &QAction::triggered, this, mitFeld([](TextControl* tc) {
                tc->setSelStart(0);
                tc->setSelLength(-1);
            }));

    QMenu* datensatz = DatensatzMenueAufbauen(
        leiste, this, m_g, [this](int n) { GeheZuSchueler(n); }, [this] { beenden(); });
    datensatz->addSeparator();
    QAction* trenndatei = datensatz->addAction(QStringLiteral("&Trenndatei pflegen"));
    trenndatei->setObjectName(QStringLiteral("menuDatTrenndateiPflegen"));
    connect(trenndatei, &QAction::triggered, this, &EingabeFenster::TrenndateiPflegen);

    QMenu* format = leiste->addMenu(QStringLiteral("&Format"));
    QMenu* abstand = format->addMenu(QStringLiteral("&Zeilenabstand"));
    for (const auto& [text, prozent] : {std::pair{"&1-zeilig", 100}, std::pair{"&2-zeilig", 200},
                                        std::pair{"&1,5-zeilig", 150}}) {
        const int p = prozent;
        connect(abstand->addAction(QString::fromUtf8(text)), &QAction::triggered, this,
                mitFeld([p](TextControl* tc) { tc->setLineSpacing(p); }));
    }
    if (m_logik->beschreibung().trennenMenue) {
        QAction* trennen = leiste->addAction(QStringLiteral("&Trennen"));
        trennen->setObjectName(QStringLiteral("mTrennen"));
        connect(trennen, &QAction::triggered, this, &EingabeFenster::FeldTrennen);
        return;
    }
    connect(format->addAction(QStringLiteral("&Formatierungen vom 1. Bemerkungsfeld übernehmen")), &QAction::triggered,
            this, &EingabeFenster::FormatVonFeld0);
    connect(format->addAction(QStringLiteral("&Trennfunktion auf alle Bemerkungsfelder anwenden")),
            &QAction::triggered, this, &EingabeFenster::AlleTrennen);
}

void EingabeFenster::FeldTrennen()
{
    if (m_aktFeld && !m_aktFeld->gesperrt())
        TrenneText(m_g, *m_aktFeld->control());
}

void EingabeFenster::FormatVonFeld0()
{
    if (m_felder.isEmpty())
        return;
    TextControl* erstes = m_felder.first()->control();
    // The font and alignment at field 0's selection; a mixed value (empty name, size 0,
    // alignment 4) is not copied.
    const QString name = erstes->SchriftName();
    const double groesse = erstes->SchriftGroesse();
    const int ausrichtung = erstes->Ausrichtung();
    setEnabled(false);
    for (Bemerkungsfeld* f : m_felder.mid(1)) {
        if (f->gesperrt())
            continue;
        TextControl* tc = f->control();
        tc->setSelStart(0);
        tc->setSelLength(-1);
        if (!name.isEmpty())
            tc->setSchriftName(name);
        if (groesse > 0)
            tc->setSchriftGroesse(groesse);
        if (ausrichtung < 4)
            tc->setAusrichtung(ausrichtung);
        tc->setSelStart(0);
        tc->setSelLength(0);
    }
    setEnabled(true);
}

void EingabeFenster::Rechtschreibung()
{
    if (m_logik->beschreibung().rechtschreibungAktuellesFeld) {
        Bemerkungsfeld* f = m_aktFeld;
        if (!f)
            return;
        TextControl* tc = f->control();
        if (textwerk::trim(tc->text()).isEmpty()) {
            msgBox(QStringLiteral("Datei ist leer"), QString::fromUtf8("Rechtschreibprüfung"), MsgIcon::Critical);
            return;
        }
        if (f->gesperrt() || !WordVorhanden())
            return;
        // The check locks the field while it runs; a field the window keeps locked (a
        // pre-filled block the teacher has not taken over) stays locked afterwards.
        const bool warGesperrt = tc->Sperre();
        tc->setSperre(true);
        qint16 abbruch = 0; // one field: a stop needs no further handling
        frmCheck::RCheck(this, *tc, m_logik->beschreibung().felder.at(f->nr()).pruefName, abbruch);
        tc->setSperre(warGesperrt);
        tc->setFocus();
        tc->setSelStart(0);
        tc->setSelLength(0);
        return;
    }
    if (!WordVorhanden())
        return;
    WechsleSeite(0, false);
    for (Bemerkungsfeld* f : m_felder) {
        if (f->nr() == m_logik->beschreibung().ersterFeldAufSeite(1))
            WechsleSeite(1, false);
        const QString t = f->control()->text();
        if (f->gesperrt() || t.trimmed().isEmpty() || IstLeermarke(t))
            continue;
        TextControl* tc = f->control();
        const bool warGesperrt = tc->Sperre();
        tc->setSperre(true);
        qint16 abbruch = 0;
        frmCheck::RCheck(this, *tc, m_logik->beschreibung().felder.at(f->nr()).pruefName, abbruch);
        tc->setSperre(warGesperrt);
        tc->setSelStart(0);
        tc->setSelLength(0);
        if (abbruch == -1)
            break;
    }
    WechsleSeite(0, false);
}

void EingabeFenster::AlleTrennen()
{
    WechsleSeite(0, false);
    for (Bemerkungsfeld* f : m_felder) {
        if (f->nr() == m_logik->beschreibung().ersterFeldAufSeite(1))
            WechsleSeite(1, false);
        if (f->nr() == 0 && !m_logik->beschreibung().alleTrennenMitFeld0)
            continue;
        if (!f->gesperrt())
            TrenneText(m_g, *f->control());
    }
    WechsleSeite(0, false);
}

void EingabeFenster::ZeigeDatensatz()
{
    // The pupil's files are looked for in one reading of the data folder.
    const OrdnerIndexKlammer ordnerIndex;
    m_logik->standMerken();
    m_logik->teileVorbereiten();
    m_geladen = QList<GeladeneDatei>(m_felder.size());
    // Remark files that cannot be shown, each with why: told once for the pupil, not per field.
    QStringList neuBegonnen; // their fields begin anew
    QStringList gesperrt;    // their fields stay read-only
    for (Bemerkungsfeld* f : m_felder) {
        const EingabeZeugnis::FeldStart s = m_logik->feldStart(f->nr());
        TextControl* tc = f->control();
        const QString pfad = QDir::toNativeSeparators(m_logik->bemerkungsdatei(f->nr()));
        // Named as the window labels the field, only where it is told of.
        const auto feld = [&] { return m_logik->feldName(f->nr()); };
        bool anzeigen = s.datei.zustand == BemerkungsdateiInhalt::Geladen;
        // A file that holds nothing (a save stopped before it wrote the file) begins as a missing
        // one does, and is written with the pupil.
        bool standard = s.datei.zustand == BemerkungsdateiInhalt::Fehlt;
        if (anzeigen && s.datei.inhalt.isEmpty()) {
            neuBegonnen << QStringLiteral("%1: %2 ist leer.").arg(feld(), pfad);
            anzeigen = false;
            standard = true;
        }
        bool aufbewahren = false; // a file kept as it is unless the field is changed
        if (anzeigen) {
            if (const richtext::Result r = tc->DatenLaden(s.datei.inhalt); !r) {
                neuBegonnen << QStringLiteral("%1: %2 kann nicht geladen werden%3")
                                   .arg(feld(), pfad, r.error.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + r.error);
                standard = true;
                aufbewahren = true;
            }
        } else if (s.schreibgeschuetzt()) {
            // Reported; the field stays read-only and its file is never written over.
            tc->setText(QString());
            f->setGesperrt(true);
            gesperrt << QStringLiteral("%1: %2").arg(feld(), s.datei.fehler);
            continue;
        }
        if (standard) {
            // In the field's form, as VorbelegungsDatei writes a pre-fill outside the window.
            const FeldForm form = m_logik->feldForm(f->nr());
            tc->setText(QString());
            tc->setSchriftName(form.schrift);
            tc->setSchriftGroesse(form.schriftGroesse);
            tc->setText(s.datei.zustand == BemerkungsdateiInhalt::Fehlt ? s.standardText : m_logik->standardText(f->nr()));
        }
        const QString t = tc->text();
        if (t.endsWith(QLatin1Char('\n'))) {
            tc->setSelStart(int(t.size()) - 1);
            tc->setSelLength(1);
            tc->setSelText(QString());
        }
        tc->setSelStart(-1);
        // Shown from its file, or begun anew over a file that could not be shown: left as it is
        // by a save unless the field was changed.
        if (anzeigen || aufbewahren)
            m_geladen[m_felder.indexOf(f)] = {m_logik->bemerkungsdatei(f->nr()), tc->DatenHolen()};
    }
    const FensterBeschreibung& b = m_logik->beschreibung();
    for (int k = 0; k < m_noten.size(); ++k)
        m_noten[k]->setText(m_g.ZeugnisTeile[3].mid(b.noten.at(k).pos, 1));
    datensatzErgaenzen();
    if (!neuBegonnen.isEmpty() || !gesperrt.isEmpty()) {
        QStringList z;
        z << QStringLiteral("Nicht alle Bemerkungen von %1 können gezeigt werden.").arg(m_logik->schuelerName());
        if (!neuBegonnen.isEmpty())
            z << neuBegonnen
              << (neuBegonnen.size() == 1
                      ? QStringLiteral("Dieses Feld beginnt neu: was Sie darin eingeben, ersetzt die Datei beim "
                                       "Speichern; eine leere Datei wird mit dem Zeugnis geschrieben, eine andere "
                                       "bleibt, wie sie ist, solange Sie das Feld nicht ändern.")
                      : QStringLiteral("Diese Felder beginnen neu: was Sie darin eingeben, ersetzt die Datei beim "
                                       "Speichern; eine leere Datei wird mit dem Zeugnis geschrieben, eine andere "
                                       "bleibt, wie sie ist, solange Sie das Feld nicht ändern."));
        if (!gesperrt.isEmpty())
            z << gesperrt
              << (gesperrt.size() == 1
                      ? QStringLiteral("Dieses Feld bleibt gesperrt; seine Datei wird nicht überschrieben.")
                      : QStringLiteral("Diese Felder bleiben gesperrt; ihre Dateien werden nicht überschrieben."));
        z << QStringLiteral("Alle anderen Felder können Sie wie immer bearbeiten.");
        msgBox(z.join(QLatin1Char('\n')), QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Warning);
    }
}

void EingabeFenster::ZeigeKopf()
{
    const QString art = m_g.ZeugnisTeile[1];
    setWindowTitle(m_logik->fensterTitel());
    m_klasse->setText(m_logik->klassenText());
    m_name->setText(m_logik->schuelerName());
    for (Bemerkungsfeld* f : m_felder)
        f->platzAnzeigen();
    m_tzart->setText(art);
    m_fspgl->setText(m_g.ZeugnisTeile[2]);
    const FensterBeschreibung& b = m_logik->beschreibung();
    for (int i = 0; i < m_schluessel.size(); ++i) {
        m_schluessel[i]->setText(m_g.ZeugnisTeile[size_t(b.schluessel.at(i).teil)]);
        schluesselTextZeigen(i);
    }
    kopfErgaenzen();
}

void EingabeFenster::ZeigeSeite(int n)
{
    m_logik->aktSeite = qint16(n == 1 ? 1 : 0);
    m_seiten->setCurrentIndex(m_logik->aktSeite);
    for (int i = 0; i < m_seitenKnoepfe.size(); ++i)
        m_seitenKnoepfe.at(i)->setVisible(i == m_logik->aktSeite);
}

bool EingabeFenster::PruefeAllePlaetze()
{
    for (Bemerkungsfeld* f : m_felder) {
        if (!platzPruefen(f->nr()) || f->platzAnzeigen())
            continue;
        ZeigeSeite(m_logik->beschreibung().seiteVon(f->nr()));
        f->control()->setFocus();
        msgBox(UeberfuelltMeldung(), UeberfuelltTitel(), MsgIcon::Critical);
        return false;
    }
    if (const QString fehler = kartenPlatzFehler(); !fehler.isEmpty()) {
        msgBox(fehler, UeberfuelltTitel(), MsgIcon::Critical);
        return false;
    }
    return true;
}

void EingabeFenster::WechsleSeite(int n, bool erzwingen)
{
    const bool anders = n != m_logik->aktSeite;
    const bool passt = PruefeAllePlaetze();
    if (!((passt && anders) || erzwingen))
        return;
    ZeigeSeite(n);
    if (isVisible() && isEnabled()) {
        const int erster = m_logik->beschreibung().ersterFeldAufSeite(n);
        if (Bemerkungsfeld* f = m_felder.value(erster)) {
            f->control()->setFocus();
            f->control()->setSelStart(0);
        }
        // A window whose second page begins with a grade puts the focus into that grade box.
        const std::optional<int> note = m_logik->beschreibung().fokusNoteSeite2;
        if (n == 1 && note && m_noten.value(*note) && m_noten.at(*note)->isVisibleTo(this))
            m_noten.at(*note)->setFocus();
    }
}

bool EingabeFenster::speichern()
{
    vorSpeichern();
    for (Bemerkungsfeld* f : std::as_const(m_felder))
        f->leerAlsMarke(m_logik->leerText(f->nr()));
    QList<QByteArray> rtf;
    QList<bool> ueberspringen;
    for (int i = 0; i < m_felder.size(); ++i) {
        Bemerkungsfeld* f = m_felder.at(i);
        rtf << (f->gesperrt() ? QByteArray() : f->control()->DatenHolen());
        // A field shown from its file and not changed since leaves the file as it is: written
        // again it would only take our writer's form of the same text. A changed kind names
        // another file, which is written.
        const GeladeneDatei geladen = m_geladen.value(i);
        ueberspringen << (f->gesperrt()
                          || (!geladen.inhalt.isEmpty() && rtf.last() == geladen.inhalt
                              && geladen.pfad == m_logik->bemerkungsdatei(f->nr())));
    }
    QString fehler;
    if (!m_logik->speichern(rtf, ueberspringen, [this](SchuelerSatz& satz) { weitereFelder(satz); }, &fehler)) {
        if (m_logik->fremdGeaendert()) {
            // Another program saved this pupil meanwhile: its state is shown again, and what was
            // typed here is listed in the message, to be copied or entered again.
            QStringList eingaben;
            for (int i = 0; i < m_felder.size(); ++i) {
                if (ueberspringen.value(i, true))
                    continue;
                const QString t = m_felder.at(i)->control()->text().trimmed();
                if (!t.isEmpty())
                    eingaben << QStringLiteral("Feld %1: %2").arg(i + 1).arg(t);
            }
            msgBox(fehler + (eingaben.isEmpty() ? QString() : QStringLiteral("\n\n") + eingaben.join(QLatin1Char('\n'))),
                   QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Warning);
            if (m_g.KlSchuelerPos >= 1)
                SchuelerLesen(m_g, m_g.KlSchuelerPos);
            ZeigeKopf();
            ZeigeDatensatz();
            return false;
        }
        msgBox(QStringLiteral("Das Zeugnis konnte nicht gespeichert werden.\n") + fehler,
               QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Critical);
        return false;
    }
    for (int i = 0; i < m_felder.size() && i < m_geladen.size(); ++i)
        if (!ueberspringen.at(i))
            m_geladen[i] = {m_logik->bemerkungsdatei(m_felder.at(i)->nr()), rtf.at(i)};
    gezeigtMerken();
    return true;
}

void EingabeFenster::offeneSchluesselErsetzen()
{
    // Pending keys of the focused field are expanded before a check or a save.
    if (auto* tc = qobject_cast<TextControl*>(focusWidget()))
        for (Bemerkungsfeld* f : m_felder)
            if (f->control() == tc)
                f->anwenden(f->tasten().fokusVerloren(tc->text()));
}

void EingabeFenster::Vorschau()
{
    const VorschauDienst& dienst = vorschauDienst();
    if (!dienst)
        return;
    offeneSchluesselErsetzen();
    // The card is made from what is stored: a window changed since shown or saved is saved
    // first; one unchanged has nothing to write, and a preview writes nothing then.
    if (!PruefeAllePlaetze() || (geaendert() && !speichern()))
        return;
    VorschauAuftrag a;
    a.druckPos = m_g.KlSchuelerPos;
    a.zweitschrift = m_zweitschrift->checkState() != Qt::Unchecked;
    vorschauVorbereiten(a);
    m_g.zustand<Stapeldruck>().AlsZweitschrift = a.zweitschrift ? -1 : 0;
    dienst(m_g, a);
    // Remarks edited in the preview were written back: the pupil is shown anew.
    if (m_g.KlSchuelerPos >= 1)
        SchuelerLesen(m_g, m_g.KlSchuelerPos);
    ZeigeDatensatz();
    for (Bemerkungsfeld* f : m_felder) {
        // The fields hold the stored text now: no key is being typed in them.
        f->tasten().fokusErhalten();
        f->platzAnzeigen();
    }
    gezeigtMerken();
    kindfensterGeschlossen();
}

bool EingabeFenster::beenden() { return verlasse(FensterErgebnis::geschlossen()); }

bool EingabeFenster::verlasse(const FensterErgebnis& danach)
{
    if (m_verlassen)
        return true;
    offeneSchluesselErsetzen();
    // Unchanged since shown or saved: nothing to check and nothing to write.
    if (geaendert() && (!PruefeAllePlaetze() || !speichern()))
        return false;
    m_verlassen = true;
    m_ergebnis = danach;
    if (m_modal) {
        m_tastensperre = std::make_unique<Tastensperre>();
        tastenVerwerfen = danach.weiter;
    }
    m_schliessenErlaubt = true;
    close();
    return true;
}

void EingabeFenster::closeEvent(QCloseEvent* e)
{
    if (m_schliessenErlaubt) {
        e->accept();
        QDialog::done(QDialog::Accepted);
        return;
    }
    // The close box leaves the pupil like the close button.
    e->ignore();
    QTimer::singleShot(0, this, [this] { beenden(); });
}

void EingabeFenster::reject()
{
    if (m_verlassen)
        QDialog::reject();
    else
        beenden();
}

void EingabeFenster::ueberfuelltMelden()
{
    Bemerkungsfeld* f = m_felder.value(m_ueberfuellt);
    if (!f)
        return;
    ZeigeSeite(m_logik->beschreibung().seiteVon(f->nr()));
    f->control()->setFocus();
    QString name = ueberschrift(f->nr()) ? ueberschrift(f->nr())->text().trimmed() : QString();
    if (name.isEmpty())
        name = QStringLiteral("Bemerkungsfeld %1").arg(f->nr() + 1);
    msgBox(QString::fromUtf8("Die Bemerkung im Feld \"%1\" ist schon beim Öffnen zu lang für das Zeugnis.\r\n"
                             "Wenn Sie hier etwas ändern, kürzen Sie bitte auch diese Bemerkung: gespeichert wird "
                             "nur, was auf das Zeugnis passt. Ohne Änderung verlassen Sie den Schüler, ohne dass "
                             "etwas geschrieben wird.")
               .arg(name),
           UeberfuelltTitel(), MsgIcon::Warning);
}

void EingabeFenster::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_ueberfuellt >= 0 && !m_ueberfuelltGemeldet) {
        m_ueberfuelltGemeldet = true;
        QTimer::singleShot(0, this, [this] { ueberfuelltMelden(); });
    }
    if (!m_tabReihenfolgeGesetzt) {
        m_tabReihenfolgeGesetzt = true;
        tabReihenfolgeSetzen();
    }
    if (QWidget* w = ersterFokus()) {
        // As the keyboard put it there: the control draws its focus frame from the start.
        w->setFocus(Qt::TabFocusReason);
        if (auto* tc = qobject_cast<TextControl*>(w))
            tc->setSelStart(0);
        m_rollbereich->ensureWidgetVisible(w);
    }
}

bool EingabeFenster::nimmtEingabe(const QWidget* w) const
{
    if (!w || !w->isEnabled() || !w->isVisibleTo(this) || !(w->focusPolicy() & Qt::TabFocus))
        return false;
    // Only the page in front is in view.
    for (QWidget* p : m_seitenWidgets)
        if (p->isAncestorOf(w) && p != m_seiten->currentWidget())
            return false;
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly();
    if (const auto* tc = qobject_cast<const TextControl*>(w))
        return !tc->Sperre();
    return true;
}

QWidget* EingabeFenster::naechsteEingabe(QWidget* w, int schritte) const
{
    // As Tab moves: along the window's tab order, over what takes no focus now. Then on to
    // the first control that takes input.
    QWidget* start = w;
    auto weiter = [&](QWidget* v) {
        for (QWidget* n = v->nextInFocusChain(); n && n != v; n = n->nextInFocusChain()) {
            if (n == start)
                return static_cast<QWidget*>(nullptr);
            if (n->isEnabled() && n->isVisibleTo(this) && (n->focusPolicy() & Qt::TabFocus) && isAncestorOf(n)
                && n->focusProxy() == nullptr)
                return n;
        }
        return static_cast<QWidget*>(nullptr);
    };
    for (int i = 0; i < schritte && w; ++i)
        w = weiter(w);
    while (w && !nimmtEingabe(w))
        w = weiter(w);
    return w;
}

QWidget* EingabeFenster::ersterFokus()
{
    // A window opens on the first control of its keyboard order: one with an order of its own
    // on the first of it that is in view (moving on as Tab does), any other on the first of
    // its page that takes input (the grades above a remark field come first).
    const FensterBeschreibung& b = m_logik->beschreibung();
    const QStringList folge = TabFolge(b, tabLage());
    if (b.tabFolge) {
        if (QWidget* w = folge.isEmpty() ? nullptr : findChild<QWidget*>(folge.first()))
            if (QWidget* z = nimmtEingabe(w) ? w : naechsteEingabe(w))
                return z;
    } else {
        for (const QString& n : folge)
            if (QWidget* w = findChild<QWidget*>(n); w && nimmtEingabe(w))
                return w;
    }
    const int erster = m_logik->beschreibung().ersterFeldAufSeite(m_logik->aktSeite);
    Bemerkungsfeld* f = m_felder.value(erster);
    if (!f)
        return nullptr;
    return nimmtEingabe(f->control()) ? f->control() : naechsteEingabe(f->control());
}

TabLage EingabeFenster::tabLage() const { return {m_logik->schulart().trimmed(), m_g.ZeugnisTeile[1]}; }

void EingabeFenster::tabReihenfolgeSetzen()
{
    // The pages' controls in the order of the window's description, every one of them, also
    // those that take no focus now: a block a window unlocks later is then already in its
    // place. The header comes first (a window whose own order names header boxes has the rest
    // of the header after its pages), then the footer and the formatting bar.
    const FensterBeschreibung& b = m_logik->beschreibung();
    QList<QWidget*> seiten;
    for (const QString& n : TabFolge(b, tabLage())) {
        QWidget* w = n == m_fspgl->objectName() ? m_fspgl : n == m_tzart->objectName() ? m_tzart : nullptr;
        for (QWidget* p : std::as_const(m_seitenWidgets))
            if (!w)
                w = p->findChild<QWidget*>(n);
        if (w && !seiten.contains(w))
            seiten << w;
    }
    QList<QWidget*> kopf;
    for (QWidget* w : {static_cast<QWidget*>(m_tzart), static_cast<QWidget*>(m_fspgl), static_cast<QWidget*>(m_vorschau),
                       static_cast<QWidget*>(m_zweitschrift)})
        if (!seiten.contains(w))
            kopf << w;
    QList<QWidget*> leiste;
    for (QWidget* w : m_leiste->findChildren<QWidget*>())
        if (w->window() == this && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            leiste << w;
    QList<QWidget*> folge = b.tabFolge ? seiten + kopf : kopf + seiten;
    folge << m_fussKnoepfe << leiste;
    for (qsizetype i = 1; i < folge.size(); ++i)
        setTabOrder(folge.at(i - 1), folge.at(i));
}

void EingabeFenster::GeheZuSchueler(int n)
{
    const QString meldung = m_logik->navigationsMeldung(n);
    if (!meldung.isEmpty()) {
        msgBox(meldung, QStringLiteral("Zeugnis"), MsgIcon::Warning);
        return;
    }
    verlasse(FensterErgebnis::wechsel(n, weitergegebeneSeite()));
}

void EingabeFenster::codeWechseln(QLineEdit* box, int teil, const QString& neu, const Wechselpruefung& w,
                                       MsgIcon symbol)
{
    const QString alt = m_g.ZeugnisTeile[size_t(teil)];
    if (w.ergebnis == Wechselpruefung::Unveraendert)
        return;
    if (w.ergebnis == Wechselpruefung::Abgelehnt) {
        msgBox(w.meldung, w.titel, w.hinweis ? MsgIcon::Information : symbol);
        box->setText(alt);
        zurueckIn(box);
        return;
    }
    // Checked before anything changes: a refused change leaves the code, the record and the
    // files as they were.
    if (!PruefeAllePlaetze() || (teil == 1 && !zeugnisartBestaetigen(alt, neu))) {
        box->setText(alt);
        return;
    }
    m_g.ZeugnisTeile[size_t(teil)] = neu;
    if (teil == 1)
        zeugnisartAngenommen(alt, neu);
    else
        m_logik->codesMerken();
    // Saved on the way out: the dispatcher reads the pupil again and opens the window that
    // fits the new code.
    if (!verlasse(FensterErgebnis::wechsel(m_g.KlSchuelerPos, weitergegebeneSeite()))) {
        m_g.ZeugnisTeile[size_t(teil)] = alt;
        box->setText(alt);
    }
}

void EingabeFenster::zeugnisartVerlassen()
{
    const QString neu = m_tzart->text().toUpper();
    codeWechseln(m_tzart, 1, neu, m_logik->zeugnisartPruefen(neu), MsgIcon::Critical);
}

void EingabeFenster::faecherspiegelVerlassen()
{
    QString neu = m_fspgl->text();
    const Wechselpruefung w = m_logik->faecherspiegelPruefen(neu);
    // The window's own rule first, then the mask, which may rewrite the code or offer the list.
    if (w.ergebnis == Wechselpruefung::Erlaubt && PruefeFeld(m_g, 1, neu) != 0) {
        m_fspgl->setText(m_g.ZeugnisTeile[2]);
        zurueckIn(m_fspgl);
        return;
    }
    codeWechseln(m_fspgl, 2, neu, w, MsgIcon::Information);
}

void EingabeFenster::bausteinwahl(Bemerkungsfeld* f, int caret)
{
    const std::optional<int> katalog = m_logik->katalog(f->nr());
    if (!katalog) {
        msgBox(QStringLiteral("Für dieses Fach gibt es keine Textbausteine in diesem Katalog!"),
               QStringLiteral("Velto"), MsgIcon::Information);
        return;
    }
    BausteinWahl& wahl = m_g.zustand<BausteinWahl>();
    wahl.KatalogNr = qint16(*katalog);
    wahl.BmAufruf = -1;
    const qint16 rueckgabe = BmBox::Zeigen(m_g, this);
    m_kindGeschlossen = true;
    wahl.BmAufruf = 0;
    if (rueckgabe == 0)
        f->bausteineEinfuegen(caret, wahl.BausteinEingabe);
    f->control()->setFocus();
    if (m_kindGeschlossen)
        kindfensterGeschlossen();
}

void EingabeFenster::StelleTextVoran(QString x)
{
    if (x.isEmpty())
        return;
    Bemerkungsfeld* f = m_felder.value(m_logik->satzFeld());
    if (!f || f->gesperrt())
        return;
    TextControl* tc = f->control();
    const QString t = tc->text();
    if (m_logik->beschreibung().satzMitLeerzeichen && !t.isEmpty() && !t.startsWith(QLatin1Char(' ')))
        x += QLatin1Char(' ');
    tc->setSelStart(0);
    tc->setSelLength(0);
    tc->setSelText(x);
}

} // namespace velto
