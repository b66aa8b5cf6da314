// The coordinator's class transport through the main menu, offscreen on a scripted removable
// medium: a demo class exported, changed in the teacher's copy with the program's own save,
// packed by the teacher's transport command and read back; returned archives that must be
// refused leave the central data set as it was; the network distribution and collection.
#include "../common/Layoutpruefung.h"
#include "../common/ModalFenster.h"
#include "../common/Prozessausgabe.h"
#include "../common/RohArchiv.h"
#include "Dateistand.h"
#include "app/MDIZeugn.h"
#include "app/Hauptmenue.h"
#include "app/Programm.h"
#include "../entry/MenueErfassen.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/secondary/ui/ZeugnJFenster.h"
#include "platform/richtext/ui/TextControl.h"
#include "entry/common/ZeugnisSpeichern.h"
#include "platform/dialogs/QtDialogs.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/volumes/Volumes.h"
#include "platform/zip/ZipArchiv.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/VlGlobal.h"
#include "records/testing/DemoDatensatz.h"
#include "shell/Start.h"
#include "shell/ui/Pwort.h"
#include "transport/ui/SichDZS1.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Bempers.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Transport.h"
#include "transport/ui/Klassenfenster.h"
#include "transport/ui/TransportAnmelden.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <zip.h>

using namespace velto;
using velto::test::abbestellen;
using velto::test::imDialog;
using velto::test::lesen;
using velto::test::rohArchiv;
using velto::test::stand;

// The data folder without the list of the class exports, and that list's lines in *ausgaben:
// each export records itself there, the rest of the folder it only reads.
QMap<QString, QByteArray> standOhneAusgaben(const QString& ordner, QStringList* ausgaben = nullptr)
{
    QMap<QString, QByteArray> m = stand(ordner);
    const QStringList zeilen = TextZeilenLesen(m.take("AUSZUEGE.TXT"));
    if (ausgaben)
        *ausgaben = zeilen;
    return m;
}

namespace {

QList<QPair<QByteArray, QByteArray>> dateienVon(const QString& ordner)
{
    QList<QPair<QByteArray, QByteArray>> l;
    for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::Files))
        if (!IstVerwaltungsdatei(fi.fileName()))
            l << qMakePair(QFile::encodeName(fi.fileName()), lesen(fi.absoluteFilePath()));
    return l;
}

// Pupil k of class `klasse` (directory position) of t's data set saved with the program's
// save, its report parts as read; `einrichten` sets what the save changes.
void speichern(VlGlobal& t, int klasse, int k, const std::function<void(ZeugnisSpeicherung&)>& einrichten)
{
    TextListe liste;
    QVERIFY(SchuelerInListe(t, klasse, liste));
    QVERIFY(SchuelerLesen(t, qint16(k)));
    ZeugnisSpeicherung s;
    s.schuelerDatei = DateiImOrdner(t.DatPfad, "DZSN.DAT");
    s.satzNr = t.KlSchuelerSatzNr[k];
    s.teile = t.ZeugnisTeile;
    einrichten(s);
    SchuelerSatz gespeichert;
    QString fehler;
    QVERIFY2(ZeugnisSpeichern(s, gespeichert, &fehler), qPrintable(fehler));
}

// The English remark of pupil k of class `klasse` in t's data set, saved as the secondary
// window's save stores it: its lines worked out into records of BEMPERS.DAT (BemerkSpalten,
// line width of the form) that the save writes in its change, the count and slots into ENGLBEMERKUNG.
void englischSpeichern(VlGlobal& t, int klasse, int k, const QString& text)
{
    QString engl;
    speichern(t, klasse, k, [&](ZeugnisSpeicherung& s) {
        engl = t.AktSchueler.text(SchuelerSatz::ENGLBEMERKUNG).leftJustified(13, QChar(0), true);
        BempersAenderung bempers(t);
        int anzahl = std::min(int(engl.at(0).unicode()), 4);
        QString plaetze = engl.mid(1, 12);
        QVERIFY(BemerkSpalten(t, bempers.saetze(), text, anzahl, plaetze, false, 60));
        engl = QString(QChar(anzahl)) + plaetze.left(12);
        s.weitereTeile = bempers.teile();
        s.weitereFelder = [&](SchuelerSatz& satz) { satz.setText(SchuelerSatz::ENGLBEMERKUNG, engl); };
    });
}

// Another grade in place i of the grade string of the report parts.
void andereNote(std::array<QString, 31>& teile, int i)
{
    QString& noten = teile[3];
    if (noten.size() <= i)
        noten = noten.leftJustified(i + 1, QLatin1Char(' '));
    noten[i] = QLatin1Char(noten[i] == QLatin1Char('2') ? '3' : '2');
}

// What the user sees: every shown top-level window painted where it stands on the screen.
QImage bildschirm()
{
    QImage bild(QGuiApplication::primaryScreen()->size(), QImage::Format_RGB32);
    bild.fill(QColor(0x3a, 0x6e, 0xa5));
    QPainter p(&bild);
    QList<QWidget*> fenster;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized())
            fenster << w;
    // The main window below, the window in front (the active modal one) on top.
    auto rang = [](QWidget* w) { return qobject_cast<MDIZeugn*>(w) ? 0 : w == QApplication::activeModalWidget() ? 2 : 1; };
    std::stable_sort(fenster.begin(), fenster.end(), [&](QWidget* a, QWidget* b) { return rang(a) < rang(b); });
    for (QWidget* w : std::as_const(fenster))
        p.drawPixmap(w->geometry().topLeft(), w->grab());
    return bild;
}

