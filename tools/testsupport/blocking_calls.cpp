#include "tools/testsupport/blocking_calls.h"

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <atomic>
#include <cstddef>
#include <string>

namespace {

// The entry points counted, in the order of the per-call counts below.
enum Call : std::size_t { Nanosleep, ClockNanosleep, Usleep, Sleep, Flock, Poll, Ppoll, Select, kCalls };
constexpr std::array<const char*, kCalls> kNames = {
    "nanosleep", "clock_nanosleep", "usleep", "sleep", "flock", "poll", "ppoll", "select"};

// Per thread, so that other threads (the platform's, the test runner's) do not count.
// Initial-exec: reading them allocates nothing and takes no lock.
__attribute__((tls_model("initial-exec"))) thread_local int t_counting = 0;
__attribute__((tls_model("initial-exec"))) thread_local std::array<long, kCalls> t_calls{};

void note(Call call) {
    if (t_counting > 0) ++t_calls[call];
}

// The C library's own entry point of that name, looked up once.
template <typename F>
F next(Call call) {
    static std::array<std::atomic<void*>, kCalls> found{};
    void* f = found[call].load(std::memory_order_acquire);
    if (!f) {
        f = ::dlsym(RTLD_NEXT, kNames[call]);
        found[call].store(f, std::memory_order_release);
    }
    return reinterpret_cast<F>(f);
}

bool waits(const struct timespec* time) { return !time || time->tv_sec != 0 || time->tv_nsec != 0; }

}  // namespace

// Weak: a test program's own stand-in for one of them (a flock that is interrupted on purpose) is
// the one it runs, that call then uncounted.
extern "C" {

__attribute__((weak)) int nanosleep(const struct timespec* request, struct timespec* left) {
    note(Nanosleep);
    return next<int (*)(const struct timespec*, struct timespec*)>(Nanosleep)(request, left);
}

__attribute__((weak)) int clock_nanosleep(clockid_t clock, int flags, const struct timespec* request,
                                          struct timespec* left) {
    note(ClockNanosleep);
    return next<int (*)(clockid_t, int, const struct timespec*, struct timespec*)>(ClockNanosleep)(
        clock, flags, request, left);
}

__attribute__((weak)) int usleep(useconds_t microseconds) {
    note(Usleep);
    return next<int (*)(useconds_t)>(Usleep)(microseconds);
}

__attribute__((weak)) unsigned int sleep(unsigned int seconds) {
    note(Sleep);
    return next<unsigned int (*)(unsigned int)>(Sleep)(seconds);
}

__attribute__((weak)) int flock(int fd, int operation) noexcept {
    const auto real = next<int (*)(int, int)>(Flock);
    // A lock asked without LOCK_NB waits only where another holds it: a glance first says so.
    if (t_counting > 0 && (operation & (LOCK_SH | LOCK_EX)) && !(operation & LOCK_NB)) {
        if (real(fd, operation | LOCK_NB) == 0) return 0;
        if (errno == EWOULDBLOCK) note(Flock);
    }
    return real(fd, operation);
}

__attribute__((weak)) int poll(struct pollfd* fds, nfds_t count, int timeoutMs) {
    const auto real = next<int (*)(struct pollfd*, nfds_t, int)>(Poll);
    // A poll given a time waits only where nothing is ready at once.
    if (t_counting > 0 && timeoutMs != 0) {
        if (const int ready = real(fds, count, 0); ready != 0) return ready;
        note(Poll);
    }
    return real(fds, count, timeoutMs);
}

__attribute__((weak)) int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout,
                                const sigset_t* mask) {
    if (waits(timeout)) note(Ppoll);
    return next<int (*)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*)>(Ppoll)(
        fds, count, timeout, mask);
}

__attribute__((weak)) int select(int count, fd_set* reads, fd_set* writes, fd_set* errors,
                                 struct timeval* timeout) {
    if (!timeout || timeout->tv_sec != 0 || timeout->tv_usec != 0) note(Select);
    return next<int (*)(int, fd_set*, fd_set*, fd_set*, struct timeval*)>(Select)(count, reads, writes,
                                                                                  errors, timeout);
}

}  // extern "C"

namespace test_support {

BlockingCalls::BlockingCalls() : m_start(t_calls.begin(), t_calls.end()) { ++t_counting; }

BlockingCalls::~BlockingCalls() { --t_counting; }

long BlockingCalls::count() const {
    long sum = 0;
    for (std::size_t k = 0; k < kCalls; ++k) sum += t_calls[k] - m_start[k];
    return sum;
}

std::string BlockingCalls::said() const {
    std::string out;
    for (std::size_t k = 0; k < kCalls; ++k)
        if (const long n = t_calls[k] - m_start[k]; n > 0)
            out += std::string(out.empty() ? "" : ", ") + kNames[k] + " " + std::to_string(n);
    return out;
}

}  // namespace test_support
