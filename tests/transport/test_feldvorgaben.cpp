// What a pupil's entry window shows him beyond its fixed labels, as the read-back sees it through
// the windows' own logic: the German sub-fields of the grade 3/4 window named by the sub-points
// of the program folder's F_Einstellung.txt (the second-language ones for a subject table ending
// in "RZ"), in the read-back's question too; and the loaded data set's whole state untouched by
// the look, over every pupil of every demo data set and whatever a window's logic changes.
#include "../common/GtestQt.h"
#include "../common/Prozessausgabe.h"
#include "entry/DemoUmgebung.h"
#include "entry/TestAnwendung.h"
#include "entry/lb57/ui/LB57Fenster.h"
#include "entry/primary/ui/PrimaerFenster.h"
#include "entry/secondary/ui/ZeugnJFenster.h"
#include "entry/settings/ui/EinstellungsFenster.h"
#include "entry/support/ui/FoerderFenster.h"
#include "entry/verbal/ui/VerbalFenster.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"
#include "records/Dateinamen.h"
#include "records/Saetze.h"
#include "reporttext/Bemerkungsdateien.h"
#include "records/dienste/FEinstellung.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/VlGlobal.h"
#include "records/testing/DatensatzBauer.h"
#include "records/testing/DemoDatensatz.h"
#include "reporttext/BausteinWahl.h"
#include "reporttext/Stapeldruck.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Schuelerstand.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using namespace velto;

// The read-back shows a remark file's text as laid out; a window's own save is compared with it.
struct Anwendung : ::testing::Environment {
    void SetUp() override { velto::testing::TestAnwendung(); }
};
[[maybe_unused]] ::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new Anwendung);

namespace {

// The sub-points of a prefix ("D", "DZ") as the program folder's settings list them.
QStringList unterpunkte(VlGlobal& g, const QString& praefix)
{
    F_Einst_Block u;
    EXPECT_TRUE(EinstellungenLesen(g, QStringLiteral("Unterpunkte_Deutsch"), u, nullptr));
    QStringList l;
    for (int n = 1; u.Werte.contains(praefix + QStringLiteral("_%1").arg(n)); ++n)
        l << u.Werte.value(praefix + QStringLiteral("_%1").arg(n));
    return l;
}

// A remark file holding `text` (Windows-1252 characters escaped, as RTF writes them).
QByteArray rtf(const QString& text)
{
    QByteArray r = "{\\rtf1\\ansi ";
    for (QChar c : text)
        r += c.unicode() < 128 ? QByteArray(1, char(c.unicode())) : "\\'" + QByteArray::number(c.unicode(), 16);
    return r + "}";
}

class Feldvorgaben : public ::testing::Test {
public:
    QTemporaryDir tmp;
    QString daten = tmp.filePath("daten/"), lehrer = tmp.filePath("lehrer/"), prg = tmp.filePath("prg/");
    VlGlobal g;
    ScriptedDialogsGuard dlg;

