#pragma once
// The report coordinator's windows: a class handed to its teacher as an archive (ZurueckS) or
// into the teacher's network folder (frmVertN), and read back from a returned archive
// (ErzDZS1) or from the network folder (frmZholN).
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>

class QHBoxLayout;
class QGroupBox;

namespace velto {

struct VlGlobal;

// What the windows keep for the whole run of the program.
struct KlassenTransportZustand {
    QString ausgabeLaufwerk; // the medium the export proposes (remembered after a choice)
    QString archivPfad;      // the archive the read-back last offered or was given
    QString einleseLaufwerk;
};

// The two export windows: a class list, the destination and the export button.
class KlassenAusgabeFenster : public QDialog {
    Q_OBJECT
public:
    QLabel* Label1 = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label2 = nullptr; // the destination of the selected class
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* Command1 = nullptr; // "&Daten speichern"
    QPushButton* Command2 = nullptr; // "&Abbruch"
    // That no removable medium is mounted and the own report folder stands in for it.
    QLabel* LabelOhneMedium = nullptr;

    // The directory position (1-based) of the selected class, 0 for none.
    int klassenPos() const;

protected:
    KlassenAusgabeFenster(VlGlobal& g, const QString& name, QWidget* parent);
    virtual void klasseGewaehlt() = 0;
    virtual void speichern() = 0;
    // Whether "&Abbruch" stops a running export (it asks the run to stop through
    // m_abbrechen); otherwise it is disabled while the export runs.
    virtual bool abbrechbar() const { return false; }
    VlGlobal& m_g;
    QHBoxLayout* m_zielZeile = nullptr;
    bool m_laeuft = false;
    bool m_abbrechen = false;
};

class ZurueckS : public KlassenAusgabeFenster {
    Q_OBJECT
public:
    explicit ZurueckS(VlGlobal& g, QWidget* parent = nullptr);
    QPushButton* Command3 = nullptr; // "Pfad ändern"
    QProgressBar* ProgressBar1 = nullptr;
    QString archivPfad() const { return Label2->text(); }
    void pfadAendern();

protected:
    void klasseGewaehlt() override;
    void speichern() override;
    bool abbrechbar() const override { return true; } // the packing stops, nothing is written
    QString archivName() const;
};

class frmVertN : public KlassenAusgabeFenster {
    Q_OBJECT
public:
    explicit frmVertN(VlGlobal& g, QWidget* parent = nullptr);
    QStringList ordnerTabelle() const { return m_ordner; }

protected:
    void klasseGewaehlt() override;
    void speichern() override;

private:
    QStringList m_ordner;
};

// The two read-back windows: a source and the read-back button.
class KlassenEinleseFenster : public QDialog {
    Q_OBJECT
public:
    QLabel* Label5 = nullptr; // the source
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Befehl1 = nullptr; // "&Daten einlesen"
    QPushButton* Befehl2 = nullptr; // "&Abbruch"
    QLabel* LabelOhneMedium = nullptr; // as in the export window
    QString quelle() const { return Label5->text(); }

protected:
    KlassenEinleseFenster(VlGlobal& g, const QString& name, const QString& rahmen, QWidget* parent);
    virtual void einlesen() = 0;
    // After a read-back: the window closes when the class was read in; otherwise it stays,
    // and Return still never reads (Befehl1 never takes it).
    void nachDemEinlesen(bool eingelesen);
    VlGlobal& m_g;
    QGroupBox* Frame3 = nullptr;
};

class ErzDZS1 : public KlassenEinleseFenster {
    Q_OBJECT
public:
    explicit ErzDZS1(VlGlobal& g, QWidget* parent = nullptr);
    QPushButton* Command2 = nullptr; // "Pfad ändern"
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* LabelArchiv = nullptr;   // class, pupils and date of the chosen archive
    QLabel* LabelWarnung = nullptr;  // when its file name names another class
    void pfadAendern();
    void archivZeigen(const QString& pfad);

protected:
    void einlesen() override;
    void showEvent(QShowEvent* e) override;

private:
    void ganzZeigen();
    bool m_laeuft = false;
    bool m_abbrechen = false;
};

class frmZholN : public KlassenEinleseFenster {
    Q_OBJECT
public:
    explicit frmZholN(VlGlobal& g, QWidget* parent = nullptr);
    QListWidget* List2 = nullptr;

protected:
    void einlesen() override;
};

// Registers the four windows with the main window's window register.
void KlassenFensterAnmelden(QWidget* eltern);

} // namespace velto
