#include "lists/Klassenlauf.h"
#include "reporttext/Stapeldruck.h"

#include "lists/Klassenlisten.h"
#include "lists/Listenformat.h"
#include "lists/Listenkopf.h"
#include "render/Kartenordner.h"
#include "render/Laufbericht.h"
#include "render/ZeugnisDokument.h"
#include "render/ZeugnisDrucken.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/journal/OrdnerNamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Zeilenausgabe.h"

#include <QDir>
#include <QMap>

#include <utility>

namespace velto {

namespace {

// Grade averages and performance balance: one worker per pupil of whole classes, a page end
// after each class; nothing for single pupils.
class ListenJobImpl : public KlassenJob {
public:
    explicit ListenJobImpl(bool bilanz) : m_bilanz(bilanz) {}
    QString ungeeignet(const VlGlobal& g, QString& titel) const override
    {
        if (!m_bilanz || g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE) > 2)
            return QString();
        titel = QStringLiteral("Druck der Leistungsbilanz");
        return QString::fromUtf8("Nicht geeignet für 1./2. Jahrgangsstufe!");
    }
    bool schueler(VlGlobal& g, bool& erster, bool alle, qint16, qint16& abbruch) override
    {
        if (!alle)
            return true;
        const QString schulart = g.AktSchule.text(SchulSatz::S_SCHULART).trimmed();
        // The list's columns fit the paper in the font the run starts with, or in a smaller one.
        if (!m_eingepasst) {
            m_eingepasst = true;
            m_schriftVorher = ListenSchriftEinpassen(
                g, ListenBreite(schulart, m_bilanz ? ListenJob::Leistungsbilanz : ListenJob::Notendurchschnitte));
        }
        // A class may mix report kinds with different grade columns (a Realschule's leaving
        // reports beside its discharge reports), or subject tables in different slot orders:
        // the columns after the grades then move, or a grade would stand under another
        // subject's code; and the head names the report kind. A pupil whose columns or report
        // kind differ from the head's above him gets a head of his own.
        const int spalten = NotenSpalten(schulart, g.ZeugnisTeile[1]);
        const QStringList faecher = KopfFaecher(g);
        const QString art = ZeugnisartWort(g.ZeugnisTeile[1]);
        if (spalten != m_kopfSpalten || faecher != m_kopfFaecher || art != m_kopfArt)
            erster = true;
        m_kopfSpalten = spalten;
        m_kopfFaecher = faecher;
        m_kopfArt = art;
        if (m_bilanz)
            LeistungsBilanz(g, erster, abbruch);
        else
            NotenschnittListe(g, erster, abbruch, m_schnitt);
        return true;
    }
    bool klassenende(VlGlobal& g, qint16& abbruch) override
    {
        QString z(Seitenende);
        if (ListenZeileAusgeben(g, z) != 0)
            abbruch = -1;
        return true;
    }
    void laufende(VlGlobal&) override { ListenSchriftZurueck(std::exchange(m_schriftVorher, 0)); }

private:
    bool m_bilanz;
    double m_schnitt = 0;
    int m_kopfSpalten = -1; // grade columns of the last head printed
    QStringList m_kopfFaecher; // and the subject codes over them
    QString m_kopfArt;         // and the report kind it names
    bool m_eingepasst = false;
    double m_schriftVorher = 0; // the printer's font size before the run, when it was made smaller
};

// Report cards through the renderer.
class KartenJob : public KlassenJob {
public:
    KartenJob(KartenDienst& k, qint16 modus, AuftragQuelle auftrag) : m_k(k), m_modus(modus), m_auftrag(std::move(auftrag))
    {
    }
    bool schueler(VlGlobal& g, bool&, bool alle, qint16 druckPos, qint16& abbruch) override
    {
        render::DruckAuftrag a = m_auftrag ? m_auftrag(g) : render::DruckAuftrag{};
        // The notes of the cards and the cards not made are told once, when the run is over.
        a.hinweisSammlung = &m_hinweise;
        a.nichtErstellt = &m_nichtErstellt;
        // The older cards of the run's pupils go into one folder of the run per class.
        a.kartenordner = &m_kartenordner;
        a.laufbericht = &m_bericht;
        m_k.zeugnisDrucken(g, m_modus, druckPos, abbruch, a);
        if (m_modus == 0 && alle)
            m_k.neueSeite(g);
        // A failed print over whole classes stops the run as a failure, never as a finished batch.
        if (alle && g.zustand<Stapeldruck>().DruckLaeuft == 0 && m_modus >= 2) {
            abbruch = -1;
            return false;
        }
        return true;
    }
    bool sofortEnde(const VlGlobal& g, bool alle) const override
    {
        return !alle && m_modus >= 1 && g.zustand<Stapeldruck>().DruckLaeuft == 0;
    }
    QString fertigText() const override
    {
        return m_modus >= 1 ? QString::fromUtf8("Übertragung des Schülers fertig!") : QString();
    }
    void laufende(VlGlobal& g) override
    {
        // What the card folders have left to tell: cards moved aside for another's whose pupils
        // the run did not reach, and cards that stay although they are no pupil's of the run.
        for (const render::KartenNotiz& n : m_kartenordner.laufEnde()) {
            render::LaufZeile* z = nullptr;
            if (n.eindeutig) {
                z = &m_bericht.zeileFuer(n.fuer);
            } else {
                m_bericht.zeilen << render::LaufZeile{};
                z = &m_bericht.zeilen.last();
                z->wer = n.fuer;
                z->schueler = n.fuer ? render::KartenSchuelerName(*n.fuer) : QString();
            }
            z->aeltere << n.text;
            z->verschoben += n.verschoben;
            z->geblieben += n.geblieben;
            m_hinweise << z->schueler + QStringLiteral(": ") + n.text;
        }
        render::StapelMeldungenZeigen(g, m_nichtErstellt, m_hinweise, &m_bericht);
        m_nichtErstellt.clear();
        m_hinweise.clear();
        m_bericht = render::Laufbericht{};
    }

private:
    KartenDienst& m_k;
    qint16 m_modus;
    AuftragQuelle m_auftrag;
    QStringList m_hinweise, m_nichtErstellt;
    render::KartenordnerLauf m_kartenordner;
    render::Laufbericht m_bericht;
};

class EtikettenJob : public KlassenJob {
public:
    explicit EtikettenJob(KartenDienst& k) : m_k(k) {}
    bool schueler(VlGlobal& g, bool&, bool, qint16 druckPos, qint16& abbruch) override
    {
        // Sheets with the computed lower remark read the template table: a program folder that
        // cannot serve stops them once, before the first label, not at the first pupil who
        // happens to need it.
        if (!m_gefragt) {
            m_gefragt = true;
            if (AusgabeZustand(g).AusgabeGeraet[5] == -1
                && !render::ProgrammdateienDienen(g, abbruch, render::ProgrammdateienFuer::Bemerkungsetiketten))
                return false;
        }
        ++m_zaehler;
        m_k.bemerkListe(g, druckPos, abbruch, m_zaehler);
        // A sheet that does not fit the printer (told once) fails the run here, for every
        // further pupil would be refused alike.
        return abbruch == 0;
    }
    bool klassenende(VlGlobal& g, qint16&) override
    {
        m_k.neueSeite(g);
        m_zaehler = 0;
        return true;
    }

private:
    KartenDienst& m_k;
    qint16 m_zaehler = 0;
    bool m_gefragt = false; // whether the program folder's files were asked for this run
};

std::shared_ptr<KartenDienst>& dienstZeiger()
{
    static std::shared_ptr<KartenDienst> d = std::make_shared<KartenDienstFehlt>();
    return d;
}

} // namespace

