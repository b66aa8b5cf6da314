// Text fields (text marks) and table cells of a text flow.
#include "RichTextTestSupport.h"

#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"

#include <QTextTable>

using namespace velto::richtext;
using velto::richtext::test::readRtf;
using velto::richtext::test::roundTrip;

namespace {

// The lookup the renderer does: the first field in field order whose text is the name.
int findMark(const TextFlow& t, const QString& name)
{
    for (int id = t.FeldNaechstes(0); id; id = t.FeldNaechstes(id)) {
        if (t.FeldText(id) == name)
            return id;
    }
    return 0;
}

TEST(RichTextFields, InsertedFieldsAreVisitedInTextOrder)
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("Name: X, Klasse: Y"));
    const int klasse = t.FeldEinfuegen(17, 1, QStringLiteral("Klasse"));
    const int name = t.FeldEinfuegen(6, 1, QStringLiteral("Name"));
    ASSERT_GT(klasse, 0);
    ASSERT_GT(name, 0);
    EXPECT_NE(klasse, name);
    EXPECT_EQ(t.text(), QStringLiteral("Name: Name, Klasse: Klasse"));
    EXPECT_EQ(t.FeldNaechstes(0), name);
    EXPECT_EQ(t.FeldNaechstes(name), klasse);
    EXPECT_EQ(t.FeldNaechstes(klasse), 0);
    EXPECT_EQ(t.FeldAnfang(name), 7); // counted from 1
    EXPECT_EQ(t.FeldEnde(name), 10);
    EXPECT_EQ(t.fieldAt(6), name);
    EXPECT_EQ(t.fieldAt(10), 0);
    EXPECT_EQ(t.fieldAt(10, true), name);
    EXPECT_EQ(t.fieldInstruction(name), QString());
}

TEST(RichTextFields, ReplacingTheTextKeepsTheField)
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("Der Schüler  besucht die Klasse ."));
    const int name = t.FeldEinfuegen(12, 0, QStringLiteral("NameVorname"));
    const int klasse = t.FeldEinfuegen(t.find(QStringLiteral(" ."), 0, false) + 1, 0, QStringLiteral("Klasse"));
    CharAttributes bold;
    bold.bold = true;
    t.setCharAttributes(t.FeldAnfang(name) - 1, 11, bold);

    ASSERT_TRUE(t.setFeldText(name, QStringLiteral("Max Mustermann")));
    EXPECT_EQ(t.text(), QStringLiteral("Der Schüler Max Mustermann besucht die Klasse Klasse."));
    EXPECT_EQ(t.FeldText(name), QStringLiteral("Max Mustermann"));
    EXPECT_EQ(t.charAttributes(t.FeldAnfang(name) - 1, 14).bold, std::optional<bool>(true));
    // The second field moved with the text and is untouched.
    EXPECT_EQ(t.FeldText(klasse), QStringLiteral("Klasse"));
    EXPECT_EQ(t.FeldNaechstes(name), klasse);
    // The filled mark is found under its new text only.
    EXPECT_EQ(findMark(t, QStringLiteral("NameVorname")), 0);
    EXPECT_EQ(findMark(t, QStringLiteral("Max Mustermann")), name);

    // Emptied and filled again: still the same field.
    ASSERT_TRUE(t.setFeldText(name, QString()));
    EXPECT_EQ(t.FeldText(name), QString());
    EXPECT_EQ(t.FeldAnfang(name), 13);
    EXPECT_EQ(t.FeldEnde(name), 12); // no character
    ASSERT_TRUE(t.setFeldText(name, QStringLiteral("Eva")));
    EXPECT_EQ(t.text(), QStringLiteral("Der Schüler Eva besucht die Klasse Klasse."));
    EXPECT_EQ(t.charAttributes(12, 3).bold, std::optional<bool>(true));
    EXPECT_EQ(t.FeldNaechstes(0), name);
}

