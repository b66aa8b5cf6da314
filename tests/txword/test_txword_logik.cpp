// The editor window's rules without a display: toolbar and edit menu, closing questions,
// headers and footers, and the names and formats of Save As.
#include "editor/TxWordLogik.h"

#include "editor/EditorZustand.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/VlGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

using namespace velto;

TEST(TxWordToolbar, ButtonsInOrderWithTheirStartState)
{
    // TxWordKnoepfe returns the list by reference; its length is pinned at 13 and its first entry
    // fixed, so adding or reordering buttons shows up here.
    const QList<TxKnopf>& k = TxWordKnoepfe();
    ASSERT_EQ(k.size(), 13);
    EXPECT_EQ(k.first().schluessel, QStringLiteral("Save"));
    EXPECT_EQ(k.first().tipp, QStringLiteral("Speichern als Dokument..."));
    for (const TxKnopf& b : k) {
        // Exactly three keys start disabled and every other button must have anfangsAktiv set; the
        // streamed key names the failing entry.
        const bool ausAmAnfang = b.schluessel == QStringLiteral("BemSave")
                                 || b.schluessel == QStringLiteral("HeaderProperties")
                                 || b.schluessel == QStringLiteral("SwitchBetweenHeaderAndFooter");
        EXPECT_EQ(b.anfangsAktiv, !ausAmAnfang) << b.schluessel.toStdString();
    }
}

TEST(TxWordToolbar, RefreshRules)
{
    TxZustand z;
    z.sichtbar = true;
    z.hatName = true;
    z.undoArt = 1;
    TxKnopfStand s = ToolbarRegeln(z);
    // Without a default, value() gives false for a missing key, so each passing check here also
    // proves ToolbarRegeln reports that key.
    EXPECT_TRUE(s.knoepfe.value("Save"));
    EXPECT_TRUE(s.knoepfe.value("Print"));
    EXPECT_TRUE(s.knoepfe.value("Preview"));
    EXPECT_TRUE(s.knoepfe.value("Find"));
    // The default true makes the check fail when the key is missing, so each false result proves
    // the button is reported and switched off, here because kannKopieren and kannEinfuegen are
    // still unset.
    EXPECT_FALSE(s.knoepfe.value("Cut", true)); // nothing selected
    EXPECT_FALSE(s.knoepfe.value("Copy", true));
    EXPECT_FALSE(s.knoepfe.value("Paste", true));
    EXPECT_TRUE(s.knoepfe.value("Undo"));
    EXPECT_FALSE(s.knoepfe.value("Redo", true));
    EXPECT_FALSE(s.menueRueckgaengig.has_value()); // a named document leaves the menu alone
    // ToolbarRegeln never reports these four keys, whatever the state; the three buttons that
    // start disabled are among them.
    for (const char* nie : {"Open", "BemSave", "HeaderProperties", "SwitchBetweenHeaderAndFooter"})
        EXPECT_FALSE(s.knoepfe.contains(QString::fromLatin1(nie))) << nie;

    // Copying enables Cut and Copy, pasting enables Paste.
    z.kannKopieren = z.kannEinfuegen = true;
    s = ToolbarRegeln(z);
    EXPECT_TRUE(s.knoepfe.value("Cut"));
    EXPECT_TRUE(s.knoepfe.value("Copy"));
    EXPECT_TRUE(s.knoepfe.value("Paste"));

    // Without a document name, undo and redo are off whatever the control reports.
    z.hatName = false;
    // redoArt is set nonzero only now, so the Redo check below shows that the missing name wins
    // over a redo the control offers.
    z.redoArt = 10;
    s = ToolbarRegeln(z);
    EXPECT_FALSE(s.knoepfe.value("Undo", true));
    EXPECT_FALSE(s.knoepfe.value("Redo", true));
    // Unlike the named case, the menu values are now set, both to false.
    EXPECT_EQ(s.menueRueckgaengig, false);
    EXPECT_EQ(s.menueWiederholen, false);

    // An invisible window disables its nine buttons.
    z.sichtbar = false;
    z.hatName = true;
    s = ToolbarRegeln(z);
    // 13 buttons less the four never-reported keys leaves 9, and each is reported as false while
    // the window is hidden.
    EXPECT_EQ(s.knoepfe.size(), 9);
    for (bool an : s.knoepfe)
        EXPECT_FALSE(an);
}

