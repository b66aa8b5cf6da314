#include "render/Kartenordner.h"

#include "platform/journal/Ausgabe.h"
#include "platform/journal/Journal.h"
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"
#include "records/dienste/LadeDaten.h"
#include "render/ZeugnisAusgabe.h"
#include "reporttext/Textwerk.h"

#include <QDir>
#include <QSet>
#include <QUrl>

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

// ---------------------------------------------------------------- the pupil a card records

KartenSchueler KartenSchuelerAus(const SchuelerSatz& s)
{
    KartenSchueler k;
    k.nummer = s.zahl(SchuelerSatz::SCHUELERNR);
    k.klasse = trim(s.text(SchuelerSatz::KLASSE));
    k.familie = trim(s.text(SchuelerSatz::FAMILIENNAME));
    k.vornamen = trim(s.text(SchuelerSatz::VORNAMEN));
    k.rufname = trim(s.text(SchuelerSatz::RUFNAME));
    k.geburtsdatum = trim(s.text(SchuelerSatz::GEBURTSDATUM));
    return k;
}

bool KarteVon(const KartenSchueler& karte, const KartenSchueler& schueler)
{
    if (karte.nummer != 0)
        return karte.nummer == schueler.nummer;
    return gleich(karte.familie) == gleich(schueler.familie) && gleich(karte.vornamen) == gleich(schueler.vornamen)
           && gleich(karte.rufname) == gleich(schueler.rufname) && karte.geburtsdatum == schueler.geburtsdatum;
}

bool KarteVonUmbenannt(const KartenSchueler& karte, const KartenSchueler& schueler)
{
    return karte.nummer == 0 && schueler.nummer == 0 && !karte.vornamen.isEmpty() && !karte.geburtsdatum.isEmpty()
           && gleich(karte.vornamen) == gleich(schueler.vornamen) && gleich(karte.rufname) == gleich(schueler.rufname)
           && karte.geburtsdatum == schueler.geburtsdatum;
}

QString KartenSchuelerName(const KartenSchueler& s)
{
    return s.klasse + QLatin1Char(' ') + s.familie + QStringLiteral(", ") + s.rufname;
}

namespace {

// Format 1: "1;<number>;<class>;<family>;<first names>;<call name>;<birth date>", each text
// percent-encoded UTF-8, so that no part can hold the separator.
constexpr QLatin1StringView VermerkFormat{"1"};
constexpr int VermerkTeile = 7;

QString kodiert(const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(gleich(s))); }

} // namespace

QString KartenVermerk(const KartenSchueler& s)
{
    return QStringList{VermerkFormat, QString::number(s.nummer), kodiert(s.klasse), kodiert(s.familie),
                       kodiert(s.vornamen), kodiert(s.rufname), kodiert(s.geburtsdatum)}
        .join(QLatin1Char(';'));
}

std::optional<KartenSchueler> KartenVermerkLesen(const QByteArray& pdfEnde)
{
    // The writer gives a text as UTF-16 in hex with a byte-order mark: "/Name <FEFF...>".
    const QByteArray kopf = QByteArray("/") + KartenVermerkName + " <FEFF";
    const qsizetype ab = pdfEnde.lastIndexOf(kopf);
    if (ab < 0)
        return std::nullopt;
    const qsizetype start = ab + kopf.size();
    const qsizetype ende = pdfEnde.indexOf('>', start);
    if (ende < 0 || (ende - start) % 4 != 0)
        return std::nullopt;
    QString wert;
    for (qsizetype i = start; i < ende; i += 4) {
        bool ok = false;
        const ushort z = QByteArray::fromRawData(pdfEnde.constData() + i, 4).toUShort(&ok, 16);
        if (!ok)
            return std::nullopt;
        wert += QChar(z);
    }
    const QStringList teile = wert.split(QLatin1Char(';'));
    if (teile.size() != VermerkTeile || teile.at(0) != VermerkFormat)
        return std::nullopt;
    bool ok = false;
    KartenSchueler k;
    k.nummer = teile.at(1).toInt(&ok);
    if (!ok || QString::number(k.nummer) != teile.at(1))
        return std::nullopt;
    const auto text = [&](int i) { return QString::fromUtf8(QByteArray::fromPercentEncoding(teile.at(i).toLatin1())); };
    k.klasse = text(2);
    k.familie = text(3);
    k.vornamen = text(4);
    k.rufname = text(5);
    k.geburtsdatum = text(6);
    return k;
}

