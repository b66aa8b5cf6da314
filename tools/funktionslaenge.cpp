// Check of the source tree: lists every function body of the product code (not tests/, bench/,
// fuzz/ or a build folder) longer than the limit, counted from its opening to its closing brace.
//   funktionslaenge <source root> <limit> [--alle]
// Exit 0 when no function is longer than the limit, 1 when some are (they are listed), 2 on a
// usage error. With --alle every function is listed with its length, longest first.
//
// Braces are matched on the text with comments, string and character literals and preprocessor
// lines taken out. A brace opens a function body when it stands at file, namespace or class level
// after a head with a parameter list; braces inside a body belong to that body (lambdas and local
// classes count towards their function). Braced member initialisers of a constructor's
// initialiser list and aggregate initialisers ("= {") are not bodies.
#include "tools/Quelltext.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace velto;

namespace {

struct Funktion {
    int zeilen = 0;
    std::string datei;
    int zeile = 0;
    std::string kopf;
};

// The text with comments, literals and preprocessor lines replaced by blanks (a literal keeps
// its opening quote); line ends are kept so that positions map to the same lines.
std::string ohneKommentare(const std::string& t)
{
    std::string r(t.size(), ' ');
    quelltext::zerlegen(t, [&](quelltext::Stueck art, size_t von, size_t bis) {
        for (size_t k = von; k < bis; ++k)
            if (art == quelltext::Stueck::Code || t[k] == '\n')
                r[k] = t[k];
        if (art == quelltext::Stueck::Literal)
            r[von] = t[von] == 'R' ? '"' : t[von];
    });
    return r;
}

bool istWort(const std::string& kopf, const char* wort)
{
    const std::string w(wort);
    size_t p = 0;
    while ((p = kopf.find(w, p)) != std::string::npos) {
        const bool links = p == 0 || !(std::isalnum(static_cast<unsigned char>(kopf[p - 1])) || kopf[p - 1] == '_');
        const size_t e = p + w.size();
        const bool rechts = e >= kopf.size() || !(std::isalnum(static_cast<unsigned char>(kopf[e])) || kopf[e] == '_');
        if (links && rechts)
            return true;
        p = e;
    }
    return false;
}

std::string verdichtet(const std::string& s)
{
    std::string r;
    for (char c : s) {
        if (c == '\n' || c == '\t' || c == '\r')
            c = ' ';
        if (c == ' ' && (r.empty() || r.back() == ' '))
            continue;
        r += c;
    }
    while (!r.empty() && r.back() == ' ')
        r.pop_back();
    return r;
}

// A constructor's initialiser list has begun: a ':' (not '::') after the closing parenthesis of
// the parameter list at parenthesis depth 0.
bool hatInitialisiererliste(const std::string& kopf)
{
    int tiefe = 0;
    bool parameterZu = false;
    for (size_t i = 0; i < kopf.size(); ++i) {
        const char c = kopf[i];
        if (c == '(' || c == '<' || c == '[')
            ++tiefe;
        else if (c == ')' || c == '>' || c == ']') {
            --tiefe;
            if (tiefe == 0 && c == ')')
                parameterZu = true;
        } else if (c == ':' && tiefe == 0 && parameterZu) {
            const bool doppelt = (i + 1 < kopf.size() && kopf[i + 1] == ':') || (i > 0 && kopf[i - 1] == ':');
            if (!doppelt)
                return true;
        }
    }
    return false;
}

char letztesZeichen(const std::string& kopf)
{
    for (size_t i = kopf.size(); i-- > 0;)
        if (!std::isspace(static_cast<unsigned char>(kopf[i])))
            return kopf[i];
    return 0;
}

enum class Art { Bereich, Funktion, Anderes };

void pruefeDatei(const fs::path& pfad, const std::string& anzeige, std::vector<Funktion>& aus)
{
    std::ifstream in(pfad, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string t = ohneKommentare(ss.str());

    struct Ebene {
        Art art;
        int zeile;
        std::string kopf;
    };
    std::vector<Ebene> stapel;
    std::string kopf; // text since the last ';', '{' or '}' at a level where bodies may start
    int zeile = 1;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '\n')
            ++zeile;
        const bool aufBereichsebene = stapel.empty() || stapel.back().art == Art::Bereich;
        if (c == '{') {
            if (!aufBereichsebene) {
                stapel.push_back({stapel.back().art, zeile, {}});
                continue;
            }
            Art art;
            const char vor = letztesZeichen(kopf);
            const bool initialisierer = hatInitialisiererliste(kopf);
            if (initialisierer && vor != ')' && vor != '}') {
                // m_x{...} in an initialiser list: part of the head.
                stapel.push_back({Art::Anderes, zeile, kopf});
                kopf.clear();
                continue;
            }
            if (istWort(kopf, "namespace") || ((istWort(kopf, "class") || istWort(kopf, "struct") || istWort(kopf, "union")) && kopf.find('(') == std::string::npos && kopf.find('=') == std::string::npos)
                || (istWort(kopf, "extern") && kopf.find('(') == std::string::npos))
                art = Art::Bereich;
            else if (istWort(kopf, "enum") || vor == '=' || vor == ',' || vor == '(' || vor == '[' || vor == 0)
                art = Art::Anderes;
            else if (kopf.find('(') != std::string::npos && kopf.find('=') == std::string::npos)
                art = Art::Funktion;
            else if (kopf.find('(') != std::string::npos && (istWort(kopf, "operator") || kopf.find('=') > kopf.find('(')))
                art = Art::Funktion; // operator=(...) or a default argument
            else if ((vor == ')' || vor == ']') && kopf.find('[', kopf.find('=')) != std::string::npos)
                art = Art::Funktion; // a lambda that initialises a variable
            else
                art = Art::Anderes;
            stapel.push_back({art, zeile, kopf});
            kopf.clear();
            continue;
        }
        if (c == '}') {
            if (stapel.empty())
                continue;
            const Ebene e = stapel.back();
            stapel.pop_back();
            const bool nunBereich = stapel.empty() || stapel.back().art == Art::Bereich;
            if (e.art == Art::Funktion && nunBereich)
                aus.push_back({zeile - e.zeile + 1, anzeige, e.zeile, verdichtet(e.kopf)});
            if (nunBereich) {
                // A closed initialiser of the list continues the head.
                if (e.art == Art::Anderes && hatInitialisiererliste(e.kopf) && letztesZeichen(e.kopf) != ')')
                    kopf = e.kopf + "{}";
                else
                    kopf.clear();
            }
            continue;
        }
        if (!aufBereichsebene)
            continue;
        if (c == ';') {
            kopf.clear();
            continue;
        }
        kopf += c;
        // "public:" and friends end a head.
        if (c == ':' && (kopf.size() < 2 || kopf[kopf.size() - 2] != ':') && (i + 1 >= t.size() || t[i + 1] != ':')) {
            const std::string v = verdichtet(kopf);
            if (v == "public:" || v == "private:" || v == "protected:" || v.ends_with(" slots:") || v == "signals:" || v == "Q_SIGNALS:" || v == "Q_SLOTS:")
                kopf.clear();
        }
    }
}

