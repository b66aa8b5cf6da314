#pragma once
// The data set's password: 5 characters in the school record (S_PASSWORT, record 1 of
// ALDATZ.DAT), stored as typed and padded with blanks; five blanks mean no password. The
// administration suite and earlier installations read the same field, so it stays there as
// it is. S_ZUGRIFFE counts the accepted entries since the password was set; it stops at the
// largest 16-bit number instead of running over.
//
// The school file is open shared under g.DateiNrALDATZ while a data set is loaded; every
// function here reads record 1 afresh through it into g.AktSchule.
#include <QString>

namespace velto {

struct VlGlobal;

// An entry as the prompt compares it: without leading and trailing blanks, padded with
// blanks to 5 characters and cut to 5.
QString PasswortFeld(const QString& eingabe);
// True when the entry matches the stored 5 characters exactly (case-sensitive); an empty
// entry matches five blanks.
bool PasswortPasst(const QString& eingabe, const QString& gespeichert);

// Reads record 1 into AktSchule and answers the stored 5 characters in gespeichert. False
// after a file error (the file-error box was shown).
bool PasswortLesen(VlGlobal& g, QString& gespeichert);
// An accepted entry: record 1 read again, the counter increased by 1 (held at 32767) and
// written back. False after a file error.
bool ZugriffZaehlen(VlGlobal& g);

// A new password may not begin with a blank: the prompt drops leading blanks from what is
// typed, so such a password could never be entered again.
bool PasswortZulaessig(const QString& neu);
// The box the change window shows for a password that begins with a blank.
QString PasswortLeerzeichenText();

enum class PasswortAenderung {
    Gespeichert,  // written; the school file is open again under g.DateiNrALDATZ
    NichtGeschrieben, // record 1 could not be read or written (file-error box shown): unchanged
    Beenden       // the school file could not be opened again: all files closed, end the program
};
// Record 1 read again, the password set to neu padded with blanks to 5 characters and cut
// to 5, the counter set to 0, written back; then the school file is closed and opened again
// shared. neu must be allowed (PasswortZulaessig).
PasswortAenderung PasswortSpeichern(VlGlobal& g, const QString& neu);

} // namespace velto
