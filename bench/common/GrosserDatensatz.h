#pragma once
// A large data set for the benchmarks, written through the fixture builder: 2,000 pupils in
// 80 classes (each pupil with a report of 16 grades and one elective on his class's subject
// table), 10,000 text modules, 10,000 hyphenation words, and a few subjects, subject tables
// of the 16 subjects on the Gymnasium card's lines, fixed texts, report forms and keys.
// Every pupil has the Gymnasium's annual report (form "GYNJ_") and the school its place,
// school year and report date, so that every card can be rendered; the password is "demo". Names are made up from syllables (with
// umlauts and ß), so that keys repeat and fold as real ones do. Deterministic.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace velto {
struct VlGlobal;
}

namespace velto::bench {

struct GrosserDatensatz {
    int klassen = 80;
    int schueler = 2000;
    int bausteine = 10000;
    int trennwoerter = 10000;
};

// Writes the data set into datPfad and the key file into prgPfad (both must exist).
bool GrosserDatensatzSchreiben(const QString& datPfad, const QString& prgPfad, const GrosserDatensatz& umfang = {});

// The data set written once per program into a temporary folder: the data in datPfad
// ("daten/"), the key file in prgPfad ("prg/"). ok is false when it could not be written.
struct DatensatzOrdner {
    QTemporaryDir tmp;
    QString datPfad;
    QString prgPfad;
    bool ok = false;

    static DatensatzOrdner& get();
    // The same with as many pupils as a data set holds (32,767, in 200 classes).
    static DatensatzOrdner& hoechstzahl();

    // Points g at this data set and loads it as the program does; false when either fails.
    bool laden(VlGlobal& g) const;

private:
    explicit DatensatzOrdner(const GrosserDatensatz& umfang = {});
};

// The made-up family names and words the generator uses, for searches over them.
QString Familienname(int i);
QString Rufname(int i);
QString Wort(int i);
QString BausteinSchluessel(int i);

} // namespace velto::bench
