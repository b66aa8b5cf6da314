// What a killed change leaves after one of its files was changed since, at the next load and at
// every way out of its refusal: a report save (record, remark files, the personal remark lines
// written by the window's own code), a name edit (record and index) and a change that removed a
// file (its name taken by a new one since), each killed at every step. No file's later content is
// put back over: it stays in its place or lies whole in "sicherungen", and a box names the file.
#include "entry/common/ZeugnisSpeichern.h"
#include "common/Prozessausgabe.h"
#include "journal/Absturz.h"
#include "masterdata/SchuelerDaten.h"
#include "masterdata/Schuelerauswahl.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/Journal.h"
#include "platform/journal/Sperre.h"
#include "records/Dateinamen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/VlGlobal.h"
#include "records/testing/DatensatzBauer.h"
#include "shell/Sicherung.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using namespace velto;

namespace {

using Abbild = QMap<QString, QByteArray>;

const QString kBeenden = QStringLiteral("Beenden");

class Ruecknahme : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        dat = tmp.path() + "/Daten/";
        prg = tmp.path() + "/prg/";
        ASSERT_TRUE(QDir().mkpath(dat) && QDir().mkpath(prg));
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_SCHULART, "VS");
        b.schule().setText(SchulSatz::S_NUMMER, "1234");
        b.schule().setText(SchulSatz::S_SCHULJAHR, "2025/26");
        b.klasse("4a", 4);
        b.schueler("4a", "Abel", "Eva", "W");
        b.schueler("4a", "Busch", "Tom", "M");
        b.bempersZeile(1, 1, "Eva liest gern.");
        b.bempersZeile(2, 1, "Tom rechnet gern.");
        ASSERT_TRUE(b.schreiben(dat, prg));
        const QString quelle = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
        for (const char* n : {"MASKE", "HMSK.dat"})
            ASSERT_TRUE(QFile::copy(quelle + QLatin1String(n), prg + QLatin1String(n)));
        for (const char* n : {"J_4a_1_Abel_0.RTF", "J_4a_2_Busch_0.RTF", "J_4a_2_Busch_1.RTF"})
            ASSERT_TRUE(test::DateiSchreiben(dat + n, QByteArray("{\\rtf1 ") + n + " alt}"));
        // The backup made at the end of a run, before any of the changes.
        {
            VlGlobal g;
            programm(g);
            ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
            g.Heute = [] { return QDate(2025, 11, 15); };
            g.AutoSicherung = 1;
            Herunterfahren(g);
        }
        const QStringList archive = QDir(dat + "sicherungen").entryList({"*.ZIP"}, QDir::Files);
        ASSERT_EQ(archive.size(), 1);
        sicherungName = archive.first();
        sicherung = lesen(dat + "sicherungen/" + sicherungName);
        QDir(dat + "sicherungen").removeRecursively();
        anfang = daten();
        SicherungsAuswegEinrichten();
        dialoge->clear();
    }
    void TearDown() override { setSicherungsAusweg({}); }

    void programm(VlGlobal& g) const
    {
        g.DatPfad = dat;
        g.PrgPfad = prg;
        g.BasisPfad = prg;
        MehrplatzEinstellungen(g).wartezeitMs = 100;
    }
    static QByteArray lesen(const QString& pfad)
    {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The data folder without "sicherungen" and without the files of programs on it.
    Abbild daten() const
    {
        Abbild m;
        for (const QString& n : QDir(dat).entryList(QDir::Files | QDir::Hidden))
            if (!IstMehrplatzDatei(n) && JournalSperrKennung(n).isEmpty())
                m.insert(n, lesen(dat + n));
        return m;
    }
    // The data folder made to hold `m` (and the backup, mitSicherung), nothing else.
    void setzen(const Abbild& m, bool mitSicherung)
    {
        QDir(dat).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dat));
        for (auto it = m.begin(); it != m.end(); ++it)
            ASSERT_TRUE(test::DateiSchreiben(dat + it.key(), it.value()));
        if (mitSicherung) {
            ASSERT_TRUE(QDir().mkpath(dat + "sicherungen"));
            ASSERT_TRUE(test::DateiSchreiben(dat + "sicherungen/" + sicherungName, sicherung));
        }
    }
    // Whether the left-over change `journal` in the folder `lage` is being taken back and
    // removed the file `ziel`, whose kept copy lies there still.
    static bool entfernteMitKopie(const Abbild& lage, const QString& journal, const QString& ziel)
    {
        JournalPlan plan;
        if (!journal.startsWith(JournalZurueckName) || !JournalLesen(lage.value(journal), plan))
            return false;
        for (const JournalEintrag& e : plan.eintraege)
            if (e.ziel == ziel && e.art == JournalEintrag::Entfernen && e.hatteAlt && lage.contains(e.alt))
                return true;
        return false;
    }
    // Every file below "sicherungen" with its content.
    QList<QByteArray> abgelegt() const
    {
        QList<QByteArray> out;
        QDirIterator it(dat + "sicherungen", QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << lesen(it.next());
        return out;
    }

    // A report save of Busch Tom as an entry window makes it: his record, his two remark files,
    // and records of the personal remark lines, written in place.
    void zeugnisSpeichern(Dateizugriff& fs)
    {
        ZeugnisSpeicherung s;
        s.schuelerDatei = dat + "DZSN.DAT";
        s.satzNr = 2;
        SchuelerSatz satz;
        satz.setRoh(lesen(dat + "DZSN.DAT").mid(SchuelerSatz::Laenge, SchuelerSatz::Laenge));
        ZeugnisTeileAusSatz(satz, s.teile);
        s.teile[3] = QString(30, QLatin1Char('2'));
        s.beschreibung = QStringLiteral("Zeugnis von Busch Tom, Klasse 4a, speichern");
        s.bemerkungen = {{dat + "J_4a_2_Busch_0.RTF", "{\\rtf1 Tom neu 0}"}, {dat + "J_4a_2_Busch_1.RTF", "{\\rtf1 Tom neu 1}"}};
        s.weitereTeile = {{dat + "BEMPERS.DAT", 8, 10, QByteArray("NEUE ZEILE")},
                          {dat + "BEMPERS.DAT", 24, 4, QByteArray("FREI")}};
        SchuelerSatz gespeichert;
        ZeugnisSpeichern(s, gespeichert, nullptr, &fs);
    }
    // Busch Tom renamed Aal Tom in the pupil editor: his record and the index, which moves him.
    void namenAendern(Dateizugriff& fs)
    {
        VlGlobal g;
        programm(g);
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        Schuelerauswahl a(g);
        a.laden();
        a.setSchuelerAuswahl(1);
        g.KlSchuelerPos = 2;
        SchuelerMaske gezeigt;
        ASSERT_TRUE(SchuelerAnzeigen(g, gezeigt));
        SchuelerMaske m = gezeigt;
        m.cFieldData[1] = "Aal";
        SchuelerSpeichern(g, m, &a, &gezeigt, &fs);
        AnwesenheitAbmelden(g);
    }

    QTemporaryDir tmp;
    QString dat, prg;
    ScriptedDialogsGuard dialoge;
    QString sicherungName;
    QByteArray sicherung;
    Abbild anfang;
};

} // namespace

