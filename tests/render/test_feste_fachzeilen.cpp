// Every template that puts grades beside subject names of its own (the named subjects of the
// Gymnasium and Realschule cards, the grade table of the primary and special-school cards, the
// religion line of the others): a pupil whose subject table is in the card's order gets each
// grade beside its own subject, read back from the filled card; the same pupil with two lines
// of the table swapped gets no card and a message naming a swapped subject. Once on a class
// generated for every row of the template choice that leads to such a template, and once on
// every pupil of the demo data sets.
#include "GuiUmgebung.h"
#include "entry/DemoUmgebung.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/testing/DatensatzBauer.h"
#include "records/VlGlobal.h"
#include "render/ZeugnisDrucken.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/Texte.h"
#include "render/Vorlagen.h"
#include "render/Zeugnistexte.h"
#include "reporttext/Nachschlagen.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <map>

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

const render::VorlagenTabelle& tabelle()
{
    static const auto t = render::ladeVorlagenTabelle(qEnvironmentVariable("VELTO_SOURCE_DIR")
                                                       + u("/data/program/Zeugnisse/Vorlagen.txt"));
    return *t;
}

// The card's wording of the grade table of the per-field cards, lines 3 to 8.
const QStringList notenTabellenNamen = {u("Mathematik"), u("Heimat- und Sachunterricht"), u("Werken und Gestalten"),
                                        u("Kunst"), u("Musik"), u("Sport")};

// A printed subject name without the confession and footnote marks beside it.
QString ohneZusatz(QString s)
{
    static const QRegularExpression zusatz(QStringLiteral("\\s*(\\([^)]*\\)|\\*+)\\s*$"));
    s = s.trimmed();
    for (QString vorher; vorher != s;) {
        vorher = s;
        s.remove(zusatz);
    }
    return s.trimmed();
}

// The subject and grade pairs of the card's grade tables (rows of two pairs each).
QList<QPair<QString, QString>> kartenPaare(const richtext::TextFlow& f)
{
    QList<QPair<QString, QString>> paare;
    for (int t = 1; t <= f.tableCount(); ++t) {
        if (f.tableColumns(t) != 4)
            continue;
        for (int r = 1; r <= f.tableRows(t); ++r)
            for (int c = 1; c <= 3; c += 2)
                paare << qMakePair(ohneZusatz(f.cellText(t, r, c)), f.cellText(t, r, c + 1).trimmed());
    }
    return paare;
}

QString notenWort(QChar n)
{
    static const char* const worte[] = {"sehr gut", "gut", "befriedigend", "ausreichend", "mangelhaft", "ungenügend"};
    return u(worte[n.digitValue() - 1]);
}

// What one rendering of the current pupil gave.
struct Ergebnis {
    render::ZeugnisStatus status = render::ZeugnisStatus::Abgebrochen;
    render::VorlagenWahlErgebnis wahl;
    QList<QPair<QString, QString>> paare;
    QStringList nichtErstellt;
};

Ergebnis rendern(VlGlobal& g, qint16 pos)
{
    Ergebnis e;
    render::SpeicherDokument dok;
    render::ZeugnisSchritte s;
    s.nichtErstellt = &e.nichtErstellt;
    QStringList hinweise;
    s.hinweisSammlung = &hinweise;
    s.ausgabe = [&](render::ZeugnisKontext& k, qint16&) {
        e.paare = kartenPaare(k.dok.dokument().body());
        return true;
    };
    qint16 abbruch = 0;
    e.status = render::ZeugnisDrucken(g, 2, pos, abbruch, dok, s);
    e.wahl = render::VorlagenWahl(render::VorlagenEingabe{
                                      g.AktSchule.text(SchulSatz::S_SCHULART).trimmed(), g.AktSchueler.wert(SchuelerSatz::FORMULAR),
                                      g.ZeugnisTeile[1], g.ZeugnisTeile[2], g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE),
                                      g.AktSchueler.text(SchuelerSatz::EIGNUNG5), g.AktKlasse.text(KlassenSatz::K_ART),
                                      g.AktSchule.text(SchulSatz::S_SCHULJAHR)})
                     .value_or(render::VorlagenWahlErgebnis{});
    return e;
}

QString berichtsName(VlGlobal& g, const QString& code)
{
    const int pos = FachIndex(g, code);
    if (pos < 1)
        return code.trimmed();
    QString z1, z2;
    render::FachBezeichnung(g, pos, g.ZeugnisTeile[1], z1, z2);
    return z1.trimmed();
}

