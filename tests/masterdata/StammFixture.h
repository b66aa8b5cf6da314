#pragma once
// A data set in a temporary directory for the master-data tests: a data folder built with
// the fixture builder, a program folder with the program's MASKE, HMSK.dat and key file
// (copied from the build's program folder), and a fresh shared state loaded from them.
#include "../common/PntSlots.h"
#include "records/Dateinamen.h"
#include "records/dienste/LadeDaten.h"
#include "records/Maske.h"
#include "records/Saetze.h"
#include "records/VlGlobal.h"
#include "records/testing/DatensatzBauer.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ostream>

namespace velto::test {

struct StammDaten {
    QTemporaryDir tmp;
    QString daten;
    QString prg;
    DatensatzBauer b;
    VlGlobal g;

    StammDaten()
    {
        QDir(tmp.path()).mkpath(QStringLiteral("daten"));
        QDir(tmp.path()).mkpath(QStringLiteral("prg"));
        daten = tmp.path() + QStringLiteral("/daten/");
        prg = tmp.path() + QStringLiteral("/prg/");
        g.DatPfad = daten;
        g.PrgPfad = prg;
        g.BasisPfad = prg;
        g.Heute = [] { return QDate(2024, 11, 15); };
        const QString quelle = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
        for (const char* n : {"MASKE", "HMSK.dat", "SCHL.DAT", "SCHL.PNT"})
            QFile::copy(quelle + QLatin1String(n), prg + QLatin1String(n));
        b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("RS"));
        b.schule().setText(SchulSatz::S_NUMMER, QStringLiteral("0815"));
    }

    // Writes the data set (keys only when the test added some) and loads it.
    bool laden()
    {
        if (!b.schreiben(daten, QString()))
            return false;
        return LadeDaten(g) == LadeErgebnis::Geladen;
    }
    bool ladenMitSchluesseln()
    {
        if (!b.schreiben(daten, prg))
            return false;
        return LadeDaten(g) == LadeErgebnis::Geladen;
    }

    QByteArray bytes(const QString& name) const
    {
        QFile f(DateiImOrdner(daten, name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray prgBytes(const QString& name) const
    {
        QFile f(DateiImOrdner(prg, name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Record n (from 1) of a record file of the data folder.
    template <class R>
    R satz(const QString& name, int n, bool programmOrdner = false) const
    {
        const QByteArray all = programmOrdner ? prgBytes(name) : bytes(name);
        R r;
        r.setRoh(all.mid(qsizetype(n - 1) * R::Laenge, R::Laenge));
        return r;
    }
    // The slots of a .PNT file as numbers.
    static QList<int> slotsVon(const QByteArray& pnt) { return pntSlotsAus(pnt); }
};

} // namespace velto::test
