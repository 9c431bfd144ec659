// The rollback journal of in-place writes: what a write that did not finish leaves, how the next
// program to open the file puts it back, and what it does with a journal that is not of the file
// it finds.

#include "platform/core/write_journal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/file_io_internal.h"
#include "platform/core/file_state.h"
#include "platform/core/in_place_file.h"
#include "platform/core/journal_layout.h"
#include "platform/core/paired_save.h"
#include "platform/core/raw_write.h"
#include "platform/core/versioned_write.h"
#include "tools/testsupport/forked_child.h"
#include "tools/testsupport/case_table.h"
#include "tools/testsupport/ordinary_user.h"
#include "tools/testsupport/reached_folder.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::internal::SaveStep;
using platform::internal::WatchedSaves;
using platform::internal::WriteJournal;

Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Writes bytes into a file where it stands: the file keeps its inode, as `cp` over it does.
void writeInto(const std::string& path, std::uint64_t offset, const Bytes& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
              static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

void cutTo(const std::string& path, std::uint64_t size) {
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
}

void copyOverInPlace(const std::string& path, const Bytes& bytes) {
    cutTo(path, 0);
    writeInto(path, 0, bytes);
}

std::string putBackText(const std::string& path) {
    return "The file " + path + " was put back as it stood before a save that did not reach the disk whole.";
}

std::string setAsideText(const std::string& path, const std::string& why) {
    const std::string journal = platform::journalPathOf(path);
    return "The journal " + journal + " of a save that did not finish does not match the file " + path +
           " (" + why + "): nothing of the file was written, and the journal was set aside as " + journal +
           "-set-aside.";
}

class WriteJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setPutBackHandler([this](const std::string& text) { m_said.push_back(text); });
        m_folders = std::make_unique<test_support::ReachedFolders>(m_dir, reach(),
                                                                   std::vector<std::string>{"outings"});
        nameTheFile();
        ASSERT_TRUE(platform::writeFileAtomically(m_file, Bytes(64, 'o')));
    }
    void TearDown() override {
        platform::setPutBackHandler({});
        m_folders.reset();
    }
    virtual test_support::Reach reach() const { return test_support::Reach::OwnPath; }

    // The file and its journal as the next open names them.
    void nameTheFile() {
        m_file = m_folders->opened("outings", "OUTING.DAT");
        m_journal = platform::journalPathOf(m_file);
    }
    // After a kill: the folder moved elsewhere when the reach says so.
    void afterKill() {
        m_folders->afterKill();
        nameTheFile();
    }
    // Back where the next case starts.
    void beforeNextCase() {
        m_folders->beforeNextCase();
        nameTheFile();
    }

    // A write of "NEWNEWNE" at 8 and a growth past the end by "grown" that stops after its
    // journal and some of its bytes: what a kill at that instant leaves.
    void leaveHalfAWrite() {
        auto fd = ::open(m_file.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        const Bytes old(8, 'o');
        const Bytes newer = textBytes("NEWNEWNE");
        const Bytes grown = textBytes("grown");
        const WriteJournal::Range ranges[] = {{8, old, newer}, {64, {}, grown}};
        auto journal = WriteJournal::begin(m_file, fd, 64, 69, ranges);
        ASSERT_TRUE(journal) << journal.message();
        ASSERT_EQ(::pwrite(fd, "NEWNE", 5, 8), 5);
        ASSERT_EQ(::pwrite(fd, "grown", 5, 64), 5);
        ::close(fd);
        m_journalFd.emplace(std::move(*journal));
    }
    // The writer dies: its journal's lock goes with it.
    void writerDies() { m_journalFd.reset(); }

    test_support::ScratchDir m_dir;
    std::unique_ptr<test_support::ReachedFolders> m_folders;
    std::string m_file;
    std::string m_journal;
    std::vector<std::string> m_said;
    std::optional<WriteJournal> m_journalFd;
};

