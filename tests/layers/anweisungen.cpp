// The statements of source files, one a line, for the layer checks that look for what a product
// line calls however it is written (spread over lines, with blanks or comments between):
//   anweisungen <source root> <list file> <output file> [--texte-kuerzen]
// The list file names one source a line, relative to the root. Each statement is written as
// "<path>:<line>: <text>": comments and preprocessor lines taken out, string literals kept,
// every run of blanks and line ends one blank. A statement ends at ';', at '}' and at a '{'
// that opens a block (a '{' right after a name is a braced initialiser and stays inside its
// statement, `else {`, `try {`, `do {` and the heads of namespaces and classes aside). So that
// CMake reads each output line as one list element, '[' and ']' are written as their digraphs
// "<:" and ":>" and a backslash as "<bs>". With --texte-kuerzen a string literal's text is written
// as "..." (a call named inside a message is no call), but for what a call's argument may have to
// show: a C mode ("rb", "w") and a resource path (":/...").
// Exit 0, or 2 on a usage or read error.
#include "tools/Quelltext.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

using namespace velto;

namespace {

bool wortZeichen(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

class Zerleger {
public:
    Zerleger(std::ostream& aus, const std::string& pfad, bool kuerzen) : aus_(aus), pfad_(pfad), kuerzen_(kuerzen) {}

    void zeichen(char c, int zeile)
    {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            if (!text_.empty() && text_.back() != ' ')
                text_ += ' ';
            return;
        }
        if (text_.empty())
            zeile_ = zeile;
        if (c == ';' || c == '}') {
            ende();
            return;
        }
        if (c == '{' && blockAuf()) {
            ende();
            return;
        }
        anhaengen(c);
    }
    // A literal's characters, blanks kept as they are.
    void woertlich(char c, int zeile)
    {
        if (text_.empty())
            zeile_ = zeile;
        anhaengen(c == '\n' || c == '\r' ? ' ' : c);
    }
    // A string literal, quotes included.
    void text(const std::string& t, int zeile)
    {
        const bool zeichenkette = t.size() >= 2 && t.front() == '"';
        if (zeichenkette && kuerzen_) {
            const std::string innen = t.substr(1, t.size() - 2);
            const bool modus = innen.size() <= 4 && innen.find_first_not_of("rwabxe+") == std::string::npos;
            if (!modus && innen.rfind(":/", 0) != 0) {
                for (char c : std::string("\"...\""))
                    woertlich(c, zeile);
                return;
            }
        }
        for (char c : t)
            woertlich(c, zeile);
    }
    void ende()
    {
        while (!text_.empty() && text_.back() == ' ')
            text_.pop_back();
        if (!text_.empty())
            aus_ << pfad_ << ':' << zeile_ << ": " << text_ << '\n';
        text_.clear();
    }

private:
    void anhaengen(char c)
    {
        if (c == '[')
            text_ += "<:";
        else if (c == ']')
            text_ += ":>";
        else if (c == '\\')
            text_ += "<bs>";
        else
            text_ += c;
    }
    bool blockAuf() const
    {
        std::string t = text_;
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        if (t.empty() || !wortZeichen(t.back()))
            return true;
        size_t a = t.size();
        while (a > 0 && wortZeichen(t[a - 1]))
            --a;
        const std::string wort = t.substr(a);
        if (wort == "else" || wort == "try" || wort == "do" || wort == "const" || wort == "noexcept"
            || wort == "override" || wort == "final" || wort == "mutable")
            return true;
        size_t b = 0;
        while (b < t.size() && wortZeichen(t[b]))
            ++b;
        const std::string erstes = t.substr(0, b);
        return erstes == "namespace" || erstes == "class" || erstes == "struct" || erstes == "enum"
            || erstes == "union" || erstes == "extern" || erstes == "template";
    }

    std::ostream& aus_;
    std::string pfad_;
    bool kuerzen_ = false;
    std::string text_;
    int zeile_ = 1;
};

void zerlegen(const std::string& t, Zerleger& z)
{
    int zeile = 1;
    quelltext::zerlegen(t, [&](quelltext::Stueck art, size_t von, size_t bis) {
        const int anfang = zeile;
        for (size_t k = von; k < bis; ++k)
            zeile += t[k] == '\n';
        if (art == quelltext::Stueck::Literal)
            z.text(t.substr(von, bis - von), anfang);
        else if (art == quelltext::Stueck::Code)
            z.zeichen(t[von], anfang);
        else
            z.zeichen(' ', anfang); // a comment stands between words
    });
    z.ende();
}

} // namespace

int main(int argc, char** argv)
{
    const bool kuerzen = argc == 5 && std::string(argv[4]) == "--texte-kuerzen";
    if (argc != 4 && !kuerzen) {
        std::cerr << "usage: anweisungen <source root> <list file> <output file> [--texte-kuerzen]\n";
        return 2;
    }
    const std::string wurzel = argv[1];
    std::ifstream liste(argv[2]);
    std::ofstream aus(argv[3]);
    if (!liste || !aus) {
        std::cerr << "anweisungen: cannot open " << (liste ? argv[3] : argv[2]) << '\n';
        return 2;
    }
    for (std::string pfad; std::getline(liste, pfad);) {
        if (pfad.empty())
            continue;
        std::ifstream ein(wurzel + '/' + pfad, std::ios::binary);
        if (!ein) {
            std::cerr << "anweisungen: cannot read " << pfad << '\n';
            return 2;
        }
        std::ostringstream inhalt;
        inhalt << ein.rdbuf();
        Zerleger z(aus, pfad, kuerzen);
        zerlegen(inhalt.str(), z);
    }
    return aus.good() ? 0 : 2;
}
