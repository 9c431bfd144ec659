#pragma once
// A file a program keeps a copy of, followed at a window's tick: looked at through its stamp
// alone (device, inode, size, times), and read again only when the stamp is not one that stood
// for the copy. Every follow of a file goes through it, so an idle program reads nothing. The
// stamp is looked at off the window's thread with a bound (StampLooks): a file whose file system
// does not answer in time keeps its copy as it is.

#include <functional>
#include <optional>
#include <string>

#include "platform/core/file_stamp.h"
#include "platform/core/result.h"
#include "platform/core/stamp_looks.h"

namespace platform {

class FollowedFile {
public:
    /// What a read of the file gave: nothing where it could not be read now (a save of another
    /// program running, which the follow does not wait for: the file is read again at the next
    /// follow); else whether the copy changed. A file read and found unusable gives false: it is
    /// read again once its stamp changes.
    using Read = std::function<std::optional<bool>()>;

    /// Reads the copy of the file at `path` (`read`, at opening): the stamp is taken before the
    /// read, so a save landing while it reads has another stamp and is followed.
    void readNow(const std::string& path, const std::function<void()>& read);
    /// Runs `read` where the file at `path` has another stamp than at the last read: true where
    /// the copy changed. A file that is missing is not read. A stamp stands for the bytes read once
    /// the file has stood unchanged for a second (stampToKeep): its times lie a second before the
    /// read, or a read at least a second before (the last tick's) found the same stamp, whatever the
    /// times; else the file is read again next time.
    /// Its stamp is looked at alone, off the calling thread with a bound (StampLooks).
    bool follow(const std::string& path, const Read& read);
    /// The same, its stamp taken from a tick's `looks`, which looked at `path` with the other files
    /// of the tick (`path` as named there; the file is the one the look found by that name): a file
    /// whose file system did not answer (or not looked at) is not read, and its copy and the stamp
    /// that stands for it stay as they are.
    bool follow(const StampLooks& looks, const std::string& path, const Read& read);
    /// Forgets the stamp: the next follow reads the file.
    void forget() {
        m_stamp.reset();
        m_seen.reset();
    }

private:
    std::string m_path;
    std::optional<FileStamp> m_stamp;  // the stamp that stands for the copy
    std::optional<FileStamp> m_seen;   // the stamp the last read began with
    std::int64_t m_seenAtNs = 0;       // when that read began
};

/// Whether a read that failed with `code` could not be made now: another program's save is
/// running, met without waiting (or a wait for it ran out). Every follow answers such a read "not
/// read" (nothing, in FollowedFile::Read) and reads the file again at its next look; any other
/// failure is a read that found the file unusable.
bool couldNotReadNow(ErrorCode code);

}  // namespace platform
