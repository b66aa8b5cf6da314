// The text-module library: the form choice, reading by list position, the key look-up, new
// and deleted modules, changed keys, and the pupils' references that follow every change of
// the list order.
#include "ModulFixture.h"
#include "journal/Absturz.h"
#include "tests/common/Systemaufrufe.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "reporttext/BausteinRemap.h"
#include "reporttext/Bausteine.h"
#include "reporttext/Tastenmodus.h"

#include <QDir>
#include <functional>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::testing;

namespace {

BemerkSatz modul(const QString& m1, const QString& w1, const QString& m2, const QString& w2)
{
    BemerkSatz s;
    s.setText(BemerkSatz::BEM_SCHLUESSEL, QStringLiteral("K"));
    s.setText(BemerkSatz::BEM_MAENNLICH1, m1);
    s.setText(BemerkSatz::BEM_WEIBLICH1, w1);
    s.setText(BemerkSatz::BEM_MAENNLICH2, m2);
    s.setText(BemerkSatz::BEM_WEIBLICH2, w2);
    return s;
}

// The key of every live module in list order, read through the indexes.
QStringList listeSchluessel(VlGlobal& g)
{
    QStringList out;
    for (int p = 1; p <= BemerkAnzahl(g); ++p)
        out << BZ2BS(g, p);
    return out;
}

} // namespace

// One table for the form choice: sex, form character and the ending before the module.
TEST(BausteinForm, Tabelle)
{
    const BemerkSatz voll = modul("  m1 ", "w1", "m2", "w2");
    const BemerkSatz ohneW1 = modul("m1", "", "m2", "w2");
    const BemerkSatz ohneForm2 = modul("m1", "w1", "", "");
    const BemerkSatz nurM1 = modul("m1", "", "", "");
    struct Fall {
        const char* geschlecht;
        const BemerkSatz* s;
        const char* form;
        const char* vorher;
        const char* erwartet;
    };
    const Fall faelle[] = {
        // Sex: only "M" exactly is male.
        {"M", &voll, " ", "", "m1"},
        {"W", &voll, " ", "", "w1"},
        {" ", &voll, " ", "", "w1"},
        {"m", &voll, " ", "", "w1"},
        // "<" and ">" take that form of the sex; one without text gives the other form of
        // the sex, a girl's module with neither the male form: a chosen module never vanishes.
        {"M", &voll, "<", ".", "m1"},
        {"W", &voll, ">", "", "w2"},
        {"W", &ohneW1, "<", "", "w2"},
        {"M", &ohneForm2, ">", ".", "m1"},
        {"W", &ohneForm2, ">", ".", "w1"},
        {"W", &nurM1, ">", "", "m1"},
        {"W", &nurM1, "<", ".", "m1"},
        // Automatic: form 2 after "," "." ";" "!", else form 1.
        {"M", &voll, "", ".", "m2"},
        {"M", &voll, "", ",", "m2"},
        {"W", &voll, " ", ";", "w2"},
        {"W", &voll, "0", "!", "w2"},
        {"M", &voll, "", "?", "m1"},
        {"W", &voll, "", ":", "w1"},
        {"M", &voll, "", "..", "m1"},
        // Fallbacks of the automatic choice.
        {"M", &ohneForm2, "", ".", "m1"},
        {"W", &ohneForm2, "", ".", "w1"},
        {"W", &nurM1, "", ".", "m1"},
        {"W", &ohneW1, "", "", "m1"},
        {"W", &ohneW1, "", ".", "w2"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.geschlecht) + "|" + f.form + "|" + f.vorher);
        SchuelerSatz sch;
        sch.setText(SchuelerSatz::GESCHLECHT, QString::fromLatin1(f.geschlecht));
        EXPECT_EQ(BausteinForm(*f.s, IstMaennlich(sch), QString::fromLatin1(f.form), QString::fromLatin1(f.vorher)),
                  QString::fromLatin1(f.erwartet));
    }
}

