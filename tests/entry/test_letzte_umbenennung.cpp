// The last rename of each kind of file the program writes, with the file waiting there exchanged
// just before it (for a link out of the data folder, for another file), as another account of the
// staff might: a save's remark file, a new pupil's DZSN.PNT, the class export's archive, "Daten
// sichern", a restore's DZSN.DAT and the program-end backup. None of them reports success while
// the name holds what the program did not write: each fails and says what stood there, a change of
// the data set is taken back whole, and the file outside stays as it was.
#include "Aufnahme.h"
#include "ZweiFelder.h"
#include "journal/Unterschieben.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/VlGlobal.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/testing/ZweiKonten.h"
#include "shell/Sicherung.h"
#include "transport/Klassenauszug.h"
#include "transport/Transport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/stat.h>

using namespace velto;
using namespace velto::testing;
using velto::test::Tausch;
using velto::test::Unterschieber;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }


class LetzteUmbenennung : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        daten = tmp.path() + u("/daten/");
        prg = tmp.path() + u("/prg/");
        stick = tmp.path() + u("/stick/");
        for (const QString& o : {daten, prg, stick})
            ASSERT_TRUE(QDir().mkpath(o));
        aussen = tmp.path() + u("/aussen.txt");
        QFile f(aussen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("fremd");
        f.close();
        QString fehler;
        ASSERT_TRUE(zweiKontenDatensatz(daten, prg, qEnvironmentVariable("VELTO_PROGRAM_DIR") + QLatin1Char('/'), &fehler))
            << fehler.toStdString();
        g.DatPfad = daten;
        g.PrgPfad = prg;
        g.BasisPfad = prg;
        laden();
    }
    void TearDown() override { AnwesenheitAbmelden(g); }

    void laden()
    {
        dialoge->clear();
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        StilleListe liste;
        ASSERT_TRUE(SchuelerInListe(g, 1, liste));
    }

    // The texts of every box shown since the last clear, and `fehler`.
    QString texte(const QString& fehler)
    {
        QStringList t;
        for (const MessageRequest& m : dialoge->messages())
            t << m.text;
        t << fehler;
        return t.join(u(" | "));
    }

    QTemporaryDir tmp;
    QString daten, prg, stick, aussen;
    VlGlobal g;
    ScriptedDialogsGuard dialoge;
};

// One kind of last rename: what is done, which rename of it is exchanged, and the file whose
// content is checked after (a data file keeps what it held; an archive's name holds no outsider).
struct Art {
    const char* was;
    std::function<bool(const Ordnerplatz& nach)> ziel;
    std::function<QString()> pfad;
    bool datendatei;
    std::function<bool(QString* fehler)> tun;
};

} // namespace

