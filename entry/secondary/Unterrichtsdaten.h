#pragma once
// The course data of the current pupil (UpDUdat) without widgets: the ten course codes that
// decide which subjects the report lists, checked against their key categories of the mask
// section "MASKUPUD". The caller's mask and field number are kept by a scoped object and are
// back in force whichever way the dialog ends.
#include "records/Saetze.h"

#include <QList>
#include <QString>
#include <array>

namespace velto {

struct MaskenFeld;
struct VlGlobal;

// Keeps the loaded mask, its name and the field number and puts them back when it goes.
class MaskeSichern {
public:
    explicit MaskeSichern(VlGlobal& g);
    ~MaskeSichern();
    MaskeSichern(const MaskeSichern&) = delete;
    MaskeSichern& operator=(const MaskeSichern&) = delete;

private:
    VlGlobal& m_g;
    QList<MaskenFeld> m_felder;
    QString m_name;
    qint16 m_aktFeldNr;
};

class Unterrichtsdaten {
public:
    static constexpr int Anzahl = 10;
    // The record fields the ten boxes edit, in box order.
    static const std::array<SchuelerSatz::Feld, Anzahl>& Felder();

    // Loads the mask section (false: it is missing and the dialog does not open) and takes
    // the codes of the current pupil, trimmed.
    explicit Unterrichtsdaten(VlGlobal& g);
    bool geladen() const { return m_geladen; }

    QString code(int i) const { return m_codes.at(size_t(i)); }
    // The key text of a code for box i, the code itself when the key file has none.
    QString schluesselText(int i, const QString& code) const;
    // Whether box i shows key texts (its mask field asks for it).
    bool zeigtSchluesseltext(int i) const;

    // Box i left after a change: the value padded to three characters is looked up among the
    // keys of its field's category. True: taken (the box shows it trimmed).
    bool pruefen(int i, const QString& wert);
    static QString FalscherSchluesselText(const QString& wert);

    // "&Ok": the record fields of the current pupil take the codes (three characters each,
    // blanks for an empty box). Nothing is written to a file: the window's save stores them.
    void uebernehmen();

private:
    VlGlobal& m_g;
    MaskeSichern m_sicher;
    bool m_geladen = false;
    std::array<QString, Anzahl> m_codes;
};

} // namespace velto
