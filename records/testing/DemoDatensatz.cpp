#include "records/testing/DemoDatensatz.h"

#include "records/Dateinamen.h"
#include "records/dienste/Pfade.h"
#include "records/Texte.h"

#include <QDir>

namespace velto {

namespace {

struct Klasse {
    const char* name;
    int stufe;
    const char* art;
    const char* leitung;
    const char* titel;
    const char* geschlecht;
    const char* fsp;
    const char* stammraum;
};

struct Schueler {
    const char* klasse;
    const char* familienname;
    const char* vornamen;
    const char* rufname;
    const char* geschlecht;
    const char* geburtsdatum;
    const char* geburtsort;
    const char* religion; // RK, EV or Eth
    QChar art;
    const char* noten; // one grade character per subject slot
};

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

void DemoDatensatzFuellen(DatensatzBauer& b)
{
    DemoGrunddaten(b, QStringLiteral("VS"), QStringLiteral("2024/25"));

    // Subject tables. The primary windows and cards of grades 2 to 4 have eight fixed grade
    // boxes, one of them for religion or ethics (the pupil's religion field tells which):
    // their tables follow those boxes. English in grades 3 and 4 is reported in words.
    const QStringList gs12 = {"Rel", "D", "M", "HSU", "WTG", "KU", "MU", "SP"};
    const QStringList gs34 = {"Rel", "D", "M", "HSU", "WTG", "KU", "MU", "SP", "E"};
    // The Mittelschule cards print the table's subjects on their eleven lines, religion first.
    const QStringList ms = {"Rel", "Eth", "D", "E", "M", "NT", "GPG", "WIB", "SP", "MU", "KU"};
    // The primary codes say the grade and, by their third character, whether German is taught
    // as the regular subject (D) or as a second language (Z): the cards name the German subject
    // by it.
    b.faecherspiegel("000", "ohne Noten", {});
    DemoSpiegel(b, "1RD", u("Grundschule 1, Regelklasse Deutsch"), gs12);
    DemoSpiegel(b, "2RD", u("Grundschule 2, Regelklasse Deutsch"), gs12);
    b.faecherspiegel("3RD", u("Grundschule 3, Regelklasse Deutsch"), gs34);
    b.faecherspiegel("4RD", u("Grundschule 4, Regelklasse Deutsch"), gs34);
    DemoSpiegel(b, "M05", u("Mittelschule, Jahrgangsstufen 5 und 6"), ms);
    DemoSpiegel(b, "M79", u("Mittelschule, Jahrgangsstufen 7 bis 9"), ms);
    b.faecherspiegel("M79", "", ms).setText(FspSatz::FSP_STATUS, "*"); // deleted duplicate

    struct Form {
        const char* name;
        const char* text;
        int zeichen, oben, unten, zeilen;
        const char* art;
    };
    const Form formen[] = {{"VS_J1", "Jahreszeugnis 1. Jahrgangsstufe", 90, 14, 0, 0, "J"},
                           {"VS_J3", "Jahreszeugnis 3. Jahrgangsstufe", 90, 8, 3, 11, "J"},
                           {"VS_Z3", "Zwischenzeugnis 3. Jahrgangsstufe", 90, 8, 3, 11, "Z"},
                           {"MS_J_", "Jahreszeugnis Mittelschule", 95, 4, 3, 13, "J"},
                           {"MS_Z_", "Zwischenzeugnis Mittelschule", 95, 4, 3, 13, "Z"},
                           {"MS_A_", "Abschlusszeugnis Mittelschule", 95, 4, 3, 13, "A"},
                           {"MS_E_", "Entlassungszeugnis Mittelschule", 95, 4, 3, 13, "E"},
                           // The forms a report-kind change in the secondary window stores at a
                           // VS: every admitted change of a demo pupil leads to a window.
                           {"VSNJ5", "Jahreszeugnis Mittelschule 5 bis 7", 95, 4, 3, 13, "J"},
                           {"VSNZ5", "Zwischenzeugnis Mittelschule 5 bis 7", 95, 4, 3, 13, "Z"},
                           {"VSNJ8", "Jahreszeugnis Mittelschule 8 und 9", 95, 4, 3, 13, "J"},
                           {"VSNZ8", "Zwischenzeugnis Mittelschule 8 und 9", 95, 4, 3, 13, "Z"},
                           {"VSNA_", "Abschlusszeugnis Mittelschule", 95, 4, 3, 13, "A"},
                           {"VSNE_", "Entlassungszeugnis Mittelschule", 95, 4, 3, 13, "E"}};
    for (const Form& f : formen) {
        ZFormSatz& z = b.formular(f.name, u(f.text));
        z.setText(ZFormSatz::ZF_STATUS, " ");
        z.setText(ZFormSatz::ZF_MASKE, QString("MASKE3") + f.art);
        z.setZahl(ZFormSatz::ZF_BEM_ZEICHEN, f.zeichen);
        z.setZahl(ZFormSatz::ZF_BEM_OBEN, f.oben);
        z.setZahl(ZFormSatz::ZF_BEM_UNTEN, f.unten);
        z.setZahl(ZFormSatz::ZF_FAECHERZEILEN, f.zeilen);
        z.setZahl(ZFormSatz::ZF_ZEICHEN_FACH, 30);
        z.setZahl(ZFormSatz::ZF_ZEICHEN_NOTE, 15);
        z.setText(ZFormSatz::ZF_ZEUGNISART, f.art);
        z.setZahl(ZFormSatz::ZF_VORNAMEN, 1);
        z.setZahl(ZFormSatz::ZF_PUNKTE, 1);
        z.setText(ZFormSatz::ZF_FREI9, " ");
        z.setText(ZFormSatz::ZF_FREI10, " ");
    }

    const Klasse klassen[] = {
        {"1a", 1, "G", "Anna Berger", "Lehrerin", "W", "1RD", "E.01"},
        {"2b", 2, "G", "Jonas Keller", "Lehrer", "M", "2RD", "E.04"},
        {"3a", 3, "G", "Maria Schäfer", "Lehrerin", "W", "3RD", "1.02"},
        {"4a", 4, "G", "Thomas Lang", "Studienrat", "M", "4RD", "1.05"},
        {"5/1", 5, "M", "Sabine Fröhlich", "Lehrerin", "W", "M05", "2.01"},
        {"7M", 7, "MZ", "Frank Huber", "Konrektor", "M", "M79", "2.07"},
        {"9a", 9, "M", "Claudia Neumann", "Fachlehrerin", "W", "M79", "2.09"}};
    for (const Klasse& k : klassen) {
        KlassenSatz* r = b.klasse(u(k.name), k.stufe);
        if (!r)
            continue;
        r->setText(KlassenSatz::K_FREI1, " ");
        r->setText(KlassenSatz::K_ART, k.art);
        r->setText(KlassenSatz::K_UNTERR_ART, " ");
        r->setText(KlassenSatz::K_LEITUNG, u(k.leitung));
        r->setText(KlassenSatz::K_LEITUNG_TITEL, k.titel);
        r->setText(KlassenSatz::K_LEITER_GESCHL, k.geschlecht);
        r->setText(KlassenSatz::K_UNTERZEICHNER, "0");
        r->setText(KlassenSatz::K_ZEUGNISDATUM, "");
        r->setText(KlassenSatz::K_STAMMRAUM, k.stammraum);
    }

    const Schueler schueler[] = {
        {"1a", "Bauer", "Lena Marie", "Lena", "W", "14032018", "Lindenau", "RK", 'J', ""},
        {"1a", "Özdemir", "Emre", "Emre", "M", "02112017", "Nürnberg", "Eth", 'J', ""},
        {"1a", "Weiß", "Paul Friedrich", "Paul", "M", "21062018", "Lindenau", "EV", 'J', ""},
        {"2b", "Müller", "Sophie", "Sophie", "W", "09012017", "Fürth", "RK", 'J', "21221221"},
        {"2b", "Nguyen", "Minh Anh", "Minh", "W", "30042017", "Lindenau", "Eth", 'J', "32232212"},
        {"2b", "Schmidt", "Jonas", "Jonas", "M", "17082016", "Erlangen", "EV", 'J', "22322322"},
        {"3a", "Hoffmann", "Felix", "Felix", "M", "05052016", "Lindenau", "RK", 'J', "22212123"},
        {"3a", "Jäger", "Mia Sophie", "Mia", "W", "11112015", "Lindenau", "RK", 'J', "11121112"},
        {"3a", "Krüger", "Ben", "Ben", "M", "28022016", "Schwabach", "EV", 'Z', "23233223"},
        {"4a", "Lehmann", "Emma", "Emma", "W", "03072015", "Lindenau", "RK", 'U', "22122213"},
        {"4a", "Yilmaz", "Deniz", "Deniz", "M", "19092014", "Nürnberg", "Eth", 'J', "3343.323"},
        {"4a", "Zimmermann", "Hannah Luise", "Hannah", "W", "12122014", "Lindenau", "EV", 'J', "11212111"},
        {"5/1", "Becker", "Lukas", "Lukas", "M", "23012014", "Lindenau", "RK", 'J', "2-323222322"},
        {"5/1", "Fischer", "Marie", "Marie", "W", "07062013", "Lindenau", "EV", 'J', "2-212121211"},
        {"5/1", "Šimek", "Luka", "Luka", "M", "15102013", "Pilsen", "RK", 'J', "3-334333333"},
        {"7M", "Wagner", "Leonie", "Leonie", "W", "29032012", "Lindenau", "RK", 'Z', "2-232232223"},
        {"7M", "Schulz", "Tim", "Tim", "M", "13082011", "Ansbach", "Eth", 'J', "-4344433434"},
        {"9a", "Meier", "Anna", "Anna", "W", "04042010", "Lindenau", "RK", 'A', "1-212122121"},
        {"9a", "Meier", "Otto", "Otto", "M", "04042010", "Lindenau", "RK", 'A', "3-333243332"},
        {"9a", "Richter", "Noah Elias", "Noah", "M", "27112009", "Lindenau", "EV", 'E', "4-445444434"},
        {"9a", "Vogel", "Maximilian", "Max", "M", "18062009", "Lindenau", "RK", 'J', "3-323232232"}};
    const QString klassenFsp[][2] = {{"1a", "1RD"}, {"2b", "2RD"}, {"3a", "3RD"}, {"4a", "4RD"},
                                     {"5/1", "M05"}, {"7M", "M79"}, {"9a", "M79"}};
    for (const Schueler& p : schueler) {
        SchuelerSatz* r = b.schueler(u(p.klasse), u(p.familienname), u(p.rufname), p.geschlecht);
        if (!r)
            continue;
        QString fsp = "000";
        for (const auto& kf : klassenFsp)
            if (kf[0] == u(p.klasse))
                fsp = kf[1];
        r->setText(SchuelerSatz::VORNAMEN, u(p.vornamen));
        r->setText(SchuelerSatz::ANREDE, QString(p.geschlecht) == "W" ? "2" : "1");
        r->setText(SchuelerSatz::GEBURTSDATUM, p.geburtsdatum);
        r->setText(SchuelerSatz::GEBURTSORT, u(p.geburtsort));
        r->setText(SchuelerSatz::BEKENNTNIS, QString(p.religion) == "Eth" ? "OB" : p.religion);
        r->setText(SchuelerSatz::FREMDSPRACHE1, r->zahl(SchuelerSatz::JAHRGANGSSTUFE) >= 3 ? "E" : "");
        r->setText(SchuelerSatz::RELIGION_ETHIK, p.religion);
        QString z = DatensatzBauer::leereZeugnisdaten(p.art, fsp);
        const QString noten = p.noten;
        for (int i = 0; i < noten.size() && i < 30; ++i)
            z[4 + i] = noten.at(i);
        // Some cards show real remarks: two pupils' upper remarks are text modules 1 and 2,
        // Becker's is his own text (the remark files are written by mkdemo).
        if (u(p.familienname) == u("Wagner") || (u(p.familienname) == u("Meier") && u(p.rufname) == u("Anna")))
            z.replace(58, 108, IntZuStr(1) + QLatin1Char('0') + IntZuStr(2) + QLatin1Char('0') + (IntZuStr(0) + QLatin1Char('0')).repeated(34));
        if (u(p.familienname) == u("Becker"))
            z[56] = QLatin1Char('J');
        // Vogel's record as an older version leaves it: the fourth compulsory-elective row holds
        // "E" graded 2 on the flag bytes, the course field names Französisch. The secondary
        // window warns when he is opened and settles it; till then his card is refused.
        if (u(p.familienname) == u("Vogel")) {
            z.replace(46, 4, QStringLiteral("E002"));
            r->setText(SchuelerSatz::WAHLPFLICHTF4, QStringLiteral("F"));
        }
        r->setText(SchuelerSatz::ZEUGNISDATEN, z);
        // The middle-school pupils' report form, which the secondary entry window lays out by.
        if (r->zahl(SchuelerSatz::JAHRGANGSSTUFE) >= 5)
            r->setText(SchuelerSatz::FORMULAR, QStringLiteral("MS_") + p.art + QLatin1Char('_'));
        r->setText(SchuelerSatz::VERSAEUMNISSE, "   2");
        r->setText(SchuelerSatz::UNENTSCHULDIGT, "   0");
    }
}

QList<DemoDatensatzArt> DemoDatensaetze()
{
    // Own remarks of two pupils of the main set: Becker (5/1, the upper remark) and Hoffmann
    // (3a, the first two remark fields of the primary card).
    const QList<DemoBemerkung> vsBemerkungen = {
        {QStringLiteral("J"), QStringLiteral("5/1"), 1, QStringLiteral("Becker"), 1,
         u("Lukas arbeitete im Unterricht aufmerksam mit und half seinen Mitschülern gern.")},
        {QStringLiteral("J"), QStringLiteral("3a"), 1, QStringLiteral("Hoffmann"), 0,
         u("Felix geht freundlich und hilfsbereit mit anderen Kindern um.")},
        {QStringLiteral("J"), QStringLiteral("3a"), 1, QStringLiteral("Hoffmann"), 1,
         u("Er beteiligt sich mit Interesse am Unterricht und arbeitet sorgfältig.")}};
    return {
        {QStringLiteral("Demodaten"), DemoDatensatzFuellen, vsBemerkungen},
        {QStringLiteral("Demodaten_VS_2013"), DemoVsFruehFuellen, DemoVsFruehBemerkungen()},
        {QStringLiteral("Demodaten_SVS"), DemoSvsFuellen, DemoSvsBemerkungen()},
        {QStringLiteral("Demodaten_RS"), DemoRsFuellen, DemoRsBemerkungen()},
        {QStringLiteral("Demodaten_GY"), DemoGyFuellen, DemoGyBemerkungen()},
        {QStringLiteral("Demodaten_BS"), DemoBsFuellen, DemoBsBemerkungen()},
    };
}

bool DemoDatensatzSchreiben(const QString& programFolder, const DemoDatensatzArt& art, QString* fehler)
{
    const QString dat = MitSchraegstrich(programFolder) + art.ordner + QLatin1Char('/');
    // Held while the data set is written into it.
    const OffenerOrdner ordner = ErstelleVerz(dat);
    if (!ordner) {
        if (fehler)
            *fehler = QStringLiteral("Ordner %1 kann nicht angelegt werden").arg(dat);
        return false;
    }
    DatensatzBauer b;
    art.fuellen(b);
    return b.schreiben(dat, QString(), fehler);
}

bool DemoDatensatzAnlegen(const QString& programFolder, QString* fehler)
{
    const QString prg = MitSchraegstrich(programFolder);
    const QString dat = prg + QStringLiteral("Demodaten/");
    const QString dok = prg + QStringLiteral("Dokumente/");
    if (!ErstelleVerz(dok)) {
        if (fehler)
            *fehler = QStringLiteral("Ordner %1 kann nicht angelegt werden").arg(dok);
        return false;
    }
    if (!DemoDatensatzSchreiben(prg, DemoDatensaetze().constFirst(), fehler))
        return false;
    // Relative to the program folder, so the folder can be copied or moved with its data set.
    return TclasszSchreiben(prg, dat, dok, fehler);
}

} // namespace velto
