/*
 * Runs one dialog for four jobs: packing finished reports into a zip archive to take to school,
 * storing data brought from school, and backing up and restoring the data set. The constructor
 * proposes an archive path on the transport medium and a data folder; einrichten then applies a
 * named set-up plus the caller's values to widgets found by object name. The buttons start
 * archivWaehlen, packen or entpacken, which run inside the click handler and pump events from the
 * progress callback. m_tag set to "exit" by Abbrechen or a close is what cancels a run and ends
 * the dialog; SichDZS1Oeffnen shows it modally and reports whether it was aborted.
 */
#include "transport/ui/SichDZS1.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Knopf.h"
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"
#include "transport/Laufwerke.h"
#include "transport/Transport.h"
#include "transport/Transportnamen.h"
#include "transport/ui/OrdnerWahl.h"
#include "platform/journal/Datenordner.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velto {

namespace {

// g.Heute, when set, supplies the date used in archive and folder names; otherwise the system date
// is used.
QDate heute(const VlGlobal& g) { return g.Heute ? g.Heute() : QDate::currentDate(); }

// A blank line follows the introduction: "A" with {"1.x", "2.y"} gives "A\r\n\r\n1.x\r\n2.y".
QString schritte(const QString& einleitung, const QStringList& s)
{
    const QString crlf = QStringLiteral("\r\n");
    return einleitung + crlf + crlf + s.join(crlf);
}

// The four set-ups of the menu commands.
QMap<QString, QVariant> einrichtungVon(const QString& name)
{
    // Keys are "Caption" for the window title or "Object.Property" for a child; an unknown name
    // returns an empty map, leaving only the caller's values. Packing set-ups show Befehl1 and
    // hide Command3, unpacking ones do the reverse, which is what archivWaehlen reads to tell them
    // apart.
    QMap<QString, QVariant> w;
    if (name == QLatin1String("Packen")) {
        w[QStringLiteral("Caption")] = QStringLiteral("Fertige Zeugnisse in die Schule mitnehmen");
        w[QStringLiteral("Befehl1.Caption")] = QStringLiteral("Fertige Zeugnisse für den Transport zur Schule speichern");
        w[QStringLiteral("Befehl1.Visible")] = true;
        w[QStringLiteral("Command3.Visible")] = false;
        w[QStringLiteral("Command1.Visible")] = false;
        w[QStringLiteral("Command2.Caption")] = QStringLiteral("Speicherort für den Transport auswählen");
        w[QStringLiteral("Label7.Caption")] = QStringLiteral("Wo sind die fertigen Zeugnisse auf Ihrem Computer gespeichert?");
        w[QStringLiteral("Label3.Caption")] = QStringLiteral("Wo sollen die fertigen Zeugnisse für den Transport gespeichert werden?");
        w[QStringLiteral("Label8.Caption")] = schritte(
            QStringLiteral("Sie haben die Zeugnisse fertig und wollen sie mit in die Schule nehmen, um sie beim Zeugnisbetreuer abzugeben:"),
            {QStringLiteral("1.Wählen Sie zunächt aus, wo Sie die fertigen Zeugnisse gespeichert haben."),
             QStringLiteral("2.Wählen Sie aus, wo Sie die fertigen Zeugnisse für den Transport speichern wollen."),
             QStringLiteral("3.Klicken Sie auf die Schaltfläche: Fertige Zeugnisse für den Transport ...")});
    } else if (name == QLatin1String("Entpacken")) {
        w[QStringLiteral("Caption")] = QStringLiteral("Zeugnisdaten auf dem eigenen Computer speichern");
        // Command1.Visible is left unset here, so "&Neues Verzeichnis anlegen" stays as the
        // constructor left it, shown.
        w[QStringLiteral("Befehl1.Visible")] = false;
        w[QStringLiteral("Command3.Caption")] = QStringLiteral("Mitgebrachte Zeugnisdaten auf meinen Computer speichern");
        w[QStringLiteral("Command3.Visible")] = true;
        w[QStringLiteral("Command2.Caption")] = QStringLiteral("Speicherort für die mitgebrachten Zeugnisdaten suchen");
        w[QStringLiteral("Label7.Caption")] = QStringLiteral(
            "Wo sollen die mitgebrachten Zeugnisdaten aus der Schule auf Ihrem Computer gespeichert werden? Bitte Ordner auswählen");
        w[QStringLiteral("Label3.Caption")] = QStringLiteral("Wo befinden sich die mitgebrachten Zeugnisdaten aus der Schule?");
        w[QStringLiteral("Label8.Caption")] = schritte(
            QStringLiteral("Sie haben in der Schule von Ihrem Zeugnisbetreuer einen Datenbestand Ihrer Schüler bekommen. Dieser muss "
                           "jetzt auf Ihrem Computer gespeichert werden:"),
            {QStringLiteral("1.Geben Sie an, wo die mitgebrachten Zeugnisdaten, die Sie von Ihrem Zeugnisbetreuer erhalten haben, "
                            "gespeichert sind."),
             QStringLiteral("2.Wählen Sie aus, wo auf Ihrem Computer die Zeugnisdaten gespeichert werden sollen. Diese Angabe brauchen "
                            "Sie wieder, wenn Sie die fertigen Zeugnisse zurück in die Schule transportieren wollen."),
             QStringLiteral("3.Klicken Sie auf die Schaltfläche: Mitgebrachte Zeugnisdaten auf meinen Computer ...")});
    } else if (name == QLatin1String("Sichern")) {
        w[QStringLiteral("Caption")] = QStringLiteral("Datenbestand sichern");
        w[QStringLiteral("Befehl1.Caption")] = QStringLiteral("Datenbestand sichern");
        w[QStringLiteral("Befehl1.Visible")] = true;
        w[QStringLiteral("Command3.Visible")] = false;
        w[QStringLiteral("Command1.Visible")] = false;
        w[QStringLiteral("Command2.Caption")] = QStringLiteral("Speicherort für die Sicherung auswählen");
        w[QStringLiteral("Label7.Caption")] = QStringLiteral("Wo ist der Datenbestand auf Ihrem Computer gespeichert?");
        w[QStringLiteral("Label3.Caption")] = QStringLiteral("Wo soll der Datenbestand gesichert werden?");
        w[QStringLiteral("Label8.Caption")] = schritte(
            QStringLiteral("Sie wollen Ihren Datenbestand sichern:"),
            {QStringLiteral("1.Wählen Sie zunächt aus, wo Sie Ihren Datenbestand gespeichert haben."),
             QStringLiteral("2.Wählen Sie aus, wo Sie Ihren Datenbestand sichern wollen und legen Sie einen Namen für die "
                            "Sicherungsdatei fest."),
             QStringLiteral("3.Klicken Sie auf die Schaltfläche: Datenbestand sichern")});
    } else if (name == QLatin1String("Zurueckholen")) {
        w[QStringLiteral("Caption")] = QStringLiteral("Sicherung zurückholen");
        w[QStringLiteral("Befehl1.Visible")] = false;
        w[QStringLiteral("Command3.Caption")] = QStringLiteral("Gesicherten Datenbestand auf meinen Computer speichern");
        w[QStringLiteral("Command3.Visible")] = true;
        w[QStringLiteral("Command2.Caption")] = QStringLiteral("Speicherort für den gesicherten Datenbestand suchen");
        w[QStringLiteral("Label7.Caption")] = QStringLiteral(
            "Wo soll der gesicherte Datenbestand auf Ihrem Computer gespeichert werden? Bitte Ordner auswählen");
        w[QStringLiteral("Label3.Caption")] = QStringLiteral("Wo ist Ihr Datenbestand gesichert?");
        w[QStringLiteral("Label8.Caption")] = schritte(
            QStringLiteral("Sie wollen mit einem gesicherten Datenbestand wieder Zeugnisse schreiben. Dieser muss jetzt wieder auf "
                           "Ihrem Computer gespeichert werden:"),
            {QStringLiteral("1.Geben Sie an, wo die gesicherten Zeugnisdaten gespeichert sind."),
             QStringLiteral("2.Wählen Sie aus, wo auf Ihrem Computer die Zeugnisdaten gespeichert werden sollen. "),
             QStringLiteral("3.Klicken Sie auf die Schaltfläche: Gesicherten Datenbestand auf meinen Computer speichern")});
    }
    return w;
}

} // namespace

