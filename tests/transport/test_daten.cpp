// Packing and unpacking a data set, the module and dictionary backups and the document copy,
// on data sets built in code, with a temporary folder standing in for the stick.
#include "journal/Absturz.h"
#include "../common/KeineDatei.h"
#include "../common/KurzerOrdner.h"
#include "../common/Notbremse.h"
#include "../common/Ordnerstand.h"
#include "../common/RohArchiv.h"
#include "common/Prozessausgabe.h"
#include "Dateistand.h"
#include "Stickumgebung.h"
#include "records/dienste/Mehrplatz.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/NeueDatei.h"
#include "platform/volumes/Volumes.h"
#include "platform/journal/Datenordner.h"
#include "platform/zip/ZipArchiv.h"

#include <QFileInfo>
#include "records/Dateinamen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Pfade.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "records/Zeigerliste.h"
#include "modules/ModulFixture.h"
#include "shell/Sicherung.h"
#include "transport/Klassenauszug.h"
#include "transport/Laufwerke.h"
#include "transport/Transport.h"
#include "transport/Transportnamen.h"

#include <QDir>
#include <algorithm>
#include <functional>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

using namespace velto;
using velto::test::Absturz;
using velto::test::rohArchiv;
using velto::test::stand;

namespace {

// A folder's files without the side files of an interrupted change that the load set aside into
// "sicherungen" (never deleted, they are no data of the folder).
QMap<QString, QByteArray> ohneAbgelegte(const QMap<QString, QByteArray>& m)
{
    QMap<QString, QByteArray> out;
    for (auto it = m.begin(); it != m.end(); ++it)
        // Side files set aside, and what a taking back set aside of files the change was still
        // writing itself.
        if (!it.key().startsWith(QLatin1String("sicherungen/Hilfsdateien_"))
            && !it.key().startsWith(QLatin1String("sicherungen/Abgelehnte_Aenderung_")))
            out.insert(it.key(), it.value());
    return out;
}

QStringList eintraege(const QString& archiv)
{
    ZipArchiv z;
    QStringList n;
    if (z.ArchivOeffnen(archiv) != ZipOk)
        return n;
    for (const ZipEintrag& e : z.Eintraege())
        n << e.name;
    z.ArchivSchliessen();
    n.sort();
    return n;
}

void datei(const QString& pfad, const QByteArray& inhalt)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    f.open(QIODevice::WriteOnly);
    f.write(inhalt);
}

class Transport : public velto::test::Stickumgebung {
protected:

    // A data set of the class 5a of school 1234 in `ordner`, loaded.
    QString datensatz(const QString& name, const QString& klasse = "5a", bool laden = true)
    {
        const QString ordner = tmp.filePath(name) + "/";
        QDir().mkpath(ordner);
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_NUMMER, "1234");
        b.schule().setText(SchulSatz::S_SCHULJAHR, "2024/25");
        b.klasse(klasse, 5);
        b.schueler(klasse, "Berg", "Anna", "W");
        b.baustein("FLEISS", "A", "Er ist fleißig.", "Sie ist fleißig.", "", "");
        b.trennwort("Zeugnis", "Zeug-nis");
        EXPECT_TRUE(b.schreiben(ordner, prg));
        if (laden) {
            g.DatPfad = ordner;
            EXPECT_NE(LadeDaten(g), LadeErgebnis::Beenden);
        }
        return ordner;
    }

    // The class 5a packed onto the stick under `name`; the messages so far forgotten.
    QString aufDemStick(const QString& name = "J25_1234_5a.ZIP")
    {
        datensatz("quelle");
        const QString archiv = stick + name;
        EXPECT_TRUE(DatensatzPacken(g, archiv, u));
        dlg->clear();
        return archiv;
    }
};

TEST_F(Transport, PacktNurDieDateienDesDatenordners)
{
    const QString daten = datensatz("Daten_J26_1234_5a");
    datei(daten + "Zeugnisdokument_5a/Berg.pdf", "pdf");
    datei(daten + AustauschNebenPraefix + "DZSN.DAT", "");
    datei(daten + "leer.txt", "");
    EXPECT_EQ(DatensatzArchivName(g, QDate(2025, 6, 1)), QString("J25_1234_5a.ZIP"));
    const QString archiv = stick + "J25_1234_5a.ZIP";
    ASSERT_TRUE(DatensatzPacken(g, archiv, u));
    // The data folder knows it as its newest backup, for a refused change to offer.
    EXPECT_EQ(NeuesteSicherung(daten), archiv);
    // Every file of the folder but the side file and this program's presence and lock files.
    qsizetype dateien = 0;
    for (const QString& name : QDir(daten).entryList(QDir::Files | QDir::Hidden))
        dateien += IstVerwaltungsdatei(name) ? 0 : 1;
    const QStringList n = eintraege(archiv);
    EXPECT_TRUE(n.contains("ALDATZ.DAT"));
    EXPECT_TRUE(n.contains("leer.txt")); // empty files too
    for (const QString& e : n) {
        EXPECT_FALSE(e.contains("Zeugnisdokument")) << e.toStdString();
        EXPECT_FALSE(IstVerwaltungsdatei(e)) << e.toStdString();
    }
    EXPECT_EQ(n.size(), dateien);
    ASSERT_FALSE(dlg->messages().isEmpty());
    EXPECT_TRUE(dlg->messages().first().text.startsWith("Zeugnisdaten wurden zur Sicherung"));
    EXPECT_GT(g.DateiNrALDATZ, 0); // loaded again
    // Packing again asks first, naming what the file holds and what would replace it; No
    // leaves the archive as it is.
    QFile a(archiv);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    const QByteArray vorher = a.readAll();
    a.close();
    dlg->clear();
    dlg->answerMessage(MsgAnswer::No);
    EXPECT_FALSE(DatensatzPacken(g, archiv, u));
    ASSERT_EQ(dlg->messages().size(), 1);
    const MessageRequest frage = dlg->messages().first();
    EXPECT_EQ(frage.defaultButton, 2);
    EXPECT_TRUE(frage.text.contains("Die Datei " + archiv + " gibt es schon.")) << frage.text.toStdString();
    // When it was packed, by the packing's clock, not when its newest file was written.
    EXPECT_TRUE(frage.text.contains("Sie enthält: Klasse 5a, 1 Schüler, gepackt am 03.09.2025 14:05")) << frage.text.toStdString();
    EXPECT_TRUE(frage.text.contains("Neu gespeichert würde: Klasse 5a, 1 Schüler, Stand 03.09.2025 14:05"))
        << frage.text.toStdString();
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), vorher);
    a.close();
    // Yes: the same entries once each, and no side file stays on the stick.
    dlg->answerMessage(MsgAnswer::Yes);
    ASSERT_TRUE(DatensatzPacken(g, archiv, u));
    EXPECT_EQ(eintraege(archiv), n);
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden), QStringList{"J25_1234_5a.ZIP"});
}

TEST_F(Transport, PackenOhneDatenordnerNimmtKeinenAnderenOrdner)
{
    datensatz("Daten_J26_1234_5a");
    g.DatPfad = tmp.filePath("weg/");
    EXPECT_FALSE(DatensatzPacken(g, stick + "x.zip", u));
    EXPECT_FALSE(QFile::exists(stick + "x.zip"));
    EXPECT_TRUE(dlg->lastMessage().text.contains("ALDATZ.DAT"));
    // A missing name is refused as well.
    EXPECT_FALSE(DatensatzPacken(g, "", u));
    EXPECT_EQ(dlg->lastMessage().text, QString("Name der Sicherungsdatei fehlt!"));
}

// The data set packed while a pipe and a link to /dev/zero stand at data files' names: no
// archive is written (it would lack them), and the message names both with what they are.
TEST_F(Transport, PackenOhneEineDatendateiWirdAbgelehnt)
{
    const QString daten = datensatz("Daten_J26_1234_5a");
    ASSERT_TRUE(test::KeineDateiLegen(daten + "BEMPERS.DAT", test::KeineDatei::Pipe));
    ASSERT_TRUE(test::KeineDateiLegen(daten + "Trenn.PNT", test::KeineDatei::NullGeraet));
    dlg->clear();
    const QString archiv = stick + "J25_1234_5a.ZIP";
    EXPECT_FALSE(DatensatzPacken(g, archiv, u));
    EXPECT_FALSE(QFileInfo::exists(archiv));
    EXPECT_TRUE(QDir(stick).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    // The refusal first; the data set loaded again afterwards names the pipe at the pupils' file
    // as well.
    ASSERT_FALSE(dlg->messages().isEmpty());
    const MessageRequest m = dlg->messages().first();
    EXPECT_TRUE(m.text.startsWith("Daten konnten nicht gesichert werden!")) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains("BEMPERS.DAT: " + test::KeineDateiWort(test::KeineDatei::Pipe))) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains("Trenn.PNT: " + test::KeineDateiWort(test::KeineDatei::NullGeraet))) << m.text.toStdString();
    EXPECT_EQ(m.icon, MsgIcon::Critical);
    for (const MessageRequest& r : dlg->messages())
        EXPECT_NE(r.icon, MsgIcon::Information) << r.text.toStdString();
}

TEST_F(Transport, EinAelteresArchivBleibtBisDasNeueSteht)
{
    datensatz("Daten_J26_1234_5a");
    const QString archiv = stick + "J25_1234_5a.ZIP";
    datei(archiv, "das alte Archiv");
    for (int bei = 0; bei < 3; ++bei) {
        Absturz fs(bei);
        u.fs = &fs;
        dlg->answerMessage(MsgAnswer::Yes); // the old archive is to be replaced
        if (DatensatzPacken(g, archiv, u))
            break;
        EXPECT_EQ(stand(stick), (QMap<QString, QByteArray>{{"J25_1234_5a.ZIP", "das alte Archiv"}})) << bei;
        EXPECT_EQ(dlg->lastMessage().title, QString("Datentransport"));
    }
}

