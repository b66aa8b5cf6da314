/*
 * Keeps every added record in one deque per file kind, so a record's number is its 1-based
 * position in that deque. Pupil lists hold such numbers per class in m_listen, which stays
 * parallel to m_klassen. schreiben turns each deque into a file of raw records laid end to end. It
 * builds each pointer index by sorting the live records by the record layer's key function, and
 * builds the class directory from the order in which classes were added. Classes must exist before
 * their pupils are added, since schueler finds the class by name.
 */
#include "records/testing/DatensatzBauer.h"
#include "records/dienste/Zeiger.h"

#include "records/Dateinamen.h"
#include "records/Pruefung.h"
#include "records/Texte.h"

#include <QDir>
#include <algorithm>
#include <vector>

namespace velto {

namespace {

// Record n ends up at byte offset (n-1)*R::Laenge, which is how its number from the deque position
// matches the file; reserving the full size up front avoids regrowth while appending.
template <class R>
QByteArray recordFile(const std::deque<R>& records)
{
    QByteArray out;
    out.reserve(qsizetype(records.size()) * R::Laenge);
    for (const R& r : records)
        out += r.roh();
    return out;
}

// The pointer index of a record file: live record numbers in key order, then the negated
// numbers of deleted records (the last deleted first) when withFree is set.
template <class R, class Key>
QByteArray pointerIndex(const std::deque<R>& records, Key key, bool withFree = true)
{
    // Each live record is paired with its key and 1-based number; records for which geloescht()
    // holds only keep their number for the free part.
    std::vector<std::pair<QString, int>> live;
    std::vector<int> freed;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].geloescht())
            freed.push_back(int(i) + 1);
        else
            live.emplace_back(key(records[i]), int(i) + 1);
    }
    // Stable, so records with equal keys keep their insertion order: keys "A" at 2, "B" at 4 and
    // "A" at 5 give 2, 5, 4.
    std::stable_sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray out;
    for (const auto& [k, n] : live)
        out += IntZuBytes(n);
    // Walked backwards so the last deleted comes first: deleted records 3 and 7 append -7, then
    // -3.
    if (withFree)
        for (auto it = freed.rbegin(); it != freed.rend(); ++it)
            out += IntZuBytes(-*it);
    return out;
}

} // namespace

DatensatzBauer::DatensatzBauer()
{
    // Both counters start at 0 in every built school record unless a test sets them through
    // schule().
    m_schule.setZahl(SchulSatz::S_UNTERSCHRIFT, 0);
    m_schule.setZahl(SchulSatz::S_ZUGRIFFE, 0);
}

QString DatensatzBauer::leereZeugnisdaten(QChar art, const QString& fsp)
{
    // 219 characters laid out by offset: for art 'J' and fsp "000", characters 0 to 3 are "J000",
    // 4 to 33 hold thirty "." grade slots, and all others are blank unless set below. A longer fsp
    // is cut to three characters ("M05X" gives "M05"), and a shorter one is padded with blanks.
    QString z(219, QLatin1Char(' '));
    z[0] = art;
    z.replace(1, 3, fsp.leftJustified(3, QLatin1Char(' '), true));
    z.replace(4, 30, QString(30, QLatin1Char('.')));
    z[47] = QLatin1Char('0');          // Z_LEGASTHENIE
    z[48] = QLatin1Char('0');          // Z_LRS
    z[56] = QLatin1Char('N');          // Z_EIGENEBEM1
    z[57] = QChar(0);                  // Z_BEM1ANZ: no entries
    z[166] = QChar(0);                 // Z_BEM2ANZ
    z.replace(211, 4, QStringLiteral("0000")); // Z_FSABGELEGT1..4
    z[218] = QLatin1Char('N');         // Z_EIGENEBEM2
    return z;
}

