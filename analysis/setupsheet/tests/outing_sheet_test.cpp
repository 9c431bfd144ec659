/*
 * Checks the setup sheet's way from a logger file's header to rows of text and back. The first
 * tests work in memory: UpdateProperties2 turns the fixture's header into captions and values, and
 * SaveProperties2 parses edited values back into it, compared as bytes at fixed offsets. The
 * SheetFiles tests use real files: a mark is taken from the outing first, ReadSheetHeader accepts
 * a file only when it fits that mark, and WriteSheetHeader gets the mark with the header as read
 * and as edited. A refused write must leave an existing file's bytes as they were.
 */
#include "analysis/setupsheet/outing_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "analysis/setupsheet/tests/sheet_fixture.h"
#include "tools/testsupport/read_only_file.h"
#include "platform/core/raw_write.h"

namespace {

using namespace analysis::setupsheet;
using setupsheet_test::fileBytes;
using setupsheet_test::runSheetOuting;
using setupsheet_test::wordAt;

// Cuts the value column to the sheet's own rows, since the property arrays can be longer and
// SaveProperties2 is handed just these.
std::vector<std::string> valuesOf(const shared::SheetProperties& p) {
    return std::vector<std::string>(p.values.begin(), p.values.begin() + kSheetRows);
}

// Stored words become decimals by the scale of their row: Temperature 2250 shows as 22.5, ADR 987
// as 98.7 and Reaction Time 1234 as 1.234, without trailing zeros. The serial 40000 is taken as a
// signed 16-bit word, so it shows as 40000 - 65536 = -25536.
TEST(OutingSheet, RowsShowTheHeaderScaled) {
    const auto p = UpdateProperties2(runSheetOuting().header());
    const struct {
        int row;
        const char* caption;
        const char* value;
    } cases[] = {
        {0, " +   Outing", ""},
        {1, "Track", "Ash Hill"},
        {2, "Track Length", "2.5"},
        {3, "Driver", "Ann Driver"},
        {4, "Chassis", "Red"},
        {5, "LCU #", "-25536"},
        {6, "Engine", "V8 Big"},
        {7, "Engine Number", "17"},
        {8, "Comment 1", "Dry run"},
        {10, " +   Weather", ""},
        {11, "Conditions", "Sunny"},
        {12, "Wind", "NW 5"},
        {13, "Temperature", "22.5"},
        {14, "Rel. Humidity", "45.1"},
        {15, "Barometer", "29.92"},
        {16, "Correction", "-0.05"},
        {17, "Density Altitude", "1200"},
        {18, "ADR", "98.7"},
        {19, " +   Time Slip", ""},
        {20, "Lane", "Left"},
        {21, "Reaction Time", "1.234"},
        {24, "1/8 ET", "6.5"},
        {28, " +   Tires", ""},
        {29, "Set #", "7"},
        {32, "Tire Pressure", "12.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(p.names[static_cast<std::size_t>(c.row)], c.caption);
        EXPECT_EQ(p.values[static_cast<std::size_t>(c.row)], c.value);
    }
    // Rows behind the sheet's own must be blank in both columns.
    for (std::size_t r = kSheetRows; r < p.names.size(); ++r) {
        EXPECT_EQ(p.names[r], "");
        EXPECT_EQ(p.values[r], "");
    }
}

// The shown text must carry the whole stored value, or saving would change rows nobody touched:
// Correction -5 shows as -0.05 and must parse back to -5, and -25536 must give the bits of 40000
// again.
TEST(OutingSheet, SavingTheShownValuesGivesBackTheSameHeader) {
    auto header = runSheetOuting().header();
    const auto before = header.toBytes();
    auto values = valuesOf(UpdateProperties2(header));
    // The editor leaves a blank behind an edited value; it changes nothing.
    for (auto& v : values) v += " ";
    SaveProperties2(values, header);
    EXPECT_EQ(header.toBytes(), before);
}

// A typed number is multiplied by its row's scale and must then fit a signed 16-bit word: -1.5 in
// row 13 gives -150, while 40 in row 2 gives 40,000, above 32,767, and leaves the field alone.
// Rounding comes after the scaling: 12.25 in row 32 becomes 122.5 and is stored as 122.
TEST(OutingSheet, TypedValuesAreStoredByTheirRowsRules) {
    const std::optional<int> unchanged;
    const struct {
        int row;
        const char* typed;
        // Where the row's 16-bit word starts in the header image.
        std::size_t offset;
        std::optional<int> stored;  // none: the field keeps its value
    } cases[] = {
        {13, "400", 0x3BA0, unchanged},  // 40,000 does not fit 16 bits
        {13, "-1.5", 0x3BA0, -150},
        {13, "21.125", 0x3BA0, 2112},  // halves go to the even integer
        {15, "", 0x3BA4, 0},           // no number reads as 0
        {30, "12abc", 0x3BDE, 12},     // the number at the start of the text
        {31, " 1 2", 0x3BE0, 12},      // blanks inside a number are skipped
        {24, "", 0x3BE4, unchanged},   // "1/8 ET" must be a number as a whole
        {24, "6.25x", 0x3BE4, unchanged},
        {24, "-0.5", 0x3BE4, -500},
        {29, "", 0x3BDC, unchanged},  // so must "Set #"
        {29, "2.5", 0x3BDC, 2},
        {29, "3.5", 0x3BDC, 4},
        {2, "1.5", 0x1BA, 1500},
        {2, "40", 0x1BA, unchanged},  // a signed word on this sheet
        {5, "-25536", 0x004, -25536},
        {32, "12.25", 0x3BE2, 122},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " '" + c.typed + "'");
        // Built anew for each case, so a value stored by one cannot reach the next.
        auto header = runSheetOuting().header();
        const auto before = header.toBytes();
        auto values = valuesOf(UpdateProperties2(header));
        values[static_cast<std::size_t>(c.row)] = c.typed;
        SaveProperties2(values, header);
        const auto after = header.toBytes();
        // Without a stored value the fixture's own word is expected: Temperature is still 2250
        // after 400 is typed.
        EXPECT_EQ(wordAt(after, c.offset), c.stored.value_or(wordAt(before, c.offset)));
        // Nothing but the field changed.
        auto expected = before;
        // Both bytes of the field are taken from the result, so a difference anywhere else fails
        // the comparison below.
        expected[c.offset] = after[c.offset];
        expected[c.offset + 1] = after[c.offset + 1];
        EXPECT_EQ(after, expected);
    }
}

// Text fields have a fixed width: a longer text loses its end, an empty one overwrites the old "NW
// 5" with blanks, and a shorter one is filled up with blanks.
TEST(OutingSheet, TextsAreTrimmedPaddedOrCutToTheirFields) {
    auto header = runSheetOuting().header();
    auto values = valuesOf(UpdateProperties2(header));
    values[3] = "Alexandra Montgomery";  // 20 characters for 16
    values[12] = "";
    values[20] = "Right   ";
    SaveProperties2(values, header);
    const auto image = header.toBytes();
    // Takes the raw bytes of a field, so its padding counts in the comparison.
    const auto text = [&](std::size_t offset, std::size_t width) {
        return std::string(image.begin() + static_cast<std::ptrdiff_t>(offset),
                           image.begin() + static_cast<std::ptrdiff_t>(offset + width));
    };
    EXPECT_EQ(text(0x118, 16), "Alexandra Montgo");
    EXPECT_EQ(text(0x3B98, 8), "        ");
    EXPECT_EQ(text(0x3BB8, 16), "Right           ");
}

class SheetFiles : public ::testing::Test {
protected:
    // EXPECT is used because gtest's ASSERT macros return without a value, which a function
    // returning a string does not allow.
    std::string outing(const std::string& name = "RUN.DAT") const {
        const std::string path = dir.file(name);
        EXPECT_TRUE(runSheetOuting().write(path).ok());
        return path;
    }
    /// The mark the outing of a file got when it was opened.
    static analysis::core::DataFileMark markOf(const std::string& path) {
        namespace core = analysis::core;
        // No mark is demanded and any layout is taken, so a file in the older layout can be marked
        // too. The mark is made from the header and the file's size, not from its path.
        const auto read = core::ReadDataFileHeader(path, std::nullopt, core::HeaderLayout::Any);
        EXPECT_TRUE(read.ok());
        return core::OutingMarkOf(read.Header, fileBytes(path).size()).value_or(core::DataFileMark{});
    }
    test_support::ScratchDir dir;
};

// Only the outing's own file is shown: a file cut short, one of another kind, another outing
// or a car file (the same magic) put at the outing's path is refused.
TEST_F(SheetFiles, ReadTakesOnlyAWholeHeaderWithALoggersMagicThatMarksTheOutingsOwnFile) {
    const std::string good = outing();
    const auto mark = markOf(good);
    // The untouched file must pass first, or the refusals below would say nothing about their
    // causes.
    ASSERT_TRUE(ReadSheetHeader(good, mark).ok());

    const std::string cut = outing("CUT.DAT");
    // One byte short is the longest file that still lacks a whole header.
    std::filesystem::resize_file(cut, shared::CarConfig::kSize - 1);
    const std::string foreign = outing("FOREIGN.DAT");
    auto bytes = fileBytes(foreign);
    std::copy_n("ZAQ V8.0 DEF", 12, bytes.begin() + 0x100);
    ASSERT_TRUE(platform::writeFileAtomically(foreign, bytes).ok());
    const std::string another = dir.file("ANOTHER.DAT");
    // Only the download time differs from the good outing, so the mark has to tell the two apart.
    ASSERT_TRUE(
        runSheetOuting().edit([](shared::CarConfig& h) { h.DownloadTime[0] += 1; }).write(another).ok());
    const std::string car = dir.file("CAR01.CFG");
    shared::CarConfig carFile{};
    platform::storeText(carFile.FileMagic, "ZAQ LCU");
    platform::storeText(carFile.FileVersion, "8.1.0");
    ASSERT_TRUE(platform::writeFileAtomically(car, carFile.toBytes()).ok());
    const std::string shorter = outing("SHORTER.DAT");
    // The header stays whole and just the last 16-bit sample goes, so the refusal rests on the
    // file size that went into the mark.
    std::filesystem::resize_file(shorter, fileBytes(shorter).size() - 2);

    const struct {
        std::string path;
        const char* text;
    } cases[] = {
        {cut, "Error processing data file header"},     {foreign, "Error processing data file header"},
        {another, "Error processing data file header"}, {car, "Error processing data file header"},
        {shorter, "Error processing data file header"}, {dir.file("NONE.DAT"), "Unable to open file "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto read = ReadSheetHeader(c.path, mark);
        ASSERT_FALSE(read.ok());
        // Finding the text at position 0 means the message starts with it; what follows is left
        // open.
        EXPECT_EQ(read.message().rfind(c.text, 0), 0u) << read.message();
    }
}

TEST_F(SheetFiles, WriteReplacesTheHeaderAndKeepsTheSamplesBehindIt) {
    const std::string path = outing();
    const auto before = fileBytes(path);
    const auto mark = markOf(path);
    auto header = ReadSheetHeader(path, mark).value();
    // Copied before the edit, because the write takes the header as it was read beside the changed
    // one.
    const auto asRead = header;
    auto values = valuesOf(UpdateProperties2(header));
    values[13] = "18";
    SaveProperties2(values, header);
    ASSERT_TRUE(WriteSheetHeader(path, mark, asRead, header).ok());

    const auto after = fileBytes(path);
    // The header is replaced in place, so the file neither grows nor shrinks.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(wordAt(after, 0x3BA0), 1800);
    const auto image = header.toBytes();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), after.begin()));
    EXPECT_TRUE(std::equal(before.begin() + shared::CarConfig::kSize, before.end(),
                           after.begin() + shared::CarConfig::kSize));
}

