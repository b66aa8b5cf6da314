// Every pairing of entry window, settings section and card template that the dispatcher and
// the template choice make for a special-school or primary-school pupil, where the card has a
// place per remark field: the window and the card read the same settings section, so the remark
// file of field i fills the card place Bi, and field i's caption and the heading of place Bi
// name the same subject.
#include "entry/primary/PrimaerZeugnis.h"
#include "entry/support/FoerderBeschreibung.h"
#include "entry/verbal/VerbalBeschreibung.h"
#include "render/Vorlagen.h"
#include "render/VorlagenWahl.h"
#include "reporttext/ZeigeZeugnis.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::render;

namespace {

const VorlagenTabelle& tabelle()
{
    static const VorlagenTabelle t = [] {
        QString fehler;
        const auto x = ladeVorlagenTabelle(
            qEnvironmentVariable("VELTO_SOURCE_DIR") + QStringLiteral("/data/program/Zeugnisse/Vorlagen.txt"), &fehler);
        EXPECT_TRUE(x.has_value()) << fehler.toStdString();
        return x.value_or(VorlagenTabelle{});
    }();
    return t;
}

// A caption or a heading reduced to the subject it names: the marks the card fills with the
// pupil's subject names stand for the subjects the window names; a parenthesised explanation,
// punctuation, line breaks, blanks and the case do not count.
QString fach(QString t)
{
    t.replace(QStringLiteral("«Rel»"), QStringLiteral("Religionslehre/Ethik"));
    t.replace(QStringLiteral("«Deutsch_Zweit»"), QStringLiteral("Deutsch"));
    t.replace(QRegularExpression(QStringLiteral("«DUP[0-9]»")), QStringLiteral("Deutsch"));
    t.remove(QRegularExpression(QStringLiteral("\\([^)]*\\)")));
    t.remove(QRegularExpression(QStringLiteral("[\\s/,:.]")));
    return t.toLower();
}

// Other words the window itself has for a field beside its caption, which the card takes as
// the heading: the grade 3-4 window sets "Geometrie" under its caption "Mathematik" and names
// the field "Mathematik/Geometrie"; it captions the foreign-language field with the language
// taught there and names the field, and its text-module catalogue, "Fremdsprache".
const struct {
    const char* beschriftung;
    const char* ueberschrift;
} andereWorte[] = {
    {"Geometrie", "Mathematik: Geometrie"},
    {"Englisch", "Fremdsprache"},
};

// The same subject: the same words; or a heading "subject: what it covers" whose subject is the
// caption (the German sub-area, the parts of the individual development); or a pair of the
// table above.
bool gleichesFach(const QString& beschriftung, const QString& ueberschrift)
{
    const QString a = fach(beschriftung), b = fach(ueberschrift);
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a == b)
        return true;
    const qsizetype doppelpunkt = ueberschrift.indexOf(QLatin1Char(':'));
    if (doppelpunkt > 0 && fach(ueberschrift.left(doppelpunkt)) == a)
        return true;
    for (const auto& w : andereWorte)
        if (fach(QString::fromUtf8(w.beschriftung)) == a && fach(QString::fromUtf8(w.ueberschrift)) == b)
            return true;
    return false;
}

// The description of a window with remark fields in cm and the section it reads for the
// school type; nullptr for the other windows.
const FensterBeschreibung* beschreibung(ZeugnisFenster f, const QString& schulart, QString& abschnitt)
{
    for (const GenBBeschreibung* d : {VerbalBeschreibung(f), FoerderBeschreibung(f)})
        if (d) {
            abschnitt = GenBAbschnitt(*d, schulart);
            return &d->beschreibung;
        }
    if (const FensterBeschreibung* p = PrimaerBeschreibung(f)) {
        abschnitt = ZeugnisFensterName(f);
        return p;
    }
    return nullptr;
}

struct Paarung {
    QString fenster, abschnitt, vorlage, kartenAbschnitt;
};

} // namespace