KlassenSatz* DatensatzBauer::klasse(const QString& name, int jahrgangsstufe)
{
    // Checked before anything is appended, so a refused class leaves m_klassen and m_listen the
    // same length.
    if (!KlasseAnlegbar(klassenAnzahl()))
        return nullptr;
    KlassenSatz k;
    k.setText(KlassenSatz::K_NAME, name);
    k.setText(KlassenSatz::K_ZEUGNISNAME, name);
    k.setZahl(KlassenSatz::K_JAHRGANGSSTUF, jahrgangsstufe);
    k.neueListe();
    // m_klassen and m_listen must grow together: schueler and schreiben use index i of both for
    // the same class.
    m_klassen.push_back(k);
    m_listen.emplace_back();
    return &m_klassen.back();
}

SchuelerSatz* DatensatzBauer::schueler(const QString& klasse, const QString& familienname, const QString& rufname,
                                       const QString& geschlecht)
{
    // Class names are stored padded or cut to 8 characters, so "1a" is compared as "1a" plus six
    // blanks. Two names sharing their first 8 characters both match the class added first.
    const QString padded = klasse.leftJustified(8, QLatin1Char(' '), true);
    for (size_t i = 0; i < m_klassen.size(); ++i) {
        if (m_klassen[i].text(KlassenSatz::K_NAME) != padded)
            continue;
        // A full class refuses the pupil before anything is added, so no record number is used up.
        if (m_listen[i].size() >= KlassenSatz::MaxSchueler)
            return nullptr;
        SchuelerSatz s;
        s.setText(SchuelerSatz::SATZSTATUS, QStringLiteral(" "));
        // Numbers follow the add order: the first pupil gets 100001, the third 100003, whatever
        // his class.
        s.setZahl(SchuelerSatz::SCHUELERNR, 100001 + schuelerAnzahl());
        s.setText(SchuelerSatz::FAMILIENNAME, familienname);
        s.setText(SchuelerSatz::VORNAMEN, rufname);
        s.setText(SchuelerSatz::RUFNAME, rufname);
        s.setText(SchuelerSatz::GESCHLECHT, geschlecht);
        s.setText(SchuelerSatz::KLASSE, klasse);
        s.setZahl(SchuelerSatz::JAHRGANGSSTUFE, m_klassen[i].zahl(KlassenSatz::K_JAHRGANGSSTUF));
        s.setZahl(SchuelerSatz::AUSTRITT, 0);
        s.setText(SchuelerSatz::ZEUGNISDATEN, leereZeugnisdaten(QLatin1Char('J'), QStringLiteral("000")));
        m_schueler.push_back(s);
        // After the push, schuelerAnzahl() is this pupil's record number, e.g. 3 for the third
        // pupil added overall.
        m_listen[i].append(schuelerAnzahl());
        return &m_schueler.back();
    }
    return nullptr;
}

FachSatz& DatensatzBauer::fach(const QString& sortierNr, const QString& kurzbez, const QString& name)
{
    FachSatz f;
    f.setText(FachSatz::F_SORTIERNR, sortierNr);
    f.setText(FachSatz::F_KURZBEZ, kurzbez);
    f.setText(FachSatz::F_ZZ_ZEILE1, name);
    f.setText(FachSatz::F_JZ_ZEILE1, name);
    f.setText(FachSatz::F_LISTENNAME, name);
    m_faecher.push_back(f);
    return m_faecher.back();
}

FspSatz& DatensatzBauer::faecherspiegel(const QString& code, const QString& text, const QStringList& faecher)
{
    FspSatz f;
    f.setText(FspSatz::FSP_SCHLUESSEL, code);
    f.setText(FspSatz::FSP_TEXT, text);
    for (int k = 1; k <= FspSatz::Slots && k <= faecher.size(); ++k)
        f.setFach(k, faecher.at(k - 1));
    m_fsp.push_back(f);
    return m_fsp.back();
}

