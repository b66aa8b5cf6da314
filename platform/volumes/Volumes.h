#pragma once
// Mounted media: which volumes there are, their kind (removable, fixed, network),
// whether they are ready, their free space, and whether a folder can be written.
// Where Windows speaks of a drive letter, a volume here is named by its mount point.
//
// Tests install their own list (ScriptedVolumesGuard), usually of temporary folders
// standing in for sticks and disks.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace velto {

enum class VolumeType { Removable, Fixed, Network };

struct Volume {
    QString rootPath;      // mount point, ending in "/"
    QString name;          // label or mount point, for display
    VolumeType type = VolumeType::Fixed;
    bool ready = true;     // mounted and readable
    bool readOnly = false; // mounted read-only
    qint64 bytesFree = -1; // available to the user; -1 when unknown
    qint64 bytesTotal = -1;
};

// The volumes in the order of their mount points.
QList<Volume> volumes();

// The volume holding path (the one with the longest mount point that contains it).
std::optional<Volume> volumeOf(const QString& path);

// The first volume of the kind, optionally only among the ready ones.
std::optional<Volume> firstVolume(VolumeType type, bool readyOnly);

// The volume mounted at rootPath (with or without the trailing "/"), if any.
std::optional<Volume> volumeAt(const QString& rootPath);

// True when a medium is mounted at rootPath and can be read.
bool volumeReady(const QString& rootPath);

// True when nothing can be written into folder: its volume is mounted read-only or a
// test file cannot be created there. A missing folder is judged by its nearest
// existing parent.
bool isWriteProtected(const QString& folder);

// How a mounted file system is classed; std::nullopt for pseudo file systems that are
// no medium (proc, tmpfs, snap images, ...). sysfsBlockPath is the canonical /sys path
// of the block device, empty when it has none.
std::optional<VolumeType> classifyVolume(const QString& rootPath, const QByteArray& device,
                                         const QByteArray& fileSystemType, const QString& sysfsBlockPath,
                                         bool sysfsRemovable);

using VolumeProvider = std::function<QList<Volume>()>;
// Replaces the system's volume list (an empty provider restores it); returns the one
// installed before.
VolumeProvider setVolumeProvider(VolumeProvider provider);

// Installs a fixed list of volumes for its lifetime (tests); change `list` at will.
class ScriptedVolumesGuard {
public:
    ScriptedVolumesGuard();
    ~ScriptedVolumesGuard();
    ScriptedVolumesGuard(const ScriptedVolumesGuard&) = delete;
    ScriptedVolumesGuard& operator=(const ScriptedVolumesGuard&) = delete;
    QList<Volume> list;

private:
    VolumeProvider m_previous;
};

} // namespace velto
