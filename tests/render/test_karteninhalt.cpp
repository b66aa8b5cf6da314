// The finished card read back as a reader would: on every template the choice reaches, a pupil
// with graded subjects in every kind of place (subject lines, branches and compulsory
// electives, additional electives with a line of their own) gets a card on which each graded
// subject stands once with its grade, on its line or, an elective lesson, in the computed
// remark's sentence word for word, or no card and a refusal naming the subject. Own remarks
// that name an elective without its grade, inside a word, or past the end the card's cell
// takes, and report forms laid for another number of subject lines, are among the cases. Class
// runs over generated sets: one goes on past a pupil no template fits and names him, with his
// whole class, in the list of cards not made; one over remarks that name electives with
// numbers and other grades gives every graded elective its own grade or no card; and a run that
// refuses a pupil leaves no older card of his behind.
#include "FesteZeilenFall.h"
#include "common/KartenLauf.h"
#include "common/VierteZeile.h"
#include "platform/printer/RecordingPrinter.h"
#include "records/DateiOeffnen.h"
#include "records/Wahlpflichtzeilen.h"
#include "render/Kartenpruefung.h"
#include "render/ZeugnisAusgabe.h"
#include "render/ZeugnisBemerkungen.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Stapeldruck.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <sys/stat.h>

using namespace velto;
using namespace velto::testing::festezeilen;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

const SchuelerSatz::Feld wahlfach[4] = {SchuelerSatz::WAHLFACH1, SchuelerSatz::WAHLFACH2, SchuelerSatz::WAHLFACH3,
                                        SchuelerSatz::WAHLFACH4};

// What a made card shows of one graded subject: empty when it stands once on a line beside its
// grade, or, an elective lesson whose computed sentence is `satz`, on no line and in that
// sentence word for word; else what is wrong. A teacher's sentence naming the subject with a
// grade does not count.
QString aufDerKarte(const Ergebnis& r, const QString& name, QChar note, const QString& satz = QString())
{
    const QStringList formen{QString(note), notenWort(note)};
    int zeilen = 0;
    for (const auto& [fach, n] : r.paare)
        zeilen += fach == name && formen.contains(n) ? 1 : 0;
    if (zeilen > 1)
        return u("%1 steht %2-mal mit der Note %3").arg(name).arg(zeilen).arg(note);
    QString text = r.text;
    text.remove(QChar(31));
    text.remove(QChar(0x00AD));
    if (zeilen == 1 || (!satz.isEmpty() && text.simplified().contains(satz)))
        return QString();
    return u("%1 mit der Note %2 fehlt").arg(name).arg(note);
}

// The computed sentence of an elective lesson on a card of the kind.
QString wahlfachSatz(const QString& name, QChar note, const QString& art)
{
    return art == u("Z") ? u("Wahlunterricht %1 : Note %2 .").arg(name, QString(note))
                         : u("Wahlunterricht %1 : Note %2.").arg(name, notenWort(note));
}

// One case of the table: the pupil's electives and remarks and the report form's line count;
// `gefaehrdet` names the subjects a refusal may name (empty: the card must be made).
struct Karte {
    const char* was;
    const char* wahlfaecher; // WAHLFACH1 to 4, three characters each, all marked "N"
    const char* wfNoten;     // their grades (report part 5)
    const char* bemerkung;   // the teacher's own remarks ("": the card computes them)
    bool lang;               // the remark runs past what the card's cell takes, the named grades at its end:
                             // refused as a remark longer than its place, never printed cut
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
        {"eigene nennen alle", "ChrSchRob", "123", benannt, false, 0, alle, true},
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
                bool genannt = f.lang && meldung.contains(u("Zeichen, ihr Platz auf dem Zeugnis fasst"));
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
            for (int i = 0; i < u(f.wfNoten).size(); ++i) {
                const QString name = zusatzNamen.value(u(f.wahlfaecher).mid(3 * i, 3));
                fehler << aufDerKarte(r, name, u(f.wfNoten).at(i), wahlfachSatz(name, u(f.wfNoten).at(i), e.art));
            }
            fehler.removeAll(QString());
            EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u("; ")).toStdString() << "\n" << r.text.left(4000).toStdString();
        }
    }
    EXPECT_GT(vorlagen.size(), 40);
    // Cards made and refused of each kind that has both: a remark too long for its place (which
    // would be printed cut) is refused, and a form of other lines is refused on the Gymnasium.
    for (const char* was : {"berechnet", "eigene nennen alle"})
        EXPECT_GT(gemacht.value(u(was)), 10) << was;
    for (const char* was : {"Formular weniger Zeilen", "Formular mehr Zeilen"})
        EXPECT_GT(gemacht.value(u(was)), 3) << was;
    for (const char* was : {"ohne Note", "im Wort", "zu lang", "Formular weniger Zeilen", "Formular mehr Zeilen"})
        EXPECT_GT(abgelehnt.value(u(was)), 0) << was;
}

// One choice per kind of card that prints compulsory electives: school type, branch lines,
// whether it averages the branches.
std::map<QString, std::pair<render::VorlagenEingabe, render::VorlagenWahlErgebnis>> wahlpflichtKartenArten()
{
    std::map<QString, std::pair<render::VorlagenEingabe, render::VorlagenWahlErgebnis>> arten;
    for (const auto& [schluessel, e0] : jedeFesteVorlage(false)) {
        for (const int stufe : {e0.stufe, 7})
            for (const char* e5 : {"0", "1"}) {
                render::VorlagenEingabe e = e0;
                e.stufe = stufe;
                e.eignung5 = u(e5);
                const auto w = render::VorlagenWahl(e);
                const auto w0 = render::VorlagenWahl(e0);
                if (!w || w->vorlagenname != w0->vorlagenname)
                    continue;
                const bool gyRs = e.schulart == u("GY") || e.schulart == u("RS");
                if (!gyRs && w->zweigzeilen <= 0)
                    continue;
                const bool schnitt = !gyRs && e.eignung5 != u("1") && e.stufe < 10;
                arten.emplace(u("%1 %2 %3").arg(e.schulart).arg(w->zweigzeilen).arg(schnitt ? u("Schnitt") : u("-")),
                              std::make_pair(e, *w));
            }
    }
    return arten;
}

// The subject codes and names of a kind of card for the elective cases, the additional
// subjects' names among them.
KartenOrdnung wahlpflichtOrdnung(const render::VorlagenEingabe& e, const render::VorlagenWahlErgebnis& w)
{
    KartenOrdnung o = inKartenOrdnung(*tabelle().finde(w.vorlagenname), w, e);
    for (auto it = zusatzNamen.cbegin(); it != zusatzNamen.cend(); ++it)
        o.namen.insert(it.key(), it.value());
    return o;
}

// Whether a kind of card (wahlpflichtKartenArten) prints branch lines, whose fourth row the
// course field names: not the Gymnasium's and Realschule's.
bool zweigkarte(const QString& art) { return !art.startsWith(u("GY")) && !art.startsWith(u("RS")); }

// The entry window's warning on opening (render::WahlzeilenAbweichungen) against the card made
// for the pupil: each of its causes is one the card's refusal names, and it warns exactly when
// the card is refused. Gives the refusal.
QString warntWieDieKarte(VlGlobal& g, const Ergebnis& r)
{
    const QString meldung = r.nichtErstellt.join(u(" | "));
    const QStringList warnung = render::WahlzeilenAbweichungen(g);
    EXPECT_EQ(warnung.isEmpty(), r.status == render::ZeugnisStatus::Gefuellt) << meldung.toStdString();
    for (const QString& w : warnung)
        EXPECT_TRUE(meldung.contains(w)) << w.toStdString() << "\n" << meldung.toStdString();
    return meldung;
}

// The card of a pupil with the compulsory-elective rows `teil4` beside a blank course field,
// which must be refused: the refusal, which the window's warning is part of.
QString abgelehnteVierteZeile(const render::VorlagenEingabe& e, const KartenOrdnung& o, const QString& teil4)
{
    auto& fall = geteilterFall(e, o.codes, o.namen);
    EXPECT_TRUE(fall.bereit);
    fall.g.ZeugnisTeile[4] = teil4;
    fall.g.AktSchueler.setText(SchuelerSatz::WAHLPFLICHTF4, QString());
    const Ergebnis r = rendern(fall.g, 1, true);
    EXPECT_EQ(int(r.status), int(render::ZeugnisStatus::FaecherUnpassend)) << r.text.toStdString();
    return warntWieDieKarte(fall.g, r);
}

