#pragma once
// Test support: waits until files have settled, so a stamp taken from then on stands for their
// bytes (platform/core/file_stamp.h) and a follow of them reads nothing while they stay as they are.

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/file_stamp.h"

namespace test_support {

/// Waits until each file of `paths` that is there last changed over a second ago; false where one
/// still changes after a few seconds.
inline bool waitUntilSettled(const std::vector<std::string>& paths) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (const std::string& path : paths) {
        for (;;) {
            const auto stamp = platform::fileStampOf(path);
            if (!stamp || platform::isSettledBefore(*stamp, platform::fileClockNowNs())) break;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    return true;
}

/// Stamps each file of `paths` `ahead` of the clock (its modified and accessed times), as a file
/// server whose clock runs ahead, or a copy from a machine with a wrong clock, leaves them; false
/// where one could not be stamped.
inline bool stampAhead(const std::vector<std::string>& paths, std::chrono::seconds ahead) {
    for (const std::string& path : paths) {
        timespec times[2];
        times[0].tv_sec = static_cast<time_t>(platform::fileClockNowNs() / 1'000'000'000 + ahead.count());
        times[0].tv_nsec = 0;
        times[1] = times[0];
        if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) return false;
    }
    return true;
}

/// Waits until the file clock stands a second past where it stood at the call: a follow's looks a
/// tick apart (a program's ticks are seconds apart) are at least that far apart.
inline void waitASecond() {
    const std::int64_t until = platform::fileClockNowNs() + 1'000'000'000;
    while (platform::fileClockNowNs() <= until) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace test_support
