#pragma once
// What a caller hands to the text-module picker (reporttext/ui/BmBox.h) and gets back from it.
// Reached with g.zustand<BausteinWahl>().
#include <QString>

namespace velto {

struct BausteinWahl {
    qint16 KatalogNr = 0;    // text-module catalogue handed to the picker
    qint16 BmAufruf = 0;     // -1 multiple choice (remark fields), 0 single choice
    QString BausteinEingabe; // keys the picker hands back, "#" and the key for each
};

} // namespace velto
