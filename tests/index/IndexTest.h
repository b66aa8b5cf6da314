/*
 * Extends DatenOrdnerTest with three kinds of helpers: encoding and inspecting Zeigerliste slots,
 * writing and reading whole files of fixed-length records, and building sample pupil, word and
 * module records. A test typically builds records with the factories, writes them with
 * writeRecords, runs the index code, then checks the result with readRecord, recordCount or
 * slotsOf.
 */
#pragma once
// A small data set on disk for the index tests (DatenOrdnerTest), with helpers to write and
// read pointer indexes and records byte for byte.
#include "../common/DatenOrdnerTest.h"
#include "records/Dateien.h"
#include "records/Saetze.h"
#include "records/Texte.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace velto::test {

class IndexTest : public DatenOrdnerTest {
protected:
    static bool exists(const QString& path) { return QFile::exists(path); }

    // Slots as the .PNT file holds them: signed 16-bit, low byte first.
    static QByteArray pnt(const std::vector<int>& sl)
    {
        QByteArray b;
        for (int v : sl)
            b += IntZuBytes(v);
        return b;
    }
    using DatenOrdnerTest::slotsOf;
    // The in-memory slots 1..Max.
    static std::vector<int> slotsOf(const Zeigerliste& L)
    {
        std::vector<int> out;
        // Slots are 1-based up to Max, so Index[0] is never reported.
        for (int i = 1; i <= L.Max; ++i)
            out.push_back(L.slot(i));
        return out;
    }
    // Max becomes the vector's size while Anzahl is set separately, so tests can make the two
    // differ; {4,0,7} with anzahl 2 gives Index[1..3] = 4,0,7, Max 3, Anzahl 2.
    void setList(Zeigerliste& L, const std::vector<int>& sl, int anzahl)
    {
        L.leeren();
        L.platzFuer(int(sl.size()));
        for (size_t i = 0; i < sl.size(); ++i)
            L.Index[i + 1] = qint16(sl[i]);
        // Both counts and every slot are narrowed to qint16, so values must fit signed 16 bits.
        L.Max = qint16(sl.size());
        L.Anzahl = qint16(anzahl);
    }

    // Writes the records as the whole file, record 1 first.
    template <class R>
    static void writeRecords(const QString& path, const std::vector<R>& records)
    {
        QByteArray b;
        for (const R& r : records)
            b += r.roh();
        writeBytes(path, b);
    }
    template <class R>
    static R readRecord(const QString& path, int n)
    {
        SatzDatei f;
        R r;
        // If the file cannot be opened, the default-constructed record comes back, and the read
        // result is not checked either.
        if (f.oeffnen(path, R::Laenge, true))
            f.lesen(n, r);
        return r;
    }
    template <class R>
    static qint64 recordCount(const QString& path)
    {
        // Integer division drops a trailing partial record: 2.5 records' worth of bytes counts as
        // 2.
        return bytes(path).size() / R::Laenge;
    }

    static SchuelerSatz pupil(const QString& familienname, const QString& rufname, const QString& klasse = QStringLiteral("5a"))
    {
        SchuelerSatz s;
        s.setText(SchuelerSatz::SATZSTATUS, QStringLiteral(" "));
        s.setText(SchuelerSatz::FAMILIENNAME, familienname);
        s.setText(SchuelerSatz::RUFNAME, rufname);
        s.setText(SchuelerSatz::KLASSE, klasse);
        return s;
    }
    static TrennSatz word(const QString& w, QChar status = QLatin1Char(' '))
    {
        TrennSatz t;
        t.setText(TrennSatz::TR_STATUS, QString(status));
        t.setText(TrennSatz::TR_WORT, w);
        // The break pattern starts as the bare word, with no hyphens in it.
        t.setText(TrennSatz::TR_TRENNUNG, w);
        return t;
    }
    static BemerkSatz module(const QString& key, const QString& gruppe)
    {
        BemerkSatz b;
        b.setText(BemerkSatz::BEM_STATUS, QStringLiteral(" "));
        b.setText(BemerkSatz::BEM_SCHLUESSEL, key);
        b.setText(BemerkSatz::BEM_GRUPPE, gruppe);
        // The text depends on the key, so key "M1" gives "Text M1" and records with different keys
        // stay distinguishable.
        b.setText(BemerkSatz::BEM_MAENNLICH1, QStringLiteral("Text ") + key);
        return b;
    }
};

} // namespace velto::test