    void SetUp() override
    {
        for (const QString& o : {daten, lehrer, prg})
            QDir().mkpath(o);
        const QString quelle = qEnvironmentVariable("VELTO_PROGRAM_DIR");
        if (quelle.isEmpty())
            GTEST_SKIP() << "VELTO_PROGRAM_DIR is not set";
        ASSERT_TRUE(QFile::copy(QDir(quelle).filePath("F_Einstellung.txt"), prg + "F_Einstellung.txt"));
        // An earlier cohort's grade 3: the window ZeugnGJ3, its German in five fields.
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_SCHULART, "VS");
        b.schule().setText(SchulSatz::S_SCHULJAHR, "2013/14");
        b.fach("01", "D", "Deutsch");
        b.faecherspiegel("3RD", "Grundschule 3", {"D"});
        b.faecherspiegel("3RZ", "Grundschule 3 DaZ", {"D"});
        b.klasse("3a", 3);
        for (const char* fsp : {"3RD", "3RZ"}) {
            SchuelerSatz* s = b.schueler("3a", fsp == QLatin1String("3RD") ? "Amsel" : "Buchfink", "Kim", "W");
            s->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), fsp));
        }
        ASSERT_TRUE(b.schreiben(daten));
        g.DatPfad = daten;
        g.PrgPfad = prg;
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        PrimaerFensterAnmelden(zeugnisFensterRegister());
    }
    void TearDown() override
    {
        for (ZeugnisFenster f : {ZeugnisFenster::ZeugnGJ3, ZeugnisFenster::ZeugnGU4, ZeugnisFenster::Info_4,
                                 ZeugnisFenster::ZeugnGJ})
            zeugnisFensterRegister().vorgabenAnmelden(f, {});
    }
    SchuelerSatz schueler(int pos)
    {
        SchuelerSatz s;
        QFile f(daten + "DZSN.DAT");
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        s.setRoh(f.readAll().mid(qsizetype(pos - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge));
        return s;
    }
};

} // namespace

// Fields 3 to 7 by the German sub-points the window shows beside them; a field without one (the
// second language has four) keeps its plain name. The look leaves the data set's current pupil
// and report data as they were.
TEST_F(Feldvorgaben, GermanSubFieldsByTheLabelsOfTheSettings)
{
    const Schuelersicht sicht = Schuelersicht(daten, {}).mitVorgaben(FensterVorgabenVon(g));
    const TeilNamen namen(sicht);
    const QStringList d = unterpunkte(g, "D"), dz = unterpunkte(g, "DZ");
    ASSERT_EQ(d.size(), 5);
    ASSERT_EQ(dz.size(), 4);
    // Another pupil current, as when the coordinator had one open before.
    g.AktSchueler = schueler(2);
    ZeugnisTeileAusSatz(g.AktSchueler, g.ZeugnisTeile);
    g.ZeugnisTeile[25] = QStringLiteral(" "); // as read, before a window prepares it
    const SchuelerSatz vorher = g.AktSchueler;
    const auto teileVorher = g.ZeugnisTeile;
    const QStringList felder{"BJ3", "BJ4", "BJ5", "BJ6", "BJ7"};
    QStringList regulaer, zweitsprache;
    for (int i = 0; i < 5; ++i)
        regulaer << "Deutsch (" + d[i] + ")";
    for (int i = 0; i < 4; ++i)
        zweitsprache << "Deutsch (" + dz[i] + ")";
    zweitsprache << "Deutsch (Teil 5)";
    EXPECT_EQ(namen.namen(felder, schueler(1)), regulaer);
    EXPECT_EQ(namen.namen(felder, schueler(2)), zweitsprache);
    EXPECT_EQ(namen.name("BJ0", schueler(1)), "Sozialverhalten");
    EXPECT_EQ(g.AktSchueler.roh(), vorher.roh());
    EXPECT_EQ(g.ZeugnisTeile, teileVorher);
    EXPECT_TRUE(dlg->messages().isEmpty());
}

