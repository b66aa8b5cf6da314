#include "render/ZeugnisDrucken.h"
#include "platform/journal/Ausgabe.h"
#include "platform/journal/OrdnerNamen.h"

#include "editor/EditorZustand.h"
#include "editor/Silbentrennung.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/journal/DateiLesen.h"
#include "records/Dateinamen.h"
#include "records/DateiOeffnen.h"
#include "records/dienste/DruckEinst.h"
#include "records/dienste/LadeDaten.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "platform/richtext/Formats.h"
#include "platform/richtext/PlainText.h"
#include "render/Fachzeilen.h"
#include "render/Laufbericht.h"
#include "render/Vorlagen.h"
#include "render/ZeugnisBemerkungen.h"
#include "render/Zeugnistexte.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/Leermarke.h"
#include "platform/richtext/DocumentFiles.h"
#include "reporttext/Nachschlagen.h"
#include "reporttext/Noten.h"
#include "reporttext/Textwerk.h"
#include "reporttext/Zeilen.h"

#include <QDateTime>
#include <cerrno>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <atomic>
#include <optional>

namespace velto::render {

using textwerk::rtrim;
using textwerk::trim;

// ---------------------------------------------------------------- marks

namespace {

// A remark place is the whole text of its cell: "ObereBem", "UntereBem", "DritteBem" or "B"
// and a number.
bool istBemerkPlatz(QStringView zelle)
{
    if (zelle == QLatin1String("ObereBem") || zelle == QLatin1String("UntereBem") || zelle == QLatin1String("DritteBem"))
        return true;
    if (zelle.size() < 2 || zelle.front() != u'B')
        return false;
    for (const QChar c : zelle.mid(1))
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The card's remark places, in document order.
QList<TextZelle> bemerkPlaetze(const richtext::TextFlow& f)
{
    return ZellenMitText(f, [](const QString& text) { return istBemerkPlatz(text); });
}

} // namespace

bool ZeugnisKontext::TextMarkeSetzen(const QString& name, const QString& text)
{
    if (!m_werte.contains(name))
        m_werte.insert(name, text);
    if (const auto it = m_markenNachName.find(name); it != m_markenNachName.end()) {
        richtext::TextFlow& f = dok.dokument().body();
        // A field that no longer holds its name went with the text around it (a remark cell).
        while (!it->isEmpty()) {
            const int id = it->takeFirst();
            if (f.FeldText(id) == name && f.setFeldText(id, text)) {
                m_gesetzt.insert(id);
                break;
            }
        }
    }
    if (const auto k = m_kopfMarken.find(name); k != m_kopfMarken.end() && !k->isEmpty()) {
        const auto [art, id] = k->takeFirst();
        dok.dokument().kopfFuss(art)->setFeldText(id, text);
    }
    return true;
}

void ZeugnisKontext::MarkenMerken()
{
    m_gesetzt.clear();
    m_marken.clear();
    m_werte.clear();
    m_markenNachName.clear();
    const richtext::TextFlow& f = dok.dokument().body();
    for (const richtext::TextFlow::FieldSpan& s : f.fields()) {
        m_marken.insert(s.id);
        m_markenNachName[f.textRange(s.start, s.length)].append(s.id);
    }
    m_kopfMarken.clear();
    m_kopfArten.clear();
    const richtext::Document& d = dok.dokument();
    for (const int art : {richtext::kopffuss::Kopf, richtext::kopffuss::KopfErsteSeite, richtext::kopffuss::Fuss,
                          richtext::kopffuss::FussErsteSeite}) {
        const richtext::TextFlow* kopf = (d.KopfFussArten() & art) ? d.kopfFuss(art) : nullptr;
        if (!kopf)
            continue;
        for (const richtext::TextFlow::FieldSpan& s : kopf->fields()) {
            m_kopfMarken[kopf->textRange(s.start, s.length)].append({art, s.id});
            m_kopfArten.insert(art);
        }
    }
    m_bemerkPlaetze = bemerkPlaetze(f);
}

void ZeugnisKontext::UnbesetzteLeeren()
{
    richtext::TextFlow& f = dok.dokument().body();
    m_geleert.clear();
    for (const richtext::TextFlow::FieldSpan& s : f.fields()) {
        const int id = s.id;
        if (!m_marken.contains(id) || m_gesetzt.contains(id))
            continue;
        const QString name = f.FeldText(id);
        if (name == QLatin1String("Jahrgangsstufe") || name == QLatin1String("Eingangsstufe") || name.isEmpty())
            continue;
        m_geleert << name;
        f.setFeldText(id, QString());
    }
    for (auto it = m_kopfMarken.begin(); it != m_kopfMarken.end(); ++it)
        for (const auto& [art, id] : std::exchange(*it, {})) {
            m_geleert << it.key();
            dok.dokument().kopfFuss(art)->setFeldText(id, QString());
        }
    // The template's remark places that no remark took; a cell of a remark's own table is
    // the remark's text, whatever it holds.
    for (const TextZelle& p : std::as_const(m_bemerkPlaetze)) {
        if (std::find(Zellen.cbegin(), Zellen.cend(), p.ort) != Zellen.cend())
            continue;
        const int t = Tabellennummer(f, p.ort);
        if (t == 0 || f.cellText(t, p.ort.zeile, p.ort.spalte).trimmed() != p.text)
            continue;
        m_geleert << p.text;
        f.setCellText(t, p.ort.zeile, p.ort.spalte, QString());
    }
}

void ZeugnisKontext::ListenTrennerBereinigen()
{
    richtext::TextFlow& f = dok.dokument().body();
    // The template's marks where they stand now, in document order, emptied ones included.
    struct Platz {
        int anfang, ende;
        bool leer;
    };
    QList<Platz> plaetze;
    for (const richtext::TextFlow::FieldSpan& s : f.fields())
        if (m_marken.contains(s.id))
            plaetze.append({s.start, s.start + s.length, f.FeldText(s.id).trimmed().isEmpty()});

    const QTextDocument* qt = f.qt();
    QList<QPair<int, int>> weg; // separators to take out, in document order
    bool textDavor = false;     // a mark of the list before the separator has text
    for (qsizetype i = 0; i + 1 < plaetze.size(); ++i) {
        const Platz& p = plaetze.at(i);
        const Platz& n = plaetze.at(i + 1);
        textDavor = textDavor || !p.leer;
        const int zwischen = n.anfang - p.ende;
        const QString trenner = zwischen > 0 ? f.textRange(p.ende, zwischen).trimmed() : QString();
        const bool verbunden = (trenner == QLatin1String(";") || trenner == QLatin1String(","))
                               && qt->findBlock(p.ende) == qt->findBlock(n.anfang);
        if (!verbunden) {
            textDavor = false;
            continue;
        }
        if (!textDavor || n.leer)
            weg.append({p.ende, zwischen});
    }
    for (qsizetype i = weg.size() - 1; i >= 0; --i)
        f.replaceRange(weg.at(i).first, weg.at(i).second, QString());
}

void ZeugnisKontext::UngenutzteTabellenEntfernen()
{
    richtext::TextFlow& f = dok.dokument().body();
    const QList<richtext::TextFlow::FieldSpan> felder = f.fields();
    // The template's marks by the table they stand in, counted before any table goes (a table
    // taken out leaves the numbers of those before it as they are).
    QHash<int, QPair<int, int>> markenJeTabelle; // table -> marks, marks filled
    for (const richtext::TextFlow::FieldSpan& s : felder) {
        if (!m_marken.contains(s.id))
            continue;
        QPair<int, int>& n = markenJeTabelle[f.tableAt(s.start)];
        ++n.first;
        if (m_gesetzt.contains(s.id))
            ++n.second;
    }
    // Places of the other kind of remark (fields on a block card, blocks on a per-field card)
    // that the template has: a cell of a remark's own table is no place.
    QHash<const QTextTable*, int> fremdePlaetzeJeTabelle;
    for (const TextZelle& p : std::as_const(m_bemerkPlaetze))
        if (p.ort.platziert() && p.text.startsWith(QLatin1Char('B')) == wahl.dreiBemerkBloecke)
            ++fremdePlaetzeJeTabelle[p.ort.tabelle.data()];
    bool kopfWeg = false; // a page head went: the head of the pages after the first goes along
    for (int t = f.tableCount(); t >= 1; --t) {
        QTextTable* tabelle = f.table(t);
        if (!tabelle)
            continue;
        const int marken = markenJeTabelle.value(t).first, gefuellt = markenJeTabelle.value(t).second;
        const int fremdePlaetze = fremdePlaetzeJeTabelle.value(tabelle);
        bool bemerkung = false;
        for (const ZellOrt& z : Zellen)
            if (z.tabelle == tabelle && !f.cellText(t, z.zeile, z.spalte).trimmed().isEmpty())
                bemerkung = true;
        if ((marken == 0 && fremdePlaetze == 0) || gefuellt > 0 || bemerkung)
            continue;
        // The caption above: a short line of its own, outside every table, without marks.
        QTextDocument* qt = f.qt();
        const QTextBlock davor = qt->findBlock(tabelle->firstPosition() - 1);
        int von = -1;
        if (davor.isValid() && davor.position() > 0 && f.tableAt(davor.position()) == 0) {
            const QString text = davor.text().trimmed();
            bool mitMarke = false;
            for (const richtext::TextFlow::FieldSpan& s : felder)
                mitMarke = mitMarke || (s.start >= davor.position() && s.start < davor.position() + davor.length());
            if (!text.isEmpty() && text.size() <= 100 && !mitMarke
                && !davor.blockFormat().property(richtext::prop::PageBreakBefore).toBool())
                von = davor.position();
        }
        // A page head set right above (a paragraph that starts a page, and the line under it)
        // introduces the page of the part that goes: it goes along, or the card would keep a
        // page break before the rest of its text and leave the page before half empty.
        {
            QTextBlock b = qt->findBlock((von >= 0 ? von : tabelle->firstPosition()) - 1);
            for (int i = 0; i < 2 && b.isValid() && b.position() > 0 && f.tableAt(b.position()) == 0; ++i, b = b.previous())
                if (b.blockFormat().boolProperty(richtext::prop::PageBreakBefore)) {
                    von = b.position();
                    kopfWeg = true;
                    break;
                }
        }
        // The places in it go with it; those of other tables stay as they are.
        for (ZellOrt& z : Zellen)
            if (z.tabelle == tabelle)
                z = ZellOrt{};
        if (von >= 0) {
            QTextCursor c(qt);
            c.setPosition(von);
            c.setPosition(tabelle->lastPosition() + 1, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        } else {
            f.removeTable(t);
        }
    }
    // The template's head of the pages after the first (a header with its marks) introduced
    // the part that went.
    if (kopfWeg) {
        for (auto it = m_kopfMarken.begin(); it != m_kopfMarken.end(); ++it)
            it->clear();
        for (const int art : std::as_const(m_kopfArten))
            dok.dokument().kopfFuss(art)->setText(QString());
    }
}

// ---------------------------------------------------------------- start data

void BemerkFeldMasse(const QString& formular, qint16& oben, qint16& unten)
{
    if (oben != 0 && unten != 0)
        return;
    // The same defaults as the secondary entry window's (whose module check reads these): a
    // window that shows room for five lines must not refuse a second module.
    static const QStringList bs = {"BS_Z", "BS_J", "BS_A", "BS_E", "BS_B", "BS_J_", "BS_Z_", "BS_A_", "BS_E_", "BS_B_"};
    if (formular == QLatin1String("RS_J_") || formular == QLatin1String("RS_Z_") || formular == QLatin1String("BF_Z_")
        || formular == QLatin1String("VSXA0")) {
        oben = 4;
        unten = 8;
    } else if (formular == QLatin1String("BF_A_") || formular == QLatin1String("RS_A_")) {
        oben = 9;
        unten = 9;
    } else if (bs.contains(formular)) {
        oben = 5;
        unten = 5;
    }
}

namespace {

const QString TitelZeugnis = QStringLiteral("Zeugnis");

bool FormularLesen(ZeugnisKontext& k)
{
    VlGlobal& g = k.g;
    QString code = k.AktFormular;
    const int pos = SucheZForm(g, code);
    if (pos < 1 || !SatzAnStelle(g, ZeigerArt::ZForm, pos, g.AktZForm))
        return false;
    const ZFormSatz& z = g.AktZForm;
    k.FaecherzeilenGesamt = z.zahl(ZFormSatz::ZF_FAECHERZEILEN);
    k.ZeichenFaecher = z.zahl(ZFormSatz::ZF_ZEICHEN_FACH);
    k.ZeichenNoten = z.zahl(ZFormSatz::ZF_ZEICHEN_NOTE);
    k.NurRufname = z.zahl(ZFormSatz::ZF_VORNAMEN);
    k.NameGesperrt = z.zahl(ZFormSatz::ZF_GESPERRT);
    k.BemZeilenOben = qint16(2 * z.zahl(ZFormSatz::ZF_BEM_OBEN));
    k.BemZeilenUnten = qint16(2 * z.zahl(ZFormSatz::ZF_BEM_UNTEN));
    return true;
}

// The subject table of the pupil; a code without a table takes "000" in the run's copy (the
// start data have made sure that his record holds no grade it would drop). Alone the card
// tells it at once; a batch tells it with the card's notes, naming the pupil.
bool FaecherspiegelLesen(ZeugnisKontext& k, qint16& abbruch)
{
    VlGlobal& g = k.g;
    QString code = k.teile[2];
    int pos = SucheFspSt(g, code);
    if (pos < 1) {
        k.FehlenderFsp = trim(k.teile[2]);
        if (k.imStapel)
            k.hinweise << QString::fromUtf8("Schüler hat keinen Fächerspiegel „%1“; das Zeugnis nimmt den Fächerspiegel 000.")
                              .arg(k.FehlenderFsp);
        else
            msgBox(QString::fromUtf8("Schüler hat keinen Fächerspiegel!"), TitelZeugnis, MsgIcon::Warning);
        k.teile[2] = QStringLiteral("000");
        code = k.teile[2];
        pos = SucheFspSt(g, code);
    }
    // Without a table for his code or "000" the pupil gets no card; the other pupils of a
    // batch, whose tables are there, still get theirs. A table that is there but cannot be
    // read is the data set's fault.
    if (pos < 1 && k.imStapel) {
        const QString eigener = trim(g.ZeugnisTeile[2]);
        k.abgelehnt = eigener.isEmpty() || eigener == QLatin1String("000")
                          ? QString::fromUtf8("es gibt keinen Fächerspiegel 000.")
                          : QString::fromUtf8("es gibt weder den Fächerspiegel „%1“ noch den Fächerspiegel 000.").arg(eigener);
        return false;
    }
    if (pos < 1 || !SatzAnStelle(g, ZeigerArt::FspSt, pos, g.AktFsp)) {
        msgBox(QString::fromUtf8("Der Fächerspiegel 000 ist nicht vorhanden. Das Zeugnis kann nicht gedruckt werden!"),
               TitelZeugnis, MsgIcon::Critical);
        abbruch = -1;
        return false;
    }
    const FspFaecher f = FspStFaecher(g.AktFsp, g.AktSchule);
    k.FspFaecher = f.codes;
    k.FspAnzahl = f.anzahl;
    return true;
}

} // namespace

QString FormularBemerkZeilen(VlGlobal& g, ZFormSatz& satz, qint16& oben, qint16& unten)
{
    QString code;
    FormFlags flags;
    ZFormName(g, code, flags);
    oben = 0;
    unten = 0;
    QString gesucht = code;
    const int pos = code.isEmpty() ? 0 : SucheZForm(g, gesucht);
    if (pos >= 1 && SatzAnStelle(g, ZeigerArt::ZForm, pos, satz)) {
        oben = qint16(2 * satz.zahl(ZFormSatz::ZF_BEM_OBEN));
        unten = qint16(2 * satz.zahl(ZFormSatz::ZF_BEM_UNTEN));
    }
    return code;
}

int ObereBausteinPlaetze(VlGlobal& g)
{
    ZFormSatz z;
    qint16 oben = 0, unten = 0;
    BemerkFeldMasse(FormularBemerkZeilen(g, z, oben, unten), oben, unten);
    return oben + 1;
}

bool StartDaten(ZeugnisKontext& k, qint16& abbruch)
{
    VlGlobal& g = k.g;
    k.FormularFlags = FormFlags();
    ZFormName(g, k.AktFormular, k.FormularFlags);
    k.Schulart = trim(g.AktSchule.text(SchulSatz::S_SCHULART));
    FormularLesen(k);
    BemerkFeldMasse(k.AktFormular, k.BemZeilenOben, k.BemZeilenUnten);
    // A record holding grades that his own subject table cannot place (the table missing, or
    // without a subject on their slots) gives no card, whatever table would stand in for it:
    // the card would print those grades beside no subject, or not at all.
    if (const QString grund = NotenOhneFach(k); !grund.isEmpty()) {
        k.abgelehnt = grund + QLatin1Char('.');
        return false;
    }
    if (!k.FormularFlags.erstes && !FaecherspiegelLesen(k, abbruch))
        return false;
    abbruch = 0;
    if (g.DateiNrALDATZ > 0)
        SatzLesen(g, g.DateiNrALDATZ, 1, g.AktSchule);

    QString datum;
    for (const QString& d : {g.AktSchueler.text(SchuelerSatz::ZEUGNISDATUM), g.AktKlasse.text(KlassenSatz::K_ZEUGNISDATUM),
                             g.AktSchule.text(SchulSatz::S_ZEUGNISDATUM)}) {
        if (!trim(d).isEmpty()) {
            datum = d;
            break;
        }
    }
    if (datum.isEmpty()) {
        msgBox(QStringLiteral("Kein Zeugnisdatum hinterlegt.\r\n")
                   + QString::fromUtf8("Bitte Zeugnisdatum über Datei -> Schuldaten, Zeugnisdatum erfassen."),
               QString(), MsgIcon::Critical);
        return false;
    }
    k.ZeugnisDatumText = DatumText(datum);
    k.SchulName1 = rtrim(g.AktSchule.text(SchulSatz::S_AMTL_BEZ1));
    k.SchulName2 = rtrim(g.AktSchule.text(SchulSatz::S_AMTL_BEZ2));
    k.Schulort = rtrim(g.AktSchule.text(SchulSatz::S_ORT));
    k.DenDieSchueler = g.AktSchueler.text(SchuelerSatz::GESCHLECHT) == QLatin1String("M")
                           ? QString::fromUtf8("den Schüler ")
                           : QString::fromUtf8("die Schülerin ");
    return true;
}

// ---------------------------------------------------------------- template

namespace {

VorlagenEingabe eingabe(const VlGlobal& g, const QString& schulart, const QString& formular, const QString& art,
                        const QString& code)
{
    VorlagenEingabe e;
    e.schulart = schulart;
    e.formular = formular;
    e.art = art;
    e.code = code;
    e.stufe = g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE);
    e.eignung5 = g.AktSchueler.text(SchuelerSatz::EIGNUNG5);
    e.klassenart = g.AktKlasse.text(KlassenSatz::K_ART);
    e.schuljahr = g.AktSchule.text(SchulSatz::S_SCHULJAHR);
    return e;
}

} // namespace

VorlagenEingabe VorlagenEingabeAus(const ZeugnisKontext& k)
{
    return eingabe(k.g, k.Schulart, k.AktFormular, k.teil(1), k.teil(2));
}

namespace {

// The template row the current pupil's card is made from, as the entry window and the card
// choose it: both answers below come from this one choice.
std::optional<VorlagenWahlErgebnis> eigeneVorlage(const VlGlobal& g)
{
    QString formular;
    FormFlags flags;
    ZFormName(g, formular, flags);
    return VorlagenWahl(eingabe(g, trim(g.AktSchule.text(SchulSatz::S_SCHULART)), formular, g.ZeugnisTeile[1],
                                g.ZeugnisTeile[2]),
                        ProgrammVorlagenTabelle(MitSchraegstrich(g.PrgPfad)));
}

} // namespace

int EigeneWahlfachZeilen(const VlGlobal& g)
{
    const auto wahl = eigeneVorlage(g);
    return WahlfachZeilen(wahl ? wahl->zusatzzeilen : WahlfachZeilenMax);
}

bool ProgrammdateienDienen(VlGlobal& g, qint16& abbruch, ProgrammdateienFuer fuer)
{
    const QString prg = MitSchraegstrich(g.PrgPfad);
    VorlagenVorrat* vorrat = VorlagenVorrat::aktiv();
    const QString fehler = vorrat ? vorrat->programmdateienFehler(prg) : ProgrammdateienFehler(prg);
    if (fehler.isEmpty())
        return true;
    msgBox(ProgrammdateienMeldung(fehler, fuer), QStringLiteral("Velto"), MsgIcon::Critical);
    abbruch = -1;
    return false;
}

int KartenZweigzeilen(const VlGlobal& g)
{
    const auto wahl = eigeneVorlage(g);
    return wahl ? wahl->zweigzeilen : 0;
}

QString VorlageFehltGrund(const QString& datei)
{
    // What stands there and is no plain file (a pipe, a device, a folder, a link that leads
    // nowhere) is named so, in the reader's words.
    const QString grund = NichtLesbarGrund(datei);
    if (grund.isEmpty() && !QFileInfo(datei).fileName().startsWith(QLatin1Char('.')))
        return QString();
    if (grund.isEmpty() || grund == SystemFehlerGrund(ENOENT))
        return QStringLiteral(" nicht vorhanden! Abbruch!");
    const bool art = grund.startsWith(QLatin1String("keine ")) || grund.startsWith(QLatin1String("eine "));
    return (art ? QStringLiteral(" ist ") : QStringLiteral(": ")) + grund + QStringLiteral("! Abbruch!");
}

bool VorlageWaehlen(ZeugnisKontext& k)
{
    const VorlagenTabelle* tabelle = ProgrammVorlagenTabelle(MitSchraegstrich(k.g.PrgPfad));
    const auto wahl = VorlagenWahl(VorlagenEingabeAus(k), tabelle);
    if (!wahl)
        return false;
    k.wahl = *wahl;
    // A school type the template table adds is filled from here on like the program's own
    // type its cards are built like.
    if (tabelle && tabelle->schularten.contains(k.Schulart))
        k.Schulart = tabelle->schularten.value(k.Schulart);
    return true;
}

bool VorlageLaden(ZeugnisKontext& k, qint16& abbruch)
{
    VlGlobal& g = k.g;
    // A run of many cards reads its print settings once, as it reads each template once.
    if (VorlagenVorrat* vorrat = VorlagenVorrat::aktiv())
        vorrat->druckEinstellungen(g);
    else
        DruckEinstLaden(g);
    k.wahl = VorlagenWahlErgebnis();
    if (!VorlageWaehlen(k)) {
        msgBox(QStringLiteral("Es konnte keine Zeugnisvorlage zugeordnet werden! Abbruch!"), QStringLiteral("Zeugnisdruck"),
               MsgIcon::Critical);
        abbruch = -1;
        return false;
    }
    const QString pfad = g.PrgPfad + QStringLiteral("Zeugnisse/") + k.wahl.vorlagenname;
    const QString datei = DateiPfad(pfad);
    if (const QString fehlt = VorlageFehltGrund(datei); !fehlt.isEmpty()) {
        msgBox(QStringLiteral("Zeugnisvorlage: ") + pfad + fehlt, QStringLiteral("Velto"), MsgIcon::Critical);
        abbruch = -1;
        return false;
    }
    const richtext::Result r =
        k.dok.ladeVorlage(datei, QStringLiteral("TxWord-Editor (Formular: ") + k.wahl.vorlagenname + QLatin1Char(')'));
    if (!r) {
        msgBox(QStringLiteral("Zeugnisvorlage: ") + pfad + QStringLiteral(" kann nicht gelesen werden! Abbruch!\r\n")
                   + r.error,
               QStringLiteral("Velto"), MsgIcon::Critical);
        abbruch = -1;
        return false;
    }
    RaenderVerschieben(k.dok.dokument(), g.ZgnRandOben, g.ZgnRandLinks);
    k.MarkenMerken();
    // A run pairs a template's grade places once, at its first card.
    VorlagenVorrat* vorrat = VorlagenVorrat::aktiv();
    std::optional<QList<Notenplatz>>* gepaart = vorrat ? vorrat->notenplaetze(datei) : nullptr;
    if (gepaart && *gepaart) {
        k.Notenplaetze = **gepaart;
        return true;
    }
    QStringList fehler;
    k.Notenplaetze = NotenplaetzePaaren(k.dok.dokument().body(), ProgrammVorlage(MitSchraegstrich(g.PrgPfad), k.wahl.vorlagenname),
                                        k.Markenfelder(), &fehler);
    if (gepaart && fehler.isEmpty())
        *gepaart = k.Notenplaetze;
    if (!fehler.isEmpty()) {
        msgBox(QStringLiteral("Zeugnisvorlage: ") + pfad
                   + QString::fromUtf8(" – ihre Noten lassen sich keinem Fach zuordnen! Abbruch!\r\n") + fehler.join(QStringLiteral("\r\n")),
               QStringLiteral("Velto"), MsgIcon::Critical);
        abbruch = -1;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- wording of the report kind

void ArtWortlautMarken(ZeugnisKontext& k, const Vorlage& v)
{
    if (v.titelJeArt.isEmpty() && v.schlussJeArt.isEmpty())
        return;
    const QString art = k.teil(1);
    const QChar a = art.isEmpty() ? QChar() : art.at(0);
    const QString titel = titelFuer(v, a);
    k.TextMarkeSetzen(QString::fromLatin1(ArtTitelMarke), titel);
    k.TextMarkeSetzen(QString::fromLatin1(ArtTitelMarke2), titel);
    QString schluss = schlussFuer(v, a);
    for (const QString& marke : markenImText(schluss))
        schluss.replace(QChar(0x00AB) + marke + QChar(0x00BB), k.MarkenWert(marke));
    k.TextMarkeSetzen(QString::fromLatin1(ArtSchlussMarke), schluss);
}

// ---------------------------------------------------------------- page 2

void SeitenumbruchAnpassen(richtext::Document& d)
{
    QTextDocument* qt = d.body().qt();
    int seite = 1; // the page on which the template's current page begins
    for (QTextBlock b = qt->begin(); b.isValid(); b = b.next()) {
        if (!b.blockFormat().boolProperty(richtext::prop::PageBreakBefore) || b.position() == 0)
            continue;
        // The page the text before the head ends on: the end of the paragraph before it, also
        // where the head is the first row of a table (the paragraph that holds the table's
        // frame stands on the table's page).
        QTextBlock vorher = b.previous();
        while (vorher.isValid() && vorher.position() > 0 && vorher.length() == 1
               && qt->characterAt(vorher.position()) == QChar(richtext::FrameStart))
            vorher = vorher.previous();
        const int ende = d.pageOfPosition(vorher.isValid() ? vorher.position() + std::max(0, vorher.length() - 1)
                                                           : b.position() - 1);
        if (ende <= seite) {
            seite = d.pageOfPosition(b.position());
            continue;
        }
        QTextBlockFormat f = b.blockFormat();
        f.clearProperty(richtext::prop::PageBreakBefore);
        QTextCursor(b).setBlockFormat(f);
        seite = ende;
    }
}

namespace {

// Where a word may break, as the 1-based position of the first character behind each break:
// as the data set's hyphenation dictionary divides it ("be-frie-di-gend"), else by the
// syllable rules.
QList<int> silbenGrenzen(VlGlobal& g, const QString& wort)
{
    if (const std::optional<QString> muster = TrennMusterLesen(g, wort);
        muster && QString(*muster).remove(QLatin1Char('-')).compare(wort, Qt::CaseInsensitive) == 0) {
        QList<int> grenzen;
        int buchstaben = 0;
        for (const QChar c : *muster) {
            if (c == u'-') {
                if (buchstaben > 0 && buchstaben < wort.size())
                    grenzen << buchstaben + 1;
            } else {
                ++buchstaben;
            }
        }
        return grenzen;
    }
    return Silbengrenzen(wort);
}

// Where the pages wrap the lines of [anfang, ende] of the card's body, as the step asks it.
std::vector<int> umbrueche(const richtext::Document& d, int anfang, int ende, Umbruchfrage frage)
{
    if (frage == Umbruchfrage::Allein)
        if (std::optional<std::vector<int>> allein = d.wrapsAlone(anfang, ende))
            return *std::move(allein);
    return d.wrapsWithin(anfang, ende);
}

std::atomic<bool>& felderAllein()
{
    static std::atomic<bool> an{true};
    return an;
}

std::atomic<quint64> seitenGefragt{0};

} // namespace

void NotenwoerterTrennen(ZeugnisKontext& k, Umbruchfrage frage)
{
    richtext::Document& d = k.dok.dokument();
    richtext::TextFlow& f = d.body();
    for (const Notenplatz& p : std::as_const(k.Notenplaetze)) {
        const int anfang = f.FeldAnfang(p.feld) - 1;
        const int ende = f.FeldEnde(p.feld) - 1;
        if (anfang < 0 || ende < anfang)
            continue;
        const QString note = f.FeldText(p.feld);
        bool imWort = false;
        for (const int z : umbrueche(d, anfang, ende, frage)) {
            const QChar davor = note.at(z - 1 - anfang);
            imWort = imWort || !(davor.isSpace() || davor == u'-' || davor == QChar(richtext::OptionalHyphenPlain));
        }
        if (!imWort)
            continue;
        QString getrennt;
        for (const QString& wort : note.split(QLatin1Char(' '))) {
            if (!getrennt.isEmpty())
                getrennt += QLatin1Char(' ');
            int von = 0;
            for (const int grenze : silbenGrenzen(k.g, wort)) {
                getrennt += wort.mid(von, grenze - 1 - von) + QChar(richtext::OptionalHyphenPlain);
                von = grenze - 1;
            }
            getrennt += wort.mid(von);
        }
        f.setFeldText(p.feld, getrennt);
    }
}

void FuellerEinzeilig(ZeugnisKontext& k, Umbruchfrage frage)
{
    richtext::Document& d = k.dok.dokument();
    richtext::TextFlow& f = d.body();
    const auto bricht = [&](int feld) {
        const int anfang = f.FeldAnfang(feld) - 1;
        return anfang >= 0 && !umbrueche(d, anfang, f.FeldEnde(feld) - 1, frage).empty();
    };
    for (const Notenplatz& p : std::as_const(k.Notenplaetze))
        for (const int feld : {p.fachFeld, p.feld}) {
            if (feld <= 0)
                continue;
            const QString fueller = f.FeldText(feld);
            if (fueller.trimmed().size() <= 1 || !NurStriche(fueller) || !bricht(feld))
                continue;
            // The longest beginning of the dashes that takes one line: at least the first dash.
            qsizetype passt = 1, zuLang = fueller.trimmed().size();
            while (zuLang - passt > 1) {
                const qsizetype mitte = (passt + zuLang) / 2;
                f.setFeldText(feld, fueller.left(mitte).trimmed());
                (bricht(feld) ? zuLang : passt) = mitte;
            }
            f.setFeldText(feld, fueller.left(passt).trimmed());
        }
}

void NotenwoerterUndFueller(ZeugnisKontext& k)
{
    if (!felderAllein()) {
        NotenwoerterTrennen(k, Umbruchfrage::Seiten);
        FuellerEinzeilig(k, Umbruchfrage::Seiten);
        return;
    }
    richtext::Document& d = k.dok.dokument();
    richtext::TextFlow& f = d.body();
    // The fields' texts before the steps, to be given back should the rooms not hold.
    QList<std::pair<int, QString>> vorher;
    for (const Notenplatz& p : std::as_const(k.Notenplaetze))
        for (const int feld : {p.fachFeld, p.feld})
            if (feld > 0 && f.FeldAnfang(feld) > 0)
                vorher.append({feld, f.FeldText(feld)});
    NotenwoerterTrennen(k, Umbruchfrage::Allein);
    FuellerEinzeilig(k, Umbruchfrage::Allein);
    if (d.roomsAloneHeld())
        return;
    seitenGefragt.fetch_add(1, std::memory_order_relaxed);
    for (const auto& [feld, text] : std::as_const(vorher))
        if (f.FeldText(feld) != text)
            f.setFeldText(feld, text);
    NotenwoerterTrennen(k, Umbruchfrage::Seiten);
    FuellerEinzeilig(k, Umbruchfrage::Seiten);
}

bool FelderAlleinLegen(bool an)
{
    return felderAllein().exchange(an);
}

quint64 FelderSeitenGefragt()
{
    return seitenGefragt.load(std::memory_order_relaxed);
}

// ---------------------------------------------------------------- the run

void HinweiseZeigen(const QStringList& hinweise)
{
    if (hinweise.isEmpty())
        return;
    msgBox(hinweise.join(QStringLiteral("\r\n")), TitelZeugnis, MsgIcon::Information);
}

namespace {

StapelListeFenster& listeFenster()
{
    static StapelListeFenster fenster;
    return fenster;
}

} // namespace

void StapelListeFensterSetzen(StapelListeFenster fenster)
{
    listeFenster() = std::move(fenster);
}

QString NichtErstelltDatei(const VlGlobal& g)
{
    return MitSchraegstrich(g.DatPfad) + NichtErstelltName;
}

namespace {

const QString& nichtErstelltKopf()
{
    static const QString kopf = QString::fromUtf8("Diese Zeugnisse wurden nicht erstellt:");
    return kopf;
}

QString laufKopf(const QDateTime& lauf)
{
    return QStringLiteral("Lauf vom %1 um %2 Uhr").arg(lauf.toString(QStringLiteral("dd.MM.yyyy")),
                                                      lauf.toString(QStringLiteral("HH:mm:ss")));
}

// The class a refusal names first (SchuelerBezeichnung): the longest of the data set's
// classes that begins it before a blank, so that a class name with blanks ("Ü-Kl 7/8") stays
// whole; else its first word.
QString klasseDerMeldung(const QString& meldung, const QStringList& klassen)
{
    QString klasse;
    for (const QString& k : klassen)
        if (k.size() > klasse.size() && !k.isEmpty() && meldung.startsWith(k + QLatin1Char(' ')))
            klasse = k;
    return klasse.isEmpty() ? meldung.section(QLatin1Char(' '), 0, 0) : klasse;
}

} // namespace

QString NichtErstelltListe(const QString& bisher, const QStringList& nichtErstellt, const QDateTime& lauf,
                           const QStringList& klassen)
{
    // The runs of the day so far: everything below the list's first line, as long as its
    // newest run is of the same day. A list of another day (or of a form without run heads)
    // is not carried on.
    QString frueher = bisher;
    frueher.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    frueher = frueher.section(QLatin1Char('\n'), 1).trimmed();
    const QString heute = QStringLiteral("Lauf vom ") + lauf.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ');
    if (!frueher.startsWith(heute))
        frueher.clear();
    QStringList bloecke;
    QString klasse;
    QStringList block;
    const auto abschliessen = [&]() {
        if (!block.isEmpty())
            bloecke << laufKopf(lauf) + QStringLiteral(", Klasse ") + klasse + QLatin1Char(':') + QLatin1Char('\n')
                           + block.join(QLatin1Char('\n'));
        block.clear();
    };
    for (const QString& m : nichtErstellt) {
        if (klasseDerMeldung(m, klassen) != klasse || block.isEmpty()) {
            abschliessen();
            klasse = klasseDerMeldung(m, klassen);
        }
        block << m;
    }
    abschliessen();
    if (bloecke.isEmpty() && frueher.isEmpty())
        return QString();
    if (!frueher.isEmpty())
        bloecke << frueher;
    QString text = nichtErstelltKopf() + QStringLiteral("\n\n") + bloecke.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void StapelMeldungenZeigen(VlGlobal& g, const QStringList& nichtErstellt, const QStringList& hinweise,
                           Laufbericht* bericht)
{
    const QString datei = NichtErstelltDatei(g);
    const QDateTime lauf(g.Heute ? g.Heute() : QDate::currentDate(), QTime::currentTime());
    // The list is an output file of the data folder: read, replaced and removed only as a plain
    // file there, never through a link.
    const AusgabeOrdner daten = AusgabeOrdner::oeffnen(g.DatPfad, QString(), false);
    const QString name = QFileInfo(datei).fileName();
    QByteArray gelesen;
    QString fehler;
    const bool lesbar = daten.lesen(name, &gelesen, &fehler);
    const QString bisher = QString::fromUtf8(gelesen);
    // The day's earlier runs stay in the file, the newest first, each under its time and
    // class; a list of an earlier day goes when a run of this day has nothing to add.
    QStringList klassen;
    for (int i = 1; i <= g.KlVerzAnzahl && size_t(i) < g.KlVerzName.size(); ++i)
        klassen << trim(g.KlVerzName[size_t(i)]);
    klassen << trim(g.AktSchueler.text(SchuelerSatz::KLASSE));
    const QString liste = NichtErstelltListe(bisher, nichtErstellt, lauf, klassen);
    bool geschrieben = false;
    // Why the file was not read, written or removed: something other than the list stands at
    // its name (it is left as it is), or the disk refused.
    QString grund;
    if (!lesbar) {
        grund = fehler;
    } else if (liste.isEmpty()) {
        if (!daten.entfernen(name, &fehler))
            grund = fehler;
    } else if (liste != bisher) {
        geschrieben = daten.schreiben(name, liste.toUtf8(), &fehler);
        if (!geschrieben)
            grund = fehler;
    } else {
        geschrieben = true;
    }
    if (bericht && listeFenster()) {
        bericht->lauf = lauf;
        if (!nichtErstellt.isEmpty())
            bericht->datei = (geschrieben ? QString::fromUtf8("Die nicht erstellten Zeugnisse stehen auch in der Datei %1, "
                                                              "über den früheren Läufen des Tages.")
                                          : QString::fromUtf8("Die nicht erstellten Zeugnisse konnten nicht in die Datei %1 "
                                                              "geschrieben werden."))
                                 .arg(QDir::toNativeSeparators(datei));
        if (!grund.isEmpty())
            bericht->datei = (bericht->datei + QLatin1Char(' ') + grund).trimmed();
        if (bericht->mehrAlsErstellt() || !bericht->datei.isEmpty())
            listeFenster()(g, TitelZeugnis, *bericht);
        return;
    }
    if (nichtErstellt.isEmpty()) {
        HinweiseZeigen(grund.isEmpty() ? hinweise : hinweise + QStringList{grund});
        return;
    }
    // The window shows this run's list; the file holds the day's runs.
    QString text = NichtErstelltListe(QString(), nichtErstellt, lauf, klassen).trimmed() + QStringLiteral("\r\n\r\n")
                   + (geschrieben ? QString::fromUtf8("Die Liste steht auch in der Datei %1, über den früheren Läufen des Tages.")
                                  : QStringLiteral("Die Liste konnte nicht in die Datei %1 geschrieben werden."))
                         .arg(QDir::toNativeSeparators(datei));
    if (!grund.isEmpty())
        text += QLatin1Char(' ') + grund;
    if (!hinweise.isEmpty())
        text += QStringLiteral("\r\n\r\n") + hinweise.join(QStringLiteral("\r\n"));
    msgBox(text, TitelZeugnis, MsgIcon::Warning);
}

namespace {

// A card not made: into the batch's list, or told at once.
void meldeNichtErstellt(const ZeugnisSchritte& schritte, const QString& text)
{
    if (schritte.nichtErstellt)
        *schritte.nichtErstellt << text;
    else
        msgBox(text, TitelZeugnis, MsgIcon::Warning);
}

} // namespace

namespace {

// The fields whose text the card takes from the pupil's remark files, by index: on a block
// card the upper and the lower block where his record marks them as his own text, and a
// special school's third block; on a per-field card every field of its section.
QList<int> bemerkFelderAusDateien(const ZeugnisKontext& k)
{
    QList<int> felder;
    if (k.wahl.dreiBemerkBloecke) {
        if (k.teil(8) != QLatin1String("N"))
            felder << 1;
        if (k.teil(14) != QLatin1String("N"))
            felder << 0;
        if (k.Schulart == QLatin1String("SVS"))
            felder << 2;
    } else {
        const int n = int(std::min({k.Feldlayout.Breiten.size(), k.Feldlayout.Hoehen.size(), qsizetype(k.Zellen.size())}));
        for (int i = 0; i < n; ++i)
            felder << i;
    }
    return felder;
}

// Whether a remark file holds a text of its own: not nothing, nor the empty-field mark alone.
// One that cannot be read holds something (reading it will name it).
bool bemerkungMitText(const QString& pfad)
{
    const BemerkungsdateiInhalt datei = BemerkungsdateiLaden(pfad);
    if (datei.zustand != BemerkungsdateiInhalt::Geladen)
        return datei.zustand == BemerkungsdateiInhalt::Fehler;
    // Nothing at all (0 bytes, blanks) is no document, and no text either.
    if (datei.inhalt.trimmed().isEmpty())
        return false;
    richtext::Document d;
    if (!richtext::ladeRtf(d, datei.inhalt))
        return true;
    const QString text = d.body().text().trimmed();
    return !text.isEmpty() && !IstLeermarke(text);
}

} // namespace

QStringList BemerkungenUnterAnderemNamen(const ZeugnisKontext& k)
{
    const QList<int> felder = bemerkFelderAusDateien(k);
    if (felder.isEmpty())
        return {};
    // The names of his report kind, class and list position, and his own among them.
    const QString eigene = QFileInfo(k.bemerkungsdateien).fileName();
    QString platz = BemerkungsdateiAnfang(k.teil(1), k.g.AktKlasse.text(KlassenSatz::K_NAME), k.druckPos, QString());
    platz.chop(1);
    const QString ordner = MitSchraegstrich(k.g.DatPfad);
    QMap<int, QStringList> fremd;
    // The names the operation read of the folder, none of them looked at more than its beginning.
    for (const QString& n : NamenImOrdnerMitPraefix(ordner, platz, true)) {
        QString rest;
        if (NameBeginntMit(n, eigene) || !NameBeginntMit(n, platz, &rest) || !rest.endsWith(QLatin1String(".rtf")))
            continue;
        // "<family>_<index>.RTF" after the place: a family of its own and an index of the card.
        rest.chop(4);
        const qsizetype strich = rest.lastIndexOf(QLatin1Char('_'));
        bool ok = false;
        const int feld = rest.mid(strich + 1).toInt(&ok);
        if (strich < 1 || !ok || QString::number(feld) != rest.mid(strich + 1) || !felder.contains(feld))
            continue;
        fremd[feld] << n;
    }
    QStringList out;
    for (auto it = fremd.cbegin(); it != fremd.cend(); ++it) {
        const QString seine = Bemerkungsdatei(k, it.key());
        if (BemerkungsdateiDa(seine) && bemerkungMitText(seine))
            continue;
        // A file that holds no text (nothing, or the empty-field mark alone) takes nothing from
        // his card, whosever it is.
        for (const QString& n : it.value())
            if (bemerkungMitText(ordner + n))
                out << n;
    }
    out.sort();
    return out;
}

QString SchuelerBezeichnung(const VlGlobal& g)
{
    return trim(g.AktSchueler.text(SchuelerSatz::KLASSE)) + QLatin1Char(' ')
           + rtrim(g.AktSchueler.text(SchuelerSatz::FAMILIENNAME)) + QStringLiteral(", ")
           + trim(g.AktSchueler.text(SchuelerSatz::RUFNAME));
}

ZeugnisStatus ZeugnisDrucken(VlGlobal& g, int modus, qint16 druckPos, qint16& abbruch, ZeugnisDokument& dok,
                             const ZeugnisSchritte& schritte)
{
    if (modus < 1 || modus > 3) {
        msgBox(QStringLiteral("Unbekannte Ausgabeart %1 für den Zeugnisdruck.").arg(modus), QStringLiteral("Zeugnisdruck"),
               MsgIcon::Critical);
        abbruch = -1;
        return ZeugnisStatus::Abgebrochen;
    }
    g.zustand<EditorZustand>().ZuletztGedruckt = druckPos;
    ZeugnisKontext k(g, dok);
    k.modus = modus;
    k.druckPos = druckPos;
    k.teile = g.ZeugnisTeile;
    k.bemerkungsdateien = BemerkungsdateiStamm(g, druckPos);
    k.imStapel = schritte.nichtErstellt != nullptr;
    abbruch = 0;
    // A step that refused the card for what is the pupil's (in a batch): one card not made,
    // named with its cause; the batch goes on with the next pupil. Else the step's failure.
    const auto schrittEnde = [&](ZeugnisStatus sonst) {
        if (k.abgelehnt.isEmpty())
            return sonst;
        meldeNichtErstellt(schritte, SchuelerBezeichnung(g) + QString::fromUtf8(": kein Zeugnis – ") + k.abgelehnt);
        return ZeugnisStatus::FaecherUnpassend;
    };
    if (!StartDaten(k, abbruch))
        return schrittEnde(abbruch == -1 ? ZeugnisStatus::Abgebrochen : ZeugnisStatus::OhneDatum);
    // A pupil no template fits is one card not made; a batch goes on with the next pupil.
    if (!VorlagenWahl(VorlagenEingabeAus(k), ProgrammVorlagenTabelle(MitSchraegstrich(g.PrgPfad)))) {
        // The table the pupil's record names; the one that stood in for a missing one beside it.
        const QString tabelle = k.FehlenderFsp.isEmpty()
                                    ? QString::fromUtf8("„%1“").arg(k.teil(2))
                                    : QString::fromUtf8("„%1“ (fehlt, an seiner Stelle „%2“)").arg(k.FehlenderFsp, k.teil(2));
        meldeNichtErstellt(schritte,
                           SchuelerBezeichnung(g)
                               + QString::fromUtf8(": kein Zeugnis – es konnte keine Zeugnisvorlage zugeordnet werden "
                                                   "(Zeugnisart „%1“, Fächerspiegel %2, Schulart „%3“, "
                                                   "Jahrgangsstufe %4).")
                                     .arg(k.teil(1), tabelle, k.Schulart)
                                     .arg(g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE)));
        return ZeugnisStatus::FaecherUnpassend;
    }
    if (!VorlageLaden(k, abbruch))
        return ZeugnisStatus::Abgebrochen;
    // Grades 1 and 2 leave the subject table unread at the start; a template the choice gives
    // them with subject lines (a leaving report, a practice class) prints its subjects all the
    // same, rather than a card of dashes.
    if (k.FspFaecher.isEmpty() && k.wahl.fachzeilen > 0) {
        int anzahl = 0;
        k.FspFaecher = KartenFaecher(k, &anzahl);
        k.FspAnzahl = anzahl;
    }
    // A card that would put a grade beside another subject or leave out a text the teacher
    // entered is not made; the run names pupil, template and what does not fit.
    const auto ablehnen = [&](const QString& grund) {
        meldeNichtErstellt(schritte,
                           SchuelerBezeichnung(g) + QString::fromUtf8(": kein Zeugnis mit der Vorlage ")
                               + k.wahl.vorlagenname + QStringLiteral(" – ") + grund);
        return ZeugnisStatus::FaecherUnpassend;
    };
    const Vorlage* vorlage = ProgrammVorlage(MitSchraegstrich(g.PrgPfad), k.wahl.vorlagenname);
    if (const QStringList abweichungen = VorabAbweichungen(k, vorlage); !abweichungen.isEmpty())
        return ablehnen(abweichungen.join(QStringLiteral("; ")) + QLatin1Char('.'));
    if (!k.wahl.dreiBemerkBloecke && !k.wahl.formularabschnitt.isEmpty()
        && !LiesEinstellungen(g, k.wahl.formularabschnitt, k.Feldlayout)) {
        abbruch = -1;
        return ZeugnisStatus::Abgebrochen;
    }
    // A card is not made without the remarks its pupil has: files at his place under another
    // family name (the administration suite's next export spelt his name anew, or they are
    // those of a pupil who stood there before) are his or not, which only a person can tell.
    if (const QStringList fremd = BemerkungenUnterAnderemNamen(k); !fremd.isEmpty()) {
        QStringList neu;
        for (const QString& n : fremd) {
            const QString rest = n.mid(n.lastIndexOf(QLatin1Char('_')));
            neu << QFileInfo(k.bemerkungsdateien).fileName() + rest.mid(1, rest.size() - 1 - 4)
                       + QStringLiteral(".RTF");
        }
        const bool eine = fremd.size() == 1;
        // A girl's name and files are hers (her sex as the card's wording reads it).
        const bool er = trim(g.AktSchueler.text(SchuelerSatz::GESCHLECHT)) == QLatin1String("M");
        return ablehnen(QString::fromUtf8("unter %4 Familiennamen „%1“ fehlen Bemerkungen, die an %4 "
                                          "Listenplatz unter einem anderen Namen liegen: %2. %3")
                            .arg(trim(g.AktSchueler.text(SchuelerSatz::FAMILIENNAME)), fremd.join(QStringLiteral(", ")),
                                 (eine ? QString::fromUtf8("Gehört die Datei %1 (%2 Familienname wurde geändert), ist sie "
                                                           "in %3 umzubenennen, sonst zu löschen.")
                                       : QString::fromUtf8("Gehören die Dateien %1 (%2 Familienname wurde geändert), sind "
                                                           "sie in %3 umzubenennen, sonst zu löschen."))
                                     .arg(er ? QStringLiteral("ihm") : QStringLiteral("ihr"),
                                          er ? QStringLiteral("sein") : QStringLiteral("ihr"), neu.join(QStringLiteral(", "))),
                                 er ? QStringLiteral("seinem") : QStringLiteral("ihrem")));
    }
    {
        // The marks and remarks go into dozens of places; the card is laid out once when they
        // are all in, not after each of them.
        richtext::LayoutHold einmal(dok.dokument().body());
        KopfMarken(k);
        if (schritte.bemerkungen && !schritte.bemerkungen(k, abbruch))
            return schrittEnde(ZeugnisStatus::Abgebrochen);
        WortMarken(k);
        FaecherMarken(k);
        if (vorlage)
            ArtWortlautMarken(k, *vorlage);
        k.UngenutzteTabellenEntfernen();
        k.UnbesetzteLeeren();
        k.ListenTrennerBereinigen();
    }
    SeitenumbruchAnpassen(dok.dokument());
    NotenwoerterUndFueller(k);
    // The last word on the card is its own text: whatever way a grade got lost while filling,
    // a card that does not show each graded subject with its grade is not handed on.
    if (const QStringList fehlt = KartenInhaltAbweichungen(k, vorlage); !fehlt.isEmpty())
        return ablehnen(fehlt.join(QStringLiteral("; ")) + QLatin1Char('.'));
    if (!k.hinweise.isEmpty()) {
        const QString wer = SchuelerBezeichnung(g) + QStringLiteral(": ");
        QStringList l;
        for (const QString& h : std::as_const(k.hinweise))
            l << wer + h;
        if (schritte.hinweisSammlung)
            *schritte.hinweisSammlung << l;
        else
            HinweiseZeigen(l);
    }
    if (schritte.ausgabe && !schritte.ausgabe(k, abbruch))
        return schrittEnde(ZeugnisStatus::Abgebrochen);
    return ZeugnisStatus::Gefuellt;
}

} // namespace velto::render
