#include "app/Hauptmenue.h"

#include "editor/ui/F_Trng.h"
#include "editor/ui/TxWord.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Knopf.h"
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"
#include "records/ui/DrckScr.h"
#include "render/ZeugnisDrucken.h"
#include "lists/ui/Laufliste.h"
#include "masterdata/ui/FTexteForm.h"
#include "masterdata/ui/FspStForm.h"
#include "masterdata/ui/Stammdaten.h"
#include "masterdata/ui/ZgnFForm.h"
#include "records/ui/Drckwahl.h"
#include "reporttext/ZeigeZeugnis.h"
#include "reporttext/ui/BmEd.h"
#include "shell/Register.h"
#include "shell/Start.h"
#include "shell/menue/Menue.h"
#include "shell/menue/Menuebefehle.h"
#include "app/FrmInfo.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QDesktopServices>
#include <QDir>
#include <QPushButton>
#include <QUrl>
#include <QApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace velto {

namespace {

const QString kTitel = QStringLiteral("Externes Zeugnisprogramm");

void aktualisieren(const QList<QAction*>& aktionen)
{
    for (QAction* a : aktionen) {
        const MenuePunkt* p = MenuePunktNamens(a->objectName());
        if (!p || (p->art != MenueArt::Fenster && p->art != MenueArt::Befehl))
            continue;
        const bool da = MenuePunktVerfuegbar(*p);
        a->setEnabled(da);
        a->setToolTip(da ? QString() : NichtVerfuegbarText());
        a->setStatusTip(da ? QString() : NichtVerfuegbarText());
    }
}

QMenu* neuesMenue(QMenu* m, const MenuePunkt& p)
{
    m->setObjectName(p.name);
    m->menuAction()->setObjectName(p.name);
    m->setToolTipsVisible(true);
    QObject::connect(m, &QMenu::aboutToShow, m, [m] { aktualisieren(m->actions()); });
    return m;
}

// Where the folder cannot be shown, the user is told where it lies, so that he can open it
// himself.
void ordnerNichtGeoeffnet(const QString& ordner)
{
    msgBox(QString::fromUtf8("Der Ordner kann hier nicht geöffnet werden. Die Zeugnisse liegen in\r\n")
               + QDir::toNativeSeparators(ordner),
           kTitel, MsgIcon::Information);
}

} // namespace

void OrdnerOeffnen(const QString& ordner)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop's opener tells by its exit code whether a file manager took the folder; the
    // desktop services only tell whether the opener started.
    const QString oeffner = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (oeffner.isEmpty()) {
        ordnerNichtGeoeffnet(ordner);
        return;
    }
    auto* p = new QProcess;
    p->setProgram(oeffner);
    p->setArguments({QUrl::fromLocalFile(ordner).toString()});
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(p, &QProcess::errorOccurred, p, [p, ordner](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        ordnerNichtGeoeffnet(ordner);
        p->deleteLater();
    });
    QObject::connect(p, &QProcess::finished, p, [p, ordner](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            ordnerNichtGeoeffnet(ordner);
        p->deleteLater();
    });
    p->start();
#else
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(ordner)))
        ordnerNichtGeoeffnet(ordner);
#endif
}

