#include "entry/settings/ui/EinstellungsFenster.h"

#include "editor/RCheck.h"
#include "editor/ui/TrenneFeld.h"
#include "editor/ui/frmCheck.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/VlGlobal.h"
#include "records/Zeiger.h"
#include "reporttext/ZeigeZeugnis.h"
#include "reporttext/Zeugnissaetze.h"
#include "reporttext/ui/BmBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velto {

using richtext::TextControl;

namespace {

constexpr int TwipsProPixel = 15;
int px(int twips) { return twips / TwipsProPixel; }

QString nichtVerfuegbar() { return QStringLiteral("Diese Funktion ist noch nicht verfügbar."); }

} // namespace

EinstellungsFenster::EinstellungsFenster(VlGlobal& g, ZeugnisFenster fenster, QWidget* parent)
    : QDialog(parent), m_g(g), m_z(g, fenster)
{
    setObjectName(m_z.beschreibung().name);
    setModal(true);
}

bool EinstellungsFenster::laden(qint16 neueSeiteNr, const QString& abschnitt)
{
    if (m_g.KlSchuelerPos >= 1)
        SchuelerLesen(m_g, m_g.KlSchuelerPos);
    QString fehler;
    if (!m_z.oeffnen(abschnitt, neueSeiteNr, &fehler)) {
        if (!fehler.isEmpty())
            msgBox(fehler, QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Critical);
        return false;
    }
    aufbauen();
    ZeigeDatensatz();
    ZeigeKopf();
    for (QLineEdit* n : m_noten)
        n->setVisible(m_z.notenfelderSichtbar());
    bool daz = false;
    const std::optional<QStringList> u = m_z.unterpunkte(&daz);
    for (int k = 0; k < m_unterpunkte.size(); ++k) {
        m_unterpunkte[k]->setVisible(bool(u));
        if (u)
            m_unterpunkte[k]->setText(u->value(k));
    }
    if (daz && m_labelD)
        m_labelD->setText(QStringLiteral("Deutsch als Zweitsprache"));
    ZeigeSeite(m_z.aktSeite);
    return true;
}

FensterErgebnis EinstellungsFenster::ZeigeForm(qint16 neueSeiteNr, const QString& abschnitt)
{
    if (!laden(neueSeiteNr, abschnitt))
        return FensterErgebnis::geschlossen();
    exec();
    return m_ergebnis;
}

