#pragma once
// What the system calls of some work did to one folder, seen from outside the work: the work runs
// in a child process traced as a debugger traces it (ptrace), and after every system call the
// child makes (on any of its threads), the folder is looked at (its names and what each file
// holds) and every flush the call made (fsync or fdatasync of a file or of the folder) is noted.
// Nothing is asked of the code under test: a flush it drops, moves or only says it made shows in
// the trace.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace folder_trace {

using Bytes = std::vector<std::uint8_t>;

/// The folder as it stood after a system call: each name's file (an object, the same for as
/// long as it keeps its inode and a name in the folder) and what each file held.
struct FolderState {
    std::map<std::string, std::size_t> names;
    std::map<std::size_t, Bytes> held;
    bool operator==(const FolderState&) const = default;
};

/// A flush the work made: of a file of the folder (its object) or of the folder itself.
struct Flush {
    std::size_t state;                  // the folder's state when it was made
    std::optional<std::size_t> object;  // nothing: the folder
};

/// One instant of the work at which the power could go: after a system call that changed the
/// folder, flushed anything or marked a point of the work.
struct Instant {
    std::size_t state;    // the folder as the calls so far left it
    std::size_t flushes;  // how many flushes were made by then
    std::size_t marks;    // how many marks were made by then
};

struct Trace {
    std::vector<FolderState> states;  // the first: before the work
    std::vector<Flush> flushes;
    std::vector<Instant> instants;
    /// What each instant did, in words: "made NAME", "wrote NAME", "removed NAME", "renamed A to
    /// B", "flushed NAME", "flushed the folder", "mark".
    std::vector<std::string> steps;
    bool workDone = false;       // the work returned success
    std::size_t flushCalls = 0;  // the flushes (fsync, fdatasync) the work asked for, failed or not
};

/// Flushes the system refuses, as a failing disk or a share gone away refuses them: the flush
/// calls of the work are counted from 0, whatever they flush; call `first` fails with EIO, and
/// with `onward` every call after it too (with `untilMark`, until the work marks a point). A
/// refused flush flushes nothing.
struct FlushFailure {
    std::size_t first = 0;
    bool onward = false;
    /// None fails after the work's first mark: the disk works again.
    bool untilMark = false;
};

/// Marks a point of the work (a save that returned), from within the work.
void mark();

/// A folder as a disk may hold it after a power cut: each name and the bytes of its file.
using DiskFolder = std::map<std::string, Bytes>;

/// The folders a disk may hold after the power goes at instant `at` of the trace: the folder's
/// names as they stood at any point since the folder's last flush, and each file's bytes as they
/// stood at any point since that file's last flush (what was not flushed may be lost; what was is
/// not).
std::set<DiskFolder> foldersAfterCut(const Trace& trace, const Instant& at);

/// Makes the folder hold exactly `disk`; false when a file could not be written.
bool layOut(const std::string& folder, const DiskFolder& disk);

/// How long traced work may run before it is taken for hung: far past what any work traced here
/// needs, on a machine as loaded as a full test run makes it.
inline constexpr std::chrono::milliseconds kWorkDeadline{60000};

/// Runs `work` in a traced child process and gives what its system calls did to `folder`; the work
/// returns whether it succeeded. Nothing, with `whyNot` set, when this system does not let a
/// process trace its child. Work still running at `deadline` is killed, and the test fails there
/// with what the trace was waiting for (nothing is given then, and `whyNot` is empty).
std::optional<Trace> traceFolder(const std::string& folder, const std::function<bool()>& work,
                                 std::string& whyNot, std::optional<FlushFailure> failing = std::nullopt,
                                 std::chrono::milliseconds deadline = kWorkDeadline);

}  // namespace folder_trace
