// Every write over a user's file carries the version it replaces: outside the write layer and
// the tools that make test files, no source writes through the raw writers, so a writer added
// later cannot skip the check.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// What only the raw writers (raw_write.h) and the in-place writes of InPlaceFile are called by.
constexpr std::string_view kRawWriterMarks[] = {
    "platform/core/raw_write.h",
    "writeFileAtomically",
    "updateFileAtomically",
    "AtomicFile",
    "writeFileAt(",
    "InPlaceFile::Access::ReadWrite",
};

// The write layer itself.
constexpr std::string_view kWriteLayer[] = {
    "platform/core/atomic_file.cpp",   "platform/core/file_util.cpp",
    "platform/core/in_place_file.cpp", "platform/core/in_place_file.h",
    "platform/core/raw_write.h",       "platform/core/versioned_write.cpp",
    "platform/core/versioned_write.h", "platform/core/file_io_internal.h",
};

// Writers still to be moved onto the versioned write: none, while the check of the list stays
// for a writer that is ever listed here.
constexpr std::array<std::string_view, 0> kNotYetVersioned{};

// Folders of tests and of the tools that make test files.
bool isTestSource(const std::string& relative) {
    for (std::string_view folder : {"/tests/", "/fuzz/", "/bench/"})
        if (relative.find(folder) != std::string::npos) return true;
    for (std::string_view tool :
         {"tools/testdata/", "tools/testsupport/", "tools/fuzzing/", "tools/workbooks/"})
        if (relative.starts_with(tool)) return true;
    return false;
}

// Whether the source's code (its comments left aside) calls a raw writer.
bool usesRawWriter(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const std::string code = line.substr(0, line.find("//"));
        for (std::string_view mark : kRawWriterMarks)
            if (code.find(mark) != std::string::npos) return true;
    }
    return false;
}

TEST(WriteLayerUsers, OnlyTheWriteLayerAndTestToolsWriteRaw) {
    const char* root = std::getenv("QUORVANE_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    const std::set<std::string_view> layer(std::begin(kWriteLayer), std::end(kWriteLayer));
    const std::set<std::string_view> pending(std::begin(kNotYetVersioned), std::end(kNotYetVersioned));
    std::set<std::string> raw;
    std::set<std::string> versionedSince(pending.begin(), pending.end());
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name.starts_with(".") || name.starts_with("build"))) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string extension = it->path().extension().string();
        if (!it->is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        const std::string relative = fs::relative(it->path(), root).generic_string();
        if (layer.count(relative) || isTestSource(relative) || !usesRawWriter(it->path())) continue;
        if (pending.count(relative)) {
            versionedSince.erase(relative);
            continue;
        }
        raw.insert(relative);
    }
    for (const std::string& file : raw) ADD_FAILURE() << file << " writes without the version it replaces";
    for (const std::string& file : versionedSince)
        ADD_FAILURE() << file << " no longer writes raw: take it off the list of writers still to move";
}

}  // namespace