// The fixed lines of the chosen card: per line from 1 on, the name the card prints there for
// a pupil whose subject table has `codes` (empty where the line takes its name from the table,
// which the card then prints). Empty when the card has no fixed lines.
QStringList festeZeilen(VlGlobal& g, const render::Vorlage& v, const render::VorlagenWahlErgebnis& w,
                        const QStringList& codes)
{
    const bool eth = g.AktSchueler.text(SchuelerSatz::RELIGION_ETHIK).trimmed() == u("Eth");
    const QString religion = berichtsName(g, eth ? u("Eth") : u("Rel"));
    QStringList namen;
    if (!v.faecher.isEmpty()) {
        for (const QString& f : v.faecher)
            namen << ohneZusatz(QString(f).remove(QRegularExpression(u("«[^»]*»"))));
    } else if (!w.dreiBemerkBloecke && w.notenMarken && !v.ohneNoten) {
        const QString dritter = g.ZeugnisTeile[2].mid(2, 1);
        const QString deutsch = g.AktSchule.text(SchulSatz::S_SCHULART).trimmed() == u("VS")
                                    ? (dritter == u("Z") ? u("DZ") : u("D"))
                                    : (g.AktSchueler.text(SchuelerSatz::AUSBILDUNGSR).trimmed().size() == 3 ? u("DZ") : u("D"));
        namen << religion << berichtsName(g, deutsch) << notenTabellenNamen;
    } else if (w.dreiBemerkBloecke && w.fachzeilen > 0) {
        const QString c1 = codes.value(0).trimmed();
        namen << (c1 == u("R/E") ? religion : berichtsName(g, c1));
        for (int i = 2; i <= w.fachzeilen; ++i)
            namen << berichtsName(g, codes.value(i - 1));
    }
    return namen;
}

// The failures of a card against the pupil's table and grades, empty when each graded subject
// of a fixed line stands beside its own name with its grade.
QStringList paarFehler(VlGlobal& g, const render::Vorlage& v, const Ergebnis& e, const QStringList& codes)
{
    QStringList fehler;
    const QStringList namen = festeZeilen(g, v, e.wahl, codes);
    const QString noten = g.ZeugnisTeile[3];
    for (int i = 1; i <= namen.size() && i <= codes.size(); ++i) {
        const QChar n = i <= noten.size() ? noten.at(i - 1) : QChar();
        if (codes.at(i - 1).trimmed().isEmpty() || n < QLatin1Char('1') || n > QLatin1Char('6'))
            continue;
        const QString fach = namen.at(i - 1);
        bool gefunden = false;
        for (const auto& [name, note] : e.paare)
            gefunden = gefunden || (name == fach && (note == QString(n) || note == notenWort(n)));
        if (!gefunden) {
            QStringList neben;
            for (const auto& [name, note] : e.paare)
                if (name == fach)
                    neben << note;
            fehler << QStringLiteral("%1 (%2, Platz %3) ohne die Note %4; daneben steht: %5")
                          .arg(fach, codes.at(i - 1).trimmed())
                          .arg(i)
                          .arg(n)
                          .arg(neben.isEmpty() ? u("keine Zeile") : neben.join(u(", ")));
        }
    }
    return fehler;
}

// Two slots of the table to swap so that a fixed line gets another subject: lines 2 and 3 of
// the named subjects and the grade table; on the other cards the religion line and the first
// later slot whose subject it does not stand for.
std::pair<int, int> tausch(const render::Vorlage& v, const render::VorlagenWahlErgebnis& w, const QStringList& codes)
{
    if (!v.faecher.isEmpty() || !w.dreiBemerkBloecke)
        return {2, 3};
    for (int k = 2; k <= codes.size(); ++k) {
        const QString c = codes.at(k - 1).trimmed();
        if (!c.isEmpty() && !v.fachcodes.value(0).contains(c, Qt::CaseInsensitive))
            return {1, k};
    }
    return {1, 2};
}

// ---------------------------------------------------------------- generated classes

