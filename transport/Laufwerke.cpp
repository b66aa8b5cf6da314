/*
 * Works out where the data transport reads and writes: a remembered mount point whose volume is
 * ready, else the first ready removable volume, else the user's own report folder.
 * TransportOrtFuer builds on SLwUFixed, and ImEigenenOrdner decides which way LWBereit goes: it
 * makes a missing own folder, or asks again and again for a medium until it can be read or the
 * user cancels. Callers that pass `offen` get back the folder as it was opened, so their writes
 * land in what was checked.
 */
#include "transport/Laufwerke.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "platform/volumes/Volumes.h"
#include "records/Dateinamen.h"
#include "records/dienste/Pfade.h"

#include <QDir>
#include <QFileInfo>

namespace velto {

QString SLwUFixed(const QString& transportLW)
{
    // Trimming lets the single blank that stands for no remembered medium count as empty, so the
    // search falls through to the first removable volume.
    const QString gemerkt = transportLW.trimmed();
    if (!gemerkt.isEmpty()) {
        const std::optional<Volume> v = volumeAt(gemerkt);
        // A remembered mount point whose volume is gone, not ready or not a folder is passed over
        // without asking for it.
        if (v && v->ready && QFileInfo(v->rootPath).isDir())
            return v->rootPath;
    }
    if (const std::optional<Volume> v = firstVolume(VolumeType::Removable, true))
        return v->rootPath;
    return QString();
}

TransportOrt TransportOrtFuer(const QString& transportLW)
{
    const QString lw = SLwUFixed(transportLW);
    if (!lw.isEmpty())
        return {lw, false};
    return {EigenerZeugnisOrdner(), true};
}

QString OhneMediumHinweis()
{
    return QStringLiteral("Es ist kein Wechseldatenträger eingelegt: statt dessen wird der Ordner ")
           + QDir::cleanPath(EigenerZeugnisOrdner()) + QStringLiteral(" auf diesem Computer verwendet.");
}

bool ImEigenenOrdner(const QString& pfad)
{
    const QString eigen = QDir::cleanPath(EigenerZeugnisOrdner());
    const QString p = QDir::cleanPath(QFileInfo(pfad).absoluteFilePath());
    // The trailing slash keeps a sibling such as "~/Zeugnisse2" out, while "~/Zeugnisse/5a" counts
    // as inside.
    return p == eigen || p.startsWith(eigen + QLatin1Char('/'));
}

namespace {
bool lesbar(const QString& laufwerk)
{
    if (laufwerk.isEmpty())
        return false;
    // A known volume that is not ready counts as unreadable even though its mount folder still
    // exists.
    if (const std::optional<Volume> v = volumeAt(laufwerk); v && !v->ready)
        return false;
    return QFileInfo(laufwerk).isDir() && QFileInfo(laufwerk).isReadable();
}
} // namespace

bool LWBereit(const QString& laufwerk, OffenerOrdner* offen)
{
    // Your own folder stands in for a medium and is made when it is missing; one that cannot
    // be made is named with why, never asked for as a medium to insert. The folder made is
    // handed on as made.
    if (!laufwerk.isEmpty() && ImEigenenOrdner(laufwerk) && !QFileInfo(laufwerk).isDir()) {
        QString fehler;
        OffenerOrdner gemacht = OrdnerOeffnenOderAnlegen(laufwerk, &fehler);
        if (!gemacht) {
            msgBox(fehler, QStringLiteral("Datensicherung"), MsgIcon::Critical);
            return false;
        }
        if (offen)
            *offen = std::move(gemacht);
        return true;
    }
    while (!lesbar(laufwerk)) {
        if (msgBox(QStringLiteral("Legen Sie einen Datenträger in ") + laufwerk + QStringLiteral(" ein!"),
                   QStringLiteral("Datensicherung"), MsgIcon::None, MsgButtons::OkCancel)
            != MsgAnswer::Ok)
            return false;
    }
    if (!offen)
        return true;
    *offen = OffenerOrdner::oeffnen(laufwerk);
    // Opening can still fail after the readability check passed; the reason is shown and false
    // returned.
    if (!*offen)
        msgBox(offen->fehler(), QStringLiteral("Datensicherung"), MsgIcon::Critical);
    return bool(*offen);
}

QString LaufwerkVon(const QString& pfad)
{
    const QString abs = QFileInfo(pfad).absoluteFilePath();
    if (const std::optional<Volume> v = volumeOf(abs); v && v->type == VolumeType::Removable)
        return v->rootPath;
    // A path on no removable volume yields its own folder, ending in "/".
    return MitSchraegstrich(QFileInfo(abs).absolutePath());
}

} // namespace velto
