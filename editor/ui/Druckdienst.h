#pragma once
// Printer, print dialog and the save dialog with a choice of format, as the editor window
// and its preview use them. Each goes through a replaceable function, so tests print into a
// PDF file and answer the dialogs without a display.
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

// A save dialog that also tells which of its filters was chosen (0 = the first). An empty
// file name: cancelled.
struct SpeicherWahl {
    QString datei;
    int filter = 0;
};
using SpeichernDialogFn = std::function<SpeicherWahl(const FileRequest& anfrage, QWidget* eltern)>;
// Empty: with dialogs installed for tests their saveFile answers (first filter), else the
// Qt file dialog with its overwrite question.
void setSpeichernDialog(SpeichernDialogFn dialog);
SpeicherWahl zeigeSpeichernDialog(const FileRequest& anfrage, QWidget* eltern);

} // namespace velto
