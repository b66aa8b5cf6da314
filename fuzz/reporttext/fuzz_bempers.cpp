// BEMPERS.DAT comes with data sets from outside: whatever its header, free list and line
// records hold, storing a remark must end, hand out only record numbers 2 to 32767 that no
// other line of the same call got, and reading the English-grade remark must not fault.
//
// Input: one byte for the number of lines the slot list refers to now, 12 bytes of
// ENGLBEMERKUNG, then the bytes of BEMPERS.DAT.
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Texte.h"
#include "records/VlGlobal.h"
#include "reporttext/Bempers.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

using namespace velto;

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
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
    if (size < 13 || size > 80 * 400)
        return 0;
    u.dialogs.clear();
    const QByteArray eingabe(reinterpret_cast<const char*>(data), qsizetype(size));
    const int alteAnzahl = static_cast<unsigned char>(eingabe.at(0));
    const QByteArray engl = eingabe.mid(1, 12);
    QFile f(u.tmp.path() + "/BEMPERS.DAT");
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(eingabe.mid(13));
    f.close();

    VlGlobal g;
    g.DatPfad = u.tmp.path() + "/";
    g.AktSchueler.setZahl(SchuelerSatz::SCHUELERNR, 4711);
    QByteArray e = QByteArray(1, char(alteAnzahl % 8)) + engl;
    g.AktSchueler.setBytes(SchuelerSatz::ENGLBEMERKUNG, e);
    LadeBempers(g);

    // The old slot list: the ENGLBEMERKUNG slots, padded to the 36 slots of a first field.
    QString liste = QString::fromLatin1(engl.toHex()).left(108).leftJustified(108, QLatin1Char(' '));
    for (int i = 0; i < 4; ++i)
        liste.replace(3 * i, 3, IntZuStr(StrZuInt(engl.mid(3 * i, 2))) + QLatin1Char('0'));
    int anzahl = alteAnzahl;
    BemerkSpalten(g, QStringLiteral("eins zwei drei vier fuenf sechs sieben acht neun zehn elf"), anzahl, liste, true, 6);
    check(anzahl >= 0 && anzahl <= 36);
    QSet<int> vergeben;
    for (int i = 1; i <= anzahl; ++i) {
        const int nr = StrZuInt(liste.mid(3 * i - 3, 2));
        check(nr >= 2 && nr <= BempersHoechsteNr);
        check(!vergeben.contains(nr));
        vergeben.insert(nr);
    }
    return 0;
}
