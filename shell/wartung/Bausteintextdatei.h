#pragma once
// The text-module exchange file ("bem.txt"): the library Bemerk.DAT as plain Windows-1252
// text, six lines per module ended by CR LF: key and group as stored (six characters each,
// no quotes), then the four forms without their outer blanks, each in double quotes. A double
// quote inside a quoted item is written twice (""), and a key or group that would not read
// back unquoted (a comma, a double quote or a line break in it, blanks in front) is quoted
// the same way; a file without such characters is what it always was. With it a library is
// edited outside the program, carried to another data set, or restored.
//
// The export writes the live modules in record order. The import reads the whole file before
// anything is replaced, takes the keys in upper case (as the rebuild stores them), numbers
// the modules in file order and builds both indexes; pupils keep the modules their
// references named, found again by key, and a reference whose module the file lacks is
// emptied (the user is told how many pupils that affects).
#include "platform/dialogs/Dialogs.h"
#include "shell/wartung/Reorganisation.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace velto {

// --- The file, without the data set ---

// The exchange text of the live modules of a Bemerk.DAT content, in record order.
QByteArray BausteinTextErzeugen(const QByteArray& bemerkDat);

struct BausteinTextInhalt {
    QList<BemerkSatz> bausteine; // live, keys in upper case, fields cut or padded to width
    QStringList gekuerzt;        // keys of modules of which text was cut or dropped
    int restElemente = 0;        // items of an incomplete last block (0: the file is whole)
    // Of a file that is not whole: the module (from 1) where reading went wrong, its key as
    // read, and whether the items shifted there (text behind a closing quote or a comma
    // outside quotes) rather than the file just ending inside its last module.
    int fehlerBaustein = 0;
    QString fehlerSchluessel;
    bool fehlerVerschoben = false;
};

// Reads every block of six items (list-input rules: an item ends at a comma or a line end,
// a quoted item at its closing quote, "" inside quotes being one double quote). Empty items
// at the very end are no block. False when the last block is incomplete (restElemente then
// tells how many items it has, fehlerBaustein where reading went wrong).
bool BausteinTextLesen(const QByteArray& text, BausteinTextInhalt& inhalt);

// The library of the modules, numbered in file order.
QByteArray BausteinDaten(const QList<BemerkSatz>& bausteine);

// --- The commands ---

// "Erzeu&gen Textdatei aus Textbausteine" (menuRegErzT). False when nothing was written
// (cancelled, or a failure the user has been told about).
bool TextdateiAusBausteinen(VlGlobal& g, const WartungsUmgebung& u = {});

// "Er&zeugen Textbausteine aus Textdatei" (menuRegErz). False when the library was not
// replaced (cancelled, or refused or failed with a message); the data set is then unchanged.
bool BausteineAusTextdatei(VlGlobal& g, const WartungsUmgebung& u = {});

// The file dialog of both commands.
FileRequest BausteinDateiDialog(const VlGlobal& g, const QString& titel);

} // namespace velto
