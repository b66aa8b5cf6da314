#pragma once
// Cards with fixed subject lines held against the pupil's subject table before they are
// filled: the Gymnasium and Realschule cards name their subjects in the template, and the
// Mittelschule cards keep line 1 for religion and have a fixed number of lines. A grade
// that would stand beside another subject's name, or a graded subject the card has no line
// for, keeps the card from being made. What each line stands for comes from the template
// table shipped beside the templates (Zeugnisse/Vorlagen.txt); a template it does not list
// (a school's own) is not checked.
#include <QString>
#include <QStringList>

namespace velto::render {

struct Vorlage;
struct ZeugnisKontext;

// The shipped table's entry for a template file, read again only when the table changes;
// nullptr when the program folder has no table or the table does not list the file.
const Vorlage* ProgrammVorlage(const QString& prgPfad, const QString& datei);

// One text per mismatch, naming the subject; empty when the card's lines fit the subject
// table. Needs the start data and the template choice of the context.
QStringList FachzeilenAbweichungen(ZeugnisKontext& k, const Vorlage& v);

// A grade character that prints as a grade (a digit 1 to 6, "keine Note", "i.L.").
bool IstBenotet(QChar c);

} // namespace velto::render
