#pragma once
// Test support: waits until files have settled, so a stamp taken from then on stands for their
// bytes (platform/core/file_stamp.h) and a follow of them reads nothing while they stay as they are.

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

}  // namespace test_support