QString NichtVerfuegbarMeldung() { return QString::fromUtf8("Diese Funktion ist noch nicht verfügbar."); }

void KartenDienstFehlt::zeugnisDrucken(VlGlobal& g, qint16, qint16&, qint16& abbruch, const render::DruckAuftrag&)
{
    msgBox(NichtVerfuegbarMeldung(), QStringLiteral("Klassenauswahl"), MsgIcon::Information);
    abbruch = -1;
    g.zustand<Stapeldruck>().DruckLaeuft = 0;
}

void KartenDienstFehlt::bemerkListe(VlGlobal&, qint16&, qint16& abbruch, qint16&)
{
    msgBox(NichtVerfuegbarMeldung(), QStringLiteral("Klassenauswahl"), MsgIcon::Information);
    abbruch = -1;
}

KartenDienst& kartenDienst() { return *dienstZeiger(); }

void setKartenDienst(std::shared_ptr<KartenDienst> dienst)
{
    dienstZeiger() = dienst ? std::move(dienst) : std::make_shared<KartenDienstFehlt>();
}

std::unique_ptr<KlassenJob> JobFuer(KlassenJobNr nr, KartenDienst& karten, AuftragQuelle auftrag)
{
    switch (nr) {
    case KlassenJobNr::Zeilendruck: return std::make_unique<KartenJob>(karten, 0, auftrag);
    case KlassenJobNr::Etiketten: return std::make_unique<EtikettenJob>(karten);
    case KlassenJobNr::Notendurchschnitte: return std::make_unique<ListenJobImpl>(false);
    case KlassenJobNr::Leistungsbilanz: return std::make_unique<ListenJobImpl>(true);
    case KlassenJobNr::Vorschau: return std::make_unique<KartenJob>(karten, 1, auftrag);
    case KlassenJobNr::Pdf: return std::make_unique<KartenJob>(karten, 2, auftrag);
    case KlassenJobNr::Blanko: return std::make_unique<KartenJob>(karten, 3, auftrag);
    case KlassenJobNr::Modus4: return std::make_unique<KartenJob>(karten, 4, auftrag);
    case KlassenJobNr::Bemerkungen: break;
    }
    return nullptr;
}

