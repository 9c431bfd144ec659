// The rollback journal of in-place writes: what a write that did not finish leaves, and how the
// next program to open the file puts it back.

#include "platform/core/write_journal.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "platform/core/file_io_internal.h"
#include "platform/core/in_place_file.h"
#include "platform/core/raw_write.h"
#include "platform/core/versioned_write.h"
#include "tools/testsupport/ordinary_user.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::internal::WriteJournal;

class WriteJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setPutBackHandler([this](const std::string& text) { m_said.push_back(text); });
        ASSERT_TRUE(platform::writeFileAtomically(m_file, Bytes(64, 'o')));
    }
    void TearDown() override { platform::setPutBackHandler({}); }

    // A write of "new" bytes at 8 and a growth past the end that stops after its journal and
    // some of its bytes: what a kill at that instant leaves.
    void leaveHalfAWrite() {
        auto fd = ::open(m_file.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        const Bytes old(8, 'o');
        const WriteJournal::Range ranges[] = {{8, old}, {64, {}}};
        auto journal = WriteJournal::begin(m_file, fd, 64, ranges);
        ASSERT_TRUE(journal);
        ASSERT_EQ(::pwrite(fd, "NEWNE", 5, 8), 5);
        ASSERT_EQ(::pwrite(fd, "grown", 5, 64), 5);
        ::close(fd);
        m_journalFd.emplace(std::move(*journal));
    }
    // The writer dies: its journal's lock goes with it.
    void writerDies() { m_journalFd.reset(); }

    test_support::ScratchDir m_dir;
    const std::string m_file = m_dir.file("OUTING.DAT");
    std::vector<std::string> m_said;
    std::optional<WriteJournal> m_journalFd;
};

// Whichever way the file is opened next (a whole read, a positioned read, an in-place open, a
// write through the layer), a journal left behind puts the file back first, says so once, and
// goes.
TEST_F(WriteJournalTest, TheNextOpenPutsBackAWriteThatDidNotFinish) {
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> open;
    };
    const Case cases[] = {
        {"a whole read", [](const std::string& p) { return platform::readFile(p).ok(); }},
        {"a positioned read", [](const std::string& p) { return platform::readFileAt(p, 0, 4).ok(); }},
        {"an in-place open",
         [](const std::string& p) {
             return platform::InPlaceFile::open(p, platform::InPlaceFile::Access::Read).ok();
         }},
        {"a write of other records",
         [](const std::string& p) {
             const platform::RecordWrite record{"the comment", 32, Bytes(4, 'o'), Bytes(4, 'c')};
             return platform::writeRecords(p, std::span(&record, 1), platform::RecordWriteMode::InPlace).ok();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::writeFileAtomically(m_file, Bytes(64, 'o')));
        m_said.clear();
        leaveHalfAWrite();
        writerDies();
        ASSERT_TRUE(c.open(m_file));
        EXPECT_FALSE(std::filesystem::exists(platform::journalPathOf(m_file)));
        auto bytes = platform::readFile(m_file);
        ASSERT_TRUE(bytes);
        Bytes expected(64, 'o');
        if (std::string(c.name) == "a write of other records") std::fill_n(expected.begin() + 32, 4, 'c');
        EXPECT_EQ(*bytes, expected);
        ASSERT_EQ(m_said.size(), 1u);
        EXPECT_NE(m_said[0].find(m_file), std::string::npos);
        EXPECT_NE(m_said[0].find("did not finish"), std::string::npos);
    }
}

// A journal whose writer still runs is no write left behind: a reader waits for the writer, and
// finds nothing to put back once it has ended its journal.
TEST_F(WriteJournalTest, AJournalInUseIsNotPlayedBack) {
    int ready[2], finish[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(finish), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        leaveHalfAWrite();
        char byte = 'r';
        if (::write(ready[1], &byte, 1) != 1 || ::read(finish[0], &byte, 1) != 1) ::_exit(1);
        m_journalFd->end();  // its bytes are whole: the journal goes
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    std::atomic<bool> done{false};
    platform::Result<Bytes> read = Bytes{};
    std::thread reader([&] {
        read = platform::readFile(m_file);
        done = true;
    });
    ::usleep(200 * 1000);
    EXPECT_FALSE(done) << "the reader waits while the writer works";
    ASSERT_EQ(::write(finish[1], &byte, 1), 1);
    reader.join();
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 69u);
    EXPECT_EQ((*read)[8], 'N');
    EXPECT_TRUE(m_said.empty());
    for (int fd : {ready[0], ready[1], finish[0], finish[1]}) ::close(fd);
}