// One choice of the template table for every template with fixed lines and every kind of row
// leading to it (lines of its own, grade table or not).
std::map<QString, render::VorlagenEingabe> jedeFesteVorlage()
{
    std::map<QString, render::VorlagenEingabe> faelle;
    const QStringList gyFormen = {u("GYNJ_"), u("GYNZ_"), u("GY_Z_"), u("GY_J_")};
    for (const QString& schulart : {u("GY"), u("RS"), u("VS"), u("SVS")})
        for (const QString& art : {u("J"), u("Z"), u("U"), u("A"), u("E")})
            for (const QString& code : {u("3RD"), u("3RZ"), u("SLB"), u("SSB"), u("SSH"), u("SKB"), u("SGB"), u("SGW")})
                for (int stufe = 10; stufe >= 1; --stufe) // the highest grade a row takes first
                    for (const QString& e5 : {u("0"), u("1")})
                        for (const QString& kart : {u(""), u("MK"), u("PK"), u("UE"), u("EX")})
                            for (const QString& jahr : {u("2024/25"), u("2013/14")})
                                for (const QString& form : schulart == u("GY") ? gyFormen : QStringList{u("FORM_")}) {
                                    const render::VorlagenEingabe e{schulart, form, art, code, stufe, e5, kart, jahr};
                                    const auto w = render::VorlagenWahl(e);
                                    if (!w)
                                        continue;
                                    const render::Vorlage* v = tabelle().finde(w->vorlagenname);
                                    if (!v || !render::hatFesteFachzeilen(*v))
                                        continue;
                                    const QString schluessel = QStringLiteral("%1 %2%3 %4").arg(w->vorlagenname)
                                                                   .arg(w->dreiBemerkBloecke ? 'B' : 'F')
                                                                   .arg(w->notenMarken ? 'N' : '-')
                                                                   .arg(w->fachzeilen);
                                    faelle.emplace(schluessel, e);
                                }
    return faelle;
}

// A data set of one class with one pupil for the choice, written through the fixture builder
// and loaded; the subject table lists `codes` by slot, each with a grade of its own.
struct Fall {
    QTemporaryDir dir;
    VlGlobal g;
    bool bereit = false;

    Fall(const render::VorlagenEingabe& e, const QStringList& codes, const QMap<QString, QString>& namen)
    {
        DatensatzBauer b;
        SchulSatz& s = b.schule();
        s.setText(SchulSatz::S_SCHULART, e.schulart);
        s.setText(SchulSatz::S_SCHULJAHR, e.schuljahr);
        s.setText(SchulSatz::S_ZEUGNISDATUM, u("29072025"));
        s.setText(SchulSatz::S_AMTL_BEZ1, u("Schule am Anger"));
        int nr = 10;
        for (auto it = namen.cbegin(); it != namen.cend(); ++it)
            b.fach(QString::number(nr++), it.key(), it.value());
        b.faecherspiegel(u("000"), u("ohne Fächer"), {});
        b.faecherspiegel(e.code, u("Tabelle"), codes);
        ZFormSatz& f = b.formular(e.formular, u("Formular"));
        f.setZahl(ZFormSatz::ZF_FAECHERZEILEN, e.schulart == u("GY") ? 18 : 28);
        f.setZahl(ZFormSatz::ZF_ZEICHEN_FACH, 30);
        f.setZahl(ZFormSatz::ZF_ZEICHEN_NOTE, 15);
        f.setZahl(ZFormSatz::ZF_BEM_OBEN, 4);
        f.setZahl(ZFormSatz::ZF_BEM_UNTEN, 3);
        KlassenSatz* k = b.klasse(u("K1"), e.stufe);
        k->setText(KlassenSatz::K_ART, e.klassenart);
        k->setText(KlassenSatz::K_LEITUNG, u("Berger"));
        SchuelerSatz* p = b.schueler(u("K1"), u("Ott"), u("Jonas"), u("M"));
        p->setText(SchuelerSatz::FORMULAR, e.formular);
        p->setText(SchuelerSatz::RELIGION_ETHIK, u("RK"));
        p->setText(SchuelerSatz::BEKENNTNIS, u("RK"));
        p->setText(SchuelerSatz::EIGNUNG5, e.eignung5);
        p->setText(SchuelerSatz::AUSBILDUNGSR, u("LB"));
        p->setText(SchuelerSatz::GEBURTSDATUM, u("15122010"));
        QString z = DatensatzBauer::leereZeugnisdaten(e.art.at(0), e.code);
        for (int i = 0; i < codes.size() && i < 30; ++i)
            z[4 + i] = QChar(u'1' + i % 6);
        p->setText(SchuelerSatz::ZEUGNISDATEN, z);
        const QString daten = dir.path() + u("/daten/");
        QDir().mkpath(daten);
        if (!b.schreiben(daten, QString(), nullptr))
            return;
        g.DatPfad = daten;
        g.PrgPfad = dir.path() + u("/");
        if (LadeDaten(g) != LadeErgebnis::Geladen || !LadeFaecher(g))
            return;
        g.PrgPfad = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
        TextListe liste;
        bereit = SchuelerInListe(g, 1, liste) && g.KlSchuelerAnz == 1 && SchuelerLesen(g, 1);
        g.KlSchuelerPos = 1;
    }
};

} // namespace

