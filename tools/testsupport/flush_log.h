#pragma once
// Test support: the flushes a program started by a test makes (fsync, fdatasync, syncfs, sync),
// from any of its threads, noted by a library preloaded into it (flush_log_preload.cpp): an idle
// program must make none.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

class FlushLog {
public:
    /// Notes the flushes in the file at `path` (made by the first flush).
    explicit FlushLog(std::string path) : m_path(std::move(path)) {}

    /// The variables a program is started with so that it notes its flushes here.
    std::vector<std::pair<std::string, std::string>> environment() const;
    /// The flushes noted so far, in order: "<call> <file>" each.
    std::vector<std::string> flushes() const;

private:
    std::string m_path;
};

/// How long a program is left idle to show that it writes nothing: every timer of the programs
/// runs several times over.
inline constexpr std::chrono::seconds kIdleSpell{10};

/// Leaves a program that notes its flushes in `log` alone for `kIdleSpell` (the measure, not a
/// wait): what it flushed meanwhile and which of `files` changed (their size, times or file id),
/// one line each; empty when it flushed and changed nothing.
std::string whatAnIdleProgramDid(const FlushLog& log, const std::vector<std::string>& files);

}  // namespace test_support
