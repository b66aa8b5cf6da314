// Every master-data editor on a data set with odd but possible values (leading blanks, NUL
// padding, full-length umlaut texts, dates stored in a short form, lone line feeds and
// carriage returns, flags other than 0 and 1): moving through every record and closing
// without an edit leaves every file of the data and program folders byte for byte as it
// was; one edit changes the bytes of that one field and nothing else.
#include "masterdata/StammFixture.h"
#include "masterdata/ui/FTexteForm.h"
#include "masterdata/ui/F_Klassen.h"
#include "masterdata/ui/F_SchueP.h"
#include "masterdata/ui/F_Schule.h"
#include "masterdata/ui/FaecherForm.h"
#include "masterdata/ui/FspStForm.h"
#include "masterdata/ui/KlLstZ.h"
#include "masterdata/ui/SchlForm.h"
#include "masterdata/ui/Sort_Kl.h"
#include "masterdata/ui/ZgnFForm.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Maske.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace velto;
using namespace velto::test;

namespace {

// Every file of the data and the program folder by its name.
using Stand = QMap<QString, QByteArray>;

Stand stand(const StammDaten& t)
{
    Stand s;
    for (const QString& ordner : {t.daten, t.prg}) {
        QDirIterator it(ordner, QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            const QString pfad = it.next();
            QFile f(pfad);
            s[pfad] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nicht lesbar)");
        }
    }
    return s;
}

// A text that fills its field to the last byte, umlauts and ß included.
QString voll(int breite)
{
    const QString muster = QStringLiteral("Äußerst öde Übung für Jürgen Weiß; ");
    QString s;
    while (s.size() < breite)
        s += muster;
    return s.left(breite);
}

template <class R>
int breite(int feld)
{
    return R::felder()[size_t(feld)].width;
}

// The text field as its bytes followed by NUL bytes.
template <class R>
void mitNul(R& r, int feld, const char* text)
{
    r.setBytes(feld, QByteArray(text));
}

constexpr int kFspFach = FspSatz::FSP_FAECHER_1;      // slot k: + 4 (k - 1)
constexpr int kFspGewicht = FspSatz::FSP_FAECHER_1 + 3;

// A fixed text of exactly 400 characters broken by lone line feeds, so that CR LF for each
// would push its last character out.
QString vollerText()
{
    QString t = voll(400);
    for (int i : {60, 130, 250})
        t[i] = QLatin1Char('\n');
    t[399] = QLatin1Char('Z');
    return t;
}

