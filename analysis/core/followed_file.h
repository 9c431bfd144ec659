#pragma once
// A file the program keeps a copy of, followed at the main window's tick: read again only when
// its stamp changed since the last read, and never waited for (a save of it another program runs
// now is followed at a later tick).

#include <functional>
#include <optional>
#include <string>

#include "platform/core/file_stamp.h"

namespace analysis::core {

class FollowedFile {
public:
    /// What a read of the file gave: nothing where it cannot be used now (the copy stays as it is,
    /// and the file is read again at the next tick); else whether the copy changed.
    using Read = std::function<std::optional<bool>()>;

    /// The file at `path` as its copy was just read (at opening, or by the program's own write).
    void readNow(const std::string& path);
    /// Runs `read` where the file at `path` has another stamp than at the last read: true where
    /// the copy changed. A file that is missing is not read. A stamp stands for the bytes read
    /// only once the file had settled before the read; else the file is read again next time.
    bool follow(const std::string& path, const Read& read);

private:
    std::string m_path;
    std::optional<platform::FileStamp> m_stamp;
};

}  // namespace analysis::core
