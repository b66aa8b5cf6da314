/*
 * Converts subject records (Faecher.DAT) and key records (SCHL.DAT) to and from their editor
 * boxes. Each kind uses binding tables that serve both for showing and for saving. The same file
 * builds the search-list lines and the duplicate codes from the record fields, and decides whether
 * a failed access to the key file is retried.
 */
#include "masterdata/FachDaten.h"

#include "masterdata/Feldtabelle.h"

#include "platform/dialogs/Dialogs.h"
#include "records/DateiOeffnen.h"
#include "records/Maske.h"
#include "records/Texte.h"
#include "records/dienste/Zeiger.h"

namespace velto {

namespace {

using F = FachSatz;

const Feldbindung kFachBoxen[] = {
    {0, F::F_SORTIERNR},  {1, F::F_KURZBEZ},    {2, F::F_ZZ_ZEILE1},    {3, F::F_ZZ_ZEILE2},    {4, F::F_JZ_ZEILE1},
    {5, F::F_JZ_ZEILE2},  {6, F::F_LISTENNAME}, {7, F::F_WAHLFACHART}, {8, F::F_BESONDERHEIT},
};

// Each check box is reached through a member pointer into FachMaske and is stored as 0 or 1 in its
// number field.
const Hakenbindung<FachMaske> kFachHaken[] = {
    {&FachMaske::Txt_F_Wahlpflicht, F::F_WAHLPFLICHT},
    {&FachMaske::Txt_F_Fremdsprache, F::F_FREMDSPRACHE},
    {&FachMaske::Txt_F_Diff_Sport, F::F_DIFF_SPORT},
    {&FachMaske::Txt_F_RelEth, F::F_RELETH},
};

const Feldbindung kSchlBoxen[] = {
    {0, SchlSatz::Feldname},
    {1, SchlSatz::Schluessel},
    {2, SchlSatz::Entschluesselung},
};

} // namespace

FachMaske FachInMaske(const FachSatz& s)
{
    FachMaske m;
    FelderInBoxen(s, kFachBoxen, m.cFieldData);
    FelderInHaken<FachSatz, FachMaske>(s, kFachHaken, m);
    return m;
}

void MaskeInFach(const FachMaske& m, FachSatz& s, const FachMaske* gezeigt)
{
    // The status is set before the boxes, even when no box differs from `gezeigt`.
    s.setText(F::F_STATUS, QStringLiteral(" "));
    BoxenInFelder(m.cFieldData, kFachBoxen, s, QDate(), gezeigt ? &gezeigt->cFieldData : nullptr);
    HakenInFelder<FachSatz, FachMaske>(m, kFachHaken, s, gezeigt);
}

bool FachPflichtLeer(const FachMaske& m)
{
    return m.cFieldData[0].isEmpty() || m.cFieldData[1].isEmpty() || m.cFieldData[2].isEmpty();
}

QString FachSuchZeile(const FachSatz& s)
{
    return s.text(F::F_KURZBEZ) + QLatin1Char(' ') + s.text(F::F_LISTENNAME);
}

QString FachCode(const QByteArray& satz)
{
    FachSatz s;
    // A raw record that setRoh rejects gives an empty code.
    if (!s.setRoh(satz))
        return QString();
    // wert() drops the leading and trailing blanks before Umlaute folds the short name, so the
    // code depends only on the letters.
    QString c = s.wert(F::F_KURZBEZ);
    return Umlaute(c);
}

SchlMaske SchlInMaske(const SchlSatz& s)
{
    SchlMaske m;
    FelderInBoxen(s, kSchlBoxen, m.cFieldData);
    return m;
}

void MaskeInSchl(const SchlMaske& m, SchlSatz& s, const SchlMaske* gezeigt)
{
    s.setText(SchlSatz::Status, QStringLiteral(" "));
    BoxenInFelder(m.cFieldData, kSchlBoxen, s, QDate(), gezeigt ? &gezeigt->cFieldData : nullptr);
}

bool SchlPflichtLeer(const SchlMaske& m) { return m.cFieldData[0].isEmpty() || m.cFieldData[1].isEmpty(); }

QString SchlSuchZeile(const SchlSatz& s)
{
    // AufBreite pads or cuts the code to 7 characters, so the texts line up in the list.
    return AufBreite(s.text(SchlSatz::Schluessel), 7) + s.text(SchlSatz::Entschluesselung);
}

QString SchlCode(const QByteArray& satz) { return ZeigerSchluessel(ZeigerArt::SCHL, satz); }

bool SchlDateiFehler(const QString& pfad, const DateiFehlerInfo& fehler)
{
    // Write protection and access errors get their own message. They return false without asking,
    // so the caller does not retry.
    if (fehler.code == FehlerSchreibschutz || fehler.code == FehlerZugriff) {
        msgBox(QStringLiteral("Schlüsseldatei auf nur zum Lesen gesetzt\r\n"
                              "Geänderte Daten können nicht abgespeichert werden!"),
               QStringLiteral("Schlüsseldatei"), MsgIcon::Critical);
        return false;
    }
    // Any other error goes to the general file-error box, and only its answer 0 counts as "try
    // again".
    return DateiFehler(pfad, fehler) == 0;
}

} // namespace velto