// An archive chosen to be read that is not there as a plain file: nothing there keeps the
// program's words, anything else stands named for what it is, and the user is told to choose
// the archive itself; no system text. Nothing is unpacked.
TEST_F(Transport, EinArchivDasKeineDateiIstWirdBeimNamenGenannt)
{
    const QString archiv = stick + "J26_1234_5a.ZIP";
    using Art = velto::test::KeineDatei;
    const auto genannt = [&](const QString& was) {
        return "Die Sicherungsdatei " + QDir::toNativeSeparators(archiv) + " kann nicht gelesen werden: " + was
               + ".\r\nBitte wählen Sie die Sicherungsdatei (das ZIP-Archiv) selbst aus.";
    };
    struct Fall {
        const char* was;
        std::function<bool()> legen;
        QString text;
    };
    const Fall faelle[] = {
        {"nothing", [] { return true; }, "Sicherungsdatei hat keine Daten!"},
        {"a named pipe", [&] { return velto::test::KeineDateiLegen(archiv, Art::Pipe); },
         genannt(velto::test::KeineDateiWort(Art::Pipe))},
        {"a link to /dev/zero", [&] { return velto::test::KeineDateiLegen(archiv, Art::NullGeraet); },
         genannt(velto::test::KeineDateiWort(Art::NullGeraet))},
        {"a folder", [&] { return velto::test::KeineDateiLegen(archiv, Art::Ordner); },
         genannt(velto::test::KeineDateiWort(Art::Ordner))},
        {"a link that leads nowhere", [&] { return QFile::link(stick + "weg.ZIP", archiv); },
         genannt("eine Verknüpfung auf " + stick + "weg.ZIP, die ins Leere führt")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        if (QFileInfo(archiv).isDir() && !QFileInfo(archiv).isSymLink())
            QDir(archiv).removeRecursively();
        else
            QFile::remove(archiv);
        ASSERT_TRUE(f.legen());
        EXPECT_EQ(SicherungsdateiFehltText(archiv), f.text);
        dlg->clear();
        QString ordner = tmp.filePath("heim/Zeugnisse/Daten_J26_1234_5a");
        EXPECT_EQ(DatensatzEntpacken(g, archiv, ordner, u), EntpackErgebnis::Fehler);
        ASSERT_EQ(dlg->messages().size(), 1);
        EXPECT_EQ(dlg->lastMessage().text, f.text);
    }
}

TEST_F(Transport, EntpacktInEinenLeerenOrdnerOhneFrage)
{
    const QString archiv = aufDemStick();
    const QMap<QString, QByteArray> quelle = stand(g.DatPfad);
    QString ordner = tmp.filePath("heim/Zeugnisse/Daten_J26_1234_5a");
    QDir().mkpath(ordner);
    ASSERT_EQ(DatensatzEntpacken(g, archiv, ordner, u), EntpackErgebnis::Entpackt);
    EXPECT_EQ(dlg->messages().size(), 1);
    EXPECT_EQ(dlg->lastMessage().text, "Zeugnisdaten wurden für die Arbeit mit Velto nach: " + ordner + " entpackt und gespeichert\n\r");
    EXPECT_EQ(g.DatPfad, ordner + "/");
    QString dat, dok;
    ASSERT_TRUE(TclasszLesen(prg, dat, dok));
    EXPECT_EQ(dat, ordner + "/");
    EXPECT_EQ(g.TransportLW, stick);
    const QMap<QString, QByteArray> neu = stand(ordner);
    // The source folder's own notes (which backups it has made) stay with it.
    for (auto it = quelle.begin(); it != quelle.end(); ++it)
        if (it.key() != "PCLASS" && !it.key().startsWith("sicherungen/")) {
            EXPECT_EQ(neu.value(it.key()), it.value()) << it.key().toStdString();
        }
}

TEST_F(Transport, GleicheKlasseWirdGesichertUndErsetzt)
{
    const QString archiv = aufDemStick();
    const QString ziel = datensatz("Daten_J26_1234_5a", "5a", false);
    datei(ziel + "alt.txt", "nur im alten Bestand");
    const QMap<QString, QByteArray> alt = stand(ziel);

    dlg->answerMessage(MsgAnswer::Ok);
    QString ordner = ziel;
    ASSERT_EQ(DatensatzEntpacken(g, archiv, ordner, u), EntpackErgebnis::Entpackt);
    ASSERT_FALSE(dlg->messages().isEmpty());
    const MessageRequest frage = dlg->messages().first();
    EXPECT_TRUE(frage.text.startsWith("Ihr gewählter Ordner enthält Daten der Klasse 5a!\r\n\r\n"));
    EXPECT_EQ(frage.title, QString("Daten hereinlesen"));
    EXPECT_EQ(frage.defaultButton, 2);
    const QString sicherung = tmp.filePath("Daten_J26_1234_5a_030925_1405");
    QMap<QString, QByteArray> nichtLeer = alt; // empty files hold no data and stay where they are
    nichtLeer.removeIf([](auto it) { return it.value().isEmpty(); });
    EXPECT_EQ(stand(sicherung), nichtLeer);
    EXPECT_FALSE(QFile::exists(ziel + "alt.txt")); // no file of the old set stays among the new ones
    EXPECT_EQ(g.DatPfad, ziel);
}

// A link out of the data folder among the data that a restore keeps aside first: nothing is
// read in, nothing of the file it leads to is copied or shown, and the box names the link, where
// it leads and the way out, not the copy it was to become.
TEST_F(Transport, EinLinkHinausImDatenordnerWirdBeimEinlesenMitAuswegGenannt)
{
    const QString archiv = aufDemStick();
    const QString ziel = datensatz("Daten_J26_1234_5a", "5a", false);
    const QString draussen = QFileInfo(tmp.path()).canonicalFilePath() + "/hostname";
    datei(draussen, "GEHEIM");
    ASSERT_TRUE(QFile::link(draussen, ziel + "notiz.lnk"));
    const QMap<QString, QByteArray> alt = stand(ziel);

    dlg->answerMessage(MsgAnswer::Ok);
    QString ordner = ziel;
    EXPECT_EQ(DatensatzEntpacken(g, archiv, ordner, u), EntpackErgebnis::Fehler);
    const QString text = dlg->lastMessage().text;
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(ziel + "notiz.lnk") + ": eine Verknüpfung auf " + draussen
                              + " außerhalb ihres Ordners"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Bitte ersetzen Sie, was an ihrer Stelle steht, durch die Datei selbst oder entfernen Sie es."))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("Es wurde nichts eingelesen.")) << text.toStdString();
    EXPECT_FALSE(text.contains("GEHEIM"));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("Daten_J26_1234_5a_030925_1405")));
    EXPECT_EQ(stand(ziel), alt);
}

TEST_F(Transport, AndereKlasseKommtInIhrenEigenenOrdner)
{
    const QString archiv = aufDemStick();
    const QString klasse15 = datensatz("Daten_J26_1234_15a", "15a", false);
    const QMap<QString, QByteArray> alt = stand(klasse15);

    dlg->answerMessage(MsgAnswer::Ok);
    QString ordner = klasse15;
    ASSERT_EQ(DatensatzEntpacken(g, archiv, ordner, u), EntpackErgebnis::Entpackt);
    ASSERT_FALSE(dlg->messages().isEmpty());
    EXPECT_EQ(dlg->messages().first().text,
              QString("Ihr gewählter Ordner enthält nicht Daten der Klasse 5a!\r\nEs wird ein neuer Ordner angelegt!"));
    EXPECT_EQ(ordner, tmp.filePath("Daten_J26_1234_5a")); // the period of the day it is unpacked on
    EXPECT_EQ(stand(klasse15), alt);
    EXPECT_TRUE(QFile::exists(ordner + "/ALDATZ.DAT"));

    // The class folder holds data now: a second try into the 15a folder unpacks nothing.
    dlg->clear();
    dlg->answerMessage(MsgAnswer::Ok);
    const QMap<QString, QByteArray> fuenf = stand(ordner);
    QString nochmal = klasse15;
    EXPECT_EQ(DatensatzEntpacken(g, archiv, nochmal, u), EntpackErgebnis::Fehler);
    EXPECT_TRUE(dlg->lastMessage().text.contains("enthält bereits Daten"));
    EXPECT_EQ(stand(ordner), fuenf);
    EXPECT_EQ(stand(klasse15), alt);
}

TEST_F(Transport, KeinDatenbestandKeinFremderOrdner)
{
    const QString daten = datensatz("quelle");
    ASSERT_TRUE(DateienSichern(g, DateiSicherung::Bausteine, u));
    const QString bausteine = SicherungenOrdner(g) + "Bausteine_03.09.2025.zip";
    ASSERT_TRUE(QFile::exists(bausteine));
    QString ordner = daten;
    const QMap<QString, QByteArray> vorher = stand(daten);
    EXPECT_EQ(DatensatzEntpacken(g, bausteine, ordner, u), EntpackErgebnis::Fehler);
    EXPECT_TRUE(dlg->lastMessage().text.contains("enthält keine Zeugnisdaten"));
    EXPECT_EQ(stand(daten), vorher);

    // A user-named backup of the whole set: never into a folder of someone else's files, the
    // home folder or a mount point.
    const QString archiv = stick + "Sicherung.zip";
    ASSERT_TRUE(DatensatzPacken(g, archiv, u));
    datei(tmp.filePath("fremd/Steuer.pdf"), "wichtig");
    datei(heim + "/notiz.txt", "x");
    const struct {
        QString ordner, meldung;
    } faelle[] = {{tmp.filePath("fremd"), "wird nicht überschrieben"},
                  {heim, "können keine Zeugnisdaten gespeichert werden"},
                  {stick, "können keine Zeugnisdaten gespeichert werden"}};
    for (const auto& f : faelle) {
        const QMap<QString, QByteArray> davor = stand(f.ordner);
        dlg->answerMessage(MsgAnswer::Ok);
        QString ziel = f.ordner;
        EXPECT_EQ(DatensatzEntpacken(g, archiv, ziel, u), EntpackErgebnis::Fehler) << f.ordner.toStdString();
        EXPECT_TRUE(dlg->lastMessage().text.contains(f.meldung)) << f.ordner.toStdString();
        EXPECT_EQ(stand(f.ordner), davor);
    }
    EXPECT_FALSE(QFile::exists(stick + "ALDATZ.DAT"));
}

TEST_F(Transport, AbgebrochenBleibtAllesWieEsWar)
{
    const QString archiv = aufDemStick("J25_1234 _SCHULE.ZIP");
    const QString ziel = datensatz("ziel", "6b", false);
    const QMap<QString, QByteArray> vorher = stand(tmp.path());
    QString ordner = ziel;
    EXPECT_EQ(DatensatzEntpacken(g, archiv, ordner, u), EntpackErgebnis::Abgebrochen); // Cancel is the default
    ASSERT_FALSE(dlg->messages().isEmpty());
    EXPECT_EQ(dlg->messages().first().text, QString("Ihr gewählter Ordner enthält bereits Daten!\r\nSie werden überschrieben!"));
    EXPECT_EQ(stand(tmp.path()), vorher);
}