// The tables below run with the file's folder reached each way.
class WriteJournalReached : public WriteJournalTest,
                            public ::testing::WithParamInterface<test_support::Reach> {
protected:
    test_support::Reach reach() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(EveryPath, WriteJournalReached, test_support::everyReach(),
                         test_support::reachTestName);

// Whichever way the file is opened next (a whole read, a positioned read, an in-place open, a
// write through the layer), a journal left behind puts the file back first, says so once, and
// goes.
TEST_P(WriteJournalReached, TheNextOpenPutsBackAWriteThatDidNotFinish) {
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
        beforeNextCase();
        ASSERT_TRUE(platform::writeFileAtomically(m_file, Bytes(64, 'o')));
        m_said.clear();
        leaveHalfAWrite();
        writerDies();
        afterKill();
        ASSERT_TRUE(c.open(m_file));
        EXPECT_FALSE(std::filesystem::exists(m_journal));
        auto bytes = platform::readFile(m_file);
        ASSERT_TRUE(bytes);
        Bytes expected(64, 'o');
        if (std::string(c.name) == "a write of other records") std::fill_n(expected.begin() + 32, 4, 'c');
        EXPECT_EQ(*bytes, expected);
        EXPECT_EQ(m_said, std::vector<std::string>{putBackText(m_file)});
    }
}