TEST(RichTextFields, MarksOfTheSameNameAreFilledOneAfterTheOther)
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("a b c"));
    const int first = t.FeldEinfuegen(0, 1, QStringLiteral("Klasse"));
    const int second = t.FeldEinfuegen(t.length() - 1, 1, QStringLiteral("Klasse"));
    for (const QString& value : {QStringLiteral("5a"), QStringLiteral("5b"), QStringLiteral("5c")}) {
        if (const int id = findMark(t, QStringLiteral("Klasse")))
            t.setFeldText(id, value);
    }
    EXPECT_EQ(t.FeldText(first), QStringLiteral("5a"));
    EXPECT_EQ(t.FeldText(second), QStringLiteral("5b"));
    EXPECT_EQ(t.text(), QStringLiteral("5a b 5b"));
    // Names compare whole and case-sensitive.
    t.setText(QStringLiteral("x"));
    t.FeldEinfuegen(0, 1, QStringLiteral("Klasse"));
    EXPECT_EQ(findMark(t, QStringLiteral("klasse")), 0);
    EXPECT_EQ(findMark(t, QStringLiteral("Klasse ")), 0);
}

// Setting a field's text keeps the places of all fields known without reading the document
// again: what is known right after equals what a new reading finds, wherever another field
// stands beside it (an empty one at its start, inside or at its end, one right before or after
// it) and whatever the new text (shorter, longer, empty, over paragraphs).
TEST(RichTextFields, FieldPlacesAfterSettingATextAreThoseOfANewReading)
{
    struct Nachbar {
        const char* was;
        int at;       // where the neighbour goes in "ABabcCD.", before "abc" is made the field
        QString text; // empty: an empty field
    };
    const Nachbar nachbarn[] = {
        {"empty field before", 1, {}},   {"empty field at the start", 2, {}}, {"empty field inside", 3, {}},
        {"empty field at the end", 5, {}}, {"empty field after", 7, {}},
        {"field right before", 2, QStringLiteral("v")}, {"field right after", 5, QStringLiteral("n")},
    };
    const QString texte[] = {QStringLiteral("x"), QStringLiteral("langer Text"), QString(), QStringLiteral("a\nb")};
    for (const Nachbar& n : nachbarn) {
        for (const QString& neu : texte) {
            SCOPED_TRACE(std::string(n.was) + " / " + neu.toStdString());
            Document doc;
            TextFlow& t = doc.body();
            t.setText(QStringLiteral("ABabcCD."));
            const int nachbar = t.FeldEinfuegen(n.at, 0, n.text);
            const int feld = t.FeldEinfuegen(t.find(QStringLiteral("abc"), 0, false), 3, QString());
            ASSERT_GT(nachbar, 0);
            ASSERT_GT(feld, 0);
            ASSERT_TRUE(t.setFeldText(feld, neu));
            const auto orte = [&] {
                QList<int> o;
                for (const int id : {feld, nachbar})
                    o << t.FeldAnfang(id) << t.FeldEnde(id);
                return o;
            };
            const QList<int> bekannt = orte();
            const QList<int> folge = {t.FeldNaechstes(0), t.FeldNaechstes(t.FeldNaechstes(0))};
            // Any change reads the fields anew; this one, at the end, moves none of them.
            t.replaceRange(t.length(), 0, QStringLiteral("!"));
            EXPECT_EQ(bekannt, orte());
            EXPECT_EQ(folge, (QList<int>{t.FeldNaechstes(0), t.FeldNaechstes(t.FeldNaechstes(0))}));
        }
    }
}

TEST(RichTextFields, SelectionBecomesAFieldAndEmptyFieldsExist)
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("Hallo Welt"));
    // An empty text turns the selected characters into the field's text.
    const int welt = t.FeldEinfuegen(6, 4, QString());
    EXPECT_EQ(t.FeldText(welt), QStringLiteral("Welt"));
    EXPECT_EQ(t.text(), QStringLiteral("Hallo Welt"));
    // Fields do not overlap.
    EXPECT_EQ(t.FeldEinfuegen(7, 2, QStringLiteral("x")), 0);
    EXPECT_EQ(t.FeldEinfuegen(8, 0, QStringLiteral("x")), 0);
    // An empty field at the caret.
    const int empty = t.FeldEinfuegen(5, 0, QString());
    ASSERT_GT(empty, 0);
    EXPECT_EQ(t.FeldText(empty), QString());
    EXPECT_EQ(t.FeldNaechstes(0), empty);
    EXPECT_EQ(findMark(t, QString()), empty);
    // Typing in front of it moves it along.
    t.replaceRange(0, 0, QStringLiteral(">> "));
    EXPECT_EQ(t.FeldAnfang(empty), 9);
}

