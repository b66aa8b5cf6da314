#pragma once
// Services around report cards and class lists shared by several windows: the report
// period, the subject table, the placeholders of fixed texts and text modules, and the
// sorting of a class's pupil list.
#include "records/VlGlobal.h"

#include <QDate>
#include <QString>

namespace velto {

// The period a report written on the date heute is for: "Z" (interim) from October to
// April, "J" (year's end) from May to September. The one rule for report cards and archive
// names alike.
QString ZeugnisPeriode(const QDate& heute);

// The report period of the date heute (ZeugnisPeriode); the year is the last two digits of
// the current year, plus one from August to December ("99" + 1 gives "00").
void ZeugnisZeitraum(QString& zeitraum, QString& jahr, const QDate& heute = QDate::currentDate());

// The subject table: the codes (F_KURZBEZ, three characters as stored) of all subjects in
// the order of the subject index, into g.FachKuerzel; AktFach holds the last subject read.
// False when Faecher.DAT could not be read (after the file-error box).
bool LadeFaecher(VlGlobal& g);

// The position (1 to n) of the subject code in g.FachKuerzel, both compared as their first
// three characters padded with blanks, case included; 0 when it is not there.
qint16 FachIndex(const VlGlobal& g, const QString& code);

// The subject's name line 1 for interim reports (F_ZZ_ZEILE1, 40 characters with their
// trailing blanks); the code itself when it is not in the subject table. AktFach holds the
// subject read.
void FachLangname(VlGlobal& g, const QString& code, QString& name);

// Fills the placeholders of a fixed text or text module for the current pupil AktSchueler:
// every "*****" becomes his call name, every "+++++" his salutation (the text of key
// category "012" for his ANREDE, none when missing or "keine"), VORANGESTELLT and
// FAMILIENNAME joined by single blanks, then NACHGESTELLT behind a blank. A placeholder
// followed by "s" after a name ending in s, x or z gets an apostrophe instead of the "s"
// ("Hans' Heft"). Trailing blanks of the text are removed when it holds a placeholder.
void Platzhalter(VlGlobal& g, QString& text);

// Sorts the pupil list of the class at position klassenPos of the class directory and writes
// it back: modus 0 alphabetically (order byte 255), modus 1 boys first (order byte the
// number of boys), each group alphabetically by family and call name (NameNorm, the first
// 15 characters, ties by the first 40). The second order byte becomes the pupil count.
// Another modus, an empty list or a position outside the directory change nothing. False
// when a file could not be read or written.
bool KlasseSchueler(VlGlobal& g, qint16 modus, qint16 klassenPos);

} // namespace velto
