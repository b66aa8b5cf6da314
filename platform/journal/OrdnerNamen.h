#pragma once
// The names of a folder that begin with a given prefix, read straight from the folder: one pass
// over its entries that compares the first bytes of each name, so that a shared data folder of
// thousands of files costs no more than reading its entries once (a pattern list would test
// every name against a regular expression).
#include <QString>
#include <QStringList>

namespace velto {

// The names in `ordner` that begin with `praefix` (whatever their case), sorted; empty when the
// folder cannot be read. Without `ordnerAuch` a folder (or a link to one) is left out.
QStringList OrdnerNamenMitPraefix(const QString& ordner, const QString& praefix, bool ordnerAuch);
// The same for several prefixes in one pass over the folder: per prefix, its names.
QList<QStringList> OrdnerNamenMitPraefixen(const QString& ordner, const QStringList& praefixe, bool ordnerAuch);

} // namespace velto
