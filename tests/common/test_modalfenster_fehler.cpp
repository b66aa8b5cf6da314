// The modal-window helper where things go wrong. Each test function here fails on purpose
// (CTest checks the reports in the output): a window that does not come up in time, another
// modal window in its place (closed, so the run goes on instead of hanging), a test function
// that ends before its window came up, and a window still awaited when the run ends.
#include "common/ModalFenster.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QtTest>

using namespace velto::test;

class TestModalFensterFehler : public QObject {
    Q_OBJECT

private slots:
    void nieGezeigt()
    {
        imDialog<QDialog>([](QDialog*) {}, 100);
        QTest::qWait(400);
    }

    void anderesFenster()
    {
        imDialog<QFileDialog>([](QFileDialog*) {}, 100);
        QMessageBox unerwartet(QMessageBox::Warning, "Titel", "Unerwartet");
        unerwartet.exec(); // ends only because the helper closes it
    }

    void verwaist() { imDialog<QDialog>([](QDialog*) {}); }

    void danach() { QTest::qWait(100); }

    void bisZumEnde() { imDialog<QDialog>([](QDialog*) {}); }
};

QTEST_MAIN(TestModalFensterFehler)
#include "test_modalfenster_fehler.moc"
