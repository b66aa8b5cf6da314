// An index of the data folder (or its class directory) that is a link to a file outside the
// folder, another account's file only the program's account may read: the load refuses it with
// a box that names the index and where the link leads, and shows no byte of that file (read as
// an index, its bytes would be named as the values they make, "Eintrag 1 = 25971").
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
    for (const char* name : {"DZSN.PNT", "Faecher.PNT", "FspSt.PNT", "FTexte.PNT", "Trenn.PNT", "ZForm.PNT", "Bemerk.PNT",
                             "BemerkSl.PNT", "KLAVERN.PNT"}) {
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
        QFile::remove(dat + u(name));
        ASSERT_TRUE(QFile::link(fremd, dat + u(name)));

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
        EXPECT_TRUE(QFileInfo(dat + u(name)).isSymLink());
    }
}
