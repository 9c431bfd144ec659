#include "platform/core/tests/folder_trace.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/tests/traced_child.h"

namespace folder_trace {

namespace {

// The offset of the seek that marks a point of the work: a seek on no file, which fails and
// changes nothing, with an offset no other seek gives.
constexpr std::uint64_t kMarkOffset = 0x4b52414d45564153;

Bytes contentOf(const std::string& path) {
    Bytes bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return bytes;
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

// System calls that change no file and flush nothing: the folder is not looked at after them.
bool changesNothing(std::uint64_t nr) {
    static const std::set<std::uint64_t> calls{
        SYS_read,       SYS_pread64,    SYS_readv,     SYS_mmap,          SYS_munmap,          SYS_brk,
        SYS_mprotect,   SYS_madvise,    SYS_futex,     SYS_fstat,         SYS_newfstatat,      SYS_statx,
        SYS_getdents64, SYS_flock,      SYS_fcntl,     SYS_clock_gettime, SYS_clock_nanosleep, SYS_nanosleep,
        SYS_getpid,     SYS_gettid,     SYS_getrandom, SYS_rt_sigaction,  SYS_rt_sigprocmask,  SYS_faccessat,
        SYS_faccessat2, SYS_readlinkat, SYS_getcwd,    SYS_close,         SYS_sched_yield,     SYS_getuid,
        SYS_geteuid,    SYS_getgid,     SYS_getegid,
#ifdef SYS_stat
        SYS_stat,       SYS_lstat,      SYS_access,    SYS_readlink,
#endif
    };
    return calls.count(nr) != 0;
}

class Recorder {
public:
    Recorder(std::string folder, pid_t child) : m_folder(std::move(folder)), m_child(child) {
        struct stat info {};
        if (::stat(m_folder.c_str(), &info) == 0) {
            m_device = info.st_dev;
            m_inode = info.st_ino;
        }
        m_trace.states.push_back(look());
    }

    std::size_t marks() const { return m_marks; }

    void after(std::uint64_t nr, const std::uint64_t* args, std::int64_t result) {
        // The descriptor is an int: only its low half is said to be -1.
        if (nr == SYS_lseek && static_cast<std::uint32_t>(args[0]) == 0xffffffffu && args[1] == kMarkOffset) {
            ++m_marks;
            m_trace.steps.push_back("mark");
            instant();
            return;
        }
        if (changesNothing(nr)) return;
        FolderState now = look();
        if (!(now == m_trace.states.back())) {
            describeChange(m_trace.states.back(), now);
            m_trace.states.push_back(std::move(now));
        }
        if ((nr == SYS_fsync || nr == SYS_fdatasync) && result == 0) flushed(static_cast<int>(args[0]));
        if ((nr == SYS_syncfs || nr == SYS_sync) && result == 0) {
            for (const auto& [name, object] : m_trace.states.back().names) {
                m_trace.flushes.push_back({m_trace.states.size() - 1, object});
                m_trace.steps.push_back("flushed " + name);
            }
            m_trace.flushes.push_back({m_trace.states.size() - 1, std::nullopt});
            m_trace.steps.push_back("flushed the folder");
        }
        instant();
    }

    /// The folder looked at once more, after the work: a call whose return was not seen (its
    /// thread was killed as the work ended) may have changed it.
    void lastLook() { after(SYS_exit_group, nullptr, 0); }

    Trace take() { return std::move(m_trace); }

private:
    FolderState look() {
        std::map<ino_t, std::size_t> before;
        for (const auto& [object, inode] : m_inodes) before[inode] = object;
        std::map<std::size_t, ino_t> now;
        FolderState state;
        DIR* dir = ::opendir(m_folder.c_str());
        if (!dir) return state;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            const std::string path = m_folder + "/" + name;
            struct stat info {};
            if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
            const auto known = before.find(info.st_ino);
            const std::size_t object = known != before.end() ? known->second : m_nextObject++;
            state.names[name] = object;
            now[object] = info.st_ino;
            state.held[object] = contentOf(path);
        }
        ::closedir(dir);
        m_inodes = std::move(now);
        return state;
    }

    static std::optional<std::string> nameOf(const FolderState& state, std::size_t object) {
        for (const auto& [name, o] : state.names)
            if (o == object) return name;
        return std::nullopt;
    }

    void describeChange(const FolderState& old, const FolderState& now) {
        for (const auto& [name, object] : now.names) {
            const auto was = old.names.find(name);
            if (was != old.names.end() && was->second == object) {
                if (old.held.at(object) != now.held.at(object)) m_trace.steps.push_back("wrote " + name);
                continue;
            }
            if (auto from = nameOf(old, object))
                m_trace.steps.push_back("renamed " + *from + " to " + name);
            else
                m_trace.steps.push_back("made " + name);
        }
        for (const auto& [name, object] : old.names)
            if (!now.names.count(name) && !nameOf(now, object)) m_trace.steps.push_back("removed " + name);
    }

    void flushed(int fd) {
        struct stat info {};
        const std::string link = "/proc/" + std::to_string(m_child) + "/fd/" + std::to_string(fd);
        if (::stat(link.c_str(), &info) != 0 || info.st_dev != m_device) return;
        const std::size_t state = m_trace.states.size() - 1;
        if (info.st_ino == m_inode) {
            m_trace.flushes.push_back({state, std::nullopt});
            m_trace.steps.push_back("flushed the folder");
            return;
        }
        for (const auto& [object, inode] : m_inodes) {
            if (inode != info.st_ino) continue;
            m_trace.flushes.push_back({state, object});
            m_trace.steps.push_back("flushed " + nameOf(m_trace.states.back(), object).value_or("?"));
        }
    }

    void instant() {
        const Instant now{m_trace.states.size() - 1, m_trace.flushes.size(), m_marks};
        if (!m_trace.instants.empty()) {
            const Instant& last = m_trace.instants.back();
            if (last.state == now.state && last.flushes == now.flushes && last.marks == now.marks) return;
        }
        m_trace.instants.push_back(now);
    }

    std::string m_folder;
    pid_t m_child;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::map<std::size_t, ino_t> m_inodes;  // of the objects named in the last state
    std::size_t m_nextObject = 0;
    std::size_t m_marks = 0;
    Trace m_trace;
};

}  // namespace

std::set<DiskFolder> foldersAfterCut(const Trace& trace, const Instant& at) {
    std::size_t folderFlushed = 0;
    std::map<std::size_t, std::size_t> fileFlushed;  // each file's last flush: the state then
    for (std::size_t k = 0; k < at.flushes; ++k) {
        const Flush& flush = trace.flushes[k];
        if (flush.object)
            fileFlushed[*flush.object] = std::max(fileFlushed[*flush.object], flush.state);
        else
            folderFlushed = std::max(folderFlushed, flush.state);
    }
    // A file never flushed may hold what it held at any point since it was made (nothing, for a
    // new one); a file flushed, what it held at any point since.
    const auto bytesOf = [&](std::size_t object) {
        std::set<Bytes> held;
        const auto flushed = fileFlushed.find(object);
        for (std::size_t j = flushed == fileFlushed.end() ? 0 : flushed->second; j <= at.state; ++j)
            if (const auto found = trace.states[j].held.find(object); found != trace.states[j].held.end())
                held.insert(found->second);
        return std::vector<Bytes>(held.begin(), held.end());
    };
    std::set<DiskFolder> folders;
    for (std::size_t d = folderFlushed; d <= at.state; ++d) {
        std::vector<std::pair<std::string, std::vector<Bytes>>> choices;
        for (const auto& [name, object] : trace.states[d].names) choices.emplace_back(name, bytesOf(object));
        std::vector<std::size_t> pick(choices.size(), 0);
        for (;;) {
            DiskFolder folder;
            for (std::size_t k = 0; k < choices.size(); ++k)
                if (!choices[k].second.empty()) folder[choices[k].first] = choices[k].second[pick[k]];
            folders.insert(std::move(folder));
            std::size_t k = 0;
            for (; k < choices.size(); ++k) {
                if (++pick[k] < std::max<std::size_t>(choices[k].second.size(), 1)) break;
                pick[k] = 0;
            }
            if (k == choices.size()) break;
        }
    }
    return folders;
}

bool layOut(const std::string& folder, const DiskFolder& disk) {
    if (DIR* dir = ::opendir(folder.c_str())) {
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        ::closedir(dir);
        for (const std::string& name : names) ::unlink((folder + "/" + name).c_str());
    }
    for (const auto& [name, bytes] : disk) {
        const int fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ::close(fd);
        if (!written) return false;
    }
    return true;
}

void mark() { (void)::lseek(-1, static_cast<off_t>(kMarkOffset), SEEK_SET); }

std::optional<Trace> traceFolder(const std::string& folder, const std::function<bool()>& work,
                                 std::string& whyNot, std::optional<FlushFailure> failing,
                                 std::chrono::milliseconds deadline) {
    // A lock another thread of this process held when the child was forked stays held in the child
    // for good: said when the child hangs.
    const std::size_t threadsAtFork = threadsOfThisProcess();
    TracedChild child = TracedChild::start(work, whyNot);
    if (!child) return std::nullopt;
    const pid_t leader = child.pid();
    const auto until = Clock::now() + deadline;
    std::size_t stops = 0;
    std::size_t marks = 0;
    // The last system call seen, said only when the child hangs.
    struct {
        pid_t thread = 0;
        std::uint64_t nr = 0;
        std::optional<std::int64_t> result;  // nothing: entered
        std::string said() const {
            if (thread == 0) return "none";
            return callName(static_cast<long>(nr)) +
                   (result ? ", returned " + std::to_string(*result) : std::string(", entered")) +
                   " on thread " + std::to_string(thread);
        }
    } lastCall;
    // Ends the child and fails the test with what the trace was waiting for, so a child that hangs
    // is said, not waited for.
    const auto hung = [&](const std::string& waitingFor) -> std::optional<Trace> {
        std::string said = "the traced work did not end within " + std::to_string(deadline.count()) +
                           " ms and was killed: the trace was waiting for " + waitingFor +
                           "; stops seen: " + std::to_string(stops) +
                           ", marks made: " + std::to_string(marks) +
                           "; the last system call seen: " + lastCall.said() +
                           "; its threads then: " + child.whereItsThreadsStand();
        if (threadsAtFork > 1)
            said += "; this process ran " + std::to_string(threadsAtFork) +
                    " threads when it forked the child: a lock one of them held then stays held in the child";
        if (!child.end()) said += "; its threads did not all end";
        ADD_FAILURE() << said;
        whyNot.clear();
        return std::nullopt;
    };
    const auto first = child.next(until);
    if (!first) return hung("the child's first stop");
    if (!WIFSTOPPED(first->status)) {
        whyNot = "this system does not let a process trace its child";
        return std::nullopt;
    }
    // Every thread the child starts is traced too: work may make its file calls on a worker.
    if (::ptrace(PTRACE_SETOPTIONS, leader, nullptr,
                 PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACECLONE) != 0) {
        whyNot = std::string("the child cannot be traced (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    Recorder recorder(folder, leader);
    // The call each thread has entered.
    struct Entered {
        std::uint64_t nr = 0;
        std::uint64_t args[6] = {};
        bool refusing = false;  // a flush to refuse
    };
    std::map<pid_t, Entered> threads{{leader, {}}};
    std::size_t flushCalls = 0;
    // A call is refused by making it no call at all at its entry (the system then runs none) and
    // giving it the error number as its result at its exit.
    const auto setRegister = [](pid_t thread, std::size_t offset, std::int64_t value) {
        return ::ptrace(PTRACE_POKEUSER, thread,
                        reinterpret_cast<void*>(offsetof(struct user, regs) + offset),
                        reinterpret_cast<void*>(value)) == 0;
    };
    pid_t resume = leader;  // the thread stopped last, to let run on (none after a thread ended)
    int deliver = 0;
    int status = 0;
    for (;;) {
        // A thread killed while stopped (the work ended on another thread) cannot be resumed, nor
        // needs to be: its end is what comes of it next.
        if (resume > 0) (void)::ptrace(PTRACE_SYSCALL, resume, nullptr, deliver);
        resume = 0;
        deliver = 0;
        const auto event = child.next(until);
        if (!event) {
            if (!child.ended()) return hung("the next stop of any of its threads");
            ADD_FAILURE() << "the end of the traced child was taken by another wait";
            whyNot.clear();
            return std::nullopt;
        }
        const pid_t thread = event->thread;
        status = event->status;
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (thread == leader) break;
            threads.erase(thread);
            continue;
        }
        if (!WIFSTOPPED(status)) continue;
        ++stops;
        resume = thread;
        const bool known = threads.contains(thread);
        Entered& call = threads[thread];
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // A thread's first stop, and the stop that says a thread was started, are not signals of
            // the work.
            const bool started = (!known && WSTOPSIG(status) == SIGSTOP) || (status >> 16) != 0;
            deliver = started || WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
            continue;
        }
        // Each ptrace call below fails with ESRCH for a thread killed since its stop was taken:
        // its end comes next.
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, thread, sizeof info, &info) <= 0) {
            if (errno == ESRCH) {
                resume = 0;
                continue;
            }
            whyNot =
                std::string("the system calls of a child cannot be read here (") + std::strerror(errno) + ")";
            return std::nullopt;
        }
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            call.nr = info.entry.nr;
            std::copy(std::begin(info.entry.args), std::end(info.entry.args), call.args);
            call.refusing = false;
            lastCall = {thread, call.nr, std::nullopt};
            if (call.nr == SYS_fsync || call.nr == SYS_fdatasync) {
                const std::size_t n = flushCalls++;
                call.refusing = failing && (n == failing->first || (failing->onward && n > failing->first)) &&
                                !(failing->untilMark && recorder.marks() > 0);
                if (call.refusing && !setRegister(thread, offsetof(user_regs_struct, orig_rax), -1)) {
                    if (errno == ESRCH) {
                        resume = 0;
                        continue;
                    }
                    whyNot = std::string("a flush of a child cannot be refused here (") +
                             std::strerror(errno) + ")";
                    return std::nullopt;
                }
            }
        } else if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
            std::int64_t result = info.exit.rval;
            if (call.refusing) {
                result = -EIO;
                (void)setRegister(thread, offsetof(user_regs_struct, rax), result);
                call.refusing = false;
            }
            lastCall = {thread, call.nr, result};
            recorder.after(call.nr, call.args, result);
            marks = recorder.marks();
        }
    }
    // The folder as the work left it: a thread killed before the return of its call was seen may
    // have changed it.
    recorder.lastLook();
    Trace trace = recorder.take();
    trace.workDone = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    trace.flushCalls = flushCalls;
    return trace;
}

}  // namespace folder_trace