TEST(TxWordToolbar, EditMenuRules)
{
    TxZustand z;
    z.undoArt = 2;
    z.redoArt = 0;
    z.kannKopieren = true;
    z.hatName = true;
    // undoArt 2 enables undo and redoArt 0 disables redo; kannKopieren covers both cut and copy,
    // and einfuegen stays off because kannEinfuegen was never set.
    TxBearbeitenStand b = BearbeitenRegeln(z);
    EXPECT_TRUE(b.rueckgaengig);
    EXPECT_FALSE(b.wiederholen);
    EXPECT_TRUE(b.ausschneiden);
    EXPECT_TRUE(b.kopieren);
    EXPECT_FALSE(b.einfuegen);
    z.hatName = false;
    b = BearbeitenRegeln(z);
    // Same rule as the toolbar: no document name, no undo.
    EXPECT_FALSE(b.rueckgaengig);
}

TEST(TxWordSchliessen, QuestionMatrix)
{
    // Each row gives the document name, the changed flag and the no-warning flag with the question
    // expected; -1 marks the changed flag as set.
    struct Fall {
        const char* name;
        qint16 geaendert;
        qint16 keineWarnung;
        SchliessFrage frage;
    } faelle[] = {
        {"", 0, 0, SchliessFrage::Keine},
        {"", -1, 0, SchliessFrage::Vorschauwarnung},
        {"", -1, 1, SchliessFrage::Keine},
        {"/d/a.rtf", 0, 0, SchliessFrage::Keine},
        {"/d/a.rtf", -1, 0, SchliessFrage::Speichern},
        {"/d/a.rtf", -1, 1, SchliessFrage::Speichern},
    };
    // Unnamed and changed asks only the preview warning, which the no-warning flag silences; named
    // and changed asks to save whatever the flag; unchanged asks nothing.
    for (const Fall& f : faelle)
        EXPECT_EQ(SchliessFrageFuer(QString::fromUtf8(f.name), f.geaendert, f.keineWarnung), f.frage)
            << f.name << " " << f.geaendert << " " << f.keineWarnung;

    using S = SchliessSchritt;
    // Each answer maps to one step; Cancel keeps the window open under both real questions.
    EXPECT_EQ(SchliessAntwort(SchliessFrage::Speichern, MsgAnswer::Yes), S::SpeichernDannSchliessen);
    EXPECT_EQ(SchliessAntwort(SchliessFrage::Speichern, MsgAnswer::No), S::Schliessen);
    EXPECT_EQ(SchliessAntwort(SchliessFrage::Speichern, MsgAnswer::Cancel), S::OffenLassen);
    EXPECT_EQ(SchliessAntwort(SchliessFrage::Vorschauwarnung, MsgAnswer::Yes), S::WarnungAbstellen);
    EXPECT_EQ(SchliessAntwort(SchliessFrage::Vorschauwarnung, MsgAnswer::No), S::Schliessen);
    EXPECT_EQ(SchliessAntwort(SchliessFrage::Vorschauwarnung, MsgAnswer::Cancel), S::OffenLassen);
    // With no question asked, any answer, Cancel included, just closes.
    EXPECT_EQ(SchliessAntwort(SchliessFrage::Keine, MsgAnswer::Cancel), S::Schliessen);

    const MessageRequest speichern = SchliessMeldung(SchliessFrage::Speichern, QStringLiteral("/d/a.rtf"));
    EXPECT_EQ(speichern.text,
              QStringLiteral("Der Text in [/d/a.rtf] wurde geändert.\r\nWollen Sie die Änderungen speichern?"));
    EXPECT_EQ(speichern.title, QStringLiteral("Velto"));
    EXPECT_EQ(speichern.icon, MsgIcon::Warning);
    EXPECT_EQ(speichern.buttons, MsgButtons::YesNoCancel);
    const MessageRequest warnung = SchliessMeldung(SchliessFrage::Vorschauwarnung, QString());
    EXPECT_EQ(warnung.text, QStringLiteral("Änderungen werden nicht gespeichert!\r\nWarnung in Zukunft unterlassen?"));
    EXPECT_EQ(warnung.icon, MsgIcon::Information);
    // Return gives the answer that keeps the text: saving, or staying open.
    EXPECT_EQ(msgDefaultAnswer(speichern.buttons, speichern.defaultButton), MsgAnswer::Yes);
    // The preview warning's default is Cancel, so Return leaves the window open instead of
    // dropping the changes.
    EXPECT_EQ(msgDefaultAnswer(warnung.buttons, warnung.defaultButton), MsgAnswer::Cancel);
    EXPECT_EQ(msgDefaultAnswer(OeffnenMeldung(QString()).buttons, OeffnenMeldung(QString()).defaultButton),
              MsgAnswer::Yes);
    EXPECT_EQ(OeffnenMeldung(QString()).text,
              QStringLiteral("Der Text wurde geändert.\r\nWollen Sie die Änderungen speichern?"));
}

