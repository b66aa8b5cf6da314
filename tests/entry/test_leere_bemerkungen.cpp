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
