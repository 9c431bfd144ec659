// A new file that something acts on (a downloaded outing) is made lasting before its creator hears
// of success: a flush the system refuses is said with the system's reason, never taken for success.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/lasting_create.h"
#include "platform/core/tests/folder_trace.h"
#include "platform/core/versioned_write.h"
#include "tools/testsupport/failing_flush.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string contentOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Names that are taken, in the same or another case, are passed over and never replaced; what
// is left is the file under the first free name, and nothing under a hidden one.
TEST(LastingCreate, GivesTheFirstFreeNameAndReplacesNothing) {
    test_support::ScratchDir dir;
    std::ofstream(dir.path() / "OUT0.DAT") << "earlier outing";
    std::ofstream(dir.path() / "out1.dat") << "another case";
    auto file = platform::NewFile::create(dir.str(), ".new-");
    ASSERT_TRUE(file) << file.message();
    const std::string bytes = "the new file";
    ASSERT_TRUE(file->write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
    auto named = file->commit([](int attempt) { return "OUT" + std::to_string(attempt) + ".DAT"; }, 5);
    ASSERT_TRUE(named) << named.message();
    EXPECT_EQ(*named, (dir.path() / "OUT2.DAT").string());
    EXPECT_EQ(contentOf(*named), bytes);
    EXPECT_EQ(contentOf(dir.path() / "OUT0.DAT"), "earlier outing");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"OUT0.DAT", "OUT2.DAT", "out1.dat"}));
}

// A flush the system refuses (a failing disk, a share gone away) fails the commit with the system's
// error number: of the file before it has its name (the hidden file is then removed), or of the
// folder after the rename (the file keeps the name it got, which the caller is told).
TEST(LastingCreate, AFlushTheSystemRefusesIsSaidNotTakenForSuccess) {
    enum Outcome : int {
        Said = 0,
        TakenForSuccess = 1,
        OtherReason = 2,
        WrongName = 3,
        NotMade = 4,
        NoFilter = 77
    };
    struct Case {
        const char* name;
        bool onlyTheFolder;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"the file's flush", false, {}},
        {"the folder's flush after the rename", true, {"OUT.DAT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScratchDir dir;
        std::string whyNot;
        const int outcome = test_support::runInChild([&] {
            auto file = platform::NewFile::create(dir.str(), ".new-");
            if (!file) return static_cast<int>(NotMade);
            const std::uint8_t bytes[] = {1, 2, 3};
            if (!file->write(bytes)) return static_cast<int>(NotMade);
            // The folder's flush opens the folder: the next descriptor after the file's.
            std::optional<int> only;
            if (c.onlyTheFolder) only = test_support::nextFreeDescriptor();
            std::string unused;
            if (!test_support::failFlushes(EIO, only, unused)) return static_cast<int>(NoFilter);
            auto named = file->commit([](int) { return std::string("OUT.DAT"); }, 1);
            if (named) return static_cast<int>(TakenForSuccess);
            if (file->systemError() != EIO || named.message().find(std::strerror(EIO)) == std::string::npos)
                return static_cast<int>(OtherReason);
            const std::string expected = c.onlyTheFolder ? dir.str() + "/OUT.DAT" : "";
            return static_cast<int>(file->named() == expected ? Said : WrongName);
        });
        if (outcome == NoFilter) GTEST_SKIP() << "no system-call filter can be set here";
        EXPECT_EQ(outcome, Said);
        EXPECT_EQ(namesIn(dir.path()), c.left);
    }
}

// An export (or any file written anew through the write layer) whose flush the system refuses
// fails with the reason, and leaves no file where the export was to go.
TEST(LastingCreate, AnExportWhoseFlushTheSystemRefusesIsSaid) {
    test_support::ScratchDir dir;
    const std::string path = dir.str() + "/EXPORT.TXT";
    const int outcome = test_support::runInChild([&] {
        std::string unused;
        if (!test_support::failFlushes(EIO, std::nullopt, unused)) return 77;
        const std::uint8_t bytes[] = {'a', 'b', 'c'};
        auto written = platform::replaceAsAsked(path, bytes);
        if (written) return 1;
        return written.message().find(std::strerror(EIO)) == std::string::npos ? 2 : 0;
    });
    if (outcome == 77) GTEST_SKIP() << "no system-call filter can be set here";
    EXPECT_EQ(outcome, 0);
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

// New folders (a download folder typed in Register LCU(s), say) are flushed into their parent before
// anything goes into them: the flush of the top folder the path adds shows in the trace, and a flush
// the system refuses is said, naming the folder.
TEST(LastingCreate, NewFoldersAreFlushedIntoTheirParent) {
    test_support::ScratchDir dir;
    const std::string made = dir.str() + "/Outings/LCU 7/2026";
    std::string whyNot;
    const auto trace = folder_trace::traceFolder(
        dir.str(), [&] { return platform::makeFolderLastingly(made).ok(); }, whyNot);
    if (!trace && !whyNot.empty()) GTEST_SKIP() << whyNot;
    ASSERT_TRUE(trace && trace->workDone);
    EXPECT_NE(std::find(trace->steps.begin(), trace->steps.end(), "flushed the folder"), trace->steps.end())
        << "the new folder's name was not flushed into its parent";
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_TRUE(platform::makeFolderLastingly(made)) << "a folder already there";

    const std::string refused = dir.str() + "/Refused";
    const int outcome = test_support::runInChild([&] {
        std::string unused;
        if (!test_support::failFlushes(EIO, std::nullopt, unused)) return 77;
        const auto status = platform::makeFolderLastingly(refused);
        if (status) return 1;
        return status.message().find(std::strerror(EIO)) != std::string::npos &&
                       status.message().find(refused) != std::string::npos
                   ? 0
                   : 2;
    });
    if (outcome == 77) GTEST_SKIP() << "no system-call filter can be set here";
    EXPECT_EQ(outcome, 0);
}

}  // namespace
