#pragma once
// Every part of the program's unguessable file names fixed while it lives, so that a test knows
// the names the program will create and can plant a link at one of them.
#include "platform/journal/NeueDatei.h"

namespace velto::test {

struct FesteNamen {
    FesteNamen() { setNamensTeilQuelle([] { return QStringLiteral("fest"); }); }
    ~FesteNamen() { setNamensTeilQuelle(nullptr); }
    FesteNamen(const FesteNamen&) = delete;
    FesteNamen& operator=(const FesteNamen&) = delete;
};

} // namespace velto::test
