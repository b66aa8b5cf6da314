#include "render/Kartenpruefung.h"

#include "platform/richtext/PlainText.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"
#include "records/Wahlpflichtzeilen.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/ZeugnisDienste.h"
#include "render/Fachzeilen.h"
#include "render/Vorlagen.h"
#include "render/ZeugnisBemerkungen.h"
#include "render/ZeugnisDrucken.h"
#include "render/Zeugnistexte.h"
#include "reporttext/BemerkZeilen.h"
#include "reporttext/Bempers.h"
#include "reporttext/Nachschlagen.h"
#include "reporttext/Noten.h"
#include "reporttext/Textwerk.h"

#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <optional>

namespace velto::render {

using textwerk::trim;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
bool ist(const QString& a, const char* b) { return a == QLatin1String(b); }

// ---------------------------------------------------------------- names

// A subject's name as the two-line check compares it: the whole name the card prints, a
// bracketed part included ("Englisch (Konversation)" is another subject than "Englisch");
// optional hyphens out, blanks single, the footnote marks after it dropped, case folded.
QString ganzerName(const QString& roh)
{
    QString s = Vergleichstext(roh);
    while (s.endsWith(QLatin1Char('*'))) {
        s.chop(1);
        s = s.trimmed();
    }
    return s.toCaseFolded();
}

// The same name without the bracketed parts at its end, as a line that prints the confession
// beside religion is read ("Religionslehre (rk) *"): `ganz` as ganzerName gives it.
QString ohneKlammern(QString ganz)
{
    for (bool weiter = true; weiter && !ganz.isEmpty();) {
        weiter = false;
        if (ganz.endsWith(QLatin1Char('*'))) {
            while (ganz.endsWith(QLatin1Char('*')))
                ganz.chop(1);
            weiter = true;
        } else if (ganz.endsWith(QLatin1Char(')'))) {
            const qsizetype auf = ganz.lastIndexOf(QLatin1Char('('));
            if (auf >= 0) {
                ganz.truncate(auf);
                weiter = true;
            }
        }
        ganz = ganz.trimmed();
    }
    return ganz;
}

// A subject name as the checks find a line's subjects by it: optional hyphens out, blanks
// single, the confession in brackets and the footnote marks after it dropped, case folded.
QString fachSchluessel(const QString& roh) { return ohneKlammern(ganzerName(roh)); }

// Whether a grade character puts its line on the card as a graded one: a grade 1 to 6, a mark
// ("k", "i"), or 7 to 9, which the card prints as "*)keine Note", blank or dashes, while the
// branch average counts it.
bool zeileMitNote(QChar c) { return IstBenotet(c) || (c >= QLatin1Char('7') && c <= QLatin1Char('9')); }

// A template's name of a line without its marks: "Religionslehre («Rel»)" gives
// "Religionslehre".
QString ohneMarken(const QString& name)
{
    QString s = name;
    for (qsizetype auf = s.indexOf(QChar(0x00AB)); auf >= 0; auf = s.indexOf(QChar(0x00AB))) {
        const qsizetype zu = s.indexOf(QChar(0x00BB), auf);
        if (zu < 0)
            break;
        qsizetype von = auf, bis = zu + 1;
        if (von > 0 && s.at(von - 1) == u'(' && bis < s.size() && s.at(bis) == u')') {
            --von;
            ++bis;
        }
        while (von > 0 && s.at(von - 1).isSpace())
            --von;
        s.remove(von, bis - von);
    }
    return s.trimmed();
}

// A template's name of a line as the loaded template prints it, its marks showing their names:
// "Religionslehre («Rel»)" gives "Religionslehre (Rel)".
QString mitMarkennamen(const QString& name)
{
    QString s = name;
    s.remove(QChar(0x00AB));
    s.remove(QChar(0x00BB));
    return s.simplified();
}

// The subject file's names of each code the checks ask for, read once per card through the
// file opened once.
class Fachnamen {
public:
    explicit Fachnamen(ZeugnisKontext& k) : m_k(k) {}
    ~Fachnamen()
    {
        if (m_datei > 0)
            m_k.g.Dateien.schliessen(m_datei);
    }
    Fachnamen(const Fachnamen&) = delete;
    Fachnamen& operator=(const Fachnamen&) = delete;

    // The first report-name line of the code for the card's kind, trimmed (Berichtsname).
    QString bericht(const QString& code)
    {
        const Namen& n = namen(code);
        const QString art = m_k.teil(1);
        if (ist(art, "U") || ist(art, "Z"))
            return n.zz;
        if (ist(art, "J") || ist(art, "E") || ist(art, "A"))
            return n.jz;
        return QString();
    }
    // Every name a line may give the code: the code itself and both first name lines of the
    // subject file (one of them is its report name for the card's kind).
    QStringList alle(const QString& code)
    {
        const Namen& n = namen(code);
        QStringList aus{code};
        if (!n.zz.isEmpty())
            aus << n.zz;
        if (!n.jz.isEmpty() && n.jz != n.zz)
            aus << n.jz;
        return aus;
    }
    QString name(const QString& code)
    {
        const QString n = bericht(code);
        return n.isEmpty() ? trim(code) : n;
    }
    // The name a compulsory-elective or branch line prints for the code (FachUndNote): the
    // interim reports' first name line whatever the kind, else the code.
    QString zeilenname(const QString& code)
    {
        const QString n = namen(code).zz;
        return n.isEmpty() ? trim(code) : n;
    }

private:
    // The first name lines of a code in the subject file, trimmed; empty for a code it lacks.
    struct Namen {
        QString zz, jz;
    };

    const Namen& namen(const QString& code)
    {
        const QString c = trim(code);
        auto it = m_namen.find(c);
        if (it == m_namen.end())
            it = m_namen.insert(c, lesen(c));
        return *it;
    }

    Namen lesen(const QString& code)
    {
        const int pos = FachIndex(m_k.g, code);
        const int nr = pos < 1 ? 0 : ZeigerlisteVon(m_k.g, ZeigerArt::Faecher).slot(pos);
        if (nr < 1)
            return {};
        if (m_datei == 0)
            m_datei = DateiOeffnen(m_k.g, ZeigerDatenPfad(m_k.g, ZeigerArt::Faecher), ModusWahlfrei, FachSatz::Laenge);
        FachSatz s;
        if (m_datei <= 0 || !SatzLesen(m_k.g, m_datei, nr, s))
            return {};
        return {trim(s.text(FachSatz::F_ZZ_ZEILE1)), trim(s.text(FachSatz::F_JZ_ZEILE1))};
    }