TEST_F(LetzteUmbenennung, KeineArtMeldetErfolgWennAmNamenEtwasAnderesSteht)
{
    const QDate heute(2026, 3, 2);
    const QString paket = stick + u("Datensatz.zip");
    const QString klasse = stick + u("Klasse.zip");
    const auto endetAuf = [](const QString& endung) {
        return [endung](const Ordnerplatz& nach) {
            return QFile::decodeName(nach.nameBytes()).endsWith(endung, Qt::CaseInsensitive);
        };
    };
    int runde = 0;
    // The archive the restores take: the data set packed as it is now.
    const QString zurueck = stick + u("Zurueck.zip");
    ASSERT_TRUE(DatensatzPacken(g, zurueck)) << texte(QString()).toStdString();
    const QList<Art> arten = {
        {"an entry save's remark file", endetAuf(u(".RTF")), [&] { return QString(); }, true,
         [&](QString* fehler) {
             const FensterBeschreibung b = ZweiFelder();
             EingabeZeugnis z(g, b);
             return WieEinFensterZeigen(g, z, 1) && WieEinFensterSpeichern(g, z, u("Z%1Z").arg(++runde), fehler);
         }},
        {"a new pupil's DZSN.PNT", velto::test::NameIst(u("DZSN.PNT")), [&] { return daten + u("DZSN.PNT"); }, true,
         [&](QString*) { return WieImEditorAufnehmen(g, 1, u("Neu%1").arg(++runde)); }},
        {"the class export's archive", velto::test::NameIst(u("Klasse.zip")), [&] { return klasse; }, false,
         [&](QString*) { return KlasseAusgeben(g, 1, klasse, TransportUmgebung{}); }},
        {"\"Daten sichern\"", velto::test::NameIst(u("Datensatz.zip")), [&] { return paket; }, false,
         [&](QString*) { return DatensatzPacken(g, paket); }},
        {"the packer's own rename of \"Daten sichern\"", endetAuf(u("-Datensatz.zip")), [&] { return paket; }, false,
         [&](QString*) { return DatensatzPacken(g, paket); }},
        {"a restore's DZSN.DAT", velto::test::NameIst(u("DZSN.DAT")), [&] { return daten + u("DZSN.DAT"); }, true,
         [&](QString*) {
             // The data set as it was packed, restored into its folder; the user says yes.
             dialoge->answerMessage(MsgAnswer::Ok);
             QString ordner = g.DatPfad;
             return DatensatzEntpacken(g, zurueck, ordner, {}) == EntpackErgebnis::Entpackt;
         }},
        {"the program-end backup", velto::test::NameIst(QFileInfo(SicherungsPfad(g, heute)).fileName()),
         [&] { return SicherungsPfad(g, heute); }, false, [&](QString*) { return AutomatischeSicherung(g, heute); }},
    };
    for (const Art& a : arten) {
        // The file the kind writes; where the kind names none (the remark file of the pupil
        // saved), the one its first run named.
        QString pfad = a.pfad();
        for (const Tausch t : {Tausch::Keiner, Tausch::LinkHinaus, Tausch::AndereDatei}) {
            SCOPED_TRACE(std::string(a.was) + ", " + velto::test::TauschName(t));
            if (!g.DatensatzGeladen)
                laden();
            // An archive is made anew each time (none there asks whether to replace it).
            if (!a.datendatei)
                QFile::remove(pfad);
            const QByteArray vorher = a.datendatei && !pfad.isEmpty() ? test::Steht(pfad) : QByteArray();
            QStringList gesehen;
            QString fehler;
            bool ok = false;
            dialoge->clear();
            {
                const Unterschieber tauscher(t, aussen, a.ziel);
                ok = a.tun(&fehler);
                gesehen = tauscher.namen();
                EXPECT_EQ(tauscher.getauscht(), t == Tausch::Keiner ? 0 : 1) << gesehen.join(u(" ")).toStdString();
            }
            if (pfad.isEmpty()) {
                for (const QString& n : gesehen)
                    if (n.endsWith(u(".RTF"), Qt::CaseInsensitive))
                        pfad = daten + n;
            }
            ASSERT_FALSE(pfad.isEmpty()) << gesehen.join(u(" ")).toStdString();
            const QString text = texte(fehler);
            if (t == Tausch::Keiner) {
                std::printf("[ names ] %s: %s\n", a.was, qPrintable(gesehen.join(u(" "))));
                // The rename this kind names went through the checked one.
                EXPECT_TRUE(ok) << text.toStdString();
                EXPECT_TRUE(std::any_of(gesehen.cbegin(), gesehen.cend(),
                                        [&](const QString& n) { return a.ziel(Ordnerplatz(-1, QString(), QFile::encodeName(n))); }))
                    << gesehen.join(u(" ")).toStdString();
                continue;
            }
            EXPECT_FALSE(ok) << text.toStdString();
            EXPECT_TRUE(text.contains(u("ausgetauscht"))) << text.toStdString();
            const QByteArray jetzt = test::Steht(pfad);
            EXPECT_NE(jetzt, QByteArray("<link>"));
            EXPECT_NE(jetzt, QByteArray("untergeschoben"));
            if (a.datendatei && !vorher.isEmpty() && vorher != "<fehlt>")
                EXPECT_EQ(jetzt, vorher);
            EXPECT_EQ(test::Steht(aussen), QByteArray("fremd"));
        }
    }
}
