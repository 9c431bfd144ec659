/*
 * Takes the setup sheet through its round trip on a fabricated car record: UpdateProperties2 turns
 * the record into name and value texts by row, a test edits some of those texts, and
 * SaveProperties2 scales them back into the record. Results are read back from the record's byte
 * image at fixed offsets, so the storage layout is checked along with the texts. The remaining
 * tests send the same rows to a recording printer and convert grid cells to and from tabbed text.
 */
#include "config/mainwindow/setup_sheet.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/cp1252.h"
#include "platform/ui/recording_surface.h"
#include "platform/core/byte_io.h"
#include "tools/testdata/car_file_writer.h"

namespace {

using namespace config::mainwindow;
using shared::CarConfig;

// TrackLength is set before toBytes, so the image already carries it when the other words are
// patched in by offset and the record is rebuilt from it. 40000 does not fit a signed 16-bit word
// and is held as -25536, which makes the tests notice a signed read.
CarConfig sampleRecord() {
    return testdata::CarFileWriter()
        .names("Ann Driver", "Oval", "Red")
        .edit([](CarConfig& r) {
            r.TrackLength = static_cast<std::int16_t>(40000);
            auto image = r.toBytes();
            platform::ByteWriter w(image);
            w.seek(0x3BA0);
            w.i16(2112);  // Temperature 21.12
            w.seek(0x3BC8);
            w.i16(1234);  // Reaction Time 1.234
            w.seek(0x3BE4);
            w.i16(-1500);  // 1/8 ET -1.5
            w.seek(0x0004);
            w.i16(77);  // LCU #
            r = CarConfig::fromBytes(image).value();
        })
        .build();
}

// SaveProperties2 takes the row texts by themselves, so this copies the first kSheetRows of them
// into a vector a test can edit.
std::vector<std::string> valuesOf(const SheetProperties& p) {
    return std::vector<std::string>(p.values.begin(), p.values.begin() + kSheetRows);
}

// Each stored word is divided by its row's own scale, as 2112 / 100 gives 21.12 and -1500 / 1000
// gives -1.5. Heading rows such as 0, 20 and 29 carry a name and an empty value.
TEST(SetupSheet, RowsShowTheRecordScaled) {
    const auto p = UpdateProperties2(sampleRecord());
    struct Case {
        int row;
        const char* name;
        const char* value;
    };
    for (const Case c :
         {Case{0, " +   Outing", ""}, Case{1, "Track", "Oval"}, Case{2, "Track Length", "40"},
          Case{3, "Driver", "Ann Driver"}, Case{5, "LCU #", "77"}, Case{13, "Temperature", "21.12"},
          Case{20, " +   Time Slip", ""}, Case{22, "Reaction Time", "1.234"}, Case{25, "1/8 ET", "-1.5"},
          Case{29, " +   Tires", ""}, Case{33, "Tire Pressure", "0"}}) {
        EXPECT_EQ(p.names[c.row], c.name) << c.row;
        EXPECT_EQ(p.values[c.row], c.value) << c.row;
    }
    EXPECT_EQ(p.names[34], "");
    // Trailing zeros are dropped, while a value below 1 keeps its leading zero and its sign.
    EXPECT_EQ(formatScaled(1500, 1000), "1.5");
    EXPECT_EQ(formatScaled(-5, 100), "-0.05");
}

// The halves show the rounding rule from both sides: 12.5 goes down to 12 and 13.5 up to 14, the
// even neighbour each time. 21.125 x 100 is exactly 2112.5 and ends as 2112. Text without a number
// is stored as 0.
TEST(SetupSheet, SavingScalesRoundsHalvesToEvenAndCutsTexts) {
    auto record = sampleRecord();
    auto values = valuesOf(UpdateProperties2(record));
    values[7] = "12.5";                                            // Engine Number
    values[13] = "21.125";                                         // Temperature
    values[8] = "A comment that is longer than thirty-two chars";  // Comment 1
    values[31] = "junk";                                           // Compound
    values[32] = "13.5";                                           // Runs on Tires
    ASSERT_TRUE(SaveProperties2(values, record).ok());
    const auto image = record.toBytes();
    platform::ByteReader in(image);
    in.seek(0x210);
    EXPECT_EQ(in.i16(), 12);
    in.seek(0x3BA0);
    EXPECT_EQ(in.i16(), 2112);
    // Compound and Runs on Tires are adjacent words, so the second read continues where the first
    // one stopped.
    in.seek(0x3BDE);
    EXPECT_EQ(in.i16(), 0);
    EXPECT_EQ(in.i16(), 14);
    EXPECT_EQ(platform::fetchText(record.Comment1), "A comment that is longer than th");
    EXPECT_EQ(static_cast<std::uint16_t>(record.TrackLength), 40000);
}

// The limits are those of a 16-bit word divided by the row's scale. Track Length is unsigned, so
// 70 x 1000 = 70000 exceeds 65535; the other two are signed, where 33 x 1000 passes 32767 and -400
// x 100 falls below -32768.
TEST(SetupSheet, AnOutOfRangeValueIsNamedAndNothingIsStored) {
    struct Case {
        int row;
        const char* typed;
        const char* named;
    };
    for (const Case c : {Case{2, "70", "\"Track Length\" must lie from 0 to 65.535"},
                         Case{22, "33", "\"Reaction Time\" must lie from -32.768 to 32.767"},
                         Case{13, "-400", "\"Temperature\" must lie from -327.68 to 327.67"}}) {
        auto record = sampleRecord();
        const auto before = record.toBytes();
        auto values = valuesOf(UpdateProperties2(record));
        values[1] = "Changed";  // a row above the bad one is not stored either
        values[c.row] = c.typed;
        const auto problem = checkSheetValues(values);
        ASSERT_TRUE(problem.has_value()) << c.row;
        EXPECT_EQ(problem->row, c.row);
        EXPECT_EQ(problem->message, c.named);
        EXPECT_FALSE(SaveProperties2(values, record).ok());
        // Comparing the whole image proves that the valid edit in row 1 was held back too, so
        // every row must be checked before the first is written.
        EXPECT_EQ(record.toBytes(), before);
    }
}

TEST(SetupSheet, LcuNumberIsNeverStored) {
    auto record = sampleRecord();
    auto values = valuesOf(UpdateProperties2(record));
    values[kLcuNumberRow] = "99999";  // out of range, but the row is read-only
    ASSERT_TRUE(SaveProperties2(values, record).ok());
    EXPECT_TRUE(sheetRows()[kLcuNumberRow].readOnly);
    const auto image = record.toBytes();
    platform::ByteReader in(image, 4);
    EXPECT_EQ(in.i16(), 77);
}

TEST(SetupSheet, PrintoutListsNamesAndValuesAtTheirColumns) {
    platform::ui::RecordingSurface printer(11000, 15000);
    const auto p = UpdateProperties2(sampleRecord());
    int pages = 0;
    PrintSetup(printer, "3", p, [&] { ++pages; });
    const auto* title = printer.findText("Setup Sheet :");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(printer.font().pointSize, 8);
    const auto* car = printer.findText("Car : 3");
    ASSERT_NE(car, nullptr);
    // Measured after printing, so the width is that of the 8 point font PrintSetup leaves
    // selected.
    const double column = printer.TextWidth("0");
    EXPECT_DOUBLE_EQ(title->x1, 4 * column);
    EXPECT_DOUBLE_EQ(title->y1, 1200);
    EXPECT_DOUBLE_EQ(car->x1, 19 * column);
    const auto* temp = printer.findText("21.12");
    ASSERT_NE(temp, nullptr);
    EXPECT_DOUBLE_EQ(temp->x1, 24 * column);
    const auto* name = printer.findText("Temperature");
    ASSERT_NE(name, nullptr);
    EXPECT_DOUBLE_EQ(name->y1, temp->y1);
    // Row 0 prints two lines below the title, which puts row 13 at 15 line heights under 1200.
    EXPECT_DOUBLE_EQ(name->y1, 1200 + (2 + 13) * printer.TextHeight("0"));
    EXPECT_EQ(pages, 0);
    // A short page turns over.
    platform::ui::RecordingSurface small(11000, 6000);
    PrintSetup(small, "3", p, [&] { ++pages; });
    EXPECT_GT(pages, 0);
}

TEST(SetupSheet, CellsTravelAsTabsAndCarriageReturns) {
    // A tab separates cells and a carriage return separates rows, with none after the last row.
    EXPECT_EQ(cellsText({{"Track", "Ash Hill"}, {"Driver", ""}}), "Track\tAsh Hill\rDriver\t");
    const struct {
        const char* text;
        std::vector<std::vector<std::optional<std::string>>> cells;
    } cases[] = {
        {"a\tb\rc\td", {{"a", "b"}, {"c", "d"}}},
        {"a\tb\tx\r\nc\r\ne\tf", {{"a", "b"}, {"c", std::nullopt}}},  // cut to 2 x 2
        {"a\n", {{"a", std::nullopt}, {std::nullopt, std::nullopt}}},
        {"", {{std::nullopt, std::nullopt}, {std::nullopt, std::nullopt}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Cells the text does not reach come back as nullopt, which keeps them distinct from cells
        // given as empty.
        EXPECT_EQ(cellsOfText(c.text, 2, 2), c.cells);
    }
}

}  // namespace
