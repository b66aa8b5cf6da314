// The last check of a card on small cards built in memory: a grade table whose rows the test
// writes (subject and grade marks, empty spacer cells, named lines) and a remark paragraph,
// its marks then given what a sound or a faulty renderer would print. The check reads the card
// by the template's grade places alone: a grade stands on the card only on its subject's line
// or, for an elective lesson, in the computed remark's sentence word for word; a teacher's
// sentence never stands for one, whatever digit or grade word it holds.
#include "RenderFixture.h"

#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/PlainText.h"
#include "platform/richtext/TextFlow.h"
#include "platform/richtext/Units.h"
#include "render/Kartenpruefung.h"
#include "render/Zeugnistexte.h"
#include "render/Vorlagen.h"
#include "render/ZeugnisDrucken.h"

#include <QTextTable>

using namespace velto;
using namespace velto::testing;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new GuiUmgebung);

// A card of one grade table, rows of cells: "«Name»" a mark, any other text plain, "" an
// empty spacer cell; below it the remark paragraph, whose "«Name»" are marks too.
class KleineKarte : public render::SpeicherDokument {
public:
    // `breite`: the table's width in twips.
    KleineKarte(const QList<QStringList>& zeilen, const QString& bemerkung, int breite = 9000)
    {
        richtext::TextFlow& f = dokument().body();
        f.setText(u("Leistungen\n") + bemerkung);
        qsizetype spalten = 1;
        for (const QStringList& z : zeilen)
            spalten = std::max(spalten, z.size());
        f.insertTable(int(u("Leistungen\n").size()), int(zeilen.size()), int(spalten), breite);
        const int t = f.tableAt(int(u("Leistungen\n").size()) + 1);
        for (int r = 0; r < zeilen.size(); ++r)
            for (int c = 0; c < zeilen.at(r).size(); ++c) {
                // Plain text and marks in turn, each after the one before.
                const QString zelle = zeilen.at(r).at(c);
                int pos = f.cellStart(t, r + 1, c + 1) - 1;
                for (qsizetype i = 0; i < zelle.size();) {
                    const qsizetype auf = zelle.indexOf(QChar(0x00AB), i);
                    if (auf != i) {
                        const QString text = zelle.mid(i, auf < 0 ? -1 : auf - i);
                        f.replaceRange(pos, 0, text);
                        pos += int(text.size());
                        i += text.size();
                        continue;
                    }
                    const qsizetype zu = zelle.indexOf(QChar(0x00BB), auf);
                    const QString name = zelle.mid(auf + 1, zu - auf - 1);
                    f.FeldEinfuegen(pos, 0, name);
                    pos += int(name.size());
                    i = zu + 1;
                }
            }
        // The marks left are the remark paragraph's.
        const QString auf(QChar(0x00AB)), zu(QChar(0x00BB));
        for (int a = f.find(auf, 0, false); a >= 0; a = f.find(auf, a, false)) {
            const int z = f.find(zu, a, false);
            const QString name = f.textRange(a + 1, z - a - 1);
            f.replaceRange(a, z - a + 1, QString());
            f.FeldEinfuegen(a, 0, name);
        }
    }
    // Gives every mark of that name the text.
    void setzen(const QMap<QString, QString>& marken)
    {
        richtext::TextFlow& f = dokument().body();
        for (const richtext::TextFlow::FieldSpan& s : f.fields())
            if (const QString name = f.FeldText(s.id); marken.contains(name))
                f.setFeldText(s.id, marken.value(name));
    }
};

QString m(const QString& name) { return QChar(0x00AB) + name + QChar(0x00BB); }

// The rows of a table of subject lines: two pairs a row, with `abstand` empty spacer cells
// between subject and grade.
QList<QStringList> zeilen(int n, int abstand = 0, bool gedreht = false)
{
    QList<QStringList> rows;
    for (int i = 1; i <= n; i += 2) {
        QStringList row;
        for (int k = i; k < i + 2 && k <= n; ++k) {
            QStringList paar{m(QStringLiteral("Fach%1").arg(k))};
            for (int a = 0; a < abstand; ++a)
                paar << QString();
            paar << m(QStringLiteral("Note%1").arg(k));
            if (gedreht)
                std::reverse(paar.begin(), paar.end());
            row << paar;
        }
        rows << row;
    }
    return rows;
}

