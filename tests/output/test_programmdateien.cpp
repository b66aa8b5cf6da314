// The text files the build puts into the program folder (the PCLASS master and
// F_Einstellung.txt), and the folder the tests read them from.
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Dateinamen.h"
#include "records/dienste/DruckEinst.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace velto;

// The master copy the build puts into the program folder holds the defaults and a label
// sheet of A4: three labels of 7 x 3,7 cm side by side, eight rows, from the sheet's edge.
TEST(PclassVorlage, ProgramFolderMasterHoldsTheDefaultsAndAnA4LabelSheet)
{
    ScriptedDialogsGuard dialoge;
    VlGlobal g;
    g.DatPfad = qEnvironmentVariable("VELTO_PROGRAM_DIR") + "/";
    ASSERT_TRUE(QFile::exists(g.DatPfad + "PCLASS"));
    DruckEinstLaden(g);
    EXPECT_TRUE(dialoge->messages().isEmpty());
    DruckEinstellungen erwartet;
    erwartet.EtikBreite = 7;
    erwartet.EtikHoehe = 3.7;
    erwartet.EtikProSpalte = 3;
    EXPECT_EQ(DruckEinstAusGlobal(g), erwartet);
    QFile f(g.DatPfad + "PCLASS");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), TextZeilen(DruckEinstZeilen(erwartet)));
}

// The file shipped in the program folder is Windows-1252 with CR LF and reads without a fault.
TEST(EinstellungenProgramm, ShippedFileIsReadable)
{
    QFile f(qEnvironmentVariable("VELTO_PROGRAM_DIR") + "/F_Einstellung.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    EXPECT_EQ(b.count("\r\n"), b.count('\n'));
    EXPECT_TRUE(b.contains("H\xf6he")); // "Höhe" in Windows-1252
}

// The tests read the program folder as the build wrote it, never the folder the program runs
// in, which using the program changes (its print settings, the data folder it opens, the demo
// data sets).
TEST(Programmordner, TestsReadTheFolderAsTheBuildWroteIt)
{
    const QString ordner = qEnvironmentVariable("VELTO_PROGRAM_DIR");
    ASSERT_FALSE(ordner.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(ordner + "/TCLASSZ"));
    EXPECT_FALSE(QFileInfo::exists(ordner + "/velto")) << ordner.toStdString() << " holds the program";
}