// The journal against the file it meets at the next open. It is played back only into the file
// its save was changing (its old or new length, and in every range the old bytes, the new bytes
// or a mix), whatever the device and inode numbers say; into no other file at the name, whose
// journal is set aside beside it and said. A journal of a save that never reached its file goes
// without a word.
TEST_P(WriteJournalReached, AJournalIsPlayedBackOnlyIntoTheFileItsSaveWasChanging) {
    Bytes old(4096);
    for (std::size_t k = 0; k < old.size(); ++k) old[k] = static_cast<std::uint8_t>(k * 7);
    // The save: a driver's name, a word further on, and a block that grows the file by ten bytes.
    struct Piece {
        std::uint64_t offset;
        Bytes bytes;
    };
    const Piece pieces[] = {{0x118, textBytes("Driver of a save")},
                            {0x500, Bytes{1, 2, 3, 4}},
                            {4090, textBytes("the grown block")}};
    Bytes newer = old;
    newer.resize(4105);
    for (const Piece& piece : pieces)
        std::copy(piece.bytes.begin(), piece.bytes.end(),
                  newer.begin() + static_cast<std::ptrdiff_t>(piece.offset));
    const auto writePieces = [&](std::size_t whole, std::size_t partOfNext) {
        cutTo(m_file, newer.size());  // the room the save reserves first
        for (std::size_t k = 0; k < whole; ++k) writeInto(m_file, pieces[k].offset, pieces[k].bytes);
        if (partOfNext > 0)
            writeInto(m_file, pieces[whole].offset,
                      Bytes(pieces[whole].bytes.begin(), pieces[whole].bytes.begin() + partOfNext));
    };
    Bytes backup = old;  // an older copy of the outing: another driver, and the laps after it
    const Bytes otherDriver = textBytes("Another driver  ");
    std::copy(otherDriver.begin(), otherDriver.end(), backup.begin() + 0x118);
    Bytes longer = backup;
    longer.resize(4296, 'L');
    Bytes teammate(4096);
    for (std::size_t k = 0; k < teammate.size(); ++k) teammate[k] = static_cast<std::uint8_t>(k * 7 + 1);
    const std::string otherNumbers = m_dir.file("NUMBERED.DAT");  // gives the journal its numbers
    const std::string offsetWhy =
        "the bytes at offset 280 are neither those that save replaced nor those it wrote";

    enum class Said { Nothing, PutBack, SetAside };
    struct Case {
        const char* name;
        std::function<void()> meet;  // the file as the next open finds it
        std::optional<Bytes> file;   // what it holds then (nothing: no file)
        Said said;
        std::string why = {};
        std::string numbers = {};  // the file whose device and inode the journal keeps
    };
    const Case cases[] = {
        {"old: killed before its first piece", [] {}, old, Said::Nothing},
        {"new: killed before its journal went", [&] { writePieces(3, 0); }, old, Said::PutBack},
        {"torn in the first range", [&] { writePieces(0, 5); }, old, Said::PutBack},
        {"torn in the second range", [&] { writePieces(1, 2); }, old, Said::PutBack},
        {"torn in the growing range", [&] { writePieces(2, 3); }, old, Said::PutBack},
        {"grown, not yet written", [&] { writePieces(0, 0); }, old, Said::PutBack},
        {"a backup of another length copied over in place", [&] { copyOverInPlace(m_file, longer); }, longer,
         Said::SetAside,
         "the file is 4296 bytes long, not its length before that save (4096) nor after it (4105)"},
        {"a backup of the same length copied over in place", [&] { copyOverInPlace(m_file, backup); }, backup,
         Said::SetAside, offsetWhy},
        {"a new file at the name with the journal's inode",
         [&] { std::filesystem::rename(otherNumbers, m_file); }, teammate, Said::SetAside, offsetWhy,
         otherNumbers},
        {"a journal whose recorded device differs (the disk mounted again)",
         [&] { writePieces(1, 2); },
         old,
         Said::PutBack,
         {},
         "/dev/null"},
        {"the file removed", [&] { std::filesystem::remove(m_file); }, std::nullopt, Said::SetAside,
         "the file is not there"},
        {"the file replaced whole",
         [&] { ASSERT_TRUE(platform::writeFileAtomically(m_file, Bytes(3000, 'r'))); }, Bytes(3000, 'r'),
         Said::SetAside,
         "the file is 3000 bytes long, not its length before that save (4096) nor after it (4105)"},
    };
    struct stat scratch {};
    struct stat device {};
    ASSERT_EQ(::stat(m_dir.str().c_str(), &scratch), 0);
    ASSERT_EQ(::stat("/dev/null", &device), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.numbers == "/dev/null" && device.st_dev == scratch.st_dev) {
            test_support::saySkippedCase(c.name, "the scratch folder is on the device of /dev/null");
            continue;
        }
        beforeNextCase();
        ASSERT_TRUE(platform::writeFileAtomically(m_file, old));
        ASSERT_TRUE(platform::writeFileAtomically(otherNumbers, teammate));
        {
            const int numbered = ::open((c.numbers.empty() ? m_file : c.numbers).c_str(), O_RDONLY);
            ASSERT_GE(numbered, 0);
            std::vector<WriteJournal::Range> ranges;
            for (const Piece& piece : pieces)
                ranges.push_back({piece.offset,
                                  std::span(old).subspan(
                                      static_cast<std::size_t>(piece.offset),
                                      std::min<std::size_t>(piece.bytes.size(), old.size() - piece.offset)),
                                  piece.bytes});
            auto journal = WriteJournal::begin(m_file, numbered, old.size(), newer.size(), ranges);
            ::close(numbered);
            ASSERT_TRUE(journal) << journal.message();
        }  // the writer dies here
        afterKill();
        const auto made = *platform::readFile(m_journal);
        c.meet();
        m_said.clear();
        auto back = platform::putBackLeftWrite(m_file);
        ASSERT_TRUE(back) << back.message();

        std::vector<std::string> said;
        if (c.said == Said::PutBack) said.push_back(putBackText(m_file));
        if (c.said == Said::SetAside) said.push_back(setAsideText(m_file, c.why));
        EXPECT_EQ(m_said, said);
        EXPECT_EQ(back->value_or(""), said.empty() ? "" : said.front());
        if (c.file) {
            auto now = platform::readFile(m_file);
            ASSERT_TRUE(now) << now.message();
            EXPECT_EQ(*now, *c.file);
        } else {
            EXPECT_FALSE(std::filesystem::exists(m_file));
        }
        EXPECT_FALSE(std::filesystem::exists(m_journal));
        const std::string aside = m_journal + "-set-aside";
        EXPECT_EQ(std::filesystem::exists(aside), c.said == Said::SetAside);
        if (c.said == Said::SetAside) {
            EXPECT_EQ(*platform::readFile(aside), made);
        }
        std::filesystem::remove(aside);
        std::filesystem::remove(otherNumbers);
    }
}