// Both sides changed the third German field of a pupil differently: the question names it as the
// window labels it. The teacher's first save wrote the window's own pre-fill into the pupil's
// new file of the first field, which no one typed: not asked about.
TEST_F(Feldvorgaben, TheQuestionNamesTheGermanSubFieldsAsLabelled)
{
    const std::optional<FeldVorgaben> v = Schuelersicht(daten, {}).mitVorgaben(FensterVorgabenVon(g)).vorgaben(schueler(1));
    ASSERT_TRUE(v && v->vorbelegung.count(0));
    const QString vorbelegung = v->vorbelegung.at(0);
    ASSERT_TRUE(vorbelegung.startsWith("Das Sozialverhalten ")) << vorbelegung.toStdString();
    KlassenQuelle q;
    QString fehler;
    ASSERT_TRUE(KlassenQuelleLesen(g, 1, q, &fehler)) << fehler.toStdString();
    const KlassenAuszug a = KlassenAuszugBauen(q, true);
    ASSERT_TRUE(KlassenAuszugSchreiben(daten, a, lehrer, nullptr));
    ASSERT_TRUE(KlassenAuszugVermerken(g, a, QDateTime::currentDateTime(), &fehler)) << fehler.toStdString();
    const QString datei = QStringLiteral("J_3a_1_Amsel_5.RTF");
    ASSERT_TRUE(test::DateiSchreiben(daten + datei, "{\\rtf1 Schreibt sauber.}"));
    ASSERT_TRUE(test::DateiSchreiben(lehrer + datei, "{\\rtf1 Schreibt gern.}"));
    ASSERT_TRUE(test::DateiSchreiben(lehrer + "J_3a_1_Amsel_0.RTF", rtf(vorbelegung)));
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    dlg->clear();
    dlg->answerCaption("Abbrechen");
    KlasseEinlesen(g, lehrer);
    QString frage;
    for (const MessageRequest& m : dlg->messages())
        if (m.buttons == MsgButtons::YesNoCancel)
            frage = m.text;
    const QString schreiben = unterpunkte(g, "D").value(2);
    ASSERT_FALSE(schreiben.isEmpty());
    EXPECT_TRUE(frage.contains("\r\nDeutsch (" + schreiben + "): Zentraldatei „Schreibt sauber.“, Klassenleiter „Schreibt gern.“\r\n"))
        << frage.toStdString();
    EXPECT_FALSE(frage.contains("Sozialverhalten")) << frage.toStdString();
}

// A look through the window's logic that meets a box (a question the window would ask the user)
// gives nothing: what follows the answer is not what the user would see. No box is shown.
TEST_F(Feldvorgaben, ALookThatMeetsABoxGivesNothing)
{
    int gelaufen = 0;
    for (const bool box : {false, true}) {
        SCOPED_TRACE(box ? "a box" : "no box");
        zeugnisFensterRegister().vorgabenAnmelden(ZeugnisFenster::ZeugnGJ3, [&](VlGlobal&, const ZeugnisWahl&) {
            ++gelaufen;
            if (box)
                msgBox(QStringLiteral("Neu vorbesetzen?"), QStringLiteral("Velto"), MsgIcon::Question, MsgButtons::YesNo);
            FeldVorgaben v;
            v.vorbelegung[0] = QStringLiteral("Vorbelegt.");
            return v;
        });
        const std::optional<FeldVorgaben> v = FensterVorgabenVon(g)(schueler(1));
        EXPECT_EQ(v.has_value(), !box);
    }
    EXPECT_EQ(gelaufen, 2);
    EXPECT_TRUE(dlg->messages().isEmpty());
}

// Every window that opens says what it pre-fills and captions for a pupil, so that the read-back
// judges his files as the window writes them. Only the secondary windows are left out: their
// remark files begin with the empty-field mark, which the read-back knows as no file.
TEST(FeldvorgabenAngemeldet, EveryWindowThatOpensRegistersThem)
{
    ZeugnisFensterRegister r;
    EinstellungsFensterAnmelden(r);
    PrimaerFensterAnmelden(r);
    VerbalFensterAnmelden(r);
    FoerderFensterAnmelden(r);
    ZeugnJAnmelden(r);
    LB57Anmelden(r);
    const QList<ZeugnisFenster> ohne{ZeugnisFenster::ZeugnJ, ZeugnisFenster::ZeugnLB57};
    int offen = 0;
    for (int i = int(ZeugnisFenster::Keins); i <= int(ZeugnisFenster::ZeugnGJ2); ++i) {
        const ZeugnisFenster f = ZeugnisFenster(i);
        if (!r.angemeldet(f))
            continue;
        ++offen;
        EXPECT_EQ(r.vorgabenAngemeldet(f), !ohne.contains(f)) << ZeugnisFensterName(f).toStdString();
    }
    EXPECT_GE(offen, 13);
}

