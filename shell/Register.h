#pragma once
// How the main window reaches windows and commands that other layers build.
//
// BefehlsRegister routes the main menu: every menu item runs the command registered under
// its item name ("menuDateiPw", "menuRegTxt", ...); the start-up runs the index repairs and
// the subject-table upgrade through the same routing ("menuRegTxt", "menuRegTrenn",
// "FspStUmstellung"). A command nobody has registered yet does nothing.
//
// FensterRegister opens windows of other layers by their program names ("SichDZS1"): the
// opener gets the set-up (captions, labels and visibility as named values) and answers how
// the window was left.
#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>

namespace velto {

struct VlGlobal;

class BefehlsRegister {
public:
    using Befehl = std::function<void()>;
    void anmelden(const QString& name, Befehl befehl);
    void abmelden(const QString& name);
    bool angemeldet(const QString& name) const;
    // Runs the command; false when none is registered under the name.
    bool ausfuehren(const QString& name) const;

private:
    std::map<QString, Befehl> m_befehle;
};

// The set-up a window is opened with: a name for the set-up, and named values for its
// controls, e.g. "Caption", "Command2.Caption", "Befehl1.Visible".
struct FensterAufruf {
    QString einrichtung;
    QMap<QString, QVariant> werte;
};

// How the window was left. abgebrochen: the user cancelled (the transport dialog's cancel
// button carries the tag "exit"; the class selection: cancelled, or its run stopped).
struct FensterAntwort {
    bool abgebrochen = false;
};

using FensterOeffnerFn = std::function<FensterAntwort(VlGlobal& g, const FensterAufruf& aufruf)>;

class FensterRegister {
public:
    void anmelden(const QString& name, FensterOeffnerFn oeffner);
    void abmelden(const QString& name);
    bool angemeldet(const QString& name) const;
    // Opens the window modally; antwort tells how it was left. False (nothing shown) when
    // nobody has registered the window.
    bool oeffnen(const QString& name, VlGlobal& g, const FensterAufruf& aufruf, FensterAntwort& antwort) const;

private:
    std::map<QString, FensterOeffnerFn> m_oeffner;
};

// The registers of the running program; the layers register at start-up.
BefehlsRegister& befehle();
FensterRegister& fensterRegister();

// --- Window names and set-ups used by the main window ---

// The transport dialog of the data transport. Set-up "Entpacken" (unpack a data set brought
// along, at start-up): the opener hides Befehl1, shows Command3 and sets the captions below.
// When it was not cancelled, g.DatPfad is the folder the user unpacked into and TCLASSZ in
// g.BasisPfad names it.
inline const QString FensterSichDZS1 = QStringLiteral("SichDZS1");
inline const QString EinrichtungEntpacken = QStringLiteral("Entpacken");

} // namespace velto
