#pragma once
// A journal left by a killed change, damaged one byte at a time: for every byte of it in turn,
// the folder as the kill left it, that byte flipped, then the load's recovery. The recovery
// must refuse the journal with nothing changed, never follow it half-way.
#include "platform/journal/Journal.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>

namespace velto::test {

using OrdnerInhalt = QMap<QString, QByteArray>;

// Every file of a folder (hidden ones too) with its content.
inline OrdnerInhalt OrdnerLesen(const QString& ordner)
{
    OrdnerInhalt m;
    for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(fi.filePath());
        m.insert(fi.fileName(), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unlesbar>"));
    }
    return m;
}

// The folder made to hold `m`; a file that holds its content already is left as it is (the
// journal of a change knows the files it created by their numbers).
inline void OrdnerSetzen(const QString& ordner, const OrdnerInhalt& m)
{
    const OrdnerInhalt jetzt = OrdnerLesen(ordner);
    for (auto it = jetzt.begin(); it != jetzt.end(); ++it)
        if (!m.contains(it.key()))
            QFile::remove(ordner + QLatin1Char('/') + it.key());
    for (auto it = m.begin(); it != m.end(); ++it) {
        if (jetzt.contains(it.key()) && jetzt.value(it.key()) == it.value())
            continue;
        QFile f(ordner + QLatin1Char('/') + it.key());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(it.value());
    }
}

// The data files of a folder: everything but the journal and the side files of a change.
inline OrdnerInhalt Datendateien(const OrdnerInhalt& m)
{
    OrdnerInhalt d;
    for (auto it = m.begin(); it != m.end(); ++it)
        if (!IstAustauschDatei(it.key()))
            d.insert(it.key(), it.value());
    return d;
}

// The journal at `pfad` damaged in its checksum (its last digit changed), so that a load refuses
// it whatever the files of its change hold; false when it could not be written.
inline bool JournalPruefsummeKippen(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray text = f.readAll();
    if (text.size() < 2)
        return false;
    text[text.size() - 2] = text.at(text.size() - 2) == 'a' ? 'b' : 'a';
    return f.seek(0) && f.write(text) == text.size();
}

// `liegen`: the folder as a kill left it, with the journal `journal`. Each flipped byte is
// refused: Abgelehnt, the folder byte for byte as it lay, a message naming the folder (never the
// journal's file name, whose token tells the user nothing).
inline void JedesByteKippen(const QString& ordner, const OrdnerInhalt& liegen, const QString& journal)
{
    const QByteArray text = liegen.value(journal);
    ASSERT_FALSE(text.isEmpty());
    for (qsizetype i = 0; i < text.size(); ++i) {
        SCOPED_TRACE(i);
        OrdnerInhalt kaputt = liegen;
        QByteArray t = text;
        t[i] = char(t[i] ^ (i % 2 ? 0x01 : 0x20));
        kaputt[journal] = t;
        OrdnerSetzen(ordner, kaputt);
        const JournalBericht b = JournalWiederherstellen(ordner);
        EXPECT_EQ(b.ergebnis, JournalBericht::Abgelehnt);
        EXPECT_EQ(OrdnerLesen(ordner), kaputt);
        const QString meldung = JournalMeldung(b, ordner);
        EXPECT_TRUE(!meldung.contains(journal) && meldung.contains(QDir::toNativeSeparators(ordner)))
            << qPrintable(meldung);
    }
}

} // namespace velto::test
