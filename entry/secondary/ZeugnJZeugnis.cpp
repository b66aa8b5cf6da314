#include "entry/secondary/ZeugnJZeugnis.h"

#include "entry/common/ZeugnisSpeichern.h"
#include "records/Dateien.h"
#include "records/Dateinamen.h"
#include "records/LadeDaten.h"
#include "records/Texte.h"
#include "records/VlGlobal.h"
#include "records/Zeiger.h"
#include "reporttext/BemerkZeilen.h"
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

ZeugnJZeugnis::ZeugnJZeugnis(VlGlobal& g) : m_g(g), m_liste(BausteinQuelleVon(g)) {}

QString ZeugnJZeugnis::schulart() const { return m_g.AktSchule.text(SchulSatz::S_SCHULART).trimmed(); }
int ZeugnJZeugnis::jahrgangsstufe() const { return int(m_g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE)); }
QString ZeugnJZeugnis::klassenArt() const { return m_g.AktKlasse.text(KlassenSatz::K_ART).trimmed(); }

QString ZeugnJZeugnis::maskenName() const
{
    const QString art = m_g.ZeugnisTeile[1];
    return art == QLatin1String("U") || art == QLatin1String("Z") ? QStringLiteral("MASKE3Z") : QStringLiteral("MASKE3J");
}

QString ZeugnJZeugnis::hilfeName() const
{
    return maskenName() == QLatin1String("MASKE3Z") ? QStringLiteral("HMSK3Z.DAT") : QStringLiteral("HMSK3J.DAT");
}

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
    m_g.HilfeDatei = hilfeName();
    return true;
}

ZeugnJFall ZeugnJZeugnis::fall() const
{
    return {schulart(), m_g.ZeugnisTeile[1], jahrgangsstufe(), klassenArt(), m_layout.wpflAnzahl};
}

ZeugnJAnsicht ZeugnJZeugnis::ansicht() const { return ZeugnJAnsichtBerechnen(fall()); }

QString ZeugnJZeugnis::bemerkungsdatei(int feld) const { return BemerkungsdateiPfad(m_g, m_g.KlSchuelerPos, feld); }

ZeugnJZeugnis::Block ZeugnJZeugnis::blockLaden(int feld, QChar anzahl, const QString& liste, bool oberer)
{
    Block b;
    b.eigen = true;
    const int c = anzahl.unicode();
    if (c == 0) {
        b.datei = BemerkungsdateiLaden(bemerkungsdatei(feld));
        if (b.datei.zustand == BemerkungsdateiInhalt::Fehlt && oberer)
            b.text = schulart() == QLatin1String("RS") ? QString() : QStringLiteral(" -/-");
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
    int anzahl = m_layout.faecherzeilenGesamt;
    if (!FaecherListe(m_g, zj::ErsteNote - 1, m_ohneNote, anzahl, m_kuerzel, m_belegt))
        return false;
    m_notenAnzahl = anzahl;
    NotenTeile(m_g, zj::ErsteWpfl - 1, J);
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
        QString noten = t[5];
        QString codes, notenAus;
        PruefeFach(m_g, codes, notenAus, noten);
        QStringList z;
        int n = 0;
        BemerkZeilen(m_g, noten, z, n, true, true);
        m_unten.text = ZeilenVerbinden(z.mid(1, n));
    }
    mw(m_g, zj::UntereBem) = m_unten.text;
    mw(m_g, zj::Versaemnisse) = t[15];
    mw(m_g, zj::Unentschuld) = t[16];
    mw(m_g, zj::TZart) = t[1];
    return true;
}

QString ZeugnJZeugnis::eigenerTextAusListe() const
{
    QString t = m_liste.verbundenerText().trimmed();
    if (schulart() != QLatin1String("RS"))
        t += QStringLiteral(" -/-");
    return t;
}

int ZeugnJZeugnis::englischZeilen(const QString& text) const
{
    QString t = text;
    if (t.trimmed().isEmpty())
        return 0;
    int n = 0;
    for (; n < 100; ++n) {
        QString rest;
        ZeileTrennen(t, rest, std::max(m_layout.zeichenProZeile, 1), false);
        if (rest.trimmed().isEmpty())
            return n + 1;
        t = rest;
    }
    return n;
}

QString ZeugnJZeugnis::EnglischZuLangText()
{
    return QString::fromUtf8("Die Bemerkung zur Englischnote ist zu lang: sie darf höchstens %1 Zeilen umfassen.")
        .arg(EnglischHoechstZeilen);
}

