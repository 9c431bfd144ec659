#pragma once
// A file a program keeps a copy of, followed at a window's tick: looked at through its stamp
// alone (device, inode, size, times), and read again only when the stamp is not one that stood
// for the copy. Every follow of a file goes through it, so an idle program reads nothing.

#include <functional>
#include <optional>
#include <string>

#include "platform/core/file_stamp.h"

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
    /// the copy changed. A file that is missing is not read. A stamp stands for the bytes read only
    /// once the file had settled before the read (file_stamp.h); else the file is read again next
    /// time.
    bool follow(const std::string& path, const Read& read);
    /// Forgets the stamp: the next follow reads the file.
    void forget() { m_stamp.reset(); }

private:
    std::string m_path;
    std::optional<FileStamp> m_stamp;
};

}  // namespace platform
