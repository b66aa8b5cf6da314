#pragma once
// Printing a document on a QPrinter, apart from the document so that only the programs that
// print need the print support (and the widgets it brings).
#include "platform/richtext/Document.h"

#include <QString>

#include <memory>

class QPrinter;

namespace velto::richtext {

// Prints the pages of options (every page by default) on printer, at the document's paper
// size without margins, each copy starting on a front side when printed on both sides. A
// document whose pages are refused for output (Document::pruefeAusgabe) is not printed.
Result drucke(const Document& doc, QPrinter& printer, const PrintOptions& options = {});

// One PDF file at a path fixed when the collection is made, holding pages of several
// documents one after the other, each page at its document's paper size (as `drucke` lays
// them out). The file is begun by the first pages appended: a collection nothing went into
// leaves no file behind.
class PdfSammlung {
public:
    explicit PdfSammlung(const QString& pfad);
    ~PdfSammlung(); // ends the file
    PdfSammlung(const PdfSammlung&) = delete;
    PdfSammlung& operator=(const PdfSammlung&) = delete;

    const QString& pfad() const { return m_pfad; }
    // Appends the pages fromPage..toPage of doc (every page by default; copies and duplex
    // are no matter for a file). Fails, with the message for the user, when the pages do
    // not exist, are refused for output (Document::pruefeAusgabe) or the file cannot be
    // written.
    Result anhaengen(const Document& doc, const PrintOptions& seiten = {});
    // Ends the file; true when pages went into it and it stands at its place. Appending after
    // the end starts the file anew. The file is an output file (platform/journal/Ausgabe.h):
    // written as a working file of its own and put at its place here, never through a link
    // there; a link refuses the first pages appended, or the end (false, fehler() names it).
    bool beenden();
    // Why the file was not written, from the last start or end; empty when nothing failed.
    const QString& fehler() const { return m_fehler; }

private:
    struct Offen;
    QString m_pfad;
    QString m_fehler;
    std::unique_ptr<Offen> m_offen;
    bool m_geschrieben = false;
};

} // namespace velto::richtext
