#pragma once
// Helpers that the file handling of this library shares between its sources; not for callers.

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include <sys/stat.h>

#include "platform/core/file_util.h"
#include "platform/core/result.h"

namespace platform {
class InPlaceFile;
struct FilePiece;
}  // namespace platform

namespace platform::internal {

/// An error of a failed system call on a file, with the call's error number.
Error ioError(const std::string& what, const std::string& path, int err = errno);
/// What a symbolic link names ("nothing" when it cannot be read).
std::string linkTarget(const std::string& path);
/// The folder part of a path ("." when it has none).
std::string folderOf(const std::string& path);
/// The file a path names, as the write layer knows it: its real folder (links, ".", ".." and
/// doubled slashes resolved) and its name, a link at the name followed to the file it leads to
/// (the file a write replaces). Also for a file not yet there; a folder that cannot be reached
/// leaves the path as it is. The lock, the journals and every comparison of a save's files use
/// this form; messages show the path the user gave.
std::string resolvedFile(const std::string& path);
/// Whether this thread holds a folder's write lock (lockForWriting): it then waits on no journal
/// of a paired save, whose writer may be waiting for that very lock.
bool holdsWriteLock();
/// Whether this thread holds the write lock of the folder of the file at `path`.
bool holdsWriteLockOf(const std::string& path);
/// Writes all bytes at a byte offset; `path` names the file in errors, and `systemError` (when
/// given) receives the error number of a failed write.
Status writeAll(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset, const std::string& path,
                int* systemError = nullptr);
/// Takes an exclusive flock on `fd`, waiting at most `wait` (see lockWaitFor): 0 when taken,
/// EWOULDBLOCK when another holder kept it for the whole wait, ECANCELED when the program asked
/// its waits to stop, else the error number of a lock the file system cannot take. `waited` (when
/// given) receives how long this wait was let last (`wait`, or the glance lockWaitFor cut it to),
/// which a refusal names.
int lockWithin(int fd, std::chrono::milliseconds wait, std::chrono::milliseconds* waited = nullptr);
/// How long a wait for the lock open as `fd` may last, at most `wait`: a lock this process
/// already waited for in full and found still held (a save whose program stands, asking its user)
/// is looked at only a moment, for a minute after that full wait, so one open that meets it waits
/// once, not once per file and per journal. lockWithin asks it for every wait of a second or more.
std::chrono::milliseconds lockWaitFor(int fd, std::chrono::milliseconds wait);
/// Notes how a wait for the lock open as `fd` ended: taken (0) forgets any full wait for it; held
/// throughout (EWOULDBLOCK) is remembered only for a wait that lasted `asked` in full, of a second
/// or more: a glance refused is no full wait, and does not restart the minute.
void noteLockWait(int fd, int result, std::chrono::milliseconds asked, std::chrono::milliseconds waited);
/// For tests only: makes every full wait this process remembers `by` older.
void ageLockWaits(std::chrono::milliseconds by);
/// A wait's length as the words of a refusal give it: "10 seconds", "0.25 seconds".
std::string waitedText(std::chrono::milliseconds waited);
/// Whether the program asked every wait to stop (stopFileWaitsWhen): lockWithin then gives
/// ECANCELED in place of waiting on.
bool waitsStopped();
/// The error of a read or write of `path` that stopped waiting because the program is ending.
Error stoppedWaiting(const std::string& path);
/// Flushes the folder entry of a path to disk. A folder that cannot be opened to flush (one the
/// user may write but not list) fails, saying so.
Status syncFolder(const std::string& path);
/// Whether the folder of a path can be flushed (syncFolder), asked before anything there changes.
Status folderFlushable(const std::string& path);
/// Ends a save's journal (or the pointer to one) so that its end outlasts a power cut: removes it,
/// then flushes its folder, before the save returns. A name already gone counts as removed. Fails,
/// saying why, when the name could not be removed or its folder not flushed.
Status removeLastingly(const std::string& path);
/// Gives a journal made beside a file that file's permissions (read and write for its owner
/// added) and, where the system lets its maker, its group: whoever may write the file may open the
/// journal to finish its put-back, whatever the maker's umask.
void takeModeOf(int journal, const struct stat& file);
/// Opens a path with `flags` (O_NONBLOCK added, so a FIFO or a device at the path cannot hang
/// the open) and takes it only when it is a regular file: anything else is Refused, naming the
/// path. The descriptor returned blocks as usual.
Result<UniqueFd> openRegularFile(const std::string& path, int flags, std::uint64_t* length = nullptr);
/// Reads into `out` from a byte offset until it is full or the file ends; how many bytes came.
Result<std::size_t> readUpTo(const UniqueFd& fd, const std::string& path, std::uint64_t offset,
                             std::span<std::uint8_t> out);

/// The folder's write lock for a save of the file at `path` (lockForWriting), with what a save
/// that did not finish left beside the file put back. One order for every save: a paired save
/// still running is waited for before the lock is taken, never while it is held (its writer may be
/// waiting for that very lock); a paired save takes its journal before the lock of either file.
Result<FileLock> lockForSaving(const std::string& path);

/// A new temporary file beside `target`, named as the whole-file writer names its own, so one a
/// killed writer left is removed like theirs (the leftovers in the folder are removed first).
Result<UniqueFile> createTemporaryFor(const std::string& target);

/// Lays the pieces into a file opened for in-place writes, all of them or none. Each piece starts
/// within the file or at its end (a gap before it is refused) and may reach past the end: the
/// room is reserved before any byte changes, so a full disk fails with the file as it was. The
/// bytes are flushed and read back; when any piece cannot be written or does not read back as
/// written, every byte the pieces covered is put back and the file cut to its old length. The
/// pieces that change the file are journaled first (write_journal.h); a write that changes nothing
/// makes no journal and flushes nothing.
Status writeInPlace(InPlaceFile& file, std::span<const FilePiece> pieces);

}  // namespace platform::internal
