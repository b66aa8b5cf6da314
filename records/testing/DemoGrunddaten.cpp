/*
 * Builds the parts that every demo set shares, through DatensatzBauer. DemoGrunddaten writes the
 * school record, fifteen subjects (through DemoFach), four fixed texts, eight text modules and ten
 * hyphenation words. DemoFach and DemoSpiegel add the flags and slot marks that a subject code
 * implies. DemoGeburt derives a pupil's birth date and place from the record's pupil number and
 * grade level, so those two fields must be set before it is called.
 */
#include "records/testing/DemoGrunddaten.h"

#include "records/Texte.h"

namespace velto {

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

// Flags come only from comparing the code. "Rel" and "Eth" are religion or ethics, "E", "F" and
// "L" are foreign languages, and only "F" is also compulsory elective. "INF" gets the
// optional-subject kind "W". Status and special feature are set to a blank, so callers may
// overwrite them on the returned record, as the Gymnasium set does for "Chr".
FachSatz& DemoFach(DatensatzBauer& b, const char* sortierNr, const char* code, const QString& name)
{
    FachSatz& r = b.fach(QString::fromLatin1(sortierNr), QString::fromLatin1(code), name);
    const QString c = QString::fromLatin1(code);
    r.setText(FachSatz::F_STATUS, " ");
    r.setZahl(FachSatz::F_RELETH, c == "Rel" || c == "Eth" ? 1 : 0);
    r.setZahl(FachSatz::F_FREMDSPRACHE, c == "E" || c == "F" || c == "L" ? 1 : 0);
    r.setZahl(FachSatz::F_WAHLPFLICHT, c == "F" ? 1 : 0);
    r.setText(FachSatz::F_WAHLFACHART, c == "INF" ? "W" : " ");
    r.setZahl(FachSatz::F_DIFF_SPORT, 0);
    r.setText(FachSatz::F_BESONDERHEIT, " ");
    return r;
}

FspSatz& DemoSpiegel(DatensatzBauer& b, const QString& code, const QString& text, const QStringList& faecher)
{
    FspSatz& f = b.faecherspiegel(code, text, faecher);
    // Slot k is 1-based and maps to list entry k-1. The loop stops at the shorter of the list and
    // FspSatz::Slots, so subjects past the last slot get no mark. For example, {"Rel", "D", "Eth"}
    // marks slots 1 and 3.
    for (int k = 1; k <= faecher.size() && k <= FspSatz::Slots; ++k)
        if (faecher.at(k - 1) == QLatin1String("Rel") || faecher.at(k - 1) == QLatin1String("Eth"))
            f.setKzE(k, 1);
    return f;
}

void DemoGeburt(SchuelerSatz& s, int schuljahrAb)
{
    const int nr = s.zahl(SchuelerSatz::SCHUELERNR);
    // The pupil is six years old at grade 1, plus one year when the number is not a multiple of 3.
    // For a start of 2024, grade 4 and number 7, the year is 2024-6-4+1 = 2015; for number 9 it is
    // 2014.
    const int jahr = schuljahrAb - 6 - s.zahl(SchuelerSatz::JAHRGANGSSTUFE) + (nr % 3 == 0 ? 0 : 1);
    // The date has the form ddmmyyyy with zero padding. Day 1+(7·nr)%28 stays within 1..28 and
    // month 1+(5·nr)%12 within 1..12, so every date is valid. For number 7 this gives day 22 and
    // month 12, so the text is "22122015".
    s.setText(SchuelerSatz::GEBURTSDATUM, QStringLiteral("%1%2%3")
                                              .arg(1 + (7 * nr) % 28, 2, 10, QLatin1Char('0'))
                                              .arg(1 + (5 * nr) % 12, 2, 10, QLatin1Char('0'))
                                              .arg(jahr, 4, 10, QLatin1Char('0')));
    // Odd pupil numbers get Lindenau, even ones Fürth.
    s.setText(SchuelerSatz::GEBURTSORT, nr % 2 ? QStringLiteral("Lindenau") : QStringLiteral("Fürth"));
}

void DemoGrunddaten(DatensatzBauer& b, const QString& schulart, const QString& schuljahr)
{
    SchulSatz& s = b.schule();
    s.setText(SchulSatz::S_SCHULART, schulart);
    s.setText(SchulSatz::S_NUMMER, "4711");
    // The school's name fits its type: the cards print it under the title.
    const QString name = schulart == QLatin1String("GY")    ? u("Gymnasium am Lindenhof")
                         : schulart == QLatin1String("RS")  ? u("Realschule am Lindenhof")
                         : schulart == QLatin1String("SVS") ? u("Förderzentrum am Lindenhof")
                         : schulart == QLatin1String("BS")  ? u("Berufsschule am Lindenhof")
                                                            : u("Grund- und Mittelschule am Lindenhof");
    s.setText(SchulSatz::S_AMTL_BEZ1, name);
    s.setText(SchulSatz::S_AMTL_BEZ2, u("Demonstrationsschule für Velto"));
    s.setText(SchulSatz::S_ORT, "Lindenau");
    s.setText(SchulSatz::S_SCHULJAHR, schuljahr);
    s.setText(SchulSatz::S_ZEUGNISDATUM, "25072025");
    s.setText(SchulSatz::S_Z_UNTERZ1, "Dr. Eva Sommer");
    s.setText(SchulSatz::S_TITEL_UNTERZ1, "Rektorin");
    s.setText(SchulSatz::S_GESCHL_UNTERZ1, "W");
    s.setText(SchulSatz::S_Z_UNTERZ2, "Paul Winter");
    s.setText(SchulSatz::S_TITEL_UNTERZ2, "Konrektor");
    s.setText(SchulSatz::S_GESCHL_UNTERZ2, "M");
    s.setUnterschrift(false, false);
    s.setText(SchulSatz::S_PASSWORT, "demo"); // the README names it
    s.setZahl(SchulSatz::S_ZUGRIFFE, 0);

    // Subjects: sort number, code, name; flags below.
    const char* faecher[][3] = {
        {"010", "Rel", "Religionslehre"},            {"012", "Eth", "Ethik"},
        {"020", "D", "Deutsch"},
        {"030", "M", "Mathematik"},                  {"040", "HSU", "Heimat- und Sachunterricht"},
        {"050", "E", "Englisch"},                    {"060", "NT", "Natur und Technik"},
        {"070", "GPG", "Geschichte/Politik/Geographie"}, {"080", "WIB", "Wirtschaft und Beruf"},
        {"090", "SP", "Sport"},                      {"100", "MU", "Musik"},
        {"110", "KU", "Kunst"},                      {"120", "WTG", "Werken/Textiles Gestalten"},
        {"130", "INF", "Informatik"},                {"140", "F", "Französisch"}};
    // Each entry passes through DemoFach, so the flags above follow from the codes in the second
    // column.
    for (const auto& f : faecher)
        DemoFach(b, f[0], f[1], u(f[2]));
    b.fach("090", "SP", "Sport").setText(FachSatz::F_STATUS, "*"); // an old, deleted entry

    b.festerText("AL", "DUP", "Zweitschrift");
    b.festerText("AL", "VG1", u("Die Erlaubnis zum Vorrücken in die nächsthöhere Jahrgangsstufe hat ***** erhalten."));
    b.festerText("AL", "VG2", u("Die Erlaubnis zum Vorrücken in die nächsthöhere Jahrgangsstufe hat ***** nicht erhalten."));
    b.festerText("VS", "001", u("***** hat regelmäßig am Unterricht teilgenommen."));

    // Text modules: the first in list order is a social-behaviour module, so the library
    // counts as a catalogue file.
    struct Baustein {
        const char* key;
        const char* gruppe;
        const char* m1;
        const char* w1;
    };
    const Baustein bausteine[] = {
        {"SV1", "ASOV_A", "Er verhielt sich stets hilfsbereit und rücksichtsvoll.",
         "Sie verhielt sich stets hilfsbereit und rücksichtsvoll."},
        {"SV2", "ASOV_B", "Er hielt sich an die vereinbarten Regeln.", "Sie hielt sich an die vereinbarten Regeln."},
        {"KO1", "BKOP_A", "Er arbeitete gern mit anderen zusammen.", "Sie arbeitete gern mit anderen zusammen."},
        {"LA1", "CIUM_A", "Er beteiligte sich mit großem Interesse am Unterricht.",
         "Sie beteiligte sich mit großem Interesse am Unterricht."},
        {"LA2", "CKUA_B", "Seine Hausaufgaben erledigte er meist sorgfältig.",
         "Ihre Hausaufgaben erledigte sie meist sorgfältig."},
        {"D1", "D04DSE", "Er liest altersgemäße Texte flüssig und sinnerfassend.",
         "Sie liest altersgemäße Texte flüssig und sinnerfassend."},
        {"M1", "E01MZA", "Im Zahlenraum bis 100 rechnet er sicher.", "Im Zahlenraum bis 100 rechnet sie sicher."},
        {"AL1", "Z_ALLG", "***** nahm regelmäßig an der Theater-AG teil.",
         "***** nahm regelmäßig an der Theater-AG teil."}};
    // The second form follows a module that ends a sentence, so it starts one as well: the
    // demo modules are whole sentences and serve as both forms.
    for (const Baustein& m : bausteine) {
        const QString m1 = u(m.m1);
        const QString w1 = u(m.w1);
        // Each module's status is set to a blank.
        b.baustein(m.key, m.gruppe, m1, w1, m1, w1).setText(BemerkSatz::BEM_STATUS, " ");
    }

    const char* trenn[][2] = {{"Zeugnis", "Zeug-nis"},           {"Mathematik", "Ma-the-ma-tik"},
                              {"Sachunterricht", "Sach-un-ter-richt"}, {"befriedigend", "be-frie-di-gend"},
                              {"ausreichend", "aus-rei-chend"},    {"Jahrgangsstufe", "Jahr-gangs-stu-fe"},
                              {"hilfsbereit", "hilfs-be-reit"},    {"rücksichtsvoll", "rück-sichts-voll"},
                              {"Unterricht", "Un-ter-richt"},      {"regelmäßig", "re-gel-mä-ßig"}};
    // Each pair is a word and its form with hyphens at the allowed break points. Its status is
    // also set to a blank.
    for (const auto& t : trenn)
        b.trennwort(u(t[0]), u(t[1])).setText(TrennSatz::TR_STATUS, " ");
}

} // namespace velto
