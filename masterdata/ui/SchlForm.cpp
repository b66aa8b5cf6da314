#include "masterdata/ui/SchlForm.h"

#include "masterdata/ui/Fenster.h"
#include "platform/dialogs/Dialogs.h"
#include "records/Zeiger.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace velto {

namespace {

const QString kTitel = QStringLiteral("Schlüsseldatei");

StammEditor::Beschriftung beschriftung()
{
    StammEditor::Beschriftung b;
    b.titel = kTitel;
    b.abbrechen = QStringLiteral("&Abbruch");
    b.menuErster = QStringLiteral("&Erster Schlüssel");
    b.menuLetzter = QStringLiteral("&Letzter Schlüssel");
    // Cut and paste have no action here; their keys do nothing in the fields.
    b.ausschneidenEinfuegen = false;
    return b;
}

SuchForm::Einrichtung suchEinrichtung()
{
    SuchForm::Einrichtung e;
    e.titel = QStringLiteral("Schlüssel");
    e.festeSchrift = true;
    e.zeichenSchliesst = true;
    return e;
}

QStringList suchZeilen(NavigatorBasis& nav)
{
    QStringList zeilen;
    nav.alleLesen([&](int, const QByteArray& roh) {
        SchlSatz s;
        s.setRoh(roh);
        zeilen << SchlSuchZeile(s);
    });
    return zeilen;
}

} // namespace

SchlSuchForm::SchlSuchForm(VlGlobal& g, NavigatorBasis& nav, QWidget* parent)
    : SuchForm(g, nav, suchZeilen(nav), suchEinrichtung(), parent)
{
    setObjectName(QStringLiteral("SchlSuchForm"));
}

SchlForm::SchlForm(VlGlobal& g, QWidget* parent)
    : StammEditor(g, beschriftung(), parent), m_nav(g, ZeigerArt::SCHL, g.AktSchl)
{
    setObjectName(QStringLiteral("SchlForm"));
    setWindowTitle(QStringLiteral("Schlüsselverwaltung"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    m_nav.setDuplikatSchluessel(SchlCode);
    m_nav.setFehlerRegel(SchlDateiFehler);

    auto* r = new QGridLayout;
    const char* titel[3] = {"Feldn&ame", "&Schlüssel", "&Entschlüsselung"};
    const int breite[3] = {3, 20, 30};
    for (int i = 0; i < 3; ++i) {
        QLineEdit* box = neueBox(i + 1);
        box->setMaxLength(breite[i]);
        auto* l = new QLabel(QString::fromUtf8(titel[i]), this);
        l->setBuddy(box);
        r->addWidget(l, 0, i);
        r->addWidget(box, 1, i);
    }
    inhalt()->addLayout(r);

    m_nav.laden();
    if (m_nav.leer()) {
        // No key to show: the window starts with a new key.
        feldLeeren();
        neuModus();
    } else {
        satzAnzeigen();
        bearbeitenModus();
    }
    fenster::zentrieren(this);
    cFieldData[0]->setFocus();
}

SchlForm::~SchlForm() { entladen(); }

void SchlForm::Zeigen(VlGlobal& g, QWidget* parent)
{
    {
        SchlForm f(g, parent);
        f.exec();
    }
    LadePntSCHL(g);
}

int SchlForm::anzahl() const { return m_nav.anzahl(); }
int SchlForm::position() const { return m_nav.pos(); }
void SchlForm::setPosition(int p) { m_nav.setPos(p); }

SchlMaske SchlForm::maske() const
{
    SchlMaske m;
    for (int i = 0; i < 3; ++i)
        m.cFieldData[size_t(i)] = cFieldData[i]->text();
    return m;
}

void SchlForm::satzAnzeigen()
{
    m_nav.lesen();
    const SchlMaske m = SchlInMaske(m_nav.satz());
    boxenZeigen({m.cFieldData[0], m.cFieldData[1], m.cFieldData[2]});
}

bool SchlForm::doppelt(const SchlSatz& s, int ausser)
{
    if (!m_nav.doppelt(s.roh(), ausser))
        return false;
    msgBox(QStringLiteral("Schluessel existiert schon!"), kTitel, MsgIcon::Warning);
    cFieldData[1]->setFocus();
    return true;
}

bool SchlForm::satzSpeichern()
{
    if (m_nav.satzNr() <= 0)
        return true;
    m_nav.lesen();
    const QString codeVorher = SchlCode(m_nav.satz().roh());
    MaskeInSchl(maske(), m_nav.satz());
    if (SchlCode(m_nav.satz().roh()) != codeVorher && doppelt(m_nav.satz(), m_nav.satzNr()))
        return false;
    // A write refused by a read-only key file has been reported; the window goes on.
    m_nav.schreiben();
    return true;
}

void SchlForm::feldLeeren()
{
    boxenZeigen({QString(), QString(), QString()});
    cFieldData[0]->setFocus();
}

void SchlForm::neu()
{
    if (!satzSpeichern())
        return;
    neuModus();
    feldLeeren();
}

void SchlForm::speichern()
{
    const SchlMaske m = maske();
    if (SchlPflichtLeer(m)) {
        QApplication::beep();
        msgBox(QStringLiteral("Achtung ! - Felder dürfen nicht leer sein !"), QStringLiteral("Fehler"));
        cFieldData[0]->setFocus();
        return;
    }
    if (Bearbeitungsmodus()) {
        if (!satzSpeichern())
            return;
    } else if (Neuanlage()) {
        SchlSatz s;
        MaskeInSchl(m, s);
        if (doppelt(s, 0))
            return;
        m_g.AktSchl = s;
        if (!m_nav.neu())
            return;
    }
    bearbeitenModus();
}

void SchlForm::abbrechen()
{
    m_nav.indexSichern();
    if (m_nav.leer()) {
        feldLeeren();
        return;
    }
    m_nav.setPos(1);
    satzAnzeigen();
    bearbeitenModus();
}

void SchlForm::loeschen()
{
    QApplication::beep();
    if (msgBox(QStringLiteral("Wollen Sie diesen Datensatz wirklich löschen ?"), QStringLiteral("Achtung"),
               MsgIcon::None, MsgButtons::OkCancel) == MsgAnswer::Ok) {
        // The shown key is deleted by its place in the index, so that of two equal keys
        // the right one leaves the index.
        m_nav.loeschen();
        if (m_nav.leer()) {
            feldLeeren();
            neuModus();
        } else {
            m_nav.setPos(1);
            satzAnzeigen();
            bearbeitenModus();
        }
    }
    cFieldData[0]->setFocus();
}

void SchlForm::suchen()
{
    if (!satzSpeichern())
        return;
    const int vorher = m_nav.pos();
    {
        SchlSuchForm f(m_g, m_nav, this);
        f.exec();
    }
    if (m_g.Rueckgabe == 1)
        m_nav.setPos(vorher);
    satzAnzeigen();
}

void SchlForm::schliessenKnopf()
{
    if (Bearbeitungsmodus() && !satzSpeichern())
        return;
    entladen();
    accept();
}

void SchlForm::entladen()
{
    if (m_entladen)
        return;
    m_entladen = true;
    m_nav.indexSichern();
}

void SchlForm::closeEvent(QCloseEvent* e)
{
    entladen();
    StammEditor::closeEvent(e);
}

} // namespace velto
