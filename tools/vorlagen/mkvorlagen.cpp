// Build step: writes the report-card templates and the class remark form into the program
// folder's Zeugnisse/ from the template table and the settings source, and the table beside them.
//   mkvorlagen <Vorlagen.txt> <F_Einstellung.txt> <Zielordner>
#include "render/VorlagenBau.h"
#include "platform/richtext/DocumentFiles.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

using namespace velto::render;

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the layout
    if (argc != 4) {
        std::fprintf(stderr, "usage: mkvorlagen <Vorlagen.txt> <F_Einstellung.txt> <Zielordner>\n");
        return 2;
    }
    QString fehler;
    const auto tabelle = ladeVorlagenTabelle(QString::fromLocal8Bit(argv[1]), &fehler);
    if (!tabelle) {
        std::fprintf(stderr, "mkvorlagen: %s\n", qPrintable(fehler));
        return 1;
    }
    const auto einst = Einstellungen::lade(QString::fromLocal8Bit(argv[2]), &fehler);
    if (!einst) {
        std::fprintf(stderr, "mkvorlagen: %s\n", qPrintable(fehler));
        return 1;
    }
    const QString ziel = QString::fromLocal8Bit(argv[3]);
    if (!QDir().mkpath(ziel)) {
        std::fprintf(stderr, "mkvorlagen: %s kann nicht angelegt werden\n", qPrintable(ziel));
        return 1;
    }
    int fehlerZahl = 0;
    for (const Vorlage& v : tabelle->vorlagen) {
        const auto doc = baueVorlage(v, *tabelle, *einst, &fehler);
        if (!doc) {
            std::fprintf(stderr, "mkvorlagen: %s\n", qPrintable(fehler));
            ++fehlerZahl;
            continue;
        }
        const auto r = DateiSpeichern(*doc, QDir(ziel).filePath(v.datei));
        if (!r) {
            std::fprintf(stderr, "mkvorlagen: %s: %s\n", qPrintable(v.datei), qPrintable(r.error));
            ++fehlerZahl;
        }
    }
    // The table goes along: the renderer holds the cards with fixed subject lines against it.
    const QString tabellenKopie = QDir(ziel).filePath(QStringLiteral("Vorlagen.txt"));
    QFile::remove(tabellenKopie);
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), tabellenKopie)) {
        std::fprintf(stderr, "mkvorlagen: %s kann nicht geschrieben werden\n", qPrintable(tabellenKopie));
        ++fehlerZahl;
    }
    return fehlerZahl ? 1 : 0;
}
