/*
 * Describes the fixed-length records byte by byte. Each record type keeps a table of its fields,
 * giving name, repeat index, byte offset, width and kind, in a function-local static vector built
 * on first use. Each table is indexed by the record's field enum, so an entry's position must
 * equal its enum value. Tabelle enforces this while building and stops the program on a mismatch.
 * Typed helpers on top of the tables decode the signature code, the class's pupil record numbers
 * and list bytes, parts of the certificate data, and the subject-plan slots. Slot reads are
 * tallied per thread, and the BempersSatz head numbers are also handled here.
 */
#include "records/Saetze.h"

#include "platform/codepage/CodePage.h"
#include "records/Texte.h"

#include <QtGlobal>

namespace velto {

namespace {

// Collects a field table; the position of every field must be its enum value.
struct Tabelle {
    std::vector<FeldInfo> v;
    Tabelle& add(int id, const char* name, int offset, int width, FeldArt art, int index = 0)
    {
        // Only named fields are checked. If S_NUMMER (enum 1) were added first, v.size() would be
        // 0, not 1, and the program would stop on the first call.
        if (int(v.size()) != id)
            qFatal("Feldtabelle: %s steht nicht an Stelle %d", name, id);
        v.push_back({name, index, offset, width, art});
        return *this;
    }
    // The next element of a repeated field.
    Tabelle& rep(const char* name, int index, int offset, int width, FeldArt art)
    {
        // Repeated elements fill the enum values between named fields unchecked. The next named
        // field's check confirms the count, as FSP_TEXT must sit at 2 + 4 * Slots.
        v.push_back({name, index, offset, width, art});
        return *this;
    }
};

// #id turns the enumerator into the field name stored in the table.
#define F(id, offset, width, art) add(id, #id, offset, width, FeldArt::art)

} // namespace

// --- SchulSatz ---------------------------------------------------------------------------

const std::vector<FeldInfo>& SchulSatz::feldTabelle()
{
    // A local static is built once, even with several threads, and then shared. Each offset is the
    // previous offset plus its width, so the school record ends at byte 622.
    static const std::vector<FeldInfo> t = Tabelle()
        .F(S_SCHULART, 0, 4, Text)
        .F(S_NUMMER, 4, 4, Text)
        .F(S_AMTL_BEZ1, 8, 80, Text)
        .F(S_AMTL_BEZ2, 88, 80, Text)
        .F(S_FREI1, 168, 5, Text)
        .F(S_ORT, 173, 30, Text)
        .F(S_FREI2, 203, 30, Text)
        .F(S_SCHULJAHR, 233, 7, Text)
        .F(S_ZEUGNISDATUM, 240, 8, Text)
        .F(S_Z_UNTERZ1, 248, 30, Text)
        .F(S_Z_UNTERZ2, 278, 30, Text)
        .F(S_Z_UNTERZ3, 308, 30, Text)
        .F(S_Z_UNTERZ4, 338, 30, Text)
        .F(S_Z_UNTERZ5, 368, 30, Text)
        .F(S_TITEL_UNTERZ1, 398, 30, Text)
        .F(S_TITEL_UNTERZ2, 428, 30, Text)
        .F(S_TITEL_UNTERZ3, 458, 30, Text)
        .F(S_TITEL_UNTERZ4, 488, 30, Text)
        .F(S_TITEL_UNTERZ5, 518, 30, Text)
        .F(S_GESCHL_UNTERZ1, 548, 1, Text)
        .F(S_GESCHL_UNTERZ2, 549, 1, Text)
        .F(S_GESCHL_UNTERZ3, 550, 1, Text)
        .F(S_GESCHL_UNTERZ4, 551, 1, Text)
        .F(S_GESCHL_UNTERZ5, 552, 1, Text)
        .F(S_FREI3, 553, 30, Text)
        .F(S_FREI4, 583, 30, Text)
        .F(S_FREI5, 613, 1, Text)
        .F(S_UNTERSCHRIFT, 614, 1, Byte)
        .F(S_PASSWORT, 615, 5, Text)
        .F(S_ZUGRIFFE, 620, 2, Int16)
        .v;
    return t;
}

void SchulSatz::unterschrift(bool& schulleitung, bool& klassenleitung) const
{
    const int v = zahl(S_UNTERSCHRIFT);
    // A blank byte (32) means neither signature. Checked any later, it would read as tens digit 3.
    if (v == ' ') {
        schulleitung = klassenleitung = false;
        return;
    }
    // The tens digit is the school head and the units digit the class leader: 11 gives both, 10
    // only the school, 1 only the class.
    schulleitung = (v / 10) != 0;
    klassenleitung = (v - 10 * (v / 10)) != 0;
}

void SchulSatz::setUnterschrift(bool schulleitung, bool klassenleitung)
{
    setZahl(S_UNTERSCHRIFT, 10 * (schulleitung ? 1 : 0) + (klassenleitung ? 1 : 0));
}

void SchulSatz::zugriffeErhoehen()
{
    const int z = zahl(S_ZUGRIFFE);
    // The count stops at 32767 so the two-byte field never wraps to a negative value.
    if (z < 32767)
        setZahl(S_ZUGRIFFE, z + 1);
}

// --- KlassenSatz -------------------------------------------------------------------------

const std::vector<FeldInfo>& KlassenSatz::feldTabelle()
{
    // A lambda builds this table because the repeated slots need a loop, which a single chained
    // expression cannot hold.
    static const std::vector<FeldInfo> t = [] {
        Tabelle b;
        b.F(K_NAME, 0, 8, Text)
            .F(K_FREI1, 8, 1, Text)
            .F(K_ZEUGNISNAME, 9, 8, Text)
            .F(K_ART, 17, 5, Text)
            .F(K_UNTERR_ART, 22, 1, Text)
            .F(K_JAHRGANGSSTUF, 23, 2, Int16)
            .F(K_LEITUNG, 25, 30, Text)
            .F(K_LEITUNG_TITEL, 55, 30, Text)
            .F(K_LEITER_GESCHL, 85, 1, Text)
            .F(K_UNTERZEICHNER, 86, 1, Text)
            .F(K_ZEUGNISDATUM, 87, 8, Text)
            .F(K_FREI2, 95, 2, Int16)
            .F(K_FREI3, 97, 1, Text)
            .F(K_BERUFSFELD, 98, 6, Text)
            .F(K_SCHWERPUNKT, 104, 6, Text)
            .F(K_STAMMRAUM, 110, 6, Text)
            .F(L_ANZAHL, 116, 2, Int16)
            .F(L_ORDNUNG, 118, 1, Byte)
            .F(L_SORTIERT, 119, 1, Byte);
        // Each record number takes two bytes from offset 120 on, so entry 3 lies at bytes 124 and
        // 125.
        for (int i = 1; i <= MaxSchueler; ++i)
            b.rep("L_SATZNR", i, 120 + 2 * (i - 1), 2, FeldArt::Int16);
        return b.v;
    }();
    return t;
}

int KlassenSatz::satzNr(int i) const
{
    // Entries are 1-based. A number outside 1..MaxSchueler reads 0, and the setter ignores it.
    if (i < 1 || i > MaxSchueler)
        return 0;
    return zahl(L_SATZNR_1 + i - 1);
}

void KlassenSatz::setSatzNr(int i, int satzNr)
{
    if (i >= 1 && i <= MaxSchueler)
        setZahl(L_SATZNR_1 + i - 1, satzNr);
}

void KlassenSatz::setSchuelerliste(const QByteArray& liste)
{
    // The list is cut or padded with zero bytes to ListeLaenge, so the replace never changes the
    // record's length.
    const QByteArray b = liste.left(ListeLaenge).leftJustified(ListeLaenge, '\0');
    m_d.replace(ListeOffset, ListeLaenge, b);
}

void KlassenSatz::neueListe()
{
    QByteArray liste(ListeLaenge, '\0');
    // A new list is all zero bytes except the third, which is set to 255.
    liste[2] = char(255);
    setSchuelerliste(liste);
}

int KlassenSatz::unterzeichner() const
{
    const QString u = text(K_UNTERZEICHNER);
    // A blank gives 0, the digits 0 to 4 give their value, and any other character gives -1, so
    // "3" gives 3 and "X" gives -1.
    if (u == QLatin1String(" "))
        return 0;
    const QChar c = u.at(0);
    if (c >= QLatin1Char('0') && c <= QLatin1Char('4'))
        return c.unicode() - '0';
    return -1;
}

// --- KlVerzEintrag -----------------------------------------------------------------------

const std::vector<FeldInfo>& KlVerzEintrag::feldTabelle()
{
    // The record number takes one byte here, which is why at most 255 classes can exist.
    static const std::vector<FeldInfo> t = Tabelle()
        .F(KlVerzName, 0, 8, Text)
        .F(KlVerzSatzNr, 8, 1, Byte)
        .F(KlVerzPos, 9, 1, Byte)
        .v;
    return t;
}

// --- SchuelerSatz ------------------------------------------------------------------------

const std::vector<FeldInfo>& SchuelerSatz::feldTabelle()
{
    // Bytes fields are kept as raw bytes, not read as text or numbers. The pupil record ends at
    // byte 653.
    static const std::vector<FeldInfo> t = Tabelle()
        .F(SATZSTATUS, 0, 1, Text)
        .F(SCHUELERNR, 1, 4, Int32)
        .F(FAMILIENNAME, 5, 30, Text)
        .F(VORNAMEN, 35, 30, Text)
        .F(VORANGESTELLT, 65, 12, Text)
        .F(NACHGESTELLT, 77, 12, Text)
        .F(RUFNAME, 89, 20, Text)
        .F(GESCHLECHT, 109, 1, Text)
        .F(ANREDE, 110, 1, Text)
        .F(GEBURTSDATUM, 111, 8, Text)
        .F(GEBURTSORT, 119, 40, Text)
        .F(BEKENNTNIS, 159, 2, Text)
        .F(KLASSE, 161, 8, Text)
        .F(JAHRGANGSSTUFE, 169, 2, Int16)
        .F(FREI1, 171, 1, Text)
        .F(AUSTRITT, 172, 2, Int16)
        .F(AUSBILDUNGSR, 174, 3, Text)
        .F(FREMDSPRACHE1, 177, 3, Text)
        .F(FREMDSPRACHE2, 180, 3, Text)
        .F(FREMDSPRACHE3, 183, 3, Text)
        .F(FREMDSPRACHE4, 186, 3, Text)
        .F(RELIGION_ETHIK, 189, 3, Text)
        .F(WAHLPFLICHTF1, 192, 3, Text)
        .F(WAHLPFLICHTF2, 195, 3, Text)
        .F(WAHLPFLICHTF3, 198, 3, Text)
        .F(WAHLPFLICHTF4, 201, 3, Text)
        .F(WAHLFACH1, 204, 3, Text)
        .F(WAHLFACH2, 207, 3, Text)
        .F(WAHLFACH3, 210, 3, Text)
        .F(WAHLFACH4, 213, 3, Text)
        .F(FREI2, 216, 4, Int32)
        .F(ZEUGNISDATEN, 220, 219, Text)
        .F(FREI3, 439, 1, Text)
        .F(FREI4, 440, 2, Bytes)
        .F(FREI5, 442, 2, Bytes)
        .F(FREI6, 444, 3, Text)
        .F(FREI7, 447, 3, Text)
        .F(FREI8, 450, 3, Text)
        .F(FREI9, 453, 3, Text)
        .F(FREI10, 456, 1, Text)
        .F(FREI11, 457, 1, Text)
        .F(FREI12, 458, 1, Text)
        .F(FREI13, 459, 1, Text)
        .F(FREI14, 460, 2, Bytes)
        .F(FREI15, 462, 2, Bytes)
        .F(FREI16, 464, 2, Bytes)
        .F(FREI17, 466, 2, Bytes)
        .F(FREI18, 468, 2, Text)
        .F(PRUEFGESAMTNOTE, 470, 1, Text)
        .F(FREI19, 471, 1, Text)
        .F(FREI20, 472, 4, Text)
        .F(FREI21, 476, 4, Text)
        .F(FREI22, 480, 4, Text)
        .F(FREI23, 484, 8, Text)
        .F(DURCHSCHNITT, 492, 4, Text)
        .F(ZEUGNISDATUM, 496, 8, Text)
        .F(ENGLISCHNOTE, 504, 1, Text)
        .F(ENGLBEMERKUNG, 505, 13, Text)
        .F(EIGNUNG1, 518, 1, Text)
        .F(EIGNUNG2, 519, 1, Text)
        .F(EIGNUNG3, 520, 1, Text)
        .F(EIGNUNG4, 521, 1, Text)
        .F(EIGNUNG5, 522, 1, Text)
        .F(EIGNUNG6, 523, 1, Text)
        .F(EIGNUNG7, 524, 1, Text)
        .F(FORMULAR, 525, 106, Text)
        .F(VERSAEUMNISSE, 631, 4, Text)
        .F(UNENTSCHULDIGT, 635, 4, Text)
        .F(FREI24, 639, 6, Text)
        .F(FREI25, 645, 6, Text)
        .F(VERMERK, 651, 2, Int16)
        .v;
    return t;
}

QString SchuelerSatz::zeugnisdaten(ZTeil t) const
{
    const FeldInfo& f = felder()[ZEUGNISDATEN];
    // pos is 1-based within the 219-byte ZEUGNISDATEN field. pos 219 with len 1 is read, but pos
    // 219 with len 2 would pass the end and gives an empty text.
    if (t.pos < 1 || t.len < 1 || t.pos - 1 + t.len > f.width)
        return QString();
    return codepage::fromCp1252(m_d.constData() + f.offset + t.pos - 1, t.len);
}

void SchuelerSatz::setZeugnisdaten(ZTeil t, const QString& text)
{
    const FeldInfo& f = felder()[ZEUGNISDATEN];
    if (t.pos < 1 || t.len < 1 || t.pos - 1 + t.len > f.width)
        return;
    // The text is cut to len characters, converted to Windows-1252 and padded with blanks, so
    // exactly len bytes are replaced.
    const QByteArray b = codepage::toCp1252(text.left(t.len)).leftJustified(t.len, ' ');
    m_d.replace(f.offset + t.pos - 1, t.len, b);
}

// --- FachSatz ----------------------------------------------------------------------------

const std::vector<FeldInfo>& FachSatz::feldTabelle()
{
    // The subject record ends at byte 205.
    static const std::vector<FeldInfo> t = Tabelle()
        .F(F_STATUS, 0, 1, Text)
        .F(F_SORTIERNR, 1, 3, Text)
        .F(F_KURZBEZ, 4, 3, Text)
        .F(F_ZZ_ZEILE1, 7, 40, Text)
        .F(F_ZZ_ZEILE2, 47, 40, Text)
        .F(F_JZ_ZEILE1, 87, 40, Text)
        .F(F_JZ_ZEILE2, 127, 40, Text)
        .F(F_LISTENNAME, 167, 28, Text)
        .F(F_WAHLPFLICHT, 195, 2, Int16)
        .F(F_FREMDSPRACHE, 197, 2, Int16)
        .F(F_WAHLFACHART, 199, 1, Text)
        .F(F_DIFF_SPORT, 200, 2, Int16)
        .F(F_RELETH, 202, 2, Int16)
        .F(F_BESONDERHEIT, 204, 1, Text)
        .v;
    return t;
}

// --- FspSatz -----------------------------------------------------------------------------

const std::vector<FeldInfo>& FspSatz::feldTabelle()
{
    static const std::vector<FeldInfo> t = [] {
        Tabelle b;
        b.F(FSP_STATUS, 0, 1, Text).F(FSP_SCHLUESSEL, 1, 3, Text);
        // After 4 bytes of status and key, each slot takes 10 bytes: 3 for the code, 2 for KZ_E, 2
        // for KZ_D and 3 for the weight. Slot 2 starts at byte 14.
        for (int k = 1; k <= Slots; ++k) {
            const int o = 4 + 10 * (k - 1);
            b.rep("FACH", k, o, 3, FeldArt::Text)
                .rep("KZ_E", k, o + 3, 2, FeldArt::Int16)
                .rep("KZ_D", k, o + 5, 2, FeldArt::Int16)
                .rep("GEWICHT", k, o + 7, 3, FeldArt::Text);
        }
        b.F(FSP_TEXT, 304, 50, Text);
        return b.v;
    }();
    return t;
}

namespace {
// Part p of slot k is field FSP_FAECHER_1 + 4 * (k - 1) + p, so KZ_E of slot 2 is FSP_FAECHER_1 +
// 5.
int slotField(int k, int part) { return FspSatz::FSP_FAECHER_1 + 4 * (k - 1) + part; }
bool slotOk(int k) { return k >= 1 && k <= FspSatz::Slots; }
// Each thread keeps its own count of slot reads, which FspSlotsGelesen returns. Nothing here
// resets it.
thread_local quint64 slotsGelesen = 0;
// A slot field read: counted.
int gelesen(int feld)
{
    ++slotsGelesen;
    return feld;
}
} // namespace

quint64 FspSlotsGelesen() { return slotsGelesen; }

// gelesen runs only after slotOk, so a slot outside the range reads empty or 0 and is not counted.
// The setters ignore such slots.
QString FspSatz::fach(int k) const { return slotOk(k) ? text(gelesen(slotField(k, 0))) : QString(); }
void FspSatz::setFach(int k, const QString& code)
{
    if (slotOk(k))
        setText(slotField(k, 0), code);
}
int FspSatz::kzE(int k) const { return slotOk(k) ? zahl(gelesen(slotField(k, 1))) : 0; }
void FspSatz::setKzE(int k, int v)
{
    if (slotOk(k))
        setZahl(slotField(k, 1), v);
}
int FspSatz::kzD(int k) const { return slotOk(k) ? zahl(gelesen(slotField(k, 2))) : 0; }
void FspSatz::setKzD(int k, int v)
{
    if (slotOk(k))
        setZahl(slotField(k, 2), v);
}
QString FspSatz::gewicht(int k) const { return slotOk(k) ? text(gelesen(slotField(k, 3))) : QString(); }
void FspSatz::setGewicht(int k, const QString& g)
{
    if (slotOk(k))
        setText(slotField(k, 3), g);
}

FspFaecher FspStFaecher(const FspSatz& aktFsp, const SchulSatz& aktSchule)
{
    FspFaecher r;
    // Every slot is read here, so each call adds three counts per slot to the tally.
    for (int k = 1; k <= FspSatz::Slots; ++k) {
        r.codes << aktFsp.fach(k);
        r.e << aktFsp.kzE(k);
        r.d << aktFsp.kzD(k);
    }
    QString schulart = aktSchule.text(SchulSatz::S_SCHULART);
    schulart.remove(QLatin1Char(' '));
    // Blanks are removed before the comparison. "VS" looks at slots 1 to 23 only, any other school
    // type at 1 to 30.
    const int limit = schulart == QLatin1String("VS") ? 23 : 30;
    for (int k = limit; k >= 1; --k) {
        const QString c = r.codes.at(k - 1);
        // The count is the highest slot in range that holds a real code: not blank, not "-  " and
        // not starting with a zero byte. With codes in slots 1 to 5 and "-  " in slot 7, anzahl is
        // 5. With none, it keeps the value FspFaecher starts with.
        if (!c.trimmed().isEmpty() && c != QLatin1String("-  ") && c.at(0) != QChar(0)) {
            r.anzahl = k;
            break;
        }
    }
    return r;
}

// --- FTextSatz ---------------------------------------------------------------------------

const std::vector<FeldInfo>& FTextSatz::feldTabelle()
{
    // The text-module record is 407 bytes, 400 of them the text.
    static const std::vector<FeldInfo> t = Tabelle()
        .F(FT_STATUS, 0, 1, Text)
        .F(FT_SCHLUESSEL, 1, 3, Text)
        .F(FT_SCHULART, 4, 3, Text)
        .F(FT_TEXT, 7, 400, Text)
        .v;
    return t;
}

// --- ZFormSatz ---------------------------------------------------------------------------

const std::vector<FeldInfo>& ZFormSatz::feldTabelle()
{
    // Most form settings are two-byte numbers, and the record ends at byte 114.
    static const std::vector<FeldInfo> t = Tabelle()
        .F(ZF_STATUS, 0, 1, Text)
        .F(ZF_FORMULARNAME, 1, 10, Text)
        .F(ZF_MASKE, 11, 10, Text)
        .F(ZF_BEM_ZEICHEN, 21, 2, Int16)
        .F(ZF_BEM_OBEN, 23, 2, Int16)
        .F(ZF_BEM_UNTEN, 25, 2, Int16)
        .F(ZF_FAECHERZEILEN, 27, 2, Int16)
        .F(ZF_WEITERE_FAECHER, 29, 2, Int16)
        .F(ZF_ZEICHEN_FACH, 31, 2, Int16)
        .F(ZF_ZEICHEN_NOTE, 33, 2, Int16)
        .F(ZF_ZEUGNISART, 35, 1, Text)
        .F(ZF_VORNAMEN, 36, 2, Int16)
        .F(ZF_PUNKTE, 38, 2, Int16)
        .F(ZF_FREI1, 40, 2, Int16)
        .F(ZF_FREI2, 42, 2, Int16)
        .F(ZF_FREI3, 44, 2, Int16)
        .F(ZF_FREI4, 46, 2, Int16)
        .F(ZF_KOMMA, 48, 2, Int16)
        .F(ZF_GESPERRT, 50, 2, Int16)
        .F(ZF_FREI5, 52, 2, Int16)
        .F(ZF_FREI6, 54, 2, Int16)
        .F(ZF_FREI7, 56, 2, Int16)
        .F(ZF_FREI8, 58, 2, Int16)
        .F(ZF_FREI9, 60, 1, Text)
        .F(ZF_FREI10, 61, 1, Text)
        .F(ZF_KURZBESCHREIBUNG, 62, 50, Text)
        .F(ZF_FREI11, 112, 2, Int16)
        .v;
    return t;
}

// --- BemerkSatz --------------------------------------------------------------------------

const std::vector<FeldInfo>& BemerkSatz::feldTabelle()
{
    // The remark record holds four 160-byte texts and ends at byte 653.
    static const std::vector<FeldInfo> t = Tabelle()
        .F(BEM_STATUS, 0, 1, Text)
        .F(BEM_SCHLUESSEL, 1, 6, Text)
        .F(BEM_GRUPPE, 7, 6, Text)
        .F(BEM_MAENNLICH1, 13, 160, Text)
        .F(BEM_WEIBLICH1, 173, 160, Text)
        .F(BEM_MAENNLICH2, 333, 160, Text)
        .F(BEM_WEIBLICH2, 493, 160, Text)
        .v;
    return t;
}

// --- BempersSatz -------------------------------------------------------------------------

const std::vector<FeldInfo>& BempersSatz::feldTabelle()
{
    // Each line record is 80 bytes: the pupil number, the line number and 74 bytes of text.
    static const std::vector<FeldInfo> t = Tabelle()
        .F(SCHUELERNR, 0, 4, Int32)
        .F(ZEILE, 4, 2, Int16)
        .F(ZEILENTEXT, 6, 74, Text)
        .v;
    return t;
}

// In the head record, bytes 6 to 9, which elsewhere begin ZEILENTEXT, hold two two-byte numbers,
// read with StrZuInt and written with IntZuBytes.
int BempersSatz::kopfHoechsteNr() const { return StrZuInt(bytesAn(6, 2)); }
int BempersSatz::kopfErsterFreier() const { return StrZuInt(bytesAn(8, 2)); }
void BempersSatz::setKopf(int hoechsteNr, int ersterFreier)
{
    m_d.replace(6, 2, IntZuBytes(hoechsteNr));
    m_d.replace(8, 2, IntZuBytes(ersterFreier));
}

// --- TrennSatz ---------------------------------------------------------------------------

const std::vector<FeldInfo>& TrennSatz::feldTabelle()
{
    // The hyphenation record is a 30-byte word and its 35-byte hyphenated form.
    static const std::vector<FeldInfo> t = Tabelle()
        .F(TR_STATUS, 0, 1, Text)
        .F(TR_WORT, 1, 30, Text)
        .F(TR_TRENNUNG, 31, 35, Text)
        .v;
    return t;
}

// --- SchlSatz ----------------------------------------------------------------------------

const std::vector<FeldInfo>& SchlSatz::feldTabelle()
{
    // The key record is 54 bytes: a three-byte field name, a 20-byte key and its 30-byte decoded
    // text.
    static const std::vector<FeldInfo> t = Tabelle()
        .F(Status, 0, 1, Text)
        .F(Feldname, 1, 3, Text)
        .F(Schluessel, 4, 20, Text)
        .F(Entschluesselung, 24, 30, Text)
        .v;
    return t;
}

#undef F

} // namespace velto