    ZeugnisKontext& m_k;
    QHash<QString, Namen> m_namen;
    qint16 m_datei = 0;
};

bool gleicherName(const QString& a, const QString& b)
{
    return !trim(a).isEmpty() && trim(a).compare(trim(b), Qt::CaseInsensitive) == 0;
}

// The card's fixed lines: the named subjects of the Gymnasium and Realschule cards, the grade
// table of a per-field card with grade marks, or line 1 (religion) of a card whose other lines
// the table names.
enum class Zeilenart { Benannt, NotenTabelle, NurReligion };

Zeilenart zeilenart(const ZeugnisKontext& k, const Vorlage& v)
{
    if (!v.faecher.isEmpty())
        return Zeilenart::Benannt;
    if (!k.wahl.dreiBemerkBloecke && k.wahl.notenMarken && !v.ohneNoten)
        return Zeilenart::NotenTabelle;
    return Zeilenart::NurReligion;
}

// The names a fixed line prints whatever the pupil's table holds: the template's name, the
// grade table's wording, the usual words for religion and German.
QStringList gedruckteZeilenNamen(const Vorlage& v, int i)
{
    if (i <= v.faecher.size())
        return {ohneMarken(v.faecher.at(i - 1))};
    if (i == 1)
        return {QStringLiteral("Religionslehre"), QStringLiteral("Ethik")};
    if (i == 2)
        return {QStringLiteral("Deutsch"), QStringLiteral("Deutsch als Zweitsprache")};
    if (i - 3 < NotenTabellenNamen().size())
        return {NotenTabellenNamen().at(i - 3)};
    return {};
}

// The names a fixed line goes by: first the name it prints whatever the pupil's table holds
// (the template's name, the grade table's wording, the usual word for religion and German),
// then the subject file's names of the codes the line stands for.
QStringList zeilenNamen(Fachnamen& n, const Vorlage& v, int i)
{
    QStringList namen = gedruckteZeilenNamen(v, i);
    for (const QString& c : v.fachcodes.value(i - 1))
        if (const QString name = n.bericht(c); !name.isEmpty() && !namen.contains(name, Qt::CaseInsensitive))
            namen << name;
    return namen;
}

// Whether a slot's subject is the subject of fixed line i: by one of the line's codes, or by
// its name in the subject file, which is the line's name (a school's own code for it).
bool stehtFuer(Fachnamen& n, const Vorlage& v, int i, const QString& code)
{
    if (i > v.fachcodes.size() || v.fachcodes.at(i - 1).isEmpty() || FachcodePasst(v.fachcodes.at(i - 1), code))
        return true;
    const QString name = n.bericht(code);
    for (const QString& z : zeilenNamen(n, v, i))
        if (gleicherName(z, name))
            return true;
    return false;
}

// ---------------------------------------------------------------- before the card is filled

QString falscheZeile(Fachnamen& n, const Vorlage& v, int i, const QString& code, const QStringList& faecher, int zeilen)
{
    const QStringList& codes = v.fachcodes.at(i - 1);
    QString text = u("Zeile %1 der Vorlage („%2“, Kürzel %3) steht nicht für „%4“ (%5), das der Fächerspiegel dort hat")
                       .arg(i)
                       .arg(zeilenNamen(n, v, i).value(0), codes.join(QStringLiteral(", ")), n.name(code), code);
    // Where the slot's subject stands for no other line and the table holds no subject of this
    // line anywhere, the data cannot tell a school's own code for the line's subject from
    // another subject in its place: the refusal says what it knows and what each case means,
    // and never tells the school to take the code for this line, which for another subject
    // would print its grade beside this line's name.
    bool andereZeile = false;
    for (int z = 1; z <= zeilen && z <= v.fachcodes.size(); ++z)
        andereZeile = andereZeile || (z != i && !v.fachcodes.at(z - 1).isEmpty() && stehtFuer(n, v, z, code));
    bool zeilenFachDa = false;
    for (const QString& c : faecher)
        zeilenFachDa = zeilenFachDa || (!trim(c).isEmpty() && FachcodePasst(codes, c));
    if (!andereZeile && !zeilenFachDa)
        text += u(" – kein Fach des Fächerspiegels steht für diese Zeile, und weder nennt die Fächerdatei „%1“ "
                  "„%2“ noch kennt die Vorlagentabelle (Zeugnisse/Vorlagen.txt, fachcodes=) das Kürzel %1 für sie: "
                  "ist „%3“ ein anderes Fach als „%2“, stimmt die Reihenfolge des Fächerspiegels nicht")
                    .arg(code, zeilenNamen(n, v, i).value(0), n.name(code));
    return text;
}

// The slots of the pupil's subject table against the card's fixed lines: a slot beside
// another subject's line, or a graded slot beyond the card's lines.
QStringList fachzeilenAbweichungen(ZeugnisKontext& k, Fachnamen& n, const Vorlage& v)
{
    QStringList aus;
    if (v.fachcodes.isEmpty())
        return aus;
    // The lines of the card and the slots the renderer reads: the Gymnasium and Realschule
    // cards have one line per named subject; the per-field cards with grade marks the eight
    // lines of their grade table, under fixed names; the others the lines of their row,
    // named from the table but for line 1, which is religion or ethics. A transfer report of
    // grade 4 prints no more than the first eight slots, whatever its lines.
    const Zeilenart art = zeilenart(k, v);
    int zeilen = art == Zeilenart::Benannt        ? int(v.faecher.size())
                 : art == Zeilenart::NotenTabelle ? NotenTabellenZeilen
                                                  : k.wahl.fachzeilen;
    const bool uebertritt4 = art != Zeilenart::Benannt && k.teil(1) == QLatin1String("U")
                             && k.g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE) == 4;
    if (uebertritt4)
        zeilen = std::min(zeilen, 8);
    int anzahl = 0;
    const QStringList faecher = KartenFaecher(k, &anzahl);
    const QString noten = k.teil(3);
    for (int i = 1; i <= anzahl && i <= faecher.size(); ++i) {
        const QString code = trim(faecher.at(i - 1));
        if (code.isEmpty())
            continue;
        if (i <= zeilen) {
            if (art == Zeilenart::NurReligion && i > 1)
                continue;
            if (!stehtFuer(n, v, i, code))
                aus << falscheZeile(n, v, i, code, faecher.mid(0, anzahl), zeilen);
        } else if (const QString c = Zeichen(noten, i); !c.isEmpty() && IstBenotet(c.at(0))) {
            const QString warum = uebertritt4
                                      ? u("das Übertrittszeugnis der Jahrgangsstufe 4 druckt nur die ersten 8 Plätze "
                                          "des Fächerspiegels")
                                      : u("die Vorlage hat %1 Fächerzeilen").arg(zeilen);
            aus << u("„%1“ (%2) hat eine Note, aber keine Zeile auf der Vorlage: das Fach steht auf Platz %3 des "
                     "Fächerspiegels, %4")
                       .arg(n.name(code), code)
                       .arg(i)
                       .arg(warum);
        }
    }
    return aus;
}

// The refusal of a graded subject the card has no line for: the subject by its report name (its
// code where it has none) and code, then why.
QString ohneZeile(Fachnamen& n, const QString& code, const QString& warum)
{
    return u("„%1“ (%2) hat eine Note, aber keine Zeile auf der Vorlage: ").arg(n.name(code), code) + warum;
}

// Whether one of the remark files of a per-field card holds the sentence word for word.
bool bemerkungHaeltSatz(ZeugnisKontext& k, const QString& satz)
{
    for (int i = 0; i < int(k.Zellen.size()); ++i) {
        const QString pfad = Bemerkungsdatei(k, i);
        if (!BemerkungsdateiDa(pfad))
            continue;
        if (const auto text = RtfDateiKlartext(DateiPfad(pfad)); text && Vergleichstext(*text).contains(satz))
            return true;
    }
    return false;
}

// The additional electives (WAHLFACH1 to 4). A graded one the subject file lacks reaches no
// card. An elective lesson with a grade has a line of its own while the card has lines for
// them; one past those lines stands in the computed sentence of the lower remark, which a
// card with remark blocks gives it (in the computed remark, or after the teacher's own text
// when that lacks the sentence). A card with remark fields computes no remark: one of its
// fields has to hold the sentence word for word.
// The graded additional electives whose code the subject file lacks: they would reach no card.
QStringList unbekannteWahlfaecher(const ZeugnisKontext& k)
{
    static const SchuelerSatz::Feld wahlfach[4] = {SchuelerSatz::WAHLFACH1, SchuelerSatz::WAHLFACH2,
                                                   SchuelerSatz::WAHLFACH3, SchuelerSatz::WAHLFACH4};
    const QString noten = k.teil(5);
    QStringList aus;
    for (int i = 1; i <= 4; ++i) {
        if (k.g.AktSchueler.wert(wahlfach[i - 1]).isEmpty())
            continue;
        const QString code = trim(k.g.AktSchueler.text(wahlfach[i - 1]));
        if (FachIndex(k.g, code) < 1 && i <= noten.size() && IstBenotet(noten.at(i - 1)))
            aus << u("„%1“ hat eine Note, aber die Fächerdatei kennt das Kürzel nicht: das Wahlfach %2 stünde nicht auf "
                     "dem Zeugnis")
                       .arg(code)
                       .arg(i);
    }
    return aus;
}

QStringList zusatzAbweichungen(ZeugnisKontext& k, Fachnamen& n)
{
    QStringList aus = unbekannteWahlfaecher(k);
    if (k.wahl.dreiBemerkBloecke)
        return aus;
    const int zeilen = WahlfachZeilen(k.wahl.zusatzzeilen);
    for (const WahlfachSatz& w : WahlfachSaetzeOhneZeile(k)) {
        const QString satz = Vergleichstext(w.satz);
        if (bemerkungHaeltSatz(k, satz))
            continue;
        const QString zeilenText = zeilen == 0 ? u("die Vorlage hat keine Wahlfachzeilen")
                                               : u("das Fach ist das %1. Wahlfach mit eigener Zeile, die Vorlage hat %2 "
                                                   "Wahlfachzeilen")
                                                     .arg(w.rang)
                                                     .arg(zeilen);
        aus << ohneZeile(n, w.code, zeilenText + u(", und keine Bemerkung des Zeugnisses enthält „%1“").arg(satz));
    }
    return aus;
}

// What settles a fault of the fourth compulsory-elective row: the entry window shows that row
// wherever the record holds a code or grade there, and a code typed in it goes into the row
// and the course field alike.
QString ViertesEingebenText()
{
    return u("; bitte im Eingabefenster in der vierten Zeile der Wahlpflichtfächer das Kürzel des Fachs eingeben, das "
             "dort gemeint ist (es gilt dann auch für das Wahlpflichtfach 4 der Unterrichtsdaten)");
}

const char* const ZeilenOrdnung[WpflZeilenHoechstens] = {"ersten", "zweiten", "dritten", "vierten"};

