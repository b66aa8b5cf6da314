#pragma once
// The small data set of the backup tests: a primary school (VS, school 1234, year 2025/26) with
// class 3a of pupils "Kind1", "Kind2", ... (call name Kim), each with an empty report, and the
// record of a pupil of that class as the pupil editor files a new one.
#include "records/Saetze.h"
#include "records/testing/DatensatzBauer.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace velto::test {

// Writes the data set into `daten` and the program's files into `prg`, with a remark file
// ("<remark>") for each pupil where `bemerkung` is given; false with *fehler when it failed.
inline bool KlasseDrittASchreiben(const QString& daten, const QString& prg, int schueler, const QByteArray& bemerkung,
                                  QString* fehler)
{
    DatensatzBauer b;
    b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("VS"));
    b.schule().setText(SchulSatz::S_NUMMER, QStringLiteral("1234"));
    b.schule().setText(SchulSatz::S_SCHULJAHR, QStringLiteral("2025/26"));
    b.klasse(QStringLiteral("3a"), 3);
    for (int i = 1; i <= schueler; ++i)
        b.schueler(QStringLiteral("3a"), QStringLiteral("Kind%1").arg(i), QStringLiteral("Kim"), QStringLiteral("W"))
            ->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), "3RD"));
    if (!b.schreiben(daten, prg, fehler))
        return false;
    for (int i = 1; i <= schueler && !bemerkung.isEmpty(); ++i) {
        QFile f(QDir(daten).filePath(QStringLiteral("J_3a_%1_Kind%1_0.RTF").arg(i)));
        if (!f.open(QIODevice::WriteOnly) || f.write("{\\rtf1 " + bemerkung + " " + QByteArray::number(i) + "}") <= 0) {
            *fehler = f.fileName();
            return false;
        }
    }
    return true;
}

// A pupil of class 3a with an empty report.
inline SchuelerSatz SchuelerDerDrittA(const QString& familienname, const QString& rufname)
{
    SchuelerSatz s;
    s.setText(SchuelerSatz::SATZSTATUS, QStringLiteral(" "));
    s.setText(SchuelerSatz::FAMILIENNAME, familienname);
    s.setText(SchuelerSatz::RUFNAME, rufname);
    s.setText(SchuelerSatz::KLASSE, QStringLiteral("3a"));
    s.setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), "3RD"));
    return s;
}

} // namespace velto::test
