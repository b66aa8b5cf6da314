// Every pupil of every demo data set to a report card, the way "Zeugnisse als PDF" for all
// pupils of a class makes them: the menu command's batch with the class selection played by a
// stand-in that runs the class, and the renderer's card job. Per class: no error box, a PDF
// for every pupil with a report kind that names the pupil, no mark name of the template
// left in the card's text, a German caption where the card reads one, and on the cards with
// fixed subject lines every graded subject on a line of its own name with its grade, and every
// text module of an upper remark made of modules. A pupil with more modules than his report
// form's lines gets no card and is named at the end of the class run.
#include "GuiUmgebung.h"
#include "Vorlagenordner.h"
#include "../lists/PdfRaender.h"
#include "entry/DemoUmgebung.h"

#include "lists/Klassenlauf.h"
#include "platform/printer/RecordingPrinter.h"
#include "platform/richtext/TextFlow.h"
#include "render/ZeugnisDrucken.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/Zeilenausgabe.h"
#include "render/Vorlagen.h"
#include "render/ZeugnisAusgabe.h"
#include "render/Zeugnistexte.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/ZeugnisDienste.h"
#include "reporttext/Nachschlagen.h"
#include "reporttext/Stapeldruck.h"
#include "shell/Register.h"
#include "shell/menue/Menuebefehle.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <iterator>
#include <map>

using namespace velto;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

QString u(const char* s) { return QString::fromUtf8(s); }

// What the card job saw of one card when it went to its output.
struct Karte {
    QString art;
    QString vorlage;
    QStringList deutsch; // the text each place of the German subject's name got
    QString schulart, faecherspiegel;
    QString text; // the filled card's text
    quint64 seitenlayouts = 0; // layouts of its pages from its remarks to the end of its output
};

// Pupils of the demo sets who get no card: the class run names each in its closing list of
// the cards not made, with the cause, and goes on. Those whose report kind no template serves
// at their school type and grade (the entry windows serve them, the template choice has no row
// for them), and the one whose record names two subjects for the fourth compulsory-elective
// row, which the secondary window settles.
struct OhneKarte {
    const char* ordner;
    const char* klasse;
    const char* name;
    const char* grund;
};
const char* const keineVorlage = "kein Zeugnis – es konnte keine Zeugnisvorlage zugeordnet werden";
const OhneKarte ohneKarte[] = {
    {"Demodaten_SVS", "L5", "Ernst", keineVorlage}, // leaving report in grade 5: the special school has it from grade 7
    {"Demodaten_SVS", "L8", "Lang", keineVorlage},  // discharge report: no row of the special school
    {"Demodaten_GY", "10a", "Gruber", keineVorlage}, // discharge report: the Gymnasium rows take annual and interim reports
    {"Demodaten", "9a", "Vogel", "vierten Zeile der Wahlpflichtfächer"}, // row "E", course field "F"
};

const OhneKarte* ohneKarteFuer(const char* ordner, const QString& klasse, const QString& name)
{
    for (const OhneKarte& o : ohneKarte)
        if (QLatin1String(o.ordner) == QLatin1String(ordner) && klasse == QLatin1String(o.klasse)
            && name == QLatin1String(o.name))
            return &o;
    return nullptr;
}

