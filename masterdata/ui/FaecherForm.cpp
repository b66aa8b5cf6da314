#include "masterdata/ui/FaecherForm.h"

#include "masterdata/ui/Fenster.h"
#include "platform/dialogs/Dialogs.h"
#include "records/Maske.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velto {

namespace {

const QString kTitel = QStringLiteral("Fächer");

StammEditor::Beschriftung beschriftung()
{
    StammEditor::Beschriftung b;
    b.titel = kTitel;
    b.menuErster = QStringLiteral("&Erstes Fach");
    b.menuLetzter = QStringLiteral("&Letztes Fach");
    return b;
}

QStringList suchZeilen(NavigatorBasis& nav)
{
    QStringList zeilen;
    nav.alleLesen([&](int, const QByteArray& roh) {
        FachSatz s;
        s.setRoh(roh);
        zeilen << FachSuchZeile(s);
    });
    return zeilen;
}

SuchForm::Einrichtung suchEinrichtung()
{
    SuchForm::Einrichtung e;
    e.titel = QStringLiteral("Fächer suchen");
    return e;
}

} // namespace

FachSuchForm::FachSuchForm(VlGlobal& g, NavigatorBasis& nav, QWidget* parent)
    : SuchForm(g, nav, suchZeilen(nav), suchEinrichtung(), parent)
{
    setObjectName(QStringLiteral("FachSuchForm"));
}

FaecherForm::FaecherForm(VlGlobal& g, QWidget* parent)
    : StammEditor(g, beschriftung(), parent), m_nav(g, ZeigerArt::Faecher, g.AktFach)
{
    setObjectName(QStringLiteral("FaecherForm"));
    setWindowTitle(kTitel);
    m_nav.setDuplikatSchluessel(FachCode);

    MaskenBindung::Optionen o;
    o.aufMaxLaengeKuerzen = true;
    o.enter = MaskenBindung::Enter::NaechstesFeld;
    binden(o);
    for (int i = 0; i < 2; ++i) {
        EntSchlLbl[size_t(i)] = new QLabel(this);
        EntSchlLbl[size_t(i)]->setObjectName(QStringLiteral("EntSchlLbl%1").arg(i));
    }
    auto* r = new QGridLayout;
    const char* titel[FachMaske::Boxen] = {"Sortier-Nr.:", "Kurzbezeichnung", "Zwischenzeugnis Zeile 1",
                                           "Zwischenzeugnis Zeile 2", "Jahreszeugnis Zeile 1",
                                           "Jahreszeugnis Zeile 2", "Bezeichnung in Listen/Masken",
                                           "Wahlfach-Art", "Besonderheit im Zeugnis"};
    for (int i = 0; i < FachMaske::Boxen; ++i) {
        QLabel* l = i == 7 ? EntSchlLbl[0] : i == 8 ? EntSchlLbl[1] : nullptr;
        QLineEdit* box = neueBox(i + 1, l);
        r->addWidget(new QLabel(QString::fromUtf8(titel[i]), this), i, 0);
        r->addWidget(box, i, 1);
        if (l)
            r->addWidget(l, i, 2);
    }
    Txt_F_Wahlpflicht = new QCheckBox(QStringLiteral("Wahlpflichtfach"), this);
    Txt_F_Wahlpflicht->setObjectName(QStringLiteral("Txt_F_Wahlpflicht"));
    Txt_F_Fremdsprache = new QCheckBox(QStringLiteral("Fremdsprache"), this);
    Txt_F_Fremdsprache->setObjectName(QStringLiteral("Txt_F_Fremdsprache"));
    Txt_F_Diff_Sport = new QCheckBox(QStringLiteral("Differenz.Sportart"), this);
    Txt_F_Diff_Sport->setObjectName(QStringLiteral("Txt_F_Diff_Sport"));
    Txt_F_RelEth = new QCheckBox(QStringLiteral("Rel.bzw.Ethik"), this);
    Txt_F_RelEth->setObjectName(QStringLiteral("Txt_F_RelEth"));
    r->addWidget(Txt_F_Wahlpflicht, 0, 3);
    r->addWidget(Txt_F_Fremdsprache, 1, 3);
    r->addWidget(Txt_F_Diff_Sport, 2, 3);
    r->addWidget(Txt_F_RelEth, 3, 3);
    inhalt()->addLayout(r);

    m_g.HilfeDatei = QStringLiteral("HFACH.DAT");
    m_nav.laden();
    if (m_nav.leer()) {
        // Nothing to show: the window starts with a new subject.
        maskeLeeren();
        neuModus();
    } else {
        satzAnzeigen();
        bearbeitenModus();
    }
    fenster::zentrieren(this);
    cFieldData[0]->setFocus();
}

FaecherForm::~FaecherForm() { entladen(); }

bool FaecherForm::Zeigen(VlGlobal& g, QWidget* parent)
{
    if (!LadeMaske(g, QStringLiteral("MASKFACH")))
        return false;
    FaecherForm f(g, parent);
    f.exec();
    return true;
}

int FaecherForm::anzahl() const { return m_nav.anzahl(); }
int FaecherForm::position() const { return m_nav.pos(); }
void FaecherForm::setPosition(int p) { m_nav.setPos(p); }

