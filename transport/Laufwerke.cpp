#include "transport/Laufwerke.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/volumes/Volumes.h"
#include "records/Dateinamen.h"

#include <QDir>
#include <QFileInfo>

namespace velto {

QString SicherLW() { return MitSchraegstrich(QDir::homePath()); }

QString SLwUFixed(const QString& transportLW)
{
    const QString gemerkt = transportLW.trimmed();
    if (!gemerkt.isEmpty()) {
        const std::optional<Volume> v = volumeAt(gemerkt);
        if (v && v->ready && QFileInfo(v->rootPath).isDir())
            return v->rootPath;
    }
    if (const std::optional<Volume> v = firstVolume(VolumeType::Removable, true))
        return v->rootPath;
    return QString();
}

namespace {
bool lesbar(const QString& laufwerk)
{
    if (laufwerk.isEmpty())
        return false;
    if (const std::optional<Volume> v = volumeAt(laufwerk); v && !v->ready)
        return false;
    return QFileInfo(laufwerk).isDir() && QFileInfo(laufwerk).isReadable();
}
} // namespace

bool LWBereit(const QString& laufwerk)
{
    while (!lesbar(laufwerk)) {
        if (msgBox(QStringLiteral("Legen Sie einen Datenträger in ") + laufwerk + QStringLiteral(" ein!"),
                   QStringLiteral("Datensicherung"), MsgIcon::None, MsgButtons::OkCancel)
            != MsgAnswer::Ok)
            return false;
    }
    return true;
}

QString LaufwerkVon(const QString& pfad)
{
    const QString abs = QFileInfo(pfad).absoluteFilePath();
    if (const std::optional<Volume> v = volumeOf(abs); v && v->type == VolumeType::Removable)
        return v->rootPath;
    return MitSchraegstrich(QFileInfo(abs).absolutePath());
}

} // namespace velto
