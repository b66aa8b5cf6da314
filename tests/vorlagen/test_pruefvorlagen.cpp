// The command-line checker on a small program folder: a passing run with blank-form PDFs,
// and a broken template named with its fault and exit code 1.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Exit code and standard output of one checker run. Standard error is not read.
struct Lauf {
    int code = -1;
    QString ausgabe;
};

Lauf pruefe(const QStringList& args)
{
    QProcess p;
    // PRUEFVORLAGEN must expand to a string literal that names the checker executable.
    p.start(QStringLiteral(PRUEFVORLAGEN), args);
    // A run that takes longer than 60 s is recorded as a failure, but its code and output are
    // still returned.
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

// A temporary program folder holding the settings file, two templates under Zeugnisse, and a table
// with just their two entries.
struct Ordner {
    QTemporaryDir dir;
    // This member is declared after dir, so dir already exists when the path is formed, because
    // members initialise in declaration order.
    QString tabelle = dir.filePath(QStringLiteral("Vorlagen.txt"));
    Ordner()
    {
        const QString prg = qEnvironmentVariable("VELTO_PROGRAM_DIR");
        QDir(dir.path()).mkpath(QStringLiteral("Zeugnisse"));
        QFile::copy(prg + QStringLiteral("/F_Einstellung.txt"), dir.filePath(QStringLiteral("F_Einstellung.txt")));
        for (const char* f : {"Z_VSNZ5B.rtf", "BemerkForm.rtf"})
            QFile::copy(prg + QStringLiteral("/Zeugnisse/") + QLatin1String(f),
                        dir.filePath(QStringLiteral("Zeugnisse/") + QLatin1String(f)));
        // The two entries as the source table writes them.
        QFile quelle(qEnvironmentVariable("VELTO_SOURCE_DIR") + QStringLiteral("/data/program/Zeugnisse/Vorlagen.txt"));
        EXPECT_TRUE(quelle.open(QIODevice::ReadOnly));
        // Table entries are blocks separated by blank lines, and only the blocks of the two
        // templates are kept.
        const QStringList bloecke = QString::fromUtf8(quelle.readAll()).split(QStringLiteral("\n\n"));
        QString text;
        for (const QString& b : bloecke)
            if (b.contains(QStringLiteral("[Z_VSNZ5B.rtf]")) || b.contains(QStringLiteral("[BemerkForm.rtf]")))
                text += b.mid(b.indexOf(QLatin1Char('['))) + QStringLiteral("\n\n");
        QFile ziel(tabelle);
        EXPECT_TRUE(ziel.open(QIODevice::WriteOnly));
        ziel.write(text.toUtf8());
    }
};

} // namespace

TEST(Pruefvorlagen, PassesAndWritesBlankFormPdfs)
{
    Ordner o;
    const QString pdf = o.dir.filePath(QStringLiteral("pdf"));
    // The arguments are the table path, the folder, then --pdf followed by the output folder.
    const Lauf l = pruefe({o.tabelle, o.dir.path(), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(l.code, 0) << l.ausgabe.toStdString();
    EXPECT_TRUE(l.ausgabe.contains(QStringLiteral("2 Vorlagen geprüft, 0 fehlerhaft"))) << l.ausgabe.toStdString();
    for (const char* f : {"Z_VSNZ5B.pdf", "BemerkForm.pdf"}) {
        QFile p(QDir(pdf).filePath(QLatin1String(f)));
        ASSERT_TRUE(p.open(QIODevice::ReadOnly)) << f;
        // Every PDF file begins with these five bytes.
        EXPECT_TRUE(p.read(5) == "%PDF-") << f;
    }
}

TEST(Pruefvorlagen, NamesTheBrokenTemplateAndFails)
{
    Ordner o;
    QFile f(o.dir.filePath(QStringLiteral("Zeugnisse/Z_VSNZ5B.rtf")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray rtf = f.readAll();
    ASSERT_TRUE(rtf.contains("ObereBem"));
    // Renaming the mark leaves the RTF readable, but the remark place ObereBem is gone.
    rtf.replace("ObereBem", "Oberes");
    f.resize(0);
    f.write(rtf);
    f.close();
    const Lauf l = pruefe({o.tabelle, o.dir.path()});
    EXPECT_EQ(l.code, 1);
    EXPECT_TRUE(l.ausgabe.contains(QStringLiteral("Z_VSNZ5B.rtf: Bemerkungsplatz \"ObereBem\" fehlt"))) << l.ausgabe.toStdString();
    EXPECT_TRUE(l.ausgabe.contains(QStringLiteral("2 Vorlagen geprüft, 1 fehlerhaft"))) << l.ausgabe.toStdString();
    // With the folder argument missing the exit code is 2, which is kept apart from the 1 for a
    // faulty template.
    EXPECT_EQ(pruefe({o.tabelle}).code, 2);
}

// A template that puts grades beside subject names of its own without naming their subjects
// is refused, the file itself being sound.
TEST(Pruefvorlagen, RefusesFixedLinesWithoutSubjectCodes)
{
    Ordner o;
    QFile f(o.tabelle);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QString text = QString::fromUtf8(f.readAll());
    ASSERT_TRUE(text.contains(QStringLiteral("fachcodes=Rel,Eth,R/E\n")));
    // Dropping this line leaves the template file intact and removes only the table's fachcodes
    // for it.
    text.remove(QStringLiteral("fachcodes=Rel,Eth,R/E\n"));
    f.resize(0);
    f.write(text.toUtf8());
    f.close();
    const Lauf l = pruefe({o.tabelle, o.dir.path()});
    // The exit code is 1 again, and the output names the template for its fixed subject lines.
    EXPECT_EQ(l.code, 1);
    EXPECT_TRUE(l.ausgabe.contains(QString::fromUtf8("Z_VSNZ5B.rtf: die Vorlage setzt Noten neben feste Fächernamen "
                                                     "und nennt keine fachcodes")))
        << l.ausgabe.toStdString();
}