// The renderer's card job in PDF mode as the program's card service runs it: the renderer's
// own steps for the job; the output step looks at the filled card first.
class BeobachteterKartenDienst : public KartenDienst {
public:
    explicit BeobachteterKartenDienst(ScriptedDialogs& dialoge) : m_dialoge(dialoge) {}
    void zeugnisDrucken(VlGlobal& g, qint16 modus, qint16& pos, qint16& abbruch,
                        const render::DruckAuftrag& auftrag) override
    {
        const qsizetype vorher = m_dialoge.messages().size();
        render::SpeicherDokument dok;
        render::ZeugnisSchritte s = render::SchritteFuer(auftrag);
        // The places of the German subject's name still hold the mark's name while the
        // remarks go in; the subject marks follow.
        QList<int> deutsch;
        const auto bemerkungen = s.bemerkungen;
        // The layouts of the card's pages from its remarks (the last step that reads files, each
        // checked by a layout of its own) to the end of its output.
        quint64 gefuellt = 0;
        s.bemerkungen = [&](render::ZeugnisKontext& k, qint16& a) {
            const richtext::TextFlow& f = k.dok.dokument().body();
            for (const richtext::TextFlow::FieldSpan& sp : f.fields())
                if (f.FeldText(sp.id) == QLatin1String("Deutsch_Zweit"))
                    deutsch << sp.id;
            const bool ok = !bemerkungen || bemerkungen(k, a);
            gefuellt = richtext::pageLayouts();
            return ok;
        };
        const auto ausgabe = s.ausgabe;
        s.ausgabe = [&](render::ZeugnisKontext& k, qint16& a) {
            Karte karte{k.teil(1), k.Vorlagenname(), {}, k.Schulart.trimmed(), k.teil(2).trimmed(),
                        k.dok.dokument().body().text()};
            for (int id : deutsch)
                karte.deutsch << k.dok.dokument().body().FeldText(id);
            const bool ok = ausgabe(k, a);
            karte.seitenlayouts = richtext::pageLayouts() - gefuellt;
            karten[pos] = karte;
            return ok;
        };
        render::ZeugnisDrucken(g, modus, pos, abbruch, dok, s);
        const QList<MessageRequest> alle = m_dialoge.messages();
        meldungen[pos] = alle.mid(vorher);
        for (qsizetype i = vorher; i < alle.size(); ++i)
            inKarten.insert(i);
    }
    void bemerkListe(VlGlobal&, qint16&, qint16& abbruch, qint16&) override { abbruch = -1; }

    // By list position.
    std::map<int, Karte> karten;
    std::map<int, QList<MessageRequest>> meldungen; // the boxes shown while the card was made
    QSet<qsizetype> inKarten;                      // their places among all boxes of the run

private:
    ScriptedDialogs& m_dialoge;
};

// A box a user reads as a failure.
bool istFehler(const MessageRequest& m) { return m.icon == MsgIcon::Critical || m.icon == MsgIcon::Warning; }

// The card's text; with the layout kept, a line of text is a line of the card.
QString pdfText(const QString& pdf, bool layout = false)
{
    QProcess p;
    p.start(u("pdftotext"), QStringList(layout ? QStringList{u("-layout")} : QStringList{})
                                 + QStringList{u("-enc"), u("UTF-8"), pdf, u("-")});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    return layout ? text : text.simplified();
}

// Subject lines of the Gymnasium and Realschule cards, whose subject names are fixed in the
// template: the grade that must stand beside the subject on the pupil's card (a pattern;
// dashes where the pupil has no grade on that line). The cards set two subjects side by side.
struct FachZeile {
    const char* ordner;
    const char* klasse;
    const char* name;
    const char* fach;
    const char* note;
};
const FachZeile fachZeilen[] = {
    // Annual report, grades in words; religion on line 1, a line the table leaves empty.
    {"Demodaten_GY", "6c", "Arnold", "Religionslehre (rk)", "sehr gut"},
    {"Demodaten_GY", "6c", "Arnold", "Deutsch", "sehr gut"},
    {"Demodaten_GY", "6c", "Arnold", "Latein", "-+"},
    {"Demodaten_GY", "6c", "Arnold", "Mathematik", "gut"},
    {"Demodaten_GY", "6c", "Arnold", "Geographie", "gut"},
    {"Demodaten_GY", "6c", "Arnold", "Sport", "sehr gut"},
    // An elective with a line of its own on a card without such lines: its grade in the remark.
    {"Demodaten_GY", "8b", "Dietrich", "Wahlunterricht Chor :", "Note sehr gut\\."},
    // Interim report, grades in digits; the ethics pupil's grade stands on the ethics line.
    {"Demodaten_RS", "7a", "Demir", "Religionslehre (--)", "-+"},
    {"Demodaten_RS", "7a", "Demir", "Deutsch", "3"},
    {"Demodaten_RS", "7a", "Demir", "Englisch", "4"},
    {"Demodaten_RS", "7a", "Demir", "Mathematik I", "3"},
    {"Demodaten_RS", "7a", "Demir", "Wirtschaft und Recht", "4"},
    {"Demodaten_RS", "7a", "Demir", "Ethik", "3"},
    {"Demodaten_RS", "7a", "Demir", "Sport", "2"},
    // Middle school: a religion pupil's line carries the short form of the confession, an
    // ethics pupil's "--" and no grade, his grade stands on the ethics line; the sample
    // templates carry no footnote, so no footnote mark.
    {"Demodaten", "5/1", "Fischer", "Religionslehre (ev)", "gut"},
    {"Demodaten", "7M", "Wagner", "Religionslehre (rk)", "2"},
    {"Demodaten", "7M", "Schulz", "Religionslehre (--)", "-+"},
    {"Demodaten", "7M", "Schulz", "Ethik", "ausreichend"},
    // Grade 4: the one religion/ethics grade line holds the ethics pupil's grade, named Ethik.
    {"Demodaten", "4a", "Yilmaz", "Ethik", "3"},
    {"Demodaten", "4a", "Yilmaz", "Deutsch", "3"},
    {"Demodaten", "4a", "Yilmaz", "Sport", "3"},
};