class Kartenlesung : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        b.klasse(u("7a"), 7)->setText(KlassenSatz::K_LEITUNG, u("Berger"));
        // The data set's hyphenation dictionary divides a grade word as a person would.
        b.trennwort(u("befriedigend"), u("be-frie-di-gend"));
        SchuelerSatz* s = b.schueler(u("7a"), u("Ott"), u("Jörg"), u("M"));
        s->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QChar(u'J'), u("000")));
        ASSERT_NO_FATAL_FAILURE(laden());
        ASSERT_NO_FATAL_FAILURE(waehlen(u("7a")));
    }

    // The check of the card for a pupil whose subject table is `codes` (D, M, E; with `gy` a
    // Gymnasium's table of 30 slots, slot 25 "X25"), grades `noten` by slot, the elective lesson
    // Chor with the grade `chor` (none: no elective), on a card of kind `art`.
    // `trennen`: the grade words are broken at syllables first, as the renderer does.
    QStringList pruefen(KleineKarte& karte, const QMap<QString, QString>& marken, const char* art, const char* noten,
                        const char* chor, bool gy = false, const render::Vorlage* v = nullptr,
                        const QStringList& codes = {u("D"), u("M"), u("E")}, bool trennen = true)
    {
        render::ZeugnisKontext k(g, karte);
        QStringList fehler;
        k.Notenplaetze = render::NotenplaetzePaaren(karte.dokument().body(), v, &fehler);
        EXPECT_EQ(fehler, QStringList());
        karte.setzen(marken);
        k.teile = g.ZeugnisTeile;
        k.teile[1] = u(art);
        k.teile[3] = u(noten);
        k.teile[5] = u(chor);
        g.AktSchueler.setText(SchuelerSatz::WAHLFACH1, *chor ? u("Cho") : QString());
        k.Schulart = gy ? u("GY") : u("VS");
        k.wahl.dreiBemerkBloecke = true;
        k.wahl.fachzeilen = 3;
        k.FspFaecher = codes;
        if (gy)
            for (int i = 4; i <= 30; ++i)
                k.FspFaecher << (i == 25 ? u("X25") : u("   "));
        k.FspAnzahl = int(k.FspFaecher.size());
        if (trennen)
            render::NotenwoerterTrennen(k);
        return render::KartenInhaltAbweichungen(k, v);
    }
};

// What the sound card prints at its marks for the grades "231" (J: words, Z: digits).
QMap<QString, QString> richtig(bool ziffern = false)
{
    return {{u("Fach1"), u("Deutsch")},   {u("Note1"), ziffern ? u("2") : u("gut")},
            {u("Fach2"), u("Mathematik")}, {u("Note2"), ziffern ? u("3") : u("befriedigend")},
            {u("Fach3"), u("Englisch")},   {u("Note3"), ziffern ? u("1") : u("sehr gut")}};
}

QMap<QString, QString> mit(QMap<QString, QString> marken, const QMap<QString, QString>& aenderung)
{
    for (auto it = aenderung.cbegin(); it != aenderung.cend(); ++it)
        marken.insert(it.key(), it.value());
    return marken;
}