// Restoring a backup into the data set this program has open: while another program has it open
// too, the restore is refused once the user has agreed to replace it, and nothing is left behind
// (no copy of the data set beside it); once the other program is gone it goes ahead, copies the
// data it replaces beside the folder first and says where.
TEST_F(Transport, EinZurueckholenKopiertDenBestandErstWennEsGeschiehtUndSagtWohin)
{
    const QString archiv = aufDemStick();
    const QString daten = datensatz("Daten_J26_1234_5a");
    datei(daten + "alt.txt", "nur im alten Bestand");
    MehrplatzEinstellungen(g).wartezeitMs = 100;
    VlGlobal anderes;
    anderes.PrgPfad = g.PrgPfad;
    anderes.BasisPfad = g.BasisPfad;
    anderes.DatPfad = daten;
    ASSERT_EQ(LadeDaten(anderes), LadeErgebnis::Geladen);
    const QStringList ordnerVorher = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QMap<QString, QByteArray> alt = stand(daten);

    dlg->clear();
    dlg->answerMessage(MsgAnswer::Ok);     // the data there may be replaced
    dlg->answerMessage(MsgAnswer::Cancel); // another program has them open: given up
    QString ordner = daten;
    EXPECT_EQ(DatensatzEntpacken(g, archiv, ordner, u), EntpackErgebnis::Abgebrochen);
    ASSERT_EQ(dlg->messages().size(), 2);
    EXPECT_TRUE(dlg->messages().at(1).text.contains("braucht den Datenbestand für sich allein")) << dlg->messages().at(1).text.toStdString();
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), ordnerVorher);
    EXPECT_EQ(stand(daten), alt);

    AnwesenheitAbmelden(anderes);
    dlg->clear();
    dlg->answerMessage(MsgAnswer::Ok);
    ordner = daten;
    ASSERT_EQ(DatensatzEntpacken(g, archiv, ordner, u), EntpackErgebnis::Entpackt);
    const QString sicherung = tmp.filePath("Daten_J26_1234_5a_030925_1405");
    EXPECT_EQ(dlg->lastMessage().text, "Zeugnisdaten wurden für die Arbeit mit Velto nach: " + QDir::cleanPath(daten)
                                           + " entpackt und gespeichert\n\rDie bisherigen Zeugnisdaten dieses Ordners liegen im "
                                             "Ordner " + sicherung + ".");
    EXPECT_EQ(stand(sicherung).value("alt.txt"), "nur im alten Bestand");
    EXPECT_FALSE(QFile::exists(daten + "alt.txt"));
}

// Every file "Daten sichern" packs of a data set comes back with its restore, the list of the
// cards not made among them, byte for byte.
TEST_F(Transport, EinZurueckholenBringtJedeDateiDerSicherungZurueck)
{
    const QString quelle = datensatz("quelle");
    datei(quelle + "J_5a_1_Berg_0.RTF", "{\\rtf1 Berg}");
    datei(quelle + NichtErstelltName, "Diese Zeugnisse wurden nicht erstellt:\r\n\r\nLauf vom 03.09.2025\r\n");
    const QString archiv = stick + "Sicherung.zip";
    ASSERT_TRUE(DatensatzPacken(g, archiv, u));
    QString ordner = tmp.filePath("zurueck");
    dlg->clear();
    ASSERT_EQ(DatensatzEntpacken(g, archiv, ordner, u), EntpackErgebnis::Entpackt) << dlg->lastMessage().text.toStdString();
    ZipArchiv z;
    ASSERT_EQ(z.ArchivOeffnen(archiv), ZipOk);
    const QList<ZipEintrag> alle = z.Eintraege();
    EXPECT_TRUE(std::any_of(alle.begin(), alle.end(), [](const ZipEintrag& e) { return e.name == NichtErstelltName; }));
    for (const ZipEintrag& e : alle) {
        QByteArray inhalt;
        ASSERT_EQ(z.EintragLesen(e.name, inhalt, 1 << 24), ZipOk);
        QFile f(ordner + "/" + e.name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << e.name.toStdString();
        EXPECT_EQ(f.readAll(), inhalt) << e.name.toStdString();
    }
}

// A failed write or rename at any step of the unpack leaves the data folder byte-identical.
TEST_F(Transport, EntpackenFehlerInJedemSchritt)
{
    const QString archiv = aufDemStick();
    const QString ziel = datensatz("Daten_J26_1234_5a", "5a", false);
    datei(ziel + "SCHL.DAT", "anders");
    const QMap<QString, QByteArray> vorher = stand(ziel);
    int bei = 0;
    for (;; ++bei) {
        Absturz fs(bei);
        u.fs = &fs;
        dlg->clear();
        dlg->answerMessage(MsgAnswer::Ok);
        QString ordner = ziel;
        if (DatensatzEntpacken(g, archiv, ordner, u) == EntpackErgebnis::Entpackt)
            break;
        JournalWiederherstellen(ziel); // what the next load does
        EXPECT_EQ(ohneAbgelegte(stand(ziel)), vorher) << "step " << bei;
        EXPECT_EQ(dlg->lastMessage().icon, MsgIcon::Critical) << "step " << bei;
        EXPECT_FALSE(QFileInfo::exists(tmp.filePath("Daten_J26_1234_5a_030925_1405"))) << "step " << bei;
        ASSERT_LT(bei, 500);
    }
    EXPECT_GT(bei, 3);
}

// A file the restore meant to bring in place goes missing once it was put there (taken away
// right after its rename): the restore is refused naming the file, never reported done.
TEST_F(Transport, EineDateiDieNachDemEinsetzenFehltWirdGenanntUndNichtsGemeldet)
{
    // Renames as the file system does, then takes away the file put at the name `weg`.
    struct Wegnehmer : Dateizugriff {
        QString weg;
        int entfernt = 0;
        bool umbenennen(const QString& von, const QString& nach, QString* fehler) override
        {
            if (!Dateizugriff::umbenennen(von, nach, fehler))
                return false;
            if (QFileInfo(nach).fileName().compare(weg, Qt::CaseInsensitive) == 0 && QFile::remove(nach))
                ++entfernt;
            return true;
        }
    };
    const QString archiv = aufDemStick();
    for (const QString& name : {QStringLiteral("DZSN.DAT"), QStringLiteral("KLALISTN.PNT")}) {
        SCOPED_TRACE(name.toStdString());
        // The class's data folder, a data set in it.
        QDir(tmp.filePath("Daten_J26_1234_5a")).removeRecursively();
        const QString ziel = datensatz("Daten_J26_1234_5a", "5a", false);
        Wegnehmer fs;
        fs.weg = name;
        u.fs = &fs;
        dlg->clear();
        dlg->answerMessage(MsgAnswer::Ok);
        QString ordner = ziel;
        EXPECT_NE(DatensatzEntpacken(g, archiv, ordner, u), EntpackErgebnis::Entpackt);
        u.fs = nullptr;
        // Taken away once it was put there, and again where the change put the old file back.
        EXPECT_GE(fs.entfernt, 1);
        EXPECT_EQ(dlg->lastMessage().icon, MsgIcon::Critical);
        EXPECT_TRUE(dlg->lastMessage().text.contains(name)) << dlg->lastMessage().text.toStdString();
        for (const MessageRequest& m : dlg->messages())
            EXPECT_FALSE(m.text.contains("entpackt und gespeichert")) << m.text.toStdString();
    }
}

TEST_F(Transport, ZweiteSicherungAmTagErsetztDieErste)
{
    datensatz("daten");
    ASSERT_TRUE(DateienSichern(g, DateiSicherung::Bausteine, u));
    ASSERT_TRUE(DateienSichern(g, DateiSicherung::Trenndatei, u));
    const QString ordner = SicherungenOrdner(g);
    EXPECT_EQ(ordner, prg + "sicherungen/");
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files), (QStringList{"Bausteine_03.09.2025.zip", "Trennen_03.09.2025.zip"}));
    EXPECT_EQ(dlg->lastMessage().text, "Trenndatei wurde in Datei " + ordner + "Trennen_03.09.2025.zip gesichert! ");
    EXPECT_EQ(eintraege(ordner + "Bausteine_03.09.2025.zip"), (QStringList{"Bemerk.DAT", "Bemerk.PNT", "BemerkSl.PNT"}));

    const QByteArray erste = stand(ordner).value("Bausteine_03.09.2025.zip");
    datei(g.DatPfad + "Bemerk.DAT", QByteArray(300, 'x'));
    // A failure while the second is made leaves the first.
    for (int bei = 0; bei < 1; ++bei) {
        Absturz fs(bei);
        u.fs = &fs;
        EXPECT_FALSE(DateienSichern(g, DateiSicherung::Bausteine, u));
        EXPECT_EQ(stand(ordner).value("Bausteine_03.09.2025.zip"), erste);
        EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
    u.fs = nullptr;
    ASSERT_TRUE(DateienSichern(g, DateiSicherung::Bausteine, u));
    EXPECT_NE(stand(ordner).value("Bausteine_03.09.2025.zip"), erste);
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files).size(), 2);
}

// Restoring modules: the references follow their modules by key; a module that is gone is
// reported with its pupils.
TEST_F(Transport, BausteineZurueckholenStelltVerweiseUm)
{
    const QString daten = tmp.filePath("daten/");
    QDir().mkpath(daten);
    auto bauen = [&](const QStringList& schluessel) {
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_NUMMER, "1234");
        b.klasse("5a", 5);
        for (const QString& k : schluessel)
            b.baustein(k, "A", k + " m", k + " w", "", "");
        SchuelerSatz* s = b.schueler("5a", "Berg", "Anna", "W");
        velto::testing::setzeVerweise(*s, {{1, 'w'}, {2, 'w'}});
        return b;
    };
    // The backup holds AAA, BBB; the data set now holds AAA, BBB, CCC with a reference to CCC.
    ASSERT_TRUE(bauen({"BBBBBB", "CCCCCC"}).schreiben(daten, prg));
    g.DatPfad = daten;
    ASSERT_NE(LadeDaten(g), LadeErgebnis::Beenden);
    ASSERT_TRUE(DateienSichern(g, DateiSicherung::Bausteine, u));
    const QString archiv = SicherungenOrdner(g) + "Bausteine_03.09.2025.zip";
    ASSERT_TRUE(bauen({"AAAAAA", "BBBBBB", "CCCCCC"}).schreiben(daten, prg));
    ASSERT_NE(LadeDaten(g), LadeErgebnis::Beenden);
    // Berg refers to positions 1 (AAAAAA, gone in the backup) and 2 (BBBBBB).
    // A second name of each index, as a backup's state gives it, keeps what it held: the restore
    // replaces the files whole, never writes into them where they stand.
    QMap<QString, QByteArray> indexVorher;
    for (const QString& n : {QStringLiteral("Bemerk.PNT"), QStringLiteral("BemerkSl.PNT")}) {
        const QString pfad = DateiImOrdner(daten, n);
        ASSERT_EQ(::link(QFile::encodeName(pfad).constData(), QFile::encodeName(tmp.filePath(n)).constData()), 0);
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        indexVorher.insert(n, f.readAll());
    }

    dlg->clear();
    dlg->answerFile(archiv);
    ASSERT_TRUE(DateienZurueckholen(g, DateiSicherung::Bausteine, u));
    for (auto it = indexVorher.begin(); it != indexVorher.end(); ++it) {
        QFile zweitname(tmp.filePath(it.key()));
        ASSERT_TRUE(zweitname.open(QIODevice::ReadOnly));
        EXPECT_EQ(zweitname.readAll(), it.value()) << it.key().toStdString();
    }
    EXPECT_EQ(dlg->fileRequests().first().directory, SicherungenOrdner(g));
    ASSERT_FALSE(dlg->messages().isEmpty());
    EXPECT_EQ(dlg->messages().first().text, QString("Sicherung der Bausteine wurde mit Erfolg zurückgeholt!"));
    EXPECT_TRUE(dlg->lastMessage().text.contains("Berg, Anna"));
    EXPECT_EQ(g.Bemerk.Anzahl, 2); // indexes reloaded
    SchuelerSatz s = velto::testing::satzLesen<SchuelerSatz>(daten + "DZSN.DAT", 1);
    EXPECT_EQ(velto::testing::verweise(s), (QList<int>{0, 1})); // BBBBBB is at 1 now, AAAAAA is gone
}

