// Every class of every demo data set goes to its teacher and comes back untouched, through the
// network folder and as an archive: the teacher's program loads the class data set, it holds
// exactly the class's pupils, and reading it back leaves the coordinator's data folder as it
// was: each pupil is the same on both sides, and nothing is replaced.
#include "Dateistand.h"
#include "entry/DemoUmgebung.h"
#include "platform/volumes/Volumes.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/dienste/Mehrplatz.h"
#include "records/Saetze.h"
#include "records/testing/DemoDatensatz.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Transport.h"

#include <QDirIterator>
#include <QMap>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using namespace velto;
using velto::test::lesen;

namespace {

// Every file below the folder, hidden ones and subfolders included, by relative path; folders
// as entries ending in "/".
QMap<QString, QByteArray> baum(const QString& ordner)
{
    QMap<QString, QByteArray> m;
    const QDir basis(ordner);
    QDirIterator it(ordner, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString rel = basis.relativeFilePath(p);
        if (it.fileInfo().isDir())
            m.insert(rel + QLatin1Char('/'), QByteArray());
        else
            m.insert(rel, lesen(p));
    }
    return m;
}

// Pupil number and family name of the records of a pupil file.
using Schueler = QPair<int, QString>;
Schueler schueler(const QByteArray& dzsn, int nr)
{
    SchuelerSatz s;
    s.setRoh(dzsn.mid(qsizetype(nr - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge));
    return {s.zahl(SchuelerSatz::SCHUELERNR), s.text(SchuelerSatz::FAMILIENNAME).trimmed()};
}

class DemoKlassen : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(DemoKlassen, JedeKlasseUnveraendertHinUndZurueck)
{
    velto::testing::DemoUmgebung d(QString::fromStdString(GetParam()));
    ASSERT_TRUE(d.bereit) << d.dialoge->lastMessage().text.toStdString();
    VlGlobal& g = d.g;
    ASSERT_GT(g.KlVerzAnzahl, 0);
    const QString stick = d.tmp.filePath(QStringLiteral("stick/"));
    const QString lehrerStart = d.tmp.filePath(QStringLiteral("lehrer/"));
    QDir().mkpath(stick);
    QDir().mkpath(lehrerStart);
    ScriptedVolumesGuard medien;
    medien.list = {Volume{stick, QStringLiteral("STICK"), VolumeType::Removable}};

    // The two ways a class goes out and comes back: through its network folder, and as an
    // archive on a stick that the teacher unpacks and packs again.
    struct Weg {
        const char* name;
        QString ordner;
        std::function<bool(int pos)> hin;   // export and, for the archive, the teacher's unpack
        std::function<bool(VlGlobal& lehrer)> packen; // the teacher's return, after loading
        std::function<bool()> zurueck;
        QStringList meldungen;
    };

    for (int pos = 1; pos <= g.KlVerzAnzahl; ++pos) {
        const QString klasse = g.KlVerzName[pos].trimmed();
        const QString netz = d.tmp.filePath(QStringLiteral("netz/")) + SicherName(klasse) + QLatin1Char('/');
        const QString entpackt = d.tmp.filePath(QStringLiteral("entpackt/")) + SicherName(klasse) + QLatin1Char('/');
        const QString aus = stick + QStringLiteral("Klasse_") + SicherName(klasse) + QStringLiteral(".zip");
        const QString rueck = stick + QStringLiteral("Rueckgabe_") + SicherName(klasse) + QStringLiteral(".zip");
        // Each pupil comes back as he went: the same on both sides, nothing is replaced.
        KlassenSatz k;
        ASSERT_TRUE(k.setRoh(lesen(g.DatPfad + QStringLiteral("KLALISTN.PNT"))
                                 .mid(qsizetype(g.KlVerzSatzNr[pos] - 1) * KlassenSatz::Laenge, KlassenSatz::Laenge)));
        const int anzahl = k.zahl(KlassenSatz::L_ANZAHL);
        const QString eingelesen =
            QStringLiteral("Zeugnisdaten der Klasse ") + klasse + QStringLiteral(" wurden in die Zentraldatei eingelesen.\r\n")
            + (anzahl > 0 ? QStringLiteral("\r\nAuf beiden Seiten gleich: %1 Schüler").arg(anzahl) : QString())
            + QStringLiteral("\r\n\r\nIn der Zentraldatei wurde nichts ersetzt.");
        QString entpacktOrdner = entpackt;
        const QList<Weg> wege{
            {"Netz", netz, [&](int p) { return QDir().mkpath(netz) && KlasseVerteilen(g, p, netz, {}); },
             [](VlGlobal&) { return true; }, [&] { return KlassenOrdnerEinlesen(g, netz); },
             {QStringLiteral("Zeugnisdaten wurden zur Weitergabe an Klassenleiter\r\n nach: ") + netz + QStringLiteral(" kopiert."),
              eingelesen}},
            {"Archiv", entpackt,
             [&](int p) {
                 if (!KlasseAusgeben(g, p, aus, {}))
                     return false;
                 VlGlobal lehrer;
                 lehrer.PrgPfad = g.PrgPfad;
                 lehrer.BasisPfad = lehrerStart;
                 return DatensatzEntpacken(lehrer, aus, entpacktOrdner) == EntpackErgebnis::Entpackt
                        && entpacktOrdner == entpackt;
             },
             [&](VlGlobal& lehrer) { return DatensatzPacken(lehrer, rueck); },
             [&] { return KlassenArchivEinlesen(g, rueck); },
             {QStringLiteral("Zeugnisdaten wurden zur Sicherung bzw. Weitergabe an Klassenleiter gepackt\r\nund nach: ") + aus
                  + QStringLiteral(" kopiert."),
              QStringLiteral("Zeugnisdaten wurden für die Arbeit mit Velto nach: ") + QDir::cleanPath(entpackt)
                  + QStringLiteral(" entpackt und gespeichert\n\r"),
              QStringLiteral("Zeugnisdaten wurden zur Sicherung bzw. Weitergabe an Zentralrechner gepackt\r\nund nach: ")
                  + rueck + QStringLiteral(" kopiert."),
              eingelesen}},
        };
        for (const Weg& w : wege) {
            SCOPED_TRACE(klasse.toStdString() + " / " + w.name);
            const QMap<QString, QByteArray> vorher = baum(g.DatPfad);
            const int meldungen = d.dialoge->messages().size();

            // The class's remark files (top level) and central records, in list order.
            QMap<QString, QByteArray> klassenBemerkungen;
            for (auto it = vorher.begin(); it != vorher.end(); ++it)
                if (!it.key().contains(QLatin1Char('/')) && IstKlassenBemerkungsdatei(it.key(), klasse))
                    klassenBemerkungen.insert(it.key(), it.value());
            QList<Schueler> erwartet;
            for (int j = 1; j <= anzahl; ++j)
                erwartet << schueler(vorher.value(QStringLiteral("DZSN.DAT")), k.satzNr(j));

            ASSERT_TRUE(w.hin(pos)) << d.dialoge->lastMessage().text.toStdString();

            // The teacher's program loads it: one class, exactly its pupils, in list order.
            {
                VlGlobal lehrer;
                lehrer.PrgPfad = g.PrgPfad;
                lehrer.BasisPfad = lehrerStart;
                lehrer.DatPfad = w.ordner;
                ASSERT_EQ(LadeDaten(lehrer), LadeErgebnis::Geladen)
                    << d.dialoge->lastMessage().text.toStdString();
                ASSERT_EQ(lehrer.KlVerzAnzahl, 1);
                EXPECT_EQ(lehrer.KlVerzName[1].trimmed(), klasse);
                const QByteArray dzsn = lesen(w.ordner + QStringLiteral("DZSN.DAT"));
                ASSERT_EQ(dzsn.size() % SchuelerSatz::Laenge, 0);
                QList<Schueler> ausgegeben;
                for (int nr = 1; nr <= dzsn.size() / SchuelerSatz::Laenge; ++nr)
                    ausgegeben << schueler(dzsn, nr);
                EXPECT_EQ(ausgegeben, erwartet);
                // and the remark files of the class, and only those, as they are centrally.
                QMap<QString, QByteArray> bemerkungen;
                for (const QFileInfo& fi : QDir(w.ordner).entryInfoList({QStringLiteral("*.rtf")}, QDir::Files))
                    bemerkungen.insert(fi.fileName(), lesen(fi.filePath()));
                EXPECT_EQ(bemerkungen.keys(), klassenBemerkungen.keys());
                EXPECT_TRUE(bemerkungen == klassenBemerkungen);
                ASSERT_TRUE(w.packen(lehrer)) << d.dialoge->lastMessage().text.toStdString();
                DatensatzSchliessen(lehrer);
                AnwesenheitAbmelden(lehrer);
            }

            ASSERT_TRUE(w.zurueck()) << d.dialoge->lastMessage().text.toStdString();

            // Only the success messages, no error box.
            const auto alle = d.dialoge->messages();
            QStringList texte;
            for (int i = meldungen; i < alle.size(); ++i)
                texte << alle[i].text;
            EXPECT_EQ(texte, w.meldungen);

            // Byte for byte as before (the work folder of the archive gone again): nothing was
            // replaced, so no folder keeps a copy.
            QMap<QString, QByteArray> nachher = baum(g.DatPfad);
            // The data folder's list of the archives read back gains a line for this class's
            // archive; the network read-back reads no archive.
            const QByteArray liste = nachher.take(QStringLiteral("RUECKSPL.TXT"));
            EXPECT_EQ(liste.contains(";" + klasse.toLatin1() + ";"), w.name == QLatin1String("Archiv"));
            if (vorher.contains(QStringLiteral("RUECKSPL.TXT")))
                nachher.insert(QStringLiteral("RUECKSPL.TXT"), vorher.value(QStringLiteral("RUECKSPL.TXT")));
            // The list of the class exports gains one for this class, the id the class data set
            // went out with.
            const QStringList ausgaben = TextZeilenLesen(nachher.take(QStringLiteral("AUSZUEGE.TXT")));
            EXPECT_EQ(ausgaben.size() - TextZeilenLesen(vorher.value(QStringLiteral("AUSZUEGE.TXT"))).size(), 1);
            EXPECT_TRUE(ausgaben.value(ausgaben.size() - 1).endsWith(QLatin1Char(';') + klasse)) << ausgaben.join(QLatin1Char('|')).toStdString();
            if (vorher.contains(QStringLiteral("AUSZUEGE.TXT")))
                nachher.insert(QStringLiteral("AUSZUEGE.TXT"), vorher.value(QStringLiteral("AUSZUEGE.TXT")));
            EXPECT_EQ(nachher.keys(), vorher.keys());
            for (auto it = vorher.begin(); it != vorher.end(); ++it)
                EXPECT_TRUE(nachher.value(it.key()) == it.value()) << it.key().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AlleDemodaten, DemoKlassen, ::testing::ValuesIn([] {
                             std::vector<std::string> ordner;
                             for (const DemoDatensatzArt& a : DemoDatensaetze())
                                 ordner.push_back(a.ordner.toStdString());
                             return ordner;
                         }()),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                             std::string n = i.param;
                             std::erase(n, '_');
                             return n;
                         });
