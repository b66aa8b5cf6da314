// The modal-window helper where things go right: it acts on the window, closes what its
// action leaves open, and a window shown again belongs to the next watcher.
#include "common/ModalFenster.h"

#include <QDialog>
#include <QMessageBox>
#include <QtTest>

using namespace velto::test;

class TestModalFenster : public QObject {
    Q_OBJECT

private slots:
    void offenGelassenWirdGeschlossen()
    {
        QDialog d;
        bool gesehen = false;
        imDialog<QDialog>([&](QDialog* w) {
            gesehen = true;
            QCOMPARE(w, &d);
        });
        QCOMPARE(d.exec(), int(QDialog::Rejected));
        QVERIFY(gesehen);
    }

    // The same window shown twice: the first watcher's window is closed by its action, and the
    // second showing is left to the second watcher.
    void wiederGezeigtesFenster()
    {
        QDialog d;
        imDialog<QDialog>([](QDialog* w) { w->accept(); });
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        int zweites = 0;
        imDialog<QDialog>([&](QDialog* w) {
            ++zweites;
            w->accept();
        });
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        QCOMPARE(zweites, 1);
    }

    // A window that a window opens: armed inside the outer action, waited for past the outer one.
    void verschachtelt()
    {
        QDialog aussen;
        QStringList folge;
        imDialog<QDialog>([&](QDialog* a) {
            folge << "aussen";
            imDialog<QMessageBox>([&](QMessageBox* m) {
                folge << "innen";
                m->accept();
            });
            QMessageBox frage(QMessageBox::Question, "Frage", "Weiter?", QMessageBox::Ok, a);
            frage.exec();
            a->accept();
        });
        QCOMPARE(aussen.exec(), int(QDialog::Accepted));
        QCOMPARE(folge, (QStringList{"aussen", "innen"}));
    }
};

QTEST_MAIN(TestModalFenster)
#include "test_modalfenster.moc"