TEST(FelderUndKarte, JedesFeldStehtUnterSeinemFach)
{
    ASSERT_FALSE(tabelle().vorlagen.isEmpty());
    QList<Paarung> gesehen;
    QSet<QString> fenster;
    for (const char* schulart : {"SVS", "VS"})
        for (int stufe = 1; stufe <= 10; ++stufe)
            for (const char* fsp : {"000", "SLB", "SGB", "SGW", "SSB", "1XX", "1RD", "1RZ", "2RD", "2RZ", "3RD", "4RZ"})
                for (const char* art : {"Z", "J", "U", "A", "E", "B"})
                    for (const char* schuljahr : {"2024/25", "2013/14"}) {
                        const QString sa = QString::fromLatin1(schulart);
                        const bool spaeter = sa == QLatin1String("VS") && SchuljahrAb(QString::fromLatin1(schuljahr), stufe);
                        const ZeugnisWahl w = ZeugnisFensterWaehlen(sa, stufe, QString::fromLatin1(fsp),
                                                                    QString::fromLatin1(art), spaeter, 0);
                        VorlagenEingabe e;
                        e.schulart = sa;
                        e.art = QString::fromLatin1(art);
                        e.code = QString::fromLatin1(fsp);
                        e.stufe = stufe;
                        e.eignung5 = QStringLiteral("0");
                        e.schuljahr = QString::fromLatin1(schuljahr);
                        const auto karte = VorlagenWahl(e);
                        if (w.fenster == ZeugnisFenster::Keins || !karte || karte->dreiBemerkBloecke)
                            continue;
                        QString abschnitt = w.abschnitt;
                        const FensterBeschreibung* d = beschreibung(w.fenster, sa, abschnitt);
                        if (!d && !EinstellungsFensterBeschreibung(w.fenster))
                            continue;
                        if (!d)
                            d = EinstellungsFensterBeschreibung(w.fenster);
                        const Paarung p{ZeugnisFensterName(w.fenster), abschnitt, karte->vorlagenname,
                                        karte->formularabschnitt};
                        const QString wo = sa + QLatin1Char(' ') + QString::number(stufe) + QLatin1Char(' ')
                            + QString::fromLatin1(fsp) + QLatin1Char(' ') + QString::fromLatin1(art) + QStringLiteral(": ")
                            + p.fenster + QStringLiteral(" [") + p.abschnitt + QStringLiteral("] ") + p.vorlage
                            + QStringLiteral(" [") + p.kartenAbschnitt + QLatin1Char(']');
                        bool neu = true;
                        for (const Paarung& q : std::as_const(gesehen))
                            neu = neu
                                && !(q.fenster == p.fenster && q.abschnitt == p.abschnitt && q.vorlage == p.vorlage
                                     && q.kartenAbschnitt == p.kartenAbschnitt);
                        if (!neu)
                            continue;
                        gesehen << p;
                        fenster << p.fenster;

                        EXPECT_EQ(p.abschnitt, p.kartenAbschnitt) << wo.toStdString();
                        const Vorlage* v = tabelle().finde(p.vorlage);
                        ASSERT_NE(v, nullptr) << wo.toStdString();
                        const QMap<int, FeldBeschriftung> plaetze = tabelle().felder.value(p.kartenAbschnitt);
                        EXPECT_EQ(plaetze.size(), d->feldAnzahl()) << wo.toStdString();
                        for (const BemerkungsfeldBeschreibung& f : d->felder) {
                            const QString beschriftung = f.ueberschrift.isEmpty() ? f.pruefName : f.ueberschrift;
                            ASSERT_TRUE(plaetze.contains(f.nr)) << wo.toStdString() << " B" << f.nr;
                            const QString ueberschrift = plaetze.value(f.nr).text;
                            EXPECT_TRUE(gleichesFach(beschriftung, ueberschrift))
                                << wo.toStdString() << ": field " << f.nr << " \"" << beschriftung.toStdString()
                                << "\" lands under \"" << ueberschrift.toStdString() << "\"";
                        }
                    }
    // The special-school windows of every track and the primary-school windows of both cohorts
    // are among the pairings.
    for (const char* n : {"ZeugnGJ1", "ZeugnGB", "ZeugnGW", "ZeugnLB3", "ZeugnGJ", "ZeugnGJ3", "ZeugnGU4", "Info_4",
                          "Zeugnis_G_ZZ12_JZ1", "Zeugnis_G_ZZ3_JZ34", "Zeugnis_G_UZ4"})
        EXPECT_TRUE(fenster.contains(QString::fromLatin1(n))) << n;
}

// The comparison takes what the table and the "subject: what it covers" form allow, and no
// heading that names another subject or only a part of the caption.
TEST(FelderUndKarte, GleichesFachNurMitDenselbenWorten)
{
    const struct {
        const char* beschriftung;
        const char* ueberschrift;
        bool gleich;
    } faelle[] = {
        {"Geometrie", "Mathematik:\nGeometrie", true},
        {"Englisch", "Fremdsprache", true},
        {"Deutsch", "«Deutsch_Zweit»:\n«DUP1»", true},
        {"Individuelle Lernentwicklung:", "Individuelle Lernentwicklung: Fortschritte, Empfehlungen, Bemerkungen", true},
        {"Individuelle Lernfortschritte/Förderansätze", "ggf. ergänzende Bemerkungen", false},
        {"ggf. ergänzende Bemerkungen", "Bemerkungen", false},
        {"Individuelle Lernfortschritte / Förderansätze", "Mathematik:\nGeometrie", false},
        {"Fremdsprache", "Englisch", false},
        {"Mathematik", "Heimat- und Sachunterricht", false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(gleichesFach(QString::fromUtf8(f.beschriftung), QString::fromUtf8(f.ueberschrift)), f.gleich)
            << f.beschriftung << " / " << f.ueberschrift;
}
