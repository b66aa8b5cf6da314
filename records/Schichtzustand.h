#pragma once
// State that a layer above the records owns (the editor's, the print batches', the hand-over
// of a window), carried along with the shared state so that the procedures, which all take
// VlGlobal&, reach it without the record layer knowing its type. Each layer declares its own
// struct in its own headers and reaches it with g.zustand<T>(); the program's start composes
// the layers' states (app/), and a fresh VlGlobal in a test makes each on first use.
#include <map>
#include <memory>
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
        std::shared_ptr<void>& p = m_zustaende[std::type_index(typeid(T))];
        if (!p)
            p = std::make_shared<T>();
        return *static_cast<T*>(p.get());
    }
    // Reading through a const holder makes nothing: a layer that has not used its state yet
    // reads the value-initialised state it would start with.
    template <class T>
    const T& get() const
    {
        const auto it = m_zustaende.find(std::type_index(typeid(T)));
        if (it == m_zustaende.end() || !it->second) {
            static const T leer{};
            return leer;
        }
        return *static_cast<const T*>(it->second.get());
    }
    template <class T>
    bool vorhanden() const
    {
        return m_zustaende.count(std::type_index(typeid(T))) != 0;
    }

private:
    std::map<std::type_index, std::shared_ptr<void>> m_zustaende;
};

} // namespace velto