TEST(TxWordKopfFuss, StartAndSwitch)
{
    // An argument of 0 gives arten 5, while 15 is kept as 15; art comes out 2 for 15 and 1 for
    // both 0 and 4.
    EXPECT_EQ(KopfFussBeginnen(0).arten, 5);
    EXPECT_EQ(KopfFussBeginnen(0).art, 1);
    EXPECT_EQ(KopfFussBeginnen(15).arten, 15);
    EXPECT_EQ(KopfFussBeginnen(15).art, 2);
    EXPECT_EQ(KopfFussBeginnen(4).art, 1);
    // KopfFussWechsel swaps 1 with 4 and 2 with 8 in both directions; 0 and 16 come back
    // unchanged.
    EXPECT_EQ(KopfFussWechsel(1), 4);
    EXPECT_EQ(KopfFussWechsel(4), 1);
    EXPECT_EQ(KopfFussWechsel(2), 8);
    EXPECT_EQ(KopfFussWechsel(8), 2);
    EXPECT_EQ(KopfFussWechsel(0), 0);
    EXPECT_EQ(KopfFussWechsel(16), 16);
}

TEST(TxWordDateien, FormatByEndingAndTheChosenFiltersExtension)
{
    // The ending is compared without regard to case: .rtf gives 5, .pdf gives 12, and no ending or
    // an unknown one such as .txt gives 0.
    EXPECT_EQ(FormatAusDateiname(QStringLiteral("/d/a.rtf")), 5);
    EXPECT_EQ(FormatAusDateiname(QStringLiteral("/d/a.RTF")), 5);
    EXPECT_EQ(FormatAusDateiname(QStringLiteral("/d/a.Pdf")), 12);
    EXPECT_EQ(FormatAusDateiname(QStringLiteral("/d/J_5-a_3_Huber")), 0);
    EXPECT_EQ(FormatAusDateiname(QStringLiteral("/d/a.txt")), 0);
    // A name without a known ending gets the ending of the format passed: 5 adds .rtf, 12 adds
    // .pdf.
    EXPECT_EQ(DateinameMitEndung(QStringLiteral("/d/J_5-a_3_Huber"), 5), QStringLiteral("/d/J_5-a_3_Huber.rtf"));
    EXPECT_EQ(DateinameMitEndung(QStringLiteral("/d/J_5-a_3_Huber"), 12), QStringLiteral("/d/J_5-a_3_Huber.pdf"));
    // A name that already ends in a known ending is returned as it is, even when it names the
    // other format.
    EXPECT_EQ(DateinameMitEndung(QStringLiteral("/d/a.PDF"), 5), QStringLiteral("/d/a.PDF"));
    // ". Huber" is no known ending, so the whole name is kept and .pdf follows it; an empty name
    // stays empty.
    EXPECT_EQ(DateinameMitEndung(QStringLiteral("/d/St. Huber"), 12), QStringLiteral("/d/St. Huber.pdf"));
    EXPECT_EQ(DateinameMitEndung(QString(), 5), QString());
    EXPECT_EQ(SpeichernFilter(), QStringLiteral("Rich Text Format (*.rtf);;PDF Format (*.pdf)"));
}

