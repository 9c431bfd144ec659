#pragma once
// The rollback journal of in-place writes. Before the first byte of a user's file changes in
// place, the bytes every range of the write covers, with the file's identity and length, go to
// a journal beside the file (".<name>.quorvane-journal"), flushed; the journal goes only after
// the file's own flush. A journal left behind means a write that did not finish: whichever
// program of the suite next opens that file, and the write layer before any write, puts the
// file back as it stood before it, and says so once. So a kill or a power cut at any instant
// leaves the old bytes or the new, never a mix.
//
// The journal is made under its own name and flushed before the first byte of the file changes,
// so one cut short while it was being written is of a write that never began: it is removed
// without a word. One that is whole in length but damaged may have been whole while the file
// changed: the file is refused until it is removed. Its writer holds a lock on it while it
// works, so a journal still in use is never taken for one left behind.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/result.h"

namespace platform {

/// Where the journal of in-place writes into the file at `path` lies.
std::string journalPathOf(const std::string& path);

/// Puts back the file at `path` when an in-place write left its journal behind: the bytes the
/// journal keeps are written back, the file cut to its old length and flushed, the journal
/// removed. A journal still in use by a running writer is waited for (as the write lock waits).
/// Gives the notice that says what was put back (also handed to the notice handler), or nothing
/// when there was nothing to put back (a journal cut short, of a write that never began, is
/// removed without a word). Fails, naming the file and the reason, when a journal is
/// left that cannot be played back (the file may not be written here, the journal is damaged):
/// the file is then not read as it stands, since it may hold part of a write.
Result<std::optional<std::string>> putBackLeftWrite(const std::string& path);

/// Who hears that a file was put back (a program shows it in a box); without one it goes to
/// standard error. Called on the thread that opened the file.
using PutBackHandler = std::function<void(const std::string& text)>;
void setPutBackHandler(PutBackHandler handler);

namespace internal {

/// Says a notice of a file put back as the put-back handler hears it (the paired save's journal
/// speaks through it too).
void sayPutBack(const std::string& text);

/// The journal of one in-place write, from before its first byte changes until the file's own
/// flush. Dropped without end() (the write failed and could not be undone, or the process dies),
/// the journal stays for the next program to play back.
class WriteJournal {
public:
    struct Range {
        std::uint64_t offset;
        std::span<const std::uint8_t> oldBytes;
    };

    /// Writes and flushes the journal of a write into the file open as `fd` (of `size` bytes)
    /// that will change the given ranges.
    static Result<WriteJournal> begin(const std::string& path, int fd, std::uint64_t size,
                                      std::span<const Range> ranges);

    WriteJournal(WriteJournal&&) noexcept = default;
    WriteJournal& operator=(WriteJournal&&) noexcept = default;
    ~WriteJournal() = default;

    /// After the file's own flush: the journal goes.
    void end();

private:
    WriteJournal(std::string path, UniqueFd fd) : m_path(std::move(path)), m_fd(std::move(fd)) {}
    std::string m_path;
    UniqueFd m_fd;  // holds the journal's lock while the write runs
};

/// For the benchmark that times what the journal costs a save, and for nothing else: while it
/// lives, the in-place writes of this thread keep no journal.
class UnjournaledForTiming {
public:
    UnjournaledForTiming();
    ~UnjournaledForTiming();
    UnjournaledForTiming(const UnjournaledForTiming&) = delete;
    UnjournaledForTiming& operator=(const UnjournaledForTiming&) = delete;
    /// Whether the writes of this thread keep a journal now.
    static bool journaling();
};

}  // namespace internal

}  // namespace platform
