// The file opener, its file-error box and the kept-open files.
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/DateiOeffnen.h"
#include "records/Pruefung.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace velto;

namespace {

// Answers message boxes through a callback, so a test can act between attempts.
class CallbackDialogs : public ScriptedDialogs {
public:
    // Empty, every box is answered Cancel; otherwise the callback's answer is returned, and it may
    // change the file system before the opener tries again.
    std::function<MsgAnswer(const MessageRequest&)> onMessage;
    MsgAnswer message(const MessageRequest& r) override
    {
        // The base records the request first, so messages() still counts each box shown through
        // the callback.
        ScriptedDialogs::message(r);
        return onMessage ? onMessage(r) : MsgAnswer::Cancel;
    }
};

} // namespace

// The whole table of the file-error box: text, default button and answers.
TEST(DateiFehler, MessageTable)
{
    // Only the texts of codes 53, 55, 75 and 76 carry this name; the other codes' texts stand
    // without it.
    const QString name = "/daten/ALDATZ.DAT";
    struct Case {
        int code;
        QString text;
        int defaultButton;
    };
    // Code 71 alone has default button 1; every other code in the table has 2.
    const Case table[] = {
        {52, "Unerlaubter Dateiname oder Nummer!", 2},
        {64, "Unerlaubter Dateiname oder Nummer!", 2},
        {53, "/daten/ALDATZ.DAT: Datei nicht gefunden!", 2},
        {54, "Dateizugriffsmodus falsch!", 2},
        {55, "/daten/ALDATZ.DAT: Datei bereits geoeffnet!", 2},
        {68, "Laufwerk nicht vorhanden!", 2},
        {70, QString::fromUtf8("Diskette/Datei schreibgeschützt!"), 2},
        {71, "Laufwerk ist nicht bereit!", 1},
        {72, "Datentraegerfehler!", 2},
        {75, "/daten/ALDATZ.DAT: Pfad/Datei-Zugriffsfehler!\r\nNur zum Lesen gesetzt!", 2},
        {76, "/daten/ALDATZ.DAT: Pfad nicht gefunden!", 2},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(DateiFehlerText(c.code, name), c.text);
        // Each code is shown twice, once per answer, each time under a fresh guard, so messages()
        // holds exactly that one box.
        for (MsgAnswer answer : {MsgAnswer::Retry, MsgAnswer::Cancel}) {
            ScriptedDialogsGuard d;
            d->answerMessage(answer);
            DateiFehlerInfo f;
            f.code = c.code;
            const qint16 r = DateiFehler(name, f);
            // Retry gives 0 and Cancel gives 2 for every code in the table.
            EXPECT_EQ(r, answer == MsgAnswer::Retry ? 0 : 2);
            ASSERT_EQ(d->messages().size(), 1);
            const MessageRequest m = d->lastMessage();
            EXPECT_EQ(m.text, c.text);
            EXPECT_EQ(m.title, "Disk Error");
            EXPECT_EQ(m.icon, MsgIcon::None);
            EXPECT_EQ(m.buttons, MsgButtons::RetryCancel);
            EXPECT_EQ(m.defaultButton, c.defaultButton);
        }
    }
    // Code 61 has no entry, so its text is empty.
    EXPECT_EQ(DateiFehlerText(61, name), QString());
}

// A failure outside the table is shown with the system's description, never passed over.
TEST(DateiFehler, UnknownFailureIsShown)
{
    ScriptedDialogsGuard d;
    // ENOSPC has no table code (-1 in SystemErrorClasses), so the info carries FehlerUnbekannt and
    // the system's description in its text.
    DateiFehlerInfo f = DateiFehlerAusSystem(ENOSPC, "/daten/DZSN.DAT", false);
    EXPECT_EQ(f.code, FehlerUnbekannt);
    // The table's codes give 2 on Cancel; an unknown failure gives 3.
    EXPECT_EQ(DateiFehler("/daten/DZSN.DAT", f), 3); // empty queue: the default, Cancel
    ASSERT_EQ(d->messages().size(), 1);
    EXPECT_EQ(d->lastMessage().text, "/daten/DZSN.DAT: " + f.text);
    EXPECT_FALSE(f.text.isEmpty());
    EXPECT_EQ(d->lastMessage().title, "Disk Error");
    EXPECT_EQ(d->lastMessage().buttons, MsgButtons::RetryCancel);
    EXPECT_EQ(d->lastMessage().defaultButton, 2);
    // Retry still gives 0, as for a table code.
    d->answerMessage(MsgAnswer::Retry);
    EXPECT_EQ(DateiFehler("/daten/DZSN.DAT", f), 0);
}