void EinstellungsFenster::aufbauen()
{
    const FensterBeschreibung& b = m_z.beschreibung();
    auto* haupt = new QVBoxLayout(this);

    menuesAufbauen(haupt);

    // Header
    auto* kopf = new QHBoxLayout;
    m_klasse = new QLabel(this);
    m_klasse->setObjectName(QStringLiteral("LblKlasse"));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("LblName"));
    m_tzart = new QLineEdit(this);
    m_tzart->setObjectName(QStringLiteral("TZart"));
    m_tzart->setFixedWidth(30);
    m_tzart->setReadOnly(!ZeugnisartEingebbar(m_z.schulart()));
    m_fspgl = new QLineEdit(this);
    m_fspgl->setObjectName(QStringLiteral("FSpgl"));
    m_fspgl->setMaxLength(3);
    m_fspgl->setFixedWidth(50);
    m_vorschau = new QPushButton(QStringLiteral("&Druckvorschau"), this);
    m_vorschau->setObjectName(QStringLiteral("cmdDVorschau"));
    m_vorschau->setEnabled(false);
    m_vorschau->setToolTip(nichtVerfuegbar());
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
    // A typed key becomes the kind and the focus moves on; leaving the box checks it.
    connect(m_tzart, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.isEmpty())
            return;
        m_tzart->setText(t.right(1).toUpper());
        focusNextChild();
    });
    connect(m_tzart, &QLineEdit::editingFinished, this, &EinstellungsFenster::zeugnisartVerlassen);
    connect(m_fspgl, &QLineEdit::editingFinished, this, &EinstellungsFenster::faecherspiegelVerlassen);

    // Pages
    m_seiten = new QStackedWidget(this);
    QWidget* seite[2] = {new QWidget, new QWidget};
    for (int s = 0; s < 2; ++s) {
        seite[s]->setObjectName(QStringLiteral("Seite%1").arg(s));
        seite[s]->setMinimumSize(px(12600), px(6300));
        m_seiten->addWidget(seite[s]);
    }
    haupt->addWidget(m_seiten, 1);

    const BausteinErsetzer ersetzer = BausteinErsetzerFuer(m_g);
    const QList<Platzgrenze> grenzen = m_z.grenzen();
    int rechts = 0;
    for (const FeldGeometrie& f : m_z.geometrie())
        rechts = std::max(rechts, f.links + f.breite);
    for (const BemerkungsfeldBeschreibung& fb : b.felder) {
        QWidget* p = seite[fb.seite];
        const FeldGeometrie& geo = m_z.geometrie().at(fb.nr);
        auto* ueber = new QLabel(fb.ueberschrift, p);
        ueber->setGeometry(0, px(fb.entwurf.top()), px(2000), 20);
        if (fb.nr == 3)
            m_labelD = ueber;
        auto* tc = new TextControl(p);
        tc->setObjectName(QStringLiteral("Bemerkung2_%1").arg(fb.nr));
        tc->setPapierBreite(geo.papierBreite);
        tc->setPapierHoehe(geo.papierHoehe);
        tc->setGeometry(px(geo.links + 2000), px(fb.entwurf.top()), px(geo.breite), px(fb.entwurf.height()));
        auto* label = new QLabel(p);
        label->setObjectName(QStringLiteral("Label%1").arg(fb.nr));
        label->setGeometry(px(rechts + 2000) + 4, px(fb.entwurf.top()), 160, 20);
        auto* feld = new Bemerkungsfeld(fb.nr, tc, label, grenzen.at(fb.nr), ersetzer, this);
        connect(feld, &Bemerkungsfeld::bausteinwahl, this, [this, feld](int caret) { bausteinwahl(feld, caret); });
        connect(feld, &Bemerkungsfeld::fokusErhalten, this, [this, feld] { m_aktFeld = feld; });
        feld->nachVerlassen = [this](TextControl& c) {
            if (m_g.AutoTrennung == 1)
                TrenneText(m_g, c);
        };
        m_felder << feld;
    }

    // Grade boxes beside fields 2 to 7 (three beside field 7). The one-character boxes take the
    // typed key in place of what they hold, so they have no length limit of their own.
    const int notenFeld[8] = {2, 3, 4, 5, 6, 7, 7, 7};
    for (int k = 0; k < 8; ++k) {
        const BemerkungsfeldBeschreibung& fb = b.felder.at(notenFeld[k]);
        auto* n = new QLineEdit(seite[fb.seite]);
        n->setObjectName(QStringLiteral("Note%1").arg(k));
        const int versatz = k >= 5 ? (k - 5) * 300 : 0;
        n->setGeometry(px(1500), px(fb.entwurf.top() + 240 + versatz), px(495), px(285));
        connect(n, &QLineEdit::textEdited, this, [this, n, k](const QString& t) {
            if (!t.isEmpty() && !NotenZeichen(t.back()))
                n->setText(m_g.ZeugnisTeile[3].mid(k, 1));
            else if (!t.isEmpty()) {
                n->setText(t.right(1));
                focusNextChild(); // leaving stores the grade
            }
        });
        connect(n, &QLineEdit::editingFinished, this, [this, n, k] {
            QString w = n->text().trimmed();
            if (w.isEmpty())
                w = QStringLiteral(".");
            if (m_g.ZeugnisTeile[3].size() <= k)
                m_g.ZeugnisTeile[3] = m_g.ZeugnisTeile[3].leftJustified(30, QLatin1Char('-'));
            m_g.ZeugnisTeile[3][k] = w.at(0);
            n->setText(w.left(1));
        });
        if (m_z.beschreibung().mitUebertritt && k >= 1 && k <= 3)
            connect(n, &QLineEdit::textChanged, this, &EinstellungsFenster::BerechneDurchschnitt);
        m_noten << n;
    }
    // Sub-point lists beside Deutsch, Mathematik, Heimat- und Sachunterricht.
    for (int f : {3, 4, 5}) {
        const BemerkungsfeldBeschreibung& fb = b.felder.at(f);
        auto* l = new QLabel(seite[fb.seite]);
        l->setObjectName(QStringLiteral("dupLabel%1").arg(f - 3));
        l->setWordWrap(true);
        l->setGeometry(0, px(fb.entwurf.top()) + 20, px(1500), px(fb.entwurf.height()));
        m_unterpunkte << l;
    }

    // Class goal and sport exemption on page 1.
    auto* rahmen = new QWidget(seite[1]);
    rahmen->setGeometry(0, px(6700), px(12000), 30);
    auto* rl = new QHBoxLayout(rahmen);
    rl->setContentsMargins(0, 0, 0, 0);
    m_klassenziel = new QLineEdit(rahmen);
    m_klassenziel->setObjectName(QStringLiteral("Klassenziel"));
    m_sportBefr = new QLineEdit(rahmen);
    m_sportBefr->setObjectName(QStringLiteral("SportBefr"));
    rl->addWidget(new QLabel(QStringLiteral("Klassenziel/Sportbefr."), rahmen));
    rl->addWidget(m_klassenziel);
    rl->addWidget(m_sportBefr);
    connect(m_klassenziel, &QLineEdit::textEdited, this, [this](const QString& t) {
        const auto c = t.isEmpty() ? std::nullopt : KlassenzielZeichen(m_g.ZeugnisTeile[1], t.back());
        m_klassenziel->setText(c ? QString(*c) : (t.isEmpty() ? QString() : m_g.ZeugnisTeile[6]));
        if (!c)
            return;
        const QString vorher = m_g.ZeugnisTeile[6];
        m_g.ZeugnisTeile[6] = QString(*c);
        if (vorher == QLatin1String("-")) {
            QString satz;
            StelleTextVoran(Vorrueckung(m_g, satz));
        }
    });
    connect(m_sportBefr, &QLineEdit::textEdited, this, [this](const QString& t) {
        const auto c = t.isEmpty() ? std::nullopt : SportZeichen(t.back());
        m_sportBefr->setText(c ? QString(*c) : (t.isEmpty() ? QString() : m_g.ZeugnisTeile[7]));
        if (!c)
            return;
        const QString vorher = m_g.ZeugnisTeile[7];
        m_g.ZeugnisTeile[7] = QString(*c);
        if (vorher == QLatin1String("-")) {
            QString satz;
            StelleTextVoran(SportBefreit(m_g, satz));
        }
    });

    if (b.mitUebertritt) {
        auto* ue = new QWidget(seite[1]);
        ue->setGeometry(px(7000), px(4500), px(5500), px(1200));
        auto* ul = new QVBoxLayout(ue);
        ul->setContentsMargins(0, 0, 0, 0);
        ul->addWidget(new QLabel(
            QStringLiteral("Gesamtdurchschnitt aus den Fächern Deutsch, Mathematik, Heimat- und Sachunterricht"), ue));
        m_durchschnitt = new QLineEdit(ue);
        m_durchschnitt->setObjectName(QStringLiteral("DurchschnittsNote"));
        ul->addWidget(m_durchschnitt);
        ul->addWidget(new QLabel(QStringLiteral("Der Schüler/die Schülerin ist geeignet für den Besuch"), ue));
        m_zielschulen = new QListWidget(ue);
        m_zielschulen->setObjectName(QStringLiteral("Zielschulen"));
        m_zielschulen->addItems({QStringLiteral("einer Mittelschule"),
                                 QStringLiteral("einer Mittelschule und einer Realschule"),
                                 QStringLiteral("einer Mittelschule, einer Realschule und eines Gymnasiums")});
        ul->addWidget(m_zielschulen);
    }

    // Footer
    auto* fuss = new QHBoxLayout;
    auto knopf = [&](const QString& name, const QString& text, const QString& tipp, auto slot) {
        auto* k = new QPushButton(text, this);
        k->setObjectName(name);
        k->setToolTip(tipp);
        connect(k, &QPushButton::clicked, this, slot);
        fuss->addWidget(k);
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
          QStringLiteral("Trennen des gesamten Absatzes mit Hilfe der Trenndatei"), [this] {
              if (m_aktFeld && !m_aktFeld->gesperrt())
                  TrenneText(m_g, *m_aktFeld->control());
          });
    knopf(QStringLiteral("cmdCheck"), QStringLiteral("Rechtschreibprüfung"),
          QStringLiteral("Ruft die Word-Rechtschreibprüfung auf;prüft alle Texte; beenden mit \"Abbrechen\""),
          [this] { Rechtschreibung(); });
    knopf(QStringLiteral("CmdSeite1"), QStringLiteral("&Seite 2 bearbeiten"),
          QStringLiteral("Wechsel zur Seite 2 des Zeugnisses; Daten werden gespeichert"), [this] { WechsleSeite(1, false); });
    knopf(QStringLiteral("CmdSeite0"), QStringLiteral("&Seite 1 bearbeiten"),
          QStringLiteral("Wechsel zur Seite 1 des Zeugnisses; Daten werden gespeichert"), [this] { WechsleSeite(0, false); });
    fuss->addStretch(1);
    knopf(QStringLiteral("PreviousButton"), QStringLiteral("&<"),
          QStringLiteral("Vorgänger in der Klasse; Daten werden gespeichert"),
          [this] { GeheZuSchueler(m_g.KlSchuelerPos - 1); });
    knopf(QStringLiteral("SeekButton"), QStringLiteral("s&uchen"),
          QStringLiteral("Anderer Schüler; andere Klasse; Daten werden gespeichert"), [this] {
              if (PruefeAllePlaetze())
                  beenden();
          });
    knopf(QStringLiteral("NextButton"), QStringLiteral("&>"),
          QStringLiteral("Nachfolger in der Klasse; Daten werden gespeichert"),
          [this] { GeheZuSchueler(m_g.KlSchuelerPos + 1); });
    knopf(QStringLiteral("CloseButton"), QStringLiteral("&Zeugniserfassung beenden"),
          QStringLiteral("Zurück zur Klassen und Schülerauswahl; Daten werden gespeichert"), [this] { beenden(); });
    haupt->addLayout(fuss);
}

