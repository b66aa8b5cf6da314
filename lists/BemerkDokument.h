#pragma once
// The remark document of a class: a heading from the template BemerkForm.rtf (school, school
// year, class, class teacher, date, report kind), then for every pupil his name, a dashed
// line and his remark texts as they will stand on the card. Built in a document without a
// display; the class selection then shows or prints it.
#include "platform/richtext/Document.h"
#include "records/VlGlobal.h"

#include <QTextCharFormat>

#include <memory>

namespace velto {

class BemerkDokument {
public:
    // The document of the class being built; empty before the first pupil.
    richtext::Document& dokument() { return *m_dok; }

    // Appends the current pupil, whose remark files are named with list position druckPos.
    // `erster` true: starts the class's document from the template first and clears the
    // flag. A missing template gives its message and sets abbruch to -1.
    void BemerkNachWord(VlGlobal& g, qint16 druckPos, bool& erster, qint16& abbruch);

    // The template's path.
    static QString VorlagenPfad(const VlGlobal& g);

    // The layout of the last class started: two remark blocks per pupil, and the doubled
    // line counts of the upper and lower remark.
    bool zweiBloecke() const { return m_zweiBloecke; }
    qint16 obereZeilen() const { return m_oben; }
    qint16 untereZeilen() const { return m_unten; }

private:
    void klasseBeginnen(VlGlobal& g, qint16& abbruch);
    void anhaengen(const QString& text);
    void nameAnhaengen(const QString& text);
    void blockAnhaengen(richtext::Document& block);

    std::unique_ptr<richtext::Document> m_dok = std::make_unique<richtext::Document>();
    // Per document (one run on one data set): the layout never leaks from another data set.
    bool m_zweiBloecke = false;
    qint16 m_oben = 0;
    qint16 m_unten = 0;
    // The program folder's files were asked for and serve (the computed lower remark reads them).
    bool m_programmdateienDienen = false;
    // The characters the template ends with: every pupil's name line takes them, so the first
    // name looks like the others rather than like the template's last line or a remark.
    QTextCharFormat m_nameFormat;
};

// The class mark of the template: the trimmed class name without a leading "0", lower case.
QString KlassenMarke(const QString& klasse);
// The pupil's name as the document heads his remarks: cut before a second blank.
QString BemerkName(const QString& familienname, const QString& rufname);

} // namespace velto
