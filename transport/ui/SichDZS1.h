#pragma once
// The transport and backup dialog: packing the data set for the school or as a backup,
// unpacking a data set brought from school or a backup, and the first start's unpack. The
// opener chooses the set-up ("Packen", "Entpacken", "Sichern", "Zurueckholen") and may set
// single values ("Caption", "Befehl1.Visible", "Label7.Caption", ...) after it.
#include "shell/Register.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace velto {

struct VlGlobal;
class OrdnerWahl;
class ZipArchiv;

class SichDZS1 : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog: the archive path and the chosen folder are proposed.
    explicit SichDZS1(VlGlobal& g, QWidget* parent = nullptr);

    void einrichten(const FensterAufruf& aufruf);

    QLabel* Label8 = nullptr;      // instruction
    QLabel* Label3 = nullptr;      // archive question
    QLabel* Label4 = nullptr;      // archive path
    QPushButton* Command2 = nullptr; // archive choice
    QPushButton* Command3 = nullptr; // unpack
    QLabel* Label7 = nullptr;      // folder question
    QLabel* Label1 = nullptr;      // chosen folder
    OrdnerWahl* Ordner = nullptr;  // Laufwerk1, Verzeichnis1
    QPushButton* Command1 = nullptr; // new folder
    QPushButton* Befehl1 = nullptr;  // pack
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label5 = nullptr;      // file being processed
    QPushButton* Befehl2 = nullptr;  // cancel

    QString archivPfad() const { return m_archivPfad; }
    void setArchivPfad(const QString& pfad);
    // The Cancel button's tag: "exit" after Cancel.
    QString tag() const { return m_tag; }
    bool erfolgreich() const { return m_erfolg; }

    void packen();
    void entpacken();
    void archivWaehlen();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void fortschritt(ZipArchiv& z);
    void laufend(bool ja);

    VlGlobal& m_g;
    QString m_archivPfad;
    QString m_tag;
    bool m_erfolg = false;
    bool m_laeuft = false;
};

// Opens SichDZS1 modally with the set-up; abgebrochen unless a pack or unpack succeeded.
FensterAntwort SichDZS1Oeffnen(VlGlobal& g, const FensterAufruf& aufruf, QWidget* parent);

} // namespace velto
