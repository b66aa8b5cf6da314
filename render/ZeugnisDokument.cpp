#include "render/ZeugnisDokument.h"
#include "platform/journal/DateiLesen.h"
#include "render/Dateistand.h"
#include "render/Vorlagen.h"
#include "platform/richtext/DocumentFiles.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace velto::render {

namespace {

quint64 gelesen = 0;
VorlagenVorrat* innerster = nullptr;

richtext::Result lesen(richtext::Document& d, const QString& pfad)
{
    ++gelesen;
    // The template's own page geometry, taken before its one layout.
    return DateiLaden(d, pfad, richtext::FormatRtf, -1, richtext::PageGeometry::Stored);
}

constexpr int Haupttext = 0;
constexpr std::array<int, 4> KopfFussArten = {richtext::kopffuss::Kopf, richtext::kopffuss::KopfErsteSeite,
                                              richtext::kopffuss::Fuss, richtext::kopffuss::FussErsteSeite};

// The text, formats, fields and empty fields of a flow of the template into the flow of a
// document that shares its images and field numbers; nothing is laid out.
void flussKopieren(const QTextDocumentFragment& inhalt, const richtext::TextFlow& von, richtext::TextFlow& nach)
{
    auto qt = std::make_unique<richtext::SafeTextDocument>();
    qt->setUndoRedoEnabled(false);
    QTextCursor(qt.get()).insertFragment(inhalt);
    qt->setUndoRedoEnabled(true);
    nach.adoptDocument(std::move(qt));
    for (const richtext::TextFlow::EmptyField& e : von.emptyFields())
        nach.addEmptyField(e.id, e.position, e.format);
}

// A checked template with the contents of its flows, taken out once for all its copies.
struct GeleseneVorlage {
    richtext::Document dokument;
    std::map<int, QTextDocumentFragment> inhalte; // Haupttext, the header and footer kinds

    void inhalteNehmen()
    {
        inhalte[Haupttext] = richtext::wholeContent(dokument.body().qt());
        for (const int art : KopfFussArten)
            if (const richtext::TextFlow* f = std::as_const(dokument).kopfFuss(art))
                inhalte[art] = richtext::wholeContent(f->qt());
    }

    // A copy, page and all, without laying it out again: its layout comes when the card is
    // filled.
    void kopieren(richtext::Document& nach) const
    {
        const richtext::Document& von = dokument;
        richtext::Document kopie;
        kopie.copyPage(von);
        kopie.setDefaultTab(von.defaultTab());
        // Images and the field numbers still free, which the flows of a document share.
        *kopie.body().context() = *von.body().context();
        flussKopieren(inhalte.at(Haupttext), von.body(), kopie.body());
        for (const int art : KopfFussArten)
            if (const richtext::TextFlow* f = von.kopfFuss(art))
                flussKopieren(inhalte.at(art), *f, *kopie.kopfFuss(art));
        kopie.setKopfFussArten(von.KopfFussArten());
        kopie.setKopfFussAbstand(richtext::kopffuss::Kopf, von.KopfFussAbstand(richtext::kopffuss::Kopf));
        kopie.setKopfFussAbstand(richtext::kopffuss::Fuss, von.KopfFussAbstand(richtext::kopffuss::Fuss));
        for (const auto& [index, wert] : von.dokumentAttribute())
            kopie.setDokumentAttribut(index, wert);
        for (const richtext::Document::AnchoredImage& b : von.anchoredImages())
            kopie.addAnchoredImage(b);
        nach.takeContent(kopie, true);
    }
};

} // namespace

struct VorlagenVorrat::Vorlage : GeleseneVorlage {
    std::optional<QList<Notenplatz>> notenplaetze;
};

quint64 VorlagenGelesen() { return gelesen; }

VorlagenVorrat::VorlagenVorrat() : m_aussen(innerster) { innerster = this; }

VorlagenVorrat::~VorlagenVorrat() { innerster = m_aussen; }

VorlagenVorrat* VorlagenVorrat::aktiv() { return innerster; }

richtext::Result VorlagenVorrat::kopieren(const QString& pfad, richtext::Document& nach)
{
    std::unique_ptr<Vorlage>& platz = m_vorlagen[pfad];
    if (!platz) {
        auto v = std::make_unique<Vorlage>();
        if (const richtext::Result r = lesen(v->dokument, pfad); !r) {
            m_vorlagen.erase(pfad);
            return r;
        }
        v->inhalteNehmen();
        platz = std::move(v);
    }
    platz->kopieren(nach);
    return {};
}

std::optional<QList<Notenplatz>>* VorlagenVorrat::notenplaetze(const QString& pfad)
{
    const auto it = m_vorlagen.find(pfad);
    return it == m_vorlagen.end() || !it->second ? nullptr : &it->second->notenplaetze;
}

const QString& VorlagenVorrat::programmdateienFehler(const QString& prgPfad)
{
    if (!m_programmdateien)
        m_programmdateien = ProgrammdateienFehler(prgPfad);
    return *m_programmdateien;
}

void VorlagenVorrat::druckEinstellungen(VlGlobal& g)
{
    if (m_druck) {
        DruckEinstInGlobal(g, *m_druck);
        return;
    }
    DruckEinstLaden(g);
    m_druck = DruckEinstAusGlobal(g);
}