namespace {

// The numbers of the numbered file table that are open.
std::set<int> offeneDateien(const VlGlobal& g)
{
    std::set<int> offen;
    for (int nr = 1; nr <= DateiTabelle::HoechsteNummer; ++nr)
        if (g.Dateien.istOffen(nr))
            offen.insert(nr);
    return offen;
}

} // namespace

// Whatever a window's logic changes while it is asked outside the window is put back, also what
// no window changes today: another record buffer, a pointer index and its position, the class
// list's position, a setting, the help name, a layer's state (and one it makes), a numbered file
// it leaves open.
TEST_F(Feldvorgaben, WhatAWindowsLogicChangesIsPutBack)
{
    g.AktSchueler = schueler(2);
    ZeugnisTeileAusSatz(g.AktSchueler, g.ZeugnisTeile);
    g.zustand<Stapeldruck>().AlsZweitschrift = -1;
    ASSERT_FALSE(g.Schichten.vorhanden<BausteinWahl>());
    const VlStand vorher = g;
    const std::set<int> offenVorher = offeneDateien(g);
    int gelaufen = 0;
    zeugnisFensterRegister().vorgabenAnmelden(ZeugnisFenster::ZeugnGJ3, [&](VlGlobal& gl, const ZeugnisWahl&) {
        ++gelaufen;
        gl.AktTrenn.setText(TrennSatz::TR_WORT, "Haus-tier");
        gl.AktSchule.setText(SchulSatz::S_SCHULART, "RS");
        gl.AktZForm.setText(ZFormSatz::ZF_FORMULARNAME, "XX");
        gl.Faecher.Pos = 3;
        gl.ZForm.platzFuer(gl.ZForm.Max + 1);
        gl.ZForm.Index[1] = 99;
        gl.KlSchuelerPos = 7;
        gl.KlSchuelerSatzNr[1] = 42;
        gl.ZgnRandOben = 9.5;
        gl.HilfeDatei = QStringLiteral("HSCHU.DAT");
        gl.FachKuerzel << QStringLiteral("Xy ");
        gl.MaskenFelder.clear();
        gl.NotenWorte[1] = QStringLiteral("toll");
        gl.zustand<Stapeldruck>().AlsZweitschrift = 0;
        gl.zustand<BausteinWahl>().KatalogNr = 4;
        const qint16 nr = gl.Dateien.FreeFile();
        EXPECT_TRUE(gl.Dateien.oeffnen(nr, daten + "DZSN.DAT", ModusWahlfrei, SchuelerSatz::Laenge));
        gl.DateiNrBemerk = nr;
        return FeldVorgaben{};
    });
    const Schuelersicht::Vorgaben vorgaben = FensterVorgabenVon(g);
    for (int pos : {1, 2}) {
        SCOPED_TRACE(pos);
        ASSERT_TRUE(vorgaben(schueler(pos)));
        EXPECT_TRUE(static_cast<const VlStand&>(g) == vorher);
        EXPECT_EQ(g.AktTrenn.roh(), vorher.AktTrenn.roh());
        EXPECT_EQ(g.AktSchueler.roh(), vorher.AktSchueler.roh());
        EXPECT_EQ(g.zustand<Stapeldruck>().AlsZweitschrift, -1);
        EXPECT_FALSE(g.Schichten.vorhanden<BausteinWahl>());
        EXPECT_EQ(offeneDateien(g), offenVorher);
    }
    EXPECT_EQ(gelaufen, 2);
}

