#pragma once
// The pieces of a C++ source text, for the checks of the source tree that read it: code, string
// and character literals (raw ones too), and what is no code (comments, preprocessor lines with
// their continuations).
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>

namespace velto::quelltext {

enum class Stueck { Code, Literal, Weg };

// Calls `stueck(art, von, bis)` for the pieces of `t` in order, each [von, bis) of `t`: a code
// piece is one character, a literal and a comment or preprocessor line whole. A digit separator
// (1'000) is code.
template <class F>
void zerlegen(const std::string& t, F&& stueck)
{
    const auto wortZeichen = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    size_t i = 0;
    bool zeilenAnfang = true;
    while (i < t.size()) {
        const char c = t[i];
        const size_t von = i;
        if (c == '\n') {
            stueck(Stueck::Code, i, i + 1);
            ++i;
            zeilenAnfang = true;
            continue;
        }
        if (zeilenAnfang && c == '#') {
            while (i < t.size() && t[i] != '\n')
                i += t[i] == '\\' && i + 1 < t.size() && t[i + 1] == '\n' ? 2 : 1;
            stueck(Stueck::Weg, von, i);
            continue;
        }
        if (c != ' ' && c != '\t')
            zeilenAnfang = false;
        if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
            while (i < t.size() && t[i] != '\n')
                ++i;
            stueck(Stueck::Weg, von, i);
            continue;
        }
        if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
            const size_t zu = t.find("*/", i + 2);
            i = zu == std::string::npos ? t.size() : zu + 2;
            stueck(Stueck::Weg, von, i);
            continue;
        }
        if (c == 'R' && i + 1 < t.size() && t[i + 1] == '"'
            && (i == 0 || !wortZeichen(t[i - 1]) || t[i - 1] == 'u' || t[i - 1] == '8' || t[i - 1] == 'L' || t[i - 1] == 'U')) {
            const size_t auf = t.find('(', i + 2);
            if (auf != std::string::npos) {
                const std::string ende = ")" + t.substr(i + 2, auf - i - 2) + "\"";
                const size_t zu = t.find(ende, auf);
                i = zu == std::string::npos ? t.size() : zu + ende.size();
                stueck(Stueck::Literal, von, i);
                continue;
            }
        }
        const bool trenner = c == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(t[i - 1])) && i + 1 < t.size()
                             && std::isxdigit(static_cast<unsigned char>(t[i + 1]));
        if (c == '"' || (c == '\'' && !trenner)) {
            ++i;
            while (i < t.size() && t[i] != c && t[i] != '\n')
                i += t[i] == '\\' ? 2 : 1;
            if (i < t.size() && t[i] == c)
                ++i;
            i = std::min(i, t.size());
            stueck(Stueck::Literal, von, i);
            continue;
        }
        stueck(Stueck::Code, i, i + 1);
        ++i;
    }
}

} // namespace velto::quelltext
