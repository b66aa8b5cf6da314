#include "render/ZeugnisAusgabe.h"
#include "editor/EditorZustand.h"
#include "reporttext/Stapeldruck.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/Ausgabe.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/OrdnerNamen.h"
#include "records/Dateinamen.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/Pfade.h"
#include "records/VlGlobal.h"
#include "render/Kartenordner.h"
#include "render/Laufbericht.h"
#include "render/Vorlagen.h"
#include "render/ZeugnisBemerkungen.h"
#include "render/ZeugnisDokument.h"
#include "reporttext/Leermarke.h"
#include "reporttext/Textwerk.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/journal/Journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace velto::render {

using textwerk::trim;

namespace {

void druckFehler(VlGlobal& g, const QString& grund)
{
    msgBox(QStringLiteral("Fehler beim Druck\r\n") + grund, QStringLiteral("Zeugnisdruck"), MsgIcon::Critical);
    g.zustand<Stapeldruck>().DruckLaeuft = 0;
}

// Whether the filled card may be output: one refused for the output (too long, too costly to
// draw) is refused for what the pupil's texts made of it, not for a fault of the printer or
// the disk. In a batch it is one card not made, named with the cause, and the run goes on;
// alone it is told as a failed print.
bool ausgabeErlaubt(ZeugnisKontext& k)
{
    const richtext::Result r = k.dok.dokument().pruefeAusgabe();
    if (r)
        return true;
    if (k.imStapel)
        k.abgelehnt = QString::fromUtf8("das Zeugnis kann nicht ausgegeben werden: ") + r.error;
    else
        druckFehler(k.g, r.error);
    return false;
}

// One line of the run's list: class and family name, then the call name and the place in the
// class list, which tell siblings of one family name apart.
void inPdfListe(VlGlobal& g, int druckPos, const QString& ordner = QString())
{
    const QString rufname = trim(g.AktSchueler.text(SchuelerSatz::RUFNAME));
    g.zustand<Stapeldruck>().PdfListe += trim(g.AktKlasse.text(KlassenSatz::K_NAME)) + QLatin1Char(' ')
                  + trim(g.AktSchueler.text(SchuelerSatz::FAMILIENNAME))
                  + (rufname.isEmpty() ? QString() : QStringLiteral(", ") + rufname)
                  + QStringLiteral(" (Platz %1)").arg(druckPos) + QStringLiteral("\r\n");
    g.zustand<Stapeldruck>().PdfOrdnerListe << ordner;
}

// Removes the marks the renderer adds to the texts it composes: the empty-field mark after a
// blank at the end (before a closing paragraph break), or as the whole text.
void markenEntfernen(richtext::TextFlow& f)
{
    const QString t = f.text();
    if (IstLeermarke(t)) {
        f.setText(QString());
        return;
    }
    int ende = int(t.size());
    while (ende > 0 && (t[ende - 1] == QLatin1Char('\n') || t[ende - 1] == QLatin1Char(' ')))
        --ende;
    const QString marke = LeermarkeAmEnde();
    if (t.left(ende).endsWith(marke))
        f.replaceRange(ende - int(marke.size()), int(marke.size()), QString());
}

// Plans the range of the card's body as the remark file in the write-back's change; an empty
// range plans its removal.
bool schreiben(const richtext::Document& karte, int start, int laenge, const QString& datei, DateiAustausch& aenderung,
               QString* fehler)
{
    richtext::Document d;
    if (laenge > 0) {
        const richtext::Result r = ladeRtf(d, rtfOf(karte, start, laenge));
        if (!r) {
            if (fehler)
                *fehler = r.error;
            return false;
        }
    }
    markenEntfernen(d.body());
    if (d.body().text().trimmed().isEmpty()) {
        if (AustauschPfadDa(datei))
            aenderung.entfernen(datei);
        return true;
    }
    aenderung.ersetzen(datei, rtfOf(d));
    return true;
}

} // namespace

QString PdfOrdner(const VlGlobal& g)
{
    return MitSchraegstrich(g.DatPfad) + PdfOrdnerName(g) + QLatin1Char('/');
}