// The compulsory-elective rows against the pupil's course fields WAHLPFLICHTF1 to 4, on every
// kind of card that prints them (Gymnasium, Realschule, the branch lines of the Mittelschule
// with and without the branch average): one row at a time holds a subject with a grade, one
// without, or nothing, beside a course field that is blank, the row's own code or another. The
// card prints each graded row's subject once with its own grade and never a grade beside the
// other subject, or it is refused: on a branch card a graded fourth row whose course field
// names another subject is refused, naming the pupil, the row's code and the field's and what
// settles it; a blank course field never refuses; a row the card has no line for is refused
// naming its subject.
TEST(Karteninhalt, WahlpflichtzeilenGegenDieUnterrichtsdaten)
{
    ScriptedDialogsGuard dialoge;
    static const SchuelerSatz::Feld kursfeld[4] = {SchuelerSatz::WAHLPFLICHTF1, SchuelerSatz::WAHLPFLICHTF2,
                                                   SchuelerSatz::WAHLPFLICHTF3, SchuelerSatz::WAHLPFLICHTF4};
    const auto arten = wahlpflichtKartenArten();
    ASSERT_GE(arten.size(), 6u);
    const QString eigenes = u("Inf"), anderes = u("Wi");
    enum class Zeile { Leer, Benotet, OhneNote };
    enum class Kurs { Leer, Gleich, Anders };
    QMap<QString, int> gemacht, strittig;
    for (const auto& [art, ew] : arten) {
        const auto& [e, w] = ew;
        KartenOrdnung o = wahlpflichtOrdnung(e, w);
        const bool zweig = zweigkarte(art);
        for (int r = 1; r <= 4; ++r)
            for (const Zeile z : {Zeile::Leer, Zeile::Benotet, Zeile::OhneNote})
                for (const Kurs kf : {Kurs::Leer, Kurs::Gleich, Kurs::Anders}) {
                    const QString code = z == Zeile::Leer ? QString() : eigenes;
                    const QChar note = z == Zeile::Benotet ? u'4' : u' ';
                    const QString feld = kf == Kurs::Leer ? QString() : kf == Kurs::Gleich ? code : anderes;
                    SCOPED_TRACE((art + u(" / Zeile %1 „%2%3“, Kursfeld „%4“").arg(r).arg(code, QString(note), feld))
                                     .toStdString());
                    auto& fall = geteilterFall(e, o.codes, o.namen);
                    ASSERT_TRUE(fall.bereit);
                    QString teil4(16, u' ');
                    teil4.replace(4 * (r - 1), 4, code.leftJustified(3, u' ') + note);
                    fall.g.ZeugnisTeile[4] = teil4;
                    for (int i = 0; i < 4; ++i)
                        fall.g.AktSchueler.setText(kursfeld[i], i == r - 1 ? feld : QString());
                    const Ergebnis ergebnis = rendern(fall.g, 1, true);
                    const QString meldung = ergebnis.nichtErstellt.join(u(" | "));
                    const bool widerspruch = zweig && r == 4 && z == Zeile::Benotet && kf == Kurs::Anders;
                    if (widerspruch) {
                        ++strittig[art];
                        ASSERT_EQ(int(ergebnis.status), int(render::ZeugnisStatus::FaecherUnpassend));
                        EXPECT_TRUE(meldung.contains(u("Ott, Jonas")) && meldung.contains(u("nennt „Inf“ mit der Note „4“"))
                                    && meldung.contains(u("(WAHLPFLICHTF4) nennt „Wi“"))
                                    && meldung.contains(u("bitte im Eingabefenster in der vierten Zeile der Wahlpflichtfächer")))
                            << meldung.toStdString();
                        continue;
                    }
                    if (ergebnis.status != render::ZeugnisStatus::Gefuellt) {
                        // Only a graded row the card has no line for, named.
                        ASSERT_EQ(int(ergebnis.status), int(render::ZeugnisStatus::FaecherUnpassend)) << meldung.toStdString();
                        EXPECT_EQ(z, Zeile::Benotet) << meldung.toStdString();
                        EXPECT_TRUE(meldung.contains(u("„Informatik“")) || meldung.contains(u("„Inf“")))
                            << meldung.toStdString();
                        EXPECT_FALSE(meldung.contains(u("WAHLPFLICHTF"))) << meldung.toStdString();
                        continue;
                    }
                    ++gemacht[art];
                    if (z == Zeile::Benotet)
                        EXPECT_EQ(aufDerKarte(ergebnis, u("Informatik"), note), QString()) << ergebnis.text.toStdString();
                    // No grade beside the other subject, and none beside a subject without one.
                    for (const auto& [fach, n] : ergebnis.paare)
                        if (fach == u("Wirtschaft") || (fach == u("Informatik") && z != Zeile::Benotet))
                            EXPECT_TRUE(n.isEmpty() || n.count(QLatin1Char('-')) + n.count(QLatin1Char(' ')) == n.size())
                                << fach.toStdString() << " " << n.toStdString();
                }
        EXPECT_GT(gemacht.value(art), 0) << art.toStdString();
        EXPECT_EQ(strittig.value(art), zweig ? 1 : 0) << art.toStdString();
    }
}

// The fourth compulsory-elective row read one way by the window and the card, on every kind of
// card that prints compulsory electives: a code of one, two or three letters on the row's code
// bytes (the later ones on the flag bytes, as an import leaves a whole code), the flag bytes it
// leaves free holding a blank, NUL, "0" or "1" each in turn, beside a course field WAHLPFLICHTF4
// blank, equal, beginning with the row's code or begun by it, another subject or a code the
// subject file lacks; graded, and ungraded once. Each cell comes to the subject the one reader
// names: printed once with the row's grade on a branch card, no grade beside another subject;
// or refused, two subjects the subject file knows, a code it lacks, a row the card has no line
// for (the Gymnasium's and Realschule's fourth), each with what settles it in the entry window,
// which warns of exactly that on opening. Settled as the warning says (the meant code typed,
// the grade taken out), the card is made and every flag is as it was. With VELTO_FALLTABELLE
// naming a file, each cell's outcome is written there.
TEST(Karteninhalt, ViertesWahlpflichtfachNebenDemKursfeld)
{
    ScriptedDialogsGuard dialoge;
    const auto arten = wahlpflichtKartenArten();
    const QMap<QString, QString> namen{{u("T"), u("Zeichentechnik")}, {u("TE"), u("Technik")},
                                       {u("TEC"), u("Technikkunde")}, {u("Wi"), u("Wirtschaft")},
                                       {u("QU"), u("Quellenkunde")},  {u("V"), u("Verkehrserziehung")},
                                       {u("VUS"), u("Verbraucherschutz")}};
    QFile tabelleDatei(qEnvironmentVariable("VELTO_FALLTABELLE"));
    const bool mitTabelle = !tabelleDatei.fileName().isEmpty() && tabelleDatei.open(QIODevice::WriteOnly | QIODevice::Text);
    QMap<QString, int> gemacht, abgelehnt;
    for (const auto& [art, ew] : arten) {
        const auto& [e, w] = ew;
        KartenOrdnung o = wahlpflichtOrdnung(e, w);
        for (auto it = namen.cbegin(); it != namen.cend(); ++it)
            o.namen.insert(it.key(), it.value());
        const bool zweig = zweigkarte(art);
        for (const velto::testing::VierteZeileFall& f : velto::testing::VierteZeileFaelle())
            for (const char* fl : velto::testing::VierteZeileKennzeichen())
                for (const QChar note : {u'4', u' '}) {
                    const std::optional<QString> bytes = velto::testing::VierteZeileBytes(f, fl, note != u' ');
                    if (!bytes)
                        continue;
                    const QString zeile = *bytes;
                    const QString flagText = velto::testing::VierteZeileKennzeichenText(fl);
                    const QString zelle = u("%1 | Zeile „%2“, Kennzeichen „%3“, Kursfeld „%4“, Note „%5“")
                                              .arg(art, u(f.zeile), flagText, u(f.kurs), QString(note));
                    SCOPED_TRACE(zelle.toStdString());
                    auto& fall = geteilterFall(e, o.codes, o.namen);
                    ASSERT_TRUE(fall.bereit);
                    fall.g.ZeugnisTeile[4] = u("            ") + zeile + note;
                    fall.g.AktSchueler.setText(SchuelerSatz::WAHLPFLICHTF4, u(f.kurs));
                    const QString code = zweig ? u(f.code) : WpflViertesGelesen(fall.g.ZeugnisTeile[4], {}).zeilencode;
                    EXPECT_EQ(WpflViertesGelesen(fall.g.ZeugnisTeile[4], render::ViertesKurs(fall.g)).code, code);
                    const Ergebnis r = rendern(fall.g, 1, true);
                    const QString meldung = warntWieDieKarte(fall.g, r);
                    const bool benotet = note != u' ';
                    const bool unbekannt = !code.isEmpty() && !o.namen.contains(code);
                    QString settle; // the code typed to settle; "-" the grade taken out
                    if (benotet && zweig && f.strittig) {
                        EXPECT_TRUE(meldung.contains(u("nennt „%1“ mit der Note „4“").arg(code))
                                    && meldung.contains(u("(WAHLPFLICHTF4) nennt „%1“").arg(u(f.kurs)))
                                    && meldung.contains(u("bitte im Eingabefenster in der vierten Zeile der Wahlpflichtfächer")))
                            << meldung.toStdString();
                        settle = u(f.kurs);
                    } else if (benotet && zweig && unbekannt) {
                        EXPECT_TRUE(meldung.contains(u("„%1“ hat eine Note, aber die Fächerdatei kennt das Kürzel nicht").arg(code))
                                    && meldung.contains(u("bitte im Eingabefenster in der vierten Zeile der Wahlpflichtfächer")))
                            << meldung.toStdString();
                        settle = u("TEC");
                    } else if (benotet && !zweig && !code.isEmpty()) {
                        // The Gymnasium and the Realschule print no fourth row.
                        EXPECT_TRUE(meldung.contains(u("(%1) hat eine Note, aber keine Zeile").arg(code))
                                    && meldung.contains(u("in der vierten Zeile der Wahlpflichtfächer das Kürzel oder die Note "
                                                          "löschen")))
                            << meldung.toStdString();
                        settle = u("-");
                    }
                    if (!settle.isEmpty()) {
                        ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::FaecherUnpassend)) << meldung.toStdString();
                        ++abgelehnt[art];
                        // Settled as the entry window writes it: the code's first character into
                        // the row beside the flags, the course field whole; or no grade.
                        const QString vorher = fall.g.ZeugnisTeile[4];
                        if (settle == u("-")) {
                            fall.g.ZeugnisTeile[4][15] = u' ';
                        } else {
                            fall.g.ZeugnisTeile[4].replace(12, 3, WpflViertesSchreiben(vorher.mid(12, 3), settle));
                            fall.g.AktSchueler.setText(SchuelerSatz::WAHLPFLICHTF4, settle);
                        }
                        const QString danach = fall.g.ZeugnisTeile[4];
                        // Every flag as it was; a code's letter on a flag byte, where a code was
                        // written, becomes the "0" it reads as.
                        for (int i = 13; i <= 14; ++i)
                            EXPECT_EQ(danach.at(i), IstKennzeichenbyte(vorher.at(i)) || settle == u("-") ? vorher.at(i) : u'0')
                                << "flag byte " << i + 35;
                        EXPECT_TRUE(render::WahlzeilenAbweichungen(fall.g).isEmpty())
                            << render::WahlzeilenAbweichungen(fall.g).join(u(" | ")).toStdString();
                        const Ergebnis nach = rendern(fall.g, 1, true, u("viertes_%1.pdf").arg(gemacht.size()));
                        ASSERT_EQ(int(nach.status), int(render::ZeugnisStatus::Gefuellt)) << nach.nichtErstellt.join(u(" | ")).toStdString();
                        const QString gedruckt = settle == u("-") ? QString() : o.namen.value(settle);
                        if (zweig && !gedruckt.isEmpty())
                            EXPECT_EQ(aufDerKarte(nach, gedruckt, note), QString()) << nach.text.toStdString();
                        if (mitTabelle)
                            tabelleDatei.write((zelle + u(" -> abgelehnt: ") + meldung.section(u(" – "), 1) + u(" -> ")
                                                + (settle == u("-") ? u("Note gelöscht") : u("„%1“ eingegeben").arg(settle))
                                                + u(", Zeile danach „%1“ (Kennzeichen „%2“), Kursfeld „%3“ -> gedruckt: %4\n")
                                                      .arg(QString(danach.mid(12, 4)).replace(QChar(0), u("·")),
                                                           QString(danach.mid(13, 2)).replace(QChar(0), u("NUL ")),
                                                           fall.g.AktSchueler.text(SchuelerSatz::WAHLPFLICHTF4).trimmed(),
                                                           gedruckt.isEmpty() ? u("keine Zeile 4") : gedruckt + u(" ") + notenWort(note)))
                                                   .toUtf8());
                        continue;
                    }
                    ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << meldung.toStdString();
                    ++gemacht[art];
                    const QString name = o.namen.value(code);
                    for (const QString& n : namen) {
                        int zeilen = 0;
                        for (const auto& [fach, nn] : r.paare)
                            zeilen += fach == n && !render::NurStriche(nn) ? 1 : 0;
                        EXPECT_LE(zeilen, 1) << n.toStdString() << " zweimal";
                    }
                    if (zweig && !name.isEmpty() && benotet)
                        EXPECT_EQ(aufDerKarte(r, name, note), QString()) << r.text.toStdString();
                    // No grade beside another of the case's subjects, nor beside the row's
                    // subject where the row has none.
                    for (auto it = namen.cbegin(); it != namen.cend(); ++it)
                        for (const auto& [fach, n] : r.paare)
                            if (fach == it.value() && (it.key() != code || !benotet))
                                EXPECT_TRUE(render::NurStriche(n)) << fach.toStdString() << " " << n.toStdString();
                    if (mitTabelle)
                        tabelleDatei.write((zelle + u(" -> gedruckt: ")
                                            + (!zweig || name.isEmpty() ? u("keine Zeile 4")
                                                                        : name + (benotet ? u(" ") + notenWort(note) : u(" ohne Note")))
                                            + u("\n"))
                                               .toUtf8());
                }
        EXPECT_GT(gemacht.value(art), 0) << art.toStdString();
        EXPECT_GT(abgelehnt.value(art), 0) << art.toStdString();
    }
}