void seltsameDaten(StammDaten& t)
{
    SchulSatz& s = t.b.schule();
    s.setText(SchulSatz::S_SCHULART, QStringLiteral("VS"));
    s.setText(SchulSatz::S_AMTL_BEZ1, QStringLiteral("   Grundschule am Bach"));
    mitNul(s, SchulSatz::S_AMTL_BEZ2, "Nord");
    s.setText(SchulSatz::S_ORT, voll(breite<SchulSatz>(SchulSatz::S_ORT)));
    s.setText(SchulSatz::S_ZEUGNISDATUM, QStringLiteral("1.2.2010"));
    s.setText(SchulSatz::S_Z_UNTERZ1, QStringLiteral("  Maier"));
    mitNul(s, SchulSatz::S_Z_UNTERZ2, "Huber");
    mitNul(s, SchulSatz::S_TITEL_UNTERZ1, "Rektorin");
    s.setText(SchulSatz::S_TITEL_UNTERZ2, QStringLiteral("  Konrektor"));
    s.setText(SchulSatz::S_GESCHL_UNTERZ1, QStringLiteral("W"));
    s.setText(SchulSatz::S_UNTERSCHRIFT, QStringLiteral(" "));

    KlassenSatz* a = t.b.klasse(QStringLiteral("4a"), 4);
    a->setText(KlassenSatz::K_UNTERZEICHNER, QStringLiteral(" "));
    a->setText(KlassenSatz::K_STAMMRAUM, QStringLiteral("  R12"));
    mitNul(*a, KlassenSatz::K_UNTERR_ART, "");
    a->setText(KlassenSatz::K_ZEUGNISDATUM, QStringLiteral("010210  "));
    a->setText(KlassenSatz::K_LEITUNG, voll(breite<KlassenSatz>(KlassenSatz::K_LEITUNG)));
    mitNul(*a, KlassenSatz::K_ZEUGNISNAME, "4 a");
    KlassenSatz* b = t.b.klasse(QStringLiteral("4b"), 4);
    b->setText(KlassenSatz::K_UNTERZEICHNER, QStringLiteral(" "));
    b->setText(KlassenSatz::K_ART, QStringLiteral(" GT"));
    b->setText(KlassenSatz::K_ZEUGNISDATUM, QStringLiteral("1.2.10"));
    t.b.klasse(QStringLiteral("3c"), 3);

    const auto kind = [&](const char* klasse, const QString& name, const char* ruf) {
        SchuelerSatz* p = t.b.schueler(QString::fromLatin1(klasse), name, QString::fromLatin1(ruf), QStringLiteral("W"));
        p->setText(SchuelerSatz::GEBURTSDATUM, QStringLiteral("01022015"));
        p->setText(SchuelerSatz::GEBURTSORT, QStringLiteral("Passau"));
        p->setText(SchuelerSatz::AUSBILDUNGSR, QStringLiteral("G"));
        p->setText(SchuelerSatz::RELIGION_ETHIK, QStringLiteral("K"));
        return p;
    };
    SchuelerSatz* p1 = kind("4a", QStringLiteral("Berg"), "Ida"); // record 1: the one edited
    p1->setText(SchuelerSatz::GEBURTSDATUM, QStringLiteral("1.2.2010"));
    p1->setText(SchuelerSatz::ZEUGNISDATUM, QStringLiteral("010210  "));
    p1->setText(SchuelerSatz::VORNAMEN, QStringLiteral("  Ida Maria"));
    mitNul(*p1, SchuelerSatz::GEBURTSORT, "Au");
    p1->setZahl(SchuelerSatz::AUSTRITT, 2);
    SchuelerSatz* p2 = kind("4a", voll(breite<SchuelerSatz>(SchuelerSatz::FAMILIENNAME)), "Jürgen");
    p2->setText(SchuelerSatz::GEBURTSDATUM, QStringLiteral("010215  "));
    // Both reading flags set, which the window cannot show (ticking one clears the other).
    p2->setZeugnisdaten(SchuelerSatz::Z_LEGASTHENIE, QStringLiteral("1"));
    p2->setZeugnisdaten(SchuelerSatz::Z_LRS, QStringLiteral("1"));
    kind("4a", QStringLiteral("Zorn"), "Kai")->setZeugnisdaten(SchuelerSatz::Z_LRS, QStringLiteral(" "));
    kind("4b", QStringLiteral("Adam"), "Ole")->setText(SchuelerSatz::ANREDE, QStringLiteral(" "));

    FachSatz& f1 = t.b.fach(QStringLiteral("010"), QStringLiteral("D"), QStringLiteral("  Deutsch"));
    mitNul(f1, FachSatz::F_JZ_ZEILE1, "Deutsch");
    f1.setText(FachSatz::F_LISTENNAME, voll(breite<FachSatz>(FachSatz::F_LISTENNAME)));
    f1.setZahl(FachSatz::F_WAHLPFLICHT, 2);
    FachSatz& f2 = t.b.fach(QStringLiteral("020"), QStringLiteral("M"), QStringLiteral("Mathematik"));
    mitNul(f2, FachSatz::F_KURZBEZ, "M");
    f2.setZahl(FachSatz::F_RELETH, -1);

    t.b.schluessel(QStringLiteral("001"), QStringLiteral("M"), QStringLiteral("  männlich"));
    SchlSatz& k2 = t.b.schluessel(QStringLiteral("001"), QStringLiteral("W"), QString());
    mitNul(k2, SchlSatz::Entschluesselung, "weiblich");
    t.b.schluessel(QStringLiteral("002"), QStringLiteral("G"), voll(breite<SchlSatz>(SchlSatz::Entschluesselung)));

    FspSatz& s1 = t.b.faecherspiegel(QStringLiteral("G12"), voll(breite<FspSatz>(FspSatz::FSP_TEXT)),
                                     {QStringLiteral("D"), QStringLiteral("M")});
    s1.setKzE(1, 5);
    mitNul(s1, kFspFach + 4, "M");
    mitNul(s1, kFspGewicht + 4 * 2, "1");
    FspSatz& s2 = t.b.faecherspiegel(QStringLiteral("000"), QStringLiteral("  ohne Noten"), {});
    s2.setKzD(30, -2);

    t.b.festerText(QStringLiteral("AL"), QStringLiteral("DUP"), QStringLiteral("Zeile eins\nZeile zwei\rZeile drei"));
    t.b.festerText(QStringLiteral("AL"), QStringLiteral("VG1"), vollerText());
    FTextSatz& t3 = t.b.festerText(QStringLiteral("BS"), QStringLiteral("011"), QStringLiteral("   eingerückt"));
    mitNul(t3, FTextSatz::FT_SCHLUESSEL, "01");

    ZFormSatz& z1 = t.b.formular(QStringLiteral("VS_J3"), QStringLiteral("   Jahreszeugnis 3"));
    mitNul(z1, ZFormSatz::ZF_MASKE, "ZEUGNJ");
    z1.setZahl(ZFormSatz::ZF_BEM_ZEICHEN, 70);
    ZFormSatz& z2 = t.b.formular(QStringLiteral("RS_J_"), QString());
    mitNul(z2, ZFormSatz::ZF_KURZBESCHREIBUNG, "Realschule");
    z2.setZahl(ZFormSatz::ZF_BEM_OBEN, -3);
}

