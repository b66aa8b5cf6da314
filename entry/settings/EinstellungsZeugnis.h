#pragma once
// The logic of the three settings-driven primary-school entry windows without widgets: on top
// of the shared engine (EingabeZeugnis) their default texts by role key, sub-point lists,
// captions, grade boxes switched by the settings, and the transfer report's own fields.
#include "entry/common/EingabeZeugnis.h"
#include "reporttext/ZeigeZeugnis.h"

#include <QStringList>

namespace velto {

class EinstellungsZeugnis : public EingabeZeugnis {
public:
    EinstellungsZeugnis(VlGlobal& g, ZeugnisFenster fenster);

    ZeugnisFenster fenster() const { return m_fenster; }

    static QString Titel(const QString& art);
    QString fensterTitel() const override;
    bool notenfelderSichtbar() const override;
    QString standardText(int feld) override;
    int satzFeld() const override;

    // The sub-point lists beside Deutsch, Mathematik and Heimat- und Sachunterricht (k = 0,
    // 1, 2): nullopt hides them (no sub-point section named). deutschAlsZweitsprache tells
    // whether the Deutsch list is the one of German as a second language.
    std::optional<QStringList> unterpunkte(bool* deutschAlsZweitsprache = nullptr);

    // The save of the window; durchschnitt/zielschule only for the transfer report. The
    // engine's save stays callable beside it.
    using EingabeZeugnis::speichern;
    bool speichern(const QList<QByteArray>& rtf, const QList<bool>& ueberspringen, const QString& durchschnitt,
                   int zielschule, QString* fehler = nullptr);
    // The transfer report's own fields of the record.
    void uebertrittSetzen(SchuelerSatz& satz, const QString& durchschnitt, int zielschule) const;

private:
    ZeugnisFenster m_fenster;
};

} // namespace velto
