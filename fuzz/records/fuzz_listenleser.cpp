// The list-input reader takes files from outside (TCLASSZ, TCNetz.TXT, masks, help texts,
// text-module exchange files): any bytes must be read to the end without a fault.
#include "records/ListenLeser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        velto::ListenLeser r(bytes);
        QString item;
        qsizetype last = -1;
        while (r.element(item)) {
            if (r.position() <= last)
                __builtin_trap(); // every item must move on
            last = r.position();
        }
    }
    {
        velto::ListenLeser r(bytes);
        QString line;
        int step = 0;
        int value = 0;
        while (!r.amEnde()) {
            if (step++ % 3 == 0)
                r.zeile(line);
            else
                r.zahl(value, -32768, 32767);
        }
    }
    return 0;
}