// A card of the Mittelschule or the special school without branch lines prints no compulsory
// elective: a graded fourth row is refused, naming its subject, also where the course field
// WAHLPFLICHTF4 alone names it (a blank code) or completes a code the flags cut, so that no
// card leaves a graded subject out.
TEST(Karteninhalt, ViertesWahlpflichtfachOhneZweigzeilen)
{
    ScriptedDialogsGuard dialoge;
    int karten = 0;
    for (const auto& [schluessel, e] : jedeFesteVorlage(false)) {
        const auto w = render::VorlagenWahl(e);
        if (!w || (e.schulart != u("VS") && e.schulart != u("SVS")) || w->zweigzeilen > 0)
            continue;
        ++karten;
        const KartenOrdnung o = wahlpflichtOrdnung(e, *w);
        const struct {
            const char* zeile; // the fourth row's three code bytes (48, 49 the flags)
            const char* kurs;  // WAHLPFLICHTF4
        } faelle[] = {{"Tec", ""}, {"   ", "Tec"}, {" 00", "Tec"}, {"T00", "Tec"}};
        for (const auto& f : faelle) {
            SCOPED_TRACE((schluessel + u(" / Zeile „%1“, Kursfeld „%2“").arg(u(f.zeile), u(f.kurs))).toStdString());
            auto& fall = geteilterFall(e, o.codes, o.namen);
            ASSERT_TRUE(fall.bereit);
            fall.g.ZeugnisTeile[4] = u("            ") + u(f.zeile) + u("4");
            fall.g.AktSchueler.setText(SchuelerSatz::WAHLPFLICHTF4, u(f.kurs));
            const Ergebnis r = rendern(fall.g, 1, true);
            const QString meldung = r.nichtErstellt.join(u(" | "));
            ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::FaecherUnpassend)) << r.text.toStdString();
            EXPECT_TRUE(meldung.contains(u("„Technik“ (Tec) hat eine Note, aber keine Zeile"))
                        && meldung.contains(u("Platz 4 der Wahlpflichtfächer")))
                << meldung.toStdString();
        }
    }
    EXPECT_GT(karten, 0);
}

// A subject on two lines of a card: a fourth compulsory-elective row whose code the flags cut
// to that of a graded subject of the table ("M" of "Mu" stored "M00") prints that subject
// twice; the last check refuses the card, naming both lines and what settles it.
TEST(Karteninhalt, EinFachNieAufZweiZeilen)
{
    ScriptedDialogsGuard dialoge;
    int geprueft = 0;
    for (const auto& [art, ew] : wahlpflichtKartenArten()) {
        const auto& [e, w] = ew;
        if (!zweigkarte(art))
            continue;
        const KartenOrdnung o = wahlpflichtOrdnung(e, w);
        const int m = int(o.codes.indexOf(u("M")));
        if (m < 0)
            continue;
        SCOPED_TRACE(art.toStdString());
        const QString meldung = abgelehnteVierteZeile(e, o, u("            M003"));
        EXPECT_TRUE(meldung.contains(u("„%1“ steht auf zwei Zeilen des Zeugnisses").arg(o.namen.value(u("M")))))
            << meldung.toStdString();
        EXPECT_TRUE(meldung.contains(u("M (Platz %1 des Fächerspiegels)").arg(m + 1))
                    && meldung.contains(u("M (Platz 4 der Wahlpflichtfächer)"))
                    && meldung.contains(u("bitte im Eingabefenster in der vierten Zeile der Wahlpflichtfächer")))
            << meldung.toStdString();
        ++geprueft;
    }
    EXPECT_GT(geprueft, 0);
}

// One subject, one line, judged by the subject: a compulsory elective whose printed name holds
// a bracketed part ("Englisch (Konversation)", "Sport (Differenzierter Sportunterricht)") is
// another subject than the table's "Englisch" or "Sport", and the card is made with both; the
// same code, or another code printed "Englisch", is one subject twice and refused, naming both
// lines and what settles it; so is a row graded 7 to 9, which prints no grade word ("*)keine
// Note") but stands on the card. Codes are one subject as the school's subject file tells them
// apart: on the Gymnasium and Realschule cards a row "Mu" (Musikpraxis), "Ku" (Kunstpraxis) or
// "Sp" (Sporttheorie) beside the table's "MU", "KU", "SP", and a row "EK" the school names
// "Englisch (Konversation)" beside the line the template codes GEO,EK while GEO is graded there,
// are made; the table's own code in the row, another code printed as a table subject, and the
// line's own template code in the row while the school's table holds its other code there (GEO
// in the row, EK named "Erdkunde" in the slot) are refused. The entry window warns of each
// refusal on opening.
TEST(Karteninhalt, KlammerGehoertZumFachnamen)
{
    ScriptedDialogsGuard dialoge;
    struct Fall {
        const char* was;
        const char* code;  // the first compulsory elective (printed on every kind of card)
        const char* name;  // its name in the subject file
        const char* tisch; // the table's subject it stands beside
        QChar note;
        bool doppelt;
        bool gyRs = false;               // the Gymnasium and Realschule cards only
        const char* schulcode = nullptr; // the school's code in that slot instead, and its name
        const char* schulname = nullptr;
    };
    const Fall faelle[] = {
        {"Klammer", "EKO", "Englisch (Konversation)", "E", u'2', false},
        {"Klammer Sport", "SPD", "Sport (Differenzierter Sportunterricht)", "SP", u'3', false},
        {"gleiches Kürzel", "E", "", "E", u'2', true},
        {"anderes Kürzel, gleicher Name", "EN", "Englisch", "E", u'3', true},
        {"Note 7", "E", "", "E", u'7', true},
        {"Note 8", "E", "", "E", u'8', true},
        {"Note 9", "E", "", "E", u'9', true},
        {"Mu neben MU", "Mu", "Musikpraxis", "MU", u'2', false, true},
        {"Ku neben KU", "Ku", "Kunstpraxis", "KU", u'2', false, true},
        {"Sp neben SP", "Sp", "Sporttheorie", "SP", u'2', false, true},
        {"EK neben GEO,EK", "EK", "Englisch (Konversation)", "GEO", u'2', false, true},
        {"MU neben MU", "MU", "", "MU", u'2', true, true},
        {"MUS als Musik", "MUS", "Musik", "MU", u'2', true, true},
        {"GEO neben EK", "GEO", "Geographie", "GEO", u'2', true, true, "EK", "Erdkunde"},
    };
    QMap<QString, int> gemacht, abgelehnt;
    for (const auto& [art, ew] : wahlpflichtKartenArten()) {
        const auto& [e, w] = ew;
        for (const Fall& f : faelle) {
            KartenOrdnung o = wahlpflichtOrdnung(e, w);
            const int platz = int(o.codes.indexOf(u(f.tisch))) + 1;
            if (platz < 2 || (f.gyRs && zweigkarte(art)))
                continue;
            // The table's subject under its plain name, on the cards whose lines the table names.
            if (o.namen.value(u(f.tisch)).startsWith(u("Fach ")))
                o.namen.insert(u(f.tisch), u(f.tisch) == u("E") ? u("Englisch") : u("Sport"));
            if (*f.name)
                o.namen.insert(u(f.code), u(f.name));
            const QString tisch = f.schulcode ? u(f.schulcode) : u(f.tisch);
            if (f.schulcode) {
                o.codes[platz - 1] = tisch;
                o.namen.insert(tisch, u(f.schulname));
            }
            SCOPED_TRACE((art + u(" / ") + u(f.was)).toStdString());
            auto& fall = geteilterFall(e, o.codes, o.namen);
            ASSERT_TRUE(fall.bereit);
            const QChar tischNote = fall.g.ZeugnisTeile[3].at(platz - 1);
            ASSERT_TRUE(tischNote.isDigit());
            // The first row: printed by the Gymnasium and Realschule cards and by every branch
            // card that has branch lines left beside the line for art or music.
            fall.g.ZeugnisTeile[4] = u(f.code).leftJustified(3, u' ') + f.note + u("            ");
            const Ergebnis r = rendern(fall.g, 1, true, u("klammer_%1_%2.pdf").arg(gemacht.size() + abgelehnt.size()).arg(u(f.code)));
            const QString meldung = warntWieDieKarte(fall.g, r);
            if (!f.doppelt) {
                ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << meldung.toStdString();
                QString text = r.text;
                text.remove(QChar(0x00AD));
                EXPECT_EQ(text.count(u(f.name)), 1) << text.toStdString();
                ++gemacht[art];
                continue;
            }
            ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::FaecherUnpassend)) << r.text.toStdString();
            EXPECT_TRUE(meldung.contains(u("steht auf zwei Zeilen des Zeugnisses"))
                        && meldung.contains(o.namen.value(u(f.code)))
                        && meldung.contains(u("%1 (Platz %2 des Fächerspiegels)").arg(tisch).arg(platz))
                        && meldung.contains(u("%1 (Platz 1 der Wahlpflichtfächer)").arg(u(f.code)))
                        && meldung.contains(u("bitte im Eingabefenster in der ersten Zeile der Wahlpflichtfächer das Kürzel")))
                << meldung.toStdString();
            ++abgelehnt[art];
        }
    }
    EXPECT_GE(gemacht.size(), 4);
    EXPECT_GE(abgelehnt.size(), 4);
    for (auto it = gemacht.cbegin(); it != gemacht.cend(); ++it)
        EXPECT_GT(abgelehnt.value(it.key()), 0) << it.key().toStdString();

    // The finished card read alone: a subject table holding Englisch on two slots of a card
    // whose lines the table names, one graded 2, the other 8 ("*)keine Note"), is refused
    // naming both slots and the table to mend.
    int tabelle = 0;
    for (const auto& [art, ew] : wahlpflichtKartenArten()) {
        const auto& [e, w] = ew;
        KartenOrdnung o = wahlpflichtOrdnung(e, w);
        const int erste = int(o.codes.indexOf(u("E"))) + 1;
        if (!zweigkarte(art) || erste < 2 || erste >= o.codes.size())
            continue;
        SCOPED_TRACE(art.toStdString());
        o.codes[erste] = u("E");
        auto& fall = geteilterFall(e, o.codes, o.namen);
        ASSERT_TRUE(fall.bereit);
        fall.g.ZeugnisTeile[3][erste - 1] = u'2';
        fall.g.ZeugnisTeile[3][erste] = u'8';
        const Ergebnis r = rendern(fall.g, 1, true);
        const QString meldung = r.nichtErstellt.join(u(" | "));
        ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::FaecherUnpassend)) << r.text.toStdString();
        EXPECT_TRUE(meldung.contains(u("steht auf zwei Zeilen des Zeugnisses, mit „gut“ und mit „*)keine Note“"))
                    && meldung.contains(u("E (Platz %1 des Fächerspiegels)").arg(erste))
                    && meldung.contains(u("E (Platz %1 des Fächerspiegels)").arg(erste + 1))
                    && meldung.contains(u("bitte den Fächerspiegel „%1“ berichtigen").arg(e.code)))
            << meldung.toStdString();
        ++tabelle;
    }
    EXPECT_GT(tabelle, 0);
}