// Whether the course field WAHLPFLICHTF4 names the fourth row of the card's school type.
bool viertesMitKursfeld(const ZeugnisKontext& k) { return ist(k.Schulart, "VS") || ist(k.Schulart, "SVS"); }

// What settles a wrong subject in compulsory-elective row p (1-4): the code typed there, which
// in the fourth row of a branch card is the course field's too.
QString zeileEingebenText(const ZeugnisKontext& k, int p)
{
    if (p == WpflZeilenHoechstens && viertesMitKursfeld(k))
        return ViertesEingebenText();
    return u("; bitte im Eingabefenster in der %1 Zeile der Wahlpflichtfächer das Kürzel des Fachs eingeben, das dort "
             "gemeint ist")
        .arg(u(ZeilenOrdnung[std::clamp(p, 1, WpflZeilenHoechstens) - 1]));
}

// What settles a graded row the card prints nowhere: its code or grade taken out.
QString zeileLeerenText(int p)
{
    return u("; bitte im Eingabefenster in der %1 Zeile der Wahlpflichtfächer das Kürzel oder die Note löschen")
        .arg(u(ZeilenOrdnung[std::clamp(p, 1, WpflZeilenHoechstens) - 1]));
}

// Where the fourth row's subject comes from, where that is not the row's own whole code: the
// course field, or a row that holds only the first character of a code beside a blank course
// field. Empty otherwise.
QString viertesHerkunft(const ZeugnisKontext& k)
{
    const WpflViertes v = WpflViertesGelesen(k.teile[4], ViertesKurs(k.g));
    if (v.ausKursfeld)
        return u(" (das Kürzel „%1“ nennt das Wahlpflichtfach 4 der Unterrichtsdaten, WAHLPFLICHTF4)").arg(v.code);
    if (v.gekuerzt && v.kursfeld.isEmpty() && viertesMitKursfeld(k))
        return u(" (die vierte Zeile hält vor den Kennzeichen für Legasthenie und LRS nur „%1“, das Wahlpflichtfach 4 "
                 "der Unterrichtsdaten ist leer)")
            .arg(v.zeilencode);
    return QString();
}

// What a refusal adds to the place of compulsory-elective row p (1-4): for the fourth, where
// its subject comes from (viertesHerkunft).
QString herkunft(const ZeugnisKontext& k, int p) { return p == WpflZeilenHoechstens ? viertesHerkunft(k) : QString(); }

// The elective and branch lines that the card fills from report part 4.
QStringList wahlzeilenAbweichungen(ZeugnisKontext& k, Fachnamen& n)
{
    QStringList aus;
    const auto benotet = [](const QString& platz) { return platz.size() >= 4 && IstBenotet(platz.at(3)); };
    const auto leer = [](const QString& platz) { return platz.left(3) == QLatin1String("   "); };
    // A printed line whose code the subject file lacks gets the dashes in place of name and grade.
    const auto ohneName = [&](const QString& platz, int p, const QString& wo) {
        const QString code = trim(platz.left(3));
        if (code.isEmpty() || code == QLatin1String("G+S") || !benotet(platz) || FachIndex(k.g, code) >= 1)
            return;
        aus << u("„%1“ hat eine Note, aber die Fächerdatei kennt das Kürzel nicht: %2%3 stünde ohne Namen und ohne "
                 "Note auf dem Zeugnis")
                       .arg(code, wo, herkunft(k, p))
                   + zeileEingebenText(k, p);
    };
    const QString t4 = WpflZeilenGelesen(k.teile[4], ViertesKurs(k.g));
    if (ist(k.Schulart, "GY") || ist(k.Schulart, "RS")) {
        const QList<int> gedruckt = WpflGedruckteZeilen(k.Schulart, k.teile[4]).value_or(QList<int>{});
        for (int p = 1; p <= 4; ++p) {
            const QString platz = t4.mid(4 * p - 4, 4);
            if (gedruckt.contains(p)) {
                ohneName(platz, p, u("das Wahlfach auf Platz %1").arg(p));
                continue;
            }
            const QString code = trim(platz.left(3));
            if (code.isEmpty() || code == QLatin1String("G+S") || !benotet(platz))
                continue;
            aus << ohneZeile(n, code,
                             u("das Wahlfach steht auf Platz %1%2, das Zeugnis druckt nur %3")
                                 .arg(p)
                                 .arg(herkunft(k, p),
                                      gedruckt.size() == 1
                                          ? u("das Wahlfach auf Platz %1").arg(gedruckt.first())
                                          : u("die Wahlfächer auf Platz %1 und %2").arg(gedruckt.at(0)).arg(gedruckt.at(1)))
                                 + zeileLeerenText(p));
        }
        return aus;
    }
    if (!viertesMitKursfeld(k))
        return aus;
    if (k.wahl.zweigzeilen <= 0) {
        // A card without branch lines prints none of the compulsory electives.
        for (int p = 1; p <= 4; ++p) {
            const QString platz = t4.mid(4 * p - 4, 4);
            const QString code = trim(platz.left(3));
            if (code.isEmpty() || !benotet(platz))
                continue;
            aus << ohneZeile(n, code,
                             u("das Fach steht auf Platz %1 der Wahlpflichtfächer und berufsorientierenden Zweige%2, "
                               "die Vorlage hat keine Zeilen dafür")
                                     .arg(p)
                                     .arg(herkunft(k, p))
                                 + zeileLeerenText(p));
        }
        return aus;
    }
    // The fourth row and the course field name two subjects beside a grade: the user says which.
    if (const QString t = ViertesWahlpflichtfachStrittigText(WpflViertesGelesen(k.teile[4], ViertesKurs(k.g)));
        !t.isEmpty())
        aus << t + ViertesEingebenText();
    const QList<ZweigPlatz> plaetze = ZweigPlaetze(k);
    const int zeilen = std::min(k.wahl.zweigzeilen, 4);
    const bool kuMuZeile = !plaetze.isEmpty() && plaetze.first().slot == 0;
    for (int i = 0; i < plaetze.size(); ++i) {
        const ZweigPlatz& p = plaetze.at(i);
        if (i < zeilen) {
            ohneName(p.text, p.slot, u("der berufsorientierende Zweig auf Platz %1").arg(p.slot));
            continue;
        }
        if (leer(p.text) || !benotet(p.text))
            continue;
        // A fourth row pushed past the lines may hold a code the flags cut (Musik cut to "M"):
        // the user says which subject it is.
        aus << ohneZeile(n, trim(p.text.left(3)),
                         u("das Fach steht auf Platz %1 der berufsorientierenden Zweige%2, die Vorlage hat %3 "
                           "Zweigzeilen%4")
                                 .arg(p.slot)
                                 .arg(herkunft(k, p.slot))
                                 .arg(zeilen)
                                 .arg(kuMuZeile ? u(", die erste für Kunst oder Musik") : QString())
                             + (p.slot == WpflZeilenHoechstens ? ViertesEingebenText() : zeileLeerenText(p.slot)));
    }
    return aus;
}

// ---------------------------------------------------------------- one subject, one line

// What settles a subject that stands on two lines: where one of them is a compulsory-elective
// row (1-4, `zeilen`), the code typed there; else the subject table, or the elective `wahlfach`
// (1-4), put right.
QString zweiZeilenAbhilfe(const ZeugnisKontext& k, QList<int> zeilen, int wahlfach)
{
    std::sort(zeilen.begin(), zeilen.end());
    zeilen.erase(std::unique(zeilen.begin(), zeilen.end()), zeilen.end());
    if (zeilen.size() == 1)
        return zeileEingebenText(k, zeilen.first());
    if (zeilen.size() > 1) {
        QStringList welche;
        for (const int p : std::as_const(zeilen))
            welche << u(ZeilenOrdnung[std::clamp(p, 1, WpflZeilenHoechstens) - 1]);
        const QString letzte = welche.takeLast();
        return u("; bitte im Eingabefenster in der %1 oder %2 Zeile der Wahlpflichtfächer das Kürzel des Fachs eingeben, "
                 "das dort gemeint ist%3")
            .arg(welche.join(QStringLiteral(", ")), letzte,
                 zeilen.last() == WpflZeilenHoechstens && viertesMitKursfeld(k)
                     ? u(" (in der vierten gilt es dann auch für das Wahlpflichtfach 4 der Unterrichtsdaten)")
                     : QString());
    }
    if (wahlfach > 0)
        return u("; bitte im Eingabefenster das Wahlfach %1 berichtigen").arg(wahlfach);
    return u("; bitte den Fächerspiegel „%1“ berichtigen").arg(trim(k.teil(2)));
}