// A failed write or rename at any step of the restore leaves the data folder byte-identical.
// A restore needs the data set to itself: while another program has it open, cancelling the
// question leaves every file as it was.
TEST_F(Transport, ZurueckholenNichtNebenEinemAnderenProgramm)
{
    const QString daten = datensatz("daten");
    ASSERT_TRUE(DateienSichern(g, DateiSicherung::Bausteine, u));
    const QString archiv = SicherungenOrdner(g) + "Bausteine_03.09.2025.zip";
    MehrplatzEinstellungen(g).wartezeitMs = 100;
    VlGlobal anderes;
    anderes.PrgPfad = g.PrgPfad;
    anderes.BasisPfad = g.BasisPfad;
    anderes.DatPfad = g.DatPfad;
    ASSERT_EQ(LadeDaten(anderes), LadeErgebnis::Geladen);
    const QMap<QString, QByteArray> vorher = stand(daten);

    dlg->clear();
    dlg->answerFile(archiv);
    dlg->answerMessage(MsgAnswer::Cancel);
    EXPECT_FALSE(DateienZurueckholen(g, DateiSicherung::Bausteine, u));
    ASSERT_FALSE(dlg->messages().isEmpty());
    EXPECT_TRUE(dlg->messages().first().text.startsWith("Das Zurückholen der Sicherung braucht den Datenbestand für sich allein."))
        << dlg->messages().first().text.toUtf8().toStdString();
    EXPECT_EQ(stand(daten), vorher);
}

TEST_F(Transport, ZurueckholenFehlerInJedemSchritt)
{
    const QString daten = datensatz("daten");
    ASSERT_TRUE(DateienSichern(g, DateiSicherung::Bausteine, u));
    const QString archiv = SicherungenOrdner(g) + "Bausteine_03.09.2025.zip";
    {
        DatensatzBauer b;
        b.klasse("5a", 5);
        b.baustein("ANDERS", "A", "m", "w", "", "");
        b.baustein("FLEISS", "A", "m", "w", "", "");
        SchuelerSatz* s = b.schueler("5a", "Berg", "Anna", "W");
        velto::testing::setzeVerweise(*s, {{2, 'w'}});
        ASSERT_TRUE(b.schreiben(daten, prg));
        ASSERT_NE(LadeDaten(g), LadeErgebnis::Beenden);
    }
    const QMap<QString, QByteArray> vorher = stand(daten);
    int bei = 0;
    for (;; ++bei) {
        Absturz fs(bei);
        u.fs = &fs;
        dlg->clear();
        dlg->answerFile(archiv);
        if (DateienZurueckholen(g, DateiSicherung::Bausteine, u))
            break;
        JournalWiederherstellen(daten);
        EXPECT_EQ(ohneAbgelegte(stand(daten)), vorher) << "step " << bei;
        EXPECT_EQ(g.Bemerk.Anzahl, 2) << "step " << bei;
        ASSERT_LT(bei, 200);
    }
    EXPECT_GT(bei, 2);
    EXPECT_EQ(g.Bemerk.Anzahl, 1);
    EXPECT_EQ(velto::testing::verweise(velto::testing::satzLesen<SchuelerSatz>(daten + "DZSN.DAT", 1)), QList<int>{1});
}

// A module backup chosen that is not there as a plain file is named for what stands there, with
// what to choose instead; nothing of the data set changes.
TEST_F(Transport, ZurueckholenEinerSicherungDieKeineDateiIst)
{
    const QString daten = datensatz("daten");
    QDir().mkpath(SicherungenOrdner(g));
    const QString archiv = SicherungenOrdner(g) + "Bausteine_03.09.2025.zip";
    const QMap<QString, QByteArray> vorher = stand(daten);
    using Art = velto::test::KeineDatei;
    for (const Art a : {Art::Pipe, Art::NullGeraet, Art::Ordner}) {
        SCOPED_TRACE(velto::test::KeineDateiName(a));
        if (QFileInfo(archiv).isDir() && !QFileInfo(archiv).isSymLink())
            QDir(archiv).removeRecursively();
        ASSERT_TRUE(velto::test::KeineDateiLegen(archiv, a));
        dlg->clear();
        dlg->answerFile(archiv);
        EXPECT_FALSE(DateienZurueckholen(g, DateiSicherung::Bausteine, u));
        EXPECT_EQ(dlg->lastMessage().text, "Die Sicherung " + archiv + " konnte nicht geöffnet werden: "
                                               + velto::test::KeineDateiWort(a)
                                               + ".\r\nBitte wählen Sie die Sicherungsdatei (das ZIP-Archiv) selbst aus."
                                                 "\r\nDie Dateien im Datenordner sind unverändert.");
        EXPECT_EQ(stand(daten), vorher);
    }
}

TEST_F(Transport, ZurueckholenNurMitDenErwartetenDateien)
{
    const QString daten = datensatz("daten");
    const QString archiv = SicherungenOrdner(g) + "Trennen_01.01.2025.zip";
    QDir().mkpath(SicherungenOrdner(g));
    {
        ZipArchiv z;
        z.ArchivAnlegen(OffenerOrdner::oeffnen(QFileInfo(archiv).absolutePath()), QFileInfo(archiv).fileName());
        z.DateiHinzufuegen(daten + "Trenn.DAT"); // no index
        z.DateiHinzufuegen(daten + "ALDATZ.DAT");
        ASSERT_EQ(z.ArchivSchreiben(), ZipOk);
        z.ArchivSchliessen();
    }
    const QMap<QString, QByteArray> vorher = stand(daten);
    dlg->answerFile(archiv);
    EXPECT_FALSE(DateienZurueckholen(g, DateiSicherung::Trenndatei, u));
    EXPECT_TRUE(dlg->lastMessage().text.contains("Trenn.pnt"));
    EXPECT_EQ(stand(daten), vorher);
    // A hostile entry beside the members refuses the backup, named with its reason.
    ASSERT_TRUE(rohArchiv(archiv, {{"Trenn.dat", "x"}, {"Trenn.pnt", "x"}, {"../Trenn.dat", "hinaus"}}));
    dlg->answerFile(archiv);
    EXPECT_FALSE(DateienZurueckholen(g, DateiSicherung::Trenndatei, u));
    EXPECT_TRUE(dlg->lastMessage().text.contains("den unzulässigen Eintrag \"../Trenn.dat\": sein Name führt aus dem Ordner hinaus"))
        << dlg->lastMessage().text.toStdString();
    EXPECT_EQ(stand(daten), vorher);
    // Cancelling the file dialog ends silently.
    dlg->clear();
    EXPECT_FALSE(DateienZurueckholen(g, DateiSicherung::Trenndatei, u));
    EXPECT_TRUE(dlg->messages().isEmpty());
}

// Each member of a module or dictionary backup within what a file of its kind can hold: the
// record file by the records the backup's own index counts, an index by the index format. At the
// bound the backup is taken back as it is; one byte over, a member of 300 MiB, or one whose data
// run past the size its record declares refuses it, named, before a byte is written (the data
// folder and the temporary folder as they were) or held (the process's memory grows by far less
// than the member).
TEST_F(Transport, ZurueckholenBegrenztJedesMitgliedNachSeinerArt)
{
    using test::GepackterEintrag;
    const QString daten = datensatz("daten"); // one module, one hyphenation word
    const QString tmpOrdner = tmp.filePath("tmpdir");
    QDir().mkpath(tmpOrdner);
    const QByteArray tmpVorher = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmpOrdner));
    QDir().mkpath(SicherungenOrdner(g));
    const QString archiv = SicherungenOrdner(g) + "Sicherung.zip";
    const QMap<QString, QByteArray> vorher = stand(daten);
    const auto eintrag = [&](const char* name, const QByteArray& inhalt) {
        return test::gepackterEintrag(name, inhalt);
    };
    const auto echt = [&](const char* name) { return eintrag(name, test::lesen(daten + name)); };
    ASSERT_EQ(test::lesen(daten + "Bemerk.DAT").size(), BemerkSatz::Laenge);
    ASSERT_EQ(test::lesen(daten + "Trenn.DAT").size(), TrennSatz::Laenge);
    const QByteArray einsZuviel = "x";
    // Data running on past the size the directory declares for them.
    GepackterEintrag luege = eintrag("Bemerk.DAT", QByteArray(8 << 20, ' '));
    luege.groesse = BemerkSatz::Laenge;

    struct Fall {
        const char* was;
        DateiSicherung art;
        QList<GepackterEintrag> eintraege;
        const char* genannt; // the member named in the refusal; nullptr: taken back
        bool gross;          // a member far larger than the process may grow
    };
    const Fall faelle[] = {
        {"modules at the bound", DateiSicherung::Bausteine, {echt("Bemerk.DAT"), echt("Bemerk.PNT"), echt("BemerkSl.PNT")}, nullptr, false},
        {"module file a byte over what its index counts", DateiSicherung::Bausteine,
         {eintrag("Bemerk.DAT", test::lesen(daten + "Bemerk.DAT") + einsZuviel), echt("Bemerk.PNT"), echt("BemerkSl.PNT")},
         "Bemerk.DAT", false},
        {"module file of 300 MiB", DateiSicherung::Bausteine,
         {test::nullenEintrag("Bemerk.DAT", quint64(300) << 20), echt("Bemerk.PNT"), echt("BemerkSl.PNT")}, "Bemerk.DAT", true},
        {"module file longer than declared", DateiSicherung::Bausteine, {luege, echt("Bemerk.PNT"), echt("BemerkSl.PNT")},
         "Bemerk.DAT", false},
        {"list index a byte over the index format", DateiSicherung::Bausteine,
         {echt("Bemerk.DAT"), eintrag("Bemerk.PNT", QByteArray(2 * Zeigerliste::Grenze + 1, '\0')), echt("BemerkSl.PNT")},
         "Bemerk.PNT", false},
        {"key index a byte over the index format", DateiSicherung::Bausteine,
         {echt("Bemerk.DAT"), echt("Bemerk.PNT"), eintrag("BemerkSl.PNT", QByteArray(2 * Zeigerliste::Grenze + 1, '\0'))},
         "BemerkSl.PNT", false},
        {"dictionary at the bound", DateiSicherung::Trenndatei, {echt("Trenn.DAT"), echt("Trenn.PNT")}, nullptr, false},
        {"dictionary a byte over what its index counts", DateiSicherung::Trenndatei,
         {eintrag("Trenn.DAT", test::lesen(daten + "Trenn.DAT") + einsZuviel), echt("Trenn.PNT")}, "Trenn.DAT", false},
        {"dictionary of 300 MiB", DateiSicherung::Trenndatei,
         {test::nullenEintrag("Trenn.DAT", quint64(300) << 20), echt("Trenn.PNT")}, "Trenn.DAT", true},
        {"dictionary index a byte over the index format", DateiSicherung::Trenndatei,
         {echt("Trenn.DAT"), eintrag("Trenn.PNT", QByteArray(2 * Zeigerliste::Grenze + 1, '\0'))}, "Trenn.PNT", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        QFile a(archiv);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(a.write(test::rohZip(f.eintraege)) > 0);
        a.close();
        dlg->clear();
        dlg->answerFile(archiv);
        const long speicher = test::HoechsterSpeicherKb();
        const bool genommen = DateienZurueckholen(g, f.art, u);
        EXPECT_EQ(genommen, f.genannt == nullptr) << qPrintable(dlg->lastMessage().text);
        // Taken back at the bound: the same files as before, byte for byte.
        EXPECT_EQ(stand(daten), vorher);
        EXPECT_TRUE(test::AlleEintraege(tmpOrdner).isEmpty()) << qPrintable(test::AlleEintraege(tmpOrdner).join(' '));
        if (f.gross)
            EXPECT_LT(test::HoechsterSpeicherKb() - speicher, 100 * 1024);
        if (f.genannt) {
            EXPECT_TRUE(dlg->lastMessage().text.contains(QString::fromLatin1(f.genannt), Qt::CaseInsensitive))
                << qPrintable(dlg->lastMessage().text);
            EXPECT_TRUE(dlg->lastMessage().text.contains("Die Dateien im Datenordner sind unverändert."));
        }
    }
    qputenv("TMPDIR", tmpVorher);
}

