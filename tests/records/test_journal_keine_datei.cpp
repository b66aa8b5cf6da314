// What stands at a journal's name at start-up and is no journal: a named pipe (whose open waits
// for a writer for ever), a socket, a folder, a link to /dev/zero (which a read never finishes).
// At each name a journal has (a program's, an earlier version's without token, a change being
// taken back) the load never waits on it: the set stays closed, and the message says what
// stands there (a folder holds no change and is left alone). Counted as the process asks the
// system, never timed.
#include "AbgelehnteAenderung.h"
#include "common/KeineDatei.h"
#include "common/Notbremse.h"
#include "common/Systemaufrufe.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Journal.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

namespace {

using Art = test::KeineDatei;
constexpr Art arten[] = {Art::Pipe, Art::Socket, Art::Ordner, Art::NullGeraet};

// What the message says stands there: a pipe or a socket by the journal's path and its kind; a
// link as the journal that is a link, never followed (the list of the change's files in
// "sicherungen" names its path).
bool benanntIn(const QString& text, const QString& name, Art a)
{
    if (a == Art::NullGeraet)
        return text.contains(QStringLiteral("Das Protokoll ist eine Verknüpfung; ihm wird nicht gefolgt."));
    return text.contains(name + QStringLiteral(": ") + test::KeineDateiWort(a));
}

} // namespace

TEST(JournalKeineDatei, JedeArtAnJedemJournalnamenWirdBeimLadenBenanntNieAbgewartet)
{
    const QString namen[] = {JournalName(false, QStringLiteral("0123456789abcdef0123456789abcdef")), JournalDateiName,
                             JournalName(true, QStringLiteral("fedcba9876543210fedcba9876543210"))};
    for (const QString& name : namen) {
        for (const Art art : arten) {
            SCOPED_TRACE(name.toStdString() + ": " + test::KeineDateiName(art));
            QTemporaryDir tmp;
            const QString dat = tmp.path() + QStringLiteral("/Daten/");
            const QString prg = tmp.path() + QStringLiteral("/prg/");
            ASSERT_TRUE(test::datensatzMitAbel(dat, prg));
            ASSERT_TRUE(test::KeineDateiLegen(dat + name, art));
            VlGlobal g;
            g.DatPfad = dat;
            g.PrgPfad = prg;
            g.BasisPfad = prg;
            MehrplatzEinstellungen(g).wartezeitMs = 100;
            ScriptedDialogsGuard dialoge;
            velto::testing::oeffnungenZaehlen({name});
            LadeErgebnis r;
            {
                const test::Notbremse bremse("the load with " + name.toStdString());
                r = LadeDaten(g);
            }
            EXPECT_EQ(velto::testing::wartendeOeffnungen(name), 0);
            // A folder holds no change: it is no journal, and the set opens.
            if (art == Art::Ordner) {
                EXPECT_EQ(r, LadeErgebnis::Geladen);
                continue;
            }
            EXPECT_NE(r, LadeErgebnis::Geladen);
            bool benannt = false;
            QStringList texte;
            for (const MessageRequest& m : dialoge->messages()) {
                texte << m.text;
                benannt = benannt || benanntIn(m.text, name, art);
            }
            EXPECT_TRUE(benannt) << texte.join(QStringLiteral("\n----\n")).toStdString();
        }
    }
}
