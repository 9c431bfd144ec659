/*
 * Decides by file stamps whether a kept copy must be read again. readNow records the stamp its
 * read began under; follow compares a fresh look with it and runs the read only when they differ.
 * In follow the stamps move on only once the read has answered, so an unanswered one is tried
 * again.
 */
#include "platform/core/followed_file.h"

#include "platform/core/file_util.h"

namespace platform {

void FollowedFile::readNow(const std::string& path, const std::function<void()>& read) {
    // A file system that does not answer in time leaves no stamp: the next follow reads the file.
    const auto looked = callWithin(fileSystemKeyOf(path), [path] { return fileStampOf(path); });
    readBegan(path, looked ? *looked : std::nullopt, fileClockNowNs());
    read();
}

void FollowedFile::readBegan(const std::string& path, const std::optional<FileStamp>& stamp,
                             std::int64_t readStart) {
    // Must come before stampToKeep, which would otherwise weigh this stamp against one seen on
    // another file.
    if (path != m_path) forget();
    m_path = path;
    m_stamp = stamp ? stampToKeep(*stamp, readStart, m_seen, m_seenAtNs) : std::nullopt;
    m_seen = stamp;
    m_seenAtNs = readStart;
}

bool FollowedFile::follow(const std::string& path, const Read& read) {
    StampLooks looks;
    looks.want(path);
    looks.look();
    return follow(looks, path, read);
}

bool FollowedFile::follow(const StampLooks& looks, const std::string& path, const Read& read) {
    const auto looked = looks.at(path);
    if (!looked) return false;  // its file system did not answer: nothing is known of it
    if (const std::string& name = looks.found(path); name != m_path) {
        m_path = name;
        forget();
    }
    const auto& stamp = *looked;
    // After forget m_stamp is empty, so any stamp found differs and the file is read.
    if (!stamp || stamp == m_stamp) return false;
    const std::int64_t readStart = fileClockNowNs();
    // Worked out while m_seen and m_seenAtNs still describe the previous read.
    const auto taken = stampToKeep(*stamp, readStart, m_seen, m_seenAtNs);
    std::optional<bool> changed;
    {
        const NoWaitForOthers noWait;
        changed = read();
    }
    if (!changed) return false;
    m_stamp = taken;
    m_seen = stamp;
    m_seenAtNs = readStart;
    return *changed;
}

bool couldNotReadNow(ErrorCode code) { return code == ErrorCode::Timeout || code == ErrorCode::Busy; }

}  // namespace platform
