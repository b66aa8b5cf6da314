#pragma once
// Shared by the maintenance tests: a small data set on disk (DatenOrdnerTest), whole-folder
// snapshots to prove that a failed change left every file byte for byte as it was, and a file
// access that fails on purpose.
#include "../common/DatenOrdnerTest.h"
#include "records/Dateinamen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/Saetze.h"
#include "records/Texte.h"
#include "records/VlGlobal.h"
#include "records/testing/DatensatzBauer.h"
#include "platform/journal/Austausch.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace velto::test {

// Fails the operation with number `bei` (counted from 0 over writes and renames). A failing
// write leaves half its content behind, as a full disk does. With `vollAb` every write from
// that operation on fails (the disk stays full), while renames still work.
class Stoerung : public Dateizugriff {
public:
    int bei = -1;
    bool vollAb = false;
    int operationen = 0;
    int fehlschlaege = 0;

    bool schreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler) override
    {
        const int i = operationen++;
        if (i == bei || (vollAb && bei >= 0 && i >= bei)) {
            ++fehlschlaege;
            QFile f(pfad);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(inhalt.left(inhalt.size() / 2));
            if (fehler)
                *fehler = QStringLiteral("Auf dem Datenträger ist kein Platz mehr.");
            return false;
        }
        return Dateizugriff::schreiben(pfad, inhalt, fehler);
    }
    bool umbenennen(const QString& von, const QString& nach, QString* fehler) override
    {
        const int i = operationen++;
        if (i == bei) {
            ++fehlschlaege;
            if (fehler)
                *fehler = QStringLiteral("Umbenennen verweigert.");
            return false;
        }
        return Dateizugriff::umbenennen(von, nach, fehler);
    }
    bool umbenennenIn(const QString& von, const OffenerOrdner& in, const QString& nach, QString* fehler) override
    {
        if (operationen++ == bei) {
            ++fehlschlaege;
            if (fehler)
                *fehler = QStringLiteral("Umbenennen verweigert.");
            return false;
        }
        return Dateizugriff::umbenennenIn(von, in, nach, fehler);
    }
    bool schreibenIn(const OffenerOrdner& ordner, const QString& name, const QByteArray& inhalt, QString* fehler) override
    {
        const int i = operationen++;
        if (i == bei || (vollAb && bei >= 0 && i >= bei)) {
            ++fehlschlaege;
            if (fehler)
                *fehler = QStringLiteral("Auf dem Datenträger ist kein Platz mehr.");
            return false;
        }
        return Dateizugriff::schreibenIn(ordner, name, inhalt, fehler);
    }
};

class WartungTest : public DatenOrdnerTest {
protected:
    void SetUp() override
    {
        DatenOrdnerTest::SetUp();
        g.Heute = [] { return QDate(2026, 3, 17); };
    }

    QString prg(const QString& name) const { return g.PrgPfad + name; }

    // The smallest data set with a pupil: class 5a and Eva Adler in it; unwritten, for what a
    // test adds.
    static DatensatzBauer klasseMitAdler()
    {
        DatensatzBauer b;
        b.klasse("5a", 5);
        b.schueler("5a", "Adler", "Eva", "W");
        return b;
    }

public:

    // Every file of a folder (hidden ones too) with its content; the presence files and the
    // lock of the programs sharing the data set are not data.
    static QMap<QString, QByteArray> abbild(const QString& ordner)
    {
        QMap<QString, QByteArray> m;
        const QDir d(ordner);
        for (const QString& n : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!IstMehrplatzDatei(n))
                m.insert(n, bytes(d.filePath(n)));
        return m;
    }

    // Puts a folder back to a snapshot: files not in it are deleted.
    static void wiederherstellen(const QString& ordner, const QMap<QString, QByteArray>& m)
    {
        QDir d(ordner);
        for (const QString& n : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(d.filePath(n));
        for (auto it = m.begin(); it != m.end(); ++it)
            writeBytes(d.filePath(it.key()), it.value());
    }

protected:
    // Loads the data set as the program does before a menu command.
    void laden()
    {
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    }
};

} // namespace velto::test
