/*
 * Rereads a file when its stamp differs from the one remembered, and reports whether the reader
 * found a change.
 */
#include "analysis/core/followed_file.h"

#include "platform/core/file_util.h"

namespace analysis::core {

void FollowedFile::readNow(const std::string& path) {
    m_path = path;
    m_stamp = platform::fileStampOf(path);
}

bool FollowedFile::follow(const std::string& path, const Read& read) {
    if (path != m_path) {
        m_path = path;
        m_stamp.reset();
    }
    const auto stamp = platform::fileStampOf(path);
    if (!stamp || stamp == m_stamp) return false;
    const std::int64_t readStart = platform::fileClockNowNs();
    std::optional<bool> changed;
    {
        const platform::NoWaitForOthers noWait;
        changed = read();
    }
    if (!changed) return false;
    // A stamp not settled before the read began is dropped, so the next call reads the file again.
    m_stamp = platform::isSettledBefore(*stamp, readStart) ? stamp : std::nullopt;
    return *changed;
}

}  // namespace analysis::core
