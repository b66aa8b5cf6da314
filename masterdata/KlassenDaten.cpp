#include "masterdata/KlassenDaten.h"

#include "masterdata/Feldtabelle.h"
#include "masterdata/SchuelerDaten.h"
#include "masterdata/Zugriff.h"
#include "records/Dateinamen.h"
#include "records/dienste/Feldpruefung.h"
#include "records/dienste/Klassen.h"
#include "records/Maske.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/ZeugnisDienste.h"
#include "reporttext/Bemerkungsdateien.h"

#include <QSet>

namespace velto {

namespace {

using K = KlassenSatz;

// Box 0, the class name, is the directory's name and goes to both places; the editor
// writes it itself.
constexpr Feldweg W = Feldweg::Wert;
const Feldbindung kKlassenBoxen[] = {
    {1, K::K_JAHRGANGSSTUF, Feldweg::Zahl}, {2, K::K_ART, W},          {3, K::K_STAMMRAUM, W},
    {4, K::K_UNTERR_ART, W},                {5, K::K_LEITUNG, W},      {6, K::K_LEITUNG_TITEL, W},
    {7, K::K_LEITER_GESCHL, W},             {8, K::K_ZEUGNISNAME, W},  {9, K::K_ZEUGNISDATUM, Feldweg::Datum},
};

QString klalistnPfad(const VlGlobal& g) { return DateiImOrdner(g.DatPfad, QStringLiteral("KLALISTN.PNT")); }

bool klasseLesen(VlGlobal& g, int pos, KlassenSatz& k)
{
    if (pos < 1 || pos > g.KlVerzAnzahl || size_t(pos) >= g.KlVerzSatzNr.size())
        return false;
    return stamm::lesenOffen(g, g.DateiNrKLALISTN, klalistnPfad(g), g.KlVerzSatzNr[size_t(pos)], k);
}

QList<int> listeVon(const KlassenSatz& k)
{
    QList<int> l;
    const int n = qBound(0, int(k.zahl(K::L_ANZAHL)), int(K::MaxSchueler));
    for (int i = 1; i <= n; ++i)
        l << k.satzNr(i);
    return l;
}

} // namespace

bool KlassennameGleich(const QString& neu, const QString& alt)
{
    return AufBreite(neu, 8) == AufBreite(alt, 8);
}

bool ZeigeKlasse(VlGlobal& g, int pos, KlassenMaske& m)
{
    if (!klasseLesen(g, pos, g.AktKlasse))
        return false;
    const KlassenSatz& k = g.AktKlasse;
    m.cFieldData[0] = g.KlVerzName[size_t(pos)];
    FelderInBoxen(k, kKlassenBoxen, m.cFieldData);
    m.Unterzeichner = k.unterzeichner();
    m.Ordnung = k.zahl(K::L_ORDNUNG) == 255 ? 0 : 1;
    return true;
}

QStringList KlassenUnterzeichner(VlGlobal& g)
{
    stamm::lesenOffen(g, g.DateiNrALDATZ, DateiImOrdner(g.DatPfad, QStringLiteral("ALDATZ.DAT")), 1, g.AktSchule);
    QStringList namen;
    for (int f : {int(SchulSatz::S_Z_UNTERZ1), int(SchulSatz::S_Z_UNTERZ2), int(SchulSatz::S_Z_UNTERZ3),
                  int(SchulSatz::S_Z_UNTERZ4), int(SchulSatz::S_Z_UNTERZ5)})
        namen << g.AktSchule.wert(f);
    return namen;
}

bool SchreibeKlasse(VlGlobal& g, int pos, const KlassenMaske& m, const KlassenMaske* gezeigt)
{
    if (gezeigt && m == *gezeigt)
        return true;
    // The whole record is written back, its pupil list included: read and written under the
    // write lock, so that a pupil another program files meanwhile is not dropped.
    if (!KlVerzSchreibbar(g))
        return false;
    const Schreibsperre sperre(g);
    if (!sperre)
        return false;
    KlassenSatz k;
    if (!klasseLesen(g, pos, k))
        return false;
    const QString name = AufBreite(m.cFieldData[0], 8);
    if (!gezeigt || m.cFieldData[0] != gezeigt->cFieldData[0]) {
        g.KlVerzName[size_t(pos)] = name;
        k.setText(K::K_NAME, name);
    }
    BoxenInFelder(m.cFieldData, kKlassenBoxen, k, HeutigesDatum(g), gezeigt ? &gezeigt->cFieldData : nullptr);
    // A blank signatory byte shows the first option; it stays blank unless another is chosen.
    if (m.Unterzeichner >= 0 && m.Unterzeichner <= 4 && (!gezeigt || m.Unterzeichner != gezeigt->Unterzeichner))
        k.setText(K::K_UNTERZEICHNER, QString::number(m.Unterzeichner));
    if (!stamm::schreibenOffen(g, g.DateiNrKLALISTN, klalistnPfad(g), g.KlVerzSatzNr[size_t(pos)], k))
        return false;
    g.AktKlasse = k;

    // The pupil list is sorted only when the user chose the other order.
    const int gespeichert = k.zahl(K::L_ORDNUNG) == 255 ? 0 : 1;
    if (m.Ordnung == gespeichert || (m.Ordnung != 0 && m.Ordnung != 1))
        return true;
    const QList<int> vorher = listeVon(k);
    if (!KlasseSchueler(g, qint16(m.Ordnung), qint16(pos)))
        return false;
    KlassenSatz sortiert;
    if (!klasseLesen(g, pos, sortiert))
        return false;
    g.AktKlasse = sortiert;
    // Remark files are named by list position: they move with their pupils.
    return BemerkungsdateienNachListe(g, name, vorher, listeVon(sortiert));
}

// --- Class order ------------------------------------------------------------------------

const QString KlassenOrdnung::EndEintrag = QString(9, QLatin1Char(' '));

void KlassenOrdnung::laden(const VlGlobal& g)
{
    eintraege.clear();
    for (int i = 1; i <= g.KlVerzAnzahl && size_t(i) < g.KlVerzName.size(); ++i)
        eintraege << AufBreite(g.KlVerzName[size_t(i)], 8) + QLatin1Char(' ') +
                         QString::number(i).rightJustified(3, QLatin1Char(' '));
    eintraege << EndEintrag;
    auswahl = 0;
    aufgenommen = false;
    aufgenommenEintrag.clear();
}

void KlassenOrdnung::okOderDoppelklick()
{
    const int a = qBound(0, auswahl, int(eintraege.size()) - 1);
    if (aufgenommen) {
        eintraege.insert(a, aufgenommenEintrag);
        aufgenommenEintrag.clear();
        aufgenommen = false;
        auswahl = a;
        return;
    }
    if (eintraege.at(a) == EndEintrag) {
        auswahl = 0;
        return;
    }
    aufgenommenEintrag = eintraege.takeAt(a);
    aufgenommen = true;
    auswahl = a;
}

bool KlassenOrdnung::ziehen(int von, int nach)
{
    const int ende = int(eintraege.size()) - 1; // the end entry
    if (aufgenommen || von < 0 || von >= ende || nach < 0)
        return false;
    const QString e = eintraege.takeAt(von);
    // The end entry stays last: a drop at or below it puts the class in front of it.
    const int ziel = qMin(nach, ende - 1);
    eintraege.insert(ziel, e);
    auswahl = ziel;
    return true;
}

QList<int> KlassenOrdnung::ordnung(int klassenAnzahl) const
{
    if (aufgenommen || eintraege.size() != klassenAnzahl + 1 || eintraege.last() != EndEintrag)
        return {};
    QList<int> o;
    QSet<int> gesehen;
    for (int i = 0; i < klassenAnzahl; ++i) {
        bool ok = false;
        const int p = eintraege.at(i).mid(9, 3).trimmed().toInt(&ok);
        if (!ok || p < 1 || p > klassenAnzahl || gesehen.contains(p))
            return {};
        gesehen.insert(p);
        o << p;
    }
    return o;
}

bool KlassenOrdnung::speichern(VlGlobal& g) const
{
    const int n = g.KlVerzAnzahl;
    const QList<int> o = ordnung(n);
    if (o.size() != n)
        return false;
    // An order nobody changed writes nothing: the directory keeps its bytes.
    bool unveraendert = true;
    for (int j = 1; j <= n; ++j)
        unveraendert = unveraendert && o.at(j - 1) == j;
    if (unveraendert)
        return true;
    g.KlVerzOrdnung.assign(size_t(n) + 1, 0);
    std::vector<QString> namen(size_t(n) + 1);
    std::vector<quint8> satzNr(size_t(n) + 1, 0), posNr(size_t(n) + 1, 0);
    for (int j = 1; j <= n; ++j) {
        const int alt = o.at(j - 1);
        g.KlVerzOrdnung[size_t(j)] = qint16(alt);
        namen[size_t(j)] = g.KlVerzName[size_t(alt)];
        satzNr[size_t(j)] = g.KlVerzSatzNr[size_t(alt)];
        posNr[size_t(j)] = quint8(j);
    }
    // The directory is written beside the old file and renamed over it, never deleted first.
    if (!KlVerzSchreiben(g, namen, satzNr, posNr, n))
        return false;
    return KlVerzLaden(g);
}

// --- Class pupil list -------------------------------------------------------------------

QString KlassenSchuelerText(VlGlobal& g, int pos)
{
    if (pos < 1 || pos > g.KlVerzAnzahl || size_t(pos) >= g.KlVerzSatzNr.size())
        return QString();
    qint16 anzahl = 0;
    KlOrdnung ordnung;
    KlListe codes{};
    if (!KlListeLesen(g, g.KlVerzSatzNr[size_t(pos)], anzahl, ordnung, codes))
        return QString();
    QString text;
    const QString pfad = ZeigerDatenPfad(g, ZeigerArt::DZSN);
    // The pupils' file opened once for the whole class.
    SatzDatei dzsn;
    for (int i = 1; i <= anzahl; ++i) {
        if (!stamm::lesenGehalten(dzsn, pfad, codes[size_t(i)], g.AktSchueler))
            break;
        text += SchuelerZeile(g.AktSchueler) + QStringLiteral("\r\n");
    }
    return text;
}

} // namespace velto