QString PdfDatei(const VlGlobal& g, const QString& art, int druckPos)
{
    return PdfOrdner(g)
           + KartenDateiName(art, g.AktKlasse.text(KlassenSatz::K_NAME), druckPos,
                             g.AktSchueler.text(SchuelerSatz::FAMILIENNAME));
}

std::pair<int, int> Seitenbereich(int seiten, int seitenWahl)
{
    // A card of more than two pages prints whole; the page choice is for two-page cards.
    if (seiten == 2 && seitenWahl == 1)
        return {1, 1};
    if (seiten == 2 && seitenWahl == 2)
        return {2, 2};
    return {1, std::max(1, seiten)};
}

namespace {

// What a card folder's run has to tell when no one collects it: in a message.
void notizenZeigen(const QList<KartenNotiz>& notizen)
{
    QStringList zeilen;
    for (const KartenNotiz& n : notizen)
        zeilen << (n.fuer ? KartenSchuelerName(*n.fuer) : Laufbericht::unvermerktName()) + QStringLiteral(": ")
                      + n.text;
    if (!zeilen.isEmpty())
        msgBox(zeilen.join(QStringLiteral("\r\n")), QStringLiteral("Zeugnis"), MsgIcon::Information);
}

} // namespace

bool PdfAusgeben(ZeugnisKontext& k, KartenordnerLauf* lauf)
{
    VlGlobal& g = k.g;
    if (!ausgabeErlaubt(k))
        return false;
    // The folder below the data folder, never through a link: one there refuses every card
    // of the class, and the run stops with it named.
    const AusgabeOrdner ordner = AusgabeOrdner::oeffnen(g.DatPfad, PdfOrdnerName(g), true);
    if (!ordner) {
        druckFehler(g, ordner.fehler());
        return false;
    }
    const QString name = QFileInfo(PdfDatei(g, k.teil(1), k.druckPos)).fileName();
    // A link or folder at the card's own name is the place of this pupil's card alone.
    if (const QString besetzt = ordner.platzBesetzt(name, QStringLiteral("geschrieben")); !besetzt.isEmpty()) {
        if (k.imStapel)
            k.abgelehnt = besetzt.left(1).toLower() + besetzt.mid(1); // after "kein Zeugnis – "
        else
            druckFehler(g, besetzt);
        return false;
    }
    // The card records whom it is made for, which its name cannot tell for sure.
    const QByteArray pdf = richtext::pdfOf(
        k.dok.dokument(), {{QByteArray(KartenVermerkName), KartenVermerk(KartenSchuelerAus(g.AktSchueler))}});
    QString fehler;
    if (!pdf.isEmpty()) {
        // An older card of another pupil at its name goes aside first; one that cannot is
        // never written over, and the card is not made.
        std::optional<KartenordnerLauf> eigener;
        KartenordnerLauf& l = lauf ? *lauf : eigener.emplace();
        QString besetzt;
        const bool frei = l.platzMachen(g, k.druckPos, name, &besetzt);
        if (eigener)
            notizenZeigen(eigener->laufEnde());
        if (!frei) {
            if (k.imStapel)
                k.abgelehnt = besetzt;
            else
                druckFehler(g, besetzt.left(1).toUpper() + besetzt.mid(1));
            return false;
        }
    }
    if (pdf.isEmpty() || !ordner.schreiben(name, pdf, &fehler)) {
        druckFehler(g, pdf.isEmpty() ? QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(name) : fehler);
        return false;
    }
    inPdfListe(g, k.druckPos, PdfOrdner(g));
    return true;
}

bool FormularDrucken(ZeugnisKontext& k, const DruckAuftrag& a)
{
    VlGlobal& g = k.g;
    if (!ausgabeErlaubt(k))
        return false;
    richtext::Document& d = k.dok.dokument();
    const auto [von, bis] = Seitenbereich(d.SeitenZahl(), a.seitenWahl);
    const bool duplex = a.duplex && bis > von;
    richtext::Result r;
    if (a.drucker) {
        r = a.drucker(d, von, bis, duplex);
    } else {
        r = richtext::Result::failure(QStringLiteral("Kein Drucker eingerichtet."));
    }
    if (!r) {
        druckFehler(g, r.error);
        return false;
    }
    inPdfListe(g, k.druckPos);
    return true;
}

