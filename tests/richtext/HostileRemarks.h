#pragma once
// Hostile RTF as a pupil's remark file, for the tests and the benchmark of the ways the program
// loads one (the remark field, a class run), and the remark field. Without GoogleTest.
#include "common/Foto.h"
#include "platform/richtext/ui/TextControl.h"

#include <QByteArray>
#include <functional>
#include <vector>

namespace velto::test {

inline QByteArray bemerkungRtf(const QByteArray& body)
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 " + body + "}";
}

inline const QByteArray BemerkungSatz = "Kim arbeitet im Unterricht aufmerksam mit und hat gute Fortschritte gemacht. ";

enum class Ausgang {
    Genommen,  // loaded, and the card made
    ZuLang,    // refused as too long
    Aufwendig, // refused as too costly
    Platz,     // the card refused: the remark is longer than its place on the card takes
};

struct Form {
    const char* was;
    std::function<QByteArray()> datei;
    Ausgang feld;  // in the remark field
    Ausgang karte; // in the class run: the pupil's card
};

// The ordinary remark, then the shapes: format runs in one word (Qt scans a word to its end
// for each line it fills, piece by piece of its formats) at the bound and beyond it, and the
// same runs spread over paragraphs (30,000 characters, more than a card's remark place takes,
// so that the card is refused naming its length rather than printed cut); forced line breaks by the hundred thousand; lines that make
// a card of some 150 pages, one of some 370 pages whose remark cell, drawn whole on each of
// them, costs too much to write, and lines of a larger font that make one of more pages than
// the bound, which the remark alone, on a page of its own, is not; 250 pages of paragraphs
// kept together (in the card's remark cell, which keeps nothing, some 150 pages again); a
// photo of 12 megapixels.
inline const std::vector<Form>& formen()
{
    static const std::vector<Form> alle = {
        {"an ordinary remark", [] { return bemerkungRtf(BemerkungSatz.repeated(6)); }, Ausgang::Genommen, Ausgang::Genommen},
        {"29,999 format runs in one word", [] { return bemerkungRtf(QByteArray("{\\i y}{\\b x}").repeated(14999) + "{\\i y}"); },
         Ausgang::Aufwendig, Ausgang::Aufwendig},
        {"29,999 format runs over 300 paragraphs",
         [] { return bemerkungRtf((QByteArray("{\\i y}{\\b x}").repeated(50) + "\\par ").repeated(300)); }, Ausgang::Genommen,
         Ausgang::Platz},
        {"150,000 \\line", [] { return bemerkungRtf(QByteArray("x\\line ").repeated(150000)); }, Ausgang::ZuLang, Ausgang::ZuLang},
        {"400,000 \\line", [] { return bemerkungRtf(QByteArray("x\\line ").repeated(400000)); }, Ausgang::ZuLang, Ausgang::ZuLang},
        {"10,000 lines", [] { return bemerkungRtf(QByteArray("x\\line ").repeated(10000)); },
         Ausgang::Genommen, Ausgang::Genommen},
        {"10,000 lines at 24 pt", [] { return bemerkungRtf("\\fs48 " + QByteArray("x\\line ").repeated(10000)); },
         Ausgang::Genommen, Ausgang::Aufwendig},
        {"10,000 lines at 32 pt", [] { return bemerkungRtf("\\fs64 " + QByteArray("x\\line ").repeated(10000)); },
         Ausgang::Genommen, Ausgang::ZuLang},
        {"250 paragraphs of 40 lines kept together",
         [] { return bemerkungRtf(("\\pard\\keep " + QByteArray("x\\line ").repeated(39) + "x\\par ").repeated(250)); },
         Ausgang::Genommen, Ausgang::Genommen},
        {"a 12-megapixel photo 5 cm wide", [] { return bemerkungRtf(BemerkungSatz + FotoRtf(2835)); }, Ausgang::Genommen,
         Ausgang::Genommen},
    };
    return alle;
}

// Sets up a text control as an entry window sets up a remark field of a card's 16 by 4 cm box.
inline void alsBemerkungsfeld(richtext::TextControl& feld)
{
    feld.setPapierBreite(16 * 567);
    feld.setPapierHoehe(4 * 567);
    feld.resize(600, 150);
}

} // namespace velto::test
