/*
 * Lists the mounted volumes, either from QStorageInfo plus the kernel's removable flag in /sys, or
 * from a provider installed with setVolumeProvider, then ends every mount point in "/" and sorts
 * by it. volumeOf, firstVolume, volumeAt and volumeReady each ask for that list anew, so a
 * provider swapped in counts at once. classifyVolume decides per mount whether it is network,
 * removable or fixed, or is dropped. isWriteProtected combines the volume's read-only flag with a
 * real file created under the program's lock in that folder.
 */
#include "platform/volumes/Volumes.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/Sperre.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace velto {

namespace {

// Empty means the system's own list; changed only through setVolumeProvider.
VolumeProvider g_provider;

QString withSlash(QString p)
{
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

// Reads at most 4096 bytes; a missing or unreadable file counts as false, as does any first byte
// other than '1'.
bool readFlag(const QString& file)
{
    const GeleseneDatei d = GewoehnlicheDateiLesen(file, 4096);
    return d.gelesen() && d.inhalt.startsWith('1');
}

// The /sys path of a block device and whether the kernel calls its disk removable.
void sysfsInfo(const QByteArray& device, QString& sysPath, bool& removable)
{
    sysPath.clear();
    removable = false;
    if (!device.startsWith("/dev/"))
        return;
    // Links are resolved first, so a device named through a link such as a by-uuid entry ends at
    // its real node (e.g. sda1), whose file name is then looked up under /sys/class/block.
    const QString dev = QFileInfo(QFile::decodeName(device)).canonicalFilePath();
    if (dev.isEmpty())
        return;
    sysPath = QFileInfo(QStringLiteral("/sys/class/block/") + QFileInfo(dev).fileName()).canonicalFilePath();
    if (sysPath.isEmpty())
        return;
    // A partition's flag lives with its disk.
    const QString disk = QFileInfo::exists(sysPath + QStringLiteral("/partition")) ? QFileInfo(sysPath).path() : sysPath;
    removable = readFlag(disk + QStringLiteral("/removable"));
}

QList<Volume> systemVolumes()
{
    QList<Volume> out;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        QString sysPath;
        bool removable = false;
        sysfsInfo(s.device(), sysPath, removable);
        const auto type = classifyVolume(s.rootPath(), s.device(), s.fileSystemType(), sysPath, removable);
        if (!type)
            continue;
        Volume v;
        v.rootPath = withSlash(s.rootPath());
        v.name = s.displayName();
        v.type = *type;
        v.ready = s.isValid() && s.isReady();
        v.readOnly = s.isReadOnly();
        // Free and total stay -1 for a volume that is not ready, so 0 is never taken for a known
        // figure.
        v.bytesFree = v.ready ? s.bytesAvailable() : -1;
        v.bytesTotal = v.ready ? s.bytesTotal() : -1;
        out.append(v);
    }
    return out;
}

} // namespace

std::optional<VolumeType> classifyVolume(const QString& rootPath, const QByteArray& device,
                                         const QByteArray& fileSystemType, const QString& sysfsBlockPath,
                                         bool sysfsRemovable)
{
    // Matched exactly against the lowercased type; a FUSE type not listed falls through to the
    // rules below.
    static const QByteArray network[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "9p",
                                         "ceph", "glusterfs", "fuse.sshfs", "fuse.davfs", "davfs",
                                         "fuse.glusterfs", "fuse.gvfsd-fuse"};
    const QByteArray fs = fileSystemType.toLower();
    for (const QByteArray& n : network)
        if (fs == n)
            return VolumeType::Network;
    // Checked before the device, so anything mounted below these folders is removable whatever
    // backs it, a loop image included.
    if (rootPath.startsWith(QLatin1String("/media/")) || rootPath.startsWith(QLatin1String("/run/media/")))
        return VolumeType::Removable;
    if (device.startsWith("/dev/")) {
        if (fs == "squashfs" || device.startsWith("/dev/loop"))
            return std::nullopt; // packaged images, no medium of the user
        // E.g. /dev/sdb1 whose flag is 0 but whose /sys path runs through a usb node is Removable;
        // without either it is Fixed.
        if (sysfsRemovable || sysfsBlockPath.contains(QLatin1String("/usb")))
            return VolumeType::Removable;
        return VolumeType::Fixed;
    }
    // Without a /dev device only the root mount is kept; tmpfs, proc and the like elsewhere give
    // nullopt.
    if (rootPath == QLatin1String("/"))
        return VolumeType::Fixed; // a container's root, whatever backs it
    return std::nullopt;
}

