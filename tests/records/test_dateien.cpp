// The file layer: record files, the numbered file table, case-insensitive names, safe
// names, replace-by-rename writes and the list-input reader.
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"
#include "records/Dateien.h"
#include "platform/journal/Verknuepfung.h"
#include "records/Dateinamen.h"
#include "records/ListenLeser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace velto;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList items(const QByteArray& content)
{
    ListenLeser r(content);
    QStringList out;
    QString item;
    while (r.element(item))
        out << item;
    return out;
}

} // namespace

TEST(SatzDatei, RecordsByNumber)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("TEST.DAT");
    SatzDatei f;
    ASSERT_TRUE(f.oeffnen(path, 4));
    EXPECT_TRUE(QFile::exists(path)); // a missing file is created
    EXPECT_EQ(f.anzahl(), 0);

    QByteArray rec;
    EXPECT_FALSE(f.lesen(1, rec)); // past the end: no record, no failure
    EXPECT_TRUE(rec.isEmpty());
    EXPECT_FALSE(f.fehler().istFehler());

    ASSERT_TRUE(f.schreiben(1, QByteArray("abcd")));
    ASSERT_TRUE(f.schreiben(3, QByteArray("wxyz"))); // beyond the end: record 2 is zero bytes
    EXPECT_EQ(f.anzahl(), 3);
    EXPECT_EQ(readAll(path), QByteArray("abcd\0\0\0\0wxyz", 12));
    ASSERT_TRUE(f.lesen(3, rec));
    EXPECT_EQ(rec, QByteArray("wxyz"));
    ASSERT_TRUE(f.schreiben(1, QByteArray("ABCD")));
    EXPECT_EQ(readAll(path).left(4), QByteArray("ABCD"));

    // Bad record numbers and lengths are refused, not written.
    EXPECT_FALSE(f.lesen(0, rec));
    EXPECT_EQ(f.fehler().code, FehlerDatensatzNummer);
    EXPECT_FALSE(f.schreiben(-1, QByteArray("abcd")));
    EXPECT_EQ(f.fehler().code, FehlerDatensatzNummer);
    EXPECT_FALSE(f.schreiben(2, QByteArray("abc")));
    EXPECT_EQ(f.fehler().code, FehlerDatensatzLaenge);
    EXPECT_EQ(readAll(path).size(), 12);
}

TEST(SatzDatei, ShortLastRecordKeepsItsBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.dat");
    writeAll(path, QByteArray("abcdef"));
    SatzDatei f;
    ASSERT_TRUE(f.oeffnen(path, 4));
    EXPECT_EQ(f.anzahl(), 1);
    QByteArray rec;
    ASSERT_TRUE(f.lesen(2, rec));
    EXPECT_EQ(rec, QByteArray("ef\0\0", 4));
}

TEST(SatzDatei, OpenFailures)
{
    QTemporaryDir dir;
    SatzDatei f;
    EXPECT_FALSE(f.oeffnen(dir.filePath("missing/A.DAT"), 10));
    EXPECT_EQ(f.fehler().code, FehlerPfad);
    EXPECT_FALSE(f.oeffnen(dir.filePath("B.DAT"), 10, true));
    EXPECT_EQ(f.fehler().code, FehlerNichtGefunden);
    // A folder is named for what it is, never called a read-only file.
    EXPECT_FALSE(f.oeffnen(dir.path(), 10));
    EXPECT_EQ(f.fehler().code, FehlerUnbekannt);
    EXPECT_EQ(f.fehler().text, QString::fromUtf8("keine gewöhnliche Datei, sondern ein Ordner"));
    EXPECT_FALSE(f.oeffnen(dir.filePath("C.DAT"), 0));
    EXPECT_EQ(f.fehler().code, FehlerDatensatzLaenge);
}

