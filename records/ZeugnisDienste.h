#pragma once
// Services around report cards and class lists shared by several windows: the report
// period, the subject table, the placeholders of fixed texts and text modules, and the
// sorting of a class's pupil list.
#include "records/VlGlobal.h"

#include <QDate>
#include <QString>

namespace velto {

// The report period of the date heute: "Z" from October to April, else "J"; the year is
// the last two digits of the current year, plus one from August to December ("99" + 1 gives
// "00").
void ZeugnisZeitraum(QString& zeitraum, QString& jahr, const QDate& heute = QDate::currentDate());

// The position (1 to n) of the subject code in g.FachKuerzel, both compared as their first
// three characters padded with blanks, case included; 0 when it is not there.
qint16 FachIndex(const VlGlobal& g, const QString& code);

} // namespace velto