// Every archive and backup the program writes goes through its output folder: a link at the
// backups' folder on the way down from the data or program folder, or at the archive's own name,
// refuses it and names the link; what the link leads to keeps every byte, and nothing new
// appears there.
TEST_F(Transport, SicherungenNieDurchEineVerknuepfung)
{
    const QString daten = datensatz("daten");
    const QString draussen = tmp.filePath("draussen/");
    QDir().mkpath(draussen);
    const QDate heute(2025, 9, 3);
    g.Heute = [heute] { return heute; };
    const QString tagesname = QFileInfo(SicherungsPfad(g, heute)).fileName();
    // What lies outside: files of the names the backups would take, and one more.
    for (const QString& n : {tagesname, QStringLiteral("Bausteine_03.09.2025.zip"), QStringLiteral("Trennen_03.09.2025.zip"),
                             QStringLiteral("Gesicherte_Archive.txt"), QStringLiteral("J25_1234_5a.ZIP"), QStringLiteral("fremd.txt")})
        datei(draussen + n, "fremd: " + n.toUtf8());
    const QMap<QString, QByteArray> draussenVorher = stand(draussen);

    struct Fall {
        const char* was;
        QString link;                   // where the link to the outside folder (or file) stands
        QString ziel;                   // what it leads to
        std::function<void()> schreiben;
    };
    const Fall faelle[] = {
        {"backup at the end of a run, data folder's backups folder", daten + "sicherungen", draussen,
         [&] {
             g.AutoSicherung = 1;
             AutomatischeSicherung(g, heute);
         }},
        {"backup at the end of a run, at the archive's name", daten + "sicherungen/" + tagesname, draussen + tagesname,
         [&] { AutomatischeSicherung(g, heute); }},
        {"modules, program folder's backups folder", prg + "sicherungen", draussen,
         [&] { DateienSichern(g, DateiSicherung::Bausteine, u); }},
        {"dictionary, program folder's backups folder", prg + "sicherungen", draussen,
         [&] { DateienSichern(g, DateiSicherung::Trenndatei, u); }},
        {"modules, at the archive's name", prg + "sicherungen/Bausteine_03.09.2025.zip", draussen + "Bausteine_03.09.2025.zip",
         [&] { DateienSichern(g, DateiSicherung::Bausteine, u); }},
        {"data set packed, at the archive's name", stick + "J25_1234_5a.ZIP", draussen + "J25_1234_5a.ZIP",
         [&] {
             dlg->answerMessage(MsgAnswer::Yes); // the file there is to be replaced
             DatensatzPacken(g, stick + "J25_1234_5a.ZIP", u);
         }},
        {"the list of backups made, data folder's backups folder", daten + "sicherungen", draussen,
         [&] {
             datei(stick + "Sicherung.ZIP", "PK");
             SicherungVermerken(daten, stick + "Sicherung.ZIP");
         }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // A link goes as the link, never through it.
        for (const QString& o : {daten + "sicherungen", prg + "sicherungen"}) {
            if (QFileInfo(o).isSymLink())
                ASSERT_TRUE(QFile::remove(o));
            else
                QDir(o).removeRecursively();
        }
        QFile::remove(stick + "J25_1234_5a.ZIP");
        QDir().mkpath(QFileInfo(f.link).absolutePath());
        ASSERT_TRUE(QFile::link(QDir::cleanPath(f.ziel), f.link));
        dlg->clear();
        f.schreiben();
        EXPECT_TRUE(stand(draussen) == draussenVorher);
        EXPECT_EQ(QDir(draussen).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
                  draussenVorher.size());
        EXPECT_EQ(QFileInfo(f.link).symLinkTarget(), QDir::cleanPath(f.ziel));
        if (!QString::fromLatin1(f.was).startsWith("the list")) {
            ASSERT_FALSE(dlg->messages().isEmpty());
            const QString text = dlg->lastMessage().text;
            EXPECT_TRUE(text.contains(QDir::cleanPath(f.link)) && text.contains(u8"Verknüpfung")) << qPrintable(text);
        }
    }
}

TEST_F(Transport, DokumenteAufDenStick)
{
    const QString daten = datensatz("Daten_J26_1234_5a");
    datei(daten + "Zeugnisdokument_5a/Berg.pdf", "pdf");
    datei(daten + "Zeugnisdokument_5a/rtf/Berg.rtf", "rtf");
    EXPECT_EQ(DokumentQuelle(g), daten + "Zeugnisdokument_5a");
    const QString name = DatensatzArchivName(g, QDate(2025, 9, 3)).chopped(4);
    const QString ziel = DokumentZiel(stick, name, DokumentQuelle(g));
    EXPECT_EQ(ziel, stick + "J25_1234_5a/Zeugnisdokument_5a");
    EXPECT_EQ(DokumentZiel(stick, name, tmp.filePath("irgendwo")), stick + "J25_1234_5a");
    ASSERT_TRUE(DokumenteKopieren(g, DokumentQuelle(g), ziel, u));
    EXPECT_EQ(stand(ziel), stand(DokumentQuelle(g)));
    // Twice merges and overwrites.
    datei(daten + "Zeugnisdokument_5a/Berg.pdf", "neu");
    ASSERT_TRUE(DokumenteKopieren(g, DokumentQuelle(g), ziel, u));
    EXPECT_EQ(stand(ziel).value("Berg.pdf"), QByteArray("neu"));

    struct Fall {
        QString quelle, ziel, meldung;
    };
    datei(daten + "nurOrdner/unter/x.pdf", "x");
    const Fall faelle[] = {
        {"", ziel, "Es ist kein Ordner mit Zeugnisdokumenten vorhanden!"},
        {daten + "nurOrdner", stick + "a", "Ordner: " + daten + "nurOrdner ist leer!"},
        {daten + "Zeugnisdokument_5a", daten + "Zeugnisdokument_5a/ziel", "liegen ineinander"},
        {daten + "Zeugnisdokument_5a", daten, "liegen ineinander"},
    };
    for (const Fall& f : faelle) {
        const QMap<QString, QByteArray> vorher = stand(tmp.path());
        EXPECT_FALSE(DokumenteKopieren(g, f.quelle, f.ziel, u)) << f.meldung.toStdString();
        EXPECT_TRUE(dlg->lastMessage().text.contains(f.meldung)) << dlg->lastMessage().text.toStdString();
        EXPECT_EQ(stand(tmp.path()), vorher);
        EXPECT_GT(g.DateiNrALDATZ, 0);
    }
    // Cancelled after the first file: said, with what was copied.
    u.kopierFortschritt = [](const QString&, int prozent) { return prozent == 0; };
    EXPECT_FALSE(DokumenteKopieren(g, DokumentQuelle(g), stick + "halb", u));
    EXPECT_EQ(dlg->lastMessage().text, "Das Kopieren wurde abgebrochen: 1 von 2 Dateien sind nach " + stick + "halb kopiert.");
    EXPECT_EQ(stand(stick + "halb").size(), 1);
    u.kopierFortschritt = {};
    // The success names where the files went, and the bar ends full.
    int zuletzt = -1;
    u.kopierFortschritt = [&zuletzt](const QString&, int prozent) {
        zuletzt = prozent;
        return true;
    };
    const QString eigen = heim + "/Zeugnisse/" + name;
    struct Ziel {
        QString ordner, meldung;
    };
    const Ziel ziele[] = {
        {ziel, "PDF-Zeugnisdaten wurden zur Weitergabe an den Zentralrechner auf den Wechselträger in den Ordner " + ziel
                   + " kopiert!\r\n"},
        {eigen, "PDF-Zeugnisdaten wurden zur Weitergabe an den Zentralrechner in den Ordner " + eigen
                    + " auf diesem Computer kopiert!\r\n"},
    };
    for (const Ziel& z : ziele) {
        zuletzt = -1;
        ASSERT_TRUE(DokumenteKopieren(g, DokumentQuelle(g), z.ordner, u));
        EXPECT_EQ(dlg->lastMessage().text, z.meldung);
        EXPECT_EQ(zuletzt, 100);
    }
    u.kopierFortschritt = {};
    // Every failed copy is named, never shown as success.
    Absturz fs(0);
    u.fs = &fs;
    EXPECT_FALSE(DokumenteKopieren(g, DokumentQuelle(g), stick + "neu", u));
    EXPECT_TRUE(dlg->lastMessage().text.contains("Berg.pdf"));
    EXPECT_TRUE(dlg->lastMessage().text.contains("Berg.rtf"));
}

// A folder of the user's choice is opened once for the action and every folder below it made from
// it: the target of a copy, or a folder the copy just made there, swapped for a link out between
// two files sends nothing out, and the copy is not reported done. The same for the folder a
// read-back unpacks into, swapped while the data it replaces are copied aside.
TEST_F(Transport, EinGewaehlterOrdnerDerMittenImTunGetauschtWirdLeitetNichtsHinaus)
{
    const QString archiv = aufDemStick();
    const QString daten = datensatz("Daten_J26_1234_5a");
    datei(daten + "Zeugnisdokument_5a/Berg.pdf", "pdf");
    datei(daten + "Zeugnisdokument_5a/a/Tal.pdf", "pdf2");
    datei(daten + "Zeugnisdokument_5a/a/Zug.pdf", "pdf3");
    const QString draussen = tmp.filePath("draussen");
    ASSERT_TRUE(QDir().mkpath(draussen));
    // The folder `o` moved aside, a link out put at its name.
    int getauscht = 0;
    const auto tauschen = [&](const QString& o) {
        ++getauscht;
        const QString pfad = QDir::cleanPath(o);
        ASSERT_TRUE(QDir().rename(pfad, pfad + ".weg")) << qPrintable(pfad);
        ASSERT_TRUE(QFile::link(draussen, pfad));
    };
    // Copies aside as the file system does, the folder given swapped at the first.
    struct Tauscher : Dateizugriff {
        std::function<void()> tauschen;
        bool schreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler) override
        {
            if (tauschen)
                std::exchange(tauschen, {})();
            return Dateizugriff::schreiben(pfad, inhalt, fehler);
        }
    };
    // The documents copied to `ziel`, `vorDerDatei` called before each file.
    const auto kopieren = [&](const QString& ziel, const std::function<void(const QString& rel)>& vorDerDatei) {
        u.kopierFortschritt = [&](const QString& rel, int) {
            vorDerDatei(rel);
            return true;
        };
        const bool ok = DokumenteKopieren(g, DokumentQuelle(g), ziel, u);
        u.kopierFortschritt = {};
        return ok;
    };
    // An archive written by `packen` into a folder of the own folder, which the wait for the
    // medium makes; the folder swapped the first time the action asks the time after that.
    const auto inDenEigenenOrdner = [&](int n, const std::function<bool(const QString& archiv)>& packen) {
        const QString eigen = heim + QString("/Zeugnisse/Ablage%1").arg(n);
        const std::function<QDateTime()> uhr = u.jetzt;
        u.jetzt = [&, eigen, uhr] {
            if (getauscht == 0 && QFileInfo(eigen).isDir() && !QFileInfo(eigen).isSymLink())
                tauschen(eigen);
            return uhr ? uhr() : QDateTime::currentDateTime();
        };
        const bool ok = packen(eigen + "/Archiv.zip");
        u.jetzt = uhr;
        return ok;
    };
    const struct Fall {
        const char* was;
        std::function<bool(int n)> tun; // true: reported done
        const char* erfolg;             // the beginning of the success message
    } faelle[] = {
        {"copy to a medium, its target swapped between two files",
         [&](int n) {
             const QString ziel = stick + QString("T%1/Zeugnisdokument_5a").arg(n);
             int k = 0;
             return kopieren(ziel, [&](const QString&) {
                 if (k++ == 1)
                     tauschen(ziel);
             });
         },
         "PDF-Zeugnisdaten wurden"},
        {"copy to a medium, the folder it just made swapped between two files in it",
         [&](int n) {
             const QString ziel = stick + QString("T%1/Zeugnisdokument_5a").arg(n);
             // Before the second file of the folder, once the first has made it.
             return kopieren(ziel, [&](const QString& rel) {
                 if (getauscht == 0 && rel.startsWith("a/") && QFileInfo(ziel + "/a").isDir())
                     tauschen(ziel + "/a");
             });
         },
         "PDF-Zeugnisdaten wurden"},
        {"distribution into a class's network folder, swapped while what it held is copied aside",
         [&](int n) {
             const QString netz = tmp.filePath(QString("netz%1/5a").arg(n));
             datei(netz + "/DZSN.DAT", "alt");
             Tauscher fs;
             fs.tauschen = [&] { tauschen(netz); };
             u.fs = &fs;
             dlg->answerMessage(MsgAnswer::Yes);
             const bool ok = KlasseVerteilen(g, 1, netz, u);
             u.fs = nullptr;
             return ok;
         },
         "Zeugnisdaten wurden zur Weitergabe"},
        {"read-back into a class's folder, swapped while its data are copied aside",
         [&](int n) {
             const QString ziel = datensatz(QString("Klasse%1/Daten_J26_1234_5a").arg(n), "5a", false);
             Tauscher fs;
             fs.tauschen = [&] { tauschen(ziel); };
             u.fs = &fs;
             dlg->answerMessage(MsgAnswer::Ok);
             QString ordner = ziel;
             const bool ok = DatensatzEntpacken(g, archiv, ordner, u) == EntpackErgebnis::Entpackt;
             u.fs = nullptr;
             return ok;
         },
         "Zeugnisdaten wurden für die Arbeit"},
        {"a backup into a folder of the own folder, made for it and swapped before the archive is written",
         [&](int n) { return inDenEigenenOrdner(n, [&](const QString& z) { return DatensatzPacken(g, z, u); }); },
         "Zeugnisdaten wurden zur Sicherung"},
        {"a class's export into a folder of the own folder, made for it and swapped before the archive is written",
         [&](int n) { return inDenEigenenOrdner(n, [&](const QString& z) { return KlasseAusgeben(g, 1, z, u); }); },
         "Zeugnisdaten wurden zur Sicherung"},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        dlg->clear();
        getauscht = 0;
        EXPECT_FALSE(f.tun(n++));
        EXPECT_EQ(getauscht, 1) << qPrintable(dlg->lastMessage().text);
        EXPECT_EQ(QDir(draussen).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{});
        ASSERT_FALSE(dlg->messages().isEmpty());
        EXPECT_EQ(dlg->lastMessage().icon, MsgIcon::Critical) << qPrintable(dlg->lastMessage().text);
        for (const MessageRequest& m : dlg->messages())
            EXPECT_FALSE(m.text.startsWith(f.erfolg)) << qPrintable(m.text);
    }
}