// Types into a box as a user does and leaves it with Return, so that the check runs.
void tippen(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

void klick(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// To the last record, back to the first one by one, and forward to the last one by one.
void durchlaufen(StammEditor& f, int anzahl)
{
    klick(f.LastButton);
    for (int i = 1; i < anzahl; ++i)
        klick(f.PreviousButton);
    klick(f.FirstButton);
    for (int i = 1; i < anzahl; ++i)
        klick(f.NextButton);
}

// Moves on until the record with number satzNr is shown.
bool bisSatz(StammEditor& f, NavigatorBasis& nav, int satzNr)
{
    klick(f.FirstButton);
    for (int i = 1; i < nav.anzahl() && nav.satzNr() != satzNr; ++i)
        klick(f.NextButton);
    return nav.satzNr() == satzNr;
}

// The file `datei` with record satzNr changed by `aendern`: what one edit may leave.
template <class R>
void erwarte(QByteArray& datei, int satzNr, const std::function<void(R&)>& aendern)
{
    const qsizetype ab = qsizetype(satzNr - 1) * R::Laenge;
    R r;
    r.setRoh(datei.mid(ab, R::Laenge));
    aendern(r);
    datei.replace(ab, R::Laenge, r.roh());
}

template <class W>
void zeigen(W& w)
{
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

// A record editor of one indexed file: its mask loaded (the key editor has none), the window
// shown, `tun` done in it, and "&Schließen".
template <class W>
void imNavEditor(StammDaten& t, const char* maske, const std::function<void(W&)>& tun)
{
    if (maske)
        QVERIFY(LadeMaske(t.g, maske));
    W f(t.g);
    zeigen(f);
    tun(f);
    klick(f.CloseButton);
}

template <class W>
void alleSaetze(StammDaten& t, const char* maske)
{
    imNavEditor<W>(t, maske, [](W& f) { durchlaufen(f, f.navigator().anzahl()); });
}

// One box edited in the record with number satzNr, after checking what it shows (a null
// text: not checked).
struct Eingabe {
    int satzNr;
    int box;
    QString gezeigt;
    QString getippt;
};

template <class W, class R>
void eineBox(StammDaten& t, const char* maske, const Eingabe& e, QByteArray& soll,
             const std::function<void(R&)>& aendern)
{
    imNavEditor<W>(t, maske, [&](W& f) {
        QVERIFY(bisSatz(f, f.navigator(), e.satzNr));
        if (!e.gezeigt.isNull())
            QCOMPARE(f.cFieldData[e.box]->text(), e.gezeigt);
        tippen(f.cFieldData[e.box], e.getippt);
    });
    erwarte<R>(soll, e.satzNr, aendern);
}

// One editor: its walk through every record ending with its close, and one edit (which
// also says what the edit may change).
struct Editor {
    const char* name;
    std::function<void(StammDaten&)> durchlaufen;
    std::function<void(StammDaten&, Stand&)> bearbeiten;
};

const QList<Editor>& editoren()
{
    static const QList<Editor> liste = {
        {"Schule",
         [](StammDaten& t) {
             QVERIFY(LadeMaske(t.g, "MASKSCHU"));
             F_Schule f(t.g);
             zeigen(f);
             QCOMPARE(f.cFieldData[5]->text(), QStringLiteral("1.2.2010"));
             klick(f.Schliessen);
         },
         [](StammDaten& t, Stand& soll) {
             QVERIFY(LadeMaske(t.g, "MASKSCHU"));
             F_Schule f(t.g);
             zeigen(f);
             tippen(f.cFieldData[3], QStringLiteral("Passau"));
             klick(f.Schliessen);
             erwarte<SchulSatz>(soll[t.daten + "ALDATZ.DAT"], 1,
                                [](SchulSatz& s) { s.setText(SchulSatz::S_ORT, QStringLiteral("Passau")); });
         }},
        {"Klassen",
         [](StammDaten& t) {
             QVERIFY(LadeMaske(t.g, "MASKKLAS"));
             t.g.KlSchuelerPos = 1;
             F_Klassen f(t.g, nullptr);
             zeigen(f);
             QCOMPARE(f.cFieldData[9]->text(), QStringLiteral("010210"));
             durchlaufen(f, t.g.KlVerzAnzahl);
             klick(f.CloseButton);
         },
         [](StammDaten& t, Stand& soll) {
             QVERIFY(LadeMaske(t.g, "MASKKLAS"));
             t.g.KlSchuelerPos = 1;
             F_Klassen f(t.g, nullptr);
             zeigen(f);
             tippen(f.cFieldData[6], QStringLiteral("Oberstudienrat"));
             klick(f.NextButton);
             klick(f.CloseButton);
             erwarte<KlassenSatz>(soll[t.daten + "KLALISTN.PNT"], 1, [](KlassenSatz& k) {
                 k.setText(KlassenSatz::K_LEITUNG_TITEL, QStringLiteral("Oberstudienrat"));
             });
         }},
        {"Klassenordnung",
         [](StammDaten& t) {
             Sort_Kl f(t.g);
             zeigen(f);
             klick(f.Schliessen);
         },
         [](StammDaten& t, Stand& soll) {
             Sort_Kl f(t.g);
             zeigen(f);
             f.List1->setCurrentRow(1);
             klick(f.OK); // 4b picked up
             f.List1->setCurrentRow(0);
             klick(f.OK); // and put in front of 4a
             klick(f.Schliessen);
             // The two entries change places; the position bytes stay 1 and 2.
             QByteArray& d = soll[t.daten + "KLAVERN.PNT"];
             const QByteArray erster = d.mid(0, 9);
             d.replace(0, 9, d.mid(10, 9));
             d.replace(10, 9, erster);
         }},
        {"Schueler",
         [](StammDaten& t) {
             QVERIFY(LadeMaske(t.g, "MASKEP"));
             for (int klasse = 0; klasse < t.g.KlVerzAnzahl; ++klasse) {
                 KlLstZ::instanz(t.g)->modell().klasseKlick(klasse);
                 if (t.g.KlSchuelerAnz < 1)
                     continue;
                 t.g.KlSchuelerPos = 1;
                 F_SchueP f(t.g);
                 zeigen(f);
                 if (klasse == 0) {
                     QCOMPARE(f.cFieldData[8]->text(), QStringLiteral("1.2.2010"));
                     QCOMPARE(f.cFieldData[25]->text(), QStringLiteral("010210"));
                 }
                 durchlaufen(f, t.g.KlSchuelerAnz);
                 klick(f.CloseButton);
             }
             KlLstZ::Entladen(t.g);
         },
         [](StammDaten& t, Stand& soll) {
             QVERIFY(LadeMaske(t.g, "MASKEP"));
             KlLstZ::instanz(t.g)->modell().klasseKlick(0);
             t.g.KlSchuelerPos = 1;
             {
                 F_SchueP f(t.g);
                 zeigen(f);
                 // Only a date the user changes is checked and normalised.
                 tippen(f.cFieldData[8], QStringLiteral("3.4.2011"));
                 QCOMPARE(f.cFieldData[8]->text(), QStringLiteral("03.04.2011"));
                 klick(f.NextButton);
                 klick(f.CloseButton);
             }
             KlLstZ::Entladen(t.g);
             erwarte<SchuelerSatz>(soll[t.daten + "DZSN.DAT"], 1, [](SchuelerSatz& s) {
                 s.setText(SchuelerSatz::GEBURTSDATUM, QStringLiteral("03042011"));
             });
         }},
        {"Faecher", [](StammDaten& t) { alleSaetze<FaecherForm>(t, "MASKFACH"); },
         [](StammDaten& t, Stand& soll) {
             eineBox<FaecherForm, FachSatz>(t, "MASKFACH", {1, 6, voll(28), QStringLiteral("Deutsch")},
                                           soll[t.daten + "Faecher.DAT"], [](FachSatz& s) {
                                               s.setText(FachSatz::F_LISTENNAME, QStringLiteral("Deutsch"));
                                           });
         }},
        {"Schluessel", [](StammDaten& t) { alleSaetze<SchlForm>(t, nullptr); },
         [](StammDaten& t, Stand& soll) {
             // The NUL padding of the stored text is not shown.
             eineBox<SchlForm, SchlSatz>(t, nullptr, {2, 2, QStringLiteral("weiblich"), QStringLiteral("Frau")},
                                         soll[t.prg + "SCHL.DAT"], [](SchlSatz& s) {
                                             s.setText(SchlSatz::Entschluesselung, QStringLiteral("Frau"));
                                         });
         }},
        {"Faecherspiegel", [](StammDaten& t) { alleSaetze<FspStForm>(t, "MASKKOMB"); },
         [](StammDaten& t, Stand& soll) {
             eineBox<FspStForm, FspSatz>(t, "MASKKOMB", {1, FspMaske::TextBox + 1, QString(), QStringLiteral("2")},
                                         soll[t.daten + "FspSt.DAT"],
                                         [](FspSatz& s) { s.setGewicht(1, QStringLiteral("2")); });
         }},
        {"FesteTexte", [](StammDaten& t) { alleSaetze<FTexteForm>(t, "MASKFTXT"); },
         [](StammDaten& t, Stand& soll) {
             imNavEditor<FTexteForm>(t, "MASKFTXT", [](FTexteForm& f) {
                 QVERIFY(bisSatz(f, f.navigator(), 2));
                 // The first character of the full-length text replaced: its lone line feeds
                 // stay lone, so its last character stays.
                 f.Text->setFocus();
                 QTest::keyClick(f.Text, Qt::Key_Home, Qt::ControlModifier);
                 QTest::keyClick(f.Text, Qt::Key_Right, Qt::ShiftModifier);
                 QTest::keyClicks(f.Text, QStringLiteral("X"));
                 f.cFieldData[0]->setFocus();
             });
             QString neu = vollerText();
             neu[0] = QLatin1Char('X');
             erwarte<FTextSatz>(soll[t.daten + "FTexte.DAT"], 2,
                                [&](FTextSatz& s) { s.setText(FTextSatz::FT_TEXT, neu); });
         }},
        {"Zeugnisformulare", [](StammDaten& t) { alleSaetze<ZgnFForm>(t, "MASKEINS"); },
         [](StammDaten& t, Stand& soll) {
             eineBox<ZgnFForm, ZFormSatz>(t, "MASKEINS", {1, 3, QStringLiteral("0"), QStringLiteral("5")},
                                          soll[t.daten + "ZForm.DAT"],
                                          [](ZFormSatz& s) { s.setZahl(ZFormSatz::ZF_BEM_OBEN, 5); });
         }},
    };
    return liste;
}

// Names the files that differ from `soll` (missing, added or changed).
QStringList abweichungen(const Stand& ist, const Stand& soll)
{
    QStringList l;
    for (auto it = soll.begin(); it != soll.end(); ++it)
        if (ist.value(it.key(), QByteArray("(fehlt)")) != it.value())
            l << it.key();
    for (auto it = ist.begin(); it != ist.end(); ++it)
        if (!soll.contains(it.key()))
            l << it.key() + QStringLiteral(" (neu)");
    return l;
}

} // namespace

class TestUnveraendert : public QObject {
    Q_OBJECT
private slots:
    // Without an edit every file stays as it was; with one, only its field changes.
    void editor_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<bool>("bearbeiten");
        for (int i = 0; i < editoren().size(); ++i) {
            const QByteArray name = editoren().at(i).name;
            QTest::newRow(name + " ohne Aenderung") << i << false;
            QTest::newRow(name + " eine Aenderung") << i << true;
        }
    }
    void editor()
    {
        QFETCH(int, editor);
        QFETCH(bool, bearbeiten);
        ScriptedDialogsGuard d;
        StammDaten t;
        seltsameDaten(t);
        QVERIFY(t.ladenMitSchluesseln());
        const Stand vorher = stand(t);
        Stand soll = vorher;
        if (bearbeiten)
            editoren().at(editor).bearbeiten(t, soll);
        else
            editoren().at(editor).durchlaufen(t);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(soll != vorher, bearbeiten);
        QCOMPARE(abweichungen(stand(t), soll), QStringList());
        QVERIFY(d->messages().isEmpty());
    }
};

QTEST_MAIN(TestUnveraendert)
#include "test_unveraendert.moc"
