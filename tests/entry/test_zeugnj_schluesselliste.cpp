// The upper remark block's key list: applying keys with and without form suffix, unknown keys,
// removing a line with its suffix moving along, rebuilding from stored references, and keys
// that share their first four characters.
#include "entry/secondary/Schluesselliste.h"
#include "records/Texte.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Modul {
    QString key;
    QString form1; // first form (also the male form 1)
    QString form2; // second form
};

// A library of modules at list positions 1..n: the text shows which form was chosen.
class Bibliothek {
public:
    QList<Modul> module = {{"SV1", "Er hilft gern.", "er hilft gern."},
                           {"LA1", "Er lernt.", "er lernt."},
                           {"LANG01", "Er liest viel,", "er liest viel,"},
                           {"LANG02", "Er schreibt.", "er schreibt."},
                           {"X", "Erster Satz", "zweiter Satz"}};

    BausteinQuelle quelle()
    {
        BausteinQuelle q;
        q.position = [this](const QString& s) {
            for (int i = 0; i < module.size(); ++i)
                if (module[i].key.compare(s.trimmed(), Qt::CaseInsensitive) == 0)
                    return i + 1;
            return 0;
        };
        q.schluessel = [this](int p) { return p >= 1 && p <= module.size() ? module[p - 1].key : QString(); };
        q.ersteMaennlicheForm = [this](int p) { return module.value(p - 1).form1; };
        q.text = [this](int p, const QString& ende, const QString& suffix) {
            const Modul& m = module[p - 1];
            ++aufrufe;
            if (suffix == "<")
                return m.form1;
            if (suffix == ">")
                return m.form2;
            return QStringList{",", ".", ";", "!"}.contains(ende) ? m.form2 : m.form1;
        };
        q.platzhalter = [](const QString& t) { return t; };
        return q;
    }
    int aufrufe = 0;
};

QString slot(int n, char suffix) { return IntZuStr(n) + QLatin1Char(suffix); }

} // namespace

TEST(ZeugnJSchluesselliste, ApplyKeyWithAndWithoutSuffix)
{
    Bibliothek b;
    Schluesselliste l(b.quelle());
    l.leeren(5);
    EXPECT_EQ(l.anzeige(0), QString(79, ' '));
    // A known key with "<" on line 2: the first form, suffix "<", line 3 selected.
    l.auswaehlen(2);
    EXPECT_EQ(l.schluesselAnwenden("la1<"), Schluesselliste::Ergebnis::Uebernommen);
    EXPECT_EQ(l.zeile(2).text, "Er lernt.");
    EXPECT_EQ(l.formzeichen().at(2), QChar('<'));
    EXPECT_EQ(l.ausgewaehlt(), 3);
    EXPECT_EQ(l.schluesselText(), "");
    // Without suffix after a module ending in ".": the second form, suffix "0".
    EXPECT_EQ(l.schluesselAnwenden("SV1"), Schluesselliste::Ergebnis::Uebernommen);
    EXPECT_EQ(l.zeile(3).text, "er hilft gern.");
    EXPECT_EQ(l.zeile(3).suffix, QChar('0'));
    EXPECT_EQ(l.anzeige(3), "SV1  er hilft gern.");
    // Over a line that had ">": the form chosen by the previous ending, suffix back to "0".
    l.auswaehlen(0);
    l.schluesselAnwenden("X>");
    EXPECT_EQ(l.zeile(0).suffix, QChar('>'));
    l.auswaehlen(0);
    EXPECT_EQ(l.schluesselText(), "X>");
    l.schluesselAnwenden("X");
    EXPECT_EQ(l.zeile(0).text, "Erster Satz");
    EXPECT_EQ(l.zeile(0).suffix, QChar('0'));
    // On the last line the selection stays.
    l.auswaehlen(4);
    l.schluesselAnwenden("LA1");
    EXPECT_EQ(l.ausgewaehlt(), 4);
    EXPECT_TRUE(l.aufLetzterZeile());
    // Empty input does nothing.
    EXPECT_EQ(l.schluesselAnwenden(""), Schluesselliste::Ergebnis::Nichts);
}

TEST(ZeugnJSchluesselliste, UnknownKeyChangesNothing)
{
    Bibliothek b;
    Schluesselliste l(b.quelle());
    l.leeren(3);
    l.schluesselAnwenden("SV1");
    l.auswaehlen(0);
    EXPECT_EQ(l.schluesselAnwenden("NIX"), Schluesselliste::Ergebnis::Unbekannt);
    EXPECT_EQ(l.zeile(0).schluessel, "SV1");
    EXPECT_EQ(l.ausgewaehlt(), 0);
    EXPECT_EQ(l.schluesselText(), "SV1");
    EXPECT_EQ(Schluesselliste::Fehlermeldung(), "Falscher Schluessel des Textbausteins ");
}

