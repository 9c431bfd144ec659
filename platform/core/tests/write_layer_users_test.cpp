// Every write over a user's file carries the version it replaces: outside the write layer and
// the tools that make test files, no source opens a file for writing by any means or calls the
// raw writers, so a writer added later cannot skip the check.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// One way of writing a file, a regular expression over a source's code (comments left aside),
// with the code that plants it.
struct Spelling {
    const char* name;
    const char* pattern;
    const char* planted;
};

const Spelling kSpellings[] = {
    {"std::ofstream", R"(\bstd::(basic_|w)?ofstream\b)", R"(std::ofstream out(path);)"},
    {"std::fstream", R"(\bstd::(basic_|w)?fstream\b)", R"(std::fstream io(path);)"},
    {"fopen for writing", R"((^|[^\w])fopen\s*\([^;]*"[^"]*w)", R"(FILE* f = fopen(path, "wb");)"},
    {"fopen for appending", R"((^|[^\w])fopen\s*\([^;]*"[^"]*a)", R"(FILE* f = std::fopen(path, "a");)"},
    {"fopen for update", R"((^|[^\w])fopen\s*\([^;]*"[^"]*\+)", R"(FILE* f = fopen(path, "r+");)"},
    {"O_WRONLY", R"(\bO_WRONLY\b)", R"(int fd = ::open(path, O_WRONLY); ::write(fd, b, n);)"},
    {"O_RDWR", R"(\bO_RDWR\b)", R"(int fd = open(path, O_RDWR | O_CLOEXEC);)"},
    {"O_TRUNC", R"(\bO_TRUNC\b)", R"(int fd = open(path, O_TRUNC);)"},
    {"WriteOnly", R"(\b(QIODevice|QIODeviceBase|QFile)::WriteOnly\b)", R"(file.open(QIODevice::WriteOnly);)"},
    {"ReadWrite", R"(\b(QIODevice|QIODeviceBase|QFile)::ReadWrite\b)", R"(file.open(QFile::ReadWrite);)"},
    {"Append", R"(\b(QIODevice|QIODeviceBase|QFile)::Append\b)", R"(file.open(QIODeviceBase::Append);)"},
    {"QSaveFile", R"(\bQSaveFile\b)", R"(QSaveFile file(name);)"},
    {"raw_write.h", R"(platform/core/raw_write\.h)", R"(#include "platform/core/raw_write.h")"},
    {"writeFileAtomically", R"(\bwriteFileAtomically\b)", R"(platform::writeFileAtomically(path, bytes);)"},
    {"updateFileAtomically", R"(\bupdateFileAtomically\b)", R"(platform::updateFileAtomically(path, {});)"},
    {"copyFileAtomically", R"(\bcopyFileAtomically\b)", R"(platform::copyFileAtomically(from, to);)"},
    {"AtomicFile", R"(\bAtomicFile\b)", R"(auto file = platform::AtomicFile::create(path);)"},
    {"writeFileAt", R"(\bwriteFileAt\s*\()", R"(platform::writeFileAt(path, 0, bytes);)"},
    {"internal::writeAll", R"(\binternal::writeAll\b)",
     R"(platform::internal::writeAll(fd, bytes, 0, path);)"},
    {"in-place writes", R"(\bInPlaceFile::Access::ReadWrite\b)",
     R"(platform::InPlaceFile::open(path, platform::InPlaceFile::Access::ReadWrite);)"},
};

// The write layer itself.
const std::set<std::string> kWriteLayer = {
    "platform/core/atomic_file.cpp",   "platform/core/file_util.cpp",
    "platform/core/in_place_file.cpp", "platform/core/in_place_file.h",
    "platform/core/raw_write.h",       "platform/core/versioned_write.cpp",
    "platform/core/versioned_write.h", "platform/core/file_io_internal.h",
    "platform/core/write_journal.cpp", "platform/core/paired_save.cpp",
    "platform/core/field_merge.cpp",   "platform/core/lasting_create.cpp",
};

// Sources that open for writing what is no user's file, with the only spellings they may use.
const std::map<std::string, std::set<std::string>> kNoUserFile = {
    // The settings database: SQLite's own files, and the private copy a read-only store reads.
    {"platform/core/sqlite_ofd_vfs.cpp", {"O_RDWR"}},
    {"platform/core/settings_store.cpp", {"raw_write.h", "copyFileAtomically"}},
    // A pseudo-terminal, and the radio feeder's serial device.
    {"platform/serial/pseudo_terminal.cpp", {"O_RDWR"}},
    {"tools/radiofeeder/main.cpp", {"O_WRONLY"}},
    // The log of message boxes that an unattended run names in its environment.
    {"platform/ui/unattended_messages.cpp", {"Append"}},
};

// Folders of tests and of the tools that make test files.
bool isTestSource(const std::string& relative) {
    for (std::string_view folder : {"/tests/", "/fuzz/", "/bench/"})
        if (relative.find(folder) != std::string::npos) return true;
    for (std::string_view tool :
         {"tools/testdata/", "tools/testsupport/", "tools/fuzzing/", "tools/workbooks/"})
        if (relative.starts_with(tool)) return true;
    return false;
}

// The spellings of writes in a source's code, its comments left aside.
std::set<std::string> writesIn(const fs::path& file) {
    static const std::vector<std::regex> patterns = [] {
        std::vector<std::regex> out;
        for (const Spelling& s : kSpellings) out.emplace_back(s.pattern);
        return out;
    }();
    std::set<std::string> found;
    std::ifstream in(file, std::ios::binary);
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        std::string code;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (inBlock) {
                if (line.compare(i, 2, "*/") == 0) {
                    inBlock = false;
                    ++i;
                }
                continue;
            }
            if (line.compare(i, 2, "//") == 0) break;
            if (line.compare(i, 2, "/*") == 0) {
                inBlock = true;
                ++i;
                continue;
            }
            code += line[i];
        }
        for (std::size_t k = 0; k < patterns.size(); ++k)
            if (std::regex_search(code, patterns[k])) found.insert(kSpellings[k].name);
    }
    return found;
}

// "<source>: <spelling>" for every write outside the layer, the test tools and the sources that
// write no user's file.
std::vector<std::string> rawWritesUnder(const fs::path& root) {
    std::vector<std::string> raw;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name.starts_with(".") || name.starts_with("build"))) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string extension = it->path().extension().string();
        if (!it->is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        const std::string relative = fs::relative(it->path(), root).generic_string();
        if (kWriteLayer.count(relative) || isTestSource(relative)) continue;
        const auto allowed = kNoUserFile.find(relative);
        for (const std::string& spelling : writesIn(it->path()))
            if (allowed == kNoUserFile.end() || !allowed->second.count(spelling))
                raw.push_back(relative + ": " + spelling);
    }
    return raw;
}

