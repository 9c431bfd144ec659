#pragma once
// The stamps a window's tick looks at to follow the files it keeps copies of, looked at off the
// window's thread with a bound: the files of one tick are gathered by the file system that holds
// them (by the mount table's text), and each file system is asked once, on a worker of its own
// (callWithin), for the stamps of all of them. A file system that does not answer in time leaves
// its files unlooked at: the tick takes none of them as changed, missing or unusable, and the
// window names it as not answering. While its call still waits, it is not asked again. A file
// system that answers the look and not the read made after it is named with them (readNotAnswered).

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/bounded_call.h"
#include "platform/core/file_stamp.h"

namespace platform {

class StampLooks {
public:
    enum class Kind { File, Folder };

    /// Adds the file (or folder) at `path` to the next look.
    void want(const std::string& path, Kind kind = Kind::File);
    /// Adds the file named `path` to the next look, found as a file the user names is: where
    /// nothing is there by that very name, by its names matched without regard to case
    /// (resolveExisting).
    void wantAnyCase(const std::string& path);
    /// Looks at every path wanted: one bounded call per file system holding them.
    void look(std::chrono::milliseconds bound = kFileCallBound);

    /// What the look found at `path`: its stamp, none where nothing of its kind is there; nothing
    /// at all where its file system did not answer in time (or `path` was not looked at).
    std::optional<std::optional<FileStamp>> at(const std::string& path) const;
    /// The name the look found `path` by (`path` itself where it is there as named, or where its
    /// file system did not answer).
    const std::string& found(const std::string& path) const;
    /// A path on each file system that did not answer in time, to name it by.
    const std::vector<std::string>& silent() const { return m_silent; }
    /// Adds the file at `path` (as wanted), whose file system answered the look but not the read
    /// that followed it (FollowedFile), to the silent ones.
    void readNotAnswered(const std::string& path);
    /// When the last look began, on the file clock (fileClockNowNs): every stamp it found was taken
    /// after.
    std::int64_t lookedAtNs() const { return m_lookedAtNs; }

private:
    struct Look {
        Kind kind = Kind::File;
        bool anyCase = false;
        bool answered = false;
        std::optional<FileStamp> stamp;
        std::string found;
    };
    std::map<std::string, Look> m_looks;  // by path
    std::vector<std::string> m_silent;
    std::int64_t m_lookedAtNs = 0;
};

}  // namespace platform
