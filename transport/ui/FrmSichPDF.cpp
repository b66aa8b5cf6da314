#include "transport/ui/FrmSichPDF.h"

#include "platform/dialogs/Dialogs.h"
#include "records/VlGlobal.h"
#include "records/dienste/Pfade.h"
#include "transport/Laufwerke.h"
#include "transport/Transport.h"
#include "transport/ui/OrdnerWahl.h"

#include <QApplication>


namespace velto {

frmSichPDF::frmSichPDF(VlGlobal& g, QWidget* parent) : TransportFenster(QStringLiteral("frmSichPDF"), parent), m_g(g)
{
    Label9 = new QLabel(QStringLiteral("Ordner des Wechseldatenträgers"), Label3->parentWidget());
    links->insertWidget(1, Label9);
    links->addStretch(1);

    connect(Ordner, &OrdnerWahl::ordnerGeaendert, this, &frmSichPDF::quelleGeaendert);
    connect(Befehl1, &QPushButton::clicked, this, &frmSichPDF::kopieren);
    connect(Befehl2, &QPushButton::clicked, this, [this] {
        // While copying, the copy stops after the file in hand and the window stays open.
        if (m_laeuft)
            m_abbrechen = true;
        else
            reject();
    });

    QString name = DatensatzArchivName(m_g, m_g.Heute ? m_g.Heute() : QDate::currentDate());
    if (name.endsWith(QLatin1String(".ZIP")))
        name.chop(4);
    m_transportName = name;
    // Without a documents folder nothing is proposed: the user picks one or the copy says
    // that there is nothing to copy. The folder tree then opens on the data folder, where
    // the documents folders are made.
    const QString q = DokumentQuelle(m_g);
    Ordner->setOrdner(!q.isEmpty() ? q : !m_g.DatPfad.isEmpty() ? m_g.DatPfad : EigenerZeugnisOrdner());
    m_quelle = q;
    Label1->setText(q);
    Label4->setText(ziel());
    LabelOhneMedium->setVisible(TransportOrtFuer(m_g.TransportLW).ohneMedium);
}

QString frmSichPDF::SLwUFixed() const { return velto::SLwUFixed(m_g.TransportLW); }

QString frmSichPDF::ziel() const
{
    return DokumentZiel(TransportOrtFuer(m_g.TransportLW).ordner, m_transportName, m_quelle);
}

void frmSichPDF::quelleGeaendert(const QString& ordner)
{
    m_quelle = ordner;
    Label1->setText(ordner);
    Label4->setText(ziel());
}

void frmSichPDF::einrichten()
{
    const QString crlf = QStringLiteral("\r\n");
    setWindowTitle(QStringLiteral("Fertige PDF-Zeugnisse in die Schule mitnehmen"));
    Befehl1->setText(QStringLiteral("Fertige PDF-Zeugnisse für den Transport zur Schule speichern"));
    Befehl1->setVisible(true);
    Label7->setText(QStringLiteral("Wo sind die fertigen PDF-Zeugnisse auf Ihrem Computer gespeichert?"));
    Label3->setText(QStringLiteral("Die fertigen PDF-Zeugnisse werden für den Transport in diesem Ordner gespeichert:"));
    Label8->setText(QStringLiteral("Sie haben die PDF-Zeugnisse fertig und wollen sie mit in die Schule nehmen, um sie beim "
                                   "Zeugnisbetreuer abzugeben:")
                    + crlf + crlf + QStringLiteral("1.Wählen Sie zunächt aus, wo Sie die fertigen Zeugnisse gespeichert haben.")
                    + crlf + crlf + QStringLiteral("2.Klicken Sie auf die Schaltfläche: Fertige Zeugnisse für den Transport ..."));
}

void frmSichPDF::kopieren()
{
    const QString z = ziel();
    Label4->setText(z);
    TransportUmgebung u;
    u.medium = TransportOrtFuer(m_g.TransportLW).ordner;
    u.kopierFortschritt = [this](const QString&, int prozent) {
        ProgressBar1->setValue(prozent);
        QApplication::processEvents();
        return !m_abbrechen;
    };
    m_laeuft = true;
    m_abbrechen = false;
    const bool ok = DokumenteKopieren(m_g, m_quelle, z, u);
    m_laeuft = false;
    if (ok) {
        ProgressBar1->setValue(100);
        accept();
        return;
    }
    ProgressBar1->setValue(0);
}

void DokumenteMitnehmen(VlGlobal& g, QWidget* parent)
{
    // Without a removable medium the documents go into the own report folder; the window says so.
    frmSichPDF w(g, parent);
    w.einrichten();
    w.exec();
}

} // namespace velto
