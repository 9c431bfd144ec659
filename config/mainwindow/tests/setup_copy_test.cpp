/*
 * Tests for copying chosen groups of car settings between car files and setup libraries. The first
 * tests work on records in memory: they call CopySelectedSetup on uniformly filled records and
 * count the bytes that change, then check which items are offered for listing. The fixture tests
 * run CopySetup on real files in a scratch folder and compare the bytes before and after. Where a
 * whole result file is checked, the expected image is built by applying CopySelectedSetup to the
 * destination's earlier contents, so the file tests lean on the memory tests being right.
 */
#include "config/mainwindow/setup_copy.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config/mainwindow/library_files.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "shared/car_convert.h"
#include "shared/car_files.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using namespace config::mainwindow;
using shared::CarConfig;

CarConfig filledRecord(std::uint8_t fill) {
    return CarConfig::fromBytes(std::vector<std::uint8_t>(CarConfig::kSize, fill)).value();
}

// Compares the serialized forms. With a source of 0x11 bytes and a destination of zeros, each
// copied byte differs, so the result equals the number of bytes an item covers.
std::size_t changedBytes(const CarConfig& a, const CarConfig& b) {
    const auto x = a.toBytes();
    const auto y = b.toBytes();
    std::size_t n = 0;
    for (std::size_t i = 0; i < x.size(); ++i) n += x[i] != y[i];
    return n;
}

std::vector<std::uint8_t> wholeFileBytes(const std::filesystem::path& path) {
    return platform::readFile(path.string()).value();
}

TEST(SetupCopy, EachItemCopiesExactlyItsFields) {
    struct Case {
        int item;
        std::size_t bytes;
        std::size_t probe;  // one byte the item covers (or not, for items without fields)
    };
    // Probes in repeated tables aim at the last entry, so a loop that stops early fails. For item
    // 10, entries are 100 bytes apart and 98 of each are copied: 64 * 98 = 6272, and the probe is
    // byte 97 of entry 63. Item 11 likewise gives 64 * 12 = 768.
    const Case cases[] = {{1, 12, 0x188},
                          {2, 108, 0x138},
                          {3, 82, 0x24F},
                          {4, 136, 0x9B6},
                          {5, 422, 0x300 + 15 * 32 + 29},
                          {6, 76, 0x91B},
                          {7, 32, 0x2C1},
                          {8, 70, 0x9FD},
                          {9, 18, 0x1C3},
                          {10, 6272, 0x2000 + 63 * 100 + 97},
                          {11, 768, 0x3C00 + 63 * 16 + 11},
                          {12, 48, 0x1B9},
                          {13, 0, 0},
                          {14, 34, 0x1ED},
                          {15, 40, 0x2FF},
                          {16, 0, 0}};
    const auto source = filledRecord(0x11);
    for (const auto& c : cases) {
        // A fresh zero record for each item keeps the counts from adding up across passes.
        auto destination = filledRecord(0);
        ASSERT_TRUE(CopySelectedSetup(c.item, source, destination).ok()) << c.item;
        EXPECT_EQ(changedBytes(destination, filledRecord(0)), c.bytes) << setupItemNames()[c.item];
        // Items without fields have a placeholder probe of 0, and that byte rightly stays zero, so
        // it must not be checked.
        if (c.bytes) {
            EXPECT_EQ(destination.toBytes()[c.probe], 0x11) << c.item;
        }
    }
    // Alarm entries keep their +20, +22 values and final text.
    auto destination = filledRecord(0);
    ASSERT_TRUE(CopySelectedSetup(5, source, destination).ok());
    const auto bytes = destination.toBytes();
    for (std::size_t at : {0x300 + 20, 0x300 + 23, 0x300 + 30, 0x300 + 31}) EXPECT_EQ(bytes[at], 0) << at;
}

