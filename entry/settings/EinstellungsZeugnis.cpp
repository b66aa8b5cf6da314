#include "entry/settings/EinstellungsZeugnis.h"

#include "records/VlGlobal.h"
#include "records/Zeiger.h"
#include "reporttext/BemerkZeilen.h"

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
    const double n = einstellungen().Werte.value(QStringLiteral("notenfelderAnzeigen")).trimmed().toDouble(&ok);
    return ok && n == 1.0;
}

QString EinstellungsZeugnis::standardText(int feld)
{
    auto& t = m_g.ZeugnisTeile;
    auto hatRolle = [&](const char* schluessel) {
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
        if (t[25].trimmed().toInt() == 1)
            anhaengen(QStringLiteral("Die Rechtschreibleistungen wurden nicht bewertet."));
        if (t[26].trimmed().toInt() == 1)
            anhaengen(QStringLiteral("Die Leistungen im Lesen und Rechtschreiben wurden zurückhaltend bewertet."));
    } else if (hatRolle("zusEngagementIndex")) {
        text = BemerkText(m_g, wf, true, false);
    } else if (hatRolle("ggfErgänzendeBemerkungenIndex")) {
        text = BemerkText(m_g, wf, true, true);
    }
    return text + QStringLiteral(" -/-");
}

std::optional<QStringList> EinstellungsZeugnis::unterpunkte(bool* deutschAlsZweitsprache)
{
    const auto it = einstellungen().Werte.constFind(QStringLiteral("unterpunkteBlock"));
    if (it == einstellungen().Werte.cend())
        return std::nullopt;
    F_Einst_Block u;
    if (!LiesEinstellungen(m_g, it.value(), u))
        return std::nullopt;
    const bool daz = m_g.ZeugnisTeile[2].right(2) == QLatin1String("RZ");
    if (deutschAlsZweitsprache)
        *deutschAlsZweitsprache = daz;
    QStringList listen;
    for (const QString& praefix : {daz ? QStringLiteral("DZ") : QStringLiteral("D"), QStringLiteral("M"),
                                   QStringLiteral("HSK")}) {
        QStringList zeilen;
        for (int n = 1;; ++n) {
            const auto w = u.Werte.constFind(praefix + QLatin1Char('_') + QString::number(n));
            if (w == u.Werte.cend())
                break;
            zeilen << QStringLiteral("* ") + w.value();
        }
        listen << zeilen.join(QStringLiteral("\r\n"));
    }
    return listen;
}

bool EinstellungsZeugnis::speichern(const QList<QByteArray>& rtf, const QList<bool>& ueberspringen,
                                    const QString& durchschnitt, int zielschule, QString* fehler)
{
    std::function<void(SchuelerSatz&)> weitere;
    if (beschreibung().mitUebertritt)
        weitere = [&](SchuelerSatz& satz) { uebertrittSetzen(satz, durchschnitt, zielschule); };
    return EingabeZeugnis::speichern(rtf, ueberspringen, weitere, fehler);
}

void EinstellungsZeugnis::uebertrittSetzen(SchuelerSatz& satz, const QString& durchschnitt, int zielschule) const
{
    satz.setText(SchuelerSatz::DURCHSCHNITT, DurchschnittZumSpeichern(durchschnitt));
    satz.setText(SchuelerSatz::EIGNUNG1, EignungAusZielschule(zielschule));
}

} // namespace velto
