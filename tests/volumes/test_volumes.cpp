#include "journal/FesteNamen.h"
#include "platform/journal/NeueDatei.h"
#include "platform/volumes/Volumes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velto;

TEST(Volumes, ClassifyMountedFileSystems)
{
    using T = VolumeType;
    struct Case {
        const char* root; const char* device; const char* fs; const char* sys; bool removable;
        std::optional<T> expected;
    };
    const Case cases[] = {
        {"/", "/dev/vda", "ext4", "/sys/devices/pci0000:00/virtio1/block/vda", false, T::Fixed},
        {"/home", "/dev/nvme0n1p3", "btrfs", "/sys/devices/pci0000:00/nvme/nvme0/nvme0n1/nvme0n1p3", false, T::Fixed},
        {"/media/lehrer/STICK", "/dev/sdb1", "vfat", "", false, T::Removable},
        {"/run/media/lehrer/STICK", "/dev/sdb1", "exfat", "", false, T::Removable},
        {"/mnt/stick", "/dev/sdc1", "vfat", "/sys/devices/pci0000:00/usb2/2-1/host3/block/sdc/sdc1", false, T::Removable},
        {"/mnt/card", "/dev/mmcblk0p1", "vfat", "/sys/devices/platform/mmc/block/mmcblk0/mmcblk0p1", true, T::Removable},
        {"/mnt/schule", "//server/zeugnisse", "cifs", "", false, T::Network},
        {"/mnt/nfs", "server:/export", "nfs4", "", false, T::Network},
        {"/", "overlay", "overlay", "", false, T::Fixed},
        {"/dev/shm", "tmpfs", "tmpfs", "", false, std::nullopt},
        {"/proc", "proc", "proc", "", false, std::nullopt},
        {"/snap/core/1", "/dev/loop3", "squashfs", "/sys/devices/virtual/block/loop3", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyVolume(c.root, c.device, c.fs, c.sys, c.removable), c.expected) << c.root << " " << c.device;
}

namespace {

Volume vol(const QString& root, VolumeType type, bool ready = true, bool readOnly = false)
{
    Volume v;
    v.rootPath = root;
    v.name = root;
    v.type = type;
    v.ready = ready;
    v.readOnly = readOnly;
    return v;
}

} // namespace

TEST(Volumes, ScriptedListLookups)
{
    ScriptedVolumesGuard guard;
    guard.list = {vol("/media/u/STICK2", VolumeType::Removable),
                  vol("/media/u/CARD", VolumeType::Removable, false),
                  vol("/", VolumeType::Fixed),
                  vol("/mnt/schule", VolumeType::Network)};

    const QList<Volume> all = volumes();
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0].rootPath, "/"); // ordered by mount point, with the trailing "/"
    EXPECT_EQ(all[1].rootPath, "/media/u/CARD/");

    // The first removable volume with or without regard to readiness.
    EXPECT_EQ(firstVolume(VolumeType::Removable, false)->rootPath, "/media/u/CARD/");
    EXPECT_EQ(firstVolume(VolumeType::Removable, true)->rootPath, "/media/u/STICK2/");
    EXPECT_EQ(firstVolume(VolumeType::Fixed, true)->rootPath, "/");
    guard.list.removeAt(2);
    EXPECT_FALSE(firstVolume(VolumeType::Fixed, false).has_value());
    guard.list.append(vol("/", VolumeType::Fixed));

    // The deepest mount point holding a path wins; a name sharing a prefix does not count.
    EXPECT_EQ(volumeOf("/media/u/STICK2/J25_1234_5a.ZIP")->rootPath, "/media/u/STICK2/");
    EXPECT_EQ(volumeOf("/media/u/STICK22/x")->rootPath, "/");
    EXPECT_EQ(volumeOf("/media/u/STICK2")->rootPath, "/media/u/STICK2/");
    EXPECT_EQ(volumeOf("/mnt/schule/../schule/5a")->rootPath, "/mnt/schule/");

    EXPECT_EQ(volumeAt("/media/u/CARD")->type, VolumeType::Removable);
    EXPECT_FALSE(volumeAt("/media/u").has_value());
    EXPECT_FALSE(volumeAt(QString()).has_value());
    EXPECT_FALSE(volumeReady("/media/u/CARD"));       // known, no medium
    EXPECT_FALSE(volumeReady("/media/u/GONE/"));      // not mounted
}

TEST(Volumes, ReadinessNeedsTheMountPoint)
{
    QTemporaryDir stick;
    ScriptedVolumesGuard guard;
    guard.list = {vol(stick.path(), VolumeType::Removable)};
    EXPECT_TRUE(volumeReady(stick.path()));
    EXPECT_TRUE(volumeReady(stick.path() + "/"));
    stick.remove(); // pulled out
    EXPECT_FALSE(volumeReady(stick.path()));
}

TEST(Volumes, WriteProtection)
{
    QTemporaryDir stick;
    ScriptedVolumesGuard guard;
    guard.list = {vol("/", VolumeType::Fixed), vol(stick.path(), VolumeType::Removable)};
    EXPECT_FALSE(isWriteProtected(stick.path()));
    EXPECT_FALSE(isWriteProtected(stick.path() + "/neu/tiefer")); // judged by the existing parent
    EXPECT_TRUE(QDir(stick.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << "the probe leaves nothing behind";

    guard.list[1].readOnly = true;
    EXPECT_TRUE(isWriteProtected(stick.path()));
    EXPECT_TRUE(isWriteProtected(stick.path() + "/sub"));
}

// The probe is a side file of this program (its name carries the program's token, and it is
// made new under the lock of its changes), so that one a killed program left is taken away by
// the next export into the folder or load of it: whatever stands at that very name refuses it.
TEST(Volumes, TheProbeIsASideFileOfTheProgram)
{
    QTemporaryDir stick;
    ScriptedVolumesGuard guard;
    guard.list = {vol("/", VolumeType::Fixed), vol(stick.path(), VolumeType::Removable)};
    const velto::test::FesteNamen fest;
    const QString probe = QDir(stick.path()).filePath(NebenDateiName(QStringLiteral("probe")));
    ASSERT_TRUE(QDir().mkdir(probe));
    EXPECT_TRUE(isWriteProtected(stick.path()));
    ASSERT_TRUE(QDir().rmdir(probe));
    EXPECT_FALSE(isWriteProtected(stick.path()));
    EXPECT_TRUE(QDir(stick.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(Volumes, GuardsRestoreTheSystemList)
{
    {
        ScriptedVolumesGuard outer;
        outer.list = {vol("/a", VolumeType::Fixed)};
        {
            ScriptedVolumesGuard inner;
            EXPECT_TRUE(volumes().isEmpty());
        }
        ASSERT_EQ(volumes().size(), 1);
    }
    // The system list always holds the volume of the temporary folder, readable.
    const auto v = volumeOf(QDir::tempPath());
    ASSERT_TRUE(v.has_value());
    EXPECT_TRUE(v->ready);
    EXPECT_GT(v->bytesTotal, 0);
    EXPECT_FALSE(isWriteProtected(QDir::tempPath()));
}
