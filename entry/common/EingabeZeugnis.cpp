/*
 * Implements the widget-free logic behind a report-entry window. oeffnen reads the settings
 * section and sizes the fields, and grenzen and feldForm derive limits and paper from that
 * geometry. feldStart and standMerken record what was loaded for the current pupil, and
 * speichernMit hands record, remark files and extra parts to ZeugnisSpeichern under the write
 * lock, comparing against that loaded state. Change checks run the window's rule through pruefen
 * and then formularPruefen, so a change whose form code is missing from ZForm.DAT is refused. The
 * pupil's data live in the shared VlGlobal; the object keeps only what the window loaded and
 * remembered.
 */
#include "entry/common/EingabeZeugnis.h"

#include "platform/journal/OrdnerNamen.h"
#include "records/Dateien.h"
#include "records/Dateinamen.h"
#include "records/dienste/Mehrplatz.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "records/dienste/ZeugnisDienste.h"
#include "reporttext/Formular.h"
#include "reporttext/Leermarke.h"
#include "reporttext/Nachschlagen.h"
#include "reporttext/ZeigeZeugnis.h"

namespace velto {

std::optional<QStringList> FaecherspiegelTeilbereiche(VlGlobal& g, const QString& code)
{
    // A local copy of the key is handed to SucheFspSt, so the caller's code is never passed on as
    // a modifiable string.
    QString schluessel = code;
    const int p = SucheFspSt(g, schluessel);
    // A position below 1 means the index does not know the table; on success the record is read
    // into g.AktFsp, replacing the shared current subject table.
    if (p < 1 || !SatzAnStelle(g, ZeigerArt::FspSt, p, g.AktFsp))
        return std::nullopt;
    QStringList l;
    // Slots 9 to 13 give exactly five captions in slot order; an empty slot still appends an empty
    // string, so each caption keeps the position of its slot.
    for (int k = 9; k <= 13; ++k) {
        QString name;
        const QString fach = g.AktFsp.fach(k).trimmed();
        if (!fach.isEmpty())
            FachLangname(g, fach, name);
        l << name.trimmed();
    }
    return l;
}

EingabeZeugnis::EingabeZeugnis(VlGlobal& g, const FensterBeschreibung& beschreibung)
    : m_g(g), m_beschreibung(beschreibung)
{
}

bool EingabeZeugnis::oeffnen(const QString& abschnitt, qint16 seite, QString* fehler)
{
    m_abschnitt = abschnitt;
    // Page 1 is kept only when the description has more than one page; any other request, such as
    // seite 2 or a one-page window, starts at 0.
    aktSeite = seite == 1 && m_beschreibung.seitenAnzahl() > 1 ? 1 : 0;
    // A missing section returns false here without touching fehler; otherwise m_block receives the
    // section's values.
    if (!einstellungenLesen(abschnitt, m_block))
        return false;
    // An empty geometry means not every field could be sized; the message from
    // FeldgroessenBerechnen is then prefixed with the section, giving "[X] in F_Einstellung.txt:
    // ..." for section X.
    m_geometrie = FeldgroessenBerechnen(m_block, m_beschreibung.feldAnzahl(), fehler);
    if (m_geometrie.isEmpty() && fehler)
        *fehler = QStringLiteral("[%1] in F_Einstellung.txt: %2").arg(abschnitt, *fehler);
    return !m_geometrie.isEmpty();
}

QList<Platzgrenze> EingabeZeugnis::grenzen() const
{
    QList<Platzgrenze> g;
    // There is one limit per described field, in field order; a field marked ohnePlatzgrenze or
    // lying beyond the computed geometry gets none. With PlatzMass::Zeilen the stored grenzeCm is
    // read as a line count and rounded, so 4.6 gives 5 lines.
    for (int i = 0; i < m_beschreibung.feldAnzahl(); ++i) {
        if (m_beschreibung.felder.at(i).ohnePlatzgrenze || i >= m_geometrie.size())
            g << Platzgrenze::ohne();
        else if (m_beschreibung.platzMass == PlatzMass::Zeilen)
            g << Platzgrenze::ausZeilen(qRound(m_geometrie.at(i).grenzeCm));
        else
            g << Platzgrenze::ausCm(m_geometrie.at(i).grenzeCm);
    }
    return g;
}

namespace {
// Report kinds U and Z select the interim mask, help file and caption; every other kind, an empty
// one included, selects the annual variants.
bool zwischen(const QString& art) { return art == QLatin1String("U") || art == QLatin1String("Z"); }
} // namespace

QString EingabeZeugnis::maskenName() const
{
    return zwischen(m_g.ZeugnisTeile[1]) ? QStringLiteral("MASKE3Z") : QStringLiteral("MASKE3J");
}

QString EingabeZeugnis::hilfeName() const
{
    return zwischen(m_g.ZeugnisTeile[1]) ? QStringLiteral("HMSK3Z.DAT") : QStringLiteral("HMSK3J.DAT");
}

QString EingabeZeugnis::fensterTitel() const
{
    return zwischen(m_g.ZeugnisTeile[1]) ? QStringLiteral("Zwischenzeugnis") : QStringLiteral("Jahreszeugnis");
}

void EingabeZeugnis::teileVorbereiten()
{
    auto& t = m_g.ZeugnisTeile;
    // Part 8 becomes J and part 9 a single NUL character. Parts 25 and 26 holding exactly one
    // blank become "0"; empty or longer blank values are left unchanged.
    t[8] = QStringLiteral("J");
    t[9] = QString(QChar(0));
    for (int i : {25, 26})
        if (t[i] == QLatin1String(" "))
            t[i] = QStringLiteral("0");
}

namespace {
// The pupils' file as the program spells it: its open finds it whatever its case, so that its
// folder is looked up once.
QString schuelerDatei(const VlGlobal& g) { return MitSchraegstrich(g.DatPfad) + ZeigerDatenName(ZeigerArt::DZSN); }
} // namespace

QString EingabeZeugnis::bemerkungsdatei(int feld) const
{
    // The path follows KlSchuelerPos, so it always refers to the pupil at the current list
    // position.
    return BemerkungsdateiPfad(m_g, m_g.KlSchuelerPos, feld);
}

QString EingabeZeugnis::standardText(int feld) { return leerText(feld); }

bool EingabeZeugnis::einstellungenLesen(const QString& abschnitt, F_Einst_Block& block)
{
    // m_leise selects EinstellungenLesen with nullptr instead of the reporting LiesEinstellungen;
    // vorgaben sets the flag and nothing here clears it again.
    return m_leise ? EinstellungenLesen(m_g, abschnitt, block, nullptr) : LiesEinstellungen(m_g, abschnitt, block);
}

FeldForm EingabeZeugnis::feldForm(int feld) const
{
    FeldForm f;
    // A field outside the geometry keeps FeldForm's default paper size; the font is taken from the
    // data set in every case.
    if (feld >= 0 && feld < m_geometrie.size()) {
        f.papierBreite = m_geometrie.at(feld).papierBreite;
        f.papierHoehe = m_geometrie.at(feld).papierHoehe;
    }
    f.schrift = m_g.BemSchriftart;
    f.schriftGroesse = m_g.BemSchriftGroesse;
    return f;
}

FeldVorgaben EingabeZeugnis::vorgaben(const QString& abschnitt)
{
    // Asked outside the window: what the window would tell when it opens is not told here.
    m_leise = true;
    FeldVorgaben v;
    // Page 0 is requested, so aktSeite ends at 0; a failed open returns empty maps and no names.
    if (!oeffnen(abschnitt, 0))
        return v;
    // teileVorbereiten writes the shared report parts in m_g, which is why callers must keep their
    // own copy of the report data.
    teileVorbereiten();
    // Entries are keyed by each field's nr; emplace keeps the first entry if two descriptions
    // share a number.
    for (const BemerkungsfeldBeschreibung& f : m_beschreibung.felder) {
        v.vorbelegung.emplace(f.nr, standardText(f.nr));
        v.form.emplace(f.nr, feldForm(f.nr));
    }
    v.namen = feldNamenFuerSchueler();
    return v;
}

QString EingabeZeugnis::feldName(int feld)
{
    // Pupil-specific names win over the described names, and an empty name counts as absent in
    // both maps. For example, field 2 with no name anywhere is called "Bemerkungstext 3".
    for (const std::map<int, QString>& namen : {feldNamenFuerSchueler(), BemerkungsfeldNamen(m_beschreibung)})
        if (const auto it = namen.find(feld); it != namen.end() && !it->second.isEmpty())
            return it->second;
    return QStringLiteral("Bemerkungstext %1").arg(feld + 1);
}

// The result is a leading blank followed by Leermarke; the field number plays no part in the base
// version.
QString EingabeZeugnis::leerText(int) const { return QLatin1Char(' ') + QString(Leermarke); }

EingabeZeugnis::FeldStart EingabeZeugnis::feldStart(int feld)
{
    FeldStart s;
    const QString pfad = bemerkungsdatei(feld);
    s.datei = BemerkungsdateiLaden(pfad);
    // Only a missing file falls back to the default text; a loaded file is shown as read, and a
    // failed read leaves the field read-only through schreibgeschuetzt.
    if (s.datei.zustand == BemerkungsdateiInhalt::Fehlt)
        s.standardText = standardText(feld);
    // What the save compares: the file's bytes as they were read for the field (a file that
    // cannot be read is never written, so it is left out).
    if (s.datei.zustand != BemerkungsdateiInhalt::Fehler) {
        // A loaded file is remembered with its bytes and a missing one as nullopt, which keeps "no
        // file" apart from an empty file in the comparison.
        const std::optional<QByteArray> stand
            = s.datei.zustand == BemerkungsdateiInhalt::Geladen ? std::optional(s.datei.inhalt) : std::nullopt;
        // Any earlier entry for the same path is dropped first, so each path appears once with its
        // latest read.
        m_standDateien.removeIf([&](const auto& e) { return e.first == pfad; });
        m_standDateien.append({pfad, stand});
    }
    return s;
}

void EingabeZeugnis::standMerken()
{
    // All previous comparison data are discarded, including files remembered by feldStart, so
    // feldStart calls whose files the save should compare must come after standMerken.
    m_standDateien.clear();
    m_standSatz.reset();
    m_standSatzNr = 0;
    const int pos = m_g.KlSchuelerPos;
    // Position 0 or a position beyond the list means there is no current pupil; the record number
    // stays 0 and nothing is remembered.
    if (pos < 1 || size_t(pos) >= m_g.KlSchuelerSatzNr.size())
        return;
    m_standSatzNr = m_g.KlSchuelerSatzNr[size_t(pos)];
    SatzDatei d;
    SchuelerSatz satz;
    // A record number beyond the file or a failed read leaves m_standSatz empty while
    // m_standSatzNr is already set.
    if (d.oeffnen(schuelerDatei(m_g), SchuelerSatz::Laenge, true)
        && m_standSatzNr <= d.anzahl() && d.lesen(m_standSatzNr, satz))
        m_standSatz = satz.roh();
}

int EingabeZeugnis::satzFeld() const
{
    const int n = m_beschreibung.feldAnzahl();
    // An index outside 0..n-1, such as -1, falls back to the last field; with no fields at all the
    // result is -1.
    return m_beschreibung.satzFeld >= 0 && m_beschreibung.satzFeld < n ? m_beschreibung.satzFeld : n - 1;
}

std::optional<int> EingabeZeugnis::katalog(int feld) const
{
    // The catalogue depends on the current subject-table code in report part 2 and on whether
    // BemSOV data exist.
    return KatalogFuerFeld(m_beschreibung, m_block, feld, m_g.ZeugnisTeile[2], BemSOVVorhanden(m_g));
}

QString EingabeZeugnis::klassenText() const { return m_g.AktSchueler.text(SchuelerSatz::KLASSE).trimmed(); }

QString EingabeZeugnis::schuelerName() const
{
    // The result is family name, one blank, then first name, so with both empty it is a single
    // blank.
    return m_g.AktSchueler.text(SchuelerSatz::FAMILIENNAME).trimmed() + QLatin1Char(' ')
        + m_g.AktSchueler.text(SchuelerSatz::RUFNAME).trimmed();
}

QString EingabeZeugnis::schulart() const { return m_g.AktSchule.text(SchulSatz::S_SCHULART).trimmed(); }

int EingabeZeugnis::jahrgangsstufe() const { return int(m_g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE)); }

