#pragma once
// The logic of the three settings-driven primary-school entry windows without widgets: what
// the window shows for the current pupil (remark files or default texts, sub-point lists,
// header), the page rules, and what its save, its navigation and its kind and subject-table
// changes do. The window (ui/) only places controls and hands events here.
//
// The pupil's data stay where the program keeps them (report parts and record buffer of the
// shared state, remark files); the object holds only the window's own state.
#include "entry/common/Eingaberegeln.h"
#include "entry/common/Fensterbeschreibung.h"
#include "entry/common/Platzpruefung.h"
#include "entry/common/ZeugnisSpeichern.h"
#include "reporttext/Bemerkungsdateien.h"
#include "reporttext/ZeigeZeugnis.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace velto {

struct VlGlobal;

class EinstellungsZeugnis {
public:
    EinstellungsZeugnis(VlGlobal& g, ZeugnisFenster fenster);

    // Reads the settings section and sizes the fields. False when the section is missing
    // (LiesEinstellungen has told the user) or does not size every field (*fehler).
    bool oeffnen(const QString& abschnitt, qint16 seite, QString* fehler = nullptr);

    const FensterBeschreibung& beschreibung() const { return *m_beschreibung; }
    const F_Einst_Block& einstellungen() const { return m_block; }
    const QList<FeldGeometrie>& geometrie() const { return m_geometrie; }
    QList<Platzgrenze> grenzen() const;
    ZeugnisFenster fenster() const { return m_fenster; }
    QString abschnitt() const { return m_abschnitt; }

    qint16 aktSeite = 0;

    // By the report kind: the mask section, the help name of the key fields and the caption.
    QString maskenName() const;
    QString hilfeName() const;
    static QString Titel(const QString& art);
    bool notenfelderSichtbar() const;

    // --- Showing the pupil ---

    // The report parts the window prepares when it shows a pupil (own-text flag, count,
    // blank flags read as "0").
    void teileVorbereiten();

    struct FeldStart {
        BemerkungsdateiInhalt datei; // Geladen: show datei.inhalt (RTF)
        QString standardText;        // Fehlt: the default text, " -/-" at its end
        bool schreibgeschuetzt() const { return datei.zustand == BemerkungsdateiInhalt::Fehler; }
    };
    FeldStart feldStart(int feld);
    // The default text of a field without a remark file.
    QString standardText(int feld);
    QString bemerkungsdatei(int feld) const;

    // The sub-point lists beside Deutsch, Mathematik and Heimat- und Sachunterricht (k = 0,
    // 1, 2): nullopt hides them (no sub-point section named). deutschAlsZweitsprache tells
    // whether the Deutsch list is the one of German as a second language.
    std::optional<QStringList> unterpunkte(bool* deutschAlsZweitsprache = nullptr);

    // --- Header ---
    QString klassenText() const;
    QString schuelerName() const;

    // --- Save ---

    // The save of the window. rtf: the content of each field (a field whose file could not be
    // loaded is skipped); durchschnitt/zielschule only for the transfer report. No current
    // pupil: nothing is written and the answer is true.
    bool speichern(const QList<QByteArray>& rtf, const QList<bool>& ueberspringen, const QString& durchschnitt,
                   int zielschule, QString* fehler = nullptr);

    // --- Navigation ---

    // The message of a move to list position n that cannot be made ("Erster Datensatz!",
    // "Letzter Datensatz!"), empty when it can.
    QString navigationsMeldung(int n) const;

    // --- Kind and subject table ---
    QString schulart() const;
    int jahrgangsstufe() const;

private:
    VlGlobal& m_g;
    ZeugnisFenster m_fenster;
    const FensterBeschreibung* m_beschreibung;
    QString m_abschnitt;
    F_Einst_Block m_block;
    QList<FeldGeometrie> m_geometrie;
};

} // namespace velto