TEST(RichTextFields, DeletingAFieldWithOrWithoutItsText)
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("a b"));
    const int keep = t.FeldEinfuegen(0, 1, QStringLiteral("Name"));
    const int drop = t.FeldEinfuegen(t.length() - 1, 1, QStringLiteral("Ort"));
    EXPECT_TRUE(t.FeldLoeschen(keep, true));
    EXPECT_TRUE(t.FeldLoeschen(drop, false));
    EXPECT_EQ(t.text(), QStringLiteral("Name "));
    EXPECT_EQ(t.FeldNaechstes(0), 0);
    EXPECT_FALSE(t.FeldLoeschen(keep, true));
    EXPECT_FALSE(t.setFeldText(keep, QStringLiteral("x")));
}

TEST(RichTextFields, TypingInsideAFieldExtendsItButNotAtItsEdges)
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("[]"));
    const int id = t.FeldEinfuegen(1, 0, QStringLiteral("abc"));
    t.replaceRange(2, 0, QStringLiteral("X")); // inside
    EXPECT_EQ(t.FeldText(id), QStringLiteral("aXbc"));
    t.replaceRange(5, 0, QStringLiteral("Y")); // at the end
    EXPECT_EQ(t.FeldText(id), QStringLiteral("aXbc"));
    t.replaceRange(1, 0, QStringLiteral("Z")); // at the start
    EXPECT_EQ(t.FeldText(id), QStringLiteral("aXbc"));
    EXPECT_EQ(t.text(), QStringLiteral("[ZaXbcY]"));
    // Replacing the whole field text through a selection keeps the field.
    t.replaceRange(t.FeldAnfang(id) - 1, 4, QStringLiteral("neu"));
    EXPECT_EQ(t.FeldText(id), QStringLiteral("neu"));
}

TEST(RichTextFields, IdentitySurvivesSaveAndLoad)
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("Schüler: , Klasse: , leer: ."));
    const int a = t.FeldEinfuegen(9, 0, QStringLiteral("NameVorname"));
    const int b = t.FeldEinfuegen(t.find(QStringLiteral(", leer"), 0, false), 0, QStringLiteral("Klasse"));
    const int c = t.FeldEinfuegen(t.length() - 1, 0, QString());
    t.setFeldText(a, QStringLiteral("Jürgen Groß"));

    auto back = roundTrip(doc);
    const TextFlow& r = back->body();
    EXPECT_EQ(r.text(), t.text());
    EXPECT_EQ(r.FeldNaechstes(0), a);
    EXPECT_EQ(r.FeldNaechstes(a), b);
    EXPECT_EQ(r.FeldNaechstes(b), c);
    EXPECT_EQ(r.FeldText(a), QStringLiteral("Jürgen Groß"));
    EXPECT_EQ(r.FeldText(b), QStringLiteral("Klasse"));
    EXPECT_EQ(r.FeldText(c), QString());
    EXPECT_EQ(r.FeldAnfang(c), t.FeldAnfang(c));
    EXPECT_EQ(test::describe(*back), test::describe(doc));

    // After loading, the fields are filled like before and a new field gets a new id.
    back->body().setFeldText(b, QStringLiteral("7b"));
    EXPECT_EQ(back->body().FeldText(b), QStringLiteral("7b"));
    const int d = back->body().FeldEinfuegen(0, 0, QStringLiteral("neu"));
    EXPECT_GT(d, c);
}

TEST(RichTextFields, OtherWordProcessorsSeeTheResultText)
{
    Document doc;
    doc.body().setText(QStringLiteral("x"));
    doc.body().FeldEinfuegen(0, 1, QStringLiteral("Zeugnisdatum"));
    const QByteArray rtf = rtfOf(doc);
    EXPECT_TRUE(rtf.contains("{\\field{\\*\\fldinst VELTOMARKE 1}{\\fldrslt {"));
    EXPECT_TRUE(rtf.contains("Zeugnisdatum}}}"));
}

