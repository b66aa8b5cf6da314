// ZeugnLB57 as a variant of the secondary window, without widgets: what it shows and omits
// next to ZeugnJ, its block capacities from the settings, which pupils have no card template,
// and its save on a small learning-support class (two pupils, modules with 2- and
// 6-character keys): saving twice changes nothing, positions 47 and 50 and the leaving fields
// stay as stored, FORMULAR is kept and the third block's formatting survives.
#include "entry/lb57/LB57Zeugnis.h"
#include "entry/secondary/ZeugnJZeugnis.h"

#include "EntryFixture.h"
#include "records/dienste/FEinstellung.h"
#include "records/Texte.h"
#include "render/VorlagenWahl.h"

#include <QFile>

using namespace velto;

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
} // namespace

TEST(LB57Ansicht, ShowsAndOmitsAgainstZeugnJ)
{
    // The same SVS pupil of grade 5 or 8 in both windows, per report kind.
    struct Fall {
        const char* art;
        int stufe;
        const char* klassenArt;
        const char* titel;
        const char* oben;
        const char* unten;
        const char* dritte;
    };
    // clang-format off
    const Fall faelle[] = {
        {"J", 5, "", "Jahreszeugnis", "Bemerkungen über  Mitarbeit und Verhalten:", "Teilnahme an Arbeitsgemeinschaften",
         "Bemerkungen zum Förderunterricht"},
        {"Z", 6, "", "Zwischenzeugnis", "Bemerkungen über  Mitarbeit und Verhalten:", "Teilnahme an Arbeitsgemeinschaften",
         "Bemerkungen zum Förderunterricht"},
        {"A", 9, "", "Abschlußzeugnis", "Bemerkungen über  Mitarbeit und Verhalten:",
         "Bemerkungen zu Förderunterricht und Arbeitsgemeinschaften", "Bemerkungen zum Lernbereich Berufs- und Lebensorientierung"},
        {"E", 7, "PK", "Entlassungszeugnis", "im Unterricht der Schule:", "in der Praxis:",
         "Bemerkungen zum Lernbereich Berufs- und Lebensorientierung"},
    };
    // clang-format on
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.art);
        const ZeugnJFall fall{QStringLiteral("SVS"), QString::fromLatin1(f.art), f.stufe, QString::fromLatin1(f.klassenArt), 3};
        const ZeugnJAnsicht j = ZeugnJAnsichtBerechnen(fall);
        const ZeugnJAnsicht lb = LB57AnsichtBerechnen(fall);
        EXPECT_EQ(lb.titel, u(f.titel));
        EXPECT_EQ(lb.obereUeberschrift, u(f.oben));
        EXPECT_EQ(lb.untereUeberschrift, u(f.unten));
        EXPECT_EQ(lb.dritteUeberschrift, u(f.dritte));
        // Both: the blocks, grades, electives, class goal and sport exemption.
        for (const ZeugnJAnsicht* a : {&j, &lb}) {
            EXPECT_TRUE(a->bloeckeSichtbar);
            EXPECT_TRUE(a->wahlfaecher);
            EXPECT_TRUE(a->klassenziel);
            EXPECT_TRUE(a->sportBefr);
        }
        EXPECT_EQ(lb.klassenzielText, u("Erlaubnis Vorrücken"));
        EXPECT_TRUE(j.dritteUeberschrift.isEmpty());
        // Omitted by ZeugnLB57: compulsory electives, the legal note, absences, every
        // leaving and average field.
        EXPECT_EQ(lb.wpflZeilen, 0);
        EXPECT_FALSE(lb.art32 || lb.versaeumnisse || lb.abschlussPanel || lb.bgjVermerk || lb.eignung || lb.schnitt
                     || lb.schnittDM);
        EXPECT_TRUE(lb.verborgeneNoten.isEmpty());
    }
}

