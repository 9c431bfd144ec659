#pragma once
// Test support, linked into every test executable: a scratch folder (here), read-only files
// (read_only_file.h), loopback UDP and TCP helpers (loopback.h) and, for Qt tests, the one
// QApplication (gui_app.h). Use these rather than making another copy in a test folder.
//
// A private temporary folder for one test: tests of one executable run in parallel, so
// every test that writes files or settings works in a folder of its own. It is removed
// with everything in it when the object goes.

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace test_support {

class ScratchDir {
public:
    ScratchDir() {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() / (namePrefix() + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    /// Every scratch folder of this process that is there now.
    static std::vector<std::filesystem::path> ofThisProcess() {
        std::vector<std::filesystem::path> folders;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(std::filesystem::temp_directory_path(), ec), end;
             !ec && it != end; it.increment(ec)) {
            if (it->path().filename().string().starts_with(namePrefix()) && it->is_directory(ec))
                folders.push_back(it->path());
        }
        return folders;
    }

    const std::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    // The user's id keeps another user's folder left by a process of the same id (killed before
    // it removed it) out of the way.
    static std::string namePrefix() {
        return "quorvane-" + std::to_string(::getuid()) + "-" + std::to_string(::getpid()) + "-";
    }

    std::filesystem::path m_path;
};

}  // namespace test_support