// Each case a card and what the check says: made ("") or a refusal holding the text.
TEST_F(Kartenlesung, JedeRegelAnKleinenKarten)
{
    const QString satzJ = u("Wahlunterricht Chor : Note ausreichend.");
    struct Fall {
        const char* was;
        QList<QStringList> zeilen;
        QMap<QString, QString> marken;
        const char* art;
        const char* noten;
        const char* chor; // Chor's grade; "": no elective
        QString bemerkung;
        bool gy;
        QString abgelehnt; // "": the card is made
        QStringList codes = {u("D"), u("M"), u("E")};
    };
    const Fall faelle[] = {
        {"richtig", zeilen(3), richtig(), "J", "231", "", u("Jörg arbeitet mit."), false, u("")},
        {"Abstandsspalte", zeilen(3, 1), richtig(), "J", "231", "", u(""), false, u("")},
        {"zwei Abstandsspalten, Note vor dem Fach", zeilen(3, 2, true), richtig(), "J", "231", "", u(""), false, u("")},
        {"Abstandsspalte, Noten vertauscht", zeilen(3, 1), mit(richtig(), {{u("Note1"), u("befriedigend")}, {u("Note2"), u("gut")}}),
         "J", "231", "", u(""), false, u("„Deutsch“ (D, Platz 1 des Fächerspiegels) mit der Note „gut“ steht mit der Note „befriedigend“")},
        {"falsche Note, richtiger Satz", zeilen(3), mit(richtig(), {{u("Note2"), u("gut")}}), "J", "231", "",
         u("Mathematik: befriedigend. Jörg rechnet befriedigend."), false, u("„Mathematik“ (M, Platz 2 des Fächerspiegels) mit der Note „befriedigend“ steht mit der Note „gut“")},
        {"Note ohne Fach", zeilen(3), mit(richtig(), {{u("Fach3"), u("– – –")}}), "J", "231", "", u(""), false,
         u("eine Zeile druckt die Note „sehr gut“ ohne ein Fach daneben")},
        {"Note neben dem Strich, Satz nennt sie", zeilen(3), mit(richtig(), {{u("Note3"), u("------------")}}), "J", "231", "",
         u("Englisch: sehr gut."), false, u("„Englisch“ (E, Platz 3 des Fächerspiegels) mit der Note „sehr gut“ steht nicht auf dem Zeugnis, seine Zeile zeigt „------------“")},
        {"zwei Zeilen", zeilen(4), mit(richtig(), {{u("Fach4"), u("Mathematik")}, {u("Note4"), u("befriedigend")}}), "J", "231",
         "", u(""), false, u("„Mathematik“ (M, Platz 2 des Fächerspiegels) mit der Note „befriedigend“ steht 2-mal auf dem Zeugnis")},
        {"Fach ohne Note zeigt eine", zeilen(3), mit(richtig(), {{u("Note3"), u("gut")}}), "J", "23-", "", u(""), false,
         u("„Englisch“ steht mit der Note „gut“ auf dem Zeugnis, hat aber keine Note")},
        {"Ziffer auf einem Zeugnis der Worte", zeilen(3), mit(richtig(), {{u("Note1"), u("2")}}), "J", "231", "",
         u(""), false, u("„Deutsch“ (D, Platz 1 des Fächerspiegels) mit der Note „gut“ steht nicht auf dem Zeugnis, seine Zeile zeigt „2“")},
        {"Ziffern auf dem Zwischenzeugnis", zeilen(3), richtig(true), "Z", "231", "", u(""), false, u("")},
        {"Bekenntnis und Anmerkungszeichen", zeilen(3), mit(richtig(), {{u("Fach1"), u("Religionslehre (rk) *")}}), "J", "231",
         "", u(""), false, u(""), {u("Rel"), u("M"), u("E")}},
        {"Plätze 24 bis 30 des Gymnasiums", zeilen(3), richtig(), "J", "2311111111111111111111112", "",
         u("Wahlunterricht X25 : Note gut. X25: gut, 2."), true,
         u("„X25“ (X25, Platz 25 des Fächerspiegels) mit der Note „gut“ steht nicht auf dem Zeugnis")},
        {"Wahlfach im Wortlaut", zeilen(3), richtig(), "J", "231", "4", u("Jörg singt gern. ") + satzJ, false, u("")},
        {"Wahlfach mit Ziffer im Satz", zeilen(3), richtig(), "J", "231", "4",
         u("Jörg übte im Wahlunterricht Chor 4 neue Stücke ein."), false,
         u("„Chor“ (Cho, Wahlfach 1) mit der Note „ausreichend“ steht nicht auf dem Zeugnis")},
        {"Wahlfach mit anderen Noten im Satz", zeilen(3), richtig(), "J", "231", "4",
         u("Chor: ausreichend, Schach: gut. Wahlunterricht Chor: ausreichend."), false,
         u("„Chor“ (Cho, Wahlfach 1) mit der Note „ausreichend“ steht nicht auf dem Zeugnis")},
        {"Wahlfach im Wortlaut mit anderer Note", zeilen(3), richtig(), "J", "231", "4",
         satzJ + u(" Wahlunterricht Chor : Note gut."), false,
         u("„Chor“ (Cho, Wahlfach 1) steht im Wortlaut des Wahlunterrichts mit „Wahlunterricht Chor : Note gut.")},
        {"Wahlfach ohne Note im Wortlaut", zeilen(3), richtig(), "J", "231", "-", u("Wahlunterricht Chor : Note ------------."),
         false, u("es hat keine Note")},
        {"Wahlfach mit Ziffer auf dem Zeugnis der Worte", zeilen(3), richtig(), "J", "231", "4",
         u("Wahlunterricht Chor : Note 4."), false, u("„Chor“ (Cho, Wahlfach 1) mit der Note „ausreichend“ steht nicht")},
        {"Wahlfach im Wortlaut des Zwischenzeugnisses", zeilen(3), richtig(true), "Z", "231", "4",
         u("Wahlunterricht Chor : Note  4 ."), false, u("")},
        {"Wahlfach auf einer Zeile", zeilen(4), mit(richtig(), {{u("Fach4"), u("Chor")}, {u("Note4"), u("ausreichend")}}), "J",
         "231", "4", u(""), false, u("")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        KleineKarte karte(f.zeilen, f.bemerkung);
        const QStringList aus = pruefen(karte, f.marken, f.art, f.noten, f.chor, f.gy, nullptr, f.codes);
        if (f.abgelehnt.isEmpty()) {
            EXPECT_EQ(aus, QStringList());
            continue;
        }
        EXPECT_TRUE(aus.join(u(" | ")).contains(f.abgelehnt)) << aus.join(u(" | ")).toStdString();
    }
}

// The card as printed: a subject and its grade on one page, the grade's line level with the
// subject's. A grade set below its subject in a row taller than the page (or than what is left
// of it) falls on the next page beside nothing, one set lower in its cell stands beside nothing
// on the same page: the card is refused naming the subject.
TEST_F(Kartenlesung, FachUndNoteAufEinerZeileDesGedrucktenZeugnisses)
{
    const QString tiefer = u("\n").repeated(8);
    const struct {
        const char* was;
        QList<QStringList> zeilen;
        int papier; // paper height, twips
        QString abgelehnt; // "": the card is made
    } faelle[] = {
        {"nebeneinander", zeilen(3), 16837, u("")},
        {"nebeneinander, die zweite Zeile auf der nächsten Seite", zeilen(3), 700, u("")},
        {"die Note unter dem Fach, auf der nächsten Seite",
         {{m(u("Fach1")), tiefer + m(u("Note1"))}, {m(u("Fach2")), m(u("Note2")), m(u("Fach3")), m(u("Note3"))}}, 1500,
         u("„Deutsch“ und die Note „gut“ stehen auf dem gedruckten Zeugnis nicht auf einer Zeile: das Fach auf Seite 1, "
           "die Note auf Seite 2")},
        {"die Note unter dem Fach, auf derselben Seite",
         {{m(u("Fach1")), tiefer + m(u("Note1"))}, {m(u("Fach2")), m(u("Note2")), m(u("Fach3")), m(u("Note3"))}}, 16837,
         u("„Deutsch“ und die Note „gut“ stehen auf dem gedruckten Zeugnis nicht auf einer Zeile: die Note steht auf "
           "Seite 1 höher oder tiefer als das Fach")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        KleineKarte karte(f.zeilen, QString());
        karte.dokument().setPapierHoehe(f.papier);
        const QStringList aus = pruefen(karte, richtig(), "J", "231", "");
        if (f.abgelehnt.isEmpty())
            EXPECT_EQ(aus, QStringList());
        else
            EXPECT_EQ(aus, QStringList{f.abgelehnt});
    }
}

// A row whose subject takes two or three lines (a long name in a narrow cell) falling at a
// page's end goes to the next page whole, so that the subject and its grade stand there on one
// line and the sound card is made; a row taller than a page (here by a third cell's long text)
// breaks between two lines of every cell, its subject and grade on its first page, one line.
TEST_F(Kartenlesung, ZeileAmSeitenendeBleibtGanz)
{
    const QString lang = u("Physik/Chemie/Biologie"); // the fixture's name of PCB
    const QMap<QString, QString> marken = mit(richtig(), {{u("Fach3"), lang}});
    const QStringList codes{u("D"), u("M"), u("PCB")};
    const struct {
        const char* was;
        int breite;    // of the table: the subject's cell a quarter of it
        int zeilen;    // the subject's lines
        bool hoch;     // a third cell in the subject's row, taller than a page
    } faelle[] = {
        {"zweizeiliges Fach", 9000, 2, false},
        {"dreizeiliges Fach", 7000, 3, false},
        {"Zeile höher als eine Seite", 9000, 1, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        QList<QStringList> rows = zeilen(3);
        // The tall row is the first one, its subject "Deutsch" on one line.
        const QString fachName = f.hoch ? u("Deutsch") : lang;
        const QString noteName = f.hoch ? u("gut") : u("sehr gut");
        if (f.hoch)
            rows[0] << u("Text\n").repeated(100);
        // Where the subject stands on a long page, filled as the card is.
        int hoehe = 0;
        {
            KleineKarte gefuellt(rows, QString(), f.breite);
            gefuellt.setzen(marken);
            const richtext::TextFlow& t = gefuellt.dokument().body();
            const int fach = t.text().indexOf(fachName);
            ASSERT_GE(fach, 0);
            const int zeile = t.lineOfPosition(fach);
            EXPECT_EQ(t.lineOfPosition(fach + int(fachName.size()) - 1) - zeile + 1, f.zeilen);
            // The page ends below the subject's first line, a line and a half into its row; the
            // tall row on A4.
            hoehe = f.hoch ? 16837 : gefuellt.dokument().pagePointOf(fach).y + qRound(t.lines()[size_t(zeile)].height * 1.5);
        }
        KleineKarte karte(rows, QString(), f.breite);
        richtext::Document& d = karte.dokument();
        d.setPapierHoehe(hoehe);
        const QStringList aus = pruefen(karte, marken, "J", "231", "", false, nullptr, codes);
        EXPECT_EQ(aus, QStringList());
        // VELTO_BILDER=<folder> keeps the card there, to look at.
        if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !bilder.isEmpty())
            richtext::speicherePdf(d, bilder + u("/seitenende_") + QString::number(f.zeilen) + (f.hoch ? u("_hoch") : QString())
                                          + u(".pdf"));
        const richtext::TextFlow& t = d.body();
        const int fach = t.text().indexOf(fachName);
        const int note = t.text().indexOf(noteName, fach);
        ASSERT_GE(fach, 0);
        ASSERT_GE(note, 0);
        const richtext::Document::PageSpan s = d.pageSpanOf(fach, fach + int(fachName.size()) - 1);
        const richtext::Document::PageSpan n = d.pageSpanOf(note, note);
        EXPECT_EQ(s.firstPage, f.hoch ? 1 : 2);
        EXPECT_EQ(s.lastPage, s.firstPage);
        EXPECT_EQ(n.firstPage, s.firstPage);
        EXPECT_EQ(n.top, s.top);
        EXPECT_GT(d.SeitenZahl(), 1);
    }
}

// A grade word in a cell too narrow for it (a school's own grade column): the renderer breaks
// it at a syllable, with a hyphen, and the card is made; where a syllable is wider than the
// cell, the word would break within it, and the card is refused naming subject and grade. A
// grade broken within a word without that step is refused the same.
TEST_F(Kartenlesung, NotenwortInSchmalerZelle)
{
    const struct {
        const char* was;
        int notenSpalte; // twips, padding included
        bool trennen;    // the renderer's step first
        QString zeilen;  // the grade's printed lines, "|" between them
        bool gemacht;
    } faelle[] = {
        {"breit genug", 2400, true, u("befriedigend"), true},
        {"an einer Silbe", 1150, true, u("befriedi|gend"), true},
        {"eine Silbe je Zeile", 800, true, u("be|frie|di|gend"), true},
        {"schmaler als eine Silbe", 330, true, QString(), false},
        {"mitten im Wort, ohne Trennung", 1150, false, QString(), false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        // Subject, grade; a second pair; the German grade "befriedigend" in the narrow column.
        KleineKarte karte({{m(u("Fach1")), m(u("Note1")), m(u("Fach2")), m(u("Note2"))}, {m(u("Fach3")), m(u("Note3"))}},
                          QString(), 4 * 2400);
        richtext::TextFlow& t = karte.dokument().body();
        QTextTable* tabelle = t.table(1);
        QTextTableFormat tf = tabelle->format();
        tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, richtext::toQtLength(2400)),
                                      QTextLength(QTextLength::FixedLength, richtext::toQtLength(2400)),
                                      QTextLength(QTextLength::FixedLength, richtext::toQtLength(2400)),
                                      QTextLength(QTextLength::FixedLength, richtext::toQtLength(f.notenSpalte))});
        tabelle->setFormat(tf);
        const QMap<QString, QString> marken = mit(richtig(), {{u("Note2"), u("befriedigend")}, {u("Note1"), u("gut")}});
        const QStringList aus = pruefen(karte, marken, "J", "231", "", false, nullptr, {u("D"), u("M"), u("E")}, f.trennen);
        if (f.gemacht) {
            EXPECT_EQ(aus, QStringList());
            // The lines as printed: broken at the hyphens put in, each with a hyphen at its end.
            const richtext::TextFlow::FieldSpan note2 = t.fields().at(3); // Fach1, Note1, Fach2, Note2
            const int an = note2.start;
            const int ende = note2.start + note2.length - 1;
            QString zeilen = t.textRange(an, ende - an + 1);
            const std::vector<int> umbrueche = karte.dokument().wrapsWithin(an, ende);
            for (auto it = umbrueche.rbegin(); it != umbrueche.rend(); ++it)
                zeilen.insert(*it - an, QLatin1Char('|'));
            zeilen.remove(QChar(richtext::OptionalHyphenPlain));
            EXPECT_EQ(zeilen, f.zeilen);
        } else {
            ASSERT_EQ(aus.size(), 1) << aus.join(u(" | ")).toStdString();
            EXPECT_TRUE(aus.first().startsWith(u("die Note „befriedigend“ neben „Mathematik“ steht auf dem gedruckten Zeugnis "
                                                 "mitten im Wort geteilt („")))
                << aus.first().toStdString();
            EXPECT_TRUE(aus.first().endsWith(u("“): ihre Zelle ist zu schmal"))) << aus.first().toStdString();
        }
    }
}