TEST(Bausteine, LesenUndVeralteteVerweise)
{
    ScriptedDialogsGuard d;
    ModulDaten m;
    m.baustein("12", "1ABC", "Er lacht.", "Sie lacht.");
    m.baustein("7", "1ABC", "Er weint.").setText(BemerkSatz::BEM_STATUS, QStringLiteral("*"));
    m.baustein("30", "0XYZ", "Er liest.");
    ASSERT_TRUE(m.schreiben());
    ASSERT_EQ(BemerkAnzahl(m.g), 2);
    m.g.AktSchueler.setText(SchuelerSatz::GESCHLECHT, QStringLiteral("W"));

    QString t = QStringLiteral("x");
    Baustein(m.g, 2, QString(), QString(), t);
    EXPECT_EQ(t, QStringLiteral("Sie lacht."));
    EXPECT_EQ(BZ2BS(m.g, 1), QStringLiteral("30"));
    // Positions outside the live modules name nothing, not another module.
    for (int p : {0, -1, 3, 99}) {
        t = QStringLiteral("x");
        Baustein(m.g, p, QString(), QString(), t);
        EXPECT_TRUE(t.isEmpty()) << p;
        EXPECT_TRUE(m.g.AktBemerk.text(BemerkSatz::BEM_SCHLUESSEL).trimmed().isEmpty());
    }
    // An index slot naming a deleted record gives nothing either.
    ZeigerlisteVon(m.g, ZeigerArt::Bemerk).Index[1] = 2;
    t = QStringLiteral("x");
    Baustein(m.g, 1, QString(), QString(), t);
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(d->messages().isEmpty());
}

TEST(Bausteine, SchluesselSuche)
{
    ScriptedDialogsGuard d;
    ModulDaten m;
    m.baustein("ab", "2XX", "klein");
    m.baustein(QString::fromUtf8("ÄR"), "1XX", "Umlaut");
    m.baustein("ABCDEF", "1XX", "lang");
    ASSERT_TRUE(m.schreiben());
    // List order: 1XX ABCDEF, 1XX ÄR (AER), 2XX ab.
    EXPECT_EQ(BausteinPosition(m.g, "AB"), 3);
    EXPECT_EQ(BausteinPosition(m.g, "ab"), 3);
    EXPECT_EQ(BausteinPosition(m.g, "AER"), 2);
    EXPECT_EQ(BausteinPosition(m.g, QString::fromUtf8("är")), 2);
    EXPECT_EQ(BausteinPosition(m.g, "abcdefgh"), 1); // cut to six characters
    EXPECT_EQ(BausteinPosition(m.g, "A"), 0);       // a key is not a prefix
    EXPECT_EQ(BausteinPosition(m.g, "zz"), 0);
    EXPECT_TRUE(SchluesselVorhanden(m.g, "Ab"));
    EXPECT_FALSE(SchluesselVorhanden(m.g, "Ab", 3)); // the module itself does not count
}

