#pragma once
// The ground of the GoogleTest fixtures that work on a small data set on disk: a data folder
// and a program folder in a temporary directory, a fresh shared state pointing at them,
// scripted dialogs, and files and pointer slots read and written byte for byte.
#include "PntSlots.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Texte.h"
#include "records/VlGlobal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace velto::test {

class DatenOrdnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        QDir(tmp.path()).mkpath(QStringLiteral("daten"));
        QDir(tmp.path()).mkpath(QStringLiteral("prg"));
        g.DatPfad = tmp.path() + QStringLiteral("/daten/");
        g.PrgPfad = tmp.path() + QStringLiteral("/prg/");
        g.BasisPfad = g.PrgPfad;
    }

    QString dat(const QString& name) const { return g.DatPfad + name; }

public:
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeBytes(const QString& path, const QByteArray& b)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    // Slots as a .PNT file holds them: signed 16-bit, low byte first.
    static std::vector<int> slotsOf(const QByteArray& b)
    {
        const QList<int> l = pntSlotsAus(b);
        return std::vector<int>(l.begin(), l.end());
    }

protected:
    QTemporaryDir tmp;
    VlGlobal g;
    ScriptedDialogsGuard dialogs;
};

} // namespace velto::test
