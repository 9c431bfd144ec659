// Whole files written anew through a temporary file: what a full disk, a read-only target, a
// killed writer and a writer at work beside it leave in the folder.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testsupport/forked_child.h"
#include "tools/testsupport/case_table.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/file_size_limit.h"
#include "tools/testsupport/ordinary_user.h"
#include "tools/testsupport/read_only_file.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class AtomicFileTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    Bytes contents(const std::string& p) const {
        auto read = platform::readFile(p);
        return read ? *read : Bytes{};
    }
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(m_dir)) out.insert(e.path().filename().string());
        return out;
    }
    static mode_t modeOf(const std::string& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st.st_mode & 07777;
    }

    test_support::ScratchDir m_scratch;
    fs::path m_dir = m_scratch.path();
};

/// Each whole-file writer, writing `bytes` to `target` (the copy takes them from a source).
struct Writer {
    const char* name;
    std::function<platform::Status(const std::string& target, const Bytes& bytes)> write;
};

std::vector<Writer> writers(const std::string& source) {
    return {
        {"write", [](const std::string& t, const Bytes& b) { return platform::writeFileAtomically(t, b); }},
        {"copy",
         [source](const std::string& t, const Bytes& b) {
             if (auto put = platform::writeFileAtomically(source, b); !put) return put;
             return platform::copyFileAtomically(source, t);
         }},
        {"update",
         [](const std::string& t, const Bytes& b) {
             return platform::updateFileAtomically(t, {{0, b}});
         }},
    };
}

TEST_F(AtomicFileTest, AReplacedFileKeepsItsModeAndOneTheUserMayNotWriteIsRefused) {
    const std::string target = path("OUT.ASC");
    for (const Writer& w : writers(path("source"))) {
        SCOPED_TRACE(w.name);
        ASSERT_TRUE(platform::writeFileAtomically(target, Bytes{1, 2}));
        ::chmod(target.c_str(), 0604);
        ASSERT_TRUE(w.write(target, Bytes{4, 5}));
        EXPECT_EQ(contents(target), (Bytes{4, 5}));
        EXPECT_EQ(modeOf(target), 0604u);
    }
    const std::set<std::string> before = names();
    test_support::ReadOnlyFile locked(target);
    if (!locked.refuses()) GTEST_SKIP() << "this process may write a read-only file";
    for (const Writer& w : writers(path("source"))) {
        SCOPED_TRACE(w.name);
        const auto refused = w.write(target, Bytes{6, 6, 6});
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.code(), platform::ErrorCode::Refused);
        EXPECT_EQ(refused.message(), "Cannot replace " + target + ": the file is read-only.");
        EXPECT_EQ(contents(target), (Bytes{4, 5}));
        EXPECT_EQ(names(), before);
    }
}

// A file replaced through each way of naming it: itself, an absolute link, a relative link and a
// chain of links to it. The program can read back what it saved, even over a file the user could
// only write (mode 0200); a file of another user stays theirs, with its group, where the system
// lets the writer keep them; the links stay links and no temporary file is left beside the file;
// a read-only file is refused through every name and left as it was.
TEST_F(AtomicFileTest, AFileReplacedThroughAnyLinkCanBeReadBackAndKeepsItsOwner) {
    fs::create_directory(path("share"));
    const std::string file = path("share/OUT.ASC");
    fs::create_symlink(file, path("ABSOLUTE.ASC"));
    fs::create_symlink("share/OUT.ASC", path("RELATIVE.ASC"));
    fs::create_symlink("RELATIVE.ASC", path("CHAIN.ASC"));
    const struct {
        const char* name;
        std::string written;
    } names[] = {{"the file itself", file},
                 {"an absolute link", path("ABSOLUTE.ASC")},
                 {"a relative link", path("RELATIVE.ASC")},
                 {"a link chain", path("CHAIN.ASC")}};
    const auto other = test_support::ordinaryUser();
    const bool mayGiveAway = ::geteuid() == 0 && other && other->uid != 0;
    if (!mayGiveAway) test_support::saySkippedCase("a file of another user", "only root can make one");
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        test_support::restoreFile(file, Bytes{1, 2});
        ASSERT_EQ(::chmod(file.c_str(), 0200), 0);
        ASSERT_TRUE(platform::writeFileAtomically(n.written, Bytes{4, 5}));
        EXPECT_EQ(modeOf(file), 0600u) << "the owner may read what was saved";
        EXPECT_EQ(contents(file), (Bytes{4, 5}));
        EXPECT_EQ(fs::is_symlink(n.written), n.written != file);
        EXPECT_EQ(std::distance(fs::directory_iterator(path("share")), fs::directory_iterator()), 1);

        if (mayGiveAway) {
            ASSERT_EQ(::chown(file.c_str(), other->uid, other->gid), 0);
            ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
            ASSERT_TRUE(platform::writeFileAtomically(n.written, Bytes{6}));
            struct stat info {};
            ASSERT_EQ(::stat(file.c_str(), &info), 0);
            EXPECT_EQ(info.st_uid, other->uid);
            EXPECT_EQ(info.st_gid, other->gid);
            EXPECT_EQ(info.st_mode & 07777, 0664u);
            EXPECT_EQ(contents(file), Bytes{6});
        }

        const auto before = test_support::snapshotFolder(m_dir);
        test_support::ReadOnlyFile locked(file);
        if (!locked.refuses()) {
            test_support::saySkippedCase(std::string(n.name) + ", read-only", "this process may write it");
            continue;
        }
        const auto refused = platform::writeFileAtomically(n.written, Bytes{9, 9});
        EXPECT_EQ(refused.code(), platform::ErrorCode::Refused);
        EXPECT_EQ(refused.message(), "Cannot replace " + file + ": the file is read-only.");
        EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(m_dir)), "");
    }
}

