// The maintenance commands read files that come from outside: a text-module exchange file
// chosen by the user, and the record files of a data set (an old subject-table file, class
// records and pupils). Whatever they hold, reading must end without a fault and give whole
// records and indexes that name each new record exactly once.
//
// Input: one byte choosing the reader, then its bytes. Reader 2 (classes and pupils) takes
// one more byte: the number of class records at the front (each 464 bytes).
#include "records/Saetze.h"
#include "shell/wartung/Bausteintextdatei.h"
#include "shell/wartung/FspUmstellung.h"
#include "shell/wartung/Reorganisation.h"

#include <QSet>
#include <cstddef>
#include <cstdint>

using namespace velto;

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Every number 1..n exactly once.
void permutation(const QVector<int>& ordnung, int n)
{
    check(ordnung.size() == n);
    QSet<int> gesehen;
    for (const int nr : ordnung) {
        check(nr >= 1 && nr <= n);
        check(!gesehen.contains(nr));
        gesehen.insert(nr);
    }
}

void neuaufbau(const Neuaufbau& nb, int laenge)
{
    check(nb.daten.size() % laenge == 0);
    const int n = int(nb.daten.size() / laenge);
    permutation(nb.ordnung, n);
    for (int i = 0; i < n; ++i)
        check(nb.daten.at(qsizetype(i) * laenge) != '*');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 200000)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0: {
        BausteinTextInhalt inhalt;
        if (BausteinTextLesen(rest, inhalt)) {
            check(inhalt.restElemente == 0);
            const QByteArray d = BausteinDaten(inhalt.bausteine);
            check(d.size() == inhalt.bausteine.size() * BemerkSatz::Laenge);
            const BausteinBibliothek bib = BausteinBibliothek::aus(d);
            permutation(bib.ordnung, int(inhalt.bausteine.size()));
            permutation(bib.slOrdnung, int(inhalt.bausteine.size()));
            for (const BemerkSatz& s : inhalt.bausteine)
                check(s.text(BemerkSatz::BEM_STATUS) == QLatin1String(" "));
            // The export of what was read reads back to the same modules (forms without
            // their outer blanks, as the export writes them).
            BausteinTextInhalt wieder;
            check(BausteinTextLesen(BausteinTextErzeugen(d), wieder));
            check(wieder.bausteine.size() == inhalt.bausteine.size() && wieder.gekuerzt.isEmpty());
            for (qsizetype i = 0; i < wieder.bausteine.size(); ++i) {
                const BemerkSatz& a = inhalt.bausteine.at(i);
                const BemerkSatz& b = wieder.bausteine.at(i);
                for (int f : {BemerkSatz::BEM_STATUS, BemerkSatz::BEM_SCHLUESSEL, BemerkSatz::BEM_GRUPPE})
                    check(a.bytes(f) == b.bytes(f));
                for (int f : {BemerkSatz::BEM_MAENNLICH1, BemerkSatz::BEM_WEIBLICH1, BemerkSatz::BEM_MAENNLICH2,
                              BemerkSatz::BEM_WEIBLICH2}) {
                    QByteArray form = a.bytes(f);
                    while (form.startsWith(' '))
                        form.remove(0, 1);
                    check(b.bytes(f) == form.leftJustified(form.size() + (a.bytes(f).size() - form.size()), ' '));
                }
            }
        } else {
            check(inhalt.restElemente >= 1 && inhalt.restElemente <= 5);
        }
        break;
    }
    case 1:
        if (FspDateiPruefen(rest) == FspDateiArt::Alt)
            neuaufbau(FspDateiUmstellen(rest), FspSatz::Laenge);
        break;
    case 2: {
        if (rest.isEmpty())
            return 0;
        const qsizetype klassen = qMin<qsizetype>(qsizetype(quint8(rest.at(0))) * KlassenSatz::Laenge, rest.size() - 1);
        const KlassenNeuaufbau kn = KlassenNeuAufbauen(rest.mid(1, klassen), rest.mid(1 + klassen));
        neuaufbau(kn.schueler, SchuelerSatz::Laenge);
        if (kn.unbekannteKlasse.isEmpty() && kn.zuVoll.isEmpty()) {
            check(kn.klassen.size() == qsizetype(kn.klassenAnzahl) * KlassenSatz::Laenge);
            check(kn.verzeichnis.size() == qsizetype(kn.klassenAnzahl) * KlVerzEintrag::Laenge);
        }
        for (const BemerkungsUmzug& m : kn.umzuege) {
            check(m.posAlt >= 1 && m.posAlt <= KlassenSatz::MaxSchueler);
            check(m.posNeu >= 0 && m.posNeu <= KlassenSatz::MaxSchueler);
        }
        break;
    }
    case 3:
        neuaufbau(SatzdateiNeuAufbauen(rest, FachSatz::Laenge,
                                       [](const QByteArray& s) { return ZeigerSchluessel(ZeigerArt::Faecher, s); }),
                  FachSatz::Laenge);
        break;
    }
    return 0;
}
