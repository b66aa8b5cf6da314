// Every template's card as the PDF job writes it, for a generated pupil whose remark files
// hold RTF escapes (umlauts, a Unicode character, braces, a tab, bold): each remark place of
// the card prints its file whole with those characters decoded, no footnote mark stands
// without its note, no brackets are left empty, and every page keeps its margins.
#include "FesteZeilenFall.h"
#include "../lists/PdfRaender.h"
#include "reporttext/Bemerkungsdateien.h"
#include "render/ZeugnisAusgabe.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace velto;
using namespace velto::testing::festezeilen;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

// The PDF's text with white space made single.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(u("pdftotext"), {u("-enc"), u("UTF-8"), pdf, u("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QChar(0xAD)).simplified();
}

// A remark file's text: a start and an end word of its own around the escapes.
QByteArray bemerkungRtf(int feld)
{
    const QByteArray n = QByteArray::number(feld);
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Anfang" + n
           + " Gr\\'fc\\'dfe \\'e4\\'f6\\'fc \\u8364? {\\b fett} \\{Klammer\\}\\tab Tab Ende" + n + "}";
}

// What the card must show of remark file `feld`, as the PDF's text has it: the words after the
// tab may stand apart, where the text reads a column beside them first.
QStringList bemerkungText(int feld)
{
    return {u("Anfang%1 Grüße äöü € fett {Klammer}").arg(feld), u("Tab Ende%1").arg(feld)};
}

TEST(Kartenpruefung, JedeVorlageDrucktJedeBemerkungGanz)
{
    if (QStandardPaths::findExecutable(u("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext fehlt";
    ScriptedDialogsGuard dialoge;
    QSet<QString> vorlagen;
    QSet<QString> arten;
    for (const auto& [schluessel, e] : jedeFesteVorlage(false)) {
        const auto w = render::VorlagenWahl(e);
        if (vorlagen.contains(w->vorlagenname))
            continue;
        SCOPED_TRACE(schluessel.toStdString());
        const render::Vorlage& v = *tabelle().finde(w->vorlagenname);
        const KartenOrdnung o = inKartenOrdnung(v, *w, e);
        Fall fall(e, o.codes, o.namen, QString(), u("Eth"));
        ASSERT_TRUE(fall.bereit);
        VlGlobal& g = fall.g;
        g.ZeugnisTeile[8] = u("J");
        g.ZeugnisTeile[14] = u("J");
        const QString stamm = BemerkungsdateiStamm(g, 1);
        QDir().mkpath(QFileInfo(stamm).path());
        for (int i = 0; i < 16; ++i) {
            QFile datei(stamm + QString::number(i) + u(".RTF"));
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
            datei.write(bemerkungRtf(i));
        }
        render::SpeicherDokument dok;
        render::ZeugnisSchritte s = render::SchritteFuer({});
        QStringList nicht, hinweise;
        s.nichtErstellt = &nicht;
        s.hinweisSammlung = &hinweise;
        int plaetze = 0; // the remark places of the card: fields or blocks
        const auto ausgabe = s.ausgabe;
        s.ausgabe = [&](render::ZeugnisKontext& k, qint16& a) {
            plaetze = k.LetzterZellIndex;
            return ausgabe(k, a);
        };
        qint16 abbruch = 0;
        const render::ZeugnisStatus st = render::ZeugnisDrucken(g, 2, 1, abbruch, dok, s);
        ASSERT_EQ(int(st), int(render::ZeugnisStatus::Gefuellt)) << nicht.join(u(" | ")).toStdString();
        vorlagen.insert(w->vorlagenname);
        arten.insert(e.schulart + (w->dreiBemerkBloecke ? u(" Bloecke") : u(" Felder")));
        const QString pdf = render::PdfDatei(g, e.art, 1);
        const QString text = pdfText(pdf);
        ASSERT_GT(plaetze, 0);
        for (int i = 0; i < plaetze; ++i)
            for (const QString& teil : bemerkungText(i))
                EXPECT_TRUE(text.contains(teil)) << w->vorlagenname.toStdString() << " " << teil.toStdString() << ": "
                                                 << text.toStdString();
        // No footnote mark without its note and no empty brackets ("*) keine Note" is a grade).
        static const QRegularExpression stern(u("(?<![*\\S])(\\*{1,2})(?![*)\\S])"));
        for (auto it = stern.globalMatch(text); it.hasNext();) {
            const QString sterne = it.next().captured(1);
            EXPECT_TRUE(text.contains(QRegularExpression(u("(^|\\s)") + QRegularExpression::escape(sterne)
                                                         + u("\\)(?! keine Note)"))))
                << w->vorlagenname.toStdString() << ": " << sterne.toStdString() << " in " << text.toStdString();
        }
        EXPECT_FALSE(text.contains(u("()"))) << w->vorlagenname.toStdString();
        EXPECT_EQ(velto::test::RaenderVerletzt(pdf, 1.0), QString()) << w->vorlagenname.toStdString();
    }
    for (const char* a : {"GY Bloecke", "RS Bloecke", "VS Bloecke", "VS Felder", "SVS Bloecke", "SVS Felder"})
        EXPECT_TRUE(arten.contains(u(a))) << a;
}

} // namespace
