// The finished card read back as a reader would: on every template the choice reaches, a pupil
// with graded subjects in every kind of place (subject lines, branches and compulsory
// electives, additional electives with a line of their own) gets a card on which each graded
// subject stands once with its grade, on its line or in a remark sentence naming it with the
// grade, or no card and a refusal naming the subject. Own remarks that name an elective
// without its grade, inside a word, or past the end the card's cell takes, and report forms
// laid for another number of subject lines, are among the cases. A class run over a generated
// set goes on past a pupil no template fits and names him, with his whole class, in the list
// of cards not made.
#include "FesteZeilenFall.h"
#include "lists/Klassenlauf.h"
#include "platform/printer/RecordingPrinter.h"
#include "render/ZeugnisAusgabe.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Stapeldruck.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QRegularExpression>

using namespace velto;
using namespace velto::testing::festezeilen;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

const SchuelerSatz::Feld wahlfach[4] = {SchuelerSatz::WAHLFACH1, SchuelerSatz::WAHLFACH2, SchuelerSatz::WAHLFACH3,
                                        SchuelerSatz::WAHLFACH4};

// A grade form standing alone in a text: "gut" not inside "sehr gut", "2" not inside "2,00".
QRegularExpression notenMuster(const QString& form)
{
    return QRegularExpression(u("(?<![\\p{L}\\p{N},])(?<!sehr )") + QRegularExpression::escape(form) + u("(?![\\p{L}\\p{N}]|,\\d)"),
                              QRegularExpression::UseUnicodePropertiesOption);
}

