#pragma once
// Files of a data folder are reached from the folder's descriptor, never through a path again.
//
// Whoever may write to a shared data folder may put a link at any name in it at any moment: in
// place of a data file, of a folder the program made there, or swapped in with the file between
// two steps of the program. So the folder of a file is opened once (for an operation, see
// OrdnerIndexKlammer) and every open, create, rename, link and removal is made from its
// descriptor to the name, without following a link at the name; what is decided about a file
// (its kind, size, rights, whether it has a second name) is decided on what was opened. A name
// that is a link out of its folder is never written through, and in a data folder never read
// through either; a link to a file of the same folder (or below it) is followed there, resolved
// by the system beneath the folder's descriptor, so that what it opens lies in the folder
// whatever is put on its way meanwhile. Below a data folder no folder on the way is passed
// through a link; the data folder itself is opened once by its load, no link followed at its
// name (the folders above it as its path leads: it may lie in a home folder that is a link), and
// held while its set is open.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <sys/types.h>

#include <cstring>
#include <dirent.h>
#include <functional>
#include <memory>
#include <vector>

struct stat;

namespace velto {

// The data folders of this process (the load of a data set names its folder). Below one, every
// folder on the way to a file is passed without following a link, and no file that is a link
// out of its folder is read (LinkHinaus is then Ablehnen for every reader).
// The load opens the folder (no link followed at its name, its device and node kept; to be read,
// so that its listings and syncs go through it too, as a path descriptor only where this
// account may pass it but not list it) and the process holds it until the set is closed
// (DatenordnerFreigeben): every file and folder of the set is reached from the folder held,
// never from its path again, not even as "." beneath it, so that a folder moved or
// swapped for a link at its name meanwhile is never written, read or packed. Empty, or why the
// folder is not taken (a link or a file at its name, named); a folder that is missing is
// registered unheld (the load names it).
QString DatenordnerEintragen(const QString& ordner);
// The set is closed: its folder is let go (its path stays a data folder's).
void DatenordnerFreigeben(const QString& ordner);
// Whether the folder of `ordner` is held (a data set of it is open).
bool DatenordnerGehalten(const QString& ordner);
// Why the name of the held data folder `ordner` no longer leads to the folder held (moved, or
// another folder or a link put at its name), naming it; empty while it does or none is held.
// DatenordnerVerschobenText says what happened and where the folder held stands now (and what
// stands at its name); DatenordnerErsetztGrund adds that the program goes on in that folder
// only, for an action refused there.
QString DatenordnerVerschobenText(const QString& ordner);
QString DatenordnerErsetztGrund(const QString& ordner);
// `pfad`, at or below a data folder held whose name leads elsewhere now, as it is reached now:
// below the place the folder held stands at (for messages that name what an action made there);
// `pfad` itself otherwise.
QString DatenordnerOrtJetzt(const QString& pfad);
// Whether `pfad` lies in a data folder or below one (the folder itself included).
bool ImDatenordner(const QString& pfad);
// The data folder `pfad` lies in (or is), cleaned; empty when none.
QString DatenordnerVon(const QString& pfad);

// A folder the program makes or enters for an action (the backups' folder and a backup's folder
// of copies, a staging or unpack folder, a work folder, a folder the user chose), opened once and
// passed on opened. While it is open every path at or below it is reached from it (Ordnerplatz,
// and so every open, make, rename and removal of the file layer), never by its path again: a
// folder renamed away or swapped for a link at its name meanwhile is never followed, the files
// land in the folder opened or nowhere.
class OffenerOrdner {
public:
    OffenerOrdner() = default;
    ~OffenerOrdner();
    OffenerOrdner(OffenerOrdner&& o) noexcept;
    OffenerOrdner& operator=(OffenerOrdner&& o) noexcept;
    OffenerOrdner(const OffenerOrdner&) = delete;
    OffenerOrdner& operator=(const OffenerOrdner&) = delete;

    // The folder at `pfad`, entered from the folder above it as that is reached (Ordnerplatz: in a
    // data folder from the folder its set holds, no folder below one through a link), never through
    // a link at its own name, whatever an operation reached through that name before. A folder
    // held (the data folder, one opened for an action) is a second descriptor of what is held
    // (OrdnerLesbar), not opened again.
    static OffenerOrdner oeffnen(const QString& pfad);
    // The folder at `pfad` as a folder on the way to another that an action opens from it (the
    // folder above a folder it makes or unpacks into): reached as every folder on a path is, a link
    // at its own name followed outside a data folder as the path leads (a home folder may be one).
    static OffenerOrdner aufDemWeg(const QString& pfad);
    // The folder at `pfad` entered from the folder above it (reached as Ordnerplatz reaches
    // it), never through a link at its own name, wherever it lies: for a folder of the
    // program's own that a caller knows by its path alone.
    static OffenerOrdner eintreten(const QString& pfad);
    // The folder `name` in `oben`, never through a link at its name; `anlegen`: made where
    // missing (NeuerOrdnerIn).
    static OffenerOrdner unterordner(const OffenerOrdner& oben, const QString& name, bool anlegen);
    // A new folder of the program's own in `oben`: `praefix` and a part no one can guess, made
    // new (never one that was there) and opened without following a link; `nurDiesesKonto`: one
    // only this account can enter (EigenerOrdnerIn).
    static OffenerOrdner neuIn(const OffenerOrdner& oben, const QString& praefix, bool nurDiesesKonto = false);
    // The same in the open folder `obenFd` (whose path is `obenPfad`), named `praefix`, that part
    // and `rest`.
    static OffenerOrdner neuIn(int obenFd, const QString& obenPfad, const QString& praefix, const QString& rest,
                               bool nurDiesesKonto);
    // A folder at `pfad` that could not be opened or made: `fehler` says why (errno `nr`), for
    // what is handed on in its stead.
    static OffenerOrdner nichtOffen(const QString& pfad, int nr, const QString& fehler);

    explicit operator bool() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // Its path, clean (no '/' at its end), and the path of `name` in it.
    const QString& pfad() const { return m_pfad; }
    QString datei(const QString& name) const { return m_pfad + QLatin1Char('/') + name; }
    // The folder's name in the folder it lies in.
    QString name() const;
    // Why it is not open (naming the folder, or a link or file in the way), and the errno.
    const QString& fehler() const { return m_fehler; }
    int fehlerNr() const { return m_nr; }
    // Why its name no longer leads to the folder opened (moved away, another folder or a link
    // put at its name), naming it; empty while it does.
    QString ersetztGrund() const;
    // A second descriptor of the same folder, open as long as the copy lives.
    OffenerOrdner kopie() const;
    // Whether `stand` (a file's or folder's device and node) is this very folder.
    bool ist(dev_t geraet, ino_t knoten) const;

private:
    static void wieDerPfadFuehrt(OffenerOrdner& o);
    void eintragen();
    void austragen();
    // Registered where it was opened, else why not (`grund`: a link or file in the way).
    void abschliessen(const QString& grund);

    int m_fd = -1;
    QString m_pfad;
    QString m_fehler;
    int m_nr = 0;
    // What the folder is, once it was asked (OrdnerStand): asked once while it is open.
    std::shared_ptr<struct ::stat> m_stand;

    friend bool OrdnerStand(int ordnerFd, struct ::stat& stand);
};

// `name` in the open folder `oben` (whose path is `obenPfad`) opened as a folder, never through a
// link at its name (a folder this account may pass and write but not list opened all the same):
// its descriptor, or -1 with `nr` (errno) and, where a link or a file stands at the name, `grund`
// naming it.
int UnterordnerOeffnen(int oben, const QString& obenPfad, const QByteArray& name, int& nr, QString& grund);

// The place of a file: its folder, opened, and the file's name in it.
class Ordnerplatz {
public:
    // The folder of `pfad` opened (to be read where this account may, the folders on its way as
    // path descriptors; a folder held as it is held; within an OrdnerIndexKlammer the one the
    // operation opened first). Not open when a folder on the way is missing, a link below a data
    // folder, or cannot be passed: fehler() says why (errno), grund() names a link or file in the
    // way.
    explicit Ordnerplatz(const QString& pfad);
    // The place `name` in the open folder `ordner`.
    Ordnerplatz(const OffenerOrdner& ordner, const QString& name);
    // The place `name` in the open folder `ordnerFd` (not taken over), whose path is `ordner`.
    Ordnerplatz(int ordnerFd, const QString& ordner, const QByteArray& name);
    // The place `pfad`, whose folder is taken from `nachbar` (not taken over) when it is the
    // same, as written: the folder is not looked up twice for a rename or link beside it.
    Ordnerplatz(const Ordnerplatz& nachbar, const QString& pfad);
    ~Ordnerplatz();
    Ordnerplatz(const Ordnerplatz&) = delete;
    Ordnerplatz& operator=(const Ordnerplatz&) = delete;

    explicit operator bool() const { return m_fd >= 0; }
    int ordner() const { return m_fd; }
    // The file's name in the folder, as the system takes it.
    const char* name() const { return m_lang.isNull() ? m_kurz : m_lang.constData(); }
    QByteArray nameBytes() const { return m_lang.isNull() ? QByteArray(m_kurz, m_laenge) : m_lang; }
    // The file's path as given, and its folder's.
    const QString& pfad() const { return m_pfad; }
    QString ordnerPfad() const;
    bool imDatenordner() const { return m_daten; }
    int fehler() const { return m_fehler; }
    const QString& grund() const { return m_grund; }

private:
    void nameSetzen(QStringView name);
    void ordnerFinden(QStringView ordner);

    QString m_pfad;
    // The name: on the stack where it is short and of ASCII alone, as nearly every name is.
    QByteArray m_lang;
    qsizetype m_laenge = 0;
    char m_kurz[256];
    int m_fd = -1;
    bool m_eigen = false; // closed here (no klammer keeps it)
    bool m_daten = false;
    int m_fehler = 0;
    QString m_grund;
};

// How often a file's folder has been looked up from a path since the program started (a place
// made from a path, and a name looked for in a folder given by its path): an action that finds
// each file's place once and hands it on looks up a number independent of its steps, which a
// test counts here.
quint64 PfadNachschlagen();
// One more such lookup (the folders layer's own).
void PfadNachschlagenZaehlen();

// The folders an operation opened to reach its files, each opened once for the operation: a
// folder descriptor kept (its path, cleaned, as the key) while the operation's keeping is on the
// thread, closed at its end. The operation is the outermost OrdnerIndexKlammer on the thread
// (OrdnerNamen.h), which begins the keeping with it and ends it with it; it is told every name
// this layer's own renames, links and removals change (its reading of the folders, kept above
// this layer), as `namensAenderung(pfad, da)`.
class KlammerOrdnerHaltung {
public:
    explicit KlammerOrdnerHaltung(void (*namensAenderung)(const QString& pfad, bool da));
    ~KlammerOrdnerHaltung();
    KlammerOrdnerHaltung(const KlammerOrdnerHaltung&) = delete;
    KlammerOrdnerHaltung& operator=(const KlammerOrdnerHaltung&) = delete;

    struct Zustand;

private:
    std::unique_ptr<Zustand> m_zustand;
};
// A folder the operation's own writes rename, remove or put at a name (OrdnerNameDa,
// OrdnerNameWeg, OrdnerIndexVergessen of it or of a folder above it) is opened anew.
// KlammerOrdner: the descriptor kept for `ordner`, -1 when none is (or no klammer is open);
// KlammerOrdnerBehalten: the klammer takes `fd` over, false outside a klammer. `daten` (when
// given) tells what the keeper gave with it.
int KlammerOrdner(QStringView ordner, bool* daten = nullptr);
bool KlammerOrdnerBehalten(const QString& ordner, int fd, bool daten = false, const struct ::stat* stand = nullptr);
// What the folder kept as `fd` is (its device, node, mode and group), as the operation saw it
// first: asked of the system once for the operation (`stand` given with it, or the first
// KlammerOrdnerStandMerken). nullptr when `fd` is no folder the klammer keeps, or it was not
// looked at yet.
const struct ::stat* KlammerOrdnerStand(int fd);
void KlammerOrdnerStandMerken(int fd, const struct ::stat& stand);
// Whether an OrdnerIndexKlammer is open on the thread (its keeping of the folders is).
bool KlammerOffen();
// The folders kept for `ordner` and below it are let go (the data folder held anew or let go, a
// name the operation changed): the next question reaches them as they are held now.
void KlammerOrdnerVergessen(const QString& ordner);

// What stands at a place, a link not followed.
enum class PlatzArt { Fehlt, Datei, Verknuepfung, Ordner, Anderes, Unbekannt };
PlatzArt ArtAmPlatz(const Ordnerplatz& p, struct ::stat* stand = nullptr);
// The same of `name` in the open folder `ordnerFd`.
PlatzArt ArtIn(int ordnerFd, const char* name, struct ::stat* stand = nullptr);

// What stands at `pfad` (a link at its name not followed), and whether a folder stands at
// `ordner` (a link at its own name followed where it is no folder below a data folder).
PlatzArt ArtVon(const QString& pfad, struct ::stat* stand = nullptr);
bool OrdnerVorhanden(const QString& ordner);
// The folder `ordner` for reading its entries, and for the files of it that are linked,
// looked at or opened from it: reached as every file of it is (a data folder as its path leads,
// no folder below one through a link at its name), a folder held given as OrdnerLesbar gives
// it. -1 with errno otherwise; the caller's to close.
int OrdnerLesendOeffnen(const QString& ordner);
// A descriptor of the open folder `ordnerFd` to read its entries or sync it with: a second one
// of it (no open) where it was opened so, the folder opened beneath it (".") only where it is a
// path descriptor. A folder held (the data folder, an OffenerOrdner) is thus never opened
// again. -1 with errno; the caller's to close.
int OrdnerLesbar(int ordnerFd);

// What the open folder `ordnerFd` is (its device and node, its mode and group), asked of the
// system once per operation for a folder the operation keeps (OrdnerIndexKlammer), and once while
// an OffenerOrdner holds it (one opened as a second descriptor of a folder the operation keeps
// knows it from the operation): a later look is answered from the first. False with errno where
// it cannot be asked.
bool OrdnerStand(int ordnerFd, struct ::stat& stand);

// The entries of an open folder, read whole from its start. A second descriptor of a folder
// shares its read position with the first and every other, so every listing of the program is
// read here, rewound first and under one guard, and handed out once the guard is let go.
class OrdnerEintraege {
public:
    // Reads the folder `ordnerFd` (no path descriptor; OrdnerLesbar gives one). False with
    // errno when it cannot be read, a failure midway too (no half listing is handed out).
    bool lesen(int ordnerFd);
    // Each name ("." and ".." left out), its length and its kind as the folder tells it
    // (DT_UNKNOWN when it does not): jeder(name, laenge, art). The names stay where they are
    // as long as the blocks live.
    template <typename F>
    void fuerJeden(F&& jeder) const;
    // How many entries the blocks hold at most (none takes less than 24 bytes).
    size_t hoechstens() const { return m_bytes / 24; }
    // The blocks, handed over (the names stay valid while they live).
    std::vector<std::unique_ptr<char[]>> bloeckeNehmen();

private:
    std::vector<std::unique_ptr<char[]>> m_bloecke;
    std::vector<size_t> m_laengen;
    size_t m_bytes = 0;
};
// What the file at `pfad` is as a reader opens it (a link followed where a reader follows it;
// `folgen`: wherever it leads, for whether something stands there at all), asked of the file
// itself; false when none can be reached.
bool DateiStand(const QString& pfad, struct ::stat& stand, bool folgen = false);
// When what stands at `pfad` (a file or a folder, a link followed wherever it leads) was last
// changed; invalid when nothing does.
QDateTime DateiGeaendert(const QString& pfad);

// Whether this account may read the file at `pfad` as it stands at its name (a link not
// followed), asked of its folder's descriptor; true where that cannot be asked (the open that
// reads it decides then).
bool DarfLesen(const QString& pfad);
// The same of the file at a place already found.
bool DarfLesen(const Ordnerplatz& p);

// Where the link at the place leads, as it is written; empty when none stands there.
QString LinkText(const Ordnerplatz& p);

// Where a link at the place that leads out of its folder leads (its target's real path where
// it exists, else as written); empty when the name is no link, or a link that stays in the
// folder or below it. Decided as the readers and writers decide it.
QString LinkHinausZiel(const Ordnerplatz& p);

// Where a link at the place that stays in its folder (or below it) leads, as a path; empty when
// the name is no link, or a link out of the folder.
QString LinkInnenZiel(const Ordnerplatz& p);

// Opens the file at the place with the flags of open(2) (close-on-exec and no waiting added):
// a link at the name is followed only where it stays in the folder (or below it), resolved
// beneath the folder's descriptor and no further link on its way or at its end followed (a
// chain of links is refused with ELOOP, but by a reader that may follow a link out); whether
// the system has openat2 or refuses it, the decision is the same; a link out of the folder is followed only when `hinaus` is
// true (a read of a folder that is no data folder's), else refused with errno EXDEV and
// *ziel (when given) where it leads. -1 with errno otherwise (ENOENT: nothing stands there,
// nor a link). A path descriptor (O_PATH) is looked at to tell a link from a file: *stand (when
// given) then holds what was seen, so that no one asks again; its st_mode is 0 where nothing was.
int AmPlatzOeffnen(const Ordnerplatz& p, int flags, mode_t modus, bool hinaus, QString* ziel = nullptr,
                   struct ::stat* stand = nullptr);

// What a reader opening the place would find (AmPlatzOeffnen, `hinaus` as there), looked at,
// never opened: the one home of every look at a file. A name that is no link is asked of its
// folder's descriptor (fstatat, no link followed); only a link is followed, by a path
// descriptor, so that it is refused or followed as an open would. False with errno as the open
// would fail; *verknuepfung (when given) tells whether a link stands at the name.
bool StandAmPlatz(const Ordnerplatz& p, struct ::stat& stand, bool hinaus, bool* verknuepfung = nullptr);

// The file a link at the place leads to inside the folder (or below it), as a place of its
// own: for a writer that replaces it (the link stays, the file it leads to is replaced). False
// when the name is no link; *raus (when given) true with *ziel where it leads when it leads out
// of the folder, or on to another link (LinkInnenZiel tells the two apart).
bool LinkInnenPlatz(const Ordnerplatz& p, int& ordnerFd, QByteArray& name, bool* raus = nullptr,
                    QString* ziel = nullptr);

// Renames `von` to `nach` from their folders' descriptors (whatever stands at either name is
// renamed or replaced as it is, never followed): 0, or errno. The operation's reading of the
// folders is told (OrdnerNameWeg, OrdnerNameDa). *grund (when given) names a link or file on the
// way to either name where that kept its folder from being reached.
int PfadUmbenennen(const QString& von, const QString& nach, QString* grund = nullptr);
// The same from place to place, each found once for the operation.
// These move files that stand (a file set aside and put back, a journal renamed); a file the
// program wrote goes to its name through GeschriebenesEinsetzen alone.
int PlatzUmbenennen(const Ordnerplatz& von, const Ordnerplatz& nach, QString* grund = nullptr);

// The last step of every file the program writes before it names it (a side file of a change, an
// output, an archive, a file written whole): the complete file at `von` (in the run's own folder,
// LaufOrdnerNeben, or beside its place) renamed to `nach`, replacing what stands there (a link as
// the link, never followed), and then the name checked by device and node against the open that
// wrote it (`geschrieben`; in a recovery, the open that checked it): a side file exchanged just
// before (for a link out of the folder, another file) never leaves the name to what the program
// did not write while success is told. `umbenennen`, when given, makes the rename (0 or errno; a
// file access of a change, which a test may stop there), else the system does.
// 0, or errno: the rename's (`von` stays where it was), or EEXIST where something else came to
// stand at the name: that is removed from the name (never a folder) and *grund names what it was
// and where. Every rename of a written file to its name is made here.
int GeschriebenesEinsetzen(const Ordnerplatz& von, const Ordnerplatz& nach, const struct ::stat& geschrieben,
                           QString* grund = nullptr, const std::function<int()>& umbenennen = {});
// Whether `text` (as a writer passed it on) is that refusal: what stood at a name instead of the
// file written, named, which its action tells as it is.
bool EinsetzenVerweigert(const QString& text);
// For tests only: called with both places just before each such rename (empty: none), so that a
// test can exchange the side file there.
void setEinsetzenHaken(std::function<void(const Ordnerplatz& von, const Ordnerplatz& nach)> haken);

// Gives the file at `von` the second name `nach`, from their folders' descriptors (a link at
// `von` is linked as it is, never followed; whatever stands at `nach` stays): 0, or errno
// (EEXIST where something stands at `nach`).
int PfadVerknuepfen(const QString& von, const QString& nach);

// Why a folder on the way below a data folder is not passed: a link (with where it leads) or a
// file at its name, in the program's words.
QString OrdnerImWegGrund(const QString& ordner, const QString& ziel, bool verknuepfung);

// Removes what stands at `pfad` (a file or a link as it is, never a folder) from its folder's
// descriptor: 0, or errno (ENOENT: nothing stands there). With `nurDatei`, only while the name
// leads to that very file (its device and node), asked at the place as it is removed: EEXIST where
// something else stands there now (another program's file, which stays).
int PfadEntfernen(const QString& pfad, const struct ::stat* nurDatei = nullptr);

// The same three by names in the open folder `ordner` (the data folder as its set holds it, a
// folder opened for an action), from its descriptor: nothing looked up by a path.
int UmbenennenIn(const OffenerOrdner& ordner, const QString& von, const QString& nach);
int VerknuepfenIn(const OffenerOrdner& ordner, const QString& von, const QString& nach);
int EntfernenIn(const OffenerOrdner& ordner, const QString& name, const struct ::stat* nurDatei = nullptr);

// Sets the times of the file at `pfad` to now from its folder's descriptor: a link at the name is
// not followed, and nothing is made where nothing stands. 0, or errno.
int PfadZeitErneuern(const QString& pfad);

// Whether this account may make and remove files in the folder `ordner`, asked of the folder as
// every file of it is reached (a data folder: the one its set holds).
bool OrdnerBeschreibbar(const QString& ordner);

template <typename F>
void OrdnerEintraege::fuerJeden(F&& jeder) const
{
    for (size_t b = 0; b < m_bloecke.size(); ++b) {
        const char* block = m_bloecke[b].get();
        for (size_t ab = 0; ab < m_laengen[b];) {
            const auto* e = reinterpret_cast<const dirent64*>(block + ab);
            ab += e->d_reclen;
            const char* name = e->d_name;
            if (!(name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))))
                jeder(name, qsizetype(std::strlen(name)), uchar(e->d_type));
        }
    }
}

} // namespace velto
