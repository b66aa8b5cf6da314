#pragma once
// A pupil's remark files and a small card of remark cells, for the remark and output tests
// that work on a render context without a data set: class 7/2, Beispiel at list position 12,
// annual report.
#include "GuiUmgebung.h"
#include "records/VlGlobal.h"
#include "render/ZeugnisBemerkungen.h"
#include "platform/richtext/DocumentFiles.h"
#include "reporttext/Bemerkungsdateien.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velto::testing {

inline QString u8(const char* s) { return QString::fromUtf8(s); }

// A card: a first paragraph, one table row with the given cells, then the paragraphs after.
inline void karteMitZellen(richtext::Document& d, const QStringList& zellen, const QStringList& danach = {})
{
    richtext::TextFlow& f = d.body();
    f.setText(u8("Zeugnis\n") + danach.join(u8("\n")));
    f.insertTable(8, 1, int(zellen.size()), 9000);
    for (int c = 1; c <= zellen.size(); ++c)
        f.setCellText(1, 1, c, zellen[c - 1]);
}

class BemerkFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        g.DatPfad = dir.path() + u8("/");
        g.AktKlasse.setText(KlassenSatz::K_NAME, u8("7/2"));
        g.AktSchueler.setText(SchuelerSatz::FAMILIENNAME, u8("Beispiel"));
        k.druckPos = 12;
        k.teile[1] = u8("J");
        k.bemerkungsdateien = g.DatPfad + BemerkungsdateiAnfang(u8("J"), u8("7/2"), 12, u8("Beispiel"));
    }
    // Writes remark file `index` of the pupil with the text (one paragraph per line).
    void datei(int index, const QString& text)
    {
        richtext::Document d;
        d.body().setText(text);
        ASSERT_TRUE(DateiSpeichern(d, render::Bemerkungsdatei(k, index), richtext::FormatRtf).ok);
    }
    // The text of remark file `index`, "<keine Datei>" when there is none.
    QString gelesen(int index)
    {
        if (!QFile::exists(render::Bemerkungsdatei(k, index)))
            return u8("<keine Datei>");
        richtext::Document d;
        EXPECT_TRUE(DateiLaden(d, render::Bemerkungsdatei(k, index)).ok);
        return d.body().text();
    }
    void karte(const QStringList& zellen, const QStringList& danach = {})
    {
        karteMitZellen(dok.dokument(), zellen, danach);
    }
    QString zelle(int t, int r, int c) { return dok.dokument().body().cellText(t, r, c); }
    void zelleSetzen(int c, const QString& text) { dok.dokument().body().setCellText(1, 1, c, text); }

    QTemporaryDir dir;
    VlGlobal g;
    render::SpeicherDokument dok;
    render::ZeugnisKontext k{g, dok};
    qint16 abbruch = 0;
};

} // namespace velto::testing
