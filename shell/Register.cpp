/*
 * Both registers map names to callables in a std::map. Registering under a taken name replaces the
 * old entry, and an empty callable counts as not registered. Each register is a function-local
 * static, built on first use.
 */
#include "shell/Register.h"

namespace velto {

void BefehlsRegister::anmelden(const QString& name, Befehl befehl) { m_befehle[name] = std::move(befehl); }

void BefehlsRegister::abmelden(const QString& name) { m_befehle.erase(name); }

bool BefehlsRegister::angemeldet(const QString& name) const
{
    const auto it = m_befehle.find(name);
    return it != m_befehle.end() && it->second;
}

bool BefehlsRegister::ausfuehren(const QString& name) const
{
    const auto it = m_befehle.find(name);
    if (it == m_befehle.end() || !it->second)
        return false;
    // A copy: the command may change the register.
    const Befehl befehl = it->second;
    befehl();
    return true;
}

void FensterRegister::anmelden(const QString& name, FensterOeffnerFn oeffner) { m_oeffner[name] = std::move(oeffner); }

void FensterRegister::abmelden(const QString& name) { m_oeffner.erase(name); }

bool FensterRegister::angemeldet(const QString& name) const
{
    const auto it = m_oeffner.find(name);
    return it != m_oeffner.end() && it->second;
}

bool FensterRegister::oeffnen(const QString& name, VlGlobal& g, const FensterAufruf& aufruf,
                              FensterAntwort& antwort) const
{
    const auto it = m_oeffner.find(name);
    if (it == m_oeffner.end() || !it->second)
        return false;
    // Copied before the call for the same reason as in ausfuehren: the opener may register or
    // remove windows while it runs.
    const FensterOeffnerFn oeffner = it->second;
    // antwort is written only when an opener ran; on false it keeps whatever the caller put in it.
    antwort = oeffner(g, aufruf);
    return true;
}

BefehlsRegister& befehle()
{
    static BefehlsRegister r;
    return r;
}

FensterRegister& fensterRegister()
{
    static FensterRegister r;
    return r;
}

} // namespace velto
