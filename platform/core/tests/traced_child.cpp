#include "platform/core/tests/traced_child.h"

#include <dirent.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace folder_trace {

namespace {

// How long the threads of a killed child may take to end before they are left behind (one in
// a call that waits in the kernel, on a share that does not answer, ends only when the call does).
constexpr std::chrono::seconds kEndDeadline{10};

// A thread resumed mostly stops again within microseconds, a hung one never: a wait that finds
// nothing yields the processor up to the first of these, then sleeps, longer each time, up to
// the second (a sleep lasts some tens of microseconds however short it is asked to be).
constexpr std::chrono::microseconds kYielding{2000};
constexpr std::chrono::microseconds kLongestPause{1000};

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string firstLineOf(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string stateWord(char state) {
    switch (state) {
    case 'R': return "running";
    case 'S': return "sleeping";
    case 'D': return "waiting in the kernel, not to be woken";
    case 't': return "stopped for the trace";
    case 'T': return "stopped";
    case 'Z': return "ended, not yet reaped";
    default: return std::string("state ") + state;
    }
}

}  // namespace

TracedChild TracedChild::start(const std::function<bool()>& work, std::string& whyNot) {
    const pid_t pid = ::fork();
    if (pid < 0) {
        whyNot = std::string("no process can be started (") + std::strerror(errno) + ")";
        return TracedChild(-1);
    }
    if (pid == 0) {
        if (::setpgid(0, 0) != 0 || ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(100);
        ::raise(SIGSTOP);
        ::_exit(work() ? 0 : 1);
    }
    // Made by whichever of the two calls comes first, so no wait here starts before it.
    if (::setpgid(pid, pid) != 0 && ::getpgid(pid) != pid) {
        whyNot = "the child cannot be given a process group of its own";
        ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, __WALL) < 0 && errno == EINTR) {}
        return TracedChild(-1);
    }
    return TracedChild(pid);
}

TracedChild::~TracedChild() { (void)end(); }

TracedChild::TracedChild(TracedChild&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_ended(std::exchange(other.m_ended, false)) {}

std::optional<TracedChild::Event> TracedChild::next(Clock::time_point until) {
    if (m_pid <= 0 || m_ended) return std::nullopt;
    const auto yieldUntil = Clock::now() + kYielding;
    std::chrono::microseconds pause{50};
    for (;;) {
        int status = 0;
        const pid_t thread = ::waitpid(-m_pid, &status, __WALL | WNOHANG);
        if (thread > 0) {
            if (thread == m_pid && (WIFEXITED(status) || WIFSIGNALED(status))) m_ended = true;
            return Event{thread, status};
        }
        if (thread < 0 && errno != EINTR) {
            // None left in its group: nothing more of it can be waited for.
            m_ended = true;
            return std::nullopt;
        }
        const auto now = Clock::now();
        if (now >= until) return std::nullopt;
        if (now < yieldUntil) {
            std::this_thread::yield();
            continue;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(kLongestPause, pause * 2);
    }
}

bool TracedChild::end() {
    if (m_pid <= 0 || m_ended) return true;
    const auto until = Clock::now() + kEndDeadline;
    // SIGKILL ends a thread stopped for its tracer too.
    ::kill(-m_pid, SIGKILL);
    ::kill(m_pid, SIGKILL);
    while (!m_ended)
        if (!next(until)) break;
    return m_ended;
}

std::string TracedChild::whereItsThreadsStand() const {
    if (m_pid <= 0 || m_ended) return "none left";
    const std::string tasks = "/proc/" + std::to_string(m_pid) + "/task/";
    std::string said;
    for (const std::string& tid : entriesOf(tasks)) {
        const std::string stat = firstLineOf(tasks + tid + "/stat");
        const auto named = stat.rfind(')');
        const char state = named != std::string::npos && named + 2 < stat.size() ? stat[named + 2] : '?';
        std::istringstream call(firstLineOf(tasks + tid + "/syscall"));
        std::string nr;
        call >> nr;
        said += (said.empty() ? "thread " : "; thread ") + tid + " " + stateWord(state);
        if (!nr.empty() && nr != "running" && nr != "-1") said += " in " + callName(std::atol(nr.c_str()));
    }
    return said.empty() ? "none seen" : said;
}

std::string callName(long nr) {
    static const std::map<long, std::string> names{
        {SYS_read, "read"},
        {SYS_write, "write"},
        {SYS_pread64, "pread64"},
        {SYS_pwrite64, "pwrite64"},
        {SYS_openat, "openat"},
        {SYS_close, "close"},
        {SYS_lseek, "lseek"},
        {SYS_fsync, "fsync"},
        {SYS_fdatasync, "fdatasync"},
        {SYS_syncfs, "syncfs"},
        {SYS_renameat2, "renameat2"},
        {SYS_unlinkat, "unlinkat"},
        {SYS_flock, "flock"},
        {SYS_fcntl, "fcntl"},
        {SYS_futex, "futex"},
        {SYS_wait4, "wait4"},
        {SYS_waitid, "waitid"},
        {SYS_nanosleep, "nanosleep"},
        {SYS_clock_nanosleep, "clock_nanosleep"},
        {SYS_ppoll, "ppoll"},
        {SYS_pselect6, "pselect6"},
        {SYS_epoll_pwait, "epoll_pwait"},
        {SYS_clone, "clone"},
        {SYS_clone3, "clone3"},
        {SYS_exit, "exit"},
        {SYS_exit_group, "exit_group"},
        {SYS_rt_sigsuspend, "rt_sigsuspend"},
        {SYS_rt_sigtimedwait, "rt_sigtimedwait"},
#ifdef SYS_rename
        {SYS_rename, "rename"},
        {SYS_unlink, "unlink"},
        {SYS_open, "open"},
        {SYS_poll, "poll"},
        {SYS_select, "select"},
        {SYS_epoll_wait, "epoll_wait"},
        {SYS_pause, "pause"},
#endif
    };
    const auto found = names.find(nr);
    return found != names.end() ? found->second : "system call " + std::to_string(nr);
}

std::size_t threadsOfThisProcess() { return entriesOf("/proc/self/task").size(); }

}  // namespace folder_trace