// How system errors of an open are classified.
TEST(DateiFehler, SystemErrorClasses)
{
    struct Case {
        int err;
        bool input, folder;
        int code;
    };
    // Input and folder change only ENOENT here: a missing input file in an existing folder is 53,
    // the other two cases shown give 76. The -1 entries have no table code and are shown with the
    // system's description.
    const Case table[] = {
        {ENOENT, true, true, 53},   {ENOENT, true, false, 76},  {ENOENT, false, false, 76},
        {ENOTDIR, true, false, 76}, {ENAMETOOLONG, false, true, 64}, {EINVAL, false, true, 64},
        {EACCES, false, true, 75},  {EPERM, false, true, 75},   {EISDIR, true, true, 75},
        {EROFS, false, true, 70},   {EBUSY, false, true, 70},   {ETXTBSY, false, true, 70},
        {ENODEV, false, true, 68},  {ENXIO, false, true, 68},   {ENOMEDIUM, false, true, 71},
        {EIO, false, true, 72},     {ENOSPC, false, true, -1},  {EDQUOT, false, true, -1},
        {EMFILE, false, true, -1},  {ELOOP, false, true, -1},
    };
    for (const Case& c : table)
        EXPECT_EQ(FehlerCodeAusSystemfehler(c.err, c.input, c.folder), c.code) << c.err;
}

// A missing input file is a failure, not created: Cancel gives -1 and takes no number, Retry opens
// it once it exists.
TEST(DateiOeffnen, MissingInputFileCancelAndRetry)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("MASKE");
    VlGlobal g;
    {
        ScriptedDialogsGuard d;
        d->answerMessage(MsgAnswer::Cancel);
        EXPECT_EQ(DateiOeffnen(g, path, ModusEingabe, 0), -1);
        ASSERT_EQ(d->messages().size(), 1);
        EXPECT_EQ(d->lastMessage().text, path + ": Datei nicht gefunden!");
        EXPECT_EQ(d->lastMessage().title, "Disk Error");
        EXPECT_FALSE(g.Dateien.istOffen(1));
    }
    CallbackDialogs cb;
    // The file is made between the first attempt and the retry, so the second attempt succeeds
    // after exactly one box.
    cb.onMessage = [&](const MessageRequest&) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return MsgAnswer::Retry;
    };
    // setDialogs gets the address of a local object; it is set back to nullptr before cb leaves
    // its scope.
    setDialogs(&cb);
    const qint16 nr = DateiOeffnen(g, path, ModusEingabe, 0);
    setDialogs(nullptr);
    // Number 1 again: the cancelled attempt above left no number taken.
    EXPECT_EQ(nr, 1);
    EXPECT_EQ(cb.messages().size(), 1);
    EXPECT_TRUE(g.Dateien.istOffen(1));
}

// Random-access modes make a missing file without a box; numbers are handed out 1, 2 in the order
// of opening.
TEST(DateiOeffnen, RandomOpenCreatesFile)
{
    QTemporaryDir dir;
    VlGlobal g;
    ScriptedDialogsGuard d;
    const qint16 a = DateiOeffnen(g, dir.filePath("KLAVERN.PNT"), ModusWahlfrei, 10);
    const qint16 b = DateiOeffnen(g, dir.filePath("ALDATZ.DAT"), ModusWahlfreiGeteilt, 622);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_TRUE(QFile::exists(dir.filePath("KLAVERN.PNT")));
    EXPECT_TRUE(QFile::exists(dir.filePath("ALDATZ.DAT")));
    EXPECT_TRUE(d->messages().isEmpty());
}

TEST(DateiOeffnen, MissingFolderShowsPath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("gone/ALDATZ.DAT");
    VlGlobal g;
    ScriptedDialogsGuard d;
    // A missing folder gives code 76's text with the full path, and -1 as after a cancelled box.
    EXPECT_EQ(DateiOeffnen(g, path, ModusWahlfreiGeteilt, 622), -1);
    EXPECT_EQ(d->lastMessage().text, path + ": Pfad nicht gefunden!");
}

