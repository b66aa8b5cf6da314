#include "masterdata/ui/NavEditor.h"

#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

namespace velto {

NavEditor::NavEditor(VlGlobal& g, const Beschriftung& b, ZeigerArt art, SatzBasis& puffer,
                     const QByteArray& leerSatz, const Muster& muster, QWidget* parent)
    : StammEditor(g, b, parent), m_nav(g, art, puffer, leerSatz), m_puffer(puffer), m_leerSatz(leerSatz),
      m_muster(muster)
{
    if (m_muster.code)
        m_nav.setDuplikatSchluessel(m_muster.code);
}

NavEditor::~NavEditor() { entladen(); }

void NavEditor::starten(const QString& hilfeName)
{
    if (!hilfeName.isNull())
        m_g.HilfeDatei = hilfeName;
    m_nav.laden();
    if (m_nav.leer()) {
        leerZustand();
    } else {
        satzAnzeigen();
        bearbeitenModus();
    }
    if (Bef_Loeschen)
        Bef_Loeschen->setEnabled(true);
    ersteBoxFokus();
}

void NavEditor::ersteBoxFokus()
{
    if (bindung() && bindung()->box(0))
        bindung()->box(0)->setFocus();
    else if (!cFieldData.isEmpty())
        cFieldData.first()->setFocus();
}

int NavEditor::anzahl() const { return m_nav.anzahl(); }
int NavEditor::position() const { return m_nav.pos(); }
void NavEditor::setPosition(int p) { m_nav.setPos(p); }

void NavEditor::satzAnzeigen()
{
    if (m_nav.satzNr() <= 0) {
        // No index slot with a record: nothing is read.
        alleLeeren();
    } else {
        m_nav.lesen();
        satzInBoxen();
    }
    gezeigtMerken();
}

void NavEditor::leerZustand()
{
    // The record buffer becomes the blank record (no slot is read), so that a first record
    // takes nothing from a record of another time.
    m_nav.lesen();
    alleLeeren();
    neuModus();
}

bool NavEditor::doppelt(int ausserSatzNr)
{
    if (!m_muster.code || !m_nav.doppelt(m_puffer.roh(), ausserSatzNr))
        return false;
    msgBox(m_muster.doppeltMeldung, m_b.titel, MsgIcon::Warning);
    if (m_muster.doppeltBox >= 0 && m_muster.doppeltBox < cFieldData.size())
        cFieldData[m_muster.doppeltBox]->setFocus();
    else
        ersteBoxFokus();
    return true;
}

bool NavEditor::satzSpeichern()
{
    // Nothing differs from what was shown: nothing is written, not even the status byte.
    if (m_nav.satzNr() <= 0 || !boxenGeaendert())
        return true;
    // The stored record, so that bytes no changed box shows are written as they are.
    if (!m_nav.lesen() && !m_muster.fehlerUebergehen)
        return false;
    const QString codeVorher = m_muster.code ? m_muster.code(m_puffer.roh()) : QString();
    boxenInSatz(true);
    if (m_muster.code && m_muster.code(m_puffer.roh()) != codeVorher && doppelt(m_nav.satzNr()))
        return false;
    if (!m_nav.schreiben())
        return m_muster.fehlerUebergehen;
    gezeigtMerken();
    return true;
}

void NavEditor::neu()
{
    if (!satzVerlassen())
        return;
    neuLeeren();
    // Emptying the boxes counts as a change: leaving the first box checks it.
    if (m_muster.neuGeaendert && bindung())
        bindung()->setGeaendert(true);
    neuModus();
    if (Bef_Loeschen)
        Bef_Loeschen->setEnabled(true);
    ersteBoxFokus();
}

void NavEditor::speichern()
{
    if (pflichtLeer()) {
        QApplication::beep();
        msgBox(QStringLiteral("Achtung ! - Felder dürfen nicht leer sein !"), QStringLiteral("Fehler"));
        ersteBoxFokus();
        return;
    }
    if (Bearbeitungsmodus()) {
        if (!satzSpeichern())
            return;
    } else if (Neuanlage()) {
        // The buffer still holds the record shown before "&Neu" (or the blank record): the
        // fields without a box come from it, unless the window starts from the blank record.
        if (m_muster.neuAusLeersatz)
            m_puffer.setRoh(m_leerSatz);
        boxenInSatz(false);
        if (doppelt(0))
            return;
        if (!m_nav.neu())
            return;
        gezeigtMerken();
    }
    bearbeitenModus();
    if (m_muster.nachSpeichernZeigen)
        satzAnzeigen();
}

void NavEditor::abbrechen()
{
    m_nav.indexSichern();
    if (m_nav.leer()) {
        leerZustand();
        ersteBoxFokus();
        return;
    }
    m_nav.setPos(1);
    bearbeitenModus();
    satzAnzeigen();
    if (m_muster.abbruchFokus)
        ersteBoxFokus();
}

bool NavEditor::loeschenBestaetigt()
{
    if (!m_muster.verwendung || m_nav.satzNr() <= 0)
        return DatensatzLoeschenBestaetigt();
    // The record as stored, whatever the boxes hold: it is what the others look up.
    if (!m_nav.lesen() && !m_muster.fehlerUebergehen)
        return false;
    const Verwendung v = m_muster.verwendung(m_g, m_puffer.roh());
    if (v.leer())
        return DatensatzLoeschenBestaetigt();
    return msgBox(VerwendungFrage(v), m_b.titel, MsgIcon::Warning, MsgButtons::YesNo, 2) == MsgAnswer::Yes;
}

void NavEditor::loeschen()
{
    QApplication::beep();
    if (loeschenBestaetigt() &&
        (m_nav.loeschen() || m_muster.fehlerUebergehen)) {
        if (m_nav.leer()) {
            leerZustand();
        } else {
            m_nav.setPos(1);
            bearbeitenModus();
            satzAnzeigen();
        }
    }
    ersteBoxFokus();
}

void NavEditor::suchen()
{
    if (!satzVerlassen())
        return;
    const int vorher = m_nav.pos();
    if (suchListeZeigen() == 1)
        m_nav.setPos(vorher);
    satzAnzeigen();
}

void NavEditor::schliessenKnopf()
{
    if (Bearbeitungsmodus() && !satzVerlassen())
        return;
    entladen();
    accept();
}

void NavEditor::entladen()
{
    if (m_entladen)
        return;
    m_entladen = true;
    m_nav.indexSichern();
}

void NavEditor::closeEvent(QCloseEvent* e)
{
    // The close box writes nothing of the boxes; the index is written as always.
    entladen();
    StammEditor::closeEvent(e);
}

} // namespace velto
