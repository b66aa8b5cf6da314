// Every pupil of every demo data set through "Zeugnisse" -> "Erfassen/Ändern", offscreen on a
// 1366x768 screen: the pupil is chosen as the selection box chooses him, the menu command runs
// the dispatcher of the program, the window chosen for him opens without a message and is left
// through its save without an edit. What such a save may change is stated where it is checked;
// a second one changes nothing at all. The same round judges what a teacher sees of every
// window on every page (Layoutpruefung.h), and of the windows an entry window opens.
#include "../common/Layoutpruefung.h"
#include "../common/ModalFenster.h"
#include "DemoUmgebung.h"
#include "ErfassenImMenue.h"
#include "app/Programm.h"
#include "entry/common/ui/EingabeFenster.h"
#include "lists/ui/DrckEstg.h"
#include "reporttext/BausteinWahl.h"
#include "reporttext/ui/BmBox.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/Mehrplatz.h"
#include "records/testing/DemoDatensatz.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/ZeigeZeugnis.h"
#include "shell/Register.h"
#include "shell/menue/Menuebefehle.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <deque>

using namespace velto;

namespace {

// What a demo set holds for this test: the windows its pupils open (each at least once, none
// other), its pupils without a report kind, which the menu turns away, the pupils whose
// first save rearranges stored data by design, and those whose window warns when it opens,
// with what the warning says (all as "class/position").
struct DemoFall {
    const char* ordner;
    QStringList fenster;
    QStringList ohneArt;
    QStringList umgestellt;
    QMap<QString, QString> warnt;
};

const QList<DemoFall>& demoFaelle()
{
    static const QList<DemoFall> s = {
        // Vogel's fourth compulsory-elective row and his course field name two subjects: the
        // window says so until the teacher settles it.
        {"Demodaten",
         {"ZeugnJ", "Zeugnis_G_UZ4", "Zeugnis_G_ZZ12_JZ1", "Zeugnis_G_ZZ3_JZ34"},
         {},
         {},
         {{"9a/4", QString::fromUtf8("Vogel Max: Die vierte Zeile der Wahlpflichtfächer nennt „E“")}}},
        // Dietrich's transfer report holds the bare dash in its first field, which the window
        // shows, and so stores, as the sentence to complete.
        {"Demodaten_VS_2013", {"Info_4", "ZeugnGJ", "ZeugnGJ3", "ZeugnGU4"}, {}, {"4a/2"}},
        {"Demodaten_SVS", {"ZeugnGB", "ZeugnGJ1", "ZeugnGW", "ZeugnLB3", "ZeugnLB57"}, {}, {}},
        // Fuchs's upper remark is kept as personal-remark lines of the older format: the save
        // moves their text into his remark file and gives the lines back.
        {"Demodaten_RS", {"ZeugnJ"}, {}, {"7a/3"}},
        // Art, the last line of the grade-6 table, is shown among the compulsory electives: it
        // moves there with its grade, and its slot keeps the dash.
        {"Demodaten_GY", {"ZeugnJ"}, {}, {"6c/1", "6c/2"}},
        {"Demodaten_BS", {"ZeugnJ"}, {}, {}},
    };
    return s;
}

// The files of a data folder by name, without the lock, presence and journal files.
QMap<QString, QByteArray> ordnerInhalt(const QString& ordner)
{
    QMap<QString, QByteArray> m;
    for (const QString& n : QDir(ordner).entryList(QDir::Files)) {
        if (IstVerwaltungsdatei(n))
            continue;
        QFile f(ordner + n);
        m.insert(n, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nicht lesbar)"));
    }
    return m;
}

// Bytes for a failure message, control characters shown as "~".
QString sichtbar(QByteArray b)
{
    for (char& c : b)
        if (uchar(c) < 0x20)
            c = '~';
    return QString::fromLatin1(b);
}

// Whether DZSN.DAT differs only in record satzNr, and there only where that record held
// nothing: a blank, "." or NUL byte.
bool nurUngesetztGefuellt(const QByteArray& alt, const QByteArray& neu, int satzNr)
{
    const qsizetype anfang = qsizetype(satzNr - 1) * SchuelerSatz::Laenge;
    for (qsizetype i = 0; i < alt.size(); ++i) {
        if (alt.at(i) == neu.at(i))
            continue;
        if (i < anfang || i >= anfang + SchuelerSatz::Laenge)
            return false;
        if (alt.at(i) != ' ' && alt.at(i) != '.' && alt.at(i) != '\0')
            return false;
    }
    return true;
}

// Where two states of a file part first differ.
QString abweichung(const QByteArray& alt, const QByteArray& neu)
{
    int i = 0;
    while (i < alt.size() && i < neu.size() && alt.at(i) == neu.at(i))
        ++i;
    return QStringLiteral(" ab Byte %1: %2 -> %3").arg(i + 1).arg(sichtbar(alt.mid(i, 60)), sichtbar(neu.mid(i, 60)));
}

// Where two states of DZSN.DAT differ: record, field and the bytes before and after.
QString schuelerUnterschied(const QByteArray& alt, const QByteArray& neu)
{
    QStringList l;
    const int n = int(qMax(alt.size(), neu.size()) / SchuelerSatz::Laenge);
    for (int r = 0; r < n; ++r) {
        const QByteArray a = alt.mid(r * SchuelerSatz::Laenge, SchuelerSatz::Laenge);
        const QByteArray b = neu.mid(r * SchuelerSatz::Laenge, SchuelerSatz::Laenge);
        if (a == b)
            continue;
        for (const FeldInfo& f : SchuelerSatz::feldTabelle()) {
            const QByteArray fa = a.mid(f.offset, f.width);
            const QByteArray fb = b.mid(f.offset, f.width);
            if (fa == fb)
                continue;
            l << QStringLiteral(" Satz %1 %2").arg(r + 1).arg(QString::fromLatin1(f.name)) + abweichung(fa, fb);
        }
    }
    return l.join(QStringLiteral(";"));
}

bool istSchuelerDatei(const QString& name) { return name.compare(QLatin1String("DZSN.DAT"), Qt::CaseInsensitive) == 0; }

// What changed in a file, for a failure message.
QString unterschied(const QString& name, const QByteArray& alt, const QByteArray& neu)
{
    return istSchuelerDatei(name) ? schuelerUnterschied(alt, neu) : abweichung(alt, neu);
}

} // namespace