TEST(FesteFachzeilen, JedeVorlageAufEinerErzeugtenKlasse)
{
    ScriptedDialogsGuard dialoge;
    const auto faelle = jedeFesteVorlage();
    // Every template with fixed lines is reached.
    QSet<QString> erreicht;
    for (const auto& [schluessel, e] : faelle)
        erreicht.insert(schluessel.section(QLatin1Char(' '), 0, 0));
    for (const render::Vorlage& v : tabelle().vorlagen) {
        if (render::hatFesteFachzeilen(v)) {
            EXPECT_TRUE(erreicht.contains(v.datei)) << v.datei.toStdString();
        }
    }

    for (const auto& [schluessel, e] : faelle) {
        SCOPED_TRACE(schluessel.toStdString());
        const auto w = render::VorlagenWahl(e);
        const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
        // The table in the card's order: the first code each fixed line names; the lines that
        // take their names from the table get subjects of their own. A transfer report of
        // grade 4 prints the first eight slots.
        const bool notenTabelle = !w->dreiBemerkBloecke && w->notenMarken;
        int zeilen = !v.faecher.isEmpty() ? int(v.faecher.size()) : notenTabelle ? 8 : w->fachzeilen;
        if (e.art == u("U") && e.stufe == 4)
            zeilen = std::min(zeilen, 8);
        const QStringList weitere = {u("D"), u("M"), u("E"), u("GPG"), u("NT"), u("WIB"), u("SP"), u("MU"), u("KU"),
                                     u("INF"), u("F"), u("WTG"), u("HSU")};
        QStringList codes;
        QMap<QString, QString> namen{{u("Eth"), u("Ethik")}, {u("DZ"), u("Deutsch als Zweitsprache")}};
        for (int i = 1; i <= zeilen; ++i) {
            const QString c = i <= v.fachcodes.size() && !v.fachcodes.at(i - 1).isEmpty() ? v.fachcodes.at(i - 1).first()
                                                                                           : weitere.value(i - 2);
            codes << c;
            QString name = !v.faecher.isEmpty() ? ohneZusatz(QString(v.faecher.at(i - 1)).remove(QRegularExpression(u("«[^»]*»"))))
                           : notenTabelle && i >= 3 ? notenTabellenNamen.at(i - 3)
                                                    : u("Fach ") + c;
            if (c == u("Rel"))
                name = u("Religionslehre");
            else if (c == u("D"))
                name = u("Deutsch");
            namen.insert(c, name);
        }
        {
            Fall fall(e, codes, namen);
            ASSERT_TRUE(fall.bereit);
            dialoge->clear();
            const Ergebnis ok = rendern(fall.g, 1);
            ASSERT_EQ(int(ok.status), int(render::ZeugnisStatus::Gefuellt)) << ok.nichtErstellt.join(u(" | ")).toStdString();
            const QStringList f = paarFehler(fall.g, v, ok, codes);
            EXPECT_TRUE(f.isEmpty()) << f.join(u("; ")).toStdString();
        }
        const auto [a, z] = tausch(v, *w, codes);
        QStringList getauscht = codes;
        getauscht.swapItemsAt(a - 1, z - 1);
        Fall fall(e, getauscht, namen);
        ASSERT_TRUE(fall.bereit);
        const Ergebnis nein = rendern(fall.g, 1);
        EXPECT_EQ(int(nein.status), int(render::ZeugnisStatus::FaecherUnpassend));
        ASSERT_EQ(nein.nichtErstellt.size(), 1);
        const QString m = nein.nichtErstellt.first();
        EXPECT_TRUE(m.contains(v.datei) && m.startsWith(u("K1 Ott, Jonas"))
                    && (m.contains(namen.value(codes.at(a - 1))) || m.contains(namen.value(codes.at(z - 1)))))
            << m.toStdString();
    }
}

// ---------------------------------------------------------------- the demo data sets

