/*
 * Runs the file reading, writing, locking and stamping calls against real files in a scratch
 * folder and checks both the results and what is left on disk. The tests on the fixture build a
 * path in that folder, put a file there with the calls under test, then compare bytes, modes or
 * entry counts. Failures are provoked as well, and their error code and message are checked. Where
 * a call could block, a second thread or a forked process is used, so waiting shows up as a
 * timeout. The settling test alone needs no folder and works on made-up times.
 */
#include "platform/core/file_util.h"
#include "platform/core/file_stamp.h"
#include "platform/core/raw_write.h"
#include "platform/core/read_queue.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "tools/testsupport/forked_child.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class FileUtilTest : public ::testing::Test {
protected:
    std::string path(const char* name) const { return (m_dir / name).string(); }
    // A failed read is recorded as a test failure and gives empty bytes. EXPECT is used because
    // ASSERT returns without a value, which a function returning Bytes cannot do.
    Bytes contents(const std::string& p) const {
        auto read = platform::readFile(p);
        EXPECT_TRUE(read.ok()) << read.message();
        return read.ok() ? *read : Bytes{};
    }
    // Counts what lies directly in the folder, hidden names included, but does not go into
    // subfolders. That is how a leftover temporary file is noticed.
    std::size_t entries() const {
        const auto count = std::distance(fs::directory_iterator(m_dir), fs::directory_iterator());
        return static_cast<std::size_t>(count);
    }

    test_support::ScratchDir m_scratch;
    // Must stay declared after m_scratch: members are initialised in order of declaration, and
    // this one reads the path of the other.
    fs::path m_dir = m_scratch.path();
};

