#pragma once
// Test support: the folders of a save reached the ways a user's paths reach them. Inside a
// scratch folder, the folders live under "site"; a file there is named by its own path, through a
// symbolic link to its folder, by a path relative to the working folder, by a path with doubled
// slashes, or by its own path and then, after a kill, found where the whole site was moved. A
// table of a save's cases runs once for each (TEST_P over everyReach()).

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/testsupport/scratch_dir.h"

namespace test_support {

enum class Reach { OwnPath, Link, Relative, DoubleSlash, MovedAfterKill };

inline const char* reachName(Reach reach) {
    switch (reach) {
    case Reach::OwnPath: return "by its own path";
    case Reach::Link: return "through a symbolic link";
    case Reach::Relative: return "by a relative path";
    case Reach::DoubleSlash: return "by a path with //";
    case Reach::MovedAfterKill: return "moved after the kill";
    }
    return "?";
}

inline void PrintTo(Reach reach, std::ostream* out) { *out << reachName(reach); }

inline auto everyReach() {
    return ::testing::Values(Reach::OwnPath, Reach::Link, Reach::Relative, Reach::DoubleSlash,
                             Reach::MovedAfterKill);
}

/// The name of a test instance of one reach.
inline std::string reachTestName(const ::testing::TestParamInfo<Reach>& info) {
    std::string out;
    for (const char c : std::string(reachName(info.param)))
        if (std::isalnum(static_cast<unsigned char>(c))) out += c;
    return out;
}

class ReachedFolders {
public:
    /// Makes each of `folders` under `root`/site, with a link `root`/linked-<folder> to it.
    ReachedFolders(const ScratchDir& root, Reach reach, const std::vector<std::string>& folders)
        : m_root(root.str()), m_reach(reach) {
        for (const std::string& folder : folders) {
            std::filesystem::create_directories(root.path() / "site" / folder);
            std::filesystem::create_symlink("site/" + folder, root.path() / ("linked-" + folder));
        }
        if (reach == Reach::Relative) {
            m_cwd = std::filesystem::current_path().string();
            std::filesystem::current_path(root.path() / "site" / folders.front());
        }
    }
    ~ReachedFolders() {
        if (!m_cwd.empty()) std::filesystem::current_path(m_cwd);
    }
    ReachedFolders(const ReachedFolders&) = delete;
    ReachedFolders& operator=(const ReachedFolders&) = delete;

    Reach reach() const { return m_reach; }

    /// The file `name` of `folder` as the save names it.
    std::string saved(const std::string& folder, const std::string& name) const {
        switch (m_reach) {
        case Reach::Link: return m_root + "/linked-" + folder + "/" + name;
        case Reach::Relative: return "../" + folder + "/" + name;
        case Reach::DoubleSlash: return m_root + "//site//" + folder + "//" + name;
        case Reach::OwnPath:
        case Reach::MovedAfterKill: break;
        }
        return m_root + "/site/" + folder + "/" + name;
    }
    /// The same file as the next open names it: where the site is now.
    std::string opened(const std::string& folder, const std::string& name) const {
        if (m_moved) return m_root + "/moved/" + folder + "/" + name;
        return saved(folder, name);
    }
    /// After a kill: the whole site moved elsewhere, where the reach says so.
    void afterKill() {
        if (m_reach != Reach::MovedAfterKill || m_moved) return;
        std::filesystem::rename(m_root + "/site", m_root + "/moved");
        m_moved = true;
    }
    /// Back where the next case starts.
    void beforeNextCase() {
        if (!m_moved) return;
        std::filesystem::rename(m_root + "/moved", m_root + "/site");
        m_moved = false;
    }

private:
    std::string m_root;
    Reach m_reach;
    std::string m_cwd;
    bool m_moved = false;
};

}  // namespace test_support
