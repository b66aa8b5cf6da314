#pragma once
// The upgrade of a subject-table file of the old record layout. FspSt.DAT once held 264-byte
// records (30 slots of subject code, flag E and flag D); its records now have 354 bytes, each
// slot having gained a three-character weight. The start-up converts an old file in place:
// the live records in their old order, the weights blank, the index in key order.
//
// The old file is recognised by record 1: in the new layout the 16-bit number at byte 17 is
// the check-box value of slot 2's flag E (0, 1 or 2); in the old layout bytes 17 and 18 are
// the high byte of slot 2's flag D and the first character of slot 3's code, which give 8192
// or more. The file length must fit as well (whole 264-byte records, and not 354-byte ones),
// so that a damaged file is never converted. The old file is kept as "FspSt.DAT.bak".
#include "shell/wartung/Reorganisation.h"

#include <QByteArray>

namespace velto {

constexpr int FspSatzAltLaenge = 264;

// One old record in the new layout: status, code, slot codes and flags and the text copied,
// the weights three blanks.
QByteArray FspSatzUmstellen(const QByteArray& alt);

// What the detection makes of a file's content.
enum class FspDateiArt {
    Neu,       // the current layout, or no record: nothing to do
    Alt,       // the old layout: to be converted
    Unpassend  // record 1 looks old, but the length does not fit the old layout
};
FspDateiArt FspDateiPruefen(const QByteArray& inhalt);

// The whole old file in the new layout (the live records), with its index.
Neuaufbau FspDateiUmstellen(const QByteArray& alt);

enum class UmstellErgebnis { NichtNoetig, Umgestellt, Abgelehnt, Fehler };

// "FspStUmstellung": detects an old FspSt.DAT in the data folder and, after the message
// "Alte Fächerspiegeldatei", converts it; FspSt.PNT is written anew and loaded. A file whose
// length does not fit the old layout is left alone with a message. The old file stays as
// "FspSt.DAT.bak"; a failure leaves both files as they were.
UmstellErgebnis FspStUmstellung(VlGlobal& g, const WartungsUmgebung& u = {});

// The name of the copy of the old file.
QString FspSicherungName();
// The work file the conversion of earlier program versions left in the data folder; a plain
// file of that name is removed with the conversion.
QString FspArbeitsdateiName();



} // namespace velto
