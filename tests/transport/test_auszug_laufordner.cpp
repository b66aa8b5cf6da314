// A class's export between writing the class's files into its run's folder and packing them:
// a file it wrote that is gone from the folder refuses the archive naming each such file, and a
// run's folder swapped meanwhile is named as swapped, never as missing files; an archive already
// there stays as it was. Into the user's own folder, made for the export, the export writes
// through the folder it made, never into one put at its name meanwhile. The moment between is
// the question whether an archive already there is to be replaced, and for the own folder the
// open of its name, which passes through Systemaufrufe.cpp on its way to the system.
#include "common/Heimordner.h"
#include "entry/DemoUmgebung.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/volumes/Volumes.h"
#include "platform/zip/ZipArchiv.h"
#include "records/testing/DemoDatensatz.h"
#include "tests/common/Systemaufrufe.h"
#include "transport/Klassenauszug.h"
#include "transport/Transport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

using namespace velto;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QByteArray inhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers every box as the user's default would, and the question whether the archive already
// there is to be replaced with yes, after doing what the test does at that moment.
class BeiDerFrage : public ScriptedDialogs {
public:
    std::function<void()> tun;
    MsgAnswer message(const MessageRequest& r) override
    {
        const MsgAnswer a = ScriptedDialogs::message(r);
        if (!r.text.contains(u("gibt es schon")))
            return a;
        if (tun)
            tun();
        return MsgAnswer::Yes;
    }
};

// The export of class 1 of the first demo data set onto a stick, where an archive of it stands
// already.
struct Auszug {
    velto::testing::DemoUmgebung d{DemoDatensaetze().first().ordner};
    ScriptedVolumesGuard medien;
    BeiDerFrage dialoge;
    QString stick, archiv, tempaq;
    QByteArray vorher;

    Auszug()
    {
        stick = d.tmp.filePath(u("stick/"));
        QDir().mkpath(stick);
        medien.list = {Volume{stick, u("STICK"), VolumeType::Removable}};
        archiv = stick + u("Klasse.zip");
        tempaq = QDir::cleanPath(d.g.DatPfad) + u("/tempaq");
        setDialogs(&dialoge);
    }
    ~Auszug() { setDialogs(&*d.dialoge); }
    bool bereit()
    {
        if (!d.bereit || !KlasseAusgeben(d.g, 1, archiv, {}))
            return false;
        vorher = inhalt(archiv);
        dialoge.clear();
        return !vorher.isEmpty();
    }
    // The run's folder, ending in "/": the one folder of a run in the work folder.
    QString lauf() const
    {
        const QStringList laeufe = QDir(tempaq).entryList({u("lauf-*")}, QDir::Dirs | QDir::Hidden);
        return laeufe.size() == 1 ? tempaq + u("/") + laeufe.first() + u("/") : QString();
    }
};

} // namespace

