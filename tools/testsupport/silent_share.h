#pragma once
// Test support: a share whose server stopped answering, as a hard-mounted network share is when its
// server is gone. A FUSE file system that no one serves is mounted on a folder: every file call that
// looks into it waits in the kernel, and cannot be cancelled, until the share is let go; then each
// fails (ENOTCONN) and the mount is taken away. It is mounted in a mount namespace of this test
// program's own (entered once, by the thread that mounts, for the rest of the program and the
// processes it starts), so nothing outside the test sees it.
//
// A share of one file can also answer a look at the file's stamp and nothing else (a server that
// stopped between the look and the read that follows it): the look answers, the read waits.
//
// A test that wants its work not to wait on the share checks, once the work is done, that the share
// was still silent (letGo() false): where the work waited on it after all, the share is let go by a
// deadline and the work goes on, so the test fails instead of hanging.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

namespace test_support {

/// Moves the calling thread (and every thread and process it starts after) into a mount namespace
/// of its own, its mounts private; once per program. Empty when done, else why it could not be.
std::string ownMountNamespace();

class SilentShare {
public:
    /// What the mount table names as mounted on the folder.
    static constexpr const char* kSource = "quorvane-silent";

    /// Mounts a silent share on `folder` (made when missing), let go by itself after `deadline`:
    /// the share, or why this process cannot mount one here (no /dev/fuse, no right to mount). On
    /// a file that stands at `folder` the share is mounted on that file alone: its folder answers,
    /// and a call into the file waits.
    static std::variant<std::unique_ptr<SilentShare>, std::string> mount(
        const std::string& folder, std::chrono::milliseconds deadline = std::chrono::seconds(60));
    /// Mounts on the file at `file` a share whose server answers a look at the file's stamp (the
    /// file's own as it stood when mounted, on a device of the share's) and no other call: a read
    /// of the file waits as on a silent share. Let go as a silent share is.
    static std::variant<std::unique_ptr<SilentShare>, std::string> mountAnsweringStamps(
        const std::string& file, std::chrono::milliseconds deadline = std::chrono::seconds(60));
    /// Lets the share go (when not yet) and takes the mount away.
    ~SilentShare();
    SilentShare(const SilentShare&) = delete;
    SilentShare& operator=(const SilentShare&) = delete;

    const std::string& folder() const { return m_folder; }
    /// Whether the share was let go: by its deadline, or by letGoNow.
    bool letGo() const;
    /// Lets the share go now: every call waiting on it fails, and later ones too.
    void letGoNow();

private:
    SilentShare(std::string folder, int device);
    // Answers the kernel's greeting and each look at the stamp `stamp` (a struct stat) through
    // `device`, its own copy of the FUSE device, until the share is let go; then closes it.
    void answerStamps(int device, const void* stamp);

    std::string m_folder;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_device = -1;  // the FUSE device: closed, the share is let go
    bool m_ending = false;
    std::thread m_deadline;
    std::thread m_server;  // answers the looks at the stamp, where the share does
};

}  // namespace test_support