// "Daten sichern" and a class's export into a folder of the own folder that is not there yet: the
// folder is made, and the archive is written into the folder made, whole.
TEST_F(Transport, InEinenFehlendenOrdnerDesEigenenOrdnersWirdGesichert)
{
    datensatz("Daten_J26_1234_5a");
    const struct {
        const char* was;
        std::function<bool(const QString& archiv)> packen;
    } faelle[] = {
        {"Daten sichern", [&](const QString& a) { return DatensatzPacken(g, a, u); }},
        {"the class's export", [&](const QString& a) { return KlasseAusgeben(g, 1, a, u); }},
    };
    int n = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        const QString eigen = heim + QString("/Zeugnisse/Neu%1").arg(n++);
        ASSERT_FALSE(QFileInfo::exists(eigen));
        dlg->clear();
        EXPECT_TRUE(f.packen(eigen + "/Archiv.zip")) << dlg->lastMessage().text.toStdString();
        EXPECT_TRUE(dlg->lastMessage().text.startsWith("Zeugnisdaten wurden zur Sicherung")) << dlg->lastMessage().text.toStdString();
        ZipArchiv z;
        ASSERT_EQ(z.ArchivOeffnen(eigen + "/Archiv.zip"), ZipOk);
        EXPECT_FALSE(z.Eintraege().isEmpty());
        z.ArchivSchliessen();
    }
}

// A folder a transport has to make and cannot (a file stands where it or a folder above it
// would go): the user is told why in the words of the one folder helper, the folder named,
// and nothing is reported done; the data set, the folders and the medium stay as they were.
TEST_F(Transport, EinOrdnerDerNichtAngelegtWerdenKannWirdGenanntUndNichtsGetan)
{
    const QString archiv = aufDemStick();
    // The data set of the period before, so that the class's folder of this period is to be made.
    const QString daten = datensatz("Daten_Z25_1234_5a");
    datei(daten + "Zeugnisdokument_5a/Berg.pdf", "pdf");
    datei(daten + "Zeugnisdokument_5a/rtf/Berg.rtf", "rtf");
    const QString klasse15 = datensatz("Daten_J26_1234_15a", "15a", false);
    g.DatPfad = daten;
    ASSERT_NE(LadeDaten(g), LadeErgebnis::Beenden);
    // Why the folder `pfad` cannot be made, as the helper says it.
    const auto warum = [](const QString& pfad) {
        QString f;
        EXPECT_FALSE(bool(OrdnerOeffnenOderAnlegen(pfad, &f))) << pfad.toStdString();
        return f;
    };
    const QString eigen = heim + "/Zeugnisse";
    const QString dokumente = stick + "J25_1234_5a/Zeugnisdokument_5a";
    const struct Fall {
        const char* was;
        QString versperrt; // a file put where a folder goes
        std::function<bool()> tun;
        std::function<QString()> meldung;
        QString titel;
        int fragen; // asked before
    } faelle[] = {
        {"unpacked into a new folder", tmp.filePath("versperrt"),
         [&] {
             QString ordner = tmp.filePath("versperrt/Daten_J25_1234_5a");
             return DatensatzEntpacken(g, archiv, ordner, u) == EntpackErgebnis::Entpackt;
         },
         [&] { return warum(tmp.filePath("versperrt/Daten_J25_1234_5a")) + "\r\nEs wurde nichts eingelesen."; },
         "Daten hereinlesen", 0},
        {"a class archive into another class's folder, the folder of its own", tmp.filePath("Daten_J26_1234_5a"),
         [&] {
             dlg->answerMessage(MsgAnswer::Ok);
             QString ordner = klasse15;
             return DatensatzEntpacken(g, archiv, ordner, u) == EntpackErgebnis::Entpackt;
         },
         [&] { return warum(tmp.filePath("Daten_J26_1234_5a")) + "\r\nEs wurde nichts eingelesen."; },
         "Daten hereinlesen", 1},
        {"documents onto the stick", stick + "J25_1234_5a",
         [&] { return DokumenteKopieren(g, DokumentQuelle(g), dokumente, u); },
         [&] {
             // As the copy asks it: from the medium opened.
             const OffenerOrdner medium = OffenerOrdner::oeffnen(stick);
             return warum(dokumente) + "\r\nEs wurde nichts kopiert.";
         },
         "Datentransport", 0},
        {"documents onto the stick, a folder inside", dokumente + "/rtf",
         [&] { return DokumenteKopieren(g, DokumentQuelle(g), dokumente, u); },
         [&] {
             return "Folgende Dateien konnten nicht nach " + dokumente + " kopiert werden:\r\nrtf/Berg.rtf: "
                    + warum(dokumente + "/rtf");
         },
         "Datentransport", 0},
        {"documents into your own folder", eigen,
         [&] { return DokumenteKopieren(g, DokumentQuelle(g), eigen + "/J25_1234_5a/Zeugnisdokument_5a", u); },
         [&] { return warum(eigen + "/J25_1234_5a/"); }, "Datensicherung", 0},
        {"the data set packed into your own folder", eigen, [&] { return DatensatzPacken(g, eigen + "/J25_1234_5a.ZIP", u); },
         [&] { return warum(eigen + "/"); }, "Datensicherung", 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        datei(f.versperrt, "kein Ordner");
        const QMap<QString, QByteArray> vorher = stand(tmp.path());
        dlg->clear();
        {
            // A question asked again and again (a medium to insert where a folder was to be
            // made) never ends.
            const velto::test::Notbremse bremse(f.was);
            EXPECT_FALSE(f.tun());
        }
        // Told once, after what was asked: no medium asked for, nothing reported done.
        ASSERT_EQ(dlg->messages().size(), f.fragen + 1);
        EXPECT_EQ(dlg->lastMessage().text, f.meldung());
        EXPECT_EQ(dlg->lastMessage().title, f.titel);
        EXPECT_EQ(dlg->lastMessage().icon, MsgIcon::Critical);
        QMap<QString, QByteArray> nachher = stand(tmp.path());
        // A copy of the documents goes as far as it can: the files of the folders it could make.
        if (f.versperrt == dokumente + "/rtf")
            EXPECT_EQ(nachher.take("stick/J25_1234_5a/Zeugnisdokument_5a/Berg.pdf"), "pdf");
        EXPECT_EQ(nachher, vorher);
        EXPECT_EQ(g.DatPfad, daten);
        ASSERT_TRUE(QFile::remove(f.versperrt));
    }
}

// The distribution of a class into its network folder reached through a link on the way (a share
// linked into a home folder): the folder above is followed as the path leads, so the class is
// written there, and distributed again over what the teacher has there, with the copy of that made
// beside it. A link at the class folder's own name is never written through: the folder it leads
// to stays as it was.
TEST_F(Transport, EineVerteilungFolgtEinerVerknuepfungAufDemWegNieEinerAmNamenDesKlassenordners)
{
    datensatz("zentral");
    const QString freigabe = tmp.filePath("freigabe");
    ASSERT_TRUE(QDir().mkpath(freigabe));
    const QString verknuepft = tmp.filePath("verknuepft");
    ASSERT_TRUE(QFile::link(freigabe, verknuepft));
    for (int mal = 0; mal < 2; ++mal) {
        SCOPED_TRACE(mal == 0 ? "into a new folder" : "again, over the teacher's data");
        dlg->clear();
        if (mal == 1)
            dlg->answerMessage(MsgAnswer::Yes);
        EXPECT_TRUE(KlasseVerteilen(g, 1, verknuepft + "/5a", u)) << qPrintable(dlg->lastMessage().text);
        EXPECT_TRUE(QFileInfo(freigabe + "/5a/DZSN.DAT").isFile());
    }
    // The class folder and the copy of what it held before the second distribution.
    EXPECT_EQ(QDir(freigabe).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2)
        << qPrintable(QDir(freigabe).entryList(QDir::Dirs | QDir::NoDotAndDotDot).join(", "));

    const QString anderer = tmp.filePath("anderer");
    datei(anderer + "/DZSN.DAT", "fremd");
    const QString amNamen = freigabe + "/6b";
    ASSERT_TRUE(QFile::link(anderer, amNamen));
    dlg->clear();
    EXPECT_FALSE(KlasseVerteilen(g, 1, verknuepft + "/6b", u));
    // Refused before the teacher is asked about what stands there.
    ASSERT_FALSE(dlg->messages().isEmpty());
    for (const MessageRequest& m : dlg->messages())
        EXPECT_FALSE(m.text.contains("trotzdem neu verteilen")) << qPrintable(m.text);
    EXPECT_EQ(dlg->lastMessage().icon, MsgIcon::Critical);
    EXPECT_EQ(QDir(anderer).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"DZSN.DAT"});
    QFile f(anderer + "/DZSN.DAT");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "fremd");
    EXPECT_TRUE(QFileInfo(amNamen).isSymLink());
}

