#pragma once
// Printer and print dialog, as the editor window and its preview use them. Each goes through
// a replaceable function, so tests print into a PDF file and answer the dialog without a
// display. (The save dialog with a choice of format is the program's dialogs' saveFileAs.)
//
// Printing never changes the system's default printer: a job takes the default printer (or
// the one chosen in the print dialog) for itself only.
#include "platform/dialogs/Dialogs.h"
#include "platform/richtext/Document.h"

#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace velto {

class AusgabeArbeitsdatei;

// A printer for one job: by default the system's default printer.
using DruckerFabrik = std::function<std::shared_ptr<QPrinter>()>;
void setDruckerFabrik(DruckerFabrik fabrik); // empty: the default again
std::shared_ptr<QPrinter> neuerDrucker();

// Whether a printer of neuerDrucker is none at all: on a computer without a printer Qt makes
// a PDF printer that has no file to write into.
bool keinDrucker(const QPrinter& drucker);

// The printer of one print job of the document called `name`. Where there is no printer, the
// user is asked first for the PDF file that takes its place (proposed as
// ~/Zeugnisse/<name>.pdf, as the lists ask) and the printer writes into that file.
// The file is an output file (platform/journal/Ausgabe.h): the printer writes a working file
// of its own, put at its place after the job (druckzielEinsetzen); a link at the place is
// refused by name, at once or then.
struct Druckziel {
    std::shared_ptr<QPrinter> drucker; // null: none could be made, or the PDF file was declined
    QString pdf;                       // the PDF file standing in for the missing printer
    bool abgelehnt = false;            // the user declined the PDF file (or it was refused, and
                                       // said so): the job ends without more words
    std::shared_ptr<AusgabeArbeitsdatei> arbeit; // what the printer writes into
};
Druckziel druckzielFuer(const QString& name);
// After a job that succeeded: the PDF file that stood in put at its place; the refusal when
// it could not be.
richtext::Result druckzielEinsetzen(const Druckziel& ziel);
// After the job: a failure in a message box, or the PDF file that stood in (put at its place)
// named to the user.
void druckErgebnisMelden(const Druckziel& ziel, const richtext::Result& r, const QString& titel);

// Whether the printer can print on both sides.
bool kannDuplex(const QPrinter& drucker);

// Prints pages of a document on the printer (every print of the editor window and its
// preview goes through here). A watcher, when set, sees the options of each job first.
richtext::Result druckeDokument(const richtext::Document& dokument, QPrinter& drucker,
                                const richtext::PrintOptions& optionen);
using DruckBeobachter = std::function<void(const richtext::PrintOptions&)>;
void setDruckBeobachter(DruckBeobachter beobachter);

// What the print dialog hands back.
struct DruckWahl {
    int von = 1;
    int bis = 1;
    int kopien = 1;
    bool seitenGewaehlt = false; // the user chose a page range
};
// The print dialog for pages 1..maxSeite (no selection, no printing to a file); false when
// cancelled. The choice applies to this job's printer only.
using DruckDialogFn = std::function<bool(QPrinter& drucker, DruckWahl& wahl, int maxSeite, QWidget* eltern)>;
void setDruckDialog(DruckDialogFn dialog); // empty: the Qt print dialog again
bool zeigeDruckDialog(QPrinter& drucker, DruckWahl& wahl, int maxSeite, QWidget* eltern);

} // namespace velto
