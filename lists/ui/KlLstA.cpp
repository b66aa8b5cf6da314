#include "lists/ui/KlLstA.h"
#include "platform/ui/Knopf.h"
#include "reporttext/Stapeldruck.h"

#include "editor/ui/Druckdienst.h"
#include "editor/ui/TxWord.h"
#include "lists/BemerkDokument.h"
#include "lists/Klassenlauf.h"
#include "platform/richtext/Drucken.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/ui/TextControl.h"
#include "lists/ui/Begabtf.h"
#include "lists/ui/DrckEstg.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/printer/LinePrinter.h"
#include "platform/printer/QtLinePrinter.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/Zeilenausgabe.h"
#include "reporttext/Formular.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace velto {

namespace {

// The list controls as the class and pupil lists fill them.
class ListenAdapter : public ListenZiel {
public:
    explicit ListenAdapter(QListWidget* l) : m_l(l) {}
    void leeren() override { m_l->clear(); }
    void hinzufuegen(const QString& zeile) override { m_l->addItem(zeile); }
    int anzahl() const override { return m_l->count(); }
    void auswaehlen(int zeile) override { m_l->setCurrentRow(zeile, QItemSelectionModel::NoUpdate); }

private:
    QListWidget* m_l;
};

// The class remark document: built per class, then shown in the editor window (the run
// ends there) or printed as a print job of its own.
class BemerkJob : public KlassenJob {
public:
    BemerkJob(QWidget* eltern, const std::function<void(VlGlobal&, richtext::Document&)>& zeigen)
        : m_eltern(eltern), m_zeigen(zeigen)
    {
    }
    QString ungeeignet(const VlGlobal& g, QString& titel) const override
    {
        if (g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE) > 4)
            return QString();
        titel = QStringLiteral("Druck der Bemerkungen");
        return QString::fromUtf8("Nicht geeignet für 1./2./3./4. Jahrgangsstufe!");
    }
    bool schueler(VlGlobal& g, bool& erster, bool alle, qint16 druckPos, qint16& abbruch) override
    {
        if (!alle)
            return true;
        m_dok.BemerkNachWord(g, druckPos, erster, abbruch);
        m_begonnen = m_begonnen || !erster;
        return true;
    }
    bool klassenende(VlGlobal& g, qint16& abbruch) override
    {
        if (!m_begonnen || abbruch != 0)
            return true;
        m_begonnen = false;
        if (AusgabeZustand(g).AusgabeGeraet[1] == EinheitBildschirm) {
            if (m_zeigen) {
                m_zeigen(g, m_dok.dokument());
            } else {
                TxWord& w = TxWord::laden(g, m_eltern);
                // With its page, so that a print from the window keeps the template's margins.
                w.TXTextControl1->dokument().takeContent(m_dok.dokument(), true);
                w.exec();
                TxWord::entladen();
            }
            m_beendet = true;
            return true;
        }
        if (AusgabeZustand(g).AusgabeGeraet[1] == EinheitDrucker) {
            const QString pdf = printer().pdfOutput();
            if (!pdf.isEmpty()) {
                // No printer: every class of the run into the one PDF file that stands in.
                if (!m_pdf || m_pdf->pfad() != pdf)
                    m_pdf = std::make_unique<richtext::PdfSammlung>(pdf);
                if (!m_pdf->anhaengen(m_dok.dokument())) {
                    msgBox(QStringLiteral("Fehler beim Druck\r\n") + QDir::toNativeSeparators(pdf),
                           QStringLiteral("Druck der Bemerkungen"), MsgIcon::Critical);
                    return false;
                }
                return true;
            }
            QPrinter p;
            if (!ProgrammDrucker().isEmpty())
                p.setPrinterName(ProgrammDrucker());
            if (!richtext::drucke(m_dok.dokument(), p)) {
                msgBox(QStringLiteral("Fehler beim Druck"), QStringLiteral("Druck der Bemerkungen"), MsgIcon::Critical);
                return false;
            }
        }
        return true;
    }
    void laufende(VlGlobal& g) override
    {
        if (m_pdf && m_pdf->beenden())
            AusgabeZustand(g).PdfGeschrieben = true;
        else if (m_pdf && !m_pdf->fehler().isEmpty())
            msgBox(QStringLiteral("Fehler beim Druck\r\n") + m_pdf->fehler(), QStringLiteral("Druck der Bemerkungen"),
                   MsgIcon::Critical);
    }
    bool beendet() const override { return m_beendet; }
    BemerkDokument& dokument() { return m_dok; }

private:
    QWidget* m_eltern;
    std::function<void(VlGlobal&, richtext::Document&)> m_zeigen;
    BemerkDokument m_dok;
    std::unique_ptr<richtext::PdfSammlung> m_pdf;
    bool m_begonnen = false;
    bool m_beendet = false;
};