SichDZS1::SichDZS1(VlGlobal& g, QWidget* parent) : TransportFenster(QStringLiteral("SichDZS1"), parent), m_g(g)
{
    Label3->setText(QStringLiteral("Sicherungsdatei der Zeugnisdaten"));
    // Command2 and Command3 go into the left frame, Command3 pushed to its bottom by the stretch;
    // Command1 goes into the right frame just above Befehl1.
    Command2 = DialogKnopf(Label3->parentWidget(), QStringLiteral("Speicherort auswählen"), QStringLiteral("Command2"));
    Command3 = DialogKnopf(Label3->parentWidget(), QStringLiteral("Zeugnisdaten einlesen"), QStringLiteral("Command3"));
    links->addWidget(Command2);
    links->addStretch(1);
    links->addWidget(Command3);
    Command1 = DialogKnopf(Label7->parentWidget(), QStringLiteral("&Neues Verzeichnis anlegen"), QStringLiteral("Command1"));
    rechts->insertWidget(rechts->indexOf(Befehl1), Command1);
    Befehl1->setText(QStringLiteral("Zeugnisdaten sichern"));
    ProgressBar1->setVisible(false);
    // Shows the file being packed or unpacked, right of the progress bar and before the stretch,
    // only while a run goes on.
    Label5 = rahmenLabel(this, "Label5");
    Label5->setVisible(false);
    unten->insertWidget(1, Label5, 1);

    connect(Ordner, &OrdnerWahl::ordnerGeaendert, this, [this](const QString& ordner) {
        m_vorschlag.clear();
        Label1->setText(ordner);
    });
    connect(Command1, &QPushButton::clicked, Ordner, &OrdnerWahl::neuesVerzeichnis);
    connect(Command2, &QPushButton::clicked, this, &SichDZS1::archivWaehlen);
    connect(Command3, &QPushButton::clicked, this, &SichDZS1::entpacken);
    connect(Befehl1, &QPushButton::clicked, this, &SichDZS1::packen);
    connect(Befehl2, &QPushButton::clicked, this, [this] {
        m_tag = QStringLiteral("exit");
        // While an archive is being written or read, its next progress event cancels it and
        // the command ends the dialog.
        hide();
        // When nothing runs the dialog ends at once. During a run, the next fortschritt call sees
        // "exit" and cancels, and packen or entpacken then rejects.
        if (!m_laeuft)
            reject();
    });

    // Loading: the proposed archive, then the folder.
    bool nichtAusDatensatz = true;
    // The proposed archive name also seeds the default data folder further down.
    const QString name = SicherungsdateiName(m_g, nichtAusDatensatz, heute(m_g));
    const TransportOrt ort = TransportOrtFuer(m_g.TransportLW);
    LabelOhneMedium->setVisible(ort.ohneMedium);
    setArchivPfad(ort.ordner + name);
    if (!m_g.DatPfad.isEmpty()) {
        // A data folder that is gone leaves DatPfad as it is: the lists show what is left of
        // its path, and packing refuses rather than taking another folder for it.
        Ordner->setOrdner(m_g.DatPfad);
        // Ordner->setOrdner has already put the nearest existing parent into Label1 through
        // ordnerGeaendert; this overwrites it with DatPfad itself, or blanks it when that folder
        // is gone.
        if (OrdnerVorhanden(m_g.DatPfad))
            Label1->setText(QDir::cleanPath(m_g.DatPfad));
        else
            Label1->clear();
    } else {
        // Proposed, not made: nothing is created before the user unpacks into it.
        m_standardOrdner = true;
        const QString standard = StandardDatenOrdner(name, heute(m_g));
        // DatPfad is kept with its trailing slash; the lists and Label1 get the path as proposed.
        m_g.DatPfad = MitSchraegstrich(standard);
        vorschlagen(standard);
    }
}