// The refusal of one subject on two lines: by its name where both lines print the same,
// else by its code and both names; each line with the grade it prints (`note1`, `note2`:
// "mit „gut“"), then the pupil's entries behind them (`wer`) and what settles it.
QString zweiZeilenText(const QString& name1, const QString& note1, const QString& name2, const QString& note2,
                       const QString& code, const QStringList& wer, const QString& abhilfe)
{
    QString text = ganzerName(name1) == ganzerName(name2)
                       ? u("„%1“ steht auf zwei Zeilen des Zeugnisses, %2 und %3").arg(Vergleichstext(name1), note1, note2)
                       : u("das Fach %1 steht auf zwei Zeilen des Zeugnisses, als „%2“ %3 und als „%4“ %5")
                             .arg(code, Vergleichstext(name1), note1, Vergleichstext(name2), note2);
    if (!wer.isEmpty())
        text += u(": ") + wer.join(u(" und "));
    return text + abhilfe;
}

// A line the card prints with a subject beside a grade character, as the pupil's data give it.
struct Datenzeile {
    QString code;
    QString name;       // the name the line prints
    QStringList codes;  // the codes the template's own line stands for; empty for a line named from the data
    QChar note;
    int platz = 0;      // the slot of the subject table, or the row of the compulsory electives
    bool wahlpflicht = false;
};

// Whether a fixed line of the template (`zeile`, its codes from the template table) stands for
// `code` (FesteZeileStehtFuer).
bool zeileStehtFuer(ZeugnisKontext& k, const Datenzeile& zeile, const QString& code)
{
    return !zeile.codes.isEmpty() && FesteZeileStehtFuer(k, zeile.codes, zeile.name, zeile.code, code);
}

// Two lines of one subject: the same code (as the subject file tells codes apart), a code the
// template's line stands for (zeileStehtFuer), or the same whole printed name.
bool dasselbeFach(ZeugnisKontext& k, const Datenzeile& a, const Datenzeile& b)
{
    return GleicherFachcode(k.g, a.code, b.code) || zeileStehtFuer(k, a, b.code) || zeileStehtFuer(k, b, a.code)
           || (!ganzerName(a.name).isEmpty() && ganzerName(a.name) == ganzerName(b.name));
}

// The compulsory-elective and branch rows the card prints with a grade character (known codes:
// an unknown one prints dashes), as the entry window shows them.
QList<Datenzeile> gedruckteWahlzeilen(ZeugnisKontext& k, Fachnamen& n)
{
    QList<int> gedruckt;
    if (const std::optional<QList<int>> zeilen = WpflGedruckteZeilen(k.Schulart, k.teile[4]))
        gedruckt = *zeilen;
    else if (viertesMitKursfeld(k) && k.wahl.zweigzeilen > 0) {
        const QList<ZweigPlatz> plaetze = ZweigPlaetze(k);
        for (int i = 0; i < plaetze.size() && i < std::min(k.wahl.zweigzeilen, 4); ++i)
            if (plaetze.at(i).slot > 0)
                gedruckt << plaetze.at(i).slot;
    }
    QList<Datenzeile> aus;
    const QString t4 = WpflZeilenGelesen(k.teile[4], ViertesKurs(k.g));
    // A row printed on its own named line goes by that line's name and codes.
    const QMap<int, int> aufFesten = WahlpflichtAufFestenZeilen(k);
    const Vorlage* v = aufFesten.isEmpty() ? nullptr : ProgrammVorlage(MitSchraegstrich(k.g.PrgPfad), k.wahl.vorlagenname);
    for (const int p : std::as_const(gedruckt)) {
        const QString platz = t4.mid(4 * p - 4, 4);
        const QString code = trim(platz.left(3));
        if (code.isEmpty() || code == QLatin1String("G+S") || platz.size() < 4 || !zeileMitNote(platz.at(3))
            || FachIndex(k.g, code) < 1)
            continue;
        Datenzeile z{code, n.zeilenname(code), {}, platz.at(3), p, true};
        if (const int zeile = aufFesten.key(p); zeile > 0 && v) {
            z.name = ohneMarken(v->faecher.value(zeile - 1));
            z.codes = v->fachcodes.value(zeile - 1);
        }
        aus << z;
    }
    return aus;
}

// The slots of the subject table on the card's lines with a grade character, each with the
// name its line prints. Religion on line 1 (its confession beside it) is left out.
QList<Datenzeile> gedruckteFachzeilen(ZeugnisKontext& k, Fachnamen& n, const Vorlage& v)
{
    const Zeilenart art = zeilenart(k, v);
    int zeilen = art == Zeilenart::Benannt        ? int(v.faecher.size())
                 : art == Zeilenart::NotenTabelle ? NotenTabellenZeilen
                                                  : k.wahl.fachzeilen;
    if (art != Zeilenart::Benannt && k.teil(1) == QLatin1String("U")
        && k.g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE) == 4)
        zeilen = std::min(zeilen, 8);
    int anzahl = 0;
    const QStringList faecher = KartenFaecher(k, &anzahl);
    QList<Datenzeile> aus;
    for (int i = 2; i <= std::min({anzahl, zeilen, int(faecher.size())}); ++i) {
        const QString c = Zeichen(k.teil(3), i);
        if (FachPlatzLeer(faecher.at(i - 1)) || c.isEmpty() || !zeileMitNote(c.at(0)))
            continue;
        const QString code = trim(faecher.at(i - 1));
        Datenzeile z{code, QString(), {}, c.at(0), i, false};
        if (art == Zeilenart::Benannt)
            z.name = ohneMarken(v.faecher.at(i - 1));
        else if (art == Zeilenart::NotenTabelle)
            z.name = i == 2 ? DeutschName(k) : NotenTabellenNamen().value(i - 3);
        else
            z.name = n.name(code);
        if (art != Zeilenart::NurReligion && i <= v.fachcodes.size())
            z.codes = v.fachcodes.at(i - 1);
        aus << z;
    }
    return aus;
}

// One subject on two lines, read from the pupil's data before the card is filled: a graded
// compulsory-elective or branch row the card prints beside a graded line of the subject table
// or another such row, of the same subject by code (or the codes the template's line stands
// for) or by the whole printed name, whatever the grades (7 to 9 too, which print no grade
// word). The last check of the finished card reads the lines themselves.
QStringList doppelteZeilen(ZeugnisKontext& k, Fachnamen& n, const Vorlage* v)
{
    const QList<Datenzeile> reihen = gedruckteWahlzeilen(k, n);
    if (reihen.isEmpty())
        return {};
    const QList<Datenzeile> zeilen = (v ? gedruckteFachzeilen(k, n, *v) : QList<Datenzeile>()) + reihen;
    const auto mitNote = [&](const Datenzeile& z) {
        const QString wort = trim(NotenTextAus(k.g.NotenWorte, QString(z.note), k.teil(1), false));
        return wort.isEmpty() || NurStriche(wort) ? u("mit der Note „%1“").arg(z.note) : u("mit „%1“").arg(wort);
    };
    const auto wo = [](const Datenzeile& z) {
        return u("%1 (Platz %2 %3)").arg(z.code).arg(z.platz).arg(z.wahlpflicht ? u("der Wahlpflichtfächer") : u("des Fächerspiegels"));
    };
    QStringList aus;
    for (int a = 0; a < zeilen.size(); ++a)
        for (int b = std::max(a + 1, int(zeilen.size() - reihen.size())); b < zeilen.size(); ++b) {
            const Datenzeile& x = zeilen.at(a);
            const Datenzeile& y = zeilen.at(b);
            if (!dasselbeFach(k, x, y))
                continue;
            QList<int> reihenNr{y.platz};
            if (x.wahlpflicht)
                reihenNr << x.platz;
            aus << zweiZeilenText(x.name, mitNote(x), y.name, mitNote(y), y.code, {wo(x), wo(y)},
                                  zweiZeilenAbhilfe(k, reihenNr, 0));
        }
    return aus;
}

// ---------------------------------------------------------------- grade places

// The number of a grade mark "Note<i>" (i from 1) or "N<i>" (1 to 8); 0 for any other name.
int notenNummer(const QString& name, bool* tabelle)
{
    const auto nummer = [](QStringView rest) {
        bool ok = false;
        const int n = rest.isEmpty() || rest.front() == u'0' ? 0 : rest.toInt(&ok);
        return ok ? n : 0;
    };
    *tabelle = false;
    if (name.startsWith(QLatin1String("Note")))
        return nummer(QStringView(name).mid(4));
    if (name.size() == 2 && name.at(0) == u'N') {
        *tabelle = true;
        const int n = nummer(QStringView(name).mid(1));
        return n <= NotenTabellenZeilen ? n : 0;
    }
    return 0;
}

