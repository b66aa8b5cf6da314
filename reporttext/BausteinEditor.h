#pragma once
// The display-free parts of the text-module editor: the female pre-fill of a new module and
// the collection of a module's words that the hyphenation dictionary lacks.
#include "records/Saetze.h"
#include "records/VlGlobal.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace velto {

// MaennlichZuWeiblich: female form 1 proposed from male form 1: the words (cut at every
// blank) that equal one of "der", "Der", "des", "Schüler", "Schülers", "er", "Er", "ihm",
// "Ihm", "ihn", "sein", "Sein", "seine", "Seine" exactly are replaced by their female
// counterparts; a word with a punctuation mark attached stays. Empty when male form 1 is
// empty.
QString MaennlichZuWeiblich(const QString& maennlich1);

// SammleUnbekannteWoerter: the words of the module's four forms (each trimmed and without one
// final ".", in the order male 1, female 1, male 2, female 2) that `bekannt` does not know,
// appended to `liste` unless already there; empty words are skipped. Punctuation other than
// the removed final "." stays attached.
void SammleUnbekannteWoerter(const BemerkSatz& satz, const std::function<bool(const QString&)>& bekannt,
                             QStringList& liste);

// Whether the hyphenation dictionary (Trenn.DAT) holds the word (SucheTrenn).
bool ImTrennWoerterbuch(VlGlobal& g, const QString& wort);

} // namespace velto