void SichDZS1::archivUebernehmen(const QString& pfad)
{
    setArchivPfad(pfad);
    // m_standardOrdner is set only by the constructor when DatPfad was empty; from then on each
    // archive taken re-derives the default folder from its file name.
    if (m_standardOrdner) {
        // The first start: the default data folder follows the archive.
        const QString standard = StandardDatenOrdner(QFileInfo(pfad).fileName(), heute(m_g));
        m_g.DatPfad = MitSchraegstrich(standard);
        vorschlagen(standard);
        return;
    }
    // Only an archive whose name reads as a class archive moves the proposal, to a class folder in
    // the parent of the current target folder; any other name leaves the target alone.
    const ArchivNamensTeile t = ArchivNameLesen(pfad);
    if (t.art == ArchivNamensTeile::Klasse)
        vorschlagen(KlassenDatenOrdner(QFileInfo(zielOrdner()).absolutePath(), t, heute(m_g)));
}

void SichDZS1::vorschlagen(const QString& ordner)
{
    Ordner->setOrdner(ordner);
    // Set after setOrdner, whose ordnerGeaendert clears m_vorschlag through the constructor's
    // connection; set before, it would be wiped at once.
    m_vorschlag = QDir::cleanPath(ordner);
    Label1->setText(m_vorschlag);
}

