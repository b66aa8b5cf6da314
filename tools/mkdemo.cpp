// Build step: writes the demo data set and the TCLASSZ file that names it into the program
// folder given as the only argument, and remark files for some of its pupils.
#include "records/testing/DemoDatensatz.h"
#include "reporttext/Bemerkungsdateien.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

// A one-paragraph RTF file in Arial 10; characters beyond ASCII as code-page escapes.
bool rtfSchreiben(const QString& pfad, const QString& text)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
    for (const QChar c : text) {
        const ushort v = c.unicode();
        if (v == '\\' || v == '{' || v == '}')
            rtf += '\\' + QByteArray(1, char(v));
        else if (v < 128)
            rtf += char(v);
        else if (v < 256)
            rtf += "\\'" + QByteArray::number(v, 16).rightJustified(2, '0');
        else
            rtf += "\\u" + QByteArray::number(v) + "?";
    }
    rtf += "\\par}";
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly) && f.write(rtf) == rtf.size();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdemo <program folder>\n");
        return 2;
    }
    const QString prg = QString::fromLocal8Bit(argv[1]);
    QString error;
    if (!velto::DemoDatensatzAnlegen(prg, &error)) {
        std::fprintf(stderr, "mkdemo: %s\n", qPrintable(error));
        return 1;
    }
    // Own remarks of two pupils: Becker (5/1, the upper remark) and Hoffmann (3a, the first
    // two remark fields of the primary card).
    struct Bemerkung {
        const char* klasse;
        int pos;
        const char* name;
        int feld;
        const char* text;
    };
    const Bemerkung bemerkungen[] = {
        {"5/1", 1, "Becker", 1, "Lukas arbeitete im Unterricht aufmerksam mit und half seinen Mitschülern gern."},
        {"3a", 1, "Hoffmann", 0, "Felix geht freundlich und hilfsbereit mit anderen Kindern um."},
        {"3a", 1, "Hoffmann", 1, "Er beteiligt sich mit Interesse am Unterricht und arbeitet sorgfältig."}};
    const QString dat = prg + QStringLiteral("/Demodaten/");
    for (const Bemerkung& b : bemerkungen) {
        const QString pfad = dat + velto::BemerkungsdateiName(QStringLiteral("J"), QString::fromUtf8(b.klasse), b.pos,
                                                             QString::fromUtf8(b.name), b.feld);
        if (!rtfSchreiben(pfad, QString::fromUtf8(b.text))) {
            std::fprintf(stderr, "mkdemo: %s cannot be written\n", qPrintable(pfad));
            return 1;
        }
    }
    return 0;
}