bool ZeugnJZeugnis::speichern(const Eingaben& e, QString* fehler)
{
    auto melde = [fehler](const QString& text) {
        if (fehler)
            *fehler = text;
        return false;
    };
    const int pos = m_g.KlSchuelerPos;
    if (pos < 1 || size_t(pos) >= m_g.KlSchuelerSatzNr.size())
        return true;
    const QString art = m_g.ZeugnisTeile[1];
    const bool abschluss = art == QLatin1String("A") || art == QLatin1String("E") || art == QLatin1String("B");
    if (abschluss && englischZeilen(e.englischBemerkung) > EnglischHoechstZeilen)
        return melde(EnglischZuLangText());

    // Worked on a copy: a failed save leaves the report data in memory as they were.
    std::array<QString, 31> t = m_g.ZeugnisTeile;
    QList<std::pair<QString, QByteArray>> dateien;

    // 1-2: the upper block.
    QString eigen1 = e.eigeneBem ? J : N;
    if (BemerkEintraegeSetzen(t[8], eigen1, t[9], t[10], true, m_liste.verweise()) && !m_oben.gesperrt())
        dateien.append({bemerkungsdatei(1), e.rtfOben});
    t[8] = eigen1;

    // 3: grades, course rows, decisions and the lower block, unless the form keeps them.
    if (!m_flags.erstes) {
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
        t[3] = noten.leftJustified(30, QLatin1Char('-'), true);
        // Each code three characters and each grade one, so an emptied box never moves the
        // rows after it.
        QString wpfl;
        for (int r = 0; r < 4; ++r) {
            const QString note = mw(m_g, zj::ErsteWpfl + 2 * r + 1);
            wpfl += mw(m_g, zj::ErsteWpfl + 2 * r).leftJustified(3, QLatin1Char(' '), true)
                + (note.isEmpty() ? QStringLiteral(" ") : note.left(1));
        }
        t[4] = wpfl;
        t[6] = mw(m_g, zj::Klassenziel);
        t[7] = mw(m_g, zj::SportBefr);
        t[13] = mw(m_g, zj::Art32);
        QString eigen2 = e.editBemrkg2 ? J : N;
        if (BemerkEintraegeSetzen(t[14], eigen2, t[11], t[12], false, QString()) && !m_unten.gesperrt())
            dateien.append({bemerkungsdatei(0), e.rtfUnten});
        t[14] = eigen2;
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

    // The personal remark of the English grade is stored in BEMPERS.DAT before the record.
    const SchuelerSatz vorher = m_g.AktSchueler;
    QString engl = m_g.AktSchueler.text(SchuelerSatz::ENGLBEMERKUNG).leftJustified(13, QChar(0), true);
    if (abschluss) {
        if (e.englischBemerkung.trimmed().isEmpty()) {
            engl[0] = QChar(0);
        } else {
            int anzahl = zeichenCode(engl);
            QString liste = engl.mid(1, 12);
            if (anzahl > 4)
                anzahl = 4;
            if (!BemerkSpalten(m_g, e.englischBemerkung, anzahl, liste, false, m_layout.zeichenProZeile))
                return melde(QString::fromUtf8("Die Bemerkung zur Englischnote konnte nicht gespeichert werden."));
            engl = QString(QChar(anzahl)) + liste.left(12);
        }
    }

    ZeugnisSpeicherung s;
    s.schuelerDatei = ZeigerDatenPfad(m_g, ZeigerArt::DZSN);
    s.satzNr = m_g.KlSchuelerSatzNr[size_t(pos)];
    s.fuegung = ZeugnisFuegung::Ganz;
    s.teile = t;
    s.bemerkungen = dateien;
    s.formular = PraxisFormular(schulart(), t[2], art);
    const bool bgj = klassenArt() == QLatin1String("BVJ") || klassenArt() == QLatin1String("BGJ");
    s.weitereFelder = [&](SchuelerSatz& satz) {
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
        // 9-11: the vocational fields.
        if (e.vermerk && *e.vermerk >= 0 && *e.vermerk <= 2)
            satz.setZahl(SchuelerSatz::VERMERK, *e.vermerk);
        if (bgj) {
            satz.setZahl(SchuelerSatz::VERMERK, e.ckZhs);
            satz.setText(SchuelerSatz::EIGNUNG1, e.ckZvrk ? QStringLiteral("1") : QStringLiteral("0"));
        }
        if (abschluss) {
            satz.setText(SchuelerSatz::PRUEFGESAMTNOTE, e.pruefGesamtnote);
            satz.setText(SchuelerSatz::EIGNUNG1, e.ckPN ? QStringLiteral("1") : QStringLiteral("0"));
            satz.setText(SchuelerSatz::DURCHSCHNITT, e.durchschnitt);
            satz.setText(SchuelerSatz::ENGLISCHNOTE, e.englischNote);
            satz.setText(SchuelerSatz::ENGLBEMERKUNG, engl);
        }
    };
    SchuelerSatz neu;
    if (!ZeugnisSpeichern(s, neu, fehler))
        return false;
    m_g.AktSchueler = neu;
    m_g.ZeugnisTeile = t;
    // The text of converted personal-remark lines now lives in its remark file (or the block
    // went back to modules): the lines are given back, so the file does not grow.
    if (m_alteOben.anzahl > 0 && BempersFreigeben(m_g, m_alteOben.anzahl, m_alteOben.liste))
        m_alteOben = {};
    if (m_alteUnten.anzahl > 0 && BempersFreigeben(m_g, m_alteUnten.anzahl, m_alteUnten.liste))
        m_alteUnten = {};
    return true;
}

} // namespace velto
