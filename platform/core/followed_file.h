#pragma once
// A file a program keeps a copy of, followed at a window's tick: looked at through its stamp
// alone (device, inode, size, times), and read again only when the stamp is not one that stood
// for the copy. Every follow of a file goes through it, so an idle program reads nothing. The
// stamp is looked at off the window's thread with a bound (StampLooks), and the file read again off
// it with a bound too (readWithin): a file whose file system does not answer in time keeps its copy
// as it is.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/core/bounded_call.h"
#include "platform/core/file_stamp.h"
#include "platform/core/file_util.h"
#include "platform/core/mount_table.h"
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
    /// read, so a save landing while it reads has another stamp and is followed. The stamp is taken
    /// off the calling thread with a bound: where the file system does not answer in time, none
    /// stands for the copy and the next follow reads the file.
    void readNow(const std::string& path, const std::function<void()>& read);
    /// The same, the stamp and the read made off the calling thread in one bounded call (readWithin):
    /// `fetch` reads the file on a worker, and `apply` takes what it gave on the calling thread,
    /// nothing where the file system did not answer in time (then no stamp stands for the copy,
    /// and the next follow reads the file).
    template <class Fetch, class Apply>
    void readNow(const std::string& path, Fetch fetch, Apply&& apply,
                 std::chrono::milliseconds bound = kFileCallBound);
    /// Runs `read` where the file at `path` has another stamp than at the last read: true where
    /// the copy changed. A file that is missing is not read. A stamp stands for the bytes read once
    /// the file has stood unchanged for a second (stampToKeep): its times lie a second before the
    /// read, or a read at least a second before (the last tick's) found the same stamp, whatever the
    /// times; else the file is read again next time.
    /// Its stamp is looked at alone, off the calling thread with a bound (StampLooks).
    bool follow(const std::string& path, const Read& read);
    /// The same, the file read off the calling thread as the follow over a tick's looks below does.
    template <class Fetch, class Apply>
    bool follow(const std::string& path, Fetch fetch, Apply&& apply);
    /// The same, its stamp taken from a tick's `looks`, which looked at `path` with the other files
    /// of the tick (`path` as named there; the file is the one the look found by that name): a file
    /// whose file system did not answer (or not looked at) is not read, and its copy and the stamp
    /// that stands for it stay as they are.
    bool follow(const StampLooks& looks, const std::string& path, const Read& read);
    /// The same, the file read again off the calling thread: `fetch` reads it on a worker, bounded
    /// (readWithin), into a value that `apply` takes on the calling thread, answering as a Read
    /// does. Where the file system did not answer in time the file is not read: its copy and the
    /// stamp that stands for it stay, it is read at a later follow, and `looks` names the file
    /// system among its silent ones.
    template <class Fetch, class Apply>
    bool follow(StampLooks& looks, const std::string& path, Fetch fetch, Apply&& apply,
                std::chrono::milliseconds bound = kFileCallBound);
    /// Forgets the stamp: the next follow reads the file.
    void forget() {
        m_stamp.reset();
        m_seen.reset();
    }

private:
    // A read of the file at `path` began at `readStart`, the file then stamped `stamp` (none where
    // it could not be looked at).
    void readBegan(const std::string& path, const std::optional<FileStamp>& stamp, std::int64_t readStart);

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

/// The key of a bounded call about the file at `path`: the file system that holds it, by the mount
/// table's text (as StampLooks keys its looks).
inline std::string fileSystemKeyOf(const std::string& path) { return fileSystemHoldingText(path).point; }

/// What `fetch` read of the file at `path` (a read of a followed file, or of one a window opens on),
/// made on a worker of its own as one call into the file system that holds it, waiting for no other
/// program's save (NoWaitForOthers), when it came within `bound`; nothing when that file system did
/// not answer in time, or while an earlier call into it still waits. `fetch` owns everything it
/// uses (captured by value): past the bound the worker is left to finish on its own.
template <class Fetch>
auto readWithin(const std::string& path, Fetch fetch, std::chrono::milliseconds bound = kFileCallBound) {
    return callWithin(
        fileSystemKeyOf(path),
        [fetch = std::move(fetch)]() mutable {
            const NoWaitForOthers noWait;
            return fetch();
        },
        bound);
}

template <class Fetch, class Apply>
void FollowedFile::readNow(const std::string& path, Fetch fetch, Apply&& apply,
                           std::chrono::milliseconds bound) {
    using Value = std::invoke_result_t<Fetch&>;
    struct Taken {
        std::optional<FileStamp> stamp;
        std::int64_t readStart = 0;
        Value value;
    };
    // The stamp is taken before the read: a save landing while it reads has another stamp.
    auto taken = readWithin(
        path,
        [path, fetch = std::move(fetch)]() mutable {
            auto stamp = fileStampOf(path);
            const std::int64_t readStart = fileClockNowNs();
            return Taken{std::move(stamp), readStart, fetch()};
        },
        bound);
    if (!taken) {
        readBegan(path, std::nullopt, fileClockNowNs());
        apply(std::optional<Value>());
        return;
    }
    readBegan(path, taken->stamp, taken->readStart);
    apply(std::optional<Value>(std::move(taken->value)));
}

template <class Fetch, class Apply>
bool FollowedFile::follow(const std::string& path, Fetch fetch, Apply&& apply) {
    StampLooks looks;
    looks.want(path);
    looks.look();
    return follow(looks, path, std::move(fetch), std::forward<Apply>(apply));
}

template <class Fetch, class Apply>
bool FollowedFile::follow(StampLooks& looks, const std::string& path, Fetch fetch, Apply&& apply,
                          std::chrono::milliseconds bound) {
    return follow(looks, path, [&]() -> std::optional<bool> {
        auto fetched = readWithin(looks.found(path), std::move(fetch), bound);
        if (!fetched) {
            looks.readNotAnswered(path);
            return std::nullopt;
        }
        return apply(*fetched);
    });
}

}  // namespace platform
