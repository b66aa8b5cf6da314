#pragma once
// The fixed-text editor without its window: the three boxes of one FTexte.DAT record as
// plain values, how they come from and go into the record, the code two texts must not
// share, and the two lists of its picker (school types, then the texts of one school type)
// with the key a choice is looked up by.
#include "masterdata/Satznavigator.h"
#include "records/Saetze.h"
#include "records/VlGlobal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace velto {

struct FTextMaske {
    static constexpr int Boxen = 3;
    // Box i is bound to field i + 1 of the mask "MASKFTXT": school type, key, text.
    std::array<QString, Boxen> cFieldData;

    bool operator==(const FTextMaske&) const = default;
};

// School type into box 0, key into box 1, text into box 2, each at its full field width
// with its trailing blanks (the key stands before the school type in the record).
FTextMaske FTextInMaske(const FTextSatz& s);
// Status " ", the boxes cut or padded into their fields. With `gezeigt` (the boxes as shown)
// only the boxes that differ from it are put in.
void MaskeInFText(const FTextMaske& m, FTextSatz& s, const FTextMaske* gezeigt = nullptr);

// The text box shows a line break of a stored text as one line break, whatever its bytes:
// CR LF, a lone LF or a lone CR. FTextFuerBox gives the text with "\n" for each and the
// stored breaks in their order; FTextAusBox puts the stored breaks back in that order into
// a text from the box, so that an edited text keeps the bytes (and the length) of its
// breaks. A break beyond the stored ones is CR LF.
QString FTextFuerBox(const QString& gespeichert, QStringList& umbrueche);
QString FTextAusBox(const QString& box, const QStringList& umbrueche);
// One of the three boxes empty; a box of blanks counts as filled.
bool FTextPflichtLeer(const FTextMaske& m);
// The code two texts must not share: the sort key, school type (3 characters) then key
// (right-trimmed), folded ("BS 011"), by which the report sentences look a text up.
QString FTextCode(const QByteArray& satz);

// The key the picker looks a choice up by: the school-type line followed by the first three
// characters of the text line, without leading and trailing blanks ("BS " and "011 ..." give
// "BS 011"; a one-character key loses its two trailing blanks: "BS 5").
QString FTxtSchluessel(const QString& schulartZeile, const QString& textZeile);

// The picker's lists over the index in memory. The look-ups go through SucheFTexte, which
// leaves the record it read last in AktFText; the editor shows its record again afterwards.
class FTxtAuswahl {
public:
    FTxtAuswahl(VlGlobal& g, NavigatorBasis& nav);

    // The school types of the live texts (3 characters as stored, each once, in index
    // order), and the school type and key of the text at the index's Pos, which the picker
    // opens on.
    void laden();
    const QStringList& schularten() const { return m_schularten; }
    // The school-type line of the text at Pos; -1 when there is none.
    int startSchulartZeile() const;

    // The texts of one school type in key order: the key (3 characters), a blank, the text
    // (400 characters); from the first text whose sort key starts with the folded line to the
    // last one that does.
    QStringList texte(const QString& schulartZeile);
    // The first line of `texte` whose key is that of the text at Pos; 0 when none is.
    int startTextZeile(const QStringList& texte) const;

    // The index position of a choice: the first text whose sort key starts with the joined
    // key (a shorter key sorts before the longer ones that start with it, so it is the text
    // chosen). Should the joined key find nothing (a school type with a leading blank), the
    // chosen line's own position in the list of the last texte() call. 0 when there is none.
    int position(const QString& schulartZeile, const QString& textZeile, int textZeileNr);

private:
    VlGlobal& m_g;
    NavigatorBasis& m_nav;
    QStringList m_schularten;
    QString m_startSchulart;
    QString m_startSchluessel;
    int m_listeAb = 0; // index position of the first line of the last texte() call
};

} // namespace velto
