#include "platform/core/raw_write.h"
#include "platform/core/versioned_write.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "tools/testsupport/file_size_limit.h"
#include "tools/testsupport/save_race.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class VersionedWriteTest : public ::testing::Test {
protected:
    Bytes contents() const { return *platform::readFile(m_file); }
    void put(const Bytes& bytes) const { ASSERT_TRUE(platform::writeFileAtomically(m_file, bytes)); }
    ino_t inode() const {
        struct stat info {};
        ::stat(m_file.c_str(), &info);
        return info.st_ino;
    }
    platform::RecordWrite record(std::uint64_t offset, Bytes asRead, Bytes now) const {
        return {"record at " + std::to_string(offset), offset, std::move(asRead), std::move(now)};
    }

    test_support::ScratchDir m_scratch;
    const std::string m_file = (m_scratch.path() / "CHANNEL.DSC").string();
};

// A version cannot be left out: a whole-file write over a state that records none (read "aaaa",
// another program writes "bbbb") is refused rather than taken as the version of whatever is there;
// a file the user picked in a save dialog is its own kind of state, replaced as the box asked.
TEST_F(VersionedWriteTest, AWholeFileWriteNeedsTheVersionRead) {
    put(Bytes(16, 'a'));
    const platform::FileState noVersion{platform::FileOutcome::Loaded, m_file, {}, {}, {}};
    put(Bytes(16, 'b'));
    for (const auto& intent : {platform::WriteIntent::Own, platform::confirmingFileNow(m_file)}) {
        auto refused = platform::replaceFile(noVersion, Bytes(16, 'c'), intent);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.code(), platform::ErrorCode::Refused);
        EXPECT_NE(refused.error().message.find(m_file), std::string::npos);
        EXPECT_EQ(contents(), Bytes(16, 'b'));
    }
    ASSERT_TRUE(platform::replaceFile(platform::FileState::picked(m_file), Bytes(16, 'c')));
    EXPECT_EQ(contents(), Bytes(16, 'c'));
}

// A whole-file replace goes only over the version read: another program's save made between the
// read and the write is kept and the write says so; a write of the bytes already there writes
// nothing; a file made where nothing was read is a change too; a confirmed write replaces.
TEST_F(VersionedWriteTest, AReplaceGoesOnlyOverTheVersionRead) {
    put(Bytes(16, 'a'));
    const auto read = platform::FileState::read(m_file, contents());

    put(Bytes(16, 'b'));  // another program, meanwhile
    auto refused = platform::replaceFile(read, Bytes(16, 'c'));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.code(), platform::ErrorCode::Changed);
    EXPECT_NE(refused.error().message.find(m_file), std::string::npos);
    EXPECT_EQ(contents(), Bytes(16, 'b'));

    auto confirmed =
        platform::replaceFile(read, Bytes(16, 'c'), platform::WriteIntent::Own.confirming(refused.error()));
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(contents(), Bytes(16, 'c'));

    const ino_t before = inode();
    auto same = platform::replaceFile(*confirmed, Bytes(16, 'c'));
    ASSERT_TRUE(same);
    EXPECT_EQ(inode(), before);

    const std::string other = (m_scratch.path() / "NEW.DEF").string();
    const auto nothing = platform::FileState::absent(other);
    ASSERT_TRUE(platform::writeFileAtomically(other, Bytes(4, 'x')));
    auto made = platform::replaceFile(nothing, Bytes(4, 'y'));
    ASSERT_FALSE(made);
    EXPECT_EQ(made.code(), platform::ErrorCode::Changed);
}