// Over every pupil of every demo data set, through the windows' own logic as the program
// registers it: after each look the loaded data set's whole state is as it was, the pupil the
// coordinator had open included. The looks reach windows of several kinds.
TEST(FeldvorgabenDemo, EveryLookLeavesTheWholeStateAsItWas)
{
    ZeugnisFensterRegister& r = zeugnisFensterRegister();
    EinstellungsFensterAnmelden(r);
    PrimaerFensterAnmelden(r);
    VerbalFensterAnmelden(r);
    FoerderFensterAnmelden(r);
    struct Abmelden {
        ~Abmelden()
        {
            for (int i = int(ZeugnisFenster::Keins); i <= int(ZeugnisFenster::ZeugnGJ2); ++i)
                zeugnisFensterRegister().vorgabenAnmelden(ZeugnisFenster(i), {});
        }
    } abmelden;
    std::set<ZeugnisFenster> fenster;
    int mitVorgaben = 0;
    for (const DemoDatensatzArt& art : DemoDatensaetze()) {
        SCOPED_TRACE(art.ordner.toStdString());
        velto::testing::DemoUmgebung d(art.ordner);
        if (!d.bereit)
            GTEST_SKIP() << "VELTO_PROGRAM_DIR does not hold the demo data sets";
        VlGlobal& g = d.g;
        QFile f(d.dzsn());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray alle = f.readAll();
        QList<SchuelerSatz> schueler;
        for (qsizetype i = 0; i + SchuelerSatz::Laenge <= alle.size(); i += SchuelerSatz::Laenge) {
            SchuelerSatz s;
            s.setRoh(alle.mid(i, SchuelerSatz::Laenge));
            if (!s.geloescht())
                schueler << s;
        }
        ASSERT_GE(schueler.size(), 2);
        // The coordinator has the last pupil open.
        g.AktSchueler = schueler.last();
        ZeugnisTeileAusSatz(g.AktSchueler, g.ZeugnisTeile);
        const VlStand vorher = g;
        const std::set<int> offenVorher = offeneDateien(g);
        const Schuelersicht::Vorgaben vorgaben = FensterVorgabenVon(g);
        for (const SchuelerSatz& s : schueler) {
            SCOPED_TRACE(s.wert(SchuelerSatz::FAMILIENNAME).toStdString());
            std::array<QString, 31> t;
            ZeugnisTeileAusSatz(s, t);
            g.AktSchueler = s;
            const ZeugnisWahl wahl = ZeugnisFensterWaehlen(g, t[2], t[1], 0);
            g.AktSchueler = vorher.AktSchueler;
            if (vorgaben(s)) {
                ++mitVorgaben;
                fenster.insert(wahl.fenster);
            }
            ASSERT_TRUE(static_cast<const VlStand&>(g) == vorher);
            ASSERT_EQ(offeneDateien(g), offenVorher);
        }
    }
    EXPECT_GE(mitVorgaben, 20);
    EXPECT_GE(fenster.size(), 4u);
}