class TestAlleErfassen : public QObject {
    Q_OBJECT

    struct Umgebung : velto::testing::DemoUmgebung {
        explicit Umgebung(const QString& ordner) : DemoUmgebung(ordner) { ProgrammDiensteEinrichten(g); }
    };

    struct Runde {
        QString fenster;
        bool gespeichert = false;
        bool weiter = false;
        QList<MessageRequest> beimOeffnen, meldungen;
    };

private slots:
    void initTestCase() { QCoreApplication::setOrganizationName(QStringLiteral("VeltoTest")); }

    // The table below names every demo set the build writes.
    void jederDatensatz()
    {
        QStringList erwartet, getestet;
        for (const DemoDatensatzArt& a : DemoDatensaetze())
            erwartet << a.ordner;
        for (const DemoFall& s : demoFaelle())
            getestet << QString::fromLatin1(s.ordner);
        QCOMPARE(getestet, erwartet);
    }

    void jederSchueler_data()
    {
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QStringList>("fenster");
        QTest::addColumn<QStringList>("ohneArt");
        QTest::addColumn<QStringList>("umgestellt");
        QTest::addColumn<QMap<QString, QString>>("warnt");
        for (const DemoFall& s : demoFaelle())
            QTest::newRow(s.ordner) << QString::fromLatin1(s.ordner) << s.fenster << s.ohneArt << s.umgestellt << s.warnt;
    }

