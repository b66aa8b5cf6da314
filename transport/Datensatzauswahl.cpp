#include "transport/Datensatzauswahl.h"

#include "platform/zip/ZipArchiv.h"
#include "records/Saetze.h"
#include "records/Zeigerliste.h"
#include "shell/Datensatzdateien.h"
#include "transport/Schuelerstand.h"

#include <QLocale>

namespace velto {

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

DatensatzAuswahl DatensatzAuswahl::ausArchiv(ZipArchiv& z, bool nurErsteKlasse)
{
    // The largest files a data set can have: 255 classes, the pupil index's bound of pupils.
    QByteArray verz, klassen, schueler;
    z.EintragLesen(QStringLiteral("KLAVERN.PNT"), verz, 255 * KlVerzEintrag::Laenge);
    z.EintragLesen(QStringLiteral("KLALISTN.PNT"), klassen, 255 * KlassenSatz::Laenge);
    z.EintragLesen(QStringLiteral("DZSN.DAT"), schueler, quint64(Zeigerliste::Grenze) * SchuelerSatz::Laenge);
    return DatensatzAuswahl(verz, klassen, schueler, nurErsteKlasse);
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
        if (nimmt(e.dateiName, e.groesse))
            genommen.insert(e.dateiName);
        else if (nennen(e.dateiName))
            ausgelassen << e.dateiName;
    }
}

bool DatensatzAuswahl::nennen(const QString& dateiName)
{
    return IstBemerkungsdateiForm(dateiName) || dateiName.compare(QLatin1String(AuszugStandDatei), Qt::CaseInsensitive) == 0;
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
