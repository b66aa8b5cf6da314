#include "masterdata/FachDaten.h"

#include "platform/dialogs/Dialogs.h"
#include "records/DateiOeffnen.h"
#include "records/Maske.h"
#include "records/Texte.h"
#include "records/Zeiger.h"

namespace velto {

namespace {

using F = FachSatz;

const int kBoxFeld[FachMaske::Boxen] = {
    F::F_SORTIERNR, F::F_KURZBEZ, F::F_ZZ_ZEILE1, F::F_ZZ_ZEILE2, F::F_JZ_ZEILE1,
    F::F_JZ_ZEILE2, F::F_LISTENNAME, F::F_WAHLFACHART, F::F_BESONDERHEIT,
};

} // namespace

FachMaske FachInMaske(const FachSatz& s)
{
    FachMaske m;
    for (int i = 0; i < FachMaske::Boxen; ++i)
        m.cFieldData[size_t(i)] = s.text(kBoxFeld[i]);
    m.Txt_F_Wahlpflicht = s.zahl(F::F_WAHLPFLICHT) != 0;
    m.Txt_F_Fremdsprache = s.zahl(F::F_FREMDSPRACHE) != 0;
    m.Txt_F_Diff_Sport = s.zahl(F::F_DIFF_SPORT) != 0;
    m.Txt_F_RelEth = s.zahl(F::F_RELETH) != 0;
    return m;
}

void MaskeInFach(const FachMaske& m, FachSatz& s)
{
    s.setText(F::F_STATUS, QStringLiteral(" "));
    for (int i = 0; i < FachMaske::Boxen; ++i)
        s.setText(kBoxFeld[i], m.cFieldData[size_t(i)]);
    s.setZahl(F::F_WAHLPFLICHT, m.Txt_F_Wahlpflicht ? 1 : 0);
    s.setZahl(F::F_FREMDSPRACHE, m.Txt_F_Fremdsprache ? 1 : 0);
    s.setZahl(F::F_DIFF_SPORT, m.Txt_F_Diff_Sport ? 1 : 0);
    s.setZahl(F::F_RELETH, m.Txt_F_RelEth ? 1 : 0);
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
    if (!s.setRoh(satz))
        return QString();
    QString c = s.wert(F::F_KURZBEZ);
    return Umlaute(c);
}

SchlMaske SchlInMaske(const SchlSatz& s)
{
    SchlMaske m;
    m.cFieldData[0] = s.text(SchlSatz::Feldname);
    m.cFieldData[1] = s.text(SchlSatz::Schluessel);
    m.cFieldData[2] = s.text(SchlSatz::Entschluesselung);
    return m;
}

void MaskeInSchl(const SchlMaske& m, SchlSatz& s)
{
    s.setText(SchlSatz::Status, QStringLiteral(" "));
    s.setText(SchlSatz::Feldname, m.cFieldData[0]);
    s.setText(SchlSatz::Schluessel, m.cFieldData[1]);
    s.setText(SchlSatz::Entschluesselung, m.cFieldData[2]);
}

bool SchlPflichtLeer(const SchlMaske& m) { return m.cFieldData[0].isEmpty() || m.cFieldData[1].isEmpty(); }

QString SchlSuchZeile(const SchlSatz& s)
{
    return AufBreite(s.text(SchlSatz::Schluessel), 7) + s.text(SchlSatz::Entschluesselung);
}

QString SchlCode(const QByteArray& satz) { return ZeigerSchluessel(ZeigerArt::SCHL, satz); }

bool SchlDateiFehler(const QString& pfad, const DateiFehlerInfo& fehler)
{
    if (fehler.code == FehlerSchreibschutz || fehler.code == FehlerZugriff) {
        msgBox(QStringLiteral("Schlüsseldatei auf nur zum Lesen gesetzt\r\n"
                              "Geänderte Daten können nicht abgespeichert werden!"),
               QStringLiteral("Schlüsseldatei"), MsgIcon::Critical);
        return false;
    }
    return DateiFehler(pfad, fehler) == 0;
}

} // namespace velto
