/*
 * Each overriding member runs every file operation through stirbt, which numbers the call and
 * either lets it pass to the base Dateizugriff or makes it fail without touching the disk. One
 * counter, operationen, is shared by all overrides, so the order in which the code under test
 * calls them decides which operation dies. Failed calls are counted too.
 */
#pragma once
// A file access that dies at its operation number `bei` (counted from 0 over writes,
// renames, deletions, links and folder syncs): that operation and every later one do nothing and
// fail, so the folder keeps exactly what a program killed at that point would leave.
#include "platform/journal/Journal.h"

namespace velto::test {

class Absturz : public Dateizugriff {
public:
    // The default of -1 never dies; it only counts the operations.
    explicit Absturz(int bei = -1) : bei(bei) {}
    int bei;
    int operationen = 0;

    // Becomes true once operation number bei has been tried: with bei = 2, three calls leave
    // operationen at 3, and 3 > 2.
    bool tot() const { return bei >= 0 && operationen > bei; }

    bool schreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler) override
    {
        if (stirbt(fehler))
            return false;
        return Dateizugriff::schreiben(pfad, inhalt, fehler);
    }
    bool schreibenAn(const QString& pfad, qint64 ab, const QByteArray& inhalt, QString* fehler) override
    {
        if (stirbt(fehler))
            return false;
        return Dateizugriff::schreibenAn(pfad, ab, inhalt, fehler);
    }
    bool umbenennen(const QString& von, const QString& nach, QString* fehler) override
    {
        if (stirbt(fehler))
            return false;
        return Dateizugriff::umbenennen(von, nach, fehler);
    }
    bool umbenennenIn(const QString& von, const OffenerOrdner& in, const QString& nach, QString* fehler) override
    {
        if (stirbt(fehler))
            return false;
        return Dateizugriff::umbenennenIn(von, in, nach, fehler);
    }
    bool schreibenIn(const OffenerOrdner& ordner, const QString& name, const QByteArray& inhalt, QString* fehler) override
    {
        if (stirbt(fehler))
            return false;
        return Dateizugriff::schreibenIn(ordner, name, inhalt, fehler);
    }
    // Removals and folder syncs have no error text, but stirbt still counts them like the others.
    bool entfernen(const QString& pfad) override
    {
        if (stirbt(nullptr))
            return false;
        return Dateizugriff::entfernen(pfad);
    }
    bool verknuepfen(const QString& ziel, const QString& name, QString* fehler) override
    {
        if (stirbt(fehler))
            return false;
        return Dateizugriff::verknuepfen(ziel, name, fehler);
    }
    void ordnerSichern(const QString& ordner) override
    {
        if (!stirbt(nullptr))
            Dateizugriff::ordnerSichern(ordner);
    }
    void ordnerSichernIn(const OffenerOrdner& ordner) override
    {
        if (!stirbt(nullptr))
            Dateizugriff::ordnerSichernIn(ordner);
    }

private:
    bool stirbt(QString* fehler)
    {
        // The post-increment makes i this call's number from 0. With bei = 1, call 0 passes, and
        // call 1 and every later one fail.
        const int i = operationen++;
        const bool aus = bei >= 0 && i >= bei;
        if (aus && fehler)
            *fehler = QStringLiteral("abgebrochen");
        return aus;
    }
};

} // namespace velto::test