WechselLage EingabeZeugnis::lage() const { return {schulart(), jahrgangsstufe(), &m_block}; }

namespace {
Wechselpruefung pruefen(const WechselRegel& regel, const WechselLage& l, const QString& alt, const QString& neu)
{
    // An unchanged value gives a default Wechselpruefung whatever the rule says. The comparison is
    // exact, so "j" against "J" counts as a change. Without a rule, any change is allowed.
    if (alt == neu)
        return {};
    if (!regel)
        return {Wechselpruefung::Erlaubt, {}, {}};
    return regel(l, alt, neu);
}
} // namespace

Wechselpruefung EingabeZeugnis::zeugnisartPruefen(const QString& neu) const
{
    // Only an allowed change goes on to the form check; a refusal or an unchanged result is
    // returned exactly as the rule gave it.
    const Wechselpruefung w = pruefen(m_beschreibung.zeugnisartWechsel, lage(), m_g.ZeugnisTeile[1], neu);
    return w.ergebnis == Wechselpruefung::Erlaubt ? formularPruefen(1, neu) : w;
}

Wechselpruefung EingabeZeugnis::faecherspiegelPruefen(const QString& neu) const
{
    const Wechselpruefung w = pruefen(m_beschreibung.faecherspiegelWechsel, lage(), m_g.ZeugnisTeile[2], neu);
    return w.ergebnis == Wechselpruefung::Erlaubt ? formularPruefen(2, neu) : w;
}

