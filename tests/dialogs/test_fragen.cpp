// The program's questions and their default answers, read from the program's own sources: every
// box with a choice (Yes/No, OK/Cancel, Retry/Cancel, ...) stands in the table below with the
// default it is written with. A question whose "Ja" (or "OK") replaces or deletes what a person
// typed or chose must default to an answer that keeps it, so that Return never discards. A box
// added without a row here, or a default changed, fails this test: whoever adds a question says
// here what it discards.
#include "platform/dialogs/Dialogs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace velto;

namespace {

struct Frage {
    const char* datei;   // below the source folder
    const char* kennung; // a text that stands near the box in its source (its wording or its function)
    const char* knoepfe; // the MsgButtons value(s) as written
    const char* vorgabe; // the default position(s) as written, " | " between alternatives
    // The answers that keep what a person typed; empty: the box discards nothing typed.
    std::vector<MsgAnswer> behaelt;
    // Where a default is worked out at run time: the test that pins it.
    const char* geprueftIn = "";
};

using A = MsgAnswer;

// In each file in the order the boxes stand there.
const std::vector<Frage> kFragen = {
    // "Nein" closes the editor and drops the changes: Return saves ("Ja") or, for the warning
    // without saving, keeps the window open ("Abbrechen").
    {"editor/TxWordLogik.cpp", "SchliessMeldung", "YesNoCancel", "1 | 3", {A::Yes, A::Cancel}},
    {"editor/TxWordLogik.cpp", "OeffnenMeldung", "YesNoCancel", "1", {A::Yes, A::Cancel}},
    {"editor/ui/TxWord.cpp", "ist bereits vorhanden", "YesNo", "2", {A::No}},
    // "Ja" keeps the teacher's own text, "Nein" brings the pre-filled text back.
    {"entry/secondary/ui/ZeugnJFenster.cpp", "Wollen Sie den Text beibehalten", "YesNo", "1", {A::Yes}},
    {"entry/secondary/ui/ZeugnJFenster.cpp", "Wollen Sie den Text beibehalten", "YesNo", "1", {A::Yes}},
    {"entry/secondary/ui/ZeugnJFenster.cpp", "neu vorbesetzt", "YesNo", "2", {A::No}},
    {"entry/verbal/ui/VerbalFenster.cpp", "RuecksetzFrage", "YesNo", "2", {A::No}},
    // A refused save on a way out of a master-data window: "Ja" discards what was typed.
    {"masterdata/ui/Fenster.cpp", "verwerfen", "YesNo", "2", {A::No}},
    {"masterdata/ui/NavEditor.cpp", "VerwendungFrage", "YesNo", "2", {A::No}},
    {"platform/dialogs/Dialogs.cpp", "wirklich löschen", "OkCancel", "2", {A::Cancel}},
    {"records/DateiOeffnen.cpp", "FehlerNichtBereit", "RetryCancel", "defaultButton", {}},
    {"records/DateiOeffnen.cpp", "reason", "RetryCancel", "2", {}},
    // The ways out of a refused change: ending (the last button, the default) changes nothing.
    {"records/dienste/LadeDaten.cpp", "Danach gilt", "Ok OkCancel YesNoCancel", "int(wege.size())", {A::Ok, A::Cancel},
     "Laden.TheRefusalOffersTheWaysTheFolderHas"},
    // A settings file that stands but cannot be read: "Wiederholen" reads it again.
    {"records/dienste/FEinstellung.cpp", "kann nicht gelesen werden", "RetryCancel", "2", {}},
    // A stale entry of a program that is gone, not anything typed.
    {"records/dienste/Mehrplatz.cpp", "nicht mehr läuft", "YesNo", "sicher ? 1 : 2", {}},
    // The text file a list goes to cannot be written there: "Wiederholen" looks again.
    {"records/dienste/Zeilenausgabe.cpp", "datei->fehler()", "RetryCancel", "2", {}},
    {"records/dienste/Mehrplatz.cpp", "WarteText", "RetryCancel", "1", {}},
    {"records/dienste/Mehrplatz.cpp", "für sich allein", "RetryCancel", "2", {}},
    {"reporttext/Bausteine.cpp", "kann nicht geschrieben werden", "RetryCancel", "1", {}},
    {"shell/Sicherung.cpp", "MediumFehltText", "OkCancel", "1", {}},
    {"shell/Start.cpp", "KeinDatensatzText", "OkCancel", "1", {}},
    {"shell/Start.cpp", "KeinDatensatzText", "OkCancel", "1", {}},
    {"shell/menue/Menuebefehle.cpp", "Nur Vorschau?", "YesNoCancel", "1", {}},
    // The data set cannot be loaded again: "OK" offers another, "Abbrechen" ends the program.
    {"shell/menue/Datendateiwechsel.cpp", "Ohne Datensatz wird das Programm beendet", "OkCancel", "1", {}},
    // "OK" empties the box of a wrong password only.
    {"shell/ui/Pwort.cpp", "Falsches Paßwort!", "OkCancel", "1", {}},
    {"shell/wartung/Bausteintextdatei.cpp", "überschrieben werden", "YesNo", "2", {A::No}},
    {"transport/Klassenauszug.cpp", "neu verteilen", "YesNo", "2", {A::No}},
    // Either version replaces what the other side typed: "Abbrechen" reads nothing.
    {"transport/Klasseneinlesen.cpp", "fassungFragen", "YesNoCancel", "3", {A::Cancel}},
    {"transport/Klasseneinlesen.cpp", "Eingelesen würden die Daten", "YesNo", "2", {A::No}},
    {"transport/Klasseneinlesen.cpp", "noch einmal eingelesen", "YesNo", "2", {A::No}},
    {"transport/Laufwerke.cpp", "Legen Sie einen Datenträger", "OkCancel", "1", {}},
    {"transport/Transport.cpp", "ersetzt werden?", "YesNo", "2", {A::No}},
    {"transport/Transport.cpp", "ueberschreibenText", "OkCancel", "2", {A::Cancel}},
    {"transport/ui/OrdnerWahl.cpp", "eine Diskette ein", "OkCancel", "1", {}},
};

// The folders of the program's code; tests, tools and benchmarks ask nothing of a user.
const char* const kOrdner[] = {"app", "editor", "entry", "lists", "masterdata", "platform",
                               "records", "render", "reporttext", "shell", "transport"};

struct Fund {
    QString datei;
    int zeile = 0;
    QString umgebung; // the text around the box
    QString knoepfe;
    QString vorgabe;
};

QString normal(QString s) { return s.simplified().replace(QStringLiteral("( "), QStringLiteral("(")); }

// The default as the source writes it: the argument after the buttons of a msgBox call (none:
// 1), or the assignments to defaultButton of a MessageRequest in the rest of its function (one
// at the indentation of the buttons' line replaces 1, a deeper one is an alternative).
QString vorgabeLesen(const QString& text, qsizetype nach, qsizetype zeilenAnfang, bool zuweisung)
{
    if (!zuweisung) {
        qsizetype i = nach;
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        if (i >= text.size() || text.at(i) != QLatin1Char(','))
            return QStringLiteral("1");
        int tiefe = 0;
        qsizetype j = i + 1;
        for (; j < text.size(); ++j) {
            const QChar c = text.at(j);
            if (c == QLatin1Char('('))
                ++tiefe;
            else if (c == QLatin1Char(')') && tiefe-- == 0)
                break;
        }
        return normal(text.mid(i + 1, j - i - 1));
    }
    qsizetype einzug = 0;
    while (text.at(zeilenAnfang + einzug) == QLatin1Char(' '))
        ++einzug;
    const qsizetype ende = text.indexOf(QStringLiteral("\n}\n"), nach);
    const QString rest = text.mid(nach, ende < 0 ? -1 : ende - nach);
    static const QRegularExpression zuw(QStringLiteral("\\n( *)\\w+\\.defaultButton = ([^;]+);"));
    QStringList werte{QStringLiteral("1")};
    for (auto it = zuw.globalMatch(rest); it.hasNext();) {
        const auto m = it.next();
        if (m.capturedLength(1) <= einzug)
            werte = QStringList{normal(m.captured(2))};
        else
            werte << normal(m.captured(2));
    }
    return werte.join(QStringLiteral(" | "));
}

std::vector<Fund> fundeLesen(QStringList* direkt)
{
    const QString wurzel = QStringLiteral(VELTO_QUELLEN "/");
    static const QRegularExpression knopf(
        QStringLiteral("MsgButtons::(YesNoCancel|YesNo|OkCancel|RetryCancel|AbortRetryIgnore)\\b"));
    static const QRegularExpression nurOk(QStringLiteral("MsgButtons::Ok\\b"));
    std::vector<Fund> funde;
    for (const char* o : kOrdner) {
        QDirIterator it(wurzel + QLatin1String(o), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        QStringList dateien;
        while (it.hasNext())
            dateien << it.next();
        dateien.sort();
        for (const QString& pfad : std::as_const(dateien)) {
            const QString datei = pfad.mid(wurzel.size());
            // The dialogs themselves, and the test helpers' data sets.
            if (datei.startsWith(QLatin1String("platform/dialogs/")) && datei != QLatin1String("platform/dialogs/Dialogs.cpp"))
                continue;
            if (datei.startsWith(QLatin1String("records/testing/")))
                continue;
            QFile f(pfad);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            if (text.contains(QLatin1String("QMessageBox")) || text.contains(QLatin1String("QInputDialog")))
                *direkt << datei;
            int letzteZeile = -1;
            for (auto m = knopf.globalMatch(text); m.hasNext();) {
                const auto treffer = m.next();
                const qsizetype pos = treffer.capturedStart();
                const qsizetype zeilenAnfang = text.lastIndexOf(QLatin1Char('\n'), pos) + 1;
                const QString zeile = text.mid(zeilenAnfang, text.indexOf(QLatin1Char('\n'), pos) - zeilenAnfang);
                if (zeile.trimmed().startsWith(QLatin1String("case ")))
                    continue; // the table of the buttons' answers
                const int nr = int(text.left(pos).count(QLatin1Char('\n'))) + 1;
                // Several button sets on one line are one box that chooses among them.
                if (nr == letzteZeile) {
                    funde.back().knoepfe += QLatin1Char(' ') + treffer.captured(1);
                    continue;
                }
                letzteZeile = nr;
                Fund fund;
                fund.datei = datei;
                fund.zeile = nr;
                fund.umgebung = text.mid(qMax<qsizetype>(0, pos - 900), 1300);
                fund.knoepfe = treffer.captured(1);
                const bool zuweisung = zeile.contains(QLatin1String(".buttons ="));
                if (zuweisung && nurOk.match(zeile).hasMatch())
                    fund.knoepfe.prepend(QStringLiteral("Ok "));
                // The default follows the last button set of the line.
                qsizetype nach = treffer.capturedEnd();
                for (auto w = knopf.globalMatch(zeile); w.hasNext();)
                    nach = zeilenAnfang + w.next().capturedEnd();
                fund.vorgabe = vorgabeLesen(text, nach, zeilenAnfang, zuweisung);
                funde.push_back(fund);
            }
        }
    }
    return funde;
}

MsgButtons knoepfeAus(const QString& name)
{
    static const std::map<QString, MsgButtons> namen = {
        {QStringLiteral("Ok"), MsgButtons::Ok},
        {QStringLiteral("OkCancel"), MsgButtons::OkCancel},
        {QStringLiteral("YesNo"), MsgButtons::YesNo},
        {QStringLiteral("YesNoCancel"), MsgButtons::YesNoCancel},
        {QStringLiteral("RetryCancel"), MsgButtons::RetryCancel},
        {QStringLiteral("AbortRetryIgnore"), MsgButtons::AbortRetryIgnore}};
    return namen.at(name);
}

} // namespace

TEST(Fragen, EveryQuestionOfTheProgramIsInTheTableWithItsDefault)
{
    QStringList direkt;
    const std::vector<Fund> funde = fundeLesen(&direkt);
    // Every box goes through the program's dialogs, where this table can see it.
    EXPECT_TRUE(direkt.isEmpty()) << qPrintable(direkt.join(QStringLiteral(", ")));

    std::map<QString, std::vector<const Fund*>> nachDatei;
    for (const Fund& f : funde)
        nachDatei[f.datei].push_back(&f);
    std::map<QString, std::vector<const Frage*>> tabelle;
    for (const Frage& q : kFragen)
        tabelle[QString::fromUtf8(q.datei)].push_back(&q);

    for (const auto& [datei, imCode] : nachDatei) {
        SCOPED_TRACE(datei.toStdString());
        const auto zeilen = tabelle.find(datei);
        const size_t n = zeilen == tabelle.end() ? 0 : zeilen->second.size();
        ASSERT_EQ(imCode.size(), n) << "a question without its row in the table, or a row without its question; first at line "
                                    << imCode.front()->zeile;
        for (size_t i = 0; i < n; ++i) {
            const Fund& f = *imCode[i];
            const Frage& q = *zeilen->second[i];
            SCOPED_TRACE("line " + std::to_string(f.zeile));
            EXPECT_TRUE(f.umgebung.contains(QString::fromUtf8(q.kennung))) << q.kennung;
            EXPECT_EQ(f.knoepfe, QString::fromUtf8(q.knoepfe));
            EXPECT_EQ(f.vorgabe, QString::fromUtf8(q.vorgabe));
        }
    }
    for (const auto& [datei, zeilen] : tabelle)
        EXPECT_TRUE(nachDatei.count(datei)) << "no question left in " << datei.toStdString();
}

// A question that discards what a person typed defaults to an answer that keeps it: each of its
// written defaults is one of the keeping answers; a default worked out at run time names the
// test that pins it.
TEST(Fragen, ADiscardingQuestionDefaultsToKeeping)
{
    int verwerfende = 0;
    for (const Frage& q : kFragen) {
        if (q.behaelt.empty())
            continue;
        ++verwerfende;
        SCOPED_TRACE(std::string(q.datei) + ": " + q.kennung);
        const QStringList knoepfe = QString::fromUtf8(q.knoepfe).split(QLatin1Char(' '));
        for (const QString& v : QString::fromUtf8(q.vorgabe).split(QStringLiteral(" | "))) {
            bool zahl = false;
            const int pos = v.toInt(&zahl);
            if (!zahl) {
                EXPECT_STRNE(q.geprueftIn, "") << "a default worked out at run time: " << v.toStdString();
                continue;
            }
            for (const QString& k : knoepfe) {
                const MsgButtons b = knoepfeAus(k);
                ASSERT_GE(pos, 1);
                ASSERT_LE(pos, msgButtonAnswers(b).size());
                const MsgAnswer a = msgDefaultAnswer(b, pos);
                EXPECT_NE(std::find(q.behaelt.begin(), q.behaelt.end(), a), q.behaelt.end())
                    << "Return discards: default " << pos << " of " << k.toStdString();
            }
        }
    }
    EXPECT_GE(verwerfende, 15);
}
