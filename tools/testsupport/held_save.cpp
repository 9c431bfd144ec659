/*
 * Runs a second program that stops in the middle of a save, so a test can act while the save is
 * held. The new bytes go into temporary files, then hold() starts the program with two pipes and
 * waits for its "held" line. The returned object keeps the child and the write end of its input
 * pipe. finish() sends the line that lets the child go on and checks its exit code.
 */
#include "tools/testsupport/held_save.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace test_support {

namespace {

// The bytes in a file of their own, for the other program to read.
std::string fileOf(const HeldSave::Bytes& bytes) {
    std::string path = (std::filesystem::temp_directory_path() / "quorvane-held-save-XXXXXX").string();
    // mkstemp overwrites the X's in this string, so path holds the real name afterwards.
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return {};
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return written ? path : std::string{};
}

// Reads until "held" came within `deadline`.
bool heldWithin(int fd, std::chrono::milliseconds deadline) {
    // One deadline covers the whole wait: each round polls only for the time left, so output that
    // comes in pieces cannot extend it.
    const auto until = std::chrono::steady_clock::now() + deadline;
    std::string said;
    while (said.find("held\n") == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) != 1) return false;
        char buffer[64];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::unique_ptr<HeldSave> HeldSave::hold(std::vector<std::string> args, std::vector<std::string> files) {
    // The files of the new bytes go once the other program read them (it holds after that).
    struct Remove {
        std::vector<std::string> files;
        ~Remove() {
            for (const auto& f : files) ::unlink(f.c_str());
        }
    } remove{std::move(files)};
    // The child writes to out and reads from in. O_CLOEXEC closes the original ends at exec, while
    // the copies dup2 makes on 0 and 1 stay open.
    int out[2];
    int in[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe for the held save";
        return nullptr;
    }
    args.insert(args.begin(), HELD_SAVER_PROGRAM);
    // These pointers refer to the strings in args, so args must not change between here and the
    // execv.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // A program of its own, as another program of the suite is: started straight away, so this
    // process's pages are not shared with it.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(in[0], STDIN_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ForkedChild child(pid);
    ::close(out[1]);
    ::close(in[0]);
    // The parent's copy of out[1] is closed by now, so a child that exits early ends the read at
    // once instead of after ten seconds.
    const bool held = heldWithin(out[0], std::chrono::seconds(10));
    ::close(out[0]);
    if (!held) {
        ::close(in[1]);
        ADD_FAILURE() << "the other program's save did not get to where it holds its journal";
        return nullptr;
    }
    return std::unique_ptr<HeldSave>(new HeldSave(std::move(child), in[1]));
}

std::unique_ptr<HeldSave> HeldSave::inPlace(const std::string& path, const Bytes& bytes) {
    const std::string fresh = fileOf(bytes);
    return hold({"in-place", path, fresh}, {fresh});
}

std::unique_ptr<HeldSave> HeldSave::paired(const std::string& firstPath, const Bytes& firstBytes,
                                           const std::string& secondPath, const Bytes& secondBytes) {
    const std::string first = fileOf(firstBytes);
    const std::string second = fileOf(secondBytes);
    return hold({"paired", firstPath, first, secondPath, second}, {first, second});
}

HeldSave::~HeldSave() {
    if (m_go >= 0) ::close(m_go);
}

bool HeldSave::finish(std::chrono::milliseconds deadline) {
    const bool told = ::write(m_go, "go\n", 3) == 3;
    ::close(m_go);
    // Marks the pipe as closed, so the destructor does not close the same number a second time.
    // The object is good for one finish().
    m_go = -1;
    if (!told) return false;
    const auto status = m_child.waitWithin(deadline);
    return status && exitCodeOf(*status) == 0;
}

}  // namespace test_support