void EinstellungsFenster::menuesAufbauen(QVBoxLayout* haupt)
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

    QMenu* bearbeiten = leiste->addMenu(QStringLiteral("&Bearbeiten"));
    QAction* undo = bearbeiten->addAction(QStringLiteral("&Rückgängig"));
    QAction* redo = bearbeiten->addAction(QStringLiteral("&Wiederholen"));
    QAction* aus = bearbeiten->addAction(QStringLiteral("&Ausschneiden"));
    aus->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    QAction* kop = bearbeiten->addAction(QStringLiteral("&Kopieren"));
    kop->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    QAction* ein = bearbeiten->addAction(QStringLiteral("&Einfügen"));
    ein->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    QAction* alles = bearbeiten->addAction(QStringLiteral("&Alles markieren"));
    alles->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    for (QAction* a : {aus, kop, ein, alles})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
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
        static const char* redoText[] = {"Wiederholen: Eingabe", "Wiederholen: Löschen", "Wiederholen: Formatieren"};
        redo->setText(r >= 10 && r <= 12 ? QString::fromUtf8(redoText[r - 10]) : QStringLiteral("Wiederholen:"));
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
    connect(aus, &QAction::triggered, this, mitFeld([](TextControl* tc) { tc->Clip(richtext::clip::Ausschneiden); }));
    connect(kop, &QAction::triggered, this, mitFeld([](TextControl* tc) { tc->Clip(richtext::clip::Kopieren); }));
    connect(ein, &QAction::triggered, this, mitFeld([](TextControl* tc) { tc->Clip(richtext::clip::Einfuegen); }));
    connect(alles, &QAction::triggered, this, mitFeld([](TextControl* tc) {
                tc->setSelStart(0);
                tc->setSelLength(-1);
            }));

    QMenu* datensatz = leiste->addMenu(QStringLiteral("&Datensatz"));
    datensatz->setObjectName(QStringLiteral("menuDatenS"));
    auto schritt = [&](const QString& text, const QString& kurz, std::function<int()> ziel) {
        QAction* a = datensatz->addAction(text);
        a->setShortcut(QKeySequence(kurz));
        connect(a, &QAction::triggered, this, [this, ziel] { GeheZuSchueler(ziel()); });
    };
    schritt(QStringLiteral("&Folgender"), QStringLiteral("Ctrl+F"), [this] { return m_g.KlSchuelerPos + 1; });
    schritt(QStringLiteral("&Vorgänger"), QStringLiteral("Ctrl+R"), [this] { return m_g.KlSchuelerPos - 1; });
    QAction* suchen = datensatz->addAction(QStringLiteral("&Suchen"));
    suchen->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(suchen, &QAction::triggered, this, [this] { beenden(); });
    schritt(QStringLiteral("&Erster Schüler"), QStringLiteral("Ctrl+E"), [] { return 1; });
    schritt(QStringLiteral("&Letzter Schüler"), QStringLiteral("Ctrl+L"), [this] { return int(m_g.KlSchuelerAnz); });
    datensatz->setEnabled(m_g.KlSchuelerPos >= 1);

    QMenu* format = leiste->addMenu(QStringLiteral("&Format"));
    QMenu* abstand = format->addMenu(QStringLiteral("&Zeilenabstand"));
    for (const auto& [text, prozent] : {std::pair{"&1-zeilig", 100}, std::pair{"&2-zeilig", 200},
                                        std::pair{"&1,5-zeilig", 150}}) {
        const int p = prozent;
        connect(abstand->addAction(QString::fromUtf8(text)), &QAction::triggered, this,
                mitFeld([p](TextControl* tc) { tc->setLineSpacing(p); }));
    }
    connect(format->addAction(QStringLiteral("&Formatierungen vom 1. Bemerkungsfeld übernehmen")), &QAction::triggered,
            this, &EinstellungsFenster::FormatVonFeld0);
    connect(format->addAction(QStringLiteral("&Trennfunktion auf alle Bemerkungsfelder anwenden")),
            &QAction::triggered, this, &EinstellungsFenster::AlleTrennen);
}