void PdfListeZeigen(VlGlobal& g, QWidget* eltern, const QString& text, const std::function<void(QDialog&)>& gezeigt)
{
    DrckScr d(g, eltern);
    d.Bild->setPlainText(text);
    // Each folder the cards went to, with a button that opens it: as many to a row as the
    // text pane is wide, in a pane that scrolls past three rows, so the window keeps to a small
    // screen for any number of classes.
    const QStringList ordner = PdfListenOrdner(g);
    if (!ordner.isEmpty()) {
        constexpr int SichtbareZeilen = 3;
        auto* flaeche = new QWidget;
        auto* raster = new QGridLayout(flaeche);
        raster->setContentsMargins(0, 0, 0, 0);
        QList<QPushButton*> knoepfe;
        int breitester = 1;
        for (const QString& o : ordner) {
            auto* k = DialogKnopf(flaeche, QStringLiteral("Ordner %1 öffnen").arg(QDir(o).dirName()),
                                  QStringLiteral("OrdnerOeffnen"), Eingabetaste::Nie);
            k->setToolTip(QDir::toNativeSeparators(o));
            QObject::connect(k, &QPushButton::clicked, [o] { OrdnerOeffnen(o); });
            knoepfe << k;
            breitester = std::max(breitester, k->sizeHint().width());
        }
        const int platz = d.Bild->minimumWidth() - d.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const int ProZeile = std::max(1, platz / (breitester + raster->horizontalSpacing() + 2));
        for (int i = 0; i < int(knoepfe.size()); ++i)
            raster->addWidget(knoepfe.at(i), i / ProZeile, i % ProZeile);
        raster->setColumnStretch(ProZeile, 1);
        auto* rolle = new QScrollArea(&d);
        rolle->setObjectName(QStringLiteral("Ordner"));
        rolle->setFrameShape(QFrame::NoFrame);
        rolle->setWidgetResizable(true);
        rolle->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        rolle->setWidget(flaeche);
        const int zeilen = int((ordner.size() + ProZeile - 1) / ProZeile);
        const int zeile = flaeche->sizeHint().height() / zeilen;
        rolle->setFixedHeight(std::min(zeilen, SichtbareZeilen) * zeile);
        if (auto* l = qobject_cast<QBoxLayout*>(d.layout()))
            l->insertWidget(1, rolle);
    }
    if (gezeigt)
        QTimer::singleShot(0, &d, [&d, gezeigt] { gezeigt(d); });
    d.exec();
}

void HauptmenueAufbauen(QMenuBar* leiste, const std::function<void(const QString&)>& ausfuehren)
{
    QMenu* ebenen[4] = {nullptr, nullptr, nullptr, nullptr};
    for (const MenuePunkt& p : MenueTabelle()) {
        if (p.ebene == 0) {
            ebenen[0] = neuesMenue(leiste->addMenu(p.titel), p);
            continue;
        }
        QMenu* oben = p.ebene <= 3 ? ebenen[p.ebene - 1] : nullptr;
        if (!oben)
            continue;
        switch (p.art) {
        case MenueArt::Untermenue:
            ebenen[p.ebene] = neuesMenue(oben->addMenu(p.titel), p);
            break;
        case MenueArt::Trennstrich:
            oben->addSeparator()->setObjectName(p.name);
            break;
        default: {
            QAction* a = oben->addAction(p.titel);
            a->setObjectName(p.name);
            if (!p.kuerzel.isEmpty())
                a->setShortcut(QKeySequence(p.kuerzel, QKeySequence::PortableText));
            const QString name = p.name;
            QObject::connect(a, &QAction::triggered, leiste, [ausfuehren, name] {
                if (ausfuehren)
                    ausfuehren(name);
            });
            break;
        }
        }
    }
    MenueVerfuegbarkeitAktualisieren(leiste);
}

void MenueVerfuegbarkeitAktualisieren(QMenuBar* leiste) { aktualisieren(leiste->findChildren<QAction*>()); }

bool PclassGeschuetzt(const QString& prgPfad)
{
    const QString pfad = DateiPfad(prgPfad + QStringLiteral("PCLASS"));
    const QFileInfo fi(pfad);
    // The file's own read-only mark counts, whoever runs the program. What stands at the name is
    // judged, never a file a link there leads to (another account's, out of the program folder):
    // a link is no protected file of the program's, and its readers and writers name it.
    return fi.exists() && !fi.isSymLink() && (!(fi.permissions() & QFileDevice::WriteOwner) || fi.isHidden());
}