TEST(DateiOeffnen, UnknownOpenFailureShowsSystemText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("loop");
    ASSERT_TRUE(QFile::link(path, path)); // a link to itself cannot be opened
    VlGlobal g;
    ScriptedDialogsGuard d;
    // Here the failure is outside the table and the result is 0, not the -1 of the table's errors.
    EXPECT_EQ(DateiOeffnen(g, path, ModusWahlfrei, 10), 0);
    ASSERT_EQ(d->messages().size(), 1);
    EXPECT_TRUE(d->lastMessage().text.startsWith(path + ": "));
    // The text holds more than the path and ": ", that is, a non-empty system description.
    EXPECT_GT(d->lastMessage().text.size(), path.size() + 2);
}

// A write the system refuses halfway (the disk full, the file beyond the size the system allows:
// the latter here, as a data file is a plain file and no device stands in for a full disk) is
// shown with the system's description.
TEST(DateiOeffnen, AWriteRefusedHalfwayIsShown)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.dat");
    VlGlobal g;
    ScriptedDialogsGuard d;
    // Record length 4; with the file size limit of 2 bytes set below, the 4-byte record 1 cannot
    // be written whole.
    const qint16 nr = DateiOeffnen(g, path, ModusWahlfrei, 4);
    ASSERT_GT(nr, 0);
    rlimit vorher{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &vorher), 0);
    // SIGXFSZ would end the process once a write passes the limit; ignored, the write fails with
    // EFBIG instead.
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit klein = vorher;
    klein.rlim_cur = 2;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &klein), 0);
    const bool geschrieben = SatzSchreiben(g, nr, 1, QByteArray("abcd"));
    ::setrlimit(RLIMIT_FSIZE, &vorher);
    std::signal(SIGXFSZ, signal);
    EXPECT_FALSE(geschrieben);
    ASSERT_EQ(d->messages().size(), 1);
    // The expected text is built from EFBIG the same way, so the test does not hang on the
    // system's wording.
    EXPECT_EQ(d->lastMessage().text, path + ": " + DateiFehlerAusSystem(EFBIG, path, false).text);
    EXPECT_EQ(d->lastMessage().title, "Disk Error");
}

TEST(SatzLesen, PastTheEndIsBlankNotAFailure)
{
    QTemporaryDir dir;
    VlGlobal g;
    ScriptedDialogsGuard d;
    const qint16 nr = DateiOeffnen(g, dir.filePath("x.dat"), ModusWahlfrei, 3);
    ASSERT_GT(nr, 0);
    QByteArray rec("old");
    // Record 5 lies past the end of the empty file: the read succeeds, clears rec, and shows no
    // box.
    EXPECT_TRUE(SatzLesen(g, nr, 5, rec, 3));
    EXPECT_TRUE(rec.isEmpty());
    ASSERT_TRUE(SatzSchreiben(g, nr, 1, QByteArray("abc")));
    ASSERT_TRUE(SatzLesen(g, nr, 1, rec, 3));
    EXPECT_EQ(rec, QByteArray("abc"));
    // A bad record number is reported, not read.
    EXPECT_FALSE(SatzLesen(g, nr, 0, rec, 3));
    EXPECT_EQ(d->messages().size(), 1);
    // So is a file number under which nothing is open.
    EXPECT_FALSE(SatzSchreiben(g, 99, 1, QByteArray("abc")));
    EXPECT_EQ(d->messages().size(), 2);
}

TEST(StammDateienOeffnen, OpensAndKeepsNumbers)
{
    QTemporaryDir dir;
    VlGlobal g;
    // The trailing slash is needed, as file names are appended to DatPfad directly.
    g.DatPfad = dir.path() + "/";
    // Only Bempers.DAT exists before; ALDATZ.DAT and KLALISTN.PNT must be made by the call.
    QFile f(g.DatPfad + "Bempers.DAT");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ScriptedDialogsGuard d;
    ASSERT_TRUE(StammDateienOeffnen(g));
    EXPECT_GT(g.DateiNrALDATZ, 0);
    EXPECT_GT(g.DateiNrKLALISTN, 0);
    EXPECT_TRUE(g.Dateien.istOffen(g.DateiNrALDATZ));
    EXPECT_TRUE(g.Dateien.istOffen(g.DateiNrKLALISTN));
    EXPECT_EQ(g.Dateien.satzDatei(g.DateiNrALDATZ)->satzLaenge(), 622);
    EXPECT_EQ(g.Dateien.satzDatei(g.DateiNrKLALISTN)->satzLaenge(), 464);
    // Bempers is either not open or shares the number of KLALISTN; it is never open under a number
    // of its own.
    EXPECT_FALSE(g.Dateien.istOffen(g.DateiNrBempers) && g.DateiNrBempers != g.DateiNrKLALISTN);
    // The existing spelling of the personal-remarks file is used, no second file is made.
    const QStringList files = QDir(g.DatPfad).entryList(QDir::Files, QDir::Name);
    // Exactly three files: the two made and Bempers.DAT in its old spelling.
    EXPECT_EQ(files, (QStringList{"ALDATZ.DAT", "Bempers.DAT", "KLALISTN.PNT"}));
    EXPECT_TRUE(d->messages().isEmpty());
}

