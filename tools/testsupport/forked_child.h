#pragma once
// A forked child process owned by a test: ended (SIGKILL) and reaped when its owner goes, so a test
// that fails part way (an ASSERT returning early, an exception) leaves no process behind, waiting
// on a pipe or holding a lock that the next test meets.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>

namespace test_support {

class ForkedChild {
public:
    /// Owns the process `pid` (as fork gave it in the parent; none when negative).
    explicit ForkedChild(pid_t pid = -1) : m_pid(pid) {}
    /// Forks a child that runs `work` and exits with what it gives (0 to 255); in the parent, owns
    /// it. A fork that fails gives a ForkedChild that owns none (pid() < 0).
    static ForkedChild start(const std::function<int()>& work);
    ~ForkedChild();
    ForkedChild(ForkedChild&& other) noexcept;
    ForkedChild& operator=(ForkedChild&& other) noexcept;
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    pid_t pid() const { return m_pid; }
    explicit operator bool() const { return m_pid > 0; }
    /// Sends the process a signal (it is still owned, and reaped at the end).
    void signal(int sig) const;
    /// Waits for the process to end: its wait status (waitpid's), or nothing when none is owned.
    std::optional<int> wait();
    /// Waits, polling, up to `deadline` for the process to end: its wait status, or nothing when it
    /// did not end by then (it is still owned, and ended at the end).
    std::optional<int> waitWithin(std::chrono::milliseconds deadline);
    /// Ends the process now (SIGKILL) and reaps it.
    void end();

private:
    pid_t m_pid = -1;
};

/// The exit code of a wait status, or -1 for a process that did not exit by itself.
int exitCodeOf(int status);

}  // namespace test_support
