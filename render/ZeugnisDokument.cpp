#include "render/ZeugnisDokument.h"
#include "platform/richtext/DocumentFiles.h"

namespace velto::render {

richtext::Result SpeicherDokument::ladeVorlage(const QString& pfad, const QString& titel)
{
    m_titel = titel;
    // The template's own page geometry, taken before its one layout.
    return DateiLaden(m_dokument, pfad, richtext::FormatRtf, -1, richtext::PageGeometry::Stored);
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