TEST(AuszugLaufordner, EineGeschriebeneDateiDieVorDemPackenFehltWirdGenannt)
{
    struct Fall {
        const char* was;
        QStringList muster; // the first file of the run's folder each pattern matches goes
    };
    const Fall faelle[] = {
        {"the pupils' records", {u("DZSN.DAT")}},
        {"the list of the export's checksums", {u("AUSZUG.SUM")}},
        {"the pupils' index and their remark lines", {u("DZSN.PNT"), u("BEMPERS.DAT")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Auszug a;
        ASSERT_TRUE(a.bereit()) << a.d.dialoge->lastMessage().text.toStdString();
        QString ordner;
        QStringList weg;
        a.dialoge.tun = [&] {
            ordner = a.lauf();
            for (const QString& m : f.muster) {
                const QStringList n = QDir(ordner).entryList({m}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
                if (!n.isEmpty() && QFile::remove(ordner + n.first()))
                    weg << n.first();
            }
        };
        EXPECT_FALSE(KlasseAusgeben(a.d.g, 1, a.archiv, {}));
        ASSERT_FALSE(ordner.isEmpty());
        ASSERT_EQ(weg.size(), f.muster.size());
        weg.sort();
        EXPECT_EQ(a.dialoge.lastMessage().text,
                  u("Im Arbeitsordner %1 fehlen Dateien, die für die Klasse geschrieben wurden:\r\n")
                          .arg(QDir::toNativeSeparators(ordner))
                      + weg.join(u("\r\n")) + u("\r\nDie Klasse wurde nicht ausgegeben."));
        for (const MessageRequest& m : a.dialoge.messages())
            EXPECT_FALSE(m.text.startsWith(u("Zeugnisdaten wurden"))) << m.text.toStdString();
        EXPECT_EQ(inhalt(a.archiv), a.vorher);
        EXPECT_EQ(QDir(a.stick).entryList(QDir::Files | QDir::Hidden), QStringList{u("Klasse.zip")});
    }
}

// The run's folder swapped for an empty one of another's before the files are looked for: the
// export names the folder that is no longer the one it made, not the files the other one lacks,
// and packs nothing.
TEST(AuszugLaufordner, EinVorDemPackenVertauschterLaufordnerWirdAlsVertauschtGenannt)
{
    Auszug a;
    ASSERT_TRUE(a.bereit()) << a.d.dialoge->lastMessage().text.toStdString();
    int gepackt = 0;
    TransportUmgebung umgebung;
    umgebung.fortschritt = [&](ZipArchiv&) { ++gepackt; };
    QString ordner;
    a.dialoge.tun = [&] {
        ordner = a.lauf();
        ASSERT_FALSE(ordner.isEmpty());
        ASSERT_TRUE(QDir().rename(QDir::cleanPath(ordner), QDir::cleanPath(ordner) + u(".weg")));
        ASSERT_TRUE(QDir().mkdir(ordner));
    };
    EXPECT_FALSE(KlasseAusgeben(a.d.g, 1, a.archiv, umgebung));
    ASSERT_FALSE(ordner.isEmpty());
    EXPECT_EQ(gepackt, 0);
    const QString text = a.dialoge.lastMessage().text;
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(QDir::cleanPath(ordner)))
                && text.endsWith(u("Die Klasse wurde nicht ausgegeben.")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(u("fehlen Dateien"))) << text.toStdString();
    EXPECT_EQ(inhalt(a.archiv), a.vorher);
}

// Your own folder, missing, is made for the export and written through as made: another folder
// put at its name once it is made, before anything opens that name again, gets nothing of the
// class, and the export is refused naming the folder.
TEST(AuszugLaufordner, InDenGemachtenEigenenOrdnerNieInEinenAnSeinenNamenGestellten)
{
    const velto::test::Heimordner heim;
    velto::testing::DemoUmgebung d{DemoDatensaetze().first().ordner};
    ASSERT_TRUE(d.bereit) << d.dialoge->lastMessage().text.toStdString();
    ScriptedVolumesGuard medien;
    medien.list = {};
    const QString eigen = heim.pfad() + u("/Zeugnisse");
    ASSERT_FALSE(QFileInfo::exists(eigen));
    bool getauscht = false;
    velto::testing::vorJederOeffnung([&](const char* pfad, int) {
        if (getauscht || QDir::cleanPath(QFile::decodeName(pfad)) != eigen || !QFileInfo(eigen).isDir())
            return;
        getauscht = QDir().rename(eigen, eigen + u(".gemacht")) && QDir().mkdir(eigen);
    });
    const bool ausgegeben = KlasseAusgeben(d.g, 1, eigen + u("/Klasse.zip"), {});
    velto::testing::vorJederOeffnung({});
    ASSERT_TRUE(getauscht);
    EXPECT_FALSE(ausgegeben);
    const QString text = d.dialoge->lastMessage().text;
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(eigen)) && text.endsWith(u("Die Klasse wurde nicht ausgegeben.")))
        << text.toStdString();
    EXPECT_EQ(QDir(eigen).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}
