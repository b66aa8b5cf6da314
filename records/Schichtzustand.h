#pragma once
// State that a layer above the records owns (the editor's, the print batches', the hand-over
// of a window), carried along with the shared state so that the procedures, which all take
// VlGlobal&, reach it without the record layer knowing its type. Each layer declares its own
// struct in its own headers and reaches it with g.zustand<T>(); the program's start composes
// the layers' states (app/), and a fresh VlGlobal in a test makes each on first use.
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace velto {

class Schichtzustaende {
public:
    Schichtzustaende() = default;
    // One run has one state per layer: a copy would split it.
    Schichtzustaende(const Schichtzustaende&) = delete;
    Schichtzustaende& operator=(const Schichtzustaende&) = delete;
    Schichtzustaende(Schichtzustaende&&) = default;
    Schichtzustaende& operator=(Schichtzustaende&&) = default;

    // The layer's state of type T, value-initialised on first use. Only a caller that may
    // change the state reaches it: a const holder hands out nothing mutable.
    template <class T>
    T& get()
    {
        // A layer's state is a value: a computation that borrows the shared state for another
        // purpose keeps it and puts it back (Stand, VlStandKlammer in records/VlGlobal.h).
        static_assert(std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>,
                      "a layer's state must be copyable, so that it can be kept and put back");
        Eintrag& e = m_zustaende[std::type_index(typeid(T))];
        if (!e.zustand) {
            e.zustand = std::make_shared<T>();
            e.kopieren = [](const void* p) -> std::shared_ptr<void> { return std::make_shared<T>(*static_cast<const T*>(p)); };
            e.zuweisen = [](void* ziel, const void* quelle) { *static_cast<T*>(ziel) = *static_cast<const T*>(quelle); };
        }
        return *static_cast<T*>(e.zustand.get());
    }
    // Reading through a const holder makes nothing: a layer that has not used its state yet
    // reads the value-initialised state it would start with.
    template <class T>
    const T& get() const
    {
        const auto it = m_zustaende.find(std::type_index(typeid(T)));
        if (it == m_zustaende.end() || !it->second.zustand) {
            static const T leer{};
            return leer;
        }
        return *static_cast<const T*>(it->second.zustand.get());
    }
    template <class T>
    bool vorhanden() const
    {
        return m_zustaende.count(std::type_index(typeid(T))) != 0;
    }

private:
    struct Eintrag {
        std::shared_ptr<void> zustand;
        std::shared_ptr<void> (*kopieren)(const void*) = nullptr;
        void (*zuweisen)(void* ziel, const void* quelle) = nullptr;
    };

public:
    // Every layer's state as it is at one moment, copied.
    class Stand {
        friend class Schichtzustaende;
        std::map<std::type_index, Eintrag> m_kopien;
    };
    Stand stand() const
    {
        Stand s;
        for (const auto& [typ, e] : m_zustaende)
            if (e.zustand)
                s.m_kopien.emplace(typ, Eintrag{e.kopieren(e.zustand.get()), e.kopieren, e.zuweisen});
        return s;
    }
    // Puts every layer's state back as `s` holds it, in place (what refers to a state keeps
    // referring to it); a state made since is dropped, as if never used.
    void zurueck(const Stand& s)
    {
        for (auto it = m_zustaende.begin(); it != m_zustaende.end();) {
            const auto k = s.m_kopien.find(it->first);
            if (k == s.m_kopien.end()) {
                it = m_zustaende.erase(it);
                continue;
            }
            it->second.zuweisen(it->second.zustand.get(), k->second.zustand.get());
            ++it;
        }
    }

private:
    std::map<std::type_index, Eintrag> m_zustaende;
};

} // namespace velto