// The dashes of a line without a subject and grade in cells of a school's own template: in a
// cell too narrow for them they are cut to what one line of it holds, never broken over two
// lines; where the cell holds them they stay as they are. The card is made either way.
TEST_F(Kartenlesung, StrichFuellerInSchmalerZelle)
{
    const QString fach = render::StrichFueller(27), note = render::StrichFueller(12);
    const struct {
        const char* was;
        int spalte; // twips, padding included: the subject and grade columns of the line
        bool gekuerzt;
    } faelle[] = {
        {"breit genug", 4800, false},
        {"schmal", 1300, true},
        {"sehr schmal", 500, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        KleineKarte karte({{m(u("Fach1")), m(u("Note1")), m(u("Fach2")), m(u("Note2"))}, {m(u("Fach3")), m(u("Note3"))}},
                          QString(), 2 * 2400 + 2 * f.spalte);
        richtext::TextFlow& t = karte.dokument().body();
        QTextTable* tabelle = t.table(1);
        QTextTableFormat tf = tabelle->format();
        tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, richtext::toQtLength(f.spalte)),
                                      QTextLength(QTextLength::FixedLength, richtext::toQtLength(f.spalte)),
                                      QTextLength(QTextLength::FixedLength, richtext::toQtLength(2400)),
                                      QTextLength(QTextLength::FixedLength, richtext::toQtLength(2400))});
        tabelle->setFormat(tf);
        render::ZeugnisKontext k(g, karte);
        QStringList fehler;
        k.Notenplaetze = render::NotenplaetzePaaren(t, nullptr, &fehler);
        ASSERT_EQ(fehler, QStringList());
        karte.setzen(mit(richtig(), {{u("Fach3"), fach}, {u("Note3"), note}}));
        render::FuellerEinzeilig(k);
        for (const int i : {4, 5}) { // Fach3, Note3
            const richtext::TextFlow::FieldSpan s = t.fields().at(i);
            const QString text = t.textRange(s.start, s.length);
            const QString vorher = i == 4 ? fach : note;
            EXPECT_TRUE(karte.dokument().wrapsWithin(s.start, s.start + s.length - 1).empty()) << text.toStdString();
            EXPECT_TRUE(vorher.startsWith(text) && !text.trimmed().isEmpty()) << text.toStdString();
            if (!f.gekuerzt)
                EXPECT_EQ(text, vorher);
            else if (i == 4)
                EXPECT_LT(text.size(), vorher.size());
        }
        // The grades' fields beside them are as they were.
        EXPECT_EQ(t.FeldText(t.fields().at(1).id), u("gut"));
    }
}

