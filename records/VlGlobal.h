#pragma once
// The shared state of one run of the program, under the names the program uses. Every
// procedure takes it by reference (VlGlobal& g); tests create a fresh one.
//
// One plain struct of the data set's state, grouped by topic (indexes, masks, print
// settings, ...), each member under its program name. State that belongs to one layer above
// the records (the editor's, the print batches', a window's hand-over) lives in that layer's
// own struct, reached with zustand<T>() (records/Schichtzustand.h); a new window keeps its
// state in its own object.
#include "records/Dateien.h"
#include "records/MaskenFeld.h"
#include "records/Saetze.h"
#include "records/Schichtzustand.h"
#include "records/Zeigerliste.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace velto {

struct DatensatzSitzung; // sharing the data set with other programs (records/dienste/Mehrplatz.h)
struct VlGlobal;

// The state of the loaded data set as values, under the program's names.
struct VlStand {
    // --- Folders; each ends in "/" ---
    QString PrgPfad;   // program folder: the executable's folder with the program's own files
    QString BasisPfad; // start folder: the command-line folder, else the program folder
    QString DatPfad;   // data folder of the current data set
    QString DokPfad;   // documents folder (second line of TCLASSZ), may be empty

    // --- The numbers kept in the numbered file table (VlGlobal::Dateien) ---
    qint16 DateiNrALDATZ = 0;   // ALDATZ.DAT, open shared from the data-set load on
    qint16 DateiNrKLALISTN = 0; // KLALISTN.PNT, open shared from the data-set load on
    qint16 DateiNrBempers = 0;  // BEMPERS.DAT while a routine has it open
    qint16 DateiNrBemerk = 0;   // Bemerk.DAT while a text-module routine has it open
    // KLAVERN.PNT failed its checks at the load: read, but not written until it is rebuilt.
    bool KlVerzGesperrt = false;
    // The data set of DatPfad is open to work on: its last load did not end the program, and
    // its kept-open files were not closed since.
    bool DatensatzGeladen = false;

    // --- Record buffers: one per record file; every read of the file leaves its record here ---
    SchuelerSatz AktSchueler; // DZSN.DAT
    SchulSatz AktSchule;      // ALDATZ.DAT, record 1
    KlassenSatz AktKlasse;    // KLALISTN.PNT, the class record read last
    FachSatz AktFach;         // Faecher.DAT
    FspSatz AktFsp;           // FspSt.DAT
    FTextSatz AktFText;       // FTexte.DAT
    ZFormSatz AktZForm;       // ZForm.DAT
    BemerkSatz AktBemerk;     // Bemerk.DAT
    TrennSatz AktTrenn;       // Trenn.DAT
    SchlSatz AktSchl;         // SCHL.DAT (program folder)

    // --- Pointer indexes (records/dienste/Zeiger.h, Einordnen.h). DZSNIndex(i), DZSNAnzahl, DZSNMax
    // and DZSNPos are DZSN.Index[i], DZSN.Anzahl, DZSN.Max and DZSN.Pos, and so on. The two
    // text-module orders share Bemerk.Pos (BemerkPos) and Bemerk.Max (BemerkMax);
    // BemerkSl.Anzahl is both the count and the slots of BemerkSl.PNT ---
    Zeigerliste DZSN, Faecher, FspSt, FTexte, SCHL, Trenn, ZForm, Bemerk, BemerkSl;

    // --- Class directory, class lists and the current pupil list (records/dienste/Klassen.h).
    // Arrays indexed from 1; element 0 is unused ---
    qint16 KlVerzAnzahl = 0;
    std::vector<QString> KlVerzName;   // eight characters with their trailing blanks
    std::vector<quint8> KlVerzSatzNr;  // record number of the class in KLALISTN.PNT
    std::vector<quint8> KlVerzPos;     // display position byte of the entry
    std::vector<qint16> KlVerzOrdnung; // new order while the class-order window saves it
    KlListe KlListeCodes{};            // the pupil list being worked on: record numbers 1..172
    // DZSN.DAT record number of the pupil at position i (1..KlSchuelerAnz) of the current
    // pupil list; 0..200 after a load, longer when a name search has more hits.
    std::vector<qint16> KlSchuelerSatzNr = std::vector<qint16>(201, 0);
    qint16 KlSchuelerAnz = 0;
    qint16 KlSchuelerPos = 0; // 1-based position of the current pupil (class windows: class); 0 none

    // --- The current pupil and the data-set load (records/dienste/LadeDaten.h) ---
    std::array<QString, 31> ZeugnisTeile; // report parts 1..30 of the current pupil
    std::array<QString, 9> NotenWorte;    // grade words 0..8

    // --- Input masks, field help and validation (records/Maske.h, Feldpruefung.h) ---
    QList<MaskenFeld> MaskenFelder; // descriptors of the mask loaded last; element n - 1 is field n
    QString HilfeDatei;             // help name of the window in front, e.g. "HSCHU.DAT"
    qint16 AktFeldNr = 0;           // field being helped or validated
    std::array<QString, 61> MaskenWerte; // field values of report-entry windows by field number 0..60