KartenBesitz KartenBesitzer(const std::optional<KartenSchueler>& vermerk, const std::vector<KlassenPlatz>& klasse)
{
    KartenBesitz b;
    if (!vermerk)
        return b;
    const auto suchen = [&](bool (*von)(const KartenSchueler&, const KartenSchueler&)) {
        for (const KlassenPlatz& s : klasse)
            if (von(*vermerk, s.schueler))
                b.plaetze << s.pos;
    };
    suchen(KarteVon);
    // A pupil without a number whose family name was corrected between two runs is still the
    // one his first names and birth date tell, where they tell one pupil alone.
    if (b.plaetze.isEmpty())
        suchen(KarteVonUmbenannt);
    b.art = b.plaetze.size() == 1 ? KartenBesitz::Schueler
            : b.plaetze.isEmpty() ? KartenBesitz::NichtInKlasse
                                  : KartenBesitz::Mehrdeutig;
    b.pos = b.art == KartenBesitz::Schueler ? b.plaetze.first() : 0;
    return b;
}

// ---------------------------------------------------------------- card names

bool IstKartenName(const QString& datei, const QString& klasse)
{
    if (!datei.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return false;
    const QString stamm = gleich(datei.chopped(4));
    // The kind is one character of the record (or none).
    const qsizetype ende = stamm.indexOf(QLatin1Char('_'));
    if (ende < 0 || ende > 1)
        return false;
    const QString kopf = gleich(SicherName(trim(klasse))) + QLatin1Char('_');
    if (!stamm.mid(ende + 1).startsWith(kopf))
        return false;
    const QString rest = stamm.mid(ende + 1 + kopf.size());
    const qsizetype strich = rest.indexOf(QLatin1Char('_'));
    const QString zahl = rest.left(strich);
    bool ok = false;
    const int pos = zahl.toInt(&ok);
    // The position as QString::number writes it: no sign, no leading zero.
    return strich >= 1 && ok && pos >= 1 && QString::number(pos) == zahl;
}

// ---------------------------------------------------------------- the run

struct KartenordnerLauf::Ordner {
    AusgabeOrdner ordner;
    QString name;   // "Zeugnisdokument_<class>", as the messages name it
    QString klasse; // K_NAME trimmed
    bool erfasst = false;
    // The older cards still in the folder, by name, with the pupil each records (nullopt: none
    // can be read); read once, before the run wrote its first card there.
    std::map<QString, std::optional<KartenSchueler>> karten;
    std::vector<KlassenPlatz> schueler; // the class as it stands
    QStringList gemacht;                // the cards this run wrote there
    QSet<int> erreicht;                 // the list positions the run went over
    AusgabeOrdner aeltere;              // the run's folder of older cards, once made
    QString aeltereName;
    bool gemeldet = false; // a folder that cannot be looked into was told
    // Cards moved aside for another's, told under their pupil: `pos` his list position (0:
    // none of the class), when the run comes to him, or at its end.
    struct Offen {
        KartenNotiz notiz;
        int pos = 0;
    };
    QList<Offen> offen;

    QString wo(const QString& datei) const { return QDir::toNativeSeparators(name + QLatin1Char('/') + datei); }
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
            liste.push_back({pos, KartenSchuelerAus(g.AktSchueler)});
    g.AktSchueler = aktuell;
    g.ZeugnisTeile = teile;
    return liste;
}

QString verschobenText(const QString& datei, const QString& nach)
{
    return QString::fromUtf8("Das frühere Zeugnis %1 wurde in den Ordner %2 verschoben.").arg(datei, nach);
}

QString nichtVerschobenText(const QString& datei, const QString& fehler)
{
    return QString::fromUtf8("Das frühere Zeugnis %1 konnte nicht beiseitegelegt werden; es ist veraltet und darf nicht "
                             "ausgegeben werden. %2")
        .arg(datei, fehler)
        .trimmed();
}

// Why a card is nobody's of the class, for the sentences that tell it.
QString niemandsGrund(const KartenBesitz& b, const std::optional<KartenSchueler>& vermerk, const QString& klasse)
{
    // Said by what the record holds, never as a guess at the pupil: a pupil without a number
    // is known by his names and birth date alone.
    const bool nummer = vermerk && vermerk->nummer != 0;
    switch (b.art) {
    case KartenBesitz::Unvermerkt:
        return QString::fromUtf8("es wurde von einer früheren Version erstellt und vermerkt nicht, für welchen Schüler");
    case KartenBesitz::NichtInKlasse:
        return nummer ? QString::fromUtf8("kein Schüler der Klasse %1 trägt die Schülernummer %2, für die es erstellt wurde")
                            .arg(klasse)
                            .arg(vermerk->nummer)
                      : QString::fromUtf8("kein Schüler der Klasse %1 trägt die Namen und das Geburtsdatum, für die es "
                                          "erstellt wurde")
                            .arg(klasse);
    case KartenBesitz::Mehrdeutig:
        return nummer ? QString::fromUtf8("mehrere Schüler der Klasse %1 tragen die Schülernummer %2, für die es erstellt "
                                          "wurde")
                            .arg(klasse)
                            .arg(vermerk->nummer)
                      : QString::fromUtf8("mehrere Schüler der Klasse %1 tragen die Namen und das Geburtsdatum, für die "
                                          "es erstellt wurde")
                            .arg(klasse);
    case KartenBesitz::Schueler:
        break;
    }
    return QString();
}

} // namespace

