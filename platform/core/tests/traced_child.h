#pragma once
// A child process traced as a debugger traces it, with every thread it starts, and waited for
// without ever waiting for good. Its threads stand in a process group of their own, so a wait here
// takes their stops and ends and never those of another child of the test process; each wait is
// polled up to a deadline, as waiting on another process is. Ended (SIGKILL) and every thread of it
// reaped when its owner goes: a traced thread that ended stays until its tracer takes its end, and
// the child's own end waits for all of them.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace folder_trace {

using Clock = std::chrono::steady_clock;

class TracedChild {
public:
    /// Forks a child that asks to be traced and stops at once, before it runs `work`, then exits
    /// with 0 when `work` gave true (1 otherwise); the parent owns it. `whyNot` says why none was
    /// started (then the result owns none).
    static TracedChild start(const std::function<bool()>& work, std::string& whyNot);
    ~TracedChild();
    TracedChild(TracedChild&& other) noexcept;
    TracedChild& operator=(TracedChild&&) = delete;
    TracedChild(const TracedChild&) = delete;
    TracedChild& operator=(const TracedChild&) = delete;

    pid_t pid() const { return m_pid; }
    explicit operator bool() const { return m_pid > 0; }
    /// Whether the child's own end was given (or no thread of it is left to wait for).
    bool ended() const { return m_ended; }

    /// A stop or the end of one of the child's threads, as waitpid gives them.
    struct Event {
        pid_t thread;
        int status;
    };
    /// The next stop or end of a thread of the child; nothing when none came by `until`, or when
    /// the child has ended (its own end, the last, was given and the child is owned no more).
    std::optional<Event> next(Clock::time_point until);
    /// Ends every thread of the child (and any process it started in its group) and takes their
    /// ends, waiting some seconds at most; whether they all ended.
    bool end();

    /// Where each thread of the child stands, in words: the system call it is in, or running.
    std::string whereItsThreadsStand() const;

private:
    explicit TracedChild(pid_t pid) : m_pid(pid) {}
    pid_t m_pid = -1;
    bool m_ended = false;
};

/// The name of system call `nr` where it is one a hung child may be found in, else its number.
std::string callName(long nr);

/// How many threads this process runs.
std::size_t threadsOfThisProcess();

}  // namespace folder_trace
