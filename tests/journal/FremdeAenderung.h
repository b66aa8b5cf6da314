#pragma once
// A change left over by another program run, made from one this test's program left: the tests
// of several programs on one folder need a sound journal whose writer is someone else.
#include "platform/journal/Austausch.h"
#include "platform/journal/Journal.h"
#include "platform/journal/Sperre.h"

#include <QDir>
#include <QFile>

namespace velto::test {

// Makes what this program's change left in `ordner` (its journal and side files) the change of
// the program with token `kennung` on the computer `rechner`: the token in every name and in the
// journal's entries, the journal's checksum made anew, as that program would have written it.
// False when a journal could not be read or a file not be written.
inline bool AenderungUebergeben(const QString& ordner, const QString& kennung, const QString& rechner)
{
    const QString eigen = JournalKennung();
    const QDir d(ordner);
    for (const QString& n : d.entryList(QDir::Files | QDir::Hidden)) {
        if (!IstAustauschDatei(n) || !n.contains(eigen) || !JournalSperrKennung(n).isEmpty())
            continue;
        const QString neu = QString(n).replace(eigen, kennung);
        if (!n.startsWith(JournalDateiName)) {
            if (!QFile::rename(d.filePath(n), d.filePath(neu)))
                return false;
            continue;
        }
        QFile alt(d.filePath(n));
        JournalPlan plan;
        if (!alt.open(QIODevice::ReadOnly) || !JournalLesen(alt.readAll(), plan))
            return false;
        alt.close();
        plan.besitzer.kennung = kennung;
        plan.besitzer.rechner = rechner;
        for (JournalEintrag& e : plan.eintraege) {
            e.alt.replace(eigen, kennung);
            e.neu.replace(eigen, kennung);
        }
        const QByteArray text = JournalText(plan);
        QFile f(d.filePath(neu));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
            return false;
        f.close();
        if (!QFile::remove(d.filePath(n)))
            return false;
    }
    return true;
}

} // namespace velto::test
