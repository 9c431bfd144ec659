#include "tools/testsupport/silent_share.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace test_support {

std::string ownMountNamespace() {
    static const std::string why = []() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("making the mounts private: ") + std::strerror(errno);
        return {};
    }();
    return why;
}

std::variant<std::unique_ptr<SilentShare>, std::string> SilentShare::mount(
    const std::string& folder, std::chrono::milliseconds deadline) {
    if (auto why = ownMountNamespace(); !why.empty()) return why;
    std::error_code ec;
    // A file that stands there is a share of one file: its root is a file, not a folder.
    const bool onFile = std::filesystem::is_regular_file(folder, ec);
    if (!onFile) std::filesystem::create_directories(folder, ec);
    const int device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (device < 0) return std::string("/dev/fuse: ") + std::strerror(errno);
    // No one reads the device: the kernel's first request (its greeting) is never answered, and
    // every call into the file system waits behind it, as behind a server that stopped.
    const std::string options =
        "fd=" + std::to_string(device) + ",rootmode=" + (onFile ? "100000" : "40000") +
        ",user_id=" + std::to_string(::getuid()) + ",group_id=" + std::to_string(::getgid());
    if (::mount(kSource, folder.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        const std::string why = std::string("mounting a FUSE file system: ") + std::strerror(errno);
        ::close(device);
        return why;
    }
    std::unique_ptr<SilentShare> share(new SilentShare(folder, device));
    share->m_deadline = std::thread([raw = share.get(), deadline] {
        std::unique_lock lock(raw->m_mutex);
        if (!raw->m_changed.wait_for(lock, deadline, [raw] { return raw->m_ending || raw->m_device < 0; })) {
            ::close(raw->m_device);
            raw->m_device = -1;
        }
    });
    return share;
}

SilentShare::SilentShare(std::string folder, int device) : m_folder(std::move(folder)), m_device(device) {}

SilentShare::~SilentShare() {
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    if (m_deadline.joinable()) m_deadline.join();
    letGoNow();
    ::umount2(m_folder.c_str(), MNT_DETACH);
}

bool SilentShare::letGo() const {
    const std::lock_guard lock(m_mutex);
    return m_device < 0;
}

void SilentShare::letGoNow() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_device >= 0) ::close(m_device);
        m_device = -1;
    }
    m_changed.notify_all();
}

}  // namespace test_support
