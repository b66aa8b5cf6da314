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

// A printer for one job: by default the system's default printer.
using DruckerFabrik = std::function<std::shared_ptr<QPrinter>()>;
void setDruckerFabrik(DruckerFabrik fabrik); // empty: the default again
std::shared_ptr<QPrinter> neuerDrucker();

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