// Records are versioned one by one: another writer's change to another record is kept, a change
// to the record written refuses the whole write and writes nothing, records that would not change
// are not written, and a file the shape check refuses is never written.
TEST_F(VersionedWriteTest, RecordsAreCheckedOneByOneAndOthersAreKept) {
    for (const auto mode : {platform::RecordWriteMode::Replace, platform::RecordWriteMode::InPlace}) {
        SCOPED_TRACE(mode == platform::RecordWriteMode::Replace ? "replace" : "in place");
        put(Bytes{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3});
        put(Bytes{1, 1, 1, 1, 9, 9, 9, 9, 3, 3, 3, 3});  // record 1 changed by another program
        const std::vector<platform::RecordWrite> mine = {record(8, {3, 3, 3, 3}, {7, 7, 7, 7})};
        ASSERT_TRUE(platform::writeRecords(m_file, mine, mode));
        EXPECT_EQ(contents(), (Bytes{1, 1, 1, 1, 9, 9, 9, 9, 7, 7, 7, 7}));

        const std::vector<platform::RecordWrite> stale = {record(0, {1, 1, 1, 1}, {5, 5, 5, 5}),
                                                          record(4, {2, 2, 2, 2}, {6, 6, 6, 6})};
        auto refused = platform::writeRecords(m_file, stale, mode);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.code(), platform::ErrorCode::Changed);
        EXPECT_NE(refused.error().message.find("record at 4"), std::string::npos);
        EXPECT_EQ(contents(), (Bytes{1, 1, 1, 1, 9, 9, 9, 9, 7, 7, 7, 7}));

        ASSERT_TRUE(platform::writeRecords(m_file, stale, mode,
                                           platform::WriteIntent::Own.confirming(refused.error())));
        EXPECT_EQ(contents(), (Bytes{5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7}));

        const ino_t before = inode();
        const std::vector<platform::RecordWrite> unchanged = {record(0, {5, 5, 5, 5}, {5, 5, 5, 5})};
        ASSERT_TRUE(platform::writeRecords(m_file, unchanged, mode));
        EXPECT_EQ(inode(), before);

        platform::ShapeCheck shape{
            2, [](std::span<const std::uint8_t> head, std::uint64_t) {
                return head[0] == 'Z' ? std::nullopt : std::optional<std::string>("it has a foreign heading");
            }};
        auto foreign = platform::writeRecords(m_file, mine, mode,
                                              platform::WriteIntent::Own.confirming(refused.error()), shape);
        ASSERT_FALSE(foreign);
        EXPECT_EQ(foreign.code(), platform::ErrorCode::Refused);
        EXPECT_NE(foreign.error().message.find("foreign heading"), std::string::npos);
    }
}

// A Yes covers exactly what its box showed: the refusal names every record changed meanwhile and
// carries each as the file holds it; the write confirming them goes over those bytes only, so a
// record changed again while the box was open, or another changed since, is refused and named
// again, and nothing is written until the user has seen it.
TEST_F(VersionedWriteTest, AConfirmationCoversTheRecordsAsTheBoxShowedThem) {
    for (const auto mode : {platform::RecordWriteMode::Replace, platform::RecordWriteMode::InPlace}) {
        SCOPED_TRACE(mode == platform::RecordWriteMode::Replace ? "replace" : "in place");
        put(Bytes{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3});
        const std::vector<platform::RecordWrite> mine = {record(0, {1, 1, 1, 1}, {5, 5, 5, 5}),
                                                         record(4, {2, 2, 2, 2}, {6, 6, 6, 6}),
                                                         record(8, {3, 3, 3, 3}, {7, 7, 7, 7})};
        put(Bytes{8, 8, 8, 8, 9, 9, 9, 9, 3, 3, 3, 3});  // two records, by another program
        auto first = platform::writeRecords(m_file, mine, mode);
        ASSERT_EQ(first.code(), platform::ErrorCode::Changed);
        EXPECT_EQ(first.message(),
                  "The file " + m_file +
                      " was not written over: record at 0 and record at 4 changed since it was read.");
        ASSERT_EQ(first.error().changes.size(), 2u);
        EXPECT_EQ(first.error().changes[1].name, "record at 4");
        EXPECT_EQ(first.error().changes[1].bytes, (Bytes{9, 9, 9, 9}));

        // While the box is open: the first record changes again, the third for the first time.
        put(Bytes{4, 4, 4, 4, 9, 9, 9, 9, 0, 0, 0, 0});
        const auto yes = platform::WriteIntent::Own.confirming(first.error());
        auto second = platform::writeRecords(m_file, mine, mode, yes);
        ASSERT_EQ(second.code(), platform::ErrorCode::Changed);
        EXPECT_EQ(second.message(),
                  "The file " + m_file +
                      " was not written over: record at 0 and record at 8 changed since it was read.");
        EXPECT_EQ(contents(), (Bytes{4, 4, 4, 4, 9, 9, 9, 9, 0, 0, 0, 0}))
            << "nothing unseen is written over";

        ASSERT_TRUE(platform::writeRecords(m_file, mine, mode, yes.confirming(second.error())));
        EXPECT_EQ(contents(), (Bytes{5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7}));
    }
}