bool BemerkungenZurueckschreiben(ZeugnisKontext& k, bool eigeneBem, bool selberErstellen, QString* fehler,
                                 Dateizugriff* fs)
{
    const QString name = trim(k.g.AktSchueler.text(SchuelerSatz::FAMILIENNAME)) + QLatin1Char(' ')
        + trim(k.g.AktSchueler.text(SchuelerSatz::RUFNAME));
    DateiAustausch aenderung(fs, QStringLiteral("Bemerkungen von %1 aus der Vorschau speichern").arg(name));
    aenderung.setOrdner(k.g.DatPfad);
    const richtext::Document& karte = k.dok.dokument();
    const richtext::TextFlow& f = karte.body();
    const bool bloecke = k.wahl.dreiBemerkBloecke;
    const bool rs = bloecke && k.Schulart == QLatin1String("RS");
    const int letzter = std::min(k.LetzterZellIndex, int(k.Zellen.size()) - 1);
    for (int i = 0; i <= letzter; ++i) {
        const ZellOrt& z = k.Zellen[size_t(i)];
        if (!z.platziert())
            continue;
        // The cell by its own table: tables the user put in or took out before it leave it
        // where it is. Text modules and computed lines are rebuilt by every rendering: only own
        // text goes back.
        const Zellbereich zelle = ZellBereich(f, z);
        if (!zelle.da())
            continue;
        const int start = zelle.anfang;
        const int laenge = zelle.laenge;
        if (rs && i == 0) {
            // Upper and lower remark share the cell; the mark set between them has moved
            // with the edits and splits the text again.
            const int grenze = k.RSGrenze ? f.FeldAnfang(k.RSGrenze) - 1 : -1;
            if (grenze < start || grenze > start + laenge) {
                k.hinweise << QStringLiteral("Die Grenze zwischen oberer und unterer Bemerkung ist nicht mehr zu finden; "
                                             "die Bemerkungen werden nicht zurückgeschrieben.");
                continue;
            }
            int obenLaenge = grenze - start;
            if (obenLaenge > 0 && f.text().at(grenze - 1) == QLatin1Char('\n'))
                --obenLaenge;
            if (eigeneBem && !schreiben(karte, start, obenLaenge, Bemerkungsdatei(k, 1), aenderung, fehler))
                return false;
            if (selberErstellen
                && !schreiben(karte, grenze, start + laenge - grenze, Bemerkungsdatei(k, 0), aenderung, fehler))
                return false;
            continue;
        }
        if (bloecke && ((i == 1 && !eigeneBem) || (i == 0 && !selberErstellen)))
            continue;
        if (!schreiben(karte, start, laenge, Bemerkungsdatei(k, i), aenderung, fehler))
            return false;
    }
    if (aenderung.ziele().isEmpty())
        return true;
    // Every remark file of the card as one change, under the data set's write lock.
    const Schreibsperre sperre(k.g);
    if (!sperre) {
        if (fehler)
            *fehler = QStringLiteral("Der Datenbestand ist von einem anderen Programm gesperrt.");
        return false;
    }
    if (!aenderung.ausfuehren(fehler))
        return false;
    aenderung.abschliessen();
    return true;
}

bool VorschauZeigen(ZeugnisKontext& k, const DruckAuftrag& a)
{
    VlGlobal& g = k.g;
    g.zustand<EditorZustand>().TxGeaendert = 0;
    if (!a.vorschau) {
        msgBox(QStringLiteral("Keine Vorschau eingerichtet."), QStringLiteral("Zeugnisdruck"), MsgIcon::Critical);
        return false;
    }
    if (a.vorschau(k.dok, k.druckPos) != -1)
        return true;
    QString fehler;
    // The card's notes were told before the preview; what the write-back finds is told now.
    const qsizetype gezeigt = k.hinweise.size();
    const bool ok = BemerkungenZurueckschreiben(k, a.eigeneBem, a.selberErstellen, &fehler);
    HinweiseZeigen(k.hinweise.mid(gezeigt));
    if (!ok) {
        msgBox(QStringLiteral("Die Bemerkungen konnten nicht gespeichert werden.\r\n") + fehler,
               QStringLiteral("Zeugnisdruck"), MsgIcon::Critical);
        return false;
    }
    return true;
}

