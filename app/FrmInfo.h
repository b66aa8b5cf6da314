#pragma once
// The about box "Info zu Velto": title, version, release date and the data folder in use at
// the moment it opens. The one window of the program that is not modal.
#include <QDate>
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace velto {

// "Version: " + major + "-0" + minor, then " Rev. " + revision when it is 2 or more.
QString InfoVersionText(int major, int minor, int revision);
// "Stand: " + the date as day.month.year.
QString InfoStandText(const QDate& datum);

class FrmInfo : public QDialog {
    Q_OBJECT
public:
    // Fills its labels from this build of the program and the data folder datPfad; icon: the
    // main window's.
    explicit FrmInfo(const QString& datPfad, QWidget* parent = nullptr);

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblPathInfo = nullptr;
    QPushButton* cmdOK = nullptr;
};

// Shows a new about box without waiting for it; it is destroyed when it closes.
FrmInfo* FrmInfoZeigen(const QString& datPfad, QWidget* parent);

} // namespace velto