void EinstellungsFenster::FormatVonFeld0()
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

void EinstellungsFenster::Rechtschreibung()
{
    if (!WordVorhanden())
        return;
    WechsleSeite(0, false);
    for (Bemerkungsfeld* f : m_felder) {
        if (f->nr() == m_z.beschreibung().ersterFeldAufSeite(1))
            WechsleSeite(1, false);
        const QString t = f->control()->text().trimmed();
        if (f->gesperrt() || t.isEmpty() || t == QLatin1String("-/-"))
            continue;
        TextControl* tc = f->control();
        tc->setSperre(true);
        m_g.Abbruch = 0;
        frmCheck::RCheck(m_g, this, *tc, m_z.beschreibung().felder.at(f->nr()).pruefName);
        tc->setSperre(false);
        tc->setSelStart(0);
        tc->setSelLength(0);
        if (m_g.Abbruch == -1)
            break;
    }
    WechsleSeite(0, false);
}

void EinstellungsFenster::AlleTrennen()
{
    WechsleSeite(0, false);
    for (Bemerkungsfeld* f : m_felder) {
        if (f->nr() == m_z.beschreibung().ersterFeldAufSeite(1))
            WechsleSeite(1, false);
        if (!f->gesperrt())
            TrenneText(m_g, *f->control());
    }
    WechsleSeite(0, false);
}

