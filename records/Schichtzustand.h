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

    // The layer's state of type T, value-initialised on first use.
    template <class T>
    T& get() const
    {
        std::shared_ptr<void>& p = m_zustaende[std::type_index(typeid(T))];
        if (!p)
            p = std::make_shared<T>();
        return *static_cast<T*>(p.get());
    }
    template <class T>
    bool vorhanden() const
    {
        return m_zustaende.count(std::type_index(typeid(T))) != 0;
    }

private:
    mutable std::map<std::type_index, std::shared_ptr<void>> m_zustaende;
};

} // namespace velto
