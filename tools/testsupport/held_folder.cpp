#include "tools/testsupport/held_folder.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/core/file_util.h"

namespace test_support {

namespace {

// Whether the thread sleeps between two tries of a lock: the lock is polled with short pauses.
// A thread on a processor at the moment of the look reads "running": not asleep yet. No answer
// at all: this system does not show a thread's system call.
std::optional<bool> sleeping(pid_t thread) {
    std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/syscall");
    std::string first;
    if (!(in >> first)) return std::nullopt;
    if (first == "running") return false;
    try {
        const long call = std::stol(first);
        return call == SYS_clock_nanosleep || call == SYS_nanosleep;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<platform::Status> writeWhileFolderHeld(const std::string& path,
                                                     const std::function<platform::Status()>& write,
                                                     const std::function<void()>& meanwhile) {
    std::optional<platform::FileLock> held;
    if (auto lock = platform::lockForWriting(path); lock) {
        held.emplace(std::move(*lock));
    } else {
        return platform::Status(lock.error());
    }
    std::atomic<pid_t> writer{0};
    platform::Status written;
    std::thread thread([&] {
        writer = static_cast<pid_t>(::gettid());
        written = write();
    });
    bool seen = false;
    bool visible = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!seen && visible && std::chrono::steady_clock::now() < deadline) {
        if (const pid_t tid = writer; tid != 0) {
            const auto asleep = sleeping(tid);
            visible = asleep.has_value();
            seen = asleep.value_or(false);
        }
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (seen) meanwhile();
    held.reset();
    thread.join();
    if (!seen) return std::nullopt;
    return written;
}

}  // namespace test_support
