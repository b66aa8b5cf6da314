#pragma once
// A data folder with a hyphenation dictionary built through the fixture builder, and the
// application object that fonts and layout need.
#include "records/VlGlobal.h"
#include "records/Zeiger.h"
#include "records/testing/DatensatzBauer.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace velto::testing {

class GuiUmgebung : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char name[] = "test";
            static char* argv[] = {name, nullptr};
            app = new QGuiApplication(argc, argv);
        }
    }
    void TearDown() override { delete app; }
    QGuiApplication* app = nullptr;
};

struct TrennDaten {
    QTemporaryDir dir;
    VlGlobal g;
    DatensatzBauer bauer;

    QString pfad() const { return dir.path() + QLatin1Char('/'); }
    TrennDaten& wort(const QString& w, const QString& trennung)
    {
        bauer.trennwort(w, trennung);
        return *this;
    }
    // Writes the data set and loads the dictionary's index.
    bool schreiben()
    {
        if (!bauer.schreiben(dir.path()))
            return false;
        g.DatPfad = pfad();
        return LadePntTrenn(g);
    }
};

} // namespace velto::testing
