/*
 * Turns stat results into stamps and decides when one may stand for the bytes of a read. A reader
 * takes the clock first, then the stamp, then the bytes, and the two tests at the end tell whether
 * that stamp can be kept. Times are nanoseconds throughout, so they compare directly.
 */
#include "platform/core/file_stamp.h"

#include <sys/stat.h>

#include <ctime>

namespace platform {
namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

std::int64_t nanosecondsOf(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * kNsPerSecond + t.tv_nsec;
}

// The stamp of what `path` names where it is of `kind` (S_IFREG, S_IFDIR).
std::optional<FileStamp> stampOf(const std::string& path, mode_t kind) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || (info.st_mode & S_IFMT) != kind) return std::nullopt;
    FileStamp stamp;
    stamp.Device = static_cast<std::uint64_t>(info.st_dev);
    stamp.Inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.Size = static_cast<std::int64_t>(info.st_size);
    stamp.ModifiedNs = nanosecondsOf(info.st_mtim);
    stamp.ChangedNs = nanosecondsOf(info.st_ctim);
    return stamp;
}

}  // namespace

std::optional<FileStamp> fileStampOf(const std::string& path) { return stampOf(path, S_IFREG); }

std::optional<FileStamp> folderStampOf(const std::string& path) { return stampOf(path, S_IFDIR); }

std::int64_t fileClockNowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanosecondsOf(now);
}

bool isSettledBefore(const FileStamp& stamp, std::int64_t readStartNs) {
    // The later time counts: a program can set the modified time back, but doing so moves the
    // change time.
    const std::int64_t latest = stamp.ModifiedNs > stamp.ChangedNs ? stamp.ModifiedNs : stamp.ChangedNs;
    // For a read begun at 10.0 s, a last change at 9.0 s is settled and one at 9.5 s is not.
    return latest <= readStartNs - kNsPerSecond;
}

std::optional<FileStamp> stampToKeep(const FileStamp& stamp, std::int64_t readStartNs,
                                     const std::optional<FileStamp>& lastSeen, std::int64_t lastReadNs) {
    if (isSettledBefore(stamp, readStartNs)) return stamp;
    if (lastSeen == stamp && lastReadNs <= readStartNs - kNsPerSecond) return stamp;
    return std::nullopt;
}

}  // namespace platform