Wechselpruefung EingabeZeugnis::formularPruefen(int teil, const QString& neu) const
{
    // The part not being changed comes from the current report parts, so the code describes the
    // combination after the change.
    const QString art = teil == 1 ? neu : m_g.ZeugnisTeile[1];
    const QString fsp = teil == 2 ? neu : m_g.ZeugnisTeile[2];
    const QString code = formularcodeNachWechsel(art, fsp);
    // A change that keeps the pupil's form makes nothing worse than it is: the window he has
    // now opened without it.
    const QString bisher =
        ZFormCode(schulart(), m_g.ZeugnisTeile[1], m_g.AktSchueler.wert(SchuelerSatz::FORMULAR).trimmed()).trimmed();
    // bisher is built from the stored FORMULAR and the current kind without formularNachWechsel,
    // so it is the form the pupil has now.
    if (code == bisher || formularVorhanden(code))
        return {Wechselpruefung::Erlaubt, {}, {}};
    // Stored, a new code the data set lacks would leave a pupil whom no window opens any more.
    const QString alt = m_g.ZeugnisTeile[size_t(teil)].trimmed();
    const QString was = teil == 1 ? QStringLiteral("die Zeugnisart") : QString::fromUtf8("der Fächerspiegel");
    return {Wechselpruefung::Abgelehnt,
            QString::fromUtf8("Das Zeugnisformular \"%1\" fehlt in der Datei ZForm.DAT dieses Datenbestands.\r\n"
                              "Deshalb bleibt %2 \"%3\". Bitte lassen Sie das Formular in den Datenbestand "
                              "übernehmen und ändern Sie dann erneut.")
                .arg(code, was, alt),
            teil == 1 ? QString::fromUtf8("Ändern der Zeugnisart") : QString::fromUtf8("Ändern des Fächerspiegels")};
}

