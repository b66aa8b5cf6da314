// Rebuilding the record files. Each rebuild is compared byte for byte with what the record
// layer's own allocation and sorted insert make of the live records (inserted one after the
// other into an empty index), and with hand-worked fixtures; failures are injected at every
// file operation to show that the data set is left exactly as it was.
#include "WartungTest.h"
#include "journal/Absturz.h"

#include "records/DateiOeffnen.h"
#include "records/dienste/Einordnen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/intern/ZeigerIntern.h"
#include "shell/wartung/Reorganisation.h"

using namespace velto;
using namespace velto::test;

namespace {

// --- References: the record layer's own insert ---------------------------------------------

struct Referenz {
    QByteArray daten;
    QByteArray pnt;
    QByteArray sl; // BemerkSl.PNT for the text modules
};

QList<QByteArray> saetze(const QByteArray& datei, int laenge)
{
    QList<QByteArray> out;
    for (qsizetype i = 0; i + laenge <= datei.size(); i += laenge)
        out << datei.mid(i, laenge);
    return out;
}

Referenz einzelReferenz(ZeigerArt art, const QByteArray& alt)
{
    QTemporaryDir t;
    VlGlobal r;
    r.DatPfad = r.PrgPfad = t.path() + "/";
    ZeigerlisteVon(r, art).leeren();
    for (const QByteArray& s : saetze(alt, ZeigerSatzLaenge(art))) {
        if (s.at(0) == '*')
            continue;
        zeiger::Puffer(r, art).setRoh(s);
        EXPECT_TRUE(ZeigerNeuerSatz(r, art));
        EXPECT_TRUE(ZeigerEinordnen(r, art));
    }
    ZeigerSpeichern(r, art);
    return {WartungTest::bytes(ZeigerDatenPfad(r, art)), WartungTest::bytes(ZeigerDateiPfad(r, art)), {}};
}

Referenz bausteinReferenz(const QByteArray& alt)
{
    QTemporaryDir t;
    VlGlobal r;
    r.DatPfad = t.path() + "/";
    r.Bemerk.leeren();
    for (QByteArray s : saetze(alt, BemerkSatz::Laenge)) {
        if (s.at(0) == '*')
            continue;
        r.AktBemerk.setRoh(s);
        r.AktBemerk.setText(BemerkSatz::BEM_SCHLUESSEL, AnsiGross(r.AktBemerk.text(BemerkSatz::BEM_SCHLUESSEL)));
        EXPECT_TRUE(BemNeuerSatz(r));
        EXPECT_TRUE(BemEinordnen(r));
    }
    BemZeigerSpeichern(r);
    r.BemerkSl.leeren();
    r.DateiNrBemerk = DateiOeffnen(r, r.DatPfad + "Bemerk.DAT", ModusWahlfrei, BemerkSatz::Laenge);
    for (int nr = 1; nr <= r.Bemerk.Anzahl; ++nr) {
        SatzLesen(r, r.DateiNrBemerk, nr, r.AktBemerk);
        r.Bemerk.Pos = qint16(nr);
        EXPECT_TRUE(BemSlEinordnen(r));
    }
    r.Dateien.alleSchliessen();
    BemSlZeigerSpeichern(r);
    return {WartungTest::bytes(r.DatPfad + "Bemerk.DAT"), WartungTest::bytes(r.DatPfad + "Bemerk.PNT"),
            WartungTest::bytes(r.DatPfad + "BemerkSl.PNT")};
}

struct KlassenReferenz {
    QByteArray klassen, verz, dzsn, dzsnPnt;
};

KlassenReferenz klassenReferenz(const QByteArray& klassenAlt, const QByteArray& schuelerAlt)
{
    QTemporaryDir t;
    VlGlobal r;
    r.DatPfad = t.path() + "/";
    r.DateiNrKLALISTN = DateiOeffnen(r, r.DatPfad + "KLALISTN.PNT", ModusWahlfrei, KlassenSatz::Laenge);
    int i = 0;
    for (const QByteArray& k : saetze(klassenAlt, KlassenSatz::Laenge)) {
        r.AktKlasse.setRoh(k);
        EXPECT_TRUE(KlasseAnlegen(r, r.AktKlasse.text(KlassenSatz::K_NAME), quint8(++i)));
    }
    KlVerzSchreiben(r, r.KlVerzName, r.KlVerzSatzNr, r.KlVerzPos, r.KlVerzAnzahl);
    r.DZSN.leeren();
    for (const QByteArray& s : saetze(schuelerAlt, SchuelerSatz::Laenge)) {
        if (s.at(0) == '*')
            continue;
        r.AktSchueler.setRoh(s);
        EXPECT_TRUE(SchuelerNeuerSatz(r));
        EXPECT_TRUE(SchuelerEinordnen(r));
    }
    SichPntDZSN(r);
    r.Dateien.alleSchliessen();
    return {WartungTest::bytes(r.DatPfad + "KLALISTN.PNT"), WartungTest::bytes(r.DatPfad + "KLAVERN.PNT"),
            WartungTest::bytes(r.DatPfad + "DZSN.DAT"), WartungTest::bytes(r.DatPfad + "DZSN.PNT")};
}

// --- Records of every indexed file, keyed by two texts ---------------------------------------

QByteArray satzMit(ZeigerArt art, const QString& a, const QString& b)
{
    auto roh = [](auto s) { return s.roh(); };
    switch (art) {
    case ZeigerArt::SCHL: {
        SchlSatz s;
        s.setText(SchlSatz::Feldname, a);
        s.setText(SchlSatz::Schluessel, b);
        s.setText(SchlSatz::Entschluesselung, "Text " + a + b);
        return roh(s);
    }
    case ZeigerArt::Trenn: {
        TrennSatz s;
        s.setText(TrennSatz::TR_WORT, a + b);
        s.setText(TrennSatz::TR_TRENNUNG, a + "-" + b);
        return roh(s);
    }
    case ZeigerArt::Faecher: {
        FachSatz s;
        s.setText(FachSatz::F_SORTIERNR, a);
        s.setText(FachSatz::F_KURZBEZ, b);
        s.setText(FachSatz::F_LISTENNAME, "Fach " + b);
        return roh(s);
    }
    case ZeigerArt::FspSt: {
        FspSatz s;
        s.setText(FspSatz::FSP_SCHLUESSEL, a);
        s.setText(FspSatz::FSP_TEXT, b);
        s.setFach(1, "D");
        s.setKzE(1, 1);
        return roh(s);
    }
    case ZeigerArt::ZForm: {
        ZFormSatz s;
        s.setText(ZFormSatz::ZF_FORMULARNAME, a + b);
        s.setText(ZFormSatz::ZF_KURZBESCHREIBUNG, "Form " + a);
        return roh(s);
    }
    case ZeigerArt::FTexte: {
        FTextSatz s;
        s.setText(FTextSatz::FT_SCHULART, a);
        s.setText(FTextSatz::FT_SCHLUESSEL, b);
        s.setText(FTextSatz::FT_TEXT, "Fester Text " + a + b);
        return roh(s);
    }
    default:
        return {};
    }
}

QByteArray geloescht(QByteArray s)
{
    s[0] = '*';
    return s;
}

// A file with every case a rebuild meets: deleted records at the start, in the middle and at
// the end, keys in lower case, umlauts that fold to the same key as "AE", equal keys, and a
// record whose status byte is neither " " nor "*" (it counts as live).
QByteArray vielfaeltig(ZeigerArt art)
{
    QByteArray d;
    d += geloescht(satzMit(art, "ZZ", "9"));
    d += satzMit(art, "M", "1");
    d += satzMit(art, "b", "2");
    d += satzMit(art, "Ä", "3");
    d += geloescht(satzMit(art, "X", "4"));
    d += satzMit(art, "b", "2"); // the same key again
    d += satzMit(art, "AE", "3");
    QByteArray fremd = satzMit(art, "C", "5");
    fremd[0] = '#';
    d += fremd;
    d += satzMit(art, "ä", "1");
    d += geloescht(satzMit(art, "Y", "6"));
    return d;
}

QString name(ZeigerArt art) { return ZeigerDatenName(art); }

class Reorganisation : public WartungTest {
protected:
    QStringList status;
    WartungsUmgebung umgebung()
    {
        WartungsUmgebung u;
        u.status = [this](const QString& t) { status << t; };
        return u;
    }
    QString ordnerVon(ZeigerArt art) { return art == ZeigerArt::SCHL ? g.PrgPfad : g.DatPfad; }
};

// --- Single files ------------------------------------------------------------------------------

TEST_F(Reorganisation, EverySingleFileIsRebuiltAsTheSortedInsertWouldBuildIt)
{
    for (ZeigerArt art : {ZeigerArt::SCHL, ZeigerArt::Trenn, ZeigerArt::Faecher, ZeigerArt::FspSt, ZeigerArt::ZForm,
                          ZeigerArt::FTexte}) {
        SCOPED_TRACE(name(art).toStdString());
        const QByteArray alt = vielfaeltig(art);
        const QString ordner = ordnerVon(art);
        writeBytes(ordner + name(art), alt);
        // A stale index with the slots in file order and freed numbers behind them.
        writeBytes(ZeigerDateiPfad(g, art), QByteArray::fromHex("02000300040006000700080009000a00fbff0100"));

        status.clear();
        ASSERT_EQ(DateiReorganisieren(g, art, umgebung()), ReorgErgebnis::Fertig);
        const Referenz ref = einzelReferenz(art, alt);
        EXPECT_EQ(bytes(ordner + name(art)), ref.daten);
        EXPECT_EQ(bytes(ZeigerDateiPfad(g, art)), ref.pnt);
        EXPECT_EQ(bytes(ordner + name(art)).size(), 7 * ZeigerSatzLaenge(art));

        const Zeigerliste& L = ZeigerlisteVon(g, art);
        EXPECT_EQ(L.Anzahl, 7);
        EXPECT_EQ(L.Max, 7);
        EXPECT_FALSE(L.Gesperrt);
        EXPECT_EQ(status, QStringList({"Erstelle Sicherungsdatei", "Erstelle Indexdatei. Bitte warten.....", ""}));
        EXPECT_TRUE(dialogs->messages().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(dat("SCHL.DAT"))); // the key file lives in the program folder
}

TEST_F(Reorganisation, DeletedRecordsInTheMiddleAreDroppedAndTheRestRenumbered)
{
    // Subjects 030 M, deleted 010 D, 020 E, deleted 040 X, 010 D.
    const QByteArray r1 = satzMit(ZeigerArt::Faecher, "030", "M");
    const QByteArray r3 = satzMit(ZeigerArt::Faecher, "020", "E");
    const QByteArray r5 = satzMit(ZeigerArt::Faecher, "010", "D");
    writeBytes(dat("Faecher.DAT"), r1 + geloescht(satzMit(ZeigerArt::Faecher, "010", "D")) + r3
                                       + geloescht(satzMit(ZeigerArt::Faecher, "040", "X")) + r5);
    writeBytes(dat("Faecher.PNT"), QByteArray::fromHex("05000300010004fffeff"));
    ASSERT_EQ(DateiReorganisieren(g, ZeigerArt::Faecher), ReorgErgebnis::Fertig);
    EXPECT_EQ(bytes(dat("Faecher.DAT")), r1 + r3 + r5);
    EXPECT_EQ(slotsOf(bytes(dat("Faecher.PNT"))), std::vector<int>({3, 2, 1}));
}

TEST_F(Reorganisation, AFileWithoutDeletionsKeepsItsRecordsAndLosesFreeSlots)
{
    const QByteArray d = satzMit(ZeigerArt::ZForm, "B", "") + satzMit(ZeigerArt::ZForm, "A", "");
    writeBytes(dat("ZForm.DAT"), d);
    writeBytes(dat("ZForm.PNT"), QByteArray::fromHex("02000100fdff")); // a freed slot 3 beyond the file
    ASSERT_EQ(DateiReorganisieren(g, ZeigerArt::ZForm), ReorgErgebnis::Fertig);
    EXPECT_EQ(bytes(dat("ZForm.DAT")), d);
    EXPECT_EQ(slotsOf(bytes(dat("ZForm.PNT"))), std::vector<int>({2, 1}));
}

TEST_F(Reorganisation, AllRecordsDeletedGivesAnEmptyFileAndIndex)
{
    writeBytes(dat("Trenn.DAT"), geloescht(satzMit(ZeigerArt::Trenn, "Haus", "")) + geloescht(satzMit(ZeigerArt::Trenn, "Maus", "")));
    writeBytes(dat("Trenn.PNT"), QByteArray::fromHex("feffffff"));
    ASSERT_EQ(DateiReorganisieren(g, ZeigerArt::Trenn), ReorgErgebnis::Fertig);
    EXPECT_EQ(bytes(dat("Trenn.DAT")).size(), 0);
    EXPECT_EQ(bytes(dat("Trenn.PNT")).size(), 0);
    EXPECT_EQ(g.Trenn.Anzahl, 0);
    EXPECT_EQ(g.Trenn.Max, 0);
}

TEST_F(Reorganisation, ALeftOverWorkFileNeverReachesTheRebuiltFile)
{
    // An old work file may be the only copy of an interrupted run elsewhere: it is neither
    // read nor deleted.
    const QByteArray rest = satzMit(ZeigerArt::FTexte, "GS", "999");
    writeBytes(dat("ReorgSav.DAT"), rest + rest);
    const QByteArray d = satzMit(ZeigerArt::FTexte, "GY", "1");
    writeBytes(dat("FTexte.DAT"), d);
    ASSERT_EQ(DateiReorganisieren(g, ZeigerArt::FTexte), ReorgErgebnis::Fertig);
    EXPECT_EQ(bytes(dat("FTexte.DAT")), d);
    EXPECT_EQ(bytes(dat("ReorgSav.DAT")), rest + rest);
}

TEST_F(Reorganisation, AFailedWriteLeavesTheSingleFileAsItWas)
{
    writeBytes(dat("FspSt.DAT"), vielfaeltig(ZeigerArt::FspSt));
    writeBytes(dat("FspSt.PNT"), QByteArray::fromHex("0200030004000600"));
    const auto vorher = abbild(g.DatPfad);
    Stoerung zaehlen;
    WartungsUmgebung u;
    u.dateien = &zaehlen;
    ASSERT_EQ(DateiReorganisieren(g, ZeigerArt::FspSt, u), ReorgErgebnis::Fertig);
    wiederherstellen(g.DatPfad, vorher);
    ASSERT_EQ(zaehlen.operationen, 8); // 2 written, the journal written and put in place, 2 aside, 2 in place

    for (bool voll : {false, true}) {
        for (int k = 0; k < zaehlen.operationen; ++k) {
            SCOPED_TRACE(k);
            Stoerung s;
            s.bei = k;
            s.vollAb = voll;
            u.dateien = &s;
            dialogs->clear();
            EXPECT_EQ(DateiReorganisieren(g, ZeigerArt::FspSt, u), ReorgErgebnis::Fehler);
            EXPECT_EQ(abbild(g.DatPfad), vorher);
            ASSERT_EQ(dialogs->messages().size(), 1);
            EXPECT_TRUE(dialogs->lastMessage().text.startsWith("Die Datei FspSt.DAT konnte nicht neu geschrieben werden."));
            EXPECT_TRUE(dialogs->lastMessage().text.endsWith("Die Daten sind unverändert geblieben."));
        }
    }
}

// --- Text modules ------------------------------------------------------------------------------

BemerkSatz baustein(const QString& key, const QString& gruppe, const QString& text = QString())
{
    BemerkSatz b;
    b.setText(BemerkSatz::BEM_STATUS, " ");
    b.setText(BemerkSatz::BEM_SCHLUESSEL, key);
    b.setText(BemerkSatz::BEM_GRUPPE, gruppe);
    b.setText(BemerkSatz::BEM_MAENNLICH1, text.isEmpty() ? "Er " + key : text);
    b.setText(BemerkSatz::BEM_WEIBLICH1, "Sie " + key);
    return b;
}

// A reference list of positions (each with form character " ").
QString verweise(const QList<int>& pos)
{
    QString s;
    for (int p : pos)
        s += IntZuStr(p) + " ";
    while (s.size() < SchuelerSatz::Z_BEM1LISTE.len)
        s += QString(2, QChar(0)) + "0";
    return s;
}

QList<int> verweiseVon(const SchuelerSatz& s, int anzahl)
{
    const QString l = s.zeugnisdaten(SchuelerSatz::Z_BEM1LISTE);
    QList<int> out;
    for (int i = 0; i < anzahl; ++i)
        out << StrZuInt(l.mid(3 * i, 2));
    return out;
}

TEST_F(Reorganisation, TextModulesAsTheInsertsBuildThemWithUpperCaseKeys)
{
    QByteArray alt;
    alt += baustein("b", "G1").roh();
    alt += baustein("Ab", "G1").roh();
    BemerkSatz weg = baustein("c", "G0");
    weg.setText(BemerkSatz::BEM_STATUS, "*");
    alt += weg.roh();
    alt += baustein("äx", "G0").roh();
    alt += baustein("AEX", "G2").roh(); // folds like "äx": the same key order position
    alt += baustein("B", "G1").roh();   // the same key as "b"
    writeBytes(dat("Bemerk.DAT"), alt);
    const Referenz ref = bausteinReferenz(alt);

    status.clear();
    ASSERT_EQ(TextbausteineReorganisieren(g, umgebung()), ReorgErgebnis::Fertig);
    EXPECT_EQ(bytes(dat("Bemerk.DAT")), ref.daten);
    EXPECT_EQ(bytes(dat("Bemerk.PNT")), ref.pnt);
    EXPECT_EQ(bytes(dat("BemerkSl.PNT")), ref.sl);
    EXPECT_EQ(status, QStringList({"Erstelle Sicherungsdatei", "Erstelle Indexdatei. Bitte warten.....", ""}));

    // Keys in upper case, nothing else touched; both orders list the same five modules.
    BemerkSatz s;
    s.setRoh(bytes(dat("Bemerk.DAT")).mid(2 * BemerkSatz::Laenge, BemerkSatz::Laenge));
    EXPECT_EQ(s.text(BemerkSatz::BEM_SCHLUESSEL), "ÄX    ");
    EXPECT_EQ(s.wert(BemerkSatz::BEM_MAENNLICH1), "Er äx");
    std::vector<int> liste = slotsOf(ref.pnt), schluessel = slotsOf(ref.sl);
    EXPECT_EQ(liste.size(), 5u);
    std::sort(liste.begin(), liste.end());
    std::sort(schluessel.begin(), schluessel.end());
    EXPECT_EQ(liste, schluessel);
    EXPECT_EQ(g.Bemerk.Anzahl, 5);
    EXPECT_EQ(g.BemerkSl.Anzahl, 5);
}

TEST_F(Reorganisation, AFileOfMoreRecordsThanAnIndexTakesIsRefusedNotCrashed)
{
    // A hyphenation file without its index, as the start-up rebuilds it: one record more
    // than an index holds is refused with the message; the limit itself is rebuilt.
    for (int anzahl : {Zeigerliste::Grenze + 1, int(Zeigerliste::Grenze)}) {
        SCOPED_TRACE(anzahl);
        QByteArray alt;
        alt.reserve(qsizetype(anzahl) * TrennSatz::Laenge);
        TrennSatz t;
        for (int i = anzahl; i >= 1; --i) { // in reverse key order, so the sort moves every record
            t.setText(TrennSatz::TR_STATUS, " ");
            t.setText(TrennSatz::TR_WORT, QStringLiteral("w%1").arg(i, 6, 10, QLatin1Char('0')));
            alt += t.roh();
        }
        writeBytes(dat("Trenn.DAT"), alt);
        QFile::remove(dat("Trenn.PNT"));
        dialogs->clear();
        const ReorgErgebnis e = DateiReorganisieren(g, ZeigerArt::Trenn);
        if (anzahl > Zeigerliste::Grenze) {
            EXPECT_EQ(e, ReorgErgebnis::Abgelehnt);
            EXPECT_EQ(bytes(dat("Trenn.DAT")), alt);
            EXPECT_FALSE(QFile::exists(dat("Trenn.PNT")));
            EXPECT_TRUE(dialogs->lastMessage().text.contains(QString::number(anzahl)));
        } else {
            ASSERT_EQ(e, ReorgErgebnis::Fertig);
            const std::vector<int> nummern = slotsOf(bytes(dat("Trenn.PNT")));
            ASSERT_EQ(int(nummern.size()), anzahl);
            EXPECT_EQ(nummern.front(), anzahl); // "w000001" was written last
            EXPECT_EQ(nummern.back(), 1);
        }
    }
}

class TextbausteinVerweise : public Reorganisation {
protected:
    void SetUp() override
    {
        Reorganisation::SetUp();
        // Records 1 "B" (G1), 2 "a" (G1), 3 deleted, 4 "D" (G0). The list order on disk is
        // stale (1, 2, 4): the modules' keys were changed without their slots moving.
        DatensatzBauer b;
        b.klasse("5a", 5);
        b.baustein("B", "G1", "Beta", "", "", "");
        b.baustein("a", "G1", "Alpha", "", "", "");
        b.baustein("C", "G1", "Gamma", "", "", "").setText(BemerkSatz::BEM_STATUS, "*");
        b.baustein("D", "G0", "Delta", "", "", "");
        auto* p1 = b.schueler("5a", "Eins", "Anna", "W");
        p1->setZeugnisdaten(SchuelerSatz::Z_BEM1LISTE, verweise({1, 2, 3}));
        auto* p2 = b.schueler("5a", "Zwei", "Ben", "M");
        p2->setZeugnisdaten(SchuelerSatz::Z_BEM1LISTE, verweise({3, 0, 9})); // 9 named no module
        auto* p3 = b.schueler("5a", "Drei", "Cleo", "W"); // own text kept as personal lines
        p3->setZeugnisdaten(SchuelerSatz::Z_EIGENEBEM1, "J");
        p3->setZeugnisdaten(SchuelerSatz::Z_BEM1ANZ, QString(QChar(2)));
        p3->setZeugnisdaten(SchuelerSatz::Z_BEM1LISTE, verweise({1, 2}));
        ASSERT_TRUE(b.schreiben(g.DatPfad));
        writeBytes(dat("Bemerk.PNT"), QByteArray::fromHex("010002000400fdff"));
        laden();
        g.AktSchueler.setRoh(bytes(dat("DZSN.DAT")).left(SchuelerSatz::Laenge));
    }
    SchuelerSatz schueler(int nr)
    {
        SchuelerSatz s;
        s.setRoh(bytes(dat("DZSN.DAT")).mid((nr - 1) * SchuelerSatz::Laenge, SchuelerSatz::Laenge));
        return s;
    }
};

TEST_F(TextbausteinVerweise, PupilsKeepTheModulesTheirReferencesNamed)
{
    ASSERT_EQ(TextbausteineReorganisieren(g), ReorgErgebnis::Fertig);
    // New order: D (record 3), A (record 2), B (record 1).
    EXPECT_EQ(slotsOf(bytes(dat("Bemerk.PNT"))), std::vector<int>({3, 2, 1}));
    EXPECT_EQ(verweiseVon(schueler(1), 3), QList<int>({3, 2, 1})); // Beta, Alpha, Delta
    EXPECT_EQ(verweiseVon(schueler(2), 3), QList<int>({1, 0, 0})); // Delta; the stale 9 emptied
    EXPECT_EQ(verweiseVon(schueler(3), 2), QList<int>({1, 2}));    // personal lines: untouched
    EXPECT_EQ(verweiseVon(g.AktSchueler, 3), QList<int>({3, 2, 1}));
}

TEST_F(TextbausteinVerweise, WithoutAnOldListOrderTheReferencesStayAsTheyAre)
{
    // As at start-up when Bemerk.PNT was missing: nothing tells what the positions meant.
    g.Bemerk.leeren();
    const QByteArray vorher = bytes(dat("DZSN.DAT"));
    ASSERT_EQ(TextbausteineReorganisieren(g), ReorgErgebnis::Fertig);
    EXPECT_EQ(bytes(dat("DZSN.DAT")), vorher);
}

TEST_F(TextbausteinVerweise, ASecondRebuildChangesNothing)
{
    ASSERT_EQ(TextbausteineReorganisieren(g), ReorgErgebnis::Fertig);
    const auto nachErstem = abbild(g.DatPfad);
    ASSERT_EQ(TextbausteineReorganisieren(g), ReorgErgebnis::Fertig);
    EXPECT_EQ(abbild(g.DatPfad), nachErstem);
}

TEST_F(TextbausteinVerweise, AFailedWriteLeavesLibraryAndPupilsAsTheyWere)
{
    const auto vorher = abbild(g.DatPfad);
    const Zeigerliste bemerkVorher = g.Bemerk;
    Stoerung zaehlen;
    WartungsUmgebung u;
    u.dateien = &zaehlen;
    ASSERT_EQ(TextbausteineReorganisieren(g, u), ReorgErgebnis::Fertig);
    ASSERT_EQ(zaehlen.operationen, 14); // four files: written, old aside, new in place; the journal
    wiederherstellen(g.DatPfad, vorher);

    for (bool voll : {false, true}) {
        for (int k = 0; k < zaehlen.operationen; ++k) {
            SCOPED_TRACE(k);
            g.Bemerk = bemerkVorher;
            Stoerung s;
            s.bei = k;
            s.vollAb = voll;
            u.dateien = &s;
            EXPECT_EQ(TextbausteineReorganisieren(g, u), ReorgErgebnis::Fehler);
            EXPECT_EQ(abbild(g.DatPfad), vorher);
        }
    }
}

// --- Classes and pupils --------------------------------------------------------------------------

class Klassen : public Reorganisation {
protected:
    void SetUp() override
    {
        Reorganisation::SetUp();
        bauer.klasse("5a", 5);
        bauer.klasse("5b", 5);
        bauer.klasse("6/a", 6);
        bauer.schueler("5a", "Zeller", "Anna", "W");             // 1
        bauer.schueler("5a", "Adam", "Ben", "M");                // 2
        bauer.schueler("5b", "Xaver", "Cem", "M")->setText(SchuelerSatz::SATZSTATUS, "*"); // 3
        bauer.schueler("5a", "Berg", "Dora", "W");               // 4
        bauer.schueler("6/a", "Mohr", "Emil", "M");              // 5
        bauer.schueler("5b", "Klein", "Fritz", "M");             // 6
    }
    void schreiben()
    {
        ASSERT_TRUE(bauer.schreiben(g.DatPfad));
        // Class 5a was sorted by name (Adam, Berg, Zeller) and the classes put in the
        // order 6/a, 5a, 5b with the class-order window.
        QByteArray kl = bytes(dat("KLALISTN.PNT"));
        KlassenSatz k;
        k.setRoh(kl.left(KlassenSatz::Laenge));
        k.setSatzNr(1, 2);
        k.setSatzNr(2, 4);
        k.setSatzNr(3, 1);
        k.setZahl(KlassenSatz::L_SORTIERT, 3);
        kl.replace(0, KlassenSatz::Laenge, k.roh());
        writeBytes(dat("KLALISTN.PNT"), kl);
        QByteArray verz = bytes(dat("KLAVERN.PNT"));
        verz[9] = 2;
        verz[19] = 3;
        verz[29] = 1;
        writeBytes(dat("KLAVERN.PNT"), verz);
        laden();
    }
    void bemerkung(const QString& name) { writeBytes(dat(name), ("{\\rtf1 " + name + "}").toLatin1()); }
    // An undisturbed rebuild through `fs`; the number of its file operations.
    template <class Zugriff>
    int operationen(Zugriff& fs)
    {
        WartungsUmgebung u;
        u.dateien = &fs;
        EXPECT_EQ(KlassenReorganisieren(g, u), ReorgErgebnis::Fertig);
        return fs.operationen;
    }
    // The data set with remark files of two pupils who move.
    void mitBemerkungen()
    {
        schreiben();
        bemerkung("J_5a_1_Adam_1.RTF");
        bemerkung("J_5a_3_Zeller_1.RTF");
    }

    DatensatzBauer bauer;
};

TEST_F(Klassen, RebuildsAsClassCreationAndPupilInsertWould)
{
    schreiben();
    const QByteArray klAlt = bytes(dat("KLALISTN.PNT"));
    const QByteArray dzsnAlt = bytes(dat("DZSN.DAT"));
    status.clear();
    ASSERT_EQ(KlassenReorganisieren(g, umgebung()), ReorgErgebnis::Fertig);
    const KlassenReferenz ref = klassenReferenz(klAlt, dzsnAlt);
    EXPECT_EQ(bytes(dat("KLALISTN.PNT")), ref.klassen);
    EXPECT_EQ(bytes(dat("KLAVERN.PNT")), ref.verz);
    EXPECT_EQ(bytes(dat("DZSN.DAT")), ref.dzsn);
    EXPECT_EQ(bytes(dat("DZSN.PNT")), ref.dzsnPnt);
    EXPECT_EQ(status, QStringList({"Erstelle Sicherungsdatei", "Erstelle Indexdatei Klassen. Bitte warten.....",
                                   "Erstelle Sicherungsdatei Schüler", "Erstelle Indexdatei Schüler. Bitte warten.....",
                                   ""}));

    // The directory in record order again; 5a lists its pupils in file order; the data set
    // is loaded anew.
    ASSERT_EQ(g.KlVerzAnzahl, 3);
    EXPECT_EQ(g.KlVerzName[1], "5a      ");
    EXPECT_EQ(g.KlVerzPos[1], 1);
    EXPECT_EQ(g.KlVerzPos[3], 3);
    qint16 n = 0;
    KlOrdnung o;
    ASSERT_TRUE(KlListeLesen(g, 1, n, o, g.KlListeCodes));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(o.ordnung, 255);
    EXPECT_EQ(o.sortiert, 0);
    EXPECT_EQ(QList<int>({g.KlListeCodes[1], g.KlListeCodes[2], g.KlListeCodes[3]}), QList<int>({1, 2, 3}));
    EXPECT_EQ(g.DZSN.Anzahl, 5);
    EXPECT_GT(g.DateiNrKLALISTN, 0);
}

TEST_F(Klassen, RemarkFilesFollowTheirPupils)
{
    schreiben();
    bemerkung("J_5a_1_Adam_1.RTF");
    bemerkung("Z_5a_1_Adam_0.RTF");
    bemerkung("J_5a_2_Berg_0.RTF");
    bemerkung("J_5a_3_Zeller_1.RTF");
    bemerkung("J_5b_1_Xaver_1.RTF"); // a deleted pupil: his files leave with him
    bemerkung("J_5b_2_Klein_1.RTF");
    bemerkung("J_6-a_1_Mohr_1.RTF");
    bemerkung("J_5a_1_Adamson_1.RTF"); // nobody's
    ASSERT_EQ(KlassenReorganisieren(g), ReorgErgebnis::Fertig);

    // 5a in file order: Zeller 1, Adam 2, Berg 3; 5b: Klein 1; 6/a: Mohr 1.
    auto inhalt = [](const QString& n) { return ("{\\rtf1 " + n + "}").toLatin1(); };
    QMap<QString, QByteArray> rtf;
    const auto alle = abbild(g.DatPfad);
    for (auto it = alle.begin(); it != alle.end(); ++it)
        if (it.key().endsWith(".RTF"))
            rtf.insert(it.key(), it.value());
    const QMap<QString, QByteArray> erwartet{
        {"J_5a_1_Zeller_1.RTF", inhalt("J_5a_3_Zeller_1.RTF")},
        {"J_5a_2_Adam_1.RTF", inhalt("J_5a_1_Adam_1.RTF")},
        {"Z_5a_2_Adam_0.RTF", inhalt("Z_5a_1_Adam_0.RTF")},
        {"J_5a_3_Berg_0.RTF", inhalt("J_5a_2_Berg_0.RTF")},
        {"J_5b_1_Klein_1.RTF", inhalt("J_5b_2_Klein_1.RTF")},
        {"J_6-a_1_Mohr_1.RTF", inhalt("J_6-a_1_Mohr_1.RTF")},
        {"J_5a_1_Adamson_1.RTF", inhalt("J_5a_1_Adamson_1.RTF")},
    };
    EXPECT_EQ(rtf, erwartet);
}

TEST_F(Klassen, AnUnknownClassStopsTheRebuildAndNamesThePupils)
{
    bauer.schueler("5a", "Fremd", "Gabi", "W")->setText(SchuelerSatz::KLASSE, "9z");
    bauer.schueler("5a", "Weit", "Hans", "M")->setText(SchuelerSatz::KLASSE, "5c");
    schreiben();
    const auto vorher = abbild(g.DatPfad);
    ASSERT_EQ(KlassenReorganisieren(g), ReorgErgebnis::Abgelehnt);
    EXPECT_EQ(abbild(g.DatPfad), vorher);
    ASSERT_EQ(dialogs->messages().size(), 1);
    const MessageRequest m = dialogs->lastMessage();
    EXPECT_EQ(m.text, "Klassen und Schüler werden nicht reorganisiert, es wurde nichts geändert.\r\n"
                      "Diese Schüler gehören zu einer Klasse, die es nicht gibt:\r\n"
                      "   Fremd Gabi (Klasse \"9z\")\r\n"
                      "   Weit Hans (Klasse \"5c\")\r\n"
                      "Ordnen Sie die Schüler zuerst einer vorhandenen Klasse zu.");
    EXPECT_EQ(m.title, "Externes Zeugnisprogramm");
}

TEST_F(Klassen, AClassBeyond172PupilsStopsTheRebuild)
{
    // The lists hold 172 each, but more pupils name class 5b in their records.
    bauer.klasse("7a", 7);
    for (int i = 0; i < 172; ++i)
        bauer.schueler("7a", QStringLiteral("Voll%1").arg(i), "X", "M")->setText(SchuelerSatz::KLASSE, "5b");
    schreiben();
    const auto vorher = abbild(g.DatPfad);
    ASSERT_EQ(KlassenReorganisieren(g), ReorgErgebnis::Abgelehnt);
    EXPECT_EQ(abbild(g.DatPfad), vorher);
    EXPECT_EQ(dialogs->lastMessage().text, "Klassen und Schüler werden nicht reorganisiert, es wurde nichts geändert.\r\n"
                                           "Diese Klassen hätten mehr als 172 Schüler:\r\n"
                                           "   5b mit 173 Schülern");
}

TEST_F(Klassen, AFailedWriteLeavesClassesPupilsAndRemarkFilesAsTheyWere)
{
    mitBemerkungen();
    const auto vorher = abbild(g.DatPfad);
    Stoerung zaehlen;
    // Four files and two remark files: written, old aside, new in place; the journal.
    ASSERT_EQ(operationen(zaehlen), 20);
    wiederherstellen(g.DatPfad, vorher);

    WartungsUmgebung u;
    for (bool voll : {false, true}) {
        for (int k = 0; k < zaehlen.operationen; ++k) {
            SCOPED_TRACE(k);
            laden();
            Stoerung s;
            s.bei = k;
            s.vollAb = voll;
            u.dateien = &s;
            EXPECT_EQ(KlassenReorganisieren(g, u), ReorgErgebnis::Fehler);
            EXPECT_EQ(abbild(g.DatPfad), vorher);
        }
    }
}

TEST_F(Klassen, RemarkFilesThatCannotMoveTakeTheRebuildBack)
{
    mitBemerkungen();
    // One file cannot reach its new name, a folder stands there: first Adam's, then Zeller's.
    // The remark files move in the same change as the lists, so nothing is changed.
    for (const QString& gesperrt : {QStringLiteral("J_5a_2_Adam_1.RTF"), QStringLiteral("J_5a_1_Zeller_1.RTF")}) {
        SCOPED_TRACE(gesperrt.toStdString());
        laden();
        QDir(g.DatPfad).mkdir(gesperrt);
        const auto vorher = abbild(g.DatPfad);
        dialogs->clear();
        ASSERT_EQ(KlassenReorganisieren(g), ReorgErgebnis::Fehler);
        EXPECT_EQ(abbild(g.DatPfad), vorher);
        EXPECT_TRUE(dialogs->lastMessage().text.contains(gesperrt));
        EXPECT_TRUE(dialogs->lastMessage().text.contains("Die Daten sind unverändert geblieben."));
        QDir(g.DatPfad).rmdir(gesperrt);
    }
}

TEST_F(Klassen, AKillAtEveryStepIsRecoveredByTheNextLoad)
{
    mitBemerkungen();
    const auto vorher = abbild(g.DatPfad);
    Absturz zaehlen;
    operationen(zaehlen);
    const auto nachher = abbild(g.DatPfad);
    ASSERT_NE(nachher, vorher);

    WartungsUmgebung u;
    for (int k = 0; k < zaehlen.operationen; ++k) {
        SCOPED_TRACE(k);
        wiederherstellen(g.DatPfad, vorher);
        laden();
        Absturz tod(k);
        u.dateien = &tod;
        KlassenReorganisieren(g, u);
        // The program is gone (and its presence in the data set with it); the next one loads
        // the data set.
        AnwesenheitAbmelden(g);
        VlGlobal neu;
        neu.DatPfad = g.DatPfad;
        neu.PrgPfad = g.PrgPfad;
        neu.BasisPfad = g.BasisPfad;
        const bool offen = QFile::exists(dat(JournalDateiName)) || QFile::exists(dat(JournalZurueckName));
        dialogs->clear();
        EXPECT_EQ(LadeDaten(neu), LadeErgebnis::Geladen);
        neu.Dateien.alleSchliessen();
        const auto jetzt = abbild(g.DatPfad);
        EXPECT_TRUE(jetzt == vorher || jetzt == nachher) << QStringList(jetzt.keys()).join(", ").toStdString();
        // Told when a change was finished or taken back.
        if (offen) {
            ASSERT_FALSE(dialogs->messages().isEmpty());
            EXPECT_TRUE(dialogs->lastMessage().text.contains("Reorganisation der Klassen und Schüler"));
        }
    }
}

} // namespace