// The table cell at a position of the flow (the innermost table), found with one cursor.
struct Zelle {
    QTextTable* tabelle = nullptr;
    QTextTableCell zelle;

    bool gleicheZeile(const Zelle& z) const { return tabelle && tabelle == z.tabelle && zelle.row() == z.zelle.row(); }
};

Zelle zelleAn(const richtext::TextFlow& f, int pos)
{
    QTextCursor c(const_cast<QTextDocument*>(f.qt()));
    c.setPosition(pos);
    Zelle z;
    z.tabelle = c.currentTable();
    if (z.tabelle)
        z.zelle = z.tabelle->cellAt(c);
    return z;
}

QString zellText(const richtext::TextFlow& f, const QTextTableCell& zelle)
{
    return zelle.isValid() ? f.textRange(zelle.firstPosition(), zelle.lastPosition() - zelle.firstPosition()) : QString();
}

} // namespace

QString Vergleichstext(const QString& text)
{
    QString s = text;
    s.remove(QChar(31));
    s.remove(QChar(0x00AD));
    return s.simplified();
}

bool NurStriche(const QString& s)
{
    for (const QChar c : s)
        if (!c.isSpace() && c != u'-' && c != QChar(0x2013))
            return false;
    return true;
}

QList<Notenplatz> NotenplaetzePaaren(const richtext::TextFlow& f, const Vorlage* v, QStringList* fehler)
{
    QHash<QString, QList<int>> marken;
    for (const richtext::TextFlow::FieldSpan& s : f.fields())
        marken[f.textRange(s.start, s.length)] << s.id;
    return NotenplaetzePaaren(f, v, marken, fehler);
}

QList<Notenplatz> NotenplaetzePaaren(const richtext::TextFlow& f, const Vorlage* v,
                                     const QHash<QString, QList<int>>& marken, QStringList* fehler)
{
    // The grade marks in document order.
    struct Marke {
        int start, id;
        QString name;
    };
    QList<Marke> noten;
    for (auto it = marken.cbegin(); it != marken.cend(); ++it) {
        bool tabelle = false;
        if (notenNummer(it.key(), &tabelle) > 0)
            for (const int id : it.value())
                noten << Marke{f.FeldAnfang(id) - 1, id, it.key()};
    }
    std::sort(noten.begin(), noten.end(), [](const Marke& a, const Marke& b) { return a.start < b.start; });
    QList<Notenplatz> aus;
    const QTextDocument* qt = f.qt();
    for (const Marke& s : std::as_const(noten)) {
        const QString& marke = s.name;
        bool tabelle = false;
        const int i = notenNummer(marke, &tabelle);
        // What names the subject of the grade: a mark of its own, else the line's name as the
        // template prints it.
        QString fachMarke, name;
        if (!tabelle && v && i <= v->faecher.size())
            name = mitMarkennamen(v->faecher.at(i - 1));
        else if (!tabelle)
            fachMarke = QStringLiteral("Fach%1").arg(i);
        else if (i == 1)
            fachMarke = QStringLiteral("Rel");
        else if (i == 2)
            fachMarke = QStringLiteral("Deutsch_Zweit");
        else
            name = NotenTabellenNamen().at(i - 3);
        const auto melden = [&](const QString& was) {
            if (fehler)
                *fehler << u("Notenplatz «%1»: %2").arg(marke, was);
        };
        Notenplatz p{marke, s.id, 0, 0};
        const Zelle ort = zelleAn(f, s.start);
        const QTextBlock absatz = qt->findBlock(s.start);
        if (!fachMarke.isEmpty()) {
            // The subject mark in the grade's row (or its paragraph outside a table).
            QList<int> dort;
            for (const int id : marken.value(fachMarke)) {
                const int pos = f.FeldAnfang(id) - 1;
                if (ort.tabelle ? ort.gleicheZeile(zelleAn(f, pos)) : qt->findBlock(pos) == absatz)
                    dort << id;
            }
            if (dort.size() != 1) {
                melden(dort.isEmpty() ? u("die Marke «%1» steht nicht in seiner Zeile").arg(fachMarke)
                                      : u("die Marke «%1» steht %2-mal in seiner Zeile").arg(fachMarke).arg(dort.size()));
                continue;
            }
            p.fachFeld = dort.first();
        } else if (ort.tabelle) {
            // The cell of the grade's row that holds the line's name, wherever it stands.
            const int zeile = ort.zelle.row();
            QList<int> spalten;
            int vorige = ort.zelle.firstPosition(); // a cell spanning columns is read once
            for (int c = 0; c < ort.tabelle->columns(); ++c) {
                const QTextTableCell zelle = ort.tabelle->cellAt(zeile, c);
                const int anfang = zelle.isValid() ? zelle.firstPosition() : -1;
                if (anfang < 0 || anfang == vorige || anfang == ort.zelle.firstPosition())
                    continue;
                vorige = anfang;
                // A cell shorter than the name (a spacer, a grade) cannot hold it.
                if (zelle.lastPosition() - anfang >= name.size()
                    && zellText(f, zelle).simplified().compare(name, Qt::CaseInsensitive) == 0)
                    spalten << c + 1;
            }
            if (spalten.size() != 1) {
                melden(spalten.isEmpty() ? u("„%1“ steht nicht in seiner Zeile").arg(name)
                                         : u("„%1“ steht %2-mal in seiner Zeile").arg(name).arg(spalten.size()));
                continue;
            }
            p.fachSpalte = spalten.first();
        } else {
            // The card is read by the whole text before the grade in its paragraph: that text
            // is the line's name, or a card of this template could never show the grade.
            const QString davor = f.textRange(absatz.position(), s.start - absatz.position());
            if (fachSchluessel(davor) != fachSchluessel(name)) {
                melden(u("„%1“ steht nicht allein vor ihm in seinem Absatz").arg(name));
                continue;
            }
            p.fachSpalte = -1;
        }
        aus << p;
    }
    return aus;
}

namespace {

// Slot numbers in ascending order as a reader takes them: "5 bis 16", "1, 3 und 7".
QString plaetzeText(const QList<int>& plaetze)
{
    QStringList teile;
    for (qsizetype i = 0; i < plaetze.size();) {
        qsizetype j = i;
        while (j + 1 < plaetze.size() && plaetze.at(j + 1) == plaetze.at(j) + 1)
            ++j;
        teile << (j - i >= 2 ? u("%1 bis %2").arg(plaetze.at(i)).arg(plaetze.at(j)) : QString::number(plaetze.at(i)));
        if (j - i == 1)
            teile << QString::number(plaetze.at(j));
        i = j + 1;
    }
    if (teile.size() < 2)
        return teile.value(0);
    const QString letzter = teile.takeLast();
    return teile.join(QStringLiteral(", ")) + u(" und ") + letzter;
}

} // namespace

bool FachPlatzLeer(const QString& code)
{
    return code.trimmed().isEmpty() || code == QLatin1String("-  ") || code.at(0) == QChar(0);
}

QString NotenOhneFach(ZeugnisKontext& k)
{
    const QString noten = k.teil(3);
    const QString code = trim(k.teil(2));
    QString gesucht = code;
    const int pos = code.isEmpty() ? 0 : SucheFspSt(k.g, gesucht);
    FspSatz satz;
    if (pos >= 1 && !SatzAnStelle(k.g, ZeigerArt::FspSt, pos, satz))
        return {};
    QStringList faecher;
    if (pos >= 1)
        faecher = FspStFaecher(satz, k.g.AktSchule).codes;
    // How many grade characters are grades of slots: asked of the template choice only when one
    // of the characters 24 to 30 holds a grade.
    std::optional<int> plaetze;
    const auto notenPlaetze = [&] {
        if (!plaetze) {
            plaetze = 30;
            if (k.Schulart == QLatin1String("VS")) {
                plaetze = 23;
            } else if (const auto w = VorlagenWahl(VorlagenEingabeAus(k), ProgrammVorlagenTabelle(MitSchraegstrich(k.g.PrgPfad)));
                       w && !w->dreiBemerkBloecke && w->notenMarken) {
                plaetze = 23;
            }
        }
        return *plaetze;
    };
    QList<int> ohne;
    for (int i = 1; i <= FspSatz::Slots && i <= noten.size(); ++i) {
        if (!IstBenotet(noten.at(i - 1)) || (i > 23 && i > notenPlaetze()))
            continue;
        if (pos < 1 || i > faecher.size() || FachPlatzLeer(faecher.at(i - 1)))
            ohne << i;
    }
    if (ohne.isEmpty())
        return {};
    const bool eine = ohne.size() == 1;
    const QString noten1 = eine ? u("eine Note") : u("Noten");
    const QString folge = eine ? u(": sie stünde neben keinem Fach") : u(": sie stünden neben keinem Fach");
    const QString wer = trim(k.g.AktSchueler.text(SchuelerSatz::GESCHLECHT)) == QLatin1String("M") ? u("der Schüler")
                                                                                                  : u("die Schülerin");
    if (pos < 1)
        return u("der Fächerspiegel „%1“ fehlt in FspSt.DAT, %2 hat aber %3 auf Platz %4")
                   .arg(code, wer, noten1, plaetzeText(ohne))
               + folge;
    return u("der Fächerspiegel „%1“ hat auf Platz %2 kein Fach, %3 hat dort aber %4")
               .arg(code, plaetzeText(ohne), wer, noten1)
           + folge;
}