TEST(LB57Layout, LinesFromTheSettingsSection)
{
    // Lines of 0.4233 cm to the nearest whole number.
    const std::pair<double, int> zeilen[] = {{0.0, 0}, {-1.0, 0}, {0.4233, 1}, {4.2, 10}, {1.0, 2},
                                             {1.5, 4}, {1.7, 4}};
    for (const auto& [cm, n] : zeilen)
        EXPECT_EQ(LB57Zeilen(cm), n) << cm;

    F_Einst_Block block;
    block.Hoehen = {4.2, 1.7, 2.1};
    ZeugnJLayout l;
    l.zeilenObereBem = 3;
    l.wpflAnzahl = 3;
    l.zeichenProZeile = 74;
    ASSERT_TRUE(LB57LayoutAusEinstellung(block, l));
    EXPECT_EQ(l.zeilenObereBem, 10);
    EXPECT_EQ(l.zeilenUntereBem, 4);
    EXPECT_EQ(l.zeilenDritteBem, 5);
    EXPECT_EQ(l.wpflAnzahl, 0);
    EXPECT_EQ(l.zeichenProZeile, 74); // from the report form
    // The key list stays within the record's 36 slots, however high the block.
    block.Hoehen = {40.0, 1.0, 1.0};
    ASSERT_TRUE(LB57LayoutAusEinstellung(block, l));
    EXPECT_EQ(l.zeilenObereBem, ObereBemHoechstZeilen);
    // A missing pair names its block; the window does not open.
    QString fehler;
    block.Hoehen = {4.2, 1.7};
    EXPECT_FALSE(LB57LayoutAusEinstellung(block, l, &fehler));
    EXPECT_EQ(fehler, QString::fromUtf8("Keine Größenangabe für Bemerkungsfeld 2."));
    block.Hoehen = {4.2};
    EXPECT_FALSE(LB57LayoutAusEinstellung(block, l, &fehler));
    EXPECT_EQ(fehler, QString::fromUtf8("Keine Größenangabe für Bemerkungsfeld 0."));
}

TEST(LB57Vorlage, KindsWithoutTemplateRow)
{
    // The preview's renderer says "no template" where no row fits: kind E always, A below
    // grade 7.
    const struct {
        const char* art;
        int stufe;
        const char* vorlage; // "" = none
    } faelle[] = {{"J", 5, "Z_SV_JL5.rtf"}, {"Z", 6, "Z_SV_ZL5.rtf"}, {"J", 8, "Z_SV_JL7.rtf"},
                  {"A", 9, "Z_SV_A_L.rtf"}, {"A", 7, "Z_SV_A_L.rtf"}, {"A", 5, ""},
                  {"A", 6, ""},             {"E", 5, ""},             {"E", 9, ""}};
    for (const auto& f : faelle) {
        render::VorlagenEingabe e;
        e.schulart = QStringLiteral("SVS");
        e.art = QString::fromLatin1(f.art);
        e.code = QStringLiteral("HLB");
        e.stufe = f.stufe;
        e.schuljahr = QStringLiteral("2024/25");
        const auto w = render::VorlagenWahl(e);
        EXPECT_EQ(w ? w->vorlagenname : QString(), QString::fromLatin1(f.vorlage)) << f.art << f.stufe;
    }
}

TEST(LB57Zeugnisart, OwnKindTable)
{
    const struct {
        const char* alt;
        const char* neu;
        Wechselpruefung::Ergebnis ergebnis;
        const char* liste; // the admitted kinds the refusal names
    } faelle[] = {{"Z", "Z", Wechselpruefung::Unveraendert, ""}, {"Z", "J", Wechselpruefung::Erlaubt, ""},
                  {"Z", "U", Wechselpruefung::Erlaubt, ""},      {"Z", "A", Wechselpruefung::Abgelehnt, "U, J"},
                  {"J", "A", Wechselpruefung::Erlaubt, ""},      {"J", "U", Wechselpruefung::Abgelehnt, "E, A, Z"},
                  {"E", "A", Wechselpruefung::Erlaubt, ""},      {"E", "Z", Wechselpruefung::Abgelehnt, "J, A"},
                  {"A", "E", Wechselpruefung::Erlaubt, ""},      {"A", "", Wechselpruefung::Abgelehnt, "J, E"}};
    for (const auto& f : faelle) {
        const Wechselpruefung w = LB57ArtPruefen(QString::fromLatin1(f.alt), QString::fromLatin1(f.neu));
        EXPECT_EQ(w.ergebnis, f.ergebnis) << f.alt << f.neu;
        if (w.ergebnis == Wechselpruefung::Abgelehnt) {
            EXPECT_EQ(w.meldung, u("von Zeugnisart: ") + f.alt + u(" nur Änderung nach \r\n") + f.liste + " erlaubt!");
            EXPECT_EQ(w.titel, u("Ändern der Zeugnisart"));
        }
    }
    // The description uses it.
    WechselLage l;
    EXPECT_EQ(LB57Beschreibung().zeugnisartWechsel(l, "J", "U").ergebnis, Wechselpruefung::Abgelehnt);
    EXPECT_EQ(LB57Beschreibung().feldAnzahl(), 3);
}