void EingabeZeugnis::codesMerken()
{
    // Without codesMerken in the description nothing is remembered, and the save leaves both
    // record fields as they are. A remembered value is cleared only by a successful save.
    if (!m_beschreibung.codesMerken)
        return;
    m_gemerkteAusbildung = m_g.AktSchueler.text(SchuelerSatz::AUSBILDUNGSR);
    m_gemerkteReligion = m_g.AktSchueler.text(SchuelerSatz::RELIGION_ETHIK);
}

std::optional<QString> EingabeZeugnis::formularNachWechsel(const QString&, const QString&) const
{
    // The base keeps the stored form, so formularcodeNachWechsel falls back to the pupil's
    // FORMULAR.
    return std::nullopt;
}

QString EingabeZeugnis::formularcodeNachWechsel(const QString& art, const QString& fsp) const
{
    const QString formular =
        formularNachWechsel(art, fsp).value_or(m_g.AktSchueler.wert(SchuelerSatz::FORMULAR)).trimmed();
    return ZFormCode(schulart(), art, formular).trimmed();
}

bool EingabeZeugnis::formularVorhanden(const QString& code) const
{
    QString such = code;
    // An empty code asks for no form and passes; any other code must have an index position of at
    // least 1.
    return code.isEmpty() || SucheZForm(m_g, such) >= 1;
}