void SichDZS1::setArchivPfad(const QString& pfad)
{
    m_archivPfad = pfad;
    Label4->setText(pfad);
}

void SichDZS1::einrichten(const FensterAufruf& aufruf)
{
    QMap<QString, QVariant> werte = einrichtungVon(aufruf.einrichtung);
    // The caller's values override the set-up's defaults key by key; keys the set-up lacks are
    // added.
    for (auto it = aufruf.werte.begin(); it != aufruf.werte.end(); ++it)
        werte[it.key()] = it.value();
    // A backup of the data set proposes its own name, made from the data set alone, never the
    // name of an archive that lies on the medium (a class handed out, say).
    m_sicherung = aufruf.einrichtung == QLatin1String("Sichern");
    if (m_sicherung)
        setArchivPfad(TransportOrtFuer(m_g.TransportLW).ordner + DatensicherungsName(m_g, heute(m_g)));
    // Data brought from school: the newest archive on the medium, not the name of the data
    // set that is loaded (which is what goes back to school).
    if (aufruf.einrichtung == EinrichtungEntpacken) {
        // Only a newest archive that differs from the current path is taken, so the folder
        // proposal is not redone for the same file; none found keeps the constructor's proposal.
        if (const QString neu = NeuestesArchiv(TransportOrtFuer(m_g.TransportLW).ordner); !neu.isEmpty() && neu != m_archivPfad)
            archivUebernehmen(neu);
    }
    for (auto it = werte.begin(); it != werte.end(); ++it) {
        if (it.key() == QLatin1String("Caption")) {
            setWindowTitle(it.value().toString());
            continue;
        }
        // "Befehl1.Caption" splits into "Befehl1" and "Caption"; an object name with no child of
        // that name is skipped.
        const QString objekt = it.key().section(QLatin1Char('.'), 0, 0);
        const QString eigenschaft = it.key().section(QLatin1Char('.'), 1);
        QWidget* w = findChild<QWidget*>(objekt);
        if (!w)
            continue;
        // Any property other than Visible sets the text of a button or label; other widget types
        // ignore the value.
        if (eigenschaft == QLatin1String("Visible"))
            w->setVisible(it.value().toBool());
        else if (auto* b = qobject_cast<QPushButton*>(w))
            b->setText(it.value().toString());
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(it.value().toString());
    }
}

