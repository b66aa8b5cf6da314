/*
 * Look-ups on the index searches and SatzAnStelle: each finds a position, reads the record into
 * the matching g.Akt field and answers absence with nullopt, 0 or empty text instead of an error.
 * FachFehltMeldung is the only one that speaks to the user.
 */
#include "reporttext/Nachschlagen.h"

#include "platform/dialogs/Dialogs.h"
#include "records/dienste/ZeugnisDienste.h"
#include "reporttext/Textwerk.h"

namespace velto {

std::optional<QString> FesterText(VlGlobal& g, const QString& schluessel)
{
    // The search gets a copy, so whatever it does to its argument leaves the caller's key as it
    // was.
    QString s = schluessel;
    const int pos = SucheFTexte(g, s);
    if (pos < 1)
        return std::nullopt;
    if (!SatzAnStelle(g, ZeigerArt::FTexte, pos, g.AktFText))
        return std::nullopt;
    return textwerk::rtrim(g.AktFText.text(FTextSatz::FT_TEXT));
}

int FachLesen(VlGlobal& g, const QString& code)
{
    const int pos = FachIndex(g, code);
    if (pos < 1)
        return 0;
    // A code that is found but whose record cannot be read also answers 0, as if it were missing.
    if (!SatzAnStelle(g, ZeigerArt::Faecher, pos, g.AktFach))
        return 0;
    return pos;
}

void FachFehltMeldung(const QString& code)
{
    msgBox(QStringLiteral("Das Fach ") + code + QString::fromUtf8(" befindet sich nicht in der Fächerdatei!")
               + QStringLiteral("\r\n") + QString::fromUtf8("Löschen Sie dieses Fach!"),
           QStringLiteral("Externes Zeugnisprogramm"), MsgIcon::Critical);
}

QString SchuelerPraefix(const VlGlobal& g)
{
    const QString s = g.AktSchueler.text(SchuelerSatz::GESCHLECHT);
    if (s == QLatin1String("M"))
        return QString::fromUtf8("Der Schüler ");
    if (s == QLatin1String("W"))
        return QString::fromUtf8("Die Schülerin ");
    return QString();
}

QString Teil(const VlGlobal& g, int k)
{
    // Part k is element k, so element 0 is never returned; with 31 elements parts 1 to 30 are
    // reachable.
    if (k < 1 || k >= int(g.ZeugnisTeile.size()))
        return QString();
    return g.ZeugnisTeile[size_t(k)];
}

QString Zeichen(const QString& text, int i)
{
    // Zeichen("123", 3) gives "3"; Zeichen("123", 4) and Zeichen("123", 0) give "".
    if (i < 1 || i > text.size())
        return QString();
    return text.mid(i - 1, 1);
}

} // namespace velto
