// Writes in place through one open file: only bytes of the file that was opened and checked
// change, whatever is put at its path meanwhile, and a failed write leaves the file as it was.

#include "platform/core/in_place_file.h"
#include "platform/core/file_io_internal.h"
#include "platform/core/raw_write.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/testsupport/file_size_limit.h"
#include "tools/testsupport/read_only_file.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using platform::InPlaceFile;

class InPlaceFileTest : public ::testing::Test {
protected:
    // Expects rather than asserts, since an ASSERT macro can't be used in a function that returns
    // a value. A failed write is still recorded against the test.
    std::string make(const char* name, const Bytes& bytes) {
        const std::string p = dir.file(name);
        EXPECT_TRUE(platform::writeFileAtomically(p, bytes).ok());
        return p;
    }
    // A failed read records a failure and gives empty bytes, so the caller's comparison goes on
    // without dereferencing a result that holds no value.
    Bytes contents(const std::string& p) {
        auto read = platform::readFile(p);
        EXPECT_TRUE(read.ok()) << read.message();
        return read.ok() ? *read : Bytes{};
    }
    // Wraps one piece in a span of length one, the form writeInPlace takes. The caller keeps the
    // file open, so several writes can go through the same open file.
    static platform::Status write(InPlaceFile& file, std::uint64_t offset, const Bytes& bytes) {
        const platform::FilePiece piece{offset, bytes};
        return platform::internal::writeInPlace(file, std::span(&piece, 1));
    }
    // Opens the path anew for a single write. A failed open comes back as the status, so a test
    // can't tell from failure alone whether the open or the write refused.
    static platform::Status writeAt(const std::string& p, std::uint64_t offset, const Bytes& bytes) {
        auto file = InPlaceFile::open(p, InPlaceFile::Access::ReadWrite);
        if (!file) return file.error();
        return write(*file, offset, bytes);
    }

    test_support::ScratchDir dir;
};

