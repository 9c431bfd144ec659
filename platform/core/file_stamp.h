#pragma once
// A file's identity and change times, which tell whether the file changed since it was read
// without reading it again.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct FileStamp {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::int64_t ChangedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

/// The stamp of a regular file (symbolic links followed); none when it is missing or not a
/// regular file.
std::optional<FileStamp> fileStampOf(const std::string& path);
/// The stamp of a folder (symbolic links followed), which changes when a name in it is made,
/// removed or renamed; none when it is missing or not a folder.
std::optional<FileStamp> folderStampOf(const std::string& path);

/// Now on the real-time clock that file times are taken from, in nanoseconds.
std::int64_t fileClockNowNs();

/// True when a stamp taken before a read that began at `readStartNs` can stand for the bytes
/// read: the file last changed at least a second before the read, so any later write gives it
/// another stamp even where the file system keeps times in coarse ticks.
bool isSettledBefore(const FileStamp& stamp, std::int64_t readStartNs);

/// The stamp a follow keeps for a read of the file that began at `readStartNs` with the file at
/// `stamp`, where its last read began at `lastReadNs` with the file at `lastSeen`: `stamp` once
/// the file has stood unchanged for a second, whatever its times (settled before the read, or seen
/// with this very stamp by a read a second or more before: a file stamped ahead of the clock
/// settles so too); else none, and the file is read again at the next follow.
std::optional<FileStamp> stampToKeep(const FileStamp& stamp, std::int64_t readStartNs,
                                     const std::optional<FileStamp>& lastSeen, std::int64_t lastReadNs);

}  // namespace platform