void EinstellungsFenster::ZeigeDatensatz()
{
    m_z.teileVorbereiten();
    for (Bemerkungsfeld* f : m_felder) {
        const EinstellungsZeugnis::FeldStart s = m_z.feldStart(f->nr());
        TextControl* tc = f->control();
        if (s.datei.zustand == BemerkungsdateiInhalt::Geladen) {
            if (!tc->DatenLaden(s.datei.inhalt)) {
                msgBox(QStringLiteral("Fehler") + QStringLiteral("\n") + m_z.bemerkungsdatei(f->nr()), QString(),
                       MsgIcon::Critical);
                f->setGesperrt(true);
                continue;
            }
        } else if (s.schreibgeschuetzt()) {
            // Reported; the field stays read-only and its file is never written over.
            tc->setText(QString());
            f->setGesperrt(true);
            msgBox(QStringLiteral("Fehler") + QStringLiteral("\n") + s.datei.fehler, QString(), MsgIcon::Critical);
            continue;
        } else {
            tc->setText(QString());
            if (!m_g.BemSchriftart.isEmpty())
                tc->setSchriftName(m_g.BemSchriftart);
            if (m_g.BemSchriftGroesse > 0)
                tc->setSchriftGroesse(m_g.BemSchriftGroesse);
            tc->setText(s.standardText);
        }
        const QString t = tc->text();
        if (t.endsWith(QLatin1Char('\n'))) {
            tc->setSelStart(int(t.size()) - 1);
            tc->setSelLength(1);
            tc->setSelText(QString());
        }
        tc->setSelStart(-1);
    }
    for (int k = 0; k < m_noten.size(); ++k)
        m_noten[k]->setText(m_g.ZeugnisTeile[3].mid(k, 1));
}