TEST(RichTextFields, ForeignFieldsKeepTheirInstruction)
{
    auto doc = readRtf("{\\rtf1\\ansi Siehe {\\field{\\*\\fldinst { HYPERLINK \"http://example.org/\" }}"
                       "{\\fldrslt {\\ul Beispiel}}} und {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}.\\par}");
    const TextFlow& t = doc->body();
    EXPECT_EQ(t.text(), QStringLiteral("Siehe Beispiel und 1."));
    const int link = t.FeldNaechstes(0);
    EXPECT_EQ(t.FeldText(link), QStringLiteral("Beispiel"));
    EXPECT_EQ(t.fieldInstruction(link), QStringLiteral("HYPERLINK \"http://example.org/\""));
    EXPECT_EQ(t.fieldInstruction(t.FeldNaechstes(link)), QStringLiteral("PAGE"));
    auto back = roundTrip(*doc);
    EXPECT_EQ(test::describe(*back), test::describe(*doc));
}

TEST(RichTextFields, NestedAndRepeatedIdsAreResolved)
{
    // A field inside a field's result belongs to the outer field; a repeated stored id
    // gets a fresh one.
    auto doc = readRtf("{\\rtf1 {\\field{\\*\\fldinst VELTOMARKE 4}{\\fldrslt A{\\field{\\*\\fldinst X}{\\fldrslt B}}C}}"
                       " {\\field{\\*\\fldinst VELTOMARKE 4}{\\fldrslt D}}\\par}");
    const TextFlow& t = doc->body();
    EXPECT_EQ(t.text(), QStringLiteral("ABC D"));
    const int first = t.FeldNaechstes(0);
    const int second = t.FeldNaechstes(first);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(t.FeldText(first), QStringLiteral("ABC"));
    EXPECT_NE(second, 4);
    EXPECT_EQ(t.FeldText(second), QStringLiteral("D"));
    EXPECT_EQ(t.FeldNaechstes(second), 0);
}

TEST(RichTextFields, DuplicateRunsGetFreshIds)
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("ab"));
    const int id = t.FeldEinfuegen(0, 1, QString());
    // A copy of the field's characters elsewhere, as a raw copy inside Qt would make.
    QTextCursor c(t.qt());
    c.setPosition(2);
    c.insertText(QStringLiteral("a"), t.formatAt(0));
    EXPECT_EQ(t.fields().size(), 1);
    t.renumberDuplicateFields();
    ASSERT_EQ(t.fields().size(), 2);
    EXPECT_EQ(t.fields()[0].id, id);
    EXPECT_NE(t.fields()[1].id, id);
}

