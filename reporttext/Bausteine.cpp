#include "reporttext/Bausteine.h"

#include "platform/dialogs/Dialogs.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/dienste/Einordnen.h"
#include "records/dienste/Mehrplatz.h"
#include "records/Texte.h"
#include "records/dienste/ZeigerAenderung.h"
#include "reporttext/BausteinRemap.h"

#include <optional>

namespace velto {

namespace {

const QString kTitel = QStringLiteral("Bemerkungen");

QString bemerkPfad(const VlGlobal& g) { return DateiImOrdner(g.DatPfad, QStringLiteral("Bemerk.DAT")); }

Zeigerliste& liste(VlGlobal& g) { return ZeigerlisteVon(g, ZeigerArt::Bemerk); }
Zeigerliste& slListe(VlGlobal& g) { return ZeigerlisteVon(g, ZeigerArt::BemerkSl); }

QString form(const BemerkSatz& s, int feld) { return textwerk::trim(s.text(feld)); }

QString auf6(const QString& schluessel) { return schluessel.leftJustified(6, QLatin1Char(' '), true); }

// Bemerk.DAT opened under a free number kept in DateiNrBemerk for one operation.
class BemerkDatei {
public:
    explicit BemerkDatei(VlGlobal& g) : m_g(g)
    {
        m_nr = DateiOeffnen(g, bemerkPfad(g), ModusWahlfrei, BemerkSatz::Laenge);
        if (m_nr > 0)
            g.DateiNrBemerk = m_nr;
    }
    ~BemerkDatei() { schliessen(); }
    bool offen() const { return m_nr > 0; }
    bool lesen(int satzNr, BemerkSatz& s) { return offen() && SatzLesen(m_g, m_nr, satzNr, s); }
    bool schreiben(int satzNr, const BemerkSatz& s) { return offen() && SatzSchreiben(m_g, m_nr, satzNr, s); }
    void schliessen()
    {
        if (m_nr > 0) {
            m_g.Dateien.schliessen(m_nr);
            if (m_g.DateiNrBemerk == m_nr)
                m_g.DateiNrBemerk = 0;
            m_nr = 0;
        }
    }

private:
    VlGlobal& m_g;
    qint16 m_nr = 0;
};

// The list position of record number nr, 0 when it is not live.
int positionVonSatz(VlGlobal& g, int nr)
{
    const Zeigerliste& L = liste(g);
    for (int p = 1; p <= L.Anzahl; ++p) {
        if (L.slot(p) == nr)
            return p;
    }
    return 0;
}

// Takes slot i out of a list's live part: the later live slots move up by one.
void slotEntfernen(Zeigerliste& L, int i)
{
    for (int k = i; k < L.Anzahl; ++k)
        L.Index[size_t(k)] = L.Index[size_t(k + 1)];
    L.Index[size_t(L.Anzahl)] = 0;
    --L.Anzahl;
}

// Takes the module at `position` out of the list order: the later live slots move up; its
// record number goes into the first slot behind the live part, so it is the first reused.
void freigeben(Zeigerliste& L, int position)
{
    const int nr = L.slot(position);
    const int letzter = L.Anzahl;
    slotEntfernen(L, position);
    L.Index[size_t(letzter)] = qint16(-nr);
}

// Gives up a change begun on the orders without saving them.
void aenderungAufgeben(VlGlobal& g) { AenderungBeenden(g, ZeigerDateiPfad(g, ZeigerArt::Bemerk)); }

// Saves BemerkSl.PNT; with no live module the file is emptied so it names none.
bool slSpeichern(VlGlobal& g)
{
    Zeigerliste& S = slListe(g);
    if (S.Anzahl > 0)
        return BemSlZeigerSpeichern(g);
    const QString pfad = ZeigerDateiPfad(g, ZeigerArt::BemerkSl);
    QString fehler;
    while (!DateiErsetzen(pfad, QByteArray(), &fehler)) {
        if (msgBox(QStringLiteral("Datei ") + pfad + QStringLiteral(" kann nicht geschrieben werden.\r\n") + fehler,
                   QStringLiteral("Disk Error"), MsgIcon::Critical, MsgButtons::RetryCancel)
            != MsgAnswer::Retry)
            return false;
    }
    return true;
}

// Begins a change of both orders on what is on disk (another program may have changed them
// since they were read here); the write lock is held until they are saved or loaded again.
// `position` follows its module. False when the lock was refused or the module is gone.
bool aenderungBeginnen(VlGlobal& g, int& position)
{
    const int nr = liste(g).slot(position);
    if (!ZeigerAenderungBeginnen(g, ZeigerArt::Bemerk))
        return false;
    const Zeigerliste& L = liste(g);
    for (int i = 1; i <= L.Anzahl; ++i) {
        if (L.slot(i) == nr) {
            position = i;
            return true;
        }
    }
    aenderungAufgeben(g);
    return false;
}

// A change of both orders at the module at `position` (which follows it): begun on what is on
// disk under the write lock, refused while either order is locked as damaged, with the order
// before it kept so that abschliessen moves the pupils' references to the order after it.
class Umordnung {
public:
    Umordnung(VlGlobal& g, int& position, Dateizugriff* fs)
    {
        if (!aenderungBeginnen(g, position))
            return;
        if (liste(g).Gesperrt || slListe(g).Gesperrt) {
            aenderungAufgeben(g);
            return;
        }
        m_vorher = BemerkFolge::aufnehmen(g);
        m_aenderung.emplace(g, fs);
    }
    bool begonnen() const { return m_aenderung && m_aenderung->begonnen(); }
    bool abschliessen(bool ok) { return m_aenderung->abschliessen(m_vorher, ok); }
    bool satzDazunehmen(int nr, const QByteArray& roh) { return m_aenderung->satzDazunehmen(nr, roh); }

private:
    BemerkFolge m_vorher;
    std::optional<BausteinOrdnungsAenderung> m_aenderung;
};

// Saves both orders and loads them again; on a failure the lists are reloaded from the
// files as they are, so memory never claims what the disk does not hold.
bool beideSpeichern(VlGlobal& g)
{
    const bool ok = BemZeigerSpeichern(g) && slSpeichern(g);
    BemZeigerLaden(g);
    BemSlZeigerLaden(g);
    return ok;
}

void schluesselExistiert()
{
    msgBox(QStringLiteral("Schluessel existiert schon!"), kTitel);
}

} // namespace

bool BemerkOrdnungenSpeichern(VlGlobal& g) { return beideSpeichern(g); }

// --- Form choice ---

bool IstMaennlich(const SchuelerSatz& schueler)
{
    return schueler.text(SchuelerSatz::GESCHLECHT) == QLatin1String("M");
}

QString BausteinForm(const BemerkSatz& s, bool maennlich, const QString& formZeichen, const QString& vorigesEnde)
{
    const QString m1 = form(s, BemerkSatz::BEM_MAENNLICH1);
    // A chosen form without text gives the module's other form of the sex, and a girl's
    // module with neither the male form as below: a module the teacher put on the card never
    // vanishes from it.
    if (formZeichen == QLatin1String("<") || formZeichen == QLatin1String(">")) {
        const QString erste = maennlich ? m1 : form(s, BemerkSatz::BEM_WEIBLICH1);
        const QString zweite = form(s, maennlich ? BemerkSatz::BEM_MAENNLICH2 : BemerkSatz::BEM_WEIBLICH2);
        const bool vorn = formZeichen == QLatin1String("<");
        if (!(vorn ? erste : zweite).isEmpty())
            return vorn ? erste : zweite;
        if (!(vorn ? zweite : erste).isEmpty())
            return vorn ? zweite : erste;
    }

    const bool satzzeichen = vorigesEnde == QLatin1String(",") || vorigesEnde == QLatin1String(".")
        || vorigesEnde == QLatin1String(";") || vorigesEnde == QLatin1String("!");
    if (maennlich) {
        if (satzzeichen) {
            const QString m2 = form(s, BemerkSatz::BEM_MAENNLICH2);
            if (!m2.isEmpty())
                return m2;
        }
        return m1;
    }
    if (satzzeichen) {
        const QString w2 = form(s, BemerkSatz::BEM_WEIBLICH2);
        if (!w2.isEmpty())
            return w2;
    }
    const QString w1 = form(s, BemerkSatz::BEM_WEIBLICH1);
    return w1.isEmpty() ? m1 : w1;
}

// --- Reading ---

qint16& BemerkPos(VlGlobal& g) { return liste(g).Pos; }

int BemerkAnzahl(VlGlobal& g) { return liste(g).Anzahl; }

bool BausteinLesen(VlGlobal& g, int position)
{
    const Zeigerliste& L = liste(g);
    const int nr = position >= 1 && position <= L.Anzahl ? L.slot(position) : 0;
    if (nr < 1) {
        g.AktBemerk.leeren();
        return false;
    }
    BemerkDatei d(g);
    if (!d.lesen(nr, g.AktBemerk) || g.AktBemerk.geloescht()) {
        g.AktBemerk.leeren();
        return false;
    }
    return true;
}

void Baustein(VlGlobal& g, int position, const QString& vorigesEnde, const QString& formZeichen, QString& text)
{
    if (!BausteinLesen(g, position)) {
        text.clear();
        return;
    }
    text = BausteinForm(g.AktBemerk, IstMaennlich(g.AktSchueler), formZeichen, vorigesEnde);
}

BausteinLeser::BausteinLeser(VlGlobal& g) : m_g(g)
{
    m_datei.oeffnen(bemerkPfad(g), BemerkSatz::Laenge, true);
}

bool BausteinLeser::lesen(int position, BemerkSatz& s)
{
    const Zeigerliste& L = liste(m_g);
    const int nr = position >= 1 && position <= L.Anzahl ? L.slot(position) : 0;
    if (nr < 1 || !m_datei.istOffen() || !m_datei.lesen(nr, s) || s.geloescht()) {
        s.leeren();
        return false;
    }
    return true;
}

QString BZ2BS(VlGlobal& g, int position)
{
    if (!BausteinLesen(g, position))
        return QString();
    return textwerk::trim(g.AktBemerk.text(BemerkSatz::BEM_SCHLUESSEL));
}

int BausteinPosition(VlGlobal& g, const QString& schluessel)
{
    QString k = auf6(schluessel);
    const int r = BemSlSuchen(g, k);
    if (r < 1)
        return 0;
    const int nr = slListe(g).slot(r);
    if (nr < 1 || g.AktBemerk.geloescht())
        return 0;
    // The module's place in the list order; a key order out of step with the list order
    // finds nothing rather than another module.
    const int p = positionVonSatz(g, nr);
    if (p < 1)
        g.AktBemerk.leeren();
    return p;
}

int BausteinSuche::position(const QString& schluessel)
{
    QString k = auf6(schluessel);
    const int r = BemSlSuchen(m_g, k);
    if (r < 1)
        return 0;
    const int nr = slListe(m_g).slot(r);
    if (nr < 1 || m_g.AktBemerk.geloescht())
        return 0;
    if (m_posVonSatz.empty()) {
        const Zeigerliste& L = liste(m_g);
        m_posVonSatz.assign(size_t(std::max<int>(L.Max, 0)) + 1, 0);
        for (int p = 1; p <= L.Anzahl; ++p) {
            const int n = L.slot(p);
            if (n >= 1 && n < int(m_posVonSatz.size()) && m_posVonSatz[size_t(n)] == 0)
                m_posVonSatz[size_t(n)] = p;
        }
    }
    const int p = nr < int(m_posVonSatz.size()) ? m_posVonSatz[size_t(nr)] : 0;
    if (p < 1)
        m_g.AktBemerk.leeren();
    return p;
}

// --- Changes ---

bool SchluesselVorhanden(VlGlobal& g, const QString& schluessel, int ausser)
{
    QString k = auf6(schluessel);
    const QString gefaltet = UmlauteKopie(k);
    int r = BemSlSuchen(g, k);
    if (r < 1)
        return false;
    const int ausserNr = ausser >= 1 ? liste(g).slot(ausser) : 0;
    const Zeigerliste& S = slListe(g);
    BemerkDatei d(g);
    BemerkSatz s;
    for (; r <= S.Anzahl; ++r) {
        const int nr = S.slot(r);
        if (!d.lesen(nr, s))
            return false;
        if (UmlauteKopie(s.text(BemerkSatz::BEM_SCHLUESSEL)) != gefaltet)
            return false;
        if (nr != ausserNr && !s.geloescht())
            return true;
    }
    return false;
}

bool BemerkSlNeuAufbauen(VlGlobal& g)
{
    Zeigerliste& L = liste(g);
    Zeigerliste& S = slListe(g);
    const qint16 pos = L.Pos;
    S.leeren();
    {
        BemerkDatei d(g);
        if (!d.offen())
            return false;
        for (int p = 1; p <= L.Anzahl; ++p) {
            const int nr = L.slot(p);
            if (!d.lesen(nr, g.AktBemerk))
                return false;
            L.Pos = qint16(nr); // BemSlEinordnen inserts the number held in BemerkPos
            if (!BemSlEinordnen(g)) {
                L.Pos = pos;
                return false;
            }
        }
        S.Max = S.Anzahl;
    }
    L.Pos = pos;
    const bool ok = slSpeichern(g);
    BemSlZeigerLaden(g);
    return ok;
}

bool BausteinNeu(VlGlobal& g, const BemerkSatz& satz, Dateizugriff* fs)
{
    if (SchluesselVorhanden(g, satz.text(BemerkSatz::BEM_SCHLUESSEL))) {
        schluesselExistiert();
        return false;
    }
    const BemerkFolge vorher = BemerkFolge::aufnehmen(g);
    BausteinOrdnungsAenderung aenderung(g, fs);
    if (!aenderung.begonnen())
        return false;
    if (!BemNeuerSatz(g))
        return false;
    g.AktBemerk = satz;
    g.AktBemerk.setText(BemerkSatz::BEM_STATUS, QStringLiteral(" "));
    if (!aenderung.satzDazunehmen(liste(g).slot(liste(g).Pos), g.AktBemerk.roh())) {
        NeuerSatzZuruecknehmen(g, ZeigerArt::Bemerk);
        return false;
    }
    if (!BemEinordnen(g))
        return false;
    const int nr = liste(g).slot(liste(g).Pos);

    if (!BemZeigerSpeichern(g)) {
        BemZeigerLaden(g); // back to what the disk holds
        return false;
    }
    BemZeigerLaden(g);
    const bool slOk = BemerkSlNeuAufbauen(g);
    if (!aenderung.abschliessen(vorher, slOk))
        return false;
    BemerkPos(g) = qint16(positionVonSatz(g, nr));
    return true;
}

bool BausteinLoeschen(VlGlobal& g, int position, Dateizugriff* fs)
{
    Zeigerliste& L = liste(g);
    Zeigerliste& S = slListe(g);
    if (position < 1 || position > L.Anzahl || L.Gesperrt || S.Gesperrt)
        return false;
    Umordnung aenderung(g, position, fs);
    if (!aenderung.begonnen())
        return false;
    const int nr = L.slot(position);
    {
        BemerkDatei d(g);
        if (!d.lesen(nr, g.AktBemerk)) {
            aenderungAufgeben(g);
            return false;
        }
        g.AktBemerk.setText(BemerkSatz::BEM_STATUS, QStringLiteral("*"));
        if (!aenderung.satzDazunehmen(nr, g.AktBemerk.roh()) || !d.schreiben(nr, g.AktBemerk)) {
            aenderungAufgeben(g);
            return false;
        }
    }
    freigeben(L, position);

    // Key order: the module leaves it.
    int j = 0;
    for (int i = 1; i <= S.Anzahl; ++i) {
        if (S.slot(i) == nr) {
            j = i;
            break;
        }
    }
    bool ok = true;
    if (j > 0) {
        slotEntfernen(S, j);
        S.Max = S.Anzahl;
        ok = beideSpeichern(g);
    } else {
        // The key order did not hold it: it was out of step; build it anew.
        ok = BemZeigerSpeichern(g);
        BemZeigerLaden(g);
        ok = BemerkSlNeuAufbauen(g) && ok;
    }
    return aenderung.abschliessen(ok);
}

bool BausteinSchreiben(VlGlobal& g, int position, const BemerkSatz& satz, Dateizugriff* fs)
{
    Zeigerliste& L = liste(g);
    Zeigerliste& S = slListe(g);
    if (position < 1 || position > L.Anzahl)
        return false;
    const int nr = L.slot(position);
    BemerkSatz alt;
    {
        BemerkDatei d(g);
        if (!d.lesen(nr, alt))
            return false;
    }
    BemerkSatz neu = alt;
    for (int f : {BemerkSatz::BEM_SCHLUESSEL, BemerkSatz::BEM_GRUPPE, BemerkSatz::BEM_MAENNLICH1,
                  BemerkSatz::BEM_WEIBLICH1, BemerkSatz::BEM_MAENNLICH2, BemerkSatz::BEM_WEIBLICH2})
        neu.setBytes(f, satz.bytes(f));

    const bool neuOrdnen = BemSchluessel(neu) != BemSchluessel(alt) || BemSlSchluessel(neu) != BemSlSchluessel(alt);
    if (neuOrdnen && SchluesselVorhanden(g, neu.text(BemerkSatz::BEM_SCHLUESSEL), position)) {
        schluesselExistiert();
        return false;
    }
    if (!neuOrdnen) {
        BemerkDatei d(g);
        g.AktBemerk = neu;
        return d.schreiben(nr, neu);
    }
    if (L.Gesperrt || S.Gesperrt) {
        BemerkDatei d(g);
        g.AktBemerk = neu;
        return d.schreiben(nr, neu);
    }

    // A changed key or group: out of both orders, then in again where the new keys belong,
    // under the same record number.
    Umordnung aenderung(g, position, fs);
    if (!aenderung.begonnen())
        return false;
    freigeben(L, position);
    for (int i = 1; i <= S.Anzahl; ++i) {
        if (S.slot(i) == nr) {
            slotEntfernen(S, i);
            S.Max = S.Anzahl;
            break;
        }
    }
    bool ok = BemNeuerSatz(g); // takes back the number just freed
    if (ok && !aenderung.satzDazunehmen(nr, neu.roh())) {
        NeuerSatzZuruecknehmen(g, ZeigerArt::Bemerk);
        ok = false;
    }
    if (ok) {
        g.AktBemerk = neu;
        ok = BemEinordnen(g); // writes the record and puts it into the list order
    }
    if (ok) {
        BemerkDatei d(g); // BemSlEinordnen compares through the open file
        g.AktBemerk = neu;
        const qint16 pos = L.Pos;
        L.Pos = qint16(nr);
        ok = BemSlEinordnen(g);
        S.Max = S.Anzahl;
        L.Pos = pos;
    }
    if (!ok) {
        // Back to the orders on disk; the record itself is as the editor wrote it.
        BemZeigerLaden(g);
        BemSlZeigerLaden(g);
        return false;
    }
    ok = beideSpeichern(g);
    if (!aenderung.abschliessen(ok))
        return false;
    BemerkPos(g) = qint16(positionVonSatz(g, nr));
    g.AktBemerk = neu;
    return true;
}

qint64 BemerkDateiGroesse(const VlGlobal& g) { return std::max<qint64>(0, DateiGroesse(bemerkPfad(g))); }

} // namespace velto
