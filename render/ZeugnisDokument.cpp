#include "render/ZeugnisDokument.h"
#include "platform/richtext/DocumentFiles.h"

#include <QTextCursor>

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

// The text, formats, fields and empty fields of a flow into another flow of a document that
// shares the same images and field numbers; nothing is laid out.
void flussKopieren(const richtext::TextFlow& von, richtext::TextFlow& nach)
{
    auto qt = std::make_unique<richtext::SafeTextDocument>();
    qt->setUndoRedoEnabled(false);
    QTextCursor(qt.get()).insertFragment(richtext::wholeContent(von.qt()));
    qt->setUndoRedoEnabled(true);
    nach.adoptDocument(std::move(qt));
    for (const richtext::TextFlow::EmptyField& e : von.emptyFields())
        nach.addEmptyField(e.id, e.position, e.format);
}

// A copy of a loaded document, page and all, without laying it out again: its layout comes
// when the card is filled.
void kopieren(const richtext::Document& von, richtext::Document& nach)
{
    richtext::Document kopie;
    kopie.copyPage(von);
    kopie.setDefaultTab(von.defaultTab());
    // Images and the field numbers still free, which the flows of a document share.
    *kopie.body().context() = *von.body().context();
    flussKopieren(von.body(), kopie.body());
    for (const int art : {richtext::kopffuss::Kopf, richtext::kopffuss::KopfErsteSeite, richtext::kopffuss::Fuss,
                          richtext::kopffuss::FussErsteSeite})
        if (const richtext::TextFlow* f = von.kopfFuss(art))
            flussKopieren(*f, *kopie.kopfFuss(art));
    kopie.setKopfFussArten(von.KopfFussArten());
    kopie.setKopfFussAbstand(richtext::kopffuss::Kopf, von.KopfFussAbstand(richtext::kopffuss::Kopf));
    kopie.setKopfFussAbstand(richtext::kopffuss::Fuss, von.KopfFussAbstand(richtext::kopffuss::Fuss));
    for (const auto& [index, wert] : von.dokumentAttribute())
        kopie.setDokumentAttribut(index, wert);
    for (const richtext::Document::AnchoredImage& b : von.anchoredImages())
        kopie.addAnchoredImage(b);
    nach.takeContent(kopie, true);
}

} // namespace

quint64 VorlagenGelesen() { return gelesen; }

VorlagenVorrat::VorlagenVorrat() : m_aussen(innerster) { innerster = this; }

VorlagenVorrat::~VorlagenVorrat() { innerster = m_aussen; }

VorlagenVorrat* VorlagenVorrat::aktiv() { return innerster; }

const richtext::Document* VorlagenVorrat::vorlage(const QString& pfad, richtext::Result& r)
{
    std::unique_ptr<richtext::Document>& platz = m_vorlagen[pfad];
    if (!platz) {
        auto d = std::make_unique<richtext::Document>();
        r = lesen(*d, pfad);
        if (!r) {
            m_vorlagen.erase(pfad);
            return nullptr;
        }
        platz = std::move(d);
    }
    r = {};
    return platz.get();
}

richtext::Result SpeicherDokument::ladeVorlage(const QString& pfad, const QString& titel)
{
    m_titel = titel;
    VorlagenVorrat* vorrat = VorlagenVorrat::aktiv();
    if (!vorrat)
        return lesen(m_dokument, pfad);
    richtext::Result r;
    if (const richtext::Document* vorlage = vorrat->vorlage(pfad, r))
        kopieren(*vorlage, m_dokument);
    return r;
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
    schiebe(
        randObenCm * 567.0, [&] { return double(d.RandOben()); }, [&](int v) { d.setRandOben(v); },
        [&] { return double(d.RandUnten()); }, [&](int v) { d.setRandUnten(v); });
}

} // namespace velto::render