// After mixed inserts and deletes, BemerkSl.PNT lists exactly the live modules; freed
// numbers are reused last in, first out, and the file does not grow.
TEST(Bausteine, NeuUndLoeschen)
{
    ScriptedDialogsGuard d;
    ModulDaten m;
    for (const char* k : {"10", "20", "30", "40", "50"})
        m.baustein(k, "1G", QStringLiteral("Text %1").arg(k));
    ASSERT_TRUE(m.schreiben());
    const QString dat = m.pfad() + "Bemerk.DAT";

    // Delete 20 (record 2), then 40 (record 4).
    ASSERT_TRUE(BausteinLoeschen(m.g, BausteinPosition(m.g, "20")));
    ASSERT_TRUE(BausteinLoeschen(m.g, BausteinPosition(m.g, "40")));
    EXPECT_EQ(m.modul(2).text(BemerkSatz::BEM_STATUS), QStringLiteral("*"));
    EXPECT_EQ(pntSlots(m.pfad() + "Bemerk.PNT"), (QList<int>{1, 3, 5, -4, -2}));
    EXPECT_EQ(pntSlots(m.pfad() + "BemerkSl.PNT"), (QList<int>{1, 3, 5}));

    // New modules take record 4 first (deleted last), then 2; the file does not grow.
    BemerkSatz s;
    s.setText(BemerkSatz::BEM_SCHLUESSEL, "05");
    s.setText(BemerkSatz::BEM_GRUPPE, "1G");
    ASSERT_TRUE(BausteinNeu(m.g, s));
    EXPECT_EQ(BemerkPos(m.g), 1);
    EXPECT_EQ(m.modul(4).wert(BemerkSatz::BEM_SCHLUESSEL), QStringLiteral("05"));
    s.setText(BemerkSatz::BEM_SCHLUESSEL, "60");
    ASSERT_TRUE(BausteinNeu(m.g, s));
    EXPECT_EQ(m.modul(2).wert(BemerkSatz::BEM_SCHLUESSEL), QStringLiteral("60"));
    EXPECT_EQ(m.modul(2).text(BemerkSatz::BEM_STATUS), QStringLiteral(" "));
    EXPECT_EQ(QFile(dat).size(), 5 * 653);
    s.setText(BemerkSatz::BEM_SCHLUESSEL, "70");
    ASSERT_TRUE(BausteinNeu(m.g, s));
    EXPECT_EQ(QFile(dat).size(), 6 * 653);
    ASSERT_TRUE(BausteinLoeschen(m.g, BausteinPosition(m.g, "10")));

    // On disk and in memory: both orders name exactly the live modules, in their orders.
    BemZeigerLaden(m.g);
    BemSlZeigerLaden(m.g);
    EXPECT_EQ(listeSchluessel(m.g), (QStringList{"05", "30", "50", "60", "70"}));
    const QList<int> liste = pntSlots(m.pfad() + "Bemerk.PNT");
    const QList<int> sl = pntSlots(m.pfad() + "BemerkSl.PNT");
    EXPECT_EQ(liste, (QList<int>{4, 3, 5, 2, 6, -1}));
    EXPECT_EQ(QSet<int>(sl.begin(), sl.end()), (QSet<int>{4, 3, 5, 2, 6}));
    EXPECT_EQ(sl.size(), 5);
    for (int nr : sl)
        EXPECT_NE(m.modul(nr).text(BemerkSatz::BEM_STATUS), QStringLiteral("*")) << nr;
    EXPECT_TRUE(d->messages().isEmpty());

    // Deleting the last modules leaves index files that name none.
    while (BemerkAnzahl(m.g) > 0)
        ASSERT_TRUE(BausteinLoeschen(m.g, 1));
    EXPECT_TRUE(pntSlots(m.pfad() + "BemerkSl.PNT").isEmpty());
    for (int v : pntSlots(m.pfad() + "Bemerk.PNT"))
        EXPECT_LT(v, 0);
    BemSlZeigerLaden(m.g);
    EXPECT_EQ(ZeigerlisteVon(m.g, ZeigerArt::BemerkSl).Anzahl, 0);
}

TEST(Bausteine, DoppelterSchluesselAbgelehnt)
{
    ScriptedDialogsGuard d;
    ModulDaten m;
    m.baustein("AB", "1G", "eins");
    m.baustein("CD", "1G", "zwei");
    ASSERT_TRUE(m.schreiben());
    BemerkSatz s;
    s.setText(BemerkSatz::BEM_SCHLUESSEL, "ab");
    EXPECT_FALSE(BausteinNeu(m.g, s));
    EXPECT_EQ(d->lastMessage().text, QStringLiteral("Schluessel existiert schon!"));
    EXPECT_EQ(d->lastMessage().title, QStringLiteral("Bemerkungen"));
    EXPECT_EQ(BemerkAnzahl(m.g), 2);
    // Changing a module's key to another module's key is refused as well.
    s = m.modul(2);
    s.setText(BemerkSatz::BEM_SCHLUESSEL, "Ab");
    d->clear();
    EXPECT_FALSE(BausteinSchreiben(m.g, 2, s));
    EXPECT_EQ(d->messages().size(), 1);
    EXPECT_EQ(m.modul(2).wert(BemerkSatz::BEM_SCHLUESSEL), QStringLiteral("CD"));
}

