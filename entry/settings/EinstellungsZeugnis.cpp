/*
 * Builds on the shared entry engine for the settings-driven primary windows. The description comes
 * from EinstellungsFensterBeschreibung for the window kind. Each field's default remark text is
 * chosen by which settings role key names that field, and the sub-point lists for D, M and HSK
 * become bullet lines. The save adds the transfer fields only when the description has the
 * transfer report.
 */
#include "entry/settings/EinstellungsZeugnis.h"

#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "reporttext/BemerkZeilen.h"

#include <limits>

namespace velto {

EinstellungsZeugnis::EinstellungsZeugnis(VlGlobal& g, ZeugnisFenster fenster)
    : EingabeZeugnis(g, *EinstellungsFensterBeschreibung(fenster)), m_fenster(fenster)
{
}

QString EinstellungsZeugnis::Titel(const QString& art) { return ZeugnisartTitel(art); }

QString EinstellungsZeugnis::fensterTitel() const { return Titel(m_g.ZeugnisTeile[1]); }

int EinstellungsZeugnis::satzFeld() const { return VoranstellFeld(einstellungen(), beschreibung().feldAnzahl()); }

bool EinstellungsZeugnis::notenfelderSichtbar() const
{
    bool ok = false;
    // Only a setting that parses as a number equal to 1 shows the grade boxes, so "1", " 1 " and
    // "1.0" do, while an empty or non-numeric value hides them.
    const double n = einstellungen().Werte.value(QStringLiteral("notenfelderAnzeigen")).trimmed().toDouble(&ok);
    return ok && n == 1.0;
}

QString EinstellungsZeugnis::standardText(int feld)
{
    auto& t = m_g.ZeugnisTeile;
    auto hatRolle = [&](const char* schluessel) {
        // A field's role is found by asking whether a settings key holds this field's number; the
        // first of the three roles that matches decides.
        return EinstellungIst(einstellungen(), QString::fromUtf8(schluessel), QString::number(feld));
    };
    QString text;
    QString wf = t[5];
    if (hatRolle("indivLernentwicklungIndex")) {
        text = BemerkText(m_g, wf, false, true);
        auto anhaengen = [&text](const QString& satz) {
            if (!text.isEmpty())
                text += QLatin1Char(' ');
            text += satz;
        };
        // Report parts 25 and 26 set to 1 each append one fixed sentence, with a space before it
        // unless the text so far is empty.
        if (t[25].trimmed().toInt() == 1)
            anhaengen(QStringLiteral("Die Rechtschreibleistungen wurden nicht bewertet."));
        if (t[26].trimmed().toInt() == 1)
            anhaengen(QStringLiteral("Die Leistungen im Lesen und Rechtschreiben wurden zurückhaltend bewertet."));
    } else if (hatRolle("zusEngagementIndex")) {
        text = BemerkText(m_g, wf, true, false);
    } else if (hatRolle("ggfErgänzendeBemerkungenIndex")) {
        text = BemerkText(m_g, wf, true, true);
    }
    // The marker is always appended, so a field with none of the three roles gets just " -/-" with
    // its leading space.
    return text + QStringLiteral(" -/-");
}

std::optional<QStringList> EinstellungsZeugnis::unterpunkte(bool* deutschAlsZweitsprache)
{
    // The order of the three subject codes fixes the order of the returned lists, which the window
    // maps to k = 0, 1, 2.
    const auto werte = unterpunkteLesen({QStringLiteral("D"), QStringLiteral("M"), QStringLiteral("HSK")},
                                        std::numeric_limits<int>::max(), deutschAlsZweitsprache);
    if (!werte)
        return std::nullopt;
    QStringList listen;
    for (const QStringList& punkte : *werte) {
        QStringList zeilen;
        // Each point becomes a line "* point", and the lines are joined with CR LF, so the points
        // a and b give "* a\r\n* b".
        for (const QString& punkt : punkte)
            zeilen << QStringLiteral("* ") + punkt;
        listen << zeilen.join(QStringLiteral("\r\n"));
    }
    return listen;
}

bool EinstellungsZeugnis::speichern(const QList<QByteArray>& rtf, const QList<bool>& ueberspringen,
                                    const QString& durchschnitt, int zielschule, QString* fehler)
{
    // Stays empty unless the description has the transfer report, so only that report's save gets
    // the extra step.
    std::function<void(SchuelerSatz&)> weitere;
    if (beschreibung().mitUebertritt)
        weitere = [&](SchuelerSatz& satz) { uebertrittSetzen(satz, durchschnitt, zielschule); };
    return EingabeZeugnis::speichern(rtf, ueberspringen, weitere, fehler);
}

void EinstellungsZeugnis::uebertrittSetzen(SchuelerSatz& satz, const QString& durchschnitt, int zielschule) const
{
    // The average is stored in the form DurchschnittZumSpeichern gives, and the recommendation
    // index is turned into the suitability code by EignungAusZielschule.
    satz.setText(SchuelerSatz::DURCHSCHNITT, DurchschnittZumSpeichern(durchschnitt));
    satz.setText(SchuelerSatz::EIGNUNG1, EignungAusZielschule(zielschule));
}

} // namespace velto