ZeugnisSchritte SchritteFuer(const DruckAuftrag& a)
{
    ZeugnisSchritte s;
    s.hinweisSammlung = a.hinweisSammlung;
    s.nichtErstellt = a.nichtErstellt;
    s.bemerkungen = [a](ZeugnisKontext& k, qint16& abbruch) {
        k.SeitenWahl = a.seitenWahl;
        return Bemerkungen(k, abbruch);
    };
    s.ausgabe = [a](ZeugnisKontext& k, qint16&) {
        switch (k.modus) {
        case 1:
            return VorschauZeigen(k, a);
        case 2:
            return PdfAusgeben(k, a.kartenordner);
        default:
            return FormularDrucken(k, a);
        }
    };
    return s;
}

namespace {

// After a PDF job: the pupil's other cards and his older card under the name of one not made
// go aside (KartenordnerLauf), for whoever collects the class's folder would print them with
// outdated grades. What became of each is told beside his refusal if he has one, else among
// the run's notes; the sentences are given back for the run's list.
QList<KartenNotiz> aeltereKartenBeiseite(VlGlobal& g, qint16 druckPos, KartenordnerLauf& lauf, const DruckAuftrag& a,
                                         qsizetype meldungenVorher, bool erledigt)
{
    const QString gemacht = erledigt ? QFileInfo(PdfDatei(g, g.ZeugnisTeile[1], druckPos)).fileName() : QString();
    const bool eigeneZeile = !erledigt && a.nichtErstellt && a.nichtErstellt->size() > meldungenVorher;
    // A refusal that names the link at the card's own place has told it already.
    const QString platz = QDir::toNativeSeparators(PdfDatei(g, g.ZeugnisTeile[1], druckPos));
    const bool platzGenannt = eigeneZeile && a.nichtErstellt->last().contains(platz);
    QList<KartenNotiz> notizen;
    QStringList texte;
    for (const KartenNotiz& n : lauf.schuelerFertig(g, druckPos, gemacht))
        if (!platzGenannt || !n.text.contains(platz)) {
            notizen << n;
            texte << n.text;
        }
    if (texte.isEmpty())
        return notizen;
    const QString hinweis = QLatin1Char(' ') + texte.join(QLatin1Char(' '));
    if (eigeneZeile) {
        a.nichtErstellt->last() += hinweis;
    } else if (!erledigt && a.nichtErstellt) {
        *a.nichtErstellt << SchuelerBezeichnung(g) + QString::fromUtf8(": kein neues Zeugnis erstellt.") + hinweis;
    } else if (erledigt && a.hinweisSammlung) {
        *a.hinweisSammlung << SchuelerBezeichnung(g) + QStringLiteral(":") + hinweis;
    } else {
        msgBox(SchuelerBezeichnung(g) + QStringLiteral(":") + hinweis, QStringLiteral("Zeugnis"),
               erledigt ? MsgIcon::Information : MsgIcon::Warning);
    }
    return notizen;
}

// The texts a list gained since `vorher`, each without the pupil's name in front.
QStringList ohneName(const QStringList* liste, qsizetype vorher, const QString& wer)
{
    QStringList out;
    if (!liste)
        return out;
    for (qsizetype i = vorher; i < liste->size(); ++i) {
        QString t = liste->at(i);
        if (t.startsWith(wer))
            t = t.mid(wer.size()).trimmed();
        out << t;
    }
    return out;
}

} // namespace

