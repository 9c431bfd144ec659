// How the data exports replace a file: its permissions, a file the user may not write, and
// the temporary files of exports killed part way.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "analysis/exports/data_exports.h"
#include "analysis/exports/export_file.h"
#include "export_fixture.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testsupport/read_only_file.h"

namespace analysis::exports {
namespace {

namespace fs = std::filesystem;
using test::DataExportTest;
using test::fileText;

struct Format {
    const char* name;
    std::function<platform::Status(core::FolderRecord&, const std::string&)> run;
};

const Format kFormats[] = {
    {"ASCII", [](core::FolderRecord& f, const std::string& p) { return ExportAsciiData(f, 0, p); }},
    {"binary", [](core::FolderRecord& f, const std::string& p) { return ExportBinaryData(f, 0, p); }},
    {"MATLAB", [](core::FolderRecord& f, const std::string& p) { return ExportMatlabData(f, 0, 0, p); }},
};

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// An export over a file used to give the new file the mode of any new file (0640 or 0644 by
// the umask): the file the team had opened to others is closed to them, or the reverse.
TEST_F(DataExportTest, AReplacedFileKeepsItsPermissions) {
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        ASSERT_TRUE(platform::writeFileAtomically(target, std::vector<std::uint8_t>{'o', 'l', 'd'}));
        ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
        ASSERT_TRUE(format.run(folder(), target));
        EXPECT_NE(fileText(target), "old");
        EXPECT_EQ(modeOf(target), 0604u);
    }
}

// Renaming over a file needs only the folder's permission: an export used to replace a file
// its user may not write. It is refused, saying which file, before anything is written.
TEST_F(DataExportTest, AFileTheUserMayNotWriteIsRefusedAndKept) {
    ASSERT_TRUE(platform::writeFileAtomically(target, std::vector<std::uint8_t>{'o', 'l', 'd'}));
    const auto before = leftovers();
    test_support::ReadOnlyFile locked(target);
    if (!locked.refuses()) GTEST_SKIP() << "this process may write a read-only file";
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        const auto refused = format.run(folder(), target);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.code(), platform::ErrorCode::Refused);
        EXPECT_EQ(refused.message(), "Cannot replace " + target + ": the file is read-only.");
        EXPECT_EQ(fileText(target), "old");
        EXPECT_EQ(leftovers(), before);
    }
}

// An export killed part way (kill -9, a crash, the machine stopped) leaves its temporary file;
// the next export into that folder removes it, but not the temporary file of an export still
// at work, nor a file of the user's that only looks like one.
TEST_F(DataExportTest, TheNextExportRemovesTheTemporaryFileOfAKilledOne) {
    ASSERT_TRUE(platform::writeFileAtomically(target, std::vector<std::uint8_t>{'o', 'l', 'd'}));
    ASSERT_TRUE(
        platform::writeFileAtomically(target + ".Xy12Ab", std::vector<std::uint8_t>{'m', 'i', 'n', 'e'}));
    const std::string other = fs::path(target).replace_filename("OTHER.BIN").string();
    auto running = ExportFile::create(other);
    ASSERT_TRUE(running) << running.message();
    const auto before = leftovers();

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto file = ExportFile::create(target);
        if (file) file->append(std::string(5000, 'x'));
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(leftovers().size(), before.size() + 1) << "the killed export's temporary file";

    ASSERT_TRUE(ExportAsciiData(folder(), 0, target));
    EXPECT_EQ(leftovers(), before);
    running->append(std::string("done"));
    ASSERT_TRUE(running->commit());
    EXPECT_EQ(fileText(other), "done");
    EXPECT_EQ(fileText(target + ".Xy12Ab"), "mine");
}

}  // namespace
}  // namespace analysis::exports
