#pragma once
// The record layouts of a data set and of the key file, byte for byte. Each type is a
// Satz (records/Satz.h): raw bytes plus a field table under the program's field names.
//
//   SchulSatz       ALDATZ.DAT    622  school record (record 1)
//   KlassenSatz     KLALISTN.PNT  464  class record with its pupil list
//   KlVerzEintrag   KLAVERN.PNT    10  class-directory entry
//   SchuelerSatz    DZSN.DAT      653  pupil record
//   FachSatz        Faecher.DAT   205  subject
//   FspSatz         FspSt.DAT     354  subject table with 30 slots
//   FTextSatz       FTexte.DAT    407  fixed report text
//   ZFormSatz       ZForm.DAT     114  report-form description
//   BemerkSatz      Bemerk.DAT    653  text module
//   BempersSatz     BEMPERS.DAT    80  personal remark line (record 1: header)
//   TrennSatz       Trenn.DAT      66  hyphenation word
//   SchlSatz        SCHL.DAT       54  key (program folder)
#include "records/Satz.h"

#include <QList>
#include <QStringList>

namespace velto {

// --- ALDATZ.DAT ------------------------------------------------------------------------

struct SchulSatz : Satz<SchulSatz, 622> {
    enum Feld : int {
        S_SCHULART, S_NUMMER, S_AMTL_BEZ1, S_AMTL_BEZ2, S_FREI1, S_ORT, S_FREI2, S_SCHULJAHR, S_ZEUGNISDATUM,
        S_Z_UNTERZ1, S_Z_UNTERZ2, S_Z_UNTERZ3, S_Z_UNTERZ4, S_Z_UNTERZ5,
        S_TITEL_UNTERZ1, S_TITEL_UNTERZ2, S_TITEL_UNTERZ3, S_TITEL_UNTERZ4, S_TITEL_UNTERZ5,
        S_GESCHL_UNTERZ1, S_GESCHL_UNTERZ2, S_GESCHL_UNTERZ3, S_GESCHL_UNTERZ4, S_GESCHL_UNTERZ5,
        S_FREI3, S_FREI4, S_FREI5, S_UNTERSCHRIFT, S_PASSWORT, S_ZUGRIFFE,
        FeldAnzahl
    };
    static const std::vector<FeldInfo>& feldTabelle();

    // Handwritten signatures on interim reports: the byte 10 x Schulleitung +
    // Klassenleitung; a blank means neither.
    void unterschrift(bool& schulleitung, bool& klassenleitung) const;
    void setUnterschrift(bool schulleitung, bool klassenleitung);
    // One more accepted password entry; the counter stops at 32767 instead of overflowing.
    void zugriffeErhoehen();
};

// --- KLALISTN.PNT ----------------------------------------------------------------------

struct KlassenSatz : Satz<KlassenSatz, 464> {
    enum Feld : int {
        K_NAME, K_FREI1, K_ZEUGNISNAME, K_ART, K_UNTERR_ART, K_JAHRGANGSSTUF, K_LEITUNG, K_LEITUNG_TITEL,
        K_LEITER_GESCHL, K_UNTERZEICHNER, K_ZEUGNISDATUM, K_FREI2, K_FREI3, K_BERUFSFELD, K_SCHWERPUNKT,
        K_STAMMRAUM,
        L_ANZAHL, L_ORDNUNG, L_SORTIERT,
        L_SATZNR_1, // L_SATZNR 1 to 172 follow: use satzNr(i)
        FeldAnzahl = L_SATZNR_1 + 172
    };
    static constexpr int MaxSchueler = 172;
    static constexpr int ListeOffset = 116; // K_SCHUELERLISTE
    static constexpr int ListeLaenge = 348;
    static const std::vector<FeldInfo>& feldTabelle();