// A disk that fills up part way leaves the old file whole, or no file where there was none,
// and no temporary file.
TEST_F(AtomicFileTest, AFullDiskLeavesTheOldFileOrNoneAndNothingElse) {
    const Bytes old(6000, 0x5A);
    const Bytes fresh(9000, 0xA5);
    for (const Writer& w : writers(path("source"))) {
        SCOPED_TRACE(w.name);
        for (const bool existed : {true, false}) {
            SCOPED_TRACE(existed ? "existing file" : "new file");
            const std::string target = path("TMSREG.DEF");
            fs::remove(target);
            if (existed) {
                ASSERT_TRUE(platform::writeFileAtomically(target, old));
            }
            if (auto put = platform::writeFileAtomically(path("source"), fresh); !put)
                FAIL() << put.message();
            const std::set<std::string> before = names();
            {
                test_support::FileSizeLimit full(4096);
                EXPECT_FALSE(w.write(target, fresh));
            }
            EXPECT_EQ(fs::exists(target), existed);
            if (existed) {
                EXPECT_EQ(contents(target), old);
            }
            EXPECT_EQ(names(), before);
        }
    }
}

TEST_F(AtomicFileTest, UpdateLaysEachPieceOverTheFileAndKeepsEveryOtherByte) {
    const std::string file = path("MTELEM.DSC");
    const Bytes head{1, 2, 3};
    const Bytes table{7, 8};
    // A missing file starts empty; a gap before a piece reads as zeros.
    ASSERT_TRUE(platform::updateFileAtomically(file, {{0, head}, {6, table}}));
    EXPECT_EQ(contents(file), (Bytes{1, 2, 3, 0, 0, 0, 7, 8}));
    // Pieces inside the file replace only what they cover; a later piece lies over an earlier.
    const Bytes mid{9, 9, 9};
    const Bytes over{4};
    ASSERT_TRUE(platform::updateFileAtomically(file, {{2, mid}, {3, over}}));
    EXPECT_EQ(contents(file), (Bytes{1, 2, 9, 4, 9, 0, 7, 8}));
    EXPECT_EQ(names(), std::set<std::string>{"MTELEM.DSC"});

    // Pieces the file already holds leave it as it is: same entry, same time.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(file, old);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const Bytes same{9, 4, 9};
    ASSERT_TRUE(platform::updateFileAtomically(file, {{2, same}, {6, table}}));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(std::filesystem::last_write_time(file), old);
    EXPECT_EQ(contents(file), (Bytes{1, 2, 9, 4, 9, 0, 7, 8}));
}

// A writer killed before it finished leaves its temporary file; the next write into that
// folder removes it, but never the file of a writer still at work, nor anything that only
// looks like a temporary file.
TEST_F(AtomicFileTest, LeftoversOfKilledWritersGoAtTheNextWriteIntoTheFolder) {
    ASSERT_TRUE(platform::writeFileAtomically(path("OUT.ASC"), Bytes{1}));
    auto live = platform::AtomicFile::create(path("LIVE.BIN"));
    ASSERT_TRUE(live) << live.message();
    ASSERT_TRUE(live->write(Bytes(10, 1)));
    // Names of the user's own, or of other kinds of file.
    const std::string lookAlikes[] = {"OUT.ASC.Xy12Ab", ".OUT.ASC.Xy12.quorvane-tmp",
                                      "OUT.ASC.Xy12Ab.quorvane-tmp", ".OUT.ASC.Xy12A!.quorvane-tmp"};
    for (const auto& name : lookAlikes) ASSERT_TRUE(platform::writeFileAtomically(path(name), Bytes{2}));
    fs::create_directory(path(".DIR.Ab12Cd.quorvane-tmp"));
    fs::create_symlink(path("OUT.ASC"), path(".LINK.Ab12Cd.quorvane-tmp"));
    const std::set<std::string> kept = names();

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto file = platform::AtomicFile::create(path("OUT.ASC"));
        if (file) (void)file->write(Bytes(100, 7));
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<std::string> killed;
    for (const auto& name : names())
        if (!kept.count(name)) killed.push_back(name);
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_TRUE(platform::isTemporaryFileName(killed[0])) << killed[0];

    ASSERT_TRUE(platform::writeFileAtomically(path("NEXT.MAT"), Bytes{3}));
    std::set<std::string> expected = kept;
    expected.insert("NEXT.MAT");
    EXPECT_EQ(names(), expected);

    ASSERT_TRUE(live->commit());
    EXPECT_EQ(contents(path("LIVE.BIN")), Bytes(10, 1));
    EXPECT_EQ(contents(path("OUT.ASC")), Bytes{1});
}

// A cleaner running all the while in another process never takes the file of a writer at work.
TEST_F(AtomicFileTest, ACleanerAtWorkBesideAWriterNeverDisturbsIt) {
    const test_support::ForkedChild cleaner(::fork());
    ASSERT_GE(cleaner.pid(), 0);
    if (cleaner.pid() == 0) {
        for (;;) (void)platform::removeAbandonedFiles(m_dir.string(), platform::isTemporaryFileName);
    }
    const std::string target = path("SETUP.STP");
    for (int i = 0; i < 300; ++i) {
        const Bytes bytes(64 + static_cast<std::size_t>(i), static_cast<std::uint8_t>(i));
        const auto written = platform::writeFileAtomically(target, bytes);
        ASSERT_TRUE(written) << "write " << i << ": " << written.message();
        ASSERT_EQ(contents(target), bytes) << "write " << i;
    }
    EXPECT_EQ(names(), std::set<std::string>{"SETUP.STP"});
}

}  // namespace
