#pragma once

// The journal's text: how a plan is written (JournalText) and read back (JournalLesen), the
// checksums of its text and of the files it names, and the rules a name in it must keep. The
// functions are declared with the journal's interface; here what the steps and the recovery
// share of the text's rules.
#include "platform/journal/Journal.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>

namespace velto::journalintern {

inline const QByteArray kKopf = QByteArrayLiteral("velto-journal 2");
// The journals of earlier versions: no checksums.
inline const QByteArray kKopfAlt = QByteArrayLiteral("velto-journal 1");
inline const QByteArray kEnde = QByteArrayLiteral("ende");
inline const QString kCrLf = QStringLiteral("\r\n");
// More than the plan of the largest archive takes; a longer file is no journal of ours.
inline constexpr qint64 kMaxJournal = qint64(64) << 20;

// The text of an open journal file; a longer one is read no further than the limit (and then
// fails its check). Read by its size, not into a buffer of the limit's size.
inline QByteArray journalInhalt(QFile& f) { return f.read(std::min(f.size(), kMaxJournal)); }

// Whether an entry line of `felder` fields is one the writer writes: 7 or 8 in a journal
// without checksums, 11 or 12 with them (the twelfth marks a file its change's own code may yet
// write).
bool eintragFelder(qsizetype felder, bool mitPruefsumme);
// A name relative to the journal's folder that stays inside it: no empty, "." or ".." part,
// not absolute, no drive, no backslash, no control character.
bool innerhalb(const QString& rel);

} // namespace velto::journalintern