namespace {

// The record of subject table `code` in FspSt.DAT, by its place in the file; -1 when none.
qint64 tabellenSatz(const QString& datei, const QString& code, FspSatz& satz)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray alle = f.readAll();
    for (qint64 i = 0; (i + 1) * FspSatz::Laenge <= alle.size(); ++i) {
        FspSatz s;
        s.setRoh(alle.mid(i * FspSatz::Laenge, FspSatz::Laenge));
        if (s.text(FspSatz::FSP_SCHLUESSEL).trimmed() == code.trimmed() && s.text(FspSatz::FSP_STATUS) != u("*")) {
            satz = s;
            return i;
        }
    }
    return -1;
}

bool satzSchreiben(const QString& datei, qint64 i, const FspSatz& satz)
{
    QFile f(datei);
    return f.open(QIODevice::ReadWrite) && f.seek(i * FspSatz::Laenge) && f.write(satz.roh()) == FspSatz::Laenge;
}

class DemoFachzeilen : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(DemoFachzeilen, JederSchuelerMitFestenZeilen)
{
    velto::testing::DemoUmgebung d(u(GetParam()));
    ASSERT_TRUE(d.bereit);
    VlGlobal& g = d.g;
    const QString quelle = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
    QDir().mkpath(g.PrgPfad + u("Zeugnisse"));
    for (const QString& n : QDir(quelle + u("Zeugnisse")).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(quelle + u("Zeugnisse/") + n, g.PrgPfad + u("Zeugnisse/") + n));
    const QString fspDatei = DateiPfad(g.DatPfad + u("FspSt.DAT"));
    int geprueft = 0;
    for (int kl = 1; kl <= g.KlVerzAnzahl; ++kl) {
        TextListe liste;
        ASSERT_TRUE(SchuelerInListe(g, kl, liste));
        for (qint16 pos = 1; pos <= g.KlSchuelerAnz; ++pos) {
            ASSERT_TRUE(SchuelerLesen(g, pos));
            if (g.ZeugnisTeile[1].trimmed().isEmpty() || g.AktSchueler.zahl(SchuelerSatz::AUSTRITT) != 0)
                continue;
            const QString wer = g.KlVerzName[size_t(kl)].trimmed() + u(" ") + g.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed();
            SCOPED_TRACE(wer.toStdString());
            d.dialoge->clear();
            const Ergebnis ok = rendern(g, pos);
            const render::Vorlage* v = tabelle().finde(ok.wahl.vorlagenname);
            if (!v || !render::hatFesteFachzeilen(*v) || ok.status != render::ZeugnisStatus::Gefuellt)
                continue;
            FspSatz satz;
            const qint64 nr = tabellenSatz(fspDatei, g.ZeugnisTeile[2], satz);
            ASSERT_GE(nr, 0);
            QStringList codes;
            for (int k = 1; k <= FspSatz::Slots; ++k)
                codes << satz.fach(k);
            ++geprueft;
            const QStringList f = paarFehler(g, *v, ok, codes);
            EXPECT_TRUE(f.isEmpty()) << v->datei.toStdString() << ": " << f.join(u("; ")).toStdString();

            // The same pupil with two fixed lines of his table swapped.
            const auto [a, z] = tausch(*v, ok.wahl, codes);
            FspSatz getauscht = satz;
            getauscht.setFach(a, satz.fach(z));
            getauscht.setFach(z, satz.fach(a));
            ASSERT_TRUE(satzSchreiben(fspDatei, nr, getauscht));
            ASSERT_TRUE(SchuelerLesen(g, pos));
            const Ergebnis nein = rendern(g, pos);
            ASSERT_TRUE(satzSchreiben(fspDatei, nr, satz));
            EXPECT_EQ(int(nein.status), int(render::ZeugnisStatus::FaecherUnpassend)) << v->datei.toStdString();
            const QString m = nein.nichtErstellt.value(0);
            EXPECT_TRUE(m.contains(v->datei)
                        && (m.contains(berichtsName(g, satz.fach(a))) || m.contains(berichtsName(g, satz.fach(z)))))
                << m.toStdString();
        }
    }
    // The sets with grades on fixed lines have such pupils.
    EXPECT_GT(geprueft, 0);
}

INSTANTIATE_TEST_SUITE_P(Demodaten, DemoFachzeilen,
                         ::testing::Values("Demodaten", "Demodaten_VS_2013", "Demodaten_SVS", "Demodaten_RS",
                                           "Demodaten_GY"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });
