#pragma once
// Test support: how long this thread has waited for a processor while it could run, so that a
// test timing a step of its own leaves out what a busy machine adds to any code.

#include <chrono>
#include <fstream>

namespace test_support {

/// The time this thread has spent runnable but not running so far (nothing where the system
/// does not say).
inline std::chrono::nanoseconds waitedForAProcessor() {
    std::ifstream stat("/proc/thread-self/schedstat");
    long long onCpu = 0;
    long long waiting = 0;
    if (!(stat >> onCpu >> waiting)) return {};
    return std::chrono::nanoseconds(waiting);
}

}  // namespace test_support
