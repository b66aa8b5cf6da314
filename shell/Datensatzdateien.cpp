#include "shell/Datensatzdateien.h"

#include "shell/Sicherung.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Fehlertexte.h"
#include "platform/journal/Namen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/OrdnerNamen.h"

#include "records/Dateinamen.h"
#include "records/Pruefung.h"
#include "records/Saetze.h"
#include "records/Zeigerliste.h"
#include "records/dienste/DruckEinst.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/Zeiger.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Bempers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <climits>

#include <cerrno>

#include <sys/stat.h>

namespace velto {

namespace {

// Every name and name form of a data set's files, in one place: a file the program comes to
// keep in the data folder is added here, or an unpack leaves it in the archive. Names are
// matched whatever their case.
const QSet<QString>& namen()
{
    static const QSet<QString> liste = [] {
        QSet<QString> n;
        // The record files and their indexes.
        for (const QString& name : LeereDateienNamen())
            n.insert(name.toCaseFolded());
        n.insert(QStringLiteral("pclass"));       // the print settings
        n.insert(QStringLiteral("rueckspl.txt")); // the archives read back into this data set
        n.insert(QStringLiteral("auszug.sum"));   // the checksums a class went out with
        n.insert(QStringLiteral("auszuege.txt")); // the class exports this data set recorded
        n.insert(NichtErstelltName.toCaseFolded()); // the cards the day's class runs did not make
        return n;
    }();
    return liste;
}

bool ziffer(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A pupil's remark file: kind "_" class "_" list position "_" family name "_" field ".RTF",
// whatever the case of ".RTF"; the kind any character but "_", the class and the family name
// free to hold "_" (the class at least one character, neither a line break). Where the "_"
// before the field stands; -1 for a name of another form. Read character by character, once
// through: an archive may hold tens of thousands of names.
qsizetype feldStrich(QStringView n)
{
    const qsizetype e = n.size() - 4; // where ".RTF" begins
    if (e < 1)
        return -1;
    static constexpr char16_t rtf[] = u".rtf";
    for (qsizetype k = 0; k < 4; ++k) {
        const char16_t c = n[e + k].unicode();
        if ((c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) != rtf[k])
            return -1;
    }
    // The field: the digits after the last "_".
    const qsizetype u = n.lastIndexOf(u'_', e - 1);
    if (u < 0 || u + 1 == e)
        return -1;
    for (qsizetype i = u + 1; i < e; ++i)
        if (!ziffer(n[i]))
            return -1;
    if (n[0] == u'_' || n[1] != u'_' || n.mid(2, u - 2).contains(u'\n'))
        return -1;
    // The list position: "_" digits "_" after at least one character of the class.
    for (qsizetype a = 3; a < u; ++a) {
        if (n[a] != u'_')
            continue;
        qsizetype k = a + 1;
        while (k < u && ziffer(n[k]))
            ++k;
        if (k > a + 1 && k < u && n[k] == u'_')
            return u;
        a = std::max(a, k - 1);
    }
    return -1;
}

bool bloss(const QString& name) { return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')); }

} // namespace

bool IstDatensatzDatei(const QString& dateiName)
{
    return bloss(dateiName) && (namen().contains(dateiName.toCaseFolded()) || feldStrich(dateiName) >= 0);
}

bool NurGanzErsetzt(const QString& dateiName)
{
    // Every record file ends in ".DAT"; the class records are the one index-named file written
    // record by record.
    return !dateiName.endsWith(QLatin1String(".DAT"), Qt::CaseInsensitive)
        && dateiName.compare(QLatin1String("KLALISTN.PNT"), Qt::CaseInsensitive) != 0 && IstDatensatzDatei(dateiName);
}

QString UeberIndexAusweg(const QString& dateiName)
{
    static const struct {
        ZeigerArt art;
        const char* befehl; // the item of the menu "Reorganisation"
    } auswege[] = {{ZeigerArt::DZSN, "Klassenverzeichnis"}, {ZeigerArt::Faecher, "Fächerdatei"},
                   {ZeigerArt::FspSt, "Fächerspiegel"},     {ZeigerArt::FTexte, "Feste Texte"},
                   {ZeigerArt::Trenn, "Trenndatei"},        {ZeigerArt::ZForm, "Einstellungen"},
                   {ZeigerArt::Bemerk, "Textbausteine"}};
    for (const auto& a : auswege)
        if (dateiName.compare(ZeigerDatenName(a.art), Qt::CaseInsensitive) == 0)
            return QStringLiteral("„Reorganisation“ → „%1“").arg(QString::fromUtf8(a.befehl));
    return QString();
}

bool IstBemerkungsdateiForm(const QString& dateiName)
{
    return bloss(dateiName) && feldStrich(dateiName) >= 0;
}

std::optional<BemerkungsdateiTeile> BemerkungsdateiZerlegen(const QString& dateiName)
{
    if (dateiName.isEmpty() || !QString::fromLatin1(BemerkungsdateiArten).contains(dateiName.at(0).toUpper())
        || !bloss(dateiName))
        return std::nullopt;
    const qsizetype u = feldStrich(dateiName);
    // A field as a window numbers it: 0 to 13, without leading zeros.
    const qsizetype stellen = dateiName.size() - 4 - (u + 1);
    if (u < 0 || stellen > 2 || (stellen == 2 && dateiName.at(u + 1) == QLatin1Char('0')))
        return std::nullopt;
    const int f = QStringView(dateiName).mid(u + 1, stellen).toInt();
    if (f >= BemerkungsfelderJeArt)
        return std::nullopt;
    return BemerkungsdateiTeile{dateiName.at(0).toUpper(), NamensForm(dateiName.mid(1, u)), f};
}

qint64 AuszugStandHoechstGroesse(int schueler)
{
    return AuszugKopfHoechstZeile + 2 + qint64(std::max(schueler, 0)) * (AuszugStandHoechstZeile + 2);
}

namespace {

// DatensatzDateiGrenze; `hoechstens`: the indexes are those of the most records an index can
// count, and a record file's bound says so.
ZipGrenze grenzeVon(const QString& dateiName, const QHash<QString, quint64>& indexGroessen, int schueler, bool hoechstens)
{
    const QString name = dateiName.toCaseFolded();
    const auto ist = [&name](const QString& n) { return name == n.toCaseFolded(); };
    const auto zahl = [](quint64 n) { return QLocale(QLocale::German).toString(n); };
    const auto saetze = [&zahl](quint64 anzahl, int laenge, const QString& was) {
        return ZipGrenze{anzahl * quint64(laenge), QStringLiteral("%1 %2 zu %3 Bytes").arg(zahl(anzahl), was, zahl(quint64(laenge)))};
    };
    if (IstBemerkungsdateiForm(dateiName))
        return {quint64(BemerkungsdateiHoechstens()), QStringLiteral("eine längere Bemerkung liest das Programm nicht")};
    // The key file lies in the program folder; Bemerk.DAT is counted by its first index.
    static const ZeigerArt arten[] = {ZeigerArt::DZSN,  ZeigerArt::Faecher, ZeigerArt::FspSt,   ZeigerArt::FTexte,
                                      ZeigerArt::Trenn, ZeigerArt::ZForm,   ZeigerArt::Bemerk,  ZeigerArt::BemerkSl};
    for (const ZeigerArt art : arten) {
        if (ist(ZeigerDateiName(art)))
            return saetze(Zeigerliste::Grenze, 2, QStringLiteral("Einträge eines Index"));
        if (art == ZeigerArt::BemerkSl || !ist(ZeigerDatenName(art)))
            continue;
        const QString index = ZeigerDateiName(art);
        const auto it = indexGroessen.constFind(index.toCaseFolded());
        if (it == indexGroessen.constEnd())
            return {0, QStringLiteral("ihr Index %1 fehlt im Archiv; wie viele Sätze sie hat, ist nicht zu lesen").arg(index)};
        ZipGrenze g = saetze(std::min<quint64>(*it / 2, Zeigerliste::Grenze), ZeigerSatzLaenge(art), QStringLiteral("Sätze"));
        g.wie += (hoechstens ? QStringLiteral(", so viele kann ihr Index %1 höchstens zählen")
                             : QStringLiteral(", so viele zählt ihr Index %1"))
                     .arg(index);
        return g;
    }
    if (ist(QStringLiteral("KLAVERN.PNT")))
        return saetze(MaxKlassen, KlVerzEintrag::Laenge, QStringLiteral("Klassen"));
    if (ist(QStringLiteral("KLALISTN.PNT")))
        return saetze(MaxKlassen, KlassenSatz::Laenge, QStringLiteral("Klassensätze"));
    if (ist(QStringLiteral("ALDATZ.DAT")))
        return saetze(1, SchulSatz::Laenge, QStringLiteral("Schulsatz"));
    // A pupil's record refers to his lines by record numbers of two characters.
    if (ist(QString::fromLatin1(BempersDateiName)))
        return saetze(BempersHoechsteNr, BempersSatz::Laenge, QStringLiteral("Bemerkungszeilen"));
    if (ist(QStringLiteral("PCLASS")))
        return {quint64(PclassHoechstens), QStringLiteral("16 Zeilen Druckeinstellungen")};
    if (ist(QStringLiteral("RUECKSPL.TXT")))
        return {quint64(RueckspielHoechstGroesse), QStringLiteral("die Liste der eingelesenen Archive")};
    if (ist(QStringLiteral("AUSZUEGE.TXT")))
        return {quint64(AuszugVermerkHoechstGroesse), QStringLiteral("die Liste der ausgegebenen Klassen")};
    if (ist(NichtErstelltName))
        return {quint64(NichtErstelltHoechstens), QStringLiteral("die Liste der nicht erstellten Zeugnisse")};
    if (ist(QStringLiteral("AUSZUG.SUM")))
        return {quint64(AuszugStandHoechstGroesse(schueler)),
                QStringLiteral("eine Prüfsummenzeile für jeden der %1 Schüler").arg(schueler)};
    return {0, QStringLiteral("keine Datei von Zeugnisdaten")};
}

} // namespace

ZipGrenze DatensatzDateiGrenze(const QString& dateiName, const QHash<QString, quint64>& indexGroessen, int schueler)
{
    return grenzeVon(dateiName, indexGroessen, schueler, false);
}

QHash<QString, quint64> IndexGroessen(const QList<ZipEintrag>& eintraege)
{
    QHash<QString, quint64> groessen;
    // An archive may hold tens of thousands of other names.
    for (const ZipEintrag& e : eintraege)
        if (!e.ordner && e.dateiName.endsWith(QLatin1String(".PNT"), Qt::CaseInsensitive) && bloss(e.dateiName))
            groessen.insert(e.dateiName.toCaseFolded(), e.groesse);
    return groessen;
}

const QStringList& DatensatzPflichtdateien()
{
    static const QStringList namen{QStringLiteral("ALDATZ.DAT"), QStringLiteral("KLAVERN.PNT"), QStringLiteral("KLALISTN.PNT"),
                                   QStringLiteral("DZSN.DAT"), QStringLiteral("DZSN.PNT")};
    return namen;
}

QStringList DatensatzArchivMaengel(const QList<ZipEintrag>& eintraege)
{
    QSet<QString> dateien;
    QStringList out;
    for (const ZipEintrag& e : eintraege) {
        // A folder entry is named with its "/" at the end (or none, where only its attributes
        // make it one).
        const QString name = e.ordner && e.name.endsWith(QLatin1Char('/')) ? e.name.chopped(1) : e.name;
        if (e.ordner && IstDatensatzDatei(name))
            out << NichtGenommenZeile(name, QStringLiteral("im Archiv ein Ordner, keine Datei"));
        else if (!e.ordner && bloss(e.dateiName))
            dateien.insert(e.dateiName.toCaseFolded());
    }
    for (const QString& n : DatensatzPflichtdateien())
        if (!dateien.contains(n.toCaseFolded()))
            out << NichtGenommenZeile(n, QStringLiteral("im Archiv nicht enthalten"));
    return out;
}

QString DatensatzUnvollstaendigText(const QString& archiv, const QStringList& maengel)
{
    return QStringLiteral("Die Sicherungsdatei %1 enthält keinen vollständigen Datenbestand:").arg(QDir::toNativeSeparators(archiv))
        + QStringLiteral("\r\n") + maengel.join(QStringLiteral("\r\n"));
}

namespace {

int schuelerNachIndex(const QHash<QString, quint64>& indexe)
{
    return int(std::min<quint64>(indexe.value(QStringLiteral("dzsn.pnt")) / 2, Zeigerliste::Grenze));
}

} // namespace

namespace {

// The bound of `dateiName` in any data set: its indexes as full as the format lets them be.
ZipGrenze hoechstGrenze(const QString& dateiName)
{
    static const QHash<QString, quint64> volle = [] {
        QHash<QString, quint64> h;
        for (const ZeigerArt art : {ZeigerArt::DZSN, ZeigerArt::Faecher, ZeigerArt::FspSt, ZeigerArt::FTexte, ZeigerArt::Trenn,
                                    ZeigerArt::ZForm, ZeigerArt::Bemerk})
            h.insert(ZeigerDateiName(art).toCaseFolded(), quint64(Zeigerliste::Grenze) * 2);
        return h;
    }();
    return grenzeVon(dateiName, volle, Zeigerliste::Grenze, true);
}

} // namespace

qint64 DatensatzDateiHoechstens(const QString& dateiName)
{
    const quint64 grenze = hoechstGrenze(dateiName).bytes;
    return qint64(grenze > 0 ? grenze : ZipArchiv().maxGesamtGroesse);
}

QString DatensatzDateiZuGrossZeile(const QString& dateiName, quint64 grenze, const QString& wie, qint64 groesse, bool ausweg)
{
    return NichtGenommenZeile(dateiName, ZuGrossGrund(qint64(std::min<quint64>(grenze, quint64(LLONG_MAX))), wie, groesse,
                                                      ausweg ? DatensatzDateiAusweg(dateiName) : QString()));
}

QString DatensatzDateiAusweg(const QString& dateiName)
{
    if (!IstBemerkungsdateiForm(dateiName))
        return QString();
    return QStringLiteral("bitte ersetzen Sie sie durch ihre Fassung aus einer Sicherung oder entfernen Sie sie, das Feld "
                          "ist dann leer");
}

void DatensatzDateiGrenzenEinrichten()
{
    // Asked at every open of a data folder's file: each name's bound worked out once.
    struct Gemerkt {
        QMutex schutz;
        QHash<QString, qint64> bytes;
    };
    static Gemerkt gemerkt;
    DatenDateiGrenze g;
    g.bytes = [](const QString& name) -> qint64 {
        const QMutexLocker schutz(&gemerkt.schutz);
        if (const auto it = gemerkt.bytes.constFind(name); it != gemerkt.bytes.constEnd())
            return *it;
        // A folder of many pupils holds tens of thousands of remark files' names.
        if (gemerkt.bytes.size() > 4096)
            gemerkt.bytes.clear();
        const qint64 b = IstDatensatzDatei(name) ? qint64(hoechstGrenze(name).bytes) : -1;
        gemerkt.bytes.insert(name, b);
        return b;
    };
    g.wie = [](const QString& name) { return hoechstGrenze(name).wie; };
    g.ausweg = DatensatzDateiAusweg;
    setDatenDateiGrenze(std::move(g));
}

QStringList DatensatzDateienPruefen(const QString& ordner, const QStringList& namen)
{
    const QDir d(ordner);
    return DatensatzDateienPruefen(
        namen,
        [&d](const QString& n) -> std::optional<qint64> {
            struct stat st {};
            // A link is looked at again for where it leads and what it is.
            if (ArtVon(d.filePath(n), &st) != PlatzArt::Datei)
                return std::nullopt;
            return qint64(st.st_size);
        },
        [&d](const QString& n) { return d.filePath(n); });
}

QStringList DatensatzDateienPruefen(const QStringList& namen, const std::function<std::optional<qint64>(const QString& name)>& groesse,
                                    const std::function<QString(const QString& name)>& pfad)
{
    // The indexes' sizes count the records their files may hold.
    QHash<QString, quint64> indexe;
    QHash<QString, qint64> groessen;
    for (const QString& n : namen) {
        if (!IstDatensatzDatei(n))
            continue;
        const std::optional<qint64> g = groesse(n);
        if (g)
            groessen.insert(n, *g);
        if (!n.endsWith(QLatin1String(".PNT"), Qt::CaseInsensitive))
            continue;
        // An index that is a link counts by the file it leads to.
        if (const qint64 gross = g ? *g : DateiGroesse(pfad(n)); gross >= 0)
            indexe.insert(n.toCaseFolded(), quint64(gross));
    }
    const int schueler = schuelerNachIndex(indexe);
    QStringList out;
    quint64 gesamt = 0;
    const quint64 hoechstens = ZipArchiv().maxGesamtGroesse;
    for (const QString& n : namen) {
        if (!IstDatensatzDatei(n))
            continue;
        const ZipGrenze grenze = DatensatzDateiGrenze(n, indexe, schueler);
        const auto g = groessen.constFind(n);
        // A plain file within its bound needs no second look: a data folder may hold tens of
        // thousands of remark files.
        if (g != groessen.constEnd() && quint64(*g) <= grenze.bytes) {
            gesamt += quint64(std::max<qint64>(*g, 0));
            continue;
        }
        const QString grund = DatenDateiGrund(pfad(n), qint64(std::min<quint64>(grenze.bytes, quint64(LLONG_MAX))));
        if (grund.isEmpty()) {
            gesamt += quint64(std::max<qint64>(g != groessen.constEnd() ? *g : DateiGroesse(pfad(n)), 0));
            continue;
        }
        if (grenze.bytes > 0 && grund.startsWith(QStringLiteral("größer"))) {
            // As the open that refuses it names it.
            QString zeile = DatensatzDateiZuGrossZeile(n, grenze.bytes, grenze.wie,
                                                       g != groessen.constEnd() ? *g : DateiGroesse(pfad(n)), true);
            if (const QString ausweg = UeberIndexAusweg(n); !ausweg.isEmpty())
                zeile += QStringLiteral("; sie hält Sätze, die ihr Index nicht zählt: %1 ordnet sie wieder ein").arg(ausweg);
            out << zeile;
        } else {
            // What stands there in place of the file (a link, a folder, a pipe) is named with the
            // way out; a file that cannot be read is named with why.
            const PlatzArt art = ArtVon(pfad(n));
            const bool anStelle = art == PlatzArt::Verknuepfung || art == PlatzArt::Ordner || art == PlatzArt::Anderes;
            out << NichtGenommenZeile(n, anStelle ? grund + QStringLiteral(" (bitte ersetzen Sie es durch die Datei selbst "
                                                                             "oder entfernen Sie es)")
                                                  : grund);
        }
    }
    if (out.isEmpty() && gesamt > hoechstens)
        out << QStringLiteral("zusammen %1 Bytes: größer, als Zeugnisdaten sein können (höchstens %2 Bytes)")
                   .arg(QLocale(QLocale::German).toString(gesamt), QLocale(QLocale::German).toString(hoechstens));
    return out;
}

namespace {

// The data set's files of a folder as its listing spells them, by case-folded name, each read
// once, as a plain file within its kind's bound and never through a link.
class Datensatzinhalt {
public:
    Datensatzinhalt(const OffenerOrdner& ordner, QStringList& maengel) : m_ordner(ordner), m_maengel(maengel)
    {
        for (const QString& n : NamenImOrdner(ordner.pfad()))
            if (IstDatensatzDatei(n))
                m_namen.insert(n.toCaseFolded(), n);
    }
    QStringList namen() const
    {
        QStringList n = m_namen.values();
        n.sort();
        return n;
    }
    bool da(const QString& name) const { return m_namen.contains(name.toCaseFolded()); }
    // The file's name as the folder spells it (as given where it is missing).
    QString name(const QString& name) const { return m_namen.value(name.toCaseFolded(), name); }
    // Its content; empty where it is missing, and where it cannot be read (said in the lines).
    QByteArray inhalt(const QString& name)
    {
        const QString schluessel = name.toCaseFolded();
        if (const auto it = m_inhalt.constFind(schluessel); it != m_inhalt.constEnd())
            return *it;
        QByteArray inhalt;
        if (const auto n = m_namen.constFind(schluessel); n != m_namen.constEnd()) {
            GeleseneDatei d = GewoehnlicheDateiLesenAm(Ordnerplatz(m_ordner, *n), DatensatzDateiHoechstens(*n), LinkHinaus::Ablehnen);
            if (d.gelesen())
                inhalt = std::move(d.inhalt);
            else
                m_maengel << NichtGenommenZeile(*n, LeseGrund(d));
        }
        m_inhalt.insert(schluessel, inhalt);
        return inhalt;
    }
    // A file of records of `laenge` bytes holds whole ones; false (said) where it does not.
    bool ganz(const QString& name, int laenge)
    {
        const qsizetype bytes = inhalt(name).size();
        if (bytes % laenge == 0)
            return true;
        m_maengel << NichtGenommenZeile(this->name(name), QStringLiteral("ihre Länge (%1 Bytes) ist kein Vielfaches von %2: "
                                                                         "ihr letzter Satz ist nicht ganz")
                                                              .arg(bytes)
                                                              .arg(laenge));
        return false;
    }

private:
    const OffenerOrdner& m_ordner;
    QStringList& m_maengel;
    QHash<QString, QString> m_namen;
    QHash<QString, QByteArray> m_inhalt;
};

QString schuelerName(const SchuelerSatz& s)
{
    return s.text(SchuelerSatz::FAMILIENNAME).trimmed() + QStringLiteral(", ") + s.text(SchuelerSatz::RUFNAME).trimmed();
}

} // namespace

DatensatzBefund DatensatzPruefen(const OffenerOrdner& ordner)
{
    DatensatzBefund b;
    QStringList& m = b.maengel;
    if (!ordner) {
        m << ordner.fehler();
        return b;
    }
    Datensatzinhalt d(ordner, m);
    // What stands at a data file's name and is no plain file, or is larger than its kind, is not
    // read; nor is a data set without a file every data set holds.
    m = DatensatzDateienPruefen(
        d.namen(),
        [&ordner](const QString& n) -> std::optional<qint64> {
            struct stat st {};
            if (ArtIn(ordner.fd(), DateinameBytes(n).constData(), &st) != PlatzArt::Datei)
                return std::nullopt;
            return qint64(st.st_size);
        },
        [&ordner](const QString& n) { return ordner.datei(n); });
    for (const QString& n : DatensatzPflichtdateien())
        if (!d.da(n))
            m << NichtGenommenZeile(n, SystemFehlerGrund(ENOENT));
    if (!m.isEmpty())
        return b;

    // The school record, the class directory and the class records, each index and its records.
    // The school record: the load reads the one record, a set without it belongs to no school.
    if (d.ganz(QStringLiteral("ALDATZ.DAT"), SchulSatz::Laenge) && d.inhalt(QStringLiteral("ALDATZ.DAT")).isEmpty())
        m << NichtGenommenZeile(d.name(QStringLiteral("ALDATZ.DAT")), QStringLiteral("sie ist leer, der Schulsatz fehlt"));
    const QString klalistn = QStringLiteral("KLALISTN.PNT");
    const bool klassenGanz = d.ganz(klalistn, KlassenSatz::Laenge);
    const QByteArray verzeichnis = d.inhalt(QStringLiteral("KLAVERN.PNT"));
    const QByteArray klassen = d.inhalt(klalistn);
    const QString verzeichnisGrund = KlVerzBefund(verzeichnis, klassen);
    if (!verzeichnisGrund.isEmpty())
        m << NichtGenommenZeile(d.name(QStringLiteral("KLAVERN.PNT")), verzeichnisGrund);
    for (const ZeigerArt art : {ZeigerArt::DZSN, ZeigerArt::Faecher, ZeigerArt::FspSt, ZeigerArt::FTexte, ZeigerArt::Trenn,
                                ZeigerArt::ZForm, ZeigerArt::Bemerk, ZeigerArt::BemerkSl}) {
        const QString index = ZeigerDateiName(art);
        const QString daten = ZeigerDatenName(art);
        if (!d.da(index) && !d.da(daten))
            continue;
        // Bemerk.DAT is the record file of two indexes: looked at once.
        const bool datenGanz = art == ZeigerArt::BemerkSl || d.ganz(daten, ZeigerSatzLaenge(art));
        if (d.ganz(index, 2) && datenGanz)
            if (const QString grund = ZeigerBefund(art, d.inhalt(index), d.inhalt(daten)); !grund.isEmpty())
                m << NichtGenommenZeile(d.name(index), grund);
    }

    // Each class's pupils, records of the pupils' file, and the personal remark lines they name.
    const QByteArray schueler = d.inhalt(QStringLiteral("DZSN.DAT"));
    const qint64 schuelerSaetze = schueler.size() / SchuelerSatz::Laenge;
    const QString zeilenName = QString::fromLatin1(BempersDateiName);
    const bool zeilenDa = d.da(zeilenName);
    const bool zeilenGanz = !zeilenDa || d.ganz(zeilenName, BempersSatz::Laenge);
    const qint64 zeilen = d.inhalt(zeilenName).size() / BempersSatz::Laenge;
    QString zeilenGrund;
    if (verzeichnisGrund.isEmpty() && klassenGanz) {
        KlVerzEintrag e;
        KlassenSatz k;
        SchuelerSatz s;
        for (qsizetype i = 0; i + KlVerzEintrag::Laenge <= verzeichnis.size(); i += KlVerzEintrag::Laenge) {
            e.setRoh(verzeichnis.mid(i, KlVerzEintrag::Laenge));
            const int nr = e.zahl(KlVerzEintrag::KlVerzSatzNr);
            k.setRoh(klassen.mid(qsizetype(nr - 1) * KlassenSatz::Laenge, KlassenSatz::Laenge));
            if (const QString grund = KlListeBefund(k, schuelerSaetze); !grund.isEmpty()) {
                m << NichtGenommenZeile(d.name(klalistn), grund);
                continue;
            }
            for (int p = 1; p <= k.zahl(KlassenSatz::L_ANZAHL) && zeilenGrund.isEmpty() && zeilenGanz; ++p) {
                const QByteArray roh = schueler.mid(qsizetype(k.satzNr(p) - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge);
                for (const int slot : BempersSlots(roh)) {
                    const int zeile = BempersSlotNummer(roh, slot);
                    if (zeile <= zeilen)
                        continue;
                    s.setRoh(roh);
                    const QString wer = QStringLiteral("%1 der Klasse %2 nennt ihren Satz %3")
                                            .arg(schuelerName(s), k.wert(KlassenSatz::K_NAME).trimmed())
                                            .arg(zeile);
                    zeilenGrund = zeilenDa ? wer + QStringLiteral(", sie hat nur %1 Sätze").arg(zeilen)
                                           : QStringLiteral("nicht vorhanden, doch ") + wer;
                    break;
                }
            }
        }
    }
    if (!zeilenGrund.isEmpty())
        m << NichtGenommenZeile(d.name(zeilenName), zeilenGrund);
    b.zeilenAnlegen = m.isEmpty() && !zeilenDa;
    return b;
}

} // namespace velto
