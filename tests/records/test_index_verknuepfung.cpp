// An index of the data folder (or its class directory) that is a link to a file outside the
// folder, another account's file only the program's account may read: the load refuses it with
// a box that names the index and where the link leads, and shows no byte of that file (read as
// an index, its bytes would be named as the values they make, "Eintrag 1 = 25971"). So is the
// key file of the program folder and its index.
#include "AbgelehnteAenderung.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "records/VlGlobal.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

} // namespace

TEST(IndexVerknuepfung, EachIndexThatIsALinkOutOfTheFolderIsRefusedNamingTheLinkAndShowsNothing)
{
    // The key file of the program folder and its records are taken as a data folder's files are.
    const struct {
        const char* name;
        bool programmordner;
    } faelle[] = {{"DZSN.PNT", false},  {"Faecher.PNT", false}, {"FspSt.PNT", false},
                  {"FTexte.PNT", false}, {"Trenn.PNT", false},   {"ZForm.PNT", false},
                  {"Bemerk.PNT", false}, {"BemerkSl.PNT", false}, {"KLAVERN.PNT", false},
                  {"SCHL.PNT", true},   {"SCHL.DAT", true}};
    for (const auto& f : faelle) {
        const char* name = f.name;
        SCOPED_TRACE(name);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QString dat = tmp.path() + u("/Daten/");
        const QString prg = tmp.path() + u("/prg/");
        ASSERT_TRUE(test::datensatzMitAbel(dat, prg));
        // The other file: the bytes "se" the issue saw as 25971, a word of a secret.
        const QString fremd = tmp.path() + u("/fremd/geheim");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(fremd).path()));
        ASSERT_TRUE(test::DateiSchreiben(fremd, "seGEHEIMNIS-GEHEIMNIS"));
        ::chmod(QFile::encodeName(fremd).constData(), 0600);
        const QString ordner = f.programmordner ? prg : dat;
        QFile::remove(ordner + u(name));
        ASSERT_TRUE(QFile::link(fremd, ordner + u(name)));

        VlGlobal g;
        g.DatPfad = dat;
        g.PrgPfad = prg;
        g.BasisPfad = prg;
        MehrplatzEinstellungen(g).wartezeitMs = 100;
        ScriptedDialogsGuard dialoge;
        const LadeErgebnis geladen = LadeDaten(g);
        QStringList texte;
        for (const MessageRequest& m : dialoge->messages())
            texte << m.text;
        AnwesenheitAbmelden(g);
        const QString alle = texte.join(u(" | "));
        // Refused, not loaded as it is.
        EXPECT_TRUE(geladen != LadeErgebnis::Geladen || alle.contains(u("nur gelesen"))) << alle.toStdString();
        ASSERT_FALSE(texte.isEmpty());
        EXPECT_TRUE(texte.first().contains(u(name), Qt::CaseInsensitive)) << texte.first().toStdString();
        EXPECT_TRUE(texte.first().contains(u("Verknüpfung auf ") + fremd)) << texte.first().toStdString();
        EXPECT_FALSE(alle.contains(u("25971")) || alle.contains(u("GEHEIM")) || alle.contains(u("ungültigen Wert")))
            << alle.toStdString();
        EXPECT_TRUE(QFileInfo(ordner + u(name)).isSymLink());
    }
}
