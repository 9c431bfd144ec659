/*
 * Owns one forked process through its pid, where -1 means none. wait() and waitWithin() drop the
 * pid once the child is reaped, so the destructor's end() kills only a child still owned.
 */
#include "tools/testsupport/forked_child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace test_support {

ForkedChild ForkedChild::start(const std::function<int()>& work) {
    const pid_t pid = ::fork();
    // _exit keeps the child from running the parent's exit handlers or flushing its copied stdio
    // buffers.
    if (pid == 0) ::_exit(work());
    return ForkedChild(pid);
}

ForkedChild::~ForkedChild() { end(); }

ForkedChild::ForkedChild(ForkedChild&& other) noexcept : m_pid(std::exchange(other.m_pid, -1)) {}

ForkedChild& ForkedChild::operator=(ForkedChild&& other) noexcept {
    if (this != &other) {
        // The process held so far is killed and reaped before its pid is overwritten.
        end();
        m_pid = std::exchange(other.m_pid, -1);
    }
    return *this;
}

void ForkedChild::signal(int sig) const {
    if (m_pid > 0) ::kill(m_pid, sig);
}

std::optional<int> ForkedChild::wait() {
    if (m_pid <= 0) return std::nullopt;
    int status = 0;
    pid_t got = 0;
    while ((got = ::waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {}
    // A reaped pid may be given to another process, so it must not be signalled again.
    m_pid = -1;
    if (got <= 0) return std::nullopt;
    return status;
}

std::optional<int> ForkedChild::waitWithin(std::chrono::milliseconds deadline) {
    if (m_pid <= 0) return std::nullopt;
    const auto until = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    for (;;) {
        const pid_t got = ::waitpid(m_pid, &status, WNOHANG);
        if (got == m_pid) {
            m_pid = -1;
            return status;
        }
        if (got < 0 && errno != EINTR) {
            m_pid = -1;
            return std::nullopt;
        }
        // Tested after the poll, so even a zero deadline looks once.
        if (std::chrono::steady_clock::now() > until) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void ForkedChild::end() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    (void)wait();
}

int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace test_support
