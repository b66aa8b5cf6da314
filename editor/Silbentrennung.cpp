#include "editor/Silbentrennung.h"

#include <string>

namespace velto {

namespace {

// The working word is a string of units. A unit is a character of the word (its UTF-16
// code unit), one of the four letter groups that are never divided, the end mark or the
// break mark. The groups and marks lie outside the range of characters, so no character
// of a word, whatever it is, can be taken for one of them.
using Einheiten = std::u32string;

constexpr char32_t kSCH = 0x110000;
constexpr char32_t kCH = 0x110001;
constexpr char32_t kPH = 0x110002;
constexpr char32_t kTH = 0x110003;
constexpr char32_t kEnde = 0x110014;
constexpr char32_t kMarke = 0x110020;

const Einheiten kVokale = U"äöüAEIOUÄÖÜY";
const Einheiten kKonsonanten = Einheiten(U"BCDFGHJKLMNPQRSTVWXZ") + kSCH + kCH + kPH + kTH;
const Einheiten kLautverbindungen = U" ST DR SC CH CK TR ZW KR PR BR FL GL BL EI ER # KT PT EL";
const Einheiten kVorsilben2 = U" AB AN UM UN IN BE ER EX GE";
const Einheiten kVorsilben3 = U" AUS EIN NEO DIS BEI PRO VER VOR ENT AUF MIT";
// HOCH is kept with its CH group, so it has three units.
const Einheiten kVorsilben4 = Einheiten(U" ÜBER HO") + kCH + U" TIEF";
const Einheiten kEndungen[] = {U"MENS", U"IONS", U"UNGS"};

// A string is in a list when it occurs anywhere in the list's text; the blanks keep
// letters of two entries apart.
bool inListe(const Einheiten& liste, const Einheiten& s)
{
    return liste.find(s) != Einheiten::npos;
}

bool istVokal(char32_t e) { return kVokale.find(e) != Einheiten::npos; }
bool istKonsonant(char32_t e) { return kKonsonanten.find(e) != Einheiten::npos; }
bool istGruppe(char32_t e) { return e >= kSCH && e <= kTH; }

int buchstaben(char32_t e)
{
    if (e == kSCH)
        return 3;
    if (istGruppe(e))
        return 2;
    return 1;
}

void ersetzeAlle(Einheiten& w, const Einheiten& gruppe, char32_t einheit)
{
    Einheiten aus;
    aus.reserve(w.size());
    for (size_t i = 0; i < w.size();) {
        if (w.compare(i, gruppe.size(), gruppe) == 0) {
            aus.push_back(einheit);
            i += gruppe.size();
        } else {
            aus.push_back(w[i++]);
        }
    }
    w.swap(aus);
}

// The working word: a to z made upper case (umlauts and ß stay as they are), the letter
// groups made single units, then the end mark.
Einheiten arbeitswort(const QString& wort)
{
    Einheiten w;
    w.reserve(size_t(wort.size()) + 1);
    for (QChar c : wort) {
        char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            u = char16_t(u - u'a' + u'A');
        w.push_back(u);
    }
    ersetzeAlle(w, U"SCH", kSCH);
    ersetzeAlle(w, U"CH", kCH);
    ersetzeAlle(w, U"PH", kPH);
    ersetzeAlle(w, U"TH", kTH);
    w.push_back(kEnde);
    return w;
}

// The marked form: the units of the working word with a break mark wherever the rules
// allow a break.
Einheiten markierteForm(const Einheiten& w)
{
    const int L0 = int(w.size()) - 1;
    auto W = [&](int k) { return w[size_t(k - 1)]; };          // 1-based, k <= L0 + 1
    auto teil = [&](int von, int bis) {                          // W(von) .. W(bis)
        return w.substr(size_t(von - 1), size_t(bis - von + 1));
    };

    Einheiten O;
    O.reserve(w.size() * 2);

    auto markRegel = [&](bool flag) {
        const size_t n = O.size();
        if (flag && n > 1 && O[n - 1] != kMarke && O[n - 2] != kMarke)
            O.push_back(kMarke);
    };

    for (int i = 2; i <= L0 + 1; ++i) {
        if (i >= 4) {
            const char32_t a = W(i - 3), b = W(i - 2), c = W(i - 1), d = W(i);
            const Einheiten paar{b, c};
            if (!istVokal(a) && !istVokal(b) && !istVokal(c) && !istVokal(d)) {
                // Four consonants in a row: the break falls in front of the third.
                if (istKonsonant(a) && istKonsonant(b) && istKonsonant(c) && istKonsonant(d)) {
                    bool flag = true;
                    if (inListe(kLautverbindungen, paar))
                        flag = false;
                    if (b == U'H')
                        flag = false;
                    if (b == U'S' && c == U'T' && d == U'R')
                        O.insert(O.size() - 1, 1, kMarke); // STR moves to the next syllable whole
                    if (istGruppe(d))
                        flag = false;
                    if (i <= L0 && inListe(kVorsilben2, teil(i, i + 1)))
                        flag = false;
                    if (i <= L0 - 1 && inListe(kVorsilben3, teil(i, i + 2)))
                        flag = false;
                    if (i <= L0 - 2 && inListe(kVorsilben4, teil(i, i + 3)))
                        flag = false;
                    markRegel(flag);
                }
            } else if (istVokal(a) && !istVokal(b) && !istVokal(c) && istVokal(d)) {
                // Two consonants between vowels: the second starts the new syllable.
                if (istKonsonant(b) && istKonsonant(c)) {
                    bool flag = true;
                    if (inListe(kLautverbindungen, paar)) {
                        flag = false;
                        if (inListe(kVorsilben2, teil(i - 3, i - 2))
                            || (i > 4 && inListe(kVorsilben3, teil(i - 4, i - 2)))
                            || (i > 5 && inListe(kVorsilben4, teil(i - 5, i - 2))))
                            flag = true;
                    }
                    markRegel(flag);
                }
            } else if (!istVokal(c) && istVokal(d)) {
                // A single consonant in front of a vowel starts the new syllable.
                if (istKonsonant(c)) {
                    bool flag = true;
                    if (inListe(kLautverbindungen, paar))
                        flag = false;
                    if (i == 4
                        && (inListe(kVorsilben3, teil(1, 3)) || inListe(kVorsilben4, teil(1, 4))
                            || inListe(kVorsilben4, teil(1, 3))))
                        flag = false;
                    if (b == U'H')
                        flag = false;
                    markRegel(flag);
                }
            }
        }

        O.push_back(W(i - 1));

        // Prefixes at the start of the word get a break of their own.
        if (i == 3) {
            if (L0 > 4 && inListe(kVorsilben2, O) && inListe(kVorsilben3, O + W(3)))
                O.push_back(kMarke);
        } else if (i == 4) {
            if (L0 > 5 && inListe(kVorsilben3, O))
                O.push_back(kMarke);
        } else if (i == 5) {
            if (L0 > 6 && inListe(kVorsilben4, O))
                O.push_back(kMarke);
        }
    }

    if (L0 > 7) {
        for (const Einheiten& endung : kEndungen) {
            const size_t p = O.find(endung);
            if (p != Einheiten::npos && p > 0)
                O.insert(p + endung.size(), 1, kMarke);
        }
    }
    return O;
}

// The break chosen for n among the ascending breaks.
int waehle(const QList<int>& grenzen, int n)
{
    int gewaehlt = 0;
    for (int p : grenzen) {
        if (p > n)
            break;
        gewaehlt = p;
    }
    return gewaehlt;
}

} // namespace

QList<int> Silbengrenzen(const QString& wort)
{
    QList<int> grenzen;
    if (wort.isEmpty())
        return grenzen;
    const Einheiten w = arbeitswort(wort);
    // A word without a vowel has no syllables to divide; the four-consonant rule alone
    // would otherwise break "Pfff" as "Pf-ff".
    bool vokal = false;
    for (char32_t e : w)
        vokal = vokal || istVokal(e);
    if (!vokal)
        return grenzen;
    const Einheiten O = markierteForm(w);
    // A mark stands in front of the word position that follows all letters before it;
    // the letter groups count with their letters again. Marks side by side are one break.
    int zeichen = 0;
    for (char32_t e : O) {
        if (e == kMarke) {
            const int p = zeichen + 1;
            if (grenzen.isEmpty() || grenzen.last() != p)
                grenzen.append(p);
        } else {
            zeichen += buchstaben(e);
        }
    }
    return grenzen;
}

int Silbentrennung(int n, const QString& wort)
{
    return waehle(Silbengrenzen(wort), n);
}

QString TrennVorschlag(const QString& wort)
{
    // The rules are asked once; every room from 2 to the length minus 1 then picks its break
    // from the same list, as a call of Silbentrennung per room would.
    const QList<int> grenzen = Silbengrenzen(wort);
    QString vorschlag;
    int vorher = 1;
    int start = 1;
    for (int n = 2; n < wort.size(); ++n) {
        const int p = waehle(grenzen, n);
        if (p > 0 && p != vorher) {
            vorschlag += wort.mid(start - 1, p - start);
            vorschlag += u'-';
            start = vorher = p;
        }
    }
    if (start > 1)
        vorschlag += wort.mid(start - 1);
    return vorschlag;
}

} // namespace velto