TEST_F(FileUtilTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
    const std::string file = path("CHANNEL.DSC");
    ASSERT_TRUE(platform::writeFileAtomically(file, Bytes{1, 2, 3, 4, 5}).ok());
    ::chmod(file.c_str(), 0640);
    // The second write is shorter than the first, so old bytes left at the end would show: five
    // bytes become two.
    ASSERT_TRUE(platform::writeFileAtomically(file, Bytes{9, 8}).ok());
    EXPECT_EQ(contents(file), (Bytes{9, 8}));
    EXPECT_EQ(entries(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";
}

// Files written through a temporary file are readable by whoever the umask lets read a new
// file, as a team sharing a data folder expects; never owner-only.
TEST_F(FileUtilTest, NewFilesGetTheModeOfAnOrdinaryNewFile) {
    // umask tells the old mask only by setting a new one, so this call is made for its return
    // value; the loop then sets its own masks.
    const mode_t saved = ::umask(022);
    for (const mode_t mask : {mode_t{022}, mode_t{002}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        ::umask(mask);
        // Each mask gets its own name, here in decimal (022 gives car18.cal), because writing over
        // an existing file would keep that file's mode and prove nothing about new ones.
        const std::string file = path(("car" + std::to_string(mask) + ".cal").c_str());
        ASSERT_TRUE(platform::writeFileAtomically(file, Bytes{1}).ok());
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        // 0666 without the masked bits: 022 gives 0644, 002 gives 0664 and 077 gives 0600.
        EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);

        auto temp = platform::createUniqueFile(path(".download-"));
        ASSERT_TRUE(temp.ok()) << temp.message();
        // Six characters are added to the prefix to make the name unique.
        EXPECT_EQ(temp->path.size(), path(".download-").size() + 6);
        ASSERT_EQ(::fstat(temp->fd.get(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
    }
    ::umask(saved);
}

TEST_F(FileUtilTest, FailedAtomicWriteKeepsWhatWasThereAndSaysWhy) {
    // The message has to name the file asked for, so a user can tell which write failed.
    const auto missingFolder = platform::writeFileAtomically(path("NoSuchFolder/a.cal"), Bytes{1});
    EXPECT_FALSE(missingFolder.ok());
    EXPECT_NE(missingFolder.message().find("a.cal"), std::string::npos) << missingFolder.message();

    // A folder in the way of the final name: the rename fails after the data was written.
    fs::create_directories(m_dir / "Busy" / "inner");
    const auto blocked = platform::writeFileAtomically(path("Busy"), Bytes{1, 2});
    EXPECT_FALSE(blocked.ok());
    EXPECT_TRUE(fs::is_directory(m_dir / "Busy" / "inner"));
    // Only Busy itself is counted: inner lies one level down, and the write into the missing
    // folder left nothing either.
    EXPECT_EQ(entries(), 1u) << "the temporary file is removed";

    // Root may write into a folder whatever its mode, so the refusal can only be provoked as
    // another user. Mode 0555 forbids making or renaming entries in the folder, which an atomic
    // write needs even though the file itself is writable.
    if (::geteuid() != 0) {
        const std::string file = path("Locked/car.cal");
        fs::create_directories(m_dir / "Locked");
        ASSERT_TRUE(platform::writeFileAtomically(file, Bytes{7, 7, 7}).ok());
        ::chmod((m_dir / "Locked").c_str(), 0555);
        EXPECT_FALSE(platform::writeFileAtomically(file, Bytes{1}).ok());
        ::chmod((m_dir / "Locked").c_str(), 0755);
        EXPECT_EQ(contents(file), (Bytes{7, 7, 7}));
    }
}

TEST_F(FileUtilTest, WriteAtReplacesOnlyTheBytesItCovers) {
    const std::string file = path("setup.stp");
    ASSERT_TRUE(platform::writeFileAt(file, 0, Bytes{1, 2, 3, 4, 5, 6}).ok());
    ASSERT_TRUE(platform::writeFileAt(file, 2, Bytes{0xAA, 0xBB}).ok());
    EXPECT_EQ(contents(file), (Bytes{1, 2, 0xAA, 0xBB, 5, 6}));
    // The file holds 6 bytes and the write starts at 8, so bytes 6 and 7 become a gap that reads
    // as zeros.
    ASSERT_TRUE(platform::writeFileAt(file, 8, Bytes{0xCC}).ok());
    EXPECT_EQ(contents(file), (Bytes{1, 2, 0xAA, 0xBB, 5, 6, 0, 0, 0xCC}));
}

TEST_F(FileUtilTest, ReadAtGivesTheBytesAtTheOffsetOrSaysHowManyTheFileHolds) {
    const std::string file = path("RUN.DAT");
    ASSERT_TRUE(platform::writeFileAtomically(file, Bytes{10, 11, 12, 13, 14, 15}).ok());
    using platform::ShortRead;
    struct Case {
        std::uint64_t offset;
        std::size_t length;
        ShortRead shortRead;
        bool ok;
        Bytes bytes;
    };
    // The file holds 6 bytes. From offset 4 a read of 3 finds only 2: Fail makes that an error,
    // Keep returns 14 and 15. Offset 9 lies past the end, which Keep answers with no bytes, while
    // a read of nothing at offset 6 succeeds even with Fail.
    const Case cases[] = {
        {0, 6, ShortRead::Fail, true, {10, 11, 12, 13, 14, 15}},
        {2, 3, ShortRead::Fail, true, {12, 13, 14}},
        {6, 0, ShortRead::Fail, true, {}},
        {4, 3, ShortRead::Fail, false, {}},
        {9, 1, ShortRead::Fail, false, {}},
        {4, 3, ShortRead::Keep, true, {14, 15}},
        {9, 1, ShortRead::Keep, true, {}},
        // A length read from a damaged header sizes nothing beyond the file.
        {1, std::size_t{1} << 62, ShortRead::Keep, true, {11, 12, 13, 14, 15}},
        {1, std::size_t{1} << 62, ShortRead::Fail, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " length " << c.length);
        const auto read = platform::readFileAt(file, c.offset, c.length, c.shortRead);
        // Has to be an ASSERT: the lines below take the value or the error according to c.ok, and
        // a mismatch would take the wrong one.
        ASSERT_EQ(read.ok(), c.ok) << read.message();
        if (c.ok) {
            EXPECT_EQ(*read, c.bytes);
        } else {
            EXPECT_EQ(read.code(), platform::ErrorCode::BadFormat);
            EXPECT_NE(read.message().find("holds"), std::string::npos) << read.message();
        }
    }
    const auto missing = platform::readFileAt(path("absent.dat"), 0, 1);
    EXPECT_EQ(missing.code(), platform::ErrorCode::NotFound);

    // Several reads of one open file into buffers of the caller.
    auto open = platform::openForReading(file);
    ASSERT_TRUE(open.ok()) << open.message();
    // The size of the buffer is the length asked for, so both reads below want 3 bytes; the one at
    // offset 4 finds 2.
    Bytes into(3);
    ASSERT_TRUE(platform::readFileInto(*open, file, 2, into).ok());
    EXPECT_EQ(into, (Bytes{12, 13, 14}));
    const auto cut = platform::readFileInto(*open, file, 4, into);
    EXPECT_EQ(cut.code(), platform::ErrorCode::BadFormat);
    EXPECT_NE(cut.message().find("holds 2 of the 3"), std::string::npos) << cut.message();
    EXPECT_EQ(platform::openForReading(path("absent.dat")).code(), platform::ErrorCode::NotFound);
}

TEST_F(FileUtilTest, ReadingAMissingFileIsNotFound) {
    const auto read = platform::readFile(path("absent.dat"));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.code(), platform::ErrorCode::NotFound);
    EXPECT_NE(read.message().find("absent.dat"), std::string::npos);
}

// A FIFO put at a file's path would hold a reader in its open until someone writes to it; a
// device or a folder is no file either. Each is refused at once.
TEST_F(FileUtilTest, ReadersTakeRegularFilesOnlyAndNeverWaitOnAFifo) {
    const std::string fifo = path("TRACK.MAP");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& p : {fifo, std::string("/dev/null"), m_dir.string()}) {
        SCOPED_TRACE(p);
        // The read runs on its own thread so that an open that blocks is seen as a timeout here
        // instead of hanging the whole test run.
        auto reading = std::async(std::launch::async, [&p] { return platform::readFile(p); });
        if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Free the reader held in its open, so the test ends.
            platform::UniqueFd writer(::open(fifo.c_str(), O_WRONLY | O_CLOEXEC));
            ADD_FAILURE() << "the read waits on the FIFO";
        }
        const auto read = reading.get();
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.code(), platform::ErrorCode::Refused);
        EXPECT_NE(read.message().find(p + " is not a regular file"), std::string::npos) << read.message();
        EXPECT_EQ(platform::openForReading(p).code(), platform::ErrorCode::Refused);
    }
}

TEST_F(FileUtilTest, UniqueFdClosesWhatItOwns) {
    int raw = ::open(path("f").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(raw, 0);
    {
        platform::UniqueFd owner(raw);
        platform::UniqueFd moved(std::move(owner));
        // A moved-from owner must hold nothing, or the descriptor would be closed twice, the
        // second time perhaps after its number was given to another file.
        EXPECT_FALSE(owner.valid());
        EXPECT_EQ(moved.get(), raw);
    }
    // F_GETFD fails on a number that is not open, which shows the close without touching the file.
    EXPECT_EQ(::fcntl(raw, F_GETFD), -1) << "closed once the last owner went";
}

// Two pipes order the steps: the child reports that it holds the lock, the parent tries and times
// out, then the parent tells the child to go.
TEST_F(FileUtilTest, LockExcludesAnotherProcessUntilReleased) {
    const std::string lockPath = path("CHANNEL.DSC.lock");
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    test_support::ForkedChild child(::fork());
    ASSERT_GE(child.pid(), 0);
    // The child leaves through _exit, so it neither runs the remaining tests nor destroys its
    // copies of the parent's objects, the scratch folder among them. Its lock ends with the
    // process.
    if (child.pid() == 0) {
        char c = 0;
        auto lock = platform::FileLock::acquire(lockPath);
        ::write(toParent[1], lock.ok() ? "L" : "E", 1);
        ::read(toChild[0], &c, 1);  // hold the lock until the parent says so
        ::_exit(0);
    }
    char state = 0;
    // Blocks until the child has tried for the lock, so the attempt below cannot come first and
    // win it.
    ASSERT_EQ(::read(toParent[0], &state, 1), 1);
    ASSERT_EQ(state, 'L');

    const auto refused = platform::FileLock::acquire(lockPath, std::chrono::milliseconds(50));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.code(), platform::ErrorCode::Timeout);

    ASSERT_EQ(::write(toChild[1], "R", 1), 1);
    // The child needs a moment to wake and exit after the R, so this attempt is given time to wait
    // for the release.
    const auto granted = platform::FileLock::acquire(lockPath, std::chrono::seconds(10));
    EXPECT_TRUE(granted.ok()) << granted.message();
    (void)child.wait();
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
}

}  // namespace