namespace {

class LB57Fixture : public velto::testing::DatensatzFixture {
protected:
    void SetUp() override
    {
        DatensatzFixture::SetUp();
        QFile e(prg + QStringLiteral("F_Einstellung.txt"));
        ASSERT_TRUE(e.open(QIODevice::WriteOnly));
        e.write("[ZeugnLB57]\n16.0,1.3\n16.0,0.9\n16.0,0.9\n");
        e.close();
        b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("SVS"));
        b.schule().setText(SchulSatz::S_SCHULJAHR, QStringLiteral("2025/26"));
        b.faecherspiegel("HLB", "Lernen 5-9", {"D", "M", "SP"});
        for (const char* f : {"D", "M", "SP"})
            b.fach(QStringLiteral("0%1").arg(int(f[0])), f, f).setText(FachSatz::F_STATUS, " ");
        for (const char* code : {"SV_LJ", "SV_LE"}) {
            ZFormSatz& z = b.formular(code, "Lernen");
            z.setText(ZFormSatz::ZF_STATUS, " ");
            z.setZahl(ZFormSatz::ZF_BEM_ZEICHEN, 74);
            z.setZahl(ZFormSatz::ZF_FAECHERZEILEN, 3);
        }
        b.baustein("A1", "A", "Er hilft gern.", "Sie hilft gern.", "er hilft gern.", "sie hilft gern.")
            .setText(BemerkSatz::BEM_STATUS, " ");
        b.baustein("LERN12", "B", "Er lernt gern.", "Sie lernt gern.", "er lernt gern.", "sie lernt gern.")
            .setText(BemerkSatz::BEM_STATUS, " ");
        b.klasse(QStringLiteral("8/L"), 8);
        for (const char* name : {"Adler", "Berg"}) {
            const bool erster = QLatin1String(name) == QLatin1String("Adler");
            SchuelerSatz* s = b.schueler(QStringLiteral("8/L"), QString::fromLatin1(name), QStringLiteral("Kim"), "W");
            QString zd = DatensatzBauer::leereZeugnisdaten(QLatin1Char(erster ? 'J' : 'E'), "HLB");
            zd.replace(4, 30, QStringLiteral("231").leftJustified(30, QLatin1Char('-')));
            zd.replace(34, 16, QStringLiteral("   1   2   3X  7")); // 4th pair: 47 "X", 50 "7"
            zd.replace(58, 108, (IntZuStr(0) + QLatin1Char('0')).repeated(36));
            // Both modules, by list position: A1 (group A) 1, LERN12 (group B) 2.
            zd.replace(58, 6, IntZuStr(2) + QLatin1Char('<') + IntZuStr(1) + QLatin1Char('0'));
            zd[54] = QLatin1Char('-');
            zd[55] = QLatin1Char('-');
            s->setText(SchuelerSatz::ZEUGNISDATEN, zd);
            s->setText(SchuelerSatz::FORMULAR, erster ? QStringLiteral("SV_LJ") : QStringLiteral("SV_LE"));
            s->setText(SchuelerSatz::DURCHSCHNITT, QStringLiteral("2,50"));
            s->setText(SchuelerSatz::PRUEFGESAMTNOTE, QStringLiteral("3"));
            s->setText(SchuelerSatz::ENGLISCHNOTE, QStringLiteral("2"));
            s->setZahl(SchuelerSatz::VERMERK, 1);
            s->setText(SchuelerSatz::ENGLBEMERKUNG, QString(13, QChar(0)));
        }
        schreibenUndLaden();
    }

    void oeffnen(ZeugnJZeugnis& z, int pos)
    {
        waehlen(pos);
        ASSERT_TRUE(z.oeffnen());
        ASSERT_TRUE(z.datensatzLaden());
    }
};

} // namespace

TEST_F(LB57Fixture, LayoutFromSettingsAndForm)
{
    ZeugnJZeugnis z(g, LB57Variante(g));
    oeffnen(z, 1);
    EXPECT_EQ(z.layout().zeilenObereBem, 3);
    EXPECT_EQ(z.layout().zeilenUntereBem, 2);
    EXPECT_EQ(z.layout().zeilenDritteBem, 2);
    EXPECT_EQ(z.layout().zeichenProZeile, 74);
    // Keys are kept whole: the 6-character one is not cut to the four the list shows.
    ASSERT_GE(z.liste().anzahl(), 2);
    EXPECT_EQ(z.liste().zeile(0).schluessel, "LERN12");
    EXPECT_EQ(z.liste().zeile(0).suffix, QLatin1Char('<'));
    EXPECT_EQ(z.liste().zeile(1).schluessel, "A1");
    // No third-block file yet: its default text.
    EXPECT_EQ(z.feldStart(2).datei.zustand, BemerkungsdateiInhalt::Fehlt);
    EXPECT_EQ(z.standardText(2), " -/-");
}

TEST_F(LB57Fixture, MissingSettingsSectionRefusesToOpen)
{
    // The program's masks, so that the opening gets as far as the settings.
    const QString quelle = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
    for (const char* n : {"MASKE", "HMSK.dat"})
        ASSERT_TRUE(QFile::copy(quelle + QLatin1String(n), prg + QLatin1String(n))) << n;
    QFile::remove(prg + QStringLiteral("F_Einstellung.txt"));
    QFile e(prg + QStringLiteral("F_Einstellung.txt"));
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.write("[ZeugnJ]\n16.0,1.0\n");
    e.close();
    ZeugnJZeugnis z(g, LB57Variante(g));
    g.KlSchuelerPos = 1;
    ASSERT_TRUE(SchuelerLesen(g, 1));
    // Told once, by the settings reader; not as a missing report form.
    QString fehler;
    EXPECT_FALSE(z.oeffnen(QString(), 0, &fehler));
    EXPECT_TRUE(fehler.isEmpty());
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_TRUE(dialoge->messages().first().text.contains(QStringLiteral("[ZeugnLB57]")));
}

TEST_F(LB57Fixture, SaveTwiceChangesNothingAndKeepsWhatItDoesNotOwn)
{
    // Pupil 2 has kind E: the leaving fields ZeugnJ would write stay as stored.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Ein {\\b fetter} Satz.\\par}";
    for (int pos : {1, 2}) {
        SCOPED_TRACE(pos);
        const int nr = g.KlSchuelerSatzNr[size_t(pos)];
        const QByteArray vorher = satzVon(nr);
        ZeugnJZeugnis z(g, LB57Variante(g));
        oeffnen(z, pos);
        ZeugnJZeugnis::Eingaben e;
        e.eigeneBem = false;
        e.editBemrkg2 = true;
        e.rtfUnten = rtf;
        e.rtfDritte = rtf;
        QString fehler;
        ASSERT_TRUE(z.speichern(e, &fehler)) << fehler.toStdString();
        const QByteArray erst = satzVon(nr);
        ASSERT_TRUE(z.speichern(e, &fehler)) << fehler.toStdString();
        EXPECT_EQ(satzVon(nr), erst);

        SchuelerSatz s;
        ASSERT_TRUE(s.setRoh(erst));
        SchuelerSatz alt;
        ASSERT_TRUE(alt.setRoh(vorher));
        const QString zd = s.text(SchuelerSatz::ZEUGNISDATEN);
        EXPECT_EQ(zd.mid(46, 1), "X");
        EXPECT_EQ(zd.mid(49, 1), "7");
        EXPECT_EQ(zd.mid(58, 6), alt.text(SchuelerSatz::ZEUGNISDATEN).mid(58, 6)); // full keys, same slots
        for (SchuelerSatz::Feld f : {SchuelerSatz::FORMULAR, SchuelerSatz::DURCHSCHNITT, SchuelerSatz::PRUEFGESAMTNOTE,
                                     SchuelerSatz::ENGLISCHNOTE, SchuelerSatz::EIGNUNG1, SchuelerSatz::ENGLBEMERKUNG})
            EXPECT_EQ(s.text(f), alt.text(f));
        EXPECT_EQ(s.zahl(SchuelerSatz::VERMERK), 1);

        // The third block reloads with its formatting.
        ZeugnJZeugnis wieder(g, LB57Variante(g));
        oeffnen(wieder, pos);
        EXPECT_EQ(wieder.feldStart(2).datei.inhalt, rtf);
        EXPECT_TRUE(QFile::exists(wieder.bemerkungsdatei(2)));
    }
}
