#pragma once
// The window that copies the class's report documents to the transport medium, into a folder
// named like the class's transport archive.
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace velto {

struct VlGlobal;
class OrdnerWahl;

class frmSichPDF : public QDialog {
    Q_OBJECT
public:
    // Loads the window: the class documents folder of the data set becomes the source.
    explicit frmSichPDF(VlGlobal& g, QWidget* parent = nullptr);

    // The transport medium (readiness variant), or empty.
    QString SLwUFixed() const;
    void einrichten();

    QLabel* Label8 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label4 = nullptr; // target
    QLabel* Label7 = nullptr;
    QLabel* Label1 = nullptr; // source
    OrdnerWahl* Ordner = nullptr;
    QPushButton* Befehl1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Befehl2 = nullptr;

    QString quelle() const { return m_quelle; }
    QString ziel() const;
    void kopieren();

private:
    void quelleGeaendert(const QString& ordner);

    VlGlobal& m_g;
    QString m_quelle;
    QString m_transportName;
};

// The menu command: without a transport medium the user is told and no window opens.
void DokumenteMitnehmen(VlGlobal& g, QWidget* parent);

} // namespace velto
