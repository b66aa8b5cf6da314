#pragma once
// A pupil of a test's own copy of a data set, found in its pupil file by his family name, read
// and changed in place.
#include "records/Dateien.h"
#include "records/Saetze.h"

#include <QString>
#include <functional>
#include <optional>

namespace velto::test {

// The record of the first pupil of that family name in the pupil file `dzsn`, after `tun` (where
// given) changed it and it was written back; nothing when the file holds no such pupil or the
// record could not be written.
inline std::optional<SchuelerSatz> SchuelerAendern(const QString& dzsn, const QString& familienname,
                                                   const std::function<void(SchuelerSatz&)>& tun = {})
{
    SatzDatei d;
    if (!d.oeffnen(dzsn, SchuelerSatz::Laenge))
        return std::nullopt;
    for (qint64 n = 1; n <= d.anzahl(); ++n) {
        SchuelerSatz s;
        if (!d.lesen(n, s) || s.text(SchuelerSatz::FAMILIENNAME).trimmed() != familienname)
            continue;
        if (tun) {
            tun(s);
            if (!d.schreiben(n, s))
                return std::nullopt;
        }
        return s;
    }
    return std::nullopt;
}

} // namespace velto::test