// The same for a file replaced whole, and for the guard: a Yes to a file changed since it was
// read goes over the file as the box showed it, not over a later save; a Yes to a file read in
// part waives that refusal alone, and a change since the read is still refused, and named.
TEST_F(VersionedWriteTest, AConfirmationOfAFileCoversItAsShownAndAPartReadAnswerOnlyThat) {
    put(Bytes(16, 'a'));
    auto read = platform::FileState::read(m_file, contents());
    put(Bytes(16, 'b'));
    auto refused = platform::replaceFile(read, Bytes(16, 'c'));
    ASSERT_EQ(refused.code(), platform::ErrorCode::Changed);
    ASSERT_EQ(refused.error().changes.size(), 1u);
    put(Bytes(20, 'd'));  // while the box was open
    auto again =
        platform::replaceFile(read, Bytes(16, 'c'), platform::WriteIntent::Own.confirming(refused.error()));
    ASSERT_EQ(again.code(), platform::ErrorCode::Changed);
    EXPECT_EQ(contents(), Bytes(20, 'd'));
    ASSERT_TRUE(
        platform::replaceFile(read, Bytes(16, 'c'), platform::WriteIntent::Own.confirming(again.error())));
    EXPECT_EQ(contents(), Bytes(16, 'c'));

    read = platform::FileState::read(m_file, contents());
    read.keptOnlyPart("2 bytes after its last record");
    put(Bytes(16, 'e'));
    const auto partRead = platform::mayWriteOver(read, platform::WriteIntent::Own);
    ASSERT_FALSE(partRead);
    ASSERT_EQ(partRead.error().changes.size(), 1u);
    EXPECT_EQ(partRead.error().changes[0].kind, platform::FileChange::Kind::PartRead);
    const auto yes = platform::WriteIntent::Own.confirming(partRead.error());
    const auto changed = platform::mayWriteOver(read, yes);
    ASSERT_FALSE(changed);
    EXPECT_NE(changed.message().find("it changed since it was read"), std::string::npos) << changed.message();
    auto written = platform::replaceFile(read, Bytes(16, 'f'), yes);
    ASSERT_FALSE(written);
    ASSERT_EQ(written.error().changes.size(), 1u);
    EXPECT_EQ(written.error().changes[0].kind, platform::FileChange::Kind::File);
    EXPECT_EQ(contents(), Bytes(16, 'e'));
    EXPECT_TRUE(platform::mayWriteOver(read, yes.confirming(changed.error())));
}

// A write of several records that cannot complete (the disk fills up inside the third record, or
// there is no room for the one that grows the file) writes none of them: the file keeps every
// byte and its length, and a write with room enough writes them all.
TEST_F(VersionedWriteTest, RecordsAreWrittenAllOrNone) {
    const Bytes before(300, 1);
    const std::vector<platform::RecordWrite> records = {
        record(0, Bytes(100, 1), Bytes(100, 2)), record(100, Bytes(100, 1), Bytes(100, 3)),
        record(200, Bytes(100, 1), Bytes(100, 4)), record(300, {}, Bytes(50, 5))};
    struct Case {
        const char* name;
        std::uint64_t room;
        std::span<const platform::RecordWrite> records;
    } cases[] = {
        {"full inside the third record", 250, std::span(records).first(3)},
        {"no room for the record past the end", 320, records},
    };
    for (const auto mode : {platform::RecordWriteMode::Replace, platform::RecordWriteMode::InPlace}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(
                std::string(mode == platform::RecordWriteMode::Replace ? "replace, " : "in place, ") +
                c.name);
            put(before);
            {
                test_support::FileSizeLimit full(c.room);
                EXPECT_FALSE(platform::writeRecords(m_file, c.records, mode));
            }
            EXPECT_EQ(contents(), before);
        }
        ASSERT_TRUE(platform::writeRecords(m_file, records, mode));
        Bytes all(100, 2);
        all.insert(all.end(), 100, 3);
        all.insert(all.end(), 100, 4);
        all.insert(all.end(), 50, 5);
        EXPECT_EQ(contents(), all);
    }
}

