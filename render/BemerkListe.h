#pragma once
// Remark label sheets: a pupil's verbal remark laid out on consecutive adhesive labels of a
// sheet, to be stuck onto pre-printed report forms, printed through the line output.
#include <QString>
#include <QStringList>
#include <optional>

namespace velto {
struct VlGlobal;
}

namespace velto::render {

// Labels that fit side by side or one under the other: (printable length − margin) ÷ label
// size, rounded down; nothing when the size is 0. The print-settings window shows the same
// figure that the label job checks.
std::optional<int> EtikettenAnzahl(double verfuegbarCm, double randCm, double groesseCm);

// The sheet: labels across and down the printer's page and in all.
struct Etikettenbogen {
    int quer = 0, reihen = 0, proBogen = 0;
};
// From the page size (twips) and the label settings; nullopt-like proBogen 0 when no label
// fits or the labels per row do not fit across the page.
Etikettenbogen BogenAus(double seitenBreite, double seitenHoehe, double etikBreite, double etikHoehe,
                        double randLinks, double randOben, int proSpalte);

// The upper remark as lines of 74 characters (text modules, personal lines or the pupil's
// own remark file); clears abbruch.
QStringList BemerkTextBilden(VlGlobal& g, int druckPos, int maxZeilen, qint16& abbruch);
// The lower remark (computed lines or personal lines) broken at the given width.
QStringList ZeileUmbrechen(VlGlobal& g, int druckPos, int breite);

// The head line of a label: class (as stored), "|", report kind, "| ", the pupil's name.
QString EtikettKopf(const QString& klasse, const QString& art, const QString& familienname, const QString& rufname);

// Prints the current pupil's labels from label position etikPos on (in and out; 0 after a
// completed sheet). False when the sheet does not fit the page (a message, and abbruch -1 so
// that a run ends there) or the user cancelled the output.
bool BemerkListe(VlGlobal& g, qint16 druckPos, qint16& abbruch, qint16& etikPos);

} // namespace velto::render
