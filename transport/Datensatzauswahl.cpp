#include "transport/Datensatzauswahl.h"

#include "platform/richtext/Document.h"
#include "platform/zip/ZipArchiv.h"
#include "records/Pruefung.h"
#include "records/Saetze.h"
#include "records/Zeigerliste.h"
#include "records/dienste/Zeiger.h"
#include "reporttext/Bempers.h"
#include "shell/Datensatzdateien.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Schuelerstand.h"

#include <QLocale>

#include <algorithm>

namespace velto {

namespace {

// The print settings: the sixteen lines the program reads of them, none longer than a path.
constexpr quint64 DruckEinstHoechstGroesse = 16 * (4096 + 2);

QString zahl(quint64 n) { return QLocale(QLocale::German).toString(n); }

// What a file of a data set can hold by its kind: `groessen` the sizes of the archive's files
// by case-folded name (the indexes count the records of their files), `schueler` the pupils
// of the classes taken.
ZipGrenze grenzeNach(const QHash<QString, quint64>& groessen, int schueler, const QString& dateiName)
{
    const QString name = dateiName.toCaseFolded();
    const auto ist = [&name](const QString& n) { return name == n.toCaseFolded(); };
    const auto saetze = [](quint64 anzahl, int laenge, const QString& was) {
        return ZipGrenze{anzahl * quint64(laenge), QStringLiteral("%1 %2 zu %3 Bytes").arg(zahl(anzahl), was, zahl(quint64(laenge)))};
    };
    if (IstBemerkungsdateiForm(dateiName))
        return {quint64(richtext::ReadLimits{}.maxInputBytes), QStringLiteral("eine längere Bemerkung liest das Programm nicht")};
    // The key file lies in the program folder; Bemerk.DAT is counted by its first index.
    static const ZeigerArt arten[] = {ZeigerArt::DZSN,  ZeigerArt::Faecher, ZeigerArt::FspSt,   ZeigerArt::FTexte,
                                      ZeigerArt::Trenn, ZeigerArt::ZForm,   ZeigerArt::Bemerk,  ZeigerArt::BemerkSl};
    for (const ZeigerArt art : arten) {
        if (ist(ZeigerDateiName(art)))
            return saetze(Zeigerliste::Grenze, 2, QStringLiteral("Einträge eines Index"));
        if (art == ZeigerArt::BemerkSl || !ist(ZeigerDatenName(art)))
            continue;
        const QString index = ZeigerDateiName(art);
        const auto it = groessen.constFind(index.toCaseFolded());
        if (it == groessen.constEnd())
            return {0, QStringLiteral("ihr Index %1 fehlt im Archiv; wie viele Sätze sie hat, ist nicht zu lesen").arg(index)};
        ZipGrenze g = saetze(std::min<quint64>(*it / 2, Zeigerliste::Grenze), ZeigerSatzLaenge(art), QStringLiteral("Sätze"));
        g.wie += QStringLiteral(", so viele zählt ihr Index ") + index;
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
        return {DruckEinstHoechstGroesse, QStringLiteral("16 Zeilen Druckeinstellungen")};
    if (ist(QStringLiteral("RUECKSPL.TXT")))
        return {quint64(RueckspielHoechstGroesse), QStringLiteral("die Liste der eingelesenen Archive")};
    if (ist(QString::fromLatin1(AuszugVermerkDatei)))
        return {quint64(AuszugVermerkHoechstGroesse), QStringLiteral("die Liste der ausgegebenen Klassen")};
    if (ist(QString::fromLatin1(AuszugStandDatei)))
        return {quint64(AuszugStandHoechstGroesse(schueler)),
                QStringLiteral("eine Prüfsummenzeile für jeden der %1 Schüler").arg(schueler)};
    return {0, QStringLiteral("keine Datei von Zeugnisdaten")};
}

} // namespace

DatensatzAuswahl::DatensatzAuswahl(const QByteArray& verz, const QByteArray& klassen, const QByteArray& schueler,
                                   bool nurErsteKlasse)
{
    const int eintraege = int(verz.size() / KlVerzEintrag::Laenge);
    for (int i = 0; i < eintraege && !(nurErsteKlasse && i > 0); ++i) {
        KlVerzEintrag e;
        e.setRoh(verz.mid(qsizetype(i) * KlVerzEintrag::Laenge, KlVerzEintrag::Laenge));
        const int nr = e.zahl(KlVerzEintrag::KlVerzSatzNr);
        KlassenSatz k;
        if (nr < 1 || !k.setRoh(klassen.mid(qsizetype(nr - 1) * KlassenSatz::Laenge, KlassenSatz::Laenge)))
            continue;
        const int anzahl = k.zahl(KlassenSatz::L_ANZAHL);
        if (anzahl < 0 || anzahl > KlassenSatz::MaxSchueler)
            continue;
        // The class as the class record names it (remark files are named so) and as the
        // directory does, where the two differ.
        QStringList namen{k.text(KlassenSatz::K_NAME).trimmed()};
        if (const QString v = e.text(KlVerzEintrag::KlVerzName).trimmed(); v != namen.first())
            namen << v;
        for (int pos = 1; pos <= anzahl; ++pos) {
            const int s = k.satzNr(pos);
            SchuelerSatz satz;
            if (s < 1 || !satz.setRoh(schueler.mid(qsizetype(s - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge)))
                continue;
            ++m_anzahl;
            for (const QString& klasse : std::as_const(namen))
                m_schueler.insert(SchuelerSchluessel(klasse, pos, satz.text(SchuelerSatz::FAMILIENNAME)));
        }
    }
}

DatensatzAuswahl DatensatzAuswahl::ausArchiv(ZipArchiv& z, const QList<ZipEintrag>& eintraege, bool nurErsteKlasse)
{
    QHash<QString, quint64> groessen;
    // The indexes, which count the records of their files; an archive may hold tens of
    // thousands of other names.
    for (const ZipEintrag& e : eintraege)
        if (!e.ordner && e.dateiName.endsWith(QLatin1String(".PNT"), Qt::CaseInsensitive) && !e.dateiName.contains(QLatin1Char('/')))
            groessen.insert(e.dateiName.toCaseFolded(), e.groesse);
    QByteArray verz, klassen, schueler;
    for (const auto& [name, inhalt] : {std::pair<QString, QByteArray*>{QStringLiteral("KLAVERN.PNT"), &verz},
                                       {QStringLiteral("KLALISTN.PNT"), &klassen},
                                       {QStringLiteral("DZSN.DAT"), &schueler}})
        z.EintragLesen(name, *inhalt, grenzeNach(groessen, 0, name).bytes);
    DatensatzAuswahl a(verz, klassen, schueler, nurErsteKlasse);
    a.m_groessen = std::move(groessen);
    return a;
}

ZipGrenze DatensatzAuswahl::grenze(const QString& dateiName) const { return grenzeNach(m_groessen, m_anzahl, dateiName); }

void DatensatzAuswahl::einrichten(ZipArchiv& z, const QSet<QString>& genommen) const
{
    z.dateiFilter = [&genommen](const QString& name) { return genommen.contains(name); };
    z.eintragsGrenze = [this](const QString& name) { return grenze(name); };
}

bool DatensatzAuswahl::nimmt(const QString& dateiName, quint64 groesse) const
{
    if (const std::optional<BemerkungsdateiTeile> t = BemerkungsdateiZerlegen(dateiName))
        return m_schueler.contains(t->schueler);
    if (IstBemerkungsdateiForm(dateiName) || !IstDatensatzDatei(dateiName))
        return false;
    if (dateiName.compare(QLatin1String(AuszugStandDatei), Qt::CaseInsensitive) == 0)
        return groesse <= quint64(AuszugStandHoechstGroesse(m_anzahl));
    return true;
}

void DatensatzAuswahl::aufteilen(const QList<ZipEintrag>& eintraege, QSet<QString>& genommen, QStringList& ausgelassen) const
{
    for (const ZipEintrag& e : eintraege) {
        if (e.ordner || e.dateiName.isEmpty())
            continue;
        // A remark file's form is looked at once: an archive may hold tens of thousands.
        if (const std::optional<BemerkungsdateiTeile> t = BemerkungsdateiZerlegen(e.dateiName)) {
            if (m_schueler.contains(t->schueler))
                genommen.insert(e.dateiName);
            else
                ausgelassen << e.dateiName;
        } else if (nimmt(e.dateiName, e.groesse)) {
            genommen.insert(e.dateiName);
        } else if (nennen(e.dateiName)) {
            ausgelassen << e.dateiName;
        }
    }
}

bool DatensatzAuswahl::nennen(const QString& dateiName)
{
    return IstBemerkungsdateiForm(dateiName) || dateiName.compare(QLatin1String(AuszugStandDatei), Qt::CaseInsensitive) == 0;
}

int EntnahmeEinrichten(ZipArchiv& z, bool nurErsteKlasse, ArchivEntnahme& e)
{
    e.eintraege = z.Eintraege();
    e.auswahl = DatensatzAuswahl::ausArchiv(z, e.eintraege, nurErsteKlasse);
    e.auswahl.aufteilen(e.eintraege, e.genommen, e.ausgelassen);
    e.auswahl.einrichten(z, e.genommen);
    return z.EntpackenPruefen();
}

QString NamenAufzaehlen(const QStringList& namen)
{
    constexpr int gezeigt = 10;
    constexpr int laenge = 80; // a longer name is shown shortened
    QStringList erste;
    for (const QString& n : namen.mid(0, gezeigt))
        erste << (n.size() > laenge ? n.left(laenge) + QChar(0x2026) : n);
    QString text = erste.join(QStringLiteral(", "));
    if (namen.size() > gezeigt)
        text += QStringLiteral(" und ") + QLocale(QLocale::German).toString(namen.size() - gezeigt) + QStringLiteral(" weitere");
    return text;
}

} // namespace velto
