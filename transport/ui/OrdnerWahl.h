#pragma once
// The drive list and folder list the transport windows share (Laufwerk1, Verzeichnis1): the
// media as the volumes layer lists them, and the folder tree of the chosen one. Also the
// "&Neues Verzeichnis anlegen" command of the windows that carry it.
#include <QComboBox>
#include <QFileSystemModel>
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

private:
    void laufwerkGewaehlt(int index);
    void laufwerkeFuellen();

    QFileSystemModel* m_modell = nullptr;
    QString m_ordner;
    bool m_intern = false;
};

} // namespace velto
