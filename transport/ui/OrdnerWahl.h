#pragma once
// The drive list and folder list the transport windows share (Laufwerk1, Verzeichnis1): the
// media as the volumes layer lists them, and the folder tree of the chosen one. Also the
// "&Neues Verzeichnis anlegen" command of the windows that carry it.
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

namespace velto {

class OrdnerWahl : public QWidget {
    Q_OBJECT
public:
    explicit OrdnerWahl(QWidget* parent = nullptr);

    QComboBox* Laufwerk1 = nullptr;
    QTreeView* Verzeichnis1 = nullptr;

    // When a chosen medium cannot be read: true asks "Legen Sie in Laufwerk ... eine Diskette
    // ein!" (OK tries again); false goes back silently.
    bool nachfragen = true;

    // The folder list's current folder, without "/" at its end (the root keeps it).
    QString ordner() const { return m_ordner; }
    // Moves both lists to the folder (or its nearest existing parent).
    void setOrdner(const QString& ordner);
    // Asks for a name and makes it as a subfolder of the current folder ("Verzeichnis anlegen").
    void neuesVerzeichnis();

signals:
    void ordnerGeaendert(const QString& ordner);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Selects the current folder in the tree, its parents open, and scrolls it into view.
    void zeigen();
    void laufwerkGewaehlt(int index);
    void laufwerkeFuellen();

    QFileSystemModel* m_modell = nullptr;
    QString m_ordner;
    bool m_intern = false;
    // Until the user moves in the tree himself, the current folder is brought back into view
    // whenever folders read later add or sort rows before it.
    bool m_folgen = true;
    QTimer* m_wiederZeigen = nullptr;
};

// The frame both transport windows share: the instruction across the top (Label8), on the left
// the heading (Label3) above a bordered path in a fixed-pitch font (Label4), on the right the
// question (Label7) above the chosen folder (Label1), the drive and folder lists and the green
// action button (Befehl1, hidden until set up), and at the bottom the progress bar and
// "&Abbrechen" (Befehl2). links, rechts and unten take what a window adds.
// The line of a transport window that says no removable medium is mounted and the own report
// folder stands in for it; hidden until a window shows it.
QLabel* OhneMediumZeile(QWidget* eltern);

class TransportFenster : public QDialog {
    Q_OBJECT
public:
    explicit TransportFenster(const QString& name, QWidget* parent = nullptr);

    QLabel* Label8 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label1 = nullptr;
    OrdnerWahl* Ordner = nullptr;
    QPushButton* Befehl1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Befehl2 = nullptr;
    // Below the archive path: that no removable medium is mounted and the own report folder
    // stands in for it (hidden otherwise).
    QLabel* LabelOhneMedium = nullptr;

protected:
    // A bordered label for a path.
    QLabel* rahmenLabel(QWidget* eltern, const char* name);

    QVBoxLayout* links = nullptr;
    QVBoxLayout* rechts = nullptr;
    QHBoxLayout* unten = nullptr;
};

} // namespace velto
