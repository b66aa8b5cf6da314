// A pupil's first save killed after it had made his remark files (empty, until written), its
// journal then found damaged, on a small laptop's screen (1366 x 768) in the real boxes: the way
// out that sets the change aside says the files are empty, and the pupil then opens with one
// box naming them, every field editable. With VELTO_BILDER set to a folder, the boxes and the
// window are saved there as pictures.
#include "EntryFixture.h"
#include "ZweiFelder.h"
#include "TestAnwendung.h"
#include "common/Layoutpruefung.h"
#include "entry/common/EingabeZeugnis.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/common/ui/EingabeFenster.h"
#include "journal/Absturz.h"
#include "journal/Kippen.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/QtDialogs.h"
#include "platform/journal/Journal.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/dienste/Mehrplatz.h"
#include "reporttext/Bemerkungsdateien.h"
#include "shell/Sicherung.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTimer>

using namespace velto;
using namespace velto::testing;

namespace {

// The offscreen screen of a small laptop, before the application object is made.
const bool bildschirm = [] {
    velto::test::OffscreenBildschirm(1366, 768);
    return true;
}();

FensterBeschreibung zweiFelder()
{
    FensterBeschreibung f;
    f.name = QStringLiteral("TestFenster");
    for (int i = 0; i < 2; ++i) {
        BemerkungsfeldBeschreibung b;
        b.nr = i;
        b.entwurf = QRect(0, 840 + 2000 * i, 9000, 1500);
        b.ueberschrift = QStringLiteral("Bemerkung %1").arg(i + 1);
        b.ueberschriftOben = true;
        f.felder << b;
    }
    return f;
}

// Every box that comes up while a step runs: its text kept, its picture saved, and the button
// of that caption clicked (its default where none is given or the box has none of it).
class Kaesten {
public:
    explicit Kaesten(QStringList knoepfe) : m_knoepfe(std::move(knoepfe))
    {
        QObject::connect(&m_takt, &QTimer::timeout, [this] { schauen(); });
        m_takt.start(20);
    }
    QStringList texte;

private:
    void schauen()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        texte << box->text();
        EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(box->frameGeometry()))
            << qPrintable(box->text());
        if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !bilder.isEmpty())
            box->grab().save(QDir(bilder).filePath(QStringLiteral("Leere_Bemerkungen_Kasten_%1.png").arg(++s_nr)));
        for (QAbstractButton* b : box->buttons()) {
            if (m_knoepfe.contains(b->text())) {
                b->click();
                return;
            }
        }
        if (box->defaultButton())
            box->defaultButton()->click();
        else
            box->buttons().first()->click();
    }
    QStringList m_knoepfe;
    QTimer m_takt;
    static inline int s_nr = 0;
};

class LeereBemerkungen : public EntryFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bildschirm);
        TestAnwendung();
        EntryFixture::SetUp();
        einstellungen += QStringLiteral("[TestFenster]\n10.0,3.0\n10.0,3.0\n");
    }
    FensterBeschreibung m_b = zweiFelder();
};

} // namespace

TEST_F(LeereBemerkungen, TheWayOutSaysTheFilesAreEmptyAndThePupilOpensWithOneBoxAndEditableFields)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
    laden(2);
    const QStringList dateien{BemerkungsdateiPfad(g, 2, 0), BemerkungsdateiPfad(g, 2, 1)};
    for (const QString& d : dateien)
        ASSERT_FALSE(QFileInfo::exists(d));
    // The first save killed after it made both files and before it wrote them.
    QString journal;
    for (int k = 0; k < 40 && journal.isEmpty(); ++k) {
        test::Absturz fs(k);
        {
            EingabeZeugnis z(g, m_b);
            z.setDateizugriff(&fs);
            ASSERT_TRUE(WieEinFensterZeigen(g, z, 2));
            WieEinFensterSpeichern(g, z, QStringLiteral("neu"), nullptr);
        }
        const QString j = AlleJournale(daten).value(0);
        const auto leer = [](const QString& d) { return QFileInfo::exists(d) && QFileInfo(d).size() == 0; };
        if (!j.isEmpty() && leer(dateien.at(0)) && leer(dateien.at(1)))
            journal = j;
        else
            JournalWiederherstellen(QDir::cleanPath(daten));
    }
    ASSERT_FALSE(journal.isEmpty());
    ASSERT_TRUE(test::JournalPruefsummeKippen(daten + journal));
    AnwesenheitAbmelden(g);
    g.Dateien.alleSchliessen();

    // The real boxes from here on: the load refuses the journal, the change is set aside.
    Dialogs* vorher = installedDialogs();
    setDialogs(&qtDialogs());
    SicherungsAuswegEinrichten();
    VlGlobal h;
    h.DatPfad = daten;
    h.PrgPfad = prg;
    h.BasisPfad = prg;
    {
        Kaesten k({QStringLiteral("Änderung beiseitelegen und Daten öffnen")});
        EXPECT_EQ(LadeDaten(h), LadeErgebnis::Geladen);
        QString beiseite;
        for (const QString& t : std::as_const(k.texte))
            if (t.contains(QStringLiteral("beiseitegelegt")))
                beiseite = t;
        EXPECT_TRUE(beiseite.contains(QStringLiteral("Bemerkungstext 1 leer"))
                    && beiseite.contains(QStringLiteral("Bemerkungstext 2 leer"))
                    && !beiseite.contains(QStringLiteral("wie von der Änderung geschrieben")))
            << qPrintable(beiseite);
    }
    NurListe liste;
    ASSERT_TRUE(SchuelerInListe(h, 1, liste));
    ASSERT_TRUE(SchuelerLesen(h, 2));
    h.KlSchuelerPos = 2;
    {
        Kaesten k({});
        EingabeFenster f(h, std::make_unique<EingabeZeugnis>(h, m_b));
        ASSERT_TRUE(f.laden(0, QStringLiteral("TestFenster")));
        f.show();
        QApplication::processEvents();
        // Shown while the window loaded the pupil, once.
        ASSERT_EQ(k.texte.size(), 1);
        const QString text = k.texte.value(0);
        for (const QString& d : dateien)
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(d) + QStringLiteral(" ist leer"))) << qPrintable(text);
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(f.feld(i)->gesperrt()) << i;
            EXPECT_FALSE(f.feld(i)->control()->Sperre()) << i;
        }
        if (const QString bilder = qEnvironmentVariable("VELTO_BILDER"); !bilder.isEmpty()) {
            // On the whole screen, both fields in view.
            f.showMaximized();
            QApplication::processEvents();
            f.grab().save(QDir(bilder).filePath(QStringLiteral("Leere_Bemerkungen_Fenster.png")));
        }
        f.feld(0)->control()->setText(QStringLiteral("Neu begonnen."));
        EXPECT_TRUE(f.beenden());
    }
    EXPECT_TRUE(BemerkungsdateiLaden(dateien.at(0)).inhalt.contains("Neu begonnen."));
    setDialogs(vorher);
    AnwesenheitAbmelden(h);
}