TEST_F(SheetFiles, WriteRefusesAFileThatNoLongerHoldsAHeaderOrMayNotBeWritten) {
    const std::string path = outing();
    const auto mark = markOf(path);
    auto header = ReadSheetHeader(path, mark).value();
    const auto asRead = header;
    // A real change, so that a refusal below cannot be mistaken for a write with nothing to store.
    header.SetupConditions.Temperature = 1800;

    // The file was cut short, or became another kind of file, since the sheet read it.
    std::filesystem::resize_file(path, 100);
    auto cut = fileBytes(path);
    EXPECT_FALSE(WriteSheetHeader(path, mark, asRead, header).ok());
    EXPECT_EQ(fileBytes(path), cut);

    // It is never created.
    const std::string gone = dir.file("GONE.DAT");
    // The mark and both headers are the ones read from a good file, which leaves the absent file
    // as the cause.
    const auto missing = WriteSheetHeader(gone, mark, asRead, header);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.message().rfind("Unable to write file " + gone, 0), 0u) << missing.message();
    EXPECT_FALSE(std::filesystem::exists(gone));

    // A header without a logger's magic is never written.
    const std::string other = outing("OTHER.DAT");
    const auto otherBefore = fileBytes(other);
    auto foreign = header;
    platform::storeText(foreign.FileMagic, "ZAQ Track Header");
    // The file on disk still fits the mark here; the magic of the new header alone must stop the
    // write.
    EXPECT_FALSE(WriteSheetHeader(other, mark, asRead, foreign).ok());
    EXPECT_EQ(fileBytes(other), otherBefore);

    // A file still in the older layout keeps other fields where the sheet's fields lie.
    const std::string old = outing("OLD.DAT");
    auto oldBytes = fileBytes(old);
    // The mark of RUN.DAT fits this file as well, since both were written from the same outing.
    auto oldImage = ReadSheetHeader(old, mark).value();
    platform::storeText(oldImage.FileVersion, "7.2.0");
    const auto oldImageBytes = oldImage.toBytes();
    std::copy(oldImageBytes.begin(), oldImageBytes.end(), oldBytes.begin());
    ASSERT_TRUE(platform::writeFileAtomically(old, oldBytes).ok());
    // Taken again after the rewrite, so the mark fits the file as it now stands. Reading the older
    // layout then succeeds, and only the write is refused.
    const auto oldMark = markOf(old);
    const auto oldHeader = ReadSheetHeader(old, oldMark);
    ASSERT_TRUE(oldHeader.ok()) << oldHeader.message();
    auto oldEdited = *oldHeader;
    oldEdited.SetupConditions.Temperature = 1800;
    const auto oldWrite = WriteSheetHeader(old, oldMark, *oldHeader, oldEdited);
    EXPECT_FALSE(oldWrite.ok());
    EXPECT_EQ(oldWrite.message().rfind("Unable to write file " + old, 0), 0u) << oldWrite.message();
    EXPECT_EQ(fileBytes(old), oldBytes);

    // This check comes last because GTEST_SKIP leaves the test at once and would drop whatever
    // followed.
    const test_support::ReadOnlyFile locked(other);
    if (!locked.refuses()) GTEST_SKIP() << "this process may write a read-only file";
    const auto refused = WriteSheetHeader(other, mark, asRead, header);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(fileBytes(other), otherBefore);
}

}  // namespace
