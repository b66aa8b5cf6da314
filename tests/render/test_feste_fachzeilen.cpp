// Every template that puts grades beside subject names of its own (the named subjects of the
// Gymnasium and Realschule cards, the grade table of the primary and special-school cards, the
// religion line of the others): a pupil whose subject table is in the card's order gets each
// grade beside its own subject, read back from the filled card; the same pupil with two lines
// of the table swapped gets no card and a message naming a swapped subject. Once on a class
// generated for every row of the template choice that leads to such a template, and once on
// every pupil of the demo data sets.
#include "FesteZeilenFall.h"

using namespace velto;
using namespace velto::testing::festezeilen;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

// Two slots of the table to swap so that a fixed line gets another subject: line 2 and the next
// line with a subject of the named subjects and the grade table (a slot without one would leave
// a grade without its subject, which the card refuses before any line); on the other cards the
// religion line and the first later slot whose subject it does not stand for.
std::pair<int, int> tausch(const render::Vorlage& v, const render::VorlagenWahlErgebnis& w, const QStringList& codes)
{
    if (!v.faecher.isEmpty() || !w.dreiBemerkBloecke) {
        for (int k = 3; k <= codes.size(); ++k)
            if (!codes.at(k - 1).trimmed().isEmpty())
                return {2, k};
        return {2, 3};
    }
    for (int k = 2; k <= codes.size(); ++k) {
        const QString c = codes.at(k - 1).trimmed();
        if (!c.isEmpty() && !v.fachcodes.value(0).contains(c, Qt::CaseInsensitive))
            return {1, k};
    }
    return {1, 2};
}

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
        const KartenOrdnung ordnung = inKartenOrdnung(v, *w, e);
        const QStringList& codes = ordnung.codes;
        const QMap<QString, QString>& namen = ordnung.namen;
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
    ASSERT_NO_FATAL_FAILURE(vorlagenKopieren(g));
    const QString fspDatei = DateiPfad(g.DatPfad + u("FspSt.DAT"));
    int geprueft = 0;
    jederSchuelerMitKarte(d, [&](qint16 pos) {
        const Ergebnis ok = rendern(g, pos);
        const render::Vorlage* v = tabelle().finde(ok.wahl.vorlagenname);
        if (!v || !render::hatFesteFachzeilen(*v) || ok.status != render::ZeugnisStatus::Gefuellt)
            return;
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
    });
    if (HasFatalFailure())
        return;
    // The sets with grades on fixed lines have such pupils.
    EXPECT_GT(geprueft, 0);
}

INSTANTIATE_TEST_SUITE_P(Demodaten, DemoFachzeilen, demoSaetze(), satzName);
