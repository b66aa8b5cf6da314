#pragma once
// The test's own process acting as another account than the one that made the files it looks
// at: where the test runs as the administrator, who may open any file, an effective user and
// group id of their own for the guard's lifetime (the files the process makes then belong to
// that account); elsewhere the account stays, and a file its owner closed to himself (no write
// right, or none at all) is as closed to him as to another. Either way a file without a right
// is closed to the process while the guard lives.
#include <cstdlib>
#include <sys/types.h>
#include <unistd.h>

namespace velto::test {

class AlsAndererBenutzer {
public:
    static constexpr uid_t kUid = 4002;
    AlsAndererBenutzer()
    {
        if (::geteuid() != 0 || ::setresgid(gid_t(-1), kUid, gid_t(-1)) != 0)
            return;
        m_aktiv = ::setresuid(uid_t(-1), kUid, uid_t(-1)) == 0;
        if (!m_aktiv && ::setresgid(gid_t(-1), m_gruppe, gid_t(-1)) != 0)
            std::abort();
    }
    ~AlsAndererBenutzer()
    {
        if (m_aktiv && (::setresuid(uid_t(-1), 0, uid_t(-1)) != 0 || ::setresgid(gid_t(-1), m_gruppe, gid_t(-1)) != 0))
            std::abort(); // the other tests must not go on as that user
    }
    AlsAndererBenutzer(const AlsAndererBenutzer&) = delete;
    AlsAndererBenutzer& operator=(const AlsAndererBenutzer&) = delete;

    // False where the administrator could not take another account's ids (a container that
    // maps no other account): files stay open to the process, and a test of a closed file
    // cannot be made.
    bool wirksam() const { return m_aktiv || ::geteuid() != 0; }

private:
    const gid_t m_gruppe = ::getegid();
    bool m_aktiv = false;
};

} // namespace velto::test