TEST_F(InPlaceFileTest, AWriteChangesOnlyTheBytesItCoversAndChecksThem) {
    const std::string file = make("RUN.DAT", Bytes{1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(writeAt(file, 1, Bytes{0xAA, 0xBB}).ok());
    EXPECT_EQ(contents(file), (Bytes{1, 0xAA, 0xBB, 4, 5, 6}));

    // Never created, never truncated, and never given a gap before the bytes.
    const auto missing = writeAt(dir.file("NONE.DAT"), 0, Bytes{1});
    EXPECT_EQ(missing.code(), platform::ErrorCode::NotFound);
    EXPECT_FALSE(fs::exists(dir.file("NONE.DAT")));
    // The file is 6 bytes long, so offset 6 would append, while offset 7 would leave byte 6
    // unwritten between the old end and the new byte.
    EXPECT_FALSE(writeAt(file, 7, Bytes{9}).ok());
    EXPECT_FALSE(writeAt(dir.str(), 0, Bytes{9}).ok());
    EXPECT_EQ(contents(file), (Bytes{1, 0xAA, 0xBB, 4, 5, 6}));

    // This part stands last because the skip ends the test here: a process running as root may
    // write despite the file's mode, and the checks above have run by then.
    test_support::ReadOnlyFile locked(file);
    if (!locked.refuses()) GTEST_SKIP() << "this process may write a read-only file";
    EXPECT_FALSE(writeAt(file, 0, Bytes{7}).ok());
    EXPECT_EQ(contents(file), (Bytes{1, 0xAA, 0xBB, 4, 5, 6}));
}

TEST_F(InPlaceFileTest, ALinkOrAnythingButARegularFileAtThePathIsRefused) {
    const std::string victim = make("OTHER.DAT", Bytes{1, 2, 3, 4});
    const std::string link = dir.file("RUN.DAT");
    fs::create_symlink(victim, link);
    const std::string fifo = dir.file("PIPE.DAT");
    // A plain open of a pipe for reading waits until a writer comes. Nothing here ever opens the
    // other end, so an open that waited would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& p : {link, fifo, dir.str()}) {
        SCOPED_TRACE(p);
        for (auto access : {InPlaceFile::Access::Read, InPlaceFile::Access::ReadWrite}) {
            auto file = InPlaceFile::open(p, access);
            ASSERT_FALSE(file.ok());
        }
        // The code sets a refusal apart from a path where nothing exists, which gives NotFound.
        EXPECT_EQ(InPlaceFile::open(p, InPlaceFile::Access::Read).code(), platform::ErrorCode::Refused);
    }
    EXPECT_EQ(contents(victim), (Bytes{1, 2, 3, 4}));
}

// What was read and checked through the open file is what is written: a file renamed over the
// path, or a link put there, after the open is never touched.
TEST_F(InPlaceFileTest, WritesReachTheOpenedFileWhateverIsPutAtThePathMeanwhile) {
    const std::string path = make("RUN.DAT", Bytes{1, 2, 3, 4});
    const std::string other = make("OTHER.DAT", Bytes{5, 6, 7, 8});
    for (bool asLink : {false, true}) {
        SCOPED_TRACE(asLink ? "link" : "renamed file");
        // The open must come before the rename below: the rest of the loop relies on the handle
        // staying with the file and not with its name.
        auto file = InPlaceFile::open(path, InPlaceFile::Access::ReadWrite);
        ASSERT_TRUE(file.ok());
        ASSERT_EQ(*file->read(0, 4), (Bytes{1, 2, 3, 4}));
        const std::string moved = dir.file("MOVED.DAT");
        fs::rename(path, moved);
        if (asLink) {
            fs::create_symlink(other, path);
        } else {
            fs::copy_file(other, path);
        }
        ASSERT_TRUE(write(*file, 1, Bytes{0xAA}).ok());
        // Offset 4 is the end of the 4-byte file, so this appends. The opened file can grow too
        // after its path has changed hands, ending with 5 bytes.
        ASSERT_TRUE(write(*file, 4, Bytes{0xBB}).ok());
        EXPECT_EQ(contents(moved), (Bytes{1, 0xAA, 3, 4, 0xBB}));
        EXPECT_EQ(contents(other), (Bytes{5, 6, 7, 8}));
        EXPECT_EQ(contents(path), (Bytes{5, 6, 7, 8}));
        // Removes the link itself and not its target, so OTHER.DAT is still there. The path then
        // gets a fresh file with the first bytes, and MOVED.DAT goes, so that the second round
        // starts like the first.
        fs::remove(path);
        ASSERT_TRUE(platform::writeFileAtomically(path, Bytes{1, 2, 3, 4}).ok());
        fs::remove(moved);
    }
}

TEST_F(InPlaceFileTest, AWriteThatGrowsTheFileNeedsRoomBeforeAnyByteChanges) {
    const Bytes before(100, 0x11);
    const std::string file = make("RUN.DAT", before);
    const Bytes block(60, 0x22);
    {
        // The write at 90 would end at 150, past the limit of 120. Written without a check for
        // room, it could change bytes 90 to 119 before it failed. The limit ends with this block,
        // before the file is read back and the same write is tried again.
        test_support::FileSizeLimit fullDisk(120);  // room for 20 more bytes, not for 50
        auto opened = InPlaceFile::open(file, InPlaceFile::Access::ReadWrite);
        ASSERT_TRUE(opened.ok());
        EXPECT_FALSE(write(*opened, 90, block).ok());
        EXPECT_FALSE(write(*opened, 101, Bytes{1}).ok()) << "a gap before the bytes is refused";
    }
    EXPECT_EQ(contents(file), before);

    auto opened = InPlaceFile::open(file, InPlaceFile::Access::ReadWrite);
    ASSERT_TRUE(opened.ok());
    // The write refused above now succeeds: it replaces bytes 90 to 99 and adds 50 more, giving
    // 150.
    ASSERT_TRUE(write(*opened, 90, block).ok());
    Bytes grown(150, 0x22);  // the first 90 bytes as they were, then the block
    std::fill_n(grown.begin(), 90, std::uint8_t{0x11});
    EXPECT_EQ(contents(file), grown);
    // A write within the file never changes its length.
    ASSERT_TRUE(write(*opened, 0, Bytes{7, 7}).ok());
    EXPECT_EQ(contents(file).size(), 150u);
}

}  // namespace