bool EingabeZeugnis::speichern(const QList<QByteArray>& rtf, const QList<bool>& ueberspringen,
                               const std::function<void(SchuelerSatz&)>& weitere, QString* fehler)
{
    return speichernMit(rtf, ueberspringen, weitere, {}, fehler);
}

bool EingabeZeugnis::speichernMit(const QList<QByteArray>& rtf, const QList<bool>& ueberspringen,
                                  const std::function<void(SchuelerSatz&)>& weitere, const SpeicherSchritte& schritte,
                                  QString* fehler)
{
    // m_fremd is reset at every attempt, so fremdGeaendert always describes the latest save only.
    m_fremd = false;
    const int pos = m_g.KlSchuelerPos;
    // Without a current pupil the save returns true before any lock is taken and before anything
    // is written.
    if (pos < 1 || size_t(pos) >= m_g.KlSchuelerSatzNr.size())
        return true;
    // The data folder is read once for the save: as the write lock finds it once taken.
    const OrdnerIndexKlammer ordnerIndex;
    // Under the write lock, as every change of the data set: from the comparison with what
    // the window loaded to the end of the change no other program writes.
    const Schreibsperre sperre(m_g);
    // When the lock cannot be taken the save returns false, with the lock's own text if it has
    // one, else a request to save again.
    if (!sperre) {
        if (fehler)
            *fehler = !sperre.haengtText().isEmpty()
                ? sperre.haengtText()
                : QStringLiteral("Der Datenbestand ist von einem anderen Programm gesperrt. Bitte speichern Sie "
                                 "gleich noch einmal.");
        return false;
    }
    ZeugnisSpeicherung s;
    s.schuelerDatei = schuelerDatei(m_g);
    s.satzNr = m_g.KlSchuelerSatzNr[size_t(pos)];
    s.fuegung = m_beschreibung.fuegung;
    s.teile = m_g.ZeugnisTeile;
    // A field whose ueberspringen entry is missing counts as not skipped; rtf entry i goes to the
    // remark file of field i.
    for (int i = 0; i < rtf.size(); ++i)
        if (!ueberspringen.value(i, false))
            s.bemerkungen.append({bemerkungsdatei(i), rtf.at(i)});
    // The waiting form rides with this save and is cleared only after success, so a failed save
    // keeps it for the next attempt.
    s.formular = gemerktesFormular;
    const QString ausbildung = m_gemerkteAusbildung;
    const QString religion = m_gemerkteReligion;
    // A remembered code is set only when non-empty, so an empty one leaves the record's value; the
    // caller's weitere runs last and can override both.
    s.weitereFelder = [&](SchuelerSatz& satz) {
        if (!ausbildung.isEmpty())
            satz.setText(SchuelerSatz::AUSBILDUNGSR, ausbildung);
        if (!religion.isEmpty())
            satz.setText(SchuelerSatz::RELIGION_ETHIK, religion);
        if (weitere)
            weitere(satz);
    };
    const QString name = schuelerName();
    const QString klasse = klassenText();
    s.beschreibung = klasse.isEmpty() ? QStringLiteral("Zeugnis von %1 speichern").arg(name)
                                      : QStringLiteral("Zeugnis von %1, Klasse %2, speichern").arg(name, klasse);
    // Comparison data are passed only when standMerken saw the same record number; otherwise
    // geladenerSatz and geladeneDateien stay at their defaults.
    if (m_standSatzNr == s.satzNr) {
        s.geladenerSatz = m_standSatz;
        s.geladeneDateien = m_standDateien;
    }
    // planen runs under the lock before ZeugnisSpeichern; when it returns false the save ends with
    // fehler as planen left it.
    if (schritte.planen && !schritte.planen(s.weitereTeile, fehler))
        return false;
    SchuelerSatz neu;
    // vermerk keys the change-log entry by record number, so record 17 gives "DZSN.DAT:17". It is
    // used both to ask who changed the record last and to log this save.
    const QString vermerk = QStringLiteral("DZSN.DAT:%1").arg(s.satzNr);
    const SpeicherErgebnis e = ZeugnisSpeichern(s, neu, fehler, m_fs);
    // On a conflicting change the message names the last changer and the local time as hh:mm, or
    // "another program" when the log has no entry. The remembered state is then left untouched.
    if (e.stand == SpeicherStand::FremdGeaendert) {
        m_fremd = true;
        if (fehler) {
            const std::optional<Aenderer> wer = LetzteAenderungVon(m_g, vermerk);
            const QString von = wer ? QStringLiteral("von %1 (um %2 Uhr)")
                                          .arg(wer->teilnehmer.beschreibung(),
                                               wer->wann.toLocalTime().toString(QStringLiteral("hh:mm")))
                                    : QStringLiteral("von einem anderen Programm");
            *fehler = QStringLiteral("Das Zeugnis von %1 wurde inzwischen %2 geändert.").arg(name, von) + QLatin1Char('\n')
                + QStringLiteral("Ihre Änderungen wurden nicht gespeichert, damit die des anderen Programms nicht "
                                 "verloren gehen.")
                + QLatin1Char('\n')
                + QStringLiteral("Das Fenster zeigt jetzt das gespeicherte Zeugnis. Übertragen Sie Ihre Eingaben "
                                 "(unten aufgeführt) erneut und speichern Sie dann.");
        }
        return false;
    }
    // On any other failure fehler stays as ZeugnisSpeichern set it.
    if (!e)
        return false;
    // The change is logged only when something was actually written.
    if (e.geschrieben)
        AenderungVermerken(m_g, vermerk);
    // After success the written record and files become the new comparison base, so a second save
    // without reloading is compared with what this one wrote.
    m_standSatz = neu.roh();
    for (const auto& datei : std::as_const(s.bemerkungen)) {
        m_standDateien.removeIf([&](const auto& x) { return x.first == datei.first; });
        m_standDateien.append(datei);
    }
    // The shared current pupil takes the written record, and the remembered form and codes are
    // cleared so the next save does not write them again.
    m_g.AktSchueler = neu;
    gemerktesFormular.reset();
    m_gemerkteAusbildung.clear();
    m_gemerkteReligion.clear();
    return true;
}