TEST(WriteLayerUsers, OnlyTheWriteLayerAndTestToolsWriteRaw) {
    const char* root = std::getenv("QUORVANE_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    for (const std::string& write : rawWritesUnder(root))
        ADD_FAILURE() << write << " writes without the version it replaces";
}

// Each spelling planted in a new source of a program is refused; the same in a test, in a
// comment, or in a source allowed another spelling is not, or only as that source's own.
TEST(WriteLayerUsers, EachSpellingPlantedInANewSourceIsRefused) {
    for (const Spelling& s : kSpellings) {
        SCOPED_TRACE(s.name);
        test_support::ScratchDir root;
        const auto plant = [&](const std::string& relative, const std::string& text) {
            fs::create_directories((root.path() / relative).parent_path());
            std::ofstream(root.path() / relative) << "void f() {\n    " << text << "\n}\n";
        };
        plant("analysis/planted.cpp", s.planted);
        plant("analysis/tests/planted_test.cpp", s.planted);
        plant("config/commented.cpp", std::string("// ") + s.planted + "\n/* " + s.planted + " */");
        plant("platform/ui/unattended_messages.cpp", s.planted);
        std::vector<std::string> expected{"analysis/planted.cpp: " + std::string(s.name)};
        if (std::string(s.name) != "Append")
            expected.push_back("platform/ui/unattended_messages.cpp: " + std::string(s.name));
        auto found = rawWritesUnder(root.path());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
    }
}

}  // namespace