    void jederSchueler()
    {
        QFETCH(QString, ordner);
        QFETCH(QStringList, fenster);
        QFETCH(QStringList, ohneArt);
        QFETCH(QStringList, umgestellt);
        using Warnungen = QMap<QString, QString>;
        QFETCH(Warnungen, warnt);
        Umgebung u(ordner);
        QVERIFY(u.bereit);
        VlGlobal& g = u.g;

        TextListe klassen;
        KlassenInListe(g, klassen);
        QVERIFY(klassen.anzahl() > 0);
        QStringList geoeffnet;
        // Every finding of the set, so one run names them all.
        QStringList fehler;
        auto pruefe = [&fehler](bool ok, const QString& was) {
            if (!ok)
                fehler << was;
            return ok;
        };

        auto runde = [&](int k, int pos) {
            Runde r;
            r.meldungen = velto::testing::ImFensterDesSchuelers(u, k, pos, [&](EingabeFenster* f) {
                r.fenster = f->objectName();
                r.beimOeffnen = u.dialoge->messages();
                r.gespeichert = f->beenden();
            }, &r.weiter);
            if (!r.weiter)
                r.gespeichert = false;
            return r;
        };
        auto meldungsText = [](const QList<MessageRequest>& l) {
            QString t;
            for (const MessageRequest& m : l)
                t += QStringLiteral(" [") + m.title + QStringLiteral(": ") + m.text + QLatin1Char(']');
            return t;
        };

        int schuelerZahl = 0;
        for (int k = 1; k <= klassen.anzahl(); ++k) {
            const QString klasse = klassen.zeilen.at(k - 1).trimmed();
            TextListe liste;
            QVERIFY(SchuelerInListe(g, k, liste));
            const int anzahl = liste.anzahl();
            for (int pos = 1; pos <= anzahl; ++pos) {
                ++schuelerZahl;
                const QString kurz = klasse + QLatin1Char('/') + QString::number(pos);
                const QString wer = kurz + QLatin1Char(' ') + liste.zeilen.at(pos - 1);
                const auto vorher = ordnerInhalt(g.DatPfad);
                const qint16 satzNr = g.KlSchuelerSatzNr[size_t(pos)];

                const Runde r = runde(k, pos);
                if (ohneArt.contains(kurz)) {
                    pruefe(r.fenster.isEmpty() && r.meldungen.size() == 1
                               && r.meldungen.first().text == ZeugnisartFehlerText(),
                           wer + QStringLiteral(" ohne Zeugnisart: ") + r.fenster + meldungsText(r.meldungen));
                    continue;
                }
                if (!pruefe(!r.fenster.isEmpty(), wer + QStringLiteral(": kein Fenster") + meldungsText(r.meldungen)))
                    continue;
                if (!geoeffnet.contains(r.fenster))
                    geoeffnet << r.fenster;
                const QString in = wer + QStringLiteral(" in ") + r.fenster + QStringLiteral(": ");
                // A warning on opening is the only box, where the pupil's record asks for one.
                const auto nurWarnung = [&](const QList<MessageRequest>& l) {
                    if (!warnt.contains(kurz))
                        return l.isEmpty();
                    return l.size() == 1 && l.first().icon == MsgIcon::Warning && l.first().text.startsWith(warnt.value(kurz));
                };
                pruefe(nurWarnung(r.beimOeffnen), in + QStringLiteral("Meldung beim Öffnen") + meldungsText(r.meldungen));
                if (!pruefe(r.gespeichert && nurWarnung(r.meldungen),
                            in + QStringLiteral("nicht gespeichert") + meldungsText(r.meldungen)))
                    continue;

                // The first save without an edit. New may be only the pupil's remark files of
                // fields that had none. Of the files that were there, only the pupil's record
                // may differ, and only where it held nothing: a blank, "." (no grade) or NUL
                // byte may take the form the window stores (the dash of a slot without a
                // subject, "0" for no key or choice, empty remark-list entries, the average the
                // window showed, a language that moves into a compulsory-elective group). The
                // pupils of `umgestellt` are exempt: their window rearranges stored data by
                // design.
                const auto nachher = ordnerInhalt(g.DatPfad);
                const QString neuAnfang = BemerkungsdateiAnfang(g.ZeugnisTeile[1], klasse, pos,
                                                                g.AktSchueler.text(SchuelerSatz::FAMILIENNAME));
                for (auto it = nachher.cbegin(); it != nachher.cend(); ++it) {
                    const QString ort = in + it.key();
                    if (!vorher.contains(it.key())) {
                        pruefe(it.key().startsWith(neuAnfang, Qt::CaseInsensitive), ort + QStringLiteral(" neu"));
                        continue;
                    }
                    const QByteArray& alt = vorher[it.key()];
                    if (alt == it.value() || umgestellt.contains(kurz))
                        continue;
                    pruefe(istSchuelerDatei(it.key()) && alt.size() == it.value().size()
                               && nurUngesetztGefuellt(alt, it.value(), satzNr),
                           ort + QStringLiteral(" geändert") + unterschied(it.key(), alt, it.value()));
                }
                for (auto it = vorher.cbegin(); it != vorher.cend(); ++it)
                    pruefe(nachher.contains(it.key()), in + it.key() + QStringLiteral(" fehlt"));

                // The second save without an edit changes nothing at all.
                const Runde zweite = runde(k, pos);
                if (!pruefe(zweite.fenster == r.fenster && zweite.gespeichert && nurWarnung(zweite.meldungen),
                            in + QStringLiteral("zweites Öffnen: ") + zweite.fenster + meldungsText(zweite.meldungen)))
                    continue;
                const auto danach = ordnerInhalt(g.DatPfad);
                for (auto it = danach.cbegin(); it != danach.cend(); ++it)
                    pruefe(nachher.value(it.key()) == it.value(),
                           in + it.key() + QStringLiteral(" beim zweiten Speichern geändert")
                               + unterschied(it.key(), nachher.value(it.key()), it.value()));
            }
        }
        QVERIFY(schuelerZahl > 0);
        QVERIFY2(fehler.isEmpty(), qPrintable(QLatin1Char('\n') + fehler.join(QLatin1Char('\n'))));
        geoeffnet.sort();
        fenster.sort();
        QCOMPARE(geoeffnet, fenster);
    }

    void jedesLayout_data()
    {
        QTest::addColumn<QString>("ordner");
        for (const DemoFall& s : demoFaelle())
            QTest::newRow(s.ordner) << QString::fromLatin1(s.ordner);
    }