TEST(Dateinamen, CaseInsensitiveLookup)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    writeAll(folder + "Bempers.DAT", "x");
    EXPECT_EQ(DateiImOrdner(folder, "BEMPERS.DAT"), folder + "Bempers.DAT");
    EXPECT_EQ(DateiPfad(folder + "bempers.dat"), folder + "Bempers.DAT");
    EXPECT_TRUE(DateiVorhanden(folder + "BEMPERS.DAT"));
    EXPECT_EQ(DateiGroesse(folder + "BEMPERS.DAT"), 1);
    // A new file keeps the program's spelling.
    EXPECT_EQ(DateiPfad(folder + "Trenn.DAT"), folder + "Trenn.DAT");
    EXPECT_FALSE(DateiVorhanden(folder + "TRENN.DAT"));
    EXPECT_EQ(DateiGroesse(folder + "TRENN.DAT"), -1);
    // The record file opens the existing spelling instead of creating a second file.
    {
        SatzDatei f;
        ASSERT_TRUE(f.oeffnen(folder + "BEMPERS.dat", 1));
        EXPECT_EQ(f.anzahl(), 1);
        EXPECT_EQ(f.pfad(), folder + "Bempers.DAT");
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    }
    // An exact match wins over another spelling.
    writeAll(folder + "BEMPERS.DAT", "yy");
    EXPECT_EQ(DateiPfad(folder + "BEMPERS.DAT"), folder + "BEMPERS.DAT");
    EXPECT_EQ(DateiPfad(folder + "Bempers.DAT"), folder + "Bempers.DAT");
}

// A file at the name the program spells is found with one look for its place; only where none
// stands there are the folder's names asked for a spelling in another case, which is then
// looked at once more. Counted as the folders looked up from a path.
TEST(Dateinamen, JedeDateiWirdEinmalNachgeschlagen)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    writeAll(folder + "Bempers.DAT", "x");
    const auto nachgeschlagen = [](const std::function<void()>& tun) {
        const quint64 vorher = PfadNachschlagen();
        tun();
        return PfadNachschlagen() - vorher;
    };
    const struct {
        const char* name;
        quint64 hoechstens;
    } namen[] = {{"Bempers.DAT", 1}, {"BEMPERS.DAT", 4}};
    for (const auto& n : namen) {
        SCOPED_TRACE(n.name);
        const QString pfad = folder + n.name;
        EXPECT_LE(nachgeschlagen([&] { EXPECT_TRUE(DateiVorhanden(pfad)); }), n.hoechstens);
        EXPECT_LE(nachgeschlagen([&] { EXPECT_EQ(DateiGroesse(pfad), 1); }), n.hoechstens);
        QString gefunden;
        EXPECT_LE(nachgeschlagen([&] {
                      EXPECT_EQ(GefundeneDateiLesen(pfad, 10, LinkHinaus::Folgen, &gefunden).inhalt, "x");
                  }),
                  n.hoechstens);
        EXPECT_EQ(gefunden, folder + "Bempers.DAT");
        for (const bool nurLesen : {true, false}) {
            SatzDatei f;
            EXPECT_LE(nachgeschlagen([&] { ASSERT_TRUE(f.oeffnen(pfad, 1, nurLesen)); }), n.hoechstens);
            EXPECT_EQ(f.pfad(), folder + "Bempers.DAT");
        }
    }
    // Nothing under any spelling: the reader says so and names the path as given, where a new
    // file gets its name.
    QString gefunden;
    EXPECT_EQ(GefundeneDateiLesen(folder + "Trenn.DAT", 10, LinkHinaus::Folgen, &gefunden).zustand, GeleseneDatei::Fehlt);
    EXPECT_EQ(gefunden, folder + "Trenn.DAT");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"Bempers.DAT"});
}