// A changed key or group is re-sorted in both orders under the same record number.
TEST(Bausteine, SchluesselAenderungNeuEingeordnet)
{
    ScriptedDialogsGuard d;
    ModulDaten m;
    m.baustein("A", "1G", "a");
    m.baustein("B", "1G", "b");
    m.baustein("C", "1G", "c");
    ASSERT_TRUE(m.schreiben());
    BemerkSatz s = m.modul(1);
    s.setText(BemerkSatz::BEM_SCHLUESSEL, "D");
    s.setText(BemerkSatz::BEM_MAENNLICH1, "neu");
    ASSERT_TRUE(BausteinSchreiben(m.g, 1, s));
    EXPECT_EQ(BemerkPos(m.g), 3);
    EXPECT_EQ(listeSchluessel(m.g), (QStringList{"B", "C", "D"}));
    EXPECT_EQ(pntSlots(m.pfad() + "Bemerk.PNT"), (QList<int>{2, 3, 1}));
    EXPECT_EQ(pntSlots(m.pfad() + "BemerkSl.PNT"), (QList<int>{2, 3, 1}));
    EXPECT_EQ(BausteinPosition(m.g, "D"), 3);
    EXPECT_EQ(BausteinPosition(m.g, "A"), 0);
    EXPECT_EQ(m.modul(1).wert(BemerkSatz::BEM_MAENNLICH1), QStringLiteral("neu"));

    // A group change moves it to the front.
    s = m.modul(1);
    s.setText(BemerkSatz::BEM_GRUPPE, "0G");
    ASSERT_TRUE(BausteinSchreiben(m.g, 3, s));
    EXPECT_EQ(BemerkPos(m.g), 1);
    EXPECT_EQ(listeSchluessel(m.g), (QStringList{"D", "B", "C"}));
    // Writing unchanged keys changes neither order.
    ASSERT_TRUE(BausteinSchreiben(m.g, 2, m.modul(2)));
    EXPECT_EQ(pntSlots(m.pfad() + "Bemerk.PNT"), (QList<int>{1, 2, 3}));
    EXPECT_TRUE(d->messages().isEmpty());
}

// Pupils refer to modules by list position; every change of the order keeps each reference
// on its module, a reference to a deleted module becomes empty.
TEST(BausteinRemap, VerweiseFolgenIhremModul)
{
    ScriptedDialogsGuard d;
    ModulDaten m;
    m.baustein("B", "1G", "b"); // positions: B 1, C 2, D 3
    m.baustein("C", "1G", "c");
    m.baustein("D", "1G", "d");
    m.schueler("Eins", "M", {{1, '<'}, {3, '0'}, {2, '>'}});
    m.schueler("Zwei", "W", {{0, '0'}, {3, ' '}});
    m.schueler("Drei", "W", {{2, '0'}, {9, '0'}}); // 9: stale, names nothing
    // Own text kept as personal remark lines: the slots are BEMPERS.DAT records.
    SchuelerSatz* eigen = m.schueler("Vier", "M", {{1, '0'}, {2, '0'}});
    eigen->setZeugnisdaten(SchuelerSatz::Z_EIGENEBEM1, "J");
    eigen->setZeugnisdaten(SchuelerSatz::Z_BEM1ANZ, QString(QChar(2)));
    ASSERT_TRUE(m.schreiben());

    auto keys = [&](int pupil) {
        QStringList out;
        for (int p : verweise(m.pupil(pupil)))
            out << (p > 0 ? BZ2BS(m.g, p) : QString());
        return out;
    };
    ASSERT_EQ(keys(1), (QStringList{"B", "D", "C"}));

    // A new module that sorts before all of them.
    BemerkSatz s;
    s.setText(BemerkSatz::BEM_SCHLUESSEL, "A");
    s.setText(BemerkSatz::BEM_GRUPPE, "1G");
    ASSERT_TRUE(BausteinNeu(m.g, s));
    EXPECT_EQ(verweise(m.pupil(1)), (QList<int>{2, 4, 3}));
    EXPECT_EQ(keys(1), (QStringList{"B", "D", "C"}));
    EXPECT_EQ(keys(2), (QStringList{"", "D"}));
    EXPECT_EQ(verweise(m.pupil(3)), (QList<int>{3})); // the stale reference became empty
    EXPECT_EQ(verweise(m.pupil(4)), (QList<int>{1, 2}));
    // Form characters stay with their references.
    const QByteArray zd = m.pupil(1).bytes(SchuelerSatz::felder()[SchuelerSatz::ZEUGNISDATEN]);
    EXPECT_EQ(zd.mid(58, 9), QByteArray("\x02\x00<\x04\x00" "0\x03\x00>", 9));

    // Deleting C: its references become empty, the others follow.
    ASSERT_TRUE(BausteinLoeschen(m.g, BausteinPosition(m.g, "C")));
    EXPECT_EQ(keys(1), (QStringList{"B", "D"})); // trailing empty slots are not listed
    const QByteArray leer = m.pupil(1).bytes(SchuelerSatz::felder()[SchuelerSatz::ZEUGNISDATEN]).mid(64, 3);
    EXPECT_EQ(leer, QByteArray("\0\0" "0", 3));
    EXPECT_EQ(keys(3), (QStringList{}));

    // Changing B's key to E moves it behind D; the reference follows.
    s = m.modul(1);
    s.setText(BemerkSatz::BEM_SCHLUESSEL, "E");
    ASSERT_TRUE(BausteinSchreiben(m.g, BausteinPosition(m.g, "B"), s));
    EXPECT_EQ(keys(1), (QStringList{"E", "D"}));
    EXPECT_EQ(keys(2), (QStringList{"", "D"}));
    EXPECT_EQ(verweise(m.pupil(4)), (QList<int>{1, 2}));
    EXPECT_TRUE(d->messages().isEmpty());
}