QString EingabeZeugnis::navigationsMeldung(int n) const
{
    // n is a 1-based list position: 0 reports the first record and KlSchuelerAnz + 1 the last; any
    // n in 1..KlSchuelerAnz gives an empty message.
    if (n < 1)
        return QStringLiteral("Erster Datensatz!");
    if (n > m_g.KlSchuelerAnz)
        return QStringLiteral("Letzter Datensatz!");
    return QString();
}

std::optional<QList<QStringList>> EingabeZeugnis::unterpunkteLesen(const QStringList& praefixe, int hoechstens,
                                                                   bool* daz)
{
    // The key unterpunkteBlock in the window's own section names another section, which is read
    // into the separate block u.
    const auto it = m_block.Werte.constFind(QStringLiteral("unterpunkteBlock"));
    if (it == m_block.Werte.cend())
        return std::nullopt;
    F_Einst_Block u;
    if (!einstellungenLesen(it.value(), u))
        return std::nullopt;
    // Only the last two characters of the subject-table code decide, so any code ending in RZ
    // switches German to the DZ prefix.
    const bool zweitsprache = m_g.ZeugnisTeile[2].right(2) == QLatin1String("RZ");
    if (daz)
        *daz = zweitsprache;
    QList<QStringList> listen;
    // Only the entry D is rewritten; one list is appended per prefix in the given order, so list
    // positions match praefixe.
    for (QString praefix : praefixe) {
        if (praefix == QLatin1String("D") && zweitsprache)
            praefix = QStringLiteral("DZ");
        QStringList werte;
        // Values are read as prefix_1, prefix_2 and so on and stop at the first missing key. For
        // example, with D_1 and D_2 present and D_3 missing, the result has two values even if D_4
        // exists.
        for (int n = 1; n <= hoechstens; ++n) {
            const auto w = u.Werte.constFind(praefix + QLatin1Char('_') + QString::number(n));
            if (w == u.Werte.cend())
                break;
            werte << w.value();
        }
        listen << werte;
    }
    return listen;
}

} // namespace velto