void EinstellungsFenster::ZeigeKopf()
{
    const QString art = m_g.ZeugnisTeile[1];
    setWindowTitle(EinstellungsZeugnis::Titel(art));
    m_klasse->setText(m_z.klassenText());
    m_name->setText(m_z.schuelerName());
    for (Bemerkungsfeld* f : m_felder)
        f->platzAnzeigen();
    m_tzart->setText(art);
    m_fspgl->setText(m_g.ZeugnisTeile[2]);
    m_klassenziel->setText(m_g.ZeugnisTeile[6]);
    m_sportBefr->setText(m_g.ZeugnisTeile[7]);
    if (m_zielschulen) {
        const int i = ZielschuleAusEignung(m_g.AktSchueler.text(SchuelerSatz::EIGNUNG1));
        m_zielschulen->setCurrentRow(i);
        if (i < 0)
            m_zielschulen->clearSelection();
    }
    if (m_durchschnitt)
        BerechneDurchschnitt();
}

void EinstellungsFenster::BerechneDurchschnitt()
{
    if (m_durchschnitt && m_noten.size() >= 4)
        m_durchschnitt->setText(DreierSchnitt(m_noten[1]->text(), m_noten[2]->text(), m_noten[3]->text()));
}

void EinstellungsFenster::ZeigeSeite(int n)
{
    m_z.aktSeite = qint16(n == 1 ? 1 : 0);
    m_seiten->setCurrentIndex(m_z.aktSeite);
}

bool EinstellungsFenster::PruefeAllePlaetze()
{
    for (Bemerkungsfeld* f : m_felder) {
        if (f->platzAnzeigen())
            continue;
        ZeigeSeite(m_z.beschreibung().seiteVon(f->nr()));
        f->control()->setFocus();
        msgBox(UeberfuelltMeldung(), UeberfuelltTitel(), MsgIcon::Critical);
        return false;
    }
    return true;
}

void EinstellungsFenster::WechsleSeite(int n, bool erzwingen)
{
    const bool anders = n != m_z.aktSeite;
    const bool passt = PruefeAllePlaetze();
    if (!((passt && anders) || erzwingen))
        return;
    ZeigeSeite(n);
    if (isVisible() && isEnabled()) {
        const int erster = m_z.beschreibung().ersterFeldAufSeite(n);
        if (Bemerkungsfeld* f = m_felder.value(erster)) {
            f->control()->setFocus();
            f->control()->setSelStart(0);
        }
    }
}

bool EinstellungsFenster::speichern()
{
    QList<QByteArray> rtf;
    QList<bool> ueberspringen;
    for (Bemerkungsfeld* f : m_felder) {
        rtf << (f->gesperrt() ? QByteArray() : f->control()->DatenHolen());
        ueberspringen << f->gesperrt();
    }
    QString fehler;
    if (!m_z.speichern(rtf, ueberspringen, m_durchschnitt ? m_durchschnitt->text() : QString(),
                       m_zielschulen && !m_zielschulen->selectedItems().isEmpty() ? m_zielschulen->currentRow() : -1,
                       &fehler)) {
        msgBox(QStringLiteral("Das Zeugnis konnte nicht gespeichert werden.\n") + fehler,
               QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Critical);
        return false;
    }
    return true;
}

bool EinstellungsFenster::beenden()
{
    // Pending keys of the focused field are expanded before the check.
    if (auto* tc = qobject_cast<TextControl*>(focusWidget()))
        for (Bemerkungsfeld* f : m_felder)
            if (f->control() == tc)
                f->anwenden(f->tasten().fokusVerloren(tc->text()));
    if (!PruefeAllePlaetze() || !speichern())
        return false;
    m_schliessenErlaubt = true;
    close();
    return true;
}

void EinstellungsFenster::closeEvent(QCloseEvent* e)
{
    if (m_schliessenErlaubt) {
        QDialog::closeEvent(e);
        done(QDialog::Accepted);
        return;
    }
    // The close box leaves the pupil like the close button.
    e->ignore();
    QTimer::singleShot(0, this, [this] { beenden(); });
}

void EinstellungsFenster::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    const int erster = m_z.beschreibung().ersterFeldAufSeite(m_z.aktSeite);
    if (Bemerkungsfeld* f = m_felder.value(erster)) {
        f->control()->setFocus();
        f->control()->setSelStart(0);
    }
}

void EinstellungsFenster::GeheZuSchueler(int n)
{
    const QString meldung = m_z.navigationsMeldung(n);
    if (!meldung.isEmpty()) {
        msgBox(meldung, QStringLiteral("Zeugnis"), MsgIcon::Warning);
        return;
    }
    if (!PruefeAllePlaetze())
        return;
    if (!beenden())
        return;
    m_ergebnis = FensterErgebnis::wechsel(n, m_z.aktSeite);
}

