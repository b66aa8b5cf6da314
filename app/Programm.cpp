#include "app/Programm.h"

#include "entry/common/Vorschau.h"
#include "entry/lb57/ui/LB57Fenster.h"
#include "entry/primary/ui/PrimaerFenster.h"
#include "entry/secondary/ui/ZeugnJFenster.h"
#include "entry/settings/ui/EinstellungsFenster.h"
#include "entry/support/ui/FoerderFenster.h"
#include "entry/verbal/ui/VerbalFenster.h"
#include "reporttext/ZeigeZeugnis.h"
#include "lists/Klassenlauf.h"
#include "lists/ui/KlLstA.h"
#include "render/BemerkListe.h"
#include "render/ui/ZeugnisFenster.h"
#include "records/ui/Schlbox.h"
#include "shell/Datensatzdateien.h"
#include "shell/Register.h"
#include "transport/ui/TransportAnmelden.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace velto {

namespace {
// The class selection's card jobs on the renderer: preview, PDF and blank forms per pupil
// with the editor window as the preview (blank forms with the page choice and duplex of the
// class selection), and the remark label sheets. The line print of
// vocational cards (mode 0) and mode 4 have no renderer yet and keep the stand-in's message.
class RenderKartenDienst : public KartenDienst {
public:
    void zeugnisDrucken(VlGlobal& g, qint16 modus, qint16& pos, qint16& abbruch,
                        const render::DruckAuftrag& auftrag) override
    {
        if (modus < 1 || modus > 3) {
            fehlt_.zeugnisDrucken(g, modus, pos, abbruch, auftrag);
            return;
        }
        abbruch = render::ZeugnisJobMitFenster(g, modus, pos, auftrag).abbruch;
    }
    void bemerkListe(VlGlobal& g, qint16& pos, qint16& abbruch, qint16& zaehler) override
    {
        render::BemerkListe(g, pos, abbruch, zaehler);
    }

private:
    KartenDienstFehlt fehlt_;
};
} // namespace

bool QtUebersetzungLaden(QCoreApplication& app)
{
    auto* t = new QTranslator(&app);
    if (!t->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    return QCoreApplication::installTranslator(t);
}

void ProgrammDiensteEinrichten(VlGlobal& g)
{
    // Before the first file of a data set is opened.
    DatensatzDateiGrenzenEinrichten();
    SchlboxInstallieren(g);
    // The class lists' windows: the class selection of every "Drucken" item, the print
    // settings, and the gifted-pupil list (reached by its name "Begabtf").
    ListenFensterAnmelden(fensterRegister());
    setKartenDienst(std::make_shared<RenderKartenDienst>());
    EinstellungsFensterAnmelden(zeugnisFensterRegister());
    // The entry windows' preview: the renderer with the editor window and the write-back.
    setVorschauDienst([](VlGlobal& gl, const VorschauAuftrag& a) {
        render::DruckAuftrag d;
        d.eigeneBem = a.eigeneBem;
        d.selberErstellen = a.selberErstellen;
        return render::ZeugnisJobMitFenster(gl, 1, a.druckPos, d).abbruch;
    });
    PrimaerFensterAnmelden(zeugnisFensterRegister());
    VerbalFensterAnmelden(zeugnisFensterRegister());
    FoerderFensterAnmelden(zeugnisFensterRegister());
    ZeugnJAnmelden(zeugnisFensterRegister());
    LB57Anmelden(zeugnisFensterRegister());
    // Before the start-up, which unpacks a data set brought along through the transport dialog.
    TransportAnmelden(g);
}

} // namespace velto