// With VELTO_BILDER set to a folder, the screen is saved there, to look at by hand.
void festhalten(const QString& name)
{
    if (const QString ordner = qEnvironmentVariable("VELTO_BILDER"); !ordner.isEmpty()) {
        QDir().mkpath(ordner);
        QVERIFY(bildschirm().save(ordner + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
}

QAbstractButton* knopf(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text)
            return b;
    return nullptr;
}

// What the program shows of pupil k's English remark, and whether it called the file damaged.
QString englischGezeigt(VlGlobal& g, ScriptedDialogsGuard& dlg, int klasse, int k, bool& defekt)
{
    TextListe liste;
    SchuelerInListe(g, klasse, liste);
    SchuelerLesen(g, qint16(k));
    dlg->clear();
    const QString text = LadeBempers(g).trimmed();
    defekt = false;
    for (const MessageRequest& m : dlg->messages())
        defekt = defekt || m.text.contains("defekt");
    return text;
}

// The first line of the message of a read-back of a class.
QString meldungEingelesen(const QString& klasse)
{
    return "Zeugnisdaten der Klasse " + klasse + " wurden in die Zentraldatei eingelesen.\r\n";
}

} // namespace

class TestKlassenfenster : public QObject {
    Q_OBJECT

    struct Umgebung {
        QTemporaryDir tmp;
        QString prg, stick, lehrer, netz;
        VlGlobal g;
        ScriptedDialogsGuard dlg;
        ScriptedVolumesGuard medien;
        QByteArray heimVorher = qgetenv("HOME");
        Umgebung()
        {
            prg = tmp.filePath("prg/");
            stick = tmp.filePath("stick/");
            lehrer = tmp.filePath("lehrer/");
            netz = tmp.filePath("netz/");
            for (const QString& o : {prg, stick, lehrer, netz, tmp.filePath("heim")})
                QDir().mkpath(o);
            qputenv("HOME", tmp.filePath("heim").toUtf8());
            medien.list = {Volume{stick, "STICK", VolumeType::Removable}};
            DemoDatensatzAnlegen(prg);
            g.PrgPfad = g.BasisPfad = prg;
            g.DatPfad = prg + "Demodaten/";
            // The central data set has a password, which must never leave it or change.
            QByteArray s = lesen(g.DatPfad + "ALDATZ.DAT");
            s.replace(615, 5, "abcde");
            if (!test::DateiSchreiben(g.DatPfad + "ALDATZ.DAT", s))
                QTest::qFail("the central data set could not be written", __FILE__, __LINE__);
            LadeDaten(g);
            TransportAnmelden(g);
        }
        ~Umgebung() { qputenv("HOME", heimVorher); }
        QString klasse() const { return g.KlVerzName[1].trimmed(); }
        // Class 1's pupils in the central data set: their record numbers, their count in *n.
        KlListe schuelerListe(qint16* n = nullptr)
        {
            KlOrdnung o;
            KlListe codes;
            qint16 anzahl = 0;
            KlListeLesen(g, g.KlVerzSatzNr[1], anzahl, o, codes);
            if (n)
                *n = anzahl;
            return codes;
        }
        int schuelerAnzahl()
        {
            qint16 n = 0;
            schuelerListe(&n);
            return n;
        }
        // What the read-back window names of an archive of class 1, before its packing date.
        QString archivInhalt() { return "Klasse " + klasse() + ", " + QString::number(schuelerAnzahl()) + " Schüler, "; }

        // The teacher unpacks the archive into their folder; the caller returns when
        // QTest::currentTestFailed().
        void entpacken(const QString& archiv)
        {
            ZipArchiv z;
            QCOMPARE(z.ArchivOeffnen(archiv), int(ZipOk));
            z.ArchivOrdner = QDir::cleanPath(lehrer);
            QCOMPARE(z.AllesEntpacken(), int(ZipOk));
            z.ArchivSchliessen();
        }
        // The teacher's program on the unpacked folder.
        LadeErgebnis lehrerLaden(VlGlobal& t)
        {
            t.PrgPfad = prg;
            t.DatPfad = lehrer;
            return LadeDaten(t);
        }

        // Exports class 1 through the menu; the archive's path.
        QString ausgeben(MDIZeugn& w)
        {
            QString pfad;
            imDialog<ZurueckS>([&](ZurueckS* z) {
                QCOMPARE(z->List1->currentRow(), 0);
                pfad = z->archivPfad();
                z->Command1->click();
                z->Command2->click();
            });
            w.befehl("menuSystembAus");
            return pfad;
        }
        // Class 1 exported through the menu of w, shown on the whole screen, unpacked on the
        // laptop and loaded into t there, the first pupil's first grade changed with the
        // program's save; the archive's path.
        QString aufDemLaptopGeaendert(MDIZeugn& w, VlGlobal& t)
        {
            w.resize(QGuiApplication::primaryScreen()->size());
            w.show();
            if (!QTest::qWaitForWindowExposed(&w))
                return QString();
            const QString archiv = ausgeben(w);
            entpacken(archiv);
            if (QTest::currentTestFailed() || lehrerLaden(t) != LadeErgebnis::Geladen)
                return QString();
            speichern(t, 1, 1, [](ZeugnisSpeicherung& s) { andereNote(s.teile, 0); });
            return archiv;
        }
        // The read-back window on the first archive of the stick.
        void einlesen(MDIZeugn& w, const QString& erwartet)
        {
            imDialog<ErzDZS1>([&](ErzDZS1* e) {
                QCOMPARE(e->quelle(), erwartet);
                e->Befehl1->click();
                e->Befehl2->click();
            });
            w.befehl("menuSystembRueck");
        }
    };

private slots:
    void jederMenuepunktVerfuegbar()
    {
        Umgebung u;
        MDIZeugn w(u.g);
        MenueVerfuegbarkeitAktualisieren(w.menuBar());
        for (const char* p : {"menuSystembAus", "menuSystembRueck", "menuSystembVertlN", "menuSystemBZHolN"})
            QVERIFY2(w.menuEintrag(p)->isEnabled(), p);
    }

    void rundreise()
    {
        Umgebung u;
        MDIZeugn w(u.g);
        const QString datPfad = u.g.DatPfad;
        const QMap<QString, QByteArray> vorher = stand(datPfad);
        const QString klasse = u.klasse();
        const QString archiv = u.ausgeben(w);
        QVERIFY(archiv.startsWith(u.stick));
        QVERIFY(QFile::exists(archiv));
        QVERIFY(u.dlg->lastMessage().text.contains("Weitergabe an Klassenleiter"));
        // The export only reads the central data set; it records there what it handed out,
        // under the id its archive names.
        QMap<QString, QByteArray> nachAusgabe = stand(datPfad);
        const QStringList vermerk = TextZeilenLesen(nachAusgabe.take("AUSZUEGE.TXT"));
        QCOMPARE(nachAusgabe, vorher);
        QCOMPARE(vermerk.size(), 1);
        QVERIFY2(vermerk[0].endsWith(";" + klasse), qPrintable(vermerk[0]));
        QVERIFY(!QFileInfo::exists(datPfad + "tempaq"));

        // The teacher unpacks it: one class, no password.
        u.entpacken(archiv);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(lesen(u.lehrer + "AUSZUG.SUM").left(48), "AUSGABE;" + vermerk[0].left(32).toLatin1() + ";EIGEN\r\n");
        QCOMPARE(lesen(u.lehrer + "ALDATZ.DAT").mid(615, 5), QByteArray("     "));
        QCOMPARE(lesen(u.lehrer + "KLAVERN.PNT").size(), 10);

        // ... and writes a grade and a remark for the first pupil with the program's save.
        VlGlobal t;
        QCOMPARE(u.lehrerLaden(t), LadeErgebnis::Geladen);
        TextListe liste;
        QVERIFY(SchuelerInListe(t, 1, liste));
        QVERIFY(SchuelerLesen(t, 1));
        ZeugnisSpeicherung s;
        s.schuelerDatei = DateiImOrdner(u.lehrer, "DZSN.DAT");
        s.satzNr = t.KlSchuelerSatzNr[1];
        s.teile = t.ZeugnisTeile;
        s.teile[3][0] = QLatin1Char(s.teile[3][0] == QLatin1Char('2') ? '3' : '2');
        const QString bemerkung = BemerkungsdateiPfad(t, 1, 1);
        s.bemerkungen << qMakePair(bemerkung, QByteArray("{\\rtf1 Neue Bemerkung}"));
        SchuelerSatz gespeichert;
        QString fehler;
        QVERIFY2(ZeugnisSpeichern(s, gespeichert, &fehler), qPrintable(fehler));
        // The teacher's own transport command packs it for school.
        QFile::remove(archiv);
        QVERIFY(DatensatzPacken(t, archiv));

        u.einlesen(w, archiv);
        QVERIFY2(u.dlg->lastMessage().text.startsWith(meldungEingelesen(klasse)), qPrintable(u.dlg->lastMessage().text));
        const QMap<QString, QByteArray> nachher = stand(datPfad);
        // The pupil's record and remark file hold the change; every other byte is as it was.
        const int zentralNr = u.schuelerListe()[1];
        const QByteArray dz = nachher["DZSN.DAT"];
        QCOMPARE(dz.mid((zentralNr - 1) * 653, 653), gespeichert.roh());
        QVERIFY(dz.mid((zentralNr - 1) * 653, 653) != vorher["DZSN.DAT"].mid((zentralNr - 1) * 653, 653));
        QCOMPARE(dz.left((zentralNr - 1) * 653), vorher["DZSN.DAT"].left((zentralNr - 1) * 653));
        QCOMPARE(dz.mid(zentralNr * 653), vorher["DZSN.DAT"].mid(zentralNr * 653));
        const QString bemName = QFileInfo(bemerkung).fileName();
        QCOMPARE(nachher[bemName], QByteArray("{\\rtf1 Neue Bemerkung}"));
        for (auto it = vorher.begin(); it != vorher.end(); ++it)
            if (it.key() != "DZSN.DAT")
                QVERIFY2(nachher.value(it.key()) == it.value(), qPrintable(it.key()));
        for (const QString& k : nachher.keys())
            QVERIFY2(vorher.contains(k) || k == bemName || k.startsWith("Einlesen_") || k == "RUECKSPL.TXT" || k == "AUSZUEGE.TXT",
                     qPrintable(k));
        QCOMPARE(nachher["ALDATZ.DAT"].mid(615, 5), QByteArray("abcde"));
        QVERIFY(!QFileInfo::exists(datPfad + "tempaq"));
    }

    // "Abbruch" while the class is being packed stops it: the archive already on the medium
    // stays as it was, no half-written file is left, and the window says so and stays open.
    void ausgabeAbbrechen()
    {
        Umgebung u;
        MDIZeugn w(u.g);
        const QString archiv = u.ausgeben(w);
        QVERIFY(QFile::exists(archiv));
        const QByteArray alt = lesen(archiv);
        const QStringList aufDemStick = QDir(u.stick).entryList(QDir::Files | QDir::Hidden);
        const QMap<QString, QByteArray> vorher = standOhneAusgaben(u.g.DatPfad);
        bool offen = false;
        imDialog<ZurueckS>([&](ZurueckS* z) {
            QCOMPARE(z->archivPfad(), archiv);
            // Pressed as soon as the packing yields to the window.
            QTimer::singleShot(0, z->Command2, &QPushButton::click);
            u.dlg->answerMessage(MsgAnswer::Yes); // the archive there is to be replaced
            z->Command1->click();
            offen = z->isVisible();
            QVERIFY(z->Command1->isEnabled());
            z->Command2->click();
        });
        w.befehl("menuSystembAus");
        QVERIFY(offen);
        QCOMPARE(u.dlg->lastMessage().text, QString("Packen abgebrochen. Es wurde kein Ziparchiv gespeichert."));
        QCOMPARE(int(u.dlg->lastMessage().icon), int(MsgIcon::Information));
        QCOMPARE(lesen(archiv), alt);
        QCOMPARE(QDir(u.stick).entryList(QDir::Files | QDir::Hidden), aufDemStick);
        // The record of the export begun may stay: no archive names its id.
        QCOMPARE(standOhneAusgaben(u.g.DatPfad), vorher);
        QVERIFY(!QFileInfo::exists(u.g.DatPfad + "tempaq"));
    }

    // No removable medium: the own report folder ~/Zeugnisse/ stands in, and each window says
    // so in itself, never in a box. The export goes there; a second export onto that file
    // asks first, naming both; the read-back offers it and reads it once without a question;
    // the teacher's unpack takes it without a password question and makes its folder only
    // when it unpacks.
    void ohneWechseldatentraeger()
    {
        Umgebung u;
        u.medien.list.clear();
        MDIZeugn w(u.g);
        const QString eigen = u.tmp.filePath("heim") + "/Zeugnisse/";
        const QMap<QString, QByteArray> vorher = standOhneAusgaben(u.g.DatPfad);
        QString archiv;
        imDialog<ZurueckS>([&](ZurueckS* z) {
            QCOMPARE(u.dlg->messages().size(), 0);
            QVERIFY(z->LabelOhneMedium->isVisible());
            QVERIFY(z->LabelOhneMedium->text().contains(QDir::cleanPath(eigen)));
            archiv = z->archivPfad();
            QVERIFY2(archiv.startsWith(eigen) && archiv.endsWith("_" + SicherName(u.klasse()) + ".ZIP"), qPrintable(archiv));
            z->List1->setCurrentRow(z->List1->count() - 1); // another class: no box either
            z->List1->setCurrentRow(0);
            QCOMPARE(u.dlg->messages().size(), 0);
            z->Command1->click();
            QVERIFY(u.dlg->lastMessage().text.contains("Weitergabe an Klassenleiter"));
            QVERIFY(QFile::exists(archiv));
            const QByteArray erstes = lesen(archiv);

            u.dlg->clear();
            u.dlg->answerMessage(MsgAnswer::No);
            z->Command1->click();
            QCOMPARE(u.dlg->messages().size(), 1);
            const MessageRequest frage = u.dlg->lastMessage();
            const QString klasse = u.archivInhalt();
            QVERIFY2(frage.text.contains("Die Datei " + archiv + " gibt es schon."), qPrintable(frage.text));
            QVERIFY2(frage.text.contains("Sie enthält: " + klasse + "gepackt am "), qPrintable(frage.text));
            QVERIFY2(frage.text.contains("Neu gespeichert würde: " + klasse + "Stand "), qPrintable(frage.text));
            QCOMPARE(frage.defaultButton, 2);
            QCOMPARE(lesen(archiv), erstes);
            z->Command2->click();
        });
        w.befehl("menuSystembAus");
        // One export recorded; the one declined before it began, none.
        QStringList ausgaben;
        QCOMPARE(standOhneAusgaben(u.g.DatPfad, &ausgaben), vorher);
        QCOMPARE(ausgaben.size(), 1);

        u.dlg->clear();
        imDialog<ErzDZS1>([&](ErzDZS1* e) {
            QCOMPARE(u.dlg->messages().size(), 0);
            QVERIFY(e->LabelOhneMedium->isVisible());
            QCOMPARE(e->quelle(), archiv);
            QVERIFY(!e->Befehl1->isDefault());
            e->Befehl1->click();
            QVERIFY(!e->isVisible());
        });
        w.befehl("menuSystembRueck");
        QVERIFY2(u.dlg->lastMessage().text.startsWith(meldungEingelesen(u.klasse())), qPrintable(u.dlg->lastMessage().text));
        // Opened again on the same archive: Return reads nothing, the button asks first.
        u.dlg->clear();
        const QMap<QString, QByteArray> eingelesen = stand(u.g.DatPfad);
        imDialog<ErzDZS1>([&](ErzDZS1* e) {
            QCOMPARE(e->quelle(), archiv);
            QTest::keyClick(e, Qt::Key_Return);
            QCOMPARE(u.dlg->messages().size(), 0);
            u.dlg->answerMessage(MsgAnswer::No);
            e->Befehl1->click();
            QCOMPARE(u.dlg->messages().size(), 1);
            QVERIFY2(u.dlg->lastMessage().text.contains("schon eingelesen"), qPrintable(u.dlg->lastMessage().text));
            QCOMPARE(u.dlg->lastMessage().defaultButton, 2);
            e->Befehl2->click();
        });
        w.befehl("menuSystembRueck");
        QCOMPARE(stand(u.g.DatPfad), eingelesen);

        // The teacher's unpack of that archive, as one of an earlier school year: its folder
        // is named by the day's report period, as the start offers the folders of the period.
        const QString alt = eigen + "J24_" + u.g.AktSchule.text(SchulSatz::S_NUMMER) + "_" + SicherName(u.klasse()) + ".ZIP";
        QVERIFY(QFile::rename(archiv, alt));
        u.dlg->clear();
        bool passwortGefragt = false;
        const auto pw = imDialog<Pwort>([&](Pwort* p) {
            passwortGefragt = true;
            p->Befehl2->click();
        });
        QString ziel;
        imDialog<SichDZS1>([&](SichDZS1* d) {
            QVERIFY(d->LabelOhneMedium->isVisible());
            QVERIFY2(d->archivPfad().startsWith(eigen), qPrintable(d->archivPfad()));
            u.dlg->answerFile(alt);
            d->Command2->click();
            QCOMPARE(u.dlg->fileRequests().last().directory, eigen);
            QCOMPARE(d->archivPfad(), alt);
            ziel = d->zielOrdner();
            QCOMPARE(QFileInfo(ziel).fileName(), DatenMarker(QDate::currentDate()) + "_"
                                                     + u.g.AktSchule.text(SchulSatz::S_NUMMER) + "_" + SicherName(u.klasse()));
            QCOMPARE(d->Label1->text(), ziel);
            QVERIFY(!QFileInfo::exists(ziel)); // nothing made before the teacher unpacks
            QCOMPARE(u.dlg->messages().size(), 0);
            d->Command3->click();
        });
        w.befehl("menuDatenSaus");
        abbestellen(pw);
        QVERIFY(!passwortGefragt);
        QCOMPARE(u.dlg->messages().size(), 1);
        QVERIFY2(u.dlg->lastMessage().text.contains("entpackt und gespeichert"), qPrintable(u.dlg->lastMessage().text));
        QCOMPARE(u.g.DatPfad, ziel + "/");
        QCOMPARE(lesen(ziel + "/ALDATZ.DAT").mid(615, 5), QByteArray("     "));
        // Where the data set is opened later (the next start), the password prompt says to
        // leave it empty.
        Pwort p(u.g);
        p.show();
        QVERIFY2(p.Bezeichnung1->text().contains("kein Passwort: lassen Sie das Feld leer"), qPrintable(p.Bezeichnung1->text()));
        p.Text1->clear();
        p.Befehl1->click();
        QCOMPARE(p.abbruch(), qint16(0));
    }

    // A medium chosen in the window and gone since is asked for, as before: no stand-in then.
    void gewaehlterDatentraegerFehlt()
    {
        Umgebung u;
        MDIZeugn w(u.g);
        const QString archiv = u.ausgeben(w);
        imDialog<ErzDZS1>([&](ErzDZS1* e) {
            u.dlg->answerFile(archiv);
            e->Command2->click();
            e->Befehl2->click();
        });
        w.befehl("menuSystembRueck");
        // (The export remembers the stick it found when it first proposed a name.)
        const QString weg = u.tmp.filePath("weg");
        QVERIFY(QDir().rename(u.stick, weg));
        u.medien.list.clear();
        const QMap<QString, QByteArray> vorher = stand(u.g.DatPfad);
        const QString frage = "Legen Sie einen Datenträger in " + u.stick + " ein!";

        // Each window opens without a box on the path it had, and asks for the stick on the click.
        auto pruefen = [&](const QString& gezeigt, QLabel* hinweis, QPushButton* starten, QPushButton* schliessen) {
            QCOMPARE(u.dlg->messages().size(), 0);
            QCOMPARE(gezeigt, archiv);
            QVERIFY(!hinweis->isVisible());
            u.dlg->answerMessage(MsgAnswer::Cancel);
            starten->click();
            QCOMPARE(u.dlg->messages().size(), 1);
            QCOMPARE(u.dlg->lastMessage().text, frage);
            u.dlg->clear();
            schliessen->click();
        };
        u.dlg->clear();
        imDialog<ErzDZS1>([&](ErzDZS1* e) { pruefen(e->quelle(), e->LabelOhneMedium, e->Befehl1, e->Befehl2); });
        w.befehl("menuSystembRueck");
        imDialog<ZurueckS>([&](ZurueckS* z) { pruefen(z->archivPfad(), z->LabelOhneMedium, z->Command1, z->Command2); });
        w.befehl("menuSystembAus");
        QCOMPARE(stand(u.g.DatPfad), vorher);
        QVERIFY(!QFileInfo::exists(u.stick));
    }

    // The network distribution without a folder for the class writes nothing.
    void ohneKlassenordner()
    {
        Umgebung u;
        MDIZeugn w(u.g);
        QVERIFY(test::DateiSchreiben(u.prg + "TcNetzSB.TXT", (u.netz + "keine-klasse\r\n").toUtf8()));
        imDialog<frmVertN>([&](frmVertN* f) {
            QVERIFY(f->Label2->text().isEmpty());
            f->Command1->click();
            QCOMPARE(u.dlg->lastMessage().text, "Kein Ordner für die Klasse: " + u.klasse() + " im Netz. Abbruch!");
            f->Command2->click();
        });
        w.befehl("menuSystembVertlN");
        QCOMPARE(QDir(u.netz).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // An export of one class saved under another class's name: the read-back window names
    // what the archive holds and that the name says otherwise, and asks before reading.
    void falschBenanntesArchiv()
    {
        Umgebung u;
        MDIZeugn w(u.g);
        QVERIFY(u.g.KlVerzAnzahl >= 2);
        const QString andere = u.g.KlVerzName[2].trimmed();
        const QString archiv = u.ausgeben(w);
        const QString falsch = u.stick + "Z25_" + u.g.AktSchule.text(SchulSatz::S_NUMMER) + "_" + SicherName(andere) + ".ZIP";
        QVERIFY(QFile::rename(archiv, falsch));
        const QMap<QString, QByteArray> vorher = stand(u.g.DatPfad);
        u.dlg->clear();
        imDialog<ErzDZS1>([&](ErzDZS1* e) {
            QCOMPARE(e->quelle(), falsch);
            const QString text = e->LabelArchiv->text();
            QVERIFY2(text.startsWith(u.archivInhalt() + "gepackt am "), qPrintable(text));
            QVERIFY(e->LabelWarnung->isVisible());
            QCOMPARE(e->LabelWarnung->text(), "Achtung: Der Dateiname nennt die Klasse " + andere
                                                  + ", das Archiv enthält aber die Klasse " + u.klasse() + "!");
            // Every line of the warning shows, at the window's first width and when the window
            // is narrowed and the archive chosen again.
            auto ganz = [e] {
                const QLabel* l = e->LabelWarnung;
                return l->height() >= l->heightForWidth(l->width()) && l->geometry().bottom() < l->parentWidget()->height();
            };
            QTRY_VERIFY(ganz());
            e->resize(e->minimumSizeHint().width(), e->minimumSizeHint().height());
            u.dlg->answerFile(falsch);
            e->Command2->click();
            QTRY_VERIFY(ganz());
            u.dlg->answerMessage(MsgAnswer::No);
            e->Befehl1->click();
            QCOMPARE(u.dlg->messages().size(), 1);
            QCOMPARE(u.dlg->lastMessage().defaultButton, 2);
            QVERIFY(u.dlg->lastMessage().text.contains("in die Klasse " + u.klasse() + " der Zentraldatei eingelesen"));
            e->Befehl2->click();
        });
        w.befehl("menuSystembRueck");
        QCOMPARE(stand(u.g.DatPfad), vorher);
        QVERIFY(!QFileInfo::exists(u.g.DatPfad + "tempaq"));
    }

    void zurueckgewiesen_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("Schülernummer") << "nr" << "passen nicht zu denen der Zentraldatei";
        QTest::newRow("../x") << "pfad" << "unzulässigen Eintrag \"../x\"";
        QTest::newRow("fremde Klasse") << "klasse" << "Zentraldatei enthält nicht die Klasse 9z !";
        QTest::newRow("Groß/klein doppelt") << "doppelt" << "nur in der Groß- und Kleinschreibung unterscheiden";
        QTest::newRow("beschädigt") << "beschaedigt" << "ist beschädigt";
        QTest::newRow("zu groß") << "gross" << "die so groß nicht sein kann";
    }
    void zurueckgewiesen()
    {
        QFETCH(QString, fall);
        QFETCH(QString, meldung);
        Umgebung u;
        MDIZeugn w(u.g);
        const QString archiv = u.ausgeben(w);
        u.entpacken(archiv);
        if (QTest::currentTestFailed())
            return;
        QFile::remove(archiv);
        QVERIFY(test::DateiSchreiben(u.lehrer + "J_" + SicherName(u.klasse()) + "_1_X_1.RTF", "{\\rtf1 neu}"));
        auto eintraege = [&] { return dateienVon(u.lehrer); };
        QList<QPair<QByteArray, QByteArray>> e;
        if (fall == "nr") {
            QByteArray dz = lesen(u.lehrer + "DZSN.DAT");
            dz[1] = char(dz[1] + 1);
            QVERIFY(test::DateiSchreiben(u.lehrer + "DZSN.DAT", dz));
            e = eintraege();
        } else if (fall == "pfad") {
            e = eintraege();
            e << qMakePair(QByteArray("../x"), QByteArray("fremd"));
        } else if (fall == "doppelt") {
            e = eintraege();
            e << qMakePair(QByteArray("dzsn.dat"), QByteArray("fremd"));
        } else if (fall == "gross") {
            e = eintraege();
            // A remark file of the class's first pupil one byte longer than a remark can be, packing
            // a thousandfold.
            SchuelerSatz erster;
            QVERIFY(erster.setRoh(lesen(u.lehrer + "DZSN.DAT").left(SchuelerSatz::Laenge)));
            e << qMakePair(("J_" + SicherName(u.klasse()) + "_1_" + SicherName(erster.wert(SchuelerSatz::FAMILIENNAME)) + "_2.RTF")
                               .toUtf8(),
                           QByteArray(BemerkungsdateiHoechstens() + 1, '\0'));
        } else if (fall == "klasse") {
            QVERIFY(test::DateiSchreiben(u.lehrer + "KLAVERN.PNT", QByteArray("9z      ") + char(1) + char(1)));
            e = eintraege();
        } else {
            e = eintraege();
        }
        const QString rueck = u.stick + "Rueckgabe.zip";
        QVERIFY(rohArchiv(rueck, e));
        if (fall == "beschaedigt") {
            // The packed data of the first entry damaged; the directory at the end stays whole.
            QByteArray roh = lesen(rueck);
            const int daten = 30 + quint8(roh[26]) + 256 * quint8(roh[27]) + quint8(roh[28]) + 256 * quint8(roh[29]);
            for (int i = 2; i < 12; ++i)
                roh[daten + i] = char(~roh[daten + i]);
            QVERIFY(test::DateiSchreiben(rueck, roh));
        }
        const QMap<QString, QByteArray> vorher = stand(u.g.DatPfad);
        u.einlesen(w, rueck);
        QVERIFY2(u.dlg->lastMessage().text.contains(meldung), qPrintable(u.dlg->lastMessage().text));
        QCOMPARE(stand(u.g.DatPfad), vorher);
        QVERIFY(!QFileInfo::exists(u.tmp.filePath("x")));
        QVERIFY(!QFileInfo::exists(u.prg + "x"));
    }

    // The window names the chosen archive's class and date before reading; after a
    // read-back that was refused Return no longer reads it again, and a successful read-back
    // closes the window.
    void einlesenNichtZweimal()
    {
        Umgebung u;
        MDIZeugn w(u.g);
        const QString archiv = u.ausgeben(w);
        const QString fremd = u.stick + "Aaa.zip"; // no class in it
        QVERIFY(rohArchiv(fremd, {qMakePair(QByteArray("x.txt"), QByteArray("x"))}));
        imDialog<ErzDZS1>([&](ErzDZS1* e) {
            QCOMPARE(e->quelle(), archiv); // the archive holding report data, not the first by name
            u.dlg->answerFile(fremd);
            e->Command2->click();
            QCOMPARE(e->quelle(), fremd);
            QVERIFY2(e->LabelArchiv->text().contains("keine Zeugnisdaten"), qPrintable(e->LabelArchiv->text()));
            QTest::mouseClick(e->Befehl1, Qt::LeftButton); // the button has the focus now
            const qsizetype nachErstem = u.dlg->messages().size();
            QVERIFY(nachErstem > 0);
            QVERIFY(e->isVisible());
            // No button was made the default by hand: Return, on the button or in the window,
            // reads nothing a second time and leaves the window open.
            for (QPushButton* k : {e->Befehl1, e->Befehl2})
                QVERIFY(!k->isDefault() && !k->autoDefault());
            QTest::keyClick(e->Befehl1, Qt::Key_Return);
            QTest::keyClick(e, Qt::Key_Return);
            QCOMPARE(u.dlg->messages().size(), nachErstem);
            QVERIFY(e->isVisible());
            e->Befehl2->click();
            QVERIFY(!e->isVisible());
        });
        w.befehl("menuSystembRueck");
        imDialog<ErzDZS1>([&](ErzDZS1* e) {
            u.dlg->answerFile(archiv);
            e->Command2->click();
            QCOMPARE(e->quelle(), archiv);
            QVERIFY2(e->LabelArchiv->text().startsWith(u.archivInhalt() + "gepackt am "), qPrintable(e->LabelArchiv->text()));
            e->Befehl1->click();
            QVERIFY(!e->isVisible()); // read in: the window is closed
        });
        w.befehl("menuSystembRueck");
        QVERIFY2(u.dlg->lastMessage().text.startsWith(meldungEingelesen(u.klasse())), qPrintable(u.dlg->lastMessage().text));
        QCOMPARE(u.dlg->lastMessage().icon, MsgIcon::Information);
    }

    // The read-back window proposes the newest archive the data set has not read back yet: an
    // older unread one before a newer one already read, an archive without report data never.
    void einlesenSchlaegtDasNeuesteUngeleseneVor()
    {
        Umgebung u;
        QVERIFY(u.g.KlVerzAnzahl >= 2);
        const QDateTime jetzt = QDateTime::currentDateTime();
        TransportUmgebung t;
        t.jetzt = [&] { return jetzt.addSecs(-3600); };
        const QString aelter = u.stick + "M.zip";
        QVERIFY(KlasseAusgeben(u.g, 2, aelter, t));
        t.jetzt = [&] { return jetzt; };
        const QString gelesen = u.stick + "A.zip";
        QVERIFY(KlasseAusgeben(u.g, 1, gelesen, t));
        QVERIFY(KlassenArchivEinlesen(u.g, gelesen));
        QVERIFY(rohArchiv(u.stick + "0.zip", {qMakePair(QByteArray("x.txt"), QByteArray("x"))}));
        MDIZeugn w(u.g);
        imDialog<ErzDZS1>([&](ErzDZS1* e) {
            QCOMPARE(e->quelle(), aelter);
            e->Befehl2->click();
        });
        w.befehl("menuSystembRueck");
    }

    // A personal remark written on the laptop comes back with the class: the central pupil
    // shows it without the "defekt" message, over a line the central computer wrote meanwhile
    // at the same record; the archive read a second time, by a program started afresh, asks.
    void persoenlicheBemerkungRundreise()
    {
        Umgebung u;
        MDIZeugn w(u.g);
        const QString archiv = u.ausgeben(w);
        u.entpacken(archiv);
        if (QTest::currentTestFailed())
            return;

        VlGlobal t;
        QCOMPARE(u.lehrerLaden(t), LadeErgebnis::Geladen);
        const QString bemerkung = "Die Englischnote beruht auf der muendlichen Pruefung vom Laptop, "
                                  "die ueber eine Zeile hinausgeht.";
        englischSpeichern(t, 1, 1, bemerkung);
        if (QTest::currentTestFailed())
            return;
        QFile::remove(archiv);
        QVERIFY(DatensatzPacken(t, archiv));
        // Meanwhile the central computer gives a pupil of another class a remark of its own.
        QVERIFY(u.g.KlVerzAnzahl >= 2);
        englischSpeichern(u.g, 2, 1, "Zentral geschrieben");
        if (QTest::currentTestFailed())
            return;

        u.dlg->clear();
        u.einlesen(w, archiv);
        QVERIFY2(u.dlg->lastMessage().text.startsWith(meldungEingelesen(u.klasse())), qPrintable(u.dlg->lastMessage().text));
        bool defekt = true;
        QCOMPARE(englischGezeigt(u.g, u.dlg, 1, 1, defekt), bemerkung);
        QVERIFY(!defekt);
        QCOMPARE(englischGezeigt(u.g, u.dlg, 2, 1, defekt), QString("Zentral geschrieben"));
        QVERIFY(!defekt);

        // A program started afresh on the data folder: it asks before reading the archive again.
        const QMap<QString, QByteArray> eingelesen = stand(u.g.DatPfad);
        VlGlobal neu;
        neu.PrgPfad = neu.BasisPfad = u.prg;
        neu.DatPfad = u.g.DatPfad;
        QCOMPARE(LadeDaten(neu), LadeErgebnis::Geladen);
        u.dlg->clear();
        u.dlg->answerMessage(MsgAnswer::No);
        QVERIFY(!KlassenArchivEinlesen(neu, archiv));
        QCOMPARE(u.dlg->messages().size(), 1);
        QVERIFY2(u.dlg->lastMessage().text.contains("schon eingelesen (Klasse " + u.klasse() + ")"),
                 qPrintable(u.dlg->lastMessage().text));
        QCOMPARE(u.dlg->lastMessage().defaultButton, 2);
        QCOMPARE(stand(u.g.DatPfad), eingelesen);
    }

    // An archive of 100,000 empty entries is no data set: the teacher's unpack and the
    // read-back refuse it when they open it, naming the count, and write nothing.
    void zuVieleEintraege()
    {
        Umgebung u;
        const QString bombe = u.stick + "Aaa.zip";
        {
            int err = 0;
            zip_t* za = zip_open(QFile::encodeName(bombe).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
            QVERIFY(za);
            for (int i = 0; i < 100000; ++i) {
                const QByteArray name = QByteArray::number(i) + ".RTF";
                const zip_int64_t n = zip_file_add(za, name.constData(), zip_source_buffer(za, "", 0, 0), 0);
                QVERIFY(n >= 0);
                zip_set_file_compression(za, zip_uint64_t(n), ZIP_CM_STORE, 0);
            }
            QCOMPARE(zip_close(za), 0);
        }
        const QMap<QString, QByteArray> vorher = stand(u.g.DatPfad);
        const QString grund = " enthält 100.000 Einträge; Zeugnisdaten bestehen aus höchstens ";

        u.dlg->clear();
        QVERIFY(!KlassenArchivEinlesen(u.g, bombe));
        QVERIFY2(u.dlg->lastMessage().text.contains(grund), qPrintable(u.dlg->lastMessage().text));
        QCOMPARE(stand(u.g.DatPfad), vorher);
        QVERIFY(!QFileInfo::exists(u.g.DatPfad + "tempaq"));

        const QString ziel = u.tmp.filePath("leer");
        QString ordner = ziel;
        u.dlg->clear();
        QCOMPARE(int(DatensatzEntpacken(u.g, bombe, ordner)), int(EntpackErgebnis::Fehler));
        QVERIFY2(u.dlg->lastMessage().text.contains(grund), qPrintable(u.dlg->lastMessage().text));
        QVERIFY(!QFileInfo::exists(ziel));
        QCOMPARE(stand(u.g.DatPfad), vorher);
    }

    void netzVerteilenUndZurueckholen()
    {
        Umgebung u;
        const QString klasse = u.klasse();
        const QString ordner = u.netz + SicherName(klasse);
        // Entries that could never be class folders are left out with a message.
        QVERIFY(test::DateiSchreiben(u.prg + "TcNetzSB.TXT",
                                    (u.netz + "1" + SicherName(klasse) + "\r\n" + ordner + ",/\r\n\"" + u.g.DatPfad + "\"\r\n").toUtf8()));
        MDIZeugn w(u.g);
        const QMap<QString, QByteArray> vorher = stand(u.g.DatPfad);
        // A teacher's files already there go only after the question, into a dated copy.
        QVERIFY(test::DateiSchreiben(ordner + "/Alt.RTF", "alt"));
        imDialog<frmVertN>([&](frmVertN* f) {
            QCOMPARE(f->ordnerTabelle().size(), 2);
            QCOMPARE(f->Label2->text(), ordner);
            u.dlg->answerMessage(MsgAnswer::No);
            f->Command1->click();
            QCOMPARE(lesen(ordner + "/Alt.RTF"), QByteArray("alt"));
            // Refused while the teacher's program has the folder open.
            VlGlobal lehrer;
            lehrer.DatPfad = ordner + "/";
            AnwesenheitMelden(lehrer);
            f->Command1->click();
            QVERIFY(u.dlg->lastMessage().text.contains("sind geöffnet von"));
            AnwesenheitAbmelden(lehrer);
            u.dlg->answerMessage(MsgAnswer::Yes);
            f->Command1->click();
            f->Command2->click();
        });
        w.befehl("menuSystembVertlN");
        QVERIFY(!u.dlg->messages().isEmpty());
        QVERIFY(u.dlg->messages().first().text.contains("TcNetzSB.TXT"));
        QCOMPARE(u.dlg->lastMessage().text, "Zeugnisdaten wurden zur Weitergabe an Klassenleiter\r\n nach: " + ordner
                                                + "/ kopiert.");
        QVERIFY(!QFile::exists(ordner + "/Alt.RTF"));
        QVERIFY(!QFile::exists(ordner + "/PCLASS"));
        const QStringList kopie = QDir(u.netz).entryList({SicherName(klasse) + "_*"}, QDir::Dirs);
        QCOMPARE(kopie.size(), 1);
        QCOMPARE(lesen(u.netz + kopie[0] + "/Alt.RTF"), QByteArray("alt"));
        QCOMPARE(lesen(ordner + "/ALDATZ.DAT").mid(615, 5), QByteArray("     "));

        // Collected back unchanged: the central data set is byte-identical, the folder untouched.
        const QMap<QString, QByteArray> netzVorher = stand(ordner);
        imDialog<frmZholN>([&](frmZholN* f) {
            QCOMPARE(f->List2->count(), 2);
            f->List2->setCurrentRow(1);
            QCOMPARE(f->quelle(), ordner);
            f->Befehl1->click();
            f->Befehl2->click();
        });
        w.befehl("menuSystemBZHolN");
        QVERIFY(u.dlg->lastMessage().text.startsWith("Zeugnisdaten der Klasse " + klasse));
        QStringList ausgaben;
        QMap<QString, QByteArray> nachher = standOhneAusgaben(u.g.DatPfad, &ausgaben);
        for (const QString& k : nachher.keys())
            if (k.startsWith("Einlesen_"))
                nachher.remove(k);
        QCOMPARE(nachher, vorher);
        QCOMPARE(ausgaben.size(), 1); // the class handed out to the folder
        QVERIFY2(ausgaben[0].endsWith(";" + klasse), qPrintable(ausgaben[0]));
        QCOMPARE(stand(ordner), netzVorher);
    }

    // Both sides changed class 5/1 in the entry window through the menu, each pupil with his
    // first save: on the laptop Becker's upper remark and Fischer's mathematics grade, centrally
    // the mathematics grades of both. Read back through the menu on the program's own boxes:
    // one question, for Fischer's grade, naming it with both values and nothing else; Becker
    // comes back merged (the central grade, the teacher's remark) without a question; the
    // closing message says per pupil what came from which side.
    void beideSeitenGeaendertImFenster()
    {
        Umgebung u;
        VlGlobal& g = u.g;
        const QString quelle = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
        for (const char* n : {"MASKE", "HMSK.dat", "SCHL.DAT", "SCHL.PNT", "F_Einstellung.txt"})
            if (!QFile::exists(u.prg + n))
                QVERIFY(QFile::copy(quelle + n, u.prg + n));
        ProgrammDiensteEinrichten(g);
        // Each main window of this test in turn: one holds the menu's commands at a time.
        const QString klasse = QStringLiteral("5/1");
        QString archiv;
        {
            MDIZeugn w(g);
            imDialog<ZurueckS>([&](ZurueckS* z) {
                for (int i = 0; i < z->List1->count(); ++i)
                    if (z->List1->item(i)->text().trimmed() == klasse)
                        z->List1->setCurrentRow(i);
                archiv = z->archivPfad();
                z->Command1->click();
                z->Command2->click();
            });
            w.befehl("menuSystembAus");
        }
        u.entpacken(archiv);
        VlGlobal t;
        if (QTest::currentTestFailed() || u.lehrerLaden(t) != LadeErgebnis::Geladen)
            QFAIL("the class could not be taken to the laptop");
        // The mathematics box of the pupil's window takes the grade.
        auto mathe = [](ZeugnJFenster* f, const QString& note) {
            for (int i = 0; f->note(i); ++i) {
                if (f->logik().notenKuerzel(i) != QLatin1String("M"))
                    continue;
                QLineEdit* box = f->note(i);
                f->activateWindow();
                box->setFocus();
                box->selectAll();
                QTest::keyClicks(box, note);
                QTest::keyClick(box, Qt::Key_Tab);
                return;
            }
            QFAIL("no mathematics box");
        };
        const QString bemerkung = QStringLiteral("Lukas hat sich im zweiten Halbjahr sehr verbessert.");
        QStringList fenster;
        fenster << velto::testing::ImErfassungsfenster<ZeugnJFenster>(t, klasse, 1, [&](ZeugnJFenster* f) {
            f->obereBem()->control()->setText(bemerkung);
        });
        fenster << velto::testing::ImErfassungsfenster<ZeugnJFenster>(t, klasse, 2, [&](ZeugnJFenster* f) { mathe(f, "1"); });
        QFile::remove(archiv);
        QVERIFY(DatensatzPacken(t, archiv));
        AnwesenheitAbmelden(t);
        fenster << velto::testing::ImErfassungsfenster<ZeugnJFenster>(g, klasse, 1, [&](ZeugnJFenster* f) { mathe(f, "1"); });
        fenster << velto::testing::ImErfassungsfenster<ZeugnJFenster>(g, klasse, 2, [&](ZeugnJFenster* f) { mathe(f, "4"); });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(fenster, QStringList(4, "ZeugnJ"));
        for (const MessageRequest& m : u.dlg->messages())
            QVERIFY2(m.icon != MsgIcon::Critical, qPrintable(m.text));

        MDIZeugn w(g);
        w.resize(QGuiApplication::primaryScreen()->size());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The read-back through the menu, on the program's own boxes.
        setDialogs(&qtDialogs());
        QStringList fragen, fehler;
        QString schluss;
        imDialog<ErzDZS1>([&](ErzDZS1* e) {
            QCOMPARE(e->quelle(), archiv);
            imDialog<QMessageBox>([&](QMessageBox* box) {
                fragen << box->text();
                fehler << velto::test::Layoutfehler(box);
                festhalten("einlesefrage-ein-feld");
                if (!knopf(box, "Abbrechen")) {
                    box->buttons().first()->click();
                    QFAIL(qPrintable("no question came: " + box->text()));
                }
                imDialog<QMessageBox>([&](QMessageBox* ende) {
                    schluss = ende->text();
                    fehler << velto::test::Layoutfehler(ende);
                    festhalten("einlesen-schluss-zusammengefuehrt");
                    ende->buttons().first()->click();
                });
                QCOMPARE(box->defaultButton(), knopf(box, "Abbrechen"));
                QAbstractButton* lehrerKnopf = knopf(box, "Fassung des Klassenleiters");
                QVERIFY(lehrerKnopf);
                lehrerKnopf->click();
            });
            e->Befehl1->click();
        });
        w.befehl("menuSystembRueck");
        setDialogs(&u.dlg.dialogs());

        QCOMPARE(fragen.size(), 1);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join("; ")));
        QVERIFY2(fragen[0].startsWith("Schüler 1 von 1, die ") && fragen[0].contains(":\nFischer, Marie\n\n"
                                                                                       "Note Mathematik: Zentraldatei „4“, "
                                                                                       "Klassenleiter „1“\n\n"),
                 qPrintable(fragen[0]));
        for (const char* nie : {"Becker", "Note im", "Sportbefreiung", "Bausteine", "Bemerkung"})
            QVERIFY2(!fragen[0].contains(nie), qPrintable(fragen[0]));
        QVERIFY2(schluss.contains("\nAuf beiden Seiten geändert:\n"
                                  "Becker, Lukas: zusammengeführt – vom Klassenleiter Bemerkungen über Anlage, Mitarbeit und "
                                  "Verhalten; aus der Zentraldatei "
                                  "Note Mathematik\n"
                                  "Fischer, Marie: Fassung des Klassenleiters gewählt für Note Mathematik\n"),
                 qPrintable(schluss));
        // Becker with the central grade and the teacher's remark, Fischer with the teacher's grade.
        int klassenPos = 0;
        for (int i = 1; i <= g.KlVerzAnzahl; ++i)
            if (g.KlVerzName[i].trimmed() == klasse)
                klassenPos = i;
        TextListe liste;
        QVERIFY(SchuelerInListe(g, klassenPos, liste));
        QVERIFY(SchuelerLesen(g, 1));
        const QString beckerNoten = g.ZeugnisTeile[3];
        const QByteArray beckerBemerkung = lesen(BemerkungsdateiPfad(g, 1, 1));
        QVERIFY(SchuelerLesen(g, 2));
        QCOMPARE(beckerNoten.mid(4, 1), QString("1"));
        QVERIFY2(beckerBemerkung.contains("sehr verbessert"), beckerBemerkung.constData());
        QCOMPARE(g.ZeugnisTeile[3].mid(4, 1), QString("1"));
    }

    // An archive without the export's checksums: the warning says so, names the pupil and what
    // differs with both values, fits the screen, and its default, Abbrechen, leaves the data
    // folder as it was. Read again with the teacher's version chosen, the pupil comes from the
    // returned data, and the closing message says the starting state was not known.
    void ohnePruefsummenImFenster()
    {
        Umgebung u;
        MDIZeugn w(u.g);
        VlGlobal t;
        const QString archiv = u.aufDemLaptopGeaendert(w, t);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!archiv.isEmpty());
        QVERIFY(QFile::remove(u.lehrer + "AUSZUG.SUM"));
        QFile::remove(archiv);
        QVERIFY(DatensatzPacken(t, archiv));
        AnwesenheitAbmelden(t);
        const QMap<QString, QByteArray> vorher = velto::test::stand(u.g.DatPfad);

        setDialogs(&qtDialogs());
        for (const char* knopfText : {"Abbrechen", "Fassung des Klassenleiters"}) {
            const bool abbrechen = QByteArray(knopfText) == "Abbrechen";
            QString warnung, ende;
            QStringList fehler;
            imDialog<ErzDZS1>([&](ErzDZS1* e) {
                imDialog<QMessageBox>([&](QMessageBox* box) {
                    warnung = box->text();
                    fehler << velto::test::Layoutfehler(box);
                    festhalten("einlesen-ohne-pruefsummen");
                    QCOMPARE(box->defaultButton(), knopf(box, "Abbrechen"));
                    QVERIFY(knopf(box, "Fassung der Zentraldatei"));
                    QVERIFY(knopf(box, "Fassung des Klassenleiters"));
                    imDialog<QMessageBox>([&](QMessageBox* schluss) {
                        ende = schluss->text();
                        fehler << velto::test::Layoutfehler(schluss);
                        if (!abbrechen)
                            festhalten("einlesen-ohne-pruefsummen-schluss");
                        schluss->buttons().first()->click();
                    });
                    (abbrechen ? box->defaultButton() : knopf(box, knopfText))->click();
                });
                e->Befehl1->click();
                e->Befehl2->click();
            });
            w.befehl("menuSystembRueck");
            QVERIFY2(warnung.contains("AUSZUG.SUM: sie fehlt"), qPrintable(warnung));
            QVERIFY2(warnung.contains("\nSchüler 1 von 1, "), qPrintable(warnung));
            QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join("; ")));
            if (abbrechen) {
                QCOMPARE(ende, "Das Einlesen der Klasse " + u.klasse() + " wurde abgebrochen.\nEs wurde nichts eingelesen.");
                QCOMPARE(velto::test::stand(u.g.DatPfad), vorher);
            } else {
                QVERIFY2(ende.startsWith(meldungEingelesen(u.klasse()).chopped(2) + "\n\nAusgangsstand nicht bekannt, Fassung des "
                                                                                     "Klassenleiters gewählt: "),
                         qPrintable(ende));
                QVERIFY2(!ende.contains("Nur in der Zentraldatei"), qPrintable(ende));
            }
        }
        setDialogs(&u.dlg.dialogs());
    }

    // The coordinator copies the whole data folder to the laptop after handing out class 1 (not
    // the class archive); the teacher saves pupil 1 there (record and remark file), the copy's
    // program exports the class, and meanwhile pupil 3 is changed centrally. Read back through
    // the menu: the copy's starting state is not one the centre recorded, so each of the two
    // pupils is asked about with both values; the teacher's save comes in when chosen, the
    // central change stays when chosen, and no message says that only the centre changed them.
    void kopieDesDatenordnersImFenster()
    {
        Umgebung u;
        MDIZeugn w(u.g);
        w.resize(QGuiApplication::primaryScreen()->size());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString archiv = u.ausgeben(w);
        QVERIFY(QFile::exists(archiv));
        for (const QFileInfo& fi : QDir(u.g.DatPfad).entryInfoList(QDir::Files))
            if (!IstVerwaltungsdatei(fi.fileName()))
                QVERIFY(QFile::copy(fi.absoluteFilePath(), u.lehrer + fi.fileName()));
        VlGlobal t;
        QCOMPARE(u.lehrerLaden(t), LadeErgebnis::Geladen);
        QString bemerkung;
        speichern(t, 1, 1, [&](ZeugnisSpeicherung& s) {
            andereNote(s.teile, 0);
            bemerkung = BemerkungsdateiPfad(t, 1, 1);
            s.bemerkungen << qMakePair(bemerkung, QByteArray("{\\rtf1 Vom Laptop}"));
        });
        QFile::remove(archiv);
        TransportUmgebung leise;
        QVERIFY(KlasseAusgeben(t, 1, archiv, leise));
        AnwesenheitAbmelden(t);
        speichern(u.g, 1, 3, [](ZeugnisSpeicherung& s) { andereNote(s.teile, 1); });
        if (QTest::currentTestFailed())
            return;
        const QList<int> nr{u.schuelerListe()[1], u.schuelerListe()[3]};
        const QByteArray zentralErster = lesen(u.g.DatPfad + "DZSN.DAT").mid((nr[0] - 1) * 653, 653);
        const QByteArray zentralDritter = lesen(u.g.DatPfad + "DZSN.DAT").mid((nr[1] - 1) * 653, 653);
        const QByteArray lehrerErster = lesen(u.lehrer + "DZSN.DAT").mid((nr[0] - 1) * 653, 653);
        QVERIFY(zentralErster != lehrerErster);

        setDialogs(&qtDialogs());
        QStringList fragen, fehler;
        QString ende;
        imDialog<ErzDZS1>([&](ErzDZS1* e) {
            QCOMPARE(e->quelle(), archiv);
            imDialog<QMessageBox>([&](QMessageBox* erste) {
                fragen << erste->text();
                fehler << velto::test::Layoutfehler(erste);
                festhalten("einlesen-kopie-des-datenordners");
                QCOMPARE(erste->defaultButton(), knopf(erste, "Abbrechen"));
                imDialog<QMessageBox>([&](QMessageBox* zweite) {
                    fragen << zweite->text();
                    QCOMPARE(zweite->defaultButton(), knopf(zweite, "Abbrechen"));
                    imDialog<QMessageBox>([&](QMessageBox* schluss) {
                        ende = schluss->text();
                        fehler << velto::test::Layoutfehler(schluss);
                        festhalten("einlesen-kopie-des-datenordners-schluss");
                        schluss->buttons().first()->click();
                    });
                    knopf(zweite, "Fassung der Zentraldatei")->click();
                });
                knopf(erste, "Fassung des Klassenleiters")->click();
            });
            e->Befehl1->click();
            e->Befehl2->click();
        });
        w.befehl("menuSystembRueck");
        setDialogs(&u.dlg.dialogs());
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join("; ")));
        QCOMPARE(fragen.size(), 2);
        for (const QString& f : fragen)
            QVERIFY2(f.contains("(AUSZUG.SUM: diese Zentraldatei hat die Ausgabe, die sie nennt, nicht vermerkt; geschrieben "
                                "hat sie ein Datenbestand, der keine mit der Klasse erhaltenen Prüfsummen hatte)"),
                     qPrintable(f));
        QVERIFY2(fragen[0].contains("\nSchüler 1 von 2, ") && fragen[0].contains("\nLern- und Arbeitsverhalten: Zentraldatei "),
                 qPrintable(fragen[0]));
        QVERIFY2(fragen[1].contains("\nSchüler 2 von 2, "), qPrintable(fragen[1]));
        QVERIFY2(!ende.contains("Nur in der Zentraldatei") && ende.contains("\nAusgangsstand nicht bekannt, Fassung des "
                                                                            "Klassenleiters gewählt: "),
                 qPrintable(ende));
        // The teacher's save whole, the central change kept.
        const QByteArray dz = lesen(u.g.DatPfad + "DZSN.DAT");
        QCOMPARE(dz.mid((nr[0] - 1) * 653, 653), lehrerErster);
        QCOMPARE(dz.mid((nr[1] - 1) * 653, 653), zentralDritter);
        QCOMPARE(lesen(u.g.DatPfad + QFileInfo(bemerkung).fileName()), QByteArray("{\\rtf1 Vom Laptop}"));
    }
};

VELTO_QTEST_MAIN_BILDSCHIRM(TestKlassenfenster, 1366, 768)
#include "test_klassenfenster.moc"
