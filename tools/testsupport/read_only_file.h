#pragma once
// Test support: a file that refuses writing for as long as the object lives. Its mode loses
// the write bits; a process whose rights ignore the mode (tests run as root) also gets the
// file made immutable, where the file system and the process's rights allow it. refuses()
// says whether writing is really refused, so a test can skip where it cannot be.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace test_support {

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(std::string path) : m_path(std::move(path)) {
        struct stat info {};
        if (::stat(m_path.c_str(), &info) != 0) return;
        m_mode = info.st_mode & 07777;
        ::chmod(m_path.c_str(), m_mode & ~0222u);
        if (!writable()) return;
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
    }
    ~ReadOnlyFile() {
        if (m_immutable) {
            const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) ::close(fd);
        }
        ::chmod(m_path.c_str(), m_mode);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool refuses() const { return !writable(); }

private:
    bool writable() const {
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    }

    std::string m_path;
    mode_t m_mode = 0644;
    bool m_immutable = false;
};

}  // namespace test_support
