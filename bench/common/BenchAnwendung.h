#pragma once
// The one Qt application of a bench executable, made on first use: offscreen unless
// QT_QPA_PLATFORM names a platform (a run under a real X server sets it).
#include <QByteArray>
#include <QtGlobal>

namespace velto::bench {

template <class Anwendung>
Anwendung& benchAnwendung(const char* name)
{
    static Anwendung* app = [name] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static QByteArray programm(name);
        static char* argv[] = {programm.data(), nullptr};
        return new Anwendung(argc, argv);
    }();
    return *app;
}

} // namespace velto::bench