QStringList HauptmenueEinrichten(VlGlobal& g, const HauptfensterAnschluss& a)
{
    QStringList namen;
    BefehlsRegister& r = befehle();
    VlGlobal* gp = &g;
    QPointer<QWidget> eltern = a.fenster;
    // Commands and windows stay registered longer than a main window may live.
    const std::function<void()> beenden = [eltern, b = a.beenden] {
        if (eltern && b)
            b();
    };
    auto anmelden = [&](const QString& name, BefehlsRegister::Befehl b) {
        r.anmelden(name, std::move(b));
        namen << name;
    };

    // Line output shows its pages in the screen pager.
    DrckScrEinrichten(g);

    // The status strip: each new text replaces the one before; the hourglass stays until the
    // command hides the strip.
    auto sichtbar = std::make_shared<bool>(false);
    WartungsUmgebung u;
    u.status = [a, sichtbar](const QString& text) {
        if (*sichtbar && a.statusVerbergen)
            a.statusVerbergen();
        *sichtbar = !text.isEmpty();
        if (*sichtbar && a.statusZeigen) {
            a.statusZeigen(text);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    // A data set that cannot be loaded again (its folder moved or replaced meanwhile) is named,
    // and another one chosen is opened as the data-file change opens it.
    MenueUmgebung menue;
    menue.passwort = a.passwort;
    menue.abschluss = [](VlGlobal& gl) { StartAbschluss(gl, StartFenster{}); };
    namen << WartungsbefehleAnmelden(g, r, u, beenden, menue);
    namen << MenueFensterBefehleAnmelden(g, r, menue, beenden);

    // --- Report entry and the text-module list ---
    anmelden(QStringLiteral("menuZeugnschrAlle"), [gp, beenden, menue] {
        const bool geladen = ZeugnisseErfassen(*gp, menue,
                                               [](VlGlobal& gl, const QString& fsp, const QString& art, qint16& seite) {
                                                   ZeigeZeugnis(gl, fsp, art, seite);
                                               });
        if (!geladen)
            beenden();
    });
    const AusgabeWahl wahl = [eltern](VlGlobal& gl) { return DrckwahlZeigen(gl, eltern); };
    anmelden(QStringLiteral("menuZeugnTxtdruckE"), [gp, wahl] { BausteinListeBefehl(*gp, true, wahl); });
    anmelden(QStringLiteral("menuZeugnTxtdruckA"), [gp, wahl] { BausteinListeBefehl(*gp, false, wahl); });

    // --- Batches and class lists ---
    const TextZeigen zeigen = [eltern](VlGlobal& gl, const QString& text) { PdfListeZeigen(gl, eltern, text); };
    // The end of a run of cards: its list, pupil by pupil.
    render::StapelListeFensterSetzen([eltern](VlGlobal&, const QString& titel, const render::Laufbericht& bericht) {
        LauflisteZeigen(titel, bericht, eltern);
    });
    const struct {
        const char* name;
        Stapel s;
    } stapel[] = {{"menuZeugnDruckenWE", Stapel::BlankoEinzelne},
                  {"menuZeugnDruckenWA", Stapel::BlankoAlle},
                  {"menuZeugnDruckenPDF_E", Stapel::PdfEinzelne},
                  {"menuZeugnDruckenPDF_A", Stapel::PdfAlle}};
    for (const auto& e : stapel) {
        const Stapel s = e.s;
        anmelden(QString::fromLatin1(e.name), [gp, s, zeigen] { ZeugnisStapelDrucken(*gp, s, MenueUmgebung{}, zeigen); });
    }
    for (const KlassenListenPunkt& e : KlassenListenPunkte) {
        const KlassenListe l = e.liste;
        anmelden(QString::fromLatin1(e.name), [gp, l, wahl] { KlassenListeDrucken(*gp, l, MenueUmgebung{}, wahl); });
    }
    anmelden(QStringLiteral("menuDrEinst"), [gp] {
        if (PclassGeschuetzt(gp->PrgPfad))
            msgBox(QStringLiteral("Datei Pclass ist schreibgeschützt.\r\nÄnderungen der Druckeinstellung sind nicht möglich."),
                   kTitel, MsgIcon::Warning);
        FensterAntwort antwort;
        fensterRegister().oeffnen(QStringLiteral("DrckEstg"), *gp, FensterAufruf{}, antwort);
    });

    // --- Data-file change and the about box ---
    const auto passwort = a.passwort;
    anmelden(QStringLiteral("menuDateiDW"), [gp, passwort, beenden] {
        const WechselErgebnis e =
            DatendateiWechselBefehl(*gp, passwort, [](VlGlobal& gl) { StartAbschluss(gl, StartFenster{}); });
        if (e == WechselErgebnis::Beenden)
            beenden();
    });
    anmelden(QStringLiteral("menuHilfeInfo"), [gp, eltern] { FrmInfoZeigen(gp->DatPfad, eltern); });

    // --- Windows of other parts that exist already ---
    FensterRegister& fenster = fensterRegister();
    // The module editor's "&Trenndatei" opens the dictionary editor of the layer above it.
    BmEd::trennEditor() = [](VlGlobal& gl, QWidget* w, const QStringList& woerter) { F_Trng::Zeigen(gl, w, woerter); };
    fenster.anmelden(QStringLiteral("BmEd"), [eltern](VlGlobal& gl, const FensterAufruf&) {
        BmEd::Zeigen(gl, eltern);
        return FensterAntwort{};
    });
    // The master-data editors; each returns false when its mask section is missing.
    auto stamm = [&fenster, eltern, beenden](const QString& name, std::function<bool(VlGlobal&, QWidget*)> zeigen) {
        fenster.anmelden(name, [eltern, beenden, zeigen](VlGlobal& gl, const FensterAufruf&) {
            if (!zeigen(gl, eltern))
                beenden();
            return FensterAntwort{};
        });
    };
    stamm(QStringLiteral("F_Schule"), [](VlGlobal& gl, QWidget* w) { return F_Schule::Zeigen(gl, w); });
    stamm(QStringLiteral("F_Klassen"), [](VlGlobal& gl, QWidget* w) { return KlassenBefehl(gl, w); });
    stamm(QStringLiteral("F_SchueP"), [](VlGlobal& gl, QWidget* w) { return SchuelerBefehl(gl, w); });
    stamm(QStringLiteral("FaecherForm"), [](VlGlobal& gl, QWidget* w) { return FaecherForm::Zeigen(gl, w); });
    stamm(QStringLiteral("SchlForm"), [](VlGlobal& gl, QWidget* w) {
        SchlForm::Zeigen(gl, w);
        return true;
    });
    stamm(QStringLiteral("FspStForm"), [](VlGlobal& gl, QWidget* w) { return FspStForm::Zeigen(gl, w); });
    stamm(QStringLiteral("ZgnFForm"), [](VlGlobal& gl, QWidget* w) { return ZgnFForm::Zeigen(gl, w); });
    stamm(QStringLiteral("FTexteForm"), [](VlGlobal& gl, QWidget* w) { return FTexteForm::Zeigen(gl, w); });
    // The pupil selection box of report entry: OK (1) hands the chosen pupil's position back.
    fenster.anmelden(FensterKlLstZ, [](VlGlobal& gl, const FensterAufruf& aufruf) {
        FensterAntwort antwort;
        antwort.abgebrochen = KlLstZ::Zeigen(gl, aufruf.werte.value(QStringLiteral("Caption")).toString()) != 1;
        return antwort;
    });
    // The editor window as a free editor on an empty document, discarded when it closes.
    fenster.anmelden(QStringLiteral("TxWord"), [eltern](VlGlobal& gl, const FensterAufruf&) {
        TxWord::ZeigeEditor(gl, eltern);
        return FensterAntwort{};
    });
    return namen;
}

} // namespace velto