// Whether a line of the card (laid out) shows the subject with the grade beside it.
bool zeigtFachMitNote(const QString& layoutText, const FachZeile& z)
{
    const QRegularExpression zeile(u("(^|\\s)") + QRegularExpression::escape(u(z.fach)) + u("\\s+(") + u(z.note)
                                   + u(")(\\s|$)")); // a grade as wide as its column ends next to the column beside
    for (const QString& l : layoutText.split(QLatin1Char('\n')))
        if (zeile.match(l.trimmed()).hasMatch())
            return true;
    return false;
}

// The template's mark and remark-place names that no card wording uses as a word of its own
// (an underscore, a digit, a capital inside or all capitals), so that finding one in a
// card's text means a place was left as the template has it.
QStringList markenNamen(const render::VorlagenTabelle& t, const render::Einstellungen& e, const render::Vorlage& v)
{
    const render::Erwartung x = render::erwartung(v, t, e);
    static const QRegularExpression eigen(QStringLiteral("_|\\d|^.+[A-Z]|^[A-Z]+$"));
    QStringList namen;
    for (const QString& n : x.marken.keys() + x.bemerkZellen)
        if (eigen.match(n).hasMatch())
            namen << n;
    return namen;
}

// Names by which a card's fixed line and the subject file may call the same subject.
QString einName(QString n)
{
    n = n.trimmed();
    if (n == u("Erdkunde"))
        return u("Geographie");
    if (n == u("Mathematik I"))
        return u("Mathematik");
    return n;
}

// The cards with fixed subject lines: every graded subject of the pupil's table is on a line
// of its own name (Gymnasium and Realschule: the template's line of that slot, which the card
// shows; Mittelschule: line 1 is religion or ethics, and every graded subject is on the
// card). The failures, empty when the card is right.
QStringList fachzeilenFehler(VlGlobal& g, const render::Vorlage& v, const QString& layout)
{
    QStringList fehler;
    if (v.fachcodes.isEmpty())
        return fehler;
    QString code = g.ZeugnisTeile[2];
    const int pos = SucheFspSt(g, code);
    if (pos < 1 || !SatzAnStelle(g, ZeigerArt::FspSt, pos, g.AktFsp))
        return {u("kein Fächerspiegel")};
    const FspFaecher fsp = FspStFaecher(g.AktFsp, g.AktSchule);
    const QString noten = g.ZeugnisTeile[3];
    // The card's text with its lines laid out: a subject name broken over two lines or set
    // beside another subject is found in the text made flat.
    const QString flach = layout.simplified();
    auto steht = [&](const QString& fach) { return flach.contains(fach); };
    for (int i = 1; i <= fsp.anzahl && i <= fsp.codes.size(); ++i) {
        const QString c = fsp.codes.at(i - 1).trimmed();
        const QChar n = i <= noten.size() ? noten.at(i - 1) : QChar();
        if (c.isEmpty() || !(n.isDigit() && n >= QLatin1Char('1') && n <= QLatin1Char('6')))
            continue;
        const int fi = FachIndex(g, c);
        QString z1, z2;
        if (fi > 0)
            render::FachBezeichnung(g, fi, g.ZeugnisTeile[1], z1, z2);
        const QString name = z1.trimmed().isEmpty() ? c : z1.trimmed();
        if (!v.faecher.isEmpty()) {
            if (i > v.faecher.size()) {
                fehler << name + u(": keine Zeile");
                continue;
            }
            const QString zeile = v.faecher.at(i - 1).section(u(" («"), 0, 0).trimmed();
            if (einName(zeile) != einName(name))
                fehler << u("Zeile ") + zeile + u(" trägt die Note von ") + name;
            else if (!steht(zeile))
                fehler << zeile + u(" fehlt");
        } else if (i == 1 && name != u("Religionslehre") && name != u("Ethik")) {
            fehler << u("Religionszeile trägt ") + name;
        } else if (i == 1 && !steht(u("Religionslehre")) && !steht(u("Ethik"))) {
            fehler << u("Religionszeile fehlt");
        } else if (i > 1 && !steht(name.section(QLatin1Char('/'), 0, 0))) {
            fehler << name + u(" fehlt");
        }
    }
    return fehler;
}

