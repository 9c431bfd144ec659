#pragma once
// Test support: a file swapped under a writer. While the object lives, a thread keeps putting,
// in turn, the file itself and a symbolic link to another file at one path, each in one step
// (rename over the path), as an attacker or a careless script would between a writer's check
// and its write. The file stays reachable under its own name beside the path.

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace test_support {

class PathSwapper {
public:
    /// `file` is the real file (it keeps its own name), `path` the path swapped between a hard
    /// link to it and a symbolic link to `other`.
    PathSwapper(std::string file, std::string path, std::string other)
        : m_file(std::move(file)), m_path(std::move(path)), m_other(std::move(other)) {
        m_thread = std::thread([this] { run(); });
    }
    ~PathSwapper() {
        m_stop = true;
        m_thread.join();
        // The path is left holding the file itself.
        const std::string hard = m_path + ".hard";
        ::unlink(hard.c_str());
        if (::link(m_file.c_str(), hard.c_str()) == 0) std::rename(hard.c_str(), m_path.c_str());
    }
    PathSwapper(const PathSwapper&) = delete;
    PathSwapper& operator=(const PathSwapper&) = delete;

    /// How many times a link has been put at the path so far.
    int swaps() const { return m_swaps; }

private:
    void run() {
        const std::string hard = m_path + ".hard", soft = m_path + ".soft";
        while (!m_stop) {
            ::unlink(hard.c_str());
            if (::link(m_file.c_str(), hard.c_str()) == 0) std::rename(hard.c_str(), m_path.c_str());
            std::this_thread::yield();
            ::unlink(soft.c_str());
            if (::symlink(m_other.c_str(), soft.c_str()) == 0 &&
                std::rename(soft.c_str(), m_path.c_str()) == 0)
                ++m_swaps;
            std::this_thread::yield();
        }
    }

    std::string m_file, m_path, m_other;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_swaps{0};
    std::thread m_thread;
};

}  // namespace test_support
