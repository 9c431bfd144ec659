#pragma once
// Test support: another program that reads and saves files through the write layer
// (other_saver_main.cpp), started as a process of its own while a test holds this one where it
// must hold nothing (a box a save asks), to see that it waits for nothing: it counts its calls
// that wait (blocking_calls.h), so a busy machine's slowness is never taken for a wait.

#include <chrono>
#include <string>
#include <vector>

namespace test_support {

/// What the other program did.
struct OtherSave {
    bool ended = false;                 // it ended within the deadline (else it was killed)
    int exitCode = -1;                  // 0: every read and save went through
    std::chrono::milliseconds took{0};  // from its start to its end
    long waited = -1;                   // its reads' and saves' calls that waited (-1: unsaid)
    std::string said;                   // its standard error
};

/// Runs the other program on `paths`, polling until it ends or `deadline` passed.
OtherSave otherProgramReadsAndSaves(const std::vector<std::string>& paths,
                                    std::chrono::milliseconds deadline = std::chrono::seconds(15));

}  // namespace test_support
