// The two writers into an outing's own data file, its header fields and its constants block:
// each writes only what its writer changed, and only over what it read. Another program's
// change to another field stays; a change to the same field is refused (and written over only
// when confirmed); a file of another shape is never written; nothing changed writes nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analysis/core/data_file_header.h"
#include "analysis/core/outing_constants_block.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_stamp.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"
#include "platform/core/raw_write.h"
#include "platform/core/versioned_write.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/answered_boxes.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::core {
namespace {

using platform::ErrorCode;
using platform::WriteIntent;

constexpr std::size_t kDriver = 0x118;
constexpr std::size_t kTrack = 0x128;

std::vector<std::uint8_t> outingFile() {
    testdata::LoggerDataWriter w;
    return w.channel(0, 3, 2, testdata::samplesI16(std::vector<int>(40, 9))).loggedTime(4000).bytes();
}

std::vector<std::uint8_t> headerBytesOf(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.begin() + shared::CarConfig::kSize};
}

std::vector<std::uint8_t> textField(std::string_view text) {
    std::array<char, 16> field{};
    platform::storeText(field, text);
    return {field.begin(), field.end()};
}

std::string fieldAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::string text =
        platform::fetchText(std::span(reinterpret_cast<const char*>(bytes.data()) + offset, 16));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

// Another program's write of a few bytes into the file, in place.
void writeMeanwhile(const std::string& path, std::size_t offset, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(platform::writeFileAt(path, offset, bytes).ok());
}

class OutingWrites : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::writeFileAtomically(path, original).ok());
        // An hour back, so that any write shows in the file's time.
        std::filesystem::last_write_time(path,
                                         std::filesystem::last_write_time(path) - std::chrono::hours(1));
    }
    std::vector<std::uint8_t> now() const { return *platform::readFile(path); }

    test_support::ScratchDir dir;
    const std::string path = dir.file("RUN.DAT");
    const std::vector<std::uint8_t> original = outingFile();
    const std::vector<std::uint8_t> asRead = headerBytesOf(original);
    const DataFileMark mark = MarkOf(*shared::CarConfig::fromBytes(original), original.size());
};

struct HeaderCase {
    const char* what;
    std::function<void(const std::string& path)> meanwhile;  // another program's doing
    HeaderFault ownFault;                                    // the window's own write
    std::string driver;                                      // the file's driver afterwards
    std::string track;                                       // and its track
};

