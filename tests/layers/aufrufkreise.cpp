// The circles of calls of the product, read from its object files as built:
//   aufrufkreise <build folder> <symbols file> <standing file>
// The symbols file is what `nm -A -C` writes for the objects ("<object>:<address> <kind> <name>"
// a line). Each object stands for the source it was compiled from, named by its path from the
// source root (build/render/CMakeFiles/velto_render.dir/Vorlagen.cpp.o is render/Vorlagen.cpp), and
// its folder (render). A file calls another where it asks the linker for a symbol only that file
// defines (a function, a variable, a class's table); what every user gets a copy of (an inline
// function, a template) ties no two files. A circle is a set of files, or of folders, each reached
// from each other by calls (a strongly connected part of the graph with more than one member). Every
// circle is named with its files or folders, and each call between two of its members with one
// symbol it asks for, so the one to move can be seen.
// The standing file names the circles of files allowed to stand, one a line ("a.cpp b.cpp ...",
// sorted); a circle not there fails, and so does a line whose circle no longer stands.
// Exit 0 when nothing is named, 1 when something is, 2 on a usage or read error.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// build/<dir>/CMakeFiles/<target>.dir/<path>.o -> <dir>/<path>, "__" standing for "..".
std::string quelleVon(const std::string& objekt, const fs::path& bau)
{
    const std::string marke = "/CMakeFiles/";
    const auto m = objekt.find(marke);
    if (m == std::string::npos)
        return {};
    const auto d = objekt.find(".dir/", m + marke.size());
    if (d == std::string::npos)
        return {};
    std::string rest = objekt.substr(d + 5);
    if (rest.size() > 2 && rest.compare(rest.size() - 2, 2, ".o") == 0)
        rest.resize(rest.size() - 2);
    fs::path p = fs::path(objekt.substr(0, m));
    std::stringstream teile(rest);
    std::string teil;
    while (std::getline(teile, teil, '/'))
        p /= teil == "__" ? std::string("..") : teil;
    p = p.lexically_normal();
    const fs::path rel = p.lexically_relative(bau.lexically_normal());
    return rel.empty() ? p.generic_string() : rel.generic_string();
}

std::string ordnerVon(const std::string& datei)
{
    const auto s = datei.rfind('/');
    return s == std::string::npos ? std::string(".") : datei.substr(0, s);
}

// A graph of names: for each edge one symbol that makes it.
using Graph = std::map<std::string, std::map<std::string, std::string>>;

// The strongly connected parts with more than one member (Tarjan), each sorted.
std::vector<std::vector<std::string>> kreise(const Graph& g)
{
    std::map<std::string, int> index, tief;
    std::vector<std::string> stapel;
    std::set<std::string> aufStapel;
    std::vector<std::vector<std::string>> ergebnis;
    int zaehler = 0;
    // Iterative, so a long chain of calls cannot run out of stack.
    struct Rahmen {
        std::string knoten;
        std::map<std::string, std::string>::const_iterator weiter, ende;
    };
    static const std::map<std::string, std::string> leer;
    auto nachfolger = [&](const std::string& k) -> const std::map<std::string, std::string>& {
        const auto it = g.find(k);
        return it == g.end() ? leer : it->second;
    };
    for (const auto& [start, _] : g) {
        if (index.count(start))
            continue;
        std::vector<Rahmen> rahmen;
        auto betreten = [&](const std::string& k) {
            index[k] = tief[k] = zaehler++;
            stapel.push_back(k);
            aufStapel.insert(k);
            const auto& n = nachfolger(k);
            rahmen.push_back({k, n.begin(), n.end()});
        };
        betreten(start);
        while (!rahmen.empty()) {
            Rahmen& r = rahmen.back();
            if (r.weiter != r.ende) {
                const std::string w = r.weiter->first;
                ++r.weiter;
                if (!index.count(w))
                    betreten(w);
                else if (aufStapel.count(w))
                    tief[r.knoten] = std::min(tief[r.knoten], index[w]);
                continue;
            }
            const std::string v = r.knoten;
            rahmen.pop_back();
            if (!rahmen.empty())
                tief[rahmen.back().knoten] = std::min(tief[rahmen.back().knoten], tief[v]);
            if (tief[v] == index[v]) {
                std::vector<std::string> teil;
                std::string w;
                do {
                    w = stapel.back();
                    stapel.pop_back();
                    aufStapel.erase(w);
                    teil.push_back(w);
                } while (w != v);
                if (teil.size() > 1) {
                    std::sort(teil.begin(), teil.end());
                    ergebnis.push_back(std::move(teil));
                }
            }
        }
    }
    std::sort(ergebnis.begin(), ergebnis.end());
    return ergebnis;
}