TEST(TxWordDateien, ProposedNameInTheClassDocumentFolder)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ScriptedDialogsGuard dlg;
    VlGlobal g;
    // DatPfad ends in a slash because the expected path below is built by plain concatenation.
    g.DatPfad = tmp.path() + QLatin1Char('/');
    g.AktKlasse.setText(KlassenSatz::K_NAME, QStringLiteral("5/a"));
    g.AktSchueler.setText(SchuelerSatz::FAMILIENNAME, QStringLiteral("Huber"));
    g.ZeugnisTeile[1] = QStringLiteral("J");
    // ZeugnisTeile[1], the class name with its slash turned into a hyphen, the number passed and
    // the surname are joined by underscores: J, 5-a, 3, Huber give J_5-a_3_Huber inside
    // Zeugnisdokument_5-a.
    const std::optional<QString> name = DokumentVorschlag(g, 3);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, g.DatPfad + QStringLiteral("Zeugnisdokument_5-a/J_5-a_3_Huber"));
    // The class folder is created by the call, and creating it raises no message.
    EXPECT_TRUE(QFileInfo(g.DatPfad + QStringLiteral("Zeugnisdokument_5-a")).isDir());
    EXPECT_TRUE(dlg->messages().isEmpty());

    // Record fields never lead out of the data folder.
    g.AktKlasse.setText(KlassenSatz::K_NAME, QStringLiteral("../.."));
    // Forward slashes sit in the class name and a backslash in the surname, so both separators are
    // tried.
    g.AktSchueler.setText(SchuelerSatz::FAMILIENNAME, QStringLiteral("..\\x"));
    const std::optional<QString> boese = DokumentVorschlag(g, 3);
    ASSERT_TRUE(boese.has_value());
    const QString ordner = QFileInfo(*boese).absolutePath();
    // The folder must lie directly inside the temporary data folder, one level deep, and the file
    // name must hold no slash.
    EXPECT_TRUE(ordner.startsWith(QDir(tmp.path()).absolutePath() + QLatin1Char('/'))) << boese->toStdString();
    EXPECT_EQ(QFileInfo(ordner).dir().absolutePath(), QDir(tmp.path()).absolutePath());
    EXPECT_FALSE(QFileInfo(*boese).fileName().contains(QLatin1Char('/')));
}

TEST(TxWordDateien, NoProposalWhenTheFolderCannotBeMade)
{
    QTemporaryDir tmp;
    ScriptedDialogsGuard dlg;
    QFile datei(tmp.filePath(QStringLiteral("keinOrdner")));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    VlGlobal g;
    // The data path names a plain file, so no class folder can be made below it.
    g.DatPfad = tmp.filePath(QStringLiteral("keinOrdner")) + QLatin1Char('/');
    g.AktKlasse.setText(KlassenSatz::K_NAME, QStringLiteral("5a"));
    // The failure yields no proposal and exactly one message, titled SETUP.
    EXPECT_FALSE(DokumentVorschlag(g, 0).has_value());
    ASSERT_EQ(dlg->messages().size(), 1);
    EXPECT_EQ(dlg->lastMessage().title, QStringLiteral("SETUP"));
}
