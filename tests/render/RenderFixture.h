#pragma once
// A small data set for the renderer tests, written through the fixture builder and loaded as
// the program loads one; the program folder is the built one (templates, settings). Mark
// documents in memory hold one text field per mark name.
#include "GuiUmgebung.h"
#include "editor/Textmarken.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/VlGlobal.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/testing/DatensatzBauer.h"
#include "render/ZeugnisDrucken.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velto::testing {

inline QString u(const char* s) { return QString::fromUtf8(s); }

// A document whose body is the given marks, one field each, separated by blanks.
class MarkenDokument : public render::SpeicherDokument {
public:
    explicit MarkenDokument(const QStringList& namen)
    {
        richtext::TextFlow& f = dokument().body();
        f.setText(namen.join(QLatin1Char(' ')));
        int pos = 0;
        for (const QString& n : namen) {
            m_ids.insert(n, f.FeldEinfuegen(pos, int(n.size()), QString()));
            pos += int(n.size()) + 1;
        }
    }
    // The text of the field that was created with that name; "<fehlt>" when there is none.
    QString wert(const QString& name) const
    {
        if (!m_ids.contains(name))
            return QStringLiteral("<fehlt>");
        return const_cast<MarkenDokument*>(this)->dokument().body().FeldText(m_ids.value(name));
    }

private:
    QMap<QString, int> m_ids;
};

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        daten = dir.path() + QStringLiteral("/daten/");
        QDir().mkpath(daten);
        SchulSatz& s = b.schule();
        s.setText(SchulSatz::S_SCHULART, QStringLiteral("VS"));
        s.setText(SchulSatz::S_AMTL_BEZ1, u("Grund- und Mittelschule am Anger"));
        s.setText(SchulSatz::S_AMTL_BEZ2, u("Beispielstadt"));
        s.setText(SchulSatz::S_ORT, u("Beispielstadt"));
        s.setText(SchulSatz::S_SCHULJAHR, QStringLiteral("2015/16"));
        s.setText(SchulSatz::S_ZEUGNISDATUM, QStringLiteral("29072016"));
        const char* namen[] = {"Huber", "Maier", "Schmid", "Wolf", "Bauer"};
        const char* titel[] = {"Rektor", "Rektorin", "Konrektor", "", "Lehrerin"};
        const char* geschl[] = {"M", "w", "M", "X", "W"};
        for (int i = 0; i < 5; ++i) {
            s.setText(SchulSatz::Feld(SchulSatz::S_Z_UNTERZ1 + i), u(namen[i]));
            s.setText(SchulSatz::Feld(SchulSatz::S_TITEL_UNTERZ1 + i), u(titel[i]));
            s.setText(SchulSatz::Feld(SchulSatz::S_GESCHL_UNTERZ1 + i), u(geschl[i]));
        }
        const QList<std::array<const char*, 2>> faecher = {
            {"Rel", "Religionslehre"}, {"Eth", "Ethik"},        {"D", "Deutsch"},      {"DZ", "Deutsch als Zweitsprache"},
            {"M", "Mathematik"},       {"E", "Englisch"},       {"HSU", "Heimat- und Sachunterricht"},
            {"Sp", "Sport"},           {"Mu", "Musik"},         {"Ku", "Kunst"},       {"GPG", "Geschichte/Politik/Geographie"},
            {"PCB", "Physik/Chemie/Biologie"}, {"AWT", "Arbeit-Wirtschaft-Technik"}, {"Tec", "Technik"},
            {"Wi", "Wirtschaft"},      {"Soz", "Soziales"},     {"Inf", "Informatik"}, {"Fr", "Französisch"},
            {"WTG", "Werken/Textiles Gestalten"}};
        int nr = 1;
        for (const auto& [code, name] : faecher)
            b.fach(QStringLiteral("%1").arg(nr++, 2, 10, QLatin1Char('0')), u(code), u(name));
        b.fach(QStringLiteral("99"), u("Chor"), u("Chor")).setText(FachSatz::F_BESONDERHEIT, QStringLiteral("N"));
        b.fach(QStringLiteral("98"), u("Thea"), u("Theater")).setText(FachSatz::F_BESONDERHEIT, QStringLiteral("N"));
        b.faecherspiegel(QStringLiteral("000"), u("ohne Fächer"), {});
    }

    // Writes the data set and loads it; the program folder is then the built one.
    void laden()
    {
        QString fehler;
        ASSERT_TRUE(b.schreiben(daten, QString(), &fehler)) << fehler.toStdString();
        g.DatPfad = daten;
        g.PrgPfad = dir.path() + QStringLiteral("/");
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        ASSERT_TRUE(LadeFaecher(g));
        g.PrgPfad = qEnvironmentVariable("VELTO_PROGRAM_DIR") + QStringLiteral("/");
        g.Heute = [] { return QDate(2016, 7, 20); };
        dialoge->clear();
    }

    // Makes the pupil of list position 1 of the class current (record, class, report parts).
    void waehlen(const QString& klasse)
    {
        TextListe liste;
        for (int i = 1; i <= g.KlVerzAnzahl; ++i) {
            if (g.KlVerzName[size_t(i)].trimmed() == klasse) {
                ASSERT_TRUE(SchuelerInListe(g, i, liste));
            }
        }
        ASSERT_GT(g.KlSchuelerAnz, 0);
        g.KlSchuelerPos = 1;
        SchuelerLesen(g, 1);
    }

    QStringList meldungen()
    {
        QStringList l;
        for (const auto& m : dialoge->messages())
            l << m.text;
        return l;
    }

    QTemporaryDir dir;
    QString daten;
    DatensatzBauer b;
    VlGlobal g;
    ScriptedDialogsGuard dialoge;
};

} // namespace velto::testing
