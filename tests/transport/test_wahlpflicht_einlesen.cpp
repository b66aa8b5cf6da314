// The fourth compulsory-elective row and the two reading flags of Mittelschule pupils, read back
// after both sides changed them, and the cards the class run makes of the merged records. Class
// 9a of the demo set goes to its teacher through the network folder with its branch subject
// "Werken/Textiles Gestalten" graded 3 in the fourth row (the code whole in the course field,
// its first letter in the row beside the flags). The teacher and the coordinator each change a
// pupil's row or flags as their windows write them; the read-back asks one question where both
// changed a field to different values, naming both sides' subject and grade (or flag), and the
// answer gives the whole field. The merged record and the printed card show each field as one
// side gave it: never a grade beside the other side's subject, never both flags.
#include "../render/GuiUmgebung.h"
#include "../render/Vorlagenordner.h"
#include "common/KartenLauf.h"
#include "entry/DemoUmgebung.h"
#include "platform/printer/RecordingPrinter.h"
#include "records/Dateien.h"
#include "records/Dateinamen.h"
#include "records/Saetze.h"
#include "records/Wahlpflichtzeilen.h"
#include "records/dienste/Klassen.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

using namespace velto;

namespace {

using S = SchuelerSatz;

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

// A card's text as a reader of its PDF sees it, line by line as laid out.
QStringList pdfZeilen(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList zeilen;
    for (const QString& z : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        zeilen << z.simplified();
    return zeilen;
}

// The pupil of a data set's pupil file with that call name, changed and written back.
bool aendern(const QString& dzsn, const QString& rufname, const std::function<void(S&)>& tun)
{
    SatzDatei d;
    if (!d.oeffnen(dzsn, S::Laenge))
        return false;
    for (qint64 n = 1; n <= d.anzahl(); ++n) {
        S s;
        if (d.lesen(n, s) && s.text(S::RUFNAME).trimmed() == rufname && s.text(S::KLASSE).trimmed() == QLatin1String("9a")) {
            tun(s);
            return d.schreiben(n, s);
        }
    }
    return false;
}
S lesen(const QString& dzsn, const QString& rufname)
{
    S gefunden;
    aendern(dzsn, rufname, [&](S& s) { gefunden = s; });
    return gefunden;
}

// A Mittelschule, whose course field names the fourth row.
const WpflSchule Mittelschule(QStringLiteral("VS"));

// What a side's window writes: the fourth row's subject and grade as the entry window saves
// them (the code whole in the course field, its first letter beside the flags), its grade alone,
// or the pupil editor's two flag boxes (one ticked unticks the other; 0: neither).
using Schritt = std::function<void(S&)>;
Schritt viertes(const char* code, char note)
{
    return [=](S& s) {
        QString sechzehn = s.zeugnisdaten(S::Z_NOTEN_WPFL);
        sechzehn.replace(12, 3, WpflViertesSchreiben(sechzehn.mid(12, 3), QLatin1String(code)));
        sechzehn[15] = QLatin1Char(note);
        s.setZeugnisdaten(S::Z_NOTEN_WPFL, sechzehn);
        s.setText(S::WAHLPFLICHTF4, QLatin1String(code));
    };
}
Schritt note(char n) { return [=](S& s) { s.setZeugnisdaten(S::Z_NOTEN_WPFL, s.zeugnisdaten(S::Z_NOTEN_WPFL).left(15) + QLatin1Char(n)); }; }
Schritt kennzeichen(char welches)
{
    return [=](S& s) {
        WpflKennzeichenSetzen(s, S::Z_LEGASTHENIE, welches == 'L', Mittelschule);
        WpflKennzeichenSetzen(s, S::Z_LRS, welches == 'R', Mittelschule);
    };
}

// The fourth row and the flags as the pupil's window shows them: "WTG 3 L".
QString gezeigt(const S& s)
{
    const WpflViertes v = WpflViertesGelesen(s.zeugnisdaten(S::Z_NOTEN_WPFL), WpflKurs(s.text(S::WAHLPFLICHTF4)));
    const bool l = s.zeugnisdaten(S::Z_LEGASTHENIE) == QLatin1String("1");
    const bool r = s.zeugnisdaten(S::Z_LRS) == QLatin1String("1");
    return v.code + QLatin1Char(' ') + v.note + QLatin1Char(' ') + (l && r ? "LR" : l ? "L" : r ? "R" : "-");
}

struct Fall {
    const char* was;
    Schritt lehrer, zentrale;
    const char* frage;   // the question's line naming the field; empty: no question
    MsgAnswer antwort;   // Yes: the teacher's version, No: the centre's
    const char* danach;  // the merged record's fourth row and flags
};

void PrintTo(const QList<Fall>& f, std::ostream* os) { *os << f.size() << " cases"; }

class WahlpflichtEinlesen : public ::testing::TestWithParam<QList<Fall>> {};

const QString Zeilen = QString::fromUtf8("Noten der Wahlpflichtfächer: ");

// The grade words of the cards, by grade character.
QString notenwort(QChar n)
{
    static const char* const worte[] = {"sehr gut", "gut", "befriedigend", "ausreichend", "mangelhaft", "ungenügend"};
    return QString::fromUtf8(worte[n.digitValue() - 1]);
}

} // namespace

TEST_P(WahlpflichtEinlesen, EachFieldComesWholeFromOneSide)
{
    const QList<Fall> faelle = GetParam();
    const QStringList rufnamen = {"Anna", "Otto", "Noah", "Max"};
    ASSERT_LE(faelle.size(), rufnamen.size());
    velto::testing::DemoUmgebung d(QStringLiteral("Demodaten"));
    ASSERT_TRUE(d.bereit) << d.dialoge->lastMessage().text.toStdString();
    VlGlobal& g = d.g;
    ASSERT_NO_FATAL_FAILURE(velto::testing::vorlagenKopieren(g));
    int pos = 0;
    for (int i = 1; i <= g.KlVerzAnzahl; ++i)
        if (g.KlVerzName[i].trimmed() == QLatin1String("9a"))
            pos = i;
    ASSERT_GT(pos, 0);
    // Every pupil of the class goes out with the branch subject WTG graded 3 and no flag.
    for (const QString& r : rufnamen)
        ASSERT_TRUE(aendern(d.dzsn(), r, [](S& s) {
            s.setZeugnisdaten(S::Z_NOTEN_WPFL, QString(12, QLatin1Char(' ')) + QStringLiteral("W003"));
            s.setText(S::WAHLPFLICHTF4, QStringLiteral("WTG"));
        }));

    const QString netz = d.tmp.filePath(QStringLiteral("netz/")) + SicherName(QStringLiteral("9a")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(netz));
    ASSERT_TRUE(KlasseVerteilen(g, pos, netz, {})) << d.dialoge->lastMessage().text.toStdString();
    const QString netzDzsn = DateiPfad(netz + QStringLiteral("DZSN.DAT"));
    QMap<QString, QString> zentral, lehrer;
    for (int k = 0; k < faelle.size(); ++k) {
        ASSERT_TRUE(aendern(netzDzsn, rufnamen[k], faelle[k].lehrer));
        ASSERT_TRUE(aendern(d.dzsn(), rufnamen[k], faelle[k].zentrale));
        zentral.insert(rufnamen[k], gezeigt(lesen(d.dzsn(), rufnamen[k])));
        lehrer.insert(rufnamen[k], gezeigt(lesen(netzDzsn, rufnamen[k])));
    }

    d.dialoge->clear();
    for (const Fall& f : faelle)
        if (*f.frage)
            d.dialoge->answerMessage(f.antwort);
    ASSERT_TRUE(KlassenOrdnerEinlesen(g, netz)) << d.dialoge->lastMessage().text.toStdString();
    QStringList fragen;
    for (const MessageRequest& m : d.dialoge->messages())
        if (m.icon == MsgIcon::Question)
            fragen << m.text;
    const QString schluss = d.dialoge->lastMessage().text;

    RecordingPrinterGuard drucker; // the run's closing steps end the printer's job
    qint16 abbruch = 0;
    test::PdfKlassenlauf(g, {pos}, abbruch);
    EXPECT_EQ(abbruch, 0);
    EXPECT_FALSE(QFile::exists(DateiPfad(g.DatPfad + QStringLiteral("Zeugnisdokument_nicht_erstellt.txt"))))
        << "a card was refused";
    const QDir karten(g.DatPfad + QStringLiteral("Zeugnisdokument_") + SicherName(QStringLiteral("9a")));
    const QStringList pdfs = karten.entryList({QStringLiteral("*.pdf")}, QDir::Files);

    int frage = 0;
    for (int k = 0; k < faelle.size(); ++k) {
        const Fall& f = faelle[k];
        const QString rufname = rufnamen[k];
        SCOPED_TRACE(f.was);
        const S s = lesen(d.dzsn(), rufname);
        const QString name = s.text(S::FAMILIENNAME).trimmed();
        if (*f.frage) {
            ASSERT_LT(frage, fragen.size());
            const QString& text = fragen[frage++];
            EXPECT_TRUE(text.contains(name + QStringLiteral(", ") + rufname)) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("\r\n") + QString::fromUtf8(f.frage) + QStringLiteral("\r\n")))
                << text.toStdString();
        }
        // The merged record: each field as one side has it.
        const QString m = gezeigt(s);
        EXPECT_EQ(m, QString::fromUtf8(f.danach));
        EXPECT_TRUE(m.section(' ', 0, 1) == zentral[rufname].section(' ', 0, 1)
                    || m.section(' ', 0, 1) == lehrer[rufname].section(' ', 0, 1));
        EXPECT_FALSE(m.endsWith(QStringLiteral("LR")));
        // The card prints the row's subject with its grade on its line, and the flag's sentence.
        QStringList seine;
        // The cards are named by kind, class, place in the class and family name.
        for (const QString& pdf : pdfs)
            if (pdf.contains(QStringLiteral("_9a_%1_").arg(k + 1) + name))
                seine << pdf;
        ASSERT_EQ(seine.size(), 1) << pdfs.join(' ').toStdString();
        const QStringList zeilen = pdfZeilen(karten.filePath(seine.first()));
        const WpflViertes v = WpflViertesGelesen(s.zeugnisdaten(S::Z_NOTEN_WPFL), WpflKurs(s.text(S::WAHLPFLICHTF4)));
        QString fach;
        for (const auto& [code, n] : {std::pair{"WTG", "Werken/Textiles Gestalten"}, std::pair{"INF", "Informatik"},
                                      std::pair{"F", "Französisch"}})
            if (v.code == QLatin1String(code))
                fach = QString::fromUtf8(n);
        ASSERT_FALSE(fach.isEmpty()) << v.code.toStdString();
        bool aufZeile = false;
        for (const QString& z : zeilen)
            aufZeile = aufZeile || (z.contains(fach) && z.contains(notenwort(v.note.at(0))));
        EXPECT_TRUE(aufZeile) << zeilen.join('\n').toStdString();
        for (const char* ander : {"Werken/Textiles Gestalten", "Informatik", "Französisch"})
            if (QString::fromUtf8(ander) != fach)
                EXPECT_FALSE(zeilen.join(' ').contains(QString::fromUtf8(ander))) << ander;
        const QString text = zeilen.join(' ').simplified();
        EXPECT_EQ(text.contains(QStringLiteral("Die Rechtschreibleistungen wurden nicht bewertet.")), m.endsWith('L'));
        EXPECT_EQ(text.contains(QStringLiteral("Die Leistungen im Lesen und Rechtschreiben wurden zurückhaltend bewertet.")),
                  m.endsWith('R'));
    }
    EXPECT_EQ(frage, fragen.size()) << fragen.join("\n----\n").toStdString();
    EXPECT_FALSE(schluss.contains(QStringLiteral("vom Klassenleiter Noten der Wahlpflichtfächer; aus der Zentraldatei Noten")))
        << schluss.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Mittelschule, WahlpflichtEinlesen,
    ::testing::Values(
        QList<Fall>{
            {"grade on the laptop, subject centrally: the teacher's", note('2'), viertes("INF", '3'),
             "Noten der Wahlpflichtfächer: Zentraldatei „INF 3“, Klassenleiter „WTG 2“", MsgAnswer::Yes, "WTG 2 -"},
            {"grade on the laptop, subject centrally: the centre's", note('2'), viertes("INF", '3'),
             "Noten der Wahlpflichtfächer: Zentraldatei „INF 3“, Klassenleiter „WTG 2“", MsgAnswer::No, "INF 3 -"},
            {"subject on the laptop, grade centrally: the teacher's", viertes("F", '3'), note('4'),
             "Noten der Wahlpflichtfächer: Zentraldatei „WTG 4“, Klassenleiter „F 3“", MsgAnswer::Yes, "F 3 -"},
            {"both change the row: the centre's", viertes("INF", '1'), viertes("F", '5'),
             "Noten der Wahlpflichtfächer: Zentraldatei „F 5“, Klassenleiter „INF 1“", MsgAnswer::No, "F 5 -"}},
        QList<Fall>{
            {"dyslexia on the laptop, reading weakness centrally: the teacher's", kennzeichen('L'), kennzeichen('R'),
             "Legasthenie/LRS: Zentraldatei „LRS“, Klassenleiter „Legasthenie“", MsgAnswer::Yes, "WTG 3 L"},
            {"dyslexia on the laptop, reading weakness centrally: the centre's", kennzeichen('L'), kennzeichen('R'),
             "Legasthenie/LRS: Zentraldatei „LRS“, Klassenleiter „Legasthenie“", MsgAnswer::No, "WTG 3 R"},
            {"reading weakness on the laptop, the row's grade centrally", kennzeichen('R'), note('1'), "", MsgAnswer::Ok,
             "WTG 1 R"},
            {"the row on the laptop, dyslexia centrally", viertes("INF", '2'), kennzeichen('L'), "", MsgAnswer::Ok,
             "INF 2 L"}}),
    [](const ::testing::TestParamInfo<QList<Fall>>& i) { return i.index == 0 ? "Zeilen" : "Kennzeichen"; });
