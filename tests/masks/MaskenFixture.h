#pragma once
// Shared helpers of the mask tests: a program folder in a temporary directory with small
// MASKE and HMSK.dat files written as the program reads them (Windows-1252, CR LF), and a
// scripted key pick list.
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"

#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <optional>
#include <ostream>

namespace velto::test {

struct Programmordner {
    QTemporaryDir dir;
    QString pfad() const { return MitSchraegstrich(dir.path()); }
    bool schreibe(const QString& name, const QStringList& zeilen) const
    {
        return TextDateiSchreiben(pfad() + name, zeilen);
    }
};

// The key pick list as tests script it: each showing is recorded with the field and the
// preselected value; the answer is an entry line (taken: Rueckgabe 0, the value = the line)
// or nothing (declined: Rueckgabe 1).
struct SkriptSchlbox {
    struct Aufruf {
        int feld;
        QString schlWert;
    };
    std::deque<std::optional<QString>> antworten;
    QList<Aufruf> aufrufe;

    void installieren(VlGlobal& g)
    {
        g.SchlboxZeigen = [this](VlGlobal& gg, QString& wert) {
            aufrufe.append({gg.AktFeldNr, wert});
            std::optional<QString> a;
            if (!antworten.empty()) {
                a = antworten.front();
                antworten.pop_front();
            }
            if (!a)
                return qint16(1);
            wert = *a;
            return qint16(0);
        };
    }
};

} // namespace velto::test
