#include "render/ZeugnisDokument.h"
#include "render/Vorlagen.h"
#include "platform/richtext/DocumentFiles.h"

#include <QTextCursor>
#include <QTextDocumentFragment>
#include <algorithm>
#include <array>
#include <utility>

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

} // namespace

// A checked template with the contents of its flows, taken out once for all its copies.
struct VorlagenVorrat::Vorlage {
    richtext::Document dokument;
    std::map<int, QTextDocumentFragment> inhalte; // Haupttext, the header and footer kinds
    std::optional<QList<Notenplatz>> notenplaetze;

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

richtext::Result SpeicherDokument::ladeVorlage(const QString& pfad, const QString& titel)
{
    m_titel = titel;
    if (VorlagenVorrat* vorrat = VorlagenVorrat::aktiv())
        return vorrat->kopieren(pfad, m_dokument);
    return lesen(m_dokument, pfad);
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