// A school that keeps English under a code of its own ("EN", named as the line prints it) and
// puts the template's code of that line ("E") on a compulsory-elective row under another name:
// the row is the line's subject, known by the code the template's line stands for, though
// neither the codes nor the printed names are the same. One subject on two lines, refused
// naming the row's code.
TEST(Karteninhalt, DasKuerzelDerVorlagenzeileMachtDieReiheZumFachDerZeile)
{
    ScriptedDialogsGuard dialoge;
    int geprueft = 0;
    for (const auto& [art, ew] : wahlpflichtKartenArten()) {
        const auto& [e, w] = ew;
        const render::Vorlage& v = *tabelle().finde(w.vorlagenname);
        KartenOrdnung o = wahlpflichtOrdnung(e, w);
        const int platz = int(o.codes.indexOf(u("E"))) + 1;
        if (platz < 2 || platz > int(v.fachcodes.size()) || !render::FachcodePasst(v.fachcodes.at(platz - 1), u("E")))
            continue;
        SCOPED_TRACE(art.toStdString());
        if (o.namen.value(u("E")).startsWith(u("Fach ")))
            o.namen.insert(u("E"), u("Englisch"));
        o.codes[platz - 1] = u("EN");
        o.namen.insert(u("EN"), o.namen.value(u("E")));
        o.namen.insert(u("E"), u("Fremdsprache"));
        auto& fall = geteilterFall(e, o.codes, o.namen);
        ASSERT_TRUE(fall.bereit);
        ASSERT_TRUE(fall.g.ZeugnisTeile[3].at(platz - 1).isDigit());
        fall.g.ZeugnisTeile[4] = u("E  2            ");
        const Ergebnis r = rendern(fall.g, 1, true);
        const QString meldung = warntWieDieKarte(fall.g, r);
        EXPECT_EQ(int(r.status), int(render::ZeugnisStatus::FaecherUnpassend)) << meldung.toStdString();
        EXPECT_TRUE(meldung.contains(u("das Fach E steht auf zwei Zeilen des Zeugnisses"))) << meldung.toStdString();
        ++geprueft;
    }
    EXPECT_GT(geprueft, 0);
}

// The branch lines of a card that averages them: a row holding Kunst or Musik under the subject
// file's code ("KU", as the demo writes it, or "Ku") takes the first line and stays out of the
// average, whatever the case of its code; and "Mu" cut by the flags to "M", pushed past the
// lines, is refused naming the fourth row, what it holds and what settles it; the window warns
// of it alike. A branch code the subject file lacks counts in no average.
TEST(Karteninhalt, ZweigzeilenKunstMusikUndDieVierteZeile)
{
    ScriptedDialogsGuard dialoge;
    int geprueft = 0;
    for (const auto& [art, ew] : wahlpflichtKartenArten()) {
        const auto& [e, w] = ew;
        if (!art.endsWith(u("Schnitt")) || w.zweigzeilen != 3)
            continue;
        SCOPED_TRACE(art.toStdString());
        for (const char* kunst : {"KU", "Ku", "kU"}) {
            KartenOrdnung o = wahlpflichtOrdnung(e, w);
            // Art is no subject of the table here, so that the row's is its only line.
            for (QString& c : o.codes)
                if (c.compare(u("KU"), Qt::CaseInsensitive) == 0)
                    c = u("GEO");
            o.namen.insert(u("GEO"), u("Erdkunde"));
            o.namen.insert(u(kunst), u("Kunst"));
            auto& fall = geteilterFall(e, o.codes, o.namen);
            ASSERT_TRUE(fall.bereit);
            // Wirtschaft 2, Kunst 6, Technik 2: the branch average is "gut" only without Kunst.
            fall.g.ZeugnisTeile[4] = u("Wi 2") + u(kunst).leftJustified(3, u' ') + u("6Tec2    ");
            const Ergebnis r = rendern(fall.g, 1, true, u("kunst_%1_%2.pdf").arg(art).arg(u(kunst)).replace(u' ', u'_'));
            ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << kunst << " " << r.nichtErstellt.join(u(" | ")).toStdString();
            EXPECT_EQ(aufDerKarte(r, u("Kunst"), u'6'), QString()) << r.text.toStdString();
            EXPECT_EQ(aufDerKarte(r, u("Wirtschaft"), u'2'), QString());
            EXPECT_EQ(aufDerKarte(r, u("Technik"), u'2'), QString());
            EXPECT_TRUE(r.text.simplified().contains(QRegularExpression(u("Berufsorientierende Zweige\\W*\\s*gut"))))
                << r.text.toStdString();
            ++geprueft;
        }
        // A branch code the subject file lacks, graded 8 (dashes on its line, no refusal), counts
        // in no average: Wirtschaft 2 alone makes it "gut".
        KartenOrdnung o = wahlpflichtOrdnung(e, w);
        for (QString& c : o.codes)
            if (c.compare(u("KU"), Qt::CaseInsensitive) == 0)
                c = u("GEO");
        o.namen.insert(u("GEO"), u("Erdkunde"));
        o.namen.insert(u("Ku"), u("Kunst"));
        auto& fall = geteilterFall(e, o.codes, o.namen);
        ASSERT_TRUE(fall.bereit);
        fall.g.ZeugnisTeile[4] = u("Ku 2Wi 2TXY8    ");
        const Ergebnis r = rendern(fall.g, 1, true);
        ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << r.nichtErstellt.join(u(" | ")).toStdString();
        EXPECT_TRUE(r.text.simplified().contains(QRegularExpression(u("Berufsorientierender Zweig\\W*\\s*gut"))))
            << r.text.toStdString();
        // "Mu" stored as "M00" beside a blank course field: Mathematik, past the three lines.
        const QString meldung = abgelehnteVierteZeile(e, wahlpflichtOrdnung(e, w), u("Wi 2Tec3Inf4M005"));
        EXPECT_TRUE(meldung.contains(u("(M) hat eine Note, aber keine Zeile auf der Vorlage: das Fach steht auf Platz 4 der "
                                       "berufsorientierenden Zweige (die vierte Zeile hält vor den Kennzeichen für Legasthenie "
                                       "und LRS nur „M“, das Wahlpflichtfach 4 der Unterrichtsdaten ist leer)"))
                    && meldung.contains(u("bitte im Eingabefenster in der vierten Zeile der Wahlpflichtfächer das Kürzel des "
                                          "Fachs eingeben")))
            << meldung.toStdString();
    }
    EXPECT_GT(geprueft, 0);
}

// A graded additional elective whose code the subject file lacks reaches no card: refused, and
// the entry window, where its code is typed, warns of it on opening.
TEST(Karteninhalt, UnbekanntesWahlfachWirdGemeldet)
{
    ScriptedDialogsGuard dialoge;
    const auto arten = wahlpflichtKartenArten();
    ASSERT_FALSE(arten.empty());
    for (const auto& [art, ew] : arten) {
        const auto& [e, w] = ew;
        SCOPED_TRACE(art.toStdString());
        const KartenOrdnung o = wahlpflichtOrdnung(e, w);
        auto& fall = geteilterFall(e, o.codes, o.namen);
        ASSERT_TRUE(fall.bereit);
        fall.g.AktSchueler.setText(SchuelerSatz::WAHLFACH1, u("ZZZ"));
        fall.g.ZeugnisTeile[5] = u("2   ");
        const Ergebnis r = rendern(fall.g, 1, true);
        ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::FaecherUnpassend));
        EXPECT_TRUE(warntWieDieKarte(fall.g, r).contains(u("„ZZZ“ hat eine Note, aber die Fächerdatei kennt das Kürzel nicht")));
    }
}

// The current pupil's card made with its remarks and written as `pdf`, its text read back
// from the PDF line by line (blanks made single); `ansehen` looks at the filled card first.
struct PdfKarte {
    render::ZeugnisStatus status = render::ZeugnisStatus::Abgebrochen;
    QStringList nichtErstellt;
    QString text;
    QStringList zeilen;
};
PdfKarte alsPdfGelesen(VlGlobal& g, const QString& pdf, const std::function<void(render::ZeugnisKontext&)>& ansehen = {})
{
    PdfKarte karte;
    QFile::remove(pdf);
    render::SpeicherDokument dok;
    render::ZeugnisSchritte schritte;
    QStringList hinweise;
    schritte.nichtErstellt = &karte.nichtErstellt;
    schritte.hinweisSammlung = &hinweise;
    schritte.bemerkungen = render::Bemerkungen;
    schritte.ausgabe = [&](render::ZeugnisKontext& k, qint16&) {
        if (ansehen)
            ansehen(k);
        return bool(richtext::speicherePdf(k.dok.dokument(), pdf));
    };
    qint16 abbruch = 0;
    karte.status = render::ZeugnisDrucken(g, 2, 1, abbruch, dok, schritte);
    if (karte.status != render::ZeugnisStatus::Gefuellt)
        return karte;
    QProcess p;
    p.start(u("pdftotext"), {u("-enc"), u("UTF-8"), pdf, u("-")});
    if (!p.waitForFinished(30000))
        return karte;
    karte.text = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& z : karte.text.split(QLatin1Char('\n')))
        karte.zeilen << z.simplified();
    return karte;
}