bool ausgenommen(const fs::path& ordner, const fs::path& wurzel)
{
    const std::string name = ordner.filename().string();
    if (name.starts_with("."))
        return true;
    if (fs::exists(ordner / "CMakeCache.txt"))
        return true; // a build folder
    if (ordner.parent_path() == wurzel)
        return name == "tests" || name == "bench" || name == "fuzz" || name == "build";
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: funktionslaenge <source root> <limit> [--alle]\n");
        return 2;
    }
    const fs::path wurzel = fs::weakly_canonical(argv[1]);
    const int grenze = std::atoi(argv[2]);
    const bool alle = argc > 3 && std::string(argv[3]) == "--alle";

    std::vector<Funktion> funktionen;
    for (auto it = fs::recursive_directory_iterator(wurzel); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_directory()) {
            if (ausgenommen(it->path(), wurzel))
                it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (ext != ".cpp" && ext != ".h")
            continue;
        pruefeDatei(it->path(), fs::relative(it->path(), wurzel).generic_string(), funktionen);
    }
    std::sort(funktionen.begin(), funktionen.end(), [](const Funktion& a, const Funktion& b) {
        return a.zeilen != b.zeilen ? a.zeilen > b.zeilen : a.datei + std::to_string(a.zeile) < b.datei + std::to_string(b.zeile);
    });
    int zuLang = 0;
    for (const Funktion& f : funktionen) {
        if (f.zeilen > grenze)
            ++zuLang;
        if (alle || f.zeilen > grenze)
            std::printf("%5d %s:%d %s\n", f.zeilen, f.datei.c_str(), f.zeile, f.kopf.substr(0, 100).c_str());
    }
    std::printf("%zu functions, %d longer than %d lines\n", funktionen.size(), zuLang, grenze);
    return zuLang > 0 ? 1 : 0;
}