// A new module rewrites only the records whose references move: a list never written
// (blanks), a list of empty references and references in front of the new module stay byte
// for byte.
TEST(BausteinRemap, NurVerschobeneVerweiseAendernDenSatz)
{
    ScriptedDialogsGuard d;
    ModulDaten m;
    m.baustein("B", "1G", "b"); // positions: B 1, D 2; C comes between them
    m.baustein("D", "1G", "d");
    m.schueler("Leer", "M");
    m.schueler("Null", "W", {{0, '0'}, {0, '0'}});
    m.schueler("Vorn", "W", {{1, '<'}});
    m.schueler("Hinten", "M", {{2, '0'}, {1, '>'}});
    ASSERT_TRUE(m.schreiben());
    QList<QByteArray> vorher;
    for (int n = 1; n <= 4; ++n)
        vorher << m.pupil(n).roh();
    const QByteArray leer = vorher[0].mid(SchuelerSatz::felder()[SchuelerSatz::ZEUGNISDATEN].offset, 219)
                                .mid(SchuelerSatz::Z_BEM1LISTE.pos - 1, 108);
    ASSERT_EQ(leer, QByteArray(108, ' ')); // the fixture's list as never written

    BemerkSatz s;
    s.setText(BemerkSatz::BEM_SCHLUESSEL, "C");
    s.setText(BemerkSatz::BEM_GRUPPE, "1G");
    ASSERT_TRUE(BausteinNeu(m.g, s));
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(m.pupil(n).roh(), vorher[n - 1]) << n;
    EXPECT_EQ(verweise(m.pupil(4)), (QList<int>{3, 1}));
    EXPECT_TRUE(d->messages().isEmpty());
}

TEST(BausteinRemap, EineUnterbrocheneAenderungLaesstVerzeichnisseUndVerweiseEinig)
{
    // A new module in front moves every reference, so do a deletion and a changed key. Stopped
    // at any step (the module's record written, the indexes saved, the pupils' references not
    // yet), the next load finds all old or all new. The new module's record lies beyond the
    // file's end: room made there for it holds a deleted record, which nothing reads.
    struct Fall {
        const char* name;
        std::function<bool(VlGlobal&, Dateizugriff*)> aendern;
    };
    BemerkSatz a;
    a.setText(BemerkSatz::BEM_SCHLUESSEL, "A");
    a.setText(BemerkSatz::BEM_GRUPPE, "1G");
    const QList<Fall> faelle{
        {"neu", [&](VlGlobal& g, Dateizugriff* fs) { return BausteinNeu(g, a, fs); }},
        {"loeschen", [](VlGlobal& g, Dateizugriff* fs) { return BausteinLoeschen(g, 1, fs); }},
        {"schluessel", [](VlGlobal& g, Dateizugriff* fs) {
             BemerkSatz s;
             BausteinLeser(g).lesen(1, s);
             s.setText(BemerkSatz::BEM_SCHLUESSEL, "D");
             return BausteinSchreiben(g, 1, s, fs);
         }},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        ScriptedDialogsGuard d;
        ModulDaten m;
        m.baustein("B", "1G", "b");
        m.baustein("C", "1G", "c");
        m.schueler("Eins", "M", {{1, '0'}, {2, '0'}});
        m.schueler("Zwei", "W", {{2, '0'}});
        ASSERT_TRUE(m.schreiben());
        BemerkSatz geloescht;
        geloescht.setText(BemerkSatz::BEM_STATUS, QStringLiteral("*"));
        const auto abbild = [&] {
            QMap<QString, QByteArray> out;
            const QDir dir(m.pfad());
            for (const QString& n : dir.entryList(QDir::Files | QDir::Hidden)) {
                // The write lock of a program killed before its change began: the next one
                // finds its holder gone.
                if (n == QLatin1String("VELTO.LCK"))
                    continue;
                QFile f(dir.filePath(n));
                QByteArray inhalt = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                while (n == QLatin1String("Bemerk.DAT") && inhalt.endsWith(geloescht.roh()))
                    inhalt.chop(BemerkSatz::Laenge);
                out.insert(n, inhalt);
            }
            return out;
        };
        const auto vorher = abbild();
        const Zeigerliste bemerk = m.g.Bemerk, bemerkSl = m.g.BemerkSl;
        velto::test::Absturz zaehlen;
        ASSERT_TRUE(fall.aendern(m.g, &zaehlen));
        const auto nachher = abbild();
        ASSERT_NE(nachher, vorher);

        for (int k = 0; k < zaehlen.operationen; ++k) {
            SCOPED_TRACE(k);
            for (auto it = vorher.begin(); it != vorher.end(); ++it) {
                QFile f(m.pfad() + it.key());
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(it.value());
            }
            for (const QString& n : QDir(m.pfad()).entryList(QDir::Files | QDir::Hidden))
                if (!vorher.contains(n))
                    QFile::remove(m.pfad() + n);
            m.g.Bemerk = bemerk;
            m.g.BemerkSl = bemerkSl;
            velto::test::Absturz tod(k);
            fall.aendern(m.g, &tod);
            EXPECT_NE(JournalWiederherstellen(m.pfad()).ergebnis, JournalBericht::Fehler);
            const auto jetzt = abbild();
            EXPECT_TRUE(jetzt == vorher || jetzt == nachher) << QStringList(jetzt.keys()).join(", ").toStdString();
        }
    }
}

