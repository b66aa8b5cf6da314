#include "render/Laufbericht.h"

namespace velto::render {

int Laufbericht::erstellt() const
{
    int n = 0;
    for (const LaufZeile& z : zeilen)
        n += z.imLauf && z.erstellt;
    return n;
}

int Laufbericht::nichtErstellt() const
{
    int n = 0;
    for (const LaufZeile& z : zeilen)
        n += z.imLauf && !z.erstellt;
    return n;
}

int Laufbericht::verschoben() const
{
    int n = 0;
    for (const LaufZeile& z : zeilen)
        n += z.verschoben;
    return n;
}

bool Laufbericht::mehrAlsErstellt() const
{
    for (const LaufZeile& z : zeilen)
        if (!z.imLauf || !z.erstellt || !z.aeltere.isEmpty() || !z.hinweise.isEmpty())
            return true;
    return false;
}

namespace {

QString anzahl(int n, const char* eins, const char* mehr)
{
    return n == 1 ? QString::fromUtf8(eins) : QString::fromUtf8(mehr).arg(n);
}

} // namespace

QString Laufbericht::kopf() const
{
    QStringList teile{anzahl(erstellt(), "1 Zeugnis erstellt", "%1 Zeugnisse erstellt")};
    if (const int n = nichtErstellt())
        teile << anzahl(n, "1 Zeugnis nicht erstellt", "%1 Zeugnisse nicht erstellt");
    if (const int n = verschoben())
        teile << anzahl(n, "1 früheres Zeugnis beiseitegelegt", "%1 frühere Zeugnisse beiseitegelegt");
    return QStringLiteral("Lauf vom %1 um %2 Uhr: ")
               .arg(lauf.toString(QStringLiteral("dd.MM.yyyy")), lauf.toString(QStringLiteral("HH:mm:ss")))
           + teile.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString Laufbericht::zeilenText(const LaufZeile& z)
{
    QStringList teile;
    if (!z.zeugnis.isEmpty())
        teile << z.zeugnis;
    teile << z.aeltere << z.hinweise;
    return z.schueler + QStringLiteral(": ") + teile.join(QLatin1Char(' '));
}

QString Laufbericht::text() const
{
    QStringList t{kopf(), QString()};
    for (const LaufZeile& z : zeilen)
        t << zeilenText(z);
    if (!datei.isEmpty())
        t << QString() << datei;
    return t.join(QStringLiteral("\r\n"));
}

LaufZeile& Laufbericht::zeileFuer(const std::optional<KartenSchueler>& wer)
{
    for (LaufZeile& z : zeilen)
        if (wer ? z.wer && KarteVon(*wer, *z.wer) : !z.wer)
            return z;
    LaufZeile z;
    z.wer = wer;
    z.schueler = wer ? KartenSchuelerName(*wer) : QString::fromUtf8("Schüler nicht vermerkt");
    zeilen << z;
    return zeilen.last();
}

} // namespace velto::render
