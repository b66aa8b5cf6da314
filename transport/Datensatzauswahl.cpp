/*
 * Decides which entries of a data set archive are unpacked, judged by the class directory, class
 * list and pupil file read from the archive itself. ausArchiv reads those three files, and the
 * constructor gathers the pupils found (class name, position, family name) and counts them.
 * aufteilen sorts the entries into taken and left out, and einrichten puts a filter and a size
 * limit on the archive. Both capture by reference, so the selection and the taken set must outlive
 * the unpacking. EntnahmeEinrichten runs these steps in that order.
 */
#include "transport/Datensatzauswahl.h"

#include "platform/zip/ZipArchiv.h"
#include "records/Saetze.h"
#include "shell/Datensatzdateien.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Schuelerstand.h"

#include <QLocale>

#include <algorithm>

namespace velto {

DatensatzAuswahl::DatensatzAuswahl(const QByteArray& verz, const QByteArray& klassen, const QByteArray& schueler,
                                   bool nurErsteKlasse)
{
    // Only whole entries count; a short remainder at the end is ignored.
    const int eintraege = int(verz.size() / KlVerzEintrag::Laenge);
    // With nurErsteKlasse, only the directory's first entry is looked at.
    for (int i = 0; i < eintraege && !(nurErsteKlasse && i > 0); ++i) {
        KlVerzEintrag e;
        e.setRoh(verz.mid(qsizetype(i) * KlVerzEintrag::Laenge, KlVerzEintrag::Laenge));
        const int nr = e.zahl(KlVerzEintrag::KlVerzSatzNr);
        KlassenSatz k;
        // Record numbers start at 1. A number outside the class file, or a short read, makes
        // setRoh fail and the entry is skipped.
        if (nr < 1 || !k.setRoh(klassen.mid(qsizetype(nr - 1) * KlassenSatz::Laenge, KlassenSatz::Laenge)))
            continue;
        const int anzahl = k.zahl(KlassenSatz::L_ANZAHL);
        // A count outside 0..MaxSchueler skips the whole class.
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
            // Each pupil is counted once even when his class has two names; the count sets the
            // size limits in grenze.
            ++m_anzahl;
            // The key goes in under each name, so a remark file named after either name is taken.
            for (const QString& klasse : std::as_const(namen))
                m_schueler.insert(SchuelerSchluessel(klasse, pos, satz.text(SchuelerSatz::FAMILIENNAME)));
        }
    }
}

DatensatzAuswahl DatensatzAuswahl::ausArchiv(ZipArchiv& z, const QList<ZipEintrag>& eintraege, bool nurErsteKlasse)
{
    QHash<QString, quint64> groessen = IndexGroessen(eintraege);
    QByteArray verz, klassen, schueler;
    for (const auto& [name, inhalt] : {std::pair<QString, QByteArray*>{QStringLiteral("KLAVERN.PNT"), &verz},
                                       {QStringLiteral("KLALISTN.PNT"), &klassen},
                                       {QStringLiteral("DZSN.DAT"), &schueler}})
        z.EintragLesen(name, *inhalt, DatensatzDateiGrenze(name, groessen, 0).bytes);
    DatensatzAuswahl a(verz, klassen, schueler, nurErsteKlasse);
    // The index sizes are kept so that grenze can compute the limits again, now with the pupil
    // count.
    a.m_groessen = std::move(groessen);
    return a;
}

ZipGrenze DatensatzAuswahl::grenze(const QString& dateiName) const { return DatensatzDateiGrenze(dateiName, m_groessen, m_anzahl); }

void DatensatzAuswahl::einrichten(ZipArchiv& z, const QSet<QString>& genommen) const
{
    // genommen is held by reference and must live as long as the archive uses this filter.
    z.dateiFilter = [&genommen](const QString& name) { return genommen.contains(name); };
    z.eintragsGrenze = [this](const QString& name) { return grenze(name); };
}

bool DatensatzAuswahl::nimmt(const QString& dateiName, quint64 groesse) const
{
    // A remark file is taken only when it names a pupil found in the data set.
    if (const std::optional<BemerkungsdateiTeile> t = BemerkungsdateiZerlegen(dateiName))
        return m_schueler.contains(t->schueler);
    // Names in remark form that do not split into parts, and names that are no data set file, are
    // refused.
    if (IstBemerkungsdateiForm(dateiName) || !IstDatensatzDatei(dateiName))
        return false;
    // The stand file's allowed size grows with the pupil count.
    if (dateiName.compare(QLatin1String(AuszugStandDatei), Qt::CaseInsensitive) == 0)
        return groesse <= quint64(AuszugStandHoechstGroesse(m_anzahl));
    return true;
}

void DatensatzAuswahl::aufteilen(const QList<ZipEintrag>& eintraege, QSet<QString>& genommen, QStringList& ausgelassen) const
{
    for (const ZipEintrag& e : eintraege) {
        // Folders and empty names are neither taken nor named.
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
    // e owns the selection and the taken set that the archive's filter and size limit point to, so
    // e must outlive the unpacking.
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
    // A name of 100 characters shows its first 80 and an ellipsis.
    for (const QString& n : namen.mid(0, gezeigt))
        erste << (n.size() > laenge ? n.left(laenge) + QChar(0x2026) : n);
    QString text = erste.join(QStringLiteral(", "));
    // With 13 names, ten are shown, then " und 3 weitere"; the German locale groups larger counts.
    if (namen.size() > gezeigt)
        text += QStringLiteral(" und ") + QLocale(QLocale::German).toString(namen.size() - gezeigt) + QStringLiteral(" weitere");
    return text;
}

} // namespace velto
