/*
 * Carries the selection box's lists and the program's current pupil list in step. laden fills the
 * class list and lists the first class; klasseKlick and suchen fill List2 through SchuelerInListe
 * or SucheSchueler, which also load the record numbers into g.KlSchuelerSatzNr. merken then copies
 * those numbers, so auffrischen can tell whether another command has since loaded a different
 * list, and rebuild the shown one if so. uebernehmen turns the selected line into KlSchuelerPos,
 * first moving a search hit back into its class list. Every change ends in aktualisieren, which
 * calls the window's callback when one is set.
 */
#include "masterdata/Schuelerauswahl.h"

#include "platform/dialogs/Dialogs.h"
#include "records/DateiOeffnen.h"
#include "records/Maske.h"
#include "records/dienste/Zeiger.h"

namespace velto {

namespace {

const QString kSuchTitel = QStringLiteral("Schülersuche");

// The pupil record r of DZSN.DAT into AktSchueler; false after a file error.
bool schuelerLesen(VlGlobal& g, int r)
{
    SatzDatei d;
    for (;;) {
        const QString pfad = ZeigerDatenPfad(g, ZeigerArt::DZSN);
        // A read that fails without a reported file error still counts as success; only a reported
        // error goes on to DateiFehler.
        if (d.oeffnen(pfad, SchuelerSatz::Laenge, true) && (d.lesen(r, g.AktSchueler) || !d.fehler().istFehler()))
            return true;
        // A nonzero answer gives up; zero repeats the open and the read, with the path fetched
        // anew.
        if (DateiFehler(pfad, d.fehler()) != 0)
            return false;
    }
}

} // namespace

Schuelerauswahl::Schuelerauswahl(VlGlobal& g) : m_g(g) {}

void Schuelerauswahl::aktualisieren()
{
    if (geaendert)
        geaendert();
}

void Schuelerauswahl::laden()
{
    SuchModus = false;
    List1.leeren();
    List2.leeren();
    Text1.clear();
    KlassenInListe(m_g, List1);
    if (List1.anzahl() > 0)
        klasseKlick(0);
    else
        aktualisieren();
}

void Schuelerauswahl::auffrischen()
{
    TextListe klassen;
    KlassenInListe(m_g, klassen);
    // A changed class directory makes List1's indexes meaningless, so the box is loaded from
    // scratch.
    if (klassen.zeilen != List1.zeilen) {
        laden();
        return;
    }
    // Nothing to do while the program's current list is still the one the box shows (the
    // reading would also change the current pupil).
    const std::vector<qint16> jetzt(m_g.KlSchuelerSatzNr.begin() + 1,
                                    m_g.KlSchuelerSatzNr.begin() + 1 + std::max<qint16>(m_g.KlSchuelerAnz, 0));
    if (jetzt == m_gezeigt)
        return;
    const int zeile = List2.auswahl;
    if (SuchModus) {
        QString prefix = Text1;
        List2.leeren();
        // An empty name box, or a search that finds nothing, leaves nothing to show, so the box
        // falls back to a full load.
        if (prefix.isEmpty() || SucheSchueler(m_g, prefix, List2) == 0) {
            laden();
            return;
        }
    } else if (List1.auswahl >= 0) {
        // List1.auswahl is 0-based, while SchuelerInListe takes the class number counted from 1.
        SchuelerInListe(m_g, List1.auswahl + 1, List2);
    }
    // Recorded after the rebuild, so the next auffrischen compares against the list just made.
    merken();
    List2.auswahl = zeile < List2.anzahl() ? zeile : (List2.anzahl() > 0 ? 0 : -1);
    aktualisieren();
}

void Schuelerauswahl::merken()
{
    m_gezeigt.assign(m_g.KlSchuelerSatzNr.begin() + 1,
                     m_g.KlSchuelerSatzNr.begin() + 1 + std::max<qint16>(m_g.KlSchuelerAnz, 0));
}

void Schuelerauswahl::klasseKlick(int index)
{
    if (index < 0 || index >= List1.anzahl())
        return;
    List1.auswahl = index;
    Text1.clear();
    SuchModus = false;
    SchuelerInListe(m_g, index + 1, List2);
    merken();
    aktualisieren();
}

bool Schuelerauswahl::suchen()
{
    if (Text1.isEmpty()) {
        msgBox(QStringLiteral("Mindestens ein Buchstabe!"), QStringLiteral("Nameneingabe"));
        return false;
    }
    // Search hits belong to no single class, so no class stays selected.
    List1.auswahl = -1;
    List2.leeren();
    QString prefix = Text1;
    SucheSchueler(m_g, prefix, List2);
    SuchModus = true;
    merken();
    aktualisieren();
    return true;
}

bool Schuelerauswahl::uebernehmen()
{
    const int sel = List2.auswahl;
    if (sel < 0 || sel >= List2.anzahl()) {
        msgBox(QStringLiteral("Kein Schüler ausgewählt!"), AnwendungsTitel);
        return false;
    }
    if (SuchModus) {
        // KlSchuelerSatzNr counts from 1, so hit line sel holds its record number at sel + 1; a
        // line beyond it is refused without a message.
        if (size_t(sel) + 1 >= m_g.KlSchuelerSatzNr.size())
            return false;
        const int r = m_g.KlSchuelerSatzNr[size_t(sel) + 1];
        if (!schuelerLesen(m_g, r))
            return false;
        // List1 holds class names with their blanks, so the untrimmed field is compared.
        const QString klasse = m_g.AktSchueler.text(SchuelerSatz::KLASSE);
        int k = -1;
        for (int i = 0; i < List1.anzahl(); ++i) {
            if (List1.zeilen.at(i) == klasse) {
                k = i;
                break;
            }
        }
        if (k < 0) {
            msgBox(QStringLiteral("Die Klasse \"%1\" des Schülers steht nicht im Klassenverzeichnis.").arg(klasse.trimmed()) +
                       QStringLiteral("\r\nDer Schüler kann nicht übernommen werden."),
                   kSuchTitel, MsgIcon::Warning);
            return false;
        }
        // The hit must be in his class's pupil list before the hit list is given up.
        qint16 anzahl = 0;
        KlOrdnung ordnung;
        KlListe codes{};
        // The class directory also counts from 1; codes[1..anzahl] are the record numbers of the
        // class's pupils.
        if (!KlListeLesen(m_g, m_g.KlVerzSatzNr[size_t(k) + 1], anzahl, ordnung, codes))
            return false;
        int j = 0;
        for (int i = 1; i <= anzahl; ++i) {
            if (codes[size_t(i)] == r) {
                j = i;
                break;
            }
        }
        if (j == 0) {
            msgBox(QStringLiteral("Der Schüler steht nicht in der Schülerliste der Klasse %1.").arg(klasse.trimmed()) +
                       QStringLiteral("\r\nDer Schüler kann nicht übernommen werden."),
                   kSuchTitel, MsgIcon::Warning);
            return false;
        }
        // This replaces List2 and the current list with the class's list and leaves search mode,
        // which is why both checks come first.
        klasseKlick(k);
        // The list just read is the class's list; find the pupil's line in it.
        j = 0;
        for (int i = 1; i <= m_g.KlSchuelerAnz; ++i) {
            if (m_g.KlSchuelerSatzNr[size_t(i)] == r) {
                j = i;
                break;
            }
        }
        if (j == 0)
            return false;
        List2.auswahl = j - 1;
        // KlSchuelerPos counts from 1, List2's selection from 0.
        m_g.KlSchuelerPos = qint16(j);
        SuchModus = false;
    } else {
        m_g.KlSchuelerPos = qint16(sel + 1);
    }
    // Ergebnis 1 tells the closing window that a pupil was taken.
    Ergebnis = 1;
    aktualisieren();
    return true;
}

void Schuelerauswahl::setSchuelerAuswahl(int zeile)
{
    // Any out-of-range line clears the selection.
    List2.auswahl = zeile >= 0 && zeile < List2.anzahl() ? zeile : -1;
    aktualisieren();
}

void Schuelerauswahl::setSchuelerZeile(int zeile, const QString& text)
{
    if (zeile >= 0 && zeile < List2.anzahl()) {
        // An out-of-range line changes nothing and calls no callback.
        List2.zeilen[zeile] = text;
        aktualisieren();
    }
}

} // namespace velto