// A change of the module order in a large library (thousands of records, deleted ones among
// them, as years of editing leave it) keeps and writes the module's record, never Bemerk.DAT
// whole: the bytes read and written are counted for a new module, a changed key and a deletion.
TEST(BausteinRemap, EineAenderungDerOrdnungHaeltNurDenSatzDesBausteins)
{
    ScriptedDialogsGuard d;
    ModulDaten m;
    m.baustein("B", "1G", "b");
    m.baustein("C", "1G", "c");
    m.schueler("Eins", "M", {{1, '0'}, {2, '0'}});
    ASSERT_TRUE(m.schreiben());
    {
        BemerkSatz geloescht;
        geloescht.setText(BemerkSatz::BEM_STATUS, QStringLiteral("*"));
        QFile f(DateiPfad(m.pfad() + "Bemerk.DAT"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        for (int i = 0; i < 4000; ++i) // 2.6 MB
            f.write(geloescht.roh());
    }
    BemerkSatz a;
    a.setText(BemerkSatz::BEM_SCHLUESSEL, "A");
    a.setText(BemerkSatz::BEM_GRUPPE, "1G");
    const auto zaehlen = [&](const std::function<bool()>& aendern) {
        const velto::testing::Aufrufe vorher = velto::testing::aufrufe();
        EXPECT_TRUE(aendern());
        return velto::testing::aufrufe() - vorher;
    };
    const velto::testing::Aufrufe neu = zaehlen([&] { return BausteinNeu(m.g, a); });
    EXPECT_EQ(listeSchluessel(m.g), (QStringList{"A", "B", "C"}));
    BemerkSatz c = m.modul(2);
    c.setText(BemerkSatz::BEM_SCHLUESSEL, "D");
    const velto::testing::Aufrufe schluessel = zaehlen([&] { return BausteinSchreiben(m.g, 3, c); });
    EXPECT_EQ(listeSchluessel(m.g), (QStringList{"A", "B", "D"}));
    const velto::testing::Aufrufe loeschen = zaehlen([&] { return BausteinLoeschen(m.g, 1); });
    EXPECT_EQ(listeSchluessel(m.g), (QStringList{"B", "D"}));
    EXPECT_EQ(verweise(m.pupil(1)), (QList<int>{1, 2}));
    for (const velto::testing::Aufrufe& a : {neu, schluessel, loeschen}) {
        EXPECT_LT(a.geschrieben, 64 * 1024);
        EXPECT_LT(a.gelesen, 256 * 1024);
    }
    EXPECT_TRUE(d->messages().isEmpty());
}

// A new module in front moves the references of one pupil among thousands of records (deleted
// ones, as a large school's file holds them): the change keeps and writes his record, never the
// pupils' file (bytes written counted; the rewrite reads the file to find him).
TEST(BausteinRemap, EineAenderungDerOrdnungSchreibtNurDieSchuelerDerenVerweiseSichBewegen)
{
    ScriptedDialogsGuard d;
    ModulDaten m;
    m.baustein("B", "1G", "b");
    m.schueler("Eins", "M", {{1, '0'}});
    m.schueler("Zwei", "W");
    ASSERT_TRUE(m.schreiben());
    {
        SchuelerSatz geloescht;
        geloescht.setText(SchuelerSatz::SATZSTATUS, QStringLiteral("*"));
        QFile f(DateiPfad(m.pfad() + "DZSN.DAT"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        for (int i = 0; i < 4000; ++i)
            f.write(geloescht.roh());
    }
    const QByteArray zwei = m.pupil(2).roh();
    BemerkSatz s;
    s.setText(BemerkSatz::BEM_SCHLUESSEL, "A");
    s.setText(BemerkSatz::BEM_GRUPPE, "1G");
    const velto::testing::Aufrufe vorher = velto::testing::aufrufe();
    ASSERT_TRUE(BausteinNeu(m.g, s));
    const velto::testing::Aufrufe a = velto::testing::aufrufe() - vorher;
    EXPECT_EQ(verweise(m.pupil(1)), QList<int>{2});
    EXPECT_EQ(m.pupil(2).roh(), zwei);
    EXPECT_LT(a.geschrieben, 256 * 1024);
}

// The order with its keys taken from the module file's bytes in memory is the order taken
// from that file on disk, whatever stands at its name meanwhile.
TEST(BausteinRemap, DieFolgeAusDemInhaltIstDieAusDerDatei)
{
    ModulDaten m;
    m.baustein("AB", "1G", "eins");
    m.baustein("CD", "1G", "zwei");
    m.baustein(QString::fromUtf8("ÄX"), "2G", "drei");
    ASSERT_TRUE(m.schreiben());
    const QString pfad = m.pfad() + "Bemerk.DAT";
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray ganz = f.readAll();
    f.close();
    ASSERT_EQ(ganz.size(), 3 * BemerkSatz::Laenge);
    QByteArray frei = ganz;
    frei[BemerkSatz::Laenge] = '*';
    const auto schreiben = [&](const QByteArray& b) {
        QFile d(pfad);
        return d.open(QIODevice::WriteOnly | QIODevice::Truncate) && d.write(b) == b.size();
    };
    struct Fall {
        const char* name;
        QByteArray inhalt;
        int schluessel; // keys found
    };
    const Fall faelle[] = {
        {"as written", ganz, 3},
        {"a module freed", frei, 2},
        {"the last record cut short", ganz.left(2 * BemerkSatz::Laenge + 20), 3},
        {"the last record missing", ganz.left(2 * BemerkSatz::Laenge), 2},
        {"empty", QByteArray(), 0},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(schreiben(c.inhalt));
        const BemerkFolge ausDatei = BemerkFolge::aufnehmen(m.g, true);
        ASSERT_TRUE(schreiben(c.inhalt.isEmpty() ? ganz : QByteArray()));
        const BemerkFolge ausInhalt = BemerkFolge::aufnehmen(m.g, c.inhalt);
        EXPECT_EQ(ausInhalt.satzNr, ausDatei.satzNr);
        EXPECT_EQ(ausInhalt.schluessel, ausDatei.schluessel);
        EXPECT_EQ(ausInhalt.anzahl(), 3);
        EXPECT_EQ(ausInhalt.anzahl() - ausInhalt.schluessel.count(QString()), c.schluessel);
    }
}

TEST(BausteinRemap, AbbildungNachSchluessel)
{
    BemerkFolge alt;
    alt.satzNr = {3, 1, 2};
    alt.schluessel = {"A     ", "B     ", "C     "};
    BemerkFolge neu;
    neu.satzNr = {1, 2};
    neu.schluessel = {"C     ", "A     "};
    EXPECT_EQ(PositionenNachSchluessel(alt, neu), (PositionsAbbildung{0, 2, 0, 1}));
    // The reorganisation renumbers records 1..n in their old order.
    BemerkFolge reorg;
    reorg.satzNr = {2, 1};
    EXPECT_EQ(PositionenNachSatznummer(alt, reorg, [](int nr) { return nr == 3 ? 2 : nr == 1 ? 1 : 0; }),
              (PositionsAbbildung{0, 1, 2, 0}));
    QString liste = QString::fromLatin1(verweisListe({{1, '<'}, {2, '0'}, {3, '>'}}));
    EXPECT_TRUE(VerweiseUmstellen(liste, PositionenNachSchluessel(alt, neu)));
    EXPECT_EQ(liste.left(9), QString::fromLatin1(QByteArray("\x02\x00<\x00\x00" "0\x01\x00>", 9)));
    EXPECT_TRUE(IstIdentitaet(PositionsAbbildung{0, 1, 2}));
    EXPECT_FALSE(IstIdentitaet(PositionsAbbildung{0, 2, 1}));
}

// ErsetzeBausteine: the key sequence becomes the module texts in the forms their suffixes and
// the text before them choose, placeholders filled; unknown keys are reported and left out.
TEST(ErsetzeBausteine, FolgeWirdText)
{
    ScriptedDialogsGuard d;
    ModulDaten m;
    m.baustein("12", "1G", "***** ist nett.", "***** ist nett.", "Auch ist ***** nett.", "Auch ist sie nett.");
    m.baustein("7", "1G", "Er lacht", "Sie lacht", "Er lacht auch", "Sie lacht auch");
    m.baustein(QString::fromUtf8("Ü1"), "1G", "+++++ hilft *****.", "", "", "");
    m.baustein("LEER", "1G", "", "", "", "");
    ASSERT_TRUE(m.schreiben());
    m.g.AktSchueler.setText(SchuelerSatz::GESCHLECHT, "M");
    m.g.AktSchueler.setText(SchuelerSatz::RUFNAME, "Max");
    m.g.AktSchueler.setText(SchuelerSatz::FAMILIENNAME, "Muster");

    struct Fall {
        const char* folge;
        const char* vorher;
        const char* text;
        const char* vorherDanach;
    };
    const Fall faelle[] = {
        {"#12#", "", "Max ist nett. ", "."},
        {"#12#", ".", "Auch ist Max nett. ", "."},
        {"#12<#", ".", "Max ist nett. ", "."},
        {"#12>#", "", "Auch ist Max nett. ", "."},
        {"#12#7#", "", "Max ist nett. Er lacht auch ", "h"},
        {"#7##12#", "", "Er lacht Max ist nett. ", "."},
        {"#ue1#", "", "Muster hilft Max. ", "."}, // both placeholders filled, key folded
        {"#LEER>#", "x", " ", ""},
        {"#12", "", "", ""}, // text after the last "#" is dropped
        {"##", "", "", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.folge);
        QString folge = QString::fromLatin1(f.folge);
        QString vorher = QString::fromLatin1(f.vorher);
        ErsetzeBausteine(m.g, folge, vorher);
        EXPECT_EQ(folge, QString::fromLatin1(f.text));
        EXPECT_EQ(vorher, QString::fromLatin1(f.vorherDanach));
    }
    EXPECT_TRUE(d->messages().isEmpty());

    // An unknown key: the message names it without its suffix; the other keys still count.
    QString folge = QStringLiteral("#99>#7#");
    QString vorher = QStringLiteral(".");
    ErsetzeBausteine(m.g, folge, vorher);
    EXPECT_EQ(folge, QStringLiteral("Er lacht auch "));
    ASSERT_EQ(d->messages().size(), 1);
    EXPECT_EQ(d->lastMessage().text, QString::fromUtf8("Falscher Schlüssel für Textbausteine: 99"));
    EXPECT_EQ(d->lastMessage().title, QStringLiteral("Bemerkungen"));
    EXPECT_EQ(d->lastMessage().icon, MsgIcon::None);
}

// The engine on a real library: typing "#12", Return in a field for a girl.
TEST(ErsetzeBausteine, TastenmodusMitBibliothek)
{
    ScriptedDialogsGuard d;
    ModulDaten m;
    m.baustein("12", "1G", "Er ist nett.", "Sie ist nett.", "", "");
    ASSERT_TRUE(m.schreiben());
    m.g.AktSchueler.setText(SchuelerSatz::GESCHLECHT, "W");
    Tastenmodus t(BausteinErsetzerFuer(m.g));
    QString text = QStringLiteral("Gut. ");
    t.zeichen('#', text, 5);
    text += QStringLiteral("#12");
    const TastenAktion a = t.zeichen('\r', text, 8);
    Tastenmodus::anwenden(text, a);
    EXPECT_EQ(text, QStringLiteral("Gut. Sie ist nett. "));
    EXPECT_EQ(a.caret, text.size());
}