TEST(StammDateienOeffnen, MissingFolderFailsAndClosesAll)
{
    QTemporaryDir dir;
    VlGlobal g;
    g.DatPfad = dir.filePath("gone") + "/";
    ScriptedDialogsGuard d;
    EXPECT_FALSE(StammDateienOeffnen(g));
    ASSERT_EQ(d->messages().size(), 1);
    EXPECT_EQ(d->lastMessage().text, g.DatPfad + "ALDATZ.DAT: Pfad nicht gefunden!");
    // FreeFile 1 shows that the first number is free again after the failure.
    EXPECT_EQ(g.Dateien.FreeFile(), 1);
}

TEST(Pruefung, ValuesOutOfRangeAreReported)
{
    ScriptedDialogsGuard d;
    // The range is inclusive: 172 passes without a box, 173 is reported.
    EXPECT_TRUE(WertPruefen(172, 0, 172, "KLALISTN.PNT", "L_ANZAHL"));
    EXPECT_TRUE(d->messages().isEmpty());
    EXPECT_FALSE(WertPruefen(173, 0, 172, "KLALISTN.PNT", "L_ANZAHL"));
    ASSERT_EQ(d->messages().size(), 1);
    EXPECT_EQ(d->lastMessage().text,
              QString::fromUtf8("Die Datei KLALISTN.PNT enthält einen ungültigen Wert:\r\nL_ANZAHL = 173 (erlaubt sind 0 bis 172)."));
    EXPECT_EQ(d->lastMessage().title, "Externes Zeugnisprogramm");
    EXPECT_EQ(d->lastMessage().icon, MsgIcon::Critical);
}

TEST(Pruefung, AtMost255Classes)
{
    ScriptedDialogsGuard d;
    // Arguments 0 to 254 pass without a box; 255 is refused with one.
    EXPECT_TRUE(KlasseAnlegbar(0));
    EXPECT_TRUE(KlasseAnlegbar(254));
    EXPECT_TRUE(d->messages().isEmpty());
    EXPECT_FALSE(KlasseAnlegbar(255));
    ASSERT_EQ(d->messages().size(), 1);
    EXPECT_EQ(d->lastMessage().text, QString::fromUtf8("Es können höchstens 255 Klassen angelegt werden."));
    EXPECT_EQ(d->lastMessage().title, "Externes Zeugnisprogramm");
}

// A file this account may not open is named with its owner, group and rights and what the
// coordinator can do (a file of another account, or one its owner closed to everybody), not
// only with the table's "Pfad/Datei-Zugriffsfehler". The administrator may open any file: there
// the test is skipped (the test of two accounts shows it).
TEST(DateiOeffnen, AFileTheAccountMayNotOpenIsNamedWithItsOwnerAndRights)
{
    // An effective user id of 0 is the administrator, whom file rights do not stop.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the administrator opens every file";
    QTemporaryDir dir;
    const QString path = dir.filePath("BEMPERS.DAT");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // No rights for anybody, the owner included, shown as "---------" in the message.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
    ScriptedDialogsGuard d;
    VlGlobal g;
    EXPECT_EQ(DateiOeffnen(g, path, ModusWahlfreiGeteilt, 80), -1);
    ASSERT_EQ(d->messages().size(), 1);
    const QString text = d->lastMessage().text;
    EXPECT_TRUE(text.contains(path) && text.contains("---------") && text.contains("Sie sind ihr Besitzer")
                && text.contains("Koordinator"))
        << text.toStdString();
    // The table's read-only line from code 75 must not appear in this fuller message.
    EXPECT_FALSE(text.contains("Nur zum Lesen gesetzt")) << text.toStdString();
    EXPECT_EQ(d->lastMessage().buttons, MsgButtons::RetryCancel);
}