std::string verbunden(const std::vector<std::string>& namen)
{
    std::string s;
    for (const auto& n : namen)
        s += (s.empty() ? "" : " ") + n;
    return s;
}

// The circle and each call between its members.
void nennen(std::ostream& aus, const std::string& art, const std::vector<std::string>& kreis, const Graph& g)
{
    aus << "a circle of calls between " << kreis.size() << ' ' << art << ": " << verbunden(kreis) << '\n';
    const std::set<std::string> glieder(kreis.begin(), kreis.end());
    for (const auto& von : kreis) {
        const auto it = g.find(von);
        if (it == g.end())
            continue;
        for (const auto& [nach, symbol] : it->second)
            if (glieder.count(nach))
                aus << "    " << von << " -> " << nach << ": " << symbol << '\n';
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: aufrufkreise <build folder> <symbols file> <standing file>\n";
        return 2;
    }
    const fs::path bau = fs::absolute(argv[1]);
    std::ifstream symbole(argv[2]);
    if (!symbole) {
        std::cerr << "cannot read " << argv[2] << '\n';
        return 2;
    }
    // Who defines what, and what each file asks for.
    std::map<std::string, std::string> definiert; // symbol -> file
    std::map<std::string, std::set<std::string>> gefragt; // file -> symbols
    std::set<std::string> dateien;
    std::string zeile;
    while (std::getline(symbole, zeile)) {
        // "<object>:<address> <kind> <name>", the address blank for an undefined symbol.
        const auto doppel = zeile.find(".o:");
        if (doppel == std::string::npos)
            continue;
        const std::string datei = quelleVon(zeile.substr(0, doppel + 2), bau);
        if (datei.empty())
            continue;
        dateien.insert(datei);
        std::size_t p = doppel + 3;
        while (p < zeile.size() && zeile[p] != ' ')
            ++p; // the address
        while (p < zeile.size() && zeile[p] == ' ')
            ++p;
        if (p + 2 > zeile.size())
            continue;
        const char art = zeile[p];
        const std::string name = zeile.substr(p + 2);
        if (art == 'U')
            gefragt[datei].insert(name);
        else if (std::string("TDBR").find(art) != std::string::npos)
            definiert.emplace(name, datei);
    }
    Graph dateiGraph, ordnerGraph;
    for (const auto& d : dateien)
        dateiGraph[d];
    for (const auto& [datei, namen] : gefragt)
        for (const auto& name : namen) {
            const auto it = definiert.find(name);
            if (it == definiert.end() || it->second == datei)
                continue;
            dateiGraph[datei].emplace(it->second, name);
            const std::string von = ordnerVon(datei), nach = ordnerVon(it->second);
            if (von != nach)
                ordnerGraph[von].emplace(nach, datei + " -> " + it->second + ": " + name);
        }

    std::set<std::string> stehend;
    {
        std::ifstream liste(argv[3]);
        if (!liste) {
            std::cerr << "cannot read " << argv[3] << '\n';
            return 2;
        }
        while (std::getline(liste, zeile))
            if (!zeile.empty())
                stehend.insert(zeile);
    }

    int genannt = 0;
    std::set<std::string> gesehen;
    for (const auto& kreis : kreise(dateiGraph)) {
        const std::string name = verbunden(kreis);
        gesehen.insert(name);
        if (stehend.count(name))
            continue;
        nennen(std::cout, "files", kreis, dateiGraph);
        ++genannt;
    }
    for (const auto& kreis : kreise(ordnerGraph)) {
        nennen(std::cout, "folders", kreis, ordnerGraph);
        ++genannt;
    }
    for (const auto& s : stehend)
        if (!gesehen.count(s)) {
            std::cout << "a circle allowed to stand stands no more: " << s << '\n';
            ++genannt;
        }
    std::cout << dateien.size() << " files read, " << genannt << " named\n";
    return genannt == 0 ? 0 : 1;
}
