/*
 * Holds three replaceable hooks (printer factory, print watcher and print dialog) in
 * function-local statics, and each falls back to Qt when empty. It also builds the target of a
 * print job. Where the default printer is only Qt's PDF printer without a file, druckzielFuer asks
 * for a PDF file and points the printer at a working file. After a successful job,
 * druckErgebnisMelden puts that file in place through druckzielEinsetzen.
 */
#include "editor/ui/Druckdienst.h"

#include "platform/journal/Ausgabe.h"
#include "platform/richtext/Drucken.h"
#include "records/dienste/Zeilenausgabe.h"

#include <QAbstractPrintDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace velto {

namespace {
// Statics inside functions are created on first use, so the setters work regardless of when they
// are first called.
DruckerFabrik& fabrik()
{
    static DruckerFabrik f;
    return f;
}
DruckDialogFn& druckDialog()
{
    static DruckDialogFn f;
    return f;
}
DruckBeobachter& beobachter()
{
    static DruckBeobachter f;
    return f;
}
} // namespace

void setDruckerFabrik(DruckerFabrik f) { fabrik() = std::move(f); }

std::shared_ptr<QPrinter> neuerDrucker()
{
    if (fabrik())
        return fabrik()();
    return std::make_shared<QPrinter>(QPrinter::HighResolution);
}

bool keinDrucker(const QPrinter& drucker)
{
    return drucker.outputFormat() == QPrinter::PdfFormat && drucker.outputFileName().isEmpty();
}

Druckziel druckzielFuer(const QString& name)
{
    Druckziel z;
    z.drucker = neuerDrucker();
    // A factory that returns null, or a real printer, needs no PDF file.
    if (!z.drucker || !keinDrucker(*z.drucker))
        return z;
    z.pdf = PdfStattDruckerErfragen(name);
    if (!z.pdf.isEmpty())
        z.arbeit = std::make_shared<AusgabeArbeitsdatei>(z.pdf);
    // An empty answer means the user declined. A working file whose path stays empty was refused,
    // and only then is its error shown, so a plain decline ends silently.
    if (z.pdf.isEmpty() || z.arbeit->arbeitsPfad().isEmpty()) {
        if (z.arbeit)
            msgBox(QStringLiteral("Fehler beim Druck\r\n") + z.arbeit->fehler(), QStringLiteral("Drucker"),
                   MsgIcon::Critical);
        z.drucker.reset();
        z.arbeit.reset();
        z.abgelehnt = true;
        return z;
    }
    z.drucker->setOutputFileName(z.arbeit->arbeitsPfad());
    return z;
}

richtext::Result druckzielEinsetzen(const Druckziel& ziel)
{
    // Only a failure with an error text is reported; einsetzen returning false with an empty text
    // yields success.
    if (ziel.arbeit && !ziel.arbeit->einsetzen() && !ziel.arbeit->fehler().isEmpty())
        return richtext::Result::failure(ziel.arbeit->fehler());
    return {};
}

void druckErgebnisMelden(const Druckziel& ziel, const richtext::Result& r, const QString& titel)
{
    // The PDF is put in place only after a successful print; a failed print's result is reported
    // as it is.
    const richtext::Result ende = r ? druckzielEinsetzen(ziel) : r;
    if (!ende)
        msgBox(ende.error, titel, MsgIcon::Warning, MsgButtons::Ok);
    else if (!ziel.pdf.isEmpty())
        PdfStattDruckerNennen(ziel.pdf);
}

bool kannDuplex(const QPrinter& drucker)
{
    // Only native printers are asked; PDF output and an unknown printer count as one-sided.
    if (drucker.outputFormat() != QPrinter::NativeFormat)
        return false;
    const QPrinterInfo info(drucker);
    if (info.isNull())
        return false;
    const QList<QPrinter::DuplexMode> arten = info.supportedDuplexModes();
    return arten.contains(QPrinter::DuplexLongSide) || arten.contains(QPrinter::DuplexAuto);
}

void setDruckBeobachter(DruckBeobachter f) { beobachter() = std::move(f); }

richtext::Result druckeDokument(const richtext::Document& dokument, QPrinter& drucker,
                                const richtext::PrintOptions& optionen)
{
    if (beobachter())
        beobachter()(optionen);
    return richtext::drucke(dokument, drucker, optionen);
}

void setDruckDialog(DruckDialogFn f) { druckDialog() = std::move(f); }

bool zeigeDruckDialog(QPrinter& drucker, DruckWahl& wahl, int maxSeite, QWidget* eltern)
{
    if (druckDialog())
        return druckDialog()(drucker, wahl, maxSeite, eltern);
    // Copies and range are reset first, so the dialog opens with one copy of all pages rather than
    // the last job's choice.
    drucker.setCopyCount(1);
    drucker.setFromTo(1, maxSeite);
    QPrintDialog d(&drucker, eltern);
    d.setMinMax(1, maxSeite);
    d.setOption(QAbstractPrintDialog::PrintSelection, false);
    d.setOption(QAbstractPrintDialog::PrintToFile, false);
    d.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (d.exec() != QDialog::Accepted)
        return false;
    // Without a chosen range the whole document is printed; a copy count below 1 becomes 1.
    wahl.seitenGewaehlt = d.printRange() == QAbstractPrintDialog::PageRange;
    wahl.von = wahl.seitenGewaehlt ? d.fromPage() : 1;
    wahl.bis = wahl.seitenGewaehlt ? d.toPage() : maxSeite;
    wahl.kopien = std::max(1, drucker.copyCount());
    return true;
}

} // namespace velto