// Through the verbal window's own logic on the special school's demo data set: a pupil whose
// window pre-fills a field from his reading-and-spelling flag went out without that field's file.
// The teacher set the flag; the centre changed the birthplace, and its first save had written
// the pre-fill made before. After the read-back the central data set holds the teacher's flag and
// the centre's birthplace without a question, and in the field the pre-fill the merged record
// makes: the teacher's file where his first save wrote it, else the bytes the window's own first
// save writes for the merged pupil.
TEST(FeldvorgabenDemo, TheVerbalWindowsPreFillFollowsTheMergedRecord)
{
    for (const bool lehrerGespeichert : {true, false}) {
        SCOPED_TRACE(lehrerGespeichert ? "the teacher's first save wrote the new pre-fill" : "the teacher never opened the window");
        VerbalFensterAnmelden(zeugnisFensterRegister());
        struct Abmelden {
            ~Abmelden()
            {
                for (int i = int(ZeugnisFenster::Keins); i <= int(ZeugnisFenster::ZeugnGJ2); ++i)
                    zeugnisFensterRegister().vorgabenAnmelden(ZeugnisFenster(i), {});
            }
        } abmelden;
        velto::testing::DemoUmgebung d(QStringLiteral("Demodaten_SVS"));
        if (!d.bereit)
            GTEST_SKIP() << "VELTO_PROGRAM_DIR does not hold the demo data sets";
        VlGlobal& g = d.g;
        // A remark font of the data set's own, which new fields take.
        g.BemSchriftart = QStringLiteral("Arial");
        g.BemSchriftGroesse = 11;
        const Schuelersicht::Vorgaben vorgaben = FensterVorgabenVon(g);
        const auto mitLrs = [](SchuelerSatz s) {
            s.setZeugnisdaten(SchuelerSatz::Z_LRS, QStringLiteral("1"));
            return s;
        };
        // The first pupil of a class whose window's pre-fill of a field follows the flag.
        KlassenQuelle q;
        int klassenPos = 0, platz = 0, satzNr = 0, feld = -1;
        SchuelerSatz schueler;
        QString vorher, nachher;
        for (int k = 1; feld < 0; ++k) {
            QString fehler;
            ASSERT_TRUE(KlassenQuelleLesen(g, k, q, &fehler)) << "no pupil whose pre-fill follows the flag " << fehler.toStdString();
            KlassenSatz ks;
            ks.setRoh(q.klassenSatz);
            for (int j = 1; j <= ks.zahl(KlassenSatz::L_ANZAHL) && feld < 0; ++j) {
                SchuelerSatz s;
                s.setRoh(q.schuelerDaten.mid(qsizetype(ks.satzNr(j) - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge));
                if (s.zeugnisdaten(SchuelerSatz::Z_LRS) == QLatin1String("1"))
                    continue;
                const std::optional<FeldVorgaben> a = vorgaben(s), b = vorgaben(mitLrs(s));
                if (!a || !b)
                    continue;
                for (const auto& [f, text] : a->vorbelegung)
                    if (b->vorbelegung.count(f) && b->vorbelegung.at(f) != text) {
                        feld = f;
                        klassenPos = k;
                        platz = j;
                        satzNr = ks.satzNr(j);
                        schueler = s;
                        vorher = text;
                        nachher = b->vorbelegung.at(f);
                        break;
                    }
            }
        }
        const QString art = schueler.zeugnisdaten(SchuelerSatz::Z_ZEUGNISART).trimmed();
        const QString name = BemerkungsdateiName(art, q.klasse, platz, schueler.text(SchuelerSatz::FAMILIENNAME), feld);
        // Without that file at the export.
        QFile::remove(g.DatPfad + name);
        QTemporaryDir tmp;
        const QString lehrer = tmp.filePath("lehrer/");
        QDir().mkpath(lehrer);
        {
            QString fehler;
            ASSERT_TRUE(KlassenQuelleLesen(g, klassenPos, q, &fehler)) << fehler.toStdString();
            const KlassenAuszug a = KlassenAuszugBauen(q, true);
            ASSERT_TRUE(KlassenAuszugSchreiben(g.DatPfad, a, lehrer, nullptr));
            ASSERT_TRUE(KlassenAuszugVermerken(g, a, QDateTime::currentDateTime(), &fehler)) << fehler.toStdString();
        }
        const auto satzAendern = [](const QString& pfad, int nr, const std::function<void(SchuelerSatz&)>& f) {
            QFile datei(pfad);
            ASSERT_TRUE(datei.open(QIODevice::ReadWrite));
            QByteArray alle = datei.readAll();
            SchuelerSatz s;
            s.setRoh(alle.mid(qsizetype(nr - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge));
            f(s);
            alle.replace(qsizetype(nr - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge, s.roh());
            ASSERT_TRUE(datei.seek(0));
            ASSERT_EQ(datei.write(alle), alle.size());
        };
        satzAendern(lehrer + "DZSN.DAT", platz, [](SchuelerSatz& s) { s.setZeugnisdaten(SchuelerSatz::Z_LRS, QStringLiteral("1")); });
        if (lehrerGespeichert) {
            ASSERT_TRUE(test::DateiSchreiben(lehrer + name, rtf(nachher)));
        }
        satzAendern(d.dzsn(), satzNr, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, QStringLiteral("Zentralstadt")); });
        ASSERT_TRUE(test::DateiSchreiben(g.DatPfad + name, rtf(vorher)));
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        d.dialoge->clear();
        ASSERT_TRUE(KlasseEinlesen(g, lehrer));
        for (const MessageRequest& m : d.dialoge->messages())
            EXPECT_NE(m.icon, MsgIcon::Question) << m.text.toStdString();
        QFile f(d.dzsn());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        SchuelerSatz danach;
        danach.setRoh(f.readAll().mid(qsizetype(satzNr - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge));
        EXPECT_EQ(danach.zeugnisdaten(SchuelerSatz::Z_LRS), "1");
        EXPECT_EQ(danach.text(SchuelerSatz::GEBURTSORT).trimmed(), "Zentralstadt");
        QFile gelesen(g.DatPfad + name);
        ASSERT_TRUE(gelesen.open(QIODevice::ReadOnly));
        const QByteArray geschrieben = gelesen.readAll();
        gelesen.close();
        if (lehrerGespeichert) {
            EXPECT_EQ(geschrieben, rtf(nachher));
            continue;
        }
        EXPECT_EQ(BemerkungsdateiKlartext(g.DatPfad + name).value_or(QString()).trimmed(), nachher.trimmed());
        // The window's own first save of the merged pupil, the field without its file.
        ASSERT_TRUE(QFile::remove(g.DatPfad + name));
        TextListe liste;
        ASSERT_TRUE(SchuelerInListe(g, klassenPos, liste));
        for (int i = 1; i <= liste.anzahl(); ++i)
            if (g.KlSchuelerSatzNr.at(size_t(i)) == satzNr)
                g.KlSchuelerPos = qint16(i);
        SchuelerLesen(g, g.KlSchuelerPos);
        const ZeugnisWahl wahl = ZeugnisFensterWaehlen(g, g.AktSchueler.zeugnisdaten(SchuelerSatz::Z_FAECHERSPIEG),
                                                       g.AktSchueler.zeugnisdaten(SchuelerSatz::Z_ZEUGNISART), 0);
        const GenBBeschreibung* b = VerbalBeschreibung(wahl.fenster);
        ASSERT_TRUE(b);
        {
            VerbalFenster fenster(g, *b);
            ASSERT_TRUE(fenster.laden());
            ASSERT_TRUE(fenster.speichern());
        }
        QFile erstes(g.DatPfad + name);
        ASSERT_TRUE(erstes.open(QIODevice::ReadOnly));
        EXPECT_EQ(geschrieben, erstes.readAll());
    }
}

// The file of a pre-fill as a new field of the window saves it: the field's paper, the font on
// the whole text, and the text without the line end the window drops.
TEST(Vorbelegungsdatei, TheFieldsFormAndTheTextWithoutItsLineEnd)
{
    const FeldForm form{9000, 1700, QStringLiteral("Arial"), 11};
    for (const QString& text : {QStringLiteral("Liest gern.\r\nRechnet gern.\r\n"), QStringLiteral("Liest gern.\nRechnet gern.")}) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray datei = VorbelegungsDatei(form, text);
        EXPECT_TRUE(datei.contains("\\paperw9000\\paperh1700")) << datei.toStdString();
        richtext::Document doc;
        ASSERT_TRUE(richtext::ladeRtf(doc, datei));
        EXPECT_EQ(doc.body().text(), "Liest gern.\nRechnet gern.");
        const richtext::CharAttributes a = doc.body().charAttributes(0, -1);
        EXPECT_EQ(a.family.value_or(QString()), "Arial");
        EXPECT_EQ(a.pointSize.value_or(0), 11);
    }
}