TEST(SetupCopy, LoggingTableCopiesHeadsAndCountButNotMemoryPositions) {
    auto source = filledRecord(0);
    source.LoggingTableCount = 128;
    for (std::size_t i = 0; i < 128; ++i) {
        // The last four values are all nonzero, so any position that leaked into the destination
        // would show up. Entry 127 gets channel 128.
        source.LoggingTable[i] = {static_cast<std::int16_t>(i + 1), 3, 2, 0x8001, 7, 0x8002, 9};
    }
    auto destination = filledRecord(0);
    // A value already in the destination proves that the position is kept, not merely cleared to
    // zero.
    destination.LoggingTable[127].StartPage = 55;
    ASSERT_TRUE(CopySelectedSetup(0, source, destination).ok());
    EXPECT_EQ(destination.LoggingTableCount, 128);
    EXPECT_EQ(destination.LoggingTable[127].ChannelId, 128);
    EXPECT_EQ(destination.LoggingTable[127].RateCode, 3);
    EXPECT_EQ(destination.LoggingTable[127].SampleBytes, 2);
    EXPECT_EQ(destination.LoggingTable[127].StartPage, 55);
    EXPECT_EQ(destination.LoggingTable[0].StartOffset, 0);

    // A count from outside the range 0..128 is refused and changes nothing.
    for (std::int16_t bad : {std::int16_t(129), std::int16_t(-1), std::int16_t(32767)}) {
        source.LoggingTableCount = bad;
        auto untouched = filledRecord(0);
        auto copied = CopySelectedSetup(0, source, untouched);
        ASSERT_FALSE(copied.ok()) << bad;
        // The refusal must quote the offending count.
        EXPECT_NE(copied.message().find(std::to_string(bad)), std::string::npos);
        EXPECT_EQ(changedBytes(untouched, filledRecord(0)), 0u);
    }
}

TEST(SetupCopy, ListedItems) {
    EXPECT_EQ(listedSetupItems(false).size(), 16u);
    EXPECT_EQ(listedSetupItems(true).size(), 15u);
    for (int item : listedSetupItems(false)) EXPECT_NE(item, kTelemetrySetupItem);
    // Flags are indexed by item number, and the vector may be longer than the item list. Item 13
    // is held yet appears in neither result, while item 10 drops out only when the first argument
    // is true.
    std::vector<bool> held(64, false);
    held[10] = held[13] = held[16] = true;
    EXPECT_EQ(listedSetupItems(false, held), (std::vector<int>{10, 16}));
    EXPECT_EQ(listedSetupItems(true, held), (std::vector<int>{16}));
}

// Each test starts with two cars whose names all differ, so a copied name can be told from a kept
// one, and a setup library that holds no items yet.
class SetupCopyFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testdata::CarFileWriter().names("Ann", "Oval", "Red").write(car(1)).ok());
        ASSERT_TRUE(testdata::CarFileWriter().names("Bob", "Hill", "Blue").write(car(2)).ok());
        ASSERT_TRUE(createLibrary(lib("S.LIB"), LibraryKind::Setup, "8.0.22", "s").ok());
    }
    std::filesystem::path car(int n) const { return shared::carFilePath(dir.path(), n); }
    std::filesystem::path lib(const char* name) const { return dir.path() / name; }
    // An end uses either the car number or the library path; the other member is left at zero or
    // empty.
    CopyEnd carEnd(int n) const { return {CopyEnd::Type::Car, n, {}}; }
    CopyEnd libEnd(const char* name) const { return {CopyEnd::Type::Library, 0, lib(name)}; }

    test_support::ScratchDir dir;
};

TEST_F(SetupCopyFiles, RefusalsChangeNothing) {
    const auto before = wholeFileBytes(car(1));
    struct Case {
        CopyEnd from, to;
        std::string_view text;
    };
    // The cases cover the same car or library at both ends, a destination library that does not
    // exist or has no path, and a missing source library.
    const Case cases[] = {{carEnd(1), carEnd(1), kSameSourceText},
                          {libEnd("S.LIB"), libEnd("S.LIB"), kSameSourceText},
                          {carEnd(1), libEnd("NONE.LIB"), kNoDestinationLibraryText},
                          {carEnd(1), {CopyEnd::Type::Library, 0, {}}, kNoDestinationLibraryText},
                          {libEnd("NONE.LIB"), carEnd(1), kNoSourceLibraryText}};
    for (const auto& c : cases) {
        auto copied = CopySetup(dir.path(), c.from, c.to, {2});
        ASSERT_FALSE(copied.ok());
        EXPECT_EQ(copied.code(), platform::ErrorCode::Refused);
        EXPECT_EQ(copied.message(), c.text);
    }
    EXPECT_EQ(wholeFileBytes(car(1)), before);
}

