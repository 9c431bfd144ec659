#pragma once
// Another program of the suite writing in a folder: a forked child that holds the folder lock of a
// file, as a save does, until the test lets it go.

#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/core/versioned_write.h"
#include "tools/testsupport/forked_child.h"

namespace lock_holder {

class LockHolder {
public:
    /// Forks the child and waits until it holds the lock of `file`'s folder (held()) or failed.
    explicit LockHolder(const std::string& file) {
        int held[2];
        if (::pipe(held) != 0) return;
        if (::pipe(m_release) != 0) {
            ::close(held[0]);
            ::close(held[1]);
            m_release[0] = m_release[1] = -1;
            return;
        }
        m_child = test_support::ForkedChild(::fork());
        if (m_child.pid() == 0) {
            ::close(held[0]);
            ::close(m_release[1]);
            auto lock = platform::lockForWriting(file);
            const char go = lock && lock->held() ? 1 : 0;
            if (::write(held[1], &go, 1) != 1) ::_exit(2);
            char done = 0;
            while (::read(m_release[0], &done, 1) < 0 && errno == EINTR) {}
            ::_exit(0);
        }
        ::close(held[1]);
        ::close(m_release[0]);
        m_release[0] = -1;
        char go = 0;
        while (::read(held[0], &go, 1) < 0 && errno == EINTR) {}
        ::close(held[0]);
        m_held = m_child && go == 1;
    }
    ~LockHolder() {
        if (m_release[1] >= 0) ::close(m_release[1]);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return m_held; }
    /// Lets the child give the lock back and end: its wait status, or nothing when it could not be
    /// told or did not end.
    std::optional<int> release() {
        const char done = 1;
        const bool told = m_release[1] >= 0 && ::write(m_release[1], &done, 1) == 1;
        if (m_release[1] >= 0) ::close(m_release[1]);
        m_release[1] = -1;
        if (!told) return std::nullopt;
        return m_child.wait();
    }

private:
    test_support::ForkedChild m_child;
    int m_release[2] = {-1, -1};
    bool m_held = false;
};

}  // namespace lock_holder