    // Every window on every page for every pupil, on the screen of a small laptop: nothing
    // hidden, cut or outside (see Layoutpruefung.h). A finding is named once with the pupils
    // it was seen for. With VELTO_BILDSCHIRMFOTOS naming a folder, each window's pages are
    // saved there as pictures (first pupil of each window only).
    void jedesLayout()
    {
        QFETCH(QString, ordner);
        Umgebung u(ordner);
        QVERIFY(u.bereit);
        QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
        const QString fotos = qEnvironmentVariable("VELTO_BILDSCHIRMFOTOS");
        QSet<QString> fotografiert;
        QMap<QString, QStringList> befunde;
        TextListe klassen;
        KlassenInListe(u.g, klassen);
        for (int k = 1; k <= klassen.anzahl(); ++k) {
            const QString klasse = klassen.zeilen.at(k - 1).trimmed();
            TextListe liste;
            QVERIFY(SchuelerInListe(u.g, k, liste));
            for (int pos = 1; pos <= liste.anzahl(); ++pos) {
                const QString wer = klasse + QLatin1Char('/') + QString::number(pos);
                velto::testing::ImFensterDesSchuelers(u, k, pos, [&](EingabeFenster* f) {
                    for (int s = 0; s < f->engine().beschreibung().seitenAnzahl(); ++s) {
                        f->ZeigeSeite(s);
                        QApplication::processEvents();
                        const QString wo = f->objectName() + QStringLiteral(" Seite %1").arg(s + 1);
                        for (const QString& b : velto::test::Layoutfehler(f))
                            befunde[wo + QStringLiteral(": ") + b] << wer;
                        if (!fotos.isEmpty() && !fotografiert.contains(wo)) {
                            fotografiert.insert(wo);
                            f->grab().save(QDir(fotos).filePath(QStringLiteral("%1_%2_S%3.png")
                                                                    .arg(f->objectName(), klasse)
                                                                    .arg(s + 1)));
                        }
                    }
                    f->beenden();
                });
            }
        }
        QStringList fehler;
        for (auto it = befunde.cbegin(); it != befunde.cend(); ++it)
            fehler << it.key() + QStringLiteral(" [") + it.value().mid(0, 4).join(QLatin1Char(' '))
                    + (it.value().size() > 4 ? QStringLiteral(" ...%1").arg(it.value().size()) : QString())
                    + QLatin1Char(']');
        for (const QString& f : fehler)
            qWarning().noquote() << f;
        QVERIFY2(fehler.isEmpty(), qPrintable(QLatin1Char('\n') + fehler.join(QLatin1Char('\n'))));
    }

    // The windows the entry windows open fit the same screen: the text-module picker with
    // every catalogue's frame, as F1 in a remark field opens it, and the print settings
    // (pictures with VELTO_BILDSCHIRMFOTOS as above).
    void kindfensterPassen()
    {
        Umgebung u(QStringLiteral("Demodaten"));
        QVERIFY(u.bereit);
        const QString fotos = qEnvironmentVariable("VELTO_BILDSCHIRMFOTOS");
        QStringList fehler;
        for (int katalog = 0; katalog <= 19; ++katalog) {
            BausteinWahl& wahl = u.g.zustand<BausteinWahl>();
            wahl.KatalogNr = qint16(katalog);
            wahl.BmAufruf = -1;
            auto wache = velto::test::imDialog<BmBox>([&](BmBox* b) {
                for (const QString& f : velto::test::Layoutfehler(b))
                    fehler << QStringLiteral("BmBox Katalog %1: ").arg(katalog) + f;
                if (!fotos.isEmpty())
                    b->grab().save(QDir(fotos).filePath(QStringLiteral("BmBox_%1.png").arg(katalog)));
                static_cast<QDialog*>(b)->reject();
            });
            BmBox::Zeigen(u.g);
            velto::test::abbestellen(wache);
        }
        velto::test::imDialog<DrckEstg>([&](DrckEstg* d) {
            for (const QString& f : velto::test::Layoutfehler(d))
                fehler << QStringLiteral("DrckEstg: ") + f;
            if (!fotos.isEmpty())
                d->grab().save(QDir(fotos).filePath(QStringLiteral("DrckEstg.png")));
            static_cast<QDialog*>(d)->reject();
        });
        DrckEstg::Zeigen(u.g);
        QVERIFY2(fehler.isEmpty(), qPrintable(QLatin1Char('\n') + fehler.join(QLatin1Char('\n'))));
    }
};

// The windows are judged on the screen of a small laptop.
VELTO_QTEST_MAIN_BILDSCHIRM(TestAlleErfassen, 1366, 768)
#include "test_alle_erfassen.moc"
