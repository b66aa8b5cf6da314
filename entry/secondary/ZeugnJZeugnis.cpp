#include "entry/secondary/ZeugnJZeugnis.h"

#include "entry/common/ZeugnisSpeichern.h"
#include "records/Dateien.h"
#include "records/Dateinamen.h"
#include "records/dienste/LadeDaten.h"
#include "records/Maske.h"
#include "records/Texte.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/ZeugnisDienste.h"
#include "render/Fachzeilen.h"
#include "render/Kartenpruefung.h"
#include "render/ZeugnisBemerkungen.h"
#include "render/ZeugnisDrucken.h"
#include "render/Zeugnistexte.h"
#include "platform/dialogs/Dialogs.h"
#include "reporttext/Bempers.h"
#include "reporttext/FaecherListe.h"
#include "reporttext/Noten.h"
#include "reporttext/Zeilen.h"

namespace velto {

namespace {

const QString J = QStringLiteral("J");
const QString N = QStringLiteral("N");

QString& mw(VlGlobal& g, int n) { return g.MaskenWerte[size_t(n)]; }

int zeichenCode(const QString& s) { return s.isEmpty() ? 0 : int(s.at(0).unicode()); }

} // namespace

QString ZeilenVerbinden(const QStringList& zeilen)
{
    QString wert;
    for (const QString& z : zeilen) {
        wert += z.trimmed();
        if (!wert.endsWith(QLatin1Char('\n')))
            wert += QLatin1Char(' ');
        else if (wert.size() >= 2 && wert.size() <= 73)
            wert = wert.left(wert.size() - 2) + QChar(0xB6) + QStringLiteral("\r\n");
    }
    return wert.trimmed();
}

std::optional<QString> PraxisFormular(const QString& schulart, const QString& fsp, const QString& art)
{
    if (schulart != QLatin1String("VS") || fsp.trimmed() != QLatin1String("PK"))
        return std::nullopt;
    if (art == QLatin1String("Z"))
        return QStringLiteral("VS_ZP");
    if (art == QLatin1String("J"))
        return QStringLiteral("VS_JP");
    return std::nullopt;
}

QString ZeugnJZeugnis::formularNachArt(const QString& art) const
{
    return FormularNachArtWechsel(schulart(), art, jahrgangsstufe()).value_or(m_code);
}

std::optional<QString> ZeugnJZeugnis::formularNachWechsel(const QString& art, const QString& fsp) const
{
    if (const std::optional<QString> f = PraxisFormular(schulart(), fsp, art))
        return f;
    if (art != m_g.ZeugnisTeile[1] && m_variante.formularNachArtWechsel)
        return formularNachArt(art);
    return std::nullopt;
}

QString ZeugnJNotenZeichen(int feld)
{
    QString z = ZeugnJBeschreibung().notenZeichen;
    if (feld >= zj::ErstesWf && feld < zj::ErstesWf + 8)
        z.remove(QLatin1Char('k'));
    return z;
}

const FensterBeschreibung& ZeugnJBeschreibung()
{
    static const FensterBeschreibung b = [] {
        FensterBeschreibung d;
        d.name = QStringLiteral("ZeugnJ");
        // This window's grades know no "i".
        d.notenZeichen = QStringLiteral("123456-.k");
        BemerkungsfeldBeschreibung unten;
        unten.nr = 0;
        unten.entwurf = QRect(120, 4920, 11655, 2175);
        unten.ueberschrift = QStringLiteral("Bemerkungen  über Wahlunterricht etc.");
        unten.pruefName = QString::fromUtf8("Bemerkungen über Wahlunterricht");
        BemerkungsfeldBeschreibung oben;
        oben.nr = 1;
        oben.entwurf = QRect(120, 360, 11535, 2175);
        oben.ueberschrift = QString::fromUtf8("Bemerkungen über Anlage, Mitarbeit und Verhalten:");
        oben.pruefName = QString::fromUtf8("Bemerkungen über Anlage, Mitarbeit und Verhalten");
        d.felder = {unten, oben};
        d.fuegung = ZeugnisFuegung::Ganz;
        d.platzMass = PlatzMass::Zeilen;
        d.seitenGroesse = QSize(12000, 9000);
        d.seiteMerken = false;
        d.satzFeld = 0;
        d.trennenMenue = true;
        d.rechtschreibungAktuellesFeld = true;
        d.tafeln = ZeugnJTafeln(false);
        d.tabFolge = [](const TabLage& l) { return ZeugnJTabReihenfolge(l.schulart, l.art); };
        d.zeugnisartWechsel = [](const WechselLage& l, const QString& alt, const QString& neu) {
            return ZeugnJArtPruefen(alt, neu, l.schulart);
        };
        return d;
    }();
    return b;
}

ZeugnJZeugnis::ZeugnJZeugnis(VlGlobal& g, ZeugnJVariante v)
    : EingabeZeugnis(g, v.beschreibung ? *v.beschreibung : ZeugnJBeschreibung()), m_variante(std::move(v)),
      m_liste(BausteinQuelleVon(g))
{
}

QString ZeugnJZeugnis::klassenArt() const { return m_g.AktKlasse.text(KlassenSatz::K_ART).trimmed(); }

bool ZeugnJZeugnis::oeffnen()
{
    m_g.MaskenWerte.fill(QString());
    m_flags = {};
    m_code.clear();
    ZFormName(m_g, m_code, m_flags);
    m_code = m_code.trimmed();
    QString such = m_code;
    if (m_code.isEmpty() || SucheZForm(m_g, such) < 1)
        return false;
    const ZFormSatz& z = m_g.AktZForm;
    ZFormWerte w;
    w.code = m_code;
    w.bemOben = int(z.zahl(ZFormSatz::ZF_BEM_OBEN));
    w.bemUnten = int(z.zahl(ZFormSatz::ZF_BEM_UNTEN));
    w.zeichen = int(z.zahl(ZFormSatz::ZF_BEM_ZEICHEN));
    w.faecherzeilen = int(z.zahl(ZFormSatz::ZF_FAECHERZEILEN));
    w.weitere = int(z.zahl(ZFormSatz::ZF_WEITERE_FAECHER));
    m_layout = LayoutBerechnen(w, schulart(), jahrgangsstufe(), m_g.AktSchueler.text(SchuelerSatz::AUSBILDUNGSR));
    QString layoutFehler;
    if (m_variante.layoutAnpassen && !m_variante.layoutAnpassen(m_layout, &layoutFehler)) {
        m_layoutFehler = layoutFehler;
        return false;
    }
    m_g.HilfeDatei = hilfeName();
    // The fields as wide as a report line of the form and as high as their card lines; the
    // limit of a line-measured field is its number of lines.
    const int breite = m_layout.zeichenProZeile > 0 && m_layout.zeichenProZeile != 74
        ? m_layout.zeichenProZeile * 102 + 300
        : 11000;
    QList<FeldGeometrie> geo;
    QList<int> zeilenJeFeld = {m_layout.zeilenUntereBem, m_layout.zeilenObereBem};
    if (beschreibung().feldAnzahl() > 2)
        zeilenJeFeld << m_layout.zeilenDritteBem;
    for (int zeilen : zeilenJeFeld) {
        FeldGeometrie f;
        f.breite = breite;
        f.papierBreite = breite - 300;
        f.papierHoehe = int(zeilen * CmProZeile * TwipsProCm);
        f.grenzeCm = zeilen;
        geo << f;
    }
    geometrieSetzen(geo);
    return true;
}

bool ZeugnJZeugnis::oeffnen(const QString&, qint16, QString* fehler)
{
    aktSeite = 0;
    if (m_g.KlSchuelerPos >= 1 && !LadeMaske(m_g, maskenName()))
        return false;
    m_layoutFehler.reset();
    if (!oeffnen()) {
        if (fehler)
            *fehler = m_layoutFehler.value_or(FormularFehltText());
        return false;
    }
    return datensatzLaden();
}

QString ZeugnJZeugnis::standardText(int feld)
{
    if (feld > 1)
        return EingabeZeugnis::standardText(feld);
    return feld == 1 ? m_oben.text : m_unten.text;
}

QString ZeugnJZeugnis::leerText(int feld) const
{
    return schulart() == QLatin1String("RS") ? QString() : EingabeZeugnis::leerText(feld);
}

ZeugnJFall ZeugnJZeugnis::fall() const
{
    // A row that stands for a subject (the fourth by its own code or the course field's) or
    // holds a grade is shown whatever the form's count, with the rows above it: the card prints
    // it or is refused for it, and only here can the user see and settle it.
    int zeilen = m_layout.wpflAnzahl;
    const WpflViertes v = WpflViertesGelesen(m_g.ZeugnisTeile[4], render::ViertesKurs(m_g));
    if (!v.zeilencode.isEmpty() || !v.code.isEmpty() || v.benotet)
        zeilen = WpflZeilenHoechstens;
    for (int r = 0; r < WpflZeilenHoechstens - 1; ++r) {
        const WpflZeile z = WpflZeileGelesen(m_g.ZeugnisTeile[4], r);
        if (!z.code.isEmpty() || IstBenotet(z.note.isEmpty() ? QChar(u' ') : z.note.at(0)))
            zeilen = std::max(zeilen, r + 1);
    }
    return {schulart(), m_g.ZeugnisTeile[1], jahrgangsstufe(), klassenArt(), zeilen};
}

ZeugnJAnsicht ZeugnJZeugnis::ansicht() const
{
    return m_variante.ansicht ? m_variante.ansicht(fall()) : ZeugnJAnsichtBerechnen(fall(), render::FachKuerzel(klassenArt()));
}

ZeugnJZeugnis::Block ZeugnJZeugnis::blockLaden(int feld, QChar anzahl, const QString& liste, bool oberer)
{
    Block b;
    b.eigen = true;
    const int c = anzahl.unicode();
    if (c == 0) {
        b.datei = BemerkungsdateiLaden(bemerkungsdatei(feld));
        if (b.datei.zustand == BemerkungsdateiInhalt::Fehlt && oberer)
            b.text = leerText(feld);
        return b;
    }
    // Stored the older way, as personal-remark lines: the pupil's own lines are joined and
    // shown; the next save keeps the text as a remark file and frees the lines.
    QStringList zeilen;
    SatzDatei d;
    const QString pfad = DateiPfad(m_g.DatPfad + QString::fromLatin1(BempersDateiName));
    if (d.oeffnen(pfad, BempersSatz::Laenge, true)) {
        const qint32 nr = m_g.AktSchueler.zahl(SchuelerSatz::SCHUELERNR);
        for (int j = 1; j <= c && 3 * j <= liste.size(); ++j) {
            const int r = StrZuInt(liste.mid(3 * j - 3, 2));
            BempersSatz s;
            if (r > 1 && d.lesen(r, s) && s.zahl(BempersSatz::SCHUELERNR) == nr)
                zeilen << s.text(BempersSatz::ZEILENTEXT);
        }
    }
    b.text = ZeilenVerbinden(zeilen);
    SternWeg(b.text);
    AlteZeilen& alt = oberer ? m_alteOben : m_alteUnten;
    alt.anzahl = c;
    alt.liste = liste;
    return b;
}

bool ZeugnJZeugnis::datensatzLaden(QStringList* meldungen)
{
    auto& t = m_g.ZeugnisTeile;
    mw(m_g, zj::FSpgl) = t[2];
    mw(m_g, zj::ObereBem).clear();
    m_alteOben = {};
    m_alteUnten = {};

    // Upper block.
    const int zeilen = m_layout.zeilenObereBem + 1;
    if (t[8] != J) {
        m_oben = Block();
        m_liste.laden(t[10], zeilen, meldungen);
    } else {
        m_oben = blockLaden(1, t[9].isEmpty() ? QChar(0) : t[9].at(0), t[10], true);
        if (m_alteOben.anzahl > 0)
            t[9] = QString(QChar(0));
        m_liste.leeren(zeilen);
    }

    // Grades and course rows.
    if (!gitterBauen())
        return false;
    NotenTeile(m_g, zj::ErsteWpfl - 1, J);
    // The fourth row's box holds its code as a person reads it: without the flags, beside the
    // course field.
    const int vierte = WpflZeilenHoechstens - 1;
    mw(m_g, zj::ErsteWpfl + 2 * vierte) =
        WpflZeileGelesen(t[4], vierte, render::ViertesKurs(m_g)).code.leftJustified(3, QLatin1Char(' '));
    mw(m_g, zj::Klassenziel) = t[6];
    mw(m_g, zj::Art32) = t[13];
    NotenFeld(m_g, zj::SportBefr);

    // Lower block.
    if (t[14] != N) {
        m_unten = blockLaden(0, t[11].isEmpty() ? QChar(0) : t[11].at(0), t[12], false);
        if (m_alteUnten.anzahl > 0)
            t[11] = QString(QChar(0));
    } else {
        m_unten = Block();
        m_unten.text = vorbelegung();
    }
    mw(m_g, zj::UntereBem) = m_unten.text;
    mw(m_g, zj::Versaemnisse) = t[15];
    mw(m_g, zj::Unentschuld) = t[16];
    mw(m_g, zj::TZart) = t[1];
    return true;
}

bool ZeugnJZeugnis::gitterBauen()
{
    int anzahl = m_layout.faecherzeilenGesamt;
    if (!FaecherListe(m_g, zj::ErsteNote - 1, m_ohneNote, anzahl, m_kuerzel, m_belegt))
        return false;
    // A compulsory-elective row the window does not show keeps what the record holds. The
    // subject list may have entered a subject there that the table lacks (a foreign language),
    // which the teacher can neither see nor grade; saved, the card would print it without a
    // grade, and a mere preview would write it. A subject moved there from the table stays: it
    // carries the grade of its slot, which the slot no longer keeps.
    std::array<QString, 31> gespeichert;
    ZeugnisTeileAusSatz(m_g.AktSchueler, gespeichert);
    const QString zeilen = gespeichert[4].leftJustified(16, QLatin1Char(' '), true);
    const QStringList tafel = FspStFaecher(m_g.AktFsp, m_g.AktSchule).codes;
    QString teil4 = m_g.ZeugnisTeile[4].leftJustified(16, QLatin1Char(' '), true);
    for (int r = m_layout.wpflAnzahl; r < 4; ++r) {
        const QString code = teil4.mid(4 * r, 3);
        if (code.trimmed().isEmpty() || !tafel.contains(code))
            teil4.replace(4 * r, 4, zeilen.mid(4 * r, 4));
    }
    m_g.ZeugnisTeile[4] = teil4;
    m_notenAnzahl = anzahl;
    m_fspGeladen = m_g.ZeugnisTeile[2];
    // The subject list has just read the pupil's table into AktFsp.
    m_gewichte.clear();
    if (GewichteGelten(schulart(), m_g.ZeugnisTeile[1])) {
        QStringList spalte;
        for (int j = 1; j <= FspSatz::Slots; ++j)
            spalte << m_g.AktFsp.gewicht(j);
        m_gewichte = FachGewichte(spalte, m_ohneNote, m_belegt);
    }
    return true;
}

QString ZeugnJZeugnis::vorbelegung()
{
    return render::BerechneteUntereBemerkung(m_g, m_g.ZeugnisTeile[5], render::EigeneWahlfachZeilen(m_g))
           + QStringLiteral(" -/-");
}

NotenGitter ZeugnJZeugnis::gitter() const
{
    NotenGitter g;
    for (int k = 0; k < m_notenAnzahl; ++k) {
        g.kuerzel << notenKuerzel(k);
        g.noten << m_g.MaskenWerte[size_t(zj::ErsteNote + k)];
    }
    return g;
}

QString ZeugnJZeugnis::notenTeil() const
{
    // Slots past the subject table show nothing and are edited by no one: they keep their
    // stored bytes while the table is the stored one.
    std::array<QString, 31> gespeichert;
    ZeugnisTeileAusSatz(m_g.AktSchueler, gespeichert);
    const QString unbelegt = gespeichert[2] == m_g.ZeugnisTeile[2]
                                 ? gespeichert[3].leftJustified(30, QLatin1Char('-'), true)
                                 : QString(30, QLatin1Char('-'));
    QString noten;
    int box = 0;
    for (int k = 1; k <= m_belegt && k <= 30; ++k) {
        if (m_ohneNote[size_t(k)] != 0) {
            noten += QLatin1Char('-');
            continue;
        }
        const QString w = mw(m_g, zj::ErsteNote + box++);
        noten += w.isEmpty() ? QStringLiteral(".") : w.left(1);
    }
    return noten + unbelegt.mid(noten.size());
}

QString ZeugnJZeugnis::kernfachschnitt() const
{
    return Kernfachschnitt(gitter(), jahrgangsstufe(), render::FachKuerzel(klassenArt()));
}

bool ZeugnJZeugnis::faecherspiegelWechseln(QString* fehler)
{
    auto& t = m_g.ZeugnisTeile;
    QString such = t[2].trimmed();
    if (such.isEmpty() || SucheFspSt(m_g, such) < 1) {
        if (fehler)
            *fehler = QString::fromUtf8("Den Fächerspiegel %1 gibt es nicht.").arg(t[2].trimmed());
        return false;
    }
    // The old grid and compulsory-elective rows with their grades.
    const NotenGitter alt = gitter();
    NotenGitter altWpfl;
    for (int r = 0; r < 3; ++r) {
        const QString code = mw(m_g, zj::ErsteWpfl + 2 * r).left(3);
        if (code.trimmed().isEmpty())
            continue;
        altWpfl.kuerzel << code;
        altWpfl.noten << mw(m_g, zj::ErsteWpfl + 2 * r + 1);
    }
    t[4] = QString(12, QLatin1Char(' ')) + t[4].mid(12, 4);
    t[3] = QString(30, QLatin1Char('.'));
    if (!gitterBauen()) {
        if (fehler)
            *fehler = QString::fromUtf8("Der Fächerspiegel wurde nicht gewechselt.");
        return false;
    }
    QStringList neueKuerzel;
    for (int k = 0; k < m_notenAnzahl; ++k)
        neueKuerzel << notenKuerzel(k);
    QString teil4 = t[4].leftJustified(16, QLatin1Char(' '), true);
    QStringList neueWpfl;
    for (int r = 0; r < 3; ++r)
        neueWpfl << teil4.mid(4 * r, 3);
    const NotenUmzug u = NotenUmziehen(alt, altWpfl, neueKuerzel, neueWpfl);
    if (!u.entfallen.isEmpty())
        msgBox(NotenEntfallenText(u.entfallen), QString::fromUtf8("Fächerspiegel"), MsgIcon::Information);
    for (int k = 0; k < 30; ++k)
        mw(m_g, zj::ErsteNote + k) = k < u.noten.size() ? u.noten.at(k) : QString();
    for (int r = 0; r < 3; ++r) {
        const QString note = u.wpflNoten.value(r);
        if (!note.isEmpty())
            teil4[4 * r + 3] = note.at(0);
        mw(m_g, zj::ErsteWpfl + 2 * r) = teil4.mid(4 * r, 3);
        mw(m_g, zj::ErsteWpfl + 2 * r + 1) = teil4.mid(4 * r + 3, 1);
    }
    t[4] = teil4;
    return true;
}

std::array<WpflZeile, WpflZeilenHoechstens> ZeugnJZeugnis::wpflZeilen() const
{
    std::array<WpflZeile, WpflZeilenHoechstens> z;
    for (int r = 0; r < WpflZeilenHoechstens; ++r) {
        // A form that keeps the rows (first form flag) saves them as the report data hold them.
        if (m_flags.erstes)
            z[size_t(r)] = WpflZeileGelesen(m_g.ZeugnisTeile[4], r, render::ViertesKurs(m_g));
        else
            z[size_t(r)] = {m_g.MaskenWerte[size_t(zj::ErsteWpfl + 2 * r)].left(3).trimmed(),
                            m_g.MaskenWerte[size_t(zj::ErsteWpfl + 2 * r + 1)].trimmed()};
    }
    return z;
}

QString ZeugnJZeugnis::wpflZeilenGespeichert() const
{
    return WpflZeilenSpeichern(m_g.AktSchueler.zeugnisdaten(SchuelerSatz::Z_NOTEN_WPFL), wpflZeilen(),
                               m_viertesKuerzelGetippt, render::ViertesKurs(m_g));
}

QString ZeugnJZeugnis::wpflKuerzelFehler(int zeile, const QString& code) const
{
    // Where the course field names the fourth row, it takes the whole code beside the flags.
    if (zeile != WpflZeilenHoechstens - 1 || wpflViertesMitKursfeld())
        return QString();
    return WpflViertesKuerzelFehler(code);
}

bool ZeugnJZeugnis::wpflViertesMitKursfeld() const
{
    return schulart() == QLatin1String("VS") || schulart() == QLatin1String("SVS");
}

QString ZeugnJZeugnis::wahlzeilenHinweis() const
{
    QStringList saetze = render::WahlzeilenAbweichungen(m_g);
    if (saetze.isEmpty())
        return QString();
    for (QString& satz : saetze)
        satz[0] = satz.at(0).toUpper();
    return QString::fromUtf8("%1: %2.\r\nSo wird das Zeugnis nicht erstellt.")
        .arg(schuelerName(), saetze.join(QStringLiteral(".\r\n")));
}

std::array<QString, WpflZeilenHoechstens> ZeugnJZeugnis::wpflZeilenTipps() const
{
    std::array<QString, WpflZeilenHoechstens> tipps;
    const QMap<int, QString> zeilen = render::WahlpflichtZeilenNamen(m_g);
    for (auto it = zeilen.cbegin(); it != zeilen.cend(); ++it)
        if (it.key() >= 1 && it.key() <= WpflZeilenHoechstens)
            tipps[size_t(it.key() - 1)] =
                QString::fromUtf8("Auf dem Zeugnis steht die Note dieses Fachs in der Zeile „%1“; die Zeile des "
                                  "Wahlpflichtfachs bleibt leer.")
                    .arg(it.value().trimmed());
    return tipps;
}

bool ZeugnJZeugnis::kursUebernehmen(int feld, const QString& code, bool mitNote, QString* fehler)
{
    const bool wpfl = feld < zj::ErstesWf;
    const int zeile = (feld - (wpfl ? zj::ErsteWpfl : zj::ErstesWf)) / 2;
    if (wpfl) {
        if (const QString grund = wpflKuerzelFehler(zeile, code); !grund.isEmpty()) {
            *fehler = grund;
            return false;
        }
    }
    QString& bestaetigt = m_g.MaskenWerte[size_t(feld)];
    bestaetigt = code.leftJustified(3, QLatin1Char(' '), true);
    if (code.trimmed().isEmpty() && mitNote)
        m_g.MaskenWerte[size_t(feld + 1)] = QStringLiteral(" ");
    if (!wpfl)
        return true;
    wpflKuerzelGetippt(zeile);
    // A VS pupil's compulsory elective is also his course code; it is kept in memory and
    // stored by the window's save, never written before it.
    static const SchuelerSatz::Feld felder[WpflZeilenHoechstens] = {SchuelerSatz::WAHLPFLICHTF1, SchuelerSatz::WAHLPFLICHTF2,
                                                                    SchuelerSatz::WAHLPFLICHTF3, SchuelerSatz::WAHLPFLICHTF4};
    if (wpflKursfeldSchreiben(zeile))
        m_g.AktSchueler.setText(felder[zeile], bestaetigt);
    return true;
}

bool ZeugnJZeugnis::wpflKursfeldWeicht(int zeile, const QString& code) const
{
    static const SchuelerSatz::Feld felder[WpflZeilenHoechstens] = {SchuelerSatz::WAHLPFLICHTF1, SchuelerSatz::WAHLPFLICHTF2,
                                                                    SchuelerSatz::WAHLPFLICHTF3, SchuelerSatz::WAHLPFLICHTF4};
    if (zeile < 0 || zeile >= WpflZeilenHoechstens || !wpflKursfeldSchreiben(zeile))
        return false;
    return WpflCodeLesbar(m_g.AktSchueler.text(felder[zeile])) != code.trimmed();
}

bool ZeugnJZeugnis::wpflKuerzelGenannt(int zeile, const QString& code) const
{
    const QString c = code.trimmed();
    return !c.isEmpty() && wpflGenannteKuerzel(zeile).contains(c);
}

QStringList ZeugnJZeugnis::wpflGenannteKuerzel(int zeile) const
{
    const WpflViertes v = WpflViertesGelesen(m_g.ZeugnisTeile[4], render::ViertesKurs(m_g));
    QStringList genannt;
    if (zeile == WpflZeilenHoechstens - 1 && wpflViertesMitKursfeld()) {
        for (const QString& c : {v.zeilencode, v.kursfeld})
            if (!c.isEmpty() && !genannt.contains(c) && FachIndex(m_g, c) >= 1)
                genannt.append(c);
    } else if (zeile >= 0 && zeile < WpflZeilenHoechstens - 1 && !wpflViertesMitKursfeld()) {
        // Where no course field takes it, a code the fourth row holds whole on the flags' bytes
        // belongs in one of the first three rows, which hold three characters: they take it, so
        // that its flags can be set (the flags' refusal names this way).
        if (v.zeilencode.size() > 1 && FachIndex(m_g, v.zeilencode) >= 1)
            genannt.append(v.zeilencode);
    }
    return genannt;
}

bool ZeugnJZeugnis::wpflKursfeldSchreiben(int zeile) const
{
    return schulart() == QLatin1String("VS") || (zeile == WpflZeilenHoechstens - 1 && wpflViertesMitKursfeld());
}

QString ZeugnJZeugnis::eigenerTextAusListe() const
{
    return m_liste.verbundenerText().trimmed() + leerText(1);
}

int ZeugnJZeugnis::englischZeilen(const QString& text) const
{
    QString t = text;
    if (t.trimmed().isEmpty())
        return 0;
    int n = 0;
    for (; n < 100; ++n) {
        QString rest;
        ZeileTrennen(t, rest, std::clamp(m_layout.zeichenProZeile, 1, BempersZeilenBreite), false);
        if (rest.trimmed().isEmpty())
            return n + 1;
        t = rest;
    }
    return n;
}

QString ZeugnJZeugnis::bausteinUeberzahlText()
{
    const int plaetze = render::ObereBausteinPlaetze(m_g);
    const QStringList weg = render::UeberzaehligeBausteine(m_g, m_liste.verweise(), plaetze);
    return weg.isEmpty() ? QString() : render::BausteineUeberzaehligText(weg, plaetze);
}

QString ZeugnJZeugnis::EnglischZuLangText()
{
    return QString::fromUtf8("Die Bemerkung zur Englischnote ist zu lang: sie darf höchstens %1 Zeilen umfassen.")
        .arg(EnglischHoechstZeilen);
}

bool ZeugnJZeugnis::speichern(const Eingaben& e, QString* fehler)
{
    eingaben = e;
    QList<QByteArray> rtf = {e.rtfUnten, e.rtfOben};
    if (beschreibung().feldAnzahl() > 2)
        rtf << e.rtfDritte;
    return speichern(rtf, {}, {}, fehler);
}

// Report parts 3, 4, 6-14 from the window: the blocks' module entries and own-text marks,
// grades, course rows and decisions. Gives per field whether its file is left unwritten.
QList<bool> ZeugnJZeugnis::blockTeileSetzen(const Eingaben& e, std::array<QString, 31>& t)
{
    // A block's file is written only while the block is, or has just become, own text.
    QList<bool> ohneDatei(beschreibung().feldAnzahl(), false);
    ohneDatei[0] = ohneDatei[1] = true;

    // 1-2: the upper block.
    QString eigen1 = e.eigeneBem ? J : N;
    ohneDatei[1] = !BemerkEintraegeSetzen(t[8], eigen1, t[9], t[10], true, m_liste.verweise()) || m_oben.gesperrt();
    t[8] = eigen1;
    // 3: grades, course rows, decisions and the lower block, unless the form keeps them.
    if (!m_flags.erstes) {
        t[3] = notenTeil();
        t[6] = mw(m_g, zj::Klassenziel);
        // A key never set shows as "0": unchanged, it stays as stored.
        std::array<QString, 31> gespeichert;
        ZeugnisTeileAusSatz(m_g.AktSchueler, gespeichert);
        const QString sport = mw(m_g, zj::SportBefr);
        t[7] = sport == SportbefreiungGezeigt(gespeichert[7]) ? gespeichert[7] : sport;
        t[13] = mw(m_g, zj::Art32);
        QString eigen2 = e.editBemrkg2 ? J : N;
        ohneDatei[0] = !BemerkEintraegeSetzen(t[14], eigen2, t[11], t[12], false, QString()) || m_unten.gesperrt();
        t[14] = eigen2;
    }
    return ohneDatei;
}

// The record fields the save takes from the window and the report data: course codes as
// they were, electives, absences, suitability and average.
static void berichtsfelderSetzen(SchuelerSatz& satz, const SchuelerSatz& vorher, const std::array<QString, 4>& wahlfach,
                                 const std::array<QString, 31>& t)
{
    // 4: the course codes as the window holds them (confirmed in the course-data window).
    for (SchuelerSatz::Feld f : {SchuelerSatz::AUSBILDUNGSR, SchuelerSatz::RELIGION_ETHIK,
                                 SchuelerSatz::FREMDSPRACHE1, SchuelerSatz::FREMDSPRACHE2,
                                 SchuelerSatz::FREMDSPRACHE3, SchuelerSatz::FREMDSPRACHE4,
                                 SchuelerSatz::WAHLPFLICHTF1, SchuelerSatz::WAHLPFLICHTF2,
                                 SchuelerSatz::WAHLPFLICHTF3, SchuelerSatz::WAHLPFLICHTF4})
        satz.setText(f, vorher.text(f));
    satz.setText(SchuelerSatz::WAHLFACH1, wahlfach[0]);
    satz.setText(SchuelerSatz::WAHLFACH2, wahlfach[1]);
    satz.setText(SchuelerSatz::WAHLFACH3, wahlfach[2]);
    satz.setText(SchuelerSatz::WAHLFACH4, wahlfach[3]);
    // 7-8: the record fields of the report data.
    satz.setText(SchuelerSatz::VERSAEUMNISSE, t[15]);
    satz.setText(SchuelerSatz::UNENTSCHULDIGT, t[16]);
    satz.setText(SchuelerSatz::EIGNUNG1, t[17]);
    satz.setText(SchuelerSatz::EIGNUNG2, t[18]);
    satz.setText(SchuelerSatz::EIGNUNG3, t[19]);
    satz.setText(SchuelerSatz::EIGNUNG4, t[20]);
    satz.setText(SchuelerSatz::EIGNUNG5, t[22]);
    satz.setText(SchuelerSatz::EIGNUNG6, t[23]);
    satz.setText(SchuelerSatz::EIGNUNG7, t[24]);
    satz.setText(SchuelerSatz::DURCHSCHNITT, t[21]);
}

bool ZeugnJZeugnis::speichern(const QList<QByteArray>& rtf, const QList<bool>& ueberspringen,
                              const std::function<void(SchuelerSatz&)>& weitere, QString* fehler)
{
    auto melde = [fehler](const QString& text) {
        if (fehler)
            *fehler = text;
        return false;
    };
    const Eingaben& e = eingaben;
    const int pos = m_g.KlSchuelerPos;
    if (pos < 1 || size_t(pos) >= m_g.KlSchuelerSatzNr.size())
        return true;
    const QString art = m_g.ZeugnisTeile[1];
    // A window without the leaving fields never writes them: they stay as stored.
    const bool eigeneFelder = m_variante.abschlussFelder;
    const bool abschluss = eigeneFelder && e.abschlussGezeigt
        && (art == QLatin1String("A") || art == QLatin1String("E") || art == QLatin1String("B"));
    if (abschluss && englischZeilen(e.englischBemerkung) > EnglischHoechstZeilen)
        return melde(EnglischZuLangText());
    const std::optional<QString> durchschnitt = DurchschnittNormalisieren(e.durchschnitt);
    if (abschluss && !durchschnitt)
        return melde(DurchschnittFehlerText());

    // A failed save leaves the report data, the mask values and the grid as they were.
    const std::array<QString, 31> vorherTeile = m_g.ZeugnisTeile;
    const auto vorherWerte = m_g.MaskenWerte;
    const auto vorherOhneNote = m_ohneNote;
    const int vorherAnzahl = m_notenAnzahl, vorherBelegt = m_belegt;
    const QString vorherKuerzel = m_kuerzel, vorherFsp = m_fspGeladen;
    auto zuruecksetzen = [&] {
        m_g.ZeugnisTeile = vorherTeile;
        m_g.MaskenWerte = vorherWerte;
        m_ohneNote = vorherOhneNote;
        m_notenAnzahl = vorherAnzahl;
        m_belegt = vorherBelegt;
        m_kuerzel = vorherKuerzel;
        m_fspGeladen = vorherFsp;
        gemerktesFormular.reset();
    };
    // A changed subject table: the grades move to the new grid before it is stored.
    if (!m_flags.erstes && m_g.ZeugnisTeile[2] != m_fspGeladen && !faecherspiegelWechseln(fehler)) {
        zuruecksetzen();
        return false;
    }
    std::array<QString, 31> t = m_g.ZeugnisTeile;
    const QList<bool> ohneDatei = blockTeileSetzen(e, t);
    // 4: the compulsory-elective rows, each code and grade that shows what the record holds
    // with its stored bytes, the flags inside the fourth row included.
    t[4] = wpflZeilenGespeichert();

    // 8: a transfer report keeps the average of its core subjects.
    if (art == QLatin1String("U")) {
        const QString schnitt = kernfachschnitt();
        t[21] = schnitt.isEmpty() ? QString(4, QLatin1Char(' ')) : schnitt;
    }

    // 5: electives.
    QString wf;
    std::array<QString, 4> wahlfach;
    for (int j = 1; j <= 4; ++j) {
        wahlfach[size_t(j - 1)] = mw(m_g, 39 + 2 * j).leftJustified(3, QLatin1Char(' '), true);
        const QString note = mw(m_g, 40 + 2 * j);
        wf += note.isEmpty() ? QStringLiteral(" ") : note.left(1);
    }
    t[5] = wf;

    // The personal remark of the English grade goes into BEMPERS.DAT inside the save's change
    // (EingabeZeugnis::speichernMit): its lines are worked out under the save's write lock, and
    // the change keeps and writes only the records they take and free and the header.
    const SchuelerSatz vorher = m_g.AktSchueler;
    QString engl = m_g.AktSchueler.text(SchuelerSatz::ENGLBEMERKUNG).leftJustified(13, QChar(0), true);
    const bool englisch = abschluss && !e.englischBemerkung.trimmed().isEmpty();
    if (abschluss && !englisch)
        engl[0] = QChar(0);
    // The text of converted personal-remark lines now lives in its remark file (or the block
    // went back to modules): the lines are given back in the same change, so the file does
    // not grow.
    bool obenFrei = false;
    bool untenFrei = false;
    SpeicherSchritte schritte;
    // When nothing writes BEMPERS.DAT, the save neither keeps nor syncs it.
    if (englisch || m_alteOben.anzahl > 0 || m_alteUnten.anzahl > 0) {
        schritte.planen = [&](QList<KlammerTeil>& teile, QString* f) {
            BempersAenderung bempers(m_g);
            const BempersSaetze z = bempers.saetze();
            if (englisch) {
                int anzahl = std::min(zeichenCode(engl), 4);
                QString liste = engl.mid(1, 12);
                if (!BemerkSpalten(m_g, z, e.englischBemerkung, anzahl, liste, false, m_layout.zeichenProZeile)) {
                    if (f)
                        *f = QString::fromUtf8("Die Bemerkung zur Englischnote konnte nicht gespeichert werden.")
                            + (bempers.fehler().isEmpty() ? QString() : QStringLiteral("\r\n") + bempers.fehler());
                    return false;
                }
                engl = QString(QChar(anzahl)) + liste.left(12);
            }
            obenFrei = m_alteOben.anzahl > 0 && BempersFreigeben(m_g, z, m_alteOben.anzahl, m_alteOben.liste);
            untenFrei = m_alteUnten.anzahl > 0 && BempersFreigeben(m_g, z, m_alteUnten.anzahl, m_alteUnten.liste);
            teile = bempers.teile();
            return true;
        };
    }

    const bool bgj = eigeneFelder && (klassenArt() == QLatin1String("BVJ") || klassenArt() == QLatin1String("BGJ"));
    auto felder = [&](SchuelerSatz& satz) {
        // The rows last, over the flags the join wrote at 48 and 49: the fourth row's writer
        // left the flags' bytes as the record held them (a letter an older version put there
        // read as "0").
        satz.setZeugnisdaten(SchuelerSatz::Z_NOTEN_WPFL, t[4]);
        berichtsfelderSetzen(satz, vorher, wahlfach, t);
        // 9-11: the vocational fields.
        if (eigeneFelder && e.vermerk && *e.vermerk >= 0 && *e.vermerk <= 2)
            satz.setZahl(SchuelerSatz::VERMERK, *e.vermerk);
        if (bgj) {
            satz.setZahl(SchuelerSatz::VERMERK, e.ckZhs);
            satz.setText(SchuelerSatz::EIGNUNG1, e.ckZvrk ? QStringLiteral("1") : QStringLiteral("0"));
        }
        if (abschluss) {
            satz.setText(SchuelerSatz::PRUEFGESAMTNOTE, e.pruefGesamtnote);
            satz.setText(SchuelerSatz::EIGNUNG1, e.ckPN ? QStringLiteral("1") : QStringLiteral("0"));
            satz.setText(SchuelerSatz::DURCHSCHNITT, durchschnitt->isEmpty() ? QStringLiteral("    ") : *durchschnitt);
            satz.setText(SchuelerSatz::ENGLISCHNOTE, e.englischNote);
            satz.setText(SchuelerSatz::ENGLBEMERKUNG, engl);
        }
        if (weitere)
            weitere(satz);
    };
    // 12: the practice-class form, written by this save only.
    if (const std::optional<QString> f = PraxisFormular(schulart(), t[2], art))
        gemerktesFormular = f;
    QList<bool> ueber;
    for (int i = 0; i < ohneDatei.size(); ++i)
        ueber << (ohneDatei[i] || ueberspringen.value(i, false));
    m_g.ZeugnisTeile = t;
    if (!EingabeZeugnis::speichernMit(rtf, ueber, felder, schritte, fehler)) {
        zuruecksetzen();
        return false;
    }
    if (obenFrei)
        m_alteOben = {};
    if (untenFrei)
        m_alteUnten = {};
    return true;
}

} // namespace velto