KartenordnerLauf::Ordner& KartenordnerLauf::ordnerFuer(VlGlobal& g)
{
    const QString name = PdfOrdnerName(g);
    std::unique_ptr<Ordner>& o = m_ordner[name];
    if (!o) {
        o = std::make_unique<Ordner>();
        o->name = name;
        o->klasse = trim(g.AktKlasse.text(KlassenSatz::K_NAME));
        m_folge.push_back(name);
    }
    // Opened once it is there (a run makes it with its first card).
    if (!o->ordner)
        o->ordner = AusgabeOrdner::oeffnen(g.DatPfad, name, false);
    return *o;
}

bool KartenordnerLauf::erfassen(VlGlobal& g, Ordner& o, QList<KartenNotiz>* texte)
{
    if (!o.ordner) {
        // A folder that is not there holds no older card; one behind a link is not looked into.
        if (texte && !o.ordner.fehlt() && !std::exchange(o.gemeldet, true))
            texte->append({KartenSchuelerAus(g.AktSchueler),
                           QString::fromUtf8("Frühere Zeugnisse werden nicht beiseitegelegt: ") + o.ordner.fehler(), false});
        return false;
    }
    if (o.erfasst)
        return true;
    o.erfasst = true;
    for (const QString& datei : o.ordner.namen()) {
        if (!IstKartenName(datei, o.klasse) || IstAustauschDatei(datei) || o.gemacht.contains(datei)
            || o.ordner.art(datei) != AusgabeArt::Datei)
            continue;
        // The record stands at the card's end; a card that cannot be read records no one.
        QByteArray ende;
        std::optional<KartenSchueler> vermerk;
        if (o.ordner.lesenEnde(datei, KartenVermerkBereich, &ende, nullptr))
            vermerk = KartenVermerkLesen(ende);
        o.karten.emplace(datei, std::move(vermerk));
    }
    if (!o.karten.empty())
        o.schueler = klassenliste(g);
    return true;
}

bool KartenordnerLauf::beiseite(Ordner& o, const QString& datei, QString* fehler)
{
    if (!o.aeltere) {
        const QString stamm = QString::fromUtf8("ältere_") + m_zeit.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
        for (int n = 1; n <= 20 && !o.aeltere; ++n) {
            o.aeltereName = n == 1 ? stamm : stamm + QStringLiteral("_%1").arg(n);
            o.aeltere = o.ordner.neuerUnterordner(o.aeltereName);
        }
        if (!o.aeltere) {
            *fehler = o.aeltere.fehler();
            return false;
        }
    }
    return o.ordner.verschieben(datei, o.aeltere, fehler);
}

