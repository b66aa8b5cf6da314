#pragma once
// Generated one-pupil data sets for every template that puts grades beside subject names of
// its own, and what a rendering of that pupil's card gave: shared by the tests of the fixed
// subject lines.
#include "GuiUmgebung.h"
#include "Vorlagenordner.h"
#include "render/Fachzeilen.h"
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
#include "render/ZeugnisAusgabe.h"
#include "render/ZeugnisBemerkungen.h"
#include "render/Zeugnistexte.h"
#include "reporttext/Nachschlagen.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace velto::testing::festezeilen {

using velto::testing::vorlagenKopieren;

inline QString u(const char* s) { return QString::fromUtf8(s); }

inline const render::VorlagenTabelle& tabelle()
{
    static const auto t = render::ladeVorlagenTabelle(qEnvironmentVariable("VELTO_SOURCE_DIR")
                                                       + u("/data/program/Zeugnisse/Vorlagen.txt"));
    return *t;
}

// The card's wording of the grade table of the per-field cards, lines 3 to 8.
const QStringList notenTabellenNamen = {u("Mathematik"), u("Heimat- und Sachunterricht"), u("Werken und Gestalten"),
                                        u("Kunst"), u("Musik"), u("Sport")};

// A printed subject name without the confession and footnote marks beside it.
inline QString ohneZusatz(QString s)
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
inline QList<QPair<QString, QString>> kartenPaare(const richtext::TextFlow& f)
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

inline QString notenWort(QChar n)
{
    static const char* const worte[] = {"sehr gut", "gut", "befriedigend", "ausreichend", "mangelhaft", "ungenügend"};
    return u(worte[n.digitValue() - 1]);
}

// What one rendering of the current pupil gave.
struct Ergebnis {
    render::ZeugnisStatus status = render::ZeugnisStatus::Abgebrochen;
    render::VorlagenWahlErgebnis wahl;
    QList<QPair<QString, QString>> paare;
    // The remark lines of a per-field card: each table of caption, remark and spacer, its
    // caption and its remark, blanks made single.
    QList<QPair<QString, QString>> bemerkZeilen;
    QString text; // the filled card's text
    int seiten = 0;
    QStringList nichtErstellt;
    QStringList hinweise; // the card's notes, each after the pupil's name
};

