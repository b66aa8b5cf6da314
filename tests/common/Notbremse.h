#pragma once
// A backstop for a wait in the test's own process that should end within about a second (a
// lock taken, a queue that moves on): armed for some seconds, far beyond what the wait takes
// on a busy machine, it ends the whole test program with a message naming the wait once that
// has passed, so that a hang fails within seconds instead of holding the suite until its
// timeout. It never decides a test by how long the wait took: only a wait that does not end
// at all trips it.
#include "common/Zeitgrenze.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace velto::test {

class Notbremse {
public:
    // `was`: the wait, as the message names it; `sekunden`: stretched under sanitizers.
    explicit Notbremse(std::string was, int sekunden = 20)
        : m_was(std::move(was))
        , m_sekunden(sekunden * kZeitFaktor)
        , m_waechter([this] { wachen(); })
    {
    }
    ~Notbremse()
    {
        {
            const std::lock_guard<std::mutex> l(m_mutex);
            m_vorbei = true;
        }
        m_signal.notify_one();
        m_waechter.join();
    }
    Notbremse(const Notbremse&) = delete;
    Notbremse& operator=(const Notbremse&) = delete;

private:
    void wachen()
    {
        std::unique_lock<std::mutex> l(m_mutex);
        if (m_signal.wait_for(l, std::chrono::seconds(m_sekunden), [this] { return m_vorbei; }))
            return;
        std::fprintf(stderr, "\nFAILED: %s did not end within %d s: it hangs; the test program is ended\n", m_was.c_str(),
                     m_sekunden);
        std::fflush(stderr);
        std::fflush(stdout);
        std::_Exit(1);
    }

    std::string m_was;
    int m_sekunden;
    std::mutex m_mutex;
    std::condition_variable m_signal;
    bool m_vorbei = false;
    std::thread m_waechter; // last: started once the rest stands
};

} // namespace velto::test
