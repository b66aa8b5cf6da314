// The class data set a coordinator hands to a class teacher, the list of the teachers'
// network folders, and the read-back of a returned class, on data sets built in code. Byte
// offsets are those of the record layouts: pupil number at bytes 2-5 of a pupil record, the
// pupil list at byte 117 of a class record (count, two order bytes, then two bytes per slot),
// password and counter at bytes 616-622 of the school record.
#include "Dateistand.h"
#include "journal/Absturz.h"
#include "journal/GeteilterOrdner.h"
#include "journal/ToterLauf.h"
#include "journal/Unterschieben.h"
#include "common/Prozessausgabe.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Journal.h"
#include "platform/journal/Namen.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/volumes/Volumes.h"
#include "records/Dateinamen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/VlGlobal.h"
#include "records/Texte.h"
#include "records/Wahlpflichtzeilen.h"
#include "records/testing/DatensatzBauer.h"
#include "transport/Bemerkungszeilen.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Schuelerstand.h"
#include "reporttext/Bempers.h"
#include "reporttext/FaecherListe.h"
#include "reporttext/ZeigeZeugnis.h"
#include "../common/GuiAnwendung.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;
using velto::test::lesen;

// The question shows a remark file by its plain text, which the rich-text layout gives.
[[maybe_unused]] ::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new velto::test::GuiAnwendung);

namespace {

void schreiben(const QString& pfad, const QByteArray& inhalt) { ASSERT_TRUE(velto::test::DateiSchreiben(pfad, inhalt)); }

int int16An(const QByteArray& b, int pos) { return qint16(quint8(b[pos]) | (quint8(b[pos + 1]) << 8)); }
qint32 int32An(const QByteArray& b, int pos)
{
    return qint32(quint32(quint8(b[pos])) | quint32(quint8(b[pos + 1])) << 8 | quint32(quint8(b[pos + 2])) << 16
                  | quint32(quint8(b[pos + 3])) << 24);
}
QByteArray int16(int n) { return QByteArray(1, char(n & 0xff)) + char((n >> 8) & 0xff); }

// The top-level files of a folder, byte for byte (bookkeeping files left out).
QMap<QString, QByteArray> stand(const QString& ordner)
{
    QMap<QString, QByteArray> m;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString p = it.next();
        if (!IstVerwaltungsdatei(QFileInfo(p).fileName()))
            m.insert(QFileInfo(p).fileName(), lesen(p));
    }
    return m;
}

SchuelerSatz schueler(int nr, const QString& name, const QString& ruf)
{
    SchuelerSatz s;
    s.setZahl(SchuelerSatz::SCHUELERNR, 5000 + nr);
    s.setText(SchuelerSatz::FAMILIENNAME, name);
    s.setText(SchuelerSatz::RUFNAME, ruf);
    return s;
}

// The first module reference of a pupil (list position, form character "M").
void bausteinVerweis(SchuelerSatz& s, int pos)
{
    QByteArray zd = s.bytes(SchuelerSatz::ZEUGNISDATEN);
    zd[SchuelerSatz::Z_BEM1ANZ.pos - 1] = 1;
    zd.replace(SchuelerSatz::Z_BEM1LISTE.pos - 1, 3, int16(pos) + 'M');
    s.setBytes(SchuelerSatz::ZEUGNISDATEN, zd);
}
int bausteinVerweis(const QByteArray& satz) { return int16An(satz, 0); }

SchuelerSatz satz(const QByteArray& roh)
{
    SchuelerSatz s;
    s.setRoh(roh);
    return s;
}

// The texts of the questions a read-back asked, in their order.
QStringList fragenTexte(const QList<MessageRequest>& meldungen)
{
    QStringList fragen;
    for (const MessageRequest& m : meldungen)
        if (m.icon == MsgIcon::Question)
            fragen << m.text;
    return fragen;
}

} // namespace

// --- The class data set, without files --------------------------------------------------------

TEST(Klassenauszug, RecordsRenumberedInListOrderWithAnIndexByName)
{
    // Central records 17, 4 and 230 make up the class, in that list order.
    KlassenQuelle q;
    q.klasse = "5a      ";
    for (int nr = 1; nr <= 230; ++nr) {
        const QString name = nr == 17 ? "Zander" : nr == 4 ? "Adler" : nr == 230 ? "Meier" : "Andere";
        q.schuelerDaten += schueler(nr, name, "Kim").roh();
    }
    KlassenSatz k;
    k.setText(KlassenSatz::K_NAME, "5a");
    k.neueListe();
    k.setZahl(KlassenSatz::L_ANZAHL, 3);
    k.setZahl(KlassenSatz::L_ORDNUNG, 2);
    k.setZahl(KlassenSatz::L_SORTIERT, 3);
    k.setSatzNr(1, 17);
    k.setSatzNr(2, 4);
    k.setSatzNr(3, 230);
    k.setSatzNr(4, 99); // behind the count: kept as it was
    q.klassenSatz = k.roh();
    SchulSatz schule;
    schule.setText(SchulSatz::S_PASSWORT, "abcde");
    schule.setZahl(SchulSatz::S_ZUGRIFFE, 7);
    q.schule = schule.roh();
    const QByteArray schuleVorher = q.schule;
    q.dateien = {"Aldatz.DAT", "Bemerk.DAT", "Bemerk.PNT", "PCLASS", "Faecher.DAT", "DZSN.DAT", "KLAVERN.PNT",
                 "J_5a_1_Zander_1.RTF", "J_5ab_1_Berg_1.RTF", "Z_5a_3_Meier_2.rtf", "J_15a_1_X_1.RTF", "Notiz.txt"};

    const KlassenAuszug a = KlassenAuszugBauen(q, true);
    ASSERT_TRUE(a.fehler.isEmpty()) << a.fehler.toStdString();
    QMap<QString, QByteArray> d;
    for (const auto& p : a.dateien)
        d.insert(p.first, p.second);
    EXPECT_EQ(d.keys(), QStringList({"Aldatz.DAT", "DZSN.DAT", "DZSN.PNT", "KLALISTN.PNT", "KLAVERN.PNT"}));

    // Directory: one entry, the name padded to eight, record 1, position 1.
    EXPECT_EQ(d["KLAVERN.PNT"], QByteArray("5a      ") + char(1) + char(1));
    // Class record: count and order bytes unchanged, slots 1..3 hold 1..3, slot 4 as it was.
    const QByteArray kl = d["KLALISTN.PNT"];
    ASSERT_EQ(kl.size(), 464);
    EXPECT_EQ(kl.left(116), q.klassenSatz.left(116));
    EXPECT_EQ(int16An(kl, 116), 3);
    EXPECT_EQ(quint8(kl[118]), 2);
    EXPECT_EQ(quint8(kl[119]), 3);
    for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(int16An(kl, 118 + 2 * j), j);
    EXPECT_EQ(int16An(kl, 126), 99);
    EXPECT_EQ(kl.mid(128), q.klassenSatz.mid(128));
    // Pupils: byte copies of records 17, 4, 230 in that order, pupil numbers included.
    const QByteArray dz = d["DZSN.DAT"];
    ASSERT_EQ(dz.size(), 3 * 653);
    const int zentral[] = {17, 4, 230};
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(dz.mid(j * 653, 653), q.schuelerDaten.mid((zentral[j] - 1) * 653, 653));
        EXPECT_EQ(int32An(dz, j * 653 + 1), 5000 + zentral[j]);
    }
    // Index by name: Adler (2), Meier (3), Zander (1).
    EXPECT_EQ(d["DZSN.PNT"], int16(2) + int16(3) + int16(1));
    // The copy of the school record has no password; the central bytes are untouched.
    const QByteArray s = d["Aldatz.DAT"];
    EXPECT_EQ(s.mid(615, 5), QByteArray("     "));
    EXPECT_EQ(int16An(s, 620), 0);
    EXPECT_EQ(s.left(615), schuleVorher.left(615));
    EXPECT_EQ(q.schule, schuleVorher);
    EXPECT_EQ(schuleVorher.mid(615, 5), QByteArray("abcde"));
    // Masters in their order, then the class's remark files only.
    EXPECT_EQ(a.kopien, QStringList({"Faecher.DAT", "Bemerk.PNT", "Bemerk.DAT", "PCLASS", "J_5a_1_Zander_1.RTF",
                                     "Z_5a_3_Meier_2.rtf"}));
    EXPECT_FALSE(KlassenAuszugBauen(q, false).kopien.contains("PCLASS"));
}

