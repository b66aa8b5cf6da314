// A master-data window whose save is refused keeps what the user typed, whatever way out he
// takes, until he mends it there or discards it with "Ja" to the question that follows the
// refusal. Reached through the main menu, as a teacher works: the pupil editor beside a flag
// the fourth compulsory-elective row cannot take, a new pupil left half entered, and the class,
// subject and school windows, which leave through the same path.
#include "FensterHilfe.h"
#include "StammFixture.h"
#include "app/MDIZeugn.h"
#include "app/Programm.h"
#include "common/Layoutpruefung.h"
#include "masterdata/ui/F_Klassen.h"
#include "masterdata/ui/F_SchueP.h"
#include "masterdata/ui/F_Schule.h"
#include "masterdata/ui/FaecherForm.h"
#include "masterdata/ui/KlLstZ.h"
#include "masterdata/ui/KlaBox.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Dateinamen.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QKeyEvent>
#include <QTest>

#include <map>
#include <memory>

using namespace velto;
using namespace velto::test;

namespace {

using S = SchuelerSatz;

const QColor kMarke(255, 192, 192);

// A Mittelschule, class 9a: Berg, whose fourth compulsory-elective row holds WIK whole (its I
// and K on the flag bytes) while the course field names Spa, then Kurz, who has the dyslexia
// flag set (and, where asked for, Lang after them). All with every box a new pupil needs.
// Loaded, with the main window on it.
struct Schule {
    StammDaten t;
    explicit Schule(bool dritter = false)
    {
        t.b.schule().setText(SchulSatz::S_SCHULART, "VS");
        t.b.klasse("9a", 9);
        QList<const char*> namen = {"Berg", "Kurz"};
        if (dritter)
            namen << "Lang";
        for (const char* n : namen) {
            SchuelerSatz* s = t.b.schueler("9a", n, "Eva", "W");
            s->setText(S::GEBURTSDATUM, "01022010");
            s->setText(S::GEBURTSORT, "Passau");
            s->setText(S::AUSBILDUNGSR, "G");
            s->setText(S::RELIGION_ETHIK, "K");
            if (QLatin1String(n) == QLatin1String("Berg")) {
                s->setZeugnisdaten(S::Z_NOTEN_WPFL, QStringLiteral("Ku 2Tec3E  1WIK3"));
                s->setText(S::WAHLPFLICHTF4, "Spa");
            } else {
                s->setZeugnisdaten(S::Z_NOTEN_WPFL, QStringLiteral("Ku 2Tec3E  1   3"));
                s->setZeugnisdaten(S::Z_LEGASTHENIE, QStringLiteral("1"));
            }
        }
        t.b.fach("010", "D", "Deutsch");
        t.b.fach("020", "Ku", "Kunst");
        // The compulsory electives the course box takes.
        t.b.fach("030", "WIK", "Wirtschaft und Kommunikation").setZahl(FachSatz::F_WAHLPFLICHT, 1);
        t.b.fach("040", "Spa", "Spanisch").setZahl(FachSatz::F_WAHLPFLICHT, 1);
        ok = t.laden();
        if (!ok)
            return;
        ProgrammDiensteEinrichten(t.g);
        w = std::make_unique<MDIZeugn>(t.g);
    }
    bool ok = false;
    std::unique_ptr<MDIZeugn> w;

