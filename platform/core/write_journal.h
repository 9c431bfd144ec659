#pragma once
// The rollback journal of in-place writes. Before the first byte of a user's file changes in
// place, the save is told to a journal beside the file (".<name>.quorvane-journal"): the file's
// length before and after it and, for every range it changes, the bytes there before and the
// bytes it writes. The journal is flushed, then its folder, before the first byte of the file
// changes; it goes only after the file's own flush, and its folder is flushed once more without
// it before the save returns, so a power cut never brings back the journal of a save that
// returned. A journal left behind means a save that did not reach the disk whole: whichever
// program of the suite next opens that file, and the write layer before any write, puts the file
// back as it stood before it, and says so once. So a kill or a power cut at
// any instant leaves the old bytes or the new, never a mix.
//
// The journal is played back only into the file its save was changing, known by what it holds:
// its length is the old or the new, and every range holds its old bytes, its new bytes or a mix
// of the two. Any other file at the name (a backup copied over it, another file put in its place,
// the file replaced whole) is not written: the journal is set aside beside it, not removed, and
// that is said. Device and inode numbers are never compared: a disk may come back under another
// number, and a new file may be given the old one's inode.
//
// The journal is made under its own name and flushed before the first byte of the file changes,
// so one cut short while it was being written is of a save that never began, and so is one
// whose file still holds every byte it held before: either goes without a word. One that is whole
// in length but damaged may have been whole while the file changed: the file is refused until it
// is removed. Its writer holds a lock on it while it works, so a journal still in use is never
// taken for one left behind; where the lock cannot be taken, the journal is taken for one in use.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/journal_layout.h"
#include "platform/core/result.h"

namespace platform {

/// Where the journal of in-place writes into the file at `path` lies.
std::string journalPathOf(const std::string& path);

/// Deals with the journal an in-place write left behind beside the file at `path`, if any. When
/// it is of this file, the bytes it keeps are written back, the file cut to its old length and
/// flushed, the journal removed; when the file is not the one it was written for, nothing of the
/// file is written and the journal is set aside. A journal still in use by a running writer is
/// waited for (as the write lock waits). Gives the notice that says what was done (also handed to
/// the notice handler), or nothing when there was nothing to put back (a journal of a save that
/// never began is removed without a word). Fails, naming the file, the journal and the reason,
/// when a journal is left that cannot be played back (the file or its folder may not be written
/// here, the journal is damaged or in use): the file is then not read as it stands, since it may
/// hold part of a save.
Result<std::optional<std::string>> putBackLeftWrite(const std::string& path);

/// Who hears what was done with a journal left behind (a program shows it in a box); without one
/// it goes to standard error. Called on the thread that opened the file.
using PutBackHandler = std::function<void(const std::string& text)>;
void setPutBackHandler(PutBackHandler handler);

namespace internal {

/// Says a notice of a file put back as the put-back handler hears it (the paired save's journal
/// speaks through it too).
void sayPutBack(const std::string& text);
/// The steps of an in-place save, in the order they are done.
enum class SaveStep {
    JournalWritten,  // the journal's bytes, under its own name
    JournalFlushed,
    FolderFlushed,  // the journal's name, with its folder
    PieceWritten,   // one piece of the file's new bytes, each in turn
    FileFlushed,
    JournalRemoved,
    RemovalFlushed,  // the journal's folder, without it
};

/// The journal of one in-place write, from before its first byte changes until the file's own
/// flush. Dropped without end() (the write failed and could not be undone, or the process dies),
/// the journal stays for the next program to play back.
class WriteJournal {
public:
    using Range = JournalRangeView;

    /// Writes and flushes the journal of a save into the file open as `fd`, from `oldSize` bytes
    /// to `newSize`, that will change the given ranges; then flushes its folder. Refused, saying
    /// why, where the journal cannot be made, locked or flushed: the file is then not written.
    static Result<WriteJournal> begin(const std::string& path, int fd, std::uint64_t oldSize,
                                      std::uint64_t newSize, std::span<const Range> ranges);

    WriteJournal(WriteJournal&&) noexcept = default;
    WriteJournal& operator=(WriteJournal&&) noexcept = default;
    ~WriteJournal() = default;

    /// After the file's own flush: the journal goes, and its folder is flushed, so that the end
    /// of the save outlasts a power cut. Fails, saying why, when the journal cannot be removed (it
    /// stays) or its folder not flushed (it is gone, but may come back after a power cut).
    Status end();

private:
    WriteJournal(std::string path, UniqueFd fd) : m_path(std::move(path)), m_fd(std::move(fd)) {}
    std::string m_path;
    UniqueFd m_fd;  // holds the journal's lock while the write runs
};

/// Writes one piece of a save's new bytes into the file; a step of the save.
Status writePiece(int fd, std::size_t piece, std::span<const std::uint8_t> bytes, std::uint64_t offset,
                  const std::string& path);
/// Flushes the file a save wrote into; a step of the save.
Status flushSavedFile(int fd, const std::string& path);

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

/// For tests, and for nothing else: while it lives, each step of the in-place saves of this thread
/// is shown to `seen` once it is done (with the piece's index for PieceWritten), and, when
/// `lockError` is not 0, every lock of a journal taken on this thread (the writer's and the
/// reader's) fails with it, as on a file system whose locks cannot be told.
class WatchedSaves {
public:
    struct Watch {
        std::function<void(SaveStep step, std::size_t piece)> seen;
        int lockError = 0;
    };
    explicit WatchedSaves(Watch watch);
    ~WatchedSaves();
    WatchedSaves(const WatchedSaves&) = delete;
    WatchedSaves& operator=(const WatchedSaves&) = delete;

    /// Shows a step done to the watch of this thread, if any.
    static void done(SaveStep step, std::size_t piece = 0);
    /// The error a lock of a journal fails with on this thread (0: the lock is taken as usual).
    static int lockError();

private:
    Watch m_watch;
    WatchedSaves* m_outer;
};

}  // namespace internal

}  // namespace platform
