// A class data set returned by a teacher, read back into a central data set: its class
// directory, class record, pupil file, module index and a remark file come from outside.
// Nothing may crash, and whatever the returned data hold, nothing of the central data set but
// the class's pupils, the pupil index and the class's remark files may change.
//
// Input: first byte 'R': the rest is split at "|||" into KLAVERN.PNT, KLALISTN.PNT, DZSN.DAT,
// Bemerk.PNT, a remark file of the class and the export's checksums (AUSZUG.SUM). Otherwise
// the class as exported, patched: each 4 bytes are file (0..3 of the first four), offset (16
// bits) and the byte written there; the checksums go with it as exported.
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Dateinamen.h"
#include "records/dienste/LadeDaten.h"
#include "records/VlGlobal.h"
#include "records/testing/DatensatzBauer.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

using namespace velto;

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

QByteArray lesen(const QString& p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void schreiben(const QString& p, const QByteArray& b)
{
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(b);
}

const QStringList Namen{"KLAVERN.PNT", "KLALISTN.PNT", "DZSN.DAT", "Bemerk.PNT", "J_5a_1_Adler_1.RTF",
                        QString::fromLatin1(AuszugStandDatei)};

struct Umgebung {
    QTemporaryDir tmp;
    ScriptedDialogs dialogs;
    VlGlobal g;
    QString daten, quelle;
    QList<QPair<QString, QByteArray>> klasse; // the exported class
    QMap<QString, QByteArray> fest;           // central files that must never change
    QByteArray andere;                        // the pupil of the other class
    QByteArray stand;                         // the export's checksums

    Umgebung()
    {
        setDialogs(&dialogs);
        daten = tmp.path() + "/daten/";
        quelle = tmp.path() + "/quelle/";
        QDir().mkpath(daten);
        QDir().mkpath(quelle);
        DatensatzBauer b;
        b.klasse("6b", 6);
        b.klasse("5a", 5);
        b.schueler("6b", "Otto", "Olga", "W");
        b.schueler("5a", "Adler", "Anna", "W");
        b.schueler("5a", "Meier", "Max", "M");
        b.baustein("BBB", "G2", "b", "b", "", "");
        b.baustein("CCC", "G2", "c", "c", "", "");
        b.schreiben(daten);
        g.DatPfad = daten;
        g.PrgPfad = daten;
        LadeDaten(g);
        KlassenQuelle q;
        QString fehler;
        KlassenQuelleLesen(g, 2, q, &fehler);
        const KlassenAuszug a = KlassenAuszugBauen(q, true);
        // Recorded as the export records it, so that its starting state is a known one.
        KlassenAuszugVermerken(g, a, QDateTime::currentDateTime(), &fehler);
        for (const auto& d : a.dateien) {
            if (d.first == QLatin1String(AuszugStandDatei))
                stand = d.second;
            else if (Namen.contains(d.first))
                klasse << d;
        }
        klasse << qMakePair(QStringLiteral("Bemerk.PNT"), lesen(daten + "Bemerk.PNT"));
        for (const QFileInfo& fi : QDir(daten).entryInfoList(QDir::Files))
            if (!fi.fileName().startsWith("DZSN.") && fi.suffix().compare("rtf", Qt::CaseInsensitive) != 0
                && !fi.fileName().startsWith("VELTO"))
                fest.insert(fi.fileName(), lesen(fi.absoluteFilePath()));
        andere = lesen(daten + "DZSN.DAT").left(653);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Umgebung u;
    u.dialogs.clear();
    const QByteArray eingabe(reinterpret_cast<const char*>(data), qsizetype(size));
    QDir(u.quelle).removeRecursively();
    QDir().mkpath(u.quelle);
    if (eingabe.startsWith('R')) {
        QByteArray rest = eingabe.mid(1);
        for (int n = 0; n < Namen.size() && !rest.isNull(); ++n) {
            const qsizetype bis = rest.indexOf("|||");
            schreiben(u.quelle + Namen[n], bis < 0 ? rest : rest.left(bis));
            rest = bis < 0 ? QByteArray() : rest.mid(bis + 3);
        }
    } else {
        QList<QByteArray> inhalt;
        for (const auto& d : u.klasse)
            inhalt << d.second;
        for (qsizetype i = 0; i + 3 < eingabe.size(); i += 4) {
            QByteArray& b = inhalt[quint8(eingabe[i]) % inhalt.size()];
            if (b.isEmpty())
                continue;
            b[(quint8(eingabe[i + 1]) | quint8(eingabe[i + 2]) << 8) % b.size()] = eingabe[i + 3];
        }
        for (int i = 0; i < inhalt.size(); ++i)
            schreiben(u.quelle + u.klasse[i].first, inhalt[i]);
        schreiben(u.quelle + QString::fromLatin1(AuszugStandDatei), u.stand);
    }
    const qsizetype laenge = lesen(u.daten + "DZSN.DAT").size();
    KlasseEinlesen(u.g, u.quelle);
    for (auto it = u.fest.begin(); it != u.fest.end(); ++it)
        check(lesen(u.daten + it.key()) == it.value());
    const QByteArray dz = lesen(u.daten + "DZSN.DAT");
    check(dz.size() == laenge && dz.left(653) == u.andere);
    // The source is only read.
    for (const QFileInfo& fi : QDir(u.quelle).entryInfoList(QDir::Files))
        check(Namen.contains(fi.fileName()));
    return 0;
}
