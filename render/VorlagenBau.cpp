#include "render/VorlagenBau.h"

#include "platform/richtext/Formats.h"
#include "platform/richtext/Units.h"

#include <QSet>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace velto::render {

using richtext::toQtLength;

namespace {

constexpr int Textbreite = VorlagePapierBreite - VorlageRandLinks - VorlageRandRechts;
constexpr int Zellrand = 108; // left and right padding of every cell
constexpr double Schrift = 11;
constexpr int Halter = 60; // width of the empty cell that holds a remark row at its height

struct Stil {
    double groesse = Schrift;
    bool fett = false;
    Qt::Alignment ausrichtung = Qt::AlignLeft;
    int davor = 0;  // twips
    int danach = 0; // twips
    bool mitNaechstem = false; // on the page of what follows (a heading of a field or a table)
};

enum Rahmen { KeinRahmen = 0, RahmenOben = 1, RahmenUnten = 2, RahmenRundum = 15 };

class Bau {
public:
    Bau(richtext::Document& d, const Erwartung& x)
        : doc_(d), qt_(d.body().qt()), c_(qt_), erwartet_(x)
    {
    }

    // Writes text with «marks» as fields at the cursor.
    void schreibe(QTextCursor& c, const QString& text, const Stil& s)
    {
        QTextCharFormat f;
        f.setFontFamilies({QStringLiteral("Arial")});
        f.setFontPointSize(s.groesse);
        f.setFontWeight(s.fett ? QFont::Bold : QFont::Normal);
        qsizetype pos = 0;
        while (pos < text.size()) {
            const qsizetype a = text.indexOf(QChar(0x00AB), pos);
            if (a < 0) {
                c.insertText(text.mid(pos), f);
                break;
            }
            const qsizetype b = text.indexOf(QChar(0x00BB), a);
            if (b < 0) {
                c.insertText(text.mid(pos), f);
                break;
            }
            if (a > pos)
                c.insertText(text.mid(pos, a - pos), f);
            const QString name = text.mid(a + 1, b - a - 1);
            QTextCharFormat ff = f;
            ff.setProperty(richtext::prop::FieldId, doc_.body().context()->takeFieldId());
            c.insertText(name, ff);
            gesetzt_[name] += 1;
            pos = b + 1;
        }
    }

    static QTextBlockFormat absatzFormat(const Stil& s)
    {
        QTextBlockFormat b;
        b.setAlignment(s.ausrichtung);
        b.setTopMargin(toQtLength(s.davor));
        b.setBottomMargin(toQtLength(s.danach));
        if (s.mitNaechstem)
            b.setProperty(richtext::prop::KeepWithNext, true);
        return b;
    }

    void absatz(const QString& text, const Stil& s = {}, bool seitenumbruch = false)
    {
        QTextBlockFormat b = absatzFormat(s);
        // The space between two paragraphs is the space after of the first plus the space
        // before of the second; the cards are designed for the larger of the two, so the
        // second gives up what the first already leaves.
        if (nachAbsatz_ && !seitenumbruch)
            b.setTopMargin(toQtLength(std::max(0, s.davor - letzteDanach_)));
        else if (nachTabelle_ && !seitenumbruch)
            b.setTopMargin(0);
        nachAbsatz_ = true;
        nachTabelle_ = false;
        letzteDanach_ = s.danach;
        if (seitenumbruch)
            b.setProperty(richtext::prop::PageBreakBefore, true); // the pages break there, the flow does not
        if (frei_) {
            c_.setBlockFormat(b);
            frei_ = false;
        } else {
            c_.insertBlock(b);
        }
        // Lines of one paragraph break with a line break.
        const QStringList zeilen = text.split(QLatin1Char('\n'));
        for (int i = 0; i < zeilen.size(); ++i) {
            if (i)
                c_.insertText(QString(QChar(0x2028)));
            schreibe(c_, zeilen[i], s);
        }
    }

    // The head of every page after the first, as word processors repeat one: lines of the
    // header of those pages (the first page has an empty one of its own), set within the top
    // margin, so that the first page's text stands where it stood without it.
    void folgeseitenKopf(const QList<QPair<QString, Stil>>& zeilen)
    {
        doc_.setKopfFussArten(richtext::kopffuss::Kopf | richtext::kopffuss::KopfErsteSeite);
        richtext::TextFlow* kopf = doc_.kopfFuss(richtext::kopffuss::Kopf);
        QTextCursor c(kopf->qt());
        for (qsizetype i = 0; i < zeilen.size(); ++i) {
            if (i)
                c.insertBlock(absatzFormat(zeilen[i].second));
            else
                c.setBlockFormat(absatzFormat(zeilen[i].second));
            schreibe(c, zeilen[i].first, zeilen[i].second);
        }
        doc_.setKopfFussAbstand(richtext::kopffuss::Kopf, std::max(0, doc_.RandOben() - kopf->TextAusdehnung()[1]));
    }

    struct Zelle {
        QString text;
        Stil stil;
        int rahmen = KeinRahmen;
        int mindesthoehe = 0; // twips: an empty cell that holds its row this high
    };

    // A table of rows of cells with fixed column widths; returns it.
    QTextTable* tabelle(const QList<int>& breiten, const QList<QList<Zelle>>& zeilen)
    {
        if (!frei_)
            c_.insertBlock(QTextBlockFormat{});
        int gesamt = 0;
        QList<QTextLength> w;
        for (int x : breiten) {
            gesamt += x;
            w << QTextLength(QTextLength::FixedLength, toQtLength(x));
        }
        richtext::TextFlow& flow = doc_.body();
        QTextTable* t = flow.table(flow.insertTable(c_.position(), int(zeilen.size()), int(breiten.size()), gesamt));
        QTextTableFormat tf = t->format();
        tf.setColumnWidthConstraints(w);
        t->setFormat(tf);
        // The cards are designed with no space between a table and the paragraphs around it:
        // the paragraph before keeps no space after, the one after (absatz) no space before.
        const QTextBlock davor = qt_->findBlock(t->firstPosition() - 1);
        if (davor.isValid() && davor.position() < t->firstPosition() - 1) {
            QTextBlockFormat pf = davor.blockFormat();
            pf.setBottomMargin(0);
            QTextCursor(davor).setBlockFormat(pf);
        }
        for (int r = 0; r < zeilen.size(); ++r) {
            for (int k = 0; k < breiten.size(); ++k) {
                const Zelle z = zeilen[r].value(k);
                QTextTableCell cell = t->cellAt(r, k);
                QTextTableCellFormat cf = cell.format().toTableCellFormat();
                cf.setLeftPadding(toQtLength(Zellrand));
                cf.setRightPadding(toQtLength(Zellrand));
                const double linie = toQtLength(10);
                auto seite = [&](int bit, auto setBorder, auto setStyle, auto setBrush) {
                    if (z.rahmen & bit) {
                        (cf.*setBorder)(linie);
                        (cf.*setStyle)(QTextFrameFormat::BorderStyle_Solid);
                        (cf.*setBrush)(QBrush(Qt::black));
                    } else {
                        (cf.*setBorder)(0);
                        (cf.*setStyle)(QTextFrameFormat::BorderStyle_None);
                    }
                };
                seite(RahmenOben, &QTextTableCellFormat::setTopBorder, &QTextTableCellFormat::setTopBorderStyle,
                      &QTextTableCellFormat::setTopBorderBrush);
                seite(RahmenUnten, &QTextTableCellFormat::setBottomBorder,
                      &QTextTableCellFormat::setBottomBorderStyle, &QTextTableCellFormat::setBottomBorderBrush);
                seite(4, &QTextTableCellFormat::setLeftBorder, &QTextTableCellFormat::setLeftBorderStyle,
                      &QTextTableCellFormat::setLeftBorderBrush);
                seite(8, &QTextTableCellFormat::setRightBorder, &QTextTableCellFormat::setRightBorderStyle,
                      &QTextTableCellFormat::setRightBorderBrush);
                cell.setFormat(cf);
                QTextCursor cc = cell.firstCursorPosition();
                QTextBlockFormat bf = absatzFormat(z.stil);
                const QStringList teile = z.text.split(QLatin1Char('\n'));
                for (int i = 0; i < teile.size(); ++i) {
                    if (i) {
                        // As between paragraphs: the larger of the two spaces, not both.
                        if (i == 1)
                            bf.setTopMargin(toQtLength(std::max(0, z.stil.davor - z.stil.danach)));
                        cc.insertBlock(bf);
                    } else
                        cc.setBlockFormat(bf);
                    if (z.mindesthoehe > 0) {
                        // An empty line of exactly that height holds the row open.
                        QTextBlockFormat hoch = bf;
                        richtext::ParaAttributes a;
                        a.lineSpacing = richtext::LineSpacing{richtext::LineSpacing::Exactly, z.mindesthoehe};
                        richtext::applyParaAttributes(hoch, a);
                        cc.setBlockFormat(hoch);
                    }
                    schreibe(cc, teile[i], z.stil);
                }
            }
        }
        c_ = QTextCursor(qt_);
        c_.movePosition(QTextCursor::End);
        frei_ = true;
        nachAbsatz_ = false;
        nachTabelle_ = true;
        return t;
    }