// Your own folder, where another account's transport would make it in a home folder that is
// not its own: the message names the folder it would be made in, its owner and rights, and what
// the coordinator can do; nothing is asked for and nothing made.
TEST_F(Transport, EinEigenerOrdnerDenDasKontoNichtAnlegenDarfNenntBesitzerUndRechte)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another account needs the administrator";
    // The other account's home in a folder of the test's own that every account may pass,
    // whatever folder the test's temporary folder lies in (TMPDIR below a folder closed to
    // others would keep the other account from reaching it at all).
    const velto::test::OrdnerFuerAlle offen;
    ASSERT_TRUE(offen.isValid());
    heim = offen.filePath("heim");
    ASSERT_TRUE(QDir().mkpath(heim));
    qputenv("HOME", heim.toUtf8());
    for (const QString& o : {offen.path(), heim})
        ASSERT_EQ(::chmod(QFile::encodeName(o).constData(), 0755), 0);
    int rohr[2];
    ASSERT_EQ(::pipe(rohr), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(rohr[0]);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(4301, 4301, 4301) != 0 || ::setresuid(4301, 4301, 4301) != 0)
            ::_exit(97);
        dlg->clear();
        const bool bereit = LWBereit(heim + "/Zeugnisse/");
        const QByteArray text = dlg->messages().size() == 1 ? dlg->lastMessage().text.toUtf8() : QByteArray("?");
        const bool geschrieben = ::write(rohr[1], text.constData(), size_t(text.size())) == text.size();
        ::_exit(!bereit && geschrieben ? 0 : 1);
    }
    ::close(rohr[1]);
    const velto::test::Notbremse bremse("another account's look for its own folder");
    QByteArray gelesen;
    char puffer[4096];
    for (ssize_t n; (n = ::read(rohr[0], puffer, sizeof puffer)) > 0;)
        gelesen.append(puffer, n);
    ::close(rohr[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const QString text = QString::fromUtf8(gelesen);
    EXPECT_TRUE(text.startsWith("Der Ordner " + heim + "/Zeugnisse kann nicht angelegt werden.")) << qPrintable(text);
    EXPECT_TRUE(text.contains("Im Ordner " + heim + " darf Ihr Benutzer") && text.contains("dem Benutzer root")
                && text.contains("rwxr-xr-x") && text.contains("Koordinator"))
        << qPrintable(text);
    EXPECT_FALSE(QFileInfo::exists(heim + "/Zeugnisse"));
}

// A plain folder chosen for the documents: the copy makes the folders below it and asks for no
// disk; a chosen folder that is gone is asked for, and nothing is made in its place.
TEST_F(Transport, DokumenteInEinenGewoehnlichenOrdner)
{
    const QString daten = datensatz("Daten_J26_1234_5a");
    datei(daten + "Zeugnisdokument_5a/Berg.pdf", "pdf");
    const QString ordner = tmp.filePath("netz/");
    QDir().mkpath(ordner);
    const QString ziel = DokumentZiel(ordner, "J25_1234_5a", DokumentQuelle(g));
    ASSERT_FALSE(QFileInfo::exists(ordner + "J25_1234_5a"));
    u.medium = ordner;
    dlg->clear();
    ASSERT_TRUE(DokumenteKopieren(g, DokumentQuelle(g), ziel, u));
    EXPECT_EQ(stand(ziel), stand(DokumentQuelle(g)));
    ASSERT_EQ(dlg->messages().size(), 1);
    EXPECT_TRUE(dlg->lastMessage().text.startsWith("PDF-Zeugnisdaten wurden")) << dlg->lastMessage().text.toStdString();

    u.medium = tmp.filePath("weg/");
    dlg->answerMessage(MsgAnswer::Cancel);
    EXPECT_FALSE(DokumenteKopieren(g, DokumentQuelle(g), DokumentZiel(u.medium, "J25_1234_5a", DokumentQuelle(g)), u));
    EXPECT_EQ(dlg->lastMessage().text, QString::fromUtf8("Legen Sie einen Datenträger in ") + u.medium + " ein!");
    EXPECT_FALSE(QFileInfo::exists(u.medium));
}

// The documents folders of the coordinator's data set, whose folder name names no class: the
// folder of a class of its class directory that holds cards, else the first there is; a
// folder named for no class of the data set is not taken for one.
TEST_F(Transport, DokumenteDerKlassenDesDatensatzes)
{
    const QString daten = tmp.filePath("Zentrale") + "/";
    QDir().mkpath(daten);
    DatensatzBauer b;
    for (const char* k : {"6b", "5/1", "1a"}) {
        b.klasse(k, 5);
        b.schueler(k, "Berg", "Anna", "W");
    }
    ASSERT_TRUE(b.schreiben(daten, prg));
    g.DatPfad = daten;
    ASSERT_NE(LadeDaten(g), LadeErgebnis::Beenden);
    struct Fall {
        const char* was;
        QStringList leer, mitKarten; // documents folders made
        QString erwartet;
    };
    const Fall faelle[] = {
        {"none", {}, {}, ""},
        {"a folder of no class", {}, {"Zeugnisdokument_alt"}, ""},
        {"the one with cards", {"Zeugnisdokument_6b", "Zeugnisdokument_5-1"}, {"Zeugnisdokument_1a"}, "Zeugnisdokument_1a"},
        {"the first there is", {"Zeugnisdokument_5-1", "Zeugnisdokument_1a"}, {}, "Zeugnisdokument_5-1"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        for (const QString& o : QDir(daten).entryList({"Zeugnisdokument_*"}, QDir::Dirs))
            QDir(daten + o).removeRecursively();
        for (const QString& o : f.leer)
            QDir().mkpath(daten + o);
        for (const QString& o : f.mitKarten)
            datei(daten + o + "/J_Berg.pdf", "pdf");
        EXPECT_EQ(DokumentQuelle(g), f.erwartet.isEmpty() ? QString() : daten + f.erwartet);
    }
}

} // namespace


// A pack or unpack that fails says why beside the program's own words, naming the folder:
// a damaged, hostile or too large archive, a full medium, a folder without rights.
TEST_F(Transport, FehlgrundUndOrdnerWerdenGenannt)
{
    const QString archiv = aufDemStick();
    QFile f(archiv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray gut = f.readAll();
    f.close();
    const QString platte = tmp.filePath("platte/");
    QDir().mkpath(platte);
    const QString ordner = platte + "Daten";

    const QString beschaedigt = stick + "beschaedigt.zip";
    {
        // The packed data of the first entry damaged; the directory at the end stays whole.
        QByteArray roh = gut;
        const int daten = 30 + quint8(roh[26]) + 256 * quint8(roh[27]) + quint8(roh[28]) + 256 * quint8(roh[29]);
        for (int i = 2; i < 12; ++i)
            roh[daten + i] = char(~roh[daten + i]);
        datei(beschaedigt, roh);
    }
    const QString unsicher = stick + "unsicher.zip";
    ASSERT_TRUE(rohArchiv(unsicher, {{"ALDATZ.DAT", "x"}, {"../x", "fremd"}}));
    const QString verknuepfung = stick + "verknuepfung.zip";
    {
        int err = 0;
        zip_t* za = zip_open(QFile::encodeName(verknuepfung).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        ASSERT_GE(zip_file_add(za, "ALDATZ.DAT", zip_source_buffer(za, "x", 1, 0), 0), 0);
        const zip_int64_t i = zip_file_add(za, "DZSN.DAT", zip_source_buffer(za, "/etc", 4, 0), 0);
        ASSERT_GE(i, 0);
        ASSERT_EQ(zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (0120000u | 0777u) << 16), 0);
        ASSERT_EQ(zip_close(za), 0);
    }
    const QString protokoll = stick + "protokoll.zip";
    ASSERT_TRUE(rohArchiv(protokoll, {{"ALDATZ.DAT", "x"}, {AustauschNebenPraefix.toUtf8() + "DZSN.DAT", "x"}}));
    const QString gross = stick + "gross.zip";
    ASSERT_TRUE(rohArchiv(gross, {{"ALDATZ.DAT", "x"}, {"FTEXTE.DAT", QByteArray(20 << 20, '\0')}})); // packs a thousandfold
    // The files every data set holds, empty, beside an archive's own entries: an archive without
    // them is refused for that before anything else.
    const QList<QPair<QByteArray, QByteArray>> klassen{{"KLAVERN.PNT", ""}, {"KLALISTN.PNT", ""}};
    const QString besetzt = stick + "besetzt.zip";
    ASSERT_TRUE(rohArchiv(besetzt, QList<QPair<QByteArray, QByteArray>>{{"ALDATZ.DAT", "x"}, {"DZSN.PNT", QByteArray("\x01\x00", 2)}, {"DZSN.DAT", "x"}} + klassen));
    const QString zweimal = stick + "zweimal.zip";
    {
        // Written as DZSN.DAX, renamed in the archive's bytes: libzip writes no name twice.
        ASSERT_TRUE(rohArchiv(zweimal, {{"ALDATZ.DAT", "x"}, {"DZSN.DAT", "eins"}, {"DZSN.DAX", "zwei"}}));
        QFile z(zweimal);
        ASSERT_TRUE(z.open(QIODevice::ReadOnly));
        const QByteArray roh = z.readAll().replace("DZSN.DAX", "DZSN.DAT");
        z.close();
        datei(zweimal, roh);
    }
    const QString schreibweise = stick + "schreibweise.zip";
    ASSERT_TRUE(rohArchiv(schreibweise, {{"ALDATZ.DAT", "x"}, {"DZSN.DAT", "eins"}, {"Dzsn.Dat", "zwei"}}));
    const QString langName = stick + "lang.zip";
    ASSERT_TRUE(rohArchiv(langName, QList<QPair<QByteArray, QByteArray>>{{"ALDATZ.DAT", QByteArray(SchulSatz::Laenge, ' ')},
                                                                         {"J_5a_1_" + QByteArray(4000, 'n') + "_1.RTF", "x"},
                                                                         {"DZSN.DAT", ""}, {"DZSN.PNT", ""}} + klassen));
    const QString geheim = stick + "geheim.zip";
    {
        int err = 0;
        zip_t* za = zip_open(QFile::encodeName(geheim).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        ASSERT_GE(zip_file_add(za, "ALDATZ.DAT", zip_source_buffer(za, "x", 1, 0), 0), 0);
        const zip_int64_t i = zip_file_add(za, "DZSN.DAT", zip_source_buffer(za, "geheim", 6, 0), 0);
        ASSERT_GE(i, 0);
        ASSERT_EQ(zip_file_set_encryption(za, zip_uint64_t(i), ZIP_EM_AES_256, "pw"), 0);
        ASSERT_EQ(zip_close(za), 0);
    }

    struct Fall {
        const char* name;
        QString archiv;
        qint64 frei;
        bool schreibgeschuetzt;
        bool fehlschreiben;
        QString grund;
    };
    const Fall faelle[] = {
        {"beschädigt", beschaedigt, -1, false, false, "Das Archiv " + beschaedigt + " ist beschädigt"},
        {"unsicher", unsicher, -1, false, false,
         "Das Archiv " + unsicher + " enthält den unzulässigen Eintrag \"../x\": sein Name führt aus dem Ordner hinaus"},
        {"Verknüpfung", verknuepfung, -1, false, false,
         "Das Archiv " + verknuepfung + " enthält den unzulässigen Eintrag \"DZSN.DAT\": er ist eine Verknüpfung"},
        {"Protokolldatei", protokoll, -1, false, false,
         "Das Archiv " + protokoll + " enthält den unzulässigen Eintrag \"" + AustauschNebenPraefix
             + "DZSN.DAT\": er heißt wie eine Protokolldatei"},
        // Packed a thousandfold too, but named by the bound of its kind, which it is far over.
        {"zu groß", gross, -1, false, false,
         "Das Archiv " + gross + " enthält eine Datei, die so groß nicht sein kann:\r\nFTEXTE.DAT: größer als "},
        {"Platz besetzt", besetzt, -1, false, false,
         "Das Archiv " + besetzt + " wird nicht entpackt: an der Stelle des Eintrags \"DZSN.DAT\" steht im Ordner " + ordner},
        {"derselbe Name zweimal", zweimal, -1, false, false, "Das Archiv " + zweimal + " enthält den Eintrag \"DZSN.DAT\" zweimal!"},
        {"nur Groß/klein", schreibweise, -1, false, false,
         "Das Archiv " + schreibweise + " enthält Einträge, deren Namen sich nur in der Groß- und Kleinschreibung "
                                        "unterscheiden: \"DZSN.DAT\", \"Dzsn.Dat\"!"},
        {"verschlüsselt", geheim, -1, false, false, "Das Archiv " + geheim + " enthält den verschlüsselten Eintrag \"DZSN.DAT\""},
        {"voll", archiv, 100, false, true, "Der Datenträger des Ordners " + ordner + " ist voll: frei sind 1 KB"},
        {"keine Rechte", archiv, -1, true, true, "Im Ordner " + ordner + " darf nicht geschrieben werden"},
    };
    for (const Fall& fall : faelle) {
        Volume v{platte, "PLATTE", VolumeType::Fixed};
        v.bytesFree = fall.frei;
        v.readOnly = fall.schreibgeschuetzt;
        medien.list = {Volume{stick, "STICK", VolumeType::Removable}, v};
        Absturz fs(fall.fehlschreiben ? 0 : -1);
        u.fs = &fs;
        dlg->clear();
        QString ziel = ordner;
        if (fall.archiv == besetzt)
            QDir(ordner).mkpath("dzsn.dat");
        EXPECT_EQ(DatensatzEntpacken(g, fall.archiv, ziel, u), EntpackErgebnis::Fehler) << fall.name;
        QDir(ordner).rmdir("dzsn.dat");
        const MessageRequest m = dlg->lastMessage();
        EXPECT_TRUE(m.text.startsWith("Ziparchiv konnte nicht extrahiert werden!\r\n")) << fall.name << ": " << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(fall.grund)) << fall.name << ": " << m.text.toStdString();
        EXPECT_TRUE(m.text.endsWith("\r\nNochmal versuchen!")) << fall.name;
        EXPECT_EQ(m.icon, MsgIcon::Critical) << fall.name;
        EXPECT_TRUE(QDir(ordner).entryList(QDir::Files).isEmpty()) << fall.name;
    }

    // Packing onto a full stick: the same, with the stick's folder.
    Volume voll{stick, "STICK", VolumeType::Removable};
    voll.bytesFree = 10;
    medien.list = {voll};
    Absturz fs(0);
    u.fs = &fs;
    dlg->clear();
    dlg->answerMessage(MsgAnswer::Yes); // the archive there is replaced
    EXPECT_FALSE(DatensatzPacken(g, archiv, u));
    const MessageRequest m = dlg->lastMessage();
    EXPECT_TRUE(m.text.startsWith("Ziparchiv konnte nicht erstellt werden!\r\nDer Datenträger des Ordners "
                                  + QDir::cleanPath(stick) + " ist voll"))
        << m.text.toStdString();
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), gut);

    // A name longer than a file name can be belongs to no pupil the archive holds: the entry
    // stays in the archive, named shortened, and the data set is unpacked.
    medien.list = {Volume{stick, "STICK", VolumeType::Removable}, Volume{platte, "PLATTE", VolumeType::Fixed}};
    u.fs = nullptr;
    dlg->clear();
    QString lang = platte + "Lang";
    EXPECT_EQ(DatensatzEntpacken(g, langName, lang, u), EntpackErgebnis::Entpackt);
    EXPECT_TRUE(QFile::exists(lang + "/ALDATZ.DAT"));
    EXPECT_TRUE(QDir(lang).entryList({"J_*"}, QDir::Files).isEmpty());
    QString warnung;
    for (const MessageRequest& w : dlg->messages())
        if (w.icon == MsgIcon::Warning)
            warnung = w.text;
    EXPECT_TRUE(warnung.contains("J_5a_1_" + QString(73, 'n') + "…")) << warnung.toStdString();
    EXPECT_LT(warnung.size(), 400) << warnung.toStdString();
}