FachMaske FaecherForm::maske() const
{
    FachMaske m;
    for (int i = 0; i < FachMaske::Boxen; ++i)
        m.cFieldData[size_t(i)] = cFieldData[i]->text();
    m.Txt_F_Wahlpflicht = Txt_F_Wahlpflicht->isChecked();
    m.Txt_F_Fremdsprache = Txt_F_Fremdsprache->isChecked();
    m.Txt_F_Diff_Sport = Txt_F_Diff_Sport->isChecked();
    m.Txt_F_RelEth = Txt_F_RelEth->isChecked();
    return m;
}

void FaecherForm::satzAnzeigen()
{
    m_nav.lesen();
    const FachMaske m = FachInMaske(m_nav.satz());
    QStringList t;
    for (const QString& s : m.cFieldData)
        t << s;
    boxenZeigen(t);
    Txt_F_Wahlpflicht->setChecked(m.Txt_F_Wahlpflicht);
    Txt_F_Fremdsprache->setChecked(m.Txt_F_Fremdsprache);
    Txt_F_Diff_Sport->setChecked(m.Txt_F_Diff_Sport);
    Txt_F_RelEth->setChecked(m.Txt_F_RelEth);
}

bool FaecherForm::doppelt(const FachSatz& s, int ausser)
{
    if (!m_nav.doppelt(s.roh(), ausser))
        return false;
    msgBox(QStringLiteral("Kurzbezeichnung existiert schon!"), kTitel, MsgIcon::Warning);
    cFieldData[1]->setFocus();
    return true;
}

bool FaecherForm::satzSpeichern()
{
    if (m_nav.satzNr() <= 0)
        return true;
    m_nav.lesen();
    const QString codeVorher = FachCode(m_nav.satz().roh());
    MaskeInFach(maske(), m_nav.satz());
    // A code that another subject has already is refused; an old duplicate may stay.
    if (FachCode(m_nav.satz().roh()) != codeVorher && doppelt(m_nav.satz(), m_nav.satzNr()))
        return false;
    m_nav.schreiben();
    return true;
}

void FaecherForm::maskeLeeren()
{
    QStringList leer;
    for (int i = 0; i < FachMaske::Boxen; ++i)
        leer << QString();
    boxenZeigen(leer);
    for (QCheckBox* c : {Txt_F_Wahlpflicht, Txt_F_Fremdsprache, Txt_F_Diff_Sport, Txt_F_RelEth})
        c->setChecked(false);
    if (Bef_Loeschen)
        Bef_Loeschen->setEnabled(true);
    cFieldData[0]->setFocus();
}

void FaecherForm::neu()
{
    if (!satzSpeichern())
        return;
    maskeLeeren();
    neuModus();
    cFieldData[0]->setFocus();
}

void FaecherForm::speichern()
{
    const FachMaske m = maske();
    if (FachPflichtLeer(m)) {
        QApplication::beep();
        msgBox(QStringLiteral("Achtung ! - Felder dürfen nicht leer sein !"), QStringLiteral("Fehler"));
        cFieldData[0]->setFocus();
        return;
    }
    if (Bearbeitungsmodus()) {
        if (!satzSpeichern())
            return;
    } else if (Neuanlage()) {
        FachSatz s;
        MaskeInFach(m, s);
        if (doppelt(s, 0))
            return;
        m_g.AktFach = s;
        if (!m_nav.neu())
            return;
    }
    bearbeitenModus();
    satzAnzeigen();
}

void FaecherForm::abbrechen()
{
    m_nav.indexSichern();
    if (m_nav.leer()) {
        maskeLeeren();
        return;
    }
    m_nav.setPos(1);
    bearbeitenModus();
    satzAnzeigen();
}

void FaecherForm::loeschen()
{
    QApplication::beep();
    if (msgBox(QStringLiteral("Wollen Sie diesen Datensatz wirklich löschen ?"), QStringLiteral("Achtung"),
               MsgIcon::None, MsgButtons::OkCancel) == MsgAnswer::Ok) {
        m_nav.loeschen();
        if (m_nav.leer()) {
            maskeLeeren();
            neuModus();
        } else {
            bearbeitenModus();
            m_nav.setPos(1);
            satzAnzeigen();
        }
    }
    cFieldData[0]->setFocus();
}

void FaecherForm::suchen()
{
    if (!satzSpeichern())
        return;
    const int vorher = m_nav.pos();
    {
        FachSuchForm f(m_g, m_nav, this);
        f.exec();
    }
    if (m_g.Rueckgabe == 1)
        m_nav.setPos(vorher);
    satzAnzeigen();
}

void FaecherForm::schliessenKnopf()
{
    if (Bearbeitungsmodus() && !satzSpeichern())
        return;
    entladen();
    accept();
}

void FaecherForm::entladen()
{
    if (m_entladen)
        return;
    m_entladen = true;
    m_nav.indexSichern();
}

void FaecherForm::closeEvent(QCloseEvent* e)
{
    // Closing by the title bar writes nothing of the boxes; the index is saved as always.
    entladen();
    StammEditor::closeEvent(e);
}

} // namespace velto