// The version a reader keeps stands for the bytes it read, however the file is looked at later: a
// save of the same length made in place between the read and the taking of the version is a
// change, not the version read.
TEST_F(VersionedWriteTest, TheVersionIsThatOfTheBytesRead) {
    struct Case {
        const char* name;
        platform::FileState (*read)(const std::string& path, const std::function<void()>& meanwhile);
    } cases[] = {
        {"bytes read, then the version taken",
         [](const std::string& path, const std::function<void()>& meanwhile) {
             const Bytes bytes = *platform::readFile(path);
             meanwhile();
             return platform::FileState::read(path, bytes);
         }},
        {"read with its version",
         [](const std::string& path, const std::function<void()>& meanwhile) {
             auto read = platform::readVersioned(path);
             meanwhile();
             return read->state;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(Bytes(16, 'a'));
        const auto state =
            c.read(m_file, [&] { ASSERT_TRUE(platform::writeFileAt(m_file, 0, Bytes(16, 'b'))); });
        auto written = platform::replaceFile(state, Bytes(16, 'c'));
        ASSERT_FALSE(written);
        EXPECT_EQ(written.code(), platform::ErrorCode::Changed);
        EXPECT_EQ(contents(), Bytes(16, 'b'));
    }
}

// A file read as one of its kind and found replaced by something else is never written over, not
// even once the user confirmed replacing the file as changed; only a box that showed it as a file
// that cannot be used, answered Yes, replaces it whole, and only at the bytes the box showed.
TEST_F(VersionedWriteTest, AFileOfAnotherShapeIsRefusedWithTheReason) {
    const platform::ShapeCheck shape{
        1, [](std::span<const std::uint8_t> head, std::uint64_t) {
            return !head.empty() && head[0] == 'a' ? std::nullopt
                                                   : std::optional<std::string>("it is no file of this kind");
        }};
    put(Bytes(16, 'a'));
    const auto read = *platform::readVersioned(m_file);
    put(Bytes(40, 'z'));
    for (const auto& intent : {platform::WriteIntent::Own, platform::confirmingFileNow(m_file)}) {
        auto written = platform::replaceFile(read.state, Bytes(16, 'a'), intent, shape);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.code(), platform::ErrorCode::Refused);
        EXPECT_NE(written.error().message.find("it is no file of this kind"), std::string::npos);
        EXPECT_EQ(contents(), Bytes(40, 'z'));
    }

    // The box over the file as it stands now: it cannot be used. Yes replaces it, but not once it
    // changed again while the box was open.
    const auto shown = platform::changesToAskAbout(
        read.state, platform::FileState::unusable(m_file, "it is no file of this kind"));
    const auto yes = platform::WriteIntent::Own.confirming(shown);
    put(Bytes(41, 'z'));
    auto meanwhile = platform::replaceFile(read.state, Bytes(16, 'a'), yes, shape);
    ASSERT_FALSE(meanwhile);
    EXPECT_EQ(contents(), Bytes(41, 'z'));
    put(Bytes(40, 'z'));
    ASSERT_TRUE(platform::replaceFile(read.state, Bytes(16, 'a'), yes, shape));
    EXPECT_EQ(contents(), Bytes(16, 'a'));
}

// Saves race another writer that lands at a random moment during each: one writing through this
// layer and one writing the way another copy of the suite does (the folder's write lock, then
// read, change and replace). Each save is written before the other or refused, never lost.
TEST_F(VersionedWriteTest, NoSaveIsLostToAnotherWriterLandingDuringIt) {
    // Bytes 0-3 hold the program's round, bytes 4-7 the other writer's.
    const auto withRound = [](Bytes bytes, std::size_t at, int n) {
        std::memcpy(bytes.data() + at, &n, sizeof n);
        return bytes;
    };
    const auto roundAt = [this](std::size_t at) {
        int n = 0;
        std::memcpy(&n, contents().data() + at, sizeof n);
        return n;
    };
    const auto layerSave = [&](std::size_t at) {
        return [&, at](int n) {
            auto read = platform::readVersioned(m_file);
            auto written = platform::replaceFile(read->state, withRound(read->bytes, at, n));
            if (!written) {
                EXPECT_EQ(written.code(), platform::ErrorCode::Changed) << written.error().message;
            }
            return written.ok();
        };
    };
    const auto anotherCopysSave = [&](int n) {
        auto lock = platform::lockForWriting(m_file);
        EXPECT_TRUE(lock);
        EXPECT_TRUE(platform::writeFileAtomically(m_file, withRound(contents(), 4, n)));
        return true;
    };
    // Odd rounds race a writer through this layer, even ones a writer as another copy writes.
    const auto other = [&, throughTheLayer = layerSave(4)](int n) {
        return n % 2 ? throughTheLayer(n) : anotherCopysSave(n);
    };
    put(Bytes(64, 0));
    const test_support::SaveRace race{layerSave(0), other, [&](int n) { return roundAt(0) == n; },
                                      [&](int n) { return roundAt(4) == n; }};
    EXPECT_EQ(test_support::runSaveRace(race, 200, 2000), "");
}

}  // namespace