FTextSatz& DatensatzBauer::festerText(const QString& schulart, const QString& schluessel, const QString& text)
{
    FTextSatz t;
    t.setText(FTextSatz::FT_SCHULART, schulart);
    t.setText(FTextSatz::FT_SCHLUESSEL, schluessel);
    t.setText(FTextSatz::FT_TEXT, text);
    m_ftexte.push_back(t);
    return m_ftexte.back();
}

bool DatensatzBauer::formularEntfernen(const QString& name)
{
    // Every form whose trimmed name matches is removed. Forms added later move up, so their record
    // numbers drop by the count removed.
    return std::erase_if(m_zform, [&](const ZFormSatz& z) { return z.text(ZFormSatz::ZF_FORMULARNAME).trimmed() == name; })
        > 0;
}

ZFormSatz& DatensatzBauer::formular(const QString& name, const QString& kurzbeschreibung)
{
    ZFormSatz z;
    z.setText(ZFormSatz::ZF_FORMULARNAME, name);
    z.setText(ZFormSatz::ZF_KURZBESCHREIBUNG, kurzbeschreibung);
    m_zform.push_back(z);
    return m_zform.back();
}

BemerkSatz& DatensatzBauer::baustein(const QString& schluessel, const QString& gruppe, const QString& maennlich1,
                                     const QString& weiblich1, const QString& maennlich2, const QString& weiblich2)
{
    BemerkSatz b;
    b.setText(BemerkSatz::BEM_SCHLUESSEL, schluessel);
    b.setText(BemerkSatz::BEM_GRUPPE, gruppe);
    b.setText(BemerkSatz::BEM_MAENNLICH1, maennlich1);
    b.setText(BemerkSatz::BEM_WEIBLICH1, weiblich1);
    b.setText(BemerkSatz::BEM_MAENNLICH2, maennlich2);
    b.setText(BemerkSatz::BEM_WEIBLICH2, weiblich2);
    m_bemerk.push_back(b);
    return m_bemerk.back();
}

TrennSatz& DatensatzBauer::trennwort(const QString& wort, const QString& trennung)
{
    TrennSatz t;
    t.setText(TrennSatz::TR_WORT, wort);
    t.setText(TrennSatz::TR_TRENNUNG, trennung);
    m_trenn.push_back(t);
    return m_trenn.back();
}

SchlSatz& DatensatzBauer::schluessel(const QString& feldname, const QString& schluessel, const QString& text)
{
    SchlSatz s;
    s.setText(SchlSatz::Feldname, feldname);
    s.setText(SchlSatz::Schluessel, schluessel);
    s.setText(SchlSatz::Entschluesselung, text);
    m_schl.push_back(s);
    return m_schl.back();
}

BempersSatz& DatensatzBauer::bempersZeile(qint32 schuelerNr, int zeile, const QString& text)
{
    BempersSatz b;
    b.setZahl(BempersSatz::SCHUELERNR, schuelerNr);
    b.setZahl(BempersSatz::ZEILE, zeile);
    b.setText(BempersSatz::ZEILENTEXT, text);
    m_bempers.push_back(b);
    return m_bempers.back();
}

