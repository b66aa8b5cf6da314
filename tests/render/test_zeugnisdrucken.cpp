// The renderer's frame and subject marks: start data and their failures, the template choice
// on a data set, the subject, branch and elective lines, and whole cards filled from the
// shipped templates for a secondary, a special-school and a primary pupil.
#include "RenderFixture.h"
#include "editor/EditorZustand.h"
#include "reporttext/Stapeldruck.h"

#include "render/Vorlagen.h"
#include "records/Texte.h"
#include "reporttext/Bemerkungsdateien.h"
#include "render/ZeugnisAusgabe.h"
#include "render/ZeugnisBemerkungen.h"
#include "reporttext/Textwerk.h"
#include "platform/richtext/DocumentFiles.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QRegularExpression>

using namespace velto;
using namespace velto::testing;
using render::ZeugnisStatus;

namespace {

// ZEUGNISDATEN of kind art and subject table fsp with grades (from position 5), compulsory
// electives (35-50), elective grades (51-54) and the class goal (55).
QString zeugnisdaten(QChar art, const QString& fsp, const QString& noten, const QString& wpf = {},
                     const QString& wahl = {}, const QString& ziel = {})
{
    QString z = DatensatzBauer::leereZeugnisdaten(art, fsp);
    z.replace(4, noten.size(), noten);
    if (!wpf.isEmpty())
        z.replace(34, 16, textwerk::aufBreite(wpf, 16));
    if (!wahl.isEmpty())
        z.replace(50, wahl.size(), wahl);
    if (!ziel.isEmpty())
        z.replace(54, 1, ziel);
    return z;
}

class Drucken : public RenderFixture {
protected:
    // A class and its one pupil.
    SchuelerSatz* pupil(const char* klasse, int stufe, const char* kart, QChar art, const char* fsp, const char* noten,
                        const char* formular = "")
    {
        KlassenSatz* kl = b.klasse(u(klasse), stufe);
        kl->setText(KlassenSatz::K_ART, u(kart));
        kl->setText(KlassenSatz::K_LEITUNG, u("Berger"));
        kl->setText(KlassenSatz::K_LEITER_GESCHL, u("W"));
        kl->setText(KlassenSatz::K_UNTERZEICHNER, u("0"));
        SchuelerSatz* s = b.schueler(u(klasse), u("Ott"), u("Jonas"), u("M"));
        s->setText(SchuelerSatz::VORNAMEN, u("Jonas Paul"));
        s->setText(SchuelerSatz::GEBURTSDATUM, u("15122003"));
        s->setText(SchuelerSatz::GEBURTSORT, u("Neustadt"));
        s->setText(SchuelerSatz::RELIGION_ETHIK, u("RK"));
        s->setText(SchuelerSatz::FORMULAR, u(formular));
        s->setText(SchuelerSatz::ZEUGNISDATEN, zeugnisdaten(art, u(fsp), u(noten)));
        return s;
    }

    render::ZeugnisStatus drucken(render::SpeicherDokument& dok, int modus = 2)
    {
        abbruch = 5;
        // What the run had to empty: with no remark step yet, the remark places only.
        schritte.ausgabe = [this](render::ZeugnisKontext& k, qint16&) {
            geleert.clear();
            static const QRegularExpression platz(QStringLiteral("^(ObereBem|UntereBem|DritteBem|B\\d+)$"));
            for (const QString& n : k.geleert())
                if (!platz.match(n).hasMatch())
                    geleert << n;
            bemerkPlaetze = int(k.geleert().size() - geleert.size());
            return true;
        };
        return render::ZeugnisDrucken(g, modus, 1, abbruch, dok, schritte);
    }

    // Every field of the document that still shows a mark name of the template.
    QStringList sichtbareMarken(const render::SpeicherDokument& dok, const QString& datei)
    {
        QString fehler;
        const auto t = render::ladeVorlagenTabelle(
            qEnvironmentVariable("VELTO_SOURCE_DIR") + u("/data/program/Zeugnisse/Vorlagen.txt"), &fehler);
        const auto e = render::Einstellungen::lade(g.PrgPfad + u("F_Einstellung.txt"));
        const render::Vorlage* v = t ? t->finde(datei) : nullptr;
        if (!v || !e)
            return {u("Vorlagentabelle: ") + fehler};
        const render::Erwartung x = render::erwartung(*v, *t, *e);
        QStringList namen = x.marken.keys() + x.bemerkZellen;
        namen.removeAll(u("Jahrgangsstufe"));
        namen.removeAll(u("Eingangsstufe"));
        QStringList sichtbar;
        const QString text = const_cast<render::SpeicherDokument&>(dok).dokument().body().text();
        const richtext::TextFlow& f = const_cast<render::SpeicherDokument&>(dok).dokument().body();
        for (int id = f.FeldNaechstes(0); id != 0; id = f.FeldNaechstes(id))
            if (namen.contains(f.FeldText(id)))
                sichtbar << f.FeldText(id);
        for (const QString& n : x.bemerkZellen)
            if (text.contains(QRegularExpression(QStringLiteral("(^|\\W)") + n + QStringLiteral("($|\\W)"))))
                sichtbar << n;
        if (x.marken.isEmpty())
            sichtbar << u("keine Marken erwartet");
        return sichtbar;
    }

    QString text(render::SpeicherDokument& dok) { return dok.dokument().body().text(); }

    // The subject table G10 (the 16 fixed lines of the cards) and the report form GYNJ_ of
    // the Gymnasium cards.
    ZFormSatz& gymnasium10()
    {
        b.faecherspiegel(u("G10"), u("GY 10"),
                         {"Rel", "D", "L", "E", "F", "M", "PH", "C", "B", "G", "GEO", "WR", "SK", "KU", "MU", "SP"});
        ZFormSatz& f = b.formular(u("GYNJ_"), u("Gymnasium neu"));
        f.setZahl(ZFormSatz::ZF_FAECHERZEILEN, 18);
        f.setZahl(ZFormSatz::ZF_ZEICHEN_FACH, 20);
        f.setZahl(ZFormSatz::ZF_ZEICHEN_NOTE, 12);
        return f;
    }

    // Two pupils with remarks of their own, loaded: on the Mittelschule card of 8b the remark
    // (file 1) stands below the grades, on the primary card of 3a its field (file 0) comes
    // before them.
    void zweiKartenMitEigenerBemerkung()
    {
        SchuelerSatz* s = pupil("8b", 8, "", 'J', "V08", "", "VSJ8");
        QString z = zeugnisdaten('J', u("V08"), u("2334512231"));
        z[56] = QLatin1Char('J'); // his own upper remark
        s->setText(SchuelerSatz::ZEUGNISDATEN, z);
        b.faecherspiegel(u("V08"), u("8"), {"R/E", "D", "M", "E", "GPG", "PCB", "AWT", "Sp", "Mu", "Ku"});
        b.formular(u("VSJ8"), u("Mittelschule 8")).setZahl(ZFormSatz::ZF_FAECHERZEILEN, 11);
        SchuelerSatz* p = pupil("3a", 3, "", 'J', "G3D", "");
        QString z3 = zeugnisdaten('J', u("G3D"), u("1223"));
        z3.replace(27, 7, u("AB-----"));
        p->setText(SchuelerSatz::ZEUGNISDATEN, z3);
        b.faecherspiegel(u("G3D"), u("GS 3"), {"R/E", "D", "M", "HSU"});
        laden();
    }