void SichDZS1::closeEvent(QCloseEvent* e)
{
    // Closing during a run is refused and turned into a cancel request; the running call rejects
    // the dialog once the archive operation stops.
    if (m_laeuft) {
        m_tag = QStringLiteral("exit");
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void SichDZS1::laufend(bool ja)
{
    m_laeuft = ja;
    Label5->setVisible(ja);
    ProgressBar1->setVisible(ja);
    // Reset at start and end, so each run begins at 0.
    ProgressBar1->setValue(0);
}

void SichDZS1::fortschritt(ZipArchiv& z)
{
    Label5->setText(z.ProcessingFile());
    ProgressBar1->setValue(z.PercentDone());
    if (m_tag == QLatin1String("exit"))
        z.CancelOperation();
    // Processing events here is what lets a click on Abbrechen or a close request set m_tag while
    // the archive is written or read.
    QApplication::processEvents();
}

void SichDZS1::packen()
{
    TransportUmgebung u;
    u.fortschritt = [this](ZipArchiv& z) { fortschritt(z); };
    laufend(true);
    m_erfolg = DatensatzPacken(m_g, m_archivPfad, u);
    laufend(false);
    // Success accepts and a cancel rejects; a failure without a cancel leaves the dialog open for
    // another try.
    if (m_erfolg || m_tag == QLatin1String("exit"))
        m_erfolg ? accept() : reject();
}

void SichDZS1::entpacken()
{
    TransportUmgebung u;
    u.fortschritt = [this](ZipArchiv& z) { fortschritt(z); };
    QString ordner = zielOrdner();
    laufend(true);
    const EntpackErgebnis r = DatensatzEntpacken(m_g, m_archivPfad, ordner, u);
    laufend(false);
    if (r == EntpackErgebnis::Entpackt) {
        m_erfolg = true;
        // Clearing m_tag means a cancel that came too late to stop the unpacking does not make
        // SichDZS1Oeffnen report an abort.
        m_tag.clear();
        accept();
        return;
    }
    if (m_tag == QLatin1String("exit")) {
        reject();
        return;
    }
    // Neither unpacked nor cancelled: the dialog stays, and the folder in ordner after the call is
    // proposed again and shown in Label1.
    vorschlagen(ordner);
}

void SichDZS1::archivWaehlen()
{
    // Kept so that cancelling the file dialog puts the label back to the path held before.
    const QString vorher = m_archivPfad;
    bool nichtAusDatensatz = true;
    FileRequest r;
    r.title = QStringLiteral("Namen der Sicherungsdatei");
    r.filter = QStringLiteral("Zipdateien (*.zip)");
    r.directory = TransportOrtFuer(m_g.TransportLW).ordner;
    // A backup proposes the data set's backup name; every other set-up proposes the same name as
    // the constructor.
    r.fileName = m_sicherung ? DatensicherungsName(m_g, heute(m_g)) : SicherungsdateiName(m_g, nichtAusDatensatz, heute(m_g));
    // Packing may name a new archive; unpacking picks an existing one. (The set-up decides,
    // whether or not the dialog is on the screen yet.)
    const bool entpacken = !Command3->isHidden() && Befehl1->isHidden();
    const QString gewaehlt = entpacken ? dialogs().openFile(r) : dialogs().saveFile(r);
    if (gewaehlt.isEmpty()) {
        setArchivPfad(vorher);
        return;
    }
    // An opened archive also moves the data folder proposal; a saved name only becomes the target
    // archive.
    if (entpacken)
        archivUebernehmen(gewaehlt);
    else
        setArchivPfad(gewaehlt);
}

FensterAntwort SichDZS1Oeffnen(VlGlobal& g, const FensterAufruf& aufruf, QWidget* parent)
{
    SichDZS1 d(g, parent);
    d.einrichten(aufruf);
    d.exec();
    FensterAntwort a;
    // Aborted when Abbrechen or a close set "exit", or when nothing was packed or unpacked
    // successfully, which covers a dialog left any other way.
    a.abgebrochen = d.tag() == QLatin1String("exit") || !d.erfolgreich();
    return a;
}

} // namespace velto