QStringList VorabAbweichungen(ZeugnisKontext& k, const Vorlage* v)
{
    QStringList aus;
    // The Gymnasium card's grade and elective lines are the template's: a report form laid
    // for another number of subject lines would put grades beside other subjects' names.
    if (v && v->faecherzeilen > 0) {
        if (k.FaecherzeilenGesamt != 0 && k.FaecherzeilenGesamt != v->faecherzeilen)
            return {u("das Zeugnisformular %1 nennt %2 Fächerzeilen insgesamt, die Vorlage hat %3; bitte die Zahl im "
                      "Zeugnisformular auf %3 stellen")
                        .arg(trim(k.AktFormular))
                        .arg(k.FaecherzeilenGesamt)
                        .arg(v->faecherzeilen)};
        k.FaecherzeilenGesamt = v->faecherzeilen;
    }
    Fachnamen namen(k);
    if (v)
        aus << fachzeilenAbweichungen(k, namen, *v);
    aus << zusatzAbweichungen(k, namen) << wahlzeilenAbweichungen(k, namen) << doppelteZeilen(k, namen, v);
    if (!aus.isEmpty())
        return aus;
    // The upper block reads the modules of its first lines plus one (a school type without
    // that block composes the same modules into the lower one).
    if (k.wahl.dreiBemerkBloecke && k.teil(8) == QLatin1String("N")) {
        const int plaetze = k.BemZeilenOben + 1;
        if (const QStringList weg = UeberzaehligeBausteine(k.g, k.teil(10), plaetze); !weg.isEmpty())
            aus << BausteineUeberzaehligText(weg, plaetze);
    }
    return aus;
}

namespace {

// The card of the pupil in g as the entry window asks about it, before any card is made: his
// report data, form, school type, the template chosen (nullptr when none is) and the count of
// subject lines the card lays out, the Gymnasium template's (which places the elective lines
// after the named ones; the card's own check holds the report form to it). False when no
// template is chosen.
bool fensterKarte(ZeugnisKontext& k, const Vorlage*& v)
{
    VlGlobal& g = k.g;
    k.teile = g.ZeugnisTeile;
    ZFormName(g, k.AktFormular, k.FormularFlags);
    k.Schulart = trim(g.AktSchule.text(SchulSatz::S_SCHULART));
    v = nullptr;
    if (!VorlageWaehlen(k))
        return false;
    v = ProgrammVorlage(MitSchraegstrich(g.PrgPfad), k.wahl.vorlagenname);
    if (v && v->faecherzeilen > 0)
        k.FaecherzeilenGesamt = v->faecherzeilen;
    return true;
}

} // namespace

QStringList WahlzeilenAbweichungen(VlGlobal& g)
{
    SpeicherDokument dok;
    ZeugnisKontext k(g, dok);
    const Vorlage* v = nullptr;
    if (!fensterKarte(k, v))
        return {};
    Fachnamen namen(k);
    return unbekannteWahlfaecher(k) + wahlzeilenAbweichungen(k, namen) + doppelteZeilen(k, namen, v);
}

QMap<int, QString> WahlpflichtZeilenNamen(VlGlobal& g)
{
    SpeicherDokument dok;
    ZeugnisKontext k(g, dok);
    QMap<int, QString> aus;
    const Vorlage* v = nullptr;
    if (!fensterKarte(k, v) || !v)
        return aus;
    const QMap<int, int> zeilen = WahlpflichtAufFestenZeilen(k);
    for (auto it = zeilen.cbegin(); it != zeilen.cend(); ++it)
        aus.insert(it.value(), v->faecher.value(it.key() - 1));
    return aus;
}

// ---------------------------------------------------------------- the finished card

namespace {

// One subject of the pupil as his data have it.
struct Fach {
    QString code;
    QString name;       // as a refusal names it
    QStringList namen;  // every name a line may give it (fachSchluessel)
    QStringList ganz;   // the same names whole (ganzerName)
    QChar note = u' ';  // its grade character
    bool benotet = false;
    const char* wo = ""; // where the data put it ("Platz %1 des Fächerspiegels"), with
    int woNr = 0;        // its number
    QString satz;       // an elective lesson: its sentence in the computed remark (Vergleichstext)
    QString satzAnfang; // the words its sentence begins with, up to the grade
    int zeilen = 0;     // the places that print it with its grade; -1: one prints another grade
    QStringList anders; // what the places of its name print in place of a grade
};

// The last check of one card, step by step: the pupil's subjects from his data, the card's
// grade places, then the sentences of the computed remark.
class Kartenlesung {
public:
    Kartenlesung(ZeugnisKontext& k, const Vorlage* v) : m_k(k), m_v(v), m_namen(k), m_art(k.teil(1)) {}

    // Cards whose grades stand on lines: the block cards with grade lines, the Gymnasium and
    // Realschule cards and the per-field cards with a grade table; a per-field card without
    // one is a verbal report, which prints the grade of an elective lesson only in a sentence.
    bool mitNoten() const
    {
        if (m_v && m_v->ohneNoten)
            return false;
        if (ist(m_k.Schulart, "GY") || ist(m_k.Schulart, "RS"))
            return true;
        const VorlagenWahlErgebnis& w = m_k.wahl;
        return w.dreiBemerkBloecke ? w.notenMarken || w.fachzeilen > 0 || w.zweigzeilen > 0 || w.zusatzzeilen > 0
                                   : w.notenMarken;
    }

    // The subject table's slots and the compulsory electives and branches.
    void zeilenfaecher()
    {
        int anzahl = 0;
        const QStringList tabelle = KartenFaecher(m_k, &anzahl);
        const Zeilenart zart = m_v ? zeilenart(m_k, *m_v) : Zeilenart::NurReligion;
        const int feste = !m_v                              ? 0
                          : zart == Zeilenart::Benannt      ? int(m_v->faecher.size())
                          : zart == Zeilenart::NotenTabelle ? NotenTabellenZeilen
                                                            : 1;
        // The grade characters 24 to 30 of a card with a grade table are its letter marks.
        const int plaetze = !m_k.wahl.dreiBemerkBloecke && m_k.wahl.notenMarken ? 23 : 30;
        for (int i = 1; i <= anzahl && i <= tabelle.size() && i <= plaetze; ++i) {
            const QString code = trim(tabelle.at(i - 1));
            if (code.isEmpty())
                continue;
            QStringList namen;
            if (i <= feste)
                namen << gedruckteZeilenNamen(*m_v, i);
            if (i == 1)
                namen << ReligionName(m_k);
            if (code == QLatin1String("R/E"))
                namen << m_namen.alle(QStringLiteral("Rel")) << m_namen.alle(QStringLiteral("Eth"));
            if (i == 2 && zart == Zeilenart::NotenTabelle)
                namen << DeutschName(m_k);
            const QString c = Zeichen(m_k.teil(3), i);
            fach(code, c.isEmpty() ? QChar(u' ') : c.at(0), "Platz %1 des Fächerspiegels", i, namen);
        }
        // A row printed on its own named line (WahlpflichtAufFestenZeilen) goes by that line's names too.
        const QMap<int, int> aufFesten = m_v ? WahlpflichtAufFestenZeilen(m_k) : QMap<int, int>();
        for (const Wahlplatz& p : Wahlpflichtplaetze(m_k)) {
            const int zeile = aufFesten.key(p.platz);
            fach(p.code, p.note, "Platz %1 der Wahlpflichtfächer", p.platz,
                 zeile > 0 ? gedruckteZeilenNamen(*m_v, zeile) : QStringList());
        }
    }

    // The elective lessons with a grade, each with its sentence in the computed remark.
    void wahlfaecher()
    {
        const QMap<int, int> aufFesterZeile = WahlfaecherAufFestenZeilen(m_k);
        const bool zwischen = ist(m_art, "Z");
        for (const NotenWahlfach& w : NotenWahlfaecher(m_k.g)) {
            const QString c = Zeichen(m_k.teil(5), w.nr);
            const QChar note = c.isEmpty() ? QChar(u' ') : c.at(0);
            QStringList namen;
            if (m_v && aufFesterZeile.values().contains(w.nr))
                namen << gedruckteZeilenNamen(*m_v, aufFesterZeile.key(w.nr));
            Fach& f = m_faecher[fach(w.code, note, "Wahlfach %1", w.nr, namen)];
            f.satz = Vergleichstext(WahlunterrichtSatz(w.fach, note, zwischen, m_k.g.NotenWorte));
            f.satzAnfang = Vergleichstext(WahlunterrichtSatz(w.fach, u'1', zwischen, m_k.g.NotenWorte).section(u':', 0, 0))
                           + QStringLiteral(" :");
        }
    }