    qint16 abbruch = 0;
    render::ZeugnisSchritte schritte;
    QStringList geleert; // marks (not remark places) the last card left to the clean-up
    int bemerkPlaetze = 0;
};


} // namespace

TEST_F(Drucken, ZeugnisdatumVonSchuelerKlasseOderSchule)
{
    SchuelerSatz* s = pupil("5a", 5, "", 'J', "V05", "2233");
    b.faecherspiegel(u("V05"), u("5"), {"R/E", "D", "M", "E"});
    s->setText(SchuelerSatz::ZEUGNISDATUM, u("05032016"));
    laden();
    waehlen(u("5a"));
    render::SpeicherDokument d;
    render::ZeugnisKontext k(g, d);
    const auto start = [&] {
        k.teile = g.ZeugnisTeile;
        EXPECT_TRUE(render::StartDaten(k, abbruch));
        return k.ZeugnisDatumText;
    };
    EXPECT_EQ(start(), u("5. März 2016"));
    EXPECT_EQ(k.DenDieSchueler, u("den Schüler "));
    EXPECT_EQ(k.FspAnzahl, 4);
    // A blank date of the pupil falls back to the class, then to the school.
    g.AktSchueler.setText(SchuelerSatz::ZEUGNISDATUM, u("        "));
    g.AktKlasse.setText(KlassenSatz::K_ZEUGNISDATUM, u("15102016"));
    EXPECT_EQ(start(), u("15. Oktober 2016"));
    g.AktKlasse.setText(KlassenSatz::K_ZEUGNISDATUM, u(""));
    EXPECT_EQ(start(), u("29. Juli 2016"));
}

// The free editor proposes a document name with the list position handed to the renderer
// last, also when that card was not made.
TEST_F(Drucken, DieLetzteListenpositionBleibtFuerDenFreienEditor)
{
    pupil("5a", 5, "", 'J', "V05", "2233");
    laden();
    waehlen(u("5a"));
    render::SpeicherDokument d;
    schritte = render::SchritteFuer({});
    qint16 abbruch = 0;
    render::ZeugnisDrucken(g, 2, 7, abbruch, d, schritte);
    EXPECT_EQ(g.zustand<EditorZustand>().ZuletztGedruckt, 7);
}

TEST_F(Drucken, FehlerUndAbbruch)
{
    b.schule().setText(SchulSatz::S_ZEUGNISDATUM, u(""));
    pupil("5a", 5, "", 'J', "X99", "");
    laden();
    waehlen(u("5a"));
    const auto teile = g.ZeugnisTeile;

    // No report date anywhere: told, nothing rendered, Abbruch 0 so a batch goes on; the
    // unknown subject table of a record without grades fell back to "000" in the run's copy
    // only.
    render::SpeicherDokument d;
    EXPECT_EQ(drucken(d), ZeugnisStatus::OhneDatum);
    EXPECT_EQ(abbruch, 0);
    ASSERT_EQ(meldungen().size(), 2);
    EXPECT_EQ(meldungen().at(0), u("Schüler hat keinen Fächerspiegel!"));
    EXPECT_TRUE(meldungen().at(1).startsWith(u("Kein Zeugnisdatum hinterlegt.\r\n")));
    EXPECT_EQ(g.ZeugnisTeile, teile);
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::ZEUGNISDATEN).mid(1, 3), u("X99"));

    // With a date, the "000" table chooses the verbal template of grade 5 ... which a
    // report kind "A" does not have: no template, a card refused that names the pupil and
    // what chose nothing; Abbruch stays 0, so that a batch goes on.
    g.AktSchueler.setText(SchuelerSatz::ZEUGNISDATUM, u("01022016"));
    g.ZeugnisTeile[1] = u("A");
    dialoge->clear();
    EXPECT_EQ(drucken(d), ZeugnisStatus::FaecherUnpassend);
    EXPECT_EQ(abbruch, 0);
    EXPECT_EQ(meldungen().last(), u("5a Ott, Jonas: kein Zeugnis – es konnte keine Zeugnisvorlage zugeordnet werden "
                                    "(Zeugnisart „A“, Fächerspiegel „X99“ (fehlt, an seiner Stelle „000“), Schulart „VS“, "
                                    "Jahrgangsstufe 5)."));
    ASSERT_FALSE(dialoge->messages().isEmpty());
    EXPECT_EQ(dialoge->messages().last().title, u("Zeugnis"));

    // The template file missing from the program folder: the full path in the message.
    g.ZeugnisTeile[1] = u("J");
    g.PrgPfad = dir.path() + u("/leer/");
    dialoge->clear();
    EXPECT_EQ(drucken(d), ZeugnisStatus::Abgebrochen);
    EXPECT_EQ(abbruch, -1);
    EXPECT_EQ(meldungen().last(), u("Zeugnisvorlage: ") + g.PrgPfad + u("Zeugnisse/Z_VS_JWG.rtf nicht vorhanden! Abbruch!"));

    // Something other than a plain file at its name is named for what it is, never read.
    QDir().mkpath(g.PrgPfad + u("Zeugnisse"));
    const QString vorlage = g.PrgPfad + u("Zeugnisse/Z_VS_JWG.rtf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(vorlage).constData(), 0644), 0);
    dialoge->clear();
    EXPECT_EQ(drucken(d), ZeugnisStatus::Abgebrochen);
    EXPECT_EQ(meldungen().last(), u("Zeugnisvorlage: ") + vorlage + u(" ist keine gewöhnliche Datei, sondern eine benannte Pipe! Abbruch!"));
    ASSERT_TRUE(QFile::remove(vorlage));

    // A template the reader refuses.
    QFile kaputt(g.PrgPfad + u("Zeugnisse/Z_VS_JWG.rtf"));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("{\\rtf1 {{{{");
    kaputt.close();
    dialoge->clear();
    drucken(d);
    EXPECT_EQ(abbruch, -1) << meldungen().join(u(" | ")).toStdString();

    // Modes other than 1 to 3 are refused before anything is read.
    dialoge->clear();
    EXPECT_EQ(drucken(d, 4), ZeugnisStatus::Abgebrochen);
    EXPECT_EQ(abbruch, -1);
    ASSERT_EQ(meldungen().size(), 1);
}

// A pupil without grades whose subject table is missing, with no table "000" to fall back on:
// his card alone stops with its message; in a batch it is one card not made, named with the
// cause, and the batch goes on (Abbruch 0).
TEST_F(Drucken, OhneTabelle000Abbruch)
{
    b = DatensatzBauer();
    b.schule().setText(SchulSatz::S_SCHULART, u("VS"));
    b.schule().setText(SchulSatz::S_ZEUGNISDATUM, u("01022016"));
    pupil("5a", 5, "", 'J', "X99", "");
    b.faecherspiegel(u("V05"), u("5"), {"D"});
    laden();
    waehlen(u("5a"));
    render::SpeicherDokument d;
    EXPECT_EQ(drucken(d), ZeugnisStatus::Abgebrochen);
    EXPECT_EQ(abbruch, -1);
    EXPECT_EQ(meldungen().size(), 2);

    QStringList nichtErstellt;
    schritte.nichtErstellt = &nichtErstellt;
    dialoge->clear();
    EXPECT_EQ(drucken(d), ZeugnisStatus::FaecherUnpassend);
    EXPECT_EQ(abbruch, 0);
    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_EQ(nichtErstellt,
              QStringList{u("5a Ott, Jonas: kein Zeugnis – es gibt weder den Fächerspiegel „X99“ noch den Fächerspiegel 000.")});
}