// A journal is whole and flushed before the first byte of its file changes, so one cut short
// while it was being written (a kill, or a power cut that kept its length but not its bytes) is
// of a write that never began: it goes without a word and the file is read as it stands. One of
// its whole length that does not check may have been whole while the file changed: refused.
TEST_F(WriteJournalTest, AJournalCutShortIsOfAWriteThatNeverBegan) {
    leaveHalfAWrite();
    writerDies();
    const std::string journal = platform::journalPathOf(m_file);
    const auto whole = *platform::readFile(journal);
    ASSERT_GT(whole.size(), 0x40u);
    const Bytes file(64, 'o');
    struct Case {
        const char* name;
        Bytes journal;
        bool refused;
    };
    Bytes zeroHead = whole;
    std::fill_n(zeroHead.begin(), 0x40, 0);
    Bytes flippedRange = whole;
    flippedRange[0x3C + 16 + 2] ^= 1;  // an old byte of the first range
    const Case cases[] = {
        {"empty: killed before its first byte", {}, false},
        {"a part of its head", Bytes(whole.begin(), whole.begin() + 20), false},
        {"its head without the old bytes", Bytes(whole.begin(), whole.begin() + 0x48), false},
        {"all but its last byte", Bytes(whole.begin(), whole.end() - 1), false},
        {"its length kept, its bytes not", Bytes(whole.size(), 0), false},
        {"whole in length, an old byte damaged", flippedRange, true},
        {"whole in length, its head lost", zeroHead, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::writeFileAtomically(m_file, file));
        ASSERT_TRUE(platform::writeFileAtomically(journal, c.journal));
        m_said.clear();
        auto read = platform::readFile(m_file);
        if (c.refused) {
            ASSERT_FALSE(read);
            EXPECT_NE(read.message().find("damaged"), std::string::npos) << read.message();
            EXPECT_TRUE(std::filesystem::exists(journal));
            std::filesystem::remove(journal);
            continue;
        }
        ASSERT_TRUE(read) << read.message();
        EXPECT_EQ(*read, file);
        EXPECT_FALSE(std::filesystem::exists(journal));
        EXPECT_TRUE(m_said.empty());
    }
}

// What cannot be put back is said, naming the file, and the file is not read as it stands; a
// journal of a file since replaced whole is of nothing there and goes without a word.
TEST_F(WriteJournalTest, AJournalThatCannotBePlayedBackIsSaid) {
    leaveHalfAWrite();
    writerDies();
    const std::string journal = platform::journalPathOf(m_file);
    const auto kept = *platform::readFile(journal + "");  // the journal itself has no journal
    {
        SCOPED_TRACE("a damaged journal");
        auto damaged = kept;
        damaged[0x30] ^= 1;
        ASSERT_TRUE(platform::writeFileAtomically(journal, damaged));
        auto read = platform::readFile(m_file);
        ASSERT_FALSE(read);
        EXPECT_NE(read.message().find(m_file), std::string::npos);
        EXPECT_NE(read.message().find("damaged"), std::string::npos);
        ASSERT_TRUE(platform::writeFileAtomically(journal, kept));
    }
    if (const auto user = test_support::ordinaryUser()) {
        SCOPED_TRACE("a file the user may not write");
        test_support::giveToUser(m_dir.path(), *user);
        ::chmod(m_file.c_str(), 0444);
        const auto said =
            test_support::runAsUser(*user, [&] { return platform::readFile(m_file).error().message; });
        ASSERT_TRUE(said);
        EXPECT_NE(said->find(m_file), std::string::npos) << *said;
        EXPECT_NE(said->find("cannot be put back"), std::string::npos) << *said;
        ::chmod(m_file.c_str(), 0644);
    }
    {
        SCOPED_TRACE("the file was replaced whole since");
        ASSERT_TRUE(platform::writeFileAtomically(m_file, Bytes(16, 'r')));
        ASSERT_TRUE(platform::writeFileAtomically(journal, kept));
        auto read = platform::readFile(m_file);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, Bytes(16, 'r'));
        EXPECT_FALSE(std::filesystem::exists(journal));
    }
}

}  // namespace
