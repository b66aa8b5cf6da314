// Pointer indexes, class directories and class lists come with data sets from outside: any
// bytes in them must load, search, insert, list and save without a fault, and the counts
// must stay within the format.
//
// Input: one byte choosing the index, two bytes (low byte first) giving the length of the
// index file's bytes, those bytes, then the data file's bytes. For the class mode the index
// bytes are KLAVERN.PNT and the rest is split into KLALISTN.PNT and DZSN.DAT.
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/DateiOeffnen.h"
#include "records/dienste/Einordnen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/Zeiger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

using namespace velto;

namespace {

void put(const QString& path, const QByteArray& b)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(b);
}

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void checkList(const Zeigerliste& L)
{
    check(L.Anzahl >= 0 && L.Anzahl <= L.Max && L.Max <= Zeigerliste::Grenze);
    check(int(L.Index.size()) >= L.Max + 1);
}

struct Umgebung {
    QTemporaryDir tmp;
    ScriptedDialogs dialogs;
    Umgebung() { setDialogs(&dialogs); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Umgebung u;
    u.dialogs.clear();
    if (size < 3)
        return 0;
    const int mode = data[0] % 10;
    const size_t pntLen = std::min<size_t>(size - 3, size_t(data[1] | (data[2] << 8)));
    const QByteArray pnt(reinterpret_cast<const char*>(data + 3), qsizetype(pntLen));
    const QByteArray rest(reinterpret_cast<const char*>(data + 3 + pntLen), qsizetype(size - 3 - pntLen));

    const QString dir = u.tmp.path() + QStringLiteral("/d/");
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    VlGlobal g;
    g.DatPfad = dir;
    g.PrgPfad = dir;

    if (mode == 9) {
        put(dir + QStringLiteral("KLAVERN.PNT"), pnt);
        const qsizetype half = (rest.size() / 2 / KlassenSatz::Laenge) * KlassenSatz::Laenge;
        put(dir + QStringLiteral("KLALISTN.PNT"), rest.left(half));
        put(dir + QStringLiteral("DZSN.DAT"), rest.mid(half));
        put(dir + QStringLiteral("DZSN.PNT"), rest.mid(half).left(64));
        if (!StammDateienOeffnen(g) || !KlVerzLaden(g))
            return 0;
        check(g.KlVerzAnzahl >= 0 && g.KlVerzAnzahl <= 255 && int(g.KlVerzName.size()) == g.KlVerzAnzahl + 1);
        LadePntDZSN(g);
        checkList(g.DZSN);
        TextListe liste;
        for (int k = 1; k <= g.KlVerzAnzahl; ++k) {
            if (SchuelerInListe(g, k, liste))
                check(g.KlSchuelerAnz == liste.anzahl() && g.KlSchuelerAnz <= KlassenSatz::MaxSchueler);
        }
        QString prefix = QStringLiteral("A");
        SucheSchueler(g, prefix, liste);
        if (g.KlVerzAnzahl > 0 && SchuelerNeuerSatz(g)) {
            g.AktSchueler.setText(SchuelerSatz::FAMILIENNAME, QStringLiteral("Neu"));
            g.AktSchueler.setText(SchuelerSatz::KLASSE, g.KlVerzName[1]);
            const int vorher = g.DZSN.Anzahl;
            const bool ok = SchuelerEinordnen(g);
            check(g.DZSN.Anzahl == vorher + (ok ? 1 : 0));
            checkList(g.DZSN);
        }
        KlVerzSchreiben(g, g.KlVerzName, g.KlVerzSatzNr, g.KlVerzPos, g.KlVerzAnzahl);
        g.Dateien.alleSchliessen();
        return 0;
    }

    const ZeigerArt art = ZeigerArt(mode);
    put(ZeigerDateiPfad(g, art), pnt);
    put(ZeigerDatenPfad(g, art), rest);
    ZeigerLaden(g, art);
    Zeigerliste& L = ZeigerlisteVon(g, art);
    checkList(L);
    for (const char* t : {"", "A", "m", " ", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"}) {
        QString text = QString::fromLatin1(t);
        const int r = ZeigerSuchen(g, art, text);
        check(r >= -1 && r <= L.Anzahl);
    }
    if (art == ZeigerArt::BemerkSl) {
        g.Bemerk.Pos = 1;
        const int vorher = L.Anzahl;
        if (BemSlEinordnen(g))
            check(L.Anzahl == vorher + 1);
    } else {
        const int vorher = L.Anzahl;
        if (ZeigerNeuerSatz(g, art)) {
            if (ZeigerEinordnen(g, art))
                check(L.Anzahl == vorher + 1);
            else
                check(L.Anzahl == vorher);
        }
    }
    checkList(L);
    ZeigerSpeichern(g, art);
    ZeigerLaden(g, art);
    checkList(L);
    BemSOVVorhanden(g);
    return 0;
}