    // Record number in DZSN.DAT of the i-th pupil (i = 1..172).
    int satzNr(int i) const;
    void setSatzNr(int i, int satzNr);
    // The 348 bytes of the pupil list K_SCHUELERLISTE.
    QByteArray schuelerliste() const { return bytesAn(ListeOffset, ListeLaenge); }
    void setSchuelerliste(const QByteArray& liste);
    // The list of a new class: count 0, L_ORDNUNG 255 (by name), L_SORTIERT 0, no entries.
    void neueListe();
    // Which school signatory signs: 0..4 for signatory 1..5 (a blank counts as 0); -1 for
    // none (5 or more, or not a digit).
    int unterzeichner() const;
};

// --- KLAVERN.PNT -----------------------------------------------------------------------

struct KlVerzEintrag : Satz<KlVerzEintrag, 10> {
    enum Feld : int { KlVerzName, KlVerzSatzNr, KlVerzPos, FeldAnzahl };
    static const std::vector<FeldInfo>& feldTabelle();
};

// --- DZSN.DAT --------------------------------------------------------------------------

// A part of the report-data string ZEUGNISDATEN: 1-based position and length.
struct ZTeil {
    int pos;
    int len;
};

struct SchuelerSatz : Satz<SchuelerSatz, 653> {
    enum Feld : int {
        SATZSTATUS, SCHUELERNR, FAMILIENNAME, VORNAMEN, VORANGESTELLT, NACHGESTELLT, RUFNAME, GESCHLECHT, ANREDE,
        GEBURTSDATUM, GEBURTSORT, BEKENNTNIS, KLASSE, JAHRGANGSSTUFE, FREI1, AUSTRITT, AUSBILDUNGSR,
        FREMDSPRACHE1, FREMDSPRACHE2, FREMDSPRACHE3, FREMDSPRACHE4, RELIGION_ETHIK,
        WAHLPFLICHTF1, WAHLPFLICHTF2, WAHLPFLICHTF3, WAHLPFLICHTF4,
        WAHLFACH1, WAHLFACH2, WAHLFACH3, WAHLFACH4, FREI2, ZEUGNISDATEN, FREI3, FREI4, FREI5,
        FREI6, FREI7, FREI8, FREI9, FREI10, FREI11, FREI12, FREI13, FREI14, FREI15, FREI16, FREI17, FREI18,
        PRUEFGESAMTNOTE, FREI19, FREI20, FREI21, FREI22, FREI23, DURCHSCHNITT, ZEUGNISDATUM, ENGLISCHNOTE,
        ENGLBEMERKUNG, EIGNUNG1, EIGNUNG2, EIGNUNG3, EIGNUNG4, EIGNUNG5, EIGNUNG6, EIGNUNG7, FORMULAR,
        VERSAEUMNISSE, UNENTSCHULDIGT, FREI24, FREI25, VERMERK,
        FeldAnzahl
    };
    static const std::vector<FeldInfo>& feldTabelle();

    // The parts of ZEUGNISDATEN (positions from 1).
    static constexpr ZTeil Z_ZEUGNISART{1, 1};
    static constexpr ZTeil Z_FAECHERSPIEG{2, 3};
    static constexpr ZTeil Z_NOTEN{5, 30};
    static constexpr ZTeil Z_NOTEN_WPFL{35, 16};
    static constexpr ZTeil Z_LEGASTHENIE{48, 1};
    static constexpr ZTeil Z_LRS{49, 1};
    static constexpr ZTeil Z_NOTEN_WF{51, 4};
    static constexpr ZTeil Z_KLASSENZIEL{55, 1};
    static constexpr ZTeil Z_SPORTBEFR{56, 1};
    static constexpr ZTeil Z_EIGENEBEM1{57, 1};
    static constexpr ZTeil Z_BEM1ANZ{58, 1};
    static constexpr ZTeil Z_BEM1LISTE{59, 108};
    static constexpr ZTeil Z_BEM2ANZ{167, 1};
    static constexpr ZTeil Z_BEM2LISTE{168, 44};
    static constexpr ZTeil Z_FSABGELEGT1{212, 1};
    static constexpr ZTeil Z_FSABGELEGT2{213, 1};
    static constexpr ZTeil Z_FSABGELEGT3{214, 1};
    static constexpr ZTeil Z_FSABGELEGT4{215, 1};
    static constexpr ZTeil Z_ART{216, 3};
    static constexpr ZTeil Z_EIGENEBEM2{219, 1};

    // A part of ZEUGNISDATEN as stored, and its replacement (cut or padded with blanks to
    // the part's length); the other positions keep their bytes.
    QString zeugnisdaten(ZTeil t) const;
    void setZeugnisdaten(ZTeil t, const QString& text);
};

// --- Faecher.DAT -----------------------------------------------------------------------

struct FachSatz : Satz<FachSatz, 205> {
    enum Feld : int {
        F_STATUS, F_SORTIERNR, F_KURZBEZ, F_ZZ_ZEILE1, F_ZZ_ZEILE2, F_JZ_ZEILE1, F_JZ_ZEILE2, F_LISTENNAME,
        F_WAHLPFLICHT, F_FREMDSPRACHE, F_WAHLFACHART, F_DIFF_SPORT, F_RELETH, F_BESONDERHEIT,
        FeldAnzahl
    };
    static const std::vector<FeldInfo>& feldTabelle();
};

// --- FspSt.DAT -------------------------------------------------------------------------

struct FspSatz : Satz<FspSatz, 354> {
    enum Feld : int {
        FSP_STATUS, FSP_SCHLUESSEL,
        FSP_FAECHER_1, // slot k (1..30): FACH, KZ_E, KZ_D, GEWICHT; use the slot accessors
        FSP_TEXT = FSP_FAECHER_1 + 4 * 30,
        FeldAnzahl
    };
    static constexpr int Slots = 30;
    static const std::vector<FeldInfo>& feldTabelle();