void EinstellungsFenster::codeWechseln(QLineEdit* box, int teil, const QString& neu, const Wechselpruefung& w,
                                       MsgIcon symbol)
{
    const QString alt = m_g.ZeugnisTeile[size_t(teil)];
    if (w.ergebnis == Wechselpruefung::Unveraendert)
        return;
    if (w.ergebnis == Wechselpruefung::Abgelehnt) {
        msgBox(w.meldung, w.titel, symbol);
        box->setText(alt);
        box->setFocus();
        return;
    }
    // Checked before anything changes: a refused change leaves the code, the record and the
    // files as they were.
    if (!PruefeAllePlaetze()) {
        box->setText(alt);
        return;
    }
    m_g.ZeugnisTeile[size_t(teil)] = neu;
    if (!speichern()) {
        m_g.ZeugnisTeile[size_t(teil)] = alt;
        box->setText(alt);
        return;
    }
    // Saved: the dispatcher reads the pupil again and opens the window that fits the new code.
    m_schliessenErlaubt = true;
    m_ergebnis = FensterErgebnis::wechsel(m_g.KlSchuelerPos, m_z.aktSeite);
    close();
}

void EinstellungsFenster::zeugnisartVerlassen()
{
    const QString neu = m_tzart->text().toUpper();
    codeWechseln(m_tzart, 1, neu, ZeugnisartPruefen(m_g.ZeugnisTeile[1], neu, m_z.jahrgangsstufe()),
                 MsgIcon::Critical);
}

void EinstellungsFenster::faecherspiegelVerlassen()
{
    const auto it = m_z.einstellungen().Werte.constFind(QStringLiteral("erlaubteFächerspiegel"));
    const std::optional<QString> erlaubt =
        it == m_z.einstellungen().Werte.cend() ? std::nullopt : std::optional<QString>(it.value());
    const QString neu = m_fspgl->text();
    codeWechseln(m_fspgl, 2, neu, FaecherspiegelPruefen(m_z.schulart(), erlaubt, m_g.ZeugnisTeile[2], neu),
                 MsgIcon::Information);
}

void EinstellungsFenster::bausteinwahl(Bemerkungsfeld* f, int caret)
{
    const std::optional<int> katalog =
        KatalogFuerFeld(m_z.beschreibung(), m_z.einstellungen(), f->nr(), m_g.ZeugnisTeile[2], BemSOVVorhanden(m_g));
    if (!katalog) {
        msgBox(QStringLiteral("Für dieses Fach gibt es keine Textbausteine in diesem Katalog!"),
               QStringLiteral("Velto"), MsgIcon::Information);
        return;
    }
    BausteinWahl& wahl = m_g.zustand<BausteinWahl>();
    wahl.KatalogNr = qint16(*katalog);
    m_g.Rueckgabe = 0;
    wahl.BmAufruf = -1;
    BmBox::Zeigen(m_g, this);
    wahl.BmAufruf = 0;
    if (m_g.Rueckgabe == 0)
        f->bausteineEinfuegen(caret, wahl.BausteinEingabe);
    f->control()->setFocus();
}

void EinstellungsFenster::StelleTextVoran(QString x)
{
    if (x.isEmpty())
        return;
    Bemerkungsfeld* f = m_felder.value(VoranstellFeld(m_z.einstellungen(), int(m_felder.size())));
    if (!f || f->gesperrt())
        return;
    TextControl* tc = f->control();
    const QString t = tc->text();
    if (!t.isEmpty() && !t.startsWith(QLatin1Char(' ')))
        x += QLatin1Char(' ');
    tc->setSelStart(0);
    tc->setSelLength(0);
    tc->setSelText(x);
}

void EinstellungsFensterAnmelden(ZeugnisFensterRegister& r)
{
    for (ZeugnisFenster f :
         {ZeugnisFenster::Zeugnis_G_ZZ12_JZ1, ZeugnisFenster::Zeugnis_G_ZZ3_JZ34, ZeugnisFenster::Zeugnis_G_UZ4}) {
        r.anmelden(f, [f](VlGlobal& g, const ZeugnisWahl& wahl) {
            EinstellungsFenster fenster(g, f);
            return fenster.ZeigeForm(wahl.seite, wahl.abschnitt);
        });
    }
}

} // namespace velto