// "Zeugnisse als PDF" for all pupils of class `klasse` (its place in the class directory)
// through the menu command's batch: the class selection's first showing runs the class, the
// next one is left with "Abbrechen". The run's end and the closing list of the cards made.
std::pair<LaufEnde, QString> pdfLauf(VlGlobal& g, int klasse)
{
    LaufEnde ende = LaufEnde::Fertig;
    FensterRegister fenster;
    fenster.anmelden(FensterKlLstA, [&](VlGlobal& gl, const FensterAufruf& a) {
        FensterAntwort antwort;
        if (klasse == 0) {
            AusgabeAbschliessen(gl);
            antwort.abgebrochen = true;
            return antwort;
        }
        LaufAuswahl wahl;
        wahl.modus = a.werte.value(u("AlleSchueler")).toInt();
        wahl.klassen = {klasse};
        const auto job = JobFuer(KlassenJobNr(a.werte.value(u("Etik")).toInt()), kartenDienst());
        qint16 abbruch = 0;
        ende = job ? KlassenLauf(gl, wahl, *job, abbruch) : LaufEnde::Fehler;
        klasse = 0;
        antwort.abgebrochen = job ? abbruch == -1 : false;
        return antwort;
    });
    MenueUmgebung umgebung;
    umgebung.fenster = &fenster;
    QString liste;
    ZeugnisStapelDrucken(g, Stapel::PdfAlle, umgebung, [&liste](VlGlobal&, const QString& t) { liste = t; });
    return {ende, liste};
}

// A text as the card's text compares: without soft hyphens, white space made single.
QString flach(QString t)
{
    t.remove(QChar(0x00AD));
    t.remove(QChar(31));
    return t.simplified();
}