namespace {

// The file system as it is, but at its first write the folder `ordner` is moved to `weg` and a
// link to `koeder` put at its name; a write of the file named `scheitern` fails.
class TauschenderZugriff : public Dateizugriff {
public:
    QString ordner, weg, koeder, scheitern;
    int getauscht = 0;
    bool schreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler) override
    {
        if (getauscht++ == 0) {
            EXPECT_EQ(::rename(QFile::encodeName(ordner).constData(), QFile::encodeName(weg).constData()), 0);
            EXPECT_TRUE(QFile::link(koeder, ordner));
        }
        if (QFileInfo(pfad).fileName() == scheitern) {
            if (fehler)
                *fehler = QStringLiteral("Auf dem Datenträger ist nicht genug Platz frei.");
            return false;
        }
        return Dateizugriff::schreiben(pfad, inhalt, fehler);
    }
};

} // namespace

// The folder a read-back keeps the replaced files in is held while they are copied: swapped for
// a link to a decoy after it was made, every copy lands in the folder made and a failed copy
// empties that folder; nothing lands in the decoy or leaves it.
TEST(Sicherungsordner, EinVertauschterOrdnerNimmtDieKopienWeiterUndWirdSoGeleert)
{
    for (const bool scheitert : {false, true}) {
        SCOPED_TRACE(scheitert ? "eine Kopie scheitert" : "alle Kopien gelingen");
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QString quelle = tmp.filePath("quelle");
        ASSERT_TRUE(QDir().mkpath(quelle));
        QFileInfoList alt;
        for (const char* n : {"DZSN.DAT", "KLALISTN.PNT"}) {
            ASSERT_TRUE(velto::test::DateiSchreiben(quelle + "/" + n, n));
            alt << QFileInfo(quelle + "/" + n);
        }
        TauschenderZugriff fs;
        fs.ordner = tmp.filePath("Einlesen_5a");
        fs.weg = tmp.filePath("weg");
        fs.koeder = tmp.filePath("koeder");
        fs.scheitern = scheitert ? "KLALISTN.PNT" : "";
        ASSERT_TRUE(QDir().mkpath(fs.koeder));
        ASSERT_TRUE(velto::test::DateiSchreiben(fs.koeder + "/fremd.DAT", "fremd"));
        QString fehler;
        const OffenerOrdner gesichert = OrdnerAnlegen(OffenerOrdner::oeffnen(tmp.path()), "Einlesen_5a", &fehler);
        EXPECT_EQ(DateienKopierenNach(fs, alt, gesichert, &fehler), !scheitert) << qPrintable(fehler);
        EXPECT_EQ(fs.getauscht, 2);
        EXPECT_EQ(QDir(fs.koeder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"fremd.DAT"});
        const QStringList gemacht = QDir(fs.weg).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(gemacht, scheitert ? QStringList() : QStringList({"DZSN.DAT", "KLALISTN.PNT"}));
        EXPECT_TRUE(QFileInfo(fs.ordner).isSymLink());
    }
}
