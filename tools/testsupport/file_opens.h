#pragma once
// Test support: the files opened in some folders while it watches (inotify), by any program or
// thread, so a test can show that a tick reads no file it has no cause to read.

#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/file_util.h"

namespace test_support {

class FileOpens {
public:
    /// Watches the files in each folder of `folders` (not the folders themselves).
    explicit FileOpens(const std::vector<std::string>& folders)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const std::string& folder : folders) {
            const int wd = ::inotify_add_watch(m_fd.get(), folder.c_str(), IN_OPEN);
            if (wd >= 0) m_folders[wd] = folder;
        }
    }
    /// Whether every folder is watched.
    bool watching(std::size_t folders) const { return m_fd.valid() && m_folders.size() == folders; }

    /// The files opened since the last call, in order ("<folder>/<name>").
    std::vector<std::string> opened() {
        std::vector<std::string> files;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(m_fd.get(), buffer, sizeof buffer);
            if (n <= 0) break;
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if ((event->mask & IN_ISDIR) == 0 && event->len > 0)
                    files.push_back(m_folders[event->wd] + "/" + event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return files;
    }

private:
    platform::UniqueFd m_fd;
    std::map<int, std::string> m_folders;
};

}  // namespace test_support