    // --- Print settings (PCLASS); the state of line output is its own (records/dienste/Zeilenausgabe.h) ---
    double ZgnRandOben = 0;    // cm, top margin of positioned report printing
    double ZgnRandLinks = 0;   // cm, left margin of report printing
    double EtikBreite = 0;     // cm
    double EtikHoehe = 0;      // cm
    qint16 EtikProSpalte = 0;  // labels per column
    double EtikRandOben = 0;   // cm
    double EtikRandLinks = 0;  // cm
    QString BemSchriftart;     // default font of remark texts
    qint16 BemSchriftGroesse = 0;
    qint16 BemAusrichtung = 0; // 0 left, 1 right, 2 centred, 3 justified
    qint16 KeineVorschauWarnung = 0;
    qint16 AutoTrennung = 0;
    qint16 AutoSicherung = 0;
    QString TransportLW;       // drive of the data transport, " " for none

    // --- Subject table: FachKuerzel[i - 1] is the code of the subject at position i of
    // the subject index (3 characters as stored) ---
    QStringList FachKuerzel;

    bool operator==(const VlStand&) const = default;
};

struct VlGlobal : VlStand {
    VlGlobal() = default;
    VlGlobal(const VlGlobal&) = delete;
    VlGlobal& operator=(const VlGlobal&) = delete;
    // The pupil selection box belongs to this state: it goes with it, so that it is neither
    // leaked nor handed to a later state that happens to take the same address.
    ~VlGlobal()
    {
        if (KlLstZSchliessen)
            KlLstZSchliessen(*this);
    }

    // --- Open files: the numbered file table (the numbers kept in it are in VlStand) ---
    DateiTabelle Dateien;
    // This program's presence in the data folder, its write lock and what it last read of the
    // shared files (records/dienste/Mehrplatz.h); made on first use.
    std::shared_ptr<DatensatzSitzung> Sitzung;

    // --- Services the windows layer installs ---
    // Closes the pupil selection box KlLstZ when a data set is (re)loaded and when this state
    // ends; set by its window.
    std::function<void(VlGlobal&)> KlLstZSchliessen;
    // Shows the key pick list modally for field AktFeldNr with `wert` (SchlWert) preselected;
    // answers Rueckgabe (0: an entry taken, which is then in `wert`; 1: nothing taken).
    // Installed by the windows layer (records/ui/Schlbox.h), scripted in tests.
    std::function<qint16(VlGlobal&, QString& wert)> SchlboxZeigen;
    std::function<QDate()> Heute; // today's date for the date checks; empty: the system clock

    // --- The layers' own state: the editor's (editor/EditorZustand.h), the report-card
    // batches' (reporttext/Stapeldruck.h), the text-module picker's hand-over
    // (reporttext/BausteinWahl.h), the entry windows' (entry/common/EingabeZustand.h), the
    // class transport's (transport/ui/Klassenfenster.h) ---
    Schichtzustaende Schichten;
    template <class T>
    T& zustand()
    {
        return Schichten.get<T>();
    }
    template <class T>
    const T& zustand() const
    {
        return Schichten.get<T>();
    }
};

namespace vlglobal_intern {
// VlGlobal's own members as listed above: it holds nothing else, so that every other member
// of the state is one of VlStand and kept by VlStandKlammer. A member added to VlGlobal itself
// fails the build here; it belongs in VlStand unless it cannot be copied, and then the klammer
// must say what becomes of it.
struct NurDasNichtKopierbare : VlStand {
    DateiTabelle Dateien;
    std::shared_ptr<DatensatzSitzung> Sitzung;
    std::function<void(VlGlobal&)> KlLstZSchliessen;
    std::function<qint16(VlGlobal&, QString& wert)> SchlboxZeigen;
    std::function<QDate()> Heute;
    Schichtzustaende Schichten;
};
static_assert(sizeof(VlGlobal) == sizeof(NurDasNichtKopierbare),
              "a member was added to VlGlobal itself: put it into VlStand, or teach VlStandKlammer about it");
} // namespace vlglobal_intern

// Keeps the whole state of g while it lives and puts it back as it was when it ends: its
// values (VlStand), its layers' states, and which numbered files are open (a file opened since
// is closed). The one home for running logic on the loaded data set for another purpose than
// its own (a window's logic asked what it would show a pupil), whose reads and preparations
// must not reach the running program. Not kept: the shared session (Sitzung), so what runs
// inside must not change the data set or load an index anew; and the services installed.
class VlStandKlammer {
public:
    explicit VlStandKlammer(VlGlobal& g) : m_g(g), m_stand(g), m_schichten(g.Schichten.stand())
    {
        for (int nr = 1; nr <= DateiTabelle::HoechsteNummer; ++nr)
            m_offen[size_t(nr)] = g.Dateien.istOffen(nr);
    }
    ~VlStandKlammer()
    {
        for (int nr = 1; nr <= DateiTabelle::HoechsteNummer; ++nr)
            if (!m_offen[size_t(nr)] && m_g.Dateien.istOffen(nr))
                m_g.Dateien.schliessen(nr);
        static_cast<VlStand&>(m_g) = m_stand;
        m_g.Schichten.zurueck(m_schichten);
    }
    VlStandKlammer(const VlStandKlammer&) = delete;
    VlStandKlammer& operator=(const VlStandKlammer&) = delete;

private:
    VlGlobal& m_g;
    const VlStand m_stand;
    const Schichtzustaende::Stand m_schichten;
    std::array<bool, DateiTabelle::HoechsteNummer + 1> m_offen{};
};

} // namespace velto