QString ListenAuftrag(int job)
{
    switch (KlassenJobNr(job)) {
    case KlassenJobNr::Etiketten: return QStringLiteral("Etiketten");
    case KlassenJobNr::Notendurchschnitte: return QStringLiteral("Notendurchschnitte");
    case KlassenJobNr::Leistungsbilanz: return QStringLiteral("Leistungsbilanz");
    case KlassenJobNr::Bemerkungen: return QStringLiteral("Bemerkungen");
    default: return QString();
    }
}

QString LaufDateiname(const QString& auftrag, const QStringList& klassen)
{
    QStringList teile{auftrag};
    if (klassen.size() > LaufNameKlassen)
        teile << klassen.first().trimmed() << QStringLiteral("bis") << klassen.last().trimmed();
    else
        for (const QString& k : klassen)
            teile << k.trimmed();
    return teile.join(QLatin1Char('_'));
}

QString PdfLaufText(const QStringList& ordner)
{
    QStringList folge;
    QMap<QString, int> anzahl;
    for (const QString& o : ordner) {
        if (o.isEmpty())
            continue;
        if (!anzahl.contains(o))
            folge << o;
        ++anzahl[o];
    }
    if (folge.isEmpty())
        return QString::fromUtf8("Kein Zeugnis als PDF-Datei gespeichert.");
    QStringList teile;
    for (const QString& o : folge) {
        const int n = anzahl.value(o);
        teile << (n == 1 ? QStringLiteral("1 Zeugnis") : QStringLiteral("%1 Zeugnisse").arg(n))
                     + QStringLiteral(" in Ordner ") + QDir::toNativeSeparators(o);
    }
    return teile.join(QStringLiteral("\n")) + QStringLiteral(" gespeichert.");
}

QString FortschrittZeile(const VlGlobal& g)
{
    const SchuelerSatz& s = g.AktSchueler;
    return s.text(SchuelerSatz::KLASSE) + s.text(SchuelerSatz::FAMILIENNAME).trimmed() + QLatin1Char(' ')
        + s.text(SchuelerSatz::RUFNAME).trimmed();
}

namespace {

enum class Schritt { Weiter, Stopp, Verweigert, Fehler, Offen };

// The pupil list of the class at directory position `klasse` as the current class list;
// its pupil count, or -1 when it cannot be read.
int klasseLesen(VlGlobal& g, int klasse)
{
    if (klasse < 1 || klasse > g.KlVerzAnzahl || size_t(klasse) >= g.KlVerzSatzNr.size())
        return -1;
    qint16 anzahl = 0;
    KlOrdnung ordnung;
    if (!KlListeLesen(g, g.KlVerzSatzNr[size_t(klasse)], anzahl, ordnung, g.KlListeCodes))
        return -1;
    g.KlSchuelerAnz = anzahl;
    for (int j = 1; j <= anzahl; ++j)
        g.KlSchuelerSatzNr[size_t(j)] = g.KlListeCodes[size_t(j)];
    return anzahl;
}

// One pupil: read, skipped when he has left, checked, handed to the job.
Schritt einSchueler(VlGlobal& g, int pos, KlassenJob& job, bool& erster, bool alle, qint16& abbruch,
                    const LaufFortschritt& f)
{
    // A run holds no lock: each card opens the files it reads anew, which another workstation
    // may have replaced since the last one.
    KlammerDateienLoslassen();
    g.KlSchuelerPos = qint16(pos);
    const qint16 druckPos = qint16(pos);
    if (!SchuelerLesen(g, qint16(pos)))
        return Schritt::Fehler;
    if (g.AktSchueler.zahl(SchuelerSatz::AUSTRITT) != 0)
        return Schritt::Weiter;
    QString titel;
    const QString meldung = alle ? job.ungeeignet(g, titel) : QString();
    if (!meldung.isEmpty()) {
        msgBox(meldung, titel, MsgIcon::Critical);
        abbruch = -1;
        return Schritt::Verweigert;
    }
    if (f && !f(FortschrittZeile(g))) {
        abbruch = -1;
        return Schritt::Stopp;
    }
    g.KlSchuelerPos = 0;
    abbruch = 0;
    const bool ok = job.schueler(g, erster, alle, druckPos, abbruch);
    if (job.sofortEnde(g, alle))
        return Schritt::Offen;
    if (f)
        f(job.fertigText());
    if (!ok)
        return Schritt::Fehler;
    return abbruch != 0 ? Schritt::Stopp : Schritt::Weiter;
}

} // namespace