TEST_F(OutingWrites, AHeaderWriteGoesOnlyIntoTheFieldsItChangedAndOnlyOverWhatItRead) {
    const HeaderCase cases[] = {
        {"nothing meanwhile", [](const std::string&) {}, HeaderFault::None, "Mine", ""},
        {"another field changed meanwhile is kept",
         [](const std::string& p) { writeMeanwhile(p, kTrack, textField("Theirs")); }, HeaderFault::None,
         "Mine", "Theirs"},
        {"the same field changed meanwhile is refused",
         [](const std::string& p) {
             writeMeanwhile(p, kDriver, textField("Theirs"));
             writeMeanwhile(p, kTrack, textField("Their track"));
         },
         HeaderFault::Changed, "Theirs", "Their track"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(platform::writeFileAtomically(path, original).ok());
        auto header = *shared::CarConfig::fromBytes(asRead);
        platform::storeText(header.DriverName, "Mine");
        c.meanwhile(path);
        const auto before = now();
        const auto written = WriteDataFileHeader(path, mark, asRead, header);
        EXPECT_EQ(written.Fault, c.ownFault) << written.Error.message;
        const auto after = now();
        EXPECT_EQ(fieldAt(after, kDriver), c.driver);
        EXPECT_EQ(fieldAt(after, kTrack), c.track);
        if (c.ownFault == HeaderFault::Changed) {
            EXPECT_EQ(after, before) << "nothing is written";
            EXPECT_NE(written.Error.message.find(path), std::string::npos) << written.Error.message;
            EXPECT_NE(written.Error.message.find("the driver changed since it was read"), std::string::npos)
                << written.Error.message;
            // Confirmed, only the user's own field is written: their track stays.
            EXPECT_FALSE(
                WriteDataFileHeader(path, mark, asRead, header, WriteIntent::Own.confirming(written.Error)));
            EXPECT_EQ(fieldAt(now(), kDriver), "Mine");
            EXPECT_EQ(fieldAt(now(), kTrack), "Their track");
        }
        // Only the fields the writer or the other program changed differ from the original.
        const auto last = now();
        for (std::size_t i = 0; i < original.size(); ++i) {
            const bool field = (i >= kDriver && i < kDriver + 16) || (i >= kTrack && i < kTrack + 16);
            if (!field) {
                ASSERT_EQ(last[i], original[i]) << "byte " << i;
            }
        }
    }
}

TEST_F(OutingWrites, AHeaderWriteOverAFileOfAnotherShapeIsRefusedWithTheReason) {
    auto header = *shared::CarConfig::fromBytes(asRead);
    platform::storeText(header.DriverName, "Mine");
    std::vector<std::uint8_t> text(20000, 'x');
    auto otherOuting = testdata::LoggerDataWriter()
                           .channel(4, 3, 2, testdata::samplesI16(std::vector<int>(80, 1)))
                           .loggedTime(8000)
                           .bytes();
    for (const auto& replacement : {text, otherOuting}) {
        ASSERT_TRUE(platform::writeFileAtomically(path, replacement).ok());
        const auto written =
            WriteDataFileHeader(path, mark, asRead, header, platform::confirmingFileNow(path));
        EXPECT_TRUE(written.Fault == HeaderFault::WrongMagic || written.Fault == HeaderFault::NotTheOuting)
            << written.Error.message;
        EXPECT_FALSE(written.Error.message.empty());
        EXPECT_EQ(now(), replacement);
    }
}

TEST_F(OutingWrites, NothingChangedWritesNothingAndKeepsTheFilesTime) {
    const auto stampBefore = platform::fileStampOf(path);
    ASSERT_TRUE(stampBefore.has_value());
    EXPECT_FALSE(WriteDataFileHeader(path, mark, asRead, *shared::CarConfig::fromBytes(asRead)));
    EXPECT_TRUE(platform::fileStampOf(path) == stampBefore) << "the header was written with its own bytes";

    const auto position = static_cast<std::int32_t>(original.size() + 1);
    ASSERT_TRUE(WriteOutingConstantsBlock(path, mark, position, {}, {{"Ratio", 2.0f}}).ok());
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
    const auto stampWithBlock = platform::fileStampOf(path);
    const auto block = EncodeOutingConstantsBlock({{"Ratio", 2.0f}});
    ASSERT_TRUE(WriteOutingConstantsBlock(path, mark, position, block, {{"Ratio", 2.0f}}).ok());
    EXPECT_TRUE(platform::fileStampOf(path) == stampWithBlock) << "the block was written with its own bytes";
}

std::vector<std::uint8_t> blockOf(const std::vector<OutingConstantEntry>& entries) {
    return EncodeOutingConstantsBlock(entries);
}

// The block's constants as the reader has them, as "Name=value".
std::vector<std::string> constantsIn(const std::string& path, std::int32_t position) {
    std::vector<std::string> shown;
    auto block = ReadOutingConstantsBlock(path, position);
    if (!block.ok() || !block->has_value()) return {"no block"};
    for (const auto& e : **block) shown.push_back(e.Name + "=" + platform::cstr(e.Value));
    return shown;
}

struct BlockCase {
    const char* what;
    std::function<void(const std::string& path, std::size_t at)> meanwhile;
    ErrorCode own;                       // the editor's own write
    std::vector<std::string> constants;  // the block afterwards
};

// The block merged by constant name: the window read no block and writes Ratio; another program's
// change to the header, or a block of another constant it writes meanwhile, stands beside it; a
// block holding Ratio too is asked about, naming the constant, and written over only when confirmed.
TEST_F(OutingWrites, AConstantsBlockWriteGoesOnlyOverTheBlockItRead) {
    const auto position = static_cast<std::int32_t>(original.size() + 1);
    const BlockCase cases[] = {
        {"the header changed meanwhile is kept",
         [](const std::string& p, std::size_t) { writeMeanwhile(p, kDriver, textField("Theirs")); },
         ErrorCode::None,
         {"Ratio=4"}},
        {"a block of another constant written meanwhile stands",
         [](const std::string& p, std::size_t at) {
             writeMeanwhile(p, at, blockOf({{"Gain", 7.0f}}));
         },
         ErrorCode::None,
         {"Gain=7", "Ratio=4"}},
        {"a block of the same constant written meanwhile is refused",
         [](const std::string& p, std::size_t at) {
             writeMeanwhile(p, at, blockOf({{"Gain", 7.0f}, {"Ratio", 7.0f}}));
         },
         ErrorCode::Changed,
         {"Gain=7", "Ratio=7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(platform::writeFileAtomically(path, original).ok());
        c.meanwhile(path, original.size());
        const auto written = WriteOutingConstantsBlock(path, mark, position, {}, {{"Ratio", 4.0f}});
        EXPECT_EQ(written.ok() ? ErrorCode::None : written.code(), c.own) << written.message();
        EXPECT_EQ(constantsIn(path, position), c.constants);
        if (!written.ok()) {
            EXPECT_NE(
                written.message().find("the outing constants block, Ratio, value changed since it was read"),
                std::string::npos)
                << written.message();
            ASSERT_TRUE(WriteOutingConstantsBlock(path, mark, position, {}, {{"Ratio", 4.0f}},
                                                  WriteIntent::Own.confirming(written.error()))
                            .ok());
            EXPECT_EQ(constantsIn(path, position), (std::vector<std::string>{"Gain=7", "Ratio=4"}))
                << "only the constant the box named is written";
        }
        if (std::string(c.what).starts_with("the header")) {
            EXPECT_EQ(fieldAt(now(), kDriver), "Theirs");
        }
    }
    // Another outing at the path is refused with the reason, confirmed or not.
    const auto other = testdata::LoggerDataWriter()
                           .channel(4, 3, 2, testdata::samplesI16(std::vector<int>(80, 1)))
                           .loggedTime(8000)
                           .bytes();
    ASSERT_TRUE(platform::writeFileAtomically(path, other).ok());
    const auto refused = WriteOutingConstantsBlock(path, mark, position, {}, {{"Ratio", 4.0f}},
                                                   platform::confirmingFileNow(path));
    EXPECT_EQ(refused.code(), ErrorCode::Refused);
    EXPECT_NE(refused.message().find("not the outing's data file"), std::string::npos) << refused.message();
    EXPECT_EQ(now(), other);
}

// Every program reads at most 513 constants of a block (a constants list holds no more): a write
// whose block would hold more, the window's own constants or those merged with another program's,
// is refused, saying so, and writes nothing; one that reaches 513 exactly is written.
TEST_F(OutingWrites, ABlockNeverGrowsPastWhatAConstantsListHolds) {
    const auto position = static_cast<std::int32_t>(original.size() + 1);
    const auto named = [](const std::string& prefix, int count) {
        std::vector<OutingConstantEntry> list;
        for (int k = 0; k < count; ++k) list.push_back({prefix + std::to_string(k), static_cast<float>(k)});
        return list;
    };
    const auto joined = [](std::vector<OutingConstantEntry> a, const std::vector<OutingConstantEntry>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const auto read = named("C", 300);
    const struct {
        const char* what;
        std::vector<OutingConstantEntry> theirs;  // the block another program writes meanwhile
        std::vector<OutingConstantEntry> mine;    // the window's constants
        const char* refusal;                      // none: written
    } cases[] = {
        {"theirs and the window's together would be 520", joined(read, named("T", 200)),
         joined(read, named("W", 20)), "would hold 520 constants, with those saved there since it was read"},
        {"theirs and the window's together are 513", joined(read, named("T", 200)),
         joined(read, named("W", 13)), nullptr},
        {"the window's own would be 514", read, joined(read, named("W", 214)), "would hold 514 constants"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = original;
        const auto asReadBlock = blockOf(read);
        file.insert(file.end(), asReadBlock.begin(), asReadBlock.end());
        ASSERT_TRUE(platform::writeFileAtomically(path, file).ok());
        writeMeanwhile(path, original.size(), blockOf(c.theirs));
        const auto before = now();
        const auto written = WriteOutingConstantsBlock(path, mark, position, asReadBlock, c.mine);
        if (!c.refusal) {
            ASSERT_TRUE(written.ok()) << written.message();
            EXPECT_EQ((**ReadOutingConstantsBlock(path, position)).size(), 513u);
            continue;
        }
        EXPECT_EQ(written.code(), ErrorCode::Refused) << written.message();
        EXPECT_NE(written.message().find(c.refusal), std::string::npos) << written.message();
        EXPECT_NE(written.message().find(path + " was not written over"), std::string::npos)
            << written.message();
        EXPECT_NE(written.message().find("no more than 513 constants can be defined"), std::string::npos)
            << written.message();
        EXPECT_EQ(now(), before) << "nothing is written";
    }
}

// The block's title says the bytes behind the samples are the outing's constants. Where another
// program wrote something else there since they were read as a block (the title changed), the
// window's edits are not merged into those bytes: nothing is written, and the refusal says what the
// file holds. Bytes that were no block when read (a damaged title, a header cut short) are written
// over only after the Yes to the box saying the file could not be used: the window's block whole
// where the file still holds them, merged by name with a block written there since, and never over
// bytes under another title written there since.
TEST_F(OutingWrites, BytesThatAreNoConstantsBlockAreWrittenOverOnlyAsReadAndConfirmed) {
    const auto position = static_cast<std::int32_t>(original.size() + 1);
    const auto ownBlock = EncodeOutingConstantsBlock({{"Ratio", 2.0f}});
    auto damaged = ownBlock;
    damaged[6] = 'X';  // "V5.00 Xuting Constants"
    const std::vector<std::uint8_t> cutShort(ownBlock.begin(), ownBlock.begin() + 40);
    const auto mine = EncodeOutingConstantsBlock({{"Ratio", 4.0f}});
    const struct {
        const char* what;
        std::vector<std::uint8_t> behind;  // what follows the samples when the window reads it
        bool yes;                          // the user answered Yes to the box saying it could not be used
        std::function<void()> meanwhile;
        std::vector<std::string> constants{};  // the block afterwards; none: the file is as it was
    } cases[] = {
        {"read as a block, another title written there since", ownBlock, true,
         [&] { writeMeanwhile(path, original.size(), textField("Lap notes")); }},
        {"a damaged title, no Yes", damaged, false, [] {}},
        {"a damaged title, Yes", damaged, true, [] {}, {"Ratio=4"}},
        {"a header cut short, Yes", cutShort, true, [] {}, {"Ratio=4"}},
        {"a damaged title, another title written there since, Yes", damaged, true,
         [&] { writeMeanwhile(path, original.size(), textField("Lap notes")); }},
        {"a damaged title, a block written there since, Yes",
         damaged,
         true,
         [&] {
             writeMeanwhile(path, original.size(), blockOf({{"Gain", 7.0f}}));
         },
         {"Gain=7", "Ratio=4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = original;
        file.insert(file.end(), c.behind.begin(), c.behind.end());
        ASSERT_TRUE(platform::writeFileAtomically(path, file).ok());
        std::vector<std::uint8_t> blockRead;
        const auto read = ReadOutingConstantsBlock(path, position, &blockRead);
        ASSERT_EQ(read.ok(), c.behind == ownBlock);
        WriteIntent intent = WriteIntent::Own;
        if (c.yes && !read.ok())
            intent = intent.confirming(
                platform::mayWriteOver(platform::FileState::unusable(path, read.message()), intent).error());
        c.meanwhile();
        const auto theirs = now();
        const auto written =
            WriteOutingConstantsBlock(path, mark, position, blockRead, {{"Ratio", 4.0f}}, intent);
        if (c.constants.empty()) {
            EXPECT_EQ(written.code(), ErrorCode::Refused) << written.message();
            EXPECT_NE(written.message().find("was not written over: the outing constants block holds"),
                      std::string::npos)
                << written.message();
            EXPECT_EQ(now(), theirs);
            continue;
        }
        ASSERT_TRUE(written.ok()) << written.message();
        EXPECT_EQ(constantsIn(path, position), c.constants);
        const auto after = now();
        EXPECT_TRUE(std::equal(theirs.begin(), theirs.begin() + static_cast<std::ptrdiff_t>(original.size()),
                               after.begin()))
            << "only the block is written";
        if (c.constants.size() == 1) {
            ASSERT_GE(after.size(), original.size() + mine.size());
            EXPECT_TRUE(std::equal(mine.begin(), mine.end(),
                                   after.begin() + static_cast<std::ptrdiff_t>(original.size())))
                << "the window's block is written whole, its title among it";
        }
    }
}

// Names another program wrote padded with NULs are the names read: a save of one constant's value
// writes only that value, and the names keep every byte they were read with.
TEST_F(OutingWrites, AConstantsBlockSaveKeepsTheNamesAsRead) {
    const auto position = static_cast<std::int32_t>(original.size() + 1);
    auto theirs = blockOf({{"Ratio", 2.0f}, {"Gain", 1.0f}});
    for (std::size_t k = 0; k < 2; ++k) {
        auto name =
            theirs.begin() + static_cast<std::ptrdiff_t>(kConstantsHeaderSize + kConstantEntrySize * k);
        std::replace(name, name + 32, std::uint8_t{' '}, std::uint8_t{0});
    }
    auto file = original;
    file.insert(file.end(), theirs.begin(), theirs.end());
    ASSERT_TRUE(platform::writeFileAtomically(path, file).ok());
    ASSERT_TRUE(
        WriteOutingConstantsBlock(path, mark, position, theirs, {{"Ratio", 4.0f}, {"Gain", 1.0f}}).ok());
    auto expected = file;
    const auto four = blockOf({{"Ratio", 4.0f}});
    const std::size_t value = original.size() + kConstantsHeaderSize + 32;
    std::copy_n(four.begin() + static_cast<std::ptrdiff_t>(kConstantsHeaderSize + 32), 4,
                expected.begin() + static_cast<std::ptrdiff_t>(value));
    EXPECT_EQ(now(), expected);
}

// What a box shows and what its answer covers, for the header's fields, merged at the field, and
// for the constants block, merged by constant name. A field another program changed, before the
// window opened (the header read again since, or not) or while it is open, stays under the user's
// change to another field, without a box; one changed there to the window's value asks nothing.
// Two fields of one write changed there to other values are named in one box; a field changed
// again while the box is open is asked about again, nothing written until then. A constant another
// program added, moved or renamed stands beside the window's change to another, its value kept; one
// it removed that the window changed is asked about, naming it. Neither has a form read in part: a
// file that is not the outing's is refused.
TEST_F(OutingWrites, EachAnswerCoversExactlyWhatItsBoxShowed) {
    using test_support::AnsweredBoxes;
    const auto position = static_cast<std::int32_t>(original.size() + 1);
    const auto asStatus = [](const HeaderProblem& problem) {
        return problem ? platform::Status(problem.Error) : platform::Status();
    };
    // The block as the window read it, and what it saves: Ratio 2 -> 4.
    const auto ownBlock = blockOf({{"Ratio", 2.0f}, {"Gain", 1.0f}});
    const std::vector<OutingConstantEntry> ratioSet{{"Ratio", 4.0f}, {"Gain", 1.0f}};
    const auto theirBlock = [&](const std::vector<OutingConstantEntry>& entries) {
        return [this, entries] { writeMeanwhile(path, original.size(), blockOf(entries)); };
    };
    const struct {
        const char* name;
        bool constants;   // the constants block, else the header
        bool readAgain;   // the outing read again before the window opens
        bool bothFields;  // the user changes the driver and the track, else the driver alone
        std::function<void()> meanwhile;
        std::function<void()> whileAsked;
        std::vector<std::vector<std::string>> boxes;
        const char* driver;                        // the driver in the end
        std::vector<OutingConstantEntry> saved{};  // the constants the window saves
        std::vector<std::string> block{};          // the constants in the end
    } cases[] = {
        {"header: the track changed before the window opened, read again since",
         false,
         true,
         false,
         [&] { writeMeanwhile(path, kTrack, textField("Theirs")); },
         {},
         {},
         "Mine"},
        {"header: the track changed since the window read the header",
         false,
         false,
         false,
         [&] { writeMeanwhile(path, kTrack, textField("Theirs")); },
         {},
         {},
         "Mine"},
        {"header: the driver changed there as here",
         false,
         false,
         false,
         [&] { writeMeanwhile(path, kDriver, textField("Mine")); },
         {},
         {},
         "Mine"},
        {"header: two fields of the write changed meanwhile",
         false,
         false,
         true,
         [&] {
             writeMeanwhile(path, kDriver, textField("Theirs"));
             writeMeanwhile(path, kTrack, textField("Their track"));
         },
         {},
         {{"the header, the driver", "the header, the track"}},
         "Mine"},
        {"header: the field changed again while the box is open",
         false,
         false,
         false,
         [&] { writeMeanwhile(path, kDriver, textField("Theirs")); },
         [&] { writeMeanwhile(path, kDriver, textField("Again")); },
         {{"the header, the driver"}, {"the header, the driver"}},
         "Mine"},
        {"constants: the block changed before the window opened, read again since",
         true,
         true,
         false,
         theirBlock({{"Ratio", 7.0f}, {"Gain", 1.0f}}),
         {},
         {},
         nullptr,
         ratioSet,
         {"Ratio=4", "Gain=1"}},
        {"constants: another constant changed since the window read the block",
         true,
         false,
         false,
         theirBlock({{"Ratio", 2.0f}, {"Gain", 9.0f}}),
         {},
         {},
         nullptr,
         ratioSet,
         {"Ratio=4", "Gain=9"}},
        {"constants: the constants moved there keep their values",
         true,
         false,
         false,
         theirBlock({{"Gain", 1.5f}, {"Ratio", 2.0f}}),
         {},
         {},
         nullptr,
         ratioSet,
         {"Gain=1.5", "Ratio=4"}},
        {"constants: a constant renamed there keeps its value",
         true,
         false,
         false,
         theirBlock({{"Ratio", 2.0f}, {"Grip", 1.5f}}),
         {},
         {},
         nullptr,
         ratioSet,
         {"Ratio=4", "Grip=1.5"}},
        {"constants: another constant added there and one added here both stand",
         true,
         false,
         false,
         theirBlock({{"Ratio", 2.0f}, {"Gain", 1.0f}, {"Wing", 3.0f}}),
         {},
         {},
         nullptr,
         {{"Ratio", 2.0f}, {"Gain", 1.0f}, {"Aero", 6.0f}},
         {"Ratio=2", "Gain=1", "Wing=3", "Aero=6"}},
        {"constants: the constant changed again while the box is open",
         true,
         false,
         false,
         theirBlock({{"Ratio", 7.0f}, {"Gain", 1.0f}}),
         theirBlock({{"Ratio", 8.0f}, {"Gain", 1.0f}}),
         {{"the outing constants block, Ratio, value"}, {"the outing constants block, Ratio, value"}},
         nullptr,
         ratioSet,
         {"Ratio=4", "Gain=1"}},
        {"constants: the same constant added there and here",
         true,
         false,
         false,
         theirBlock({{"Ratio", 2.0f}, {"Gain", 1.0f}, {"Aero", 3.0f}}),
         {},
         {{"the outing constants block, Aero, value"}},
         nullptr,
         {{"Ratio", 2.0f}, {"Gain", 1.0f}, {"Aero", 6.0f}},
         {"Ratio=2", "Gain=1", "Aero=6"}},
        {"constants: the constant the window changed removed there",
         true,
         false,
         false,
         theirBlock({{"Gain", 1.0f}}),
         {},
         {{"the outing constants block, Ratio"}},
         nullptr,
         ratioSet,
         {"Gain=1", "Ratio=4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = original;
        if (c.constants) file.insert(file.end(), ownBlock.begin(), ownBlock.end());
        ASSERT_TRUE(platform::writeFileAtomically(path, file).ok());
        auto headerRead = asRead;
        std::vector<std::uint8_t> blockRead = c.constants ? ownBlock : std::vector<std::uint8_t>{};
        c.meanwhile();
        if (c.readAgain) {
            const auto again = now();
            headerRead = headerBytesOf(again);
            blockRead.assign(again.begin() + static_cast<std::ptrdiff_t>(original.size()), again.end());
        }
        auto header = *shared::CarConfig::fromBytes(headerRead);
        platform::storeText(header.DriverName, "Mine");
        if (c.bothFields) platform::storeText(header.TrackName, "My track");
        const auto boxes = test_support::answerEveryBoxYes(
            path,
            [&](const platform::WriteIntent& intent) {
                if (c.constants)
                    return WriteOutingConstantsBlock(path, mark, position, blockRead, c.saved, intent);
                return asStatus(WriteDataFileHeader(path, mark, headerRead, header, intent));
            },
            c.whileAsked);
        ASSERT_TRUE(boxes.last.ok()) << boxes.last.message();
        EXPECT_EQ(boxes.shown, c.boxes) << boxes.said();
        const auto after = now();
        if (c.constants) {
            EXPECT_EQ(constantsIn(path, position), c.block);
            ASSERT_GE(after.size(), original.size());
            EXPECT_TRUE(std::equal(after.begin(),
                                   after.begin() + static_cast<std::ptrdiff_t>(original.size()),
                                   boxes.beforeLast.begin()))
                << "only the block is written";
            continue;
        }
        ASSERT_EQ(after.size(), boxes.beforeLast.size());
        EXPECT_EQ(fieldAt(after, kDriver), c.driver);
        EXPECT_EQ(fieldAt(after, kTrack), c.bothFields ? "My track" : fieldAt(boxes.beforeLast, kTrack));
        for (std::size_t i = 0; i < after.size(); ++i) {
            const bool mine =
                (i >= kDriver && i < kDriver + 16) || (c.bothFields && i >= kTrack && i < kTrack + 16);
            if (!mine) {
                ASSERT_EQ(after[i], boxes.beforeLast[i]) << "only the user's fields are written, byte " << i;
            }
        }
    }
}

// Another copy of the suite writes at a random moment during each save: no save is lost
// without being refused. A write into another field always lands beside it; a write into the
// same field lands before it (the save is refused) or after it (theirs is refused).
TEST_F(OutingWrites, AWriterAtARandomMomentNeverLosesASaveUnsaid) {
    std::mt19937 random(20260517);
    const auto position = static_cast<std::int32_t>(original.size() + 1);
    const std::vector<std::uint8_t> none;
    int refusedMine = 0, refusedTheirs = 0;
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(platform::writeFileAtomically(path, original).ok());
        const bool sameField = i % 2 == 1;
        const bool block = i % 4 >= 2;
        const auto delay = std::chrono::microseconds(random() % 1500);
        std::atomic<bool> theirsWritten{false};
        std::thread other([&] {
            std::this_thread::sleep_for(delay);
            std::vector<platform::RecordWrite> records;
            if (sameField && block) {
                records.push_back(
                    {"their block", original.size(), {}, EncodeOutingConstantsBlock({{"Ratio", 7.0f}})});
            } else {
                const std::size_t at = sameField ? kDriver : kTrack;
                const auto from = asRead.begin() + static_cast<std::ptrdiff_t>(at);
                records.push_back({"their field", at, {from, from + 16}, textField("Theirs")});
            }
            theirsWritten = platform::writeRecords(path, records, platform::RecordWriteMode::InPlace).ok();
        });
        bool mine = false;
        if (block) {
            mine = WriteOutingConstantsBlock(path, mark, position, none, {{"Ratio", 4.0f}}).ok();
        } else {
            auto header = *shared::CarConfig::fromBytes(asRead);
            platform::storeText(header.DriverName, "Mine");
            mine = !WriteDataFileHeader(path, mark, asRead, header);
        }
        other.join();
        const auto after = now();
        if (!sameField) {
            EXPECT_TRUE(mine && theirsWritten) << "save " << i;
            EXPECT_EQ(fieldAt(after, kTrack), "Theirs") << "save " << i;
            if (block) {
                EXPECT_EQ((**ReadOutingConstantsBlock(path, position))[0].Value, 4.0f) << "save " << i;
            } else {
                EXPECT_EQ(fieldAt(after, kDriver), "Mine") << "save " << i;
            }
            continue;
        }
        // Exactly one of the two lands, and the file holds that one.
        ASSERT_NE(mine, theirsWritten.load()) << "save " << i;
        (mine ? refusedTheirs : refusedMine)++;
        if (block) {
            EXPECT_EQ((**ReadOutingConstantsBlock(path, position))[0].Value, mine ? 4.0f : 7.0f)
                << "save " << i;
        } else {
            EXPECT_EQ(fieldAt(after, kDriver), mine ? "Mine" : "Theirs") << "save " << i;
        }
    }
    EXPECT_EQ(refusedMine + refusedTheirs, 100);
}

}  // namespace
}  // namespace analysis::core
