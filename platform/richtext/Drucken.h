#pragma once
// Printing a document on a QPrinter, apart from the document so that only the programs that
// print need the print support (and the widgets it brings).
#include "platform/richtext/Document.h"

#include <QString>

#include <memory>

class QPrinter;

namespace velto::richtext {

// Prints the pages of options (every page by default) on printer, at the document's paper
// size without margins, each copy starting on a front side when printed on both sides.
Result drucke(const Document& doc, QPrinter& printer, const PrintOptions& options = {});

// The pages of several documents, one after the other, in one PDF file, each page at its
// document's paper size (as `drucke` lays them out).
class PdfSammlung {
public:
    PdfSammlung();
    ~PdfSammlung();
    // Appends every page of doc; the first call starts the file at pfad.
    bool anhaengen(const QString& pfad, const Document& doc);
    // Ends the file; true when pages went into it.
    bool beenden();

private:
    struct Offen;
    std::unique_ptr<Offen> m_offen;
    bool m_geschrieben = false;
};

} // namespace velto::richtext