// A journal an earlier version left keeps no new bytes: the file cannot show that it is the
// journal's, so it is never played back. One whose file holds every byte it held before goes
// without a word; any other is set aside and said, the file as it stands.
TEST_P(WriteJournalReached, AJournalOfTheEarlierLayoutIsNeverPlayedBack) {
    struct stat info {};
    ASSERT_EQ(::stat(m_file.c_str(), &info), 0);
    // 0x00 magic, 0x10 length, 0x18 device, 0x20 inode, 0x28 old length, 0x30 count, 0x34 head's
    // hash, 0x3C ranges (offset, length, old bytes), end hash.
    Bytes earlier = textBytes("QUORVANE-JOURNAL");
    const auto put = [&](std::uint64_t value, int size) {
        for (int k = 0; k < size; ++k) earlier.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
    };
    put(0x3C + 16 + 8 + 8, 8);
    put(info.st_dev, 8);
    put(info.st_ino, 8);
    put(64, 8);
    put(1, 4);
    put(platform::contentHashOf(earlier), 8);
    put(8, 8);
    put(8, 8);
    earlier.insert(earlier.end(), 8, 'o');
    put(platform::contentHashOf(earlier), 8);
    // Said as a journal of an earlier version, not as one that does not match the file.
    // Named where the next open finds them (the folder may have moved after the kill).
    const auto said = [this] {
        return "The journal " + m_journal + " of a save of " + m_file +
               " that did not finish was made by an earlier version of the suite, which kept too " +
               "little to show that the file is as that save left it: nothing of the file was " +
               "written, and the journal was set aside as " + m_journal + "-set-aside.";
    };
    struct Case {
        const char* name;
        Bytes file;
        bool said;
    };
    Bytes torn(64, 'o');
    std::fill_n(torn.begin() + 8, 5, 'N');
    const Case cases[] = {
        {"the file as before", Bytes(64, 'o'), false},
        {"the file torn, or another", torn, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beforeNextCase();
        copyOverInPlace(m_file, c.file);
        ASSERT_TRUE(platform::writeFileAtomically(m_journal, earlier));
        afterKill();
        m_said.clear();
        auto read = platform::readFile(m_file);
        ASSERT_TRUE(read) << read.message();
        EXPECT_EQ(*read, c.file);
        EXPECT_FALSE(std::filesystem::exists(m_journal));
        EXPECT_EQ(std::filesystem::exists(m_journal + "-set-aside"), c.said);
        EXPECT_EQ(m_said, c.said ? std::vector<std::string>{said()} : std::vector<std::string>{});
        std::filesystem::remove(m_journal + "-set-aside");
    }
}

// A journal whose writer still runs is no write left behind: a reader waits for the writer, and
// finds nothing to put back once it has ended its journal. Where the lock of the journal cannot
// be told (it fails with another error than "held", as emulated locks do on NFS), the reader
// takes the journal for one in use all the same; once it has waited as long as for a writer, it
// refuses the file, naming it and the journal, and never plays the journal back.
TEST_F(WriteJournalTest, AJournalInUseIsNotPlayedBack) {
    struct Case {
        const char* name;
        int lockError;
        bool writerEnds;  // within the reader's wait
    };
    const Case cases[] = {
        {"the lock held", 0, true},
        {"the lock failing, the writer ends", ENOLCK, true},
        {"the lock failing, the writer goes on", ENOLCK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::writeFileAtomically(m_file, Bytes(64, 'o')));
        m_said.clear();
        int ready[2], finish[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(finish), 0);
        test_support::ForkedChild writer(::fork());
        ASSERT_GE(writer.pid(), 0);
        if (writer.pid() == 0) {
            leaveHalfAWrite();
            char byte = 'r';
            if (::write(ready[1], &byte, 1) != 1 || ::read(finish[0], &byte, 1) != 1) ::_exit(1);
            if (byte == 'e' && !m_journalFd->end()) ::_exit(1);  // its bytes are whole: the journal goes
            ::_exit(0);
        }
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        std::atomic<bool> done{false};
        platform::Result<Bytes> read = Bytes{};
        std::thread reader([&] {
            const WatchedSaves watched({{}, c.lockError});
            read = platform::readFile(m_file);
            done = true;
        });
        ::usleep(200 * 1000);
        EXPECT_FALSE(done) << "the reader waits while the writer works";
        if (c.writerEnds) {
            byte = 'e';
            ASSERT_EQ(::write(finish[1], &byte, 1), 1);
        }
        reader.join();
        // What the file holds now, read past the journal, before the writer is let go.
        Bytes raw(80);
        {
            const int fd = ::open(m_file.c_str(), O_RDONLY);
            raw.resize(
                static_cast<std::size_t>(std::max<ssize_t>(::pread(fd, raw.data(), raw.size(), 0), 0)));
            ::close(fd);
        }
        const bool journalLeft = std::filesystem::exists(m_journal);
        if (!c.writerEnds) {
            byte = 'k';
            EXPECT_EQ(::write(finish[1], &byte, 1), 1);
        }
        if (c.writerEnds) {
            EXPECT_TRUE(read) << read.message();
            if (read) {
                EXPECT_EQ(*read, raw);
            }
        } else {
            EXPECT_FALSE(read);
            if (!read) {
                EXPECT_EQ(read.message(),
                          "The file " + m_file + " cannot be read: its journal " + m_journal +
                              " cannot be locked here (No locks available), so it cannot be " +
                              "told from the journal of a save still running, and it stayed " +
                              "for 10 seconds");
            }
            EXPECT_TRUE(journalLeft);
        }
        // Never played back: the bytes the writer left.
        EXPECT_EQ(raw.size(), 69u);
        if (raw.size() > 8) {
            EXPECT_EQ(raw[8], 'N');
        }
        const auto status = writer.wait();
        ASSERT_TRUE(status);
        EXPECT_EQ(test_support::exitCodeOf(*status), 0);
        EXPECT_TRUE(m_said.empty());
        for (int fd : {ready[0], ready[1], finish[0], finish[1]}) ::close(fd);
        // The writer gone, the next open with a lock that works puts back what it left.
        ASSERT_TRUE(platform::readFile(m_file));
        EXPECT_FALSE(std::filesystem::exists(m_journal));
    }
}

// A writer that cannot lock its journal could have it taken for one left behind while it saves,
// and the old bytes put back over the new: it does not write in place, and says why.
TEST_F(WriteJournalTest, AWriterThatCannotLockItsJournalDoesNotWriteInPlace) {
    const WatchedSaves watched({{}, ENOLCK});
    const platform::RecordWrite record{"the comment", 32, Bytes(4, 'o'), Bytes(4, 'c')};
    auto written = platform::writeRecords(m_file, std::span(&record, 1), platform::RecordWriteMode::InPlace);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.message(),
              "The file " + m_file + " was not written: its journal " + m_journal +
                  ", which keeps the bytes a save replaces until the save is whole, cannot " +
                  "be locked here (No locks available)");
    EXPECT_EQ(*platform::readFile(m_file), Bytes(64, 'o'));
    EXPECT_FALSE(std::filesystem::exists(m_journal));
}