bool DatensatzBauer::schreiben(const QString& datPfad, const QString& prgPfad, QString* fehler) const
{
    // Each file name is appended to the folder with its separator; put stores failures in fehler
    // through DateiErsetzen.
    const QString dat = MitSchraegstrich(datPfad);
    auto put = [&](const QString& name, const QByteArray& bytes) { return DateiErsetzen(dat + name, bytes, fehler); };

    // School, class directory and class records.
    QByteArray verz;
    // Works on a copy so schreiben stays const: the list count and list slots are filled only in
    // the written records.
    std::deque<KlassenSatz> klassen = m_klassen;
    for (size_t i = 0; i < klassen.size(); ++i) {
        // One directory entry per class, in add order; both its record number and its position are
        // i+1, so the third class gets 3 and 3.
        KlVerzEintrag e;
        e.setText(KlVerzEintrag::KlVerzName, klassen[i].text(KlassenSatz::K_NAME));
        e.setZahl(KlVerzEintrag::KlVerzSatzNr, int(i) + 1);
        e.setZahl(KlVerzEintrag::KlVerzPos, int(i) + 1);
        verz += e.roh();
        const QList<int>& liste = m_listen[i];
        klassen[i].setZahl(KlassenSatz::L_ANZAHL, liste.size());
        // Slots past the list are zeroed: a class of 2 pupils numbered 4 and 9 writes 4, 9, then 0
        // in every slot up to MaxSchueler.
        for (int p = 1; p <= KlassenSatz::MaxSchueler; ++p)
            klassen[i].setSatzNr(p, p <= liste.size() ? liste.at(p - 1) : 0);
    }

    // The indexes are ordered by the record layer's own sort keys, so a built data set is
    // exactly what the program's sorted inserts would have produced.
    BempersSatz kopf;
    // The remark-line file starts with a header record ahead of the lines; with two lines added
    // the header is given 3.
    kopf.setKopf(1 + int(m_bempers.size()), 0);
    QByteArray bempers = kopf.roh() + recordFile(m_bempers);

    // The chain stops at the first failed write and returns false. Files already replaced stay
    // replaced, and later ones are left as they were.
    const bool ok = put(QStringLiteral("ALDATZ.DAT"), m_schule.roh()) &&
                    put(QStringLiteral("KLAVERN.PNT"), verz) &&
                    put(QStringLiteral("KLALISTN.PNT"), recordFile(klassen)) &&
                    put(QStringLiteral("DZSN.DAT"), recordFile(m_schueler)) &&
                    put(QStringLiteral("DZSN.PNT"), pointerIndex(m_schueler, SKeyDZSN)) &&
                    put(QStringLiteral("Faecher.DAT"), recordFile(m_faecher)) &&
                    put(QStringLiteral("Faecher.PNT"), pointerIndex(m_faecher, SKeyFaecher)) &&
                    put(QStringLiteral("FspSt.DAT"), recordFile(m_fsp)) &&
                    put(QStringLiteral("FspSt.PNT"), pointerIndex(m_fsp, SKeyFspSt)) &&
                    put(QStringLiteral("FTexte.DAT"), recordFile(m_ftexte)) &&
                    put(QStringLiteral("FTexte.PNT"), pointerIndex(m_ftexte, SKeyFTexte)) &&
                    put(QStringLiteral("ZForm.DAT"), recordFile(m_zform)) &&
                    put(QStringLiteral("ZForm.PNT"), pointerIndex(m_zform, SKeyZForm)) &&
                    put(QStringLiteral("Bemerk.DAT"), recordFile(m_bemerk)) &&
                    put(QStringLiteral("Bemerk.PNT"), pointerIndex(m_bemerk, BemSchluessel)) &&
                    put(QStringLiteral("BemerkSl.PNT"), pointerIndex(m_bemerk, BemSlSchluessel, false)) &&
                    put(QStringLiteral("Trenn.DAT"), recordFile(m_trenn)) &&
                    put(QStringLiteral("Trenn.PNT"), pointerIndex(m_trenn, SKeyTrenn)) &&
                    put(QStringLiteral("BEMPERS.DAT"), bempers);
    if (!ok)
        return false;
    // The key files go to the program folder only after every data-folder file was written, and
    // only when both a path and at least one key exist; otherwise success skips them.
    if (!prgPfad.isEmpty() && !m_schl.empty()) {
        const QString prg = MitSchraegstrich(prgPfad);
        return DateiErsetzen(prg + QStringLiteral("SCHL.DAT"), recordFile(m_schl), fehler) &&
               DateiErsetzen(prg + QStringLiteral("SCHL.PNT"), pointerIndex(m_schl, SKeySCHL), fehler);
    }
    return true;
}

} // namespace velto
