#include "bench/common/GrosserDatensatz.h"

#include "records/dienste/LadeDaten.h"
#include "records/VlGlobal.h"
#include "records/testing/DatensatzBauer.h"

#include <QDir>
#include <iterator>

namespace velto::bench {

namespace {

// A small fixed mixing function: the same data set on every run and machine.
quint32 mix(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

const QStringList& silben()
{
    static const QStringList s = {"Mei",  "Mül", "ler", "Schmi", "dt", "Wag",  "ner", "Be",  "cker", "Hof",
                                  "mann", "Kö",  "nig", "Grö",   "ße", "Wei",  "ß",   "Zim", "mer",  "Brä",
                                  "Sch",  "ulz", "Ha",  "se",    "Lu", "dwig", "Ö",   "zer", "Fu",   "chs"};
    return s;
}

QString ausSilben(quint32 h, int anzahl)
{
    QString out;
    for (int k = 0; k < anzahl; ++k) {
        out += silben().at(int(h % quint32(silben().size())));
        h = mix(h + 0x9e3779b9U);
    }
    return out;
}

} // namespace

QString Familienname(int i)
{
    // About 600 distinct family names among 2,000 pupils: many share one.
    const quint32 h = mix(quint32(i % 600) * 2654435761U + 1U);
    QString n = ausSilben(h, 2 + int(h % 2));
    n = n.left(1).toUpper() + n.mid(1).toLower();
    return n.left(30);
}

QString Rufname(int i)
{
    static const QStringList r = {"Anna", "Ben",   "Clara", "David", "Emma", "Finn",   "Greta", "Hannes",
                                  "Ida",  "Jonas", "Lena",  "Max",   "Mia",  "Noah",   "Ole",   "Paul",
                                  "Lea",  "Tim",   "Zoë",   "Jürgen"};
    return r.at(int(mix(quint32(i) + 7U) % quint32(r.size())));
}

QString Wort(int i)
{
    // Distinct words: syllables plus the number in letters, so no two fold alike.
    QString w = ausSilben(mix(quint32(i) + 11U), 2).toLower();
    int n = i;
    do {
        w += QChar('a' + n % 26);
        n /= 26;
    } while (n > 0);
    return w.left(30);
}

QString BausteinSchluessel(int i)
{
    // Keys as teachers type them, some in lower case; six characters at most.
    const QString k = QString("%1%2").arg(QChar('A' + (mix(quint32(i)) % 26))).arg(i, 5, 10, QChar('0'));
    return (i % 7 == 0) ? k.toLower() : k;
}

bool GrosserDatensatzSchreiben(const QString& datPfad, const QString& prgPfad, const GrosserDatensatz& umfang)
{
    DatensatzBauer b;
    b.schule().setText(SchulSatz::S_SCHULART, "GY");
    b.schule().setText(SchulSatz::S_NUMMER, "0815");
    b.schule().setText(SchulSatz::S_AMTL_BEZ1, "Gymnasium am Markt");
    // What a card needs of the school: place, school year and the date of the reports.
    b.schule().setText(SchulSatz::S_ORT, "Beispielstadt");
    b.schule().setText(SchulSatz::S_SCHULJAHR, "2015/16");
    b.schule().setText(SchulSatz::S_ZEUGNISDATUM, "29072016");
    b.schule().setText(SchulSatz::S_PASSWORT, "demo");
    QStringList klassen;
    for (int k = 0; k < umfang.klassen; ++k) {
        const QString name = QString("%1%2").arg(5 + k / 8).arg(QChar('a' + k % 8));
        klassen << name;
        b.klasse(name, 5 + k / 8);
    }
    for (int i = 0; i < umfang.schueler; ++i) {
        const QString klasse = klassen.at(i % klassen.size());
        SchuelerSatz* s = b.schueler(klasse, Familienname(i), Rufname(i), i % 2 ? "M" : "W");
        if (!s)
            return false;
        // A report with 16 grades and one compulsory elective on the class's subject table,
        // so the class lists do real work.
        QString z = DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), QString("G%1").arg(i % klassen.size() % 40));
        QString noten;
        for (int f = 0; f < 16; ++f)
            noten += QChar('1' + int(mix(quint32(i * 31 + f)) % 6));
        z.replace(SchuelerSatz::Z_NOTEN.pos - 1, 16, noten);
        z.replace(SchuelerSatz::Z_NOTEN_WPFL.pos - 1, 4, QString("Ita") + QChar('1' + int(mix(quint32(i)) % 5)));
        s->setText(SchuelerSatz::ZEUGNISDATEN, z);
        // The Gymnasium's annual report, so that every pupil's card can be rendered.
        s->setText(SchuelerSatz::FORMULAR, "GYNJ_");
    }
    // Every subject a pupil is graded in, the compulsory elective "Ita" too.
    const char* faecher[] = {"Rel", "D", "L", "E", "F", "M", "PH", "C", "B", "G", "EK", "WR", "SK", "KU", "MU", "SP", "Eth", "Gr", "Ita"};
    for (int f = 0; f < int(std::size(faecher)); ++f)
        b.fach(QString("%1").arg(10 * (f + 1), 3, 10, QChar('0')), faecher[f], QString("Fach %1").arg(faecher[f]));
    // The subjects of the Gymnasium card's fixed lines, in their order: a card is refused
    // when its subject table puts another subject on a line.
    const QStringList tabelle = {"Rel", "D", "L", "E", "F", "M", "PH", "C", "B", "G", "EK", "WR", "SK", "KU", "MU", "SP"};
    for (int t = 0; t < 40; ++t)
        b.faecherspiegel(QString("G%1").arg(t), QString("Fächerspiegel %1").arg(t), tabelle).setGewicht(3 + t % 2, "0");
    b.faecherspiegel("000", "ohne Noten", {});
    for (int t = 0; t < 200; ++t)
        b.festerText(t % 2 ? "GY" : "RS", QString::number(t), QString("Fester Text %1").arg(t));
    ZFormSatz& gy = b.formular("GYNJ_", "Gymnasium neu");
    gy.setZahl(ZFormSatz::ZF_FAECHERZEILEN, 18);
    gy.setZahl(ZFormSatz::ZF_ZEICHEN_FACH, 20);
    gy.setZahl(ZFormSatz::ZF_ZEICHEN_NOTE, 12);
    for (int t = 0; t < 60; ++t)
        b.formular(QString("F%1").arg(t, 3, 10, QChar('0')), QString("Formular %1").arg(t));
    for (int i = 0; i < umfang.bausteine; ++i) {
        const QString gruppe = QString("G%1").arg(i % 40, 2, 10, QChar('0'));
        b.baustein(BausteinSchluessel(i), gruppe, QString("Er arbeitet %1 mit.").arg(i),
                   QString("Sie arbeitet %1 mit.").arg(i), QString("Er zeigt %1.").arg(i),
                   QString("Sie zeigt %1.").arg(i));
    }
    for (int i = 0; i < umfang.trennwoerter; ++i) {
        const QString w = Wort(i);
        b.trennwort(w, w.left(3) + "-" + w.mid(3));
    }
    for (int k = 0; k < 500; ++k)
        b.schluessel(QString("%1").arg(k % 30, 3, 10, QChar('0')), QString::number(k), QString("Schlüssel %1").arg(k));
    return b.schreiben(datPfad, prgPfad);
}

DatensatzOrdner::DatensatzOrdner(const GrosserDatensatz& umfang)
{
    datPfad = tmp.path() + "/daten/";
    prgPfad = tmp.path() + "/prg/";
    QDir().mkpath(datPfad);
    QDir().mkpath(prgPfad);
    ok = GrosserDatensatzSchreiben(datPfad, prgPfad, umfang);
}

DatensatzOrdner& DatensatzOrdner::get()
{
    static DatensatzOrdner f;
    return f;
}

DatensatzOrdner& DatensatzOrdner::hoechstzahl()
{
    GrosserDatensatz umfang;
    umfang.klassen = 200;
    umfang.schueler = 32767;
    static DatensatzOrdner f(umfang);
    return f;
}

bool DatensatzOrdner::laden(VlGlobal& g) const
{
    g.DatPfad = datPfad;
    g.PrgPfad = prgPfad;
    return ok && LadeDaten(g) == LadeErgebnis::Geladen;
}

} // namespace velto::bench
