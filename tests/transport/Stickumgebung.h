#pragma once
// The set-up of the transport tests: a temporary folder holding the program folder, a folder
// standing in for the stick (a scripted removable medium) and the home folder, boxes scripted,
// and the packing's clock fixed.
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/volumes/Volumes.h"
#include "records/VlGlobal.h"
#include "transport/Transport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velto::test {

class Stickumgebung : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString prg, stick, heim;
    VlGlobal g;
    ScriptedVolumesGuard medien;
    ScriptedDialogsGuard dlg;
    QByteArray heimVorher = qgetenv("HOME");
    TransportUmgebung u;

    void SetUp() override
    {
        prg = tmp.filePath("prg/");
        stick = tmp.filePath("stick/");
        heim = tmp.filePath("heim");
        for (const QString& o : {prg, stick, heim})
            QDir().mkpath(o);
        qputenv("HOME", heim.toUtf8());
        medien.list = {Volume{stick, "STICK", VolumeType::Removable}};
        g.PrgPfad = g.BasisPfad = prg;
        u.jetzt = [] { return QDateTime(QDate(2025, 9, 3), QTime(14, 5)); };
    }
    void TearDown() override { qputenv("HOME", heimVorher); }
};

} // namespace velto::test