bool KartenordnerLauf::platzMachen(VlGlobal& g, qint16 druckPos, const QString& name, QString* fehler)
{
    Ordner& o = ordnerFuer(g);
    if (!erfassen(g, o, nullptr))
        return true;
    const auto it = o.karten.find(name);
    if (it == o.karten.end())
        return true;
    const std::optional<KartenSchueler> vermerk = it->second;
    const KartenBesitz b = KartenBesitzer(vermerk, o.schueler);
    const KartenSchueler ich = KartenSchuelerAus(g.AktSchueler);
    // His own older card at the place of his new one is replaced by it.
    if (b.art == KartenBesitz::Schueler && b.pos == druckPos) {
        o.karten.erase(it);
        return true;
    }
    QString grund;
    if (!beiseite(o, name, &grund)) {
        *fehler = QString::fromUtf8("an der Stelle seines Zeugnisses steht das frühere Zeugnis %1%2, das nicht "
                                    "beiseitegelegt werden kann: %3")
                      .arg(o.wo(name),
                           b.art == KartenBesitz::Schueler ? QString::fromUtf8(" eines anderen Schülers")
                                                           : QStringLiteral(" (") + niemandsGrund(b, vermerk, o.klasse)
                                                                 + QLatin1Char(')'),
                           grund);
        return false;
    }
    QString text = verschobenText(o.wo(name), o.wo(o.aeltereName));
    text.chop(1);
    text += QString::fromUtf8(", denn an seine Stelle kommt das Zeugnis von %1").arg(KartenSchuelerName(ich));
    if (b.art != KartenBesitz::Schueler)
        text += QStringLiteral("; ") + niemandsGrund(b, vermerk, o.klasse);
    o.offen.append({{vermerk, text + QLatin1Char('.'), true, b.art != KartenBesitz::Mehrdeutig}, b.pos});
    o.karten.erase(it);
    return true;
}

QList<KartenNotiz> KartenordnerLauf::schuelerFertig(VlGlobal& g, qint16 druckPos, const QString& gemacht)
{
    Ordner& o = ordnerFuer(g);
    if (!gemacht.isEmpty())
        o.gemacht << gemacht;
    o.erreicht.insert(druckPos);
    QList<KartenNotiz> texte;
    if (!erfassen(g, o, &texte))
        return texte;
    // The card he got takes the place of what stood at its name (platzMachen decided whose).
    if (!gemacht.isEmpty())
        o.karten.erase(gemacht);
    for (auto it = o.karten.begin(); it != o.karten.end();) {
        const KartenBesitz b = KartenBesitzer(it->second, o.schueler);
        if (b.art != KartenBesitz::Schueler || b.pos != druckPos) {
            ++it;
            continue;
        }
        QString fehler;
        if (beiseite(o, it->first, &fehler)) {
            texte.append({it->second, verschobenText(o.wo(it->first), o.wo(o.aeltereName)), true});
            it = o.karten.erase(it);
        } else {
            texte.append({it->second, nichtVerschobenText(o.wo(it->first), fehler), false, true, true});
            ++it;
        }
    }
    for (auto it = o.offen.begin(); it != o.offen.end();) {
        if (it->pos == druckPos) {
            texte << it->notiz;
            it = o.offen.erase(it);
        } else {
            ++it;
        }
    }
    return texte;
}

QList<KartenNotiz> KartenordnerLauf::laufEnde()
{
    QList<KartenNotiz> texte;
    for (const QString& name : m_folge) {
        Ordner& o = *m_ordner.at(name);
        for (const Ordner::Offen& f : std::as_const(o.offen))
            texte << f.notiz;
        o.offen.clear();
        for (auto it = o.karten.begin(); it != o.karten.end();) {
            const QString datei = it->first;
            const std::optional<KartenSchueler> vermerk = it->second;
            const KartenBesitz b = KartenBesitzer(vermerk, o.schueler);
            // A card of a pupil of the class is his, whether the run went over him or not.
            if (b.art == KartenBesitz::Schueler) {
                ++it;
                continue;
            }
            // No pupil of the class is the card's: the folder is to hold this run's cards alone.
            // One that several pupils answer goes once the run made cards for all of them.
            bool fort = true;
            for (int pos : b.plaetze)
                fort = fort && o.erreicht.contains(pos);
            const QString grund = niemandsGrund(b, vermerk, o.klasse);
            KartenNotiz n{vermerk, QString(), false, b.art != KartenBesitz::Mehrdeutig};
            QString fehler;
            if (fort && beiseite(o, datei, &fehler)) {
                n.text = verschobenText(o.wo(datei), o.wo(o.aeltereName)).chopped(1) + QStringLiteral("; ") + grund
                         + QLatin1Char('.');
                n.verschoben = true;
                it = o.karten.erase(it);
            } else {
                n.text = fort ? nichtVerschobenText(o.wo(datei), fehler)
                              : QString::fromUtf8("Das Zeugnis %1 bleibt im Ordner; %2.").arg(o.wo(datei), grund);
                n.geblieben = true;
                ++it;
            }
            texte << n;
        }
    }
    return texte;
}

// The folder of a class's cards is named here, below the output of the cards, which puts
// them there.
QString PdfOrdnerName(const VlGlobal& g)
{
    return QStringLiteral("Zeugnisdokument_") + SicherName(trim(g.AktKlasse.text(KlassenSatz::K_NAME)));
}

} // namespace velto::render