    // Each grade place of the card: the grade it prints against the subject it names.
    void plaetzeLesen()
    {
        QHash<QString, QList<int>> nachName, nachGanz;
        for (int j = 0; j < m_faecher.size(); ++j) {
            for (const QString& n : std::as_const(m_faecher.at(j).namen))
                nachName[n] << j;
            for (const QString& n : std::as_const(m_faecher.at(j).ganz))
                nachGanz[n] << j;
        }
        QSet<QString> alleNoten[2]; // every grade a place prints, in words and in digits
        for (const QChar c : QStringLiteral("123456ki"))
            for (const bool z : {false, true})
                alleNoten[z ? 1 : 0].insert(druck(c, z));
        const bool tabelleInZiffern = NotenTabelleInZiffern(m_k);
        const richtext::TextFlow& text = m_k.dok.dokument().body();
        for (const Notenplatz& p : std::as_const(m_k.Notenplaetze)) {
            const int anfang = text.FeldAnfang(p.feld) - 1;
            if (anfang < 0)
                continue; // the table it stood in is not on this card
            const bool ziffer = tabelleInZiffern && p.marke.startsWith(u'N');
            // A grade word broken at a syllable holds optional hyphens, which print only there.
            const QString note = QString(text.FeldText(p.feld)).remove(QChar(richtext::OptionalHyphenPlain)).trimmed();
            const QString fachText = fachAmPlatz(text, p, anfang);
            // The subjects the place names: by the whole name it prints, else by the name
            // without its bracketed part (the confession beside religion).
            const QString ganz = ganzerName(fachText);
            QList<int> gleichnamig = nachGanz.value(ganz);
            if (gleichnamig.isEmpty())
                gleichnamig = nachName.value(ohneKlammern(ganz));
            // One subject, one line: every line that prints a subject beside a grade counts,
            // whatever grade ("*)keine Note" too); a line of the template's that stays without
            // one beside the subject's own is the template's (the religion line renamed Ethik).
            if (!NurStriche(fachText) && !NurStriche(note))
                eineZeile(gleichnamig, ganz, fachText, note);
            if (!alleNoten[ziffer ? 1 : 0].contains(note)) {
                for (const int j : gleichnamig)
                    m_faecher[j].anders << (note.isEmpty() ? u("nichts") : u("„%1“").arg(note));
                continue;
            }
            if (NurStriche(fachText)) {
                m_aus << u("eine Zeile druckt die Note „%1“ ohne ein Fach daneben").arg(note);
                continue;
            }
            if (const QString getrennt = nichtNebeneinander(text, p, anfang, note, fachText); !getrennt.isEmpty())
                m_aus << getrennt;
            if (const QString geteilt = imWortGeteilt(text, p, anfang, note, fachText); !geteilt.isEmpty())
                m_aus << geteilt;
            zuordnen(gleichnamig, note, ziffer, fachText);
        }
    }

    // The computed remark's sentences wherever the card holds them, and what the subjects
    // come to.
    QStringList ergebnis()
    {
        // The card's text, read once and only for a card with elective lessons.
        bool saetze = false;
        for (const Fach& f : std::as_const(m_faecher))
            saetze = saetze || !f.satzAnfang.isEmpty();
        const QString kartenText = saetze ? Vergleichstext(m_k.dok.dokument().body().text()) : QString();
        for (const Fach& f : std::as_const(m_faecher)) {
            // A sentence in the program's wording on this elective with another grade, or on
            // one that has none.
            for (qsizetype p = f.satzAnfang.isEmpty() ? -1 : kartenText.indexOf(f.satzAnfang); p >= 0;
                 p = kartenText.indexOf(f.satzAnfang, p + 1))
                if (f.satz.isEmpty() || QStringView(kartenText).mid(p, f.satz.size()) != f.satz) {
                    m_aus << u("„%1“ (%2, %3) steht im Wortlaut des Wahlunterrichts mit „%4“ auf dem Zeugnis, %5")
                                 .arg(f.name, f.code, wo(f),
                                      QStringView(kartenText).mid(p, f.satzAnfang.size() + 20).toString())
                                 .arg(f.benotet ? u("seine Note ist „%1“").arg(druck(f.note, false)) : u("es hat keine Note"));
                    break;
                }
            if (!f.benotet || f.zeilen < 0)
                continue;
            if (f.zeilen > 1)
                m_aus << wer(f) + u(" steht %1-mal auf dem Zeugnis").arg(f.zeilen);
            else if (f.zeilen == 0 && (f.satz.isEmpty() || !kartenText.contains(f.satz)))
                m_aus << wer(f)
                             + (f.anders.isEmpty() ? u(" steht nicht auf dem Zeugnis")
                                                   : u(" steht nicht auf dem Zeugnis, seine Zeile zeigt %1")
                                                         .arg(f.anders.join(QStringLiteral(", "))));
        }
        return m_aus;
    }

private:
    QString druck(QChar c, bool ziffer) const { return trim(NotenTextAus(m_k.g.NotenWorte, QString(c), m_art, ziffer)); }

    static QString wo(const Fach& f) { return u(f.wo).arg(f.woNr); }

    QString wer(const Fach& f) const
    {
        return u("„%1“ (%2, %3) mit der Note „%4“").arg(f.name, f.code, wo(f), druck(f.note, false));
    }

    qsizetype fach(const QString& code, QChar note, const char* wo, int woNr, QStringList namen)
    {
        Fach f;
        f.code = code;
        f.name = m_namen.name(code);
        f.note = note;
        f.benotet = IstBenotet(note);
        f.wo = wo;
        f.woNr = woNr;
        namen << m_namen.alle(code);
        QStringList gesehen; // the same name twice is read once (the name lines mostly agree)
        for (const QString& n : std::as_const(namen)) {
            if (gesehen.contains(n))
                continue;
            gesehen << n;
            const QString ganz = ganzerName(n);
            if (const QString s = ohneKlammern(ganz); !s.isEmpty() && !f.namen.contains(s))
                f.namen << s;
            if (!ganz.isEmpty() && !f.ganz.contains(ganz))
                f.ganz << ganz;
        }
        m_faecher << std::move(f);
        return m_faecher.size() - 1;
    }

    // The text of the place that names a grade place's subject, as the card prints it now.
    static QString fachAmPlatz(const richtext::TextFlow& text, const Notenplatz& p, int anfang)
    {
        if (p.fachFeld != 0)
            return text.FeldAnfang(p.fachFeld) > 0 ? text.FeldText(p.fachFeld) : QString();
        if (p.fachSpalte > 0) {
            const Zelle ort = zelleAn(text, anfang);
            return ort.tabelle ? zellText(text, ort.tabelle->cellAt(ort.zelle.row(), p.fachSpalte - 1)) : QString();
        }
        const QTextBlock absatz = text.qt()->findBlock(anfang);
        return text.textRange(absatz.position(), anfang - absatz.position());
    }

    // Whether a place's subject and the grade it prints stand side by side on the printed card:
    // its whole text on the grade's page, the grade's line level with its lines. Empty when they
    // do; else the refusal, naming the subject. A row split over two pages (taller than a page,
    // or a paragraph broken at a page's end) would show the grade beside nothing.
    QString nichtNebeneinander(const richtext::TextFlow& text, const Notenplatz& p, int anfang, const QString& note,
                               const QString& fachText) const
    {
        int von = -1, bis = -1; // the subject's first and last character
        if (p.fachFeld != 0) {
            von = text.FeldAnfang(p.fachFeld) - 1;
            bis = text.FeldEnde(p.fachFeld) - 1;
        } else if (p.fachSpalte > 0) {
            const Zelle ort = zelleAn(text, anfang);
            const QTextTableCell zelle = ort.tabelle ? ort.tabelle->cellAt(ort.zelle.row(), p.fachSpalte - 1) : QTextTableCell();
            if (zelle.isValid()) {
                von = zelle.firstPosition();
                bis = zelle.lastPosition() - 1;
            }
        } else {
            von = text.qt()->findBlock(anfang).position();
            bis = anfang - 1;
        }
        if (von < 0 || bis < von)
            return {};
        const richtext::Document& karte = m_k.dok.dokument();
        const richtext::Document::PageSpan n = karte.pageSpanOf(anfang, anfang);
        const richtext::Document::PageSpan f = karte.pageSpanOf(von, bis);
        if (f.firstPage == n.firstPage && f.lastPage == n.firstPage && n.top < f.bottom && f.top < n.bottom)
            return {};
        const QString wo = f.firstPage != n.firstPage || f.lastPage != n.firstPage
                               ? (f.firstPage == f.lastPage
                                      ? u("das Fach auf Seite %1, die Note auf Seite %2").arg(f.firstPage).arg(n.firstPage)
                                      : u("das Fach auf Seite %1 und %2, die Note auf Seite %3")
                                            .arg(f.firstPage)
                                            .arg(f.lastPage)
                                            .arg(n.firstPage))
                               : u("die Note steht auf Seite %1 höher oder tiefer als das Fach").arg(n.firstPage);
        return u("„%1“ und die Note „%2“ stehen auf dem gedruckten Zeugnis nicht auf einer Zeile: %3")
            .arg(Vergleichstext(fachText), note, wo);
    }