// The grade words' and the dashes' steps as a card takes them (NotenwoerterUndFueller): each
// field laid out alone in its cell, the card's pages are laid out once, after the steps, where
// asking the pages lays them out again after every change; the fields' texts are those the
// pages' answers give. A column narrower than its paddings and a letter is widened by the layout
// beyond its width: the check after the layout finds the room not held, and the steps are taken
// again asking the pages, from the texts the fields had, to the texts the pages give.
TEST_F(Kartenlesung, NotenUndFuellerLegenDieSeitenEinmal)
{
    const QString fach = render::StrichFueller(27), note = render::StrichFueller(12);
    const struct {
        const char* was;
        int fachSpalte, notenSpalte; // twips, padding included
        bool einmal;                 // the pages laid out once
    } faelle[] = {
        {"breit genug", 2400, 2400, true},
        {"schmale Zellen", 1300, 1150, true},
        {"Notenspalte schmaler als ein Buchstabe", 1300, 300, false},
        // The dashes beside the subject's letters, which widen their column.
        {"Fachspalte schmaler als ein Buchstabe", 300, 2400, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        QStringList texte[2];
        quint64 layouts[2] = {};
        for (const bool allein : {true, false}) {
            KleineKarte karte({{m(u("Fach1")), m(u("Note1")), m(u("Fach2")), m(u("Note2"))}, {m(u("Fach3")), m(u("Note3"))}},
                              QString(), 2 * f.fachSpalte + 2 * f.notenSpalte);
            richtext::TextFlow& t = karte.dokument().body();
            QTextTable* tabelle = t.table(1);
            QTextTableFormat tf = tabelle->format();
            tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, richtext::toQtLength(f.fachSpalte)),
                                          QTextLength(QTextLength::FixedLength, richtext::toQtLength(f.notenSpalte)),
                                          QTextLength(QTextLength::FixedLength, richtext::toQtLength(f.fachSpalte)),
                                          QTextLength(QTextLength::FixedLength, richtext::toQtLength(f.notenSpalte))});
            tabelle->setFormat(tf);
            render::ZeugnisKontext k(g, karte);
            QStringList fehler;
            k.Notenplaetze = render::NotenplaetzePaaren(t, nullptr, &fehler);
            ASSERT_EQ(fehler, QStringList());
            karte.setzen(mit(richtig(), {{u("Note1"), u("befriedigend")}, {u("Note2"), u("ausreichend")},
                                         {u("Fach3"), fach}, {u("Note3"), note}}));
            const bool vorher = render::FelderAlleinLegen(allein);
            const quint64 vor = richtext::pageLayouts();
            const quint64 gefragt = render::FelderSeitenGefragt();
            render::NotenwoerterUndFueller(k);
            layouts[allein ? 0 : 1] = richtext::pageLayouts() - vor;
            EXPECT_EQ(render::FelderSeitenGefragt() - gefragt, allein && !f.einmal ? 1u : 0u);
            render::FelderAlleinLegen(vorher);
            for (const richtext::TextFlow::FieldSpan& s : t.fields())
                texte[allein ? 0 : 1] << t.textRange(s.start, s.length);
        }
        EXPECT_EQ(texte[0], texte[1]);
        if (f.einmal)
            EXPECT_EQ(layouts[0], 1u);
        else
            EXPECT_GT(layouts[0], 1u);
        // Narrow cells change fields, and asking the pages lays them out after each change.
        if (f.einmal && f.fachSpalte < 2400)
            EXPECT_GT(layouts[1], 3u);
    }
}

