#pragma once
// The window that copies the class's report documents to the transport medium, into a folder
// named like the class's transport archive.
#include "transport/ui/OrdnerWahl.h"

namespace velto {

struct VlGlobal;
class frmSichPDF : public TransportFenster {
    Q_OBJECT
public:
    // Loads the window: the class documents folder of the data set becomes the source.
    explicit frmSichPDF(VlGlobal& g, QWidget* parent = nullptr);

    // The transport medium (readiness variant), or empty.
    QString SLwUFixed() const;
    void einrichten();

    // Label4 holds the target, Label1 the source, Befehl1 copies.
    QLabel* Label9 = nullptr;

    QString quelle() const { return m_quelle; }
    QString ziel() const;
    void kopieren();

private:
    void quelleGeaendert(const QString& ordner);

    VlGlobal& m_g;
    QString m_quelle;
    QString m_transportName;
    bool m_laeuft = false;
    bool m_abbrechen = false;
};

// The menu command: without a transport medium the user is told and no window opens.
void DokumenteMitnehmen(VlGlobal& g, QWidget* parent);

} // namespace velto