// A pupil's save killed at each of its steps in turn, over remark files an earlier save wrote,
// its journal then found damaged: the refusal says, before a way is chosen, what his record and
// each remark file (by its field) hold now, read from the disk against what the save found and
// what it writes (as before, as written, missing, empty, neither), the same lines the box after
// "beiseitelegen" shows, and never a bare file name. On the real box it fits a small laptop's
// screen.
TEST_F(LeereBemerkungen, TheRefusalSaysWhatEachRemarkFileHoldsAsSettingItAsideDoes)
{
    const QString beenden = QStringLiteral("Beenden");
    const QString beiseite = QStringLiteral("Änderung beiseitelegen und Daten öffnen");
    const QString marke = QStringLiteral("So stehen ihre Daten jetzt:\n");
    laden(2);
    SicherungsAuswegEinrichten();
    const QStringList dateien{BemerkungsdateiPfad(g, 2, 0), BemerkungsdateiPfad(g, 2, 1)};
    const auto speichern = [&](const QString& text, test::Absturz* fs) {
        EingabeZeugnis z(g, m_b);
        if (fs)
            z.setDateizugriff(fs);
        EXPECT_TRUE(WieEinFensterZeigen(g, z, 2));
        return WieEinFensterSpeichern(g, z, text, nullptr);
    };
    const auto schliessen = [&] {
        AnwesenheitAbmelden(g);
        g.Dateien.alleSchliessen();
    };
    ASSERT_TRUE(speichern(QStringLiteral("alt"), nullptr));
    schliessen();
    const test::OrdnerInhalt alt = test::OrdnerLesen(daten);
    const QByteArray satzAlt = satzVon(2);
    datensatzOeffnen();
    waehlen(2);
    ASSERT_TRUE(speichern(QStringLiteral("neu"), nullptr));
    schliessen();
    const test::OrdnerInhalt neu = test::OrdnerLesen(daten);
    const QByteArray satzNeu = satzVon(2);
    for (const QString& d : dateien)
        ASSERT_NE(alt.value(QFileInfo(d).fileName()), neu.value(QFileInfo(d).fileName())) << qPrintable(d);
    ASSERT_NE(satzAlt, satzNeu);

    // What a part holds, told from its bytes alone.
    const auto wort = [&](const QByteArray* jetzt, const QByteArray& vorher, const QByteArray& nachher) {
        if (!jetzt)
            return QStringLiteral("fehlt");
        if (jetzt->isEmpty())
            return QStringLiteral("leer");
        if (*jetzt == vorher)
            return QStringLiteral("wie vor der Änderung");
        if (*jetzt == nachher)
            return QStringLiteral("wie von der Änderung geschrieben");
        return QStringLiteral("weder wie vor noch wie nach der Änderung");
    };
    const auto oeffnen = [&](const QString& knopf) {
        dialoge->clear();
        dialoge->answerCaption(knopf);
        VlGlobal h;
        h.DatPfad = daten;
        h.PrgPfad = prg;
        h.BasisPfad = prg;
        const LadeErgebnis e = LadeDaten(h);
        AnwesenheitAbmelden(h);
        h.Dateien.alleSchliessen();
        return e;
    };
    // The pupil's line under the mark.
    const auto zeile = [&](QString text) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); // the real box shows lines as lines
        const qsizetype i = text.indexOf(marke);
        return i < 0 ? QString() : text.mid(i + marke.size()).section(QLatin1Char('\n'), 0, 0);
    };

    QSet<QString> gesehen;
    bool echterKasten = false;
    int verweigert = 0;
    for (int k = 0;; ++k) {
        SCOPED_TRACE(k);
        test::OrdnerSetzen(daten, alt);
        QDir(daten + QStringLiteral("sicherungen")).removeRecursively();
        datensatzOeffnen();
        waehlen(2);
        test::Absturz fs(k);
        speichern(QStringLiteral("neu"), &fs);
        schliessen();
        if (!fs.tot())
            break; // the whole save went through
        ASSERT_LT(k, 200);
        const QString journal = AlleJournale(daten).value(0);
        if (journal.isEmpty())
            continue; // killed before its journal or after its end: nothing to refuse
        ASSERT_TRUE(test::JournalPruefsummeKippen(daten + journal));
        const test::OrdnerInhalt liegen = test::OrdnerLesen(daten);

        // What the refusal must say of each part, from the files as the kill left them.
        const QByteArray satz = satzVon(2);
        QList<std::pair<QString, QString>> teile{{QStringLiteral("Zeugnis- und Stammdaten"), wort(&satz, satzAlt, satzNeu)}};
        for (int i = 0; i < dateien.size(); ++i) {
            const QString n = QFileInfo(dateien.at(i)).fileName();
            const auto it = liegen.find(n);
            teile << std::pair{QStringLiteral("Bemerkungstext %1").arg(i + 1),
                               wort(it == liegen.end() ? nullptr : &it.value(), alt.value(n), neu.value(n))};
        }
        const QString rest = teile.first().second;
        const bool ganz = std::all_of(teile.cbegin(), teile.cend(), [&](const auto& t) { return t.second == rest; });

        EXPECT_EQ(oeffnen(beenden), LadeErgebnis::Beenden);
        const QString ablehnung = dialoge->messages().value(0).text;
        EXPECT_TRUE(ablehnung.contains(QStringLiteral("wurde eine Änderung der Daten unterbrochen"))) << qPrintable(ablehnung);
        const QString stand = zeile(ablehnung);
        ASSERT_FALSE(stand.isEmpty()) << qPrintable(ablehnung);
        EXPECT_TRUE(stand.startsWith(QStringLiteral("Berg Kim, Klasse 3/a: "))) << qPrintable(stand);
        if (ganz) {
            EXPECT_TRUE(stand.endsWith(QStringLiteral(": ganz ") + rest + QLatin1Char('.'))) << qPrintable(stand);
        } else {
            for (const auto& [teil, w] : std::as_const(teile))
                EXPECT_TRUE(stand.contains(teil + QLatin1Char(' ') + w)) << qPrintable(teil) << "\n" << qPrintable(stand);
            EXPECT_TRUE(stand.endsWith(QStringLiteral("Prüfen Sie diese Daten."))) << qPrintable(stand);
        }
        for (const QString& d : dateien)
            EXPECT_FALSE(ablehnung.contains(QFileInfo(d).fileName())) << qPrintable(ablehnung);
        EXPECT_EQ(test::OrdnerLesen(daten), liegen);
        gesehen.insert(ganz ? rest : QStringLiteral("gemischt"));
        ++verweigert;

        // Once on the real box: it fits the screen (with VELTO_BILDER: its picture).
        if (!ganz && !echterKasten) {
            echterKasten = true;
            Dialogs* vorher = installedDialogs();
            setDialogs(&qtDialogs());
            {
                Kaesten kaesten({beenden});
                VlGlobal h;
                h.DatPfad = daten;
                h.PrgPfad = prg;
                h.BasisPfad = prg;
                EXPECT_EQ(LadeDaten(h), LadeErgebnis::Beenden);
                AnwesenheitAbmelden(h);
                EXPECT_EQ(kaesten.texte.size(), 1);
                EXPECT_EQ(zeile(kaesten.texte.value(0)), stand);
            }
            setDialogs(vorher);
            EXPECT_EQ(test::OrdnerLesen(daten), liegen);
        }

        // The box after setting the change aside says the same.
        EXPECT_EQ(oeffnen(beiseite), LadeErgebnis::Geladen);
        QString danach;
        for (const MessageRequest& m : dialoge->messages())
            if (m.text.contains(QStringLiteral("beiseitegelegt")))
                danach = m.text;
        EXPECT_EQ(zeile(danach), stand) << qPrintable(danach);
    }
    // The steps reach each kind of state: before the save, after it, and a pupil between.
    EXPECT_GE(verweigert, 3);
    for (const char* s : {"wie vor der Änderung", "wie von der Änderung geschrieben", "gemischt"})
        EXPECT_TRUE(gesehen.contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(echterKasten);
}