QList<Volume> volumes()
{
    // Provider lists are normalized too, so a test may give mount points without the slash.
    QList<Volume> list = g_provider ? g_provider() : systemVolumes();
    for (Volume& v : list)
        v.rootPath = withSlash(v.rootPath);
    // Equal mount points keep the provider's order; firstVolume thus returns the lowest mount
    // point of its kind.
    std::stable_sort(list.begin(), list.end(),
                     [](const Volume& a, const Volume& b) { return a.rootPath < b.rootPath; });
    return list;
}

std::optional<Volume> volumeOf(const QString& path)
{
    // The trailing slash keeps prefix matches to whole path parts: "/media/usb/" does not match
    // "/media/usb2/x/".
    const QString p = withSlash(QDir::cleanPath(QDir(path).absolutePath()));
    std::optional<Volume> best;
    for (const Volume& v : volumes())
        if (p.startsWith(v.rootPath) && (!best || v.rootPath.size() > best->rootPath.size()))
            best = v;
    return best;
}

std::optional<Volume> firstVolume(VolumeType type, bool readyOnly)
{
    for (const Volume& v : volumes())
        if (v.type == type && (v.ready || !readyOnly))
            return v;
    return std::nullopt;
}

std::optional<Volume> volumeAt(const QString& rootPath)
{
    if (rootPath.isEmpty())
        return std::nullopt;
    // cleanPath drops a trailing slash and withSlash adds one back, so both spellings of a mount
    // point match.
    const QString root = withSlash(QDir::cleanPath(rootPath));
    for (const Volume& v : volumes())
        if (v.rootPath == root)
            return v;
    return std::nullopt;
}

bool volumeReady(const QString& rootPath)
{
    const auto v = volumeAt(rootPath);
    return v && v->ready && QFileInfo(v->rootPath).isDir();
}

bool isWriteProtected(const QString& folder)
{
    QString dir = QDir::cleanPath(QDir(folder).absolutePath());
    // Climbs to the nearest existing folder; reaching a path that is its own parent without
    // finding one counts as write-protected.
    while (!QFileInfo(dir).isDir()) {
        const QString parent = QFileInfo(dir).path();
        if (parent == dir)
            return true;
        dir = parent;
    }
    if (const auto v = volumeOf(dir); v && v->readOnly)
        return true;
    // Asking the medium itself catches what flags do not tell (a locked card, a full
    // or unwritable folder). The probe is a side file of this program, made under the lock of
    // its changes in that folder: a program killed while it stands leaves nothing that the next
    // export into the folder or load of it does not take away once that lock is free.
    const OffenerOrdner ordner = OffenerOrdner::oeffnen(dir);
    const JournalSperre sperre(ordner);
    const QString probe = NeueDateiAnlegen(ordner, QStringLiteral("probe"));
    // An empty name means no file could be made there.
    if (probe.isEmpty())
        return true;
    // Removed while the lock is still held.
    QFile::remove(probe);
    return false;
}

VolumeProvider setVolumeProvider(VolumeProvider provider)
{
    std::swap(g_provider, provider);
    return provider;
}

ScriptedVolumesGuard::ScriptedVolumesGuard()
    : m_previous(setVolumeProvider([this] { return list; }))
{
}

ScriptedVolumesGuard::~ScriptedVolumesGuard()
{
    setVolumeProvider(std::move(m_previous));
}

} // namespace velto
