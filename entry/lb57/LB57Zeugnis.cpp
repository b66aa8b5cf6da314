#include "entry/lb57/LB57Zeugnis.h"

#include "records/VlGlobal.h"

#include <QHash>
#include <QRect>
#include <array>
#include <cmath>

namespace velto {

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
} // namespace

QString LB57Abschnitt() { return QStringLiteral("ZeugnLB57"); }

int LB57Zeilen(double hoeheCm)
{
    if (!(hoeheCm > 0))
        return 0;
    // nearbyint rounds in the default mode, to the even neighbour at an exact half.
    return int(std::nearbyint(hoeheCm / 0.4233));
}

bool LB57LayoutAusEinstellung(const F_Einst_Block& block, ZeugnJLayout& l, QString* fehler)
{
    if (block.Hoehen.size() < 3) {
        // Pair i sizes the upper (remark field 1), the lower (0) and the third block (2).
        const int feld = std::array{1, 0, 2}[size_t(block.Hoehen.size())];
        if (fehler)
            *fehler = QString::fromUtf8("Keine Größenangabe für Bemerkungsfeld %1.").arg(feld);
        return false;
    }
    l.zeilenObereBem = std::min(LB57Zeilen(block.Hoehen.at(0)), ObereBemHoechstZeilen);
    l.zeilenUntereBem = LB57Zeilen(block.Hoehen.at(1));
    l.zeilenDritteBem = LB57Zeilen(block.Hoehen.at(2));
    l.wpflAnzahl = 0;
    l.wfAnzahl = 4;
    return true;
}

QString LB57Titel(const QString& art)
{
    if (art == QLatin1String("Z"))
        return QStringLiteral("Zwischenzeugnis");
    if (art == QLatin1String("A"))
        return u("Abschlußzeugnis");
    if (art == QLatin1String("E"))
        return QStringLiteral("Entlassungszeugnis");
    return QStringLiteral("Jahreszeugnis");
}

ZeugnJAnsicht LB57AnsichtBerechnen(const ZeugnJFall& f)
{
    ZeugnJAnsicht a;
    a.titel = LB57Titel(f.art);
    a.anordnung = ZeugnJAnordnung::Entwurf;
    a.obereUeberschrift = u("Bemerkungen über  Mitarbeit und Verhalten:");
    const bool oben = f.jahrgangsstufe >= 7 && f.jahrgangsstufe <= 9;
    a.untereUeberschrift = oben ? u("Bemerkungen zu Förderunterricht und Arbeitsgemeinschaften")
                                : QStringLiteral("Teilnahme an Arbeitsgemeinschaften");
    a.dritteUeberschrift = oben ? QStringLiteral("Bemerkungen zum Lernbereich Berufs- und Lebensorientierung")
                                : u("Bemerkungen zum Förderunterricht");
    if (f.klassenArt == QLatin1String("PK")) {
        a.obereUeberschrift = QStringLiteral("im Unterricht der Schule:");
        a.untereUeberschrift = QStringLiteral("in der Praxis:");
    }
    a.klassenzielText = u("Erlaubnis Vorrücken");
    // Shown: grades, the four electives, class goal, sport exemption and the three blocks.
    // Not shown: compulsory electives, the legal note, absences and every leaving field; but
    // where the record holds a fourth compulsory-elective row (the opening names all four),
    // the rows are shown, so that what the card prints of it can be settled here.
    a.wpflZeilen = f.wpflAnzahl >= WpflZeilenHoechstens ? WpflZeilenHoechstens : 0;
    a.art32 = false;
    a.versaeumnisse = false;
    a.bgjVermerk = false;
    a.abschlussPanel = false;
    a.eignung = false;
    a.schnitt = false;
    a.schnittDM = false;
    return a;
}

Wechselpruefung LB57ArtPruefen(const QString& alt, const QString& neu)
{
    Wechselpruefung w;
    if (neu == alt)
        return w;
    static const QHash<QString, QStringList> erlaubt = {{QStringLiteral("Z"), {"U", "J"}},
                                                        {QStringLiteral("J"), {"E", "A", "Z"}},
                                                        {QStringLiteral("E"), {"J", "A"}},
                                                        {QStringLiteral("A"), {"J", "E"}}};
    const QStringList arten = erlaubt.value(alt);
    if (arten.contains(neu)) {
        w.ergebnis = Wechselpruefung::Erlaubt;
        return w;
    }
    return ZeugnisartAbgelehnt(QStringLiteral("von Zeugnisart: "), alt, arten.join(QStringLiteral(", ")));
}

const FensterBeschreibung& LB57Beschreibung()
{
    static const FensterBeschreibung b = [] {
        FensterBeschreibung d = ZeugnJBeschreibung();
        d.name = LB57Abschnitt();
        d.allesMarkierenStrgA = false;
        d.felder[0].ueberschrift = QStringLiteral("Teilnahme an Arbeitsgemeinschaften");
        d.felder[0].pruefName = QStringLiteral("Teilnahme an Arbeitsgemeinschaften");
        d.felder[1].ueberschrift = u("Bemerkungen über  Mitarbeit und Verhalten:");
        d.felder[1].pruefName = u("Bemerkungen über Mitarbeit und Verhalten");
        BemerkungsfeldBeschreibung dritte;
        dritte.nr = 2;
        dritte.entwurf = QRect(0, 4560, 7935, 615);
        dritte.ueberschrift = u("Bemerkungen zum Förderunterricht");
        dritte.pruefName = u("Bemerkungen zum Förderunterricht");
        d.felder << dritte;
        d.tafeln = ZeugnJTafeln(true);
        d.tabFolge = [](const TabLage& l) { return ZeugnJTabReihenfolge(l.schulart, l.art); };
        d.zeugnisartWechsel = [](const WechselLage&, const QString& alt, const QString& neu) {
            return LB57ArtPruefen(alt, neu);
        };
        return d;
    }();
    return b;
}

ZeugnJVariante LB57Variante(VlGlobal& g)
{
    ZeugnJVariante v;
    v.beschreibung = &LB57Beschreibung();
    v.abschlussFelder = false;
    // The pupil's report form stays as stored, whatever the kind becomes.
    v.formularNachArtWechsel = false;
    v.ansicht = LB57AnsichtBerechnen;
    v.layoutAnpassen = [&g](ZeugnJLayout& l, QString* fehler) {
        F_Einst_Block block;
        // LiesEinstellungen tells the user when the file or the section is missing.
        if (!LiesEinstellungen(g, LB57Abschnitt(), block))
            return false;
        return LB57LayoutAusEinstellung(block, l, fehler);
    };
    return v;
}

} // namespace velto
