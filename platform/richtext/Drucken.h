#pragma once
// Printing a document on a QPrinter, apart from the document so that only the programs that
// print need the print support (and the widgets it brings).
#include "platform/richtext/Document.h"

class QPrinter;

namespace velto::richtext {

// Prints the pages of options (every page by default) on printer, at the document's paper
// size without margins, each copy starting on a front side when printed on both sides.
Result drucke(const Document& doc, QPrinter& printer, const PrintOptions& options = {});

} // namespace velto::richtext