ZeugnisJobErgebnis ZeugnisJob(VlGlobal& g, int modus, qint16 druckPos, const DruckAuftrag& a)
{
    // A program folder whose template table or settings cannot serve stops the card (and the
    // run) with the one message that names the file, before anything of the card is begun
    // (his older cards stay where they are) and before any step could refuse it for what the
    // damaged file makes of it. A run asks once.
    if (qint16 abbruch = 0; !ProgrammdateienDienen(g, abbruch, ProgrammdateienFuer::Zeugnisse)) {
        ZeugnisJobErgebnis e;
        e.abbruch = abbruch;
        return e;
    }
    // A card printed or written reads the data folder once (within a class run, the run's
    // reading); the preview, which stays open while the user works in it, reads as it goes.
    std::optional<OrdnerIndexKlammer> ordnerIndex;
    // It opens each record file once for what it looks up in it.
    std::optional<SatzDateienKlammer> satzDateien;
    if (modus != 1) {
        ordnerIndex.emplace();
        satzDateien.emplace();
    }
    ZeugnisJobErgebnis e;
    SpeicherDokument dok;
    // A job without a run's card folders is a run of its own.
    KartenordnerLauf eigener;
    DruckAuftrag auftrag = a;
    if (!auftrag.kartenordner)
        auftrag.kartenordner = &eigener;
    const ZeugnisSchritte s = SchritteFuer(auftrag);
    bool ausgegeben = false;
    ZeugnisSchritte mit = s;
    mit.ausgabe = [&](ZeugnisKontext& k, qint16& abbruch) { return ausgegeben = s.ausgabe(k, abbruch); };
    const qsizetype meldungen = a.nichtErstellt ? a.nichtErstellt->size() : 0;
    const qsizetype hinweise = a.hinweisSammlung ? a.hinweisSammlung->size() : 0;
    e.status = ZeugnisDrucken(g, modus, druckPos, e.abbruch, dok, mit);
    e.erledigt = e.status == ZeugnisStatus::Gefuellt && ausgegeben && modus != 1;
    const QString wer = SchuelerBezeichnung(g) + QLatin1Char(':');
    // Why his card was not made, before what became of his older cards is added to it.
    const QStringList abgelehnt = ohneName(a.nichtErstellt, meldungen, wer);
    QList<KartenNotiz> aeltere;
    if (modus == 2)
        aeltere = aeltereKartenBeiseite(g, druckPos, *auftrag.kartenordner, a, meldungen, e.erledigt);
    if (!a.kartenordner)
        notizenZeigen(eigener.laufEnde());
    if (a.laufbericht) {
        LaufZeile z;
        z.schueler = SchuelerBezeichnung(g);
        z.wer = KartenSchuelerAus(g.AktSchueler);
        z.imLauf = true;
        z.erstellt = e.erledigt;
        if (e.erledigt)
            z.zeugnis = modus == 2 ? QStringLiteral("Zeugnis %1 erstellt.")
                                         .arg(QFileInfo(PdfDatei(g, g.ZeugnisTeile[1], druckPos)).fileName())
                                   : QStringLiteral("Zeugnis gedruckt.");
        else if (!abgelehnt.isEmpty())
            z.zeugnis = abgelehnt.join(QLatin1Char(' '));
        else if (e.status == ZeugnisStatus::Gefuellt && modus == 1)
            z.zeugnis = QStringLiteral("Zeugnis angezeigt.");
        else
            z.zeugnis = QString::fromUtf8("kein Zeugnis erstellt.");
        // The notes of his card, but for what became of his older cards, which has its column.
        for (const QString& h : ohneName(a.hinweisSammlung, hinweise, wer)) {
            QString rest = h;
            for (const KartenNotiz& n : std::as_const(aeltere))
                rest.replace(n.text, QString());
            if (!rest.trimmed().isEmpty())
                z.hinweise << rest.trimmed();
        }
        for (const KartenNotiz& n : std::as_const(aeltere)) {
            z.aeltere << n.text;
            z.verschoben += n.verschoben;
            z.geblieben += n.geblieben;
        }
        a.laufbericht->zeilen << z;
    }
    return e;
}

} // namespace velto::render