    bool erwartet(const QString& m) const { return erwartet_.marken.contains(m); }
    bool fehlt(const QString& m) const { return erwartet(m) && gesetzt_.value(m) < erwartet_.marken.value(m); }
    QStringList offen() const
    {
        QStringList out;
        for (auto it = erwartet_.marken.cbegin(); it != erwartet_.marken.cend(); ++it)
            if (gesetzt_.value(it.key()) != it.value())
                out << QStringLiteral("%1 (%2 statt %3)").arg(it.key()).arg(gesetzt_.value(it.key())).arg(it.value());
        for (auto it = gesetzt_.cbegin(); it != gesetzt_.cend(); ++it)
            if (!erwartet_.marken.contains(it.key()))
                out << QStringLiteral("%1 (nicht erwartet)").arg(it.key());
        return out;
    }

private:
    richtext::Document& doc_;
    QTextDocument* qt_;
    QTextCursor c_;
    bool frei_ = true; // the block at the cursor is empty and unused
    bool nachAbsatz_ = false; // the element before the cursor is a paragraph
    int letzteDanach_ = 0;    // its space after, twips
    bool nachTabelle_ = false; // the element before the cursor is a table
    const Erwartung& erwartet_;
    QMap<QString, int> gesetzt_;
};

QString m(const QString& name) { return QChar(0x00AB) + name + QChar(0x00BB); }

bool hatSchulart(const Vorlage& v, const QString& s)
{
    for (const VorlagenZeile& z : v.zeilen)
        if (z.bauart == s)
            return true;
    return false;
}

// Subject lines as a table of two subject and grade pairs per row, in reading order.
void faecherTabelle(Bau& b, const QList<QPair<QString, QString>>& zeilen)
{
    if (zeilen.isEmpty())
        return;
    // The grade column takes the longest grade word ("befriedigend") and the empty grade of
    // a form's grade width on one line; a grade broken over two lines reads as two words.
    const int fach = 3119, note = 1700;
    QList<QList<Bau::Zelle>> rows;
    Stil s;
    s.davor = 60;
    Stil n = s;
    n.ausrichtung = Qt::AlignCenter;
    for (int i = 0; i < zeilen.size(); i += 2) {
        QList<Bau::Zelle> row;
        for (int k = i; k < i + 2; ++k) {
            if (k < zeilen.size()) {
                row << Bau::Zelle{zeilen[k].first, s, RahmenUnten} << Bau::Zelle{zeilen[k].second, n, RahmenUnten};
            } else {
                row << Bau::Zelle{} << Bau::Zelle{};
            }
        }
        rows << row;
    }
    b.tabelle({fach, note, fach, note}, rows);
}

QList<QPair<QString, QString>> linien(int von, int bis)
{
    QList<QPair<QString, QString>> out;
    for (int i = von; i <= bis; ++i)
        out << qMakePair(m(QStringLiteral("Fach%1").arg(i)), m(QStringLiteral("Note%1").arg(i)));
    return out;
}

Stil ueberschrift()
{
    Stil s;
    s.fett = true;
    s.davor = 240;
    s.danach = 60;
    // A heading never stands alone at a page's foot, its field or table on the next page.
    s.mitNaechstem = true;
    return s;
}


Stil zentriertStil()
{
    Stil s;
    s.ausrichtung = Qt::AlignHCenter;
    return s;
}

Stil rechtsStil()
{
    Stil s;
    s.ausrichtung = Qt::AlignRight;
    return s;
}

// Running text of a form.
Stil textStil()
{
    Stil s;
    s.davor = 160;
    s.ausrichtung = Qt::AlignJustify;
    return s;
}

// The head: school and year, title, the pupil's name and class, the form's texts.
void kopfBauen(Bau& b, const Vorlage& v, bool zeugnis)
{
    const Stil zentriert = zentriertStil();
    const Stil rechts = rechtsStil();
    if (zeugnis) {
        Stil schule;
        schule.fett = true;
        schule.groesse = 12;
        Stil jahr = rechts;
        jahr.groesse = 11;
        b.tabelle({6400, Textbreite - 6400},
                  {{Bau::Zelle{m(QStringLiteral("Schulname")) + QLatin1Char('\n') + m(QStringLiteral("Schulort")), schule},
                    Bau::Zelle{QStringLiteral("Schuljahr ") + m(QStringLiteral("Schuljahr")), jahr}}});
        b.absatz(m(QStringLiteral("Zusatz")), rechts);
    }
    Stil titel = zentriert;
    titel.fett = true;
    titel.groesse = 18;
    titel.davor = zeugnis ? 360 : 0;
    titel.danach = 120;
    b.absatz(v.titelJeArt.isEmpty() ? v.titel : m(QString::fromLatin1(ArtTitelMarke)), titel);
    for (const QString& k : v.kopf)
        b.absatz(k, zentriert);
    if (zeugnis) {
        Stil name = zentriert;
        name.fett = true;
        name.groesse = 13;
        name.davor = 240;
        b.absatz(QStringLiteral("für ") + m(QStringLiteral("NameVorname")), name);
        b.absatz(QStringLiteral("geboren am ") + m(QStringLiteral("GeburtsDatum")) + QStringLiteral(" in ")
                     + m(QStringLiteral("GeburtsOrt")),
                 zentriert);
        QString klasse = QStringLiteral("Klasse ") + m(QStringLiteral("Klasse"));
        if (b.erwartet(QStringLiteral("MKlasse")))
            klasse += QStringLiteral(" ") + m(QStringLiteral("MKlasse"));
        // The school stage stands without a dash of its own: the mark is empty on the cards of
        // a primary school, and an empty place between two dashes would print "– –".
        if (b.erwartet(QStringLiteral("SchulStufe")))
            klasse += QLatin1Char(' ') + m(QStringLiteral("SchulStufe"));
        if (b.erwartet(QStringLiteral("Jg")))
            klasse += QStringLiteral(" – ") + m(QStringLiteral("Jahrgangsstufe")) + QLatin1Char(' ') + m(QStringLiteral("Jg"));
        b.absatz(klasse, zentriert);
    }
    const Stil text = textStil();
    for (const QString& k : v.texte)
        b.absatz(k, text);
}

// The grades: subject tables by school type.
void notenBauen(Bau& b, const Vorlage& v)
{
    const Stil text = textStil();
    if (hatSchulart(v, QStringLiteral("GY")) || hatSchulart(v, QStringLiteral("RS"))) {
        b.absatz(QStringLiteral("Leistungen in den einzelnen Fächern"), ueberschrift());
        QList<QPair<QString, QString>> z;
        for (int i = 0; i < v.faecher.size(); ++i)
            z << qMakePair(v.faecher[i], m(QStringLiteral("Note%1").arg(i + 1)));
        faecherTabelle(b, z);
        const int n = hatSchulart(v, QStringLiteral("GY")) ? v.faecherzeilen : 28;
        b.absatz(hatSchulart(v, QStringLiteral("GY")) ? QStringLiteral("Wahlpflicht- und Wahlfächer")
                                                      : QStringLiteral("Wahlpflichtfach"),
                 ueberschrift());
        faecherTabelle(b, linien(hatSchulart(v, QStringLiteral("GY")) ? n - 1 : n, n));
        if (b.erwartet(QStringLiteral("F1")))
            b.absatz(QStringLiteral("Sprachenfolge: Latein ") + m(QStringLiteral("F1")) + QStringLiteral(", Griechisch ")
                         + m(QStringLiteral("F2")) + QStringLiteral(", Englisch ") + m(QStringLiteral("F3"))
                         + QStringLiteral(", Französisch ") + m(QStringLiteral("F4")),
                     text);
    } else {
        int fz = 0, zw = 0, zu = 0;
        for (const VorlagenZeile& z : v.zeilen) {
            if (!z.dreiBloecke)
                continue; // a per-field card shows its grades in its grade table
            fz = std::max(fz, z.fachzeilen);
            zw = std::max(zw, z.zweigzeilen);
            zu = std::max(zu, z.zusatzzeilen);
        }
        if (fz > 0) {
            b.absatz(QStringLiteral("Leistungen in den einzelnen Fächern"), ueberschrift());
            faecherTabelle(b, linien(1, fz));
        }
        if (zw > 0) {
            b.absatz(b.erwartet(QStringLiteral("BoZ"))
                         ? m(QStringLiteral("BoZ_E")) + QStringLiteral("   ") + m(QStringLiteral("BoZ"))
                         : QStringLiteral("Berufsorientierende Zweige"),
                     ueberschrift());
            faecherTabelle(b, linien(14, 13 + zw));
        }
        if (zu > 0) {
            b.absatz(QStringLiteral("Wahlfächer"), ueberschrift());
            faecherTabelle(b, linien(18, 17 + zu));
        }
    }
}

// The remark fields, one cell per size line; page 2 starts with its first field, and every page
// after the first carries the head of page 2.
void feldBauen(Bau& b, const Vorlage& v, const VorlagenTabelle& t, const Erwartung& x)
{
    const Stil rechts = rechtsStil();
    const auto beschriftung = feldBeschriftungen(v, t);
    const int felder = int(x.feldGroesse.size());
    const int seite2 = x.ersteFeldZweiteSeite;
    for (int i = 0; i < felder; ++i) {
        const QString name = QStringLiteral("B%1").arg(i);
        const auto [breite, hoehe] = x.feldGroesse.value(name);
        const int w = richtext::roundTwips(breite * richtext::TwipsPerCm) + 2 * Zellrand;
        const int h = richtext::roundTwips(hoehe * richtext::TwipsPerCm);
        const FeldBeschriftung fb = beschriftung.value(i);
        const bool umbruch = i == seite2 && seite2 > 0;
        if (umbruch) {
            Stil kopf2;
            kopf2.groesse = 9;
            b.folgeseitenKopf({{m(QStringLiteral("Zusatz2")), rechts},
                               {QStringLiteral("Seite 2 zum ")
                                    + (v.titelJeArt.isEmpty() ? v.titel : m(QString::fromLatin1(ArtTitelMarke2)))
                                    + QStringLiteral(" für ") + m(QStringLiteral("NameVorname2"))
                                    + QStringLiteral(", geboren am ") + m(QStringLiteral("Geburtsdatum2"))
                                    + QStringLiteral(", Schuljahr ") + m(QStringLiteral("Schuljahr2")),
                                kopf2}});
            // The page break, on an empty line as the head's stood.
            b.absatz(QString(), rechts, true);
        }
        Stil zelle;
        if (fb.links) {
            Stil l;
            l.fett = true;
            l.davor = 60;
            b.tabelle({Textbreite - w - Halter, w, Halter},
                      {{Bau::Zelle{fb.text, l}, Bau::Zelle{name, zelle, RahmenRundum}, Bau::Zelle{QString(), {}, KeinRahmen, h}}});
        } else {
            b.absatz(fb.text, ueberschrift());
            b.tabelle({w, Textbreite - w}, {{Bau::Zelle{name, zelle, RahmenRundum}, Bau::Zelle{QString(), {}, KeinRahmen, h}}});
        }
    }
}

// The primary-school marks that the captions did not take.
void grundschulMarkenBauen(Bau& b)
{
    const Stil text = textStil();
    if (b.fehlt(QStringLiteral("N1"))) {
        b.absatz(QStringLiteral("Noten"), ueberschrift());
        // Religion and German as the pupil has them: a religion, ethics or German-as-a-second-
        // language grade stands beside its own name, as in the captions of the fields.
        const QStringList faecher{m(QStringLiteral("Rel")), m(QStringLiteral("Deutsch_Zweit")),
                                  QStringLiteral("Mathematik"), QStringLiteral("Heimat- und Sachunterricht"),
                                  QStringLiteral("Werken und Gestalten"), QStringLiteral("Kunst"),
                                  QStringLiteral("Musik"), QStringLiteral("Sport")};
        QList<QPair<QString, QString>> z;
        for (int i = 0; i < 8; ++i)
            z << qMakePair(faecher[i], m(QStringLiteral("N%1").arg(i + 1)));
        faecherTabelle(b, z);
    }
    if (b.fehlt(QStringLiteral("Rel")) || b.fehlt(QStringLiteral("Deutsch_Zweit"))) {
        QStringList teile;
        for (const char* n : {"Rel", "Deutsch_Zweit"})
            if (b.fehlt(QString::fromLatin1(n)))
                teile << m(QString::fromLatin1(n));
        b.absatz(QStringLiteral("Unterricht in: ") + teile.join(QStringLiteral("; ")), text);
    }
    if (b.fehlt(QStringLiteral("A1"))) {
        b.absatz(QStringLiteral("Sozial- und Lernverhalten"), ueberschrift());
        const QStringList was{QStringLiteral("Verantwortungsbereitschaft"), QStringLiteral("Kooperationsfähigkeit"),
                              QStringLiteral("Kommunikationsfähigkeit"), QStringLiteral("Konfliktfähigkeit"),
                              QStringLiteral("Interesse und Motivation"), QStringLiteral("Konzentration und Ausdauer"),
                              QStringLiteral("Lernorganisation")};
        QList<QPair<QString, QString>> z;
        for (int i = 0; i < 7; ++i)
            z << qMakePair(was[i], m(QStringLiteral("A%1").arg(i + 1)));
        faecherTabelle(b, z);
    }
    if (b.fehlt(QStringLiteral("DUP1"))) {
        QStringList teile;
        for (int i = 1; b.erwartet(QStringLiteral("DUP%1").arg(i)); ++i)
            teile << m(QStringLiteral("DUP%1").arg(i));
        b.absatz(QStringLiteral("Teilbereiche im Fach Deutsch: ") + teile.join(QStringLiteral(", ")), text);
    }
}

// The remark blocks, then the closing texts.
void bloeckeBauen(Bau& b, const Vorlage& v, const Erwartung& x)
{
    const Stil text = textStil();
    const QMap<QString, QString> blockTitel{
        {QStringLiteral("ObereBem"), QStringLiteral("Bemerkungen über Anlagen, Mitarbeit und Verhalten")},
        {QStringLiteral("UntereBem"), b.erwartet(QStringLiteral("WPF")) ? QStringLiteral("Bemerkungen")
                                                                        : QStringLiteral("Weitere Bemerkungen")},
        {QStringLiteral("DritteBem"), QStringLiteral("Ergänzende Bemerkungen")}};
    for (const QString& zelle : x.bemerkZellen) {
        if (!blockTitel.contains(zelle))
            continue;
        b.absatz(blockTitel.value(zelle), ueberschrift());
        const int w = BlockTextBreite + 2 * Zellrand;
        const int h = richtext::roundTwips(v.blockHoehe * richtext::TwipsPerCm);
        b.tabelle({w, Textbreite - w}, {{Bau::Zelle{zelle, {}, RahmenRundum}, Bau::Zelle{QString(), {}, KeinRahmen, h}}});
    }

    if (b.erwartet(QStringLiteral("Legas")))
        b.absatz(m(QStringLiteral("Legas")), text);
    if (!v.schlussJeArt.isEmpty())
        b.absatz(m(QString::fromLatin1(ArtSchlussMarke)), text);
    for (const QString& k : v.schluss)
        b.absatz(k, text);
}

// Place, date and signatures.
void unterschriftenBauen(Bau& b, bool zeugnis)
{
    if (!zeugnis) {
        // What is appended to the form takes the format of its last paragraph.
        Stil weiter;
        weiter.davor = 240;
        b.absatz(QString(), weiter);
    }
    if (zeugnis) {
        Stil ort;
        ort.davor = 360;
        b.absatz(m(QStringLiteral("Ort_Datum")), ort);
        Stil gez;
        gez.davor = 600;
        gez.groesse = 10;
        Stil unter;
        unter.groesse = 10;
        Stil siegel = unter;
        siegel.ausrichtung = Qt::AlignHCenter;
        siegel.davor = 600;
        const int seite = 4200;
        b.tabelle({seite, Textbreite - 2 * seite, seite},
                  {{Bau::Zelle{m(QStringLiteral("gezSL")), gez}, Bau::Zelle{QStringLiteral("(Siegel)"), siegel},
                    Bau::Zelle{m(QStringLiteral("gezKL")), gez}},
                   {Bau::Zelle{m(QStringLiteral("SL_UNTERZ")), unter, RahmenOben}, Bau::Zelle{},
                    Bau::Zelle{m(QStringLiteral("KL_UNTERZ")), unter, RahmenOben}},
                   {Bau::Zelle{m(QStringLiteral("SL_ER_IN")), unter}, Bau::Zelle{},
                    Bau::Zelle{m(QStringLiteral("KL_ER_IN")), unter}}});
    }
}

} // namespace