// A run's progress in the window. The run reports its stand before each pupil, then the
// pupil's line, then the line after him; the window shows the latest of them and lets its
// events through (a click on "&Abbrechen" among them) at the first pupil and then at most
// every KlLstA::kAnzeigeAbstandMs, so a fast job (a card to PDF) does not wait for the
// window to be drawn after every pupil. It shows them at a pupil's line: the line after a
// pupil gives way to the next pupil's at once, so the pupil being worked on is what stays.
class LaufAnzeige {
public:
    LaufAnzeige(QLabel* label, QProgressBar* balken) : m_label(label), m_balken(balken) {}
    void stand(int erledigt, int gesamt)
    {
        m_erledigt = erledigt;
        m_gesamt = qMax(1, gesamt);
        m_schuelerFolgt = true;
        // All done: shown before the run's closing steps, whose messages stand over the window.
        if (erledigt >= gesamt)
            nachtragen();
    }
    void zeile(const QString& z)
    {
        m_zeile = z;
        if (!std::exchange(m_schuelerFolgt, false) || (m_uhr.isValid() && m_uhr.elapsed() < KlLstA::kAnzeigeAbstandMs))
            return;
        nachtragen();
        QApplication::processEvents();
        m_uhr.start(); // from the end of the showing: what drawing costs is not taken from the run
    }
    // The latest line and stand shown, without events: at the end of the run.
    void nachtragen()
    {
        if (m_label)
            m_label->setText(m_zeile);
        if (m_balken && m_gesamt > 0) {
            m_balken->setRange(0, m_gesamt);
            m_balken->setValue(m_erledigt);
        }
    }

private:
    QPointer<QLabel> m_label;
    QPointer<QProgressBar> m_balken;
    QString m_zeile;
    int m_erledigt = 0, m_gesamt = 0;
    bool m_schuelerFolgt = false;
    QElapsedTimer m_uhr;
};

} // namespace