QString ErsterVerweigert(VlGlobal& g, const LaufAuswahl& a, const KlassenJob& job, QString& titel)
{
    if (a.modus != 1)
        return QString();
    bool erste = true;
    for (int klasse : a.klassen) {
        const int anzahl = klasseLesen(g, klasse);
        if (anzahl < 0)
            return QString();
        for (int j = erste ? qMax(1, a.startSchueler) : 1; j <= anzahl; ++j) {
            if (!SchuelerLesen(g, qint16(j)))
                return QString();
            if (g.AktSchueler.zahl(SchuelerSatz::AUSTRITT) == 0)
                return job.ungeeignet(g, titel);
        }
        erste = false;
    }
    return QString();
}

LaufEnde KlassenLauf(VlGlobal& g, const LaufAuswahl& a, KlassenJob& job, qint16& abbruch,
                     const LaufFortschritt& fortschritt, const LaufStand& stand)
{
    abbruch = 0;
    // The data folder is read once for the run, not once per file looked for.
    const OrdnerIndexKlammer ordnerIndex;
    // The cards of a run share their templates: each is read and checked once.
    render::VorlagenVorrat vorlagen;
    // The lists read a pupil's subject table only when its code is not the previous pupil's.
    ListenTabellenLauf tabellen(g);
    Schritt ende = Schritt::Weiter;
    constexpr int jeKlasse = 1000;
    auto melden = [&stand](int erledigt, int gesamt) {
        if (stand)
            stand(erledigt, gesamt);
    };
    if (a.modus == 1) {
        bool erste = true;
        const int gesamt = int(a.klassen.size()) * jeKlasse;
        int klassenNr = 0;
        for (int klasse : a.klassen) {
            const int anzahl = klasseLesen(g, klasse);
            if (anzahl < 0) {
                ende = Schritt::Fehler;
                break;
            }
            const int start = erste ? qMax(1, a.startSchueler) : 1;
            erste = false;
            bool kopf = true;
            for (int j = start; j <= anzahl && ende == Schritt::Weiter; ++j) {
                melden(klassenNr * jeKlasse + (j - start) * jeKlasse / qMax(1, anzahl - start + 1), gesamt);
                ende = einSchueler(g, j, job, kopf, true, abbruch, fortschritt);
            }
            melden(++klassenNr * jeKlasse, gesamt);
            if (ende == Schritt::Offen) {
                job.laufende(g);
                return LaufEnde::Offen;
            }
            // The class end also follows a stopped pupil loop; a refused grade level and a
            // failure go straight to the closing steps.
            if (ende == Schritt::Weiter || ende == Schritt::Stopp) {
                if (!job.klassenende(g, abbruch))
                    ende = Schritt::Fehler;
            }
            if (ende == Schritt::Weiter && abbruch == 0 && job.beendet())
                break;
            if (ende != Schritt::Weiter || abbruch != 0) {
                if (ende == Schritt::Weiter)
                    ende = Schritt::Stopp;
                break;
            }
        }
    } else if (a.modus == 0) {
        bool kopf = true;
        int erledigt = 0;
        for (int pos : a.schueler) {
            melden(erledigt++, int(a.schueler.size()));
            const Schritt s = einSchueler(g, pos, job, kopf, false, abbruch, fortschritt);
            if (s == Schritt::Offen) {
                job.laufende(g);
                return LaufEnde::Offen;
            }
            if (s == Schritt::Fehler) {
                ende = s;
                break;
            }
        }
        if (ende == Schritt::Weiter)
            melden(erledigt, int(a.schueler.size()));
    }
    // Closing steps: whatever ended the run, the job finishes what it collected, the printer
    // job ends and a text file is closed.
    job.laufende(g);
    AusgabeAbschliessen(g);
    if (AusgabeZustand(g).AusgabeGeraet[1] == EinheitDatei)
        AusgabeZustand(g).AusgabeGeraet[3] = 0;
    if (ende == Schritt::Fehler) {
        abbruch = -1;
        return LaufEnde::Fehler;
    }
    if (ende != Schritt::Weiter || abbruch != 0) {
        abbruch = -1;
        return LaufEnde::Abgebrochen;
    }
    return LaufEnde::Fertig;
}

} // namespace velto