// A remark's own paragraphs stay apart on the printed card: remarks of one to four paragraphs,
// their files closing the last paragraph with "\par" (as word processors and the entry window
// write them) or not, in every remark place of a special school's card with three remark
// blocks, of its cards with remark fields and of a Mittelschule card's lower remark. Read back
// from the card's PDF, each paragraph stands on a line of its own, never glued to the next.
TEST(Karteninhalt, AbsaetzeEinerBemerkungBleibenGetrennt)
{
    if (QStandardPaths::findExecutable(u("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext fehlt";
    ScriptedDialogsGuard dialoge;
    QTemporaryDir ablage;
    ASSERT_TRUE(ablage.isValid());
    // One template of each kind: school type and remark blocks or fields.
    std::map<QString, std::pair<render::VorlagenEingabe, render::VorlagenWahlErgebnis>> arten;
    for (const auto& [schluessel, e] : jedeFesteVorlage(false)) {
        const auto w = render::VorlagenWahl(e);
        if (!w || (e.schulart != u("SVS") && !(e.schulart == u("VS") && w->dreiBemerkBloecke)))
            continue;
        arten.emplace(u("%1 %2").arg(e.schulart, w->dreiBemerkBloecke ? u("Bloecke") : u("Felder")), std::make_pair(e, *w));
    }
    ASSERT_EQ(arten.size(), 3u);
    const QStringList absaetze{u("Tara liest gern."), u("Sie rechnet sicher."), u("Sie singt im Chor."), u("Sie malt gern.")};
    QMap<QString, int> gemacht;
    for (const auto& [art, ew] : arten) {
        const auto& [e, w] = ew;
        const render::Vorlage& v = *tabelle().finde(w.vorlagenname);
        const KartenOrdnung o = inKartenOrdnung(v, w, e);
        for (int n = 1; n <= 4; ++n)
            for (const char* ende : {"}", "\\par}", "\\par\\par}"}) {
                const bool parAmEnde = QByteArray(ende) != "}";
                SCOPED_TRACE((art + u(" / %1 Absätze, Ende „%2“").arg(n).arg(u(ende))).toStdString());
                auto& fall = geteilterFall(e, o.codes, o.namen);
                ASSERT_TRUE(fall.bereit);
                fall.g.ZeugnisTeile[8] = u("J");
                fall.g.ZeugnisTeile[14] = u("J");
                const QStringList teil = absaetze.mid(0, n);
                const QByteArray rtf = "{\\rtf1\\ansi " + teil.join(u("\\par ")).toLatin1() + ende;
                const QString stamm = BemerkungsdateiStamm(fall.g, 1);
                for (int i = 0; i < 16; ++i) {
                    QFile datei(stamm + QString::number(i) + u(".RTF"));
                    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
                    datei.write(rtf);
                }
                const QString pdf = ablage.filePath(u("karte.pdf"));
                QStringList schluss; // the special school's lower and third block: how their cell ends
                const PdfKarte karte = alsPdfGelesen(fall.g, pdf, [&](render::ZeugnisKontext& k) {
                    const richtext::TextFlow& f = k.dok.dokument().body();
                    if (e.schulart == u("SVS") && w.dreiBemerkBloecke)
                        for (const int i : {0, 2}) {
                            const render::Zellbereich b = render::ZellBereich(f, k.Zellen[size_t(i)]);
                            schluss << (b.da() ? f.textRange(b.anfang, b.laenge) : u("kein Platz"));
                        }
                });
                ASSERT_EQ(int(karte.status), int(render::ZeugnisStatus::Gefuellt))
                    << karte.nichtErstellt.join(u(" | ")).toStdString();
                ++gemacht[art];
                // Their last paragraph closes the cell: no empty line after it.
                for (const QString& zelle : std::as_const(schluss))
                    EXPECT_TRUE(zelle.endsWith(teil.last())) << zelle.toStdString();
                if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !bilder.isEmpty() && n == 4 && parAmEnde)
                    QFile::copy(pdf, bilder + u("/absaetze_%1.pdf").arg(QString(w.vorlagenname).remove(u(".rtf"))));
                const QString& text = karte.text;
                const QStringList& zeilen = karte.zeilen;
                for (int i = 0; i < n; ++i) {
                    EXPECT_TRUE(zeilen.contains(teil.at(i))) << teil.at(i).toStdString() << "\n" << text.toStdString();
                    if (i + 1 < n)
                        EXPECT_FALSE(text.simplified().contains(teil.at(i) + teil.at(i + 1))) << text.toStdString();
                }
            }
    }
    EXPECT_EQ(gemacht.size(), 3);
}

// A remark that ends with a table keeps it whole: in every block of the special school's card,
// whose lower and third blocks lose a closing paragraph break, and in the Realschule's shared
// cell, where the computed sentence of an elective follows the teacher's lower text. The break
// after the table is none of the text's own: the table's cells stay as they were written and
// the sentence stands after the table, never in its last cell, and begins the paragraph that
// follows it, with no empty paragraph between.
TEST(Karteninhalt, TabelleAmEndeEinerBemerkungBleibtGanz)
{
    ScriptedDialogsGuard dialoge;
    std::optional<std::pair<render::VorlagenEingabe, render::VorlagenWahlErgebnis>> svs;
    for (const auto& [schluessel, e] : jedeFesteVorlage(false))
        if (const auto w = render::VorlagenWahl(e); w && e.schulart == u("SVS") && w->dreiBemerkBloecke && !svs)
            svs = std::make_pair(e, *w);
    ASSERT_TRUE(svs);
    const render::VorlagenEingabe rs{u("RS"), u("FORM_"), u("J"), u("3RD"), 8, u("0"), u(""), u("2024/25")};
    const auto rsWahl = render::VorlagenWahl(rs);
    ASSERT_TRUE(rsWahl);
    const QString satz = u("Wahlunterricht Italienisch : Note ungenügend.");
    for (const auto& [e, w] : {*svs, std::make_pair(rs, *rsWahl)})
        for (const char* ende : {"}", "\\par}", "\\pard\\par}"}) {
            SCOPED_TRACE((e.schulart + u(" ") + u(ende)).toStdString());
            const bool realschule = e.schulart == u("RS");
            const render::Vorlage& v = *tabelle().finde(w.vorlagenname);
            const KartenOrdnung o = inKartenOrdnung(v, w, e);
            auto& fall = realschule ? geteilterFall(e, o.codes, o.namen, QString(o.codes.size(), u'2'), u("RK"), {u("I")})
                                    : geteilterFall(e, o.codes, o.namen);
            ASSERT_TRUE(fall.bereit);
            fall.g.ZeugnisTeile[8] = u("J");
            fall.g.ZeugnisTeile[14] = u("J");
            if (realschule) {
                // A graded elective without a line: its sentence follows the lower text.
                fall.g.AktSchueler.setText(SchuelerSatz::WAHLFACH1, u("I"));
                fall.g.ZeugnisTeile[5] = u("6");
            }
            const QByteArray rtf = QByteArray("{\\rtf1\\ansi Tara liest gern.\\par\\trowd\\cellx2000\\cellx4000 "
                                              "Lesen\\cell sicher\\cell\\row")
                                   + ende;
            const QString stamm = BemerkungsdateiStamm(fall.g, 1);
            for (int i = 0; i < 3; ++i) {
                QFile datei(stamm + QString::number(i) + u(".RTF"));
                ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
                datei.write(rtf);
            }
            render::SpeicherDokument dok;
            render::ZeugnisSchritte schritte;
            QStringList nichtErstellt;
            schritte.nichtErstellt = &nichtErstellt;
            schritte.bemerkungen = render::Bemerkungen;
            QStringList zellen;
            QString text;
            QString nachTabelle; // what stands before the sentence: the table's last cell, one break
            schritte.ausgabe = [&](render::ZeugnisKontext& k, qint16&) {
                const richtext::TextFlow& f = k.dok.dokument().body();
                for (int t = 1; t <= f.tableCount(); ++t)
                    if (f.tableRows(t) == 1 && f.tableColumns(t) == 2 && f.cellText(t, 1, 1).trimmed() == u("Lesen"))
                        zellen << f.cellText(t, 1, 2);
                text = render::Vergleichstext(f.text());
                const QString roh = f.text();
                const qsizetype bei = roh.indexOf(u("Wahlunterricht"));
                nachTabelle = bei < 0 ? QString() : roh.mid(bei - 7, 7);
                return true;
            };
            qint16 abbruch = 0;
            const auto status = render::ZeugnisDrucken(fall.g, 2, 1, abbruch, dok, schritte);
            ASSERT_EQ(int(status), int(render::ZeugnisStatus::Gefuellt)) << nichtErstellt.join(u(" | ")).toStdString();
            EXPECT_EQ(zellen, QStringList(realschule ? 2 : 3, u("sicher")));
            if (realschule) {
                EXPECT_TRUE(text.contains(u("sicher ") + satz)) << text.toStdString();
                // The sentence begins the paragraph after the table: no empty one between.
                EXPECT_EQ(nachTabelle, u("sicher\n"));
            }
        }
}

// The Realschule card's one remark cell holds the upper and the lower remark and, after the
// teacher's lower text, the computed sentence of a graded elective without a line of its own:
// remarks of one to three paragraphs, their files ending with "\par" or not. Read back from
// the card's PDF, every paragraph and the sentence stand on lines of their own.
TEST(Karteninhalt, RealschulzelleHaeltAbsaetzeUndSatzGetrennt)
{
    if (QStandardPaths::findExecutable(u("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext fehlt";
    ScriptedDialogsGuard dialoge;
    QTemporaryDir ablage;
    ASSERT_TRUE(ablage.isValid());
    const render::VorlagenEingabe e{u("RS"), u("FORM_"), u("J"), u("3RD"), 8, u("0"), u(""), u("2024/25")};
    const auto w = render::VorlagenWahl(e);
    ASSERT_TRUE(w && w->dreiBemerkBloecke);
    const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
    const KartenOrdnung o = inKartenOrdnung(v, *w, e);
    ASSERT_GT(o.codes.indexOf(u("I")), -1);
    const QStringList oben{u("Tara liest gern."), u("Sie rechnet sicher."), u("Sie singt im Chor.")};
    const QStringList unten{u("Sie malt gern."), u("Sie turnt im Verein."), u("Sie hilft anderen.")};
    const QString satz = u("Wahlunterricht Italienisch : Note ungenügend.");
    int gemacht = 0;
    for (int n = 1; n <= 3; ++n)
        for (const bool parAmEnde : {false, true}) {
            SCOPED_TRACE(u("%1 Absätze, %2").arg(n).arg(parAmEnde ? u("mit \\par am Ende") : u("ohne")).toStdString());
            auto& fall = geteilterFall(e, o.codes, o.namen, QString(o.codes.size(), u'2'), u("RK"), {u("I")});
            ASSERT_TRUE(fall.bereit);
            fall.g.AktSchueler.setText(SchuelerSatz::WAHLFACH1, u("I"));
            fall.g.ZeugnisTeile[5] = u("6");
            fall.g.ZeugnisTeile[8] = u("J");
            fall.g.ZeugnisTeile[14] = u("J");
            const auto schreiben = [&](int feld, const QStringList& absaetze) {
                const QByteArray rtf = "{\\rtf1\\ansi " + absaetze.mid(0, n).join(u("\\par ")).toLatin1()
                                       + (parAmEnde ? "\\par}" : "}");
                QFile datei(BemerkungsdateiStamm(fall.g, 1) + QString::number(feld) + u(".RTF"));
                return datei.open(QIODevice::WriteOnly) && datei.write(rtf) == rtf.size();
            };
            ASSERT_TRUE(schreiben(1, oben) && schreiben(0, unten));
            const QString pdf = ablage.filePath(u("karte.pdf"));
            const PdfKarte karte = alsPdfGelesen(fall.g, pdf);
            ASSERT_EQ(int(karte.status), int(render::ZeugnisStatus::Gefuellt))
                << karte.nichtErstellt.join(u(" | ")).toStdString();
            ++gemacht;
            if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !bilder.isEmpty() && n == 3 && parAmEnde)
                QFile::copy(pdf, bilder + u("/rs_zelle_%1.pdf").arg(QString(w->vorlagenname).remove(u(".rtf"))));
            const QString& text = karte.text;
            const QStringList& zeilen = karte.zeilen;
            for (const QString& absatz : oben.mid(0, n) + unten.mid(0, n) + QStringList{satz})
                EXPECT_TRUE(zeilen.contains(absatz)) << absatz.toStdString() << "\n" << text.toStdString();
        }
    EXPECT_EQ(gemacht, 6);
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
        // The head of page 2 is the header of the pages after the first, filled; the block
        // card has none, and neither card has it among its text.
        EXPECT_FALSE(r.text.contains(u("Seite 2 zum"))) << r.text.toStdString();
        EXPECT_EQ(r.kopf.contains(u("Seite 2 zum Übertrittszeugnis für Jonas Ott, geboren am ")), !a.bloecke)
            << r.kopf.toStdString();
        EXPECT_EQ(r.kopf.trimmed().isEmpty(), a.bloecke) << r.kopf.toStdString();
        EXPECT_EQ(r.seiten, a.seiten);
    }
}

// ---------------------------------------------------------------- a class run

// Three classes of a primary and middle school, the first with a class name of blanks; one
// pupil of the first class has a leaving report on the table "000", which no template fits, one
// of the second class grades on a table the data set lacks. A run over every class makes every
// other card and names them, each with his class whole, in the list of cards not made and its
// file.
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
        {"8b", "Gast", "J", "X88"},
    };
    const QStringList ohneKarte{u("Brandt"), u("Gast")};
    for (const char* k : {"Ü-Kl 7/8", "8b", "9a"})
        b.klasse(u(k), u(k) == u("9a") ? 9 : 8)->setText(KlassenSatz::K_LEITUNG, u("Berger"));
    for (const Schueler& x : schueler) {
        SchuelerSatz* p = b.schueler(u(x.klasse), u(x.name), u("Kim"), u("W"));
        p->setText(SchuelerSatz::FORMULAR, u("FORM_"));
        p->setText(SchuelerSatz::RELIGION_ETHIK, u("RK"));
        p->setText(SchuelerSatz::BEKENNTNIS, u("RK"));
        p->setText(SchuelerSatz::GEBURTSDATUM, u("15122010"));
        QString z = DatensatzBauer::leereZeugnisdaten(QChar(x.art[0]), u(x.tabelle));
        // Brandt's table "000" has no subjects: he has no grades, so that only the choice of
        // his template fails.
        for (int i = 0; i < codes.size() && u(x.tabelle) != u("000"); ++i)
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

    QList<int> klassen;
    for (int i = 1; i <= g.KlVerzAnzahl; ++i)
        klassen << i;
    qint16 abbruch = 0;
    EXPECT_EQ(int(velto::test::PdfKlassenlauf(g, klassen, abbruch)), int(LaufEnde::Fertig));
    EXPECT_EQ(abbruch, 0);

    // Every other pupil's card as a PDF, in every class.
    QStringList pdfs;
    for (QDirIterator it(daten, {u("*.pdf")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        pdfs << QFileInfo(it.next()).fileName();
    for (const Schueler& x : schueler) {
        bool da = false;
        for (const QString& p : pdfs)
            da = da || p.contains(u(x.name));
        EXPECT_EQ(da, !ohneKarte.contains(u(x.name))) << x.name << " in " << pdfs.join(u(", ")).toStdString();
    }
    // Brandt and Gast alone in the list of cards not made, under their whole classes, with what
    // chose nothing and the table that is missing.
    QFile datei(render::NichtErstelltDatei(g));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QString liste = QString::fromUtf8(datei.readAll());
    EXPECT_TRUE(liste.contains(u(", Klasse Ü-Kl 7/8:\r\nÜ-Kl 7/8 Brandt, Kim: kein Zeugnis – es konnte keine "
                                 "Zeugnisvorlage zugeordnet werden (Zeugnisart „E“, Fächerspiegel „000“")))
        << liste.toStdString();
    EXPECT_TRUE(liste.contains(u(", Klasse 8b:\r\n8b Gast, Kim: kein Zeugnis – der Fächerspiegel „X88“ fehlt in FspSt.DAT, "
                                 "die Schülerin hat aber Noten auf Platz 1 bis 11")))
        << liste.toStdString();
    EXPECT_EQ(liste.count(u(": kein Zeugnis")), 2) << liste.toStdString();
}

// ---------------------------------------------------------------- electives named in remarks

// One pupil of a generated class: his electives (WAHLFACH1 to 4, three characters each, all
// elective lessons with a grade), their grades, the kind of his card and his own lower remark
// ("": the card computes it; "-": his own, but no file).
struct Wahlschueler {
    const char* name;
    const char* art;
    const char* wahlfaecher;
    const char* noten;
    const char* bemerkung;
};

const QMap<QString, QString> wahlNamen{{u("Chr"), u("Chor")}, {u("Sch"), u("Schach")}, {u("Spw"), u("Sportwahlfach")}};

// A data set of one class for the choice `e`, its subject table in the card's order, the
// electives Chor, Schach and Sportwahlfach marked with a grade, and the pupils; their own lower
// remarks written as remark files. The program folder is the built one.
struct Wahlklasse {
    QTemporaryDir dir;
    VlGlobal g;
    QString klasse;
    bool bereit = false;

    Wahlklasse(const render::VorlagenEingabe& e, const QList<Wahlschueler>& schueler)
    {
        const auto w = render::VorlagenWahl(e);
        const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
        KartenOrdnung o = inKartenOrdnung(v, *w, e);
        QMap<QString, QString> namen = o.namen;
        namen.insert(wahlNamen);
        const QStringList wahl = wahlNamen.keys();
        DatensatzBauer b;
        schuleBauen(b, e, o.codes, namen, QSet<QString>(wahl.cbegin(), wahl.cend()));
        klasse = QStringLiteral("%1a").arg(e.stufe);
        b.klasse(klasse, e.stufe)->setText(KlassenSatz::K_LEITUNG, u("Berger"));
        for (const Wahlschueler& x : schueler) {
            SchuelerSatz* p = b.schueler(klasse, u(x.name), u("Jörg"), u("M"));
            p->setText(SchuelerSatz::FORMULAR, e.formular);
            p->setText(SchuelerSatz::RELIGION_ETHIK, u("RK"));
            p->setText(SchuelerSatz::BEKENNTNIS, u("RK"));
            p->setText(SchuelerSatz::EIGNUNG5, e.eignung5);
            p->setText(SchuelerSatz::GEBURTSDATUM, u("15122010"));
            for (int i = 0; i < 4; ++i)
                p->setText(wahlfach[i], u(x.wahlfaecher).mid(3 * i, 3));
            QString z = DatensatzBauer::leereZeugnisdaten(QChar(x.art[0]), e.code);
            for (int i = 0; i < o.codes.size() && i < 30; ++i)
                z[4 + i] = QChar(u'1' + i % 6);
            p->setText(SchuelerSatz::ZEUGNISDATEN, z);
            p->setZeugnisdaten(SchuelerSatz::Z_NOTEN_WF, u(x.noten));
            p->setZeugnisdaten(SchuelerSatz::Z_EIGENEBEM1, u("J"));
            p->setZeugnisdaten(SchuelerSatz::Z_EIGENEBEM2, *x.bemerkung ? u("J") : u("N"));
        }
        TextListe liste;
        if (!schreibenUndLaden(b, dir.path(), g) || !SchuelerInListe(g, 1, liste))
            return;
        for (qint16 pos = 1; pos <= g.KlSchuelerAnz; ++pos) {
            const char* text = schueler.at(pos - 1).bemerkung;
            if (!SchuelerLesen(g, pos) || !*text || std::string(text) == "-")
                continue;
            QFile datei(BemerkungsdateiStamm(g, pos) + u("0.RTF"));
            if (!datei.open(QIODevice::WriteOnly))
                return;
            datei.write("{\\rtf1\\ansi " + u(text).toLatin1() + "}");
        }
        bereit = g.KlSchuelerAnz == schueler.size();
    }

    // Runs the PDF job over the class; false when the run did not end normally.
    bool pdfLauf()
    {
        qint16 abbruch = 0;
        return velto::test::PdfKlassenlauf(g, {1}, abbruch) == LaufEnde::Fertig && abbruch == 0;
    }

    // The PDF of the pupil at a list position ("" when there is none).
    QString pdf(qint16 pos)
    {
        TextListe liste;
        SchuelerInListe(g, 1, liste);
        SchuelerLesen(g, pos);
        const QString datei = render::PdfDatei(g, g.ZeugnisTeile[1], pos);
        return QFileInfo::exists(datei) ? datei : QString();
    }

    QString nichtErstellt()
    {
        QFile datei(render::NichtErstelltDatei(g));
        return datei.open(QIODevice::ReadOnly) ? QString::fromUtf8(datei.readAll()) : QString();
    }
};

// A card's PDF as a reader reads it, row by row as laid out: words broken at a line's end
// joined again, white space made single (a grade line reads "Chor ausreichend").
QString gelesen(const QString& pdf)
{
    QProcess p;
    p.start(u("pdftotext"), {u("-layout"), u("-enc"), u("UTF-8"), pdf, u("-")});
    p.waitForFinished(30000);
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.remove(QRegularExpression(u("[\\x{00AD}-][ \\t]*\\n[ \\t]*(?=\\p{Ll})")));
    return text.simplified();
}

// Classes of every school type whose own remarks name the electives with numbers and with
// other grades, a class run each: every graded elective stands on its card with its own grade,
// on its line or in the computed sentence, and the card holds no sentence of the program's
// wording with another grade; or the card is not made and the refusal names the elective.
TEST(Karteninhalt, KlassenlaufWahlfaecherInEigenenBemerkungen)
{
    if (QStandardPaths::findExecutable(u("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext fehlt";
    ScriptedDialogsGuard dialoge;
    RecordingPrinterGuard drucker;
    const QList<Wahlschueler> schueler = {
        {"Abel", "J", "Chr   SchSpw", "2 14", ""},
        {"Brandt", "J", "Spw", "4", "J\\'f6rg \\'fcbte im Wahlunterricht Sportwahlfach 5 neue St\\'fccke ein."},
        {"Cramer", "J", "ChrSch", "21", "Chor: befriedigend, Schach: gut."},
        {"Dorn", "J", "ChrSch", "32", "Chor: gut, Schach: sehr gut."},
        {"Eck", "J", "Chr", "2", "Wahlunterricht Chor : Note gut. -/-"},
        {"Falk", "J", "Chr", "2", "Wahlunterricht Chor : Note sehr gut."},
        {"Gross", "J", "ChrSchSpw", "521", "-"},
        {"Horn", "J", "SpwChr", "-6", "Wahlunterricht Sportwahlfach 2, Chor 6."},
    };
    // Abel's electives stand in places 1, 3 and 4.
    const render::VorlagenEingabe klassen[] = {
        {u("VS"), u("FORM_"), u("J"), u("3RD"), 8, u("0"), u(""), u("2024/25")},
        {u("VS"), u("FORM_"), u("J"), u("3RD"), 5, u("0"), u(""), u("2024/25")},
        {u("RS"), u("FORM_"), u("J"), u("3RD"), 7, u("0"), u(""), u("2024/25")},
        {u("GY"), u("GY_J_"), u("J"), u("3RD"), 8, u("0"), u(""), u("2024/25")},
    };
    int karten = 0, abgelehnt = 0;
    for (const render::VorlagenEingabe& e : klassen) {
        const auto w = render::VorlagenWahl(e);
        ASSERT_TRUE(w);
        SCOPED_TRACE((e.schulart + u(" ") + w->vorlagenname).toStdString());
        Wahlklasse k(e, schueler);
        ASSERT_TRUE(k.bereit);
        ASSERT_TRUE(k.pdfLauf());
        const QString liste = k.nichtErstellt();
        for (int i = 0; i < schueler.size(); ++i) {
            const Wahlschueler& x = schueler.at(i);
            SCOPED_TRACE(x.name);
            const QString pdf = k.pdf(qint16(i + 1));
            const QString refusal = liste.section(u(x.name) + u(", Jörg:"), 1).section(u("\r\n"), 0, 0);
            EXPECT_NE(pdf.isEmpty(), refusal.isEmpty()) << liste.toStdString();
            const QString text = pdf.isEmpty() ? QString() : gelesen(pdf);
            // VELTO_BILDER=<folder> keeps each card made there, to look at by hand.
            if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !bilder.isEmpty() && !pdf.isEmpty())
                QFile::copy(pdf, bilder + u("/") + e.schulart + u("_") + QFileInfo(pdf).fileName());
            for (int j = 0; j < int(qstrlen(x.noten)); ++j) {
                const QString name = wahlNamen.value(u(x.wahlfaecher).mid(3 * j, 3).trimmed());
                const QChar note = u(x.noten).at(j);
                if (name.isEmpty() || !note.isDigit())
                    continue;
                if (pdf.isEmpty()) {
                    ++abgelehnt;
                    continue;
                }
                // On its line ("Chor ausreichend", the line's name and grade as the reader
                // reads a row) or in the sentence, with its own grade and no other.
                const QString satz = wahlfachSatz(name, note, u(x.art));
                const bool zeile = text.contains(name + u(" ") + notenWort(note));
                EXPECT_TRUE(zeile || text.contains(satz)) << name.toStdString() << ": " << text.toStdString();
                static const QRegularExpression wortlaut(u("Wahlunterricht (\\S+) : Note ([^.]*)\\."));
                for (auto it = wortlaut.globalMatch(text); it.hasNext();) {
                    const auto m = it.next();
                    if (m.captured(1) == name) {
                        EXPECT_EQ(m.captured(2), notenWort(note)) << text.toStdString();
                    }
                }
            }
            if (!pdf.isEmpty())
                ++karten;
        }
        // Falk's own sentence in the program's wording gives Chor another grade: no card, and
        // the refusal names Chor.
        EXPECT_TRUE(k.pdf(6).isEmpty());
        EXPECT_TRUE(liste.contains(u("Falk, Jörg: kein Zeugnis"))) << liste.toStdString();
        EXPECT_TRUE(liste.section(u("Falk, Jörg:"), 1).section(u("\r\n"), 0, 0).contains(u("„Chor“")))
            << liste.toStdString();
        // Brandt's card, if made, gives Sportwahlfach its 4, never the 5 of his sentence.
        if (const QString pdf = k.pdf(2); !pdf.isEmpty()) {
            const QString text = gelesen(pdf);
            EXPECT_TRUE(text.contains(u("Sportwahlfach ausreichend"))
                        || text.contains(u("Wahlunterricht Sportwahlfach : Note ausreichend.")))
                << text.toStdString();
        }
    }
    EXPECT_GT(karten, 20);
    EXPECT_GT(abgelehnt, 0);
}

// A second run that refuses a pupil whose card the first run made leaves no older card of him
// under his card name: the file goes into the run's folder of older cards, the list of cards
// not made says so beside his refusal, and the other pupils' cards are made again.
TEST(Karteninhalt, AbgelehnterSchuelerBehaeltKeinAltesZeugnis)
{
    ScriptedDialogsGuard dialoge;
    RecordingPrinterGuard drucker;
    const render::VorlagenEingabe e{u("VS"), u("FORM_"), u("J"), u("3RD"), 8, u("0"), u(""), u("2024/25")};
    Wahlklasse k(e, {{"Abel", "J", "Chr", "2", ""}, {"Brandt", "J", "Chr", "3", ""}, {"Cramer", "J", "", "", ""}});
    ASSERT_TRUE(k.bereit);
    ASSERT_TRUE(k.pdfLauf());
    const QString brandt = k.pdf(2);
    ASSERT_FALSE(brandt.isEmpty());
    EXPECT_FALSE(k.pdf(1).isEmpty());
    EXPECT_FALSE(k.pdf(3).isEmpty());

    // Brandt now has a graded elective the subject file does not know: no card.
    TextListe liste;
    ASSERT_TRUE(SchuelerInListe(k.g, 1, liste));
    ASSERT_TRUE(SchuelerLesen(k.g, 2));
    k.g.AktSchueler.setText(SchuelerSatz::WAHLFACH2, u("Xyz"));
    k.g.AktSchueler.setZeugnisdaten(SchuelerSatz::Z_NOTEN_WF, u("32"));
    const qint16 datei = DateiOeffnen(k.g, ZeigerDatenPfad(k.g, ZeigerArt::DZSN), ModusWahlfrei, SchuelerSatz::Laenge);
    ASSERT_GT(datei, 0);
    ASSERT_TRUE(SatzSchreiben(k.g, datei, k.g.KlSchuelerSatzNr[2], k.g.AktSchueler));
    k.g.Dateien.schliessen(datei);
    QFile::remove(render::NichtErstelltDatei(k.g));
    ASSERT_TRUE(k.pdfLauf());
    EXPECT_FALSE(QFileInfo::exists(brandt));
    EXPECT_FALSE(k.pdf(1).isEmpty());
    EXPECT_FALSE(k.pdf(3).isEmpty());
    const QString text = k.nichtErstellt();
    EXPECT_TRUE(text.contains(u("8a Brandt, Jörg: kein Zeugnis mit der Vorlage ")));
    EXPECT_TRUE(text.contains(QRegularExpression(
        QRegularExpression::escape(u("„Xyz“ hat eine Note, aber die Fächerdatei kennt das Kürzel nicht: das Wahlfach 2 "
                                     "stünde nicht auf dem Zeugnis. Das frühere Zeugnis Zeugnisdokument_8a/%1 wurde in den "
                                     "Ordner Zeugnisdokument_8a/ältere_")
                                     .arg(QFileInfo(brandt).fileName()))
        + u("[-0-9_]+ verschoben\\."))))
        << text.toStdString();
    EXPECT_EQ(text.count(u("Das frühere Zeugnis")), 1) << text.toStdString();
}

// A pupil whose card is refused for what is his own stops his card alone. In a class of three
// whose first run made every card, the second's remark file becomes one the rich-text layer
// refuses when it is read (too long, too costly) or one that makes his filled card refused for
// the output (too costly, too long to draw): the run goes to its end and makes the first and
// third cards again, names him with the real cause in its list of cards not made, and moves
// his older card aside. The same card alone (a preview button, a single card) keeps its message.
TEST(Karteninhalt, AbgelehnterSchuelerHaeltDenLaufNichtAuf)
{
    ScriptedDialogsGuard dialoge;
    RecordingPrinterGuard drucker;
    const QByteArray zeilen = QByteArray("x\\line ").repeated(10000);
    struct Fall {
        const char* was;
        QByteArray rtf;     // the body of his remark file
        bool beimLesen;     // refused when the file is read, else when the card is output
        const char* grund;  // the start of the rich-text layer's refusal
        bool pipe = false;  // a named pipe stands at the remark file's name, named in the refusal
    };
    const Fall faelle[] = {
        {"zu lang beim Lesen", QByteArray("x\\line ").repeated(150000), true, "Der Text ist zu lang"},
        {"zu aufwendig beim Lesen", QByteArray("{\\i y}{\\b x}").repeated(14999) + "{\\i y}", true,
         "Der Text ist zu aufwendig gestaltet"},
        {"zu aufwendig bei der Ausgabe", "\\fs48 " + zeilen, false, "Der Text ist zu aufwendig gestaltet"},
        {"zu lang bei der Ausgabe", "\\fs64 " + zeilen, false, "Der Text ist zu lang"},
        // Never a field nobody filled: what stands there is named.
        {"eine benannte Pipe", {}, true, "Die Datei ", true},
    };
    const render::VorlagenEingabe e{u("VS"), u("FORM_"), u("J"), u("3RD"), 8, u("0"), u(""), u("2024/25")};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Wahlklasse k(e, {{"Abel", "J", "Chr", "2", ""}, {"Brandt", "J", "", "", "-"}, {"Cramer", "J", "", "", ""}});
        ASSERT_TRUE(k.bereit);
        ASSERT_TRUE(k.pdfLauf());
        const QString brandt = k.pdf(2);
        ASSERT_FALSE(brandt.isEmpty());

        const QString bemerkung = BemerkungsdateiStamm(k.g, 2) + u("0.RTF");
        if (f.pipe) {
            QFile::remove(bemerkung);
            ASSERT_EQ(::mkfifo(QFile::encodeName(bemerkung).constData(), 0644), 0);
        } else {
            QFile datei(bemerkung);
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
            datei.write("{\\rtf1\\ansi " + f.rtf + "}");
            datei.close();
        }
        QFile::remove(render::NichtErstelltDatei(k.g));
        // The others' cards of the first run go, so that the second run shows it made them.
        for (const qint16 pos : {1, 3})
            ASSERT_TRUE(QFile::remove(k.pdf(pos)));
        dialoge->clear();
        EXPECT_TRUE(k.pdfLauf());
        EXPECT_FALSE(k.pdf(1).isEmpty());
        EXPECT_FALSE(k.pdf(3).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(brandt));
        const QString liste = k.nichtErstellt();
        const QString ursache = f.beimLesen ? u("die Bemerkungsdatei %1 kann nicht gelesen werden: ").arg(QFileInfo(bemerkung).fileName())
                                            : u("das Zeugnis kann nicht ausgegeben werden: ");
        const QString zeile = liste.section(u("\r\n8a Brandt, Jörg: "), 1).section(u("\r\n"), 0, 0);
        EXPECT_TRUE(zeile.startsWith(u("kein Zeugnis – ") + ursache + u(f.grund))) << liste.toStdString();
        EXPECT_TRUE(zeile.contains(QRegularExpression(
            QRegularExpression::escape(u(" Das frühere Zeugnis Zeugnisdokument_8a/%1 wurde in den Ordner "
                                         "Zeugnisdokument_8a/ältere_")
                                         .arg(QFileInfo(brandt).fileName()))
            + u("[-0-9_]+ verschoben\\.$"))))
            << liste.toStdString();
        EXPECT_EQ(liste.count(u(": kein Zeugnis")), 1) << liste.toStdString();
        if (f.pipe) {
            EXPECT_TRUE(zeile.contains(u("keine gewöhnliche Datei, sondern eine benannte Pipe"))) << liste.toStdString();
        }
        // Told once, in the list at the end of the run.
        EXPECT_EQ(dialoge->messages().size(), 1);
        EXPECT_TRUE(!dialoge->messages().isEmpty() && dialoge->messages().last().text.contains(zeile));
        // VELTO_BILDER=<folder> keeps there what the user sees at the end of the run, and the
        // first card, to look at by hand.
        if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !bilder.isEmpty() && !dialoge->messages().isEmpty()) {
            QFile text(bilder + u("/%1.txt").arg(u(f.was).replace(QLatin1Char(' '), QLatin1Char('_'))));
            if (text.open(QIODevice::WriteOnly))
                text.write(dialoge->messages().last().text.toUtf8());
            QFile::copy(k.pdf(1), bilder + u("/") + QFileInfo(k.pdf(1)).fileName());
        }

        // Alone, the card stops with its message, as a failed print where the output refuses it.
        TextListe schueler;
        ASSERT_TRUE(SchuelerInListe(k.g, 1, schueler));
        ASSERT_TRUE(SchuelerLesen(k.g, 2));
        k.g.zustand<Stapeldruck>().DruckLaeuft = -1;
        dialoge->clear();
        const render::ZeugnisJobErgebnis allein = render::ZeugnisJob(k.g, 2, 2);
        EXPECT_FALSE(allein.erledigt);
        ASSERT_FALSE(dialoge->messages().isEmpty());
        const MessageRequest m = dialoge->messages().at(0);
        EXPECT_EQ(m.icon, MsgIcon::Critical);
        if (f.beimLesen) {
            EXPECT_EQ(allein.abbruch, -1);
            EXPECT_TRUE(m.text.startsWith(u("Bemerkungsdatei ") + bemerkung + u(" kann nicht gelesen werden!\r\n") + u(f.grund)))
                << m.text.toStdString();
        } else {
            EXPECT_EQ(k.g.zustand<Stapeldruck>().DruckLaeuft, 0);
            EXPECT_TRUE(m.text.startsWith(u("Fehler beim Druck\r\n") + u(f.grund))) << m.text.toStdString();
        }
    }
}

} // namespace

// Legasthenie or LRS ticked beside a code held whole on bytes 47-49 (an import's: WIK, TE,
// whose cut letters WI and T are other subjects), on every kind of card that prints compulsory
// electives: where the course field names the row (Mittelschule, special school) the tick
// keeps the flag and the code, and the card prints the code's subject with its grade and no
// grade beside WI or T; elsewhere the tick is refused and the record keeps every byte.
TEST(Karteninhalt, KennzeichenNebenGanzemKuerzel)
{
    ScriptedDialogsGuard dialoge;
    const QMap<QString, QString> namen{{u("T"), u("Zeichentechnik")}, {u("TE"), u("Technik")},
                                       {u("WI"), u("Wirtschaft")}, {u("WIK"), u("Wirtschaft und Kommunikation")}};
    int karten = 0, verweigert = 0;
    for (const auto& [art, ew] : wahlpflichtKartenArten()) {
        const auto& [e, w] = ew;
        KartenOrdnung o = wahlpflichtOrdnung(e, w);
        for (auto it = namen.cbegin(); it != namen.cend(); ++it)
            o.namen.insert(it.key(), it.value());
        const bool kursfeld = WpflKursfeldNenntViertes(e.schulart);
        if (zweigkarte(art) && w.zweigzeilen < 2)
            continue; // the line kept for art or music leaves the fourth row no line
        for (const char* zeile : {"WIK", "TE0"})
            for (const ZTeil flagge : {SchuelerSatz::Z_LEGASTHENIE, SchuelerSatz::Z_LRS}) {
                const QString code = u(zeile).remove(u'0');
                SCOPED_TRACE((art + u(" ") + code + u(" ") + WpflKennzeichenName(flagge)).toStdString());
                auto& fall = geteilterFall(e, o.codes, o.namen);
                ASSERT_TRUE(fall.bereit);
                SchuelerSatz& s = fall.g.AktSchueler;
                s.setZeugnisdaten(SchuelerSatz::Z_NOTEN_WPFL, u("            ") + u(zeile) + u("3"));
                s.setText(SchuelerSatz::WAHLPFLICHTF4, QString());
                const QByteArray vorher = s.roh();
                const QString fehler = WpflKennzeichenSetzen(s, flagge, true, WpflSchule(kursfeld ? QStringLiteral("VS") : QString()));
                // TE leaves byte 49 free: LRS goes there as it always did.
                const bool aufBuchstabe = code == u("WIK") || flagge.pos == SchuelerSatz::Z_LEGASTHENIE.pos;
                if (!kursfeld && aufBuchstabe) {
                    EXPECT_TRUE(fehler.contains(u("„%1“").arg(code))) << fehler.toStdString();
                    EXPECT_EQ(s.roh(), vorher);
                    ++verweigert;
                    continue;
                }
                ASSERT_EQ(fehler, QString());
                EXPECT_EQ(s.zeugnisdaten(flagge), u("1"));
                fall.g.ZeugnisTeile[4] = s.zeugnisdaten(SchuelerSatz::Z_NOTEN_WPFL);
                EXPECT_EQ(WpflViertesGelesen(fall.g.ZeugnisTeile[4], render::ViertesKurs(fall.g)).code, code);
                if (!zweigkarte(art))
                    continue; // a Gymnasium or Realschule card prints no fourth row
                const Ergebnis r = rendern(fall.g, 1, true);
                ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << warntWieDieKarte(fall.g, r).toStdString();
                EXPECT_EQ(aufDerKarte(r, namen.value(code), u'3'), QString()) << r.text.toStdString();
                for (const auto& [fach, n] : r.paare)
                    if (fach == namen.value(u("WI")) || fach == namen.value(u("T")))
                        EXPECT_TRUE(render::NurStriche(n)) << fach.toStdString() << " " << n.toStdString();
                ++karten;
            }
    }
    EXPECT_GT(karten, 0);
    EXPECT_GT(verweigert, 0);
}

// A graded compulsory elective whose subject the form has a named line for, which the pupil's
// table leaves without a grade (Französisch "-", Informationstechnologie blank on the
// Realschule card, Französisch on the Gymnasium's): its grade stands on that line and its
// elective line is left empty, as for a pupil whose table gives the subject its grade, so the
// card names the subject once and no window is left to settle a refusal; with a grade on the
// table's line too, the subject is graded twice and refused naming both lines.
TEST(Karteninhalt, WahlpflichtfachAufSeinerFestenZeile)
{
    ScriptedDialogsGuard dialoge;
    int gemacht = 0, abgelehnt = 0;
    for (const auto& [art, ew] : wahlpflichtKartenArten()) {
        const auto& [e, w] = ew;
        if (zweigkarte(art))
            continue;
        for (const char* code : {"F", "IT"})
            for (const QChar tisch : {u'-', u' ', u'3'}) {
                KartenOrdnung o = wahlpflichtOrdnung(e, w);
                const int zeile = int(o.codes.indexOf(u(code))) + 1;
                if (zeile < 2)
                    continue; // no such line on this form
                if (tisch == u' ')
                    o.codes[zeile - 1] = QString();
                const QString name = o.namen.value(u(code));
                SCOPED_TRACE((art + u(" / ") + u(code) + u(" / Fächerspiegel „") + tisch + u("“")).toStdString());
                auto& fall = geteilterFall(e, o.codes, o.namen);
                ASSERT_TRUE(fall.bereit);
                fall.g.ZeugnisTeile[3][zeile - 1] = tisch == u' ' ? u'-' : tisch;
                fall.g.ZeugnisTeile[4] = u(code).leftJustified(3, u' ') + u("2            ");
                const Ergebnis r = rendern(fall.g, 1, true, u("festezeile_%1_%2.pdf").arg(gemacht + abgelehnt).arg(u(code)));
                const QString meldung = warntWieDieKarte(fall.g, r);
                if (tisch == u'3') {
                    ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::FaecherUnpassend)) << r.text.toStdString();
                    EXPECT_TRUE(meldung.contains(u("steht auf zwei Zeilen des Zeugnisses"))
                                && meldung.contains(u("%1 (Platz %2 des Fächerspiegels)").arg(u(code)).arg(zeile))
                                && meldung.contains(u("%1 (Platz 1 der Wahlpflichtfächer)").arg(u(code))))
                        << meldung.toStdString();
                    ++abgelehnt;
                    continue;
                }
                ASSERT_EQ(int(r.status), int(render::ZeugnisStatus::Gefuellt)) << meldung.toStdString();
                int zeilen = 0;
                for (const auto& [fach, n] : r.paare)
                    zeilen += fach == name ? 1 : 0;
                EXPECT_EQ(zeilen, 1) << r.text.toStdString();
                EXPECT_TRUE(r.paare.contains(qMakePair(name, notenWort(u'2')))) << r.text.toStdString();
                ++gemacht;
            }
    }
    EXPECT_GT(gemacht, 0);
    EXPECT_GT(abgelehnt, 0);
}