TEST_F(Ruecknahme, NoFileChangedSinceAKillIsPutBackOverAtTheLoadOrAnyWayOut)
{
    // A change that removed a file: carried out, then taken back, killed at step k of that.
    const auto entfernen = [this](test::Absturz& fs, int k) {
        DateiAustausch a(&fs, QStringLiteral("Bemerkungen von Busch Tom ersetzen"));
        a.setOrdner(QDir::cleanPath(dat));
        a.ersetzen(dat + "J_4a_2_Busch_0.RTF", "{\\rtf1 ersetzt}");
        a.entfernen(dat + "J_4a_2_Busch_1.RTF");
        if (!a.ausfuehren())
            return;
        fs.bei = k < 0 ? -1 : fs.operationen + k;
        a.zuruecknehmen();
    };
    const struct {
        const char* aenderung;
        std::function<void(test::Absturz&, int)> machen; // killed at step k (< 0: not killed)
    } aenderungen[] = {
        {"a report save",
         [this](test::Absturz& fs, int k) {
             fs.bei = k;
             zeugnisSpeichern(fs);
         }},
        {"a name edit",
         [this](test::Absturz& fs, int k) {
             fs.bei = k;
             namenAendern(fs);
         }},
        {"a change that removed a file, taken back", entfernen},
    };
    int faelle = 0;
    int beiseite = 0;
    int entfernteBeiseite = 0;
    QSet<QString> wegeGegangen;
    for (const auto& a : aenderungen) {
        setzen(anfang, false);
        test::Absturz zaehlen;
        a.machen(zaehlen, -1);
        const int schritte = zaehlen.operationen;
        ASSERT_GT(schritte, 3) << a.aenderung;
        for (int k = 0; k < schritte; ++k) {
            setzen(anfang, false);
            {
                test::Absturz tod;
                a.machen(tod, k);
            }
            const QString journal = AlleJournale(dat).value(0);
            if (journal.isEmpty())
                continue;
            const Abbild lage = daten();
            const QList<JournalDateiStand> dateien = JournalDateiStaende(QDir::cleanPath(dat), journal);
            for (const JournalDateiStand& d : dateien) {
                // One byte of the file changed since (in a record: inside it); a removed
                // file's name taken by a new one.
                Abbild spaeter = lage;
                QByteArray inhalt = lage.value(d.ziel, QByteArray("neu angelegt"));
                if (lage.contains(d.ziel)) {
                    const qsizetype i = d.ab >= 0 ? d.ab + 1 : 0;
                    ASSERT_LT(i, inhalt.size());
                    inhalt[i] = char(inhalt.at(i) ^ 0x20);
                }
                spaeter[d.ziel] = inhalt;
                const QByteArray teil = d.ab >= 0 ? inhalt.mid(d.ab, d.laenge) : inhalt;
                const bool entfernteZurueck = entfernteMitKopie(lage, journal, d.ziel);
                // The load, then each way its refusal offers; "Beenden" is the default.
                QStringList wege{QString()};
                for (const bool mitSicherung : {false, true}) {
                    for (qsizetype w = 0; w < wege.size(); ++w) {
                        SCOPED_TRACE(QStringLiteral("%1 killed at %2, %3 changed since, %4, way \"%5\"")
                                         .arg(QLatin1String(a.aenderung))
                                         .arg(k)
                                         .arg(d.ziel, mitSicherung ? "a backup" : "no backup", wege.at(w))
                                         .toStdString());
                        ++faelle;
                        setzen(spaeter, mitSicherung);
                        dialoge->clear();
                        if (!wege.at(w).isEmpty())
                            dialoge->answerCaption(wege.at(w));
                        VlGlobal g;
                        programm(g);
                        const LadeErgebnis e = LadeDaten(g);
                        AnwesenheitAbmelden(g);
                        QString kaesten;
                        bool abgelehnt = false;
                        for (const MessageRequest& m : dialoge->messages()) {
                            kaesten += m.text + "\n";
                            if (!m.captions.isEmpty() && w == 0) {
                                abgelehnt = true;
                                for (const QString& c : m.captions)
                                    if (c != kBeenden && !wege.contains(c))
                                        wege << c;
                            }
                        }
                        if (!wege.at(w).isEmpty())
                            wegeGegangen.insert(wege.at(w));
                        // A file the change removed, taken back with its kept copy there: what
                        // stands at its name now holds neither state; the load sets it aside and
                        // names it, then puts the copy back, and opens the data set.
                        if (entfernteZurueck && w == 0) {
                            ++entfernteBeiseite;
                            EXPECT_FALSE(abgelehnt) << qPrintable(kaesten);
                            EXPECT_EQ(e, LadeErgebnis::Geladen) << qPrintable(kaesten);
                            EXPECT_TRUE(abgelegt().contains(inhalt)) << qPrintable(kaesten);
                            EXPECT_EQ(lesen(dat + d.ziel), anfang.value(d.ziel)) << qPrintable(kaesten);
                            EXPECT_TRUE(kaesten.contains(d.ziel)) << qPrintable(kaesten);
                        }
                        // Kept: in its place, or whole below "sicherungen".
                        const bool anOrt = lesen(dat + d.ziel) == inhalt;
                        const bool abgelegtDa = abgelegt().contains(inhalt) || abgelegt().contains(teil);
                        EXPECT_TRUE(anOrt || abgelegtDa) << qPrintable(kaesten);
                        beiseite += !anOrt;
                        // Named where it was moved, or where the change was refused over it.
                        if (!anOrt || abgelehnt) {
                            EXPECT_TRUE(kaesten.contains(d.ziel)) << qPrintable(kaesten);
                        }
                        // Never opened over a change left half done.
                        if (e == LadeErgebnis::Geladen) {
                            EXPECT_TRUE(AlleJournale(dat).isEmpty()) << qPrintable(kaesten);
                        }
                        // The backup taken: every data file as it holds it.
                        if (e == LadeErgebnis::Geladen && wege.at(w) == QStringLiteral("Letzte Sicherung zurückholen")) {
                            for (auto it = anfang.begin(); it != anfang.end(); ++it) {
                                if (!it.value().isEmpty()) {
                                    EXPECT_EQ(lesen(dat + it.key()), it.value()) << qPrintable(it.key());
                                }
                            }
                        }
                    }
                    // Without a refusal there is no way to take: the load alone decides.
                    if (wege.size() == 1)
                        break;
                    wege = {QString()};
                }
            }
        }
    }
    std::printf("%d loads, %d files set aside before their old content went back\n", faelle, beiseite);
    EXPECT_GT(beiseite, 0);
    EXPECT_GT(entfernteBeiseite, 0);
    // Every way out was met.
    EXPECT_TRUE(wegeGegangen.contains("Letzte Sicherung zurückholen")) << qPrintable(QStringList(wegeGegangen.values()).join(", "));
    EXPECT_TRUE(wegeGegangen.contains("Änderung beiseitelegen und Daten öffnen"));
}
