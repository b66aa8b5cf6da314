#include "entry/settings/EinstellungsZeugnis.h"

#include "records/VlGlobal.h"
#include "records/Zeiger.h"
#include "reporttext/BemerkZeilen.h"

namespace velto {

EinstellungsZeugnis::EinstellungsZeugnis(VlGlobal& g, ZeugnisFenster fenster)
    : m_g(g), m_fenster(fenster), m_beschreibung(EinstellungsFensterBeschreibung(fenster))
{
    Q_ASSERT(m_beschreibung);
}

bool EinstellungsZeugnis::oeffnen(const QString& abschnitt, qint16 seite, QString* fehler)
{
    m_abschnitt = abschnitt;
    aktSeite = seite == 1 ? 1 : 0;
    if (!LiesEinstellungen(m_g, abschnitt, m_block))
        return false;
    m_geometrie = FeldgroessenBerechnen(m_block, m_beschreibung->feldAnzahl(), fehler);
    if (m_geometrie.isEmpty() && fehler)
        *fehler = QStringLiteral("[%1] in F_Einstellung.txt: %2").arg(abschnitt, *fehler);
    return !m_geometrie.isEmpty();
}

QList<Platzgrenze> EinstellungsZeugnis::grenzen() const
{
    QList<Platzgrenze> g;
    for (int i = 0; i < m_beschreibung->feldAnzahl(); ++i)
        g << (m_beschreibung->felder.at(i).ohnePlatzgrenze || i >= m_geometrie.size()
                  ? Platzgrenze::ohne()
                  : Platzgrenze::ausCm(m_geometrie.at(i).grenzeCm));
    return g;
}

namespace {
bool zwischen(const QString& art) { return art == QLatin1String("U") || art == QLatin1String("Z"); }
} // namespace

QString EinstellungsZeugnis::maskenName() const
{
    return zwischen(m_g.ZeugnisTeile[1]) ? QStringLiteral("MASKE3Z") : QStringLiteral("MASKE3J");
}

QString EinstellungsZeugnis::hilfeName() const
{
    return zwischen(m_g.ZeugnisTeile[1]) ? QStringLiteral("HMSK3Z.DAT") : QStringLiteral("HMSK3J.DAT");
}

QString EinstellungsZeugnis::Titel(const QString& art)
{
    static const QHash<QString, QString> titel = {
        {QStringLiteral("Z"), QStringLiteral("Zwischenzeugnis")},
        {QStringLiteral("U"), QStringLiteral("Übertrittszeugnis")},
        {QStringLiteral("J"), QStringLiteral("Jahreszeugnis")},
        {QStringLiteral("A"), QStringLiteral("Abschlusszeugnis")},
        {QStringLiteral("E"), QStringLiteral("Entlassungszeugnis")},
        {QStringLiteral("B"), QStringLiteral("Bescheinigung")},
    };
    return titel.value(art, QStringLiteral("Zeugnis"));
}

bool EinstellungsZeugnis::notenfelderSichtbar() const
{
    bool ok = false;
    const double n = m_block.Werte.value(QStringLiteral("notenfelderAnzeigen")).trimmed().toDouble(&ok);
    return ok && n == 1.0;
}

void EinstellungsZeugnis::teileVorbereiten()
{
    auto& t = m_g.ZeugnisTeile;
    t[8] = QStringLiteral("J");
    t[9] = QString(QChar(0));
    for (int i : {25, 26})
        if (t[i] == QLatin1String(" "))
            t[i] = QStringLiteral("0");
}

QString EinstellungsZeugnis::bemerkungsdatei(int feld) const
{
    return BemerkungsdateiPfad(m_g, m_g.KlSchuelerPos, feld);
}

QString EinstellungsZeugnis::standardText(int feld)
{
    auto& t = m_g.ZeugnisTeile;
    auto hatRolle = [&](const char* schluessel) {
        return EinstellungIst(m_block, QString::fromUtf8(schluessel), QString::number(feld));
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

EinstellungsZeugnis::FeldStart EinstellungsZeugnis::feldStart(int feld)
{
    FeldStart s;
    s.datei = BemerkungsdateiLaden(bemerkungsdatei(feld));
    if (s.datei.zustand == BemerkungsdateiInhalt::Fehlt)
        s.standardText = standardText(feld);
    return s;
}

std::optional<QStringList> EinstellungsZeugnis::unterpunkte(bool* deutschAlsZweitsprache)
{
    const auto it = m_block.Werte.constFind(QStringLiteral("unterpunkteBlock"));
    if (it == m_block.Werte.cend())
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

QString EinstellungsZeugnis::klassenText() const { return m_g.AktSchueler.text(SchuelerSatz::KLASSE).trimmed(); }

QString EinstellungsZeugnis::schuelerName() const
{
    return m_g.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed() + QLatin1Char(' ')
        + m_g.AktSchueler.text(SchuelerSatz::RUFNAME).trimmed();
}

bool EinstellungsZeugnis::speichern(const QList<QByteArray>& rtf, const QList<bool>& ueberspringen,
                                    const QString& durchschnitt, int zielschule, QString* fehler)
{
    const int pos = m_g.KlSchuelerPos;
    if (pos < 1 || size_t(pos) >= m_g.KlSchuelerSatzNr.size())
        return true;
    ZeugnisSpeicherung s;
    s.schuelerDatei = ZeigerDatenPfad(m_g, ZeigerArt::DZSN);
    s.satzNr = m_g.KlSchuelerSatzNr[size_t(pos)];
    s.fuegung = m_beschreibung->fuegung;
    s.teile = m_g.ZeugnisTeile;
    for (int i = 0; i < rtf.size(); ++i)
        if (!ueberspringen.value(i, false))
            s.bemerkungen.append({bemerkungsdatei(i), rtf.at(i)});
    if (m_beschreibung->mitUebertritt)
        s.weitereFelder = [&](SchuelerSatz& satz) {
            satz.setText(SchuelerSatz::DURCHSCHNITT, DurchschnittZumSpeichern(durchschnitt));
            satz.setText(SchuelerSatz::EIGNUNG1, EignungAusZielschule(zielschule));
        };
    SchuelerSatz neu;
    if (!ZeugnisSpeichern(s, neu, fehler))
        return false;
    m_g.AktSchueler = neu;
    return true;
}

QString EinstellungsZeugnis::navigationsMeldung(int n) const
{
    if (n < 1)
        return QStringLiteral("Erster Datensatz!");
    if (n > m_g.KlSchuelerAnz)
        return QStringLiteral("Letzter Datensatz!");
    return QString();
}

QString EinstellungsZeugnis::schulart() const { return m_g.AktSchule.text(SchulSatz::S_SCHULART).trimmed(); }

int EinstellungsZeugnis::jahrgangsstufe() const { return int(m_g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE)); }

} // namespace velto