// The named lines of a Gymnasium card: the subject is the template's text in the grade's row,
// wherever it stands, or, for a grade outside a table, the whole text before it in its
// paragraph; a template whose grade places cannot be paired with a subject in their row is
// named place by place.
TEST_F(Kartenlesung, BenannteZeilenUndUnpaarbareVorlagen)
{
    render::Vorlage v;
    v.faecher = {u("Religionslehre («Rel»)"), u("Deutsch"), u("Mathematik")};
    v.fachcodes = {{u("Rel")}, {u("D")}, {u("M")}};
    // Subject, spacer, grade; the religion line carries its short form as a mark.
    const QList<QStringList> benannt{{u("Religionslehre (") + m(u("Rel")) + u(")"), u(""), m(u("Note1"))},
                                     {u("Deutsch"), u(""), m(u("Note2"))},
                                     {m(u("Note3")), u(""), u("Mathematik")}};
    const struct {
        const char* was;
        QList<QStringList> zeilen;
        QString absatz;
        const char* deutsch; // what German's grade place prints
        QString abgelehnt;   // "": the card is made
    } karten[] = {
        {"Zeilen", benannt, QString(), "sehr gut", u("")},
        {"Deutsch im Absatz", {benannt.at(0), benannt.at(2)}, u("Deutsch ") + m(u("Note2")), "sehr gut", u("")},
        {"Deutsch im Absatz, falsche Note", {benannt.at(0), benannt.at(2)}, u("Deutsch ") + m(u("Note2")), "gut",
         u("„Deutsch“ (D, Platz 2 des Fächerspiegels) mit der Note „sehr gut“ steht mit der Note „gut“")},
    };
    for (const auto& c : karten) {
        SCOPED_TRACE(c.was);
        KleineKarte karte(c.zeilen, c.absatz);
        // Only the field "Rel" is a mark; its row reads "Religionslehre (Rel)".
        const QStringList aus = pruefen(karte, {{u("Rel"), u("rk")}, {u("Note1"), u("gut")}, {u("Note2"), u(c.deutsch)},
                                                {u("Note3"), u("befriedigend")}},
                                        "J", "213", "", true, &v, {u("Rel"), u("D"), u("M")});
        if (c.abgelehnt.isEmpty())
            EXPECT_EQ(aus, QStringList());
        else
            EXPECT_TRUE(aus.join(u(" | ")).contains(c.abgelehnt)) << aus.join(u(" | ")).toStdString();
    }
    struct Fall {
        const char* was;
        QList<QStringList> zeilen;
        bool benannt; // the named lines above
        QStringList fehler;
        QString absatz = QString(); // the paragraph below the table
    };
    const Fall faelle[] = {
        {"Fach in einer anderen Zeile", {{m(u("Fach1")), m(u("Note2"))}, {m(u("Fach2")), m(u("Note1"))}}, false,
         {u("Notenplatz «Note2»: die Marke «Fach2» steht nicht in seiner Zeile"),
          u("Notenplatz «Note1»: die Marke «Fach1» steht nicht in seiner Zeile")}},
        {"Fach fehlt", {{m(u("Fach1")), m(u("Note1"))}, {u("Sport"), m(u("Note2"))}}, false,
         {u("Notenplatz «Note2»: die Marke «Fach2» steht nicht in seiner Zeile")}},
        {"Fach zweimal", {{m(u("Fach1")), m(u("Note1")), m(u("Fach1"))}}, false,
         {u("Notenplatz «Note1»: die Marke «Fach1» steht 2-mal in seiner Zeile")}},
        {"benannte Zeile ohne ihren Namen", {{u("Deutsch"), m(u("Note3"))}}, true,
         {u("Notenplatz «Note3»: „Mathematik“ steht nicht in seiner Zeile")}},
        {"benannte Zeile mit ihrem Namen zweimal", {{u("Deutsch"), m(u("Note2")), u("Deutsch")}}, true,
         {u("Notenplatz «Note2»: „Deutsch“ steht 2-mal in seiner Zeile")}},
        {"Absatz mit mehr als dem Namen", {{u("Sport")}}, true,
         {u("Notenplatz «Note2»: „Deutsch“ steht nicht allein vor ihm in seinem Absatz")},
         u("Leistungen in Deutsch: ") + m(u("Note2"))},
        {"Absatz, der auf den Namen endet", {{u("Sport")}}, true,
         {u("Notenplatz «Note2»: „Deutsch“ steht nicht allein vor ihm in seinem Absatz")},
         u("Leistungen in Deutsch ") + m(u("Note2"))},
        {"Notentabelle ohne Religion",
         {{u("Religion"), m(u("N1")), m(u("Deutsch_Zweit")), m(u("N2"))}, {u("Sport"), m(u("N8"))}}, false,
         {u("Notenplatz «N1»: die Marke «Rel» steht nicht in seiner Zeile")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        KleineKarte karte(f.zeilen, f.absatz);
        QStringList fehler;
        render::NotenplaetzePaaren(karte.dokument().body(), f.benannt ? &v : nullptr, &fehler);
        EXPECT_EQ(fehler, f.fehler);
    }
}

} // namespace
