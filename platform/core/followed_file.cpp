#include "platform/core/followed_file.h"

#include "platform/core/file_util.h"

namespace platform {

namespace {

// The stamp of the file at `path` taken just before a read that starts now, where it can stand
// for what the read gives.
std::optional<FileStamp> stampForRead(const std::optional<FileStamp>& stamp) {
    if (!stamp || !isSettledBefore(*stamp, fileClockNowNs())) return std::nullopt;
    return stamp;
}

}  // namespace

void FollowedFile::readNow(const std::string& path, const std::function<void()>& read) {
    m_path = path;
    m_stamp = stampForRead(fileStampOf(path));
    read();
}

bool FollowedFile::follow(const std::string& path, const Read& read) {
    if (path != m_path) {
        m_path = path;
        m_stamp.reset();
    }
    const auto stamp = fileStampOf(path);
    if (!stamp || stamp == m_stamp) return false;
    const auto taken = stampForRead(stamp);
    std::optional<bool> changed;
    {
        const NoWaitForOthers noWait;
        changed = read();
    }
    if (!changed) return false;
    m_stamp = taken;
    return *changed;
}

}  // namespace platform