// A record holding grades that his own subject table cannot place (the table missing from
// FspSt.DAT, or without a subject on a graded slot) gives no card, for a primary pupil as for
// any other: one card not made in a batch, the same cause in a message for a card alone, naming
// the table the record names. "000" stands in only for a record without such grades. The
// characters 24 to 30 are grades only where the card has no grade table (their letter marks).
TEST_F(Drucken, NotenOhneFachGebenKeinZeugnis)
{
    b.faecherspiegel(u("V05"), u("5"), {"R/E", "D", "M", "E"});
    b.faecherspiegel(u("V5K"), u("5 kurz"), {"R/E", "D"});
    b.faecherspiegel(u("V5L"), u("5 Lücke"), {"R/E", "   ", "M", "E"});
    b.faecherspiegel(u("G3D"), u("GS 3"), {"R/E", "D", "M", "HSU"});
    b.faecherspiegel(u("3LB"), u("LB 3"), {"R/E", "D", "M", "HSU", "WTG", "Ku", "Mu", "Sp"});
    gymnasium10();
    struct Fall {
        const char* was;
        const char* schulart;
        const char* klasse;
        int stufe;
        const char* fsp;
        const char* noten;       // characters 1 to 23
        const char* buchstaben;  // characters 24 to 30
        const char* formular;
        const char* grund;       // "": the card is made
    };
    const Fall faelle[] = {
        {"Tabelle da", "VS", "5a", 5, "V05", "2233", "", "", ""},
        {"Tabelle fehlt", "VS", "5b", 5, "X55", "2233", "", "",
         "der Fächerspiegel „X55“ fehlt in FspSt.DAT, der Schüler hat aber Noten auf Platz 1 bis 4: sie stünden neben "
         "keinem Fach."},
        {"Tabelle fehlt, keine Noten", "VS", "5c", 5, "X55", "----", "", "", ""},
        {"Tabelle zu kurz", "VS", "5d", 5, "V5K", "2233", "", "",
         "der Fächerspiegel „V5K“ hat auf Platz 3 und 4 kein Fach, der Schüler hat dort aber Noten: sie stünden neben "
         "keinem Fach."},
        {"leerer Platz", "VS", "5e", 5, "V5L", "2k33", "", "",
         "der Fächerspiegel „V5L“ hat auf Platz 2 kein Fach, der Schüler hat dort aber eine Note: sie stünde neben keinem "
         "Fach."},
        {"Grundschule 2, Tabelle fehlt", "VS", "2a", 2, "X22", "12", "", "",
         "der Fächerspiegel „X22“ fehlt in FspSt.DAT, der Schüler hat aber Noten auf Platz 1 und 2: sie stünden neben "
         "keinem Fach."},
        {"Grundschule 3, Tabelle fehlt", "VS", "3a", 3, "X33", "1223", "IKIKIKI", "",
         "der Fächerspiegel „X33“ fehlt in FspSt.DAT, der Schüler hat aber Noten auf Platz 1 bis 4: sie stünden neben "
         "keinem Fach."},
        {"Grundschule 3, Buchstaben", "VS", "3b", 3, "G3D", "1223", "IKIKIKI", "", ""},
        {"Förderschule 3, Buchstaben", "SVS", "3s", 3, "3LB", "23123421", "IKIKIKI", "", ""},
        {"Gymnasium, Platz 25", "GY", "10c", 10, "G10", "1234561234561234", "-k", "GYNJ_",
         "der Fächerspiegel „G10“ hat auf Platz 25 kein Fach, der Schüler hat dort aber eine Note: sie stünde neben "
         "keinem Fach."},
    };
    for (const Fall& f : faelle) {
        QString z = zeugnisdaten('J', u(f.fsp), u(f.noten));
        z.replace(27, qsizetype(strlen(f.buchstaben)), u(f.buchstaben));
        SchuelerSatz* s = pupil(f.klasse, f.stufe, "", 'J', f.fsp, "", f.formular);
        s->setText(SchuelerSatz::ZEUGNISDATEN, z);
        s->setText(SchuelerSatz::AUSBILDUNGSR, u("LB"));
    }
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        b.schule().setText(SchulSatz::S_SCHULART, u(f.schulart));
        ASSERT_NO_FATAL_FAILURE(laden());
        ASSERT_NO_FATAL_FAILURE(waehlen(u(f.klasse)));
        const QString wer = u(f.klasse) + u(" Ott, Jonas: ");
        // Alone (a single card, the preview): the cause in a message.
        render::SpeicherDokument allein;
        schritte.nichtErstellt = nullptr;
        schritte.hinweisSammlung = nullptr;
        dialoge->clear();
        const ZeugnisStatus status = drucken(allein);
        EXPECT_EQ(abbruch, 0) << meldungen().join(u(" | ")).toStdString();
        if (!*f.grund) {
            EXPECT_EQ(status, ZeugnisStatus::Gefuellt) << meldungen().join(u(" | ")).toStdString();
        } else {
            EXPECT_EQ(status, ZeugnisStatus::FaecherUnpassend);
            EXPECT_EQ(meldungen(), QStringList{wer + u("kein Zeugnis – ") + u(f.grund)});
        }
        // In a class run: one card not made with the same cause.
        render::SpeicherDokument lauf;
        QStringList nichtErstellt, hinweise;
        schritte.nichtErstellt = &nichtErstellt;
        schritte.hinweisSammlung = &hinweise;
        dialoge->clear();
        EXPECT_EQ(drucken(lauf), *f.grund ? ZeugnisStatus::FaecherUnpassend : ZeugnisStatus::Gefuellt);
        EXPECT_EQ(abbruch, 0);
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_EQ(nichtErstellt, *f.grund ? QStringList{wer + u("kein Zeugnis – ") + u(f.grund)} : QStringList());
        // "000" stood in for the missing table of a record without grades: told with the card's
        // notes, naming the pupil and his table.
        if (!*f.grund && QString::fromUtf8(f.fsp) == u("X55")) {
            EXPECT_TRUE(hinweise.contains(wer + u("Schüler hat keinen Fächerspiegel „X55“; das Zeugnis nimmt den "
                                                  "Fächerspiegel 000.")))
                << hinweise.join(u(" | ")).toStdString();
        }
    }
}