    // Every file of the data folder, by name.
    QMap<QString, QByteArray> alles() const
    {
        QMap<QString, QByteArray> m;
        for (const QString& n : QDir(t.daten).entryList(QDir::Files)) {
            QFile f(t.daten + n);
            m.insert(n, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        }
        return m;
    }
    SchuelerSatz schueler(int n) const { return t.satz<SchuelerSatz>("DZSN.DAT", n); }
};

// A click on a check box's square, where a user ticks it.
void ankreuzen(QCheckBox* c)
{
    QStyleOptionButton o;
    o.initFrom(c);
    QTest::mouseClick(c, Qt::LeftButton, {}, c->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &o, c).center());
}

void tippen(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

// Opens the pupil editor through the main menu on the first pupil of the first class and runs f
// in it. Whatever f leaves open is ended without saving, so that a failed check never waits on a
// window that refuses to close; the selection box that comes up again is cancelled.
void imSchuelerFenster(MDIZeugn& w, const std::function<void(F_SchueP*)>& f)
{
    imDialog<KlLstZ>([f](KlLstZ* b) {
        imDialog<F_SchueP>([f](F_SchueP* e) {
            imDialog<KlLstZ>([](KlLstZ* b2) { QTest::mouseClick(b2->Abbrechen, Qt::LeftButton); });
            f(e);
            if (e->isVisible())
                e->done(QDialog::Rejected);
        });
        QTest::mouseClick(b->OK, Qt::LeftButton);
    });
    QAction* a = w.menuEintrag(QStringLiteral("menuDateiSchueler"));
    QVERIFY(a && a->isEnabled());
    a->trigger();
    QVERIFY(!QApplication::activeModalWidget());
}

// The ways out of the pupil shown that store him, as a user takes them.
using Weg = std::function<void(F_SchueP*)>;
const std::map<QString, Weg>& wege()
{
    static const std::map<QString, Weg> w = {
        {"schließen", [](F_SchueP* e) { QTest::mouseClick(e->CloseButton, Qt::LeftButton); }},
        {"neu", [](F_SchueP* e) { QTest::mouseClick(e->NewButton, Qt::LeftButton); }},
        {"Schließfeld", [](F_SchueP* e) { e->close(); }},
        {"Escape", [](F_SchueP*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"Folgender", [](F_SchueP* e) { QTest::mouseClick(e->NextButton, Qt::LeftButton); }},
        {"Strg+F", [](F_SchueP*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier); }},
        {"Rollbalken", [](F_SchueP* e) { e->VScroll1->setValue(2); }},
        {"Erster", [](F_SchueP* e) { QTest::mouseClick(e->FirstButton, Qt::LeftButton); }},
        {"Letzter", [](F_SchueP* e) { QTest::mouseClick(e->LastButton, Qt::LeftButton); }},
    };
    return w;
}

// Geburtsort "Neustadt" typed and the dyslexia flag ticked beside Berg's WIK.
void neustadtMitHaken(F_SchueP* e)
{
    tippen(e->cFieldData[9], QStringLiteral("Neustadt"));
    ankreuzen(e->Check1);
    QVERIFY(e->Check1->isChecked());
}

// The refusal of the flag, then the question whether to discard, answered as the test queued.
void ablehnungUndFrageGesehen(ScriptedDialogs& d)
{
    const QList<MessageRequest> m = d.messages();
    QCOMPARE(m.size(), 2);
    QCOMPARE(m[0].icon, MsgIcon::Warning);
    QVERIFY2(m[0].text.startsWith(QString::fromUtf8("Das Kennzeichen „Legasthenie“ kann nicht gesetzt werden")),
             qPrintable(m[0].text));
    // The place the advice names is a box of this window, which stays usable, with what it
    // takes there: the code its key list offers, or nothing.
    QVERIFY2(m[0].text.contains(QString::fromUtf8("„Spa“. Bitte dort „WIK“ eintragen oder das Feld leeren – mit dem Haken "
                                                  "nimmt es dann das Kürzel „WIK“ auf –, oder im Zeugnis-Eingabefenster")),
             qPrintable(m[0].text));
    QCOMPARE(m[1].text, QString::fromUtf8("Die Änderungen wurden nicht gespeichert.\r\n"
                                          "Wollen Sie die Änderungen verwerfen?\r\n"
                                          "Mit „Nein“ bleibt das Fenster mit Ihren Eingaben offen."));
    QCOMPARE(m[1].buttons, MsgButtons::YesNo);
    QCOMPARE(msgDefaultAnswer(m[1].buttons, m[1].defaultButton), MsgAnswer::No);
}

// The scroll bar's repeat as its timer runs it (QAbstractSlider::timerEvent): the action a press
// on its arrow or trough armed, taken again. A held button repeats it while a box is open and
// after, until the press ends.
struct OffenerRollbalken : QScrollBar {
    using QScrollBar::initStyleOption;
    using QScrollBar::repeatAction;
};
bool wiederholen(QScrollBar* r)
{
    const auto aktion = (r->*&OffenerRollbalken::repeatAction)();
    if (aktion == QAbstractSlider::SliderNoAction)
        return false;
    r->triggerAction(aktion);
    return true;
}

// Where a user presses the scroll bar: its lower arrow, or its trough below the slider.
QPoint rollbalkenStelle(QScrollBar* r, QStyle::SubControl teil)
{
    QStyleOptionSlider o;
    (r->*&OffenerRollbalken::initStyleOption)(&o);
    return r->style()->subControlRect(QStyle::CC_ScrollBar, &o, teil, r).center();
}

// The boxes as a screen shows them: while one is open, the scroll bar's held button repeats
// its action (the box's own event loop runs its timer), as often as `wiederholungen` allows.
class BoxenMitWiederholung : public Dialogs {
public:
    BoxenMitWiederholung(ScriptedDialogs& antworten, QScrollBar* r) : m_antworten(antworten), m_r(r), m_vorher(installedDialogs())
    {
        setDialogs(this);
    }
    ~BoxenMitWiederholung() override { setDialogs(m_vorher); }
    BoxenMitWiederholung(const BoxenMitWiederholung&) = delete;
    BoxenMitWiederholung& operator=(const BoxenMitWiederholung&) = delete;
    MsgAnswer message(const MessageRequest& r) override
    {
        if (wiederholungen > 0 && wiederholen(m_r))
            --wiederholungen;
        return m_antworten.message(r);
    }
    QString openFile(const FileRequest& r) override { return m_antworten.openFile(r); }
    QString saveFile(const FileRequest& r) override { return m_antworten.saveFile(r); }
    QString chooseFolder(const FileRequest& r) override { return m_antworten.chooseFolder(r); }
    int wiederholungen = 8;

private:
    ScriptedDialogs& m_antworten;
    QScrollBar* m_r;
    Dialogs* m_vorher;
};

} // namespace

class TestVerlassen : public QObject {
    Q_OBJECT
private slots:
    // Every way out of the pupil that saves, refused beside the flag: the window stays on the
    // pupil with "Neustadt" and the tick, the tick marked and focused, the course box the
    // advice sends the user to marked, not a byte written. Mended as the advice says (the
    // course box given the row's code, or emptied: the tick then writes the code there), or by
    // taking the tick away, "schließen" stores "Neustadt".
    void abgelehnterHakenBehaeltDieEingaben()
    {
        // Each way out, mended in turn in the course box, by emptying it, and by taking the tick
        // away.
        int flicken = 0;
        for (const auto& [name, gehen] : wege()) {
            const QByteArray fall = "way out: " + name.toUtf8();
            flicken = (flicken + 1) % 3;
            const bool kursfeldFlicken = flicken != 0;
            ScriptedDialogsGuard d;
            Schule s;
            QVERIFY(s.ok);
            const auto vorher = s.alles();
            bool gespeichertGeschlossen = false;
            imSchuelerFenster(*s.w, [&](F_SchueP* e) {
                QCOMPARE(e->cFieldData[1]->text().trimmed(), QStringLiteral("Berg"));
                neustadtMitHaken(e);
                d->clear();
                gehen(e);
                QVERIFY2(e->isVisible(), fall.constData());
                QVERIFY2(e->Bearbeitungsmodus(), fall.constData());
                QCOMPARE(s.t.g.KlSchuelerPos, qint16(1));
                QCOMPARE(e->VScroll1->value(), 1);
                QCOMPARE(e->cFieldData[1]->text().trimmed(), QStringLiteral("Berg"));
                QCOMPARE(e->cFieldData[9]->text(), QStringLiteral("Neustadt"));
                QVERIFY2(e->Check1->isChecked(), fall.constData());
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->Check1));
                QVERIFY(e->Check1->autoFillBackground());
                QCOMPARE(e->Check1->palette().color(e->Check1->backgroundRole()), kMarke);
                QCOMPARE(e->cFieldData[20]->palette().color(QPalette::Base), kMarke);
                QVERIFY(!e->Check2->autoFillBackground());
                QVERIFY(e->Check2->palette().color(e->Check2->backgroundRole()) != kMarke);
                ablehnungUndFrageGesehen(*d);
                QVERIFY2(s.alles() == vorher, fall.constData());

                // Mended in the window, the next way out stores everything typed.
                d->clear();
                if (flicken == 1)
                    tippen(e->cFieldData[20], QStringLiteral("WIK"));
                else if (flicken == 2)
                    tippen(e->cFieldData[20], QString());
                else
                    ankreuzen(e->Check1);
                QTest::mouseClick(e->CloseButton, Qt::LeftButton);
                QVERIFY2(!e->isVisible(), fall.constData());
                QVERIFY2(d->messages().isEmpty(), qPrintable(d->lastMessage().text));
                gespeichertGeschlossen = true;
            });
            QVERIFY2(gespeichertGeschlossen, fall.constData());
            const SchuelerSatz berg = s.schueler(1);
            QCOMPARE(berg.wert(S::GEBURTSORT), QStringLiteral("Neustadt"));
            QCOMPARE(berg.zeugnisdaten(S::Z_LEGASTHENIE), QString(kursfeldFlicken ? "1" : "I"));
            QCOMPARE(berg.wert(S::WAHLPFLICHTF4), QString(kursfeldFlicken ? "WIK" : "Spa"));
            QCOMPARE(s.schueler(2).roh(), vorher.value("DZSN.DAT").mid(S::Laenge, S::Laenge));
        }
    }

    // "Ja" to the question goes the way out without the changes (the grade level, the birth
    // place, the tick) and writes nothing: closing leaves the window, "neu" opens the new-pupil
    // form on what is stored, the next pupil is shown. The form's "abbrechen" then shows Berg
    // as he is stored.
    void verwerfenSchreibtNichts()
    {
        enum Danach { Zu, Neu, Weiter };
        const std::pair<const char*, Danach> faelle[] = {
            {"schließen", Zu}, {"Schließfeld", Zu}, {"neu", Neu}, {"Folgender", Weiter}};
        for (const auto& [name, danach] : faelle) {
            const QByteArray fall = QByteArray("way out: ") + name;
            ScriptedDialogsGuard d;
            Schule s;
            QVERIFY(s.ok);
            const auto vorher = s.alles();
            imSchuelerFenster(*s.w, [&](F_SchueP* e) {
                tippen(e->cFieldData[10], QStringLiteral("8"));
                neustadtMitHaken(e);
                d->clear();
                d->answerMessage(MsgAnswer::Ok);
                d->answerMessage(MsgAnswer::Yes);
                wege().at(QString::fromUtf8(name))(e);
                ablehnungUndFrageGesehen(*d);
                QVERIFY2(s.alles() == vorher, fall.constData());
                QCOMPARE(e->isVisible(), danach != Zu);
                if (danach == Zu)
                    return;
                // No mark is left of the refusal.
                QVERIFY(!e->Check1->autoFillBackground());
                QVERIFY(e->cFieldData[20]->palette().color(QPalette::Base) != kMarke);
                if (danach == Weiter) {
                    QCOMPARE(e->cFieldData[1]->text().trimmed(), QStringLiteral("Kurz"));
                    QCOMPARE(e->cFieldData[9]->text(), QStringLiteral("Passau"));
                } else {
                    // The form keeps the grade level of the pupil as stored, not the one discarded.
                    QVERIFY(e->Neuanlage());
                    QCOMPARE(e->cFieldData[10]->text(), QStringLiteral("9"));
                    QVERIFY(e->cFieldData[9]->text().isEmpty());
                    QVERIFY(!e->Check1->isChecked());
                    QTest::mouseClick(e->CancelButton, Qt::LeftButton);
                    QCOMPARE(e->cFieldData[1]->text().trimmed(), QStringLiteral("Berg"));
                    QCOMPARE(e->cFieldData[9]->text(), QStringLiteral("Passau"));
                    QVERIFY(!e->Check1->isChecked());
                }
                QTest::mouseClick(e->CloseButton, Qt::LeftButton);
                QVERIFY(!e->isVisible());
            });
            QVERIFY2(s.alles() == vorher, fall.constData());
        }
    }

    // The new-pupil form shows what the new pupil's record takes: none of the flags of the
    // pupil shown before, and none to be ticked while he is entered. Once he is filed and for
    // the pupils shown afterwards the flags are there again.
    void neuerSchuelerOhneKennzeichen()
    {
        ScriptedDialogsGuard d;
        Schule s;
        QVERIFY(s.ok);
        imSchuelerFenster(*s.w, [&](F_SchueP* e) {
            QTest::mouseClick(e->NextButton, Qt::LeftButton);
            QCOMPARE(e->cFieldData[1]->text().trimmed(), QStringLiteral("Kurz"));
            QVERIFY(e->Check1->isChecked());
            QTest::mouseClick(e->NewButton, Qt::LeftButton);
            QVERIFY(e->Neuanlage());
            for (QCheckBox* c : {e->Check1, e->Check2, e->FspA[0], e->FspA[3]}) {
                QVERIFY2(!c->isChecked(), qPrintable(c->objectName()));
                QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
            }
            tippen(e->cFieldData[1], QStringLiteral("Aal"));
            tippen(e->cFieldData[2], QStringLiteral("Nina"));
            tippen(e->cFieldData[5], QStringLiteral("Nina"));
            tippen(e->cFieldData[6], QStringLiteral("W"));
            tippen(e->cFieldData[8], QStringLiteral("3.4.2010"));
            tippen(e->cFieldData[9], QStringLiteral("Linz"));
            QTest::mouseClick(e->UpdateButton, Qt::LeftButton);
            QVERIFY(e->Bearbeitungsmodus());
            QCOMPARE(e->cFieldData[1]->text().trimmed(), QStringLiteral("Aal"));
            QVERIFY(e->Check1->isEnabled());
            QVERIFY(!e->Check1->isChecked());
            QTest::mouseClick(e->PreviousButton, Qt::LeftButton);
            QCOMPARE(e->cFieldData[1]->text().trimmed(), QStringLiteral("Kurz"));
            QVERIFY(e->Check1->isChecked());
            QVERIFY(e->Check1->isEnabled());
            QTest::mouseClick(e->CloseButton, Qt::LeftButton);
            QVERIFY(!e->isVisible());
        });
        QCOMPARE(s.schueler(3).wert(S::FAMILIENNAME), QStringLiteral("Aal"));
        QCOMPARE(s.schueler(3).zeugnisdaten(S::Z_LEGASTHENIE), QString(QChar(0)));
        QCOMPARE(s.schueler(2).zeugnisdaten(S::Z_LEGASTHENIE), QStringLiteral("1"));
    }

    // A new pupil half entered: closing shows the mandatory-box message and the question; the
    // default keeps the entry in the window, "Ja" closes without him.
    void halberNeuerSchuelerBleibt()
    {
        ScriptedDialogsGuard d;
        Schule s;
        QVERIFY(s.ok);
        const auto vorher = s.alles();
        imSchuelerFenster(*s.w, [&](F_SchueP* e) {
            QTest::mouseClick(e->NewButton, Qt::LeftButton);
            tippen(e->cFieldData[1], QStringLiteral("Halb"));
            d->clear();
            e->close();
            QVERIFY(e->isVisible());
            QVERIFY(e->Neuanlage());
            QCOMPARE(e->cFieldData[1]->text(), QStringLiteral("Halb"));
            QCOMPARE(d->messages().size(), 2);
            QVERIFY(d->messages()[0].text.endsWith(QStringLiteral("sind Mussfelder!")));
            QCOMPARE(d->messages()[1].buttons, MsgButtons::YesNo);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->cFieldData[1]));
            d->answerMessage(MsgAnswer::Ok);
            d->answerMessage(MsgAnswer::Yes);
            QTest::keyClick(e->cFieldData[1], Qt::Key_Escape);
            QVERIFY(!e->isVisible());
        });
        QVERIFY(s.alles() == vorher);
    }

    // The class, subject and school windows leave through the same path: a save refused on
    // closing keeps the window and the typed text (the default answer), "Ja" leaves without
    // writing. The class directory locked for writing, a subject given another subject's
    // code, the school record no longer a file. A second way out is refused alike: the close
    // box of the class window, Escape in the school window (the subject window's close box
    // stores nothing: it leaves without a save to refuse).
    void andereFensterGleicherWeg()
    {
        ScriptedDialogsGuard d;
        // In the window: types into the box and leaves by its close button (kept), by the
        // second way (kept), by the close button again (discarded by "Ja"); the refusal's own
        // box is answered with its default.
        const auto pruefen = [&](Schule& s, QDialog* f, QLineEdit* box, QPushButton* schliessen,
                                 const std::function<void()>& zweiterWeg, const QString& text) {
            const auto vorher = s.alles();
            tippen(box, text);
            const QString getippt = box->text();
            d->clear();
            QTest::mouseClick(schliessen, Qt::LeftButton);
            QVERIFY(f->isVisible());
            QCOMPARE(box->text(), getippt);
            QCOMPARE(d->messages().size(), 2);
            const MessageRequest ablehnung = d->messages()[0];
            QVERIFY(ablehnung.buttons != MsgButtons::YesNo);
            QCOMPARE(d->lastMessage().buttons, MsgButtons::YesNo);
            QCOMPARE(msgDefaultAnswer(d->lastMessage().buttons, d->lastMessage().defaultButton), MsgAnswer::No);
            QVERIFY(s.alles() == vorher);
            if (zweiterWeg) {
                zweiterWeg();
                QVERIFY(f->isVisible());
                QCOMPARE(box->text(), getippt);
                QCOMPARE(d->messages().size(), 4);
            }
            d->answerMessage(msgDefaultAnswer(ablehnung.buttons, ablehnung.defaultButton));
            d->answerMessage(MsgAnswer::Yes);
            QTest::mouseClick(schliessen, Qt::LeftButton);
            QVERIFY(!f->isVisible());
            QVERIFY(s.alles() == vorher);
        };

        {
            Schule s;
            QVERIFY(s.ok);
            s.t.g.KlVerzGesperrt = true;
            imDialog<KlaBox>([&](KlaBox* b) {
                imDialog<F_Klassen>([&](F_Klassen* f) {
                    imDialog<KlaBox>([](KlaBox* b2) { QTest::mouseClick(b2->Abbrechen, Qt::LeftButton); });
                    pruefen(s, f, f->cFieldData[5], f->CloseButton, [f] { f->close(); }, QStringLiteral("Huber"));
                    if (f->isVisible())
                        f->done(QDialog::Rejected);
                });
                QTest::keyClick(b->List1, Qt::Key_Return);
            });
            s.w->menuEintrag(QStringLiteral("menuDateiKlassen"))->trigger();
            QVERIFY(!QApplication::activeModalWidget());
        }
        {
            Schule s;
            QVERIFY(s.ok);
            imDialog<FaecherForm>([&](FaecherForm* f) {
                QCOMPARE(f->cFieldData[1]->text(), QStringLiteral("D"));
                pruefen(s, f, f->cFieldData[1], f->CloseButton, nullptr, QStringLiteral("Ku"));
                if (f->isVisible())
                    f->done(QDialog::Rejected);
            });
            s.w->menuEintrag(QStringLiteral("menuZeugnschrFaecher"))->trigger();
            QVERIFY(!QApplication::activeModalWidget());
        }
        {
            Schule s;
            QVERIFY(s.ok);
            const QString aldatz = DateiImOrdner(s.t.daten, QStringLiteral("ALDATZ.DAT"));
            const QString weg = s.t.tmp.filePath(QStringLiteral("ALDATZ.weg"));
            const qint16 nr = s.t.g.DateiNrALDATZ;
            QByteArray schule;
            imDialog<F_Schule>([&](F_Schule* f) {
                // Kept open no longer, and a folder where the record file stood: it cannot be
                // written. The file comes back once the window is gone.
                s.t.g.DateiNrALDATZ = 0;
                schule = s.t.bytes(QStringLiteral("ALDATZ.DAT"));
                QVERIFY(QFile::rename(aldatz, weg));
                QVERIFY(QDir().mkdir(aldatz));
                pruefen(s, f, f->cFieldData[1], f->Schliessen,
                        [f] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, QStringLiteral("Anders"));
                if (f->isVisible())
                    f->done(QDialog::Rejected);
            });
            s.w->menuEintrag(QStringLiteral("menuDateiSchule"))->trigger();
            QVERIFY(!QApplication::activeModalWidget());
            QVERIFY(QDir().rmdir(aldatz));
            QVERIFY(QFile::rename(weg, aldatz));
            s.t.g.DateiNrALDATZ = nr;
            QCOMPARE(s.t.bytes(QStringLiteral("ALDATZ.DAT")), schule);
        }
    }

    // "neu" in the subject window over a code another subject has: the store is refused, "Nein"
    // to the question keeps the record shown with what was typed (no new subject begun), and
    // "Ja" discards it: the boxes empty for the new subject, the record as it was stored.
    void neuNachAbgelehntemSpeichern()
    {
        ScriptedDialogsGuard d;
        Schule s;
        QVERIFY(s.ok);
        imDialog<FaecherForm>([&](FaecherForm* f) {
            QCOMPARE(f->cFieldData[1]->text(), QStringLiteral("D"));
            const auto vorher = s.alles();
            tippen(f->cFieldData[1], QStringLiteral("Ku"));
            const QString getippt = f->cFieldData[1]->text();
            d->clear();
            QTest::mouseClick(f->NewButton, Qt::LeftButton);
            QCOMPARE(d->messages().size(), 2);
            QCOMPARE(d->lastMessage().buttons, MsgButtons::YesNo);
            QVERIFY(!f->Neuanlage());
            QCOMPARE(f->cFieldData[1]->text(), getippt);
            const MessageRequest ablehnung = d->messages()[0];
            d->answerMessage(msgDefaultAnswer(ablehnung.buttons, ablehnung.defaultButton));
            d->answerMessage(MsgAnswer::Yes);
            QTest::mouseClick(f->NewButton, Qt::LeftButton);
            QVERIFY(f->Neuanlage());
            QCOMPARE(f->cFieldData[1]->text(), QString());
            QVERIFY(s.alles() == vorher);
            f->done(QDialog::Rejected);
        });
        s.w->menuEintrag(QStringLiteral("menuZeugnschrFaecher"))->trigger();
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A press on the scroll bar's arrow or in its trough over a refused save asks once: the
    // button's repeat, while the boxes are open and after "Nein", asks nothing and moves to no
    // other pupil; the window keeps "Neustadt", the tick and its marks. A held key (Escape, the
    // next pupil's Ctrl+F) repeats nothing either; a new press asks again. "Ja" to a new press
    // goes to the next pupil without the changes, whose boxes carry no mark, and the press ends
    // there: its repeat moves no further.
    void rollbalkenFragtEinmal()
    {
        for (const QStyle::SubControl teil : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarAddPage}) {
            const QByteArray fall = teil == QStyle::SC_ScrollBarAddLine ? "arrow" : "trough";
            ScriptedDialogsGuard d;
            Schule s(true);
            QVERIFY(s.ok);
            const auto vorher = s.alles();
            imSchuelerFenster(*s.w, [&](F_SchueP* e) {
                neustadtMitHaken(e);
                d->clear();
                BoxenMitWiederholung boxen(*d, e->VScroll1);
                const QPoint stelle = rollbalkenStelle(e->VScroll1, teil);
                QTest::mousePress(e->VScroll1, Qt::LeftButton, {}, stelle);
                // The button still held: its repeat goes on after the boxes.
                for (int i = 0; i < 3; ++i)
                    wiederholen(e->VScroll1);
                QTest::mouseRelease(e->VScroll1, Qt::LeftButton, {}, stelle);
                ablehnungUndFrageGesehen(*d);
                QVERIFY2(boxen.wiederholungen < 8, fall.constData()); // the repeat ran while a box was open
                QCOMPARE(s.t.g.KlSchuelerPos, qint16(1));
                QCOMPARE(e->VScroll1->value(), 1);
                QCOMPARE(e->cFieldData[1]->text().trimmed(), QStringLiteral("Berg"));
                QCOMPARE(e->cFieldData[9]->text(), QStringLiteral("Neustadt"));
                QVERIFY(e->Check1->isChecked());
                QCOMPARE(e->Check1->palette().color(e->Check1->backgroundRole()), kMarke);
                QVERIFY2(s.alles() == vorher, fall.constData());

                // Held keys repeat nothing.
                d->clear();
                for (int i = 0; i < 3; ++i) {
                    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
                    QApplication::sendEvent(QApplication::focusWidget(), &esc);
                    qt_sendShortcutOverrideEvent(QApplication::focusWidget(), 0, Qt::Key_F, Qt::ControlModifier, QString(),
                                                 true, 1);
                }
                QVERIFY2(d->messages().isEmpty(), qPrintable(d->lastMessage().text));
                QVERIFY(e->isVisible());
                QCOMPARE(e->cFieldData[9]->text(), QStringLiteral("Neustadt"));

                // A new press asks again; "Ja" goes on to Kurz without the changes.
                d->answerMessage(MsgAnswer::Ok);
                d->answerMessage(MsgAnswer::Yes);
                boxen.wiederholungen = 8;
                QTest::mousePress(e->VScroll1, Qt::LeftButton, {}, stelle);
                QCOMPARE(d->messages().size(), 2);
                QCOMPARE(s.t.g.KlSchuelerPos, qint16(2));
                for (int i = 0; i < 3; ++i)
                    QVERIFY2(!wiederholen(e->VScroll1), fall.constData());
                QTest::mouseRelease(e->VScroll1, Qt::LeftButton, {}, stelle);
                QCOMPARE(d->messages().size(), 2);
                QCOMPARE(s.t.g.KlSchuelerPos, qint16(2));
                QCOMPARE(e->VScroll1->value(), 2);
                QCOMPARE(e->cFieldData[1]->text().trimmed(), QStringLiteral("Kurz"));
                QCOMPARE(e->cFieldData[9]->text(), QStringLiteral("Passau"));
                QVERIFY(!e->Check1->autoFillBackground());
                QVERIFY(e->cFieldData[20]->palette().color(QPalette::Base) != kMarke);
                QVERIFY2(s.alles() == vorher, fall.constData());
            });
        }
    }

    // With VELTO_BILDSCHIRMFOTOS naming a folder: the pupil editor as the refusal leaves it, a
    // picture of a 1366x768 screen.
    void bildschirmfoto()
    {
        const QString fotos = qEnvironmentVariable("VELTO_BILDSCHIRMFOTOS");
        if (fotos.isEmpty())
            return;
        ScriptedDialogsGuard d;
        Schule s;
        QVERIFY(s.ok);
        imSchuelerFenster(*s.w, [&](F_SchueP* e) {
            neustadtMitHaken(e);
            QTest::mouseClick(e->CloseButton, Qt::LeftButton);
            QVERIFY(e->isVisible());
            e->grab().save(QDir(fotos).filePath("F_SchueP_abgelehnt.png"));
        });
    }
};

VELTO_QTEST_MAIN_BILDSCHIRM(TestVerlassen, 1366, 768)
#include "test_verlassen.moc"
