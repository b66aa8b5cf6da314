#pragma once
// The list-input reader of the program's sequential text files (TCLASSZ, TCNetz.TXT,
// MASKE, HMSK.dat, the text-module exchange file): items separated by commas or line
// ends, as the classic sequential "Input #" reads them.
//
// - Blanks and tabs before an item are skipped; an unquoted item runs to the next comma or
//   line end and loses its trailing blanks.
// - An item that begins with a double quote runs to the next double quote; the quotes are
//   not part of it and commas between them belong to it. Anything after the closing quote
//   up to the next comma or line end is dropped.
// - A line end is CR LF, LF or CR; an empty line gives one empty item; a comma at the end
//   of a line gives an empty item after it.
// - Only where a file's own syntax says so (setVerdoppelteAnfuehrungszeichen), a double
//   quote written twice inside a quoted item stands for one double quote of the item.
// The bytes are Windows-1252; items come back as QStrings.
#include <QByteArray>
#include <QString>

namespace velto {

// The most a file read whole for list input may hold: settings, masks and lists of the program
// stay far below it.
inline constexpr qint64 EingabeHoechstens = 64ll * 1024 * 1024;

class ListenLeser {
public:
    ListenLeser() = default;
    explicit ListenLeser(const QByteArray& content);

    // Reads the whole file (found without regard to case); false when it cannot be read.
    bool ladeDatei(const QString& path, QString* error = nullptr);

    // The next item ("Input #"); false at the end of the data, item then empty.
    bool element(QString& item);
    // The rest of the current line ("Line Input #"); false at the end of the data.
    bool zeile(QString& line);
    // True when nothing is left to read ("EOF").
    bool amEnde() const { return m_pos >= m_data.size(); }

    // Inside quotes, "" reads as one double quote instead of closing the item.
    void setVerdoppelteAnfuehrungszeichen(bool an) { m_verdoppelt = an; }
    // Whether the last item lost text: its closing quote was missing, or something other than
    // blanks stood between the closing quote and the separator.
    bool elementVerkuerzt() const { return m_verkuerzt; }
    // Whether the last item ended at a comma (not at a line end or the end of the data).
    bool elementEndeteAmKomma() const { return m_komma; }

    // The next item as a whole number within min..max. A missing item, text that is not a
    // number, or a number outside the range gives false and a German description in fehler().
    bool zahl(int& value, int min, int max, const QString& what = QString());
    QString fehler() const { return m_error; }

    qsizetype position() const { return m_pos; }

private:
    bool atLineEnd() const;
    void skipLineEnd();

    QByteArray m_data;
    qsizetype m_pos = 0;
    QString m_error;
    bool m_verdoppelt = false;
    bool m_verkuerzt = false;
    bool m_komma = false;
};

} // namespace velto