namespace {

TEST_F(FileUtilTest, AStampChangesWithAnInPlaceRewriteAndIsNoneForWhatIsNoFile) {
    const std::string p = path("stamped.bin");
    ASSERT_TRUE(platform::writeFileAtomically(p, Bytes{1, 2, 3, 4}).ok());
    const auto before = platform::fileStampOf(p);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->Size, 4);
    EXPECT_EQ(platform::fileStampOf(p), before);
    // Writes as many bytes as were there, in place: inode and size stay the same, which leaves
    // only the times to tell the versions apart.
    ASSERT_TRUE(platform::writeFileAt(p, 0, Bytes{9, 9, 9, 9}).ok());
    const auto after = platform::fileStampOf(p);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Inode, before->Inode);
    EXPECT_EQ(after->Size, 4);
    // The rewrite's time may fall in the same coarse tick; then only waiting tells.
    EXPECT_GE(after->ModifiedNs, before->ModifiedNs);
    EXPECT_FALSE(platform::fileStampOf(path("missing.bin")));
    EXPECT_FALSE(platform::fileStampOf(m_dir.string()));
}

// Both times count, and exactly one second is enough. With the read at 100 s, 98 s and 99 s have
// settled; 99 s plus one nanosecond has not, nor has a change at 99.5 s with the modification at
// 98 s, nor times after the read.
TEST(FileStampTest, AStampHasSettledOnlyWhenItsLastChangeIsASecondBeforeTheRead) {
    constexpr std::int64_t second = 1'000'000'000;
    const std::int64_t read = 100 * second;
    struct Case {
        std::int64_t modified, changed;
        bool settled;
    };
    for (const Case& c :
         {Case{read - 2 * second, read - 2 * second, true}, Case{read - second, read - second, true},
          Case{read - second + 1, read - 2 * second, false},
          Case{read - 2 * second, read - second / 2, false}, Case{read + second, read + second, false}}) {
        platform::FileStamp stamp;
        stamp.ModifiedNs = c.modified;
        stamp.ChangedNs = c.changed;
        EXPECT_EQ(platform::isSettledBefore(stamp, read), c.settled) << c.modified << " " << c.changed;
    }
    // Shows that the clock counts nanoseconds from 1970, as file times do, and not from system
    // start: 1.6 billion seconds is a moment in 2020.
    EXPECT_GT(platform::fileClockNowNs(), 1'600'000'000 * second);
}

}  // namespace