// A field whose text changes format inside (a bold word in a remark) is one field of many
// fragments: taken into another document, as a remark file goes into a card's remark place or
// a file is inserted, it stays one field under one fresh id, its text whole; fields apart stay
// apart, and none takes an id the other document gives already.
TEST(RichTextFields, AFieldOfSeveralFormatsIsTakenOverAsOneField)
{
    CharAttributes fett;
    fett.bold = true;
    CharAttributes kursiv;
    kursiv.italic = true;
    CharAttributes gross;
    gross.pointSize = 14;
    struct Wechsel {
        int von, laenge; // a range of the field's text in another format
        CharAttributes format;
    };
    struct Feld {
        const char* text;
        std::vector<Wechsel> wechsel;
    };
    const struct {
        const char* was;
        std::vector<Feld> felder;
    } faelle[] = {
        {"a bold word inside", {{"Er ist sehr fleißig.", {{7, 4, fett}}}}},
        {"an italic start", {{"Gern hilft er anderen.", {{0, 4, kursiv}}}}},
        {"three formats", {{"Sie liest viel und gern.", {{4, 5, fett}, {15, 4, kursiv}}}}},
        {"two fields of several fragments and a plain one",
         {{"Er rechnet sicher.", {{3, 7, kursiv}}}, {"Er schreibt sauber.", {{12, 6, gross}}}, {"Ohne Wechsel.", {}}}},
    };
    for (const auto& fall : faelle) {
        for (const bool einfuegen : {false, true}) {
            SCOPED_TRACE(std::string(fall.was) + (einfuegen ? ", inserted" : ", adopted into a cell"));
            QStringList texte;
            for (const Feld& f : fall.felder)
                texte << QString::fromUtf8(f.text);
            Document quelle;
            TextFlow& q = quelle.body();
            q.setText(texte.join(QLatin1Char(' ')));
            int an = 0;
            for (qsizetype i = 0; i < texte.size(); ++i) {
                ASSERT_GT(q.FeldEinfuegen(an, int(texte[i].size()), QString()), 0);
                for (const Wechsel& w : fall.felder[size_t(i)].wechsel)
                    q.setCharAttributes(an + w.von, w.laenge, w.format);
                an += int(texte[i].size()) + 1;
            }
            ASSERT_EQ(q.fields().size(), texte.size());
            ASSERT_EQ(q.text(), texte.join(QLatin1Char(' ')));

            Document karte;
            TextFlow& k = karte.body();
            k.setText(QStringLiteral("Bemerkung: X"));
            const int eigenes = k.FeldEinfuegen(0, 9, QString());
            ASSERT_GT(eigenes, 0);
            if (einfuegen) {
                karte.insertBody(quelle, k.length());
            } else {
                // As a remark place is filled: the fields made the card's, then the text put
                // over the place's own.
                karte.adoptBody(quelle);
                QTextCursor von(q.qt());
                von.setPosition(q.length(), QTextCursor::KeepAnchor);
                QTextCursor c(k.qt());
                c.setPosition(k.length() - 1);
                c.setPosition(k.length(), QTextCursor::KeepAnchor);
                c.insertFragment(QTextDocumentFragment(von));
            }
            const QList<TextFlow::FieldSpan> felder = k.fields();
            ASSERT_EQ(felder.size(), texte.size() + 1);
            EXPECT_EQ(felder[0].id, eigenes);
            EXPECT_EQ(k.FeldText(eigenes), QStringLiteral("Bemerkung"));
            QSet<int> ids{eigenes};
            for (qsizetype i = 0; i < texte.size(); ++i) {
                const int id = felder[i + 1].id;
                EXPECT_FALSE(ids.contains(id)) << id;
                ids.insert(id);
                EXPECT_EQ(k.FeldText(id), texte[i]);
                EXPECT_EQ(felder[i + 1].length, texte[i].size());
            }
        }
    }
}

// ------------------------------------------------------------------ tables

TEST(RichTextTables, CellsAreAddressedAndReplaced)
{
    Document doc;
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("Vor der Tabelle"));
    const int table = t.insertTable(t.length(), 2, 3, 9000);
    ASSERT_EQ(table, 1);
    EXPECT_EQ(t.tableCount(), 1);
    EXPECT_EQ(t.tableRows(1), 2);
    EXPECT_EQ(t.tableColumns(1), 3);
    ASSERT_TRUE(t.setCellText(1, 1, 1, QStringLiteral("Deutsch")));
    ASSERT_TRUE(t.setCellText(1, 2, 3, QStringLiteral("#B1#")));
    EXPECT_EQ(t.cellText(1, 2, 3), QStringLiteral("#B1#"));

    // The placeholder is found, the cell at its position addressed and replaced.
    const int pos = t.find(QStringLiteral("#B1#"), 0, false);
    ASSERT_GE(pos, 0);
    EXPECT_EQ(t.tableAt(pos), 1);
    EXPECT_EQ(t.rowAt(pos), 2);
    EXPECT_EQ(t.columnAt(pos), 3);
    EXPECT_EQ(t.cellStart(1, 2, 3), pos + 1);
    EXPECT_EQ(t.cellLength(1, 2, 3), 4);
    ASSERT_TRUE(t.setCellText(1, 2, 3, QStringLiteral("Er hat sich\nsehr bemüht.")));
    EXPECT_EQ(t.cellText(1, 2, 3), QStringLiteral("Er hat sich\nsehr bemüht."));
    EXPECT_EQ(t.cellText(1, 1, 1), QStringLiteral("Deutsch"));
    EXPECT_EQ(t.tableAt(0), 0);
    EXPECT_EQ(t.cellStart(1, 3, 1), 0);
    EXPECT_EQ(t.cellLength(2, 1, 1), -1);
    EXPECT_FALSE(t.setCellText(1, 1, 4, QStringLiteral("x")));

    // Through save and load.
    auto back = roundTrip(doc);
    EXPECT_EQ(back->body().cellText(1, 2, 3), QStringLiteral("Er hat sich\nsehr bemüht."));
    EXPECT_EQ(back->body().text(), t.text());
    EXPECT_EQ(test::describe(*back), test::describe(doc));

    // A cell's text as RTF (what a copy of the selection hands on) holds that text only,
    // with its formats.
    CharAttributes italic;
    italic.italic = true;
    t.setCharAttributes(t.cellStart(1, 1, 1) - 1, t.cellLength(1, 1, 1), italic);
    auto cell = readRtf(rtfOf(doc, t.cellStart(1, 1, 1) - 1, t.cellLength(1, 1, 1)));
    EXPECT_EQ(cell->body().text(), QStringLiteral("Deutsch"));
    EXPECT_EQ(cell->body().tableCount(), 0);
    EXPECT_EQ(cell->body().charAttributes(0, -1).italic, std::optional<bool>(true));

    EXPECT_TRUE(t.removeTable(1));
    EXPECT_EQ(t.tableCount(), 0);
    EXPECT_EQ(t.text(), QStringLiteral("Vor der Tabelle"));
}

