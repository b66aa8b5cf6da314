#include "render/Kartenordner.h"

#include "platform/journal/Ausgabe.h"
#include "platform/journal/Journal.h"
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"
#include "records/dienste/LadeDaten.h"
#include "render/ZeugnisAusgabe.h"
#include "reporttext/Textwerk.h"

#include <QDir>

namespace velto::render {

using textwerk::trim;

namespace {

// Names compared as the user reads them: a name written in composed or decomposed letters is
// one name.
QString gleich(const QString& s) { return s.normalized(QString::NormalizationForm_C); }

} // namespace

QString KartenDateiName(const QString& art, const QString& klasse, int pos, const QString& familie)
{
    return SicherName(trim(art) + QLatin1Char('_') + trim(klasse) + QLatin1Char('_') + QString::number(pos)
                      + QLatin1Char('_') + trim(familie))
           + QStringLiteral(".pdf");
}

namespace {

// The list position and family a card's file name of `klasse` carries; nullopt for any other
// file.
std::optional<std::pair<int, QString>> kartenName(const QString& datei, const QString& klasse)
{
    if (!datei.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return std::nullopt;
    const QString stamm = gleich(datei.chopped(4));
    // The kind is one character of the record (or none).
    const qsizetype ende = stamm.indexOf(QLatin1Char('_'));
    if (ende < 0 || ende > 1)
        return std::nullopt;
    const QString kopf = gleich(SicherName(trim(klasse))) + QLatin1Char('_');
    if (!stamm.mid(ende + 1).startsWith(kopf))
        return std::nullopt;
    const QString rest = stamm.mid(ende + 1 + kopf.size());
    const qsizetype strich = rest.indexOf(QLatin1Char('_'));
    const QString zahl = rest.left(strich);
    bool ok = false;
    const int pos = zahl.toInt(&ok);
    // The position as QString::number writes it: no sign, no leading zero.
    if (strich < 1 || !ok || pos < 1 || QString::number(pos) != zahl)
        return std::nullopt;
    return std::make_pair(pos, rest.mid(strich + 1));
}

} // namespace

std::optional<int> KartenBesitzer(const QString& datei, const QString& klasse, const std::vector<KlassenPlatz>& schueler)
{
    const auto karte = kartenName(datei, klasse);
    if (!karte)
        return std::nullopt;
    const auto& [pos, familie] = *karte;
    std::optional<int> amPlatz, gleichnamig;
    int namensgleiche = 0;
    for (const KlassenPlatz& s : schueler) {
        const bool name = gleich(s.familie) == familie;
        if (s.pos == pos && name)
            return s.pos;
        if (s.pos == pos)
            amPlatz = s.pos;
        if (name) {
            ++namensgleiche;
            gleichnamig = s.pos;
        }
    }
    if (namensgleiche == 1)
        return gleichnamig;
    if (namensgleiche > 1)
        return std::nullopt;
    return amPlatz;
}

struct KartenordnerLauf::Ordner {
    AusgabeOrdner ordner;
    QString name;                        // "Zeugnisdokument_<class>", as the messages name it
    std::vector<KlassenPlatz> schueler;  // the class's pupil list
    QStringList gemacht;                 // the cards this run wrote there
    AusgabeOrdner aeltere;               // the run's folder of older cards, once made
    QString aeltereName;
    bool gemeldet = false;               // a folder that cannot be looked into was told
    bool gelesen = false;                // the pupil list has been read
};

KartenordnerLauf::KartenordnerLauf(const QDateTime& zeit) : m_zeit(zeit) {}
KartenordnerLauf::~KartenordnerLauf() = default;

namespace {

// The pupils of the current pupil list, read without changing the pupil the run is at.
std::vector<KlassenPlatz> klassenliste(VlGlobal& g)
{
    const SchuelerSatz aktuell = g.AktSchueler;
    const std::array<QString, 31> teile = g.ZeugnisTeile;
    std::vector<KlassenPlatz> liste;
    for (qint16 pos = 1; pos <= g.KlSchuelerAnz; ++pos)
        if (SchuelerLesen(g, pos))
            liste.push_back({pos, SicherName(trim(g.AktSchueler.text(SchuelerSatz::FAMILIENNAME)))});
    g.AktSchueler = aktuell;
    g.ZeugnisTeile = teile;
    return liste;
}

} // namespace

QStringList KartenordnerLauf::schuelerFertig(VlGlobal& g, qint16 druckPos, const QString& gemacht)
{
    const QString klasse = trim(g.AktKlasse.text(KlassenSatz::K_NAME));
    const QString name = PdfOrdnerName(g);
    std::unique_ptr<Ordner>& o = m_ordner[name];
    if (!o) {
        o = std::make_unique<Ordner>();
        o->name = name;
    }
    // Opened once it is there (a run makes it with its first card).
    if (!o->ordner)
        o->ordner = AusgabeOrdner::oeffnen(g.DatPfad, name, false);
    if (!gemacht.isEmpty())
        o->gemacht << gemacht;
    QStringList texte;
    if (!o->ordner) {
        // A folder that is not there holds no older card; one behind a link is not looked into.
        if (!o->ordner.fehlt() && !std::exchange(o->gemeldet, true))
            texte << QString::fromUtf8("Frühere Zeugnisse werden nicht beiseitegelegt: ") + o->ordner.fehler();
        return texte;
    }
    const auto wo = [&](const QString& datei) { return QDir::toNativeSeparators(o->name + QLatin1Char('/') + datei); };
    const QString familie = gleich(SicherName(trim(g.AktSchueler.text(SchuelerSatz::FAMILIENNAME))));
    QStringList namen = o->ordner.namen();
    namen.sort();
    for (const QString& datei : std::as_const(namen)) {
        if (o->gemacht.contains(datei) || IstAustauschDatei(datei))
            continue;
        // Only a card at his place or under his family can be his; the class's pupil list is
        // read once the first such card is met.
        const auto karte = kartenName(datei, klasse);
        if (!karte || (karte->first != druckPos && karte->second != familie))
            continue;
        if (!o->gelesen) {
            o->schueler = klassenliste(g);
            o->gelesen = true;
        }
        if (KartenBesitzer(datei, klasse, o->schueler) != std::optional<int>(druckPos))
            continue;
        if (o->ordner.art(datei) != AusgabeArt::Datei) {
            texte << o->ordner.platzBesetzt(datei, QStringLiteral("verschoben"));
            continue;
        }
        QString fehler;
        if (!o->aeltere) {
            const QString stamm = QString::fromUtf8("ältere_") + m_zeit.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
            for (int n = 1; n <= 20 && !o->aeltere; ++n) {
                o->aeltereName = n == 1 ? stamm : stamm + QStringLiteral("_%1").arg(n);
                o->aeltere = o->ordner.neuerUnterordner(o->aeltereName);
            }
            fehler = o->aeltere.fehler();
        }
        if (o->aeltere && o->ordner.verschieben(datei, o->aeltere, &fehler))
            texte << QString::fromUtf8("Das frühere Zeugnis %1 wurde in den Ordner %2 verschoben.")
                         .arg(wo(datei), wo(o->aeltereName));
        else
            texte << QString::fromUtf8("Das frühere Zeugnis %1 konnte nicht beiseitegelegt werden; es ist veraltet und "
                                       "darf nicht ausgegeben werden. %2")
                         .arg(wo(datei), fehler);
    }
    return texte;
}

} // namespace velto::render