TEST_F(SetupCopyFiles, CarToLibraryToCarCarriesTheItemsAndFlagsThem) {
    ASSERT_TRUE(CopySetup(dir.path(), carEnd(1), libEnd("S.LIB"), {2, 16}).ok());
    auto library = readSetupLibrary(lib("S.LIB"));
    ASSERT_TRUE(library.ok());
    EXPECT_TRUE(library->holdsItem(2));
    EXPECT_TRUE(library->holdsItem(16));
    EXPECT_FALSE(library->holdsItem(0));
    EXPECT_EQ(platform::fetchText(library->Record.DriverName), "Ann");
    std::vector<bool> held;
    // An index entry of -1 marks an item as held; converting the entries to flags lets the listing
    // be limited to what the library contains.
    for (auto flag : library->ItemIndex) held.push_back(flag == -1);
    EXPECT_EQ(listedSetupItems(false, held), (std::vector<int>{2, 16}));

    // Into car 2: the outing data arrives, every other byte of the file stays.
    const auto before = CarConfig::fromBytes(wholeFileBytes(car(2))).value();
    ASSERT_TRUE(CopySetup(dir.path(), libEnd("S.LIB"), carEnd(2), {2}).ok());
    const auto after = CarConfig::fromBytes(wholeFileBytes(car(2))).value();
    EXPECT_EQ(platform::fetchText(after.DriverName), "Ann");
    EXPECT_EQ(platform::fetchText(after.CarName), "Red");
    // Applying the same item to the earlier image gives the full expected file, so a stray change
    // anywhere else in car 2 fails the comparison.
    auto expected = before;
    ASSERT_TRUE(CopySelectedSetup(2, library->Record, expected).ok());
    EXPECT_EQ(after.toBytes(), expected.toBytes());
}

TEST_F(SetupCopyFiles, OldLayoutCarIsConvertedNotOverwrittenRaw) {
    const auto old = testdata::oldCarImage("7.0.0");
    ASSERT_TRUE(platform::writeFileAtomically(car(3).string(), old).ok());
    ASSERT_TRUE(CopySetup(dir.path(), carEnd(1), carEnd(3), {2}).ok());
    const auto written = wholeFileBytes(car(3));
    ASSERT_EQ(written.size(), CarConfig::kSize);
    // The order matters: the old image is converted first and the item copied onto the result, so
    // the car's other settings survive in the new layout.
    auto expected = shared::ConvertOldCarFile(old).value();
    ASSERT_TRUE(CopySelectedSetup(2, CarConfig::fromBytes(wholeFileBytes(car(1))).value(), expected).ok());
    EXPECT_EQ(written, expected.toBytes());
}

TEST_F(SetupCopyFiles, UnreadableFilesAreReportedAndNothingIsWritten) {
    // A car file cut short, and a setup library with a bad logging table count.
    auto shortCar = wholeFileBytes(car(1));
    shortCar.resize(9000);
    ASSERT_TRUE(platform::writeFileAtomically(car(3).string(), shortCar).ok());
    const auto before = wholeFileBytes(car(2));
    auto copied = CopySetup(dir.path(), carEnd(3), carEnd(2), {2});
    ASSERT_FALSE(copied.ok());
    EXPECT_NE(copied.message().find(car(3).filename().string()), std::string::npos);

    auto bad = wholeFileBytes(lib("S.LIB"));
    // 200 lies above the limit of 128 entries. Item 0 is the one requested below because copying
    // it depends on this count.
    bad[256 + 0x900] = 200;
    ASSERT_TRUE(platform::writeFileAtomically(lib("BAD.LIB").string(), bad).ok());
    copied = CopySetup(dir.path(), libEnd("BAD.LIB"), carEnd(2), {0});
    ASSERT_FALSE(copied.ok());
    EXPECT_NE(copied.message().find("BAD.LIB"), std::string::npos);
    EXPECT_EQ(wholeFileBytes(car(2)), before);
    // Nothing but the files written here is left in the folder.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    // Cars 1, 2 and 3 plus S.LIB and BAD.LIB make five; a leftover temporary file would raise the
    // count.
    EXPECT_EQ(files, 5u);
}

}  // namespace