KlLstA::KlLstA(VlGlobal& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setObjectName(QStringLiteral("KlLstA"));
    setWindowTitle(QStringLiteral("Klassenauswahl"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Klassen"), this), 0, 0);
    grid->addWidget(new QLabel(QString::fromUtf8("Beginn bei Schüler"), this), 0, 1);
    List1 = new QListWidget(this);
    List2 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List2->setObjectName(QStringLiteral("List2"));
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(List1, 1, 0, 3, 1);
    grid->addWidget(List2, 1, 1, 3, 1);
    auto* knoepfe = new QVBoxLayout;
    Command1 = DialogKnopf(this, QStringLiteral("&Drucken"), QStringLiteral("Command1"), Eingabetaste::Nie, knoepfe);
    Command2 = DialogKnopf(this, QStringLiteral("&Abbrechen"), QStringLiteral("Command2"), Eingabetaste::Nie, knoepfe);
    Command3 = DialogKnopf(this, QStringLiteral("&Schriftart"), QStringLiteral("Command3"), Eingabetaste::Nie, knoepfe);
    Command3->hide();
    knoepfe->addStretch();
    grid->addLayout(knoepfe, 1, 2);

    Frame2 = new QGroupBox(QStringLiteral("Seitenauswahl"), this);
    auto* f2 = new QVBoxLayout(Frame2);
    Option1 = new QRadioButton(QStringLiteral("nur Seite1"), Frame2);
    Option2 = new QRadioButton(QStringLiteral("nur Seite2"), Frame2);
    Option3 = new QRadioButton(QStringLiteral("beide Seiten nacheinander"), Frame2);
    Option3->setChecked(true);
    Check2 = new QCheckBox(QStringLiteral("Duplexdrucker verwenden"), Frame2);
    for (QWidget* w : {static_cast<QWidget*>(Option1), static_cast<QWidget*>(Option2),
                       static_cast<QWidget*>(Option3), static_cast<QWidget*>(Check2)})
        f2->addWidget(w);
    grid->addWidget(Frame2, 2, 2);

    Frame1 = new QGroupBox(this);
    auto* f1 = new QVBoxLayout(Frame1);
    Check1 = new QCheckBox(QStringLiteral("Zweitschrift"), Frame1);
    Label4 = new QLabel(Frame1);
    f1->addWidget(Check1);
    f1->addWidget(Label4);
    Frame1->hide();
    grid->addWidget(Frame1, 3, 2);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    grid->addWidget(Label3, 4, 0, 1, 3);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    grid->addWidget(ProgressBar1, 5, 0, 1, 3);

    ListenAdapter klassen(List1);
    KlassenInListe(m_g, klassen);
    connect(List1, &QListWidget::itemSelectionChanged, this, &KlLstA::klasseGewaehlt);
    connect(Check1, &QCheckBox::toggled, this, [this](bool an) { Label4->setText(an ? Zweitschrift(m_g) : QString()); });
    connect(Command1, &QPushButton::clicked, this, &KlLstA::drucken);
    connect(Command2, &QPushButton::clicked, this, &KlLstA::abbrechen);
}

void KlLstA::einrichten(const FensterAufruf& aufruf)
{
    const auto& w = aufruf.werte;
    Etik = w.value(QStringLiteral("Etik"), Etik).toInt();
    AlleSchueler = w.value(QStringLiteral("AlleSchueler"), AlleSchueler).toInt();
    if (w.contains(QStringLiteral("Command1.Caption")))
        Command1->setText(w.value(QStringLiteral("Command1.Caption")).toString());
    if (w.contains(QStringLiteral("Caption")))
        setWindowTitle(w.value(QStringLiteral("Caption")).toString());
    if (w.contains(QStringLiteral("Frame1.Visible")))
        Frame1->setVisible(w.value(QStringLiteral("Frame1.Visible")).toBool());
    if (w.contains(QStringLiteral("Frame2.Visible")))
        Frame2->setVisible(w.value(QStringLiteral("Frame2.Visible")).toBool());
    if (w.contains(QStringLiteral("Command3.Visible")))
        Command3->setVisible(w.value(QStringLiteral("Command3.Visible")).toBool());
}

void KlLstA::klasseGewaehlt()
{
    if (List1->count() == 0)
        return;
    int erste = -1;
    for (int i = 0; i < List1->count(); ++i) {
        if (List1->item(i)->isSelected()) {
            erste = i;
            break;
        }
    }
    if (erste < 0) {
        List2->clear();
        msgBox(QString::fromUtf8("Keine Klassen ausgewählt!"), QStringLiteral("Klassenauswahl"), MsgIcon::Critical);
        return;
    }
    ListenAdapter schueler(List2);
    SchuelerInListe(m_g, erste + 1, schueler);
}

void KlLstA::drucken()
{
    if (m_laeuft || List1->count() == 0)
        return;
    if (List2->count() == 0) {
        msgBox(QString::fromUtf8("Kein Schüler ausgewählt!"), QStringLiteral("Zeugnis"), MsgIcon::None);
        return;
    }
    LaufAuswahl a;
    a.modus = AlleSchueler;
    QStringList klassen;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected()) {
            a.klassen << i + 1;
            klassen << List1->item(i)->text();
        }
    // Without a printer the blank forms of the run go into one PDF file, asked for once
    // before the run; declined, nothing runs and the window stays open.
    std::shared_ptr<richtext::PdfSammlung> formularPdf;
    if (KlassenJobNr(Etik) == KlassenJobNr::Blanko && !klassen.isEmpty()) {
        const std::shared_ptr<QPrinter> drucker = neuerDrucker();
        if (drucker && keinDrucker(*drucker)) {
            const QString pfad = PdfStattDruckerErfragen(LaufDateiname(QStringLiteral("Zeugnisse"), klassen));
            if (pfad.isEmpty())
                return;
            formularPdf = std::make_shared<richtext::PdfSammlung>(pfad);
        }
    }
    // Duplex is taken when the run starts; the duplicate mark and the page choice as they are
    // at each pupil.
    const bool duplex = Check2->isChecked();
    QPointer<KlLstA> fenster(this);
    AuftragQuelle auftrag = [fenster, duplex, formularPdf](VlGlobal& g) {
        render::DruckAuftrag a = fenster ? fenster->druckAuftrag() : render::DruckAuftrag{};
        a.duplex = duplex;
        if (formularPdf)
            a.drucker = [formularPdf](richtext::Document& karte, int von, int bis, bool) {
                richtext::PrintOptions seiten;
                seiten.fromPage = von;
                seiten.toPage = bis;
                return formularPdf->anhaengen(karte, seiten);
            };
        if (fenster)
            g.zustand<Stapeldruck>().AlsZweitschrift = fenster->Check1->isChecked() ? -1 : 0;
        return a;
    };
    std::unique_ptr<KlassenJob> job = KlassenJobNr(Etik) == KlassenJobNr::Bemerkungen
        ? std::make_unique<BemerkJob>(this, bemerkungenZeigen)
        : JobFuer(KlassenJobNr(Etik), kartenDienst(), std::move(auftrag));
    if (!job) {
        msgBox(NichtVerfuegbarMeldung(), QStringLiteral("Klassenauswahl"), MsgIcon::Information);
        return;
    }
    a.startSchueler = qMax(0, List2->currentRow()) + 1;
    for (int i = 0; i < List2->count(); ++i)
        if (List2->item(i)->isSelected())
            a.schueler << i + 1;
    m_g.zustand<Stapeldruck>().AlsZweitschrift = Check1->isChecked() ? -1 : 0;
    // A class the job does not suit is refused before any file is asked for, as the run would
    // refuse it at its first pupil.
    QString titel;
    const QString verweigert = ErsterVerweigert(m_g, a, *job, titel);
    if (!verweigert.isEmpty()) {
        msgBox(verweigert, titel, MsgIcon::Critical);
        AusgabeAbschliessen(m_g);
        m_abbruch = -1;
        hide();
        done(QDialog::Rejected);
        return;
    }
    // Without a printer the lists, labels and remark documents of the run go into one PDF
    // file, asked for once before the run; declined, nothing runs and the window stays open.
    if (!a.klassen.isEmpty() && a.modus == 1 && !ListenAuftrag(Etik).isEmpty()) {
        if (!PdfStattDrucker(m_g, LaufDateiname(ListenAuftrag(Etik), klassen), KlassenJobNr(Etik) == KlassenJobNr::Etiketten)) {
            AusgabeAbschliessen(m_g);
            return;
        }
    }
    const qsizetype pdfVorher = m_g.zustand<Stapeldruck>().PdfOrdnerListe.size();

    m_laeuft = true;
    m_stopp = false;
    List1->setEnabled(false);
    List2->setEnabled(false);
    Command1->setEnabled(false);
    QPointer<KlLstA> selbst(this);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    LaufAnzeige anzeige(Label3, ProgressBar1);
    const LaufEnde ende = KlassenLauf(
        m_g, a, *job, m_abbruch,
        [selbst, &anzeige](const QString& zeile) {
            if (!selbst)
                return false;
            // Keeps the window drawn and lets "&Abbrechen" stop a long run.
            anzeige.zeile(zeile);
            return selbst && !selbst->m_stopp;
        },
        [&anzeige](int erledigt, int gesamt) { anzeige.stand(erledigt, gesamt); });
    if (formularPdf && formularPdf->beenden())
        PdfStattDruckerNennen(formularPdf->pfad());
    else if (formularPdf && !formularPdf->fehler().isEmpty())
        msgBox(QStringLiteral("Fehler beim Druck\r\n") + formularPdf->fehler(), QStringLiteral("Zeugnisdruck"),
               MsgIcon::Critical);
    if (!selbst)
        return;
    anzeige.nachtragen();
    ProgressBar1->hide();
    m_laeuft = false;
    List1->setEnabled(true);
    List2->setEnabled(true);
    Command1->setEnabled(true);
    if (ende == LaufEnde::Offen)
        return;
    // A finished run of cards into PDF files stays in the window with where they went; the
    // next run, or "&Abbrechen", follows from there.
    if (ende == LaufEnde::Fertig && KlassenJobNr(Etik) == KlassenJobNr::Pdf) {
        Label3->setText(PdfLaufText(m_g.zustand<Stapeldruck>().PdfOrdnerListe.mid(pdfVorher)));
        return;
    }
    Label3->clear();
    hide();
    done(ende == LaufEnde::Fertig ? QDialog::Accepted : QDialog::Rejected);
}

render::DruckAuftrag KlLstA::druckAuftrag() const
{
    render::DruckAuftrag a;
    a.seitenWahl = Option3->isChecked() ? 0 : Option1->isChecked() ? 1 : Option2->isChecked() ? 2 : 0;
    a.duplex = Check2->isChecked();
    return a;
}

void KlLstA::abbrechen()
{
    if (m_laeuft) {
        m_stopp = true;
        return;
    }
    AusgabeAbschliessen(m_g);
    m_abbruch = -1;
    QDialog::reject();
}

void KlLstA::reject()
{
    // Escape and the close box leave as "Abbrechen" does.
    abbrechen();
}

FensterAntwort KlLstA::Zeigen(VlGlobal& g, const FensterAufruf& aufruf, QWidget* parent)
{
    KlLstA w(g, parent);
    w.einrichten(aufruf);
    w.exec();
    FensterAntwort antwort;
    antwort.abgebrochen = w.m_abbruch == -1;
    return antwort;
}

void ListenFensterAnmelden(FensterRegister& r, QWidget* eltern)
{
    QPointer<QWidget> e(eltern);
    r.anmelden(QStringLiteral("KlLstA"),
               [e](VlGlobal& g, const FensterAufruf& aufruf) { return KlLstA::Zeigen(g, aufruf, e); });
    r.anmelden(QStringLiteral("DrckEstg"), [e](VlGlobal& g, const FensterAufruf&) {
        DrckEstg::Zeigen(g, e);
        return FensterAntwort{};
    });
    r.anmelden(QStringLiteral("Begabtf"), [e](VlGlobal& g, const FensterAufruf&) {
        Begabtf::Zeigen(g, e);
        return FensterAntwort{};
    });
}

} // namespace velto