    QString fach(int k) const;
    void setFach(int k, const QString& code);
    int kzE(int k) const;
    void setKzE(int k, int v);
    int kzD(int k) const;
    void setKzD(int k, int v);
    QString gewicht(int k) const;
    void setGewicht(int k, const QString& g);
};

// How many slot fields of subject tables (fach, kzE, kzD, gewicht) this thread has read: a
// pass over a class counts with it that it reads a table's slots once per table, not again
// for every pupil.
quint64 FspSlotsGelesen();

// The 30 slots of a subject table as the report windows use them: codes (three characters
// as stored), the E and D flags, and the number of the last used slot, looked for from
// slot 23 down for a primary school ("VS") and from slot 30 otherwise; a slot counts when
// its code is neither empty, nor blank, nor "-  ".
struct FspFaecher {
    QStringList codes; // element k-1 for slot k
    QList<int> e;
    QList<int> d;
    int anzahl = 0;
};
FspFaecher FspStFaecher(const FspSatz& aktFsp, const SchulSatz& aktSchule);

// --- FTexte.DAT ------------------------------------------------------------------------

struct FTextSatz : Satz<FTextSatz, 407> {
    enum Feld : int { FT_STATUS, FT_SCHLUESSEL, FT_SCHULART, FT_TEXT, FeldAnzahl };
    static const std::vector<FeldInfo>& feldTabelle();
};

// --- ZForm.DAT -------------------------------------------------------------------------

struct ZFormSatz : Satz<ZFormSatz, 114> {
    enum Feld : int {
        ZF_STATUS, ZF_FORMULARNAME, ZF_MASKE, ZF_BEM_ZEICHEN, ZF_BEM_OBEN, ZF_BEM_UNTEN, ZF_FAECHERZEILEN,
        ZF_WEITERE_FAECHER, ZF_ZEICHEN_FACH, ZF_ZEICHEN_NOTE, ZF_ZEUGNISART, ZF_VORNAMEN, ZF_PUNKTE,
        ZF_FREI1, ZF_FREI2, ZF_FREI3, ZF_FREI4, ZF_KOMMA, ZF_GESPERRT, ZF_FREI5, ZF_FREI6, ZF_FREI7, ZF_FREI8,
        ZF_FREI9, ZF_FREI10, ZF_KURZBESCHREIBUNG, ZF_FREI11,
        FeldAnzahl
    };
    static const std::vector<FeldInfo>& feldTabelle();
};

// --- Bemerk.DAT ------------------------------------------------------------------------

struct BemerkSatz : Satz<BemerkSatz, 653> {
    enum Feld : int {
        BEM_STATUS, BEM_SCHLUESSEL, BEM_GRUPPE, BEM_MAENNLICH1, BEM_WEIBLICH1, BEM_MAENNLICH2, BEM_WEIBLICH2,
        FeldAnzahl
    };
    static const std::vector<FeldInfo>& feldTabelle();
};

// --- BEMPERS.DAT -----------------------------------------------------------------------

struct BempersSatz : Satz<BempersSatz, 80> {
    enum Feld : int { SCHUELERNR, ZEILE, ZEILENTEXT, FeldAnzahl };
    static const std::vector<FeldInfo>& feldTabelle();

    // Record 1, the header: characters 1-2 of ZEILENTEXT the highest record number handed
    // out, 3-4 the first free record (0: none), each a two-character integer. A free record
    // holds the next free one in characters 1-2.
    int kopfHoechsteNr() const;
    int kopfErsterFreier() const;
    void setKopf(int hoechsteNr, int ersterFreier);
};

// --- Trenn.DAT -------------------------------------------------------------------------

struct TrennSatz : Satz<TrennSatz, 66> {
    enum Feld : int { TR_STATUS, TR_WORT, TR_TRENNUNG, FeldAnzahl };
    static const std::vector<FeldInfo>& feldTabelle();
};

// --- SCHL.DAT (program folder) ---------------------------------------------------------

struct SchlSatz : Satz<SchlSatz, 54> {
    enum Feld : int { Status, Feldname, Schluessel, Entschluesselung, FeldAnzahl };
    static const std::vector<FeldInfo>& feldTabelle();
};

} // namespace velto
