#include "editor/TrennSuche.h"

#include "reporttext/Zeilen.h"

namespace velto {

namespace {

// Upper case letter by letter, so that positions stay where they are (ß stays ß).
QString grossGleichlang(const QString& s)
{
    QString out = s;
    for (QChar& c : out)
        c = c.toUpper();
    return out;
}

} // namespace

void TrennSuche(VlGlobal& g, const QString& wort, int& platz, int& gefunden, QString& erster, QString& rest)
{
    erster.clear();
    const std::optional<QString> eintrag = TrennMusterLesen(g, wort);
    if (!eintrag)
        return;
    const QString& muster = *eintrag;

    // The last break whose first part fits; k letters stand in front of the hyphen at h.
    gefunden = 0;
    int striche = 0;
    qsizetype s = 0; // 0-based search start
    for (;;) {
        const qsizetype h = muster.indexOf(QLatin1Char('-'), s);
        if (h < 0)
            break;
        const qsizetype k = h - striche;
        if (qMin(k, wort.size()) + 1 > platz)
            break;
        gefunden = int(s) + 1;
        ++striche;
        s = h + 1;
    }
    if (gefunden <= 0)
        return;

    const qsizetype h = muster.indexOf(QLatin1Char('-'), gefunden - 1);
    QString teil = muster.left(h);
    teil.remove(QLatin1Char('-'));
    if (teil.isEmpty())
        return;
    const qsizetype p = grossGleichlang(wort).indexOf(grossGleichlang(teil));
    if (p < 0)
        return;
    erster = wort.left(p) + teil + QLatin1Char('*');
    rest = wort.mid(p + teil.size());
    platz = int(erster.size());
}

} // namespace velto
