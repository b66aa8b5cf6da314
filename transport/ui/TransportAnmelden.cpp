/*
 * Registers the transport module with the shell: named window openers in the window register, the
 * load's sweep and remark-naming hooks, and four menu commands that back up or restore module and
 * dictionary files. The lambdas run later, when the shell opens a window or runs a command, so
 * they capture a guarded parent and a pointer to g.
 */
#include "transport/ui/TransportAnmelden.h"

#include "records/VlGlobal.h"
#include "records/dienste/LadeDaten.h"
#include "shell/Register.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Schuelerstand.h"
#include "transport/Transport.h"
#include "transport/ui/ErzWPfad.h"
#include "transport/ui/FrmSichPDF.h"
#include "transport/ui/Klassenfenster.h"
#include "transport/ui/SichDZS1.h"

#include <QPointer>

namespace velto {

void TransportAnmelden(VlGlobal& g, QWidget* eltern)
{
    // QPointer turns null once the parent widget is deleted, so later openers get a null parent
    // instead of a dangling one.
    QPointer<QWidget> e = eltern;
    FensterRegister& f = fensterRegister();
    f.anmelden(FensterSichDZS1, [e](VlGlobal& gl, const FensterAufruf& a) { return SichDZS1Oeffnen(gl, a, e); });
    f.anmelden(QStringLiteral("frmSichPDF"), [e](VlGlobal& gl, const FensterAufruf&) {
        DokumenteMitnehmen(gl, e);
        // Always answers with a default, uncancelled result.
        return FensterAntwort{};
    });
    f.anmelden(QStringLiteral("ErzWPfad"), [e](VlGlobal& gl, const FensterAufruf&) {
        ErzWPfad d(gl, e);
        FensterAntwort a;
        // Anything but Accepted, including closing the window, counts as cancelled.
        a.abgebrochen = d.exec() != QDialog::Accepted;
        return a;
    });
    KlassenFensterAnmelden(eltern);
    // Every load sweeps what killed exports and read-backs left in the data folder, and what
    // killed restores left beside it.
    setLaufresteEntfernen([](const VlGlobal& gl) {
        KlassenLaufresteEntfernen(gl);
        EntpackResteEntfernen(gl);
    });
    // A load names a pupil's remark files as the read-back does: by the captions of his window.
    setBemerkungsfeldBenenner([](const QString& ordner, const SchuelerSatz* schueler, const QString& art, int feld) {
        // Without a pupil the name is empty.
        return schueler ? Schuelersicht(ordner, {}).bemerkungsfeldName(*schueler, art, feld) : QString();
    });
    BefehlsRegister& b = befehle();
    // Commands dereference this pointer when run, so g must outlive the command register's use of
    // them.
    VlGlobal* gp = &g;
    b.anmelden(QStringLiteral("menuDatSichBausteine"), [gp] { DateienSichern(*gp, DateiSicherung::Bausteine); });
    b.anmelden(QStringLiteral("menuDatZholenBausteine"), [gp] { DateienZurueckholen(*gp, DateiSicherung::Bausteine); });
    b.anmelden(QStringLiteral("menuDatSichTrenndatei"), [gp] { DateienSichern(*gp, DateiSicherung::Trenndatei); });
    b.anmelden(QStringLiteral("menuDatZholenTrenndatei"), [gp] { DateienZurueckholen(*gp, DateiSicherung::Trenndatei); });
}

} // namespace velto
