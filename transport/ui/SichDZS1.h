#pragma once
// The transport and backup dialog: packing the data set for the school or as a backup,
// unpacking a data set brought from school or a backup, and the first start's unpack. The
// opener chooses the set-up ("Packen", "Entpacken", "Sichern", "Zurueckholen") and may set
// single values ("Caption", "Befehl1.Visible", "Label7.Caption", ...) after it.
#include "shell/Register.h"
#include "transport/ui/OrdnerWahl.h"

namespace velto {

struct VlGlobal;
class ZipArchiv;

class SichDZS1 : public TransportFenster {
    Q_OBJECT
public:
    // Loads the dialog: the archive path and the chosen folder are proposed.
    explicit SichDZS1(VlGlobal& g, QWidget* parent = nullptr);

    void einrichten(const FensterAufruf& aufruf);

    // Label4 holds the archive path, Label1 the chosen folder, Befehl1 packs.
    QPushButton* Command2 = nullptr; // archive choice
    QPushButton* Command3 = nullptr; // unpack
    QPushButton* Command1 = nullptr; // new folder
    QLabel* Label5 = nullptr;        // file being processed

    QString archivPfad() const { return m_archivPfad; }
    void setArchivPfad(const QString& pfad);
    // The Cancel button's tag: "exit" after Cancel.
    QString tag() const { return m_tag; }
    bool erfolgreich() const { return m_erfolg; }

    void packen();
    void entpacken();
    void archivWaehlen();
    // The folder the data go into: the one proposed (which is made only when the data are
    // unpacked into it) until the user picks another in the folder list.
    QString zielOrdner() const { return m_vorschlag.isEmpty() ? Ordner->ordner() : m_vorschlag; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void fortschritt(ZipArchiv& z);
    void laufend(bool ja);
    // Shows `ordner` as the chosen folder without making it; the folder list goes to the
    // nearest folder that exists.
    void vorschlagen(const QString& ordner);
    // An archive to unpack: its path, and the folder it goes into (the class data folder of a
    // class archive; at the first start the default data folder it names).
    void archivUebernehmen(const QString& pfad);

    VlGlobal& m_g;
    QString m_archivPfad;
    QString m_vorschlag;
    QString m_tag;
    bool m_erfolg = false;
    bool m_laeuft = false;
    bool m_standardOrdner = false; // no data set: the default data folder is proposed
    bool m_sicherung = false;      // "Sichern": the archive is the data set's backup
};

// Opens SichDZS1 modally with the set-up; abgebrochen unless a pack or unpack succeeded.
FensterAntwort SichDZS1Oeffnen(VlGlobal& g, const FensterAufruf& aufruf, QWidget* parent);

} // namespace velto