class DemoKarten : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(DemoKarten, JederSchuelerJederKlasseAlsPdf)
{
    if (QStandardPaths::findExecutable(u("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext fehlt";
    velto::testing::DemoUmgebung d(u(GetParam()));
    ASSERT_TRUE(d.bereit) << GetParam();
    VlGlobal& g = d.g;
    RecordingPrinterGuard drucker; // the run's closing steps end the printer's job
    // The templates of the program folder as the build wrote them.
    ASSERT_NO_FATAL_FAILURE(velto::testing::vorlagenKopieren(g));
    QString fehler;
    const auto tabelle = render::ladeVorlagenTabelle(
        qEnvironmentVariable("VELTO_SOURCE_DIR") + u("/data/program/Zeugnisse/Vorlagen.txt"), &fehler);
    ASSERT_TRUE(tabelle) << fehler.toStdString();
    const auto einstellungen = render::Einstellungen::lade(g.PrgPfad + u("F_Einstellung.txt"), &fehler);
    ASSERT_TRUE(einstellungen) << fehler.toStdString();

    auto dienst = std::make_shared<BeobachteterKartenDienst>(*d.dialoge);
    setKartenDienst(dienst);
    const auto zurueck = qScopeGuard([] { setKartenDienst({}); });

    int mitKarte = 0;
    int mitBausteinen = 0; // pupils whose upper remark is made of text modules
    int fachZeilenGeprueft = 0;
    int festeKarten = 0; // cards with fixed subject lines checked line by line
    for (int i = 1; i <= g.KlVerzAnzahl; ++i) {
        const QString kl = g.KlVerzName[size_t(i)].trimmed();
        SCOPED_TRACE(QString(u(GetParam()) + u(" ") + kl).toStdString());
        dienst->karten.clear();
        dienst->meldungen.clear();
        dienst->inKarten.clear();
        d.dialoge->clear();
        const auto [ende, liste] = pdfLauf(g, i);
        // Failures the run told outside every card; those of a card are told with its pupil.
        QStringList ausserhalb;
        QString nichtErstellt; // the run's closing list of the cards not made
        const QList<MessageRequest> alle = d.dialoge->messages();
        for (qsizetype m = 0; m < alle.size(); ++m) {
            if (!istFehler(alle[m]) || dienst->inKarten.contains(m))
                continue;
            if (alle[m].text.startsWith(u("Diese Zeugnisse wurden nicht erstellt:")))
                nichtErstellt += alle[m].text;
            else
                ausserhalb << alle[m].text;
        }
        EXPECT_TRUE(ausserhalb.isEmpty()) << ausserhalb.join(u(" | ")).toStdString();
        bool ohneKarteGesehen = false;

        // Every pupil of the class who has not left and has a report kind has his card.
        for (int pos = 1; pos <= g.KlSchuelerAnz; ++pos) {
            ASSERT_TRUE(SchuelerLesen(g, qint16(pos)));
            const QString name = g.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed();
            const QString art = g.ZeugnisTeile[1].trimmed();
            if (g.AktSchueler.zahl(SchuelerSatz::AUSTRITT) != 0 || art.isEmpty())
                continue;
            const std::string wer = QString(kl + u(" ") + QString::number(pos) + u(" ") + name).toStdString();
            if (const OhneKarte* o = ohneKarteFuer(GetParam(), kl, name)) {
                ohneKarteGesehen = true;
                EXPECT_EQ(dienst->karten.count(pos), 0u) << wer;
                EXPECT_TRUE(dienst->meldungen[pos].isEmpty()) << wer;
                const QString zeile = kl + u(" ") + name + u(", ") + g.AktSchueler.text(SchuelerSatz::RUFNAME).trimmed() + u(": ");
                const qsizetype bei = nichtErstellt.indexOf(zeile);
                EXPECT_GE(bei, 0) << wer << ": " << nichtErstellt.toStdString();
                EXPECT_TRUE(bei >= 0 && nichtErstellt.mid(bei + zeile.size()).contains(u(o->grund)))
                    << wer << ": " << nichtErstellt.toStdString();
                continue;
            }
            for (const MessageRequest& m : dienst->meldungen[pos])
                if (istFehler(m))
                    ADD_FAILURE() << wer << ": " << m.text.toStdString();
            const auto it = dienst->karten.find(pos);
            if (it == dienst->karten.end()) {
                ADD_FAILURE() << wer << ": keine Karte";
                continue;
            }
            ++mitKarte;
            const Karte& karte = it->second;
            const QString pdf = render::PdfDatei(g, karte.art, pos);
            ASSERT_TRUE(QFile::exists(pdf)) << wer << " " << pdf.toStdString();
            const QString text = pdfText(pdf);
            for (const FachZeile& z : fachZeilen) {
                if (QLatin1String(z.ordner) != QLatin1String(GetParam()) || kl != QLatin1String(z.klasse)
                    || name != u(z.name))
                    continue;
                ++fachZeilenGeprueft;
                const QString layout = pdfText(pdf, true);
                EXPECT_TRUE(zeigtFachMitNote(layout, z)) << wer << ": " << z.fach << " " << z.note << " in\n"
                                                        << layout.toStdString();
            }
            EXPECT_TRUE(text.contains(name)) << wer << ": " << text.toStdString();
            // The template's page margins hold on every page: no word within 1 cm of an edge.
            EXPECT_EQ(velto::test::RaenderVerletzt(pdf, 1.0), QString()) << wer << " " << karte.vorlage.toStdString();
            // Listed by name and place in the class list, which tells siblings apart.
            EXPECT_TRUE(liste.contains(QRegularExpression(u("(^|\r\n)") + QRegularExpression::escape(kl + u(" ") + name)
                                                          + u("(, [^\r\n]+)? \\(Platz \\d+\\)\r\n"))))
                << wer;
            EXPECT_FALSE(text.contains(QChar(0xAB)) || text.contains(QChar(0xBB))) << wer;
            EXPECT_FALSE(text.contains(QRegularExpression(u("Klasse \\S+( \\S+)? – –")))) << wer << ": an empty place between two dashes";
            // Every text module of the upper remark is on the card, however many there are.
            if (g.ZeugnisTeile[8] == u("N")) {
                QString module;
                int anzahl = 0;
                render::BausteineZuText(g, g.ZeugnisTeile[10], 35, module, anzahl);
                if (anzahl > 0 && !flach(module).isEmpty()) {
                    ++mitBausteinen;
                    EXPECT_TRUE(flach(karte.text).contains(flach(module)))
                        << wer << ": " << module.toStdString() << " in " << karte.text.toStdString();
                }
            }
            const render::Vorlage* vorlage = tabelle->finde(karte.vorlage);
            ASSERT_NE(vorlage, nullptr) << wer << " " << karte.vorlage.toStdString();
            if (!vorlage->fachcodes.isEmpty()) {
                ++festeKarten;
                const QStringList f = fachzeilenFehler(g, *vorlage, pdfText(pdf, true));
                EXPECT_TRUE(f.isEmpty()) << wer << " " << karte.vorlage.toStdString() << ": " << f.join(u("; ")).toStdString();
            }
            // A primary card that captions a place or a grade with the pupil's German subject
            // shows it: the subject table's code says German or German as a second language.
            // A table without grades has none; the special school's cards take it from the
            // training direction, which its demo pupils leave empty.
            if (karte.schulart == u("VS") && karte.faecherspiegel != u("000")) {
                for (const QString& d : karte.deutsch)
                    EXPECT_TRUE(d.startsWith(u("Deutsch"))) << wer << " " << karte.vorlage.toStdString()
                                                        << ": German caption \"" << d.toStdString() << "\"";
            }
            for (const QString& n : markenNamen(*tabelle, *einstellungen, *vorlage))
                EXPECT_FALSE(text.contains(QRegularExpression(u("(^|\\W)") + n + u("($|\\W)"))))
                    << wer << " " << karte.vorlage.toStdString() << ": " << n.toStdString() << " in " << text.toStdString();
        }
        EXPECT_EQ(int(ende), int(LaufEnde::Fertig));
        EXPECT_EQ(nichtErstellt.isEmpty(), !ohneKarteGesehen) << nichtErstellt.toStdString();
    }
    EXPECT_GT(mitKarte, 0);
    const char* satz = GetParam();
    if (QLatin1String(satz) != QLatin1String("Demodaten_VS_2013")) {
        EXPECT_GT(mitBausteinen, 0);
    }
    if (QLatin1String(satz) == QLatin1String("Demodaten") || QLatin1String(satz) == QLatin1String("Demodaten_RS")
        || QLatin1String(satz) == QLatin1String("Demodaten_GY")) {
        EXPECT_GT(festeKarten, 0);
    }
    EXPECT_EQ(fachZeilenGeprueft, std::count_if(std::begin(fachZeilen), std::end(fachZeilen), [satz](const FachZeile& z) {
                  return QLatin1String(z.ordner) == QLatin1String(satz);
              }));
}

// The vocational set (Demodaten_BS) is left out: its school type has no templates at all,
// so the PDF command tells "Es konnte keine Zeugnisvorlage zugeordnet werden!" at the first
// pupil of every class.
// Every card of every class is the same, byte for byte, whether its pages foresee where its
// tables' rows go over to the next page or settle them row by row.
TEST_P(DemoKarten, KartenGleichMitUndOhneVorausgesehenenTabellenzeilen)
{
    velto::testing::DemoUmgebung d(u(GetParam()));
    ASSERT_TRUE(d.bereit) << GetParam();
    VlGlobal& g = d.g;
    RecordingPrinterGuard drucker;
    ASSERT_NO_FATAL_FAILURE(velto::testing::vorlagenKopieren(g));
    auto dienst = std::make_shared<BeobachteterKartenDienst>(*d.dialoge);
    setKartenDienst(dienst);
    const auto zurueck = qScopeGuard([] {
        setKartenDienst({});
        velto::richtext::foreseeTableRows(true);
    });
    int karten = 0;
    for (int i = 1; i <= g.KlVerzAnzahl; ++i) {
        const QString kl = g.KlVerzName[size_t(i)].trimmed();
        std::map<QString, QByteArray> inhalt[2];
        for (int lauf = 0; lauf < 2; ++lauf) {
            velto::richtext::foreseeTableRows(lauf == 0);
            dienst->karten.clear();
            d.dialoge->clear();
            pdfLauf(g, i);
            for (const auto& [pos, karte] : dienst->karten) {
                ASSERT_TRUE(SchuelerLesen(g, qint16(pos)));
                QFile f(render::PdfDatei(g, karte.art, pos));
                ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << kl.toStdString() << " " << f.fileName().toStdString();
                inhalt[lauf][f.fileName()] = f.readAll();
            }
        }
        EXPECT_EQ(inhalt[0].size(), inhalt[1].size()) << kl.toStdString();
        for (const auto& [datei, bytes] : inhalt[0]) {
            ++karten;
            EXPECT_TRUE(bytes == inhalt[1][datei]) << kl.toStdString() << " " << datei.toStdString();

        }
    }
    EXPECT_GT(karten, 0);
}

// The templates' cells at 60 % of their width, as the build wrote them into the data set's
// program folder: grade words no longer fit their cells, the dashes of empty lines are cut.
void zellenSchmaler(const VlGlobal& g)
{
    static const QRegularExpression kante(QStringLiteral("\\\\cellx(-?\\d+)"));
    const QString ordner = g.PrgPfad + u("Zeugnisse/");
    for (const QString& n : QDir(ordner).entryList({u("*.rtf")}, QDir::Files)) {
        QFile datei(ordner + n);
        ASSERT_TRUE(datei.open(QIODevice::ReadWrite));
        const QString text = QString::fromLatin1(datei.readAll());
        QString aus;
        qsizetype bis = 0;
        for (auto it = kante.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            aus += text.mid(bis, m.capturedStart() - bis) + u("\\cellx%1").arg(m.captured(1).toInt() * 6 / 10);
            bis = m.capturedEnd();
        }
        aus += text.mid(bis);
        ASSERT_TRUE(datei.resize(0) && datei.seek(0) && datei.write(aus.toLatin1()) == aus.size());
    }
}

// Every card of every class is the same, byte for byte, whether the grade words' and the
// dashes' steps lay each field out alone in its cell or ask the pages after every change, with
// the templates as built and with their cells narrowed, where grade words break at syllables
// and dashes are cut. Laid out alone, the pages are laid out no more often than asking them,
// and with narrowed cells far less often: once per card (twice where a page-2 head moves) beside
// the check of each remark file read, however many fields change.
TEST_P(DemoKarten, KartenGleichMitUndOhneAlleinGelegteFelder)
{
    velto::testing::DemoUmgebung d(u(GetParam()));
    ASSERT_TRUE(d.bereit) << GetParam();
    VlGlobal& g = d.g;
    RecordingPrinterGuard drucker;
    auto dienst = std::make_shared<BeobachteterKartenDienst>(*d.dialoge);
    setKartenDienst(dienst);
    const auto zurueck = qScopeGuard([] {
        setKartenDienst({});
        render::FelderAlleinLegen(true);
    });
    for (const bool schmal : {false, true}) {
        SCOPED_TRACE(schmal ? "Zellen schmaler" : "Vorlagen wie gebaut");
        ASSERT_NO_FATAL_FAILURE(velto::testing::vorlagenKopieren(g));
        if (schmal)
            ASSERT_NO_FATAL_FAILURE(zellenSchmaler(g));
        int karten = 0;
        quint64 layouts[2] = {};
        const quint64 seitenGefragt = render::FelderSeitenGefragt();
        for (int i = 1; i <= g.KlVerzAnzahl; ++i) {
            const QString kl = g.KlVerzName[size_t(i)].trimmed();
            std::map<QString, QByteArray> inhalt[2];
            for (int lauf = 0; lauf < 2; ++lauf) {
                render::FelderAlleinLegen(lauf == 0);
                dienst->karten.clear();
                d.dialoge->clear();
                pdfLauf(g, i);
                for (const auto& [pos, karte] : dienst->karten) {
                    layouts[lauf] += karte.seitenlayouts;
                    // Laid out alone, a card's pages are laid out once, after the steps; before
                    // them where a page-2 head asks where its page begins, and again if it moves.
                    if (lauf == 0)
                        EXPECT_LE(karte.seitenlayouts, 2u) << kl.toStdString() << " " << pos;
                    ASSERT_TRUE(SchuelerLesen(g, qint16(pos)));
                    QFile f(render::PdfDatei(g, karte.art, pos));
                    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << kl.toStdString() << " " << f.fileName().toStdString();
                    inhalt[lauf][f.fileName()] = f.readAll();
                }
            }
            EXPECT_EQ(inhalt[0].size(), inhalt[1].size()) << kl.toStdString();
            for (const auto& [datei, bytes] : inhalt[0]) {
                ++karten;
                EXPECT_TRUE(bytes == inhalt[1][datei]) << kl.toStdString() << " " << datei.toStdString();
            }
        }
        ASSERT_GT(karten, 0);
        EXPECT_LE(layouts[0], layouts[1]);
        // The formats tell every cell of the templates as the layout gives it.
        EXPECT_EQ(render::FelderSeitenGefragt(), seitenGefragt);
    }
}

INSTANTIATE_TEST_SUITE_P(Demodaten, DemoKarten,
                         ::testing::Values("Demodaten", "Demodaten_VS_2013", "Demodaten_SVS", "Demodaten_RS",
                                           "Demodaten_GY"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// The special-school demo set with a report form that gives its annual report no upper remark
// lines: the card of Finn Arnold, whose upper remark is two text modules, would print one. The
// class run makes the others' cards and names him once at its end, with the module left out.
TEST(DemoKartenBausteine, ZuVieleBausteineNenntDerKlassenlauf)
{
    if (QStandardPaths::findExecutable(u("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext fehlt";
    velto::testing::DemoUmgebung d(u("Demodaten_SVS"));
    ASSERT_TRUE(d.bereit);
    VlGlobal& g = d.g;
    RecordingPrinterGuard drucker;
    ASSERT_NO_FATAL_FAILURE(velto::testing::vorlagenKopieren(g));
    QFile form(DateiPfad(g.DatPfad + u("ZForm.DAT")));
    ASSERT_TRUE(form.open(QIODevice::ReadWrite));
    QByteArray alle = form.readAll();
    for (qsizetype i = 0; (i + 1) * ZFormSatz::Laenge <= alle.size(); ++i) {
        ZFormSatz z;
        z.setRoh(alle.mid(i * ZFormSatz::Laenge, ZFormSatz::Laenge));
        if (z.text(ZFormSatz::ZF_FORMULARNAME).trimmed() == u("SV_LJ")) {
            z.setZahl(ZFormSatz::ZF_BEM_OBEN, 0);
            alle.replace(i * ZFormSatz::Laenge, ZFormSatz::Laenge, z.roh());
        }
    }
    ASSERT_TRUE(form.seek(0) && form.write(alle) == alle.size());
    form.close();

    auto dienst = std::make_shared<BeobachteterKartenDienst>(*d.dialoge);
    setKartenDienst(dienst);
    const auto zurueck = qScopeGuard([] { setKartenDienst({}); });
    int l5 = 0;
    for (int i = 1; i <= g.KlVerzAnzahl; ++i)
        if (g.KlVerzName[size_t(i)].trimmed() == u("L5"))
            l5 = i;
    ASSERT_GT(l5, 0);
    const auto [ende, liste] = pdfLauf(g, l5);
    // Busch's card is made; Arnold's is not, and the end of the run names him.
    EXPECT_TRUE(liste.contains(u("\r\nL5 Busch, Lena (Platz 2)\r\n"))) << liste.toStdString();
    EXPECT_FALSE(liste.contains(u("Arnold"))) << liste.toStdString();
    QStringList ueberArnold;
    for (const MessageRequest& m : d.dialoge->messages())
        if (m.text.contains(u("Arnold")))
            ueberArnold << m.text;
    ASSERT_EQ(ueberArnold.size(), 1);
    EXPECT_TRUE(ueberArnold[0].startsWith(u("Diese Zeugnisse wurden nicht erstellt:"))) << ueberArnold[0].toStdString();
    EXPECT_TRUE(ueberArnold[0].contains(u("L5 Arnold, Finn: kein Zeugnis mit der Vorlage Z_SV_JL5.rtf")))
        << ueberArnold[0].toStdString();
    EXPECT_TRUE(ueberArnold[0].contains(u("der Textbaustein SV1"))) << ueberArnold[0].toStdString();
}
