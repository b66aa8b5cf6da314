// Build step: writes the demo data sets, the TCLASSZ file that names the main one and the
// remark files of some of their pupils into the program folder given as the only argument.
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
    // The other school types' sets beside the main one; every set gets its remark files.
    for (const velto::DemoDatensatzArt& art : velto::DemoDatensaetze()) {
        if (art.ordner != QLatin1String("Demodaten") && !velto::DemoDatensatzSchreiben(prg, art, &error)) {
            std::fprintf(stderr, "mkdemo: %s\n", qPrintable(error));
            return 1;
        }
        const QString dat = prg + QLatin1Char('/') + art.ordner + QLatin1Char('/');
        for (const velto::DemoBemerkung& b : art.bemerkungen) {
            const QString pfad = dat + velto::BemerkungsdateiName(b.art, b.klasse, b.pos, b.name, b.feld);
            if (!rtfSchreiben(pfad, b.text)) {
                std::fprintf(stderr, "mkdemo: %s cannot be written\n", qPrintable(pfad));
                return 1;
            }
        }
    }
    return 0;
}