TEST(Klassenauszug, ADamagedPupilListHandsNothingOut)
{
    struct Fall {
        const char* was;
        int anzahl;
        QList<int> liste;
    };
    const Fall faelle[] = {
        {"record 0", 2, {1, 0}},      {"beyond the file", 2, {1, 9}}, {"named twice", 2, {2, 2}},
        {"deleted record", 1, {3}},   {"count too large", 173, {1}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        KlassenQuelle q;
        q.klasse = "5a";
        SchuelerSatz geloescht = schueler(3, "Weg", "W");
        geloescht.setText(SchuelerSatz::SATZSTATUS, "*");
        q.schuelerDaten = schueler(1, "A", "a").roh() + schueler(2, "B", "b").roh() + geloescht.roh();
        KlassenSatz k;
        k.neueListe();
        k.setZahl(KlassenSatz::L_ANZAHL, f.anzahl);
        for (int i = 0; i < f.liste.size(); ++i)
            k.setSatzNr(i + 1, f.liste[i]);
        q.klassenSatz = k.roh();
        const KlassenAuszug a = KlassenAuszugBauen(q, true);
        EXPECT_FALSE(a.fehler.isEmpty());
        EXPECT_TRUE(a.dateien.isEmpty());
    }
}

TEST(Klassenauszug, AClassWithoutPupilsGivesEmptyPupilFiles)
{
    KlassenQuelle q;
    q.klasse = "5a";
    q.schuelerDaten = schueler(1, "A", "a").roh();
    KlassenSatz k;
    k.neueListe();
    q.klassenSatz = k.roh();
    const KlassenAuszug a = KlassenAuszugBauen(q, true);
    ASSERT_TRUE(a.fehler.isEmpty());
    ASSERT_EQ(a.dateien.size(), 4); // no school record in the folder, none made
    EXPECT_EQ(a.dateien[1].second, k.roh());
    EXPECT_TRUE(a.dateien[2].second.isEmpty());
    EXPECT_TRUE(a.dateien[3].second.isEmpty());
}

TEST(Klassenauszug, RemarkFilesOfTheExactClass)
{
    struct Fall {
        const char* datei;
        const char* klasse;
        bool ja;
    };
    const Fall faelle[] = {
        {"J_5a_1_Zander_1.RTF", "5a", true},   {"J_5ab_1_Berg_1.RTF", "5a", false},
        {"J_15a_1_X_1.RTF", "5a", false},      {"z_5A_2_x_3.rtf", "5a      ", true},
        {"J_5-1_2_X_1.RTF", "5/1", true},      {"J_5a_1_X_1.txt", "5a", false},
        {"J_5a.RTF", "5a", false},             {"J_5a_1_X_1.RTF", "", false},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(IstKlassenBemerkungsdatei(f.datei, f.klasse), f.ja) << f.datei << " / " << f.klasse;
}

// --- The network folders -------------------------------------------------------------------

TEST(NetzOrdner, TheListFileIsReadEntryByEntry)
{
    EXPECT_EQ(NetzListeLesen("/srv/k/5a\r\n  /srv/k/5b,/srv/k/6a\r\n\"/srv/k/a,b\"\n\r\n"),
              QStringList({"/srv/k/5a", "/srv/k/5b", "/srv/k/6a", "/srv/k/a,b"}));
    EXPECT_EQ(NetzListeLesen("/srv/k/\xe4rger"), QStringList({QString::fromUtf8("/srv/k/\xc3\xa4rger")}));
    EXPECT_TRUE(NetzListeLesen("").isEmpty());
}

TEST(NetzOrdner, ClassFolderByItsExactLastComponent)
{
    const QStringList liste{"/srv/k/15a", "/srv/k/5a/", "/srv/k/5a", "/srv/k/5-1", "/srv/k/5A"};
    EXPECT_EQ(KlassenOrdnerSuchen(liste, "5a      "), "/srv/k/5a");
    EXPECT_EQ(KlassenOrdnerSuchen(liste, "5/1"), "/srv/k/5-1");
    EXPECT_EQ(KlassenOrdnerSuchen(liste, "6a"), "");
    EXPECT_EQ(KlassenOrdnerSuchen(liste, "a"), "");
}

TEST(NetzOrdner, UnsafeFoldersAreRefused)
{
    QTemporaryDir tmp;
    const QByteArray heimVorher = qgetenv("HOME");
    const QString heim = tmp.filePath("heim");
    QDir().mkpath(heim);
    qputenv("HOME", heim.toUtf8());
    ScriptedVolumesGuard medien;
    const QString daten = tmp.filePath("daten/");
    struct Fall {
        QString eintrag;
        bool ok;
    };
    const Fall faelle[] = {
        {tmp.filePath("netz/5a"), true}, {"netz/5a", false},         {"X:\\Klassen\\5a", false},
        {"/", false},                     {heim, false},              {tmp.path(), false},
        {tmp.filePath("daten"), false},  {daten + "5a", false},      {"", false},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(NetzOrdnerPruefen(f.eintrag, daten).isEmpty(), f.ok) << f.eintrag.toStdString();
    qputenv("HOME", heimVorher);
}

TEST(NetzOrdner, AFolderOpenInAnotherProgramIsInUse)
{
    QTemporaryDir tmp;
    const QString ordner = tmp.filePath("5a");
    QDir().mkpath(ordner);
    EXPECT_TRUE(OrdnerInBenutzung(ordner).isEmpty());
    VlGlobal lehrer;
    lehrer.DatPfad = MitSchraegstrich(ordner);
    AnwesenheitMelden(lehrer);
    EXPECT_EQ(OrdnerInBenutzung(ordner).size(), 1);
    AnwesenheitAbmelden(lehrer);
    EXPECT_TRUE(OrdnerInBenutzung(ordner).isEmpty());
}

// --- Export and read-back on files ------------------------------------------------------------

class KlasseZurueck : public ::testing::Test {
public:
    QTemporaryDir tmp;
    QString daten, lehrer;
    VlGlobal g;
    ScriptedDialogsGuard dlg;

    void SetUp() override
    {
        daten = tmp.filePath("daten/");
        lehrer = tmp.filePath("lehrer/");
        QDir().mkpath(daten);
        QDir().mkpath(lehrer);
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_NUMMER, "1234");
        b.schule().setText(SchulSatz::S_PASSWORT, "abcde");
        b.klasse("6b", 6);
        b.klasse("5a", 5);
        b.klasse("5ab", 5);
        b.schueler("6b", "Otto", "Olga", "W");
        b.schueler("5a", "Zander", "Zoe", "W");
        b.schueler("5ab", "Berg", "Ben", "M");
        b.schueler("5a", "Adler", "Anna", "W");
        b.schueler("5a", "Meier", "Max", "M");
        b.baustein("BBB", "G2", "b", "b", "", "");
        b.baustein("CCC", "G2", "c", "c", "", "");
        ASSERT_TRUE(b.schreiben(daten));
        schreiben(daten + "J_5a_1_Zander_1.RTF", "{\\rtf1 Zander alt}");
        schreiben(daten + "J_5ab_1_Berg_1.RTF", "{\\rtf1 Berg}");
        g.DatPfad = daten;
        g.PrgPfad = tmp.filePath("prg/");
        QDir().mkpath(g.PrgPfad);
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen) << dlg->lastMessage().text.toStdString();
    }

    // Class 5a written into the teacher's folder as the export writes it, and recorded in the
    // data folder as the export records it.
    void ausgeben(const QString& klasse = "5a")
    {
        int pos = 0;
        for (int i = 1; i <= g.KlVerzAnzahl; ++i)
            if (g.KlVerzName[i].trimmed() == klasse)
                pos = i;
        KlassenQuelle q;
        QString fehler;
        ASSERT_TRUE(KlassenQuelleLesen(g, pos, q, &fehler)) << fehler.toStdString();
        const KlassenAuszug a = KlassenAuszugBauen(q, true);
        ASSERT_TRUE(a.fehler.isEmpty());
        ASSERT_TRUE(KlassenAuszugSchreiben(daten, a, lehrer, nullptr));
        ASSERT_TRUE(KlassenAuszugVermerken(g, a, QDateTime::currentDateTime(), &fehler)) << fehler.toStdString();
    }
    // The data folder as `ausgangslage` holds it, loaded, and the class handed out afresh.
    void neuBeginnen(const QMap<QString, QByteArray>& ausgangslage)
    {
        for (const QString& n : QDir(daten).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile::remove(daten + n);
            QDir(daten + n).removeRecursively();
        }
        for (auto it = ausgangslage.begin(); it != ausgangslage.end(); ++it)
            schreiben(daten + it.key(), it.value());
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        QDir(lehrer).removeRecursively();
        QDir().mkpath(lehrer);
        ausgeben();
    }
    // Record j of the teacher's pupil file, changed by f.
    void aendern(int j, const std::function<void(SchuelerSatz&)>& f) { satzAendern(lehrer, j, f); }
    QByteArray zentralerSatz(int nr) const { return lesen(daten + "DZSN.DAT").mid((nr - 1) * 653, 653); }
    // Central record nr, changed by f (by another program of the data set).
    void zentralAendern(int nr, const std::function<void(SchuelerSatz&)>& f) { satzAendern(daten, nr, f); }
    static void satzAendern(const QString& ordner, int nr, const std::function<void(SchuelerSatz&)>& f)
    {
        QByteArray dz = lesen(ordner + "DZSN.DAT");
        SchuelerSatz s;
        s.setRoh(dz.mid((nr - 1) * 653, 653));
        f(s);
        dz.replace((nr - 1) * 653, 653, s.roh());
        schreiben(ordner + "DZSN.DAT", dz);
    }
};

TEST_F(KlasseZurueck, TheReturnedClassReplacesItsPupilsAndRemarkFilesOnly)
{
    ausgeben();
    EXPECT_EQ(lesen(lehrer + "J_5a_1_Zander_1.RTF"), "{\\rtf1 Zander alt}");
    EXPECT_FALSE(QFile::exists(lehrer + "J_5ab_1_Berg_1.RTF"));
    const QMap<QString, QByteArray> vorher = stand(daten);
    // The teacher writes a grade for Adler (position 2) and a remark for Zander.
    aendern(2, [](SchuelerSatz& s) {
        QByteArray zd = s.bytes(SchuelerSatz::ZEUGNISDATEN);
        zd[4] = '2';
        s.setBytes(SchuelerSatz::ZEUGNISDATEN, zd);
    });
    schreiben(lehrer + "J_5a_1_Zander_1.RTF", "{\\rtf1 Zander neu}");
    schreiben(lehrer + "J_5ab_1_Berg_1.RTF", "{\\rtf1 fremd}");
    schreiben(lehrer + "J_6b_1_Otto_1.RTF", "{\\rtf1 fremd}");
    const QByteArray adler = lesen(lehrer + "DZSN.DAT").mid(653, 653);

    ASSERT_TRUE(KlasseEinlesen(g, lehrer));
    ASSERT_EQ(dlg->messages().size(), 2);
    EXPECT_TRUE(dlg->messages()[0].text.startsWith("Zeugnisdaten der Klasse 5a wurden in die Zentraldatei eingelesen.\r\n"));
    // The remark files of other classes' pupils stay where they are, named.
    EXPECT_TRUE(dlg->lastMessage().text.contains("J_5ab_1_Berg_1.RTF, J_6b_1_Otto_1.RTF")) << dlg->lastMessage().text.toStdString();
    const QMap<QString, QByteArray> nachher = stand(daten);
    EXPECT_EQ(zentralerSatz(4), adler);
    EXPECT_EQ(nachher["J_5a_1_Zander_1.RTF"], "{\\rtf1 Zander neu}");
    EXPECT_FALSE(nachher.contains("J_6b_1_Otto_1.RTF"));
    for (auto it = vorher.begin(); it != vorher.end(); ++it) {
        if (it.key() == "DZSN.DAT") {
            const QByteArray n = nachher[it.key()];
            EXPECT_EQ(n.left(3 * 653), it.value().left(3 * 653));
            EXPECT_EQ(n.mid(4 * 653), it.value().mid(4 * 653));
        } else if (it.key() != "J_5a_1_Zander_1.RTF") {
            EXPECT_EQ(nachher[it.key()], it.value()) << it.key().toStdString();
        }
    }
    // What was replaced is kept in a dated folder.
    const QStringList sicherungen = QDir(daten).entryList({"Einlesen_5a_*"}, QDir::Dirs);
    ASSERT_EQ(sicherungen.size(), 1);
    EXPECT_EQ(lesen(daten + sicherungen[0] + "/DZSN.DAT"), vorher["DZSN.DAT"]);
    EXPECT_EQ(lesen(daten + sicherungen[0] + "/J_5a_1_Zander_1.RTF"), "{\\rtf1 Zander alt}");
    EXPECT_FALSE(QFile::exists(daten + ".velto-journal"));
}

// The read-back's DZSN.DAT and remark file, each exchanged just before its last rename (for a link
// out of the data folder, for another file): the read-back is refused naming what stood there, and
// the data folder holds what it held, every file.
TEST_F(KlasseZurueck, AnExchangedFileAtItsLastRenameTakesTheReadBackBack)
{
    using velto::test::Tausch;
    const QString aussen = tmp.filePath("aussen.txt");
    schreiben(aussen, "fremd");
    ausgeben();
    aendern(2, [](SchuelerSatz& s) {
        QByteArray zd = s.bytes(SchuelerSatz::ZEUGNISDATEN);
        zd[4] = '2';
        s.setBytes(SchuelerSatz::ZEUGNISDATEN, zd);
    });
    schreiben(lehrer + "J_5a_1_Zander_1.RTF", "{\\rtf1 Zander neu}");
    const QMap<QString, QByteArray> vorher = stand(daten);
    for (const QString& name : {QStringLiteral("DZSN.DAT"), QStringLiteral("J_5a_1_Zander_1.RTF")}) {
        for (const Tausch t : {Tausch::LinkHinaus, Tausch::AndereDatei}) {
            SCOPED_TRACE(name.toStdString() + ", " + velto::test::TauschName(t));
            dlg->clear();
            bool ok = false;
            {
                const velto::test::Unterschieber tauscher(t, aussen, velto::test::NameIst(name));
                ok = KlasseEinlesen(g, lehrer);
                EXPECT_EQ(tauscher.getauscht(), 1) << tauscher.namen().join(" ").toStdString();
            }
            EXPECT_FALSE(ok);
            QStringList texte;
            for (const MessageRequest& m : dlg->messages())
                texte << m.text;
            EXPECT_TRUE(texte.join(" ").contains("ausgetauscht")) << texte.join(" | ").toStdString();
            const QMap<QString, QByteArray> nachher = stand(daten);
            for (auto it = vorher.begin(); it != vorher.end(); ++it)
                EXPECT_EQ(nachher.value(it.key()), it.value()) << it.key().toStdString();
            EXPECT_EQ(lesen(aussen), "fremd");
            if (!g.DatensatzGeladen)
                ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        }
    }
}

// --- Personal remark lines ---------------------------------------------------------------------

namespace {

// The English remark of record nr in the folder's data set, stored as the secondary window's
// save stores it: the lines through BemerkSpalten, the count and slots into ENGLBEMERKUNG.
void englischBemerkung(const QString& ordner, int nr, const QString& text)
{
    VlGlobal t;
    t.DatPfad = ordner;
    QByteArray dz = lesen(ordner + "DZSN.DAT");
    ASSERT_TRUE(t.AktSchueler.setRoh(dz.mid((nr - 1) * 653, 653)));
    const QString engl = t.AktSchueler.text(SchuelerSatz::ENGLBEMERKUNG).leftJustified(13, QChar(0), true);
    int anzahl = std::min(int(engl.at(0).unicode()), 4);
    QString liste = engl.mid(1, 12);
    ASSERT_TRUE(BemerkSpalten(t, text, anzahl, liste, false, 74));
    t.AktSchueler.setText(SchuelerSatz::ENGLBEMERKUNG, QString(QChar(anzahl)) + liste.left(12));
    dz.replace((nr - 1) * 653, 653, t.AktSchueler.roh());
    schreiben(ordner + "DZSN.DAT", dz);
}

// What the central program shows of record nr's English remark, and whether it said the file
// was damaged.
QString englischGelesen(VlGlobal& g, ScriptedDialogsGuard& dlg, int nr, bool* defekt)
{
    g.AktSchueler.setRoh(lesen(g.DatPfad + "DZSN.DAT").mid((nr - 1) * 653, 653));
    dlg->clear();
    const QString text = LadeBempers(g).trimmed();
    *defekt = false;
    for (const MessageRequest& m : dlg->messages())
        *defekt = *defekt || m.text.contains("defekt");
    return text;
}

// Every record of BEMPERS.DAT up to the highest is referred to by its owner's record or lies on
// the free list: nothing lost, nothing leaked. The slots of record nr of each pupil in `dz`.
void zeilenStimmen(const QByteArray& bempers, const QByteArray& dz)
{
    BempersSatz kopf;
    ASSERT_TRUE(kopf.setRoh(bempers.left(80)));
    const int hoechste = kopf.kopfHoechsteNr();
    QSet<int> frei;
    for (int n = kopf.kopfErsterFreier(); n >= 2 && !frei.contains(n);) {
        frei.insert(n);
        n = StrZuInt(bempers.mid((n - 1) * 80 + 6, 2));
    }
    QMap<int, qint32> verwiesen; // record -> pupil number of the record referring to it
    for (int i = 0; i + 653 <= dz.size(); i += 653) {
        SchuelerSatz s;
        s.setRoh(dz.mid(i, 653));
        const QString engl = s.text(SchuelerSatz::ENGLBEMERKUNG);
        const int n = engl.isEmpty() ? 0 : engl.at(0).unicode();
        for (int k = 0; n >= 1 && n <= 6 && k < std::min(n, 4); ++k)
            verwiesen.insert(StrZuInt(engl.mid(1 + 3 * k, 2)), s.zahl(SchuelerSatz::SCHUELERNR));
    }
    for (int nr = 2; nr <= hoechste; ++nr) {
        BempersSatz z;
        ASSERT_TRUE(z.setRoh(bempers.mid((nr - 1) * 80, 80))) << nr;
        if (frei.contains(nr)) {
            EXPECT_FALSE(verwiesen.contains(nr)) << nr;
            EXPECT_EQ(z.zahl(BempersSatz::SCHUELERNR), 0) << nr;
        } else {
            EXPECT_TRUE(verwiesen.contains(nr)) << "record " << nr << " neither referred to nor free";
            EXPECT_EQ(verwiesen.value(nr), z.zahl(BempersSatz::SCHUELERNR)) << nr;
        }
    }
}

} // namespace

// The lines a teacher writes on the laptop come back into free records of the central file,
// over lines written centrally meanwhile at the same numbers; the lines a pupil had centrally
// and no longer refers to are freed; a pupil whose lines did not change keeps them in place.
TEST_F(KlasseZurueck, PersonalRemarkLinesComeBackIntoFreeRecords)
{
    // Central records: Otto 1, Zander 2, Berg 3, Adler 4, Meier 5; the teacher's: Zander 1,
    // Adler 2, Meier 3.
    englischBemerkung(daten, 2, "Zander zentral");
    englischBemerkung(daten, 5, "Meier zentral");
    ausgeben();
    const QString lang = QString("Adler hat auf dem Laptop eine lange Bemerkung bekommen, die ueber mehr als eine "
                                 "Zeile von vierundsiebzig Zeichen reicht.");
    englischBemerkung(lehrer, 2, lang);
    englischBemerkung(lehrer, 1, "Zander vom Laptop");
    // Meanwhile the central computer writes a line for Otto, at the number Adler took on the laptop.
    englischBemerkung(daten, 1, "Otto zentral");
    const QByteArray meierVorher = lesen(daten + "BEMPERS.DAT").mid(80 * StrZuInt(zentralerSatz(5).mid(505, 2)) - 80, 80);

    ASSERT_TRUE(KlasseEinlesen(g, lehrer));
    bool defekt = true;
    EXPECT_EQ(englischGelesen(g, dlg, 4, &defekt), lang.simplified());
    EXPECT_FALSE(defekt);
    EXPECT_EQ(englischGelesen(g, dlg, 2, &defekt), "Zander vom Laptop");
    EXPECT_FALSE(defekt);
    EXPECT_EQ(englischGelesen(g, dlg, 1, &defekt), "Otto zentral");
    EXPECT_FALSE(defekt);
    EXPECT_EQ(englischGelesen(g, dlg, 5, &defekt), "Meier zentral");
    EXPECT_FALSE(defekt);
    const QByteArray bempers = lesen(daten + "BEMPERS.DAT");
    zeilenStimmen(bempers, lesen(daten + "DZSN.DAT"));
    // Meier's line stayed where it was; the file grew only by what came back (4 lines in all).
    EXPECT_EQ(bempers.mid(80 * StrZuInt(zentralerSatz(5).mid(505, 2)) - 80, 80), meierVorher);
    BempersSatz kopf;
    kopf.setRoh(bempers.left(80));
    EXPECT_EQ(kopf.kopfHoechsteNr(), 6);

    // The same data read back again changes nothing and takes no further record.
    const QMap<QString, QByteArray> einmal = stand(daten);
    ASSERT_TRUE(KlasseEinlesen(g, lehrer));
    EXPECT_EQ(stand(daten).value("BEMPERS.DAT"), einmal.value("BEMPERS.DAT"));
    EXPECT_EQ(stand(daten).value("DZSN.DAT"), einmal.value("DZSN.DAT"));
}

// A returned data set without BEMPERS.DAT brought no lines back: its pupils keep the central
// lines their records name, the rest of the record comes back.
TEST_F(KlasseZurueck, AReturnWithoutRemarkLinesKeepsTheCentralLines)
{
    englischBemerkung(daten, 2, "Zander zentral");
    englischBemerkung(daten, 4, "Adler zentral");
    ausgeben();
    ASSERT_TRUE(QFile::remove(lehrer + "BEMPERS.DAT"));
    aendern(1, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Neustadt"); });
    // Adler's English remark was cleared on the laptop: his central line is given back.
    aendern(2, [](SchuelerSatz& s) {
        QByteArray e = s.bytes(SchuelerSatz::ENGLBEMERKUNG);
        e[0] = 0;
        s.setBytes(SchuelerSatz::ENGLBEMERKUNG, e);
    });
    ASSERT_TRUE(KlasseEinlesen(g, lehrer)) << dlg->lastMessage().text.toStdString();
    EXPECT_EQ(satz(zentralerSatz(2)).text(SchuelerSatz::GEBURTSORT).trimmed(), "Neustadt");
    bool defekt = true;
    EXPECT_EQ(englischGelesen(g, dlg, 2, &defekt), "Zander zentral");
    EXPECT_FALSE(defekt);
    EXPECT_EQ(englischGelesen(g, dlg, 4, &defekt), "");
    zeilenStimmen(lesen(daten + "BEMPERS.DAT"), lesen(daten + "DZSN.DAT"));
}

// A central file that cannot take another line refuses the whole read-back.
TEST_F(KlasseZurueck, AFullRemarkLineFileRefusesTheReadBack)
{
    ausgeben();
    englischBemerkung(lehrer, 2, "Adler vom Laptop");
    QByteArray bempers = lesen(daten + "BEMPERS.DAT");
    BempersSatz kopf;
    ASSERT_TRUE(kopf.setRoh(bempers.left(80)));
    kopf.setKopf(BempersHoechsteNr, 0);
    bempers.replace(0, 80, kopf.roh());
    schreiben(daten + "BEMPERS.DAT", bempers);
    const QMap<QString, QByteArray> vorher = stand(daten);
    EXPECT_FALSE(KlasseEinlesen(g, lehrer));
    EXPECT_TRUE(dlg->lastMessage().text.startsWith("Datei der Persönlichen Bemerkungen ist voll!"))
        << dlg->lastMessage().text.toStdString();
    EXPECT_EQ(stand(daten), vorher);
}

TEST_F(KlasseZurueck, AnyMismatchRefusesEverything)
{
    struct Fall {
        const char* was;
        std::function<void(KlasseZurueck&)> aendern;
        const char* text;
    };
    const Fall faelle[] = {
        {"pupil number", [](KlasseZurueck& t) { t.aendern(3, [](SchuelerSatz& s) { s.setZahl(SchuelerSatz::SCHUELERNR, 7); }); },
         "Platz 3"},
        {"family name", [](KlasseZurueck& t) { t.aendern(1, [](SchuelerSatz& s) { s.setText(SchuelerSatz::FAMILIENNAME, "Zahn"); }); },
         "Platz 1"},
        {"list names record 0",
         [](KlasseZurueck& t) {
             QByteArray k = lesen(t.lehrer + "KLALISTN.PNT");
             k.replace(118 + 4, 2, int16(0));
             schreiben(t.lehrer + "KLALISTN.PNT", k);
         },
         "Platz 2"},
        {"class missing centrally",
         [](KlasseZurueck& t) { schreiben(t.lehrer + "KLAVERN.PNT", QByteArray("7c      ") + char(1) + char(1)); },
         "Zentraldatei enthält nicht die Klasse 7c !\r\nAbbruch"},
        {"no class directory", [](KlasseZurueck& t) { QFile::remove(t.lehrer + "KLAVERN.PNT"); }, "KLAVERN.PNT"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        QDir(lehrer).removeRecursively();
        QDir().mkpath(lehrer);
        ausgeben();
        schreiben(lehrer + "J_5a_1_Zander_1.RTF", "{\\rtf1 neu}");
        f.aendern(*this);
        const QMap<QString, QByteArray> vorher = stand(daten);
        const QMap<QString, QByteArray> lehrerVorher = stand(lehrer);
        EXPECT_FALSE(KlasseEinlesen(g, lehrer));
        EXPECT_TRUE(dlg->lastMessage().text.contains(f.text)) << dlg->lastMessage().text.toStdString();
        EXPECT_EQ(stand(daten), vorher);
        EXPECT_EQ(stand(lehrer), lehrerVorher);
        EXPECT_TRUE(QDir(daten).entryList({"Einlesen_*"}, QDir::Dirs).isEmpty());
    }
}

TEST_F(KlasseZurueck, PositionsBeyondTheReturnedCountStayAsTheyWere)
{
    ausgeben();
    QByteArray k = lesen(lehrer + "KLALISTN.PNT");
    k.replace(116, 2, int16(2));
    schreiben(lehrer + "KLALISTN.PNT", k);
    aendern(2, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Neustadt"); });
    aendern(3, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Neustadt"); });
    const QByteArray meier = zentralerSatz(5);
    ASSERT_TRUE(KlasseEinlesen(g, lehrer));
    EXPECT_EQ(satz(zentralerSatz(4)).text(SchuelerSatz::GEBURTSORT).trimmed(), "Neustadt");
    EXPECT_EQ(zentralerSatz(5), meier);
    EXPECT_TRUE(dlg->lastMessage().text.contains("ab Platz 3"));
}

// The returned class has a pupil more than the central one: the pairs are read in, and the
// pupil without a central place is named, with the reason, not dropped without a word.
TEST_F(KlasseZurueck, AReturnedPupilWithoutACentralPlaceIsNamed)
{
    ausgeben();
    QByteArray dz = lesen(lehrer + "DZSN.DAT");
    dz += schueler(9, "Neu", "Nina").roh();
    schreiben(lehrer + "DZSN.DAT", dz);
    QByteArray k = lesen(lehrer + "KLALISTN.PNT");
    k.replace(116, 2, int16(4));
    k.replace(118 + 8, 2, int16(int(dz.size() / 653)));
    schreiben(lehrer + "KLALISTN.PNT", k);
    aendern(2, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Neustadt"); });
    ASSERT_TRUE(KlasseEinlesen(g, lehrer)) << dlg->lastMessage().text.toStdString();
    EXPECT_EQ(satz(zentralerSatz(4)).text(SchuelerSatz::GEBURTSORT).trimmed(), "Neustadt");
    QStringList texte;
    for (const MessageRequest& m : dlg->messages())
        texte << m.text;
    EXPECT_EQ(texte.filter("Neu, Nina").size(), 1) << texte.join(" | ").toStdString();
    EXPECT_TRUE(texte.filter("Neu, Nina").value(0).contains("nur 3 Schüler")) << texte.join(" | ").toStdString();
    ASSERT_FALSE(dlg->messages().isEmpty());
    EXPECT_EQ(dlg->messages().first().icon, MsgIcon::Information); // the success itself
}

TEST_F(KlasseZurueck, ANewCallNameSortsTheIndexAgain)
{
    ausgeben();
    aendern(2, [](SchuelerSatz& s) { s.setText(SchuelerSatz::FAMILIENNAME, "Adler"); s.setText(SchuelerSatz::RUFNAME, "Zora"); });
    aendern(1, [](SchuelerSatz& s) { s.setText(SchuelerSatz::RUFNAME, "Abby"); });
    ASSERT_TRUE(KlasseEinlesen(g, lehrer));
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    QStringList namen;
    for (int i = 1; i <= g.DZSN.Anzahl; ++i) {
        const SchuelerSatz s = satz(zentralerSatz(g.DZSN.slot(i)));
        namen << s.text(SchuelerSatz::FAMILIENNAME).trimmed() + " " + s.text(SchuelerSatz::RUFNAME).trimmed();
    }
    EXPECT_EQ(namen, QStringList({"Adler Zora", "Berg Ben", "Meier Max", "Otto Olga", "Zander Abby"}));
}

TEST_F(KlasseZurueck, ModuleReferencesFollowTheirModulesByKey)
{
    ausgeben();
    // The teacher's library gained module AAA, which sorts first: BBB moved to position 2.
    DatensatzBauer b;
    b.baustein("AAA", "G1", "a", "a", "", "");
    b.baustein("BBB", "G2", "b", "b", "", "");
    b.baustein("CCC", "G2", "c", "c", "", "");
    QTemporaryDir bs;
    ASSERT_TRUE(b.schreiben(bs.path() + "/"));
    for (const char* n : {"Bemerk.DAT", "Bemerk.PNT", "BemerkSl.PNT"})
        schreiben(lehrer + n, lesen(bs.filePath(n)));
    aendern(1, [](SchuelerSatz& s) { bausteinVerweis(s, 2); }); // BBB
    aendern(2, [](SchuelerSatz& s) { bausteinVerweis(s, 1); }); // AAA, missing centrally
    aendern(3, [](SchuelerSatz& s) { bausteinVerweis(s, 3); }); // CCC

    ASSERT_TRUE(KlasseEinlesen(g, lehrer));
    auto verweis = [this](int nr) {
        return bausteinVerweis(satz(zentralerSatz(nr)).bytes(SchuelerSatz::ZEUGNISDATEN).mid(SchuelerSatz::Z_BEM1LISTE.pos - 1));
    };
    EXPECT_EQ(verweis(2), 1);
    EXPECT_EQ(verweis(4), 0);
    EXPECT_EQ(verweis(5), 2);
    EXPECT_TRUE(dlg->lastMessage().text.contains("Adler, Anna"));
}

TEST_F(KlasseZurueck, AKillAtAnyStepLeavesTheClassWhollyOldOrWhollyNew)
{
    ausgeben();
    aendern(2, [](SchuelerSatz& s) { s.setText(SchuelerSatz::RUFNAME, "Zora"); }); // the index moves too
    schreiben(lehrer + "J_5a_1_Zander_1.RTF", "{\\rtf1 Zander neu}");
    const QMap<QString, QByteArray> alt = stand(daten);
    QList<QMap<QString, QByteArray>> nachKill;
    QMap<QString, QByteArray> neu;
    for (int bei = 0; bei < 60; ++bei) {
        test::Absturz fs(bei);
        TransportUmgebung u;
        u.fs = &fs;
        const bool ok = KlasseEinlesen(g, lehrer, u);
        // What the next load finds.
        JournalWiederherstellen(daten);
        if (ok && !fs.tot()) {
            neu = stand(daten);
            break;
        }
        nachKill << stand(daten);
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    }
    ASSERT_FALSE(neu.isEmpty());
    ASSERT_GT(nachKill.size(), 3);
    EXPECT_NE(neu, alt);
    int neuNachKill = 0;
    for (int i = 0; i < nachKill.size(); ++i) {
        EXPECT_TRUE(nachKill[i] == alt || nachKill[i] == neu) << "kill at " << i;
        neuNachKill += nachKill[i] == neu ? 1 : 0;
    }
    // One read-back replaced the class: a killed one whose change the next load finished (the
    // run after it found both sides the same and replaced nothing), or the one that ran through.
    // The next read-back sweeps the backup folders of the kills that replaced nothing; that
    // one's stays, holding the old data.
    ASSERT_TRUE(KlasseEinlesen(g, lehrer));
    const QStringList sicherungen = QDir(daten).entryList({"Einlesen_5a_*"}, QDir::Dirs);
    EXPECT_LE(neuNachKill, 1);
    EXPECT_EQ(sicherungen.size(), 1) << sicherungen.join(" ").toStdString();
    int alteDaten = 0;
    for (const QString& s : sicherungen)
        alteDaten += lesen(daten + s + "/DZSN.DAT") == alt.value("DZSN.DAT") ? 1 : 0;
    EXPECT_GE(alteDaten, std::max(neuNachKill, 1));
}

TEST_F(KlasseZurueck, NotWhileAnotherProgramHasTheDataSetOpen)
{
    ausgeben();
    aendern(1, [](SchuelerSatz& s) { s.setText(SchuelerSatz::RUFNAME, "Zora"); });
    VlGlobal andere;
    andere.DatPfad = daten;
    AnwesenheitMelden(andere);
    const QMap<QString, QByteArray> vorher = stand(daten);
    EXPECT_FALSE(KlasseEinlesen(g, lehrer)); // the question's default is Abbrechen
    EXPECT_TRUE(dlg->lastMessage().text.contains("braucht den Datenbestand für sich allein"));
    EXPECT_EQ(stand(daten), vorher);
    AnwesenheitAbmelden(andere);
    EXPECT_TRUE(KlasseEinlesen(g, lehrer));
}

// --- The data folder's memory of the archives read back --------------------------------------

// At its bound the memory drops its oldest line for the new one: the archive just read is the
// one a later read-back must recognise.
TEST_F(KlasseZurueck, TheMemoryOfReadArchivesKeepsItsNewestLines)
{
    QStringList zeilen;
    for (int i = 1; i <= 2000; ++i)
        zeilen << QString("alt%1;5a;01.02.2026 10:00").arg(i);
    schreiben(daten + "RUECKSPL.TXT", TextZeilen(zeilen));
    ausgeben();
    aendern(2, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Neustadt"); });
    TransportUmgebung u;
    u.jetzt = [] { return QDateTime(QDate(2026, 7, 1), QTime(9, 30)); };
    ASSERT_TRUE(KlasseEinlesen(g, lehrer, u, "neu")) << dlg->lastMessage().text.toStdString();

    const QStringList danach = TextZeilenLesen(lesen(daten + "RUECKSPL.TXT"));
    ASSERT_EQ(danach.size(), 2000);
    EXPECT_EQ(danach.first(), "alt2;5a;01.02.2026 10:00");
    EXPECT_EQ(danach.last(), "neu;5a;01.07.2026 09:30");
    const std::optional<Rueckspielung> neu = FruehereRueckspielung(g, "neu");
    ASSERT_TRUE(neu.has_value());
    EXPECT_EQ(neu->klasse, "5a");
    EXPECT_FALSE(FruehereRueckspielung(g, "alt1").has_value());
    EXPECT_TRUE(FruehereRueckspielung(g, "alt2").has_value());
}

// The list of exports keeps its newest records: at its bound, and beyond it (a list longer than
// the program writes it), the new export's record goes in and the oldest go; the read-back of
// that export knows what the class went out with and asks nothing.
TEST_F(KlasseZurueck, TheListOfExportsKeepsItsNewestRecords)
{
    const QString vermerke = daten + "AUSZUEGE.TXT";
    const QMap<QString, QByteArray> ausgangslage = stand(daten);
    for (const int vorher : {1999, 2000, 2500}) {
        SCOPED_TRACE(vorher);
        QStringList zeilen;
        for (int i = 1; i <= vorher; ++i)
            zeilen << QString("alt%1;abdruck;01.02.2026 10:00;5a").arg(i);
        QMap<QString, QByteArray> anfang = ausgangslage;
        anfang.insert("AUSZUEGE.TXT", TextZeilen(zeilen));
        neuBeginnen(anfang);
        if (HasFatalFailure())
            return;

        const QStringList danach = TextZeilenLesen(lesen(vermerke));
        ASSERT_EQ(danach.size(), std::min(vorher + 1, 2000));
        const int erste = vorher + 1 - int(danach.size()) + 1; // the oldest record kept
        EXPECT_EQ(danach.first(), QString("alt%1;abdruck;01.02.2026 10:00;5a").arg(erste));
        EXPECT_EQ(danach[danach.size() - 2], QString("alt%1;abdruck;01.02.2026 10:00;5a").arg(vorher));
        const QByteArray kennung = danach.last().section(';', 0, 0).toLatin1();
        EXPECT_FALSE(kennung.startsWith("alt"));
        QString fehler;
        const std::optional<AuszugVermerk> neu = AuszugVermerkSuchen(daten, kennung, &fehler);
        ASSERT_TRUE(neu.has_value()) << fehler.toStdString();
        EXPECT_EQ(neu->klasse, "5a");
        EXPECT_EQ(AuszugVermerkSuchen(daten, "alt1", &fehler).has_value(), erste == 1);

        // The teacher changed a pupil, the centre another: each side's change comes back
        // without a question, from the starting state recorded.
        aendern(2, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Lehrerstadt"); });
        zentralAendern(5, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Zentralstadt"); });
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        dlg->clear();
        ASSERT_TRUE(KlasseEinlesen(g, lehrer)) << dlg->lastMessage().text.toStdString();
        ASSERT_EQ(dlg->messages().size(), 1) << dlg->lastMessage().text.toStdString();
        EXPECT_FALSE(dlg->lastMessage().text.contains("nicht bekannt")) << dlg->lastMessage().text.toStdString();
        EXPECT_EQ(satz(zentralerSatz(4)).text(SchuelerSatz::GEBURTSORT).trimmed(), "Lehrerstadt");
        EXPECT_EQ(satz(zentralerSatz(5)).text(SchuelerSatz::GEBURTSORT).trimmed(), "Zentralstadt");
    }
}

// A link where the read-back's backup folder goes ("Einlesen_<class>_<time>") is never written
// through: one that leads nowhere refuses the read-back naming it, and nothing changes; one
// that leads to a folder is passed by (the backup takes the next free name), and the folder it
// leads to stays empty.
TEST_F(KlasseZurueck, ALinkWhereTheBackupFolderGoesIsNamed)
{
    TransportUmgebung u;
    u.jetzt = [] { return QDateTime(QDate(2026, 7, 1), QTime(9, 30)); };
    const QString sicherung = daten + "Einlesen_5a_010726_0930";
    for (const bool ordnerDa : {false, true}) {
        SCOPED_TRACE(ordnerDa ? "auf einen Ordner" : "ins Leere");
        ausgeben();
        aendern(2, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Neustadt"); });
        const QString ziel = tmp.filePath(ordnerDa ? "aussen/ordner" : "aussen/nichts");
        if (ordnerDa)
            QDir().mkpath(ziel);
        ASSERT_TRUE(QFile::link(ziel, sicherung));
        const QMap<QString, QByteArray> vorher = stand(daten);
        dlg->clear();
        EXPECT_EQ(KlasseEinlesen(g, lehrer, u), ordnerDa) << dlg->lastMessage().text.toStdString();
        EXPECT_TRUE(QFileInfo(sicherung).isSymLink());
        if (ordnerDa) {
            EXPECT_TRUE(QDir(ziel).isEmpty());
            EXPECT_TRUE(QFileInfo(sicherung + "_2").isDir());
            continue;
        }
        EXPECT_EQ(dlg->lastMessage().text.toStdString(),
                  ("Die bisherigen Daten der Klasse konnten nicht nach " + sicherung
                   + " gesichert werden!\r\nAn der Stelle des Ordners liegt eine Verknüpfung auf " + ziel
                   + ", durch die das Programm nicht schreibt. Bitte entfernen Sie die Verknüpfung.\r\nEs wurde nichts eingelesen.")
                      .toStdString());
        EXPECT_EQ(stand(daten), vorher);
        EXPECT_FALSE(QFileInfo::exists(ziel));
        QFile::remove(sicherung);
    }
}

// A memory that cannot be read is kept as it is and named; the class is read in all the same.
TEST_F(KlasseZurueck, AnUnreadableMemoryOfReadArchivesIsKeptAndReported)
{
    struct Fall {
        const char* was;
        std::function<void(const QString& pfad)> anlegen;
    };
    const Fall faelle[] = {
        {"a folder", [](const QString& pfad) { QDir().mkpath(pfad + "/darin"); }},
        {"longer than the program writes it",
         [](const QString& pfad) { schreiben(pfad, QByteArray((1 << 20) + 1, 'x')); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const QString pfad = daten + "RUECKSPL.TXT";
        QFile::remove(pfad);
        QDir(pfad).removeRecursively();
        f.anlegen(pfad);
        const QByteArray vorher = QFileInfo(pfad).isFile() ? lesen(pfad) : QByteArray();
        QDir(lehrer).removeRecursively();
        QDir().mkpath(lehrer);
        ausgeben();
        aendern(2, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Neustadt"); });
        dlg->clear();
        ASSERT_TRUE(KlasseEinlesen(g, lehrer, {}, "neu")) << dlg->lastMessage().text.toStdString();
        EXPECT_EQ(satz(zentralerSatz(4)).text(SchuelerSatz::GEBURTSORT).trimmed(), "Neustadt");
        if (vorher.isEmpty())
            EXPECT_TRUE(QFileInfo(pfad + "/darin").isDir());
        else
            EXPECT_EQ(lesen(pfad), vorher);
        QStringList warnungen;
        for (const MessageRequest& m : dlg->messages())
            if (m.icon == MsgIcon::Warning)
                warnungen << m.text;
        ASSERT_EQ(warnungen.size(), 1) << dlg->lastMessage().text.toStdString();
        EXPECT_TRUE(warnungen[0].contains(pfad)) << warnungen[0].toStdString();
        EXPECT_TRUE(warnungen[0].contains("unverändert")) << warnungen[0].toStdString();
    }
}

// --- Each part of a pupil from the side that changed it ------------------------------------------

namespace {

// The first save of a pupil writes his whole report data as the entry window holds it: the
// grade places beyond his subject table of `faecher` subjects "-", an unset sport exemption
// "0", the module list's never-written slots written empty. Nothing a person sees changes.
void ersteSpeicherung(SchuelerSatz& s, int faecher)
{
    using S = SchuelerSatz;
    QByteArray zd = s.bytes(S::ZEUGNISDATEN);
    for (int k = faecher; k < S::Z_NOTEN.len; ++k)
        zd[S::Z_NOTEN.pos - 1 + k] = '-';
    if (zd[S::Z_SPORTBEFR.pos - 1] == ' ')
        zd[S::Z_SPORTBEFR.pos - 1] = '0';
    for (int i = 0; zd[S::Z_EIGENEBEM1.pos - 1] != 'J' && i < S::Z_BEM1LISTE.len; i += 3)
        if (zd.mid(S::Z_BEM1LISTE.pos - 1 + i, 2) == "  ")
            zd.replace(S::Z_BEM1LISTE.pos - 1 + i, 3, QByteArray("\0\0" "0", 3));
    s.setBytes(S::ZEUGNISDATEN, zd);
}

} // namespace

// Class 5a of `anzahl` pupils ("Name01, Kim" and on: list positions and record numbers 1 to n
// on both sides) with a subject table of four subjects, three text modules, and for each
// pupil a remark file, an English remark and a module.
class Zusammenfuehren : public ::testing::Test {
public:
    static constexpr int Faecher = 4;
    QTemporaryDir tmp;
    QString daten = tmp.filePath("daten/"), lehrer = tmp.filePath("lehrer/");
    VlGlobal g;
    ScriptedDialogsGuard dlg;
    // The school type of the data sets the test builds.
    QString schulart = QStringLiteral("MS");

    // A family name of its own for one pupil (one with an umlaut), set by a test and put back
    // by the fixture.
    inline static QMap<int, QString> eigeneFamiliennamen;
    void TearDown() override
    {
        eigeneFamiliennamen.clear();
        for (int f = int(ZeugnisFenster::Keins); f <= int(ZeugnisFenster::ZeugnGJ2) && vorbelegungAngemeldet; ++f)
            zeugnisFensterRegister().vorgabenAnmelden(ZeugnisFenster(f), {});
    }
    // Every window, as the test registers it, pre-fills field `feld` with what `text` makes of
    // the pupil, captions it `name` and writes it in `form` (taken back after the test).
    bool vorbelegungAngemeldet = false;
    inline static const FeldForm form{9000, 1700, QStringLiteral("Arial"), 11};
    void vorbelegungAnmelden(int feld, const QString& name, const std::function<QString(VlGlobal&)>& text)
    {
        vorbelegungAngemeldet = true;
        for (int f = int(ZeugnisFenster::Keins); f <= int(ZeugnisFenster::ZeugnGJ2); ++f)
            zeugnisFensterRegister().vorgabenAnmelden(ZeugnisFenster(f), [=](VlGlobal& gl, const ZeugnisWahl&) {
                FeldVorgaben v;
                v.vorbelegung[feld] = text(gl);
                v.namen[feld] = name;
                v.form[feld] = form;
                return v;
            });
    }
    static QString familienname(int pos)
    {
        return eigeneFamiliennamen.value(pos, QStringLiteral("Name%1").arg(pos, 2, 10, QLatin1Char('0')));
    }
    static QString name(int pos) { return familienname(pos) + QStringLiteral(", Kim"); }
    static QString datei(const QString& ordner, int pos, int feld = 1)
    {
        return ordner + QStringLiteral("J_5a_%1_%2_%3.RTF").arg(pos).arg(familienname(pos)).arg(feld);
    }

    // The central data set afresh, its pupils saved once before (`gespeichert`) or never,
    // loaded, and the class handed out.
    void beginnen(int anzahl, bool gespeichert, const std::function<void()>& vorDerAusgabe = {})
    {
        for (const QString& o : {daten, lehrer}) {
            QDir(o).removeRecursively();
            QDir().mkpath(o);
        }
        datensatzBauen(daten, anzahl, gespeichert);
        if (HasFatalFailure())
            return;
        if (vorDerAusgabe)
            vorDerAusgabe();
        g.DatPfad = daten;
        g.PrgPfad = tmp.filePath("prg/");
        QDir().mkpath(g.PrgPfad);
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        KlassenQuelle q;
        QString fehler;
        ASSERT_TRUE(KlassenQuelleLesen(g, 1, q, &fehler)) << fehler.toStdString();
        const KlassenAuszug a = KlassenAuszugBauen(q, true);
        ASSERT_TRUE(KlassenAuszugSchreiben(daten, a, lehrer, nullptr));
        ASSERT_TRUE(KlassenAuszugVermerken(g, a, QDateTime::currentDateTime(), &fehler)) << fehler.toStdString();
    }
    // The data set of class 5a in `ordner`: the same pupils, records, modules and files
    // whichever folder it is built in.
    void datensatzBauen(const QString& ordner, int anzahl, bool gespeichert)
    {
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_SCHULART, schulart);
        const QStringList faecher{"D", "M", "E", "Sp"};
        const QStringList namen{"Deutsch", "Mathematik", "Englisch", "Sport"};
        for (int i = 0; i < Faecher; ++i)
            b.fach(QStringLiteral("0%1").arg(i + 1), faecher[i], namen[i]);
        // The compulsory electives the tests put into the rows of the report data.
        const QStringList wahlpflicht{"Ku", "Tec", "WIK", "TE"};
        for (int i = 0; i < wahlpflicht.size(); ++i)
            b.fach(QStringLiteral("1%1").arg(i), wahlpflicht[i], wahlpflicht[i]);
        b.faecherspiegel("M05", "Mittelschule 5", faecher);
        b.faecherspiegel("M06", "Mittelschule 6", {"D", "E", "M", "Sp"});
        for (const char* k : {"AAA", "BBB", "CCC"})
            b.baustein(k, "G1", "er", "sie", "", "");
        b.klasse("5a", 5);
        for (int pos = 1; pos <= anzahl; ++pos) {
            SchuelerSatz* s = b.schueler("5a", familienname(pos), "Kim", "W");
            QString z = DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), "M05");
            z.replace(SchuelerSatz::Z_NOTEN.pos - 1, Faecher, "2323");
            s->setText(SchuelerSatz::ZEUGNISDATEN, z);
            QByteArray zd = s->bytes(SchuelerSatz::ZEUGNISDATEN);
            zd.replace(SchuelerSatz::Z_BEM1LISTE.pos - 1, 3, int16(1) + '0'); // module AAA
            s->setBytes(SchuelerSatz::ZEUGNISDATEN, zd);
            s->setText(SchuelerSatz::GEBURTSORT, "Lindenau");
            if (gespeichert)
                ersteSpeicherung(*s, Faecher);
        }
        ASSERT_TRUE(b.schreiben(ordner));
        for (int pos = 1; pos <= anzahl; ++pos) {
            englischBemerkung(ordner, pos, "Englisch bisher");
            schreiben(datei(ordner, pos), "{\\rtf1 Bisher}");
        }
    }
    // Pupil `pos` saved on one side (`ordner`: the teacher's folder or the central one) with
    // what `f` changes: his whole report data as a save writes it, and the empty-field mark
    // into the file of his second field, which has none.
    void speichern(const QString& ordner, int pos, const std::function<void()>& f = {})
    {
        KlasseZurueck::satzAendern(ordner, pos, [](SchuelerSatz& s) { ersteSpeicherung(s, Faecher); });
        if (!QFile::exists(datei(ordner, pos, 2)))
            schreiben(datei(ordner, pos, 2), "{\\rtf1 -/-}");
        if (f)
            f();
    }
    SchuelerSatz zentral(int pos) const { return satz(lesen(daten + "DZSN.DAT").mid((pos - 1) * 653, 653)); }
};

namespace {

// The class of the data set in `ordner` exported into the folder `ziel` (made afresh) as that
// data set's program does it, and recorded there as its export records it.
void laptopAusgeben(const QString& ordner, const QString& prgPfad, const QString& ziel, KlassenAuszug& a)
{
    VlGlobal l;
    l.DatPfad = ordner;
    l.PrgPfad = prgPfad;
    ASSERT_EQ(LadeDaten(l), LadeErgebnis::Geladen);
    KlassenQuelle q;
    QString fehler;
    ASSERT_TRUE(KlassenQuelleLesen(l, 1, q, &fehler)) << fehler.toStdString();
    a = KlassenAuszugBauen(q, true);
    ASSERT_TRUE(a.fehler.isEmpty());
    QDir(ziel).removeRecursively();
    QDir().mkpath(ziel);
    ASSERT_TRUE(KlassenAuszugSchreiben(ordner, a, ziel, nullptr));
    ASSERT_TRUE(KlassenAuszugVermerken(l, a, QDateTime::currentDateTime(), &fehler)) << fehler.toStdString();
    AnwesenheitAbmelden(l);
}

// A field or part of a pupil: how a side sets it (its teacher's or its centre's value), what
// the central data set shows of it after the read-back, and its values as the question names
// them.
// A value as a question sets it apart: in quotation marks, so that its own full stop is not the
// message's; the words for no value stand as they are.
QString gesetzt(const QString& wert)
{
    if (wert.isEmpty() || wert == "(leer)" || wert == "kein Text")
        return wert.isEmpty() ? QStringLiteral("(leer)") : wert;
    return QString::fromUtf8("„") + wert + QString::fromUtf8("“");
}

struct Feld {
    const char* name;
    std::function<void(Zusammenfuehren& t, const QString& ordner, int pos, bool lehrer)> setzen;
    std::function<QString(Zusammenfuehren& t, int pos)> gezeigt;
    QString ausgegeben, lehrerWert, zentralWert; // as gezeigt gives them
    QString lehrerFrage, zentralFrage;           // as the question gives them
};

void feldSetzen(const QString& ordner, int pos, const std::function<void(SchuelerSatz&)>& f)
{
    KlasseZurueck::satzAendern(ordner, pos, f);
}

void zeichenSetzen(const QString& ordner, int pos, int zdPos, char c)
{
    feldSetzen(ordner, pos, [&](SchuelerSatz& s) {
        QByteArray zd = s.bytes(SchuelerSatz::ZEUGNISDATEN);
        zd[zdPos - 1] = c;
        s.setBytes(SchuelerSatz::ZEUGNISDATEN, zd);
    });
}

// The birthplace first: a master-data field the centre changes in the pupil editor.
const QList<Feld>& felder()
{
    using S = SchuelerSatz;
    static const QList<Feld> f = {
        {"Geburtsort",
         [](Zusammenfuehren&, const QString& o, int pos, bool l) {
             feldSetzen(o, pos, [l](S& s) { s.setText(S::GEBURTSORT, l ? "Lehrerstadt" : "Zentralstadt"); });
         },
         [](Zusammenfuehren& t, int pos) { return t.zentral(pos).wert(S::GEBURTSORT); }, "Lindenau", "Lehrerstadt",
         "Zentralstadt", "Lehrerstadt", "Zentralstadt"},
        {"Note Mathematik",
         [](Zusammenfuehren&, const QString& o, int pos, bool l) { zeichenSetzen(o, pos, S::Z_NOTEN.pos + 1, l ? '1' : '4'); },
         [](Zusammenfuehren& t, int pos) { return t.zentral(pos).zeugnisdaten(S::Z_NOTEN).mid(1, 1); }, "3", "1", "4", "1",
         "4"},
        {"Sportbefreiung",
         [](Zusammenfuehren&, const QString& o, int pos, bool l) { zeichenSetzen(o, pos, S::Z_SPORTBEFR.pos, l ? '1' : '2'); },
         [](Zusammenfuehren& t, int pos) { return SportbefreiungGezeigt(t.zentral(pos).zeugnisdaten(S::Z_SPORTBEFR)); }, "0",
         "1", "2", "1", "2"},
        {"Bemerkungstext 1",
         [](Zusammenfuehren&, const QString& o, int pos, bool l) {
             schreiben(Zusammenfuehren::datei(o, pos), l ? "{\\rtf1 Vom Laptop}" : "{\\rtf1 Aus der Zentrale}");
         },
         [](Zusammenfuehren& t, int pos) { return QString::fromLatin1(lesen(Zusammenfuehren::datei(t.daten, pos))); },
         "{\\rtf1 Bisher}", "{\\rtf1 Vom Laptop}", "{\\rtf1 Aus der Zentrale}", "Vom Laptop", "Aus der Zentrale"},
        {"Bemerkungstext 2",
         [](Zusammenfuehren&, const QString& o, int pos, bool l) {
             schreiben(Zusammenfuehren::datei(o, pos, 2), l ? "{\\rtf1 Zweites vom Laptop}" : "{\\rtf1 Zweites aus der Zentrale}");
         },
         [](Zusammenfuehren& t, int pos) {
             // No file and the mark alone are shown alike.
             const QString text = BemerkungsdateiKlartext(Zusammenfuehren::datei(t.daten, pos, 2)).value_or(QString());
             return text.trimmed() == "-/-" ? QString() : text.trimmed();
         },
         "", "Zweites vom Laptop", "Zweites aus der Zentrale", "Zweites vom Laptop", "Zweites aus der Zentrale"},
        {"Bemerkung zur Englischnote",
         [](Zusammenfuehren&, const QString& o, int pos, bool l) {
             englischBemerkung(o, pos, l ? "Englisch vom Laptop" : "Englisch aus der Zentrale");
         },
         [](Zusammenfuehren& t, int pos) {
             bool defekt = true;
             const QString text = englischGelesen(t.g, t.dlg, pos, &defekt);
             return defekt ? QStringLiteral("defekt") : text;
         },
         "Englisch bisher", "Englisch vom Laptop", "Englisch aus der Zentrale", "Englisch vom Laptop",
         "Englisch aus der Zentrale"},
        {"Bausteine der Bemerkung 1",
         [](Zusammenfuehren&, const QString& o, int pos, bool l) {
             feldSetzen(o, pos, [l](S& s) {
                 QByteArray zd = s.bytes(S::ZEUGNISDATEN);
                 zd.replace(S::Z_BEM1LISTE.pos - 1, 3, int16(l ? 2 : 3) + '0');
                 s.setBytes(S::ZEUGNISDATEN, zd);
             });
         },
         [](Zusammenfuehren& t, int pos) {
             return QString::number(VerweisPosition(t.zentral(pos).zeugnisdaten(S::Z_BEM1LISTE), 1));
         },
         "1", "2", "3", "Bausteine BBB", "Bausteine CCC"},
    };
    return f;
}

} // namespace

// Each part of a pupil by his three states (what he went out with, the centre now, what came
// back), compared by what a person sees: for pupils never saved before the export, whose first
// save on either side rewrites forms nobody sees, and for pupils saved before. Each pupil of the
// class is one row: a field or part changed on neither side, on one, on both to the same value,
// on both to different values (his question names that field with both values, and nothing
// else; the answer decides it), or on each side another one (both kept, no question). Nothing
// any side changed is lost, and the closing message says per pupil where each part came from.
// Both sides changed a remark to texts of 300 characters that differ only at their end: the
// question shows each whole, so the two can be told apart.
TEST_F(Zusammenfuehren, TheQuestionShowsLongValuesWhole)
{
    beginnen(1, false);
    if (HasFatalFailure())
        return;
    QString gemeinsam;
    while (gemeinsam.size() < 290)
        gemeinsam += QString::fromUtf8("Sie hat im Lesen große Fortschritte gemacht. ");
    gemeinsam = gemeinsam.left(290);
    const QString lehrerText = gemeinsam + "Lehrer 01.";
    const QString zentralText = gemeinsam + "Zentral 2.";
    ASSERT_EQ(lehrerText.size(), 300);
    schreiben(datei(lehrer, 1), "{\\rtf1 " + lehrerText.toLatin1() + "}");
    schreiben(datei(daten, 1), "{\\rtf1 " + zentralText.toLatin1() + "}");
    // Five more remarks differing alike: more than a screen's worth of values, each still shown
    // with both values, since the answer decides every part the question names.
    const auto weiterer = [&](int feld, const char* wer) { return gemeinsam.left(280) + QStringLiteral("Feld %1 %2.").arg(feld).arg(wer); };
    for (int feld = 2; feld <= 6; ++feld) {
        schreiben(datei(lehrer, 1, feld), "{\\rtf1 " + weiterer(feld, "Lehrer").toLatin1() + "}");
        schreiben(datei(daten, 1, feld), "{\\rtf1 " + weiterer(feld, "Zentral").toLatin1() + "}");
    }
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    dlg->clear();
    dlg->answerCaption("Abbrechen");
    KlasseEinlesen(g, lehrer);
    QString frage;
    for (const MessageRequest& m : dlg->messages())
        if (m.buttons == MsgButtons::YesNoCancel)
            frage = m.text;
    EXPECT_TRUE(frage.contains(": Zentraldatei " + gesetzt(zentralText) + ", Klassenleiter " + gesetzt(lehrerText) + "\r\n"))
        << frage.toStdString();
    for (int feld = 2; feld <= 6; ++feld)
        EXPECT_TRUE(frage.contains(": Zentraldatei " + gesetzt(weiterer(feld, "Zentral")) + ", Klassenleiter " + gesetzt(weiterer(feld, "Lehrer"))))
            << feld << frage.toStdString();
    EXPECT_FALSE(frage.contains(" weitere: ")) << frage.toStdString();
}

// The text a pupil's window pre-fills in a remark field without a file, written by a first save
// into the new file, is nothing anyone typed: a side that holds exactly that text (the pre-fill
// for that pupil and field, as his window makes it) against no file or the same pre-fill is no
// difference, and against a text someone typed it changed nothing where the pupil went out
// without the file. A pre-fill someone edited is typed text. Field 3 had no file at the export;
// the window that makes the pre-fill is the one registered, for every kind, by this test.
TEST_F(Zusammenfuehren, TextOnlyPreFilledIsNoDifference)
{
    static constexpr int BemFeld = 3;
    const auto vorbelegung = [](int pos) { return familienname(pos) + QStringLiteral(" arbeitet insgesamt  . -/-"); };
    const auto getippt = [](int pos, const char* wer) { return QStringLiteral("%1 liest gern (%2).").arg(familienname(pos), wer); };
    vorbelegungAnmelden(BemFeld, QStringLiteral("Lesen"), [](VlGlobal& gl) {
        return gl.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed() + QStringLiteral(" arbeitet insgesamt  . -/-");
    });

    enum Inhalt { Keine, Vorbelegt, VorbelegtBearbeitet, Getippt };
    struct Zeile {
        const char* fall;
        Inhalt zentral, lehrer;
        bool frageMitStand;  // the pupil is asked about when the starting state is known
        bool frageOhneStand; // and when it is not
        bool vomLehrer;      // starting state known: the central file is the teacher's after (else kept)
        bool lehrerAnderes = false; // the teacher changed the birthplace besides
    };
    const QList<Zeile> zeilen = {
        {"no file vs pre-filled", Keine, Vorbelegt, false, false, false},
        {"pre-filled vs no file", Vorbelegt, Keine, false, false, false},
        {"pre-filled vs pre-filled", Vorbelegt, Vorbelegt, false, false, false},
        {"pre-filled vs typed", Vorbelegt, Getippt, false, true, true},
        {"typed vs pre-filled", Getippt, Vorbelegt, false, true, false},
        {"pre-filled vs pre-fill edited", Vorbelegt, VorbelegtBearbeitet, false, true, true},
        {"typed vs pre-fill edited", Getippt, VorbelegtBearbeitet, true, true, true},
        {"typed vs typed", Getippt, Getippt, true, true, true},
        // Every change the teacher's: the pupil comes with his files, a pre-fill or none.
        {"no file vs pre-filled, another change", Keine, Vorbelegt, false, true, true, true},
        {"pre-filled vs no file, another change", Vorbelegt, Keine, false, true, true, true},
    };
    auto text = [&](Inhalt i, int pos, bool lehrerSeite) -> QString {
        switch (i) {
        case Keine: return QString();
        case Vorbelegt: return vorbelegung(pos);
        case VorbelegtBearbeitet: return vorbelegung(pos) + QStringLiteral(" Gut.");
        case Getippt: return getippt(pos, lehrerSeite ? "Lehrer" : "Zentrale");
        }
        return QString();
    };
    for (bool mitStand : {true, false}) {
        SCOPED_TRACE(mitStand ? "starting state known" : "starting state not known");
        beginnen(int(zeilen.size()), false);
        if (HasFatalFailure())
            return;
        for (int k = 0; k < zeilen.size(); ++k) {
            const int pos = k + 1;
            ASSERT_FALSE(QFile::exists(datei(daten, pos, BemFeld)));
            for (const auto& [ordner, inhalt] : {std::pair{daten, zeilen[k].zentral}, std::pair{lehrer, zeilen[k].lehrer}})
                if (inhalt != Keine)
                    schreiben(datei(ordner, pos, BemFeld), "{\\rtf1 " + text(inhalt, pos, ordner == lehrer).toLatin1() + "}");
        }
        for (int k = 0; k < zeilen.size(); ++k)
            if (zeilen[k].lehrerAnderes)
                KlasseZurueck::satzAendern(lehrer, k + 1, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Anderswo"); });
        if (!mitStand)
            ASSERT_TRUE(QFile::remove(lehrer + "AUSZUG.SUM"));
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        dlg->clear();
        for (const Zeile& z : zeilen)
            if (mitStand ? z.frageMitStand : z.frageOhneStand)
                dlg->answerCaption("Fassung des Klassenleiters");
        ASSERT_TRUE(KlasseEinlesen(g, lehrer));
        QStringList fragen;
        QString schluss;
        for (const MessageRequest& m : dlg->messages())
            if (m.buttons == MsgButtons::YesNoCancel)
                fragen << m.text;
            else if (m.text.contains("wurden in die Zentraldatei eingelesen"))
                schluss = m.text;
        // The pupils whose sides differ only by a pre-fill are told alike on both sides.
        EXPECT_TRUE(schluss.contains("\r\nAuf beiden Seiten gleich: 3 Schüler")) << schluss.toStdString();
        for (int k = 0; k < zeilen.size(); ++k) {
            const Zeile& z = zeilen[k];
            if (!z.frageOhneStand)
                EXPECT_FALSE(schluss.contains(name(k + 1))) << z.fall << "\n" << schluss.toStdString();
            const int pos = k + 1;
            SCOPED_TRACE(z.fall);
            const bool gefragt = std::any_of(fragen.begin(), fragen.end(), [&](const QString& f) {
                return f.contains("\r\n" + name(pos) + "\r\n");
            });
            EXPECT_EQ(gefragt, mitStand ? z.frageMitStand : z.frageOhneStand);
            for (const QString& f : fragen)
                if (f.contains("\r\n" + name(pos) + "\r\n") && z.lehrerAnderes) // the pre-fill is no difference
                    EXPECT_FALSE(f.contains("\r\nLesen: ")) << f.toStdString();
            if (mitStand)
                EXPECT_EQ(zentral(pos).text(SchuelerSatz::GEBURTSORT).trimmed(), z.lehrerAnderes ? "Anderswo" : "Lindenau");
            for (const QString& f : fragen)
                if (f.contains("\r\n" + name(pos) + "\r\n") && z.zentral != Keine && z.lehrer != Keine)
                    EXPECT_TRUE(f.contains("\r\nLesen: Zentraldatei " + gesetzt(text(z.zentral, pos, false).simplified())
                                           + ", Klassenleiter " + gesetzt(text(z.lehrer, pos, true).simplified()) + "\r\n"))
                        << f.toStdString();
            // Asked, the teacher's version was chosen (for the whole pupil without a starting state).
            const bool vomLehrer = mitStand ? z.vomLehrer : z.frageOhneStand;
            const Inhalt danach = vomLehrer ? z.lehrer : z.zentral;
            if (danach == Keine)
                EXPECT_FALSE(QFile::exists(datei(daten, pos, BemFeld)));
            else
                EXPECT_EQ(lesen(datei(daten, pos, BemFeld)), "{\\rtf1 " + text(danach, pos, vomLehrer).toLatin1() + "}");
        }
    }
}

// A pre-filled remark file is nothing anyone typed, yet its text is made from the pupil's record:
// the window of this test pre-fills field 3 from the elective grades of the report data and the
// birthplace, ending with a line end, which the window drops before it saves (the files here hold
// the text as RTF, which takes no line end from the bytes, one with the window's closing
// paragraph). After the read-back the central data set holds what the two sides' work says,
// whichever side changed a field the pre-fill is built from: where both left the window's text,
// the pre-fill the merged record makes (the file that holds it, else the file the window's first
// save writes of it; none where nobody had one); a text someone typed; a pre-fill someone put in place of the typed text that went
// out; a text both kept. A question only where both sides changed one value differently.
TEST_F(Zusammenfuehren, PreFilledFilesFollowTheMergedRecord)
{
    static constexpr int BemFeld = 3;
    const auto vorbelegung = [](const QString& familienname, const QString& wahl, const QString& ort) {
        return familienname.trimmed() + " waehlt " + wahl.trimmed() + " aus " + ort.trimmed() + ".\r\n";
    };
    vorbelegungAnmelden(BemFeld, QStringLiteral("Satz"), [vorbelegung](VlGlobal& gl) {
        return vorbelegung(gl.AktSchueler.text(SchuelerSatz::FAMILIENNAME), gl.ZeugnisTeile[5],
                           gl.AktSchueler.text(SchuelerSatz::GEBURTSORT));
    });
    const auto vorbelegungVon = [&](const SchuelerSatz& s) {
        return vorbelegung(s.text(SchuelerSatz::FAMILIENNAME), s.zeugnisdaten(SchuelerSatz::Z_NOTEN_WF),
                           s.text(SchuelerSatz::GEBURTSORT));
    };

    enum Ausgabe { OhneDatei, GetipptAus, VorbelegtAus };             // field 3 as the pupil went out
    enum Aenderung { Nichts, Wahl, Ort, Bekenntnis };                 // what a side changed of the record
    enum Datei { WieAus, Keine, Vorbelegt, VorbelegtAbsatz, Getippt, VorbelegtUndGetippt, VorbelegtZweimal, Geleert,
                 VorbelegtKlein };
    enum Ende { KeineDatei, VomLehrer, VonDerZentrale, Neu };         // the central field 3 after (Neu: the merged
                                                                      // record's pre-fill as the window writes it)
    struct Zeile {
        const char* fall;
        Ausgabe aus;
        Aenderung lehrerSatz;
        Datei lehrerDatei;
        Aenderung zentralSatz;
        Datei zentralDatei;
        bool frage;
        Ende ende;
        bool zentraleGewaehlt = false; // asked, the centre's version is chosen (else the teacher's)
    };
    const QList<Zeile> zeilen = {
        {"the teacher's new pre-fill, the centre another change", OhneDatei, Wahl, Vorbelegt, Bekenntnis, Vorbelegt, false,
         VomLehrer},
        {"the same, each file ending with the window's paragraph", OhneDatei, Wahl, VorbelegtAbsatz, Bekenntnis,
         VorbelegtAbsatz, false, VomLehrer},
        {"the centre's new pre-fill, the teacher another change", OhneDatei, Bekenntnis, Vorbelegt, Wahl, Vorbelegt, false,
         VonDerZentrale},
        {"each side changed a field of the pre-fill", OhneDatei, Wahl, Vorbelegt, Ort, Vorbelegt, false, Neu},
        {"the teacher's new pre-fill, the centre without a file", OhneDatei, Wahl, Vorbelegt, Bekenntnis, WieAus, false,
         KeineDatei},
        {"the centre's pre-fill made stale by the teacher", OhneDatei, Wahl, WieAus, Bekenntnis, Vorbelegt, false, Neu},
        {"typed at export, the teacher's pre-fill with a change of it", GetipptAus, Wahl, Vorbelegt, Bekenntnis, WieAus,
         false, VomLehrer},
        {"typed at export, the teacher's pre-fill", GetipptAus, Nichts, Vorbelegt, Bekenntnis, WieAus, false, VomLehrer},
        {"typed at export, the centre's pre-fill made stale by the teacher", GetipptAus, Wahl, WieAus, Nichts, Vorbelegt,
         false, Neu},
        {"the centre's pre-fill in a file named in lower case made stale by the teacher", OhneDatei, Wahl, WieAus,
         Bekenntnis, VorbelegtKlein, false, Neu},
        {"pre-filled at export, the teacher changed its field and kept the text", VorbelegtAus, Wahl, WieAus, Bekenntnis,
         WieAus, false, VonDerZentrale},
        {"pre-filled at export, the teacher's new pre-fill", VorbelegtAus, Wahl, Vorbelegt, Bekenntnis, WieAus, false,
         VomLehrer},
        {"the centre emptied the field, the teacher changed the pre-fill's", OhneDatei, Wahl, WieAus, Bekenntnis, Geleert,
         false, VonDerZentrale},
        {"typed on both sides", OhneDatei, Nichts, Getippt, Nichts, Getippt, true, VomLehrer},
        {"both changed the elective grades, both pre-filled", OhneDatei, Wahl, Vorbelegt, Wahl, Vorbelegt, true, VomLehrer},
        // Two files of one field at the centre's (names that differ in case), beside the teacher's
        // typed text: someone wrote the second, whatever it holds.
        {"two files of the field at the centre's, one typed", OhneDatei, Nichts, Getippt, Bekenntnis, VorbelegtUndGetippt,
         true, VonDerZentrale, true},
        {"two files of the field at the centre's, each the pre-fill", OhneDatei, Nichts, Getippt, Bekenntnis,
         VorbelegtZweimal, true, VonDerZentrale, true},
    };
    const auto rtf = [](const QString& text, bool absatz = false) {
        return "{\\rtf1 " + text.toLatin1() + (absatz ? "\\par}" : "}");
    };
    const auto klein = [this](const QString& ordner, int pos) {
        return ordner + QStringLiteral("J_5a_%1_%2_%3.RTF").arg(pos).arg(familienname(pos)).arg(BemFeld).toLower();
    };
    // The pupil's files of field 3 in a folder, by name.
    const auto feldDateien = [&](const QString& ordner, int pos) {
        QMap<QString, QByteArray> m;
        for (const QString& p : {datei(ordner, pos, BemFeld), klein(ordner, pos)})
            if (QFile::exists(p))
                m.insert(QFileInfo(p).fileName(), lesen(p));
        return m;
    };
    beginnen(int(zeilen.size()), false, [&] {
        for (int k = 0; k < zeilen.size(); ++k) {
            const int pos = k + 1;
            if (zeilen[k].aus == GetipptAus)
                schreiben(datei(daten, pos, BemFeld), rtf(familienname(pos) + " singt gern."));
            else if (zeilen[k].aus == VorbelegtAus)
                schreiben(datei(daten, pos, BemFeld), rtf(vorbelegungVon(zentral(pos))));
        }
    });
    if (HasFatalFailure())
        return;
    const QString bekenntnisVorher = zentral(1).text(SchuelerSatz::BEKENNTNIS);
    for (int k = 0; k < zeilen.size(); ++k) {
        const int pos = k + 1;
        for (const bool lehrerSeite : {true, false}) {
            const QString ordner = lehrerSeite ? lehrer : daten;
            const Aenderung a = lehrerSeite ? zeilen[k].lehrerSatz : zeilen[k].zentralSatz;
            KlasseZurueck::satzAendern(ordner, pos, [&](SchuelerSatz& s) {
                if (a == Wahl)
                    s.setZeugnisdaten(SchuelerSatz::Z_NOTEN_WF, lehrerSeite ? "Chor" : "Tanz");
                else if (a == Ort)
                    s.setText(SchuelerSatz::GEBURTSORT, "Zentralstadt");
                else if (a == Bekenntnis)
                    s.setText(SchuelerSatz::BEKENNTNIS, lehrerSeite ? "ev" : "rk");
            });
            const QString jetzt = vorbelegungVon(satz(lesen(ordner + "DZSN.DAT").mid((pos - 1) * 653, 653)));
            const QString getippt = familienname(pos) + (lehrerSeite ? " liest gern." : " rechnet gern.");
            switch (lehrerSeite ? zeilen[k].lehrerDatei : zeilen[k].zentralDatei) {
            case WieAus: break;
            case Keine: QFile::remove(datei(ordner, pos, BemFeld)); break;
            case Vorbelegt: schreiben(datei(ordner, pos, BemFeld), rtf(jetzt)); break;
            case VorbelegtAbsatz: schreiben(datei(ordner, pos, BemFeld), rtf(jetzt, true)); break;
            case Getippt: schreiben(datei(ordner, pos, BemFeld), rtf(getippt)); break;
            case VorbelegtUndGetippt:
                schreiben(datei(ordner, pos, BemFeld), rtf(jetzt));
                schreiben(klein(ordner, pos), rtf(getippt));
                break;
            case Geleert: schreiben(datei(ordner, pos, BemFeld), rtf(" -/-")); break;
            case VorbelegtKlein: schreiben(klein(ordner, pos), rtf(jetzt)); break;
            case VorbelegtZweimal:
                schreiben(datei(ordner, pos, BemFeld), rtf(jetzt));
                schreiben(klein(ordner, pos), rtf(jetzt));
                break;
            }
        }
    }
    QList<QMap<QString, QByteArray>> lehrerVorher, zentralVorher;
    for (int k = 0; k < zeilen.size(); ++k) {
        lehrerVorher << feldDateien(lehrer, k + 1);
        zentralVorher << feldDateien(daten, k + 1);
    }
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    dlg->clear();
    for (const Zeile& z : zeilen)
        if (z.frage)
            dlg->answerCaption(z.zentraleGewaehlt ? "Fassung der Zentraldatei" : "Fassung des Klassenleiters");
    ASSERT_TRUE(KlasseEinlesen(g, lehrer)) << (dlg->messages().isEmpty() ? "" : dlg->messages().last().text.toStdString());
    const QStringList fragen = fragenTexte(dlg->messages());
    for (int k = 0; k < zeilen.size(); ++k) {
        const Zeile& z = zeilen[k];
        const int pos = k + 1;
        SCOPED_TRACE(z.fall);
        const auto frage = std::find_if(fragen.begin(), fragen.end(), [&](const QString& f) {
            return f.contains("\r\n" + name(pos) + "\r\n");
        });
        EXPECT_EQ(frage != fragen.end(), z.frage);
        // Both sides changed the elective grades: asked about them, not about the pre-fills.
        if (frage != fragen.end() && z.lehrerSatz == Wahl)
            EXPECT_FALSE(frage->contains("\r\nSatz: ")) << frage->toStdString();
        // The record: each field from the side that changed it, the one chosen where asked.
        const SchuelerSatz s = zentral(pos);
        const QString wahl = z.lehrerSatz == Wahl ? "Chor" : z.zentralSatz == Wahl ? "Tanz" : "";
        EXPECT_EQ(s.zeugnisdaten(SchuelerSatz::Z_NOTEN_WF).trimmed(), wahl);
        EXPECT_EQ(s.text(SchuelerSatz::GEBURTSORT).trimmed(), z.zentralSatz == Ort ? "Zentralstadt" : "Lindenau");
        EXPECT_EQ(s.text(SchuelerSatz::BEKENNTNIS),
                  z.lehrerSatz == Bekenntnis ? "ev" : z.zentralSatz == Bekenntnis ? "rk" : bekenntnisVorher);
        // The remark file: the pre-fill the merged record makes, wherever one stays.
        const QMap<QString, QByteArray> danach = feldDateien(daten, pos);
        switch (z.ende) {
        case KeineDatei: EXPECT_TRUE(danach.isEmpty()) << danach.keys().join(", ").toStdString(); break;
        case VomLehrer: EXPECT_EQ(danach, lehrerVorher[k]); break;
        case VonDerZentrale: EXPECT_EQ(danach, zentralVorher[k]); break;
        case Neu: {
            // One file, of the name the centre's had, else of the field's: the bytes the
            // window's first save writes of the pre-fill, which shows as that text.
            const QString name =
                zentralVorher[k].isEmpty() ? QFileInfo(datei(daten, pos, BemFeld)).fileName() : zentralVorher[k].firstKey();
            EXPECT_EQ(danach.keys(), QStringList{name});
            EXPECT_EQ(danach.value(name), VorbelegungsDatei(form, vorbelegungVon(s)));
            const std::optional<QString> klar = BemerkungsdateiKlartext(daten + name);
            EXPECT_EQ(klar.value_or(QString()).trimmed(), vorbelegungVon(s).trimmed());
            break;
        }
        }
        if (danach.size() == 1 && z.ende != Neu && (z.lehrerDatei == Vorbelegt || z.zentralDatei == Vorbelegt))
            EXPECT_EQ(danach.first(), rtf(vorbelegungVon(s))) << danach.first().toStdString();
    }
}

TEST_F(Zusammenfuehren, EachPartComesFromTheSideThatChangedIt)
{
    enum Fall { Keiner, Lehrer, Zentrale, BeideGleich, BeideVerschieden, Verschiedene };
    struct Zeile {
        int feld;
        Fall fall;
        int anderes = -1;                   // the field the centre changed besides (or instead)
        MsgAnswer antwort = MsgAnswer::Ok;  // BeideVerschieden: to the question
    };
    const char* fallNamen[] = {"neither", "teacher", "centre", "both alike", "both differently", "each another"};
    const QList<Feld>& fs = felder();
    QList<Zeile> zeilen; // pupil k + 1
    for (int x = 0; x < fs.size(); ++x) {
        zeilen << Zeile{x, Keiner} << Zeile{x, Lehrer} << Zeile{x, Zentrale} << Zeile{x, BeideGleich}
               << Zeile{x, BeideVerschieden, -1, MsgAnswer::Yes} << Zeile{x, BeideVerschieden, -1, MsgAnswer::No}
               << Zeile{x, BeideVerschieden, int((x + 1) % fs.size()), MsgAnswer::Yes};
        for (int y = 0; y < fs.size(); ++y)
            if (y != x)
                zeilen << Zeile{x, Verschiedene, y};
    }
    for (bool gespeichert : {false, true}) {
        SCOPED_TRACE(gespeichert ? "saved before" : "never saved");
        beginnen(int(zeilen.size()), gespeichert);
        if (HasFatalFailure())
            return;
        dlg->clear();
        for (int k = 0; k < zeilen.size(); ++k) {
            const Zeile& z = zeilen[k];
            const Feld& f = fs[z.feld];
            const int pos = k + 1;
            // The teacher saves the pupil in the entry window (with no change in the first row),
            // the centre changes the birthplace in the pupil editor, which writes that field
            // alone, and everything else in the entry window; a side that changes nothing does
            // not touch him.
            if (z.fall != Zentrale)
                speichern(lehrer, pos, [&] {
                    if (z.fall != Keiner)
                        f.setzen(*this, lehrer, pos, true);
                });
            QList<int> zentralFelder;
            if (z.fall != Keiner && z.fall != Lehrer && z.fall != Verschiedene)
                zentralFelder << z.feld;
            if (z.anderes >= 0)
                zentralFelder << z.anderes;
            for (int feld : zentralFelder) {
                const auto aendern = [&] { fs[feld].setzen(*this, daten, pos, z.fall == BeideGleich); };
                if (feld == 0)
                    aendern();
                else
                    speichern(daten, pos, aendern);
            }
            if (z.fall == BeideVerschieden)
                dlg->answerMessage(z.antwort);
        }
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        const QMap<QString, QByteArray> vorher = stand(daten);
        ASSERT_TRUE(KlasseEinlesen(g, lehrer)) << dlg->lastMessage().text.toStdString();
        // Every central state replaced is kept in the backup folder.
        const QStringList sicherungen = QDir(daten).entryList({"Einlesen_5a_*"}, QDir::Dirs);
        ASSERT_EQ(sicherungen.size(), 1);
        const QString sicherung = daten + sicherungen[0] + "/";
        EXPECT_EQ(lesen(sicherung + "DZSN.DAT"), vorher.value("DZSN.DAT"));
        for (auto it = vorher.cbegin(); it != vorher.cend(); ++it)
            if (!QFileInfo::exists(daten + it.key()) || lesen(daten + it.key()) != it.value())
                EXPECT_EQ(lesen(sicherung + it.key()), it.value()) << it.key().toStdString();
        const QList<MessageRequest> meldungen = dlg->messages();
        QList<MessageRequest> fragen;
        for (const MessageRequest& m : meldungen)
            if (m.icon == MsgIcon::Question)
                fragen << m;
        const QStringList schluss = meldungen.last().text.split("\r\n");
        auto zeileMit = [&schluss](const QString& anfang) {
            for (const QString& z : schluss)
                if (z.startsWith(anfang))
                    return z;
            return QString();
        };
        int frage = 0;
        int gleich = 0;
        for (int k = 0; k < zeilen.size(); ++k) {
            const Zeile& z = zeilen[k];
            const Feld& f = fs[z.feld];
            const int pos = k + 1;
            SCOPED_TRACE(name(pos).toStdString() + ": " + f.name + " / " + fallNamen[z.fall]
                         + (z.anderes >= 0 ? std::string(" / centre: ") + fs[z.anderes].name : "")
                         + (z.fall == BeideVerschieden ? " / answer " + std::to_string(int(z.antwort)) : ""));
            // A question only for a field both sides changed to different values, naming it
            // with both values and nothing else.
            if (z.fall == BeideVerschieden) {
                ASSERT_LT(frage, fragen.size());
                const MessageRequest& m = fragen[frage++];
                EXPECT_TRUE(m.text.contains("\r\n" + name(pos) + "\r\n\r\n" + f.name + ": Zentraldatei " + gesetzt(f.zentralFrage)
                                            + ", Klassenleiter " + gesetzt(f.lehrerFrage) + "\r\n\r\n"))
                    << m.text.toStdString();
                // The centre's change besides comes in either way, and is said to.
                const QString nur = z.anderes >= 0 ? QString("Was nur eine Seite geändert hat, wird auf jeden Fall "
                                                             "übernommen (aus der Zentraldatei: ")
                                                         + fs[z.anderes].name + ")."
                                                   : QString("Was nur eine Seite");
                EXPECT_EQ(m.text.contains(nur), z.anderes >= 0) << m.text.toStdString();
                for (int y = 0; y < fs.size(); ++y)
                    if (y != z.feld && y != z.anderes)
                        EXPECT_FALSE(m.text.contains(fs[y].name)) << m.text.toStdString();
                EXPECT_FALSE(m.text.contains("Note im")) << m.text.toStdString();
                EXPECT_EQ(m.defaultButton, 3);
                const QString gewaehlt = (z.antwort == MsgAnswer::Yes ? "Fassung des Klassenleiters" : "Fassung der Zentraldatei")
                                         + QString(" gewählt für ") + f.name;
                EXPECT_EQ(schluss.count(name(pos) + ": "
                                        + (z.anderes >= 0 ? QString("zusammengeführt – aus der Zentraldatei ") + fs[z.anderes].name + "; "
                                                          : QString())
                                        + gewaehlt),
                          1);
            }
            for (const MessageRequest& m : fragen)
                if (z.fall != BeideVerschieden)
                    EXPECT_FALSE(m.text.contains(name(pos))) << m.text.toStdString();
            // The closing message: where he came from, naming only what changed.
            switch (z.fall) {
            case Keiner:
            case BeideGleich:
                ++gleich;
                for (const QString& l : schluss)
                    EXPECT_FALSE(l.contains(name(pos))) << l.toStdString();
                break;
            case Lehrer:
                EXPECT_TRUE(zeileMit("Aus den Daten des Klassenleiters übernommen: ").contains(name(pos)));
                break;
            case Zentrale:
                EXPECT_TRUE(zeileMit("Nur in der Zentraldatei geändert, Fassung der Zentraldatei belassen: ").contains(name(pos)));
                break;
            case BeideVerschieden: break;
            case Verschiedene:
                EXPECT_EQ(zeileMit(name(pos) + ": "), name(pos) + ": zusammengeführt – vom Klassenleiter " + f.name
                                                           + "; aus der Zentraldatei " + fs[z.anderes].name);
                break;
            }
        }
        EXPECT_EQ(frage, fragen.size());
        EXPECT_EQ(zeileMit("Auf beiden Seiten gleich: "), QStringLiteral("Auf beiden Seiten gleich: %1 Schüler").arg(gleich));
        // Each field of each pupil: what the side that changed it wrote, else as it went out.
        for (int k = 0; k < zeilen.size(); ++k) {
            const Zeile& z = zeilen[k];
            const int pos = k + 1;
            for (int x = 0; x < fs.size(); ++x) {
                const bool vomLehrer = x == z.feld
                                       && (z.fall == Lehrer || z.fall == BeideGleich || z.fall == Verschiedene
                                           || (z.fall == BeideVerschieden && z.antwort == MsgAnswer::Yes));
                const bool vonZentrale = (x == z.feld && (z.fall == Zentrale || (z.fall == BeideVerschieden && z.antwort == MsgAnswer::No)))
                                         || x == z.anderes;
                const QString erwartet = vomLehrer ? fs[x].lehrerWert : vonZentrale ? fs[x].zentralWert : fs[x].ausgegeben;
                EXPECT_EQ(fs[x].gezeigt(*this, pos), erwartet) << name(pos).toStdString() << ": " << fs[x].name << " / "
                                                                << fs[z.feld].name << " " << fallNamen[z.fall];
            }
        }
        zeilenStimmen(lesen(daten + "BEMPERS.DAT"), lesen(daten + "DZSN.DAT"));
    }
}

// Parts that hold their meaning only together come from one side together: the grades with
// the subject table and report kind they are read by, an average with the grades it is computed
// from, an elective's grade with the elective. A table changed on one side and a grade on the
// other is one question naming what differs of them; grades changed on both sides under the
// same table merge, unless each side's average went with its own grades.
TEST_F(Zusammenfuehren, GradesGoWithTheirSubjectTableAndKind)
{
    using S = SchuelerSatz;
    const QString durchschnitt = QStringLiteral("F%1").arg(S::DURCHSCHNITT);
    auto noten = [](const QString& o, int pos, const QString& tabelle, const QString& n, const QString& schnitt = {}) {
        feldSetzen(o, pos, [&](S& s) {
            s.setZeugnisdaten(S::Z_FAECHERSPIEG, tabelle);
            QString alle = s.zeugnisdaten(S::Z_NOTEN);
            alle.replace(0, n.size(), n);
            s.setZeugnisdaten(S::Z_NOTEN, alle);
            if (!schnitt.isEmpty())
                s.setText(S::DURCHSCHNITT, schnitt);
        });
    };
    struct Zeile {
        const char* was;
        std::function<void(Zusammenfuehren&)> lehrerAendert, zentraleAendert; // pupil `pos`
        QStringList gefragt; // the question's lines; none: no question
        QString tabelle, noten, ort; // the central data afterwards (the teacher's version chosen)
    };
    const QList<Zeile> zeilen = {
        {"table on the laptop, grade centrally",
         [&](Zusammenfuehren& t) { noten(t.lehrer, 1, "M06", "2332"); }, [&](Zusammenfuehren& t) { noten(t.daten, 1, "M05", "2423"); },
         {"Fächerspiegel: Zentraldatei „M05“, Klassenleiter „M06“", "Note Mathematik: Zentraldatei „4“, Klassenleiter „3“",
          "Note Englisch: Zentraldatei „2“, Klassenleiter „3“", "Note Sport: Zentraldatei „3“, Klassenleiter „2“"},
         "M06", "2332", "Lindenau"},
        {"different grades under the same table", [&](Zusammenfuehren& t) { noten(t.lehrer, 2, "M05", "21"); },
         [&](Zusammenfuehren& t) { noten(t.daten, 2, "M05", "5"); }, {}, "M05", "5123", "Lindenau"},
        {"different grades, each side's average",
         [&](Zusammenfuehren& t) { noten(t.lehrer, 3, "M05", "21", "2,25"); },
         [&](Zusammenfuehren& t) { noten(t.daten, 3, "M05", "5", "3,25"); },
         {"Note Deutsch: Zentraldatei „5“, Klassenleiter „2“", "Note Mathematik: Zentraldatei „3“, Klassenleiter „1“",
          "Notendurchschnitt: Zentraldatei „3,25“, Klassenleiter „2,25“"},
         "M05", "2123", "Lindenau"},
        {"table on the laptop, another field centrally", [&](Zusammenfuehren& t) { noten(t.lehrer, 4, "M06", "2332"); },
         [&](Zusammenfuehren& t) { felder()[0].setzen(t, t.daten, 4, false); }, {}, "M06", "2332", "Zentralstadt"},
    };
    beginnen(int(zeilen.size()), true);
    if (HasFatalFailure())
        return;
    for (int k = 0; k < zeilen.size(); ++k) {
        zeilen[k].lehrerAendert(*this);
        zeilen[k].zentraleAendert(*this);
        if (!zeilen[k].gefragt.isEmpty())
            dlg->answerMessage(MsgAnswer::Yes);
    }
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    ASSERT_TRUE(KlasseEinlesen(g, lehrer)) << dlg->lastMessage().text.toStdString();
    const QStringList fragen = fragenTexte(dlg->messages());
    int frage = 0;
    for (int k = 0; k < zeilen.size(); ++k) {
        const Zeile& z = zeilen[k];
        SCOPED_TRACE(z.was);
        if (!z.gefragt.isEmpty()) {
            ASSERT_LT(frage, fragen.size());
            const QString& f = fragen[frage++];
            EXPECT_TRUE(f.contains("\r\n" + name(k + 1) + "\r\n\r\n" + z.gefragt.join("\r\n") + "\r\n")) << f.toStdString();
        }
        const SchuelerSatz s = zentral(k + 1);
        EXPECT_EQ(s.zeugnisdaten(S::Z_FAECHERSPIEG).trimmed(), z.tabelle);
        EXPECT_EQ(s.zeugnisdaten(S::Z_NOTEN).left(Faecher), z.noten);
        EXPECT_EQ(s.wert(S::GEBURTSORT), z.ort);
    }
    EXPECT_EQ(frage, fragen.size());
}

// The checksums an older export wrote (of each part's stored bytes, or of the whole pupil only)
// are read as well, and name no export: their starting state is not one this data set
// recorded. So no side is taken for unchanged: each pupil whose two versions differ is asked
// about, naming just what differs with both values, and comes whole from the side chosen;
// nothing a side changed goes without the coordinator's choice, and the closing message says
// of no pupil that only one side changed him.
TEST_F(Zusammenfuehren, AnOlderExportsChecksumsAreReadToo)
{
    for (StandForm form : {StandForm::Bytes, StandForm::Ganz}) {
        SCOPED_TRACE(form == StandForm::Bytes ? "parts by bytes" : "whole only");
        beginnen(3, false);
        if (HasFatalFailure())
            return;
        const Bemerkungsverzeichnis dateien(daten);
        const QByteArray dz = lesen(daten + "DZSN.DAT"), bempers = lesen(daten + "BEMPERS.DAT");
        QStringList zeilen;
        for (int pos = 1; pos <= 3; ++pos) {
            const QByteArray roh = dz.mid((pos - 1) * 653, 653);
            SchuelerStand st = SchuelerStandNachBytes(roh, bempers, dateien, "5a", pos);
            if (form == StandForm::Ganz) {
                st.form = StandForm::Ganz;
                st.teile.clear();
            }
            zeilen << AuszugStandZeile(satz(roh).zahl(SchuelerSatz::SCHUELERNR), st);
        }
        schreiben(lehrer + "AUSZUG.SUM", TextZeilen(zeilen));
        QBuffer puffer;
        puffer.setData(lesen(lehrer + "AUSZUG.SUM"));
        puffer.open(QIODevice::ReadOnly);
        const std::optional<AuszugStand> gelesen = AuszugLesen(puffer, 3, nullptr);
        ASSERT_TRUE(gelesen.has_value());
        EXPECT_EQ(gelesen->schueler.size(), 3);
        EXPECT_TRUE(gelesen->kennung.isEmpty());
        EXPECT_EQ(gelesen->herkunft, AuszugHerkunft::Unbekannt);
        const Feld& note = felder()[1];
        const Feld& bemerkung = felder()[3];
        const Feld& ort = felder()[0];
        speichern(daten, 1, [&] { note.setzen(*this, daten, 1, false); });
        speichern(lehrer, 1, [&] { bemerkung.setzen(*this, lehrer, 1, true); });
        speichern(daten, 2, [&] { ort.setzen(*this, daten, 2, false); });
        speichern(lehrer, 2, [&] { ort.setzen(*this, lehrer, 2, true); });
        speichern(lehrer, 3, [&] { ort.setzen(*this, lehrer, 3, true); });
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        dlg->clear();
        dlg->answerMessage(MsgAnswer::Yes);
        dlg->answerMessage(MsgAnswer::No);
        dlg->answerMessage(MsgAnswer::Yes);
        ASSERT_TRUE(KlasseEinlesen(g, lehrer)) << dlg->lastMessage().text.toStdString();
        QStringList fragen;
        for (const MessageRequest& m : dlg->messages())
            if (m.buttons == MsgButtons::YesNoCancel) {
                fragen << m.text;
                EXPECT_EQ(m.icon, MsgIcon::Warning);
                EXPECT_TRUE(m.text.contains("(AUSZUG.SUM: sie nennt keine Ausgabe, deren Ausgangsstand diese Zentraldatei "
                                            "vermerkt hat)."))
                    << m.text.toStdString();
            }
        ASSERT_EQ(fragen.size(), 3);
        EXPECT_TRUE(fragen[0].contains("\r\nName01, Kim\r\n\r\nNote Mathematik: Zentraldatei „4“, Klassenleiter „3“\r\n"
                                       "Bemerkungstext 1: Zentraldatei „Bisher“, Klassenleiter „Vom Laptop“\r\n\r\n"))
            << fragen[0].toStdString();
        EXPECT_TRUE(fragen[1].contains("\r\nName02, Kim\r\n\r\nGeburtsort: Zentraldatei „Zentralstadt“, Klassenleiter „Lehrerstadt“\r\n\r\n"))
            << fragen[1].toStdString();
        EXPECT_TRUE(fragen[2].contains("\r\nName03, Kim\r\n\r\nGeburtsort: Zentraldatei „Lindenau“, Klassenleiter „Lehrerstadt“\r\n\r\n"))
            << fragen[2].toStdString();
        for (const QString& f : fragen)
            for (const char* nie : {"Note im", "Sportbefreiung", "Bausteine"})
                EXPECT_FALSE(f.contains(nie)) << f.toStdString();
        // Name01 whole from the laptop (the central grade replaced, kept in the backup folder),
        // Name02 the central version, Name03 the laptop's.
        EXPECT_EQ(note.gezeigt(*this, 1), note.ausgegeben);
        EXPECT_EQ(bemerkung.gezeigt(*this, 1), bemerkung.lehrerWert);
        EXPECT_EQ(ort.gezeigt(*this, 2), ort.zentralWert);
        EXPECT_EQ(ort.gezeigt(*this, 3), ort.lehrerWert);
        const QString schluss = dlg->lastMessage().text;
        EXPECT_TRUE(schluss.contains("\r\nAusgangsstand nicht bekannt, Fassung des Klassenleiters gewählt: Name01, Kim; Name03, Kim\r\n"
                                     "Ausgangsstand nicht bekannt, Fassung der Zentraldatei gewählt: Name02, Kim\r\n"))
            << schluss.toStdString();
        for (const char* nie : {"Nur in der Zentraldatei", "Aus den Daten des Klassenleiters"})
            EXPECT_FALSE(schluss.contains(nie)) << schluss.toStdString();
    }
}

// The class's first and last pupils with remark files changed on the laptop (one rewritten, one
// new): their remarks come back, whether the teacher alone changed them or the centre changed
// something else of them meanwhile.
TEST_F(Zusammenfuehren, TheFirstAndLastPupilsRemarksComeBack)
{
    for (bool zentralGeaendert : {false, true}) {
        SCOPED_TRACE(zentralGeaendert ? "merged with a central change" : "the teacher's alone");
        beginnen(5, false);
        if (HasFatalFailure())
            return;
        const Feld& note = felder()[1];
        for (int pos : {1, 5}) {
            speichern(lehrer, pos, [&] {
                schreiben(datei(lehrer, pos), "{\\rtf1 Neu vom Laptop}");
                schreiben(lehrer + QStringLiteral("J_5a_%1_%2_2.RTF").arg(pos).arg(familienname(pos)), "{\\rtf1 Zweites Feld}");
            });
            if (zentralGeaendert)
                speichern(daten, pos, [&] { note.setzen(*this, daten, pos, false); });
        }
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        dlg->clear();
        ASSERT_TRUE(KlasseEinlesen(g, lehrer)) << dlg->lastMessage().text.toStdString();
        for (const MessageRequest& m : dlg->messages())
            EXPECT_NE(m.icon, MsgIcon::Question) << m.text.toStdString();
        for (int pos : {1, 5}) {
            SCOPED_TRACE(pos);
            EXPECT_EQ(lesen(datei(daten, pos)), "{\\rtf1 Neu vom Laptop}");
            EXPECT_EQ(lesen(daten + QStringLiteral("J_5a_%1_%2_2.RTF").arg(pos).arg(familienname(pos))), "{\\rtf1 Zweites Feld}");
            EXPECT_EQ(note.gezeigt(*this, pos), zentralGeaendert ? note.zentralWert : note.ausgegeben);
        }
        for (int pos = 2; pos <= 4; ++pos)
            EXPECT_EQ(lesen(datei(daten, pos)), "{\\rtf1 Bisher}");
    }
}

// A laptop whose share writes names decomposed ("Mu\u0308ller") gives back the remark file
// of a pupil whose family name has an umlaut under that spelling: it is the same file as the
// centre's composed one, so the teacher's text replaces it, and no second spelling stays.
TEST_F(Zusammenfuehren, ARemarkFileSpelledDecomposedIsThePupilsOwn)
{
    eigeneFamiliennamen[2] = QString::fromUtf8("M\u00fcller");
    beginnen(3, false);
    if (HasFatalFailure())
        return;
    const QString zusammengesetzt = datei(lehrer, 2);
    const QString zerlegt = zusammengesetzt.normalized(QString::NormalizationForm_D);
    ASSERT_NE(zerlegt, zusammengesetzt);
    speichern(lehrer, 2, [&] {
        ASSERT_TRUE(QFile::remove(zusammengesetzt));
        schreiben(zerlegt, "{\\rtf1 Neu vom Laptop}");
    });
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    dlg->clear();
    ASSERT_TRUE(KlasseEinlesen(g, lehrer)) << dlg->lastMessage().text.toStdString();
    QStringList seine;
    for (const QString& n : QDir(daten).entryList(QDir::Files))
        if (NamensForm(n) == NamensForm(QFileInfo(datei(daten, 2)).fileName()))
            seine << n;
    ASSERT_EQ(seine.size(), 1) << seine.join(u' ').toStdString();
    EXPECT_EQ(lesen(daten + seine.first()), "{\\rtf1 Neu vom Laptop}");
    EXPECT_EQ(lesen(datei(daten, 1)), "{\\rtf1 Bisher}");
}

// The teacher's laptop made three ways after the centre handed out class 5a: from the class
// archive, as a copy of the whole data folder, or as another data set holding the same class.
// On each the teacher changes some pupils (a pupil's record and remark file, as her save writes
// them), the centre others, both some; the class is exported from the laptop and read back.
// Only the laptop from the class archive carries a starting state the centre recorded: there a
// side's change comes in or stays without a question, and only a field both changed differently
// is asked about. From the copy and the other data set the starting state is not known: every
// pupil whose versions differ is asked about, naming what differs with both values, and comes
// whole from the side chosen. No message says a side changed a pupil it did not change, and no
// change is lost that the coordinator did not choose against.
TEST_F(Zusammenfuehren, OnlyAStartingStateTheCentreRecordedDecidesWhoChangedAPupil)
{
    enum Laptop { AusArchiv, Kopie, AndererDatensatz };
    const char* laptopNamen[] = {"from the class archive", "a copy of the data folder", "another data set"};
    const Feld& ort = felder()[0];
    const Feld& note = felder()[1];
    const Feld& bemerkung = felder()[3];
    struct Zeile {
        const char* was;
        QList<const Feld*> lehrer, zentrale; // the fields each side changes
        bool gleicherWert = false;           // both write the teacher's value
        MsgAnswer antwort;                   // to his question, where one comes
    };
    const QList<Zeile> zeilen = {
        {"neither", {}, {}, false, MsgAnswer::Ok},
        {"teacher: record and remark file", {&ort, &bemerkung}, {}, false, MsgAnswer::Yes},
        {"centre: a grade", {}, {&note}, false, MsgAnswer::No},
        {"each side another field", {&bemerkung}, {&ort}, false, MsgAnswer::Yes},
        {"both the same field differently", {&ort}, {&ort}, false, MsgAnswer::No},
        {"both the same field alike", {&ort}, {&ort}, true, MsgAnswer::Ok},
    };
    const int n = int(zeilen.size());
    const QString zurueck = tmp.filePath("zurueck/");
    for (Laptop art : {AusArchiv, Kopie, AndererDatensatz}) {
        SCOPED_TRACE(laptopNamen[art]);
        beginnen(n, true);
        if (HasFatalFailure())
            return;
        // The laptop's data folder.
        const QString laptop = art == AusArchiv ? lehrer : tmp.filePath(art == Kopie ? "kopie/" : "anderer/");
        if (art != AusArchiv) {
            QDir(laptop).removeRecursively();
            QDir().mkpath(laptop);
        }
        if (art == Kopie) {
            for (const QFileInfo& fi : QDir(daten).entryInfoList(QDir::Files))
                if (!IstVerwaltungsdatei(fi.fileName()))
                    ASSERT_TRUE(QFile::copy(fi.absoluteFilePath(), laptop + fi.fileName()));
        } else if (art == AndererDatensatz) {
            datensatzBauen(laptop, n, true);
            if (HasFatalFailure())
                return;
        }
        QList<MsgAnswer> erwarteteFragen;
        for (int k = 0; k < n; ++k) {
            const Zeile& z = zeilen[k];
            const int pos = k + 1;
            if (!z.lehrer.isEmpty())
                speichern(laptop, pos, [&] {
                    for (const Feld* f : z.lehrer)
                        f->setzen(*this, laptop, pos, true);
                });
            for (const Feld* f : z.zentrale) {
                const auto aendern = [&] { f->setzen(*this, daten, pos, z.gleicherWert); };
                if (f == &ort)
                    aendern();
                else
                    speichern(daten, pos, aendern);
            }
        }
        // The class exported from the laptop, as its program does it.
        KlassenAuszug a;
        laptopAusgeben(laptop, g.PrgPfad, zurueck, a);
        if (HasFatalFailure())
            return;
        const bool bekannt = art == AusArchiv;
        // Only the laptop made from the class archive hands on what it received; the others
        // determined the starting state themselves.
        EXPECT_EQ(lesen(zurueck + "AUSZUG.SUM").mid(41, 5), bekannt ? "WEITE" : "EIGEN");

        // The questions that come: with a known starting state only for a field both changed
        // differently; without one for every pupil whose versions differ.
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        dlg->clear();
        QList<int> gefragt;
        for (int k = 0; k < n; ++k) {
            const Zeile& z = zeilen[k];
            const bool verschieden = !(z.lehrer.isEmpty() && z.zentrale.isEmpty()) && !z.gleicherWert;
            const bool beideGleichesFeld = !z.lehrer.isEmpty() && z.lehrer == z.zentrale;
            if (bekannt ? beideGleichesFeld && !z.gleicherWert : verschieden) {
                gefragt << k;
                dlg->answerMessage(z.antwort);
            }
        }
        ASSERT_TRUE(KlasseEinlesen(g, zurueck)) << dlg->lastMessage().text.toStdString();
        QList<MessageRequest> fragen;
        for (const MessageRequest& m : dlg->messages())
            if (m.buttons == MsgButtons::YesNoCancel)
                fragen << m;
        ASSERT_EQ(fragen.size(), gefragt.size());
        for (int i = 0; i < fragen.size(); ++i) {
            const MessageRequest& m = fragen[i];
            const Zeile& z = zeilen[gefragt[i]];
            const int pos = gefragt[i] + 1;
            SCOPED_TRACE(z.was);
            EXPECT_EQ(m.defaultButton, 3);
            EXPECT_EQ(m.captions.value(2), "Abbrechen");
            EXPECT_EQ(m.icon, bekannt ? MsgIcon::Question : MsgIcon::Warning);
            // Each field that differs, with both values, and nothing else.
            QStringList werte;
            for (const Feld& f : felder()) {
                if (!z.lehrer.contains(&f) && !z.zentrale.contains(&f))
                    continue;
                const QString zent = z.zentrale.contains(&f) ? f.zentralFrage : f.ausgegeben.contains("rtf1") ? "Bisher" : f.ausgegeben;
                const QString lehr = z.lehrer.contains(&f) ? f.lehrerFrage : f.ausgegeben.contains("rtf1") ? "Bisher" : f.ausgegeben;
                werte << QString(f.name) + ": Zentraldatei " + gesetzt(zent) + ", Klassenleiter " + gesetzt(lehr);
            }
            EXPECT_TRUE(m.text.contains("\r\n" + name(pos) + "\r\n\r\n" + werte.join("\r\n") + "\r\n\r\n")) << m.text.toStdString();
            if (!bekannt) {
                EXPECT_TRUE(m.text.contains("ist nicht bekannt, mit welchem Stand die Schüler ausgegeben wurden (AUSZUG.SUM: diese "
                                            "Zentraldatei hat die Ausgabe, die sie nennt, nicht vermerkt; geschrieben hat sie "
                                            "ein Datenbestand, der keine mit der Klasse erhaltenen Prüfsummen hatte)."))
                    << m.text.toStdString();
            }
        }
        // The closing message: a side named as having changed a pupil only where the recorded
        // starting state shows it.
        const QStringList schluss = dlg->lastMessage().text.split("\r\n");
        auto zeileMit = [&schluss](const QString& anfang) {
            for (const QString& l : schluss)
                if (l.startsWith(anfang))
                    return l;
            return QString();
        };
        if (bekannt) {
            EXPECT_EQ(zeileMit("Aus den Daten"), "Aus den Daten des Klassenleiters übernommen: " + name(2));
            EXPECT_EQ(zeileMit("Nur in der Zentraldatei"),
                      "Nur in der Zentraldatei geändert, Fassung der Zentraldatei belassen: " + name(3));
            EXPECT_EQ(zeileMit(name(4)), name(4) + ": zusammengeführt – vom Klassenleiter Bemerkungstext 1; aus der Zentraldatei "
                                                   "Geburtsort");
            EXPECT_EQ(zeileMit(name(5)), name(5) + ": Fassung der Zentraldatei gewählt für Geburtsort");
            EXPECT_EQ(zeileMit("Ausgangsstand nicht bekannt"), QString());
        } else {
            EXPECT_EQ(zeileMit("Ausgangsstand nicht bekannt, Fassung des Klassenleiters gewählt: "),
                      "Ausgangsstand nicht bekannt, Fassung des Klassenleiters gewählt: " + name(2) + "; " + name(4));
            EXPECT_EQ(zeileMit("Ausgangsstand nicht bekannt, Fassung der Zentraldatei gewählt: "),
                      "Ausgangsstand nicht bekannt, Fassung der Zentraldatei gewählt: " + name(3) + "; " + name(5));
            for (const char* nie : {"Aus den Daten", "Nur in der Zentraldatei", "Auf beiden Seiten geändert"})
                EXPECT_EQ(zeileMit(nie), QString()) << nie;
        }
        EXPECT_EQ(zeileMit("Auf beiden Seiten gleich: "), "Auf beiden Seiten gleich: 2 Schüler");
        // What the central data set shows of each pupil: every change of the side that changed
        // it, where a side is known to have; else the version chosen, whole.
        for (int k = 0; k < n; ++k) {
            const Zeile& z = zeilen[k];
            const int pos = k + 1;
            for (const Feld* f : {&ort, &note, &bemerkung}) {
                const bool lehrerGeaendert = z.lehrer.contains(f), zentralGeaendert = z.zentrale.contains(f);
                QString erwartet = zentralGeaendert ? (z.gleicherWert ? f->lehrerWert : f->zentralWert) : f->ausgegeben;
                const bool vomLehrer = bekannt ? lehrerGeaendert && !(zentralGeaendert && z.antwort == MsgAnswer::No)
                                               : z.antwort == MsgAnswer::Yes;
                if (vomLehrer)
                    erwartet = lehrerGeaendert ? f->lehrerWert : f->ausgegeben;
                EXPECT_EQ(f->gezeigt(*this, pos), erwartet) << name(pos).toStdString() << " (" << z.was << "): " << f->name;
            }
        }
    }
}

// The fourth compulsory-elective row's code lies on positions 47-49 of the report data, whose
// 48 and 49 are the dyslexia and reading-weakness flags, set only by "1". A code typed over
// the unset flags ("0" -> "T") is a change of the row, not of a flag; an unset flag written as
// a blank is no change; a central flag and the teacher's rows merge like other parts, the code
// coming whole with its characters in the flags' positions. Only where the teacher's code and a
// flag the centre set would need the same byte is the coordinator asked.
TEST_F(Zusammenfuehren, TheFourthElectivesCodeBesideTheFlagsIsComparedAsShown)
{
    using S = SchuelerSatz;
    // Characters of the report data from position `pos` on, in `ordner`'s record `nr`.
    auto setzen = [](const QString& ordner, int nr, int pos, const QByteArray& zeichen) {
        feldSetzen(ordner, nr, [&](S& s) {
            QByteArray zd = s.bytes(S::ZEUGNISDATEN);
            zd.replace(pos - 1, zeichen.size(), zeichen);
            s.setBytes(S::ZEUGNISDATEN, zd);
        });
    };
    struct Zeile {
        const char* was;
        std::function<void(Zusammenfuehren& t, int nr)> lehrerAendert, zentraleAendert;
        QStringList gefragt; // the question's lines; none: no question
        MsgAnswer antwort;
        QByteArray danach;   // positions 35-50 of the central record afterwards
        QString schluss;     // his line of the closing message
    };
    const QByteArray leer = QByteArray(12, ' ') + " 00 "; // as the record was handed out
    const QList<Zeile> zeilen = {
        {"a code typed over the unset flags", [&](Zusammenfuehren& t, int nr) { setzen(t.lehrer, nr, 47, "ETH"); }, {}, {},
         MsgAnswer::Ok, QByteArray(12, ' ') + "ETH ", "Aus den Daten des Klassenleiters übernommen: "},
        {"the code, and another field centrally", [&](Zusammenfuehren& t, int nr) { setzen(t.lehrer, nr, 47, "ETH"); },
         [&](Zusammenfuehren& t, int nr) { felder()[0].setzen(t, t.daten, nr, false); }, {}, MsgAnswer::Ok,
         QByteArray(12, ' ') + "ETH ", ": zusammengeführt – vom Klassenleiter Noten der Wahlpflichtfächer; aus der Zentraldatei Geburtsort"},
        {"the code, and the dyslexia flag set centrally: the teacher's", [&](Zusammenfuehren& t, int nr) { setzen(t.lehrer, nr, 47, "ETH"); },
         [&](Zusammenfuehren& t, int nr) { setzen(t.daten, nr, 48, "1"); },
         {"Noten der Wahlpflichtfächer: Zentraldatei (leer), Klassenleiter „ETH“",
          "Legasthenie/LRS: Zentraldatei „Legasthenie“, Klassenleiter „keines“"},
         MsgAnswer::Yes, QByteArray(12, ' ') + "ETH ", ": Fassung des Klassenleiters gewählt für Noten der Wahlpflichtfächer, Legasthenie/LRS"},
        {"the code, and the dyslexia flag set centrally: the centre's", [&](Zusammenfuehren& t, int nr) { setzen(t.lehrer, nr, 47, "ETH"); },
         [&](Zusammenfuehren& t, int nr) { setzen(t.daten, nr, 48, "1"); },
         {"Noten der Wahlpflichtfächer: Zentraldatei (leer), Klassenleiter „ETH“",
          "Legasthenie/LRS: Zentraldatei „Legasthenie“, Klassenleiter „keines“"},
         MsgAnswer::No, QByteArray(12, ' ') + " 10 ", ": Fassung der Zentraldatei gewählt für Noten der Wahlpflichtfächer, Legasthenie/LRS"},
        {"an unset flag written as a blank", [&](Zusammenfuehren& t, int nr) { setzen(t.lehrer, nr, 48, " "); }, {}, {}, MsgAnswer::Ok,
         leer, QString()},
        {"the reading-weakness flag centrally, a first-row grade on the laptop",
         [&](Zusammenfuehren& t, int nr) { setzen(t.lehrer, nr, 35, "Ku 2"); }, [&](Zusammenfuehren& t, int nr) { setzen(t.daten, nr, 49, "1"); },
         {}, MsgAnswer::Ok, "Ku 2" + QByteArray(8, ' ') + " 01 ",
         ": zusammengeführt – vom Klassenleiter Noten der Wahlpflichtfächer; aus der Zentraldatei Legasthenie/LRS"},
    };
    beginnen(int(zeilen.size()), true);
    if (HasFatalFailure())
        return;
    for (int k = 0; k < zeilen.size(); ++k) {
        ASSERT_EQ(zentral(k + 1).bytes(S::ZEUGNISDATEN).mid(34, 16), leer);
        zeilen[k].lehrerAendert(*this, k + 1);
        if (zeilen[k].zentraleAendert)
            zeilen[k].zentraleAendert(*this, k + 1);
    }
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    dlg->clear();
    for (const Zeile& z : zeilen)
        if (!z.gefragt.isEmpty())
            dlg->answerMessage(z.antwort);
    ASSERT_TRUE(KlasseEinlesen(g, lehrer)) << dlg->lastMessage().text.toStdString();
    const QStringList fragen = fragenTexte(dlg->messages());
    const QStringList schluss = dlg->lastMessage().text.split("\r\n");
    int frage = 0;
    for (int k = 0; k < zeilen.size(); ++k) {
        const Zeile& z = zeilen[k];
        SCOPED_TRACE(z.was);
        if (!z.gefragt.isEmpty()) {
            ASSERT_LT(frage, fragen.size());
            const QString& f = fragen[frage++];
            EXPECT_TRUE(f.contains("\r\n" + name(k + 1) + "\r\n\r\n" + z.gefragt.join("\r\n") + "\r\n\r\n")) << f.toStdString();
        }
        EXPECT_EQ(zentral(k + 1).bytes(S::ZEUGNISDATEN).mid(34, 16), z.danach);
        // A flag is named only where it differs as shown.
        bool genannt = false;
        for (const QString& l : schluss)
            if (l.contains(name(k + 1))) {
                genannt = true;
                EXPECT_TRUE(z.schluss.startsWith(':') ? l == name(k + 1) + z.schluss : l.startsWith(z.schluss)) << l.toStdString();
            }
        EXPECT_EQ(genannt, !z.schluss.isEmpty());
    }
    EXPECT_EQ(frage, fragen.size());
    for (const MessageRequest& m : dlg->messages())
        if (m.icon != MsgIcon::Question)
            for (const QString& l : m.text.split("\r\n"))
                if (l.contains("Legasthenie") || l.contains("Lese-Rechtschreib"))
                    EXPECT_TRUE(l.contains(name(3)) || l.contains(name(4)) || l.contains(name(6))) << l.toStdString();
    EXPECT_TRUE(dlg->lastMessage().text.contains("\r\nAuf beiden Seiten gleich: 1 Schüler")) << dlg->lastMessage().text.toStdString();
}

namespace {

// What a side's program does to a pupil: `mitKursfeld` where the school's course field names
// the fourth compulsory-elective row.
using Schritt = std::function<void(SchuelerSatz& s, bool mitKursfeld)>;

void zdZeichen(SchuelerSatz& s, int pos, char c)
{
    QByteArray zd = s.bytes(SchuelerSatz::ZEUGNISDATEN);
    zd[pos - 1] = c;
    s.setBytes(SchuelerSatz::ZEUGNISDATEN, zd);
}
// The dyslexia or the reading-weakness flag ticked in the pupil editor, by the fourth row's
// writer; where it refuses, the editor left the record as it was.
const Schritt legasthenie = [](SchuelerSatz& s, bool k) {
    WpflKennzeichenSetzen(s, SchuelerSatz::Z_LEGASTHENIE, true, WpflSchule(k ? QStringLiteral("VS") : QString()));
};
const Schritt lrs = [](SchuelerSatz& s, bool k) {
    WpflKennzeichenSetzen(s, SchuelerSatz::Z_LRS, true, WpflSchule(k ? QStringLiteral("VS") : QString()));
};
// The dyslexia flag as an older version ticked it: its "1" over whatever byte 48 held, the
// second letter of a code too.
const Schritt altesKennzeichen = [](SchuelerSatz& s, bool) { zdZeichen(s, SchuelerSatz::Z_LEGASTHENIE.pos, '1'); };
// The grade of the first compulsory elective changed.
const Schritt ersteNote = [](SchuelerSatz& s, bool) { zdZeichen(s, SchuelerSatz::Z_NOTEN_WPFL.pos + 3, '1'); };
const Schritt geburtsort = [](SchuelerSatz& s, bool) { s.setText(SchuelerSatz::GEBURTSORT, "Zentralstadt"); };
// The course field set in the pupil editor.
const Schritt kursfeldTE = [](SchuelerSatz& s, bool) { s.setText(SchuelerSatz::WAHLPFLICHTF4, "TE "); };

// The compulsory-elective rows and the two flags as a person sees them in the pupil's window.
QMap<QString, QString> wpflGezeigt(const SchuelerSatz& s, bool mitKursfeld)
{
    const QString sechzehn = s.zeugnisdaten(SchuelerSatz::Z_NOTEN_WPFL);
    const WpflKurs kurs(mitKursfeld ? s.text(SchuelerSatz::WAHLPFLICHTF4) : QString());
    QStringList zeilen;
    for (int r = 0; r < WpflZeilenHoechstens; ++r) {
        const WpflZeile z = WpflZeileGelesen(sechzehn, r, kurs);
        zeilen << z.code + QLatin1Char('/') + z.note;
    }
    // A flag is set by "1" alone; the two are one choice.
    const bool l = s.zeugnisdaten(SchuelerSatz::Z_LEGASTHENIE) == QLatin1String("1");
    const bool r = s.zeugnisdaten(SchuelerSatz::Z_LRS) == QLatin1String("1");
    return {{"Noten der Wahlpflichtfächer", zeilen.join(',')},
            {"Legasthenie/LRS", l && r ? "beide" : l ? "Legasthenie" : r ? "LRS" : "keines"}};
}

} // namespace

// The fourth compulsory-elective row, the two flags on the bytes of its code and the course
// field that names it at a Mittelschule or special school, read back at each school type: a
// flag ticked over a whole code (at VS and SVS the row's writer moved the code into the course
// field; at GY and RS it refused), over a code an older version cut, beside a code's free byte,
// on both sides; the coordinator changing a grade of the rows, a flag, another field or
// nothing. What the merged record shows is what the side each part comes from shows (the side
// that changed it, or the answer); a flag over a whole code whose meaning is kept is a change of
// the flag alone, and asks nothing about the rows. Where the centre's rows and the teacher's
// flag cannot stand together (no course field takes the code), or the teacher's course field
// would give the centre's rows another subject, the question says so (with the way both can
// stand) and the answer decides them together. The closing message names each of the rows and
// flags from the side whose version the record holds.
TEST_F(Zusammenfuehren, TheFourthRowAndItsFlagsHoldWhatTheCoordinatorChose)
{
    using S = SchuelerSatz;
    struct Fall {
        const char* schulart;
        const char* was;
        const char* vorher; // bytes 47-50 as handed out, after "Ku 2Tec3    ", the course field blank
        QList<Schritt> lehrer, zentrale;
        MsgAnswer antwort;   // Ok: no question
        QStringList gefragt; // the question's lines naming the parts
        const char* danach;  // bytes 35-50 afterwards
        const char* kursfeld; // WAHLPFLICHTF4 afterwards
        QString schluss;     // his line of the closing message: after his name (":"), else how it begins
        QStringList grund;   // why the question asks about them together: what it says of it
    };
    const QString zusammen = QString::fromUtf8(": zusammengeführt – ");
    const QStringList gekuerztGefragt = {
        QString::fromUtf8("Noten der Wahlpflichtfächer: Zentraldatei „Ku 1, Tec 3, WIK“, Klassenleiter „Ku 2, Tec 3, W“"),
        QString::fromUtf8("Legasthenie/LRS: Zentraldatei „keines“, Klassenleiter „Legasthenie“")};
    // The centre's rows with a code whole on the flag's byte, and the teacher's flag there: the
    // refusal, with the way both can stand.
    const QStringList kennzeichenGrund = {
        QString::fromUtf8("Das Kennzeichen „Legasthenie“ kann nicht gesetzt werden: die vierte Zeile der Wahlpflichtfächer "
                          "hält das Kürzel „WIK“ ganz"),
        QString::fromUtf8("Bitte im Zeugnis-Eingabefenster die vierte Zeile leeren, oder, soll „WIK“ statt des Fachs")};
    const QString vomLehrer = QString::fromUtf8("Aus den Daten des Klassenleiters übernommen: ");
    const QString nurZentral = QString::fromUtf8("Nur in der Zentraldatei geändert, Fassung der Zentraldatei belassen: ");
    const QList<Fall> faelle = {
        {"VS", "flag over a whole code", "WIK ", {legasthenie}, {}, MsgAnswer::Ok, {}, "Ku 2Tec3    W10 ", "WIK", vomLehrer},
        {"VS", "flag over a whole code, a grade centrally", "WIK ", {legasthenie}, {ersteNote}, MsgAnswer::Ok, {},
         "Ku 1Tec3    W10 ", "WIK",
         zusammen + QString::fromUtf8("vom Klassenleiter 4. Wahlpflichtfach, Legasthenie/LRS; aus der Zentraldatei Noten der "
                                      "Wahlpflichtfächer")},
        {"VS", "flag over a cut code", "WIK ", {altesKennzeichen}, {}, MsgAnswer::Ok, {}, "Ku 2Tec3    W1K ", "   ", vomLehrer},
        {"VS", "flag over a cut code, the birthplace centrally", "WIK ", {altesKennzeichen}, {geburtsort}, MsgAnswer::Ok, {},
         "Ku 2Tec3    W1K ", "   ",
         zusammen + QString::fromUtf8("vom Klassenleiter Noten der Wahlpflichtfächer, Legasthenie/LRS; aus der Zentraldatei "
                                      "Geburtsort")},
        {"VS", "flag over a cut code, a grade centrally: the centre's rows", "WIK ", {altesKennzeichen}, {ersteNote},
         MsgAnswer::No, {gekuerztGefragt.first()}, "Ku 1Tec3    W10 ", "WIK",
         zusammen + QString::fromUtf8("vom Klassenleiter Legasthenie/LRS; Fassung der Zentraldatei gewählt für Noten der "
                                      "Wahlpflichtfächer; Kürzel „WIK“ der vierten Zeile für das Kennzeichen ins 4. "
                                      "Wahlpflichtfach übernommen")},
        {"VS", "reading weakness beside a two-letter code, a grade centrally", "TE0 ", {lrs}, {ersteNote}, MsgAnswer::Ok, {},
         "Ku 1Tec3    TE1 ", "   ",
         zusammen + QString::fromUtf8("vom Klassenleiter Legasthenie/LRS; aus der Zentraldatei Noten der "
                                      "Wahlpflichtfächer")},
        {"VS", "the flag on both sides, a grade centrally", "WIK ", {legasthenie}, {legasthenie, ersteNote}, MsgAnswer::Ok,
         {}, "Ku 1Tec3    W10 ", "WIK", nurZentral},
        {"VS", "reading weakness centrally over a whole code, a grade on the laptop", "WIK ", {ersteNote}, {lrs},
         MsgAnswer::Ok, {}, "Ku 1Tec3    W01 ", "WIK",
         zusammen + QString::fromUtf8("vom Klassenleiter Noten der Wahlpflichtfächer; aus der Zentraldatei 4. "
                                      "Wahlpflichtfach, Legasthenie/LRS")},
        {"VS", "the course field changed on the laptop, a grade centrally: the centre's", "T00 ", {kursfeldTE}, {ersteNote},
         MsgAnswer::No,
         {QString::fromUtf8("4. Wahlpflichtfach: Zentraldatei (leer), Klassenleiter „TE“"),
          QString::fromUtf8("Noten der Wahlpflichtfächer: Zentraldatei „Ku 1, Tec 3, T“, Klassenleiter „Ku 2, Tec 3, TE“")},
         "Ku 1Tec3    T00 ", "   ",
         QString::fromUtf8(": Fassung der Zentraldatei gewählt für 4. Wahlpflichtfach, Noten der Wahlpflichtfächer"),
         {QString::fromUtf8("und das 4. Wahlpflichtfach der Unterrichtsdaten nennt ihr Fach"),
          QString::fromUtf8("Neben dem 4. Wahlpflichtfach der Unterrichtsdaten (WAHLPFLICHTF4) der anderen Seite zeigen die "
                            "Wahlpflichtfächer „Ku 1, Tec 3, TE“.")}},
        {"SVS", "flag over a whole code, a grade centrally", "TE0 ", {legasthenie}, {ersteNote}, MsgAnswer::Ok, {},
         "Ku 1Tec3    T10 ", "TE ",
         zusammen + QString::fromUtf8("vom Klassenleiter 4. Wahlpflichtfach, Legasthenie/LRS; aus der Zentraldatei Noten der "
                                      "Wahlpflichtfächer")},
        {"SVS", "flag over a cut code, the birthplace centrally", "WIK ", {altesKennzeichen}, {geburtsort}, MsgAnswer::Ok, {},
         "Ku 2Tec3    W1K ", "   ",
         zusammen + QString::fromUtf8("vom Klassenleiter Noten der Wahlpflichtfächer, Legasthenie/LRS; aus der Zentraldatei "
                                      "Geburtsort")},
        {"GY", "flag over a whole code refused on the laptop, a grade centrally", "WIK ", {legasthenie}, {ersteNote},
         MsgAnswer::Ok, {}, "Ku 1Tec3    WIK ", "   ", nurZentral},
        {"GY", "flag over a cut code", "WIK ", {altesKennzeichen}, {}, MsgAnswer::Ok, {}, "Ku 2Tec3    W1K ", "   ", vomLehrer},
        {"GY", "flag over a cut code, the birthplace centrally", "WIK ", {altesKennzeichen}, {geburtsort}, MsgAnswer::Ok, {},
         "Ku 2Tec3    W1K ", "   ",
         zusammen + QString::fromUtf8("vom Klassenleiter Noten der Wahlpflichtfächer, Legasthenie/LRS; aus der Zentraldatei "
                                      "Geburtsort")},
        {"GY", "flag over a cut code, a grade centrally: the centre's", "WIK ", {altesKennzeichen}, {ersteNote},
         MsgAnswer::No, gekuerztGefragt, "Ku 1Tec3    WIK ", "   ",
         QString::fromUtf8(": Fassung der Zentraldatei gewählt für Noten der Wahlpflichtfächer, Legasthenie/LRS"), kennzeichenGrund},
        {"GY", "flag over a cut code, a grade centrally: the teacher's", "WIK ", {altesKennzeichen}, {ersteNote},
         MsgAnswer::Yes, gekuerztGefragt, "Ku 2Tec3    W1K ", "   ",
         QString::fromUtf8(": Fassung des Klassenleiters gewählt für Noten der Wahlpflichtfächer, Legasthenie/LRS"), kennzeichenGrund},
        {"GY", "reading weakness beside a two-letter code, a grade centrally", "TE0 ", {lrs}, {ersteNote}, MsgAnswer::Ok, {},
         "Ku 1Tec3    TE1 ", "   ",
         zusammen + QString::fromUtf8("vom Klassenleiter Legasthenie/LRS; aus der Zentraldatei Noten der "
                                      "Wahlpflichtfächer")},
        {"GY", "reading weakness centrally beside a two-letter code, a grade on the laptop", "TE0 ", {ersteNote}, {lrs},
         MsgAnswer::Ok, {}, "Ku 1Tec3    TE1 ", "   ",
         zusammen + QString::fromUtf8("vom Klassenleiter Noten der Wahlpflichtfächer; aus der Zentraldatei "
                                      "Legasthenie/LRS")},
        {"RS", "flag over a cut code, the birthplace centrally", "WIK ", {altesKennzeichen}, {geburtsort}, MsgAnswer::Ok, {},
         "Ku 2Tec3    W1K ", "   ",
         zusammen + QString::fromUtf8("vom Klassenleiter Noten der Wahlpflichtfächer, Legasthenie/LRS; aus der Zentraldatei "
                                      "Geburtsort")},
        {"RS", "flag over a cut code, a grade centrally: the teacher's", "WIK ", {altesKennzeichen}, {ersteNote},
         MsgAnswer::Yes, gekuerztGefragt, "Ku 2Tec3    W1K ", "   ",
         QString::fromUtf8(": Fassung des Klassenleiters gewählt für Noten der Wahlpflichtfächer, Legasthenie/LRS"), kennzeichenGrund},
        {"RS", "the old flag on both sides, the birthplace centrally", "WIK ", {altesKennzeichen},
         {altesKennzeichen, geburtsort}, MsgAnswer::Ok, {}, "Ku 2Tec3    W1K ", "   ", nurZentral},
    };
    for (const char* art : {"VS", "SVS", "GY", "RS"}) {
        SCOPED_TRACE(art);
        QList<Fall> hier;
        for (const Fall& f : faelle)
            if (QLatin1String(f.schulart) == QLatin1String(art))
                hier << f;
        schulart = QLatin1String(art);
        const bool mitKursfeld = WpflKursfeldNenntViertes(schulart);
        beginnen(int(hier.size()), true, [&] {
            for (int k = 0; k < hier.size(); ++k)
                KlasseZurueck::satzAendern(daten, k + 1, [&](S& s) {
                    s.setZeugnisdaten(S::Z_NOTEN_WPFL, QStringLiteral("Ku 2Tec3    ") + QLatin1String(hier[k].vorher));
                    s.setText(S::WAHLPFLICHTF4, QStringLiteral("   "));
                });
        });
        if (HasFatalFailure())
            return;
        QList<S> lehrerSaetze, zentralSaetze;
        for (int k = 0; k < hier.size(); ++k) {
            for (const auto& [ordner, schritte] : {std::pair{lehrer, hier[k].lehrer}, std::pair{daten, hier[k].zentrale}})
                KlasseZurueck::satzAendern(ordner, k + 1, [&](S& s) {
                    for (const Schritt& schritt : schritte)
                        schritt(s, mitKursfeld);
                });
            lehrerSaetze << satz(lesen(lehrer + "DZSN.DAT").mid(k * 653, 653));
            zentralSaetze << zentral(k + 1);
        }
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        dlg->clear();
        for (const Fall& f : hier)
            if (f.antwort != MsgAnswer::Ok)
                dlg->answerMessage(f.antwort);
        ASSERT_TRUE(KlasseEinlesen(g, lehrer)) << dlg->lastMessage().text.toStdString();
        const QStringList fragen = fragenTexte(dlg->messages());
        const QStringList schluss = dlg->lastMessage().text.split("\r\n");
        int frage = 0;
        for (int k = 0; k < hier.size(); ++k) {
            const Fall& f = hier[k];
            SCOPED_TRACE(f.was);
            const S s = zentral(k + 1);
            EXPECT_EQ(s.bytes(S::ZEUGNISDATEN).mid(34, 16), QByteArray(f.danach));
            EXPECT_EQ(s.text(S::WAHLPFLICHTF4), QLatin1String(f.kursfeld));
            if (f.antwort != MsgAnswer::Ok) {
                ASSERT_LT(frage, fragen.size());
                const QString& text = fragen[frage++];
                EXPECT_TRUE(text.contains("\r\n" + name(k + 1) + "\r\n\r\n" + f.gefragt.join("\r\n") + "\r\n\r\n"))
                    << text.toStdString();
                // Where the centre's rows and the teacher's flag cannot stand together, the question
                // says so before the choice, with the way both can stand.
                EXPECT_EQ(text.contains(QString::fromUtf8("daher kommen sie zusammen von einer Seite:")), !f.grund.isEmpty())
                    << text.toStdString();
                for (const QString& g : f.grund)
                    EXPECT_TRUE(text.contains(g)) << text.toStdString();
            }
            // His line of the closing message.
            QString zeile;
            for (const QString& l : schluss)
                if (l.contains(name(k + 1)))
                    zeile = l;
            EXPECT_TRUE(f.schluss.startsWith(':') ? zeile == name(k + 1) + f.schluss : zeile.startsWith(f.schluss))
                << zeile.toStdString();
            // Each of the rows and flags the message names as a side's is shown as that side shows
            // it; one it does not name is shown alike on both sides and in the record.
            const QMap<QString, QString> gezeigt = wpflGezeigt(s, mitKursfeld), lehrerGezeigt = wpflGezeigt(lehrerSaetze[k], mitKursfeld),
                                         zentralGezeigt = wpflGezeigt(zentralSaetze[k], mitKursfeld);
            QStringList teile = zeile.mid(zeile.indexOf(": ") + 2).split("; ");
            for (auto it = gezeigt.cbegin(); it != gezeigt.cend(); ++it) {
                SCOPED_TRACE(it.key().toStdString());
                std::optional<bool> vomKlassenleiter;
                if (zeile.startsWith(vomLehrer) || zeile.startsWith(nurZentral))
                    vomKlassenleiter = zeile.startsWith(vomLehrer);
                for (const QString& t : std::as_const(teile))
                    if (t.contains(it.key()))
                        vomKlassenleiter = t.contains("Klassenleiter");
                if (vomKlassenleiter)
                    EXPECT_EQ(it.value(), (*vomKlassenleiter ? lehrerGezeigt : zentralGezeigt).value(it.key()));
                else
                    EXPECT_TRUE(it.value() == lehrerGezeigt.value(it.key()) && it.value() == zentralGezeigt.value(it.key()))
                        << it.value().toStdString();
            }
        }
        EXPECT_EQ(frage, fragen.size());
    }
}

// "Abbrechen", the default of each question, reads nothing, at the second of two questions as
// at the first, and says so.
TEST_F(KlasseZurueck, CancellingTheQuestionOnCentralChangesReadsNothing)
{
    const QMap<QString, QByteArray> ausgangslage = stand(daten);
    for (int abgebrochen : {1, 2}) {
        SCOPED_TRACE(abgebrochen);
        neuBeginnen(ausgangslage);
        if (HasFatalFailure())
            return;
        aendern(2, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Lehrerstadt"); });
        zentralAendern(4, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Zentralstadt"); });
        aendern(3, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Meierdorf"); });
        zentralAendern(5, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Meierstadt"); });
        aendern(1, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Zanderhausen"); });
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        const QMap<QString, QByteArray> vorher = stand(daten);
        dlg->clear();
        if (abgebrochen == 2)
            dlg->answerMessage(MsgAnswer::Yes);
        EXPECT_FALSE(KlasseEinlesen(g, lehrer)); // the question's default is Abbrechen
        const QList<MessageRequest> m = dlg->messages();
        ASSERT_EQ(m.size(), abgebrochen + 1);
        EXPECT_EQ(m[abgebrochen - 1].captions.value(2), "Abbrechen");
        EXPECT_EQ(m[abgebrochen - 1].defaultButton, 3);
        EXPECT_EQ(m.last().text, "Das Einlesen der Klasse 5a wurde abgebrochen.\r\nEs wurde nichts eingelesen.");
        EXPECT_EQ(m.last().icon, MsgIcon::Information);
        EXPECT_EQ(stand(daten), vorher);
        EXPECT_TRUE(QDir(daten).entryList({"Einlesen_*"}, QDir::Dirs).isEmpty());
    }
}

// Without a starting state this data set recorded (no checksums, checksums it cannot use, or
// of an export it did not record) each pupil whose versions differ is asked about: the warning
// says why the starting state is not known, without guessing how that came about, names what
// differs of him with both values, and offers "Abbrechen", its default, beside each version.
// Cancelled, nothing changes; the central version chosen, nothing is replaced; the teacher's,
// he comes whole from the returned data: the central change to his record is gone, and so is
// the central remark file the teacher never had, both kept in the backup folder.
TEST_F(KlasseZurueck, WithoutUsableChecksumsTheWarningLetsTheUserCancelOrReadEveryPupilWhole)
{
    const QString vermerke = daten + "AUSZUEGE.TXT";
    // The first line of the returned AUSZUG.SUM replaced by `kopf`.
    const auto kopfErsetzen = [](const QString& p, const QString& kopf) {
        QStringList z = TextZeilenLesen(lesen(p));
        ASSERT_TRUE(z.value(0).startsWith("AUSGABE;"));
        if (kopf.isEmpty())
            z.removeFirst();
        else
            z[0] = kopf;
        schreiben(p, TextZeilen(z));
    };
    const struct {
        const char* was;
        std::function<void(KlasseZurueck& t, const QString& pfad)> stand; // the returned AUSZUG.SUM
        const char* grund;
    } faelle[] = {
        {"no file", [](KlasseZurueck&, const QString& p) { QFile::remove(p); }, "sie fehlt"},
        {"damaged file", [](KlasseZurueck&, const QString& p) { schreiben(p, "5002;kaputt\r\n"); }, "nicht die Form einer Prüfsumme"},
        {"larger than its pupils can need",
         [](KlasseZurueck&, const QString& p) { schreiben(p, QByteArray(AuszugStandHoechstGroesse(3) + 1, '0')); }, "größer"},
        {"an older program's, naming no export", [&](KlasseZurueck&, const QString& p) { kopfErsetzen(p, QString()); },
         "sie nennt keine Ausgabe, deren Ausgangsstand diese Zentraldatei vermerkt hat)"},
        {"of an export it did not record, made by a data set from its own pupils",
         [&](KlasseZurueck&, const QString& p) { kopfErsetzen(p, AuszugKopfZeile(NeueAuszugKennung(), AuszugHerkunft::Eigen)); },
         "diese Zentraldatei hat die Ausgabe, die sie nennt, nicht vermerkt; geschrieben hat sie ein Datenbestand, der keine "
         "mit der Klasse erhaltenen Prüfsummen hatte)"},
        {"of an export it did not record, handed on",
         [&](KlasseZurueck&, const QString& p) { kopfErsetzen(p, AuszugKopfZeile(NeueAuszugKennung(), AuszugHerkunft::Weitergegeben)); },
         "diese Zentraldatei hat die Ausgabe, die sie nennt, nicht vermerkt)"},
        {"of an export of another class",
         [&](KlasseZurueck& t, const QString& p) {
             // Class 6b handed out and recorded too.
             KlassenQuelle q;
             QString fehler;
             ASSERT_TRUE(KlassenQuelleLesen(t.g, 1, q, &fehler)) << fehler.toStdString();
             ASSERT_EQ(q.klasse.trimmed(), "6b");
             const KlassenAuszug a = KlassenAuszugBauen(q, true);
             ASSERT_TRUE(KlassenAuszugVermerken(t.g, a, QDateTime::currentDateTime(), &fehler)) << fehler.toStdString();
             kopfErsetzen(p, AuszugKopfZeile(a.kennung, AuszugHerkunft::Eigen));
         },
         "diese Zentraldatei hat die Ausgabe, die sie nennt, für die Klasse 6b vermerkt)"},
        {"without a line for a pupil",
         [](KlasseZurueck&, const QString& p) {
             QStringList z = TextZeilenLesen(lesen(p));
             z.removeAt(2);
             schreiben(p, TextZeilen(z));
         },
         "ihre Prüfsummen sind nicht die, die diese Zentraldatei bei der Ausgabe am "},
        {"whose list of exports cannot be read",
         [&](KlasseZurueck&, const QString&) {
             QFile::remove(vermerke);
             QDir().mkpath(vermerke);
         },
         "die Liste der Ausgaben dieser Zentraldatei"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        for (MsgAnswer antwort : {MsgAnswer::Cancel, MsgAnswer::No, MsgAnswer::Yes}) {
            SCOPED_TRACE(int(antwort));
            QDir(vermerke).removeRecursively();
            QDir(lehrer).removeRecursively();
            QDir().mkpath(lehrer);
            for (const QString& o : QDir(daten).entryList({"Einlesen_*"}, QDir::Dirs))
                QDir(daten + o).removeRecursively();
            QFile::remove(daten + "J_5a_2_Adler_2.RTF");
            zentralAendern(4, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, ""); });
            ausgeben();
            ASSERT_TRUE(QFile::exists(lehrer + "AUSZUG.SUM"));
            f.stand(*this, lehrer + "AUSZUG.SUM");
            if (HasFatalFailure())
                return;
            aendern(2, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Lehrerstadt"); });
            zentralAendern(4, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Zentralstadt"); });
            schreiben(daten + "J_5a_2_Adler_2.RTF", "{\\rtf1 Adler zentral}");
            ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
            const QMap<QString, QByteArray> vorher = stand(daten);

            dlg->clear();
            if (antwort != MsgAnswer::Cancel)
                dlg->answerMessage(antwort);
            EXPECT_EQ(KlasseEinlesen(g, lehrer), antwort != MsgAnswer::Cancel) << dlg->lastMessage().text.toStdString();
            ASSERT_EQ(dlg->messages().size(), 2);
            const MessageRequest warnung = dlg->messages()[0];
            EXPECT_EQ(warnung.icon, MsgIcon::Warning);
            EXPECT_TRUE(warnung.text.startsWith("Für die zurückgegebenen Zeugnisdaten der Klasse 5a ist nicht bekannt, mit "
                                                "welchem Stand die Schüler ausgegeben wurden (AUSZUG.SUM: "))
                << warnung.text.toStdString();
            EXPECT_TRUE(warnung.text.contains(f.grund)) << warnung.text.toStdString();
            EXPECT_FALSE(warnung.text.contains("Programmversion")) << warnung.text.toStdString();
            // It names the pupil whose central state differs from the returned one, and what
            // differs with both values; no other pupil.
            EXPECT_TRUE(warnung.text.contains("\r\nSchüler 1 von 1, die in der Zentraldatei anders sind als in den "
                                              "zurückgegebenen Daten:\r\nAdler, Anna\r\n\r\n"
                                              "Geburtsort: Zentraldatei „Zentralstadt“, Klassenleiter „Lehrerstadt“\r\n"
                                              "Bemerkungstext 2: Zentraldatei „Adler zentral“, Klassenleiter kein Text\r\n\r\n"))
                << warnung.text.toStdString();
            for (const char* nie : {"Zander", "Meier"})
                EXPECT_FALSE(warnung.text.contains(nie)) << warnung.text.toStdString();
            EXPECT_EQ(warnung.buttons, MsgButtons::YesNoCancel);
            EXPECT_EQ(warnung.captions,
                      QStringList({"Fassung des Klassenleiters", "Fassung der Zentraldatei", "Abbrechen"}));
            EXPECT_EQ(warnung.defaultButton, 3);
            const QString schluss = dlg->lastMessage().text;
            EXPECT_FALSE(schluss.contains("Nur in der Zentraldatei")) << schluss.toStdString();
            EXPECT_FALSE(schluss.contains("Aus den Daten des Klassenleiters")) << schluss.toStdString();
            if (antwort == MsgAnswer::Cancel) {
                EXPECT_TRUE(schluss.endsWith("Es wurde nichts eingelesen.")) << schluss.toStdString();
                EXPECT_EQ(stand(daten), vorher);
                EXPECT_TRUE(QDir(daten).entryList({"Einlesen_*"}, QDir::Dirs).isEmpty());
                continue;
            }
            if (antwort == MsgAnswer::No) {
                EXPECT_TRUE(schluss.contains("\r\nAusgangsstand nicht bekannt, Fassung der Zentraldatei gewählt: Adler, Anna\r\n"))
                    << schluss.toStdString();
                EXPECT_TRUE(schluss.endsWith("In der Zentraldatei wurde nichts ersetzt.")) << schluss.toStdString();
                EXPECT_EQ(stand(daten), vorher);
                continue;
            }
            EXPECT_TRUE(schluss.contains("\r\nAusgangsstand nicht bekannt, Fassung des Klassenleiters gewählt: Adler, Anna\r\n"))
                << schluss.toStdString();
            EXPECT_EQ(satz(zentralerSatz(4)).text(SchuelerSatz::GEBURTSORT).trimmed(), "Lehrerstadt");
            EXPECT_FALSE(QFile::exists(daten + "J_5a_2_Adler_2.RTF"));
            const QStringList sicherungen = QDir(daten).entryList({"Einlesen_5a_*"}, QDir::Dirs);
            ASSERT_EQ(sicherungen.size(), 1);
            EXPECT_EQ(lesen(daten + sicherungen[0] + "/J_5a_2_Adler_2.RTF"), "{\\rtf1 Adler zentral}");
            EXPECT_EQ(lesen(daten + sicherungen[0] + "/DZSN.DAT"), vorher.value("DZSN.DAT"));
            // Zander and Meier were changed by neither side: they stay as they were.
            EXPECT_EQ(zentralerSatz(2), vorher.value("DZSN.DAT").mid(653, 653));
            EXPECT_EQ(zentralerSatz(5), vorher.value("DZSN.DAT").mid(4 * 653, 653));
        }
    }
    QDir(vermerke).removeRecursively();
    // Nothing differs between the two sides: there is nothing to warn about, nothing is written.
    QDir(lehrer).removeRecursively();
    QDir().mkpath(lehrer);
    ausgeben();
    QFile::remove(lehrer + "AUSZUG.SUM");
    const QMap<QString, QByteArray> vorher = stand(daten);
    dlg->clear();
    ASSERT_TRUE(KlasseEinlesen(g, lehrer)) << dlg->lastMessage().text.toStdString();
    ASSERT_EQ(dlg->messages().size(), 1);
    EXPECT_TRUE(dlg->lastMessage().text.endsWith("In der Zentraldatei wurde nichts ersetzt.")) << dlg->lastMessage().text.toStdString();
    EXPECT_EQ(stand(daten), vorher);
}

// The closing message names the pupils taken from each side and the folder that keeps the
// replaced central data.
TEST_F(KlasseZurueck, TheClosingMessageNamesEachSideAndTheBackupFolder)
{
    ausgeben();
    aendern(2, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Lehrerstadt"); });  // Adler: both
    zentralAendern(4, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Zentralstadt"); });
    aendern(3, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Meierdorf"); });    // Meier: teacher
    zentralAendern(2, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Zanderhausen"); }); // Zander: centre
    TransportUmgebung u;
    u.jetzt = [] { return QDateTime(QDate(2026, 7, 1), QTime(9, 30)); };
    dlg->answerMessage(MsgAnswer::No);
    ASSERT_TRUE(KlasseEinlesen(g, lehrer, u)) << dlg->lastMessage().text.toStdString();
    const QString ordner = QDir::cleanPath(daten + "Einlesen_5a_010726_0930");
    ASSERT_TRUE(QFileInfo(ordner).isDir());
    EXPECT_EQ(dlg->lastMessage().text,
              "Zeugnisdaten der Klasse 5a wurden in die Zentraldatei eingelesen.\r\n"
              "\r\nAus den Daten des Klassenleiters übernommen: Meier, Max"
              "\r\nNur in der Zentraldatei geändert, Fassung der Zentraldatei belassen: Zander, Zoe"
              "\r\nAuf beiden Seiten geändert:"
              "\r\nAdler, Anna: Fassung der Zentraldatei gewählt für Geburtsort"
              "\r\n\r\nDie ersetzten Daten der Zentraldatei sind im Ordner " + ordner + " aufbewahrt.");
    EXPECT_EQ(dlg->lastMessage().icon, MsgIcon::Information);

    // The same data a second time, the central version chosen again: Meier is the same on both
    // sides now, and nothing is replaced.
    dlg->clear();
    dlg->answerMessage(MsgAnswer::No);
    ASSERT_TRUE(KlasseEinlesen(g, lehrer, u)) << dlg->lastMessage().text.toStdString();
    EXPECT_EQ(dlg->lastMessage().text,
              "Zeugnisdaten der Klasse 5a wurden in die Zentraldatei eingelesen.\r\n"
              "\r\nNur in der Zentraldatei geändert, Fassung der Zentraldatei belassen: Zander, Zoe"
              "\r\nAuf beiden Seiten geändert:"
              "\r\nAdler, Anna: Fassung der Zentraldatei gewählt für Geburtsort"
              "\r\nAuf beiden Seiten gleich: 1 Schüler\r\n\r\nIn der Zentraldatei wurde nichts ersetzt.");
}

// A teacher's computer holding a copy of the whole data folder hands it all back: the first
// class of its class directory is read, the warning names every class of it and the one read,
// and the closing message the classes not read, whose changes stay on the teacher's computer
// (a class archive of each brings them). Nothing of the classes not read changes.
TEST_F(KlasseZurueck, OfAnArchiveOfSeveralClassesTheFirstIsReadAndTheOthersNamed)
{
    for (const QString& n : QDir(daten).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(daten + n, lehrer + n));
    // The teacher changed pupils of 5a and 5ab, and their remark files.
    QByteArray dz = lesen(lehrer + "DZSN.DAT");
    for (int nr = 1; nr * 653 <= dz.size(); ++nr) {
        SchuelerSatz s;
        s.setRoh(dz.mid((nr - 1) * 653, 653));
        if (s.text(SchuelerSatz::KLASSE).trimmed() != "6b")
            s.setText(SchuelerSatz::GEBURTSORT, "Lehrerstadt");
        dz.replace((nr - 1) * 653, 653, s.roh());
    }
    schreiben(lehrer + "DZSN.DAT", dz);
    schreiben(lehrer + "J_5a_1_Zander_1.RTF", "{\\rtf1 Zander neu}");
    const QByteArray zentral = lesen(daten + "DZSN.DAT");
    const QByteArray zander = lesen(daten + "J_5a_1_Zander_1.RTF");
    QStringList klassen;
    for (int i = 1; i <= g.KlVerzAnzahl; ++i)
        klassen << g.KlVerzName[i].trimmed();
    ASSERT_EQ(klassen.size(), 3);
    const QString erste = klassen.first();
    const QStringList weitere = klassen.mid(1);
    // A class not read, with the number of its remark files the teacher's folder holds.
    const auto mitDateien = [&](const QStringList& namen) {
        QStringList out;
        for (const QString& k : namen) {
            const qsizetype n = QDir(lehrer).entryList({"?_" + k + "_*.RTF"}, QDir::Files).size();
            out << (n == 0 ? k : n == 1 ? k + " (1 Datei)" : k + QString(" (%1 Dateien)").arg(n));
        }
        return out;
    };
    ASSERT_FALSE(QDir(lehrer).entryList({"?_" + weitere.first() + "_*.RTF"}, QDir::Files).isEmpty());

    TransportUmgebung u;
    u.jetzt = [] { return QDateTime(QDate(2026, 7, 1), QTime(9, 30)); };
    ASSERT_TRUE(KlasseEinlesen(g, lehrer, u)) << dlg->lastMessage().text.toStdString();
    const QList<MessageRequest> boxen = dlg->messages();
    ASSERT_GE(boxen.size(), 2);
    EXPECT_EQ(boxen.first().text, "Zeugnisdaten enthalten mehr als eine Klasse!\r\n"
                                  "Im Archiv stehen die Klassen " + klassen.join(", ") + ".\r\n"
                                  "Nur die erste Klasse wird eingelesen: " + erste + "!\r\n"
                                  "Nicht eingelesen werden: " + weitere.join(", ") + ".");
    EXPECT_EQ(boxen.first().icon, MsgIcon::Warning);
    // The closing message names each class not read once, with the number of its files; no
    // message after it lists those files one by one.
    QString schluss;
    for (const MessageRequest& m : boxen)
        if (m.text.startsWith("Zeugnisdaten der Klasse "))
            schluss = m.text;
    EXPECT_TRUE(schluss.startsWith("Zeugnisdaten der Klasse " + erste + " wurden in die Zentraldatei eingelesen."))
        << schluss.toStdString();
    EXPECT_TRUE(schluss.endsWith("\r\n\r\nNicht eingelesen wurden die Klassen " + mitDateien(weitere).join(", ")
                                 + " des Archivs. Ihre Änderungen sind nur auf dem Computer des Klassenleiters.\r\n"
                                   "Um sie einzulesen, erstellen Sie dort für jede dieser Klassen ein eigenes Archiv "
                                   "(„Ausspielen von Daten für Klassenleiter“, nur diese Klasse) und lesen es hier ein."))
        << schluss.toStdString();
    for (const MessageRequest& m : boxen)
        for (const QString& k : weitere)
            EXPECT_FALSE(m.text.contains("J_" + k + "_")) << m.text.toStdString();
    // The classes not read: their records and remark files byte for byte as they were.
    const QByteArray nachher = lesen(daten + "DZSN.DAT");
    ASSERT_EQ(nachher.size(), zentral.size());
    for (int nr = 1; nr * 653 <= zentral.size(); ++nr) {
        SchuelerSatz s;
        s.setRoh(zentral.mid((nr - 1) * 653, 653));
        if (s.text(SchuelerSatz::KLASSE).trimmed() != erste)
            EXPECT_EQ(nachher.mid((nr - 1) * 653, 653), zentral.mid((nr - 1) * 653, 653)) << "record " << nr;
    }
    EXPECT_EQ(lesen(daten + "J_5a_1_Zander_1.RTF"), zander);
    EXPECT_EQ(lesen(daten + "J_5ab_1_Berg_1.RTF"), QByteArray("{\\rtf1 Berg}"));

    // An archive of two classes: the one not read is named in the singular.
    QByteArray verz = lesen(lehrer + "KLAVERN.PNT");
    ASSERT_EQ(verz.size(), 3 * KlVerzEintrag::Laenge);
    schreiben(lehrer + "KLAVERN.PNT", verz.left(2 * KlVerzEintrag::Laenge));
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    dlg->clear();
    ASSERT_TRUE(KlasseEinlesen(g, lehrer, u)) << dlg->lastMessage().text.toStdString();
    schluss.clear();
    for (const MessageRequest& m : dlg->messages())
        if (m.text.startsWith("Zeugnisdaten der Klasse "))
            schluss = m.text;
    EXPECT_TRUE(schluss.endsWith("\r\n\r\nNicht eingelesen wurde die Klasse " + mitDateien({weitere.first()}).first()
                                 + " des Archivs. Ihre Änderungen sind nur auf dem Computer des Klassenleiters.\r\n"
                                   "Um sie einzulesen, erstellen Sie dort für diese Klasse ein eigenes Archiv "
                                   "(„Ausspielen von Daten für Klassenleiter“, nur diese Klasse) und lesen es hier ein."))
        << schluss.toStdString();
}

// The teacher's computer hands the class on again (its own class export): the checksums it
// received go with it unchanged, so the read-back of that archive takes the teacher's changes
// without asking, and the central change of another pupil stays.
TEST_F(KlasseZurueck, ALaptopsExportCarriesTheChecksumsItReceived)
{
    ausgeben();
    const QByteArray erhalten = lesen(lehrer + "AUSZUG.SUM");
    aendern(2, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Lehrerstadt"); });
    schreiben(lehrer + "J_5a_3_Meier_1.RTF", "{\\rtf1 Meier vom Laptop}");
    zentralAendern(2, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Zanderhausen"); });
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);

    const QString zurueck = tmp.filePath("zurueck/");
    KlassenAuszug a;
    laptopAusgeben(lehrer, g.PrgPfad, zurueck, a);
    if (HasFatalFailure())
        return;
    // The same checksums under the same export id, said to be handed on; the laptop records
    // no export of its own.
    ASSERT_TRUE(erhalten.startsWith("AUSGABE;")) << erhalten.left(60).toStdString();
    EXPECT_EQ(lesen(zurueck + "AUSZUG.SUM"), AuszugWeitergeben(erhalten));
    EXPECT_EQ(lesen(zurueck + "AUSZUG.SUM").mid(41, 15), "WEITERGEGEBEN\r\n");
    EXPECT_EQ(lesen(zurueck + "AUSZUG.SUM").mid(41 + 13), erhalten.mid(41 + 5));
    EXPECT_TRUE(a.kennung.isEmpty());
    EXPECT_FALSE(QFile::exists(lehrer + "AUSZUEGE.TXT"));
    // A received file larger than the class's pupils can need is not read, and none goes out.
    schreiben(lehrer + "AUSZUG.SUM", QByteArray(AuszugStandHoechstGroesse(3) + 1, '0'));
    VlGlobal laptop;
    laptop.DatPfad = lehrer;
    laptop.PrgPfad = g.PrgPfad;
    ASSERT_EQ(LadeDaten(laptop), LadeErgebnis::Geladen);
    KlassenQuelle gross;
    QString fehler;
    ASSERT_TRUE(KlassenQuelleLesen(laptop, 1, gross, &fehler)) << fehler.toStdString();
    AnwesenheitAbmelden(laptop);
    EXPECT_EQ(gross.empfangenerStand, QByteArray());
    for (const auto& d : KlassenAuszugBauen(gross, true).dateien)
        EXPECT_NE(d.first, "AUSZUG.SUM");

    dlg->clear();
    ASSERT_TRUE(KlasseEinlesen(g, zurueck)) << dlg->lastMessage().text.toStdString();
    for (const MessageRequest& m : dlg->messages())
        EXPECT_NE(m.icon, MsgIcon::Question) << m.text.toStdString();
    EXPECT_EQ(satz(zentralerSatz(4)).text(SchuelerSatz::GEBURTSORT).trimmed(), "Lehrerstadt");
    EXPECT_EQ(lesen(daten + "J_5a_3_Meier_1.RTF"), "{\\rtf1 Meier vom Laptop}");
    EXPECT_EQ(satz(zentralerSatz(2)).text(SchuelerSatz::GEBURTSORT).trimmed(), "Zanderhausen");
}

// Remark files of no pupil of the returned class (another position, a field no window has,
// another kind) stay in its folder and are named; the class's own come in.
TEST_F(KlasseZurueck, RemarkFilesOfNoPupilStayBehindAndAreNamed)
{
    ausgeben();
    schreiben(lehrer + "J_5a_1_Zander_1.RTF", "{\\rtf1 Zander neu}");
    const QStringList fremd{"J_5a_9_Fremd_1.RTF", "J_5a_1_Zander_14.RTF", "X_5a_1_Zander_1.RTF", "J_5a_2_Zander_1.RTF"};
    for (const QString& n : fremd)
        schreiben(lehrer + n, "{\\rtf1 fremd}");
    ASSERT_TRUE(KlasseEinlesen(g, lehrer)) << dlg->lastMessage().text.toStdString();
    EXPECT_EQ(lesen(daten + "J_5a_1_Zander_1.RTF"), "{\\rtf1 Zander neu}");
    for (const QString& n : fremd)
        EXPECT_FALSE(QFile::exists(daten + n)) << n.toStdString();
    const MessageRequest m = dlg->lastMessage();
    EXPECT_EQ(m.icon, MsgIcon::Warning);
    EXPECT_TRUE(m.text.startsWith("Diese 4 Dateien gehören zu keinem Schüler der Klasse 5a")) << m.text.toStdString();
    for (const QString& n : fremd)
        EXPECT_TRUE(m.text.contains(n)) << n.toStdString();

    // One such file is named in the singular.
    for (const QString& n : fremd.mid(1))
        QFile::remove(lehrer + n);
    dlg->clear();
    ASSERT_TRUE(KlasseEinlesen(g, lehrer)) << dlg->lastMessage().text.toStdString();
    EXPECT_TRUE(dlg->lastMessage().text.startsWith("Diese Datei gehört zu keinem Schüler der Klasse 5a und wurde nicht "
                                                   "eingelesen; sie bleibt im Ordner der Klasse:\r\n"))
        << dlg->lastMessage().text.toStdString();
}

// What changed of a pupil, named for the user: a field by its name, a grade by the subject of
// its place in his subject table, a remark file of another report kind than his own with
// that kind; a name two parts share stands once.
TEST(TeilNamen, EachPartByItsName)
{
    QTemporaryDir tmp;
    DatensatzBauer b;
    b.fach("010", "D", "Deutsch");
    b.fach("020", "M", "Mathematik");
    b.faecherspiegel("G5", "Gymnasium 5", {"D", "M"});
    ASSERT_TRUE(b.schreiben(tmp.path() + "/"));
    const Schuelersicht sicht(tmp.path(), {});
    const TeilNamen namen(sicht);
    SchuelerSatz s;
    s.setZeugnisdaten(SchuelerSatz::Z_ZEUGNISART, "J");
    s.setZeugnisdaten(SchuelerSatz::Z_FAECHERSPIEG, "G5");
    SchuelerSatz ohneTabelle = s;
    ohneTabelle.setZeugnisdaten(SchuelerSatz::Z_FAECHERSPIEG, "XX");
    const QString geburtsort = QStringLiteral("F%1").arg(SchuelerSatz::GEBURTSORT);
    const QString englisch = QStringLiteral("F%1").arg(SchuelerSatz::ENGLBEMERKUNG);
    struct Fall {
        QStringList schluessel;
        const SchuelerSatz& schueler;
        QStringList erwartet;
    };
    const Fall faelle[] = {
        {{englisch, "BJ1", "N2", geburtsort}, s, {"Geburtsort", "Note Mathematik", "Bemerkung zur Englischnote", "Bemerkungstext 1"}},
        {{"N3", "BZ0"}, s, {"Note im 3. Fach", "Bemerkungstext 0 (Zeugnisart Z)"}},
        {{"N1"}, ohneTabelle, {"Note im 1. Fach"}},
        {{"Z35", "Z50"}, s, {"Noten der Wahlpflichtfächer"}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(namen.namen(f.schluessel, f.schueler), f.erwartet) << f.schluessel.join(",").toStdString();
}

// A remark file is named as the pupil's entry window labels its field: the window is the one his
// school type, grade level, subject table and report kind open, and its names are those it
// registered; a window that registered none leaves the plain name.
TEST(TeilNamen, RemarkFilesByTheLabelsOfThePupilsWindow)
{
    QTemporaryDir tmp;
    DatensatzBauer b;
    b.schule().setText(SchulSatz::S_SCHULART, "VS");
    b.schule().setText(SchulSatz::S_SCHULJAHR, "2025/26");
    ASSERT_TRUE(b.schreiben(tmp.path() + "/"));
    const Schuelersicht sicht(tmp.path(), {});
    const TeilNamen namen(sicht);
    SchuelerSatz s;
    s.setZeugnisdaten(SchuelerSatz::Z_ZEUGNISART, "J");
    s.setZeugnisdaten(SchuelerSatz::Z_FAECHERSPIEG, "3RD");
    s.setZahl(SchuelerSatz::JAHRGANGSSTUFE, 3);
    const ZeugnisWahl w = ZeugnisFensterWaehlen("VS", 3, "3RD", "J", SchuljahrAb("2025/26", 3), 0);
    ASSERT_NE(w.fenster, ZeugnisFenster::Keins);
    zeugnisFensterRegister().feldNamenAnmelden(w.fenster, {{0, "Sozialverhalten"}, {1, "Lern- und Arbeitsverhalten"}});
    EXPECT_EQ(namen.namen({"BJ1", "BJ0", "BJ4"}, s),
              QStringList({"Sozialverhalten", "Lern- und Arbeitsverhalten", "Bemerkungstext 4"}));
    zeugnisFensterRegister().feldNamenAnmelden(w.fenster, {});
}

// Every byte of a pupil's record lies in at most one part, the spare fields in none, so that a
// side's change of a byte is named by the one part that shows it: changed, it changes no other
// part. Every part shows some byte, and has a name.
TEST(SchuelerAnsicht, EachByteOfTheRecordLiesInThePartThatShowsIt)
{
    QTemporaryDir leer;
    const Bemerkungsverzeichnis keine(leer.path());
    const Schuelersicht sicht(leer.path(), {});
    const TeilNamen namen(sicht);
    // Blanks throughout: the second remark's count (a blank is 32) gives it every slot.
    const QByteArray satz(SchuelerSatz::Laenge, ' ');
    const SchuelerAnsicht vorher = SchuelerAnsichtBilden(satz, {}, keine, "5a", 1, sicht);
    SchuelerSatz s;
    ASSERT_TRUE(s.setRoh(satz));
    QSet<QString> gesehen;
    for (int i = 0; i < SchuelerSatz::Laenge; ++i) {
        // A letter, a count of nothing and of one line, the mark of the pupil's own text, the
        // value that sets a flag.
        for (char c : {'x', '\0', '\1', 'J', '1'}) {
            QByteArray anders = satz;
            anders[i] = c;
            const SchuelerAnsicht nachher = SchuelerAnsichtBilden(anders, {}, keine, "5a", 1, sicht);
            QStringList teile;
            for (auto it = nachher.teile.cbegin(); it != nachher.teile.cend(); ++it)
                if (!(vorher.teile.value(it.key()) == it.value()))
                    teile << it.key();
            EXPECT_EQ(nachher.abdruck == vorher.abdruck, teile.isEmpty()) << "byte " << i;
            if (teile.isEmpty())
                continue;
            ASSERT_EQ(teile, QStringList{SatzTeilAn(i)}) << "byte " << i;
            gesehen.insert(teile[0]);
        }
    }
    for (auto it = vorher.teile.cbegin(); it != vorher.teile.cend(); ++it) {
        EXPECT_TRUE(gesehen.contains(it.key())) << it.key().toStdString();
        EXPECT_NE(namen.name(it.key(), s), it.key()) << it.key().toStdString();
    }
    for (int f = 0; f < SchuelerSatz::FeldAnzahl; ++f) {
        const FeldInfo& info = SchuelerSatz::felder()[f];
        if (QByteArray(info.name).startsWith("FREI"))
            for (int i = info.offset; i < info.offset + info.width; ++i)
                EXPECT_EQ(SatzTeilAn(i), QString()) << info.name;
    }
}

// AUSZUG.SUM is read as a stream, bounded by what the lines of the class's pupils can need.
TEST(AuszugStand, ReadAsAStreamWithinTheBoundOfItsPupils)
{
    const QString a(64, 'a'), b(64, 'b');
    struct Fall {
        const char* was;
        QByteArray text;
        int schueler;
        bool ok;
        const char* grund;
    };
    const Fall faelle[] = {
        {"lines of this program", ("5001;" + a + ";F2=0123abcd,L=89abcdef\r\n5002;" + b + ";F2=00000000\r\n").toLatin1(), 2,
         true, ""},
        {"lines of an older program", ("5001;" + a + "\r\n-7;" + b).toLatin1(), 2, true, ""},
        {"more lines than pupils", ("5001;" + a + "\r\n5002;" + b + "\r\n").toLatin1(), 1, false, "mehr Zeilen"},
        {"a pupil twice", ("5001;" + a + "\r\n5001;" + b + "\r\n").toLatin1(), 2, false, "zweimal"},
        {"another form", ("5001;" + a.left(63) + "\r\n").toLatin1(), 1, false, "Form"},
        {"a part of another form", ("5001;" + a + ";F2=0123\r\n").toLatin1(), 1, false, "Form"},
        {"a part twice", ("5001;" + a + ";F2=0123abcd,F2=0123abcd\r\n").toLatin1(), 1, false, "Form"},
        {"at the bound", QByteArray(AuszugStandHoechstGroesse(1), 'x'), 1, false, "längere Zeilen"},
        {"one byte above", QByteArray(AuszugStandHoechstGroesse(1) + 1, 'x'), 1, false, "größer"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        QByteArray text = f.text;
        QBuffer puffer(&text);
        ASSERT_TRUE(puffer.open(QIODevice::ReadOnly));
        QString grund;
        const std::optional<QHash<qint32, SchuelerStand>> s = AuszugStandLesen(puffer, f.schueler, &grund);
        EXPECT_EQ(s.has_value(), f.ok) << grund.toStdString();
        EXPECT_TRUE(grund.contains(f.grund)) << grund.toStdString();
        if (!f.ok && QByteArray(f.grund) == "größer")
            EXPECT_EQ(puffer.pos(), 0); // refused unread
    }
    QByteArray text = ("5001;" + a + ";F2=0123abcd,L=89abcdef\r\n5002;" + b + "\r\n").toLatin1();
    QBuffer puffer(&text);
    puffer.open(QIODevice::ReadOnly);
    const auto s = AuszugStandLesen(puffer, 2, nullptr);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->value(5001).abdruck, a.toLatin1());
    EXPECT_EQ(s->value(5001).teile, (QMap<QString, QByteArray>{{"F2", "0123abcd"}, {"L", "89abcdef"}}));
    EXPECT_TRUE(s->value(5002).teile.isEmpty());
}

// --- What killed and refused read-backs leave ----------------------------------------------------

namespace {

// The file system with a full disk for the files `voll` picks.
class VollerDatentraeger : public Dateizugriff {
public:
    explicit VollerDatentraeger(std::function<bool(const QString& pfad)> voll) : m_voll(std::move(voll)) {}
    bool schreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler) override
    {
        if (m_voll(pfad)) {
            if (fehler)
                *fehler = QStringLiteral("Auf dem Datenträger ist nicht genug Platz frei.");
            return false;
        }
        return Dateizugriff::schreiben(pfad, inhalt, fehler);
    }
    bool schreibenAlle(const QList<std::pair<QString, QByteArray>>& dateien, QString* fehler) override
    {
        for (const auto& d : dateien)
            if (!schreiben(d.first, d.second, fehler))
                return false;
        return true;
    }

private:
    std::function<bool(const QString&)> m_voll;
};

} // namespace

// A read-back refused when its files do not fit names the reason and leaves no backup folder
// behind: nothing was replaced.
TEST_F(KlasseZurueck, ARefusedReadBackLeavesNoBackupFolder)
{
    const struct {
        const char* was;
        std::function<bool(const QString&)> voll;
    } faelle[] = {
        {"the backup copies", [](const QString& p) { return p.contains("/Einlesen_"); }},
        {"the new files", [](const QString& p) { return QFileInfo(p).fileName().startsWith(AustauschNebenPraefix); }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        QDir(lehrer).removeRecursively();
        QDir().mkpath(lehrer);
        ausgeben();
        aendern(2, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Neustadt"); });
        const QMap<QString, QByteArray> vorher = stand(daten);
        VollerDatentraeger fs(f.voll);
        TransportUmgebung u;
        u.fs = &fs;
        EXPECT_FALSE(KlasseEinlesen(g, lehrer, u));
        EXPECT_TRUE(dlg->lastMessage().text.contains("nicht genug Platz")) << dlg->lastMessage().text.toStdString();
        EXPECT_EQ(stand(daten), vorher);
        EXPECT_TRUE(QDir(daten).entryList({"Einlesen_*"}, QDir::Dirs).isEmpty());
    }
}

// The next read-back sweeps what killed read-backs of this account left (each folder on its run's
// book): an unpack's staging folder in the work folder, a run's folder with its staging folder in
// it, backup folders that are empty or unfinished with copies the same as the data; a backup that
// holds replaced data stays, finished or not. Nothing else is removed, whatever its name: a link in
// the work folder stays (never followed), and the staff's sticky folder a member moved into the
// work folder or to a backup folder's name, marked unfinished, stays whole and is named with its
// owner.
TEST_F(KlasseZurueck, LeftoversOfKilledReadBacksAreSwept)
{
    ausgeben();
    aendern(2, [](SchuelerSatz& s) { s.setText(SchuelerSatz::GEBURTSORT, "Neustadt"); });
    const QByteArray dz = lesen(daten + "DZSN.DAT");
    const QByteArray anders = dz.left(653) + QByteArray(dz.size() - 653, 'x'); // what a finished change replaced
    // The mark as a read-back writes it before its first copy: each copy's name and checksum.
    const QByteArray marke = "DZSN.DAT;" + QCryptographicHash::hash(anders, QCryptographicHash::Sha256).toHex() + "\r\n";
    const struct {
        const char* ordner;
        const char* unfertig; // the mark's text; nullptr: no mark
        QByteArray dzsn;      // empty: no copy
        bool bleibt;
    } faelle[] = {
        {"Einlesen_5a_010126_1000", nullptr, {}, false},          // empty
        {"Einlesen_5a_010126_1001", "", dz, false},               // every copy as the data: no change was made
        {"Einlesen_5a_010126_1002", "", dz.left(653), true},      // a mark of an older program: not to be told
        {"Einlesen_5a_010126_1003", nullptr, dz, true},           // finished
        {"Einlesen_5a_010126_1004", marke.constData(), QByteArray(""), false}, // killed while copying
        {"Einlesen_5a_010126_1005", marke.constData(), anders.left(1000), false},
        {"Einlesen_5a_010126_1006", marke.constData(), anders, true}, // whole, and not the data: it holds what was replaced
    };
    const QString t = test::ToteKennung;
    for (const auto& f : faelle) {
        QDir().mkpath(daten + f.ordner);
        ASSERT_TRUE(test::VomToterLauf(daten + f.ordner, t));
        if (f.unfertig)
            schreiben(daten + f.ordner + "/EINLESEN.UNFERTIG", f.unfertig);
        if (!f.dzsn.isNull())
            schreiben(daten + f.ordner + "/DZSN.DAT", f.dzsn);
    }
    // The folders killed read-backs left in the work folder, and their staging folders.
    const QString tempaq = daten + "tempaq/";
    const QString staging = AustauschNebenPraefix + t + "-0-entpacken";
    const QString lauf = "lauf-" + t + "-abcdef";
    const QString inLauf = lauf + "/" + AustauschNebenPraefix + t + "-2-entpacken";
    for (const QString& o : {staging, lauf, inLauf}) {
        schreiben(tempaq + o + "/DZSN.DAT", dz);
        ASSERT_TRUE(test::VomToterLauf(tempaq + o, t));
    }
    // A link in the work folder is never followed nor removed: what it leads to stays.
    schreiben(tmp.filePath("woanders/DZSN.DAT"), dz);
    const QString link = AustauschNebenPraefix + t + "-1-entpacken";
    ASSERT_TRUE(QFile::link(tmp.filePath("woanders"), tempaq + link));
    // The staff's folders a member moved in.
    test::Geteilt inArbeit(tmp.filePath("geteilt1"));
    inArbeit.verschieben(tempaq + "abgelegt");
    test::Geteilt alsSicherung(tmp.filePath("geteilt2"));
    alsSicherung.verschieben(daten + "Einlesen_5a_010126_1007");
    schreiben(alsSicherung.ordner + "/EINLESEN.UNFERTIG", marke);

    ASSERT_TRUE(KlasseEinlesen(g, lehrer)) << dlg->lastMessage().text.toStdString();
    EXPECT_EQ(lesen(tmp.filePath("woanders/DZSN.DAT")), dz);
    for (const auto& f : faelle)
        EXPECT_EQ(QFileInfo(daten + f.ordner).isDir(), f.bleibt) << f.ordner;
    EXPECT_EQ(QDir(tempaq).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList({link, "abgelegt"}));
    EXPECT_EQ(inArbeit.veraendert(), QString());
    EXPECT_EQ(alsSicherung.veraendert(), QString());
    QStringList genannt;
    for (const auto& m : dlg->messages())
        if (m.text.contains("wurde nicht entfernt"))
            genannt << m.text;
    ASSERT_EQ(genannt.size(), 2) << genannt.join("\n").toStdString();
    for (const QString& o : {inArbeit.ordner, alsSicherung.ordner})
        EXPECT_TRUE(genannt.join("\n").contains(QStringLiteral("Der Ordner %1 wurde nicht entfernt: er gehört %2 ")
                                                    .arg(QDir::toNativeSeparators(o), BenutzerName(::geteuid()))))
            << genannt.join("\n").toStdString();
    // The read-back's own backup stays, finished.
    const QStringList sicherungen = QDir(daten).entryList({"Einlesen_5a_*"}, QDir::Dirs);
    EXPECT_EQ(sicherungen.size(), 5);
    for (const QString& s : sicherungen)
        if (!s.startsWith("Einlesen_5a_010126_"))
            EXPECT_FALSE(QFile::exists(daten + s + "/EINLESEN.UNFERTIG")) << s.toStdString();
}

// The read-back brings a flag the teacher ticked onto a record whose fourth compulsory-elective
// row holds a code whole on bytes 47-49 (WIK, TE, whose cut letters WI and T are other
// subjects): the flag goes in by the row's one writer, as the pupil editor puts it. At a
// Mittelschule the code then stands whole in the course field and the row reads as before;
// where no course field takes it, the flag is not taken, the record keeps every byte, and the
// merge names the flag with the writer's refusal (the merge plan then asks the coordinator, as
// the merged record shows the flag otherwise than the teacher's side). A flag beside a code's
// free byte goes in as it always did.
TEST(Zusammenfuehrung, FlagDesLehrersBehaeltDasKuerzel)
{
    using S = SchuelerSatz;
    // The data sets' views of a Mittelschule, whose course field names the fourth row, and of a
    // Gymnasium.
    QTemporaryDir tmp;
    QMap<bool, Schuelersicht> sicht;
    for (const bool kursfeld : {true, false}) {
        const QString ordner = tmp.filePath(kursfeld ? "vs" : "gy");
        QDir().mkpath(ordner);
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_SCHULART, kursfeld ? "VS" : "GY");
        ASSERT_TRUE(b.schreiben(ordner));
        sicht.insert(kursfeld, Schuelersicht(ordner, {}));
        ASSERT_EQ(sicht[kursfeld].viertesMitKursfeld(), kursfeld);
    }
    struct Fall {
        const char* zeile;     // central bytes 47-50
        const char* lehrer;    // the teacher's bytes 47-50
        const char* schluessel; // the flag's part
        bool kursfeld;
        const char* danach;    // merged bytes 47-50
        const char* feld;      // merged WAHLPFLICHTF4
    };
    const Fall faelle[] = {
        {"WIK3", "W1K3", "Z48", true, "W103", "WIK"},  {"WIK3", "WI13", "Z49", true, "W013", "WIK"},
        {"TE04", "T104", "Z48", true, "T104", "TE "},  {"TE04", "TE14", "Z49", true, "TE14", "   "},
        {"WIK3", "W1K3", "Z48", false, "WIK3", "   "}, {"TE04", "T104", "Z48", false, "TE04", "   "},
        {"TE04", "TE14", "Z49", false, "TE14", "   "}, {"T103", "T003", "Z48", false, "T003", "   "},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.zeile) + " " + f.lehrer + " " + f.schluessel + (f.kursfeld ? " Kursfeld" : ""));
        S zentral;
        zentral.setZeugnisdaten(S::Z_NOTEN_WPFL, QStringLiteral("Ku 2Tec3E  1") + QLatin1String(f.zeile));
        zentral.setText(S::WAHLPFLICHTF4, QStringLiteral("   "));
        S lehrer = zentral;
        lehrer.setZeugnisdaten(S::Z_NOTEN_WPFL, QStringLiteral("Ku 2Tec3E  1") + QLatin1String(f.lehrer));
        const ZusammengefuehrterSatz e = SatzZusammenfuehren(zentral, lehrer, {QLatin1String(f.schluessel)}, sicht[f.kursfeld]);
        const S& s = e.satz;
        EXPECT_EQ(s.zeugnisdaten(S::Z_NOTEN_WPFL), QStringLiteral("Ku 2Tec3E  1") + QLatin1String(f.danach));
        EXPECT_EQ(s.text(S::WAHLPFLICHTF4), QLatin1String(f.feld));
        // A flag the record does not show as the teacher's is named, with the writer's refusal.
        const bool genommen = lehrer.zeugnisdaten(f.schluessel == QByteArray("Z48") ? S::Z_LEGASTHENIE : S::Z_LRS)
                              == s.zeugnisdaten(f.schluessel == QByteArray("Z48") ? S::Z_LEGASTHENIE : S::Z_LRS);
        EXPECT_EQ(e.abweichend.keys(), genommen ? QStringList() : QStringList{QLatin1String(f.schluessel)});
        if (!genommen)
            EXPECT_TRUE(e.abweichend.first().startsWith(QString::fromUtf8("Das Kennzeichen „Legasthenie“ kann nicht gesetzt "
                                                                          "werden")))
                << e.abweichend.first().toStdString();
        if (QByteArray(f.zeile) == f.danach)
            EXPECT_EQ(s.roh(), zentral.roh());
        const QString feld = f.kursfeld ? s.text(S::WAHLPFLICHTF4) : QString();
        EXPECT_EQ(WpflViertesGelesen(s.zeugnisdaten(S::Z_NOTEN_WPFL), WpflKurs(feld)).code,
                  WpflViertesGelesen(zentral.zeugnisdaten(S::Z_NOTEN_WPFL), WpflKurs()).code);
    }
}

// At a Mittelschule the fourth compulsory-elective row is read beside the course field that
// names it (a flag ticked over "WIK" left "W" in the row and "WIK" in the field: the row shows
// "WIK"); an export of an earlier version recorded the rows as read without that field ("W").
// A side whose rows are what went out in either reading did not change them: the teacher's
// grade comes in without a question, and the centre's unchanged rows are no change.
TEST(Zusammenfuehrung, RowsRecordedWithoutTheCourseFieldAreStillKnownUnchanged)
{
    using S = SchuelerSatz;
    QTemporaryDir tmp;
    // The Mittelschule's data set, and the same read as an earlier version read every school's
    // rows: without the course field.
    QMap<QString, Schuelersicht> sichten;
    for (const char* art : {"VS", "MS"}) {
        const QString ordner = tmp.filePath(art);
        QDir().mkpath(ordner);
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_SCHULART, art);
        b.fach("10", "WIK", "Wirtschaft und Kommunikation");
        ASSERT_TRUE(b.schreiben(ordner));
        sichten.insert(art, Schuelersicht(ordner, {}));
    }
    const Schuelersicht& sicht = sichten["VS"];
    QDir().mkpath(tmp.filePath("leer"));
    const Bemerkungsverzeichnis keine(tmp.filePath("leer"));
    S zentral;
    zentral.setZahl(S::SCHUELERNR, 7);
    zentral.setText(S::FAMILIENNAME, "Kern");
    zentral.setZeugnisdaten(S::Z_NOTEN_WPFL, QStringLiteral("Ku 2Tec3    W10 "));
    zentral.setText(S::WAHLPFLICHTF4, QStringLiteral("WIK"));
    S lehrer = zentral;
    lehrer.setZeugnisdaten(S::Z_NOTEN_WPFL, QStringLiteral("Ku 1Tec3    W10 "));
    const SchuelerAnsicht z = SchuelerAnsichtBilden(zentral.roh(), {}, keine, "5a", 1, sicht);
    const SchuelerAnsicht r = SchuelerAnsichtBilden(lehrer.roh(), {}, keine, "5a", 1, sicht);
    const QString zeilen = QStringLiteral("Z%1").arg(S::Z_NOTEN_WPFL.pos);
    ASSERT_EQ(z.teile.value(zeilen).text, QStringLiteral("Ku 2, Tec 3, WIK"));

    // What an earlier version recorded of the pupil as he went out: the rows without the
    // course field ("W"), every other part as now.
    const SchuelerAnsicht ohneKurs = SchuelerAnsichtBilden(zentral.roh(), {}, keine, "5a", 1, sichten["MS"]);
    ASSERT_EQ(ohneKurs.teile.value(zeilen).text, QStringLiteral("Ku 2, Tec 3, W"));
    const SchuelerStand frueher = SchuelerStandVon(ohneKurs);
    for (const SchuelerStand& aus : {SchuelerStandVon(z), frueher}) {
        SCOPED_TRACE(aus.abdruck == frueher.abdruck ? "earlier version" : "this version");
        const QMap<QString, TeilVergleich> v = TeileVergleichen(z, r, &aus);
        EXPECT_TRUE(v.value(zeilen).lehrer);
        EXPECT_FALSE(v.value(zeilen).zentral);
        const Zusammenfuehrung plan = ZusammenfuehrungPlanen(v, zentral, lehrer, sicht);
        EXPECT_TRUE(plan.strittig.isEmpty()) << plan.strittig.join(',').toStdString();
        EXPECT_EQ(plan.von(Seite::Lehrer), QStringList{zeilen});
    }
}