TEST(RichTextTables, MergedCellsCountOncePerRow)
{
    // Row 1: one cell over the whole width; row 2: three cells; the middle column merged
    // down into row 3.
    auto doc = readRtf("{\\rtf1\\ansi"
                       "\\trowd\\trgaph108\\cellx6000\\pard\\intbl Kopf\\cell\\row"
                       "\\trowd\\trgaph108\\cellx2000\\clvmgf\\cellx4000\\cellx6000"
                       "\\pard\\intbl a\\cell b\\cell c\\cell\\row"
                       "\\trowd\\trgaph108\\cellx2000\\clvmrg\\cellx4000\\cellx6000"
                       "\\pard\\intbl d\\cell\\cell f\\cell\\row"
                       "\\pard Danach\\par}");
    const TextFlow& t = doc->body();
    ASSERT_EQ(t.tableCount(), 1);
    EXPECT_EQ(t.tableColumns(1), 3);
    EXPECT_EQ(t.cellText(1, 1, 1), QStringLiteral("Kopf"));
    EXPECT_EQ(t.cellStart(1, 1, 2), 0);
    EXPECT_EQ(t.cellText(1, 2, 2), QStringLiteral("b"));
    EXPECT_EQ(t.cellText(1, 3, 1), QStringLiteral("d"));
    EXPECT_EQ(t.cellText(1, 3, 2), QStringLiteral("b")); // the merged cell reaches down
    EXPECT_EQ(t.cellText(1, 3, 3), QStringLiteral("f"));
    EXPECT_EQ(t.table(1)->cellAt(2, 1).rowSpan(), 2);
    EXPECT_EQ(t.table(1)->cellAt(0, 0).columnSpan(), 3);
    EXPECT_TRUE(t.text().endsWith(QStringLiteral("Danach")));
    auto back = roundTrip(*doc);
    EXPECT_EQ(test::describe(*back), test::describe(*doc));
}

} // namespace

TEST(RichTextTables, EmptyCellsHaveTheirLines)
{
    // Every cell is laid out as at least one line, empty or not; line counts and the line of a
    // position must not skip the empty ones.
    Document doc;
    TextFlow& t = doc.body();
    t.setText(QStringLiteral("Vor der Tabelle"));
    ASSERT_EQ(t.insertTable(t.length(), 1, 3, 9000), 1);
    ASSERT_TRUE(t.setCellText(1, 1, 2, QStringLiteral("Mitte")));
    const int zeilen = t.ZeilenZahl();
    ASSERT_TRUE(t.setCellText(1, 1, 1, QStringLiteral("Links")));
    ASSERT_TRUE(t.setCellText(1, 1, 3, QStringLiteral("Rechts")));
    EXPECT_EQ(t.ZeilenZahl(), zeilen);
    const int mitte = t.cellStart(1, 1, 2) - 1;
    EXPECT_EQ(t.ZeilenAnfang(t.lineOfPosition(mitte)), mitte);
}
