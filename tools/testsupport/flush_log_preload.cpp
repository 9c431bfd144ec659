// Preloaded into a program a test starts (LD_PRELOAD), this library notes every flush the program
// asks for, from any of its threads, before the C library makes it: one line per call, the call
// and the file it flushes, appended to the file $QUORVANE_FLUSH_LOG names. Nothing of the program
// is changed: each call goes on to the C library's own.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Appends "<call> <file of fd>" to the log; what cannot be noted is left out, never fails the call.
void note(const char* call, int fd) {
    const char* log = std::getenv("QUORVANE_FLUSH_LOG");
    if (!log || !*log) return;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[1024] = "?";
    if (fd >= 0) {
        const ssize_t n = ::readlink(link, target, sizeof target - 1);
        target[n > 0 ? n : 1] = '\0';
    }
    char line[1200];
    const int length = std::snprintf(line, sizeof line, "%s %s\n", call, target);
    if (length <= 0) return;
    const int out = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (out < 0) return;
    // One write of the whole line: lines of several threads never mix.
    (void)!::write(out, line, static_cast<std::size_t>(std::min(length, static_cast<int>(sizeof line) - 1)));
    ::close(out);
}

template <typename Call>
Call next(const char* name) {
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int fsync(int fd) {
    note("fsync", fd);
    static const auto real = next<int (*)(int)>("fsync");
    return real ? real(fd) : -1;
}

int fdatasync(int fd) {
    note("fdatasync", fd);
    static const auto real = next<int (*)(int)>("fdatasync");
    return real ? real(fd) : -1;
}

int syncfs(int fd) noexcept {
    note("syncfs", fd);
    static const auto real = next<int (*)(int)>("syncfs");
    return real ? real(fd) : -1;
}

void sync() noexcept {
    note("sync", -1);
    static const auto real = next<void (*)()>("sync");
    if (real) real();
}

}  // extern "C"
