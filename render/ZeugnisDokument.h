#pragma once
// The document a card is filled into. The renderer loads the template through this port and
// then works on its rich-text document only, so every step runs without a window; the editor
// window offers the same port over its control, and tests use the one in memory.
#include "platform/richtext/Document.h"
#include "records/dienste/DruckEinst.h"
#include "render/Kartenpruefung.h"

#include <QString>
#include <map>
#include <memory>
#include <optional>

namespace velto::render {

class ZeugnisDokument {
public:
    virtual ~ZeugnisDokument() = default;
    // Loads an RTF template, replacing the document, takes over the page geometry the file
    // was saved with and names the document (the window caption).
    virtual richtext::Result ladeVorlage(const QString& pfad, const QString& titel) = 0;
    virtual richtext::Document& dokument() = 0;
};

// The document in memory, for rendering without a window.
class SpeicherDokument : public ZeugnisDokument {
public:
    richtext::Result ladeVorlage(const QString& pfad, const QString& titel) override;
    richtext::Document& dokument() override { return m_dokument; }
    QString titel() const { return m_titel; }

private:
    richtext::Document m_dokument;
    QString m_titel;
};

// The templates of a run of many cards, each read and checked once: while a store lives,
// SpeicherDokument::ladeVorlage reads a template file the first time it is asked for and gives
// every card a copy of the checked document, so that a card is laid out once, when it is
// filled. The files are taken as they were at their first reading; a template that cannot
// be read is tried again at the next card. The print settings of the run are read once too,
// at its first card. Stores nest: the innermost serves.
class VorlagenVorrat {
public:
    VorlagenVorrat();
    ~VorlagenVorrat();
    VorlagenVorrat(const VorlagenVorrat&) = delete;
    VorlagenVorrat& operator=(const VorlagenVorrat&) = delete;

    // The store that serves now, nullptr outside every store.
    static VorlagenVorrat* aktiv();
    // Replaces the document with a copy of the template of the file, which is read and
    // checked on first use; a failure when it cannot be read (the document stays as it was).
    richtext::Result kopieren(const QString& pfad, richtext::Document& nach);
    // Gives `g` the print settings of the run: read from the data folder at the first card
    // (with the message a bad file gives), the same values at every later one.
    void druckEinstellungen(VlGlobal& g);
    // The grade places of a template the store has read (NotenplaetzePaaren), kept from the
    // first card on: every copy has the same fields in the same places. Empty until a card
    // keeps them; nullptr for a file the store has not read.
    std::optional<QList<Notenplatz>>* notenplaetze(const QString& pfad);
    // What keeps the program folder's files from serving the cards (ProgrammdateienFehler),
    // asked at the first card of the run and kept for the later ones.
    const QString& programmdateienFehler(const QString& prgPfad);

private:
    struct Vorlage;
    std::map<QString, std::unique_ptr<Vorlage>> m_vorlagen;
    std::optional<DruckEinstellungen> m_druck;
    std::optional<QString> m_programmdateien;
    VorlagenVorrat* m_aussen;
};

// Template files SpeicherDokument has read (and checked) in this process: one per template
// inside a store; outside every store one per template while its file stands as it stood (its
// bytes, where its look cannot tell), one more for each change.
quint64 VorlagenGelesen();

// Moves the page's text by the report margins of the print settings (cm; negative: left or
// up) without changing its width or height: a margin grows by the offset and its opposite
// shrinks by it, neither below 0.
void RaenderVerschieben(richtext::Document& d, double randObenCm, double randLinksCm);

} // namespace velto::render