// A teacher's remark pasted from a word processor carries fields of its own (page numbers,
// merge fields, hyperlinks): however many, the card is the card of the same remark without
// them, every grade beside its subject, the remark's text as it shows. On the Mittelschule card
// the remark stands below the grades; on the primary card its field comes before them.
TEST_F(Drucken, FelderEinerBemerkungLassenDieKarteWieOhneSie)
{
    zweiKartenMitEigenerBemerkung();
    const struct {
        const char* klasse;
        int datei; // the remark file: the upper block, the first field
        const char* fach;
        const char* note;
    } karten[] = {{"8b", 1, "Mathematik", "befriedigend"}, {"3a", 0, "Mathematik", "2"}};
    for (const auto& karte : karten) {
        waehlen(u(karte.klasse));
        // The remark: a sentence, then n pieces of text, each the result of a field or plain text.
        const auto bemerkung = [&](int n, bool felder) {
            QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Jonas arbeitet gut mit.";
            static const char* const art[] = {"PAGE", "MERGEFIELD Rufname", "HYPERLINK \"https://example.org\""};
            for (int i = 0; i < n; ++i) {
                const QByteArray text = " Teil" + QByteArray::number(i + 1);
                rtf += felder ? "{\\field{\\*\\fldinst " + QByteArray(art[i % 3]) + "}{\\fldrslt " + text + "}}" : text;
            }
            QFile datei(BemerkungsdateiStamm(g, 1) + QString::number(karte.datei) + u(".RTF"));
            EXPECT_TRUE(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
            datei.write(rtf + "}");
        };
        schritte.bemerkungen = render::Bemerkungen;
        QStringList nichtErstellt;
        schritte.nichtErstellt = &nichtErstellt;
        for (const int n : {0, 16, 20, 40}) {
            SCOPED_TRACE(QStringLiteral("%1, %2 Felder").arg(u(karte.klasse)).arg(n).toStdString());
            bemerkung(n, false);
            render::SpeicherDokument ohne;
            ASSERT_EQ(drucken(ohne), ZeugnisStatus::Gefuellt) << nichtErstellt.join(u(" | ")).toStdString();
            bemerkung(n, true);
            render::SpeicherDokument mit;
            ASSERT_EQ(drucken(mit), ZeugnisStatus::Gefuellt) << nichtErstellt.join(u(" | ")).toStdString();
            EXPECT_EQ(text(mit), text(ohne));
            EXPECT_TRUE(text(mit).contains(u("Jonas arbeitet gut mit.") + (n ? u(" Teil1") : QString())));
            EXPECT_TRUE(text(mit).contains(u(karte.fach)) && text(mit).contains(u(karte.note)));
            EXPECT_EQ(mit.dokument().SeitenZahl(), ohne.dokument().SeitenZahl());
            // The remark's own fields stay its fields, with their instructions.
            int fremde = 0;
            const richtext::TextFlow& f = mit.dokument().body();
            for (const richtext::TextFlow::FieldSpan& span : f.fields())
                fremde += !f.fieldInstruction(span.id).isEmpty();
            EXPECT_EQ(fremde, n);
        }
    }
}

// A table of 200 rows, a sentence in its last column, as a remark (within the characters a
// remark place takes): the card takes it, laid out and written within the budget that the same
// table as a document of its own has.
TEST_F(Drucken, LangeTabelleInDerBemerkungWieAlsDokument)
{
    zweiKartenMitEigenerBemerkung();
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
    for (int r = 1; r <= 200; ++r)
        rtf += "\\trowd\\cellx1500\\cellx3000\\cellx9000\\pard\\intbl W" + QByteArray::number(r)
               + "\\cell\\pard\\intbl T\\cell\\pard\\intbl Jonas arbeitet gut mit.\\cell\\row\n";
    rtf += "\\pard Ende der Tabelle\\par}";
    for (const auto& [klasse, datei] : {std::pair{"8b", 1}, std::pair{"3a", 0}}) {
        SCOPED_TRACE(klasse);
        waehlen(u(klasse));
        const QString pfad = BemerkungsdateiStamm(g, 1) + QString::number(datei) + u(".RTF");
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(rtf);
        f.close();
        richtext::Document dokument;
        ASSERT_TRUE(DateiLaden(dokument, pfad).ok);
        EXPECT_TRUE(dokument.pruefeAusgabe().ok);
        schritte.bemerkungen = render::Bemerkungen;
        QStringList nichtErstellt;
        schritte.nichtErstellt = &nichtErstellt;
        render::SpeicherDokument karte;
        ASSERT_EQ(drucken(karte), ZeugnisStatus::Gefuellt) << nichtErstellt.join(u(" | ")).toStdString();
        const richtext::Result r = karte.dokument().pruefeAusgabe();
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(text(karte).contains(u("W200")) && text(karte).contains(u("Ende der Tabelle")));
    }
}

// A school's template with a page break (\\pard\\plain\\page) or a section break to a new page
// right before the first grade row, or a page break before a row inside the grade table: the
// row starts the new page whole, each subject on the printed page beside its grade, and the
// card is made.
TEST_F(Drucken, SeitenumbruchVorEinerNotenzeile)
{
    SchuelerSatz* s = pupil("8b", 8, "", 'J', "V08", "", "VSJ8");
    s->setText(SchuelerSatz::ZEUGNISDATEN, zeugnisdaten('J', u("V08"), u("2334512231")));
    b.faecherspiegel(u("V08"), u("8"), {"R/E", "D", "M", "E", "GPG", "PCB", "AWT", "Sp", "Mu", "Ku"});
    b.formular(u("VSJ8"), u("Mittelschule 8")).setZahl(ZFormSatz::ZF_FAECHERZEILEN, 11);
    laden();
    waehlen(u("8b"));
    // The program folder copied, the template of the card with the break before the row of
    // `fach`.
    const QString quelle = g.PrgPfad;
    QTemporaryDir programm;
    for (QDirIterator it(quelle, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString datei = it.next();
        const QString rel = datei.mid(quelle.size());
        if (rel.startsWith(u("Demodaten")))
            continue;
        QDir().mkpath(QFileInfo(programm.path() + u("/") + rel).path());
        ASSERT_TRUE(QFile::copy(datei, programm.path() + u("/") + rel));
    }
    const QString vorlage = programm.path() + u("/Zeugnisse/Z_VSNJ8B.rtf");
    QFile f(vorlage);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    f.close();
    g.PrgPfad = programm.path() + u("/");
    const std::pair<const char*, const char*> umbrueche[] = {
        {"Fach1", "\\pard\\plain\\page\n"}, {"Fach1", "\\sect\\sectd\\sbkpage\n"}, {"Fach5", "\\pard\\plain\\page\n"}};
    for (const auto& [fach, umbruch] : umbrueche) {
        SCOPED_TRACE(std::string(fach) + " " + umbruch);
        // The row definition before the subject's mark.
        const qsizetype marke = original.indexOf(QByteArray("{\\fldrslt {\\f0\\fs22 ") + fach + "}}");
        ASSERT_GT(marke, 0);
        const qsizetype zeile = original.lastIndexOf("\\trowd", marke);
        ASSERT_GT(zeile, 0);
        QByteArray umgebaut = original;
        umgebaut.insert(zeile, umbruch);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(umgebaut);
        f.close();
        QStringList nichtErstellt;
        schritte.nichtErstellt = &nichtErstellt;
        render::SpeicherDokument d;
        ASSERT_EQ(drucken(d), ZeugnisStatus::Gefuellt) << nichtErstellt.join(u(" | ")).toStdString();
        // Each subject of the grade table and the grade in the cell beside it: one page, one
        // line; the row after the break starts page 2.
        const richtext::Document& karte = d.dokument();
        const richtext::TextFlow& t = karte.body();
        const auto stelle = [&](const QString& text) { return t.find(text, 0, false); };
        const QList<std::pair<const char*, const char*>> paare = {
            {"Religionslehre (rk)", "gut"}, {"Deutsch", "befriedigend"}, {"Geschichte/Politik/Geographie", "mangelhaft"},
            {"Physik/Chemie/Biologie", "sehr gut"}};
        for (const auto& [name, note] : paare) {
            const int fachPos = stelle(u(name));
            ASSERT_GE(fachPos, 0) << name;
            const int tab = t.tableAt(fachPos);
            const int notePos = t.cellStart(tab, t.rowAt(fachPos), t.columnAt(fachPos) + 1) - 1;
            EXPECT_EQ(t.textRange(notePos, int(strlen(note))), u(note)) << name;
            const auto a = karte.pagePointOf(fachPos);
            const auto n = karte.pagePointOf(notePos);
            EXPECT_EQ(a.page, n.page) << name;
            EXPECT_EQ(a.y, n.y) << name;
        }
        const int erste = stelle(u(fach == QByteArray("Fach1") ? "Religionslehre (rk)" : "Geschichte/Politik/Geographie"));
        EXPECT_EQ(karte.pagePointOf(erste).page, 2);
        EXPECT_LT(karte.pagePointOf(erste).y, 2000);
    }
}

// A secondary pupil of grade 8: subject lines, branch lines with the average, the elective
// line of a subject marked "N", the fourth compulsory elective without a grade that finds no
// line (with a grade it would keep the card from being made): the row's own subject, not the
// course field's.
TEST_F(Drucken, MittelschuleJahrgangsstufe8)
{
    SchuelerSatz* s = pupil("8b", 8, "", 'J', "V08", "2334512k3", "VSJ8");
    s->setText(SchuelerSatz::ZEUGNISDATEN, zeugnisdaten('J', u("V08"), u("233451k-3-"), u("Tec2Wi 3Soz4Inf-"),
                                                        u("2"), u("N")));
    s->setText(SchuelerSatz::WAHLFACH1, u("Chor"));
    s->setText(SchuelerSatz::WAHLPFLICHTF4, u("Fr"));
    s->setText(SchuelerSatz::EIGNUNG5, u("0"));
    b.faecherspiegel(u("V08"), u("8"), {"R/E", "D", "M", "E", "GPG", "PCB", "AWT", "   ", "Sp", "Eth"});
    ZFormSatz& f = b.formular(u("VSJ8"), u("Mittelschule 8"));
    f.setZahl(ZFormSatz::ZF_FAECHERZEILEN, 11);
    f.setZahl(ZFormSatz::ZF_ZEICHEN_FACH, 12);
    f.setZahl(ZFormSatz::ZF_ZEICHEN_NOTE, 12);
    laden();
    waehlen(u("8b"));
    QStringList sammlung;
    schritte.hinweisSammlung = &sammlung;
    render::SpeicherDokument d;
    ASSERT_EQ(drucken(d), ZeugnisStatus::Gefuellt) << meldungen().join(u(" | ")).toStdString();
    EXPECT_EQ(abbruch, 0);
    EXPECT_EQ(d.titel(), u("TxWord-Editor (Formular: Z_VSNJ8B.rtf)"));
    EXPECT_EQ(sichtbareMarken(d, u("Z_VSNJ8B.rtf")), QStringList());
    EXPECT_EQ(geleert, QStringList());
    EXPECT_GT(bemerkPlaetze, 0);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u(" | ")).toStdString();
    // The fourth elective: named once, in the batch's collection.
    ASSERT_EQ(sammlung.size(), 1);
    EXPECT_TRUE(sammlung.at(0).contains(u("Das Wahlpflichtfach Inf findet auf dem Zeugnis keinen Platz"))) << sammlung.at(0).toStdString();
    // Alone (the preview of an entry window), the card tells it in one box of its own.
    schritte.hinweisSammlung = nullptr;
    render::SpeicherDokument d2;
    ASSERT_EQ(drucken(d2, 1), ZeugnisStatus::Gefuellt);
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_EQ(meldungen().at(0), sammlung.at(0));
    EXPECT_TRUE(meldungen().at(0).startsWith(u("8b Ott, Jonas: "))) << meldungen().at(0).toStdString();

    const QString t = text(d);
    for (const char* teil : {"Jonas Paul Ott", "15. Dezember 2003", "Neustadt", "Beispielstadt, 29. Juli 2016",
                             "Religionslehre (rk)", "gut", "befriedigend", "mangelhaft", "*) keine Note",
                             "Mathematik", "Physik/Chemie/Biologie", "Berufsorientierende Zweige",
                             "Technik", "Wirtschaft", "Soziales", "Chor", "gez. Berger", "nicht "})
        EXPECT_TRUE(t.contains(u(teil))) << teil;
    // A real religion grade blanks the name of the later ethics line; the slot of three blanks
    // is a filler line.
    EXPECT_FALSE(t.contains(u("Ethik")));
    EXPECT_FALSE(t.contains(u("Informatik")));
}

// The dashes of an empty subject line whose form counts more characters than the template's
// cell holds stand on the card cut to one line of the cell, never broken over two; the card is
// made.
TEST_F(Drucken, StrichzeileStehtEinzeiligAufDerKarte)
{
    SchuelerSatz* s = pupil("8b", 8, "", 'J', "V08", "", "VSJ8");
    s->setText(SchuelerSatz::ZEUGNISDATEN, zeugnisdaten('J', u("V08"), u("2334512-31")));
    b.faecherspiegel(u("V08"), u("8"), {"R/E", "D", "M", "E", "GPG", "PCB", "AWT", "   ", "Sp", "Mu"});
    ZFormSatz& f = b.formular(u("VSJ8"), u("Mittelschule 8"));
    f.setZahl(ZFormSatz::ZF_FAECHERZEILEN, 11);
    f.setZahl(ZFormSatz::ZF_ZEICHEN_FACH, 90);
    laden();
    waehlen(u("8b"));
    render::SpeicherDokument d;
    ASSERT_EQ(drucken(d), ZeugnisStatus::Gefuellt) << meldungen().join(u(" | ")).toStdString();
    richtext::Document& karte = d.dokument();
    const richtext::TextFlow& t = karte.body();
    const QString strich(QChar(0x2013));
    int zeilen = 0;
    for (int a = t.find(strich + u(" ") + strich, 0, false); a >= 0; a = t.find(strich + u(" ") + strich, a, false)) {
        int e = a;
        while (e < t.length() && (t.textRange(e, 1) == strich || t.textRange(e, 1) == u(" ")))
            ++e;
        while (t.textRange(e - 1, 1) == u(" "))
            --e;
        ++zeilen;
        EXPECT_TRUE(karte.wrapsWithin(a, e - 1).empty()) << e - a << " characters of dashes";
        a = e;
    }
    EXPECT_GE(zeilen, 1);
}

// A special-school pupil of grade 3 (per-field card with grade and letter marks, sub-points).
TEST_F(Drucken, FoerderschuleJahrgangsstufe3)
{
    b.schule().setText(SchulSatz::S_SCHULART, u("SVS"));
    b.schule().setText(SchulSatz::S_AMTL_BEZ1, u("Sonderpädagogisches Förderzentrum Nord"));
    SchuelerSatz* s = pupil("3s", 3, "", 'J', "3LB", "23123421k");
    QString z = zeugnisdaten('J', u("3LB"), u("231234-1"));
    z.replace(27, 7, u("ABC-.DE"));
    s->setText(SchuelerSatz::ZEUGNISDATEN, z);
    s->setText(SchuelerSatz::AUSBILDUNGSR, u("LB"));
    b.faecherspiegel(u("3LB"), u("LB 3"), {"R/E", "D", "M", "HSU", "WTG", "Ku", "Mu", "Sp"});
    laden();
    waehlen(u("3s"));
    render::SpeicherDokument d;
    ASSERT_EQ(drucken(d, 1), ZeugnisStatus::Gefuellt) << meldungen().join(u(" | ")).toStdString();
    EXPECT_EQ(d.titel(), u("TxWord-Editor (Formular: Z_SV_JL3.rtf)"));
    EXPECT_EQ(sichtbareMarken(d, u("Z_SV_JL3.rtf")), QStringList());
    EXPECT_EQ(geleert, QStringList());
    EXPECT_GT(bemerkPlaetze, 0);
    const QString t = text(d);
    for (const char* teil : {"Jonas Paul Ott", "Sonderpädagogisches Förderzentrum Nord", "Grundschulstufe",
                             "Religionslehre (rk)", "Deutsch", "sehr gut", "ausreichend", "---", "Heimat- und Sachunterricht"})
        EXPECT_TRUE(t.contains(u(teil))) << teil;
}

// A primary pupil of grade 3 of the later cohort.
TEST_F(Drucken, GrundschuleJahrgangsstufe3)
{
    SchuelerSatz* s = pupil("3a", 3, "", 'J', "G3D", "");
    QString z = zeugnisdaten('J', u("G3D"), u("1223"));
    z.replace(27, 7, u("AB-----"));
    s->setText(SchuelerSatz::ZEUGNISDATEN, z);
    s->setText(SchuelerSatz::GESCHLECHT, u("W"));
    s->setText(SchuelerSatz::RELIGION_ETHIK, u("Eth"));
    b.faecherspiegel(u("G3D"), u("GS 3"), {"R/E", "D", "M", "HSU"});
    laden();
    waehlen(u("3a"));
    render::SpeicherDokument d;
    ASSERT_EQ(drucken(d), ZeugnisStatus::Gefuellt) << meldungen().join(u(" | ")).toStdString();
    EXPECT_EQ(d.titel(), u("TxWord-Editor (Formular: Z_GS_J34.rtf)"));
    EXPECT_EQ(sichtbareMarken(d, u("Z_GS_J34.rtf")), QStringList());
    EXPECT_EQ(geleert, QStringList());
    EXPECT_GT(bemerkPlaetze, 0);
    const QString t = text(d);
    EXPECT_TRUE(t.contains(u("Ethik"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("Ethik **")));
    EXPECT_TRUE(t.contains(u("Jahrgangsstufe")));
    EXPECT_FALSE(t.contains(u("Eingangsstufe")));
}

// The transfer template of grade 4 serves a primary card with fields (earlier cohort) and a
// special school's card with remark blocks: each card shows its own grades and places once,
// nothing of the other's (no empty subject lines, no empty boxes, no second grade table).
TEST_F(Drucken, UebertrittszeugnisZeigtNurSeineTeile)
{
    b.faecherspiegel(u("4RD"), u("GS 4"), {"R/E", "D", "M", "HSU", "WTG", "Ku", "Mu", "Sp"});
    pupil("4a", 4, "", 'U', "4RD", "22312223");
    laden();
    waehlen(u("4a"));
    render::SpeicherDokument vs;
    ASSERT_EQ(drucken(vs), ZeugnisStatus::Gefuellt) << meldungen().join(u(" | ")).toStdString();
    EXPECT_EQ(vs.titel(), u("TxWord-Editor (Formular: Z_VS_U4B.rtf)"));
    const QString t = text(vs);
    for (const char* da : {"Noten", "Sozialverhalten", "Fremdsprache", "Religionslehre (rk)"})
        EXPECT_TRUE(t.contains(u(da))) << da;
    for (const char* weg : {"Leistungen in den einzelnen Fächern", "Bemerkungen über Anlagen", "Weitere Bemerkungen",
                            "Ergänzende Bemerkungen", "*"})
        EXPECT_FALSE(t.contains(u(weg))) << weg;

    b.schule().setText(SchulSatz::S_SCHULART, u("SVS"));
    laden();
    waehlen(u("4a"));
    render::SpeicherDokument svs;
    ASSERT_EQ(drucken(svs), ZeugnisStatus::Gefuellt) << meldungen().join(u(" | ")).toStdString();
    EXPECT_EQ(svs.titel(), u("TxWord-Editor (Formular: Z_VS_U4B.rtf)"));
    const QString s2 = text(svs);
    for (const char* da : {"Leistungen in den einzelnen Fächern", "Religionslehre (rk)", "Bemerkungen über Anlagen",
                           "Ergänzende Bemerkungen"})
        EXPECT_TRUE(s2.contains(u(da))) << da;
    for (const char* weg : {"Noten", "Sozialverhalten", "Sozial- und Lernverhalten", "Fremdsprache", "Geometrie"})
        EXPECT_FALSE(s2.contains(u(weg))) << weg;
}

// The grade-3 card of the earlier cohort captions its German fields with the sub-points of
// German; German as a second language has one sub-point fewer, and its window no fifth
// German field: the card then has no box for it either.
TEST_F(Drucken, DeutschAlsZweitspracheOhneFuenftesFeld)
{
    b.schule().setText(SchulSatz::S_SCHULJAHR, u("2013/14"));
    b.faecherspiegel(u("3RD"), u("GS 3"), {"R/E", "D", "M", "HSU", "WTG", "Ku", "Mu", "Sp"});
    b.faecherspiegel(u("3RZ"), u("GS 3 DaZ"), {"R/E", "DZ", "M", "HSU", "WTG", "Ku", "Mu", "Sp"});
    SchuelerSatz* s = pupil("3a", 3, "", 'J', "3RD", "22312223");
    laden();
    waehlen(u("3a"));
    render::SpeicherDokument regel;
    ASSERT_EQ(drucken(regel), ZeugnisStatus::Gefuellt) << meldungen().join(u(" | ")).toStdString();
    EXPECT_EQ(regel.titel(), u("TxWord-Editor (Formular: Z_VS_J3B.rtf)"));
    const int felder = bemerkPlaetze;
    EXPECT_TRUE(text(regel).contains(u("Sprache untersuchen")));

    s->setText(SchuelerSatz::ZEUGNISDATEN, zeugnisdaten('J', u("3RZ"), u("22312223")));
    laden();
    waehlen(u("3a"));
    render::SpeicherDokument daz;
    ASSERT_EQ(drucken(daz), ZeugnisStatus::Gefuellt) << meldungen().join(u(" | ")).toStdString();
    EXPECT_TRUE(text(daz).contains(u("Hörverstehen und Sprechen")));
    EXPECT_EQ(bemerkPlaetze, felder - 1);
    EXPECT_EQ(geleert, QStringList());
}

// The verbal report of a pupil without a subject table names the subjects taught: with no
// German subject, religion stands alone on the line, with no separator after it.
TEST_F(Drucken, WortgutachtenOhneDeutschEndetOhneTrenner)
{
    pupil("5a", 5, "", 'J', "000", "");
    laden();
    waehlen(u("5a"));
    render::SpeicherDokument d;
    ASSERT_EQ(drucken(d), ZeugnisStatus::Gefuellt) << meldungen().join(u(" | ")).toStdString();
    EXPECT_EQ(d.titel(), u("TxWord-Editor (Formular: Z_VS_JWG.rtf)"));
    const QStringList zeilen = text(d).split(QLatin1Char('\n'));
    const QStringList unterricht = zeilen.filter(u("Unterricht in:"));
    ASSERT_EQ(unterricht.size(), 1) << text(d).toStdString();
    // The sample template carries no footnote: no footnote mark.
    EXPECT_EQ(unterricht.first(), u("Unterricht in: Religionslehre (rk)"));
}

// The religion line of the secondary cards: a table without a subject on line 1 gets a filler
// there, and the confession and its footnote mark stand beside no filler.
TEST_F(Drucken, ReligionszeileOhneFachOhneBekenntnis)
{
    pupil("5a", 5, "", 'J', "V05", "-223", "");
    b.faecherspiegel(u("V05"), u("5"), {"   ", "D", "M", "E"});
    laden();
    waehlen(u("5a"));
    render::SpeicherDokument d;
    ASSERT_EQ(drucken(d), ZeugnisStatus::Gefuellt) << meldungen().join(u(" | ")).toStdString();
    EXPECT_FALSE(text(d).contains(u("(rk)"))) << text(d).toStdString();
    EXPECT_FALSE(text(d).contains(u(") *"))) << text(d).toStdString();
}

// A Gymnasium pupil of grade 10: the report form gives the subject lines, the last two are the
// compulsory electives, the language order and the eligibility sentence.
TEST_F(Drucken, GymnasiumJahrgangsstufe10)
{
    b.schule().setText(SchulSatz::S_SCHULART, u("GY"));
    SchuelerSatz* s = pupil("10c", 10, "", 'J', "G10", "", "GYNJ_");
    s->setText(SchuelerSatz::ZEUGNISDATEN, zeugnisdaten('J', u("G10"), u("1234561234561234"), u("Inf2Tec3"), {}, u("-")));
    s->setText(SchuelerSatz::AUSBILDUNGSR, u("NTG"));
    s->setText(SchuelerSatz::FREMDSPRACHE1, u("E"));
    s->setText(SchuelerSatz::FREMDSPRACHE2, u("F"));
    gymnasium10();
    laden();
    waehlen(u("10c"));
    render::SpeicherDokument d;
    ASSERT_EQ(drucken(d), ZeugnisStatus::Gefuellt) << meldungen().join(u(" | ")).toStdString();
    EXPECT_EQ(d.titel(), u("TxWord-Editor (Formular: JZGYMNEU.rtf)"));
    EXPECT_EQ(sichtbareMarken(d, u("JZGYMNEU.rtf")), QStringList());
    EXPECT_EQ(geleert, QStringList());
    const QString t = text(d);
    for (const char* teil : {"den Schüler des Naturwiss.-technolog. Gymnasiums", "10c des Naturwiss.-technolog. Gymnasiums",
                             "Religionslehre (rk)", "ungenügend", "Informatik", "Technik", ".1", ".2",
                             "Qualifikationsphase der Oberstufe", "mittleren Schulabschlusses"})
        EXPECT_TRUE(t.contains(u(teil))) << teil;
}

// A class to PDF through the card job of the batch: one document per pupil in the class's
// folder, each with the pupil's name and remarks, every pupil listed once.
TEST_F(Drucken, KlasseAlsPdf)
{
    b.schule().setText(SchulSatz::S_SCHULART, u("GY"));
    const char* namen[] = {"Ott", "Lang", "Roth"};
    KlassenSatz* kl = b.klasse(u("10/c"), 10);
    kl->setText(KlassenSatz::K_LEITUNG, u("Berger"));
    kl->setText(KlassenSatz::K_LEITER_GESCHL, u("W"));
    kl->setText(KlassenSatz::K_UNTERZEICHNER, u("0"));
    for (const char* n : namen) {
        SchuelerSatz* s = b.schueler(u("10/c"), u(n), u("Kim"), u("W"));
        QString z = zeugnisdaten('J', u("G10"), u("1234561234561234"), u("Inf2Tec3"), {}, u("-"));
        if (QLatin1String(n) != QLatin1String("Roth")) {
            z[56] = QLatin1Char('J');  // own upper remark
            z[218] = QLatin1Char('J'); // own lower remark
        }
        s->setText(SchuelerSatz::ZEUGNISDATEN, z);
        s->setText(SchuelerSatz::FORMULAR, u("GYNJ_"));
        s->setText(SchuelerSatz::AUSBILDUNGSR, u("NTG"));
        s->setText(SchuelerSatz::GEBURTSDATUM, u("15122003"));
    }
    gymnasium10();
    laden();
    waehlen(u("10/c"));
    // Remark files of the first two pupils.
    for (int pos = 1; pos <= 2; ++pos) {
        richtext::Document d;
        d.body().setText(u("Kim %1 arbeitet mit großer Sorgfalt.").arg(u(namen[pos - 1])));
        ASSERT_TRUE(DateiSpeichern(d, daten + u("J_10-c_%1_%2_1.RTF").arg(pos).arg(u(namen[pos - 1]))).ok);
    }
    g.zustand<Stapeldruck>().PdfListe.clear();
    g.zustand<Stapeldruck>().DruckLaeuft = -1;
    QStringList hinweise;
    render::DruckAuftrag a;
    a.hinweisSammlung = &hinweise;
    for (int pos = 1; pos <= g.KlSchuelerAnz; ++pos) {
        g.KlSchuelerPos = pos;
        SchuelerLesen(g, pos);
        const auto e = render::ZeugnisJob(g, 2, qint16(pos), a);
        EXPECT_TRUE(e.erledigt) << pos << meldungen().join(u(" | ")).toStdString();
    }
    EXPECT_EQ(g.zustand<Stapeldruck>().DruckLaeuft, -1);
    EXPECT_EQ(g.zustand<Stapeldruck>().PdfListe, u("10/c Ott, Kim (Platz 1)\r\n10/c Lang, Kim (Platz 2)\r\n10/c Roth, Kim (Platz 3)\r\n"));
    for (int pos = 1; pos <= 3; ++pos) {
        const QString pdf = daten + u("Zeugnisdokument_10-c/J_10-c_%1_%2.pdf").arg(pos).arg(u(namen[pos - 1]));
        ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        QProcess p;
        p.start(u("pdftotext"), {pdf, u("-")});
        if (!p.waitForStarted())
            GTEST_SKIP() << "pdftotext fehlt";
        p.waitForFinished();
        const QString t = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        EXPECT_TRUE(t.contains(u("Kim %1").arg(u(namen[pos - 1])))) << t.toStdString();
        if (pos <= 2) {
            EXPECT_TRUE(t.contains(u("arbeitet mit großer Sorgfalt."))) << t.toStdString();
        }
        EXPECT_TRUE(t.contains(u("-/-"))) << t.toStdString();
        EXPECT_FALSE(t.contains(u("ObereBem")) || t.contains(u("UntereBem")));
    }
}

// The preview through the card job: the user edits the upper remark and hands the card back;
// the remark file holds the edit and none of the marks the renderer added.
TEST_F(Drucken, VorschauSchreibtBemerkungZurueck)
{
    b.schule().setText(SchulSatz::S_SCHULART, u("GY"));
    SchuelerSatz* s = pupil("10c", 10, "", 'J', "G10", "", "GYNJ_");
    QString z = zeugnisdaten('J', u("G10"), u("1234561234561234"), u("Inf2Tec3"), {}, u("-"));
    z[56] = QLatin1Char('J');
    z[218] = QLatin1Char('J');
    s->setText(SchuelerSatz::ZEUGNISDATEN, z);
    s->setText(SchuelerSatz::AUSBILDUNGSR, u("NTG"));
    gymnasium10();
    laden();
    waehlen(u("10c"));
    const QString oben = daten + u("J_10c_1_Ott_1.RTF");
    const QString unten = daten + u("J_10c_1_Ott_0.RTF");
    {
        richtext::Document d;
        d.body().setText(u("Jonas ist hilfsbereit."));
        ASSERT_TRUE(DateiSpeichern(d, oben).ok);
    }
    render::DruckAuftrag a;
    a.eigeneBem = true;
    a.selberErstellen = true;
    QString gesehen;
    qint16 gezeigtePos = 0;
    a.vorschau = [&](render::ZeugnisDokument& dok, qint16 druckPos) {
        richtext::TextFlow& f = dok.dokument().body();
        gesehen = f.text();
        gezeigtePos = druckPos;
        const int p = f.find(u("hilfsbereit"), 0, false);
        f.replaceRange(p, 11, u("sehr hilfsbereit"));
        return -1;
    };
    const auto e = render::ZeugnisJob(g, 1, 1, a);
    EXPECT_EQ(e.status, ZeugnisStatus::Gefuellt) << meldungen().join(u(" | ")).toStdString();
    EXPECT_FALSE(e.erledigt); // a preview is not counted
    EXPECT_TRUE(gesehen.contains(u("Jonas ist hilfsbereit.")));
    EXPECT_EQ(gezeigtePos, 1);
    richtext::Document d;
    ASSERT_TRUE(DateiLaden(d, oben).ok);
    EXPECT_EQ(d.body().text(), u("Jonas ist sehr hilfsbereit."));
    // The lower cell showed "-/-" only: nothing to keep, no file.
    EXPECT_FALSE(QFile::exists(unten));
    EXPECT_EQ(g.zustand<Stapeldruck>().PdfListe, QString());
}

// The demo data set's class 5/1 to PDF through the card job: one document per pupil with the
// pupil's name; Becker's card carries his own remark.
TEST(Demodaten, Klasse51AlsPdf)
{
    QTemporaryDir dir;
    ScriptedDialogsGuard dialoge;
    const QString prg = qEnvironmentVariable("VELTO_PROGRAM_DIR") + u("/");
    const QString daten = dir.path() + u("/Demodaten/");
    QDir().mkpath(daten);
    const QStringList dateien = QDir(prg + u("Demodaten")).entryList(QDir::Files);
    ASSERT_FALSE(dateien.isEmpty()) << prg.toStdString();
    for (const QString& f : dateien)
        ASSERT_TRUE(QFile::copy(prg + u("Demodaten/") + f, daten + f));
    VlGlobal g;
    g.DatPfad = daten;
    g.PrgPfad = dir.path() + u("/");
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    ASSERT_TRUE(LadeFaecher(g));
    g.PrgPfad = prg;
    TextListe liste;
    for (int i = 1; i <= g.KlVerzAnzahl; ++i)
        if (g.KlVerzName[size_t(i)].trimmed() == u("5/1")) {
            ASSERT_TRUE(SchuelerInListe(g, i, liste));
        }
    ASSERT_EQ(g.KlSchuelerAnz, 3);
    for (int pos = 1; pos <= g.KlSchuelerAnz; ++pos) {
        g.KlSchuelerPos = pos;
        SchuelerLesen(g, pos);
        const QString name = g.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed();
        const auto e = render::ZeugnisJob(g, 2, qint16(pos));
        QStringList m;
        for (const auto& x : dialoge->messages())
            m << x.text;
        ASSERT_TRUE(e.erledigt) << name.toStdString() << ": " << m.join(u(" | ")).toStdString();
        QProcess p;
        p.start(u("pdftotext"), {render::PdfDatei(g, u("J"), pos), u("-")});
        if (!p.waitForStarted())
            GTEST_SKIP() << "pdftotext fehlt";
        p.waitForFinished();
        const QString t = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        EXPECT_TRUE(t.contains(name)) << t.toStdString();
        if (name == u("Becker")) {
            EXPECT_TRUE(t.contains(u("half seinen Mitschülern gern"))) << t.toStdString();
        }
    }
}

// A Gymnasium card whose upper remark is two text modules: each module's text followed by one
// blank, then the closing mark; the lower block of computed lines ends in the mark as well.
TEST_F(Drucken, GymnasiumBausteine)
{
    b.schule().setText(SchulSatz::S_SCHULART, u("GY"));
    b.baustein(u("SV1"), u("ASOV_A"), u("Er ist hilfsbereit."), u("Sie ist hilfsbereit."), u("er ist hilfsbereit."),
               u("sie ist hilfsbereit."));
    b.baustein(u("SV2"), u("ASOV_B"), u("Er hält Regeln ein."), u("Sie hält Regeln ein."), u("er hält Regeln ein."),
               u("sie hält Regeln ein."));
    SchuelerSatz* s = pupil("10c", 10, "", 'J', "G10", "", "GYNJ_");
    QString z = zeugnisdaten('J', u("G10"), u("1234561234561234"), u("Inf2Tec3"), {}, u("-"));
    z.replace(58, 108, IntZuStr(1) + u("0") + IntZuStr(2) + u("0") + LeererBausteinSlot().repeated(34));
    s->setText(SchuelerSatz::ZEUGNISDATEN, z);
    s->setText(SchuelerSatz::AUSBILDUNGSR, u("NTG"));
    gymnasium10().setZahl(ZFormSatz::ZF_BEM_OBEN, 2); // four module slots
    laden();
    waehlen(u("10c"));
    render::SpeicherDokument d;
    schritte = render::SchritteFuer({});
    schritte.ausgabe = nullptr;
    abbruch = 5;
    ASSERT_EQ(render::ZeugnisDrucken(g, 2, 1, abbruch, d, schritte), ZeugnisStatus::Gefuellt)
        << meldungen().join(u(" | ")).toStdString();
    const QString t = text(d).replace(QChar(31), QString()); // optional hyphens of the hyphenation
    EXPECT_TRUE(t.contains(u("Er ist hilfsbereit. er hält Regeln ein.  -/-"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("ObereBem")) || t.contains(u("UntereBem")));
}