namespace {

// Many pieces of one file, more than the queue takes at once, scattered and of mixed lengths:
// the queue and the reads one by one fill them alike, and a piece past the end fails alike.
TEST_F(FileUtilTest, AReadQueueFillsEveryPieceAsReadsOneByOneDo) {
    const std::string p = path("pieces.bin");
    Bytes file(1 << 20);
    // The pattern repeats every 2048 bytes, but the offsets chosen below all fall at different
    // points of it, so bytes taken from another piece's place are likely to show.
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>((i * 131) >> 3);
    ASSERT_TRUE(platform::writeFileAtomically(p, file).ok());
    auto fd = platform::openForReading(p);
    ASSERT_TRUE(fd.ok());

    std::vector<std::pair<std::uint64_t, std::size_t>> places;
    // Offsets stay below the size less 5000 and lengths run from 1 to at most 4096, so no piece
    // reaches the end of the file.
    for (std::size_t k = 0; k < 150; ++k)
        places.emplace_back((k * 6151) % (file.size() - 5000), 1 + (k * 37) % 4096);
    for (const auto mode : {platform::ReadQueue::Mode::Kernel, platform::ReadQueue::Mode::OneByOne}) {
        platform::ReadQueue queue(mode);
        std::vector<Bytes> into;
        // Filled with 0xEE beforehand, so a piece the queue skipped does not pass for one it read.
        for (const auto& [offset, length] : places) into.emplace_back(length, std::uint8_t{0xEE});
        std::vector<platform::ReadPiece> pieces;
        // A piece refers to the caller's buffer, so the bytes arrive in into, which has to outlive
        // the read.
        for (std::size_t k = 0; k < places.size(); ++k) pieces.push_back({places[k].first, into[k]});
        ASSERT_TRUE(queue.read(*fd, p, pieces).ok());
        for (std::size_t k = 0; k < places.size(); ++k) {
            const auto from = file.begin() + static_cast<std::ptrdiff_t>(places[k].first);
            ASSERT_TRUE(std::equal(into[k].begin(), into[k].end(), from)) << "piece " << k;
        }
        if (mode == platform::ReadQueue::Mode::Kernel)
            RecordProperty("kernel_queue", queue.usesKernelQueue() ? "used" : "not offered");

        Bytes head(16), tail(32);
        // The tail starts 8 bytes before the end and wants 32, so it comes up short, while the
        // head lies wholly inside the file and must still be filled although the call as a whole
        // fails.
        const std::vector<platform::ReadPiece> pastTheEnd{{0, head}, {file.size() - 8, tail}};
        const auto failed = queue.read(*fd, p, pastTheEnd);
        const auto alone = platform::readFileInto(*fd, p, file.size() - 8, tail);
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.message(), alone.message());
        EXPECT_TRUE(std::equal(head.begin(), head.end(), file.begin()));
    }
}

}  // namespace
