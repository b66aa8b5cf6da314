#include "tests/common/Pruefsummen.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>

namespace {

std::atomic<long long> gesamt{0};
// Qt's own hash() may hand its bytes to addData(): they are counted once, where they came in.
thread_local int innen = 0;

template <typename F>
F echt(const char* name)
{
    void* f = ::dlsym(RTLD_NEXT, name);
    if (!f)
        std::abort(); // Qt without the function counted: nothing would be counted
    return reinterpret_cast<F>(f);
}

struct Innen {
    Innen() { ++innen; }
    ~Innen() { --innen; }
};

} // namespace

namespace velto::testing {

long long gepruefteBytes() { return gesamt.load(); }

} // namespace velto::testing

QByteArray QCryptographicHash::hash(QByteArrayView data, Algorithm method)
{
    using F = QByteArray (*)(QByteArrayView, Algorithm);
    static const F weiter = echt<F>("_ZN18QCryptographicHash4hashE14QByteArrayViewNS_9AlgorithmE");
    if (innen == 0)
        gesamt += data.size();
    const Innen schutz;
    return weiter(data, method);
}

void QCryptographicHash::addData(QByteArrayView data) noexcept
{
    using F = void (*)(QCryptographicHash*, QByteArrayView);
    static const F weiter = echt<F>("_ZN18QCryptographicHash7addDataE14QByteArrayView");
    if (innen == 0)
        gesamt += data.size();
    const Innen schutz;
    weiter(this, data);
}
