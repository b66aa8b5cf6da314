#pragma once
// A file's bytes and a folder's state, byte for byte: what the transport tests compare before
// and after a step that must change nothing (or only what it names).
#include "records/dienste/Mehrplatz.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

namespace velto::test {

// The file's bytes, empty when it cannot be read.
inline QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below a folder, subfolders and hidden files included, by its path relative to the
// folder, with its bytes (the bookkeeping files of the multi-user operation left out).
inline QMap<QString, QByteArray> stand(const QString& ordner)
{
    QMap<QString, QByteArray> m;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (!IstVerwaltungsdatei(QFileInfo(p).fileName()))
            m.insert(QDir(ordner).relativeFilePath(p), lesen(p));
    }
    return m;
}

} // namespace velto::test