TEST(Dateinamen, SicherName)
{
    const std::pair<QString, QString> cases[] = {
        {"5/1", "5-1"},
        {"J_5a_3_Mueller_1.rtf", "J_5a_3_Mueller_1.rtf"},
        {QString::fromUtf8("Z_7b_12_Müller-Lüdenscheidt_2.rtf"), QString::fromUtf8("Z_7b_12_Müller-Lüdenscheidt_2.rtf")},
        {"a/b/c", "a-b-c"},
        {"..", "__"},
        {".", "_"},
        {"../../etc", "__-__-etc"},
        {"x..y", "x__y"},
        {"a\\b", "a-b"},
        {QString("a") + QChar(0) + "b" + QChar(10) + "c", "a_b_c"},
        {"Dr. Meier", "Dr. Meier"},
        {".hidden", ".hidden"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SicherName(in), out) << in.toStdString();
    EXPECT_EQ(StrichName("5/1/2"), "5-1-2");
}

TEST(Dateinamen, ReplaceByRename)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    writeAll(folder + "Tclassz", "old");
    // The existing spelling is replaced, no second file appears.
    ASSERT_TRUE(TextDateiSchreiben(folder + "TCLASSZ", {"C:/Daten/", QString::fromUtf8("Dokumente äö")}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"Tclassz"});
    EXPECT_EQ(readAll(folder + "Tclassz"), QByteArray("C:/Daten/\r\nDokumente \xE4\xF6\r\n"));
    // A failed write leaves the old file alone.
    QString err;
    EXPECT_FALSE(DateiErsetzen(folder + "nofolder/x.txt", "x", &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(readAll(folder + "Tclassz").left(9), QByteArray("C:/Daten/"));
}

TEST(Dateinamen, TextLines)
{
    EXPECT_EQ(TextZeilenLesen("a\r\nb\nc\rd"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(TextZeilenLesen("a\r\n\r\n"), (QStringList{"a", ""}));
    EXPECT_EQ(TextZeilenLesen(""), QStringList{});
    EXPECT_EQ(TextZeilenLesen("\xC4"), QStringList{QString::fromUtf8("Ä")});
}

TEST(ListenLeser, Items)
{
    struct Case {
        QByteArray in;
        QStringList out;
    };
    const Case cases[] = {
        {"a,b,c\r\n", {"a", "b", "c"}},
        {"  a  ,  b\r\nc", {"a", "b", "c"}},
        {"\"x, y\",z\r\n", {"x, y", "z"}},
        {"\"  padded  \"\r\n", {"  padded  "}},
        {"\"quoted\" rest,next\r\n", {"quoted", "next"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a,\r\nb", {"a", "", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"\tMASKSCHU\r\n", {"MASKSCHU"}},
        {"\"open", {"open"}},
        {"", {}},
        {"\r\n", {""}},
        {"C:\\Daten\\\r\nD:\\Doku\\\r\n", {"C:\\Daten\\", "D:\\Doku\\"}},
        {"Gr\xF6\xDF" "e", {QString::fromUtf8("Größe")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(items(c.in), c.out) << c.in.toStdString();
}

TEST(ListenLeser, LinesNumbersAndEnd)
{
    ListenLeser r("first, with comma\r\n12\r\nx\r\n99999\r\n");
    QString line;
    ASSERT_TRUE(r.zeile(line));
    EXPECT_EQ(line, "first, with comma");
    int n = 0;
    ASSERT_TRUE(r.zahl(n, 0, 100, "Anzahl"));
    EXPECT_EQ(n, 12);
    EXPECT_FALSE(r.zahl(n, 0, 100, "Anzahl"));
    EXPECT_EQ(r.fehler(), QString::fromUtf8("Anzahl ist keine Zahl: \"x\"."));
    EXPECT_FALSE(r.zahl(n, 0, 32767, "Anzahl"));
    EXPECT_EQ(r.fehler(), QString::fromUtf8("Anzahl liegt außerhalb von 0 bis 32767: 99999."));
    EXPECT_TRUE(r.amEnde());
    EXPECT_FALSE(r.zahl(n, 0, 1, "Anzahl"));
    EXPECT_EQ(r.fehler(), "Anzahl fehlt: die Datei endet vorher.");
    QString item;
    EXPECT_FALSE(r.element(item));
}

TEST(ListenLeser, FileFoundWithoutCase)
{
    QTemporaryDir dir;
    writeAll(dir.filePath("Tclassz"), "/daten/\r\n");
    ListenLeser r;
    ASSERT_TRUE(r.ladeDatei(dir.filePath("TCLASSZ")));
    QString item;
    ASSERT_TRUE(r.element(item));
    EXPECT_EQ(item, "/daten/");
    ListenLeser missing;
    EXPECT_FALSE(missing.ladeDatei(dir.filePath("nothing")));
}

TEST(DateiTabelle, NumbersAndModes)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    DateiTabelle t;
    EXPECT_EQ(t.FreeFile(), 1);

    ASSERT_TRUE(t.oeffnen(1, folder + "out.txt", ModusAusgabe));
    EXPECT_EQ(t.FreeFile(), 2);
    ASSERT_TRUE(t.schreibeZeile(1, QString::fromUtf8("Zeile ä")));
    ASSERT_TRUE(t.schreibeText(1, "x"));
    // The same file cannot be opened again while it is written.
    EXPECT_FALSE(t.oeffnen(2, folder + "OUT.TXT", ModusEingabe));
    EXPECT_EQ(t.letzterFehler().code, FehlerBereitsOffen);
    EXPECT_FALSE(t.oeffnen(1, folder + "other.txt", ModusAusgabe));
    EXPECT_EQ(t.letzterFehler().code, FehlerBereitsOffen);
    t.schliessen(1);
    EXPECT_EQ(readAll(folder + "out.txt"), QByteArray("Zeile \xE4\r\nx"));

    ASSERT_TRUE(t.oeffnen(1, folder + "out.txt", ModusAnhaengen));
    ASSERT_TRUE(t.schreibeZeile(1, ""));
    t.schliessen(1);
    EXPECT_EQ(readAll(folder + "out.txt"), QByteArray("Zeile \xE4\r\nx\r\n"));

    ASSERT_TRUE(t.oeffnen(3, folder + "OUT.txt", ModusEingabe));
    ASSERT_TRUE(t.oeffnen(4, folder + "out.txt", ModusEingabe)); // reading opens may share
    ListenLeser* r = t.leser(3);
    ASSERT_NE(r, nullptr);
    QString item;
    ASSERT_TRUE(r->element(item));
    EXPECT_EQ(item, QString::fromUtf8("Zeile ä"));
    EXPECT_FALSE(t.amEnde(3));
    ASSERT_TRUE(r->element(item));
    EXPECT_TRUE(t.amEnde(3));
    EXPECT_EQ(t.laenge(3), 12);

    ASSERT_TRUE(t.oeffnen(5, folder + "rec.dat", ModusWahlfreiGeteilt, 3));
    ASSERT_NE(t.satzDatei(5), nullptr);
    EXPECT_EQ(t.satzDatei(3), nullptr);
    ASSERT_TRUE(t.satzDatei(5)->schreiben(2, QByteArray("abc")));
    EXPECT_EQ(t.laenge(5), 6);

    ASSERT_TRUE(t.oeffnen(6, folder + "bin.dat", ModusBinaer));
    ASSERT_TRUE(t.schreibeBytes(6, 3, "xy"));
    QByteArray b;
    ASSERT_TRUE(t.liesBytes(6, 1, 10, b));
    EXPECT_EQ(b, QByteArray("\0\0xy", 4));

    EXPECT_FALSE(t.oeffnen(7, folder + "x", 9));
    EXPECT_EQ(t.letzterFehler().code, FehlerModus);
    EXPECT_FALSE(t.oeffnen(0, folder + "x", ModusAusgabe));
    EXPECT_EQ(t.letzterFehler().code, FehlerDateinameOderNummer);
    EXPECT_FALSE(t.oeffnen(7, folder + "missing.txt", ModusEingabe));
    EXPECT_EQ(t.letzterFehler().code, FehlerNichtGefunden);
    EXPECT_FALSE(t.istOffen(7));

    t.alleSchliessen();
    EXPECT_EQ(t.FreeFile(), 1);
    EXPECT_FALSE(t.istOffen(5));
}

TEST(DateiTabelle, AllNumbersInUse)
{
    QTemporaryDir dir;
    DateiTabelle t;
    for (int nr = 1; nr <= DateiTabelle::HoechsteNummer; ++nr)
        ASSERT_TRUE(t.oeffnen(nr, dir.filePath("f.dat"), ModusWahlfrei, 1)) << nr;
    EXPECT_EQ(t.FreeFile(), 0);
}

// A file of the folder that is a link to a file elsewhere is read, never written through;
// a link to a file of the same folder is an ordinary file.
TEST(Verknuepfung, ALinkOutOfTheFolderIsReadButNeverWritten)
{
    QTemporaryDir dir;
    const QString ordner = dir.filePath("daten");
    const QString aussen = dir.filePath("woanders");
    QDir().mkpath(ordner);
    QDir().mkpath(aussen);
    writeAll(aussen + "/ziel.DAT", "abcdefgh");
    writeAll(ordner + "/echt.DAT", "ABCDEFGH");
    ASSERT_TRUE(QFile::link(aussen + "/ziel.DAT", ordner + "/DZSN.DAT"));
    ASSERT_TRUE(QFile::link(aussen + "/fehlt.DAT", ordner + "/ZForm.DAT")); // leads nowhere yet
    ASSERT_TRUE(QFile::link("echt.DAT", ordner + "/FTEXTE.DAT"));
    EXPECT_EQ(LinkZielAusserhalb(ordner + "/DZSN.DAT"), QFileInfo(aussen + "/ziel.DAT").canonicalFilePath());
    EXPECT_FALSE(LinkZielAusserhalb(ordner + "/ZForm.DAT").isEmpty());
    EXPECT_TRUE(LinkZielAusserhalb(ordner + "/FTEXTE.DAT").isEmpty());
    EXPECT_TRUE(LinkZielAusserhalb(ordner + "/echt.DAT").isEmpty());

    // Records: read through the link, each write refused with the reason.
    SatzDatei d;
    ASSERT_TRUE(d.oeffnen(ordner + "/dzsn.dat", 4));
    QByteArray satz;
    ASSERT_TRUE(d.lesen(2, satz));
    EXPECT_EQ(satz, "efgh");
    EXPECT_FALSE(d.schreiben(1, QByteArray("XXXX")));
    EXPECT_TRUE(d.fehler().text.contains("Verknüpfung")) << qPrintable(d.fehler().text);
    EXPECT_TRUE(d.fehler().text.contains(aussen)) << qPrintable(d.fehler().text);
    SatzDatei nirgends;
    EXPECT_FALSE(nirgends.oeffnen(ordner + "/ZForm.DAT", 4));
    EXPECT_TRUE(nirgends.fehler().text.contains("Verknüpfung"));

    // The numbered files: output and append refused, binary read only.
    DateiTabelle t;
    for (const int modus : {int(ModusAusgabe), int(ModusAnhaengen)}) {
        EXPECT_FALSE(t.oeffnen(1, ordner + "/DZSN.DAT", modus)) << modus;
        EXPECT_TRUE(t.letzterFehler().text.contains("Verknüpfung")) << modus;
    }
    ASSERT_TRUE(t.oeffnen(1, ordner + "/DZSN.DAT", ModusBinaer));
    QByteArray teil;
    EXPECT_TRUE(t.liesBytes(1, 3, 2, teil));
    EXPECT_EQ(teil, "cd");
    EXPECT_FALSE(t.schreibeBytes(1, 1, "X"));
    t.schliessen(1);
    ASSERT_TRUE(t.oeffnen(1, ordner + "/DZSN.DAT", ModusWahlfrei, 4));
    EXPECT_FALSE(t.satzDatei(1)->schreiben(1, QByteArray("YYYY")));
    t.schliessen(1);

    // Replacing the whole file.
    QString fehler;
    EXPECT_FALSE(DateiErsetzen(ordner + "/DZSN.DAT", "neu", &fehler));
    EXPECT_TRUE(fehler.contains("Verknüpfung")) << qPrintable(fehler);
    EXPECT_FALSE(DateiErsetzen(ordner + "/ZForm.DAT", "neu"));

    EXPECT_EQ(readAll(aussen + "/ziel.DAT"), "abcdefgh");
    EXPECT_FALSE(QFile::exists(aussen + "/fehlt.DAT"));
    EXPECT_TRUE(QFileInfo(ordner + "/DZSN.DAT").isSymLink());

    // A link inside the folder is written as the file it names.
    SatzDatei innen;
    ASSERT_TRUE(innen.oeffnen(ordner + "/FTEXTE.DAT", 4));
    EXPECT_TRUE(innen.schreiben(2, QByteArray("wxyz")));
    innen.schliessen();
    EXPECT_EQ(readAll(ordner + "/echt.DAT"), "ABCDwxyz");
}

// Within a SatzDateienKlammer a name is opened once: a later open of it shares the descriptor,
// so it reads the file the block opened first even when another program has renamed a new one
// over it meanwhile; after the block the name is opened anew and gives the new file. A record
// file opened within the block and kept open past its end goes on reading.
TEST(SatzDateienKlammer, EinNameEinmalGeoeffnetUndNachDemBlockNeu)
{
    QTemporaryDir dir;
    const QString pfad = dir.path() + "/FspSt.DAT";
    writeAll(pfad, "abc");
    const auto ersetzen = [&](const QByteArray& neu) {
        writeAll(pfad + ".neu", neu);
        ASSERT_EQ(::rename(QFile::encodeName(pfad + ".neu").constData(), QFile::encodeName(pfad).constData()), 0);
    };
    const auto satz = [](SatzDatei& d) {
        QByteArray s;
        return d.lesen(1, s) ? s : QByteArray("<keiner>");
    };

    SatzDatei bleibt;
    {
        const SatzDateienKlammer klammer;
        SatzDatei erste;
        ASSERT_TRUE(erste.oeffnen(pfad, 3));
        ersetzen("xyz");
        {
            const SatzDateienKlammer innen; // belongs to the outer one
            SatzDatei zweite;
            ASSERT_TRUE(zweite.oeffnen(pfad, 3));
            EXPECT_EQ(satz(zweite), "abc");
            EXPECT_EQ(zweite.kennung(), erste.kennung());
        }
        ASSERT_TRUE(bleibt.oeffnen(pfad, 3));
    }
    EXPECT_EQ(satz(bleibt), "abc");
    SatzDatei danach;
    ASSERT_TRUE(danach.oeffnen(pfad, 3));
    EXPECT_EQ(satz(danach), "xyz");
    EXPECT_FALSE(danach.kennung() == bleibt.kennung());

    // Without a block every open is a new one.
    ersetzen("uvw");
    SatzDatei ohne;
    ASSERT_TRUE(ohne.oeffnen(pfad, 3));
    EXPECT_EQ(satz(ohne), "uvw");
}

// Within a SatzDateienKlammer a name opened for reading and writing after it was opened for
// reading only gets a descriptor of its own that writes, whichever came first; each later open
// of a use shares that use's descriptor, and the record written is read by both.
TEST(SatzDateienKlammer, LesenUndSchreibenJeEinEigenerDeskriptor)
{
    QTemporaryDir dir;
    const QString pfad = dir.path() + "/DZSN.DAT";
    for (const bool schreibendZuerst : {false, true}) {
        SCOPED_TRACE(schreibendZuerst);
        writeAll(pfad, "abcdef");
        const SatzDateienKlammer klammer;
        SatzDatei lesend;
        SatzDatei schreibend;
        if (schreibendZuerst) {
            ASSERT_TRUE(schreibend.oeffnen(pfad, 3));
            ASSERT_TRUE(lesend.oeffnen(pfad, 3, true));
        } else {
            ASSERT_TRUE(lesend.oeffnen(pfad, 3, true));
            ASSERT_TRUE(schreibend.oeffnen(pfad, 3));
        }
        EXPECT_TRUE(schreibend.schreiben(2, QByteArray("xyz"))) << schreibend.fehler().text.toStdString();
        SatzDatei nochmalSchreibend;
        ASSERT_TRUE(nochmalSchreibend.oeffnen(pfad, 3));
        EXPECT_TRUE(nochmalSchreibend.schreiben(1, QByteArray("uvw"))) << nochmalSchreibend.fehler().text.toStdString();
        QByteArray s;
        EXPECT_TRUE(lesend.lesen(2, s));
        EXPECT_EQ(s, "xyz");
        EXPECT_EQ(readAll(pfad), "uvwxyz");
        // The one opened for reading never writes.
        EXPECT_FALSE(lesend.schreiben(1, QByteArray("123")));
        EXPECT_EQ(readAll(pfad), "uvwxyz");
    }
}

// A file written under one number is the same file under every name that leads to it: another
// spelling, a link, a second hard link.
TEST(DateiTabelle, DieselbeDateiUnterJedemNamen)
{
    QTemporaryDir dir;
    const QString ordner = dir.path() + "/";
    writeAll(ordner + "out.txt", "x");
    ASSERT_TRUE(QFile::link(ordner + "out.txt", ordner + "verweis.txt"));
    ASSERT_EQ(::link(QFile::encodeName(ordner + "out.txt").constData(), QFile::encodeName(ordner + "zweit.txt").constData()), 0);
    writeAll(ordner + "anders.txt", "y");
    struct Fall {
        const char* name;
        int modus;
        bool belegt;
    };
    const Fall faelle[] = {
        {"OUT.TXT", ModusEingabe, true},          {"verweis.txt", ModusEingabe, true},
        {"zweit.txt", ModusEingabe, true},        {"zweit.txt", ModusWahlfrei, true},
        {"zweit.txt", ModusBinaer, true},         {"verweis.txt", ModusAnhaengen, true},
        {"zweit.txt", ModusAusgabe, true},        {"anders.txt", ModusEingabe, false},
        {"anders.txt", ModusAusgabe, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        DateiTabelle t;
        ASSERT_TRUE(t.oeffnen(1, ordner + "out.txt", ModusAusgabe));
        ASSERT_TRUE(t.schreibeText(1, "inhalt"));
        EXPECT_EQ(t.oeffnen(2, ordner + f.name, f.modus, 1), !f.belegt);
        if (f.belegt) {
            EXPECT_EQ(t.letzterFehler().code, FehlerBereitsOffen);
        }
        t.alleSchliessen();
        // Refused before the open: the file written under number 1 is never emptied by it.
        EXPECT_EQ(readAll(ordner + "out.txt"), QByteArray("inhalt"));
    }
}