TEST(ZeugnJSchluesselliste, RemoveMovesLinesAndSuffixesUp)
{
    Bibliothek b;
    Schluesselliste l(b.quelle());
    l.leeren(5);
    l.schluesselAnwenden("SV1<");
    l.schluesselAnwenden("LA1");
    l.schluesselAnwenden("X>");
    EXPECT_EQ(l.formzeichen().left(5), "<0>00");
    l.auswaehlen(1);
    EXPECT_TRUE(l.zeileEntfernen());
    EXPECT_EQ(l.anzahl(), 5);
    EXPECT_EQ(l.zeile(0).schluessel, "SV1");
    EXPECT_EQ(l.zeile(1).schluessel, "X");
    EXPECT_TRUE(l.zeile(4).leer());
    EXPECT_EQ(l.formzeichen().left(5), "<>000");
    EXPECT_EQ(l.ausgewaehlt(), 0);
    // An empty line is not removed.
    l.auswaehlen(3);
    EXPECT_FALSE(l.zeileEntfernen());
    EXPECT_EQ(l.verweise(), slot(1, '<') + slot(5, '>'));
}

TEST(ZeugnJSchluesselliste, RebuildFromStoredReferences)
{
    Bibliothek b;
    Schluesselliste l(b.quelle());
    // Slot 1: module 2 with "<"; slot 2 empty; slot 3 module 1 after an empty line (no
    // ending); slot 4 a module the library no longer has; slot 5 module 5 after module 1.
    const QString gespeichert = slot(2, '<') + slot(0, '0') + slot(1, '0') + slot(9, '0') + slot(5, '0');
    QStringList meldungen;
    l.laden(gespeichert, 6, &meldungen);
    EXPECT_EQ(l.anzahl(), 6);
    EXPECT_EQ(l.zeile(0).text, "Er lernt.");
    EXPECT_TRUE(l.zeile(1).leer());
    EXPECT_EQ(l.zeile(2).text, "Er hilft gern.");
    EXPECT_TRUE(l.zeile(3).leer());
    // The slot before named no module: no ending, the first form.
    EXPECT_EQ(l.zeile(4).text, "Erster Satz");
    EXPECT_EQ(meldungen.size(), 1);
    EXPECT_EQ(meldungen.value(0), VerweisFehltText(9));
    EXPECT_EQ(l.formzeichen().left(3), "<00");
    // Stored again: the blank lines drop out.
    EXPECT_EQ(l.verweise(), slot(2, '<') + slot(1, '0') + slot(5, '0'));
    // Fewer lines than slots: the list holds only its lines.
    l.laden(gespeichert, 1);
    EXPECT_EQ(l.anzahl(), 1);
    EXPECT_EQ(l.verweise(), slot(2, '<'));
}

TEST(ZeugnJSchluesselliste, KeysKeepSixCharacters)
{
    Bibliothek b;
    Schluesselliste l(b.quelle());
    l.leeren(3);
    l.schluesselAnwenden("LANG02");
    EXPECT_EQ(l.zeile(0).schluessel, "LANG02");
    EXPECT_EQ(l.zeile(0).position, 4);
    EXPECT_EQ(l.anzeige(0).left(5), "LANG ");
    // The box shows the four characters; confirming them keeps the line's own module.
    l.auswaehlen(0);
    EXPECT_EQ(l.schluesselText(), "LANG");
    l.schluesselAnwenden(l.schluesselText());
    EXPECT_EQ(l.zeile(0).position, 4);
    // The next line's form follows LANG02's ending (".") and not LANG01's (",").
    l.schluesselAnwenden("X");
    EXPECT_EQ(l.zeile(1).text, "zweiter Satz");
    EXPECT_EQ(l.verweise(), slot(4, '0') + slot(5, '0'));
}

TEST(ZeugnJSchluesselliste, JoinedTextAndReportLines)
{
    Bibliothek b;
    Schluesselliste l(b.quelle());
    l.leeren(4);
    EXPECT_TRUE(l.berichtsZeilen(20).isEmpty());
    l.schluesselAnwenden("SV1<");
    l.auswaehlen(2);
    l.schluesselAnwenden("LA1<");
    EXPECT_EQ(l.verbundenerText(), " Er hilft gern. Er lernt.");
    EXPECT_EQ(l.berichtsZeilen(74).size(), 1);
    const QStringList z = l.berichtsZeilen(10);
    EXPECT_GE(z.size(), 3);
    EXPECT_EQ(z.join(' ').simplified(), "Er hilft gern. Er lernt.");
}