// One rendering of the current pupil; `mitBemerkungen`: with the remark step, so that the
// card's remark texts are on it. `pdfName`: with VELTO_BILDER=<folder> set, the card made is
// kept there as a PDF of that name, to look at.
inline Ergebnis rendern(VlGlobal& g, qint16 pos, bool mitBemerkungen = false, const QString& pdfName = QString())
{
    Ergebnis e;
    render::SpeicherDokument dok;
    render::ZeugnisSchritte s;
    s.nichtErstellt = &e.nichtErstellt;
    s.hinweisSammlung = &e.hinweise;
    if (mitBemerkungen)
        s.bemerkungen = render::Bemerkungen;
    s.ausgabe = [&](render::ZeugnisKontext& k, qint16&) {
        const richtext::TextFlow& f = k.dok.dokument().body();
        e.paare = kartenPaare(f);
        for (int t = 1; t <= f.tableCount(); ++t)
            if (f.tableColumns(t) == 3 && f.tableRows(t) == 1)
                e.bemerkZeilen << qMakePair(f.cellText(t, 1, 1).simplified(), f.cellText(t, 1, 2).simplified());
        e.text = f.text();
        e.seiten = k.dok.dokument().SeitenZahl();
        if (const QString bilder = qEnvironmentVariable("VELTO_BILDER");
            !pdfName.isEmpty() && !bilder.isEmpty() && render::PdfAusgeben(k)) {
            QFile::remove(bilder + u("/") + pdfName);
            QFile::copy(render::PdfDatei(k.g, k.teil(1), pos), bilder + u("/") + pdfName);
        }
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

inline QString berichtsName(VlGlobal& g, const QString& code)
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
inline QStringList festeZeilen(VlGlobal& g, const render::Vorlage& v, const render::VorlagenWahlErgebnis& w,
                        const QStringList& codes)
{
    const bool eth = g.AktSchueler.text(SchuelerSatz::RELIGION_ETHIK).trimmed() == u("Eth");
    const QString religion = berichtsName(g, eth ? u("Eth") : u("Rel"));
    QStringList namen;
    if (!v.faecher.isEmpty()) {
        for (const QString& f : v.faecher)
            namen << ohneZusatz(QString(f).remove(QRegularExpression(u("«[^»]*»"))));
    } else if (!w.dreiBemerkBloecke && w.notenMarken && !v.ohneNoten) {
        // The German line names the subject of the table's German slot.
        namen << religion << berichtsName(g, codes.value(1)) << notenTabellenNamen;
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
inline QStringList paarFehler(VlGlobal& g, const render::Vorlage& v, const Ergebnis& e, const QStringList& codes)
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

// ---------------------------------------------------------------- generated classes

// One choice of the template table for every template with fixed lines and every kind of row
// leading to it (lines of its own, grade table or not).
inline std::map<QString, render::VorlagenEingabe> jedeFesteVorlageSuchen(bool nurFeste)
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
                                    if (!v || (nurFeste && !render::hatFesteFachzeilen(*v)))
                                        continue;
                                    const QString schluessel = QStringLiteral("%1 %2%3 %4").arg(w->vorlagenname)
                                                                   .arg(w->dreiBemerkBloecke ? 'B' : 'F')
                                                                   .arg(w->notenMarken ? 'N' : '-')
                                                                   .arg(w->fachzeilen);
                                    faelle.emplace(schluessel, e);
                                }
    return faelle;
}

// The same, looked for once per program run: the search walks tens of thousands of inputs.
inline const std::map<QString, render::VorlagenEingabe>& jedeFesteVorlage(bool nurFeste = true)
{
    if (nurFeste) {
        static const auto feste = jedeFesteVorlageSuchen(true);
        return feste;
    }
    static const auto alle = jedeFesteVorlageSuchen(false);
    return alle;
}

// The pupil's table in the card's order: the first code each fixed line names; the lines that
// take their names from the table get subjects of their own. A transfer report of grade 4
// prints the first eight slots. `namen`: the subject file's names of the codes.
struct KartenOrdnung {
    QStringList codes;
    QMap<QString, QString> namen;
    int zeilen = 0;
};

inline KartenOrdnung inKartenOrdnung(const render::Vorlage& v, const render::VorlagenWahlErgebnis& w,
                                     const render::VorlagenEingabe& e)
{
    KartenOrdnung o;
    const bool notenTabelle = !w.dreiBemerkBloecke && w.notenMarken;
    o.zeilen = !v.faecher.isEmpty() ? int(v.faecher.size()) : notenTabelle ? 8 : w.fachzeilen;
    if (e.art == u("U") && e.stufe == 4)
        o.zeilen = std::min(o.zeilen, 8);
    const QStringList weitere = {u("D"), u("M"), u("E"), u("GPG"), u("NT"), u("WIB"), u("SP"), u("MU"), u("KU"),
                                 u("INF"), u("F"), u("WTG"), u("HSU")};
    o.namen = {{u("Eth"), u("Ethik")}, {u("DZ"), u("Deutsch als Zweitsprache")}};
    for (int i = 1; i <= o.zeilen; ++i) {
        // A line the table names nothing for holds a subject all the same: religion on line 1.
        const QString c = i <= v.fachcodes.size() && !v.fachcodes.at(i - 1).isEmpty() ? v.fachcodes.at(i - 1).first()
                          : i == 1                                                   ? u("Rel")
                                                                                     : weitere.value(i - 2);
        o.codes << c;
        QString name = !v.faecher.isEmpty() ? ohneZusatz(QString(v.faecher.at(i - 1)).remove(QRegularExpression(u("«[^»]*»"))))
                       : notenTabelle && i >= 3 ? notenTabellenNamen.at(i - 3)
                                                : u("Fach ") + c;
        if (c == u("Rel"))
            name = u("Religionslehre");
        else if (c == u("D"))
            name = u("Deutsch");
        o.namen.insert(c, name);
    }
    return o;
}

// The school, its subject file (`namen`: code to name; the codes of `eigeneZeile` are elective
// lessons with a grade), the subject table `codes` under the choice's key and the report form of
// a generated data set for the choice `e`; `faecherzeilen` is the form's "Fächerzeilen
// insgesamt", 0 for the template's count.
inline void schuleBauen(DatensatzBauer& b, const render::VorlagenEingabe& e, const QStringList& codes,
                        const QMap<QString, QString>& namen, const QSet<QString>& eigeneZeile = {}, int faecherzeilen = 0)
{
    SchulSatz& s = b.schule();
    s.setText(SchulSatz::S_SCHULART, e.schulart);
    s.setText(SchulSatz::S_SCHULJAHR, e.schuljahr);
    s.setText(SchulSatz::S_ZEUGNISDATUM, u("29072025"));
    s.setText(SchulSatz::S_AMTL_BEZ1, u("Schule am Anger"));
    int nr = 10;
    for (auto it = namen.cbegin(); it != namen.cend(); ++it)
        if (eigeneZeile.contains(it.key()))
            b.fach(QString::number(nr++), it.key(), it.value()).setText(FachSatz::F_BESONDERHEIT, u("N"));
        else
            b.fach(QString::number(nr++), it.key(), it.value());
    b.faecherspiegel(u("000"), u("ohne Fächer"), {});
    b.faecherspiegel(e.code, u("Tabelle"), codes);
    ZFormSatz& f = b.formular(e.formular, u("Formular"));
    f.setZahl(ZFormSatz::ZF_FAECHERZEILEN, faecherzeilen != 0 ? faecherzeilen : e.schulart == u("GY") ? 18 : 28);
    f.setZahl(ZFormSatz::ZF_ZEICHEN_FACH, 30);
    f.setZahl(ZFormSatz::ZF_ZEICHEN_NOTE, 15);
    f.setZahl(ZFormSatz::ZF_BEM_OBEN, 4);
    f.setZahl(ZFormSatz::ZF_BEM_UNTEN, 3);
}

// Writes the data set into `ordner`/daten/ and loads it as the program loads one, with its
// subjects; the program folder then is the built one. False when either fails.
inline bool schreibenUndLaden(const DatensatzBauer& b, const QString& ordner, VlGlobal& g)
{
    const QString daten = ordner + u("/daten/");
    QDir().mkpath(daten);
    if (!b.schreiben(daten, QString(), nullptr))
        return false;
    g.DatPfad = daten;
    g.PrgPfad = ordner + u("/");
    if (LadeDaten(g) != LadeErgebnis::Geladen || !LadeFaecher(g))
        return false;
    g.PrgPfad = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
    return true;
}

// A data set of one class with one pupil for the choice, written through the fixture builder
// and loaded; the subject table lists `codes` by slot, each with a grade of its own.
struct Fall {
    QTemporaryDir dir;
    VlGlobal g;
    bool bereit = false;

    // `noten`: the grade characters by slot; null: a grade of its own for every listed slot.
    // `eigeneZeile`: the codes the subject file marks as electives with a line of their own.
    // `faecherzeilen`: the report form's "Fächerzeilen insgesamt"; 0: the template's count.
    Fall(const render::VorlagenEingabe& e, const QStringList& codes, const QMap<QString, QString>& namen,
         const QString& noten = QString(), const QString& religion = QStringLiteral("RK"),
         const QSet<QString>& eigeneZeile = {}, int faecherzeilen = 0)
    {
        DatensatzBauer b;
        schuleBauen(b, e, codes, namen, eigeneZeile, faecherzeilen);
        KlassenSatz* k = b.klasse(u("K1"), e.stufe);
        k->setText(KlassenSatz::K_ART, e.klassenart);
        k->setText(KlassenSatz::K_LEITUNG, u("Berger"));
        SchuelerSatz* p = b.schueler(u("K1"), u("Ott"), u("Jonas"), u("M"));
        p->setText(SchuelerSatz::FORMULAR, e.formular);
        p->setText(SchuelerSatz::RELIGION_ETHIK, religion);
        p->setText(SchuelerSatz::BEKENNTNIS, religion);
        p->setText(SchuelerSatz::EIGNUNG5, e.eignung5);
        p->setText(SchuelerSatz::AUSBILDUNGSR, u("LB"));
        p->setText(SchuelerSatz::GEBURTSDATUM, u("15122010"));
        p->setText(SchuelerSatz::ZEUGNISDATEN, zeugnisdaten(e, codes.size(), noten));
        if (!schreibenUndLaden(b, dir.path(), g))
            return;
        TextListe liste;
        bereit = SchuelerInListe(g, 1, liste) && g.KlSchuelerAnz == 1 && SchuelerLesen(g, 1);
        g.KlSchuelerPos = 1;
        m_art = e.art;
        m_code = e.code;
        m_plaetze = int(codes.size());
    }

    // The pupil as the data set has him, with other grades by slot (as the constructor takes
    // them) and without the remark files an earlier case wrote: the next case of the same data.
    bool neuerFall(const QString& noten)
    {
        for (const QString& n : QDir(g.DatPfad).entryList({u("*.RTF"), u("*.rtf")}, QDir::Files))
            QFile::remove(g.DatPfad + n);
        if (!bereit || !SchuelerLesen(g, 1))
            return bereit = false;
        g.KlSchuelerPos = 1;
        render::VorlagenEingabe e;
        e.art = m_art;
        e.code = m_code;
        g.AktSchueler.setText(SchuelerSatz::ZEUGNISDATEN, zeugnisdaten(e, m_plaetze, noten));
        ZeugnisTeileAusSatz(g.AktSchueler, g.ZeugnisTeile);
        return true;
    }

private:
    static QString zeugnisdaten(const render::VorlagenEingabe& e, qsizetype plaetze, const QString& noten)
    {
        QString z = DatensatzBauer::leereZeugnisdaten(e.art.at(0), e.code);
        for (int i = 0; i < plaetze && i < 30; ++i)
            z[4 + i] = noten.isNull() ? QChar(u'1' + i % 6) : (i < noten.size() ? noten.at(i) : QLatin1Char(' '));
        return z;
    }

    QString m_art, m_code;
    int m_plaetze = 0;
};

// A data set for a case, shared with the case before it when that one had the same choice,
// subject table and subject file, religion, electives with lines and form: writing and loading
// a data set costs several times what rendering a card does, and the cases of a template mostly
// differ in the pupil's grades and entries only. The pupil comes back as the data set has him
// (neuerFall), so that no case sees what an earlier one set; a new data set replaces the
// last one, so that one at a time is open.
inline Fall& geteilterFall(const render::VorlagenEingabe& e, const QStringList& codes, const QMap<QString, QString>& namen,
                           const QString& noten = QString(), const QString& religion = QStringLiteral("RK"),
                           const QSet<QString>& eigeneZeile = {}, int faecherzeilen = 0)
{
    static std::unique_ptr<Fall> letzter;
    static QString letzterSchluessel;
    QStringList n;
    for (auto it = namen.cbegin(); it != namen.cend(); ++it)
        n << it.key() + u("=") + it.value();
    QStringList zeile(eigeneZeile.cbegin(), eigeneZeile.cend());
    zeile.sort();
    const QString schluessel = QStringList{e.schulart, e.formular, e.art, e.code, QString::number(e.stufe), e.eignung5,
                                           e.klassenart, e.schuljahr, codes.join(u(",")), n.join(u(",")), religion,
                                           zeile.join(u(",")), QString::number(faecherzeilen)}
                                   .join(u("|"));
    if (letzter && schluessel == letzterSchluessel && letzter->neuerFall(noten))
        return *letzter;
    letzter.reset();
    letzter = std::make_unique<Fall>(e, codes, namen, noten, religion, eigeneZeile, faecherzeilen);
    letzterSchluessel = schluessel;
    return *letzter;
}

// The demo sets whose cards these tests make, as parameters named after themselves.
inline auto demoSaetze()
{
    return ::testing::Values("Demodaten", "Demodaten_VS_2013", "Demodaten_SVS", "Demodaten_RS", "Demodaten_GY");
}
inline std::string satzName(const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); }

// Every pupil of the demo set who gets a card (a card type, not left), class by class, read as
// the current pupil; `je` acts on him at his list position, what it finds traced with his class
// and name. A fatal failure ends the walk.
inline void jederSchuelerMitKarte(DemoUmgebung& d, const std::function<void(qint16)>& je)
{
    VlGlobal& g = d.g;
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
            je(pos);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

} // namespace velto::testing::festezeilen