// What a made card shows of one graded subject: empty when it stands once on a line beside its
// grade, or on no line and in a sentence of the card with its grade; else what is wrong.
QString aufDerKarte(const Ergebnis& r, const QString& name, QChar note)
{
    const QStringList formen{QString(note), notenWort(note)};
    int zeilen = 0;
    for (const auto& [fach, n] : r.paare)
        zeilen += fach == name && formen.contains(n) ? 1 : 0;
    if (zeilen > 1)
        return u("%1 steht %2-mal mit der Note %3").arg(name).arg(zeilen).arg(note);
    if (zeilen == 1)
        return QString();
    static const QRegularExpression satzEnde(u("[\\n\\r\\x{2028}\\x{2029}\\x{FDD0}\\x{FDD1}]|(?<=\\.)\\s"));
    const QRegularExpression fach(u("(?<!\\p{L})") + QRegularExpression::escape(name) + u("(?!\\p{L})"),
                                  QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    for (const QString& satz : r.text.split(satzEnde))
        if (satz.contains(fach) && (satz.contains(notenMuster(formen[0])) || satz.contains(notenMuster(formen[1]))))
            return QString();
    return u("%1 mit der Note %2 fehlt").arg(name).arg(note);
}

// One case of the table: the pupil's electives and remarks and the report form's line count;
// `gefaehrdet` names the subjects a refusal may name (empty: the card must be made).
struct Karte {
    const char* was;
    const char* wahlfaecher; // WAHLFACH1 to 4, three characters each, all marked "N"
    const char* wfNoten;     // their grades (report part 5)
    const char* bemerkung;   // the teacher's own remarks ("": the card computes them)
    bool lang;               // the remark runs past what the card's cell takes, the named grades at its end
    int formZeilen;          // report form's subject lines against the template's (GY): 0 the same, else +/-
    QStringList gefaehrdet;
    bool jedeVorlage;        // every template, else one of each kind
};

const QMap<QString, QString> zusatzNamen{{u("Tec"), u("Technik")}, {u("Wi"), u("Wirtschaft")}, {u("Inf"), u("Informatik")},
                                         {u("Chr"), u("Chor")},    {u("Sch"), u("Schach")},     {u("Rob"), u("Robotik")}};

// The graded compulsory electives and branches each kind of card has lines for.
QString teil4Fuer(const render::VorlagenEingabe& e, const render::VorlagenWahlErgebnis& w)
{
    if (e.schulart == u("GY"))
        return u("Inf2Wi 3");
    if (e.schulart == u("RS"))
        return u("Inf2");
    return w.zweigzeilen >= 3 ? u("Tec3Wi 2") : w.zweigzeilen >= 1 ? u("Tec3") : QString();
}

TEST(Karteninhalt, JedeNoteStehtEinmalOderDieKarteWirdAbgelehnt)
{
    ScriptedDialogsGuard dialoge;
    const QStringList alle{u("Chor"), u("Schach"), u("Robotik")};
    const char* benannt = "Wahlunterricht Chor: sehr gut, Schach: gut, Robotik: befriedigend.";
    const Karte faelle[] = {
        {"berechnet", "ChrSchRob", "123", "", false, 0, alle, true},
        {"eigene nennen alle", "ChrSchRob", "123", benannt, false, 0, {}, true},
        {"ohne Note", "ChrSchRob", "123", "Die Arbeit im Wahlunterricht Robotik macht Freude.", false, 0, alle, false},
        {"im Wort", "SchRobChr", "123", "Das Konzert des Kinderchores, Schach: sehr gut, Robotik: gut.", false, 0, {u("Chor")}, false},
        {"zu lang", "ChrSchRob", "123", benannt, true, 0, alle, false},
        {"Formular weniger Zeilen", "", "", "", false, -2, {}, false},
        {"Formular mehr Zeilen", "", "", "", false, 2, {}, false},
    };
    QSet<QString> arten, vorlagen;
    QMap<QString, int> abgelehnt, gemacht;
    for (const auto& [schluessel, e] : jedeFesteVorlage(false)) {
        const auto w = render::VorlagenWahl(e);
        if (vorlagen.contains(w->vorlagenname))
            continue;
        vorlagen.insert(w->vorlagenname);
        const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
        const QString art = u("%1 %2 %3").arg(e.schulart).arg(w->zusatzzeilen).arg(w->dreiBemerkBloecke ? u("B") : u("F"));
        const bool ersteDerArt = !arten.contains(art);
        arten.insert(art);
        const bool gyRs = e.schulart == u("GY") || e.schulart == u("RS");
        const bool mitNoten = !v.ohneNoten && (gyRs || w->notenMarken || (w->dreiBemerkBloecke && w->fachzeilen > 0));
        KartenOrdnung o = inKartenOrdnung(v, *w, e);
        for (auto it = zusatzNamen.cbegin(); it != zusatzNamen.cend(); ++it)
            o.namen.insert(it.key(), it.value());
        const QString teil4 = teil4Fuer(e, *w);
        for (const Karte& f : faelle) {
            if (!f.jedeVorlage && !ersteDerArt)
                continue;
            SCOPED_TRACE((w->vorlagenname + u(" / ") + u(f.was)).toStdString());
            const int formZeilen = f.formZeilen == 0 ? 0 : (v.faecherzeilen > 0 ? v.faecherzeilen : 28) + f.formZeilen;
            auto& fall = geteilterFall(e, o.codes, o.namen, QString(), u("RK"), {u("Chr"), u("Sch"), u("Rob")}, formZeilen);
            ASSERT_TRUE(fall.bereit);
            fall.g.ZeugnisTeile[4] = teil4;
            for (int i = 0; i < 4; ++i)
                fall.g.AktSchueler.setText(wahlfach[i], u(f.wahlfaecher).mid(3 * i, 3));
            fall.g.ZeugnisTeile[5] = u(f.wfNoten);
            const bool eigene = *f.bemerkung != '\0';
            fall.g.ZeugnisTeile[8] = eigene ? u("J") : u("N");
            fall.g.ZeugnisTeile[14] = eigene ? u("J") : u("N");
            if (eigene) {
                const QString stamm = BemerkungsdateiStamm(fall.g, 1);
                QDir().mkpath(QFileInfo(stamm).path());
                QByteArray text = QByteArray(f.bemerkung);
                if (f.lang)
                    text = QByteArray("Jonas arbeitet mit. ").repeated(1100) + text;
                for (int i = 0; i < 16; ++i) {
                    QFile datei(stamm + QString::number(i) + u(".RTF"));
                    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
                    datei.write("{\\rtf1\\ansi " + text + "}");
                }
            }
            const Ergebnis r = rendern(fall.g, 1, true);
            const QString meldung = r.nichtErstellt.join(u(" | "));
            if (r.status != render::ZeugnisStatus::Gefuellt) {
                ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::FaecherUnpassend)) << meldung.toStdString();
                ++abgelehnt[u(f.was)];
                if (v.faecherzeilen > 0 && f.formZeilen != 0) {
                    EXPECT_TRUE(meldung.contains(u("nennt %1 Fächerzeilen insgesamt, die Vorlage hat %2")
                                                     .arg(formZeilen)
                                                     .arg(v.faecherzeilen)))
                        << meldung.toStdString();
                    continue;
                }
                bool genannt = false;
                for (const QString& n : f.gefaehrdet)
                    genannt = genannt || meldung.contains(u("„%1“").arg(n));
                EXPECT_TRUE(genannt) << "refused without naming one of " << f.gefaehrdet.join(u(", ")).toStdString()
                                     << ": " << meldung.toStdString();
                continue;
            }
            ++gemacht[u(f.was)];
            EXPECT_FALSE(v.faecherzeilen > 0 && f.formZeilen != 0) << "a form of other lines made a card";
            if (!mitNoten)
                continue;
            // Each graded subject of the pupil: the table's, the branches', the electives'.
            QStringList fehler;
            const QString noten = fall.g.ZeugnisTeile[3];
            for (int i = 1; i <= o.codes.size(); ++i)
                if (i <= noten.size() && noten.at(i - 1).isDigit())
                    fehler << aufDerKarte(r, o.namen.value(o.codes.at(i - 1)), noten.at(i - 1));
            for (int p = 0; p + 4 <= teil4.size(); p += 4)
                fehler << aufDerKarte(r, zusatzNamen.value(teil4.mid(p, 3).trimmed()), teil4.at(p + 3));
            for (int i = 0; i < u(f.wfNoten).size(); ++i)
                fehler << aufDerKarte(r, zusatzNamen.value(u(f.wahlfaecher).mid(3 * i, 3)), u(f.wfNoten).at(i));
            fehler.removeAll(QString());
            EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u("; ")).toStdString() << "\n" << r.text.left(4000).toStdString();
        }
    }
    EXPECT_GT(vorlagen.size(), 40);
    // Cards made and refused of each kind that has both: a case the early checks do not see
    // (a remark cut short) is refused, and a form of other lines is refused on the Gymnasium.
    for (const char* was : {"berechnet", "eigene nennen alle"})
        EXPECT_GT(gemacht.value(u(was)), 10) << was;
    for (const char* was : {"Formular weniger Zeilen", "Formular mehr Zeilen"})
        EXPECT_GT(gemacht.value(u(was)), 3) << was;
    for (const char* was : {"ohne Note", "im Wort", "zu lang", "Formular weniger Zeilen", "Formular mehr Zeilen"})
        EXPECT_GT(abgelehnt.value(u(was)), 0) << was;
}

// A Realschule elective with a line of its own whose code one of the card's named lines
// stands for ("Italienisch", I): where the subject table leaves that line without a grade,
// the elective's grade stands on it and the remark does not name it again; where the table
// grades the line, the elective goes into the remark as any other.
TEST(Karteninhalt, WahlfachMitKuerzelEinerFestenZeileStehtEinmal)
{
    ScriptedDialogsGuard dialoge;
    const render::VorlagenEingabe e{u("RS"), u("FORM_"), u("J"), u("3RD"), 8, u("0"), u(""), u("2024/25")};
    const auto w = render::VorlagenWahl(e);
    const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
    KartenOrdnung o = inKartenOrdnung(v, *w, e);
    const int zeile = int(o.codes.indexOf(u("I"))) + 1;
    ASSERT_GT(zeile, 0);
    ASSERT_EQ(o.namen.value(u("I")), u("Italienisch"));
    for (const bool tabelleBenotet : {false, true}) {
        SCOPED_TRACE(tabelleBenotet);
        QString noten;
        for (int i = 1; i <= o.codes.size(); ++i)
            noten += i == zeile && !tabelleBenotet ? QChar(u'-') : QChar(u'2');
        auto& fall = geteilterFall(e, o.codes, o.namen, noten, u("RK"), {u("I")});
        ASSERT_TRUE(fall.bereit);
        fall.g.AktSchueler.setText(SchuelerSatz::WAHLFACH1, u("I"));
        fall.g.ZeugnisTeile[5] = u("6");
        const Ergebnis r = rendern(fall.g, 1, true);
        ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << r.nichtErstellt.join(u(" | ")).toStdString();
        EXPECT_TRUE(r.paare.contains(qMakePair(u("Italienisch"), tabelleBenotet ? u("gut") : u("ungenügend"))))
            << r.text.toStdString();
        EXPECT_EQ(r.text.count(u("Wahlunterricht Italienisch : Note ungenügend.")), tabelleBenotet ? 1 : 0)
            << r.text.toStdString();
        EXPECT_EQ(r.text.count(u("Italienisch")), tabelleBenotet ? 2 : 1) << r.text.toStdString();
    }
}

// The transfer report of grade 4 shares its template between the special school's card with
// remark blocks and the earlier primary cohorts' card with remark fields, whose second page
// begins with a head of its own: the block card, which leaves those fields out, keeps its text
// on one page without that head; the field card keeps its head on page 2.
TEST(Karteninhalt, GeteilteVorlageOhneFremdenSeitenkopf)
{
    ScriptedDialogsGuard dialoge;
    struct Art {
        const char* schulart;
        bool bloecke;
        int seiten;
    };
    for (const Art& a : {Art{"SVS", true, 1}, Art{"VS", false, 2}}) {
        SCOPED_TRACE(a.schulart);
        const render::VorlagenEingabe e{u(a.schulart), u("FORM_"), u("U"), u("SLB"), 4, u("0"), u(""), u("2013/14")};
        const auto w = render::VorlagenWahl(e);
        ASSERT_TRUE(w && w->vorlagenname == u("Z_VS_U4B.rtf") && w->dreiBemerkBloecke == a.bloecke);
        const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
        const KartenOrdnung o = inKartenOrdnung(v, *w, e);
        auto& fall = geteilterFall(e, o.codes, o.namen);
        ASSERT_TRUE(fall.bereit);
        const Ergebnis r = rendern(fall.g, 1, true);
        ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << r.nichtErstellt.join(u(" | ")).toStdString();
        EXPECT_EQ(r.text.contains(u("Seite 2 zum")), !a.bloecke) << r.text.toStdString();
        EXPECT_EQ(r.seiten, a.seiten);
    }
}

// ---------------------------------------------------------------- a class run

class PdfDienst : public KartenDienst {
public:
    void zeugnisDrucken(VlGlobal& g, qint16 modus, qint16& pos, qint16& abbruch, const render::DruckAuftrag& a) override
    {
        abbruch = render::ZeugnisJob(g, modus, pos, a).abbruch;
    }
    void bemerkListe(VlGlobal&, qint16&, qint16& abbruch, qint16&) override { abbruch = -1; }
};

// Three classes of a primary and middle school, the first with a class name of blanks; one
// pupil of the first class has a leaving report on the table "000", which no template fits.
// A run over every class makes every other card and names him, his class whole, in the list of
// cards not made and its file.
TEST(Karteninhalt, KlassenlaufUeberEinenSchuelerOhneVorlageHinweg)
{
    ScriptedDialogsGuard dialoge;
    RecordingPrinterGuard drucker; // the run's closing steps end the printer's job
    QTemporaryDir dir;
    DatensatzBauer b;
    SchulSatz& s = b.schule();
    s.setText(SchulSatz::S_SCHULART, u("VS"));
    s.setText(SchulSatz::S_SCHULJAHR, u("2024/25"));
    s.setText(SchulSatz::S_ZEUGNISDATUM, u("29072025"));
    s.setText(SchulSatz::S_AMTL_BEZ1, u("Schule am Anger"));
    const QStringList codes{u("Rel"), u("D"), u("M"), u("E"), u("GPG"), u("NT"), u("WIB"), u("SP"), u("MU"), u("KU"), u("INF")};
    int nr = 10;
    for (const QString& c : codes)
        b.fach(QString::number(nr++), c, u("Fach ") + c);
    b.faecherspiegel(u("000"), u("ohne Fächer"), {});
    b.faecherspiegel(u("3RD"), u("Tabelle"), codes);
    ZFormSatz& f = b.formular(u("FORM_"), u("Formular"));
    f.setZahl(ZFormSatz::ZF_FAECHERZEILEN, 11);
    f.setZahl(ZFormSatz::ZF_ZEICHEN_FACH, 30);
    f.setZahl(ZFormSatz::ZF_ZEICHEN_NOTE, 15);
    struct Schueler {
        const char *klasse, *name, *art, *tabelle;
    };
    const Schueler schueler[] = {
        {"Ü-Kl 7/8", "Abel", "J", "3RD"}, {"Ü-Kl 7/8", "Brandt", "E", "000"}, {"Ü-Kl 7/8", "Cramer", "J", "3RD"},
        {"8b", "Dorn", "J", "3RD"},       {"8b", "Eck", "J", "3RD"},          {"9a", "Falk", "J", "3RD"},
    };
    for (const char* k : {"Ü-Kl 7/8", "8b", "9a"})
        b.klasse(u(k), u(k) == u("9a") ? 9 : 8)->setText(KlassenSatz::K_LEITUNG, u("Berger"));
    for (const Schueler& x : schueler) {
        SchuelerSatz* p = b.schueler(u(x.klasse), u(x.name), u("Kim"), u("W"));
        p->setText(SchuelerSatz::FORMULAR, u("FORM_"));
        p->setText(SchuelerSatz::RELIGION_ETHIK, u("RK"));
        p->setText(SchuelerSatz::BEKENNTNIS, u("RK"));
        p->setText(SchuelerSatz::GEBURTSDATUM, u("15122010"));
        QString z = DatensatzBauer::leereZeugnisdaten(QChar(x.art[0]), u(x.tabelle));
        for (int i = 0; i < codes.size(); ++i)
            z[4 + i] = QChar(u'1' + i % 6);
        p->setText(SchuelerSatz::ZEUGNISDATEN, z);
    }
    const QString daten = dir.path() + u("/daten/");
    QDir().mkpath(daten);
    ASSERT_TRUE(b.schreiben(daten, QString(), nullptr));
    VlGlobal g;
    g.DatPfad = daten;
    g.PrgPfad = dir.path() + u("/");
    ASSERT_EQ(int(LadeDaten(g)), int(LadeErgebnis::Geladen));
    ASSERT_TRUE(LadeFaecher(g));
    g.PrgPfad = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
    ASSERT_EQ(g.KlVerzAnzahl, 3);

    auto dienst = std::make_shared<PdfDienst>();
    setKartenDienst(dienst);
    const auto zurueck = qScopeGuard([] { setKartenDienst({}); });
    LaufAuswahl wahl;
    wahl.modus = 1;
    for (int i = 1; i <= g.KlVerzAnzahl; ++i)
        wahl.klassen << i;
    g.zustand<Stapeldruck>().DruckLaeuft = 1;
    const auto job = JobFuer(KlassenJobNr::Pdf, kartenDienst());
    ASSERT_TRUE(job);
    qint16 abbruch = 0;
    EXPECT_EQ(int(KlassenLauf(g, wahl, *job, abbruch)), int(LaufEnde::Fertig));
    EXPECT_EQ(abbruch, 0);

    // Every other pupil's card as a PDF, in every class.
    QStringList pdfs;
    for (QDirIterator it(daten, {u("*.pdf")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        pdfs << QFileInfo(it.next()).fileName();
    for (const Schueler& x : schueler) {
        bool da = false;
        for (const QString& p : pdfs)
            da = da || p.contains(u(x.name));
        EXPECT_EQ(da, u(x.name) != u("Brandt")) << x.name << " in " << pdfs.join(u(", ")).toStdString();
    }
    // Brandt alone in the list of cards not made, under his whole class, with what chose nothing.
    QFile datei(render::NichtErstelltDatei(g));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QString liste = QString::fromUtf8(datei.readAll());
    EXPECT_TRUE(liste.contains(u(", Klasse Ü-Kl 7/8:\r\nÜ-Kl 7/8 Brandt, Kim: kein Zeugnis – es konnte keine "
                                 "Zeugnisvorlage zugeordnet werden (Zeugnisart „E“, Fächerspiegel „000“")))
        << liste.toStdString();
    EXPECT_EQ(liste.count(u(": kein Zeugnis")), 1) << liste.toStdString();
}

} // namespace