namespace {

// The templates of cards made outside a run (one pupil's card from the entry window, the
// class selection's single cards): each is read and checked once while its file stands as it
// stood, looked at (never opened) at every card, as the template table is kept. A file whose
// look changed, or whose last change is too recent for its stamps to tell a next one, has its
// bytes read again: the same bytes keep the template read, others are read as a new template.
// The few templates used last are kept.
class Vorlagenablage {
public:
    richtext::Result kopieren(const QString& pfad, richtext::Document& nach)
    {
        const QMutexLocker halten(&m_sperre);
        const Dateistand stand = dateistand(pfad, blickBeginn());
        auto it = std::find_if(m_vorlagen.begin(), m_vorlagen.end(), [&](const Eintrag& e) { return e.pfad == pfad; });
        if (!stand.da || !S_ISREG(stand.art)) {
            // What is no plain file is kept no longer: the reader says what stands there.
            if (it != m_vorlagen.end())
                m_vorlagen.erase(it);
            return lesen(nach, pfad);
        }
        if (it != m_vorlagen.end() && !(it->stand.sicher && it->stand.gleich(stand))) {
            const std::optional<QByteArray> summe = pruefsumme(pfad);
            if (summe && *summe == it->summe)
                it->stand = stand;
            else {
                m_vorlagen.erase(it);
                it = m_vorlagen.end();
            }
        }
        if (it == m_vorlagen.end()) {
            Eintrag e;
            e.pfad = pfad;
            e.stand = stand;
            // The bytes the template is read from, where its look may not tell a change.
            if (!stand.sicher) {
                const std::optional<QByteArray> summe = pruefsumme(pfad);
                if (!summe)
                    return lesen(nach, pfad);
                e.summe = *summe;
            }
            e.vorlage = std::make_unique<GeleseneVorlage>();
            if (const richtext::Result r = lesen(e.vorlage->dokument, pfad); !r)
                return r;
            e.vorlage->inhalteNehmen();
            if (m_vorlagen.size() >= Behalten)
                m_vorlagen.erase(m_vorlagen.begin());
            m_vorlagen.push_back(std::move(e));
            it = m_vorlagen.end() - 1;
        } else if (it + 1 != m_vorlagen.end()) {
            // The template used last goes last: the first is the one given up for a new one.
            std::rotate(it, it + 1, m_vorlagen.end());
            it = m_vorlagen.end() - 1;
        }
        it->vorlage->kopieren(nach);
        return {};
    }

private:
    static constexpr size_t Behalten = 4;
    struct Eintrag {
        QString pfad;
        Dateistand stand;
        QByteArray summe; // of the bytes read, where the look was not settled
        std::unique_ptr<GeleseneVorlage> vorlage;
    };

    // A checksum of the file's bytes, read in pieces through the plain-file reader within the
    // bound of a document; none where it cannot be read whole.
    static std::optional<QByteArray> pruefsumme(const QString& pfad)
    {
        const richtext::ReadLimits grenzen;
        StueckweiseDatei datei(pfad, grenzen.maxInputBytes);
        QCryptographicHash summe(QCryptographicHash::Sha256);
        std::vector<char> stueck(size_t(1) << 16);
        qsizetype n = 0;
        while ((n = datei.lesen(stueck.data(), qsizetype(stueck.size()))) > 0)
            summe.addData(QByteArrayView(stueck.data(), n));
        if (datei.zustand() != GeleseneDatei::Gelesen)
            return std::nullopt;
        return summe.result();
    }

    QMutex m_sperre;
    std::vector<Eintrag> m_vorlagen; // the one used last at the end
};

Vorlagenablage& ablage()
{
    static Vorlagenablage a;
    return a;
}

} // namespace

richtext::Result SpeicherDokument::ladeVorlage(const QString& pfad, const QString& titel)
{
    m_titel = titel;
    if (VorlagenVorrat* vorrat = VorlagenVorrat::aktiv())
        return vorrat->kopieren(pfad, m_dokument);
    return ablage().kopieren(pfad, m_dokument);
}

void RaenderVerschieben(richtext::Document& d, double randObenCm, double randLinksCm)
{
    // Each margin is read at the moment it is compared or changed.
    auto schiebe = [](double versatz, auto holeA, auto setzeA, auto holeB, auto setzeB) {
        if (versatz == 0)
            return;
        if (-versatz > holeA())
            versatz = -holeA();
        if (versatz > holeB())
            versatz = holeB();
        // One whole offset for both margins, so that the text width stays as it was.
        const int v = qRound(versatz);
        setzeA(int(holeA()) + v);
        setzeB(int(holeB()) - v);
    };
    schiebe(
        randLinksCm * 567.0, [&] { return double(d.RandLinks()); }, [&](int v) { d.setRandLinks(v); },
        [&] { return double(d.RandRechts()); }, [&](int v) { d.setRandRechts(v); });
    const int oben = d.RandOben();
    schiebe(
        randObenCm * 567.0, [&] { return double(d.RandOben()); }, [&](int v) { d.setRandOben(v); },
        [&] { return double(d.RandUnten()); }, [&](int v) { d.setRandUnten(v); });
    // The header and the footer go with the text (the head of the pages after the first stands
    // in the top margin).
    if (const int v = d.RandOben() - oben; v != 0 && d.KopfFussArten() != 0) {
        d.setKopfFussAbstand(richtext::kopffuss::Kopf, std::max(0, d.KopfFussAbstand(richtext::kopffuss::Kopf) + v));
        d.setKopfFussAbstand(richtext::kopffuss::Fuss, std::max(0, d.KopfFussAbstand(richtext::kopffuss::Fuss) - v));
    }
}

} // namespace velto::render
