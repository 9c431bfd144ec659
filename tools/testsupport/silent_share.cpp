/*
 * Mounts a FUSE file system in a mount namespace of the program's own and holds its device open
 * unserved, so that calls into it block until the device is closed. mountAnsweringStamps builds on
 * mount and adds a server thread that replies to the greeting and to attribute requests through a
 * duplicate of the device. The state the threads share is m_device, guarded by m_mutex: below zero
 * means let go, which the deadline thread or letGoNow brings about and the server thread looks for
 * between polls.
 */
#include "tools/testsupport/silent_share.h"

#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace test_support {

std::string ownMountNamespace() {
    // The static's initialiser runs once, so later callers get the first result, a failure
    // included, and no second namespace is entered.
    static const std::string why = []() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
        // A new namespace can still share mount events with the one it was copied from; making all
        // mounts private keeps the share from showing up there.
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
    // An error here is not checked: the mount below then fails on the missing folder and gives the
    // reason.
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
        // wait_for gives false only when the time ran out with neither condition true, and only
        // then is the device closed here. The raw pointer stays valid because the destructor joins
        // this thread.
        if (!raw->m_changed.wait_for(lock, deadline, [raw] { return raw->m_ending || raw->m_device < 0; })) {
            ::close(raw->m_device);
            raw->m_device = -1;
        }
    });
    return share;
}

std::variant<std::unique_ptr<SilentShare>, std::string> SilentShare::mountAnsweringStamps(
    const std::string& file, std::chrono::milliseconds deadline) {
    // Taken before the mount: afterwards a stat of this path would go to the share itself and
    // wait, as its server thread is not running yet.
    struct stat stamp {};
    if (::stat(file.c_str(), &stamp) != 0 || !S_ISREG(stamp.st_mode)) return file + ": no file to share";
    auto made = mount(file, deadline);
    auto* share = std::get_if<std::unique_ptr<SilentShare>>(&made);
    if (!share) return made;
    int device = -1;
    {
        const std::lock_guard lock((*share)->m_mutex);
        // Copied under the lock, so the deadline thread cannot close the descriptor in between. If
        // it already has, m_device is -1, the copy fails and the caller gets the reason.
        device = ::fcntl((*share)->m_device, F_DUPFD_CLOEXEC, 0);
    }
    if (device < 0) return std::string("copying the FUSE device: ") + std::strerror(errno);
    (*share)->m_server =
        std::thread([raw = share->get(), device, stamp] { raw->answerStamps(device, &stamp); });
    return made;
}

void SilentShare::answerStamps(int device, const void* looked) {
    const struct stat stamp = *static_cast<const struct stat*>(looked);
    std::vector<char> request(1 << 17);
    const auto answer = [device](const fuse_in_header& in, const void* body, std::size_t size) {
        std::vector<char> out(sizeof(fuse_out_header) + size);
        fuse_out_header head{};
        // The kernel accepts a reply only if len equals the bytes written, header included, and
        // unique names a waiting request. The zeroed error field means success.
        head.len = static_cast<std::uint32_t>(out.size());
        head.unique = in.unique;
        std::memcpy(out.data(), &head, sizeof head);
        std::memcpy(out.data() + sizeof head, body, size);
        (void)!::write(device, out.data(), out.size());
    };
    // The share's own copy of the device keeps it answering until it is let go: then the copy is
    // closed, and every call still waiting fails.
    while (!letGo()) {
        pollfd wait{device, POLLIN, 0};
        // A plain read could block for good; the 20 ms limit brings the loop back to letGo() even
        // when no request comes.
        if (::poll(&wait, 1, 20) <= 0) continue;
        const ssize_t got = ::read(device, request.data(), request.size());
        if (got < static_cast<ssize_t>(sizeof(fuse_in_header))) continue;
        fuse_in_header in{};
        std::memcpy(&in, request.data(), sizeof in);
        if (in.opcode == FUSE_INIT) {
            fuse_init_in greeting{};
            // Copies no more than was received, so a shorter greeting leaves the remaining fields
            // zero.
            std::memcpy(&greeting, request.data() + sizeof in,
                        std::min(sizeof greeting, static_cast<std::size_t>(got) - sizeof in));
            fuse_init_out init{};
            init.major = FUSE_KERNEL_VERSION;
            init.minor = FUSE_KERNEL_MINOR_VERSION;
            init.max_readahead = greeting.max_readahead;
            init.max_background = 16;
            init.congestion_threshold = 12;
            init.max_write = 4096;
            init.time_gran = 1;
            answer(in, &init, sizeof init);
        } else if (in.opcode == FUSE_GETATTR) {
            fuse_attr_out attr{};  // valid for no time: every look asks again
            attr.attr.ino = stamp.st_ino;
            attr.attr.size = static_cast<std::uint64_t>(stamp.st_size);
            attr.attr.blocks = static_cast<std::uint64_t>(stamp.st_blocks);
            attr.attr.atime = static_cast<std::uint64_t>(stamp.st_atim.tv_sec);
            attr.attr.mtime = static_cast<std::uint64_t>(stamp.st_mtim.tv_sec);
            attr.attr.ctime = static_cast<std::uint64_t>(stamp.st_ctim.tv_sec);
            attr.attr.atimensec = static_cast<std::uint32_t>(stamp.st_atim.tv_nsec);
            attr.attr.mtimensec = static_cast<std::uint32_t>(stamp.st_mtim.tv_nsec);
            attr.attr.ctimensec = static_cast<std::uint32_t>(stamp.st_ctim.tv_nsec);
            attr.attr.mode = stamp.st_mode;
            attr.attr.nlink = 1;
            attr.attr.uid = stamp.st_uid;
            attr.attr.gid = stamp.st_gid;
            attr.attr.blksize = 4096;
            answer(in, &attr, sizeof attr);
        }
        // Any other call (an open, a read) is never answered: it waits as on a silent share.
    }
    ::close(device);
}

SilentShare::SilentShare(std::string folder, int device) : m_folder(std::move(folder)), m_device(device) {}

SilentShare::~SilentShare() {
    {
        // The order matters. m_ending wakes the deadline thread, which leaves without closing the
        // device. letGoNow() must come before the server's join, because that thread's loop ends
        // only once m_device is below zero.
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    if (m_deadline.joinable()) m_deadline.join();
    letGoNow();
    if (m_server.joinable()) m_server.join();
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
        // Marks the descriptor as closed under the same lock, so a second call, or one after the
        // deadline, does not close a number that may since belong to another file.
        m_device = -1;
    }
    m_changed.notify_all();
}

}  // namespace test_support
