// Checks the report-card templates of a program folder against the template table, and on
// request writes each as a blank form to PDF for looking through.
//   pruefvorlagen <Vorlagen.txt> <Programmordner> [--pdf <Ordner>]
// The settings are read from the program folder's F_Einstellung.txt. Exit code 1 when a
// template fails; every fault is printed with the file's name.
#include "render/VorlagenPruefung.h"
#include "platform/richtext/DocumentFiles.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

using namespace velto::render;

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString pdf;
    const qsizetype p = args.indexOf(QStringLiteral("--pdf"));
    if (p > 0 && p + 1 < args.size())
        pdf = args[p + 1];
    if (args.size() != (pdf.isEmpty() ? 3 : 5) || (p > 0 && p < 3)) {
        std::fprintf(stderr, "usage: pruefvorlagen <Vorlagen.txt> <Programmordner> [--pdf <Ordner>]\n");
        return 2;
    }
    QString fehler;
    const auto tabelle = ladeVorlagenTabelle(args[1], &fehler);
    if (!tabelle) {
        std::fprintf(stderr, "pruefvorlagen: %s\n", qPrintable(fehler));
        return 1;
    }
    const QDir prg(args[2]);
    const auto einst = Einstellungen::lade(prg.filePath(QStringLiteral("F_Einstellung.txt")), &fehler);
    if (!einst) {
        std::fprintf(stderr, "pruefvorlagen: %s\n", qPrintable(fehler));
        return 1;
    }
    if (!pdf.isEmpty() && !QDir().mkpath(pdf)) {
        std::fprintf(stderr, "pruefvorlagen: %s kann nicht angelegt werden\n", qPrintable(pdf));
        return 1;
    }
    int schlecht = 0;
    for (const Vorlage& v : tabelle->vorlagen) {
        const QString pfad = prg.filePath(QStringLiteral("Zeugnisse/") + v.datei);
        const QStringList f = pruefeVorlagenDatei(pfad, v, *tabelle, *einst);
        for (const QString& s : f)
            std::printf("%s: %s\n", qPrintable(v.datei), qPrintable(s));
        if (!f.isEmpty()) {
            ++schlecht;
            continue;
        }
        if (!pdf.isEmpty()) {
            velto::richtext::Document doc;
            DateiLaden(doc, pfad);
            seiteUebernehmen(doc);
            const QString ziel = QDir(pdf).filePath(QFileInfo(v.datei).completeBaseName() + QStringLiteral(".pdf"));
            const auto r = speicherePdf(doc, ziel);
            if (!r) {
                std::printf("%s: PDF nicht geschrieben: %s\n", qPrintable(v.datei), qPrintable(r.error));
                ++schlecht;
            }
        }
    }
    std::printf("%lld Vorlagen geprüft, %d fehlerhaft\n", static_cast<long long>(tabelle->vorlagen.size()), schlecht);
    return schlecht ? 1 : 0;
}
