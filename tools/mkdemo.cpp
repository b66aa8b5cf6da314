// Build step: writes the demo data set and the TCLASSZ file that names it into the program
// folder given as the only argument.
#include "records/testing/DemoDatensatz.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdemo <program folder>\n");
        return 2;
    }
    QString error;
    if (!velto::DemoDatensatzAnlegen(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "mkdemo: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