    // Whether the printed card breaks a place's grade within a word: a line of the grade may
    // begin after a blank, a hyphen or an optional hyphen (which prints one there), never
    // within a syllable, where its cell is narrower than a syllable of it. Empty when it does
    // not; else the refusal, naming the subject.
    QString imWortGeteilt(const richtext::TextFlow& text, const Notenplatz& p, int anfang, const QString& note,
                          const QString& fachText) const
    {
        const int ende = text.FeldEnde(p.feld) - 1;
        const QString gedruckt = text.FeldText(p.feld);
        for (const int z : m_k.dok.dokument().wrapsWithin(anfang, ende)) {
            const QChar davor = gedruckt.at(z - 1 - anfang);
            if (davor.isSpace() || davor == u'-' || davor == QChar(richtext::OptionalHyphenPlain))
                continue;
            QString zeigt = gedruckt.left(z - anfang) + QLatin1Char('|') + gedruckt.mid(z - anfang);
            zeigt.remove(QChar(richtext::OptionalHyphenPlain));
            return u("die Note „%1“ neben „%2“ steht auf dem gedruckten Zeugnis mitten im Wort geteilt („%3“): ihre Zelle "
                     "ist zu schmal")
                .arg(note, Vergleichstext(fachText), zeigt);
        }
        return {};
    }

    // A line printing `fachText` (whole name `ganz`) beside `note`, naming the pupil's subjects
    // `gleichnamig`: a second
    // line of the same whole name, or of the same code (every subject it names has one code; a
    // code as the subject file tells its subjects apart, case included),
    // is refused, naming both lines by the pupil's entries behind them and what settles it.
    void eineZeile(const QList<int>& gleichnamig, const QString& ganz, const QString& fachText, const QString& note)
    {
        const auto codeVon = [&](int j) { return trim(m_faecher.at(j).code); };
        QString code = gleichnamig.isEmpty() ? QString() : codeVon(gleichnamig.first());
        for (const int j : gleichnamig)
            if (codeVon(j) != code) {
                code.clear();
                break;
            }
        const GedruckteZeile diese{fachText, note, gleichnamig};
        if (const auto erste = m_nachName.constFind(ganz); erste != m_nachName.cend()) {
            zweiZeilen(*erste, diese);
            return;
        }
        if (const auto erste = m_nachCode.constFind(code); !code.isEmpty() && erste != m_nachCode.cend()) {
            zweiZeilen(*erste, diese);
            return;
        }
        m_nachName.insert(ganz, diese);
        if (!code.isEmpty())
            m_nachCode.insert(code, diese);
    }

    // A line that stands on the card: its printed name and grade, and the subjects it names.
    struct GedruckteZeile {
        QString name, note;
        QList<int> faecher;
    };

    void zweiZeilen(const GedruckteZeile& a, const GedruckteZeile& b)
    {
        QStringList wer;
        QList<int> reihen;
        int wahlfach = 0;
        QList<int> alle = a.faecher;
        for (const int j : b.faecher)
            if (!alle.contains(j))
                alle << j;
        for (const int j : std::as_const(alle)) {
            const Fach& f = m_faecher.at(j);
            wer << u("%1 (%2)").arg(f.code, wo(f));
            if (QLatin1String(f.wo).startsWith(QLatin1String("Platz %1 der Wahlpflicht")))
                reihen << f.woNr;
            else if (QLatin1String(f.wo).startsWith(QLatin1String("Wahlfach")))
                wahlfach = f.woNr;
        }
        const QString code = alle.isEmpty() ? QString() : m_faecher.at(alle.first()).code;
        m_aus << zweiZeilenText(a.name, u("mit „%1“").arg(a.note), b.name, u("mit „%1“").arg(b.note), code, wer,
                                zweiZeilenAbhilfe(m_k, reihen, wahlfach));
    }

    // A place printing `note` beside a subject of the names `gleichnamig`: it counts for the
    // first of them with that grade that has no place yet; else it is a second line of the
    // subject, another subject's grade, or a grade for a subject without one.
    void zuordnen(const QList<int>& gleichnamig, const QString& note, bool ziffer, const QString& fachText)
    {
        int frei = -1, gleicheNote = -1, benotete = -1;
        for (const int j : gleichnamig) {
            const Fach& f = m_faecher.at(j);
            if (!f.benotet)
                continue;
            benotete = j;
            if (druck(f.note, ziffer) != note)
                continue;
            gleicheNote = j;
            if (frei < 0 && f.zeilen == 0)
                frei = j;
        }
        if (frei >= 0 || gleicheNote >= 0) {
            ++m_faecher[frei >= 0 ? frei : gleicheNote].zeilen;
        } else if (benotete >= 0) {
            m_aus << wer(m_faecher.at(benotete)) + u(" steht mit der Note „%1“ auf dem Zeugnis").arg(note);
            m_faecher[benotete].zeilen = -1;
        } else {
            m_aus << u("„%1“ steht mit der Note „%2“ auf dem Zeugnis, hat aber keine Note").arg(Vergleichstext(fachText), note);
        }
    }

    ZeugnisKontext& m_k;
    const Vorlage* m_v;
    Fachnamen m_namen;
    const QString m_art;
    QList<Fach> m_faecher;
    QStringList m_aus;
    // Each line that stands on the card, by its whole name and by its code.
    QHash<QString, GedruckteZeile> m_nachName, m_nachCode;
};

// A text as a refusal quotes it: its first words.
QString anfang(const QString& text)
{
    constexpr int Zeichen = 60;
    return text.size() <= Zeichen ? text : text.left(Zeichen) + u("…");
}

// The remarks on the finished card, read at the template's own remark places as they were
// found when it was loaded, before any text went in: the first place of each name whose
// remark the run put in holds that remark whole and nothing else, however it was filled and
// whatever came after it.
QStringList bemerkungsAbweichungen(const ZeugnisKontext& k)
{
    QStringList aus;
    const richtext::TextFlow& f = k.dok.dokument().body();
    for (int i = 0; i < int(k.BemerkTexte.size()); ++i) {
        const auto& gesetzt = k.BemerkTexte[size_t(i)];
        if (!gesetzt)
            continue;
        const QString& name = gesetzt->platz;
        const auto platz = std::find_if(k.Bemerkplaetze().cbegin(), k.Bemerkplaetze().cend(),
                                        [&](const TextZelle& p) { return p.text == name; });
        const QString soll = Vergleichstext(gesetzt->text);
        if (platz == k.Bemerkplaetze().cend()) {
            aus << u("die Bemerkung für „%1“ steht auf dem Zeugnis, aber die Vorlage hat keinen solchen Platz").arg(name);
            continue;
        }
        const int t = Tabellennummer(f, platz->ort);
        if (t == 0) {
            if (!soll.isEmpty())
                aus << u("die Bemerkung für „%1“ fehlt auf dem Zeugnis: ihr Platz ist nicht mehr da").arg(name);
            continue;
        }
        const QString ist = Vergleichstext(f.cellText(t, platz->ort.zeile, platz->ort.spalte));
        if (ist != soll)
            aus << u("an der Stelle „%1“ steht nicht ihre Bemerkung „%2“, sondern „%3“").arg(name, anfang(soll), anfang(ist));
    }
    return aus;
}

} // namespace

QStringList KartenInhaltAbweichungen(ZeugnisKontext& k, const Vorlage* v)
{
    Kartenlesung l(k, v);
    const bool mitNoten = l.mitNoten();
    if (mitNoten)
        l.zeilenfaecher();
    l.wahlfaecher();
    if (mitNoten)
        l.plaetzeLesen();
    return bemerkungsAbweichungen(k) + l.ergebnis();
}

} // namespace velto::render