std::unique_ptr<richtext::Document> baueVorlage(const Vorlage& v, const VorlagenTabelle& t, const Einstellungen& e,
                                                QString* fehler)
{
    const Erwartung x = erwartung(v, t, e);
    if (!x.fehler.isEmpty()) {
        if (fehler)
            *fehler = v.datei + QStringLiteral(": ") + x.fehler.join(QStringLiteral("; "));
        return nullptr;
    }
    auto doc = std::make_unique<richtext::Document>();
    doc->setPapierBreite(VorlagePapierBreite);
    doc->setPapierHoehe(VorlagePapierHoehe);
    doc->setRandLinks(VorlageRandLinks);
    doc->setRandRechts(VorlageRandRechts);
    doc->setRandOben(VorlageRandOben);
    doc->setRandUnten(VorlageRandUnten);
    Bau b(*doc, x);

    const bool zeugnis = !v.zeilen.isEmpty();
    kopfBauen(b, v, zeugnis);
    notenBauen(b, v);
    feldBauen(b, v, t, x);
    grundschulMarkenBauen(b);
    bloeckeBauen(b, v, x);
    unterschriftenBauen(b, zeugnis);

    const QStringList offen = b.offen();
    if (!offen.isEmpty()) {
        if (fehler)
            *fehler = v.datei + QStringLiteral(": Marken ohne Platz oder zu oft: ") + offen.join(QStringLiteral(", "));
        return nullptr;
    }
    return doc;
}

} // namespace velto::render