// The order of an in-place save: the journal written and flushed, its folder flushed, then the
// pieces, the file flushed, and only then the journal removed. A save that changes nothing
// takes no step at all: no journal, no flush.
TEST_F(WriteJournalTest, ASaveMakesItsJournalLastingBeforeTheFirstByteChanges) {
    std::vector<std::string> steps;
    const auto name = [](SaveStep step) {
        switch (step) {
        case SaveStep::JournalWritten: return std::string("journal written");
        case SaveStep::JournalFlushed: return std::string("journal flushed");
        case SaveStep::FolderFlushed: return std::string("folder flushed");
        case SaveStep::PieceWritten: return std::string("piece");
        case SaveStep::FileFlushed: return std::string("file flushed");
        case SaveStep::JournalRemoved: return std::string("journal removed");
        case SaveStep::RemovalFlushed: return std::string("removal flushed");
        }
        return std::string("?");
    };
    const WatchedSaves watched({[&](SaveStep step, std::size_t piece) {
                                    std::string seen = name(step);
                                    if (step == SaveStep::PieceWritten) seen += " " + std::to_string(piece);
                                    // What a power cut here would find: the journal until it is removed.
                                    const bool journal = std::filesystem::exists(m_journal);
                                    const bool removed =
                                        step == SaveStep::JournalRemoved || step == SaveStep::RemovalFlushed;
                                    if (journal == removed) seen += " (journal?)";
                                    steps.push_back(seen);
                                },
                                0});
    const platform::RecordWrite records[] = {{"the driver", 8, Bytes(4, 'o'), Bytes(4, 'd')},
                                             {"the comment", 32, Bytes(4, 'o'), Bytes(4, 'o')},
                                             {"the block", 60, Bytes(4, 'o'), Bytes(12, 'b')}};
    ASSERT_TRUE(platform::writeRecords(m_file, records, platform::RecordWriteMode::InPlace));
    EXPECT_EQ(steps,
              (std::vector<std::string>{"journal written", "journal flushed", "folder flushed", "piece 0",
                                        "piece 1", "file flushed", "journal removed", "removal flushed"}));
    Bytes expected(72, 'o');
    std::fill_n(expected.begin() + 8, 4, 'd');
    std::fill_n(expected.begin() + 60, 12, 'b');
    EXPECT_EQ(*platform::readFile(m_file), expected);

    steps.clear();
    struct stat before {};
    ASSERT_EQ(::stat(m_file.c_str(), &before), 0);
    auto file = platform::InPlaceFile::open(m_file, platform::InPlaceFile::Access::ReadWrite);
    ASSERT_TRUE(file);
    const platform::FilePiece same[] = {{8, std::span(expected).subspan(8, 4)},
                                        {0, std::span(expected).first(4)}};
    ASSERT_TRUE(platform::internal::writeInPlace(*file, same));
    EXPECT_TRUE(steps.empty());
    struct stat after {};
    ASSERT_EQ(::stat(m_file.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

// A journal is whole and flushed before the first byte of its file changes, so one cut short
// while it was being written (a kill, or a power cut that kept its length but not its bytes) is
// of a write that never began: it goes without a word and the file is read as it stands. One of
// its whole length that does not check may have been whole while the file changed: refused.
TEST_P(WriteJournalReached, AJournalCutShortIsOfAWriteThatNeverBegan) {
    leaveHalfAWrite();
    writerDies();
    const auto whole = *platform::readFile(m_journal);
    ASSERT_GT(whole.size(), 0x60u);
    const Bytes file(64, 'o');
    struct Case {
        const char* name;
        Bytes journal;
        bool refused;
    };
    Bytes zeroHead = whole;
    std::fill_n(zeroHead.begin(), 0x50, 0);
    Bytes flippedRange = whole;
    flippedRange[0x48 + 24 + 2] ^= 1;  // an old byte of the first range
    const Case cases[] = {
        {"empty: killed before its first byte", {}, false},
        {"a part of its head", Bytes(whole.begin(), whole.begin() + 20), false},
        {"its head without the ranges", Bytes(whole.begin(), whole.begin() + 0x50), false},
        {"all but its last byte", Bytes(whole.begin(), whole.end() - 1), false},
        {"its length kept, its bytes not", Bytes(whole.size(), 0), false},
        {"whole in length, an old byte damaged", flippedRange, true},
        {"whole in length, its head lost", zeroHead, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beforeNextCase();
        ASSERT_TRUE(platform::writeFileAtomically(m_file, file));
        ASSERT_TRUE(platform::writeFileAtomically(m_journal, c.journal));
        afterKill();
        m_said.clear();
        auto read = platform::readFile(m_file);
        if (c.refused) {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.message(), "The file " + m_file +
                                          " was left part written by a save that did not " +
                                          "finish, and its journal " + m_journal +
                                          " is damaged: remove it to read the file as it stands");
            EXPECT_TRUE(std::filesystem::exists(m_journal));
            std::filesystem::remove(m_journal);
            continue;
        }
        ASSERT_TRUE(read) << read.message();
        EXPECT_EQ(*read, file);
        EXPECT_FALSE(std::filesystem::exists(m_journal));
        EXPECT_TRUE(m_said.empty());
    }
}

// What stops a put-back is said, naming the file, the journal and the folder where the folder is
// why, and the file is not read as it stands; a save in place or a whole file written in a folder
// the user may not write says that the folder cannot be written.
TEST_F(WriteJournalTest, WhatStopsAPutBackIsSaid) {
    leaveHalfAWrite();
    writerDies();
    const auto kept = *platform::readFile(m_journal);
    const std::string folder = platform::internal::folderOf(m_file);
    const std::string left = "The file " + m_file + " was left part written by a save that did not finish";
    // The bytes the writer left, read past the journal.
    Bytes torn(69);
    {
        const int fd = ::open(m_file.c_str(), O_RDONLY);
        torn.resize(static_cast<std::size_t>(std::max<ssize_t>(::pread(fd, torn.data(), torn.size(), 0), 0)));
        ::close(fd);
    }
    const std::vector<std::string> cases{"a file the user may not write", "a folder the user may not write",
                                         "a save in place in a folder the user may not write",
                                         "a file replaced whole in a folder the user may not write"};
    test_support::runEachCaseThatCanBeMade(cases, [&](std::size_t i) -> std::string {
        const auto user = test_support::ordinaryUser();
        if (!user) return "there is no ordinary user to run as";
        EXPECT_TRUE(platform::writeFileAtomically(m_file, torn));
        if (i < 2) {
            EXPECT_TRUE(platform::writeFileAtomically(m_journal, kept));
        }
        test_support::giveToUser(m_dir.path(), *user);
        if (i == 0) ::chmod(m_file.c_str(), 0444);
        if (i > 0) ::chmod(folder.c_str(), 0555);
        const auto said = test_support::runAsUser(*user, [&] {
            if (i < 2) return platform::readFile(m_file).error().message;
            if (i == 3) return platform::writeFileAtomically(m_file, Bytes(64, 'w')).error().message;
            const platform::RecordWrite record{"the comment", 32, Bytes(4, 'o'), Bytes(4, 'c')};
            return platform::writeRecords(m_file, std::span(&record, 1), platform::RecordWriteMode::InPlace)
                .error()
                .message;
        });
        ::chmod(folder.c_str(), 0755);
        ::chmod(m_file.c_str(), 0644);
        EXPECT_TRUE(said);
        if (!said) return {};
        const std::string expected[] = {
            left + ", and it cannot be put back here from " + m_journal + " (Permission denied)",
            left + ", and it cannot be put back: the folder " + folder +
                " must be writable to finish the put-back, which removes the journal " + m_journal +
                " left there (Permission denied)",
            "The file " + m_file + " was not written: its folder " + folder +
                " cannot be written (Permission denied), and a save in place keeps the bytes it replaces in " +
                "a journal there until it is whole",
            "Cannot write " + m_file + ": its folder " + folder + " cannot be written (Permission denied)",
        };
        EXPECT_EQ(*said, expected[i]);
        std::filesystem::remove(m_journal);
        EXPECT_EQ(*platform::readFile(m_file), torn) << "nothing of the file was written";
        return {};
    });
    {
        SCOPED_TRACE("a damaged journal");
        auto damaged = kept;
        damaged[0x30] ^= 1;
        ASSERT_TRUE(platform::writeFileAtomically(m_journal, damaged));
        auto read = platform::readFile(m_file);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.message(), left + ", and its journal " + m_journal +
                                      " is damaged: remove it to read the file as it stands");
    }
}

// A journal takes the permissions and group of its file, not its writer's umask: in a folder a
// team shares, whoever may write the file may finish the put-back of a save another user left, of
// one file in place or of two files saved as one.
TEST_F(WriteJournalTest, WhoeverMayWriteTheFileMayPutBackItsJournal) {
    const std::vector<std::string> cases{
        "in place: the journal has the file's mode under a narrow umask",
        "in place: another user of the file's group puts it back",
        "two files as one: the journal has the file's mode under a narrow umask",
        "two files as one: another user of the file's group puts it back",
    };
    // The file's own folder, which the put-back writes into.
    const std::string folder = std::filesystem::path(m_file).parent_path().string();
    const std::string other = folder + "/@LCU1.cal";
    test_support::runEachCaseThatCanBeMade(cases, [&](std::size_t i) -> std::string {
        const bool anotherUser = i % 2 == 1;
        const bool pair = i >= 2;
        const auto user = test_support::ordinaryUser();
        if (anotherUser && (::geteuid() != 0 || !user))
            return "only root can leave a journal for another user";
        EXPECT_TRUE(platform::writeFileAtomically(m_file, Bytes(64, 'o')));
        EXPECT_TRUE(platform::writeFileAtomically(other, Bytes(32, 'c')));
        for (const std::string& path : {folder, m_file, other}) {
            if (anotherUser) {
                EXPECT_EQ(::chown(path.c_str(), 0, user->gid), 0);
            }
            EXPECT_EQ(::chmod(path.c_str(), path == folder ? 0775 : 0664), 0);
        }
        const mode_t umask = ::umask(anotherUser ? 022 : 077);
        if (!pair) {
            leaveHalfAWrite();
        } else {
            // Killed once the first file is written.
            const pid_t saver = ::fork();
            if (saver == 0) {
                platform::internal::setPairedSaveStepHook([](platform::internal::PairedSaveStep step) {
                    if (step == platform::internal::PairedSaveStep::FirstWritten) ::kill(::getpid(), SIGKILL);
                });
                platform::PairedSave save(m_file, other);
                (void)platform::replaceFile(platform::FileState::picked(m_file), Bytes(70, 'n'));
                (void)platform::replaceFile(platform::FileState::picked(other), Bytes(20, 'k'));
                ::_exit(0);
            }
            int status = 0;
            EXPECT_EQ(::waitpid(saver, &status, 0), saver);
            EXPECT_TRUE(WIFSIGNALED(status));
        }
        ::umask(umask);
        writerDies();
        const std::string journalPath = pair ? platform::pairedJournalPathOf(m_file) : m_journal;
        struct stat journal {};
        struct stat file {};
        EXPECT_EQ(::stat(journalPath.c_str(), &journal), 0);
        EXPECT_EQ(::stat(m_file.c_str(), &file), 0);
        EXPECT_EQ(journal.st_mode & 07777, 0664u);
        EXPECT_EQ(journal.st_gid, file.st_gid);
        const auto read = [&] {
            auto bytes = platform::readFile(m_file);
            return bytes ? std::string(bytes->begin(), bytes->end()) : bytes.message();
        };
        EXPECT_EQ(anotherUser ? test_support::runAsUser(*user, read) : read(), std::string(64, 'o'));
        EXPECT_FALSE(std::filesystem::exists(journalPath));
        EXPECT_EQ(*platform::readFile(m_file), Bytes(64, 'o'));
        EXPECT_EQ(*platform::readFile(other), Bytes(32, 'c'));
        ::chmod(folder.c_str(), 0755);
        return {};
    });
}

// A file at a journal's name longer than any journal can be is refused by its length, naming it,
// before a byte of it is read (a file of hundreds of megabytes is not read whole to learn that).
TEST_F(WriteJournalTest, AFileLongerThanAnyJournalIsRefusedByItsLength) {
    struct Case {
        const char* name;
        std::string at;
        std::uint64_t length;
        std::string said;
    };
    const std::string pair = platform::pairedJournalPathOf(m_file);
    const std::uint64_t pairLargest = 64u << 20;
    const Case cases[] = {
        {"the journal of a save in place", m_journal, platform::internal::kLargestJournal + 1,
         "The file " + m_file + " was left part written by a save that did not finish, and its journal " +
             m_journal + " is no journal of the suite: it is " +
             std::to_string(platform::internal::kLargestJournal + 1) +
             " bytes long, longer than any journal can be (" +
             std::to_string(platform::internal::kLargestJournal) + " bytes): remove it to read the file"},
        {"the journal of a save of two files", pair, 300u << 20,
         "The file " + m_file + " was left by a save of two files that did not finish, and its journal " +
             pair + " is no journal of the suite: it is " + std::to_string(300u << 20) +
             " bytes long, longer than any journal of a save of two files can be (" +
             std::to_string(pairLargest) + " bytes): remove it to read the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sparse: its length costs no room on the disk.
        const int fd = ::open(c.at.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(c.length)), 0);
        ::close(fd);
        auto read = platform::readFile(m_file);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.message(), c.said);
        EXPECT_TRUE(std::filesystem::exists(c.at));
        std::filesystem::remove(c.at);
        EXPECT_EQ(*platform::readFile(m_file), Bytes(64, 'o'));
    }
}

}  // namespace
